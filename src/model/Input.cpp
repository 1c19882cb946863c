#include "model/Input.h"

#include "state/Bits.h"
#include "state/Numbers.h"

namespace sw::model {

bool ParseUnsigned32(const std::string& text, int64_t& value) {
    double d = 0;
    if (!ParseDecimal(text, d)) return false;
    if (d < 0) return false;  // "-1" would otherwise become 4095 after the 12-bit cut
    d = RoundHalfEven(d);
    if (d > 4294967295.0) return false;
    value = static_cast<int64_t>(d);
    return true;
}

}  // namespace sw::model
