/*
 * Builds a member's reservation list as a titled table: one SQL statement fetches the booking
 * lines with their session times and other player, a reader turns the rows into structs, and the
 * report builder formats them under a header of member details. The statement is built apart from
 * its execution, so its text and bound values travel together as a pair. The caller passes in the
 * current moment, and the same value drives the future filter, the choice of current inscription
 * and the printed date. Missing data generally ends up as empty text rather than stopping the
 * report.
 */
#include "reservations/member_reservations_report.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "members/member_fields.h"
#include "memberships/current_inscriptions.h"
#include "resources/slot_places.h"

#include <QLocale>
#include <QSqlQuery>

namespace vd {

namespace {

constexpr int kMemberLine = 0;  // CliType of a member's own line

constexpr int kCapDate = 172;
constexpr int kCapTime = 215;
constexpr int kCapActivity = 721;
constexpr int kCapStatus = 86;
constexpr int kCapClient = 378;
constexpr int kCapPhone = 51;
constexpr int kCapInscriptionType = 109;
constexpr int kCapStartDate = 42;
constexpr int kCapEndDate = 43;

// An invalid date or time prints as an empty cell. Dates follow the system locale, while times
// keep a fixed 24-hour form, so five past nine in the evening is 21:05.
QString dateText(const QDate& d) { return d.isValid() ? QLocale::system().toString(d, QLocale::ShortFormat) : QString(); }
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }

// Stays at empty text and invalid dates when no inscription is found, which the header then prints
// as labels without values.
struct HeaderInscription {
    QString typeName;
    QDate startDate, endDate;
};

HeaderInscription headerInscription(const TData& data, int member, int inscription, const QDate& today) {
    HeaderInscription out;
    if (inscription > 0) {
        // Matching on the member as well as the ID means an inscription of another member yields
        // an empty header. There is no fallback to the current inscription in that case. The left
        // join keeps the dates even if the type row is gone.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT T.Name, I.StartDate, I.EndDate FROM Inscriptions I "
                                             "LEFT JOIN InscrTypes T ON T.ID = I.SubscrID WHERE I.ID = ? AND I.ClientID = ?"),
                              {inscription, member});
        if (q.next()) out = {q.value(0).toString(), storedDate(q.value(1)), storedDate(q.value(2))};
        return out;
    }
    // Without a chosen inscription the first current one is used, so the order of that list
    // decides which is printed.
    const std::vector<CurrentInscription> current = ListCurrentInscriptions(data, member, today);
    if (!current.empty()) out = {current.front().typeName, current.front().startDate, current.front().endDate};
    return out;
}

}  // namespace

// Runs nothing itself. The join to ResSessions picks a single row, the lowest ID, so two session
// rows with the same AtomID and Session cannot list a booking twice.
MemberReservationsStatement MemberReservationsQuery(int member, const MemberReservationsOptions& options, const QDateTime& now) {
    // The session is the slot's (AtomID, Session); the other player of a whole court is the
    // first other line of that session that still stands, in booking order (a line without a
    // session number belongs to none). Both come with the line, so that the list costs one
    // statement however long it is; each sub-select reads its slot's session through the index
    // on (AtomID, Session), never the key of the whole table.
    QString sql = QStringLiteral(
        "SELECT R.ID, R.resDate, R.StartTime, R.Status, R.ExtStatus, Re.ID, Re.Name, R.SecondPlayer, S.ID, S.StartTime, S.EndTime, "
        "CASE WHEN COALESCE(Re.ResComplete, false) AND S.ID IS NOT NULL THEN "
        "(SELECT O.Cliname FROM ReservDetails O WHERE O.AtomID = R.AtomID AND O.Session = R.Session "
        "AND O.ID <> R.ID AND COALESCE(O.Status, 0) <> ? AND COALESCE(O.Status, 0) <> ? "
        "ORDER BY O.Bookdate, O.BookTime, O.ID LIMIT 1) END "
        "FROM ReservDetails R "
        "LEFT JOIN Resourses Re ON Re.ID = R.ResID "
        "LEFT JOIN ResSessions S ON S.ID = (SELECT S2.ID FROM ResSessions S2 WHERE S2.AtomID = R.AtomID AND S2.Session = R.Session "
        "ORDER BY S2.AtomID, S2.Session, S2.ID LIMIT 1) "
        "WHERE R.CliType = ? AND R.CliNum = ?");
    // Placeholders are positional: the first two belong to the sub-select for the other player,
    // ahead of the WHERE clause. Each optional filter below must append its values in the same
    // order as its text.
    QVariantList params{srCANCELED, srREPLACED, kMemberLine, member};
    if (options.futureOnly) {
        // Strictly later than now: at 14:30, today's 14:30 slot is left out, a 15:00 slot stays,
        // and tomorrow's 08:00 slot stays through the date test alone.
        sql += QStringLiteral(" AND (R.resDate > ? OR (R.resDate = ? AND R.StartTime > ?))");
        params << now.date() << now.date() << slotTimeValue(now.time());
    }
    if (options.activeOnly) {
        // A line without a status is a plain booking.
        sql += QStringLiteral(" AND COALESCE(R.Status, 0) <> ? AND COALESCE(R.Status, 0) <> ?");
        params << srCANCELED << srREPLACED;
    }
    if (options.confirmedOnly) {
        // Unlike Status above, ExtStatus has no COALESCE, so a line where it is NULL fails the
        // comparison and is dropped.
        sql += QStringLiteral(" AND R.ExtStatus > ? AND R.ExtStatus <> ?");
        params << vsNOTCONFIRMED << vsNOTDONE;
    }
    // The ID settles ties, giving lines with the same date and time a stable order.
    sql += QStringLiteral(" ORDER BY R.resDate DESC, R.StartTime DESC, R.ID DESC");
    return {sql, params};
}

std::vector<MemberReservationLine> ReadMemberReservations(const TData& data, int member, const MemberReservationsOptions& options,
                                                          const QDateTime& now) {
    const MemberReservationsStatement statement = MemberReservationsQuery(member, options, now);
    std::vector<MemberReservationLine> out;
    QSqlQuery q = execSql(data.database(), statement.sql, statement.params);
    while (q.next()) {
        MemberReservationLine l;
        // Columns are read by position because names such as ID and StartTime occur more than
        // once; a change to the select list must be mirrored here.
        l.id = q.value(0).toInt();
        l.resDate = storedDate(q.value(1));
        l.startTime = storedTime(q.value(2));
        // A NULL status reads as 0, in line with the COALESCE in the statement.
        l.status = q.value(3).toInt();
        l.extStatus = q.value(4).toInt();
        // A line whose resource was deleted shows neither name nor session nor marker.
        if (!q.value(5).isNull()) {
            l.resName = q.value(6).toString();
            if (!q.value(7).isNull() && q.value(7).toInt() != 0) l.statusStr = GetCaption(kCapSecondPlayer);
            // With a session but no other player found, or a resource not marked ResComplete,
            // column 11 is NULL and the name stays empty.
            if (!q.value(8).isNull()) {
                l.started = storedTime(q.value(9));
                l.finished = storedTime(q.value(10));
                l.player2Name = q.value(11).toString();
            }
        }
        out.push_back(std::move(l));
    }
    return out;
}

TableReport BuildMemberReservationsReport(const TData& data, int member, const MemberReservationsOptions& options,
                                          const QDateTime& now) {
    TableReport r;
    QString idMethod, phone, phone1;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IDMethod, Phone, Phone1 FROM Members WHERE Number = ?"), {member});
    // If no member has this number, the three fields stay empty and the report is still built.
    if (q.next()) {
        idMethod = q.value(0).toString();
        phone = q.value(1).toString();
        phone1 = q.value(2).toString();
    }
    // Releases the result set before the next queries run on the same connection.
    q.finish();
    const QString fullName = MemberFullNameOf(data, member);
    const HeaderInscription ins = headerInscription(data, member, options.inscription, now.date());
    auto labelled = [](int caption, const QString& value) { return GetCaption(caption) + QStringLiteral(": ") + value; };
    r.title = fullName;
    r.subtitle << labelled(kCapDate, dateText(now.date())) << labelled(kCapClient, fullName)
               << QStringLiteral("No.: ") + idMethod << labelled(kCapPhone, phone) << labelled(kCapPhone, phone1)
               << labelled(kCapInscriptionType, ins.typeName) << labelled(kCapStartDate, dateText(ins.startDate))
               << labelled(kCapEndDate, dateText(ins.endDate));
    // The seven headings must stay in the order of the cells pushed for each row below.
    r.headers = QStringList{GetCaption(kCapDate),           GetCaption(kCapTime),           GetCaption(kCapActivity),
                            GetCaption(kCapSecondPlayer),   GetCaption(kCapSessionStarted), GetCaption(kCapSessionFinished),
                            GetCaption(kCapStatus)};
    for (const MemberReservationLine& l : ReadMemberReservations(data, member, options, now))
        r.rows.push_back({dateText(l.resDate), timeText(l.startTime), l.resName, l.player2Name, timeText(l.started), timeText(l.finished),
                          l.statusStr});
    return r;
}

}  // namespace vd
