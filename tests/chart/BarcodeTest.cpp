/*
 * Checks the Code 39 decoder on bare pixel rows, and the barcode reader on device scans. The
 * patterns come from an independent encoder: Bars cuts a text's modules out of its symbol, Decode
 * makes an image of them, and the fixture's Print turns them into a made-up scan. Read goes the
 * longer way, through a rendered chart sheet. Either scan is collected by the reader before a
 * search.
 */
#include "ChartFixture.h"

#include "chart/BarcodeDecoder.h"
#include "chart/BarcodeReader.h"

#include <cmath>

namespace ChartTests {
namespace {

using VirtualInstrument::ChartKind;

// zint's symbol for CODE39_DATA in hexadecimal, a bit to a module. It adds a "*" at either end.
constexpr std::string_view kEncoded =
#include "Code39Modules.inc"
    ;
// A character's index here is also its index in kEncoded, so the star that the encoder puts in
// front must come first.
constexpr std::string_view kCharacters = "*" CODE39_DATA;
// Nine elements, six narrow ones of 1 module and three wide ones of 2, make 12; the gap is the
// thirteenth.
constexpr int kModulesPerCharacter = 13;  // with the gap behind it

// One row of pixels across the characters, true in a bar.
std::vector<bool> Bars(std::string_view text, int pixelsPerModule)
{
    std::string digits(kEncoded);
    // Without the blanks, digit n holds exactly the modules 4n to 4n + 3.
    std::erase(digits, ' ');
    std::vector<bool> bars;
    for (const char character : text) {
        // The character must occur in kCharacters, or the index makes no sense.
        const std::size_t first = kCharacters.find(character) * kModulesPerCharacter;
        // The leftmost module is the highest bit of its digit. The second character starts at
        // module 13, which is digit 3 with the mask 8 >> 1 = 4.
        for (std::size_t module = first; module < first + kModulesPerCharacter; ++module)
            bars.insert(bars.end(), pixelsPerModule,
                        std::stoi(digits.substr(module / 4, 1), nullptr, 16) & 8 >> module % 4);
    }
    return bars;
}

// Each text is one row, cut or filled to the width.
std::string Decode(const std::vector<std::string_view>& rows, std::uint16_t width = 60)
{
    BarcodeDecoder::Image image;
    for (const std::string_view text : rows) {
        std::vector<bool> bars = Bars(text, 1);
        // Added pixels are false, which is paper.
        bars.resize(width);
        // The two values lie side by side at the limit of 128 given to the decoder, so a pixel
        // equal to the limit must count as a bar.
        for (const bool isBar : bars)
            image.push_back(isBar ? 128 : 129);
    }
    return BarcodeDecoder(image, width, 128).GetResult();
}

TEST(Code39, AllFortyCharactersOfAnIndependentEncoderAreRead)
{
    ASSERT_EQ(kCharacters.size(), 40u);
    // 40 * 13 - 1 = 519 pixels leave out the last gap, so the final bar is closed only by the end
    // of the row.
    const std::uint16_t endsInTheLastBar = 40 * kModulesPerCharacter - 1;
    EXPECT_EQ(Decode({kCharacters, kCharacters, kCharacters}, endsInTheLastBar), kCharacters);
}

TEST(Code39, RowsVoteOnEachSymbol)
{
    // Two rows are too few for a symbol and three suffice. A tie goes to the reading that came
    // first, and a character without a majority becomes a question mark. Blank rows part one
    // symbol from the next.
    const std::pair<std::vector<std::string_view>, const char*> cases[] = {
        {{}, ""},
        {{"", "", "", ""}, ""},
        {{"AB", "AB"}, ""},
        {{"CD", "AB", "AB"}, "AB"},
        {{"AB", "CD", "AB", "CD"}, "AB"},
        {{"AB", "CD", "EF"}, "??"},
        {{"", "AB", "AB", "AB", "X", "", "CD", "CD", "CD"}, "ABCD"},
        {{"AB", "AB", "AB", "C", "C", "C"}, "C"},
        {{"ABCDE", "ABCDE", "ABCDE"}, ""},  // the row ends inside a character
    };
    // A width of 56 holds four characters of 13 pixels and 4 pixels of a fifth, which is where the
    // row of five is cut.
    for (const auto& [rows, text] : cases)
        EXPECT_EQ(Decode(rows, 56), text) << testing::PrintToString(rows);
}

TEST(Code39, WidthsAreJudgedAgainstEachOther)
{
    // Nine widths make a character, and three of them must be wide. In the first group 6, 4 and 4
    // stand out from the 2s and 3s, which gives "1". The second has four wide ones, 4, 4, 6 and 4,
    // and matches nothing.
    EXPECT_EQ(BarcodeDecoder::DecodeWidths({6, 2, 3, 4, 2, 3, 2, 2, 4, /**/ 4, 2, 4, 6, 4, 2, 2, 2, 2}),
              "1?");
}

TEST(Code39, SharpeningSubtractsTheNeighbours)
{
    // Six pixels at a width of 3 form two rows. The results stay within a byte: the 20 and the 1
    // end at 0, the 200 at 255.
    EXPECT_THAT(BarcodeDecoder({}, 3, 0).Sharpen({10, 20, 1, 10, 10, 200}),
                testing::ElementsAre(50, 0, 0, 50, 0, 255));
}

// Gives each test a reader that shares the fixture's options. The reader holds a bare pointer to
// them, which is sound because it is destroyed before the base class that owns them.
class Barcode : public ChartFixture {
protected:
    Barcode() { reader.Init(options.get()); }

    // Symbols of one character, three samples long.
    void Print(std::string_view text, float ink = kInk, float paper = kPaper, std::size_t perSymbol = 1)
    {
        std::vector<std::vector<bool>> symbols;
        for (std::size_t i = 0; i < text.size(); i += perSymbol)
            symbols.push_back(Bars(text.substr(i, perSymbol), 3));
        // Each symbol takes four samples, the first of them blank to part it from its neighbour.
        // Sample 5 is thus the first inked one of the second symbol. Diodes beyond the pattern see
        // paper.
        MakeUpScan(kForward, 4 * symbols.size(), [&](int sample, std::size_t diode) {
            const std::vector<bool>& bars = symbols[sample / 4];
            return sample % 4 != 0 && diode < bars.size() && bars[diode] ? ink : paper;
        });
        reader.CollectSamples(scanner, kForward);
        reader.SetLevels({});
    }

    std::string Read(const ChartLayout& layout, ScanDirection direction, double phaseMm = 0)
    {
        const PrintedChart chart = PrintChart(layout);
        const double y = chart.bar.centre.y + 12.5;
        // The phase moves both ends inwards, so that the samples fall on other places of the
        // printed bars.
        Point ends[] = {InMachine({phaseMm, y}), InMachine({chart.sheet.Width() - phaseMm, y})};
        if (direction == kReverse) {
            // These ten forward samples of solid ink stay in the device beside the reverse scan,
            // so a reader that took the wrong direction would find no code.
            MakeUpScan(kForward, 10, [](int, int) { return kInk; });
            std::swap(ends[0], ends[1]);
        }
        Scan(chart.sheet, ends[0], ends[1], direction);
        reader.CollectSamples(scanner, direction);
        reader.SetLevels({});
        return reader.SearchBarcode();
    }

    BarcodeReader reader;
};

TEST_F(Barcode, IsReadFromAPrintedSheetInEitherDirection)
{
    const ChartLayout layout{
        .kind = ChartKind::SelfDescribing, .rows = 2, .patchWidthMm = 8.5, .barcodeText = "JOB-7 A.1"};
    for (int phase = 0; phase < 6; ++phase) {
        // The skew runs through -0.02, 0 and 0.02 twice. Phases 0 and 3 share a skew but differ in
        // direction, so each skew is scanned both ways.
        skew = 0.02 * (phase % 3 - 1);
        EXPECT_EQ(Read(layout, phase % 2 ? kReverse : kForward, kStepMm * phase / 6), "020C0A00JOB-7 A.1");
    }
    // The sheet prints the patterns of the independent encoder, two characters to a symbol.
    for (const ScanDirection direction : {kForward, kReverse})
        EXPECT_EQ(Read({.kind = ChartKind::WithBarcode, .barcodeText = CODE39_DATA}, direction, 0.3),
                  CODE39_DATA);
    // Dark paper here and pale ink in the next check narrow the contrast from either side.
    EXPECT_EQ(Read({.kind = ChartKind::WithBarcode,
                    .barcodeText = "GREY",
                    .paper = VirtualInstrument::NeutralInk(0.45)},
                   kForward),
              "GREY");
    EXPECT_EQ(Read({.kind = ChartKind::WithBarcode,
                    .barcodeText = "FAINT",
                    .printInk = VirtualInstrument::NeutralInk(0.55)},
                   kForward),
              "FAINT");
    // The sheet is printed with a check number that is off by one, which gives a message of its
    // own, unlike a text without a usable number.
    EXPECT_FAILS(Read({.kind = ChartKind::WithBarcode, .barcodeText = "X", .checkNumberError = 1}, kForward),
                 25000, "barcode detection: checksum not ok");
}

TEST_F(Barcode, TextNeedsItsCheckNumberBehindTheLastStar)
{
    // The check number is the sum of the character codes up to and including the last star: 48 +
    // 65 + 42 = 155.
    Print("0A*155");
    EXPECT_EQ(reader.SearchBarcode(), "0A");
    // An earlier star belongs to the text: 65 + 42 + 66 + 42 = 215. The blank behind the number
    // does no harm.
    Print("A*B*215 ");
    EXPECT_EQ(reader.SearchBarcode(), "A*B");
    // In turn: no number, a letter for a number, no star, and a number with a sign.
    for (const char* text : {"0A*", "0A*X", "0A155", "0A*-155"}) {
        Print(text);
        EXPECT_FAILS(reader.SearchBarcode(), 25000, "barcode detection: not found") << text;
    }
    // Print makes up a forward scan only, so there is nothing to collect in reverse.
    EXPECT_FAILS(reader.CollectSamples(scanner, kReverse), 22000, "barcode detection: no samples !");
}

TEST_F(Barcode, SearchGoesDownToThirteenLevelsAndNoFurther)
{
    // The fixture starts with logging at 0; the attempts are counted from the trace, so it has to
    // be on.
    SetLoggingLevel(2);
    // Paper of 22.5 / 255, about 0.088, is so dark that only the thirteenth and last level,
    // 0.082612, separates it from the ink.
    Print("0A*155", 0, 22.5f / 255);
    EXPECT_EQ(reader.SearchBarcode(), "0A");
    EXPECT_EQ(CountOf(LogText("Trace.txt"), "\nBarcode: Result = '"), 13);
    EXPECT_THAT(LogText("Trace.txt"),
                testing::EndsWith("neuer Versuch mit neuem Level (0.082612)\nBarcode: Result = '0A*155'"));

    // One step darker, about 0.084, and the levels run out before the code is read.
    Print("0A*155", 0, 21.5f / 255);
    EXPECT_FAILS(reader.SearchBarcode(), 25000, "barcode detection: not found");
    Print("0A");
    // Thresholds that are no number or far out of range must end in the ordinary failure too.
    for (const float threshold : {NAN, 1e30f, -1e30f}) {
        reader.SetLevels({0, threshold, 1});
        EXPECT_FAILS(reader.SearchBarcode(), 25000);
    }
}

TEST_F(Barcode, TwoCharacterCodeMustBeReadAtThreeLevels)
{
    std::string readings;
    Print("B7", 0.52f, kPaper, 2);
    // The two characters are digits to the base 36: B is 11 and 7 is 7, so the code is 11 * 36 + 7
    // = 403. The second field is the number of levels that agreed.
    EXPECT_THAT(reader.DetectTwoCharacterCode(readings), testing::FieldsAre(11 * 36 + 7, 3));
    EXPECT_EQ(readings, "  B7  B7  B7       ");
    // Slightly paler ink leaves too few levels that can read the code.
    Print("B7", 0.6f, kPaper, 2);
    EXPECT_FAILS(reader.DetectTwoCharacterCode(readings), 25000, "barcode detection failed");
}

TEST_F(Barcode, ChartCodeBecomesTheGridUnlessItIsTooShort)
{
    // Eight characters describe the grid and are cut off the text. The first pair, 06, gives the 6
    // rows checked below, and the second, hexadecimal 18, gives the 24 columns.
    std::string text = "06181A1CX";
    reader.ApplyChartCode(text);
    EXPECT_EQ(text, "X");

    // Seven characters are one too few. The options checked afterwards still hold the grid of the
    // first code, so the refusal must change nothing.
    text = "0102030";
    EXPECT_FAILS(reader.ApplyChartCode(text), 25000);
    EXPECT_EQ(options->GetInt(OptionId::NumberOfRows), 6);
    EXPECT_EQ(options->GetInt(OptionId::NumberOfColumns), 24);
    EXPECT_EQ(options->GetFloat(OptionId::PatchSizeX), 12.5f);
    EXPECT_EQ(options->GetFloat(OptionId::PatchSizeY), 13.0f);
    EXPECT_EQ(options->GetFloat(OptionId::DistToFirstLineY), 29.5f);
    EXPECT_EQ(options->GetFloat(OptionId::MarkerDistance), 315.0f);
    EXPECT_EQ(options->GetFloat(OptionId::DistToFirstField), 13.75f);
}

}  // namespace
}  // namespace ChartTests
