// Tools > Communication Traffic: every message out and in, one line each (time, direction,
// length, bytes, verdict, meaning), with Pause, Clear, an errors-only filter, Copy of the
// selected lines, Save As text and a Reset of the link health counts. One non-modal window;
// closing it only hides it, and the lines go on being kept.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <string>

#include "platform/Dialogs.h"
#include "traffic/LinkRecorder.h"

namespace sw {

class FrmTraffic : public QWidget {
    Q_OBJECT
public:
    FrmTraffic(LinkRecorder& recorder, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the window (or brings it to the front).
    void Open();

    void SetPaused(bool paused);
    void SetErrorsOnly(bool on);
    void Clear();
    void ResetCounts();
    void CopySelection();
    // Asks for a file and writes the lines shown to it; false when nothing was written.
    bool SaveAs();
    // The lines shown (all, or only the errors), oldest first.
    std::string ShownText() const;
    std::string SelectedText() const;

    QPushButton* pauseButton = nullptr;
    QPushButton* clearButton = nullptr;
    QCheckBox* errorsOnly = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* resetButton = nullptr;
    QTableView* table = nullptr;
    QLabel* counts = nullptr;

signals:
    void CountsReset();

private:
    QAbstractItemModel* Shown() const;
    int SourceRow(int shownRow) const;
    void UpdateCounts();

    LinkRecorder& recorder_;
    Dialogs& dialogs_;
    QSortFilterProxyModel errors_;
    QTimer countsTimer_;
    bool follow_ = true;  // keep the newest line in view
};

}  // namespace sw
