// Comma-separated text reader.
#include "files/CSVParse.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace sw {

namespace {

// Only spaces are removed, not tabs. An empty or all-blank view gives an empty string. For
// example, "  ab c " gives b = 2 and e = 5, so substr(2, 4) = "ab c".
std::string TrimBlanks(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace

CSVParse::~CSVParse() { Close(); }

// Only the reading state is reset. The file name, separator, status, error text, current line and
// its fields all stay, so after the end of the file GetField still returns the fields of the last
// line read.
void CSVParse::Close() {
    if (reader_) std::fclose(reader_);  // a failure to close changes nothing for the reader
    reader_ = nullptr;
    open_ = false;
    readFailed_ = false;
    unread_.clear();
    next_ = 0;
}

void CSVParse::Text(std::string text) {
    Close();
    errorMessage_.clear();
    unread_ = std::move(text);
    open_ = true;
    status_ = true;
}

// Text taken as lines (before next_) is dropped before the new piece is appended, so unread_ holds
// at most the unfinished line plus one piece. When reading from Text, reader_ is null, so this
// always returns false. A read of zero bytes is a failure only if ferror says so; otherwise it is
// the end of the file.
bool CSVParse::ReadMore() {
    if (!reader_ || readFailed_) return false;
    char piece[4096];
    const size_t n = std::fread(piece, 1, sizeof piece, reader_);
    if (n == 0) {
        readFailed_ = std::ferror(reader_) != 0;
        return false;
    }
    unread_.erase(0, next_);
    next_ = 0;
    unread_.append(piece, n);
    return true;
}

void CSVParse::FieldSeperator(const std::string& value) { separator_ = TrimBlanks(value); }

void CSVParse::FileName(const std::string& path) {
    fileName_ = path;
    status_ = AccessTargetFile();
}

bool CSVParse::AccessTargetFile() {
    Close();
    status_ = true;
    errorMessage_.clear();
    int code = 0;
    std::error_code ec;
    // A folder is reported as EISDIR without trying to open it.
    if (std::filesystem::is_directory(fileName_, ec)) {
        code = EISDIR;
    } else {
        // errno is cleared first, so if fopen fails but leaves errno at zero, EIO is reported
        // instead of "0".
        errno = 0;
        reader_ = std::fopen(fileName_.c_str(), "rb");
        if (!reader_) code = errno ? errno : EIO;
    }
    if (code == 0) {
        open_ = true;
        return true;
    }
    errorMessage_ = std::to_string(code) + " " + std::strerror(code) + " in AccessTargetFile.";
    return false;
}

bool CSVParse::LoadNextLine() {
    if (!open_) return false;
    size_t end = unread_.find('\n', next_);
    // After ReadMore, next_ is 0 and the bytes already searched sit at 0..searched-1, so the
    // search resumes where it stopped. For example, with "abc" held and "d\n" read, searching from
    // 3 finds the line break at 4.
    while (end == std::string::npos) {
        const size_t searched = unread_.size() - next_;
        if (!ReadMore()) break;
        end = unread_.find('\n', next_ + searched);
    }
    // A failed read ends the file, even in the middle of a line.
    if (readFailed_) return false;
    if (end == std::string::npos) {
        if (next_ >= unread_.size()) return false;  // at the end
        end = unread_.size();                       // a last line without a line break
    }
    size_t length = end - next_;
    // Exactly one CR before the LF is removed: "a\r\n" gives "a", and "a\r\r\n" gives "a\r".
    if (length > 0 && unread_[next_ + length - 1] == '\r') --length;
    currentLine_.assign(unread_, next_, length);
    // A last line without a line break leaves next_ at the end of unread_, so the next call stops
    // at the end-of-file check.
    next_ = end < unread_.size() ? end + 1 : end;

    // Fields are kept as places in the line; the text is cut out only when one is fetched.
    fields_.clear();
    // An empty line leaves no fields, so FieldCount() is 0 and every GetField returns an empty
    // string.
    if (!currentLine_.empty()) {
        if (separator_.empty()) {
            fields_.push_back({0, currentLine_.size()});
        } else {
            size_t from = 0;
            for (;;) {
                // The separator may be several characters long. Adjacent separators give empty
                // fields, and a trailing separator gives an empty last field. For example, "a,,b,"
                // gives {0,1}, {2,0}, {3,1}, {5,0}.
                const size_t at = currentLine_.find(separator_, from);
                if (at == std::string::npos) {
                    fields_.push_back({from, currentLine_.size() - from});
                    break;
                }
                fields_.push_back({from, at - from});
                from = at + separator_.size();
            }
        }
    }
    return true;
}

std::string CSVParse::GetField(int FieldNum) const {
    if (FieldNum < 1 || FieldNum > FieldCount()) return {};
    const Field& field = fields_[static_cast<size_t>(FieldNum) - 1];
    return TrimBlanks(std::string_view(currentLine_).substr(field.from, field.length));
}

}  // namespace sw
