// Finds one of the many spectra between 0 and 1 that have a given colour.
#pragma once

#include "colour/values/ColorVector.h"
#include "colour/values/OVSpectrum.h"

namespace Orvandel::Tintra::Internals {

struct SearchLimits {
    double tolerance;  // a colour difference
    bool useCie94;     // in place of the CIELab difference
    int mostSteps;
};

struct FoundSpectrum {
    OVSpectrum spectrum;  // the last one tried, with the target's conditions
    bool reached;
};

// Starts from a middle grey, and in each step moves the one band that points best at the target.
FoundSpectrum SpectrumFromColor(const ColorVector& targetLab, const SearchLimits& limits);

}  // namespace Orvandel::Tintra::Internals
