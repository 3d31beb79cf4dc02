/* Vora: the C interface of the driver library of a chart-reading spectrophotometer.
 *
 * A chart is measured in this order:
 *   1. VORA_SetOption           describes the chart, and chooses "IlluminationCondition"
 *   2. VORA_IsChartInserted     again and again, until it answers VORA_OK
 *   3. VORA_TriggerPreScan      finds the chart on the sheet
 *   4. VORA_TriggerMeasurement  measures it
 *   5. VORA_GetSpectrum and the other getters read the results
 *
 * Every call runs to its end on the caller's thread. The library takes no lock: an application must not call
 * it from two threads at once, not even two different functions. It serves one instrument. Loading it does
 * nothing; the first call that needs the instrument opens and calibrates it, which takes a while. Texts are
 * zero-terminated, and numbers in them have a decimal point whatever the locale.
 */
#ifndef VORA_H
#define VORA_H

#include <stdint.h>

#if defined(__GNUC__) && !defined(_WIN32)
#define VORA_API __attribute__((visibility("default")))
#else
#define VORA_API
#endif

#ifdef __cplusplus
namespace VORA_SDK {

/* The one exception that may cross the library: thrown by an error handler, it leaves the failed call. Derive
 * from it to carry more. The library never throws it, and drops any other exception of a handler. */
class Exception {
public:
    virtual ~Exception() {}
};

} /* namespace VORA_SDK */

extern "C" {
#endif

/* ---- Return codes ----
 *
 * After a failure, the options "LastError" and "LastErrorCode" give its text and its finer error code. The
 * text is the system's own: it may hold line breaks, and many texts end in one, often "\r\n" after a blank.
 *
 * "Start-up codes" below are those of opening and calibrating the instrument, which any call may meet that is
 * the first to need it: VORA_ERROR_COMMUNICATION, VORA_ERROR_INSTRUMENT, VORA_ERROR_WHITE_TILE and
 * VORA_ERROR_BAD_DATA. The next such call tries again.
 *
 * Besides the codes listed with it, every function can fail with VORA_ERROR_GENERAL or VORA_ERROR_OTHER. */
enum {
    VORA_OK = 0,
    VORA_NOT_CONNECTED = 2,        /* an answer of VORA_IsConnected */
    VORA_ERROR_NO_RESULT = 3,      /* no such row or patch, or a scan gave no samples */
    VORA_ERROR_NO_PAPER_WHITE = 4, /* a density relative to the paper, whose white is not known */
    VORA_ERROR_WHITE_TILE = 5,     /* the white tile needs cleaning */
    VORA_NO_CHART = 7,             /* an answer of VORA_IsChartInserted */
    VORA_ERROR_NOT_FOUND = 8,      /* an option without a value, or a place outside the scanned data */
    VORA_ERROR_GENERAL = 9,        /* a text that is no number, or a failure of the system */
    VORA_ERROR_ARGUMENT = 10,      /* a bad argument, option or chart definition */
    VORA_ERROR_COMMUNICATION = 11, /* the instrument cannot be opened, does not answer, or a scan broke off */
    VORA_ERROR_CHART = 12,         /* start bar, barcode, marks or strip not recognised; calls out of order */
    VORA_ERROR_BAD_DATA = 13,      /* values that cannot be computed with */
    VORA_ERROR_OUT_OF_LIMITS = 14, /* too skewed, the bar's size, the marks' distance, the patches' places
                                    * or the way to row 0 not as defined (the sheet's size is not measured),
                                    * or a row missed */
    VORA_ERROR_INSTRUMENT = 15,    /* a command or a calibration step failed */
    VORA_ERROR_OTHER = 16          /* any other failure, such as that of a service check */
};

/* The lengths of the getters' buffers, in floats. */
enum {
    VORA_SPECTRUM_SIZE = 36, /* 380 nm to 730 nm in steps of 10 nm */
    VORA_TRISTIMULUS_SIZE = 3,
    VORA_DENSITIES_SIZE = 4, /* cyan, magenta, yellow, black */
    VORA_POSITION_SIZE = 2
};

/* ---- Handlers ---- */

/* Told of each failure before the failed call returns. The texts are valid until the handler returns. It may
 * call the library, and may even reset it: the failed call still returns its own code.
 * A VORA_SDK::Exception that it throws is passed on only when it is thrown under the same C++ runtime as the
 * library's. The Windows DLL is built with MinGW-w64: an application built with another compiler must not
 * throw from the handler. */
typedef void (*VORA_ErrorHandler)(const char* function, int32_t returnCode, const char* message);

typedef void (*VORA_DeviceMessageHandler)(uint32_t code, const char* message);

/* Sets the error handler; null removes it. Returns the handler that was set before. */
VORA_API VORA_ErrorHandler VORA_RegisterErrorHandler(VORA_ErrorHandler handler);

/* Sets the handler of the instrument's messages, of which there are none at present; null removes it. Returns
 * `handler`. */
VORA_API VORA_DeviceMessageHandler VORA_RegisterDeviceMessageHandler(VORA_DeviceMessageHandler handler);

/* ---- Options ----
 *
 * Keys and values are case-sensitive. A chart or device option is named by its key or its decimal id. */

/* Sets an option. The key "Reset" with the value "All" closes the instrument and forgets all options, results
 * and handlers. Opening the instrument presets "KWPACorrectionEnabled", so set that after VORA_IsConnected.
 *
 * An option of the chart's definition (docs/interface.md) holds from a pre-scan that succeeds until its chart
 * ends: set to another value meanwhile, it keeps the one in force, nothing is sent to the instrument, and the
 * chart goes on.
 *
 * Returns VORA_OK, the start-up codes, or
 *   VORA_ERROR_ARGUMENT  the key or the value is null or empty, or the option refuses the value
 *   VORA_ERROR_GENERAL   no such option can be set, or the value is no number of the option's type, such as
 *                        a real that is not finite
 *   VORA_ERROR_CHART     an option of the chart's definition changed before the pre-scanned chart ended
 *   VORA_ERROR_OTHER     the instrument does not offer M1 */
VORA_API int32_t VORA_SetOption(const char* key, const char* value);

/* Reads an option, or runs one of the service keys "24100" to "24114"; the other keys from "24115" to "24199"
 * answer "no". The text is valid until the next call of this function. It is empty after a failure, and for a
 * chart or device option while the instrument does not answer. "LastError", "LastErrorCode" and
 * "ExtendedErrorInformation" tell of the last other call; after a success the code is 55.
 *
 * The error handler may receive the start-up codes, or
 *   VORA_ERROR_ARGUMENT   the key is null, empty or unknown
 *   VORA_ERROR_NOT_FOUND  the option has no value yet
 *   VORA_ERROR_CHART      a service key does not recognise the service sheet
 *   VORA_ERROR_OTHER      a service key has found a defect */
VORA_API const char* VORA_GetOption(const char* key);

/* Names the folder of the log files that the option "LoggingLevel" asks for; at first it is the current one.
 * Any name that begins with ".", even "../logs", stands for the current folder. The folder is not checked: a
 * log file that cannot be written there is left out, and no call fails for it.
 *
 * On Linux the bytes of the name are the folder's name. On Windows the name is read in the ANSI code page,
 * as the system's 8-bit file functions read it; where no folder of that reading exists and the name is valid
 * UTF-8, it is read as UTF-8 if that folder exists. So a name that the code page cannot hold can be given in
 * UTF-8. The choice is made each time a log file is opened.
 *
 * Returns VORA_OK, the start-up codes, or
 *   VORA_ERROR_ARGUMENT  the folder is null */
VORA_API int32_t VORA_SetWorkingDirectory(const char* folder);

/* ---- The instrument ---- */

/* Returns VORA_OK when the instrument answers, VORA_NOT_CONNECTED when it does not or cannot be opened, or
 * one of the other start-up codes. */
VORA_API int32_t VORA_IsConnected(void);

/* The serial number in decimal, read without calibrating the instrument. The text is valid until the next
 * call of this function, and empty after a failure.
 *
 * The error handler may receive VORA_ERROR_COMMUNICATION or VORA_ERROR_INSTRUMENT. */
VORA_API const char* VORA_GetSerialNumber(void);

/* Looks for a sheet. The first call for a chart makes the parked instrument ready and ejects a sheet that was
 * already in, where it can see one: not a long chemistry strip left in by its measurement. In endless mode
 * ("EndlessMeasurement" 1) it keeps the sheet instead, to be measured again; but the first call after the
 * library has started, or been reset, ejects what it finds in either mode, since nothing then tells where the
 * sheet lies.
 *
 * Returns VORA_OK when a sheet is in, VORA_NO_CHART when none is, or the start-up codes. */
VORA_API int32_t VORA_IsChartInserted(void);

/* Returns the sheet and parks the head, as at the end of a chart. In endless mode it keeps the sheet, and
 * winds it back to where the next pre-scan finds its bar: 40 mm above the first row or, where that lies
 * further below the bar, 3 mm above the bar's upper edge; before the first row has been measured, where the
 * pre-scan began. To give such a sheet back, set "EndlessMeasurement" to 0 and call this: outside endless
 * mode it ejects a sheet that endless mode kept, wherever that lies (docs/interface.md).
 *
 * Returns VORA_OK, or the start-up codes when the instrument cannot be brought back. */
VORA_API int32_t VORA_MoveHome(void);

/* ---- Measuring ---- */

/* Starts a chart: forgets the results of the last one, finds the start bar and the first row, and reads the
 * barcode of chart types 40 and 41. For type 41 the barcode sets "NumberOfRows", "NumberOfColumns" and the
 * rest of the grid. Chemistry strips need no pre-scan. Refused because VORA_IsChartInserted was left out
 * after the last chart or strip, it moves nothing and starts no chart, so the results of the last one stay.
 * It checks the definition before the sheet moves, except that of type 41, which comes with the barcode:
 * refused for it, it leaves a waiting sheet where it is (docs/interface.md). The rows are measured with the
 * definition checked here: VORA_SetOption refuses to change it until the chart ends.
 *
 * Returns VORA_OK, the start-up codes, or
 *   VORA_ERROR_ARGUMENT       the chart definition is not valid
 *   VORA_ERROR_CHART          start bar, barcode or marks not found, or VORA_IsChartInserted was left out
 *   VORA_ERROR_OUT_OF_LIMITS  the sheet is too skewed, or its bar, marks, way to row 0 or patches do not fit
 *                             the definition
 *   VORA_ERROR_NOT_FOUND      a search has left the scanned data
 *   VORA_ERROR_NO_RESULT      a scan gave no samples */
VORA_API int32_t VORA_TriggerPreScan(void);

/* Measures all remaining rows or, when `allRows` is 0, the next two. An edge-to-edge chart or a chemistry
 * strip is always measured whole. After the last row, and after a failure once the sheet has moved, the sheet
 * is returned, or kept in endless mode; rows that earlier calls have delivered can still be read, and after a
 * failed strip those of the sheet before. A strip refused for its type has not moved, and stays where it
 * waits (docs/interface.md). A chemistry strip that was measured is not returned: a short one has run
 * out at the back, and a long one stays in, which only a VORA_MoveHome called next gives back
 * (docs/charts.md).
 *
 * Returns the codes of VORA_TriggerPreScan. VORA_ERROR_CHART also means that no chart has been started, or
 * that a strip matches no reference. */
VORA_API int32_t VORA_TriggerMeasurement(uint8_t allRows);

/* The last barcode that a pre-scan has read. A pre-scan of chart type 40 or 41 starts with an empty text, and
 * empties it again when it fails, so that neither a sheet whose barcode cannot be read nor one that fails
 * after its barcode was read is given another sheet's text; one refused for want of VORA_IsChartInserted
 * leaves it, and a chart of any other type does not replace it.
 * The text is valid until the next call of this function, and empty before the first barcode or when this
 * call fails.
 *
 * The error handler may receive the start-up codes. */
VORA_API const char* VORA_GetBarcodeText(void);

/* ---- Results ----
 *
 * Rows and the patches within a row count from 0. Spectra, and the values computed from them, are those of
 * the option "IlluminationCondition", which has no default: "M2", or "M0" or "M1" for a chart measured with
 * "MeasurementFlow" 1. After a failure every float of the buffer is -1000. */

/* The reflectance factors of a patch; 1 is the perfect white.
 *
 * Returns VORA_OK, the start-up codes, or
 *   VORA_ERROR_ARGUMENT   the buffer is null
 *   VORA_ERROR_NOT_FOUND  "IlluminationCondition" has not been set
 *   VORA_ERROR_NO_RESULT  no such patch has been measured under that condition */
VORA_API int32_t VORA_GetSpectrum(float spectrum[VORA_SPECTRUM_SIZE], uint32_t row, uint32_t index);

/* -log10 of each reflectance factor, or -1 where the factor is not above 0.
 *
 * Returns the codes of VORA_GetSpectrum. */
VORA_API int32_t VORA_GetSpectralDensity(float densities[VORA_SPECTRUM_SIZE], uint32_t row, uint32_t index);

/* The colour of a patch under "Colorimetric.Illumination" and "Colorimetric.Observer", in the colour space of
 * "ColorSpaceDescription.Type". At first that is L*a*b* for D65 and the 2 degree observer.
 *
 * Returns the codes of VORA_GetSpectrum, or
 *   VORA_ERROR_BAD_DATA  the spectrum or the colour is not a number or out of range
 *   VORA_ERROR_ARGUMENT  no colour can be computed under these conditions */
VORA_API int32_t VORA_GetTriStimulus(float colour[VORA_TRISTIMULUS_SIZE], uint32_t row, uint32_t index);

/* The density of a patch by "Colorimetric.DensityStandard" and "Colorimetric.DensityFilterMode". In the mode
 * "Auto", the option "LastAutoDensityFilter" then names the filter that was chosen.
 *
 * Returns the codes of VORA_GetSpectrum, or
 *   VORA_ERROR_NO_PAPER_WHITE  "Colorimetric.WhiteBase" is "Paper"
 *   VORA_ERROR_ARGUMENT        no density can be computed under these conditions */
VORA_API int32_t VORA_GetDensity(float* density, uint32_t row, uint32_t index);

/* The densities of a patch behind all four filters. `filterIndex`, unless null, receives the place among them
 * of the filter that the mode "Auto" chooses.
 *
 * Returns the codes of VORA_GetDensity. */
VORA_API int32_t VORA_GetDensities(float densities[VORA_DENSITIES_SIZE], uint32_t* filterIndex, uint32_t row,
                                   uint32_t index);

/* Where a gray-bar sample of an edge-to-edge chart (type 50) was taken, in mm: along the bar, from the head's
 * home where the line sensor's centre would see the spot's place (the sheet's left edge lies 9 mm and the
 * spectrometer's x offset from home); then across, the feed's count from the leading edge of a sheet fed in
 * fully, with the spectrometer's y offset. Rows 0 and 1, the patches, have no positions. See docs/charts.md.
 *
 * Returns VORA_OK, the start-up codes, or
 *   VORA_ERROR_ARGUMENT   the buffer is null, or "ChartType" is not 50
 *   VORA_ERROR_NO_RESULT  no such sample has been measured */
VORA_API int32_t VORA_GetPosition(float position[VORA_POSITION_SIZE], uint32_t row, uint32_t index);

/* The number of gray-bar samples in a row of an edge-to-edge chart, not a return code; 0 for rows 0 and 1,
 * and after a failure.
 *
 * The error handler may receive the codes of VORA_GetPosition. */
VORA_API int32_t VORA_GetNumberOfSamples(uint32_t row);

#ifdef __cplusplus
}
#endif

#endif
