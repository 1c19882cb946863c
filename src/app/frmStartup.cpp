/*
 * Shows the splash dialog while the start-up sequence opens the serial link, then hands over to
 * the main window. Form_Load runs the sequence only once, reports any failure code, shows the
 * splash and starts a 50 ms poll. CheckPause ends the wait three whole seconds after the sequence
 * began, or Continue ends it sooner. Command1_Click hides the splash, and only its first call
 * shows the main window.
 */
#include "app/frmStartup.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "app/Artwork.h"
#include "app/MainWindow.h"
#include "files/SettingsIni.h"
#include "state/Bits.h"

namespace sw {

namespace {
QString VersionText() {
    // Minor and revision are padded to two digits, so 1, 2 and 3 give "v1.02.03".
    return QString("v%1.%2.%3")
        .arg(SWITCH_VERSION_MAJOR)
        .arg(SWITCH_VERSION_MINOR, 2, 10, QChar('0'))
        .arg(SWITCH_VERSION_REVISION, 2, 10, QChar('0'));
}
}  // namespace

frmStartup::frmStartup(MainWindow& main) : QDialog(nullptr), main_(main) {
    setObjectName("frmStartup");
    setWindowTitle("5183-ET Managed Switch");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(2);
    Image1 = new QLabel(Shape1);
    Image1->setObjectName("Image1");
    Image1->setPixmap(SwitchLogo(96));
    Image2 = new QLabel(Shape1);
    Image2->setObjectName("Image2");
    Image2->setPixmap(SwitchLogo(48));
    Label2 = new QLabel("5183 Managed Switch Configuration Software", Shape1);
    Label2->setObjectName("Label2");
    QFont f = Label2->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    Label2->setFont(f);
    Labelversion[1] = new QLabel(Shape1);
    Labelversion[1]->setObjectName("Labelversion_1");
    Label3 = new QLabel(
        "Configuration and monitoring of the five-port managed Ethernet switch\n"
        "over its RS-232 management port.",
        Shape1);
    Label3->setObjectName("Label3");
    Command1 = new QPushButton("Continue", Shape1);
    Command1->setObjectName("Command1");

    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    auto* titles = new QVBoxLayout;
    titles->addWidget(Label2);
    titles->addWidget(Labelversion[1]);
    top->addLayout(titles, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Image2);
    bottom->addWidget(Label3, 1);
    bottom->addWidget(Command1, 0, Qt::AlignBottom);
    auto* inner = new QVBoxLayout(Shape1);
    inner->setContentsMargins(18, 18, 18, 18);
    inner->addLayout(top);
    inner->addSpacing(12);
    inner->addLayout(bottom);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Shape1);
    setWindowIcon(ProgramIcon());

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // The poll is prepared here but only started by Form_Load, after the sequence has run.
    pause_.setInterval(50);
    connect(&pause_, &QTimer::timeout, this, [this] { CheckPause(); });
}

void frmStartup::Form_Load() {
    if (loaded_) return;
    adjustSize();
    CentreForm(this);
    SwitchState& st = main_.Services().st;
    st.RefreshCountdown = 5;
    Labelversion[1]->setText(VersionText());
    // loaded_ is set before the sequence runs, so a second call returns at once even when the
    // sequence failed.
    loaded_ = true;
    int code = RunSequence();
    // A failure is reported, but the splash, the pause and the handover still follow.
    if (code) main_.ReportPortError(code);
    show();
    pause_.start();
}

int frmStartup::RunSequence() {
    const AppServices& s = main_.Services();
    SwitchState& st = s.st;
    // The pause is timed from here, so the time spent opening the port counts toward the three
    // seconds.
    start_ = s.clock.Now();
    st.AppPath = QDir::currentPath().toStdString();
    // The link is loaded whatever happens to settings.ini, so that a port chosen later works fully.
    main_.Comms().Form_Load();
    SettingsIniContent ini = ReadSettingsIni(st.AppPath);
    if (!ini.opened) return ini.errorCode;
    // Each port line is applied in turn, so the last one decides the port that Open uses; any
    // failure stops the loop with its code.
    for (double n : ini.ports) {
        double port = RoundHalfEven(n);
        // The rounded value must fit int16_t before the cast; otherwise the sequence fails with
        // code 6.
        if (port < -32768 || port > 32767) return 6;  // does not fit a port number
        st.CommPort = static_cast<int16_t>(port);
        if (int code = s.port.SetCommPort(st.CommPort)) return code;
        if (int code = s.port.SetRTSEnable(true)) return code;
    }
    if (int code = main_.Comms().Open()) return code;
    main_.PortOpened();
    return 0;
}

void frmStartup::CheckPause() {
    if (WholeSecondsBetween(start_, main_.Services().clock.Now()) >= 3) {
        pause_.stop();
        // The timer is stopped first, so the next tick cannot run the hide again.
        Command1_Click();
    }
}

void frmStartup::Command1_Click() {
    hide();
    // The splash is not shown again: its window and the picture the screen keeps of it go, once
    // the event that hid it is over.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) destroy();
    });
    if (handedOver_) return;
    handedOver_ = true;
    // The main window gets at least 960×700, but no more than the primary screen's free area less
    // 16×48.
    QSize size = main_.sizeHint().expandedTo(QSize(960, 700));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    main_.resize(size);
    CentreForm(&main_);
    main_.show();
    main_.GoOffline();
}

}  // namespace sw
