// The comm-port form: the user chooses the port number; the choice goes to settings.ini.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sw {

class MainWindow;
class PortFinder;

class FrmCommSetting : public QDialog {
    Q_OBJECT
public:
    explicit FrmCommSetting(MainWindow& main);

    void Open();            // shows the form without blocking, filled with the current port
    void Command1_Click();  // OK
    void Command2_Click();  // CANCEL

    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;
    PortFinder* finder;  // what each number opens, and the serial devices present

private:
    MainWindow& main_;
};

}  // namespace sw
