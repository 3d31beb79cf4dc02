// Where a sheet lies and how far it travels, in the machine's millimetres.
#pragma once

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

// The head's x when the spectrometer's spot is on the sheet's left edge.
constexpr float kSheetEdgeXMm = 9.0f;

// The sheet's leading edge is at y = 0 when it has been fed.
constexpr float kReturnYMm = -25.0f;  // gives back a sheet whose place is known
constexpr float kEjectYMm = -300.0f;  // and one whose place is not

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
