// The splash window and the start-up sequence: settings.ini, the port, the link's timer, and
// after a short pause the Overview in the offline state.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "state/SwitchState.h"

namespace sw {

class MainWindow;

class frmStartup : public QDialog {
    Q_OBJECT
public:
    explicit frmStartup(MainWindow& main);

    // The start-up sequence; runs once however often it is called.
    void Form_Load();
    // "Continue": hands over to the Overview (once), also called when the pause ends.
    void Command1_Click();
    // Polled while the splash waits: ends the pause at the third clock-second boundary.
    void CheckPause();
    bool PauseRunning() const { return pause_.isActive(); }
    bool HandedOver() const { return handedOver_; }

    QLabel* Label2;
    std::array<QLabel*, 2> Labelversion{};
    QLabel* Label3;
    QLabel* Image1;
    QLabel* Image2;
    QFrame* Shape1;
    QPushButton* Command1;

private:
    int RunSequence();  // 0, or the failure code

    MainWindow& main_;
    bool loaded_ = false;
    bool handedOver_ = false;
    TimePoint start_{};
    QTimer pause_;
};

}  // namespace sw
