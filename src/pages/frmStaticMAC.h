// The Static MAC page: eight static address entries (registers 160 to 191), each a MAC address,
// the ports to forward to, an optional VLAN, an active flag and "Override Spanning Tree".
//
// Register 163 + 4(n-1) of entry n: bits 0 to 4 forward to ports 1 to 5, bit 5 active, bit 6
// override spanning tree, bit 7 use the VLAN, bits 8 to 11 the VLAN index (VLAN item - 1).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <memory>

#include "pages/Page.h"

namespace sw {

class VendorRegistry;

class frmStaticMAC : public Page {
    Q_OBJECT
public:
    frmStaticMAC(SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr);

    void Refresh() override;
    // 1 "Send to Switch", 2 "Save to Switch". A byte box that is not hexadecimal stops it with
    // "Number given is not in Hex format"; nothing is queued then.
    void savesend_Click(int Index);
    // Sets each entry's vendor as the tooltip of its address boxes: looked up again only for an
    // entry whose boxes changed since, and for all once the registry has been read.
    void ShowVendors();

    std::array<std::array<QLineEdit*, 6>, 8> MAC_Address{};  // MAC_Address1..8, box j = byte mj
    std::array<std::array<QCheckBox*, 5>, 8> forward{};      // forward1..8, box i = port i+1
    std::array<QComboBox*, 8> VLAN{};  // VLAN1..VLAN8: one-line list boxes, items "0".."16"
    std::array<QCheckBox*, 8> activate{};
    std::array<QCheckBox*, 8> override{};
    std::array<QPushButton*, 3> savesend{};  // [1] send, [2] save
    std::array<QGroupBox*, 10>
        Frame{};  // Frame2..Frame9 at [2]..[9]: forwarding boxes of entry n at [n+1]

private:
    std::array<bool, 8> vendorStale_{};  // the entry's boxes changed since its vendor was shown
    std::shared_ptr<const VendorRegistry> vendorsUsed_;  // the registry the tips were taken from
};

}  // namespace sw
