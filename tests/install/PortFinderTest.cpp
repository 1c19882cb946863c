// The port finder of the comm-port form: which number opens which device, the devices listed,
// and the permission fix.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "app/FrmCommSetting.h"
#include "app/PortFinder.h"

namespace sw::test {
namespace {

// A folder of fake devices and a start-up folder with comN entries:
//   dev/ttyUSB0, dev/ttyUSB1, dev/pts5: device files; dev/by-id/usb-FTDI-A1 -> ../ttyUSB0
//   app/com3  -> dev/by-id/usb-FTDI-A1   (a link to a link: the adapter by its stable name)
//   app/com7  -> dev/ttyUSB9             (the adapter is unplugged)
//   app/com12, app/com13 -> dev/pts5     (one device, two numbers; not a listed serial device)
class PortFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir root(tmp.path());
        ASSERT_TRUE(root.mkpath("dev/by-id"));
        ASSERT_TRUE(root.mkpath("app"));
        for (const char* name : {"dev/ttyUSB0", "dev/ttyUSB1", "dev/pts5"})
            Touch(root.filePath(name));
        ASSERT_TRUE(QFile::link("../ttyUSB0", root.filePath("dev/by-id/usb-FTDI-A1")));
        ASSERT_TRUE(QFile::link(Dev("by-id/usb-FTDI-A1"), App("com3")));
        ASSERT_TRUE(QFile::link(Dev("ttyUSB9"), App("com7")));
        ASSERT_TRUE(QFile::link(Dev("pts5"), App("com12")));
        ASSERT_TRUE(QFile::link(Dev("pts5"), App("com13")));
        devices = {{Dev("ttyUSB0"), "FT232R USB UART", "FTDI", "A1B2C3"},
                   {Dev("ttyUSB1"), "CP2102 USB to UART Bridge", "Silicon Labs", "0001"},
                   {"/dev/ttyS1", "", "", ""}};
    }
    static void Touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString Dev(const QString& name) const { return tmp.path() + "/dev/" + name; }
    QString App(const QString& name) const { return tmp.path() + "/app/" + name; }
    QString Folder() const { return tmp.path() + "/app"; }

    QTemporaryDir tmp;
    std::vector<SerialDevice> devices;
};

const PortFinderRow* RowFor(const std::vector<PortFinderRow>& rows, const QString& device) {
    for (const PortFinderRow& r : rows)
        if (r.device == device) return &r;
    return nullptr;
}

TEST_F(PortFolder, EachDeviceListedWithTheNumbersThatOpenIt) {
    const auto rows = BuildPortRows(Folder(), devices);

    // The adapter reached through a chain of links is port 3, named by its comN entry.
    const PortFinderRow* usb0 = RowFor(rows, Dev("ttyUSB0"));
    ASSERT_NE(usb0, nullptr);
    EXPECT_EQ(usb0->numbers, std::vector<int>{3});
    EXPECT_EQ(usb0->via.toStdString(), "com3");
    EXPECT_EQ(usb0->description.toStdString(), "FT232R USB UART");
    EXPECT_EQ(usb0->manufacturer.toStdString(), "FTDI");
    EXPECT_EQ(usb0->serialNumber.toStdString(), "A1B2C3");

    // An adapter without a comN entry has no number; the note gives the link that makes it the
    // first free number (1: there is no com1).
    const PortFinderRow* usb1 = RowFor(rows, Dev("ttyUSB1"));
    ASSERT_NE(usb1, nullptr);
    EXPECT_TRUE(usb1->numbers.empty());
    EXPECT_TRUE(usb1->note.contains("ln -s " + Dev("ttyUSB1") + " " + App("com1")))
        << usb1->note.toStdString();

    // A built-in port is opened by its number when no comN entry takes the number.
    const PortFinderRow* s1 = RowFor(rows, "/dev/ttyS1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->numbers, std::vector<int>{2});
    EXPECT_TRUE(s1->via.isEmpty());

    // comN entries whose device is not a listed serial device still show, once per device.
    const PortFinderRow* missing = RowFor(rows, Dev("ttyUSB9"));
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->present);
    EXPECT_EQ(missing->numbers, std::vector<int>{7});
    EXPECT_TRUE(missing->note.contains("plugged in"));
    const PortFinderRow* pty = RowFor(rows, Dev("pts5"));
    ASSERT_NE(pty, nullptr);
    EXPECT_TRUE(pty->present);
    EXPECT_EQ(pty->numbers, (std::vector<int>{12, 13}));
    EXPECT_EQ(pty->via.toStdString(), "com12");

    // The devices come first, in the system's order.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].device, Dev("ttyUSB0"));
    EXPECT_EQ(rows[1].device, Dev("ttyUSB1"));
    EXPECT_EQ(rows[2].device.toStdString(), "/dev/ttyS1");
}

TEST_F(PortFolder, TheLineBesideTheNumberBoxSaysWhatTheNumberOpens) {
    struct Case {
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        // The device at the end of the links, not the stable name in between.
        {"3", "Opens com3 \u2192 " + Dev("ttyUSB0") + " (FT232R USB UART, FTDI)"},
        {" 3 ", "Opens com3 \u2192 " + Dev("ttyUSB0") + " (FT232R USB UART, FTDI)"},
        {"7", "Opens com7 \u2192 " + Dev("ttyUSB9") + " (missing: is the adapter plugged in?)"},
        {"12", "Opens com12 \u2192 " + Dev("pts5")},
        {"99", "Opens /dev/ttyS98 (not on this PC)"},
        {"", "Port numbers are 1 to 99."},
        {"0", "Port numbers are 1 to 99."},
        {"ab", "Port numbers are 1 to 99."},
        {"-1", "Port numbers are 1 to 99."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribePort(c.typed, Folder(), devices).toStdString(), c.expected.toStdString())
            << "typed \"" << c.typed.toStdString() << "\"";
}

TEST(PortPermission, TheFixFitsWhatStandsInTheWay) {
    struct Case {
        DeviceAccess access;
        const char* expected;  // a part of the fix; "" for none
    };
    const Case cases[] = {
        {{false, false, "dialout", true, false}, ""},  // no device: nothing to fix here
        {{true, true, "dialout", true, false}, ""},    // may open it
        {{true, false, "dialout", true, false},
         "sudo usermod -aG dialout $USER, then log in again"},
        {{true, false, "uucp", true, false}, "sudo usermod -aG uucp $USER, then log in again"},
        {{true, false, "dialout", true, true}, "Log out and log in again"},
        {{true, false, "root", true, false}, "Ask the administrator"},  // joining root is no fix
        {{true, false, "dialout", false, false},
         "Ask the administrator"},                                  // the group may not write
        {{true, false, "", true, false}, "Ask the administrator"},  // group unknown
    };
    for (const Case& c : cases) {
        const QString fix = PermissionFix(c.access);
        if (*c.expected == 0)
            EXPECT_TRUE(fix.isEmpty()) << fix.toStdString();
        else
            EXPECT_TRUE(fix.contains(c.expected)) << fix.toStdString();
    }
}

TEST_F(PortFolder, AccessOfRealFiles) {
    const DeviceAccess present = CheckAccess(Dev("ttyUSB0"));
    EXPECT_TRUE(present.exists);
    EXPECT_FALSE(present.group.isEmpty());
    if (geteuid() != 0) {
        QFile(Dev("ttyUSB1")).setPermissions(QFile::ReadOwner);
        EXPECT_FALSE(CheckAccess(Dev("ttyUSB1")).permitted);
    }
    EXPECT_TRUE(CheckAccess(Dev("ttyUSB0")).permitted);
    const DeviceAccess missing = CheckAccess(Dev("ttyUSB9"));
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(PermissionFix(missing).isEmpty());
}

// The comm-port form of the running program: the list on opening, the line beside the number,
// choosing by double-click, and Refresh after an adapter is plugged in.
class CommFormFinder : public AppFixture {};

TEST_F(CommFormFinder, ListsTheDevicesAndHelpsChooseTheNumber) {
    StartUp();
    QDir here(dir.path());
    ASSERT_TRUE(here.mkpath("dev"));
    const QString usb0 = here.filePath("dev/ttyUSB0");
    {
        QFile f(usb0);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(usb0, here.filePath("com4")));
    std::vector<SerialDevice> present = {{usb0, "FT232R USB UART", "FTDI", "A1B2C3"}};
    FrmCommSetting& form = *window->commSetting;
    form.finder->SetDeviceLister([&present] { return present; });

    window->ShowCommSetting();
    ASSERT_TRUE(form.isVisible());
    // The number box keeps its port (1, from settings.ini) and says what it opens.
    EXPECT_EQ(form.Text1->text().toStdString(), "1");
    EXPECT_EQ(form.Text1->maxLength(), 2);
    EXPECT_EQ(form.finder->opens->text().toStdString(),
              DescribePort("1", dir.path(), present).toStdString());

    ASSERT_EQ(form.finder->list->topLevelItemCount(), 1);
    QTreeWidgetItem* item = form.finder->list->topLevelItem(0);
    EXPECT_EQ(item->text(0).toStdString(), "4");
    EXPECT_EQ(item->text(1).toStdString(), ("com4 \u2192 " + usb0).toStdString());
    EXPECT_EQ(item->text(2).toStdString(), "FT232R USB UART");
    EXPECT_EQ(item->text(3).toStdString(), "FTDI");
    EXPECT_EQ(item->text(4).toStdString(), "A1B2C3");

    // Double-click puts the number into the box, and the line follows it.
    emit form.finder->list->itemDoubleClicked(item, 0);
    EXPECT_EQ(form.Text1->text().toStdString(), "4");
    EXPECT_TRUE(form.finder->opens->text().contains("com4"))
        << form.finder->opens->text().toStdString();
    EXPECT_TRUE(form.finder->opens->text().contains("FT232R USB UART"));

    // An adapter plugged in since: Refresh lists it, without a number and with the link to make.
    const QString usb1 = here.filePath("dev/ttyUSB1");
    {
        QFile f(usb1);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    present.push_back({usb1, "CP2102 USB to UART Bridge", "Silicon Labs", "0001"});
    form.finder->refresh->click();
    ASSERT_EQ(form.finder->list->topLevelItemCount(), 2);
    QTreeWidgetItem* added = form.finder->list->topLevelItem(1);
    EXPECT_TRUE(added->text(0).isEmpty());
    EXPECT_TRUE(added->text(5).contains("ln -s " + usb1)) << added->text(5).toStdString();
    // Selecting the line shows it in full below the list, where the command can be copied.
    form.finder->list->setCurrentItem(added);
    EXPECT_TRUE(form.finder->detail->text().contains("CP2102 USB to UART Bridge"));
    EXPECT_TRUE(form.finder->detail->text().contains("ln -s " + usb1 + " " + here.filePath("com1")))
        << form.finder->detail->text().toStdString();
    // A line without a number chooses nothing.
    emit form.finder->list->itemDoubleClicked(added, 0);
    EXPECT_EQ(form.Text1->text().toStdString(), "4");

    // OK with the chosen number still works as before: the port is opened and remembered.
    form.Command1_Click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(st->CommPort, 4);
    EXPECT_NE(ReadFile("settings.ini").find("CommPort =4"), std::string::npos);
    EXPECT_FALSE(form.finder->fix->isVisible());
}

TEST_F(CommFormFinder, AFailedPortLeavesTheFormOpenWithTheListFresh) {
    StartUp();
    std::vector<SerialDevice> present;
    FrmCommSetting& form = *window->commSetting;
    form.finder->SetDeviceLister([&present] { return present; });
    window->ShowCommSetting();
    EXPECT_EQ(form.finder->list->topLevelItemCount(), 0);

    // The adapter appears while the form is open; the port then fails to open.
    present.push_back({"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A1B2C3"});
    port.openError = 8012;
    form.Text1->setText("9");
    const size_t boxes = dialogs.boxes.size();
    form.Command1_Click();
    ASSERT_EQ(dialogs.boxes.size(), boxes + 1);
    EXPECT_EQ(dialogs.boxes.back().title, "COMM. PORT ERROR");
    EXPECT_EQ(dialogs.boxes.back().text,
              "Comm. Port 9 is Unavailable,\rPlease Change Setting or Free Comm. Port");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Text1->text().toStdString(), "9");
    EXPECT_EQ(form.finder->list->topLevelItemCount(), 1);
    EXPECT_EQ(
        form.finder->opens->text().toStdString(),
        "Opens /dev/ttyS8" + std::string(QFile::exists("/dev/ttyS8") ? "" : " (not on this PC)"));
}

}  // namespace
}  // namespace sw::test
