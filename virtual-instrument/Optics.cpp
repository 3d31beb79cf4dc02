/*
 * Turns an ink's reflectance and brightener into what each detector pixel counts per second under
 * either lamp. Spectra are sampled on one wavelength grid, and each pixel sums a few neighbouring
 * grid points with its own weights. The white lamp's weights, the brightener's glow and the shapes
 * of the UV lamps do not depend on the ink, so they are built once, on first use, and shared by
 * ResponseOf and PassBandUnderWhiteLamp.
 */
#include "virtual-instrument/Optics.h"

#include "virtual-instrument/Truth.h"

#include <cmath>

namespace VirtualInstrument {
namespace {

// Spectra are integrated on this grid.
constexpr double kGridStartNm = 330.0;
constexpr double kGridStepNm = 2.0;
constexpr int kGridSize = 237;
constexpr int kTapCount = 9;  // grid points that reach one pixel

constexpr double kPassBandDeviationNm = 2.0;
constexpr double kUvLampDeviationNm = 8.0;
constexpr int kLaterUvPeakPixel = 121;
constexpr int kEarlierUvPeakPixel = 13;

constexpr double GridNm(int point)
{
    return kGridStartNm + kGridStepNm * point;
}

double Bell(double nm, double centreNm, double deviationNm)
{
    const double distance = (nm - centreNm) / deviationNm;
    return std::exp(-0.5 * distance * distance);
}

// A violet and a blue emitter under a broad phosphor, as spectral radiance from a perfect white. It is too
// weak in the UV to excite a brightener, and strong enough in the blue to drown any stray light.
double WhiteLamp(double nm)
{
    return 150.0 * Bell(nm, 408.0, 20.0) + 290.0 * Bell(nm, 455.0, 22.0) + 400.0 * Bell(nm, 575.0, 80.0);
}

// How the light at neighbouring grid points adds to one pixel.
struct Taps {
    int first;
    std::array<double, kTapCount> weights;

    double Sum() const
    {
        return Weigh([](int) { return 1.0; });
    }

    template <typename AtGridPoint>
    double Weigh(AtGridPoint value) const
    {
        double sum = 0.0;
        for (int tap = 0; tap < kTapCount; ++tap)
            sum += weights[tap] * value(first + tap);
        return sum;
    }
};

Taps GratingTaps(int pixel)
{
    const double centreNm = PixelNm(pixel);
    // Starts four points below the grid point nearest the centre, so the taps reach at least 7 nm,
    // or 3.5 deviations, to either side.
    Taps taps{static_cast<int>(std::lround((centreNm - kGridStartNm) / kGridStepNm)) - kTapCount / 2, {}};
    for (int tap = 0; tap < kTapCount; ++tap)
        taps.weights[tap] = Bell(GridNm(taps.first + tap), centreNm, kPassBandDeviationNm);
    // Makes the weights add up to the sensitivity at the centre, wherever that lies between two
    // grid points.
    const double scale = Sensitivity(centreNm) / taps.Sum();
    for (double& weight : taps.weights)
        weight *= scale;
    return taps;
}

// The same in every instrument.
struct Tables {
    std::array<Taps, kPixelCount> white;
    double whiteSum = 0.0;
    Pixels glow;
    Pixels laterUvLamp;
    Pixels earlierUvLamp;

    Tables()
    {
        const double secondOrderNm = PixelNm(kEarlierUvPeakPixel);
        for (int pixel = 0; pixel < kPixelCount; ++pixel) {
            Taps taps = GratingTaps(pixel);
            // Must come before the weights take on the white lamp's spectrum below, for the glow
            // has a spectrum of its own.
            glow[pixel] = taps.Weigh([](int point) { return Glow(GridNm(point)); });
            for (int tap = 0; tap < kTapCount; ++tap)
                taps.weights[tap] *= WhiteLamp(GridNm(taps.first + tap));
            white[pixel] = taps;
            whiteSum += taps.Sum();

            const auto peak = [&](double centreNm) {
                return Bell(PixelNm(pixel), centreNm, kUvLampDeviationNm);
            };
            laterUvLamp[pixel] = peak(PixelNm(kLaterUvPeakPixel));
            // Pixel 13 lies at 742.4 nm, so the lamp itself is at 371.2 nm; both orders fall on
            // the sensor and are added.
            earlierUvLamp[pixel] = peak(secondOrderNm) + peak(secondOrderNm / 2.0);
        }
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

PassBand PassBandOf(const Taps& taps)
{
    const double meanNm = taps.Weigh(GridNm) / taps.Sum();
    const double spread = taps.Weigh([&](int point) { return std::pow(GridNm(point) - meanNm, 2); });
    return {meanNm, spread / taps.Sum()};
}

}  // namespace

PassBand PassBandUnderWhiteLamp(int pixel)
{
    return PassBandOf(GetTables().white[pixel]);
}

PassBand PassBandOfGrating(int pixel)
{
    return PassBandOf(GratingTaps(pixel));
}

double Sensitivity(double nm)
{
    return 2500.0 + 5500.0 * Bell(nm, 580.0, 160.0);
}

double UvLampNm(const Model& model)
{
    return model.Has(Option::kUvWavelength) ? PixelNm(kLaterUvPeakPixel) : PixelNm(kEarlierUvPeakPixel) / 2.0;
}

double Glow(double nm)
{
    // A log-normal band: a steep rise from the absorption edge, and a long tail into the green.
    constexpr double kEdgeNm = 380.0;
    constexpr double kPeakNm = 433.0;
    constexpr double kPeakRadiance = 50.0;
    // Also keeps zero and negative arguments from the logarithm. Above the edge, equal ratios of
    // distance count alike: 406.5 nm and 486 nm, at half and twice the peak's 53 nm, both give
    // about 17.6.
    if (nm <= kEdgeNm)
        return 0.0;
    return kPeakRadiance * Bell(std::log((nm - kEdgeNm) / (kPeakNm - kEdgeNm)), 0.0, 0.48);
}

Response ResponseOf(const Ink& ink, const Model& model)
{
    const Tables& tables = GetTables();
    std::array<double, kGridSize> reflectance;
    for (int point = 0; point < kGridSize; ++point)
        reflectance[point] = ink.reflectance(GridNm(point));

    const Pixels& uvLamp = model.Has(Option::kUvWavelength) ? tables.laterUvLamp : tables.earlierUvLamp;
    const double uvNm = UvLampNm(model);
    // Relative to the white tile, so that the lamp's light from the tile itself peaks at
    // kUvPeakPerSecond.
    const double uvPeak = kUvPeakPerSecond * ink.reflectance(uvNm) / WhiteTile().reflectance(uvNm);

    Response response{};
    for (int pixel = 0; pixel < kPixelCount; ++pixel) {
        response.white[pixel] = tables.white[pixel].Weigh([&](int point) { return reflectance[point]; });
        response.uv[pixel] = uvPeak * uvLamp[pixel] + ink.brightener * tables.glow[pixel];
        // whiteSum is the total for a reflectance of 1 everywhere, so such an ink comes out as 1.
        response.brightness += response.white[pixel] / tables.whiteSum;
    }
    return response;
}

}  // namespace VirtualInstrument
