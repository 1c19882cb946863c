// The 802.1Q VLAN page: the 16-entry VLAN table (registers 256 to 287), the global
// "Enable 802.1Q VLAN" switch and each port's VLAN settings (default VLAN ID, discarding of
// non-default-VLAN packets, ingress filtering, tag removal and insertion).
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "pages/Page.h"

namespace sw {

class frmVLAN : public Page {
    Q_OBJECT
public:
    frmVLAN(SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr);

    void Refresh() override;
    // 1 "Send to Switch", 2 "Save to Switch". Writes registers 0 to 95 and the VLAN table, or
    // refuses with one message when an ID box does not hold a usable number.
    void savesend_Click(int Index);

    std::array<QLineEdit*, 16> VLANID{};  // VLANID1..VLANID16 at [0]..[15]
    std::array<std::array<QCheckBox*, 5>, 16>
        vlanport{};  // vlan1port..vlan16port, box i = port i+1
    std::array<QCheckBox*, 16> activate{};
    QCheckBox* vlanenable = nullptr;
    std::array<QLineEdit*, 5> defaultVLAN{};
    std::array<QCheckBox*, 5> discardnonPVID{};
    std::array<QCheckBox*, 5> ingressfiltering{};
    std::array<QCheckBox*, 5> tagremoval{};
    std::array<QCheckBox*, 5> taginsertion{};
    std::array<QPushButton*, 3> savesend{};  // [1] send, [2] save
    std::array<QGroupBox*, 18>
        Frame{};  // Frame2..Frame17 at [2]..[17]: member boxes of entry n at [n+1]

private:
    QWidget* BuildTable();
    QWidget* BuildPortGrid();
};

}  // namespace sw
