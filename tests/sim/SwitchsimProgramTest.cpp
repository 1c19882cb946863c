// The switchsim program itself: its pseudo-terminal and link, its commands, saved settings over a
// restart, the loader over the line, and the line faults as a client sees them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <modbus.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "SimCore.h"
#include "SimTestHelpers.h"
#include "support/SimProcess.h"

namespace {

namespace fs = std::filesystem;
using sw::test::SimProcess;
using namespace sw::sim::test;
using Clock = std::chrono::steady_clock;

// The client end of the line, raw bytes.
class RawLine {
public:
    // Opens the link without making it the controlling terminal and switches it to raw mode at the
    // given speed, so bytes pass untranslated and unbuffered. A failed open leaves fd_ at -1, and
    // ok() then reports false.
    explicit RawLine(const std::string& path, speed_t speed = B115200) {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY);
        if (fd_ < 0) return;
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~RawLine() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // True only when all bytes went out in a single write call.
    bool Send(const std::string& bytes) {
        return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Waits up to `firstMs` for the first byte, then reads until `quietMs` pass without one.
    // Each element is one read, with the time it arrived.
    std::vector<std::pair<Clock::time_point, std::string>> Collect(int firstMs, int quietMs = 50) {
        std::vector<std::pair<Clock::time_point, std::string>> chunks;
        // The overall deadline of firstMs plus five seconds bounds the loop even if bytes keep
        // arriving.
        const auto end = Clock::now() + std::chrono::milliseconds(firstMs + 5000);
        while (Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            // The poll waits firstMs before the first chunk and quietMs between later ones, so a
            // pause of quietMs ends the collection. With quietMs 0, only reads whose bytes are
            // already waiting are taken.
            if (poll(&p, 1, chunks.empty() ? firstMs : quietMs) <= 0) break;
            char buf[1024];
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            chunks.push_back({Clock::now(), std::string(buf, static_cast<size_t>(n))});
        }
        return chunks;
    }
    // Exactly `count` bytes, or what came within `timeoutMs`.
    std::string Read(size_t count, int timeoutMs) {
        std::string all;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (all.size() < count && Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) < 0 && errno != EINTR) break;
            char buf[1024];
            // Asking for at most the bytes still missing leaves any later bytes unread for the
            // next call.
            const ssize_t n = read(fd_, buf, std::min(sizeof buf, count - all.size()));
            if (n > 0) all.append(buf, static_cast<size_t>(n));
        }
        return all;
    }
    // A reply: generous wait for its start (the machine may be busy).
    std::string Reply(int firstMs = 3000) {
        std::string all;
        for (auto& c : Collect(firstMs)) all += c.second;
        return all;
    }

private:
    int fd_ = -1;
};

struct ModbusCloser {
    void operator()(modbus_t* ctx) const {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};
using Modbus = std::unique_ptr<modbus_t, ModbusCloser>;

// Opens an RTU context at 115200 baud, 8N1, for the given slave address. The timeout is split into
// whole seconds and microseconds: 1500 ms gives 1 s and 500000 µs. A null result means the context
// could not be made or connecting failed.
Modbus Connect(const std::string& path, int slave, int timeoutMs = 3000) {
    Modbus ctx(modbus_new_rtu(path.c_str(), 115200, 'N', 8, 1));
    if (!ctx) return nullptr;
    modbus_set_slave(ctx.get(), slave);
    modbus_set_response_timeout(ctx.get(), timeoutMs / 1000, (timeoutMs % 1000) * 1000);
    if (modbus_connect(ctx.get()) != 0) return nullptr;
    return ctx;
}

// Register values are 0 to 65535, so -1 can only mean the read failed.
int ReadOne(modbus_t* ctx, int reg) {
    uint16_t v = 0;
    return modbus_read_registers(ctx, reg, 1, &v) == 1 ? v : -1;
}

// The link is named after the second SimProcess argument (4 gives com4) inside the canonical
// folder and points at the announced pseudo-terminal. symlink_status tests the link itself, so
// even a link left dangling would fail the last check.
TEST(Switchsim, AnnouncesItsTerminalAndLinkAndRemovesTheLinkWhenStopped) {
    SimProcess sim({}, 4);
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    EXPECT_EQ(sim.Output().at(0), "DEVICE " + sim.devicePath());
    EXPECT_EQ(sim.linkPath(), (fs::canonical(sim.folder()) / "com4").string());
    EXPECT_EQ(fs::read_symlink(sim.linkPath()).string(), sim.devicePath());
    const std::string link = sim.linkPath();
    const int status = sim.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(Switchsim, CommandsAnswerAndBadOnesDoNotStopIt) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"set 3 0x85", "OK set 3 133"},
        {"set 350 1", "ERR set: register must be 0 to 349"},
        {"set 3 65536", "ERR set: value must be 0 to 65535"},
        {"set 3", "ERR set takes a register and a value"},
        {"frobnicate", "ERR unknown command frobnicate"},
        {"drop 1.5", "ERR drop takes a fraction 0 to 1"},
        {"dump now", "ERR dump takes nothing"},
        {"mode", "OK mode normal"},
        {"silent off", "OK silent off"},
        {"errors 3 25", "OK errors 3 25"},
        {"errors 3 0", "OK errors 3 0"},
        {"errors 6 1", "ERR errors takes a port 1 to 5 and damaged frames a second 0 to 100000"},
        {"errors 3", "ERR errors takes a port 1 to 5 and damaged frames a second 0 to 100000"},
    };
    // The ERR cases come between OK ones, so each bad command must leave the program answering the
    // next.
    for (const auto& c : cases) EXPECT_EQ(sim.Command(c.line), c.answer) << c.line;
    const auto regs = sim.Registers();
    ASSERT_EQ(regs.size(), 301u);
    EXPECT_EQ(regs[3], 0x85);
    auto ctx = Connect(sim.linkPath(), 1);
    ASSERT_TRUE(ctx);
    // The Modbus read must see the value that "set" put into register 3.
    EXPECT_EQ(ReadOne(ctx.get(), 3), 0x85) << "the switch changed it itself";
    // Only the Modbus read counts here; the console commands before it add nothing to the stats.
    EXPECT_EQ(sim.Command("stats"), "OK stats requests=1 replies=1 bad=0 lost=0 early=0");
    EXPECT_EQ(sim.Command("quit"), "OK quit");
}

TEST(Switchsim, ClientMayCloseAndReopenThePort) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    // Each connection closes when it leaves the loop body, so every pass opens the port anew.
    for (int i = 0; i < 3; ++i) {
        auto ctx = Connect(sim.linkPath(), 1);
        ASSERT_TRUE(ctx);
        EXPECT_EQ(ReadOne(ctx.get(), 0), 0x0107) << "connection " << i;
    }
}

TEST(Switchsim, ClientThatDiedHoldingThePortDoesNotLockOthersOut) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    {
        int fd = open(sim.linkPath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        // The exclusive flag is set and the descriptor closed without clearing it. Within 400 ms a
        // new open must succeed and find exclusive mode off.
        ASSERT_EQ(ioctl(fd, TIOCEXCL), 0);  // claimed, and never given back
        close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    int fd = open(sim.linkPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    int exclusive = -1;
    ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    close(fd);
}

TEST(Switchsim, ReopenDropsTheOldTerminalAndLinksANewOne) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    RawLine old(sim.linkPath());
    ASSERT_TRUE(old.ok());
    const std::string before = sim.devicePath();
    const std::string answer = sim.Command("reopen");
    // rfind at position 0 tests that the answer begins with this prefix.
    ASSERT_EQ(answer.rfind("OK reopen /dev/pts/", 0), 0u) << answer;
    EXPECT_NE(sim.devicePath(), before);
    EXPECT_EQ(fs::read_symlink(sim.linkPath()).string(), sim.devicePath());
    old.Send(ReadRequest(1, 3, 0, 1));
    // The descriptor still open on the old terminal gets no reply within 300 ms.
    EXPECT_EQ(old.Reply(300), "") << "the old line is dead";
    auto ctx = Connect(sim.linkPath(), 1);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ReadOne(ctx.get(), 0), 0x0107);
}

// Three runs share one state file. The first writes register 3 through slave address 1 and
// registers 110 to 112 through slave address 2. The second shows only the latter were kept. The
// third puts a directory where the file was and expects the save to be refused.
TEST(Switchsim, SavedSettingsSurviveARestartAppliedOnesDoNot) {
    char pattern[] = "/tmp/switchsim-state-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string folder = pattern;
    const std::string state = folder + "/state.txt";
    {
        SimProcess sim({"--state", state}, 1, folder);
        ASSERT_TRUE(sim.Ready()) << sim.Error();
        auto send = Connect(sim.linkPath(), 1);
        ASSERT_TRUE(send);
        const uint16_t applied = 0x85, saved[] = {'N', 'E', 'W'};
        ASSERT_EQ(modbus_write_registers(send.get(), 3, 1, &applied), 1);
        // Closing the first connection frees the port before the second opens it.
        send.reset();
        auto save = Connect(sim.linkPath(), 2);
        ASSERT_TRUE(save);
        ASSERT_EQ(modbus_write_registers(save.get(), 110, 3, saved), 3) << modbus_strerror(errno);
    }
    {
        SimProcess sim({"--state", state}, 1, folder);
        ASSERT_TRUE(sim.Ready()) << sim.Error();
        const auto regs = sim.Registers();
        ASSERT_EQ(regs.size(), 301u);
        EXPECT_EQ(regs[110], 'N');
        EXPECT_EQ(regs[112], 'W');
        // Only three registers were written, so register 113 keeps what the state file held
        // before.
        EXPECT_EQ(regs[113], 'K') << "the rest of the old name";
        // The applied value 0x85 is gone after the restart; register 3 is back at 0x0004.
        EXPECT_EQ(regs[3], 0x0004);
    }
    // A save that cannot be written is refused and the switch says so.
    {
        fs::remove(state);
        fs::create_directory(state);  // the file cannot be replaced now
        SimProcess sim({"--state", state}, 1, folder);
        ASSERT_TRUE(sim.Ready()) << sim.Error();
        auto save = Connect(sim.linkPath(), 2);
        ASSERT_TRUE(save);
        const uint16_t v = 1;
        EXPECT_EQ(modbus_write_registers(save.get(), 5, 1, &v), -1);
        // EMBXSFAIL is libmodbus's error for a server failure exception reply, so the refusal
        // arrives as a proper exception.
        EXPECT_EQ(errno, EMBXSFAIL);
    }
    fs::remove_all(folder);
}

TEST(Switchsim, DamagedStateFileStopsTheSwitchAndIsKeptAside) {
    char pattern[] = "/tmp/switchsim-state-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string folder = pattern;
    // One good line followed by one unreadable line.
    std::ofstream(folder + "/state.txt") << "5 129\nnonsense\n";
    {
        SimProcess sim({"--state", folder + "/state.txt"}, 1, folder);
        ASSERT_TRUE(sim.Ready()) << sim.Error();
        const auto regs = sim.Registers();
        ASSERT_EQ(regs.size(), 301u);
        // The good line is still applied, but the switch stays stopped and the low three checksum
        // flag bits of register 129 are clear.
        EXPECT_EQ(regs[5], 129);
        EXPECT_EQ(regs[1] & 1, 0) << "stopped";
        EXPECT_EQ(regs[129] & 7, 0) << "checksum flags cleared";
    }
    // The damaged file is kept under the name state.txt.bad.
    EXPECT_TRUE(fs::exists(folder + "/state.txt.bad"));
    fs::remove_all(folder);
}

TEST(Switchsim, RefusesToStartOverAFileOrWithBadOptions) {
    SimProcess bad({"--drop", "7"});
    EXPECT_FALSE(bad.Ready());
    int status = bad.Stop();
    // A bad option ends the program with status 2 before it becomes ready.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;

    char pattern[] = "/tmp/switchsim-file-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string folder = pattern;
    // A regular file stands where the com1 link would go. The program must exit with status 1 and
    // leave the file's content untouched.
    std::ofstream(folder + "/com1") << "precious";
    {
        SimProcess sim({}, 1, folder);
        EXPECT_FALSE(sim.Ready());
        status = sim.Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    }
    std::ifstream in(folder + "/com1");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "precious");
    fs::remove_all(folder);
}

TEST(Switchsim, LoaderTakesFirmwareOverTheLine) {
    SimProcess sim({"--firmware-out", "fw.bin"});
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    RawLine line(sim.linkPath());
    ASSERT_TRUE(line.ok());
    // After the restart command the controller sends no reply within 200 ms, and its output
    // announces the loader.
    ASSERT_TRUE(line.Send(sw::sim::kRestartCommand));
    EXPECT_EQ(line.Reply(200), "") << "the controller restarts instead of answering";
    EXPECT_FALSE(sim.WaitFor("LOADER START").empty());
    // The tool wakes the loader at 57600 baud.
    RawLine slow(sim.linkPath(), B57600);
    ASSERT_TRUE(slow.Send(Bytes({0xC1})));
    const std::string hello = slow.Reply();
    ASSERT_GE(hello.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(hello[1]), sw::sim::kLoaderId);
    // A block is four header bytes, 64 data bytes (0 to 63), and a checksum byte that makes the
    // sum of all bytes a multiple of 256. Here 1 + 64 + 2016 = 2081, and 2081 mod 256 is 33, so
    // the checksum is 223.
    std::string block = Bytes({0, 0x01, 0x00, 64});
    for (int i = 0; i < 64; ++i) block.push_back(static_cast<char>(i));
    unsigned sum = 0;
    for (char c : block) sum += static_cast<uint8_t>(c);
    // The outer % 256 gives 0 rather than 256 when the sum is already a multiple of 256.
    block.push_back(static_cast<char>((256 - sum % 256) % 256));
    ASSERT_TRUE(slow.Send(block));
    EXPECT_EQ(slow.Reply(), "K");
    // Flipping one data bit breaks the sum, so the same block is now answered N instead of K.
    block[10] ^= 1;
    ASSERT_TRUE(slow.Send(block));
    EXPECT_EQ(slow.Reply(), "N");
    EXPECT_EQ(sim.WaitFor("LOADER END", 8000), "LOADER END 1");
    EXPECT_EQ(sim.WaitFor("FIRMWARE", 2000), "FIRMWARE fw.bin");
    std::ifstream f(sim.folder() + "/fw.bin", std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The image is 0xC000 bytes. The block's data sits from offset 0x100, matching header bytes
    // 0x01 0x00, and bytes never written read 0xFF.
    ASSERT_EQ(image.size(), 0xC000u);
    EXPECT_EQ(static_cast<uint8_t>(image[0x100 + 5]), 5);
    EXPECT_EQ(static_cast<uint8_t>(image[0]), 0xFF);
    EXPECT_EQ(sim.Command("mode"), "OK mode normal");
}

// Each line fault is seen through libmodbus with a one-second timeout. Full corruption gives a bad
// CRC, while silence and dropping every reply both give a timeout.
TEST(Switchsim, LineFaultsAsAClientSeesThem) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    auto ctx = Connect(sim.linkPath(), 1, 1000);
    ASSERT_TRUE(ctx);
    uint16_t v;
    ASSERT_EQ(sim.Command("corrupt 1"), "OK corrupt 1");
    EXPECT_EQ(modbus_read_registers(ctx.get(), 0, 1, &v), -1);
    EXPECT_EQ(errno, EMBBADCRC);
    ASSERT_EQ(sim.Command("corrupt 0"), "OK corrupt 0");
    // Discards any received bytes still pending, so they cannot be taken as part of the next
    // reply.
    modbus_flush(ctx.get());
    ASSERT_EQ(sim.Command("silent on"), "OK silent on");
    EXPECT_EQ(modbus_read_registers(ctx.get(), 0, 1, &v), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    ASSERT_EQ(sim.Command("silent off"), "OK silent off");
    ASSERT_EQ(sim.Command("drop 1"), "OK drop 1");
    EXPECT_EQ(modbus_read_registers(ctx.get(), 0, 1, &v), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    ASSERT_EQ(sim.Command("drop 0"), "OK drop 0");
    // The last read gets the generous three-second timeout back, so a busy machine cannot fail it.
    modbus_set_response_timeout(ctx.get(), 3, 0);
    EXPECT_EQ(ReadOne(ctx.get(), 0), 0x0107);
}

TEST(Switchsim, BurstGapSplitsARepliesIntoSeparatedBursts) {
    SimProcess sim({"--burst-gap", "150"});
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    RawLine line(sim.linkPath());
    ASSERT_TRUE(line.ok());
    line.Send(ReadRequest(1, 3, 0, 20));
    // A 20-register reply is 45 bytes. The quiet time of 500 ms exceeds the 150 ms gap, so the
    // gaps do not end the collection early.
    const auto chunks = line.Collect(3000, 500);
    std::string all;
    for (const auto& c : chunks) all += c.second;
    EXPECT_EQ(ReplyRegisters(all).size(), 20u) << "the bursts together are the reply";
    ASSERT_GE(chunks.size(), 2u);
    // At least one gap lies between the first and the last byte (gaps may grow on a busy machine).
    EXPECT_GE(chunks.back().first - chunks.front().first, std::chrono::milliseconds(150));
}

TEST(Switchsim, PacedRepliesTakeTheirWireTime) {
    SimProcess sim({"--pace", "--turnaround", "20"});
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    RawLine line(sim.linkPath(), B9600);
    ASSERT_TRUE(line.ok());
    const auto sent = Clock::now();
    // 3 + 250 + 2 = 255 bytes at ten bits each at 9600 baud is about 266 ms. The check below asks
    // for 250 ms, leaving a margin.
    line.Send(ReadRequest(1, 3, 0, 125));  // 255-byte reply: 266 ms at 9600 baud
    const auto chunks = line.Collect(3000, 200);
    std::string all;
    for (const auto& c : chunks) all += c.second;
    ASSERT_EQ(ReplyRegisters(all).size(), 125u)
        << all.size() << " bytes in " << chunks.size() << " reads over "
        << (chunks.empty() ? 0 : (chunks.back().first - sent).count() / 1000000) << " ms";
    EXPECT_GE(chunks.back().first - sent, std::chrono::milliseconds(250));
}

// Paced requests count as arrived when their last byte would have: the reply cannot begin
// sooner than the request's wire time after its first byte.
TEST(Switchsim, PacedRequestsTakeTheirWireTimeToArrive) {
    SimProcess sim({"--pace"});
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    RawLine line(sim.linkPath(), B9600);
    ASSERT_TRUE(line.ok());
    // A 73-byte write (32 registers): 76 ms at 9600 baud, its 8-byte answer 8 ms more.
    std::vector<uint16_t> values(32, 0);
    for (int i = 0; i < 32; ++i) values[i] = sim.Registers().at(256 + i);
    const std::string write = WriteRequest(1, 256, values);
    ASSERT_EQ(write.size(), 73u);
    const auto sent = Clock::now();
    line.Send(write);
    const auto chunks = line.Collect(3000, 200);
    ASSERT_FALSE(chunks.empty());
    // 73 bytes × 10 bits / 9600 baud is about 76 ms, and one more millisecond must pass before the
    // first reply byte.
    EXPECT_GE(chunks.front().first - sent, std::chrono::microseconds(76000 + 1000));
    std::string all;
    for (const auto& c : chunks) all += c.second;
    // The write reply is 8 bytes: address, function, start, count and CRC.
    EXPECT_EQ(all.size(), 8u);
}

// A strict, paced line at 9600 baud and a read whose 255-byte reply takes 266 ms on it.
class StrictLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.Ready()) << sim.Error();
        ASSERT_TRUE(line.ok());
    }
    // Members are initialised in declaration order, so the simulator is running before line opens
    // its link. SetUp then asserts both.
    SimProcess sim{{"--strict", "--pace"}};
    RawLine line{sim.linkPath(), B9600};
    const std::string request = ReadRequest(1, 3, 0, 125);
};

// The controller does not hear a request that begins before 1.75 ms have passed since the end of
// its own reply (here: while the reply is still on the line); one that waits the silence out is
// answered.
TEST_F(StrictLine, ARequestThatComesTooSoonIsIgnored) {
    auto requestMidReply = [&] {
        EXPECT_TRUE(line.Send(request));
        std::string all;
        // A quiet time of 0 stops at the first pause, so only the reply's first bytes are taken.
        // The second request is then sent while the rest is still on the line.
        for (const auto& c : line.Collect(3000, 0)) all += c.second;  // its first bytes
        EXPECT_TRUE(line.Send(request));  // while the reply is still on the line
        for (const auto& c : line.Collect(3000, 300)) all += c.second;
        return all;
    };
    const std::string one = requestMidReply();
    EXPECT_EQ(one.size(), 255u) << "one reply: the second request was not heard";
    EXPECT_EQ(ReplyRegisters(one).size(), 125u);
    // The unheard request counts as early, not as a request.
    EXPECT_EQ(sim.Command("stats"), "OK stats requests=1 replies=1 bad=0 lost=0 early=1");
    ASSERT_TRUE(line.Send(request));  // after the silence: heard
    EXPECT_EQ(ReplyRegisters(line.Reply()).size(), 125u);

    ASSERT_EQ(sim.Command("strict off"), "OK strict off");
    // Without strict mode, the same sequence yields two full 255-byte replies.
    EXPECT_EQ(requestMidReply().size(), 510u) << "both heard and answered";
}

// Reply bytes the simulator writes late (here: it is stopped while they are due) may cross a
// request sent before they could be seen, so they are not held against the client; the request
// is answered and the crossing reported.
TEST_F(StrictLine, BytesTheSimulatorWroteLateAreNotJudged) {
    ASSERT_TRUE(line.Send(request));
    std::string reply = line.Read(1, 3000);
    ASSERT_EQ(reply.size(), 1u);
    // The process is stopped once the first reply byte arrives, and stays stopped for 400 ms,
    // longer than the reply's 266 ms. The remaining bytes are therefore written late.
    ASSERT_EQ(kill(sim.pid(), SIGSTOP), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // past the reply's end
    ASSERT_EQ(kill(sim.pid(), SIGCONT), 0);
    reply += line.Read(254, 3000);
    ASSERT_EQ(ReplyRegisters(reply).size(), 125u);
    ASSERT_TRUE(line.Send(request));  // at once, well within the silence after the reply
    EXPECT_EQ(ReplyRegisters(line.Reply()).size(), 125u);
    EXPECT_FALSE(sim.WaitFor("CROSSED request heard ").empty());
    // The crossing request counts as a normal request, not as early.
    EXPECT_EQ(sim.Command("stats"), "OK stats requests=2 replies=2 bad=0 lost=0 early=0");
}

TEST(Switchsim, GarbageOnTheLineNeverStopsIt) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    RawLine line(sim.linkPath());
    ASSERT_TRUE(line.ok());
    // A fixed seed makes every run send the same junk.
    std::mt19937 rng(3);
    for (int i = 0; i < 50; ++i) {
        std::string junk;
        for (int k = 0; k < 200; ++k) junk.push_back(static_cast<char>(rng()));
        line.Send(junk);
    }
    // Drains any replies the junk drew before the real request is sent.
    line.Collect(200);
    line.Send(ReadRequest(1, 3, 0, 1));
    // If junk happened to hold the restart command, the loader has to time out first.
    std::string reply = line.Reply();
    if (ReplyRegisters(reply).empty()) {
        // The wait of 3.5 s gives a loader started by the junk time to end before the request is
        // retried.
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        line.Collect(200);
        line.Send(ReadRequest(1, 3, 0, 1));
        reply = line.Reply();
    }
    EXPECT_EQ(ReplyRegisters(reply), std::vector<uint16_t>{0x0107});
    EXPECT_EQ(sim.Command("mode"), "OK mode normal");
}

}  // namespace
