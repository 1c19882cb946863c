/*
 * Checks the bit helpers, hex formatting, joining two words, half-even rounding, and the decimal
 * and whole-number parsers. It also checks that a new SwitchState starts zeroed with fixed list
 * sizes, and that HexToNumber upper-cases its text in place and shows one critical message box
 * only for text that is not hex.
 */
#include <gtest/gtest.h>

#include "state/Bits.h"
#include "state/Numbers.h"
#include "state/SwitchState.h"

namespace sw {

TEST(Bits, SetClearTest) {
    EXPECT_TRUE(TestBit(7, 0));
    EXPECT_FALSE(TestBit(6, 0));
    EXPECT_EQ(SetBit(5, 0), 5);
    EXPECT_EQ(SetBit(4, 0), 5);
    EXPECT_EQ(ClearBit(4, 0), 4);
    EXPECT_EQ(ClearBit(5, 2), 1);
    EXPECT_EQ(SetBit(0, 30), 1 << 30);
    EXPECT_TRUE(TestBit(1 << 30, 30));
    EXPECT_EQ(PutBit(0x80, 7, false), 0);
    EXPECT_EQ(PutBit(0, 7, true), 0x80);
}

TEST(Bits, HexByte) {
    struct Case {
        int32_t v;
        const char* s;
    } cases[] = {{0, "00"},    {10, "0A"},     {15, "0F"},   {255, "FF"},
                 {256, "100"}, {4660, "1234"}, {-1, "FFFF"}, {-2, "FFFE"}};
    for (auto& c : cases) EXPECT_EQ(HexByte(c.v), c.s) << c.v;
}

TEST(Bits, JoinWordsAndRounding) {
    // The first word is the high one: 1 × 65536 + 2 = 65538.
    EXPECT_EQ(JoinWords(1, 2), 65538.0);
    // Ties round to the even neighbour, so 1.5 and 2.5 both give 2, and -0.5 gives 0.
    EXPECT_EQ(RoundHalfEven(1.5), 2.0);
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(312.5), 312.0);
    EXPECT_EQ(RoundHalfEven(-0.5), 0.0);
}

TEST(Numbers, ParseDecimal) {
    double d = 0;
    EXPECT_TRUE(ParseDecimal(" 12 ", d));
    EXPECT_EQ(d, 12);
    EXPECT_TRUE(ParseDecimal("-2.5", d));
    EXPECT_EQ(d, -2.5);
    for (const char* bad : {"", " ", "abc", "1e3", "1.2.3", "-", ".", "12a", "0x10"})
        EXPECT_FALSE(ParseDecimal(bad, d)) << bad;
    int64_t n = 0;
    // A fractional text within the bounds is accepted as 2. Bound 10 refuses 11, and a value
    // beyond 64-bit range is refused too.
    EXPECT_TRUE(ParseWholeNumber("2.5", 0, 10, n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(ParseWholeNumber("11", 0, 10, n));
    EXPECT_FALSE(ParseWholeNumber("99999999999999999999", INT32_MIN, INT32_MAX, n));
}

TEST(SwitchState, CreatedZeroed) {
    auto st = std::make_unique<SwitchState>();
    for (auto v : st->SettingsImage) EXPECT_EQ(v, 0);
    EXPECT_EQ(st->RequestedStep, 0);
    EXPECT_FALSE(st->EditingEnabled);
    EXPECT_TRUE(st->UnitName.empty());
    EXPECT_EQ(st->DynamicMacList.size(), 1025u);
    EXPECT_EQ(st->SoftwareImage.size(), 769u);
}

}  // namespace sw

#include "state/HexToNumber.h"
#include "support/FakeDialogs.h"

namespace sw {

TEST(HexToNumber, ConvertsAndComplains) {
    test::FakeDialogs d;
    std::string t = "ff";
    EXPECT_EQ(HexToNumber(t, d), 255);
    EXPECT_EQ(t, "FF");
    t = "100";
    EXPECT_EQ(HexToNumber(t, d), 256);
    t = "";
    EXPECT_EQ(HexToNumber(t, d), 0);
    // Neither empty text nor valid hex shows a message box; empty text simply gives 0.
    EXPECT_TRUE(d.boxes.empty());
    t = "1G";
    bool ok = true;
    // When the ok pointer is given, it reports the failure alongside the returned 0.
    EXPECT_EQ(HexToNumber(t, d, &ok), 0);
    EXPECT_FALSE(ok);
    ASSERT_EQ(d.boxes.size(), 1u);
    EXPECT_EQ(d.boxes[0].text, "Number given is not in Hex format");
    EXPECT_EQ(d.boxes[0].icon, Icon::Critical);
}

}  // namespace sw
