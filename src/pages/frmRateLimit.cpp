#include "pages/frmRateLimit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "pages/IllegalValue.h"
#include "state/Bits.h"
#include "state/Numbers.h"

namespace sw {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);

// The switch counts a rate in steps of 32 kbit/s, 12 bits wide.
constexpr double kCountsPerMbps = 31.25;
constexpr int kMaxCount = 4095;

QLabel* Heading(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QString MbpsText(int32_t count) {
    return QString::number(static_cast<int64_t>(RoundHalfEven(count / kCountsPerMbps)));
}

// A rate box's text as a count, or false when it is not a rate from 0 to 131.04 Mbps.
bool ReadCount(const QString& text, int32_t& count) {
    double mbps = 0;
    if (!ParseDecimal(text.toStdString(), mbps) || mbps < 0) return false;
    const double n = RoundHalfEven(mbps * kCountsPerMbps);
    if (n > kMaxCount) return false;
    count = static_cast<int32_t>(n);
    return true;
}

}  // namespace

frmRateLimit::frmRateLimit(SwitchState& st, Dialogs& dialogs, QWidget* parent)
    : Page(st, dialogs, parent) {
    setObjectName("frmRateLimit");
    setWindowTitle("5183-ET Managed Switch");

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);

    // Columns: 0 port, 1-3 TX (high, low, disable), 4 gap, 5-7 RX (high, low, disable), 8 priority.
    grid->addWidget(Heading("TX", this), 0, 1, 1, 3);
    grid->addWidget(Heading("RX", this), 0, 5, 1, 3);
    for (int dir = 0; dir < 2; ++dir) {
        const int c = dir == 0 ? 1 : 5;
        grid->addWidget(Heading("High Priority", this, dir == 0 ? "Label7" : ""), 1, c);
        grid->addWidget(Heading("Low Priority", this, dir == 0 ? "Label43" : ""), 1, c + 1);
        QLabel* disable = Heading("Disable Priority", this, dir == 0 ? "Label42" : "");
        disable->setWordWrap(true);
        disable->setFixedWidth(64);
        grid->addWidget(disable, 1, c + 2, Qt::AlignCenter);
    }
    grid->setColumnMinimumWidth(4, 10);

    // A rate cell: the box with its unit, and its enable beneath.
    auto rateCell = [this](QLineEdit*& rate, QCheckBox*& enable, const QString& rateName,
                           const QString& enableName, int p) {
        auto* cell = new QWidget(this);
        auto* rows = new QGridLayout(cell);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setHorizontalSpacing(4);
        rows->setVerticalSpacing(2);
        rate = Named(new QLineEdit(cell), rateName, p);
        rate->setMaxLength(4);
        rate->setFixedWidth(48);
        rate->setAlignment(Qt::AlignRight);
        QPalette pal = rate->palette();  // a greyed rate stays readable on silver
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
        rate->setPalette(pal);
        SetBackground(rate, kWhite);
        enable = Named(new QCheckBox("Enable", cell), enableName, p);
        rows->addWidget(rate, 0, 0);
        rows->addWidget(new QLabel("Mbps", cell), 0, 1);
        rows->addWidget(enable, 1, 0, 1, 2);
        return cell;
    };
    for (int p = 0; p < 5; ++p) {
        const int r = p + 2;
        grid->addWidget(new QLabel(QString("Port %1").arg(p + 1), this), r, 0);
        grid->addWidget(rateCell(txhighpriority[p], txhighpriorityenable[p], "txhighpriority",
                                 "txhighpriorityenable", p),
                        r, 1);
        grid->addWidget(rateCell(txlowpriority[p], txlowpriorityenable[p], "txlowpriority",
                                 "txlowpriorityenable", p),
                        r, 2);
        txdisablepriority[p] = Named(new QCheckBox(this), "txdisablepriority", p);
        grid->addWidget(txdisablepriority[p], r, 3, Qt::AlignCenter);
        grid->addWidget(rateCell(rxhighpriority[p], rxhighpriorityenable[p], "rxhighpriority",
                                 "rxhighpriorityenable", p),
                        r, 5);
        grid->addWidget(rateCell(rxlowpriority[p], rxlowpriorityenable[p], "rxlowpriority",
                                 "rxlowpriorityenable", p),
                        r, 6);
        rxdisablepriority[p] = Named(new QCheckBox(this), "rxdisablepriority", p);
        grid->addWidget(rxdisablepriority[p], r, 7, Qt::AlignCenter);
        connect(txdisablepriority[p], &QCheckBox::clicked, this,
                [this, p] { txdisablepriority_Click(p); });
        connect(rxdisablepriority[p], &QCheckBox::clicked, this,
                [this, p] { rxdisablepriority_Click(p); });

        Frame6[p] = Named(new QGroupBox("Priority", this), "Frame6", p);
        auto* options = new QGridLayout(Frame6[p]);
        options->setContentsMargins(6, 2, 6, 2);
        options->setHorizontalSpacing(10);
        options->setVerticalSpacing(0);
        priorityGroup[p] = new QButtonGroup(this);
        const char* captions[] = {"Diffser", "802.1p", "Port Based", "None"};
        for (int k = 0; k < 4; ++k) {
            priority[p][k] = Named(new QRadioButton(captions[k], Frame6[p]),
                                   QString("priority%1").arg(p + 1), k);
            priorityGroup[p]->addButton(priority[p][k], k);
            options->addWidget(priority[p][k], k / 2, k % 2);
        }
        grid->addWidget(Frame6[p], r, 8);
    }
    grid->setColumnStretch(9, 1);
    page->addLayout(grid);

    enableflowcontrol = Named(new QCheckBox("Enable Flow Control", this), "enableflowcontrol");
    Label59 = Named(new QLabel("*This check box only controls flow control for rate limit", this),
                    "Label59");
    page->addWidget(enableflowcontrol);
    page->addWidget(Label59);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddSaveSendButtons(buttons, savesend, [this](int i) { savesend_Click(i); });
    page->addLayout(buttons);
    page->addStretch(1);
}

void frmRateLimit::ShowDisregard(QLineEdit* rate, QCheckBox* enable, bool disregard) {
    // Restored controls stay locked while value editing is off.
    const bool usable = !disregard && st_.EditingEnabled;
    ShowEnabled(rate, usable);
    SetBackground(rate, disregard ? kSilver : kWhite);
    ShowEnabled(enable, usable);
}

void frmRateLimit::txdisablepriority_Click(int Index) {
    ShowDisregard(txhighpriority[Index], txhighpriorityenable[Index],
                  Ticked(txdisablepriority[Index]));
}

void frmRateLimit::rxdisablepriority_Click(int Index) {
    ShowDisregard(rxhighpriority[Index], rxhighpriorityenable[Index],
                  Ticked(rxdisablepriority[Index]));
}

void frmRateLimit::Refresh() {
    if (st_.RefreshCountdown < 1) return;  // keep the user's unsent edits
    --st_.RefreshCountdown;

    const auto& reg = st_.SettingsImage;
    Tick(enableflowcontrol, TestBit(reg[27], 3));
    for (int p = 0; p < 5; ++p) {
        const int base = 16 + 16 * p;
        const int32_t limits = reg[base + 11];
        Tick(txdisablepriority[p], TestBit(limits, 2));
        ShowDisregard(txhighpriority[p], txhighpriorityenable[p], TestBit(limits, 2));
        Tick(rxdisablepriority[p], TestBit(limits, 7));
        ShowDisregard(rxhighpriority[p], rxhighpriorityenable[p], TestBit(limits, 7));

        ShowText(txhighpriority[p], MbpsText((reg[base + 7] & 0x0F) * 256 + reg[base + 5]));
        ShowText(txlowpriority[p], MbpsText((reg[base + 7] & 0xF0) * 16 + reg[base + 6]));
        ShowText(rxhighpriority[p], MbpsText((reg[base + 10] & 0x0F) * 256 + reg[base + 8]));
        ShowText(rxlowpriority[p], MbpsText((reg[base + 10] & 0xF0) * 16 + reg[base + 9]));

        Tick(txhighpriorityenable[p], TestBit(limits, 0));
        Tick(txlowpriorityenable[p], TestBit(limits, 1));
        Tick(rxhighpriorityenable[p], TestBit(limits, 5));
        Tick(rxlowpriorityenable[p], TestBit(limits, 6));

        const int32_t cls = reg[base];
        const int option = TestBit(cls, 4)   ? kPortBased
                           : TestBit(cls, 5) ? kDiffser
                           : TestBit(cls, 6) ? k8021p
                                             : kNone;
        ShowChecked(priority[p][option], true);
    }
}

void frmRateLimit::savesend_Click(int Index) {
    // Build the row aside and hand it over only when every rate was usable.
    RequestRow row;
    auto& d = row.Data;
    for (int r = 0; r < 96; ++r) d[r] = st_.SettingsImage[r];

    struct RateBox {
        std::array<QLineEdit*, 5>* boxes;
        const char* field;
        int low;          // register (in the port's block) of the count's low 8 bits
        int high;         // register holding the high 4 bits
        bool highNibble;  // high 4 bits in bits 4 to 7 (low priority) instead of 0 to 3
    };
    const RateBox rates[] = {
        {&txhighpriority, "TX high priority rate", 5, 7, false},
        {&txlowpriority, "TX low priority rate", 6, 7, true},
        {&rxhighpriority, "RX high priority rate", 8, 10, false},
        {&rxlowpriority, "RX low priority rate", 9, 10, true},
    };

    for (int p = 0; p < 5; ++p) {
        const int base = 16 + 16 * p;
        int32_t limits = d[base + 11];
        limits = PutBit(limits, 3, Ticked(enableflowcontrol));  // one box drives every port
        limits = PutBit(limits, 4, Ticked(enableflowcontrol));
        limits = PutBit(limits, 2, Ticked(txdisablepriority[p]));
        limits = PutBit(limits, 7, Ticked(rxdisablepriority[p]));

        // Registers 23 and 26 are rebuilt from their two boxes, high priority first.
        for (const RateBox& rate : rates) {
            QLineEdit* box = (*rate.boxes)[p];
            int32_t n = 0;
            if (!ReadCount(box->text(), n)) {
                ShowIllegalValue(dialogs_,
                                 QString("Port %1: %2 \"%3\" is not a number of Mbps from 0 to "
                                         "131.04.")
                                     .arg(p + 1)
                                     .arg(rate.field)
                                     .arg(box->text()));
                return;
            }
            d[base + rate.low] = n & 0xFF;
            if (rate.highNibble)
                d[base + rate.high] = (n / 256) * 16 | d[base + rate.high];
            else
                d[base + rate.high] = (n / 256) & 0x0F;
        }

        limits = PutBit(limits, 0, Ticked(txhighpriorityenable[p]));
        limits = PutBit(limits, 1, Ticked(txlowpriorityenable[p]));
        limits = PutBit(limits, 5, Ticked(rxhighpriorityenable[p]));
        limits = PutBit(limits, 6, Ticked(rxlowpriorityenable[p]));
        d[base + 11] = limits;

        int32_t cls = d[base];
        switch (priorityGroup[p]->checkedId()) {
            case kPortBased:
                cls = ClearBit(ClearBit(SetBit(cls, 4), 5), 6);
                break;
            case k8021p:
                cls = ClearBit(ClearBit(SetBit(cls, 6), 4), 5);
                break;
            case kDiffser:
                cls = ClearBit(ClearBit(SetBit(cls, 5), 4), 6);
                break;
            case kNone:
                cls = ClearBit(ClearBit(ClearBit(cls, 4), 5), 6);
                break;
            default:
                break;  // no option chosen yet: classification stays as read
        }
        d[base] = cls;
    }

    row.Mode = static_cast<int16_t>(Index);
    row.Start = 0;
    row.Count = 96;
    st_.RequestTable[0] = row;
    QueueRequest(1);
}

}  // namespace sw
