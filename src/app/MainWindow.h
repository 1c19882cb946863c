// The main window: the seven pages in one tab strip, the menu bar and the status line, and the
// frame's procedures (page switching, status line, locking, offline/online, exit, help, editing).
#pragma once

#include <QAction>
#include <QMenu>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "link/Comms.h"
#include "link/LearnedTableReader.h"
#include "link/LinkHost.h"
#include "model/PortHistory.h"

namespace sw {

class Page;
class frmGeneral;
class frmVLAN;
class frmRateLimit;
class frmMirroring;
class frmMIBCounters;
class frmStaticMAC;
class frmDynamicMAC;
class FrmCommSetting;
class FrmPassword;
class FrmDownload;
class UpdateFlow;
class LinkRecorder;
class FrmTraffic;
class HealthIndicator;
class PortHistoryWindow;
class FindDevice;
class CompareSettings;

inline constexpr const char* kOfflineText = "SWITCH OFFLINE";
inline constexpr const char* kPortProblemText = "COMM PORT PROBLEM";

class MainWindow : public QMainWindow, public LinkHost {
    Q_OBJECT
public:
    explicit MainWindow(const AppServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Page frame.
    void ShowPage(int tab);
    void SSTab1_Click(int tab);
    bool ConfirmExit();
    void ShowHelp();
    void GoOnline();
    void LockControls(QWidget* form);
    bool IsOffline() const;
    Page* CurrentPageForm() const;

    // LinkHost.
    void ShowStatus(const std::string& text) override;
    void RefreshDisplay() override;
    void GoOffline() override;
    void LockCurrentPage() override;
    bool CommSettingVisible() const override;
    void SetDownloadLabel1(const std::string& text) override;
    void SetDownloadLabel2(const std::string& text) override;
    void SetDownloadLabel3(const std::string& text) override;
    int DownloadProgressValue() const override;
    int DownloadProgressMaximum() const override;
    void SetDownloadProgressValue(int value) override;
    void DownloadEnded() override;

    // Menu actions.
    void OpenSettings(int mode);
    void SaveSettings();
    void ShowCommSetting();
    void RequestEditing();
    void RequestSoftwareUpdate();
    void StartEditing();
    void ReportPortError(long code);
    // The update branch of the password form's "Continue".
    void ContinueSoftwareUpdate();
    // Tools › Find Device (made when first opened).
    void ShowFindDevice();
    // Tools › Compare Settings File with Switch: asks for a file; a good one is compared in the
    // window (made when first needed).
    void ShowCompareSettings();
    // The comparison's Send (1) / Save (2): what Open and Send / Open and Save do with the file,
    // the password first when editing is off.
    void SendComparedFile(int mode, const FileChoice& file);
    // The password form's continuation of SendComparedFile.
    void ContinueComparedFile(int mode);

    // Tools > Port History: opens (or raises) the window.
    void ShowPortHistory();
    PortHistory& History() { return *history_; }

    frmComms& Comms() { return *comms_; }
    // What the link sent and received: the traffic window's lines, the health counts, the trace.
    LinkRecorder& Recorder() { return *recorder_; }
    // The port was opened (at start-up or from the comm-port dialog): the health counts start
    // afresh.
    void PortOpened();
    const AppServices& Services() const { return services_; }
    const std::string& LastStatusText() const { return LastStatusText_; }

    // Controls (public so the start-up, the dialogs and tests reach them by their names).
    QTabWidget* SSTab1 = nullptr;
    QLabel* statusbar = nullptr;
    frmGeneral* general = nullptr;
    frmVLAN* vlan = nullptr;
    frmRateLimit* rateLimit = nullptr;
    frmMirroring* mirroring = nullptr;
    frmMIBCounters* mibCounters = nullptr;
    frmStaticMAC* staticMac = nullptr;
    frmDynamicMAC* dynamicMac = nullptr;
    std::array<Page*, 7> pages{};
    std::array<QAction*, 3> opensave{};  // [1] open and send, [2] open and save
    QAction* saveswitch = nullptr;
    QAction* commsetting = nullptr;
    QAction* exitAction = nullptr;
    QAction* swupdate = nullptr;
    QAction* Enable_editing = nullptr;
    QAction* help = nullptr;
    QMenu* tools = nullptr;  // Tools: the program's own windows
    QAction* trafficAction = nullptr;
    FrmTraffic* traffic = nullptr;
    HealthIndicator* linkHealth = nullptr;
    QAction* portHistoryAction = nullptr;
    PortHistoryWindow* portHistory = nullptr;  // made when first opened
    QAction* findDeviceAction = nullptr;
    FindDevice* findDevice = nullptr;
    QAction* compareAction = nullptr;
    CompareSettings* compareSettings = nullptr;
    FrmCommSetting* commSetting = nullptr;
    FrmPassword* password = nullptr;
    FrmDownload* download = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void ApplyMenuState();
    void DisableOverview();
    void RequestPollStep(int step);

    AppServices services_;
    SwitchState& st_;
    std::unique_ptr<LinkRecorder> recorder_;  // outlives the link that reports to it
    std::unique_ptr<frmComms> comms_;
    std::unique_ptr<UpdateFlow> updateFlow_;
    // Filled once a second from start-up, so the window shows the past hour when it opens.
    std::unique_ptr<PortHistory> history_;
    std::string LastStatusText_;
    // The Overview's own File items: disabled while offline, and follow the editing mode.
    bool overviewOpenEnabled_ = false;
    bool overviewSaveEnabled_ = false;
    bool exiting_ = false;
    int deferredStep_ = -1;                 // a page's poll step waiting for a write to end
    LearnedTableReader learnedTable_{st_};  // the table read for Find Device
    FileChoice comparedFile_;               // the compared file waiting for the password
};

// Centre a window on the screen.
void CentreForm(QWidget* form);

}  // namespace sw
