// Converters that change the current spectrum of a record in place, and the chain that they form.
#pragma once

#include "common/SpectralData.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvandel::DeviceDriver::Generic::Calculation {

// One link of a chain. Its own conversion leaves the spectrum as it is.
class SpectrumConverter {
public:
    explicit SpectrumConverter(std::string name);
    virtual ~SpectrumConverter() = default;

    // A copy keeps the names of the links that follow, but not their conversions.
    SpectrumConverter(const SpectrumConverter& other);
    SpectrumConverter& operator=(const SpectrumConverter& other);

    virtual std::string GetName() const { return name; }
    virtual std::shared_ptr<SpectrumConverter> GetNext() const { return next; }

    virtual void Apply(SpectralData& record);                           // this link and all that follow
    virtual void Append(std::shared_ptr<SpectrumConverter> converter);  // at the end of the chain
    virtual void Remove(const std::string& linkName);                   // the first such link after this one
    virtual void Convert(SpectralData& record);                         // this link alone

private:
    std::string name;
    std::shared_ptr<SpectrumConverter> next;
};

// Multiplies value by value. A record that the factors do not fit stays as it is.
class SimpleSpectrumCorrection : public SpectrumConverter {
public:
    SimpleSpectrumCorrection(std::vector<float> correction, std::string name);

    void Convert(SpectralData& record) override;

private:
    std::vector<float> correction;
};

}  // namespace Orvandel::DeviceDriver::Generic::Calculation
