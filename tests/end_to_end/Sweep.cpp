/*
 * Draws random instruments, brings a sheet to the point where it can be measured, and counts how
 * the cases ended. All draws advance the one Dice passed in, so adding, dropping or reordering a
 * draw changes the later cases of the same seed. Counting and adding both keep `measured` equal to
 * `read` plus the sum of the refusals, so blocks can be summed in any order.
 */
#include "end_to_end/Sweep.h"

#include <cmath>
#include <sstream>

namespace TestSupport {

using namespace VirtualInstrument;

Model DrawModel(Dice& dice, int index)
{
    Model model;
    // Drawn first though applied last: this line, not the one that sets the bit, fixes its place
    // in the sequence of draws.
    const bool wide = dice.Below(2) == 1;
    model.firmware = dice.Of(kFirmwares);
    // One draw after the other: the operands of an expression may be evaluated in any order.
    model.options = dice.Of(kOptionWords);
    if (dice.Below(2))
        model.options |= Option::kKwpaOff;
    if (wide)
        model.options |= Option::kWide;
    model.noise = dice.Between(0, kLargestNoise);
    model.seed = static_cast<std::uint64_t>(index) + 1;
    model.keepsTranscript = false;
    return model;
}

Point DrawSpectrometerOffset(Dice& dice)
{
    constexpr double kStepMm = 0.01;
    if (dice.Below(4) == 0)
        return Model{}.spectrometerOffsetMm;
    // Both ends can be drawn: for x, 9.01 to 15.99 gives lround(6.98 / 0.01) + 1 = 699 steps, 0 to
    // 698. Rounding keeps the last step where the quotient falls just short of a whole number.
    const auto draw = [&](double least, double largest) {
        return least + kStepMm * dice.Below(static_cast<int>(std::lround((largest - least) / kStepMm)) + 1);
    };
    const double x = draw(kLeastSpectrometerOffsetXMm + kStepMm, kLargestSpectrometerOffsetXMm - kStepMm);
    const double y = draw(-kLargestSpectrometerOffsetYMm + kStepMm, kLargestSpectrometerOffsetYMm - kStepMm);
    return {x, y};
}

std::int32_t DefineAndFeed(Instrument& instrument, const Definition& definition, const Sheet& sheet,
                           const Placement& placement)
{
    std::int32_t code = VORA_OK;
    // After a failure the loop runs on but sets nothing more, so the first error code survives.
    for (const OptionText& option : definition)
        code = code != VORA_OK ? code : VORA_SetOption(option.name.c_str(), option.value.c_str());
    if (code == VORA_OK)
        code = VORA_IsChartInserted();
    // A sheet that is already in answers VORA_OK and is not fed again.
    if (code == VORA_NO_CHART) {
        instrument.Feed(sheet, placement);
        code = VORA_IsChartInserted();
    }
    return code;
}

Truth TruthFor(const Model& model)
{
    // Copied out of the model, so the returned function may outlive it.
    const bool kwpa = !model.Has(Option::kKwpaOff);
    return [kwpa](const Ink& ink) { return kwpa ? WithKwpa(TrueSpectrum(ink)) : TrueSpectrum(ink); };
}

void Tally::Count(std::int32_t code, int errorCode)
{
    ++measured;
    if (code == VORA_OK)
        ++read;
    else
        ++refusals[{code, errorCode}];
}

void Tally::Add(const Tally& other)
{
    measured += other.measured;
    read += other.read;
    for (const auto& [codes, count] : other.refusals)
        refusals[codes] += count;
}

std::string Counts(const Tally& tally, const char* cases)
{
    std::ostringstream stream;
    stream << tally.measured << " " << cases << ", " << tally.read << " read, refused:";
    for (const auto& [codes, count] : tally.refusals)
        stream << " " << count << " returning " << codes.first << " with " << codes.second;
    if (tally.refusals.empty())
        stream << " none";
    return stream.str();
}

}  // namespace TestSupport
