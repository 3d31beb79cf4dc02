// The values that the measure conditions can take, and the texts by which applications name them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvandel::Tintra {

enum class WhiteBaseType { Undefined = -1, Absolute, Paper, Automatic };

enum class ObserverType { Undefined = -1, TwoDegree, TenDegree };

enum class DensityStandardType { Undefined = -1, DIN, DINNB, ANSIA, ANSIE, ANSII, ANSIT, SPI, User };

// Black to Yellow are also the four channels of a density standard; Black is the visual one.
enum class DensityFilterModeType { Undefined = -1, Black, Cyan, Magenta, Yellow, Max, Auto };

// The physical filter of a measurement.
enum class FilterType {
    Undefined,
    No,
    Polarizer,
    D65,
    UVCut,
    LastSelectable,
    Custom = 10,
    CalibrationCheck,
    ND0,
};

enum class ColorSpace {
    Undefined = -1,
    CIELab,
    CIELCh,
    CIELuv,
    CIELChuv,
    CIEuvY1960,
    CIEuvY1976,
    CIEXYZ,
    CIExyY,
    HunterLab,
    RxRyRz,
    LABzr,
    LCHzr,
    RGB,
    CMYK,
};

enum class VectorKind { Undefined = -1, Absolute, Delta };

enum class DeltaEFormula { Undefined = -1, CIELab, CIELuv, LABzr, FMCII, CMC, CIE94, CIE2000 };

enum class IlluminationType {
    Undefined = -1,
    A,
    B,
    C,
    D75,
    D65,
    D55,
    D50,
    Dxx,  // CIE daylight of any temperature
    F2,
    F7,
    F11,
    NumberedF,
    Userdefined,
    Emission,    // no illuminant: the spectrum is itself the light
    DaylightS0,  // the three components of CIE daylight have no text
    DaylightS1,
    DaylightS2,
};

struct Illumination {
    IlluminationType type = IlluminationType::Undefined;
    std::uint8_t fNumber = 0;       // of NumberedF
    std::uint16_t temperature = 0;  // of Dxx, in kelvin

    bool operator==(const Illumination&) const = default;
};

// What a value without a name is called. Every reader below accepts it.
inline constexpr std::string_view kUndefinedText = "Undefined";

std::string WhiteBaseToText(WhiteBaseType whiteBase);
std::string ObserverToText(ObserverType observer);
std::string DensityStandardToText(DensityStandardType standard);
std::string DensityFilterModeToText(DensityFilterModeType mode);
std::string FilterToText(FilterType filter);
std::string ColorSpaceToText(ColorSpace space);
std::string VectorKindToText(VectorKind kind);
std::string DeltaEFormulaToText(DeltaEFormula formula);
std::string IlluminationToText(const Illumination& illumination);

// The match is exact; any other text is a TintraException.
WhiteBaseType TextToWhiteBase(std::string_view text);
ObserverType TextToObserver(std::string_view text);
DensityStandardType TextToDensityStandard(std::string_view text);
DensityFilterModeType TextToDensityFilterMode(std::string_view text);
FilterType TextToFilter(std::string_view text);
ColorSpace CheckColorSpace(std::string_view text);
VectorKind CheckAbsoluteOrDeltaVector(std::string_view text);
DeltaEFormula CheckDeltaEFormula(std::string_view text);

// Also reads "F" and a lamp number, and "Dxx, Temperature:" and kelvins; BadCast when that number is missing.
Illumination TextToIllumination(std::string_view text);

}  // namespace Orvandel::Tintra
