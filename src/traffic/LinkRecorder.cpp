#include "LinkRecorder.h"

#include <QLoggingCategory>

#include "MessageSummary.h"

namespace sw {

void LinkRecorder::Observe(const LinkMessage& m) {
    health_.Observe(m);
    // What a message means is worked out only for the trace file: the monitor works it out for
    // the rows it shows, and most messages are never shown.
    const bool tracing = trace_ && trace_->IsOpen();
    TrafficRecord record = tracing ? MakeRecord(m) : TrafficRecord{m, {}, IsError(m)};
    if (tracing) {
        trace_->Write(record);
        if (!trace_->IsOpen())
            qWarning("switchconfig: the trace file stopped: %s", trace_->Error().c_str());
    }
    model_.Add(std::move(record));
}

bool LinkRecorder::StartTrace(const std::string& path, std::string& error) {
    auto trace = std::make_unique<TraceWriter>();
    if (!trace->Open(path, error)) return false;
    trace_ = std::move(trace);
    return true;
}

}  // namespace sw
