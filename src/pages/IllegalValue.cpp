#include "pages/IllegalValue.h"

#include "state/Bits.h"
#include "state/Numbers.h"

namespace sw {

void ShowIllegalValue(Dialogs& dialogs, const QString& text) {
    dialogs.MessageBox(text.toStdString(), kIllegalValueTitle, Icon::Critical, Buttons::Ok);
}

bool ReadUnsigned32(const QString& text, int64_t& value) {
    double d = 0;
    if (!ParseDecimal(text.toStdString(), d)) return false;
    if (d < 0) return false;  // "-1" would otherwise become 4095 after the 12-bit cut
    d = RoundHalfEven(d);
    if (d > 4294967295.0) return false;
    value = static_cast<int64_t>(d);
    return true;
}

}  // namespace sw
