// The handheld table and client commands, request to exact reply and what they leave in the
// tables: a table's lines and seats, seating and taking off (lines logged), emptying, moving a
// member and merging tables with both bills kept right, guest tables, the last-name search on
// its index, member names and the club-card cover; a connection lost before the commit changes
// nothing, and on PostgreSQL a handheld and a desk working one table at once keep every line.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "members/member_lookups.h"
#include "online/handheld_tables.h"
#include "pos/restaurant_tables.h"
#include "tests/support/handheld_test_context.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"


using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

constexpr int kPlainPos = 1;
constexpr int kMemberPos = 2;

class HandheldTablesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        setDecimalSeparator(QLatin1Char('.'));
        execSql(d(), "DELETE FROM PointsOfSales");
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name, Maingate, MemberIDForPDA) VALUES (?, 'Bar', ?, ?), (?, 'Club', ?, ?)",
                {kPlainPos, true, false, kMemberPos, true, true});
        member(21, 4021, "Ann", "van", "Other", -20);
        member(22, 4022, "Bob", "", "De", 10);
        context_ = std::make_unique<HandheldTestContext>(*data_);
        client_ = HandheldTestContext::loggedIn(QStringLiteral("w1"), 7, kPlainPos);
    }
    void TearDown() override {
        context_.reset();
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    QString run(const QString& request) { return context_->execute(client_, request.toLatin1()); }
    void member(int number, int idMethod, const char* name, const char* interjection, const char* lastName, int amount) {
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Interjection, Lastname, Amount) VALUES (?, ?, ?, ?, ?, ?)",
                {number, idMethod, name, interjection, lastName, amount});
    }
    int table(int pos, const char* name, bool guest = false) {
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, Guest, MEMBER) VALUES (?, ?, 1, ?, ?, ?)", {pos, name, false, guest, false});
        return scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    }
    // A line through the tables' write path: unpaid without a member, a paid round with one.
    int line(int tableId, int product, double amount, const char* total, int clientId = 0) {
        NewTableLine l;
        l.productsNo = product;
        l.productName = QStringLiteral("P%1").arg(product);
        l.amount = amount;
        l.priceInclVat = Money::fromString(QString::fromLatin1(total));
        l.vatPercent = 21;
        l.waiterId = 7;
        l.clientId = clientId;
        return AddTableLine(*data_, tableId, l);
    }
    void seat(int tableId, int clientId) { execSql(d(), "INSERT INTO TableClients (TableNo, ClientID) VALUES (?, ?)", {tableId, clientId}); }
    int count(const char* sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    QVariant opened(int tableId) const { return scalar(d(), "SELECT OpenedAmount FROM tables WHERE ID = ?", {tableId}); }
    Money openedMoney(int tableId) const { return Money::fromVariant(opened(tableId)); }
    // Every table's open bill is the sum of its unpaid lines.
    void expectBillsAreTheirLines() const {
        QSqlQuery q = execSql(d(), "SELECT ID, OpenedAmount FROM tables");
        while (q.next()) {
            const int id = q.value(0).toInt();
            const Money unpaid = Money::fromVariant(
                scalar(d(), "SELECT SUM(PriceInclVAT) FROM TableList WHERE TableNo = ? AND COALESCE(ClientID, 0) = 0", {id}));
            EXPECT_EQ(Money::fromVariant(q.value(1)).raw(), RoundToCents(unpaid).raw()) << "table " << id;
        }
    }

    std::unique_ptr<HandheldTestContext> context_;
    HandheldClient client_;
};

TEST_P(HandheldTablesTest, GetTableSendsTheLinesAndKeepsWhatWasRead) {
    const int t = table(kPlainPos, "Window");
    EXPECT_EQ(run(QStringLiteral("GETTABLE %1").arg(t)), "0;");
    EXPECT_EQ(client_.lastReadTable.tableId, t);
    EXPECT_TRUE(client_.lastReadTable.lines.empty());

    const int a = line(t, 12, 2, "5.00");
    const int b = line(t, 40, 1.5, "0.75", 4021);
    execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, Amount) VALUES (1, ?, 7, 1)", {t});  // no price, no member
    const int c = scalar(d(), "SELECT MAX(ID) FROM TableList").toInt();
    EXPECT_EQ(run(QStringLiteral("GETTABLE %1").arg(t)), "3;12;2;5.00;40;1.5;0.75;7;1;0;");
    ASSERT_EQ(client_.lastReadTable.lines.size(), 3u);
    EXPECT_EQ(client_.lastReadTable.lines[0].lineId, a);
    EXPECT_EQ(client_.lastReadTable.lines[1].lineId, b);
    EXPECT_EQ(client_.lastReadTable.lines[2].lineId, c);
    EXPECT_EQ(client_.lastReadTable.lines[0].stamp,
              scalar(d(), "SELECT Stamp FROM TableList WHERE ID = ?", {a}).toDateTime());

    // Where the point of sale names members, each line carries its member (0 for none).
    client_.Pos = kMemberPos;
    EXPECT_EQ(run(QStringLiteral("GETTABLE %1").arg(t)), "3;12;2;5.00;0;40;1.5;0.75;4021;7;1;0;0;");
    EXPECT_EQ(run("GETTABLE x"), "");
}

TEST_P(HandheldTablesTest, SeatsAreListedAddedOnceAndTakenOffWithTheirLinesLogged) {
    const int t = table(kMemberPos, "Club");
    EXPECT_EQ(run("GETCLIENTSONTABLE 99999"), "0;");
    EXPECT_EQ(run(QStringLiteral("GETCLIENTSONTABLE %1").arg(t)), "0;");

    EXPECT_EQ(run(QStringLiteral("ADDCLIENTTOTABLE 4021 %1").arg(t)), "CLIENTADDED");
    EXPECT_EQ(run(QStringLiteral("ADDCLIENTTOTABLE 4021 %1").arg(t)), "CLIENTADDED");
    EXPECT_EQ(run(QStringLiteral("ADDCLIENTTOTABLE 555 %1").arg(t)), "CLIENTADDED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = ? AND ClientID = 4021", {t}), 1);
    // An unknown member is seated without a name.
    EXPECT_EQ(run(QStringLiteral("GETCLIENTSONTABLE %1").arg(t)), "2;4021;Ann van Other;555;;");
    // No member: no answer; a table that is not there: nothing written.
    EXPECT_EQ(run(QStringLiteral("ADDCLIENTTOTABLE  %1").arg(t)), "");
    EXPECT_EQ(run("ADDCLIENTTOTABLE 4021 99999"), "CLIENTADDED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = 99999"), 0);

    // Bob (4022) never sat here, yet his lines go; each line is logged in the waiter's name.
    line(t, 12, 1, "2.50", 4022);
    line(t, 13, 2, "3.00", 4022);
    line(t, 14, 1, "1.00", 4021);
    line(t, 15, 1, "4.00");
    EXPECT_EQ(run(QStringLiteral("DELETECLIENTFROMTABLE 4022 %1").arg(t)), "CLIENTDELETED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {t}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd WHERE \"table\" = ? AND WaiterName = 'w1'", {t}), 2);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT SUM(Price) FROM DelProd")).raw(), Money::fromCents(550).raw());

    EXPECT_EQ(run(QStringLiteral("DELETECLIENTFROMTABLE 4021 %1").arg(t)), "CLIENTDELETED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = ?", {t}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {t}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 3);
    EXPECT_EQ(openedMoney(t).raw(), Money::fromCents(400).raw());
    EXPECT_EQ(run(QStringLiteral("DELETECLIENTFROMTABLE x %1").arg(t)), "");
}

TEST_P(HandheldTablesTest, EmptyTableLogsEveryLineAndClearsTheBill) {
    const int t = table(kPlainPos, "Window");
    const int other = table(kPlainPos, "Door");
    seat(t, 4021);
    line(t, 12, 1, "2.50");
    line(t, 13, 1, "1.00", 4021);
    line(other, 12, 1, "9.00");
    EXPECT_EQ(run(QStringLiteral("EMPTYTABLE %1").arg(t)), "TABLEEMPTIED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {t}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = ?", {t}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd WHERE \"table\" = ? AND WaiterName = 'w1'", {t}), 2);
    EXPECT_TRUE(opened(t).isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables WHERE ID = ?", {t}), 1);
    EXPECT_EQ(openedMoney(other).raw(), Money::fromCents(900).raw());

    // A table whose clock runs keeps its start: the time played is still to be charged.
    const QTime start(18, 30);
    execSql(d(), "UPDATE tables SET MEMBER = ?, Startdate = ?, StartTime = ? WHERE ID = ?", {true, QDate::currentDate(), start, other});
    EXPECT_EQ(run(QStringLiteral("EMPTYTABLE %1").arg(other)), "TABLEEMPTIED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {other}), 0);
    QSqlQuery q = execSql(d(), "SELECT MEMBER, Startdate, StartTime, OpenedAmount FROM tables WHERE ID = ?", {other});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());
    EXPECT_EQ(q.value(1).toDate(), QDate::currentDate());
    EXPECT_EQ(q.value(2).toTime(), start);
    EXPECT_FALSE(q.value(3).isNull()) << "the bill stays open for the time";
}

TEST_P(HandheldTablesTest, MovingAMemberTakesHisSeatAndLinesAndBothBillsFollow) {
    const int from = table(kPlainPos, "Window");
    const int to = table(kPlainPos, "Door");
    seat(from, 4021);
    seat(from, 4022);
    line(from, 12, 1, "2.50", 4021);
    line(from, 13, 1, "3.00");
    line(from, 14, 1, "1.00", 4022);
    EXPECT_EQ(run(QStringLiteral("MOVECLIENT 4021 %1 %2").arg(from).arg(to)), "CLIENTMOVED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ? AND ClientID = 4021", {to}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {from}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = ? AND ClientID = 4021", {to}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = ?", {from}), 1);
    EXPECT_FALSE(scalar(d(), "SELECT Startdate FROM tables WHERE ID = ?", {to}).isNull()) << "the target's bill opened";
    expectBillsAreTheirLines();
    // Onto a table that does not exist nothing moves (the lines would be lost).
    EXPECT_EQ(run(QStringLiteral("MOVECLIENT 4022 %1 99999").arg(from)), "CLIENTMOVED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {from}), 2);
    EXPECT_EQ(run(QStringLiteral("MOVECLIENT 4022 %1").arg(from)), "");
}

TEST_P(HandheldTablesTest, MoveAllMergesOntoAnOccupiedTable) {
    const int guest = table(kPlainPos, "Party", true);
    const int to = table(kPlainPos, "Door");
    seat(guest, 4021);
    seat(guest, 4022);
    seat(to, 4021);
    line(guest, 12, 1, "2.50");
    line(guest, 13, 1, "1.00", 4022);
    line(to, 14, 2, "6.00");
    execSql(d(), "UPDATE tables SET Ticket = ? WHERE ID = ?", {true, to});
    EXPECT_EQ(run(QStringLiteral("MOVEALL %1 %2").arg(guest).arg(to)), "TABLEMOVED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {to}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = ?", {to}), 2) << "a member seated at both keeps one seat";
    EXPECT_EQ(openedMoney(to).raw(), Money::fromCents(850).raw());
    EXPECT_FALSE(scalar(d(), "SELECT Ticket FROM tables WHERE ID = ?", {to}).toBool()) << "the printed bill no longer holds every line";
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables WHERE ID = ?", {guest}), 0) << "the emptied guest table goes";
    expectBillsAreTheirLines();
}

TEST_P(HandheldTablesTest, GuestTableTakesTheFloorOfThatExactName) {
    execSql(d(), "INSERT INTO Floors (Name) VALUES ('Terrace')");
    const int terrace = scalar(d(), "SELECT MAX(ID) FROM Floors").toInt();
    context_->editSettings().Pos = 3;
    context_->editSettings().CRLocation = -1;
    client_.Pos = kMemberPos;  // the workstation's point of sale counts, not the connection's
    struct Case {
        const char* request;
        const char* name;
        int floor;
    };
    for (const Case& c : {Case{"ADDGUESTTABLE x;Terrace;Smith party", "Smith party", terrace}, Case{"ADDGUESTTABLE x;terrace;Jones", "Jones", -1},
                          Case{"ADDGUESTTABLE x;Nowhere;Lee", "Lee", -1}}) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(run(QString::fromLatin1(c.request)), "TABLEADDED");
        QSqlQuery q = execSql(d(), "SELECT POS, Floor, Guest, LockFirst, TakeAway FROM tables WHERE Name = ?", {c.name});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 3);
        EXPECT_EQ(q.value(1).toInt(), c.floor);
        EXPECT_TRUE(q.value(2).toBool());
        EXPECT_FALSE(q.value(3).toBool());
        EXPECT_FALSE(q.value(4).toBool());
    }
}

TEST_P(HandheldTablesTest, SearchFindsWholeShortNamesAndBeginningsWithoutRegardToCase) {
    member(23, 4023, "Cor", "", "de", 0);
    member(24, 4024, "Dirk", "", "Devries", 0);
    member(25, 4025, "Eva", "", "DEVOS", 0);
    member(26, 4026, "Fien", "", "Dekker", 0);
    member(27, 4027, "Gus", "", "devil", 0);
    member(28, 4028, "Zoe", "", "\xc3\x89lan", 0);  // "Élan": upper-cased beyond ASCII as well
    struct Case {
        const char* request;
        const char* reply;
    };
    for (const Case& c : {
             // one or two letters: that whole last name only
             Case{"SEARCH \x02" "de", "2;De Bob;4022;de Cor;4023;"},
             Case{"SEARCH \x02" "DE", "2;De Bob;4022;de Cor;4023;"},
             // three or more: every name beginning so, by last name whatever its case
             Case{"SEARCH \x02" "dev", "3;devil Gus;4027;DEVOS Eva;4025;Devries Dirk;4024;"},
             Case{"SEARCH \x02" "Devr", "1;Devries Dirk;4024;"},
             Case{"SEARCH \x02" "x", "0;"},
             Case{"SEARCH \x02" "de%", "0;"},
             Case{"SEARCH \x02" "\xe9la", "1;\xc9lan Zoe;4028;"},
         }) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(run(QString::fromLatin1(c.request)), QString::fromLatin1(c.reply));
    }
}

// A server whose last names sort by a language's rules (upper and lower case side by side, as
// most installations have it) puts a member in the range of every way of writing his name's
// beginning: he is still listed once.
TEST_P(HandheldTablesTest, SearchListsEachMemberOnceWhateverTheServersCollation) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite compares text by its code points";
    const QString type = scalar(d(), "SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
                                     "WHERE attrelid = 'members'::regclass AND attname = 'lastname'").toString();
    ASSERT_FALSE(type.isEmpty());
    // A server without ICU, or a database whose encoding ICU does not take (SQL_ASCII), has no
    // such collation: there the text order is by bytes and the case it guards cannot arise.
    try {
        execSql(d(), QStringLiteral("ALTER TABLE Members ALTER COLUMN Lastname TYPE %1 COLLATE \"en-US-x-icu\"").arg(type));
    } catch (const DbError& e) {
        GTEST_SKIP() << "no language collation on this server: " << e.what();
    }
    member(24, 4024, "Dirk", "", "Devries", 0);
    member(25, 4025, "Eva", "", "DEVOS", 0);
    member(26, 4026, "Fien", "", "dekker", 0);
    EXPECT_EQ(run(QStringLiteral("SEARCH \x02" "dev")), "2;DEVOS Eva;4025;Devries Dirk;4024;");
    EXPECT_EQ(run(QStringLiteral("SEARCH \x02" "DE")), "1;De Bob;4022;");
}

TEST_P(HandheldTablesTest, LastNameSearchReadsTheLastNameIndex) {
    // A full scan of the members would read every member for every search on the floor.
    const bool pg = GetParam() == Engine::PostgreSQL;
    if (pg) execSql(d(), "SET enable_seqscan = off");  // a table this small is read whole where it can be
    for (const auto& [text, whole] : {std::pair{QStringLiteral("de"), true}, std::pair{QStringLiteral("dev"), false},
                                      std::pair{QStringLiteral("Devries"), false}}) {
        const LastNameSearchStatement st = BuildLastNameSearch(text, whole);
        const StatementPlan plan{st.sql, queryPlan(d(), pg, st.sql, st.params)};
        SCOPED_TRACE(plan.lines.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(plan.lines.join(QLatin1Char('\n')).contains(QStringLiteral("ix_members_id_lastname"), Qt::CaseInsensitive));
        EXPECT_EQ(fullScans({plan}, QStringLiteral("members")), QStringList());
    }
    if (pg) execSql(d(), "SET enable_seqscan = on");
}

TEST_P(HandheldTablesTest, MemberNameAndClubCardCover) {
    struct Case {
        const char* request;
        const char* reply;
    };
    member(29, 0, "No", "", "Card", 50);  // a member without a card of his own
    ws().MaxCredit = 0;  // the server's own copy of the settings counts
    context_->editSettings().MaxCredit = 25;
    for (const Case& c : {
             Case{"GETMEMBERNAME 4021", "Ann Other"}, Case{"GETMEMBERNAME 999", "0"}, Case{"GETMEMBERNAME x", "0"},
             Case{"GETMEMBERNAME 0", "0"}, Case{"CHECKCLUBCARD 0 1", "0"},
             // balance -20 with a credit of 25
             Case{"CHECKCLUBCARD 4021 5", "1"}, Case{"CHECKCLUBCARD 4021 5,00", "1"}, Case{"CHECKCLUBCARD 4021 5.01", "0"},
             Case{"CHECKCLUBCARD 4021 6", "0"}, Case{"CHECKCLUBCARD 4022 35", "1"}, Case{"CHECKCLUBCARD 4022 35.01", "0"},
             Case{"CHECKCLUBCARD 999 1", "0"}, Case{"CHECKCLUBCARD x 1", "0"}, Case{"CHECKCLUBCARD 4021 five", "0"},
         }) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(run(QString::fromLatin1(c.request)), QString::fromLatin1(c.reply));
    }
    EXPECT_EQ(scalar(d(), "SELECT Amount FROM Members WHERE Number = 21").toInt(), -20) << "a check charges nothing";
}

TEST_P(HandheldTablesTest, AConnectionLostBeforeTheCommitChangesNothing) {
    const int t = table(kPlainPos, "Window");
    const int other = table(kPlainPos, "Door");
    seat(t, 4021);
    line(t, 12, 1, "2.50", 4021);
    line(t, 13, 1, "3.00");
    context_->open = false;
    for (const QString& request : {QStringLiteral("ADDCLIENTTOTABLE 4022 %1").arg(t), QStringLiteral("DELETECLIENTFROMTABLE 4021 %1").arg(t),
                                   QStringLiteral("EMPTYTABLE %1").arg(t), QStringLiteral("MOVECLIENT 4021 %1 %2").arg(t).arg(other),
                                   QStringLiteral("MOVEALL %1 %2").arg(t).arg(other), QStringLiteral("ADDGUESTTABLE x;;Lost")}) {
        SCOPED_TRACE(request.toStdString());
        EXPECT_EQ(run(request), "");
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {t}), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 2);
        EXPECT_EQ(openedMoney(t).raw(), Money::fromCents(300).raw());
    }
}

// The log refusing a line half-way (here: a rule on the log's product name) leaves the table as
// it was: the lines deleted and logged before it come back, with the seat and the bill.
TEST_P(HandheldTablesTest, ALogRefusedHalfWayChangesNothing) {
    const int t = table(kPlainPos, "Window");
    seat(t, 4021);
    line(t, 12, 1, "2.50", 4021);
    line(t, 14, 1, "1.00");
    line(t, 16, 1, "4.00", 4022);
    line(t, 13, 1, "3.00");  // refused
    line(t, 13, 1, "5.00", 4022);  // refused
    if (GetParam() == Engine::PostgreSQL)
        execSql(d(), "ALTER TABLE DelProd ADD CONSTRAINT refuse_p13 CHECK (ProductName <> 'P13')");
    else
        execSql(d(), "CREATE TRIGGER refuse_p13 BEFORE INSERT ON DelProd WHEN NEW.ProductName = 'P13' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    for (const QString& request : {QStringLiteral("EMPTYTABLE %1").arg(t), QStringLiteral("DELETECLIENTFROMTABLE 4022 %1").arg(t)}) {
        SCOPED_TRACE(request.toStdString());
        context_->logLines.clear();
        EXPECT_EQ(run(request), "");
        EXPECT_EQ(context_->logLines.size(), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {t}), 5);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = ? AND ClientID = 4021", {t}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 0);
        EXPECT_EQ(openedMoney(t).raw(), Money::fromCents(400).raw());
    }
}

// A handheld moving members and whole tables between two tables while a desk keeps adding lines
// to them: every line ends on one of the two, and each bill is the sum of its lines.
TEST_P(HandheldTablesTest, AHandheldAndADeskOnOneTableKeepEveryLine) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite runs one writer at a time";
    const int a = table(kPlainPos, "A");
    const int b = table(kPlainPos, "B");
    seat(a, 4021);
    for (int i = 0; i < 5; ++i) line(a, 10 + i, 1, "1.00", i % 2 ? 4021 : 0);
    constexpr int kRounds = 25;
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            HandheldTestContext ctx(data);
            HandheldClient c = HandheldTestContext::loggedIn(QStringLiteral("w1"), 7, kPlainPos);
            for (int i = 0; i < kRounds; ++i) {
                const int from = i % 2 ? b : a, to = i % 2 ? a : b;
                const QString move = i % 3 == 0 ? QStringLiteral("MOVECLIENT 4021 %1 %2").arg(from).arg(to)
                                                : QStringLiteral("MOVEALL %1 %2").arg(from).arg(to);
                const QString reply = ctx.execute(c, move.toLatin1());
                if (reply.isEmpty()) failures[0] = QStringLiteral("no answer to %1: %2").arg(move, ctx.logLines.join(QLatin1Char('|')));
            }
        } else {
            for (int i = 0; i < kRounds; ++i) {
                NewTableLine l;
                l.productsNo = 99;
                l.productName = QStringLiteral("desk");
                l.priceInclVat = Money::fromCents(100);
                l.vatPercent = 21;
                l.clientId = i % 2 ? 4021 : 0;
                AddTableLine(data, i % 2 ? a : b, l);
            }
        }
    });
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo IN (?, ?)", {a, b}), 5 + kRounds);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 5 + kRounds);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients"), 1);
    expectBillsAreTheirLines();
}

// Two handhelds merging two tables onto each other at once, and moving a member back and forth:
// both tables are locked in one order, so neither waits for the other for ever, and every line
// and seat ends on one of the two.
TEST_P(HandheldTablesTest, TwoHandheldsMovingBetweenTwoTablesInOppositeWaysKeepEverything) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite runs one writer at a time";
    const int a = table(kPlainPos, "A");
    const int b = table(kPlainPos, "B");
    seat(a, 4021);
    seat(b, 4022);
    for (int i = 0; i < 4; ++i) line(i % 2 ? a : b, 10 + i, 1, "1.00", i < 2 ? 0 : (i % 2 ? 4021 : 4022));
    constexpr int kRounds = 30;
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        HandheldTestContext ctx(data);
        HandheldClient c = HandheldTestContext::loggedIn(QStringLiteral("w%1").arg(desk), 7, kPlainPos);
        const int from = desk == 0 ? a : b, to = desk == 0 ? b : a;
        for (int i = 0; i < kRounds; ++i) {
            const QString move = i % 2 ? QStringLiteral("MOVEALL %1 %2").arg(from).arg(to)
                                       : QStringLiteral("MOVECLIENT %1 %2 %3").arg(desk == 0 ? 4021 : 4022).arg(from).arg(to);
            if (ctx.execute(c, move.toLatin1()).isEmpty()) failures[desk] = move + QStringLiteral(": ") + ctx.logLines.value(ctx.logLines.size() - 1);
        }
    });
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo IN (?, ?)", {a, b}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo IN (?, ?)", {a, b}), 2);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ClientID) FROM TableClients"), 2);
    expectBillsAreTheirLines();
}

// Two handhelds seating the same members at one table at once: each member gets one seat.
TEST_P(HandheldTablesTest, TwoHandheldsSeatingOneMemberGiveOneSeat) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite runs one writer at a time";
    const int t = table(kMemberPos, "Club");
    constexpr int kMembers = 30;
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        HandheldTestContext ctx(data);
        HandheldClient c = HandheldTestContext::loggedIn(QStringLiteral("w%1").arg(desk), 7, kMemberPos);
        for (int i = 0; i < kMembers; ++i)
            if (ctx.execute(c, QStringLiteral("ADDCLIENTTOTABLE %1 %2").arg(5000 + i).arg(t).toLatin1()) != QLatin1String("CLIENTADDED"))
                failures[desk] = ctx.logLines.join(QLatin1Char('|'));
    });
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableClients WHERE TableNo = ?", {t}), kMembers);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ClientID) FROM TableClients WHERE TableNo = ?", {t}), kMembers);
}

VELDESK_INSTANTIATE_ENGINES(HandheldTablesTest);

}  // namespace
