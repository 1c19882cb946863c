// The configuration tool: one main window with the seven pages, talking to the switch over the
// serial port chosen in settings.ini (in the folder the program was started from).
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <memory>

#include "app/Artwork.h"
#include "app/MainWindow.h"
#include "app/QuitOnSignal.h"
#include "app/frmStartup.h"
#include "platform/QtDialogs.h"
#include "platform/QtSerialPort.h"
#include "platform/QtShell.h"

int main(int argc, char* argv[]) {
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

    sw::frmStartup splash(window);
    splash.Form_Load();
    return app.exec();
}
