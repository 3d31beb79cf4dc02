/*
 * Keeps one shared white sample for the process and divides spectra in place by its first
 * spectrum. Checks and divisions read the same pointer, which is null until a sample is installed.
 */
#include "colour/values/WhiteReference.h"

#include "colour/math/LinearAlgebra.h"

namespace Orvandel::Tintra::Internals {

namespace {

constinit std::shared_ptr<const OVSample> whiteReference;

const OVSpectrum* WhiteSpectrum()
{
    return whiteReference ? whiteReference->GetSpectrum() : nullptr;
}

}  // namespace

bool OVSample::operator==(const OVSample& other) const
{
    // The first elements may be compared just when both lists have one, because front() on an
    // empty vector is undefined.
    if (spectra.empty() || other.spectra.empty())
        return spectra.empty() && other.spectra.empty();
    return spectra.front() == other.spectra.front();
}

// Passing null removes the white, after which divisions return false.
void ReplaceWhiteReference(std::shared_ptr<const OVSample> sample)
{
    whiteReference = std::move(sample);
}

const OVSample* GetWhiteReference()
{
    return whiteReference.get();
}

bool HasValidWhiteReference()
{
    const OVSpectrum* white = WhiteSpectrum();
    return white && white->HasData();
}

bool DivideByWhiteReference(Spectrum& values)
{
    const OVSpectrum* white = WhiteSpectrum();
    if (!white)
        return false;
    VectorDivide(values, values, white->GetValues());
    return true;
}

bool DivideByWhiteReference(OVSpectrum& spectrum)
{
    return DivideByWhiteReference(spectrum.GetValues());
}

}  // namespace Orvandel::Tintra::Internals
