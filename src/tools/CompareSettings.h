// Tools › Compare Settings File with Switch: what will this settings file change on the
// switch? Lists, in words, every setting that differs between a chosen settings file and the
// switch's registers of the latest complete poll cycle, grouped General, Port 1–5, VLAN 1–16,
// Static MAC 1–8, Unit name (model/SettingsDiff.h). The comparison follows the switch: it is
// made again after every complete poll cycle while the window is open.
//
// "Send to Switch" and "Save to Switch" hand the file to the same path as File › Open and Send
// / Open and Save (the main window asks for the password when editing is off); "Save Report…"
// writes the list as text.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "files/SettingsFile.h"
#include "model/SettingsDiff.h"
#include "platform/Dialogs.h"
#include "state/SwitchState.h"

namespace sw {

class CompareSettings : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> online;                           // the switch answers
        std::function<void(int mode, const FileChoice&)> send;  // Open and Send (1) / Save (2)
        StatusFn showStatus;                                    // the main window's status line
    };

    CompareSettings(const SwitchState& st, Dialogs& dialogs, Hooks hooks,
                    QWidget* parent = nullptr);

    // Asks for a settings file and compares it. A file that is not a good settings file gives
    // the status texts of Open and Send and changes nothing; false then, or when cancelled.
    bool ChooseFile();
    // The main window's display refresh: compares again when a poll cycle has completed, and
    // says so when the switch is offline.
    void SwitchUpdated();

    // 1 "Send to Switch", 2 "Save to Switch": the file as compared. A file that has changed
    // since is compared again instead, and a file that has turned bad gives its status text.
    void savesend_Click(int mode);
    void SaveReport();
    // The report as "Save Report…" writes it.
    std::string ReportText() const;

    const std::vector<model::DiffGroup>& Differences() const { return groups_; }
    bool Compared() const { return compared_; }

    QLabel* fileName = nullptr;
    QLabel* summary = nullptr;
    QTreeWidget* differences = nullptr;
    QPushButton* chooseFile = nullptr;
    std::array<QPushButton*, 3> savesend{};  // [1] send, [2] save
    QPushButton* saveReport = nullptr;
    QPushButton* closeButton = nullptr;

private:
    void Compare();
    void ShowOffline();
    void ShowList();

    const SwitchState& st_;
    Dialogs& dialogs_;
    Hooks hooks_;
    FileChoice file_;
    std::vector<RequestRow> rows_;  // the file as read
    std::vector<model::DiffGroup> groups_;
    bool compared_ = false;     // groups_ hold a comparison with the switch
    bool fileChanged_ = false;  // Send found the file changed since it was compared
    QString comparedAt_;
};

}  // namespace sw
