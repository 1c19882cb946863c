// Reading numbers that a user or a file typed.
#pragma once

#include <cstdint>
#include <string>

namespace sw {

// A decimal number with an optional sign and fraction ("12", "-3", "2.5", " 7 "); blanks at
// both ends are allowed. Anything else (empty text, letters, two points, exponents) is refused.
bool ParseDecimal(const std::string& text, double& value);

// The decimal number at the start of `text` as strtod reads it in the "C" locale: the decimal
// separator is a point whatever the user's locale (the program runs in the desktop's locale,
// where it may be a comma). `end`, when given, receives how many characters were read.
double DecimalToDouble(const std::string& text, size_t* end = nullptr);

// ParseDecimal, rounded halves to even, refused when the result does not fit [min, max].
bool ParseWholeNumber(const std::string& text, int64_t min, int64_t max, int64_t& value);

}  // namespace sw
