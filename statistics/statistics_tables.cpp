#include "core/db/schema.h"

namespace vd {

namespace {

using K = ColumnKind;

// The management overviews are scratch tables of one layout, filled and shown one at a time.
TableDef overviewTable(const char* name, const char* description) {
    return {name, "statistics", description, {
        {"ID", K::AutoInc, 0, "", "row number; print order"},
        {"keyID", K::Integer, 0, "", "merge key of grouped rows"},
        {"Name", K::Text, 128, "", "row label"},
        {"M1", K::Text, 20, "", "figure of column 1 (chosen month)"},
        {"M2", K::Text, 20, "", "figure of column 2 (previous year)"},
        {"M3", K::Text, 20, "", "figure of column 3 (previous month)"},
        {"MAdd1", K::Text, 20, "", "side figure of column 1"},
        {"MAdd2", K::Text, 20, "", "side figure of column 2"},
        {"MAdd3", K::Text, 20, "", "side figure of column 3"},
        {"strkey", K::Text, 128, "", "text merge key (a whole city name) or '.'"},
    }, {"ID"}, {}, true};
}

// Visit- and booking-frequency classes per key and month share one layout.
TableDef frequencyTable(const char* name, const char* description, int inscriptionSize) {
    return {name, "statistics", description, {
        {"id", K::AutoInc, 0, "", "row key"},
        {"index", K::Integer, 0, "", "Year*100+Month"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"SubscrID", K::Integer, 0, "", "grouping key (type, group, resource)"},
        {"MonthStr", K::Text, 24, "", "year/ month as sortable text"},
        {"Inscription", K::Text, inscriptionSize, "", "display name of the key"},
        {"w1", K::Integer, 0, "", "members in class < 1"},
        {"w12", K::Integer, 0, "", "members in class 1..2"},
        {"w23", K::Integer, 0, "", "members in class 2..3"},
        {"w3", K::Integer, 0, "", "members in class > 3"},
    }, {"id"}, {{"ID_ATOM", {"SubscrID", "Year", "Month"}}}, true};
}

// Valid inscriptions per key and month.
TableDef validityTable(const char* name, const char* description) {
    return {name, "statistics", description, {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"m3", K::Integer, 0, "", "holders in class < 3 months"},
        {"m36", K::Integer, 0, "", "holders 3-6 months"},
        {"m69", K::Integer, 0, "", "holders 6-9 months"},
        {"m912", K::Integer, 0, "", "holders 9-12 months"},
        {"m1218", K::Integer, 0, "", "holders 12-18 months"},
        {"m1824", K::Integer, 0, "", "holders 18-24 months"},
        {"m24", K::Integer, 0, "", "holders > 24 months"},
        {"SubscrID", K::Integer, 0, "", "grouping key (type, group, resource)"},
        {"MonthStr", K::Text, 24, "", "year/ month as sortable text"},
        {"Inscription", K::Text, 40, "", "inscription type name"},
    }, {"id"}, {{"ID_ATOM", {"SubscrID", "Year", "Month"}}}, true};
}

}  // namespace


void declareStatisticsTables(std::vector<TableDef>& out) {
    out.push_back(overviewTable("ActAverages", "labelled row of the management overview: activity averages"));
    out.push_back({"Allocation", "statistics", "inscription income allocated to one calendar month", {
        {"ID", K::AutoInc, 0, "", "row number"},
        {"Year", K::Integer, 0, "", "year of the month"},
        {"Month", K::Integer, 0, "", "month 1-12"},
        {"PriceInclVat", K::Money, 0, "", "income allocated to the month"},
        {"PriceExclVat", K::Money, 0, "", "not filled"},
        {"PriceVat", K::Money, 0, "", "not filled"},
    }, {"ID"}, {}, true});
    out.push_back({"AnalytGroups", "statistics", "one user-defined analysis group of inscription types", {
        {"ID", K::Integer, 0, "", "group number, 7 and above"},
        {"GrName", K::Text, 32, "", "group name"},
    }, {"ID"}, {keyIndex("ID", {"ID"})}, false});
    out.push_back({"AVGInsMonth", "statistics", "inscription span per type, member and month", {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Total", K::Double, 0, "", "span in days"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"SubscrID", K::Integer, 0, "", "grouping key (type, group, resource)"},
        {"ClientID", K::Integer, 0, "", "holder's client number"},
        {"MonthStr", K::Text, 24, "", "year/ month as sortable text"},
        {"Inscription", K::Text, 40, "", "inscription type name"},
    }, {"id"}, {{"ID_ATOM", {"SubscrID", "Year", "Month"}}}, true});
    out.push_back({"AVGMonthlns", "statistics", "inscription span per type, member and month (lower-case l in name)", {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Total", K::Double, 0, "", "span in days"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"SubscrID", K::Integer, 0, "", "grouping key (type, group, resource)"},
        {"MonthStr", K::Text, 24, "", "year/ month as sortable text"},
        {"Inscription", K::Text, 40, "", "inscription type name"},
        {"ClientID", K::Integer, 0, "", "holder's client number"},
    }, {"id"}, {{"ID_ATOM", {"SubscrID", "Year", "Month"}}}, true});
    out.push_back({"AVGTotal", "statistics", "average inscription length per month", {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"Total", K::Double, 0, "", "average length in days"},
    }, {"id"}, {}, true});
    out.push_back(frequencyTable("FreqActMonth", "booking-frequency classes per activity and month", 40));
    out.push_back(frequencyTable("FreqActMonthGroup", "booking-frequency classes per booking group and month", 40));
    out.push_back(frequencyTable("FreqInsMonth", "visit-frequency classes per inscription type and month", 40));
    out.push_back(frequencyTable("FreqMonthIns", "visit-frequency classes per inscription type and month", 80));
    out.push_back({"FreQTot", "statistics", "visit-frequency classes of all members per month", {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"w1", K::Integer, 0, "", "members in class < 1"},
        {"w12", K::Integer, 0, "", "members in class 1..2"},
        {"w23", K::Integer, 0, "", "members in class 2..3"},
        {"w3", K::Integer, 0, "", "members in class > 3"},
        {"w1p", K::Integer, 0, "", "w1 as whole percent"},
        {"w12p", K::Integer, 0, "", "w12 as whole percent"},
        {"w23p", K::Integer, 0, "", "w23 as whole percent"},
        {"w3p", K::Integer, 0, "", "w3 as whole percent"},
    }, {"id"}, {}, true});
    out.push_back({"NotCome", "statistics", "absence classes of valid members per month", {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Valid", K::Integer, 0, "", "members counted in the month"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"w1", K::Integer, 0, "", "members in class < 1"},
        {"w12", K::Integer, 0, "", "members in class 1..2"},
        {"w23", K::Integer, 0, "", "members in class 2..3"},
        {"w3", K::Integer, 0, "", "members in class > 3"},
        {"novisits", K::Integer, 0, "", "valid members who never came"},
    }, {"id"}, {}, true});
    out.push_back(overviewTable("OverClubInfo", "labelled row of the management overview: club information"));
    out.push_back(overviewTable("OverInsInfo", "labelled row of the management overview: inscriptions and memberships"));
    out.push_back(overviewTable("OverMembers", "labelled row of the management overview: members"));
    out.push_back(overviewTable("OverResInfo", "labelled row of the management overview: reservations"));
    out.push_back(overviewTable("OverTurnover", "labelled row of the management overview: turnover"));
    out.push_back({"Overview", "statistics", "one booking or order line of the per-person sales overview", {
        {"ID", K::AutoInc, 0, "", "row number"},
        {"ClientID", K::Integer, 0, "", "client number of the booking; 0 none"},
        {"IDmethod", K::Integer, 0, "", "member IDMethod or company ID"},
        {"CliName", K::Text, 40, "", "client name"},
        {"OrderNo", K::Integer, 0, "", "booking's SubsOrderNo"},
        {"ProdName", K::Text, 40, "", "order line product or booking name"},
        {"ProdType", K::Integer, 0, "", "0 order line, else booking Type"},
        {"ProdNo", K::Integer, 0, "", "product number of an order line"},
        {"Qty", K::Integer, 0, "", "quantity of an order line"},
        {"PriceExclVat", K::Money, 0, "", "amount excl. VAT, pro-rated"},
        {"Vat", K::Money, 0, "", "VAT amount"},
        {"PriceInclVat", K::Money, 0, "", "amount incl. VAT, pro-rated"},
        {"SalesPerson", K::Text, 32, "", "name of the booking user"},
        {"BookDate", K::Timestamp, 0, "", "booking date plus time"},
        {"BkNr", K::Integer, 0, "", "bookkeeping number"},
    }, {"ID"}, {{"IdClient", {"ClientID"}}}, true});
    out.push_back(overviewTable("OverVisits", "labelled row of the management overview: visits"));
    out.push_back({"Retention", "statistics", "look-back retention of earlier cohorts at the month", {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"m3", K::Integer, 0, "", "% of cohort of 3 months earlier holding"},
        {"m6", K::Integer, 0, "", "% of cohort of 6 months earlier holding"},
        {"m9", K::Integer, 0, "", "% of cohort of 9 months earlier holding"},
        {"m12", K::Integer, 0, "", "% of cohort of 12 months earlier holding"},
        {"m18", K::Integer, 0, "", "% of cohort of 18 months earlier holding"},
        {"m24", K::Integer, 0, "", "% of cohort of 24 months earlier holding"},
        {"m36", K::Integer, 0, "", "% of cohort of 36 months earlier holding"},
    }, {"id"}, {}, true});
    out.push_back({"RetMemb", "statistics", "retention of the cohort that joined in the month", {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"New", K::Integer, 0, "", "cohort size (members joined in the month)"},
        {"m3", K::Integer, 0, "", "% of cohort holding after 3 months"},
        {"m6", K::Integer, 0, "", "% holding after 6 months"},
        {"m9", K::Integer, 0, "", "% holding after 9 months"},
        {"m12", K::Integer, 0, "", "% holding after 12 months"},
        {"m18", K::Integer, 0, "", "% holding after 18 months"},
        {"m24", K::Integer, 0, "", "% holding after 24 months"},
        {"m36", K::Integer, 0, "", "% holding after 36 months"},
        {"Now", K::Integer, 0, "", "% of cohort holding today"},
        {"NewInvalid", K::Integer, 0, "", "inscriptions that ran out without follow-up"},
    }, {"id"}, {}, true});
    out.push_back(validityTable("ValidInsMonth", "membership-duration classes per inscription type and month"));
    out.push_back(validityTable("ValidMonthIns", "membership-duration classes per inscription type and month"));
    out.push_back({"ValidTotal", "statistics", "membership-duration classes of valid members per month", {
        {"id", K::AutoInc, 0, "", "row key"},
        {"Year", K::Integer, 0, "", "calendar year of the row"},
        {"Valid", K::Integer, 0, "", "members counted in the month"},
        {"Month", K::Integer, 0, "", "calendar month of the row"},
        {"m3", K::Integer, 0, "", "holders in class < 3 months"},
        {"m36", K::Integer, 0, "", "holders 3-6 months"},
        {"m69", K::Integer, 0, "", "holders 6-9 months"},
        {"m912", K::Integer, 0, "", "holders 9-12 months"},
        {"m1218", K::Integer, 0, "", "holders 12-18 months"},
        {"m1824", K::Integer, 0, "", "holders 18-24 months"},
        {"m24", K::Integer, 0, "", "holders > 24 months"},
    }, {"id"}, {}, true});
    // No write path of these tables is written yet: each is written by this folder's code.
    assignOwners(out, "statistics", {});
}

}  // namespace vd
