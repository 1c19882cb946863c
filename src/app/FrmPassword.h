// The password form: guards value editing, opening settings files and the software update.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>

namespace sw {

class MainWindow;

inline constexpr const char* kPassword = "470815";

bool CheckPassword(const std::string& entry);

class FrmPassword : public QDialog {
    Q_OBJECT
public:
    explicit FrmPassword(MainWindow& main);

    // Shows the form for a purpose ("EDIT", "SETTINGS1", "SETTINGS2", "UPDATE", and "COMPARE1",
    // "COMPARE2" for the comparison's Send and Save). A request while
    // the form is open keeps the entry and only replaces the purpose.
    void Request(const std::string& mode);
    const std::string& Mode() const { return mode_; }

    void Command2_Click();  // Continue
    void Command1_Click();  // Cancel

    QGroupBox* Frame1;
    QLineEdit* pw_text;
    QPushButton* Command2;
    QPushButton* Command1;

private:
    MainWindow& main_;
    std::string mode_;
};

}  // namespace sw
