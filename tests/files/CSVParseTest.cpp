#include <gtest/gtest.h>

#include <vector>

#include "files/CSVParse.h"
#include "files/TempDir.h"

namespace sw {
namespace {

using test::TempDir;
using test::WriteBytes;

std::vector<std::string> Fields(const CSVParse& csv) {
    std::vector<std::string> out;
    for (int i = 1; i <= csv.FieldCount(); ++i) out.push_back(csv.GetField(i));
    return out;
}

struct SplitCase {
    std::string line;
    std::vector<std::string> fields;
};

class CSVSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CSVSplit, SplitsAtEverySeparatorAndTrimsBlanks) {
    TempDir dir;
    WriteBytes(dir.File("one.csv"), GetParam().line + "\r\n");
    CSVParse csv;
    csv.FileName(dir.File("one.csv"));
    ASSERT_TRUE(csv.Status());
    ASSERT_TRUE(csv.LoadNextLine());
    EXPECT_EQ(Fields(csv), GetParam().fields);
    EXPECT_EQ(csv.GetField(0), "");
    EXPECT_EQ(csv.GetField(-1), "");
    EXPECT_EQ(csv.GetField(csv.FieldCount() + 1), "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CSVSplit,
    ::testing::Values(SplitCase{"a, b ,,c", {"a", "b", "", "c"}}, SplitCase{"", {}},
                      SplitCase{"   ", {""}}, SplitCase{"a,b,", {"a", "b", ""}},
                      SplitCase{",", {"", ""}},
                      // No quoting: a quoted separator splits and the quotes stay.
                      SplitCase{"\"x,y\", z", {"\"x", "y\"", "z"}},
                      SplitCase{"12,\t7", {"12", "\t7"}}));

TEST(CSVParse, LineBreaksAndLastLineWithoutBreak) {
    TempDir dir;
    WriteBytes(dir.File("mixed.csv"), "x,1\r\ny,2\n\nz,3");
    CSVParse csv;
    csv.FileName(dir.File("mixed.csv"));
    ASSERT_TRUE(csv.LoadNextLine());
    EXPECT_EQ(Fields(csv), (std::vector<std::string>{"x", "1"}));
    ASSERT_TRUE(csv.LoadNextLine());
    EXPECT_EQ(Fields(csv), (std::vector<std::string>{"y", "2"}));
    ASSERT_TRUE(csv.LoadNextLine());
    EXPECT_EQ(csv.FieldCount(), 0);
    EXPECT_EQ(csv.GetField(1), "");
    ASSERT_TRUE(csv.LoadNextLine());
    EXPECT_EQ(Fields(csv), (std::vector<std::string>{"z", "3"}));
    // At the end: False, and the fields of the last line stay.
    EXPECT_FALSE(csv.LoadNextLine());
    EXPECT_EQ(Fields(csv), (std::vector<std::string>{"z", "3"}));
}

TEST(CSVParse, EmptyFileHasNoLines) {
    TempDir dir;
    WriteBytes(dir.File("empty.csv"), "");
    CSVParse csv;
    csv.FileName(dir.File("empty.csv"));
    EXPECT_TRUE(csv.Status());
    EXPECT_FALSE(csv.LoadNextLine());
    EXPECT_EQ(csv.FieldCount(), 0);
}

TEST(CSVParse, SeparatorIsStoredTrimmed) {
    TempDir dir;
    WriteBytes(dir.File("semi.csv"), "a;b, c;d\n");
    CSVParse csv;
    EXPECT_EQ(csv.FieldSeperator(), ",");
    csv.FieldSeperator(" ; ");
    EXPECT_EQ(csv.FieldSeperator(), ";");
    csv.FileName(dir.File("semi.csv"));
    ASSERT_TRUE(csv.LoadNextLine());
    EXPECT_EQ(Fields(csv), (std::vector<std::string>{"a", "b, c", "d"}));
}

TEST(CSVParse, FailedOpenReportsAndReadsNothing) {
    TempDir dir;
    CSVParse csv;
    EXPECT_FALSE(csv.Status());
    EXPECT_EQ(csv.GetErrorMessage(), "");
    EXPECT_FALSE(csv.LoadNextLine());  // nothing named yet

    csv.FileName(dir.File("missing.csv"));
    EXPECT_FALSE(csv.Status());
    const std::string msg = csv.GetErrorMessage();
    EXPECT_TRUE(msg.starts_with("2 ")) << msg;  // the file service's code, then its description
    EXPECT_TRUE(msg.ends_with(" in AccessTargetFile.")) << msg;
    EXPECT_FALSE(csv.LoadNextLine());

    csv.FileName(dir.Path().string());  // a folder is not a readable file
    EXPECT_FALSE(csv.Status());
    EXPECT_TRUE(csv.GetErrorMessage().ends_with(" in AccessTargetFile."));
    EXPECT_FALSE(csv.LoadNextLine());
}

TEST(CSVParse, NamingAnotherFileStartsOver) {
    TempDir dir;
    WriteBytes(dir.File("a.csv"), "a1\na2\n");
    WriteBytes(dir.File("b.csv"), "b1\n");
    CSVParse csv;
    csv.FileName(dir.File("a.csv"));
    ASSERT_TRUE(csv.LoadNextLine());
    EXPECT_EQ(csv.GetField(1), "a1");
    csv.FileName(dir.File("missing.csv"));
    EXPECT_FALSE(csv.Status());
    EXPECT_FALSE(csv.LoadNextLine());  // the old file is closed
    csv.FileName(dir.File("b.csv"));
    EXPECT_TRUE(csv.Status());
    EXPECT_EQ(csv.GetErrorMessage(), "");
    ASSERT_TRUE(csv.LoadNextLine());
    EXPECT_EQ(csv.GetField(1), "b1");
    EXPECT_FALSE(csv.LoadNextLine());
}

// Every line of every field, as the reader gives them.
std::vector<std::vector<std::string>> AllLines(CSVParse& csv) {
    std::vector<std::vector<std::string>> lines;
    while (csv.LoadNextLine()) lines.push_back(Fields(csv));
    return lines;
}

// A file is read a piece at a time; its text given directly is read whole. Both give the same
// lines, also where a line, or the CR and LF that end it, straddle two pieces.
TEST(CSVParse, TextAndFileGiveTheSameLines) {
    const std::string longLine = std::string(5000, 'x') + ",7";
    const std::string texts[] = {
        "",
        "a,b\r\nc",
        "\n\n,\n",
        longLine + "\r\n" + longLine,
        std::string(4095, 'y') + "\r\nz,1\r\n",    // CR the last byte of the first piece
        std::string(4096, 'y') + "\n" + longLine,  // LF the first byte of the second piece
        std::string(3 * 4096 + 17, ','),
    };
    TempDir dir;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        WriteBytes(dir.File("t.csv"), text);
        CSVParse fromFile, fromText;
        fromFile.FileName(dir.File("t.csv"));
        fromText.Text(text);
        EXPECT_TRUE(fromText.Status());
        EXPECT_EQ(fromText.GetErrorMessage(), "");
        const auto lines = AllLines(fromFile);
        EXPECT_EQ(AllLines(fromText), lines);
        EXPECT_FALSE(fromText.LoadNextLine());
    }
    CSVParse csv;
    csv.Text("a\r\nb");
    EXPECT_EQ(AllLines(csv), (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
    csv.Text("c\n");  // a new text starts over
    EXPECT_EQ(AllLines(csv), (std::vector<std::vector<std::string>>{{"c"}}));
}

}  // namespace
}  // namespace sw
