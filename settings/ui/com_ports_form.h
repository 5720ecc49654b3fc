#pragma once
// The serial-port settings form (TComPorts) over settings/com_ports.h: the present ports with
// the device on each, the free devices, the device options, the device of each port, the PC/SC
// reader and the transponder reader's Detect. Save writes everything and has the desk reopen its
// reader ports; Close writes nothing.
#include "core/frame/frame_module.h"
#include "settings/com_ports.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

// What the form asks of the machine; the program's defaults when left empty.
struct ComPortsEnvironment {
    std::function<bool(const QString&)> canOpen;               // CanOpenSerialDevice
    std::function<QStringList()> heldDevices;                  // the desk's reader ports
    std::function<QStringList()> pcscReaders;                  // ListPcscReaders
    std::function<QByteArray(const QString& device, int baud)> askTransponder;  // AskTransponderIdentity
    std::function<void()> reopenReaderPorts;                   // ReopenDeskReaderPorts
};

class TComPorts : public QDialog {
    Q_OBJECT
public:
    TComPorts(TData& data, ComPortsEnvironment env = {}, QWidget* owner = nullptr);

    QTableWidget* sgPorts = nullptr;   // port, device, device number (hidden), entry
    QTableWidget* sgFree = nullptr;    // device, device number (hidden), entry
    QTableWidget* sgPaths = nullptr;   // COMn, its device
    QPushButton* btConnect = nullptr;
    QPushButton* btDisconnect = nullptr;
    QLineEdit* edTowitoko = nullptr;
    QComboBox* cbCashdrawerType = nullptr;
    QGroupBox* gbTransponder = nullptr;
    QComboBox* cbTransReaderBr = nullptr;
    QLineEdit* neTransReaderAddr = nullptr;
    QPushButton* btDetect = nullptr;
    QLineEdit* edCRinit = nullptr;
    QLineEdit* neRepeat = nullptr;
    QComboBox* cbWinsCardReader = nullptr;
    QPushButton* btClearReader = nullptr;
    QLineEdit* neDallasPortType = nullptr;
    QLineEdit* edDisplayLine1 = nullptr;
    QLineEdit* edDisplayLine2 = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbOK = nullptr;  // hidden; runs Save as the save button does
    QPushButton* bbClose = nullptr;

    const ComPortsState& state() const { return state_; }
    // Save: false when nothing was written (the box was shown).
    bool save(bool fromDetect = false);
    void btDetectClick();
    void sgFreeDblClick(int row);

private:
    void showState();
    void takeFields();

    TData& data_;
    ComPortsEnvironment env_;
    ComPortsState state_;
    bool loaded_ = false;  // the settings were read: only then may Save write them
};

// The settings menu's msCOMports.
class ComPortsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
