// The Overview page: the switch's identity and versions, whether it runs, the three settings
// checksums, each port's link state and load, and the general and per-port settings with the
// commands that send them, store the unit name, start the switch and switch single ports.
//
// Status controls (gauges, identity lines, Label17, lamps, link labels) follow every refresh;
// the editable controls only while RefreshCountdown is above 0, so unsent edits survive polling.
#pragma once

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "pages/Page.h"

namespace sw {

class frmGeneral : public Page {
    Q_OBJECT
public:
    frmGeneral(SwitchState& st, Dialogs& dialogs, QWidget* parent = nullptr);

    // Steps 1 to 6 of the Overview's display branch (the prologue belongs to the main window).
    void Refresh() override;

    // Send (Index 1) or save (Index 2) the general and port settings.
    void savesend_Click(int Index);
    // "Start Switch".
    void Command1_Click();
    // "Store": write the unit name (always saved).
    void Command2_Click();
    // Switch port Index (0 to 4) on or off, by the state its button shows.
    void porton_Click(int Index);

    // Unit name.
    QGroupBox* Frame4 = nullptr;
    QLineEdit* Text1 = nullptr;       // at most 18 characters
    QPushButton* Command2 = nullptr;  // "Store"

    // Send / Save buttons: elements 1 ("Send to Switch") and 2 ("Save to Switch"); element 0 is
    // unused and stays null, so the index is the request's Mode.
    std::array<QPushButton*, 3> savesend{};

    // Per-port settings.
    QGroupBox* Frame3 = nullptr;                 // "Port Settings"
    std::array<QPushButton*, 5> porton{};        // "Port : ON"/"Port : OFF", property "tag" "0"/"1"
    std::array<QCheckBox*, 5> learning{};        // "Disable"
    std::array<QCheckBox*, 5> backpressure{};    // "Enable"
    std::array<QComboBox*, 5> setspeed{};        // list boxes (property "listBox"), five items
    std::array<QCheckBox*, 5> broadcaststorm{};  // "Enable"
    std::array<QLabel*, 4> Label25{};            // column headings

    // General settings.
    QGroupBox* Frame7 = nullptr;  // "General Settings"
    QLabel* Label23 = nullptr;    // "Aging"
    QCheckBox* aging = nullptr;   // "Enable"
    QGroupBox* Frame2 = nullptr;  // holds linkchangeaging and fastaging
    QCheckBox* linkchangeaging = nullptr;
    QCheckBox* fastaging = nullptr;
    QLabel* Label24 = nullptr;  // "Aggressive Back Off"
    QCheckBox* aggressivebackoff = nullptr;

    QPushButton* Command1 = nullptr;  // "Start Switch"

    // Load gauges, index 0 transmit, index 1 receive (vertical, 0 to 100).
    std::array<QProgressBar*, 2> port1{};
    std::array<QProgressBar*, 2> port2{};
    std::array<QProgressBar*, 2> port3{};
    std::array<QProgressBar*, 2> port4{};
    std::array<QProgressBar*, 2> port5{};
    // Gauge scales "0%" to "100%" (Label29 to Label53, five per port, port 1 first, "0%" first)
    // and the "Tx"/"Rx" column labels (Label1, Label2, Label8 to Label15, Tx then Rx per port).
    std::array<QLabel*, 25> scaleLabels{};
    std::array<QLabel*, 10> gaugeLabels{};

    // Port headings "Port 1" to "Port 5".
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    // Link state texts of ports 1 to 5.
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;

    // Checksum lamps: 0 main settings, 1 Static MAC, 2 VLAN, with their captions.
    std::array<QFrame*, 3> crc{};
    QLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;
    QLabel* Label28 = nullptr;

    QLabel* Label16 = nullptr;  // identity and version lines
    // Switch status: "SWITCH RUNNING" / "SWITCH STOPPED", or the main window's offline texts.
    QLabel* Label17 = nullptr;

    // Gauge pair and link label of port p (0 to 4).
    std::array<QProgressBar*, 2>& Gauges(int p);
    QLabel* LinkLabel(int p) const;

private:
    void BuildControls();
    void BuildLayout();
    void FillEditable();
    void PaintGauge(QProgressBar* bar, const QColor& colour);
    void ShowIdentity();

    // The registers the identity lines were last written from, and the text written.
    std::array<int32_t, 3> identityFrom_{};
    QString identityShown_;
};

}  // namespace sw
