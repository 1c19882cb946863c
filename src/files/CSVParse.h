// Line-by-line reader of comma-separated text files. No quoting and no escaping: a field is
// whatever lies between two separators, with blanks at both ends removed when it is fetched.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace sw {

class CSVParse {
public:
    CSVParse() = default;
    ~CSVParse();
    CSVParse(const CSVParse&) = delete;
    CSVParse& operator=(const CSVParse&) = delete;

    // Text of the last failure to open ("<code> <description> in AccessTargetFile."); empty
    // after a successful open.
    std::string GetErrorMessage() const { return errorMessage_; }

    // The separator ("," at creation). Writing stores it with blanks at both ends removed.
    std::string FieldSeperator() const { return separator_; }
    void FieldSeperator(const std::string& value);

    // True when the file named last was opened for reading.
    bool Status() const { return status_; }

    // Number of fields of the line read last (an empty line has none).
    int FieldCount() const { return static_cast<int>(fields_.size()); }

    // Stores the name, closes any open file and opens this one; the result is in Status().
    void FileName(const std::string& path);

    // Reads `text` as the file's contents from here on (no file is opened; Status() is true).
    // The file named by FileName is read through the same line splitting, a piece at a time.
    void Text(std::string text);

    // Reads and splits the next line (CR LF or LF ends a line; a last line without a line break
    // is still read). False at the end of the file or on any failure, leaving the previous
    // fields in place.
    bool LoadNextLine();

    // Field number FieldNum (counted from 1) with blanks at both ends removed; empty when
    // FieldNum is below 1 or above FieldCount().
    std::string GetField(int FieldNum) const;

private:
    bool AccessTargetFile();
    void Close();
    // Appends the next piece of the file to the unread text; false at its end or on a failure.
    bool ReadMore();

    std::string fileName_;
    std::FILE* reader_ = nullptr;
    bool status_ = false;
    bool open_ = false;        // a file or a text is being read
    bool readFailed_ = false;  // the file could not be read on
    std::string unread_;       // what has been read of the source and not yet taken as lines
    size_t next_ = 0;          // where the next line begins in unread_
    struct Field {
        size_t from, length;  // in currentLine_
    };
    std::string currentLine_;
    std::vector<Field> fields_;
    std::string errorMessage_;
    std::string separator_ = ",";
};

}  // namespace sw
