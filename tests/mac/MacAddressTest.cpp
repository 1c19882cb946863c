// MAC address notations: whole addresses in every common notation, and fragments typed into a
// search box, which must line up with the byte boundaries their separators mark.
#include <gtest/gtest.h>

#include "mac/MacAddress.h"

namespace sw {
namespace {

constexpr uint64_t kAddress = 0x001B213C4D5Eull;

TEST(MacAddress, ParsesEveryCommonNotation) {
    struct Case {
        const char* text;
        std::optional<uint64_t> want;
    };
    const Case cases[] = {
        {"00:1b:21:3c:4d:5e", kAddress},
        {"00-1B-21-3C-4D-5E", kAddress},
        {"001b.213c.4d5e", kAddress},
        {"001B21-3C4D5E", kAddress},
        {"001B213C4D5E", kAddress},
        {"0:1b:21:3c:4d:5e", kAddress},  // leading zeros left out
        {"  00:1B:21:3C:4D:5E ", kAddress},
        {"FF:FF:FF:FF:FF:FF", 0xFFFFFFFFFFFFull},
        {"", std::nullopt},
        {"00:1B:21:3C:4D", std::nullopt},        // five bytes
        {"00:1B:21:3C:4D:5E:6F", std::nullopt},  // seven
        {"00:1B:21-3C:4D:5E", std::nullopt},     // two kinds of separator
        {"001:B21:3C:4D:5E:6", std::nullopt},    // groups of the wrong width
        {"001b.213c4d5e", std::nullopt},
        {"00:1G:21:3C:4D:5E", std::nullopt},
        {"001B213C4D5E0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseMac(c.text), c.want) << c.text;
}

TEST(MacAddress, FormatsUpperCaseWithColons) {
    EXPECT_EQ(FormatMac(kAddress), "00:1B:21:3C:4D:5E");
    EXPECT_EQ(FormatMac(0), "00:00:00:00:00:00");
    EXPECT_EQ(FormatMac(0xA0B0C0D0E0F0ull), "A0:B0:C0:D0:E0:F0");
}

TEST(MacAddress, FragmentsMatchInAnyNotationAlongByteBoundaries) {
    struct Case {
        const char* fragment;
        uint64_t mac;
        bool match;
    };
    const Case cases[] = {
        {"00:1b:21", kAddress, true},
        {"00-1B-21", kAddress, true},
        {"001b.21", kAddress, true},
        {"001B21", kAddress, true},
        {"4d5e", kAddress, true},
        {"3C:4D:5E", kAddress, true},
        {"00:1b:21:3c:4d:5e", kAddress, true},
        {"001B21-3C4D5E", kAddress, true},
        {"b:21", kAddress, true},  // the end of one byte and the next
        {"1:3", kAddress, true},   // 2[1:3]C
        {"B2", kAddress, true},    // no separator: any digit position
        {"1b:2", kAddress, true},  // a byte and the start of the next
        {"0:1b:21", kAddress, true},
        {"1:B", kAddress, false},  // 1B is one byte, not the end of one and the start of the next
        {"12:34", kAddress, false},
        {"1b21.3c", kAddress, false},  // groups of two bytes start at 001B, 213C, 4D5E
        {"213c.4d", kAddress, true},
        {"00:1b:2:21", 0x001B0221AAAAull, true},  // an inner group is a whole byte
        {"00:1b:2:21", kAddress, false},
    };
    for (const Case& c : cases) {
        const auto f = MacFragment::Parse(c.fragment);
        ASSERT_TRUE(f) << c.fragment;
        EXPECT_EQ(f->Matches(c.mac), c.match) << c.fragment << " in " << FormatMac(c.mac);
    }
}

TEST(MacAddress, TextThatCannotBePartOfAnAddressIsNoFragment) {
    for (const char* text :
         {"", "  ", ":", "Dell", "00:1b-21", "1234567890ABC", "00::1b", "001b21:3c", "x1"})
        EXPECT_FALSE(MacFragment::Parse(text)) << text;
    EXPECT_EQ(MacFragment::Parse("ace")->Digits(), "ACE");  // also a word: the caller tries both
}

}  // namespace
}  // namespace sw
