#include "memberships/inscription_page.h"

#include "ledger/sales_documents.h"
#include "core/base/date_routines.h"
#include "core/base/person_names.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "members/edit_access_log.h"
#include "members/member_store.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscriptions.h"
#include "ledger/monthly_payments.h"
#include "ledger/vat_split.h"
#include "memberships/payment_schedule.h"
#include "memberships/reductions.h"
#include "ledger/booked_payments.h"
#include "ledger/take_back.h"
#include "memberships/contract_reservations.h"
#include "memberships/memberships_hooks.h"
#include "resources/inscription_bookings.h"

#include <QHash>
#include <QSet>

namespace vd {

namespace {

namespace mp = tbl::MonthlyPayments;
namespace ins = tbl::Inscriptions;

QString typeNameOf(const TData& data, int typeId) {
    const std::optional<InscriptionTypeRecord> type = readInscriptionTypeById(data, typeId);
    return type ? type->Name : QString();
}

void logLine(const TData& data, int client, int message, const QString& arg) {
    LogEditAccess(data, client, GetMessageText(message).arg(arg));
}

QString inList(const QSet<int>& ids, QVariantList& params) {
    QStringList marks;
    for (int id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    return marks.join(QLatin1Char(','));
}

// Status 4, no renewal, the reason and the new end.
void stopInscription(TData& data, int inscriptionId, const QDate& endDate, int reason) {
    updateInscriptionFields(data, inscriptionId,
                            {{QString(ins::EndDate), endDate},
                             {QString(ins::Restart), false},
                             {QString(ins::Status), kInscrStopped},
                             {QString(ins::StopReason), reason}});
}

}  // namespace

QString administrationChargeMarker() { return QStringLiteral("Adm."); }

void derivePaymentRow(InscriptionPaymentRow& row, const std::optional<BookedPaymentFacts>& booked) {
    row.PeriodStr = row.PeriodVisit == 0 ? GetCaption(204) : QString::number(row.PeriodVisit);
    if (row.FineCnt == -1) row.PeriodStr = administrationChargeMarker();
    row.StatusStr.clear();
    row.AmountpaidShow.reset();
    row.BatchID.reset();
    row.CloseDate = QDate();
    row.InvoiceStr.clear();
    row.InvBP = 0;
    row.CanPay = 0;
    if (!row.Booked) {
        row.AmountpaidShow = row.AmountPaid;
        row.CanPay = 1;
        return;
    }
    if (row.BPID <= 0) {
        row.StatusStr = GetCaption(203);
        row.AmountpaidShow = row.AmountPaid;
        return;
    }
    if (!booked) return;
    row.BatchID = booked->BatchID;
    row.CloseDate = booked->bankCloseDate;
    row.InvBP = row.Invoice > 0 ? row.Invoice : booked->Invoice;
    if (row.InvBP > 0) row.InvoiceStr = booked->invoiceNoStr;
    if (booked->PaymentStatus == psCLOSED) {
        row.StatusStr = GetCaption(203);
        row.AmountpaidShow = row.AmountInclVAT;
    } else if (row.InvBP > 0) {
        row.StatusStr = GetCaption(1033) + QLatin1Char('+') + GetCaption(877);
        row.CanPay = 1;
    } else {
        row.StatusStr = GetCaption(1033) + QLatin1Char('+') + GetCaption(54);
        row.AmountpaidShow = row.AmountPaid;
    }
}

int InscriptionContractKind(const std::vector<InscriptionPaymentRow>& rows, int rowsType) {
    if (rowsType == 1)
        for (const InscriptionPaymentRow& r : rows)
            if (r.PeriodVisit == 2) return 4;
    return 3;
}

std::vector<InscriptionPaymentRow> readInscriptionPaymentRows(const TData& data, int inscriptionId, int typeDef) {
    std::vector<InscriptionPaymentRow> rows;
    QSet<int> bookedIds;
    for (const QVariantMap& r : selectRows(data, mp::TABLE, QStringLiteral("Type = ? AND OrderNoSubscrID = ?"),
                                           {typeDef, inscriptionId}, QStringLiteral("PeriodVisit, ID"))) {
        InscriptionPaymentRow row;
        row.ID = r.value(mp::ID).toInt();
        row.PeriodVisit = r.value(mp::PeriodVisit).toInt();
        row.ActDate = r.value(mp::ActDate).toDate();
        row.AmountInclVAT = Money::fromVariant(r.value(mp::AmountInclVAT));
        row.AmountPaid = Money::fromVariant(r.value(mp::AmountPaid));
        row.Booked = r.value(mp::Booked).toBool();
        row.BPID = r.value(mp::BPID).toInt();
        row.Invoice = r.value(mp::Invoice).toInt();
        row.FineCnt = r.value(mp::FineCnt).toInt();
        row.RejectCnt = r.value(mp::RejectCnt).toInt();
        if (row.Booked && row.BPID > 0) bookedIds.insert(row.BPID);
        rows.push_back(row);
    }
    // The booked payments of the booked rows, their bank lines and their invoices, one query each.
    QHash<int, BookedPaymentFacts> facts;
    if (!bookedIds.isEmpty()) {
        QVariantList params;
        const QString ids = inList(bookedIds, params);
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT ID, BatchID, Invoice, PaymentStatus FROM BookedPayments WHERE ID IN (%1)").arg(ids),
                              params);
        while (q.next()) {
            BookedPaymentFacts f;
            f.BatchID = q.value(1).toInt();
            f.Invoice = q.value(2).toInt();
            f.PaymentStatus = q.value(3).toInt();
            facts.insert(q.value(0).toInt(), f);
        }
        QSqlQuery be = execSql(data.database(),
                               QStringLiteral("SELECT IDBP, CloseDate FROM BankExport WHERE IDBP IN (%1) ORDER BY RecNo").arg(ids),
                               params);
        while (be.next()) {
            auto it = facts.find(be.value(0).toInt());
            if (it != facts.end() && !it->bankCloseDate.isValid()) it->bankCloseDate = be.value(1).toDate();
        }
    }
    QSet<int> invoiceIds;
    for (const InscriptionPaymentRow& row : rows) {
        auto it = facts.constFind(row.BPID);
        if (!row.Booked || it == facts.constEnd()) continue;
        const int inv = row.Invoice > 0 ? row.Invoice : it->Invoice;
        if (inv > 0) invoiceIds.insert(inv);
    }
    QHash<int, QString> invoiceNumbers;
    if (!invoiceIds.isEmpty()) {
        QVariantList params;
        const QString ids = inList(invoiceIds, params);
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, InvNoStr FROM Invoices WHERE ID IN (%1)").arg(ids), params);
        while (q.next()) invoiceNumbers.insert(q.value(0).toInt(), q.value(1).toString().left(16));
    }
    for (InscriptionPaymentRow& row : rows) {
        std::optional<BookedPaymentFacts> f;
        if (row.Booked && row.BPID > 0 && facts.contains(row.BPID)) {
            f = facts.value(row.BPID);
            f->invoiceNoStr = invoiceNumbers.value(row.Invoice > 0 ? row.Invoice : f->Invoice);
        }
        derivePaymentRow(row, f);
    }
    return rows;
}

QString memberDisplayName(const TData& data, int memberNumber) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, Interjection, Lastname FROM Members WHERE Number = ?"),
                          {memberNumber});
    if (!q.next()) return QString();
    return GetFullName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}

// --- Closing ---

bool IsInscriptionUsable(const InscriptionRecord& inscription, const QDate& today) {
    if (!inscription.EndDate.isValid() || today > inscription.EndDate.addDays(inscription.BonusDays)) return false;
    return !inscription.MaxVisits || inscription.VisitsDone < *inscription.MaxVisits;
}

int closeRefusal(const InscriptionRecord& inscription, const QDate& today) {
    if (!IsInscriptionUsable(inscription, today)) return kMsgInscriptionNotUsable;
    if (inscription.Status == kInscrStopped) return -1;
    return 0;
}

QDate offeredStopDate(const InscriptionRecord& inscription) { return inscription.EndDate.addDays(inscription.BonusDays); }

std::optional<Money> lateStopPayment(const InscriptionRecord& inscription, const QDate& stopDate) {
    if (!inscription.StartDate.isValid() || !inscription.EndDate.isValid()) return std::nullopt;
    const qint64 days = inscription.StartDate.daysTo(inscription.EndDate) + 1;
    if (days <= 0) return std::nullopt;
    // The member pays his own part: of an inscription a company shares, the company's part of
    // the price is the company's, billed to it, and no part of the member's extra days.
    Money price = inscription.AmountInclVat2;
    if (inscription.CompanyID.value_or(0) > 0 && inscription.PriceCompPart) price -= *inscription.PriceCompPart;
    const Money dayPrice = RoundToCents(Money::fromRaw(divRoundHalfEven(price.raw(), days)));
    const qint64 extraDays = offeredStopDate(inscription).daysTo(stopDate);
    return RoundToCents(dayPrice * extraDays);
}

std::vector<StopPaymentRow> stopPaymentRows(const std::optional<LastPaymentRow>& last, Money amount, double vatPercent,
                                            const QDate& firstDate) {
    std::vector<StopPaymentRow> rows;
    int period = last ? last->PeriodVisit + 1 : 1;
    QDate date = last && last->ActDate.isValid() ? AddMonths(last->ActDate, 1) : firstDate;
    // A last row without a positive amount would never cover the amount: one row takes it all.
    const Money step = last && last->AmountInclVAT > Money() ? last->AmountInclVAT : amount;
    const Money threshold = Money::fromRaw(10);  // 0.001
    Money rest = amount;
    do {
        StopPaymentRow r;
        r.PeriodVisit = period++;
        r.ActDate = date;
        date = AddMonths(date, 1);
        r.AmountInclVAT = RoundToCents(std::min(rest, step));
        const InclVatSplit split = SplitInclVat(r.AmountInclVAT, vatPercent);
        r.AmountVAT = split.vat;
        r.AmountExclVAT = split.excl;
        rows.push_back(r);
        rest -= step;
    } while (rest >= threshold);
    return rows;
}

CloseInscriptionResult CloseInscription(TData& data, const CloseInscriptionRequest& request) {
    CloseInscriptionResult result;
    Transaction tx(data.database());
    // Read under a lock: of two desks closing the same inscription, the second finds it stopped.
    const std::optional<InscriptionRecord> found = lockInscriptionForChange(data, request.inscriptionId);
    if (!found || found->Status == kInscrStopped) return result;
    const InscriptionRecord& in = *found;
    const int client = request.logClient != 0 ? request.logClient : in.ClientID;
    const QString typeName = typeNameOf(data, in.SubscrID);
    const QDate offered = offeredStopDate(in);
    const QDate stop = request.stopDate;
    std::optional<Money> extra;
    if (stop > offered) {
        extra = lateStopPayment(in, stop);
        if (!extra) return result;  // a period without dates has no day price
    }

    logLine(data, client, kMsgLogInscriptionClosed, typeName);
    const PaymentRowsOf rows{in.TypeDef > 0 ? in.TypeDef : 1, request.inscriptionId};
    if (stop < offered) {
        const Money removed = DeleteUnbookedPaymentRowsAfter(data, rows, stop, &result.rowsDeleted);
        stopInscription(data, request.inscriptionId, stop, request.reason);
        result.stopPayment = -removed;
        updateInscriptionFields(data, request.inscriptionId, {{QString(ins::StopPayment), result.stopPayment.toVariant()}});
    } else {
        stopInscription(data, request.inscriptionId, stop, request.reason);
        if (extra) {
            result.stopPayment = *extra;
            updateInscriptionFields(data, request.inscriptionId, {{QString(ins::StopPayment), extra->toVariant()}});
            std::optional<LastPaymentRow> last;
            const std::vector<QVariantMap> lastRows = selectRows(
                data, mp::TABLE, QStringLiteral("Type = ? AND OrderNoSubscrID = ?"), {rows.type, rows.id},
                QStringLiteral("PeriodVisit DESC, ID DESC"));
            if (!lastRows.empty()) {
                const QVariantMap& l = lastRows.front();
                last = LastPaymentRow{l.value(mp::PeriodVisit).toInt(), l.value(mp::ActDate).toDate(),
                                      Money::fromVariant(l.value(mp::AmountInclVAT))};
            }
            // Split like every other row of the inscription: its own VAT rate on the gross amount.
            for (const StopPaymentRow& r : stopPaymentRows(last, *extra, in.VATPercent, stop)) {
                NewPaymentRow row;
                row.Type = rows.type;
                row.OrderNoSubscrID = request.inscriptionId;
                row.ClientID = in.ClientID;
                row.Name = typeName;
                row.PeriodVisit = r.PeriodVisit;
                row.ActDate = r.ActDate;
                row.AmountInclVAT = r.AmountInclVAT;
                row.AmountVAT = r.AmountVAT;
                row.AmountExclvat = r.AmountExclVAT;
                row.ClubTS = in.ClubTS;
                row.Province = in.Province;
                AppendPaymentRow(data, row);
                ++result.rowsAdded;
            }
        }
    }
    if (request.stopLaterInscriptions) {
        for (const InscriptionRecord& other : readClientInscriptions(data, in.ClientID)) {
            if (!other.ID || *other.ID == request.inscriptionId || other.Status == kInscrStopped) continue;
            if (!other.StartDate.isValid() || other.StartDate < stop) continue;
            stopInscription(data, *other.ID, other.StartDate, request.reason);
            logLine(data, client, kMsgLogInscriptionClosed, typeNameOf(data, other.SubscrID));
            DeletePaymentRows(data, PaymentRowsOf{other.TypeDef > 0 ? other.TypeDef : 1, *other.ID}, true);
            result.alsoStopped << *other.ID;
        }
    }
    tx.commit();
    result.closed = true;
    return result;
}

// --- Paying at the desk ---

DeskPayment PrepareDeskPayment(const std::vector<InscriptionPaymentRow>& selected) {
    DeskPayment p;
    p.selected = int(selected.size());
    for (const InscriptionPaymentRow& row : selected) {
        if (row.CanPay == 0) continue;
        p.payableRows << row.ID;
        p.total += RoundToCents(row.AmountInclVAT - row.AmountpaidShow.value_or(Money()));
    }
    return p;
}

void StartDeskPayment(TData& data, const DeskPayment& payment, int transaction) {
    SetPaymentRowsTrans(data, payment.payableRows, transaction);
}

void FinishDeskPayment(TData& data, const DeskPayment& payment) {
    if (payment.several()) MarkPaymentRowsBooked(data, payment.payableRows);
}

// --- Hold and release ---

namespace {

bool moveHold(TData& data, int inscriptionId, int logClient, int fromStatus, int message, bool hold) {
    Transaction tx(data.database());
    const std::optional<InscriptionRecord> in = lockInscriptionForChange(data, inscriptionId);
    if (!in || in->Status != fromStatus) return false;
    const MembershipsHooks& debits = data.hooks().get<MembershipsHooks>();
    if (hold) requireHook(debits.holdInscriptionDebits, "holdInscriptionDebits")(data, inscriptionId);
    else requireHook(debits.releaseInscriptionDebits, "releaseInscriptionDebits")(data, inscriptionId);
    logLine(data, logClient != 0 ? logClient : in->ClientID, message, typeNameOf(data, in->SubscrID));
    tx.commit();
    return true;
}

}  // namespace

bool HoldInscription(TData& data, int inscriptionId, int logClient) {
    return moveHold(data, inscriptionId, logClient, kInscrActive, kMsgLogInscriptionHeld, true);
}

bool ReleaseInscription(TData& data, int inscriptionId, int logClient) {
    return moveHold(data, inscriptionId, logClient, kInscrOnHold, kMsgLogInscriptionReleased, false);
}

// --- Deleting ---

DeleteInscriptionResult DeleteInscription(TData& data, const DeleteInscriptionRequest& request,
                                          const WorkstationSettings& settings, const QDate& today) {
    DeleteInscriptionResult result;
    Transaction tx(data.database());
    // Under a lock: of two desks deleting it at once, the second finds it gone.
    const std::optional<InscriptionRecord> found = lockInscriptionForChange(data, request.inscriptionId);
    if (!found) return result;
    const InscriptionRecord& in = *found;
    const int id = request.inscriptionId;
    const std::optional<InscriptionTypeRecord> type = readInscriptionTypeById(data, in.SubscrID);
    const QString typeName = type ? type->Name : QString();
    // Refused before anything is written, so that a refusal leaves the bookings and the
    // invoice in place too.
    if (HasOpenInscriptionPayments(data, id)) {
        tx.commit();  // nothing was written
        result.message = kMsgOpenInscriptionPayment;
        return result;
    }
    // The paid sale stays in the books and is taken back by credit rows in the open session of
    // its point of sale; refused before anything else is written.
    const TakeBackResult takenBack = TakeBackSale(data, kBookedInscription, id, today);
    if (!takenBack.ok()) {
        tx.commit();  // nothing was written
        result.message = takenBack.message;
        result.refusedPos = takenBack.refusedPos;
        return result;
    }
    for (const TakeBackResult::Credit& c : takenBack.credits) {
        ++result.creditsBooked;
        LogEditAccess(data, in.ClientID,
                      GetMessageText(kMsgLogSaleTakenBack).arg(QString::number(c.salesDay), FormatMoney(c.amountPaid), typeName));
    }
    if (request.deleteBookings) DeleteInscriptionBookings(data, id);
    if (type && type->Contract) DeleteInscriptionInvoice(data, id);
    const PaymentRowsOf rows{in.TypeDef > 0 ? in.TypeDef : 1, id};
    DeletePaymentRows(data, rows, false);
    if (request.fromMemberPage && type) {
        const QVariant stored = scalar(data.database(), QStringLiteral("SELECT Days FROM Members WHERE Number = ?"), {in.ClientID});
        if (stored.isValid()) {
            MemberStore members(data);
            int days = stored.toInt();
            if (type->Type == 0) days -= in.MaxVisits.value_or(0);
            else days -= in.EndDate < in.StartDate ? 0 : int(in.StartDate.daysTo(in.EndDate) + 1);
            days = std::max(days, 0);
            const double reduction = GetInscriptionReduction(data, in.ClientID, in.SubscrID, days, settings, today);
            members.setDaysAndReduction(in.ClientID, days, reduction);
        }
    }
    logLine(data, in.ClientID, kMsgLogInscriptionDeleted, typeName);
    deleteInscription(data, id);
    tx.commit();
    result.deleted = true;
    return result;
}

}  // namespace vd
