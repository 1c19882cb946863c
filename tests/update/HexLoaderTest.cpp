/*
 * Checks that HexLoader turns Intel HEX text into SwitchState's SoftwareImage blocks and the
 * BlockMap masks of the blocks to send, and that it reports each fault through FakeDialogs. The
 * fixture writes each text to one file in a temporary folder and loads it, so that file's name is
 * the one the messages show. Each block holds 64 data bytes at offsets 4 to 67, and each mask
 * covers 16 blocks, one bit per block. A failure clears the image and the masks, which
 * ExpectCleared checks, and a good file loaded afterwards starts afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "files/TempDir.h"
#include "state/HexToNumber.h"
#include "support/FakeDialogs.h"
#include "update/HexLoader.h"
#include "update/HexTestUtil.h"

namespace sw {
namespace {

using test::ExpectImage;
using test::FakeDialogs;
using test::Memory;
using test::Record;
using test::TempDir;
using test::WriteBytes;

const std::string kEof = ":00000001FF";

// Members are built in the order they are declared, so the state and the dialogs exist before
// loader takes references to them.
class HexLoaderTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<SwitchState> st = std::make_unique<SwitchState>();
    FakeDialogs dialogs;
    HexLoader loader{*st, dialogs};

    bool Load(const std::string& text) {
        // The name stays the same each time, so the messages that name the file can be checked
        // word for word.
        WriteBytes(dir.File("5183test.hex"), text);
        return loader.LoadHexFile(dir.File("5183test.hex"));
    }

    void ExpectCleared() {
        // Only the 64 data bytes of each block are checked; its other bytes are left out of the
        // check.
        for (const auto& block : st->SoftwareImage)
            for (size_t b = 4; b < 68; ++b) ASSERT_EQ(block[b], 255);
        for (int32_t mask : st->BlockMap) ASSERT_EQ(mask, 0);
    }

    void ExpectFileError(int line) {
        ASSERT_FALSE(dialogs.boxes.empty());
        const auto& box = dialogs.boxes.back();
        // The two parts of the message are joined by a lone CR.
        EXPECT_EQ(box.text, "Error in file at Line " + std::to_string(line) +
                                "\rSoftware Download will be aborted!");
        EXPECT_EQ(box.title, "File Error");
        EXPECT_EQ(box.icon, Icon::Critical);
        EXPECT_EQ(box.buttons, Buttons::Ok);
    }
};

// Repeatable bytes stepping by 7 modulo 256, so neighbouring bytes differ.
std::vector<int> Bytes(int count, int first) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back((first + i * 7) % 256);
    return v;
}

// Expected memory: byte i of the list sits at address plus i.
Memory At(int64_t address, const std::vector<int>& bytes) {
    Memory m;
    for (size_t i = 0; i < bytes.size(); ++i) m[address + static_cast<int64_t>(i)] = bytes[i];
    return m;
}

// The last two digits are the checksum byte, which makes all the record's bytes sum to zero modulo
// 256.
TEST(HexRecord, KnownLineChecksum) {
    // A record as found in real files, to keep the test helper honest.
    EXPECT_EQ(Record(0, 0x0100,
                     {0x21, 0x46, 0x01, 0x36, 0x01, 0x21, 0x47, 0x01, 0x36, 0x00, 0x7E, 0xFE, 0x09,
                      0xD2, 0x19, 0x01}),
              ":10010000214601360121470136007EFE09D2190140");
}

TEST_F(HexLoaderTest, SixteenBytesAtZero) {
    const auto data = Bytes(16, 0x11);
    ASSERT_TRUE(Load(Record(0, 0, data) + "\r\n" + kEof + "\r\n"));
    EXPECT_TRUE(dialogs.boxes.empty());
    ExpectImage(*st, At(0, data));
    // The file's first four bytes moved to 0xBF38, the loader jump in their place.
    EXPECT_EQ(st->SoftwareImage[764][60], data[0]);
    EXPECT_EQ(st->SoftwareImage[764][63], data[3]);
    EXPECT_EQ(st->SoftwareImage[0][4], 0xA0);
    EXPECT_EQ(st->SoftwareImage[0][7], 0xF0);
    // Address 4 is offset 8 of block 0, right after the four jump bytes.
    EXPECT_EQ(st->SoftwareImage[0][8], data[4]);
    EXPECT_EQ(st->BlockMap[0], 1);
    // Block 764 is bit 764 − 47 × 16 = 12 of mask 47.
    EXPECT_EQ(st->BlockMap[47], 1 << 12);
}

TEST_F(HexLoaderTest, RecordCrossingTheWindowEndKeepsOnlyTheLowPart) {
    const auto data = Bytes(32, 3);
    // The record runs up to 0xC00F, and only its first 16 bytes fall below 0xC000.
    ASSERT_TRUE(Load(Record(0, 0xBFF0, data) + "\n" + kEof + "\n"));
    ExpectImage(*st, At(0xBFF0, data));
    // 0xBFFF is the last data byte of block 767: 767 × 64 = 0xBFC0, so it is 63 bytes in, at
    // offset 67.
    EXPECT_EQ(st->SoftwareImage[767][67], data[15]);
    // Bit 15 is block 767 and bit 12 is block 764, which holds the moved bytes. Mask 48 starts at
    // block 768, past the window.
    EXPECT_EQ(st->BlockMap[47], (1 << 15) | (1 << 12));
    EXPECT_EQ(st->BlockMap[48], 0);
}

TEST_F(HexLoaderTest, ExtendedAddressMovesLaterRecordsOutOfTheWindow) {
    const auto low = Bytes(16, 1), high = Bytes(16, 2), back = Bytes(8, 9);
    // A type 4 record sets the upper 16 address bits. 0x0030 puts the next two records at 0x300000
    // and 0x300800, and 0x0000 brings the record at 0x0900 back.
    std::string text = Record(0, 0x0400, low) + "\n" + Record(4, 0, {0x00, 0x30}) + "\n" +
                       Record(0, 0x0000, high) + "\n" + Record(0, 0x0800, high) + "\n" +
                       Record(4, 0, {0x00, 0x00}) + "\n" + Record(0, 0x0900, back) + "\n" + kEof +
                       "\n";
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(loader.HexUpperAddress(), 0);
    Memory m = At(0x0400, low);
    m.merge(At(0x300000, high));
    m.merge(At(0x300800, high));
    m.merge(At(0x0900, back));
    ExpectImage(*st, m);
}

TEST_F(HexLoaderTest, HighestExtendedAddressDropsEverythingWithoutOverflow) {
    // Upper bits 0x7FFF with 0xFFF0 put the record at the top of the positive 32-bit range, where
    // adding its length must not wrap into the window.
    ASSERT_TRUE(Load(Record(4, 0, {0x7F, 0xFF}) + "\n" + Record(0, 0xFFF0, Bytes(16, 0)) + "\n" +
                     kEof + "\n"));
    ExpectImage(*st, {});
}

TEST_F(HexLoaderTest, NoDataAtZeroStillGetsTheJump) {
    ASSERT_TRUE(Load(Record(0, 0x2000, Bytes(4, 5)) + "\n" + kEof + "\n"));
    ExpectImage(*st, At(0x2000, Bytes(4, 5)));
    // Nothing was read at addresses 0 to 3, so the place for the moved bytes stays 255.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(st->SoftwareImage[764][static_cast<size_t>(60 + i)], 255);
    EXPECT_EQ(st->BlockMap[0], 0);  // block 0 is not sent
}

TEST_F(HexLoaderTest, OtherLinesSkippedAndTheEndRecordEndsReading) {
    const auto a = Bytes(16, 40), b = Bytes(16, 80);
    // A plain line, type 3 and 5 records and text after a record are all skipped, and the record
    // after the end record is never read.
    std::string text = "just a comment\r\n" + Record(3, 0, {0, 0, 0, 0}) + "\r\n" +
                       Record(0, 0x40, a) + "  trailing text\r\n" + Record(5, 0, {0, 0, 1, 0}) +
                       "\r\n" + kEof + "\r\n" + Record(0, 0x80, b) + "\r\nnot a record: ZZ\r\n";
    ASSERT_TRUE(Load(text));
    EXPECT_TRUE(dialogs.boxes.empty());
    ExpectImage(*st, At(0x40, a));
}

// Old tools end lines with CR alone; copies mix the conventions; blank lines do not end the file.
TEST_F(HexLoaderTest, AnyLineEndAndBlankLines) {
    const auto a = Bytes(16, 1), b = Bytes(16, 2), c = Bytes(16, 3);
    const Memory all = [&] {
        Memory m = At(0x40, a);
        m.merge(At(0x2000, b));
        m.merge(At(0xBF00, c));
        return m;
    }();
    const std::string ra = Record(0, 0x40, a), rb = Record(0, 0x2000, b), rc = Record(0, 0xBF00, c);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"CR", ra + "\r" + rb + "\r" + rc + "\r" + kEof + "\r"},
        {"LF", ra + "\n" + rb + "\n" + rc + "\n" + kEof},
        {"CRLF", ra + "\r\n" + rb + "\r\n" + rc + "\r\n" + kEof + "\r\n"},
        {"mixed", ra + "\r" + rb + "\n" + rc + "\r\n" + kEof + "\n"},
        {"blank lines", "\r\n" + ra + "\r\n\r\n" + rb + "\n\n\n" + rc + "\r\r" + kEof + "\r\n\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Boxes are emptied each turn, so each case is checked on its own.
        dialogs.boxes.clear();
        ASSERT_TRUE(Load(k.text));
        EXPECT_TRUE(dialogs.boxes.empty());
        ExpectImage(*st, all);
    }
    // Line numbers in messages count every line of the file, blank ones and CR-only ends too.
    std::string bad = rb;
    // Changing the last checksum digit breaks the checksum.
    bad.back() = bad.back() == '0' ? '1' : '0';
    EXPECT_FALSE(Load(ra + "\r\r" + bad + "\r" + kEof + "\r"));
    ExpectFileError(3);
    ExpectCleared();
}

// A file cut short (no end record) would download part of the software: it is refused whole.
TEST_F(HexLoaderTest, FileWithoutEndRecordIsRefused) {
    const auto a = Bytes(16, 1);
    // The cases are cut from this whole file, each standing for a copy that stopped early.
    const std::string full = Record(0, 0x40, a) + "\r\n" + Record(0, 0x80, a) + "\r\n" + kEof;
    const std::string incomplete =
        "5183test.hex is incomplete: its end-of-file record is missing\r"
        "Software Download will be aborted!";
    struct Case {
        std::string text, box;
    } cases[] = {
        {"", incomplete},
        {"\r\n\r\n", incomplete},
        {Record(0, 0x40, a) + "\r\n", incomplete},
        {full.substr(0, full.size() - kEof.size()), incomplete},
        {full.substr(0, full.size() - kEof.size() - 2), incomplete},  // cut in the line end
        // The end record itself cut short is a damaged line.
        {Record(0, 0x40, a) + "\r\n:00000001",
         "Error in file at Line 2\rSoftware Download will be aborted!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Loading a good file first gives the clearing check something to clear.
        ASSERT_TRUE(Load(Record(0, 0, a) + "\n" + kEof));  // something to clear
        dialogs.boxes.clear();
        EXPECT_FALSE(Load(c.text));
        ExpectCleared();
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, c.box);
        EXPECT_EQ(dialogs.boxes[0].title, "File Error");
        EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
    }
}

TEST_F(HexLoaderTest, FirstLineChecksumError) {
    std::string bad = Record(0, 0, Bytes(16, 0));
    bad.back() = bad.back() == '0' ? '1' : '0';
    EXPECT_FALSE(Load(bad + "\n" + Record(0, 0x40, Bytes(16, 0)) + "\n"));
    // The line error ends reading, so the missing end record brings no second box.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    ExpectFileError(1);
    ExpectCleared();
}

TEST_F(HexLoaderTest, LaterErrorClearsWhatWasAlreadyLoaded) {
    std::string bad = Record(0, 0x80, Bytes(16, 0));
    // Offset 12 is a digit of the second data byte, since data starts at offset 9. Swapping A and
    // B keeps the digit hex but breaks the checksum.
    bad[12] = bad[12] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Load(Record(0, 0, Bytes(16, 1)) + "\nskipped\n" + bad + "\n" +
                      Record(0, 0xC0, Bytes(4, 0)) + "\n"));
    ExpectFileError(3);
    ExpectCleared();
    // The next good file loads normally.
    dialogs.boxes.clear();
    ASSERT_TRUE(Load(Record(0, 0x100, Bytes(2, 0)) + "\n" + kEof + "\n"));
    ExpectImage(*st, At(0x100, Bytes(2, 0)));
}

// One bad line for the parameterized test, with the name used for the test's label.
struct BadRecord {
    std::string name;
    std::string line;
    int parse;  // ParseHexLine's answer
};

class HexBadRecords : public HexLoaderTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(HexBadRecords, LoadFailsClearedWithFileError) {
    // The bad line is always the second one, after a good line that must then be cleared.
    EXPECT_FALSE(Load(Record(0, 0, Bytes(16, 1)) + "\n" + GetParam().line + "\n"));
    ExpectFileError(2);
    ExpectCleared();
    // ParseHexLine is also called on the line alone, to check the code it returns.
    EXPECT_EQ(loader.ParseHexLine(GetParam().line), GetParam().parse);
}

// Drops the last n characters.
std::string Chop(std::string s, size_t n) { return s.substr(0, s.size() - n); }

// Cut lines give kHexChecksumError. A length of 66 or 0xFF, an extended address of 0x8000 or more,
// or an extended record without its two bytes gives kHexBadRecord.
INSTANTIATE_TEST_SUITE_P(
    Lines, HexBadRecords,
    ::testing::Values(BadRecord{"ShortByTwoCharacters", Chop(Record(0, 0x40, Bytes(16, 0)), 2),
                                kHexChecksumError},
                      BadRecord{"ShortByManyBytes", ":10004000AABB", kHexChecksumError},
                      BadRecord{"ColonOnly", ":", kHexChecksumError},
                      BadRecord{"HeaderOnly", ":1000", kHexChecksumError},
                      BadRecord{"Announces66", Record(0, 0x40, Bytes(66, 0)), kHexBadRecord},
                      BadRecord{"AnnouncesFF", ":FF0040" + std::string(520, '0'), kHexBadRecord},
                      BadRecord{"ExtendedAbove2G", Record(4, 0, {0x80, 0x00}), kHexBadRecord},
                      BadRecord{"ExtendedWithoutData", Record(4, 0, {}), kHexBadRecord}),
    [](const auto& info) { return info.param.name; });

// A record of 65 data bytes loads whole, while one of 66 is refused as a bad record.
TEST_F(HexLoaderTest, SixtyFiveDataBytesAreAllowed) {
    const auto data = Bytes(65, 17);
    ASSERT_TRUE(Load(Record(0, 0x1000, data) + "\n" + kEof));
    ExpectImage(*st, At(0x1000, data));
}

TEST_F(HexLoaderTest, NonHexCharacterShowsItsMessageThenTheLineError) {
    std::string line = Record(0, 0x40, Bytes(16, 5));
    // Offset 9 is the first digit of the first data byte.
    line[9] = 'G';  // "05" becomes "G5"  // first data byte
    EXPECT_FALSE(Load(line + "\n"));
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, kNotHexMessage);
    ExpectFileError(1);
}

TEST_F(HexLoaderTest, GarbledLineShowsOneHexMessageNotOnePerByte) {
    std::string line = Record(0, 0x40, Bytes(16, 5));
    // Every character from the data onwards becomes Z, yet only one not-hex box comes before the
    // line error.
    for (size_t i = 9; i < line.size(); ++i) line[i] = 'Z';  // every data byte and the checksum
    EXPECT_FALSE(Load(line + "\n"));
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, kNotHexMessage);
    ExpectFileError(1);
}

TEST_F(HexLoaderTest, LowerCaseDigitsAreRead) {
    std::string line = Record(0, 0xAB0, {0xAB, 0xCD, 0xEF});
    // Each character is cast to unsigned char before tolower, which that function needs.
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(Load(line + "\n" + kEof + "\n"));
    ExpectImage(*st, At(0xAB0, {0xAB, 0xCD, 0xEF}));
}

TEST_F(HexLoaderTest, UnreadableFileFailsCleared) {
    // Leave something behind first, so clearing shows.
    ASSERT_TRUE(Load(Record(0, 0, Bytes(16, 1)) + "\n" + kEof + "\n"));
    EXPECT_FALSE(loader.LoadHexFile(dir.File("missing.hex")));
    ExpectCleared();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The box names the file without its folder.
    EXPECT_EQ(dialogs.boxes[0].text, "Cannot open missing.hex\rSoftware Download will be aborted!");
    EXPECT_EQ(dialogs.boxes[0].title, "File Error");
    // A folder path fails the same way and leaves the image cleared.
    EXPECT_FALSE(loader.LoadHexFile(dir.Path().string()));  // a folder
    ExpectCleared();
}

TEST_F(HexLoaderTest, OverlargeFileIsRefusedUnread) {
    ASSERT_TRUE(Load(Record(0, 0, Bytes(16, 1)) + "\n" + kEof));  // something to clear
    const std::string path = dir.File("5183huge.hex");
    // The file starts with a valid end record, so only its size can cause the refusal.
    WriteBytes(path, kEof + "\n");
    std::filesystem::resize_file(path, kHexMaxFileBytes + 1);  // sparse: costs no disk
    EXPECT_FALSE(loader.LoadHexFile(path));
    ExpectCleared();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              "5183huge.hex is too large for a software file\rSoftware Download will be aborted!");
    EXPECT_EQ(dialogs.boxes[0].title, "File Error");
}

TEST_F(HexLoaderTest, EndRecordAloneLoadsOnlyTheRedirection) {
    ASSERT_TRUE(Load(kEof + "\r\n"));
    // The end record alone loads, and no data from the file is in the image.
    ExpectImage(*st, {});
}

TEST_F(HexLoaderTest, ClearImageHeaders) {
    loader.ClearImage();
    // Bytes 1 and 2 of a block hold the high and low bytes of its start address: block 1 starts at
    // 64, block 767 at 0xBFC0 and block 768 at 0xC000.
    EXPECT_EQ(st->SoftwareImage[1][1], 0);
    EXPECT_EQ(st->SoftwareImage[1][2], 64);
    EXPECT_EQ(st->SoftwareImage[767][1], 0xBF);
    EXPECT_EQ(st->SoftwareImage[767][2], 0xC0);
    EXPECT_EQ(st->SoftwareImage[768][1], 0xC0);
    EXPECT_EQ(st->SoftwareImage[768][2], 0x00);
    EXPECT_EQ(st->SoftwareImage[768][3], 64);
    EXPECT_EQ(st->SoftwareImage[768][68], 255);
}

// An image this loader did not clear (any bytes at all) gets every block summed.
TEST_F(HexLoaderTest, ChecksumsOfAnImageNotClearedHere) {
    // All 69 bytes of every block get a pattern, so no block holds the values that clearing
    // writes.
    for (size_t n = 0; n < st->SoftwareImage.size(); ++n)
        for (size_t b = 0; b < 69; ++b)
            st->SoftwareImage[n][b] = static_cast<int32_t>((n * 31 + b * 7) % 256);
    // A new loader over the same state has never cleared it.
    HexLoader fresh(*st, dialogs);
    fresh.ChecksumBlocks();
    for (const auto& block : st->SoftwareImage) {
        int sum = 0;
        for (int32_t v : block) sum += v;
        // After ChecksumBlocks, all 69 bytes of each block sum to zero modulo 256.
        ASSERT_EQ(sum % 256, 0);
    }
}

TEST(CountBitsTest, OnlyTheLowSixteenBits) {
    struct Case {
        int32_t mask;
        int bits;
    };
    // Bits above 15 are ignored: 0x10000 counts 0, while 0x1FFFF and −1 each count 16.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{0x1000, 1}, Case{0x8001, 2}, Case{0xFFFF, 16},
                   Case{0x10000, 0}, Case{0x1FFFF, 16}, Case{-1, 16}})
        EXPECT_EQ(CountBits(c.mask), c.bits) << std::hex << c.mask;
}

}  // namespace
}  // namespace sw
