/*
 * Turns the spectra matched to a strip's fields into result rows. The evaluation from files loads
 * a layout and a recorded scan, feeds both to a ControlStripMatcher, sorts what it returns by
 * place on the strip and narrows it to float. Its layout comes from the reference file, not from
 * the table behind ChemistryChart.
 */
#include "highlevel/chemistry/ChemistryEvaluation.h"

#include "common/Exceptions.h"
#include "highlevel/chemistry/CSVFileParser.h"
#include "highlevel/chemistry/ControlStripMatcher.h"
#include "highlevel/chemistry/MeasureFileParser.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

struct ReferenceFile {
    ChartType type;
    const char* name;
};

constexpr ReferenceFile kReferenceFiles[] = {
    {ChartType::ChemPaperFujiFA3, "FujiFA3.csv"},          {ChartType::ChemPaperKodakRA4, "KodakRA4.csv"},
    {ChartType::ChemFilmFujiCN16, "FujiCN16.csv"},         {ChartType::ChemFilmKodakC41B, "KodakC4B.csv"},
    {ChartType::ChemFilmKodakC41New9Inch, "KodakC4C.csv"}, {ChartType::ChemFilmKodakC41New, "KodakC4N.csv"},
    {ChartType::ChemFilmKodakC41Old, "KodakC41.csv"},
};

const char* ReferenceFileOf(ChartType type)
{
    for (const ReferenceFile& file : kReferenceFiles)
        if (file.type == type)
            return file.name;
    throw TOLMException(ErrorCode::ChartType, "unknown type of chemistry chart");
}

}  // namespace

StripSpectra SortByFieldPosition(std::span<const ChemistryField> fields, const StripSpectra& spectra)
{
    // Sorts indices instead of fields, so that each spectrum can follow its field. Positions
    // 191.7, 110.5, 151.0, 70.0 and 49.5 give the order 4, 3, 1, 2, 0.
    std::vector<std::size_t> order(fields.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fields[a].position < fields[b].position; });
    StripSpectra sorted;
    // Fewer spectra than fields make at() throw; surplus spectra are left out.
    for (const std::size_t field : order)
        sorted.push_back(spectra.at(field));
    return sorted;
}

std::vector<ResultRow> ConvertChemistryResults(const StripSpectra& spectra)
{
    std::vector<ResultRow> rows;
    for (const StripSpectrum& spectrum : spectra) {
        Spectrum narrowed{};
        std::transform(spectrum.begin(), spectrum.end(), narrowed.begin(),
                       [](double value) { return static_cast<float>(value); });
        rows.push_back({MakeSpectralData(narrowed)});
    }
    return rows;
}

std::vector<ResultRow> EvaluateChemistryFromFiles(ChartType type)
{
    ControlStripMatcher matcher;

    CSVFileParser reference;
    reference.Parse(ReferenceFileOf(type));
    // These calls also set the field size, from which SetSamplingDistance derives the matcher's
    // point limits, so they have to come before it.
    for (const ChemistryField& field : reference.GetFields())
        AddChemistryField(matcher, field);

    MeasureFileParser recording;
    recording.Parse("MeasureValues.txt");
    matcher.SetSpectra(recording.GetSpectra());
    matcher.SetSamplingDistance(recording.GetSamplingDist());

    const StripSpectra spectra = matcher.Match();
    // Checked before the sort, whose at() would otherwise throw on the empty list.
    if (spectra.empty())
        throw TOLMException(ErrorCode::NoSpectra, "no spectras");
    return ConvertChemistryResults(SortByFieldPosition(reference.GetFields(), spectra));
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
