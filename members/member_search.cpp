#include "members/member_search.h"

#include "core/base/languages.h"
#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/return_reasons.h"

#include <algorithm>

namespace vd {

namespace {

// Stored codes the statement compares with.
constexpr int kInscriptionClosed = 2;
constexpr int kInscriptionOnHold = 3;

// A piece of SQL with the values of its placeholders.
struct Sql {
    QString text;
    QVariantList params;
};

Sql sql(const QString& text, QVariantList params = {}) { return Sql{text, std::move(params)}; }


bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// The statement under construction: the tables joined and the conditions, in the order they
// were added, each with its values.
class Builder {
public:
    Builder(const Dialect& d, const MemberSearchCriteria& c, const MemberSearchEnvironment& e) : d_(d), c_(c), e_(e) {}

    MemberSearchStatement build(bool detailed);

private:
    void topCriteria();
    void tabPopulation();
    void detailedCriteria();
    void trailingCriteria();
    void number(const QString& expr, const NumberFilter& f);
    void addFieldFilter(const AddFieldFilter& f);
    void where(const QString& text, QVariantList params = {}) { conditions_.push_back(sql(text, std::move(params))); }
    void used() { criteriaUsed_ = true; }
    // Inscriptions joined for a status test (closed ones left out) or only by the member.
    void inscriptions(bool withStatus) {
        joinInscriptions_ = true;
        inscriptionStatusTest_ = inscriptionStatusTest_ || withStatus;
    }

    const Dialect& d_;
    const MemberSearchCriteria& c_;
    const MemberSearchEnvironment& e_;
    std::vector<Sql> conditions_;
    std::vector<Sql> trailing_;
    bool criteriaUsed_ = false;
    bool joinInscriptions_ = false;
    bool inscriptionStatusTest_ = false;
    bool joinMemberships_ = false;
    bool joinMembershipProducts_ = false;
    bool joinActivities_ = false;
    bool joinAddFields_ = false;
    bool joinFederation_ = false;
    bool joinCompanies_ = false;
    bool joinStopPeriods_ = false;
    bool joinGroupMessages_ = false;
    bool joinKnvb_ = false;
    bool joinRelations_ = false;
};

void Builder::topCriteria() {
    const QDate& today = e_.today;
    if (c_.federation || c_.federationCommerce || c_.federationNews || c_.federationCard || c_.federationNoCard) {
        joinFederation_ = true;
        used();
        where(QStringLiteral("k.PersNoKRB = m.Number AND k.FedNo > 0"));
        if (c_.federationCommerce) where(QStringLiteral("COALESCE(k.CommercUse, false) = false"));
        if (c_.federationCard) where(QStringLiteral("k.KRBCard = true"));
        if (c_.federationNoCard) where(QStringLiteral("COALESCE(k.KRBCard, false) = false"));
        if (c_.federationNews) where(QStringLiteral("COALESCE(k.news, false) = false"));
        // The club's company id shows beside the federation columns at the central level.
        if (c_.centralLevel) joinCompanies_ = true;
    }
    if (c_.groupMessage) {
        joinGroupMessages_ = true;
        used();
        where(QStringLiteral("g.PersID = m.Number AND g.ShowMesToDate >= ?"), {c_.groupMessageUntil});
    }
    if (c_.knvb) {
        joinKnvb_ = true;
        used();
        where(QStringLiteral("kn.Number = m.Number AND kn.KNVBNr IS NOT NULL AND kn.KNVBNr <> ''"));
    }

    const bool debtors = c_.tab == SearchTab::Debtors;
    const int a = c_.inscriptionType, b = c_.inscriptionType1;
    if (a > 0 || b > 0) {
        used();
        if (debtors) {
            const QString unpaid = QStringLiteral(
                "EXISTS (SELECT 1 FROM Inscriptions i2 WHERE i2.ClientID = m.Number AND i2.SubscrID = ? "
                "AND COALESCE(i2.PaymentStatus, 0) = 0)");
            const QString anyOf = QStringLiteral("EXISTS (SELECT 1 FROM Inscriptions i2 WHERE i2.ClientID = m.Number AND i2.SubscrID = ?)");
            if (a > 0 && b > 0) where(QStringLiteral("(%1 OR %1)").arg(anyOf), {a, b});
            else where(unpaid, {a > 0 ? a : b});
        } else {
            inscriptions(false);
            if (a > 0 && b > 0) where(QStringLiteral("(i.SubscrID = ? OR i.SubscrID = ?)"), {a, b});
            else where(QStringLiteral("i.SubscrID = ?"), {a > 0 ? a : b});
        }
    }
    if (c_.paymentPeriod >= 0) {
        used();
        if (debtors) {
            where(QStringLiteral("EXISTS (SELECT 1 FROM Inscriptions i3 WHERE i3.ClientID = m.Number AND i3.PaymentPeriods = ? "
                                 "AND COALESCE(i3.PaymentStatus, 0) = 0)"),
                  {c_.paymentPeriod});
        } else {
            inscriptions(false);
            where(QStringLiteral("i.PaymentPeriods = ?"), {c_.paymentPeriod});
        }
    }
    if (c_.inscriptionGroup >= 0 && !debtors) {
        used();
        inscriptions(false);
        where(QStringLiteral("i.SubscrID IN (SELECT t.ID FROM InscrTypes t WHERE t.GroupID = ?)"), {c_.inscriptionGroup});
    }
    if (c_.membershipType > 0) {
        used();
        if (debtors) {
            where(QStringLiteral("EXISTS (SELECT 1 FROM MemberShips ms2 WHERE ms2.ClientID = m.Number AND ms2.MShipID = ?)"),
                  {c_.membershipType});
        } else {
            joinMemberships_ = true;
            where(QStringLiteral("Me.MShipID = ? AND Me.StartDate <= ? AND Me.EndDate >= ?"), {c_.membershipType, today, today});
        }
    }
    if (c_.monthlyWithoutBankAccount) {
        used();
        inscriptions(false);
        where(QStringLiteral("i.PaymentPeriods = 0 AND i.EndDate >= ? AND LENGTH(COALESCE(m.AccountNo, ' ')) < 5 "
                             "AND LENGTH(COALESCE(m.IncassoNo, ' ')) < 5"),
              {today});
    }
    if (c_.activityGroup != -1) {
        used();
        joinActivities_ = true;
        where(QStringLiteral("rd.CliType = 0 AND rd.CliNum = m.Number AND rd.ResID = r.ID AND r.IDBook = ? "
                             "AND rd.resDate BETWEEN ? AND ? AND rd.StartTime BETWEEN ? AND ?"),
              {c_.activityGroup, c_.activityDates.from, c_.activityDates.to, c_.activityFrom, c_.activityTo});
        if (c_.activityResource != -1) where(QStringLiteral("rd.ResID = ?"), {c_.activityResource});
    }
}

void Builder::tabPopulation() {
    const QDate& today = e_.today;
    switch (c_.tab) {
    case SearchTab::All: return;
    case SearchTab::ActiveInscription:
        inscriptions(true);
        where(QStringLiteral("COALESCE(i.Status, 0) <> ? AND %1").arg(inscriptionCoversDaySql(d_, QStringLiteral("i"))),
              {kInscriptionOnHold, today, today});
        break;
    case SearchTab::Debtors: {
        const SqlCondition due = debtorCondition(today, e_.now);
        where(due.text, due.params);
        break;
    }
    case SearchTab::ToRestart:
        inscriptions(true);
        where(QStringLiteral("i.ExpirDate <= ? AND COALESCE(i.Status, 0) <> ? AND COALESCE(i.Restarted, false) = false "
                             "AND i.Restart = true"),
              {today, kInscriptionOnHold});
        break;
    case SearchTab::OnHold:
        inscriptions(true);
        where(QStringLiteral("i.Status = ?"), {kInscriptionOnHold});
        break;
    case SearchTab::WithoutActiveInscription:
        where(QStringLiteral("NOT EXISTS (SELECT 1 FROM Inscriptions i5 WHERE i5.ClientID = m.Number AND %1 "
                             "AND COALESCE(i5.Status, 0) <> ? AND COALESCE(i5.Status, 0) <> ?)")
                  .arg(inscriptionCoversDaySql(d_, QStringLiteral("i5"))),
              {today, today, kInscriptionClosed, kInscriptionOnHold});
        break;
    case SearchTab::ActiveMembership:
        joinMemberships_ = true;
        where(QStringLiteral("Me.StartDate <= ? AND Me.EndDate >= ?"), {today, today});
        break;
    case SearchTab::WithoutMembership:
        where(QStringLiteral("NOT EXISTS (SELECT 1 FROM MemberShips ms7 WHERE ms7.ClientID = m.Number "
                             "AND ms7.StartDate <= ? AND ms7.EndDate >= ?)"),
              {today, today});
        break;
    case SearchTab::InStopPeriod:
        joinStopPeriods_ = true;
        where(QStringLiteral("St.DateFrom <= ? AND St.DateUntil >= ?"), {today, today});
        break;
    }
    used();
}

void Builder::number(const QString& expr, const NumberFilter& f) {
    where(QStringLiteral("%1 %2 ?").arg(expr, compareOpText(f.op)), {*f.value});
}

void Builder::addFieldFilter(const AddFieldFilter& f) {
    const std::optional<SqlCondition> condition = addFieldCondition(f, 10);
    if (!condition) return;
    used();
    joinAddFields_ = true;
    where(condition->text, condition->params);
}

void Builder::detailedCriteria() {
    if (c_.sex > 0) where(QStringLiteral("m.Sex = ?"), {c_.sex - 1});
    for (const NumberFilter* f : {&c_.age1, &c_.age2}) {
        if (!f->active()) continue;
        used();
        const SqlCondition age = ageCondition(d_, *f, e_.today);
        where(age.text, age.params);
    }
    if (c_.points.active()) {
        used();
        number(QStringLiteral("COALESCE(m.Points, 0)"), c_.points);
    }
    if (c_.noPicture) where(QStringLiteral("COALESCE(m.Picture, 0) = 0"));
    if (c_.hasReduction) where(QStringLiteral("m.Reduction > 0"));
    if (c_.hasEmail) { used(); where(QStringLiteral("m.EMail IS NOT NULL AND m.EMail <> ''")); }
    if (c_.hasNoEmail) { used(); where(QStringLiteral("(m.EMail IS NULL OR m.EMail = '')")); }
    if (c_.hasMobile) { used(); where(QStringLiteral("m.Phone1 IS NOT NULL AND m.Phone1 <> ''")); }
    if (c_.hasNoMobile) { used(); where(QStringLiteral("(m.Phone1 IS NULL OR m.Phone1 = '')")); }
    if (c_.clubCard) { used(); where(QStringLiteral("m.Amount > 0")); }
    if (c_.minuteCard) { used(); where(QStringLiteral("m.Minutes > 0")); }
    if (c_.dataCarrier) { used(); where(QStringLiteral("(m.HasCard = true OR m.FSNo > 0)")); }
    if (c_.blocked) { used(); where(QStringLiteral("m.BlockMess = true")); }
    if (c_.hasMessage) { used(); where(QStringLiteral("m.Message IS NOT NULL AND m.Message <> ''")); }
    if (c_.multiClub > 0) {
        // This installation's own club: the members without a club.
        if (c_.multiClub == e_.ownClubId) {
            used();
            where(QStringLiteral("(m.ClubID IS NULL OR m.ClubID = 0)"));
        } else {
            where(QStringLiteral("m.ClubID = ?"), {c_.multiClub});
        }
    }
    for (const NumberFilter* f : {&c_.visits1, &c_.visits2}) {
        if (!f->active()) continue;
        used();
        inscriptions(true);
        const QString remaining = QStringLiteral("(COALESCE(i.MaxVisits, 0) - COALESCE(i.VisitsDone, 0))");
        where(QStringLiteral("%1 > 0 AND i.MaxVisits > 0").arg(remaining));
        number(remaining, *f);
    }
    if (c_.noVisits) {
        used();
        const SqlCondition none = noVisitsCondition(c_.noVisitsDates);
        where(none.text, none.params);
    }
    if (c_.stopStart) {
        used();
        joinStopPeriods_ = true;
        where(QStringLiteral("St.DateFrom BETWEEN ? AND ?"), {c_.stopStartDates.from, c_.stopStartDates.to});
    }
    if (c_.stopEnd) {
        used();
        joinStopPeriods_ = true;
        where(QStringLiteral("St.DateUntil BETWEEN ? AND ?"), {c_.stopEndDates.from, c_.stopEndDates.to});
    }
    if (c_.quit) {
        used();
        inscriptions(true);
        where(QStringLiteral("COALESCE(i.Restart, false) = false AND i.EndDate BETWEEN ? AND ? "
                             "AND i.EndDate = (SELECT MAX(i9.EndDate) FROM Inscriptions i9 WHERE i9.ClientID = m.Number)"),
              {c_.quitDates.from, c_.quitDates.to});
    }
    if (!blank(c_.company)) where(QStringLiteral("UPPER(m.NickName) = UPPER(?)"), {c_.company.trimmed()});
    if (c_.noCompany) { used(); where(QStringLiteral("(m.NickName IS NULL OR m.NickName = '')")); }
    if (!blank(c_.city)) where(QStringLiteral("UPPER(m.City) = UPPER(?)"), {c_.city.trimmed()});
    if (c_.birthday) {
        used();
        const SqlCondition birth = birthdayCondition(d_, c_.birthdayDates);
        where(birth.text, birth.params);
    }
    if (c_.stopReason != -1) {
        used();
        inscriptions(false);
        where(QStringLiteral("i.StopReason = ?"), {c_.stopReason});
    }
    if (c_.productId > 0) {
        used();
        joinMemberships_ = true;
        joinMembershipProducts_ = true;
        where(QStringLiteral("mp.IDMS = Me.ID AND mp.Given = true AND mp.ProdNo = ?"), {c_.productId});
    }
    if (c_.nativeLanguage != -1) where(QStringLiteral("m.NativeLang = ?"), {c_.nativeLanguage});
    if (c_.status != -1) where(QStringLiteral("m.Status = ?"), {c_.status});
    if (c_.profession) where(QStringLiteral("m.Profession = ?"), {*c_.profession});
    if (c_.club > 0) where(QStringLiteral("m.ClubID = ?"), {c_.club});
    if (c_.broughtBy) where(QStringLiteral("m.AcquiredBy = ?"), {*c_.broughtBy});
    if (c_.salesPerson) where(QStringLiteral("m.SalesPerson = ?"), {*c_.salesPerson});
    if (c_.province) where(QStringLiteral("m.Province = ?"), {*c_.province});
    if (c_.motherClub) where(QStringLiteral("m.ClubTS = ?"), {*c_.motherClub});
    if (c_.coach) where(QStringLiteral("m.Coach = ?"), {*c_.coach});
    if (!blank(c_.profText)) where(QStringLiteral("UPPER(m.prof) = UPPER(?)"), {c_.profText.trimmed()});
    if (c_.created) where(QStringLiteral("m.CreationDate BETWEEN ? AND ?"), {c_.createdDates.from, c_.createdDates.to});
    if (c_.inscriptionStart) {
        used();
        inscriptions(true);
        where(QStringLiteral("i.StartDate BETWEEN ? AND ?"), {c_.inscriptionStartDates.from, c_.inscriptionStartDates.to});
    }
    if (c_.membershipStart) {
        used();
        joinMemberships_ = true;
        where(QStringLiteral("Me.StartDate BETWEEN ? AND ?"), {c_.membershipStartDates.from, c_.membershipStartDates.to});
    }
    if (c_.membershipEnd) {
        used();
        joinMemberships_ = true;
        where(QStringLiteral("Me.EndDate BETWEEN ? AND ?"), {c_.membershipEndDates.from, c_.membershipEndDates.to});
    }
    if (c_.expiry) {
        used();
        inscriptions(true);
        where(QStringLiteral("i.ExpirDate BETWEEN ? AND ?"), {c_.expiryDates.from, c_.expiryDates.to});
    }
    if (c_.inscriptionEnd) {
        used();
        inscriptions(true);
        where(QStringLiteral("i.EndDate BETWEEN ? AND ?"), {c_.inscriptionEndDates.from, c_.inscriptionEndDates.to});
    }
    if (c_.brought.active()) {
        used();
        const SqlCondition brought = broughtCondition(c_.brought);
        where(brought.text, brought.params);
    }
    addFieldFilter(c_.addField1);
    addFieldFilter(c_.addField2);
    if (c_.hasFingerprint) { used(); where(QStringLiteral("m.Number IN (SELECT f.Number FROM KELVO f)")); }
    if (c_.hasNoFingerprint) { used(); where(QStringLiteral("m.Number NOT IN (SELECT f.Number FROM KELVO f WHERE f.Number IS NOT NULL)")); }
}

void Builder::trailingCriteria() {
    if (c_.mandateNotApproved) {
        used();
        where(QStringLiteral("COALESCE(m.Aqiured, 0) = 0 AND m.IncassoNo IS NOT NULL AND m.IncassoNo <> ''"));
    }
    const bool doneTest = c_.relationsNotDone != c_.relationsDone;
    if (doneTest || c_.relationsStaff > 0) {
        used();
        joinRelations_ = true;
        where(QStringLiteral("rel.CliType = 1 AND rel.IDComp = m.Number"));
        if (doneTest) where(c_.relationsDone ? QStringLiteral("rel.bDone = true") : QStringLiteral("COALESCE(rel.bDone, false) = false"));
        if (c_.relationsStaff > 0) where(QStringLiteral("rel.\"user\" = ?"), {c_.relationsStaff});
    }
}

MemberSearchStatement Builder::build(bool detailed) {
    topCriteria();
    // The form of the select list is chosen before the tab and the detailed criteria add theirs.
    const SearchTab tab = c_.tab;
    const bool distinct = tab == SearchTab::ActiveInscription || tab == SearchTab::Debtors ||
                          tab == SearchTab::ActiveMembership || tab == SearchTab::InStopPeriod || joinInscriptions_ ||
                          joinActivities_;
    tabPopulation();
    if (detailed) detailedCriteria();
    trailingCriteria();

    // The tables and the conditions that join them.
    QStringList from{QStringLiteral("Members m")};
    std::vector<Sql> joins;
    if (joinInscriptions_) {
        from << QStringLiteral("Inscriptions i");
        if (inscriptionStatusTest_)
            joins.push_back(sql(QStringLiteral("i.ClientID = m.Number AND COALESCE(i.Status, 0) <> ?"), {kInscriptionClosed}));
        else
            joins.push_back(sql(QStringLiteral("i.ClientID = m.Number")));
    }
    if (joinMemberships_) {
        from << QStringLiteral("MemberShips Me");
        joins.push_back(sql(QStringLiteral("Me.ClientID = m.Number")));
    }
    if (joinMembershipProducts_) from << QStringLiteral("MShipProdCli mp");
    if (joinActivities_) from << QStringLiteral("Resourses r") << QStringLiteral("ReservDetails rd");
    if (joinAddFields_) {
        from << QStringLiteral("AddFields A");
        joins.push_back(sql(QStringLiteral("A.PersNo = m.Number")));
    }
    if (joinFederation_) from << QStringLiteral("KRB k");
    if (joinStopPeriods_) {
        from << QStringLiteral("StopPeriods St");
        joins.push_back(sql(QStringLiteral("St.ClientNo = m.Number")));
    }
    if (joinGroupMessages_) from << QStringLiteral("GroupMessages g");
    if (joinKnvb_) from << QStringLiteral("KNVB kn");
    if (joinRelations_) from << QStringLiteral("Relations rel");

    // The club's company id: the companies joined outside, so that members without one stay.
    QString fromText = from.join(QStringLiteral(", "));
    if (joinCompanies_) fromText = QStringLiteral("Members m LEFT JOIN Companies c ON c.Number = m.ClubID") +
                                   fromText.mid(QStringLiteral("Members m").size());

    auto fed = [&](const char* column) {
        return joinFederation_ ? QStringLiteral("k.%1").arg(QLatin1String(column)) : QStringLiteral("NULL");
    };
    const QStringList select{
        QStringLiteral("m.IDMethod"), QStringLiteral("m.Name"), QStringLiteral("m.Interjection"), QStringLiteral("m.Lastname"),
        QStringLiteral("m.Address"), QStringLiteral("m.Address2"), QStringLiteral("m.ZipCode"), QStringLiteral("m.City"),
        QStringLiteral("m.Phone"), QStringLiteral("m.Phone1"), QStringLiteral("m.EMail"), QStringLiteral("m.CreationDate"),
        QStringLiteral("m.AccountNo"), QStringLiteral("m.IncassoNo"), QStringLiteral("m.NickName"), QStringLiteral("m.Reduction"),
        QStringLiteral("m.Amount"), QStringLiteral("m.Minutes"), QStringLiteral("m.Sex"), QStringLiteral("m.Title"),
        QStringLiteral("m.BirthDate"), fed("FedNo"), fed("StartDate"), fed("EndDate"), fed("InsurStart"), fed("InsurEnd"),
        fed("Compet"), fed("Ranking"), fed("TCompet"), fed("TRanking"), fed("CommercUse"), fed("news"),
        joinCompanies_ ? QStringLiteral("c.ID") : QStringLiteral("NULL"), QStringLiteral("m.Opened"), QStringLiteral("m.Points"),
        QStringLiteral("m.Number"),
    };

    MemberSearchStatement out;
    out.sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE m.Number > 0")
                  .arg(distinct ? QStringLiteral("DISTINCT ") : QString(), select.join(QStringLiteral(", ")), fromText);
    for (const std::vector<Sql>* part : {&joins, &conditions_}) {
        for (const Sql& s : *part) {
            out.sql += QStringLiteral("\n AND ") + s.text;
            out.params << s.params;
        }
    }
    out.criteriaUsed = criteriaUsed_;
    out.distinct = distinct;
    out.federationColumns = joinFederation_;
    return out;
}

int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool bn = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    // Two texts compare as texts: no number is parsed out of them (a large result sorts quickly).
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) return da < db ? -1 : (da > db ? 1 : 0);
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

}  // namespace

std::optional<SqlCondition> addFieldCondition(const AddFieldFilter& f, int slotCount) {
    const bool field = f.field > 0;
    QString text = f.text;
    while (!text.isEmpty() && text.front().isSpace()) text.remove(0, 1);
    const bool hasText = !text.isEmpty();
    if (!field && !hasText) return std::nullopt;
    QStringList alternatives;
    QVariantList params;
    for (int k = 1; k <= slotCount; ++k) {
        if (field && hasText) {
            alternatives << QStringLiteral("(UPPER(A.Add%1) = UPPER(?) AND A.ID%1 = ?)").arg(k);
            params << text.trimmed() << f.field;
        } else if (hasText) {
            alternatives << QStringLiteral("UPPER(A.Add%1) = UPPER(?)").arg(k);
            params << text.trimmed();
        } else {
            alternatives << QStringLiteral("A.ID%1 = ?").arg(k);
            params << f.field;
        }
    }
    return SqlCondition{QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')'), params};
}

QString inscriptionCoversDaySql(const Dialect& d, const QString& a) {
    return QStringLiteral("%1.StartDate <= ? AND %2 >= ?")
        .arg(a, d.addDays(a + QStringLiteral(".EndDate"), QStringLiteral("COALESCE(%1.BonusDays, 0)").arg(a)));
}

SqlCondition birthdayCondition(const Dialect& d, const DateRange& range) {
    // Month and day as one number (25 March: 325), so that a window is one range of it, or two
    // when it runs over the new year.
    const QString day = QStringLiteral("(%1 * 100 + %2)")
                            .arg(d.datePart(QStringLiteral("month"), QStringLiteral("m.BirthDate")),
                                 d.datePart(QStringLiteral("day"), QStringLiteral("m.BirthDate")));
    const int from = range.from.month() * 100 + range.from.day();
    const int to = range.to.month() * 100 + range.to.day();
    if (from <= to) return {QStringLiteral("%1 BETWEEN ? AND ?").arg(day), {from, to}};
    return {QStringLiteral("(%1 >= ? OR %1 <= ?)").arg(day), {from, to}};
}

SqlCondition ageCondition(const Dialect& d, const NumberFilter& f, const QDate& today) {
    const QString age = QStringLiteral("(? - %1)").arg(d.datePart(QStringLiteral("year"), QStringLiteral("m.BirthDate")));
    return {QStringLiteral("%1 %2 ?").arg(age, compareOpText(f.op)), {today.year(), f.value.value_or(0)}};
}

SqlCondition noVisitsCondition(const DateRange& range) {
    return {QStringLiteral("NOT EXISTS (SELECT 1 FROM Visits v WHERE v.ClientID = m.Number AND v.VisitDate >= ? AND v.VisitDate <= ?)"),
            {range.from, range.to}};
}

SqlCondition broughtCondition(const NumberFilter& f) {
    return {QStringLiteral("(SELECT COUNT(*) FROM Members b WHERE b.AcquiredBy = m.Number) %1 ?").arg(compareOpText(f.op)),
            {f.value.value_or(0)}};
}

SqlCondition debtorCondition(const QDate& today, const QTime& now) {
    const QString bookings = QStringLiteral(
        "EXISTS (SELECT 1 FROM ReservDetails rd2 WHERE rd2.CliType = 0 AND rd2.CliNum = m.Number AND rd2.Price > 0.001 "
        "AND NOT (rd2.Status = ? AND COALESCE(rd2.SubscrID, 0) > 0) "
        "AND (rd2.Status = ? OR (rd2.Status = ? AND rd2.TopayAfterCancel = 1) OR rd2.Status = ? OR rd2.Status = ?) "
        "AND (rd2.resDate < ? OR (rd2.resDate = ? AND rd2.StartTime < ?)))");
    const QString payments = QStringLiteral(
        "EXISTS (SELECT 1 FROM BookedPayments bp WHERE bp.PersNo = m.Number AND bp.PaymentStatus = ? AND bp.AmountInclVat > 0.001)");
    const QString monthly = QStringLiteral(
        "EXISTS (SELECT 1 FROM MonthlyPayments mo WHERE mo.ClientID = m.Number AND COALESCE(mo.Booked, false) = false "
        "AND mo.ActDate <= ? AND COALESCE(mo.DateAfter, false) = false AND mo.AmountInclVAT > 0.001)");
    const QString memberships = QStringLiteral(
        "EXISTS (SELECT 1 FROM MemberShips ms3 WHERE ms3.ClientID = m.Number AND COALESCE(ms3.Amountpaid, 0) < ms3.AmountInclVat2)");
    return {QStringLiteral("(%1 OR %2 OR m.Amount < 0 OR %3 OR m.Amount < -0.001 OR m.Minutes < -0.001 OR %4)")
                .arg(bookings, payments, monthly, memberships),
            {srRESERVED, srRESERVED, srCANCELED, srCAME, srREPLACED, today, today, now, psOPENED, today}};
}

QString compareOpText(CompareOp op) {
    switch (op) {
    case CompareOp::Equal: return QStringLiteral("=");
    case CompareOp::AtLeast: return QStringLiteral(">=");
    case CompareOp::AtMost: return QStringLiteral("<=");
    case CompareOp::Above: return QStringLiteral(">");
    case CompareOp::Below: return QStringLiteral("<");
    case CompareOp::None: break;
    }
    return QString();
}

CompareOp compareOpFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("=")) return CompareOp::Equal;
    if (t == QLatin1String(">=")) return CompareOp::AtLeast;
    if (t == QLatin1String("<=")) return CompareOp::AtMost;
    if (t == QLatin1String(">")) return CompareOp::Above;
    if (t == QLatin1String("<")) return CompareOp::Below;
    return CompareOp::None;
}

MemberSearchCriteria MemberSearchCriteria::defaults(const QDate& today) {
    MemberSearchCriteria c;
    const DateRange lastMonth{today.addMonths(-1), today};
    for (DateRange* r : {&c.noVisitsDates, &c.stopStartDates, &c.stopEndDates, &c.quitDates, &c.createdDates,
                         &c.inscriptionStartDates, &c.membershipStartDates, &c.membershipEndDates, &c.expiryDates,
                         &c.inscriptionEndDates})
        *r = lastMonth;
    c.birthdayDates = {today, today.addDays(3)};
    c.activityDates = {today, today.addMonths(1)};
    c.activityFrom = QTime(0, 0);
    c.activityTo = QTime(23, 59, 59);
    c.groupMessageUntil = today;
    return c;
}

MemberSearchStatement buildMemberSearch(const Dialect& dialect, const MemberSearchCriteria& criteria, bool detailed,
                                        const MemberSearchEnvironment& environment) {
    return Builder(dialect, criteria, environment).build(detailed);
}

QString memberSearchField(int column) {
    static const char* const names[kMemberSearchColumnCount] = {
        "IDMethod", "Name", "Interjection", "Lastname", "Address", "Address2", "ZipCode", "City", "Phone", "Phone1",
        "EMail", "CreationDate", "AccountNo", "IncassoNo", "NickName", "Reduction", "Amount", "Minutes", "Sex", "Title",
        "BirthDate", "FedNo", "StartDate", "EndDate", "InsurStart", "InsurEnd", "Compet", "Ranking", "TCompet", "TRanking",
        "CommercUse", "news", "clubKRBID", "Opened", "Points", "Number",
    };
    return column >= 0 && column < kMemberSearchColumnCount ? QString::fromLatin1(names[column]) : QString();
}

int memberSearchColumnOf(SearchBy item) {
    switch (item) {
    case SearchBy::LastName: return scLastname;
    case SearchBy::Name: return scName;
    case SearchBy::IDMethod: return scIDMethod;
    case SearchBy::ZipCode: return scZipCode;
    case SearchBy::City: return scCity;
    case SearchBy::Address: return scAddress;
    case SearchBy::Phone: return scPhone;
    case SearchBy::AccountNo: return scAccountNo;
    case SearchBy::IncassoNo: return scIncassoNo;
    case SearchBy::NickName: return scNickName;
    case SearchBy::EMail: return scEMail;
    }
    return scLastname;
}

SearchOrder indexOrder(SearchBy item) {
    switch (item) {
    case SearchBy::LastName: return {{scLastname, scName}};  // ID_LASTNAME
    case SearchBy::Name: return {{scName}};                  // ID_NAME
    case SearchBy::IDMethod: return {{scIDMethod}};          // ID_IDMETHOD
    case SearchBy::Address: return {{scAddress}};            // ADDRESS
    case SearchBy::AccountNo: return {{scAccountNo}};        // ACCOUNTNO
    case SearchBy::IncassoNo: return {{scIncassoNo}};        // INCASSONO
    case SearchBy::NickName: return {{scNickName}};          // ID_NICK
    default: return {};
    }
}

bool searchByChangeReSorts(SearchBy item, SearchTab tab, bool criteriaUsed) {
    if (tab != SearchTab::All || criteriaUsed) return false;
    return item != SearchBy::ZipCode && item != SearchBy::City && item != SearchBy::Phone;
}

SearchOrder resultOrder(SearchBy item, SearchTab tab, bool criteriaUsed) {
    if (tab == SearchTab::All && !criteriaUsed && !indexOrder(item).keys.empty()) return indexOrder(item);
    switch (item) {
    case SearchBy::ZipCode:
    case SearchBy::City:
    case SearchBy::Address:
    case SearchBy::EMail: return {{memberSearchColumnOf(item)}};
    case SearchBy::LastName:
    case SearchBy::Name:
    case SearchBy::IDMethod:
    case SearchBy::NickName:
        if (criteriaUsed) return {{memberSearchColumnOf(item)}};
        break;
    default: break;
    }
    return {};
}

std::optional<SearchBy> searchByForColumn(int column) {
    switch (column) {
    case scIDMethod: return SearchBy::IDMethod;
    case scName: return SearchBy::Name;
    case scInterjection:
    case scLastname:
    case scPhone1:
    case scEMail:
    case scCreationDate: return SearchBy::LastName;
    case scAddress: return SearchBy::Address;
    case scZipCode: return SearchBy::ZipCode;
    case scCity: return SearchBy::City;
    case scPhone: return SearchBy::Phone;
    default: return std::nullopt;
    }
}

MemberSearchResult::MemberSearchResult(std::vector<Row> rows, bool criteriaUsed, bool federationColumns)
    : rows_(std::move(rows)), criteriaUsed_(criteriaUsed), federationColumns_(federationColumns) {}

int MemberSearchResult::rowOfNumber(int number) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i][scNumber].toInt() == number) return int(i);
    return -1;
}

void MemberSearchResult::sortBy(const SearchOrder& order) {
    order_ = order;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        for (int k : order.keys)
            if (const int c = compareValues(a[size_t(k)], b[size_t(k)])) return c < 0;
        return a[scNumber].toInt() < b[scNumber].toInt();
    });
}

int MemberSearchResult::nearestKey(const QString& text) const {
    if (rows_.empty()) return -1;
    if (order_.keys.empty()) return 0;
    const size_t key = size_t(order_.keys.front());
    const QVariant wanted(text.toUpper());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QVariant& v = rows_[i][key];
        // The keys of a text index compare as texts, also the digits of a number.
        const int c = v.isNull() ? -1 : QString::compare(v.toString(), wanted.toString(), Qt::CaseInsensitive);
        if (c >= 0) return int(i);
    }
    return int(rows_.size()) - 1;
}

int MemberSearchResult::locate(int column, const QString& text) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i][size_t(column)].toString().startsWith(text, Qt::CaseInsensitive)) return int(i);
    return -1;
}

// ---- The exports: values stored since the search shown in the result ----
void MemberSearchResult::setColumn(int column, const std::function<QVariant(int number)>& valueOf) {
    for (Row& row : rows_) row[size_t(column)] = valueOf(row[size_t(scNumber)].toInt());
}

int MemberSearchResult::quickSearch(SearchBy item, const QString& text) const {
    const QString t = text.trimmed();
    if (t.isEmpty()) return -1;
    const bool seek = !criteriaUsed_ && !order_.keys.empty() &&
                      (item == SearchBy::LastName || item == SearchBy::Address || item == SearchBy::AccountNo ||
                       item == SearchBy::IncassoNo || item == SearchBy::NickName);
    if (seek) return nearestKey(t);
    return locate(memberSearchColumnOf(item), item == SearchBy::LastName ? t.toUpper() : t);
}

MemberSearchResult::Row readMemberSearchRow(const QSqlQuery& q) {
    MemberSearchResult::Row row(kMemberSearchColumnCount);
    for (int c = 0; c < kMemberSearchColumnCount; ++c) row[size_t(c)] = q.value(c);
    return row;
}

MemberSearchResult runMemberSearch(TData& data, const MemberSearchCriteria& criteria, bool detailed, SearchBy item,
                                   const MemberSearchEnvironment& environment) {
    const MemberSearchStatement st = buildMemberSearch(data.dialect(), criteria, detailed, environment);
    std::vector<MemberSearchResult::Row> rows;
    QSqlQuery q = execSql(data.database(), st.sql, st.params);
    while (q.next()) rows.push_back(readMemberSearchRow(q));
    MemberSearchResult result(std::move(rows), st.criteriaUsed, st.federationColumns);
    result.sortBy(resultOrder(item, criteria.tab, st.criteriaUsed));
    return result;
}

namespace {
SearchList listOf(TData& data, const QString& statement, const QVariantList& params = {}) {
    SearchList out;
    QSqlQuery q = execSql(data.database(), statement, params);
    while (q.next()) out.push_back({q.value(0), q.value(1).toString()});
    return out;
}

// The name column of a language: picked from the fixed list of languages, never outside text.
QString languageColumn(const TData& data, int languageIndex) {
    const QStringList& names = LanguageNames();
    return data.dialect().ident(names.at(qBound(1, languageIndex, int(names.size())) - 1));
}
}  // namespace

MemberSearchLists loadMemberSearchLists(TData& data, int languageIndex) {
    MemberSearchLists l;
    const QString lang = languageColumn(data, languageIndex);
    l.inscriptionTypes = listOf(data, QStringLiteral("SELECT ID, Name FROM InscrTypes WHERE ClubID = 0 OR ClubID IS NULL ORDER BY Name, ID"));
    l.membershipTypes = listOf(data, QStringLiteral("SELECT ID, Name FROM MShipsTypes ORDER BY Name, ID"));
    for (const ReturnReason& r : readReturnReasons(data, kCommentGroupClosing)) l.stopReasons.push_back({r.ID, r.Reason});
    l.statuses = listOf(data, QStringLiteral("SELECT ID, %1 FROM MembStatus ORDER BY ID").arg(lang));
    l.languages = listOf(data, QStringLiteral("SELECT No, English FROM LangName ORDER BY No"));
    l.professions = listOf(data, QStringLiteral("SELECT ID, %1 FROM Professions ORDER BY %1, ID").arg(lang));
    l.companies = listOf(data, QStringLiteral("SELECT Number, Name FROM Companies ORDER BY Name, Number"));
    l.clubs = listOf(data, QStringLiteral("SELECT ID, Name FROM clubs ORDER BY Name, ID"));
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT Number, Name, Interjection, Lastname FROM Members WHERE Number > 0 "
                                             "ORDER BY Lastname, Name, Number"));
        while (q.next())
            l.members.push_back({q.value(0), GetFullName(q.value(1).toString(), q.value(2).toString(), q.value(3).toString())});
    }
    l.users = listOf(data, QStringLiteral("SELECT Number, Name FROM Users ORDER BY Name, Number"));
    l.coaches = listOf(data, QStringLiteral("SELECT Number, Name FROM Users WHERE Coach = true ORDER BY Name, Number"));
    l.provinces = listOf(data, QStringLiteral("SELECT ProvinceId, Dutch FROM ProvincesMulti ORDER BY Dutch, ProvinceId"));
    l.motherClubs = listOf(data, QStringLiteral("SELECT ID, Name FROM Registration ORDER BY Name, ID"));
    l.addFields = listOf(data, QStringLiteral("SELECT ID, Name FROM AddFieldsNames ORDER BY Name, ID"));
    l.activityGroups = listOf(data, QStringLiteral("SELECT ID, Name FROM BookGroupNames ORDER BY Name, ID"));
    l.analysisGroups = listOf(data, QStringLiteral("SELECT ID, GrName FROM AnalytGroups ORDER BY ID"));
    return l;
}

SearchList activityResources(TData& data, int activityGroup) {
    return listOf(data, QStringLiteral("SELECT ID, Name FROM Resourses WHERE IDBook = ? ORDER BY Name, ID"), {activityGroup});
}

}  // namespace vd
