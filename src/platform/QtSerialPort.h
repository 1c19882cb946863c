// The serial port on QSerialPort. Port n is a file in the start-up folder named "comN" (a device
// or a link to one) when there is one, otherwise the system's n-th serial device; on Windows it
// is COMn. Failures come back as the codes the user is told about (platform/SerialPort.h).
#pragma once

#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "platform/OneShotTimer.h"
#include "platform/SerialPort.h"
#include "platform/TerminalMinimum.h"

namespace sw {

// The device that port `number` opens: "COMn" on Windows; elsewhere `folder`/comN when such a
// file or link exists, otherwise /dev/ttyS<n-1>. Empty for a number outside 1 to 99.
std::string SerialPortPath(int number, const std::string& folder);

struct LineSettings {
    qint32 baud = 115200;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// "115200,N,8,1": baud, parity (N, E, O, M, S), data bits (5 to 8), stop bits (1, 1.5, 2).
bool ParseLineSettings(const std::string& text, LineSettings& out);

// The user's failure code for a QSerialPort error.
int PortErrorCode(QSerialPort::SerialPortError error);

class QtSerialPort : public QObject, public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(std::string startFolder, QObject* parent = nullptr);
    ~QtSerialPort() override;

    int SetCommPort(int port) override;
    int CommPort() const override;
    int SetSettings(const std::string& settings) override;
    std::string Settings() const override;
    int SetRTSEnable(bool on) override;

    int Open() override;
    void Close() override;
    bool IsOpen() const override;

    void Write(const std::string& bytes) override;
    std::string TakeInput() override;
    void SetReceiveHandler(std::function<void()> handler) override;
    bool InputWaiting() const override;
    void SetReceiveThreshold(int bytes) override;
    void ExpectReply(int bytes) override;

    // Opens `path` instead of the device of the port number (empty: back to the number).
    void SetDevicePath(std::string path) { fixedPath_ = std::move(path); }
    // The device that the next Open uses.
    std::string TargetPath() const;

    // The device path the last Open used (for messages and tests).
    const std::string& DevicePath() const { return path_; }

    // Whether the port has stopped watching the device until the awaited bytes can be there
    // (see HoldWakes), and whether it can do so on this device at all.
    bool HoldingWakes() const { return holding_; }
    bool CanHoldWakes() const { return !readNotifier_.isNull(); }

    // Characters that may already be on their way while the port looks (see HoldWakes).
    static constexpr int kCrossingBytes = 1;
    // The far end's answers seen lately, for how soon a reply can begin (see ExpectReply), and
    // how often an expected reply is left unheld, so its beginning is seen again.
    static constexpr int kAnswersSeen = 32;
    static constexpr int kLookEvery = 16;
    // A shorter hold would save no wake-up: the bytes arrive about once a millisecond.
    static constexpr std::chrono::milliseconds kShortestHold{2};

private:
    void ApplySettings();
    void ApplyRts();
    void ApplyReceiveThreshold();
    // Bytes the device holds that the port has not read yet.
    int QueuedBytes() const;
    void FindReadNotifier();
    void HoldWakes(int bytes);
    void Hold(std::chrono::nanoseconds time);
    // The first bytes after a message came in: when the answer began, as far as can be told.
    void AnswerBegan();
    void ForgetAnswers();
    void HoldOver();
    void EndHold();
    // Reads `count` bytes from the device itself, onto `into`; returns how many it got.
    size_t ReadQueued(int count, std::string& into);
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort serial_;
    std::string folder_;
    std::string path_;
    std::string fixedPath_;
    int number_ = 0;
    std::string settings_ = "115200,N,8,1";
    bool rts_ = false;
    int receiveThreshold_ = 1;
    bool quiet_ = false;  // errors of calls that may fail harmlessly (RTS on a pseudo-terminal)
    std::function<void()> onReceive_;
    // The port's own notifier of a readable device (found after each Open; null where the port
    // keeps it elsewhere: then wakes are never held), and the end of the current hold.
    QPointer<QSocketNotifier> readNotifier_;
    OneShotTimer holdTimer_;  // to the microsecond: the hold ends as the last byte arrives
    std::chrono::nanoseconds characterTime_{0};  // at the current line settings
    bool holding_ = false;
    TerminalMinimum minimum_;  // the device's settings, for the receive threshold
    std::string heldInput_;    // read at the end of a hold, not yet taken
    // Since the last message written: when it was written, and whether the device has reported
    // bytes since.
    std::chrono::steady_clock::time_point wroteAt_{};
    bool awaitingAnswer_ = false;
    // How long after a message its answer began, the last few times it could be seen.
    std::array<std::chrono::nanoseconds, kAnswersSeen> answersSeen_{};
    int answersCount_ = 0;
    int answersNext_ = 0;
    int unlooked_ = 0;  // expected replies held since one was left unheld
};

}  // namespace sw
