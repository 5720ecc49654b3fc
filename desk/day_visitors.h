#pragma once
// Day visitors: guests who are not members, known by their phone number (table DayVisitors),
// the one write path of the table. The day-visitor form finds a known visitor by the digits of
// his phone and saves what was typed; the booking screens book him with the number it returns.
#include "core/base/money.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgDayVisitorLastNameMissing = 14;
inline constexpr int kMsgDayTicketNotChosen = 14;

struct DayVisitorRecord {
    int id = 0;
    QString phone;
    QString name;
    QString lastName;
    QString address;
    QString city;
    QString zip;
};

// The visitor whose stored phone has the same digits as `phone`; nothing for a phone without
// digits or when none is stored.
std::optional<DayVisitorRecord> FindDayVisitorByPhone(const TData& data, const QString& phone);

// What saving the form did.
struct DayVisitorSave {
    int message = 0;  // kMsgDayVisitorLastNameMissing: nothing saved
    int id = 0;       // the stored row; 0 when none was stored (no phone and no guest tables)
};
// Saves the visitor as typed: refused without a last name. A visitor with a phone (or every one
// with AutoCreateGuestsTables on) is stored: the row of `v.id` when it is still there, else the
// row of the same phone digits, else a new one; its search key is the phone's digits. A new
// visitor's phone digits (three or more) go into the phone book with maintainPhonesDB on. One
// transaction.
DayVisitorSave SaveDayVisitor(TData& data, const DayVisitorRecord& v);

// What the visitor still owes for his bookings up to today, and whether the form offers to pay it
// (above 0.001).
Money DayVisitorDue(const TData& data, int dayVisitorId, const QDate& today = QDate::currentDate());
inline bool DayVisitorDueIsPayable(Money due) { return due > Money::fromRaw(10); }
// The booking line is one of the visitor's.
bool IsDayVisitorLine(const TData& data, int bookingLineId, int dayVisitorId);

// An inscription type a day visitor may buy at the desk.
struct DayTicketType {
    int id = 0;
    QString name;
};
// The active day tickets (type 3) offered at `now`: those without weekly windows, and those with
// a window today that has not ended and starts at most `comeBefore` minutes from now; by name.
std::vector<DayTicketType> OfferedDayTickets(const TData& data, int comeBefore,
                                             const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
