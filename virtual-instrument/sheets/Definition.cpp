/*
 * Writes numeric options as text in the classic locale, so 0.5 cannot become "0,5" under another
 * global locale.
 */
#include "virtual-instrument/sheets/Definition.h"

#include <locale>
#include <sstream>
#include <utility>

namespace VirtualInstrument {

OptionText::OptionText(std::string name, double number) : name(std::move(name))
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << number;
    value = text.str();
}

}  // namespace VirtualInstrument
