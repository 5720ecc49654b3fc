#pragma once
// The coin reader settings window: the value of each coin and note channel of the sun-bed
// kiosk's acceptor and its polling period, the kiosk's tanning-frequency rules, and per point
// of sale the counters of the coins and notes taken, with a reset.
#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vd {

class TData;

class TfrmCoinreader : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCoinreader(TData& data, QWidget* parent = nullptr);

    QTabWidget* pages = nullptr;
    QComboBox* coinBoxes[6] = {};  // CB1, cb2 .. cb6
    QComboBox* noteBoxes[4] = {};  // cbb1 .. cbb4
    QLineEdit* nePeriod = nullptr;
    QLineEdit* nepause1st2nd = nullptr;
    QLineEdit* nenextVis = nullptr;
    QLineEdit* neRestart = nullptr;
    QLineEdit* ne1stsess = nullptr;
    QCheckBox* CHBNotOccupSB = nullptr;
    QComboBox* DBLCBPos = nullptr;
    QHash<int, QLineEdit*> counters;  // by the piece's value in cents
    QLineEdit* Total = nullptr;
    QPushButton* btReset = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    // The counters of the chosen point of sale.
    void showCounters();
    void btResetClick();
    void bbsaveClick();

private:
    TData& data_;
};

}  // namespace vd
