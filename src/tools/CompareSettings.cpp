/*
 * Compares a chosen settings file with the switch's current register image and lists the
 * differences. ChooseFile reads the file into request rows (rows_). Compare turns rows_ and the
 * shared SwitchState into DiffGroups through model::SettingsDiff and fills the tree. ShowList or
 * ShowOffline then set the summary text and the button states from compared_. SwitchUpdated,
 * called on each display refresh, repeats the comparison after a completed poll cycle, and Send
 * and Save read the file again and hand it on only when its rows still match rows_, so what is
 * sent is what was compared.
 */
#include "tools/CompareSettings.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "tools/ExportFile.h"

namespace sw {

namespace {

// CommsStep 0 with FirstReadPending clear is taken as a finished poll cycle. kSend and kSave equal
// kModeSend and kModeSave and also index savesend, whose slot 0 stays null.
constexpr int kCycleStart = 0;  // CommsStep right after a poll cycle's last read
constexpr int kSend = 1, kSave = 2;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CompareSettings::CompareSettings(const SwitchState& st, Dialogs& dialogs, Hooks hooks,
                                 QWidget* parent)
    : QWidget(parent), st_(st), dialogs_(dialogs), hooks_(std::move(hooks)) {
    setObjectName("CompareSettings");
    setWindowFlag(Qt::Window);
    setWindowTitle("Compare Settings File with Switch");

    fileName = new QLabel(this);
    fileName->setObjectName("fileName");
    fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chooseFile = new QPushButton("Choose &File\u2026", this);
    chooseFile->setObjectName("chooseFile");
    summary = new QLabel(this);
    summary->setObjectName("summary");
    summary->setWordWrap(true);
    QFont bold = summary->font();
    bold.setBold(true);
    summary->setFont(bold);

    differences = new QTreeWidget(this);
    differences->setObjectName("differences");
    differences->setColumnCount(1);
    differences->setHeaderLabels({"Setting: on the switch \u2192 in the file"});
    differences->setRootIsDecorated(false);
    differences->setSelectionMode(QAbstractItemView::ExtendedSelection);
    differences->header()->setStretchLastSection(true);

    savesend[kSend] = new QPushButton("Send to Switch", this);
    savesend[kSend]->setObjectName("savesend_1");
    savesend[kSave] = new QPushButton("Save to Switch", this);
    savesend[kSave]->setObjectName("savesend_2");
    saveReport = new QPushButton("Save &Report\u2026", this);
    saveReport->setObjectName("saveReport");
    closeButton = new QPushButton("Close", this);
    closeButton->setObjectName("closeButton");

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Settings file:", this));
    top->addWidget(fileName, 1);
    top->addWidget(chooseFile);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(savesend[kSend]);
    buttons->addWidget(savesend[kSave]);
    buttons->addStretch(1);
    buttons->addWidget(saveReport);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(summary);
    layout->addWidget(differences, 1);
    layout->addLayout(buttons);
    resize(620, 460);

    connect(chooseFile, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(savesend[kSend], &QPushButton::clicked, this, [this] { savesend_Click(kSend); });
    connect(savesend[kSave], &QPushButton::clicked, this, [this] { savesend_Click(kSave); });
    connect(saveReport, &QPushButton::clicked, this, [this] { SaveReport(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // With rows_ still empty this leaves Send, Save and Save Report disabled and asks for a file.
    ShowList();
}

bool CompareSettings::ChooseFile() {
    const FileChoice choice =
        dialogs_.OpenFile("Compare Settings File with Switch", "*.csv", st_.AppPath + "/*.csv");
    if (!choice.chosen) return false;
    // The checks and status texts of Open and Send.
    const SettingsFileRead read = ReadSettingsFile(choice.path);
    if (read.result != SettingsFileResult::Queued) {
        hooks_.showStatus(SettingsFileStatus(read, choice.title));
        return false;
    }
    // Rows are always built in send mode; the mode the user picks later goes to hooks_.send
    // instead, and savesend_Click builds its rows the same way so the two match.
    const auto rows = SettingsFileRequest(read, kSend);
    file_ = choice;
    fileChanged_ = false;
    rows_.assign(rows.begin(), rows.end());
    fileName->setText(Q(choice.path));
    // Cleared so Compare rebuilds the list even when the new file gives the same groups as the old
    // one.
    compared_ = false;
    Compare();
    return true;
}

void CompareSettings::SwitchUpdated() {
    if (rows_.empty()) return;
    if (!hooks_.online()) {
        ShowOffline();
    } else if (!compared_ || (st_.CommsStep == kCycleStart && !st_.FirstReadPending)) {
        Compare();
    }
}

void CompareSettings::Compare() {
    // FirstReadPending means the image does not yet hold a full reading, so there is nothing to
    // compare against.
    if (!hooks_.online() || st_.FirstReadPending) {
        ShowOffline();
        return;
    }
    auto groups = model::SettingsDiff(st_, rows_);
    comparedAt_ = QTime::currentTime().toString("hh:mm:ss");
    // Only the comparison time in the summary changes here.
    if (compared_ && groups == groups_) {
        ShowList();  // the same list: it stays as the user scrolled it
        return;
    }
    groups_ = std::move(groups);
    compared_ = true;
    differences->clear();
    for (const model::DiffGroup& g : groups_) {
        auto* group = new QTreeWidgetItem(differences, {Q(g.title)});
        QFont f = group->font(0);
        f.setBold(true);
        group->setFont(0, f);
        group->setFirstColumnSpanned(true);
        for (const std::string& line : g.lines) new QTreeWidgetItem(group, {Q(line)});
    }
    differences->expandAll();
    ShowList();
}

// Dropping compared_ makes the next SwitchUpdated compare as soon as the switch answers again.
void CompareSettings::ShowOffline() {
    compared_ = false;
    groups_.clear();
    differences->clear();
    summary->setText(hooks_.online()
                         ? "Waiting for a complete reading of the switch's settings\u2026"
                         : "The switch is offline: the file cannot be compared with it.");
    for (int i : {kSend, kSave}) savesend[i]->setEnabled(false);
    saveReport->setEnabled(false);
}

void CompareSettings::ShowList() {
    const bool ready = compared_ && !rows_.empty();
    for (int i : {kSend, kSave}) savesend[i]->setEnabled(ready);
    saveReport->setEnabled(ready);
    if (rows_.empty()) {
        summary->setText("Choose a settings file to compare with the switch.");
    } else if (!compared_) {
        // A file is loaded but not compared: ShowOffline picks the offline or the waiting text by
        // asking hooks_.online again.
        ShowOffline();
    } else {
        const QString changed =
            fileChanged_ ? "The file has changed since it was compared, nothing was sent. " : "";
        // For n = 1 the placeholders give "1 setting differs", for n = 3 "3 settings differ".
        const size_t n = model::DiffCount(groups_);
        summary->setText(
            changed +
            (groups_.empty()
                 ? QString(
                       "Nothing differs: the file holds the switch's settings (compared at %1).")
                       .arg(comparedAt_)
                 : QString("%1 setting%2 differ%3 (compared at %4):")
                       .arg(n)
                       .arg(n == 1 ? "" : "s")
                       .arg(n == 1 ? "s" : "")
                       .arg(comparedAt_)));
    }
}

void CompareSettings::savesend_Click(int mode) {
    if (!compared_ || rows_.empty()) return;
    // Send and Save read the file again, as Open and Send does. When it is no longer what was
    // compared, nothing is sent: the new contents are compared and shown first.
    const SettingsFileRead read = ReadSettingsFile(file_.path);
    if (read.result != SettingsFileResult::Queued) {
        hooks_.showStatus(SettingsFileStatus(read, file_.title));
        return;
    }
    const auto rows = SettingsFileRequest(read, kSend);
    // Mode is left out, and the four-iterator std::equal also fails when the row counts differ.
    const bool same =
        std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                   [](const RequestRow& a, const RequestRow& b) {
                       return a.Start == b.Start && a.Count == b.Count && a.Data == b.Data;
                   });
    // The changed rows replace rows_ and are compared from scratch; the summary then carries the
    // changed-file note until a later Send finds the file unchanged. Offline, Compare only shows
    // the offline text and fileChanged_ stays set.
    if (!same) {
        rows_.assign(rows.begin(), rows.end());
        fileChanged_ = true;
        compared_ = false;
        Compare();
        return;
    }
    if (fileChanged_) {
        fileChanged_ = false;
        ShowList();
    }
    // The file choice, not rows_, is handed on, with mode 1 or 2 from the button.
    hooks_.send(mode, file_);
}

std::string CompareSettings::ReportText() const {
    std::string out = "Settings file " + file_.path + " compared with the switch";
    if (!st_.UnitName.empty()) out += " \"" + st_.UnitName + "\"";
    // The date is taken when the report is written; the time is that of the comparison.
    out += " at " + QDateTime::currentDateTime().toString("yyyy-MM-dd ").toStdString() +
           comparedAt_.toStdString() + "\n";
    out += "Each line: setting: on the switch \u2192 in the file\n\n";
    if (groups_.empty()) return out + "Nothing differs.\n";
    const size_t n = model::DiffCount(groups_);
    // For two differences the report ends with the grouped lines and then "2 settings differ.".
    return out + model::DiffText(groups_) + "\n" + std::to_string(n) +
           (n == 1 ? " setting differs.\n" : " settings differ.\n");
}

void CompareSettings::SaveReport() {
    if (!compared_) return;
    ExportTextFile(dialogs_, "Save Comparison Report", st_.AppPath, ".txt", ReportText());
}

}  // namespace sw
