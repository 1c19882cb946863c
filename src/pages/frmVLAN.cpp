/*
 * Builds the VLAN page's widgets, fills them from the switch state and reads them back into
 * settings to send. The constructor stacks two parts. BuildTable lays out sixteen table entries in
 * two blocks of eight, and BuildPortGrid lays out a column of settings for each of five ports.
 * Refresh copies a decoded model::VlanSettings into the widgets while st_.RefreshCountdown allows
 * it. savesend_Click reads the same widgets into a fresh VlanSettings and queues the encoded
 * request. Both use one index k for each entry across VLANID, vlanport and activate, while Frame
 * is indexed by n + 1.
 */
#include "pages/frmVLAN.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "link/Requests.h"
#include "model/Input.h"
#include "model/VlanModel.h"
#include "pages/GridHelpers.h"
#include "pages/IllegalValue.h"

namespace sw {

namespace {

// The member boxes and the port headings share this width so that each box lines up under its
// heading.
constexpr int kPortCellWidth = 46;  // one member box or its "Port n" heading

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
    // The index given to the callback becomes savesend_Click's Index, which is 1 for send and 2
    // for save.
    AddSaveSendButtons(bottom, savesend, [this](int i) { savesend_Click(i); });
    page->addLayout(bottom);
    page->addStretch(1);
}

QWidget* frmVLAN::BuildTable() {
    auto* table = new QWidget(this);
    auto* blocks = new QHBoxLayout(table);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(24);
    // Two blocks sit side by side and cover entries 1 to 16. For example, block 1, row 0 gives k =
    // 8 and n = 9.
    for (int block = 0; block < 2; ++block) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        grid->addWidget(Heading("VLAN", table), 0, 0);
        grid->addWidget(Heading("ID", table), 0, 1);
        grid->addWidget(PortHeadings(table, kPortCellWidth,
                                     [](int i) { return QString("Port %1").arg(i + 1); }),
                        0, 2);
        grid->addWidget(Heading("Activate", table), 0, 3);
        for (int row = 0; row < 8; ++row) {
            const int k = block * 8 + row;  // entry n = k + 1
            const int n = k + 1;
            grid->addWidget(Heading(QString::number(n), table), row + 1, 0);
            VLANID[k] = Named(new QLineEdit(table), QString("VLANID%1").arg(n));
            VLANID[k]->setFixedWidth(64);
            grid->addWidget(VLANID[k], row + 1, 1);
            // Frame is indexed by n + 1. Entry 1 (k = 0) uses Frame[2], named "Frame2", and entry
            // 16 uses Frame[17], so slots 0 and 1 are never filled.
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
    // Row 0 holds the port headings, so the five labels go in rows 1 to 5 of column 0. Ports fill
    // columns 1 to 5.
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
    // Column 6, past the last port, takes up any extra width so the port columns keep their
    // natural size.
    grid->setColumnStretch(6, 1);
    return box;
}

void frmVLAN::Refresh() {
    // Each call uses up one count, so a countdown of 2 repaints the widgets on the next two calls
    // and then leaves them alone.
    if (st_.RefreshCountdown < 1) return;  // keep the user's unsent edits
    --st_.RefreshCountdown;

    const model::VlanSettings s = model::DecodeVlan(st_);
    // This loop relies on model::kVlanEntries not exceeding the 16 slots of VLANID, vlanport and
    // activate.
    for (int k = 0; k < model::kVlanEntries; ++k) {
        const model::VlanEntry& entry = s.entries[k];
        ShowText(VLANID[k], QString::number(entry.id));
        for (int i = 0; i < 5; ++i) Tick(vlanport[k][i], entry.members[i]);
        Tick(activate[k], entry.active);
    }
    Tick(vlanenable, s.enabled);
    for (int p = 0; p < 5; ++p) {
        const model::VlanPortSettings& port = s.ports[p];
        Tick(taginsertion[p], port.tagInsertion);
        Tick(tagremoval[p], port.tagRemoval);
        Tick(ingressfiltering[p], port.ingressFiltering);
        Tick(discardnonPVID[p], port.discardNonPvid);
        ShowText(defaultVLAN[p], QString::number(port.defaultVlan));
    }
}

void frmVLAN::savesend_Click(int Index) {
    // Nothing is queued unless every ID box holds a usable number.
    model::VlanSettings s;
    // IDs are checked entry by entry. If entry 3's box fails to parse, VlanIdRefusal(3, text) is
    // shown and nothing after it is read.
    for (int k = 0; k < model::kVlanEntries; ++k) {
        model::VlanEntry& entry = s.entries[k];
        const std::string text = VLANID[k]->text().toStdString();
        int64_t id = 0;
        if (!model::ParseUnsigned32(text, id)) {
            ShowIllegalValue(dialogs_, QString::fromStdString(model::VlanIdRefusal(k + 1, text)));
            return;
        }
        // Only a value accepted by ParseUnsigned32 reaches this cast to uint32_t.
        entry.id = static_cast<uint32_t>(id);
        for (int i = 0; i < 5; ++i) entry.members[i] = Ticked(vlanport[k][i]);
        entry.active = Ticked(activate[k]);
    }
    s.enabled = Ticked(vlanenable);
    for (int p = 0; p < 5; ++p) {
        model::VlanPortSettings& port = s.ports[p];
        port.tagInsertion = Ticked(taginsertion[p]);
        port.tagRemoval = Ticked(tagremoval[p]);
        port.ingressFiltering = Ticked(ingressfiltering[p]);
        port.discardNonPvid = Ticked(discardnonPVID[p]);
        const std::string text = defaultVLAN[p]->text().toStdString();
        int64_t v = 0;
        // A bad box for port 4 returns after ports 1 to 3 were filled into s. The partly filled s
        // is simply dropped, because nothing is queued.
        if (!model::ParseUnsigned32(text, v)) {
            ShowIllegalValue(dialogs_,
                             QString::fromStdString(model::DefaultVlanRefusal(p + 1, text)));
            return;
        }
        port.defaultVlan = static_cast<uint32_t>(v);
    }
    // A request is queued only here, after all sixteen IDs and five default VLANs have parsed.
    // Index is narrowed to int16_t for EncodeVlan.
    QueueRequest(st_, model::EncodeVlan(s, st_, static_cast<int16_t>(Index)));
}

}  // namespace sw
