#include "memberships/inscription_save.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "members/edit_access_log.h"
#include "members/member_fields.h"
#include "members/member_store.h"
#include "ledger/monthly_payments.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscription_contract.h"
#include "memberships/reductions.h"
#include "ledger/loyalty_points.h"
#include "ledger/minute_credit.h"

#include <cmath>

namespace vd {

namespace {

bool isSeasonType(const InscriptionTypeRecord& type) { return !type.SeasonsList.trimmed().isEmpty(); }

struct MemberRow {
    bool stored = false;
    QVariantMap row;
};

MemberRow readMember(const TData& data, int number) {
    namespace m = tbl::Members;
    const auto rows = selectRows(data, m::TABLE, data.dialect().ident(m::Number) + QStringLiteral(" = ?"), {number});
    if (rows.empty()) return {};
    return {true, rows.front()};
}

// The fields of him a sale uses, with his federation number, read under his row's lock (the
// transaction's own on SQLite) in one statement.
std::optional<QVariantMap> lockMemberForSale(const TData& data, int number) {
    namespace m = tbl::Members;
    const Dialect& d = data.dialect();
    enum Kind { Int, Date, Flag, Real };
    static const std::pair<ColumnName, Kind> fields[] = {{m::ClubID, Int},     {m::ClubNumber, Int},     {m::Status, Int},
                                                        {m::BirthDate, Date}, {m::FixedReduction, Flag}, {m::Reduction, Real},
                                                        {m::Days, Int},       {m::AcquiredBy, Int},     {m::Aqiured, Int}};
    QStringList columns;
    for (const auto& [name, kind] : fields) columns << d.ident(name);
    columns << federationNumberColumn(data);
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                                               .arg(columns.join(QStringLiteral(", ")), d.ident(m::TABLE), d.ident(m::Number), d.lockRows()),
                          {number});
    if (!q.next()) return std::nullopt;
    QVariantMap row;
    int i = 0;
    for (const auto& [name, kind] : fields) {
        const QVariant stored = q.value(i++);
        QVariant v;
        if (!stored.isNull()) {
            switch (kind) {
            case Int: v = stored.toInt(); break;
            case Date: v = stored.toDate(); break;
            case Flag: v = stored.toBool(); break;
            case Real: v = stored.toDouble(); break;
            }
        }
        row.insert(QString(name), v);
    }
    const QVariant federation = q.value(i);
    row.insert(QString(tbl::KNVB::KNVBNr), federation.isNull() ? QVariant() : QVariant(federation.toString()));
    return row;
}

SaveMemberFacts memberFacts(const TData& data, const MemberRow& member, int number) {
    namespace m = tbl::Members;
    SaveMemberFacts f;
    if (!member.stored) return f;
    f.stored = true;
    f.clubId = valueOf(member.row, m::ClubID).toInt();
    f.clubNumber = valueOf(member.row, m::ClubNumber).toInt();
    if (data.ClubsTablesPresent) {
        namespace cc = tbl::ClubClient;
        const QVariant n = scalar(data.database(),
                                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                      .arg(data.dialect().ident(cc::TABLE), data.dialect().ident(cc::ID)),
                                  {number});
        f.multiClubClient = n.toInt() > 0;
    }
    return f;
}

// The edit-log line of a changed value: message 208 with the type, " : ", the value's caption.
QString changedValueLine(const QString& typeName, const QString& label) {
    return GetMessageText(kMsgInscriptionChangedLog).arg(typeName) + QStringLiteral(" : ") + label;
}

}  // namespace

InscriptionSaveCheck checkInscriptionSave(const TData& data, const InscriptionSaveInput& in) {
    InscriptionSaveCheck out;
    if (in.isNew && !in.type.ID) {
        out.refusal = kMsgNoInscriptionType;
        return out;
    }
    if (!in.forCompany && in.paymentChoice < 0) {
        out.refusal = kMsgNoPaymentChoice;
        return out;
    }
    if (in.isNew && !in.forCompany && in.type.Age18 && in.variant == InscriptionSaveVariant::Form) {
        const MemberRow member = readMember(data, in.memberNumber);
        const QDate birth = valueOf(member.row, tbl::Members::BirthDate).toDate();
        out.warnUnder18 = member.stored && GetAgeOn(birth, in.today.isValid() ? in.today : QDate::currentDate()) < 18;
    }
    return out;
}

int InscriptionSalePoints(const InscriptionTypeRecord& type, Money amountInclVat2, double pointsPurchaseIns) {
    if (type.Points) return *type.Points;
    if (pointsPurchaseIns > 0) return int(std::trunc(amountInclVat2.toDouble() / pointsPurchaseIns + 1e-9));
    return 0;
}

int InscriptionDaysAdded(const InscriptionTypeRecord& type, const InscriptionRecord& row) {
    if (type.Type == 0) return row.MaxVisits.value_or(0);
    if (!row.StartDate.isValid() || !row.EndDate.isValid()) return 0;
    return std::max<qint64>(0, row.StartDate.daysTo(row.EndDate) + 1);
}

InscriptionRecord CompletedInscriptionRow(const InscriptionSaveInput& in, const SaveMemberFacts& member,
                                          bool multiclub2) {
    InscriptionRecord r = in.row;
    r.PaymentPeriods = in.paymentChoice;
    r.AmountInclVat2 = r.PriceInclVat + r.AmountInclVat1;
    r.SellDate = in.today;
    if (member.multiClubClient && member.clubId == 0) r.ToUpload = 1;
    if (!in.isNew) return r;
    r.ClubID = 0;
    r.ToUpload = 0;
    r.UserID = in.userNumber;
    r.Restarted = false;
    if (r.CompanyID.value_or(0) == 0) r.OrigPrice = r.PriceInclVat - r.Month1.value_or(Money());
    r.OrigPrice1 = r.AmountInclVat1;
    if (multiclub2 && !in.forCompany) {
        r.ClubID = member.clubId;
        r.ClubNumber = member.clubNumber;
        r.ToUpload = 1;
    }
    if (isSeasonType(in.type)) r.Month1.reset();
    if (in.variant == InscriptionSaveVariant::Federation) {
        // The type's company stays named on the row, its share is not taken over.
        r.PriceCompPart.reset();
        r.AdvCompPart.reset();
    }
    return r;
}

InscriptionSaveResult SaveInscription(TData& data, const InscriptionSaveInput& in, const WorkstationSettings& settings) {
    InscriptionSaveResult out;
    if (const InscriptionSaveCheck check = checkInscriptionSave(data, in); check.refusal) {
        out.message = check.refusal;
        return out;
    }
    const bool form = in.variant == InscriptionSaveVariant::Form;
    // Every window is checked before anything is written.
    if (const int refused = form ? checkInscriptionWindows(in.windows) : 0) {
        out.message = refused;
        return out;
    }
    const bool forMember = !in.forCompany;
    const QDate today = in.today.isValid() ? in.today : QDate::currentDate();
    InscriptionSaveInput input = in;
    input.today = today;

    // The member's open reservations the new inscription may take over are judged and asked
    // about before the transaction; the links are written in it.
    std::vector<int> linkLines;
    if (form && in.isNew && forMember && settings.RelinkRes && in.confirmLinkReservations) {
        linkLines = JudgeOpenReservations(ReadOpenLinkFacts(data, in.memberNumber, in.row, in.windows));
        if (!linkLines.empty() && !in.confirmLinkReservations(int(linkLines.size()))) linkLines.clear();
    }

    Transaction tx(data.database());
    // A sale holds the member's row from the start, as a removal to the prospects does: the two
    // never cross, and a member removed meanwhile is told, not sold an inscription.
    MemberRow member;
    if (forMember) {
        namespace m = tbl::Members;
        if (std::optional<QVariantMap> held = lockMemberForSale(data, in.memberNumber))
            member = {true, std::move(*held)};
        else if (in.isNew) {
            out.message = kMsgMemberDeletedElsewhere;
            return out;
        }
    }
    const InscriptionRecord row = CompletedInscriptionRow(input, memberFacts(data, member, in.memberNumber), settings.Multiclub2);
    const int points = in.isNew ? InscriptionSalePoints(in.type, row.AmountInclVat2, settings.pointsPurchaseIns) : 0;

    int id = 0;
    if (in.isNew) {
        id = insertInscription(data, row);
    } else {
        const InscriptionEditResult edit = saveInscriptionEdit(data, in.loaded, row);
        if (!edit.found) {
            out.message = kMsgInscriptionDeletedElsewhere;
            return out;
        }
        if (!edit.conflicts.empty()) {
            out.message = kMsgInscriptionChangedElsewhere;
            out.conflicts = edit.conflicts;
            return out;
        }
        id = in.loaded.ID.value_or(0);
    }
    out.stored = row;
    out.stored.ID = id;

    if (points > 0 && forMember) {
        const QString reason = in.type.Name + QLatin1Char(' ') + row.StartDate.toString(QStringLiteral("dd%1MM%1yyyy").arg(data.DateSeparator));
        if (AddPointsHistory(data, in.memberNumber, kPointsInscription, points, id, reason, 0)) out.points = points;
    }
    // A new inscription without windows, inserted above: nothing to read before the clearing.
    if (form && in.isNew && in.windows.empty())
        clearNewInscriptionWindows(data, id);
    else if (const int refused = form ? replaceInscriptionWindows(data, id, in.windows) : 0)
        throw DbError(QStringLiteral("The windows of inscription %1 were refused (%2)").arg(id).arg(refused));

    if (in.isNew) {
        namespace m = tbl::Members;
        if (form && forMember && member.stored && in.type.FreeMinutes > Money()) {
            // Whether he ever had minutes is read under his row's lock: desks selling to him at
            // once give the first credit once.
            const std::optional<QVariantMap> now =
                lockStoredRow(data, m::TABLE, data.dialect().ident(m::Number) + QStringLiteral(" = ?"), {in.memberNumber});
            if (now && valueOf(*now, m::Minutes).isNull())
                ChangeMinuteCredit(data, in.memberNumber, 0, GetMessageText(kMsgFreeMinutesReason).arg(in.type.Name),
                                   in.type.FreeMinutes);
        }
        NewInscriptionPayments pay;
        pay.inscription = out.stored;
        pay.type = in.type;
        if (form) pay.monthReductions = in.monthReductions ? *in.monthReductions : ReadMonthReductions(data, in.type.ID.value_or(0));
        pay.companyOwn = in.forCompany;
        pay.companyShare = form;
        pay.freePeriods = in.freePeriods;
        pay.seasonDeduction = in.seasonDeduction;
        pay.countryCode = in.countryCode ? *in.countryCode : ClubCountryCode(data);
        pay.salesDay = in.salesDay;
        pay.today = today;
        // The schedule's totals are written only where they differ from the row just stored.
        const InscriptionTotalsWriter write = storedInscriptionTotals(data, id);
        const InscriptionTotalsWriter writeChanged = [&row, write](ScheduleTotals t) {
            if (t.update && t.priceInclVat == row.PriceInclVat && t.amountInclVat1 == row.AmountInclVat1 &&
                t.amountInclVat2 == row.AmountInclVat2)
                t.update = false;
            if (t.origPrice && row.OrigPrice == t.origPrice) t.origPrice.reset();
            if (t.update || t.origPrice) write(t);
        };
        out.payments = SaveNewInscriptionPayments(data, pay, writeChanged);
    }

    if (in.isNew && forMember && member.stored) {
        MemberStore store(data);
        const std::optional<int> days = store.addInscriptionDays(in.memberNumber, InscriptionDaysAdded(in.type, row));
        // His row is held since the save began and only his days changed since: the reduction
        // is judged on it with the new days.
        if (days) {
            const MemberReductionValues values = memberReductionValuesOf(in.memberNumber, member.row);
            const double reduction = in.statusReductions
                                         ? GetInscriptionReduction(values, in.type, *in.statusReductions, *days,
                                                                   LoyaltyBands::fromSettings(settings), today)
                                         : GetInscriptionReduction(data, values, in.type.ID.value_or(0), *days, settings, today);
            // Only a reduction that changes is written: most sales leave it as it was.
            const QVariant stored = valueOf(member.row, tbl::Members::Reduction);
            if (stored.isNull() || stored.toDouble() != reduction) store.setReduction(in.memberNumber, reduction);
        }
        AwardMembershipDurationPoints(data, in.memberNumber, settings);
    }
    if (form && in.isNew && forMember && member.stored) {
        namespace m = tbl::Members;
        LogEditAccess(data, in.memberNumber, GetMessageText(kMsgInscriptionSoldLog).arg(in.shownTypeName));

        // The acquirer is rewarded and given points on the price the sale came to.
        const Money price = out.payments.totals.update ? out.payments.totals.amountInclVat2 : row.AmountInclVat2;
        const bool acquired = valueOf(member.row, m::AcquiredBy).toInt() > 0;
        const bool rewarded = valueOf(member.row, m::Aqiured).toInt() != 0;
        if (!settings.ProlFeature.trimmed().isEmpty() && acquired && !rewarded && settings.Type2) {
            const AcquirerRewardResult reward = RewardAcquirer(data, in.memberNumber, price, settings, today);
            if (reward.outcome == AcquirerRewardOutcome::InvalidSetting) out.notices.push_back(kMsgAcquirerRewardSettingInvalid);
        }
        AddAcquirerPoints(data, in.memberNumber, price, settings);
    } else if (form && !in.isNew && forMember) {
        for (const QString& label : in.changedLabels)
            LogEditAccess(data, in.memberNumber, changedValueLine(in.shownTypeName, label));
    }

    if (in.isNew && in.reductionPercent > 0.001) RecordInscriptionReduction(data, out.stored, in.type, in.reductionPercent, today);
    if (!linkLines.empty()) out.reservationsLinked = LinkOpenReservations(data, id, linkLines);

    tx.commit();
    out.saved = true;
    out.inscriptionId = id;
    return out;
}

InscriptionSaveResult SaveFederationInscription(TData& onlineData, int memberNumber, int typeId, const QDate& today,
                                                const WorkstationSettings& settings) {
    InscriptionSaveInput in;
    in.variant = InscriptionSaveVariant::Federation;
    in.memberNumber = memberNumber;
    in.today = today.isValid() ? today : QDate::currentDate();
    const InscriptionRuleHooks hooks = standardInscriptionRuleHooks(onlineData);
    const NewInscriptionOrigin origin =
        readNewInscriptionOrigin(onlineData, memberNumber, false, 0, settings.UseMotherClubForInscr);
    in.row = newInscription(origin, in.today, hooks.alignToPaymentDay);
    // A type the table does not hold chooses nothing; the save then refuses for want of a type.
    if (const std::optional<InscriptionTypeRecord> type = readInscriptionTypeById(onlineData, typeId)) {
        in.type = *type;
        in.row.SubscrID = typeId;
        TypeChoiceInput choice;
        choice.type = *type;
        choice.inscription = in.row;
        choice.trigger = TypeChoiceTrigger::Fresh;
        choice.today = in.today;
        choice.plus1day = settings.Plus1day;
        choice.clientTests = false;
        const TypeChoiceResult chosen = applyInscriptionType(onlineData, hooks, choice);
        if (!chosen.applied) {
            InscriptionSaveResult out;
            out.message = chosen.message;
            return out;
        }
        in.row = chosen.inscription;
        in.reductionPercent = chosen.reductionPercent;
        in.seasonDeduction = chosen.seasonDeduction;
        in.shownTypeName = type->Name;
    }
    in.paymentChoice = 0;  // the first entry of the payment list
    InscriptionSaveResult out = SaveInscription(onlineData, in, settings);
    if (out.saved) out.stored.ID = out.inscriptionId;
    return out;
}

InscriptionRecord ShiftedInscriptionDates(const InscriptionRecord& row, int months) {
    InscriptionRecord r = row;
    for (QDate InscriptionRecord::*field :
         {&InscriptionRecord::StartDate, &InscriptionRecord::EndDate, &InscriptionRecord::ExpirDate,
          &InscriptionRecord::StartPayDate})
        if ((r.*field).isValid()) r.*field = AddMonths(r.*field, months);
    return r;
}

InscriptionShiftResult ShiftInscription(TData& data, const InscriptionRecord& shown, int months) {
    InscriptionShiftResult out;
    if (!shown.ID) return out;
    namespace i = tbl::Inscriptions;
    const InscriptionRecord moved = ShiftedInscriptionDates(shown, months);
    auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    Transaction tx(data.database());
    if (!updateInscriptionFields(data, *shown.ID,
                                 {{i::StartDate, date(moved.StartDate)},
                                  {i::EndDate, date(moved.EndDate)},
                                  {i::ExpirDate, date(moved.ExpirDate)},
                                  {i::StartPayDate, date(moved.StartPayDate)}}))
        return out;
    out.paymentRowsMoved = ShiftOpenInscriptionPayments(data, shown.TypeDef == 0 ? 1 : shown.TypeDef, *shown.ID, months);
    tx.commit();
    out.shifted = true;
    out.row = moved;
    return out;
}

std::optional<QDate> ExpiryForPickedEnd(const InscriptionTypeRecord& type, const QDate& end) {
    const int k = type.Expdays == 0 ? 1 : type.Expdays;
    switch (type.ExpPeriodUnits) {
    case kUnitMonths: return AddMonths(end, -k);
    case kUnitDays: return end.addDays(-k);
    case kUnitWeeks: return end.addDays(-7 * k);
    case kUnitYears: return AddYears(end, -k);
    default: return std::nullopt;
    }
}

}  // namespace vd
