// The general colour rendering index Ra of a light source, by the method of CIE 13.3.
#pragma once

#include "colour/values/ColorVector.h"
#include "colour/values/OVSpectrum.h"

#include <array>
#include <span>
#include <string>

namespace Orvandel::Tintra::Internals {

constexpr int kTestColourSampleCount = 8;
constexpr int kDaylightReferenceCount = 4;

struct CRIParameters {
    double largestChromaticityDistance = 0.0054;
    int sampleCount = kTestColourSampleCount;
    int daylightCount = kDaylightReferenceCount;
};

// As constructed, the answer for a source without a colour temperature.
struct RenderingIndex {
    double ra = 0.0;        // a whole number
    bool valid = false;     // the source is near enough to its reference for Ra to mean something
    std::string reference;  // the name of the daylight; empty for a Planckian radiator
};

RenderingIndex CalculateCRI(const CRIParameters& parameters, const OVSpectrum& source);

// The steps of the method.

using Coordinates = std::array<double, 3>;

// Emission, seen by the 2 degree observer.
OVMeasureConditions CRIConditions();

enum class SpectrumSet { TestColourSamples, DaylightReferences };

// Fills the list from the start of the set; the daylights are D50, D55, D65 and D75.
void LoadTestColourSamples(std::span<OVSpectrum> spectra, SpectrumSet set);

struct ReferenceIlluminant {
    OVSpectrum spectrum;
    std::string name;
};

ReferenceIlluminant ChooseDaylightReference(const CRIParameters& parameters, const OVSpectrum& source);
OVSpectrum PlanckReference(float kelvin);

Triple XYZUnderCRIConditions(const OVSpectrum& light);
Triple XYZUnderIlluminant(const OVSpectrum& sample, const OVSpectrum& illuminant);

// Y, u and v of CIE 1960.
Coordinates XYZToUvY1960Doubles(const Triple& xyz);
Coordinates UvYOfSpectrum(const OVSpectrum& light);
Coordinates UvYUnderIlluminant(const OVSpectrum& sample, const OVSpectrum& illuminant);

// What the sample, seen under the source, looks like to an eye that is adapted to the reference.
Coordinates VonKriesAdaptation(const Coordinates& sample, const Coordinates& source,
                               const Coordinates& reference);
Coordinates SpectrumToUCS(const Coordinates& yuv);                       // Y, c and d of that adaptation
Coordinates UCSToWUV(const Coordinates& yuv, const Coordinates& white);  // W*, U* and V* of CIE 1964

double ColorDistance3(const Coordinates& first, const Coordinates& second);
double ChromaticityDistance(const Coordinates& first, const Coordinates& second);

}  // namespace Orvandel::Tintra::Internals
