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
#include "memberships/contract_renewal.h"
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
#include <algorithm>
#include <exception>
#include <map>
#include <set>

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

// Whether any inscription matches: the first row's key is enough.
bool anyInscription(const TData& data, const QString& where, const QVariantList& params) {
    const Dialect& d = data.dialect();
    return scalar(data.database(), d.limit(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(d.ident(ins::TABLE), where), 1), params)
        .isValid();
}

QString marks(qsizetype n) { return QStringList(int(n), QStringLiteral("?")).join(QLatin1Char(',')); }

// What the renewal reads of a member: his reduction's inputs, his club, whether he ever had a
// minutes credit and his accumulated days.
struct MemberRow {
    int Number = 0;
    int Status = 0;
    QDate BirthDate;
    bool FixedReduction = false;
    double Reduction = 0;
    bool hasMinutes = false;
    int ClubTS = 0;
    int Province = 0;
    int Days = 0;
};

// The members of `numbers` as stored now, locked until the transaction ends (the days and the
// reduction are written from these values), in the order of their numbers so that two desks
// locking overlapping sets wait for each other instead of locking each other out.
std::map<int, MemberRow> lockMembers(const TData& data, const std::vector<int>& numbers) {
    namespace m = tbl::Members;
    std::map<int, MemberRow> out;
    if (numbers.empty()) return out;
    const Dialect& d = data.dialect();
    QVariantList params;
    for (int n : numbers) params << n;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %1 IN (%11) ORDER BY %1")
                                  .arg(d.ident(m::Number), d.ident(m::Status), d.ident(m::BirthDate), d.ident(m::FixedReduction),
                                       d.ident(m::Reduction), d.ident(m::Minutes), d.ident(m::ClubTS), d.ident(m::Province),
                                       d.ident(m::Days))
                                  .arg(d.ident(m::TABLE), marks(params.size())) +
                              d.lockRows(),
                          params);
    while (q.next()) {
        MemberRow r;
        r.Number = q.value(0).toInt();
        r.Status = q.value(1).toInt();
        r.BirthDate = q.value(2).toDate();
        r.FixedReduction = q.value(3).toBool();
        r.Reduction = q.value(4).toDouble();
        r.hasMinutes = !q.value(5).isNull();
        r.ClubTS = q.value(6).toInt();
        r.Province = q.value(7).toInt();
        r.Days = q.value(8).toInt();
        out.emplace(r.Number, r);
    }
    return out;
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

// A failure that only the timing of two transactions caused (PostgreSQL's deadlock and
// serialization failures): the chunk is run again.
bool lostToAnotherTransaction(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        return e.nativeCode() == QLatin1String("40P01") || e.nativeCode() == QLatin1String("40001");
    } catch (...) {
        return false;
    }
}

// How often a chunk that lost to another transaction is run again before the run gives up.
constexpr int kChunkRetries = 3;

class Renewal {
public:
    Renewal(TData& data, const RenewalRequest& r, const WorkstationSettings& s, const RenewalHooks& h)
        : data_(data), r_(r), s_(s), h_(h) {}

    // What became of one selected inscription: the new inscription's ID (0 when none was made:
    // passed over, or another workstation had it) and the message of a refusal the club must mend.
    struct Outcome {
        int id = 0;
        int made = 0;
        int refusal = 0;
    };

    // Renews the inscriptions of `ids` in one transaction. When one of them fails (an error of
    // the database or of a hook) the chunk is rolled back, the inscriptions before it are renewed
    // again in a transaction of their own, and the error goes on to the caller: what a run
    // finished stays, as it would with a transaction per inscription. A chunk inside a caller's
    // transaction leaves the error to the caller's transaction.
    std::vector<Outcome> renewChunk(const std::vector<int>& ids) {
        const bool nested = transactionOpen(data_.database().connectionName());
        // The questions of the contract slots no longer offered, before anything is held.
        planContracts(ids);
        for (int attempt = 0;; ++attempt) {
            std::vector<Outcome> done;
            done.reserve(ids.size());
            try {
                Transaction tx(data_.database());
                loadChunk(ids);
                for (int id : ids) done.push_back(renew(id));
                tx.commit();
                return done;
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                if (nested) throw;
                if (lostToAnotherTransaction(error) && attempt < kChunkRetries) continue;
                // `done` holds the inscriptions before the one that failed (all of them when the
                // commit failed: nothing is then kept).
                if (!done.empty() && done.size() < ids.size()) {
                    const std::vector<int> before(ids.begin(), ids.begin() + qsizetype(done.size()));
                    Transaction tx(data_.database());
                    loadChunk(before);
                    for (int id : before) (void)renew(id);
                    tx.commit();
                }
                std::rethrow_exception(error);
            }
        }
    }

private:
    // Whether the run renews inscriptions of Contract types whose slots are booked again.
    bool rebooksContracts() const { return !s_.bDonotRestartReserv && r_.ContractsOnly; }

    // The plan of each contract inscription of the chunk (ContractRenewalPlan): its slots read and
    // the slots no longer offered asked about, for the new period as the renewal will compute it.
    // Read outside the chunk's transaction, so that no question is asked while rows are held.
    void planContracts(const std::vector<int>& ids) {
        plans_.clear();
        if (!rebooksContracts()) return;
        loadChunk(ids);
        for (int id : ids) {
            const auto found = inscriptions_.find(id);
            if (found == inscriptions_.end() || found->second.Restarted || found->second.Status != kInscrActive) continue;
            const InscriptionRecord& old = found->second;
            if (IsCompanyClient(old.ClientID)) continue;
            const std::optional<MemberRow> member = memberOf(old.ClientID);
            const std::optional<InscriptionTypeRecord>& type = typeOf(old.SubscrID);
            if (!member || !type || !type->Contract) continue;
            RenewalPeriod period = periodOf(old, *type, member);
            if (period.season && (!period.season->StartDate.isValid() || !period.season->EndDate.isValid())) continue;
            // Only an inscription that will be renewed is asked about, for the dates it will get
            // (a season type's season dates).
            if (!renewalDue(data_, old, *type, false, r_, s_, period)) continue;
            plans_.emplace(id, PlanContractRenewal(data_, id, old.ClientID, period.StartDate, period.EndDate, h_.ask));
        }
    }

    // The new period of the old inscription (its dates, first month and pay start).
    RenewalPeriod periodOf(const InscriptionRecord& old, const InscriptionTypeRecord& type, const std::optional<MemberRow>& member) {
        std::optional<RenewalMember> renewalMember;
        if (member) renewalMember = RenewalMember{member->Status, member->BirthDate};
        const double reduction = RenewalReduction(old, type, statusRowsOf(*type.ID), renewalMember);
        return NewRenewalPeriod(old, type, reduction, RenewalPeriodSettings::fromSettings(s_), {r_.Manual, r_.EndOldNow, r_.today},
                                periodRules());
    }

    // The chunk's rows, read once inside its transaction: the inscriptions, their members
    // (locked), the members' federation numbers and stops, and the inscriptions' weekly windows.
    void loadChunk(const std::vector<int>& ids) {
        const Dialect& d = data_.dialect();
        QVariantList params;
        for (int id : ids) params << id;
        inscriptions_.clear();
        for (const QVariantMap& row : selectRows(data_, ins::TABLE, d.ident(ins::ID) + QStringLiteral(" IN (%1)").arg(marks(ids.size())), params)) {
            InscriptionRecord r = readInscription(row);
            inscriptions_.emplace(r.ID.value_or(0), std::move(r));
        }
        std::vector<int> clients;
        for (const auto& [id, r] : inscriptions_)
            if (!IsCompanyClient(r.ClientID)) clients.push_back(r.ClientID);
        std::sort(clients.begin(), clients.end());
        clients.erase(std::unique(clients.begin(), clients.end()), clients.end());
        members_ = lockMembers(data_, clients);
        knvb_.clear();
        if (!clients.empty()) {
            namespace k = tbl::KNVB;
            QVariantList numbers;
            for (int c : clients) numbers << c;
            QSqlQuery f = execSql(data_.database(),
                                  QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                                      .arg(d.ident(k::Number), d.ident(k::KNVBNr), d.ident(k::TABLE), marks(numbers.size())),
                                  numbers);
            while (f.next())
                if (!f.value(1).isNull()) knvb_.emplace(f.value(0).toInt(), f.value(1).toString());
        }
        stops_ = readShiftStops(data_, clients);
        windows_.clear();
        namespace win = tbl::inscrDetails;
        QSqlQuery q = execSql(data_.database(),
                              QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %1 IN (%8) ORDER BY %1, %2, %6, %9")
                                  .arg(d.ident(win::SubscrID), d.ident(win::WeekDay), d.ident(win::StartTime), d.ident(win::EndTime),
                                       d.ident(win::ClientID), d.ident(win::Visit), d.ident(win::TABLE), marks(ids.size()),
                                       d.ident(win::ID)),
                              params);
        while (q.next()) {
            InscriptionWindow w;
            w.SubscrID = q.value(0).toInt();
            w.WeekDay = q.value(1).toInt();
            w.StartTime = q.value(2).toTime();
            w.EndTime = q.value(3).toTime();
            w.ClientID = q.value(4).toInt();
            w.Visit = q.value(5).toInt();
            windows_[w.SubscrID].push_back(w);
        }
    }

    Outcome renew(int id) {
        Outcome out;
        out.id = id;
        out.made = renewOne(id, out.refusal);
        return out;
    }

    // The member of an inscription of the chunk: as the chunk read him, or, once a renewal of
    // this chunk wrote him, as stored now (still locked: the chunk's transaction holds him).
    std::optional<MemberRow> memberOf(int number) {
        if (const auto it = members_.find(number); it != members_.end()) return it->second;
        if (!written_.count(number)) return std::nullopt;
        const std::map<int, MemberRow> now = lockMembers(data_, {number});
        if (now.empty()) return std::nullopt;
        return now.begin()->second;
    }

    int renewOne(int id, int& refusal) {
        // The chunk's read decides what to try; the claim below decides on the row as stored now.
        const auto found = inscriptions_.find(id);
        if (found == inscriptions_.end() || found->second.Restarted || found->second.Status != kInscrActive) return 0;
        const InscriptionRecord& old = found->second;
        const bool companyOwn = IsCompanyClient(old.ClientID);
        std::optional<MemberRow> member;
        if (companyOwn) {
            namespace co = tbl::Companies;
            const Dialect& d = data_.dialect();
            if (!scalar(data_.database(),
                        d.limit(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(d.ident(co::TABLE), d.ident(co::Number)), 1),
                        {CompanyOfClient(old.ClientID)})
                     .isValid())
                return 0;
        } else {
            member = memberOf(old.ClientID);
            if (!member) return 0;
        }
        const std::optional<InscriptionTypeRecord>& type = typeOf(old.SubscrID);
        if (!type) return 0;
        if (type->Contract != r_.ContractsOnly && !s_.bDonotRestartReserv) return 0;

        RenewalPeriod period = periodOf(old, *type, member);
        // A season type renews into its next stored season; without one there are no dates to
        // renew into, and the inscription waits, unmarked, until the season is stored.
        if (period.season && (!period.season->StartDate.isValid() || !period.season->EndDate.isValid())) {
            refusal = kMsgRenewalNoStoredSeason;
            return 0;
        }
        // Everything the renewal decides comes before its first write: whether a renewal is due
        // (the tests read other inscriptions, never this one's claimed columns), the new row and
        // its payment schedule, so that a schedule the type cannot give is refused with nothing
        // written and the chunk goes on.
        const bool due = renewalDue(data_, old, *type, companyOwn, r_, s_, period);
        InscriptionRecord n;
        RenewalPayments pay;
        RenewalSchedules schedules;
        const int t = type->MaxVisits.value_or(0);
        const bool carryVisits = type->AddVisitsToRestarted && (r_.Manual || s_.AddVisitsToRestartedAut_g) && t > 0 && old.VisitsDone < t;
        if (due) {
            Money firstPeriodAmount = period.FirstPeriodAmount;
            n = newInscriptionFrom(old, *type, period, r_, firstPeriodAmount);
            // The club of the inscription: the club's own record, or the member's club; a company's
            // own inscription keeps its club unless the club's record is asked for.
            if (!s_.UseMotherClubForInscr) {
                n.ClubTS = registration().ClubTS;
                n.Province = registration().Province;
            } else if (member) {
                n.ClubTS = member->ClubTS;
                n.Province = member->Province;
            }
            // Visits left on the old inscription go to the new one, and the old one counts as used up.
            if (carryVisits) n.MaxVisits = t + (t - old.VisitsDone);
            if (n.OrigMaxVisits) n.MaxVisits = *n.OrigMaxVisits;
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
            try {
                schedules = BuildRenewalSchedules(pay);
            } catch (const ScheduleError& e) {
                refusal = e.messageNumber();
                return 0;
            }
        }

        // The claim, on the row as stored now: of two workstations only one gets past it, and an
        // inscription another desk closed, held or stopped since the selection (or, for the
        // automatic run, no longer renews by itself) is passed over with nothing billed.
        if (!markInscriptionRestarted(data_, id, r_.EndOldNow ? std::optional<QDate>(r_.today) : std::nullopt, !r_.Manual))
            return 0;
        if (!due) return 0;
        if (carryVisits) updateInscriptionFields(data_, id, {{QString(ins::VisitsDone), t}});

        if (member) {
            if (h_.changeMinuteCredit && type->FreeMinutes > Money() && !member->hasMinutes)
                h_.changeMinuteCredit(old.ClientID, type->FreeMinutes, GetMessageText(255).replace(QStringLiteral("%1"), type->Name));
            // Whatever this renewal writes of the member, a later one of the chunk reads anew.
            members_.erase(old.ClientID);
            written_.insert(old.ClientID);
        }

        // The new row carries the schedule's totals where they differ from the copied ones.
        InscriptionRecord stored = n;
        const ScheduleTotals& totals = schedules.own.totals;
        if (totals.update && (totals.origPrice || totals.priceInclVat != n.PriceInclVat ||
                              totals.amountInclVat1 != n.AmountInclVat1 || totals.amountInclVat2 != n.AmountInclVat2)) {
            stored.PriceInclVat = totals.priceInclVat;
            stored.AmountInclVat1 = totals.amountInclVat1;
            stored.AmountInclVat2 = totals.amountInclVat2;
            if (totals.origPrice) stored.OrigPrice = *totals.origPrice;
        }
        const int newId = insertInscription(data_, stored);
        n.ID = newId;
        stored.ID = newId;
        // The member's side takes the new inscription as it was before the schedule's totals.
        if (member) memberSide(*member, *type, n);

        pay.inscription = stored;
        WriteRenewalPayments(data_, pay, schedules);

        if (const auto w = windows_.find(id); w != windows_.end() && !w->second.empty()) replaceInscriptionWindows(data_, newId, w->second);

        // The contract's weekly slots booked again and the new inscription invoiced, in this
        // transaction: they stand or fall with the renewal. A plan the questions did not give
        // (the period moved since) asks nothing now: it books nothing and invoices nothing.
        if (type->Contract && rebooksContracts() && member) {
            const auto plan = plans_.find(id);
            if (plan != plans_.end() && plan->second.from == n.StartDate && plan->second.to == n.EndDate)
                WriteContractRenewal(data_, plan->second, newId, old.ClientID, n.StartDate, n.EndDate, r_.today);
        }
        return newId;
    }

    RenewalPeriodRules periodRules() {
        RenewalPeriodRules rules;
        TData& data = data_;
        rules.extendByStopPeriods = [this](int client, const QDate& start, const QDate& end) {
            const auto it = stops_.find(client);
            return ExtendByStopPeriods(start, end, it == stops_.end() ? std::vector<StopSpan>() : it->second);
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

    void memberSide(const MemberRow& member, const InscriptionTypeRecord& type, const InscriptionRecord& n) {
        const int number = member.Number;
        // A renewal earns the points a sale of the type earns.
        const int points = s_.GivePointsOnRestart ? InscriptionSalePoints(type, n.AmountInclVat2, s_.pointsPurchaseIns) : 0;
        if (points > 0 && h_.addPointsHistory)
            h_.addPointsHistory(number, points, *n.ID,
                                type.Name + QLatin1Char(' ') + QLocale().toString(n.StartDate, QLocale::ShortFormat) +
                                    QLatin1Char(' ') + GetCaption(272));
        const int days = type.MaxVisits.value_or(0) > 0 ? *type.MaxVisits : int(n.StartDate.daysTo(n.EndDate)) + 1;
        MemberReductionValues values;
        values.Number = number;
        values.Status = member.Status;
        values.BirthDate = member.BirthDate;
        values.FixedReduction = member.FixedReduction;
        values.Reduction = member.Reduction;
        if (const auto it = knvb_.find(number); it != knvb_.end()) values.KNVBNr = it->second;
        // The member's row is locked by the chunk since it was read: his days go on from there.
        values.Days = member.Days + days;
        MemberStore(data_).setDaysAndReduction(
            number, values.Days,
            GetInscriptionReduction(values, type, statusRowsOf(*type.ID), values.Days, LoyaltyBands::fromSettings(s_), r_.today));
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
    // The chunk being renewed.
    std::map<int, InscriptionRecord> inscriptions_;
    std::map<int, MemberRow> members_;  // as read; a member is dropped once a renewal wrote him
    std::set<int> written_;              // members a renewal of the run wrote
    std::map<int, QString> knvb_;  // the members' federation numbers
    std::map<int, std::vector<StopSpan>> stops_;
    std::map<int, std::vector<InscriptionWindow>> windows_;
    std::map<int, ContractRenewalPlan> plans_;  // the chunk's contract inscriptions, planned before its transaction
};

}  // namespace

RenewalEnvironment RenewalEnvironmentOf(const TData& data) { return RenewalEnvironment{IsMultiClub(data)}; }

RenewalResult RenewInscriptions(TData& data, const RenewalRequest& request, const WorkstationSettings& settings,
                                const RenewalHooks& hooks, const std::optional<RenewalEnvironment>& environment) {
    RenewalResult out;
    const std::vector<int> ids = selectDue(data, request, environment.value_or(RenewalEnvironmentOf(data)));
    out.selected = int(ids.size());
    Renewal renewal(data, request, settings, hooks);
    const size_t chunk = size_t(std::max(1, request.chunk));
    for (size_t from = 0; from < ids.size() && !out.cancelled; from += chunk) {
        const std::vector<int> part(ids.begin() + qsizetype(from), ids.begin() + qsizetype(std::min(ids.size(), from + chunk)));
        for (const Renewal::Outcome& o : renewal.renewChunk(part)) {
            if (o.refusal != 0) out.refused.push_back({o.id, o.refusal});
            if (o.made > 0) {
                ++out.newInscriptions;
                out.NewInscriptionID = o.made;
                out.created.push_back(o.made);
            }
        }
        out.handled += int(part.size());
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
