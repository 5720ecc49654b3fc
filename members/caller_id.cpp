#include "members/caller_id.h"

#include "core/base/text_routines.h"
#include "core/db/data_module.h"
#include "core/db/row_reader.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "members/member_fields.h"

namespace vd {

namespace {

const QString kMissedCalls = QStringLiteral("MissedCalls");

}  // namespace

QString CallerBookNumber(const QString& number) { return KeepDigits(number); }

std::vector<CallerMatch> FindCallers(const TData& data, const QString& number) {
    std::vector<CallerMatch> out;
    const QString digits = CallerBookNumber(number);
    if (digits.isEmpty()) return out;
    const QSqlDatabase db = data.database();
    // The members' names and the day visitors' joined in: one read for the whole list.
    RowReader r(db, QStringLiteral("SELECT p.ClientID, p.IsMember, m.Name, m.Interjection, m.Lastname, m.Number, "
                                   "v.ID, v.Name, v.LastName, v.PhoneShort "
                                   "FROM Phones p "
                                   "LEFT JOIN Members m ON p.IsMember = ? AND m.Number = p.ClientID "
                                   "LEFT JOIN DayVisitors v ON p.IsMember = ? AND v.ID = p.ClientID "
                                   "WHERE p.Phone = ? ORDER BY p.IsMember DESC, p.ClientID"),
                {true, false, digits});
    while (r.next()) {
        CallerMatch c;
        c.clientId = int(r.int64(0));
        c.isMember = r.boolean(1);
        if (c.isMember) {
            c.status = GetCaption(1408);
            if (!r.isNull(5)) c.name = MemberFullNameField(r.text(2), r.text(3), r.text(4));
        } else {
            c.status = GetCaption(443);
            if (!r.isNull(6)) {
                c.visitorKnown = true;
                c.name = (r.text(7) + QLatin1Char(' ') + r.text(8)).trimmed();
                c.visitorName = (r.text(8) + QLatin1Char(' ') + r.text(7)).trimmed();
                c.visitorPhone = r.text(9);
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<CallerInscription> CallerInscriptions(const TData& data, int member) {
    std::vector<CallerInscription> out;
    if (member <= 0) return out;
    RowReader r(data.database(),
                QStringLiteral("SELECT i.ID, t.Name, i.StartDate, i.EndDate, i.MaxVisits, i.VisitsDone, i.Status "
                               "FROM Inscriptions i LEFT JOIN InscrTypes t ON t.ID = i.SubscrID "
                               "WHERE i.ClientID = ? ORDER BY i.StartDate, i.ID"),
                {member});
    while (r.next()) {
        CallerInscription c;
        c.id = int(r.int64(0));
        c.typeName = r.text(1);
        c.start = r.date(2);
        c.end = r.date(3);
        if (const auto v = r.optionalInt64(4)) c.maxVisits = int(*v);
        c.visitsDone = int(r.int64(5));
        c.status = int(r.int64(6));
        out.push_back(std::move(c));
    }
    return out;
}

int AddMissedCall(TData& data, const QString& phone, const QDateTime& stamp) {
    const int id = insertRow(data, kMissedCalls, {{QStringLiteral("Stamp"), stamp}, {QStringLiteral("Phone"), phone.left(40)}}).toInt();
    data.notifyChanged(kMissedCalls);
    return id;
}

bool DeleteMissedCall(TData& data, int id) {
    if (id <= 0) return false;
    const bool gone = deleteRows(data, kMissedCalls, QStringLiteral("ID = ?"), {id}) > 0;
    if (gone) data.notifyChanged(kMissedCalls);
    return gone;
}

int DeleteAllMissedCalls(TData& data) {
    Transaction tx(data.database());
    const int n = deleteRows(data, kMissedCalls, QString(), {});
    tx.commit();
    if (n > 0) data.notifyChanged(kMissedCalls);
    return n;
}

std::vector<MissedCall> MissedCalls(const TData& data) {
    std::vector<MissedCall> out;
    for (const QVariantMap& row : selectRows(data, kMissedCalls, QString(), {}, QStringLiteral("ID"))) {
        MissedCall c;
        c.id = valueOf(row, QStringLiteral("ID")).toInt();
        c.stamp = valueOf(row, QStringLiteral("Stamp")).toDateTime();
        c.phone = valueOf(row, QStringLiteral("Phone")).toString();
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace vd
