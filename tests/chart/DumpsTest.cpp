/*
 * Checks what the logger writes about scans, chart lines and options, by reading its files back
 * and comparing them with expected text or pictures. Pictures are turned into strings with a
 * letter for each pixel, so that a test can show the expected drawing. The fixture supplies an
 * evenly grey chart line, to which tests add marks before logging it. File contents depend on the
 * order of the calls, since several tests log more than once to the same file.
 */
#include "ChartFixture.h"

#include "chart/MarkOffsetSetting.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ChartTests {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    // A separator at the very end does not yield an empty last piece, which matters where pieces
    // are counted.
    for (std::string piece; std::getline(stream, piece, separator);)
        pieces.push_back(piece);
    return pieces;
}

// A picture's rows with a letter for each pixel: its colour, or for a grey its brightness in tenths.
std::vector<std::string> ReadPicture(const std::string& name, std::size_t width = kDiodeCount)
{
    // The file is bare pixels of three bytes, without a header, so the width has to be known to
    // the caller.
    const std::string bytes = TestSupport::ReadBytes("Log_" + name);
    // A remainder would mean a wrong width or a row that was cut short.
    EXPECT_EQ(bytes.size() % (3 * width), 0u);
    std::vector<std::string> rows(bytes.size() / (3 * width));
    for (std::size_t pixel = 0; pixel < rows.size() * width; ++pixel) {
        const auto* rgb = reinterpret_cast<const unsigned char*>(&bytes[3 * pixel]);
        const bool isGrey = rgb[0] == rgb[1] && rgb[1] == rgb[2];
        // Only full white reaches index 10, the W: 255 * 10 / 255 is 10, while 254 still gives 9.
        // The painted 0.85 becomes 8. Among the colours, no green means red, no red means green,
        // and the rest is yellow.
        rows[pixel / width] += isGrey    ? "0123456789W"[rgb[0] * 10 / 255]
                               : !rgb[1] ? 'R'
                               : !rgb[0] ? 'G'
                                         : 'Y';
    }
    return rows;
}

// The window {10, 5, 40, 11} takes rows 10 to 14 and columns 40 to 50. A missing row throws
// instead of giving a shorter result.
std::vector<std::string> Crop(const std::vector<std::string>& rows, GridWindow window)
{
    std::vector<std::string> cropped;
    for (int row = 0; row < window.sampleCount; ++row)
        cropped.push_back(rows.at(window.startSample + row).substr(window.startDiode, window.diodeCount));
    return cropped;
}

// Starts from a line of 30 samples in one grey, which reads as 8 in a picture, so whatever else
// shows up was drawn by the logger.
class Dumps : public ChartFixture {
protected:
    Dumps()
    {
        SetLoggingLevel(17);
        Paint(line, 30, [](int, int) { return 0.85f; });
        line.lineNumber = 12;
    }

    void AddCandidate(int mark, GridCell start, GridPoint fineOffset)
    {
        MarkRecord& record = line.marks[mark];
        // The first candidate of a mark is the chosen one, however many follow.
        record.chosen = 0;
        // The area covers 5 by 5 pixels, and the offset counts from 1 at its first pixel. A start
        // of 10 with an offset of 2.6 lies at 11.6, so the cross is drawn on row 12.
        record.candidates[record.count++] = {{{start.sample, 5, start.diode, 5}, 1.0f}, fineOffset};
    }

    ChartZeile line;
};

TEST_F(Dumps, ChartLinePictureHasItsCrossesOnTheMarks)
{
    const PrintedChart chart = PrintChart({});
    const float y = chart.Mark(2, VirtualInstrument::Side::Left).y;
    MarkLines found;
    Scan(chart.sheet, {0, y}, {140, y});
    // The line has to be loaded before its marks are searched, and the search has to be over
    // before pictures of it can show crosses.
    finder.LoadChartLine(2, &scanner, kForward, LineKind::Row, SamplingCheck::Run);
    finder.SearchPositionMarks(2, SearchMode::Hough, &scanner, found, {{{0, y}, {0, y}}});
    bool picture = true;
    bool magnified = true;
    logger.LogPendingPictures(finder.GetChartZeile(2), picture, magnified);
    // The flags are passed by reference, and writing a picture takes back the request for it.
    EXPECT_FALSE(picture || magnified);
    // Two areas of 12 samples, each enlarged ten times, and three more rows.
    EXPECT_EQ(ReadPicture("PictX10.raw", 1020).size(), 2 * 120 + 3u);

    const auto rows = ReadPicture("Pict.raw");
    for (const auto side : {VirtualInstrument::Side::Left, VirtualInstrument::Side::Right}) {
        // The scan began at X = 0, so the machine position divided by the step is the row in the
        // picture.
        const int sample = std::lround(InMachine(chart.Mark(2, side)).x / kStepMm);
        // The scan ran along the height of the marks, so their crosses lie near the middle of the
        // 102 diodes.
        EXPECT_THAT(rows.at(sample).substr(48, 6), HasSubstr("RRRRR"));
    }
}

TEST_F(Dumps, ChartLinePictureShowsNumberCandidatesAreasAndGuides)
{
    // The chosen candidate gets a red cross centred on row 12, column 42; the other one gets a
    // green cross at column 48.
    AddCandidate(0, {10, 40}, {2.6f, 3.4f});
    AddCandidate(0, {10, 46}, {3, 3});
    // Its centre would be column 1, and an arm of two pixels would start at column -1.
    AddCandidate(1, {20, 0}, {3, 2});  // too near the border for a cross
    // This centre would be row 28, with an arm reaching row 30, one past the end of the line. A
    // cross that does not fit is left out whole.
    AddCandidate(1, {26, 50}, {3, 3});
    // Shows as the dark 1 in the corner of the crop at row 10, column 40.
    line.samples[10].flags[40] = PixelFlag::AreaOfInterest;
    MarkOffsetSetting::GetInstance().offsetMm = 2;
    logger.LogChartLinePicture(LogfileType::Pict, line);

    const auto rows = ReadPicture("Pict.raw");
    // Ten red rows follow the 30 samples and part this picture from the next one in the file.
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_THAT(Crop(rows, {0, 7, 0, 11}),
                ElementsAre("WWWWWWWWWW8", "WRRWWWRRRW8", "WWRWWWWWRW8", "WWRWWWRRRW8", "WWRWWWRWWW8",
                            "WRRRWWRRRW8", "WWWWWWWWWW8"));
    EXPECT_THAT(Crop(rows, {10, 5, 40, 11}),
                ElementsAre("18R88888G88", "88R88888G88", "RRRRR8GGGGG", "88R88888G88", "88R88888G88"));
    std::string plain(kDiodeCount, '8');
    // The two guides. The one at column 23 is in the same place in the test with another offset.
    plain[23] = plain[54] = 'Y';
    EXPECT_THAT(Crop(rows, {15, 15, 0, kDiodeCount}), testing::Each(plain));
    EXPECT_THAT(Crop(rows, {30, 10, 0, kDiodeCount}), testing::Each(std::string(kDiodeCount, 'R')));

    logger.LogChartLinePicture(LogfileType::PrescanPict, line);
    // In this type of picture the same line has no guides.
    EXPECT_EQ(ReadPicture("PrescanPict.raw")[20], std::string(kDiodeCount, '8'));
}

TEST_F(Dumps, MagnifiedPictureShowsTheAreasWithCrossesInTenths)
{
    // The cross is expected at row 21, column 429. Offsets count from 1 and half a pixel leads to
    // the middle, so the row is (2.65 - 1 + 0.5) * 10 = 21.5 and the column is 400 + (3.45 - 1 +
    // 0.5) * 10 = 429.5, both cut to whole numbers.
    AddCandidate(0, {10, 40}, {2.65f, 3.45f});
    // Only samples 27 to 29 exist, so the area gives 30 rows instead of 50. The cross, centred on
    // row 26 of them with arms of four, would reach row 30 and is left out.
    AddCandidate(1, {27, 40}, {3.15f, 3});  // its area and its cross reach beyond the line
    line.lineNumber = -1;
    logger.LogChartLinePictureX10(LogfileType::PictX10, line);

    const auto rows = ReadPicture("PictX10.raw", 1020);
    ASSERT_EQ(rows.size(), 50 + 30 + 3u);
    EXPECT_THAT(Crop(rows, {1, 3, 0, 6}), ElementsAre("WRWRW8", "WWRWW8", "WRWRW8"));
    EXPECT_THAT(Crop(rows, {20, 2, 424, 11}), ElementsAre("88888R88888", "8RRRRRRRRR8"));
    EXPECT_THAT(Crop(rows, {16, 2, 429, 1}), ElementsAre("8", "R"));
    // The second area follows directly on the 50 rows of the first, and nothing is drawn in it.
    EXPECT_THAT(Crop(rows, {50, 30, 0, 1020}), testing::Each(std::string(1020, '8')));
}

// Cells of 7 by 5 in a frame, # for a stroke and . for the rest; a blank is left untouched.
TEST_F(Dumps, LineNumberHasOneOrTwoDigitsAndASignForTheRest)
{
    // The place of the tens gets the crossed sign when it would need more than one digit: 123 is
    // drawn as the sign and a 3. A negative number is the sign alone.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {7,
         {".....     ", ".###.     ", "...#.     ", "..##.     ", ".#...     ", ".#...     ", ".....     "}},
        {12,
         {"..........", ".##...###.", "..#.....#.", "..#...###.", "..#...#...", ".###..###.", ".........."}},
        {123,
         {"..........", ".#.#..###.", "..#.....#.", ".#.#..###.", "..#.....#.", ".#.#..###.", ".........."}},
        {-1,
         {".....     ", ".#.#.     ", "..#..     ", ".#.#.     ", "..#..     ", ".#.#.     ", ".....     "}},
    };
    for (const auto& [number, expected] : cases) {
        line.lineNumber = number;
        // The plain cell buffer has rows of 1020 columns, the width of the magnified picture.
        std::vector<PixelFlag> cells(7 * 1020);
        Logger::DrawLineNumber(line, cells);
        std::vector<std::string> drawn(7);
        // The string is indexed by the flag's number: 2 is a stroke, 5 the ground around it, and
        // the others show as blanks.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 10; ++column)
                drawn[row] += "  #  ."[static_cast<int>(cells[row * 1020 + column])];
        EXPECT_EQ(drawn, expected) << number;
        // A cell is 7 by 5, so 35 flags change for one place and 70 for two; no other cell of the
        // buffer may be touched.
        EXPECT_EQ(std::count(cells.begin(), cells.end(), PixelFlag::None),
                  7 * 1020 - (number < 10 ? 35 : 70));
    }
}

TEST_F(Dumps, LineNumberNeedsSevenRows)
{
    // The number 12 takes two places, ten columns in seven rows. Nine cells in the seventh row are
    // one too few, so nothing at all may be drawn.
    std::vector<PixelFlag> cells(6 * 1020 + 9);
    Logger::DrawLineNumber(line, cells);
    EXPECT_THAT(cells, testing::Each(PixelFlag::None));
    // The same limit for a line with six samples.
    Paint(line, 6, [](int, int) { return 0.0f; });
    Logger::DrawLineNumber(line);
    EXPECT_EQ(line.samples[0].flags[0], PixelFlag::None);
}

TEST_F(Dumps, PicturesOfTheDeviceAndOfAPreScanStep)
{
    // Values outside 0 to 1 must come out as black and white; they may not wrap round.
    MakeUpScan(kForward, 2, [](int, int diode) { return diode == 0 ? -1 : 7; });
    // The reverse scan comes second because a forward one would set its count back to 0.
    MakeUpScan(kReverse, 1, [](int, int) { return 0.35f; });
    MarkOffsetSetting::GetInstance().offsetMm = 7;  // one guide lies off the sensor
    logger.LogImage(LogfileType::Image, scanner);
    const auto image = ReadPicture("Image.raw");
    // The two forward samples do not appear: the picture holds the one reverse sample and ten
    // separating rows.
    ASSERT_EQ(image.size(), 1 + 10u);
    EXPECT_EQ(image[0], std::string(kDiodeCount, '3').replace(23, 1, "Y"));

    PrescanZeile step;
    Paint(step, 5, [](int, int) { return 0.55f; });
    step.firstEdge.MoveTo({1.5f, 1.6f});
    step.secondEdge.MoveTo({2.5f, 4});
    logger.LogScannerPicture(LogfileType::PrescanPict, scanner, kForward);
    logger.LogPrescanStepPicture(LogfileType::PrescanPict, step);
    const auto rows = ReadPicture("PrescanPict.raw");
    // Two scan rows, three red rows, the five rows of the step and three more red ones. The only
    // cross is centred on sample 2 and diode 2 of the step.
    EXPECT_THAT(Crop(rows, {0, static_cast<int>(rows.size()), 0, 6}),
                ElementsAre("0WWWWW", "0WWWWW", "RRRRRR", "RRRRRR", "RRRRRR", "55R555", "55R555", "RRRRR5",
                            "55R555", "55R555", "RRRRRR", "RRRRRR", "RRRRRR"));
}

TEST_F(Dumps, BarTableGivesTheLeftEndFirst)
{
    AddCandidate(0, {10, 40}, {});
    AddCandidate(1, {20, 41}, {});
    line.results = {{{{1.5f, 2.5f}}, {{3.5f, 4.5f}}}};
    line.direction = kReverse;
    // Without a line the row is headed "Bar" and shows the last argument, 6, in the place where a
    // chart line has its length.
    logger.LogBarTable(LogfileType::Positions, nullptr, {10, 20}, {110, 21}, 6);
    logger.LogPositionLine(LogfileType::Positions, 0.5f, 0);
    for (const LogfileType type : {LogfileType::Trace, LogfileType::Positions, LogfileType::PosPixels})
        logger.LogBarTable(type, &line, {210, 32}, {10, 30}, 0);
    logger.LogPositionLine(LogfileType::Positions, 1, 2);

    // The slope is the rise over the run, (21 - 20) / (110 - 10) = 0.01, and (32 - 30) / 200 gives
    // the same. The length of the chart line is its extent in X. In the first row the 0 given to
    // LogPositionLine is not printed.
    EXPECT_THAT(LogText("Positions.txt"), EndsWith("Y2\nBar\t\t10\t20\t110\t21\t\t6\t\t0.01\t\t0.5"
                                                   "\n12\t\t10\t30\t210\t32\t\t200\t\t0.01\t\t1\t\t2"));
    EXPECT_THAT(LogText("PosPixels.txt"), EndsWith("\n12\t\t1.5\t2.5\t3.5\t4.5"));
    // The trace lists the two first coordinates of the results and then the two second ones,
    // unlike the pixel file, which keeps each point together.
    EXPECT_EQ(LogText("Trace.txt"), "\t10\t40\t20\t41\t1.5\t3.5\t2.5\t4.5\t\t10\t30\t210\t32");
}

TEST_F(Dumps, ValueRowsStayInsideTheirData)
{
    const std::vector<float> values = {1, 2.5f, 3, 4, 5, 1234567, 7};
    // The window asks for 3 by 3 values but only seven exist. The third row could not be filled,
    // so the table stops after two and the 7 is not printed.
    logger.LogSamplePixelTable(LogfileType::AreaOfInt, {{9, 3, 9, 3}}, values, "Title");
    EXPECT_EQ(LogText("AreaOfInt.txt"),
              "\n\nTitle\niSmpl\t--> Pxl\nv\t0\t1\t2\n0\t1\t2.5\t3\n1\t4\t5\t1.23457e+06");

    // The last argument picks the word in front of the number: noFilter for true, and UVcut for
    // false in the positions below.
    logger.LogSampleValues(LogfileType::LabSample, std::span(values).first(2), 4, true);
    EXPECT_THAT(LogText("L a b sample.txt"), EndsWith("samples\nnoFilter\t4\t\t1\t2.5\t\n"));
    logger.LogFieldPositions(LogfileType::LabPositions, 4, std::span(values).first(2), false);
    EXPECT_THAT(LogText("L a b positions.txt"), EndsWith("Positions\nUVcut\t4\t\t1\t2.5"));

    logger.LogNormalizedPixels(LogfileType::NrmPixData, std::vector<float>(140, 8));
    logger.LogNormalizedPixels(LogfileType::NrmPixData, values);
    EXPECT_EQ(CountOf(LogText("NrmPixData.txt"), "8\t"), 134);
}

TEST_F(Dumps, ScanValuesBlockHoldsTheHeaderAndEverySample)
{
    MakeUpScan(kForward, 2, [](int, int diode) { return diode; });
    MakeUpScan(kReverse, 1, [](int, int diode) { return -diode; });
    // The fields get different numbers, so that a value printed under the wrong name shows. The
    // sample counts, 2 and 1, must agree with the two scans made up above.
    scanner.GetScanHeader() = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 2, 1, 0, 11, 12, 13, 14};
    // The reverse sample lies behind the two forward ones, at index 2.
    LowLevel::SampleRecord& last = scanner.GetSampleRecord(2);
    last.spectra[0].fill(0.01f);
    // The bands begin at 380 nm and are 10 nm apart, so index 3 is 410 nm.
    last.spectra[0][3] = 0.99f;  // 410 nm does not count for the density
    last.lab = {50, -1, 2};
    last.posX = 123.4567f;
    last.posY = 8;

    // The length of 12 takes in the zero character at the end, which a plain literal would lose;
    // the text read back has a blank there.
    logger.LogScanParameters(LogfileType::SwInterfaceLog, scanner, std::string("ChartLine 2\0", 12));
    const std::string text = LogText("SwInterfaceLog.txt");
    EXPECT_THAT(
        text,
        HasSubstr("\n\ncalibTime1 \t9\t\tChartLine 2 \ncalibTime2 \t10\nsamplesFwd \t2\nfwdPosX1 \t1\n"
                  "fwdPosX2 \t3\nfwdPosY1 \t2\nfwdPosY2 \t4\nfwdRampUpDnDist \t13\nfwdSamplingDist \t11\n"
                  "samplesRev \t1\nrevPosX1 \t5\nrevPosX2 \t7\nrevPosY1 \t6\nrevPosY2 \t8\n"
                  "revRampUpDnDist \t14\nrevSamplingDist \t12\n380 nm\t390 nm\t"));
    const auto rows = Split(text, '\n');
    // An empty first row, then 17 rows made up of another empty one and the 16 header values, then
    // the titles and three samples. The reverse sample is therefore row 21.
    ASSERT_EQ(rows.size(), 1 + 17 + 1 + 3u);
    EXPECT_THAT(rows[18], HasSubstr("\t730 nm\tL \t  a \t  b \tBW-Pix0\tBW-Pix1\t"));
    EXPECT_THAT(rows[18], EndsWith("\tBW-Pix101\tposX \t  posY \t"));
    std::string titles;
    for (int nm = 380; nm <= 730; nm += 10)
        titles += std::to_string(nm) + " nm\t";
    titles += "L \t  a \t  b \t";
    for (int diode = 0; diode < 102; ++diode)
        titles += "BW-Pix" + std::to_string(diode) + "\t";
    EXPECT_EQ(rows[18], titles + "posX \t  posY \t");
    // 36 bands from 380 to 730 nm, three Lab values, 102 diodes and two positions make 143.
    EXPECT_EQ(Split(rows[21], '\t').size(), 143u);
    EXPECT_THAT(rows[21], HasSubstr("\t0.01\t50\t-1\t2\t0\t-1\t-2\t"));
    EXPECT_THAT(text, EndsWith("\t-101\t123.457\t8\n"));

    // This type of file takes no heading, so the text passed must not turn up.
    logger.LogScanParameters(LogfileType::MeasureValues, scanner, "unseen");
    EXPECT_THAT(LogText("MeasureValues.txt"), HasSubstr("\ncalibTime1 \t9\ncalibTime2"));
    logger.LogDensityValues(LogfileType::DensAndLabVals, scanner);
    // A reflectance of 0.01 is a density of 2. The two forward samples have empty spectra, where
    // the logarithm has no value, and are shown as 3.
    EXPECT_EQ(LogText("DensAndLabVals.txt"), "3 \t0 \t0 \t0 \t\n3 \t0 \t0 \t0 \t\n2 \t50 \t-1 \t2 \t\n");
}

TEST_F(Dumps, ConfigurationIsWrittenForChartsWithAGrid)
{
    // Each option holds its own id, less 24000, so that a line shows which one it has read.
    for (const int id : {1, 9, 10, 26, 27, 28, 40, 41, 42, 1000, 1001})
        options->Set(static_cast<OptionId>(24000 + id), id + 0.5f);
    // These options are whole numbers, so they cannot carry the extra half.
    for (const int id : {3, 4, 44, 1002})
        options->Set(static_cast<OptionId>(24000 + id), id);
    const auto dump = [&](int chartType, bool switches) {
        options->Set(OptionId::ChartType, chartType);
        // The exact comparisons below rely on the file holding the latest dump alone, so it is
        // opened anew each time.
        logger.OpenType(LogfileType::Trace);
        logger.LogConfigurationData(LogfileType::Trace, switches, switches);
        return LogText("Trace.txt");
    };

    // This chart type has no grid to describe, so nothing is written.
    EXPECT_EQ(dump(10, false), "");
    EXPECT_THAT(dump(41, true), EndsWith("\t17\n---\tWorkingDirectory\tLog_\tSim-Mode\tBarcoderev\n"));
    const std::string text = dump(50, false);
    EXPECT_THAT(text, StartsWith("\nConfigurationData:\n[VORA_]CHART_TYPE\tEdgeToEdgeScan\t50"
                                 "\n[VORA_]CHART_SIZE_X\tBreite der Chart\t1.5\n"));
    std::string values;
    for (const std::string& row : Split(text, '\n'))
        values += row.substr(row.rfind('\t') + 1) + '|';
    // The values name their options: 26.5 was read from 24026. The search mode was not set to one
    // of the named choices, so it comes out as undefined.
    EXPECT_EQ(values, "|ConfigurationData:|50|1.5|3|4|26.5|27.5|28.5|42.5|40.5|9.5|10.5|41.5|UNDEFINIERT !|"
                      "Rhombus 5.0 mm x 2.5 mm (neu)|17|Barcodefwd||1000.5|1001.5|1002|");
    EXPECT_EQ(text, "\nConfigurationData:"
                    "\n[VORA_]CHART_TYPE\tEdgeToEdgeScan\t50"
                    "\n[VORA_]CHART_SIZE_X\tBreite der Chart\t1.5"
                    "\n[VORA_]NUMBER_OF_ROWS\tAnzahl Chartzeilen\t3"
                    "\n[VORA_]NUMBER_OF_COLUMS\tAnzahl Felder pro Chartzeile\t4"
                    "\n[VORA_]LARGE_BAR_SIZE_X\tBreite des Startbalkens (horizontal)\t26.5"
                    "\n[VORA_]LARGE_BAR_SIZE_Y\tDicke des Startbalkens (vertikal)\t27.5"
                    "\n[VORA_]DIST_TO_LARGE_BAR\tAbstand vom Papierrand zum Startbalken\t28.5"
                    "\n[VORA_]DIST_TO_FIRST_LINE_Y\tVert. Abstand Startbalken - 1. Chartzeile\t42.5"
                    "\n[VORA_]MARKER_DISTANCE\tAbstand Start- <-> Endmarken\t40.5"
                    "\n[VORA_]PATCH_SIZE_X\tBreite der Chartfelder\t9.5"
                    "\n[VORA_]PATCH_SIZE_Y\tHoehe der Chartfelder\t10.5"
                    "\n[VORA_]DIST_TO_FIRST_FIELD\tAbstand Startmarke <-> erstes Feld\t41.5"
                    "\n[VORA_]PATCH_SEARCH_MODE\tSuchmodus Markensuche\tUNDEFINIERT !"
                    "\n[VORA_]FORM_OF_MARKS\tMarkenform\tRhombus 5.0 mm x 2.5 mm (neu)"
                    "\n[VORA_]LOGGING_LEVEL\tLogging Level\t17"
                    "\n---\tWorkingDirectory\tLog_\t---\tBarcodefwd\n"
                    "\n[VORA_]E2E_GRAYBAR_INTERVAL\tAbstand zwischen Graubalken\t1000.5"
                    "\n[VORA_]E2E_GRAYBAR_TO_CHARTLINE\tAbstand Chartzeile <-> Graubalken\t1001.5"
                    "\n[VORA_]E2E_NUMBER_OF_GRAYBARS\tAnzahl Graubalken\t1002\n");

    // The names of the chart types and of the two choices.
    const struct {
        // Search modes 1 and 2 and mark shapes 1 and 2 have names; the 3 and the 0 here must give
        // the word for undefined.
        int chartType, searchMode, formOfMarks;
        const char* chart;
        const char* choices;
    } cases[] = {
        {0, 1, 2, "Nativ\t0",
         "Markensuche\tSchwerPkt-Suche der inv. Messw.\n[VORA_]FORM_OF_MARKS\tMarkenform\tRechteck 5.0 mm x "
         "2.5 mm (neu)"},
        {40, 2, 0, "Barcode_Workflow\t40",
         "Markensuche\tSchwerPkt-Suche im Houghraum\n[VORA_]FORM_OF_MARKS\tMarkenform\tUNDEFINIERT !"},
        {41, 3, 1, "Barcode_Chartinfo\t41",
         "Markensuche\tUNDEFINIERT !\n[VORA_]FORM_OF_MARKS\tMarkenform\tRhombus 5.0 mm x 2.5 mm (neu)"},
    };
    for (const auto& c : cases) {
        options->Set(OptionId::PATCH_SEARCH_MODE, c.searchMode);
        options->Set(OptionId::FORM_OF_MARKS, c.formOfMarks);
        const std::string dumped = dump(c.chartType, false);
        EXPECT_THAT(dumped,
                    StartsWith(std::string("\nConfigurationData:\n[VORA_]CHART_TYPE\t") + c.chart + "\n"));
        EXPECT_THAT(dumped, HasSubstr(c.choices));
        // The rows on grey bars belong to chart type 50 alone, so these dumps end with the line
        // before them.
        EXPECT_THAT(dumped, EndsWith("\tBarcodefwd\n"));
    }
}

}  // namespace
}  // namespace ChartTests
