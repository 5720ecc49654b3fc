// The federation exchange between a club and the central station: the queue row and files of each
// kind, the club's data taken in centrally (a new company, or only the empty fields of a known
// one), the answer that gives the club its number, what is refused, a set that fails midway, two
// desks handing off one set, and a club -> central -> club round trip through our stand-ins of
// the send and mail-scan tools.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/company_store.h"
#include "platform/local_messages.h"
#include "platform/secret_store.h"
#include "settings/federation_exchange.h"
#include "settings/federation_members.h"
#include "settings/federation_sets.h"
#include "tests/support/test_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// The tests give this fixed day to the stations and expect it back in Upldate and CreatDate, so no
// result depends on the clock of the machine.
const QDate kToday(2024, 3, 5);

// One station: its program folder, its own secret store, and how its tools start.
struct Station {
    // The order matters: folder is built from the temporary directory, the secret store from
    // folder, and station then borrows a raw pointer to that store. The startTool lambda also
    // captures this, so a Station has to stay where it was made and outlive every copy of its
    // station field.
    explicit Station(bool central) {
        // The trailing slash is part of the value, because paths are formed by plain concatenation
        // such as folder + "KRBOut".
        folder = dir.path() + QLatin1Char('/');
        secrets = std::make_unique<SecretStore>(folder + ".veldesk.key");
        station.programFolder = folder;
        station.toolFolder = QStringLiteral(FEDERATION_TOOL_FOLDER);
        station.today = kToday;
        station.centralLevel = central;
        station.internetComputer = true;
        station.secrets = secrets.get();
        for (const char* f : {"KRBOut", "KRBOutCentral", "VM0773", "VM0770", "VM0779", "VM0789"}) QDir(folder).mkdir(f);
        // The tools run to their end here, so the test sees what they did.
        station.startTool = [this](const QString& program, const QStringList& args, const QString& work) {
            // Only the program's file name is kept, not its folder, followed by the arguments with
            // spaces between them.
            started.append(QFileInfo(program).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
            QProcess p;
            p.setWorkingDirectory(work);
            p.start(program, args);
            // A tool that does not start, runs longer than 20 seconds or ends with a code other
            // than 0 counts as not started.
            return p.waitForFinished(20000) && p.exitCode() == 0;
        };
    }
    // Subfolders are left out, so "working" and "refused" inside VM0773 do not add to its count. A
    // folder that does not exist gives an empty list too, so an isEmpty check does not prove that
    // the folder was made.
    QStringList files(const QString& sub) const { return QDir(folder + sub).entryList(QDir::Files, QDir::Name); }
    // Writes the ini file into this station's own folder, naming the other station's folder as the
    // destination. It works one way, so a round trip needs a call on both stations. The file is
    // flushed and closed when the QFile goes out of scope.
    void peer(const Station& other) {
        QFile f(folder + "KRBMail.ini");
        f.open(QIODevice::WriteOnly);
        f.write(("[Mail]\nPeer=" + other.folder + "\n").toUtf8());
    }
    // Declared first and therefore destroyed last: the folder is removed after the secret store
    // that was opened on a file inside it.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<SecretStore> secrets;
    FederationStation station;
    QStringList started;
};

// Leaves exactly one Registration row, not yet sent (UplStatus 0) and without a central number
// (ClubID 0). The texts differ from field to field, so a value that lands in the wrong column
// shows up. Email and KRBEmail differ as well: the club's own set is queued to KRBEmail, the
// central answer goes to Email.
void registration(const QSqlDatabase& db, int id, int clubGroupNr, const QString& email) {
    execSql(db, "DELETE FROM Registration");
    execSql(db,
            "INSERT INTO Registration (ID, Name, CompanyName, Phone, FAX, Email, Address, City, ZipCode, CompanyAddress, CompanyCity, "
            "CompanyZip, Bank, CompanyVatNo, IncassoNo, CompanyBankAccount, ClubGroupNr, KRBEmail, UplStatus, ClubID, CountryCode, "
            "PVLPassword) VALUES (?, 'Tennis Club', 'TC Ltd', '0101', '0102', 'club@example.org', 'Court 1', 'Gent', '9000', "
            "'Office 2', 'Brussel', '1000', 'KBC', 'BE0123', 'C77', 'BE11', ?, ?, 0, 0, 1, 'enc1:secret')",
            {id, clubGroupNr, email});
}

class FederationExchangeTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns from that method only, so without this check the next
        // line would use a database that was not opened.
        if (IsSkipped()) return;
        registration(d(), 1, 4711, "fed@example.org");
    }
    // Reads any single whole number, not just a COUNT; the tests use it for statuses and club
    // numbers too. A NULL turns into 0, so an expected 0 does not tell the two apart.
    int count(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
        return scalar(db, sql, params).toInt();
    }
    // The club's kind-1 set, written by the club station and carried to the central's VM0773.
    int sendClubData(Station& club, Station& central) {
        QString why;
        // The export moves Registration.UplStatus from 0 to 2, and a repeated export is turned
        // away. A test that sends more than once therefore sets the status back to 0 before it
        // calls this again.
        const std::optional<int> id = ExportFederationFile(*data_, club.station, 1, {}, &why);
        EXPECT_TRUE(id) << why.toStdString();
        carry(club, "KRBOut", central, "VM0773", *id);
        return *id;
    }
    // Moves a finished set by renaming both files: set 12 arrives as 12.sqlite and 12$.sqlite,
    // unless another name is given. The data goes first, so a header never lies in the target
    // without its data. QFile::rename does not overwrite, so a leftover of the same name fails the
    // assertion. A failed ASSERT leaves only this helper; the calling test runs on.
    void carry(Station& from, const QString& out, Station& to, const QString& in, int id, const QString& as = QString()) {
        const QString name = as.isEmpty() ? QString::number(id) : as;
        ASSERT_TRUE(QFile::rename(from.folder + out + "/" + FederationDataFileName(id), to.folder + in + "/" + name + ".sqlite"));
        ASSERT_TRUE(QFile::rename(from.folder + out + "/" + FederationHeadFileName(id), to.folder + in + "/" + name + "$.sqlite"));
    }
    // A kind-1 set signed by `key` with a header and data of the test's choosing.
    void forgeClubData(Station& into, const FederationStationKey& key, int headClub, int dataClub, const QString& name,
                       const QString& file = "90") {
        // The club number is passed twice on purpose: headClub goes into the header and the
        // subject, dataClub into the row, so a test can make them disagree under a valid
        // signature. The set id in the header stays 90 whatever the files are called.
        FederationSetHead h;
        h.id = 90;
        h.stype = 1;
        h.nfiles = 1;
        h.clubId = headClub;
        h.subject = FederationSubject(1, headClub);
        h.upldate = kToday;
        FederationSetData set;
        set.columns = QStringList{"ClubGroupNr", "Name", "CompanyName", "Phone", "Email", "Address", "City", "ZipCode", "CountryCode"};
        // Values match the columns above by position, so a column added there needs its value at
        // the same place here.
        set.rows.push_back({dataClub, name, "New Ltd", "0999", "new@example.org", "Street 9", "Leuven", "3000", 1});
        FederationSetFiles files;
        // The set is written and published in a folder of its own, which is deleted when this
        // method returns. Both files must have been moved out by then.
        QTemporaryDir tmp;
        ASSERT_TRUE(WriteFederationSet(tmp.path(), h, set, key, &files));
        ASSERT_TRUE(PublishFederationSet(files));
        ASSERT_TRUE(QFile::rename(files.dataPath, into.folder + "VM0773/" + file + ".sqlite"));
        ASSERT_TRUE(QFile::rename(files.headPath, into.folder + "VM0773/" + file + "$.sqlite"));
    }
};

TEST_P(FederationExchangeTest, KindOneIsQueuedOnceWithItsFilesAndMarksTheRegistration) {
    Station club(false);
    QString why;
    const std::optional<int> id = ExportFederationFile(*data_, club.station, 1, {}, &why);
    ASSERT_TRUE(id) << why.toStdString();
    QSqlQuery q = execSql(d(), "SELECT UplStatus, SType, NFiles, SUBJ, ClubID, email, Orig, Upldate FROM KRBUploads");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 1);
    // The subject is compared letter by letter. In this kind the character after VELM is the
    // letter O, while the subjects of kinds 3 and 4 have a zero there.
    EXPECT_EQ(q.value(3).toString(), "VELMO773 4711");
    EXPECT_EQ(q.value(4).toInt(), 4711);
    EXPECT_EQ(q.value(5).toString(), "fed@example.org");
    // Orig is 0 because this set answers no other one; an answer carries the id of the set it
    // replies to.
    EXPECT_EQ(q.value(6).toInt(), 0);
    EXPECT_EQ(q.value(7).toDate(), kToday);
    EXPECT_FALSE(q.next());
    // The header is listed before the data because the names are sorted and '$' comes before '.'.
    EXPECT_EQ(club.files("KRBOut"), (QStringList{FederationHeadFileName(*id), FederationDataFileName(*id)}));
    EXPECT_EQ(count(d(), "SELECT UplStatus FROM Registration"), 2);
    // The set carries the registration row, without the portal's password.
    const auto set = ReadFederationData(club.folder + "KRBOut/" + FederationDataFileName(*id));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->value(0, "ClubGroupNr").toInt(), 4711);
    EXPECT_EQ(set->value(0, "CompanyName").toString(), "TC Ltd");
    EXPECT_FALSE(set->columns.contains("PVLPassword", Qt::CaseInsensitive));
    // Queued once: a second export and a run queue nothing more.
    EXPECT_FALSE(ExportFederationFile(*data_, club.station, 1));
    int last = 0;
    // The stub reports success without running anything, so the run passes its tool steps while
    // the queue and the files stay as the export left them.
    club.station.startTool = [](const QString&, const QStringList&, const QString&) { return true; };
    const FederationRunResult run = RunFederationExchange(*data_, club.station, 10, last);
    EXPECT_TRUE(run.ran);
    EXPECT_FALSE(run.clubDataSet);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM KRBUploads"), 1);
}

TEST_P(FederationExchangeTest, TheRunNeedsTheSendToolAndItsWorkstationAndScansOnlyWhenItMay) {
    struct Case {
        bool central, internet, tools;
        int uplStatus;
        bool ran, scanned, queued;
    };
    // Read a row as central, internet, tools, uplStatus, then the expected ran, scanned and
    // queued. In the second row the club queues its data and still does not scan, although an
    // export leaves the status at 2: the status from before the run decides. In the third row the
    // status is 2 from the start, so it scans and queues nothing.
    const Case cases[] = {
        {true, true, true, 0, true, true, true},
        {false, true, true, 0, true, false, true},   // a club scans only once its data went out
        {false, true, true, 2, true, true, false},
        {true, false, true, 0, false, false, false},  // not the exchange's workstation
        {true, true, false, 0, false, false, false},  // no send tool: nothing at all
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM KRBUploads");
        execSql(d(), "UPDATE Registration SET UplStatus = ?", {c.uplStatus});
        Station s(c.central);
        s.station.internetComputer = c.internet;
        // Points the tools at a folder that does not exist, so the send tool cannot be found
        // there.
        if (!c.tools) s.station.toolFolder = s.folder + "none/";
        bool waited = false;
        s.station.showWait = [&] { waited = true; };
        s.station.startTool = [&](const QString& program, const QStringList& args, const QString& work) {
            s.started.append(QFileInfo(program).fileName() + "|" + args.join(' ') + "|" + work);
            return true;
        };
        s.station.messageHandle = "veldesk@/run/x";
        // 3 is a marker that differs from the hour passed in, 15. A run that takes place stores
        // its hour here; one that is turned away must leave the 3, or the hour would count as
        // done.
        int last = 3;
        const FederationRunResult r = RunFederationExchange(*data_, s.station, 15, last);
        EXPECT_EQ(r.ran, c.ran) << c.central << c.internet << c.tools;
        EXPECT_EQ(r.scanStarted, c.scanned);
        EXPECT_EQ(waited, c.scanned);
        EXPECT_EQ(r.clubDataSet.has_value(), c.queued);
        EXPECT_EQ(last, c.ran ? 15 : 3);
        // The entries are name, arguments and working folder between bars. The scan tool gets 0
        // and the message handle, the send tool no arguments, hence the two bars together. The
        // order is checked as well: the scan starts before the send.
        QStringList expected;
        if (c.scanned) expected << "reravuvur|0 veldesk@/run/x|" + s.folder;
        if (c.ran) expected << "krbsend||" + s.folder;
        EXPECT_EQ(s.started, expected);
    }
}

TEST_P(FederationExchangeTest, TheCentralStationMakesTheClubsCompanyAndAnswersWithItsNumber) {
    // Both stations work on the one test database here; they differ in folder, keys and central
    // level. KRBUploads therefore holds the club's own row beside the central answer, which is why
    // the queries below filter on SType.
    Station club(false), central(true);
    const int setId = sendClubData(club, central);
    const int numberBefore = count(d(), "SELECT COUNT(*) FROM Companies");
    const FederationImportResult r = ImportFederationReplies(*data_, central.station);
    EXPECT_EQ(r.applied, 1);
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_TRUE(central.files("VM0773").isEmpty());
    EXPECT_TRUE(central.files("VM0773/working").isEmpty());
    ASSERT_EQ(count(d(), "SELECT COUNT(*) FROM Companies"), numberBefore + 1);
    QSqlQuery c = execSql(d(), "SELECT Number, Name, Company, Phone, Fax, EMail, KRBNo, ID, FinName, FinVAT, FinAccount, FinDOM, "
                               "FinZip, FinCity, FinCountry, FedKey, CreatDate FROM Companies WHERE KRBNo = 4711");
    ASSERT_TRUE(c.next());
    const int number = c.value(0).toInt();
    EXPECT_EQ(c.value(1).toString(), "Tennis Club");
    EXPECT_EQ(c.value(2).toString(), "TC Ltd");
    EXPECT_EQ(c.value(3).toString(), "0101");
    EXPECT_EQ(c.value(4).toString(), "0102");
    EXPECT_EQ(c.value(5).toString(), "club@example.org");
    EXPECT_EQ(c.value(7).toInt(), 4711);
    EXPECT_EQ(c.value(8).toString(), "KBC");
    EXPECT_EQ(c.value(9).toString(), "BE0123");
    // The two bank fields cross over by name: the registration's IncassoNo arrives in FinAccount
    // and its CompanyBankAccount in FinDOM.
    EXPECT_EQ(c.value(10).toString(), "C77");
    EXPECT_EQ(c.value(11).toString(), "BE11");
    EXPECT_EQ(c.value(12).toString(), "1000");
    EXPECT_EQ(c.value(13).toString(), "Brussel");
    EXPECT_EQ(c.value(14).toString(), "1");  // the club's own country, not always 2
    // The key that signed a club's first set is stored with its company, and later sets are held
    // against it. Loading from the same path returns the pair the export made, so the texts must
    // be equal.
    EXPECT_EQ(c.value(15).toString(), federationKeyText(LoadOrCreateStationKey(club.folder + ".federation_station.key", *club.secrets)->publicKey));
    EXPECT_EQ(c.value(16).toDate(), kToday);
    // The invoice address comes from the registration's company fields (Office 2, Brussel), the
    // delivery address further down from the club's own address (Court 1).
    QSqlQuery inv = execSql(d(), "SELECT Addr1, City, Zip, Country FROM CompInvAddress WHERE IDComp = ?", {number});
    ASSERT_TRUE(inv.next());
    EXPECT_EQ(inv.value(0).toString(), "Office 2");
    EXPECT_EQ(inv.value(1).toString(), "Brussel");
    EXPECT_EQ(inv.value(2).toString(), "1000");
    EXPECT_EQ(inv.value(3).toInt(), 1);
    QSqlQuery del = execSql(d(), "SELECT Addr1, City, Zip, Country, CompName FROM CompDelivAddress WHERE IDComp = ?", {number});
    ASSERT_TRUE(del.next());
    EXPECT_EQ(del.value(0).toString(), "Court 1");
    EXPECT_EQ(del.value(4).toString(), "Tennis Club");
    // The answer: kind 3 in KRBOutCentral, to the club's address, naming the set answered.
    QSqlQuery a = execSql(d(), "SELECT ID, SType, NFiles, SUBJ, ClubID, email, Orig, UplStatus FROM KRBUploads WHERE SType = 3");
    ASSERT_TRUE(a.next());
    const int answerId = a.value(0).toInt();
    EXPECT_EQ(a.value(2).toInt(), 1);
    EXPECT_EQ(a.value(3).toString(), "VELM0779 4711");
    EXPECT_EQ(a.value(4).toInt(), 4711);
    EXPECT_EQ(a.value(5).toString(), "club@example.org");
    // Orig ties the answer to the club's set. When the answer arrives, the club uses it to find
    // the waiting queue row.
    EXPECT_EQ(a.value(6).toInt(), setId);
    EXPECT_EQ(a.value(7).toInt(), 1);
    const auto answer = ReadFederationData(central.folder + "KRBOutCentral/" + FederationDataFileName(answerId));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value(0, "Number").toInt(), number);
    EXPECT_EQ(answer->value(0, "KRBNo").toInt(), 4711);
}

TEST_P(FederationExchangeTest, AKnownClubGetsOnlyItsEmptyFieldsAndNoSecondAddress) {
    Station club(false), central(true);
    FederationClub known;
    known.clubNo = 4711;
    known.name = "Old Name";
    known.address = "Old Street";
    known.officialAddress = "Old Office";
    // The company is stored a year earlier than the set arrives, so a CreatDate rewritten by the
    // import would be noticed.
    const FederationClubSave stored = StoreFederationClub(*data_, known, kToday.addYears(-1));
    // Empties two fields that the incoming set can fill. Name keeps a value that differs from the
    // set's, which lets the checks below tell filling from overwriting.
    execSql(d(), "UPDATE Companies SET Phone = NULL, Company = NULL WHERE Number = ?", {stored.number});
    const QVariant seriesBefore = scalar(d(), "SELECT MAX(Number) FROM Companies");
    sendClubData(club, central);
    EXPECT_EQ(ImportFederationReplies(*data_, central.station).applied, 1);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Companies WHERE KRBNo = 4711"), 1);
    QSqlQuery c = execSql(d(), "SELECT Name, Company, Phone, CreatDate FROM Companies WHERE Number = ?", {stored.number});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toString(), "Old Name");
    EXPECT_EQ(c.value(1).toString(), "TC Ltd");
    EXPECT_EQ(c.value(2).toString(), "0101");
    EXPECT_EQ(c.value(3).toDate(), kToday.addYears(-1));
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM CompInvAddress WHERE IDComp = ?", {stored.number}), 1);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM CompDelivAddress WHERE IDComp = ?", {stored.number}), 1);
    EXPECT_EQ(scalar(d(), "SELECT Addr1 FROM CompDelivAddress WHERE IDComp = ?", {stored.number}).toString(), "Old Street");
    // No company number was drawn for a company that exists.
    EXPECT_EQ(scalar(d(), "SELECT MAX(Number) FROM Companies"), seriesBefore);
}

TEST_P(FederationExchangeTest, ASetForAnotherClubIsDeletedUnappliedAndAForgedOneIsRefused) {
    Station club(false), central(true);
    sendClubData(club, central);
    // This first import binds the club's key to 4711; without it the stranger's set further down
    // would have no bound key to conflict with.
    ASSERT_EQ(ImportFederationReplies(*data_, central.station).applied, 1);
    const int companies = count(d(), "SELECT COUNT(*) FROM Companies");
    const FederationStationKey clubKey = *LoadOrCreateStationKey(club.folder + ".federation_station.key", *club.secrets);
    // Club 0, or a header that does not name the data's club: deleted, nothing changed.
    forgeClubData(central, clubKey, 0, 0, "Zero", "a");
    // Signed with the right key, so only the club numbers are wrong: 4711 in the header against
    // 4712 in the data. That makes it unapplied and deleted, not refused and kept.
    forgeClubData(central, clubKey, 4711, 4712, "Other", "b");
    // Another key for a club whose key is bound: refused, kept aside, logged.
    QTemporaryDir elsewhere;
    // A new path gives a new key pair, even though the secret store is the club's own.
    const FederationStationKey stranger = *LoadOrCreateStationKey(elsewhere.path() + "/k", *club.secrets);
    forgeClubData(central, stranger, 4711, 4711, "Hijacked", "c");
    // A data file alone stays where it is.
    QFile lone(central.folder + "VM0773/77.sqlite");
    lone.open(QIODevice::WriteOnly);
    lone.write("x");
    lone.close();
    const FederationImportResult r = ImportFederationFiles(*data_, central.station, 1);
    EXPECT_EQ(r.applied, 0);
    // The sets "a" and "b" are counted here, "c" is the refused one, and the lone data file
    // without a header is in none of the counts.
    EXPECT_EQ(r.unapplied, 2);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(central.files("VM0773"), QStringList{"77.sqlite"});
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Companies"), companies);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Companies WHERE Name = 'Hijacked'"), 0);
    const QStringList refused = central.files("VM0773/refused");
    EXPECT_EQ(refused.size(), 3);  // header, data and the log
    QFile log(central.folder + "VM0773/refused/refused.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("c$.sqlite\tsigned by another key"));
    // Tampered data after signing: refused too.
    execSql(d(), "UPDATE Registration SET UplStatus = 0");
    const int tampered = sendClubData(club, central);
    const QString dataFile = central.folder + "VM0773/" + FederationDataFileName(tampered);
    QFile f(dataFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Overwrites the last byte in place. The file keeps its length, so only a check of its content
    // can notice the change.
    f.seek(f.size() - 1);
    f.write("Z");
    f.close();
    // The counts belong to one call: the set refused earlier lies in "refused" and is not counted
    // again.
    EXPECT_EQ(ImportFederationFiles(*data_, central.station, 1).refused, 1);
}

TEST_P(FederationExchangeTest, ASetFailingMidwayLeavesNothingAndStaysForTheNextHandOff) {
    Station club(false), central(true);
    sendClubData(club, central);
    // The answer cannot be written: its folder is a file.
    QDir(central.folder + "KRBOutCentral").removeRecursively();
    // A plain file under the folder's name blocks the answer even if the import tries to create
    // the folder. The answer needs the new company's number, so this failure comes after the
    // company has been worked out, and the counts below show that its rows were taken back as
    // well.
    QFile blocker(central.folder + "KRBOutCentral");
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    const int companies = count(d(), "SELECT COUNT(*) FROM Companies");
    const FederationImportResult r = ImportFederationReplies(*data_, central.station);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.applied, 0);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Companies"), companies);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM CompInvAddress"), 0);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM KRBUploads WHERE SType = 3"), 0);
    // Header and data are both back in the incoming folder, which lets the later call succeed
    // without the club sending again.
    EXPECT_EQ(central.files("VM0773").size(), 2);
    EXPECT_TRUE(central.files("VM0773/working").isEmpty());
    // Once the folder is back the same set goes through.
    QFile::remove(central.folder + "KRBOutCentral");
    QDir(central.folder).mkdir("KRBOutCentral");
    EXPECT_EQ(ImportFederationReplies(*data_, central.station).applied, 1);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Companies WHERE KRBNo = 4711"), 1);
    EXPECT_EQ(central.files("KRBOutCentral").size(), 2);
}

TEST_P(FederationExchangeTest, TwoDesksHandingOffOneSetApplyItOnce) {
    Station club(false), central(true);
    // Three sets of the same club give the desks something to compete for, both over the files and
    // over creating the one company.
    for (int i = 0; i < 3; ++i) {
        execSql(d(), "UPDATE Registration SET UplStatus = 0");
        sendClubData(club, central);
    }
    ASSERT_EQ(central.files("VM0773").size(), 6);
    // Both desks use the station's one key pair, made before they start.
    ASSERT_TRUE(LoadOrCreateStationKey(central.folder + ".federation_station.key", *central.secrets));
    QString failures[2];
    int applied[2] = {0, 0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Each desk has its own copy of the settings, but the copied pointer still leads to the
        // one secret store of the central station.
        FederationStation s = central.station;
        // Each desk writes to its own array element, so the counters need no lock.
        applied[desk] = ImportFederationFiles(data, s, 1).applied;
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    // Any split is right, such as 3 and 0 or 2 and 1. A larger sum would mean that a set was
    // applied twice, a smaller one that a set was lost.
    EXPECT_EQ(applied[0] + applied[1], 3);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Companies WHERE KRBNo = 4711"), 1);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM KRBUploads WHERE SType = 3"), 3);
    EXPECT_TRUE(central.files("VM0773").isEmpty());
}

TEST_P(FederationExchangeTest, AClubGetsItsNumberFromTheCentralStationThroughTheTools) {
    // The club is this test's database; the central station has one of its own.
    TestDatabase centralDb(GetParam());
    std::unique_ptr<TData> centralData = centralDb.openData();
    registration(centralData->database(), 1, 1, "");
    // Ann has no club number yet and Bob already has 5, so the answer must fill in the first and
    // leave the second alone.
    execSql(d(), "INSERT INTO Members (Number, Name, LastName, ClubID) VALUES (1, 'Ann', 'A', 0), (2, 'Bob', 'B', 5)");
    Station club(false), central(true);
    club.peer(central);
    central.peer(club);
    QTemporaryDir runtime;
    LocalMessageServer server;
    ASSERT_TRUE(server.listen(runtime.path(), QString::fromLatin1(kDeskEndpoint)));
    QStringList messages;
    QObject::connect(&server, &LocalMessageServer::messageReceived, [&](const QString& m) { messages.append(m); });
    // Both stations report to the same listener, so a message does not show which one sent it; the
    // order of the steps does.
    central.station.messageHandle = club.station.messageHandle = localMessageHandle(runtime.path(), kDeskEndpoint);

    // Each station keeps its own last hour, as two separate programs would, and the steps move on
    // from 9 to 12.
    int clubHour = 0, centralHour = 0;
    // 1. The club queues its data; the send tool takes them to the central station's mailbox.
    const FederationRunResult first = RunFederationExchange(*data_, club.station, 9, clubHour);
    // The later steps dereference this id to find the queue row again, so the test cannot go on
    // without it.
    ASSERT_TRUE(first.clubDataSet);
    EXPECT_FALSE(first.scanStarted);
    EXPECT_TRUE(club.files("KRBOut").isEmpty());
    EXPECT_EQ(central.files("KRBMailbox").size(), 2);
    // 2. The central station's scan files it and tells the program, which takes it in.
    RunFederationExchange(*centralData, central.station, 9, centralHour);
    EXPECT_EQ(central.files("VM0773").size(), 2);
    // The message is delivered through the event loop, which has to be pumped by hand here. The
    // wait ends after 5 seconds at the latest, so the check that follows tells arrival from
    // timeout.
    QElapsedTimer t;
    t.start();
    while (!messages.contains(QString::fromLatin1(WM_KRB_MAIL)) && t.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_TRUE(messages.contains(QString::fromLatin1(WM_KRB_MAIL)));
    EXPECT_EQ(ImportFederationReplies(*centralData, central.station).applied, 1);
    const int number = scalar(centralData->database(), "SELECT Number FROM Companies WHERE KRBNo = 4711").toInt();
    // A zero must stop the test: the club's ClubID starts at 0, so the comparisons with this
    // number would pass although nothing had been taken in.
    ASSERT_GT(number, 0);
    // 3. The next central run sends the answer; the club's run files and takes it in.
    RunFederationExchange(*centralData, central.station, 10, centralHour);
    EXPECT_EQ(club.files("KRBMailbox").size(), 2);
    // The club scans this time because its first run left the registration's status at 2.
    const FederationRunResult back = RunFederationExchange(*data_, club.station, 10, clubHour);
    EXPECT_TRUE(back.scanStarted);
    EXPECT_EQ(club.files("VM0779").size(), 2);
    const FederationImportResult answer = ImportFederationReplies(*data_, club.station);
    EXPECT_EQ(answer.applied, 1) << answer.error.toStdString();
    EXPECT_EQ(count(d(), "SELECT ClubID FROM Registration"), number);
    EXPECT_EQ(count(d(), "SELECT ClubID FROM Members WHERE Number = 1"), number);
    EXPECT_EQ(count(d(), "SELECT ClubID FROM Members WHERE Number = 2"), 5);
    EXPECT_EQ(count(d(), "SELECT UplStatus FROM KRBUploads WHERE ID = ?", {*first.clubDataSet}), 3);
    // Taking in the first answer also binds the central station's key on the club's side.
    EXPECT_FALSE(scalar(d(), "SELECT FedCentralKey FROM Registration").toString().isEmpty());

    // 4. Now known there, the club sends a member waiting for his federation number.
    const QSqlDatabase cdb = centralData->database();
    // The UPDATE that follows changes nothing in an empty table, so a row is made first where
    // there is none.
    if (!scalar(cdb, "SELECT COUNT(*) FROM IDS").toInt()) execSql(cdb, "INSERT INTO IDS (basNo) VALUES (1)");
    execSql(cdb, "UPDATE IDS SET SmaxNo = 5000");
    execSql(cdb, "INSERT INTO KRBInscr (Inscr, Insur) VALUES (40, 0)");
    // Replaces the booking of an inscription with a fixed record that runs for one year less a
    // day: a start on 2024-03-01 ends on 2025-02-28. The hook itself writes nothing to the
    // database.
    centralData->hooks().get<FederationMembersHooks>().bookInscription =
        [](TData&, int member, int type, QDate start, QString*) -> std::optional<InscriptionRecord> {
        InscriptionRecord r;
        r.ID = 1;
        r.SubscrID = type;
        r.ClientID = member;
        r.StartDate = start;
        r.EndDate = start.addYears(1).addDays(-1);
        return r;
    };
    execSql(d(), "INSERT INTO KRB (PersNoKRB, UplStatus, StartDate, Valid, Insurance) VALUES (1, 1, '2024-03-01', false, false)");
    const FederationRunResult members = RunFederationExchange(*data_, club.station, 11, clubHour);
    ASSERT_TRUE(members.membersSet);
    // The member's row went from 1 to 2 when it was put into the set, so it no longer counts as
    // waiting to be sent.
    EXPECT_EQ(count(d(), "SELECT UplStatus FROM KRB WHERE PersNoKRB = 1"), 2);
    // 5. The central station registers him and answers with his number.
    RunFederationExchange(*centralData, central.station, 11, centralHour);
    const FederationImportResult registered = ImportFederationReplies(*centralData, central.station);
    EXPECT_EQ(registered.applied, 1) << registered.error.toStdString();
    // The central station is searched by the club's own member number together with the club's
    // company number, since Number there is assigned centrally and may differ from the club's.
    const int fedNo = scalar(cdb, "SELECT k.FedNo FROM KRB k JOIN Members m ON m.Number = k.PersNoKRB "
                                  "WHERE m.ClubNumber = 1 AND m.ClubID = ?", {number}).toInt();
    EXPECT_GT(fedNo, 0);
    EXPECT_EQ(count(cdb, "SELECT COUNT(*) FROM KRBUploads WHERE SType = 4 AND SUBJ = 'VELM0789 4711'"), 1);
    EXPECT_EQ(count(cdb, "SELECT COUNT(*) FROM KRB WHERE UplStatus = -1"), 0);  // answered
    // 6. The answer comes back: the club's member has his federation number.
    RunFederationExchange(*centralData, central.station, 12, centralHour);
    RunFederationExchange(*data_, club.station, 12, clubHour);
    EXPECT_EQ(club.files("VM0789").size(), 2);
    const FederationImportResult numbers = ImportFederationReplies(*data_, club.station);
    EXPECT_EQ(numbers.applied, 1) << numbers.error.toStdString();
    EXPECT_EQ(count(d(), "SELECT FedNo FROM KRB WHERE PersNoKRB = 1"), fedNo);
    EXPECT_EQ(count(d(), "SELECT UplStatus FROM KRBUploads WHERE ID = ?", {*members.membersSet}), 3);
}

TEST_P(FederationExchangeTest, AClubTakesOnlyAnAnswerForItselfSignedByItsCentralStation) {
    Station club(false), central(true);
    const FederationStationKey centralKey = *LoadOrCreateStationKey(central.folder + ".federation_station.key", *central.secrets);
    QTemporaryDir elsewhere;
    const FederationStationKey stranger = *LoadOrCreateStationKey(elsewhere.path() + "/k", *central.secrets);
    // The row is filled as Number, KRBNo to match its columns, while the parameters come as krbNo,
    // number. Orig is fixed at 1, the queue row inserted further down.
    const auto answer = [&](const FederationStationKey& key, int headClub, int krbNo, int number, const QString& file) {
        FederationSetHead h;
        h.id = 5;
        h.stype = 3;
        h.nfiles = 1;
        h.clubId = headClub;
        h.orig = 1;
        h.subject = FederationSubject(3, headClub);
        h.upldate = kToday;
        FederationSetData set;
        set.columns = QStringList{"Number", "KRBNo"};
        set.rows.push_back({number, krbNo});
        FederationSetFiles files;
        QTemporaryDir tmp;
        ASSERT_TRUE(WriteFederationSet(tmp.path(), h, set, key, &files));
        ASSERT_TRUE(PublishFederationSet(files));
        ASSERT_TRUE(QFile::rename(files.dataPath, club.folder + "VM0779/" + file + ".sqlite"));
        ASSERT_TRUE(QFile::rename(files.headPath, club.folder + "VM0779/" + file + "$.sqlite"));
    };
    struct Case {
        int headClub, krbNo, number;
        bool applied;
    };
    // The club's registration set that the answers name (Orig 1), still waiting for its answer.
    execSql(d(), "INSERT INTO KRBUploads (ID, UplStatus, SType, NFiles, ClubID, SUBJ) VALUES (1, 1, 1, 1, 4711, 'VELMO773 4711')");
    // All four are signed with the central key, so only their content rules them out: club 0, a
    // header and data that disagree, no number to hand out, and a consistent answer meant for
    // another club.
    const Case unapplied[] = {{0, 0, 9}, {4711, 4712, 9}, {4711, 4711, 0}, {4712, 4712, 9}};
    for (const Case& c : unapplied) {
        // The name "u" can be used again in each round because an unapplied set is deleted; a
        // leftover would make the rename fail.
        answer(centralKey, c.headClub, c.krbNo, c.number, "u");
        const FederationImportResult r = ImportFederationFiles(*data_, club.station, 3);
        EXPECT_EQ(r.unapplied, 1) << c.headClub << " " << c.krbNo << " " << c.number;
        EXPECT_EQ(count(d(), "SELECT ClubID FROM Registration"), 0);
    }
    answer(centralKey, 4711, 4711, 9, "good");
    // One good answer does three things: it sets the ClubID, closes queue row 1 with status 3 and
    // binds the central key. The two checks that follow build on the last two.
    EXPECT_EQ(ImportFederationFiles(*data_, club.station, 3).applied, 1);
    EXPECT_EQ(count(d(), "SELECT ClubID FROM Registration"), 9);
    EXPECT_EQ(count(d(), "SELECT UplStatus FROM KRBUploads WHERE ID = 1"), 3);
    // The same answer again (sent twice, or played back) answers no waiting set: nothing changes.
    execSql(d(), "UPDATE Registration SET ClubID = 0");
    answer(centralKey, 4711, 4711, 9, "again");
    // The signature is still right, but row 1 already has status 3, so the answer finds no waiting
    // set and the ClubID stays 0.
    EXPECT_EQ(ImportFederationFiles(*data_, club.station, 3).unapplied, 1);
    EXPECT_EQ(count(d(), "SELECT ClubID FROM Registration"), 0);
    execSql(d(), "UPDATE Registration SET ClubID = 9");
    // Once bound, another key's answer is refused.
    answer(stranger, 4711, 4711, 10, "bad");
    // Row 1 is closed here too, yet the result is refused and not unapplied: the key is judged
    // before the waiting set is looked for.
    EXPECT_EQ(ImportFederationFiles(*data_, club.station, 3).refused, 1);
    EXPECT_EQ(count(d(), "SELECT ClubID FROM Registration"), 9);
}

TEST_P(FederationExchangeTest, TheClubsRecordsExportReplacesItsFile) {
    Station central(true);
    execSql(d(), "INSERT INTO Members (Number, Name, LastName, ClubID) VALUES (1, 'Ann', 'A', 7), (2, 'Bob', 'B', 7), (3, 'C', 'C', 8)");
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, ClubID, UplStatus) VALUES (1, 100, 7, 2), (2, 101, 7, -1), (3, 102, 8, 2)");
    EXPECT_TRUE(ExportFederationClubRecords(*data_, central.folder, 99).isEmpty());  // no linked members
    // An export that finds no rows returns an empty path and writes no file.
    EXPECT_FALSE(QFileInfo::exists(central.folder + "KRBOut/krb.sqlite"));
    const QString path = ExportFederationClubRecords(*data_, central.folder, 7);
    ASSERT_EQ(path, central.folder + "KRBOut/krb.sqlite");
    auto set = ReadFederationData(path);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->rows.size(), 2u);
    EXPECT_EQ(set->value(0, "FedNo").toInt(), 100);
    // Rows are exported whatever their UplStatus, so Bob's -1 goes out beside Ann's 2.
    EXPECT_EQ(set->value(1, "UplStatus").toInt(), -1);
    EXPECT_TRUE(set->columns.contains("PersNoKRB"));
    ExportFederationClubRecords(*data_, central.folder, 8);
    set = ReadFederationData(path);
    ASSERT_TRUE(set);
    // One row, not three: the second export starts the file afresh instead of adding club 8 to the
    // rows of club 7.
    ASSERT_EQ(set->rows.size(), 1u);
    EXPECT_EQ(set->value(0, "FedNo").toInt(), 102);
}

}  // namespace

// The TEST_P bodies run only once the suite has been given parameters. The parameter also reaches
// TestDatabase through GetParam in the round trip, so both databases there use the same engine.
VELDESK_INSTANTIATE_ENGINES(FederationExchangeTest);
