// Settings files between the whole program and the simulated switch: a saved file holds what the
// switch holds; opening it sends (or saves) it back, acknowledged once; a saved file outlives a
// restart of the switch; a broken file sends nothing.
#include <map>
#include <set>
#include <sstream>

#include "AppSim.h"
#include "files/TempDir.h"
#include "link/Protocol.h"

namespace sw::test {

namespace {

using Registers = std::map<int, int>;  // register -> value

struct Range {
    int first, last;
};
// What a settings file sends: the main settings, the unit name, static MAC and VLAN tables.
const std::vector<Range> kSentRanges = {{0, 95}, {110, 127}, {160, 191}, {256, 287}};
// What a settings file holds.
const std::vector<Range> kFileRanges = {{0, 127}, {160, 191}, {256, 287}};

// The file's lines without their CR LF; `wellEnded` tells whether every line had one.
std::vector<std::string> Lines(const std::string& text, bool& wellEnded) {
    std::vector<std::string> lines;
    wellEnded = true;
    size_t at = 0;
    while (at < text.size()) {
        const size_t eol = text.find("\r\n", at);
        if (eol == std::string::npos) {
            wellEnded = false;
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, eol - at));
        at = eol + 2;
    }
    return lines;
}

// Register values of a settings file by line position, with the layout checked on the way.
Registers ReadSettingsFile(const std::string& path) {
    bool wellEnded = false;
    const std::vector<std::string> lines = Lines(ReadBytes(path), wellEnded);
    EXPECT_TRUE(wellEnded) << "every line ends with CR LF";
    EXPECT_EQ(lines.size(), 198u);
    Registers regs;
    if (lines.size() != 198u) return regs;
    EXPECT_EQ(lines[0], "General Data");
    EXPECT_EQ(lines[130], "Static MAC Data");
    EXPECT_EQ(lines[164], "VLAN Data");
    for (size_t i : {1u, 131u, 165u}) EXPECT_EQ(lines[i], "Offset,Value") << "line " << i + 1;
    auto take = [&](size_t line, int reg) {
        const std::string& l = lines[line];
        const std::string want = std::to_string(reg) + ",";
        EXPECT_EQ(l.rfind(want, 0), 0u) << "line " << line + 1 << ": " << l;
        const std::string value = l.substr(want.size());
        EXPECT_TRUE(!value.empty() && value.find_first_not_of("0123456789") == std::string::npos &&
                    (value == "0" || value[0] != '0'))
            << "line " << line + 1 << ": " << l;
        regs[reg] = std::atoi(value.c_str());
    };
    for (int r = 0; r < 128; ++r) take(2 + static_cast<size_t>(r), r);
    for (int i = 0; i < 32; ++i) take(132 + static_cast<size_t>(i), 160 + i);
    for (int i = 0; i < 32; ++i) take(166 + static_cast<size_t>(i), 256 + i);
    return regs;
}

// Registers 110 to 127 as a file keeps the unit name it read: control characters, zeros and
// codes from 256 on become blanks, blanks at both ends are dropped, and the rest is filled with
// blanks.
std::vector<int> UnitNameAsFiled(const std::vector<int>& sim) {
    std::string name;
    for (int k = 0; k < 18; ++k) {
        const int v = sim[static_cast<size_t>(110 + k)];
        name.push_back(v <= 32 || v >= 256 ? ' ' : static_cast<char>(v));
    }
    const size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? ""
                                      : name.substr(first, name.find_last_not_of(' ') - first + 1);
    std::vector<int> codes(18, 32);
    for (size_t k = 0; k < name.size(); ++k) codes[k] = static_cast<unsigned char>(name[k]);
    return codes;
}

void ExpectSwitchHolds(const std::vector<int>& sim, const Registers& file,
                       const std::vector<Range>& ranges, const std::string& what) {
    ASSERT_GT(sim.size(), 287u);
    int wrong = 0;
    for (const Range& r : ranges)
        for (int reg = r.first; reg <= r.last; ++reg)
            if (sim[static_cast<size_t>(reg)] != file.at(reg) && ++wrong <= 10)
                ADD_FAILURE() << what << ": register " << reg << " is "
                              << sim[static_cast<size_t>(reg)] << ", the file has " << file.at(reg);
    EXPECT_EQ(wrong, 0) << what;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A switch whose settings differ from the simulator's own: a global setting, a port's default
// VLAN and rate limit, one static MAC entry, one VLAN entry and a character of the unit name.
const std::vector<std::pair<int, int>> kOwnSettings = {
    {3, 0x0005},   {20, 12},      {37, 0x44}, {172, 0x1122}, {173, 0x3344},
    {174, 0x0055}, {175, 0x0024}, {260, 7},   {261, 0x15},   {112, 'X'}};
// Settings changed again after a file was saved, so that the file differs from the switch.
const std::vector<std::pair<int, int>> kLaterSettings = {{3, 0x0006},   {20, 3},       {37, 0x22},
                                                         {172, 0xAAAA}, {175, 0x0031}, {260, 9},
                                                         {261, 0x3F},   {112, 'Q'},    {120, 'Z'}};

class FilesWithSimulator : public AppSim {
protected:
    // The simulator keeps its saved settings in the kept folder, so it can be restarted on them.
    std::vector<std::string> SimArgs() override { return {"--state", "switch-state.txt"}; }
    std::string SimFolder() override { return kept.Path().string(); }

    void SetSim(const std::vector<std::pair<int, int>>& values) {
        for (const auto& [reg, value] : values)
            ASSERT_EQ(sim->Command("set " + std::to_string(reg) + " " + std::to_string(value))
                          .rfind("OK", 0),
                      0u)
                << reg;
    }
    // Until the image holds what the switch holds now: the cycle under way may have read some
    // blocks before the switch changed, the next one reads them all afterwards.
    void WaitImageCaughtUp() {
        ASSERT_TRUE(WaitFreshCycle());
        ASSERT_TRUE(WaitFreshCycle());
    }
    // Runs two full poll cycles; `wrote` is set when a write went out among them.
    void RunTwoCycles(bool& wrote) {
        const auto watch = [&](int until) {
            return RunUntil(
                [&] {
                    wrote = wrote || st->CommsStep == step::kWrite;
                    return st->CommsStep == until;
                },
                10000);
        };
        for (int cycle = 0; cycle < 2; ++cycle) {
            ASSERT_TRUE(watch(step::kTotals));
            ASSERT_TRUE(watch(step::kSettingsFirst));
        }
    }
    // "&Save Switch Settings" with the save dialog answering `path` / `title`.
    void Save(const std::string& path, const std::string& title) {
        dialogs.files.push_back(FileChoice{true, path, title});
        window->SaveSettings();
        ASSERT_TRUE(dialogs.files.empty());
    }
    // Opens a file with the password form in between (editing is off), in `mode` 1 (send) or 2
    // (save).
    void OpenWithPassword(int mode, const std::string& path, const std::string& title) {
        ASSERT_FALSE(st->EditingEnabled);
        window->OpenSettings(mode);
        ASSERT_TRUE(window->password->isVisible());
        ASSERT_EQ(window->password->Mode(), "SETTINGS" + std::to_string(mode));
        const size_t asked = dialogs.fileAsks.size();
        dialogs.files.push_back(FileChoice{true, path, title});
        window->password->pw_text->setText(kPassword);
        window->password->Command2_Click();
        ASSERT_EQ(dialogs.fileAsks.size(), asked + 1);
        EXPECT_EQ(dialogs.fileAsks.back().title, "Open Switch Settings");
        EXPECT_FALSE(dialogs.fileAsks.back().save);
    }
    // Waits for the acknowledgement `text` and watches the status line meanwhile: every text
    // shown goes to `shown`; `early` is set when the acknowledgement appeared while rows of the
    // request were still being sent.
    bool WaitAcknowledgement(const std::string& text, std::set<std::string>& shown, bool& early) {
        return RunUntil(
            [&] {
                const std::string s = Status();
                const size_t cut = s.find(" -:- ");
                if (cut != std::string::npos) shown.insert(s.substr(cut + 5));
                const bool acknowledged = EndsWith(s, text);
                if (acknowledged && st->CommsStep == 20) early = true;
                return acknowledged && st->CommsStep != 20;
            },
            20000);
    }

    TempDir kept;
};

TEST_F(FilesWithSimulator, SavedFileHoldsTheSwitchAndOpenAndSendPutsItBack) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    // A zero after the name and a control character inside it: both are kept as blanks.
    ASSERT_NO_FATAL_FAILURE(SetSim({{125, 0}, {113, 7}}));
    ASSERT_NO_FATAL_FAILURE(WaitImageCaughtUp());

    // A name without ".csv" gets it; the status line shows the name as chosen.
    const std::string path = kept.File("Switch One.csv");
    ASSERT_NO_FATAL_FAILURE(Save(kept.File("Switch One"), "Switch One"));
    EXPECT_TRUE(WaitStatusEndsWith(" -:- SWITCH ONE HAS BEEN SAVED", 100)) << Status();
    EXPECT_TRUE(dialogs.boxes.empty());
    const std::vector<int> regs = sim->Registers();
    const Registers file = ReadSettingsFile(path);
    ASSERT_EQ(file.size(), 192u);

    // The file holds the switch's registers; the unit name as the program reads it.
    std::vector<int> filed = regs;
    const std::vector<int> name = UnitNameAsFiled(regs);
    std::copy(name.begin(), name.end(), filed.begin() + 110);
    ExpectSwitchHolds(filed, file, kFileRanges, "saved file");
    EXPECT_EQ(file.at(113), 32);
    EXPECT_EQ(file.at(125), 32);
    EXPECT_EQ(file.at(110), 'W');

    // The switch changes; the file goes back with the password in between.
    ASSERT_NO_FATAL_FAILURE(SetSim(kOwnSettings));
    ASSERT_EQ(sim->Registers()[37], 0x44);
    // Slow replies, so a status text given before the last row was accepted would be seen.
    ASSERT_EQ(sim->Command("turnaround 150"), "OK turnaround 150");
    ASSERT_NO_FATAL_FAILURE(OpenWithPassword(1, path, "Switch One.csv"));
    std::set<std::string> shown;
    bool early = false;
    const std::string ack = Upper(path) + " SENT TO SWITCH (NOT SAVED!!!)";
    ASSERT_TRUE(WaitAcknowledgement(ack, shown, early)) << Status();
    EXPECT_FALSE(early) << "acknowledged before the last row was accepted";
    shown.erase("EDITING VALUES ENABLED");
    EXPECT_EQ(shown, std::set<std::string>{ack});
    sim->Command("turnaround 0");
    ExpectSwitchHolds(sim->Registers(), file, kSentRanges, "after open and send");
    EXPECT_TRUE(dialogs.boxes.empty());

    // Polling reads the settings back: the image shows them as the file has them.
    ASSERT_TRUE(WaitFreshCycle());
    EXPECT_EQ(st->SettingsImage[37], file.at(37));
    EXPECT_EQ(st->StaticMacImage[12], file.at(172));
    EXPECT_EQ(st->VlanImage[4], file.at(260));
}

TEST_F(FilesWithSimulator, OpenAndSaveLastsOverARestartOfTheSwitch) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    ASSERT_NO_FATAL_FAILURE(SetSim(kOwnSettings));
    ASSERT_NO_FATAL_FAILURE(WaitImageCaughtUp());
    const std::string path = kept.File("own.csv");
    ASSERT_NO_FATAL_FAILURE(Save(path, "own.csv"));
    const Registers file = ReadSettingsFile(path);
    ASSERT_EQ(file.size(), 192u);
    for (const auto& [reg, value] : kOwnSettings) ASSERT_EQ(file.at(reg), value) << reg;

    // Changed since, and never saved: a restart alone would bring back the switch's defaults.
    ASSERT_NO_FATAL_FAILURE(SetSim(kLaterSettings));
    ASSERT_NO_FATAL_FAILURE(OpenWithPassword(2, path, "own.csv"));
    std::set<std::string> shown;
    bool early = false;
    const std::string ack = Upper(path) + " SAVED TO SWITCH";
    ASSERT_TRUE(WaitAcknowledgement(ack, shown, early)) << Status();
    EXPECT_FALSE(early);
    ExpectSwitchHolds(sim->Registers(), file, kSentRanges, "after open and save");

    // Off and on again: the switch starts from what it saved.
    ASSERT_TRUE(RestartSim()) << sim->Error();
    const std::vector<int> restarted = sim->Registers();
    ExpectSwitchHolds(restarted, file, kSentRanges, "after the restart");
    EXPECT_EQ(restarted[129] & 7, 7) << "checksum flags of the saved blocks";
    EXPECT_EQ(restarted[1] & 1, 1) << "the switch runs";

    // The program loses the old line, goes offline, reopens its port and finds the switch again.
    ASSERT_TRUE(RunUntil([&] { return !Online(); }, 10000)) << Caption().toStdString();
    ASSERT_TRUE(WaitOnline(20000)) << Caption().toStdString();
    EXPECT_EQ(st->SettingsImage[3], file.at(3));
    EXPECT_EQ(st->SettingsImage[37], file.at(37));
    EXPECT_EQ(st->StaticMacImage[15], file.at(175));
    EXPECT_EQ(st->VlanImage[5], file.at(261));
    EXPECT_EQ(st->UnitName.substr(0, 3), "WOX");
}

TEST_F(FilesWithSimulator, BrokenFilesSendNothing) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    ASSERT_NO_FATAL_FAILURE(WaitImageCaughtUp());
    const std::string good = kept.File("good.csv");
    ASSERT_NO_FATAL_FAILURE(Save(good, "good.csv"));
    bool wellEnded = false;
    const std::vector<std::string> lines = Lines(ReadBytes(good), wellEnded);
    ASSERT_EQ(lines.size(), 198u);
    // The switch differs from the file, so anything that got through would show.
    ASSERT_NO_FATAL_FAILURE(SetSim(kOwnSettings));
    const std::vector<int> before = sim->Registers();

    auto edited = [&](size_t line, const std::string& text) {
        std::vector<std::string> l = lines;
        l[line] = text;
        return l;
    };
    struct Case {
        std::string name;
        std::vector<std::string> lines;  // empty: no such file
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"missing.csv", {}, "Invalid"},
        {"lower.csv", edited(0, "general data"), "Invalid"},
        {"word.csv", edited(2 + 40, "40,abc"), "Has Errors"},
        {"empty.csv", edited(2 + 110, "110,"), "Has Errors"},
        {"nocomma.csv", edited(166 + 5, "261"), "Has Errors"},
        {"toolarge.csv", edited(132 + 3, "163,65536"), "Has Errors"},
        {"negative.csv", edited(2 + 3, "3,-1"), "Has Errors"},
        {"short.csv", std::vector<std::string>(lines.begin(), lines.begin() + 150), "Has Errors"},
    };
    bool password = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = kept.File(c.name);
        if (!c.lines.empty()) {
            std::string text;
            for (const auto& l : c.lines) text += l + "\r\n";
            WriteBytes(path, text);
        }
        if (password) {
            ASSERT_NO_FATAL_FAILURE(OpenWithPassword(1, path, c.name));
            password = false;
        } else {
            ASSERT_TRUE(st->EditingEnabled);
            dialogs.files.push_back(FileChoice{true, path, c.name});
            window->OpenSettings(1);
            ASSERT_TRUE(dialogs.files.empty());
        }
        EXPECT_TRUE(WaitStatusEndsWith(" -:- CSV File(" + c.name + ") " + c.outcome, 100))
            << Status();
        EXPECT_EQ(st->RequestCount, 0);
        // Two full poll cycles with no write among them, and the switch as it was.
        bool wrote = false;
        ASSERT_NO_FATAL_FAILURE(RunTwoCycles(wrote));
        EXPECT_FALSE(wrote);
        EXPECT_EQ(sim->Registers(), before);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

// A switch that cannot keep what it is told to save: it refuses the unit name row (always a save),
// and the rows after it are dropped.
class FilesWithUnsavingSimulator : public FilesWithSimulator {
protected:
    std::vector<std::string> SimArgs() override {
        return {"--state", "no-such-folder/switch-state.txt"};
    }
};

TEST_F(FilesWithUnsavingSimulator, RefusedRowEndsTheRequestWithOneFailure) {
    ASSERT_TRUE(WaitOnline()) << Caption().toStdString();
    ASSERT_NO_FATAL_FAILURE(WaitImageCaughtUp());
    const std::string path = kept.File("refused.csv");
    ASSERT_NO_FATAL_FAILURE(Save(path, "refused.csv"));
    const Registers file = ReadSettingsFile(path);
    ASSERT_EQ(file.size(), 192u);
    ASSERT_NO_FATAL_FAILURE(SetSim(kOwnSettings));

    ASSERT_EQ(sim->Command("turnaround 150"), "OK turnaround 150");
    ASSERT_NO_FATAL_FAILURE(OpenWithPassword(1, path, "refused.csv"));
    std::set<std::string> shown;
    bool early = false;
    const std::string failure = "FAILED TO SEND " + Upper(path) + ", ERROR=4";
    ASSERT_TRUE(WaitAcknowledgement(failure, shown, early)) << Status();
    EXPECT_FALSE(early);
    shown.erase("EDITING VALUES ENABLED");
    EXPECT_EQ(shown, std::set<std::string>{failure});
    sim->Command("turnaround 0");

    // The main settings went in, the unit name is applied but not kept, and the tables after the
    // refusal were never sent.
    bool wrote = false;
    ASSERT_NO_FATAL_FAILURE(RunTwoCycles(wrote));
    EXPECT_FALSE(wrote) << "the dropped rows went out later";
    const std::vector<int> regs = sim->Registers();
    ExpectSwitchHolds(regs, file, {{0, 95}, {110, 127}}, "rows up to the refusal");
    EXPECT_EQ(regs[172], 0x1122);
    EXPECT_EQ(regs[175], 0x0024);
    EXPECT_EQ(regs[260], 7);
    EXPECT_TRUE(EndsWith(Status(), failure)) << Status();
}

}  // namespace
}  // namespace sw::test
