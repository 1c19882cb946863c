// The trace file (switchconfig --trace FILE): the traffic monitor's lines, written as they
// happen and handed to the system line by line, so that a trace ends with the last message
// even when the program is killed.
#pragma once

#include <QFile>
#include <string>

#include "TrafficRecord.h"

namespace sw {

class TraceWriter {
public:
    // Creates (or empties) the file and writes its first line. False, with the reason in
    // `error`, when it cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file_.isOpen(); }
    // Writes one line. A failed write closes the trace and is reported in Error().
    void Write(const TrafficRecord& record);
    const std::string& Error() const { return error_; }

private:
    bool WriteLine(const std::string& line);

    QFile file_;
    std::string error_;
};

}  // namespace sw
