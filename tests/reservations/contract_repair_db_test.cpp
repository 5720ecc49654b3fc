// The repair of contract reservations: who may run it, a contract client's duplicate lines on a
// slot (the active one kept, the other removed with its give-back and the slot counted again),
// the contract rows added for lines on contract inscriptions in one statement, and two desks
// repairing at once.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "memberships/contract_reservations.h"
#include "reservations/contract_repair.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kClient = 12;
constexpr int kOther = 13;
constexpr int kContract = 50;    // contract inscription of kClient (type 3)
constexpr int kPlain = 51;       // ordinary inscription of kClient (type 4)
constexpr int kOtherContract = 52;
const QDate kDay(2030, 6, 11);
const QDateTime kNow(QDate(2030, 6, 1), QTime(9, 0));

TUser manager() {
    TUser u;
    u.Number = 3;
    u.AccessLevel = 7;
    return u;
}

class ContractRepairTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        for (int m : {kClient, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (?, 'A', 'B', 0, 0)", {m});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Contract) VALUES (3, 'Contract', ?), (4, 'Fitness', ?)", {true, false});
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, MaxVisits, VisitsDone, Status) VALUES "
                     "(?, ?, 3, 20, 5, 1), (?, ?, 4, 20, 5, 1), (?, ?, 3, 20, 5, 1)",
                {kContract, kClient, kPlain, kClient, kOtherContract, kOther});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (6, 'Court 1', 1), (7, 'Court 2', 1), (8, 'Hall', 2)");
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) "
                     "VALUES (1, 6, ?, '10:00:00', '11:00:00', 4, 0, 0)", {kDay});
    }
    void contractRow(int inscription, int resId = 6, int group = 1, const char* start = "10:00:00") {
        execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (?, ?, ?, ?, ?, 1)",
                {inscription, resId, group, kDay, QString::fromLatin1(start)});
    }
    struct Line {
        int status = srRESERVEDINSCR;
        int cliNum = kClient;
        int subscr = kContract;
        int borrVisits = 0;
        int resId = 6;
        int cliType = 0;
        int secondPlayer = 0;  // takes no place
        const char* start = "10:00:00";
    };
    int line(const Line& l) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, SubscrID, "
                     "InscrType, BorrVisits, SecondPlayer) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {l.resId, kDay, QString::fromLatin1(l.start), l.cliType, l.cliNum, l.secondPlayer ? 0 : 1, l.status, l.subscr,
                 l.subscr, l.borrVisits, l.secondPlayer});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    bool exists(int lineId) { return count("SELECT COUNT(*) FROM ReservDetails WHERE ID = ?", {lineId}) == 1; }
    int slotBooked() { return count("SELECT QtyBooked FROM Reservations WHERE ID = 1"); }
    int visitsDone(int inscription = kContract) {
        return count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {inscription});
    }
    ContractRepairResult repair(const TUser& user = manager(), bool yes = true, int stopAfter = -1) {
        ContractRepairHooks h;
        h.confirm = [&] {
            ++asked_;
            return yes;
        };
        h.progress = [stopAfter](int done, int) { return stopAfter < 0 || done < stopAfter; };
        return RepairContractReservations(*data_, user, h, kNow);
    }
    int asked_ = 0;
};

// The duplicate lines of a contract client on one slot, case by case: which stay, and the slot's
// places as the lines that stay take them (stored wrong beforehand, so the recount shows).
TEST_P(ContractRepairTest, DuplicateLinesOfAContractClient) {
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::vector<bool> stays;
        int booked;
    };
    const Case cases[] = {
        {"a cancelled and an active line: the cancelled one goes",
         {{.status = srCANCELED}, {.status = srRESERVEDINSCR}}, {false, true}, 1},
        {"the active line first, the cancelled after it",
         {{.status = srRESERVEDINSCR}, {.status = srCANCELED}}, {true, false}, 1},
        {"two active lines: the first stays", {{}, {.status = srCAMEINSCR}}, {true, false}, 1},
        {"a replaced line counts as not active", {{.status = srREPLACED}, {.status = srRESERVED}}, {false, true}, 1},
        {"only cancelled lines: none is removed", {{.status = srCANCELED}, {.status = srCANCELED}}, {true, true}, 0},
        {"one line: nothing to do", {{}}, {true}, 1},
        {"another client's line beside his: his own", {{}, {.cliNum = kOther, .subscr = 0}}, {true, true}, 2},
        {"a client group of the same number is another client", {{.subscr = 0, .cliType = rtGROUP}, {}}, {true, true}, 1},
        {"a line at another start is another slot", {{}, {.start = "11:00:00"}}, {true, true}, 2},
    };
    contractRow(kContract);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ReservDetails");
        std::vector<int> ids;
        for (const Line& l : c.lines) ids.push_back(line(l));
        execSql(d(), "UPDATE Reservations SET QtyBooked = 3 WHERE ID = 1");
        const ContractRepairResult r = repair();
        ASSERT_EQ(r.outcome, ContractRepairOutcome::Done);
        int gone = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(exists(ids[i]), c.stays[i]) << "line " << i;
            gone += c.stays[i] ? 0 : 1;
        }
        EXPECT_EQ(r.linesRemoved, gone);
        if (gone > 0) EXPECT_EQ(slotBooked(), c.booked);
        else EXPECT_EQ(slotBooked(), 3);  // a slot with nothing removed is left alone
    }
}

// Without a contract row on the slot a client's two lines are not the repair's to judge.
TEST_P(ContractRepairTest, LinesOfAClientWithoutAContractRowStay) {
    const int a = line({.subscr = kPlain});
    const int b = line({.status = srCANCELED, .subscr = kPlain});
    contractRow(kContract, 6, 1, "12:00:00");  // his contract is at another time
    EXPECT_EQ(repair().linesRemoved, 0);
    EXPECT_TRUE(exists(a));
    EXPECT_TRUE(exists(b));
}

// The removed line gives back what it took; the line a contract row names is the one kept; a
// second player beside the client stays with the kept line.
TEST_P(ContractRepairTest, TheRemovedLineGivesBackAndTheNamedLineStays) {
    const int first = line({.borrVisits = 1});
    const int named = line({.borrVisits = 1});
    const int partner = line({.cliNum = kOther, .subscr = 0, .secondPlayer = 1});
    execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, ResDetID, GroupID, ResDate, StartTime, Status) "
                 "VALUES (?, 6, ?, 1, ?, '10:00:00', 1)", {kContract, named, kDay});
    const ContractRepairResult r = repair();
    EXPECT_EQ(r.linesRemoved, 1);
    EXPECT_EQ(r.slotsRepaired, 1);
    EXPECT_FALSE(exists(first));
    EXPECT_TRUE(exists(named));
    EXPECT_TRUE(exists(partner));
    EXPECT_EQ(visitsDone(), 4);  // the removed line's visit back
    EXPECT_EQ(count("SELECT BorrVisits FROM ReservDetails WHERE ID = ?", {named}), 1);
    EXPECT_EQ(slotBooked(), 1);  // the second player takes no place
}

// A contract row that named a cancelled line names the active line that stays.
TEST_P(ContractRepairTest, TheContractRowNamesTheLineThatStays) {
    const int cancelled = line({.status = srCANCELED});
    const int active = line({});
    execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, ResDetID, GroupID, ResDate, StartTime, Status) "
                 "VALUES (?, 6, ?, 1, ?, '10:00:00', 1)", {kContract, cancelled, kDay});
    EXPECT_EQ(repair().linesRemoved, 1);
    EXPECT_FALSE(exists(cancelled));
    EXPECT_EQ(count("SELECT ResDetID FROM ContractReserv WHERE InscrID = ?", {kContract}), active);
}

// The contract rows added for lines on contract inscriptions, case by case.
TEST_P(ContractRepairTest, MissingContractRows) {
    struct Row {
        int inscription;
        int resId;
        int group;
        const char* start;
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::vector<Row> before;
        std::vector<Row> after;  // the rows of the day after the repair, by inscription, group, start
    };
    const Case cases[] = {
        {"a contract line without its row gets one", {{}}, {}, {{kContract, 6, 1, "10:00:00"}}},
        {"a row there already: nothing added", {{}}, {{kContract, 7, 1, "10:00:00"}}, {{kContract, 7, 1, "10:00:00"}}},
        {"an ordinary inscription: no row", {{.subscr = kPlain}}, {}, {}},
        {"no inscription: no row", {{.subscr = 0}}, {}, {}},
        {"an inscription that is gone: no row", {{.subscr = 99}}, {}, {}},
        {"a cancelled contract line: no row", {{.status = srCANCELED}}, {}, {}},
        {"a resource that is gone: no row", {{.resId = 44}}, {}, {}},
        {"two courts of one group at one time: one row, on the lower court",
         {{.resId = 7}, {.resId = 6, .start = "10:00:00"}}, {}, {{kContract, 6, 1, "10:00:00"}}},
        {"two groups: a row each", {{.resId = 6}, {.resId = 8}}, {}, {{kContract, 6, 1, "10:00:00"}, {kContract, 8, 2, "10:00:00"}}},
        {"two clients' contracts: a row each",
         {{}, {.cliNum = kOther, .subscr = kOtherContract, .start = "11:00:00"}}, {},
         {{kContract, 6, 1, "10:00:00"}, {kOtherContract, 6, 1, "11:00:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM ContractReserv");
        for (const Line& l : c.lines) line(l);
        for (const Row& r : c.before) contractRow(r.inscription, r.resId, r.group, r.start);
        const ContractRepairResult r = repair();
        EXPECT_EQ(r.rowsAdded, int(c.after.size() - c.before.size()));
        QSqlQuery q = execSql(d(), "SELECT InscrID, ResID, GroupID, StartTime, Status, ResDate FROM ContractReserv "
                                   "ORDER BY InscrID, GroupID, StartTime");
        size_t i = 0;
        for (; q.next(); ++i) {
            ASSERT_LT(i, c.after.size());
            EXPECT_EQ(q.value(0).toInt(), c.after[i].inscription);
            EXPECT_EQ(q.value(1).toInt(), c.after[i].resId);
            EXPECT_EQ(q.value(2).toInt(), c.after[i].group);
            EXPECT_EQ(q.value(3).toTime(), QTime::fromString(QString::fromLatin1(c.after[i].start), Qt::ISODate));
            EXPECT_EQ(q.value(4).toInt(), 1);
            EXPECT_EQ(q.value(5).toDate(), kDay);
        }
        EXPECT_EQ(i, c.after.size());
        // A second run finds nothing more to add.
        EXPECT_EQ(AddMissingContractReservations(*data_), 0);
    }
}

// Duplicate contract rows cannot be stored: the table's key holds one row per inscription,
// booking group, date and start, so there is nothing for the repair to remove there.
TEST_P(ContractRepairTest, TheKeyHoldsOneContractRowPerSlotDate) {
    contractRow(kContract);
    EXPECT_THROW(contractRow(kContract, 7), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv"), 1);
}

// Who may run it and what a refusal leaves: nothing read, nothing written.
TEST_P(ContractRepairTest, RightConfirmationAndStop) {
    const int cancelled = line({.status = srCANCELED});
    line({});
    line({.cliNum = kOther, .subscr = kOtherContract, .start = "11:00:00"});  // a row missing
    contractRow(kContract);
    TUser clerk;
    clerk.Number = 8;
    clerk.AccessLevel = 2;
    clerk.ManageItem1 = NoRightsString();
    TUser granted = clerk;
    granted.ManageItem1[kRightContractRepair - 1] = QLatin1Char('1');
    const ContractRepairResult refused = repair(clerk);
    EXPECT_EQ(refused.outcome, ContractRepairOutcome::NoRight);
    EXPECT_EQ(asked_, 0);  // not even asked
    EXPECT_EQ(repair(granted, false).outcome, ContractRepairOutcome::NotConfirmed);
    EXPECT_EQ(asked_, 1);
    EXPECT_TRUE(exists(cancelled));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv"), 1);
    // Stopped after the first slot: that slot stays repaired, no rows are added.
    const ContractRepairResult stopped = repair(granted, true, 1);
    EXPECT_EQ(stopped.outcome, ContractRepairOutcome::Stopped);
    EXPECT_EQ(stopped.linesRemoved, 1);
    EXPECT_FALSE(exists(cancelled));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv"), 1);
    const ContractRepairResult done = repair(granted);
    EXPECT_EQ(done.outcome, ContractRepairOutcome::Done);
    EXPECT_EQ(done.rowsAdded, 1);
    const struct {
        ContractRepairOutcome outcome;
        int status;
    } exits[] = {{ContractRepairOutcome::Done, 0},
                 {ContractRepairOutcome::NoRight, kRepairExitNoRight},
                 {ContractRepairOutcome::NotConfirmed, kRepairExitNotConfirmed},
                 {ContractRepairOutcome::Stopped, kRepairExitStopped}};
    for (const auto& e : exits) EXPECT_EQ(ContractRepairExitStatus(e.outcome), e.status);
}

// Two desks repairing at once: each duplicate line goes once with one give-back, and each
// missing row is added once, neither desk failing.
TEST_P(ContractRepairTest, TwoDesksRepairingAtOnce) {
    contractRow(kContract);
    contractRow(kContract, 6, 1, "11:00:00");
    const int keptA = line({});
    line({.borrVisits = 1});
    const int keptB = line({.start = "11:00:00"});
    line({.borrVisits = 1, .start = "11:00:00"});
    for (const char* start : {"12:00:00", "13:00:00"}) line({.cliNum = kOther, .subscr = kOtherContract, .start = start});
    std::atomic<int> removed{0};
    std::atomic<int> added{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        ContractRepairHooks h;
        h.confirm = [] { return true; };
        const ContractRepairResult r = RepairContractReservations(data, manager(), h, kNow);
        removed += r.linesRemoved;
        added += r.rowsAdded;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(removed.load(), 2);
    EXPECT_EQ(added.load(), 2);
    EXPECT_TRUE(exists(keptA));
    EXPECT_TRUE(exists(keptB));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ?", {kClient}), 2);
    EXPECT_EQ(visitsDone(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv"), 4);
}

VELDESK_INSTANTIATE_ENGINES(ContractRepairTest);

}  // namespace
