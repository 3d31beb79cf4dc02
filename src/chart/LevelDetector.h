// Derives black and white levels from the start bar, and varies them when a search has failed.
#pragma once

#include "chart/LevelTriple.h"
#include "chart/PrescanZeile.h"

namespace Orvandel::DeviceDriver::TOLM::Chart {

// A search is made with its base levels, and then with up to six scaled ones.
constexpr int kLevelAttempts = 7;

enum class LevelSteps { Small, Strong };

// One per process, without any state. Any chart recogniser may free it, so ask for it anew at each use.
class LevelDetector {
public:
    static const LevelDetector& GetInstance();
    static void FreeInstance();

    // Attempts 1 to 6 go further and further up and down in turn; any other changes nothing.
    LevelTriple NextLevels(const LevelTriple& levels, int attempt, LevelSteps steps) const;

    LevelTriple MixLevels(const LevelTriple& a, float weightA, const LevelTriple& b, float weightB) const;

    // From the scan across the bar: the paper before it, and the first dark run of that many samples.
    LevelTriple AnalyzeVerticalScan(const PrescanZeile& step, float minBarSamples) const;

    // From a window in which at least so many pixels are white and so many black. A level that it does not
    // show stays the step's base level.
    LevelTriple DetectLevels(const PrescanZeile& step, GridWindow window, int whiteCount,
                             int blackCount) const;

    LevelTriple DetectBarLevels(const PrescanZeile& step, GridPoint barCentre) const;

    // The default levels when the two corners disagree.
    LevelTriple DetectCornerLevels(const PrescanZeile& step, GridPoint left, GridPoint right) const;
};

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
