/*
 * Reads and writes the time slots (atoms) stored in Reservations, each found by resource, date and
 * start time. Reads go through one column list into AtomRow, and times are written as text of one
 * form, so that a slot stored by one function is found by another. Slots are made by inserts that
 * give way to an existing one, after which the caller reads that one back. Counts, claims and
 * releases are single updates whose condition is tested by the database, and the affected rows
 * tell whether they took hold. Functions that hold rows for a later write need the caller's
 * transaction. Changes are announced through notifyChanged, with FillAtomLaunchStatus as the
 * exception.
 */
#include "resources/slot_places.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <algorithm>

namespace vd {

namespace {

namespace rv = tbl::Reservations;

// Accepts a real date as well as text; of a text only the first ten characters count, so a time
// part behind the date does no harm. Null gives an invalid date.
QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The same for times: "09:30:00.000" is cut to "09:30:00" before it is parsed. Null gives an
// invalid time.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

// Takes a row read by column name, where readAtoms reads by position; a field added to AtomRow has
// to be filled in both. Nulls become 0 or false, so an atom without a capacity has qtyMax 0, which
// ClaimSlotPlaces treats as no limit.
AtomRow atomFrom(const QVariantMap& row) {
    AtomRow a;
    a.id = valueOf(row, QString(rv::ID)).toInt();
    a.resId = valueOf(row, QString(rv::ResID)).toInt();
    a.date = dateOf(valueOf(row, QString(rv::resDate)));
    a.start = timeOf(valueOf(row, QString(rv::StartTime)));
    a.end = timeOf(valueOf(row, QString(rv::EndTime)));
    a.qtyBooked = valueOf(row, QString(rv::QtyBooked)).toInt();
    a.qtyMax = valueOf(row, QString(rv::QtyMax)).toInt();
    a.status = valueOf(row, QString(rv::Status)).toInt();
    a.launchStatus = valueOf(row, QString(rv::LaunchStatus)).toInt();
    a.iBlocked = valueOf(row, QString(rv::IBlocked)).toBool();
    a.cBlocked = valueOf(row, QString(rv::CBlocked)).toBool();
    a.agendaId = valueOf(row, QString(rv::AgendaID)).toInt();
    return a;
}

// The atoms as stored, read for the fields an AtomRow holds only: a slot's row is wide, and a
// booking run reads thousands of them. `lock`: their rows held until the caller's transaction
// ends (one is required).
std::vector<AtomRow> readAtoms(const TData& data, const QString& where, const QVariantList& params, const QString& orderBy,
                               bool lock = false) {
    // Outside a transaction the lock would end with the SELECT itself, and the caller would write
    // on a row it no longer holds.
    if (lock && !transactionOpen(data.database().connectionName()))
        throw DbError(QStringLiteral("the stored row of %1 is read for a write outside its transaction").arg(QString(rv::TABLE)));
    const Dialect& d = data.dialect();
    QStringList cols;
    // The order of this list fixes the positions 0 to 11 read below; a column put in between
    // shifts all those after it.
    for (const ColumnName& c : {rv::ID, rv::ResID, rv::resDate, rv::StartTime, rv::EndTime, rv::QtyBooked, rv::QtyMax, rv::Status,
                                rv::LaunchStatus, rv::IBlocked, rv::CBlocked, rv::AgendaID})
        cols << d.ident(QString(c));
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + d.ident(QString(rv::TABLE));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    // The locking clause belongs at the very end of the statement, after ORDER BY.
    if (lock) sql += d.lockRows();
    std::vector<AtomRow> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        AtomRow a;
        a.id = q.value(0).toInt();
        a.resId = q.value(1).toInt();
        a.date = dateOf(q.value(2));
        a.start = timeOf(q.value(3));
        a.end = timeOf(q.value(4));
        a.qtyBooked = q.value(5).toInt();
        a.qtyMax = q.value(6).toInt();
        a.status = q.value(7).toInt();
        a.launchStatus = q.value(8).toInt();
        a.iBlocked = q.value(9).toBool();
        a.cBlocked = q.value(10).toBool();
        a.agendaId = q.value(11).toInt();
        out.push_back(a);
    }
    return out;
}

// The lowest ID wins. There is no LIMIT, so with `lock` all matching rows are held, not just the
// one returned.
std::optional<AtomRow> firstAtom(const TData& data, const QString& where, const QVariantList& params, bool lock = false) {
    std::vector<AtomRow> rows = readAtoms(data, where, params, QString(rv::ID), lock);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// The standard new atom. On the key's unique index a second insert of the same slot does
// nothing (PostgreSQL first waits for the other workstation's commit).
QString insertAtomSql() {
    // The caller binds six values, the last being IBlocked. A slot that exists already raises no
    // error: the statement just affects no row, which is what NewAtomWriter counts by.
    return QStringLiteral("INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, "
                          "LaunchStatus, IBlocked) VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?) ON CONFLICT DO NOTHING");
}

// The same with its first places taken (places that fit in its QtyMax).
QString insertClaimedAtomSql() {
    // RETURNING yields a row only when the insert took place, so an empty result means that the
    // slot was there already. Nothing here tests the places against QtyMax; fitNewSlot does that
    // beforehand.
    return QStringLiteral("INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, "
                          "LaunchStatus, IBlocked) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?) ON CONFLICT DO NOTHING RETURNING ID");
}

// Whether `places` fit on a new slot of capacity `qtyMax`, by ClaimSlotPlaces' rule.
bool fitNewSlot(std::optional<int> qtyMax, int places) { return places > 0 && (!qtyMax || *qtyMax <= 0 || places <= *qtyMax); }

// No capacity is stored as a typed NULL, not as 0, though ClaimSlotPlaces treats both as
// unlimited.
QVariant qtyValue(std::optional<int> qty) { return qty ? QVariant(*qty) : QVariant(QMetaType(QMetaType::Int)); }

}  // namespace

// Tells "no capacity" (null or blank text) from a stored number: " " gives none, "12" gives 12,
// and "0" stays 0.
std::optional<int> capacityValue(const QVariant& maxQty) {
    if (maxQty.isNull() || maxQty.toString().trimmed().isEmpty()) return std::nullopt;
    return maxQty.toInt();
}

// Key times are written and compared in this one form, with milliseconds dropped, so that equal
// starts match as text. An invalid time becomes NULL, and a comparison with = then finds no row.
QVariant slotTimeValue(const QTime& time) {
    return time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
}

// Reads without holding the row; a caller that goes on to change the slot by what it read uses
// EnsureHeldAtomRow or LockAtom instead.
std::optional<AtomRow> FindAtom(const TData& data, const AtomKey& key) {
    // The first by ID, so that a database from before the key was unique still answers with
    // one atom every time.
    return firstAtom(data, QStringLiteral("ResID = ? AND resDate = ? AND StartTime = ?"),
                     {key.resId, key.date, slotTimeValue(key.start)});
}

std::optional<AtomRow> ReadAtom(const TData& data, int atomId) {
    return firstAtom(data, QStringLiteral("ID = ?"), {atomId});
}

// Another workstation may insert the same slot meanwhile: the insert then gives way (nothing
// returned) and the caller reads it back. Made here, it is the standard new atom with the ID the
// insert returns.
static std::optional<AtomRow> insertNewAtom(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax,
                                            int places = 0) {
    // With places the row is born already booked, which saves a claim afterwards; without them
    // QtyBooked starts at 0. Both forms return the new ID.
    QSqlQuery made = places > 0 ? execSql(data.database(), insertClaimedAtomSql(),
                                          {key.resId, key.date, slotTimeValue(key.start), slotTimeValue(end), qtyValue(qtyMax), places, false})
                                : execSql(data.database(), insertAtomSql() + QStringLiteral(" RETURNING ID"),
                                          {key.resId, key.date, slotTimeValue(key.start), slotTimeValue(end), qtyValue(qtyMax), false});
    if (!made.next()) return std::nullopt;
    AtomRow a;
    a.id = made.value(0).toInt();
    a.resId = key.resId;
    a.date = key.date;
    // The row is put together from the arguments instead of being read again. Passing the times
    // through their stored text drops milliseconds here too, so the result equals what a later
    // read gives.
    a.start = QTime::fromString(slotTimeValue(key.start).toString(), Qt::ISODate);
    a.end = end.isValid() ? QTime::fromString(slotTimeValue(end).toString(), Qt::ISODate) : QTime();
    a.qtyMax = qtyMax.value_or(0);
    a.qtyBooked = places;
    data.notifyChanged(QString(rv::TABLE));
    return a;
}

int EnsureAtom(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax) {
    return EnsureAtomRow(data, key, end, qtyMax).id;
}

// Looks, inserts, and looks again if the insert gave way. A slot that was found comes back as
// stored: `end` and `qtyMax` count only for a new one and do not correct an old one.
AtomRow EnsureAtomRow(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax) {
    if (auto found = FindAtom(data, key)) return *found;
    if (auto made = insertNewAtom(data, key, end, qtyMax)) return *made;
    auto atom = FindAtom(data, key);
    // The insert gave way, yet no slot can be read under the key; throwing keeps a row without an
    // ID from reaching the caller.
    if (!atom) throw DbError(QStringLiteral("The time slot could not be stored."));
    return *atom;
}

AtomRow EnsureHeldAtomRow(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax, bool* made) {
    return EnsureHeldAtomRow(data, key, end, qtyMax, made, HeldAtomRequest{});
}

// Returns the slot with its row held until the caller's transaction ends. The requested places are
// taken only on a slot made here, and only if they fit; on a slot that was found the caller still
// has to claim them. `made` tells the two cases apart.
AtomRow EnsureHeldAtomRow(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax, bool* made,
                          const HeldAtomRequest& request) {
    // Set before the first return, so that the flag is right for a slot that was found as well.
    if (made) *made = false;
    const QString byKey = QStringLiteral("ResID = ? AND resDate = ? AND StartTime = ?");
    const QVariantList keyValues{key.resId, key.date, slotTimeValue(key.start)};
    // The first by ID, as FindAtom answers. A slot the caller found missing is made first: on
    // the key's unique index the insert gives way to one made since, which is then held as found.
    if (!request.likelyMissing)
        if (auto found = firstAtom(data, byKey, keyValues, true)) return *found;
    // When the slot is expected to be missing, the locking read above is skipped, and with it that
    // read's own transaction test; hence the test here.
    if (!transactionOpen(data.database().connectionName()))
        throw DbError(QStringLiteral("a slot is held for a write outside its transaction"));
    // With a capacity of 4, a request for 3 places makes the slot with QtyBooked 3. A request for
    // 5 still makes the slot, but with 0 places taken, and `made` is true all the same, so the
    // returned qtyBooked shows whether the places were had.
    if (auto inserted = insertNewAtom(data, key, end, qtyMax, fitNewSlot(qtyMax, request.places) ? request.places : 0)) {
        if (made) *made = true;
        return *inserted;
    }
    // Another workstation made it meanwhile (its commit waited for): held as found.
    auto atom = firstAtom(data, byKey, keyValues, true);
    if (!atom) throw DbError(QStringLiteral("The time slot could not be stored."));
    return *atom;
}

// Two starts give "StartTime IN (?, ?)" and append two values to `params`. The values go on at the
// end, so the condition has to follow the marks of those already there. The list must hold at
// least one start, as AtomsOfResource makes sure.
QString SlotStartsCondition(const QString& column, const std::vector<QTime>& starts, QVariantList& params) {
    QStringList marks;
    for (const QTime& t : starts) marks << QStringLiteral("?"), params << slotTimeValue(t);
    return column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Both dates are included, and an empty `starts` means any start time. The result is ordered by
// ID, not by date or time.
std::vector<AtomRow> AtomsOfResource(const TData& data, int resId, const QDate& from, const QDate& to, const std::vector<QTime>& starts) {
    std::vector<AtomRow> out;
    QString where = QStringLiteral("ResID = ? AND resDate >= ? AND resDate <= ?");
    QVariantList params{resId, from, to};
    if (!starts.empty()) where += QStringLiteral(" AND ") + SlotStartsCondition(QStringLiteral("StartTime"), starts, params);
    for (const AtomRow& a : readAtoms(data, where, params, QString(rv::ID))) out.push_back(a);
    return out;
}

// The insert is prepared once and run again for each slot, which counts when a weekly schedule
// fills a long period. The writer keeps a reference to `data`, which must outlive it.
NewAtomWriter::NewAtomWriter(TData& data) : data_(data), insert_(std::make_unique<PreparedStatement>(data.database(), insertAtomSql())) {}

// One notification stands for the whole run, and a run that made nothing sends none.
NewAtomWriter::~NewAtomWriter() {
    if (made_ > 0) data_.notifyChanged(QString(rv::TABLE));
}

// False means that the slot existed already and was left as it is; SaveWeeklySchedule relies on
// this to count only new slots.
bool NewAtomWriter::add(const AtomKey& key, const QTime& end, std::optional<int> qtyMax) {
    const bool made =
        insert_->exec({key.resId, key.date, slotTimeValue(key.start), slotTimeValue(end), qtyValue(qtyMax), false}).numRowsAffected() > 0;
    if (made) ++made_;
    return made;
}

// Besides the key, the move sets Status and LaunchStatus back to 0 and overwrites the count of
// places. The caller therefore counts the slot's lines while holding the row, as GenerateEventAtom
// does. Lines are not moved here.
bool MoveAtom(TData& data, int atomId, const AtomKey& to, const QTime& end, std::optional<int> qtyMax, int qtyBooked) {
    return UpdateAtom(data, atomId,
                      {{QString(rv::ResID), to.resId}, {QString(rv::resDate), to.date}, {QString(rv::StartTime), slotTimeValue(to.start)},
                       {QString(rv::EndTime), slotTimeValue(end)}, {QString(rv::QtyMax), qtyValue(qtyMax)}, {QString(rv::Status), 0},
                       {QString(rv::LaunchStatus), 0}, {QString(rv::QtyBooked), qtyBooked}});
}

// The resource's current MaxQty is used for a new slot only; one that exists keeps the capacity it
// was given.
int EnsureResourceAtom(TData& data, const AtomKey& key, const QTime& end) {
    return EnsureAtom(data, key, end,
                      capacityValue(scalar(data.database(), QStringLiteral("SELECT MaxQty FROM Resourses WHERE ID = ?"), {key.resId})));
}

// The values are taken as a copy because they are brought into stored form first. Returns false
// when no row has this ID.
bool UpdateAtom(TData& data, int atomId, QVariantMap values) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        // An emptied LaunchStatus is stored as 0. Column names are compared without regard to
        // case, since the keys come from the caller.
        if (it.key().compare(QString(rv::LaunchStatus), Qt::CaseInsensitive) == 0 &&
            (it.value().isNull() || it.value().toString().isEmpty()))
            it.value() = 0;
        // A QTime goes in as the same text the key lookups use; otherwise a changed StartTime
        // might not be found again.
        if (it.value().typeId() == QMetaType::QTime) it.value() = slotTimeValue(it.value().toTime());
    }
    const int n = updateRows(data, rv::TABLE, values, QStringLiteral("ID = ?"), {atomId});
    // A row that had no LaunchStatus yet gets 0 with any change.
    if (n > 0) {
        execSql(data.database(), QStringLiteral("UPDATE Reservations SET LaunchStatus = 0 WHERE ID = ? AND LaunchStatus IS NULL"),
                {atomId});
        data.notifyChanged(QString(rv::TABLE));
    }
    return n > 0;
}

// Overwrites the count, whatever other desks have added since it was taken, so it suits a count
// made while the row is held. ClaimSlotPlaces and ReleaseSlotPlaces change it by a difference
// instead. A negative count is stored as 0.
bool SetAtomBookedCount(TData& data, int atomId, int places) {
    return UpdateAtom(data, atomId, {{QString(rv::QtyBooked), std::max(0, places)}});
}

// With QtyMax 4 and 3 places taken, a claim of 1 succeeds (4 <= 4), while a claim of 2 changes no
// row and returns false. A QtyMax that is NULL, 0 or less sets no limit. False also comes back
// when the slot is gone.
bool ClaimSlotPlaces(TData& data, int atomId, int places) {
    // A negative number would pass the capacity test and could push the count below 0;
    // ReleaseSlotPlaces stops at 0.
    if (places < 0) throw DbError(QStringLiteral("places are given back, not claimed"));
    // The condition reads the stored count as the statement finds it: on PostgreSQL a second
    // desk's claim waits for the first one's commit and then sees its places.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET QtyBooked = COALESCE(QtyBooked, 0) + ? WHERE ID = ? AND "
                                         "(COALESCE(QtyMax, 0) <= 0 OR COALESCE(QtyBooked, 0) + ? <= QtyMax)"),
                          {places, atomId, places})
                      .numRowsAffected();
    if (n > 0 && places > 0) data.notifyChanged(QString(rv::TABLE));
    return n > 0;
}

// Only a NULL is filled; a status already set stays, and the result is then false. No change is
// announced.
bool FillAtomLaunchStatus(TData& data, int atomId) {
    return execSql(data.database(), QStringLiteral("UPDATE Reservations SET LaunchStatus = 0 WHERE ID = ? AND LaunchStatus IS NULL"),
                   {atomId})
               .numRowsAffected() > 0;
}

// Like ReadAtom, but the row stays held until the transaction ends; without an open one readAtoms
// throws.
std::optional<AtomRow> LockAtom(TData& data, int atomId) {
    return firstAtom(data, data.dialect().ident(rv::ID) + QStringLiteral(" = ?"), {atomId}, true);
}

// The count stops at 0: giving back 3 places when 2 are taken leaves 0. `places` is bound twice,
// once for the test and once for the subtraction.
bool ReleaseSlotPlaces(TData& data, int atomId, int places) {
    // In one statement, so that places another desk books meanwhile are counted too.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET QtyBooked = CASE WHEN COALESCE(QtyBooked, 0) - ? < 0 "
                                         "THEN 0 ELSE COALESCE(QtyBooked, 0) - ? END WHERE ID = ?"),
                          {places, places, atomId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(rv::TABLE));
    return n > 0;
}

// One person is counted both as booked and as come. QtyMax is not tested, so a full slot takes the
// attendance too; AddAtomConfirmation is the one that leaves QtyBooked alone.
bool AddSlotAttendance(TData& data, int atomId) {
    // In one statement, so that another desk's attendance at the same time is counted too.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET QtyBooked = COALESCE(QtyBooked, 0) + 1, LaunchStatus = 0, "
                                         "ExtStatus = 1, QTYCame = COALESCE(QTYCame, 0) + 1 WHERE ID = ?"),
                          {atomId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Reservations::TABLE));
    return n > 0;
}

// Slots before `from` stay, even when their resource is gone, and so do rows that name no resource
// at all.
int DeleteSlotsOfMissingResources(TData& data, const QDate& from) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("DELETE FROM Reservations WHERE resDate >= ? AND ResID IS NOT NULL AND "
                                         "NOT EXISTS (SELECT 1 FROM Resourses r WHERE r.ID = Reservations.ResID)"),
                          {from});
    const int rows = q.numRowsAffected();
    if (rows > 0) data.notifyChanged(QStringLiteral("Reservations"));
    return rows;
}

std::vector<AtomRow> AgendaAtoms(const TData& data, int agendaId) {
    std::vector<AtomRow> out;
    // Slots without an agenda row hold NULL or 0, so a search for 0 would return slots that belong
    // to no agenda item.
    if (agendaId <= 0) return out;
    for (const QVariantMap& row : selectRows(data, rv::TABLE, QStringLiteral("AgendaID = ?"), {agendaId},
                                             QStringLiteral("resDate, StartTime, ID")))
        out.push_back(atomFrom(row));
    return out;
}

// Succeeds on a free slot and on one this agenda row holds already, so that saving the same item
// again works. False means that another row holds the slot or that it is gone.
bool ClaimAtomForAgenda(TData& data, int atomId, int agendaId, std::optional<QTime> end, std::optional<int> qtyMax) {
    if (agendaId <= 0) throw DbError(QStringLiteral("a slot is taken for a stored agenda row only"));
    QString set = QStringLiteral("AgendaID = ?");
    QVariantList params{agendaId};
    // Each optional part adds its text and its value together, which keeps marks and parameters in
    // step. Left out, the stored EndTime or QtyMax stays.
    if (end) {
        set += QStringLiteral(", EndTime = ?");
        params << slotTimeValue(*end);
    }
    if (qtyMax) {
        set += QStringLiteral(", QtyMax = ?");
        params << *qtyMax;
    }
    // The ID and the agenda row come last, matching the two marks of the WHERE clause behind those
    // of SET.
    params << atomId << agendaId;
    // The condition is read as the statement finds the row: on PostgreSQL a second desk waits
    // for the first one's commit and then sees its row holding the slot.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET %1 WHERE ID = ? AND (COALESCE(AgendaID, 0) = 0 OR AgendaID = ?)").arg(set),
                          params)
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(rv::TABLE));
    return n > 0;
}

// Frees the slots an agenda item no longer covers. With a first start of 10:00 and a last of
// 11:00, slots at 10:00 and 11:00 on that resource and day stay, while 09:30 and 11:30 are given
// up. An invalid `lastStart` frees all of the item's slots.
int ReleaseAgendaAtomsOutside(TData& data, int agendaId, const AtomKey& first, const QTime& lastStart) {
    if (agendaId <= 0) return 0;
    QSqlQuery q = lastStart.isValid()
                      ? execSql(data.database(),
                                QStringLiteral("UPDATE Reservations SET AgendaID = NULL WHERE AgendaID = ? AND NOT "
                                               "(ResID = ? AND resDate = ? AND StartTime >= ? AND StartTime <= ?)"),
                                {agendaId, first.resId, first.date, slotTimeValue(first.start), slotTimeValue(lastStart)})
                      : execSql(data.database(), QStringLiteral("UPDATE Reservations SET AgendaID = NULL WHERE AgendaID = ?"), {agendaId});
    const int n = q.numRowsAffected();
    if (n > 0) data.notifyChanged(QString(rv::TABLE));
    return n;
}

// Past slots are not touched. Lock and delete share one transaction, since the lock has to last
// until the test of the lines has run.
int DeleteEmptyAtomsFrom(TData& data, int resId, const QDate& from) {
    Transaction tx(data.database());
    // The atoms are held first: a desk that books one or puts a client on its waiting list holds
    // the atom while it writes, so that, once this lock is had, the test below sees its line.
    execSql(data.database(),
            QStringLiteral("SELECT ID FROM Reservations WHERE ResID = ? AND resDate >= ?") + data.dialect().lockRows(), {resId, from});
    // A slot goes only when every test holds; a single memo, block, line or waiting client keeps
    // it. COALESCE lets NULL count as empty, as a plain comparison with NULL would keep the row.
    // The lines are looked up as well, so a slot with QtyBooked 0 but a line still stays.
    const int n = execSql(data.database(),
                          QStringLiteral("DELETE FROM Reservations WHERE ResID = ? AND resDate >= ? AND COALESCE(QtyBooked, 0) = 0 "
                                         "AND COALESCE(Status, 0) = 0 AND COALESCE(UserID, 0) = 0 "
                                         "AND COALESCE(UserName, '') = '' AND COALESCE(Memo, '') = '' "
                                         "AND COALESCE(IBlocked, ?) = ? AND COALESCE(CBlocked, ?) = ? AND COALESCE(AgendaID, 0) = 0 "
                                         "AND NOT EXISTS (SELECT 1 FROM ReservDetails d WHERE d.AtomID = Reservations.ID) "
                                         "AND NOT EXISTS (SELECT 1 FROM ReservWaitList w WHERE w.AtomID = Reservations.ID)"),
                          {resId, from, false, false, false, false})
                      .numRowsAffected();
    tx.commit();
    if (n > 0) data.notifyChanged(QString(rv::TABLE));
    return n;
}

// Sets the capacity without looking at the places taken; ClaimCapacityOfAtomsFrom is the one that
// refuses when too many are booked.
int SetCapacityOfAtomsFrom(TData& data, int resId, const QDate& from, int qtyMax) {
    const int n = updateRows(data, rv::TABLE, {{QString(rv::QtyMax), qtyMax}}, QStringLiteral("ResID = ? AND resDate >= ?"),
                             {resId, from});
    if (n > 0) data.notifyChanged(QString(rv::TABLE));
    return n;
}

// On an empty result the new capacity is already written, so the caller has to roll back. A result
// of 0 is a success: there were no slots to change.
std::optional<int> ClaimCapacityOfAtomsFrom(TData& data, int resId, const QDate& from, int qtyMax) {
    if (!transactionOpen(data.database().connectionName()))
        throw DbError(QStringLiteral("a capacity is claimed inside the caller's transaction"));
    // The update first: it waits for a desk that holds one of the atoms, and from then on holds
    // them all; what is read after it is what every desk committed.
    const int n = execSql(data.database(), QStringLiteral("UPDATE Reservations SET QtyMax = ? WHERE ResID = ? AND resDate >= ?"),
                          {qtyMax, resId, from})
                      .numRowsAffected();
    // One slot with 5 places taken refuses a capacity of 4. A capacity of 0 or less means no
    // limit, so there is nothing to test.
    if (qtyMax > 0 && scalar(data.database(),
                             QStringLiteral("SELECT COUNT(*) FROM Reservations WHERE ResID = ? AND resDate >= ? AND "
                                            "COALESCE(QtyBooked, 0) > ?"),
                             {resId, from, qtyMax})
                              .toInt() > 0)
        return std::nullopt;
    if (n > 0) data.notifyChanged(QString(rv::TABLE));
    return n;
}

// Takes slots with bookings too, unlike DeleteEmptyAtomsFrom, and does nothing about their lines,
// so the caller must have settled those.
int DeleteAtomsFrom(TData& data, int resId, const QDate& from) {
    const int n = deleteRows(data, rv::TABLE, QStringLiteral("ResID = ? AND resDate >= ?"), {resId, from});
    if (n > 0) data.notifyChanged(QString(rv::TABLE));
    return n;
}

// Of several callers only the one that changes the status to 1 gets true, which lets a launch be
// carried out once. NULL needs its own test, because in SQL NULL <> 1 does not count as true.
bool ClaimAtomLaunch(TData& data, int atomId) {
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET LaunchStatus = 1 WHERE ID = ? AND "
                                         "(LaunchStatus IS NULL OR LaunchStatus <> 1)"),
                          {atomId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Reservations::TABLE));
    return n > 0;
}

// The status only climbs: 1 can become 2, but setting 1 on a slot at 2 changes nothing and returns
// false.
bool RaiseAtomExtStatus(TData& data, int atomId, int extStatus) {
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET ExtStatus = ? WHERE ID = ? AND "
                                         "(ExtStatus IS NULL OR ExtStatus < ?)"),
                          {extStatus, atomId, extStatus})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Reservations::TABLE));
    return n > 0;
}

// ExtStatus keeps a 1 or a 2 and becomes 1 from anything else, NULL included. Places booked are
// not changed.
bool AddAtomConfirmation(TData& data, int atomId) {
    // In one statement, so that another desk's confirmation at the same time is counted too.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Reservations SET QTYCame = COALESCE(QTYCame, 0) + 1, ExtStatus = CASE "
                                         "WHEN ExtStatus = 1 OR ExtStatus = 2 THEN ExtStatus ELSE 1 END WHERE ID = ?"),
                          {atomId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Reservations::TABLE));
    return n > 0;
}

// With `onlyWhenEmpty` the first stored time stands, and false then means either that one was
// there or that the slot is gone. An invalid `at` writes NULL and so clears the time.
bool SetAtomLightOn(TData& data, int atomId, const QTime& at, bool onlyWhenEmpty) {
    const QString sql = QStringLiteral("UPDATE Reservations SET LightOn = ? WHERE ID = ?") +
                        (onlyWhenEmpty ? QStringLiteral(" AND LightOn IS NULL") : QString());
    const int n = execSql(data.database(), sql, {slotTimeValue(at), atomId}).numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Reservations::TABLE));
    return n > 0;
}

// LightCnt is set to 1, not counted up, so marking the same slot again leaves the same value.
bool MarkAtomLightFailed(TData& data, int atomId) {
    const int n = execSql(data.database(), QStringLiteral("UPDATE Reservations SET LightCnt = 1 WHERE ID = ?"), {atomId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Reservations::TABLE));
    return n > 0;
}

}  // namespace vd
