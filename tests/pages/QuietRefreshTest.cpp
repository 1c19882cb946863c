// The display refresh runs after every reply from the switch. A refresh that finds the state as
// the page already shows it must touch no control (no repaint, no new style, palette or font),
// and a changed value must still appear at the next refresh, repainting only what shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "pages/ShowIfChanged.h"
#include "pages/frmDynamicMAC.h"
#include "pages/frmGeneral.h"
#include "pages/frmMIBCounters.h"
#include "pages/frmMirroring.h"
#include "pages/frmRateLimit.h"
#include "pages/frmStaticMAC.h"
#include "pages/frmVLAN.h"
#include "support/FakeDialogs.h"
#include "support/QtApp.h"

namespace sw {
namespace {

// Records which widgets of a page were painted or given a new style, palette, font or tooltip.
class TouchRecorder : public QObject {
public:
    explicit TouchRecorder(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::Paint:
            case QEvent::StyleChange:
            case QEvent::PaletteChange:
            case QEvent::FontChange:
            case QEvent::EnabledChange:
            case QEvent::ToolTipChange:
                touched[o].insert(e->type());
                break;
            default:
                break;
        }
        return false;
    }
    std::map<QObject*, std::set<QEvent::Type>> touched;
};

// Lets the page paint whatever its controls asked for.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Whether `w` is `control`, inside it, or one of the containers it is drawn on.
bool Related(QObject* w, QWidget* control) {
    for (QObject* o = control; o; o = o->parent())
        if (o == w) return true;
    for (QObject* o = w; o; o = o->parent())
        if (o == control) return true;
    return false;
}

// A switch with something on every page: running, checksums good, links up, loads, a unit
// name, VLANs, static MAC entries, rate limits, mirroring, counters and learned addresses.
void Busy(SwitchState& st) {
    auto& r = st.SettingsImage;
    r[0] = 0x107;
    r[1] = 0x07;
    r[2] = 1;
    r[3] = 0x07;
    r[5] = 0x80;
    r[128] = 0x105;
    r[129] = 0x07;
    for (int p = 0; p < 5; ++p) {
        const int base = 16 * p;
        r[16 + base] = 0x80 | (p % 2 ? 0x10 : 0x20);
        r[17 + base] = p == 1 ? 0x40 : 0;
        r[18 + base] = 0x08;
        r[21 + base] = 10 + p;
        r[22 + base] = 20 + p;
        r[23 + base] = 0x11;
        r[27 + base] = p == 2 ? 0x84 : 0x03;
        r[28 + base] = p == 3 ? 0xDF : 0x5F;
        r[30 + base] = p == 4 ? 0 : 0x28;
        for (int slot = 0; slot < 5; ++slot) {
            st.PortTraffic[p].TxLoad[slot] = static_cast<int16_t>(10 * p + slot);
            st.PortTraffic[p].RxLoad[slot] = static_cast<int16_t>(5 * p + slot);
        }
        for (int k = 0; k < 32; ++k) {
            st.MibCounters[p].Low[k] = 1000 * p + k;
            st.MibCounters[p].High[k] = k % 3;
        }
        st.MibTotals[p] = {0, 7.0 + p};
        st.MibTotals[5 + p] = {1, 3.0 + p};
    }
    st.UnitName = "WORKSHOP";
    for (int k = 0; k < 16; ++k) {
        st.VlanImage[2 * k] = 100 + k;
        st.VlanImage[2 * k + 1] = 0x20 | (k & 0x1F);
    }
    for (int e = 0; e < 8; ++e) {
        st.StaticMacImage[4 * e] = 0x0A0B + e;
        st.StaticMacImage[4 * e + 1] = 0x0C0D;
        st.StaticMacImage[4 * e + 2] = 0x0010;
        st.StaticMacImage[4 * e + 3] = 0x83 | (e << 8);
    }
    st.DynamicMacCount = 12;
}

struct Case {
    const char* name;
    std::function<std::unique_ptr<Page>(SwitchState&, Dialogs&)> make;
    // One value of the switch changes, and the control that shows it, with what it shows then.
    std::function<void(SwitchState&)> change;
    const char* control;
    std::function<QString(QWidget*)> shown;
    const char* expected;
    // Whether the value is only filled while RefreshCountdown runs (an editable control).
    bool editable;
    // Controls that change with it.
    std::vector<const char*> alongside = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

template <class P>
std::unique_ptr<Page> Make(SwitchState& st, Dialogs& d) {
    return std::make_unique<P>(st, d);
}
QString LabelText(QWidget* w) { return qobject_cast<QLabel*>(w)->text(); }
QString BoxText(QWidget* w) { return qobject_cast<QLineEdit*>(w)->text(); }
QString Ticked(QWidget* w) {
    return qobject_cast<QCheckBox*>(w)->checkState() == Qt::Checked ? "ticked" : "clear";
}

const Case kCases[] = {
    {"OverviewLoadGauge", Make<frmGeneral>,
     [](SwitchState& st) { st.PortTraffic[2].RxLoad[0] = 60; }, "port3_1",
     [](QWidget* w) { return QString::number(qobject_cast<QProgressBar*>(w)->value()); }, "22",
     false},
    {"OverviewLinkState",
     Make<frmGeneral>,
     [](SwitchState& st) { st.SettingsImage[30 + 64] = 0x28; },
     "Label22",
     LabelText,
     "100Mbps FULL",
     false,
     {"port5_0", "port5_1"}},
    {"OverviewStopped", Make<frmGeneral>, [](SwitchState& st) { st.SettingsImage[1] = 0x06; },
     "Label17", LabelText, "SWITCH STOPPED", false},
    {"OverviewIdentity", Make<frmGeneral>, [](SwitchState& st) { st.SettingsImage[128] = 0x203; },
     "Label16", [](QWidget* w) { return LabelText(w).section('\n', 0, 0); },
     "Switch Management Version = v2.03", false},
    {"OverviewUnitName", Make<frmGeneral>, [](SwitchState& st) { st.UnitName = "BENCH"; }, "Text1",
     BoxText, "BENCH", true},
    {"MibCounter", Make<frmMIBCounters>, [](SwitchState& st) { st.MibCounters[3].Low[17] += 5; },
     "port4MIB_17", LabelText, "0000000200003022", false},
    {"MibDrops", Make<frmMIBCounters>, [](SwitchState& st) { st.MibTotals[6].Low = 42; },
     "port2MIB_33", LabelText, "0000000100000042", false},
    {"DynamicMacAmount", Make<frmDynamicMAC>, [](SwitchState& st) { st.DynamicMacCount = 13; },
     "MACAmount", LabelText, "13", false},
    {"VlanId", Make<frmVLAN>, [](SwitchState& st) { st.VlanImage[2 * 5] = 300; }, "VLANID6",
     BoxText, "300", true},
    {"RateLimit", Make<frmRateLimit>, [](SwitchState& st) { st.SettingsImage[16 + 16 + 5] = 0x40; },
     "txhighpriority_1", BoxText, "10", true},
    {"Mirroring", Make<frmMirroring>, [](SwitchState& st) { st.SettingsImage[17 + 48] = 0x40; },
     "rxmirror_3", Ticked, "ticked", true},
    {"StaticMac", Make<frmStaticMAC>, [](SwitchState& st) { st.StaticMacImage[4 * 6] = 0x0AFE; },
     "MAC_Address7_5", BoxText, "FE", true},
};

class QuietRefresh : public ::testing::TestWithParam<Case> {
protected:
    QuietRefresh() {
        test::EnsureQApplication();
        st.EditingEnabled = true;
        Busy(st);
        page = GetParam().make(st, dialogs);
        page->resize(1200, 800);
        page->show();
        Settle();
        Refresh(1);  // filled as on entering the page
        Settle();
    }
    void Refresh(int countdown) {
        st.RefreshCountdown = static_cast<int16_t>(countdown);
        page->Refresh();
    }
    QWidget* Control() {
        auto* w = page->findChild<QWidget*>(GetParam().control);
        EXPECT_NE(w, nullptr) << GetParam().control;
        return w;
    }

    SwitchState st;
    test::FakeDialogs dialogs;
    std::unique_ptr<Page> page;
};

TEST_P(QuietRefresh, UnchangedStateTouchesNoControl) {
    const QString before = GetParam().shown(Control());
    TouchRecorder recorder(page.get());
    for (int countdown : {1, 0, 0, 1}) {  // with and without the editable controls
        Refresh(countdown);
        Settle();
    }
    for (const auto& [object, events] : recorder.touched)
        ADD_FAILURE() << object->objectName().toStdString() << " ("
                      << object->metaObject()->className()
                      << ") touched by an unchanged refresh, first event " << *events.begin();
    EXPECT_EQ(GetParam().shown(Control()), before);
}

TEST_P(QuietRefresh, ChangedValueAppearsAtTheNextRefreshAndRepaintsOnlyItsControl) {
    const Case& c = GetParam();
    QWidget* control = Control();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(c.shown(control), c.expected);
    c.change(st);
    TouchRecorder recorder(page.get());
    Refresh(c.editable ? 1 : 0);
    EXPECT_EQ(c.shown(control), c.expected);
    Settle();
    EXPECT_TRUE(recorder.touched[control].count(QEvent::Paint)) << "not repainted";
    std::vector<QWidget*> shown{control};
    for (const char* name : c.alongside) shown.push_back(page->findChild<QWidget*>(name));
    for (const auto& [object, events] : recorder.touched) {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w ||
            std::any_of(shown.begin(), shown.end(), [w](QWidget* s) { return Related(w, s); }))
            continue;
        ADD_FAILURE() << w->objectName().toStdString() << " (" << w->metaObject()->className()
                      << ") touched, first event " << *events.begin();
    }
}

// The editable controls: a user's edit is overwritten while the countdown runs, as before.
class QuietRefill : public QuietRefresh {};

TEST_P(QuietRefill, EditedControlIsFilledAgainWhileTheCountdownRuns) {
    const Case& c = GetParam();
    QWidget* control = Control();
    const QString shown = c.shown(control);
    if (auto* box = qobject_cast<QLineEdit*>(control)) box->setText("77");
    if (auto* box = qobject_cast<QCheckBox*>(control)) box->setChecked(!box->isChecked());
    ASSERT_NE(c.shown(control), shown);
    Refresh(0);
    EXPECT_NE(c.shown(control), shown) << "an edit survives refreshes once the countdown ran out";
    Refresh(1);
    EXPECT_EQ(c.shown(control), shown);
}

std::vector<Case> EditableCases() {
    std::vector<Case> cases;
    for (const Case& c : kCases)
        if (c.editable) cases.push_back(c);
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Pages, QuietRefresh, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Pages, QuietRefill, ::testing::ValuesIn(EditableCases()), CaseName);

}  // namespace
}  // namespace sw

namespace sw {
namespace {

void PointerOver(QWidget* w) {
    QEnterEvent enter(QPointF(2, 2), w->mapTo(w->window(), QPointF(2, 2)),
                      w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &enter);
}
void PointerAway(QWidget* w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}
void Drag(QWidget* w, QPointF from, QPointF to) {
    auto send = [w](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class QuietMibCells : public ::testing::Test {
protected:
    QuietMibCells() {
        page.resize(1200, 800);
        page.show();
    }
    const bool app = (test::EnsureQApplication(), true);  // before the page
    SwitchState st;
    test::FakeDialogs dialogs;
    frmMIBCounters page{st, dialogs};
};

// A counter cell draws its count itself; it must look exactly like the selectable label it
// replaces, with and without part of the count selected.
TEST_F(QuietMibCells, LookLikeSelectableLabels) {
    st.MibCounters[1].Low[3] = 4242;
    st.MibCounters[1].Low[4] = 77;
    page.Refresh();
    for (QLabel* cell : {page.port2MIB[3], page.port2MIB[4]}) {  // a shaded and a plain row
        QLabel plain(cell->text(), cell->parentWidget());
        plain.setFont(cell->font());
        plain.setAlignment(cell->alignment());
        plain.setContentsMargins(cell->contentsMargins());
        plain.setPalette(cell->palette());
        plain.setAutoFillBackground(cell->autoFillBackground());
        plain.setTextInteractionFlags(Qt::TextSelectableByMouse);
        plain.setGeometry(cell->geometry());
        plain.lower();
        EXPECT_EQ(cell->grab().toImage(), plain.grab().toImage())
            << cell->objectName().toStdString();
        PointerOver(cell);
        cell->setSelection(10, 6);
        plain.setSelection(10, 6);
        EXPECT_EQ(cell->grab().toImage(), plain.grab().toImage())
            << cell->objectName().toStdString();
    }
}

// The counts change with every poll cycle: a cell keeps no text document of its own while the
// pointer is away, yet its count can be selected with the mouse as on any selectable label, and
// a selection stays when the pointer leaves.
TEST_F(QuietMibCells, SelectableWithTheMouseWithoutATextDocumentAtRest) {
    st.MibCounters[2].Low[5] = 123456;
    page.Refresh();
    QLabel* cell = page.port3MIB[5];
    for (QLabel* c : page.port1MIB) EXPECT_EQ(c->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_TRUE(cell->findChildren<QTextDocument*>().empty());

    PointerOver(cell);
    EXPECT_EQ(cell->textInteractionFlags(), Qt::TextSelectableByMouse);
    const QRect r = cell->contentsRect();
    Drag(cell, QPointF(r.right() - 1, r.center().y()), QPointF(r.right() - 30, r.center().y()));
    ASSERT_TRUE(cell->hasSelectedText());
    const QString chosen = cell->selectedText();
    EXPECT_TRUE(QString("0000000000123456").endsWith(chosen)) << chosen.toStdString();
    PointerAway(cell);
    EXPECT_EQ(cell->selectedText(), chosen) << "the selection stays when the pointer leaves";

    // A new count replaces the selection; once the pointer has gone the cell is plain again.
    st.MibCounters[2].Low[5] = 123457;
    page.Refresh();
    Settle();
    EXPECT_EQ(cell->text(), "0000000000123457");
    PointerOver(cell);
    PointerAway(cell);
    EXPECT_EQ(cell->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_FALSE(cell->hasSelectedText());
    EXPECT_TRUE(cell->findChildren<QTextDocument*>().empty());
}

// A lamp is coloured once per change of colour; a control made where a destroyed one lived is a
// new control and gets its colour, whatever the old one showed.
TEST(QuietBackground, SetOncePerChangeAndForgottenWithTheControl) {
    test::EnsureQApplication();
    const QColor red(255, 0, 0), green(0, 255, 0);
    alignas(QLabel) unsigned char place[sizeof(QLabel)];
    auto* lamp = new (place) QLabel;
    EXPECT_TRUE(ShowBackground(lamp, red));
    EXPECT_FALSE(ShowBackground(lamp, red));
    EXPECT_TRUE(ShowBackground(lamp, green));
    EXPECT_EQ(lamp->palette().color(QPalette::Window), green);
    lamp->~QLabel();

    auto* next = new (place) QLabel;  // the same address
    EXPECT_TRUE(ShowBackground(next, green));
    EXPECT_EQ(next->property("background").value<QColor>(), green);
    EXPECT_EQ(next->palette().color(QPalette::Window), green);
    EXPECT_TRUE(next->autoFillBackground());
    next->~QLabel();
}

}  // namespace
}  // namespace sw
