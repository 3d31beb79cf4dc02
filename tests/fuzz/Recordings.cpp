// The three text readers, with the replay and the strip matcher behind them. An input is two files with a
// form feed between them.
#include "fuzz/Bench.h"
#include "fuzz/Target.h"

#include "highlevel/Gridhawk.h"
#include "highlevel/Switches.h"
#include "highlevel/chemistry/CSVFileParser.h"
#include "highlevel/chemistry/ChemistryEvaluation.h"
#include "highlevel/chemistry/ControlStripMatcher.h"
#include "highlevel/chemistry/MeasureFileParser.h"
#include "highlevel/simulation/ScanSimulation.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/sheets/Chart.h"
#include "virtual-instrument/sheets/ControlStrips.h"
#include "vora.h"

#include <cmath>

namespace Fuzz {
namespace {

using namespace HighLevel;

constexpr char kNextFile = '\f';
constexpr const char* kPreScanFile = "Log_Prescan.txt";
constexpr const char* kRowsFile = "Log_SwInterfaceLog.txt";
constexpr const char* kRecordingLevel = "11";

// Printed once per process. The seeds are recorded from this chart and ReplayingControl takes its
// options from it, so recordings and options agree on rows, columns and bar.
const VirtualInstrument::PrintedChart& RecordedChart()
{
    static const auto chart = PrintChart(VirtualInstrument::ChartLayout{.rows = 2, .columns = 2});
    return chart;
}

// The logs of a real measurement, in the current folder.
void Record(const Sheet& sheet, const Definition& definition, bool preScan)
{
    const Bench bench(SteadyModel());
    VORA_SetOption("LoggingLevel", kRecordingLevel);
    Measure(*bench, sheet, definition, preScan);
    // The library is reset while the bench still exists; the bench goes when this function
    // returns.
    ResetLibrary();
}

// The fewer numbers a seed holds, the faster it runs, and the likelier a mutation hits one that matters.
template <typename KeepsRow>
std::string Shorten(const std::string& recording, std::size_t columns, KeepsRow keepsRow)
{
    // Rows are numbered from 1 within each unbroken run of number lines, and any other line sets
    // the count back to 0. A test such as row <= 2 therefore keeps the first two rows of each
    // block, not of the whole file.
    std::string shortened;
    int row = 0;
    for (Input lines(recording); lines.HasMore();) {
        const std::string line = lines.Text('\n');
        // Besides holding only numbers and tabs, a row must have more characters than there are
        // bands. Empty lines and short numeric ones fail that and are copied whole.
        const bool isRow =
            line.size() > kBandCount && line.find_first_not_of("0123456789.e+-\t") == line.npos;
        row = isRow ? row + 1 : 0;
        if (!isRow) {
            shortened += line + '\n';
        } else if (keepsRow(row)) {
            constexpr int kDigits = 3;
            Input numbers(line);
            for (std::size_t column = 0; column < columns && numbers.HasMore(); ++column)
                shortened += FormatGeneral(ParseDouble(numbers.Text('\t')), kDigits) + '\t';
            shortened += '\n';
        }
    }
    return shortened;
}

void ReplaceValue(std::string& recording, const std::string& name, const std::string& value)
{
    // Everything from the name to the end of its line is replaced. On a last line without a line
    // break, the count runs past the end and replace cuts it there. The search resumes one
    // character further on, so the name just written is not found again.
    for (auto at = recording.find(name); at != recording.npos; at = recording.find(name, at + 1))
        recording.replace(at, recording.find('\n', at) - at, name + '\t' + value);
}

// One measurement control serves all inputs: a pre-scan starts afresh.
Gridhawk& ReplayingControl()
{
    switches.scanSimulation = true;
    static Gridhawk control(nullptr, 0);
    const auto& layout = RecordedChart().layout;
    const std::pair<OptionId, ConfigurationValue> definition[] = {
        {OptionId::NumberOfRows, layout.rows},
        {OptionId::NumberOfColumns, layout.columns},
        {OptionId::LargeBarSizeX, static_cast<float>(RecordedChart().bar.width)},
        {OptionId::LargeBarSizeY, static_cast<float>(layout.barHeightMm)},
        {OptionId::MarkerDistance, static_cast<float>(layout.MarkDistanceMm())},
        {OptionId::DistToFirstField, static_cast<float>(layout.MarkToFirstPatchMm())},
        {OptionId::DistToFirstLineY, static_cast<float>(layout.BarToFirstRowMm())},
    };
    for (const auto& [id, value] : definition)
        control.SetOption(id, value);
    return control;
}

// Without a second file the first is only read and replayed, which lets an input be far shorter than a chart.
bool RunRecording(Input input)
{
    Gridhawk& control = ReplayingControl();
    const std::string preScan = input.Text(kNextFile);
    // Text takes the form feed with it, so an input that ends in one also counts as having no
    // second file.
    if (!input.HasMore()) {
        return Accepts([&] {
            ScanSimulation recording;
            recording.ParseText(preScan);
            for (int block = 0; block < recording.GetBlockCount(); ++block)
                recording.ReplayScan(block, *control.GetLowLevel(), true);
        });
    }

    // The files are written under relative names, so the folder must come first and last until
    // both triggers have run.
    const TestSupport::ScratchFolder folder;
    TestSupport::WriteBytes(kPreScanFile, preScan);
    TestSupport::WriteBytes(kRowsFile, input.Rest());
    try {
        return Accepts([&] {
            control.TriggerPreScan();
            control.TriggerMeasurement(true);
        });
    } catch (const std::out_of_range&) {
        return false;  // the file lacks a block
    }
}

Seeds RecordingSeeds()
{
    const TestSupport::ScratchFolder folder;
    Record(RecordedChart().sheet, RecordedChart().definition, true);
    const auto read = [](const char* file, int rows) {
        return Shorten(TestSupport::ReadBytes(file), SIZE_MAX, [rows](int row) { return row <= rows; });
    };

    // This seed holds one file, so RunRecording only reads and replays it. The second seed joins
    // both files and goes through the pre-scan and the measurement.
    std::string brief = read(kRowsFile, 2);
    ReplaceValue(brief, "samplesFwd", "1");
    ReplaceValue(brief, "samplesRev", "1");
    return {brief,
            read(kPreScanFile, LowLevel::kMaxSamples) + kNextFile + read(kRowsFile, LowLevel::kMaxSamples)};
}

bool RunStrip(Input input)
{
    // Declared outside the step because the result of Accepts is not used: an input counts as
    // taken once the matcher has found spectra, even if the conversion after it is refused.
    StripSpectra spectra;
    Accepts([&] {
        ControlStripMatcher matcher;
        CSVFileParser layout;
        layout.ParseText(input.Text(kNextFile));
        for (const ChemistryField& field : layout.GetFields())
            AddChemistryField(matcher, field);

        MeasureFileParser recording;
        recording.ParseText(input.Rest());
        matcher.SetSpectra(recording.GetSpectra());
        matcher.SetSamplingDistance(recording.GetSamplingDist());
        spectra = matcher.Match();
        if (!spectra.empty())
            ConvertChemistryResults(SortByFieldPosition(layout.GetFields(), spectra));
    });
    return !spectra.empty();
}

Seeds StripSeeds()
{
    constexpr int kThinning = 2;
    constexpr double kSamplingMm = 0.695;
    constexpr int kTenthsPerMm = 10;
    constexpr std::size_t kMatchedBands = BandAt(620) + 1;
    const int type = VirtualInstrument::kControlStripTypes.front();

    // Positions and sizes are written in tenths of a millimetre, so a field at 12.5 mm gets the
    // position 125.
    std::string layout;
    const ChemistryChart chart(static_cast<ChartType>(type));
    for (const ChemistryField& field : chart.GetFields())
        layout += Concat("[FieldPos]\nValid=\t1\nPos=\t0\t", field.position * kTenthsPerMm, "\nSize=\t0\t",
                         field.size * kTenthsPerMm, "\nColor=\t", field.red, '\t', field.green, '\t',
                         field.blue, '\n');

    const TestSupport::ScratchFolder folder;
    const auto strip = VirtualInstrument::PrintControlStrip(type);
    Record(strip.sheet, strip.definition, false);
    const double lengthMm = strip.fields.back().y + chart.GetFields().back().size;
    // Even rows are kept as long as they lie before the end of the last field. With a length of
    // 100 mm, row 142 (98.69 mm) stays, row 143 goes because it is odd, and row 144 (100.08 mm)
    // because it lies beyond the end.
    std::string scan = Shorten(TestSupport::ReadBytes("Log_MeasureValues.txt"), kMatchedBands,
                               [&](int row) { return row % kThinning == 0 && row * kSamplingMm < lengthMm; });
    // The rows that are left lie 2 * 0.695 = 1.39 mm apart. With the old distance the strip would
    // seem half as long as its layout.
    ReplaceValue(scan, "fwdSamplingDist", Concat(kThinning * kSamplingMm));
    return {layout + kNextFile + scan};
}

}  // namespace

const Target kRecording{RunRecording, RecordingSeeds};
const Target kStrip{RunStrip, StripSeeds};

}  // namespace Fuzz
