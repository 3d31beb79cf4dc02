#include "chart/MarkOffsetSetting.h"

#include "common/Numeric.h"
#include "lowlevel/LineSensorGeometry.h"

#include <optional>

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

// Needs no destructor, so a measurement control that is released at unload can still reach it.
constinit std::optional<MarkOffsetSetting> instance;

}  // namespace

MarkOffsetSetting& MarkOffsetSetting::GetInstance()
{
    return instance ? *instance : instance.emplace();
}

void MarkOffsetSetting::FreeInstance()
{
    instance.reset();
}

int MarkOffsetSetting::OffsetInDiodes() const
{
    return Truncate(offsetMm / LowLevel::kDiodePitchMm + 0.5f);
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
