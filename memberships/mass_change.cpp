#include "memberships/mass_change.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "memberships/week_cells.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/first_payment.h"
#include "memberships/inscription_types.h"
#include "ledger/monthly_payments.h"

#include <QLoggingCategory>
#include <cmath>
#include <map>

namespace vd {

namespace i = tbl::Inscriptions;

namespace {

Q_LOGGING_CATEGORY(lcMassChange, "veldesk.memberships.masschange")

// The columns a mass change reads and writes on an inscription: when another desk changed one of
// them since the selection was read, this run leaves the inscription alone.
const ColumnName kWatched[] = {
    i::MaxVisitsPerWeek, i::MaxVisitsperMonth, i::MaxVisits, i::VATPercent, i::VAT1, i::AdvancedPayment,
    i::AdvancedPayment1, i::VAT3, i::VAT4, i::PriceInclVat, i::AmountInclVat1, i::AmountInclVat2,
    i::OrigPrice, i::OrigPrice1, i::OrigVatPrice, i::OrigVat1, i::OrigAdv1, i::OrigAdv2, i::OrigVat3,
    i::OrigVat4, i::OrigMaxVisitsPerWeek, i::OrigMaxVisitsPerMonth, i::OrigMaxVisits, i::Restarted,
};

// The fixed SQL text of an operator: never anything the user typed.
QString operatorSql(StartDateOperator op) {
    switch (op) {
    case StartDateOperator::AtLeast: return QStringLiteral(">=");
    case StartDateOperator::AtMost: return QStringLiteral("<=");
    case StartDateOperator::None: break;
    }
    return QString();
}

Money reducedPrice(Money price, double reduction) { return RoundToCents(price.times((100.0 - reduction) / 100.0)); }

Money dividedToCents(Money amount, int n) {
    return RoundToCents(Money::fromRaw(divRoundHalfEven(amount.raw(), std::max(n, 1))));
}

bool changedSince(const TData& data, const QVariantMap& loaded, const QVariantMap& stored) {
    const TableDef* table = data.catalogue().table(QString(i::TABLE));
    for (const ColumnName& c : kWatched) {
        const ColumnDef* def = table ? table->column(QString(c)) : nullptr;
        if (!def) continue;
        if (!sameColumnValue(*def, valueOf(loaded, c), valueOf(stored, c))) return true;
    }
    return false;
}

std::vector<InscriptionWindow> weekWindows(const MassChangeValues& v) {
    std::vector<InscriptionWindow> out;
    for (int day = 0; day < 7; ++day) {
        for (int w = 0; w < 2; ++w) {
            const auto& cell = v.week[size_t(day)][size_t(w)];
            if (!cell) continue;
            InscriptionWindow win;
            win.WeekDay = day + 1;
            win.Visit = w + 1;
            win.StartTime = cell->first;
            win.EndTime = cell->second;
            out.push_back(win);
        }
    }
    return out;
}

// A stored renewal price counts as empty when it was never set (or set to nothing).
Money orElse(const std::optional<Money>& value, Money fallback) {
    return (value && !value->isZero()) ? *value : fallback;
}

}  // namespace

StartDateOperator startDateOperatorFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String(">=")) return StartDateOperator::AtLeast;
    if (t == QLatin1String("<=")) return StartDateOperator::AtMost;
    return StartDateOperator::None;
}

MassChangeKind massChangeKind(bool byPercent, bool onRenewal) {
    if (byPercent) return onRenewal ? MassChangeKind::PercentOnRenewal : MassChangeKind::PercentNow;
    return onRenewal ? MassChangeKind::OnRenewal : MassChangeKind::Now;
}

bool MassChangeValues::hasWeek() const {
    for (const auto& day : week)
        for (const auto& cell : day)
            if (cell) return true;
    return false;
}

std::optional<std::pair<QTime, QTime>> parseWeekCell(const QString& cell, bool* ok) {
    const WeekCellReading r = ReadWeekCell(cell);
    if (ok) *ok = r.kind != WeekCellKind::Invalid;
    if (r.kind != WeekCellKind::Window) return std::nullopt;
    return std::make_pair(r.from, r.to);
}

QString formatWeekCell(const QTime& from, const QTime& to) { return WeekCellOf(from, to); }

Money RaiseByPercent(double percent, Money amount) { return RoundToCents(amount.times((100.0 + percent) / 100.0)); }

double MassChangeReduction(const std::optional<MemberReductionValues>& member, const InscriptionTypeRecord& type,
                           const std::vector<StatusReductionRow>& statusRows, const LoyaltyBands& loyalty,
                           const QDate& today) {
    if (!member) return 0.0;
    for (const StatusReductionRow& row : statusRows) {
        if (row.Status != member->Status) continue;
        // The status row goes first here, also on a type without reductions.
        InscriptionTypeRecord withReductions = type;
        withReductions.NoReduction = false;
        MemberReductionValues m = *member;
        m.KNVBNr.clear();
        return GetInscriptionReduction(m, withReductions, {row}, 0, loyalty, today);
    }
    MemberReductionValues m = *member;
    m.KNVBNr.clear();
    return GetInscriptionReduction(m, type, {}, 0, loyalty, today);
}

RecalcResult RecalcPaymentRows(const RecalcInput& in) {
    RecalcResult out;
    const auto rewrite = [&](const RecalcRow& row, Money a, Money a2, double v, double v2) {
        if (RoundToCents(a + a2).isZero()) return false;
        // What is paid, even in part, and a credit keep their amounts.
        if (row.AmountPaid > Money() || row.AmountInclVAT < Money()) return false;
        const InclVatSplit split = SumOfSplits(SplitInclVat(a + a2, {{a, v}, {a2, v2}}));
        out.changes.push_back({row.ID, row.AmountInclVAT, split});
        out.difference += split.incl - row.AmountInclVAT;
        return true;
    };

    std::vector<const RecalcRow*> leading;          // PeriodVisit 0: advance payments, first month
    std::map<int, const RecalcRow*> byPeriod;       // the first row of each period
    for (const RecalcRow& r : in.rows) {
        if (r.PeriodVisit <= 0) leading.push_back(&r);
        else byPeriod.emplace(r.PeriodVisit, &r);
    }

    // The advance payments go on the rows the schedule made for them, the first month on its own
    // row after them; no row is added for an amount the schedule had none for.
    const bool hasMonth1 = in.month1 && *in.month1 > Money::fromRaw(10);
    const size_t advanceRows = leading.size() - ((hasMonth1 && !leading.empty()) ? 1 : 0);
    if (advanceRows == 1) {
        rewrite(*leading[0], in.advance1, in.advance2, in.vat3, in.vat4);
    } else if (advanceRows >= 2) {
        rewrite(*leading[0], in.advance1, Money(), in.vat3, 0);
        rewrite(*leading[1], in.advance2, Money(), in.vat4, 0);
    }
    if (hasMonth1 && !leading.empty()) rewrite(*leading.back(), *in.month1, Money(), in.vatPercent, 0);

    // Period amounts; as in the schedule, the remainder of the division goes on row N.
    const int n = std::max(in.periods, 1);
    const Money m = dividedToCents(in.price, n);
    const Money v = dividedToCents(in.second, n);
    const auto amountsOf = [&](int period) {
        Money main = m;
        Money part2 = v;
        if (period == n) {
            main = in.price - m * (n - 1);
            part2 = in.second - v * (n - 1);
        }
        if (in.monthReductions && n > 1 && in.startPayDate.isValid()) {
            const auto it = in.monthReductions->find(AddMonths(in.startPayDate, period - 1).month());
            if (it != in.monthReductions->end()) {
                main = reducedPrice(main, it->second);
                part2 = reducedPrice(part2, it->second);
            }
        }
        return std::make_pair(main, part2);
    };

    const auto first = byPeriod.find(1);
    const Money firstOld = first != byPeriod.end() ? first->second->AmountInclVAT : Money();
    for (int p = 1; p <= n; ++p) {
        const auto [main, part2] = amountsOf(p);
        out.secondTotal += part2;
        const auto it = byPeriod.find(p);
        if (it != byPeriod.end()) rewrite(*it->second, main, part2, in.vatPercent, in.vat1);
    }
    // Rows after the N-th: only those that exist are walked, whatever their numbering.
    for (const RecalcRow& r : in.rows) {
        if (r.PeriodVisit <= n || r.AmountInclVAT <= firstOld) continue;
        Money main = m;
        Money part2 = v;
        if (in.monthReductions && n > 1 && in.startPayDate.isValid()) {
            const auto it = in.monthReductions->find(AddMonths(in.startPayDate, r.PeriodVisit - 1).month());
            if (it != in.monthReductions->end()) {
                main = reducedPrice(main, it->second);
                part2 = reducedPrice(part2, it->second);
            }
        }
        if (rewrite(r, main, part2, in.vatPercent, in.vat1)) out.secondTotal += part2;
    }
    return out;
}

MassChangePlan prepareMassChange(const TData& data, const MassChangeSelection& selection) {
    MassChangePlan plan;
    plan.selection = selection;
    if (!selection.usable()) return plan;
    const Dialect& d = data.dialect();
    QString where = d.ident(i::SubscrID) + QStringLiteral(" = ?");
    QVariantList params{selection.typeId};
    for (const StartDateCondition* c : {&selection.first, &selection.second}) {
        if (!c->used()) continue;
        where += QStringLiteral(" AND ") + d.ident(i::StartDate) + QLatin1Char(' ') + operatorSql(c->op) +
                 QStringLiteral(" ?");
        params << c->date;
    }
    if (selection.havingTotal) {
        where += QStringLiteral(" AND ") + d.ident(i::AmountInclVat2) + QStringLiteral(" = ?");
        params << selection.havingTotal->toVariant();
    }
    if (selection.onRenewal) {
        where += QStringLiteral(" AND %1 = true AND COALESCE(%2, false) = false")
                     .arg(d.ident(i::Restart), d.ident(i::Restarted));
    }
    for (QVariantMap& row : selectRows(data, i::TABLE, where, params, d.ident(i::ID))) {
        MassChangeItem item;
        item.id = valueOf(row, i::ID).toInt();
        item.loaded = std::move(row);
        plan.items.push_back(std::move(item));
    }
    return plan;
}

namespace {

class MassChangeRun {
public:
    MassChangeRun(TData& data, MassChangeKind kind, const MassChangeValues& values,
                  const WorkstationSettings& settings, int typeId, const QDate& today)
        : data_(data), kind_(kind), v_(values), loyalty_(LoyaltyBands::fromSettings(settings)), today_(today) {
        type_ = loadInscriptionType(data, typeId).value_or(InscriptionTypeRecord{});
        statusRows_ = loadStatusReductions(data, typeId);
        monthReductions_ = ReadMonthReductions(data, typeId);
        windows_ = weekWindows(values);
    }

    // Changes one inscription inside the caller's transaction.
    void apply(InscriptionRecord ins) {
        const int id = ins.ID.value_or(0);
        const bool now = kind_ == MassChangeKind::Now || kind_ == MassChangeKind::PercentNow;
        std::vector<StoredPaymentRow> rows;
        if (now) rows = readStoredPaymentRows(data_, ins.TypeDef, id);
        const bool unbooked = std::any_of(rows.begin(), rows.end(), [](const StoredPaymentRow& r) { return !r.Booked; });
        // The reduction applies to new prices only; a raise by percent works on what is stored.
        const bool byPercent = kind_ == MassChangeKind::PercentNow || kind_ == MassChangeKind::PercentOnRenewal;
        const double r = (!byPercent || v_.price1 || v_.price2) ? reduction(ins.ClientID) : 0.0;
        const Money priceBefore = ins.PriceInclVat;
        QVariantMap set;
        const auto put = [&](const ColumnName& c, const QVariant& value) { set.insert(QString(c), value); };

        switch (kind_) {
        case MassChangeKind::Now:
            if (v_.perWeek) put(i::MaxVisitsPerWeek, *v_.perWeek);
            if (v_.perMonth) put(i::MaxVisitsperMonth, *v_.perMonth);
            if (v_.visits) put(i::MaxVisits, *v_.visits);
            if (unbooked) {
                if (v_.price1) put(i::OrigPrice, reducedPrice(*v_.price1, r).toVariant());
                if (v_.price2) put(i::OrigPrice1, reducedPrice(*v_.price2, r).toVariant());
                if (v_.vatPrice1) ins.VATPercent = *v_.vatPrice1, put(i::VATPercent, *v_.vatPrice1);
                if (v_.vatPrice2) ins.VAT1 = *v_.vatPrice2, put(i::VAT1, *v_.vatPrice2);
                if (v_.advance1) ins.AdvancedPayment = *v_.advance1, put(i::AdvancedPayment, v_.advance1->toVariant());
                if (v_.advance2) ins.AdvancedPayment1 = *v_.advance2, put(i::AdvancedPayment1, v_.advance2->toVariant());
                if (v_.vatAdvance1) ins.VAT3 = *v_.vatAdvance1, put(i::VAT3, *v_.vatAdvance1);
                if (v_.vatAdvance2) ins.VAT4 = *v_.vatAdvance2, put(i::VAT4, *v_.vatAdvance2);
            }
            break;
        case MassChangeKind::PercentNow:
            if (unbooked) {
                if (v_.percent1) {
                    ins.PriceInclVat = RaiseByPercent(*v_.percent1, ins.PriceInclVat);
                    put(i::OrigPrice, ins.PriceInclVat.toVariant());
                    put(i::PriceInclVat, ins.PriceInclVat.toVariant());
                }
                if (v_.percent2) {
                    ins.AmountInclVat1 = RaiseByPercent(*v_.percent2, ins.AmountInclVat1);
                    put(i::OrigPrice1, ins.AmountInclVat1.toVariant());
                    put(i::AmountInclVat1, ins.AmountInclVat1.toVariant());
                }
            }
            break;
        case MassChangeKind::OnRenewal:
            if (v_.price1) put(i::OrigPrice, reducedPrice(*v_.price1, r).toVariant());
            if (v_.price2) put(i::OrigPrice1, reducedPrice(*v_.price2, r).toVariant());
            if (v_.vatPrice1) put(i::OrigVatPrice, *v_.vatPrice1);
            if (v_.vatPrice2) put(i::OrigVat1, *v_.vatPrice2);
            if (v_.advance1) put(i::OrigAdv1, v_.advance1->toVariant());
            if (v_.advance2) put(i::OrigAdv2, v_.advance2->toVariant());
            if (v_.vatAdvance1) put(i::OrigVat3, *v_.vatAdvance1);
            if (v_.vatAdvance2) put(i::OrigVat4, *v_.vatAdvance2);
            if (v_.perWeek) put(i::OrigMaxVisitsPerWeek, *v_.perWeek);
            if (v_.perMonth) put(i::OrigMaxVisitsPerMonth, *v_.perMonth);
            if (v_.visits) put(i::OrigMaxVisits, *v_.visits);
            break;
        case MassChangeKind::PercentOnRenewal:
            if (v_.percent1) put(i::OrigPrice, RaiseByPercent(*v_.percent1, orElse(ins.OrigPrice, ins.PriceInclVat)).toVariant());
            if (v_.percent2)
                put(i::OrigPrice1, RaiseByPercent(*v_.percent2, orElse(ins.OrigPrice1, ins.AmountInclVat1)).toVariant());
            break;
        }
        if (!set.isEmpty()) updateInscriptionFields(data_, id, set);

        if (now) recalc(ins, rows, r, priceBefore);
        if (kind_ != MassChangeKind::PercentOnRenewal && !windows_.empty()) {
            const int refusal = replaceInscriptionWindows(data_, id, windows_);
            if (refusal != 0) throw WindowRefusal{refusal};
        }
    }

    struct WindowRefusal {
        int message;
    };

private:
    double reduction(int clientId) {
        return MassChangeReduction(loadMemberReductionValues(data_, clientId), type_, statusRows_, loyalty_, today_);
    }

    void recalc(const InscriptionRecord& ins, const std::vector<StoredPaymentRow>& rows, double r, Money priceBefore) {
        const int id = ins.ID.value_or(0);
        RecalcInput in;
        for (const StoredPaymentRow& s : rows) in.rows.push_back({s.ID, s.PeriodVisit, s.AmountInclVAT, s.AmountPaid});
        in.periods = SchedulePeriodCount(type_);
        in.price = v_.price1 ? reducedPrice(*v_.price1, r) : ins.PriceInclVat;
        in.second = v_.price2 ? reducedPrice(*v_.price2, r) : ins.AmountInclVat1;
        in.advance1 = ins.AdvancedPayment;
        in.advance2 = ins.AdvancedPayment1;
        in.vat3 = ins.VAT3;
        in.vat4 = ins.VAT4;
        in.month1 = ins.Month1;
        in.vatPercent = ins.VATPercent;
        in.vat1 = ins.VAT1;
        in.startPayDate = ins.StartPayDate;
        if (v_.useMonthReductions) in.monthReductions = &monthReductions_;
        const RecalcResult result = RecalcPaymentRows(in);

        Money difference;
        for (const RecalcRowChange& c : result.changes) {
            PaymentRowAmounts a;
            a.Name = type_.Name;
            a.OrderNoSubscrID = id;
            a.ClientID = ins.ClientID;
            a.AmountInclVAT = c.amounts.incl;
            a.AmountExclvat = c.amounts.excl;
            a.AmountVAT = c.amounts.vat;
            if (RewriteUnpaidPaymentRow(data_, c.ID, c.oldAmount, a)) difference += c.amounts.incl - c.oldAmount;
        }
        QVariantMap totals{{QString(i::AmountInclVat1), result.secondTotal.toVariant()}};
        if (std::llabs(difference.raw()) > 10) {
            totals.insert(QString(i::AmountInclVat2), (ins.AmountInclVat2 + difference).toVariant());
            totals.insert(QString(i::PriceInclVat), (priceBefore + difference).toVariant());
        }
        updateInscriptionFields(data_, id, totals);
    }

    TData& data_;
    MassChangeKind kind_;
    const MassChangeValues& v_;
    LoyaltyBands loyalty_;
    QDate today_;
    InscriptionTypeRecord type_;
    std::vector<StatusReductionRow> statusRows_;
    MonthReductions monthReductions_;
    std::vector<InscriptionWindow> windows_;
};

}  // namespace

MassChangeResult runMassChange(TData& data, const MassChangePlan& plan, MassChangeKind kind,
                               const MassChangeValues& values, const WorkstationSettings& settings,
                               const MassChangeProgress& progress, const QDate& today) {
    MassChangeResult result;
    result.selected = plan.count();
    if (kind == MassChangeKind::PercentOnRenewal && !values.percent1 && !values.percent2) return result;
    if (plan.items.empty()) return result;

    MassChangeRun run(data, kind, values, settings, plan.selection.typeId, today);
    int walked = 0;
    for (const MassChangeItem& item : plan.items) {
        try {
            Transaction tx(data.database());
            const std::optional<QVariantMap> stored =
                lockStoredRow(data, i::TABLE, data.dialect().ident(i::ID) + QStringLiteral(" = ?"), {item.id});
            if (!stored) {
                ++result.gone;
            } else if (changedSince(data, item.loaded, *stored)) {
                ++result.changedElsewhere;
            } else {
                run.apply(readInscription(*stored));
                tx.commit();
                ++result.changed;
            }
        } catch (const MassChangeRun::WindowRefusal& refusal) {
            result.failed = true;
            result.windowRefusal = refusal.message;
            break;
        } catch (const DbError& e) {
            qCWarning(lcMassChange).noquote() << "mass change stopped at inscription" << item.id << e.logText();
            result.failed = true;
            result.connectionLost = e.connectionLost();
            result.error = e.text();
            break;
        }
        ++walked;
        if (progress && !progress(walked, plan.count()) && walked < plan.count()) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}

}  // namespace vd
