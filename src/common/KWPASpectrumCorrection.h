// The KWPA correction, a fixed four-tap weighting of the 36 bands, and the switch that puts it in force.
#pragma once

#include "common/SpectrumConverter.h"

namespace Orvandel::DeviceDriver::Generic::Calculation {

class KWPASpectrumCorrection : public SpectrumConverter {
public:
    KWPASpectrumCorrection(std::string name, bool enabled);

    // ResourceException for a spectrum of another length, also while disabled.
    void Convert(SpectralData& record) override;

private:
    bool enabled;
};

// Whether measured spectra are corrected. Process-wide, off at load; it survives a reset of the library.
void SetKwpaSwitch(bool on);
bool IsKwpaSwitchOn();

}  // namespace Orvandel::DeviceDriver::Generic::Calculation
