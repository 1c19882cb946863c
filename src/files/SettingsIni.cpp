// settings.ini: read field by field, written as three fixed lines.
#include "files/SettingsIni.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "files/AtomicFile.h"
#include "state/Bits.h"
#include "state/Numbers.h"

namespace sw {

namespace {

const char kPortPrefix[] = "CommPort =";
// The terminating NUL is not counted. The match is case-sensitive and needs the space before "=",
// so "CommPort=3" and "commport =3" are ignored.
constexpr size_t kPortPrefixLength = sizeof(kPortPrefix) - 1;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The decimal number at the start of text: leading blanks skipped, an optional sign, digits
// with at most one point; reading stops at the first character that cannot continue it.
// Nothing readable is 0.
double LeadingDecimal(std::string_view text) {
    // For example, "  -3.5x" gives "-3.5", and "1.2.3" stops at the second point, giving "1.2". A
    // sign or point with no digit, such as "-." or ".", gives 0.
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(text[i++]);
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number.push_back(c);
    }
    if (!digits) return 0;
    return DecimalToDouble(number);
}

void TakeField(std::string_view field, std::vector<double>& ports) {
    // For example, the field "CommPort = 2.5" passes " 2.5" to LeadingDecimal. That gives 2.5,
    // which rounds half to even to 2. A non-numeric value such as "CommPort =x" still adds a port
    // of 0.
    if (field.substr(0, kPortPrefixLength) == kPortPrefix)
        ports.push_back(RoundHalfEven(LeadingDecimal(field.substr(kPortPrefixLength))));
    // Comments (";") and every other field are ignored.
}

// Fields and lines are looked at where they stand in the text (views), not copied out.
void ParseLine(std::string_view line, std::vector<double>& ports) {
    size_t i = 0;
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::string_view field;
        // Commas inside the quotes stay in the field. Text between the closing quote and the next
        // comma is dropped, and a missing closing quote takes the rest of the line.
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) close = line.size();
            field = line.substr(i + 1, close - i - 1);
            size_t comma = line.find(',', close);
            i = comma == std::string_view::npos ? line.size() : comma;
        } else {
            size_t comma = line.find(',', i);
            if (comma == std::string_view::npos) comma = line.size();
            field = line.substr(i, comma - i);
            i = comma;
        }
        TakeField(field, ports);
        // Every line gives at least one field, possibly empty, and a trailing comma gives one more
        // empty field. Empty fields never match the prefix.
        if (i >= line.size()) break;
        ++i;  // past the comma
    }
}

}  // namespace

std::vector<double> ParseSettingsIni(const std::string& text) {
    std::vector<double> ports;
    const std::string_view all(text);
    size_t from = 0;
    // A final line break ends the loop, with no extra empty line. Empty text gives no ports.
    while (from < all.size()) {
        size_t end = all.find('\n', from);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ParseLine(line, ports);
        from = end + 1;
    }
    return ports;
}

SettingsIniContent ReadSettingsIni(const std::string& appPath) {
    SettingsIniContent result;
    std::filesystem::path path = std::filesystem::path(appPath) / "settings.ini";
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    // The error_code overload of status reports any failure as a status that exists() rejects, so
    // an unreadable path also gives kFileNotFound.
    if (!std::filesystem::exists(status)) {
        result.errorCode = kFileNotFound;
        return result;
    }
    // A folder named settings.ini counts as an access error, not as a missing file.
    std::FILE* in =
        std::filesystem::is_directory(status) ? nullptr : std::fopen(path.string().c_str(), "rb");
    if (!in) {
        result.errorCode = kFileAccessError;
        return result;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    // The loop ends on either end of file or a read error, so ferror tells the two apart.
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        result.errorCode = kFileAccessError;
        return result;
    }
    // A file without any "CommPort =" field still counts as opened and gives an empty port list.
    result.opened = true;
    result.ports = ParseSettingsIni(text);
    return result;
}

// The comment lines begin with ";" and hold no comma, so parsing this text gives exactly one port,
// the written value.
std::string SettingsIniText(int port) {
    return "; Initialisation file for Managed Switch Software\r\n"
           ";Comm Port to use (normally 1 on a laptop)\r\n"
           "CommPort =" +
           std::to_string(port) + "\r\n";
}

int WriteSettingsIni(const std::string& appPath, int port) {
    // The code from ReplaceFileContents is returned as it is: its 76 and 75 match kPathNotFound
    // and kFileAccessError.
    return ReplaceFileContents((std::filesystem::path(appPath) / "settings.ini").string(),
                               SettingsIniText(port));
}

}  // namespace sw
