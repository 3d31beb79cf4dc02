// What lies under the head: the white tiles, the backing, and a sheet while the rollers hold one.
#pragma once

#include "virtual-instrument/Model.h"
#include "virtual-instrument/Operator.h"
#include "virtual-instrument/Optics.h"
#include "virtual-instrument/Sheet.h"

#include <memory>
#include <optional>
#include <vector>

namespace VirtualInstrument {

constexpr int kDiodeCount = 102;
constexpr double kLineSensorLengthMm = 16.54;

// A place of the head is a Point: X of the line sensor, and how far the rollers have fed.
class Scene {
public:
    // Like Sheet::Run.
    struct Stretch {
        double end;
        const Response* response;
    };

    explicit Scene(const Model& model);

    // Follows a change of the model's defects.
    void LayFloor();

    void Feed(PlacedSheet fed);
    void Pull(std::size_t afterSamples);
    void CountMovingSample();
    // Lets go of a sheet that has run out of the rollers.
    void RollTo(double feedMm);
    bool HoldsSheet() const { return sheet.has_value(); }
    bool ShowsSheet(double feedMm) const;

    // What lies along a line whose ends are given from the line sensor's centre. Good until the next call.
    const std::vector<Stretch>& Cut(Point head, Point from, Point to);

private:
    // A sheet with the responses of its inks, each worked out when it is first seen.
    struct Surface {
        explicit Surface(Sheet printed);
        const Response* Find(Sheet::InkId ink, const Model& model);

        Sheet print;
        std::vector<std::unique_ptr<Response>> responses;
        std::vector<Sheet::Run> runs;
    };

    bool IsSheetWithin(double feedMm, double beforeMm, double behindMm) const;
    Point OnSheet(Point head, Point offset) const;
    void CutFloor(Point head, Point from, Point to, double start, double end);

    const Model& model;
    std::optional<Surface> floor;
    std::optional<Surface> sheet;
    Placement placement;
    Point alongRows;  // a unit vector
    std::size_t samplesUntilPulled = 0;
    std::vector<Stretch> stretches;
};

}  // namespace VirtualInstrument
