#include "DeviceDriver/TOLM/SDK/ReturnCodes.h"

#include "common/Numeric.h"
#include "vora.h"

namespace Orvandel::DeviceDriver::TOLM::SDK {
namespace {

struct CodeRange {
    std::int32_t returnCode;
    ErrorCode first;
    ErrorCode last = first;
};

constexpr CodeRange kCodeRanges[] = {
    {VORA_OK, ErrorCode::NoError},
    {VORA_ERROR_NO_RESULT, ErrorCode::NoSamples, ErrorCode::LogfileOpen},
    {VORA_ERROR_NO_RESULT, ErrorCode::IndexOutOfRange},
    {VORA_ERROR_NO_PAPER_WHITE, ErrorCode::NoSubstrate},
    {VORA_ERROR_WHITE_TILE, ErrorCode::WhiteTile},
    {VORA_ERROR_NOT_FOUND, ErrorCode::NotFound},
    {VORA_ERROR_NOT_FOUND, ErrorCode::UnexpectedStep, ErrorCode::ConditionNotFound},
    {VORA_ERROR_GENERAL, ErrorCode::Other},
    {VORA_ERROR_ARGUMENT, ErrorCode::BadArgument},
    {VORA_ERROR_ARGUMENT, ErrorCode::UnexpectedSamplingDistance, ErrorCode::UnexpectedBarWidth},
    {VORA_ERROR_ARGUMENT, ErrorCode::MissingScanner, ErrorCode::MissingAreaOfInterest},
    {VORA_ERROR_ARGUMENT, ErrorCode::GraybarCount, ErrorCode::GraybarChartline},
    {VORA_ERROR_ARGUMENT, ErrorCode::ChartSize, ErrorCode::ChartType},
    {VORA_ERROR_ARGUMENT, ErrorCode::FlowNotSupported, ErrorCode::IlluminationNotSupported},
    {VORA_ERROR_COMMUNICATION, ErrorCode::Open, ErrorCode::Identity},
    {VORA_ERROR_COMMUNICATION, ErrorCode::ScanTransfer},
    {VORA_ERROR_CHART, ErrorCode::WrongSequence},
    {VORA_ERROR_CHART, ErrorCode::StartBarNotFound, ErrorCode::BarCornersNotFound},
    {VORA_ERROR_CHART, ErrorCode::BarcodeNotFound},
    {VORA_ERROR_CHART, ErrorCode::MarksNotFound},
    {VORA_ERROR_CHART, ErrorCode::NoStripMatch},
    {VORA_ERROR_BAD_DATA, ErrorCode::DivisionByZero},
    {VORA_ERROR_BAD_DATA, ErrorCode::DeviceData},
    {VORA_ERROR_BAD_DATA, ErrorCode::SpectralValue},
    {VORA_ERROR_BAD_DATA, ErrorCode::ReferenceFile, ErrorCode::ValuesFile},
    {VORA_ERROR_OUT_OF_LIMITS, ErrorCode::OutOfLimit, ErrorCode::MarkOffScanLine},
    {VORA_ERROR_INSTRUMENT, ErrorCode::Command, ErrorCode::LineSensor},
};

}  // namespace

std::int32_t MapErrorCode(ErrorCode code)
{
    for (const CodeRange& range : kCodeRanges) {
        if (IsWithin(code, range.first, range.last))
            return range.returnCode;
    }
    return VORA_ERROR_OTHER;
}

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
