/*
 * Charts the port history over the last 5, 15 or 60 minutes up to the current whole second: for
 * each port a Tx/Rx load chart and an errors-per-minute chart, plus a list of ports with rising
 * errors. Refresh reads everything afresh from PortHistory into the list and the charts. It runs
 * on construction, on a period change, on show, and every second while the window is shown,
 * because showEvent starts the timer and hideEvent stops it. The exports refresh first, then ask
 * for a file through AskFile and write through ReplaceFileContents.
 */
#include "tools/PortHistoryWindow.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "files/AtomicFile.h"
#include "model/HistoryCsv.h"
#include "tools/GapLineChart.h"

namespace sw {

namespace {

// Indexed by the period combo's items; Period clamps the index into this range.
constexpr int kPeriodMinutes[] = {5, 15, 60};
// A load line's plot is about 380 pixels wide at the window's size: a point every second in the
// 5-minute view, every 3 s in the 15-minute one and every 10 s in the hour (each the highest load
// of its seconds, so a one-second peak still shows) is about one point a pixel. More points draw
// the same picture and cost memory and time: the chart keeps each line's points, its path and
// an outline of it.
constexpr int kMaxChartPoints = 360;
const QColor kTxColour(31, 119, 180);
const QColor kRxColour(230, 120, 20);
// One colour per error counter, the same on every port.
const QColor kErrorColours[kHistoryErrorCount] = {
    QColor(214, 39, 40),   QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194),
    QColor(127, 127, 127), QColor(188, 189, 34),  QColor(23, 190, 207), QColor(31, 119, 180),
    QColor(255, 127, 14),  QColor(44, 160, 44),   QColor(0, 0, 0)};

qint64 Ms(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

QDateTime Local(TimePoint t) { return QDateTime::fromMSecsSinceEpoch(Ms(t)); }

}  // namespace

PortHistoryWindow::PortHistoryWindow(const PortHistory& history, Clock& clock, Dialogs& dialogs,
                                     std::string folder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      history_(history),
      clock_(clock),
      dialogs_(dialogs),
      folder_(std::move(folder)) {
    setObjectName("PortHistory");
    setWindowTitle(kPortHistoryTitle);

    risingHeading = new QLabel;
    risingHeading->setObjectName("risingHeading");
    QFont bold = risingHeading->font();
    bold.setBold(true);
    risingHeading->setFont(bold);
    rising = new QListWidget;
    rising->setObjectName("rising");
    rising->setFixedHeight(rising->fontMetrics().height() * 5 + 8);

    period = new QComboBox;
    period->setObjectName("period");
    for (int m : kPeriodMinutes) period->addItem(QString("%1 min").arg(m));
    // The window starts on the hour view.
    period->setCurrentIndex(2);
    connect(period, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    exportCsv = new QPushButton("Export CSV...");
    exportCsv->setObjectName("exportCsv");
    connect(exportCsv, &QPushButton::clicked, this, [this] { ExportCsv(); });
    exportPng = new QPushButton("Export PNG...");
    exportPng->setObjectName("exportPng");
    connect(exportPng, &QPushButton::clicked, this, [this] { ExportPng(); });

    charts = new QWidget;
    charts->setObjectName("charts");
    charts->setAutoFillBackground(true);
    auto* grid = new QGridLayout(charts);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    shownPeriod = new QLabel;
    shownPeriod->setObjectName("shownPeriod");
    shownPeriod->setAlignment(Qt::AlignCenter);
    // Row 0 holds the period text across both columns; port p sits on row p+1, with load on the
    // left and errors on the right.
    grid->addWidget(shownPeriod, 0, 0, 1, 2);
    for (int p = 0; p < kHistoryPorts; ++p) {
        loadCharts[p] = new GapLineChart(QString("Port %1 load (%)").arg(p + 1));
        loadCharts[p]->setObjectName(QString("load%1").arg(p + 1));
        // Load is a percentage, so it gets a fixed 0 to 100 axis with ticks at 0, 50 and 100.
        loadCharts[p]->SetValueTop(100, false);
        errorCharts[p] = new GapLineChart(QString("Port %1 errors per minute").arg(p + 1));
        errorCharts[p]->setObjectName(QString("errors%1").arg(p + 1));
        for (GapLineChart* c : {loadCharts[p], errorCharts[p]}) c->setMinimumSize(420, 150);
        grid->addWidget(loadCharts[p], p + 1, 0);
        grid->addWidget(errorCharts[p], p + 1, 1);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(charts);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* bar = new QHBoxLayout;
    auto* periodLabel = new QLabel("&Period:");
    periodLabel->setBuddy(period);
    bar->addWidget(periodLabel);
    bar->addWidget(period);
    bar->addStretch(1);
    bar->addWidget(exportCsv);
    bar->addWidget(exportPng);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(risingHeading);
    layout->addWidget(rising);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);
    resize(980, 900);

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { Refresh(); });
    Refresh();
}

std::chrono::minutes PortHistoryWindow::Period() const {
    // Clamped so that an index of -1 (no current item) still picks a period.
    const int i = std::clamp(period->currentIndex(), 0, 2);
    return std::chrono::minutes(kPeriodMinutes[i]);
}

void PortHistoryWindow::Refresh() {
    // The range ends on a whole second, so a 5-minute view spans exactly 300 s.
    to_ = std::chrono::floor<std::chrono::seconds>(clock_.Now());
    from_ = to_ - Period();

    const auto found = history_.RisingErrors(to_);
    QStringList lines;
    for (const RisingPort& r : found) lines.append(QString::fromStdString(RisingText(r)));
    // Rebuilt only when it reads differently: the list keeps its selection and scroll position.
    bool same = rising->count() == lines.size();
    for (int i = 0; same && i < lines.size(); ++i) same = rising->item(i)->text() == lines[i];
    if (!same) {
        rising->clear();
        rising->addItems(lines);
    }
    risingHeading->setText(found.empty() ? "Rising errors in the last five minutes: none"
                                         : "Rising errors in the last five minutes:");
    shownPeriod->setText(QString("%1 to %2")
                             .arg(QString::fromStdString(LocalTimeText(from_)),
                                  QString::fromStdString(LocalTimeText(to_))));

    const QDateTime from = Local(from_), to = Local(to_);
    const auto minutes = history_.ErrorMinutes(from_, to_);
    // Seconds per point, rounded up: (300+359)/360 gives 1, (900+359)/360 gives 3 and
    // (3600+359)/360 gives 10.
    const int thin = static_cast<int>(
        (std::chrono::duration_cast<std::chrono::seconds>(Period()).count() + kMaxChartPoints - 1) /
        kMaxChartPoints);
    for (int p = 0; p < kHistoryPorts; ++p) {
        QList<QList<QPointF>> tx, rx;
        // Each thinned run becomes one stretch in both Tx and Rx, so the two lines have the same
        // gaps.
        for (const LoadRun& run : ThinRuns(history_.LoadRuns(p, from_, to_), thin)) {
            tx.append(QList<QPointF>());
            rx.append(QList<QPointF>());
            for (const LoadPoint& point : run) {
                const qreal x = static_cast<qreal>(Ms(point.time));
                tx.back().append(QPointF(x, point.tx));
                rx.back().append(QPointF(x, point.rx));
            }
        }
        GapLineChart* load = loadCharts[p];
        load->SetTimeRange(from, to);
        // With no runs the lists are empty, and SetLine drops the line together with its legend
        // entry.
        load->SetLine(kTxLine, "Tx", kTxColour, tx);
        load->SetLine(kRxLine, "Rx", kRxColour, rx);

        // Per counter: the minutes seen, split where a minute is missing; counters that did not
        // rise in the period are left out.
        GapLineChart* errors = errorCharts[p];
        errors->SetTimeRange(from, to);
        uint64_t top = 0;
        for (int c = 0; c < kHistoryErrorCount; ++c) {
            QList<QList<QPointF>> stretches;
            bool rose = false;
            qint64 previous = 0;
            for (const MinuteErrors& m : minutes) {
                const qint64 start = Ms(m.start);
                // A new stretch starts on the first minute or when two minute starts are more than
                // 60000 ms apart: minutes starting 0, 1 and 3 minutes into the range give one
                // stretch of two points and one of a single point.
                if (stretches.isEmpty() || start - previous > 60000)
                    stretches.append(QList<QPointF>());
                const uint64_t v = m.increase[p][c];
                stretches.back().append(QPointF(static_cast<qreal>(start), static_cast<qreal>(v)));
                rose = rose || v > 0;
                // top is the highest increase of any counter on this port, and all of the port's
                // lines share it.
                top = std::max(top, v);
                previous = start;
            }
            // A counter that never rose is removed from the chart instead of being drawn as a flat
            // zero line.
            if (!rose) stretches.clear();
            errors->SetLine(kErrorLine + c, QString::fromStdString(HistoryErrorName(c)),
                            kErrorColours[c], stretches, true);
        }
        // Tidy axis: a top of 0 gives 0 to 4, and a top of 7 gives 0 to 8.
        errors->SetValueTop(static_cast<double>(top), true);
        errors->SetTitle(
            QString("Port %1 errors per minute%2").arg(p + 1).arg(top == 0 ? ": none" : ""));
    }
}

void PortHistoryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Refreshes at once so that the window never shows data from when it was last hidden.
    Refresh();
    timer_.start();
}

void PortHistoryWindow::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

std::string PortHistoryWindow::AskFile(const char* title, const char* pattern,
                                       const char* extension) {
    // The default name carries the end of the shown range in local time, as yyyyMMdd-HHmm, inside
    // folder_.
    const std::string name =
        "port-history-" + Local(to_).toString("yyyyMMdd-HHmm").toStdString() + extension;
    const FileChoice choice = dialogs_.SaveFile(title, pattern, folder_ + "/" + name);
    // An empty path means the choice was cancelled or refused; the callers stop on it.
    if (!choice.chosen || choice.path.empty()) return {};
    // An existing file is replaced only after an explicit Yes.
    if (QFileInfo::exists(QString::fromStdString(choice.path)) &&
        dialogs_.MessageBox(choice.title + " already exists. Do you want to replace it?",
                            kPortHistoryTitle, Icon::Information, Buttons::YesNo) != Answer::Yes)
        return {};
    return choice.path;
}

void PortHistoryWindow::Write(const std::string& path, const std::string& bytes) {
    // Any non-zero result of ReplaceFileContents is reported to the user; nothing is returned to
    // the caller.
    if (ReplaceFileContents(path, bytes) != 0)
        dialogs_.MessageBox("Cannot write " + path, kPortHistoryTitle, Icon::Critical, Buttons::Ok);
}

void PortHistoryWindow::ExportCsv() {
    Refresh();
    // The range is copied before the file dialog, so the CSV covers the range refreshed at the
    // click even if from_ and to_ move on meanwhile.
    const TimePoint from = from_, to = to_;
    const std::string path = AskFile("Export Port History as CSV", "*.csv", ".csv");
    if (path.empty()) return;
    Write(path, HistoryCsv(history_, from, to));
}

void PortHistoryWindow::ExportPng() {
    Refresh();
    // The picture is taken after the refresh and before the dialog, so it shows the charts as they
    // were at the click.
    const QPixmap picture = charts->grab();
    const std::string path = AskFile("Export Port History as PNG", "*.png", ".png");
    if (path.empty()) return;
    // Encoded to PNG in memory, so that the file is written the same way as the CSV.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        dialogs_.MessageBox("Cannot make the picture", kPortHistoryTitle, Icon::Critical,
                            Buttons::Ok);
        return;
    }
    Write(path, png.toStdString());
}

}  // namespace sw
