// A serial port that hands everything to another one; benchmarks and tests derive from it to
// watch what passes through (Write and TakeInput).
#pragma once

#include <functional>
#include <string>

#include "platform/SerialPort.h"

namespace sw {

// Each override passes its arguments straight to the wrapped port and returns its result
// unchanged. A derived class overrides only the calls it wants to watch, and calls the base
// version to keep the inner port's behaviour.
class ForwardingPort : public SerialPort {
public:
    // The inner port is held by reference and not owned, so it must outlive this wrapper.
    explicit ForwardingPort(SerialPort& inner) : inner_(inner) {}

    int SetCommPort(int p) override { return inner_.SetCommPort(p); }
    int CommPort() const override { return inner_.CommPort(); }
    int SetSettings(const std::string& s) override { return inner_.SetSettings(s); }
    std::string Settings() const override { return inner_.Settings(); }
    int SetRTSEnable(bool on) override { return inner_.SetRTSEnable(on); }
    int Open() override { return inner_.Open(); }
    void Close() override { inner_.Close(); }
    bool IsOpen() const override { return inner_.IsOpen(); }
    void Write(const std::string& bytes) override { inner_.Write(bytes); }
    std::string TakeInput() override { return inner_.TakeInput(); }
    // The handler is installed on the inner port, so arriving bytes trigger it from there, not
    // through this wrapper.
    void SetReceiveHandler(std::function<void()> h) override {
        inner_.SetReceiveHandler(std::move(h));
    }
    bool InputWaiting() const override { return inner_.InputWaiting(); }
    void SetReceiveThreshold(int bytes) override { inner_.SetReceiveThreshold(bytes); }
    void ExpectReply(int bytes) override { inner_.ExpectReply(bytes); }

protected:
    SerialPort& inner_;
};

}  // namespace sw
