/*
 * Keeps the participants and the product lines of an appointment in step with its time span, the
 * product stock and the units sold. Bookings and removals open a transaction, lock the rows they
 * rely on, check, write, and commit last; a refusal returns before the commit, so nothing of it
 * stays. AgendaSpan carries the appointment's day and times from the locked row into the shared
 * overlap condition, which serves both the participant check and the product check. Service lines
 * also feed back into the appointment: their summed service time sets its end, saved through
 * SaveAgendaItem, while FromStock on a line records how many units must return to stock.
 */
#include "agenda/agenda_bookings.h"

#include "agenda/agenda_items.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "pos/product_stock.h"

#include <algorithm>

namespace vd {

namespace a = tbl::Agenda;
namespace ap = tbl::AgendaParticipants;
namespace al = tbl::AgendaProducts;
namespace p = tbl::Products;

namespace {

// An invalid time becomes a null value, and SQL comparisons with null do not hold, so a span
// without start and end overlaps nothing.
QVariant timeValue(const QTime& t) { return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(); }

// A stored time used as a length: 01:30:00 gives 5400. A missing or unreadable one counts as no
// time at all.
int secondsOf(const QVariant& stored) {
    const QTime t = storedTime(stored);
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0;
}

// A span of the day that ends at the latest at its last second.
QTime endAfter(const QTime& start, int seconds) {
    // 23:30 plus one hour would be second 88200, which is cut to 86399, so 23:59:59. Without the
    // cut QTime would be invalid, as it cannot hold a time past midnight.
    return QTime::fromMSecsSinceStartOfDay(std::min(start.msecsSinceStartOfDay() / 1000 + seconds, 86399) * 1000);
}

// Another appointment A of the same day overlaps the span [ts, te) when the span starts within
// it, ends within it, or holds it whole; the six values of overlapParams.
QString overlapCondition() {
    // Touching spans do not overlap: against 10:00 to 11:00, a span from 11:00 fails the first
    // test because its start is not before A's end. Equal spans are caught by that first test, so
    // the third can stay strict. The query using this text must name the Agenda table A.
    return QStringLiteral("((? >= A.StartTime AND ? < A.EndTime) OR (? > A.StartTime AND ? <= A.EndTime) "
                          "OR (? < A.StartTime AND ? > A.EndTime))");
}
QVariantList overlapParams(const AgendaSpan& s) {
    // The order follows the placeholders: start twice, end twice, then start and end. Changing the
    // condition means changing this list too.
    const QVariant ts = timeValue(s.start), te = timeValue(s.end);
    return {ts, ts, te, te, ts, te};
}

// Reads the span from the row it locks, so the times cannot change under the caller's checks while
// its transaction runs. `row` receives the whole stored row for callers that also need
// NotModifyDuration; it is left untouched when the appointment is gone.
std::optional<AgendaSpan> lockItem(const TData& data, int agendaId, QVariantMap* row = nullptr) {
    const std::optional<QVariantMap> stored =
        lockStoredRow(data, a::TABLE, data.dialect().ident(a::ID) + QStringLiteral(" = ?"), {agendaId});
    if (!stored) return std::nullopt;
    if (row) *row = *stored;
    return AgendaSpan{agendaId, storedDate(valueOf(*stored, a::Date)), storedTime(valueOf(*stored, a::StartTime)),
                      storedTime(valueOf(*stored, a::EndTime))};
}

// Of the overlapping appointments other than the span's own that book the product: how many
// there are, and how many units they book.
std::pair<int, double> overlappingBookings(const TData& data, int productId, const AgendaSpan& s) {
    // Positional values: product, day and own ID come first, as in the WHERE clause, and the six
    // overlap values must follow them.
    QVariantList params{productId, s.date, s.id};
    params << overlapParams(s);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT COUNT(*), SUM(AP.Qty) FROM AgendaProducts AP JOIN Agenda A ON A.ID = AP.AgendaID "
                                         "WHERE AP.ProductID = ? AND A.%1 = ? AND A.ID <> ? AND %2")
                              .arg(data.dialect().ident(a::Date), overlapCondition()),
                          params);
    if (!q.next()) return {0, 0.0};
    return {q.value(0).toInt(), q.value(1).toDouble()};
}

bool busyWith(const TData& data, const QVariantMap& product, int productId, const AgendaSpan& span, int units) {
    const bool service = valueOf(product, p::Service).toBool();
    const auto [items, booked] = overlappingBookings(data, productId, span);
    if (service) {
        // A capacity of 0 sets no limit here. With capacity 3, two overlapping bookings make a
        // count of 3 and fit; a third makes 4 and is busy. `units` plays no part for a service.
        const int capacity = valueOf(product, p::ServiceCapacity).toInt();
        const int count = items + 1;  // this appointment as well
        return (capacity > 0 && count > capacity) || (count == 1 && valueOf(product, p::UserPriority).toBool());
    }
    // A rental: the units rented out at once may not exceed the units owned.
    return booked + units > valueOf(product, p::Stock).toInt();
}

// The appointment ends at its start plus the service time of its lines, written through the
// item's write path, unless it keeps its duration or no service time is left; its end afterwards.
QTime endAfterServices(TData& data, const AgendaSpan& item, const QVariantMap& itemRow) {
    if (valueOf(itemRow, a::NotModifyDuration).toBool()) return item.end;
    // The sum is read from the stored lines, so the caller must delete or update its line before
    // calling this.
    int total = 0;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ServiceTime FROM AgendaProducts WHERE AgendaID = ?"), {item.id});
    while (q.next()) total += std::max(0, secondsOf(q.value(0)));
    q.finish();
    const QTime end = endAfter(item.start, total);
    // With no service time left the appointment would shrink to its start, so it keeps its end
    // instead. An unchanged end needs no save.
    if (total <= 0 || end == item.end) return item.end;
    const std::optional<AgendaRow> row = ReadAgendaItem(data, AgendaLayer::Appointments, item.id);
    AgendaSave save;
    save.change = AgendaChange::Edit;
    save.user = row->user;
    // Both the loaded and the new state come from the row just read, so the end is the one
    // difference the save carries.
    save.loaded = row->item;
    save.item = row->item;
    save.item.end = end;
    // The exception leaves the caller before its commit, so the change to the line is not kept
    // without the matching end.
    if (!SaveAgendaItem(data, save).saved()) throw DbError(QStringLiteral("the end of the appointment %1 could not be written").arg(item.id));
    return end;
}

}  // namespace

bool HasAgendaConflict(const TData& data, const AgendaSpan& item, int partType, int partNumber) {
    const QString date = data.dialect().ident(a::Date);
    // Staff can be tied up in two ways: as owner of an appointment (Agenda.UserID) or as a
    // participant in someone else's. The owner look-up is made for staff alone; the participant
    // look-up below serves every kind.
    if (partType == kPartStaff) {
        QVariantList params{partNumber, item.date, item.id};
        params << overlapParams(item);
        const int own = scalar(data.database(),
                               QStringLiteral("SELECT COUNT(*) FROM Agenda A WHERE A.UserID = ? AND A.%1 = ? AND A.ID <> ? AND %2")
                                   .arg(date, overlapCondition()),
                               params)
                            .toInt();
        if (own > 0) return true;
    }
    QVariantList params{partType, partNumber, item.date, item.id};
    params << overlapParams(item);
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM AgendaParticipants AP JOIN Agenda A ON A.ID = AP.AgendaID "
                                 "WHERE AP.PartType = ? AND AP.PartID = ? AND A.%1 = ? AND A.ID <> ? AND %2")
                      .arg(date, overlapCondition()),
                  params)
               .toInt() > 0;
}

AgendaPartStatus AddAgendaParticipant(TData& data, int agendaId, int partType, int partNumber, bool conflictConfirmed) {
    Transaction tx(data.database());
    // The appointment's row stays locked, so that two desks adding the same participant add one row.
    const std::optional<AgendaSpan> item = lockItem(data, agendaId);
    if (!item) return AgendaPartStatus::ItemGone;
    const int there = scalar(data.database(),
                             QStringLiteral("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ? AND PartType = ? AND PartID = ?"),
                             {agendaId, partType, partNumber})
                          .toInt();
    // Tested before the conflict, so a participant who is already there raises no question.
    if (there > 0) return AgendaPartStatus::AlreadyThere;
    // AskConflict ends the transaction with nothing written. The confirmed second call starts over
    // with a new lock and tests again for a gone appointment and a duplicate, since either may
    // have come about during the question.
    if (partType != kPartCompany && !conflictConfirmed && HasAgendaConflict(data, *item, partType, partNumber))
        return AgendaPartStatus::AskConflict;
    insertRow(data, ap::TABLE, {{QString(ap::AgendaID), agendaId}, {QString(ap::PartType), partType}, {QString(ap::PartID), partNumber}});
    data.notifyChanged(QString(ap::TABLE));
    tx.commit();
    return AgendaPartStatus::Added;
}

bool LeaveAgendaItem(TData& data, int participationId, int user) {
    // The conditions on kind and user are part of the delete, so the ID of another person's
    // participation matches no row and gives false.
    const int rows = deleteRows(data, ap::TABLE, QStringLiteral("ID = ? AND PartType = ? AND PartID = ?"),
                                {participationId, kPartStaff, user});
    if (rows > 0) data.notifyChanged(QString(ap::TABLE));
    return rows > 0;
}

bool RemoveAgendaParticipant(TData& data, int participationId) {
    const int rows = deleteRows(data, ap::TABLE, QStringLiteral("ID = ?"), {participationId});
    if (rows > 0) data.notifyChanged(QString(ap::TABLE));
    return rows > 0;
}

bool RemoveAgendaClient(TData& data, int agendaId, int partType, int partId) {
    // The payment test sits in the delete itself, so no payment can slip in between a check and
    // the removal. A null AmountPaid counts as nothing paid.
    const int rows = deleteRows(data, ap::TABLE,
                                QStringLiteral("AgendaID = ? AND PartType = ? AND PartID = ? AND (AmountPaid IS NULL OR AmountPaid = 0)"),
                                {agendaId, partType, partId});
    if (rows > 0) data.notifyChanged(QString(ap::TABLE));
    return rows > 0;
}

AgendaLineRemoveResult RemoveAgendaProductLine(TData& data, int lineId) {
    AgendaLineRemoveResult out;
    Transaction tx(data.database());
    const std::optional<QVariantMap> line =
        lockStoredRow(data, al::TABLE, data.dialect().ident(al::ID) + QStringLiteral(" = ?"), {lineId});
    if (!line) return out;
    const int agendaId = valueOf(*line, al::AgendaID).toInt();
    // The appointment is held before the product, in the order of the booking.
    QVariantMap itemRow;
    // If the appointment is no longer stored the line is still removed; `out.end` then stays an
    // invalid time.
    const std::optional<AgendaSpan> item = lockItem(data, agendaId, &itemRow);
    if (item) out.end = item->end;
    const double qty = valueOf(*line, al::Qty).toDouble();
    const int sold = valueOf(*line, al::QTySold).toInt();
    if (sold > 0) {
        // With a Qty of 3, one sold unit gives SomeSold and three give AllSold.
        out.status = sold >= qty ? AgendaLineRemoval::AllSold : AgendaLineRemoval::SomeSold;
        return out;
    }
    const int fromStock = valueOf(*line, al::FromStock).toInt();
    // FromStock can be lower than Qty, because units booked while the stock was empty took none.
    // Returning Qty instead would invent stock.
    if (fromStock > 0) ChangeProductStock(data, valueOf(*line, al::ProductID).toInt(), fromStock);
    deleteRows(data, al::TABLE, QStringLiteral("ID = ?"), {lineId});
    // Must come after the delete, or the removed line's service time would still count towards the
    // end.
    if (item && valueOf(*line, al::Service).toBool()) out.end = endAfterServices(data, *item, itemRow);
    data.notifyChanged(QString(al::TABLE));
    tx.commit();
    out.status = AgendaLineRemoval::Removed;
    return out;
}

AgendaLineRemoveResult ReduceAgendaProductLine(TData& data, int lineId) {
    AgendaLineRemoveResult out;
    Transaction tx(data.database());
    const std::optional<QVariantMap> line =
        lockStoredRow(data, al::TABLE, data.dialect().ident(al::ID) + QStringLiteral(" = ?"), {lineId});
    if (!line) return out;
    const double qty = valueOf(*line, al::Qty).toDouble();
    const int sold = valueOf(*line, al::QTySold).toInt();
    // Keeps Qty from falling below the units sold: a line of 3 with 1 sold can go to 2 and then to
    // 1, and the next call is refused.
    if (sold > 0 && sold >= qty) {
        out.status = AgendaLineRemoval::AllSold;
        return out;
    }
    if (qty <= 1) {
        out = RemoveAgendaProductLine(data, lineId);
        tx.commit();
        return out;
    }
    QVariantMap itemRow;
    const std::optional<AgendaSpan> item = lockItem(data, valueOf(*line, al::AgendaID).toInt(), &itemRow);
    if (item) out.end = item->end;
    const int productId = valueOf(*line, al::ProductID).toInt();
    const std::vector<QVariantMap> product = selectRows(data, p::TABLE, QStringLiteral("ID = ?"), {productId});
    const bool service = valueOf(*line, al::Service).toBool();
    QVariantMap values{{QString(al::Qty), qty - 1}};
    if (!service) {
        // A unit taken from stock goes back; a product no longer stored takes none back.
        const int fromStock = valueOf(*line, al::FromStock).toInt();
        // Units that came from stock are the first to go: Qty 3 with FromStock 2 becomes 2 and 1.
        // FromStock drops only when the stock change succeeded, so the line keeps its claim to a
        // unit that was not given back.
        if (fromStock > 0 && !product.empty() && ChangeProductStock(data, productId, 1))
            values.insert(QString(al::FromStock), fromStock - 1);
    } else if (!product.empty() && !valueOf(product.front(), p::NotAffectDuration).toBool()) {
        // Takes off the product's present service time, which may differ from the time when the
        // unit was booked. A line of 00:20 with a product now at 00:30 stops at 0 rather than
        // going negative.
        const int left = std::max(0, secondsOf(valueOf(*line, al::ServiceTime)) - secondsOf(valueOf(product.front(), p::ServiceTime)));
        values.insert(QString(al::ServiceTime), timeValue(QTime::fromMSecsSinceStartOfDay(left * 1000)));
    }
    updateRows(data, al::TABLE, values, QStringLiteral("ID = ?"), {lineId});
    // Reads the line's new ServiceTime from the table, hence after the update.
    if (item && service) out.end = endAfterServices(data, *item, itemRow);
    data.notifyChanged(QString(al::TABLE));
    tx.commit();
    out.status = AgendaLineRemoval::Removed;
    return out;
}

bool BookAgendaSale(TData& data, int participationId, const std::vector<std::pair<int, int>>& lineUnits, Money amount) {
    Transaction tx(data.database());
    for (const auto& [lineId, units] : lineUnits) {
        // Lines with no units to sell are passed over and do not make the sale fail.
        if (units <= 0) continue;
        // The claim: the units are sold only while the line still has them unsold.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("UPDATE AgendaProducts SET QTySold = COALESCE(QTySold, 0) + ? "
                                             "WHERE ID = ? AND COALESCE(QTySold, 0) + ? <= Qty"),
                              {units, lineId, units});
        // No row changed means the line is gone or has too few units left: with Qty 3 and 2 sold,
        // one more passes (3 <= 3) but two do not (4 <= 3). Claims made earlier in the loop are
        // still pending then and must be rolled back with the sale.
        if (q.numRowsAffected() != 1) return false;
    }
    QSqlQuery paid = execSql(data.database(),
                             QStringLiteral("UPDATE AgendaParticipants SET AmountPaid = COALESCE(AmountPaid, 0) + ? WHERE ID = ?"),
                             {RoundToCents(amount).toVariant(), participationId});
    // Reached after the line claims, so a missing participation also has to undo them.
    if (paid.numRowsAffected() != 1) return false;
    data.notifyChanged(QString(al::TABLE));
    data.notifyChanged(QString(ap::TABLE));
    tx.commit();
    return true;
}

bool IsAgendaProductBusy(const TData& data, int productId, const AgendaSpan& span, int units) {
    // The product is read without a lock, so the answer can be out of date by the time something
    // is booked; AddAgendaProduct makes its own check under its lock.
    const std::vector<QVariantMap> product = selectRows(data, p::TABLE, QStringLiteral("ID = ?"), {productId});
    if (product.empty()) return false;
    return busyWith(data, product.front(), productId, span, units);
}

AgendaProductResult AddAgendaProduct(TData& data, int agendaId, int productId) {
    AgendaProductResult out;
    Transaction tx(data.database());
    // The appointment first, then the product, in the order of the delete of an appointment that
    // gives back its stock. The product stays locked until the commit: the check of its stock,
    // rentals and capacity and the booking that relies on it are one step for every desk.
    QVariantMap itemRow;
    const std::optional<AgendaSpan> item = lockItem(data, agendaId, &itemRow);
    if (!item) return out;
    const std::optional<QVariantMap> product =
        lockStoredRow(data, p::TABLE, data.dialect().ident(p::ID) + QStringLiteral(" = ?"), {productId});
    if (!product) {
        out.status = AgendaProductStatus::ProductGone;
        return out;
    }
    out.end = item->end;
    const bool service = valueOf(*product, p::Service).toBool();
    const bool counted = valueOf(*product, p::IsCounted).toBool();
    const bool rental = valueOf(*product, p::Rental).toBool();

    const std::vector<QVariantMap> lines =
        selectRows(data, al::TABLE, QStringLiteral("AgendaID = ? AND ProductID = ?"), {agendaId, productId}, QStringLiteral("ID"));
    // A product already on the appointment grows its first line instead of getting a second one.
    // An empty map stands for a new line: its missing values read as 0, so Qty starts at 1.
    const QVariantMap line = lines.empty() ? QVariantMap() : lines.front();
    const double qty = valueOf(line, al::Qty).toDouble() + 1;
    // Asks for the line's whole new quantity, as the overlap query leaves out this appointment's
    // own units. Nothing is written yet at this point.
    if (counted && rental && busyWith(data, *product, productId, *item, int(qty))) {
        out.status = AgendaProductStatus::Busy;
        return out;
    }
    int serviceSeconds = secondsOf(valueOf(line, al::ServiceTime));
    if (service && !valueOf(*product, p::NotAffectDuration).toBool()) serviceSeconds += secondsOf(valueOf(*product, p::ServiceTime));
    int fromStock = valueOf(line, al::FromStock).toInt();
    // Without stock the unit is booked all the same but not counted in FromStock: three bookings
    // against a stock of 2 end with Qty 3 and FromStock 2. Rentals take nothing from stock, since
    // their limit is checked per time span.
    if (counted && !service && !rental && valueOf(*product, p::Stock).toInt() > 0 && ChangeProductStock(data, productId, -1))
        ++fromStock;
    // The service time is capped at 23:59:59, because a longer sum would make an invalid time and
    // be stored as null, losing the whole length.
    const QVariantMap values{{QString(al::AgendaID), agendaId},
                             {QString(al::ProductID), productId},
                             {QString(al::Service), service},
                             {QString(al::Qty), qty},
                             {QString(al::FromStock), fromStock},
                             {QString(al::ServiceTime), timeValue(QTime::fromMSecsSinceStartOfDay(std::min(serviceSeconds, 86399) * 1000))}};
    if (line.isEmpty()) {
        out.lineId = insertRow(data, al::TABLE, values).toInt();
    } else {
        out.lineId = valueOf(line, al::ID).toInt();
        updateRows(data, al::TABLE, values, QStringLiteral("ID = ?"), {out.lineId});
    }
    if (service) {
        // Stays 0 when the appointment keeps its duration; the capacity is then checked over the
        // present span and no new end is saved. The line is already written, so the sum includes
        // the new unit.
        int total = 0;
        if (!valueOf(itemRow, a::NotModifyDuration).toBool()) {
            QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ServiceTime FROM AgendaProducts WHERE AgendaID = ?"), {agendaId});
            while (q.next()) total += std::max(0, secondsOf(q.value(0)));
        }
        AgendaSpan booked = *item;
        // A start at 10:00 with lines of 00:30 and 00:45 ends at 11:15. Capacity is tested over
        // this new span, since the added time may reach into bookings the old span did not touch.
        if (total > 0) booked.end = endAfter(item->start, total);
        if (valueOf(*product, p::ServiceCapacity).toInt() > 0 && busyWith(data, *product, productId, booked, int(qty))) {
            out.status = AgendaProductStatus::Busy;
            return out;  // the line goes back with the transaction
        }
        if (total > 0 && booked.end != item->end) {
            const std::optional<AgendaRow> row = ReadAgendaItem(data, AgendaLayer::Appointments, agendaId);
            AgendaSave save;
            save.change = AgendaChange::Edit;
            save.user = row->user;
            save.loaded = row->item;
            save.item = row->item;
            save.item.end = booked.end;
            const AgendaSaveResult saved = SaveAgendaItem(data, save);
            // Thrown before the commit, so the line is not kept without the time it needs.
            if (!saved.saved()) throw DbError(QStringLiteral("the appointment %1 could not be lengthened").arg(agendaId));
            out.end = booked.end;
        }
    }
    data.notifyChanged(QString(al::TABLE));
    tx.commit();
    out.status = AgendaProductStatus::Added;
    return out;
}

bool AgendaItemHasSoldUnits(const TData& data, int agendaId) {
    // A null QTySold does not satisfy the comparison and so counts as unsold.
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ? AND QTySold > 0"), {agendaId})
               .toInt() > 0;
}

void RemoveAgendaItemBookings(TData& data, int agendaId) {
    Transaction tx(data.database());
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ProductID, FromStock FROM AgendaProducts WHERE AgendaID = ? AND FromStock > 0"),
                          {agendaId});
    // The rows are gathered and the query finished before any stock is changed, so no open result
    // is being read during those writes.
    std::vector<std::pair<int, int>> taken;
    while (q.next()) taken.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    q.finish();
    // Has to happen before the lines are deleted, as they hold the only FromStock used here. Sold
    // units are not looked at; AgendaItemHasSoldUnits answers that for the caller.
    for (const auto& [product, units] : taken) ChangeProductStock(data, product, units);
    if (deleteRows(data, al::TABLE, QStringLiteral("AgendaID = ?"), {agendaId}) > 0) data.notifyChanged(QString(al::TABLE));
    if (deleteRows(data, ap::TABLE, QStringLiteral("AgendaID = ?"), {agendaId}) > 0) data.notifyChanged(QString(ap::TABLE));
    tx.commit();
}

}  // namespace vd
