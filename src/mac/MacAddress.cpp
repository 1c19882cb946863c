/*
 * Parses written MAC addresses into 48-bit numbers, formats them back in colon form, and matches
 * typed search fragments against addresses. ParseMac and MacFragment::Parse both trim the text and
 * split it with Split. MacFragment::Parse first tries a whole address and falls back to a fragment
 * that keeps its digits, the offsets where separators stood and the group width. Matches looks for
 * those digits in the address's twelve canonical digits and accepts a hit only where every
 * separator falls on a group edge.
 */
#include "mac/MacAddress.h"

#include <cctype>

namespace sw {

namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool IsSeparator(char c) { return c == ':' || c == '-' || c == '.' || c == ' '; }

// Digits per group that a separator stands between.
int PeriodOf(char separator) { return separator == '.' ? 4 : 2; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits at one kind of separator; false when the text holds anything but hexadecimal digits
// and that separator, or separators of two kinds.
bool Split(std::string_view text, char& separator, std::vector<std::string>& groups) {
    separator = 0;
    // Starts with one empty group, so text without separators gives one group, and each separator
    // opens a new one; "::" therefore leaves an empty group between.
    groups.assign(1, std::string());
    for (char c : text) {
        if (IsHex(c)) {
            groups.back().push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        } else if (IsSeparator(c)) {
            // The first separator fixes the kind, so "00:1b-21" is refused.
            if (separator != 0 && c != separator) return false;
            separator = c;
            groups.emplace_back();
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<uint64_t> ParseMac(std::string_view text) {
    char sep = 0;
    std::vector<std::string> groups;
    if (!Split(Trim(text), sep, groups)) return std::nullopt;
    std::string digits;
    // A lone group must already hold all twelve digits, which the size check below enforces; blank
    // text ends there as one empty group.
    if (groups.size() == 1) {
        digits = groups[0];
    } else if (groups.size() == 6 && sep != '.') {
        for (const std::string& g : groups) {
            if (g.empty() || g.size() > 2) return std::nullopt;
            // One-digit byte groups get a leading zero: "0:1b:2:3c:4d:5e" becomes "001B023C4D5E".
            digits += (g.size() == 1 ? "0" : "") + g;
        }
    } else if ((groups.size() == 3 && sep == '.') || (groups.size() == 2 && sep != '.')) {
        // Three dotted groups must be 12 / 3 = 4 digits each, two dash or colon groups 12 / 2 = 6.
        const size_t width = 12 / groups.size();
        for (const std::string& g : groups) {
            if (g.size() != width) return std::nullopt;
            digits += g;
        }
    } else {
        return std::nullopt;
    }
    if (digits.size() != 12) return std::nullopt;
    // The digits are exactly twelve hexadecimal characters here, so the value fits 48 bits.
    return std::stoull(digits, nullptr, 16);
}

std::string FormatMac(uint64_t mac) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(17);
    // Byte 5 is the most significant, so it is written first: 0x001B213C4D5E gives
    // "00:1B:21:3C:4D:5E".
    for (int byte = 5; byte >= 0; --byte) {
        const unsigned v = (mac >> (8 * byte)) & 0xFF;
        out.push_back(kDigits[v >> 4]);
        out.push_back(kDigits[v & 15]);
        if (byte > 0) out.push_back(':');
    }
    return out;
}

std::optional<MacFragment> MacFragment::Parse(std::string_view text) {
    // A whole address becomes twelve digits with no boundaries, so it matches only that address.
    if (const auto whole = ParseMac(text)) {
        MacFragment f;
        f.digits_ = FormatMac(*whole);
        std::erase(f.digits_, ':');
        return f;
    }
    char sep = 0;
    std::vector<std::string> groups;
    if (!Split(Trim(text), sep, groups)) return std::nullopt;
    MacFragment f;
    // Without a separator, period_ stays 0 and no boundary is recorded, so Matches never divides
    // by it.
    if (sep != 0) f.period_ = PeriodOf(sep);
    for (size_t i = 0; i < groups.size(); ++i) {
        std::string g = groups[i];
        const bool interior = i > 0 && i + 1 < groups.size();
        if (interior) {
            // A group between two separators is whole: "0:1b:2:21" means 00 1B 02 21.
            if (g.empty() || g.size() > static_cast<size_t>(f.period_)) return std::nullopt;
            g.insert(0, f.period_ - g.size(), '0');
        } else if (g.size() > (groups.size() == 1 ? 12u : static_cast<size_t>(f.period_))) {
            return std::nullopt;  // an end group longer than a group: not this notation
        }
        // Marks where the next group starts: "B:21" records offset 1.
        if (i > 0) f.boundaries_.push_back(static_cast<int>(f.digits_.size()));
        f.digits_ += g;
    }
    if (f.digits_.empty() || f.digits_.size() > 12) return std::nullopt;
    return f;
}

bool MacFragment::Matches(uint64_t mac) const {
    std::string all = FormatMac(mac);
    std::erase(all, ':');
    // Searches from pos + 1, so overlapping hits are tried too.
    for (size_t pos = all.find(digits_); pos != std::string::npos;
         pos = all.find(digits_, pos + 1)) {
        bool aligned = true;
        for (int b : boundaries_)
            if ((static_cast<int>(pos) + b) % period_ != 0) aligned = false;
        if (aligned) return true;
    }
    return false;
}

}  // namespace sw
