#include "link/Comms.h"

namespace sw {

frmComms::frmComms(SwitchState& st, SerialPort& port, Clock& clock, LinkHost& host, QObject* parent)
    : QObject(parent), st_(st), port_(port), clock_(clock), host_(host) {}

void frmComms::Form_Load() {}
void frmComms::send_packet() {}
void frmComms::decode_packet(const std::string&) {}
void frmComms::MSComm1_OnComm() {}
void frmComms::Timer1_Timer() {}
void frmComms::Timer2_Timer() {}
void frmComms::Timer3_Timer() {}
void frmComms::SetTimer1Enabled(bool on) { on ? timer1_.start(100) : timer1_.stop(); }
bool frmComms::Timer1Enabled() const { return timer1_.isActive(); }

}  // namespace sw
