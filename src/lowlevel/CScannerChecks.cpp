// What lies under the head: the white tile, a clean one, or paper.
#include "lowlevel/CScanner.h"

#include "common/Exceptions.h"

#include <cmath>
#include <numeric>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

// The middle of the line sensor, which the tile covers for certain.
constexpr int kFirstTileDiode = 20;
constexpr int kTileDiodeCount = 60;
constexpr float kDarkestTileLevel = 0.9f;

constexpr int kTileSamples = 8;
constexpr float kTileSpotMm = 0.5f;   // to either side of home
constexpr float kTileApproachMm = 5;  // both spots are reached from here, so that the backlash is the same
constexpr float kLargestTileDeltaE = 0.25f;

constexpr int kBrightSection = 1;

float DeltaE76(const ColourTriple& first, const ColourTriple& second)
{
    float sum = 0;
    for (std::size_t axis = 0; axis < first.size(); ++axis)
        sum += (first[axis] - second[axis]) * (first[axis] - second[axis]);
    return std::sqrt(sum);
}

// Whether a diode of the section is on the other side of its limit line than the bare backing would be.
bool DeviatesFromBacking(const DiodeValues& line, const PaperDetection& limits, int section)
{
    const int start = limits.diodes[2 * section];
    const int stop = limits.diodes[2 * section + 1];
    const float startLevel = limits.levels[2 * section];
    const float rise = limits.levels[2 * section + 1] - startLevel;

    for (int diode = start; diode < stop; ++diode) {
        const float level = line.at(diode);
        const float limit =
            static_cast<float>(diode - start) * rise / static_cast<float>(stop - start) + startLevel;
        if (section == kBrightSection ? level < limit : level > limit)
            return true;
    }
    return false;
}

}  // namespace

void CScanner::CheckHomePosition()
{
    MeasureStatic(1, rawRecords);
    NormalizeSpectra(SpectraMode::Static);

    const auto middle = std::span(samples.front().lineSensor).subspan(kFirstTileDiode, kTileDiodeCount);
    const float level = std::accumulate(middle.begin(), middle.end(), 0.0f) / kTileDiodeCount;
    if (!std::isfinite(level) || level < kDarkestTileLevel) {
        Park();
        throw TOLMException(ErrorCode::Command, "wrong home position");
    }
}

void CScanner::CheckWhiteTile()
{
    const ColourTriple first = MeasureTileAt(-kTileSpotMm);
    const ColourTriple second = MeasureTileAt(kTileSpotMm);
    if (!(DeltaE76(first, second) <= kLargestTileDeltaE)) {
        Park();
        throw TOLMException(ErrorCode::WhiteTile, " clean BCRA white tile ");
    }
    MoveAbsXyMm(0, 0);
}

ColourTriple CScanner::MeasureTileAt(float x)
{
    MoveAbsXyMm(kTileApproachMm, 0);
    MoveAbsXyMm(x, 0);
    MeasureStatic(kTileSamples, rawRecords);
    NormalizeSpectra(SpectraMode::Static);

    ColourTriple lab{};
    for (std::size_t axis = 0; axis < lab.size(); ++axis) {
        for (int sample = 0; sample < kTileSamples; ++sample)
            lab[axis] += samples[sample].lab[axis];
        lab[axis] /= kTileSamples;
    }
    return lab;
}

bool CScanner::DetectPaper()
{
    RequireInitialised();
    // A move to the limit itself ends on the nearest microstep, which may lie just short of it.
    if (GetXYPosMm().x < kNearestPaperXMm - GetCalibrationRecord().MotorParam.microstepXMm / 2)
        FailWithRedLamp(ErrorCode::BadArgument, "x position out of range for paper detection \r\n");

    SetStatusLed(StatusLed::PaperDetection);
    SwitchLight(true);
    MeasureStatic(1, rawRecords);
    NormalizeSpectra(SpectraMode::Static);
    NormalizeLineSensor(ScanPart::Static);

    bool paper = false;
    for (int section = 0; section < kPaperSectionCount; ++section)
        paper |= DeviatesFromBacking(samples.front().lineSensor, GetCalibrationRecord().PaperDet, section);

    SwitchLight(false);
    SetStatusLed(StatusLed::Green);
    return paper;
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
