// The MIB Counters page: 34 counters per port, accumulated on the PC from the switch's reports,
// and "Clear Counters". Read-only towards the switch; it refreshes on every display refresh.
#pragma once

#include <array>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "pages/Page.h"

namespace sw {

class SolidBackdrops;

class frmMIBCounters : public Page {
    Q_OBJECT
public:
    frmMIBCounters(SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows every counter, except while the link is between the first and the last counter read
    // of its poll cycle; ignores and keeps RefreshCountdown.
    void Refresh() override;
    // "Clear Counters".
    void Command1_Click();

    // Cells of ports 1 to 5: index 0 to 31 the MIB counters, 32 the received drops (row
    // "RxDroppedPackets"), 33 the transmitted drops (row "TxDroppedPackets").
    std::array<QLabel*, 34> port1MIB{};
    std::array<QLabel*, 34> port2MIB{};
    std::array<QLabel*, 34> port3MIB{};
    std::array<QLabel*, 34> port4MIB{};
    std::array<QLabel*, 34> port5MIB{};
    // Row headings Label8 (row of counter 0) to Label41; element i is Label<8+i>. Label41
    // "TxDroppedPackets" sits above Label40 "RxDroppedPackets".
    std::array<QLabel*, 34> rowHeadings{};
    QLabel* Label2 = nullptr;  // "MIB"
    // Column headings "Port 1" to "Port 5".
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* Command1 = nullptr;  // "Clear Counters"
    QGroupBox* Frame1 = nullptr;

    std::array<QLabel*, 34>& Cells(int port);  // port 0 to 4

    // The cells of the unshaded rows, filled with the colour that shows through them.
    SolidBackdrops& Backdrops() { return *backdrops_; }

    // A count as its two halves, "00000000" each: sixteen digits, high half first.
    static QString FormatCount(double high, double low);

private:
    // Shows a count in a cell; a count the cell already shows is not formatted again.
    void ShowCount(int port, int index, double high, double low);

    // The count each cell shows, high and low half (every cell starts at zero).
    struct Count {
        double high = 0;
        double low = 0;
    };
    std::array<std::array<Count, 34>, 5> shown_{};
    bool CountersBeingRead() const;
    // Set while Refresh writes counts: the table's layout then ignores the cells' requests to be
    // laid out again (a count never changes a cell's size).
    bool writingCounts_ = false;
    SolidBackdrops* backdrops_ = nullptr;
};

}  // namespace sw
