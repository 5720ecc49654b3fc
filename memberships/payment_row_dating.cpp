#include "memberships/payment_row_dating.h"

#include "core/base/date_routines.h"
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/users/login.h"
#include "ledger/monthly_payments.h"
#include "memberships/payment_schedule.h"

#include <map>

namespace vd {

namespace {
// Inscriptions read and dated per round: a fixed set of statements each.
constexpr size_t kChunk = 2000;

bool above(Money m) { return m > Money::fromRaw(10); }  // above 0.001

QDate firstOfMonthOnOrAfter(const QDate& d) { return d.day() == 1 ? d : QDate(d.year(), d.month(), 1).addMonths(1); }
}  // namespace

std::optional<QDate> scheduledDueDate(const InscriptionRecord& ins, const InscriptionTypeRecord& type, int rowNo) {
    const Money month1 = ins.Month1.value_or(Money());
    const bool firstMonth = above(month1);
    if (rowNo < 0) return std::nullopt;
    if (rowNo == 0) {
        // The two advance payments and the first month share the first row of place 0.
        const bool written = !RoundToCents(ins.AdvancedPayment).isZero() || !RoundToCents(ins.AdvancedPayment1).isZero() ||
                             (firstMonth && !RoundToCents(month1).isZero());
        if (!written || !ins.StartPayDate.isValid()) return std::nullopt;
        return ins.StartPayDate;
    }
    const int periods = SchedulePeriodCount(type);
    if (rowNo > periods) return std::nullopt;
    const Money price = type.Season > 0 ? ins.PriceInclVat : ins.PriceInclVat - month1;
    const Money p = RoundToCents(price.toDouble() / periods);
    const Money q = RoundToCents(ins.AmountInclVat1.toDouble() / periods);
    if (RoundToCents(p + q).isZero()) return std::nullopt;
    const int pp = type.PaymentPeriod;
    const int k = firstMonth && pp == 1 ? rowNo : rowNo - 1;
    std::optional<QDate> due;
    if (ins.Type < 3 && ins.StartPayDate.isValid()) due = AddMonths(ins.StartPayDate, pp * k);
    if (firstMonth && pp > 1 && ins.StartDate.isValid()) due = AddMonths(firstOfMonthOnOrAfter(ins.StartDate), pp * k);
    return due;
}

int RunPaymentRowDating(TData& data) {
    Transaction tx(data.database());
    if (!ClaimPaymentRowDatingRun(data)) {
        tx.commit();
        return 0;
    }
    std::map<int, InscriptionTypeRecord> types;
    for (const QVariantMap& row : selectRows(data, QStringLiteral("InscrTypes"), QString(), {})) {
        const InscriptionTypeRecord t = readInscriptionType(row);
        if (t.ID) types.emplace(*t.ID, t);
    }
    const std::vector<int> ids = inscriptionsWithUndatedInstalments(data);
    int dated = 0;
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const std::vector<int> chunk(ids.begin() + long(from), ids.begin() + long(std::min(ids.size(), from + kChunk)));
        std::map<int, InscriptionRecord> inscriptions;
        for (const QVariantMap& row : selectRows(data, QStringLiteral("Inscriptions"),
                                                 QStringLiteral("ID IN (SELECT n FROM %1 l)").arg(data.dialect().numberList()),
                                                 {Dialect::numberListValue(chunk)})) {
            const InscriptionRecord r = readInscription(row);
            if (r.ID) inscriptions.emplace(*r.ID, r);
        }
        std::vector<std::pair<int, QDate>> dates;
        int lastIns = 0, lastPlace = -1;
        for (const UndatedInstalment& row : readUndatedInstalments(data, chunk)) {
            // The first row of each place takes the place's date; a second one is not the schedule's.
            if (row.OrderNoSubscrID == lastIns && row.PeriodVisit == lastPlace) continue;
            lastIns = row.OrderNoSubscrID;
            lastPlace = row.PeriodVisit;
            const auto ins = inscriptions.find(row.OrderNoSubscrID);
            if (ins == inscriptions.end()) continue;
            const auto type = types.find(ins->second.SubscrID);
            if (type == types.end()) continue;
            if (const std::optional<QDate> due = scheduledDueDate(ins->second, type->second, row.PeriodVisit))
                dates.emplace_back(row.ID, *due);
        }
        dated += DateUndatedInstalments(data, dates);
    }
    tx.commit();
    return dated;
}

}  // namespace vd
