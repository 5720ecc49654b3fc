/*
 * Keeps the agenda rows of ResAgenda in step with the booking slots of Reservations that they
 * hold. Saving an item writes its row first, then claims one slot per tick of its span and
 * releases the slots outside it. Deleting an item first makes sure that nothing is booked on its
 * slots. Group-activity entries take another path: one slot each, found or made in bulk, with the
 * row's AtomID naming it. The writing functions work inside a Transaction, return before its
 * commit when they refuse, and notify listeners only after the commit.
 */
#include "reservations/agenda_rows.h"

#include "core/base/date_routines.h"
#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "reservations/res_agenda_sale.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace vd {

namespace ra = tbl::ResAgenda;

namespace {

// An invalid time counts as 0 and so cannot be told from midnight; a tick of 0 is what the callers
// below take as "no tick".
int secondsOf(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0; }

// The database may hand a time over as QTime or as text. Of text only the first eight characters
// are parsed, so "09:30:00.000" gives 09:30:00; NULL gives an invalid time.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

// Text is cut to its first ten characters, so a date followed by a time of day still parses.
QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The start of the slot `index` ticks after `start`, and its end: a slot that would run past
// midnight ends at the day's last second, never before it starts.
QTime tickStart(const QTime& start, const QTime& tick, int index) { return start.addSecs(qint64(index) * secondsOf(tick)); }
// Works on seconds because QTime::addSecs wraps at midnight: 23:30 with a tick of one hour is
// 88200 seconds, past 86400, and becomes 23:59:59 instead of 00:30.
QTime tickEnd(const QTime& slotStart, const QTime& tick) {
    const int end = secondsOf(slotStart) + secondsOf(tick);
    return end >= 86400 ? QTime(23, 59, 59) : QTime(0, 0).addSecs(end);
}

// An empty string is stored as a NULL of string type, not as an empty text.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

}  // namespace

// Row 0 starts at midnight. With rows of 15 minutes there are 4 to the hour, so 10:20 is 10 * 4
// plus 20 * 4 / 60 rounded to 1, which is row 41. An invalid time gives row 0.
int AgendaResRowOfTime(const QTime& time, int rowMinutes) {
    // The clamp keeps the division below from dividing by zero and leaves at least one row to the
    // hour.
    const int unit = std::clamp(rowMinutes, 1, 60);
    const int perHour = 60 / unit;
    if (!time.isValid()) return 0;
    return time.hour() * perHour + int(divRoundHalfEven(qint64(time.minute()) * perHour, 60));
}

// Both ends of the range are inclusive. From 09:00 to 17:00 with rows of 30 minutes the range is
// 18 to 33, as row 34 starts at the closing.
AgendaResRowRange AgendaResDisplayedRows(const QTime& earliest, const QTime& latest, int rowMinutes) {
    AgendaResRowRange r;
    r.first = AgendaResRowOfTime(earliest, rowMinutes);
    r.last = AgendaResRowOfTime(latest, rowMinutes) - 1;
    // The range has at least two rows: 09:00 to 09:30 with rows of 30 minutes gives 18 to 18 at
    // first and is widened to 18 to 19. This also catches a closing before the opening.
    if (r.first >= r.last) r.last = r.first + 1;
    return r;
}

// Nothing is returned without a usable tick, which differs from 0 cells: SaveAgendaResItem then
// keeps the count stored in the row. The span is rounded to whole ticks, so 10:00 to 11:20 with a
// tick of 30 minutes is 4800 / 1800 and gives 3 cells, and an end before the start gives 0.
std::optional<int> AgendaCellsOf(const QTime& start, const QTime& end, const QTime& tick) {
    const int t = secondsOf(tick);
    if (t <= 0) return std::nullopt;
    const int span = std::max(0, secondsOf(end) - secondsOf(start));
    return int(divRoundHalfEven(span, t));
}

QString NewAgendaItemKey(const QDateTime& now) { return QString::number(ClockItemKey(now)); }

// Only the first slot is looked at, for the lines as well as for the booked places; it stands for
// the whole item. Both early returns leave the full capacity as free places, and the second one
// already carries firstSlot.
AgendaFreePlaces GetAgendaItemFreePlaces(const TData& data, int agendaId, int capacity) {
    AgendaFreePlaces out;
    out.freePlaces = capacity;
    const std::vector<AtomRow> atoms = AgendaAtoms(data, agendaId);
    if (atoms.empty()) return out;
    out.firstSlot = atoms.front().id;
    const Dialect& d = data.dialect();
    // Cancelled and replaced lines do not count as bookings. COALESCE is needed because a NULL
    // status would make both comparisons unknown and drop the line.
    QSqlQuery first = execSql(data.database(),
                              d.limit(QStringLiteral("SELECT Cliname FROM ReservDetails WHERE AtomID = ? AND COALESCE(Status, 0) <> ? "
                                                     "AND COALESCE(Status, 0) <> ? ORDER BY Bookdate, BookTime, ID"),
                                      1),
                              {out.firstSlot, srCANCELED, srREPLACED});
    if (!first.next()) return out;
    out.noLines = false;
    out.firstClient = first.value(0).toString();
    // Ends the open read before further statements run on the same connection.
    first.finish();
    out.booked = CountBookedPlaces(data, out.firstSlot);
    const bool blocked = scalar(data.database(), QStringLiteral("SELECT Blocked FROM ResAgenda WHERE ID = ?"), {agendaId}).toBool();
    out.freePlaces = AgendaFreePlacesOf(capacity, out.noLines, blocked, out.booked);
    return out;
}

// The order of the tests matters: without lines the capacity stands even when the item is blocked.
// With lines a blocked item has 0 places, and an overbooked one also stops at 0, as with a
// capacity of 8 and 10 booked.
int AgendaFreePlacesOf(int capacity, bool noLines, bool blocked, int booked) {
    if (noLines) return capacity;
    return blocked ? 0 : std::max(0, capacity - booked);
}

// The order is row lock, slot locks, check for bookings, then removal. The caller passes the
// resource, day and start it had on screen, so that a row moved in the meantime is reported as
// gone and not deleted at its new place; a selResId of 0 leaves this comparison out.
AgendaDeleteOutcome DeleteAgendaResItem(TData& data, int agendaId, int selResId, const QDate& date, const QTime& selStart) {
    AgendaDeleteOutcome out;
    const QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();
    Transaction tx(db);
    const auto stored = lockStoredRow(data, ra::TABLE, d.ident(ra::ID) + QStringLiteral(" = ?"), {agendaId});
    if (!stored || (selResId > 0 && (valueOf(*stored, ra::ResID).toInt() != selResId || dateOf(valueOf(*stored, ra::Date)) != date ||
                                     timeOf(valueOf(*stored, ra::StartTime)) != selStart))) {
        out.message = kMsgAgendaRowGone;
        return out;
    }
    // The slots are held before their lines are looked at: a line being written on one is
    // waited for and then seen.
    execSql(db, QStringLiteral("SELECT ID FROM Reservations WHERE AgendaID = ?") + d.lockRows(), {agendaId});
    // Looks at the lines of all slots of the item, unlike GetAgendaItemFreePlaces, so a booking on
    // a later tick also prevents the deletion.
    const bool lined = scalar(db,
                              d.limit(QStringLiteral("SELECT D.ID FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID "
                                                     "WHERE R.AgendaID = ? AND COALESCE(D.Status, 0) <> ? AND COALESCE(D.Status, 0) <> ?"),
                                      1),
                              {agendaId, srCANCELED, srREPLACED})
                           .isValid();
    if (lined || valueOf(*stored, ra::Blocked).toBool()) {
        out.message = kMsgAgendaRowInUse;
        return out;
    }
    // Must come after the check above, which finds the item's lines through the AgendaID of its
    // slots. The empty key and invalid time name no span to keep.
    ReleaseAgendaAtomsOutside(data, agendaId, {}, QTime());
    // A refusal here comes after the slots were released; returning before the commit keeps that
    // release from being committed on its own.
    if (const int refused = DeleteSlotProductsOfItem(data, agendaId); refused != 0) {
        out.message = refused;
        return out;
    }
    // The rows that refer to the item by AgendaID go before the item itself.
    deleteRows(data, QStringLiteral("ResAgendaCoach"), QStringLiteral("AgendaID = ?"), {agendaId});
    deleteRows(data, QStringLiteral("ResAgendaParticipants"), QStringLiteral("AgendaID = ?"), {agendaId});
    deleteRows(data, ra::TABLE, d.ident(ra::ID) + QStringLiteral(" = ?"), {agendaId});
    tx.commit();
    data.notifyChanged(QString(ra::TABLE));
    data.notifyChanged(QStringLiteral("ResAgendaCoach"));
    data.notifyChanged(QStringLiteral("ResAgendaParticipants"));
    return out;
}

// Gets the slot of this resource, day and start and claims it for the agenda row. The result is
// the slot's ID, or 0 when the claim is refused. A capacity of 0 or less is passed on as no
// quantity at all.
int SaveAgendaItemAtom(TData& data, int agendaId, int resId, const QDate& date, const QTime& start, const QTime& tick, int capacity) {
    const AtomKey key{resId, date, start};
    const int atom = EnsureAtom(data, key, tickEnd(start, tick), capacity > 0 ? std::optional<int>(capacity) : std::nullopt);
    return ClaimAtomForAgenda(data, atom, agendaId) ? atom : 0;
}

// Claims the slots of the new span first and then releases the others. At 10:00 with a tick of 30
// minutes and 3 cells it claims 10:00, 10:30 and 11:00, and passes 11:00 as the last start to
// keep. The first refused claim ends it with false before the commit, so callers must give up
// their own transaction too, as SaveAgendaResItem does.
bool LinkResAgendaAtoms(TData& data, int agendaId, const QTime& start, int resId, int capacity, const QDate& date,
                        const QTime& tick, int cells) {
    // Without a tick the slots cannot be worked out; they stay as they are, and this counts as
    // success.
    if (secondsOf(tick) <= 0) return true;
    Transaction tx(data.database());
    for (int i = 0; i < cells; ++i)
        if (SaveAgendaItemAtom(data, agendaId, resId, date, tickStart(start, tick, i), tick, capacity) == 0) return false;
    ReleaseAgendaAtomsOutside(data, agendaId, {resId, date, start}, cells > 0 ? tickStart(start, tick, cells - 1) : QTime());
    tx.commit();
    return true;
}

// An item with an ID updates its row, one without makes a new row, which only the Plain mode
// allows. The row is written before its slots are linked because the claims need its ID.
AgendaSaveOutcome SaveAgendaResItem(TData& data, const AgendaResItem& item, AgendaSaveMode mode, const QTime& tick, int user,
                                    const QDateTime& now) {
    AgendaSaveOutcome out;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    std::optional<int> cells = AgendaCellsOf(item.start, item.end, tick);
    // The row's resource and date change only with a move (and are set on a new row).
    int resId = item.resId;
    QDate date = item.date;
    // Only the fields written on every save stand here. Blocked and NotModifyDuration are left
    // out, so saving an existing item does not undo what SaveAgendaItemBlock stored.
    QVariantMap row{{QString(ra::StartTime), slotTimeValue(item.start)},
                    {QString(ra::EndTime), slotTimeValue(item.end)},
                    {QString(ra::LastModified), now},
                    {QString(ra::ModifiedBy), user},
                    {QString(ra::Color), item.color},
                    {QString(ra::FontColor), item.fontColor},
                    {QString(ra::TrackColor), item.trackColor},
                    {QString(ra::captionFontColor), item.captionFontColor},
                    {QString(ra::CaptionText), item.caption},
                    {QString(ra::Description), item.description}};
    if (cells) row.insert(QString(ra::Cells), *cells);
    if (item.id > 0) {
        // The lock is taken before the comparison with the selection, so the values compared
        // cannot change before the update.
        const auto stored = lockStoredRow(data, ra::TABLE, d.ident(ra::ID) + QStringLiteral(" = ?"), {item.id});
        if (!stored) {
            out.message = kMsgAgendaRowGone;
            return out;
        }
        // Another desk moved the row since this one selected it: its move stands.
        if (item.selResId > 0 &&
            (valueOf(*stored, ra::ResID).toInt() != item.selResId || timeOf(valueOf(*stored, ra::StartTime)) != item.selStart ||
             dateOf(valueOf(*stored, ra::Date)) != item.date)) {
            out.message = kMsgAgendaRowGone;
            return out;
        }
        // No tick was given: the stored count is reported back and the Cells column is not
        // written.
        if (!cells) cells = valueOf(*stored, ra::Cells).toInt();
        // With a selection given, the check above has already required item.date to equal the
        // stored day, so such a move changes the resource or the time but not the day.
        if (mode == AgendaSaveMode::Move) {
            row.insert(QString(ra::ResID), item.resId);
            row.insert(QString(ra::Date), item.date);
        } else {
            // In the other modes the resource and day of the item are ignored. The slots must be
            // linked where the row really lies, so both are taken from the stored row.
            resId = valueOf(*stored, ra::ResID).toInt();
            date = dateOf(valueOf(*stored, ra::Date));
        }
        updateRows(data, ra::TABLE, row, d.ident(ra::ID) + QStringLiteral(" = ?"), {item.id});
        out.id = item.id;
    } else {
        if (mode != AgendaSaveMode::Plain) {
            out.message = kMsgAgendaRowGone;
            return out;
        }
        // A new row has no stored count to fall back on, so without a tick it gets 0 cells.
        if (!cells) cells = 0;
        row.insert(QString(ra::ResID), item.resId);
        row.insert(QString(ra::Date), item.date);
        row.insert(QString(ra::GroupID), 0);
        row.insert(QString(ra::Created), now);
        row.insert(QString(ra::CreatedBy), user);
        row.insert(QString(ra::DBkey), textOrNull(item.dbKey));
        row.insert(QString(ra::NotModifyDuration), false);
        row.insert(QString(ra::Cells), *cells);
        out.id = insertRow(data, ra::TABLE, row).toInt();
    }
    out.cells = *cells;
    if (!LinkResAgendaAtoms(data, out.id, item.start, resId, item.capacity, date, tick, *cells)) {
        // Clears the ID and cells already set: the row written above is not committed, and the
        // caller must not get the ID of a new row that will not exist.
        out = AgendaSaveOutcome{};
        out.message = kMsgAgendaSpanTaken;
        return out;
    }
    tx.commit();
    data.notifyChanged(QString(ra::TABLE));
    return out;
}

namespace {

// A row of the group-activities view as stored: its ID, AtomID and first linked slot.
struct StoredGroupRow {
    // Zero means no row, no slot named or no slot held. AtomID can also be -1, which
    // EnsureGroupActivityRows stores when the row's slot could not be claimed.
    int id = 0;
    int atomId = 0;
    int firstSlot = 0;
};

// (resource, day, start) as one number: the resource above the day's Julian number above the
// second of the day.
qint64 slotKey(int resId, const QDate& day, const QTime& start) {
    // The second takes the low 17 bits (131072 values, enough for 86400), the day the next 22 and
    // the resource the bits from 39 up, so the parts do not overlap. 10:00 puts 36000 into the low
    // bits. The resource ID has to fit in the 24 bits left below the sign. An invalid time gives
    // the same key as midnight.
    return (qint64(resId) << 39) | (qint64(day.toJulianDay() & 0x3FFFFF) << 17) | qint64(secondsOf(start));
}
qint64 keyOf(const GroupActivityItem& it) { return slotKey(it.resId, it.day, it.start); }

// The resources and the days the entries span.
struct EntrySpan {
    QString resources;  // Dialect::numberListValue
    QDate from, to;
};
// The entries must not be empty, as the first one starts the range of days. The result covers more
// than was asked: entries for resource 3 on Monday and resource 5 on Thursday span both resources
// on all four days. The readers therefore look entries up by slotKey and ignore the surplus.
EntrySpan spanOf(const std::vector<GroupActivityItem>& items) {
    std::vector<int> resources;
    EntrySpan s{QString(), items.front().day, items.front().day};
    for (const GroupActivityItem& it : items) {
        resources.push_back(it.resId);
        s.from = std::min(s.from, it.day);
        s.to = std::max(s.to, it.day);
    }
    std::sort(resources.begin(), resources.end());
    resources.erase(std::unique(resources.begin(), resources.end()), resources.end());
    s.resources = Dialect::numberListValue(resources);
    return s;
}

// The rows of the entries' resources over the entries' days, the first by ID of each
// (resource, day, start), with their first slots. Read as the view reads them (`exact` false):
// the rows in one read and the slots linked on those resources and days in another; `exact`,
// each row's first slot wherever it lies, through the slots' agenda index.
QHash<qint64, StoredGroupRow> readGroupRows(const TData& data, const std::vector<GroupActivityItem>& items, bool exact) {
    QHash<qint64, StoredGroupRow> out;
    if (items.empty()) return out;
    const EntrySpan span = spanOf(items);
    const Dialect& d = data.dialect();
    const QString first =
        exact ? d.limit(QStringLiteral("SELECT R.ID FROM Reservations R WHERE R.AgendaID = A.ID ORDER BY R.resDate, R.StartTime, R.ID"), 1)
              : QStringLiteral("0");
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT A.ID, A.ResID, A.\"date\", A.StartTime, A.AtomID, (%1) FROM ResAgenda A "
                                         "WHERE A.ResID IN (SELECT n FROM %2 x) AND A.\"date\" >= ? AND A.\"date\" <= ? ORDER BY A.ID")
                              .arg(first, d.numberList()),
                          {span.resources, span.from, span.to});
    while (q.next()) {
        const qint64 key = slotKey(q.value(1).toInt(), dateOf(q.value(2)), timeOf(q.value(3)));
        // The rows come in order of ID, so when several share a resource, day and start the lowest
        // ID wins on every read.
        if (out.contains(key)) continue;
        out.insert(key, {q.value(0).toInt(), q.value(4).toInt(), q.value(5).toInt()});
    }
    q.finish();
    // The quick read sees only slots within the span. A row whose first slot lies elsewhere gets a
    // wrong one or 0 here; it may then fail standsLinked and be looked at again by the exact read.
    if (exact || out.isEmpty()) return out;
    QHash<int, int> firstSlotOf;  // agenda row → its earliest slot
    QSqlQuery slots_ = execSql(data.database(),
                               QStringLiteral("SELECT ID, AgendaID FROM Reservations WHERE ResID IN (SELECT n FROM %1 x) AND resDate >= ? "
                                              "AND resDate <= ? AND AgendaID > 0 ORDER BY resDate, StartTime, ID")
                                   .arg(d.numberList()),
                               {span.resources, span.from, span.to});
    while (slots_.next()) {
        const int agenda = slots_.value(1).toInt();
        if (!firstSlotOf.contains(agenda)) firstSlotOf.insert(agenda, slots_.value(0).toInt());
    }
    // A row without a slot in the span gets 0.
    for (StoredGroupRow& r : out) r.firstSlot = firstSlotOf.value(r.id);
    return out;
}

// The slots of the entries' times (resource, day, start), in one read over their resources and
// days.
QHash<qint64, int> readSlotIds(const TData& data, const std::vector<GroupActivityItem>& items) {
    QHash<qint64, int> out;
    const EntrySpan span = spanOf(items);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, ResID, resDate, StartTime FROM Reservations WHERE ResID IN (SELECT n FROM %1 x) "
                                         "AND resDate >= ? AND resDate <= ? ORDER BY ID")
                              .arg(data.dialect().numberList()),
                          {span.resources, span.from, span.to});
    while (q.next()) {
        const qint64 key = slotKey(q.value(1).toInt(), dateOf(q.value(2)), timeOf(q.value(3)));
        // As with the rows, the lowest ID wins for equal keys.
        if (!out.contains(key)) out.insert(key, q.value(0).toInt());
    }
    return out;
}

// The link stands: the row holds a slot and names it.
bool standsLinked(const StoredGroupRow& r) { return r.id > 0 && r.atomId > 0 && r.firstSlot > 0 && r.atomId == r.firstSlot; }

}  // namespace

// The result has one entry per item, in the same order. When all links stand, one pass of reads
// answers without a transaction. Otherwise the rest is read again under the claim, and for each
// distinct key the row is found or made, its slot found or made, and the two are tied together. An
// AtomID of -1 in the result means that the row exists but its slot could not be claimed.
std::vector<GroupActivityRow> EnsureGroupActivityRows(TData& data, const std::vector<GroupActivityItem>& items, int user,
                                                      const QDateTime& now) {
    std::vector<GroupActivityRow> out(items.size());
    QHash<qint64, StoredGroupRow> stored = readGroupRows(data, items, false);
    std::vector<size_t> todo;
    for (size_t i = 0; i < items.size(); ++i) {
        const StoredGroupRow r = stored.value(keyOf(items[i]));
        if (standsLinked(r)) out[i] = {r.id, r.atomId};
        else todo.push_back(i);
    }
    if (todo.empty()) return out;

    Transaction tx(data.database());
    // One desk at a time makes rows: the other then finds them in its second read.
    claimInTransaction(data, QStringLiteral("ResAgenda:schedule rows"));
    std::vector<GroupActivityItem> missing;
    for (const size_t i : todo) missing.push_back(items[i]);
    // What the first read found may be out of date by now, so the decisions below rest on this
    // read alone.
    stored = readGroupRows(data, missing, true);
    const Dialect& d = data.dialect();
    const QString byId = d.ident(ra::ID) + QStringLiteral(" = ?");
    // A quantity of 0 or less is treated like none given.
    auto quantity = [](const GroupActivityItem& it) { return it.maxQty && *it.maxQty > 0 ? it.maxQty : std::nullopt; };

    // What is left to do after the second read: rows whose slot is known, and the keys whose slot
    // is still to be found or made.
    struct Pending {
        size_t item;
        StoredGroupRow row;
        // Stays 0 until the slot is known; a row that already holds a slot starts with that one.
        int slot = 0;
    };
    std::vector<Pending> pending;
    std::vector<GroupActivityItem> unslotted;
    QHash<qint64, bool> seen;
    for (const size_t i : todo) {
        const GroupActivityItem& it = items[i];
        const qint64 key = keyOf(it);
        if (seen.contains(key)) continue;  // the same entry twice: made once, both told below
        seen.insert(key, true);
        StoredGroupRow r = stored.value(key);
        // Another desk may have made or linked the row between the two reads; nothing is left to
        // do for it.
        if (standsLinked(r)) continue;
        if (r.id > 0 && r.atomId > 0 && r.firstSlot > 0) {
            // The row holds a slot but names another: it names its slot.
            updateRows(data, ra::TABLE, {{QString(ra::AtomID), r.firstSlot}}, byId, {r.id});
            r.atomId = r.firstSlot;
            stored.insert(key, r);
            continue;
        }
        // Reached by entries without a row, by rows that hold no slot, and by rows that hold one
        // while their AtomID is 0 or -1. Only those without a slot need the search by time.
        pending.push_back({i, r, r.firstSlot});
        if (r.firstSlot == 0) unslotted.push_back(it);
    }

    // The slots of their times, read at once; the missing ones made and read back.
    if (!unslotted.empty()) {
        QHash<qint64, int> slotOf = readSlotIds(data, unslotted);
        NewAtomWriter writer(data);
        for (const GroupActivityItem& it : unslotted)
            if (!slotOf.contains(keyOf(it))) writer.add({it.resId, it.day, it.start}, it.end, quantity(it));
        // The slots are read again because the new ones are needed by ID; when none was made, the
        // first read still holds.
        if (writer.made() > 0) slotOf = readSlotIds(data, unslotted);
        for (Pending& p : pending)
            if (p.slot == 0) p.slot = slotOf.value(keyOf(items[p.item]));
    }

    // The new rows in one statement, each naming its slot.
    std::vector<QVariantMap> newRows;
    // Points into pending, which must not grow from here on, or the pointers would dangle.
    std::vector<Pending*> newOnes;
    for (Pending& p : pending) {
        // An existing row goes on even without a slot and ends with AtomID -1 below; a new row
        // must have one.
        if (p.row.id > 0) continue;
        const GroupActivityItem& it = items[p.item];
        if (p.slot == 0) throw DbError(QStringLiteral("The time slot could not be stored."));
        newRows.push_back({{QString(ra::ResID), it.resId},
                           {QString(ra::Date), it.day},
                           {QString(ra::GroupID), 0},
                           {QString(ra::Created), now},
                           {QString(ra::LastModified), now},
                           {QString(ra::CreatedBy), user},
                           {QString(ra::ModifiedBy), user},
                           {QString(ra::DBkey), textOrNull(it.dbKey)},
                           {QString(ra::NotModifyDuration), false},
                           {QString(ra::StartTime), slotTimeValue(it.start)},
                           {QString(ra::EndTime), slotTimeValue(it.end)},
                           {QString(ra::Color), it.color},
                           {QString(ra::FontColor), it.fontColor},
                           {QString(ra::TrackColor), it.trackColor},
                           {QString(ra::captionFontColor), it.captionFontColor},
                           {QString(ra::CaptionText), it.caption},
                           {QString(ra::AtomID), p.slot}});
        newOnes.push_back(&p);
    }
    if (!newRows.empty()) {
        const std::vector<QVariant> ids = insertRows(data, ra::TABLE, newRows);
        // Relies on the IDs coming back in the order of newRows, which matches newOnes.
        for (size_t k = 0; k < newOnes.size(); ++k) {
            newOnes[k]->row.id = ids[k].toInt();
            newOnes[k]->row.atomId = newOnes[k]->slot;
        }
    }

    // Each row takes its slot; one that another row holds leaves it unlinked.
    for (Pending& p : pending) {
        const GroupActivityItem& it = items[p.item];
        StoredGroupRow& r = p.row;
        const bool claimed = p.slot > 0 && ClaimAtomForAgenda(data, p.slot, r.id, it.end, quantity(it));
        const int atom = claimed ? p.slot : -1;
        // A new row was inserted with its slot already named, so it is written again only when the
        // claim failed and -1 has to replace that slot.
        if (r.atomId != atom) updateRows(data, ra::TABLE, {{QString(ra::AtomID), atom}}, byId, {r.id});
        r.atomId = atom;
        if (claimed) r.firstSlot = p.slot;
        stored.insert(keyOf(it), r);
    }
    tx.commit();
    data.notifyChanged(QString(ra::TABLE));
    // Answers by key and not from pending, so duplicates of an entry and rows that another desk
    // completed get their result as well.
    for (const size_t i : todo) {
        const StoredGroupRow r = stored.value(keyOf(items[i]));
        out[i] = {r.id, r.atomId};
    }
    return out;
}

GroupActivityRow EnsureGroupActivityRow(TData& data, const GroupActivityItem& item, int user, const QDateTime& now) {
    return EnsureGroupActivityRows(data, {item}, user, now).front();
}


// True when the row exists. It opens no transaction of its own, so the caller must hold one for
// the lock to last beyond the statement.
bool LockAgendaRow(TData& data, int agendaId) {
    return lockStoredRow(data, ra::TABLE, data.dialect().ident(ra::ID) + QStringLiteral(" = ?"), {agendaId}).has_value();
}

// Writes only the row; its slots, times and colours are not touched here. False means that the row
// is gone and nothing was written.
bool SaveAgendaItemBlock(TData& data, int agendaId, bool blocked, const QString& description, bool notModifyDuration, int user,
                         const QDateTime& now) {
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    if (!LockAgendaRow(data, agendaId)) return false;
    updateRows(data, ra::TABLE,
               {{QString(ra::Blocked), blocked},
                {QString(ra::Description), description},
                {QString(ra::NotModifyDuration), notModifyDuration},
                {QString(ra::LastModified), now},
                {QString(ra::ModifiedBy), user}},
               d.ident(ra::ID) + QStringLiteral(" = ?"), {agendaId});
    tx.commit();
    data.notifyChanged(QString(ra::TABLE));
    return true;
}

// The lock on the agenda row makes two desks adding a coach to the same item wait for each other,
// so the count and the insert below cannot interleave and store the coach twice.
AgendaCoachAdd AddAgendaItemCoach(TData& data, int agendaId, int coachNumber) {
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    const auto row = lockStoredRow(data, ra::TABLE, d.ident(ra::ID) + QStringLiteral(" = ?"), {agendaId});
    if (!row) return AgendaCoachAdd::RowGone;
    const int there = scalar(data.database(),
                             QStringLiteral("SELECT COUNT(*) FROM ResAgendaCoach WHERE AgendaID = ? AND PartType = ? AND PartID = ?"),
                             {agendaId, ctSTAFFMEMBER, coachNumber})
                          .toInt();
    if (there > 0) return AgendaCoachAdd::AlreadyThere;
    // The day and times are copied from the locked row as they are stored at this moment.
    insertRow(data, QStringLiteral("ResAgendaCoach"),
              {{QStringLiteral("AgendaID"), agendaId},
               {QStringLiteral("PartType"), ctSTAFFMEMBER},
               {QStringLiteral("PartID"), coachNumber},
               {QStringLiteral("ResDate"), valueOf(*row, ra::Date)},
               {QStringLiteral("StartTime"), valueOf(*row, ra::StartTime)},
               {QStringLiteral("EndTime"), valueOf(*row, ra::EndTime)}});
    tx.commit();
    data.notifyChanged(QStringLiteral("ResAgendaCoach"));
    return AgendaCoachAdd::Added;
}

// The agenda row is not locked or even looked for; the number of deleted rows decides the result,
// and listeners hear of it only when something was removed.
bool RemoveAgendaItemCoach(TData& data, int agendaId, int coachNumber) {
    Transaction tx(data.database());
    QSqlQuery q = execSql(data.database(), QStringLiteral("DELETE FROM ResAgendaCoach WHERE AgendaID = ? AND PartType = ? AND PartID = ?"),
                          {agendaId, ctSTAFFMEMBER, coachNumber});
    const bool removed = q.numRowsAffected() > 0;
    tx.commit();
    if (removed) data.notifyChanged(QStringLiteral("ResAgendaCoach"));
    return removed;
}

// The left join keeps a coach whose number has no user; the name is then empty. The number as
// second sort key fixes the order of equal names.
std::vector<AgendaItemCoach> ReadAgendaItemCoaches(const TData& data, int agendaId) {
    std::vector<AgendaItemCoach> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT C.PartID, U.Name FROM ResAgendaCoach C LEFT JOIN Users U ON U.Number = C.PartID "
                                         "WHERE C.AgendaID = ? AND C.PartType = ? ORDER BY U.Name, C.PartID"),
                          {agendaId, ctSTAFFMEMBER});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

}  // namespace vd
