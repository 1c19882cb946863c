// Base of the seven pages shown in the main window's tab strip. A page fills its controls from
// the shared state (Refresh, its branch of the display refresh) and, where it edits settings,
// turns its controls into a request for the link. What the registers mean is the settings
// models' business (src/model/): a page only copies between a model's fields and its controls.
//
// Controls keep their names as members and as objectName; a control array element i is named
// "<name>_<i>" (learning_0 ... learning_4). Which controls the editing mode locks is decided by
// their kind (buttons, check boxes, option buttons, line edits, list widgets); a combo box that
// plays a list box carries the property "listBox" = true.
#pragma once

#include <QCheckBox>
#include <QBoxLayout>
#include <QColor>
#include <QPushButton>
#include <array>
#include <functional>
#include <QString>
#include <QWidget>

#include "pages/ShowIfChanged.h"
#include "platform/Dialogs.h"
#include "state/SwitchState.h"

namespace sw {

class Page : public QWidget {
    Q_OBJECT
public:
    Page(SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr)
        : QWidget(parent), st_(st), dialogs_(dialogs) {}

    // This page's branch of the display refresh.
    virtual void Refresh() = 0;

    // Background colour of a label, lamp, text box or gauge (for a gauge also its bar), kept in
    // the property "background"; set only when it changes.
    static bool SetBackground(QWidget* w, const QColor& c) { return ShowBackground(w, c); }

protected:
    // A check box counts as ticked only when fully checked.
    static bool Ticked(const QCheckBox* box) { return box->checkState() == Qt::Checked; }
    static void Tick(QCheckBox* box, bool on) { ShowTicked(box, on); }
    // The "Send to Switch" (1) and "Save to Switch" (2) buttons, added to `into` and wired to
    // `click` with their index, which becomes the request's Mode.
    void AddSaveSendButtons(QBoxLayout* into, std::array<QPushButton*, 3>& savesend,
                            const std::function<void(int)>& click) {
        savesend[1] = Named(new QPushButton("Send to Switch", this), "savesend", 1);
        savesend[2] = Named(new QPushButton("Save to Switch", this), "savesend", 2);
        for (int i = 1; i <= 2; ++i) {
            into->addWidget(savesend[i]);
            connect(savesend[i], &QPushButton::clicked, this, [click, i] { click(i); });
        }
    }
    template <class W>
    static W* Named(W* w, const QString& name) {
        w->setObjectName(name);
        return w;
    }
    template <class W>
    static W* Named(W* w, const QString& name, int index) {
        w->setObjectName(name + "_" + QString::number(index));
        return w;
    }

    SwitchState& st_;
    Dialogs& dialogs_;
};

}  // namespace sw
