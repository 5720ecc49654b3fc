/*
 * Turns a set of mailing criteria into one SELECT over Members, aliased m, and reads the result
 * into rows. Each criterion in use becomes an SQL fragment plus the values for its question marks,
 * and the fragments are joined with AND. Tests on other tables are EXISTS subqueries rather than
 * joins, so a member with several matching rows still comes out once. Values are bound purely by
 * position, so text and values have to grow in the same order everywhere.
 */
#include "agenda/mail_selection.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"

namespace vd {

namespace {

// Stored inscription statuses the conditions compare with.
constexpr int kInscriptionClosed = 2;
constexpr int kInscriptionOnHold = 3;
constexpr int kInscriptionStopped = 4;

// A criterion of nothing but spaces counts as not filled in.
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// "?, ?, ?" for the IDs, which go to `params`.
QString placeholders(const std::vector<int>& ids, QVariantList& params) {
    // IDs 4 and 9 give "?, ?" and append 4 and 9 to `params`. An empty list gives an empty text,
    // and PostgreSQL rejects "IN ()", so the callers test for ticked entries first.
    QStringList marks;
    for (const int id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    return marks.join(QStringLiteral(", "));
}

// The conditions of one statement, each with its values, joined by AND.
class Conditions {
public:
    // The values are appended one by one to the end of the list, in step with the text. A fragment
    // whose values are passed in another order than its question marks would bind them to the
    // wrong columns without an SQL error.
    void add(const QString& text, const QVariantList& params = {}) {
        texts_ << text;
        params_ << params;
    }
    void add(const SqlCondition& c) { add(c.text, c.params); }
    bool empty() const { return texts_.isEmpty(); }
    QString text() const { return texts_.join(QStringLiteral(" AND ")); }
    const QVariantList& params() const { return params_; }

private:
    QStringList texts_;
    QVariantList params_;
};

// The condition of the whole selection on the member m (without the number test).
Conditions selectionConditions(const Dialect& d, const MailSelection& s, const QDate& today, const QTime& now) {
    Conditions where;
    // The member's own fields.
    if (s.club > 0) where.add(QStringLiteral("m.ClubTS = ?"), {s.club});
    // Null and the empty string both mean "no address" here and in the opposite test below. With
    // both criteria set, nobody is left.
    if (s.hasEmail) where.add(QStringLiteral("(m.EMail IS NOT NULL AND m.EMail <> '')"));
    if (s.hasNoEmail) where.add(QStringLiteral("(m.EMail IS NULL OR m.EMail = '')"));
    // Both age filters apply together, so the two can form the ends of a range.
    for (const NumberFilter* f : {&s.age1, &s.age2})
        if (f->active()) where.add(ageCondition(d, *f, today));
    // The choice is one higher than the stored value, because 0 means no criterion: choice 1 looks
    // for 0, choice 2 for 1.
    if (s.sex > 0) where.add(QStringLiteral("m.Sex = ?"), {s.sex - 1});
    // The database folds both sides, so column and typed text follow the same case rules. Only the
    // typed text is trimmed, not the stored one.
    if (!blank(s.company)) where.add(QStringLiteral("UPPER(m.NickName) = UPPER(?)"), {s.company.trimmed()});
    if (s.created) where.add(QStringLiteral("m.CreationDate >= ? AND m.CreationDate <= ?"), {s.createdDates.from, s.createdDates.to});
    if (s.birthday) where.add(birthdayCondition(d, s.birthdayDates));
    // Zero is a language that can be searched for; a negative number switches the criterion off.
    if (s.language >= 0) where.add(QStringLiteral("m.NativeLang = ?"), {s.language});
    if (!blank(s.profText)) where.add(QStringLiteral("UPPER(m.prof) = UPPER(?)"), {s.profText.trimmed()});
    if (s.profession) where.add(QStringLiteral("m.Profession = ?"), {*s.profession});
    if (s.brought.active()) where.add(broughtCondition(s.brought));
    if (s.salesPerson) where.add(QStringLiteral("m.SalesPerson = ?"), {*s.salesPerson});
    // With nothing ticked this list sets no condition at all, unlike the inscription, membership
    // and mail group lists, where `used` alone already demands a row.
    if (s.memberStatuses.used && !s.memberStatuses.ticked.empty()) {
        QVariantList p;
        const QString in = placeholders(s.memberStatuses.ticked, p);
        where.add(QStringLiteral("m.Status IN (%1)").arg(in), p);
    }

    // One inscription that meets every inscription condition at once.
    Conditions ins;
    // The plain comparisons first, the dates computed from the row's bonus days last: the
    // database tests them in this order.
    if (s.inscriptionTypes.used && !s.inscriptionTypes.ticked.empty()) {
        QVariantList p;
        const QString in = placeholders(s.inscriptionTypes.ticked, p);
        ins.add(QStringLiteral("i.SubscrID IN (%1)").arg(in), p);
    }
    // COALESCE makes a null status count as 0. Without it the comparison would yield null and the
    // inscription would drop out. The day test stands last in the text, so its two dates come
    // after the statuses.
    if (s.validInscription)
        ins.add(QStringLiteral("COALESCE(i.Status, 0) <> ? AND COALESCE(i.Status, 0) <> ? AND %1")
                    .arg(inscriptionCoversDaySql(d, QStringLiteral("i"))),
                {kInscriptionOnHold, kInscriptionClosed, today, today});
    // Expired by today at the latest, not on hold, marked for restart and not restarted yet; a
    // null Restarted counts as not restarted.
    if (s.needsRenewal)
        ins.add(QStringLiteral("i.ExpirDate <= ? AND COALESCE(i.Status, 0) <> ? AND COALESCE(i.Restarted, false) = false "
                               "AND i.Restart = true"),
                {today, kInscriptionOnHold});
    if (s.onHold) ins.add(QStringLiteral("i.Status = ?"), {kInscriptionOnHold});
    if (s.stopped) ins.add(QStringLiteral("i.Status = ?"), {kInscriptionStopped});
    // Visits left are computed per inscription: MaxVisits 10 with VisitsDone 7 leaves 3. An
    // inscription whose MaxVisits is null or 0 never matches, whatever the operator. The operator
    // goes into the text, the number is bound.
    for (const NumberFilter* f : {&s.visitsLeft1, &s.visitsLeft2})
        if (f->active())
            ins.add(QStringLiteral("COALESCE(i.MaxVisits, 0) > 0 AND (COALESCE(i.MaxVisits, 0) - COALESCE(i.VisitsDone, 0)) %1 ?")
                        .arg(compareOpText(f->op)),
                    {*f->value});
    if (s.expiry) ins.add(QStringLiteral("i.ExpirDate >= ? AND i.ExpirDate <= ?"), {s.expiryDates.from, s.expiryDates.to});
    if (s.end) ins.add(QStringLiteral("i.EndDate >= ? AND i.EndDate <= ?"), {s.endDates.from, s.endDates.to});
    // With the type list in use but nothing ticked and no other inscription condition, the
    // subquery has no extra test, and any inscription of the member will do.
    if (!ins.empty() || s.inscriptionTypes.used) {
        const QString more = ins.empty() ? QString() : QStringLiteral(" AND ") + ins.text();
        where.add(QStringLiteral("EXISTS (SELECT 1 FROM Inscriptions i WHERE i.ClientID = m.Number%1)").arg(more), ins.params());
    }

    // Kept apart from `ins` because it speaks about all inscriptions of the member, not about one
    // that matches. A member without any inscription meets it too. Here the day test comes first,
    // so the two dates precede the statuses.
    if (s.noValidInscription)
        where.add(QStringLiteral("NOT EXISTS (SELECT 1 FROM Inscriptions i5 WHERE i5.ClientID = m.Number AND %1 "
                                 "AND COALESCE(i5.Status, 0) <> ? AND COALESCE(i5.Status, 0) <> ?)")
                      .arg(inscriptionCoversDaySql(d, QStringLiteral("i5"))),
                  {today, today, kInscriptionClosed, kInscriptionOnHold});
    if (s.paymentDue) where.add(debtorCondition(today, now));
    if (s.noVisits) where.add(noVisitsCondition(s.noVisitsDates));

    // Both additional fields on the member's one row of them.
    Conditions fields;
    for (const AddFieldFilter* f : {&s.addField1, &s.addField2}) {
        if (f->field <= 0) continue;
        // A filter that yields no condition is skipped, as is one without a field.
        if (const std::optional<SqlCondition> c = addFieldCondition(*f, 10)) fields.add(*c);
    }
    if (!fields.empty())
        where.add(QStringLiteral("EXISTS (SELECT 1 FROM AddFields A WHERE A.PersNo = m.Number AND %1)").arg(fields.text()),
                  fields.params());

    if (s.stopPeriod)
        where.add(QStringLiteral("EXISTS (SELECT 1 FROM StopPeriods St WHERE St.ClientNo = m.Number AND St.DateFrom >= ? "
                                 "AND St.DateFrom <= ?)"),
                  {s.stopPeriodDates.from, s.stopPeriodDates.to});
    // -1 stands for no activity criterion, and for the resource below it means any resource of the
    // group. Both ends of the date and time ranges count.
    if (s.activityGroup != -1) {
        QString text = QStringLiteral(
            "EXISTS (SELECT 1 FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID WHERE rd.CliType = 0 AND rd.CliNum = m.Number "
            "AND r.IDBook = ? AND rd.resDate >= ? AND rd.resDate <= ? AND rd.StartTime >= ? AND rd.StartTime <= ?");
        // The resource test is added at the end of the text, so its value may simply follow these
        // five.
        QVariantList p{s.activityGroup, s.activityDates.from, s.activityDates.to, s.activityFrom, s.activityTo};
        if (s.activityResource != -1) {
            text += QStringLiteral(" AND rd.ResID = ?");
            p << s.activityResource;
        }
        where.add(text + QLatin1Char(')'), p);
    }
    if (s.membershipTypes.used) {
        QString text = QStringLiteral("EXISTS (SELECT 1 FROM MemberShips Me WHERE Me.ClientID = m.Number AND Me.StartDate <= ? "
                                      "AND Me.EndDate >= ?");
        QVariantList p{today, today};
        // `placeholders` appends the ticked IDs behind the two dates already in `p`, which matches
        // the IN list at the end of the text.
        if (!s.membershipTypes.ticked.empty()) text += QStringLiteral(" AND Me.MShipID IN (%1)").arg(placeholders(s.membershipTypes.ticked, p));
        where.add(text + QLatin1Char(')'), p);
    }
    if (s.mailGroups.used) {
        QString text = QStringLiteral("EXISTS (SELECT 1 FROM mailgrmembers MGM WHERE MGM.ClientID = m.Number");
        QVariantList p;
        // Group is an SQL keyword, so the column name has to go through the dialect's `ident`.
        if (!s.mailGroups.ticked.empty())
            text += QStringLiteral(" AND MGM.%1 IN (%2)").arg(d.ident(QStringLiteral("Group")), placeholders(s.mailGroups.ticked, p));
        where.add(text + QLatin1Char(')'), p);
    }
    return where;
}

}  // namespace

MailSelection MailSelection::defaults(const QDate& today) {
    MailSelection s;
    // `addMonths` stops at the month's last day: on 31 March the range starts on the last day of
    // February.
    const DateRange lastMonth{today.addMonths(-1), today};
    for (DateRange* r : {&s.stopPeriodDates, &s.noVisitsDates, &s.createdDates, &s.expiryDates, &s.endDates}) *r = lastMonth;
    s.birthdayDates = {today, today.addDays(3)};
    s.activityDates = {today, today.addMonths(1)};
    s.activityFrom = QTime(0, 0);
    s.activityTo = QTime(23, 0);
    return s;
}

// `RunMailSelection` reads these columns by position, 0 for Number up to 19 for NickName. A column
// added, removed or moved here needs the same change there.
QString MailSelectionColumns() {
    return QStringLiteral(
        "m.Number, m.Name, m.Interjection, m.Lastname, m.BirthDate, m.Weight, m.Height, m.Sex, m.Address, m.ZipCode, m.City, "
        "m.Phone, m.Phone1, m.EMail, m.AccountNo, m.IncassoNo, m.IDMethod, m.Reduction, m.Opened, m.NickName");
}

MailSelectionStatement BuildMailSelection(const Dialect& d, const MailSelection& s, const QDate& today, const QTime& now) {
    const Conditions where = selectionConditions(d, s, today, now);
    MailSelectionStatement out;
    QString selected = QStringLiteral("m.Number > 0");
    if (!where.empty()) selected += QStringLiteral(" AND ") + where.text();
    // The inverse wraps `selected` exactly once, so these values fit both forms of the statement.
    out.params = where.params();
    // The inverse: every member the criteria leave out (none when there is no criterion).
    if (s.inverse) selected = QStringLiteral("m.Number > 0 AND m.Number NOT IN (SELECT m.Number FROM Members m WHERE %1)").arg(selected);
    out.sql = QStringLiteral("SELECT %1 FROM Members m WHERE %2 ORDER BY m.Number").arg(MailSelectionColumns(), selected);
    // The bare condition, without the word WHERE. It only works in a statement that calls Members
    // m and binds `params`.
    out.where = selected;
    return out;
}

std::vector<MailSelectionRow> RunMailSelection(const TData& data, const MailSelection& selection, const QDate& today,
                                               const QTime& now) {
    const MailSelectionStatement st = BuildMailSelection(data.dialect(), selection, today, now);
    std::vector<MailSelectionRow> out;
    QSqlQuery q = execSql(data.database(), st.sql, st.params);
    while (q.next()) {
        MailSelectionRow r;
        r.number = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.interjection = q.value(2).toString();
        r.lastName = q.value(3).toString();
        r.birthDate = q.value(4).toDate();
        // Weight, height and the other fields taken over as they come keep a database null apart
        // from 0; sex, converted to a number, turns null into 0.
        r.weight = q.value(5);
        r.height = q.value(6);
        r.sex = q.value(7).toInt();
        r.address = q.value(8).toString();
        r.zipCode = q.value(9).toString();
        r.city = q.value(10).toString();
        r.phone = q.value(11).toString();
        r.phone1 = q.value(12).toString();
        r.email = q.value(13).toString();
        r.accountNo = q.value(14).toString();
        r.incassoNo = q.value(15).toString();
        r.idMethod = q.value(16);
        r.reduction = q.value(17);
        r.opened = q.value(18);
        r.nickName = q.value(19).toString();
        out.push_back(std::move(r));
    }
    return out;
}

SearchList MailGroupList(const TData& data) {
    SearchList out;
    // The ID settles the order of groups with the same name, so the list looks the same each time.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM mailgroups ORDER BY Name, ID"));
    while (q.next()) out.push_back({q.value(0), q.value(1).toString()});
    return out;
}

}  // namespace vd
