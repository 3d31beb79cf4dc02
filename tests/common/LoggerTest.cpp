/*
 * Checks which log files the single logger instance creates, what they begin with and where they
 * go. The level is an option in a store that the logger looks up but does not keep alive. Writing
 * opens a file on demand if the level allows it, and opening puts the header of that type first.
 * The fixture deletes the instance after each test, so path, prefix and open files do not carry
 * over.
 */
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

// The order of the members matters: the scratch folder exists before the logger is fetched. The
// destructor body deletes the logger before the members go, so the logger is gone by the time the
// folder is destroyed.
class LogFiles : public testing::Test {
protected:
    LogFiles() { logger.SetOptionStore(options); }
    ~LogFiles() override { Logger::DeleteInstance(); }

    void SetLevel(int level) { options->Set(OptionId::LoggingLevel, level); }

    // Writes once to each type and returns the names found in the folder. Nothing is deleted in
    // between, so files from earlier calls are listed too.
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
    // Each entry lists just the files that are new at its level. An empty list means that the
    // level adds nothing to the one before it.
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
    // Grows along with the folder, so the comparison notices a file that appears too early or too
    // late.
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
    // With false, a closed file is not opened again and the text is dropped.
    logger.Write(LogfileType::LabSample, "lost", false);
    // Log opens the file afresh: the header is written again and "first chart" is gone, as the
    // match below requires.
    logger.Log(LogfileType::LabSample, "row ", 2);
    logger.Write(LogfileType::Trace, "no header");
    // Read back as bytes, the picture file must hold the single line feed without any conversion.
    logger.Write(LogfileType::Pict, "\n");

    // One or two digits without a leading zero, so 7 is written as "7" and not as "07".
    const std::string number = "(0|[1-9][0-9]?)";
    EXPECT_TRUE(std::regex_match(ReadText("Log_L a b sample.txt"),
                                 std::regex("% date:\t" + number + "\\." + number + "\\.[0-9]{4}\t" + number +
                                            ":" + number + ":" + number + "\nL a b samples\nrow 2")));
    EXPECT_EQ(ReadText("Log_Trace.txt"), "no header");
    EXPECT_EQ(TestSupport::ReadBytes("Log_Pict.raw"), "\n");
}

// What a file holds right after it was opened; the scan-values files and "L a b sample.txt" begin with
// the date line.
TEST_F(LogFiles, OpenWithTheirHeaderLines)
{
    const std::string dateLine =
        "% date:\t[1-9][0-9]?\\.[1-9][0-9]?\\.[0-9]{4}\t(0|[1-9][0-9]?):(0|[1-9][0-9]?):"
        "(0|[1-9][0-9]?)\n";
    // The position in this table is the number of the LogfileType, so a new type needs its entry
    // at the same place. The headers are regular expressions, which is why brackets and dots are
    // escaped.
    const std::pair<const char*, std::string> files[] = {
        {"Trace.txt", ""},
        {"Exceptions.txt", ""},
        {"Positions.txt",
         "\niZeile\t\tPos\\[mm\\]\t\t\t\t\tDist\\[mm\\]\t\tskew\t\tFaktor1\t\tFaktor2\n\t\tX1\tY1\tX2\tY2"},
        {"PosPixels.txt", "\niZeile\t\tPos\\[1\\]\n\t\tSmpl\\[0\\]\tPxl\\[0\\]\tSmpl\\[1\\]\tPxl\\[1\\]"},
        {"AreaOfInt.txt", ""},
        {"Pict.raw", ""},
        {"PictX10.raw", ""},
        {"PrescanPict.raw", ""},
        {"Histogramm.txt",
         "\n\t'0\\.0\t0\\.1\t0\\.2\t0\\.3\t0\\.4\t0\\.5\t0\\.6\t0\\.7\t0\\.8\t0\\.9\t1\\.0\t1\\.1\t1\\.2\t"
         "1\\.3\t1\\.4\t1\\.5\t1\\.6\t1\\.7\t1\\.8\t1\\.9"},
        {"ActualProblem.txt", "\nZeile\tTol\tMarke\tSollPos\tBereich\tSchwPkt\tDiff\tIxMrk0\t"},
        {"NrmPixData.txt", "%dark and drift compensated and linearized values for pixel 0\\.\\.133 \n"},
        {"Image.raw", ""},
        {"Prescan.txt", dateLine},
        {"SwInterfaceLog.txt", dateLine},
        {"SwIntfLogUVCycle.txt", dateLine},
        {"MeasureValues.txt", dateLine},
        {"DensAndLabVals.txt", ""},
        {"L a b sample.txt", dateLine + "L a b samples\n"},
        {"L a b positions.txt", "\nZeile\t\tActualFieldPositions"},
        {"ControlStripMatcher.txt", ""},
    };
    // The highest level of the table above, at which each type may be opened.
    SetLevel(17);
    for (int type = 0; type < kLogfileTypeCount; ++type) {
        const auto& [name, header] = files[type];
        logger.OpenType(static_cast<LogfileType>(type));
        // Closing brings the header onto the disk before it is read.
        logger.CloseAll();
        EXPECT_TRUE(std::regex_match(ReadText(std::string("Log_") + name), std::regex(header))) << name;
    }

    // The trace gets its two lines at the start of each chart.
    logger.OpenType(LogfileType::Trace);
    logger.WriteHeader(LogfileType::Trace);
    // The trace is still open here, so its header must already have reached the file.
    EXPECT_EQ(ReadText("Log_Trace.txt"),
              "\n\t\t\tgefunden\t\tArOfInt[0]\t\tArOfInt[1]\t\tPosHorz[1]\t\tPosVert[1]\t\t\tPos[mm]"
              "\niZeile\tiSample\tiPixel\tweiss\tschwarz\tSmpl\tPxl\tSmpl\tPxl\t[0]\t[1]\t[0]\t[1]"
              "\t\t\t\tX1\tY1\tX2\tY2");
    EXPECT_FAILS(logger.WriteHeader(LogfileType{-1}), 20105, "unexpected type of Logfile");
}

TEST_F(LogFiles, GoIntoTheWorkingFolderOnceItExists)
{
    SetLevel(1);
    const std::string logs = (folder.Path() / "logs").string();
    // A missing folder is no failure at this point. Write then drops its text silently, while
    // OpenType reports that it can't open the file.
    logger.SetPath(logs, "Sim_");
    logger.Write(LogfileType::Exceptions, "dropped");
    EXPECT_FAILS(logger.OpenType(LogfileType::Exceptions), 22004, "can't open file (type 1)\n");

    std::filesystem::create_directory(logs);
    logger.Write(LogfileType::Exceptions, "a");
    // A folder is accepted with or without a separator at its end. The new prefix applies to files
    // opened from now on, and the exceptions file keeps the name it was opened with.
    logger.SetPath(logs + Platform::kPathSeparator, "Log_");
    logger.Write(LogfileType::DensAndLabVals, "b");
    // This spelling does not lead into the logs folder: the positions file turns up in the working
    // folder itself.
    logger.SetPath("./logs", "Log_");
    logger.Write(LogfileType::Positions, "c");

    EXPECT_EQ(ReadText("logs/Sim_Exceptions.txt"), "a");
    EXPECT_EQ(ReadText("logs/Log_DensAndLabVals.txt"), "b");
    EXPECT_THAT(ReadText("Log_Positions.txt"), testing::EndsWith("X2\tY2c"));
    EXPECT_THROW(logger.SetPath("", "Log_"), std::out_of_range);
    // Types run from 0 to 19, so 20 is the first one past the end.
    EXPECT_FAILS(logger.OpenType(LogfileType{20}), 20105, "unexpected type of Logfile");
}

TEST_F(LogFiles, NeedAStoreThatLivesAndHoldsTheLevel)
{
    // Without a level in the store, the failed lookup reaches the caller.
    EXPECT_FAILS(logger.Write(LogfileType::Exceptions, "x"), -1, "id 24050 doesn't exist");
    SetLevel(17);
    // The logger does not own the store. Once the store is gone, writing does nothing and does not
    // fail.
    options.reset();
    EXPECT_THAT(FilesAfterWritingEveryType(), testing::IsEmpty());
}

TEST_F(LogFiles, DeletingTheLoggerPausesOnce)
{
    const auto start = Platform::Now();
    Logger::DeleteInstance();
    Logger::DeleteInstance();
    // The second call finds no instance and must not wait. Exact equality works only with a clock
    // that moves by the pause alone.
    EXPECT_EQ(Platform::Now() - start, 500ms);
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM
