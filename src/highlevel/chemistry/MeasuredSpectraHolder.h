// The scan of a control strip, in the form that the matcher takes.
#pragma once

#include "highlevel/chemistry/StripSpectra.h"

namespace Orvandel::DeviceDriver::TOLM {

namespace LowLevel {
class CScanner;
}

namespace HighLevel {

class MeasuredSpectraHolder {
public:
    // Takes the forward part of the last scan.
    void Fill(const LowLevel::CScanner& scanner);

    const StripSpectra& GetSpectra() const { return spectra; }
    double GetSamplingDistance() const { return samplingDistance; }

private:
    StripSpectra spectra;
    double samplingDistance = 0.0;
};

}  // namespace HighLevel
}  // namespace Orvandel::DeviceDriver::TOLM
