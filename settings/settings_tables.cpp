/*
 * Declares the database tables of the settings area by appending one definition per table to a
 * list the caller owns. A definition gives the table's name, area and description, then its
 * columns, its key columns and its indexes. The tables fall into three groups: single-column value
 * lists for combo boxes, code tables keyed by a number or a date, and address tables searched by
 * post code. The owners are assigned at the end, over the list as filled by then, so a new table
 * has to be added before that call.
 */
#include "core/db/schema.h"

namespace vd {

// Adds to `out` without clearing it, so definitions from other areas can already stand there. In a
// column entry the number after the kind is the length of a Text column; the other kinds carry 0.
// A Text column's length is also the limit for the dialogs that edit it, so shortening one here
// means changing the input limit there as well.
void declareSettingsTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    // The page measures are doubles, so fractions of a millimetre can be kept; Rows is a plain
    // count of labels, not a measure.
    out.push_back({"AddrLabels", "settings", "address-label page geometry", {
        {"pageWidth", K::Double, 0, "", "paper width, mm"},
        {"PageLength", K::Double, 0, "", "paper length, mm"},
        {"LeftM", K::Double, 0, "", "left margin, mm"},
        {"TopM", K::Double, 0, "", "top margin, mm"},
        {"RightM", K::Double, 0, "", "right margin, mm"},
        {"BottomM", K::Double, 0, "", "bottom margin, mm"},
        {"Rows", K::Integer, 0, "", "label rows per page"},
    }, {}, {}, false});
    // Like the other one-column lists, this table has no key and no index. The declaration
    // therefore does not stop the same value from standing in two rows, and code that reads or
    // deletes by value has to reckon with that.
    out.push_back({"Analit", "settings", "one value of the analytic code combo list", {
        {"Analit", K::Text, 40, "", "analytic code"},
    }, {}, {}, false});
    out.push_back({"Cities", "settings", "one value of the city combo list", {
        {"City", K::Text, 40, "", "city"},
    }, {}, {}, false});
    // ID is a plain integer rather than an AutoInc column, so the code that adds a country must
    // supply a number not yet in use. Each name column has its own index, named like the column
    // with an underscore added. Coins and Notes pack several values into one text: eight coin
    // values need seven blanks between them, which leaves 33 of the 40 characters for the figures,
    // about four for each value.
    out.push_back({"Countries", "settings", "one country with its name per language", {
        {"ID", K::Integer, 0, "", "country ID"},
        {"English", K::Text, 32, "", "country name in English"},
        {"German", K::Text, 32, "", "country name in German"},
        {"Dutch", K::Text, 32, "", "country name in Dutch"},
        {"French", K::Text, 32, "", "country name in French"},
        {"Spanish", K::Text, 32, "", "country name in Spanish"},
        {"Italian", K::Text, 32, "", "country name in Italian"},
        {"Turkish", K::Text, 40, "", "country name in Turkish"},
        {"Portugal", K::Text, 40, "", "country name in Portugal"},
        {"Norwegian", K::Text, 40, "", "country name in Norwegian"},
        {"Greek", K::Text, 40, "", "country name in Greek"},
        {"Euro", K::Bool, 0, "", "uses the euro"},
        {"Coins", K::Text, 40, "", "up to eight coin values, blank-separated"},
        {"Notes", K::Text, 40, "", "up to seven note values, blank-separated"},
        {"CurName", K::Text, 20, "", "name of the currency unit"},
        {"CoinName", K::Text, 20, "", "name of the smallest unit"},
        {"ParvositeID", K::Text, 10, "", "country id at the member portal"},
    }, {"ID"}, {{"English_", {"English"}}, {"German_", {"German"}}, {"Dutch_", {"Dutch"}}, {"French_", {"French"}}, {"Spanish_", {"Spanish"}}, {"Italian_", {"Italian"}}, {"Turkish_", {"Turkish"}}, {"Portugal_", {"Portugal"}}, {"Norwegian_", {"Norwegian"}}, {"Greek_", {"Greek"}}}, false});
    out.push_back({"Grp", "settings", "one value of the company group combo list", {
        {"Grp", K::Text, 40, "", "company group"},
    }, {}, {}, false});
    // The date itself is the key, so a day can be a holiday only once and no separate number is
    // needed to delete it.
    out.push_back({"holidays", "settings", "one holiday date", {
        {"Dt", K::Date, 0, "", "holiday date"},
    }, {"Dt"}, {keyIndex("DT", {"Dt"})}, false});
    out.push_back({"JurForm", "settings", "one value of the legal form combo list", {
        {"JurForm", K::Text, 40, "", "legal form"},
    }, {}, {}, false});
    out.push_back({"KRBInscr", "settings", "the two federation inscription types (first row used)", {
        {"Inscr", K::Integer, 0, "", "inscription type of the federation membership"},
        {"Insur", K::Integer, 0, "", "inscription type of the federation insurance"},
    }, {}, {}, false});
    // ID is handed out by the database when the row is added, and the set's data table is named
    // after it, so the header row has to exist first. Orig points back into this same table: a set
    // that answers set 12 carries Orig 12. Status and date are indexed for finding sets by either.
    out.push_back({"KRBUploads", "settings", "one outgoing federation exchange set (upload queue)", {
        {"ID", K::AutoInc, 0, "", "number of the set; names the data table"},
        {"UplStatus", K::Integer, 0, "", "1 queued, 3 answered"},
        {"Upldate", K::Date, 0, "", "day the row was queued"},
        {"SType", K::Integer, 0, "", "kind code 1, 3 or 4"},
        {"SUBJ", K::Text, 128, "", "mail subject"},
        {"NFiles", K::Integer, 0, "", "number of files of the set"},
        {"ClubID", K::Integer, 0, "", "club's federation club number"},
        {"email", K::Text, 64, "", "address to mail to"},
        {"Orig", K::Integer, 0, "", "ID of the header being answered"},
    }, {"ID"}, {keyIndex("ID", {"ID"}), {"UPLSTATUS", {"UplStatus"}}, {"UPLDATE", {"Upldate"}}}, false});
    // A row covers a range of house numbers in one street, so a street can have several post codes
    // and a search needs the number too: a row with Start 1 and End 49 covers number 20.
    out.push_back({"luxcodes", "settings", "Luxembourg post code", {
        {"ZIP", K::Text, 10, "", "post code (L-....)"},
        {"Start", K::Integer, 0, "", "first house number"},
        {"End", K::Integer, 0, "", "last house number"},
        {"City", K::Text, 40, "", "city"},
        {"Street", K::Text, 40, "", "street"},
    }, {}, {}, false});
    // The names are held to 20 characters, less than the country names, so the two tables need
    // different input limits. The ID is supplied by the code that adds a status, which must keep
    // out of the built-in range below 10.
    out.push_back({"MembStatus", "settings", "one member status with its name per language", {
        {"ID", K::Integer, 0, "", "status ID; below 10 built-in"},
        {"English", K::Text, 20, "", "status name in English"},
        {"German", K::Text, 20, "", "status name in German"},
        {"Dutch", K::Text, 20, "", "status name in Dutch"},
        {"French", K::Text, 20, "", "status name in French"},
        {"Spanish", K::Text, 20, "", "status name in Spanish"},
        {"Italian", K::Text, 20, "", "status name in Italian"},
        {"Turkish", K::Text, 20, "", "status name in Turkish"},
        {"Portugal", K::Text, 20, "", "status name in Portugal"},
        {"Norwegian", K::Text, 20, "", "status name in Norwegian"},
        {"Greek", K::Text, 20, "", "status name in Greek"},
    }, {"ID"}, {}, false});
    out.push_back({"Plaats", "settings", "Dutch place", {
        {"ID", K::Integer, 0, "", "place number (Postcode.PlaatsID)"},
        {"Plaats", K::Text, 40, "", "place name"},
    }, {"ID"}, {}, false});
    // Holds numbers instead of names: a search finds the row by post code, then reads the names
    // from Plaats and Straat through PlaatsID and StraatID. The blank has to be taken out before
    // searching, so "1234 AB" is looked up as "1234AB". The post code is indexed but is not a key,
    // so it may occur in more than one row.
    out.push_back({"Postcode", "settings", "Dutch post code", {
        {"Postcode", K::Text, 7, "", "post code without blanks"},
        {"PlaatsID", K::Integer, 0, "", "place (Plaats)"},
        {"StraatID", K::Integer, 0, "", "street (Straat)"},
    }, {}, {{"POSTCODE", {"Postcode"}}}, false});
    out.push_back({"Provinces", "settings", "one value of the province combo list", {
        {"Prov", K::Text, 40, "", "province"},
    }, {}, {}, false});
    out.push_back({"ProvincesMulti", "settings", "one province of Belgium, the Netherlands or Switzerland", {
        {"ProvinceId", K::Integer, 0, "", "province id"},
        {"Dutch", K::Text, 40, "", "Dutch name"},
        {"French", K::Text, 40, "", "French name"},
        {"Country", K::Integer, 0, "", "country (1 or 2)"},
        {"ParvositeID", K::Text, 10, "", "province id at the member portal"},
    }, {"ProvinceId"}, {}, false});
    out.push_back({"Provincie", "settings", "Dutch province (read-only address table; the columns are what its use beside Plaats, Postcode and Straat implies)", {
        {"ID", K::Integer, 0, "", "province number"},
        {"Provincie", K::Text, 40, "", "province name"},
    }, {"ID"}, {}, false});
    out.push_back({"Straat", "settings", "Dutch street", {
        {"ID", K::Integer, 0, "", "street number (Postcode.StraatID)"},
        {"Straat", K::Text, 40, "", "street name"},
    }, {"ID"}, {}, false});
    out.push_back({"Zip", "settings", "one value of the post code combo list", {
        {"Zip", K::Text, 40, "", "post code"},
    }, {}, {}, false});
    // The post code has an index but no key, since one code can serve several places. A lookup has
    // to expect more than one row for it.
    out.push_back({"ZipCodesBelg", "settings", "one post code of the country with its place", {
        {"Zip", K::Text, 10, "", "post code"},
        {"Place", K::Text, 40, "", "place name"},
    }, {}, {{"ZIP", {"Zip"}}}, false});
    // The column names are in capitals here, unlike the Belgian, Norwegian and Swiss tables, which
    // matters to code that compares column names by case.
    out.push_back({"ZipCodesGreek", "settings", "Greek post code (same layout as zipcodesbelg)", {
        {"ZIP", K::Text, 10, "", "post code"},
        {"PLACE", K::Text, 40, "", "place"},
    }, {}, {{"ZIP", {"ZIP"}}}, false});
    out.push_back({"ZipCodesNorg", "settings", "one post code of the country with its place", {
        {"Zip", K::Text, 10, "", "post code"},
        {"Place", K::Text, 40, "", "place name"},
    }, {}, {{"ZIP", {"Zip"}}}, false});
    out.push_back({"ZipCodesSuisse", "settings", "one post code of the country with its place", {
        {"Zip", K::Text, 10, "", "post code"},
        {"Place", K::Text, 40, "", "place name"},
    }, {}, {{"ZIP", {"Zip"}}}, false});
    // Each table is written by this folder's code: the countries, member statuses and holidays
    // by code_tables.cpp, the combo boxes' lists by code_lists.cpp.
    assignOwners(out, "settings", {});
}

}  // namespace vd
