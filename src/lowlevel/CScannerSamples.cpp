// Taking raw records, and normalising them into samples.
#include "lowlevel/CScanner.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr int kMaxDummySamples = 8;

constexpr int kNoiseSamples = 20;
constexpr int kNoiseDummySamples = 5;

constexpr const char* kNormalizationFailed = "SPM normalization failed \r\n";

void RequireRoom(int start, int count)
{
    // `start` is checked first, so that the subtraction below cannot overflow. With kMaxSamples at
    // 10000, a start of 9990 allows a count of 10 but not 11, and a start beyond the limit does
    // not even allow 0.
    if (start < 0 || count < 0)
        throw TOLMException(ErrorCode::Inner, "negative number of sampling points in measure cmd");
    if (count > kMaxSamples - start)
        throw TOLMException(ErrorCode::Inner, "too much sampling points in measure cmd");
}

}  // namespace

void CScanner::SetupScan(const ScanSettings& settings)
{
    if (!IsWithin(settings.dummySamples, 0, kMaxDummySamples))
        throw TOLMException(ErrorCode::Inner, "nbrUnusedSpectr out of limit");
    ApplyScanSettings(settings);
    // The engine gets the member, not the argument, so this has to come after ApplyScanSettings.
    engine.SetScanSettings(scanSettings);
}

void CScanner::MeasureMoving(int start, int count, int timerX, int timerY)
{
    RequireRoom(start, count);
    // Scan is handed the buffer from `start` on, so a reverse scan can be put behind the forward
    // one, where ExtentOf looks for it.
    Scan(count, timerX, timerY, GetRawRecords().subspan(start));
}

void CScanner::MeasureStatic(int count, std::span<ScanRecord> buffer)
{
    RequireRoom(0, count);
    // ExtentOf takes the length of the static part from here.
    header.staticSamples = count;
    Scan(count, 0, 0, buffer);
}

std::vector<ScanRecord> CScanner::MeasureStaticRecords(int count)
{
    // Checked before the sum and the allocation, as MeasureStatic would check only after both. The
    // buffer has room for the dummy records too: 5 dummies and a count of 20 make 25 records.
    RequireRoom(0, count);
    const int size = scanSettings.dummySamples + count;
    if (size <= 0)
        throw TOLMException(ErrorCode::Inner, "no sampling points in measure cmd");

    std::vector<ScanRecord> records(size);
    MeasureStatic(count, records);
    return records;
}

void CScanner::NormalizeLineSensor(ScanPart part)
{
    try {
        NormalizeLineSensorData(lineSensorReference, rawRecords, samples, header, part);
        NormalizeScanPosition(part);
    } catch (const TOLMException&) {
        throw;  // the flows retry a scan by this code
    } catch (const std::exception& cause) {
        throw TOLMException(ErrorCode::Calibration, std::string(kNormalizationFailed) + cause.what());
    }
}

void CScanner::NormalizeSpectra(SpectraMode mode)
{
    WrapFailure(ErrorCode::Calibration, kNormalizationFailed, [&] {
        engine.NormalizeAllSpectr(rawRecords, samples, header, mode);
        // After a UvStatic measurement the line sensor is not normalised here.
        if (mode == SpectraMode::Static)
            NormalizeLineSensorData(lineSensorReference, rawRecords, samples, header, ScanPart::Static);
    });
}

float CScanner::MeasureSpmNoise()
{
    return WrapFailure(ErrorCode::Calibration, "SPM noise measurement failed \r\n", [&] {
        // A copy of the current settings in which only the timing and the dummies change; a
        // scanParameter of 0 adds nothing to the sample period.
        ScanSettings fastest = scanSettings;
        fastest.scanParameter = 0;
        fastest.dummySamples = kNoiseDummySamples;
        SetupScan(fastest);

        // With keepLightOn the lamp would burn during the noise samples, so it is off for them and
        // on again afterwards.
        if (scanSettings.keepLightOn)
            SwitchLight(false);
        MeasureStatic(kNoiseSamples, rawRecords);
        if (scanSettings.keepLightOn)
            SwitchLight(true);
        return SpectralEngine::ComputeNoise(GetRawRecords().first(kNoiseSamples));
    });
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
