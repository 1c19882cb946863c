// MAC addresses as people write them. An address is held as a 48-bit number, its first byte
// most significant. Accepted notations: 00:1b:21:3c:4d:5e, 00-1B-21-3C-4D-5E, 001b.213c.4d5e,
// 001b21-3c4d5e, 001B213C4D5E, and the colon form without leading zeros (0:1b:21:3c:4d:5e).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

inline constexpr uint64_t kMacMask = 0xFFFFFFFFFFFFull;

// A whole address in one of the notations above; nothing for anything else.
std::optional<uint64_t> ParseMac(std::string_view text);

// The canonical form, upper case with colons: "00:1B:21:3C:4D:5E".
std::string FormatMac(uint64_t mac);

// Part of an address, as typed into a search box: "00:1b:21", "1B-21", "001b.21", "3c4d".
// Separators mark where bytes (":", "-", blank) or groups of two bytes (".") meet, so a match
// must line up with them; a fragment without separators matches at any digit.
class MacFragment {
public:
    // Nothing when the text cannot be part of an address (a character other than hexadecimal
    // digits and separators, no digit at all, more than twelve digits, separators of two kinds).
    static std::optional<MacFragment> Parse(std::string_view text);

    bool Matches(uint64_t mac) const;
    const std::string& Digits() const { return digits_; }  // upper-case hexadecimal digits

private:
    std::string digits_;
    std::vector<int> boundaries_;  // offsets into digits_ where a separator stood
    int period_ = 0;               // digits per group between separators; 0: no separators
};

}  // namespace sw
