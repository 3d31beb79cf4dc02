// The process-wide paper white, against which relative colour values and densities are taken.
#pragma once

#include "colour/values/OVSpectrum.h"

#include <memory>
#include <vector>

namespace Orvandel::Tintra::Internals {

// A list of spectra, of which only the first is ever used.
struct OVSample {
    std::vector<OVSpectrum> spectra;

    const OVSpectrum* GetSpectrum() const { return spectra.empty() ? nullptr : &spectra.front(); }

    // By the first spectra; an empty sample equals only another empty one.
    bool operator==(const OVSample& other) const;
};

void ReplaceWhiteReference(std::shared_ptr<const OVSample> sample);
const OVSample* GetWhiteReference();  // null until one is set

// It holds a spectrum, and that has data.
bool HasValidWhiteReference();

// False, with the values unchanged, when there is no white spectrum. A white value of 0 is not checked for.
[[nodiscard]] bool DivideByWhiteReference(Spectrum& values);
[[nodiscard]] bool DivideByWhiteReference(OVSpectrum& spectrum);

}  // namespace Orvandel::Tintra::Internals
