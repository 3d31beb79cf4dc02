/*
 * Checks measured spectra from raw counts to the corrected result. A record holds a list of
 * spectra with one current position, and arithmetic, band matrix and corrections change the
 * current spectrum in place. Raw rows are kept beside the spectra and are turned into them by
 * separate calls. Corrections form a chain behind a head and run in the order in which they were
 * appended. Several tests look at the record after a failure, because work already done is not
 * undone.
 */
#include "common/KWPASpectrumCorrection.h"
#include "common/KWPATable.h"
#include "common/RawSpectralData.h"
#include "support/Failure.h"

#include <numeric>

namespace Orvandel::DeviceDriver::Generic::Calculation {
namespace {

using testing::ElementsAre;
using Values = std::vector<float>;

constexpr int kRuntimeError = TestSupport::Failure::kStandardException;

// Integration time and gain default to 0, so records made without them match each other in
// arithmetic.
SpectralData Record(const Values& values, float integrationTime = 0.0f, int gain = 0)
{
    SpectralData record = MakeSpectralData(values);
    record.SetIntegrationTime(integrationTime);
    record.SetGain(gain);
    return record;
}

TEST(SpectralData, CurrentSpectrumStaysInsideTheList)
{
    SpectralData record;
    record.NextSpectrum();
    EXPECT_FAILS(record.GetCurrentSpectrum(), kRuntimeError, "Data not valid");

    record.Resize(2);
    record.SetCurrentSpectrum({1.0f});
    record.NextSpectrum();
    record.SetCurrentSpectrum({2.0f});
    // At the last spectrum the step has no effect, so the second one stays current.
    record.NextSpectrum();
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(2.0f));
    // Resizing to the same length keeps the spectra and makes the first one current again.
    record.Resize(2);
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(1.0f));
}

TEST(SpectralData, ArithmeticNeedsCompatibleRecords)
{
    SpectralData record = Record({6, 8, 10}, 0.01f);
    // Integration times may differ a little: 0.0009 is accepted here and 0.0015 is refused below.
    // The values are 2, 2, 2 now and 4, 4, 4 after the multiplication.
    record -= Record({4, 6, 8}, 0.0109f);
    record *= Record({2, 2, 2}, 0.01f);
    EXPECT_FAILS(record -= Record({1, 1}, 0.01f), kRuntimeError,
                 "Unable to calculate (different vector size)");
    EXPECT_FAILS(record -= Record({1, 1, 1}, 0.01f, 1), kRuntimeError,
                 "Unable to calculate (different gain)");
    EXPECT_FAILS(record -= Record({1, 1, 1}, 0.0115f), kRuntimeError,
                 "Unable to calculate (different integration time)");
    // The division runs element by element: 4 / 2 = 2 is already stored when the zero is met, so
    // the record ends as 2, 4, 4.
    EXPECT_FAILS(record /= Record({2, 0, 2}, 0.01f), kRuntimeError, "Unable to divide (division by zero)");
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(2, 4, 4));
}

TEST(SpectralData, BandMatrixIsPackedRowByRow)
{
    SpectralData record = Record({1, 10, 100, 1000});
    // The first array gives the start of each row and the second its number of weights, taken one
    // after another from the list: 1*1 + 2*10 = 21 and 3*10 + 4*100 + 5*1000 = 5430.
    record.ApplyBandMatrix(std::array{0, 1}, std::array{2, 3}, Values{1, 2, 3, 4, 5});
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(21, 5430));
    EXPECT_FAILS(record.ApplyBandMatrix(std::array{0}, {}, {}), kRuntimeError,
                 "Different vector length in matrix multiplication");
    EXPECT_FAILS(SpectralData().ApplyBandMatrix(std::array{0}, std::array{1}, Values{1}), kRuntimeError,
                 "Invalid raw data for matrix multiplication");
}

TEST(RawSpectralData, StatisticsLeaveOutColumnZero)
{
    RawSpectralData record;
    EXPECT_FALSE(record.IsSaturated(0, 0));
    EXPECT_FAILS(record.GetMaxRawCount(), kRuntimeError, "Raw data is not valid");

    // The 9999 and the 0 stand in column zero and do not count. The mean of the rest is (1 + 2 + 3
    // - 5) / 4 = 0.25, returned as 0.
    record.SetRawRows({{9999, 1, 2}, {0, 3, -5}});
    EXPECT_EQ(record.GetMaxRawCount(), 3);
    EXPECT_EQ(record.GetMeanRawCount(), 0);
    EXPECT_TRUE(record.IsSaturated(1, 1));
    EXPECT_FALSE(record.IsSaturated(2, 1));

    record.SetRawRows({{5}});  // no pixel column at all
    // With nothing to compare, the maximum is this fixed low number, whereas the mean fails.
    EXPECT_EQ(record.GetMaxRawCount(), -100000);
    EXPECT_FAILS(record.GetMeanRawCount(), kRuntimeError, "Raw data is not valid");
}

TEST(RawSpectralData, RowsBecomeSpectra)
{
    RawSpectralData record;
    record.SetRawRows({{7, 10, 11}, {8, 11, 12}});
    // The averages 7.5, 10.5 and 11.5 are cut to 7, 10 and 11. In the spectrum, column zero then
    // takes the value of its neighbour, 10.
    record.AverageRawRows();
    record.RawToSpectra();
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(10, 10, 11));

    // Starts from the raw row again and not from the spectrum, so the first value comes from 7: 1
    // + 2*7 + 7*7 = 64.
    record.LinearizeRaw(Values{1, 2, 1});
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(64, 121, 144));
    // A single coefficient leaves the counts as they are and does not turn them into a constant 5.
    record.LinearizeRaw(Values{5});
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(7, 10, 11));
    EXPECT_FAILS(record.LinearizeRaw({}), kRuntimeError, "Unable to linearize");
}

TEST(SpectrumConverter, ChainAppliesInOrderAndDropsTheFirstLinkOfAName)
{
    SpectrumConverter head("default");
    head.Append(std::make_shared<SimpleSpectrumCorrection>(Values{2}, "A"));
    // Its length does not match the record, so this link changes nothing and the chain goes on.
    head.Append(std::make_shared<SimpleSpectrumCorrection>(Values{3, 3}, "wrong length"));
    head.Append(std::make_shared<SimpleSpectrumCorrection>(Values{5}, "A"));
    // The head cannot be removed by its name. The next call takes out just the first "A", and 1 *
    // 5 = 5 remains.
    head.Remove("default");
    head.Remove("A");

    SpectralData record = Record({1});
    head.Apply(record);
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(5));

    SpectrumConverter copy = head;
    // The copy still shows both links, but applying it converts nothing: the result stays 5
    // instead of becoming 25.
    copy.Apply(record);
    EXPECT_EQ(copy.GetNext()->GetNext()->GetName(), "A");
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(5));
}

TEST(SpectrumConverter, FailureStopsTheChainAndKeepsWhatWasDone)
{
    SpectrumConverter head("default");
    head.Append(std::make_shared<SimpleSpectrumCorrection>(Values{2}, "double"));
    head.Append(std::make_shared<KWPASpectrumCorrection>("KWPASpectrum", true));
    head.Append(std::make_shared<SimpleSpectrumCorrection>(Values{3}, "triple"));

    SpectralData record = Record({1});
    // The second link needs 36 values and fails. The doubling before it stays in the record, and
    // the tripling is never reached.
    EXPECT_FAILS(head.Apply(record), -1, "spectrum doesn't have correct size for KWPA transformation");
    EXPECT_THAT(record.GetCurrentSpectrum(), ElementsAre(2));
}

TEST(KWPACorrection, WorksInPlace)
{
    SpectralData record = Record(Values(36, 1.0f));
    KWPASpectrumCorrection("off", false).Apply(record);
    EXPECT_EQ(record.GetCurrentSpectrum(), Values(36, 1.0f));

    KWPASpectrumCorrection("on", true).Apply(record);
    // A flat spectrum does not simply return the weight sums: band 35 gives 1.00376, while its
    // weights add up to 1.004525. The tolerance covers the rounding of these figures to five
    // decimals.
    for (const auto& [band, value] :
         {std::pair{0, 0.99578}, {1, 0.99614}, {17, 1.00003}, {34, 1.00396}, {35, 1.00376}})
        EXPECT_NEAR(record.GetCurrentSpectrum()[band], value, 0.6e-5) << band;

    // The length is checked even when the correction is switched off.
    SpectralData tooShort = Record(Values(35));
    EXPECT_FAILS(KWPASpectrumCorrection("off", false).Apply(tooShort), -1,
                 "spectrum doesn't have correct size for KWPA transformation");
}

TEST(KWPACorrection, WeightsOfEachBandHaveTheirSum)
{
    for (int band = 0; band < 36; ++band) {
        const auto& weights = kKWPATable[band].weights;
        // The sum rises evenly, from 0.995775 in band 0 to 0.995775 + 0.00025 * 35 = 1.004525 in
        // band 35, so a mistyped weight is noticed. Starting from 0.0 makes the addition run in
        // double.
        EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0), 0.995775 + 0.00025 * band, 1e-7);
    }
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::Generic::Calculation
