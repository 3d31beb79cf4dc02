/*
 * Supplies illuminants and observers as tables over wavelength: copied from stored CIE data, taken
 * from the user's spectrum, or computed as daylight from three components. Two further functions
 * bring a table onto the internal range. One keeps the table's step and repeats its end values,
 * ready for interpolation; the other fills an array at 1 nm and leaves zeros outside the table.
 */
#include "colour/weights/SpectralTable.h"

#include "colour/TintraException.h"
#include "colour/math/Scalars.h"
#include "colour/tables/CieTables.h"
#include "colour/values/OVSpectrum.h"
#include "common/Numeric.h"

#include <algorithm>

namespace Orvandel::Tintra::Internals {

namespace {

constexpr int kDaylightNormalNm = 560;

[[noreturn]] void RefuseIllumination()
{
    throw TintraException("Unsupported Illumination type");
}

SpectralTable CopyOf(const Cie::Table& table)
{
    return {table.startNm, table.stepNm, {table.values.begin(), table.values.end()}};
}

SpectralTable FluorescentLamp(int number)
{
    // Lamps are numbered from 1 but stored from index 0, so number 1 reads element 0. The check
    // must come before the subtraction is used as an index.
    if (!IsWithin(number, 1, static_cast<int>(Cie::kFluorescentLamps.size())))
        RefuseIllumination();
    return CopyOf(Cie::kFluorescentLamps[number - 1]);
}

// The multipliers of the second and third daylight components; the first component enters with
// weight 1.
struct DaylightFactors {
    double m1;
    double m2;
};

// The method of CIE 15. Nominal temperatures date from an older value of the radiation constant c2.
DaylightFactors FactorsOfDaylight(double nominalKelvin)
{
    // A nominal 6500 K becomes about 6503.6 K. That gives x = 0.3127 and y = 0.3291, and from them
    // m1 = -0.295 and m2 = -0.689.
    const double t = nominalKelvin * 1.4388 / 1.438;
    const double x = t < 7000.0 ? -4.607e9 / (t * t * t) + 2.9678e6 / (t * t) + 99.11 / t + 0.244063
                                : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 247.48 / t + 0.23704;
    const double y = -3.0 * x * x + 2.87 * x - 0.275;
    const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
    // Halves round upward for negative values too: -0.29465 becomes floor(-294.15) / 1000 =
    // -0.295.
    const auto toThreeDecimals = [](double value) { return std::floor(1000.0 * value + 0.5) / 1000.0; };
    return {toThreeDecimals((-1.3515 - 1.7703 * x + 5.9114 * y) / m),
            toThreeDecimals((0.03 - 31.4424 * x + 30.0717 * y) / m)};
}

}  // namespace

SpectralTable GetIlluminantTable(const Illumination& illumination)
{
    switch (illumination.type) {
    // clang-format off
    case IlluminationType::A:          return CopyOf(Cie::kIlluminantA);
    case IlluminationType::B:          return CopyOf(Cie::kIlluminantB);
    case IlluminationType::C:          return CopyOf(Cie::kIlluminantC);
    case IlluminationType::D75:        return CopyOf(Cie::kIlluminantD75);
    case IlluminationType::D65:        return CopyOf(Cie::kIlluminantD65);
    case IlluminationType::D55:        return CopyOf(Cie::kIlluminantD55);
    case IlluminationType::D50:        return CopyOf(Cie::kIlluminantD50);
    case IlluminationType::F2:         return FluorescentLamp(2);
    case IlluminationType::F7:         return FluorescentLamp(7);
    case IlluminationType::F11:        return FluorescentLamp(11);
    case IlluminationType::NumberedF:  return FluorescentLamp(illumination.fNumber);
    case IlluminationType::DaylightS0: return CopyOf(Cie::kDaylightS0);
    case IlluminationType::DaylightS1: return CopyOf(Cie::kDaylightS1);
    case IlluminationType::DaylightS2: return CopyOf(Cie::kDaylightS2);
    // User-defined and Dxx illuminations also end here, as they need more than a stored table;
    // Weightfactors.cpp sends them to the two Build functions instead.
    default:                           RefuseIllumination();
        // clang-format on
    }
}

SpectralTable GetObserverTable(ObserverType observer, int axis)
{
    if (observer != ObserverType::TwoDegree && observer != ObserverType::TenDegree)
        throw TintraException("Unsupported Observer type");
    return CopyOf((observer == ObserverType::TwoDegree ? Cie::kObserver1931 : Cie::kObserver1964).at(axis));
}

SpectralTable BuildUserIlluminantTable(const OVMeasureConditions& conditions)
{
    const auto& spectrum = conditions.GetUserIlluminant();
    if (!spectrum)
        RefuseIllumination();
    // The user's spectrum carries no wavelengths of its own here, so its values are placed on the
    // standard band grid, starting at kFirstBandNm.
    return {kFirstBandNm, kBandStepNm, {spectrum->GetValues().begin(), spectrum->GetValues().end()}};
}

SpectralTable BuildDaylightTable(const OVMeasureConditions& conditions)
{
    const DaylightFactors factors = FactorsOfDaylight(conditions.GetIllumination().temperature);
    const auto power = [&factors](int nm) {
        return Wide(Cie::kDaylightS0.At(nm)) + factors.m1 * Wide(Cie::kDaylightS1.At(nm)) +
               factors.m2 * Wide(Cie::kDaylightS2.At(nm));
    };
    // The scale comes from the unscaled sum at 560 nm, so the multipliers must be fixed before it
    // is taken.
    const double scale = 100.0 / power(kDaylightNormalNm);

    // The copy provides the start, step and length; each of its values is then overwritten. The
    // components are read by wavelength, and At rounds down to the grid point below when a
    // wavelength falls between two.
    SpectralTable table = CopyOf(Cie::kDaylightS0);
    int nm = table.startNm;
    for (float& value : table.values) {
        value = static_cast<float>(power(nm) * scale);
        nm += table.stepNm;
    }
    return table;
}

std::vector<float> ExtendToInternalRange(const SpectralTable& table)
{
    std::vector<float> values;
    // A table from 380 to 780 nm in steps of 10 yields 43 values, and those for 360 and 370 nm
    // repeat the one at 380. The step must be positive, or the loop would not advance.
    for (int nm = kRangeStartNm; nm <= kRangeEndNm; nm += table.stepNm)
        values.push_back(table.At(std::clamp(nm, table.startNm, table.GetEndNm())));
    return values;
}

FineSpectrum ToInternalGrid(const SpectralTable& table)
{
    FineSpectrum values{};
    // The bounds are the overlap of table and range, which keeps both indices valid. A table
    // starting at 380 nm leaves elements 0 to 19 at zero.
    for (int nm = std::max(kRangeStartNm, table.startNm); nm <= std::min(kRangeEndNm, table.GetEndNm()); ++nm)
        values[nm - kRangeStartNm] = table.At(nm);
    return values;
}

}  // namespace Orvandel::Tintra::Internals
