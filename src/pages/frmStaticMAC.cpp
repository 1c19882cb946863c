#include "pages/frmStaticMAC.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "pages/IllegalValue.h"
#include "state/Bits.h"
#include "state/HexToNumber.h"

namespace sw {

namespace {

constexpr int kPortCellWidth = 34;

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

frmStaticMAC::frmStaticMAC(SwitchState& st, Dialogs& dialogs, QWidget* parent)
    : Page(st, dialogs, parent) {
    setObjectName("frmStaticMAC");
    setWindowTitle("5183-ET Managed Switch");

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);

    grid->addWidget(Heading("Entry", this), 1, 0);
    grid->addWidget(Heading("MAC Address", this), 1, 1);
    grid->addWidget(Heading("Port To Forward", this), 0, 2);
    auto* ports = new QWidget(this);
    auto* portsRow = new QHBoxLayout(ports);
    portsRow->setContentsMargins(5, 0, 5, 0);
    portsRow->setSpacing(0);
    for (int i = 0; i < 5; ++i) {
        QLabel* h = Heading(QString::number(i + 1), ports);
        h->setFixedWidth(kPortCellWidth);
        portsRow->addWidget(h);
    }
    grid->addWidget(ports, 1, 2);
    grid->addWidget(Heading("VLAN*", this), 1, 3);
    grid->addWidget(Heading("Activate", this), 1, 4);
    grid->addWidget(Heading("Override Spanning Tree", this), 1, 5);

    for (int e = 0; e < 8; ++e) {
        const int n = e + 1;
        const int row = e + 2;
        grid->addWidget(Heading(QString::number(n), this), row, 0);

        auto* address = new QWidget(this);
        auto* bytes = new QHBoxLayout(address);
        bytes->setContentsMargins(0, 0, 0, 0);
        bytes->setSpacing(2);
        for (int j = 0; j < 6; ++j) {
            if (j > 0) bytes->addWidget(new QLabel(":", address));
            QLineEdit* box = Named(new QLineEdit(address), QString("MAC_Address%1").arg(n), j);
            box->setMaxLength(2);
            box->setFixedWidth(30);
            box->setAlignment(Qt::AlignCenter);
            MAC_Address[e][j] = box;
            bytes->addWidget(box);
        }
        grid->addWidget(address, row, 1);

        Frame[n + 1] = Named(new QGroupBox(this), QString("Frame%1").arg(n + 1));
        auto* boxes = new QHBoxLayout(Frame[n + 1]);
        boxes->setContentsMargins(4, 1, 4, 1);
        boxes->setSpacing(0);
        for (int i = 0; i < 5; ++i) {
            QCheckBox* box = Named(new QCheckBox(Frame[n + 1]), QString("forward%1").arg(n), i);
            box->setFixedWidth(kPortCellWidth);
            box->setStyleSheet("QCheckBox { padding-left: 9px; }");
            forward[e][i] = box;
            boxes->addWidget(box);
        }
        grid->addWidget(Frame[n + 1], row, 2);

        VLAN[e] = Named(new QComboBox(this), QString("VLAN%1").arg(n));
        VLAN[e]->setProperty("listBox", true);
        for (int k = 0; k <= 16; ++k) VLAN[e]->addItem(QString::number(k));
        VLAN[e]->setCurrentIndex(-1);  // nothing selected until the first display
        VLAN[e]->setMinimumWidth(56);
        grid->addWidget(VLAN[e], row, 3, Qt::AlignCenter);

        activate[e] = Named(new QCheckBox(this), "activate", e);
        override[e] = Named(new QCheckBox(this), "override", e);
        grid->addWidget(activate[e], row, 4, Qt::AlignCenter);
        grid->addWidget(override[e], row, 5, Qt::AlignCenter);
    }
    grid->setColumnStretch(6, 1);
    page->addLayout(grid);
    page->addWidget(new QLabel("*Select VLAN 0 for MAC only look up", this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddSaveSendButtons(buttons, savesend, [this](int i) { savesend_Click(i); });
    page->addLayout(buttons);
    page->addStretch(1);
}

void frmStaticMAC::Refresh() {
    if (st_.RefreshCountdown < 1) return;  // keep the user's unsent edits
    --st_.RefreshCountdown;

    for (int e = 0; e < 8; ++e) {
        const int b = 4 * e;
        const int32_t words[3] = {st_.StaticMacImage[b], st_.StaticMacImage[b + 1],
                                  st_.StaticMacImage[b + 2]};
        // Word b holds m4 m5, word b+1 m2 m3, word b+2 m0 m1.
        for (int w = 0; w < 3; ++w) {
            ShowText(MAC_Address[e][5 - 2 * w], QString::fromStdString(HexByte(words[w] & 0xFF)));
            ShowText(MAC_Address[e][4 - 2 * w], QString::fromStdString(HexByte(words[w] / 256)));
        }
        const int32_t flags = st_.StaticMacImage[b + 3];
        for (int i = 0; i < 5; ++i) Tick(forward[e][i], TestBit(flags, i));
        Tick(activate[e], TestBit(flags, 5));
        Tick(override[e], TestBit(flags, 6));
        ShowIndex(VLAN[e], TestBit(flags, 7) ? ((flags >> 8) & 0x0F) + 1 : 0);
    }
}

void frmStaticMAC::savesend_Click(int Index) {
    // Build the row aside and hand it over only when every entry was usable.
    RequestRow row;
    for (int r = 0; r < 32; ++r) row.Data[r] = st_.StaticMacImage[r];

    for (int e = 0; e < 8; ++e) {
        const int b = 4 * e;
        std::array<double, 6> m{};
        for (int j = 5; j >= 0; --j) {  // read last byte first
            std::string text = MAC_Address[e][j]->text().toStdString();
            bool valid = true;
            m[j] = HexToNumber(text, dialogs_, &valid);
            if (!valid) {
                MAC_Address[e][j]->setFocus();
                MAC_Address[e][j]->selectAll();
                return;
            }
        }
        row.Data[b] = static_cast<int32_t>(RoundHalfEven(m[4] * 256 + m[5]));
        row.Data[b + 1] = static_cast<int32_t>(RoundHalfEven(m[2] * 256 + m[3]));
        row.Data[b + 2] = static_cast<int32_t>(RoundHalfEven(m[0] * 256 + m[1]));

        int32_t flags = 0;  // nothing of the switch's own value survives
        for (int i = 0; i < 5; ++i) flags = PutBit(flags, i, Ticked(forward[e][i]));
        flags = PutBit(flags, 5, Ticked(activate[e]));
        flags = PutBit(flags, 6, Ticked(override[e]));
        const int item = VLAN[e]->currentIndex();
        if (item < 0) {
            ShowIllegalValue(dialogs_,
                             QString("Static MAC entry %1: no VLAN is selected (select VLAN 0 "
                                     "for MAC only look up).")
                                 .arg(e + 1));
            return;
        }
        if (item > 0) flags = SetBit(flags, 7) | ((item - 1) << 8);
        row.Data[b + 3] = flags;
    }

    row.Mode = static_cast<int16_t>(Index);
    row.Start = 160;
    row.Count = 32;
    st_.RequestTable[0] = row;
    QueueRequest(1);
}

}  // namespace sw
