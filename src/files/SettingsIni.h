// settings.ini in the program's folder: the comm-port number.
#pragma once

#include <string>
#include <vector>

namespace sw {

inline constexpr int kFileNotFound = 53;     // the file does not exist
inline constexpr int kFileAccessError = 75;  // it exists but cannot be read or written
inline constexpr int kPathNotFound = 76;     // the folder does not exist

struct SettingsIniContent {
    bool opened = false;
    int errorCode = 0;  // when not opened: kFileNotFound or kFileAccessError
    // The value of every "CommPort =" field in file order, already taken to the nearest whole
    // number (halves to even). Kept as doubles so the caller can tell a value that does not fit
    // a 16-bit port number.
    std::vector<double> ports;
};

// The port numbers in the text of an initialisation file (fields split at commas, leading
// blanks skipped, quoted fields unquoted, ";" comments, "CommPort =" port fields).
std::vector<double> ParseSettingsIni(const std::string& text);

// Reads appPath + "/settings.ini".
SettingsIniContent ReadSettingsIni(const std::string& appPath);

// The text WriteSettingsIni writes for `port`: three lines, CR LF.
std::string SettingsIniText(int port);

// Writes appPath + "/settings.ini" (three lines, CR LF). Returns 0, or the failure's code
// (kPathNotFound, kFileAccessError); the old file is then left as it was.
int WriteSettingsIni(const std::string& appPath, int port);

}  // namespace sw
