#pragma once
// TfrmDayVisitor: the day-visitor form a booking screen opens for a guest who is not a member.
// A known visitor is found by his phone; OK saves what was typed (desk/day_visitors.h) and the
// opener reads the visitor's name, phone, number and persons from the form.
#include <QDateTime>
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vd {

class TData;

// What the form opens of the screens above the desk: the found visitor's reservation overview.
// The reservations' frame module fills it in; without it the key says it is not part of this
// version.
struct DayVisitorFormHooks {
    std::function<void(TData&, QWidget* owner, int dayVisitorId)> showReservations;
};

class TfrmDayVisitor : public QDialog {
    Q_OBJECT
public:
    // The form with `qty` persons and, when `phone` is not empty, that phone searched at once.
    static TfrmDayVisitor* CreateWithQuantity(TData& data, QWidget* owner, int qty, const QString& phone);
    // The form with that phone searched at once, without the number of persons.
    static TfrmDayVisitor* CreateForPhone(TData& data, QWidget* owner, const QString& phone);
    explicit TfrmDayVisitor(TData& data, QWidget* owner = nullptr);

    // The booking line the opening screen works on: the pay key pays it when it is the found
    // visitor's.
    void setBookingLine(int bookingLineId) { bookingLine_ = bookingLineId; }

    void bbSearchClick();
    void bbOKClick();
    void fcbPayClick();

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
    QLabel* lbQTY = nullptr;
    QLabel* LbDueMoney = nullptr;
    QPushButton* fcbPay = nullptr;
    QPushButton* sbOverviewRes = nullptr;
    QPushButton* btAppoint = nullptr;
    QPushButton* bbSearch = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDue();

    TData& data_;
    int foundId_ = 0;
    int bookingLine_ = 0;
};

// TfrmdayVis1: the desk's day-visitor dialog, where staff pick the day ticket a visitor buys
// (the inscription types offered now, desk/day_visitors.h) and, for the first visitor of a
// group, whether more follow.
class TfrmdayVis1 : public QDialog {
    Q_OBJECT
public:
    TfrmdayVis1(TData& data, bool showMulti, QWidget* owner = nullptr, const QDateTime& now = QDateTime::currentDateTime());

    // The chosen inscription type, -1 for none.
    int keyValue() const;
    bool multi() const;
    void bbOKClick();

    QComboBox* dblcInscr = nullptr;
    QCheckBox* cbMulti = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    bool showMulti_ = false;
};

}  // namespace vd
