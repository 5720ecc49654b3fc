/*
 * Turns the company search criteria into one SELECT, runs it and keeps the rows for lookups in
 * memory. Builder starts from a fixed column list and adds each chosen filter as a further AND,
 * its parameters in the order of their placeholders; the sort order comes last. The result columns
 * are known by position, so the SELECT, the names in companySearchField and the cc constants must
 * change together. The day is passed in, so all date tests of one search use the same day.
 */
#include "members/company_search.h"

#include "core/base/shared_codes.h"
#include "core/db/code_list_rows.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "ledger/client_numbers.h"

namespace vd {

namespace {

// Values of Inscriptions.Status. A null status is compared as 0, so it counts as neither closed
// nor on hold.
constexpr int kInscriptionClosed = 2;
constexpr int kInscriptionOnHold = 3;
// A company's additional fields have eight slots.
constexpr int kCompanyAddFieldSlots = 8;

// The statement under construction. The rows of a company's inscriptions, follow-ups and
// additional fields are tested in one subquery each, so that the tests of one kind hold on the
// same row and a company with several matching rows is listed once.
class Builder {
public:
    // The dialect and the criteria are held by reference and must outlive the Builder;
    // buildCompanySearch uses it within a single expression.
    Builder(const Dialect& d, const CompanySearchCriteria& c, const QDate& today) : d_(d), c_(c), today_(today) {}

    CompanySearchStatement build(CompanySearchBy sortBy);

private:
    // Text and parameters are added together because placeholders are matched by position: a
    // condition added without its values would shift all later ones. The leading AND relies on the
    // WHERE that build() starts with.
    void where(const QString& text, const QVariantList& params = {}) {
        sql_ += QStringLiteral("\n AND ") + text;
        params_ << params;
    }
    // A row of the company's by its client number (`clientColumn` of `from`, a table and its
    // alias) that meets all of the conditions.
    void clientRowExists(const QString& from, const QString& clientColumn, const std::vector<SqlCondition>& conditions);

    const Dialect& d_;
    const CompanySearchCriteria& c_;
    const QDate today_;
    QString sql_;
    QVariantList params_;
};

// A row of the company's: its client number, and within the company range, so that a planner
// that reads a company's rows for all companies at once takes them from the client index
// instead of the whole table.
SqlCondition companyClient(const QString& column) {
    // Companies share the client number columns with other clients, shifted by kCompanyClientBase:
    // company 7 is client base + 7. Three parameters belong to it, the base for the sum and then
    // the two ends of the range, and each use must pass all three.
    return {QStringLiteral("%1 = c.Number + ? AND %1 BETWEEN ? AND ?").arg(column),
            {kCompanyClientBase, kCompanyClientBase, kCompanyClientLast}};
}

// The conditions must use the alias given in `from`, such as i for "Inscriptions i". The client
// test comes first in the text, so its parameters also lead the list.
void Builder::clientRowExists(const QString& from, const QString& clientColumn, const std::vector<SqlCondition>& conditions) {
    const SqlCondition client = companyClient(clientColumn);
    QString text = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2").arg(from, client.text);
    QVariantList params = client.params;
    for (const SqlCondition& s : conditions) {
        text += QStringLiteral(" AND ") + s.text;
        params << s.params;
    }
    where(text + QLatin1Char(')'), params);
}

// Call it once per Builder: the text is started anew here, but params_ is not emptied. The base
// text ends in a WHERE that each filter can extend with AND. COALESCE keeps the invoice address
// when one of its three parts is null, since joining a null would make the whole text null. The
// bare NULL holds the place of the InvCountry column.
CompanySearchStatement Builder::build(CompanySearchBy sortBy) {
    // The first invoice address of the company (its lowest row), or none.
    sql_ = QStringLiteral(
        "SELECT c.Number, c.ID, c.Company, c.JurForm, c.GroupNo, c.Phone, c.Fax, c.EMail, c.Web, "
        "RTRIM(COALESCE(ia.Addr1, '') || ' ' || COALESCE(ia.Addr2, '') || ' ' || COALESCE(ia.Addr3, '')), ia.Zip, ia.City, "
        "NULL, c.Addr1, c.City, c.Zip FROM Companies c LEFT JOIN CompInvAddress ia ON ia.ID = "
        "(SELECT MIN(ia2.ID) FROM CompInvAddress ia2 WHERE ia2.IDComp = c.Number) WHERE c.Number > 0");

    // Both end dates are included; without the `created` flag the dates are ignored.
    if (c_.created) where(QStringLiteral("c.CreatDate BETWEEN ? AND ?"), {c_.createdDates.from, c_.createdDates.to});
    if (!c_.jurForm.isEmpty()) where(QStringLiteral("c.JurForm = ?"), {c_.jurForm});
    if (!c_.groupNo.isEmpty()) where(QStringLiteral("c.GroupNo = ?"), {c_.groupNo});
    if (c_.salesPerson > 0) where(QStringLiteral("c.SalesPers = ?"), {c_.salesPerson});
    if (!c_.province.isEmpty()) where(QStringLiteral("c.Province = ?"), {c_.province});
    if (c_.hasEmail) where(QStringLiteral("c.EMail IS NOT NULL AND c.EMail <> ''"));
    // Both tests share one subquery, so they must hold on the same relation: with staff 5 and not
    // done, a finished one of staff 5 beside an open one of staff 6 does not match. Relations
    // store the plain company number, without the client base. A null bDone counts as not done.
    if (c_.relationsNotDone || c_.relationsStaff > 0) {
        QString text = QStringLiteral("EXISTS (SELECT 1 FROM Relations rel WHERE rel.CliType = 0 AND rel.IDComp = c.Number");
        QVariantList params;
        if (c_.relationsNotDone) text += QStringLiteral(" AND COALESCE(rel.bDone, false) = false");
        if (c_.relationsStaff > 0) {
            // The column name is quoted because USER is a reserved word in SQL.
            text += QStringLiteral(" AND rel.\"user\" = ?");
            params << c_.relationsStaff;
        }
        where(text + QLatin1Char(')'), params);
    }

    // The inscription the type filter and the tabs 1, 3 and 4 test: one row for all of them.
    std::vector<SqlCondition> inscription;
    // Two chosen types are alternatives, and either field may be used alone: 0 and 7 test for type
    // 7 only. With both at 0 the type is not tested.
    const int a = c_.inscriptionType, b = c_.inscriptionType1;
    if (a > 0 && b > 0) inscription.push_back({QStringLiteral("(i.SubscrID = ? OR i.SubscrID = ?)"), {a, b}});
    else if (a > 0 || b > 0) inscription.push_back({QStringLiteral("i.SubscrID = ?"), {a > 0 ? a : b}});
    // The coverage text holds two placeholders for the day, hence today twice before the status.
    const SqlCondition activeToday{QStringLiteral("%1 AND COALESCE(i.Status, 0) <> ?").arg(inscriptionCoversDaySql(d_, QStringLiteral("i"))),
                                   {today_, today_, kInscriptionClosed}};
    // The tabs without a case body still apply the type filter, but on its own. With type 7,
    // WithoutActiveInscription lists companies that have some inscription of type 7 and none, of
    // whatever type, that covers today.
    switch (c_.tab) {
    case CompanySearchTab::All:
    case CompanySearchTab::PaymentDue:
    case CompanySearchTab::WithoutActiveInscription: break;
    case CompanySearchTab::Valid:
        inscription.push_back(activeToday);
        inscription.push_back({QStringLiteral("COALESCE(i.Status, 0) <> ?"), {kInscriptionOnHold}});
        break;
    case CompanySearchTab::ToRenew:
        inscription.push_back(activeToday);
        // A null Restarted counts as not restarted, whereas Restart must really be true: a null
        // there leaves the inscription out.
        inscription.push_back({QStringLiteral("i.ExpirDate <= ? AND COALESCE(i.Status, 0) <> ? AND COALESCE(i.Restarted, false) = false "
                                              "AND i.Restart = true"),
                               {today_, kInscriptionOnHold}});
        break;
    case CompanySearchTab::OnHold:
        inscription.push_back(activeToday);
        inscription.push_back({QStringLiteral("i.Status = ?"), {kInscriptionOnHold}});
        break;
    }
    // With no condition the subquery is left out altogether; an empty one would drop the companies
    // that have no inscription.
    if (!inscription.empty()) clientRowExists(QStringLiteral("Inscriptions i"), QStringLiteral("i.ClientID"), inscription);

    // Due means an opened payment or an unbooked instalment dated today or earlier. The outer
    // parentheses keep the OR from breaking the chain of ANDs. The limit of 0.001 leaves out zero
    // and negative amounts and rounding remainders.
    if (c_.tab == CompanySearchTab::PaymentDue) {
        const SqlCondition payment = companyClient(QStringLiteral("bp.PersNo"));
        const SqlCondition instalment = companyClient(QStringLiteral("mo.ClientID"));
        where(QStringLiteral("(EXISTS (SELECT 1 FROM BookedPayments bp WHERE %1 AND bp.PaymentStatus = ? AND bp.AmountInclVat > 0.001) "
                             "OR EXISTS (SELECT 1 FROM MonthlyPayments mo WHERE %2 AND COALESCE(mo.Booked, false) = false "
                             "AND mo.ActDate <= ? AND COALESCE(mo.DateAfter, false) = false AND mo.AmountInclVAT > 0.001))")
                  .arg(payment.text, instalment.text),
              QVariantList() << payment.params << psOPENED << instalment.params << today_);
    }
    // A company that never had an inscription is listed as well, since NOT EXISTS holds for it.
    if (c_.tab == CompanySearchTab::WithoutActiveInscription) {
        // Only the dates count here: a closed or held inscription that covers today still counts.
        const SqlCondition client = companyClient(QStringLiteral("i5.ClientID"));
        where(QStringLiteral("NOT EXISTS (SELECT 1 FROM Inscriptions i5 WHERE %1 AND %2)")
                  .arg(client.text, inscriptionCoversDaySql(d_, QStringLiteral("i5"))),
              QVariantList() << client.params << today_ << today_);
    }

    std::vector<SqlCondition> addFields;
    for (const AddFieldFilter* f : {&c_.addField1, &c_.addField2})
        if (auto condition = addFieldCondition(*f, kCompanyAddFieldSlots)) addFields.push_back(*condition);
    // Both filters go into one subquery and must therefore hold on the same AddFields row.
    if (!addFields.empty()) clientRowExists(QStringLiteral("AddFields A"), QStringLiteral("A.PersNo"), addFields);

    // The company number settles ties, so equal names or codes keep the same order from one search
    // to the next. The order by code is also what quickSearch relies on for a code.
    switch (sortBy) {
    case CompanySearchBy::Company: sql_ += QStringLiteral("\n ORDER BY UPPER(c.Company), c.Number"); break;
    case CompanySearchBy::Code: sql_ += QStringLiteral("\n ORDER BY c.ID, c.Number"); break;
    case CompanySearchBy::Phone: sql_ += QStringLiteral("\n ORDER BY c.Number"); break;
    }
    return {sql_, params_};
}

}  // namespace

CompanySearchCriteria CompanySearchCriteria::defaults(const QDate& today) {
    CompanySearchCriteria c;
    // Qt keeps the month step inside the shorter month: 31 March gives 28 February, or 29 in a
    // leap year.
    c.createdDates = {today.addMonths(-1), today};
    return c;
}

CompanySearchStatement buildCompanySearch(const Dialect& dialect, const CompanySearchCriteria& criteria,
                                          CompanySearchBy sortBy, const QDate& today) {
    return Builder(dialect, criteria, today).build(sortBy);
}

QString companySearchField(int column) {
    // In the order of the SELECT in build(); position 9, for example, is the joined invoice
    // address.
    static const char* const names[kCompanySearchColumnCount] = {
        "Number", "ID", "Company", "JurForm", "GroupNo", "Phone", "Fax", "Email", "Web", "invAddr", "InvZip", "InvCity",
        "InvCountry", "Addr1", "City", "Zip",
    };
    return column >= 0 && column < kCompanySearchColumnCount ? QString::fromLatin1(names[column]) : QString();
}

// The number column gives the order by company name, not by number. There is no column that leads
// to the phone order.
std::optional<CompanySearchBy> companySearchByForColumn(int column) {
    switch (column) {
    case ccNumber:
    case ccCompany: return CompanySearchBy::Company;
    case ccID: return CompanySearchBy::Code;
    default: return std::nullopt;
    }
}

int CompanySearchResult::rowOfNumber(int number) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i][ccNumber].toInt() == number) return int(i);
    return -1;
}

int CompanySearchResult::quickSearch(CompanySearchBy item, const QString& text) const {
    const QString t = text.trimmed();
    if (t.isEmpty() || rows_.empty()) return -1;
    if (item == CompanySearchBy::Code) {
        // Text that is no number seeks code 0: the first row.
        bool ok = false;
        const qlonglong wanted = t.toLongLong(&ok);
        const qlonglong key = ok ? wanted : 0;
        // Takes the first code not below the wanted one, which needs rows sorted by code. With
        // codes 10, 20 and 30, the text 15 gives row 1, and 40 gives the last row, 2.
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i][ccID].toLongLong() >= key) return int(i);
        return int(rows_.size()) - 1;
    }
    // Phone and company look for a row that begins with the text, in whatever order the rows
    // stand. Unlike the code search, no match gives -1, not the last row.
    const size_t column = item == CompanySearchBy::Phone ? ccPhone : ccCompany;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i][column].toString().startsWith(t, Qt::CaseInsensitive)) return int(i);
    return -1;
}

CompanySearchResult runCompanySearch(TData& data, const CompanySearchCriteria& criteria, CompanySearchBy sortBy,
                                     const QDate& today) {
    const CompanySearchStatement st = buildCompanySearch(data.dialect(), criteria, sortBy, today);
    std::vector<CompanySearchResult::Row> rows;
    QSqlQuery q = execSql(data.database(), st.sql, st.params);
    while (q.next()) {
        CompanySearchResult::Row row(kCompanySearchColumnCount);
        // Copies by position, so the SELECT must deliver at least kCompanySearchColumnCount
        // columns.
        for (int c = 0; c < kCompanySearchColumnCount; ++c) row[size_t(c)] = q.value(c);
        rows.push_back(std::move(row));
    }
    return CompanySearchResult(std::move(rows));
}

CompanySearchLists loadCompanySearchLists(TData& data) {
    CompanySearchLists l;
    l.jurForms = codeListValues(data, tbl::JurForm::TABLE, tbl::JurForm::JurForm);
    l.groups = codeListValues(data, tbl::Grp::TABLE, tbl::Grp::Grp);
    l.provinces = codeListValues(data, tbl::Provinces::TABLE, tbl::Provinces::Prov);
    // The statement must select the key first and the shown text second. The key stays a QVariant
    // as the database gave it.
    auto listOf = [&data](const QString& statement) {
        SearchList out;
        QSqlQuery q = execSql(data.database(), statement);
        while (q.next()) out.push_back({q.value(0), q.value(1).toString()});
        return out;
    };
    l.users = listOf(QStringLiteral("SELECT Number, Name FROM Users ORDER BY Name, Number"));
    l.inscriptionTypes = listOf(QStringLiteral("SELECT ID, Name FROM InscrTypes ORDER BY Name, ID"));
    l.addFields = listOf(QStringLiteral("SELECT ID, Name FROM AddFieldsNames ORDER BY Name, ID"));
    return l;
}

}  // namespace vd
