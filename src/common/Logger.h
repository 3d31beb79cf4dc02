// The process-wide writer of the diagnostic log files.
#pragma once

#include "common/Text.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM {

class ConfigurationData;

// What the dumps print.
namespace LowLevel {
class CScanner;
struct PositionMm;
enum class ScanDirection : int;
}  // namespace LowLevel

namespace Chart {
struct AreaOfInterest;
struct ChartZeile;
struct LevelTriple;
struct PrescanZeile;
enum class PixelFlag : std::uint8_t;
}  // namespace Chart

enum class LogfileType : int {
    Trace,
    Exceptions,
    Positions,
    PosPixels,
    AreaOfInt,
    Pict,
    PictX10,
    PrescanPict,
    Histogramm,
    ActualProblem,
    NrmPixData,
    Image,
    Prescan,
    SwInterfaceLog,
    SwIntfLogUVCycle,
    MeasureValues,
    DensAndLabVals,
    LabSample,
    LabPositions,
    ControlStripMatcher,
};

constexpr int kLogfileTypeCount = 20;

// A type is written while the option "LoggingLevel" reaches its minimum level. Its file is opened, and
// emptied, by the first such write. No write ever reports a failure.
class Logger {
public:
    static constexpr int kHighestLevel = 17;  // writes every file

    static Logger& Instance();
    static void DeleteInstance();

    // The store is only watched: once it is gone, nothing is written.
    void SetOptionStore(std::weak_ptr<const ConfigurationData> options);

    // Applies to the files opened from now on. A folder that begins with "." means the current directory;
    // an empty one is std::out_of_range.
    void SetPath(const std::string& folder, const std::string& filePrefix);

    bool IsEnabled(LogfileType type);

    // Writes the bytes as they are and flushes. Without the level check they go to the file only if it is
    // open.
    void Write(LogfileType type, std::string_view text, bool checkLevel = true);

    // Writes the pieces as Concat joins them; a disabled type costs no formatting.
    template <typename... Pieces>
    void Log(LogfileType type, const Pieces&... pieces)
    {
        if (IsEnabled(type))
            Write(type, Concat(pieces...), false);
    }

    void Open(LogfileType type, const std::string& path);
    void OpenType(LogfileType type);
    void WriteHeader(LogfileType type);
    void Close(LogfileType type);
    void CloseAll();

    // The dumps, defined in dumps/. Each does nothing unless its type is enabled.
    void LogConfigurationData(LogfileType type, bool simulation, bool barcodeInReverse);
    void LogPositionLine(LogfileType type, float position, float secondPosition);
    void LogSearchLevels(LogfileType type, const Chart::LevelTriple& levels, std::string_view label);

    // The two marks of a line in the order of its scan or, without a line, the corners of the start bar.
    void LogBarTable(LogfileType type, const Chart::ChartZeile* line, const LowLevel::PositionMm& first,
                     const LowLevel::PositionMm& second, float barWidth);

    // `withUv` titles the row "noFilter" instead of "UVcut".
    void LogSampleValues(LogfileType type, std::span<const float> values, int index, bool withUv);
    void LogFieldPositions(LogfileType type, int index, std::span<const float> positions, bool withUv);

    void LogNormalizedPixels(LogfileType type, std::span<const float> pixels);  // the first 134
    void LogPixelRow(LogfileType type, const float* pixels);                    // 134 of them
    void LogSamplePixelTable(LogfileType type, const Chart::AreaOfInterest& area,
                             std::span<const float> values, std::string_view caption);

    // Every sample of the device's last scan. The scan-values block is the format that can be replayed.
    void LogScanParameters(LogfileType type, const LowLevel::CScanner& scanner, std::string_view title);
    void LogDensityValues(LogfileType type, const LowLevel::CScanner& scanner);

    // Pictures: rows of RGB bytes without a header. What they draw into a record's pixel flags stays there.
    void LogPrescanStepPicture(LogfileType type, Chart::PrescanZeile& step);
    void LogScannerPicture(LogfileType type, const LowLevel::CScanner& scanner,
                           LowLevel::ScanDirection direction);
    void LogImage(LogfileType type, const LowLevel::CScanner& scanner);
    void LogChartLinePicture(LogfileType type, Chart::ChartZeile& line);
    void LogChartLinePictureX10(LogfileType type, Chart::ChartZeile& line);
    void LogPendingPictures(Chart::ChartZeile& line, bool& pictureRequested, bool& magnifiedRequested);

    // Into rows of 1020 cells or, without any, into the line's own flags. It needs seven rows to draw at all.
    static void DrawLineNumber(Chart::ChartZeile& line, std::span<Chart::PixelFlag> cells = {});

private:
    Logger() = default;

    std::ofstream& Stream(LogfileType type);

    std::string prefix = "Log_";
    std::array<std::ofstream, kLogfileTypeCount> streams;
    std::weak_ptr<const ConfigurationData> store;
};

// "% date:", the local date and time, and a line feed.
std::string DateLine();

}  // namespace Orvandel::DeviceDriver::TOLM
