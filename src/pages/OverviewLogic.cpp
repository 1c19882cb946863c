/*
 * Turns register values and load samples from the shared switch state into the Overview's texts
 * and averages, leaving the decoding to the overview model. PortLinkText also stores the decoded
 * speed class in the port's traffic entry as a side effect.
 */
#include "pages/OverviewLogic.h"

#include "model/OverviewModel.h"
#include "state/Bits.h"
#include "state/RegisterMap.h"

namespace sw {

QString PortLinkText(SwitchState& st, int port, int32_t control12, int32_t control13,
                     int32_t status0) {
    const model::PortLink link = model::DecodePortLink(control12, control13, status0);
    // A port outside PortTraffic still gets its text; only the speed store is skipped.
    if (port >= 0 && port < static_cast<int>(st.PortTraffic.size()))
        st.PortTraffic[port].Speed = link.speedClass;
    return QString::fromStdString(link.text);
}

int16_t AverageLoad(const SwitchState& st, int port, int direction) {
    if (port < 0 || port >= static_cast<int>(st.PortTraffic.size())) return 0;
    const auto& samples =
        direction == 0 ? st.PortTraffic[port].TxLoad : st.PortTraffic[port].RxLoad;
    double sum = 0;
    // Sums the first five slots of the chosen array; for example 3, 4, 4, 5, 5 sum to 21, and 21 /
    // 5 = 4.2 gives 4.
    for (int slot = 0; slot < 5; ++slot) sum += samples[slot];
    return static_cast<int16_t>(RoundHalfEven(sum / 5.0));
}

QString ManagementVersionLine(int32_t register128) {
    return "Switch Management Version = " +
           QString::fromStdString(model::ManagementVersionText(register128));
}

QString PcVersionLine(int major, int minor, int revision) {
    return QString("Switch Management PC Version = v%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QChar('0'))
        .arg(revision, 2, 10, QChar('0'));
}

QString ControllerSoftwareLine(int32_t register0, int32_t register1) {
    return "Switch Controller Software = " +
           QString::fromStdString(model::ControllerSoftwareText(register0, register1));
}

QStringList IdentityLines(const SwitchState& st) {
    return {ManagementVersionLine(st.SettingsImage[reg::kManagementVersion]),
            PcVersionLine(SWITCH_VERSION_MAJOR, SWITCH_VERSION_MINOR, SWITCH_VERSION_REVISION),
            ControllerSoftwareLine(st.SettingsImage[reg::kControllerSoftware],
                                   st.SettingsImage[reg::kSwitchStatus])};
}

}  // namespace sw
