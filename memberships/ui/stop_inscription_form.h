#pragma once
// TfrmStopInscr: the stop date of an inscription being closed, offered on a given day. The
// pay-back choice (rgPay) is shown only when a caller asks for it; OK then needs a choice.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vd {

class TfrmStopInscr : public QDialog {
    Q_OBJECT
public:
    TfrmStopInscr(const QDate& stopDate, QWidget* parent = nullptr);
    static TfrmStopInscr* CreateWithDate(QWidget* owner, const QDate& stopDate) { return new TfrmStopInscr(stopDate, owner); }

    QDate stopDate() const;
    void setPayChoiceShown(bool shown);
    void bbOKClick();

    QLabel* lbStopdate = nullptr;
    QDateEdit* DTP = nullptr;
    QGroupBox* rgPay = nullptr;
    QRadioButton* rbPayBack = nullptr;
    QRadioButton* rbNoPayBack = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
};

}  // namespace vd
