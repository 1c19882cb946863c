/*
 * Builds the Static MAC page with eight rows and the send and save buttons. Each row has six
 * two-digit address boxes, five forwarding boxes, a VLAN list of items 0 to 16, and Activate and
 * Override boxes. Refresh shows each entry decoded from the switch state while RefreshCountdown
 * allows it. Around that, it calls ShowVendors, which puts the address's vendor into the boxes'
 * tooltips. Any change to an address box marks its entry stale, so ShowVendors looks that entry up
 * again. savesend_Click reads the entries back and stops on the first bad byte or missing VLAN;
 * otherwise it queues one encoded request.
 */
#include "pages/frmStaticMAC.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "link/Requests.h"
#include "model/StaticMacModel.h"
#include "pages/GridHelpers.h"
#include "mac/MacAddress.h"
#include "mac/VendorRegistry.h"
#include "pages/IllegalValue.h"
#include "state/Bits.h"
#include "state/HexToNumber.h"

namespace sw {

namespace {

// Both the port headings and every forwarding check box use this width, so that each heading
// number sits over its box.
constexpr int kPortCellWidth = 34;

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
    // "Port To Forward" sits on row 0, above the per-port numbers; all other headings are on row
    // 1.
    grid->addWidget(Heading("Port To Forward", this), 0, 2);
    grid->addWidget(
        PortHeadings(this, kPortCellWidth, [](int i) { return QString::number(i + 1); }), 1, 2);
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
            // textChanged fires for typed changes and for text set in code alike, so a Refresh
            // also marks the entry stale.
            connect(box, &QLineEdit::textChanged, this, [this, e] { vendorStale_[e] = true; });
            bytes->addWidget(box);
        }
        grid->addWidget(address, row, 1);

        // The group box of entry n is stored at index n+1: entry 1 is Frame[2] "Frame2" and entry
        // 8 is Frame[9]. Frame[0] and Frame[1] stay null.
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
        // The 17 items "0" to "16" make each item's index equal to the number it shows;
        // savesend_Click stores that index as the VLAN.
        for (int k = 0; k <= 16; ++k) VLAN[e]->addItem(QString::number(k));
        // An index of -1 is what makes savesend_Click refuse an entry that has never been shown.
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
    // This call comes before the countdown gate, so tooltips follow typed edits even when decoding
    // is skipped. The call after decoding covers the text that Refresh has just set.
    ShowVendors();
    if (st_.RefreshCountdown < 1) return;  // keep the user's unsent edits
    --st_.RefreshCountdown;

    const model::StaticMacSettings s = model::DecodeStaticMac(st_);
    for (int e = 0; e < model::kStaticMacEntries; ++e) {
        const model::StaticMacEntry& entry = s.entries[e];
        for (int j = 0; j < 6; ++j)
            ShowText(MAC_Address[e][j], QString::fromStdString(HexByte(entry.address[j])));
        for (int i = 0; i < 5; ++i) Tick(forward[e][i], entry.forward[i]);
        Tick(activate[e], entry.active);
        Tick(override[e], entry.overrideSpanningTree);
        ShowIndex(VLAN[e], entry.vlan);
    }
    ShowVendors();
}

// Each entry's address boxes carry the vendor of the address they hold as their tooltip (none
// for an unused entry, all zeros, or one that is not an address, or before the registry has
// been read).
void frmStaticMAC::ShowVendors() {
    const auto vendors = VendorRegistryIfReady();
    // This compares pointers. A registry that has just become ready, or has been replaced, counts
    // as new and forces all eight entries to be looked up again.
    const bool newRegistry = vendors != vendorsUsed_;
    vendorsUsed_ = vendors;
    for (int e = 0; e < 8; ++e) {
        if (!newRegistry && !vendorStale_[e]) continue;
        vendorStale_[e] = false;
        QString digits;
        for (QLineEdit* box : MAC_Address[e])
            digits += box->text().trimmed().rightJustified(2, '0');
        QString tip;
        // An address that fails to parse, an all-zero address, or no registry yet leaves tip
        // empty, which clears the tooltip.
        if (const auto mac = ParseMac(digits.toStdString()); mac && *mac != 0 && vendors) {
            const std::string_view vendor = vendors->Lookup(*mac);
            tip = vendor.empty()
                      ? QString("Vendor unknown")
                      : QString::fromUtf8(vendor.data(), static_cast<int>(vendor.size()));
        }
        for (QLineEdit* box : MAC_Address[e])
            if (box->toolTip() != tip) box->setToolTip(tip);
    }
}

void frmStaticMAC::savesend_Click(int Index) {
    // Nothing is queued unless every entry is usable.
    model::StaticMacSettings s;
    for (int e = 0; e < model::kStaticMacEntries; ++e) {
        model::StaticMacEntry& entry = s.entries[e];
        // Because j counts down, the last invalid box of an entry gets the focus. Entries are
        // checked in order, so the first faulty entry stops the loop.
        for (int j = 5; j >= 0; --j) {  // read last byte first
            std::string text = MAC_Address[e][j]->text().toStdString();
            bool valid = true;
            const double byte = HexToNumber(text, dialogs_, &valid);
            if (!valid) {
                MAC_Address[e][j]->setFocus();
                MAC_Address[e][j]->selectAll();
                return;
            }
            entry.address[j] = static_cast<uint8_t>(byte);  // two digits at most
        }
        for (int i = 0; i < 5; ++i) entry.forward[i] = Ticked(forward[e][i]);
        entry.active = Ticked(activate[e]);
        entry.overrideSpanningTree = Ticked(override[e]);
        entry.vlan = VLAN[e]->currentIndex();
        // The VLAN is checked only after all six bytes, so an entry with both faults is reported
        // for its address.
        if (entry.vlan < 0) {
            ShowIllegalValue(dialogs_, QString::fromStdString(model::NoVlanRefusal(e + 1)));
            return;
        }
    }
    // All eight entries go into one request; any refusal above returns before this point.
    QueueRequest(st_, {model::EncodeStaticMac(s, static_cast<int16_t>(Index))});
}

}  // namespace sw
