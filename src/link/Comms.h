// The link: owns the serial port's use and the three timers, sends the message of the current
// step and decodes replies. The handlers are plain methods so tests drive them with a fake clock
// and a fake port; the Qt timers only call them.
#pragma once

#include <QObject>
#include <QTimer>
#include <string>

#include "link/LinkHost.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "state/SwitchState.h"

namespace sw {

class frmComms : public QObject {
    Q_OBJECT
public:
    frmComms(SwitchState& st, SerialPort& port, Clock& clock, LinkHost& host, QObject* parent = nullptr);

    // Requests poll step 0 and starts Timer2/Timer3 (Timer1 is enabled by the start-up).
    void Form_Load();

    // Message building and decoding.
    void send_packet();
    void decode_packet(const std::string& message);

    // Event handlers.
    void MSComm1_OnComm();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    // The 100 ms transmit watchdog (disabled at load; start-up and the download window enable it).
    void SetTimer1Enabled(bool on);
    bool Timer1Enabled() const;

    SerialPort& Port() { return port_; }

private:
    SwitchState& st_;
    SerialPort& port_;
    Clock& clock_;
    LinkHost& host_;
    QTimer timer1_, timer2_, timer3_;
};

}  // namespace sw
