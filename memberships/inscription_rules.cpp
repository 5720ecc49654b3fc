#include "memberships/inscription_rules.h"

#include "core/base/date_routines.h"
#include "core/settings/workstation_settings.h"

#include <algorithm>

namespace vd {

const InscriptionTypeRecord* findType(const InscriptionTypesById& types, int typeId) {
    const auto it = types.find(typeId);
    return it == types.end() ? nullptr : &it->second;
}

bool isInscriptionValidOn(const InscriptionRecord& r, const QDate& day) {
    if (!r.StartDate.isValid() || !r.EndDate.isValid() || !day.isValid()) return false;
    if (day < r.StartDate) return false;
    if (day > r.EndDate.addDays(r.BonusDays)) return false;
    if (r.Status != kInscrActive && r.Status != kInscrStopped) return false;
    return !r.MaxVisits || r.VisitsDone < *r.MaxVisits;
}

int inscriptionKind(const InscriptionRecord& r, const InscriptionTypesById& types) {
    const InscriptionTypeRecord* t = findType(types, r.SubscrID);
    return t ? t->Type : r.Type;
}

std::optional<std::size_t> validInscriptionIndex(const std::vector<InscriptionRecord>& rows,
                                                 const InscriptionTypesById& types, const QDate& day) {
    std::optional<std::size_t> any;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!isInscriptionValidOn(rows[i], day)) continue;
        if (inscriptionKind(rows[i], types) == 1) return i;
        if (!any) any = i;
    }
    return any;
}

std::optional<std::size_t> firstValidInscriptionIndex(const std::vector<InscriptionRecord>& rows, const QDate& day) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (isInscriptionValidOn(rows[i], day)) return i;
    return std::nullopt;
}

int maxReservationDays(const std::vector<InscriptionRecord>& rows, const InscriptionTypesById& types, const QDate& day) {
    int best = 0;
    for (const InscriptionRecord& r : rows) {
        if (!isInscriptionValidOn(r, day)) continue;
        const InscriptionTypeRecord* t = findType(types, r.SubscrID);
        best = std::max(best, t ? t->MaxResDays : 0);
    }
    return best;
}

bool isInscriptionExpiringOn(const InscriptionRecord& r, const QDate& day) {
    if (r.MaxVisits) return *r.MaxVisits - 2 <= r.VisitsDone && r.VisitsDone < *r.MaxVisits;
    if (!r.ExpirDate.isValid() || !r.EndDate.isValid()) return false;
    return r.ExpirDate <= day && day <= r.EndDate.addDays(r.BonusDays) && !r.Restart;
}

bool isFitnessInscription(const InscriptionRecord& r, const InscriptionTypesById& types) {
    const InscriptionTypeRecord* t = findType(types, r.SubscrID);
    return t && t->FitnAct;
}

int inscriptionSingleResource(const InscriptionRecord& r, const InscriptionTypesById& types,
                              const std::vector<int>& typeGroups) {
    const InscriptionTypeRecord* t = findType(types, r.SubscrID);
    if (!t || t->FitnAct) return 0;
    return typeGroups.size() == 1 ? typeGroups.front() : 0;
}

QString subscriptionTypeName(const InscriptionRecord& r, const InscriptionTypesById& types) {
    const InscriptionTypeRecord* t = findType(types, r.SubscrID);
    return t ? t->Name : QString();
}

PaymentDaySettings currentPaymentDaySettings() {
    return {ws().UseFixedDays, ws().MPDay1, ws().MPDay2};
}

QDate AlignToPaymentDay(const QDate& date, const PaymentDaySettings& s) {
    if (!date.isValid() || !s.useFixedDays || (s.day1 == 0 && s.day2 == 0)) return date;
    const int d = date.day();
    const QDate monthBefore = AddMonths(QDate(date.year(), date.month(), 1), -1);
    // Day `day` of the month of `m`, or its last day when the month is shorter.
    auto dayOf = [](const QDate& m, int day) { return ClampedDate(m.year(), m.month(), day); };
    if (s.day1 > 0 && s.day2 > 0) {
        const int lo = std::min(s.day1, s.day2);
        const int hi = std::max(s.day1, s.day2);
        return d <= 14 ? dayOf(monthBefore, hi) : dayOf(date, lo);
    }
    const int f = std::max(s.day1, s.day2);
    if (f <= 0) return date;  // no usable fixed day
    const QDate thisMonth = dayOf(date, f);
    return thisMonth.day() > d ? dayOf(monthBefore, f) : thisMonth;
}

QDate AlignToPaymentDay(const QDate& date) { return AlignToPaymentDay(date, currentPaymentDaySettings()); }

int WeekdayNumber(const QDate& date) { return date.dayOfWeek(); }

QDate NextMonthStart(const QDate& date) {
    if (!date.isValid() || date.day() == 1) return date;
    return AddMonths(QDate(date.year(), date.month(), 1), 1);
}

QDate ExtendByStopPeriods(const QDate& start, const QDate& end, const std::vector<StopSpan>& stops) {
    if (!start.isValid() || !end.isValid()) return end;
    QDate resume = end;  // the last day the period is held up to by a stop running past its end
    std::vector<std::pair<QDate, QDate>> inside;  // stopped days within the period
    for (const StopSpan& s : stops) {
        if (!s.From.isValid() || !s.Until.isValid() || s.Until < s.From) continue;
        if (s.From > end) continue;
        if (s.Until > end) resume = std::max(resume, s.Until);
        const QDate a = std::max(s.From, start);
        const QDate b = std::min(s.Until, end);
        if (a <= b) inside.emplace_back(a, b);
    }
    std::sort(inside.begin(), inside.end());
    qint64 days = 0;
    QDate coveredTo;  // last day counted so far
    for (const auto& [a, b] : inside) {
        const QDate from = coveredTo.isValid() ? std::max(a, coveredTo.addDays(1)) : a;
        if (from <= b) days += from.daysTo(b) + 1;
        if (!coveredTo.isValid() || b > coveredTo) coveredTo = b;
    }
    return resume.addDays(days);
}

}  // namespace vd
