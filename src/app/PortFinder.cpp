/*
 * Works out which of port numbers 1 to 99 reach which serial device, and shows the result in a
 * widget. BuildPortRows keys every path by where its links end, so a comN link and its device
 * count as one device. It then matches those keys to the devices the system lists, and adds rows
 * for entries that match none. CheckAccess and PermissionFix turn a device's mode and group, and
 * the process's groups, into a one-line remedy. PortFinder keeps the folder, the last typed number
 * and the last device list, so Refresh can rebuild the rows and repeat ShowNumber.
 */
#include "app/PortFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSerialPortInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "platform/QtSerialPort.h"

#ifndef Q_OS_WIN
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sw {

namespace {

// Highest port number that is scanned and accepted; the loops and range checks below run from 1 to
// kLastPort.
constexpr int kLastPort = 99;

// Two names of one device compare equal: links are followed as far as they lead.
QString DeviceKey(const QString& path) {
    // canonicalFilePath is empty for a path that does not exist or a dangling link, so the cleaned
    // absolute path serves as the key then.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString PathFor(int number, const QString& folder) {
    return QString::fromStdString(SerialPortPath(number, folder.toStdString()));
}

// "com3" when port `number` opens an entry of the start-up folder, otherwise empty.
QString OwnEntry(int number, const QString& folder) {
    // The number counts as an own entry only when its cleaned path is exactly folder/comN; an
    // empty folder never yields one.
    const QString path = PathFor(number, folder);
    const QString own = QDir(folder).filePath(QString("com%1").arg(number));
    return (!folder.isEmpty() && QDir::cleanPath(path) == QDir::cleanPath(own))
               ? QString("com%1").arg(number)
               : QString();
}

// Where a comN entry leads: the device at the end of its links, or, when that is missing, the
// link's own target; the entry itself when it is a device.
QString EntryTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return info.absoluteFilePath();
    // A dangling link has no canonical path, so its recorded target is returned, which lets a row
    // still name the missing device.
    const QString end = info.canonicalFilePath();
    return end.isEmpty() ? info.symLinkTarget() : end;
}

QString ShellWord(const QString& word) {
    // Any character outside letters, digits and /._-+~: makes the whole word single-quoted:
    // "/dev/my port" becomes '/dev/my port', while /dev/ttyUSB0 stays bare.
    for (QChar c : word)
        if (!(c.isLetterOrNumber() || QString("/._-+~:").contains(c))) return "'" + word + "'";
    return word;
}

const SerialDevice* FindDevice(const std::vector<SerialDevice>& devices, const QString& key) {
    // Compares keys rather than raw paths, so a device listed under another name for the same node
    // still matches; the pointer points into `devices`.
    for (const SerialDevice& d : devices)
        if (DeviceKey(d.path) == key) return &d;
    return nullptr;
}

QString NumberList(const std::vector<int>& numbers) {
    QStringList parts;
    for (int n : numbers) parts << QString::number(n);
    return parts.join(", ");
}

}  // namespace

std::vector<SerialDevice> ListSerialDevices() {
    std::vector<SerialDevice> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out.push_back(
            {info.systemLocation(), info.description(), info.manufacturer(), info.serialNumber()});
    return out;
}

DeviceAccess CheckAccess(const QString& path) {
    DeviceAccess a;
#ifdef Q_OS_WIN
    // On Windows only existence is checked and permission is assumed, so PermissionFix never
    // offers a remedy there.
    a.exists = QFileInfo::exists(path);
    a.permitted = true;
#else
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // stat follows links. An empty path or a failed stat leaves every field at its default, so
    // exists is false and no fix is offered.
    if (path.isEmpty() || stat(native.constData(), &st) != 0) return a;
    a.exists = true;
    // access tests read and write together against the real user and group ids of the process.
    a.permitted = access(native.constData(), R_OK | W_OK) == 0;
    a.groupMayReadWrite = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (const group* g = getgrgid(st.st_gid)) {
        a.group = QString::fromLocal8Bit(g->gr_name);
        // Listed as a member, but the process does not carry the group: the login is older.
        bool listed = false;
        if (const passwd* pw = getpwuid(geteuid())) {
            for (char** m = g->gr_mem; m && *m; ++m)
                if (std::string(*m) == pw->pw_name) listed = true;
        }
        bool carried = getegid() == st.st_gid;
        // Called with zero, getgroups returns the number of supplementary groups; the second call
        // fills them in, and a short or failed read leaves only the effective-gid test.
        const int count = getgroups(0, nullptr);
        if (count > 0) {
            std::vector<gid_t> groups(static_cast<size_t>(count));
            if (getgroups(count, groups.data()) == count)
                for (gid_t gid : groups)
                    if (gid == st.st_gid) carried = true;
        }
        a.memberNotActive = listed && !carried;
    }
#endif
    return a;
}

QString PermissionFix(const DeviceAccess& access) {
    // The checks run in order: a missing or openable device needs nothing, then a stale login,
    // then a group that could grant access, and otherwise the administrator.
    if (!access.exists || access.permitted) return {};
    if (access.memberNotActive)
        return QString("Log out and log in again: you were added to the group %1 after this login.")
            .arg(access.group);
    // usermod is offered only when group membership would give read and write access and the group
    // is not root.
    if (access.groupMayReadWrite && !access.group.isEmpty() && access.group != "root")
        return QString("sudo usermod -aG %1 $USER, then log in again").arg(access.group);
    return "Ask the administrator for read and write access to the device (for example a udev "
           "rule).";
}

std::vector<PortFinderRow> BuildPortRows(const QString& folder,
                                         const std::vector<SerialDevice>& devices) {
    // Which numbers open which device, and through which comN entry.
    std::map<QString, std::vector<int>> numbersOf;
    std::map<QString, QString> viaOf;
    std::vector<std::pair<QString, int>> ownEntries;  // key and number, in number order
    int firstFree = 0;
    // Each number is resolved once, in ascending order, so every numbers vector in the map is
    // ascending.
    for (int n = 1; n <= kLastPort; ++n) {
        const QString path = PathFor(n, folder);
        // An own comN entry is keyed by where it leads, so a dangling link is keyed by its
        // recorded target; every other number is keyed by its own path.
        const QString key = DeviceKey(OwnEntry(n, folder).isEmpty() ? path : EntryTarget(path));
        numbersOf[key].push_back(n);
        const QString via = OwnEntry(n, folder);
        if (!via.isEmpty()) {
            if (!viaOf.count(key)) viaOf[key] = via;
            ownEntries.emplace_back(key, n);
        } else if (!firstFree) {
            firstFree = n;
        }
    }

    std::vector<PortFinderRow> rows;
    for (const SerialDevice& d : devices) {
        const QString key = DeviceKey(d.path);
        PortFinderRow row;
        row.device = d.path;
        row.description = d.description;
        row.manufacturer = d.manufacturer;
        row.serialNumber = d.serialNumber;
        // count is checked first because operator[] would insert an empty entry for an unmatched
        // key.
        if (numbersOf.count(key)) row.numbers = numbersOf[key];
        if (viaOf.count(key)) row.via = viaOf[key];
        const QString fix = PermissionFix(CheckAccess(d.path));
        // A permission problem outranks the link suggestion, so a row shows at most one note.
        if (!fix.isEmpty()) {
            row.note = "No permission: " + fix;
        } else if (row.numbers.empty() && firstFree) {
            // For example, /dev/ttyUSB0 with no number, and com1 already used in /opt/sw, gives
            // "ln -s /dev/ttyUSB0 /opt/sw/com2".
            row.note = QString("No port number; to make it port %1: ln -s %2 %3")
                           .arg(firstFree)
                           .arg(ShellWord(d.path))
                           .arg(ShellWord(QDir(folder).filePath(QString("com%1").arg(firstFree))));
        }
        rows.push_back(row);
    }

    // comN entries whose device is not among those listed.
    std::map<QString, size_t> extraRow;
    for (const auto& [key, n] : ownEntries) {
        if (FindDevice(devices, key)) continue;
        auto it = extraRow.find(key);
        // A later entry leading to the same unlisted device joins the row already made for it
        // instead of adding another row.
        if (it != extraRow.end()) {
            rows[it->second].numbers.push_back(n);
            continue;
        }
        PortFinderRow row;
        row.numbers.push_back(n);
        const QString entry = PathFor(n, folder);
        row.device = EntryTarget(entry);
        row.via = QString("com%1").arg(n);
        // QFileInfo::exists follows the link, so a link whose device is gone counts as not
        // present.
        row.present = QFileInfo::exists(entry);
        if (!row.present) {
            row.note = "Device missing: is the adapter plugged in?";
        } else {
            const QString fix = PermissionFix(CheckAccess(entry));
            if (!fix.isEmpty()) row.note = "No permission: " + fix;
        }
        extraRow[key] = rows.size();
        rows.push_back(row);
    }
    return rows;
}

QString DescribePort(const QString& numberText, const QString& folder,
                     const std::vector<SerialDevice>& devices) {
    const QString text = numberText.trimmed();
    if (text.isEmpty()) return "Port numbers are 1 to 99.";
    bool ok = false;
    const int n = text.toInt(&ok);
    // Empty text, text that is not a whole number, and numbers outside 1 to 99 all get the same
    // range message.
    if (!ok || n < 1 || n > kLastPort) return "Port numbers are 1 to 99.";
    const QString path = PathFor(n, folder);
    const QString via = OwnEntry(n, folder);
    QString line;
    QString device = path;
    // An own entry is named as comN, with an arrow to its target when it is a link; a missing
    // entry or dead link ends the line here.
    if (!via.isEmpty()) {
        const QFileInfo info(path);
        device = EntryTarget(path);
        line = info.isSymLink() ? QString("Opens %1 \u2192 %2").arg(via, device)
                                : QString("Opens %1").arg(via);
        if (!info.exists()) return line + " (missing: is the adapter plugged in?)";
    } else {
        line = QString("Opens %1").arg(path);
        if (!QFileInfo::exists(path)) return line + " (not on this PC)";
    }
    // The system's description is added only for a listed device with the same key; the
    // manufacturer is appended unless the description already contains it.
    if (const SerialDevice* d = FindDevice(devices, DeviceKey(device))) {
        QString about = d->description;
        if (!d->manufacturer.isEmpty() && !about.contains(d->manufacturer))
            about += ", " + d->manufacturer;
        if (!about.trimmed().isEmpty()) line += " (" + about.trimmed() + ")";
    }
    return line;
}

// lister_ starts as ListSerialDevices. The constructor never calls Refresh, so the list and
// devices_ stay empty until Refresh is called.
PortFinder::PortFinder(QWidget* parent) : QWidget(parent), lister_(ListSerialDevices) {
    setObjectName("PortFinder");
    opens = new QLabel(this);
    opens->setObjectName("PortFinderOpens");
    opens->setTextInteractionFlags(Qt::TextSelectableByMouse);
    opens->setMinimumWidth(360);
    opens->setWordWrap(true);
    // Room for a second line: long device names wrap, and a layout does not always grow a row
    // for a wrapped label by itself.
    const int twoLines = opens->fontMetrics().lineSpacing() * 2 + 4;
    opens->setMinimumHeight(twoLines);

    auto* heading = new QLabel("Serial ports on this PC (double-click to choose):", this);
    refresh = new QPushButton("Refresh", this);
    refresh->setObjectName("PortFinderRefresh");
    refresh->setAutoDefault(false);
    list = new QTreeWidget(this);
    list->setObjectName("PortFinderList");
    list->setHeaderLabels({"No.", "Device", "Description", "Maker", "Serial number", "Note"});
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setUniformRowHeights(true);
    list->setMinimumHeight(150);
    list->header()->setStretchLastSection(true);
    fix = new QLabel(this);
    fix->setObjectName("PortFinderFix");
    fix->setWordWrap(true);
    fix->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fix->setStyleSheet("QLabel { color: rgb(170, 0, 0); }");
    fix->hide();
    detail = new QLabel(this);
    detail->setObjectName("PortFinderDetail");
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detail->setMinimumHeight(twoLines);
    hint = new QLabel(this);
    hint->setObjectName("PortFinderHint");
    hint->setWordWrap(true);
    hint->setStyleSheet("QLabel { color: rgb(90, 90, 90); }");
    // hint must already exist here, because SetFolder writes its text.
    SetFolder({});

    auto* top = new QHBoxLayout;
    top->addWidget(heading, 1);
    top->addWidget(refresh);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(list, 1);
    layout->addWidget(detail);
    layout->addWidget(fix);
    layout->addWidget(hint);

    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // Column 0's UserRole holds the row's first number, or 0 for a row without one; a
        // double-click on such a row emits nothing.
        const int n = item->data(0, Qt::UserRole).toInt();
        if (n > 0) emit NumberChosen(n);
    });
    connect(list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
                // item is null after list->clear(), which empties the detail line.
                detail->setText(item ? item->data(5, Qt::UserRole).toString() : QString());
            });
}

void PortFinder::SetFolder(const QString& folder) {
    // Only the folder and the hint change here; the rows and the opens line keep the old folder
    // until Refresh or ShowNumber runs again.
    folder_ = folder;
    const QString where = folder.isEmpty() ? QString("the program's folder") : folder;
    hint->setText(
        QString("Port n opens comN in %1 when there is one (a device or a link to one: "
                "ln -s /dev/ttyUSB0 %2), otherwise /dev/ttyS<n-1>.")
            .arg(where, ShellWord(QDir(folder.isEmpty() ? "." : folder).filePath("com1"))));
}

void PortFinder::SetDeviceLister(std::function<std::vector<SerialDevice>()> lister) {
    lister_ = std::move(lister);
}

void PortFinder::Refresh() {
    // devices_ is kept so that later ShowNumber calls can describe ports without reading the
    // system again; an empty lister gives no devices.
    devices_ = lister_ ? lister_() : std::vector<SerialDevice>{};
    list->clear();
    for (const PortFinderRow& row : BuildPortRows(folder_, devices_)) {
        QString device = row.device;
        // A row reached through an entry shows "com3 → /dev/ttyUSB0"; a device without an own
        // entry shows only its path.
        if (!row.via.isEmpty()) device = row.via + " \u2192 " + row.device;
        auto* item = new QTreeWidgetItem(list, {NumberList(row.numbers), device, row.description,
                                                row.manufacturer, row.serialNumber, row.note});
        item->setData(0, Qt::UserRole, row.numbers.empty() ? 0 : row.numbers.front());
        // The line under the list tells the selected line in full, so it can be read and copied.
        QString about = device;
        if (!row.description.isEmpty()) about += " – " + row.description;
        if (!row.manufacturer.isEmpty()) about += ", " + row.manufacturer;
        if (!row.serialNumber.isEmpty()) about += ", serial number " + row.serialNumber;
        if (!row.numbers.empty()) about += QString(": port %1").arg(NumberList(row.numbers));
        if (!row.note.isEmpty()) about += ". " + row.note;
        item->setData(5, Qt::UserRole, about);
        for (int c = 0; c < 6; ++c) item->setToolTip(c, about);
        if (!row.present || !row.note.isEmpty()) item->setForeground(5, QColor(170, 0, 0));
    }
    // The first five columns fit their content but are capped, at 260 for Device and 180 for the
    // rest; Note stretches to fill what remains.
    for (int c = 0; c < 5; ++c) {
        list->resizeColumnToContents(c);
        list->setColumnWidth(c, std::min(list->columnWidth(c), c == 1 ? 260 : 180));
    }
    detail->clear();
    // Repeats the last typed number, so its line reflects the devices just read.
    ShowNumber(lastNumberText_);
}

void PortFinder::ShowNumber(const QString& numberText) {
    lastNumberText_ = numberText;
    opens->setText(DescribePort(numberText, folder_, devices_));
    bool ok = false;
    const int n = numberText.trimmed().toInt(&ok);
    QString text;
    if (ok && n >= 1 && n <= kLastPort) {
        const QString path = PathFor(n, folder_);
        // Access is checked on the number's own path. Because stat follows links, a comN link is
        // judged by its device, and DeviceKey names that device in the message.
        const QString problem = PermissionFix(CheckAccess(path));
        if (!problem.isEmpty())
            text = QString("You may not open %1. Fix: %2").arg(DeviceKey(path), problem);
    }
    fix->setText(text);
    fix->setVisible(!text.isEmpty());
}

}  // namespace sw
