#include "memberships/inscription_renewal.h"

#include "ledger/dues.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "members/member_store.h"
#include "memberships/first_payment.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscription_rules.h"
#include "memberships/inscription_save.h"
#include "memberships/inscription_types.h"
#include "memberships/inscription_validity.h"
#include "memberships/inscriptions.h"
#include "memberships/reductions.h"
#include "memberships/renewal_period.h"
#include "memberships/seasons.h"
#include "ledger/loyalty_points.h"
#include "ledger/minute_credit.h"
#include "ledger/client_numbers.h"

#include <QLocale>
#include <map>

namespace vd {

namespace {

namespace ins = tbl::Inscriptions;

// At most this many renewals in a row to reach a date.
constexpr int kMaxRenewalsUntil = 20;

QString eq(const TData& data, const QString& column) { return data.dialect().ident(column) + QStringLiteral(" = ?"); }

// The IDs the run renews, in order. The conditions of a run over all due inscriptions are the
// columns of the index ID_RENEWAL (Restart, Restarted, Status, ExpirDate), compared as they are.
std::vector<int> selectDue(const TData& data, const RenewalRequest& r, const RenewalEnvironment& env) {
    const Dialect& d = data.dialect();
    QString where;
    QVariantList params;
    if (!r.Manual) {
        where += QStringLiteral("%1 = ? AND ").arg(d.ident(ins::Restart));
        params << true;
    }
    where += QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(ins::Restarted), d.ident(ins::Status));
    params << false << int(kInscrActive);
    if (r.ID > 0) {
        where += QStringLiteral(" AND %1 = ?").arg(d.ident(ins::ID));
        params << r.ID;
    } else {
        where += QStringLiteral(" AND %1 <= ?").arg(d.ident(ins::ExpirDate));
        params << r.Date;
    }
    if (env.MultiClub) {
        where += QStringLiteral(" AND COALESCE(%1, 0) = 0").arg(d.ident(ins::ClubID));
    }
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(d.ident(ins::ID), d.ident(ins::TABLE), where),
                          params);
    std::vector<int> ids;
    while (q.next()) ids.push_back(q.value(0).toInt());
    return ids;
}

bool anyInscription(const TData& data, const QString& where, const QVariantList& params) {
    return !selectRows(data, ins::TABLE, where, params).empty();
}

// Step "is a renewal due": no next inscription of the client and type starting on the new start
// or up to three days after it (one sold by hand for the next period), the renewal stop date not reached, and (settings) no later inscription.
bool renewalDue(const TData& data, const InscriptionRecord& old, const InscriptionTypeRecord& type, bool companyOwn,
                const RenewalRequest& r, const WorkstationSettings& s, RenewalPeriod& p) {
    const Dialect& d = data.dialect();
    bool due = true;
    if (!r.Manual && !companyOwn) {
        due = !anyInscription(data,
                              eq(data, ins::ClientID) + QStringLiteral(" AND %1 >= ? AND %1 <= ? AND ").arg(d.ident(ins::StartDate)) +
                                  eq(data, ins::SubscrID),
                              {old.ClientID, p.StartDate, p.StartDate.addDays(3), old.SubscrID});
    }
    if (old.StopDate.isValid() && due) due = old.StopDate > p.StartDate;
    if (p.season) {
        p.StartDate = p.season->StartDate;
        p.EndDate = p.season->EndDate;
        p.StartPayDate = p.season->StartPayDate;
        p.ExpirDate = p.season->ExpirDate;
    }
    if (s.OneInscrToRestart && due) {
        due = !anyInscription(data, eq(data, ins::ClientID) + QStringLiteral(" AND %1 > ?").arg(d.ident(ins::StartDate)),
                              {old.ClientID, p.StartDate});
    }
    if (p.season && !type.SeasonsList.isEmpty() && due) {
        due = !anyInscription(data, eq(data, ins::ClientID) + QStringLiteral(" AND ") + eq(data, ins::StartDate) +
                                        QStringLiteral(" AND ") + eq(data, ins::SubscrID),
                              {old.ClientID, p.StartDate, old.SubscrID});
    }
    return due;
}

// The new inscription: every field of the old one by name, less those that start empty, with the
// new period and the values kept for renewals.
InscriptionRecord newInscriptionFrom(const InscriptionRecord& old, const InscriptionTypeRecord& type, const RenewalPeriod& p,
                                     const RenewalRequest& r, Money& firstPeriodAmount) {
    InscriptionRecord n = old;
    n.ID.reset();
    n.StartDate = p.StartDate;
    n.EndDate = p.EndDate;
    n.ExpirDate = p.ExpirDate.value_or(QDate());
    n.SellDate = r.today;
    n.StartPayDate = p.StartPayDate;
    n.VisitsDone = 0;
    n.LastVisit = QDate();
    n.WeekNr = 0;
    n.VisitsperMonth = 0;
    n.LastMonth = 0;
    n.PaymentStatus = 0;
    if (!(type.UseAdvPaymRenewed && r.today > old.EndDate && r.Manual)) {
        n.AdvancedPayment = Money();
        n.AdvancedPayment1 = Money();
    }
    n.MaxVisits = type.MaxVisits;
    n.Restarted = false;
    if (n.OrigPrice) {
        n.PriceInclVat = *n.OrigPrice;
    } else {
        firstPeriodAmount = Money();
        n.PriceInclVat = RoundToCents(n.PriceInclVat - n.Month1.value_or(Money()));
    }
    if (n.OrigPrice1) n.AmountInclVat1 = *n.OrigPrice1;
    if (n.OrigVat1) n.VAT1 = *n.OrigVat1;
    if (n.OrigVatPrice) n.VATPercent = *n.OrigVatPrice;
    if (n.OrigVat3) n.VAT3 = *n.OrigVat3;
    if (n.OrigVat4) n.VAT4 = *n.OrigVat4;
    if (n.OrigAdv1) n.AdvancedPayment = *n.OrigAdv1;
    if (n.OrigAdv2) n.AdvancedPayment1 = *n.OrigAdv2;
    if (n.OrigMaxVisitsPerWeek) n.MaxVisitsPerWeek = *n.OrigMaxVisitsPerWeek;
    if (n.OrigMaxVisitsPerMonth) n.MaxVisitsperMonth = *n.OrigMaxVisitsPerMonth;
    n.Month1 = Money();
    return n;
}

class Renewal {
public:
    Renewal(TData& data, const RenewalRequest& r, const WorkstationSettings& s, const RenewalHooks& h)
        : data_(data), r_(r), s_(s), h_(h) {}

    // Renews one selected inscription in its own transaction; the new inscription's ID, 0 when
    // none was made (also when the row was passed over or another workstation had it). A refusal
    // the club must mend is left in refusal().
    int renew(int id) {
        refusal_ = 0;
        try {
            return renewOne(id);
        } catch (const ScheduleError& e) {
            // The guard of the inscription's transaction has rolled back what it wrote.
            refusal_ = e.messageNumber();
            return 0;
        }
    }
    int refusal() const { return refusal_; }

private:
    int renewOne(int id) {
        Transaction tx(data_.database());
        // Every way out before the claim has written nothing: the guard commits that nothing, so
        // that a caller's transaction (a booking that renews) goes on as it was.
        const auto passOver = [&tx] {
            tx.commit();
            return 0;
        };
        const std::optional<InscriptionRecord> found = readInscriptionById(data_, id);
        if (!found || found->Restarted || found->Status != kInscrActive) return passOver();
        const InscriptionRecord& old = *found;
        const bool companyOwn = IsCompanyClient(old.ClientID);
        std::optional<QVariantMap> member;
        if (companyOwn) {
            if (selectRows(data_, QStringLiteral("Companies"), eq(data_, QStringLiteral("Number")), {CompanyOfClient(old.ClientID)}).empty())
                return passOver();
        } else {
            // Locked until the commit: his days and reduction are written from this row.
            member = lockStoredRow(data_, tbl::Members::TABLE, eq(data_, tbl::Members::Number), {old.ClientID});
            if (!member) return passOver();
        }
        const std::optional<InscriptionTypeRecord>& type = typeOf(old.SubscrID);
        if (!type) return passOver();
        if (type->Contract != r_.ContractsOnly && !s_.bDonotRestartReserv) return passOver();

        std::optional<RenewalMember> renewalMember;
        if (member)
            renewalMember = RenewalMember{member->value(QStringLiteral("Status")).toInt(), member->value(QStringLiteral("BirthDate")).toDate()};
        const double reduction = RenewalReduction(old, *type, statusRowsOf(*type->ID), renewalMember);
        RenewalPeriod period = NewRenewalPeriod(old, *type, reduction, RenewalPeriodSettings::fromSettings(s_),
                                                {r_.Manual, r_.EndOldNow, r_.today}, periodRules());
        // A season type renews into its next stored season; without one there are no dates to
        // renew into, and the inscription waits, unmarked, until the season is stored.
        if (period.season && (!period.season->StartDate.isValid() || !period.season->EndDate.isValid())) {
            refusal_ = kMsgRenewalNoStoredSeason;
            return passOver();
        }

        // The claim, on the row as stored now: of two workstations only one gets past it, and an
        // inscription another desk closed, held or stopped since the selection (or, for the
        // automatic run, no longer renews by itself) is passed over with nothing billed.
        if (!markInscriptionRestarted(data_, id, r_.EndOldNow ? std::optional<QDate>(r_.today) : std::nullopt, !r_.Manual))
            return passOver();
        if (!renewalDue(data_, old, *type, companyOwn, r_, s_, period)) {
            tx.commit();
            return 0;
        }
        Money firstPeriodAmount = period.FirstPeriodAmount;
        InscriptionRecord n = newInscriptionFrom(old, *type, period, r_, firstPeriodAmount);
        // The club of the inscription: the club's own record, or the member's club; a company's
        // own inscription keeps its club unless the club's record is asked for.
        if (!s_.UseMotherClubForInscr) {
            n.ClubTS = registration().ClubTS;
            n.Province = registration().Province;
        } else if (member) {
            n.ClubTS = member->value(QStringLiteral("ClubTS")).toInt();
            n.Province = member->value(QStringLiteral("Province")).toInt();
        }
        // Visits left on the old inscription go to the new one, and the old one counts as used up.
        const int t = type->MaxVisits.value_or(0);
        if (type->AddVisitsToRestarted && (r_.Manual || s_.AddVisitsToRestartedAut_g) && t > 0 && old.VisitsDone < t) {
            n.MaxVisits = t + (t - old.VisitsDone);
            updateInscriptionFields(data_, id, {{QString(ins::VisitsDone), t}});
        }
        if (n.OrigMaxVisits) n.MaxVisits = *n.OrigMaxVisits;

        if (member && h_.changeMinuteCredit && type->FreeMinutes > Money() &&
            member->value(QStringLiteral("Minutes")).isNull())
            h_.changeMinuteCredit(old.ClientID, type->FreeMinutes, GetMessageText(255).replace(QStringLiteral("%1"), type->Name));

        const int newId = insertInscription(data_, n);
        n.ID = newId;
        if (member) memberSide(*member, *type, n);

        RenewalPayments pay;
        pay.inscription = n;
        pay.type = *type;
        pay.monthReductions = monthReductionsOf(*type->ID);
        pay.firstPeriodAmount = firstPeriodAmount;
        pay.countryCode = registration().CountryCode;
        if (s_.UseFixedDays) {
            const PaymentDaySettings days{s_.UseFixedDays, s_.MPDay1, s_.MPDay2};
            pay.alignToPaymentDay = [days](const QDate& d) { return AlignToPaymentDay(d, days); };
        }
        pay.today = r_.today;
        // The totals of the schedule are written only where they differ from the new row's.
        const InscriptionTotalsWriter write = storedInscriptionTotals(data_, newId);
        SaveRenewalPayments(data_, pay, [&n, &write](const ScheduleTotals& t) {
            if (t.origPrice || t.priceInclVat != n.PriceInclVat || t.amountInclVat1 != n.AmountInclVat1 ||
                t.amountInclVat2 != n.AmountInclVat2)
                write(t);
        });

        const std::vector<InscriptionWindow> windows = readInscriptionWindows(data_, id);
        if (!windows.empty()) replaceInscriptionWindows(data_, newId, windows);
        tx.commit();
        return newId;
    }

    RenewalPeriodRules periodRules() {
        RenewalPeriodRules rules;
        TData& data = data_;
        rules.extendByStopPeriods = [&data](int client, const QDate& start, const QDate& end) {
            return ExtendByStopPeriods(data, client, start, end);
        };
        const PaymentDaySettings days{s_.UseFixedDays, s_.MPDay1, s_.MPDay2};
        rules.alignToPaymentDay = [days](const QDate& d) { return AlignToPaymentDay(d, days); };
        const QDate today = r_.today;
        rules.seasonDates = [&data, today](int typeId, const QDate& reference, bool next, int year) {
            const std::optional<SeasonDates> s = GetSeasonDates(data, typeId, reference, next, year, today);
            return s ? std::make_pair(s->SeasonStart, s->SeasonEnd) : std::make_pair(QDate(), QDate());
        };
        return rules;
    }

    void memberSide(const QVariantMap& member, const InscriptionTypeRecord& type, const InscriptionRecord& n) {
        namespace m = tbl::Members;
        const int number = valueOf(member, m::Number).toInt();
        // A renewal earns the points a sale of the type earns.
        const int points = s_.GivePointsOnRestart ? InscriptionSalePoints(type, n.AmountInclVat2, s_.pointsPurchaseIns) : 0;
        if (points > 0 && h_.addPointsHistory)
            h_.addPointsHistory(number, points, *n.ID,
                                type.Name + QLatin1Char(' ') + QLocale().toString(n.StartDate, QLocale::ShortFormat) +
                                    QLatin1Char(' ') + GetCaption(272));
        const int days = type.MaxVisits.value_or(0) > 0 ? *type.MaxVisits : int(n.StartDate.daysTo(n.EndDate)) + 1;
        MemberReductionValues values;
        values.Number = number;
        values.Status = valueOf(member, m::Status).toInt();
        values.BirthDate = valueOf(member, m::BirthDate).toDate();
        values.FixedReduction = valueOf(member, m::FixedReduction).toBool();
        values.Reduction = valueOf(member, m::Reduction).toDouble();
        const QVariant knvb = scalar(data_.database(),
                                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                         .arg(data_.dialect().ident(tbl::KNVB::KNVBNr), data_.dialect().ident(tbl::KNVB::TABLE),
                                              data_.dialect().ident(tbl::KNVB::Number)),
                                     {number});
        values.KNVBNr = knvb.isNull() ? QString() : knvb.toString();
        const std::vector<StatusReductionRow>& statusRows = statusRowsOf(*type.ID);
        const LoyaltyBands loyalty = LoyaltyBands::fromSettings(s_);
        const QDate today = r_.today;
        MemberStore(data_).addInscriptionDays(number, days, [&](int total) {
            values.Days = total;
            return GetInscriptionReduction(values, type, statusRows, total, loyalty, today);
        });
        if (h_.expireClientPoints) h_.expireClientPoints(number);
        // The federation record follows a renewed federation membership or insurance.
        if (data_.FederationModule && s_.CentralLevel) {
            namespace fk = tbl::KRBInscr;
            const auto fed = selectRows(data_, fk::TABLE, QString(), {});
            if (!fed.empty()) {
                const int membership = valueOf(fed.front(), fk::Inscr).toInt();
                const int insurance = valueOf(fed.front(), fk::Insur).toInt();
                if (membership > 0 && n.SubscrID == membership)
                    MemberStore(data_).setFederationPeriod(number, false, n.StartDate, n.EndDate);
                else if (insurance > 0 && n.SubscrID == insurance)
                    MemberStore(data_).setFederationPeriod(number, true, n.StartDate, n.EndDate);
            }
        }
    }

    // What a run reads once: the types, their status and month reductions, the club's record.
    const std::optional<InscriptionTypeRecord>& typeOf(int id) {
        auto it = types_.find(id);
        if (it == types_.end()) it = types_.emplace(id, readInscriptionTypeById(data_, id)).first;
        return it->second;
    }
    const std::vector<StatusReductionRow>& statusRowsOf(int typeId) {
        auto it = statusRows_.find(typeId);
        if (it == statusRows_.end()) it = statusRows_.emplace(typeId, loadStatusReductions(data_, typeId)).first;
        return it->second;
    }
    const MonthReductions& monthReductionsOf(int typeId) {
        auto it = monthReductions_.find(typeId);
        if (it == monthReductions_.end()) it = monthReductions_.emplace(typeId, ReadMonthReductions(data_, typeId)).first;
        return it->second;
    }
    struct Club {
        int ClubTS = 0;
        int Province = 0;
        int CountryCode = 0;
    };
    const Club& registration() {
        if (!club_) {
            const int id = data_.registrationRowId();
            const auto rows = selectRows(data_, QStringLiteral("Registration"), eq(data_, QStringLiteral("ID")), {id});
            club_ = rows.empty() ? Club{id, 0, 0}
                                 : Club{id, rows.front().value(QStringLiteral("Province")).toInt(),
                                        rows.front().value(QStringLiteral("CountryCode")).toInt()};
        }
        return *club_;
    }

    TData& data_;
    const RenewalRequest& r_;
    const WorkstationSettings& s_;
    const RenewalHooks& h_;
    std::map<int, std::optional<InscriptionTypeRecord>> types_;
    std::map<int, std::vector<StatusReductionRow>> statusRows_;
    std::map<int, MonthReductions> monthReductions_;
    std::optional<Club> club_;
    int refusal_ = 0;
};

}  // namespace

RenewalEnvironment RenewalEnvironmentOf(const TData& data) { return RenewalEnvironment{IsMultiClub(data)}; }

RenewalResult RenewInscriptions(TData& data, const RenewalRequest& request, const WorkstationSettings& settings,
                                const RenewalHooks& hooks, const std::optional<RenewalEnvironment>& environment) {
    RenewalResult out;
    const std::vector<int> ids = selectDue(data, request, environment.value_or(RenewalEnvironmentOf(data)));
    out.selected = int(ids.size());
    Renewal renewal(data, request, settings, hooks);
    for (int id : ids) {
        if (out.cancelled) break;
        const int made = renewal.renew(id);
        ++out.handled;
        if (renewal.refusal() != 0) out.refused.push_back({id, renewal.refusal()});
        if (made > 0) {
            ++out.newInscriptions;
            out.NewInscriptionID = made;
            out.created.push_back(made);
        }
        if (hooks.progress && !hooks.progress(out.handled, out.selected) && out.handled < out.selected) out.cancelled = true;
    }
    return out;
}

int RenewInscriptionUntil(TData& data, int id, const QDate& date, const WorkstationSettings& settings,
                          const RenewalHooks& hooks, const std::optional<RenewalEnvironment>& environment,
                          const QDate& today) {
    RenewalRequest r;
    r.Date = date;
    r.today = today;
    for (int pass = 0; pass < kMaxRenewalsUntil; ++pass) {
        r.ID = id;
        const RenewalResult done = RenewInscriptions(data, r, settings, hooks, environment);
        if (done.newInscriptions == 0) return 0;
        const std::optional<InscriptionRecord> made = readInscriptionById(data, done.NewInscriptionID);
        if (!made) return 0;
        if (made->EndDate.addDays(made->BonusDays) >= date) return *made->ID;
        id = *made->ID;
    }
    return 0;
}

QString RenewalRefusalsText(const RenewalResult& result) {
    QString text;
    for (const RenewalRefusal& r : result.refused)
        text += QLatin1Char('\n') + GetMessageText(kMsgInscriptionNotRenewed).arg(QString::number(r.inscriptionId), GetMessageText(r.message));
    return text;
}

RenewalHooks standardRenewalHooks(TData& data, const WorkstationSettings& settings) {
    RenewalHooks hooks;
    hooks.addPointsHistory = [&data](int member, int points, int reference, const QString& reason) {
        AddPointsHistory(data, member, kPointsInscription, points, reference, reason);
    };
    hooks.expireClientPoints = [&data, &settings](int member) { AwardMembershipDurationPoints(data, member, settings); };
    hooks.changeMinuteCredit = [&data](int member, Money minutes, const QString& reason) {
        ChangeMinuteCredit(data, member, 0, reason, minutes);
    };
    return hooks;
}

}  // namespace vd
