// The Rate Limit page: per port the transmit and receive rate limits of high- and low-priority
// traffic (in Mbps on screen, counts of 32 kbit/s in the switch), their enables, the
// disregard-priority switches, the priority classification, and one flow-control switch for the
// rate limiting of all ports.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "pages/Page.h"

namespace sw {

class frmRateLimit : public Page {
    Q_OBJECT
public:
    // Options of each port's priority group.
    enum PriorityOption { kDiffser = 0, k8021p = 1, kPortBased = 2, kNone = 3 };

    frmRateLimit(SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr);

    void Refresh() override;
    // 1 "Send to Switch", 2 "Save to Switch". Refused with one message when a rate box does not
    // hold a rate the switch can count.
    void savesend_Click(int Index);
    // Keep the port's high-priority rate box and its enable in step with the disregard box.
    void txdisablepriority_Click(int Index);
    void rxdisablepriority_Click(int Index);

    std::array<QLineEdit*, 5> txhighpriority{};
    std::array<QLineEdit*, 5> txlowpriority{};
    std::array<QLineEdit*, 5> rxhighpriority{};
    std::array<QLineEdit*, 5> rxlowpriority{};
    std::array<QCheckBox*, 5> txhighpriorityenable{};
    std::array<QCheckBox*, 5> txlowpriorityenable{};
    std::array<QCheckBox*, 5> rxhighpriorityenable{};
    std::array<QCheckBox*, 5> rxlowpriorityenable{};
    std::array<QCheckBox*, 5> txdisablepriority{};
    std::array<QCheckBox*, 5> rxdisablepriority{};
    std::array<QGroupBox*, 5> Frame6{};
    std::array<std::array<QRadioButton*, 4>, 5> priority{};  // priority1..priority5, option k
    std::array<QButtonGroup*, 5> priorityGroup{};
    QCheckBox* enableflowcontrol = nullptr;
    QLabel* Label59 = nullptr;
    std::array<QPushButton*, 3> savesend{};  // [1] send, [2] save

private:
    // Grey out (disregard on) or restore a high-priority rate box and its enable.
    void ShowDisregard(QLineEdit* rate, QCheckBox* enable, bool disregard);
};

}  // namespace sw
