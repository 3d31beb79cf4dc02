// A printed sheet: shapes with reflectance spectra, in millimetres. x runs from the sheet's left edge to the
// right, y from its leading edge down the chart.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace VirtualInstrument {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// What a printed area does with light.
struct Ink {
    std::function<double(double nm)> reflectance;  // 0 to 1, defined from 300 nm to 830 nm
    double brightener = 0.0;  // how strongly it fluoresces under UV; 1 is a well-brightened office paper
};

// 380 nm to 730 nm in steps of 10 nm.
using Bands = std::array<double, 36>;

// What an ideal instrument reports without UV: the reflectance averaged over a triangle 10 nm wide at half
// height.
Bands TrueSpectrum(const Ink& ink);

class Sheet {
public:
    using InkId = int;
    static constexpr InkId kPaper = 0;
    static constexpr InkId kOffSheet = -1;

    // A stretch of one ink, from the end of the run before it; 0 is the start of the cut and 1 its end.
    struct Run {
        double end;
        InkId ink;
    };

    Sheet(double widthMm, double lengthMm, Ink paper);

    double Width() const { return width; }
    double Length() const { return length; }

    InkId AddInk(Ink ink);
    const std::vector<Ink>& Inks() const { return inks; }

    // A later shape covers an earlier one. A polygon must be convex.
    void AddPolygon(std::vector<Point> corners, InkId ink);
    void AddRectangle(Point centre, double widthMm, double heightMm, InkId ink);

    // The inks along a straight line, exactly. `runs` is replaced, so that a caller can reuse its storage.
    // One thread at a time.
    void Cut(Point from, Point to, std::vector<Run>& runs) const;

private:
    struct Bounds {
        Point low;
        Point high;
    };

    struct Shape {
        Bounds bounds;
        std::vector<Point> corners;  // clockwise on the page; none when the shape fills its bounds
        InkId ink;
    };

    // The part of a cut that lies inside a shape.
    struct Stretch {
        double begin;
        double end;
        int shape;
    };

    class Line;

    void Add(Shape shape);
    template <typename Visit>
    void ForEachCell(const Bounds& bounds, Visit visit) const;
    Run TopRunFrom(double begin, double limit) const;

    double width;
    double length;
    std::vector<Ink> inks;
    std::vector<Shape> shapes;  // in the order of printing

    // A grid over the sheet, row by row. Each cell lists the shapes whose bounds reach into it.
    int gridColumns;
    int gridRows;
    std::vector<std::vector<int>> cells;

    mutable std::vector<Stretch> stretches;  // storage that one cut hands on to the next
};

// How a sheet lies in the instrument once it has been fed.
struct Placement {
    double skew = 0.0;        // the slope of the sheet's rows; the feed's count stretches it by feedScale
    Point shift{};            // of its top left corner from the nominal place, in mm
    double feedScale = 1.0;   // motor millimetres per millimetre of sheet
    bool upsideDown = false;  // turned by half a circle, trailing edge first
};

}  // namespace VirtualInstrument
