#include "mac/VendorRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <numeric>

namespace sw {

namespace {

// The lists of the ieee-data package, each in the registry's CSV layout.
constexpr std::array<const char*, 4> kLists{"oui.csv", "mam.csv", "oui36.csv", "iab.csv"};

// Reads CSV records one at a time, fields as RFC 4180 has them. Fields are handed out as views
// into the text; only a quoted field with doubled quotes in it is copied.
class CsvScanner {
public:
    explicit CsvScanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }

    // The next field of the current record; `last` tells whether it ended the record.
    std::string_view Field(bool& last) {
        std::string_view out;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            out = Quoted();
        } else {
            const size_t stop = std::min(text_.find_first_of(",\n", pos_), text_.size());
            out = text_.substr(pos_, stop - pos_);
            pos_ = stop;
        }
        // Anything between a closing quote and the separator belongs to the field too, as far
        // as a lenient reader can tell; it is dropped here.
        const size_t stop = std::min(text_.find_first_of(",\n", pos_), text_.size());
        last = stop >= text_.size() || text_[stop] == '\n';
        pos_ = stop + 1;
        return out;
    }

    // Skips the rest of the current record.
    void SkipRecord() {
        bool last = false;
        while (!last && !AtEnd()) Field(last);
    }

private:
    std::string_view Quoted() {
        ++pos_;  // the opening quote
        const size_t start = pos_;
        size_t quote = text_.find('"', pos_);
        if (quote == std::string_view::npos) {  // unterminated: the rest of the text
            pos_ = text_.size();
            return text_.substr(start);
        }
        if (quote + 1 >= text_.size() || text_[quote + 1] != '"') {
            pos_ = quote + 1;
            return text_.substr(start, quote - start);
        }
        scratch_.clear();
        while (true) {
            scratch_.append(text_.substr(pos_, quote - pos_));
            pos_ = quote + 1;
            if (pos_ < text_.size() && text_[pos_] == '"') {  // a doubled quote
                scratch_.push_back('"');
                ++pos_;
                quote = text_.find('"', pos_);
                if (quote == std::string_view::npos) {
                    scratch_.append(text_.substr(pos_));
                    pos_ = text_.size();
                    break;
                }
            } else {
                break;
            }
        }
        return scratch_;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string scratch_;
};

std::string_view Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

VendorRegistry VendorRegistry::LoadDirectory(const std::string& dir) {
    VendorRegistry r;
    for (const char* list : kLists) {
        std::ifstream in(dir + "/" + list, std::ios::binary | std::ios::ate);
        if (!in) continue;
        const std::streamoff size = in.tellg();
        if (size <= 0) continue;
        std::string text(static_cast<size_t>(size), '\0');
        in.seekg(0);
        if (!in.read(text.data(), size)) continue;
        r.AddCsv(text);
    }
    r.Finish();
    return r;
}

size_t VendorRegistry::AddCsv(std::string_view text) {
    CsvScanner scan(text);
    scan.SkipRecord();  // "Registry,Assignment,Organization Name,Organization Address"
    size_t taken = 0;
    while (!scan.AtEnd()) {
        bool last = false;
        scan.Field(last);  // the registry's name: the assignment's length says the same
        if (last) continue;
        const std::string_view assignment = Trimmed(scan.Field(last));
        if (last) continue;
        // Kept before the scanner moves on: the field may be its scratch.
        const std::string_view field = Trimmed(scan.Field(last));
        const size_t start = text_.size();
        text_.append(field);
        if (!last) scan.SkipRecord();

        const auto slot =
            std::find(kBits.begin(), kBits.end(), static_cast<int>(assignment.size() * 4));
        uint64_t prefix = 0;
        bool ok = slot != kBits.end() && !field.empty();
        for (char c : assignment) {
            const int v = HexValue(c);
            ok = ok && v >= 0;
            prefix = prefix << 4 | static_cast<uint64_t>(v < 0 ? 0 : v);
        }
        if (!ok) {
            text_.resize(start);
            continue;
        }
        blocks_[slot - kBits.begin()].push_back({prefix, static_cast<uint32_t>(ends_.size())});
        ends_.push_back(static_cast<uint32_t>(text_.size()));
        ++taken;
    }
    return taken;
}

void VendorRegistry::Finish() {
    for (auto& list : blocks_) {
        // A prefix listed twice keeps its first entry.
        std::stable_sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end(),
                               [](const Block& a, const Block& b) { return a.prefix == b.prefix; }),
                   list.end());
        list.shrink_to_fit();
    }
    // A maker with many assignments is named in each of them: each name is kept once.
    std::vector<uint32_t> order(ends_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [this](uint32_t a, uint32_t b) { return Name(a) < Name(b); });
    std::vector<uint32_t> kept(ends_.size());
    std::string text;
    std::vector<uint32_t> ends;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || Name(order[i]) != Name(order[i - 1])) {
            text.append(Name(order[i]));
            ends.push_back(static_cast<uint32_t>(text.size()));
        }
        kept[order[i]] = static_cast<uint32_t>(ends.size() - 1);
    }
    for (auto& list : blocks_)
        for (Block& b : list) b.name = kept[b.name];
    text.shrink_to_fit();
    ends.shrink_to_fit();
    text_ = std::move(text);
    ends_ = std::move(ends);
}

std::string_view VendorRegistry::Name(uint32_t i) const {
    const uint32_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(start, ends_[i] - start);
}

std::string_view VendorRegistry::Lookup(uint64_t mac) const {
    for (size_t i = 0; i < kBits.size(); ++i) {
        const uint64_t prefix = (mac & 0xFFFFFFFFFFFFull) >> (48 - kBits[i]);
        const auto& list = blocks_[i];
        const auto it = std::lower_bound(list.begin(), list.end(), Block{prefix, 0});
        if (it != list.end() && it->prefix == prefix) return Name(it->name);
    }
    return {};
}

size_t VendorRegistry::Size() const {
    size_t n = 0;
    for (const auto& list : blocks_) n += list.size();
    return n;
}

size_t VendorRegistry::BytesHeld() const {
    size_t n = text_.capacity() + ends_.capacity() * sizeof(uint32_t);
    for (const auto& list : blocks_) n += list.capacity() * sizeof(Block);
    return n;
}

std::shared_future<std::shared_ptr<const VendorRegistry>> SharedVendorRegistry() {
    static const std::shared_future<std::shared_ptr<const VendorRegistry>> shared =
        std::async(std::launch::async, [] {
            const char* dir = std::getenv("SWITCHCONFIG_IEEE_DATA");
            return std::make_shared<const VendorRegistry>(
                VendorRegistry::LoadDirectory(dir && *dir ? dir : kIeeeDataDir));
        }).share();
    return shared;
}

std::shared_ptr<const VendorRegistry> VendorRegistryIfReady() {
    const auto future = SharedVendorRegistry();
    if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    return future.get();
}

}  // namespace sw
