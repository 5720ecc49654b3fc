#include "reservations/multi_court_booking.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/db_log.h"
#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "memberships/entitlement.h"
#include "reservations/booking_cancel.h"
#include "reservations/multi_slot_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <QHash>
#include <algorithm>

namespace vd {

int MultiCourtResult::done() const {
    int n = 0;
    for (const CourtCellOutcome& c : cells) n += c.lineId > 0 ? 1 : 0;
    return n;
}

int MultiCourtDateTest(const QDate& date, const QDateTime& now) {
    const int maxDays = ws().maxResDaysDesktop;
    return maxDays > 0 && date > now.date().addDays(maxDays) ? kMsgTooFarAhead : 0;
}

QStringList MultiCourtCellTexts(const TData& data, const std::vector<CourtCellRef>& cells) {
    QHash<int, QString> names;
    QStringList out;
    for (const CourtCellRef& c : cells) {
        if (!names.contains(c.resId))
            names.insert(c.resId, scalar(data.database(), QStringLiteral("SELECT Name FROM Resourses WHERE ID = ?"), {c.resId}).toString());
        out << c.start.toString(QStringLiteral("hh:mm")) + QLatin1Char(' ') + names.value(c.resId);
    }
    return out;
}

namespace {

QString lineName(const TData& data, int lineId) {
    return scalar(data.database(), QStringLiteral("SELECT Cliname FROM ReservDetails WHERE ID = ?"), {lineId}).toString();
}

bool tooFarAhead(const QDate& date, const QDateTime& now) { return MultiCourtDateTest(date, now) != 0; }

CourtCellOutcome refused(int cell, int message, QStringList args = {}) { return {cell, 0, message, std::move(args)}; }

// The outcome of a booking in a cell. BookClient refuses without a message only when 168 was
// answered No (the entitlement changed after the run asked, and the cell's own question is
// answered No without a box): the cell is listed by that question.
CourtCellOutcome bookedOutcome(int cell, const MemberBookingOutcome& o) {
    CourtCellOutcome c{cell, o.lineId, o.message, o.args};
    if (!o.booked() && c.message == 0) c.message = kMsgConfirmWithoutInscription;
    return c;
}

// Whether each cell's booking would ask 168 (the member's entitlement on the cell's booking group
// at its start, as BookClient looks it up), so that the question is asked once before any cell
// is written. A cell without a slot or blocked asks nothing, nor does any cell in a stop period
// of the member (every cell is refused then).
std::vector<bool> cellsAskingWithoutInscription(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, int memberNumber,
                                                const CellBookingOptions& options, const QDateTime& now) {
    std::vector<bool> asks(cells.size(), false);
    if (IsInStopPeriod(data, memberNumber, date)) return asks;
    QHash<int, SlotResource> resources;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::optional<AtomRow> atom = FindAtom(data, {cells[i].resId, date, cells[i].start});
        if (!atom || atom->status == rsBLOCKED) continue;
        if (!resources.contains(cells[i].resId)) resources.insert(cells[i].resId, ReadSlotResource(data, cells[i].resId));
        const SlotResource& res = resources[cells[i].resId];
        const BookingEntitlement ent = FindEntitlementWithVIPStudent(data, memberNumber, res.bookGroup, date, cells[i].start, now);
        asks[i] = WithoutInscriptionStepOf(res, ent, options.alwaysAskWithoutInscription) == WithoutInscriptionStep::Ask;
    }
    return asks;
}

// A cell the database refused ends the command: it is listed with the later cells.
void endAfterError(MultiCourtResult& out, const DbError& e, int cell, int cells) {
    if (e.connectionLost()) throw e;
    logError(e, lcDb(), QStringLiteral("booking several court cells"));
    out.cells.push_back(refused(cell, kMsgCellNotSaved));
    for (int j = cell + 1; j < cells; ++j) out.cells.push_back(refused(j, kMsgCellNotHandled));
}

BookingSlot slotOf(const AtomRow& atom) {
    return {atom.id, atom.resId, atom.date, atom.start, atom.qtyMax, atom.status == rsBLOCKED};
}

}  // namespace

MultiCourtResult BookMemberInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, int memberNumber,
                                   const MultiCourtHooks& hooks, const QDateTime& now) {
    MultiCourtResult out;
    if (tooFarAhead(date, now)) return out.stopMessage = kMsgTooFarAhead, out;
    if (hooks.booking.addNoShowPenalties && hooks.booking.addNoShowPenalties(data, memberNumber)) return out.stopMessage = kMsgUnpaidNoShows, out;
    const CellBookingOptions options;
    // 168 asked once, before any cell is written: Yes holds for every cell that needs it, No
    // lists those cells and books the others. No box while a cell's booking runs: BookClient's
    // own question is answered from this answer.
    const std::vector<bool> asks = cellsAskingWithoutInscription(data, date, cells, memberNumber, options, now);
    const bool anyAsks = std::find(asks.begin(), asks.end(), true) != asks.end();
    const bool withoutInscription = anyAsks && hooks.confirm && hooks.confirm(kMsgConfirmWithoutInscription, {});
    MemberBookingHooks booking = hooks.booking;
    booking.confirm = [withoutInscription](int message, const QStringList&) {
        return message == kMsgConfirmWithoutInscription && withoutInscription;
    };
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const std::optional<AtomRow> atom = FindAtom(data, {cells[i].resId, date, cells[i].start});
        if (!atom) {
            out.cells.push_back(refused(i, kMsgCellWithoutSlot));
            continue;
        }
        // Hints that spare the transaction; BookClient decides 77, 75, 63 and 61 again with the
        // member and the slot held.
        const BookingSlot slot = slotOf(*atom);
        const int places = ReadSlotResource(data, slot.resId).places();
        int message = 0;
        QStringList args;
        if (slot.blocked) message = kMsgSlotBlocked;
        else if (IsInStopPeriod(data, memberNumber, date)) message = kMsgStopPeriod, args = {date.toString(QStringLiteral("dd.MM.yyyy"))};
        else if (HasTooManyBookingsOnDay(data, memberNumber, date, now.date())) message = kMsgTooManyBookingsOnDay;
        else if (HasTooManyOpenBookings(data, memberNumber, date)) message = kMsgTooManyOpenBookings;
        else if (IsSlotFull(slot.capacity, CountBookedPlaces(data, slot.atomId), places)) message = kMsgSlotFull;
        else if (asks[i] && !withoutInscription) message = kMsgConfirmWithoutInscription;
        if (message != 0) {
            out.cells.push_back(refused(i, message, args));
            continue;
        }
        MemberBookingOutcome o;
        try {
            o = BookClient(data, slot, memberNumber, options, booking, now);
        } catch (const DbError& e) {
            endAfterError(out, e, i, static_cast<int>(cells.size()));
            break;
        }
        out.cells.push_back(bookedOutcome(i, o));
        if (o.booked() && out.addedName.isEmpty()) out.addedName = lineName(data, o.lineId);
    }
    return out;
}

MultiCourtResult BookDayVisitorInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, const HeldDayVisitor& visitor,
                                       const MultiCourtHooks& hooks, const QDateTime& now) {
    MultiCourtResult out;
    if (tooFarAhead(date, now)) return out.stopMessage = kMsgTooFarAhead, out;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const std::optional<AtomRow> atom = FindAtom(data, {cells[i].resId, date, cells[i].start});
        if (!atom) {
            // The command ends here: the cells after it are listed as not handled.
            out.cells.push_back(refused(i, kMsgCellWithoutSlot));
            for (int j = i + 1; j < static_cast<int>(cells.size()); ++j) out.cells.push_back(refused(j, kMsgCellNotHandled));
            break;
        }
        const BookingSlot slot = slotOf(*atom);
        if (slot.blocked) {
            out.cells.push_back(refused(i, kMsgSlotBlocked));
            continue;
        }
        // The claim inside BookClient refuses a cell where his persons do not fit (61).
        MemberBookingOutcome o;
        try {
            // The slot held and found open, then his places claimed, in one transaction.
            o = BookClient(data, slot, BookingClient::visitor(visitor), SlotRunLineOptions{}, hooks.booking, now);
        } catch (const DbError& e) {
            endAfterError(out, e, i, static_cast<int>(cells.size()));
            break;
        }
        out.cells.push_back({i, o.lineId, o.message, o.args});
        if (o.booked() && out.addedName.isEmpty()) out.addedName = lineName(data, o.lineId);
    }
    return out;
}

namespace {

MultiCourtResult cancelInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, int cliType, int number,
                               const MultiCourtHooks& hooks, const QDateTime& now) {
    MultiCourtResult out;
    // A member by his number; a day visitor by his DayVisitors number (every day visitor's line
    // has CliNum 0, so number 0 would match them all: nobody is cancelled then).
    const QString who = cliType == rtDAYVISITOR ? QStringLiteral("(CliNum = ? OR DayVisNo = ?)") : QStringLiteral("CliNum = ? AND ? > 0");
    std::vector<int> lineOfCell(cells.size(), 0);
    std::vector<int> lines;
    for (size_t i = 0; i < cells.size() && number > 0; ++i) {
        if (const std::optional<AtomRow> atom = FindAtom(data, {cells[i].resId, date, cells[i].start})) {
            lineOfCell[i] = scalar(data.database(),
                                   data.dialect().limit(QStringLiteral("SELECT ID FROM ReservDetails WHERE AtomID = ? AND CliType = ? AND ") + who +
                                                            QStringLiteral(" AND COALESCE(Status, 0) <> ? ORDER BY ID"),
                                                        1),
                                   {atom->id, cliType, number, number, srCANCELED})
                                .toInt();
            if (lineOfCell[i] > 0) lines.push_back(lineOfCell[i]);
        }
    }
    // The run's cancel: 79 asked once before the first cell is cancelled.
    const std::function<bool()> confirmLate = [&hooks] { return hooks.confirm && hooks.confirm(kMsgConfirmLateCancel, {}); };
    const std::vector<int> cancelled = CancelRunLines(data, lines, confirmLate, now);
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const int lineId = lineOfCell[i];
        if (lineId > 0 && std::find(cancelled.begin(), cancelled.end(), lineId) != cancelled.end()) out.cells.push_back({i, lineId, 0, {}});
        else out.cells.push_back(refused(i, kMsgCellNothingToCancel));
    }
    return out;
}

}  // namespace

MultiCourtResult CancelMemberInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, int memberNumber,
                                     const MultiCourtHooks& hooks, const QDateTime& now) {
    return cancelInCells(data, date, cells, 0, memberNumber, hooks, now);
}

MultiCourtResult CancelDayVisitorInCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, int dayVisitorNumber,
                                         const MultiCourtHooks& hooks, const QDateTime& now) {
    return cancelInCells(data, date, cells, rtDAYVISITOR, dayVisitorNumber, hooks, now);
}

namespace {
int updateCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, const QVariantMap& values) {
    Transaction tx(data.database());
    int changed = 0;
    for (const CourtCellRef& c : cells)
        if (const std::optional<AtomRow> atom = FindAtom(data, {c.resId, date, c.start}))
            changed += UpdateAtom(data, atom->id, values) ? 1 : 0;
    tx.commit();
    return changed;
}
}  // namespace

int BlockCells(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, bool block) {
    return updateCells(data, date, cells, {{QStringLiteral("Status"), block ? rsBLOCKED : 0}});
}

int SetCellsReservationStatus(TData& data, const QDate& date, const std::vector<CourtCellRef>& cells, std::optional<int> status) {
    return updateCells(data, date, cells, {{QStringLiteral("RStatus"), status ? QVariant(*status) : QVariant(QMetaType(QMetaType::Int))}});
}

}  // namespace vd
