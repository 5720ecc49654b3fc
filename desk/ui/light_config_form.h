/*
 * Declares three dialogs that all work on one TData, which they keep by reference and which must
 * outlive them. The list screen is the entry point and opens an editor for one row at a time. The
 * controls are public and made in the constructors, so they can be used as soon as the dialog
 * exists; Qt's parent chain owns them, and they go with their dialog.
 */
#pragma once
// The light configuration screen: the driver's settings, the serial light lines and the network
// relays, with a dialog to edit one line and one relay.
#include "desk/light_config.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace vd {

class TData;

class TfrmEdConfLight : public QDialog {
    Q_OBJECT
public:
    TfrmEdConfLight(TData& data, std::optional<LightLineRow> row, QWidget* parent = nullptr);

    QComboBox* DBLookupComboBox1 = nullptr;  // IDAct
    QComboBox* DBLookupComboBox2 = nullptr;  // IDComp
    QLineEdit* edComport = nullptr;
    QLineEdit* edAddress = nullptr;
    QLineEdit* edBit = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void bbSaveClick();
    TData& data_;
    // The activity number before editing; empty marks a line that is being added.
    std::optional<int> originalIdAct_;
    // The row as it was opened; a save fills a copy of it.
    LightLineRow row_;
};

class TfrmEdIPLight : public QDialog {
    Q_OBJECT
public:
    TfrmEdIPLight(TData& data, NetworkRelayRow row, QWidget* parent = nullptr);
    // The number returned by SaveRelay, or 0 as long as nothing was saved.
    int savedId() const { return savedId_; }

    QComboBox* DBLCB = nullptr;
    QLineEdit* DBEdit5 = nullptr;  // Name
    QLineEdit* DBEdit2 = nullptr;  // address
    QLineEdit* DBEdit1 = nullptr;  // Port
    QLineEdit* DBEdit4 = nullptr;  // Module
    QLineEdit* DBEdit3 = nullptr;  // Line
    QCheckBox* dbchPulse = nullptr;
    QComboBox* cbTurngate = nullptr;
    QCheckBox* DBmaingate = nullptr;
    QLineEdit* DBEdit6 = nullptr;  // Address1
    QLineEdit* DBEdit7 = nullptr;  // Port1
    QLineEdit* DBEdit8 = nullptr;  // Module1
    QLineEdit* DBEdit9 = nullptr;  // Line1
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void DBLCBClick();
    void cbTurngateChange();
    void bbSaveClick();
    TData& data_;
    // Besides the row as opened, this carries idAct as the two box handlers last set it.
    NetworkRelayRow row_;
    int savedId_ = 0;
};

class TfrmConfLight : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfLight(TData& data, QWidget* parent = nullptr);

    QTabWidget* PC = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsType1 = nullptr;
    QWidget* tsType2 = nullptr;
    QCheckBox* cbLightcontr = nullptr;
    QCheckBox* chbSpecLightOff = nullptr;
    QLineEdit* nePoll = nullptr;
    QLineEdit* neDOBIT = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    // The button bars for tsType1 and tsType2; PCChange shows the one that matches the page.
    QWidget* pn1 = nullptr;
    QWidget* pn2 = nullptr;
    QPushButton *bNew = nullptr, *bEdit = nullptr, *bDelete = nullptr, *sbOn = nullptr;
    QPushButton *bNew1 = nullptr, *bEdit1 = nullptr, *bDel1 = nullptr, *sbOn1 = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    // Re-reads both lists (keeping the current rows where they still are).
    void refresh();

private:
    void PCChange();
    void bNewClick();
    void bEditClick();
    void bDeleteClick();
    void sbOnClick();
    void bNew1Click();
    void bEdit1Click();
    void bDel1Click();
    void sbOn1Click();
    void bbSaveClick();
    std::optional<LightLineView> currentLine() const;
    std::optional<RelayView> currentRelay() const;

    TData& data_;
    // The records behind DBGrid1 and DBGrid2, in the order of the grid rows.
    std::vector<LightLineView> lines_;
    std::vector<RelayView> relays_;
};

}  // namespace vd
