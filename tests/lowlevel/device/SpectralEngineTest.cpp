#include "lowlevel/spectral/SpectralEngine.h"

#include "Records.h"
#include "lowlevel/spectral/SpectralTables.h"
#include "support/Failure.h"

#include <cmath>
#include <functional>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using testing::Each;
using testing::EndsWith;
using testing::FloatNear;
using testing::Pointwise;

constexpr std::uint16_t kDark = 1000;

// With the default record, in which pixel p lies at 380 + (122.5 - p) * 10 / 3 nm.
class Engine : public testing::Test {
protected:
    Engine()
    {
        calibration = SoundCalibration(0);
        engine.SetScanSettings(settings);
        engine.ComputePixelWavelengths();
        engine.ComputeDarkReference(EvenRecords(8, kDark));
    }

    SampleRecord& NormalizeOne(const std::vector<ScanRecord>& records, SpectraMode mode = SpectraMode::Static)
    {
        engine.NormalizeAllSpectr(records, samples, {.staticSamples = 1}, mode);
        return samples[0];
    }

    // Like a white LED: nothing below 370 nm, and `violet` between 420 and 430 nm.
    static PixelValues Lamp(float violet)
    {
        PixelValues pixels{};
        std::fill(pixels.begin(), pixels.begin() + 100, 40'000.0f);
        std::fill(pixels.begin() + 108, pixels.begin() + 111, violet);
        return pixels;
    }

    ScanSettings settings{.samplePeriod = 10, .strayLightCorrection = true};
    SpectralEngine engine;
    CalibrationRecord& calibration = engine.Calibration();
    std::vector<SampleRecord> samples{6};
};

TEST_F(Engine, PixelWavelengthsFollowTheBandCentroids)
{
    for (int pixel = 0; pixel < kPixelCount; ++pixel)
        EXPECT_NEAR(engine.PixelWavelengths()[pixel], pixel < 5 ? 0 : 380 + (122.5 - pixel) * 10 / 3, 0.001)
            << pixel;
}

TEST_F(Engine, InconsistentMatrixIsRefusedBeforeAnyWavelengthChanges)
{
    const std::function<void(CalibrationRecord&)> damages[] = {
        [](auto& record) { record.NbrCalCoeff = 0; },
        [](auto& record) { record.NbrCalCoeff = 17; },
        [](auto& record) { std::fill_n(record.CalMat.begin() + 16, 16, 0.00006f); },
        [](auto& record) { record.CalMat[40] = NAN; },
        [](auto& record) { record.FirstPix[0] = 126; },
        [](auto& record) { record.FirstPix[35] = -8; },
        [](auto& record) {  // the last band centred exactly on the last pixel
            record.FirstPix[35] = 118;
            std::fill_n(record.CalMat.begin() + 35 * 16, 15, 0.0f);
        },
    };
    const PixelValues before = engine.PixelWavelengths();
    for (const auto& damage : damages) {
        SCOPED_TRACE(&damage - damages);
        damage(calibration = {});
        EXPECT_FAILS(engine.ComputePixelWavelengths(), 14028, "inconsistent pixel WL \r\n");
        EXPECT_EQ(engine.PixelWavelengths(), before);
    }
}

TEST_F(Engine, BandThatReachesOffTheSensorIsNeverRead)
{
    calibration.FirstPix[0] = 119;
    EXPECT_FAILS(NormalizeOne(EvenRecords(1, kDark)), 14028, EndsWith("inconsistent pixel WL \r\n"));
}

TEST_F(Engine, DarkReferenceChecksEverySettledCount)
{
    const auto darkWith = [&](int record, std::uint16_t counts) {
        std::vector<ScanRecord> records = EvenRecords(8, kDark);
        records[record].rawPixels[133] = counts;
        engine.ComputeDarkReference(records);
    };
    const std::string failed = "SPM dark reference calcuation failed \r\n";

    darkWith(2, 50);
    darkWith(7, 20'000);
    EXPECT_FAILS(darkWith(2, 49), 14028, failed + "dark value underflow \r\n");
    EXPECT_FAILS(darkWith(7, 20'001), 14028, failed + "dark value overflow \r\n");
    EXPECT_FAILS(engine.ComputeDarkReference(EvenRecords(2, kDark)), 14028);

    darkWith(1, 0);
    EXPECT_THAT(NormalizeOne(EvenRecords(1, kDark + 7)).pixels[0], Each(7));
}

TEST_F(Engine, WhiteReferenceNeedsEnoughLightAndNoOverflow)
{
    const auto whiteWith = [&](std::uint16_t peak) {
        std::vector<ScanRecord> records = EvenRecords(8, kDark);
        for (ScanRecord& record : records)
            record.rawPixels[60] = peak;
        engine.ComputeWhiteReference(records, CalibrationMode::Static);
    };
    const std::string failed = "SPM white reference spectrum calculation failed \r\n";

    EXPECT_FAILS(whiteWith(kDark + 14'999), 17000, failed + "white calib: not enough light \r\n");
    EXPECT_FAILS(whiteWith(65'301), 17000, failed + "white calib: overflow \r\n");
    whiteWith(65'300);
    whiteWith(kDark + 15'000);

    const PixelValues& factors = NormalizeOne(EvenRecords(1, kDark)).pixels[2];
    EXPECT_FLOAT_EQ(factors[60], 1 / 15'000.0f);
    EXPECT_EQ(factors[61], 0) << "a pixel without light";
}

TEST_F(Engine, RemissionIsTheLinearisedShareOfWhiteTimesTheTile)
{
    calibration.linCorrQ = 1e-6f;
    calibration.linCorrC = 1e-11f;
    engine.ComputeWhiteReference(EvenRecords(8, kDark + 40'000), CalibrationMode::Static);
    const float share = (20'000 + 400 + 80) / (40'000.0f + 1600 + 640);

    EXPECT_THAT(NormalizeOne(EvenRecords(1, kDark + 20'000)).spectra[0],
                Each(FloatNear(0.9f * share, 1e-6f)));

    settings.uncorrectedSpectra = true;
    engine.SetScanSettings(settings);
    EXPECT_THAT(NormalizeOne(EvenRecords(1, kDark + 20'000)).spectra[0], Each(FloatNear(share, 1e-6f)));
}

TEST_F(Engine, MatrixRowsArePackedByTheCoefficientCount)
{
    calibration.NbrCalCoeff = 12;
    calibration.CalMat.fill(0);
    for (int band = 0; band < kBandCount; ++band)
        calibration.CalMat[band * 12 + band % 12] = 1;

    std::vector<ScanRecord> ramp = EvenRecords(1, 0);
    for (int pixel = 0; pixel < kPixelCount; ++pixel)
        ramp[0].rawPixels[pixel] = kDark + 100 * pixel;

    const Spectrum& spectrum = NormalizeOne(ramp).spectra[0];
    for (int band = 0; band < kBandCount; ++band)
        EXPECT_NEAR(spectrum[band], 0.9 * 100 * (115 - 3 * band + band % 12) / 50'000, 1e-6) << band;
}

TEST_F(Engine, WhiteFactorsOfAPairAreInterpolatedInTime)
{
    engine.ComputeWhiteReference(EvenRecords(8, kDark + 40'000), CalibrationMode::BeforePair);
    engine.ComputeWhiteReference(EvenRecords(8, kDark + 50'000), CalibrationMode::AfterPair);
    const ScanHeader header{.calibTime1 = 10,
                            .calibTime2 = 20,
                            .fwdStartTime = 11,
                            .fwdEndTime = 13,
                            .revStartTime = 15,
                            .revEndTime = 19,
                            .samplesFwd = 4,
                            .samplesRev = 2};

    engine.NormalizeAllSpectr(EvenRecords(6, kDark + 40'000), samples, header, SpectraMode::Pair);

    const double times[] = {0.1, 0.15, 0.2, 0.25, 0.5, 0.7};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(samples[i].spectra[0][20], 0.9 * (1 - 0.2 * times[i]), 1e-6) << i;
}

TEST_F(Engine, PairWithoutItsWhiteReferencesGivesNoNumbersAndNoFailure)
{
    engine.NormalizeAllSpectr(EvenRecords(6, 9000), samples,
                              {.fwdStartTime = 3, .fwdEndTime = 4, .samplesFwd = 2}, SpectraMode::Pair);
    EXPECT_FALSE(std::isfinite(samples[1].spectra[0][0]));
    EXPECT_THAT(samples[2].spectra[0], Each(0));
}

TEST_F(Engine, StrayLevelIsPhasedInAboveTheNoise)
{
    const std::pair<float, float> cases[] = {{4.9f, 0}, {6.5f, 0.5f}, {8, 1}, {8.1f, 8.1f}};
    for (const auto& [mean, level] : cases) {
        PixelValues pixels;
        pixels.fill(5000);
        std::fill(pixels.begin() + 126, pixels.end(), mean);
        EXPECT_NEAR(engine.StrayLevel(pixels), level, 1e-5) << mean;
    }
}

TEST_F(Engine, StrayLightLeavesTheBlueOnlyUnderALampThatIsWeakInTheViolet)
{
    const std::pair<PixelValues, float> cases[] = {
        {Lamp(3900), 1}, {Lamp(6000), 0.5f}, {Lamp(8100), 0}, {{}, 0}};
    for (const auto& [lamp, scale] : cases) {
        engine.UpdateStrayScale(lamp);
        PixelValues pixels;
        pixels.fill(1000);
        engine.SubtractStrayLight(100, pixels);

        EXPECT_NEAR(pixels[110], 1000 - 80 * scale, 0.01);
        EXPECT_NEAR(pixels[90], 1000 - 38.52 * scale, 0.01) << "488 nm";
        EXPECT_EQ(pixels[83], 1000) << "512 nm";
        EXPECT_EQ(pixels[4], 1000);
    }
}

TEST_F(Engine, StrayCorrectionClipsAtZeroOnlyWhenItSubtractsSomething)
{
    engine.UpdateStrayScale(Lamp(0));
    std::vector<ScanRecord> records = EvenRecords(1, kDark - 3);
    EXPECT_LT(NormalizeOne(records).pixels[1][110], 0);

    std::fill(records[0].rawPixels.begin() + 126, records[0].rawPixels.end(), kDark + 50);
    EXPECT_EQ(NormalizeOne(records).pixels[1][110], 0);
    EXPECT_EQ(samples[0].pixels[0][110], -3);

    engine.SetScanSettings({.strayLightCorrection = false});
    EXPECT_LT(NormalizeOne(records).pixels[1][110], 0);
}

TEST_F(Engine, NoiseIsTheDeviationPooledOverThePixels)
{
    std::vector<ScanRecord> records = EvenRecords(20, kDark);
    for (int i = 0; i < 20; ++i)
        std::fill_n(records[i].rawPixels.begin(), 67, i % 2 ? 2003 : 1997);
    EXPECT_NEAR(SpectralEngine::ComputeNoise(records), std::sqrt(9 * 20 / 19.0 / 2), 1e-5);
}

TEST_F(Engine, UnusableModeOrCountWritesNoSample)
{
    const std::vector<ScanRecord> records = EvenRecords(6, 9000);
    for (const int mode : {0, 1, 6})
        EXPECT_FAILS(NormalizeOne(records, SpectraMode{mode}), 14028,
                     "SPM normalization failed \r\nunexpected mode NormalizeAllSpectr");
    EXPECT_FAILS(
        engine.NormalizeAllSpectr(records, samples, {.samplesFwd = 4, .samplesRev = 3}, SpectraMode::Pair),
        14028);
    EXPECT_THAT(samples[0].pixels[0], Each(0));
}

TEST(DeviceColour, LabOfKnownColours)
{
    const auto labOfGrey = [](float reflectance) {
        Spectrum spectrum;
        spectrum.fill(reflectance);
        return SpectralEngine::ComputeLab(SpectralEngine::ComputeXyz(spectrum));
    };
    const std::pair<float, float> greys[] = {{1, 100}, {0.18f, 49.496f}, {0.005f, 4.516f}, {0, 0}};
    for (const auto& [reflectance, lightness] : greys)
        EXPECT_THAT(labOfGrey(reflectance), Pointwise(FloatNear(0.001f), ColourTriple{lightness, 0, 0}));

    // The red primary of sRGB, adapted to D50.
    EXPECT_THAT(SpectralEngine::ComputeLab({43.607f, 22.249f, 1.392f}),
                Pointwise(FloatNear(0.03f), ColourTriple{54.29f, 80.81f, 69.89f}));
}

TEST(DeviceColour, LampTableIsAPlanckianRadiator)
{
    const auto planck = [](double nm) { return std::pow(nm, -5) / std::expm1(1.4388e7 / (nm * 3100)); };
    for (int band = 0; band < kBandCount; ++band)
        EXPECT_NEAR(kLampSpectrum[band], 100 * planck(BandWavelengthNm(band)) / planck(730), 0.005) << band;
}

// At a sample period of 10 ms, 6,000 counts are the record's reference power.
class UvEngine : public Engine {
protected:
    void Calibrate(double centre, double height, CalibrationMode mode = CalibrationMode::Static)
    {
        std::vector<ScanRecord> records = EvenRecords(8, 0);
        for (ScanRecord& record : records)
            for (int pixel = 0; pixel < kPixelCount; ++pixel)
                record.rawPixels[pixel] =
                    kDark + std::lround(height * std::exp(-std::pow((pixel - centre) / 4, 2)));
        engine.ComputeUvLedPower(records, mode);
    }

    // A reflectance of 0.5 and, at the reference power, a radiance of 10 in every band.
    SampleRecord& NormalizeGlow()
    {
        samples[0].spectra[0].fill(0.5f);
        samples[0].spectra[2].fill(-1);
        return NormalizeOne(EvenRecords(1, kDark + 500), SpectraMode::UvStatic);
    }
};

TEST_F(UvEngine, PowerIsTheTopOfThePeakEvenBetweenTwoPixels)
{
    const std::pair<std::uint32_t, double> peaks[] = {
        {0x01, 7}, {0x01, 30.45}, {0x11, 91}, {0x11, 119.6}, {0x11, 132.3}};
    for (const auto& [options, centre] : peaks) {
        calibration.OptionCode = options;
        Calibrate(centre, 6000);
        EXPECT_NEAR(engine.GetMeasuredUvLedPower().before, 600'000, 1000) << centre;
        EXPECT_EQ(engine.GetMeasuredUvLedPower().after, engine.GetMeasuredUvLedPower().before);
    }
}

TEST_F(UvEngine, PeakMustLieInsideItsWindowAndBeStrongEnough)
{
    const std::pair<std::uint32_t, double> outside[] = {{0x01, 6}, {0x01, 120}, {0x11, 90}, {0x11, 30}};
    for (const auto& peak : outside) {
        calibration.OptionCode = peak.first;
        EXPECT_FAILS(Calibrate(peak.second, 6000), 14028, "UV calib failed \r\n") << peak.second;
    }
    EXPECT_FAILS(Calibrate(120, 99), 14028, "no UV LED power detected \r\n");
    Calibrate(120, 101);
}

TEST_F(UvEngine, WithoutTheWavelengthFluorescenceIsAddedForTheLampAlone)
{
    calibration.OptionCode = 0x21;
    calibration.UvLedLambda = 0;
    calibration.UvCorrectionFactor[BandAt(400)] = 2;
    engine.ComputeUvWhiteRef();
    Calibrate(30, 6000);

    const SampleRecord& sample = NormalizeGlow();
    EXPECT_NEAR(sample.spectra[1][BandAt(560)], 0.5 + 10 * 3.14159 * 259.1694 / 54.548 / 10'000, 1e-5);
    EXPECT_NEAR(sample.spectra[1][BandAt(400)], 0.5 + 20 * 3.14159 * 259.1694 / 10.654 / 10'000, 1e-5);
    EXPECT_THAT(sample.spectra[0], Each(0.5f));
    EXPECT_THAT(sample.spectra[2], Each(-1));
}

TEST_F(UvEngine, WithTheWavelengthTheVioletIsRebuiltFromTheLampsOwnPeak)
{
    calibration.OptionCode = 0x31;
    calibration.UvLedLambda = 385;
    calibration.WhiteRef[0] = 0.3f;
    calibration.UvCorrD50.fill(2);
    engine.ComputeUvWhiteRef();
    Calibrate(120, 6000);

    const double atLamp = 0.6 * 500 / 6000;
    const double at410 = 0.5 - 20 * (0.5 - atLamp) / 45;
    const double radianceAt410 = 14 * 10 / 0.908863 * 0.083247;

    const SampleRecord& sample = NormalizeGlow();
    for (const int row : {1, 2}) {
        EXPECT_NEAR(sample.spectra[row][BandAt(380)], atLamp, 1e-5);
        EXPECT_NEAR(sample.spectra[row][BandAt(390)], atLamp, 1e-5);
    }
    EXPECT_NEAR(sample.spectra[1][BandAt(410)], at410 + radianceAt410 * 3.14159 * 504.6 / 12.496 / 10'000,
                1e-5);
    EXPECT_NEAR(sample.spectra[1][BandAt(430)], 0.5 + 10 * 3.14159 * 504.6 / 16.674 / 10'000, 1e-5);
    EXPECT_NEAR(sample.spectra[2][BandAt(560)], 0.5 + 20 * 3.14159 * 417.9103 / 97.0874 / 10'000, 1e-5);

    // The peak is compared with the tile's under the same aged lamp: only the emission is raised to the
    // reference power.
    calibration.UvLedPower[1] = 1.25f * engine.GetMeasuredUvLedPower().before;
    const SampleRecord& aged = NormalizeGlow();
    EXPECT_NEAR(aged.spectra[1][BandAt(380)], atLamp, 1e-5);
    EXPECT_NEAR(aged.spectra[1][BandAt(430)], 0.5 + 1.25 * 10 * 3.14159 * 504.6 / 16.674 / 10'000, 1e-5);
    calibration.UvLedPower[1] = engine.GetMeasuredUvLedPower().before;

    calibration.OptionCode = 0x11;
    EXPECT_THAT(NormalizeGlow().spectra[2], Each(0));

    for (const float unusable : {0.0f, 430.0f, 730.5f, NAN}) {
        calibration.UvLedLambda = unusable;
        engine.ComputeUvWhiteRef();
        EXPECT_FAILS(NormalizeGlow(), 14028, EndsWith("UV-LED wavelength out of limit \r\n"));
    }
}

TEST_F(UvEngine, EmissionOfAPairIsScaledToTheReferencePower)
{
    settings.uncorrectedSpectra = true;
    engine.SetScanSettings(settings);
    Calibrate(30, 6000, CalibrationMode::BeforePair);
    Calibrate(30, 4000, CalibrationMode::AfterPair);
    const ScanHeader header{.calibTime2 = 10, .fwdEndTime = 10, .samplesFwd = 2};

    engine.NormalizeAllSpectr(EvenRecords(2, kDark + 500), samples, header, SpectraMode::UvPair);
    EXPECT_THAT(samples[0].spectra[1], Each(FloatNear(0.01f, 1e-5f)));
    EXPECT_THAT(samples[1].spectra[1], Each(FloatNear(0.012f, 1e-5f)));
}

TEST_F(UvEngine, DriftBeyondAFactorOfTwoIsRefused)
{
    const std::string drifted = "SPM normalization failed \r\ntoo much UV-LED drift \r\n";
    EXPECT_FAILS(NormalizeGlow(), 14028, drifted) << "before any calibration";

    Calibrate(30, 6000);
    const auto driftBy = [&](float ratio) {
        calibration.UvLedPower[1] = ratio * engine.GetMeasuredUvLedPower().before;
        NormalizeGlow();
    };
    driftBy(0.5f);
    driftBy(2);
    for (const float ratio : {0.49f, 2.01f, NAN})
        EXPECT_FAILS(driftBy(ratio), 14028, drifted) << ratio;
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
