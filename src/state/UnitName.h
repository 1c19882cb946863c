// The unit name as the switch's registers hold it: one character code per register.
#pragma once

#include <cstdint>
#include <string>

namespace sw {

// The name that `count` registers hold, as the program keeps it (UnitName): codes 33 to 255
// are characters (Latin-1), anything else is a blank, and blanks at both ends are dropped.
std::string UnitNameFromRegisters(const int32_t* values, int count);

}  // namespace sw
