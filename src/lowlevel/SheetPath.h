// Where a sheet lies in the instrument, in the machine's millimetres.
#pragma once

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// The head's x when the spectrometer's spot is on the sheet's left edge.
constexpr float kSheetEdgeXMm = 9.0f;

// The leading edge is at y = 0 when a sheet has been fed. This gives back one whose place is not known.
constexpr float kEjectYMm = -300.0f;

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
