/*
 * Stores what a pass at a reader leaves behind: visit rows, booking lines, inscription visits,
 * instalments and product sales. The registration functions open one transaction and let the
 * helpers write inside it, so an exception on the way leaves before the commit. On the paid path
 * bookAttendance comes first, because its result carries the booking line, price and pay week that
 * the instalment needs. The pay week, kept for a member and a booking group, lets later
 * attendances of a week change the price of earlier ones.
 */
#include "desk/reader_billing.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "desk/visit_details.h"
#include "desk/visit_rows.h"
#include "desk/visits.h"
#include "members/member_store.h"
#include "memberships/inscriptions.h"
#include "ledger/cash_sessions.h"
#include "ledger/monthly_payments.h"
#include "ledger/booked_payments.h"
#include "ledger/orders.h"
#include "resources/inscription_bookings.h"
#include "resources/slot_places.h"
#include "resources/sunbed_checks.h"
#include "ledger/vat_split.h"

#include <QLocale>
#include <QSqlQuery>

namespace vd {

namespace {

namespace pw = tbl::InscrVisitAdd;

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days, a Sunday 6
// and a Monday 0.
QDate firstDayOfWeek(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }

QDate toDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

struct Club {
    int id = 0;
    int province = 0;
};
// The first row by ID is taken as the club; its two values are written on the payments. Without a
// row both are 0.
Club registration(const TData& data) {
    QSqlQuery q = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT ID, Province FROM Registration ORDER BY ID"), 1));
    Club c;
    if (q.next()) {
        c.id = q.value(0).toInt();
        c.province = q.value(1).toInt();
    }
    return c;
}

// Has to run before appendVisitRow, which reads the inscription again and copies its VisitsDone,
// so that the visit row includes the visit being made.
void countInscriptionVisit(TData& data, const ReaderPass& pass) {
    if (pass.inscriptionId) addInscriptionVisitsDone(data, *pass.inscriptionId, 1);
}

// Writes the visit and its detail. An unknown member throws, which ends the whole registration
// before its commit.
void appendVisitRow(TData& data, const ReaderPass& pass, bool withInscription) {
    namespace v = tbl::Visits;
    const std::optional<VisitMember> member = readVisitMember(data, pass.member);
    if (!member) throw DbError(QStringLiteral("There is no member %1 for the reader visit.").arg(pass.member));
    QVariantMap row = baseVisitRow(data, *member, pass.now.date(), kVisitSecondaryGate, pass.now, {});
    // The status prepared by baseVisitRow is dropped; 1 is set below when an inscription was
    // found, so a paid visit is inserted without one.
    row.remove(QString(v::Status));
    int subscr = 0;
    if (withInscription && pass.inscriptionId) {
        if (const auto ins = readInscriptionById(data, *pass.inscriptionId)) {
            subscr = *ins->ID;
            row.insert(QString(v::SubscrID), subscr);
            row.insert(QString(v::VisitsDone), ins->VisitsDone);
            row.insert(QString(v::MaxVisits), ins->MaxVisits ? QVariant(*ins->MaxVisits) : QVariant());
            row.insert(QString(v::Inscription), inscriptionTypeName(data, ins->SubscrID).left(32));
            row.insert(QString(v::InscrID), ins->SubscrID);
            row.insert(QString(v::Status), 1);
        }
    }
    const int resId = pass.slot ? pass.slot->ResID : 0;
    if (pass.slot) row.insert(QString(v::ResID), resId);
    const int id = insertVisit(data, row);
    AddVisitDetail(data, id, subscr, kVisitSecondaryGate, resId, pass.now.time());
}

// The pay week of a paid attendance, kept; the count after this attendance.
PayWeekRow keepPayWeek(TData& data, const ReaderPass& pass) {
    const int group = pass.slot->IDBook;
    const QDate today = pass.now.date();
    const QDate monday = firstDayOfWeek(today);
    // Held until the commit, so that a pass at another reader at the same moment counts after this one.
    lockStoredRow(data, pw::TABLE, QStringLiteral("ClientID = ? AND ActGroup = ?"), {pass.member, group});
    std::optional<PayWeekRow> row = LocatePayWeekRow(data, pass.member, group);
    if (!row) {
        insertRow(data, pw::TABLE, {{QString(pw::ClientID), pass.member}, {QString(pw::ActGroup), group},
                                    {QString(pw::PayWeekStart), monday}, {QString(pw::VisitedDays), 1},
                                    {QString(pw::LastVisit), today}});
        PayWeekRow made;
        made.ActGroup = group;
        made.PayWeekStart = monday;
        made.VisitedDays = 1;
        made.LastVisit = today;
        return made;
    }
    // The count goes on within the week and starts again at 1 in a new one: a row of this Monday
    // with 2 becomes 3, a row of last Monday with 2 becomes 1. A second attendance on the same
    // date also adds 1. Links to earlier bookings are left in place here and are overwritten when
    // attendances 1 and 2 of the new week are billed.
    row->VisitedDays = row->PayWeekStart == monday ? row->VisitedDays + 1 : 1;
    row->PayWeekStart = monday;
    row->LastVisit = today;
    updateRows(data, pw::TABLE,
               {{QString(pw::PayWeekStart), monday}, {QString(pw::VisitedDays), row->VisitedDays},
                {QString(pw::LastVisit), today}},
               QStringLiteral("ClientID = ? AND ActGroup = ?"), {pass.member, group});
    return *row;
}

// What bookAttendance hands on. With an inscription, price and week keep their defaults; start is
// the slot's start or, for tanning, the calculated one.
struct Attendance {
    int lineId = 0;
    Money price;
    QTime start;
    PayWeekRow week;
};

// Writes the booking line of someone who is at the reader now, booked and attended at once, and
// adds to the slot's attendance. Needs pass.slot and an open transaction of the caller. minutes
// matters for tanning: 0 takes the times of bed and member, another value is a fixed length
// without activation or cool-down.
Attendance bookAttendance(TData& data, const ReaderPass& pass, bool withInscription, bool tanning, int minutes) {
    namespace rd = tbl::ReservDetails;
    const ReaderSlot& slot = *pass.slot;
    const QDate today = pass.now.date();
    Attendance a;
    if (withInscription) {
        // Removes the member's pay weeks in all booking groups, as the condition tests ClientID
        // alone; the next paid attendance therefore starts at the first price again.
        deleteRows(data, pw::TABLE, QStringLiteral("ClientID = ?"), {pass.member});
    } else {
        a.week = keepPayWeek(data, pass);
        // The price depends on the count that includes this attendance, so keepPayWeek has to come
        // first.
        a.price = GetPayPerVisitPrice(slot, a.week.VisitedDays);
    }
    const auto members = selectRows(data, tbl::Members::TABLE, QStringLiteral("Number = ?"), {pass.member});
    const QVariantMap member = members.empty() ? QVariantMap() : members.front();
    QVariantMap line{
        {QString(rd::AtomID), slot.AtomID}, {QString(rd::CliNum), pass.member}, {QString(rd::CliType), 0},
        {QString(rd::ResType), 2}, {QString(rd::ResID), slot.ResID}, {QString(rd::resDate), today},
        {QString(rd::StartTime), slot.StartTime}, {QString(rd::Joinee), false}, {QString(rd::VIP), false},
        {QString(rd::WeekNr), today.weekNumber()}, {QString(rd::Year), today.year()}, {QString(rd::Month), today.month()},
        {QString(rd::Tanning), tanning},
        {QString(rd::Cliname), (valueOf(member, QString(tbl::Members::Lastname)).toString() + QLatin1Char(' ') +
                                valueOf(member, QString(tbl::Members::Name)).toString()).left(40)},
        {QString(rd::PhoneNo), valueOf(member, QString(tbl::Members::Phone))},
        {QString(rd::QtyBooked), 1}, {QString(rd::Qtycame), 1}, {QString(rd::ExtStatus), vsSTARTED},
        {QString(rd::Bookdate), today}, {QString(rd::BookTime), pass.now.time()},
    };
    if (withInscription) {
        line.insert(QString(rd::Price), Money().toVariant());
        line.insert(QString(rd::Status), srCAMEINSCR);
        line.insert(QString(rd::SubscrID), pass.inscriptionId ? QVariant(*pass.inscriptionId) : QVariant());
        line.insert(QString(rd::BorrVisits), 1);
    } else {
        line.insert(QString(rd::Price), a.price.toVariant());
        line.insert(QString(rd::Status), srBOOKED);
    }
    a.start = slot.StartTime;
    if (tanning) {
        int activation = 0, session = minutes, coolDown = 0;
        if (minutes == 0) {
            activation = GetSunbedActivationTime(data, slot.SB);
            session = GetTanningMinutesKELVO(data, pass.member, slot.SB);
            coolDown = GetSunbedCoolDownTime(data, slot.SB);
        }
        const SunbedSessionTimes t = sunbedSessionTimes(GetNextFullMinute(pass.now.time()), activation, session, coolDown);
        a.start = t.startTime;
        line.insert(QString(rd::ActTime), t.actTime);
        // Replaces the slot's start already put in the line: a tanning session is timed from the
        // next full minute, not from the scheduled start.
        line.insert(QString(rd::StartTime), t.startTime);
        line.insert(QString(rd::FinishTime), t.finishTime);
        line.insert(QString(rd::EndOfSession), t.endOfSession);
    }
    a.lineId = AppendBookingLine(data, line);
    AddSlotAttendance(data, slot.AtomID);
    return a;
}

// Gives an earlier attendance of the week the price of the current one, in its payment row and its
// booking line. A payment row that is gone or already booked is left alone, and the booking line
// then keeps its price too.
void repriceAttendance(TData& data, int monthId, int lineId, const NewPaymentRow& now) {
    namespace mp = tbl::MonthlyPayments;
    const auto rows = selectRows(data, mp::TABLE, QStringLiteral("ID = ?"), {monthId});
    if (rows.empty() || valueOf(rows.front(), QString(mp::Booked)).toBool()) return;
    const QVariantMap& r = rows.front();
    PaymentRowAmounts amounts;
    amounts.Name = valueOf(r, QString(mp::Name)).toString();
    amounts.OrderNoSubscrID = valueOf(r, QString(mp::OrderNoSubscrID)).toInt();
    amounts.ClientID = valueOf(r, QString(mp::ClientID)).toInt();
    amounts.AmountInclVAT = now.AmountInclVAT;
    amounts.AmountExclvat = now.AmountExclvat;
    amounts.AmountVAT = now.AmountVAT;
    // The amount read above is passed along as the old value. When the rewrite reports false, the
    // function returns before the booking line changes, so the two amounts do not drift apart.
    if (!RewriteUnpaidPaymentRow(data, monthId, Money::fromVariant(valueOf(r, QString(mp::AmountInclVAT))), amounts)) return;
    SetBookingPrice(data, lineId, now.AmountInclVAT);
}

// With V1Price 10, V2Price 8 and V3Price 6 the first attendance of a week costs 10. The second
// costs 8 and the first is rewritten to 8, together 16; the third costs 6 and both earlier ones
// become 6, together 18. A fourth adds 6 and changes nothing before it.
void appendPayPerVisitInstalment(TData& data, const ReaderPass& pass, const Attendance& a) {
    const ReaderSlot& slot = *pass.slot;
    const Club club = registration(data);
    NewPaymentRow row;
    row.Type = ptRESERVATION;
    row.OrderNoSubscrID = a.lineId;
    row.ClientID = pass.member;
    row.ActDate = pass.now.date();
    row.AmountInclVAT = a.price;
    const InclVatSplit split = SplitInclVat(a.price, slot.VatPercent);
    row.AmountExclvat = split.excl;
    row.AmountVAT = split.vat;
    const QLocale locale;
    row.Name = slot.Name + QLatin1Char(' ') + locale.toString(slot.ResDate, QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(slot.StartTime, QLocale::ShortFormat);
    row.ClubTS = club.id;
    row.Province = club.province;
    const int monthId = AppendPaymentRow(data, row);
    const QString where = QStringLiteral("ClientID = ? AND ActGroup = ?");
    const QVariantList key{pass.member, slot.IDBook};
    switch (a.week.VisitedDays) {
    case 1:
        // A first attendance has nothing to reprice; it stores its booking line and payment row
        // for the second and third to find.
        updateRows(data, pw::TABLE, {{QString(pw::ResID1), a.lineId}, {QString(pw::MonthID1), monthId}}, where, key);
        break;
    case 2:
        updateRows(data, pw::TABLE, {{QString(pw::ResID2), a.lineId}, {QString(pw::MonthID2), monthId}}, where, key);
        repriceAttendance(data, a.week.MonthID1, a.week.ResID1, row);
        break;
    case 3:
        // The third attendance does not store its own ids, as no later one changes its price.
        repriceAttendance(data, a.week.MonthID1, a.week.ResID1, row);
        repriceAttendance(data, a.week.MonthID2, a.week.ResID2, row);
        break;
    default:
        break;  // every attendance of the week costs the third band already
    }
}

}  // namespace

// Both texts are eight digits, minutes followed by two digits of seconds: 90 seconds give 1 * 100
// + 30 = 130, so "00000130", and 20 minutes give "00002000". A negative wait becomes 0, as when
// the start falls after midnight and QTime, which has no date, counts backwards. Whole hours of a
// wait are dropped: 3700 seconds give "00000140".
ReaderSessionTexts FormatReaderSessionTexts(int waitSeconds, int minutes) {
    const int wait = waitSeconds < 0 ? 0 : waitSeconds % 3600;
    return {QStringLiteral("%1").arg((wait / 60) * 100 + wait % 60, 8, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(minutes * 100, 8, 10, QLatin1Char('0'))};
}

// 0 gives 3, 1 the club card and other values the basket. SellReaderProduct branches on the same
// setting for the payment, so the two must agree.
int ReaderProductPaymentMethod(int paymethodForKELVOproduct) {
    if (paymethodForKELVOproduct == 0) return 3;
    return paymethodForKELVOproduct == 1 ? pmCLUBCARD : pmBASKET;
}

Money GetPayPerVisitPrice(const ReaderSlot& slot, int visitedDays) {
    if (visitedDays < 2) return slot.V1Price;
    if (visitedDays == 2) return slot.V2Price;
    return slot.V3Price;
}

// The row may belong to an earlier week: compare PayWeekStart before relying on the count or the
// links. Null links come back as 0.
std::optional<PayWeekRow> LocatePayWeekRow(const TData& data, int member, int bookingGroup) {
    const auto rows = selectRows(data, pw::TABLE, QStringLiteral("ClientID = ? AND ActGroup = ?"), {member, bookingGroup});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& r = rows.front();
    PayWeekRow p;
    p.ActGroup = bookingGroup;
    p.PayWeekStart = toDate(valueOf(r, QString(pw::PayWeekStart)));
    p.VisitedDays = valueOf(r, QString(pw::VisitedDays)).toInt();
    p.LastVisit = toDate(valueOf(r, QString(pw::LastVisit)));
    p.ResID1 = valueOf(r, QString(pw::ResID1)).toInt();
    p.MonthID1 = valueOf(r, QString(pw::MonthID1)).toInt();
    p.ResID2 = valueOf(r, QString(pw::ResID2)).toInt();
    p.MonthID2 = valueOf(r, QString(pw::MonthID2)).toInt();
    return p;
}

// Rewrites the count and the links; in each pair the booking line comes first, then the payment
// row. The week is part of the condition, so a row that has moved on to another week is not
// touched. An id of 0 or less is stored as NULL.
void RelinkPayWeek(TData& data, int member, int bookingGroup, const QDate& weekStart, int visitedDays,
                   std::pair<int, int> first, std::pair<int, int> second) {
    const auto orNull = [](int id) { return id > 0 ? QVariant(id) : QVariant(); };
    updateRows(data, pw::TABLE,
               {{QString(pw::VisitedDays), visitedDays}, {QString(pw::ResID1), orNull(first.first)},
                {QString(pw::MonthID1), orNull(first.second)}, {QString(pw::ResID2), orNull(second.first)},
                {QString(pw::MonthID2), orNull(second.second)}},
               QStringLiteral("ClientID = ? AND ActGroup = ? AND PayWeekStart = ?"), {member, bookingGroup, weekStart});
}

void RemovePayWeek(TData& data, int member, int bookingGroup, const QDate& weekStart) {
    deleteRows(data, pw::TABLE, QStringLiteral("ClientID = ? AND ActGroup = ? AND PayWeekStart = ?"), {member, bookingGroup, weekStart});
}

// For a product, or without a slot, this counts the visit on the inscription and writes nothing
// else.
void RegisterReaderVisitOnInscription(TData& data, const ReaderPass& pass, int kind) {
    if (kind != kReaderReservation && kind != kReaderProduct) return;
    Transaction tx(data.database());
    countInscriptionVisit(data, pass);
    if (kind == kReaderReservation && pass.slot) {
        appendVisitRow(data, pass, true);
        bookAttendance(data, pass, true, false, 0);
    }
    tx.commit();
}

void RegisterReaderVisitPayPerVisit(TData& data, const ReaderPass& pass, int kind) {
    if (kind == kReaderProduct) {
        SellReaderProduct(data, pass);
        return;
    }
    if (kind != kReaderReservation || !pass.slot) return;
    Transaction tx(data.database());
    const Attendance a = bookAttendance(data, pass, false, false, 0);
    appendVisitRow(data, pass, false);
    appendPayPerVisitInstalment(data, pass, a);
    tx.commit();
}

ReaderSessionTexts RegisterReaderTanningOnInscription(TData& data, const ReaderPass& pass, int minutes) {
    if (!pass.slot) return {};
    Transaction tx(data.database());
    // The checks before the pass were a hint: here the bed and the member's tanning are claimed,
    // and what another desk or reader wrote meanwhile is seen before anything is written.
    claimInTransaction(data, QStringLiteral("sunbed:") + QString::number(pass.slot->ResID));
    // The bed's claim keeps apart two members at one bed, this one the same member at two beds.
    claimInTransaction(data, QStringLiteral("tanning:") + QString::number(pass.member));
    // Throwing leaves before the commit, and grantWith in the access rules turns it into a refusal
    // with this caption.
    if (IsSunbedInUse(data, pass.slot->ResID, pass.now)) throw ReaderPassRefused{1585, QStringLiteral("SB is occupied")};
    if (minutes == 0) {
        if (HasTanningBookingOnDate(data, pass.member, pass.now.date()))
            throw ReaderPassRefused{1583, QStringLiteral("Client already has tanning today , > 1 not allowed")};
        if (IsTanningWeekLimitReachedKELVO(data, pass.member, pass.now.date()))
            throw ReaderPassRefused{1584, QStringLiteral("Clients weekly tannings limit exceeded")};
    }
    const Attendance a = bookAttendance(data, pass, true, true, minutes);
    const int length = minutes == 0 ? GetTanningMinutesKELVO(data, pass.member, pass.slot->SB) : minutes;
    countInscriptionVisit(data, pass);
    appendVisitRow(data, pass, true);
    tx.commit();
    return FormatReaderSessionTexts(int(pass.now.time().secsTo(a.start)), length);
}

bool SellReaderProduct(TData& data, const ReaderPass& pass) {
    namespace p = tbl::Products;
    const auto products = selectRows(data, p::TABLE, QStringLiteral("ID = ?"), {pass.productId});
    if (products.empty()) return false;
    const QVariantMap& product = products.front();
    const QDate today = pass.now.date();
    const int pos = pass.settings.Pos;
    // Runs before the transaction begins, so a sale that fails later does not undo it.
    const int salesDay = OpenSalesDay(data, CashSessionScope{pos, 0, 0});  // a reader has no user: the point of sale's session
    Transaction tx(data.database());
    // Sold by the reader, left open: the order is booked when it is paid.
    NewOrder order;
    order.PersNo = pass.member;
    order.SaleDate = today;
    order.POS = pos;
    // The sale says how it is paid: on the instalments, by club card, or left in the basket.
    order.PaymentMethod = ReaderProductPaymentMethod(pass.settings.paymethodForKELVOproduct);
    order.SalesDay = salesDay;
    order.Booked = false;
    OrderLineInput line;
    line.ProductsNo = pass.productId;
    line.ProductName = valueOf(product, QString(p::Name)).toString();
    line.Amount = 1;
    line.PriceInclVAT = Money::fromVariant(valueOf(product, QString(p::PriceInclVAT)));
    line.Price = line.PriceInclVAT;
    // The product's Price column is the amount without VAT, while the order line's Price holds the
    // one with VAT.
    line.PriceExclVAT = Money::fromVariant(valueOf(product, QString(p::Price)));
    line.VATproc = valueOf(product, QString(p::Vat)).toDouble();
    line.Dish = valueOf(product, QString(p::Dish)).toBool();
    line.KitchenGroup = valueOf(product, QString(p::KitchenGroup)).toInt();
    order.lines.push_back(line);
    const WrittenOrder written = WriteOrder(data, order);
    const int orderNo = written.OrderNo;
    // price is the total without VAT. The payments below take their amounts from the written
    // order, not from the product, so the two agree.
    const Money price = written.totals.excl;
    const Money incl = written.totals.incl;
    const Money vat = written.totals.vat;
    const Club club = registration(data);
    // Method 0 writes an instalment tied to the order by its number; the others write a booked
    // payment, paid in full for the club card and with nothing paid yet for the basket.
    if (pass.settings.paymethodForKELVOproduct == 0) {
        NewPaymentRow row;
        row.Type = ptPRODUCT;
        row.ClientID = pass.member;
        row.ActDate = today;
        row.OrderNoSubscrID = orderNo;
        row.AmountExclvat = price;
        row.AmountInclVAT = incl;
        row.AmountVAT = vat;
        row.Name = valueOf(product, QString(p::Name)).toString();
        row.BkNr = valueOf(product, QString(p::BkNr)).toInt();
        row.ClubTS = club.id;
        row.Province = club.province;
        AppendPaymentRow(data, row);
    } else {
        const bool clubCard = pass.settings.paymethodForKELVOproduct == 1;
        NewBookedPayment b;
        b.PersNo = pass.member;
        b.Date = today;
        b.Type = kBookedProduct;
        b.SubsOrderNo = orderNo;
        b.Name = GetCaption(177);
        b.AmountExclVat = price;
        b.AmountInclVat = incl;
        b.AmountVAT = vat;
        b.Pos = pos;
        b.Salesday = salesDay;
        b.Location = pass.settings.CRLocation;
        b.ClubTS = club.id;
        b.Province = club.province;
        b.PaymentMethod = clubCard ? pmCLUBCARD : pmBASKET;
        b.PaymentStatus = clubCard ? 1 : 0;
        b.AmountPaid = clubCard ? incl : Money();
        AppendBookedPayment(data, b);
        // The check before the sale is a hint: the card is charged only while it still carries the
        // price within its credit (another desk or reader may have charged it meanwhile), else
        // nothing of the sale is kept.
        if (clubCard && !MemberStore(data).claimClubCard(pass.member, incl, Money::fromUnits(pass.settings.MaxCredit)))
            throw DbError(QStringLiteral("the club card no longer carries the reader's product"));
    }
    // The order, its payment and the card charge become final together. The DbError above skips
    // this line, and grantWith then reports failed instead of a refusal.
    tx.commit();
    return true;
}

}  // namespace vd
