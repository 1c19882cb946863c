/*
 * Builds the Rate Limit page. For each of five ports it has four rate boxes with their Enable
 * boxes, two disregard-priority boxes and a four-option priority group, plus one flow-control box
 * and the send and save buttons. Refresh is gated by RefreshCountdown and shows the decoded
 * settings, turning each count into Mbps text. Both a disregard click and a Refresh call
 * ShowDisregard, which greys out or restores that port's high-priority box and its enable.
 * savesend_Click parses every rate box back to a count and stops at the first one it refuses;
 * otherwise it queues a single encoded request.
 */
#include "pages/frmRateLimit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "link/Requests.h"
#include "model/RateLimitModel.h"
#include "pages/GridHelpers.h"
#include "pages/IllegalValue.h"

namespace sw {

namespace {

// ShowDisregard chooses between these two colours: silver for a disregarded high-priority box and
// white for a usable one.
const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);

// Wraps the model's Mbps formatting of a rate count as a QString so that ShowText can take it.
QString MbpsText(int32_t count) { return QString::fromStdString(model::MbpsText(count)); }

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
    // The row-1 headings are built twice, at column 1 for TX and column 5 for RX. Only the TX
    // copies get the object names Label7, Label43 and Label42; the RX copies get an empty name.
    for (int dir = 0; dir < 2; ++dir) {
        const int c = dir == 0 ? 1 : 5;
        grid->addWidget(Heading("High Priority", this, dir == 0 ? "Label7" : ""), 1, c);
        grid->addWidget(Heading("Low Priority", this, dir == 0 ? "Label43" : ""), 1, c + 1);
        QLabel* disable = Heading("Disable Priority", this, dir == 0 ? "Label42" : "");
        disable->setWordWrap(true);
        // The fixed width of 64 together with word wrap lets "Disable Priority" break over two
        // lines rather than widen its column.
        disable->setFixedWidth(64);
        grid->addWidget(disable, 1, c + 2, Qt::AlignCenter);
    }
    // Column 4 holds no widget; its minimum width of 10 keeps a gap between the TX and RX groups.
    grid->setColumnMinimumWidth(4, 10);

    // A rate cell: the box with its unit, and its enable beneath.
    auto rateCell = [this](QLineEdit*& rate, QCheckBox*& enable, const QString& rateName,
                           const QString& enableName, int p) {
        // rate and enable are references to the caller's array slots, so the lambda fills
        // txhighpriority[p] and the others directly. Both widgets are children of the cell, and
        // the cell is parented to the page.
        auto* cell = new QWidget(this);
        auto* rows = new QGridLayout(cell);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setHorizontalSpacing(4);
        rows->setVerticalSpacing(2);
        rate = Named(new QLineEdit(cell), rateName, p);
        // This limits typing only; savesend_Click's ParseRate still decides whether the text is a
        // rate.
        rate->setMaxLength(4);
        rate->setFixedWidth(48);
        rate->setAlignment(Qt::AlignRight);
        QPalette pal = rate->palette();  // a greyed rate stays readable on silver
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
        rate->setPalette(pal);
        // Every box starts white; ShowDisregard later turns a high-priority box silver while its
        // disregard box is ticked.
        SetBackground(rate, kWhite);
        enable = Named(new QCheckBox("Enable", cell), enableName, p);
        rows->addWidget(rate, 0, 0);
        rows->addWidget(new QLabel("Mbps", cell), 0, 1);
        rows->addWidget(enable, 1, 0, 1, 2);
        return cell;
    };
    for (int p = 0; p < 5; ++p) {
        // Rows 0 and 1 hold the headings, so port p sits on row p+2; for example, port 1 is on row
        // 2.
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
        // QCheckBox::clicked is not emitted by setChecked, which is why Refresh calls
        // ShowDisregard itself after ticking. Each lambda captures p by value, so every connection
        // keeps its own port.
        connect(txdisablepriority[p], &QCheckBox::clicked, this,
                [this, p] { txdisablepriority_Click(p); });
        connect(rxdisablepriority[p], &QCheckBox::clicked, this,
                [this, p] { rxdisablepriority_Click(p); });

        Frame6[p] = Named(new QGroupBox("Priority", this), "Frame6", p);
        auto* options = new QGridLayout(Frame6[p]);
        options->setContentsMargins(6, 2, 6, 2);
        options->setHorizontalSpacing(10);
        options->setVerticalSpacing(0);
        // The group makes the four options exclusive within one port and gives each button the id
        // k. savesend_Click reads that id back through checkedId.
        priorityGroup[p] = new QButtonGroup(this);
        const char* captions[] = {"Diffser", "802.1p", "Port Based", "None"};
        for (int k = 0; k < 4; ++k) {
            priority[p][k] = Named(new QRadioButton(captions[k], Frame6[p]),
                                   QString("priority%1").arg(p + 1), k);
            priorityGroup[p]->addButton(priority[p][k], k);
            // k/2 and k%2 make a 2x2 layout: Diffser and 802.1p on the top row, Port Based and
            // None below.
            options->addWidget(priority[p][k], k / 2, k % 2);
        }
        grid->addWidget(Frame6[p], r, 8);
    }
    // Column 9 is empty and takes up the spare width, so the table stays packed to the left.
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
    // The background follows disregard alone and not editing mode. With editing off, a restored
    // box turns white but stays disabled.
    SetBackground(rate, disregard ? kSilver : kWhite);
    ShowEnabled(enable, usable);
}

// Only the high-priority box and its enable follow the disregard box; the low-priority ones are
// never greyed out.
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

    const model::RateLimitSettings s = model::DecodeRateLimit(st_);
    Tick(enableflowcontrol, s.flowControl);
    for (int p = 0; p < 5; ++p) {
        const model::RatePortSettings& port = s.ports[p];
        Tick(txdisablepriority[p], port.txDisregardPriority);
        // Ticking the box and greying the controls from the same decoded value keeps them in step
        // without needing a click.
        ShowDisregard(txhighpriority[p], txhighpriorityenable[p], port.txDisregardPriority);
        Tick(rxdisablepriority[p], port.rxDisregardPriority);
        ShowDisregard(rxhighpriority[p], rxhighpriorityenable[p], port.rxDisregardPriority);

        // The text is written whether or not the box is greyed out, so a disregarded rate still
        // shows its value.
        ShowText(txhighpriority[p], MbpsText(port.txHigh.count));
        ShowText(txlowpriority[p], MbpsText(port.txLow.count));
        ShowText(rxhighpriority[p], MbpsText(port.rxHigh.count));
        ShowText(rxlowpriority[p], MbpsText(port.rxLow.count));

        Tick(txhighpriorityenable[p], port.txHigh.enabled);
        Tick(txlowpriorityenable[p], port.txLow.enabled);
        Tick(rxhighpriorityenable[p], port.rxHigh.enabled);
        Tick(rxlowpriorityenable[p], port.rxLow.enabled);

        // A port whose classification was not decoded shows None, index 3. The cast relies on
        // model::Priority counting in the same order as the button ids kDiffser to kNone, as the
        // reverse cast in savesend_Click does.
        const auto option = port.priority.value_or(model::Priority::None);
        ShowChecked(priority[p][static_cast<int>(option)], true);
    }
}

void frmRateLimit::savesend_Click(int Index) {
    // Nothing is queued unless every rate box holds a rate the switch can count.
    model::RateLimitSettings s;
    s.flowControl = Ticked(enableflowcontrol);  // one box drives every port
    for (int p = 0; p < 5; ++p) {
        model::RatePortSettings& port = s.ports[p];
        // The reference member binds each entry to the port's Rate field, so parsing through
        // r.rate writes straight into s.
        const struct {
            QLineEdit* box;
            QCheckBox* enable;
            model::RateKind kind;
            model::Rate& rate;
        } rates[] = {
            {txhighpriority[p], txhighpriorityenable[p], model::RateKind::TxHigh, port.txHigh},
            {txlowpriority[p], txlowpriorityenable[p], model::RateKind::TxLow, port.txLow},
            {rxhighpriority[p], rxhighpriorityenable[p], model::RateKind::RxHigh, port.rxHigh},
            {rxlowpriority[p], rxlowpriorityenable[p], model::RateKind::RxLow, port.rxLow},
        };
        for (const auto& r : rates) {
            const std::string text = r.box->text().toStdString();
            // ParseRate writes the count into r.rate.count. On a refusal, the message is built
            // from the 1-based port number, the kind and the text. The return comes before
            // QueueRequest, so the ports already parsed are dropped as well.
            if (!model::ParseRate(text, r.rate.count)) {
                ShowIllegalValue(dialogs_,
                                 QString::fromStdString(model::RateRefusal(p + 1, r.kind, text)));
                return;
            }
            // The enable is read only after its rate has been accepted.
            r.rate.enabled = Ticked(r.enable);
        }
        port.txDisregardPriority = Ticked(txdisablepriority[p]);
        port.rxDisregardPriority = Ticked(rxdisablepriority[p]);
        // checkedId returns -1 when no button in the group is checked, which falls into the reset
        // branch.
        const int option = priorityGroup[p]->checkedId();
        if (option >= kDiffser && option <= kNone)
            port.priority = static_cast<model::Priority>(option);
        else
            port.priority.reset();  // no option chosen yet: classification stays as read
    }
    // One request carries all five ports and the flow-control switch.
    QueueRequest(st_, {model::EncodeRateLimit(s, st_, static_cast<int16_t>(Index))});
}

}  // namespace sw
