// How long reading the IEEE registry lists takes, and what one vendor lookup costs.
//
//   vendor_bench [--runs N] [--dir DIR]
//
// Reads the lists N times (default 10) and reports the fastest and the median read, then times
// a million lookups of random addresses (most of them in no registered block, so each lookup
// searches all three prefix lengths: the slowest case).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mac/MacAddress.h"
#include "mac/VendorRegistry.h"

int main(int argc, char* argv[]) {
    int runs = 10;
    std::string dir = sw::kIeeeDataDir;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: vendor_bench [--runs N] [--dir DIR]\n");
            return 2;
        }
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    size_t size = 0;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        const sw::VendorRegistry reg = sw::VendorRegistry::LoadDirectory(dir);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        size = reg.Size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("registry: %zu assignments from %s\n", size, dir.c_str());
    std::printf("held: %.0f kB\n",
                static_cast<double>(sw::VendorRegistry::LoadDirectory(dir).BytesHeld()) / 1024);
    std::printf("read: fastest %.1f ms, median %.1f ms over %d runs (goal: under 100 ms)\n",
                ms.front(), ms[ms.size() / 2], runs);

    const sw::VendorRegistry reg = sw::VendorRegistry::LoadDirectory(dir);
    std::mt19937_64 rng(1);
    std::vector<uint64_t> macs(1 << 16);
    for (uint64_t& m : macs) m = rng() & sw::kMacMask;
    constexpr int kLookups = 1000000;
    size_t found = 0;
    const auto t0 = Clock::now();
    for (int i = 0; i < kLookups; ++i) found += !reg.Lookup(macs[i & 0xFFFF]).empty();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    std::printf("lookup: %.0f ns each (%d lookups, %zu named)\n", ns / kLookups, kLookups, found);
    return 0;
}
