#include "reservations/vip_refund.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/texts/messages.h"
#include "ledger/minute_credit.h"
#include "memberships/inscriptions.h"
#include "resources/booking_lines.h"

#include <QSqlQuery>

namespace vd {

namespace {

namespace rd = tbl::ReservDetails;

constexpr int kMsgPartnerRefund = 171;  // the reason of the partner's credit back
constexpr int kMsgOwnRefund = 172;      // the reason of the player's own credit back

struct RefundResource {
    bool resComplete = false;
    bool notRefundVIP = false;
    bool notRefundWithCC = false;
    int players = 1;
    QString roomName;  // an activity's room (MappedTo), else the resource itself
};

std::optional<RefundResource> readResource(const TData& data, int resId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT R.ResComplete, R.NotRefundVIP, R.NotRefundWithCC, R.MaxQty, "
                                         "CASE WHEN R.IsActivity = ? THEN M.Name ELSE R.Name END "
                                         "FROM Resourses R LEFT JOIN Resourses M ON M.ID = R.MappedTo WHERE R.ID = ?"),
                          {true, resId});
    if (!q.next()) return std::nullopt;
    RefundResource r;
    r.resComplete = q.value(0).toBool();
    r.notRefundVIP = q.value(1).toBool();
    r.notRefundWithCC = q.value(2).toBool();
    r.players = std::max(1, q.value(3).toInt());
    r.roomName = q.value(4).toString();
    return r;
}

struct BorrowedLine {
    int id = 0;
    int atomId = 0;
    int resId = 0;
    int cliNum = 0;
    QDate resDate;
    QTime startTime;
    Money borrMoney;
    Money borrCC;
    int borrVisits = 0;
    int subscrId = 0;
    int inscrType = 0;
    bool vip = false;
    bool joinee = false;
    bool now = false;  // booked for immediate use
};

BorrowedLine borrowedLine(const QVariantMap& row) {
    auto i = [&](const ColumnName& c) { return storedInt(valueOf(row, c)).value_or(0); };
    BorrowedLine l;
    l.id = i(rd::ID);
    l.atomId = i(rd::AtomID);
    l.resId = i(rd::ResID);
    l.cliNum = i(rd::CliNum);
    l.resDate = storedDate(valueOf(row, rd::resDate));
    l.startTime = storedTime(valueOf(row, rd::StartTime));
    l.borrMoney = Money::fromVariant(valueOf(row, rd::BorrMoney));
    l.borrCC = Money::fromVariant(valueOf(row, rd::BorrCC));
    l.borrVisits = i(rd::BorrVisits);
    l.subscrId = i(rd::SubscrID);
    l.inscrType = i(rd::InscrType);
    l.vip = valueOf(row, rd::VIP).toBool();
    l.joinee = valueOf(row, rd::Joinee).toBool();
    l.now = valueOf(row, QStringLiteral("Now")).toBool();
    return l;
}

bool memberStored(const TData& data, int number) {
    return number > 0 && scalar(data.database(), QStringLiteral("SELECT Number FROM Members WHERE Number = ?"), {number}).isValid();
}

// The inscription and whether its type is a VIP type; nothing when either is missing.
std::optional<bool> inscriptionTypeIsVip(const TData& data, int inscription) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT T.VIP FROM Inscriptions I JOIN InscrTypes T ON T.ID = I.SubscrID WHERE I.ID = ?"),
                          {inscription});
    if (!q.next()) return std::nullopt;
    return q.value(0).toBool();
}

bool inscriptionStored(const TData& data, int inscription) {
    return scalar(data.database(), QStringLiteral("SELECT ID FROM Inscriptions WHERE ID = ?"), {inscription}).isValid();
}

// The partner: the slot's first other line in the dialog's order that still stands; a cancelled
// line had its borrowing given back by its cancel, a replaced one gave its place away.
std::optional<int> partnerLineOf(const TData& data, const BorrowedLine& line) {
    const QVariant id = scalar(data.database(),
                               QStringLiteral("SELECT ID FROM ReservDetails WHERE AtomID = ? AND ID <> ? AND COALESCE(Status, 0) <> ? "
                                              "AND COALESCE(Status, 0) <> ? ORDER BY Bookdate, BookTime, ID"),
                               {line.atomId, line.id, srCANCELED, srREPLACED});
    if (!id.isValid()) return std::nullopt;
    return id.toInt();
}

Money shareOf(Money amount, int divisor) { return RoundToCents(Money::fromRaw(divRoundHalfEven(amount.raw(), divisor))); }

class Refund {
public:
    Refund(TData& data, const RefundResource& res, const BorrowedLine& checkedIn, const GiveBackHooks& hooks, VipRefundRules rules)
        : data_(data), res_(res), checkedIn_(checkedIn), hooks_(hooks), rules_(rules) {}

    // What the line gets back; `visitsTo` the inscription the visits go back to (0: none).
    LineRefund give(const BorrowedLine& line, RefundShare share, int messageNo, int visitsTo) {
        LineRefund out;
        out.lineId = line.id;
        const int divisor = share == RefundShare::All ? 1 : res_.players;
        const QString reason =
            checkedIn_.startTime.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + GetMessageText(messageNo).arg(res_.roomName);
        const Money minutes = shareOf(line.borrMoney, divisor);
        if (!minutes.isZero() && ChangeMinuteCredit(data_, line.cliNum, line.id, reason, minutes, checkedIn_.resDate))
            out.minutes = minutes;
        const Money clubCard = shareOf(line.borrCC, divisor);
        if (!res_.notRefundWithCC && clubCard.raw() >= 10 && hooks_.refundClubCard &&
            hooks_.refundClubCard(data_, line.cliNum, line.id, line.resId, clubCard))
            out.clubCard = clubCard;
        // The kiosk gives back whole visits of the share only; the desk rounds the share.
        const int visits = rules_ == VipRefundRules::Kiosk ? (line.borrVisits > 0 ? line.borrVisits / divisor : 0)
                                                           : DivideVisits(line.borrVisits, divisor);
        if (visitsTo > 0 && visits > 0 && addInscriptionVisitsDone(data_, visitsTo, -visits)) out.visits = visits;
        // What came back is no longer borrowed: a later cancel in time gives back only the rest.
        QVariantMap lowered;
        if (!out.minutes.isZero()) lowered.insert(QString(rd::BorrMoney), (line.borrMoney - out.minutes).toVariant());
        if (!out.clubCard.isZero()) lowered.insert(QString(rd::BorrCC), (line.borrCC - out.clubCard).toVariant());
        if (out.visits != 0) lowered.insert(QString(rd::BorrVisits), line.borrVisits - out.visits);
        if (!lowered.isEmpty()) UpdateBookingLine(data_, line.id, lowered);
        return out;
    }

    static int DivideVisits(int visits, int divisor) { return visits > 0 ? int(divRoundHalfEven(visits, divisor)) : 0; }

private:
    TData& data_;
    const RefundResource& res_;
    const BorrowedLine& checkedIn_;
    const GiveBackHooks& hooks_;
    VipRefundRules rules_;
};

}  // namespace

std::optional<VipRefundModes> ChooseVipRefundModes(bool resComplete, bool notRefundVIP, bool vip, bool joinee) {
    if (!resComplete && !notRefundVIP) {
        if (!vip) return std::nullopt;
        return VipRefundModes{RefundShare::All, RefundShare::None};
    }
    if (vip && joinee) return VipRefundModes{RefundShare::All, RefundShare::PlayerShare};
    if (joinee) return VipRefundModes{RefundShare::None, RefundShare::PlayerShare};
    if (vip && !notRefundVIP) return VipRefundModes{RefundShare::PlayerShare, RefundShare::None};
    return std::nullopt;
}

std::optional<int> LockRefundLines(TData& data, int lineId) {
    // The lower ID first: a cancel of the partner (which holds its line and its second player's
    // in that order) or a refund from the partner's side takes the same two lines in the same
    // order, so neither waits on a line the other holds.
    std::optional<int> partnerId;
    const auto seen = selectRows(data, rd::TABLE, QStringLiteral("ID = ?"), {lineId});
    if (!seen.empty()) {
        const BorrowedLine l = borrowedLine(seen.front());
        if (l.atomId > 0) partnerId = partnerLineOf(data, l);
    }
    LockBookingLinesInIdOrder(data, {lineId, partnerId.value_or(0)});
    return partnerId;
}

VipRefundResult RefundVIPBorrowing(TData& data, int lineId, const GiveBackHooks& hooks, VipRefundRules rules) {
    VipRefundResult result;
    Transaction tx(data.database());
    const std::optional<int> partnerId = LockRefundLines(data, lineId);
    const std::optional<QVariantMap> row = LockBookingLine(data, lineId);
    if (!row) {
        tx.commit();
        return result;
    }
    const BorrowedLine line = borrowedLine(*row);
    const std::optional<RefundResource> res = readResource(data, line.resId);
    std::optional<VipRefundModes> modes =
        res ? ChooseVipRefundModes(res->resComplete, res->notRefundVIP, line.vip, line.joinee) : std::nullopt;
    // At the kiosk a place (not a whole court) gives back only to a VIP, and nothing where the
    // resource keeps VIP borrowing; the desk then treats it as a court.
    if (res && rules == VipRefundRules::Kiosk && !res->resComplete)
        modes = line.vip && !res->notRefundVIP ? std::optional<VipRefundModes>(VipRefundModes{RefundShare::All, RefundShare::None})
                                               : std::nullopt;
    if (!modes) {
        tx.commit();
        return result;
    }
    result.done = true;
    Refund refund(data, *res, line, hooks, rules);
    const bool ownNowVip = rules == VipRefundRules::Kiosk && line.vip && line.now;
    if (modes->own != RefundShare::None && !ownNowVip) {
        bool visitsBack = false;
        int inscription = 0;
        if (rules == VipRefundRules::Kiosk) {
            // The kiosk: the visits go back to the inscription the booking counted on, unless the
            // line itself is a VIP's.
            inscription = line.inscrType != 0 ? line.inscrType : line.subscrId;
            visitsBack = !line.vip && inscription > 0 && inscriptionStored(data, inscription);
        } else {
            inscription = line.subscrId != 0 ? line.subscrId : line.inscrType;
            // A VIP type keeps its visits; a missing inscription or type leaves them as they are.
            visitsBack = inscription > 0 && inscriptionTypeIsVip(data, inscription) == std::optional<bool>(false);
        }
        result.own = refund.give(line, modes->own, kMsgOwnRefund, visitsBack ? inscription : 0);
    }
    if (modes->partner != RefundShare::None && line.atomId > 0) {
        if (partnerId) {
            if (const std::optional<QVariantMap> partnerRow = LockBookingLine(data, *partnerId)) {
                const BorrowedLine partner = borrowedLine(*partnerRow);
                if (memberStored(data, partner.cliNum)) {
                    const bool visitsBack = !partner.vip && partner.inscrType > 0 && inscriptionStored(data, partner.inscrType);
                    const bool partnerNowVip = rules == VipRefundRules::Kiosk && partner.vip && partner.now;
                    result.partner = refund.give(partner, partnerNowVip ? RefundShare::All : modes->partner, kMsgPartnerRefund,
                                                 visitsBack ? partner.inscrType : 0);
                }
            }
        }
    }
    tx.commit();
    return result;
}

}  // namespace vd
