// The one exception of the colour library.
#pragma once

#include "common/Exceptions.h"

#include <string>

namespace Orvandel::Tintra {

class TintraException : public Velmo::Utilities::VelmoException {
public:
    static constexpr int kCode = 0x1001000;

    explicit TintraException(const std::string& text) : VelmoException(kCode, text) {}
};

}  // namespace Orvandel::Tintra
