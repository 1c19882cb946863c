/*
 * Passes a page's refusal text to a critical message box with only an OK button.
 */
#include "pages/IllegalValue.h"

namespace sw {

void ShowIllegalValue(Dialogs& dialogs, const QString& text) {
    dialogs.MessageBox(text.toStdString(), kIllegalValueTitle, Icon::Critical, Buttons::Ok);
}

}  // namespace sw
