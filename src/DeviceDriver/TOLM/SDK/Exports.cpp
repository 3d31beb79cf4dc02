// The exported functions. Each is the catch wall around one operation of the proxy.
#include "vora.h"

#include "DeviceDriver/TOLM/SDK/CatchWall.h"
#include "DeviceDriver/TOLM/SDK/Context.h"
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

using namespace Orvandel::DeviceDriver::TOLM::SDK;

namespace {

// Not local statics, which would be gone when the application's own static objects make their last calls.
std::string optionText;
std::string serialNumberText;
std::string barcodeText;

// `text` is the function's own buffer. A failure does not answer with it, because the error handler may have
// called the function again and filled it.
template <typename Question>
const char* AnswerText(std::string& text, const char* function, const ContextParameters& parameters,
                       Question&& question, PreviousError previousError = PreviousError::Forget)
{
    text.clear();
    const std::int32_t code = RunExported(
        function, parameters, [&](TOLMProxy& proxy) { text = question(proxy); }, previousError);
    return code == VORA_OK ? text.c_str() : "";
}

std::int32_t AnswerYesOrNo(const char* function, bool (TOLMProxy::*question)(), std::int32_t no)
{
    bool yes = false;
    const std::int32_t code = RunExported(function, {}, [&](TOLMProxy& proxy) { yes = (proxy.*question)(); });
    return code == VORA_OK && !yes ? no : code;
}

template <std::size_t Count>
std::int32_t ReadResult(const char* function,
                        void (TOLMProxy::*getter)(std::span<float, Count>, std::uint32_t, std::uint32_t),
                        float* output, std::uint32_t row, std::uint32_t index)
{
    return RunExported(function, {.row = row, .output = output, .outputCount = Count}, [&](TOLMProxy& proxy) {
        (proxy.*getter)(std::span<float, Count>(output, Count), row, index);
    });
}

float ToSpectralDensity(float reflectance)
{
    constexpr float kNoDensity = -1.0f;
    return reflectance > 0.0f ? static_cast<float>(-std::log10(static_cast<double>(reflectance)))
                              : kNoDensity;
}

}  // namespace

VORA_ErrorHandler VORA_RegisterErrorHandler(VORA_ErrorHandler handler)
{
    return GetProxy().RegisterErrorHandler(handler);
}

VORA_DeviceMessageHandler VORA_RegisterDeviceMessageHandler(VORA_DeviceMessageHandler handler)
{
    return GetProxy().RegisterDeviceMessageHandler(handler);
}

int32_t VORA_SetOption(const char* key, const char* value)
{
    return RunExported(__func__, {.firstText = key, .secondText = value}, [&](TOLMProxy& proxy) {
        if (key == kResetKey && value == kResetValue)
            ContextManager::Release();
        else
            proxy.SetOption(key, value);
    });
}

const char* VORA_GetOption(const char* key)
{
    return AnswerText(
        optionText, __func__, {.firstText = key},
        [&](TOLMProxy& proxy) { return proxy.GetOption(ToCheckedString(key)); },
        key != nullptr && IsLastErrorKey(key) ? PreviousError::Keep : PreviousError::Forget);
}

int32_t VORA_SetWorkingDirectory(const char* folder)
{
    return RunExported(__func__, {.firstText = folder},
                       [&](TOLMProxy& proxy) { proxy.SetWorkingDirectory(folder); });
}

int32_t VORA_IsConnected()
{
    const std::int32_t code = AnswerYesOrNo(__func__, &TOLMProxy::IsConnected, VORA_NOT_CONNECTED);
    return code == VORA_ERROR_COMMUNICATION ? VORA_NOT_CONNECTED : code;
}

const char* VORA_GetSerialNumber()
{
    return AnswerText(serialNumberText, __func__, {},
                      [](TOLMProxy& proxy) { return proxy.GetSerialNumber(); });
}

int32_t VORA_IsChartInserted()
{
    return AnswerYesOrNo(__func__, &TOLMProxy::IsChartInserted, VORA_NO_CHART);
}

int32_t VORA_MoveHome()
{
    return RunExported(__func__, {}, [](TOLMProxy& proxy) { proxy.MoveHome(/*reportFailure=*/true); });
}

int32_t VORA_TriggerPreScan()
{
    return RunExported(__func__, {}, [](TOLMProxy& proxy) { proxy.TriggerPreScan(); });
}

int32_t VORA_TriggerMeasurement(uint8_t allRows)
{
    return RunExported(__func__, {.row = allRows},
                       [&](TOLMProxy& proxy) { proxy.TriggerMeasurement(allRows != 0); });
}

const char* VORA_GetBarcodeText()
{
    return AnswerText(barcodeText, __func__, {}, [](TOLMProxy& proxy) { return proxy.GetBarcodeText(); });
}

int32_t VORA_GetSpectrum(float spectrum[VORA_SPECTRUM_SIZE], uint32_t row, uint32_t index)
{
    return ReadResult(__func__, &TOLMProxy::GetSpectrum, spectrum, row, index);
}

int32_t VORA_GetSpectralDensity(float densities[VORA_SPECTRUM_SIZE], uint32_t row, uint32_t index)
{
    const std::int32_t code = ReadResult(__func__, &TOLMProxy::GetSpectrum, densities, row, index);
    if (code == VORA_OK)
        std::transform(densities, densities + VORA_SPECTRUM_SIZE, densities, ToSpectralDensity);
    return code;
}

int32_t VORA_GetTriStimulus(float colour[VORA_TRISTIMULUS_SIZE], uint32_t row, uint32_t index)
{
    return ReadResult(__func__, &TOLMProxy::GetTriStimulus, colour, row, index);
}

int32_t VORA_GetDensity(float* density, uint32_t row, uint32_t index)
{
    return RunExported(__func__, {.row = row, .output = density, .outputCount = 1},
                       [&](TOLMProxy& proxy) { *density = proxy.GetDensity(row, index); });
}

int32_t VORA_GetDensities(float densities[VORA_DENSITIES_SIZE], uint32_t* filterIndex, uint32_t row,
                          uint32_t index)
{
    const ContextParameters parameters{
        .row = row, .filterIndex = filterIndex, .output = densities, .outputCount = VORA_DENSITIES_SIZE};
    return RunExported(__func__, parameters, [&](TOLMProxy& proxy) {
        proxy.GetDensities(std::span<float, VORA_DENSITIES_SIZE>(densities, VORA_DENSITIES_SIZE), filterIndex,
                           row, index);
    });
}

int32_t VORA_GetPosition(float position[VORA_POSITION_SIZE], uint32_t row, uint32_t index)
{
    return ReadResult(__func__, &TOLMProxy::GetPosition, position, row, index);
}

int32_t VORA_GetNumberOfSamples(uint32_t row)
{
    std::uint32_t count = 0;
    RunExported(__func__, {.row = row}, [&](TOLMProxy& proxy) { count = proxy.GetNumberOfSamples(row); });
    return static_cast<std::int32_t>(count);
}
