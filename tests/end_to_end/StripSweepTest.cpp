// Control strips drawn at random from everything that docs/charts.md promises to read: every type, either end
// first, bases, instruments, spectrometer offsets, noise, skew, feed scale and shift. A strip may be refused,
// rarely; a strip that is read must give every field as it was printed, in its row.
#include "end_to_end/Sweep.h"
#include "virtual-instrument/sheets/ControlStrips.h"
#include "virtual-instrument/sheets/Inks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>

namespace {

using namespace TestSupport;
using namespace VirtualInstrument;

constexpr std::uint32_t kSeed = 29;
constexpr int kBlocks = 4;  // one process each
constexpr int kStripsPerBlock = 200;
constexpr int kFields = 5;

// What the documents promise.
constexpr double kSkewLimit = 0.05;
constexpr double kLargestShiftMm = 3.0;
// The line that the instrument scans keeps this far inside the side edges of every field, from its one end to
// its other, as docs/charts.md states: the spot's radius, and a little for where the head stops.
constexpr double kSpotClearanceMm = 1.8;
// Spectrometer offsets as instruments come, around the usual one of 11.84 mm.
constexpr double kLeastOffsetXMm = 10.0;
constexpr double kLargestOffsetXMm = 13.0;
constexpr double kLargestOffsetYMm = 1.5;

// Even a noisy instrument averages a field to this, in every band; a field read partly beside it is off by
// several times as much.
constexpr double kLargestBandError = 0.01;

struct Base {
    const char* name;
    Ink (*ink)();
};
// As yellowish as docs/charts.md allows, and no more: the white field must not pass for the yellow one.
constexpr double kLeastBlueOfBase = 0.14;
Ink WarmestBase()
{
    return IvoryBase(kLeastBlueOfBase);
}
constexpr Base kBases[] = {{"PhotographicBase", PhotographicBase},
                           {"WarmestBase", WarmestBase},
                           {"PlainPaper", PlainPaper},
                           {"BrightenedPaper", BrightenedPaper}};

struct Case {
    int index = 0;
    int type = 0;
    const Base* base = nullptr;
    Placement placement;
    Model model;
};

std::ostream& operator<<(std::ostream& stream, const Case& strip)
{
    const Placement& placement = strip.placement;
    const Model& model = strip.model;
    return stream << "strip " << strip.index << ": PrintControlStrip(" << strip.type << ", "
                  << strip.base->name << "()), {.skew = " << placement.skew << ", .shift = {"
                  << placement.shift.x << ", " << placement.shift.y
                  << "}, .feedScale = " << placement.feedScale << ", .upsideDown = " << placement.upsideDown
                  << "}, {.firmware = Firmware(" << static_cast<int>(model.firmware) << "), .options = 0x"
                  << std::hex << model.options << std::dec << ", .spectrometerOffsetMm = {"
                  << model.spectrometerOffsetMm.x << ", " << model.spectrometerOffsetMm.y
                  << "}, .noise = " << model.noise << ", .seed = " << model.seed << "}";
}

// How far the scanned line lies from the middle of the strip, in the strip's own millimetres, where it
// crosses the given depth behind the leading edge as the strip goes in. The instrument scans at half of
// `ChartSizeX` from the strip's nominal left edge, and the strip turns about its top left corner.
double LineFromMiddleMm(const ControlStrip& strip, const Placement& placement, double depthMm)
{
    const double width = strip.sheet.Width();
    const double length = std::hypot(1.0, placement.skew);
    const double across = (width / 2 - placement.shift.x) / length + depthMm * placement.skew / length;
    return across - width / 2;
}

// Whether the scanned line keeps clear of the side edges of every field, along its whole length.
bool IsWithinReach(const ControlStrip& strip, const Placement& placement)
{
    const double room = strip.fieldWidthMm / 2 - kSpotClearanceMm;
    for (const ControlStrip::Field& field : strip.fields) {
        for (const double end : {-0.5, 0.5}) {
            const double printed = field.y + end * strip.fieldLengthMm;
            const double depth = placement.upsideDown ? strip.sheet.Length() - printed : printed;
            if (std::abs(LineFromMiddleMm(strip, placement, depth)) > room)
                return false;
        }
    }
    return true;
}

// Draws again whenever the scanned line would leave a field.
Case Draw(Dice& dice, int index)
{
    for (;;) {
        Case strip;
        strip.index = index;
        Placement& placement = strip.placement;
        Model& model = strip.model;

        strip.type = kControlStripTypes[dice.Below(kControlStripTypes.size())];
        strip.base = &dice.Of(kBases);
        model.firmware = dice.Of(kFirmwares);
        model.options = dice.Of(kOptionWords);
        if (dice.Below(2))
            model.options |= Option::kKwpaOff;
        if (dice.Below(2))
            model.options |= Option::kWide;
        model.spectrometerOffsetMm = {dice.Between(kLeastOffsetXMm, kLargestOffsetXMm),
                                      dice.Between(-kLargestOffsetYMm, kLargestOffsetYMm)};
        model.noise = dice.Between(0, kLargestNoise);
        model.seed = static_cast<std::uint64_t>(index) + 1;
        model.keepsTranscript = false;

        // Half-open ranges, as in the chart sweep. The skew is given in motor millimetres.
        placement.feedScale = dice.Between(1 - kFeedScaleSpread, 1 + kFeedScaleSpread);
        placement.skew = dice.Between(-kSkewLimit, kSkewLimit) / placement.feedScale;
        placement.shift = {dice.Between(-kLargestShiftMm, kLargestShiftMm),
                           dice.Between(-kLargestShiftMm, kLargestShiftMm)};
        placement.upsideDown = dice.Below(2) == 1;

        if (IsWithinReach(PrintControlStrip(strip.type, strip.base->ink()), placement))
            return strip;
    }
}

// As an application does it; stops at the first error.
std::int32_t Measure(Instrument& instrument, const Case& test, const ControlStrip& strip)
{
    const std::int32_t code = DefineAndFeed(instrument, strip.definition, strip.sheet, test.placement);
    return code != VORA_OK ? code : VORA_TriggerMeasurement(1);
}

// The largest difference in any band between a row and the field it stands for.
double WorstBandError(const ControlStrip& strip, const Truth& truth)
{
    double worst = 0;
    for (int field = 0; field < kFields; ++field) {
        const Bands measured = ReadSpectrum(field, 0);
        const Bands printed = truth(strip.fields[field].ink);
        for (std::size_t band = 0; band < printed.size(); ++band)
            worst = std::max(worst, std::abs(measured[band] - printed[band]));
    }
    EXPECT_EQ(TryToRead(kFields), VORA_ERROR_NO_RESULT) << "a row too many";
    return worst;
}

// The counts, and how far the strips that read were off their print.
struct StripTally : Tally {
    double worstBandError = 0;

    void Add(const StripTally& other)
    {
        Tally::Add(other);
        worstBandError = std::max(worstBandError, other.worstBandError);
    }
};

std::ostream& operator<<(std::ostream& stream, const StripTally& tally)
{
    return stream << "strip sweep: " << Counts(tally, "strips") << "; worst band off by "
                  << tally.worstBandError;
}

const testing::Environment* const kSummary = testing::AddGlobalTestEnvironment(new SweepSummary<StripTally>);

class StripSweep : public testing::TestWithParam<int> {};

TEST_P(StripSweep, ReadsNearlyEveryStripAndNeverAWrongOne)
{
    StripTally tally;
    for (const Case& test : DrawBlock(kSeed, GetParam(), kStripsPerBlock, Draw)) {
        SCOPED_TRACE(testing::Message() << test);
        const ControlStrip strip = PrintControlStrip(test.type, test.base->ink());
        const Library library(test.model);
        if (!tally.Reads(test, Measure(*library, test, strip)))
            continue;
        const double worst = WorstBandError(strip, TruthFor(test.model));
        EXPECT_LE(worst, kLargestBandError);
        tally.worstBandError = std::max(tally.worstBandError, worst);
    }
    std::cout << tally << "\n";
    SweepSummary<StripTally>::Add(tally);
    EXPECT_GE(tally.read, kShareThatMustRead * tally.measured);
}

INSTANTIATE_TEST_SUITE_P(, StripSweep, testing::Range(0, kBlocks));

}  // namespace
