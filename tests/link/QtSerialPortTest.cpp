// The serial port on QSerialPort: which device a port number opens, line settings, failure
// codes, and bytes both ways over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "platform/QtSerialPort.h"

namespace sw::test {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "serialport-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(SerialPortPath, NumbersToDevices) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::FILE* f = std::fopen((folder.path() + "/com3").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    fs::create_symlink("/dev/null", folder.path() + "/com12");
    fs::create_symlink(folder.path() + "/missing",
                       folder.path() + "/com5");    // an unplugged adapter
    fs::create_directory(folder.path() + "/COM4");  // other letter case

    const struct {
        int number;
        std::string path;
    } cases[] = {
        {3, folder.path() + "/com3"},
        {12, folder.path() + "/com12"},
        {5, folder.path() + "/com5"},
        {4, "/dev/ttyS3"},
        {1, "/dev/ttyS0"},
        {99, "/dev/ttyS98"},
        {0, ""},
        {100, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialPortPath(c.number, folder.path()), c.path) << c.number;
    EXPECT_EQ(SerialPortPath(3, ""), "/dev/ttyS2");
}

TEST(SerialPortSettings, LineSettingsText) {
    LineSettings s;
    ASSERT_TRUE(ParseLineSettings("115200,N,8,1", s));
    EXPECT_EQ(s.baud, 115200);
    EXPECT_EQ(s.parity, QSerialPort::NoParity);
    EXPECT_EQ(s.dataBits, QSerialPort::Data8);
    EXPECT_EQ(s.stopBits, QSerialPort::OneStop);
    ASSERT_TRUE(ParseLineSettings("57600,e,7,2", s));
    EXPECT_EQ(s.baud, 57600);
    EXPECT_EQ(s.parity, QSerialPort::EvenParity);
    EXPECT_EQ(s.dataBits, QSerialPort::Data7);
    EXPECT_EQ(s.stopBits, QSerialPort::TwoStop);
    for (const char* bad : {"", "115200", "115200,N,8", "fast,N,8,1", "0,N,8,1", "-9600,N,8,1",
                            "9600,X,8,1", "9600,N,9,1", "9600,N,8,3", "9600,N,8,1,1"})
        EXPECT_FALSE(ParseLineSettings(bad, s)) << bad;
}

TEST(SerialPortErrors, QtErrorsToTheUsersCodes) {
    const struct {
        QSerialPort::SerialPortError error;
        int code;
    } cases[] = {
        {QSerialPort::NoError, 0},
        {QSerialPort::DeviceNotFoundError, 8002},
        {QSerialPort::PermissionError, 8012},
        {QSerialPort::OpenError, 8005},
        {QSerialPort::NotOpenError, 8012},
        {QSerialPort::ReadError, 8020},
        {QSerialPort::WriteError, PortError::Other},
        {QSerialPort::ResourceError, PortError::Other},
        {QSerialPort::UnsupportedOperationError, PortError::Other},
        {QSerialPort::TimeoutError, PortError::Other},
        {QSerialPort::UnknownError, PortError::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(PortErrorCode(c.error), c.code) << c.error;
}

// A pseudo-terminal standing in for a serial device, reachable as comN of a folder.
class PtyTest : public ::testing::Test {
protected:
    TempFolder folder;
    int master = -1;
    std::string slave;

    void SetUp() override {
        EnsureCoreApplication();
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = ptsname(master);
        // Raw bytes on the far side too, so nothing is translated on the way.
        termios t{};
        tcgetattr(master, &t);
        cfmakeraw(&t);
        tcsetattr(master, TCSANOW, &t);
        fs::create_symlink(slave, folder.path() + "/com7");
    }
    void TearDown() override {
        if (master >= 0) close(master);
    }

    // Lets the event loop run until `done` or two seconds have passed.
    template <typename Done>
    bool RunUntil(Done done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // Lets the event loop run for `ms` milliseconds.
    static void RunFor(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Writes on the far side, as the switch would.
    void Send(const std::string& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string ReadMaster(size_t want) {
        std::string got;
        QElapsedTimer t;
        t.start();
        while (got.size() < want && t.elapsed() < 2000) {
            pollfd p{master, POLLIN, 0};
            QCoreApplication::processEvents();
            if (poll(&p, 1, 10) > 0) {
                char buf[512];
                const ssize_t n = read(master, buf, sizeof buf);
                if (n > 0) got.append(buf, static_cast<size_t>(n));
            }
        }
        return got;
    }
};

TEST_F(PtyTest, BytesPassUnchangedBothWays) {
    QtSerialPort port(folder.path());
    EXPECT_EQ(port.SetCommPort(7), 0);
    EXPECT_EQ(port.SetRTSEnable(true), 0);
    ASSERT_EQ(port.Open(), 0) << "a pseudo-terminal that refuses RTS still opens";
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.DevicePath(), folder.path() + "/com7");
    EXPECT_EQ(port.Open(), PortError::AlreadyOpen);
    EXPECT_EQ(port.SetCommPort(8), PortError::AlreadyOpen);
    EXPECT_EQ(port.CommPort(), 7);

    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    int events = 0;
    std::string received;
    port.SetReceiveHandler([&] {
        ++events;
        received += port.TakeInput();
    });
    ASSERT_EQ(write(master, every.data(), every.size()), 256);
    EXPECT_TRUE(RunUntil([&] { return received.size() >= 256; }));
    EXPECT_EQ(received, every);
    EXPECT_GE(events, 1);

    port.Write(every);
    EXPECT_EQ(ReadMaster(256), every);

    EXPECT_EQ(port.SetSettings("57600,N,8,1"), 0);
    EXPECT_EQ(port.Settings(), "57600,N,8,1");
    EXPECT_NE(port.SetSettings("57600"), 0);
    EXPECT_EQ(port.Settings(), "57600,N,8,1") << "a refused text changes nothing";

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.TakeInput(), "");
    port.Write("ignored");  // closed: dropped quietly
}

TEST_F(PtyTest, OpenFailures) {
    QtSerialPort port(folder.path());
    for (int number : {0, 100, -3}) {
        port.SetCommPort(number);
        EXPECT_EQ(port.Open(), PortError::InvalidPort) << number;
    }
    fs::create_symlink(folder.path() + "/nothing-here", folder.path() + "/com8");
    port.SetCommPort(8);
    EXPECT_EQ(port.Open(), PortError::InvalidPort) << "a link to nothing";
    EXPECT_FALSE(port.IsOpen());

    // Held by another program.
    QtSerialPort first(folder.path());
    first.SetCommPort(7);
    ASSERT_EQ(first.Open(), 0);
    port.SetCommPort(7);
    const int code = port.Open();
    EXPECT_TRUE(code == PortError::Unavailable || code == PortError::AlreadyOpen) << code;
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(PtyTest, VanishingDeviceClosesQuietly) {
    QtSerialPort port(folder.path());
    port.SetCommPort(7);
    ASSERT_EQ(port.Open(), 0);
    port.SetReceiveHandler([&] { port.TakeInput(); });
    close(master);  // the far end goes away, like an adapter pulled out
    master = -1;
    EXPECT_TRUE(RunUntil([&] { return !port.IsOpen(); }));
}

// Fewer bytes than the receive threshold wake nobody but can be taken at any time; the threshold
// outlives new line settings and reopening the port.
TEST_F(PtyTest, ReceiveThresholdHoldsBackWakes) {
    QtSerialPort port(folder.path());
    port.SetCommPort(7);
    ASSERT_EQ(port.Open(), 0);
    int events = 0;
    port.SetReceiveHandler([&] { ++events; });

    port.SetReceiveThreshold(5);
    Send("abc");
    RunFor(50);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(port.InputWaiting());
    ASSERT_EQ(port.SetSettings("57600,N,8,1"), 0);
    Send("d");
    RunFor(50);
    EXPECT_EQ(events, 0) << "new line settings keep the threshold";
    EXPECT_EQ(port.TakeInput(), "abcd");
    EXPECT_FALSE(port.InputWaiting());

    Send("efghi");
    EXPECT_TRUE(RunUntil([&] { return events > 0; }));
    EXPECT_EQ(port.TakeInput(), "efghi");

    port.Close();
    ASSERT_EQ(port.Open(), 0);
    events = 0;
    Send("jk");
    RunFor(50);
    EXPECT_EQ(events, 0) << "reopening keeps the threshold";
    port.SetReceiveThreshold(1);
    EXPECT_TRUE(RunUntil([&] { return events > 0; })) << "lowered: what waits is handed over";
    EXPECT_EQ(port.TakeInput(), "jk");
    EXPECT_TRUE(port.IsOpen());
}

// While the bytes still awaited cannot all have crossed the line, the device is not watched at
// all (the terminal would wake the waiting thread for every piece); then whatever came meanwhile
// is handed over, and the device is watched again. Taking input keeps the hold; a lower
// threshold ends it at once.
TEST_F(PtyTest, WakesHeldWhileTheRestCrossesTheLine) {
    QtSerialPort port(folder.path());
    port.SetCommPort(7);
    ASSERT_EQ(port.Open(), 0);
    ASSERT_TRUE(port.CanHoldWakes()) << "the port's own read notifier is not where it was";
    // At 9600 baud the 199 characters that must cross the line (all but the one that may be
    // under way) take 207 ms.
    ASSERT_EQ(port.SetSettings("9600,N,8,1"), 0);
    int events = 0;
    std::string received;
    port.SetReceiveHandler([&] {
        ++events;
        received += port.TakeInput();
    });

    QElapsedTimer since;
    since.start();
    port.SetReceiveThreshold(200);
    EXPECT_TRUE(port.HoldingWakes());
    Send(std::string(10, 'a'));
    QElapsedTimer crossing;  // the terminal hands bytes over a moment after they were written
    crossing.start();
    while (!port.InputWaiting() && crossing.elapsed() < 1000) QThread::msleep(1);
    EXPECT_EQ(port.TakeInput(), std::string(10, 'a')) << "bytes below the threshold, any time";
    Send(std::string(250, 'b'));  // faster than any line: enough to wake, were it watched
    RunFor(40);
    EXPECT_EQ(events, 0) << "taking input must not end the hold";
    EXPECT_TRUE(port.HoldingWakes());
    EXPECT_TRUE(RunUntil([&] { return received.size() == 250; }));
    EXPECT_GE(since.elapsed(), 207);
    EXPECT_FALSE(port.HoldingWakes());
    EXPECT_EQ(received, std::string(250, 'b'));

    port.SetReceiveThreshold(1);
    port.SetReceiveThreshold(200);
    EXPECT_TRUE(port.HoldingWakes());
    Send("cde");
    port.SetReceiveThreshold(1);
    EXPECT_FALSE(port.HoldingWakes());
    EXPECT_TRUE(RunUntil([&] { return received.size() == 253; }));
    EXPECT_EQ(received.substr(250), "cde");

    // A far end slower than its line: part of the reply is there when the hold ends, the rest
    // is handed over when it comes, nothing twice.
    port.SetReceiveThreshold(1);
    port.SetReceiveThreshold(200);
    Send(std::string(120, 'f'));
    EXPECT_TRUE(RunUntil([&] { return !port.HoldingWakes(); }));
    RunFor(20);
    EXPECT_EQ(received.size(), 253u) << "not enough yet: the device is only watched again";
    Send(std::string(80, 'g'));
    EXPECT_TRUE(RunUntil([&] { return received.size() == 453; }));
    EXPECT_EQ(received.substr(253), std::string(120, 'f') + std::string(80, 'g'));
    EXPECT_TRUE(port.IsOpen());

    // Reopening, or new settings, end a hold as well.
    port.SetReceiveThreshold(200);
    ASSERT_EQ(port.SetSettings("115200,N,8,1"), 0);
    EXPECT_FALSE(port.HoldingWakes());
}

// Once the port has seen how soon the far end answers, the reply to a message is not watched for
// until it can be complete, and is then handed over whole, a shorter answer included; until then,
// and every so often after, replies are watched for from their first bytes.
TEST_F(PtyTest, ExpectedReplyHandedOverWhenItCanBeComplete) {
    QtSerialPort port(folder.path());
    port.SetCommPort(7);
    ASSERT_EQ(port.Open(), 0);
    ASSERT_EQ(port.SetSettings("9600,N,8,1"), 0);  // a character takes 1.04 ms
    std::vector<std::string> handed;
    port.SetReceiveHandler([&] { handed.push_back(port.TakeInput()); });
    port.SetReceiveThreshold(5);
    // The far end answers 10 ms after each message.
    auto exchange = [&](const std::string& answer) {
        handed.clear();
        port.Write("q");
        port.ExpectReply(60);
        const bool held = port.HoldingWakes();
        EXPECT_EQ(ReadMaster(1), "q");
        RunFor(10);
        Send(answer);
        EXPECT_TRUE(RunUntil([&] { return !handed.empty(); }));
        return held;
    };
    for (int i = 0; i < QtSerialPort::kAnswersSeen; ++i)
        EXPECT_FALSE(exchange(std::string(60, 'a'))) << "nothing is held before answers were seen";

    // Held: the reply cannot be complete before about 10 + 59 ms.
    QElapsedTimer since;
    since.start();
    EXPECT_TRUE(exchange(std::string(60, 'b')));
    EXPECT_GE(since.elapsed(), 60);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], std::string(60, 'b')) << "handed over whole, at once";

    // A refusal is shorter: it waits for the end of the hold, and comes whole.
    since.restart();
    EXPECT_TRUE(exchange("refus"));
    EXPECT_GE(since.elapsed(), 60);
    EXPECT_EQ(handed, std::vector<std::string>{"refus"});

    // Now and then a reply is watched for from its beginning again.
    int unheld = 0;
    for (int i = 0; i < QtSerialPort::kLookEvery; ++i) unheld += exchange("ccccc") ? 0 : 1;
    EXPECT_EQ(unheld, 1);

    // New line settings forget what was seen.
    ASSERT_EQ(port.SetSettings("9600,N,8,1"), 0);
    EXPECT_FALSE(exchange(std::string(60, 'd')));
    EXPECT_TRUE(port.IsOpen());
}

// The link on a real port: a reply written on the far side is decoded and the next request goes
// out, with no 1 ms tick running between replies.
TEST_F(PtyTest, LinkRunsOnTheRealPort) {
    SwitchState st;
    SystemClock clock;  // the inter-frame silence passes in real time here
    RecordingHost host;
    QtSerialPort port(folder.path());
    port.SetCommPort(7);
    ASSERT_EQ(port.Open(), 0);
    frmComms comms(st, port, clock, host);
    comms.Form_Load();
    st.FirstReadPending = false;
    comms.send_packet();
    EXPECT_EQ(Hex(ReadMaster(8)), "01 03 00 00 00 7D 85 EB");

    std::string reply = Bytes({1, 3, 250});
    for (int i = 0; i < 125; ++i) reply += Bytes({0, i});
    reply = WithCrc(st, reply);
    ASSERT_EQ(write(master, reply.data(), 100), 100);
    // Let part of it arrive and sit, well inside the wait a started reply is granted.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    EXPECT_TRUE(comms.Timer2Running());
    EXPECT_EQ(st.CommsStep, 0);
    ASSERT_EQ(write(master, reply.data() + 100, reply.size() - 100),
              static_cast<ssize_t>(reply.size() - 100));
    EXPECT_TRUE(RunUntil([&] { return st.CommsStep == 1; }));
    EXPECT_EQ(st.SettingsImage[124], 124);
    EXPECT_EQ(Hex(ReadMaster(8)), "01 03 00 7D 00 22 55 CB");
    EXPECT_FALSE(comms.Timer2Running());
}

}  // namespace sw::test
