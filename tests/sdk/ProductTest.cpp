// The built libraries, loaded and unloaded as a host application does it.
#include "platform/DynamicLibrary.h"
#include "platform/Path.h"
#include "support/ScratchFolder.h"
#include "vora.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

namespace {

using namespace Orvandel::Platform;

// Holds one loaded library for as long as the object lives. Functions obtained from it must not be
// called after that. A file that cannot be loaded throws, so a Product that exists has its
// library.
class Product {
public:
    explicit Product(const std::string& file)
    {
        if (!library.Load(file))
            throw std::runtime_error("cannot load " + file);
    }

    template <typename Function>
    Function* Find(const char* name) const
    {
        // Nothing checks that the type fits the function found; CALL below gets it right by taking
        // type and name from the same declaration.
        return reinterpret_cast<Function*>(library.FindFunction(name));
    }

private:
    DynamicLibrary library;
};

#define CALL(product, function, ...) (product).Find<decltype(function)>(#function)(__VA_ARGS__)

// What work would leave behind: files, threads, open descriptors, or the system's USB libraries.
std::set<std::string> Traces()
{
    std::set<std::string> traces;
    const auto list = [&](const char* folder) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            traces.insert(entry.path().string());
    };
    list(".");
    if (kPathSeparator == '/') {
        list("/proc/self/task");
        // Listing this folder opens a descriptor that is listed too. It takes the lowest free
        // number, so it is the same in both snapshots unless something else was left open.
        list("/proc/self/fd");
    } else if (GetModuleFunction("SetupDiGetClassDevsW", "setupapi.dll") != nullptr) {
        traces.insert("setupapi.dll");
    }
    return traces;
}

TEST(Product, LoadingAndAskingTheVersionDoNoWork)
{
    const TestSupport::ScratchFolder folder;
    // Taken after the scratch folder is set up, so that its own traces are in both sets.
    const auto before = Traces();
    const Product shipped(SHIPPED_LIBRARY);
    EXPECT_STREQ(CALL(shipped, VORA_GetOption, "Version"), "Version 2.0.1  Build 5123");
    EXPECT_EQ(Traces(), before);
}

TEST(Product, HandlersExceptionCrossesTheLibrary)
{
    struct Cancelled : VORA_SDK::Exception {};
    const Product shipped(SHIPPED_LIBRARY);
    CALL(shipped, VORA_RegisterErrorHandler,
         [](const char*, std::int32_t, const char*) { throw Cancelled(); });
    // Null arguments are the error that calls the handler. Its exception has to pass through the
    // library's frames and arrive here with its own type.
    EXPECT_THROW(CALL(shipped, VORA_SetOption, nullptr, nullptr), Cancelled);
    CALL(shipped, VORA_RegisterErrorHandler, nullptr);
}

TEST(Product, UnloadingWithAnOpenInstrumentLeavesNothingForTheNextLoad)
{
    const std::pair<const char*, const char*> firstAnswers[] = {
        {"LastError", ""}, {"24102", "0"},  {"24105", "0"},  {"24106", "0"},        {"24107", ""},
        {"24109", "no"},   {"24110", "no"}, {"24111", "no"}, {"NumberOfRows", "6"},
    };
    // The first pass leaves NumberOfRows at 9 as its library goes out of scope. The second must
    // find 6 again, along with the other first answers.
    for (int load = 0; load < 2; ++load) {
        const Product product(VIRTUAL_LIBRARY);
        for (const auto& [key, answer] : firstAnswers)
            EXPECT_STREQ(CALL(product, VORA_GetOption, key), answer) << key;

        for (const char* key : {"24103", "24108", "24112"})
            EXPECT_STREQ(CALL(product, VORA_GetOption, key), "yes") << key;
        EXPECT_EQ(CALL(product, VORA_SetOption, "NumberOfRows", "9"), VORA_OK);
    }
}

}  // namespace
