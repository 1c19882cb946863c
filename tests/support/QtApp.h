#pragma once

#include <QApplication>

namespace sw::test {

// The one QApplication of a widget test program (offscreen platform, set by the test runner).
inline QApplication& EnsureQApplication() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace sw::test
