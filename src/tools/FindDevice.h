// Tools › Find Device: which port is that device on? Every address the switch has learned,
// with its vendor (from the IEEE registry lists), port and filter ID; a search box that takes
// part of an address in any common notation or part of a vendor's name; sortable columns and
// an export of the listed rows as CSV.
//
// The window lists the table the link reads. The main window has the link read it while this
// window is open (Showing) and calls TableRead after each complete read.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <vector>

#include "mac/LearnedDevices.h"
#include "platform/Dialogs.h"
#include "state/SwitchState.h"

namespace sw {

class VendorRegistry;

class FindDevice : public QWidget {
    Q_OBJECT
public:
    enum Column { kAddressColumn, kVendorColumn, kPortColumn, kFidColumn, kColumns };

    FindDevice(const SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FindDevice() override;

    // The link has read the whole table again: list it.
    void TableRead();
    // "Export CSV…": the rows as listed (search and sort applied).
    void ExportCsv();
    // The rows as listed, top to bottom.
    std::vector<LearnedDevice> Listed() const;

    QLineEdit* search = nullptr;
    QTableView* table = nullptr;
    QLabel* summary = nullptr;
    QLabel* vendorNote = nullptr;
    QPushButton* exportCsv = nullptr;
    QPushButton* closeButton = nullptr;

signals:
    // The window was shown (true) or hidden (false): whether the table should be read.
    void Showing(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Filter;
    void Fill();
    void UpdateSummary();
    void CheckVendors();

    const SwitchState& st_;
    Dialogs& dialogs_;
    QStandardItemModel* model_ = nullptr;
    Filter* filter_ = nullptr;
    QTimer vendorWait_;
    std::shared_ptr<const VendorRegistry> vendors_;
    std::vector<LearnedDevice> devices_;  // the model's rows, in table order
    bool read_ = false;                   // a whole table has been read since the window opened
    QString readAt_;
};

}  // namespace sw
