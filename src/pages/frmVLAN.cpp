#include "pages/frmVLAN.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "pages/IllegalValue.h"
#include "state/Bits.h"

namespace sw {

namespace {

constexpr int kPortCellWidth = 46;  // one member box or its "Port n" heading

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

frmVLAN::frmVLAN(SwitchState& st, Dialogs& dialogs, QWidget* parent) : Page(st, dialogs, parent) {
    setObjectName("frmVLAN");
    setWindowTitle("5183-ET Managed Switch");

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(10);
    page->addWidget(BuildTable());
    page->addWidget(BuildPortGrid());

    auto* bottom = new QHBoxLayout;
    vlanenable = Named(new QCheckBox("Enable 802.1Q VLAN", this), "vlanenable");
    bottom->addWidget(vlanenable);
    bottom->addStretch(1);
    AddSaveSendButtons(bottom, savesend, [this](int i) { savesend_Click(i); });
    page->addLayout(bottom);
    page->addStretch(1);
}

QWidget* frmVLAN::BuildTable() {
    auto* table = new QWidget(this);
    auto* blocks = new QHBoxLayout(table);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(24);
    for (int block = 0; block < 2; ++block) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        grid->addWidget(Heading("VLAN", table), 0, 0);
        grid->addWidget(Heading("ID", table), 0, 1);
        auto* ports = new QWidget(table);
        auto* portsRow = new QHBoxLayout(ports);
        portsRow->setContentsMargins(5, 0, 5, 0);
        portsRow->setSpacing(0);
        for (int i = 0; i < 5; ++i) {
            QLabel* h = Heading(QString("Port %1").arg(i + 1), ports);
            h->setFixedWidth(kPortCellWidth);
            portsRow->addWidget(h);
        }
        grid->addWidget(ports, 0, 2);
        grid->addWidget(Heading("Activate", table), 0, 3);
        for (int row = 0; row < 8; ++row) {
            const int k = block * 8 + row;  // entry n = k + 1
            const int n = k + 1;
            grid->addWidget(Heading(QString::number(n), table), row + 1, 0);
            VLANID[k] = Named(new QLineEdit(table), QString("VLANID%1").arg(n));
            VLANID[k]->setFixedWidth(64);
            grid->addWidget(VLANID[k], row + 1, 1);
            Frame[n + 1] = Named(new QGroupBox(table), QString("Frame%1").arg(n + 1));
            auto* members = new QHBoxLayout(Frame[n + 1]);
            members->setContentsMargins(4, 1, 4, 1);
            members->setSpacing(0);
            for (int i = 0; i < 5; ++i) {
                QCheckBox* box =
                    Named(new QCheckBox(Frame[n + 1]), QString("vlan%1port").arg(n), i);
                box->setFixedWidth(kPortCellWidth);
                box->setStyleSheet("QCheckBox { padding-left: 15px; }");
                vlanport[k][i] = box;
                members->addWidget(box);
            }
            grid->addWidget(Frame[n + 1], row + 1, 2);
            activate[k] = Named(new QCheckBox(table), "activate", k);
            grid->addWidget(activate[k], row + 1, 3, Qt::AlignCenter);
        }
        blocks->addLayout(grid);
    }
    blocks->addStretch(1);
    return table;
}

QWidget* frmVLAN::BuildPortGrid() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    const char* rows[] = {"Default VLAN ID", "Discard Non PVID Packets", "Enable Ingress Filtering",
                          "Tag Removal", "Tag Insertion"};
    for (int r = 0; r < 5; ++r) grid->addWidget(new QLabel(rows[r], box), r + 1, 0);
    for (int p = 0; p < 5; ++p) {
        grid->addWidget(Heading(QString("Port %1").arg(p + 1), box), 0, p + 1);
        defaultVLAN[p] = Named(new QLineEdit(box), "defaultVLAN", p);
        defaultVLAN[p]->setFixedWidth(64);
        grid->addWidget(defaultVLAN[p], 1, p + 1, Qt::AlignCenter);
        discardnonPVID[p] = Named(new QCheckBox(box), "discardnonPVID", p);
        ingressfiltering[p] = Named(new QCheckBox(box), "ingressfiltering", p);
        tagremoval[p] = Named(new QCheckBox(box), "tagremoval", p);
        taginsertion[p] = Named(new QCheckBox(box), "taginsertion", p);
        grid->addWidget(discardnonPVID[p], 2, p + 1, Qt::AlignCenter);
        grid->addWidget(ingressfiltering[p], 3, p + 1, Qt::AlignCenter);
        grid->addWidget(tagremoval[p], 4, p + 1, Qt::AlignCenter);
        grid->addWidget(taginsertion[p], 5, p + 1, Qt::AlignCenter);
    }
    grid->setColumnStretch(6, 1);
    return box;
}

void frmVLAN::Refresh() {
    if (st_.RefreshCountdown < 1) return;  // keep the user's unsent edits
    --st_.RefreshCountdown;

    for (int k = 0; k < 16; ++k) {
        ShowText(VLANID[k], QString::number(st_.VlanImage[2 * k] & 0x0FFF));
        const int32_t members = st_.VlanImage[2 * k + 1];
        for (int i = 0; i < 5; ++i) Tick(vlanport[k][i], TestBit(members, i));
        Tick(activate[k], TestBit(members, 5));
    }
    Tick(vlanenable, TestBit(st_.SettingsImage[5], 7));
    for (int p = 0; p < 5; ++p) {
        const int base = 16 + 16 * p;
        Tick(taginsertion[p], TestBit(st_.SettingsImage[base], 2));
        Tick(tagremoval[p], TestBit(st_.SettingsImage[base], 1));
        Tick(ingressfiltering[p], TestBit(st_.SettingsImage[base + 2], 6));
        Tick(discardnonPVID[p], TestBit(st_.SettingsImage[base + 2], 5));
        const int32_t id = (st_.SettingsImage[base + 3] & 0x0F) * 256 + st_.SettingsImage[base + 4];
        ShowText(defaultVLAN[p], QString::number(id));
    }
}

void frmVLAN::savesend_Click(int Index) {
    // Build both rows aside and hand them over only when every box was usable.
    RequestRow settings;
    RequestRow table;
    for (int r = 0; r < 96; ++r) settings.Data[r] = st_.SettingsImage[r];
    for (int r = 0; r < 32; ++r) table.Data[r] = st_.VlanImage[r];

    for (int k = 0; k < 16; ++k) {
        int64_t id = 0;
        if (!ReadUnsigned32(VLANID[k]->text(), id)) {
            ShowIllegalValue(dialogs_,
                             QString("VLAN entry %1: VLAN ID \"%2\" is not a whole number "
                                     "from 0 to 4294967295.")
                                 .arg(k + 1)
                                 .arg(VLANID[k]->text()));
            return;
        }
        table.Data[2 * k] = static_cast<int32_t>(id & 0x0FFF);  // bits 12 to 15 go out as 0
        int32_t members = table.Data[2 * k + 1];
        for (int i = 0; i < 5; ++i) members = PutBit(members, i, Ticked(vlanport[k][i]));
        members = PutBit(members, 5, Ticked(activate[k]));
        table.Data[2 * k + 1] = members;  // bits 6 to 15 as read
    }
    settings.Data[5] = PutBit(settings.Data[5], 7, Ticked(vlanenable));
    for (int p = 0; p < 5; ++p) {
        const int base = 16 + 16 * p;
        settings.Data[base] = PutBit(settings.Data[base], 2, Ticked(taginsertion[p]));
        settings.Data[base] = PutBit(settings.Data[base], 1, Ticked(tagremoval[p]));
        settings.Data[base + 2] = PutBit(settings.Data[base + 2], 6, Ticked(ingressfiltering[p]));
        settings.Data[base + 2] = PutBit(settings.Data[base + 2], 5, Ticked(discardnonPVID[p]));
        int64_t v = 0;
        if (!ReadUnsigned32(defaultVLAN[p]->text(), v)) {
            ShowIllegalValue(dialogs_,
                             QString("Port %1: default VLAN ID \"%2\" is not a whole number "
                                     "from 0 to 4294967295.")
                                 .arg(p + 1)
                                 .arg(defaultVLAN[p]->text()));
            return;
        }
        settings.Data[base + 4] = static_cast<int32_t>(v & 0xFF);
        settings.Data[base + 3] =
            static_cast<int32_t>((v / 256) & 0x0F);  // bits 4 to 7 go out as 0
    }

    settings.Mode = static_cast<int16_t>(Index);
    settings.Start = 0;
    settings.Count = 96;
    table.Mode = static_cast<int16_t>(Index);
    table.Start = 256;
    table.Count = 32;
    st_.RequestTable[0] = settings;
    st_.RequestTable[1] = table;
    QueueRequest(2);
}

}  // namespace sw
