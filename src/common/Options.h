// The ids of the chart definition and the device options, and the values of those that are a choice.
#pragma once

#include <cstdint>

namespace Orvandel::DeviceDriver::TOLM {

// Applications may name any 16-bit number, so not every id that occurs is listed. Lengths are in mm.
enum class OptionId : std::uint16_t {
    ChartType = 24000,
    ChartSizeX = 24001,
    NumberOfRows = 24003,
    NumberOfColumns = 24004,
    PatchSizeX = 24009,
    PatchSizeY = 24010,
    LargeBarSizeX = 24026,
    LargeBarSizeY = 24027,
    DistToLargeBar = 24028,
    DistToBarcodeY = 24029,
    PhysicalFilter = 24030,
    SerialNumber = 24031,
    WhiteTileID = 24032,
    CalibrationDate = 24033,
    MaxChartSizeX = 24034,
    MarkerDistance = 24040,
    DistToFirstField = 24041,
    DistToFirstLineY = 24042,
    FORM_OF_MARKS = 24043,
    PATCH_SEARCH_MODE = 24044,
    LoggingLevel = 24050,
    EndlessMeasurement = 24051,
    IlluminationSelection = 24060,
    MeasurementFlow = 24061,
    IlluminationCondition = 24062,
    M1Supported = 24063,
    KWPADisabledByDevice = 24064,
    M0Supported = 24065,
    GrayBarInterval = 25000,
    GrayBarChartline = 25001,
    NumberOfGraybars = 25002,
};

enum class ChartType : int {
    Native = 0,
    ChemPaperFujiFA3 = 10,
    ChemPaperKodakRA4 = 11,
    ChemPaperMitsubishi = 12,
    ChemFilmFujiCN16 = 20,
    ChemFilmKodakC41B = 21,
    ChemFilmKodakC41New9Inch = 22,
    ChemFilmKodakC41New = 23,
    ChemFilmKodakC41Old = 24,
    ChemFilmMitsubishiNCS = 28,
    Tessaloc = 30,
    BarcodeWorkflow = 40,   // a defined chart that also carries a barcode
    BarcodeChartinfo = 41,  // the barcode carries the chart's grid
    EdgeToEdgeScan = 50,
};

enum class MarkForm : int { Rhombus = 1, Rectangle = 2 };

enum class SearchMode : int { Centroid = 1, Hough = 2 };

enum class MeasurementFlow : int { Normal = 0, WithUvCycle = 1 };

enum class PhysicalFilter : int { WithUvLed = 1, NoUvLed = 2 };

// The measurement conditions of ISO 13655: incandescent light, daylight D50, and light without UV.
enum class IlluminationCondition : int { M0 = 0, M1 = 1, M2 = 2 };

}  // namespace Orvandel::DeviceDriver::TOLM
