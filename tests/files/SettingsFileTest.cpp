/*
 * Checks the CSV settings file end to end: the writer against a stored known file, the save dialog
 * flow with its extension, overwrite and failure rules, and reading a file back into four queued
 * register requests. KnownState gives fixed register, unit name and table values, and SplitCrLf
 * and JoinCrLf let a test replace single lines of a written file before it is read back.
 * FakeDialogs hands out queued file choices and Yes/No answers and records each question it was
 * asked, while Recorder collects the status lines. SendSettingsTest seeds an earlier request so
 * each faulty file can be shown to leave the request state alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "files/SettingsFile.h"
#include "files/TempDir.h"
#include "support/FakeDialogs.h"

namespace sw {
namespace {

using test::FakeDialogs;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The state behind data/known_state.csv. Registers 110 and above of SettingsImage are set too:
// the file takes the unit name for them.
SwitchState KnownState() {
    SwitchState st;
    // The product wraps at 65536, so each value stays within 16 bits; an index whose product
    // passes 65535, such as 127 with 65659, comes back as 123.
    for (size_t i = 0; i < st.SettingsImage.size(); ++i)
        st.SettingsImage[i] = static_cast<int32_t>(i * 517 % 65536);
    st.UnitName = "Caf\xE9!";  // Latin-1, five characters
    // Counts down from 65535 in steps of 3, so the top of the 16-bit range is covered.
    for (size_t i = 0; i < st.StaticMacImage.size(); ++i)
        st.StaticMacImage[i] = static_cast<int32_t>(65535 - i * 3);
    // Index 31 gives 31 * 2049 = 63519, the last VLAN value the reading tests compare.
    for (size_t i = 0; i < st.VlanImage.size(); ++i)
        st.VlanImage[i] = static_cast<int32_t>(i * 2049 % 65536);
    return st;
}

// Cuts only at CR LF pairs; a bare LF stays inside a line. A final break adds no empty last line,
// because the loop ends once from reaches the end, and empty text gives no lines at all.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t at = text.find("\r\n", from);
        if (at == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

// Puts CR LF after every line, the last included, so joining what SplitCrLf returned rebuilds any
// text that ended in a break.
std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

struct Recorder {
    std::vector<std::string> statuses;
    // The callback holds this, so the Recorder must outlive every use of the function it returns.
    StatusFn Fn() {
        return [this](const std::string& s) { statuses.push_back(s); };
    }
};

std::string Upper(std::string s) {
    // The unsigned char cast keeps bytes above 127, such as the Latin-1 0xE9, from reaching
    // toupper as negative values, which it does not accept.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first member true marks the file as chosen; the title is the name the status messages
// repeat, the path is where the file goes.
FileChoice Chosen(const std::string& path, const std::string& title) { return {true, path, title}; }

// Counts only the folder's direct entries; tests use it to show that no temporary or stray file is
// left.
size_t EntriesIn(const std::filesystem::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// ---- writer ----

TEST(SettingsFileWriter, WritesTheKnownStateByteForByte) {
    TempDir dir;
    const std::string path = dir.File("out.csv");
    ASSERT_TRUE(WriteSettingsFile(KnownState(), path));
    const std::string expected = ReadBytes(std::string(TEST_DATA_DIR) + "/known_state.csv");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadBytes(path), expected);

    const auto lines = SplitCrLf(expected);
    EXPECT_EQ(lines.size(), 198u);
    EXPECT_EQ(lines[112], "110,67");   // unit name as character codes...
    EXPECT_EQ(lines[115], "113,233");  // ...a Latin-1 letter as its code, not a negative byte
    EXPECT_EQ(lines[117], "115,32");   // ...padded with blanks
    EXPECT_EQ(lines[129], "127,32");
}

TEST(SettingsFileWriter, UnitNameLongerThan18IsCutAndNegativesKeepTheirSign) {
    SwitchState st;
    st.UnitName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    st.VlanImage[31] = -7;
    const auto lines = SplitCrLf(SettingsFileText(st));
    ASSERT_EQ(lines.size(), 198u);
    // Only the first 18 letters are written, A (65) on register 110 up to R (82) on 127, and the
    // next line already starts the Static MAC block; register 287 is the last line, index 197.
    EXPECT_EQ(lines[112], "110,65");
    EXPECT_EQ(lines[129], "127,82");  // the 18th letter, R
    EXPECT_EQ(lines[130], "Static MAC Data");
    EXPECT_EQ(lines[197], "287,-7");
}

TEST(SettingsFileWriter, FailureLeavesNoFileAndNoLeftovers) {
    TempDir dir;
    SwitchState st = KnownState();
    // Two ways to fail: the parent folder is missing, and a folder already stands at the target
    // name. Counting one entry afterwards shows that neither attempt left a temporary file.
    EXPECT_FALSE(WriteSettingsFile(st, dir.File("no-such-folder/out.csv")));
    std::filesystem::create_directory(dir.File("taken.csv"));  // a folder where the file should go
    EXPECT_FALSE(WriteSettingsFile(st, dir.File("taken.csv")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.csv")));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(SettingsFileWriter, ReplacesAnExistingFileWhole) {
    TempDir dir;
    const std::string path = dir.File("out.csv");
    // Were the file only overwritten from its start, the rest of these 10000 bytes would remain
    // after the new text.
    WriteBytes(path, std::string(10000, 'x'));  // longer than the new contents
    ASSERT_TRUE(WriteSettingsFile(KnownState(), path));
    EXPECT_EQ(ReadBytes(path), SettingsFileText(KnownState()));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file left beside it
}

TEST(FileExistsTest, TellsFilesFromEverythingElse) {
    TempDir dir;
    WriteBytes(dir.File("a.csv"), "");
    // Only a regular file counts: a missing name, a folder and the empty path all give false.
    EXPECT_TRUE(FileExists(dir.File("a.csv")));
    EXPECT_FALSE(FileExists(dir.File("b.csv")));
    EXPECT_FALSE(FileExists(dir.Path().string()));
    EXPECT_FALSE(FileExists(""));
}

// ---- save dialog flow ----

class SaveSettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    SwitchState st = KnownState();
    FakeDialogs dialogs;
    Recorder status;

    // AppPath points into the temporary folder, so the dialog's starting name and every written
    // file land there.
    void SetUp() override { st.AppPath = dir.Path().string(); }
    void Save() { SaveSettings(st, dialogs, status.Fn()); }
};

TEST_F(SaveSettingsTest, CancelDoesNothing) {
    // No file is queued in dialogs, so the save dialog gives no choice.
    Save();
    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_TRUE(dialogs.fileAsks[0].save);
    EXPECT_EQ(dialogs.fileAsks[0].title, "Save Switch Settings as");
    EXPECT_EQ(dialogs.fileAsks[0].filter, "*.csv");
    EXPECT_EQ(dialogs.fileAsks[0].initialName, st.AppPath + "/*.csv");
    EXPECT_TRUE(status.statuses.empty());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

TEST_F(SaveSettingsTest, ExtensionRule) {
    struct Case {
        std::string chosen, written;
    };
    // ".csv" is added unless the name already ends in lowercase ".csv", so "UP.CSV" and "a.csvx"
    // both get it. Each case uses a new name, so no overwrite question is asked.
    for (const Case& c : {Case{"mine", "mine.csv"}, Case{"other.csv", "other.csv"},
                          Case{"UP.CSV", "UP.CSV.csv"}, Case{"a.csvx", "a.csvx.csv"}}) {
        dialogs.files.push_back(Chosen(dir.File(c.chosen), c.chosen));
        Save();
        EXPECT_TRUE(FileExists(dir.File(c.written))) << c.chosen;
        EXPECT_EQ(ReadBytes(dir.File(c.written)), SettingsFileText(st)) << c.chosen;
        ASSERT_FALSE(status.statuses.empty());
        // The title as chosen, before ".csv" was added.
        EXPECT_EQ(status.statuses.back(), Upper(c.chosen) + " HAS BEEN SAVED");
    }
    EXPECT_TRUE(dialogs.boxes.empty());  // no name was taken yet
}

TEST_F(SaveSettingsTest, SecondSaveAsksBeforeOverwriting) {
    const std::string path = dir.File("twice.csv");
    // The name is chosen without extension, so this save writes twice.csv.
    dialogs.files.push_back(Chosen(dir.File("twice"), "twice"));
    Save();
    ASSERT_TRUE(dialogs.boxes.empty());

    // No: nothing written, nothing said.
    st.SettingsImage[0] = 4321;
    // "twice" itself does not exist, yet the question comes: the check runs on the name with
    // ".csv" added, while the question shows the title as chosen.
    dialogs.files.push_back(Chosen(dir.File("twice"), "twice"));
    dialogs.answers.push_back(Answer::No);
    Save();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "twice already exists, Overwrite?");
    EXPECT_EQ(dialogs.boxes[0].title, "File Exists");
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::YesNo);
    // Still only the first save's status, and the file keeps the first contents.
    EXPECT_EQ(status.statuses.size(), 1u);
    EXPECT_EQ(ReadBytes(path), SettingsFileText(KnownState()));

    // Yes: the file now holds the new value.
    dialogs.files.push_back(Chosen(path, "twice.csv"));
    dialogs.answers.push_back(Answer::Yes);
    Save();
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].text, "twice.csv already exists, Overwrite?");
    EXPECT_EQ(status.statuses.back(), "TWICE.CSV HAS BEEN SAVED");
    EXPECT_EQ(ReadBytes(path), SettingsFileText(st));
}

TEST_F(SaveSettingsTest, UnwritableTargetIsReportedNotSaved) {
    // The folder "gone" does not exist; the message gives the title in capitals, and no folder or
    // file is created.
    dialogs.files.push_back(Chosen(dir.File("gone/x.csv"), "x.csv"));
    Save();
    ASSERT_EQ(status.statuses.size(), 1u);
    EXPECT_EQ(status.statuses[0], "X.CSV COULD NOT BE SAVED");
    EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

// Runs `body` as a user who may change files in `folder` but not create any there: the folder
// is made read-only, and as root (who ignores that) `body` runs in a child process that gives
// up its rights first. Returns what `body` returned, or -1 when it could not run.
int WithoutCreateRights(const std::filesystem::path& folder, const std::function<int()>& body) {
    namespace fs = std::filesystem;
    // Read and search bits only, for everyone: without write permission on the folder no entry can
    // be added or removed there, while the files inside keep their own write bits.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // The folder must really refuse a new file, or the test would show nothing.
    auto run = [&] {
        // "x" makes fopen fail when the name exists, so it opens only by creating a file; success
        // means the folder still lets files be made, and 255 stands for that case.
        std::FILE* probe = std::fopen((folder / "probe").c_str(), "wx");
        if (probe) {
            std::fclose(probe);
            return 255;
        }
        return body();
    };
    int result = -1;
    // Without root the body runs in this process, and the probe's 255 turns into -1.
    if (::geteuid() != 0) {
        result = run();
        if (result == 255) result = -1;
    } else {
        // As root the body runs in a forked child, so whatever it changes, such as dialogs or
        // recorded statuses, stays in the child; only its exit code, 0 to 254, comes back.
        const pid_t child = ::fork();
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            // The group is given up first, because after setuid the process may no longer change
            // it; if either call fails the child exits with 255 rather than run the body as root.
            // _exit skips the exit handlers the child inherited.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
            ::_exit(run());
        }
        int status = 0;
        // A result is taken only from a normal exit other than 255, so a signal or a failed fork
        // leaves -1.
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) != 255)
            result = WEXITSTATUS(status);
    }
    // Write permission on the folder comes back so TempDir can remove its contents afterwards.
    fs::permissions(folder, fs::perms::owner_all);
    return result;
}

// In a folder where no file can be created, an existing file the user may change is written in
// place; a file that may not be changed, or a new one, still cannot be saved.
TEST_F(SaveSettingsTest, FolderWithoutCreateRightsWritesTheFileInPlace) {
    namespace fs = std::filesystem;
    const std::string changeable = dir.File("changeable.csv"), locked = dir.File("locked.csv");
    // Longer than the new text, so a write in place must also cut the file short.
    const std::string old(10000, 'x');  // longer than the new contents
    WriteBytes(changeable, old);
    WriteBytes(locked, old);
    // Writable by everyone, so the unprivileged child can change it too; locked is read-only for
    // all.
    fs::permissions(changeable, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write |
                                    fs::perms::others_read | fs::perms::others_write);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    struct Case {
        std::string title, status;
    } cases[] = {{"changeable.csv", "CHANGEABLE.CSV HAS BEEN SAVED"},
                 {"locked.csv", "LOCKED.CSV COULD NOT BE SAVED"},
                 {"new.csv", "NEW.CSV COULD NOT BE SAVED"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        dialogs.files.push_back(Chosen(dir.File(c.title), c.title));
        // Statuses and the queued choice are reset for each case, because as root the child's
        // changes to them never come back here, while without root they would pile up.
        status.statuses.clear();
        const int result = WithoutCreateRights(dir.Path(), [&] {
            Save();
            // The check runs inside the body, since in the child its return value is the only way
            // the outcome reaches the parent.
            return status.statuses == std::vector<std::string>{c.status} ? 0 : 1;
        });
        EXPECT_EQ(result, 0) << "expected only " << c.status;
        dialogs.files.clear();
    }
    EXPECT_EQ(ReadBytes(changeable), SettingsFileText(st));
    EXPECT_EQ(ReadBytes(locked), old);
    EXPECT_FALSE(fs::exists(dir.File("new.csv")));
    // Only changeable.csv and locked.csv remain.
    EXPECT_EQ(EntriesIn(dir.Path()), 2u) << "no temporary file left behind";
}

// ---- reading back ----

class SendSettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    SwitchState st;
    Recorder status;

    void SetUp() override {
        // An earlier request that a faulty file must not touch.
        st.RequestTable[0].Mode = 1;
        st.RequestTable[0].Start = 29;
        st.RequestTable[0].Count = 1;
        st.RequestTable[0].Data[0] = 136;
        st.RequestTable[3].Data[5] = 777;
        st.RequestCount = 1;
        st.RequestIndex = 0;
        st.RequestedStep = 255;
        st.RequestFileName = "EARLIER";
    }

    // The file name doubles as the title, which the status messages quote.
    SettingsFileResult Send(const std::string& text, int mode = 1,
                            const std::string& name = "f.csv") {
        WriteBytes(dir.File(name), text);
        return SendSettingsFile(st, mode, Chosen(dir.File(name), name), status.Fn());
    }

    void ExpectUntouched() {
        EXPECT_EQ(st.RequestTable[0].Start, 29);
        EXPECT_EQ(st.RequestTable[0].Data[0], 136);
        EXPECT_EQ(st.RequestTable[3].Data[5], 777);
        EXPECT_EQ(st.RequestCount, 1);
        EXPECT_EQ(st.RequestIndex, 0);
        EXPECT_EQ(st.RequestedStep, 255);
        EXPECT_EQ(st.RequestFileName, "EARLIER");
    }
};

TEST_F(SendSettingsTest, GoodFileFillsTheFourRows) {
    std::vector<std::string> lines = SplitCrLf(SettingsFileText(KnownState()));
    lines[0] = "General Data,extra,fields";  // more fields on line 1 are fine
    lines[130] = "whatever";                 // section lines are not examined
    lines[10] = "999, 12 ";                  // nor is the first column
    lines[11] = "9,1.5";                     // halves to even
    lines[12] = "10,2.5";
    lines[13] = "11,+0.5";
    ASSERT_EQ(Send(JoinCrLf(lines), 2), SettingsFileResult::Queued);
    EXPECT_TRUE(status.statuses.empty());  // the link reports the result

    const SwitchState known = KnownState();
    EXPECT_EQ(st.RequestTable[0].Data[8], 12);
    // Registers 9 to 11: 1.5 and 2.5 both give 2, and +0.5 gives 0.
    EXPECT_EQ(st.RequestTable[0].Data[9], 2);
    EXPECT_EQ(st.RequestTable[0].Data[10], 2);
    EXPECT_EQ(st.RequestTable[0].Data[11], 0);
    for (int i = 12; i < 110; ++i)
        EXPECT_EQ(st.RequestTable[0].Data[i], known.SettingsImage[i]) << i;
    // Row 1 holds the unit name; its fourth code is 233 from the Latin-1 letter.
    EXPECT_EQ(st.RequestTable[1].Data[3], 233);
    EXPECT_EQ(st.RequestTable[2].Data[31], known.StaticMacImage[31]);
    EXPECT_EQ(st.RequestTable[3].Data[0], 0);
    EXPECT_EQ(st.RequestTable[3].Data[31], known.VlanImage[31]);
    EXPECT_EQ(st.RequestTable[3].Data[32], 0);  // nothing beyond the row's registers
    EXPECT_EQ(st.RequestTable[0].Mode, 2);
    EXPECT_EQ(st.RequestTable[1].Mode, 2);
    EXPECT_EQ(st.RequestCount, 4);
    // The request keeps the full path, in capitals.
    EXPECT_EQ(st.RequestFileName, Upper(dir.File("f.csv")));

    // ReadSettingsText parses the same text without touching any state and must produce the same
    // four rows.
    const SettingsFileRead fromText = ReadSettingsText(JoinCrLf(lines));
    ASSERT_EQ(fromText.result, SettingsFileResult::Queued);
    for (size_t r = 0; r < 4; ++r) EXPECT_EQ(fromText.rows[r].Data, st.RequestTable[r].Data) << r;
}

TEST_F(SendSettingsTest, LineFeedOnlyFileIsRead) {
    std::string text;
    for (const auto& l : SplitCrLf(SettingsFileText(KnownState()))) text += l + "\n";
    // Lines ending in LF alone, the last without any break, are read like CR LF lines.
    text.pop_back();  // and no break after the last line
    EXPECT_EQ(Send(text), SettingsFileResult::Queued);
    EXPECT_EQ(st.RequestTable[3].Data[31], KnownState().VlanImage[31]);
}

TEST_F(SendSettingsTest, InvalidFiles) {
    // Three files that are not settings files at all: a missing one, one whose first line is not
    // exactly "General Data" (case matters), and an empty one; each is reported by its title and
    // none alters the earlier request.
    EXPECT_EQ(SendSettingsFile(st, 1, Chosen(dir.File("none.csv"), "none.csv"), status.Fn()),
              SettingsFileResult::Invalid);
    std::vector<std::string> lines = SplitCrLf(SettingsFileText(KnownState()));
    lines[0] = "general data";
    EXPECT_EQ(Send(JoinCrLf(lines), 1, "lower.csv"), SettingsFileResult::Invalid);
    EXPECT_EQ(Send("", 1, "empty.csv"), SettingsFileResult::Invalid);
    EXPECT_EQ(status.statuses,
              (std::vector<std::string>{"CSV File(none.csv) Invalid", "CSV File(lower.csv) Invalid",
                                        "CSV File(empty.csv) Invalid"}));
    ExpectUntouched();
}

struct BadLine {
    size_t line;  // 0-based
    std::string text;
};

class SendSettingsErrors : public SendSettingsTest,
                           public ::testing::WithParamInterface<BadLine> {};

// Each bad line must give HasErrors, a single status line and no change to the requests.
TEST_P(SendSettingsErrors, HasErrorsAndNothingQueued) {
    std::vector<std::string> lines = SplitCrLf(SettingsFileText(KnownState()));
    lines[GetParam().line] = GetParam().text;
    EXPECT_EQ(Send(JoinCrLf(lines)), SettingsFileResult::HasErrors);
    EXPECT_EQ(status.statuses, (std::vector<std::string>{"CSV File(f.csv) Has Errors"}));
    ExpectUntouched();
    // The same text read without a file: the same fault on the same line.
    const SettingsFileRead fromFile = ReadSettingsFile(dir.File("f.csv"));
    const SettingsFileRead fromText = ReadSettingsText(JoinCrLf(lines));
    EXPECT_EQ(fromText.result, SettingsFileResult::HasErrors);
    // Line numbers in the result count from 1, one more than the 0-based index.
    EXPECT_EQ(fromText.line, static_cast<int>(GetParam().line) + 1);
    EXPECT_EQ(fromText.line, fromFile.line);
    EXPECT_EQ(fromText.reason, fromFile.reason);
}

// Line indexes map to registers as in the written layout: 2 is register 0, 140 is 168 in the
// Static MAC block, 197 is 287 in the VLAN block. 65535.5 and -0.6 stay outside 0 to 65535 also
// once rounded, to 65536 and -1.
INSTANTIATE_TEST_SUITE_P(Values, SendSettingsErrors,
                         ::testing::Values(BadLine{2, "0"},            // one field only
                                           BadLine{50, "48,"},         // empty value
                                           BadLine{111, "109,abc"},    // not a number
                                           BadLine{120, "118,1e3"},    // no exponents
                                           BadLine{140, "168,65536"},  // above 16 bits
                                           BadLine{150, "178,65535.5"},
                                           BadLine{197, "287,-1"},  // below 0
                                           BadLine{170, "260,-0.6"}));

TEST_F(SendSettingsTest, ShortFilesHaveErrors) {
    const std::vector<std::string> lines = SplitCrLf(SettingsFileText(KnownState()));
    // Cut-offs inside or between the blocks: 1 and 2 lines hold no register, 60 ends inside the
    // first block, 130 ends before the Static MAC header, 131 and 166 end before a block's
    // registers, 197 lacks register 287.
    for (size_t keep : {1u, 2u, 60u, 130u, 131u, 166u, 197u}) {
        std::vector<std::string> part(lines.begin(), lines.begin() + static_cast<long>(keep));
        EXPECT_EQ(Send(JoinCrLf(part)), SettingsFileResult::HasErrors) << keep << " lines";
    }
    ExpectUntouched();
    // One line more than needed is fine.
    std::vector<std::string> longer = lines;
    longer.push_back("extra,1");
    // Lines past the last register are not read, so one extra line is accepted.
    EXPECT_EQ(Send(JoinCrLf(longer)), SettingsFileResult::Queued);
}

TEST_F(SendSettingsTest, OpenDialogCancelledDoesNothing) {
    FakeDialogs dialogs;
    st.AppPath = "/some/where";
    // No file is queued, so the open dialog gives no choice and nothing is sent.
    OpenSettingsFile(st, dialogs, 1, status.Fn());
    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_FALSE(dialogs.fileAsks[0].save);
    EXPECT_EQ(dialogs.fileAsks[0].title, "Open Switch Settings");
    EXPECT_EQ(dialogs.fileAsks[0].filter, "*.csv");
    EXPECT_EQ(dialogs.fileAsks[0].initialName, "/some/where/*.csv");
    EXPECT_TRUE(status.statuses.empty());
    ExpectUntouched();
}

// Saved, then opened again: four rows, modes m,2,m,m.
class RoundTrip : public ::testing::TestWithParam<int> {};

// Run for mode 1 and mode 2: the unit-name row always gets mode 2, the other rows the mode given.
TEST_P(RoundTrip, SaveThenOpenQueuesFourRows) {
    const int mode = GetParam();
    TempDir dir;
    SwitchState st = KnownState();
    st.AppPath = dir.Path().string();
    FakeDialogs dialogs;
    Recorder status;
    dialogs.files.push_back(Chosen(dir.File("Round Trip"), "Round Trip"));
    SaveSettings(st, dialogs, status.Fn());
    ASSERT_EQ(status.statuses.back(), "ROUND TRIP HAS BEEN SAVED");

    dialogs.files.push_back(Chosen(dir.File("Round Trip.csv"), "Round Trip.csv"));
    OpenSettingsFile(st, dialogs, mode, status.Fn());
    // The save's status is the only one; an open that queues the file adds none.
    EXPECT_EQ(status.statuses.size(), 1u);

    const std::array<int, 4> modes{mode, 2, mode, mode}, starts{0, 110, 160, 256},
        counts{96, 18, 32, 32};
    for (size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(st.RequestTable[r].Mode, modes[r]) << r;
        EXPECT_EQ(st.RequestTable[r].Start, starts[r]) << r;
        EXPECT_EQ(st.RequestTable[r].Count, counts[r]) << r;
    }
    for (size_t i = 0; i < 110; ++i)
        EXPECT_EQ(st.RequestTable[0].Data[i], st.SettingsImage[i]) << i;
    // "Caf\xE9!" as character codes, then 13 blanks to fill the 18 registers.
    const std::array<int, 18> name{67, 97, 102, 233, 33, 32, 32, 32, 32,
                                   32, 32, 32,  32,  32, 32, 32, 32, 32};
    for (size_t k = 0; k < 18; ++k) EXPECT_EQ(st.RequestTable[1].Data[k], name[k]) << k;
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(st.RequestTable[2].Data[i], st.StaticMacImage[i]) << i;
        EXPECT_EQ(st.RequestTable[3].Data[i], st.VlanImage[i]) << i;
    }
    // Sending starts from the first of the four rows.
    EXPECT_EQ(st.RequestIndex, 0);
    EXPECT_EQ(st.RequestCount, 4);
    EXPECT_EQ(st.RequestedStep, 20);
    EXPECT_EQ(st.RequestFileName, Upper(dir.File("Round Trip.csv")));
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, ::testing::Values(1, 2));

}  // namespace
}  // namespace sw
