/*
 * Holds the item editor's rules and the reads behind its sheets. The rules are plain functions
 * without state; the day worked out by AgendaEditorDay is what ClampToWorkingDay and
 * ShiftedItemEnd take as their limits. The reads write nothing: they fetch the lines that belong
 * to one stored item, then have the loaders of agenda_fields add the display texts, which costs
 * further queries for each line.
 */
#include "agenda/agenda_item_editing.h"

#include "agenda/agenda_view.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"

#include <algorithm>

namespace vd {

namespace {

// The stamp may arrive as a date-time or as text. Text is tried as ISO first, then with a space
// between date and time; text that fits neither gives an invalid stamp.
QDateTime storedStamp(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t;
}

QString userName(const TData& data, const QVariant& number) {
    if (number.isNull()) return {};
    return scalar(data.database(), QStringLiteral("SELECT Name FROM Users WHERE Number = ?"), {number}).toString();
}

}  // namespace

QString AgendaEditorTitle(const QString& ownerName, bool workHours, const CaptionText& caption) {
    QString title = caption(kCapAgendaItem) + QStringLiteral(": ") + ownerName;
    if (workHours) title += QStringLiteral(" - ") + caption(kCapWorkHours);
    return title;
}

// Each end falls back by itself: a user with a start of 09:30 and no end gets 09:30 to 18:00.
AgendaWorkingDay AgendaEditorDay(const QTime& aStartTime, const QTime& aEndTime) {
    return {aStartTime.isValid() ? aStartTime : QTime(kAgendaDefaultStartHour, 0),
            aEndTime.isValid() ? aEndTime : QTime(kAgendaDefaultEndHour, 0)};
}

// A slot of 60 gives {1, true} and one of 30 gives {30, false}; minutes() turns them back into 60
// and 30. A slot of 90 stays in minutes.
AgendaTimeStep AgendaEditorTimeStep(int unitMinutes) {
    if (unitMinutes == 60) return {1, true};
    return {unitMinutes, false};
}

QTime ClampToWorkingDay(const QTime& time, const AgendaWorkingDay& day) {
    // An empty time edit stays empty instead of being pulled to the start of the day.
    if (!time.isValid()) return time;
    if (time > day.end) return day.end;
    if (time < day.start) return day.start;
    return time;
}

// With an item opened as 09:00 to 10:30, a new start of 11:00 gives 12:30, and one of 17:00 gives
// 18:00 when the day ends then. If one of the three times is invalid there is no duration to keep,
// and the opened end comes back unchanged. The result lies at or after the new start only if that
// start is within the day and the opened item did not end before it began.
QTime ShiftedItemEnd(const QTime& newStart, const QTime& openedStart, const QTime& openedEnd, const AgendaWorkingDay& day) {
    if (!newStart.isValid() || !openedStart.isValid() || !openedEnd.isValid()) return openedEnd;
    // Past midnight the end stops at the working day's end, never wrapping into the morning.
    const int end = newStart.msecsSinceStartOfDay() + (openedEnd.msecsSinceStartOfDay() - openedStart.msecsSinceStartOfDay());
    const int limit = day.end.msecsSinceStartOfDay();
    // The sum is kept as plain milliseconds, so it can pass 24 hours or fall below 0 before it is
    // limited; a QTime could hold neither.
    return QTime::fromMSecsSinceStartOfDay(std::clamp(end, 0, limit));
}

AgendaEditorSheets AgendaEditorSheetsOf(bool rowExists, bool workHours) {
    AgendaEditorSheets s;
    if (workHours) {
        s.reservations = true;
        return s;
    }
    s.participants = rowExists;
    s.tasks = rowExists;
    s.followUps = true;
    s.reminder = true;
    return s;
}

// The order must match the minutes table of AgendaRemindTime, since the index is what gets stored.
// Index 0 is no reminder; index 3 is caption 1896, for 60 minutes.
QStringList AgendaReminderEntries(const CaptionText& caption) {
    QStringList out{caption(kCapNoReminder)};
    for (int i = 0; i < 4; ++i) out << caption(kCapFirstReminder + i);
    return out;
}

// Items saved outside a series are stored with GroupID 0.
int AgendaStatusCaption(int groupId) { return groupId > 0 ? kCapSeriesItem : kCapSingleItem; }

QString AgendaMarkButtonText(bool rowDone) {
    // A done row is taken back to be done; one still to do is ticked off.
    return rowDone ? QString(QChar(0x2610)) : QString(QChar(0x2611));
}

// The marks are the reverse of the button's: the column shows the state the row is in, the button
// the state a press leads to.
QString AgendaDoneColumnText(bool done) { return done ? QString(QChar(0x2611)) : QString(QChar(0x2610)); }

std::optional<int> AgendaTaskRowColor(const QVariant& done) {
    // A flag that was never set counts as still to do, so it gets the same light red as false.
    if (done.isNull() || !done.toBool()) return kAgendaNotDoneColor;
    return std::nullopt;
}

int AgendaImageForParticipants(int participants) { return participants > 0 ? kImageParticipants : kImageNone; }

// The layer must be the item's own, because an appointment and a work-hours block can have the
// same ID. An item that is no longer stored gives empty stamps and names.
AgendaItemStamps ReadAgendaItemStamps(const TData& data, AgendaLayer layer, int id) {
    AgendaItemStamps out;
    const std::vector<QVariantMap> rows = selectRows(data, AgendaTableOf(layer), QStringLiteral("ID = ?"), {id});
    if (rows.empty()) return out;
    const QVariantMap& r = rows.front();
    out.created = storedStamp(valueOf(r, QStringLiteral("Created")));
    out.lastModified = storedStamp(valueOf(r, QStringLiteral("LastModified")));
    out.createdBy = userName(data, valueOf(r, QStringLiteral("CreatedBy")));
    out.modifiedBy = userName(data, valueOf(r, QStringLiteral("ModifiedBy")));
    return out;
}

std::vector<AgendaSeriesEntry> ReadAgendaSeries(const TData& data, AgendaLayer layer, int user, int groupId) {
    std::vector<AgendaSeriesEntry> out;
    // Single items share GroupID 0, so without this test the query would list them all as if they
    // were one series.
    if (groupId <= 0) return out;
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2 FROM %3 WHERE UserID = ? AND GroupID = ? ORDER BY %1, %2")
                              .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("StartTime")), QString(AgendaTableOf(layer))),
                          {user, groupId});
    while (q.next()) out.push_back({storedDate(q.value(0)), storedTime(q.value(1))});
    return out;
}

std::vector<AgendaParticipantLine> ReadAgendaParticipants(const TData& data, int agendaId) {
    std::vector<AgendaParticipantLine> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, PartType, PartID FROM AgendaParticipants WHERE AgendaID = ? ORDER BY ID"),
                          {agendaId});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), {}});
    // Runs after the query above has been read to its end, as each participant needs a read of its
    // own.
    for (AgendaParticipantLine& p : out) p.fields = LoadParticipantFields(data, p.partType, p.partId);
    return out;
}

std::vector<AgendaProductLine> ReadAgendaProductLines(const TData& data, int agendaId) {
    std::vector<AgendaProductLine> out;
    // The left join keeps a line whose product no longer exists; its name is then empty and its
    // price null. Name and price are the product's present ones, not values stored with the line.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT L.ID, L.ProductID, P.Name, L.Qty, L.ServiceTime, P.PriceInclVAT, L.QTySold, L.Service "
                                         "FROM AgendaProducts L LEFT JOIN Products P ON P.ID = L.ProductID "
                                         "WHERE L.AgendaID = ? ORDER BY L.ID"),
                          {agendaId});
    while (q.next()) {
        AgendaProductLine l;
        l.id = q.value(0).toInt();
        l.productId = q.value(1).toInt();
        l.name = q.value(2).toString();
        l.qty = q.value(3).toDouble();
        l.serviceTime = storedTime(q.value(4));
        // Kept as a variant so that an open price (null) stays distinct from a price of 0.
        l.price = q.value(5);
        l.sold = q.value(6).toInt();
        l.service = q.value(7).toBool();
        out.push_back(std::move(l));
    }
    return out;
}

// With `agendaUser` 0 the lines still come back with ID, flag and date, but their display fields
// are empty.
std::vector<AgendaTaskLine> ReadAgendaItemTasks(const TData& data, int agendaId, int agendaUser) {
    std::vector<AgendaTaskLine> out;
    for (const QVariantMap& task : selectRows(data, "GeneratedTasks", QStringLiteral("AgendaID = ?"), {agendaId}, QStringLiteral("ID"))) {
        AgendaTaskLine t;
        t.id = valueOf(task, QStringLiteral("ID")).toInt();
        // The flag is passed on unconverted, so that AgendaTaskRowColor can see a null.
        t.done = valueOf(task, QStringLiteral("Done"));
        t.date = storedDate(valueOf(task, QStringLiteral("Date")));
        t.fields = LoadGeneratedTaskFields(data, task, agendaUser);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<AgendaFollowUpLine> ReadAgendaItemFollowUps(const TData& data, int agendaId) {
    std::vector<AgendaFollowUpLine> out;
    for (const QVariantMap& rel : selectRows(data, "Relations", QStringLiteral("AgendaID = ?"), {agendaId}, QStringLiteral("ID"))) {
        AgendaFollowUpLine f;
        f.id = valueOf(rel, QStringLiteral("ID")).toInt();
        f.done = valueOf(rel, QStringLiteral("bDone"));
        f.cliType = valueOf(rel, QStringLiteral("CliType")).toInt();
        // A company's or a member's number, so it means something only together with cliType.
        f.client = valueOf(rel, QStringLiteral("IDComp")).toInt();
        f.planStart = storedDate(valueOf(rel, QStringLiteral("PlanStDate")));
        f.planExpiry = storedDate(valueOf(rel, QStringLiteral("PlanExpDate")));
        f.subject = valueOf(rel, QStringLiteral("Subject")).toString();
        f.fields = LoadRelationFields(data, rel);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace vd
