#pragma once
// The booking dialog of one slot: its booking lines and waiting list, the counts of confirmed,
// cancelled and replaced lines, the line filter, the buttons that apply to the selected line
// and the blocking boxes; on close it writes the slot's booked count, blocking and status back.
#include "reservations/member_booking.h"
#include "reservations/planner_cell_dialog.h"
#include "reservations/waiting_list.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class MemberContext;

class TfrmResCell : public QDialog {
    Q_OBJECT
public:
    // On the atom `atomId`; `capacity` is the resource's places when the planner handed them.
    TfrmResCell(TData& data, int atomId, const QString& resName, const QString& dateText, const QString& timeText,
                bool applyLineFilter, const PlannerAtomWrites& writes, QWidget* parent = nullptr);
    ~TfrmResCell() override;

    static TfrmResCell* instance();

    int atomId() const { return atom_.atomId; }
    bool isClosed() const { return closed_; }
    bool bookingMade() const { return bookingMade_; }
    bool reloadPlanner() const { return reloadPlanner_; }
    const SlotCounts& counts() const { return counts_; }
    void UpdateCounts();
    void UpdateBookingButtons();

    // The member "+client" books: the program's current member.
    void setCurrentMember(MemberContext* member);
    // What the booking asks of the cash register, the no-show penalties and the user; the
    // questions default to message boxes.
    void setBookingHooks(MemberBookingHooks hooks);
    // "+client" of the booking lines and of the waiting list; the quantity buttons.
    void sbSearchClick();
    void btGoClick();
    void bbAddCli1Click();
    void bbAddCli2Click();
    void bbPlus1Click();
    void bbMinus1Click();
    // The arrow between the lists: the selected waiting line into the booking lines.
    void bbleftClick();
    // The places booked as the dialog counts them.
    int bookedCount() const { return bookedCount_; }
    // Opened from the court grid on one court of a row (`rowAtoms`: the slots of every court
    // of that row): the slot's status can be set by hand and is written back on close, the
    // waiting list shows the waiting lines of the whole row, and there is no next week.
    void openForCourtRow(const std::vector<int>& rowAtoms);

    // "+group", the day-visitor buttons of the booking lines and of the waiting list, and the
    // client of the selected line booked again on the next slot or a week later.
    void bbAddGr1Click();
    void btDayVis1Click();
    void btDayVis2Click(const QString& presetPhone);
    void fcResnextClick();
    void fcnextWeekClick();
    // The day visitor the dialog holds (his number forgotten after each booking).
    const HeldDayVisitor& heldDayVisitor() const { return dayVisitor_; }
    // A caller handed on from the caller window: his phone presets the next day-visitor form.
    void holdDayVisitor(const HeldDayVisitor& visitor) { dayVisitor_ = visitor; }
    // Where "->Excel" of the booking lines writes: a save dialog unless set (tests set it).
    std::function<QString()> askExportFile;

protected:
    void done(int r) override;

private:
    void fillLines();
    void selectLineAfter(int row, int cancelledId);
    void fillWait();
    BookingSlot slot() const;
    void showOutcome(int message, const QStringList& args);
    void afterBooking();
    bool askDayVisitor(const QString& phone, HeldDayVisitor& into);
    void bookOnNextSlot(bool nextWeek);
    void moveToSlot(int atomId, int capacity);
    HeldDayVisitor dayVisitor_;
    QPushButton* fcResnext = nullptr;
    TData& data_;
    MemberContext* member_ = nullptr;
    MemberBookingHooks hooks_;
    int capacity_ = 0;
    int bookedCount_ = 0;
    bool busy_ = false;
    PlannerAtomWrites writes_;
    DialogAtom atom_;
    QString resName_;
    SlotCounts counts_;
    std::vector<DialogLine> lines_;
    std::vector<WaitingLine> wait_;
    bool closed_ = false;
    bool bookingMade_ = false;
    bool reloadPlanner_ = false;
    bool openedForResource_ = false;
    std::vector<int> waitAtoms_;  // whose waiting lines dbgWait lists; the slot alone unless set

    QCheckBox* cbOnly = nullptr;
    QCheckBox* cbBlock = nullptr;
    QCheckBox* cbBlockClient = nullptr;
    QCheckBox* cbBlockInternet = nullptr;
    QLabel* lbConf = nullptr;
    QLabel* lbCanc = nullptr;
    QLabel* lbRepl = nullptr;
    QTableWidget* dbgMain = nullptr;
    QTableWidget* dbgWait = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edNumQsearch = nullptr;
    QLineEdit* edCoach = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* BteditPrice = nullptr;
    QPushButton* bbPlus1 = nullptr;
    QPushButton* bbMinus1 = nullptr;
    QPushButton* bbClose = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QLabel* lbStatus = nullptr;
    QComboBox* dbcbstatus = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* fcnextWeek = nullptr;
};

}  // namespace vd
