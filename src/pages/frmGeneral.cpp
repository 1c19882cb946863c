/*
 * Builds and drives the Overview page of the switch. The constructor creates every widget
 * (BuildControls) before placing them (BuildLayout), because the layout code uses the pointers the
 * first step fills. Refresh repaints the status controls from the shared SwitchState st_ on each
 * call. It refills the editable controls through FillEditable only while st_.RefreshCountdown is
 * above zero. The click handlers read the controls back, encode a request and hand it to
 * QueueRequest instead of talking to the switch directly; ports are indexed 0 to 4 throughout.
 */
#include "pages/frmGeneral.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "link/Requests.h"
#include "model/Input.h"
#include "model/OverviewModel.h"
#include "pages/OverviewLogic.h"
#include "state/RegisterMap.h"
#include "state/Bits.h"

namespace sw {

namespace {

// Yellow marks speed class 1 and green class 2; green and red also show running or stopped and
// good or bad checksums. Grey stands for no link or no answer yet.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kGrey(204, 204, 204);

// Used both for the bars' fixed height and for the scale's height in BuildLayout, so changing it
// keeps the scale marks aligned with the bars.
constexpr int kGaugeHeight = 72;
constexpr int kHeadingWidth = 190;  // first column of the port tables, so their columns align

// Takes 85% of the label's default point size; it is used for the Tx/Rx captions and the scale
// marks.
QLabel* SmallLabel(const QString& text, Qt::Alignment align) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
    l->setAlignment(align);
    return l;
}

// Group boxes keep a slim inner margin so the whole panel fits a small window.
template <class L>
L* Tight(L* layout) {
    layout->setContentsMargins(8, 4, 8, 6);
    return layout;
}

// Formats a colour for a style sheet, e.g. kYellow gives "rgb(255,255,0)".
QString Rgb(const QColor& c) {
    return QString("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

frmGeneral::frmGeneral(SwitchState& st, Dialogs& dialogs, QWidget* parent)
    : Page(st, dialogs, parent) {
    setObjectName("frmGeneral");
    BuildControls();
    BuildLayout();
}

// Returns a reference, so BuildControls can fill the arrays in place. Any p other than 0 to 3
// falls to port5, e.g. 7 or -1 both give port 5's pair.
std::array<QProgressBar*, 2>& frmGeneral::Gauges(int p) {
    switch (p) {
        case 0:
            return port1;
        case 1:
            return port2;
        case 2:
            return port3;
        case 3:
            return port4;
        default:
            return port5;
    }
}

// The array is built on each call from the current pointers, so it returns null before
// BuildControls has run. Out-of-range ports are clamped, e.g. 9 gives Label22 and -3 gives
// Label18.
QLabel* frmGeneral::LinkLabel(int p) const {
    const std::array<QLabel*, 5> labels{Label18, Label19, Label20, Label21, Label22};
    return labels[std::clamp(p, 0, 4)];
}

void frmGeneral::BuildControls() {
    Frame4 = Named(new QGroupBox("Unit Name"), "Frame4");
    Text1 = Named(new QLineEdit, "Text1");
    // Command2_Click cuts the text again to model::kUnitNameLength, so this limit only restricts
    // typing.
    Text1->setMaxLength(18);
    Command2 = Named(new QPushButton("Store"), "Command2");

    // Element 0 stays null; the index given here is the Index that savesend_Click receives and
    // passes on as the request mode.
    savesend[1] = Named(new QPushButton("Send to Switch"), "savesend", 1);
    savesend[2] = Named(new QPushButton("Save to Switch"), "savesend", 2);

    Frame3 = Named(new QGroupBox("Port Settings"), "Frame3");
    const char* headings[] = {"Broadcast Storm Protection", "Link Speed/Duplex Mode",
                              "Back Pressure", "Learning"};
    for (int i = 0; i < 4; ++i) Label25[i] = Named(new QLabel(headings[i]), "Label25", i);
    for (int p = 0; p < 5; ++p) {
        porton[p] = Named(new QPushButton("Port : ON"), "porton", p);
        // With an empty tag, porton_Click sends nothing; FillEditable later sets the tag to "0" or
        // "1".
        porton[p]->setProperty("tag", QString());  // no state until the first refresh
        learning[p] = Named(new QCheckBox("Disable"), "learning", p);
        backpressure[p] = Named(new QCheckBox("Enable"), "backpressure", p);
        broadcaststorm[p] = Named(new QCheckBox("Enable"), "broadcaststorm", p);
        setspeed[p] = Named(new QComboBox, "setspeed", p);
        setspeed[p]->setProperty("listBox", true);
        // The items are added in enum order, so a combo index equals a SpeedDuplex value;
        // FillEditable and savesend_Click cast between the two on that basis.
        for (int item = 0; item < model::kSpeedDuplexModes; ++item)
            setspeed[p]->addItem(QString::fromStdString(
                model::SpeedDuplexText(static_cast<model::SpeedDuplex>(item))));
        // Index -1 means no item is chosen, and savesend_Click then resets the port's speed
        // instead of picking item 0.
        setspeed[p]->setCurrentIndex(-1);
    }

    Frame7 = Named(new QGroupBox("General Settings"), "Frame7");
    Label23 = Named(new QLabel("Aging"), "Label23");
    aging = Named(new QCheckBox("Enable"), "aging");
    Frame2 = Named(new QGroupBox, "Frame2");
    linkchangeaging = Named(new QCheckBox("Link Change"), "linkchangeaging");
    fastaging = Named(new QCheckBox("Fast"), "fastaging");
    Label24 = Named(new QLabel("Aggressive Back Off"), "Label24");
    aggressivebackoff = Named(new QCheckBox("Enable"), "aggressivebackoff");

    Command1 = Named(new QPushButton("Start Switch"), "Command1");

    const std::array<QLabel**, 5> headingsOfPorts{&Label3, &Label4, &Label5, &Label6, &Label7};
    const std::array<QLabel**, 5> links{&Label18, &Label19, &Label20, &Label21, &Label22};
    // These are the object names of the Tx/Rx captions, two per port. For example, port 3 (p = 2)
    // uses entries 4 and 5, giving "Label9" for Tx and "Label10" for Rx.
    const int txRxNumbers[] = {1, 2, 8, 9, 10, 11, 12, 13, 14, 15};
    const char* scale[] = {"0%", "25%", "50%", "75%", "100%"};
    for (int p = 0; p < 5; ++p) {
        QLabel* heading =
            Named(new QLabel(QString("Port %1").arg(p + 1)), QString("Label%1").arg(3 + p));
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        heading->setAlignment(Qt::AlignCenter);
        *headingsOfPorts[p] = heading;

        QLabel* link = Named(new QLabel, QString("Label%1").arg(18 + p));
        link->setAlignment(Qt::AlignCenter);
        link->setFrameShape(QFrame::Panel);
        link->setFrameShadow(QFrame::Sunken);
        link->setMinimumHeight(QFontMetrics(link->font()).height() + 8);
        SetBackground(link, kGrey);
        *links[p] = link;

        auto& gauges = Gauges(p);
        for (int d = 0; d < 2; ++d) {
            auto* bar = Named(new QProgressBar, QString("port%1").arg(p + 1), d);
            bar->setOrientation(Qt::Vertical);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            bar->setFixedSize(18, kGaugeHeight);
            gauges[d] = bar;
            gaugeLabels[2 * p + d] = Named(SmallLabel(d == 0 ? "Tx" : "Rx", Qt::AlignCenter),
                                           QString("Label%1").arg(txRxNumbers[2 * p + d]));
        }
        for (int s = 0; s < 5; ++s) {
            // Marks are stored at 5p+s and named Label(29+5p+s). For example, "100%" of port 2 (p
            // = 1, s = 4) is scaleLabels[9], named "Label38".
            scaleLabels[5 * p + s] = Named(SmallLabel(scale[s], Qt::AlignRight | Qt::AlignVCenter),
                                           QString("Label%1").arg(29 + 5 * p + s));
        }
    }
    // The gauges start grey, like a port without link.
    for (int p = 0; p < 5; ++p) {
        // Goes through PaintGauge, so the stored colour and the style sheet start from the same
        // state that Refresh later compares against.
        for (QProgressBar* bar : Gauges(p)) PaintGauge(bar, kGrey);
    }

    for (int k = 0; k < 3; ++k) {
        crc[k] = Named(new QFrame, "crc", k);
        crc[k]->setFixedSize(16, 16);
        crc[k]->setFrameShape(QFrame::Panel);
        crc[k]->setFrameShadow(QFrame::Sunken);
        SetBackground(crc[k], kGrey);  // unknown until the switch has answered
    }
    Label26 = Named(new QLabel("Main settings CRC"), "Label26");
    Label27 = Named(new QLabel("Static MAC CRC"), "Label27");
    Label28 = Named(new QLabel("VLAN CRC"), "Label28");

    Label16 = Named(new QLabel, "Label16");
    Label16->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label17 = Named(new QLabel, "Label17");
    Label17->setAlignment(Qt::AlignCenter);
    Label17->setFrameShape(QFrame::Panel);
    Label17->setFrameShadow(QFrame::Sunken);
    QFont big = Label17->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    Label17->setFont(big);
    // Sized for the text "COMM PORT PROBLEM" in the enlarged bold font plus 24 pixels, so the
    // label does not shrink below that width when it shows a shorter status.
    Label17->setMinimumWidth(QFontMetrics(big).horizontalAdvance("COMM PORT PROBLEM") + 24);
    Label17->setMinimumHeight(QFontMetrics(big).height() + 12);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Starts at 1 because element 0 is null; i is captured by value, so each button passes its own
    // index.
    for (int i = 1; i <= 2; ++i)
        connect(savesend[i], &QPushButton::clicked, this, [this, i] { savesend_Click(i); });
    for (int p = 0; p < 5; ++p)
        connect(porton[p], &QPushButton::clicked, this, [this, p] { porton_Click(p); });
}

void frmGeneral::BuildLayout() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    // Top: identity, running state with its command, checksum lamps.
    auto* top = new QHBoxLayout;
    auto* identity = new QGroupBox("Switch Identity");
    auto* identityLayout = Tight(new QVBoxLayout(identity));
    identityLayout->addWidget(Label16);
    // Stretch 1 gives the identity box the spare width, while the status and checksum boxes keep
    // their natural width.
    top->addWidget(identity, 1);

    auto* status = new QGroupBox("Switch Status");
    auto* statusLayout = Tight(new QVBoxLayout(status));
    statusLayout->addWidget(Label17);
    statusLayout->addWidget(Command1);
    top->addWidget(status);

    auto* checks = new QGroupBox("Settings Checksums");
    auto* checksLayout = Tight(new QGridLayout(checks));
    checksLayout->setVerticalSpacing(3);
    const std::array<QLabel*, 3> lampCaptions{Label26, Label27, Label28};
    for (int k = 0; k < 3; ++k) {
        checksLayout->addWidget(crc[k], k, 0, Qt::AlignCenter);
        checksLayout->addWidget(lampCaptions[k], k, 1);
    }
    top->addWidget(checks);
    page->addLayout(top);

    // Both port grids get the same heading column width and equal stretch for columns 1 to 5. This
    // keeps the settings columns under the link and load columns of the same port.
    auto alignColumns = [](QGridLayout* grid) {
        grid->setColumnMinimumWidth(0, kHeadingWidth);
        for (int c = 1; c <= 5; ++c) grid->setColumnStretch(c, 1);
        grid->setHorizontalSpacing(8);
    };

    // Middle: link state and load of every port.
    auto* linkBox = new QGroupBox("Link and Load");
    auto* linkGrid = Tight(new QGridLayout(linkBox));
    alignColumns(linkGrid);
    linkGrid->setVerticalSpacing(4);
    linkGrid->addWidget(new QLabel("Link"), 1, 0);
    linkGrid->addWidget(new QLabel("Load (Tx / Rx)"), 2, 0);
    const std::array<QLabel*, 5> headingsOfPorts{Label3, Label4, Label5, Label6, Label7};
    for (int p = 0; p < 5; ++p) {
        linkGrid->addWidget(headingsOfPorts[p], 0, p + 1);
        linkGrid->addWidget(LinkLabel(p), 1, p + 1);

        // Scale and two bars; the scale is half a text line taller than the bars at each end,
        // so the centre of "100%" sits on the top of the bars and "0%" on their bottom.
        auto* cell = new QWidget;
        auto* cellGrid = new QGridLayout(cell);
        cellGrid->setContentsMargins(0, 0, 0, 0);
        cellGrid->setHorizontalSpacing(4);
        cellGrid->setVerticalSpacing(1);
        // Taken from a scale label, so it is a line of the 85% font used by the marks.
        const int textHeight = QFontMetrics(scaleLabels[0]->font()).height();
        auto* scale = new QVBoxLayout;
        scale->setContentsMargins(0, 0, 0, 0);
        scale->setSpacing(0);
        // Adds the marks from the top down ("100%" first), with a stretch between marks but none
        // after "0%". This pins the first and last marks to the holder's two ends.
        for (int s = 4; s >= 0; --s) {
            QLabel* mark = scaleLabels[5 * p + s];
            mark->setFixedHeight(textHeight);
            scale->addWidget(mark);
            if (s > 0) scale->addStretch(1);
        }
        auto* scaleHolder = new QWidget;
        scaleHolder->setLayout(scale);
        scaleHolder->setFixedHeight(kGaugeHeight + textHeight);
        cellGrid->addWidget(scaleHolder, 0, 0);
        for (int d = 0; d < 2; ++d) {
            auto* barHolder = new QVBoxLayout;
            // Integer division keeps the two margins summing to textHeight. For example, 13 gives
            // 6 on top and 7 below, leaving exactly kGaugeHeight (72) for the bar.
            barHolder->setContentsMargins(0, textHeight / 2, 0, textHeight - textHeight / 2);
            barHolder->addWidget(Gauges(p)[d], 0, Qt::AlignHCenter);
            cellGrid->addLayout(barHolder, 0, 1 + d);
            cellGrid->addWidget(gaugeLabels[2 * p + d], 1, 1 + d);
        }
        linkGrid->addWidget(cell, 2, p + 1, Qt::AlignHCenter);
    }
    page->addWidget(linkBox);

    // Per-port settings, columns under the ports above.
    auto* portGrid = Tight(new QGridLayout(Frame3));
    alignColumns(portGrid);
    portGrid->setVerticalSpacing(2);
    portGrid->addWidget(new QLabel("Port On/Off"), 0, 0);
    for (int i = 0; i < 4; ++i) portGrid->addWidget(Label25[i], i + 1, 0);
    for (int p = 0; p < 5; ++p) {
        portGrid->addWidget(porton[p], 0, p + 1);
        portGrid->addWidget(broadcaststorm[p], 1, p + 1, Qt::AlignHCenter);
        portGrid->addWidget(setspeed[p], 2, p + 1);
        portGrid->addWidget(backpressure[p], 3, p + 1, Qt::AlignHCenter);
        portGrid->addWidget(learning[p], 4, p + 1, Qt::AlignHCenter);
    }
    page->addWidget(Frame3);

    // Bottom: general settings, unit name, send and save.
    auto* bottom = new QHBoxLayout;
    auto* general = Tight(new QGridLayout(Frame7));
    general->setVerticalSpacing(3);
    auto* subOptions = new QHBoxLayout(Frame2);
    subOptions->setContentsMargins(6, 2, 6, 2);
    subOptions->addWidget(linkchangeaging);
    subOptions->addWidget(fastaging);
    general->addWidget(Label23, 0, 0);
    general->addWidget(aging, 0, 1);
    general->addWidget(Frame2, 0, 2);
    general->addWidget(Label24, 1, 0);
    general->addWidget(aggressivebackoff, 1, 1);
    general->setColumnStretch(3, 1);
    bottom->addWidget(Frame7, 3);

    auto* unit = Tight(new QHBoxLayout(Frame4));
    unit->addWidget(Text1, 1);
    unit->addWidget(Command2);
    // Sets a minimum of half the width of 18 "W" characters plus 40 pixels, so a full name stays
    // mostly visible.
    Text1->setMinimumWidth(QFontMetrics(Text1->font()).horizontalAdvance(QString(18, 'W')) / 2 +
                           40);
    bottom->addWidget(Frame4, 2);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(savesend[1]);
    buttons->addWidget(savesend[2]);
    bottom->addLayout(buttons);
    page->addLayout(bottom);
    // When the window is taller than needed, the spare height goes below the groups.
    page->addStretch(1);
}

void frmGeneral::Refresh() {
    // 1. Load gauges.
    for (int p = 0; p < 5; ++p) {
        for (int d = 0; d < 2; ++d)
            ShowValue(Gauges(p)[d], std::clamp<int>(AverageLoad(st_, p, d), 0, 100));
    }
    // 2. Identity lines.
    ShowIdentity();
    // Decoded once and reused by steps 3 to 5.
    const model::OverviewStatus status = model::DecodeStatus(st_);
    // 3. Running or stopped.
    if (status.running) {
        SetBackground(Label17, kGreen);
        ShowText(Label17, "SWITCH RUNNING");
    } else {
        SetBackground(Label17, kRed);
        ShowText(Label17, "SWITCH STOPPED");
    }
    // 4. Checksum lamps.
    for (int k = 0; k < 3; ++k) SetBackground(crc[k], status.checksumGood[k] ? kGreen : kRed);
    // 5. Link state of every port, its label and gauges in the colour of its speed.
    for (int p = 0; p < 5; ++p) {
        QLabel* link = LinkLabel(p);
        ShowText(link, QString::fromStdString(status.links[p].text));
        // Besides choosing the colour, this writes the decoded speed class back into
        // st_.PortTraffic[p].Speed, so the shared state changes on every refresh.
        const int16_t speed = st_.PortTraffic[p].Speed = status.links[p].speedClass;
        const QColor colour = speed == 1 ? kYellow : speed == 2 ? kGreen : kGrey;
        SetBackground(link, colour);
        for (QProgressBar* bar : Gauges(p)) PaintGauge(bar, colour);
    }
    // 6. Editable controls, only while the countdown runs.
    if (st_.RefreshCountdown > 0) {
        --st_.RefreshCountdown;
        FillEditable();
    }
}

// The three lines are only worked out again when a register they come from has changed (or
// the label no longer shows them): formatting them costs more than the rest of the refresh.
void frmGeneral::ShowIdentity() {
    const std::array<int32_t, 3> from{st_.SettingsImage[reg::kManagementVersion],
                                      st_.SettingsImage[reg::kControllerSoftware],
                                      st_.SettingsImage[reg::kSwitchStatus]};
    // Skips the work when the three registers match the last ones and the label still holds the
    // text last written. The null check forces the first write, since identityFrom_ starts
    // zero-filled.
    if (from == identityFrom_ && !identityShown_.isNull() && Label16->text() == identityShown_)
        return;
    identityFrom_ = from;
    // The result of IdentityLines is joined with newlines into a single label text.
    identityShown_ = IdentityLines(st_).join('\n');
    ShowText(Label16, identityShown_);
}

void frmGeneral::FillEditable() {
    const model::GeneralSettings s = model::DecodeGeneral(st_);
    // The whole of st_.UnitName is copied, at its full size, as Latin-1.
    ShowText(Text1,
             QString::fromLatin1(st_.UnitName.data(), static_cast<qsizetype>(st_.UnitName.size())));

    // With aging off, both sub-options are disabled. With aging on, they are enabled only if
    // st_.EditingEnabled is set; otherwise their enabled state is left unchanged. Their ticks are
    // shown in every case.
    if (s.aging) {
        Tick(aging, true);
        if (st_.EditingEnabled) {
            ShowEnabled(linkchangeaging, true);
            ShowEnabled(fastaging, true);
        }
    } else {
        Tick(aging, false);
        ShowEnabled(linkchangeaging, false);
        ShowEnabled(fastaging, false);
    }
    Tick(linkchangeaging, s.linkChangeAging);
    Tick(fastaging, s.fastAging);
    Tick(aggressivebackoff, s.aggressiveBackOff);

    for (int p = 0; p < 5; ++p) {
        const model::PortSettings& port = s.ports[p];
        // A port whose speed did not decode is shown as Auto.
        ShowIndex(setspeed[p], static_cast<int>(port.speed.value_or(model::SpeedDuplex::Auto)));
        Tick(broadcaststorm[p], port.broadcastStorm);
        Tick(backpressure[p], port.backPressure);
        Tick(learning[p], port.learningDisabled);
        const bool off = !port.on;
        ShowText(porton[p], off ? "Port : OFF" : "Port : ON");
        // The tag is the state porton_Click reads: "1" for a port shown off and "0" for on.
        ShowProperty(porton[p], "tag", QString(off ? "1" : "0"));
    }
}

// The bar takes the colour; its trough stays dark so the level reads at a glance. The style
// sheet is only set (and the bar re-polished) when the colour changes.
void frmGeneral::PaintGauge(QProgressBar* bar, const QColor& colour) {
    // SetBackground returning false means the colour is unchanged, so the style sheet is not set
    // again and the bar is not re-polished.
    if (!SetBackground(bar, colour)) return;
    bar->setStyleSheet(
        QString("QProgressBar { background: rgb(48,48,48); border: 1px solid rgb(96,96,96); "
                "border-radius: 2px; } QProgressBar::chunk { background: %1; }")
            .arg(Rgb(colour)));
}

void frmGeneral::savesend_Click(int Index) {
    // Other indices, including the null element 0, are ignored.
    if (Index != kModeSend && Index != kModeSave) return;  // only the two buttons exist
    // Starts from the decoded current settings, so any field not edited below goes back as the
    // switch reported it.
    model::GeneralSettings s = model::DecodeGeneral(st_);
    s.aging = Ticked(aging);
    s.linkChangeAging = Ticked(linkchangeaging);
    s.fastAging = Ticked(fastaging);
    s.aggressiveBackOff = Ticked(aggressivebackoff);
    for (int p = 0; p < 5; ++p) {
        model::PortSettings& port = s.ports[p];
        const int item = setspeed[p]->currentIndex();
        if (item >= 0 && item < model::kSpeedDuplexModes)
            port.speed = static_cast<model::SpeedDuplex>(item);
        else
            port.speed.reset();  // nothing chosen yet: the register goes back as read
        port.broadcastStorm = Ticked(broadcaststorm[p]);
        port.backPressure = Ticked(backpressure[p]);
        port.learningDisabled = Ticked(learning[p]);
    }
    // Index becomes the request's mode as an int16_t.
    QueueRequest(st_, {model::EncodeGeneral(s, st_, static_cast<int16_t>(Index))});
}

void frmGeneral::Command2_Click() {
    // The name is cut to model::kUnitNameLength characters. A single character failing
    // IsUnitNameCode shows the refusal box and queues nothing.
    const QString name = Text1->text().left(model::kUnitNameLength);
    for (QChar c : name) {
        if (!model::IsUnitNameCode(c.unicode())) {
            dialogs_.MessageBox(model::kUnitNameRefusal, model::kIllegalValueTitle,
                                Icon::Information, Buttons::Ok);
            return;
        }
    }
    // Every character has passed IsUnitNameCode before this Latin-1 conversion.
    QueueRequest(st_, {model::EncodeUnitName(name.toLatin1().toStdString())});
}

// Only queues the start request; the status label changes when a later refresh decodes the running
// state.
void frmGeneral::Command1_Click() { QueueRequest(st_, {model::EncodeStartCommand()}); }

void frmGeneral::porton_Click(int Index) {
    // Indices outside 0 to 4 are ignored.
    if (Index < 0 || Index > 4) return;
    const QString tag = porton[Index]->property("tag").toString();
    // Before the first refresh the button knows nothing of the port: send nothing.
    if (tag.isEmpty()) return;
    // The button shows the port's state; pressing it asks for the other one.
    const bool off = tag == "1";
    // The state the button shows is passed as is, e.g. tag "1" gives off true for a port shown
    // "Port : OFF".
    QueueRequest(st_, {model::EncodePortCommand(Index, off)});
}

}  // namespace sw
