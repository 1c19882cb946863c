// Refusing a page's Send or Save because of a value the user typed: one message box that names
// the entry or port and the field, and nothing is queued.
#pragma once

#include <QString>

#include "model/Input.h"
#include "platform/Dialogs.h"

namespace sw {

using model::kIllegalValueTitle;

// Shows `text` in a critical message box titled "ILLEGAL VALUE ENTERED".
void ShowIllegalValue(Dialogs& dialogs, const QString& text);

}  // namespace sw
