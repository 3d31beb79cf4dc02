/*
 * Builds one table from condition keys to the texts offered for them and answers lookups from it.
 * The constructor fills the table once, on the first call of Instance, and afterwards it is only
 * read. Axis names sit in the same table under keys made by AxesKey, so GetAxisNames is
 * GetAllowedValues with a derived key.
 */
#include "colour/values/AllowedValues.h"

namespace Orvandel::Tintra {

namespace {

// An undefined space gives "ColorSpaceDescription.Undefined", which has no list, so its axis names
// come out empty.
std::string AxesKey(ColorSpace space)
{
    return "ColorSpaceDescription." + ColorSpaceToText(space);
}

}  // namespace

OVMeasureConditions::Initialisator::Initialisator()
{
    using namespace ConditionKey;
    // Dxx and F stand for families here: TextToIllumination wants a number with them, as in "F5".
    AddAllowedValues(kIllumination,
                     {"A", "B", "C", "D50", "D55", "D65", "D75", "Dxx", "F", "Userdefined", "Emission"});
    AddAllowedValues(kObserver, {"TwoDegree", "TenDegree"});
    AddAllowedValues(kWhiteBase, {"Absolute", "Paper", "Automatic"});
    AddAllowedValues(kDensityStandard, {"DIN", "DINNB", "ANSIA", "ANSIT", "SPI", "User"});
    AddAllowedValues(kDensityFilterMode, {"Black", "Cyan", "Magenta", "Yellow", "Max", "Auto"});
    AddAllowedValues(kColorSpace,
                     {"CIELab", "CIELCh", "CIELuv", "CIELChuv", "CIEuvY1960", "CIEuvY1976", "CIEXYZ",
                      "CIExyY", "HunterLab", "RxRyRz", "LABzr", "LCHzr", "RGB", "CMYK"});
    AddAllowedValues(kDeltaEFormula, {"CIELab", "CIELuv", "LABzr", "FMCII", "CMC", "94", "2000"});
    AddAllowedValues(kFilter, {"No", "Polarizer", "UVCut", "D65", "Custom", "CalibrationCheck", "ND0"});
    AddAllowedValues(kSpectrumType, {"Remission", "Emission", "Transmission", "AmbientLight", "Flash"});
    // The three lists of the grid are literals, so they have to be changed by hand together with
    // GetGrid. From 380 to 730 nm in steps of 10 makes 36 points.
    AddAllowedValues(kPointCount, {"36"});
    AddAllowedValues(kLastWavelength, {"730nm"});
    AddAllowedValues(kFirstWavelength, {"380nm"});
    AddAllowedValues(kVectorKind, {"AbsoluteVector", "DeltaVector"});

    // The absolute names must come first, followed by the same number of delta names, because
    // GetAxisName halves the length to find the axis count: 6 names mean 3 axes, the 8 of CMYK
    // mean 4.
    const std::pair<ColorSpace, std::vector<std::string_view>> axes[] = {
        {ColorSpace::CIELab, {"L*", "a*", "b*", "delta L*", "delta a*", "delta b*"}},
        {ColorSpace::CIELCh, {"L*", "C*", "h*", "delta L*", "delta C*", "delta H*"}},
        {ColorSpace::CIELuv, {"L", "u*", "v*", "delta L", "delta u*", "delta v*"}},
        {ColorSpace::CIELChuv, {"L", "C", "h", "delta L", "delta C", "delta H"}},
        {ColorSpace::CIEuvY1960,
         {"u' 1960", "v' 1960", "Y 1960", "delta u' 1960", "delta v' 1960", "delta L 1960"}},
        {ColorSpace::CIEuvY1976,
         {"u' 1976", "v' 1976", "Y 1976", "delta u' 1976", "delta v' 1976", "delta L 1976"}},
        {ColorSpace::CIEXYZ, {"X", "Y", "Z", "delta X", "delta Y", "delta Z"}},
        {ColorSpace::CIExyY, {"x", "y", "Y", "delta x", "delta y", "delta Y"}},
        {ColorSpace::HunterLab, {"L(l)", "a(l)", "b(l)", "delta L(l)", "delta a(l)", "delta b(l)"}},
        {ColorSpace::RxRyRz, {"Rx", "Ry", "Rz", "delta Rx", "delta Ry", "delta Rz"}},
        {ColorSpace::LABzr, {"L(zr)", "a(zr)", "b(zr)", "delta L(zr)", "delta a(zr)", "delta b(zr)"}},
        {ColorSpace::LCHzr, {"L(zr)", "C(zr)", "h(zr)", "delta L(zr)", "delta C(zr)", "delta H(zr)"}},
        {ColorSpace::RGB, {"R", "G", "B", "delta R", "delta G", "delta B"}},
        {ColorSpace::CMYK, {"C", "M", "Y", "K", "delta C", "delta M", "delta Y", "delta K"}},
    };
    for (const auto& [space, names] : axes)
        AddAllowedValues(AxesKey(space), names);
}

const OVMeasureConditions::Initialisator& OVMeasureConditions::Initialisator::Instance()
{
    static const Initialisator instance;
    return instance;
}

std::span<const std::string_view>
OVMeasureConditions::Initialisator::GetAllowedValues(std::string_view key) const
{
    // The span points into the stored vector and stays valid because nothing is added after
    // construction.
    const auto entry = allowedValues.find(key);
    if (entry == allowedValues.end())
        return {};
    return entry->second;
}

std::span<const std::string_view> OVMeasureConditions::Initialisator::GetAxisNames(ColorSpace space) const
{
    return GetAllowedValues(AxesKey(space));
}

void OVMeasureConditions::Initialisator::AddAllowedValues(std::string_view key,
                                                          std::vector<std::string_view> texts)
{
    // Of two lists for one key, emplace keeps the first. The texts are views and must outlive the
    // table, as string literals do.
    allowedValues.emplace(key, std::move(texts));
}

}  // namespace Orvandel::Tintra
