// switchctl: the command-line tool for the switch (no windows, no display needed).
#include <QCoreApplication>
#include <QDir>
#include <iostream>

#include "Commands.h"
#include "CtlOptions.h"
#include "ExitCodes.h"
#include "state/ProgramVersion.h"

// Options are parsed, and help, version and usage errors answered, before any QCoreApplication is
// constructed.
int main(int argc, char* argv[]) {
    using namespace sw::ctl;
    std::string error;
    const auto options = ParseCtlOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "switchctl: " << error << std::endl;
        return kExitUsage;
    }
    if (options->help) {
        std::cout << HelpText(options->command);
        return kExitOk;
    }
    if (options->version) {
        std::cout << sw::VersionText("switchctl");
        return kExitOk;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("switchctl");
    // The command receives the options, both streams and the working folder, and its result
    // becomes the exit code.
    return RunCommand({*options, std::cout, std::cerr, QDir::currentPath().toStdString()});
}
