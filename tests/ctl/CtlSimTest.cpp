// switchctl against the simulated switch: every command as a user runs it (the program, its
// exit status and what it prints), the settings file it writes compared with the desktop
// program's, restores that reach the switch's registers, a software update that lands byte for
// byte, and the failures with their exit status and their one line on standard error.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CtlRun.h"
#include "files/SettingsFile.h"
#include "files/TempDir.h"
#include "integration/AppSim.h"
#include "support/ObjcopyHex.h"
#include "support/SimProcess.h"

namespace sw::test {

namespace {

// Exit statuses that switchctl returns and that the tests compare against.
constexpr int kOk = 0, kDiffers = 1, kUsage = 2, kPort = 3, kNoReply = 4, kRefused = 5,
              kBadFile = 6, kUpdateFailed = 8;

// The file's lines (CR LF ends), to change one by its number (from 1).
std::vector<std::string> Lines(const std::string& text) {
    // getline splits on LF and a trailing CR is dropped, so CR LF and LF files give the same
    // lines; a last line without an end is kept and empty text gives no lines.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    // Each line, the last included, ends with CR LF.
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Exactly one line on standard error, starting with the program's name.
void ExpectOneErrorLine(const CtlResult& r) {
    // rfind at position 0 checks for a prefix; exactly one newline means one complete line.
    EXPECT_EQ(r.err.rfind("switchctl: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

class CtlSim : public ::testing::Test {
protected:
    // Derived fixtures override this to start the simulator with extra flags; SetUp reads it
    // before creating the simulator.
    virtual std::vector<std::string> SimArgs() { return {}; }
    void SetUp() override {
        sim = std::make_unique<SimProcess>(SimArgs());
        ASSERT_TRUE(sim->Ready()) << sim->Error();
    }
    CtlResult Ctl(std::vector<std::string> args, int timeoutMs = 60000) {
        // The port option goes in front of the caller's arguments, so the command and its options
        // follow it.
        args.insert(args.begin(), {"--port", "1"});
        return RunCtl(args, sim->folder(), timeoutMs);
    }
    std::string InFolder(const std::string& name) const { return sim->folder() + "/" + name; }
    std::unique_ptr<SimProcess> sim;
};

}  // namespace

// The desktop program saves the switch's settings, then switchctl backs up the same switch:
// the two files are the same bytes. The switch holds a unit name with blanks inside and values
// across the whole 16-bit range.
class BackupAgainstDesktop : public AppSim {};

TEST_F(BackupAgainstDesktop, TheFileIsTheDesktopProgramsSaveByteForByte) {
    // Edge values: 0xFFFF, 65535 and 0x8001, and unit name characters 'A', blank, 'b' and 0, so
    // blanks inside the name and the full 16-bit range reach the file.
    for (auto [reg, value] : std::vector<std::pair<int, int>>{{3, 0xFFFF},
                                                              {40, 12345},
                                                              {95, 1},
                                                              {110, 'A'},
                                                              {111, ' '},
                                                              {112, 'b'},
                                                              {113, 0},
                                                              {163, 0x8001},
                                                              {260, 65535},
                                                              {287, 42}})
        ASSERT_EQ(
            sim->Command("set " + std::to_string(reg) + " " + std::to_string(value)).rfind("OK", 0),
            0u);
    ASSERT_TRUE(WaitOnline());
    // Two fresh cycles after coming online, so the desktop program's image holds the values set
    // above before it saves.
    ASSERT_TRUE(WaitFreshCycle());
    ASSERT_TRUE(WaitFreshCycle());
    const std::string desktop = sim->folder() + "/desktop.csv";
    dialogs.files.push_back(FileChoice{true, desktop, "desktop.csv"});
    window->SaveSettings();
    // The queued file choice was used, so the save really went through the dialog.
    ASSERT_TRUE(dialogs.files.empty());
    // The desktop program lets go of the port; switchctl takes it.
    splash.reset();
    window.reset();
    port.reset();

    const CtlResult r = RunCtl({"backup", "ctl.csv"}, sim->folder());
    ASSERT_EQ(r.status, kOk) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::string mine = ReadBytes(sim->folder() + "/ctl.csv");
    ASSERT_EQ(Lines(mine).size(), 198u);
    EXPECT_EQ(Lines(mine)[112], "110,65");
    EXPECT_EQ(mine, ReadBytes(desktop));
}

TEST_F(CtlSim, RestoreChangesTheSwitchsRegistersAndSaveKeepsThem) {
    CtlResult r = Ctl({"backup", "before.csv"});
    ASSERT_EQ(r.status, kOk) << r.err;
    std::vector<std::string> lines = Lines(ReadBytes(InFolder("before.csv")));
    ASSERT_EQ(lines.size(), 198u);
    // Line 3 + n holds register n (0 to 127), line 133 + i register 160 + i, line 167 + i
    // register 256 + i.
    lines[2 + 2] = "2,1";         // link change aging
    lines[2 + 45] = "45,4660";    // a register of port 2's block
    lines[2 + 110] = "110,90";    // unit name "Z..."
    lines[132 + 5] = "165,4097";  // static MAC table
    lines[166 + 31] = "287,7";    // VLAN table, last register
    WriteBytes(InFolder("changed.csv"), Joined(lines));

    r = Ctl({"restore", "changed.csv"});
    ASSERT_EQ(r.status, kOk) << r.err;
    EXPECT_NE(r.out.find("SENT TO SWITCH (NOT SAVED!!!)"), std::string::npos) << r.out;
    std::vector<int> regs = sim->Registers();
    ASSERT_GE(regs.size(), 288u);
    EXPECT_EQ(regs[2], 1);
    EXPECT_EQ(regs[45], 4660);
    EXPECT_EQ(regs[110], 90);
    EXPECT_EQ(regs[165], 4097);
    EXPECT_EQ(regs[287], 7);

    // Restoring the first backup with --save undoes the changes and keeps them on the switch.
    r = Ctl({"restore", "before.csv", "--save"});
    ASSERT_EQ(r.status, kOk) << r.err;
    EXPECT_NE(r.out.find("SAVED TO SWITCH"), std::string::npos) << r.out;
    regs = sim->Registers();
    EXPECT_EQ(regs[45], std::stoi(Lines(ReadBytes(InFolder("before.csv")))[47].substr(3)));
    // And a backup now is the file restored.
    r = Ctl({"backup", "after.csv"});
    ASSERT_EQ(r.status, kOk) << r.err;
    EXPECT_EQ(ReadBytes(InFolder("after.csv")), ReadBytes(InFolder("before.csv")));
}

// A faulty file is named with its line and sends nothing: the switch is not even asked.
TEST_F(CtlSim, FaultyFilesNameTheirLineAndSendNothing) {
    ASSERT_EQ(Ctl({"backup", "good.csv"}).status, kOk);
    const std::vector<std::string> good = Lines(ReadBytes(InFolder("good.csv")));
    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* message;
    };
    // The line number is counted from 1, as in the error messages.
    auto with = [&](size_t line, const std::string& text) {
        auto l = good;
        l[line - 1] = text;
        return Joined(l);
    };
    const std::vector<Case> cases = {
        {"letters", [&] { return with(50, "47,abc"); }, "bad.csv:50: \"abc\" is not a register"},
        {"too large", [&] { return with(140, "167,65536"); }, "bad.csv:140: \"65536\""},
        {"negative", [&] { return with(3, "0,-1"); }, "bad.csv:3: \"-1\""},
        {"no value", [&] { return with(170, "259"); }, "bad.csv:170: no value"},
        {"empty value", [&] { return with(198, "287,"); }, "bad.csv:198: \"\""},
        {"short",
         [&] {
             return Joined({good.begin(), good.begin() + 120});
         },
         "bad.csv:121: the file ends after line 120 of 198"},
        {"empty", [] { return std::string(); }, "bad.csv:1: the first line is not"},
        {"lower case head", [&] { return with(1, "general data"); }, "bad.csv:1:"},
        {"binary", [] { return std::string("\x00\xff\x01,\x02\r\n\x7f", 8); }, "bad.csv:1:"},
    };
    // The simulator's stats taken before and compared after show that no faulty file sent
    // anything.
    const std::string before = sim->Command("stats");
    for (const auto& c : cases) {
        WriteBytes(InFolder("bad.csv"), c.text());
        const CtlResult r = Ctl({"restore", "bad.csv"});
        EXPECT_EQ(r.status, kBadFile) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        ExpectOneErrorLine(r);
    }
    // A file that does not exist also exits with kBadFile, with the system's message after its
    // name.
    const CtlResult missing = Ctl({"restore", "missing.csv"});
    EXPECT_EQ(missing.status, kBadFile);
    EXPECT_NE(missing.err.find("missing.csv: No such file or directory"), std::string::npos)
        << missing.err;
    EXPECT_EQ(sim->Command("stats"), before) << "a faulty file reached the switch";
}

// diff tells what restoring a file would change, in the words of the Compare window: the
// switch's own backup changes nothing, a file with port 5 added to VLAN entry 2 that one
// setting; a faulty file is named with its line and the switch is not asked.
TEST_F(CtlSim, DiffListsWhatAFileWouldChange) {
    CtlResult r = Ctl({"backup", "same.csv"});
    ASSERT_EQ(r.status, kOk) << r.err;
    r = Ctl({"diff", "same.csv"});
    EXPECT_EQ(r.status, kOk) << r.err;
    EXPECT_EQ(r.out, "Nothing differs: same.csv holds the switch's settings.\n");
    EXPECT_TRUE(r.err.empty()) << r.err;

    std::vector<std::string> lines = Lines(ReadBytes(InFolder("same.csv")));
    ASSERT_EQ(lines.size(), 198u);
    const size_t members = 166 + 3;  // register 259: VLAN entry 2's members and active flag
    ASSERT_EQ(lines[members], "259," + std::to_string(0x23)) << "entry 2: ports 1, 2, active";
    // 0x23 to 0x33 sets bit 0x10, which the expected output reports as port 5 added to VLAN 2's
    // members.
    lines[members] = "259," + std::to_string(0x33);
    WriteBytes(InFolder("vlan.csv"), Joined(lines));
    r = Ctl({"diff", "vlan.csv"});
    EXPECT_EQ(r.status, kDiffers) << r.err;
    EXPECT_EQ(r.out, "VLAN 2\n  VLAN 2 members: 1, 2 \u2192 1, 2, 5\n");
    EXPECT_TRUE(r.err.empty()) << r.err;

    const std::string before = sim->Command("stats");
    lines[members] = "259,x";
    WriteBytes(InFolder("bad.csv"), Joined(lines));
    r = Ctl({"diff", "bad.csv"});
    EXPECT_EQ(r.status, kBadFile);
    EXPECT_NE(r.err.find("bad.csv:170: \"x\" is not a register"), std::string::npos) << r.err;
    ExpectOneErrorLine(r);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(sim->Command("stats"), before) << "the switch was asked about a faulty file";
    EXPECT_EQ(sim->Registers()[259], 0x23) << "diff wrote to the switch";
}

class CtlRefusingSim : public CtlSim {
protected:
    // The simulator refuses writes with code 2, which the error repeats as "ERROR=2".
    std::vector<std::string> SimArgs() override { return {"--refuse-writes", "2"}; }
};

TEST_F(CtlRefusingSim, ARefusedRestoreNamesThePartAndTheSwitchsCode) {
    ASSERT_EQ(Ctl({"backup", "b.csv"}).status, kOk);
    const CtlResult r = Ctl({"restore", "b.csv"});
    EXPECT_EQ(r.status, kRefused);
    EXPECT_NE(r.err.find("refused the settings (registers 0 to 95)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ERROR=2"), std::string::npos) << r.err;
    ExpectOneErrorLine(r);
}

class CtlSilentSim : public CtlSim {
protected:
    std::vector<std::string> SimArgs() override { return {"--silent"}; }
};

TEST_F(CtlSilentSim, ASilentSwitchIsNoReply) {
    // A good settings file (of a zeroed switch) for diff, which asks the switch only then.
    ASSERT_TRUE(WriteSettingsFile(*std::make_unique<SwitchState>(), InFolder("any.csv")));
    for (const char* command : {"status", "counters", "backup", "diff"}) {
        std::vector<std::string> args = {command};
        // backup and diff each need a file argument; status and counters take none.
        if (std::string(command) == "backup") args.push_back("x.csv");
        if (std::string(command) == "diff") args.push_back("any.csv");
        const CtlResult r = Ctl(args);
        EXPECT_EQ(r.status, kNoReply) << command << ": " << r.err;
        EXPECT_NE(r.err.find("no reply from the switch on " + sim->folder() + "/com1"),
                  std::string::npos)
            << r.err;
        ExpectOneErrorLine(r);
    }
    // After no reply, backup leaves no file behind.
    EXPECT_FALSE(std::ifstream(InFolder("x.csv")).good()) << "a backup of nothing was written";
}

TEST_F(CtlSim, PortsThatCannotBeOpenedSayWhy) {
    // com7 in the simulator's folder is linked to a device that does not exist, so opening port 7
    // fails with the link named.
    ASSERT_EQ(symlink("/dev/no-such-adapter", InFolder("com7").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--device", "/nonexistent/tty"},
         "cannot open /nonexistent/tty: No such file or directory"},
        {{"--port", "7"}, "cannot open " + InFolder("com7") + ": the link points to a device"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.push_back("status");
        // RunCtl is called directly so that no --port 1 is added in front of each case's own port
        // option.
        const CtlResult r = RunCtl(args, sim->folder());
        EXPECT_EQ(r.status, kPort) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        ExpectOneErrorLine(r);
    }
}

TEST_F(CtlSim, StatusCountersAndMacsAsJson) {
    CtlResult r = Ctl({"status", "--json"});
    ASSERT_EQ(r.status, kOk) << r.err;
    QJsonObject status = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    EXPECT_TRUE(status["running"].toBool());
    EXPECT_EQ(status["unitName"].toString(), "WORKSHOP SWITCH");
    EXPECT_EQ(status["managementVersion"].toString(), "v1.05");
    const QJsonArray ports = status["ports"].toArray();
    ASSERT_EQ(ports.size(), 5);
    EXPECT_EQ(ports[0].toObject()["link"].toString(), "100Mbps FULL");
    EXPECT_EQ(ports[4].toObject()["link"].toString(), "N/C");
    EXPECT_GT(ports[1].toObject()["rxLoadPercent"].toInt(), 0) << r.out;
    EXPECT_EQ(ports[0].toObject()["settings"].toObject()["speed/duplex"].toString(), "AUTO");

    r = Ctl({"counters", "--json"});
    ASSERT_EQ(r.status, kOk) << r.err;
    const QJsonArray counters =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["ports"].toArray();
    ASSERT_EQ(counters.size(), 5);
    const QJsonObject port1 = counters[0].toObject()["counters"].toObject();
    EXPECT_EQ(port1.size(), 34);
    EXPECT_GT(port1["RxLoPriorityByte"].toInteger(), 0);
    EXPECT_TRUE(port1.contains("TxDroppedPackets"));

    r = Ctl({"macs", "--json"});
    ASSERT_EQ(r.status, kOk) << r.err;
    const QJsonArray entries =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["entries"].toArray();
    // More than 31 entries means the MAC table was read past its first block.
    ASSERT_GT(entries.size(), 31) << "the table is read past its first block";
    const CtlResult csv = Ctl({"macs", "--csv"});
    ASSERT_EQ(csv.status, kOk) << csv.err;
    const std::vector<std::string> rows = Lines(csv.out);
    // The CSV has a header line and one row per JSON entry; each row is a port 1 to 5, a fid and
    // an upper-case colon-separated address.
    ASSERT_EQ(rows.size(), static_cast<size_t>(entries.size()) + 1);
    EXPECT_EQ(rows[0], "port,fid,address");
    const QRegularExpression row("^[1-5],[0-9]+,([0-9A-F]{2}:){5}[0-9A-F]{2}$");
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(row.match(QString::fromStdString(rows[i])).hasMatch()) << rows[i];
}

// Mistakes on the command line: exit status 2 and one line that names the mistake, before any
// port is opened.
TEST(CtlUsage, MistakesAreNamedInOneLine) {
    // An empty temporary folder without a simulator: every mistake must be caught before a port is
    // opened.
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"status", "--bogus"}, "unknown option --bogus"},
        {{"backup"}, "backup needs a file"},
        {{"backup", "a.csv", "b.csv"}, "backup takes one file"},
        {{"counters", "x"}, "counters takes no argument \"x\""},
        {{"backup", "a.csv", "--json"}, "--json does not apply to backup"},
        {{"macs", "--json", "--csv"}, "--json and --csv exclude each other"},
        {{"--port", "0", "status"}, "--port: \"0\" is not a port number 1 to 99"},
        {{"--port", "100", "status"}, "is not a port number"},
        {{"--port"}, "--port needs a port number"},
        {{"--timeout", "-1", "status"}, "--timeout: \"-1\""},
        {{"--port", "1", "--device", "/dev/ttyUSB0", "status"}, "exclude each other"},
        {{"update", "5183x.hex"}, "update needs --yes"},
        {{"update", "firmware.hex", "--yes"}, "This file does not appear to be valid"},
    };
    for (const auto& c : cases) {
        const CtlResult r = RunCtl(c.args, dir.Path().string());
        // Only the invalid firmware file exits with kBadFile; every other mistake exits with
        // kUsage.
        const int want =
            std::string(c.message).find("valid") != std::string::npos ? kBadFile : kUsage;
        EXPECT_EQ(r.status, want) << c.message << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        ExpectOneErrorLine(r);
    }
    // Each command's --help exits 0 and prints usage text that names the command.
    for (const char* command :
         {"status", "backup", "restore", "diff", "counters", "macs", "update", "exporter"}) {
        const CtlResult r = RunCtl({command, "--help"}, dir.Path().string());
        EXPECT_EQ(r.status, kOk);
        EXPECT_EQ(r.out.rfind("Usage: switchctl", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(command), std::string::npos);
    }
}

class CtlUpdate : public CtlSim {
protected:
    std::vector<std::string> SimArgs() override {
        // The simulator writes the received firmware to firmware.bin; subclasses add their loader
        // flags through LoaderArgs.
        std::vector<std::string> args = {"--firmware-out", "firmware.bin"};
        for (auto& a : LoaderArgs()) args.push_back(a);
        return args;
    }
    virtual std::vector<std::string> LoaderArgs() { return {}; }
    void MakeHex(size_t size, const std::string& name, std::string& program) {
        MakeObjcopyHex(sim->folder(), size, name, program);
    }
};

TEST_F(CtlUpdate, TheImageLandsInTheControllerByteForByte) {
    std::string program;
    ASSERT_NO_FATAL_FAILURE(MakeHex(20011, "5183-new.hex", program));
    const CtlResult r = Ctl({"update", "5183-new.hex", "--yes"}, 120000);
    ASSERT_EQ(r.status, kOk) << r.out << r.err;
    // Not a terminal: plain lines, the steps and the blocks by tenths.
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RESETTING SWITCH CONTROLLER"), lines.end());
    // 20011 bytes need 313 blocks of 64 (312 × 64 = 19968, 43 left over), plus one block for the
    // kept reset bytes: 314.
    const int blocks = 313 + 1;  // 20011 bytes in 64-byte blocks, and the kept reset bytes
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  std::to_string(blocks) + " of " + std::to_string(blocks) + " blocks (100%)"),
        lines.end())
        << r.out;
    EXPECT_EQ(lines.back(), "SOFTWARE DOWNLOAD COMPLETED");
    // No CR in the output means no progress bar was redrawn, since the output is a pipe.
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << "a bar was drawn on a pipe";

    // The simulator is given up to 15 s to report the firmware before the file is read.
    ASSERT_FALSE(sim->WaitFor("FIRMWARE ", 15000).empty());
    const std::string firmware = ReadBytes(InFolder("firmware.bin"));
    // The image is 49152 bytes: its first 4 bytes are replaced by the jump bytes, and the
    // program's own first 4 bytes are kept at 48952.
    ASSERT_EQ(firmware.size(), 49152u);
    const uint8_t jump[4] = {0xA0, 0xEF, 0x5F, 0xF0};
    for (size_t a = 0; a < program.size(); ++a) {
        const char want = a < 4 ? static_cast<char>(jump[a]) : program[a];
        ASSERT_EQ(firmware[a], want) << "address " << a;
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(firmware[48952 + i], program[i]);
}

TEST_F(CtlUpdate, AFaultyHexFileNamesItsLineAndSendsNothing) {
    WriteBytes(InFolder("5183-bad.hex"),
               ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
               ":10001000101112131415161718191A1B1C1D1E1F00\r\n"
               ":00000001FF\r\n");
    const std::string before = sim->Command("stats");
    const CtlResult r = Ctl({"update", "5183-bad.hex", "--yes"});
    EXPECT_EQ(r.status, kBadFile) << r.err;
    EXPECT_NE(r.err.find("Error in file at Line 2"), std::string::npos) << r.err;
    ExpectOneErrorLine(r);
    EXPECT_EQ(sim->Command("stats"), before);
    EXPECT_EQ(sim->Command("mode"), "OK mode normal");
}

class CtlUpdateSilentLoader : public CtlUpdate {
protected:
    std::vector<std::string> LoaderArgs() override { return {"--loader-silent"}; }
};

// A loader that never answers ends the update with kUpdateFailed and one error line.
TEST_F(CtlUpdateSilentLoader, ALoaderThatNeverAnswersFailsTheUpdate) {
    std::string program;
    ASSERT_NO_FATAL_FAILURE(MakeHex(100, "5183-small.hex", program));
    const CtlResult r = Ctl({"update", "5183-small.hex", "--yes"}, 120000);
    EXPECT_EQ(r.status, kUpdateFailed) << r.out << r.err;
    EXPECT_NE(r.err.find("SOFTWARE DOWNLOAD FAILED (CANNOT COMMUNICATE)"), std::string::npos)
        << r.err;
    ExpectOneErrorLine(r);
}

}  // namespace sw::test
