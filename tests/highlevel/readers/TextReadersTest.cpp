/*
 * Checks the readers of text files: the plain file and token helpers, the layout of reference
 * fields, recorded scans, and the simulation that plays a recording back into a scanner. Most
 * inputs are short texts built from a sound one by Replaced, which damages a single spot. For the
 * way there and back, MakeUpScan fills a scanner with distinct numbers, Record has the logger
 * write them, and the readers have to return them. Damaged input must end in the expected error
 * without harming what was read or set before.
 */
#include "common/ConfigurationData.h"
#include "common/Logger.h"
#include "highlevel/TextFile.h"
#include "highlevel/chemistry/CSVFileParser.h"
#include "highlevel/chemistry/MeasureFileParser.h"
#include "highlevel/chemistry/MeasuredSpectraHolder.h"
#include "highlevel/simulation/ScanSimulation.h"
#include "lowlevel/CScanner.h"
#include "support/Failure.h"
#include "support/ScratchFolder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::CScanner;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::Pair;
using TestSupport::Failure;
using namespace std::string_literals;

TEST(TextFile, IsReadByteForByteOrNotAtAll)
{
    const TestSupport::ScratchFolder folder;
    // The suffix keeps the zero byte, at which a plain literal would end. The space after 1a is
    // needed too, because the b would otherwise be read as a further hexadecimal digit.
    const std::string bytes = "a\r\n\0\x1a b"s;
    TestSupport::WriteBytes("file", bytes);
    EXPECT_EQ(ReadFileToString("file"), bytes);
    EXPECT_EQ(ReadFileToString("missing"), "");
    // A folder cannot be read as a file and gives the same empty text as a missing one.
    EXPECT_EQ(ReadFileToString("."), "");
}

TEST(TextFile, TokensEndAtTheSeparator)
{
    std::string line = "-12mm;3.5e1;abc;;two words;7";
    // Each call takes one token and its separator off the line. The number may be followed by
    // other text, so -12mm gives -12, and a token without a number gives 0.
    EXPECT_EQ(NextIntToken(line, ';'), -12);
    EXPECT_EQ(NextFloatToken(line, ';'), 35.0f);
    EXPECT_EQ(NextIntToken(line, ';'), 0);
    EXPECT_EQ(NextStringToken(line, ';'), "");
    EXPECT_EQ(NextStringToken(line, ';'), "two words");
    // The last token has no separator after it, so it is neither converted nor taken off the line.
    EXPECT_EQ(NextFloatToken(line, ';'), 0.0f);
    EXPECT_EQ(line, "7");
}

// Position and size are in tenths of a millimetre: 1160 is read as 116.0 and 175 as 17.5.
const std::string kField =
    "[FieldPos]\r\nValid=\t1\r\nPos=\t0\t1160\r\nSize=\t0\t175\r\nColor=\t100\t90\t5\r\n";

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    // Changes the first occurrence only. If there is none, replace throws std::out_of_range, so a
    // case cannot pass unnoticed with an undamaged text.
    return text.replace(text.find(from), from.size(), to);
}

TEST(ReferenceLayout, ReadsCompleteFieldSectionsAndSkipsTheRest)
{
    // Values count from the first tab on, so in the second case the 0 before the tab is ignored
    // and the 1 is used. Of the position only the second value is read, and +1.16e3 is 1160 again.
    // Valid without a tab costs the sound section after it as well, whereas Valid with 0 drops
    // only its own section.
    const std::pair<std::string, std::size_t> cases[] = {
        {kField + "[Other] \t\nPos=\tx\ty\r" + kField, 2},
        {Replaced(kField, "Valid=\t1", "Name=\ta b\n=\nValid= 0\t1\t"), 1},
        {Replaced(kField, "0\t1160", "x\t+1.16e3\tx"), 1},
        {kField + "\n" + kField, 1},
        {Replaced(kField, "Valid=\t1", "Valid=1") + kField, 0},
        {Replaced(kField, "Valid=\t1", "Valid=\t0") + kField, 1},
        {Replaced(kField, "0\t1160", "0 1160"), 0},
        {Replaced(kField, "FieldPos", "fieldpos"), 0},
        {Replaced(kField, "Size=", "Size ="), 0},
        {Replaced(kField, "\t5", ""), 0},
    };
    for (const auto& [text, count] : cases) {
        CSVFileParser parser;
        parser.ParseText(text);
        EXPECT_EQ(parser.GetFields().size(), count) << text;
        // Each also holds for an empty list, so the count above has to be checked separately.
        EXPECT_THAT(parser.GetFields(), testing::Each(FieldsAre(116.0, 17.5, 100.0, 90.0, 5.0))) << text;
    }
}

TEST(ReferenceLayout, RefusesDamageAndKeepsTheFieldsBeforeIt)
{
    for (const std::string& text : {""s, "Valid=\t1\n"s, kField + "no line end", kField + "\xE4\n"})
        EXPECT_FAILS(CSVFileParser().ParseText(text), 22005, "Error parsing CSV file") << text;

    CSVFileParser parser;
    // The space after 175 makes the conversion fail in the second section; the first one has been
    // stored by then.
    EXPECT_FAILS(parser.ParseText(kField + Replaced(kField, "175", "175 ")), Failure::kStandardException,
                 "bad cast");
    EXPECT_EQ(parser.GetFields().size(), 1u);
}

// A position of infinity would leave the matcher without a field, and a colour of not-a-number would match
// any strip.
TEST(ReferenceLayout, WordsForInfinityOrNotANumberAreNoNumbers)
{
    // These are spellings that strtod of the C library accepts in upper and lower case, including
    // the form with brackets after NaN.
    const std::pair<std::string_view, std::string_view> kDamage[] = {
        {"1160", "inf"},     {"1160", "Infinity"}, {"175", "-INF"}, {"100\t90\t5", "nan\tnan\tnan"},
        {"\t5", "\tNaN(1)"},
    };
    for (const auto& [from, to] : kDamage) {
        CSVFileParser parser;
        EXPECT_FAILS(parser.ParseText(kField + Replaced(kField, from, to)), Failure::kStandardException,
                     "bad cast")
            << to;
        EXPECT_EQ(parser.GetFields().size(), 1u) << to;
    }
}

const std::string kDate = "% date:\t1.1.2027\t0:0:5\n\n";

TEST(RecordedScans, BothReadersRefuseWhatIsNoRecording)
{
    const std::string sound = kDate + "samplesFwd \t1\n380 nm\t390 nm\n0.5\t0.25\n";
    // In turn: nothing at all, no percent sign, no empty line after the date, a first wavelength
    // other than 380, a last line without an end, a zero byte, a number too large for a double,
    // and an exponent too large for an integer.
    for (const std::string& text : {""s, Replaced(sound, "% date", "date"), Replaced(sound, "\n\n", "\n"),
                                    Replaced(sound, "380", "390"), sound + "0.5", sound + "\0\n"s,
                                    sound + "1e999\n", sound + "1e99999999999999999999\n"}) {
        EXPECT_FAILS(MeasValFileParser().ParseText(text), 22006, "Error parsing values file") << text;
        EXPECT_FAILS(MeasureFileParser().ParseText(text), 22006, "Error parsing values file") << text;
    }
    // Text after the value of a header is refused by this reader, while the other one accepts it,
    // as the next test shows.
    EXPECT_FAILS(MeasureFileParser().ParseText(Replaced(sound, "\t1\n", "\t1\t\tPrescan 0\n")), 22006);
}

TEST(RecordedScans, BlocksKeepTheirOwnHeadersAndExactNumbers)
{
    MeasValFileParser parser;
    parser.ParseText(kDate);
    EXPECT_THAT(parser.GetBlocks(), IsEmpty());

    // The later b replaces the earlier one. The empty line after the first row is kept as an empty
    // row, and the line with c then opens a new block. The row with remarks is no row of numbers,
    // and reading stops there.
    parser.ParseText(kDate + "a \t1\t\tTitle 3\rb 2\r\nb\t-3e-2\n380 nm\n0.695123 +.5\t7. 1.17549E-38\t\n\n" +
                     "c 123456789012345678901234567890\n380 nm\n4\n5 remarks\nleft over\n");
    // A further call adds its blocks to those already held.
    parser.ParseText(kDate + "380 nm\n");
    EXPECT_THAT(parser.GetBlocks(),
                ElementsAre(FieldsAre(ElementsAre(Pair("a", 1.0), Pair("b", -0.03)),
                                      ElementsAre(ElementsAre(0.695123, 0.5, 7.0, 1.17549e-38), IsEmpty())),
                            FieldsAre(ElementsAre(Pair("c", 123456789012345678901234567890.0)),
                                      ElementsAre(ElementsAre(4.0))),
                            FieldsAre(IsEmpty(), IsEmpty())));
}

TEST(RecordedScans, StripIsTheFirstBlockPaddedToWholeSpectra)
{
    MeasureFileParser parser;
    // The last of the repeated distances counts, and the second block with its distance of 3 is
    // not used. The empty line becomes a spectrum of zeros.
    parser.ParseText(kDate + "fwdSamplingDist 1\n 2\nfwdSamplingDist \t0.7 \n380 nm\n0.5 0.25\n\n" +
                     "fwdSamplingDist 3\n380 nm\n1\n");
    EXPECT_THAT(parser.GetSpectra(), ElementsAre(StripSpectrum{0.5, 0.25}, StripSpectrum{}));
    EXPECT_EQ(parser.GetSamplingDist(), 0.7);
}

// Every recorded number is another, and has six digits.
void MakeUpScan(CScanner& scanner)
{
    // Starts at 0.123456 and goes up by one millionth. A float nearest to a number of six digits
    // is found again from a text with those six digits, so the replay can be compared exactly.
    int digits = 123456;
    const auto fill = [&digits](auto&... values) { ((values = static_cast<float>(digits++ / 1e6)), ...); };
    LowLevel::ScanHeader& h = scanner.GetScanHeader();
    fill(h.calibTime1, h.calibTime2, h.fwdPosX1, h.fwdPosX2, h.fwdPosY1, h.fwdPosY2, h.revPosX1, h.revPosX2,
         h.revPosY1, h.revPosY2, h.fwdRampUpDnDist, h.revRampUpDnDist, h.fwdSamplingDist, h.revSamplingDist);
    // Two samples forward and one in reverse make three recorded rows.
    h.samplesFwd = 2;
    h.samplesRev = 1;
    for (LowLevel::SampleRecord& sample : scanner.GetSamples()) {
        fill(sample.posX, sample.posY, sample.lab[0], sample.lab[1], sample.lab[2]);
        for (float& value : sample.lineSensor)
            fill(value);
        for (float& value : sample.spectra[0])
            fill(value);
    }
}

void Record(LogfileType type, const CScanner& scanner, int times)
{
    const auto options = std::make_shared<ConfigurationData>("options");
    options->Set(OptionId::LoggingLevel, 11);
    Logger::Instance().SetOptionStore(options);
    for (int i = 0; i < times; ++i)
        Logger::Instance().LogScanParameters(type, scanner, "Line 0 rew");
    Logger::Instance().CloseAll();
}

TEST(ScanSimulation, ReplaysWhatTheLoggerWrote)
{
    const TestSupport::ScratchFolder folder;
    CScanner original;
    MakeUpScan(original);
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Not-a-number and infinity have to survive the text as well, with the sign of the infinity.
    original.GetSampleRecord(1).lab = {std::nanf(""), -std::nanf(""), kInfinity};
    original.GetSampleRecord(1).spectra[0][0] = -kInfinity;
    Record(LogfileType::Prescan, original, 2);

    ScanSimulation simulation;
    simulation.Load("Log_Prescan.txt");
    ASSERT_EQ(simulation.GetBlockCount(), 2);
    CScanner replayed;
    // The original leaves this time at its default and the replay must reset it, or the headers
    // would differ.
    replayed.GetScanHeader().fwdStartTime = 5.0f;
    // The pass without spectra comes first, while the colours and spectra of the new scanner are
    // still zero; afterwards it could not be told whether they had been left out.
    for (const bool withSpectra : {false, true}) {
        simulation.ReplayScan(withSpectra ? 1 : 0, replayed, withSpectra);
        ASSERT_EQ(replayed.GetScanHeader(), original.GetScanHeader());
        for (int i = 0; i < 3; ++i) {
            const auto& was = original.GetSampleRecord(i);
            const auto& is = replayed.GetSampleRecord(i);
            EXPECT_EQ(std::tie(is.posX, is.posY, is.lineSensor),
                      std::tie(was.posX, was.posY, was.lineSensor));
            EXPECT_EQ(is.spectra[0], withSpectra ? was.spectra[0] : Spectrum{});
            // A plain comparison would fail here, because not-a-number is unequal to itself.
            EXPECT_THAT(is.lab, testing::Pointwise(testing::NanSensitiveFloatEq(),
                                                   withSpectra ? was.lab : LowLevel::ColourTriple{}));
        }
    }
}

TEST(ScanSimulation, BlockWithoutItsSamplesChangesNothing)
{
    const auto row = [](int numbers) {
        std::string text;
        while (numbers-- > 0)
            text += "1\t";
        return text + "\n";
    };
    CScanner scanner;
    const auto replay = [&scanner](const std::string& header, const std::string& rows, int block = 0) {
        ScanSimulation simulation;
        simulation.ParseText(kDate + header + "\n380 nm\n" + rows);
        simulation.ReplayScan(block, scanner, true);
    };
    // A sample takes 143 numbers; a row with one less is refused below.
    const std::string twoRows = row(143) + row(143);

    // The second header adds up to the two rows that are there, but a negative count is refused
    // all the same. In the last one the sum of 4e9 would overflow a 32-bit integer.
    for (const char* header : {"samplesFwd 2\nsamplesRev 1", "samplesFwd 3\nsamplesRev -1", "samplesRev nan",
                               "samplesFwd 2e9\nsamplesRev 2e9"})
        EXPECT_FAILS(replay(header, twoRows), 22006) << header;
    EXPECT_FAILS(replay("samplesFwd 2", row(143) + row(142)), 22006);
    EXPECT_FAILS(replay("samplesFwd 10000\nsamplesRev 1", twoRows), 22006, testing::HasSubstr("(10000 + 1)"));
    for (const int block : {-1, 1})
        EXPECT_THROW(replay("samplesFwd 2", twoRows, block), std::out_of_range);
    // All failures above used the same scanner, so none of them may have written to it before its
    // block was checked.
    EXPECT_EQ(scanner.GetScanHeader(), LowLevel::ScanHeader{});
    EXPECT_EQ(scanner.GetSampleRecord(0).posX, 0.0f);

    // The count is cut down to 1, so the second row is left over and the second sample stays
    // untouched.
    replay("samplesFwd 1.7", twoRows);
    EXPECT_EQ(scanner.GetScanHeader().samplesFwd, 1);
    EXPECT_EQ(scanner.GetSampleRecord(1).posX, 0.0f);
}

TEST(MeasuredSpectraHolder, HoldsTheForwardPartOfWhatTheLoggerRecords)
{
    const TestSupport::ScratchFolder folder;
    CScanner scanner;
    MakeUpScan(scanner);
    Record(LogfileType::MeasureValues, scanner, 1);
    MeasureFileParser recording;
    recording.Parse("Log_MeasureValues.txt");

    MeasuredSpectraHolder holder;
    holder.Fill(scanner);
    // Filling twice must not add up: two spectra are expected below, not four.
    holder.Fill(scanner);
    // The recording also holds the sample of the reverse scan.
    ASSERT_EQ(recording.GetSpectra().size(), 3u);
    ASSERT_EQ(holder.GetSpectra().size(), 2u);
    // The holder has its numbers from floats and the recording from decimal text; near 0.12 the
    // two differ by less than 1e-8.
    EXPECT_THAT(holder.GetSpectra()[1],
                testing::Pointwise(testing::DoubleNear(1e-7), recording.GetSpectra()[1]));
    EXPECT_NEAR(holder.GetSamplingDistance(), recording.GetSamplingDist(), 1e-7);
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
