/*
 * Holds a fixed table of strip layouts, five fields to a chart type, and hands a chosen layout to
 * a matcher. A chart copies its fields out of the table when it is constructed, so a type without
 * a layout fails there and the later calls need no check. AddChemistryField also serves fields
 * from elsewhere, such as those read from a reference file.
 */
#include "highlevel/chemistry/ChemistryChart.h"

#include "common/Exceptions.h"
#include "highlevel/chemistry/ControlStripMatcher.h"

#include <iterator>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

constexpr int kFieldsPerStrip = 5;

struct Layout {
    ChartType type;
    ChemistryField fields[kFieldsPerStrip];
};

// Each row gives position, size, red, green and blue, in the order of ChemistryField's members.
// The rows need not be sorted by position: ChemPaperKodakRA4 goes from 191.7 down to 110.5 and
// back up to 151.0. The matcher returns its spectra in this same row order.
constexpr Layout kLayouts[] = {
    {ChartType::ChemPaperFujiFA3,
     {{228.0, 17.5, 100, 100, 100},
      {200.0, 17.5, 50, 50, 50},
      {172.0, 17.5, 10, 10, 10},
      {144.0, 17.5, 1, 1, 1},
      {116.0, 17.5, 100, 100, 0}}},
    {ChartType::ChemPaperKodakRA4,
     {{191.7, 12.5, 100, 100, 100},
      {110.5, 12.5, 10, 10, 10},
      {151.0, 12.5, 50, 50, 50},
      {70.0, 12.5, 1, 1, 1},
      {49.5, 12.5, 80, 80, 1}}},
    {ChartType::ChemFilmFujiCN16,
     {{30.0, 10.0, 100, 100, 0},
      {45.0, 10.0, 0, 0, 0},
      {58.0, 10.0, 20, 20, 50},
      {73.0, 10.0, 50, 50, 50},
      {87.0, 10.0, 100, 100, 100}}},
    {ChartType::ChemFilmKodakC41B,
     {{208.5, 36.0, 100, 100, 100},
      {169.5, 36.0, 80, 80, 80},
      {130.5, 36.0, 50, 50, 50},
      {91.5, 36.0, 0, 0, 0},
      {52.5, 36.0, 100, 100, 0}}},
    {ChartType::ChemFilmKodakC41New9Inch,
     {{70.0, 10.0, 100, 100, 0},
      {85.0, 10.0, 0, 0, 0},
      {100.0, 10.0, 20, 20, 50},
      {115.0, 10.0, 50, 50, 50},
      {125.0, 10.0, 100, 100, 100}}},
    {ChartType::ChemFilmKodakC41New,
     {{44.0, 10.0, 100, 100, 100},
      {56.0, 10.0, 50, 50, 50},
      {67.0, 10.0, 20, 20, 50},
      {78.0, 10.0, 0, 0, 0},
      {89.0, 10.0, 100, 100, 0}}},
    {ChartType::ChemFilmKodakC41Old,
     {{40.0, 10.2, 100, 100, 0},
      {50.2, 10.2, 100, 100, 100},
      {60.4, 10.2, 0, 0, 0},
      {80.7, 10.2, 16.67, 16.67, 16.67},
      {141.8, 10.2, 66.66, 66.66, 66.66}}},
};

std::vector<ChemistryField> FieldsOf(ChartType type)
{
    for (const Layout& layout : kLayouts)
        if (layout.type == type)
            return {std::begin(layout.fields), std::end(layout.fields)};
    // A new chart type needs a row in kLayouts, or it ends here.
    throw TOLMException(ErrorCode::ChartType, "unexpected ChemistryChart Type");
}

}  // namespace

void AddChemistryField(ControlStripMatcher& matcher, const ChemistryField& field)
{
    matcher.AddField(field.position, field.red, field.green, field.blue);
    matcher.SetFieldSize(field.size);
}

ChemistryChart::ChemistryChart(ChartType type) : fields(FieldsOf(type)) {}

void ChemistryChart::AddFieldsTo(ControlStripMatcher& matcher) const
{
    for (const ChemistryField& field : fields)
        AddChemistryField(matcher, field);
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
