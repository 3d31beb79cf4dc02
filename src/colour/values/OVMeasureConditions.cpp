/*
 * Gives access by key and text to conditions that are held as codes, and keeps the remaining texts
 * in a shared map. GetValue and SetValue try the known keys first and turn to that map only for
 * the spectrum type and custom conditions. Copies of an object share the map and the user
 * illuminant; a change puts a new object in place of the shared one, so other copies do not notice
 * it. Axis names come from the table of Initialisator.
 */
#include "colour/values/OVMeasureConditions.h"

#include "colour/TintraException.h"
#include "colour/values/AllowedValues.h"
#include "colour/values/OVSpectrum.h"
#include "common/Text.h"

namespace Orvandel::Tintra {

using namespace ConditionKey;

namespace {

constexpr std::string_view kDefaultSpectrumType = "Remission";

}  // namespace

std::string OVMeasureConditions::GetValue(std::string_view key) const
{
    if (key == kDensityFilterMode)
        return DensityFilterModeToText(codes.densityFilterMode);
    if (key == kDensityStandard)
        return DensityStandardToText(codes.densityStandard);
    if (key == kIllumination)
        return IlluminationToText(codes.illumination);
    if (key == kObserver)
        return ObserverToText(codes.observer);
    if (key == kWhiteBase)
        return WhiteBaseToText(codes.whiteBase);
    if (key == kColorSpace)
        return ColorSpaceToText(codes.colorSpace);
    if (key == kVectorKind)
        return VectorKindToText(codes.absoluteOrDeltaVector);
    if (key == kDeltaEFormula)
        return DeltaEFormulaToText(codes.deltaEFormula);
    if (key == kFilter)
        return FilterToText(codes.filter);
    // Readable without enabling custom conditions, and "Remission" until it is set.
    if (key == kSpectrumType)
        return std::string(GetFreeText(key, kDefaultSpectrumType));
    if (key == kPointCount)
        return Concat(GetGrid().count);
    if (key == kFirstWavelength)
        return Concat(GetGrid().startNm, "nm");
    if (key == kLastWavelength)
        return Concat(GetGrid().endNm, "nm");
    // Custom texts stay stored when custom conditions are switched off; they read "Undefined"
    // until these are enabled again.
    return std::string(AreCustomConditionsEnabled() ? GetFreeText(key, kUndefinedText) : kUndefinedText);
}

void OVMeasureConditions::SetValue(std::string_view key, std::string_view value)
{
    // Returning silently lets a complete set of values that was read out be written back without
    // an exception.
    if (key == kPointCount || key == kFirstWavelength || key == kLastWavelength)
        return;

    // Each text is converted before the assignment, so an exception from the conversion leaves the
    // old code in place.
    if (key == kDensityFilterMode)
        codes.densityFilterMode = TextToDensityFilterMode(value);
    else if (key == kDensityStandard)
        codes.densityStandard = TextToDensityStandard(value);
    else if (key == kIllumination)
        SetIllumination(TextToIllumination(value));
    else if (key == kObserver)
        codes.observer = TextToObserver(value);
    else if (key == kWhiteBase)
        codes.whiteBase = TextToWhiteBase(value);
    else if (key == kColorSpace)
        codes.colorSpace = CheckColorSpace(value);
    else if (key == kVectorKind)
        codes.absoluteOrDeltaVector = CheckAbsoluteOrDeltaVector(value);
    else if (key == kDeltaEFormula)
        codes.deltaEFormula = CheckDeltaEFormula(value);
    else if (key == kFilter)
        codes.filter = TextToFilter(value);
    else if (key == kSpectrumType || key == kCustomCondition || AreCustomConditionsEnabled())
        SetFreeText(key, value);
    else
        throw TintraException(Concat("Modification not supported for key: ", key));
}

void OVMeasureConditions::SetValues(const TextMap& values)
{
    // The order matters for custom keys: "CustomCondition" set to "Enable" admits only the keys
    // sorted after it. A key such as "Batch" comes earlier and is refused unless custom conditions
    // were already enabled. Values set before the failure remain.
    for (const auto& [key, value] : values)
        SetValue(key, value);
}

std::string OVMeasureConditions::GetAxisName(std::uint16_t axis) const
{
    const auto names = Initialisator::Instance().GetAxisNames(codes.colorSpace);
    // The list holds absolute names, then delta names. CIELab has 6, so axisCount is 3, and delta
    // axis 1 is names[4], "delta a*". An undefined colour space has no names and gives an empty
    // text for any axis.
    const std::size_t axisCount = names.size() / 2;
    if (axis >= axisCount)
        return {};
    return std::string(names[codes.absoluteOrDeltaVector == VectorKind::Delta ? axisCount + axis : axis]);
}

void OVMeasureConditions::SetIllumination(const Illumination& value)
{
    codes.illumination = value;
    // The whole value is compared, so a lamp number or temperature other than 0 also drops the
    // spectrum.
    if (value != Illumination{IlluminationType::Userdefined})
        userIlluminant.reset();
}

void OVMeasureConditions::SetUserIlluminant(const OVSpectrum& spectrum)
{
    // Stores a copy, so later changes to the caller's spectrum have no effect here. Selecting
    // Userdefined afterwards keeps the new pointer.
    userIlluminant = std::make_shared<const OVSpectrum>(spectrum);
    SetIllumination({IlluminationType::Userdefined});
}

bool OVMeasureConditions::operator==(const OVMeasureConditions& other) const
{
    // The same pointer, or none on both sides, settles it cheaply. Otherwise both spectra must
    // exist and be equal, including their own conditions.
    const bool sameLight =
        userIlluminant == other.userIlluminant ||
        (userIlluminant && other.userIlluminant && *userIlluminant == *other.userIlluminant);
    // Comparing through GetValue makes a spectrum type that was never set equal to an explicit
    // "Remission".
    return sameLight && codes == other.codes && GetValue(kSpectrumType) == other.GetValue(kSpectrumType);
}

// The result may point into the current map, so it must be used or copied before the next
// SetFreeText.
std::string_view OVMeasureConditions::GetFreeText(std::string_view key, std::string_view fallback) const
{
    if (!freeTexts)
        return fallback;
    const auto entry = freeTexts->find(key);
    return entry != freeTexts->end() ? entry->second : fallback;
}

void OVMeasureConditions::SetFreeText(std::string_view key, std::string_view value)
{
    // The map may be shared with other copies of these conditions, so the change is made in a new
    // map that then replaces the pointer.
    TextMap changed = freeTexts ? *freeTexts : TextMap();
    changed[std::string(key)] = value;
    freeTexts = std::make_shared<const TextMap>(std::move(changed));
}

bool OVMeasureConditions::AreCustomConditionsEnabled() const
{
    // The match is exact: any text other than "Enable" leaves custom conditions off.
    return GetFreeText(kCustomCondition, "Disable") == "Enable";
}

}  // namespace Orvandel::Tintra
