// Compares the colour formulas with those of Little CMS.
#include "colour/spaces/ColorDifferences.h"
#include "colour/spaces/ColorSpaces.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <random>

namespace Orvandel::Tintra::Internals {
namespace {

constexpr int kColorCount = 5000;
// An absolute limit, applied to the worst single component of a converted colour and to a colour
// difference as a whole.
constexpr double kTolerance = 0.001;

// Supplies random colours and the conversion to the library's type. Each test gets a new fixture
// and so starts from the same seed, which lets a failing colour turn up again on the next run.
class LittleCms : public testing::Test {
protected:
    float Between(float low, float high) { return std::uniform_real_distribution(low, high)(random); }

    // Braces evaluate from left to right, so the draws go to L, a and b in that order.
    ColorVector AnyLab() { return {Between(0, 100), Between(-100, 100), Between(-100, 100), {}}; }

    static cmsCIELab Theirs(const ColorVector& lab) { return {lab[0], lab[1], lab[2]}; }

    static double LargestGap(const ColorVector& ours, double c0, double c1, double c2)
    {
        return std::max({std::abs(ours[0] - c0), std::abs(ours[1] - c1), std::abs(ours[2] - c2)});
    }

    std::mt19937 random{1931};
};

TEST_F(LittleCms, AgreesOnLabAndLCh)
{
    // Both sides must use the same white. The library gets ours, on our scale, so that the results
    // can be compared directly.
    const Triple ourWhite = GetWhitePointXYZ({});
    const cmsCIEXYZ white = {ourWhite[0], ourWhite[1], ourWhite[2]};
    for (int i = 0; i < kColorCount; ++i) {
        const ColorVector lab = AnyLab();
        const cmsCIELab theirLab = Theirs(lab);
        SCOPED_TRACE(testing::PrintToString(lab.GetTriple()));

        cmsCIEXYZ xyz;
        cmsLab2XYZ(&white, &xyz, &theirLab);
        const ColorVector ourXyz = LabToXYZ(lab);
        ASSERT_LE(LargestGap(ourXyz, xyz.X, xyz.Y, xyz.Z), kTolerance);

        // Only real colours: the slope of the line near black is rounded, which tells far below zero.
        xyz = {std::abs(ourXyz[0]), std::abs(ourXyz[1]), std::abs(ourXyz[2])};
        cmsCIELab back;
        cmsXYZ2Lab(&white, &back, &xyz);
        ASSERT_LE(LargestGap(XYZToLab(ColorVector(xyz.X, xyz.Y, xyz.Z, {})), back.L, back.a, back.b),
                  kTolerance);

        cmsCIELCh lch;
        cmsLab2LCh(&lch, &theirLab);
        ASSERT_LE(LargestGap(LabToLCh(lab), lch.L, lch.C, lch.h), kTolerance);
    }
}

TEST_F(LittleCms, AgreesOnColorDifferences)
{
    for (int i = 0; i < kColorCount; ++i) {
        const ColorVector first = AnyLab();
        const ColorVector far = AnyLab();
        // Differs from first by at most 2 in each component, the range of small differences.
        const ColorVector close(first[0] + Between(-2, 2), first[1] + Between(-2, 2),
                                first[2] + Between(-2, 2), {});
        // This colour and the next lie on either side of hue 0. For (40, 5) and (40, -5) the hues
        // are about 7 and 353 degrees: they are 14 apart, not 346, and their mean is 0, not 180.
        const ColorVector aboveZero(first[0], Between(0, 80), Between(0, 10), {});
        const ColorVector belowZero(close[0], Between(0, 80), Between(-10, 0), {});
        // Without chroma there is no hue, a case the formulas have to treat separately.
        const ColorVector grey(far[0], 0, 0, {});
        // Odd rounds use three different factors, so that exchanging two of them is noticed.
        const DifferenceFactors k = i % 2 == 0 ? DifferenceFactors{} : DifferenceFactors{2, 1.5f, 1.2f};

        // The hue pair runs in both orders because the CMC formula takes its weights from the
        // first colour and is not symmetric.
        for (const auto& [one, two] : {std::pair(first, far),
                                       {first, close},
                                       {aboveZero, belowZero},
                                       {belowZero, aboveZero},
                                       {grey, first}}) {
            const cmsCIELab a = Theirs(one);
            const cmsCIELab b = Theirs(two);
            // Called only when an assertion fails, so the text costs nothing in the normal case.
            const auto pair = [&] {
                return testing::PrintToString(std::array{a.L, a.a, a.b, b.L, b.a, b.b});
            };
            ASSERT_NEAR(VectorDistance(one, two), cmsDeltaE(&a, &b), kTolerance) << pair();
            ASSERT_NEAR(DeltaECMCKernel(one, two, k), cmsCMCdeltaE(&a, &b, k.kL, k.kC), kTolerance) << pair();
            ASSERT_NEAR(DeltaE2000Kernel(one, two, k), cmsCIE2000DeltaE(&a, &b, k.kL, k.kC, k.kH), kTolerance)
                << pair();
        }
    }
}

}  // namespace
}  // namespace Orvandel::Tintra::Internals
