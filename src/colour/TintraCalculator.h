// The face of the colour library. It chooses each computation by the measure conditions, and reports every
// failure as a TintraException.
#pragma once

#include "colour/density/DensityCalibration.h"
#include "colour/light/ColorRendering.h"
#include "colour/values/ColorVector.h"
#include "colour/values/OVSpectrum.h"

#include <span>
#include <string>
#include <vector>

namespace Orvandel::Tintra::TintraCalculator {

using Internals::DensityCalibration;
using Internals::RenderingIndex;

// The paper white of the whole process.
void SetWhiteReference(const OVSpectrum& spectrum);

// Colour values.

ColorVector GetVector(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);
ColorVector Convert(const ColorVector& color, ColorSpace target);
OVSpectrum GetSpectrumFromColor(const ColorVector& color);  // within a CIELab difference of 0.1
std::string GetColorName(const OVSpectrum& spectrum);

// Colour differences. A factor of 0 means the usual one: l = 2 for CMC, and 1 for all others.

float GetDeltaE(const OVSpectrum& first, const OVSpectrum& second, const OVMeasureConditions& conditions,
                float kL = 0.0f, float kC = 0.0f, float kH = 0.0f);

// By the formula of the first vector, which must be one that works on CIELab.
float GetDeltaELab(const ColorVector& first, const ColorVector& second, float kL = 0.0f, float kC = 0.0f,
                   float kH = 0.0f);
ColorVector GetDeltaLCh(const ColorVector& first, const ColorVector& second);  // of CIELab, CIELuv or LABzr

// Of the test conditions only the illumination counts.
float GetMetamerismIndex(const OVSpectrum& first, const OVSpectrum& second,
                         const OVMeasureConditions& reference, const OVMeasureConditions& test);

// Light sources, whose spectra carry the illumination Emission.

double GetCorrelatedColorTemperature(const OVSpectrum& source);  // -1 when it has none
RenderingIndex GetColorRenderingIndex(const OVSpectrum& source);

// Densities: relative to the paper with every white base but Absolute.

float GetDensity(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);

// The channel that the filter mode names, or else the automatic choice.
std::string GetDensityFilterName(const OVSpectrum& spectrum, const OVMeasureConditions& conditions);

// For the filter and the standard of the conditions. In setting, Undefined stands for all of them.
void SetDensityCalibration(const OVMeasureConditions& conditions, const DensityCalibration& calibration = {});
DensityCalibration GetDensityCalibration(const OVMeasureConditions& conditions);

// The weights of the standard User: visual, cyan, magenta and yellow.
void SetUserDensityChannels(std::span<const OVSpectrum> weights);
std::vector<OVSpectrum> GetUserDensityChannels();

// In percent, from uncalibrated densities. The slur is how far, in sum, the tints stay below the darkest.
float GetDotGain(const OVSpectrum& tint, const OVSpectrum& solid, const OVMeasureConditions& conditions,
                 float nominalPercent);
float GetSlur(std::span<const OVSpectrum> tints, const OVSpectrum& solid,
              const OVMeasureConditions& conditions);

}  // namespace Orvandel::Tintra::TintraCalculator
