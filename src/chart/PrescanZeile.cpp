/*
 * Both ways of emptying a pre-scan zero the sample count, so Length() is 0 even while samples
 * remain.
 */
#include "chart/PrescanZeile.h"

namespace Orvandel::DeviceDriver::TOLM::Chart {

void PrescanZeile::Reset()
{
    ResetAllButSamples();
    firstEdge = secondEdge = {};
    barWidth = 0;
}

void PrescanZeile::Clear()
{
    ClearScanFields();
    samples.clear();
    firstEdge = secondEdge = {};
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
