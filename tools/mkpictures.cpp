// Takes the manual's pictures from the real program: the main window with each of its seven
// pages, and every window of the Tools menu, connected to the simulated switch.
//
//   mkpictures <switchsim> <output folder> [switchsim option]...
//
// Runs switchsim on a pseudo-terminal in a private folder, starts the program's main window on
// Qt's offscreen platform (no screen needed), waits until the switch is online and the page on
// show has had a full poll cycle, and saves each window with QWidget::grab() as a PNG at twice
// the screen's resolution, so that the pictures print sharply. Names: page-<page>.png for the
// pages, <menu item>.png for the Tools windows (the item's words in lower case joined by "-":
// communication-traffic.png).
//
// Every wait has a time limit, and the whole run has one more (kDeadlineSeconds): a simulator
// that does not start, a switch that does not answer or a window that does not fill ends the
// run with a message that says which, and exit status 1. The pictures appear together, only
// when all of them were taken: a failed run leaves none behind, so a build never mixes old
// pictures with new ones.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyleFactory>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

#include "app/FrmPassword.h"
#include "app/MainWindow.h"
#include "app/frmStartup.h"
#include "link/Protocol.h"
#include "files/SettingsFile.h"
#include "pages/frmDynamicMAC.h"
#include "pages/frmGeneral.h"
#include "platform/QtSerialPort.h"
#include "tools/CompareSettings.h"
#include "tools/FindDevice.h"
#include "tools/FrmTraffic.h"
#include "tools/HealthIndicator.h"
#include "traffic/TrafficModel.h"
#include "tools/PortHistoryWindow.h"

// The simulator helper finds switchsim through this name; here it is the first argument.
namespace {
const char* g_switchsim = "";
}
#define SWITCHSIM_PATH g_switchsim
#include "support/SimProcess.h"

namespace {

using namespace sw;

constexpr int kPictureScale = 2;
constexpr int kDeadlineSeconds = 120;
const QSize kMainWindowSize(860, 600);
// The lines of the traffic window that its picture shows, well inside the window's height.
// The traffic window a little narrower than it opens, so that its lines print larger; the
// meaning of each line still fits.
const QSize kTrafficWindowSize(1040, 480);
constexpr int kTrafficRowsOnShow = 16;
constexpr int kLoadSamples = 6;
const char* const kPassword = "470815";
// The settings file the comparison's picture compares, and what it changes: the port bits of
// VLAN table entry 2 (ports 1 to 5 are bits 0 to 4).
const char* const kCompareFile = "office.csv";
constexpr int kVlanEntry2Ports = 3;
constexpr int kVlanPort5 = 0x10;
// The comparison window no taller than its few lines need.
const QSize kCompareWindowSize(620, 300);

// The offscreen platform says so whenever a window asks for what only a screen does.
void QuietPlatform(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (text.startsWith("This plugin does not support") || text.startsWith("QStandardPaths:"))
        return;
    std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "mkpictures: ", qPrintable(text));
}

void OnDeadline(int) {
    static const char text[] = "mkpictures: no pictures: the run took longer than its time limit\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, text, sizeof text - 1);
    _exit(1);
}

// Nothing here needs the desktop: a message box is a fault of the run (it is printed and
// answered "OK"), a file dialog is cancelled, and no document is opened.
class NoDesktop : public Dialogs, public Shell {
public:
    int boxes = 0;
    Answer MessageBox(const std::string& text, const std::string&, Icon, Buttons) override {
        std::fprintf(stderr, "mkpictures: the program showed a message: %s\n", text.c_str());
        ++boxes;
        return Answer::Ok;
    }
    FileChoice SaveFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    // The files the next open dialogs choose, in order; cancelled when none is left.
    std::vector<FileChoice> files;
    FileChoice OpenFile(const std::string&, const std::string&, const std::string&) override {
        if (files.empty()) return {};
        FileChoice f = files.front();
        files.erase(files.begin());
        return f;
    }
    int ShellOpen(const std::string&, int, const std::string&, const std::string&,
                  const std::string&) override {
        return 31;
    }
};

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

void Wait(int ms) {
    RunUntil([] { return false; }, ms);
}

// "Communication T&raffic" -> "communication-traffic".
QString FileNameOf(const QAction* action) {
    QString s = action->text().remove('&').toLower();
    s.replace(QRegularExpression("[^a-z0-9]+"), "-");
    return s.remove(QRegularExpression("^-+|-+$"));
}

class Pictures {
public:
    Pictures(MainWindow& window, SwitchState& st, NoDesktop& desktop, test::SimProcess& sim,
             QString folder)
        : window_(window), st_(st), desktop_(desktop), sim_(sim), folder_(std::move(folder)) {}
    ~Pictures() {
        for (const QString& name : taken_) QFile::remove(Part(name));
    }

    // Every page, each after a complete poll cycle has refreshed it.
    bool Pages() {
        static const char* const kNames[7] = {"overview",   "vlan",         "rate-limit",
                                              "mirroring",  "mib-counters", "static-mac",
                                              "dynamic-mac"};
        for (int tab = 0; tab < 7; ++tab) {
            window_.SSTab1->setCurrentIndex(tab);
            // The Dynamic MAC page reads the learned-address table in place of the cycle.
            const bool fresh = st_.CurrentPage == tab &&
                               (tab == kDynamicMacPage ? FillDynamicLists() : FreshCycle());
            if (!fresh)
                return Fail(QString("the page \"%1\" was not refreshed from the switch")
                                .arg(window_.SSTab1->tabText(tab).remove('&')));
            if (!Take(&window_, QString("page-") + kNames[tab])) return false;
            // The Overview as the program starts; the settings pages as they are edited.
            if (tab == kOverviewPage && !EnableEditing()) return false;
        }
        window_.SSTab1->setCurrentIndex(kOverviewPage);
        return FreshCycle() || Fail("the Overview was not refreshed again");
    }

    // Every item of the Tools menu opens a window; each is pictured as it is after a few poll
    // cycles, with what Preparations() adds first.
    bool Tools() {
        for (QAction* item : window_.tools->actions()) {
            if (item->isSeparator() || item->menu()) continue;
            const auto preparations = Preparations();
            const auto prepare = preparations.find(item->objectName());
            const bool prepared = prepare != preparations.end();
            if (prepared && prepare->second.before && !prepare->second.before())
                return Fail(QString("cannot prepare \"%1\"").arg(Words(item)));
            const QWidgetList before = VisibleWindows();
            item->trigger();
            QWidget* opened = nullptr;
            RunUntil(
                [&] {
                    for (QWidget* w : VisibleWindows())
                        if (!before.contains(w)) opened = w;
                    return opened != nullptr;
                },
                2000);
            if (!opened) return Fail(QString("\"%1\" opened no window").arg(Words(item)));
            const bool ready = prepared && prepare->second.ready ? prepare->second.ready(opened)
                                                                 : (Wait(1500), FreshCycle());
            if (!ready) return Fail(QString("the window \"%1\" did not fill").arg(Words(item)));
            if (!Take(opened, FileNameOf(item))) return false;
            opened->close();
        }
        return true;
    }

    // Moves every picture taken into place, at the end of a run in which all were taken.
    bool Publish() {
        for (const QString& name : taken_) {
            const QString path = QDir(folder_).filePath(name + ".png");
            QFile::remove(path);
            if (!QFile::rename(Part(name), path)) return Fail("cannot write " + path);
        }
        taken_.clear();
        return true;
    }

    static bool Fail(const QString& why) {
        std::fprintf(stderr, "mkpictures: no pictures: %s\n", qPrintable(why));
        return false;
    }

private:
    // How a Tools window is made ready for its picture, by its menu item's object name, when
    // a few seconds of polling are not what it needs: what comes before its menu item is
    // chosen, and what makes the open window ready (true when it is).
    struct Preparation {
        std::function<bool()> before;
        std::function<bool(QWidget*)> ready;
    };
    std::map<QString, Preparation> Preparations() {
        return {
            {"communicationTraffic",
             {{},
              [this](QWidget* w) {
                  auto* traffic = qobject_cast<FrmTraffic*>(w);
                  if (traffic) traffic->resize(kTrafficWindowSize);
                  return traffic && NoisyLine(*traffic);
              }}},
            // The shortest period, so that the time the program has run fills the charts.
            {"portHistory",
             {{},
              [this](QWidget* w) {
                  auto* history = qobject_cast<PortHistoryWindow*>(w);
                  if (history) history->period->setCurrentIndex(0);
                  return history && FreshCycle();
              }}},
            // The learned addresses once the switch's table has been read, with the vendor
            // names when the registry lists are installed.
            {"findDevice",
             {{},
              [](QWidget* w) {
                  auto* find = qobject_cast<FindDevice*>(w);
                  return find &&
                         RunUntil([find] { return find->summary->text().contains(", read at"); },
                                  15000) &&
                         RunUntil([find] { return !find->vendorNote->text().contains("reading"); },
                                  15000);
              }}},
            // A file that differs from the switch in two places, chosen in the open dialog.
            {"compareSettings",
             {[this] { return FileToCompare(); },
              [this](QWidget* w) {
                  auto* compare = qobject_cast<CompareSettings*>(w);
                  if (compare) compare->resize(kCompareWindowSize);
                  return compare && FreshCycle() &&
                         RunUntil([compare] { return compare->Compared(); }, 5000);
              }}},
        };
    }

    // The switch's settings saved to a file, with port 5 added to VLAN table entry 2 and
    // another unit name.
    bool FileToCompare() {
        auto copy = std::make_unique<SwitchState>();
        copy->SettingsImage = st_.SettingsImage;
        copy->StaticMacImage = st_.StaticMacImage;
        copy->VlanImage = st_.VlanImage;
        copy->UnitName = "OFFICE SWITCH";
        copy->VlanImage[kVlanEntry2Ports] |= kVlanPort5;
        // In the program's working folder, chosen by its plain name: the picture shows no
        // path of the machine that took it.
        if (!WriteSettingsFile(*copy, kCompareFile)) return false;
        desktop_.files.push_back({true, kCompareFile, kCompareFile});
        return true;
    }

    // A line with a little noise: a reply with a damaged check sum among the good ones in the
    // lines on show, as the verdict column names it.
    bool NoisyLine(FrmTraffic& traffic) {
        if (sim_.Command("corrupt 0.1").rfind("OK", 0) != 0) return false;
        const auto damagedReplyShown = [&] {
            const QAbstractItemModel* lines = traffic.table->model();
            const int rows = lines->rowCount();
            for (int r = std::max(0, rows - kTrafficRowsOnShow); r < rows - 4; ++r)
                if (lines->index(r, TrafficModel::Verdict).data().toString() == "CRC error")
                    return true;
            return false;
        };
        const bool shown = RunUntil(damagedReplyShown, 10000);
        return sim_.Command("corrupt 0").rfind("OK", 0) == 0 && shown;
    }

    bool EnableEditing() {
        window_.RequestEditing();
        window_.password->pw_text->setText(kPassword);
        window_.password->Command2_Click();
        return QString::fromStdString(window_.LastStatusText())
                   .endsWith("EDITING VALUES ENABLED") ||
               Fail("editing was not enabled (the status line shows \"" +
                    QString::fromStdString(window_.LastStatusText()) + "\")");
    }

    // The lists are filled on request ("Refresh List") from a whole reading of the table, which
    // runs while the page is on show.
    bool FillDynamicLists() {
        const bool read = RunUntil([this] { return st_.DynamicMacOffset != 0; }, 5000) &&
                          RunUntil([this] { return st_.DynamicMacOffset == 0; }, 10000);
        if (!read || st_.DynamicMacCount == 0) return false;
        window_.dynamicMac->Command1_Click();
        return true;
    }

    // Until the next complete poll cycle has refreshed the page on show.
    bool FreshCycle() {
        const auto atTotals = [this] { return st_.CommsStep == step::kTotals; };
        RunUntil([&] { return !atTotals(); }, 2000);
        return RunUntil(atTotals, 10000) && RunUntil([&] { return !atTotals(); }, 10000);
    }

    bool Take(QWidget* w, const QString& name) {
        if (!w->grab().save(Part(name), "PNG")) return Fail("cannot write " + Part(name));
        taken_ << name;
        return true;
    }
    QString Part(const QString& name) const { return QDir(folder_).filePath(name + ".png.part"); }
    static QString Words(const QAction* item) { return item->text().remove('&'); }
    static QWidgetList VisibleWindows() {
        QWidgetList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) out << w;
        return out;
    }

    MainWindow& window_;
    SwitchState& st_;
    NoDesktop& desktop_;
    test::SimProcess& sim_;
    QString folder_;
    QStringList taken_;
};

// The program against the simulator until every picture is taken.
int Run(test::SimProcess& sim, const QString& out) {
    std::ofstream(sim.folder() + "/settings.ini", std::ios::binary) << "CommPort =1\r\n";
    const QString home = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(sim.folder()));
    int result = 1;
    {
        auto st = std::make_unique<SwitchState>();
        QtSerialPort port(sim.folder());
        SystemClock clock;
        NoDesktop desktop;
        MainWindow window(AppServices{*st, port, clock, desktop, desktop});
        frmStartup splash(window);
        splash.Form_Load();
        const bool online = RunUntil(
            [&] {
                const QString c = window.general->Label17->text();
                return splash.HandedOver() && !st->FirstReadPending &&
                       (c == "SWITCH RUNNING" || c == "SWITCH STOPPED");
            },
            20000);
        // The link health starts afresh, as after Reset Counts: on a busy build machine a reply
        // can arrive late while the program starts, and that would mark every picture.
        if (online) window.Recorder().Health().Reset();
        window.linkHealth->Update();
        // The load gauges show the mean of the last five one-second samples once the link has
        // warmed up: wait for five of them.
        const bool loads = online && RunUntil([&] { return st->WarmUpCycles == 0; }, 10000) &&
                           RunUntil(
                               [&, first = window.History().Size()] {
                                   return window.History().Size() >= first + kLoadSamples;
                               },
                               10000);
        window.resize(kMainWindowSize);
        window.show();
        Pictures pictures(window, *st, desktop, sim, out);
        if (!online)
            Pictures::Fail("the program did not find the simulated switch (it shows \"" +
                           window.general->Label17->text() + "\")");
        else if (!loads)
            Pictures::Fail("the program took no load samples from the switch");
        else if (pictures.Pages() && pictures.Tools() &&
                 (desktop.boxes == 0 || Pictures::Fail("the program showed a message box")) &&
                 pictures.Publish())
            result = 0;
        window.Comms().SetTimer1Enabled(false);
    }
    QDir::setCurrent(home);
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kPictureScale));
    std::signal(SIGALRM, OnDeadline);
    alarm(kDeadlineSeconds);
    qInstallMessageHandler(QuietPlatform);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: mkpictures <switchsim> <output folder> [switchsim option]...\n");
        return 2;
    }
    // Without a font every label would be blank: pictures that only look taken.
    if (QFontDatabase::families().isEmpty()) {
        std::fprintf(stderr, "mkpictures: no fonts are installed (Debian: fonts-dejavu-core)\n");
        return 1;
    }
    QFont font("DejaVu Sans");
    font.setPointSizeF(9);
    QApplication::setFont(font);
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "mkpictures: cannot create %s\n", qPrintable(out));
        return 1;
    }
    // The simulator runs in its own folder: a relative path would not find it from there.
    const QByteArray switchsim =
        QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toLocal8Bit();
    g_switchsim = switchsim.constData();
    std::vector<std::string> simArgs(argv + 3, argv + argc);
    test::SimProcess sim(simArgs, 1);
    if (!sim.Ready()) {
        std::fprintf(stderr, "mkpictures: no pictures: switchsim (%s) did not start: %s\n", argv[1],
                     sim.Error().c_str());
        return 1;
    }
    return Run(sim, out);
}
