#include "common/Logger.h"
#include "common/ConfigurationData.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "support/Failure.h"
#include "support/ScratchFolder.h"

#include <regex>
#include <set>

namespace Orvandel::DeviceDriver::TOLM {
namespace {

using namespace std::chrono_literals;
using TestSupport::ReadText;

class LogFiles : public testing::Test {
protected:
    LogFiles() { logger.SetOptionStore(options); }
    ~LogFiles() override { Logger::DeleteInstance(); }

    void SetLevel(int level) { options->Set(OptionId::LoggingLevel, level); }

    std::set<std::string> FilesAfterWritingEveryType()
    {
        for (int type = 0; type < kLogfileTypeCount; ++type)
            logger.Write(static_cast<LogfileType>(type), "x");
        std::set<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(folder.Path()))
            names.insert(file.path().filename().string());
        return names;
    }

    TestSupport::ScratchFolder folder;
    std::shared_ptr<ConfigurationData> options = std::make_shared<ConfigurationData>();
    Logger& logger = Logger::Instance();
};

TEST_F(LogFiles, EachLevelAddsItsFiles)
{
    const std::vector<std::pair<int, std::vector<std::string>>> levels = {
        {0, {}},
        {1, {"Exceptions.txt", "Positions.txt", "DensAndLabVals.txt"}},
        {2, {"Trace.txt"}},
        {3, {"Histogramm.txt"}},
        {4, {"NrmPixData.txt"}},
        {5, {"AreaOfInt.txt", "L a b sample.txt", "L a b positions.txt"}},
        {6, {"ActualProblem.txt"}},
        {7, {}},
        {8, {"PrescanPict.raw"}},
        {9, {"Pict.raw", "ControlStripMatcher.txt"}},
        {10, {"Prescan.txt"}},
        {11, {"SwInterfaceLog.txt", "SwIntfLogUVCycle.txt", "MeasureValues.txt"}},
        {14, {}},
        {15, {"PictX10.raw"}},
        {16, {"Image.raw"}},
        {17, {"PosPixels.txt"}},
    };
    std::set<std::string> expected;
    for (const auto& [level, added] : levels) {
        for (const std::string& name : added)
            expected.insert("Log_" + name);
        SetLevel(level);
        EXPECT_EQ(FilesAfterWritingEveryType(), expected) << "level " << level;
    }
}

TEST_F(LogFiles, ReopenedFileStartsAgainWithItsHeader)
{
    SetLevel(17);
    logger.Write(LogfileType::LabSample, "first chart");
    logger.CloseAll();
    logger.Write(LogfileType::LabSample, "lost", false);
    logger.Log(LogfileType::LabSample, "row ", 2);
    logger.Write(LogfileType::Trace, "no header");
    logger.Write(LogfileType::Pict, "\n");

    const std::string number = "(0|[1-9][0-9]?)";
    EXPECT_TRUE(std::regex_match(ReadText("Log_L a b sample.txt"),
                                 std::regex("% date:\t" + number + "\\." + number + "\\.[0-9]{4}\t" + number +
                                            ":" + number + ":" + number + "\nL a b samples\nrow 2")));
    EXPECT_EQ(ReadText("Log_Trace.txt"), "no header");
    EXPECT_EQ(TestSupport::ReadBytes("Log_Pict.raw"), "\n");
}

TEST_F(LogFiles, GoIntoTheWorkingFolderOnceItExists)
{
    SetLevel(1);
    const std::string logs = (folder.Path() / "logs").string();
    logger.SetPath(logs, "Sim_");
    logger.Write(LogfileType::Exceptions, "dropped");
    EXPECT_FAILS(logger.OpenType(LogfileType::Exceptions), 22004, "can't open file (type 1)\n");

    std::filesystem::create_directory(logs);
    logger.Write(LogfileType::Exceptions, "a");
    logger.SetPath(logs + Platform::kPathSeparator, "Log_");
    logger.Write(LogfileType::DensAndLabVals, "b");
    logger.SetPath("./logs", "Log_");
    logger.Write(LogfileType::Positions, "c");

    EXPECT_EQ(ReadText("logs/Sim_Exceptions.txt"), "a");
    EXPECT_EQ(ReadText("logs/Log_DensAndLabVals.txt"), "b");
    EXPECT_THAT(ReadText("Log_Positions.txt"), testing::EndsWith("X2\tY2c"));
    EXPECT_THROW(logger.SetPath("", "Log_"), std::out_of_range);
    EXPECT_FAILS(logger.OpenType(LogfileType{20}), 20105, "unexpected type of Logfile");
}

TEST_F(LogFiles, NeedAStoreThatLivesAndHoldsTheLevel)
{
    EXPECT_FAILS(logger.Write(LogfileType::Exceptions, "x"), -1, "id 24050 doesn't exist");
    SetLevel(17);
    options.reset();
    EXPECT_THAT(FilesAfterWritingEveryType(), testing::IsEmpty());
}

TEST_F(LogFiles, DeletingTheLoggerPausesOnce)
{
    const auto start = Platform::Now();
    Logger::DeleteInstance();
    Logger::DeleteInstance();
    EXPECT_EQ(Platform::Now() - start, 500ms);
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM
