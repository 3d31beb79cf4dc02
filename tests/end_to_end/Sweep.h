// What the sweeps that draw their cases at random share: the instruments they draw from, the blocks they draw
// their cases in, how they measure a case, and the tally of what a block read.
#pragma once

#include "end_to_end/Dice.h"
#include "end_to_end/PrintCheck.h"
#include "virtual-instrument/Model.h"

#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// Of each block of a sweep: so that the whole sweep reads at least 99 % of what it draws.
constexpr double kShareThatMustRead = 0.99;

// Each with its KWPA correction on or off.
constexpr std::uint16_t kOptionWords[] = {
    VirtualInstrument::Option::kFullUv,
    VirtualInstrument::Option::kUvLamp | VirtualInstrument::Option::kUvWavelength,
    VirtualInstrument::Option::kUvLamp | VirtualInstrument::Option::kD50, VirtualInstrument::Option::kUvLamp,
    0};
constexpr VirtualInstrument::Firmware kFirmwares[] = {
    VirtualInstrument::Firmware::V00_03, VirtualInstrument::Firmware::V00_06,
    VirtualInstrument::Firmware::V01_02, VirtualInstrument::Firmware::V03_01};
constexpr double kFeedScaleSpread = 0.02;
constexpr double kLargestNoise = 2.0;  // twice a sound instrument's

// The spectrometer's offsets from the line sensor's centre that the library takes from a calibration, both
// bounds left out.
constexpr double kLeastSpectrometerOffsetXMm = 9.0;
constexpr double kLargestSpectrometerOffsetXMm = 16.0;
constexpr double kLargestSpectrometerOffsetYMm = 3.0;

// The cases of one block of a sweep. Each block draws all the cases before its own from the same seed, so
// that a case is the same whichever blocks a process runs.
template <typename Case>
std::vector<Case> DrawBlock(std::uint32_t seed, int block, int casesPerBlock, Case (*draw)(Dice&, int index))
{
    Dice dice(seed);
    const int first = block * casesPerBlock;
    std::vector<Case> cases;
    for (int index = 0; index < first + casesPerBlock; ++index) {
        Case test = draw(dice, index);
        if (index >= first)
            cases.push_back(std::move(test));
    }
    return cases;
}

// An instrument of either width, with any firmware and option word, and noise up to twice a sound
// instrument's, as the chart sweeps draw it; the case's index gives its seed.
VirtualInstrument::Model DrawModel(Dice& dice, int index);

// The usual offset on a quarter of the instruments, and any other that a calibration allows on the rest.
VirtualInstrument::Point DrawSpectrometerOffset(Dice& dice);

// Sets the definition's options, and feeds the sheet once the library has found none, as an application does;
// stops at the first error.
std::int32_t DefineAndFeed(VirtualInstrument::Instrument& instrument,
                           const VirtualInstrument::Definition& definition,
                           const VirtualInstrument::Sheet& sheet,
                           const VirtualInstrument::Placement& placement);

// What the instrument should give of each ink: the spectrum after the KWPA correction, unless it has that
// off.
Truth TruthFor(const VirtualInstrument::Model& model);

// What a block of a sweep, or all the blocks that a process ran, measured: how many cases, how many of them
// read, and why the others were refused. A sweep adds its own figures of those that read.
struct Tally {
    int measured = 0;
    int read = 0;
    std::map<std::pair<std::int32_t, int>, int> refusals;  // by return code and the library's error code

    // Counts a case that measuring ended in this return code, and tells whether it read. A refusal is printed
    // with the case.
    template <typename Case>
    bool Reads(const Case& test, std::int32_t code)
    {
        if (code == VORA_OK) {
            Count(code, 0);
            return true;
        }
        const Failure error = LastError();
        EXPECT_NE(error.code, 0) << "a failure inside the device layer reached the application as it was";
        Count(code, error.code);
        std::cout << "refused " << test << "\n    returned " << code << ", last error " << error << "\n";
        return false;
    }

    // Counts a case without printing it: one that measuring ended in this return code, with the library's
    // error code after it.
    void Count(std::int32_t code, int errorCode);

    void Add(const Tally& other);
};

// "100 charts, 99 read, refused: 1 returning 12 with 26000", in the sweep's own word for its cases.
std::string Counts(const Tally& tally, const char* cases);

// The sum of the blocks of a sweep that this process ran, printed after the last of them. A sweep that prints
// it adds this as a test environment, and each of its blocks adds its tally.
template <typename SweepTally>
class SweepSummary : public testing::Environment {
public:
    static void Add(const SweepTally& block) { Total().Add(block); }

    void TearDown() override
    {
        if (Total().measured > 0)
            std::cout << Total() << "\n";
    }

private:
    static SweepTally& Total()
    {
        static SweepTally total;
        return total;
    }
};

}  // namespace TestSupport
