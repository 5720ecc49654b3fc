/*
 * Turns an inscription's payment schedule into stored rows. The schedules are built first; inside
 * a transaction the client's own entries become payment rows, or an order and an invoice where a
 * company pays, and the company's share follows if that company is stored. New inscriptions go
 * through SaveNewInscriptionPayments, which can also write totals and a closed booking. Renewals
 * run BuildRenewalSchedules and then WriteRenewalPayments, either through SaveRenewalPayments or
 * from a caller that stores the totals itself. The inscription needs its ID beforehand, because
 * payment rows and document lines carry it.
 */
#include "memberships/first_payment.h"

#include "ledger/sales_documents.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/inscriptions.h"
#include "ledger/monthly_payments.h"
#include "ledger/booked_payments.h"
#include "ledger/client_numbers.h"

namespace vd {

namespace {

bool companyExists(const TData& data, int number) {
    namespace co = tbl::Companies;
    return !selectRows(data, co::TABLE, data.dialect().ident(co::Number) + QStringLiteral(" = ?"), {number}).empty();
}

// Gives an empty string when the member is not stored, so a missing member leaves the line's
// prefix empty instead of stopping the save.
QString memberLastName(const TData& data, int number) {
    namespace m = tbl::Members;
    const auto rows = selectRows(data, m::TABLE, data.dialect().ident(m::Number) + QStringLiteral(" = ?"), {number});
    return rows.empty() ? QString() : valueOf(rows.front(), m::Lastname).toString();
}

// Writes the rows of the schedule and bills its company entries to the company; counts them.
// The line texts of a member's inscription begin with his last name.
void writeSchedule(TData& data, const PaymentSchedule& schedule, const InscriptionRecord& ins,
                   const InscriptionTypeRecord& type, int companyNumber, bool companyOwn,
                   const QDate& today, PaymentsWritten& out) {
    // Filled at the first company entry and reused afterwards: a schedule of payment rows alone
    // costs no member query, and one with twelve company entries costs a single one. The optional
    // tells "not read yet" from a name that was read and is empty.
    std::optional<QString> namePrefix;
    for (const ScheduleEntry& e : schedule.entries) {
        // The schedule decides entry by entry who pays: a client's entry becomes one payment row
        // and the loop moves on, a company's entry becomes two documents.
        if (!e.toCompany) {
            NewPaymentRow row;
            row.Type = 1;
            row.OrderNoSubscrID = ins.ID.value_or(0);
            row.ClientID = ins.ClientID;
            row.Name = type.Name;
            row.PeriodVisit = e.rowNo;
            row.ActDate = e.dueDate;
            row.AmountExclvat = e.amountExclVat;
            row.AmountVAT = e.amountVat;
            row.AmountInclVAT = e.amountInclVat;
            row.BkNr = e.bkNr;
            row.ClubTS = ins.ClubTS;
            row.Province = ins.Province;
            AppendPaymentRow(data, row);
            ++out.paymentRows;
            continue;
        }
        InscriptionLineInput line;
        line.inscriptionId = ins.ID.value_or(0);
        line.typeName = type.Name;
        line.startDate = ins.StartDate;
        line.endDate = ins.EndDate;
        line.amount1 = e.amount;
        line.amount2 = e.amount2;
        line.vat1 = e.vat;
        line.vat2 = e.vat2;
        line.bkNr1 = e.bkNr;
        line.bkNr2 = e.bkNr2;
        // A company's own inscription gets an empty prefix, and its ClientID is not looked up
        // among the members.
        if (!namePrefix) namePrefix = companyOwn ? QString() : memberLastName(data, ins.ClientID);
        line.namePrefix = *namePrefix;
        // An order and an invoice per entry: a document never carries another entry.
        const int order = CreateCompanyDocument(data, dtOrder, companyNumber, std::nullopt, today);
        AddInscriptionLine(data, order, line);
        SaveDocument(data, order);
        ++out.companyOrders;
        // The invoice gets the same line as the order, but is created with the entry's due date
        // where the order has none.
        const int invoice = CreateCompanyDocument(data, dtInvoice, companyNumber, e.dueDate, today);
        AddInscriptionLine(data, invoice, line);
        SaveDocument(data, invoice);
        ++out.companyInvoices;
    }
}

}  // namespace

// Months without a row are absent from the map, which differs from a stored reduction of 0. If a
// month has several rows, the one read last wins.
MonthReductions ReadMonthReductions(const TData& data, int typeId) {
    namespace mr = tbl::InsMonthRed;
    MonthReductions out;
    for (const QVariantMap& r : selectRows(data, mr::TABLE, data.dialect().ident(mr::InsType) + QStringLiteral(" = ?"), {typeId}))
        out[valueOf(r, mr::Month).toInt()] = valueOf(r, mr::reduction).toDouble();
    return out;
}

// The order is fixed: own schedule, totals, closed booking, company share, commit. An exception on
// the way leaves before the commit.
PaymentsWritten SaveNewInscriptionPayments(TData& data, const NewInscriptionPayments& in,
                                           const InscriptionTotalsWriter& writeTotals) {
    ScheduleInput input;
    input.inscription = in.inscription;
    input.type = in.type;
    input.monthReductions = in.monthReductions;
    input.kind = ScheduleKind::NewInscription;
    // For a company's own inscription the main schedule is itself the company's, so both flags are
    // set. For a member both are false and the company's part is built separately below.
    input.forCompany = in.companyOwn;
    input.companyOwn = in.companyOwn;
    input.freePeriods = in.freePeriods;
    input.seasonDeduction = in.seasonDeduction;
    input.countryCode = in.countryCode;
    // Both schedules are made before anything is written, so a refusal writes nothing.
    const PaymentSchedule own = BuildPaymentSchedule(input);
    // A missing CompanyID reads as 0, which means that there is no company to bill.
    const int companyId = in.inscription.CompanyID.value_or(0);
    std::optional<PaymentSchedule> share;
    if (companyId > 0 && in.companyShare) {
        // The same input is reused with one flag changed, so the share rests on the same type,
        // month reductions, free periods and season deduction as the client's schedule.
        input.forCompany = true;
        share = BuildPaymentSchedule(input);
    }

    const InscriptionRecord& ins = in.inscription;
    PaymentsWritten out;
    out.totals = own.totals;
    Transaction tx(data.database());
    const int ownCompany = CompanyOfClient(ins.ClientID);
    writeSchedule(data, own, ins, in.type, ownCompany, in.companyOwn, in.today, out);
    // An empty writer is allowed: the totals are then returned in the result but not stored here.
    if ((own.totals.update || own.totals.origPrice) && writeTotals) writeTotals(own.totals);

    // A sale that comes to nothing is booked closed, without amounts.
    const Money total = own.totals.update ? own.totals.amountInclVat2 : ins.AmountInclVat2;
    // Raw amounts carry four decimals, so the limit is 0.001: a total of 0.00 is booked closed,
    // one of 0.01 is not. The total is the schedule's if it recalculated the amounts, otherwise
    // the one in the inscription.
    if (total < Money::fromRaw(10)) {
        NewBookedPayment booking;
        booking.PersNo = ins.ClientID;
        booking.Date = in.today;
        booking.Type = kBookedInscription;
        booking.SubsOrderNo = ins.ID.value_or(0);
        booking.Name = in.type.Name;
        booking.PaymentStatus = psCLOSED;
        booking.Salesday = in.salesDay;
        out.closedBookingId = AppendBookedPayment(data, booking);
    }

    // A share whose company number has no stored company is not billed; the client's own part
    // stays as written.
    if (share && companyExists(data, companyId))
        writeSchedule(data, *share, ins, in.type, companyId, in.companyOwn, in.today, out);
    tx.commit();
    return out;
}

// Needs no database, so a schedule can be refused before the renewed inscription is inserted.
// Whether the client is a company is derived from the client number rather than passed in.
RenewalSchedules BuildRenewalSchedules(const RenewalPayments& in) {
    const InscriptionRecord& ins = in.inscription;
    const bool companyOwn = IsCompanyClient(ins.ClientID);
    ScheduleInput input;
    input.inscription = ins;
    input.type = in.type;
    input.monthReductions = in.monthReductions;
    input.kind = ScheduleKind::Renewal;
    input.forCompany = companyOwn;
    input.companyOwn = companyOwn;
    input.firstPeriodAmount = in.firstPeriodAmount;
    input.countryCode = in.countryCode;
    input.alignToPaymentDay = in.alignToPaymentDay;
    RenewalSchedules out{BuildPaymentSchedule(input), std::nullopt};
    // A company renewing its own inscription already has its schedule in `own`, so a share is
    // built for other clients alone.
    if (ins.CompanyID.value_or(0) > 0 && !companyOwn) {
        input.forCompany = true;
        out.share = BuildPaymentSchedule(input);
    }
    return out;
}

// `schedules` must come from the same renewal as `in`: its entries are combined with that client,
// type name and dates without a check.
PaymentsWritten WriteRenewalPayments(TData& data, const RenewalPayments& in, const RenewalSchedules& schedules) {
    const InscriptionRecord& ins = in.inscription;
    const bool companyOwn = IsCompanyClient(ins.ClientID);
    PaymentsWritten out;
    out.totals = schedules.own.totals;
    Transaction tx(data.database());
    writeSchedule(data, schedules.own, ins, in.type, CompanyOfClient(ins.ClientID), companyOwn, in.today, out);
    const int companyId = ins.CompanyID.value_or(0);
    if (schedules.share && companyExists(data, companyId))
        writeSchedule(data, *schedules.share, ins, in.type, companyId, companyOwn, in.today, out);
    tx.commit();
    return out;
}

PaymentsWritten SaveRenewalPayments(TData& data, const RenewalPayments& in, const InscriptionTotalsWriter& writeTotals) {
    const RenewalSchedules schedules = BuildRenewalSchedules(in);
    // This outer transaction spans the payment rows and the totals, so a writer that throws also
    // keeps this commit from being reached.
    Transaction tx(data.database());
    const PaymentsWritten out = WriteRenewalPayments(data, in, schedules);
    if (out.totals.update && writeTotals) writeTotals(out.totals);
    tx.commit();
    return out;
}

InscriptionTotalsWriter storedInscriptionTotals(TData& data, int inscriptionId) {
    // The lambda holds a reference to `data`, which must outlive it; the inscription number is
    // copied.
    return [&data, inscriptionId](const ScheduleTotals& t) {
        namespace i = tbl::Inscriptions;
        QVariantMap v;
        if (t.update) {
            v.insert(i::PriceInclVat, t.priceInclVat.toVariant());
            v.insert(i::AmountInclVat1, t.amountInclVat1.toVariant());
            v.insert(i::AmountInclVat2, t.amountInclVat2.toVariant());
        }
        if (t.origPrice) v.insert(i::OrigPrice, t.origPrice->toVariant());
        // With no field to write the database is not touched. An update that finds no inscription
        // throws, so a caller's transaction does not get to its commit.
        if (!v.isEmpty() && !updateInscriptionFields(data, inscriptionId, v))
            throw DbError(QStringLiteral("The inscription %1 to take the schedule's totals no longer exists").arg(inscriptionId));
    };
}

}  // namespace vd
