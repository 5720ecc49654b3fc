// The member page's tools on the club database: the address from each country's post-code
// tables, the Swiss bank of a clearing number, the magnetic-card encoding with its claim of the
// card code, points given by hand, a day's record edits and the personal comments' save.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "members/edit_access_log.h"
#include "members/member_fields.h"
#include "members/member_page_tools.h"
#include "members/member_store.h"
#include "platform/device_port.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <functional>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

class MemberPageToolsTest : public DataTest {
protected:
    void member(int number, const QString& name, const QString& last, const QVariant& fsno = QVariant()) {
        execSql(d(), "INSERT INTO Members (Number, Name, Interjection, Lastname, FSNo, Points) VALUES (?, ?, '', ?, ?, 0)",
                {number, name, last, fsno});
    }
    QVariant fsno(int number) { return scalar(d(), "SELECT FSNo FROM Members WHERE Number = ?", {number}); }
};

struct PostCodeCase {
    const char* what;
    int postCodes;
    const char* zip;
    const char* house;
    bool houseBefore;
    // expected; nullptr: left as it was
    const char* zipShown;
    const char* city;
    const char* address;
};

TEST_P(MemberPageToolsTest, AddressFromEachCountrysPostCodeTables) {
    execSql(d(), "INSERT INTO Plaats (ID, Plaats) VALUES (1, 'Utrecht')");
    execSql(d(), "INSERT INTO Straat (ID, Straat) VALUES (5, 'Oudegracht')");
    execSql(d(), "INSERT INTO Postcode (Postcode, PlaatsID, StraatID) VALUES ('3511AB', 1, 5), ('3511XX', 1, 99), ('3511YY', 42, 5)");
    execSql(d(), "INSERT INTO ZipCodesBelg (Zip, Place) VALUES ('9000', 'Gent')");
    execSql(d(), "INSERT INTO ZipCodesSuisse (Zip, Place) VALUES ('8001', 'Zürich')");
    execSql(d(), "INSERT INTO ZipCodesNorg (Zip, Place) VALUES ('0150', 'Oslo')");
    execSql(d(), "INSERT INTO ZipCodesGreek (ZIP, PLACE) VALUES ('123 45', 'Athina')");
    const QString lux = QStringLiteral("INSERT INTO luxcodes (ZIP, Start, %1, City, Street) VALUES (?, ?, ?, ?, ?)")
                            .arg(data_->dialect().ident("End"));
    execSql(d(), lux, {"L-1234", 1, 9, "Luxembourg", "Rue Basse"});
    execSql(d(), lux, {"L-1234", 10, 29, "Luxembourg", "Rue Haute"});
    execSql(d(), lux, {"L-1234", 30, 99, "Luxembourg", "Rue Neuve"});
    execSql(d(), lux, {"L-5555", 40, 50, "Esch", "Grand-Rue"});
    const PostCodeCase cases[] = {
        {"NL: street and place, typed loosely", 1, "3511 ab", "12", false, nullptr, "Utrecht", "Oudegracht 12"},
        {"NL: a code whose street is missing keeps the address", 1, "3511XX", "1", false, nullptr, "Utrecht", nullptr},
        {"NL: a code whose place is missing keeps the city", 1, "3511YY", "1", false, nullptr, nullptr, "Oudegracht 1"},
        {"NL: unknown code empties both", 1, "9999ZZ", "1", false, nullptr, "", ""},
        {"BE", 2, "9 000", "", false, nullptr, "Gent", nullptr},
        {"BE unknown empties the city only", 2, "1111", "", false, nullptr, "", nullptr},
        {"CH", 5, "8001", "", false, nullptr, "Zürich", nullptr},
        {"NO", 6, "0150", "", false, nullptr, "Oslo", nullptr},
        {"GR typed without the blank", 7, "12345", "", false, nullptr, "Athina", nullptr},
        {"GR typed with the blank", 7, "123 45", "", false, nullptr, "Athina", nullptr},
        {"LU: prefix and the range holding 15", 4, "1234", "15", false, "L-1234", "Luxembourg", "Rue Haute 15"},
        {"LU: house number first", 4, "L-1234", "15", true, nullptr, "Luxembourg", "15 Rue Haute"},
        {"LU: no range holds it: the last row", 4, "L-1234", "150", false, nullptr, "Luxembourg", "Rue Neuve 150"},
        {"LU: not a number counts as 0: the last row", 4, "L-1234", "x", false, nullptr, "Luxembourg", "Rue Neuve x"},
        {"LU: a single row whatever the number", 4, "5555", "3", false, "L-5555", "Esch", "Grand-Rue 3"},
        {"LU: empty code, no prefix, nothing found", 4, "", "15", false, nullptr, "", ""},
        {"no tables (3)", 3, "1234", "1", false, nullptr, nullptr, nullptr},
    };
    for (const PostCodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        PostCodeQuery q;
        q.postCodes = c.postCodes;
        q.zip = QString::fromUtf8(c.zip);
        q.houseNumber = QString::fromUtf8(c.house);
        q.separator = QStringLiteral(" ");
        q.houseBefore = c.houseBefore;
        const PostCodeAddress a = LookUpPostCodeAddress(*data_, q);
        EXPECT_EQ(a.lookedUp, c.postCodes != 3);
        auto check = [](const std::optional<QString>& got, const char* want) {
            if (!want) {
                EXPECT_FALSE(got.has_value()) << got.value_or(QString()).toStdString();
            } else {
                EXPECT_EQ(got.value_or(QStringLiteral("<unset>")), QString::fromUtf8(want));
            }
        };
        check(a.zip, c.zipShown);
        check(a.city, c.city);
        check(a.address, c.address);
    }
    // A typed code is a value, never a part of the statement.
    PostCodeQuery hostile{2, QStringLiteral("9000' OR '1'='1"), QString(), QString(), false};
    EXPECT_EQ(LookUpPostCodeAddress(*data_, hostile).city, QString());
}

TEST_P(MemberPageToolsTest, TheSwissBankOfAClearingNumber) {
    execSql(d(), "INSERT INTO Bankclearingsuissenew (BcNr, BcNrNeu, BankINstitut) VALUES ('230', '80808', 'Raiffeisen'), ('700', '', '')");
    execSql(d(), "INSERT INTO SuiseBanksandnumbers (BcNr, BankINstitut) VALUES ('230', 'UBS alt'), ('444', 'Kantonalbank'), ('700', 'ZKB')");
    struct {
        const char* typed;
        const char* bank;
        const char* newNumber;  // nullptr: none
    } cases[] = {
        {"80808", "Raiffeisen", nullptr},   // a new number
        {"230", "UBS alt", "80808"},        // an old number and what replaced it
        {"444", "Kantonalbank", nullptr},   // old, not replaced
        {"700", "ZKB", ""},                 // the new table's row has no bank: the old table's
        {"999", "", nullptr},               // unknown: the bank emptied
        {" ", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const SwissBank b = LookUpSwissBank(*data_, QString::fromLatin1(c.typed));
        EXPECT_EQ(b.bank, QString::fromLatin1(c.bank));
        if (c.newNumber) {
            EXPECT_EQ(b.newNumber.value_or("<none>"), QString::fromLatin1(c.newNumber));
        } else {
            EXPECT_FALSE(b.newNumber.has_value());
        }
    }
}

TEST_P(MemberPageToolsTest, EncodingWritesTheLineAndThenTheCardCode) {
    member(300, "Ann", "Peeters");
    member(301, "Bob", "Smith", 301);  // already his own code: encoded again
    member(5, "Cid", "Jones", 302);    // holds the code member 302 would get
    member(302, "Dan", "Brown");
    MemberStore store(*data_);

    RecordingDevicePort port;
    EXPECT_EQ(EncodeMemberCard(store, port, 300), CardEncoding::Encoded);
    EXPECT_EQ(port.written(), QByteArray("\x1BSmw;|1300|2300|3300|\r\n"));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(fsno(300).toInt(), 300);

    RecordingDevicePort again;
    EXPECT_EQ(EncodeMemberCard(store, again, 301), CardEncoding::Encoded);
    EXPECT_EQ(fsno(301).toInt(), 301);

    // Another member holds the code: nothing goes to the encoder, nothing is written.
    RecordingDevicePort taken;
    EXPECT_EQ(EncodeMemberCard(store, taken, 302), CardEncoding::CodeInUse);
    EXPECT_EQ(taken.writeCount(), 0);
    EXPECT_TRUE(fsno(302).isNull());

    // A port that does not open, or refuses the line: the code stays as it was.
    execSql(d(), "UPDATE Members SET FSNo = NULL WHERE Number = 300");
    RecordingDevicePort closed;
    closed.refuseOpen = true;
    QString error;
    EXPECT_EQ(EncodeMemberCard(store, closed, 300, &error), CardEncoding::PortFailed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(fsno(300).isNull());
    RecordingDevicePort refusing;
    refusing.refuseWritesAfter = 0;
    EXPECT_EQ(EncodeMemberCard(store, refusing, 300), CardEncoding::PortFailed);
    EXPECT_TRUE(fsno(300).isNull());
    // A second code claim in the same connection still works afterwards.
    RecordingDevicePort fine;
    EXPECT_EQ(EncodeMemberCard(store, fine, 300), CardEncoding::Encoded);
    EXPECT_EQ(fsno(300).toInt(), 300);

    RecordingDevicePort nobody;
    EXPECT_EQ(EncodeMemberCard(store, nobody, 4242), CardEncoding::NoMember);
    EXPECT_EQ(nobody.writeCount(), 0);
}

namespace {
// An encoder that notes whether a transaction was open on the desk's connection while the line
// went out, and lets another desk act at that moment.
class WatchingEncoder : public RecordingDevicePort {
public:
    explicit WatchingEncoder(QString connection) : connection_(std::move(connection)) {}
    bool write(const QByteArray& bytes) override {
        inTransaction = inTransaction || transactionOpen(connection_);
        if (whileWriting) whileWriting();
        return RecordingDevicePort::write(bytes);
    }
    bool inTransaction = false;
    std::function<void()> whileWriting;

private:
    QString connection_;
};
}  // namespace

TEST_P(MemberPageToolsTest, TheEncoderIsWrittenOutsideATransactionAndACodeTakenMeanwhileIsNotLinked) {
    member(310, "Gil", "Maes");
    member(311, "Hal", "Wouters");
    MemberStore store(*data_);

    WatchingEncoder plain(data_->database().connectionName());
    EXPECT_EQ(EncodeMemberCard(store, plain, 310), CardEncoding::Encoded);
    EXPECT_FALSE(plain.inTransaction);
    EXPECT_EQ(fsno(310).toInt(), 310);

    // While the card is in the encoder another desk links the same code to member 311: the code
    // stays his, member 310's is not changed, and the desk is told the card is not his.
    execSql(d(), "UPDATE Members SET FSNo = NULL WHERE Number = 310");
    WatchingEncoder raced(data_->database().connectionName());
    raced.whileWriting = [&] {
        MemberStore other(*data_);
        EXPECT_EQ(other.linkCardCode(311, QStringLiteral("FSNo"), 310), MemberStore::CardCodeLink::Linked);
    };
    EXPECT_EQ(EncodeMemberCard(store, raced, 310), CardEncoding::EncodedCodeLost);
    EXPECT_FALSE(raced.inTransaction);
    EXPECT_EQ(raced.writeCount(), 1);
    EXPECT_TRUE(fsno(310).isNull());
    EXPECT_EQ(fsno(311).toInt(), 310);
}

// Desk one encodes member 400 while desk two links code 400 to member 6 at the same moment: one
// of them holds the code afterwards, never both.
TEST_P(MemberPageToolsTest, TwoDesksNeverGiveOneCodeTwice) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "two connections writing at once: the server's lock";
    for (int round = 0; round < 10; ++round) {
        const int number = 400 + round;
        member(number, "Eve", "Round");
        member(1000 + round, "Fay", "Other");
        QString failures[2];
        std::atomic<int> won{0};
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            MemberStore store(data);
            if (desk == 0) {
                RecordingDevicePort port;
                if (EncodeMemberCard(store, port, number) == CardEncoding::Encoded) ++won;
            } else if (store.linkCardCode(1000 + round, QStringLiteral("FSNo"), number) == MemberStore::CardCodeLink::Linked) {
                ++won;
            }
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(won.load(), 1) << round;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE FSNo = ?", {number}).toInt(), 1) << round;
    }
}

TEST_P(MemberPageToolsTest, PointsByHand) {
    member(7, "Ann", "Peeters");
    execSql(d(), "UPDATE Members SET Points = 10 WHERE Number = 7");
    EXPECT_TRUE(AddPointsByHand(*data_, 7, QStringLiteral(" 25 ")));
    QSqlQuery q = execSql(d(), "SELECT Type, Change, Reason, before, after, ClientID FROM Points");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 14);
    EXPECT_EQ(q.value(1).toInt(), 25);
    EXPECT_EQ(q.value(2).toString(), GetCaption(2135));
    EXPECT_EQ(q.value(3).toInt(), 10);
    EXPECT_EQ(q.value(4).toInt(), 35);
    EXPECT_EQ(q.value(5).toInt(), 7);
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(AddPointsByHand(*data_, 7, QStringLiteral("-5")));
    EXPECT_EQ(scalar(d(), "SELECT Points FROM Members WHERE Number = 7").toInt(), 30);
    for (const char* typed : {"x", "0", "", "2.5"}) EXPECT_FALSE(AddPointsByHand(*data_, 7, QString::fromLatin1(typed))) << typed;
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Points").toInt(), 2);
}

TEST_P(MemberPageToolsTest, ADaysRecordEditsWithTheMembersNames) {
    member(7, "Ann", "Peeters");
    TUser user;
    user.Number = 3;
    user.Name = QStringLiteral("Desk");
    const QDate day(2026, 5, 4);
    LogEditAccess(*data_, 7, "before the day", user, QDateTime(day.addDays(-1), QTime(23, 59, 59)));
    LogEditAccess(*data_, 7, "at midnight", user, QDateTime(day, QTime(0, 0)));
    LogEditAccess(*data_, 8, "member gone", user, QDateTime(day, QTime(9, 30)));
    LogEditAccess(*data_, 7, "last second", user, QDateTime(day, QTime(23, 59, 59)));
    LogEditAccess(*data_, 7, "next day", user, QDateTime(day.addDays(1), QTime(0, 0)));
    const std::vector<DayEditEntry> rows = EditsOfDay(*data_, day);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].operation, "at midnight");
    EXPECT_EQ(rows[0].clientName, MemberFullNameField("Ann", "", "Peeters"));
    EXPECT_EQ(rows[0].userName, "Desk");
    EXPECT_EQ(rows[0].editDate, QDateTime(day, QTime(0, 0)));
    EXPECT_EQ(rows[1].operation, "member gone");
    EXPECT_EQ(rows[1].clientNo, 8);
    EXPECT_EQ(rows[1].clientName, QString());
    EXPECT_EQ(rows[2].operation, "last second");
    EXPECT_TRUE(EditsOfDay(*data_, day.addDays(5)).empty());
}

TEST_P(MemberPageToolsTest, TheCommentsAreSavedUnlessAnotherDeskChangedThem) {
    member(7, "Ann", "Peeters");
    execSql(d(), "UPDATE Members SET Memo = 'first' WHERE Number = 7");
    MemberStore store(*data_);
    const QString stamped = StampPersonalComment("first", QDateTime(QDate(2026, 1, 2), QTime(8, 0)), "Desk", '-');
    EXPECT_TRUE(store.saveComments(7, "first", stamped).saved);
    EXPECT_EQ(scalar(d(), "SELECT Memo FROM Members WHERE Number = 7").toString(), stamped);
    // Another desk wrote meanwhile: refused, its text kept.
    execSql(d(), "UPDATE Members SET Memo = 'theirs' WHERE Number = 7");
    const MemberSaveResult r = store.saveComments(7, stamped, stamped + "more");
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, kMsgMemberChangedElsewhere);
    EXPECT_EQ(scalar(d(), "SELECT Memo FROM Members WHERE Number = 7").toString(), "theirs");
    EXPECT_EQ(store.saveComments(99, "", "x").message, kMsgMemberDeletedElsewhere);
}

VELDESK_INSTANTIATE_ENGINES(MemberPageToolsTest);

}  // namespace
