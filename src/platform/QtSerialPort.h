// The serial port on QSerialPort. Port n is a file in the start-up folder named "comN" (a device
// or a link to one) when there is one, otherwise the system's n-th serial device; on Windows it
// is COMn. Failures come back as the codes the user is told about (platform/SerialPort.h).
#pragma once

#include <QObject>
#include <QSerialPort>
#include <functional>
#include <string>
#include <utility>

#include "platform/SerialPort.h"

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

    // Opens `path` instead of the device of the port number (empty: back to the number).
    void SetDevicePath(std::string path) { fixedPath_ = std::move(path); }
    // The device that the next Open uses.
    std::string TargetPath() const;

    // The device path the last Open used (for messages and tests).
    const std::string& DevicePath() const { return path_; }

private:
    void ApplySettings();
    void ApplyRts();
    void ApplyReceiveThreshold();
    // Bytes the device holds that the port has not read yet.
    int QueuedBytes() const;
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
};

}  // namespace sw
