/*
 * Passes a record along a linked chain of converters, each of which may change its current
 * spectrum in place. Apply runs the link's own virtual Convert and then hands the record to the
 * next link, so the order of appending is the order of conversion. Append and Remove walk the same
 * links by recursion.
 */
#include "common/SpectrumConverter.h"

namespace Orvandel::DeviceDriver::Generic::Calculation {

SpectrumConverter::SpectrumConverter(std::string name) : name(std::move(name)) {}

SpectrumConverter::SpectrumConverter(const SpectrumConverter& other)
    : name(other.name), next(other.next ? std::make_shared<SpectrumConverter>(*other.next) : nullptr)
{
}

SpectrumConverter& SpectrumConverter::operator=(const SpectrumConverter& other)
{
    if (this != &other) {
        name = other.name;
        if (other.next)
            next = std::make_shared<SpectrumConverter>(*other.next);
    }
    return *this;
}

void SpectrumConverter::Apply(SpectralData& record)
{
    Convert(record);
    if (next)
        next->Apply(record);
}

// The converter brings along any links that already follow it. It must not be part of this chain
// yet, or the chain would become a loop that Apply never leaves.
void SpectrumConverter::Append(std::shared_ptr<SpectrumConverter> converter)
{
    if (next)
        next->Append(std::move(converter));
    else
        next = std::move(converter);
}

void SpectrumConverter::Remove(const std::string& linkName)
{
    if (!next)
        return;
    // In a chain a, b, c, calling Remove("b") on a makes c follow a. The link on which the call is
    // made is never compared, so the head cannot remove itself.
    if (next->GetName() == linkName)
        next = next->GetNext();
    else
        next->Remove(linkName);
}

void SpectrumConverter::Convert(SpectralData& /*record*/) {}

SimpleSpectrumCorrection::SimpleSpectrumCorrection(std::vector<float> correction, std::string name)
    : SpectrumConverter(std::move(name)), correction(std::move(correction))
{
}

void SimpleSpectrumCorrection::Convert(SpectralData& record)
{
    // Validity is tested first because GetCurrentSpectrum throws on a record without a spectrum.
    if (!record.IsValid() || record.GetCurrentSpectrum().size() != correction.size())
        return;
    std::vector<float>& spectrum = record.CurrentSpectrum();
    for (std::size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] *= correction[i];
}

}  // namespace Orvandel::DeviceDriver::Generic::Calculation
