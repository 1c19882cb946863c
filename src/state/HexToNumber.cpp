/*
 * Checks every character before converting any, so a bad text yields one message and 0.
 */
#include "state/HexToNumber.h"

#include <cctype>

namespace sw {

double HexToNumber(std::string& text, Dialogs& dialogs, bool* valid) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (valid) *valid = true;
    for (char c : text) {
        bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (!digit) {
            if (valid) *valid = false;
            dialogs.MessageBox(kNotHexMessage, "", Icon::Critical, Buttons::Ok);
            return 0;
        }
    }
    double result = 0;
    // Builds the value from the left, one digit at a time: "1F" gives 1*16+15 = 31.
    for (char c : text) result = result * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
    return result;
}

}  // namespace sw
