// The configuration tool: one main window with the seven pages, talking to the switch over the
// serial port chosen in settings.ini (in the folder the program was started from).
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>
#include <memory>

#include "app/Artwork.h"
#include "app/MainWindow.h"
#include "platform/QuitOnSignal.h"
#include "app/frmStartup.h"
#include "platform/QtDialogs.h"
#include "platform/QtSerialPort.h"
#include "platform/QtShell.h"
#include "state/ProgramVersion.h"
#include "traffic/LinkRecorder.h"

namespace {

const char kHelp[] =
    "Usage: switchconfig [QT-OPTION]...\n"
    "Configure and monitor a 5183-ET Managed Switch over its RS-232 management port.\n"
    "\n"
    "The program polls the switch continuously and shows its identity, running state, settings\n"
    "checksums, link states and loads; with the password it edits and sends or saves the\n"
    "general and port settings, 802.1Q VLANs, rate limits, mirroring and static MAC addresses;\n"
    "it shows MIB counters and learned MAC addresses, keeps settings in CSV files and replaces\n"
    "the controller's software from an Intel HEX file.\n"
    "\n"
    "It works in the folder it is started from (switchconfig-launch starts it in ~/5183).\n"
    "Port number N opens the device or link named comN in that folder when there is one,\n"
    "otherwise /dev/ttyS<N-1>.\n"
    "\n"
    "Options:\n"
    "  -h, --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "      --trace FILE       write every message to and from the switch to FILE as it\n"
    "                         happens, one line each (the lines of Tools > Communication\n"
    "                         Traffic), for a support request\n"
    "  -platform NAME         Qt platform plugin (offscreen runs without a screen)\n"
    "\n"
    "Other options of the Qt toolkit (-style, -geometry, ...) are passed to it.\n"
    "\n"
    "Files:\n"
    "  settings.ini           the port number, as the line \"CommPort =N\"\n"
    "  comN                   a link to the serial device of port N, for example\n"
    "                         ln -s /dev/ttyUSB0 com1\n"
    "  5183.pdf               the user manual that Help opens\n"
    "\n"
    "Serial devices need membership of their group: sudo usermod -aG dialout $USER.\n";

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before the toolkit starts, so they need no screen.
    const char* tracePath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::cout << kHelp;
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::cout << sw::VersionText("switchconfig");
            return 0;
        }
        if (!std::strcmp(argv[i], "--trace")) {
            if (i + 1 >= argc) {
                std::cerr << "switchconfig: --trace needs a file name\n";
                return 2;
            }
            tracePath = argv[++i];
        }
    }
    // The program draws with the raster engine only and runs for hours: the X11 platform need not
    // load the OpenGL libraries, and its few threads allocate little, so one allocator arena for
    // all of them keeps memory that one thread freed for the others (the user's own setting of
    // either wins).
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
#ifdef __GLIBC__
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 1);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName("switchconfig");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setWindowIcon(sw::ProgramIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    sw::QuitOnTerminationSignals();

    auto state = std::make_unique<sw::SwitchState>();
    sw::QtSerialPort port(QDir::currentPath().toStdString());
    sw::SystemClock clock;
    sw::QtDialogs dialogs;
    sw::QtShell shell;
    sw::MainWindow window({*state, port, clock, dialogs, shell});
    dialogs.SetParent(&window);
    if (tracePath) {
        std::string error;
        if (!window.Recorder().StartTrace(tracePath, error)) {
            std::cerr << "switchconfig: cannot write the trace file " << tracePath << ": " << error
                      << "\n";
            return 2;
        }
    }

    sw::frmStartup splash(window);
    splash.Form_Load();
    return app.exec();
}
