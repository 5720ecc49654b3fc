/*
 * Works on one slot of the agenda at a time, reaching it through its ResAgenda row: the functions
 * that change participants or product lines for a slot lock that row first and do their reading
 * and counting behind it. Adding a unit then locks the product if it is limited, tests
 * availability, claims stock and writes the line last, so a refusal leaves nothing to undo. Taking
 * units away runs through the shared lockLineUnderSlot and deleteLockedLine. Stock itself is
 * changed through hooks of the ledger. A paid sale does not lock the slot; it relies on
 * conditional updates and their affected row counts.
 */
#include "reservations/res_agenda_sale.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "ledger/ledger_hooks.h"
#include "reservations/agenda_rows.h"
#include "resources/slot_places.h"

#include <QSqlQuery>
#include <algorithm>
#include <set>

namespace vd {

namespace rp = tbl::ResAgendaParticipants;

namespace {

// The same person is coded differently in the two tables: a day visitor is kind 1 among the
// participants but CliType 2 on a booking line. The numbers may not be compared directly;
// SyncSlotParticipants translates line codes into participant codes before it compares.
constexpr int kPartMember = 0, kPartDayVisitor = 1;
constexpr int kLineMember = 0, kLineDayVisitor = 2;

}  // namespace

int SyncSlotParticipants(TData& data, int slotId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // The slot is held while its participants are compared, so two desks opening its sale add
    // each missing participant once.
    if (!lockStoredRow(data, tbl::ResAgenda::TABLE, data.dialect().ident(tbl::ResAgenda::ID) + QStringLiteral(" = ?"), {slotId}))
        return 0;
    // Being a set, it folds several booking lines of one person into one entry, so a member booked
    // twice on the slot still gets a single participant.
    std::set<std::pair<int, int>> booked;  // participant kind and number of each booking line
    // COALESCE matters here: a NULL Status compared with <> gives NULL, and the WHERE clause would
    // drop that booking line as if it were cancelled.
    QSqlQuery lines = execSql(db,
                              QStringLiteral("SELECT D.CliType, D.CliNum, D.DayVisNo FROM ReservDetails D "
                                             "JOIN Reservations R ON R.ID = D.AtomID "
                                             "WHERE R.AgendaID = ? AND COALESCE(D.Status, 0) <> 2 AND COALESCE(D.Status, 0) <> 6"),
                              {slotId});
    while (lines.next()) {
        // A line of CliType 2 with DayVisNo 15 becomes the pair (1, 15), the form in which the
        // participant rows are read below. Lines of other types add nothing, so they never create
        // a participant.
        const int cliType = lines.value(0).toInt();
        if (cliType == kLineMember) booked.insert({kPartMember, lines.value(1).toInt()});
        else if (cliType == kLineDayVisitor) booked.insert({kPartDayVisitor, lines.value(2).toInt()});
    }
    lines.finish();
    std::set<std::pair<int, int>> present;
    // Rows to delete are collected first and removed after the query is finished, so the table is
    // not changed while it is being read.
    std::vector<int> gone;
    QSqlQuery parts = execSql(db, QStringLiteral("SELECT ID, PartType, PartID, AmountPaid FROM ResAgendaParticipants WHERE AgendaID = ?"),
                              {slotId});
    while (parts.next()) {
        const std::pair<int, int> who{parts.value(1).toInt(), parts.value(2).toInt()};
        const bool lined = who.first == kPartMember || who.first == kPartDayVisitor;
        // Three conditions must hold together before a row goes: a kind this sync handles, nothing
        // paid, and no booking line. A member who paid 5.00 and whose line was cancelled therefore
        // stays, as does a participant of another kind.
        if (lined && Money::fromVariant(parts.value(3)) <= Money() && !booked.contains(who)) gone.push_back(parts.value(0).toInt());
        else present.insert(who);
    }
    parts.finish();
    for (const int id : gone) deleteRows(data, rp::TABLE, QStringLiteral("ID = ?"), {id});
    bool added = false;
    for (const auto& who : booked) {
        // Participants that stayed are in this set even if they are there only because they paid,
        // so nobody who is already on the slot is added a second time.
        if (present.contains(who)) continue;
        // The row is created with just its number and filled by the update that follows; both
        // belong to this transaction, so they are committed together.
        const int id = insertRowWithNextNumber(data, rp::TABLE, QString(rp::ID), 1);
        updateRows(data, rp::TABLE,
                   {{QString(rp::AgendaID), slotId}, {QString(rp::PartType), who.first}, {QString(rp::PartID), who.second},
                    {QString(rp::AmountPaid), 0}},
                   QStringLiteral("ID = ?"), {id});
        added = true;
    }
    // A sync that found everything in line sends no change notice, so opening a sale does not by
    // itself make the listeners reload.
    if (added || !gone.empty()) data.notifyChanged(QString(rp::TABLE));
    // Counted inside the transaction, so the rows just added and removed are reflected. It covers
    // participants of every kind, not only the two that are synced.
    const int count = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ResAgendaParticipants WHERE AgendaID = ?"), {slotId}).toInt();
    tx.commit();
    return count;
}

bool BookSlotSale(TData& data, int participantId, const std::vector<std::pair<int, int>>& lineUnits, Money amount) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    for (const auto& [lineId, units] : lineUnits) {
        // Entries of zero or negative units are passed over, so this path can only raise QTySold,
        // never lower it.
        if (units <= 0) continue;
        // The limit is tested in the same statement that raises the count, so two sales cannot
        // both take the last unit. With Qty 5 and QTySold 2, selling 3 gives 5 and passes, while
        // selling 4 would give 6, matches no row and fails. If a line appears twice in the list,
        // the second update already sees the units of the first.
        QSqlQuery q = execSql(db,
                              QStringLiteral("UPDATE ResAgendaproducts SET QTySold = COALESCE(QTySold, 0) + ? "
                                             "WHERE ID = ? AND COALESCE(QTySold, 0) + ? <= Qty"),
                              {units, lineId, units});
        // Lines before this one may already have been raised, so the false result has to lead to a
        // rollback of the whole sale and not to a retry of the failed line alone.
        if (q.numRowsAffected() != 1) return false;
    }
    QSqlQuery paid = execSql(db, QStringLiteral("UPDATE ResAgendaParticipants SET AmountPaid = COALESCE(AmountPaid, 0) + ? WHERE ID = ?"),
                             {RoundToCents(amount).toVariant(), participantId});
    if (paid.numRowsAffected() != 1) return false;
    data.notifyChanged(QString(tbl::ResAgendaproducts::TABLE));
    data.notifyChanged(QString(rp::TABLE));
    tx.commit();
    return true;
}

// --- The product panel of a slot ---------------------------------------------------------

namespace {

namespace ra = tbl::ResAgenda;
namespace lp = tbl::ResAgendaproducts;
namespace pr = tbl::Products;

// A missing or unreadable time counts as 0 seconds, so service times can be added and subtracted
// without a test at each use.
int secondsOf(const QVariant& stored) {
    const QTime t = storedTime(stored);
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0;
}
// The sum is held within one day because QTime cannot express more: 90000 seconds are stored as
// 23:59:59, and a negative result as 00:00:00.
QVariant serviceTimeValue(int seconds) {
    return slotTimeValue(QTime::fromMSecsSinceStartOfDay(std::clamp(seconds, 0, 86399) * 1000));
}

struct SlotSpan {
    int id = 0;
    QDate date;
    QTime start, end;
};

// Needs an open transaction, since the lock is meant to last until its end. The span is taken from
// the locked row, so the date and times used for counting cannot be changed by another desk
// meanwhile.
std::optional<SlotSpan> lockSlot(const TData& data, int agendaId) {
    const std::optional<QVariantMap> row = lockStoredRow(data, ra::TABLE, data.dialect().ident(ra::ID) + QStringLiteral(" = ?"), {agendaId});
    if (!row) return std::nullopt;
    return SlotSpan{agendaId, storedDate(valueOf(*row, ra::Date)), storedTime(valueOf(*row, ra::StartTime)),
                    storedTime(valueOf(*row, ra::EndTime))};
}

// The same span without a lock, for the availability question that only reads.
std::optional<SlotSpan> readSlot(const TData& data, int agendaId) {
    const std::vector<QVariantMap> rows = selectRows(data, ra::TABLE, data.dialect().ident(ra::ID) + QStringLiteral(" = ?"), {agendaId});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& row = rows.front();
    return SlotSpan{agendaId, storedDate(valueOf(row, ra::Date)), storedTime(valueOf(row, ra::StartTime)),
                    storedTime(valueOf(row, ra::EndTime))};
}

// Must agree with the early exits of unavailable(). If a product were limited there but not here,
// AddSlotProduct would count its units without holding its row.
bool limitedProduct(const QVariantMap& product) {
    const bool service = valueOf(product, pr::Service).toBool();
    if (service) return valueOf(product, pr::ServiceCapacity).toInt() > 0;
    return valueOf(product, pr::IsCounted).toBool() && valueOf(product, pr::Rental).toBool();
}

// The availability rule of a limited product for `ownUnits` units on the slot (see
// IsSlotProductUnavailable); the other slots of the same day are those that overlap the slot's
// span (a rental) or hold its start (a service), the slot itself left out.
bool unavailable(const TData& data, const QVariantMap& product, int productId, const SlotSpan& slot, double ownUnits) {
    const QString date = data.dialect().ident(ra::Date);
    const QVariant ts = slotTimeValue(slot.start);
    if (valueOf(product, pr::Service).toBool()) {
        // A capacity of NULL reads as 0 and means no limit.
        const int capacity = valueOf(product, pr::ServiceCapacity).toInt();
        if (capacity <= 0) return false;
        // Spans are half-open, [start, end): an item that ends at this slot's start is over
        // when this one begins, so its service is free again and does not count.
        const int others = scalar(data.database(),
                                  QStringLiteral("SELECT COUNT(DISTINCT A.ID) FROM ResAgendaproducts AP JOIN ResAgenda A ON A.ID = AP.AgendaID "
                                                 "WHERE AP.ProductID = ? AND A.%1 = ? AND A.ID <> ? AND A.StartTime <= ? AND A.EndTime > ?")
                                      .arg(date),
                                  {productId, slot.date, slot.id, ts, ts})
                               .toInt();
        // The slot counts once however many units it holds, so ownUnits plays no part for a
        // service. With capacity 2, one other slot gives 1 + 1 = 2 and is allowed, two others give
        // 3 and are refused. With UserPriority a single other slot is enough to refuse, whatever
        // the capacity.
        return others + 1 > capacity || (valueOf(product, pr::UserPriority).toBool() && others > 0);
    }
    if (!valueOf(product, pr::IsCounted).toBool() || !valueOf(product, pr::Rental).toBool()) return false;
    // A slot without an end after its start is treated as one second long; an empty span would
    // miss a rental that begins at the very same moment.
    const QVariant te = slotTimeValue(slot.end.isValid() && slot.end > slot.start ? slot.end : slot.start.addSecs(1));
    // Two spans overlap when each starts before the other ends. For a slot from 10:00 to 11:00,
    // one from 09:30 to 10:00 and one from 11:00 to 12:00 do not count, while one from 10:30 to
    // 11:30 does.
    const double rented = scalar(data.database(),
                                 QStringLiteral("SELECT COALESCE(SUM(AP.Qty), 0) FROM ResAgendaproducts AP JOIN ResAgenda A ON A.ID = AP.AgendaID "
                                                "WHERE AP.ProductID = ? AND A.%1 = ? AND A.ID <> ? AND A.StartTime < ? AND A.EndTime > ?")
                                     .arg(date),
                                 {productId, slot.date, slot.id, te, ts})
                              .toDouble();
    // With a Stock of 3 and 2 units rented elsewhere, a first unit here gives 3 and is allowed; a
    // second gives 4 and is refused.
    return rented + ownUnits > valueOf(product, pr::Stock).toInt();
}

// Should several rows match, the one with the lowest ID is used, so repeated calls settle on the
// same line.
std::optional<QVariantMap> slotLine(const TData& data, const QString& where, const QVariantList& params) {
    const std::vector<QVariantMap> rows = selectRows(data, lp::TABLE, where, params, QString(lp::ID));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// The line locked under its slot's lock, the slot first as every action of the panel takes it.
// Nothing when the line is gone.
std::optional<QVariantMap> lockLineUnderSlot(const TData& data, int lineId) {
    // This first read takes no lock and serves only to learn the slot. Locking the line at once
    // would reverse the order slot, then line, and two desks could end up waiting for each other.
    const std::optional<QVariantMap> seen = slotLine(data, QStringLiteral("ID = ?"), {lineId});
    if (!seen) return std::nullopt;
    const int agendaId = valueOf(*seen, lp::AgendaID).toInt();
    lockSlot(data, agendaId);
    // The line is read again under the lock, because it may have been changed or removed since the
    // first look. Asking for the same AgendaID as well gives nothing if it now belongs to another
    // slot, whose lock is not held.
    return lockStoredRow(data, lp::TABLE, QStringLiteral("ID = ? AND AgendaID = ?"), {lineId, agendaId});
}

// False means that nothing was given back, either because there were no units or because the hook
// reported so. RemoveSlotProductUnit lowers FromStock only on true, which keeps the line and the
// stock in step.
bool giveBackToStock(TData& data, int productId, int units) {
    if (units <= 0) return false;
    return requireHook(ledgerHooks(data).changeProductStock, "changeProductStock")(data, productId, units);
}

// Removes the locked line, its units taken from stock given back.
SlotProductOutcome deleteLockedLine(TData& data, const QVariantMap& line) {
    SlotProductOutcome out;
    // Tested before the stock is touched, so a refused line has had no effect. This function does
    // not commit; its callers do so when the outcome is done.
    if (valueOf(line, lp::QTySold).toInt() > 0) {
        out.message = kMsgSlotLineSold;
        out.lineId = valueOf(line, lp::ID).toInt();
        return out;
    }
    giveBackToStock(data, valueOf(line, lp::ProductID).toInt(), valueOf(line, lp::FromStock).toInt());
    deleteRows(data, lp::TABLE, QStringLiteral("ID = ?"), {valueOf(line, lp::ID)});
    data.notifyChanged(QString(lp::TABLE));
    return out;
}

}  // namespace

QString SlotProductLine::duration() const {
    return serviceTime.isValid() ? serviceTime.toString(QStringLiteral("hh:mm")) : QString();
}

std::vector<SlotProductLine> ReadSlotProductLines(const TData& data, int agendaId) {
    std::vector<SlotProductLine> out;
    // The LEFT JOIN keeps a line whose product is no longer stored: it appears with an empty name
    // and no price, and can still be removed. Values are read by position below, so the column
    // order here must match the indexes.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT L.ID, L.ProductID, P.Name, L.Qty, L.FromStock, L.ServiceTime, L.Service, L.Timeblocks, "
                                         "L.QTySold, P.PriceInclVAT FROM ResAgendaproducts L LEFT JOIN Products P ON P.ID = L.ProductID "
                                         "WHERE L.AgendaID = ? ORDER BY L.ID"),
                          {agendaId});
    while (q.next()) {
        SlotProductLine l;
        l.id = q.value(0).toInt();
        l.productId = q.value(1).toInt();
        l.name = q.value(2).toString();
        l.qty = q.value(3).toDouble();
        l.fromStock = q.value(4).toInt();
        l.serviceTime = storedTime(q.value(5));
        l.service = q.value(6).toBool();
        l.timeblocks = q.value(7).toInt();
        l.sold = q.value(8).toInt();
        if (!q.value(9).isNull()) l.price = Money::fromVariant(q.value(9));
        out.push_back(std::move(l));
    }
    return out;
}

bool IsSlotProductUnavailable(const TData& data, int agendaId, int productId) {
    const std::optional<SlotSpan> slot = readSlot(data, agendaId);
    const std::vector<QVariantMap> product = selectRows(data, pr::TABLE, data.dialect().ident(pr::ID) + QStringLiteral(" = ?"), {productId});
    // False for a missing slot or product means only that no limit was found. AddSlotProduct
    // checks for both itself and answers with the message that fits.
    if (!slot || product.empty()) return false;
    const std::optional<QVariantMap> line = slotLine(data, QStringLiteral("AgendaID = ? AND ProductID = ?"), {agendaId, productId});
    // The units already on this slot plus the one asked for: a line of 2 is tested as 3. The count
    // of the other slots leaves this slot out, so its units are not added twice.
    return unavailable(data, product.front(), productId, *slot, (line ? valueOf(*line, lp::Qty).toDouble() : 0.0) + 1);
}

SlotProductOutcome AddSlotProduct(TData& data, int agendaId, int productId) {
    SlotProductOutcome out;
    Transaction tx(data.database());
    const std::optional<SlotSpan> slot = lockSlot(data, agendaId);
    if (!slot) {
        out.message = kMsgAgendaRowGone;
        return out;
    }
    const QString byId = data.dialect().ident(pr::ID) + QStringLiteral(" = ?");
    std::vector<QVariantMap> found = selectRows(data, pr::TABLE, byId, {productId});
    if (found.empty()) {
        out.message = kMsgSlotProductGone;
        return out;
    }
    QVariantMap product = found.front();
    // A limited product stays locked from its count to the commit, so that the units and
    // services of the slots that overlap are counted once for every desk.
    if (limitedProduct(product)) {
        const std::optional<QVariantMap> locked = lockStoredRow(data, pr::TABLE, byId, {productId});
        if (!locked) {
            out.message = kMsgSlotProductGone;
            return out;
        }
        // The first read only decided whether a lock was needed. Stock or capacity may have
        // changed before the lock was granted, so the locked row replaces it for all that follows.
        product = *locked;
    }
    const bool service = valueOf(product, pr::Service).toBool();
    const bool counted = valueOf(product, pr::IsCounted).toBool();
    const bool rental = valueOf(product, pr::Rental).toBool();

    // Read under the slot's lock, so two desks adding the same product raise one line instead of
    // each making its own.
    const std::optional<QVariantMap> line = slotLine(data, QStringLiteral("AgendaID = ? AND ProductID = ?"), {agendaId, productId});
    const double qty = (line ? valueOf(*line, lp::Qty).toDouble() : 0.0) + 1;
    if (unavailable(data, product, productId, *slot, qty)) {
        out.message = kMsgSlotProductBusy;
        return out;
    }
    // The line holds the total time of its units, not the time of one: a line at 01:00 and a
    // product of 30 minutes give 01:30.
    int serviceSeconds = line ? secondsOf(valueOf(*line, lp::ServiceTime)) : 0;
    if (service && !valueOf(product, pr::NotAffectDuration).toBool()) serviceSeconds += secondsOf(valueOf(product, pr::ServiceTime));
    // FromStock may lag behind Qty: three units added while two were in stock leave Qty 3 and
    // FromStock 2, and only those two are ever given back.
    int fromStock = line ? valueOf(*line, lp::FromStock).toInt() : 0;
    // Goods come out of stock while there is any: the unit is claimed, or the line grows without it.
    if (counted && !service && !rental && requireHook(ledgerHooks(data).claimProductStock, "claimProductStock")(data, productId, 1))
        ++fromStock;
    // QTySold is left out on purpose of this shared set, so raising a line keeps what was sold on
    // it; only a fresh line starts at 0.
    const QVariantMap values{{QString(lp::AgendaID), agendaId},   {QString(lp::ProductID), productId},
                             {QString(lp::Service), service},     {QString(lp::Qty), qty},
                             {QString(lp::FromStock), fromStock}, {QString(lp::ServiceTime), serviceTimeValue(serviceSeconds)}};
    if (line) {
        out.lineId = valueOf(*line, lp::ID).toInt();
        updateRows(data, lp::TABLE, values, QStringLiteral("ID = ?"), {out.lineId});
    } else {
        QVariantMap fresh = values;
        fresh.insert(QString(lp::QTySold), 0);
        out.lineId = insertRow(data, lp::TABLE, fresh).toInt();
    }
    data.notifyChanged(QString(lp::TABLE));
    tx.commit();
    return out;
}

SlotProductOutcome AddSlotProductUnit(TData& data, int lineId) {
    // Looked up without a lock, only for its slot and product. AddSlotProduct finds the line again
    // by that pair under the slot's lock, and makes a new one if it was removed in between.
    const std::optional<QVariantMap> line = slotLine(data, QStringLiteral("ID = ?"), {lineId});
    if (!line) return {kMsgSlotProductGone, 0};
    return AddSlotProduct(data, valueOf(*line, lp::AgendaID).toInt(), valueOf(*line, lp::ProductID).toInt());
}

SlotProductOutcome RemoveSlotProductUnit(TData& data, int lineId) {
    SlotProductOutcome out;
    Transaction tx(data.database());
    const std::optional<QVariantMap> line = lockLineUnderSlot(data, lineId);
    if (!line) {
        out.message = kMsgSlotProductGone;
        return out;
    }
    const double qty = valueOf(*line, lp::Qty).toDouble();
    const int sold = valueOf(*line, lp::QTySold).toInt();
    // With Qty 3 and 2 sold, one unit may still go; the line is then at 2 of 2 and the next call
    // is refused. Testing sold > 0 lets an unsold line of quantity 0 through to its removal.
    if (sold > 0 && sold >= qty) {
        out.message = kMsgSlotLineAllSold;
        out.lineId = lineId;
        return out;
    }
    if (qty - 1 <= 0) {
        out = deleteLockedLine(data, *line);
        if (out.done()) tx.commit();
        return out;
    }
    const int productId = valueOf(*line, lp::ProductID).toInt();
    const std::vector<QVariantMap> product =
        selectRows(data, pr::TABLE, data.dialect().ident(pr::ID) + QStringLiteral(" = ?"), {productId});
    QVariantMap values{{QString(lp::Qty), qty - 1}};
    if (!valueOf(*line, lp::Service).toBool()) {
        const int fromStock = valueOf(*line, lp::FromStock).toInt();
        // Units from stock are the first to go: Qty 3 with FromStock 2 becomes Qty 2 with
        // FromStock 1.
        if (fromStock > 0 && giveBackToStock(data, productId, 1)) values.insert(QString(lp::FromStock), fromStock - 1);
    } else if (!product.empty() && !valueOf(product.front(), pr::NotAffectDuration).toBool()) {
        // Takes off the ServiceTime the product has now, which may differ from the one added
        // earlier; a result below zero is stored as 00:00:00. If the product is gone, the quantity
        // falls and the time stays.
        values.insert(QString(lp::ServiceTime),
                      serviceTimeValue(secondsOf(valueOf(*line, lp::ServiceTime)) - secondsOf(valueOf(product.front(), pr::ServiceTime))));
    }
    updateRows(data, lp::TABLE, values, QStringLiteral("ID = ?"), {lineId});
    data.notifyChanged(QString(lp::TABLE));
    tx.commit();
    out.lineId = lineId;
    return out;
}

SlotProductOutcome DeleteSlotProductLine(TData& data, int lineId) {
    Transaction tx(data.database());
    const std::optional<QVariantMap> line = lockLineUnderSlot(data, lineId);
    if (!line) return {kMsgSlotProductGone, 0};
    const SlotProductOutcome out = deleteLockedLine(data, *line);
    if (out.done()) tx.commit();
    return out;
}

int DeleteSlotProductsOfItem(TData& data, int agendaId) {
    Transaction tx(data.database());
    lockSlot(data, agendaId);
    // Every action of the panel holds the slot first, so its lines stand still from here on.
    for (const QVariantMap& line : selectRows(data, lp::TABLE, QStringLiteral("AgendaID = ?"), {agendaId}, QStringLiteral("ID"))) {
        const SlotProductOutcome out = deleteLockedLine(data, line);
        // Lines handled earlier in the loop are already deleted and their stock given back, so
        // returning without a commit is what leaves room to undo them all.
        if (!out.done()) return out.message;
    }
    tx.commit();
    return 0;
}

bool CanSellSlotProducts(const TData& data, int agendaId) {
    const QSqlDatabase db = data.database();
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM ResAgendaproducts WHERE AgendaID = ?"), {agendaId}).toInt() == 0) return false;
    // Uses the status filter of SyncSlotParticipants but counts booking lines of every client
    // type, so a sale may open on a slot for which the sync adds no participant.
    return scalar(db,
                  QStringLiteral("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID "
                                 "WHERE R.AgendaID = ? AND COALESCE(D.Status, 0) <> 2 AND COALESCE(D.Status, 0) <> 6"),
                  {agendaId})
               .toInt() > 0;
}

}  // namespace vd
