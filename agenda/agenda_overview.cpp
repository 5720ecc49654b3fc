/*
 * Reads a participant's appointments through the participant table, with the owner's name from the
 * users table, and picks the row an overview should start on. The reading and the cursor search
 * depend on each other: the search walks the list from its end and relies on the descending order
 * the query gives. Nothing is written or cached here.
 */
#include "agenda/agenda_overview.h"

#include "agenda/agenda_fields.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"

namespace vd {

namespace a = tbl::Agenda;
namespace ap = tbl::AgendaParticipants;
namespace u = tbl::Users;

std::vector<ParticipantAppointment> ReadParticipantAppointments(const TData& data, int partType, int partNumber,
                                                                bool showAll, const QDate& today) {
    const Dialect& d = data.dialect();
    const auto A = [&](const ColumnName& c) { return QStringLiteral("a.") + d.ident(c); };
    const auto P = [&](const ColumnName& c) { return QStringLiteral("p.") + d.ident(c); };
    // The first arg call fills %1 to %9 and the second %10 to %14, so a new column shifts both
    // lists. The inner joins drop an appointment whose owner has no user row.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, u.%6 FROM %7 a JOIN %8 p ON %9 = %1 "
                                 "JOIN %10 u ON u.%11 = %12 WHERE %13 = ? AND %14 = ?")
                      .arg(A(a::ID), A(a::Date), A(a::StartTime), A(a::EndTime), A(a::Description), d.ident(u::Name),
                           QString(a::TABLE), QString(ap::TABLE), P(ap::AgendaID))
                      .arg(QString(u::TABLE), d.ident(u::Number), A(a::UserID), P(ap::PartType), P(ap::PartID));
    QVariantList params{partType, partNumber};
    // The extra placeholder comes last in the text, so its value must be appended after the type
    // and number.
    if (!showAll) {
        sql += QStringLiteral(" AND %1 >= ?").arg(A(a::Date));
        params << today;
    }
    // The ID settles ties, so appointments with equal date and start keep a fixed order.
    sql += QStringLiteral(" ORDER BY %1 DESC, %2 DESC, %3 DESC").arg(A(a::Date), A(a::StartTime), A(a::ID));
    QSqlQuery q = execSql(data.database(), sql, params);
    std::vector<ParticipantAppointment> out;
    while (q.next()) {
        ParticipantAppointment r;
        r.id = q.value(0).toInt();
        r.date = storedDate(q.value(1));
        r.start = storedTime(q.value(2));
        r.end = storedTime(q.value(3));
        r.description = q.value(4).toString();
        r.owner = q.value(5).toString();
        out.push_back(std::move(r));
    }
    return out;
}

int AppointmentCursorRow(const std::vector<ParticipantAppointment>& rows, const QDateTime& now) {
    if (rows.empty()) return -1;
    const QDate today = now.date();
    const QTime time = now.time();
    // At 10:00, with rows tomorrow, today 09:30-10:30 and today 08:00-09:00, row 2 is over and row
    // 1 is returned. An end equal to now still counts as running.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const ParticipantAppointment& r = rows[size_t(i)];
        // Upcoming later today, or running now (started, not yet ended).
        if (r.date > today || (r.date == today && (r.start > time || !(r.end < time)))) return i;
    }
    return 0;
}

QString ParticipantDisplayName(const TData& data, int partType, int partNumber) {
    return LoadParticipantFields(data, partType, partNumber).PartName;
}

}  // namespace vd
