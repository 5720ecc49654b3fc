#include "core/db/schema.h"

#include <tuple>

namespace vd {

void declareOnlineTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    out.push_back({"doubles", "online", "one possible duplicate at the member portal", {
        {"ID", K::Integer, 0, "", "candidate's portal id"},
        {"Username", K::Text, 40, "", "login user name"},
        {"Name", K::Text, 40, "", "first name"},
        {"Interjection", K::Text, 40, "", "interjection"},
        {"Lastname", K::Text, 40, "", "last name"},
        {"ZIP", K::Text, 12, "", "post code"},
        {"City", K::Text, 40, "", "city"},
    }, {}, {}, true});
    out.push_back({"InternetLog", "online", "one logged HTTP request", {
        {"ID", K::AutoInc, 0, "", "row number"},
        {"Date", K::Timestamp, 0, "", "when the request was logged"},
        {"Path", K::Text, 24, "", "document path"},
        {"method", K::Text, 30, "", "value of 'method'"},
        {"request", K::Memo, 0, "", "request text, with passwords and keys masked before it is logged"},
        {"response", K::Memo, 0, "", "response text, with passwords and keys masked before it is logged"},
    }, {"ID"}, {{"ID_DATE", {"Date"}}, {"ID_METHOD", {"method"}}}, false});
    // The handheld server's provisional bills (PRINT): orders and lines laid out like the booked
    // ones, in this running copy's scratch database, emptied each time the server starts.
    for (auto [base, name, description] : {std::tuple{"Orders", "OTemp", "a handheld's provisional bill (never booked)"},
                                           std::tuple{"OrdersList", "OListTemp", "one line of a handheld's provisional bill"}}) {
        TableDef t = sameLayoutAs(out, base, name, description, true);
        // The copy is this folder's table, not the ledger's: the provisional bills write it.
        t.subsystem = QStringLiteral("online");
        t.owner = QStringLiteral("online/handheld_bills.cpp");
        out.push_back(std::move(t));
    }
    // Who writes each table: the file of its write path; the others are written by this folder's
    // code once their write paths exist.
    assignOwners(out, "online", {
        {"InternetLog", "online/internet_log.cpp"},
    });
}

}  // namespace vd
