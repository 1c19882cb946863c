/*
 * Shows the recorder's traffic model in a table, either directly or through a proxy that keeps
 * only the rows whose error role reads "true". Buttons and a Copy shortcut drive pause, clear,
 * filter, copy, save and count reset, and each of these works on the recorder's model or health
 * and then refreshes the counts line. Copy and Save take each row's text from the model's Line,
 * mapping the view's row through the proxy when the filter is on. Open starts a one-second timer
 * that refreshes the counts, and a scroll-bar flag keeps the newest row in view.
 */
#include "FrmTraffic.h"

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "files/AtomicFile.h"
#include "traffic/HealthText.h"

namespace sw {

namespace {
// The result of ReplaceFileContents that SaveAs reports as a missing folder; any other non-zero
// result gets the general message.
constexpr int kFolderMissing = 76;
}

FrmTraffic::FrmTraffic(LinkRecorder& recorder, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder), dialogs_(dialogs) {
    setObjectName("FrmTraffic");
    setWindowTitle("Communication Traffic");
    resize(1180, 520);

    pauseButton = new QPushButton("&Pause", this);
    pauseButton->setObjectName("pause");
    pauseButton->setCheckable(true);
    clearButton = new QPushButton("C&lear", this);
    clearButton->setObjectName("clear");
    errorsOnly = new QCheckBox("&Errors only", this);
    errorsOnly->setObjectName("errorsOnly");
    copyButton = new QPushButton("&Copy", this);
    copyButton->setObjectName("copy");
    saveButton = new QPushButton("&Save As...", this);
    saveButton->setObjectName("saveAs");
    resetButton = new QPushButton("&Reset Counts", this);
    resetButton->setObjectName("resetCounts");
    resetButton->setToolTip("Start the link health counts (here and in the status line) afresh");

    // The proxy is set up once over the model but is only put in the view while errors-only is on;
    // it keeps the rows whose kErrorRole data matches the fixed string "true".
    errors_.setSourceModel(&recorder_.Model());
    errors_.setFilterRole(TrafficModel::kErrorRole);
    errors_.setFilterFixedString("true");

    table = new QTableView(this);
    table->setObjectName("traffic");
    table->setModel(&recorder_.Model());
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table->verticalHeader()->hide();
    // Fixed row heights: a view of ten thousand rows then never measures them.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    QHeaderView* h = table->horizontalHeader();
    // Column widths are counted in widths of the digit 0: if it is 7 pixels wide, Time gets 98
    // pixels and Bytes 252, and the last column takes what is left.
    const int ch = table->fontMetrics().horizontalAdvance('0');
    h->resizeSection(TrafficModel::Time, 14 * ch);
    h->resizeSection(TrafficModel::Direction, 5 * ch);
    h->resizeSection(TrafficModel::Length, 7 * ch);
    h->resizeSection(TrafficModel::Bytes, 36 * ch);
    h->resizeSection(TrafficModel::Verdict, 26 * ch);
    h->setStretchLastSection(true);

    counts = new QLabel(this);
    counts->setObjectName("counts");

    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{pauseButton, clearButton, errorsOnly,
                                                      copyButton, saveButton})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addWidget(resetButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(table, 1);
    layout->addWidget(counts);

    connect(pauseButton, &QPushButton::toggled, this, &FrmTraffic::SetPaused);
    connect(clearButton, &QPushButton::clicked, this, &FrmTraffic::Clear);
    connect(errorsOnly, &QCheckBox::toggled, this, &FrmTraffic::SetErrorsOnly);
    connect(copyButton, &QPushButton::clicked, this, &FrmTraffic::CopySelection);
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(resetButton, &QPushButton::clicked, this, &FrmTraffic::ResetCounts);
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // The Copy keys act only while focus is in the table or its children, so other widgets keep
    // their own Copy.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &FrmTraffic::CopySelection);
    table->addAction(copy);

    // Follow the newest line while the view is scrolled to the end (also after the window was
    // resized); scrolling up stops following, scrolling back to the end starts it again.
    QScrollBar* bar = table->verticalScrollBar();
    // New rows or a resize change the range; while following, the view jumps to the new end.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (follow_) bar->setValue(max);
    });
    // Recomputed on every move, including the jump above, so that jump keeps the view following.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { follow_ = value >= bar->maximum(); });

    countsTimer_.setInterval(1000);
    connect(&countsTimer_, &QTimer::timeout, this, &FrmTraffic::UpdateCounts);
    // Fills the label now; the timer that refreshes it is started only in Open.
    UpdateCounts();
}

// Refreshes and starts the counts timer, then shows the window, or raises and focuses it when it
// is already shown, and scrolls to the newest row.
void FrmTraffic::Open() {
    UpdateCounts();
    countsTimer_.start();
    show();
    raise();
    activateWindow();
    table->scrollToBottom();
}

// Callable from code as well as from the button: setting the button only when it differs re-enters
// once through toggled, after which the states match and the recursion stops.
void FrmTraffic::SetPaused(bool paused) {
    if (pauseButton->isChecked() != paused) pauseButton->setChecked(paused);
    recorder_.Model().SetPaused(paused);
    UpdateCounts();
}

void FrmTraffic::SetErrorsOnly(bool on) {
    if (errorsOnly->isChecked() != on) errorsOnly->setChecked(on);
    // Without the filter the view reads the model itself: nothing to keep in step.
    table->setModel(on ? static_cast<QAbstractItemModel*>(&errors_) : &recorder_.Model());
    table->scrollToBottom();
}

void FrmTraffic::Clear() {
    recorder_.Model().Clear();
    UpdateCounts();
}

void FrmTraffic::ResetCounts() {
    recorder_.Health().Reset();
    UpdateCounts();
    // Tells listeners that the counts were reset so that they can redraw at once.
    emit CountsReset();
}

QAbstractItemModel* FrmTraffic::Shown() const { return table->model(); }

int FrmTraffic::SourceRow(int shownRow) const {
    // Through the proxy, shown row n is the n-th matching model row: with errors at model rows 3
    // and 9, shown row 1 maps to 9.
    if (Shown() == &errors_) return errors_.mapToSource(errors_.index(shownRow, 0)).row();
    return shownRow;
}

std::string FrmTraffic::ShownText() const {
    std::string text;
    const int rows = Shown()->rowCount();
    for (int r = 0; r < rows; ++r) text += recorder_.Model().Line(SourceRow(r)) + '\n';
    return text;
}

std::string FrmTraffic::SelectedText() const {
    std::vector<int> rows;
    // selectedRows can come in the order the rows were picked; sorting restores model order, so
    // picking row 5 and then row 2 copies 2 before 5.
    for (const QModelIndex& i : table->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (int r : rows) text += recorder_.Model().Line(SourceRow(r)) + '\n';
    return text;
}

void FrmTraffic::CopySelection() {
    const std::string text = SelectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.empty()) QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

bool FrmTraffic::SaveAs() {
    const FileChoice choice =
        dialogs_.SaveFile("Save Communication Traffic as", "*.txt", "traffic.txt");
    if (!choice.chosen) return false;
    // Writes what the view shows, so with errors-only on only the error lines are saved; 0 means
    // the file was written.
    const int code = ReplaceFileContents(choice.path, ShownText());
    if (code == 0) return true;
    dialogs_.MessageBox("The traffic could not be saved to " + choice.path + ": " +
                            (code == kFolderMissing ? "the folder does not exist."
                                                    : "the file or its folder cannot be written.") +
                            "\nThe lines stay here; choose another place.",
                        "Save Communication Traffic", Icon::Critical, Buttons::Ok);
    return false;
}

void FrmTraffic::UpdateCounts() {
    const TrafficModel& model = recorder_.Model();
    std::string text = HealthLine(recorder_.Health().Counts()) + "    " +
                       std::to_string(model.rowCount()) + " of the last " +
                       std::to_string(kTrafficCapacity) + " messages kept";
    // While paused, the model's count of waiting messages follows the row count, for example
    // "PAUSED: 12 waiting".
    if (model.Paused()) text += "    PAUSED: " + std::to_string(model.Waiting()) + " waiting";
    counts->setText(QString::fromStdString(text));
    counts->setToolTip(QString::fromStdString(HealthExplanation(recorder_.Health().Counts())));
}

}  // namespace sw
