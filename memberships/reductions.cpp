#include "memberships/reductions.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "members/member_store.h"
#include "memberships/inscriptions.h"

namespace vd {

namespace {

std::optional<int> optionalInt(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

// The R of the first band (1 to 4) with both ends filled that holds the age.
std::optional<double> ageBandPercent(const StatusReductionRow& row, const QDate& birthDate, const QDate& onDate) {
    // Without a birth date the age is not known: no band can hold it.
    if (!birthDate.isValid()) return std::nullopt;
    const int age = GetAgeOn(birthDate, onDate);
    for (size_t i = 0; i < row.R.size(); ++i) {
        if (row.From[i] && row.To[i] && *row.From[i] <= age && age <= *row.To[i]) return row.R[i];
    }
    return std::nullopt;
}

const StatusReductionRow* rowForStatus(const std::vector<StatusReductionRow>& rows, int status) {
    for (const StatusReductionRow& r : rows) {
        if (r.Status == status) return &r;
    }
    return nullptr;
}

bool isSet(const QVariant& v) { return !v.isNull() && v.isValid() && v.toInt() != 0; }

}  // namespace


QString GetBookGroupName(const TData& data, int id) {
    namespace g = tbl::BookGroupNames;
    const QVariant name = scalar(data.database(),
                                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(data.dialect().ident(g::Name), data.dialect().ident(g::TABLE),
                                          data.dialect().ident(g::ID)),
                                 {id});
    return name.isNull() ? QString() : name.toString();
}

StatusReductionRow readStatusReduction(const QVariantMap& row) {
    namespace s = tbl::InsTypeStatusReductions;
    StatusReductionRow r;
    r.InsID = valueOf(row, s::InsID).toInt();
    r.Status = valueOf(row, s::Status).toInt();
    r.Reduction = valueOf(row, s::Reduction).toDouble();
    const ColumnName from[] = {s::From1, s::From2, s::From3, s::From4};
    const ColumnName to[] = {s::To1, s::To2, s::To3, s::To4};
    const ColumnName per[] = {s::R1, s::R2, s::R3, s::R4};
    for (size_t i = 0; i < 4; ++i) {
        r.From[i] = optionalInt(valueOf(row, from[i]));
        r.To[i] = optionalInt(valueOf(row, to[i]));
        r.R[i] = valueOf(row, per[i]).toDouble();
    }
    return r;
}

LoyaltyBands LoyaltyBands::fromSettings(const WorkstationSettings& s) {
    LoyaltyBands b;
    b.RDay = {s.RDay1, s.RDay2, s.RDay3};
    b.RPer = {s.RPer1, s.RPer2, s.RPer3};
    return b;
}

double GetInscriptionReduction(const MemberReductionValues& member, const InscriptionTypeRecord& type,
                               const std::vector<StatusReductionRow>& statusRows, int days,
                               const LoyaltyBands& loyalty, const QDate& today) {
    // The federation's reduction goes before every other, the type's NoReduction too.
    if (!member.KNVBNr.trimmed().isEmpty()) return 5.0;
    if (type.NoReduction) return 0.0;
    if (const StatusReductionRow* row = rowForStatus(statusRows, member.Status)) {
        return ageBandPercent(*row, member.BirthDate, today).value_or(row->Reduction);
    }
    if (member.FixedReduction) return member.Reduction;
    for (int band = 2; band >= 0; --band) {
        if (loyalty.RDay[band] != 0 && loyalty.RDay[band] <= days) return loyalty.RPer[band];
    }
    return 0.0;
}

double GetAgeBandReduction(const InscriptionTypeRecord& type, const std::vector<StatusReductionRow>& statusRows,
                           int status, const QDate& birthDate, const QDate& onDate) {
    if (type.NoReduction) return 0.0;
    const StatusReductionRow* row = rowForStatus(statusRows, status);
    if (!row) return 0.0;
    return ageBandPercent(*row, birthDate, onDate).value_or(0.0);
}

QString federationNumberColumn(const TData& data) {
    namespace k = tbl::KNVB;
    namespace m = tbl::Members;
    const Dialect& d = data.dialect();
    return QStringLiteral("(SELECT k.%1 FROM %2 k WHERE k.%3 = %4.%5 LIMIT 1) AS %1")
        .arg(d.ident(k::KNVBNr), d.ident(k::TABLE), d.ident(k::Number), d.ident(m::TABLE), d.ident(m::Number));
}

std::optional<MemberReductionValues> loadMemberReductionValues(const TData& data, int memberNumber) {
    namespace m = tbl::Members;
    const Dialect& d = data.dialect();
    // A statement kept prepared by the connection, as the other reads of a sale.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 = ?")
                              .arg(d.ident(m::Status), d.ident(m::BirthDate), d.ident(m::FixedReduction), d.ident(m::Reduction),
                                   d.ident(m::Days), federationNumberColumn(data), d.ident(m::TABLE), d.ident(m::Number)),
                          {memberNumber});
    if (!q.next()) return std::nullopt;
    MemberReductionValues v;
    v.Number = memberNumber;
    v.Status = q.value(0).toInt();
    v.BirthDate = q.value(1).isNull() ? QDate() : q.value(1).toDate();
    v.FixedReduction = q.value(2).toBool();
    v.Reduction = q.value(3).toDouble();
    v.Days = q.value(4).toInt();
    v.KNVBNr = q.value(5).isNull() ? QString() : q.value(5).toString();
    return v;
}

MemberReductionValues memberReductionValuesOf(int memberNumber, const QVariantMap& row) {
    namespace m = tbl::Members;
    MemberReductionValues v;
    v.Number = memberNumber;
    v.Status = valueOf(row, m::Status).toInt();
    v.BirthDate = valueOf(row, m::BirthDate).toDate();
    v.FixedReduction = valueOf(row, m::FixedReduction).toBool();
    v.Reduction = valueOf(row, m::Reduction).toDouble();
    v.Days = valueOf(row, m::Days).toInt();
    const QVariant nr = valueOf(row, tbl::KNVB::KNVBNr);
    v.KNVBNr = nr.isNull() ? QString() : nr.toString();
    return v;
}

std::vector<StatusReductionRow> loadStatusReductions(const TData& data, int typeId) {
    namespace s = tbl::InsTypeStatusReductions;
    std::vector<StatusReductionRow> out;
    for (const QVariantMap& row :
         selectRows(data, s::TABLE, data.dialect().ident(s::InsID) + QStringLiteral(" = ?"), {typeId}))
        out.push_back(readStatusReduction(row));
    return out;
}

double GetInscriptionReduction(const TData& data, int memberNumber, int typeId, int days,
                               const WorkstationSettings& settings, const QDate& today) {
    const std::optional<MemberReductionValues> member = loadMemberReductionValues(data, memberNumber);
    if (!member) return 0.0;
    return GetInscriptionReduction(data, *member, typeId, days, settings, today);
}

double GetInscriptionReduction(const TData& data, const MemberReductionValues& member, int typeId, int days,
                               const WorkstationSettings& settings, const QDate& today) {
    namespace t = tbl::InscrTypes;
    InscriptionTypeRecord type;
    std::vector<StatusReductionRow> statusRows;
    const auto types = selectRows(data, t::TABLE, data.dialect().ident(t::ID) + QStringLiteral(" = ?"), {typeId});
    if (!types.empty()) {
        type = readInscriptionType(types.front());
        statusRows = loadStatusReductions(data, typeId);
    }
    return GetInscriptionReduction(member, type, statusRows, days, LoyaltyBands::fromSettings(settings), today);
}

double GetAgeBandReduction(const TData& data, int memberNumber, int typeId, int status, const QDate& onDate) {
    const std::optional<MemberReductionValues> member = loadMemberReductionValues(data, memberNumber);
    if (!member) return 0.0;
    namespace t = tbl::InscrTypes;
    const auto types = selectRows(data, t::TABLE, data.dialect().ident(t::ID) + QStringLiteral(" = ?"), {typeId});
    if (types.empty()) return 0.0;
    return GetAgeBandReduction(readInscriptionType(types.front()), loadStatusReductions(data, typeId),
                               status < 0 ? member->Status : status, member->BirthDate, onDate);
}

int AcquirerPoints(Money price, int pointsPer100) {
    // Whole points, cut toward zero: 59.99 x 10 / 100 = 5.999 gives 5.
    return int((price.raw() * pointsPer100) / (Money::kScale * 100));
}

int AddAcquirerPoints(TData& data, int memberNumber, Money inscriptionPrice, const WorkstationSettings& settings) {
    if (settings.PntPerAcqClient == 0) return 0;
    namespace m = tbl::Members;
    const QVariant acquiredBy = scalar(data.database(),
                                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                           .arg(data.dialect().ident(m::AcquiredBy), data.dialect().ident(m::TABLE),
                                                data.dialect().ident(m::Number)),
                                       {memberNumber});
    const int acquirer = acquiredBy.toInt();
    if (acquirer <= 0) return 0;
    const int points = AcquirerPoints(inscriptionPrice, settings.PntPerAcqClient);
    MemberStore(data).addPoints(acquirer, points);
    return points;
}

std::optional<int> ProlFeaturePercent(const QString& prolFeature) {
    bool ok = false;
    const int p = prolFeature.trimmed().toInt(&ok);
    if (!ok || p < 0) return std::nullopt;
    return p;
}

std::optional<InscriptionRecord> ExtendForAcquirerReward(const std::vector<InscriptionRecord>& acquirerRows,
                                                         const AcquirerRewardRule& rule, const QDate& today) {
    const InscriptionRecord* chosen = nullptr;
    for (const InscriptionRecord& r : acquirerRows) {
        if (!r.StartDate.isValid() || !r.EndDate.isValid()) continue;
        if (today < r.StartDate || r.EndDate.addDays(r.BonusDays) < today) continue;
        if (r.Status != kInscrActive && r.Status != kInscrStopped) continue;
        if (r.Type != 0 && r.Type != 1) continue;
        if (r.MaxVisits && r.VisitsDone >= *r.MaxVisits) continue;
        chosen = &r;
        break;
    }
    // No row qualifies: nothing is extended (not the last row looked at). A reward only adds.
    if (!chosen || rule.percent < 0) return std::nullopt;
    InscriptionRecord out = *chosen;
    int64_t days = out.StartDate.daysTo(out.EndDate) + 1;
    if (days < 1) return std::nullopt;
    const int64_t p = rule.percent;
    if (!rule.byValue) {
        const int64_t length = divRoundHalfEven(days * (100 + p), 100);
        out.EndDate = out.StartDate.addDays(length - 1);
        if (out.MaxVisits) out.MaxVisits = int(divRoundHalfEven(int64_t(*out.MaxVisits) * (100 + p), 100));
        return out;
    }
    // By value, in whole cents: the reward's value bought as days at the row's day price. A
    // period a little over whole 30-day months counts as those months.
    const int64_t centRaw = Money::kScale / 100;
    const int64_t valueCents = divRoundHalfEven(rule.newMemberPrice.raw() * p, 100 * centRaw);
    if (days > 30 && days % 30 < 12) days = days / 30 * 30;
    const int64_t dayPriceCents = divRoundHalfEven(out.AmountInclVat2.raw(), days * centRaw);
    if (dayPriceCents == 0) return std::nullopt;
    const int64_t extra = divRoundHalfEven(valueCents, dayPriceCents);
    out.EndDate = out.EndDate.addDays(extra);
    if (out.MaxVisits) out.MaxVisits = int(divRoundHalfEven(int64_t(*out.MaxVisits) * (extra + days), days));
    return out;
}

AcquirerRewardResult RewardAcquirer(TData& data, int memberNumber, Money newMemberPrice,
                                    const WorkstationSettings& settings, const QDate& today) {
    AcquirerRewardResult result;
    if (settings.ProlFeature.trimmed().isEmpty()) {
        result.outcome = AcquirerRewardOutcome::NotInUse;
        return result;
    }
    namespace m = tbl::Members;
    namespace i = tbl::Inscriptions;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    // Every way out without a reward wrote nothing: the guard commits, so that a caller's
    // transaction (the member's or the inscription's save) goes on as it was.
    const auto done = [&tx](AcquirerRewardResult r) {
        tx.commit();
        return r;
    };
    // One desk at a time rewards for this member; the next one reads him marked already.
    claimInTransaction(data, QStringLiteral("Members.Aqiured:%1").arg(memberNumber));
    const auto members = selectRows(data, m::TABLE, d.ident(m::Number) + QStringLiteral(" = ?"), {memberNumber});
    if (members.empty()) return done(result);
    const QVariantMap& member = members.front();
    if (isSet(valueOf(member, m::Aqiured))) {
        result.outcome = AcquirerRewardOutcome::AlreadyRewarded;
        return done(result);
    }
    const int acquirer = valueOf(member, m::AcquiredBy).toInt();
    if (acquirer <= 0) return done(result);
    const std::optional<int> percent = ProlFeaturePercent(settings.ProlFeature);
    if (!percent) {
        result.outcome = AcquirerRewardOutcome::InvalidSetting;
        return done(result);
    }
    const AcquirerRewardRule rule{*percent, settings.Type2, newMemberPrice};

    const QString where = QStringLiteral("%1 = ? AND %2 <= ? AND %3 >= ? AND %4 <> ? AND %4 <> ?")
                              .arg(d.ident(i::ClientID), d.ident(i::StartDate), d.ident(i::EndDate), d.ident(i::Status));
    std::vector<InscriptionRecord> rows;
    for (const QVariantMap& row : selectRows(data, i::TABLE, where, {acquirer, today, today, int(kInscrClosed), int(kInscrOnHold)},
                                             d.ident(i::StartDate) + QStringLiteral(", ") + d.ident(i::ID)))
        rows.push_back(readInscription(row));
    result.outcome = AcquirerRewardOutcome::NoInscription;
    const std::optional<InscriptionRecord> chosen = ExtendForAcquirerReward(rows, rule, today);
    if (!chosen || !chosen->ID) return done(result);
    // The row as stored now, locked until the commit: a reward for another member of the same
    // acquirer extends what this one wrote, not what it read before.
    const std::optional<QVariantMap> locked = lockStoredRow(data, i::TABLE, d.ident(i::ID) + QStringLiteral(" = ?"), {*chosen->ID});
    if (!locked) return done(result);
    const std::optional<InscriptionRecord> extended = ExtendForAcquirerReward({readInscription(*locked)}, rule, today);
    if (!extended) return done(result);
    QVariantMap changes{{QString(i::EndDate), extended->EndDate}};
    if (extended->MaxVisits) changes.insert(QString(i::MaxVisits), *extended->MaxVisits);
    updateInscriptionFields(data, *extended->ID, changes);
    MemberStore(data).markAcquirerRewarded(memberNumber);
    tx.commit();
    result.outcome = AcquirerRewardOutcome::Rewarded;
    result.extended = extended;
    return result;
}

void InstallMemberSaveAcquirerReward(const QDate& today) {
    setMemberSaveAcquirerReward([today](TData& data, int memberNumber) {
        const QDate day = today.isValid() ? today : QDate::currentDate();
        const AcquirerRewardResult r = RewardAcquirer(data, memberNumber, Money(), ws(), day);
        return r.outcome == AcquirerRewardOutcome::InvalidSetting ? kMsgAcquirerRewardSettingInvalid : 0;
    });
}

Money OriginalPrice(Money price, double reduction, Money typePrice) {
    if (reduction == 100.0) return typePrice;
    return RoundToCents(price.toDouble() * 100.0 / (100.0 - reduction));
}

int RecordInscriptionReduction(TData& data, const InscriptionRecord& inscription, const InscriptionTypeRecord& type,
                               double reduction, const QDate& day) {
    namespace r = tbl::Reductions;
    // The percentage is kept with four decimals, as the price columns are.
    const double kept = Money::fromDouble(reduction).toDouble();
    const QVariant id = insertRow(data, r::TABLE, {
        {QString(r::ClientID), inscription.ClientID},
        {QString(r::Type), 1},
        {QString(r::SubsOrderNo), inscription.ID ? QVariant(*inscription.ID) : QVariant()},
        {QString(r::Name), type.Name.left(40)},
        {QString(r::OrigPrice), OriginalPrice(inscription.AmountInclVat2, reduction, type.AmountInclVat2).toVariant()},
        {QString(r::Reduction), kept},
        {QString(r::price), inscription.AmountInclVat2.toVariant()},
        {QString(r::Date), day},
    });
    data.notifyChanged(r::TABLE.toString());
    return id.toInt();
}

}  // namespace vd
