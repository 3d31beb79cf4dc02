/*
 * Writes the chart options to the log as tab-separated lines of key, description and value.
 * LogConfigurationData finds the chart type in one table, and LinesText walks another to fetch and
 * word each option. Chart types without a grid produce no output at all. The gray bar options form
 * a table of their own that is added for edge-to-edge scans alone.
 */
#include "common/Logger.h"

#include "common/ConfigurationData.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM {

namespace {

struct ChartTypeEntry {
    ChartType type;
    const char* name;
    bool hasGrid = false;  // only then do the options describe the chart
};

// A type added here is logged only if its third value is true, as the default suppresses the whole
// dump.
constexpr ChartTypeEntry kChartTypes[] = {
    {ChartType::Native, "Nativ", true},
    {ChartType::ChemPaperFujiFA3, "Chem_Paper_FujiFA3"},
    {ChartType::ChemPaperKodakRA4, "Chem_Paper_KodakRA4"},
    {ChartType::ChemPaperMitsubishi, "Chem_Paper_Mitsubishi"},
    {ChartType::ChemFilmFujiCN16, "Chem_Film_FujiCN16"},
    {ChartType::ChemFilmKodakC41B, "Chem_Film_KodakC41B"},
    {ChartType::ChemFilmKodakC41New9Inch, "Chem_Film_KodakC41New9Inch"},
    {ChartType::ChemFilmKodakC41New, "Chem_Film_KodakC41New"},
    {ChartType::ChemFilmKodakC41Old, "Chem_Film_KodakC41Old"},
    {ChartType::ChemFilmMitsubishiNCS, "Chem_Film_MitsubishiNCS"},
    {ChartType::Tessaloc, "Tessaloc"},
    {ChartType::BarcodeWorkflow, "Barcode_Workflow", true},
    {ChartType::BarcodeChartinfo, "Barcode_Chartinfo", true},
    {ChartType::EdgeToEdgeScan, "EdgeToEdgeScan", true},
};

// Describes one line of the dump. How the value is read is not stated here: ValueText asks the
// stored option for its type.
struct OptionLine {
    OptionId id;
    const char* key;
    const char* description;
    // A null first entry marks a plain number. An option that names the first choice must name the
    // second too, since a null pointer cannot become a string.
    std::array<const char*, 2> choices{};  // what the values 1 and 2 are called, if the option is a choice
};

// The order here is the order in the log, and the keys are written letter for letter, so changing
// either alters the output.
constexpr OptionLine kChartLines[] = {
    {OptionId::ChartSizeX, "CHART_SIZE_X", "Breite der Chart"},
    {OptionId::NumberOfRows, "NUMBER_OF_ROWS", "Anzahl Chartzeilen"},
    {OptionId::NumberOfColumns, "NUMBER_OF_COLUMS", "Anzahl Felder pro Chartzeile"},
    {OptionId::LargeBarSizeX, "LARGE_BAR_SIZE_X", "Breite des Startbalkens (horizontal)"},
    {OptionId::LargeBarSizeY, "LARGE_BAR_SIZE_Y", "Dicke des Startbalkens (vertikal)"},
    {OptionId::DistToLargeBar, "DIST_TO_LARGE_BAR", "Abstand vom Papierrand zum Startbalken"},
    {OptionId::DistToFirstLineY, "DIST_TO_FIRST_LINE_Y", "Vert. Abstand Startbalken - 1. Chartzeile"},
    {OptionId::MarkerDistance, "MARKER_DISTANCE", "Abstand Start- <-> Endmarken"},
    {OptionId::PatchSizeX, "PATCH_SIZE_X", "Breite der Chartfelder"},
    {OptionId::PatchSizeY, "PATCH_SIZE_Y", "Hoehe der Chartfelder"},
    {OptionId::DistToFirstField, "DIST_TO_FIRST_FIELD", "Abstand Startmarke <-> erstes Feld"},
    {OptionId::PATCH_SEARCH_MODE,
     "PATCH_SEARCH_MODE",
     "Suchmodus Markensuche",
     {"SchwerPkt-Suche der inv. Messw.", "SchwerPkt-Suche im Houghraum"}},
    {OptionId::FORM_OF_MARKS,
     "FORM_OF_MARKS",
     "Markenform",
     {"Rhombus 5.0 mm x 2.5 mm (neu)", "Rechteck 5.0 mm x 2.5 mm (neu)"}},
    {OptionId::LoggingLevel, "LOGGING_LEVEL", "Logging Level"},
};

constexpr OptionLine kGraybarLines[] = {
    {OptionId::GrayBarInterval, "E2E_GRAYBAR_INTERVAL", "Abstand zwischen Graubalken"},
    {OptionId::GrayBarChartline, "E2E_GRAYBAR_TO_CHARTLINE", "Abstand Chartzeile <-> Graubalken"},
    {OptionId::NumberOfGraybars, "E2E_NUMBER_OF_GRAYBARS", "Anzahl Graubalken"},
};

ChartTypeEntry EntryOf(ChartType type)
{
    const auto* entry = std::ranges::find(kChartTypes, type, &ChartTypeEntry::type);
    // Returned by value because the fallback is a temporary. The fallback has no grid, so
    // LogConfigurationData leaves before its name could be written.
    return entry != std::end(kChartTypes) ? *entry : ChartTypeEntry{type, "UNBEKANNTER TYP"};
}

std::string ValueText(const ConfigurationData& options, const OptionLine& line)
{
    // The type decides which getter is called; whatever is not a float is read as an integer.
    if (options.Get(line.id).GetType() == ConfigurationValue::Type::Float)
        return Concat(options.GetFloat(line.id));
    const int value = options.GetInt(line.id);
    if (line.choices.front() == nullptr)
        return Concat(value);
    // The values count from 1 and the array from 0, so 2 picks choices[1]. The range test also
    // guards the index: 0 or 3 ends in the fixed text instead of reading outside the array.
    return value == 1 || value == 2 ? line.choices[value - 1] : "UNDEFINIERT !";
}

std::string LinesText(const ConfigurationData& options, std::span<const OptionLine> lines)
{
    std::string text;
    // Each line begins with its line break and ends without one. The block can thus follow text
    // already begun, and the caller closes it with its own '\n'.
    for (const OptionLine& line : lines)
        text += Concat("\n[VORA_]", line.key, '\t', line.description, '\t', ValueText(options, line));
    return text;
}

}  // namespace

void Logger::LogConfigurationData(LogfileType type, bool simulation, bool barcodeInReverse)
{
    // The locked pointer keeps the options alive until the method returns. If they are already
    // gone, nothing is logged.
    const auto options = store.lock();
    if (!options)
        return;
    const ChartTypeEntry chart = EntryOf(options->GetChartType());
    // Tested before the calls below because their arguments, including the full option text, are
    // built before Log is entered. A disabled log type is spared that work.
    if (!chart.hasGrid || !IsEnabled(type))
        return;

    Log(type, "\nConfigurationData:\n[VORA_]CHART_TYPE\t", chart.name, '\t', chart.type,
        LinesText(*options, kChartLines), "\n---\tWorkingDirectory\t", prefix, '\t',
        simulation ? "Sim-Mode" : "---", "\tBarcode", barcodeInReverse ? "rev" : "fwd", '\n');
    // These options are read for this chart type only, after the general block has been written.
    if (chart.type == ChartType::EdgeToEdgeScan)
        Log(type, LinesText(*options, kGraybarLines), '\n');
}

}  // namespace Orvandel::DeviceDriver::TOLM
