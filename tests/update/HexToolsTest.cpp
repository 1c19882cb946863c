// HEX files made by real tools (srec_cat, objcopy) from random data: the loaded image must
// equal the data the tool was given over 0..0xBFFF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "files/TempDir.h"
#include "support/FakeDialogs.h"
#include "update/HexLoader.h"
#include "update/HexTestUtil.h"

namespace sw {
namespace {

using test::ExpectImage;
using test::FakeDialogs;
using test::Memory;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A run of random bytes for one tool input, starting at a program address that may lie outside the
// 0..0xBFFF window.
struct Piece {
    int64_t address;
    size_t size;
};

// Each instance draws its bytes from a generator seeded with the test parameter, so each seed
// gives a different but repeatable image.
class HexToolsTest : public ::testing::TestWithParam<unsigned> {
protected:
    TempDir dir;
    std::mt19937 random{GetParam()};
    // Every byte handed to a tool, by address; ExpectImage ignores those outside the window.
    Memory given;
    std::unique_ptr<SwitchState> st = std::make_unique<SwitchState>();
    FakeDialogs dialogs;

    // Writes random bytes for a piece into its own binary file and notes them.
    std::string BinaryFile(const Piece& p, const std::string& name) {
        std::string bytes(p.size, '\0');
        for (size_t i = 0; i < p.size; ++i) {
            const int v = static_cast<int>(random() % 256);
            bytes[i] = static_cast<char>(v);
            given[p.address + static_cast<int64_t>(i)] = v;
        }
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }

    // Uses ASSERT inside a void helper, so a failure only ends this call; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void Run(const std::string& command) {
        const int rc = std::system((command + " 2>&1").c_str());
        ASSERT_EQ(rc, 0) << command << " (binutils and srecord must be installed)";
    }

    void LoadAndCheck(const std::string& hex) {
        HexLoader loader(*st, dialogs);
        ASSERT_TRUE(loader.LoadHexFile(hex));
        // A file made by the tools must load without any message box.
        EXPECT_TRUE(dialogs.boxes.empty());
        ExpectImage(*st, given);
    }
};

// Single quotes keep a temporary path as one shell word.
std::string Q(const std::string& s) { return "'" + s + "'"; }

TEST_P(HexToolsTest, SrecCatPiecesAroundTheWindowEnd) {
    // 0xBF20 + 0x100 runs 32 bytes past 0xBFFF, so that tail must be dropped; the empty piece at
    // 0xBFFF is skipped below, like any piece of size 0.
    const std::vector<Piece> pieces = {{0x0000, 70},    {0x1234, 777}, {0x8000, 1},
                                       {0xBF20, 0x100}, {0xBFFF, 0},   {0x30000, 300}};
    std::string cmd = "srec_cat";
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].size == 0) continue;
        cmd += " " + Q(BinaryFile(pieces[i], "p" + std::to_string(i) + ".bin")) +
               " -binary -offset " + std::to_string(pieces[i].address);
    }
    const std::string hex = dir.File("5183a.hex");
    // 0x30000 makes the tool write extended linear address records.
    ASSERT_NO_FATAL_FAILURE(Run(cmd + " -o " + Q(hex) + " -intel -Output_Block_Size 32"));
    ASSERT_NE(ReadBytes(hex).find(":020000040003"), std::string::npos);
    LoadAndCheck(hex);
}

TEST_P(HexToolsTest, SrecCatWholeWindowInLongRecords) {
    // 0xC000 + 200 bytes fills the window completely and puts the last 200 bytes past it.
    const std::string bin = BinaryFile({0, 0xC000 + 200}, "all.bin");
    const std::string hex = dir.File("5183b.hex");
    ASSERT_NO_FATAL_FAILURE(
        Run("srec_cat " + Q(bin) + " -binary -o " + Q(hex) + " -intel -Output_Block_Size 64"));
    LoadAndCheck(hex);
    // 48 words of 16 bits cover blocks 0..767, the whole window, so every bit is set and word 48
    // stays empty.
    for (int w = 0; w < 48; ++w) EXPECT_EQ(st->BlockMap[static_cast<size_t>(w)], 0xFFFF) << w;
    EXPECT_EQ(st->BlockMap[48], 0);
}

TEST_P(HexToolsTest, ObjcopyFilesOneAfterAnother) {
    // Near the window's end; then a second file that starts with an extended address record
    // at 0x10_0000, whose data must all be dropped.
    const std::string a = BinaryFile({0xBE10, 0x2F0}, "a.bin");
    const std::string hexA = dir.File("a.hex"), hexB = dir.File("b.hex");
    ASSERT_NO_FATAL_FAILURE(
        Run("objcopy -I binary -O ihex --change-addresses 0xBE10 " + Q(a) + " " + Q(hexA)));
    // Only the extended address separates these bytes from 0xBF00..0xBF7F, which the first file
    // also fills; a loader using just the low 16 bits would overwrite them, and ExpectImage would
    // find wrong bytes.
    const std::string b = BinaryFile({0x10BF00, 0x80}, "b.bin");
    ASSERT_NO_FATAL_FAILURE(
        Run("objcopy -I binary -O ihex --change-addresses 0x10BF00 " + Q(b) + " " + Q(hexB)));
    // rfind from position 0 tests that the file starts with the extended linear address record for
    // 0x0010.
    ASSERT_EQ(ReadBytes(hexB).rfind(":020000040010", 0), 0u);
    const std::string hex = dir.File("5183c.hex");
    WriteBytes(hex, ReadBytes(hexA) + ReadBytes(hexB));
    LoadAndCheck(hex);
}

TEST_P(HexToolsTest, ObjcopyFromZeroKeepsTheResetBytes) {
    const std::string bin = BinaryFile({0, 300}, "z.bin");
    const std::string hex = dir.File("5183d.hex");
    ASSERT_NO_FATAL_FAILURE(Run("objcopy -I binary -O ihex " + Q(bin) + " " + Q(hex)));
    LoadAndCheck(hex);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(st->SoftwareImage[764][static_cast<size_t>(60 + i)], given[i]);
}

// Each test runs once per seed.
INSTANTIATE_TEST_SUITE_P(Seeds, HexToolsTest, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace sw
