#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/SerialPort.h"

namespace sw::test {

// An in-memory port: records what is written, delivers what the test feeds it.
class FakeSerialPort : public SerialPort {
public:
    std::vector<std::string> written;
    std::string pending;
    std::string unseen;  // arrived at the port, not yet reported to the receive handler
    std::string settings = "115200,N,8,1";
    int port = 0;
    bool open = false;
    bool rts = false;
    int openError = 0;  // returned by the next Open calls while non-zero
    int opens = 0, closes = 0;
    std::vector<std::string> settingsHistory;
    std::function<void()> onReceive;
    int threshold = 1;            // the receive threshold last asked for
    std::vector<int> thresholds;  // every change of it, in order
    // Hand bytes over only once the threshold is reached, as a terminal does; fewer wait for
    // TakeInput.
    bool honourThreshold = false;
    int wakes = 0;  // calls of the receive handler

    int SetCommPort(int p) override {
        port = p;
        return 0;
    }
    int CommPort() const override { return port; }
    int SetSettings(const std::string& s) override {
        settings = s;
        settingsHistory.push_back(s);
        return 0;
    }
    std::string Settings() const override { return settings; }
    int SetRTSEnable(bool on) override {
        rts = on;
        return 0;
    }
    int Open() override {
        ++opens;
        if (openError) return openError;
        if (open) return 8005;
        open = true;
        return 0;
    }
    void Close() override {
        ++closes;
        open = false;
    }
    bool IsOpen() const override { return open; }
    std::function<void()> onWrite;  // runs while a message is being written
    void Write(const std::string& bytes) override {
        if (onWrite) onWrite();
        written.push_back(bytes);
    }
    std::string TakeInput() override {
        std::string s;
        s.swap(pending);
        return s;
    }
    void SetReceiveHandler(std::function<void()> h) override { onReceive = std::move(h); }
    bool InputWaiting() const override {
        return !unseen.empty() || (honourThreshold && !pending.empty());
    }
    void SetReceiveThreshold(int bytes) override {
        if (bytes == threshold) return;
        threshold = bytes;
        thresholds.push_back(bytes);
    }

    // Test side: bytes arrive from the line.
    void Feed(const std::string& bytes) {
        pending += bytes;
        if (honourThreshold && pending.size() < static_cast<size_t>(threshold)) return;
        ++wakes;
        if (onReceive) onReceive();
    }
    // Test side: the bytes that arrived unseen are reported.
    void ReportUnseen() {
        std::string bytes;
        bytes.swap(unseen);
        Feed(bytes);
    }
    std::string LastWritten() const { return written.empty() ? std::string() : written.back(); }
};

}  // namespace sw::test
