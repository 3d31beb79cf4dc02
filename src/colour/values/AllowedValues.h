// The texts to offer a user for each condition, and the axis names of the colour spaces.
#pragma once

#include "colour/values/OVMeasureConditions.h"

#include <span>
#include <vector>

namespace Orvandel::Tintra {

// Only a menu: OVMeasureConditions::SetValue accepts more than is listed here.
class OVMeasureConditions::Initialisator {
public:
    static const Initialisator& Instance();

    // Empty for a key without a list.
    std::span<const std::string_view> GetAllowedValues(std::string_view key) const;

    // The absolute axes, then as many delta axes.
    std::span<const std::string_view> GetAxisNames(ColorSpace space) const;

private:
    Initialisator();

    void AddAllowedValues(std::string_view key, std::vector<std::string_view> texts);

    std::map<std::string, std::vector<std::string_view>, std::less<>> allowedValues;
};

}  // namespace Orvandel::Tintra
