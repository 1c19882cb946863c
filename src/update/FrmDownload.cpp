// Download progress window.
#include "update/FrmDownload.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "link/Comms.h"
#include "update/UpdateRules.h"

namespace sw {

// Builds the dialog's widgets, all parented to the dialog, and stays non-modal so the main window
// remains usable during the exchange.
FrmDownload::FrmDownload(frmComms& comms, QWidget* parent) : QDialog(parent), comms_(comms) {
    setObjectName("FrmDownload");
    setWindowTitle("Downloading Software to Switch");
    setModal(false);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);  // Label3 shows the percentage
    // "100%" is only the initial text; ResetProgress sets "0%" at the start of every exchange.
    Label3 = new QLabel("100%", this);
    Label3->setObjectName("Label3");
    Label3->setAlignment(Qt::AlignCenter);
    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    // Not auto-default, so pressing Enter while OK has focus does not trigger it as the dialog's
    // default button.
    Command1->setAutoDefault(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Single shot: each timeout enables OK once, and the timer has to be started again for the
    // next exchange.
    Timer1->setInterval(2500);
    Timer1->setSingleShot(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Label3);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(Timer1, &QTimer::timeout, this, &FrmDownload::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &FrmDownload::Command1_Click);
}

void FrmDownload::ResetProgress(const SwitchState& st) {
    // The maximum is the number of block-map bits set. For example, masks with 3 bits and 1 bit
    // give 4, so value 4 fills the bar.
    ProgressBar1->setMaximum(BlocksToSend(st));
    ProgressBar1->setValue(0);
    Label3->setText("0%");
}

void FrmDownload::CentreOnScreen() {
    // The size is adjusted first so the frame size used below matches the laid-out contents. For
    // example, a 1920-wide screen and a 440-wide frame give x = 740.
    adjustSize();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the window is left where it is.
    if (!screen) return;
    QRect area = screen->geometry();
    move(area.x() + (area.width() - frameGeometry().width()) / 2,
         area.y() + (area.height() - frameGeometry().height()) / 2);
}

void FrmDownload::Timer1_Timer() {
    Timer1->stop();
    Command1->setEnabled(true);
}

void FrmDownload::Command1_Click() {
    // Polling resumes before the window hides, so every path through OK restarts the link.
    comms_.SetTimer1Enabled(true);
    hide();
}

bool FrmDownload::InUse() const { return isVisible() || Timer1->isActive(); }

void FrmDownload::BringToFront() { raise(); }

void FrmDownload::Begin(const SwitchState& st, const std::string& title) {
    // Shown before centring so the window has a screen and a frame geometry to measure.
    show();
    CentreOnScreen();
    ResetProgress(st);
    Label1->setText(
        QString::fromStdString("Downloading " + title + " to the switch,\nPlease wait!"));
    Label2->clear();
    Command1->setEnabled(false);
}

void FrmDownload::CloseFinished() {
    // The pending timeout is cancelled so it cannot re-enable OK later, during a new exchange.
    Timer1->stop();
    Command1_Click();
}

// The user closing the window from its frame or with Escape: refused while the exchange runs
// ("OK" is disabled). Any accepted close does what "OK" does, so polling always resumes. A close
// asked by the program itself (leaving the application) is never refused.
void FrmDownload::closeEvent(QCloseEvent* event) {
    if (event->spontaneous() && !Command1->isEnabled()) {
        event->ignore();
        return;
    }
    // Any accepted close resumes polling, as OK does.
    comms_.SetTimer1Enabled(true);
    event->accept();
}

void FrmDownload::reject() {
    // Escape is ignored while OK is disabled; the base reject is never called, so the window
    // stays.
    if (Command1->isEnabled()) Command1_Click();
}

}  // namespace sw
