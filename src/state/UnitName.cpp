/*
 * Builds the unit name one register at a time, then trims the blanks at both ends.
 */
#include "state/UnitName.h"

namespace sw {

std::string UnitNameFromRegisters(const int32_t* values, int count) {
    std::string name;
    for (int i = 0; i < count; ++i) {
        const int32_t v = values[i];
        name.push_back(v <= 32 || v >= 256 ? ' ' : static_cast<char>(v));
    }
    const size_t first = name.find_first_not_of(' ');
    // All blanks, or a count of zero, gives an empty name rather than a substring taken from npos.
    if (first == std::string::npos) return "";
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace sw
