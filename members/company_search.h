#pragma once
// Finding companies: the company counterpart of the member search. The filled-in filters and the
// chosen population (tab) become one parameterised statement on the companies table; the rows
// carry the company's first invoice address beside its own fields. A company takes part in
// inscriptions, booked payments, payment rows and additional fields by its client number
// (ledger/client_numbers.h), so every test of those rows goes through that number.
//
// Every value the user types or picks reaches the statement as a bound value; the sort comes
// from the fixed search-by items. A company is listed once however many of its rows match.
#include "members/member_search.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace vd {

class Dialect;
class TData;

// The search-by list (cbSearch), by item index.
enum class CompanySearchBy { Company = 0, Code = 1, Phone = 2 };
constexpr int kCompanySearchByCount = 3;
// The populations of the tabs, by position.
enum class CompanySearchTab { All = 0, Valid = 1, PaymentDue = 2, ToRenew = 3, OnHold = 4, WithoutActiveInscription = 5 };
constexpr int kCompanySearchTabCount = 6;

struct CompanySearchCriteria {
    CompanySearchTab tab = CompanySearchTab::All;
    bool created = false;         // chbEnterBtw
    DateRange createdDates;       // dtpEFrom, dtpETo
    QString jurForm;              // DBLCBJurForm: the chosen entry's text; empty = none
    QString groupNo;              // DBLCBGroup
    int salesPerson = 0;          // DBLCBSP: user number; <= 0 = none
    QString province;             // DBLCBProvince
    bool hasEmail = false;        // chbHasEmail
    bool relationsNotDone = false;  // cbNotDone
    int relationsStaff = 0;       // DBLCBStaff: user number; <= 0 = none
    int inscriptionType = 0;      // dbcbInsType; <= 0 = none
    int inscriptionType1 = 0;     // dbcbInsType1
    AddFieldFilter addField1, addField2;  // DBLBAdd1 + edAF1, DBLBAdd2 + edAF2

    // A new window's: the creation-date window a month before `today` to today.
    static CompanySearchCriteria defaults(const QDate& today);
};

// The built statement: '?' placeholders with their values in order.
struct CompanySearchStatement {
    QString sql;
    QVariantList params;
};
CompanySearchStatement buildCompanySearch(const Dialect& dialect, const CompanySearchCriteria& criteria,
                                          CompanySearchBy sortBy, const QDate& today);

// The columns of a result row, in the grid's order.
enum CompanySearchColumn {
    ccNumber, ccID, ccCompany, ccJurForm, ccGroupNo, ccPhone, ccFax, ccEMail, ccWeb, ccInvAddr, ccInvZip, ccInvCity,
    ccInvCountry, ccAddr1, ccCity, ccZip,
    kCompanySearchColumnCount
};
// The field name of a column ("Number", "invAddr", ...).
QString companySearchField(int column);
// The search-by item a click on a column's title sets: the number and the name choose the name,
// the code the code; nothing for the other columns.
std::optional<CompanySearchBy> companySearchByForColumn(int column);

class CompanySearchResult {
public:
    using Row = std::vector<QVariant>;  // kCompanySearchColumnCount values
    CompanySearchResult() = default;
    explicit CompanySearchResult(std::vector<Row> rows) : rows_(std::move(rows)) {}

    int size() const { return int(rows_.size()); }
    const Row& row(int index) const { return rows_.at(size_t(index)); }
    QVariant value(int row, int column) const { return rows_.at(size_t(row)).at(size_t(column)); }
    int number(int row) const { return value(row, ccNumber).toInt(); }
    // The row of a company; -1 when it is not listed.
    int rowOfNumber(int number) const;

    // The quick search (text trimmed; -1 for a blank text or no match). By name or phone: the
    // first row whose field begins with the text, whatever the case. By code: the text as a
    // number (0 when it is none), the first row whose code is not below it, else the last row.
    int quickSearch(CompanySearchBy item, const QString& text) const;

private:
    std::vector<Row> rows_;
};

CompanySearchResult runCompanySearch(TData& data, const CompanySearchCriteria& criteria, CompanySearchBy sortBy,
                                     const QDate& today);

// The lists of the filters.
struct CompanySearchLists {
    QStringList jurForms;          // the legal-form code list, in stored order
    QStringList groups;            // the company groups
    QStringList provinces;         // the provinces
    SearchList users;              // sales persons and follow-up staff, by name
    SearchList inscriptionTypes;
    SearchList addFields;          // additional-field definitions
};
CompanySearchLists loadCompanySearchLists(TData& data);

}  // namespace vd
