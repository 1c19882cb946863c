/*
 * Builds the non-modal port dialog in code: a two-character entry, a PortFinder panel that follows
 * what is typed and can fill in the entry, and OK and CANCEL buttons. Open refills the entry from
 * the stored port only when the dialog was hidden, so reopening it keeps a half-typed number. OK
 * parses and rounds the entry, reopens the serial port with it, and only after a successful open
 * saves it to settings.ini and puts the main window offline.
 */
#include "app/FrmCommSetting.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "app/MainWindow.h"
#include "app/PortFinder.h"
#include "files/SettingsIni.h"
#include "pages/frmGeneral.h"
#include "state/Bits.h"
#include "state/Numbers.h"

namespace sw {

FrmCommSetting::FrmCommSetting(MainWindow& main) : QDialog(&main), main_(main) {
    setObjectName("FrmCommSetting");
    setWindowTitle("Setup Port.");
    setModal(false);
    Label1 = new QLabel("Enter Comm. Port", this);
    Label1->setObjectName("Label1");
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    // At most two characters, so the entry runs from -9 to 99.
    Text1->setMaxLength(2);
    Text1->setFixedWidth(48);
    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    Command2 = new QPushButton("CANCEL", this);
    Command2->setObjectName("Command2");
    Command1->setDefault(true);
    finder = new PortFinder(this);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Text1);
    row->addSpacing(12);
    row->addWidget(finder->opens, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(finder, 1);
    layout->addLayout(buttons);
    resize(760, 360);
    // Every edit shows in the finder what the typed number would open.
    connect(Text1, &QLineEdit::textChanged, finder, &PortFinder::ShowNumber);
    connect(finder, &PortFinder::NumberChosen, this, [this](int n) {
        Text1->setText(QString::number(n));
        Text1->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void FrmCommSetting::Open() {
    if (!isVisible()) Text1->setText(QString::number(main_.Services().st.CommPort));
    finder->SetFolder(QString::fromStdString(main_.Services().st.AppPath));
    finder->Refresh();
    show();
    CentreForm(this);
    raise();
    activateWindow();
    Text1->setFocus();
    Text1->selectAll();
}

void FrmCommSetting::Command2_Click() { hide(); }

void FrmCommSetting::Command1_Click() {
    const AppServices& s = main_.Services();
    double value = 0;
    if (!ParseDecimal(Text1->text().toStdString(), value)) {
        s.dialogs.MessageBox("Please enter a number!", "ILLEGAL VALUE ENTERED", Icon::Information,
                             Buttons::Ok);
        return;
    }
    // Rounds half to even: 2.5 becomes 2 and 3.5 becomes 4. The range check then keeps the value
    // inside int16_t.
    value = RoundHalfEven(value);
    if (value < -32768 || value > 32767) {
        main_.ReportPortError(6);  // does not fit the port number
        return;
    }
    // The number is stored before the open is tried, so a failed open leaves it in memory but not
    // in settings.ini.
    s.st.CommPort = static_cast<int16_t>(value);
    if (s.port.IsOpen()) s.port.Close();
    // Each step runs only while the previous ones returned 0; the first non-zero code stops the
    // chain and is reported.
    int code = s.port.SetCommPort(s.st.CommPort);
    if (!code) code = s.port.SetRTSEnable(true);
    if (!code) code = main_.Comms().Open();
    if (code) {
        main_.ReportPortError(code);
        finder->Refresh();  // shows what the number opens now, and the fix for a refused device
        return;
    }
    main_.PortOpened();
    // A failed write only warns; the port stays open and the dialog still closes. The "\r"
    // characters split the message into lines.
    if (WriteSettingsIni(s.st.AppPath, s.st.CommPort) != 0) {
        s.dialogs.MessageBox("The port was opened, but settings.ini could not be written in\r" +
                                 s.st.AppPath +
                                 "\rThe port will not be remembered at the next start.",
                             "Setup Port.", Icon::Information, Buttons::Ok);
    }
    main_.general->Label17->setText("");
    main_.GoOffline();
    hide();
}

}  // namespace sw
