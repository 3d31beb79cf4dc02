// The one object behind every exported function. It owns the handlers, the last error, the results and, from
// its first need on, the measurement control.
#pragma once

#include "colour/ColorCalculator.h"
#include "common/EventListener.h"
#include "common/SDKError.h"
#include "highlevel/HighLevelInterface.h"
#include "vora.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvandel::DeviceDriver::TOLM::SDK {

// Failures of the floors below pass through unchanged.
class TOLMProxy : public Generic::EventListener {
public:
    using StatusValues = std::map<std::string, std::string, std::less<>>;

    explicit TOLMProxy(std::uint32_t contextId) : contextId(contextId) {}

    // Handlers and the last error. The error handler may destroy the proxy before ReportError returns.
    VORA_ErrorHandler RegisterErrorHandler(VORA_ErrorHandler handler);  // returns the one before
    VORA_DeviceMessageHandler RegisterDeviceMessageHandler(VORA_DeviceMessageHandler handler);  // returns it
    void SetLastError(const SDKError& error) { lastError = error; }
    const SDKError& GetLastError() const { return lastError; }
    void ReportError(const char* function, const SDKError& error);
    void NotifyDeviceMessage(std::uint32_t code, const std::string& text);
    void OnEvent(const void* sender, std::uint32_t event) override;

    // The first call opens and calibrates the instrument; if that fails, the next call tries again.
    const std::shared_ptr<HighLevel::HighLevelInterface>& GetHighLevelInterface();
    ColorCalculator& GetColorCalculator() { return colorCalculator; }
    StatusValues& GetStatusValues() { return statusValues; }
    bool IsVennmarkSet() const { return vennmarkFlag; }
    std::string GetDeviceName() const;

    // The instrument.
    bool IsConnected() { return GetHighLevelInterface()->IsConnected(); }
    bool IsChartInserted() { return GetHighLevelInterface()->IsChartInserted(); }
    std::string GetBarcodeText() { return GetHighLevelInterface()->GetBarcodeText(); }
    void MoveHome(bool reportFailure) { GetHighLevelInterface()->MoveHome(reportFailure); }
    void SetWorkingDirectory(const std::string& folder);
    void GetDeviceIdentifier(std::span<char> buffer);
    std::string GetSerialNumber();  // over a connection of its own

    // Every option, by key.
    std::string GetOption(std::string_view key);
    void SetOption(std::string_view key, std::string_view value);

    // The chart and device options, by name or by their id in decimal.
    std::string GetDeviceOption(std::string_view key);
    void SetDeviceOption(std::string_view key, std::string_view value);
    std::string ReadDeviceParameter(std::string_view idText);  // empty for a text that is no id
    void WriteDeviceParameter(std::string_view idText, std::string_view value);

    void TriggerPreScan();
    void TriggerMeasurement(bool allRows);

    // The results. Spectra are those of the option "IlluminationCondition"; only an edge-to-edge chart has
    // positions. A getter that fails leaves its output alone.
    std::uint32_t CountRows() const { return static_cast<std::uint32_t>(resultsM2.size()); }
    const std::vector<float>& FindSpectrum(std::uint32_t row, std::uint32_t index);
    const std::vector<float>& FindPosition(std::uint32_t row, std::uint32_t index);
    std::uint32_t CountSamples(std::uint32_t row);
    void GetSpectrum(std::span<float, VORA_SPECTRUM_SIZE> output, std::uint32_t row, std::uint32_t index);
    void GetPosition(std::span<float, VORA_POSITION_SIZE> output, std::uint32_t row, std::uint32_t index);
    std::uint32_t GetNumberOfSamples(std::uint32_t row) { return CountSamples(row); }
    void GetTriStimulus(std::span<float, VORA_TRISTIMULUS_SIZE> output, std::uint32_t row,
                        std::uint32_t index);
    float GetDensity(std::uint32_t row, std::uint32_t index);
    void GetDensities(std::span<float, VORA_DENSITIES_SIZE> output, std::uint32_t* filterIndex,
                      std::uint32_t row, std::uint32_t index);

    // Kept by the measurement control. No exported function leads to these.
    void SetSpectrumCorrection(bool apply, std::string name,
                               std::span<const float, VORA_SPECTRUM_SIZE> factors);
    void SetBinaryData(std::uint16_t key, std::span<const std::uint8_t> data);
    void GetBinaryData(std::uint16_t key, std::span<std::uint8_t> output);  // fails for a shorter block

private:
    static constexpr std::string_view kDensityFilterModeKey = "Colorimetric.DensityFilterMode";
    static constexpr std::string_view kLastAutoDensityFilterKey = "LastAutoDensityFilter";

    // An integer option, straight from the store: without a word to the instrument, and without any text.
    template <typename Choice>
    Choice ReadChoice(OptionId id)
    {
        return static_cast<Choice>(GetHighLevelInterface()->GetOption(id).GetInt());
    }

    std::string AnswerDeviceOption(std::string_view key);
    std::string ReadValueText(OptionId id);
    std::string ListIlluminationModes();
    std::string& LastAutoDensityFilter();
    bool IsDensityFilterAutomatic() const;

    void ClearResults();
    void CollectRow(const HighLevel::RowResults& row);
    const std::vector<RowSpectra>& SelectSpectra();
    const std::vector<RowSpectra>& SelectPositions();

    std::shared_ptr<HighLevel::HighLevelInterface> highLevel;
    VORA_ErrorHandler errorHandler = nullptr;
    VORA_DeviceMessageHandler deviceMessageHandler = nullptr;
    SDKError lastError;

    // A row has the same number in every list.
    std::vector<RowSpectra> resultsM2;
    std::vector<RowSpectra> resultsM0;
    std::vector<RowSpectra> resultsM1;
    std::vector<RowSpectra> positions;
    ColorCalculator colorCalculator;
    StatusValues statusValues;  // the last automatic density filter, and values set for ids that take none

    std::uint32_t contextId;
    bool vennmarkFlag = false;  // applications can read it, but nothing sets it
};

// The keys of the colour calculator's measure conditions.
bool IsColorimetricKey(std::string_view key);

// The keys that tell of the call before, and so must leave its error in place.
bool IsLastErrorKey(std::string_view key);

}  // namespace Orvandel::DeviceDriver::TOLM::SDK
