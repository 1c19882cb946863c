// The port finder of the comm-port form: what each port number opens on this PC, the serial
// devices present (so a user sees which number is the adapter just plugged in), and the
// one-line fix when a device may not be opened for lack of permission.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <vector>

namespace sw {

// One serial device present on this PC, as the system describes it.
struct SerialDevice {
    QString path;  // "/dev/ttyUSB0"
    QString description;
    QString manufacturer;
    QString serialNumber;
};

// The serial devices the system reports now.
std::vector<SerialDevice> ListSerialDevices();

// Whether the current user may open a device, and what stands in the way.
struct DeviceAccess {
    bool exists = false;
    bool permitted = false;          // readable and writable by this process
    QString group;                   // the device's group ("dialout")
    bool groupMayReadWrite = false;  // the group has read and write permission
    bool memberNotActive = false;    // the user is listed in the group, but this login predates it
};

DeviceAccess CheckAccess(const QString& path);

// The one-line fix for a device that exists but may not be opened; empty when there is nothing
// to fix.
QString PermissionFix(const DeviceAccess& access);

// One line of the list: a device present, or a comN entry of the start-up folder whose device
// is not among them (a pseudo-terminal, or an adapter that is unplugged).
struct PortFinderRow {
    std::vector<int> numbers;  // port numbers that open this device, ascending
    QString device;            // the device path ("/dev/ttyUSB0")
    QString via;               // the comN entry that leads to it, if any ("com3")
    QString description;
    QString manufacturer;
    QString serialNumber;
    bool present = true;  // false: a comN link whose device does not exist
    QString note;         // what the user should know or do about this line
};

// The rows for the devices present and the comN entries of `folder`, devices first in the
// system's order.
std::vector<PortFinderRow> BuildPortRows(const QString& folder,
                                         const std::vector<SerialDevice>& devices);

// What port `numberText` (as typed in the number box) opens, in one line.
QString DescribePort(const QString& numberText, const QString& folder,
                     const std::vector<SerialDevice>& devices);

class PortFinder : public QWidget {
    Q_OBJECT
public:
    explicit PortFinder(QWidget* parent = nullptr);

    void SetFolder(const QString& folder);
    // Reads the devices again and refills the list.
    void Refresh();
    // Updates the line beside the number box (and the permission fix) for the typed number.
    void ShowNumber(const QString& numberText);
    // Tests list devices of their own.
    void SetDeviceLister(std::function<std::vector<SerialDevice>()> lister);

    QLabel* opens;      // beside the number box: what the number opens
    QLabel* fix;        // the permission fix, when there is one
    QTreeWidget* list;  // the devices and comN entries
    QLabel* detail;     // the selected line in full (to read and copy)
    QLabel* hint;       // how numbers map to devices
    QPushButton* refresh;

signals:
    // A line of the list was double-clicked: its (first) port number.
    void NumberChosen(int number);

private:
    QString folder_;
    QString lastNumberText_;
    std::vector<SerialDevice> devices_;
    std::function<std::vector<SerialDevice>()> lister_;
};

}  // namespace sw
