// The Overview's computations, kept apart from its widgets: link texts, average loads and the
// identity lines.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "state/SwitchState.h"

namespace sw {

// Link state of a port from its registers 28, 29 and 30 (control12, control13, status0):
// "OFF", "N/C", or speed and duplex, forced or negotiated. The speed class (0 no link,
// 1 = 10 Mbps, 2 = 100 Mbps) is stored in PortTraffic[port].Speed; port is 0 to 5.
QString PortLinkText(SwitchState& st, int port, int32_t control12, int32_t control13,
                     int32_t status0);

// Mean of the five latest load samples of a port (0 to 5), halves to even; direction 0 is
// transmit, anything else receive.
int16_t AverageLoad(const SwitchState& st, int port, int direction);

// "Switch Management Version = v1.05" from register 128 (high byte major, low byte minor).
QString ManagementVersionLine(int32_t register128);
// "Switch Management PC Version = v1.00.00": major, minor and revision of this program.
QString PcVersionLine(int major, int minor, int revision);
// "Switch Controller Software = 123MA Revision 2" from registers 0 and 1.
QString ControllerSoftwareLine(int32_t register0, int32_t register1);
// The three identity lines, in order, using this program's own version.
QStringList IdentityLines(const SwitchState& st);

}  // namespace sw
