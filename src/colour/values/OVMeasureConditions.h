// How a spectrum was measured, and how colour values and densities are to be computed from it.
#pragma once

#include "colour/values/ConditionValues.h"
#include "common/Spectrum.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Orvandel::Tintra {

class OVSpectrum;

namespace ConditionKey {

inline constexpr std::string_view kIllumination = "Colorimetric.Illumination";
inline constexpr std::string_view kObserver = "Colorimetric.Observer";
inline constexpr std::string_view kWhiteBase = "Colorimetric.WhiteBase";
inline constexpr std::string_view kDensityStandard = "Colorimetric.DensityStandard";
inline constexpr std::string_view kDensityFilterMode = "Colorimetric.DensityFilterMode";
inline constexpr std::string_view kColorSpace = "ColorSpaceDescription.Type";
inline constexpr std::string_view kDeltaEFormula = "ColorSpaceDescription.DeltaEFormula";
inline constexpr std::string_view kVectorKind = "ColorSpaceDescription.AbsoluteOrDeltaVector";
inline constexpr std::string_view kFilter = "Physical.Filter";
inline constexpr std::string_view kSpectrumType = "Physical.SpectrumType";
inline constexpr std::string_view kPointCount = "Physical.NumberOfDataPointsSpectrum";
inline constexpr std::string_view kLastWavelength = "Physical.WavelengthSpectrumMax";
inline constexpr std::string_view kFirstWavelength = "Physical.WavelengthSpectrumMin";
inline constexpr std::string_view kCustomCondition = "CustomCondition";

}  // namespace ConditionKey

// Evenly spaced wavelengths, both ends included.
struct MeasureGrid {
    int count = 0;
    int startNm = 0;
    int endNm = 0;
};

// Every spectrum and colour value carries a copy, so a copy must be cheap: the conditions are held as codes,
// and what is bulky is shared and never changed in place.
class OVMeasureConditions {
public:
    class Initialisator;
    using TextMap = std::map<std::string, std::string, std::less<>>;

    // An unknown key reads "Undefined" and cannot be set, unless "CustomCondition" is "Enable". A refused
    // value changes nothing; the three keys of the grid ignore what is written to them.
    std::string GetValue(std::string_view key) const;
    void SetValue(std::string_view key, std::string_view value);
    void SetValues(const TextMap& values);  // in key order, up to the first failure

    // Of the colour space, absolute or delta; empty when it has no such axis.
    std::string GetAxisName(std::uint16_t axis) const;

    static constexpr MeasureGrid GetGrid()
    {
        return {kBandCount, kFirstBandNm, BandWavelengthNm(kBandCount - 1)};
    }

    const Illumination& GetIllumination() const { return codes.illumination; }
    void SetIllumination(const Illumination& value);  // any but Userdefined drops the user illuminant
    void ReplaceIllumination(const Illumination& value) { codes.illumination = value; }

    const std::shared_ptr<const OVSpectrum>& GetUserIlluminant() const { return userIlluminant; }
    void SetUserIlluminant(const OVSpectrum& spectrum);  // and selects it

    FilterType GetFilter() const { return codes.filter; }
    void CopyFilterFrom(const OVMeasureConditions& other) { codes.filter = other.codes.filter; }
    ObserverType GetObserver() const { return codes.observer; }
    void SetObserver(ObserverType value) { codes.observer = value; }
    WhiteBaseType GetWhiteBase() const { return codes.whiteBase; }
    void SetWhiteBase(WhiteBaseType value) { codes.whiteBase = value; }
    DensityStandardType GetDensityStandard() const { return codes.densityStandard; }
    DensityFilterModeType GetDensityFilterMode() const { return codes.densityFilterMode; }
    void SetDensityFilterMode(DensityFilterModeType value) { codes.densityFilterMode = value; }
    ColorSpace GetColorSpace() const { return codes.colorSpace; }
    void SetColorSpace(ColorSpace value) { codes.colorSpace = value; }
    DeltaEFormula GetDeltaEFormula() const { return codes.deltaEFormula; }

    // Custom conditions do not count.
    bool operator==(const OVMeasureConditions& other) const;

private:
    struct Codes {
        Illumination illumination{IlluminationType::D65};
        FilterType filter = FilterType::No;
        ObserverType observer = ObserverType::TwoDegree;
        WhiteBaseType whiteBase = WhiteBaseType::Automatic;
        DensityStandardType densityStandard = DensityStandardType::DIN;
        DensityFilterModeType densityFilterMode = DensityFilterModeType::Auto;
        ColorSpace colorSpace = ColorSpace::CIELab;
        DeltaEFormula deltaEFormula = DeltaEFormula::CIELab;
        VectorKind absoluteOrDeltaVector = VectorKind::Absolute;

        bool operator==(const Codes&) const = default;
    };

    std::string_view GetFreeText(std::string_view key, std::string_view fallback) const;
    void SetFreeText(std::string_view key, std::string_view value);
    bool AreCustomConditionsEnabled() const;

    Codes codes;
    std::shared_ptr<const TextMap> freeTexts;  // the spectrum type and the custom conditions, once one is set
    std::shared_ptr<const OVSpectrum> userIlluminant;
};

}  // namespace Orvandel::Tintra
