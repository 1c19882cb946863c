// Renders the program's icon (the switch logo the program draws for itself) to PNG files for the
// desktop menu.
//
//   mkicon <output-folder> <size>...
//
// writes <output-folder>/<size>/switchconfig.png for every size.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "app/Artwork.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkicon <output-folder> <size>...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "mkicon: bad size %s\n", argv[i]);
            return 2;
        }
        const QString dir = out.filePath(QString::number(size));
        if (!QDir().mkpath(dir) || !sw::SwitchLogo(size).save(dir + "/switchconfig.png", "PNG")) {
            std::fprintf(stderr, "mkicon: cannot write %s/switchconfig.png\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
