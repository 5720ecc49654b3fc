#include "agenda/agenda_items.h"

#include "agenda/agenda_bookings.h"
#include "agenda/follow_ups.h"
#include "agenda/generated_tasks.h"
#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/users/current_user.h"

#include <QSet>
#include <algorithm>

namespace vd {

namespace a = tbl::Agenda;

namespace {

constexpr qint64 kKeyModulus = kAgendaKeyModulus;

// Times are stored as "HH:mm:ss" text on SQLite, so they are bound in that form everywhere: a
// value bound with milliseconds would not equal the stored one.
QVariant timeValue(const QTime& t) { return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(); }

// The key text as a number; -1, which no row holds, when it is none.
int keyNumber(const QString& key) {
    bool ok = false;
    const qlonglong n = key.trimmed().toLongLong(&ok);
    return ok && n >= 0 && n < kKeyModulus ? int(n) : -1;
}

QString selectColumns(const TData& data, AgendaLayer layer) {
    const Dialect& d = data.dialect();
    QString cols = QStringList{d.ident(a::ID), d.ident(a::UserID), d.ident(a::Date), d.ident(a::StartTime),
                               d.ident(a::EndTime), d.ident(a::CaptionText), d.ident(a::Description), d.ident(a::Color),
                               d.ident(a::FontColor), d.ident(a::CaptionFontColor), d.ident(a::TrackColor),
                               d.ident(a::DBkey), d.ident(a::GroupID), d.ident(a::TaskType), d.ident(a::Remind),
                               d.ident(a::NotModifyDuration), d.ident(a::RemindTime)}
                       .join(QStringLiteral(", "));
    if (layer == AgendaLayer::WorkHours) cols += QStringLiteral(", ") + d.ident(tbl::AgendaWorkHours::bAllowRes);
    return cols;
}

AgendaRow rowFrom(const QSqlQuery& q, AgendaLayer layer) {
    AgendaRow r;
    r.id = q.value(0).toInt();
    r.user = q.value(1).toInt();
    AgendaItem& i = r.item;
    i.id = r.id;
    i.date = storedDate(q.value(2));
    i.start = storedTime(q.value(3));
    i.end = storedTime(q.value(4));
    i.caption = q.value(5).toString();
    i.description = q.value(6).toString();
    i.color = q.value(7).toInt();
    i.fontColor = q.value(8).toInt();
    i.captionFontColor = q.value(9).toInt();
    i.trackColor = q.value(10).toInt();
    i.key = q.value(11).isNull() ? QString() : QString::number(q.value(11).toLongLong());
    r.groupId = q.value(12).toInt();
    // A field never set stays empty, so that an edit of the row does not take it for changed.
    if (!q.value(13).isNull()) i.taskType = q.value(13).toInt();
    if (!q.value(14).isNull()) i.remind = q.value(14).toInt();
    if (!q.value(15).isNull()) i.notModifyDuration = q.value(15).toBool();
    if (!q.value(16).isNull()) r.remindTime = storedTime(q.value(16));
    if (layer == AgendaLayer::WorkHours) r.allowRes = q.value(17).toBool();
    return r;
}

std::optional<AgendaRow> readOne(const TData& data, AgendaLayer layer, const QString& where, const QVariantList& params,
                                 bool lock = false) {
    const TableName table = AgendaTableOf(layer);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                      .arg(selectColumns(data, layer), QString(table), where, data.dialect().ident(a::ID));
    if (lock) sql += data.dialect().lockRows();
    QSqlQuery q = execSql(data.database(), sql, params);
    if (!q.next()) return std::nullopt;
    return rowFrom(q, layer);
}

QString placeWhere(const TData& data) {
    const Dialect& d = data.dialect();
    return QStringLiteral("%1 = ? AND %2 = ? AND %3 = ? AND %4 = ?")
        .arg(d.ident(a::UserID), d.ident(a::Date), d.ident(a::StartTime), d.ident(a::DBkey));
}

QVariantList placeParams(int user, const AgendaItem& item) {
    return {user, item.date, timeValue(item.start), keyNumber(item.key)};
}

// The columns an item gives its row.
QVariantMap itemColumns(const AgendaItem& i) {
    QVariantMap m{{QString(a::Date), i.date},
                  {QString(a::StartTime), timeValue(i.start)},
                  {QString(a::EndTime), timeValue(i.end)},
                  {QString(a::CaptionText), i.caption},
                  {QString(a::Description), i.description},
                  {QString(a::Color), i.color},
                  {QString(a::FontColor), i.fontColor},
                  {QString(a::CaptionFontColor), i.captionFontColor},
                  {QString(a::TrackColor), i.trackColor}};
    if (i.taskType) m.insert(QString(a::TaskType), *i.taskType);
    if (i.remind) m.insert(QString(a::Remind), *i.remind);
    if (i.notModifyDuration) m.insert(QString(a::NotModifyDuration), *i.notModifyDuration);
    return m;
}

// What every save derives before the row is written: the reminder time, a reminded flag that
// is never null, the stamps of the last change.
void completeRow(QVariantMap& row) {
    const QTime start = storedTime(valueOf(row, a::StartTime));
    setValueOf(row, QString(a::RemindTime), timeValue(AgendaRemindTime(start, valueOf(row, a::Remind).toInt())));
    if (valueOf(row, a::Reminded).isNull()) setValueOf(row, QString(a::Reminded), false);
    setValueOf(row, QString(a::LastModified), QDateTime::currentDateTime());
    setValueOf(row, QString(a::ModifiedBy), int(CurrentUser().Number));
}

// Whether a change moves the moment of the reminder: a new date, start or reminder choice.
bool remindMoved(const QVariantMap& edited, const QVariantMap& stored) {
    return storedDate(valueOf(edited, a::Date)) != storedDate(valueOf(stored, a::Date)) ||
           storedTime(valueOf(edited, a::StartTime)) != storedTime(valueOf(stored, a::StartTime)) ||
           valueOf(edited, a::Remind).toInt() != valueOf(stored, a::Remind).toInt();
}

// `count` keys of the owner's that no row of the table holds: `wanted`, else the next free one
// after it, and each further one the next free one after the one before. The taken keys of each
// stretch are read at once, so that a series costs one read, not one per copy. The caller holds
// the claim on the owner's keys.
std::vector<int> freeKeys(const TData& data, const TableName& table, int user, int wanted, int count) {
    const Dialect& d = data.dialect();
    const QString sql = QStringLiteral("SELECT %3 FROM %1 WHERE %2 = ? AND %3 >= ? AND %3 < ?")
                            .arg(QString(table), d.ident(a::UserID), d.ident(a::DBkey));
    std::vector<int> keys;
    keys.reserve(size_t(count));
    qint64 from = wanted;
    while (int(keys.size()) < count) {
        const qint64 to = std::min<qint64>(from + (count - qint64(keys.size())) + 64, kKeyModulus);
        QSet<qint64> taken;
        QSqlQuery q = execSql(data.database(), sql, {user, from, to});
        while (q.next()) taken.insert(q.value(0).toLongLong());
        for (qint64 k = from; k < to && int(keys.size()) < count; ++k)
            if (!taken.contains(k)) keys.push_back(int(k));
        from = to == kKeyModulus ? 0 : to;  // past the last key the numbering starts again at 0
    }
    return keys;
}

// New rows of one owner, one per date, the item's fields on each: one claim of the owner's keys,
// the keys found in one read, the rows written by one statement.
std::vector<AgendaSaveResult> insertItems(TData& data, const AgendaSave& save, const TableName& table,
                                          const std::vector<QDate>& dates) {
    std::vector<AgendaSaveResult> out;
    if (dates.empty()) return out;
    claimInTransaction(data, QStringLiteral("%1 keys of %2").arg(QString(table)).arg(save.user));
    // A planner item's key text that is no key (empty, not a number) gives way to a clock-made one.
    const int given = keyNumber(save.item.key);
    const int wanted = given >= 0 ? given : AgendaClockKey(QDateTime::currentDateTime());
    const std::vector<int> keys = freeKeys(data, table, save.user, wanted, int(dates.size()));
    QVariantMap row = itemColumns(save.item);
    const QDateTime now = QDateTime::currentDateTime();
    row.insert(QString(a::UserID), save.user);
    row.insert(QString(a::GroupID), save.groupId > 0 ? save.groupId : 0);
    row.insert(QString(a::Created), now);
    row.insert(QString(a::CreatedBy), int(CurrentUser().Number));
    if (!row.contains(QString(a::NotModifyDuration))) row.insert(QString(a::NotModifyDuration), false);
    if (save.layer == AgendaLayer::WorkHours)
        row.insert(QString(tbl::AgendaWorkHours::bAllowRes), save.allowResChange == 1);
    completeRow(row);
    std::vector<QVariantMap> rows(dates.size(), row);
    for (size_t i = 0; i < dates.size(); ++i) {
        setValueOf(rows[i], QString(a::Date), dates[i]);
        rows[i].insert(QString(a::DBkey), keys[i]);
    }
    const std::vector<QVariant> ids = insertRows(data, table, rows);
    out.resize(dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
        out[i].id = ids[i].toInt();
        out[i].key = QString::number(keys[i]);
    }
    return out;
}

}  // namespace

TableName AgendaTableOf(AgendaLayer layer) {
    return layer == AgendaLayer::WorkHours ? tbl::AgendaWorkHours::TABLE : tbl::Agenda::TABLE;
}

QDate AgendaItemDate(AgendaViewMode view, const QDate& viewStart, int position) {
    if (view == AgendaViewMode::FiveDays || view == AgendaViewMode::SevenDays) return viewStart.addDays(position);
    return viewStart;
}

int AgendaClockKey(const QDateTime& at) { return ClockItemKey(at); }

QTime AgendaRemindTime(const QTime& start, int remind) {
    static const int minutes[] = {0, 15, 30, 60, 120};
    if (!start.isValid() || remind < 1 || remind > 4) return QTime();
    return start.addSecs(-60 * minutes[remind]);
}

int AgendaSaveResult::message() const {
    switch (status) {
    case AgendaSaveStatus::Saved: return 0;
    case AgendaSaveStatus::Gone: return kMsgAgendaItemGone;
    case AgendaSaveStatus::Conflict: return kMsgAgendaItemConflict;
    case AgendaSaveStatus::EndBeforeStart: return kMsgAgendaEndBeforeStart;
    }
    return 0;
}

std::optional<AgendaRow> FindAgendaItem(const TData& data, AgendaLayer layer, int user, const QDate& date,
                                        const QTime& start, const QString& key) {
    AgendaItem place;
    place.date = date;
    place.start = start;
    place.key = key;
    return readOne(data, layer, placeWhere(data), placeParams(user, place));
}

std::optional<AgendaRow> ReadAgendaItem(const TData& data, AgendaLayer layer, int id) {
    return readOne(data, layer, data.dialect().ident(a::ID) + QStringLiteral(" = ?"), {id});
}

AgendaSaveResult SaveAgendaItem(TData& data, const AgendaSave& save) {
    AgendaSaveResult out;
    if (save.item.start.isValid() && save.item.end.isValid() && save.item.end < save.item.start) {
        out.status = AgendaSaveStatus::EndBeforeStart;
        return out;
    }
    const TableName table = AgendaTableOf(save.layer);
    Transaction tx(data.database());
    if (save.change == AgendaChange::New) {
        out = insertItems(data, save, table, {save.item.date}).front();
        data.notifyChanged(QString(table));
        tx.commit();
        return out;
    }
    // The row as stored now, locked until the commit: by the editor's ID, else by the place the
    // item had when it was selected (a move or resize has changed the item's own).
    const AgendaItem& place = save.loaded ? *save.loaded : save.item;
    const int id = save.item.id > 0 ? save.item.id : place.id;
    const Dialect& d = data.dialect();
    QString where;
    QVariantList params;
    if (id > 0) {
        where = QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(a::ID), d.ident(a::UserID));
        params = {id, save.user};
    } else {
        where = placeWhere(data);
        params = placeParams(save.user, place);
    }
    std::optional<QVariantMap> stored = lockStoredRow(data, table, where, params, d.ident(a::ID));
    if (!stored) {
        out.status = AgendaSaveStatus::Gone;
        return out;
    }
    // A colour never set (rows of older data) is shown as 0: it is that 0 the edit was made
    // against, not a change another desk made.
    for (const auto column : {a::Color, a::FontColor, a::CaptionFontColor, a::TrackColor})
        if (valueOf(*stored, column).isNull()) setValueOf(*stored, QString(column), 0);
    const int rowId = valueOf(*stored, a::ID).toInt();
    out.id = rowId;
    out.key = QString::number(valueOf(*stored, a::DBkey).toLongLong());
    QVariantMap edited = itemColumns(save.item);
    const QVariantMap loaded = save.loaded ? itemColumns(*save.loaded) : *stored;
    out.conflicts = mergeEdit(data, table, edited, loaded, *stored);
    if (!out.conflicts.empty()) {
        out.status = AgendaSaveStatus::Conflict;
        return out;
    }
    // A reminder shown for the old date, start or choice is due again for the new one; any
    // other change keeps it shown.
    setValueOf(edited, QString(a::Reminded),
               !remindMoved(edited, *stored) && valueOf(*stored, a::Reminded).toBool());
    if (save.layer == AgendaLayer::WorkHours && (save.allowResChange == 1 || save.allowResChange == 2))
        setValueOf(edited, QString(tbl::AgendaWorkHours::bAllowRes), save.allowResChange == 1);
    completeRow(edited);
    const QString byId = d.ident(a::ID) + QStringLiteral(" = ?");
    updateChangedColumns(data, table, edited, *stored, byId, {rowId});
    data.notifyChanged(QString(table));
    tx.commit();
    return out;
}

std::vector<AgendaSaveResult> SaveNewAgendaItems(TData& data, const AgendaSave& save, const std::vector<QDate>& dates) {
    if (save.item.start.isValid() && save.item.end.isValid() && save.item.end < save.item.start) {
        AgendaSaveResult refused;
        refused.status = AgendaSaveStatus::EndBeforeStart;
        return std::vector<AgendaSaveResult>(dates.size(), refused);
    }
    const TableName table = AgendaTableOf(save.layer);
    Transaction tx(data.database());
    std::vector<AgendaSaveResult> out = insertItems(data, save, table, dates);
    data.notifyChanged(QString(table));
    tx.commit();
    return out;
}

AgendaDeleteResult DeleteAgendaItem(TData& data, AgendaLayer layer, int user, const QString& key, AgendaDeleteScope scope) {
    AgendaDeleteResult out;
    const TableName table = AgendaTableOf(layer);
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    const std::optional<AgendaRow> row =
        readOne(data, layer, QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(a::UserID), d.ident(a::DBkey)),
                {user, keyNumber(key)}, true);
    if (!row) return out;
    std::vector<int> ids;
    if (scope == AgendaDeleteScope::Series && row->groupId > 0) {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %1")
                                  .arg(d.ident(a::ID), QString(table), d.ident(a::UserID), d.ident(a::GroupID)),
                              {user, row->groupId});
        while (q.next()) ids.push_back(q.value(0).toInt());
    } else {
        ids.push_back(row->id);
    }
    // Participants, lines, tasks and follow-ups hang on appointments only: a work-hours block's
    // ID may be an appointment's as well.
    if (layer == AgendaLayer::Appointments) {
        for (const int id : ids)
            if (AgendaItemHasSoldUnits(data, id)) {
                out.status = AgendaDeleteStatus::UnitsSold;
                return out;
            }
        for (const int id : ids) {
            RemoveAgendaItemBookings(data, id);
            UnlinkFollowUpsOfAgendaItem(data, id);
            UnlinkTasksFromAgenda(data, id);
        }
    }
    const QString byId = d.ident(a::ID) + QStringLiteral(" = ?");
    for (const int id : ids) out.rows += deleteRows(data, table, byId, {id});
    data.notifyChanged(QString(table));
    tx.commit();
    out.status = AgendaDeleteStatus::Deleted;
    return out;
}

bool ClaimAgendaReminder(TData& data, int id) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("UPDATE Agenda SET Reminded = ? WHERE ID = ? AND (Reminded = ? OR Reminded IS NULL)"),
                          {true, id, false});
    const bool won = q.numRowsAffected() == 1;
    if (won) data.notifyChanged(QString(tbl::Agenda::TABLE));
    return won;
}

}  // namespace vd
