/*
 * Reads a member's agenda items for a span of days with one joined query and copies each row into
 * a plain struct.
 */
#include "agenda/member_appointments.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"

namespace vd {

std::vector<MemberAppointment> ListMemberAppointments(const TData& data, int memberNumber, const QDate& from,
                                                      const QDate& until) {
    std::vector<MemberAppointment> out;
    // Bad input gives an empty list without a query; equal dates are valid and mean that one day.
    if (memberNumber <= 0 || !from.isValid() || !until.isValid() || until < from) return out;
    // Participant rows are matched on type and number together, since the number alone could also
    // belong to a participant of another type.
    constexpr int kMemberParticipant = 0;
    // The column name is quoted by the dialect because DATE is a keyword in SQL; arg() puts it in
    // all four places of %1.
    const QString date = QStringLiteral("A.") + data.dialect().ident(QStringLiteral("Date"));
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT A.ID, U.Name, %1, A.StartTime, A.EndTime, A.Description FROM Agenda A "
                                         "JOIN AgendaParticipants P ON P.AgendaID = A.ID "
                                         "JOIN Users U ON U.Number = A.UserID "
                                         "WHERE P.PartType = ? AND P.PartID = ? AND %1 >= ? AND %1 <= ? "
                                         "ORDER BY %1 DESC, A.StartTime DESC, A.ID DESC")
                              .arg(date),
                          {kMemberParticipant, memberNumber, from, until});
    while (q.next()) {
        MemberAppointment a;
        a.itemId = q.value(0).toInt();
        a.staffName = q.value(1).toString();
        a.date = q.value(2).toDate();
        a.startTime = q.value(3).toTime();
        a.endTime = q.value(4).toTime();
        a.description = q.value(5).toString();
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace vd
