/*
 * Builds and runs the main window: one tab strip holding the seven pages, the menus, the status
 * line, and the procedures the link calls back through LinkHost. The constructor wires the link
 * recorder, the link, the port history, the pages, the dialogs and the update flow, then locks the
 * Overview. Offline state is never stored in a flag; it is read from the text of the Overview's
 * status label. GoOffline writes that text, and the next RefreshDisplay that finds it calls
 * GoOnline. Entering a page can ask the link for a poll step, and that request waits while a write
 * is queued or under way. The editing lock and the File items' enabled state change together
 * through LockControls and ApplyMenuState.
 */
#include "app/MainWindow.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>

#include "app/FrmCommSetting.h"
#include "app/FrmPassword.h"
#include "app/PaintPacer.h"
#include "app/PortErrors.h"
#include "files/SettingsFile.h"
#include "link/Requests.h"
#include "pages/frmDynamicMAC.h"
#include "pages/frmGeneral.h"
#include "pages/frmMIBCounters.h"
#include "pages/frmMirroring.h"
#include "pages/frmRateLimit.h"
#include "pages/frmStaticMAC.h"
#include "pages/frmVLAN.h"
#include "platform/QtDialogs.h"
#include "state/Counters.h"
#include "tools/FrmTraffic.h"
#include "tools/HealthIndicator.h"
#include "traffic/LinkRecorder.h"
#include "tools/CompareSettings.h"
#include "tools/FindDevice.h"
#include "update/FrmDownload.h"
#include "tools/PortHistoryWindow.h"
#include "update/UpdateFlow.h"

namespace sw {

namespace {

// Background given to the Overview's status label when the switch goes offline.
const QColor kRed(255, 0, 0);

// The step the link takes when a page is entered (kNoRequestedStep: the cycle goes on where it
// is), in tab order.
constexpr int kRequestedStepOnEntry[kPages] = {
    step::kSettingsFirst, step::kCountersPort5,     kNoRequestedStep, kNoRequestedStep,
    step::kSettingsFirst, step::kCountersPort5 - 1, step::kDynamicMac};
// Whether entering the page applies the editing lock to it.
constexpr bool kLockOnEntry[7] = {true, true, true, true, false, true, false};

// Controls the editing mode enables and disables; everything else is always enabled.
bool IsEditingControl(const QWidget* w) {
    // A widget carrying a true "listBox" property counts as an editing control whatever its class.
    if (w->property("listBox").toBool()) return true;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// A control whose inner widgets belong to it (its own parts are left alone).
bool IsCompound(const QWidget* w) {
    // Combo boxes, spin boxes, progress bars and tab bars are not locked, but the walk still does
    // not descend into their own child widgets.
    return IsEditingControl(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Visits every descendant widget of root, depth first, but skips separate windows and their
// contents. It does not enter a compound control, so for example a list view's inner viewport is
// never visited or enabled on its own.
template <class F>
void ForEachControl(QWidget* root, F&& f) {
    for (QObject* o : root->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        f(w);
        if (!IsCompound(w)) ForEachControl(w, f);
    }
}

}  // namespace

// The max(0, …) keeps a form that is larger than the available area at the area's top-left corner.
// For example, an 800-pixel form on a 1920-pixel area goes 560 pixels in, while a 2000-pixel form
// goes at offset 0.
void CentreForm(QWidget* form) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the form stays where it is.
    if (!screen) return;
    QRect r = screen->availableGeometry();
    QSize s = form->frameGeometry().size();
    form->move(r.left() + std::max(0, (r.width() - s.width()) / 2),
               r.top() + std::max(0, (r.height() - s.height()) / 2));
}

MainWindow::MainWindow(const AppServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services), st_(services.st) {
    setWindowTitle(kProgramCaption);
    setObjectName("MainWindow");
    // The recorder has to exist before the link, because the observer captures its raw pointer.
    recorder_ = std::make_unique<LinkRecorder>();
    comms_ = std::make_unique<frmComms>(st_, services_.port, services_.clock, *this);
    comms_->SetObserver(
        [recorder = recorder_.get()](const LinkMessage& m) { recorder->Observe(m); });
    history_ = std::make_unique<PortHistory>();
    // Each load-sample callback from the link adds one PortHistory sample built from the current
    // state and time.
    comms_->SetLoadSampleHandler(
        [this] { history_->Add(SampleFromState(st_, services_.clock.Now())); });

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    general = new frmGeneral(st_, services_.dialogs);
    vlan = new frmVLAN(st_, services_.dialogs);
    rateLimit = new frmRateLimit(st_, services_.dialogs);
    mirroring = new frmMirroring(st_, services_.dialogs);
    mibCounters = new frmMIBCounters(st_, services_.dialogs);
    staticMac = new frmStaticMAC(st_, services_.dialogs);
    dynamicMac = new frmDynamicMAC(st_, services_.dialogs);
    pages = {general, vlan, rateLimit, mirroring, mibCounters, staticMac, dynamicMac};
    const char* captions[7] = {"Overview",     "802.1Q VLAN", "Rate Limit", "Mirroring",
                               "MIB Counters", "Static MAC",  "Dynamic MAC"};
    // The page order here is the tab index order that kRequestedStepOnEntry, kLockOnEntry and
    // st_.CurrentPage all rely on.
    for (int i = 0; i < 7; ++i) SSTab1->addTab(pages[i], captions[i]);
    setCentralWidget(SSTab1);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });

    statusbar = new QLabel(this);
    statusbar->setObjectName("statusbar");
    statusbar->setMinimumHeight(22);
    statusBar()->addWidget(statusbar, 1);
    statusBar()->setSizeGripEnabled(true);
    linkHealth = new HealthIndicator(recorder_->Health(), services_.clock, this);
    statusBar()->addPermanentWidget(linkHealth);

    BuildMenus();
    // Clearing the MIB counters on the page also tells the port history that the counters
    // restarted.
    connect(mibCounters->Command1, &QPushButton::clicked, this,
            [this] { history_->CountersCleared(); });

    commSetting = new FrmCommSetting(*this);
    password = new FrmPassword(*this);
    download = new FrmDownload(*comms_, this);
    traffic = new FrmTraffic(*recorder_, services_.dialogs, this);
    connect(traffic, &FrmTraffic::CountsReset, linkHealth, &HealthIndicator::Update);
    updateFlow_ = std::make_unique<UpdateFlow>(st_, services_.dialogs, *comms_, *download,
                                               [this](const std::string& t) { ShowStatus(t); });
    // The window starts on the Overview, so only that page gets the editing lock at start-up; each
    // other page gets it when it is entered.
    LockControls(general);
    // The pacer is parented to the window, which owns and deletes it, so no pointer is kept.
    new PaintPacer(this, services_.clock, PaintPacer::ScreenFrame());
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("File");
    // Only indices 1 and 2 are filled, matching the mode number that OpenSettings receives.
    opensave[1] =
        file->addAction("&Open and Send Settings to the Switch", this, [this] { OpenSettings(1); });
    opensave[2] =
        file->addAction("O&pen and Save Settings to the Switch", this, [this] { OpenSettings(2); });
    file->addSeparator();
    saveswitch = file->addAction("&Save Switch Settings", this, [this] { SaveSettings(); });
    file->addSeparator();
    commsetting = file->addAction("&Comm Port Setting", this, [this] { ShowCommSetting(); });
    commsetting->setShortcut(QKeySequence("Ctrl+C"));
    file->addSeparator();
    exitAction = file->addAction("E&xit", this, [this] {
        if (ConfirmExit()) exiting_ = true;
    });
    swupdate =
        menuBar()->addAction("&Update Switch Software", this, [this] { RequestSoftwareUpdate(); });
    Enable_editing =
        menuBar()->addAction("&Enable Value Editing", this, [this] { RequestEditing(); });
    help = menuBar()->addAction("&Help", this, [this] { ShowHelp(); });
    // The program's own additions (monitoring and diagnosis windows) live here, after the
    // frame's menus. Their items use no mnemonic letter or shortcut that the frame uses
    // (F, U, E, H, O, P, S, C, X; Ctrl+C, Ctrl+O, Ctrl+R, Ctrl+S).
    tools = menuBar()->addMenu("&Tools");
    tools->setObjectName("Tools");
    trafficAction = tools->addAction("Communication T&raffic", this, [this] { traffic->Open(); });
    trafficAction->setObjectName("communicationTraffic");
    portHistoryAction = tools->addAction("Port H&istory", this, [this] { ShowPortHistory(); });
    portHistoryAction->setObjectName("portHistory");
    findDeviceAction = tools->addAction("Find &Device", this, [this] { ShowFindDevice(); });
    findDeviceAction->setObjectName("findDevice");
    compareAction = tools->addAction("Co&mpare Settings File with Switch", this,
                                     [this] { ShowCompareSettings(); });
    compareAction->setObjectName("compareSettings");
    opensave[1]->setObjectName("opensave_1");
    opensave[2]->setObjectName("opensave_2");
    saveswitch->setObjectName("saveswitch");
    commsetting->setObjectName("commsetting");
    exitAction->setObjectName("exit");
    swupdate->setObjectName("swupdate");
    Enable_editing->setObjectName("Enable_editing");
    help->setObjectName("help");
    // This call must come after the File actions exist, because it dereferences them.
    ApplyMenuState();
}

// The File items as the page on show has them: the Overview's own Open and Save items follow
// the offline state and the editing mode; the other pages' are always enabled. The VLAN page's
// items have no shortcut keys.
void MainWindow::ApplyMenuState() {
    bool overview = st_.CurrentPage == kOverviewPage;
    opensave[1]->setEnabled(overview ? overviewOpenEnabled_ : true);
    opensave[2]->setEnabled(overview ? overviewOpenEnabled_ : true);
    saveswitch->setEnabled(overview ? overviewSaveEnabled_ : true);
    bool keys = st_.CurrentPage != kVlanPage;
    opensave[1]->setShortcut(keys ? QKeySequence("Ctrl+O") : QKeySequence());
    opensave[2]->setShortcut(keys ? QKeySequence("Ctrl+R") : QKeySequence());
    saveswitch->setShortcut(keys ? QKeySequence("Ctrl+S") : QKeySequence());
}

Page* MainWindow::CurrentPageForm() const {
    int p = st_.CurrentPage;
    // A CurrentPage out of range falls back to the Overview form.
    return (p >= 0 && p < kPages) ? pages[p] : general;
}

bool MainWindow::IsOffline() const {
    // Being offline means the label shows one of the two offline texts, so anything that rewrites
    // Label17 also changes the result here.
    QString c = general->Label17->text();
    return c == kOfflineText || c == kPortProblemText;
}

void MainWindow::SSTab1_Click(int tab) {
    // The same tab again does nothing; this also ignores the echo of the reset below.
    if (tab == st_.CurrentPage) return;
    ShowPage(tab);
    if (SSTab1->currentIndex() != st_.CurrentPage) {
        // Refused (offline): the tab strip goes back to the page on show.
        QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(st_.CurrentPage);
    }
}

void MainWindow::ShowPage(int tab) {
    // While offline, no page change is made; SSTab1_Click then puts the strip back.
    if (IsOffline()) return;
    if (tab < 0 || tab >= kPages) return;
    {
        // The tab is moved without a signal, because this method is also called directly (from
        // GoOffline) rather than only from a click.
        QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(tab);
    }
    if (kLockOnEntry[tab]) LockControls(pages[tab]);
    int step = kRequestedStepOnEntry[tab];
    // Leaving the Dynamic MAC page for a page that keeps the cycle: back to the normal cycle.
    if (step == kNoRequestedStep && st_.CurrentPage == kDynamicMacPage) step = step::kSettingsFirst;
    if (step != kNoRequestedStep) RequestPollStep(step);
    // The Dynamic MAC page is read again from its first entry every time it is entered.
    if (tab == kDynamicMacPage) st_.DynamicMacOffset = 0;
    st_.CurrentPage = static_cast<int16_t>(tab);
    st_.RefreshCountdown = 10;
    ApplyMenuState();
    // "LAST" re-shows the kept message unchanged.
    ShowStatus("LAST");
}

// A page's poll step never cuts short a write that is queued or under way (its remaining rows
// would be lost without a word): it waits until the write has ended.
void MainWindow::RequestPollStep(int step) {
    // The step is parked in deferredStep_; RefreshDisplay retries it after every reply until no
    // write is under way.
    if (WriteUnderway(st_)) {
        deferredStep_ = step;
    } else {
        st_.RequestedStep = static_cast<int16_t>(step);
        deferredStep_ = -1;
    }
}

void MainWindow::ShowStatus(const std::string& text) {
    if (text == "LAST") {
        // keep the last message
    } else if (!text.empty()) {
        QDateTime now =
            QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               services_.clock.Now().time_since_epoch())
                                               .count());
        // This produces a line such as "12:00:05 -:- SWITCH OFFLINE", with the time taken from the
        // injected clock rather than the system clock.
        LastStatusText_ = now.toString("hh:mm:ss").toStdString() + " -:- " + text;
    } else {
        // An empty text clears the line.
        LastStatusText_.clear();
    }
    statusbar->setText(QString::fromStdString(LastStatusText_));
}

bool MainWindow::ConfirmExit() {
    Answer a = services_.dialogs.MessageBox("Are you sure you want to exit?",
                                            "Exit Program Confirm", Icon::Critical, Buttons::YesNo);
    if (a != Answer::Yes) return false;
    // The flag is set before quitting, so the close event that may follow is accepted without
    // asking again.
    exiting_ = true;
    // Polling stops before the event loop ends.
    comms_->SetTimer1Enabled(false);
    QApplication::quit();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close from the window frame asks for confirmation unless exit is already confirmed.
    if (exiting_ || ConfirmExit()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::ShowHelp() {
    const std::string& app = st_.AppPath;
    int r = services_.shell.ShellOpen(app + "/5183.pdf", 10, "", app + "/", "open");
    // -1 is the only result that shows no error; every other code ends as a status message.
    if (r == -1) return;
    std::string reason;
    switch (r) {
        // Codes 0 and 8 share a reason. For example, a result of 2 shows "CANNOT SHOW HELP
        // ERROR=FILE NOT FOUND", and any code not listed shows UNKNOWN.
        case 0:
        case 8:
            reason = "OUT OF MEMORY";
            break;
        case 2:
            reason = "FILE NOT FOUND";
            break;
        case 3:
            reason = "PATH NOT FOUND";
            break;
        case 5:
            reason = "PATH/FILE ACCESS ERROR";
            break;
        case 11:
            reason = "FILE IS CORRUPT";
            break;
        case 26:
            reason = "SHARING VIOLATION";
            break;
        case 27:
        case 31:
            reason = "CANNOT OPEN .PDF FILES";
            break;
        case 28:
            reason = "DDE TIMEOUT";
            break;
        case 29:
            reason = "DDE FAIL";
            break;
        case 30:
            reason = "DDE BUSY";
            break;
        case 32:
            reason = "DLL NOT FOUND";
            break;
        default:
            reason = "UNKNOWN";
            break;
    }
    ShowStatus("CANNOT SHOW HELP ERROR=" + reason);
}

void MainWindow::LockControls(QWidget* form) {
    bool on = st_.EditingEnabled;
    ForEachControl(form, [on](QWidget* w) {
        // Tab bars and widgets with a true "shape" property keep their enabled state. Every other
        // visited widget is enabled, except editing controls, which follow the editing mode.
        if (qobject_cast<QTabBar*>(w) || w->property("shape").toBool()) return;
        w->setEnabled(IsEditingControl(w) ? on : true);
    });
    // Whichever form is locked, the Overview's Open items follow the editing mode from here.
    overviewOpenEnabled_ = on;
    ApplyMenuState();
}

void MainWindow::LockCurrentPage() { LockControls(CurrentPageForm()); }

void MainWindow::GoOnline() {
    // Re-enables the Overview's controls that DisableOverview turned off, subject to the editing
    // lock.
    LockControls(general);
    overviewSaveEnabled_ = true;
    overviewOpenEnabled_ = true;
    ApplyMenuState();
    st_.RefreshCountdown = 15;
    // Counters start afresh after a reconnect, and the history is told so that it stays in step.
    ClearCounters(st_);
    history_->CountersCleared();
}

void MainWindow::ShowPortHistory() {
    // The window is made once and reused; later calls only bring it to the front.
    if (!portHistory) {
        portHistory =
            new PortHistoryWindow(*history_, services_.clock, services_.dialogs, st_.AppPath, this);
    }
    portHistory->show();
    portHistory->raise();
    portHistory->activateWindow();
}

// Every control of the Overview is disabled while offline, except the lamps and the status
// label, which says why.
void MainWindow::DisableOverview() {
    // Unlike LockControls, this disables every visited control, editing or not, except the lamps
    // and the status label.
    ForEachControl(general, [this](QWidget* w) {
        if (w->property("shape").toBool() || w == general->Label17) return;
        w->setEnabled(false);
    });
}

void MainWindow::GoOffline() {
    // Repeated reports while already offline change nothing.
    if (IsOffline()) return;
    st_.CommsStep = step::kSettingsFirst;
    st_.FirstReadPending = true;
    st_.WarmUpCycles = 10;
    // The settings image is zeroed and the first read is flagged pending, so the next successful
    // cycle reads everything afresh.
    st_.SettingsImage.fill(0);
    if (st_.CurrentPage != kOverviewPage) {
        // This must run before Label17 gets an offline text, since ShowPage refuses to change page
        // once IsOffline is true.
        ShowPage(kOverviewPage);
    }
    st_.RefreshCountdown = 1;
    // The refresh also runs before the label changes, so it redraws the Overview from the zeroed
    // state instead of calling GoOnline.
    RefreshDisplay();
    Page::SetBackground(general->Label17, kRed);
    // An open port that gets no answer shows "SWITCH OFFLINE"; a port that is not open shows the
    // port problem instead.
    const char* text = services_.port.IsOpen() ? kOfflineText : kPortProblemText;
    general->Label17->setText(text);
    DisableOverview();
    overviewOpenEnabled_ = false;
    overviewSaveEnabled_ = false;
    ApplyMenuState();
    ShowStatus(text);
    if (compareSettings && compareSettings->isVisible()) compareSettings->SwitchUpdated();
}

void MainWindow::RefreshDisplay() {
    if (IsOffline()) {
        // The first refresh after a reply while offline restores the Overview and clears the
        // status line.
        GoOnline();
        ShowStatus("");
    }
    // A poll step that was parked during a write is requested here once the write has ended.
    if (deferredStep_ >= 0 && !WriteUnderway(st_)) RequestPollStep(deferredStep_);
    // The Find Device window hears of a completed table read only while it is visible.
    if (learnedTable_.AfterReply() && findDevice && findDevice->isVisible())
        findDevice->TableRead();
    if (compareSettings && compareSettings->isVisible()) compareSettings->SwitchUpdated();
    // Only the page on show is refreshed on each reply.
    if (st_.CurrentPage >= 0 && st_.CurrentPage < kPages) pages[st_.CurrentPage]->Refresh();
}

bool MainWindow::CommSettingVisible() const { return commSetting && commSetting->isVisible(); }

// These LinkHost calls reach the download form's labels, progress bar and timer, so the link never
// touches the form directly.
void MainWindow::SetDownloadLabel1(const std::string& t) {
    download->Label1->setText(QString::fromStdString(t));
}
void MainWindow::SetDownloadLabel2(const std::string& t) {
    download->Label2->setText(QString::fromStdString(t));
}
void MainWindow::SetDownloadLabel3(const std::string& t) {
    download->Label3->setText(QString::fromStdString(t));
}
int MainWindow::DownloadProgressValue() const { return download->ProgressBar1->value(); }
int MainWindow::DownloadProgressMaximum() const { return download->ProgressBar1->maximum(); }
void MainWindow::SetDownloadProgressValue(int v) { download->ProgressBar1->setValue(v); }
// Starting the download form's Timer1 is the link's signal that the download has ended.
void MainWindow::DownloadEnded() { download->Timer1->start(); }

void MainWindow::OpenSettings(int mode) {
    if (!st_.EditingEnabled) {
        // With editing off, the password form is opened for "SETTINGS1" or "SETTINGS2" instead,
        // and no file is opened here.
        password->Request("SETTINGS" + std::to_string(mode));
        return;
    }
    OpenSettingsFile(st_, services_.dialogs, mode, [this](const std::string& t) { ShowStatus(t); });
}

void MainWindow::SaveSettings() {
    sw::SaveSettings(st_, services_.dialogs, [this](const std::string& t) { ShowStatus(t); });
}

void MainWindow::PortOpened() {
    recorder_->Health().Reset();
    linkHealth->Update();
}

void MainWindow::ShowCommSetting() { commSetting->Open(); }

void MainWindow::RequestEditing() { password->Request("EDIT"); }

void MainWindow::RequestSoftwareUpdate() { password->Request("UPDATE"); }

void MainWindow::ContinueSoftwareUpdate() { updateFlow_->Run(); }

void MainWindow::ShowFindDevice() {
    if (!findDevice) {
        findDevice = new FindDevice(st_, services_.dialogs, this);
        connect(findDevice, &FindDevice::Showing, this,
                [this](bool shown) { learnedTable_.SetWanted(shown); });
    }
    findDevice->show();
    findDevice->raise();
    findDevice->activateWindow();
}

void MainWindow::ShowCompareSettings() {
    if (!compareSettings) {
        CompareSettings::Hooks hooks;
        // The comparison window asks for the online state through this hook and sends through
        // SendComparedFile, so the password gate applies to it as well.
        hooks.online = [this] { return !IsOffline(); };
        hooks.send = [this](int mode, const FileChoice& file) { SendComparedFile(mode, file); };
        hooks.showStatus = [this](const std::string& t) { ShowStatus(t); };
        compareSettings = new CompareSettings(st_, services_.dialogs, hooks, this);
    }
    // If ChooseFile returns false, the window is not shown.
    if (!compareSettings->ChooseFile()) return;
    compareSettings->show();
    compareSettings->raise();
    compareSettings->activateWindow();
}

void MainWindow::SendComparedFile(int mode, const FileChoice& file) {
    if (!st_.EditingEnabled) {
        // The file is kept so that ContinueComparedFile can send it once the password has been
        // given.
        comparedFile_ = file;
        password->Request("COMPARE" + std::to_string(mode));
        return;
    }
    SendSettingsFile(st_, mode, file, [this](const std::string& t) { ShowStatus(t); });
}

void MainWindow::ContinueComparedFile(int mode) {
    // Nothing happens unless a file was kept.
    if (comparedFile_.chosen) SendComparedFile(mode, comparedFile_);
}

void MainWindow::StartEditing() {
    st_.EditingEnabled = true;
    // The edit start time is stamped from the injected clock.
    st_.EditTime = services_.clock.Now();
    // Re-locking the page on show enables its editing controls now that the mode is on.
    LockControls(CurrentPageForm());
    ShowStatus("EDITING VALUES ENABLED");
    st_.RefreshCountdown = 1;
}

void MainWindow::ReportPortError(long code) {
    // The text depends on both the configured port and the error code.
    services_.dialogs.MessageBox(PortErrorText(st_.CommPort, code), "COMM. PORT ERROR",
                                 Icon::Critical, Buttons::Ok);
}

}  // namespace sw
