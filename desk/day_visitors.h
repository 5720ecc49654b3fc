#pragma once
// Day visitors: guests who are not members, known by their phone number (table DayVisitors),
// the one write path of the table. The day-visitor form finds a known visitor by the digits of
// his phone and saves what was typed; the booking screens book him with the number it returns.
#include <QString>
#include <optional>

namespace vd {

class TData;

inline constexpr int kMsgDayVisitorLastNameMissing = 14;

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
// row of the same phone digits, else a new one; its search key is the phone's digits. One
// transaction.
DayVisitorSave SaveDayVisitor(TData& data, const DayVisitorRecord& v);

}  // namespace vd
