#pragma once
// TfrmDayVisitor: the day-visitor form a booking screen opens for a guest who is not a member.
// A known visitor is found by his phone; OK saves what was typed (desk/day_visitors.h) and the
// opener reads the visitor's name, phone, number and persons from the form.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vd {

class TData;

class TfrmDayVisitor : public QDialog {
    Q_OBJECT
public:
    // The form with `qty` persons and, when `phone` is not empty, that phone searched at once.
    static TfrmDayVisitor* CreateWithQuantity(TData& data, QWidget* owner, int qty, const QString& phone);
    explicit TfrmDayVisitor(TData& data, QWidget* owner = nullptr);

    void bbSearchClick();
    void bbOKClick();

    // What the opener reads after OK.
    bool Found = false;
    QString FullName;   // last name, a blank and first name as typed
    QString PhoneText;
    int DayVisitorID = 0;
    int Quantity = 1;

    QLineEdit* edPhone = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edLastName = nullptr;
    QLineEdit* edAddress = nullptr;
    QLineEdit* edCity = nullptr;
    QLineEdit* edZip = nullptr;
    QLineEdit* edQTY = nullptr;
    QPushButton* bbSearch = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TData& data_;
    int foundId_ = 0;
};

}  // namespace vd
