/*
 * Checks a chart definition against the limits of the device and of the mark search, and throws at
 * the first value that does not fit. Each group of options has a function that works out its
 * conditions and passes them to Run as an ordered list. The order decides which error the user
 * sees when several values are wrong. Graybars are checked only for edge-to-edge charts, and the
 * device widths depend on the wideDevice flag, which must therefore be set before Init.
 */
#include "highlevel/ChartRecognizer.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "common/Text.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using Chart::kMarkLengthMm;

// Each window reaches this far beyond its round figure, so that the figure passes however it was computed.
constexpr float kSlackMm = 0.1f;

// The two widths limit different things: sheetMm the chart, usableMm the marks. On the narrow
// device a chart may be 230 mm wide, but its marks must still fit into 218 mm.
struct DeviceWidths {
    float usableMm;  // between the marks, with their margins
    float sheetMm;
};

constexpr DeviceWidths kNarrowDevice{218.0f, 230.0f};
constexpr DeviceWidths kWideDevice{318.0f, 330.0f};

constexpr float kMinGapBelowBarMm = 6.0f;
constexpr int kMaxLines = 200;

// The message is prefix, value and suffix. The default suffix suits lengths, so counts and modes
// have to bring their own without the unit.
struct Check {
    bool passes;
    ErrorCode code;
    const char* prefix;
    ConfigurationValue value;
    const char* suffix = " mm)!";
};

// All conditions have been evaluated when the list arrives; only the report stops at the first
// failure. Zero columns give "incorrect number of columns (0)!".
void Run(std::initializer_list<Check> checks)
{
    for (const Check& check : checks) {
        if (check.passes)
            continue;
        // A value that is not a float is printed as an integer, so an enum appears as its number.
        const std::string value = check.value.GetType() == ConfigurationValue::Type::Float
                                      ? Concat(check.value.GetFloat())
                                      : Concat(static_cast<int>(check.value.GetInt()));
        throw TOLMException(check.code, check.prefix + value + check.suffix + "\n");
    }
}

void ValidateGrid(const ConfigurationData& options, const DeviceWidths& device)
{
    const float width = options.GetFloat(OptionId::ChartSizeX);
    const int rows = options.GetInt(OptionId::NumberOfRows);
    const int columnCount = options.GetInt(OptionId::NumberOfColumns);
    const auto columns = static_cast<float>(columnCount);
    const float patchX = options.GetFloat(OptionId::PatchSizeX);
    const float patchY = options.GetFloat(OptionId::PatchSizeY);
    const float barX = options.GetFloat(OptionId::LargeBarSizeX);
    const float barY = options.GetFloat(OptionId::LargeBarSizeY);
    const float toBar = options.GetFloat(OptionId::DistToLargeBar);
    const float markers = options.GetFloat(OptionId::MarkerDistance);
    const float toField = options.GetFloat(OptionId::DistToFirstField);
    const float toLine = options.GetFloat(OptionId::DistToFirstLineY);

    // The marker distance runs between the centres of the marks, so half a mark on either side
    // adds one whole length.
    const bool marksFit = markers + kMarkLengthMm <= std::min(width, device.usableMm);
    // The first field's distance goes to the centre of its patch. For 10 columns of 10 mm and a
    // distance of 15 mm, the last patch ends at 95 + 15 = 110 mm, and half a mark must still fit
    // before the marker distance.
    const bool lastPatchMeetsMark = (columns - 0.5f) * patchX + toField + kMarkLengthMm / 2 > markers;
    // Tells the two causes of an overlap apart: if the patches and one mark length exceed the
    // marker distance on their own, no distance to the first field can help, and the column count
    // is blamed instead.
    const bool tooManyColumns = columns * patchX + kMarkLengthMm > markers;
    // Both distances are between centres, hence the half heights. A patch of 10 mm and a bar of 6
    // mm need 8 + 6 - 0.1 = 13.9 mm.
    const bool firstLineClearsBar = (patchY + barY) * 0.5f + kMinGapBelowBarMm - kSlackMm <= toLine;

    Run({
        {IsWithin(patchX, 4.9f, 24.1f), ErrorCode::PatchWidth, "incorrect patch width (", patchX},
        {IsWithin(patchY, 4.9f, 24.1f), ErrorCode::PatchHeight, "incorrect patch height (", patchY},
        {IsWithin(width, 49.9f, device.sheetMm + kSlackMm), ErrorCode::ChartSize,
         "incorrect horizontal chartsize (", width, ")!"},
        {IsWithin(barX, 9.9f, 340.1f) && barX <= width, ErrorCode::LargeBarWidth,
         "incorrect horizontal bar size (", barX},
        {IsWithin(markers, 13.9f, 345.1f) && marksFit, ErrorCode::MarkerDistance,
         "incorrect marker distance (", markers},
        // Too few columns have the code of too many. Without a column, the checks below would blame the
        // distance to the first field.
        {columnCount >= 1, ErrorCode::MarkerDistance, "incorrect number of columns (", columnCount, ")!"},
        {!(lastPatchMeetsMark && tooManyColumns), ErrorCode::MarkerDistance,
         "'number of columns' * 'patch size x' tool large (", columns * patchX},
        {!lastPatchMeetsMark, ErrorCode::DistToFirstField, "incorrect distance to first field ? (", toField,
         " mm)"},
        {IsWithin(toField, 6.9f, 340.1f), ErrorCode::DistToFirstField, "incorrect distance to first field (",
         toField},
        {IsWithin(rows, 1, kMaxLines), ErrorCode::RowCount, "incorrect number of chartlines (", rows, ")!"},
        // A bar thickness that is not a number is named by its own check, below.
        {firstLineClearsBar || std::isnan(barY), ErrorCode::DistToFirstLine,
         "incorrect vertical distance to first line (", toLine},
        {IsWithin(toBar, 26.9f, 100.1f), ErrorCode::DistToLargeBar, "incorrect distance to large bar (",
         toBar},
        // Without slack: the bar search would refuse a thickness beyond its own window as an internal error.
        {IsWithin(barY, kMinBarWidthMm, kMaxBarWidthMm), ErrorCode::LargeBarHeight,
         "incorrect marker width (", barY},
    });
}

// The value-initialized form, number 0, counts as not set and is refused together with those above
// Rectangle.
void ValidateMarkSearch(const ConfigurationData& options)
{
    const auto mode = options.GetChoice<SearchMode>(OptionId::PATCH_SEARCH_MODE);
    const auto form = options.GetChoice<MarkForm>(OptionId::FORM_OF_MARKS);
    Run({
        {mode == SearchMode::Centroid || mode == SearchMode::Hough, ErrorCode::SearchMode,
         "unexpected searching mode (", mode, ")!"},
        // A negative form is refused later, by the mark template.
        {form != MarkForm{} && form <= MarkForm::Rectangle, ErrorCode::MarkForm, "incorrect type of mark (",
         form, ")!"},
    });
}

// Since the count must be odd, the largest one that passes is 199, although the window reaches to
// 200.
void ValidateGraybars(const ConfigurationData& options)
{
    const int count = options.GetInt(OptionId::NumberOfGraybars);
    const float interval = options.GetFloat(OptionId::GrayBarInterval);
    const float toChartLine = options.GetFloat(OptionId::GrayBarChartline);
    Run({
        // An odd count pairs the last bar with the closing line of marks.
        {IsWithin(count, 1, kMaxLines) && count % 2 == 1, ErrorCode::GraybarCount,
         "incorrect number of graybars (", count, ")!"},
        {IsWithin(interval, 9.9f, 100.1f), ErrorCode::GraybarInterval, "incorrect graybar interval (",
         interval},
        {IsWithin(toChartLine, 7.4f, 62.1f), ErrorCode::GraybarChartline,
         "incorrect vertical between chartline and graybar (", toChartLine},
    });
}

}  // namespace

// Reads through the options pointer, so Init must have set it. The grid comes first, so its errors
// win over those of the mark search.
void ChartRecognizer::ValidateChartDefinition() const
{
    ValidateGrid(*options, wideDevice ? kWideDevice : kNarrowDevice);
    ValidateMarkSearch(*options);
    if (options->GetChartType() == ChartType::EdgeToEdgeScan)
        ValidateGraybars(*options);
}

// Gives the sheet width without the slack that the validation adds. It needs no options and can be
// asked before Init.
float ChartRecognizer::MaxChartWidthMm() const
{
    return (wideDevice ? kWideDevice : kNarrowDevice).sheetMm;
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
