/*
 * Reads typed numbers the same way whatever the user's locale: ParseDecimal checks the form itself
 * and hands the trimmed text to DecimalToDouble, which converts it with strtod in a "C" locale
 * made once; ParseWholeNumber rounds that result and checks its range.
 */
#include "state/Numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>

#include "state/Bits.h"

namespace sw {

double DecimalToDouble(const std::string& text, size_t* end) {
#ifdef _WIN32
    // Made on first use and kept for the rest of the program.
    static const _locale_t c = _create_locale(LC_ALL, "C");
    char* stop = nullptr;
    const double value = _strtod_l(text.c_str(), &stop, c);
#else
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char* stop = nullptr;
    const double value = strtod_l(text.c_str(), &stop, c);
#endif
    // stop points into the same buffer, so the difference counts the characters read; strtod
    // leaves it at the start when nothing converts.
    if (end) *end = static_cast<size_t>(stop - text.c_str());
    return value;
}

bool ParseDecimal(const std::string& text, double& value) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    // Empty text or only blanks.
    if (b == e) return false;
    size_t i = b;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    bool point = false;
    // One point at most, anywhere after the sign, so ".5" and "5." pass, while "-" and "." have no
    // digits and fail.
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
    const std::string s = text.substr(b, e - b);
    size_t read = 0;
    value = DecimalToDouble(s, &read);
    // The form check has already refused exponents; this refuses a value too large for a double,
    // which comes back infinite.
    return read == s.size() && std::isfinite(value);
}

bool ParseWholeNumber(const std::string& text, int64_t min, int64_t max, int64_t& value) {
    double d = 0;
    if (!ParseDecimal(text, d)) return false;
    // Rounding comes before the range test: with [0, 10], "10.5" rounds to 10 and passes, while
    // "11.5" rounds to 12 and fails.
    d = RoundHalfEven(d);
    if (d < static_cast<double>(min) || d > static_cast<double>(max)) return false;
    value = static_cast<int64_t>(d);
    return true;
}

}  // namespace sw
