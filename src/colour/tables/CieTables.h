// The CIE's tables as published. Each source file names its publication, and each row its first wavelength.
#pragma once

#include <array>
#include <span>

namespace Orvandel::Tintra::Cie {

struct Table {
    int startNm;
    int stepNm;
    std::span<const float> values;

    // The wavelength must be one of the table's.
    float At(int wavelengthNm) const { return values[(wavelengthNm - startNm) / stepNm]; }
};

// x-bar, y-bar and z-bar.
extern const std::array<Table, 3> kObserver1931;
extern const std::array<Table, 3> kObserver1964;

extern const Table kIlluminantA;
extern const Table kIlluminantB;
extern const Table kIlluminantC;
extern const Table kIlluminantD50;
extern const Table kIlluminantD55;
extern const Table kIlluminantD65;
extern const Table kIlluminantD75;
extern const std::array<Table, 12> kFluorescentLamps;

extern const Table kDaylightS0;
extern const Table kDaylightS1;
extern const Table kDaylightS2;

extern const std::array<Table, 8> kTestColourSamples;

}  // namespace Orvandel::Tintra::Cie
