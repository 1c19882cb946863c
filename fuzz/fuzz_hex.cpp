// Intel HEX files: any text through LoadHexText, the loader behind LoadHexFile.
//
// The first input byte chooses how the rest is used:
//   0: the bytes are the file as they stand;
//   1: the same, but every line that starts with ":" and holds hexadecimal digits gets the
//      checksum its own digits call for, so the fuzzer reaches the record handling behind it;
//   2: the bytes describe records (type, address, data); they are written as a well-formed
//      file (ending with the end record, then anything) and the loaded image is compared with
//      the program memory they describe.
//
// Always: a rejected file leaves no partial image (every block as after clearing, no block
// marked) and was reported with the "File Error" box; an accepted file gives 69-byte block
// records with the right header and checksum, byte values 0..255, the reset redirection in
// place, and no block marked beyond program memory.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <array>
#include <bitset>
#include <vector>

#include "FuzzSupport.h"
#include "state/SwitchState.h"
#include "update/HexLoader.h"

using namespace sw;

namespace {

class CountingDialogs : public Dialogs {
public:
    int boxes = 0;
    std::string lastTitle;
    Answer MessageBox(const std::string&, const std::string& title, Icon, Buttons) override {
        ++boxes;
        lastTitle = title;
        return Answer::Ok;
    }
    FileChoice SaveFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    FileChoice OpenFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char kDigits[] = "0123456789ABCDEF";

// Rewrites the checksum of a record line to the one its digits call for, when it can.
void FixChecksum(std::string& line) {
    if (line.size() < 11 || line[0] != ':') return;
    auto byteAt = [&](size_t pos) {
        const int hi = HexValue(line[pos]), lo = HexValue(line[pos + 1]);
        return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
    };
    const int count = byteAt(1);
    if (count < 0) return;
    const size_t checksumAt = 9 + 2 * static_cast<size_t>(count);
    if (line.size() < checksumAt + 2) return;
    int sum = 0;
    for (size_t pos = 1; pos < checksumAt; pos += 2) {
        const int b = byteAt(pos);
        if (b < 0) return;
        sum += b;
    }
    const int checksum = (256 - sum % 256) % 256;
    line[checksumAt] = kDigits[checksum >> 4];
    line[checksumAt + 1] = kDigits[checksum & 15];
}

std::string FixAllChecksums(const std::string& text) {
    std::string out;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string line = text.substr(from, end - from);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        FixChecksum(line);
        out += line;
        if (cr) out += '\r';
        if (last) break;
        out += '\n';
        from = end + 1;
    }
    return out;
}

// Appends the record line (without its line end) to `text`.
void AppendRecord(std::string& text, int type, int address, const std::vector<int>& data) {
    int sum = static_cast<int>(data.size()) + (address >> 8) + (address & 255) + type;
    text.push_back(':');
    auto put = [&](int v) {
        text.push_back(kDigits[(v >> 4) & 15]);
        text.push_back(kDigits[v & 15]);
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
}

// The program memory that described records fill: the byte at each address the loader places
// (below kHexWindowEnd; the loader drops the rest), -1 where nothing was described. Made once;
// Clear puts back only the addresses an input described (a tree of every byte described cost
// more than the loader itself).
class Memory {
public:
    Memory() {
        value_.fill(-1);
        described_.reserve(kMaxDescribedBytes);
    }
    void Clear() {
        for (int64_t a : described_) value_[static_cast<size_t>(a)] = -1;
        described_.clear();
    }
    // A later record for the same address replaces the byte, as in the loader.
    void Set(int64_t address, int value) {
        if (address < 0 || address >= kHexWindowEnd) return;
        int16_t& v = value_[static_cast<size_t>(address)];
        if (v < 0) described_.push_back(address);
        v = static_cast<int16_t>(value);
    }
    int At(int64_t address) const { return value_[static_cast<size_t>(address)]; }
    // Every address with a byte, each once, in no particular order.
    const std::vector<int64_t>& Described() const { return described_; }

    static constexpr int kMaxRecords = 40;
    static constexpr size_t kMaxDescribedBytes = kMaxRecords * kHexMaxDataBytes;

private:
    std::array<int16_t, kHexWindowEnd> value_;
    std::vector<int64_t> described_;
};

// Well-formed records from the input, and the program memory they describe.
std::string DescribedFile(FuzzedDataProvider& in, Memory& memory) {
    std::string text;
    int64_t upper = 0;
    const int records = in.ConsumeIntegralInRange(0, Memory::kMaxRecords);
    static std::vector<int> data;  // a record's bytes (kept: its room is reused)
    for (int r = 0; r < records && in.remaining_bytes() > 0; ++r) {
        const int kind = in.ConsumeIntegralInRange(0, 7);
        if (kind == 0) {  // extended linear address (upper 16 bits, kept below 0x8000)
            const int hi =
                in.ConsumeIntegralInRange(0, 2) == 0 ? in.ConsumeIntegralInRange(0, 127) : 0;
            const int lo = in.ConsumeIntegralInRange(0, 3) == 0 ? in.ConsumeIntegral<uint8_t>() : 0;
            AppendRecord(text, 4, 0, {hi, lo});
            text += "\r\n";
            upper = int64_t{hi} * 16777216 + int64_t{lo} * 65536;
        } else if (kind == 1) {  // records that change nothing (segment and start addresses)
            static const int kOther[] = {2, 3, 5};
            data.assign(in.ConsumeIntegralInRange(0, 4), 0);
            for (int& d : data) d = in.ConsumeIntegral<uint8_t>();
            const int type = in.PickValueInArray(kOther);
            AppendRecord(text, type, in.ConsumeIntegral<uint16_t>(), data);
            text += "\r\n";
        } else {
            const int address = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 0xC040)
                                                 : in.ConsumeIntegral<uint16_t>();
            data.assign(in.ConsumeIntegralInRange(0, 65), 0);
            for (int& d : data) d = in.ConsumeIntegral<uint8_t>();
            static const char* const kLineEnds[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
            AppendRecord(text, 0, address, data);
            text += in.PickValueInArray(kLineEnds);
            for (size_t k = 0; k < data.size(); ++k)
                memory.Set(upper + address + static_cast<int64_t>(k), data[k]);
        }
    }
    // The end record, then what follows it in some files (never read): more records, any text.
    AppendRecord(text, 1, 0, {});
    text += in.ConsumeBool() ? "\r\n" : "\r";
    if (in.ConsumeBool()) {
        AppendRecord(text, 0, 0, {1, 2, 3, 4});
        text += "\r\n";
    }
    text += in.ConsumeRemainingBytesAsString();
    return text;
}

using Image = decltype(SwitchState::SoftwareImage);
using Block = Image::value_type;

// Block n as clearing leaves it: its header, then 255 in every data byte and in the checksum.
Block ClearedBlock(int n) {
    Block b{};
    b[1] = (n * 64) / 256 % 256;
    b[2] = (n * 64) % 256;
    b[3] = 64;
    for (int k = 4; k < kBlockBytes; ++k) b[k] = 255;
    return b;
}

void PutChecksum(Block& b) {
    int sum = 0;
    for (int k = 0; k < kBlockBytes - 1; ++k) sum += b[k];
    b[kBlockBytes - 1] = (256 - sum % 256) % 256;
}

// The whole image after clearing, and the same with the block checksums written (what every
// block of a loaded image that received no data must hold). Built once; whole blocks are then
// compared at a time, instead of byte by byte on every input.
const Image& Cleared(bool withChecksums) {
    static const Image* images = [] {
        auto* img = new Image[2];
        for (int n = 0; n < kImageBlocks; ++n) {
            img[0][n] = img[1][n] = ClearedBlock(n);
            PutChecksum(img[1][n]);
        }
        return img;
    }();
    return images[withChecksums ? 1 : 0];
}

bool Marked(const SwitchState& st, int n) { return (st.BlockMap[n / 16] >> (n % 16)) & 1; }

// Blocks from..to-1 of the image equal those of `want`, compared in one go.
bool SameBlocks(const Image& image, const Image& want, int from, int to) {
    return std::memcmp(&image[from], &want[from], sizeof(Block) * static_cast<size_t>(to - from)) ==
           0;
}

void ExpectBlock(const SwitchState& st, int n, const Block& want, const char* what) {
    for (int k = 0; k < kBlockBytes; ++k)
        FUZZ_CHECK(st.SoftwareImage[n][k] == want[k], "%s: block %d byte %d = %d, not %d", what, n,
                   k, st.SoftwareImage[n][k], want[k]);
}

void CheckCleared(const SwitchState& st) {
    if (!SameBlocks(st.SoftwareImage, Cleared(false), 0, kImageBlocks))
        for (int n = 0; n < kImageBlocks; ++n)
            ExpectBlock(st, n, Cleared(false)[n], "rejected file");
    for (int w = 0; w < 49; ++w)
        FUZZ_CHECK(st.BlockMap[w] == 0, "rejected file: block map word %d = %d", w, st.BlockMap[w]);
}

// A loaded image: the marked blocks and block 0 (the loader jump) are well-formed block
// records; every other block is exactly as cleared, with its checksum.
void CheckLoaded(const SwitchState& st) {
    for (int n = 0; n < kImageBlocks;) {
        if (n != 0 && !Marked(st, n)) {
            int end = n + 1;
            while (end < kImageBlocks && !Marked(st, end)) ++end;
            if (!SameBlocks(st.SoftwareImage, Cleared(true), n, end))
                for (int m = n; m < end; ++m) ExpectBlock(st, m, Cleared(true)[m], "unmarked");
            n = end;
            continue;
        }
        const auto& b = st.SoftwareImage[n];
        FUZZ_CHECK(
            b[0] == 0 && b[1] == (n * 64) / 256 % 256 && b[2] == (n * 64) % 256 && b[3] == 64,
            "header of block %d", n);
        int sum = 0;
        for (int k = 0; k < kBlockBytes; ++k) {
            FUZZ_CHECK(b[k] >= 0 && b[k] <= 255, "block %d byte %d = %d", n, k, b[k]);
            sum += b[k];
        }
        FUZZ_CHECK(sum % 256 == 0, "checksum of block %d", n);
        ++n;
    }
    FUZZ_CHECK(st.SoftwareImage[0][4] == 0xA0 && st.SoftwareImage[0][5] == 0xEF &&
                   st.SoftwareImage[0][6] == 0x5F && st.SoftwareImage[0][7] == 0xF0,
               "reset entry not redirected");
    FUZZ_CHECK(st.BlockMap[47] & (1 << 12), "block 764 not marked");
    FUZZ_CHECK(st.BlockMap[48] == 0, "block beyond program memory marked");
    for (int w = 0; w < 48; ++w)
        FUZZ_CHECK(st.BlockMap[w] >= 0 && st.BlockMap[w] <= 0xFFFF, "block map word %d", w);
}

// The image that the described memory must give: every block the memory reaches as built from
// it, block 0 with the loader jump, block 764 with the file's first four bytes; every other
// block as cleared.
void CheckAgainstMemory(const SwitchState& st, const Memory& memory) {
    // The blocks built here (made once, only those in `built` are meaningful for an input).
    static Image* const expected = new Image;
    std::bitset<kImageBlocks> built, marked;
    marked.set(764);
    // Read through these: a bit reference for every block read costs more than the read.
    const auto& isBuilt = built;
    const auto& isMarked = marked;
    auto block = [&](int n) -> Block& {
        if (!isBuilt[n]) {
            (*expected)[n] = ClearedBlock(n);
            built.set(n);
        }
        return (*expected)[n];
    };
    for (int64_t address : memory.Described()) {
        const int n = static_cast<int>(address / 64);
        block(n)[4 + address % 64] = memory.At(address);
        marked.set(n);
    }
    const int jump[4] = {0xA0, 0xEF, 0x5F, 0xF0};
    for (int i = 0; i < 4; ++i) {
        const int value = memory.At(i);
        block(764)[60 + i] = value < 0 ? 255 : value;
    }
    for (int i = 0; i < 4; ++i) block(0)[4 + i] = jump[i];

    // Compared a word of the block map at a time; a word that differs names its first block.
    for (int w = 0; w * 16 < kImageBlocks; ++w) {
        int want = 0;
        for (int b = 0; b < 16 && w * 16 + b < kImageBlocks; ++b)
            if (isMarked[w * 16 + b]) want |= 1 << b;
        if (st.BlockMap[w] == want) continue;
        for (int n = w * 16; n < w * 16 + 16 && n < kImageBlocks; ++n)
            FUZZ_CHECK(Marked(st, n) == isMarked[n], "block %d marked wrongly", n);
    }
    // Every other block was compared with the cleared image by CheckLoaded.
    for (int n = 0; n < kImageBlocks; ++n) {
        if (!isBuilt[n]) continue;
        Block& want = (*expected)[n];
        PutChecksum(want);
        if (st.SoftwareImage[n] != want) ExpectBlock(st, n, want, "described memory");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int mode = data[0] % 3;
    FuzzedDataProvider in(data + 1, size - 1);
    static Memory* const memory = new Memory;
    memory->Clear();
    std::string text;
    if (mode == 2)
        text = DescribedFile(in, *memory);
    else
        text = in.ConsumeRemainingBytesAsString();
    if (mode == 1) text = FixAllChecksums(text);

    // The loader touches only the image and the block map, which every load clears first.
    SwitchState* st = &fuzz::State();
    // Leftovers of an earlier load must not survive a rejected one.
    st->SoftwareImage[3][10] = 0x12;
    st->BlockMap[0] = 0x8;
    CountingDialogs dialogs;
    HexLoader loader(*st, dialogs);
    // The text as the loader reads it from a file (reading the file itself is not fuzzed: it only
    // hands the bytes on).
    const bool ok = loader.LoadHexText(text, "firmware.hex");
    if (ok) {
        CheckLoaded(*st);
        if (mode == 2) CheckAgainstMemory(*st, *memory);
    } else {
        CheckCleared(*st);
        FUZZ_CHECK(dialogs.boxes >= 1 && dialogs.lastTitle == "File Error",
                   "rejected without the File Error box");
        FUZZ_CHECK(mode != 2, "a well-formed file was rejected");
    }
    return 0;
}
