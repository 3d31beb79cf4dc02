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

// An uneven matrix of 10 coefficients to a band, a curved linearity, dark counts that differ from pixel to
// pixel, and a lamp whose violet share phases the stray-light correction in part of the way. The expected
// values were worked out from the formulas in single precision by a separate program, not by this one.
class WorkedExample : public testing::Test {
protected:
    using Counts = std::function<int(int record, int pixel)>;

    WorkedExample()
    {
        calibration.NbrCalCoeff = 10;
        calibration.CalMat.fill(0);
        calibration.CalMatEm.fill(0);
        for (int band = 0; band < kBandCount; ++band) {
            calibration.FirstPix[band] = 120 - 5 * band / 2 - band * band / 40;
            calibration.FirstPixEm[band] = calibration.FirstPix[band] + 1;
            for (int k = 0; k < 10; ++k) {
                calibration.CalMat[band * 10 + k] =
                    static_cast<float>((k + 1) * (10 - k) + band % 3 * (k % 4)) / 256;
                calibration.CalMatEm[band * 10 + k] = static_cast<float>((k + 2) * (11 - k) + band % 5) / 128;
            }
            calibration.WhiteRef[band] = static_cast<float>(900 - 3 * band) / 1024;
            calibration.SpectralSensitivity[band] = static_cast<float>(4000 + 50 * band);
            calibration.UvCorrectionFactor[band] = static_cast<float>(64 + band) / 64;
            calibration.UvCorrD50[band] = static_cast<float>(80 - band) / 64;
        }
        calibration.UvLedPower = {12'000, 480'000};
        calibration.UvLedLambda = 395.5f;
        calibration.linCorrQ = std::ldexp(1.0f, -19);
        calibration.linCorrC = -std::ldexp(1.0f, -37);

        engine.SetScanSettings({.samplePeriod = 9.952f, .strayLightCorrection = true});
        engine.ComputePixelWavelengths();
        engine.ComputeDarkReference(Records(8, Dark));  // its first two records would fail the check
        engine.ComputeWhiteReference(Records(8, [](int s, int j) { return 830 + Lamp(s, j); }),
                                     CalibrationMode::BeforePair);
        engine.ComputeWhiteReference(Records(8, [](int s, int j) { return (830 + Lamp(s, j)) * 51 / 50; }),
                                     CalibrationMode::AfterPair);
    }

    static int Dark(int record, int pixel) { return record < 2 ? 30 : 800 + (pixel * 37 + record * 11) % 61; }

    // Nothing on the first pixels, little in the violet, and a little stray light on the last pixels.
    static int Lamp(int record, int pixel)
    {
        if (pixel < 5)
            return 0;
        if (pixel <= 100)
            return 25'000 + 150 * (pixel * 7 % 23) + 3 * record;
        if (pixel <= 116)
            return 4000 + 40 * (pixel % 5);
        return 70 + record;
    }

    static std::vector<ScanRecord> Records(int count, const Counts& counts)
    {
        std::vector<ScanRecord> records(count);
        for (int record = 0; record < count; ++record)
            for (int pixel = 0; pixel < kPixelCount; ++pixel)
                records[record].rawPixels[pixel] = static_cast<std::uint16_t>(counts(record, pixel));
        return records;
    }

    // Five samples forward and four back, between references at 3.5 s and 11.25 s.
    void NormalizePair(const Counts& counts, SpectraMode mode)
    {
        const ScanHeader header{.calibTime1 = 3.5f,
                                .calibTime2 = 11.25f,
                                .fwdStartTime = 4.25f,
                                .fwdEndTime = 6.5f,
                                .revStartTime = 7,
                                .revEndTime = 10.75f,
                                .samplesFwd = 5,
                                .samplesRev = 4};
        engine.NormalizeAllSpectr(Records(9, counts), samples, header, mode);
    }

    static auto Near(float expected) { return FloatNear(expected, std::abs(expected) * 2e-6f); }

    SpectralEngine engine;
    CalibrationRecord& calibration = engine.Calibration();
    std::vector<SampleRecord> samples{9};
};

TEST_F(WorkedExample, WavelengthsOfAnUnevenMatrix)
{
    const std::pair<int, float> wavelengths[] = {{4, 0},
                                                 {5, 736.299683f},
                                                 {7, 731.298523f},
                                                 {8, 728.797913f},
                                                 {9, 726.291931f},
                                                 {60, 593.760071f},
                                                 {106, 451.707886f},
                                                 {107, 448.481079f},
                                                 {108, 445.254272f},
                                                 {133, 364.584137f}};
    for (const auto& [pixel, nm] : wavelengths)
        EXPECT_THAT(engine.PixelWavelengths()[pixel], Near(nm)) << pixel;
}

TEST_F(WorkedExample, PairSamplesUnderTheNormalLamp)
{
    NormalizePair([](int i, int j) { return 830 + Lamp(0, j) * (40 + (j + 3 * i) % 37) / 100; },
                  SpectraMode::Pair);

    const struct {
        int sample;
        std::array<float, 4> bands;  // 380, 420, 550 and 730 nm
        std::array<float, 5>
            pixels;  // rows 0 and 1 of 114 (426 nm), rows 1 and 0 of 132 (368 nm), row 2 of 60
        ColourTriple xyz;
        ColourTriple lab;
    } cases[] = {
        {2,
         {0.343116134f, 0.356250942f, 0.368580341f, 0.370191514f},
         {2047.87585f, 0.484906048f, 0.561020434f, 42.8368111f, 3.67836947e-05f},
         {41.5194435f, 42.213295f, 35.9894867f},
         {71.0177307f, 2.49168277f, -1.63935423f}},
        {7,
         {0.515275836f, 0.510705292f, 0.483174384f, 0.451286077f},
         {2677.39868f, 0.630655885f, 0.316484451f, 27.8347893f, 3.64114021e-05f},
         {39.6179161f, 42.8030281f, 35.0485458f},
         {71.4210815f, -5.10120392f, 0.389564037f}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.sample);
        const SampleRecord& sample = samples[expected.sample];
        const int bands[] = {BandAt(380), BandAt(420), BandAt(550), BandAt(730)};
        for (std::size_t k = 0; k < std::size(bands); ++k)
            EXPECT_THAT(sample.spectra[0][bands[k]], Near(expected.bands[k])) << bands[k];
        const std::array pixels{sample.pixels[0][114], sample.pixels[1][114], sample.pixels[1][132],
                                sample.pixels[0][132], sample.pixels[2][60]};
        for (std::size_t k = 0; k < pixels.size(); ++k)
            EXPECT_THAT(pixels[k], Near(expected.pixels[k])) << k;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            EXPECT_THAT(sample.xyz[axis], Near(expected.xyz[axis])) << axis;
            EXPECT_THAT(sample.lab[axis], Near(expected.lab[axis])) << axis;
        }
    }
}

TEST_F(WorkedExample, UvSamplesOfAPair)
{
    // About 200 counts above dark, and more on pixels 116 to 120, where the calibration of 0x31 finds the
    // lamp.
    const Counts glow = [](int i, int j) {
        return 1030 + 10 * (j % 13) + (j >= 116 && j <= 120 ? 900 : 0) + 3 * i;
    };
    const auto peakAt = [](double centre, double height, double width) {
        return [=](int s, int j) {
            return Dark(s, j) +
                   static_cast<int>(std::lround(height * std::exp(-std::pow((j - centre) / width, 2)))) +
                   (j * 5 + s) % 7;
        };
    };
    const struct {
        std::uint32_t options;
        double centre;
        std::array<float, 2> powers;
        int sample;
        std::array<float, 5> underLamp;  // 380, 400, 420, 430 and 580 nm
        std::array<float, 3> underD50;   // 380, 420 and 580 nm
    } cases[] = {
        {0x31,
         118.3,
         {522636.875f, 502327.281f},
         1,
         {0.194327682f, 0.293451995f, 0.627943635f, 0.581515133f, 0.465615898f},
         {0.194327682f, 0.366813004f, 0.443168968f}},
        {0x31,
         118.3,
         {522636.875f, 502327.281f},
         7,
         {0.201697096f, 0.306355715f, 0.657022297f, 0.596119285f, 0.468972802f},
         {0.201697096f, 0.375155807f, 0.444428593f}},
        {0x01,
         30.6,
         {522402.531f, 502524.656f},
         1,
         {0.448661745f, 0.598397493f, 0.555687964f, 0.457836747f, 0.44814676f},
         {}},
        {0x01,
         30.6,
         {522402.531f, 502524.656f},
         7,
         {0.462238371f, 0.612250686f, 0.566656709f, 0.465277851f, 0.449862361f},
         {}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(testing::Message() << expected.options << " " << expected.sample);
        calibration.OptionCode = expected.options;
        engine.ComputeUvWhiteRef();
        engine.ComputeUvLedPower(Records(8, peakAt(expected.centre, 5200, 3.3)), CalibrationMode::BeforePair);
        engine.ComputeUvLedPower(Records(8, peakAt(expected.centre + 0.2, 5000, 3.4)),
                                 CalibrationMode::AfterPair);
        EXPECT_THAT(engine.GetMeasuredUvLedPower().before, Near(expected.powers[0]));
        EXPECT_THAT(engine.GetMeasuredUvLedPower().after, Near(expected.powers[1]));

        for (SampleRecord& sample : samples) {
            for (int band = 0; band < kBandCount; ++band)
                sample.spectra[0][band] = static_cast<float>(300 + 7 * band) / 1024;
            sample.spectra[2].fill(-1);
        }
        NormalizePair(glow, SpectraMode::UvPair);

        const Spectrum& underLamp = samples[expected.sample].spectra[1];
        const Spectrum& underD50 = samples[expected.sample].spectra[2];
        const int lampBands[] = {BandAt(380), BandAt(400), BandAt(420), BandAt(430), BandAt(580)};
        for (std::size_t k = 0; k < std::size(lampBands); ++k)
            EXPECT_THAT(underLamp[lampBands[k]], Near(expected.underLamp[k])) << lampBands[k];
        const int d50Bands[] = {BandAt(380), BandAt(420), BandAt(580)};
        for (std::size_t k = 0; k < std::size(d50Bands); ++k) {
            EXPECT_THAT(underD50[d50Bands[k]],
                        expected.options & 0x10 ? Near(expected.underD50[k]) : Near(-1))
                << d50Bands[k];
        }
    }
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
