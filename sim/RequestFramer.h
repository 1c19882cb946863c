// Cuts the bytes arriving from the line into Modbus requests. A request is complete when it has
// the length its function code implies (3, 4, 5, 6: 8 bytes; 15, 16: 9 + the byte count); bytes
// that form no known request are ended by silence and handed on as they are.
#pragma once

#include <string>
#include <vector>

namespace sw::sim {

class RequestFramer {
public:
    // Appends bytes; returns the requests they complete.
    std::vector<std::string> Feed(const std::string& bytes);
    // The line fell silent: whatever is left is one (probably broken) message.
    std::string Silence();
    bool Pending() const { return !buffer_.empty(); }
    void Clear() { buffer_.clear(); }

private:
    std::string buffer_;
};

}  // namespace sw::sim
