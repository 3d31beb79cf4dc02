// What happens when something goes wrong: retries, the clean-up, and an instrument that has lost its counts.
#include "highlevel/Gridhawk.h"

#include "highlevel/Switches.h"

#include <algorithm>
#include <cmath>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

constexpr int kMaxScanAttempts = 4;

// A count and the position that it stands for differ by rounding at the most.
constexpr float kCountSlackMm = 0.1f;

// The failures that the person at the instrument has to do something about.
constexpr ErrorCode kRedLampCodes[] = {
    ErrorCode::WrongSequence,      ErrorCode::WhiteTile,       ErrorCode::StartBarNotFound,
    ErrorCode::BarCornersNotFound, ErrorCode::BarcodeNotFound, ErrorCode::MarksNotFound,
    ErrorCode::NoStripMatch,       ErrorCode::OutOfLimit,      ErrorCode::MarkOffScanLine,
};

}  // namespace

void Gridhawk::Reinitialise()
{
    if (!BestEffort([&] { device.shortInit(); }))
        device.Init();
}

// Between two calls the instrument may have been reset: IsConnected reconnects after a single lost reply. The
// head and the sheet then stay where they are, but both counts read 0.
void Gridhawk::RecoverFromResetWhileWaiting()
{
    if (std::exchange(headAtPaperX, false) && std::abs(device.GetXYPosMm().x) < kCountSlackMm) {
        Reinitialise();
        DeclareY(rememberedY);
    }
}

// Going on from a count of 0 would measure rows further down in the place of the next ones.
void Gridhawk::RecoverFromResetInChart()
{
    if (!TryToReadSheetPosition()) {
        Reinitialise();
        DeclareY(rememberedY);
    }
}

bool Gridhawk::TryToReadSheetPosition()
{
    return TryToAdoptCount(device.GetXYPosMm().y);
}

// False when the instrument's count cannot be the one that this object has been following.
bool Gridhawk::TryToAdoptCount(float y)
{
    if (std::abs(y - rememberedY) > rememberedYMarginMm + kCountSlackMm)
        return false;
    RememberY(y);
    return true;
}

// The replies of a failed command that are still on their way are dropped, so that the count is read as it
// stands. Empty when the instrument cannot be asked.
std::optional<float> Gridhawk::RereadCountAfterFailure()
{
    std::optional<float> y;
    BestEffort([&] {
        device.DiscardPendingReplies();
        y = device.GetXYPosMm().y;
    });
    return y;
}

// A failed scan may have run to its end or never have started, and on a skewed sheet that is a difference of
// millimetres. So the count is fetched before the re-initialisation wipes it. Without it, the scan is only
// repeated while it cannot land on another row.
bool Gridhawk::TryToLocateSheet(float maxDoubtMm)
{
    if (const std::optional<float> y = RereadCountAfterFailure())
        TryToAdoptCount(*y);
    if (sheetDoubtMm + rememberedYMarginMm > maxDoubtMm)
        return false;
    sheetDoubtMm += rememberedYMarginMm;
    return true;
}

void Gridhawk::ScanWithRetry(const RetryRule& rule, const std::function<void()>& scan)
{
    for (int attempt = 1;; ++attempt) {
        try {
            scan();
            return;
        } catch (const TOLMException& failure) {
            const bool curable =
                failure.GetErrorCode() == ErrorCode::ScanTransfer ||
                (failure.GetErrorCode() == ErrorCode::MarkOffScanLine && rule.afterMarkOffScanLine);
            if (!curable || attempt == kMaxScanAttempts || switches.AnySimulation() ||
                !TryToLocateSheet(rule.maxSheetDoubtMm))
                throw;

            const std::string where = rule.begin() + "\n";
            Logger::Instance().Log(LogfileType::Trace, "\n", where);
            LogException(failure, where);
            Reinitialise();
            DeclareY(rememberedY);
        }
    }
}

// Only the library's own failures tell the person at the instrument anything through the status lamp.
void Gridhawk::RunChartFlow(const std::function<void()>& flow, CleanUpAfter cleanUpAfter)
{
    const auto cleanUp = [&] {
        ReturnSheetAfterFailure();
        BestEffort([&] { LogPendingPictures(); });
        EndChart();
    };
    try {
        flow();
    } catch (const TOLMException& failure) {
        SetStatusLedForError(failure.GetErrorCode());
        cleanUp();
        throw;
    } catch (...) {
        if (cleanUpAfter == CleanUpAfter::AnyFailure)
            cleanUp();
        throw;
    }
}

void Gridhawk::ReturnSheetAfterFailure()
{
    if (switches.AnySimulation())
        return;

    // A count that is too low, as after a reset, would leave the sheet stuck half-way.
    BestEffort([&] {
        if (rememberedY > device.GetXYPosMm().y)
            DeclareY(rememberedY);
    });
    MoveHome(false);
}

void Gridhawk::SetStatusLedForError(ErrorCode code)
{
    if (!switches.AnySimulation() && std::ranges::count(kRedLampCodes, code) > 0)
        BestEffort([&] { device.SetStatusLed(LowLevel::StatusLed::Red); });
}

void Gridhawk::LogException(const TOLMException& failure, std::string_view where)
{
    Logger::Instance().Log(LogfileType::Exceptions, "\n----------------------------------------\n", where,
                           " (Error from ", DateLine(), "):\n", failure.what(),
                           "\nErrorCode = ", failure.GetCode());
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
