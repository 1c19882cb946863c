// Refusing a page's Send or Save because of a value the user typed: one message box that names
// the entry or port and the field, and nothing is queued.
#pragma once

#include <QString>

#include "platform/Dialogs.h"

namespace sw {

inline constexpr const char* kIllegalValueTitle = "ILLEGAL VALUE ENTERED";

// Shows `text` in a critical message box titled "ILLEGAL VALUE ENTERED".
void ShowIllegalValue(Dialogs& dialogs, const QString& text);

// Reads a box that holds a whole decimal number from 0 to 4294967295. A fraction is rounded,
// halves to even. Empty text, other characters, a negative number or one too large for 32 bits
// give false.
bool ReadUnsigned32(const QString& text, int64_t& value);

}  // namespace sw
