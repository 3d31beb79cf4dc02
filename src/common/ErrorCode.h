// The catalogue of error codes. Applications read the numbers through the option "LastErrorCode".
#pragma once

namespace Orvandel::DeviceDriver::TOLM {

enum class ErrorCode : int {
    Inner = 0,  // a failure inside the device layer; the command that meets it gives it its own code
    UnknownConditionKey = 10,
    NoError = 55,
    Other = 100,
    NotFound = 10000,  // mapped to a return code, but never raised
    DivisionByZero = 11000,
    BadArgument = 12000,

    Open = 14000,
    Identity = 14001,
    ScanTransfer = 14009,
    Command = 14027,
    Calibration = 14028,
    LineSensor = 14029,
    DeviceData = 14100,  // mapped to a return code, but never raised
    WrongSequence = 16000,
    SpectralValue = 17000,
    WhiteTile = 18000,

    UnexpectedStep = 20000,
    UnexpectedChartLine = 20001,
    UnexpectedSample = 20002,
    UnexpectedPixel = 20003,
    UnexpectedMarkCount = 20004,
    ConditionNotFound = 20005,
    M1NotSupported = 20006,

    UnexpectedSamplingDistance = 20100,
    UnexpectedScanDirection = 20101,
    UnexpectedSearchDirection = 20102,
    UnexpectedLineCount = 20103,
    UnexpectedTolerance = 20104,
    UnexpectedLogfileType = 20105,
    UnexpectedBarWidth = 20106,

    MissingScanner = 20200,
    MissingSamples = 20201,
    MissingPrescanStep = 20202,
    MissingChartLine = 20203,
    MissingAreaOfInterest = 20204,

    GraybarCount = 20300,
    GraybarInterval = 20301,
    GraybarChartline = 20302,

    ChartSize = 21000,
    RowCount = 21001,
    PatchWidth = 21003,
    PatchHeight = 21004,
    MarkerDistance = 21005,
    DistToFirstField = 21006,
    DistToFirstLine = 21007,
    DistToLargeBar = 21008,
    LargeBarWidth = 21009,
    LargeBarHeight = 21010,
    SearchMode = 21011,
    MarkForm = 21012,
    ChartType = 21013,
    FlowNotSupported = 21200,
    IlluminationNotSupported = 21201,

    NoSamples = 22000,
    RowNotMeasured = 22001,
    NoSpectra = 22002,
    BinaryDataNotFound = 22003,
    LogfileOpen = 22004,
    ReferenceFile = 22005,
    ValuesFile = 22006,

    StartBarNotFound = 24000,
    BarCornersNotFound = 24001,
    BarcodeNotFound = 25000,
    MarksNotFound = 26000,
    NoStripMatch = 27000,
    OutOfLimit = 28000,
    MarkOffScanLine = 28001,

    IndexOutOfRange = 30000,
    NoSubstrate = 32000,

    NormalLedDefect = 40000,
    UvLedDefect = 40001,
    PositionScale = 40002,
};

}  // namespace Orvandel::DeviceDriver::TOLM
