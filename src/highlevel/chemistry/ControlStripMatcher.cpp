/*
 * Reduces each spectrum to three bands and their mean, marks the points where that mean hardly
 * changes, and tries the layout on the stretches so found. Match runs the steps in a fixed order:
 * categories, runs, hypotheses in both directions, removal of near duplicates, grouping of the
 * fields, scoring and averaging. A hypothesis holds indices that are valid for the categories,
 * colours and spectra alike, since these have one entry per measured point. The field size has to
 * be known before the sampling distance, and both before Match.
 */
#include "highlevel/chemistry/ControlStripMatcher.h"

#include "common/Numeric.h"
#include "highlevel/chemistry/MatcherLog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

constexpr std::size_t kBannerWidth = 94;

// Three single bands stand for the colour of a measured point. Measured values are judged by the
// limits 0.02, 0.1 and 0.15 below, the layout's nominal colours by the tolerance in percent; the
// two scales are not compared with each other.
constexpr int kRedBand = BandAt(620);
constexpr int kGreenBand = BandAt(540);
constexpr int kBlueBand = BandAt(450);

constexpr double kSteadyMeanChange = 0.02;  // from one point to the next
constexpr double kEdgeLossMm = 5.0;         // of a field's length, where the spot also sees its neighbours
constexpr double kBlackMargin = 0.1;        // above the darkest point of the scan
constexpr double kGrayTolerancePercent = 2.0;
constexpr double kYellowRedOverBlue = 0.15;
constexpr int kYellowBonus = 2;
constexpr double kTrimmedShare = 0.1;  // of a field's points, at each end

// It outlives the matcher: the first point of a strip is compared with the last of the strip before.
double previousMean = 0.0;

// Adding 0.5 rounds to the nearest whole point: 4 points give 0, 5 give 1 and 14 give 1.
int TrimOf(int pointCount)
{
    return Truncate(pointCount * kTrimmedShare + 0.5);
}

}  // namespace

ControlStripMatcher::Colour::Colour(double red, double green, double blue)
    : red(red), green(green), blue(blue), mean((red + green + blue) / 3.0)
{
}

ControlStripMatcher::ControlStripMatcher()
{
    MatcherLog() << std::string(kBannerWidth, '*');
}

void ControlStripMatcher::AddField(double positionMm, double red, double green, double blue)
{
    fields.push_back({positionMm, Colour(red, green, blue)});
    MatcherLog() << "Field added: " << positionMm << "; " << red << ", " << green << ", " << blue;
}

void ControlStripMatcher::SetFieldSize(double sizeMm)
{
    fieldSize = sizeMm;
    MatcherLog() << "Field size: " << fieldSize;
}

void ControlStripMatcher::SetSpectra(const StripSpectra& measured)
{
    for (const StripSpectrum& spectrum : measured) {
        spectra.push_back(spectrum);
        colours.emplace_back(spectrum[kRedBand], spectrum[kGreenBand], spectrum[kBlueBand]);
    }
    // Starts from a measured value, because a minimum that started at 0 would stay there for
    // positive means and spoil the test for a black field.
    if (!colours.empty())
        minimalMean = maximalMean = colours.front().mean;
    for (const Colour& colour : colours) {
        minimalMean = std::min(minimalMean, colour.mean);
        maximalMean = std::max(maximalMean, colour.mean);
    }
    MatcherLog() << "Minimal L value: " << minimalMean;
    MatcherLog() << "Maximal L value: " << maximalMean;
}

void ControlStripMatcher::SetSamplingDistance(double distanceMm)
{
    // Without a distance every stretch is too long for a field, so nothing matches.
    const auto pointsIn = [&](double mm) { return distanceMm > 0.0 ? Truncate(mm / distanceMm) : 0; };
    samplingDistance = distanceMm;
    // A field of 10 mm with a point every 1 mm may cover 5 to 10 points. Both limits use the field
    // size as it is now; a later SetFieldSize does not change them.
    maximalPoints = pointsIn(fieldSize);
    minimalPoints = pointsIn(fieldSize - kEdgeLossMm);
    MatcherLog() << "Maximal measure points per field: " << maximalPoints;
    MatcherLog() << "Minimal measure points per field: " << minimalPoints;
}

StripSpectra ControlStripMatcher::Match()
{
    // Only the categories start afresh. Probable positions, hypotheses and field groups are
    // appended to, so a second call would work on the old ones as well.
    categories.clear();
    for (const Colour& colour : colours)
        CategorizePoint(colour);
    AnalyseRuns();
    MatcherLog() << "Measure value categories:\n" << CategoryText();
    MatcherLog() << "Probable field positions: " << probablePositions;

    // The order counts: of two hypotheses that put the first field on nearly the same point, the
    // earlier one is kept, so Reverse goes before Forward.
    FindPossibleMatches(Direction::Reverse);
    FindPossibleMatches(Direction::Forward);
    RemoveDuplicateMatches();
    MatcherLog() << "Possible matches (" << possibleMatches.size() << "):\n" << possibleMatches;

    ClassifyFields();
    return BestMatch();
}

// A step that is small makes both of its points steady. One to or from a value that is not a number is not
// small, which keeps that value out of every field.
void ControlStripMatcher::CategorizePoint(const Colour& colour)
{
    // Means of 0.1, 0.1, 0.5, 0.9, 0.9 give "==.==": the fourth point is at first an edge, and the
    // small step to the fifth turns it steady.
    const bool steady = std::abs(colour.mean - std::exchange(previousMean, colour.mean)) <= kSteadyMeanChange;
    if (steady && !categories.empty())
        categories.back() = Category::Steady;
    categories.push_back(steady ? Category::Steady : Category::Edge);
}

void ControlStripMatcher::AnalyseRuns()
{
    for (int point = 0; point < std::ssize(categories); ++point) {
        if (categories[point] != Category::Steady)
            continue;
        const Run run = RunAround(point);
        const int length = run.end - run.first;
        const int middle = run.first + length / 2;
        // Short stretches become edges, on which no field may lie. Long ones may still carry a
        // field, but they neither anchor the layout nor count in the score. With limits of 5 and
        // 10 points and 1 mm between points, a run over points 20 to 27 has length 8 and gives a
        // probable position of 24 mm.
        if (length < minimalPoints)
            std::fill_n(&categories[run.first], length, Category::Edge);
        else if (length > maximalPoints)
            std::fill_n(&categories[run.first], length, Category::TooLong);
        else
            probablePositions.push_back(middle * samplingDistance);
        // The loop's increment then skips run.end itself, which is either past the data or not
        // steady, because the run extends as far as it can.
        point = run.end;
    }
}

ControlStripMatcher::Run ControlStripMatcher::RunAround(int point) const
{
    Run run{point, point + 1};
    while (run.first > 0 && categories[run.first - 1] == categories[point])
        --run.first;
    while (run.end < std::ssize(categories) && categories[run.end] == categories[point])
        ++run.end;
    return run;
}

std::string ControlStripMatcher::CategoryText() const
{
    std::string text;
    for (const Category category : categories)
        text += static_cast<char>(category);
    return text;
}

// Lays each field in turn on each probable position.
void ControlStripMatcher::FindPossibleMatches(Direction direction)
{
    const auto factor = static_cast<double>(direction);
    for (const double probable : probablePositions) {
        for (const Field& anchor : fields) {
            // The anchor itself falls on the probable position. With an anchor of 100 mm laid on
            // 24 mm, and 1 mm between points, a field at 85 mm lands on point 39 in Forward and on
            // point 9 in Reverse.
            Hypothesis hypothesis;
            for (const Field& field : fields)
                hypothesis.push_back(
                    Truncate(((anchor.position - field.position) * factor + probable) / samplingDistance));
            if (IsPossible(hypothesis))
                possibleMatches.push_back(std::move(hypothesis));
        }
    }
}

// No field may lie on an edge, and every strip has a black one.
bool ControlStripMatcher::IsPossible(const Hypothesis& hypothesis) const
{
    const auto isOnStretch = [this](int point) {
        return point >= 0 && point < std::ssize(categories) && categories[point] != Category::Edge;
    };
    const auto isBlackField = [this](int point) {
        return categories[point] == Category::Steady && colours[point].mean < minimalMean + kBlackMargin;
    };
    // The first test has to stay in front: it rejects points outside the scan, which isBlackField
    // would use as indices unchecked.
    return std::all_of(hypothesis.begin(), hypothesis.end(), isOnStretch) &&
           std::any_of(hypothesis.begin(), hypothesis.end(), isBlackField);
}

void ControlStripMatcher::RemoveDuplicateMatches()
{
    // Half the spread of the allowed lengths: limits of 5 and 10 points give 2. Only the first
    // field's point is compared, since within one direction the other fields shift along with it.
    const int tolerance = (maximalPoints - minimalPoints) / 2;
    std::vector<Hypothesis> kept;
    for (Hypothesis& hypothesis : possibleMatches) {
        const auto isNear = [&, first = hypothesis.front()](const Hypothesis& other) {
            return IsWithin(other.front(), first - tolerance, first + tolerance);
        };
        if (std::none_of(kept.begin(), kept.end(), isNear))
            kept.push_back(std::move(hypothesis));
    }
    possibleMatches = std::move(kept);
}

void ControlStripMatcher::ClassifyFields()
{
    for (int field = 0; field < std::ssize(fields); ++field) {
        const Colour& colour = fields[field].colour;
        // Both bounds are excluded. A field of 100, 100, 0 counts as coloured, and so does one of
        // 20, 20, 50, so the group can hold more than the yellow field.
        const auto isNearRed = [&colour](double value) {
            return colour.red - kGrayTolerancePercent < value && value < colour.red + kGrayTolerancePercent;
        };
        (isNearRed(colour.green) && isNearRed(colour.blue) ? grayFields : colouredFields).push_back(field);
    }
    std::stable_sort(grayFields.begin(), grayFields.end(),
                     [this](int first, int second) { return CompareFieldMean(first, second); });
    MatcherLog() << "Gray fields, from highest to lowest: " << grayFields;
    MatcherLog() << "Yellow fields: " << colouredFields;
}

bool ControlStripMatcher::CompareFieldMean(int first, int second) const
{
    return fields[first].colour.mean > fields[second].colour.mean;
}

int ControlStripMatcher::MatchingPoints(const Hypothesis& hypothesis) const
{
    const auto isSteady = [this](int point) { return categories[point] == Category::Steady; };
    // One point for each field on a steady stretch. The indices need no range check here, because
    // IsPossible has let through only hypotheses that lie within the scan.
    auto score = static_cast<int>(std::count_if(hypothesis.begin(), hypothesis.end(), isSteady));
    for (const int field : colouredFields) {
        const int point = hypothesis[field];
        if (colours[point].red - colours[point].blue > kYellowRedOverBlue)
            score += kYellowBonus;
        // A coloured field that is not on a steady stretch forfeits all that was scored up to
        // here.
        if (!isSteady(point))
            score = 0;
    }
    MatcherLog() << "Matching points for " << hypothesis << ": " << score;
    return score;
}

// Only the yellow field's bonus lifts a score above the number of fields, and so tells the direction.
StripSpectra ControlStripMatcher::BestMatch() const
{
    const Hypothesis* best = nullptr;
    int bestScore = 0;
    for (const Hypothesis& hypothesis : possibleMatches) {
        // Among equal scores the first hypothesis wins.
        if (const int score = MatchingPoints(hypothesis); score > bestScore) {
            best = &hypothesis;
            bestScore = score;
        }
    }
    // With five fields, a white one on a stretch that is too long and a yellow one recognised, the
    // score is 4 + 2 = 6 and passes; without the bonus, 4 does not. The test also covers an empty
    // list of hypotheses, so best is set once the code gets past it.
    if (bestScore <= std::ssize(fields)) {
        MatcherLog() << "!!!!!!!!!! NO GOOD MATCH !!!!!!!!!!";
        return {};
    }
    MatcherLog() << "Best match: " << *best;
    return AverageSpectra(*best);
}

// A thin white line beside a field rises so gently that every step is steady. Its points are left out.
std::vector<int> ControlStripMatcher::LevelPointsOf(Run run) const
{
    std::vector<double> means;
    for (int point = run.first; point < run.end; ++point)
        means.push_back(colours[point].mean);
    // nth_element reorders the means, so they no longer correspond to points; the loop below reads
    // the colours again. The median is itself one of the values, so at least one point passes.
    const auto median = means.begin() + std::ssize(means) / 2;
    std::nth_element(means.begin(), median, means.end());

    std::vector<int> points;
    for (int point = run.first; point < run.end; ++point) {
        if (std::abs(colours[point].mean - *median) <= kSteadyMeanChange)
            points.push_back(point);
    }
    return points;
}

StripSpectra ControlStripMatcher::AverageSpectra(const Hypothesis& hypothesis) const
{
    StripSpectra averages;
    for (const int fieldPoint : hypothesis) {
        Run run = RunAround(fieldPoint);
        // A white field runs on into the strip's base, and that perhaps into the backing beyond the strip's
        // end.
        if (categories[fieldPoint] == Category::TooLong) {
            // Keeps about one field's length around the expected point: with a maximum of 10
            // points and the field on point 40, at most points 35 to 45 remain.
            run.first = std::max(run.first, fieldPoint - maximalPoints / 2);
            run.end = std::min(run.end, fieldPoint + maximalPoints / 2 + 1);
        }
        // The second trim counts what the first has left. A run of 10 points loses one at each end
        // and keeps 8.
        run.first += TrimOf(run.end - run.first);
        run.end -= TrimOf(run.end - run.first);

        const std::vector<int> points = LevelPointsOf(run);
        // The new spectrum starts with zeros, so the bands can be summed straight into it.
        StripSpectrum& average = averages.emplace_back();
        for (int band = 0; band < kBandCount; ++band) {
            for (const int point : points)
                average[band] += spectra[point][band];
            average[band] /= static_cast<double>(points.size());
        }
        MatcherLog() << "Averaging spectras: [" << run.first << ", " << run.end << "[";
    }
    MatcherLog() << "Resulting spectras:\n" << averages;
    return averages;
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
