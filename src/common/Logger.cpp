#include "common/Logger.h"

#include "common/ConfigurationData.h"
#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "platform/Clock.h"
#include "platform/Path.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM {
namespace {

constexpr std::chrono::milliseconds kPauseAfterClosing{500};

enum class Content { Text, DatedText, Picture };

struct Logfile {
    const char* name;
    int minLevel;
    Content content;
    const char* header = "";
};

// In the order of LogfileType.
constexpr std::array<Logfile, kLogfileTypeCount> kLogfiles{{
    {"Trace.txt", 2, Content::Text,
     "\n\t\t\tgefunden\t\tArOfInt[0]\t\tArOfInt[1]\t\tPosHorz[1]\t\tPosVert[1]\t\t\tPos[mm]"
     "\niZeile\tiSample\tiPixel\tweiss\tschwarz\tSmpl\tPxl\tSmpl\tPxl\t[0]\t[1]\t[0]\t[1]\t\t\t\t"
     "X1\tY1\tX2\tY2"},
    {"Exceptions.txt", 1, Content::Text},
    {"Positions.txt", 1, Content::Text,
     "\niZeile\t\tPos[mm]\t\t\t\t\tDist[mm]\t\tskew\t\tFaktor1\t\tFaktor2\n\t\tX1\tY1\tX2\tY2"},
    {"PosPixels.txt", 17, Content::Text, "\niZeile\t\tPos[1]\n\t\tSmpl[0]\tPxl[0]\tSmpl[1]\tPxl[1]"},
    {"AreaOfInt.txt", 5, Content::Text},
    {"Pict.raw", 9, Content::Picture},
    {"PictX10.raw", 15, Content::Picture},
    {"PrescanPict.raw", 8, Content::Picture},
    {"Histogramm.txt", 3, Content::Text,
     "\n\t'0.0\t0.1\t0.2\t0.3\t0.4\t0.5\t0.6\t0.7\t0.8\t0.9"
     "\t1.0\t1.1\t1.2\t1.3\t1.4\t1.5\t1.6\t1.7\t1.8\t1.9"},
    {"ActualProblem.txt", 6, Content::Text, "\nZeile\tTol\tMarke\tSollPos\tBereich\tSchwPkt\tDiff\tIxMrk0\t"},
    {"NrmPixData.txt", 4, Content::Text,
     "%dark and drift compensated and linearized values for pixel 0..133 \n"},
    {"Image.raw", 16, Content::Picture},
    {"Prescan.txt", 10, Content::DatedText},
    {"SwInterfaceLog.txt", 11, Content::DatedText},
    {"SwIntfLogUVCycle.txt", 11, Content::DatedText},
    {"MeasureValues.txt", 11, Content::DatedText},
    {"DensAndLabVals.txt", 1, Content::Text},
    {"L a b sample.txt", 5, Content::DatedText, "L a b samples\n"},
    {"L a b positions.txt", 5, Content::Text, "\nZeile\t\tActualFieldPositions"},
    {"ControlStripMatcher.txt", 9, Content::Text},
}};

static_assert(std::ranges::max(kLogfiles, {}, &Logfile::minLevel).minLevel == Logger::kHighestLevel);

// A plain pointer, which no static destructor touches: the measurement control frees the logger, possibly
// while the library is being unloaded.
Logger* instance = nullptr;

std::size_t IndexOf(LogfileType type)
{
    if (!IsWithin(static_cast<int>(type), 0, kLogfileTypeCount - 1))
        throw TOLMException(ErrorCode::UnexpectedLogfileType, "unexpected type of Logfile");
    return static_cast<std::size_t>(type);
}

}  // namespace

Logger& Logger::Instance()
{
    if (!instance)
        instance = new Logger;
    return *instance;
}

void Logger::DeleteInstance()
{
    if (!instance)
        return;
    instance->CloseAll();
    Platform::Sleep(kPauseAfterClosing);
    delete std::exchange(instance, nullptr);
}

void Logger::SetOptionStore(std::weak_ptr<const ConfigurationData> options)
{
    store = std::move(options);
}

void Logger::SetPath(const std::string& folder, const std::string& filePrefix)
{
    if (folder.empty())
        throw std::out_of_range("the folder's name is empty");

    if (folder.starts_with('.'))
        prefix = filePrefix;
    else if (folder.ends_with(Platform::kPathSeparator))
        prefix = folder + filePrefix;
    else
        prefix = folder + Platform::kPathSeparator + filePrefix;
}

bool Logger::IsEnabled(LogfileType type)
{
    const auto options = store.lock();
    if (!options || kLogfiles[IndexOf(type)].minLevel > options->GetInt(OptionId::LoggingLevel))
        return false;
    return Stream(type).is_open() || BestEffort([&] { OpenType(type); });
}

void Logger::Write(LogfileType type, std::string_view text, bool checkLevel)
{
    if (checkLevel && !IsEnabled(type))
        return;
    std::ofstream& stream = Stream(type);
    stream.clear();  // an entry that was lost must not cost the later ones
    stream << text << std::flush;
}

void Logger::Open(LogfileType type, const std::string& path)
{
    Close(type);
    std::ofstream& stream = Stream(type);
    stream.imbue(std::locale::classic());
    stream.open(Platform::FilePath(path),
                kLogfiles[IndexOf(type)].content == Content::Picture ? std::ios::binary : std::ios::out);
    if (!stream.is_open())
        throw TOLMException(ErrorCode::LogfileOpen, Concat("can't open file (type ", type, ")\n"));
}

void Logger::OpenType(LogfileType type)
{
    Open(type, prefix + kLogfiles[IndexOf(type)].name);
    // The trace gets its header at the start of each chart, below the chart's configuration.
    if (type != LogfileType::Trace)
        WriteHeader(type);
}

void Logger::WriteHeader(LogfileType type)
{
    const Logfile& file = kLogfiles[IndexOf(type)];
    if (file.content == Content::DatedText)
        Write(type, DateLine(), false);
    Write(type, file.header, false);
}

void Logger::Close(LogfileType type)
{
    if (Stream(type).is_open())
        Stream(type).close();
}

void Logger::CloseAll()
{
    for (int type = 0; type < kLogfileTypeCount; ++type)
        Close(static_cast<LogfileType>(type));
}

std::ofstream& Logger::Stream(LogfileType type)
{
    return streams[IndexOf(type)];
}

std::string DateLine()
{
    const boost::posix_time::ptime now = boost::posix_time::second_clock::local_time();
    const auto date = now.date().year_month_day();
    const auto time = now.time_of_day();
    return Concat("% date:\t", date.day.as_number(), ".", date.month.as_number(), ".",
                  static_cast<unsigned short>(date.year), "\t", time.hours(), ":", time.minutes(), ":",
                  time.seconds(), "\n");
}

}  // namespace Orvandel::DeviceDriver::TOLM
