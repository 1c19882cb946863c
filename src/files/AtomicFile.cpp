#include "files/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "files/SettingsIni.h"

namespace sw {

namespace fs = std::filesystem;

namespace {

std::string RandomSuffix() {
    static std::mt19937_64 gen{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string s;
    auto v = gen();
    for (int i = 0; i < 12; ++i, v >>= 4) s.push_back(digits[v & 15]);
    return s;
}

// Overwrites the existing file, then cuts it to the new length. Not safe against a crash in the
// middle, so only for when no temporary file can be made.
int WriteInPlace(const fs::path& target, const std::string& bytes) {
    std::FILE* out = std::fopen(target.string().c_str(), "r+b");
    if (!out) return kFileAccessError;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fflush(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok) fs::resize_file(target, bytes.size(), ec);
    return ok && !ec ? 0 : kFileAccessError;
}

}  // namespace

int ReplaceFileContents(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::path target(path);
    if (target.filename().empty()) return kFileAccessError;
    // Writing through a link replaces the file it points to, not the link.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec) return kFileAccessError;
        target = resolved;
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    if (!fs::is_directory(dir, ec)) return kPathNotFound;

    bool existed = fs::exists(target, ec);
    fs::perms oldPerms = fs::perms::unknown;
    if (existed) {
        if (!fs::is_regular_file(target, ec)) return kFileAccessError;
        // A file the user may not write to stays as it is.
        std::FILE* probe = std::fopen(target.string().c_str(), "r+b");
        if (!probe) return kFileAccessError;
        std::fclose(probe);
        oldPerms = fs::status(target, ec).permissions();
    }

    fs::path temp;
    std::FILE* out = nullptr;
    for (int attempt = 0; attempt < 8 && !out; ++attempt) {
        temp = dir / ("." + target.filename().string() + "." + RandomSuffix() + ".tmp");
        out = std::fopen(temp.string().c_str(), "wbx");
    }
    // A folder where the user may change the file but not create one beside it: write the file
    // itself, as an editor would.
    if (!out) return existed ? WriteInPlace(target, bytes) : kFileAccessError;

    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fflush(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (ok && oldPerms != fs::perms::unknown) fs::permissions(temp, oldPerms, ec);
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        return kFileAccessError;
    }
    return 0;
}

}  // namespace sw
