// The sets the federation's stations exchange: the names, kinds and subjects, the timer's rule,
// a set written and read back with its signature, and what a damaged or forged set gets.
#include "platform/secret_store.h"
#include "settings/federation_exchange.h"
#include "settings/federation_sets.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Only the first "$." counts: "a$.b$.c" becomes "a.b$.c" and keeps its second dollar. A name
// without "$." gives an empty string, not the name itself, so a caller can tell that no data file
// belongs to it.
TEST(FederationSetNames, DataTableNameDropsTheDollarOfTheFirstDollarDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"12$.sqlite", "12.sqlite"}, {"s4711-3$.sqlite", "s4711-3.sqlite"}, {"a$.b$.c", "a.b$.c"},
        {"12.sqlite", ""},           {"12$sqlite", ""},                     {"", ""},
        {"$.", "."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FederationDataTableName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    // The two names of a set differ by the dollar alone, so the rule above turns the head's name
    // into the name of its data file.
    EXPECT_EQ(FederationHeadFileName(12), "12$.sqlite");
    EXPECT_EQ(FederationDataFileName(12), "12.sqlite");
}

TEST(FederationSetNames, EachKindHasItsSubjectCodeFilesAndFolders) {
    struct Case {
        int kind;
        const char* subject;
        int stype, nfiles;
        const char* out;
        const char* received;
    };
    // The stype does not tell the kinds apart: 1 and 2 share stype 1 and differ in the number of
    // files and in the subject. That is why the way back from a head to its kind needs the three
    // together.
    const Case cases[] = {
        {1, "VELMO773 4711", 1, 1, "KRBOut", "VM0773"},
        {2, "VELM0770 4711", 1, 2, "KRBOut", "VM0770"},
        {3, "VELM0779 4711", 3, 1, "KRBOutCentral", "VM0779"},
        {4, "VELM0789 4711", 4, 1, "KRBOutCentral", "VM0789"},
    };
    for (const Case& c : cases) {
        const FederationKindInfo info = *federationKind(c.kind);
        EXPECT_EQ(FederationSubject(c.kind, 4711), QString::fromLatin1(c.subject));
        EXPECT_EQ(info.stype, c.stype);
        EXPECT_EQ(info.nfiles, c.nfiles);
        EXPECT_STREQ(info.outFolder, c.out);
        EXPECT_STREQ(info.receivedFolder, c.received);
        FederationSetHead head;
        head.stype = c.stype;
        head.nfiles = c.nfiles;
        head.subject = QString::fromLatin1(c.subject);
        EXPECT_EQ(federationKindOfHead(head), c.kind);
    }
    // Kinds run from 1 to 4. Just outside that range the lookup gives nothing, and the subject
    // comes back empty instead of half built.
    EXPECT_FALSE(federationKind(0));
    EXPECT_FALSE(federationKind(5));
    EXPECT_TRUE(FederationSubject(5, 1).isEmpty());
    // Kind 1 is spelt with the letter O; with a zero it is no kind at all.
    FederationSetHead zero;
    // The stype and the file count are those of kind 1, so the spelling of the subject alone
    // decides the answer 0.
    zero.stype = 1;
    zero.nfiles = 1;
    zero.subject = QStringLiteral("VELM0773 4711");
    EXPECT_EQ(federationKindOfHead(zero), 0);
}

// The rule sees whole hours and no date. A current hour below the last one is what tells that the
// day changed; otherwise the difference of the two hours must reach the interval.
TEST(FederationTimer, RunsOnceTheIntervalHasPassedOrTheDayChanged) {
    struct Case {
        bool internet, loginActive;
        int now, last, procMails;
        bool due;
    };
    // procMails is a place in the list of intervals, not a number of hours: place 3 means 4 hours,
    // so with a last run at 10 the hour 14 is due (14 - 10 = 4) and 13 is not. After midnight the
    // interval no longer counts: hour 1 after hour 22 is due for a daily run although three hours
    // went by.
    const Case cases[] = {
        {true, false, 10, 9, 0, true},    // hourly: an hour later
        {true, false, 9, 9, 0, false},    // hourly: 09:59 is still hour 9
        {true, false, 23, 0, 7, false},   // daily: never within the day
        {true, false, 1, 22, 7, true},    // daily: after midnight
        {true, false, 22, 22, 7, false},
        {true, false, 14, 10, 3, true},   // every 4 hours
        {true, false, 13, 10, 3, false},
        {true, false, 20, 8, 6, true},    // every 12 hours
        {true, false, 23, 0, 99, false},  // out of the list: daily
        {true, false, 3, 5, -1, true},    // out of the list, new day
        {false, false, 10, 2, 0, false},  // not the exchange's workstation
        {true, true, 10, 2, 0, false},    // the login form is the active window
    };
    for (const Case& c : cases)
        EXPECT_EQ(FederationRunDue(c.internet, c.loginActive, c.now, c.last, c.procMails), c.due)
            << c.now << " " << c.last << " " << c.procMails;
    // The last interval, 24, cannot be reached within a day, where hours differ by 23 at most. A
    // daily run therefore waits for the change of day.
    const int hours[] = {1, 2, 3, 4, 6, 8, 12, 24};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(FederationIntervalHours(i), hours[i]);
}

// Tests get a folder, a secret store and a station key of their own, so sets and key files of one
// test cannot meet those of another.
class FederationSetFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The store comes before the key, because loading or creating the key needs it to protect
        // the secret half. The station.key made here is the file the last test opens again.
        secrets_ = std::make_unique<SecretStore>(dir_.path() + "/secret.key");
        key_ = *LoadOrCreateStationKey(dir_.path() + "/station.key", *secrets_);
    }
    // Stype 1, two files and this subject together make a head of kind 2. The id 12 gives the file
    // names 12$.sqlite and 12.sqlite that the tests look for.
    FederationSetHead head() const {
        FederationSetHead h;
        h.id = 12;
        h.stype = 1;
        h.nfiles = 2;
        h.clubId = 4711;
        h.subject = QStringLiteral("VELM0770 4711");
        h.email = QStringLiteral("fed@example.org");
        h.upldate = QDate(2024, 3, 5);
        return h;
    }
    // The values are chosen to break careless writing: quotes and SQL text in a name, a letter
    // outside ASCII, a negative amount and nulls. The photo starts with a zero byte, so its length
    // is passed; without it the array would end before the first byte.
    FederationSetData rows() const {
        FederationSetData d;
        d.columns = QStringList{"Number", "Name", "Amount", "BirthDate", "Photo", "Valid", "Empty"};
        d.rows.push_back({7, QStringLiteral("Ann \"O'Neil\"; DROP TABLE x"), 12.5, QDate(1975, 3, 2), QByteArray("\x00\x01", 2), true,
                          QVariant()});
        d.rows.push_back({8, QString::fromUtf8("Zoë"), -1.0, QVariant(), QVariant(), false, QVariant()});
        return d;
    }
    // Writing leaves the set under temporary names, and publishing gives it the final ones. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    FederationSetFiles write(const FederationSetHead& h, const FederationSetData& d) {
        FederationSetFiles files;
        QString why;
        EXPECT_TRUE(WriteFederationSet(dir_.path(), h, d, key_, &files, &why)) << why.toStdString();
        EXPECT_TRUE(PublishFederationSet(files, &why)) << why.toStdString();
        return files;
    }
    // Verifying takes the data file as raw bytes, not as rows read from it, so the tests need the
    // file exactly as it lies on disk.
    QByteArray bytes(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Truncating matters because the tests write to the same path repeatedly; a shorter content
    // would otherwise keep the tail of the longer one.
    void put(const QString& path, const QByteArray& b) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // A database file made by hand, for layouts no station writes.
    void sqlite(const QString& path, const QStringList& statements) {
        // SQLite would open a file left by the case before and keep its tables, and the next
        // CREATE TABLE would fail on them.
        QFile::remove(path);
        {
            // The connection and its query live in this inner block because Qt wants no object
            // using a connection when removeDatabase is called. Removing it frees the name for the
            // next case.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "handmade");
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& s : statements) ASSERT_TRUE(q.exec(s)) << s.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase("handmade");
    }
    QTemporaryDir dir_;
    std::unique_ptr<SecretStore> secrets_;
    FederationStationKey key_;
};

TEST_F(FederationSetFilesTest, ASetReadsBackAsWrittenAndItsSignatureHolds) {
    const FederationSetFiles files = write(head(), rows());
    EXPECT_EQ(QFileInfo(files.headPath).fileName(), "12$.sqlite");
    EXPECT_EQ(QFileInfo(files.dataPath).fileName(), "12.sqlite");
    // After publishing, no temporary file may remain beside the two final ones.
    EXPECT_FALSE(QFileInfo::exists(files.headTemp));
    EXPECT_EQ(QDir(dir_.path()).entryList({"*.part*"}, QDir::Files).size(), 0);

    const auto h = ReadFederationHead(files.headPath);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->head.id, 12);
    EXPECT_EQ(h->head.clubId, 4711);
    EXPECT_EQ(h->head.subject, "VELM0770 4711");
    EXPECT_EQ(h->head.email, "fed@example.org");
    EXPECT_EQ(h->head.upldate, QDate(2024, 3, 5));
    // The head carries the public key that signed it, so a set can be verified from its own two
    // files.
    EXPECT_EQ(h->publicKey, key_.publicKey);
    EXPECT_TRUE(VerifyFederationSet(*h, bytes(files.dataPath)));

    const auto d = ReadFederationData(files.dataPath);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->columns, rows().columns);
    ASSERT_EQ(d->rows.size(), 2u);
    // Columns are found whatever the case of the letters: the set was written with "Number".
    EXPECT_EQ(d->value(0, "number").toInt(), 7);
    EXPECT_EQ(d->value(0, "Name").toString(), "Ann \"O'Neil\"; DROP TABLE x");
    EXPECT_DOUBLE_EQ(d->value(0, "Amount").toDouble(), 12.5);
    EXPECT_EQ(d->value(0, "BirthDate").toDate(), QDate(1975, 3, 2));
    EXPECT_EQ(d->value(0, "Photo").toByteArray(), QByteArray("\x00\x01", 2));
    // SQLite has no boolean type, so true comes back as the number 1.
    EXPECT_EQ(d->value(0, "Valid").toInt(), 1);
    EXPECT_TRUE(d->value(0, "Empty").isNull());
    EXPECT_EQ(d->value(1, "Name").toString(), QString::fromUtf8("Zoë"));
    // A row past the end and an unknown column both give a null value, just like a stored null, so
    // the caller need not check the range first.
    EXPECT_TRUE(d->value(2, "Name").isNull());
    EXPECT_TRUE(d->value(0, "Missing").isNull());

    // A second set of that number never overwrites the first.
    FederationSetFiles again;
    // Writing still succeeds, since it does not touch the final names. The refusal comes at
    // publishing, which also clears away the temporary head.
    ASSERT_TRUE(WriteFederationSet(dir_.path(), head(), rows(), key_, &again));
    EXPECT_FALSE(PublishFederationSet(again));
    EXPECT_FALSE(QFileInfo::exists(again.headTemp));
    EXPECT_TRUE(ReadFederationHead(files.headPath));
}

TEST_F(FederationSetFilesTest, AnyChangeOfTheRowTheDataOrTheKeyBreaksTheSignature) {
    const FederationSetFiles files = write(head(), rows());
    const FederationSignedHead good = *ReadFederationHead(files.headPath);
    QByteArray data = bytes(files.dataPath);
    ASSERT_TRUE(VerifyFederationSet(good, data));
    // Flipping the lowest bit is sure to change the byte, whatever it holds, and the file keeps
    // its length.
    data[data.size() - 1] = char(data.at(data.size() - 1) ^ 1);
    EXPECT_FALSE(VerifyFederationSet(good, data));
    // The unchanged data is read again, so that the refusals below come from the change to the
    // head alone.
    data = bytes(files.dataPath);
    const std::function<void(FederationSignedHead&)> changes[] = {
        [](FederationSignedHead& h) { h.head.id = 13; },
        [](FederationSignedHead& h) { h.head.clubId = 4712; },
        [](FederationSignedHead& h) { h.head.stype = 3; },
        [](FederationSignedHead& h) { h.head.orig = 1; },
        [](FederationSignedHead& h) { h.head.subject += "1"; },
        [](FederationSignedHead& h) { h.head.email = "x@example.org"; },
        [](FederationSignedHead& h) { h.head.upldate = h.head.upldate.addDays(1); },
        [](FederationSignedHead& h) { h.signature[0] = char(h.signature[0] ^ 1); },
        [](FederationSignedHead& h) { h.signature.chop(1); },
        [](FederationSignedHead& h) { h.publicKey[3] = char(h.publicKey[3] ^ 1); },
    };
    for (const auto& change : changes) {
        // A fresh copy for each change, or a later one could be refused because of an earlier one.
        FederationSignedHead h = good;
        change(h);
        EXPECT_FALSE(VerifyFederationSet(h, data));
    }
    // Another station's key over the same row: valid for that key only.
    QTemporaryDir other;
    // The same secret store serves both stations; the other path is what yields a different key
    // pair.
    const FederationStationKey otherKey = *LoadOrCreateStationKey(other.path() + "/station.key", *secrets_);
    FederationSetFiles forged;
    FederationSetHead h2 = head();
    h2.id = 99;
    ASSERT_TRUE(WriteFederationSet(other.path(), h2, rows(), otherKey, &forged));
    ASSERT_TRUE(PublishFederationSet(forged));
    FederationSignedHead theirs = *ReadFederationHead(forged.headPath);
    // A set verifies against the key it carries itself. A true answer thus says that head, data
    // and key belong together, not whose key it is; that has to be settled by comparing the key
    // with the one expected.
    EXPECT_TRUE(VerifyFederationSet(theirs, bytes(forged.dataPath)));
    theirs.publicKey = key_.publicKey;
    EXPECT_FALSE(VerifyFederationSet(theirs, bytes(forged.dataPath)));
}

TEST_F(FederationSetFilesTest, DamagedOrStrangeFilesAreRefusedWithAReason) {
    const FederationSetFiles files = write(head(), rows());
    const QByteArray headBytes = bytes(files.headPath);
    const QString path = dir_.path() + "/bad$.sqlite";
    // An empty file is a valid SQLite database without tables, so opening it proves nothing and
    // the missing table must be noticed. The first 100 bytes are just the SQLite file header, with
    // no page behind it.
    const QByteArray garbage[] = {QByteArray(), QByteArray("not a database"), headBytes.left(headBytes.size() / 2),
                                  headBytes.left(100), QByteArray(4096, '\xff')};
    for (const QByteArray& g : garbage) {
        put(path, g);
        // The reason starts empty for each file and is checked before the second read, so the text
        // is known to come from the head's reader.
        QString why;
        EXPECT_FALSE(ReadFederationHead(path, &why)) << g.size();
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(ReadFederationData(path, &why)) << g.size();
    }
    // Blob literals of the right lengths, 64 bytes for the signature and 32 for the key, with
    // made-up content.
    const QString sig = "x'" + QByteArray(64, '\x01').toHex() + "'";
    const QString pk = "x'" + QByteArray(32, '\x01').toHex() + "'";
    // The columns have no type on purpose: SQLite then keeps a value as it was given, so the ID
    // '1' stays text. An INTEGER column would turn it into a number and the case would test
    // nothing.
    const QString cols = "(ID, SType, ClubID, Orig, SUBJ, NFiles, email, Upldate, PublicKey, Signature)";
    const QString good = "INSERT INTO head " + cols + " VALUES (1, 1, 4711, 0, 'VELMO773 4711', 1, 'a@b', '2024-03-05', " + pk + ", " +
                         sig + ")";
    const QString create = "CREATE TABLE head " + cols;
    struct Case {
        const char* what;
        QStringList statements;
    };
    const Case cases[] = {
        {"two rows", {create, good, good}},
        {"no row", {create}},
        {"a view beside", {create, good, "CREATE VIEW v AS SELECT 1"}},
        {"a trigger", {create, good, "CREATE TRIGGER t AFTER INSERT ON head BEGIN SELECT 1; END"}},
        {"another table", {"CREATE TABLE data (a)"}},
        {"a column missing", {"CREATE TABLE head (ID, SType)", "INSERT INTO head VALUES (1, 1)"}},
        {"the ID as text",
         {create, "INSERT INTO head " + cols + " VALUES ('1', 1, 4711, 0, 'S', 1, 'a', '2024-03-05', " + pk + ", " + sig + ")"}},
        {"kind 9", {create, "INSERT INTO head " + cols + " VALUES (1, 9, 4711, 0, 'S', 1, 'a', '2024-03-05', " + pk + ", " + sig + ")"}},
        {"no date", {create, "INSERT INTO head " + cols + " VALUES (1, 1, 4711, 0, 'S', 1, 'a', 'soon', " + pk + ", " + sig + ")"}},
        {"short key", {create, "INSERT INTO head " + cols + " VALUES (1, 1, 4711, 0, 'S', 1, 'a', '2024-03-05', x'01', " + sig + ")"}},
        {"long subject",
         {create, "INSERT INTO head " + cols + " VALUES (1, 1, 4711, 0, '" + QString(200, 'S') + "', 1, 'a', '2024-03-05', " + pk + ", " +
                      sig + ")"}},
    };
    for (const Case& c : cases) {
        sqlite(path, c.statements);
        EXPECT_FALSE(ReadFederationHead(path)) << c.what;
    }
    // The plain head made the same way is accepted, which shows that the files above were refused
    // for their oddities and not for being handmade. Its signature is made up, so reading checks
    // the layout only; VerifyFederationSet is a separate step.
    sqlite(path, {create, good});
    EXPECT_TRUE(ReadFederationHead(path));

    const QString data = dir_.path() + "/bad.sqlite";
    const Case dataCases[] = {
        {"a strange column name", {"CREATE TABLE data (\"a b\")", "INSERT INTO data VALUES (1)"}},
        {"two tables", {"CREATE TABLE data (a)", "CREATE TABLE other (a)"}},
        {"an index", {"CREATE TABLE data (a)", "CREATE INDEX i ON data (a)"}},
    };
    // The data file is held to the same strictness as the head: one table, plain column names and
    // nothing beside it.
    for (const Case& c : dataCases) {
        sqlite(data, c.statements);
        EXPECT_FALSE(ReadFederationData(data)) << c.what;
    }
}

TEST_F(FederationSetFilesTest, ASetThatCannotBeWrittenLeavesNothing) {
    FederationSetData bad = rows();
    bad.columns[1] = "Name; DROP";
    FederationSetFiles files;
    EXPECT_FALSE(WriteFederationSet(dir_.path(), head(), bad, key_, &files));
    FederationSetData twice = rows();
    // "number" collides with the first column, "Number", because SQLite does not tell column names
    // apart by case.
    twice.columns[1] = "number";
    EXPECT_FALSE(WriteFederationSet(dir_.path(), head(), twice, key_, &files));
    FederationSetData strange = rows();
    // A list of strings is a valid QVariant but has no form as a column value, so the whole set is
    // refused, not just that cell.
    strange.rows[0][1] = QVariant::fromValue(QStringList{"a"});
    EXPECT_FALSE(WriteFederationSet(dir_.path(), head(), strange, key_, &files));
    EXPECT_FALSE(WriteFederationSet(dir_.path() + "/missing/folder", head(), rows(), key_, &files));
    // The star at the end also catches names with something after the extension, so leftovers
    // count as well as finished files. The two key files in the folder do not match.
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.sqlite*"}, QDir::Files).isEmpty());
}

TEST_F(FederationSetFilesTest, TheStationKeepsOneKeyPairWithItsSecretProtected) {
    const QString file = dir_.path() + "/station.key";
    const QByteArray stored = bytes(file);
    EXPECT_FALSE(stored.contains(key_.secretKey.toBase64()));
    EXPECT_TRUE(stored.contains("secret=enc1:"));
    // Masking with the two read bits and comparing with none set shows that neither the group nor
    // others may read the file.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // A second load must give the stored pair; a new one would no longer match the public key in
    // the sets already signed.
    const auto again = LoadOrCreateStationKey(file, *secrets_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->publicKey, key_.publicKey);
    EXPECT_EQ(again->secretKey, key_.secretKey);
    // Another installation's secret store cannot open it, and a damaged file is never replaced.
    QTemporaryDir other;
    SecretStore otherSecrets(other.path() + "/secret.key");
    otherSecrets.protect("make the key");
    QString why;
    EXPECT_FALSE(LoadOrCreateStationKey(file, otherSecrets, &why));
    EXPECT_FALSE(why.isEmpty());
    // The refused file must stay byte for byte as it was. Writing a new key over it would change
    // the station's identity without a word.
    put(file, "public=abc\n");
    EXPECT_FALSE(LoadOrCreateStationKey(file, *secrets_));
    EXPECT_EQ(bytes(file), "public=abc\n");
    EXPECT_EQ(federationKeyFromText(federationKeyText(key_.publicKey)), key_.publicKey);
    // Qt's plain base64 decoding skips characters it does not know, so an empty result shows that
    // bad text is refused and not decoded in part.
    EXPECT_TRUE(federationKeyFromText("not base64!").isEmpty());
}

}  // namespace
