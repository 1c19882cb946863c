/*
 * Writes the trace file one line per message. Open creates or truncates the file and writes a
 * header line. The first failed write closes the file and keeps the reason in error_, so later
 * calls to Write do nothing.
 */
#include "TraceWriter.h"

#include <QDateTime>

namespace sw {

bool TraceWriter::Open(const std::string& path, std::string& error) {
    file_.setFileName(QString::fromStdString(path));
    // Unbuffered: every line goes to the system as it is written.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error = file_.errorString().toStdString();
        return false;
    }
    const std::string started =
        QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss t").toStdString();
    // If the header line fails, WriteLine has already closed the file and set error_. Open passes
    // that reason on to its caller.
    if (!WriteLine("# switchconfig link trace, started " + started +
                   " (time, direction, length, bytes, verdict, meaning)")) {
        error = error_;
        return false;
    }
    return true;
}

void TraceWriter::Write(const TrafficRecord& record) {
    if (file_.isOpen()) WriteLine(TrafficLine(record));
}

bool TraceWriter::WriteLine(const std::string& line) {
    const std::string text = line + '\n';
    if (file_.write(text.data(), static_cast<qint64>(text.size())) ==
        static_cast<qint64>(text.size()))
        return true;
    error_ = file_.errorString().toStdString();
    // After this close, IsOpen returns false, and LinkRecorder checks exactly that to warn that
    // the trace stopped.
    file_.close();
    return false;
}

}  // namespace sw
