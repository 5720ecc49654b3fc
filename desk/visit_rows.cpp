#include "desk/visit_rows.h"
#include "resources/slot_routines.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/visit_details.h"
#include "desk/visits.h"
#include "memberships/inscriptions.h"
#include "memberships/visit_points.h"
#include "ledger/loyalty_points.h"

namespace vd {

namespace v = tbl::Visits;

QString VisitMember::displayName() const {
    return (Interjection + QLatin1Char(' ') + LastName).trimmed() + QLatin1Char(' ') + Name;
}

std::optional<VisitMember> readVisitMember(const TData& data, int memberNumber) {
    namespace m = tbl::Members;
    const auto rows = selectRows(data, m::TABLE, data.dialect().ident(m::Number) + QStringLiteral(" = ?"), {memberNumber});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& r = rows.front();
    VisitMember out;
    out.Number = memberNumber;
    out.Sex = valueOf(r, QString(m::Sex)).toInt();
    out.Points = valueOf(r, QString(m::Points)).toInt();
    const QVariant birth = valueOf(r, QString(m::BirthDate));
    out.BirthDate = birth.typeId() == QMetaType::QDate ? birth.toDate() : QDate::fromString(birth.toString().left(10), Qt::ISODate);
    out.Status = valueOf(r, QString(m::Status)).toInt();
    out.Interjection = valueOf(r, QString(m::Interjection)).toString();
    out.LastName = valueOf(r, QString(m::Lastname)).toString();
    out.Name = valueOf(r, QString(m::Name)).toString();
    out.IdMethod = valueOf(r, QString(m::IDMethod)).toInt();
    return out;
}

VisitHooks standardVisitHooks(VisitHooks hooks) {
    if (!hooks.isMultiClubClient) hooks.isMultiClubClient = [](const TData& data, int number) { return IsMultiClubClient(data, number); };
    if (hooks.applyVisitPointsAndRestart) return hooks;
    hooks.applyVisitPointsAndRestart = [](TData& data, int inscriptionId) {
        const std::optional<InscriptionRecord> ins = readInscriptionById(data, inscriptionId);
        if (!ins) return inscriptionId;
        const int member = ins->ClientID;
        const WorkstationSettings& s = ws();
        VisitPointsHooks h;
        h.hasRecentVisit = [&data](int number) { return HasRecentVisit(data, number, 0); };
        h.addPointsHistory = [&data](int number, int type, int points, int reference, const QString& reason) {
            AddPointsHistory(data, number, type, points, reference, reason);
        };
        h.renewal = standardRenewalHooks(data, s);
        const VisitOutcome out = ApplyVisitPointsAndRestart(data, inscriptionId, member, false, s, h);
        return out.renewedBy > 0 ? out.renewedBy : inscriptionId;
    };
    return hooks;
}

QString inscriptionTypeName(const TData& data, int typeId) {
    namespace t = tbl::InscrTypes;
    const auto rows = selectRows(data, t::TABLE, data.dialect().ident(t::ID) + QStringLiteral(" = ?"), {typeId});
    return rows.empty() ? QString() : valueOf(rows.front(), QString(t::Name)).toString();
}

QVariantMap baseVisitRow(const TData& data, const VisitMember& member, const QDate& visitDate, int visitType,
                         const QDateTime& now, const VisitHooks& hooks) {
    QVariantMap row;
    row.insert(QString(v::ClientID), member.Number);
    row.insert(QString(v::VisitDate), visitDate);
    row.insert(QString(v::Checkin), now.time());
    row.insert(QString(v::LastCheckin), now.time());
    row.insert(QString(v::Status), 1);
    row.insert(QString(v::Gender), member.Sex);
    row.insert(QString(v::Points), member.Points);
    row.insert(QString(v::TimeZone), now.time().hour());
    row.insert(QString(v::VisitType), visitType);
    if (hooks.isMultiClubClient && hooks.isMultiClubClient(data, member.Number)) row.insert(QString(v::ToUpload), 1);
    const int age = member.BirthDate.isValid() ? GetAgeOn(member.BirthDate, now.date()) : 100;
    if (age >= 0 && age < 100) {
        row.insert(QString(v::Age), age);
        row.insert(QString(v::AgeZone), age / 10);
    } else {
        row.insert(QString(v::AgeZone), 10);
    }
    return row;
}

namespace {

void putInscription(const TData& data, QVariantMap& row, const InscriptionRecord& ins, bool withTypeId) {
    row.insert(QString(v::SubscrID), *ins.ID);
    row.insert(QString(v::VisitsDone), ins.VisitsDone);
    row.insert(QString(v::MaxVisits), ins.MaxVisits ? QVariant(*ins.MaxVisits) : QVariant());
    row.insert(QString(v::Inscription), inscriptionTypeName(data, ins.SubscrID).left(32));
    if (withTypeId) row.insert(QString(v::InscrID), ins.SubscrID);
}

// The limit of the inscription that the visit of `day` would pass; 0 when none.
int reachedLimit(const InscriptionRecord& ins, const QDate& day) {
    if (ins.MaxVisits && ins.VisitsDone >= *ins.MaxVisits) return kCheckNoValidInscription;
    if (ins.MaxVisitsPerWeek && weekCounterCurrent(ins, day) && ins.VisitsLastWeek >= *ins.MaxVisitsPerWeek)
        return kCheckWeekLimit;
    if (ins.MaxVisitsperMonth && monthCounterCurrent(ins, day) && ins.VisitsperMonth >= *ins.MaxVisitsperMonth)
        return kCheckMonthLimit;
    return 0;
}

}  // namespace

VisitRowResult RegisterVisitOnInscription(TData& data, int memberNumber, std::optional<int> inscriptionId, int visitType,
                                          const QDate& visitDate, bool secondaryGate, const VisitHooks& hooks,
                                          const QDateTime& now) {
    VisitRowResult result;
    const std::optional<VisitMember> member = readVisitMember(data, memberNumber);
    if (!member) throw DbError(QStringLiteral("There is no member %1 for the visit.").arg(memberNumber));
    const WorkstationSettings& s = ws();
    Transaction tx(data.database());
    ClaimMemberVisits(data, memberNumber);
    std::optional<InscriptionRecord> ins;
    if (inscriptionId) {
        ins = lockInscriptionForChange(data, *inscriptionId);
        if (!ins) throw DbError(QStringLiteral("The inscription %1 of the visit is gone.").arg(*inscriptionId));
        if (const int limit = reachedLimit(*ins, visitDate)) {
            tx.commit();  // nothing written; a caller's transaction goes on
            result.code = limit;
            return result;
        }
        if (!s.DontCountVisits) {
            ins = addInscriptionVisit(data, *inscriptionId, s.NoVisFit, visitDate);
            if (ins && ins->ToUpload == 0 && hooks.isMultiClubClient && hooks.isMultiClubClient(data, memberNumber))
                updateInscriptionFields(data, *inscriptionId, {{QString(tbl::Inscriptions::ToUpload), 1}});
            result.counted = true;
            if (hooks.applyVisitPointsAndRestart) {
                const int now_id = hooks.applyVisitPointsAndRestart(data, *inscriptionId);
                if (now_id > 0 && now_id != *inscriptionId) ins = readInscriptionById(data, now_id);
            }
            if (!ins) throw DbError(QStringLiteral("The inscription %1 of the visit is gone.").arg(*inscriptionId));
        }
    }
    if (!s.NotRegisterPass) {
        const int type = secondaryGate ? kVisitSecondaryGate : visitType;
        QVariantMap row = baseVisitRow(data, *member, visitDate, type, now, hooks);
        if (ins) putInscription(data, row, *ins, true);
        result.visitId = insertVisit(data, row);
        AddVisitDetail(data, *result.visitId, ins ? *ins->ID : 0, type, 0, now.time());
    }
    tx.commit();
    return result;
}

int AppendVisitRow(TData& data, int memberNumber, std::optional<int> inscriptionId, const QDate& visitDate,
                   const VisitHooks& hooks, const QDateTime& now) {
    const std::optional<VisitMember> member = readVisitMember(data, memberNumber);
    if (!member) throw DbError(QStringLiteral("There is no member %1 for the visit.").arg(memberNumber));
    Transaction tx(data.database());
    QVariantMap row = baseVisitRow(data, *member, visitDate, kVisitCashRegister, now, hooks);
    std::optional<InscriptionRecord> ins;
    if (inscriptionId) ins = readInscriptionById(data, *inscriptionId);
    if (ins) putInscription(data, row, *ins, false);
    const int id = insertVisit(data, row);
    AddVisitDetail(data, id, ins ? *ins->ID : 0, kVisitCashRegister, 0, now.time());
    tx.commit();
    return id;
}

}  // namespace vd
