// What an application must tell the library about a sheet before it can be measured.
#pragma once

#include <string>
#include <vector>

namespace VirtualInstrument {

struct OptionText {
    OptionText(std::string name, double number);

    std::string name;
    std::string value;
};

// To be set in this order.
using Definition = std::vector<OptionText>;

}  // namespace VirtualInstrument
