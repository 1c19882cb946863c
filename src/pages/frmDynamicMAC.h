// The Dynamic MAC page: how many addresses the switch has learned (every refresh) and, on
// "Refresh List", one list per port of the addresses with their filter IDs.
#pragma once

#include <array>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "pages/Page.h"

namespace sw {

class frmDynamicMAC : public Page {
    Q_OBJECT
public:
    frmDynamicMAC(SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr);

    // The count label only; the lists change only on "Refresh List".
    void Refresh() override;
    // "Refresh List": rebuild the five lists and their headings.
    void Command1_Click();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;         // "Number of Dynamic MAC Addresses"
    QLabel* MACAmount = nullptr;      // the count, or "NONE"
    QPushButton* Command1 = nullptr;  // "Refresh List"
    QListWidget* Port1_list = nullptr;
    QListWidget* Port2_list = nullptr;
    QListWidget* Port3_list = nullptr;
    QListWidget* Port4_list = nullptr;
    QListWidget* Port5_list = nullptr;
    std::array<QLabel*, 5> title{};  // "Port 1" ... ; after a refresh "Port 1(12)"
    // Shown only when the switch reports more addresses than the table holds.
    QLabel* cutShort = nullptr;

    QListWidget* List(int port) const;  // port 0 to 4
};

}  // namespace sw
