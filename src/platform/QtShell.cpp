#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace sw {

int QtShell::ShellOpen(const std::string& file, int, const std::string&, const std::string&,
                       const std::string&) {
    QFileInfo info(QString::fromStdString(file));
    if (!info.dir().exists()) return 3;  // path not found
    if (!info.exists()) return 2;        // file not found
    if (!info.isReadable()) return 5;    // access denied
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        return 31;  // no application opens this kind of file
    return -1;
}

}  // namespace sw
