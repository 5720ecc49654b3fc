/*
 * Looks up, stores and queries guests by the digits of their phone, and lists the day tickets they
 * can buy now. A form's phone goes through KeepDigits both when searching and when saving, so
 * differently typed numbers meet in PhoneShort. Saving settles which row to write under a lock
 * inside one transaction, and announces the change after the commit. The remaining functions read
 * without writing.
 */
#include "desk/day_visitors.h"

#include "core/base/shared_codes.h"
#include "core/base/text_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "ledger/reservation_dues.h"
#include "members/phones.h"

namespace vd {

namespace {
constexpr const char* kTable = "DayVisitors";

DayVisitorRecord recordOf(const QVariantMap& row) {
    DayVisitorRecord v;
    v.id = valueOf(row, QStringLiteral("ID")).toInt();
    v.phone = valueOf(row, QStringLiteral("Phone")).toString();
    v.name = valueOf(row, QStringLiteral("Name")).toString();
    v.lastName = valueOf(row, QStringLiteral("LastName")).toString();
    v.address = valueOf(row, QStringLiteral("Address")).toString();
    v.city = valueOf(row, QStringLiteral("City")).toString();
    v.zip = valueOf(row, QStringLiteral("ZIP")).toString();
    return v;
}
}  // namespace

// A phone without digits must stop here: SaveDayVisitor can store rows with an empty PhoneShort,
// and one of those strangers would match. If several rows share the digits, the lowest ID wins.
std::optional<DayVisitorRecord> FindDayVisitorByPhone(const TData& data, const QString& phone) {
    const QString digits = KeepDigits(phone);
    if (digits.isEmpty()) return std::nullopt;
    const std::vector<QVariantMap> rows = selectRows(data, QString::fromLatin1(kTable), QStringLiteral("PhoneShort = ?"), {digits},
                                                     QStringLiteral("ID"));
    if (rows.empty()) return std::nullopt;
    return recordOf(rows.front());
}

DayVisitorSave SaveDayVisitor(TData& data, const DayVisitorRecord& v) {
    DayVisitorSave out;
    if (v.lastName.trimmed().isEmpty()) return out.message = kMsgDayVisitorLastNameMissing, out;
    // Returns with id 0 and message 0, so a caller has to test the id to learn that no row was
    // stored.
    if (v.phone.trimmed().isEmpty() && !ws().AutoCreateGuestsTables) return out;
    const QString digits = KeepDigits(v.phone);
    // The cuts equal the column widths declared for DayVisitors in desk/desk_tables.cpp; change
    // both together.
    const QVariantMap values{{"Phone", v.phone.left(24)},  {"PhoneShort", digits.left(24)}, {"Name", v.name.left(32)},
                             {"LastName", v.lastName.left(32)}, {"Address", v.address.left(40)}, {"City", v.city.left(24)},
                             {"ZIP", v.zip.left(10)}};
    Transaction tx(data.database());
    int id = 0;
    // The row's own ID goes before the phone, so a known visitor can be given a new number. A row
    // deleted meanwhile leaves id at 0 and the phone search takes over.
    if (v.id > 0 && lockStoredRow(data, QString::fromLatin1(kTable), QStringLiteral("ID = ?"), {v.id})) id = v.id;
    // A visitor stored meanwhile under the same phone is the one saved.
    if (id == 0 && !digits.isEmpty()) {
        if (const auto same = lockStoredRow(data, QString::fromLatin1(kTable), QStringLiteral("PhoneShort = ?"), {digits}))
            id = valueOf(*same, QStringLiteral("ID")).toInt();
    }
    if (id > 0) {
        // Writes the seven columns whole: a field left blank in `v` blanks the stored one.
        updateRows(data, QString::fromLatin1(kTable), values, QStringLiteral("ID = ?"), {id});
    } else {
        id = insertRow(data, QString::fromLatin1(kTable), values).toInt();
        // The caller identification knows a new visitor by his phone from now on.
        if (data.MaintainPhonesDB) SetClientPhones(data, id, false, digits.isEmpty() ? QStringList() : QStringList{digits.left(24)});
    }
    tx.commit();
    // Announced after the commit, so that a listener reading the table again finds the saved row.
    data.notifyChanged(QString::fromLatin1(kTable));
    out.id = id;
    return out;
}

Money DayVisitorDue(const TData& data, int dayVisitorId, const QDate& today) {
    if (dayVisitorId <= 0) return {};
    return GetDayVisitorReservationsDue(data, dayVisitorId, today);
}

bool IsDayVisitorLine(const TData& data, int bookingLineId, int dayVisitorId) {
    if (bookingLineId <= 0 || dayVisitorId <= 0) return false;
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE ID = ? AND CliType = ? AND DayVisNo = ?"),
                  {bookingLineId, rtDAYVISITOR, dayVisitorId})
               .toInt() > 0;
}

std::vector<DayTicketType> OfferedDayTickets(const TData& data, int comeBefore, const QDateTime& now) {
    const QTime time = now.time();
    // A window starting just after midnight is not offered the evening before.
    const QDateTime ahead = now.addSecs(qint64(qMax(comeBefore, 0)) * 60);
    // At 23:50 with 30 minutes, `ahead` is 00:20 tomorrow; compared as a bare time it would shut
    // out a window running since 20:00. The end of today stands in for it.
    const QTime from = ahead.date() > now.date() ? QTime(23, 59, 59) : ahead.time();
    const int weekday = now.date().dayOfWeek();
    // At 18:00 with 30 minutes, a window from 18:30 to 20:00 is offered, one from 18:31 is not,
    // and one ending at 18:00 is over. EXISTS yields a type once however many windows fit. The
    // five values are bound in the order of the question marks.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT it.ID, it.Name FROM InscrTypes it WHERE it.Type = 3 AND it.Active = ? "
                                         "AND NOT EXISTS (SELECT 1 FROM InsTypeWeekly iw WHERE iw.ID = it.ID) "
                                         "UNION "
                                         "SELECT it.ID, it.Name FROM InscrTypes it WHERE it.Type = 3 AND it.Active = ? "
                                         "AND EXISTS (SELECT 1 FROM InsTypeWeekly iw WHERE iw.ID = it.ID AND iw.WeekDay = ? "
                                         "AND iw.StartTime <= ? AND iw.EndTime > ?) "
                                         "ORDER BY 2, 1"),
                          {true, true, weekday, from, time});
    std::vector<DayTicketType> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

}  // namespace vd
