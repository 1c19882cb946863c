/*
 * Checks how settings.ini text yields CommPort values and how the file is read from and written to
 * a folder. ParseSettingsIni splits the text into lines and comma fields, drops quotes, skips
 * leading blanks and takes a field only when it starts exactly with "CommPort =", then reads a
 * number from it. ReadSettingsIni and WriteSettingsIni take the folder, not the file, and report
 * failures as error codes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "files/SettingsIni.h"
#include "files/TempDir.h"

namespace sw {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The ini text and the values expected from it, in file order.
struct IniCase {
    std::string text;
    std::vector<double> ports;
};

class IniFields : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniFields, PortsInFileOrder) {
    EXPECT_EQ(ParseSettingsIni(GetParam().text), GetParam().ports);
}

// The number is read up to the first character that cannot continue it, giving 0 when none can be
// read; halves round to even, so 2.5, 3.5 and 0.5 give 2, 4 and 0. Values are kept as read,
// negative or large. Quotes are removed before the field is checked and a comma inside them does
// not split, so "CommPort =6,7" in quotes gives 6.
INSTANTIATE_TEST_SUITE_P(
    Files, IniFields,
    ::testing::Values(
        IniCase{"; Initialisation file for Managed Switch Software\r\n"
                ";Comm Port to use (normally 1 on a laptop)\r\nCommPort =3\r\n",
                {3}},
        IniCase{"; only comments\r\n;CommPort =4\r\n", {}},
        IniCase{"CommPort = 7", {7}},      // blank before the digits skipped; no final break
        IniCase{"   CommPort =8\n", {8}},  // leading blanks of a field skipped
        IniCase{"\tCommPort =8\n", {8}},
        IniCase{"commport =3\r\nCOMMPORT =3\r\nCommPort=3\r\nCommPort  =3\r\n", {}},
        IniCase{"CommPort =\r\n", {0}},  // nothing readable
        IniCase{"CommPort =abc\r\n", {0}},
        IniCase{"CommPort =12abc\r\n", {12}},  // reading stops at the letter
        IniCase{"CommPort =1 2\r\n", {1}},
        IniCase{"CommPort =2.5\r\nCommPort =3.5\r\nCommPort =0.5\r\n", {2, 4, 0}},
        IniCase{"CommPort =-3\r\n", {-3}},
        IniCase{"CommPort =70000\r\n", {70000}},  // the caller refuses what does not fit
        IniCase{"CommPort =2\r\nCommPort =5\r\n", {2, 5}},
        IniCase{"x,CommPort =9,y\r\n", {9}},  // fields split at commas
        IniCase{"; a comment, with a comma\r\n", {}},
        IniCase{"\"CommPort =6\"\r\n", {6}},  // quoted field unquoted
        IniCase{"\"CommPort =6,7\", CommPort =8\r\n", {6, 8}},
        IniCase{"CommPort =4,\r\n\r\n,\r\n", {4}}, IniCase{"", {}}));

TEST(SettingsIni, MissingFileIsNotFound) {
    TempDir dir;
    // The folder holds no settings.ini; nothing is opened and no port comes back.
    SettingsIniContent c = ReadSettingsIni(dir.Path().string());
    EXPECT_FALSE(c.opened);
    EXPECT_EQ(c.errorCode, kFileNotFound);
    EXPECT_TRUE(c.ports.empty());
}

TEST(SettingsIni, UnreadableFileIsAnAccessError) {
    TempDir dir;
    // A folder named settings.ini exists but cannot be read as a file, which counts as an access
    // error rather than as missing.
    std::filesystem::create_directory(dir.File("settings.ini"));
    SettingsIniContent c = ReadSettingsIni(dir.Path().string());
    EXPECT_FALSE(c.opened);
    EXPECT_EQ(c.errorCode, kFileAccessError);
}

TEST(SettingsIni, WritesThreeLinesAndReadsThemBack) {
    TempDir dir;
    // The old contents, a CommPort line among them, are replaced whole by three lines; 0 means
    // success.
    WriteBytes(dir.File("settings.ini"), "CommPort =1\r\nsomething else that was here before\r\n");
    ASSERT_EQ(WriteSettingsIni(dir.Path().string(), 12), 0);
    EXPECT_EQ(ReadBytes(dir.File("settings.ini")),
              "; Initialisation file for Managed Switch Software\r\n"
              ";Comm Port to use (normally 1 on a laptop)\r\n"
              "CommPort =12\r\n");
    SettingsIniContent c = ReadSettingsIni(dir.Path().string());
    EXPECT_TRUE(c.opened);
    EXPECT_EQ(c.errorCode, 0);
    EXPECT_EQ(c.ports, std::vector<double>{12});
}

TEST(SettingsIni, WriteIntoMissingFolderFails) {
    TempDir dir;
    // The target folder is missing: kPathNotFound, and the write creates neither the folder nor a
    // file in it.
    EXPECT_EQ(WriteSettingsIni(dir.File("nowhere"), 3), kPathNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
}

}  // namespace
}  // namespace sw
