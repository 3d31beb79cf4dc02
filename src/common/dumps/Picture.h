// The pixels of a diagnostic picture, row after row, as the bytes of its file.
#pragma once

#include "chart/LevelTriple.h"
#include "chart/MessWert.h"

#include <string>

namespace Orvandel::DeviceDriver::TOLM {

constexpr int kMagnification = 10;
constexpr int kMagnifiedColumns = kMagnification * Chart::kDiodeCount;

class Picture {
public:
    // A flag without a colour of its own shows the value in grey.
    void Add(Chart::PixelFlag flag, float value)
    {
        using enum Chart::PixelFlag;
        constexpr auto kFull = static_cast<char>(Chart::kWhiteByte);
        if (flag < Red)
            bytes.append(3, static_cast<char>(Chart::ToByte(value)));
        else
            bytes.append(
                {flag != Green ? kFull : '\0', flag != Red ? kFull : '\0', flag >= White ? kFull : '\0'});
    }

    // Red rows part a picture from the next one in the file.
    void AddSeparator(int rows, int columns = Chart::kDiodeCount)
    {
        for (int pixel = 0; pixel < rows * columns; ++pixel)
            Add(Chart::PixelFlag::Red, 0);
    }

    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;  // red, green and blue of each pixel
};

}  // namespace Orvandel::DeviceDriver::TOLM
