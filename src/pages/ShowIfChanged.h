// Setting a control only when what it shows changes. The display refresh runs after every reply
// from the switch, about a hundred times a second, and most calls change nothing: each setter
// here compares first and leaves a control that already shows the value alone, so it neither
// repaints nor re-polishes and an unchanged refresh costs only the comparisons. What the control
// ends up showing is the same as with the plain Qt setter. Each returns whether it changed the
// control.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QProgressBar;
class QWidget;

namespace sw {

bool ShowText(QLabel* label, const QString& text);
// A text box keeps its cursor, selection and undo history when its text stays.
bool ShowText(QLineEdit* box, const QString& text);
bool ShowText(QAbstractButton* button, const QString& text);
bool ShowValue(QProgressBar* bar, int value);
// Fully checked or unchecked.
bool ShowTicked(QCheckBox* box, bool on);
// Radio buttons: checked (the group unchecks the others) or unchecked.
bool ShowChecked(QAbstractButton* button, bool on);
bool ShowIndex(QComboBox* box, int index);
bool ShowEnabled(QWidget* w, bool on);
bool ShowProperty(QObject* o, const char* name, const QVariant& value);
// Background colour of a label, lamp, text box or gauge (for a gauge also its bar), kept in the
// property "background" so tests read what the user sees. The palette is only built and set
// when the colour changes.
bool ShowBackground(QWidget* w, const QColor& colour);

}  // namespace sw
