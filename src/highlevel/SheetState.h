// Where the sheet lies, as far as the library can follow it, and where the end of a chart or a failure takes
// it. The instrument tells neither: its line sensor sees a sheet only under itself, and a reset wipes its
// count.
#pragma once

#include "lowlevel/SheetPath.h"

#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

// After a failure the sheet lies as docs/interface.md tells:
//   refused before it moved (16000, a definition or a type): where it waits, its place unchanged;
//   a pre-scan or a strip that failed once it moved: returned, or in endless mode back where it started;
//   a chart's row that failed: returned, or in endless mode back above row 0 (before row 0, where it
//   started); the instrument lost: left behind, and given back, or in endless mode wound back, by the next
//   wait.
class SheetState {
public:
    enum class Place {
        // The library has just started: a sheet may lie anywhere in the rollers.
        Unknown,
        // None is in, or one that has been followed from where it was fed, at which its count starts.
        FromItsEdge,
        // Wound back in endless mode: its count starts where it was wound back to.
        Kept,
        // A control strip drawn in since the last wait, which may lie in the rollers out of sight.
        Strip,
        // A failure could not give it back, since the instrument was out of reach.
        LeftBehind,
    };

    // In endless mode the sheet goes back to a place above its first row, which is then counted as this.
    static constexpr float kEndlessHomeYMm = 10.0f;
    // A count this close to a place is taken to stand there.
    static constexpr float kSheetMovedMm = 0.1f;

    bool IsLeftBehind() const { return place == Place::LeftBehind; }

    // --- What happens to the sheet, in the order of its way through the instrument.

    // The wait gives back any sheet of unknown place, and outside endless mode any that it finds in; it
    // counts the next one from its edge.
    bool IsKeptByTheWait(bool endless) const { return endless && place != Place::Unknown; }
    void Cleared()
    {
        place = Place::FromItsEdge;
        home = {};
    }
    // Once the wait has looked, a strip that was drawn in before lies out of sight, or has gone.
    void Looked()
    {
        if (place == Place::Strip)
            place = Place::FromItsEdge;
    }

    // Until row 0 has been found, a failure takes the sheet back to where its chart or strip started.
    void ChartStarted(float y) { home = {y, y}; }
    void StripStarted(float y)
    {
        place = Place::Strip;
        home = {y, y};
    }
    // From then on endless mode winds the sheet back to the place that row 0 gives.
    void Row0Found(float windBackY) { home = {windBackY, kEndlessHomeYMm}; }

    // Given back, or in endless mode wound back, at the end of a chart or after a failure.
    void Returned(bool endless)
    {
        place = endless ? Place::Kept : Place::FromItsEdge;
        const float y = HomeCount(endless);
        home = {y, y};
    }
    // The instrument has gone before it could be given back; the next wait gives it back.
    void LeftBehindUnlessHome(float y, bool endless)
    {
        if (!IsHome(y, endless))
            place = Place::LeftBehind;
    }

    // --- What that decides.

    // A pre-scan must not draw in what the wait has not seen.
    bool NeedsAWait() const { return place == Place::Strip || place == Place::LeftBehind; }

    // Where a return sends the sheet: in endless mode home, otherwise out. One whose count does not start at
    // its edge is sent as far as the rollers reach.
    float ReturnTarget(bool endless, float yOutside) const
    {
        if (endless)
            return home.y;
        return place == Place::FromItsEdge || place == Place::Strip ? yOutside : LowLevel::kEjectYMm;
    }
    // The count that a returned sheet is given.
    float HomeCount(bool endless) const { return endless ? home.countY : 0.0f; }

    // A sheet that is home already stays: a failed row is cleaned up twice, and in endless mode a second
    // return would wind the sheet out of the rollers. Outside endless mode a sheet that endless mode kept is
    // never home, wherever its count stands.
    bool IsHome(float y, bool endless) const
    {
        if (place == Place::LeftBehind || (place == Place::Kept && !endless))
            return false;
        return std::abs(y - HomeCount(endless)) <= kSheetMovedMm;
    }

private:
    struct Home {
        float y = 0;       // where the sheet goes back to in endless mode, in its count
        float countY = 0;  // the count that it is given there
    };

    Place place = Place::Unknown;
    Home home;
};

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
