/*
 * Lists one user's generated tasks and follow-ups over a date range, and plans a dragged selection
 * of them on one appointment. AgendaDropPayload writes the dragged IDs as a comma-separated list,
 * and AgendaDropIds parses it back into sorted, distinct IDs, the order PlanOnAgendaItem counts
 * on, since it walks the IDs as given. A drop runs in a single transaction that is committed only
 * after the last row, so every early return leaves it uncommitted.
 */
#include "agenda/agenda_task_planning.h"

#include "agenda/agenda_bookings.h"
#include "agenda/agenda_fields.h"
#include "agenda/agenda_items.h"
#include "agenda/follow_ups.h"
#include "agenda/generated_tasks.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"

#include <algorithm>

namespace vd {

namespace g = tbl::GeneratedTasks;
namespace rel = tbl::Relations;

std::vector<AgendaTaskLine> ReadAgendaPageTasks(const TData& data, int user, const QDate& from, const QDate& to) {
    std::vector<AgendaTaskLine> out;
    const QString date = data.dialect().ident(g::Date);
    // Both ends of the range are included, and the bound values must keep the order of the ?
    // marks. ID as second sort key gives tasks of one date a fixed order.
    for (const QVariantMap& task : selectRows(data, g::TABLE, QStringLiteral("UserID = ? AND %1 >= ? AND %1 <= ?").arg(date),
                                              {user, from, to}, date + QStringLiteral(", ID"))) {
        AgendaTaskLine t;
        t.id = valueOf(task, g::ID).toInt();
        t.done = valueOf(task, g::Done);
        t.date = storedDate(valueOf(task, g::Date));
        t.fields = LoadGeneratedTaskFields(data, task, user);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<AgendaFollowUpLine> ReadAgendaPageFollowUps(const TData& data, int user, const QDate& from, const QDate& to) {
    std::vector<AgendaFollowUpLine> out;
    // Only the planned start decides: a follow-up that starts before `from` is not listed even
    // when its PlanExpDate falls in the range, and one without a PlanStDate matches neither
    // comparison.
    for (const QVariantMap& r : selectRows(data, rel::TABLE,
                                           QStringLiteral("%1 = ? AND PlanStDate >= ? AND PlanStDate <= ?").arg(data.dialect().ident(rel::User)),
                                           {user, from, to}, QStringLiteral("PlanStDate, ID"))) {
        AgendaFollowUpLine f;
        f.id = valueOf(r, rel::ID).toInt();
        f.done = valueOf(r, rel::bDone);
        f.cliType = valueOf(r, rel::CliType).toInt();
        f.client = valueOf(r, rel::IDComp).toInt();
        f.planStart = storedDate(valueOf(r, rel::PlanStDate));
        f.planExpiry = storedDate(valueOf(r, rel::PlanExpDate));
        f.subject = valueOf(r, rel::Subject).toString();
        f.fields = LoadRelationFields(data, r);
        out.push_back(std::move(f));
    }
    return out;
}

// Every kind other than kFollowUpCompany counts as a member, unknown values included.
int FollowUpParticipantType(int cliType) { return cliType == kFollowUpCompany ? kPartCompany : kPartMember; }

QString AgendaDropFormat(AgendaDropKind kind) {
    // The payload holds bare numbers, so this format is all that tells a dragged task ID from a
    // follow-up ID.
    return kind == AgendaDropKind::Tasks ? QStringLiteral("application/x-veldesk-agenda-tasks")
                                         : QStringLiteral("application/x-veldesk-agenda-follow-ups");
}

QByteArray AgendaDropPayload(const std::vector<int>& ids) {
    QByteArrayList parts;
    for (const int id : ids) parts << QByteArray::number(id);
    return parts.join(',');
}

std::vector<int> AgendaDropIds(const QByteArray& payload) {
    std::vector<int> ids;
    if (payload.isEmpty()) return ids;
    for (const QByteArray& part : payload.split(',')) {
        bool ok = false;
        const int id = part.toInt(&ok);
        // One bad part discards the whole payload: "12,x,5" yields no IDs rather than 12 and 5,
        // and "3,,4" fails on its empty part.
        if (!ok || id <= 0) return {};
        ids.push_back(id);
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first: 7,3,7 becomes
    // 3,7,7 and then 3,7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

AgendaDropResult PlanOnAgendaItem(TData& data, int user, const QDate& date, const QTime& start, const QString& key,
                                  AgendaDropKind kind, const std::vector<int>& ids) {
    AgendaDropResult out;
    if (ids.empty()) return out;
    Transaction tx(data.database());
    const std::optional<AgendaRow> item = FindAgendaItem(data, AgendaLayer::Appointments, user, date, start, key);
    // The appointment is held first, as its bookings hold it, so that it is not deleted meanwhile.
    if (!item || !lockStoredRow(data, tbl::Agenda::TABLE, data.dialect().ident(tbl::Agenda::ID) + QStringLiteral(" = ?"), {item->id})) {
        out.status = AgendaDropStatus::ItemGone;
        return out;
    }
    // The rows in rising order of their IDs: two desks dropping the same rows hold them in one order.
    for (const int id : ids) {
        int client = 0, partType = kPartMember, previous = 0;
        if (kind == AgendaDropKind::Tasks) {
            const std::optional<PlannedTask> t = PlanGeneratedTask(data, id, user, item->id);
            if (!t) {
                out.status = AgendaDropStatus::RowGone;
                return out;
            }
            client = t->clientId;
            partType = t->cliType;
            previous = t->previousAgendaId;
        } else {
            const std::optional<LinkedFollowUp> f = LinkFollowUpToAgenda(data, id, user, item->id);
            if (!f) {
                out.status = AgendaDropStatus::RowGone;
                return out;
            }
            client = f->client;
            partType = FollowUpParticipantType(f->cliType);
            previous = f->previousAgendaId;
        }
        // A previous ID of 0 means the row was on no appointment. When it was already on this one,
        // the client stays, instead of being taken off and added again.
        if (previous > 0 && previous != item->id) RemoveAgendaClient(data, previous, partType, client);
        const AgendaPartStatus added = AddAgendaParticipant(data, item->id, partType, client, true);
        if (added == AgendaPartStatus::ItemGone) {
            out.status = AgendaDropStatus::ItemGone;
            return out;
        }
        // Other outcomes still leave the row planned, so Planned with `added` at 0 is a valid
        // result.
        if (added == AgendaPartStatus::Added) ++out.added;
    }
    tx.commit();
    out.status = AgendaDropStatus::Planned;
    return out;
}

}  // namespace vd
