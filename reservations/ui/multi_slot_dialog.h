#pragma once
// TfrmMulticell: the multi-slot dialog the planner opens on a slot. It lists the slot's start
// time and those of the later slots of that resource on that day; the desk ticks some and books
// the current member or a day visitor into all of them, cancels that client's booking in each,
// or blocks or opens them. The commands are the logic's (reservations/multi_slot_booking.h);
// the slots they left out are shown in one list at the end.
#include "reservations/member_booking.h"
#include "reservations/multi_slot_booking.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vd {

class MemberContext;
class TData;

class TfrmMulticell : public QDialog {
    Q_OBJECT
public:
    // The dialog on `resId` and `date` with the start texts ("hh:mm") in the planner's order,
    // none ticked; the title is the resource's name and the date's text.
    TfrmMulticell(TData& data, int resId, const QDate& date, const QString& resourceName, const QString& dateText,
                  const QStringList& slotTimes, QWidget* owner = nullptr);

    // The program's current member, whom "+client" books and "-" cancels.
    void setCurrentMember(MemberContext* member);
    void setBookingHooks(MemberBookingHooks hooks);
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    // How the day-visitor form is asked (tests give their own): true with the visitor on OK.
    using DayVisitorAsk = std::function<bool(const QString& phone, HeldDayVisitor& into)>;
    void setDayVisitorAsk(DayVisitorAsk ask) { askDayVisitor_ = std::move(ask); }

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

    // The start times ticked now, in the list's order.
    std::vector<QTime> tickedStarts() const;
    // Whether a command wrote or cancelled a line or changed a slot (the planner redraws).
    bool changed() const { return changed_; }

    QLineEdit* edName = nullptr;
    QLineEdit* edNumQsearch = nullptr;
    QPushButton* sbSearch = nullptr;
    QPushButton* btGo = nullptr;
    QPushButton* bbAddCli1 = nullptr;
    QPushButton* btDayVis1 = nullptr;
    QListWidget* lbCli = nullptr;
    QPushButton* btBlock = nullptr;
    QPushButton* btUnblock = nullptr;
    QPushButton* bbdel1 = nullptr;
    QPushButton* bbDel3 = nullptr;
    QListWidget* cb = nullptr;
    QPushButton* bbClose = nullptr;

private:
    SlotRun run() const;
    void showName();
    void addClientName(const QString& name);
    void showLeftOut(const std::vector<SlotRefusal>& refused);
    void showBooked(const SlotRunOutcome& outcome);
    bool askVisitor(const QString& phone, HeldDayVisitor& into);

    TData& data_;
    int resId_ = 0;
    QDate date_;
    MemberContext* member_ = nullptr;
    MemberBookingHooks hooks_;
    std::function<QDateTime()> clock_;
    DayVisitorAsk askDayVisitor_;
    HeldDayVisitor dayVisitor_;  // the visitor chosen last; his phone presets the next form
    bool changed_ = false;
    bool busy_ = false;
};

}  // namespace vd
