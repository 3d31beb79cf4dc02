// The measurement control as the SDK sees it. Failures are TOLMExceptions.
#pragma once

#include "common/ConfigurationValue.h"
#include "common/Options.h"
#include "common/SpectralData.h"
#include "common/SpectrumConverter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM {

namespace LowLevel {
class CScanner;
}

namespace HighLevel {

// One record per patch, gray-bar sample or strip field.
using ResultRow = std::vector<SpectralData>;

// What was measured on one row. A list that the flow did not fill is empty.
struct RowResults {
    ResultRow m2;         // under the normal lamp, which has no UV
    ResultRow m0;         // with the fluorescence that incandescent light excites
    ResultRow m1;         // with the fluorescence that D50 excites
    ResultRow positions;  // of the gray-bar samples: a pair of x and y in mm
};

class HighLevelInterface {
public:
    using SpectrumConverter = Generic::Calculation::SpectrumConverter;

    virtual ~HighLevelInterface() = default;

    // A chart lives from StartChart to EndChart; the pre-scan starts it and the last row or a failure ends
    // it.
    virtual void StartChart() = 0;
    virtual void EndChart() = 0;

    // Measures every remaining row, or only the next pair.
    virtual void TriggerMeasurement(bool allRows) = 0;
    virtual void TriggerPreScan() = 0;

    // Returns the sheet and parks the head. When the instrument stays out of reach, the last failure is
    // thrown if `reportFailure` is set, and dropped otherwise.
    virtual void MoveHome(bool reportFailure) = 0;

    // Measured rows are handed out once, in order.
    virtual bool IsRowAvailable() const = 0;
    virtual RowResults GetRowResults() = 0;

    virtual void SetWorkingDirectory(const std::string& folder) = 0;
    virtual std::string GetBarcodeText() const = 0;

    virtual bool IsIntegerOption(OptionId id) const = 0;
    virtual bool IsFloatOption(OptionId id) const = 0;
    virtual void SetOption(OptionId id, const ConfigurationValue& value) = 0;
    virtual const ConfigurationValue& GetOption(OptionId id) const = 0;  // until an option is next set

    virtual void SetBinaryData(std::uint16_t key, std::vector<std::uint8_t> bytes) = 0;
    virtual std::vector<std::uint8_t> GetBinaryData(std::uint16_t key) const = 0;

    virtual void AddSpectrumCorrection(std::shared_ptr<SpectrumConverter> converter) = 0;
    virtual void RemoveSpectrumCorrection(const std::shared_ptr<SpectrumConverter>& converter) = 0;

    virtual bool IsConnected() = 0;
    virtual bool IsChartInserted() = 0;

    virtual std::string GetName() const = 0;
    virtual std::string GetFirmwareVersion() = 0;
    virtual LowLevel::CScanner* GetLowLevel() = 0;

    // The device path, which holds the USB serial number; cut to the buffer and zero-terminated.
    virtual void GetUsbSerialNumber(std::span<char> buffer) = 0;
};

}  // namespace HighLevel
}  // namespace Orvandel::DeviceDriver::TOLM
