#pragma once
// TfrmAdvInscr: changes all inscriptions of one type whose start date lies in a chosen range,
// now or at their next renewal (memberships/mass_change.h), with the number of inscriptions it
// will change shown before it writes and a progress window that can stop the run.
// TfrmSetDate1 is its small date picker.
#include "memberships/mass_change.h"

#include <QDialog>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vd {

class TData;
class TWeekGrid;

class TfrmSetDate1 : public QDialog {
    Q_OBJECT
public:
    // Fills `target` with the chosen date (short date format) when OK is pressed.
    TfrmSetDate1(QWidget* owner, QLineEdit* target);
    void btOKClick();

    QCalendarWidget* Calendar = nullptr;
    QPushButton* btOK = nullptr;

private:
    QLineEdit* target_;
};

class TfrmAdvInscr : public QDialog {
    Q_OBJECT
public:
    TfrmAdvInscr(TData& data, int typeId, QWidget* owner = nullptr);

    // The date an edit holds (set by the date picker); invalid when empty.
    static QDate editDate(const QLineEdit* edit);
    static void setEditDate(QLineEdit* edit, const QDate& date);

    // What the controls hold now.
    MassChangeSelection selection() const;
    // The values; false (and the message number) when a week cell is not a window.
    bool values(MassChangeValues& out, int* message = nullptr) const;

    // Shared by both run buttons: byPercent is btChangeper.
    void bbChangeClick(bool byPercent);
    void bDate1Click(bool second);
    void refreshCount();

    QPushButton* bbClose = nullptr;
    QPushButton* bbChange = nullptr;
    QPushButton* btChangeper = nullptr;
    QLabel* LbStDate = nullptr;
    QComboBox* cb1 = nullptr;
    QComboBox* cb2 = nullptr;
    QLineEdit* ed1 = nullptr;
    QLineEdit* ed2 = nullptr;
    QPushButton* bDate1 = nullptr;
    QPushButton* bdate2 = nullptr;
    QLabel* lbhaving = nullptr;
    QLineEdit* neHaving = nullptr;
    QLabel* lbCount = nullptr;
    QCheckBox* cbUseMonthRed = nullptr;
    QCheckBox* cbuseStatusRed = nullptr;
    QCheckBox* cbrestarted = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* tsbasic = nullptr;
    QWidget* tsWeekly = nullptr;
    QLineEdit* neprice1 = nullptr;
    QLineEdit* neprice2 = nullptr;
    QLineEdit* neper1 = nullptr;
    QLineEdit* neper2 = nullptr;
    QLineEdit* nevatprice1 = nullptr;
    QLineEdit* nedvatprice2 = nullptr;
    QLineEdit* neadv1 = nullptr;
    QLineEdit* neadv2 = nullptr;
    QLineEdit* nevatadv1 = nullptr;
    QLineEdit* nevatadv2 = nullptr;
    QLineEdit* nePerWeek = nullptr;
    QLineEdit* nePerMonth = nullptr;
    QLineEdit* neNumVis = nullptr;
    TWeekGrid* weekGrid = nullptr;

private:
    void buildControls();
    TData& data_;
    int typeId_;
    bool running_ = false;
};

}  // namespace vd
