#include "LinkRecorder.h"

#include <QLoggingCategory>

namespace sw {

void LinkRecorder::Observe(const LinkMessage& m) {
    health_.Observe(m);
    TrafficRecord record = MakeRecord(m);
    if (trace_ && trace_->IsOpen()) {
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
