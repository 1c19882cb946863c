// Intel HEX loading.
#include "update/HexLoader.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "state/HexToNumber.h"

namespace sw {

namespace {

// Record types.
constexpr int kDataRecord = 0;
constexpr int kEndOfFileRecord = 1;
constexpr int kExtendedLinearAddress = 4;

constexpr const char* kAborted = "Software Download will be aborted!";
constexpr int kResetBlock = kResetCopyAddress / 64;  // 764
constexpr std::array<int32_t, 4> kLoaderJump{0xA0, 0xEF, 0x5F, 0xF0};

using Image = decltype(SwitchState::SoftwareImage);
using Block = Image::value_type;

// The value of byte 68 that makes the bytes of the block sum to 0 modulo 256.
int32_t BlockChecksum(const Block& block) {
    int s = 0;
    for (size_t b = 0; b < 68; ++b) s = (s + block[b]) % 256;
    return (256 - s) % 256;
}

// Block n as cleared: its header, then 255 in every data byte and in the checksum byte.
// `checksums`: byte 68 holds the block's checksum instead.
const Image& ClearedImage(bool checksums) {
    static const Image* images = [] {
        auto* img = new Image[2];
        for (size_t n = 0; n < img[0].size(); ++n) {
            auto& block = img[0][n];
            block[0] = 0;
            block[1] = static_cast<int32_t>((n * 64) / 256 % 256);
            block[2] = static_cast<int32_t>((n * 64) % 256);
            block[3] = 64;
            for (size_t b = 4; b < block.size(); ++b) block[b] = 255;
            img[1][n] = block;
            img[1][n][68] = BlockChecksum(block);
        }
        return img;
    }();
    return images[checksums ? 1 : 0];
}

// The next line of `text` from `at` on, without its line break: LF, CR LF, or CR alone (as
// older tools write). False at the end of the text.
bool NextLine(const std::string& text, size_t& at, std::string& line) {
    if (at >= text.size()) return false;
    const size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) {
        line.assign(text, at, std::string::npos);
        at = text.size();
        return true;
    }
    line.assign(text, at, end - at);
    at = end + 1;
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    return true;
}

}  // namespace

int CountBits(int32_t mask) {
    int n = 0;
    for (int b = 0; b < 16; ++b)
        if (mask & (1 << b)) ++n;
    return n;
}

void HexLoader::FileError(const std::string& text) {
    dialogs_.MessageBox(text + "\r" + kAborted, "File Error", Icon::Critical, Buttons::Ok);
}

bool HexLoader::LoadHexFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    auto refuse = [&](const std::string& message) {
        ClearImage();
        FileError(message);
        return false;
    };
    std::error_code ec;
    std::FILE* in =
        std::filesystem::is_directory(path, ec) ? nullptr : std::fopen(path.c_str(), "rb");
    if (!in) return refuse("Cannot open " + name);
    const auto size = std::filesystem::file_size(path, ec);
    std::string text;
    bool failed = !ec && size > kHexMaxFileBytes;
    char buffer[65536];
    size_t got = 0;
    while (!failed && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        text.append(buffer, got);
        failed = text.size() > kHexMaxFileBytes;
    }
    const bool tooLarge = failed;
    failed = failed || std::ferror(in) != 0;
    std::fclose(in);
    if (tooLarge) return refuse(name + " is too large for a software file");
    if (failed) return refuse("Cannot read " + name);
    return LoadHexText(text, name);
}

bool HexLoader::LoadHexText(const std::string& text, const std::string& name) {
    ClearImage();
    hexUpperAddress_ = 0;
    auto fail = [&](const std::string& message) {
        UndoWrites();
        FileError(message);
        return false;
    };
    long lineNumber = 0;
    size_t at = 0;
    std::string line;
    for (;;) {
        // Without its end record the file was cut short (an interrupted copy, say): part of the
        // software would be missing.
        if (!NextLine(text, at, line))
            return fail(name + " is incomplete: its end-of-file record is missing");
        ++lineNumber;
        if (line.empty()) continue;
        const int result = ParseHexLine(line);
        if (result == kHexEndOfFile) break;  // anything after the end record is not read
        if (result != kHexLineOk)
            return fail("Error in file at Line " + std::to_string(lineNumber));
    }
    RedirectResetVector();
    ChecksumBlocks();
    return true;
}

int HexLoader::ParseHexLine(const std::string& line) {
    if (line.empty() || line[0] != ':') return kHexLineOk;

    // Character positions below are counted from 0 (":" at 0).
    // A character that is not hexadecimal is reported once; the line then counts as damaged
    // (one box for it, not one per byte of a garbled line).
    bool garbled = false;
    auto byteAt = [&](size_t pos) {
        if (garbled) return 0;
        std::string group = line.substr(pos, 2);
        bool valid = true;
        const int value = static_cast<int>(HexToNumber(group, dialogs_, &valid));
        garbled = !valid;
        return value;
    };
    if (line.size() < 3) return kHexChecksumError;
    const int count = byteAt(1);
    if (garbled) return kHexChecksumError;
    if (count > kHexMaxDataBytes) return kHexBadRecord;
    // A record shorter than its byte count announces cannot carry a valid checksum.
    if (line.size() < 11 + 2 * static_cast<size_t>(count)) return kHexChecksumError;

    const int addressHigh = byteAt(3);
    const int addressLow = byteAt(5);
    const int type = byteAt(7);
    std::array<int, kHexMaxDataBytes> data{};
    int sum = count + addressHigh + addressLow + type;
    for (int k = 0; k < count; ++k) {
        data[static_cast<size_t>(k)] = byteAt(9 + 2 * static_cast<size_t>(k));
        sum += data[static_cast<size_t>(k)];
    }
    const int checksum = byteAt(9 + 2 * static_cast<size_t>(count));
    if (garbled || (256 - sum % 256) % 256 != checksum) return kHexChecksumError;

    if (type == kDataRecord) {
        const int64_t base = hexUpperAddress_ + addressHigh * 256 + addressLow;
        for (int k = 0; k < count; ++k) {
            const int64_t address = base + k;
            if (address >= kHexWindowEnd) continue;  // above program memory: dropped
            const auto block = static_cast<size_t>(address / 64);
            st_.SoftwareImage[block][static_cast<size_t>(address % 64 + 4)] =
                data[static_cast<size_t>(k)];
            written_.set(block);
            auto& mask = st_.BlockMap[static_cast<size_t>(address / 1024)];
            mask |= 1 << ((address % 1024) / 64);
        }
    } else if (type == kExtendedLinearAddress) {
        // The upper address must fit a signed 32-bit number.
        if (count < 2 || data[0] >= 128) return kHexBadRecord;
        hexUpperAddress_ = int64_t{data[0]} * 16777216 + int64_t{data[1]} * 65536;
    } else if (type == kEndOfFileRecord) {
        return kHexEndOfFile;
    }
    return kHexLineOk;
}

void HexLoader::ClearImage() {
    st_.SoftwareImage = ClearedImage(false);
    st_.BlockMap.fill(0);
    written_.reset();
    cleared_ = true;
}

void HexLoader::UndoWrites() {
    const Image& cleared = ClearedImage(false);
    const auto& written = written_;  // read only: no bit reference made for every block
    for (size_t n = 0; n < written.size(); ++n)
        if (written[n]) st_.SoftwareImage[n] = cleared[n];
    st_.BlockMap.fill(0);
    written_.reset();
}

void HexLoader::RedirectResetVector() {
    auto& first = st_.SoftwareImage[0];
    auto& keep = st_.SoftwareImage[kResetBlock];
    const size_t keepAt = kResetCopyAddress % 64 + 4;  // byte 60
    for (size_t i = 0; i < 4; ++i) keep[keepAt + i] = first[4 + i];
    st_.BlockMap[kResetBlock / 16] |= 1 << (kResetBlock % 16);
    for (size_t i = 0; i < 4; ++i) first[4 + i] = kLoaderJump[i];
    written_.set(0);
    written_.set(kResetBlock);
}

void HexLoader::ChecksumBlocks() {
    const Image& cleared = ClearedImage(true);
    const auto& written = written_;  // read only: no bit reference made for every block
    for (size_t n = 0; n < st_.SoftwareImage.size(); ++n) {
        auto& block = st_.SoftwareImage[n];
        if (cleared_ && !written[n]) {
            block[68] = cleared[n][68];
            continue;
        }
        block[68] = BlockChecksum(block);
    }
}

}  // namespace sw
