/*
 * Checks the CRC tables a new SwitchState carries, the CRC that complete_crc_tx leaves in TxCrcLow
 * and TxCrcHigh, and check_crc on messages whose last two bytes are the CRC, low byte first.
 */
#include <gtest/gtest.h>

#include "link/Crc.h"

namespace sw {

namespace {
// Each value is cast to char, so values 0x80 to 0xFF go in as single bytes.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}
}  // namespace

// A new state holds the tables already: nothing has to be called before the link frames.
TEST(Crc, TablesAreReadyInANewState) {
    SwitchState st;
    const int low[] = {0x00, 0xC1, 0x81, 0x40, 0x01, 0xC0, 0x80, 0x41};
    const int high[] = {0x00, 0xC0, 0xC1, 0x01, 0xC3, 0x03, 0x02, 0xC2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(st.CrcTableLow[i], low[i]) << i;
        EXPECT_EQ(st.CrcTableHigh[i], high[i]) << i;
    }
}

TEST(Crc, RestartCommandAndCheckValue) {
    SwitchState st;
    std::string restart = Bytes({0x01, 0x0F, 0x00, 0x00, 0x00, 0x20, 0x04, 0xAA, 0x55, 0x55, 0xAA});
    complete_crc_tx(st, restart, 11);
    EXPECT_EQ(st.TxCrcLow, 0x4A);
    EXPECT_EQ(st.TxCrcHigh, 0x6F);
    complete_crc_tx(st, "123456789", 9);
    EXPECT_EQ(st.TxCrcHigh * 256 + st.TxCrcLow, 0x4B37);
    // Only the first length bytes count; with 0 the CRC is 0xFFFF, its starting value.
    complete_crc_tx(st, "abc", 0);
    EXPECT_EQ(st.TxCrcLow, 255);
    EXPECT_EQ(st.TxCrcHigh, 255);
}

TEST(Crc, CheckCrc) {
    SwitchState st;
    std::string good = WithCrc(st, Bytes({0x01, 0x10, 0x00, 0x01, 0x00, 0x01, 0x02, 0x00, 0x01}));
    EXPECT_EQ(static_cast<uint8_t>(good[9]), 0x66);
    EXPECT_EQ(static_cast<uint8_t>(good[10]), 0x41);
    EXPECT_TRUE(check_crc(st, good));
    std::string swapped = good;
    std::swap(swapped[9], swapped[10]);
    EXPECT_FALSE(check_crc(st, swapped));
    // Two bytes alone pass when they hold the starting value 0xFFFF, low then high, since no data
    // is covered.
    EXPECT_TRUE(check_crc(st, Bytes({0xFF, 0xFF})));
    EXPECT_FALSE(check_crc(st, Bytes({0xFF, 0xFE})));
    EXPECT_FALSE(check_crc(st, Bytes({0x01})));
    EXPECT_FALSE(check_crc(st, ""));
}

}  // namespace sw
