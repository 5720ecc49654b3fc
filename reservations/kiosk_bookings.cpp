#include "reservations/kiosk_bookings.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "resources/booking_lines.h"

#include <QSqlQuery>

namespace vd {

KioskListOptions kioskListOptions() {
    const WorkstationSettings& s = ws();
    KioskListOptions o;
    o.FreebookingAfter = s.FreebookingAfter;
    o.FreebookingAfterAlways = s.FreebookingAfterAlways;
    o.MinBeforeEnd = s.MinBeforeEnd;
    o.FreeBookkeepBefore = s.FreeBookkeepBefore;
    o.ConfInfront = s.ConfInfront;
    o.ConfirmOnCliRes = s.ConfirmOnCliRes;
    o.TicketResStart = s.TicketResStart;
    o.NotShowVisitsAndStatus = s.NotShowVisitsAndStatus;
    o.PanelColor = s.PanelColor;
    return o;
}

namespace {

// Whether the line is a contract reservation of its inscription: a ContractReserv row of the
// inscription on the line's date and start.
QString contractSql(const QString& alias) {
    return QStringLiteral("CASE WHEN COALESCE(%1.SubscrID, 0) <> 0 AND EXISTS (SELECT 1 FROM ContractReserv CR "
                          "WHERE CR.InscrID = %1.SubscrID AND CR.ResDate = %1.resDate AND CR.StartTime = %1.StartTime) "
                          "THEN 1 ELSE 0 END")
        .arg(alias);
}

// The list's statement: every line field, the slot's end and launch state, the resource with its
// booking group and mapped room, the contract flag and the slot's confirmed places, so that the
// list is one read however many lines it holds. `where` is one of the fixed filters below.
QString listSql(const QString& where) {
    return QStringLiteral(
               "SELECT D.ID, D.AtomID, D.ResID, D.resDate, D.StartTime, D.CliType, D.CliNum, D.Cliname, D.QtyBooked, D.Qtycame, "
               "D.Status, D.Bookdate, D.BookTime, D.GroupID, D.SubscrID, D.PhoneNo, D.ExtStatus, D.SecondPlayer, D.BorrVisits, "
               "D.BorrMoney, D.InscrType, D.VIP, D.Session, D.Joinee, D.Price, D.CheckoutInTime, D.Refunded, D.Started, D.FINISHED, "
               "D.Now, D.ActTime, D.Tanning, D.BorrCC, "
               "A.EndTime, A.LaunchStatus, "
               "R.ID, G.Name, G.UseEnd, CASE WHEN R.IsActivity = ? THEN M.Name ELSE R.Name END, R.Name, R.OccupStatus, R.ResComplete, "
               "R.IDBook, R.MaxQty, R.BlockTickets, %1, %2 "
               "FROM ReservDetails D LEFT JOIN Reservations A ON A.ID = D.AtomID LEFT JOIN Resourses R ON R.ID = D.ResID "
               "LEFT JOIN BookGroupNames G ON G.ID = R.IDBook LEFT JOIN Resourses M ON M.ID = R.MappedTo "
               "WHERE %3 ORDER BY D.StartTime, D.ID")
        .arg(contractSql(QStringLiteral("D")), ConfirmedQuantitySql(QStringLiteral("D")), where);
}

QVariantList listParams(const QVariantList& whereParams) {
    QVariantList p{true};
    p += confirmedQuantityParams();
    p += whereParams;
    return p;
}

KioskBookingRow rowOf(const QSqlQuery& q) {
    KioskBookingRow r;
    int i = 0;
    auto next = [&] { return q.value(i++); };
    r.ID = next().toInt();
    r.AtomID = next().toInt();
    r.ResID = next().toInt();
    r.resDate = storedDate(next());
    r.StartTime = storedTime(next());
    r.CliType = next().toInt();
    r.CliNum = next().toInt();
    r.Cliname = next().toString();
    r.QtyBooked = next().toInt();
    r.Qtycame = next().toInt();
    r.Status = next().toInt();
    r.Bookdate = storedDate(next());
    r.BookTime = storedTime(next());
    r.GroupID = next().toInt();
    r.SubscrID = next().toInt();
    r.PhoneNo = next().toString();
    r.ExtStatus = storedInt(next()).value_or(-1);
    r.SecondPlayer = next().toInt();
    r.BorrVisits = next().toInt();
    r.BorrMoney = Money::fromVariant(next());
    r.InscrType = next().toInt();
    r.VIP = next().toBool();
    r.Session = next().toInt();
    r.Joinee = next().toBool();
    r.Price = Money::fromVariant(next());
    r.CheckoutInTime = storedInt(next());
    r.Refunded = next().toBool();
    r.Started = storedTime(next());
    r.Finished = storedTime(next());
    r.Now = next().toBool();
    r.ActTime = storedTime(next());
    r.Tanning = next().toBool();
    r.BorrCC = Money::fromVariant(next());
    r.FinishTime = storedTime(next());
    r.slotLaunched = next().toInt() == 1;
    r.resourceFound = !next().isNull();
    const QVariant actName = next(), useEnd = next(), roomName = next(), room = next(), roomStatus = next(), resComplete = next(),
                   idBook = next(), maxQty = next(), blockTickets = next();
    if (r.resourceFound) {
        r.ActName = actName.toString();
        r.NotUseEnd = useEnd.toBool();
        r.RoomName = roomName.toString();
        r.Room = room.toString();
        r.RoomStatus = storedInt(roomStatus);
        r.ResComplete = resComplete.toBool();
        r.IDBook = idBook.toInt();
        r.MaxQty = maxQty.toInt();
        r.BlockTickets = blockTickets.toBool();
    }
    r.contract = next().toInt() == 1;
    r.confirmedQuantity = next().toInt();
    return r;
}

// 2Late: only a replaced line can be too late, and a line without its resource never is. It is
// when its place is within the free-booking window (a free booking may have taken it), or when
// the slot's confirmed places fill the resource while it is still unconfirmed.
bool isTooLate(const KioskBookingRow& r, const QDateTime& now, const KioskListOptions& o) {
    if (r.Status != srREPLACED || !r.resourceFound) return false;
    if (r.resDate == now.date() && (o.FreebookingAfter || o.FreebookingAfterAlways) && r.FinishTime.isValid()) {
        const QDateTime from = QDateTime(r.resDate, r.StartTime).addSecs(-60LL * o.FreeBookkeepBefore);
        if (from <= now && now <= QDateTime(r.resDate, r.FinishTime)) return true;
    }
    // A capacity of 0 is no limit (as everywhere a slot's places are counted): such a slot never fills.
    return r.MaxQty > 0 && r.confirmedQuantity >= r.MaxQty && r.ExtStatus == vsNOTCONFIRMED;
}

std::vector<KioskBookingRow> readRows(const TData& data, const QString& where, const QVariantList& whereParams,
                                      const QDateTime& now, const KioskListOptions& options) {
    QSqlQuery q = execSql(data.database(), listSql(where), listParams(whereParams));
    std::vector<KioskBookingRow> out;
    while (q.next()) {
        out.push_back(rowOf(q));
        out.back().tooLate = isTooLate(out.back(), now, options);
    }
    return out;
}

// What of a line counts for the free-booking values.
struct FreeBookingLine {
    QDate date;
    QTime end;
    bool counts = false;
};

FreeBookingLine freeBookingLine(const KioskBookingRow& r) {
    return {r.resDate, r.FinishTime, r.Status != srCANCELED && !r.contract && !r.NotUseEnd && r.FinishTime.isValid()};
}

// A time later than another; an invalid time is earlier than every time (no end yet), and
// midnight itself holds nobody back.
bool laterEnd(const QTime& end, const QTime& than) {
    if (!end.isValid() || end == QTime(0, 0)) return false;
    return !than.isValid() || end > than;
}

}  // namespace

FreeBookingAfter ComputeFreeBookingAfter(const std::vector<KioskBookingRow>& today, const std::vector<KioskBookingRow>& future,
                                         const KioskListOptions& options) {
    FreeBookingAfter out;
    if (options.FreebookingAfter) {
        for (const KioskBookingRow& r : today) {
            const FreeBookingLine l = freeBookingLine(r);
            if (l.counts && laterEnd(l.end, out.time)) out.time = l.end;
        }
    }
    if (options.FreebookingAfterAlways) {
        // The latest end among the lines of the latest day that counts.
        out = {};
        for (const KioskBookingRow& r : future) {
            const FreeBookingLine l = freeBookingLine(r);
            if (!l.counts) continue;
            if (!out.date.isValid() || l.date > out.date) out = {QTime(), l.date};
            if (l.date == out.date && laterEnd(l.end, out.time)) out.time = l.end;
        }
    }
    // MinBeforeEnd earlier; a time before midnight wraps to the end of the day.
    if (out.time.isValid()) out.time = out.time.addSecs(-60 * options.MinBeforeEnd);
    return out;
}

std::vector<KioskBookingRow> LoadClientReservations(const TData& data, int memberNumber, const QDateTime& now, KioskSession& session,
                                                    const KioskListOptions& options) {
    // Only the member's own lines: a client group's line of the same number is not his.
    const QString memberLines = QStringLiteral("D.CliType = ? AND D.CliNum = ? AND D.Status <> ? AND ");
    std::vector<KioskBookingRow> rows = readRows(data, memberLines + QStringLiteral("D.resDate = ?"),
                                                 {0, memberNumber, srCANCELED, now.date()}, now, options);
    std::vector<KioskBookingRow> future;
    if (options.FreebookingAfterAlways)
        future = readRows(data, memberLines + QStringLiteral("D.resDate >= ?"), {0, memberNumber, srCANCELED, now.date()}, now, options);
    const FreeBookingAfter free = ComputeFreeBookingAfter(rows, future, options);
    session.FreeBookingAfterTime = free.time;
    session.FreeBookingAfterDate = free.date;
    return rows;
}

std::optional<KioskBookingRow> ReadKioskBookingRow(const TData& data, int lineId, int memberNumber, const QDateTime& now,
                                                   const KioskListOptions& options) {
    std::vector<KioskBookingRow> rows = readRows(data, QStringLiteral("D.ID = ? AND D.CliType = ? AND D.CliNum = ? AND D.Status <> ?"),
                                                 {lineId, 0, memberNumber, srCANCELED}, now, options);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

QTime KioskConfirmationLimit(const QTime& now, int confInfront) {
    // Past midnight (or a day and more ahead) every start of today may be confirmed.
    const int seconds = QTime(0, 0).secsTo(now) + confInfront * 3600;
    if (confInfront < 0 || seconds >= 24 * 3600) return confInfront < 0 ? now : QTime(23, 59);
    return QTime(0, 0).addSecs(seconds);
}

namespace {

KioskCellAction action1Of(const KioskBookingRow& r, const KioskListOptions& o, const QTime& now) {
    if (r.ExtStatus == vsNOTCONFIRMED) {
        // A booking that has begun is started at once; a sun bed is only confirmed.
        return now <= r.StartTime || r.Tanning ? KioskCellAction::Confirm : KioskCellAction::StartUnconfirmed;
    }
    if (r.ExtStatus == vsSTARTED && !r.Tanning && !o.ConfirmOnCliRes) return KioskCellAction::Stop;
    return KioskCellAction::None;
}

void paint(KioskCellLook& look, int caption, int background, int font, int language) {
    look.caption = caption;
    look.text = GetCaptionNative(caption, language);
    look.background = background;
    look.font = font;
}

}  // namespace

KioskCellLook DrawKioskCell(const KioskBookingRow& r, KioskColumn column, const KioskListOptions& o, const QDateTime& nowAt,
                            int language) {
    KioskCellLook look;
    look.background = o.PanelColor;
    look.font = kKioskWhite;
    const QTime now = nowAt.time();
    switch (column) {
    case KioskColumn::StartTime:
        look.text = r.StartTime.toString(QStringLiteral("HH:mm"));
        break;
    case KioskColumn::ActName:
        look.text = r.ActName;
        break;
    case KioskColumn::RoomName:
        look.text = r.RoomName;
        break;
    case KioskColumn::RoomStatus:
        if (!r.resourceFound) break;
        if (r.RoomStatus.value_or(0) == 0) paint(look, 692, kKioskLime, kKioskGreen, language);
        else paint(look, 693, kKioskRed, kKioskWhite, language);
        break;
    case KioskColumn::ExtStatus:
        if (!r.resourceFound) break;
        switch (r.ExtStatus) {
        case 0: paint(look, 694, kKioskLime, kKioskGreen, language); break;
        case 1: paint(look, 695, kKioskGreen, kKioskLime, language); break;
        case 2: paint(look, 696, kKioskWhite, kKioskRed, language); break;
        case 4: paint(look, 697, kKioskRed, kKioskWhite, language); break;
        case 5: paint(look, 698, kKioskBlack, kKioskRed, language); break;
        default: break;
        }
        break;
    case KioskColumn::Action1: {
        if (r.ExtStatus == vsNOTCONFIRMED && r.StartTime > KioskConfirmationLimit(now, o.ConfInfront)) {
            look.background = kKioskWhite;  // not yet open for confirmation
            break;
        }
        if (r.tooLate) {
            paint(look, 1233, kKioskRed, kKioskYellow, language);
            break;  // shown, never acted on
        }
        if (r.Status == srREPLACED) break;  // a replaced line is never confirmed or started
        const KioskCellAction action = action1Of(r, o, now);
        if (action == KioskCellAction::Stop) {
            paint(look, 700, kKioskWhite, kKioskRed, language);
        } else if (action != KioskCellAction::None) {
            if (o.ConfirmOnCliRes) paint(look, 728, kKioskGreen, kKioskLime, language);
            else if (now < r.StartTime || !r.ResComplete || r.Tanning) paint(look, 699, kKioskGreen, kKioskLime, language);
            else break;  // a whole court that has begun is started from its start cell
        }
        look.action = action;
        break;
    }
    case KioskColumn::Action2:
        if (r.Status == srREPLACED) break;
        if ((r.ExtStatus == vsNOTCONFIRMED || r.ExtStatus == vsNOTSTARTED) && r.ResComplete && !r.Tanning &&
            (r.slotLaunched || r.RoomStatus.value_or(0) == 0 || now >= r.StartTime)) {
            paint(look, 701, kKioskRed, kKioskWhite, language);
            look.action = r.ExtStatus == vsNOTCONFIRMED ? KioskCellAction::StartUnconfirmed : KioskCellAction::Start;
        }
        break;
    case KioskColumn::Action3:
        if (r.Status == srREPLACED) break;
        if ((r.ExtStatus == vsNOTSTARTED || r.ExtStatus == vsSTARTED) && !r.Tanning && r.FinishTime.isValid() && now < r.FinishTime &&
            r.CheckoutInTime.value_or(0) == 0) {
            paint(look, 735, kKioskWhite, kKioskGreen, language);
            look.action = KioskCellAction::CheckoutInTime;
        }
        break;
    }
    return look;
}

KioskLineActions standardKioskLineActions() {
    KioskLineActions a;
    a.confirm = [](TData& data, int lineId, const QDateTime& now) { return ConfirmKioskLine(data, lineId, now); };
    a.start = [](TData& data, int lineId, bool giveBack, const QDateTime& now) {
        return StartKioskLine(data, lineId, giveBack, now);
    };
    a.stop = [](TData& data, int lineId, const QDateTime& now) { return StopKioskSession(data, lineId, now); };
    a.checkoutInTime = [](TData& data, int lineId, const QDateTime&) { return CheckoutKioskLineInTime(data, lineId); };
    return a;
}

namespace {

KioskActionResult run(const std::function<KioskActionResult(TData&, int, const QDateTime&)>& f, TData& data, int lineId,
                      const QDateTime& now) {
    return f ? f(data, lineId, now) : KioskActionResult{};
}

}  // namespace

KioskClickOutcome ClickKioskCell(TData& data, KioskSession& session, const KioskBookingRow& row, KioskColumn column,
                                 const QDateTime& now, const KioskLineActions& actions, const KioskListOptions& options) {
    KioskClickOutcome outcome;
    // The cell is decided on the line as it stands now: another kiosk or the desk may have
    // confirmed, started or replaced it since the list was drawn.
    const std::optional<KioskBookingRow> line = ReadKioskBookingRow(data, row.ID, session.memberNumber, now, options);
    if (!line) return outcome;
    const KioskCellLook look = DrawKioskCell(*line, column, options, now, session.memberLanguage);
    KioskActionResult done;
    switch (look.action) {
    case KioskCellAction::None:
        return outcome;
    case KioskCellAction::Confirm:
        done = run(actions.confirm, data, line->ID, now);
        break;
    case KioskCellAction::StartUnconfirmed:
    case KioskCellAction::Start:
        if (actions.start) done = actions.start(data, line->ID, look.action == KioskCellAction::StartUnconfirmed, now);
        break;
    case KioskCellAction::Stop:
        done = run(actions.stop, data, line->ID, now);
        break;
    case KioskCellAction::CheckoutInTime:
        done = run(actions.checkoutInTime, data, line->ID, now);
        break;
    }
    outcome.message = done.message;
    if (!done.done) return outcome;
    outcome.action = look.action;
    if (column != KioskColumn::Action1 || line->ExtStatus != vsNOTCONFIRMED) return outcome;
    // Arrived: with ConfirmOnCliRes the member has also reported leaving in time; with
    // TicketResStart he gets his start ticket (unless the resource prints none).
    if (options.ConfirmOnCliRes) {
        const KioskActionResult out = run(actions.checkoutInTime, data, line->ID, now);
        outcome.checkedOut = out.done;
        if (!out.done && out.message) outcome.message = out.message;
    }
    if (options.TicketResStart && !line->BlockTickets && actions.printStartTicket) {
        actions.printStartTicket(data, line->ID);
        outcome.ticketPrinted = true;
    }
    return outcome;
}

}  // namespace vd
