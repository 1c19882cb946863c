// The serial line as the link sees it. Port numbers are the user's (1 to 99); failure codes are
// those the user is told about ("COMM. PORT ERROR"): 0 means success.
#pragma once

#include <functional>
#include <string>

namespace sw {

namespace PortError {
inline constexpr int None = 0;
inline constexpr int Unavailable = 8012;  // device not open / held by another program / missing
inline constexpr int AlreadyOpen = 8005;
inline constexpr int InvalidPort = 8002;
inline constexpr int ReadError = 8020;
inline constexpr int Other = 8015;  // anything else the port reports
}  // namespace PortError

class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual int SetCommPort(int port) = 0;  // the number the next Open uses
    virtual int CommPort() const = 0;
    // Line settings text: "115200,N,8,1" or "57600,N,8,1".
    virtual int SetSettings(const std::string& settings) = 0;
    virtual std::string Settings() const = 0;
    virtual int SetRTSEnable(bool on) = 0;

    virtual int Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual void Write(const std::string& bytes) = 0;
    // All bytes received since the last call.
    virtual std::string TakeInput() = 0;
    // Called whenever bytes have arrived.
    virtual void SetReceiveHandler(std::function<void()> handler) = 0;
    // Bytes have reached the port that the receive handler has not been called for yet (the
    // event loop may see a timer before them).
    virtual bool InputWaiting() const { return false; }
    // The receive handler need not be called before `bytes` (1 to kMaxReceiveThreshold) are
    // waiting: the reply the link expects cannot end sooner. Fewer bytes stay there for
    // TakeInput, which always returns everything received. A port may ignore the hint.
    static constexpr int kMaxReceiveThreshold = 255;
    virtual void SetReceiveThreshold(int bytes) { (void)bytes; }
    // The message just written is answered, when all goes well, by a reply of `bytes`: the port
    // need not hand anything over before such a reply can be complete (a shorter answer, such
    // as a refusal, may wait until then). A port may ignore the hint.
    virtual void ExpectReply(int bytes) { (void)bytes; }
};

}  // namespace sw
