// The triggers, the result lists that they fill, and the getters that read them.
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"

#include "colour/CorrectedSpectra.h"
#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "common/Spectrum.h"
#include "common/Text.h"

#include <algorithm>
#include <utility>

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

// CopyValues shortens silently when sizes differ, so a mismatch between the interface's size and
// the band count has to stop the build.
static_assert(VORA_SPECTRUM_SIZE == kBandCount);

// Goes by the order of the enumerators: a type inserted between these two counts as a strip as
// well.
bool IsChemistryStrip(ChartType type)
{
    return IsWithin(type, ChartType::ChemPaperFujiFA3, ChartType::ChemFilmKodakC41Old);
}

// The list may have skipped rows, if an option was changed in mid-chart. They stay empty, so that a row is
// never read under the number of another.
void PutRow(std::vector<RowSpectra>& list, std::size_t number, RowSpectra row)
{
    // For number 3 and a list of one row, this adds two empty rows and the new one lands at index
    // 3. A list longer than `number` would be cut, which CollectRow avoids by numbering with the
    // longest list.
    list.resize(number);
    list.push_back(std::move(row));
}

// Copies as many values as both sides have room for. Any output beyond that keeps what the caller
// had in it.
void CopyValues(std::span<const float> values, std::span<float> output)
{
    std::copy_n(values.begin(), std::min(values.size(), output.size()), output.begin());
}

}  // namespace

// A pre-scan that is refused out of order starts no chart, so the last chart's rows can still be read.
void TOLMProxy::TriggerPreScan()
{
    // Fetched outside the try block, so a failure to get the interface leaves the old results
    // alone.
    HighLevel::HighLevelInterface& control = *GetHighLevelInterface();
    try {
        control.TriggerPreScan();
    } catch (const TOLMException& failure) {
        // Only the wrong-sequence error keeps the rows. Every other failure, of whatever type,
        // drops them and is passed on unchanged.
        if (failure.GetErrorCode() != ErrorCode::WrongSequence)
            ClearResults();
        throw;
    } catch (...) {
        ClearResults();
        throw;
    }
    ClearResults();
}

// Rows are appended to those of earlier triggers, because only a strip clears the lists here. The
// clearing comes after the trigger, so a trigger that throws leaves the previous results readable.
void TOLMProxy::TriggerMeasurement(bool allRows)
{
    HighLevel::HighLevelInterface& control = *GetHighLevelInterface();
    control.TriggerMeasurement(allRows);

    // A strip has no pre-scan that would have made room for it.
    if (IsChemistryStrip(ReadChoice<ChartType>(OptionId::ChartType)))
        ClearResults();
    // Takes over every row that is ready, which may be none or several for one trigger.
    while (control.IsRowAvailable())
        CollectRow(control.GetRowResults());
}

// The lists share one row numbering, taken from the size of resultsM2, so they must be emptied
// together.
void TOLMProxy::ClearResults()
{
    for (auto* list : {&resultsM2, &resultsM0, &resultsM1, &positions})
        list->clear();
}

void TOLMProxy::CollectRow(const HighLevel::RowResults& row)
{
    // Read before resultsM2 grows, so that all lists store this row under the same index. M2 is
    // filled for every row and therefore does the counting.
    const std::size_t number = resultsM2.size();
    PutRow(resultsM2, number, CorrectedSpectra(row.m2).GetSpectra());
    // If rows 0 and 1 were measured without the UV cycle and row 2 with it, the M0 and M1 lists
    // get two empty rows and then row 2 at index 2.
    if (ReadChoice<MeasurementFlow>(OptionId::MeasurementFlow) == MeasurementFlow::WithUvCycle) {
        PutRow(resultsM0, number, CorrectedSpectra(row.m0).GetSpectra());
        PutRow(resultsM1, number, CorrectedSpectra(row.m1).GetSpectra());
    }
    if (ReadChoice<ChartType>(OptionId::ChartType) == ChartType::EdgeToEdgeScan)
        PutRow(positions, number, CurrentSpectra(row.positions));
}

// The option is read at the time of the call, so the same measured rows can be fetched under
// another condition by changing it in between. The reference is to the member list, whose rows go
// away with the next ClearResults.
const std::vector<RowSpectra>& TOLMProxy::SelectSpectra()
{
    switch (ReadChoice<IlluminationCondition>(OptionId::IlluminationCondition)) {
    case IlluminationCondition::M2:
        return resultsM2;
    case IlluminationCondition::M0:
        return resultsM0;
    case IlluminationCondition::M1:
        return resultsM1;
    }
    throw SDKError(ErrorCode::BadArgument, "Unknown illumination mode/condition");
}

const std::vector<RowSpectra>& TOLMProxy::SelectPositions()
{
    if (ReadChoice<ChartType>(OptionId::ChartType) != ChartType::EdgeToEdgeScan)
        throw SDKError(ErrorCode::BadArgument, "Unknown measure mode");
    return positions;
}

const std::vector<float>& TOLMProxy::FindSpectrum(std::uint32_t row, std::uint32_t index)
{
    return GetRowSpectrum(GetResultRow(SelectSpectra(), row), index);
}

const std::vector<float>& TOLMProxy::FindPosition(std::uint32_t row, std::uint32_t index)
{
    return GetRowSpectrum(GetResultRow(SelectPositions(), row), index);
}

// Counts the entries of a position row, so it throws for every chart type but the edge-to-edge
// scan, as SelectPositions does.
std::uint32_t TOLMProxy::CountSamples(std::uint32_t row)
{
    return static_cast<std::uint32_t>(GetResultRow(SelectPositions(), row).size());
}

void TOLMProxy::GetSpectrum(std::span<float, VORA_SPECTRUM_SIZE> output, std::uint32_t row,
                            std::uint32_t index)
{
    CopyValues(FindSpectrum(row, index), output);
}

void TOLMProxy::GetPosition(std::span<float, VORA_POSITION_SIZE> output, std::uint32_t row,
                            std::uint32_t index)
{
    CopyValues(FindPosition(row, index), output);
}

// Calculated anew from the stored spectrum at each call, so conditions changed after the
// measurement take effect without measuring again.
void TOLMProxy::GetTriStimulus(std::span<float, VORA_TRISTIMULUS_SIZE> output, std::uint32_t row,
                               std::uint32_t index)
{
    CopyValues(colorCalculator.GetColorVector(FindSpectrum(row, index)), output);
}

float TOLMProxy::GetDensity(std::uint32_t row, std::uint32_t index)
{
    const DensityResult result = colorCalculator.GetDensity(FindSpectrum(row, index));
    // A density under a fixed filter overwrites the remembered one with "not set". GetDensities
    // differs: it then leaves the earlier entry as it was.
    LastAutoDensityFilter() = IsDensityFilterAutomatic() ? result.filter : "not set";
    return result.density;
}

void TOLMProxy::GetDensities(std::span<float, VORA_DENSITIES_SIZE> output, std::uint32_t* filterIndex,
                             std::uint32_t row, std::uint32_t index)
{
    const DensitiesResult result = colorCalculator.GetAllDensities(FindSpectrum(row, index));
    CopyValues(result.densities, output);
    if (IsDensityFilterAutomatic())
        LastAutoDensityFilter() = result.filter;
    // The index is optional for the caller, and is written whether or not the filter was chosen
    // automatically.
    if (filterIndex != nullptr)
        *filterIndex = GetDensityFilterIndex(result.filter);
}

bool TOLMProxy::IsDensityFilterAutomatic() const
{
    return colorCalculator.GetCondition(kDensityFilterModeKey) == "Auto";
}

// Empty until the first density.
std::string& TOLMProxy::LastAutoDensityFilter()
{
    // Looks up first, so that a key string is built only when the entry is missing. Even a mere
    // read through GetOption then creates the empty entry. Callers assign through the returned
    // reference.
    const auto entry = statusValues.find(kLastAutoDensityFilterKey);
    return entry != statusValues.end() ? entry->second : statusValues[std::string(kLastAutoDensityFilterKey)];
}

void TOLMProxy::SetSpectrumCorrection(bool apply, std::string name,
                                      std::span<const float, VORA_SPECTRUM_SIZE> factors)
{
    // With `apply` false the given factors are ignored, and a correction made of nothing but 1.0
    // is still added under that name.
    std::vector<float> correction(factors.size(), 1.0f);
    if (apply)
        CopyValues(factors, correction);
    GetHighLevelInterface()->AddSpectrumCorrection(
        std::make_shared<Generic::Calculation::SimpleSpectrumCorrection>(std::move(correction),
                                                                         std::move(name)));
}

void TOLMProxy::SetBinaryData(std::uint16_t key, std::span<const std::uint8_t> data)
{
    GetHighLevelInterface()->SetBinaryData(key, {data.begin(), data.end()});
}

void TOLMProxy::GetBinaryData(std::uint16_t key, std::span<std::uint8_t> output)
{
    const std::vector<std::uint8_t> block = GetHighLevelInterface()->GetBinaryData(key);
    // A block of 10 bytes fills an output of 4 with its first 4 bytes, while an output of 16
    // throws before anything is written. The caller is not told of bytes that were left out.
    if (block.size() < output.size())
        throw SDKError(ErrorCode::BadArgument, Concat("binary data holds only ", block.size(), " bytes"));
    std::copy_n(block.begin(), output.size(), output.begin());
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
