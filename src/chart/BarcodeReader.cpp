/*
 * Reads a chart's barcode by decoding one stored image at a series of thresholds until the result
 * is good enough. CollectSamples has to fill the image first. SearchBarcode then stops at the
 * first reading with a matching check number, whereas DetectTwoCharacterCode goes through all
 * levels and takes the commonest value. Both change the current levels through a LevelSchedule and
 * leave them at the last level tried, where the next search starts unless the levels are set
 * again. ApplyChartCode works on the text alone, but needs the store given to Init.
 */
#include "chart/BarcodeReader.h"

#include "chart/ArgumentChecks.h"
#include "chart/BarcodeDecoder.h"
#include "chart/LevelDetector.h"
#include "common/Logger.h"
#include "lowlevel/CScanner.h"

#include <numeric>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

constexpr char kCheckSeparator = '*';
constexpr float kThresholdStep = 0.02f;

constexpr int kTwoCharacterBase = 36;
constexpr int kFewestEqualReadings = 3;

// The chart code, and the fixed layout of the charts that carry one.
constexpr std::size_t kChartCodeLength = 8;
constexpr float kSmallestPatchMm = 6.0f;
constexpr float kPatchStepMm = 0.25f;
constexpr float kBarToPatchesMm = 23.0f;
constexpr float kMarkToPatchesMm = 7.5f;

// The levels of the retries: the strong steps around the base levels, then down to half of the lowest of
// those.
class LevelSchedule {
public:
    // Holds references only: Advance writes the new threshold straight into `current`, which is
    // how the next Decode sees it.
    LevelSchedule(const LevelTriple& base, LevelTriple& current) : base(base), current(current) {}

    // False when there is none left.
    bool Advance()
    {
        // Attempt 0 is the reading that the caller makes before the first Advance, so the strong
        // steps start at 1.
        if (++attempt < kLevelAttempts) {
            current = LevelDetector::GetInstance().NextLevels(base, attempt, LevelSteps::Strong);
            lowestThreshold = std::min(lowestThreshold, current.threshold);
            return true;
        }
        // Checked before lowering, so the last level can lie up to one step below half. If the
        // lowest strong step was 0.30, a level of 0.16 still goes on to 0.14, and there it ends.
        if (current.threshold <= 0.5f * lowestThreshold || !IsWithin(current.threshold, 0.0f, kHighestLevel))
            return false;
        current.threshold -= kThresholdStep;
        return true;
    }

private:
    const LevelTriple& base;
    LevelTriple& current;
    int attempt = 0;
    float lowestThreshold = 1.0f;
};

// Digits count from 0, and the characters from `firstLetter` on as if "A" were 10.
int DigitValue(char character, char firstLetter)
{
    // "7" gives 7 and "C" gives 12. `firstLetter` decides only about the characters between "9"
    // and "A": "?" is 15 if letters start at "A", but 8 if they start right after "9".
    return character < firstLetter ? character - '0' : character - 'A' + 10;
}

}  // namespace

void BarcodeReader::Init(ConfigurationData* store)
{
    // The store is only pointed to, so it must outlive the calls to ApplyChartCode.
    options = store;
    SetLevels({});
}

void BarcodeReader::Reset()
{
    image.clear();
    SetLevels({});
}

void BarcodeReader::CollectSamples(const CScanner& scanner, ScanDirection direction)
{
    // Emptied before the check, so that a scan without samples does not leave the previous image
    // to be decoded.
    image.clear();
    const bool isForward = direction == ScanDirection::Forward;
    const LowLevel::ScanHeader& header = scanner.GetScanHeader();
    Require((isForward ? header.samplesFwd : header.samplesRev) >= 1, ErrorCode::NoSamples,
            "barcode detection: no samples !");

    const auto records = scanner.GetSamples(ForwardOrReverse(direction));
    // A reverse scan is read from its last record to its first, which puts both directions in the
    // same order. Of 100 reverse records, number 99 becomes the first row.
    for (std::size_t i = 0; i < records.size(); ++i)
        for (const float value : records[isForward ? i : records.size() - 1 - i].lineSensor)
            image.push_back(ToByte(value));
}

std::string BarcodeReader::Decode() const
{
    return BarcodeDecoder(image, kDiodeCount, ToByte(currentLevels.threshold, 0.5f)).GetResult();
}

std::string BarcodeReader::SearchBarcode()
{
    Logger& logger = Logger::Instance();
    LevelSchedule schedule(baseLevels, currentLevels);
    while (true) {
        const std::string text = Decode();
        logger.Log(LogfileType::Trace, "\nBarcode: Result = '", text, "'");

        // Set anew for each reading, so the error text after the last level depends on the last
        // reading alone.
        int checkNumber = 0;
        // Splits at the last separator, so the data itself may contain a "*".
        if (const std::size_t separator = text.rfind(kCheckSeparator); separator != std::string::npos) {
            const std::string data = text.substr(0, separator);
            checkNumber = LeadingInt(text.substr(separator + 1));
            // The sum starts with the code of the separator, 42. For the data "A1" it is 42 + 65 +
            // 49 = 156, so "A1*156" is accepted.
            if (checkNumber == std::accumulate(data.begin(), data.end(), int{kCheckSeparator}))
                return data;
        }

        // Advance is evaluated on every pass and moves to the next level. Its false result is what
        // ends the loop with an exception.
        Require(schedule.Advance(), ErrorCode::BarcodeNotFound,
                checkNumber > 0 ? "barcode detection: checksum not ok" : "barcode detection: not found");
        logger.Log(LogfileType::Trace, "\nSearch Barcode: neuer Versuch mit neuem Level (",
                   currentLevels.threshold, ")");
    }
}

BarcodeReader::TwoCharacterCode BarcodeReader::DetectTwoCharacterCode(std::string& logText)
{
    std::vector<int> values;
    LevelSchedule schedule(baseLevels, currentLevels);
    do {
        const std::string text = Decode();
        logText += ' ' + text;
        // Readings of another length are logged but not counted. "1A" gives 1 * 36 + 10 = 46.
        if (text.size() == 2)
            values.push_back(DigitValue(text[0], 'A') * kTwoCharacterBase + DigitValue(text[1], 'A'));
    } while (schedule.Advance());

    TwoCharacterCode commonest;
    // Only a higher count replaces the choice, so of two equally frequent values the one read
    // first wins.
    for (const int value : values)
        if (const auto count = static_cast<int>(std::ranges::count(values, value)); count > commonest.count)
            commonest = {value, count};
    Require(commonest.count >= kFewestEqualReadings, ErrorCode::BarcodeNotFound, "barcode detection failed");
    return commonest;
}

void BarcodeReader::ApplyChartCode(std::string& text)
{
    Require(text.size() >= kChartCodeLength, ErrorCode::BarcodeNotFound,
            "barcode detection: chart code too short (", text, ")");
    // "1A0F0804" gives 26 rows, 15 columns, a width of 8 * 0.25 + 6 = 8 mm and a height of 7 mm.
    // The first line is then at 3.5 + 23 = 26.5, the marker distance is 15 * 8 + 15 = 135, and the
    // first field is at 4 + 7.5 = 11.5.
    const int rows = ParseHexPair(text, 0);
    const int columns = ParseHexPair(text, 2);
    const float patchWidth = static_cast<float>(ParseHexPair(text, 4)) * kPatchStepMm + kSmallestPatchMm;
    const float patchHeight = static_cast<float>(ParseHexPair(text, 6)) * kPatchStepMm + kSmallestPatchMm;
    // The caller's text keeps only what follows the code, so a second call would take the next
    // eight characters for a grid.
    text.erase(0, kChartCodeLength);

    options->Set(OptionId::NumberOfRows, rows);
    options->Set(OptionId::NumberOfColumns, columns);
    options->Set(OptionId::DistToFirstLineY, patchHeight * 0.5f + kBarToPatchesMm);
    options->Set(OptionId::MarkerDistance, static_cast<float>(columns) * patchWidth + 2 * kMarkToPatchesMm);
    options->Set(OptionId::PatchSizeX, patchWidth);
    options->Set(OptionId::PatchSizeY, patchHeight);
    options->Set(OptionId::DistToFirstField, patchWidth * 0.5f + kMarkToPatchesMm);
}

int ParseHexPair(std::string_view text, std::size_t position)
{
    constexpr int kBase = 16;
    constexpr char kAfterDigits = '9' + 1;
    // "1F" gives 16 + 15 = 31. The at() calls throw std::out_of_range if the text ends before the
    // second digit; ApplyChartCode rules that out by its length check.
    return kBase * DigitValue(text.at(position), kAfterDigits) +
           DigitValue(text.at(position + 1), kAfterDigits);
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
