#include "pages/ShowIfChanged.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QWidget>

namespace sw {

bool ShowText(QLabel* label, const QString& text) {
    if (label->text() == text) return false;
    label->setText(text);
    return true;
}

bool ShowText(QLineEdit* box, const QString& text) {
    if (box->text() == text) return false;
    box->setText(text);
    return true;
}

bool ShowText(QAbstractButton* button, const QString& text) {
    if (button->text() == text) return false;
    button->setText(text);
    return true;
}

bool ShowValue(QProgressBar* bar, int value) {
    if (bar->value() == value) return false;
    bar->setValue(value);
    // A bar repaints by itself only for a change of at least one chunk of its style; the gauges
    // draw every level.
    bar->update();
    return true;
}

bool ShowTicked(QCheckBox* box, bool on) {
    const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
    if (box->checkState() == state) return false;
    box->setCheckState(state);
    return true;
}

bool ShowChecked(QAbstractButton* button, bool on) {
    if (button->isChecked() == on) return false;
    button->setChecked(on);
    return true;
}

bool ShowIndex(QComboBox* box, int index) {
    if (box->currentIndex() == index) return false;
    box->setCurrentIndex(index);
    return true;
}

bool ShowEnabled(QWidget* w, bool on) {
    // Compared with the widget's own setting: a child of a disabled parent is not enabled, yet
    // keeps what it was told for when the parent comes back.
    if (w->testAttribute(Qt::WA_ForceDisabled) != on) return false;
    w->setEnabled(on);
    return true;
}

bool ShowProperty(QObject* o, const char* name, const QVariant& value) {
    if (o->property(name) == value) return false;
    o->setProperty(name, value);
    return true;
}

namespace {

// The colour last set on each control, kept beside the property: looking a dynamic property up
// by name goes through every property of the control's classes first, and the refresh asks for
// it of every lamp and gauge about a hundred times a second. A control is forgotten when it is
// destroyed, so a new one at the same address starts without a colour.
QHash<const QWidget*, QRgb>& Backgrounds() {
    static QHash<const QWidget*, QRgb> shown;
    return shown;
}

}  // namespace

bool ShowBackground(QWidget* w, const QColor& colour) {
    // The property records what was last set here: a style sheet may put its own colours in the
    // palette and turn off the filling (a gauge's trough), so neither is a measure of it.
    QHash<const QWidget*, QRgb>& shown = Backgrounds();
    const auto known = shown.constFind(w);
    if (known != shown.constEnd() && *known == colour.rgba()) return false;
    if (known == shown.constEnd())
        QObject::connect(w, &QObject::destroyed, [w] { Backgrounds().remove(w); });
    shown.insert(w, colour.rgba());
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Button, colour);
    pal.setColor(QPalette::Highlight, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    w->setProperty("background", colour);
    return true;
}

}  // namespace sw
