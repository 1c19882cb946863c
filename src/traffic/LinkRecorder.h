// Listens to the link (frmComms' observer) and hands every message to the health counts, the
// traffic monitor's model and, when one was asked for, the trace file.
#pragma once

#include <memory>
#include <string>

#include "LinkHealth.h"
#include "TraceWriter.h"
#include "TrafficModel.h"

namespace sw {

class LinkRecorder {
public:
    explicit LinkRecorder(size_t capacity = kTrafficCapacity) : model_(capacity) {}

    void Observe(const LinkMessage& m);
    // Starts the trace file; false, with the reason, when it cannot be written.
    bool StartTrace(const std::string& path, std::string& error);

    LinkHealth& Health() { return health_; }
    TrafficModel& Model() { return model_; }
    const TraceWriter* Trace() const { return trace_.get(); }

private:
    LinkHealth health_;
    TrafficModel model_;
    std::unique_ptr<TraceWriter> trace_;
};

}  // namespace sw
