/*
 * Lists the addresses the switch has learned in a sortable, searchable table. Fill turns the
 * shared SwitchState into LearnedDevice rows through LearnedDevices, keeps them in devices_ and
 * loads them into a QStandardItemModel; the Filter proxy hides rows whose device does not match
 * the search and sorts on keys stored under kSortRole. Nothing is listed until TableRead marks a
 * read, and hiding the window clears that mark. Vendor names come from a registry loaded apart
 * from the window, which CheckVendors polls every 50 ms until it is ready and then refills the
 * list.
 */
#include "tools/FindDevice.h"

#include <QDateTime>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "mac/VendorRegistry.h"
#include "tools/ExportFile.h"

namespace sw {

namespace {

// Columns sort on keys kept under this role, not on their text: the address as a number, the
// vendor in lower case, the port as 1 to 5 and the FID as its value.
constexpr int kSortRole = Qt::UserRole;
// Port value 7, for example, shows its own text but sorts as 99, after port 5 (key 5).
constexpr int kNotAFrontPort = 99;  // sorts after ports 1 to 5

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Rows that answer the search text.
class FindDevice::Filter : public QSortFilterProxyModel {
public:
    // Source row numbers index devices_ directly, so the model's rows must be in devices_ order,
    // as Fill appends them.
    Filter(const std::vector<LearnedDevice>& devices, QObject* parent)
        : QSortFilterProxyModel(parent), devices_(devices) {}
    void SetSearch(const QString& text) {
        search_ = text.toStdString();
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        // The bounds test rejects any row number devices_ does not hold rather than reading past
        // its end.
        return row >= 0 && row < static_cast<int>(devices_.size()) &&
               DeviceMatches(devices_[row], search_);
    }

private:
    const std::vector<LearnedDevice>& devices_;
    std::string search_;
};

FindDevice::FindDevice(const SwitchState& st, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), st_(st), dialogs_(dialogs) {
    setObjectName("FindDevice");
    setWindowFlag(Qt::Window);
    setWindowTitle("Find Device");

    auto* searchLabel = new QLabel("&Search:", this);
    search = new QLineEdit(this);
    search->setObjectName("search");
    search->setPlaceholderText("part of a MAC address (00:1b:21, 001b.21, 001B21) or of a vendor");
    search->setClearButtonEnabled(true);
    searchLabel->setBuddy(search);

    model_ = new QStandardItemModel(0, kColumns, this);
    model_->setHorizontalHeaderLabels({"MAC Address", "Vendor", "Port", "FID/VLAN"});
    filter_ = new Filter(devices_, this);
    filter_->setSourceModel(model_);
    filter_->setSortRole(kSortRole);
    // With dynamic sorting the proxy keeps sort and filter current as Fill appends rows.
    filter_->setDynamicSortFilter(true);

    table = new QTableView(this);
    table->setObjectName("table");
    table->setModel(filter_);
    table->setSortingEnabled(true);
    table->sortByColumn(kPortColumn, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(kVendorColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kAddressColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kPortColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kFidColumn, QHeaderView::ResizeToContents);

    summary = new QLabel(this);
    summary->setObjectName("summary");
    vendorNote = new QLabel(this);
    vendorNote->setObjectName("vendorNote");
    vendorNote->setWordWrap(true);
    QPalette grey = vendorNote->palette();
    grey.setColor(QPalette::WindowText, QColor(90, 90, 90));
    vendorNote->setPalette(grey);
    exportCsv = new QPushButton("E&xport CSV\u2026", this);
    exportCsv->setObjectName("exportCsv");
    closeButton = new QPushButton("Close", this);
    closeButton->setObjectName("closeButton");

    auto* top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(search, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(summary, 1);
    bottom->addWidget(exportCsv);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addWidget(vendorNote);
    layout->addLayout(bottom);
    resize(640, 480);

    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->SetSearch(text);
        UpdateSummary();
    });
    connect(exportCsv, &QPushButton::clicked, this, [this] { ExportCsv(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // The registry is read on a thread of its own; the vendor column fills in when it is ready.
    vendorWait_.setInterval(50);
    connect(&vendorWait_, &QTimer::timeout, this, [this] { CheckVendors(); });
    // SharedVendorRegistry is called before CheckVendors, which only asks through
    // VendorRegistryIfReady whether a registry is available.
    SharedVendorRegistry();
    CheckVendors();
    // read_ is still false, so the summary says the table is being read.
    UpdateSummary();
}

FindDevice::~FindDevice() = default;

void FindDevice::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows and hides the program causes count, not spontaneous ones from the window system
    // such as minimizing, so those neither start nor stop the reading.
    if (!event->spontaneous()) emit Showing(true);
}

void FindDevice::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        read_ = false;  // reopened, it waits for a fresh read
        emit Showing(false);
    }
}

void FindDevice::CheckVendors() {
    vendors_ = VendorRegistryIfReady();
    if (!vendors_) {
        vendorNote->setText("Vendor names: reading the IEEE registry lists\u2026");
        // Not yet ready: the timer keeps calling back every 50 ms.
        vendorWait_.start();
        return;
    }
    vendorWait_.stop();
    if (vendors_->Size() == 0) {
        vendorNote->setText(
            "No vendor names: the IEEE registry lists (Debian package ieee-data) are not "
            "installed.");
    } else {
        vendorNote->setText(QString("Vendor names from the IEEE registry lists (%1 assignments).")
                                .arg(vendors_->Size()));
    }
    // A list already read is rebuilt so its vendor column fills in; before any read there is
    // nothing to list.
    if (read_) Fill();
}

void FindDevice::TableRead() {
    read_ = true;
    readAt_ = QTime::currentTime().toString("hh:mm:ss");
    Fill();
}

void FindDevice::Fill() {
    std::vector<LearnedDevice> devices = LearnedDevices(st_, vendors_.get());
    // The row-count test makes sure an unchanged list has actually been loaded into the model.
    if (devices == devices_ && model_->rowCount() == static_cast<int>(devices.size())) {
        UpdateSummary();
        return;  // nothing new: the view, its selection and scrolling stay as they are
    }
    // The selected device stays selected when it is still listed.
    QString selected;
    // The selection is remembered by address text, since removing the rows clears it and the row
    // may move.
    const QModelIndexList rows = table->selectionModel()->selectedRows(kAddressColumn);
    if (!rows.isEmpty()) selected = rows.first().data().toString();

    devices_ = std::move(devices);
    model_->removeRows(0, model_->rowCount());
    for (const LearnedDevice& d : devices_) {
        auto* address = new QStandardItem(Q(d.address));
        address->setData(static_cast<qulonglong>(d.mac), kSortRole);
        auto* vendor = new QStandardItem(Q(d.vendor));
        vendor->setData(Q(d.vendor).toLower(), kSortRole);
        auto* port = new QStandardItem(Q(PortText(d)));
        // Port values 0 to 4 are front ports 1 to 5, so value 2 sorts as 3; any other value sorts
        // as kNotAFrontPort and gets a tooltip.
        const bool front = d.port >= 0 && d.port <= 4;
        port->setData(front ? d.port + 1 : kNotAFrontPort, kSortRole);
        port->setTextAlignment(Qt::AlignCenter);
        if (!front)
            port->setToolTip(
                QString("The switch reports port value %1: not one of ports 1 to 5").arg(d.port));
        auto* fid = new QStandardItem(Q(FidText(d)));
        fid->setData(d.fid, kSortRole);
        model_->appendRow({address, vendor, port, fid});
    }
    // Re-filters and re-sorts the whole model once after all rows are in.
    filter_->invalidate();
    if (!selected.isEmpty()) {
        const QModelIndexList match = filter_->match(
            filter_->index(0, kAddressColumn), Qt::DisplayRole, selected, 1, Qt::MatchExactly);
        // match gives proxy rows, which is what the view's selectRow takes.
        if (!match.isEmpty()) table->selectRow(match.first().row());
    }
    UpdateSummary();
}

void FindDevice::UpdateSummary() {
    if (!read_) {
        summary->setText("Reading the switch's learned addresses\u2026");
        return;
    }
    const int all = static_cast<int>(devices_.size());
    const int shown = filter_->rowCount();
    // A search of only blanks gives the plain count.
    QString text = search->text().trimmed().isEmpty()
                       ? QString("%1 learned addresses").arg(all)
                       : QString("%1 of %2 learned addresses match").arg(shown).arg(all);
    // With 1200 reported, for example, the summary adds "(the switch reports 1200; the first 1025
    // are listed)".
    if (st_.DynamicMacCount > kDynamicMacCapacity)
        text += QString(" (the switch reports %1; the first %2 are listed)")
                    .arg(st_.DynamicMacCount)
                    .arg(kDynamicMacCapacity);
    summary->setText(text + QString(", read at %1").arg(readAt_));
}

std::vector<LearnedDevice> FindDevice::Listed() const {
    std::vector<LearnedDevice> out;
    for (int r = 0; r < filter_->rowCount(); ++r) {
        // Each visible row, in the view's sort order, is mapped back to its index in devices_.
        const int source = filter_->mapToSource(filter_->index(r, 0)).row();
        if (source >= 0 && source < static_cast<int>(devices_.size()))
            out.push_back(devices_[source]);
    }
    return out;
}

void FindDevice::ExportCsv() {
    // The export writes only the rows the search leaves, in their shown order; the path returned
    // is not used.
    ExportTextFile(dialogs_, "Export Learned Addresses", st_.AppPath, ".csv", DevicesCsv(Listed()));
}

}  // namespace sw
