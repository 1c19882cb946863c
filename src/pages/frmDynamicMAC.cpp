/*
 * Builds the Dynamic MAC page: a header with the learned-address count and a Refresh List button,
 * a hidden warning label, and five per-port lists in a grid. Refresh updates only the count label
 * from the shared state on each display refresh. The lists change only on a button click, which
 * clears them and sends each learned address to its port's list. The click also writes each list's
 * size into its title and shows the warning when model::ListCutShort holds for the count.
 */
#include "pages/frmDynamicMAC.h"

#include <algorithm>

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/DynamicMacModel.h"

namespace sw {

frmDynamicMAC::frmDynamicMAC(SwitchState& st, Dialogs& dialogs, QWidget* parent)
    : Page(st, dialogs, parent) {
    setObjectName("frmDynamicMAC");
    Frame1 = Named(new QGroupBox, "Frame1");  // the tab already names the page
    Label1 = Named(new QLabel("Number of Dynamic MAC Addresses"), "Label1");
    MACAmount = Named(new QLabel, "MACAmount");
    QFont bold = MACAmount->font();
    bold.setBold(true);
    MACAmount->setFont(bold);
    MACAmount->setFrameShape(QFrame::Panel);
    MACAmount->setFrameShadow(QFrame::Sunken);
    MACAmount->setAlignment(Qt::AlignCenter);
    MACAmount->setMinimumWidth(80);
    Command1 = Named(new QPushButton("Refresh List"), "Command1");
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    cutShort = Named(new QLabel, "cutShort");
    cutShort->setStyleSheet("color: rgb(176,0,0); font-weight: bold;");
    cutShort->setVisible(false);

    // Narrow fixed-width type, so a whole entry fits a fifth of the page.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // At 85% of the page's point size, a page at 10 pt gets 8.5 pt digits.
    digits.setPointSizeF(font().pointSizeF() * 0.85);
    std::array<QListWidget**, 5> lists{&Port1_list, &Port2_list, &Port3_list, &Port4_list,
                                       &Port5_list};
    for (int p = 0; p < 5; ++p) {
        *lists[p] = Named(new QListWidget, QString("Port%1_list").arg(p + 1));
        (*lists[p])->setSortingEnabled(false);
        (*lists[p])->setFont(digits);
        title[p] = Named(new QLabel(QString("Port %1").arg(p + 1)), "title", p);
        title[p]->setAlignment(Qt::AlignCenter);
        QFont f = title[p]->font();
        f.setBold(true);
        title[p]->setFont(f);
    }

    auto* frame = new QVBoxLayout(Frame1);
    frame->setContentsMargins(6, 6, 6, 6);
    auto* head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(MACAmount);
    head->addStretch(1);
    head->addWidget(Command1);
    frame->addLayout(head);
    frame->addWidget(cutShort);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    for (int p = 0; p < 5; ++p) {
        grid->addWidget(title[p], 0, p);
        grid->addWidget(List(p), 1, p);
        grid->setColumnStretch(p, 1);
    }
    grid->setRowStretch(1, 1);
    frame->addLayout(grid, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addWidget(Frame1);
}

QListWidget* frmDynamicMAC::List(int port) const {
    const std::array<QListWidget*, 5> lists{Port1_list, Port2_list, Port3_list, Port4_list,
                                            Port5_list};
    // An out-of-range port is clamped to the nearest list, so -1 gives Port 1 and 7 gives Port 5,
    // rather than indexing past the array.
    return lists[std::clamp(port, 0, 4)];
}

void frmDynamicMAC::Refresh() {
    ShowText(MACAmount, QString::fromStdString(model::AddressCountText(st_.DynamicMacCount)));
}

void frmDynamicMAC::Command1_Click() {
    for (int p = 0; p < 5; ++p) List(p)->clear();

    // The table holds kDynamicMacCapacity entries; a larger count is listed as far as it goes.
    const int32_t count = st_.DynamicMacCount;
    // Each address reaches its list through List, so a port number outside 0 to 4 lands in the
    // first or last list.
    for (const model::LearnedAddress& a : model::LearnedAddresses(st_))
        List(a.port)->addItem(QString::fromStdString(model::LearnedAddressText(a)));
    for (int p = 0; p < 5; ++p)
        title[p]->setText(QString("Port %1(%2)").arg(p + 1).arg(List(p)->count()));

    if (model::ListCutShort(count)) {
        cutShort->setText(QString::fromStdString(model::CutShortText(count)));
        cutShort->setVisible(true);
    } else {
        // Clearing the text and hiding the label removes any warning left by an earlier click.
        cutShort->clear();
        cutShort->setVisible(false);
    }
}

}  // namespace sw
