#include "state/Numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "state/Bits.h"

namespace sw {

bool ParseDecimal(const std::string& text, double& value) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return false;
    size_t i = b;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < e; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    std::string s = text.substr(b, e - b);
    value = std::strtod(s.c_str(), nullptr);
    return std::isfinite(value);
}

bool ParseWholeNumber(const std::string& text, int64_t min, int64_t max, int64_t& value) {
    double d = 0;
    if (!ParseDecimal(text, d)) return false;
    d = RoundHalfEven(d);
    if (d < static_cast<double>(min) || d > static_cast<double>(max)) return false;
    value = static_cast<int64_t>(d);
    return true;
}

}  // namespace sw
