#pragma once
// TfrmMulticellSquash: the court grid's dialog for several selected cells at once. It books the
// current member or a day visitor into every cell, cancels their booking in every cell, blocks
// or unblocks every cell and puts a reservation status on every cell
// (reservations/multi_court_booking.h); the cells it could not do are listed once at the end.
#include "reservations/multi_court_booking.h"

#include <QDate>
#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vd {

class MemberContext;
class TData;

class TfrmMulticellSquash : public QDialog {
    Q_OBJECT
public:
    // The dialog on the cells selected in the grid, every one on `date`, in the grid's order.
    TfrmMulticellSquash(TData& data, const QDate& date, std::vector<CourtCellRef> cells, QWidget* owner = nullptr);

    // The program's current member, whom "+client" and the member's cancel work on.
    void setCurrentMember(MemberContext* member);
    // The booking's hooks (tests replace them); their `confirm` asks by message box when empty.
    void setHooks(MultiCourtHooks hooks);

    void sbSearchClick();
    void btGoClick();
    void bbAddCli1Click();
    void btDayVis1Click();
    // The day visitor the dialog holds: a caller handed on from the caller window, whose phone
    // presets the next day-visitor form.
    const HeldDayVisitor& heldDayVisitor() const { return dayVisitor_; }
    void holdDayVisitor(const HeldDayVisitor& visitor) { dayVisitor_ = visitor; }
    void bbdel1Click();
    void bbDel3Click();
    void btBlockClick(bool block);
    void btSetStatusClick();
    void btClearClick();

    QLineEdit* edName = nullptr;
    QPushButton* sbSearch = nullptr;
    QLabel* lbNumQSearch = nullptr;
    QLineEdit* edNumQsearch = nullptr;
    QPushButton* btGo = nullptr;
    QPushButton* bbAddCli1 = nullptr;
    QPushButton* btDayVis1 = nullptr;
    QListWidget* lbCli = nullptr;
    QPushButton* btBlock = nullptr;
    QPushButton* btUnblock = nullptr;
    QPushButton* bbdel1 = nullptr;
    QPushButton* bbDel3 = nullptr;
    QListWidget* cb = nullptr;
    QLabel* lbStatus = nullptr;
    QComboBox* dbcbstatus = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btSetStatus = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentMember() const;
    // The day-visitor form with one person and `phone` preset; false when not closed with OK.
    bool askDayVisitor(const QString& phone, HeldDayVisitor& into);
    // Shows what a command did: its stop message, else the cells not done in one list.
    void showResult(const MultiCourtResult& r);
    void addName(const MultiCourtResult& r);

    TData& data_;
    QDate date_;
    std::vector<CourtCellRef> cells_;
    QStringList cellTexts_;
    MemberContext* member_ = nullptr;
    MultiCourtHooks hooks_;
    HeldDayVisitor dayVisitor_;  // the visitor chosen last; his number kept after a cancel
    bool busy_ = false;
};

}  // namespace vd
