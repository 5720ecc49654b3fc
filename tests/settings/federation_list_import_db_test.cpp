// The federation member-list import over a sheet's grid: new members with their federation
// record and inscription, changes and ends only for members of the importing club, rows refused
// with their reason (and nothing of them kept), the exact-case columns, the club of row 1, and
// the log read back from KRBExportFiles.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "settings/federation_list_import.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

// Fixed so that results don't depend on the day of the run. It goes in as options_.today, where it
// fills an empty start date and names the logs: 773_20240305.csv.
const QDate kToday(2024, 3, 5);

constexpr int kClub = 5;        // the importing club's company Number (its ID 773)
constexpr int kOtherClub = 6;   // another club (ID 774)

// The names are matched by exact case, so their spelling counts. The order counts too: sheet()
// lays out the values of a row in this order, whatever header it was given.
const QStringList kColumns{"mutatie_code", "centrum_code", "voornaam",  "tussenvoegsel", "achternaam", "geboortedatum",
                           "geslacht",     "adres1",       "adres2",    "postcode",      "woonplaats", "tel_prive",
                           "tel_mobiel",   "e-mail",       "lidnummer", "rekeningnummer", "ten_name_van", "krb_nummer",
                           "commercieel",  "nieuws_krb",   "startdatum"};

// The formula flag marks a value as the result of a formula. The first case of the first test sets
// it for 42.0 and expects 42 to be stored like a typed number.
SheetCell cellOf(const QVariant& v, bool formula = false) {
    SheetCell c;
    c.value = v;
    c.formula = formula;
    return c;
}

// A sheet: the header row, then one row per map of column to value (a missing column empty).
SheetGrid sheet(const std::vector<std::map<QString, SheetCell>>& rows, QStringList header = kColumns) {
    SheetGrid g;
    std::vector<SheetCell> head;
    // The titles come from `header`, but the cells below are placed by kColumns. A test can
    // therefore rename one title and leave its values in place, as long as it keeps the number and
    // order of the titles.
    for (const QString& h : header) head.push_back(cellOf(h));
    g.rows.push_back(head);
    for (const auto& r : rows) {
        std::vector<SheetCell> line;
        for (const QString& h : kColumns) {
            // A key that is not in kColumns is not looked up, so a misspelt column in a test row
            // is dropped without any error.
            const auto it = r.find(h);
            line.push_back(it == r.end() ? SheetCell{} : it->second);
        }
        g.rows.push_back(line);
    }
    return g;
}

// Fills in what a valid row needs (club 773, Anna, Vries) unless the test gave it, so a test names
// just the fields it is about. The code is written over whatever `fields` held; a row without a
// code needs it erased afterwards, as the first test does.
std::map<QString, SheetCell> row(int code, std::map<QString, SheetCell> fields) {
    fields["mutatie_code"] = cellOf(double(code));
    if (!fields.count("centrum_code")) fields["centrum_code"] = cellOf(773.0);
    if (!fields.count("voornaam")) fields["voornaam"] = cellOf("Anna");
    if (!fields.count("achternaam")) fields["achternaam"] = cellOf("Vries");
    return fields;
}

// The fixture runs once per database engine. It starts with two companies and one member in each,
// so a test that imports nothing still counts two members.
class FederationListImportTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base set-up returns from that function alone. Without this check the
        // inserts below would run with no database prepared.
        if (IsSkipped()) return;
        // A company has two numbers here. The sheet's centrum_code carries the ID (773), while
        // ClubID in Members and KRB holds the Number (5). The tests compare with kClub for that
        // reason.
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (?, 773, 'Club A'), (?, 774, 'Club B')", {kClub, kOtherClub});
        // A member of the club and one of the other club, each with a federation record.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, City, BankAcOwner, ClubID, Sex) "
                     "VALUES (100, 'Piet', 'Jansen', 'Ede', 'Old Owner', ?, 0), (200, 'Kees', 'Bakker', 'Epe', 'Owner B', ?, 0)",
                {kClub, kOtherClub});
        // Both records start as valid, so an end shows as Valid turning false, and a refused end
        // as Valid staying true.
        execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, Valid, ClubID) VALUES (100, 5001, true, ?), (200, 6001, true, ?)",
                {kClub, kOtherClub});
        options_.company = kClub;
        options_.today = kToday;
        // The logs go to the KRBExportFiles folder below this one, so they stay inside the test's
        // own application folder.
        options_.programFolder = db().appDir();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params); }
    // Reads options_ at the moment of the call, so a test sets its options, hooks and progress
    // function before it runs the import.
    FederationListImportResult run(const SheetGrid& g) { return ImportRows(*data_, g, options_); }
    QStringList logLines(const QString& path) {
        QFile f(path);
        // This has to be an EXPECT, because an ASSERT can't be used in a function that returns a
        // value. If the file doesn't open, the list comes back empty and the caller's size check
        // fails next.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        // The line end after the last line leaves one empty piece. A log of just its header splits
        // into two pieces, and dropping the second makes the size 1.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    FederationListImportOptions options_;
};

}  // namespace

TEST_P(FederationListImportTest, RowsOfEveryKindAreAppliedOrRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::map<QString, SheetCell> cells;
        enum { Added, Changed, Ended, PassedOver, Refused } outcome;
    };
    // The rows go into one database in this order, so they depend on each other. The change of
    // 5001 comes before its end, which lets the checks see both on member 100. The later new row
    // with 5001 is still refused: a number stays in use after its membership has ended.
    const Case cases[] = {
        {"new, a date cell, 'm', a formula's number", row(0, {{"tussenvoegsel", cellOf("de")}, {"geboortedatum", cellOf(QDate(1990, 5, 1))},
                                  {"geslacht", cellOf("m")}, {"lidnummer", cellOf(42.0, true)}, {"postcode", cellOf("1234 ab")},
                                  {"startdatum", cellOf("01-03-2024")}, {"commercieel", cellOf(1.0)}, {"nieuws_krb", cellOf(0.0)},
                                  {"ten_name_van", cellOf("A. de Vries")}}),
         Case::Added},
        {"new with its federation number", row(0, {{"voornaam", cellOf("Bo")}, {"krb_nummer", cellOf(7777.0)}, {"geslacht", cellOf("V")}}),
         Case::Added},
        {"change of the club's member", row(1, {{"voornaam", cellOf("Pieter")}, {"achternaam", cellOf("Jansen")}, {"woonplaats", cellOf("Ede 2")},
                                              {"krb_nummer", cellOf("5001")}, {"ten_name_van", cellOf("New Owner")}}),
         Case::Changed},
        {"end of another club's member", row(2, {{"krb_nummer", cellOf(6001.0)}}), Case::Refused},
        {"change of another club's member", row(1, {{"krb_nummer", cellOf(6001.0)}, {"woonplaats", cellOf("Nowhere")}}), Case::Refused},
        {"end of the club's member", row(2, {{"krb_nummer", cellOf(5001.0)}}), Case::Ended},
        {"no code", row(0, {}), Case::PassedOver},
        {"a code that means nothing", row(7, {}), Case::PassedOver},
        {"a text that is no date", row(0, {{"voornaam", cellOf("Cor")}, {"geboortedatum", cellOf("31-02-1990")}}), Case::Refused},
        {"an unknown federation number", row(2, {{"krb_nummer", cellOf(9999.0)}}), Case::Refused},
        {"a federation number in use", row(0, {{"voornaam", cellOf("Dirk")}, {"krb_nummer", cellOf(5001.0)}}), Case::Refused},
        {"a row of another club", row(0, {{"voornaam", cellOf("Eva")}, {"centrum_code", cellOf(774.0)}}), Case::Refused},
        {"a first name too long", row(0, {{"voornaam", cellOf(QString(40, 'x'))}}), Case::Refused},
        {"no last name", row(0, {{"achternaam", cellOf(" ")}}), Case::Refused},
    };
    std::vector<std::map<QString, SheetCell>> rows;
    for (const Case& c : cases) rows.push_back(c.cells);
    // row() puts in a code every time, so the "no code" case gets its missing cell here. The index
    // is the case's place in the table counted from 0; a case added above it has to move this
    // number too.
    rows[6].erase("mutatie_code");
    const int membersBefore = count("SELECT COUNT(*) FROM Members");

    const FederationListImportResult r = run(sheet(rows));
    ASSERT_TRUE(r.clubFound);
    // The five counts add up to the fourteen cases, 2 + 1 + 1 + 2 + 8, so each row has ended in
    // one outcome.
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.ended, 1);
    EXPECT_EQ(r.passedOver, 2);
    EXPECT_EQ(r.refused, 8);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), membersBefore + 2);

    // The new member: fields as read, Sex 0 for "m", the club's number, the next federation number.
    const int anna = count("SELECT Number FROM Members WHERE Name = 'Anna' AND Lastname = 'Vries'");
    // A query without a row gives 0, so this stops the test before the checks below run on a
    // member who isn't there.
    ASSERT_GT(anna, 0);
    EXPECT_EQ(count("SELECT Sex FROM Members WHERE Number = ?", {anna}), 0);
    EXPECT_EQ(count("SELECT ClubID FROM Members WHERE Number = ?", {anna}), kClub);
    // The cell held the formula result 42.0; it is stored as the whole number 42.
    EXPECT_EQ(count("SELECT ClubNumber FROM Members WHERE Number = ?", {anna}), 42);
    EXPECT_EQ(value("SELECT BirthDate FROM Members WHERE Number = ?", {anna}).toDate(), QDate(1990, 5, 1));
    // The sheet has "1234 ab": the letters of a postcode are stored as capitals.
    EXPECT_EQ(value("SELECT ZipCode FROM Members WHERE Number = ?", {anna}).toString(), "1234 AB");
    EXPECT_EQ(value("SELECT BankAcOwner FROM Members WHERE Number = ?", {anna}).toString(), "A. de Vries");
    // The text "01-03-2024" is read day first, so it means 1 March and not 3 January.
    EXPECT_EQ(value("SELECT StartDate FROM KRB WHERE PersNoKRB = ?", {anna}).toDate(), QDate(2024, 3, 1));
    EXPECT_TRUE(value("SELECT CommercUse FROM KRB WHERE PersNoKRB = ?", {anna}).toBool());
    EXPECT_FALSE(value("SELECT news FROM KRB WHERE PersNoKRB = ?", {anna}).toBool());
    EXPECT_TRUE(value("SELECT Valid FROM KRB WHERE PersNoKRB = ?", {anna}).toBool());
    EXPECT_EQ(count("SELECT ClubID FROM KRB WHERE PersNoKRB = ?", {anna}), kClub);
    // The row gave no number, so the import chose one. The test doesn't fix its value, just that
    // there is one.
    EXPECT_GT(count("SELECT FedNo FROM KRB WHERE PersNoKRB = ?", {anna}), 0);
    // The given number is stored as given; an empty start date is today; "V" is female.
    const int bo = count("SELECT PersNoKRB FROM KRB WHERE FedNo = 7777");
    ASSERT_GT(bo, 0);
    EXPECT_EQ(value("SELECT StartDate FROM KRB WHERE PersNoKRB = ?", {bo}).toDate(), kToday);
    EXPECT_EQ(count("SELECT Sex FROM Members WHERE Number = ?", {bo}), 1);

    // The change keeps the account holder; the end only clears Valid.
    EXPECT_EQ(value("SELECT Name FROM Members WHERE Number = 100").toString(), "Pieter");
    EXPECT_EQ(value("SELECT City FROM Members WHERE Number = 100").toString(), "Ede 2");
    // The row asked for "New Owner". A change leaves the account holder alone, though it does take
    // the name and the city from the same row.
    EXPECT_EQ(value("SELECT BankAcOwner FROM Members WHERE Number = 100").toString(), "Old Owner");
    EXPECT_FALSE(value("SELECT Valid FROM KRB WHERE PersNoKRB = 100").toBool());
    // The other club's member is untouched.
    EXPECT_EQ(value("SELECT City FROM Members WHERE Number = 200").toString(), "Epe");
    EXPECT_TRUE(value("SELECT Valid FROM KRB WHERE PersNoKRB = 200").toBool());
    // Nothing of a refused new row.
    for (const char* name : {"Cor", "Dirk", "Eva"}) EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Name = ?", {name}), 0) << name;

    // Each refusal is in the refusal log with its sheet row and its reason.
    const QStringList refused = logLines(r.refusalLogPath);
    // One header line and one line per refusal. The check is an ASSERT because the lines are read
    // by index below.
    ASSERT_EQ(refused.size(), 1 + r.refused);
    EXPECT_EQ(refused.at(0), "row\tmutatie_code\tkrb_nummer\tvoornaam\tachternaam\treason");
    // The first refusal is the fourth case. The header is sheet row 1 and the cases start at row
    // 2, so it stands in row 5, with its code 2 and number 6001.
    EXPECT_TRUE(refused.at(1).startsWith("5\t2\t6001\t")) << refused.at(1).toStdString();
    EXPECT_TRUE(refused.at(1).contains(GetMessageText(kMsgFederationNoSuchMember).arg("6001")));
    // 31 February doesn't exist, so the text is refused instead of rolling over into March. The
    // reason quotes the sheet's column name and the text as it was typed.
    EXPECT_TRUE(refused.join('\n').contains(GetMessageText(kMsgFederationNotADate).arg("geboortedatum", "31-02-1990")));
    EXPECT_TRUE(refused.join('\n').contains(GetCaption(kCapFederationNumberTaken).arg(5001)));
    // The reason names the club by the ID from the sheet, 774, not by its company Number 6.
    EXPECT_TRUE(refused.join('\n').contains(GetCaption(kCapFederationOtherClub).arg(774)));
    // The first name has 40 characters and the limit told is 15. Unlike the date reason, this one
    // names the database field, Name, and not the sheet's column voornaam.
    EXPECT_TRUE(refused.join('\n').contains(GetMessageText(kMsgFederationTextTooLong).arg("Name").arg(15)));
}

TEST_P(FederationListImportTest, AColumnNamedInAnotherCaseCountsAsMissing) {
    QStringList header = kColumns;
    // Just the capital M differs. The codes still stand in the cells below, but they can no longer
    // be found, so both rows read as having no code.
    header[0] = "Mutatie_code";
    const FederationListImportResult r = run(sheet({row(0, {}), row(2, {{"krb_nummer", cellOf(5001.0)}})}, header));
    EXPECT_TRUE(r.clubFound);
    EXPECT_EQ(r.passedOver, 2);
    // Without a readable code neither row acts: the first would have added Anna, and the second
    // would have ended member 100.
    EXPECT_EQ(r.added + r.ended + r.refused, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 2);
    EXPECT_TRUE(value("SELECT Valid FROM KRB WHERE PersNoKRB = 100").toBool());
    // Row 1 of the grid is the first row below the header. A column that isn't found gives an
    // empty text, just as an empty cell would.
    EXPECT_EQ(MemberListColumnValue(sheet({row(0, {})}, header), 1, "mutatie_code"), QString());
    // Under its exact title the column is found, and the number 0.0 comes back as "0", without
    // decimals.
    EXPECT_EQ(MemberListColumnValue(sheet({row(0, {})}, header), 1, "Mutatie_code"), "0");
    EXPECT_EQ(MemberListColumnValue(sheet({row(0, {})}, header), 1, QString()), QString());
}

// Four ways in which the club fails to match: 999 belongs to no company, "abc" is no number, 774
// is a real club but not the importing one, and 773 is a real club while company 6 does the
// import.
TEST_P(FederationListImportTest, AClubThatIsNotTheCompanyImportsNothingAndLeavesTheHeaderOnly) {
    struct Case {
        SheetCell club;
        int company;
    } cases[] = {{cellOf(999.0), kClub}, {cellOf("abc"), kClub}, {cellOf(774.0), kClub}, {cellOf(773.0), kOtherClub}};
    for (const Case& c : cases) {
        options_.company = c.company;
        const FederationListImportResult r = run(sheet({row(0, {{"centrum_code", c.club}})}));
        EXPECT_FALSE(r.clubFound);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 2);
        // The log is written even when the club is wrong, with its header and nothing else.
        const QStringList lines = logLines(r.logPath);
        ASSERT_EQ(lines.size(), 1);
        // The first title has a space before its tab in the log. The test compares the text
        // exactly, so that space has to stay.
        EXPECT_TRUE(lines.at(0).startsWith("mutatie_code \tcentrum_code\tvoornaam\t"));
        // The last title, einddatum, is no column of the sheet. The log adds it for the end date
        // that the booking gives.
        EXPECT_TRUE(lines.at(0).endsWith("\tstartdatum\teinddatum"));
    }
}

TEST_P(FederationListImportTest, TheBookingGivesTheEndDateOrLeavesTheMemberWithoutIt) {
    options_.inscriptionType = 3;
    // Booked for Anna; refused for Bo after writing a row (taken back); Cor's booking fails
    // midway, and nothing of his row stays.
    options_.book = [](TData& data, int member, int type, QDate start, QString* error) -> std::optional<InscriptionRecord> {
        // Finding the name by member number works because the import has already inserted the
        // member, on this same connection, when it calls the booking.
        const QString name = scalar(data.database(), "SELECT Name FROM Members WHERE Number = ?", {member}).toString();
        // A real row is written before the outcome is chosen, so the test can tell whether a
        // refusal or an error takes it back.
        execSql(data.database(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate) VALUES (?, ?, ?, ?)",
                {member, type, start, start.addYears(1).addDays(-1)});
        if (name == "Bo") {
            *error = "held once";
            // An empty result with a reason is a refusal. The member himself is kept, and what the
            // booking wrote is undone.
            return std::nullopt;
        }
        // An exception is harder than a refusal: the whole sheet row is undone, including the
        // member and the federation record with number 8888.
        if (name == "Cor") throw DbError("the booking broke off");
        InscriptionRecord stored;
        // One year less a day: a start on 1 April 2024 gives 31 March 2025, the date expected in
        // Anna's record.
        stored.EndDate = start.addYears(1).addDays(-1);
        return stored;
    };
    const FederationListImportResult r = run(sheet({row(0, {{"startdatum", cellOf(QDate(2024, 4, 1))}}),
                                                    row(0, {{"voornaam", cellOf("Bo")}}),
                                                    row(0, {{"voornaam", cellOf("Cor")}, {"krb_nummer", cellOf(8888.0)}}),
                                                    row(0, {{"voornaam", cellOf("Dirk")}})}));
    // Anna, Bo and Dirk. Bo counts as added and as not booked at once, and Dirk shows that the
    // import goes on after Cor's row failed.
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(r.notBooked, 1);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(value("SELECT k.EndDate FROM KRB k JOIN Members m ON m.Number = k.PersNoKRB WHERE m.Name = 'Anna'").toDate(),
              QDate(2025, 3, 31));
    EXPECT_TRUE(value("SELECT k.EndDate FROM KRB k JOIN Members m ON m.Number = k.PersNoKRB WHERE m.Name = 'Bo'").isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions i JOIN Members m ON m.Number = i.ClientID WHERE m.Name = 'Bo'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Name = 'Cor'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE FedNo = 8888"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 2);  // Anna's and Dirk's
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Name = 'Dirk'"), 1);
    const QString refused = logLines(r.refusalLogPath).join('\n');
    // The refusal log also tells about Bo, although his row was added, so its lines are not
    // limited to the rows counted as refused.
    EXPECT_TRUE(refused.contains(GetCaption(kCapFederationNotBooked).arg("held once")));
    EXPECT_TRUE(refused.contains(GetCaption(kCapFederationRowFailed).arg("the booking broke off")));
}

TEST_P(FederationListImportTest, TheLogIsReadBackPrivateAndReplacedTheSameDay) {
    // The two account numbers differ in their last digit alone. By the Dutch eleven test, with
    // weights 9 down to 1, 123456789 gives 165, which is 15 × 11, and 123456788 gives 164. The
    // first row is added and the second refused.
    options_.checkBankAccount = true;
    ws().DutchBankLength = 0;
    options_.book = [](TData&, int, int, QDate start, QString*) {
        InscriptionRecord stored;
        // Twelve months less a day: the start on 1 January 2024 gives 31 December 2024, the last
        // value on the log line.
        stored.EndDate = start.addMonths(12).addDays(-1);
        return std::optional<InscriptionRecord>(stored);
    };
    options_.inscriptionType = 3;
    const FederationListImportResult r =
        run(sheet({row(0, {{"tussenvoegsel", cellOf("de")}, {"geboortedatum", cellOf("02-03-1975")}, {"geslacht", cellOf("M")},
                           {"adres1", cellOf("Dorpsstraat 1")}, {"postcode", cellOf("1234 AB")}, {"woonplaats", cellOf("Ede")},
                           {"e-mail", cellOf("a@b.nl")}, {"lidnummer", cellOf(12.0)}, {"rekeningnummer", cellOf("123456789")},
                           {"ten_name_van", cellOf("A. Vries")}, {"krb_nummer", cellOf(4242.0)}, {"commercieel", cellOf("1")},
                           {"startdatum", cellOf(QDate(2024, 1, 1))}}),
                   row(0, {{"voornaam", cellOf("Bad")}, {"rekeningnummer", cellOf("123456788")}})}));
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.refused, 1);  // the account check
    // The name is made of the club's ID and the day of the import. Two imports for one club on one
    // day therefore share their files.
    EXPECT_EQ(QFileInfo(r.logPath).fileName(), "773_20240305.csv");
    EXPECT_EQ(QFileInfo(r.logPath).absolutePath(), QDir(db().appDir() + "KRBExportFiles").absolutePath());
    EXPECT_EQ(QFileInfo(r.refusalLogPath).fileName(), "773_20240305_refused.csv");
    // The mask keeps the permission bits of owner, group and others. It leaves out Qt's separate
    // bits for the current user, which would repeat the owner's and break the comparison.
    for (const QString& path : {r.logPath, r.refusalLogPath})
        EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner) << path.toStdString();
    const QStringList lines = logLines(r.logPath);
    ASSERT_EQ(lines.size(), 2);
    // The 21 columns of the sheet and the added end date.
    EXPECT_EQ(lines.at(0).split('\t').size(), 22);
    // The log puts values in its own form: the code 0 of a new member appears as 1, dates as
    // year-month-day, and yes or no as True and False, with an empty cell giving False. The line
    // closes with a tab, so it splits into one piece more than the header.
    EXPECT_EQ(lines.at(1), "1\t773\tAnna\tde\tVries\t1975-03-02\tM\tDorpsstraat 1\t\t1234 AB\tEde\t\t\ta@b.nl\t12\t123456789\t"
                           "A. Vries\t4242\tTrue\tFalse\t2024-01-01\t2024-12-31\t");
    EXPECT_TRUE(logLines(r.refusalLogPath).at(1).endsWith(GetCaption(kCapFederationAccountRefused) + "\t"));

    // A second import the same day replaces both logs, and a log made readable meanwhile is
    // private again.
    QFile::setPermissions(r.logPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // A row with code 7 is passed over, so both new logs hold just a header. If the import
    // appended, the lines of the first run would still be there.
    const FederationListImportResult again = run(sheet({row(7, {})}));
    EXPECT_EQ(again.logPath, r.logPath);
    EXPECT_EQ(logLines(again.logPath).size(), 1);
    EXPECT_EQ(logLines(again.refusalLogPath).size(), 1);
    EXPECT_EQ(QFile::permissions(r.logPath) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_P(FederationListImportTest, ACancelStopsBeforeTheNextRow) {
    int calls = 0;
    options_.progress = [&](int done, int total) {
        ++calls;
        EXPECT_EQ(total, 3);
        // The function is called after a row is done. It gets (1, 3) and returns true, then (2, 3)
        // and returns false, so A3 isn't begun and there are two calls.
        return done < 2;
    };
    const FederationListImportResult r = run(sheet({row(0, {{"voornaam", cellOf("A1")}}), row(0, {{"voornaam", cellOf("A2")}}),
                                                    row(0, {{"voornaam", cellOf("A3")}})}));
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(calls, 2);
    // A cancel doesn't undo the rows already done; both stay stored and stand in the log below its
    // header.
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Name = 'A3'"), 0);
    EXPECT_EQ(logLines(r.logPath).size(), 3);
}

TEST_P(FederationListImportTest, TwoDesksImportingOneFederationNumberStoreItOnce) {
    // Two arrivals open it: desk 0 from inside its booking and desk 1 just before its import. Desk
    // 0 has to get as far as its booking, or desk 1 would wait without end.
    std::latch inserted(2);
    QString failures[2];
    FederationListImportResult results[2];
    const SheetGrid g = sheet({row(0, {{"krb_nummer", cellOf(4242.0)}})});
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Each desk works on a copy, because the booking differs per desk and options_ is shared
        // between the threads.
        FederationListImportOptions o = options_;
        o.inscriptionType = 3;
        // The first desk holds its row's transaction open after its insert while the second
        // starts the same row.
        o.book = [&, desk](TData&, int, int, QDate start, QString*) {
            if (desk == 0) {
                inserted.arrive_and_wait();
                // The pause keeps desk 0's transaction uncommitted while desk 1 runs into the same
                // number. Without it desk 0 could be finished first, and the test would show no
                // overlap.
                QThread::msleep(300);
            }
            InscriptionRecord stored;
            stored.EndDate = start;
            return std::optional<InscriptionRecord>(stored);
        };
        if (desk == 1) inserted.arrive_and_wait();
        results[desk] = ImportRows(data, g, o);
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(results[0].added, 1);
    // Desk 1's row is refused with nothing of it kept, so there is one Anna and one record with
    // 4242.
    EXPECT_EQ(results[1].added, 0);
    EXPECT_EQ(results[1].refused, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE FedNo = 4242"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Name = 'Anna'"), 1);
}

TEST_P(FederationListImportTest, AnXlsWorkbookIsImportedWithItsNumbersAndDatesAsValues) {
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess check;
    check.start(python, {"-c", "import xlwt"});
    // A missing python3 and a missing xlwt both end here: the first fails to start and the second
    // exits with an error. Past this point a failure to write the workbook counts as a real
    // failure.
    if (!check.waitForFinished(20000) || check.exitCode() != 0) GTEST_SKIP() << "python3 with xlwt is not installed";
    const QString path = QDir(db().appDir()).filePath("leden.xls");
    QProcess write;
    // Row 0 is the header. Anna has a true date cell for her birth and a text for her start; Bo's
    // birth date is a text with month 13; Cor's member number is 12.5. The sheet leaves out many
    // of the known columns, which then count as empty.
    write.start(python, {"-c",
                         "import sys, datetime, xlwt\n"
                         "wb = xlwt.Workbook(); ws = wb.add_sheet('Leden')\n"
                         "d = xlwt.easyxf(num_format_str='DD-MM-YYYY')\n"
                         "for c, h in enumerate(['mutatie_code', 'centrum_code', 'voornaam', 'achternaam', 'geboortedatum', "
                         "'geslacht', 'krb_nummer', 'startdatum', 'lidnummer']): ws.write(0, c, h)\n"
                         "ws.write(1, 0, 0); ws.write(1, 1, 773); ws.write(1, 2, 'Anna'); ws.write(1, 3, 'Vries')\n"
                         "ws.write(1, 4, datetime.date(1990, 5, 1), d); ws.write(1, 5, 'm'); ws.write(1, 6, 4711)\n"
                         "ws.write(1, 7, '01-03-2024'); ws.write(1, 8, 42)\n"
                         "ws.write(2, 0, 0); ws.write(2, 1, 773); ws.write(2, 2, 'Bo'); ws.write(2, 3, 'Smit')\n"
                         "ws.write(2, 4, '1990-13-01')\n"
                         "ws.write(3, 0, 0); ws.write(3, 1, 773); ws.write(3, 2, 'Cor'); ws.write(3, 3, 'Dijk'); ws.write(3, 6, 4712)\n"
                         "ws.write(3, 7, datetime.date(2024, 2, 1), d); ws.write(3, 8, 12.5)\n"
                         "wb.save(sys.argv[1])\n",
                         path});
    ASSERT_TRUE(write.waitForFinished(30000) && write.exitCode() == 0) << write.readAllStandardError().toStdString();
    const SheetReadResult read = ReadSheetFile(path);
    ASSERT_TRUE(read.ok()) << read.detail.toStdString();
    const FederationListImportResult r = run(read.grid);
    ASSERT_TRUE(r.clubFound);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.refused, 2);  // a birth date that is no date; a member number that is no whole number
    const int anna = count("SELECT PersNoKRB FROM KRB WHERE FedNo = 4711");
    ASSERT_GT(anna, 0);
    EXPECT_EQ(value("SELECT BirthDate FROM Members WHERE Number = ?", {anna}).toDate(), QDate(1990, 5, 1));
    EXPECT_EQ(value("SELECT StartDate FROM KRB WHERE PersNoKRB = ?", {anna}).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(count("SELECT Sex FROM Members WHERE Number = ?", {anna}), 0);
    EXPECT_EQ(count("SELECT ClubNumber FROM Members WHERE Number = ?", {anna}), 42);
    // One bad field refuses the whole row. Cor's name, number 4712 and start date were all usable,
    // and still nothing of him is stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Name IN ('Bo', 'Cor')"), 0);
    const QString refused = logLines(r.refusalLogPath).join('\n');
    EXPECT_TRUE(refused.contains(GetMessageText(kMsgFederationNotADate).arg("geboortedatum", "1990-13-01")));
    EXPECT_TRUE(refused.contains(GetMessageText(kMsgFederationNotANumber).arg("lidnummer", "12.5")));
}

// Tests written with TEST_P need this to get their parameter; it runs the suite for the engines.
VELDESK_INSTANTIATE_ENGINES(FederationListImportTest);
