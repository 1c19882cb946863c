// Tools > Port History: per port the transmit and receive load of the last 5, 15 or 60 minutes
// and the error counters' increases per minute, with the ports whose errors rose in the last
// five minutes listed on top. Shows the widget-free PortHistory the main window keeps filling;
// exports the period on show as CSV or as a picture.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <string>

#include "model/PortHistory.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace sw {

class GapLineChart;

inline constexpr const char* kPortHistoryTitle = "Port History";

class PortHistoryWindow : public QWidget {
    Q_OBJECT
public:
    // `folder` is where the export dialogs start.
    PortHistoryWindow(const PortHistory& history, Clock& clock, Dialogs& dialogs,
                      std::string folder, QWidget* parent = nullptr);

    // Redraws everything from the history for the period on show, ending now.
    void Refresh();
    std::chrono::minutes Period() const;
    // Ask for a file and write the period on show to it.
    void ExportCsv();
    void ExportPng();

    // Line keys of the charts: load lines, and error counter c as kErrorLine + c.
    static constexpr int kTxLine = 0;
    static constexpr int kRxLine = 1;
    static constexpr int kErrorLine = 10;

    QLabel* risingHeading = nullptr;
    QListWidget* rising = nullptr;
    QComboBox* period = nullptr;  // "5 min", "15 min", "60 min"
    QPushButton* exportCsv = nullptr;
    QPushButton* exportPng = nullptr;
    QWidget* charts = nullptr;      // what the picture export shows
    QLabel* shownPeriod = nullptr;  // the period's times, above the charts
    std::array<GapLineChart*, kHistoryPorts> loadCharts{};
    std::array<GapLineChart*, kHistoryPorts> errorCharts{};

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The chosen file, after the overwrite question; empty when cancelled.
    std::string AskFile(const char* title, const char* pattern, const char* extension);
    void Write(const std::string& path, const std::string& bytes);

    const PortHistory& history_;
    Clock& clock_;
    Dialogs& dialogs_;
    std::string folder_;
    QTimer timer_;
    TimePoint from_{}, to_{};  // the period on show at the last refresh
};

}  // namespace sw
