// Smooth curves from 0 to 1, of which the spectra of papers and dyes are made.
#pragma once

#include <cmath>

namespace VirtualInstrument::Curves {

inline double Rise(double nm, double middleNm, double widthNm)
{
    return 1.0 / (1.0 + std::exp((middleNm - nm) / widthNm));
}

inline double Fall(double nm, double middleNm, double widthNm)
{
    return Rise(nm, middleNm, -widthNm);
}

inline double Bell(double nm, double middleNm, double widthNm)
{
    const double distance = (nm - middleNm) / widthNm;
    return std::exp(-distance * distance / 2);
}

}  // namespace VirtualInstrument::Curves
