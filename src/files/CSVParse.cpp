// Comma-separated text reader.
#include "files/CSVParse.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sw {

namespace {

std::string TrimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

CSVParse::~CSVParse() { Close(); }

void CSVParse::Close() {
    if (reader_) std::fclose(reader_);  // a failure to close changes nothing for the reader
    reader_ = nullptr;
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
    if (std::filesystem::is_directory(fileName_, ec)) {
        code = EISDIR;
    } else {
        errno = 0;
        reader_ = std::fopen(fileName_.c_str(), "rb");
        if (!reader_) code = errno ? errno : EIO;
    }
    if (code == 0) return true;
    errorMessage_ = std::to_string(code) + " " + std::strerror(code) + " in AccessTargetFile.";
    return false;
}

bool CSVParse::LoadNextLine() {
    if (!reader_) return false;
    int c = std::getc(reader_);
    if (c == EOF) return false;  // at the end of the file, or a read error
    std::string line;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::getc(reader_);
    }
    if (c == EOF && std::ferror(reader_)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    currentLine_ = std::move(line);
    fields_.clear();
    if (!currentLine_.empty()) {
        if (separator_.empty()) {
            fields_.push_back(currentLine_);
        } else {
            size_t from = 0;
            for (;;) {
                size_t at = currentLine_.find(separator_, from);
                if (at == std::string::npos) {
                    fields_.push_back(currentLine_.substr(from));
                    break;
                }
                fields_.push_back(currentLine_.substr(from, at - from));
                from = at + separator_.size();
            }
        }
    }
    return true;
}

std::string CSVParse::GetField(int FieldNum) const {
    if (FieldNum < 1 || FieldNum > FieldCount()) return {};
    return TrimBlanks(fields_[static_cast<size_t>(FieldNum) - 1]);
}

}  // namespace sw
