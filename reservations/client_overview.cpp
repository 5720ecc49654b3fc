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

struct WeekPayment {
    int id = 0;
    int lineId = 0;
    int group = 0;
    bool booked = false;
    Money incl, excl, vat;
    double vatPercent = 0;
    QString name;
    int clientId = 0;
    Money v1, v2, v3;
};

// The client's other reservation payments of the week, with the booking group and band prices
// of each one's resource, in ID order.
std::vector<WeekPayment> otherPaymentsOfWeek(const TData& data, int clientId, int exceptId, const QDate& from) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT M.ID, M.OrderNoSubscrID, Re.IDBook, M.Booked, M.AmountInclVAT, M.AmountExclvat, "
                                         "M.AmountVAT, O.VatPercent, M.Name, M.ClientID, Re.V1Price, Re.V2Price, Re.V3Price "
                                         "FROM MonthlyPayments M LEFT JOIN ReservDetails O ON O.ID = M.OrderNoSubscrID "
                                         "LEFT JOIN Resourses Re ON Re.ID = O.ResID "
                                         "WHERE M.ActDate >= ? AND M.ActDate < ? AND M.Type = ? AND M.ClientID = ? AND M.ID <> ? "
                                         "ORDER BY M.ID"),
                          {from, from.addDays(7), kReservationPayment, clientId, exceptId});
    std::vector<WeekPayment> out;
    while (q.next()) {
        WeekPayment w;
        w.id = q.value(0).toInt();
        w.lineId = q.value(1).toInt();
        w.group = q.value(2).toInt();
        w.booked = q.value(3).toBool();
        w.incl = Money::fromVariant(q.value(4));
        w.excl = Money::fromVariant(q.value(5));
        w.vat = Money::fromVariant(q.value(6));
        w.vatPercent = q.value(7).toDouble();
        w.name = q.value(8).toString();
        w.clientId = q.value(9).toInt();
        w.v1 = Money::fromVariant(q.value(10));
        w.v2 = Money::fromVariant(q.value(11));
        w.v3 = Money::fromVariant(q.value(12));
        out.push_back(std::move(w));
    }
    return out;
}

// The booked payment of the line's payment row goes, unless it was paid (301) or a direct-debit
// batch collects it (7075). 0 when it went or there was none.
int removeBookedPayment(TData& data, int bookedPaymentId, OverviewCancelResult& result) {
    const std::optional<QVariantMap> row = LockBookedPayment(data, bookedPaymentId);
    if (!row) return 0;
    const Money incl = Money::fromVariant(valueOf(*row, bp::AmountInclVat));
    const Money paid = Money::fromVariant(valueOf(*row, bp::AmountPaid));
    if (incl > Money() && paid > Money()) return kMsgOverviewBookingPaid;
    const int debits = scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM BankExport WHERE IDBP = ?"), {bookedPaymentId}).toInt();
    if (debits > 0) return kMsgOverviewPaymentInBatch;
    UnbookDebitBookedPayment(data, bookedPaymentId, GetCaption(31));
    result.paymentTakenBack = true;
    return 0;
}

// Quikfit: the line's payment and its week, then the line by the cancel path. Inside the
// caller's transaction; a refusal's message, else 0.
int removeSelfServiceBooking(TData& data, const CancelLine& line, const OverviewCancelRequest& request, const OverviewCancelHooks& hooks,
                             OverviewCancelResult& result) {
    const std::vector<QVariantMap> payments =
        selectRows(data, mp::TABLE, QStringLiteral("Type = ? AND OrderNoSubscrID = ?"), {kReservationPayment, line.id}, QStringLiteral("ID"));
    if (line.subscrId <= 0 && !payments.empty()) {
        const QVariantMap& payment = payments.front();
        const int paymentId = valueOf(payment, mp::ID).toInt();
        const int clientId = valueOf(payment, mp::ClientID).toInt();
        const int bookedPaymentId = valueOf(payment, mp::BPID).toInt();
        if (bookedPaymentId > 0)
            if (const int refusal = removeBookedPayment(data, bookedPaymentId, result)) return refusal;

        const QDate weekStart = FirstDayOfWeek(line.resDate);
        const int group = scalar(data.database(), QStringLiteral("SELECT IDBook FROM Resourses WHERE ID = ?"), {line.resId}).toInt();
        std::vector<WeekPayment> week;
        for (WeekPayment& w : otherPaymentsOfWeek(data, clientId, paymentId, weekStart))
            if (w.group == group) week.push_back(std::move(w));
        const int n = int(week.size());
        if (n > 0) {
            const WeekPayment& first = week.front();
            const Money price = n == 1 ? first.v1 : n == 2 ? first.v2 : first.v3;
            result.newPrice = price;
            for (const WeekPayment& w : week) {
                if (w.booked) continue;  // a row paid already keeps what it was paid at
                // The old split's proportion carries the VAT over; a row that had no amount
                // takes its line's VAT percentage.
                const InclVatSplit split = w.incl.isZero() ? SplitInclVat(price, w.vatPercent)
                                                           : SplitInclVatLike(price, InclVatSplit{w.excl, w.vat, w.incl});
                PaymentRowAmounts amounts;
                amounts.Name = w.name;
                amounts.OrderNoSubscrID = w.lineId;
                amounts.ClientID = w.clientId;
                amounts.AmountInclVAT = split.incl;
                amounts.AmountExclvat = split.excl;
                amounts.AmountVAT = split.vat;
                if (!RewriteUnpaidPaymentRow(data, w.id, w.incl, amounts)) continue;
                SetBookingPrice(data, w.lineId, split.incl);
                ++result.repriced;
            }
            const std::pair<int, int> one{week[0].lineId, week[0].id};
            const std::pair<int, int> two = n > 1 ? std::pair<int, int>{week[1].lineId, week[1].id} : std::pair<int, int>{0, 0};
            RelinkPayWeek(data, clientId, group, weekStart, n, one, two);
        } else {
            RemovePayWeek(data, clientId, group, weekStart);
        }
        DeletePaymentRows(data, PaymentRowsOf{kReservationPayment, line.id}, bookedPaymentId <= 0);
    }
    // The line leaves as every removed booking does: what it borrowed (an inscription's visit
    // among it) given back, its slot's places counted again.
    CancelSecondPlayers(data, line.id, false, 0, hooks.giveBack, request.now);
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
