/*
 * Tells which optical responses lie along a line under the head. Cut maps the line into the
 * coordinates of the sheet, fills the parts beside it from the floor, and returns stretches whose
 * ends rise from 0 to 1. Feed brings a sheet in; Pull, CountMovingSample and RollTo can take it
 * away, after which only the floor is seen. Both surfaces work out a response when it is first
 * needed and keep it.
 */
#include "virtual-instrument/Scene.h"

#include "virtual-instrument/Truth.h"

#include <cmath>

namespace VirtualInstrument {
namespace {

constexpr double kGuideBeyondSpotMm = 9.0;  // where the sheet's left edge runs, with the head at home
constexpr double kFrontGripMm = 20.0;
constexpr double kRearGripMm = 100.0;

// The floor does not move with the feed. It is drawn as a sheet with the home position at this point.
constexpr Point kHomeOnFloorMm = {20.0, 20.0};
constexpr double kFloorWidthMm = 420.0;
constexpr double kFloorDepthMm = 2.0 * kHomeOnFloorMm.y;
constexpr double kBrightStripeMm = 5.0;
constexpr double kLineSensorTileMm = 6.0;
constexpr double kSpotTileMm = 7.0;
constexpr double kSmudgeMm = 2.0;

Ink Grey(double reflectance)
{
    return {[reflectance](double) { return reflectance; }};
}

}  // namespace

// The slots are counted here once, so all inks must be in the sheet before it becomes a Surface.
Scene::Surface::Surface(Sheet printed) : print(std::move(printed)), responses(print.Inks().size()) {}

const Response* Scene::Surface::Find(Sheet::InkId ink, const Model& model)
{
    // Indexes without a check, so kOffSheet must be replaced before it gets here. The pointer
    // stays good as long as the Surface does.
    std::unique_ptr<Response>& response = responses[ink];
    if (!response)
        response = std::make_unique<Response>(ResponseOf(print.Inks()[ink], model));
    return response.get();
}

Scene::Scene(const Model& model) : model(model)
{
    LayFloor();
}

void Scene::LayFloor()
{
    // Later shapes cover earlier ones, so the order is stripe, tiles, smudge.
    Sheet print(kFloorWidthMm, kFloorDepthMm, Grey(0.25));
    print.AddRectangle({kFloorWidthMm / 2.0, kHomeOnFloorMm.y}, kFloorWidthMm, kBrightStripeMm,
                       print.AddInk(Grey(0.85)));

    const Point spot = {kHomeOnFloorMm.x + model.spectrometerOffsetMm.x, kHomeOnFloorMm.y};
    const Sheet::InkId tile = print.AddInk(WhiteTile());
    print.AddRectangle(kHomeOnFloorMm, kLineSensorTileMm, kFloorDepthMm, tile);
    print.AddRectangle(spot, kSpotTileMm, kFloorDepthMm, tile);
    if (model.defects.dirtyTile)
        print.AddRectangle({spot.x + kSmudgeMm, spot.y}, kSmudgeMm, kFloorDepthMm, print.AddInk(Grey(0.7)));
    // Replaces the old floor together with its responses, so pointers from an earlier Cut end
    // here.
    floor.emplace(std::move(print));
}

void Scene::Feed(PlacedSheet fed)
{
    sheet.emplace(std::move(fed.sheet));
    placement = fed.placement;
    // Scales the row direction to length 1: skew 0.75 has length 1.25 and gives (0.8, 0.6).
    const double length = std::sqrt(1.0 + placement.skew * placement.skew);
    alongRows = {1.0 / length, placement.skew / length};
}

void Scene::Pull(std::size_t afterSamples)
{
    samplesUntilPulled = afterSamples;
    if (afterSamples == 0)
        sheet.reset();
}

void Scene::CountMovingSample()
{
    // Pull(3) lets three moving samples pass and drops the sheet after the third. At 0 no
    // countdown runs, and the test keeps the unsigned count from wrapping.
    if (samplesUntilPulled > 0)
        Pull(samplesUntilPulled - 1);
}

void Scene::RollTo(double feedMm)
{
    if (!IsSheetWithin(feedMm, kFrontGripMm, kRearGripMm))
        sheet.reset();
}

bool Scene::ShowsSheet(double feedMm) const
{
    return IsSheetWithin(feedMm, kLineSensorLengthMm / 2.0, kLineSensorLengthMm / 2.0);
}

bool Scene::IsSheetWithin(double feedMm, double beforeMm, double behindMm) const
{
    // The sheet's length is turned into motor millimetres to match the feed. A 300 mm sheet at
    // scale 1 stays in the rollers between -20 and 400 mm.
    return sheet && feedMm > -beforeMm && feedMm < sheet->print.Length() * placement.feedScale + behindMm;
}

Point Scene::OnSheet(Point head, Point offset) const
{
    const double x =
        head.x + offset.x - model.spectrometerOffsetMm.x - kGuideBeyondSpotMm - placement.shift.x;
    // Only the fed distance is scaled; the offset is a real length on the head.
    const double y = head.y / placement.feedScale + offset.y - placement.shift.y;
    // Turns the axes to follow the rows: with rows along (0.8, 0.6), that very point becomes (1,
    // 0).
    const Point point = {x * alongRows.x + y * alongRows.y, y * alongRows.x - x * alongRows.y};
    if (placement.upsideDown)
        return {sheet->print.Width() - point.x, sheet->print.Length() - point.y};
    return point;
}

const std::vector<Scene::Stretch>& Scene::Cut(Point head, Point from, Point to)
{
    stretches.clear();
    // A long sheet that runs askew slides under the tiles, not over them.
    if (!sheet || head.x < kLineSensorTileMm / 2.0) {
        CutFloor(head, from, to, 0.0, 1.0);
        return stretches;
    }

    sheet->print.Cut(OnSheet(head, from), OnSheet(head, to), sheet->runs);
    double start = 0.0;
    for (const Sheet::Run& run : sheet->runs) {
        // The floor shows wherever the line leaves the sheet, from the end of the run before.
        if (run.ink == Sheet::kOffSheet)
            CutFloor(head, from, to, start, run.end);
        else
            stretches.push_back({run.end, sheet->Find(run.ink, model)});
        start = run.end;
    }
    return stretches;
}

void Scene::CutFloor(Point head, Point from, Point to, double start, double end)
{
    const auto onFloor = [&](double along) {
        return Point{kHomeOnFloorMm.x + head.x + std::lerp(from.x, to.x, along),
                     kHomeOnFloorMm.y + std::lerp(from.y, to.y, along)};
    };
    floor->print.Cut(onFloor(start), onFloor(end), floor->runs);
    for (const Sheet::Run& run : floor->runs) {
        // Beyond the drawn floor its base grey goes on.
        const Sheet::InkId ink = run.ink == Sheet::kOffSheet ? Sheet::kPaper : run.ink;
        // The floor's runs count from 0 to 1 within this part alone: with a part from 0.6 to 1, an
        // end at 0.5 becomes 0.8.
        stretches.push_back({std::lerp(start, end, run.end), floor->Find(ink, model)});
    }
}

}  // namespace VirtualInstrument
