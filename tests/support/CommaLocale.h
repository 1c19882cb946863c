// Puts the C library's number conventions (LC_NUMERIC) into a locale whose decimal separator is
// a comma, as a German or French desktop session does once Qt has taken the locale from the
// environment, and restores them when it goes away. When the system has no such locale, one is
// compiled into a temporary folder with localedef (when the locale sources are installed);
// Active() tells whether a comma locale is in force.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace sw::test {

class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = old ? old : "C";
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
            if (TryLocale(name)) return;
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "comma-locale-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        // Only the number conventions are used: the small single-byte character map builds in a
        // fraction of the time UTF-8's takes (a quarter of a second, not over one).
        const std::string command =
            "localedef -i de_DE -f ISO-8859-1 '" + folder_ + "/de_DE.ISO-8859-1' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1) return;
        const char* oldPath = std::getenv("LOCPATH");
        const bool hadLocPath = oldPath != nullptr;
        const std::string savedLocPath = hadLocPath ? oldPath : "";
        setenv("LOCPATH", folder_.c_str(), 1);
        TryLocale("de_DE.ISO-8859-1");
        // The locale is loaded now: its files are no longer needed (nothing is left behind even
        // when the process does not end normally).
        if (hadLocPath)
            setenv("LOCPATH", savedLocPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool Active() const { return active_; }

private:
    bool TryLocale(const char* name) {
        if (!std::setlocale(LC_NUMERIC, name)) return false;
        const std::lconv* conv = std::localeconv();
        active_ = conv && std::string(conv->decimal_point) == ",";
        if (!active_) std::setlocale(LC_NUMERIC, saved_.c_str());
        return active_;
    }

    std::string saved_;
    std::string folder_;
    bool active_ = false;
};

}  // namespace sw::test
