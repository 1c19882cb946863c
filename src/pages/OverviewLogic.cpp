#include "pages/OverviewLogic.h"

#include "state/Bits.h"

namespace sw {

namespace {

// Upper-case hexadecimal digits without leading zeros.
QString Hex(uint32_t value) { return QString::number(value, 16).toUpper(); }

}  // namespace

QString PortLinkText(SwitchState& st, int port, int32_t control12, int32_t control13,
                     int32_t status0) {
    QString text;
    int16_t speed = 0;
    if (TestBit(control13, 3)) {
        text = "OFF";
    } else if (!TestBit(status0, 5)) {
        text = "N/C";
    } else {
        bool fast;
        bool full;
        if (TestBit(control12, 7)) {  // speed and duplex forced
            fast = TestBit(control12, 6);
            full = TestBit(control12, 5);
        } else if (TestBit(status0, 3)) {
            fast = true;
            full = true;
        } else if (TestBit(status0, 2)) {
            fast = true;
            full = false;
        } else {
            fast = false;
            full = TestBit(status0, 1);
        }
        text = QString(fast ? "100Mbps" : "10Mbps") + (full ? " FULL" : " HALF");
        speed = fast ? 2 : 1;
    }
    if (port >= 0 && port < static_cast<int>(st.PortTraffic.size()))
        st.PortTraffic[port].Speed = speed;
    return text;
}

int16_t AverageLoad(const SwitchState& st, int port, int direction) {
    if (port < 0 || port >= static_cast<int>(st.PortTraffic.size())) return 0;
    const auto& samples =
        direction == 0 ? st.PortTraffic[port].TxLoad : st.PortTraffic[port].RxLoad;
    double sum = 0;
    for (int slot = 0; slot < 5; ++slot) sum += samples[slot];
    return static_cast<int16_t>(RoundHalfEven(sum / 5.0));
}

QString ManagementVersionLine(int32_t register128) {
    const uint32_t v = static_cast<uint32_t>(register128) & 0xFFFFu;
    return "Switch Management Version = v" + Hex(v >> 8) + "." +
           QString::fromStdString(HexByte(static_cast<int32_t>(v & 0xFFu)));
}

QString PcVersionLine(int major, int minor, int revision) {
    return QString("Switch Management PC Version = v%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QChar('0'))
        .arg(revision, 2, 10, QChar('0'));
}

QString ControllerSoftwareLine(int32_t register0, int32_t register1) {
    return "Switch Controller Software = " + Hex(static_cast<uint32_t>(register0)) +
           (register1 / 16 == 0 ? "MA" : "??") + " Revision " +
           Hex(static_cast<uint32_t>((register1 & 0x0E) / 2));
}

QStringList IdentityLines(const SwitchState& st) {
    return {ManagementVersionLine(st.SettingsImage[128]),
            PcVersionLine(SWITCH_VERSION_MAJOR, SWITCH_VERSION_MINOR, SWITCH_VERSION_REVISION),
            ControllerSoftwareLine(st.SettingsImage[0], st.SettingsImage[1])};
}

}  // namespace sw
