#include "common/KWPASpectrumCorrection.h"

#include "common/Exceptions.h"
#include "common/KWPATable.h"

namespace Orvandel::DeviceDriver::Generic::Calculation {
namespace {

bool kwpaSwitch = false;

}  // namespace

KWPASpectrumCorrection::KWPASpectrumCorrection(std::string name, bool enabled)
    : SpectrumConverter(std::move(name)), enabled(enabled)
{
}

void KWPASpectrumCorrection::Convert(SpectralData& record)
{
    std::vector<float>& spectrum = record.CurrentSpectrum();
    if (spectrum.size() != kKWPATable.size())
        throw ResourceException("spectrum doesn't have correct size for KWPA transformation");
    if (!enabled)
        return;

    // In place, so each band sees the corrected bands below it. Callers' stored values depend on that.
    for (std::size_t band = 0; band < kKWPATable.size(); ++band) {
        const KWPARow& row = kKWPATable[band];
        double sum = 0.0;
        for (std::size_t tap = 0; tap < row.weights.size(); ++tap)
            sum += static_cast<double>(spectrum[row.firstBand + tap]) * row.weights[tap];
        spectrum[band] = static_cast<float>(sum);
    }
}

void SetKwpaSwitch(bool on)
{
    kwpaSwitch = on;
}

bool IsKwpaSwitchOn()
{
    return kwpaSwitch;
}

}  // namespace Orvandel::DeviceDriver::Generic::Calculation
