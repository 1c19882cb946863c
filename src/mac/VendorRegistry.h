// Vendor names of MAC addresses from the IEEE registry lists that Debian ships in the
// ieee-data package: MA-L (24-bit prefixes, oui.csv), MA-M (28 bits, mam.csv), MA-S and the
// older IAB (36 bits, oui36.csv and iab.csv). The longest registered prefix of an address
// names its vendor. Without the lists the registry is empty and every lookup answers "".
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

inline constexpr const char* kIeeeDataDir = "/usr/share/ieee-data";

class VendorRegistry {
public:
    // The lists found in `dir`; a list that is missing or unreadable adds nothing.
    static VendorRegistry LoadDirectory(const std::string& dir);

    // Adds the assignments of one list in the registry's CSV layout (a heading line, then
    // "Registry,Assignment,Organization Name,Organization Address" records; quoted fields may
    // hold commas, doubled quotes and line breaks). Returns how many assignments it took;
    // records whose assignment is not 6, 7 or 9 hexadecimal digits are skipped.
    size_t AddCsv(std::string_view text);
    // Makes what was added searchable; call once after the last AddCsv.
    void Finish();

    // The organisation that holds the longest registered prefix of `mac`; empty when none.
    std::string_view Lookup(uint64_t mac) const;
    // Number of assignments held.
    size_t Size() const;
    // Memory the registry holds, in bytes.
    size_t BytesHeld() const;

private:
    struct Block {
        uint64_t prefix;  // the assignment's digits as a number
        uint32_t name;    // index into ends_
        bool operator<(const Block& o) const { return prefix < o.prefix; }
    };
    std::string_view Name(uint32_t i) const;

    // Blocks by prefix length, longest first: 36, 28 and 24 bits.
    static constexpr std::array<int, 3> kBits{36, 28, 24};
    std::array<std::vector<Block>, 3> blocks_;
    // The names one after the other in one text, each once, and where each ends: a string of
    // its own for each of the tens of thousands of names would take twice the memory.
    std::string text_;
    std::vector<uint32_t> ends_;
};

// The registry of the installed lists (kIeeeDataDir, or the folder named by the environment
// variable SWITCHCONFIG_IEEE_DATA), read once per process on a thread of its own: the first
// call starts the reading, every call returns the same result.
std::shared_future<std::shared_ptr<const VendorRegistry>> SharedVendorRegistry();

// The registry if it has been read by now, otherwise null (never waits).
std::shared_ptr<const VendorRegistry> VendorRegistryIfReady();

}  // namespace sw
