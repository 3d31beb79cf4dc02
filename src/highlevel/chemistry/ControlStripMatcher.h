// Finds the fields of a control strip in the spectra of one scan along it. Nothing in the scan says where a
// field begins, so the layout is fitted, in both directions, onto the stretches of steady lightness.
#pragma once

#include "highlevel/chemistry/StripSpectra.h"

#include <string>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

// Serves one strip. Call the operations in the order in which they stand here.
class ControlStripMatcher {
public:
    ControlStripMatcher();

    void AddField(double positionMm, double red, double green, double blue);
    void SetFieldSize(double sizeMm);
    void SetSpectra(const StripSpectra& measured);
    void SetSamplingDistance(double distanceMm);

    // One averaged spectrum per field, in the order of AddField; none when there is no good match.
    StripSpectra Match();

private:
    struct Colour {
        Colour(double red, double green, double blue);

        double red;
        double green;
        double blue;
        double mean;
    };

    struct Field {
        double position;
        Colour colour;
    };

    // Each value is the character that stands for it in the log.
    enum class Category : char { Edge = '.', Steady = '=', TooLong = '?' };

    enum class Direction { Reverse = -1, Forward = 1 };

    // For each field, the measured point on which it would lie.
    using Hypothesis = std::vector<int>;

    // The points from `first` up to, but without, `end`.
    struct Run {
        int first;
        int end;
    };

    void CategorizePoint(const Colour& colour);
    void AnalyseRuns();
    Run RunAround(int point) const;
    std::string CategoryText() const;
    void FindPossibleMatches(Direction direction);
    bool IsPossible(const Hypothesis& hypothesis) const;
    void RemoveDuplicateMatches();
    void ClassifyFields();
    bool CompareFieldMean(int first, int second) const;
    int MatchingPoints(const Hypothesis& hypothesis) const;
    StripSpectra BestMatch() const;
    std::vector<int> LevelPointsOf(Run run) const;
    StripSpectra AverageSpectra(const Hypothesis& hypothesis) const;

    std::vector<Field> fields;
    std::vector<int> grayFields;  // lightest first
    std::vector<int> colouredFields;
    StripSpectra spectra;
    double samplingDistance = 0.0;
    std::vector<Colour> colours;  // one per spectrum, like the categories
    double minimalMean = 0.0;
    double maximalMean = 0.0;
    std::vector<Category> categories;
    std::vector<double> probablePositions;
    std::vector<Hypothesis> possibleMatches;
    double fieldSize = 0.0;
    int minimalPoints = 0;  // per field
    int maximalPoints = 0;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
