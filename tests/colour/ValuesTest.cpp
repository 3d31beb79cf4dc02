/*
 * Checks measure conditions, which are set and read as text under dotted keys, and the numeric
 * types around them: 36-value spectra, vectors of up to four components and float matrices stored
 * row by row. Conditions are compared with a fresh object or with a copy to find out which
 * settings count for equality and which do not. Calls that must fail are mostly followed by a look
 * at what they left behind, because a refused value, a half-applied map and an unsolvable system
 * each have a fixed outcome that callers can rely on.
 */
#include "colour/ColourSupport.h"
#include "colour/math/LinearAlgebra.h"
#include "colour/values/AllowedValues.h"

namespace Orvandel::Tintra::Internals {
namespace {

using namespace ConditionKey;
using testing::ElementsAre;

TEST(MeasureConditions, EachKeyHasItsDefaultItsValuesAndItsRefusal)
{
    // A failure message is the refused text followed by refusal. The values in unlisted are
    // accepted by SetValue in addition to whatever GetAllowedValues returns for the key.
    const struct {
        const char* key;
        const char* initial;
        std::vector<std::string_view> unlisted;
        std::string refusal;
    } cases[] = {
        {"Colorimetric.Observer", "TwoDegree", {}, " is not a valid observertype"},
        {"Colorimetric.Illumination", "D65", {"F2", "F7", "F11"}, " is not a valid illuminationtype"},
        {"Colorimetric.WhiteBase", "Automatic", {}, " is not a valid whitespacetype"},
        {"Colorimetric.DensityStandard", "DIN", {"ANSIE", "ANSII"}, " is not a valid density standard type"},
        {"Colorimetric.DensityFilterMode", "Auto", {}, " is not a valid density filter mode"},
        {"ColorSpaceDescription.Type", "CIELab", {}, " is not a valid color space"},
        {"ColorSpaceDescription.DeltaEFormula", "CIELab", {}, " is not a valid delta E formula"},
        {"ColorSpaceDescription.AbsoluteOrDeltaVector",
         "AbsoluteVector",
         {},
         " is not valid for absolute or relative vectors"},
        {"Physical.Filter", "No", {"LastSelectable"}, " is not a valid filtertype"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        OVMeasureConditions conditions;
        // Case matters: the density filter mode starts as "Auto" and still refuses "auto". With
        // empty text the message is the bare refusal, leading blank included. Neither failure may
        // disturb the initial value, which is read right afterwards.
        EXPECT_FAILS(conditions.SetValue(c.key, "auto"), kTintraCode, "auto" + c.refusal);
        EXPECT_FAILS(conditions.SetValue(c.key, ""), kTintraCode, c.refusal);
        EXPECT_EQ(conditions.GetValue(c.key), c.initial);

        const auto listed = OVMeasureConditions::Initialisator::Instance().GetAllowedValues(c.key);
        EXPECT_THAT(listed, testing::Contains(c.initial));
        std::vector<std::string_view> values(listed.begin(), listed.end());
        // These two texts are no complete illuminations. They need a number behind them, and
        // TextToIllumination refuses them bare, so setting them here would end the test. The views
        // may point into the strings of listed, which therefore has to outlive values.
        std::erase_if(values, [](std::string_view value) { return value == "Dxx" || value == "F"; });
        values.insert(values.end(), c.unlisted.begin(), c.unlisted.end());
        // Accepted for each key of the table, so a condition can be put back to "not known".
        values.push_back("Undefined");
        for (const std::string_view value : values) {
            conditions.SetValue(c.key, value);
            EXPECT_EQ(conditions.GetValue(c.key), value);
            // Only one key differs from a fresh object at a time, so equality must hold exactly
            // when the initial value is set. A key left out of the comparison would show up here.
            EXPECT_EQ(conditions == OVMeasureConditions(), value == c.initial) << value;
        }
    }
}

TEST(MeasureConditions, GridIsReadOnly)
{
    // None of the three writes has an effect, not even the text that is no number. The grid runs
    // from 380 to 730 nm in steps of 10, which makes (730 - 380) / 10 + 1 = 36 points.
    const auto conditions = With({{kPointCount, "3"}, {kFirstWavelength, "x"}, {kLastWavelength, "800nm"}});
    EXPECT_EQ(conditions.GetValue("Physical.NumberOfDataPointsSpectrum"), "36");
    EXPECT_EQ(conditions.GetValue("Physical.WavelengthSpectrumMin"), "380nm");
    EXPECT_EQ(conditions.GetValue("Physical.WavelengthSpectrumMax"), "730nm");
}

TEST(MeasureConditions, IlluminationMayCarryANumber)
{
    // Blanks after the F are skipped and text after the number is ignored. The F number is kept in
    // 8 bits, so 259 becomes 259 - 256 = 3. "Daylight of about" is accepted because it is as long
    // as "Dxx, Temperature:", 17 characters: the number is read after it although the words
    // differ.
    const std::pair<const char*, const char*> readBack[] = {
        {"F3", "F3"},
        {"F 12 tubes", "F12"},
        {"F259", "F3"},
        {"Dxx, Temperature:5000", "Dxx, Temperature:5000"},
        {"Dxx, Temperature: 9300K", "Dxx, Temperature:9300"},
        {"Daylight of about-1", "Dxx, Temperature:-1"},
    };
    for (const auto& [text, expected] : readBack)
        EXPECT_EQ(IlluminationToText(TextToIllumination(text)), expected);

    // Besides missing numbers, those above 32767 are refused, the largest signed 16-bit value. 259
    // passes that limit and wraps later, while 40000 never gets so far.
    for (const char* text :
         {"F", "Foo", "F40000", "D", "D66", "Dxx", "Dxx, Temperature:", "Dxx, Temperature:32768"})
        EXPECT_FAILS(TextToIllumination(text), TestSupport::Failure::kStandardException, "bad cast") << text;
}

TEST(MeasureConditions, CustomKeysShowOnlyWhileEnabledAndCopiesAreIndependent)
{
    OVMeasureConditions conditions;
    EXPECT_FAILS(conditions.SetValue("Foo", "x"), kTintraCode, "Modification not supported for key: Foo");
    conditions.SetValue("CustomCondition", "Enable");
    conditions.SetValue("Foo", "x");
    const OVMeasureConditions copy = conditions;

    // Lower-case "enable" is not the switch word and turns custom keys off. They are hidden rather
    // than deleted: "Foo" reads as "Undefined" now and as "x" again once the switch is back.
    conditions.SetValue("CustomCondition", "enable");
    EXPECT_EQ(conditions.GetValue("Foo"), "Undefined");
    EXPECT_EQ(conditions.GetValue("CustomCondition"), "Undefined");
    EXPECT_EQ(copy.GetValue("CustomCondition"), "Enable");
    conditions.SetValue("CustomCondition", "Enable");
    EXPECT_EQ(conditions.GetValue("Foo"), "x");
    // While custom keys are enabled, an unknown key can be read without failure.
    EXPECT_EQ(conditions.GetValue("Bar"), "Undefined");
    // Custom entries and their switch take no part in equality.
    EXPECT_TRUE(conditions == OVMeasureConditions());

    // The spectrum type takes free text, unlike the keys with a list of values, and it does count
    // for equality.
    conditions.SetValue("Physical.SpectrumType", "anything");
    EXPECT_EQ(conditions.GetValue(kSpectrumType), "anything");
    EXPECT_EQ(copy.GetValue(kSpectrumType), "Remission");
    EXPECT_FALSE(conditions == copy);
}

TEST(MeasureConditions, SeveralValuesApplyInKeyOrderUpToTheFirstFailure)
{
    OVMeasureConditions conditions;
    // Sorted by key, the density standard comes first, then the observer, then the white base.
    // "SPI" is applied, "?" fails, and "Paper" is not reached although it is written first here.
    const OVMeasureConditions::TextMap values = {{"Colorimetric.WhiteBase", "Paper"},
                                                 {"Colorimetric.Observer", "?"},
                                                 {"Colorimetric.DensityStandard", "SPI"}};
    EXPECT_FAILS(conditions.SetValues(values), kTintraCode);
    // There is no rollback: what was set before the failure stays.
    EXPECT_TRUE(conditions == With({{kDensityStandard, "SPI"}}));
}

TEST(MeasureConditions, UserIlluminantCountsByValueAndLastsWhileItIsSelected)
{
    OVMeasureConditions first;
    OVMeasureConditions second;
    first.SetUserIlluminant(Flat(1));
    second.SetUserIlluminant(Flat(2));
    EXPECT_FALSE(first == second);
    // Selecting "Userdefined" without a spectrum is not the same as having one.
    EXPECT_FALSE(first == With({{kIllumination, "Userdefined"}}));
    second.SetUserIlluminant(Flat(1));
    // Only first gets the selection as text, yet both are equal afterwards. SetUserIlluminant has
    // therefore selected "Userdefined" itself, and selecting it again keeps the spectrum.
    first.SetValue(kIllumination, "Userdefined");
    EXPECT_TRUE(first == second);

    // Choosing another illumination through SetValue drops the user spectrum, whereas
    // ReplaceIllumination changes the illumination and leaves the spectrum where it is.
    first.SetValue(kIllumination, "D50");
    second.ReplaceIllumination({IlluminationType::D50});
    EXPECT_FALSE(first.GetUserIlluminant());
    EXPECT_TRUE(second.GetUserIlluminant());
}

TEST(MeasureConditions, AxisNamesFollowSpaceAndKind)
{
    // Axes count from 0, so axis 3 exists for CMYK but gives an empty name for CIELab. The name of
    // a difference is not always "delta" plus the absolute name: "h*" turns into "delta H*".
    const std::tuple<const char*, const char*, std::uint16_t, const char*> cases[] = {
        {"CIELCh", "AbsoluteVector", 2, "h*"}, {"CIELCh", "DeltaVector", 2, "delta H*"},
        {"CMYK", "AbsoluteVector", 3, "K"},    {"CMYK", "DeltaVector", 0, "delta C"},
        {"CIELab", "AbsoluteVector", 3, ""},   {"Undefined", "AbsoluteVector", 0, ""},
    };
    for (const auto& [space, kind, axis, name] : cases)
        EXPECT_EQ(With({{kColorSpace, space}, {kVectorKind, kind}}).GetAxisName(axis), name);
}

TEST(Spectra, HaveThirtySixValuesOnTheGrid)
{
    for (const int size : {0, 35, 37})
        EXPECT_FAILS(
            OVSpectrum{std::vector<float>(size)}, kTintraCode,
            "Illegal spectrum size! (only spectral values [380 - 730nm, 10nm resolution] are supported");
    // Wavelengths are rounded down to the grid: 739 gives (739 - 380) / 10 = 35. Outside the grid
    // the index is 0, which a caller cannot tell from 380 nm.
    for (const auto& [nm, index] : {std::pair(390, 1), {739, 35}, {375, 0}, {740, 0}, {300, 0}})
        EXPECT_EQ(OVSpectrum::IndexOfWavelength(nm), index);
    EXPECT_EQ(OVSpectrum::WavelengthOfIndex(35), 730);
    EXPECT_EQ(OVSpectrum::WavelengthOfIndex(36), 0);
    // Only a value above zero counts as data. A -1 among zeros does not, while 0.001 in the last
    // band is enough.
    EXPECT_FALSE(Except(Flat(0), 500, -1).HasData());
    EXPECT_TRUE(Except(Flat(0), 730, 0.001f).HasData());
}

TEST(ColorVectors, HoldUpToFourComponents)
{
    ColorVector vector(std::vector<float>{1, 1, 1, 1}, {});
    EXPECT_EQ(vector.GetNorm(), 2);
    // The factor has two components, and the other two of the vector stop counting: the norm is
    // sqrt(9 + 16) = 5, not sqrt(27).
    vector.MultiplyElements({std::vector<float>{3, 4}, {}});
    EXPECT_EQ(vector.GetNorm(), 5);
    EXPECT_FAILS(ColorVector(std::vector<float>(5), {}), kTintraCode);
}

TEST(LinearAlgebra, MatricesAreRowMajor)
{
    const std::vector<float> a = {1, 2, 3, 4, 5, 6};  // 2 x 3
    std::vector<float> transposed(6), four(4), three(3), two(2);
    MatrixTranspose(transposed, a, 2, 3);
    EXPECT_THAT(transposed, ElementsAre(1, 4, 2, 5, 3, 6));
    // The same six numbers serve as 2 x 3 on the left and as 3 x 2 on the right, so the first
    // element is 1*1 + 2*3 + 3*5 = 22.
    MatrixTimesMatrix(four, a, a, 2, 3, 2);
    EXPECT_THAT(four, ElementsAre(22, 28, 49, 64));
    MatrixGram(four, transposed, 3, 2);
    EXPECT_THAT(four, ElementsAre(14, 32, 32, 77));
    // The last argument is the distance between rows. Two columns are used out of three: 1 + 2*10
    // = 21 and 4 + 5*10 = 54.
    MatrixTimesVector(two, a, std::array{1.0f, 10.0f}, 2, 2, 3);
    EXPECT_THAT(two, ElementsAre(21, 54));
    MatrixTransposedTimesVector(three, a, std::array{1.0f, 10.0f}, 2, 3);
    EXPECT_THAT(three, ElementsAre(41, 52, 63));
    // Doubles the first four numbers and leaves 3 and 6 alone. The copy after it has negative
    // sizes and must write nothing, or the doubled values would be lost.
    MatrixScaleInPlace(transposed, 2, 2, 2);
    MatrixCopy(transposed, a, -1, -2);
    EXPECT_THAT(transposed, ElementsAre(2, 8, 4, 10, 3, 6));
}

TEST(LinearAlgebra, SolvesSquareAndOverdeterminedSystems)
{
    // An empty w selects the plain solver. The tiny pivot needs a row exchange: without one, float
    // rounding gives x = (1 - 1) / 1e-10 = 0 instead of 1. Squared weights give (1*0 + 4*10) / (1
    // + 4) = 8, where plain ones would give 20 / 3.
    const struct {
        const char* what;
        std::vector<float> a, b, w, x;  // x stays -9 where there is no solution
    } cases[] = {
        {"zero on the diagonal", {0, 1, 1, 0}, {2, 3}, {}, {3, 2}},
        {"tiny first pivot", {1e-10f, 1, 1, 1}, {1, 2}, {}, {1, 1}},
        {"three unknowns", {2, 1, -1, -3, -1, 2, -2, 1, 2}, {8, -11, -3}, {}, {2, 3, -1}},
        {"singular", {1, 2, 2, 4}, {1, 1}, {}, {-9, -9}},
        {"consistent", {1, 0, 0, 1, 1, 1}, {1, 2, 3}, {1, 1, 1}, {1, 2}},
        {"weights count squared", {1, 1}, {0, 10}, {1, 2}, {8}},
        {"too few equations", {1, 1}, {1}, {1}, {-9, -9}},
    };
    for (auto c : cases) {
        const std::size_t n = c.x.size();
        // The -9 must survive a failed solve, which shows that x is left untouched. gram,
        // rightSide and the two index lists are working storage that the caller has to provide in
        // these sizes.
        std::vector<float> x(n, -9), gram(n * n), rightSide(n);
        std::vector<int> rowStart(n), perm(n);
        const bool solved =
            c.w.empty() ? SolveLinearSystem(c.b, c.a, x)
                        : SolveWeightedLeastSquares(c.w, c.b, c.a, x, {gram, rightSide, {rowStart, perm}});
        EXPECT_EQ(solved, c.x[0] != -9) << c.what;
        EXPECT_THAT(x, Near(c.x, 1e-5f)) << c.what;
    }
}

}  // namespace
}  // namespace Orvandel::Tintra::Internals
