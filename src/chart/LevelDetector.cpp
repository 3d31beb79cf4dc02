/*
 * Derives the black, threshold and white levels that separate ink from paper. A vertical scan
 * gives an estimate from the centre diodes without using earlier levels; the window searches
 * measure around the bar's centre or its corners and fall back on the base levels of the scan.
 * Both read a level from a histogram by counting a given number of values in from the bright or
 * the dark end. Retries and mixing only compute from levels passed in.
 */
#include "chart/LevelDetector.h"

#include "chart/ArgumentChecks.h"
#include "common/Logger.h"
#include "common/Numeric.h"

#include <cmath>
#include <optional>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

constinit std::optional<LevelDetector> instance;

constexpr float kSmallStep = 1.04f;
constexpr float kStrongStepUp = 1.14f;
constexpr float kStrongStepDown = 0.74f;
constexpr float kSmallestWeightSum = 0.001f;

// The pixels on the two edges of a run that are part ink and part paper.
constexpr float kBlurredPixels = 1.4f;

// The scan across the bar.
constexpr float kUnlitValue = 0.1f;
constexpr float kMostUnlitPerSample = 1.9f;  // of the two centre diodes
constexpr float kInkBelowWhite = 0.9f;

// The windows around the bar's centre and its corners.
constexpr int kBarWindowDiodes = 20;
constexpr float kPaperBeforeBarMm = 10.0f;
constexpr float kPaperAroundBarMm = 13.0f;
constexpr int kCornerWindowSamples = 20;
constexpr int kPaperAroundCornerDiodes = 36;
constexpr float kLargestCornerDifference = 0.1f;

// Counts values in hundredths, from 0 to 1.19.
class LevelHistogram {
public:
    // Adding half a hundredth rounds to the nearest bin, so 0.567 counts as 0.57. Values off the
    // scale go into the first or last bin instead of outside the array.
    void Add(float value) { ++counts[std::clamp(Truncate((value + 0.005f) * kBinsPerUnit), 0, kBins - 1)]; }

    void AddCentreDiodes(const PrescanZeile& step, int firstSample, int sampleCount)
    {
        for (int sample = firstSample; sample < firstSample + sampleCount; ++sample)
            for (const int diode : kCentreDiodes)
                Add(step.Value(sample, diode));
    }

    // The level that the brightest `count` values reach.
    float LevelOfBrightest(int count) const
    {
        // With 3 values at 0.90 and 5 at 0.85, a count of 4 gives 0.85. A count beyond the number
        // of values ends at 0.
        int bin = kBins;
        for (int sum = 0; sum < count && bin > 0;)
            sum += counts[--bin];
        return static_cast<float>(bin) / kBinsPerUnit;
    }

    // The level that the darkest `count` values do not exceed.
    float LevelOfDarkest(int count) const
    {
        // A count of 0 gives -0.01, and one beyond the number of values gives 1.19.
        int bin = -1;
        for (int sum = 0; sum < count && bin < kBins - 1;)
            sum += counts[++bin];
        return static_cast<float>(bin) / kBinsPerUnit;
    }

private:
    static constexpr int kBins = 120;
    static constexpr float kBinsPerUnit = 100.0f;

    std::array<int, kBins> counts{};
};

struct Run {
    int first = 0;
    int length = 0;
};

float RetryFactor(int attempt, LevelSteps steps)
{
    if (!IsWithin(attempt, 1, kLevelAttempts - 1))
        return 1.0f;
    const bool upwards = attempt % 2 == 1;
    // Attempts come in pairs, one up and one down, each pair further out: powers 1, 1, 2, 2 give
    // strong factors of about 1.14, 0.74, 1.30 and 0.55.
    const float power = std::ceil(static_cast<float>(attempt) / 2);
    if (steps == LevelSteps::Strong)
        return std::pow(upwards ? kStrongStepUp : kStrongStepDown, power);
    return upwards ? std::pow(kSmallStep, power) : 1.0f / std::pow(kSmallStep, power);
}

LevelTriple Between(float black, float white)
{
    return {black, (black + white) * 0.5f, white};
}

int CountCentreDiodesBelow(const PrescanZeile& step, int sample, float level)
{
    return static_cast<int>(std::count_if(kCentreDiodes.begin(), kCentreDiodes.end(),
                                          [&](int diode) { return step.Value(sample, diode) < level; }));
}

// The first third of the scan is mostly the sheet's blank top margin.
float DetectPaperLevel(const PrescanZeile& step)
{
    const int sampleCount = step.Length() / 3;
    int unlit = 0;
    for (int sample = 0; sample < sampleCount; ++sample)
        unlit += CountCentreDiodesBelow(step, sample, kUnlitValue);
    Require(static_cast<float>(unlit) <= static_cast<float>(sampleCount) * kMostUnlitPerSample,
            ErrorCode::StartBarNotFound, "no light");

    LevelHistogram histogram;
    histogram.AddCentreDiodes(step, 0, sampleCount);
    // Each sample adds two values, so this count is the brightest third of them: for 100 samples,
    // 66 of 200.
    return histogram.LevelOfBrightest(2 * sampleCount / 3);
}

// Returns the first run that is long enough and drops shorter ones before it. One dark centre
// diode is enough for a sample to count as dark.
std::optional<Run> FindDarkRun(const PrescanZeile& step, float threshold, int minLength)
{
    // A length of 0 would let an empty run pass as a bar.
    if (minLength < 1)
        return std::nullopt;
    Run run;
    const int lastSample = std::min(step.Length() - minLength + 1, step.Length() - 1);
    for (int sample = 0; sample <= lastSample; ++sample) {
        if (CountCentreDiodesBelow(step, sample, threshold) > 0)
            ++run.length;
        else if (run.length >= minLength)
            break;
        else
            run = {sample + 1, 0};
    }
    return run.length >= minLength ? std::optional(run) : std::nullopt;
}

// Moves a stretch inside 0 .. size, and narrows it if it is too long for that.
Run FitInto(int size, int first, int length)
{
    // The length is limited first, so that size - length cannot be negative. In a size of 100, a
    // stretch of 20 from 95 moves to start at 80.
    length = std::clamp(length, 0, size);
    return {std::clamp(first, 0, size - length), length};
}

// How many pixels of a run can be counted on to show its full level.
int SurePixels(float runLength)
{
    return Truncate(runLength * 0.9f);
}

bool CornersAgree(const char* levelName, float left, float right)
{
    const float difference = std::abs(right - left);
    const bool differ = difference / left > kLargestCornerDifference;
    if (differ)
        Logger::Instance().Log(LogfileType::Trace, "\nDifference between detected ", levelName,
                               " level from left (", left, ") to detected black level from right (", right,
                               ") is ", difference);
    return !differ;
}

}  // namespace

const LevelDetector& LevelDetector::GetInstance()
{
    return instance ? *instance : instance.emplace();
}

void LevelDetector::FreeInstance()
{
    // References from GetInstance end here; its next call builds a new detector.
    instance.reset();
}

LevelTriple LevelDetector::NextLevels(const LevelTriple& levels, int attempt, LevelSteps steps) const
{
    LevelTriple next = levels;
    next.Scale(RetryFactor(attempt, steps));
    return next;
}

LevelTriple LevelDetector::MixLevels(const LevelTriple& a, float weightA, const LevelTriple& b,
                                     float weightB) const
{
    const float weight = weightA + weightB;
    Require(std::abs(weight) >= kSmallestWeightSum, ErrorCode::DivisionByZero,
            "Unable to divide (division by zero)");
    // Dividing by the sum lets the weights have any scale: 1 and 3 on blacks of 0.2 and 0.4 give
    // 1.4 / 4 = 0.35.
    const auto mix = [&](float ofA, float ofB) { return (weightA * ofA + weightB * ofB) / weight; };
    return {mix(a.black, b.black), mix(a.threshold, b.threshold), mix(a.white, b.white)};
}

LevelTriple LevelDetector::AnalyzeVerticalScan(const PrescanZeile& step, float minBarSamples) const
{
    const float white = DetectPaperLevel(step);
    const float inkLevel = white * kInkBelowWhite;

    // The blurred edges are not counted on, so a shortest bar of 12 samples is sought as a run of
    // 10.
    const int minLength = Truncate(minBarSamples - kBlurredPixels);
    const std::optional<Run> bar = FindDarkRun(step, inkLevel, minLength);
    Require(bar.has_value(), ErrorCode::StartBarNotFound, "bar not found");

    LevelHistogram histogram;
    histogram.AddCentreDiodes(step, bar->first, bar->length);
    // The count is taken from two values per sample. With a shortest run of 10 it is 15 for a bar
    // of 20 samples, and it stops growing at 30, from a bar of 40 on.
    const float black =
        histogram.LevelOfDarkest(std::min(Truncate(static_cast<float>(bar->length) * 0.75f + 0.5f),
                                          Truncate(static_cast<float>(2 * minLength) * 1.5f + 0.5f)));
    Require(black < inkLevel, ErrorCode::StartBarNotFound, "no black values found");
    return Between(black, white);
}

LevelTriple LevelDetector::DetectLevels(const PrescanZeile& step, GridWindow window, int whiteCount,
                                        int blackCount) const
{
    // A window over the edge of the scan is shifted inward rather than cut, so it keeps its size,
    // and the counts still fit it, where the scan is large enough.
    const Run samples = FitInto(step.Length(), window.startSample, window.sampleCount);
    const Run diodes = FitInto(kDiodeCount, window.startDiode, window.diodeCount);
    LevelHistogram histogram;
    for (int sample = samples.first; sample < samples.first + samples.length; ++sample)
        for (int diode = diodes.first; diode < diodes.first + diodes.length; ++diode)
            histogram.Add(step.Value(sample, diode));

    const LevelTriple& base = step.baseLevels;
    float white = histogram.LevelOfBrightest(whiteCount);
    // A white at or below the base threshold cannot be paper, so the base white replaces it. The
    // step's base levels must therefore be set before this call.
    if (white <= base.threshold) {
        Logger::Instance().Log(LogfileType::Trace, "\nno white level detected (level = ", white, ")");
        white = base.white;
    }
    float black = histogram.LevelOfDarkest(blackCount);
    if (black >= 1.0f || black >= base.threshold) {
        Logger::Instance().Log(LogfileType::Trace, "\nno black level detected (level = ", black, ")");
        black = base.black;
    }

    // Drawn in by a quarter, the levels leave room for noise and an uneven print.
    LevelTriple levels = Between(black, white);
    // With black 0.1 and white 0.9 the room is 0.2, giving 0.3 and 0.7. Both move equally, so the
    // threshold stays midway at 0.5.
    const float room = (white - black) * 0.25f;
    levels.black += room;
    levels.white -= room;
    return levels;
}

LevelTriple LevelDetector::DetectBarLevels(const PrescanZeile& step, GridPoint barCentre) const
{
    const float width = step.barWidth;
    const float distance = step.samplingDistance;
    // The window takes 10 mm of paper before the bar and 3 mm after it. A 6 mm bar centred at
    // sample 100, with 0.5 mm per sample, gives a start of 74 and 38 samples.
    const GridWindow window{
        .startSample = Truncate(barCentre.sample - (width * 0.5f + kPaperBeforeBarMm) / distance + 0.5f),
        .sampleCount = Truncate((width + kPaperAroundBarMm) / distance + 0.5f),
        .startDiode = Truncate(barCentre.diode + 0.5f) - kBarWindowDiodes / 2,
        .diodeCount = kBarWindowDiodes};
    // In that example the paper's 26 samples give 22 sure ones and the bar's 12 give 9, each times
    // 20 diodes.
    return DetectLevels(step, window,
                        SurePixels(kPaperAroundBarMm / distance - kBlurredPixels) * kBarWindowDiodes,
                        SurePixels(width / distance - kBlurredPixels) * kBarWindowDiodes);
}

LevelTriple LevelDetector::DetectCornerLevels(const PrescanZeile& step, GridPoint left, GridPoint right) const
{
    // The bar ends in the middle of each window, so half of the samples are blank.
    constexpr int kHalfWindow = kCornerWindowSamples / 2;
    constexpr float kEdgeBlur = kBlurredPixels / 2;
    const float barDiodes = step.barWidth / kDiodePitchMm;
    const int diodeCount = Truncate(barDiodes + 0.5f) + kPaperAroundCornerDiodes;
    // Half of the samples are blank across all diodes, the other half only on the 36 beside the
    // bar. For a bar 24 diodes wide that is 60 + 36, less blur, of which 85 are sure, times 10
    // samples.
    const int whiteCount =
        SurePixels(static_cast<float>(diodeCount) - kBlurredPixels + kPaperAroundCornerDiodes) * kHalfWindow;
    const int blackCount = SurePixels(barDiodes - kBlurredPixels) * kHalfWindow;

    const auto levelsAt = [&](GridPoint corner) {
        // The corner's diode is taken as the middle of the bar's width, so 18 diodes of paper lie
        // on either side.
        const float barStart = (corner.diode - kEdgeBlur) - step.barWidth * 0.5f / kDiodePitchMm;
        const GridWindow window{.startSample = Truncate(corner.sample + kEdgeBlur - kHalfWindow + 0.5f),
                                .sampleCount = kCornerWindowSamples,
                                .startDiode = Truncate(barStart + 0.5f) - kPaperAroundCornerDiodes / 2,
                                .diodeCount = diodeCount};
        return DetectLevels(step, window, whiteCount, blackCount);
    };
    const LevelTriple atLeft = levelsAt(left);
    const LevelTriple atRight = levelsAt(right);

    // Both are evaluated before the test, so that the trace names each level that differs.
    const bool blacksAgree = CornersAgree("black", atLeft.black, atRight.black);
    const bool whitesAgree = CornersAgree("white", atLeft.white, atRight.white);
    // Corners that disagree give a default triple and no exception, so the caller has to look at
    // the result.
    if (!blacksAgree || !whitesAgree)
        return {};
    return Between((atLeft.black + atRight.black) * 0.5f, (atLeft.white + atRight.white) * 0.5f);
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
