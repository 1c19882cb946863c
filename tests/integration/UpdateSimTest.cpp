// The controller software update from the whole program to the simulated switch: a HEX file made
// by objcopy lands in the controller byte for byte; a loader that refuses every block or never
// answers ends the download with its reason; every way out restores the line and polling.
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <set>

#include "AppSim.h"
#include "files/TempDir.h"
#include "link/Comms.h"
#include "support/ObjcopyHex.h"
#include "update/FrmDownload.h"

namespace sw::test {

namespace {

constexpr int kProgramBytes = 49152;  // program memory 0 to 0xBFFF, as the controller keeps it
constexpr int kResetCopy = 48952;     // where the program's own first four bytes are kept
const uint8_t kLoaderJump[4] = {0xA0, 0xEF, 0x5F, 0xF0};

bool EndsWithText(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class UpdateWithSimulator : public AppSim {
protected:
    std::vector<std::string> SimArgs() override {
        std::vector<std::string> args = {"--firmware-out", "firmware.bin"};
        for (auto& a : LoaderArgs()) args.push_back(a);
        return args;
    }
    // The loader's misbehaviour for a test.
    virtual std::vector<std::string> LoaderArgs() { return {}; }

    std::string InFolder(const std::string& name) const { return sim->folder() + "/" + name; }

    // `size` random program bytes from address 0 and the HEX file objcopy makes of them.
    void MakeHex(size_t size, const std::string& hexName, std::string& program) {
        MakeObjcopyHex(sim->folder(), size, hexName, program);
    }

    // "&Update Switch Software", the password, the file and "Yes" to the confirmation.
    void StartUpdate(const std::string& hexName) {
        const size_t asks = dialogs.fileAsks.size(), boxes = dialogs.boxes.size();
        window->RequestSoftwareUpdate();
        ASSERT_TRUE(window->password->isVisible());
        ASSERT_EQ(window->password->Mode(), "UPDATE");
        dialogs.files.push_back(FileChoice{true, InFolder(hexName), hexName});
        dialogs.answers.push_back(Answer::Yes);
        window->password->pw_text->setText(kPassword);
        window->password->Command2_Click();
        ASSERT_TRUE(dialogs.files.empty());
        ASSERT_EQ(dialogs.fileAsks.size(), asks + 1);
        EXPECT_EQ(dialogs.fileAsks.back().title, "Select file to download to the chip");
        ASSERT_EQ(dialogs.boxes.size(), boxes + 1);
        EXPECT_EQ(dialogs.boxes.back().title, "Confirm Software Download");
        EXPECT_EQ(dialogs.boxes.back().buttons, Buttons::YesNo);
        ASSERT_EQ(st->CommsStep, 100);
        const FrmDownload& d = *window->download;
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Command1->isEnabled());
        EXPECT_EQ(d.Label3->text(), "0%");
        EXPECT_EQ(d.ProgressBar1->value(), 0);
        EXPECT_EQ(d.Label1->text().toStdString(),
                  "Downloading " + hexName + " to the switch,\nPlease wait!");
        EXPECT_TRUE(WaitStatusEndsWith(" -:- DOWNLOADING " + hexName + " TO THE SWITCH", 100))
            << Status();
    }

    // Runs until the link has ended the exchange (the window's timer started), watching the line
    // speed, the Overview's online state and the exchange's step texts meanwhile.
    bool WaitExchangeEnd(int timeoutMs) {
        const FrmDownload& d = *window->download;
        const bool ended = RunUntil(
            [&] {
                speeds.insert(port->Settings());
                wentOffline = wentOffline || !Online();
                steps.insert(d.Label2->text().toStdString());
                wroteDuring = wroteDuring || st->CommsStep == 20;
                return d.Timer1->isActive() || d.Command1->isEnabled();
            },
            timeoutMs);
        sinceEnd.start();
        return ended;
    }

    // "OK" once it is enabled; then polling must run again at the normal line speed.
    void CloseAndExpectPolling() {
        FrmDownload& d = *window->download;
        EXPECT_FALSE(d.Command1->isEnabled()) << "OK is enabled only 2.5 s after the end";
        ASSERT_TRUE(RunUntil([&] { return d.Command1->isEnabled(); }, 6000));
        EXPECT_GE(sinceEnd.elapsed(), 2000);
        EXPECT_FALSE(window->Comms().Timer1Enabled());
        d.Command1_Click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(window->Comms().Timer1Enabled());
        ASSERT_TRUE(WaitFreshCycle(15000));
        ASSERT_TRUE(WaitFreshCycle(15000));
        EXPECT_TRUE(Online()) << Caption().toStdString();
        EXPECT_EQ(port->Settings(), kNormalLine);
        EXPECT_EQ(sim->Command("mode"), "OK mode normal");
    }

    void ExpectExchangeKeptOnline() {
        EXPECT_TRUE(speeds.count(kLoaderLine)) << "the loader is spoken to at 57600 baud";
        EXPECT_EQ(port->Settings(), kNormalLine);
        EXPECT_FALSE(wentOffline) << "went offline during the download";
        EXPECT_FALSE(wroteDuring) << "a register write went out during the download";
        EXPECT_FALSE(window->Comms().Timer1Enabled());
        EXPECT_TRUE(steps.count("RESETTING SWITCH CONTROLLER"));
    }

    // Downloads `size` random program bytes from a HEX file made by objcopy and checks that
    // the controller holds them byte for byte, every block received once and in order.
    void DownloadLandsByteForByte(size_t size) {
        ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
        std::string program;
        ASSERT_NO_FATAL_FAILURE(MakeHex(size, "5183-random.hex", program));
        ASSERT_NO_FATAL_FAILURE(StartUpdate("5183-random.hex"));
        // The blocks the program touches, and block 764 with the kept reset bytes.
        const int blocks = static_cast<int>((size + 63) / 64) + 1;
        EXPECT_EQ(window->download->ProgressBar1->maximum(), blocks);

        ASSERT_TRUE(WaitExchangeEnd(90000)) << window->download->Label2->text().toStdString();
        const FrmDownload& d = *window->download;
        EXPECT_TRUE(QRegularExpression("^SOFTWARE DOWNLOAD COMPLETED IN [0-9]+ SECONDS$")
                        .match(d.Label2->text())
                        .hasMatch())
            << d.Label2->text().toStdString();
        EXPECT_EQ(d.Label3->text(), "100%");
        EXPECT_EQ(d.ProgressBar1->value(), blocks);
        EXPECT_TRUE(Status().size() > 8 && Status().substr(8) == " -:- SOFTWARE DOWNLOAD COMPLETED")
            << Status();
        ExpectExchangeKeptOnline();

        // The loader restarts the controller after its quiet time and hands over what it got.
        EXPECT_FALSE(sim->WaitFor("LOADER END " + std::to_string(blocks), 10000).empty());
        EXPECT_EQ(sim->WaitFor("LOADER BLOCKS", 10000),
                  "LOADER BLOCKS " + std::to_string(blocks) + " OUT-OF-ORDER 0");
        ASSERT_FALSE(sim->WaitFor("FIRMWARE ", 10000).empty());
        const std::string firmware = ReadBytes(InFolder("firmware.bin"));
        ASSERT_EQ(firmware.size(), static_cast<size_t>(kProgramBytes));
        std::string want(kProgramBytes, static_cast<char>(0xFF));
        std::copy(program.begin(), program.end(), want.begin());
        for (int i = 0; i < 4; ++i) {
            want[static_cast<size_t>(kResetCopy + i)] = program[static_cast<size_t>(i)];
            want[static_cast<size_t>(i)] = static_cast<char>(kLoaderJump[i]);
        }
        int wrong = 0;
        for (int a = 0; a < kProgramBytes; ++a)
            if (firmware[static_cast<size_t>(a)] != want[static_cast<size_t>(a)] && ++wrong <= 10)
                ADD_FAILURE() << "address " << a << ": "
                              << (firmware[static_cast<size_t>(a)] & 0xFF) << " instead of "
                              << (want[static_cast<size_t>(a)] & 0xFF);
        EXPECT_EQ(wrong, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(static_cast<uint8_t>(firmware[static_cast<size_t>(i)]), kLoaderJump[i]) << i;
            EXPECT_EQ(firmware[static_cast<size_t>(kResetCopy + i)],
                      program[static_cast<size_t>(i)])
                << i;
        }

        ASSERT_NO_FATAL_FAILURE(CloseAndExpectPolling());
    }

    std::set<std::string> speeds, steps;
    bool wentOffline = false, wroteDuring = false;
    QElapsedTimer sinceEnd;
};

// Blocks 0 to 625, the last one partly given, and block 764.
TEST_F(UpdateWithSimulator, ObjcopyFileLandsInTheControllerByteForByte) {
    DownloadLandsByteForByte(40037);
}

// Loaders that add bytes to each answer, on a line paced both ways whose controller ignores a
// message that does not keep the inter-frame silence: the bytes after the answer's first never
// answer the next block.
class UpdateWithTrailingLoader : public UpdateWithSimulator,
                                 public ::testing::WithParamInterface<const char*> {
protected:
    std::vector<std::string> LoaderArgs() override {
        return {"--loader-trail", GetParam(), "--pace", "--strict"};
    }
};

TEST_P(UpdateWithTrailingLoader, EveryBlockGoesOnceInOrder) {
    DownloadLandsByteForByte(8000);
    const std::string stats = sim->Command("stats");
    EXPECT_TRUE(EndsWithText(stats, " early=0")) << stats;
    for (const auto& line : sim->Output()) EXPECT_NE(line.rfind("EARLY", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(Loader, UpdateWithTrailingLoader, ::testing::Values("0D0A", "4B"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == '0' ? "LineEnd" : "SecondK");
                         });

TEST_F(UpdateWithSimulator, SettingsOpenedDuringTheDownloadGoToTheRestartedController) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    ASSERT_TRUE(WaitFreshCycle());
    // A settings file that differs from the switch in a rate limit and a VLAN entry.
    const std::string csv = InFolder("pending.csv");
    dialogs.files.push_back(FileChoice{true, csv, "pending.csv"});
    window->SaveSettings();
    std::string text = ReadBytes(csv);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\r\n37," + std::to_string(st->SettingsImage[37]) + "\r\n", "\r\n37,68\r\n"},
             {"\r\n260," + std::to_string(st->VlanImage[4]) + "\r\n", "\r\n260,9\r\n"}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    WriteBytes(csv, text);
    ASSERT_NE(sim->Registers()[37], 68);

    std::string program;
    ASSERT_NO_FATAL_FAILURE(MakeHex(100, "5183-small.hex", program));
    ASSERT_NO_FATAL_FAILURE(StartUpdate("5183-small.hex"));
    // The user opens the file while the download runs: it waits for the download's end.
    window->OpenSettings(1);
    ASSERT_EQ(window->password->Mode(), "SETTINGS1");
    dialogs.files.push_back(FileChoice{true, csv, "pending.csv"});
    window->password->pw_text->setText(kPassword);
    window->password->Command2_Click();
    ASSERT_EQ(st->RequestCount, 4);

    ASSERT_TRUE(WaitExchangeEnd(30000)) << window->download->Label2->text().toStdString();
    EXPECT_EQ(window->download->Label3->text(), "100%");
    EXPECT_TRUE(EndsWithText(Status(), " -:- SOFTWARE DOWNLOAD COMPLETED")) << Status();
    ExpectExchangeKeptOnline();
    ASSERT_FALSE(sim->WaitFor("FIRMWARE ", 10000).empty());

    // After "OK" the file goes to the restarted controller, acknowledged once.
    ASSERT_TRUE(RunUntil([&] { return window->download->Command1->isEnabled(); }, 6000));
    window->download->Command1_Click();
    std::string upper = csv;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(WaitStatusEndsWith(upper + " SENT TO SWITCH (NOT SAVED!!!)", 15000)) << Status();
    const std::vector<int> regs = sim->Registers();
    EXPECT_EQ(regs[37], 68);
    EXPECT_EQ(regs[260], 9);
    ASSERT_TRUE(WaitFreshCycle(15000));
    EXPECT_TRUE(Online()) << Caption().toStdString();
}

struct LoaderFault {
    const char* option;
    const char* reason;  // Label1 at the end
    const char* status;
};
void PrintTo(const LoaderFault& f, std::ostream* os) { *os << f.option; }

class UpdateFailsWithSimulator : public UpdateWithSimulator,
                                 public ::testing::WithParamInterface<LoaderFault> {
protected:
    std::vector<std::string> LoaderArgs() override { return {GetParam().option}; }
};

TEST_P(UpdateFailsWithSimulator, EndsWithTheReasonAndPollsAgain) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    std::string program;
    ASSERT_NO_FATAL_FAILURE(MakeHex(100, "5183-small.hex", program));
    ASSERT_NO_FATAL_FAILURE(StartUpdate("5183-small.hex"));
    EXPECT_EQ(window->download->ProgressBar1->maximum(), 3);

    ASSERT_TRUE(WaitExchangeEnd(30000)) << window->download->Label2->text().toStdString();
    const FrmDownload& d = *window->download;
    EXPECT_EQ(d.Label1->text().toStdString(), GetParam().reason);
    EXPECT_EQ(d.Label2->text(), "DOWNLOAD ABORTED!");
    EXPECT_EQ(d.Label3->text(), "0%");
    EXPECT_EQ(d.ProgressBar1->value(), 0);
    EXPECT_TRUE(Status().size() > 8 &&
                Status().substr(8) == std::string(" -:- ") + GetParam().status)
        << Status();
    ExpectExchangeKeptOnline();

    // Nothing was accepted, so the controller is handed no new program.
    EXPECT_FALSE(sim->WaitFor("LOADER END 0", 10000).empty());
    for (const auto& line : sim->Output()) EXPECT_NE(line.rfind("FIRMWARE", 0), 0u) << line;
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectPolling());
}

INSTANTIATE_TEST_SUITE_P(
    Loader, UpdateFailsWithSimulator,
    ::testing::Values(LoaderFault{"--loader-refuse", "DOWNLOAD RETRY LIMIT REACHED",
                                  "SOFTWARE DOWNLOAD FAILED (RETRY LIMIT REACHED)"},
                      LoaderFault{"--loader-silent",
                                  "CANNOT COMMUNICATE WITH THE SWITCH CONTROLLER",
                                  "SOFTWARE DOWNLOAD FAILED (CANNOT COMMUNICATE)"}),
    [](const ::testing::TestParamInfo<LoaderFault>& info) {
        return std::string(info.param.option).find("refuse") != std::string::npos ? "Refusing"
                                                                                  : "Silent";
    });

}  // namespace
}  // namespace sw::test
