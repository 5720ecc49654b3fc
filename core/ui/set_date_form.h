#pragma once
// The small calendar a button beside a date field opens to pick the date. It starts on the
// field's date (today when the field is empty or older than 1999) and writes the picked day
// into the field only through OK (or Enter on the calendar); Escape or closing leaves it.
#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QCalendarWidget;
class QPushButton;

namespace vd {

// The field the dialog is opened for: how to read its date (invalid: empty) and to write one.
struct DateField {
    std::function<QDate()> read;
    std::function<void(const QDate&)> write;
};

class TfrmSetDate : public QDialog {
    Q_OBJECT
public:
    // The dialog for `field`; the caller shows it modally (exec) and frees it.
    static TfrmSetDate* CreateForField(QWidget* owner, DateField field);
    // The first day the calendar shows for a field holding `stored`.
    static QDate StartDay(const QDate& stored, const QDate& today);

    QCalendarWidget* MCalendar = nullptr;
    QPushButton* btOK = nullptr;

private:
    TfrmSetDate(QWidget* owner, DateField field);
    void btOKClick();

    DateField field_;
};

// Opens the dialog over `owner` on a field holding `current` and gives the day picked with OK;
// nullopt when it was closed otherwise.
std::optional<QDate> PickDate(QWidget* owner, const QDate& current);

}  // namespace vd
