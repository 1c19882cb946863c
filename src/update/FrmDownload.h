// The download progress window: what is being downloaded, the exchange's current step, the
// blocks accepted. Not modal; "OK" stays disabled from the start of the exchange until 2.5 s
// after it has ended, and pressing it lets the link poll again.
#pragma once

#include <QDialog>

#include "state/SwitchState.h"
#include "update/DownloadProgress.h"

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace sw {

class frmComms;

class FrmDownload : public QDialog, public DownloadProgress {
    Q_OBJECT
public:
    explicit FrmDownload(frmComms& comms, QWidget* parent = nullptr);

    QLabel* Label1;              // what is being downloaded, later the reason of a failure
    QLabel* Label2;              // the exchange's current step
    QLabel* Label3;              // percentage of blocks accepted
    QProgressBar* ProgressBar1;  // maximum = blocks to send, value = blocks accepted
    QPushButton* Command1;       // "OK"
    QTimer* Timer1;              // 2500 ms, single shot: started by the link when the exchange ends

    // Maximum = number of blocks marked in the block map, value 0, "0%".
    void ResetProgress(const SwitchState& st);
    // Centres the window on its screen.
    void CentreOnScreen();

    void Timer1_Timer();
    void Command1_Click();
    // Closes the window of a finished exchange as "OK" does, whether or not "OK" is enabled yet.
    void CloseFinished() override;
    bool InUse() const override;
    void BringToFront() override;
    void Begin(const SwitchState& st, const std::string& title) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    frmComms& comms_;
};

}  // namespace sw
