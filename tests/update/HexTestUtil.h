// Helpers for the HEX tests: records, and the image a loaded file must give.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/SwitchState.h"

namespace sw::test {

// One Intel HEX record with its checksum, upper-case digits.
inline std::string Record(int type, int address, const std::vector<int>& data) {
    int sum = static_cast<int>(data.size()) + (address >> 8) + (address & 255) + type;
    char buf[8];
    std::string line = ":";
    auto put = [&](int v) {
        std::snprintf(buf, sizeof buf, "%02X", v & 255);
        line += buf;
    };
    put(static_cast<int>(data.size()));
    put(address >> 8);
    put(address & 255);
    put(type);
    for (int d : data) {
        put(d);
        sum += d;
    }
    put((256 - sum % 256) % 256);
    return line;
}

// Program memory as a file describes it: address -> byte, for every address it gives.
using Memory = std::map<int64_t, int>;

// Checks SoftwareImage and BlockMap against the memory a file gave (all of it, including
// addresses outside the loaded window), after the reset redirection and block checksums.
inline void ExpectImage(const SwitchState& st, const Memory& given) {
    std::vector<int> mem(49152, 255);
    std::set<int> blocks;
    for (const auto& [address, value] : given) {
        if (address < 0 || address >= 49152) continue;
        mem[static_cast<size_t>(address)] = value;
        blocks.insert(static_cast<int>(address / 64));
    }
    for (int i = 0; i < 4; ++i) mem[static_cast<size_t>(48952 + i)] = mem[static_cast<size_t>(i)];
    const int jump[4] = {0xA0, 0xEF, 0x5F, 0xF0};
    for (int i = 0; i < 4; ++i) mem[static_cast<size_t>(i)] = jump[i];
    blocks.insert(764);

    int wrongBytes = 0;
    for (int n = 0; n < 769; ++n) {
        const auto& block = st.SoftwareImage[static_cast<size_t>(n)];
        EXPECT_EQ(block[0], 0) << "block " << n;
        EXPECT_EQ(block[1], (n * 64 / 256) % 256) << "block " << n;
        EXPECT_EQ(block[2], (n * 64) % 256) << "block " << n;
        EXPECT_EQ(block[3], 64) << "block " << n;
        for (int k = 0; k < 64; ++k) {
            const int want = n < 768 ? mem[static_cast<size_t>(n * 64 + k)] : 255;
            if (block[static_cast<size_t>(4 + k)] != want && ++wrongBytes <= 10)
                ADD_FAILURE() << "address " << n * 64 + k << ": "
                              << block[static_cast<size_t>(4 + k)] << " instead of " << want;
        }
        int sum = 0;
        for (int b = 0; b < 69; ++b) sum += block[static_cast<size_t>(b)];
        EXPECT_EQ(sum % 256, 0) << "checksum of block " << n;
        const bool marked = (st.BlockMap[static_cast<size_t>(n / 16)] >> (n % 16)) & 1;
        EXPECT_EQ(marked, blocks.count(n) == 1) << "block " << n;
    }
    EXPECT_EQ(wrongBytes, 0);
    for (int w = 0; w < 49; ++w) EXPECT_EQ(st.BlockMap[static_cast<size_t>(w)] & ~0xFFFF, 0) << w;
}

}  // namespace sw::test
