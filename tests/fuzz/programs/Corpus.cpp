// vora_corpus seed <target> <folder>     writes the target's seeds into the folder
// vora_corpus replay <target> <folder>   runs the seeds, and the files of the folder if there is one
#include "fuzz/Target.h"
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

using namespace Fuzz;
namespace fs = std::filesystem;

void WriteSeeds(const Target& target, const fs::path& folder)
{
    fs::create_directories(folder);
    int number = 0;
    for (const std::string& seed : target.makeSeeds())
        TestSupport::WriteBytes(folder / Concat("seed-", ++number), seed);
}

void Replay(const Target& target, const fs::path& folder)
{
    int number = 0;
    for (const std::string& seed : target.makeSeeds()) {
        std::cout << "seed-" << ++number << std::endl;
        Check(target.run(Input(seed)), "a seed is a valid input");
    }
    if (!fs::exists(folder))
        return;
    for (const fs::path& file : fs::directory_iterator(folder)) {
        std::cout << file.filename().string() << std::endl;
        target.run(Input(TestSupport::ReadBytes(file)));
    }
}

}  // namespace

int main(int count, char** arguments)
{
    const std::string_view command = count == 4 ? arguments[1] : "";
    if (command != "seed" && command != "replay") {
        std::cerr << "usage: vora_corpus seed|replay <target> <folder>\n";
        return EXIT_FAILURE;
    }
    (command == "seed" ? WriteSeeds : Replay)(FindTarget(arguments[2]), arguments[3]);
}
