// The simulator's command line, its running commands and its saved-settings text.
#include <gtest/gtest.h>

#include "RegisterBank.h"
#include "SimOptions.h"

namespace sw::sim {
namespace {

// Every option is given once, except --errors, which is given twice as port:rate pairs. Each value
// must land in the field it sets, in either the faults or the timing group.
TEST(SimOptionsParse, ReadsEveryOption) {
    std::string error;
    auto o = ParseOptions({"--dir",
                           "/tmp",
                           "--port",
                           "7",
                           "--state",
                           "s.txt",
                           "--firmware-out",
                           "fw.bin",
                           "--silent",
                           "--drop",
                           "0.25",
                           "--corrupt",
                           "1",
                           "--burst-gap",
                           "8",
                           "--refuse-writes",
                           "3",
                           "--loader-refuse",
                           "--loader-silent",
                           "--pace",
                           "--turnaround",
                           "12",
                           "--strict",
                           "--loader-trail",
                           "0d0A",
                           "--seed",
                           "99",
                           "--errors",
                           "3:25",
                           "--errors",
                           "5:0"},
                          error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dir, "/tmp");
    EXPECT_EQ(o->port, 7);
    EXPECT_EQ(o->stateFile, "s.txt");
    EXPECT_EQ(o->firmwareOut, "fw.bin");
    EXPECT_TRUE(o->faults.silent);
    EXPECT_DOUBLE_EQ(o->faults.drop, 0.25);
    EXPECT_DOUBLE_EQ(o->faults.corrupt, 1.0);
    EXPECT_EQ(o->timing.burstGapMs, 8);
    EXPECT_EQ(o->faults.refuseWrites, 3);
    EXPECT_TRUE(o->faults.loaderRefuse);
    EXPECT_TRUE(o->faults.loaderSilent);
    EXPECT_TRUE(o->timing.pace);
    EXPECT_EQ(o->timing.turnaroundMs, 12);
    EXPECT_TRUE(o->timing.strict);
    // The hex digits of "0d0A" may be in either case; each pair becomes one byte, so the trail is
    // carriage return then line feed.
    EXPECT_EQ(o->faults.loaderTrail, "\r\n");
    EXPECT_EQ(o->seed, 99u);
    // The rate 25 for port 3 sits at index 2, so ports count from one. Port 5's rate of 0 leaves
    // its entry at zero like the ports never named.
    EXPECT_EQ(o->errorRates, (std::array<long, kPorts>{0, 0, 25, 0, 0}));
}

// Each list must be refused with a non-empty message. The cases cover a missing value, a port of
// zero or with trailing letters, fractions outside 0 to 1 or nan, negative or too-large
// milliseconds, exception codes outside 1 to 255, --errors without a colon, with port 0 or 6, or
// with a negative, too-large or fractional rate. They also cover hex trails that are empty, odd in
// length, not hex, or nine bytes long, and an unknown option.
TEST(SimOptionsParse, RefusesBadValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--port"},
        {"--port", "0"},
        {"--port", "x"},
        {"--port", "010x"},
        {"--drop", "1.5"},
        {"--drop", "-0.1"},
        {"--drop", "nan"},
        {"--corrupt", ""},
        {"--burst-gap", "-1"},
        {"--turnaround", "70000"},
        {"--refuse-writes", "0"},
        {"--refuse-writes", "256"},
        {"--seed", "-1"},
        {"--dir", ""},
        {"--errors"},
        {"--errors", "3"},
        {"--errors", "6:1"},
        {"--errors", "0:1"},
        {"--errors", "3:-1"},
        {"--errors", "3:100001"},
        {"--errors", "3:2.5"},
        {"--loader-trail"},
        {"--loader-trail", ""},
        {"--loader-trail", "0D0"},
        {"--loader-trail", "0G"},
        {"--loader-trail", "000102030405060708"},
        {"--frobnicate"},
    };
    for (const auto& args : bad) {
        std::string error;
        // Streaming args[0] makes a failure name the case that broke it.
        EXPECT_FALSE(ParseOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// A leading zero does not make the number octal: "010" is ten, not eight.
TEST(SimOptionsParse, PortNumberIsDecimal) {
    std::string error;
    auto o = ParseOptions({"--port", "010"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->port, 10);
}

// All lines act on the same Faults and OutputTiming in order, so the checks after the loop see the
// accumulated effect. A refused line leaves its setting as it was: drop stays 0.5 after "drop 2",
// and refuse-writes stays 2 after "refuse-writes 0".
TEST(SimSettingCommands, ChangeTheSettingsOrSayWhyNot) {
    Faults f;
    OutputTiming t;
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"silent on", "OK silent on"},
        {"drop 0.5", "OK drop 0.5"},
        {"corrupt 0", "OK corrupt 0"},
        {"burst-gap 7", "OK burst-gap 7"},
        {"refuse-writes 2", "OK refuse-writes 2"},
        {"loader-refuse on", "OK loader-refuse on"},
        {"loader-silent on", "OK loader-silent on"},
        {"pace on", "OK pace on"},
        {"turnaround 3", "OK turnaround 3"},
        {"strict on", "OK strict on"},
        {"loader-trail 4B0D0A", "OK loader-trail 4B0D0A"},
        {"loader-trail K", "ERR loader-trail takes 1 to 8 bytes in hexadecimal or off"},
        {"silent maybe", "ERR silent takes on or off"},
        {"drop 2", "ERR drop takes a fraction 0 to 1"},
        {"drop", "ERR drop takes a fraction 0 to 1"},
        {"burst-gap fast", "ERR burst-gap takes milliseconds 0 to 60000"},
        {"refuse-writes 0", "ERR refuse-writes takes an exception code 1 to 255 or off"},
        {"pace on now", "ERR pace: too many words"},
    };
    for (const auto& c : cases) {
        auto answer = ApplySettingCommand(c.line, f, t);
        // A setting command always gets an answer, OK or ERR; only lines that are not settings get
        // none.
        ASSERT_TRUE(answer) << c.line;
        EXPECT_EQ(*answer, c.answer);
    }
    EXPECT_TRUE(f.silent);
    EXPECT_DOUBLE_EQ(f.drop, 0.5);
    EXPECT_EQ(t.burstGapMs, 7);
    EXPECT_EQ(f.refuseWrites, 2);
    EXPECT_TRUE(t.pace);
    EXPECT_EQ(t.turnaroundMs, 3);
    EXPECT_TRUE(t.strict);
    // This is the value from "loader-trail 4B0D0A"; the refused "loader-trail K" did not replace
    // it.
    EXPECT_EQ(f.loaderTrail, "K\r\n");
    EXPECT_EQ(*ApplySettingCommand("loader-trail off", f, t), "OK loader-trail off");
    EXPECT_TRUE(f.loaderTrail.empty());
    EXPECT_EQ(*ApplySettingCommand("refuse-writes off", f, t), "OK refuse-writes off");
    EXPECT_EQ(f.refuseWrites, 0);
    // Lines that are not settings, such as dump or set, yield no answer at all rather than an ERR
    // line.
    EXPECT_FALSE(ApplySettingCommand("dump", f, t)) << "not a setting";
    EXPECT_FALSE(ApplySettingCommand("set 1 2", f, t));
}

// Registers 5 and kUnitName are written and saved, while register 3 is only written. The saved
// text therefore carries the first two, and a fresh bank loading it keeps register 3 at its
// starting 0x0004.
TEST(SimSavedText, RoundTripsTheSavedSettings) {
    RegisterBank a;
    a.Write(5, 0x81);
    a.Write(kUnitName, 'Z');
    a.Save(5);
    a.Save(kUnitName);
    a.Write(3, 0x85);  // applied, not saved
    RegisterBank b;
    // An empty list of problems means every line of the text was accepted.
    EXPECT_TRUE(b.LoadSavedText(a.SavedText()).empty());
    EXPECT_EQ(b.Get(5), 0x81);
    EXPECT_EQ(b.Get(kUnitName), 'Z');
    EXPECT_EQ(b.Get(3), 0x0004);
    EXPECT_TRUE(b.Running());
}

// Of the nine lines, the comment and the blank one pass silently and "5 129" is good. Each of the
// other six yields one problem, numbered by its line counting from one, with the comment and blank
// lines included.
TEST(SimSavedText, BadLinesAreReportedIgnoredAndStopTheSwitch) {
    RegisterBank b;
    const auto problems =
        b.LoadSavedText("# comment\n\n5 129\n0 1\n30 40\n3 70000\n3 x\n999999999999 1\n4 5 6\n");
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_EQ(problems[0], "line 4: register 0 is not a saved setting");
    EXPECT_EQ(problems[2], "line 6: value 70000 is not 0 to 65535");
    EXPECT_EQ(b.Get(5), 129) << "good lines still count";
    EXPECT_EQ(b.Get(3), 0x0004);
    // Any problem clears the low three checksum flag bits and leaves the switch stopped.
    EXPECT_EQ(b.Get(kChecksumFlags) & 7, 0);
    EXPECT_FALSE(b.Running()) << "waits for the start command";
    b.Write(5, 1);
    b.Save(5);
    // Saving register 5 sets bit 0 of the checksum flags again.
    EXPECT_EQ(b.Get(kChecksumFlags) & 7, 1) << "saving the main settings makes their checksum good";
}

}  // namespace
}  // namespace sw::sim
