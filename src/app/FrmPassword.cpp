/*
 * Provides a non-modal password dialog. Request stores a mode string that says what to continue
 * with. Continue, by button or by Enter, hides the form and, on a matching entry, dispatches to
 * the main window according to that mode. Cancel only hides the form, and the stored mode stays
 * until the next Request.
 */
#include "app/FrmPassword.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/MainWindow.h"

namespace sw {

bool CheckPassword(const std::string& entry) {
    // Only the entry is upper-cased, so any letter case typed matches an upper-case kPassword.
    return QString::fromStdString(entry).toUpper().toStdString() == kPassword;
}

FrmPassword::FrmPassword(MainWindow& main) : QDialog(&main), main_(main) {
    setObjectName("FrmPassword");
    setWindowTitle("Password Entry");
    setModal(false);
    Frame1 = new QGroupBox("Please enter password to continue.", this);
    Frame1->setObjectName("Frame1");
    pw_text = new QLineEdit(Frame1);
    pw_text->setObjectName("pw_text");
    pw_text->setEchoMode(QLineEdit::Password);
    pw_text->setStyleSheet("lineedit-password-character: 42");  // "*" for each character typed
    pw_text->setMaxLength(10);
    auto* inner = new QVBoxLayout(Frame1);
    inner->addWidget(pw_text);
    Command2 = new QPushButton("Continue", this);
    Command2->setObjectName("Command2");
    Command1 = new QPushButton("Cancel", this);
    Command1->setObjectName("Command1");
    // Neither button becomes the default, so Enter is handled only by the returnPressed connection
    // below.
    Command2->setAutoDefault(false);
    Command1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Enter in the entry box is the same as "Continue".
    connect(pw_text, &QLineEdit::returnPressed, this, [this] { Command2_Click(); });
    setFixedWidth(320);
}

void FrmPassword::Request(const std::string& mode) {
    // A request made while the form is already showing keeps what has been typed.
    if (!isVisible()) pw_text->clear();
    mode_ = mode;
    adjustSize();
    CentreForm(this);
    show();
    raise();
    activateWindow();
    pw_text->setFocus();
}

void FrmPassword::Command1_Click() { hide(); }

void FrmPassword::Command2_Click() {
    if (!isVisible()) return;  // a second Enter after the form closed
    std::string entry = pw_text->text().toStdString();
    // Clearing and hiding before the check means a wrong entry is not left on screen, and a
    // repeated Enter stops at the visibility guard.
    pw_text->clear();
    hide();
    if (!CheckPassword(entry)) {
        main_.ShowStatus("INVALID PASSWORD ENTERED");
        return;
    }
    // A rfind at position 0 tests for the prefix, and the last character is read as a digit:
    // "SETTINGS2" opens settings with 2, and "COMPARE1" continues the comparison with 1. "EDIT"
    // only starts editing, and any other mode, including an empty one, continues the software
    // update.
    if (mode_.rfind("SETTINGS", 0) == 0) {
        main_.StartEditing();
        int openMode = mode_.empty() ? 1 : mode_.back() - '0';
        main_.OpenSettings(openMode);
    } else if (mode_.rfind("COMPARE", 0) == 0) {
        main_.StartEditing();
        main_.ContinueComparedFile(mode_.back() - '0');
    } else if (mode_ == "EDIT") {
        main_.StartEditing();
    } else {
        main_.ContinueSoftwareUpdate();
    }
}

}  // namespace sw
