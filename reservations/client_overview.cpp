#include "reservations/client_overview.h"

#include "core/base/date_routines.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/reader_billing.h"
#include "members/member_fields.h"
#include "ledger/booked_payments.h"
#include "ledger/monthly_payments.h"
#include "ledger/take_back.h"
#include "ledger/vat_split.h"
#include "resources/booking_lines.h"
#include "resources/inscription_bookings.h"
#include "resources/slot_places.h"
#include "memberships/inscriptions.h"
#include "reservations/booking_visit.h"
#include "reservations/group_lines.h"

#include <algorithm>

#include <QSqlQuery>

namespace vd {

namespace {

constexpr int kCapNotCome = 698;
constexpr int kCapDone = 697;
constexpr int kCapYes = 729;
constexpr int kReservationPayment = 5;  // MonthlyPayments.Type of a booking's payment
constexpr int kMemberLine = 0;          // CliType of a member's line

int clientType(OverviewClientKind kind) {
    switch (kind) {
    case OverviewClientKind::Member: return kMemberLine;
    case OverviewClientKind::DayVisitor: return rtDAYVISITOR;
    case OverviewClientKind::Group: return rtGROUP;
    }
    return kMemberLine;
}

QString clientColumn(OverviewClientKind kind) {
    switch (kind) {
    case OverviewClientKind::Member: return QStringLiteral("O.CliNum");
    case OverviewClientKind::DayVisitor: return QStringLiteral("O.DayVisNo");
    case OverviewClientKind::Group: return QStringLiteral("O.GroupID");
    }
    return QStringLiteral("O.CliNum");
}

}  // namespace

QString OverviewClientName(const TData& data, const OverviewClient& client) {
    QString name;
    if (client.kind == OverviewClientKind::Member) {
        name = MemberFullNameOf(data, client.id);
    } else if (client.kind == OverviewClientKind::DayVisitor) {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, LastName FROM DayVisitors WHERE ID = ?"), {client.id});
        if (q.next()) name = (q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()).trimmed();
    }
    return name;
}

QString OverviewTitle(const TData& data, const OverviewClient& client) {
    const QString name = OverviewClientName(data, client);
    const QString title = GetCaption(kCapOverviewTitle);
    return name.isEmpty() ? title : title + QStringLiteral(": ") + name;
}

QString OverviewChannelText(const QVariant& code) {
    if (code.isNull()) return QString();
    switch (code.toInt()) {
    case 0: return GetCaption(1497);
    case 1: return GetCaption(378);
    case 2: return GetCaption(1316);
    case 3: return QStringLiteral("Internet");
    case 4: return GetCaption(419);
    case 5: return GetCaption(525);
    default: return QString();
    }
}

bool OverviewHasLightRelays(const TData& data) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM TCPIPRelay WHERE IDAct > 0")).toInt() > 0;
}

OverviewStatement ClientOverviewQuery(const OverviewClient& client, bool withLights) {
    // Everything the list shows comes with the line (the booking group's name and, with light
    // relays, the slot's light), so that a long list costs one statement; the client's lines
    // are found through the index on (CliType, CliNum), the day visitor's on DayVisNo and the
    // group's on GroupID.
    QString sql = QStringLiteral(
        "SELECT O.ID, O.AtomID, O.ResID, O.resDate, O.StartTime, O.CliType, O.CliNum, O.QtyBooked, O.Status, O.ExtStatus, "
        "O.SubscrID, O.Price, O.CancelTime, O.Bookdate, O.BookTime, O.BorrMoney, O.BorrVisits, O.BorrCC, O.CancelType, "
        "O.ResType, O.BasketID, O.TopayAfterCancel, R.Name, R.IDBook, G.Name");
    sql += withLights ? QStringLiteral(", A.LightOn, A.LightCnt") : QStringLiteral(", NULL, NULL");
    sql += QStringLiteral(" FROM ReservDetails O JOIN Resourses R ON R.ID = O.ResID LEFT JOIN BookGroupNames G ON G.ID = R.IDBook");
    if (withLights) sql += QStringLiteral(" LEFT JOIN Reservations A ON A.ID = O.AtomID");
    sql += QStringLiteral(" WHERE O.CliType = ? AND %1 = ? ORDER BY O.resDate DESC, O.StartTime DESC, O.ID DESC")
               .arg(clientColumn(client.kind));
    return {sql, {clientType(client.kind), client.id}};
}

std::vector<OverviewLine> ReadClientOverview(const TData& data, const OverviewClient& client, bool withLights) {
    const OverviewStatement st = ClientOverviewQuery(client, withLights);
    QSqlQuery q = execSql(data.database(), st.sql, st.params);
    std::vector<OverviewLine> out;
    // The rows are read to the end before any text is looked up: a caption read on the same
    // connection would end an open result.
    struct Codes {
        QVariant cancelType, resType;
        int basket = 0, topay = 0, lightCnt = 0;
    };
    std::vector<Codes> codes;
    while (q.next()) {
        OverviewLine l;
        l.id = q.value(0).toInt();
        l.atomId = q.value(1).toInt();
        l.resId = q.value(2).toInt();
        l.resDate = storedDate(q.value(3));
        l.startTime = storedTime(q.value(4));
        l.cliType = q.value(5).toInt();
        l.cliNum = q.value(6).toInt();
        l.qtyBooked = q.value(7).toInt();
        l.status = q.value(8).toInt();
        l.extStatus = q.value(9).toInt();
        l.subscrId = q.value(10).toInt();
        l.price = Money::fromVariant(q.value(11));
        l.cancelTime = q.value(12).toDateTime();
        l.bookDate = storedDate(q.value(13));
        l.bookTime = storedTime(q.value(14));
        l.borrMoney = Money::fromVariant(q.value(15));
        l.borrVisits = q.value(16).toInt();
        l.borrCC = Money::fromVariant(q.value(17));
        l.resName = q.value(22).toString();
        l.idBook = q.value(23).toInt();
        l.actName = q.value(24).toString();
        if (withLights) l.lightOn = storedTime(q.value(25));
        codes.push_back({q.value(18), q.value(19), q.value(20).toInt(), q.value(21).toInt(), withLights ? q.value(26).toInt() : 0});
        out.push_back(std::move(l));
    }
    for (size_t i = 0; i < out.size(); ++i) {
        OverviewLine& l = out[i];
        const Codes& c = codes[i];
        l.cancStatusStr = OverviewChannelText(c.cancelType);
        l.resTypeStr = OverviewChannelText(c.resType);
        if (c.basket > 1) l.penaltyApplied = GetCaption(kCapYes);
        if (c.lightCnt > 0) l.lightFailures = GetCaption(kCapYes);
        l.qtyCalc = l.cliType == kMemberLine ? l.qtyBooked : 1;
        l.statusStr = GetCaption(bookingStatusCaption(l.status, c.topay));
        l.extStatusStr = GetCaption(l.extStatus == vsNOTCONFIRMED || l.extStatus == vsNOTDONE ? kCapNotCome : kCapDone);
        l.weekday = GetWeekdayCaption(l.resDate);
    }
    return out;
}

int PositionOnCurrentBooking(const std::vector<OverviewLine>& lines, const QDateTime& now) {
    const QDate today = now.date();
    // Whole minutes from now to the start: a start 15 minutes ago or later still counts as current.
    const auto current = [&](const OverviewLine& l) {
        if (l.resDate > today) return true;
        if (l.resDate < today) return false;
        const int minutes = int(now.time().secsTo(l.startTime) / 60);
        return minutes >= -15;
    };
    int i = 0;
    while (i < int(lines.size()) && !current(lines[size_t(i)])) ++i;
    if (i >= int(lines.size()) || lines[size_t(i)].resDate < today) return 0;
    return i;
}

bool NextWeekOffered(const OverviewLine& line, const QDate& today, bool resNextWeek) {
    return resNextWeek && line.resDate.isValid() && line.resDate.addDays(7) >= today;
}

namespace {

namespace mp = tbl::MonthlyPayments;
namespace bp = tbl::BookedPayments;

// A reservation payment row the removal may write, with the booking group and band prices of its
// booking line's resource.
struct WeekPayment {
    int id = 0;
    int lineId = 0;
    int group = 0;
    int clientId = 0;
    QDate actDate;
    int bookedPaymentId = 0;
    bool booked = false;
    Money paid;  // AmountPaid of the row: what it moved to its booking, or was paid
    Money incl, excl, vat;
    double vatPercent = 0;
    QString name;
    Money v1, v2, v3;
};

// The line's own reservation payment rows and the client's of the week starting `from`, read and
// locked in ID order in one statement, as a direct-debit batch locks the rows it selects: a batch
// that took one of them first is waited for and its booking then seen; one that comes later waits
// and finds the rows removed or repriced. Only the payment rows are locked (the joined line and
// resource are only read).
std::vector<WeekPayment> lockPaymentRows(TData& data, int lineId, int clientId, const QDate& from) {
    QString sql = QStringLiteral(
        "SELECT M.ID, M.OrderNoSubscrID, Re.IDBook, M.ClientID, M.ActDate, M.BPID, M.Booked, M.AmountPaid, M.AmountInclVAT, "
        "M.AmountExclvat, M.AmountVAT, O.VatPercent, M.Name, Re.V1Price, Re.V2Price, Re.V3Price "
        "FROM MonthlyPayments M LEFT JOIN ReservDetails O ON O.ID = M.OrderNoSubscrID "
        "LEFT JOIN Resourses Re ON Re.ID = O.ResID "
        "WHERE M.Type = ? AND (M.OrderNoSubscrID = ? OR (M.ClientID = ? AND M.ActDate >= ? AND M.ActDate < ?)) ORDER BY M.ID");
    if (const QString lock = data.dialect().lockRows(); !lock.isEmpty()) sql += QLatin1Char(' ') + lock + QStringLiteral(" OF M");
    QSqlQuery q = execSql(data.database(), sql, {kReservationPayment, lineId, clientId, from, from.addDays(7)});
    std::vector<WeekPayment> out;
    while (q.next()) {
        WeekPayment w;
        w.id = q.value(0).toInt();
        w.lineId = q.value(1).toInt();
        w.group = q.value(2).toInt();
        w.clientId = q.value(3).toInt();
        w.actDate = storedDate(q.value(4));
        w.bookedPaymentId = q.value(5).toInt();
        w.booked = q.value(6).toBool();
        w.paid = Money::fromVariant(q.value(7));
        w.incl = Money::fromVariant(q.value(8));
        w.excl = Money::fromVariant(q.value(9));
        w.vat = Money::fromVariant(q.value(10));
        w.vatPercent = q.value(11).toDouble();
        w.name = q.value(12).toString();
        w.v1 = Money::fromVariant(q.value(13));
        w.v2 = Money::fromVariant(q.value(14));
        w.v3 = Money::fromVariant(q.value(15));
        out.push_back(std::move(w));
    }
    return out;
}

constexpr Money kPaidAbove = Money::fromRaw(10);  // more than 0.001 counts as paid

// Whether a row's booked payment keeps the row as it is: paid (`paidMessage`) or collected by a
// direct-debit batch (`batchMessage`). The booking is locked first: a desk paying it meanwhile
// either paid it before (and this refuses) or waits and then finds it gone or repriced. 0: open.
int bookingRefusal(TData& data, int bookedPaymentId, int paidMessage, int batchMessage) {
    const std::optional<QVariantMap> row = LockBookedPayment(data, bookedPaymentId);
    if (!row) return 0;
    const Money incl = Money::fromVariant(valueOf(*row, bp::AmountInclVat));
    const Money paid = Money::fromVariant(valueOf(*row, bp::AmountPaid));
    if (incl > Money() && paid > Money()) return paidMessage;
    // Read after the payment rows' lock: a batch that booked one of them has written its debit.
    const int debits = scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM BankExport WHERE IDBP = ?"), {bookedPaymentId}).toInt();
    return debits > 0 ? batchMessage : 0;
}

// Whether another attendance of the week may take a new price: not when it was paid or a batch
// collects it.
int weekRowRefusal(TData& data, const WeekPayment& w) {
    if (w.bookedPaymentId > 0) return bookingRefusal(data, w.bookedPaymentId, kMsgOverviewWeekPaid, kMsgOverviewWeekInBatch);
    return w.booked || w.paid > kPaidAbove ? kMsgOverviewWeekPaid : 0;
}

// Quikfit, a line without inscription: its payment taken back and the client's other attendances
// of its week and booking group repriced at the band of their count. Every row is checked before
// anything is written; a refusal's message, else 0. Inside the caller's transaction.
int takeBackSelfServicePayment(TData& data, const CancelLine& line, OverviewCancelResult& result) {
    const QDate weekStart = FirstDayOfWeek(line.resDate);
    std::vector<WeekPayment> rows = lockPaymentRows(data, line.id, line.cliNum, weekStart);
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const WeekPayment& w) { return w.lineId == line.id; });
    if (own == rows.end()) return 0;  // no payment row: the line goes alone
    if (own->clientId != line.cliNum) rows = lockPaymentRows(data, line.id, own->clientId, weekStart);
    const WeekPayment mine = *std::find_if(rows.begin(), rows.end(), [&](const WeekPayment& w) { return w.lineId == line.id; });

    if (mine.bookedPaymentId > 0) {
        if (const int refusal = bookingRefusal(data, mine.bookedPaymentId, kMsgOverviewBookingPaid, kMsgOverviewPaymentInBatch))
            return refusal;
    } else if (mine.booked || mine.paid > kPaidAbove) {
        return kMsgOverviewBookingPaid;
    }
    const int group = scalar(data.database(), QStringLiteral("SELECT IDBook FROM Resourses WHERE ID = ?"), {line.resId}).toInt();
    std::vector<WeekPayment> week;
    for (const WeekPayment& w : rows)
        if (w.lineId != line.id && w.clientId == mine.clientId && w.actDate >= weekStart && w.actDate < weekStart.addDays(7) &&
            w.group == group)
            week.push_back(w);
    for (const WeekPayment& w : week)
        if (const int refusal = weekRowRefusal(data, w)) return refusal;

    // Everything checked: now written.
    if (mine.bookedPaymentId > 0 && UnbookDebitBookedPayment(data, mine.bookedPaymentId, GetCaption(31))) result.paymentTakenBack = true;
    const int n = int(week.size());
    if (n > 0) {
        const WeekPayment& first = week.front();
        const Money price = n == 1 ? first.v1 : n == 2 ? first.v2 : first.v3;
        result.newPrice = price;
        for (const WeekPayment& w : week) {
            // The old split's proportion carries the VAT over; a row that had no amount takes
            // its line's VAT percentage.
            const InclVatSplit split =
                w.incl.isZero() ? SplitInclVat(price, w.vatPercent) : SplitInclVatLike(price, InclVatSplit{w.excl, w.vat, w.incl});
            PaymentRowAmounts amounts;
            amounts.Name = w.name;
            amounts.OrderNoSubscrID = w.lineId;
            amounts.ClientID = w.clientId;
            amounts.AmountInclVAT = split.incl;
            amounts.AmountExclvat = split.excl;
            amounts.AmountVAT = split.vat;
            const bool repriced = w.bookedPaymentId > 0 ? RepriceOpenlyBookedInstalment(data, w.id, w.bookedPaymentId, w.incl, amounts)
                                                        : RewriteUnpaidPaymentRow(data, w.id, w.incl, amounts);
            if (!repriced) return kMsgOverviewWeekChanged;
            SetBookingPrice(data, w.lineId, split.incl);
            ++result.repriced;
        }
        const std::pair<int, int> one{week[0].lineId, week[0].id};
        const std::pair<int, int> two = n > 1 ? std::pair<int, int>{week[1].lineId, week[1].id} : std::pair<int, int>{0, 0};
        RelinkPayWeek(data, mine.clientId, group, weekStart, n, one, two);
    } else {
        RemovePayWeek(data, mine.clientId, group, weekStart);
    }
    // The line's rows were all locked and checked above.
    DeletePaymentRows(data, PaymentRowsOf{kReservationPayment, line.id}, false);
    return 0;
}

// Quikfit: the line's payment and its week, then the line by the cancel path. Inside the
// caller's transaction; a refusal's message, else 0.
int removeSelfServiceBooking(TData& data, const CancelLine& line, const OverviewCancelRequest& request, const OverviewCancelHooks& hooks,
                             OverviewCancelResult& result) {
    if (line.subscrId <= 0)
        if (const int refusal = takeBackSelfServicePayment(data, line, result)) return refusal;
    // A line on an inscription gives its visit back once: the visits it borrowed go back with
    // the rest of its borrowing; a visit its check-in counted (nothing borrowed) goes back here.
    // A line that never came had no visit counted and gets none.
    const std::optional<CheckinLine> seen = ReadCheckinLine(data, line.id);
    const bool came = seen && CheckinLineCame(*seen);
    // The line leaves as every removed booking does: what it borrowed (visits, minutes, club
    // card) given back, its second player freed, its slot's places counted again.
    const SecondPlayerCancel gone = CancelSecondPlayers(data, line.id, false, 0, hooks.giveBack, request.now);
    result.givenBack = gone.own;
    // A member booked through a client group leaves the group line's count of members too.
    if (gone.done && line.groupId > 0 && line.cliType != rtGROUP && line.status != srCANCELED)
        ReduceGroupLineQty(data, line.atomId, line.groupId, line.qtyBooked);
    if (line.subscrId > 0 && came && line.status != srCANCELED && !(gone.own.inscriptionId == line.subscrId && gone.own.visits > 0))
        if (addInscriptionVisitsDone(data, line.subscrId, -1)) {
            result.givenBack.inscriptionId = line.subscrId;
            result.givenBack.visits += 1;
        }
    return 0;
}

}  // namespace

OverviewCancelResult CancelOverviewLine(TData& data, const OverviewCancelRequest& request, const OverviewCancelHooks& hooks) {
    OverviewCancelResult result;
    if (!request.mayCancel || request.lineId <= 0) return result;
    const std::vector<QVariantMap> rows =
        selectRows(data, tbl::ReservDetails::TABLE, data.dialect().ident(tbl::ReservDetails::ID) + QStringLiteral(" = ?"), {request.lineId});
    if (rows.empty()) return result;
    const CancelLine seen = cancelLineFromRow(rows.front());
    const QString resName = scalar(data.database(), QStringLiteral("SELECT Name FROM Resourses WHERE ID = ?"), {seen.resId}).toString();
    if (!hooks.askYesNo || !hooks.askYesNo(GetMessageText(kMsgConfirmOverviewCancel).arg(resName))) {
        result.outcome = OverviewCancelOutcome::Declined;
        return result;
    }

    if (!request.quikfit) {
        CancelRequest cancel;
        cancel.lineId = request.lineId;
        cancel.sender = CancelSender::ListDelete;
        cancel.now = request.now;
        cancel.confirmLateCharge = hooks.confirmLateCharge;
        cancel.minutesOnOpenInscription = true;
        cancel.noFeeOnInscription = true;
        cancel.keepPrice = true;
        cancel.groupMemberAsAnyLine = true;
        result.cancel = CancelBookingLine(data, cancel, hooks.giveBack);
        if (result.cancel.kind != CancelKind::Nothing) result.outcome = OverviewCancelOutcome::Cancelled;
        return result;
    }

    int refusal = 0;
    {
        Transaction tx(data.database());
        const std::optional<QVariantMap> row = LockBookingLine(data, request.lineId);
        if (!row) {
            tx.commit();
            return result;
        }
        // A refusal comes before anything is written; the guard then ends without a commit.
        refusal = removeSelfServiceBooking(data, cancelLineFromRow(*row), request, hooks, result);
        if (refusal == 0) tx.commit();
    }
    if (refusal != 0) {
        result = OverviewCancelResult{};
        result.outcome = OverviewCancelOutcome::Refused;
        result.message = refusal;
        if (hooks.tell) hooks.tell(refusal);
        return result;
    }
    result.outcome = OverviewCancelOutcome::Removed;
    return result;
}

}  // namespace vd
