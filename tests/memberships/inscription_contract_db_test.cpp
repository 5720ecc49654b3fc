// The contract side of an inscription on the database: the contract page's rows and counts,
// the group a contract inscription still lacks (179), undoing a group's contract reservations
// (each booked slot's line cancelled once with its give-back, the places counted again once, the
// rows gone, in one transaction), and a new inscription's save taking over the member's open
// reservations after question 327, in its own transaction, one desk winning a line two link.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "memberships/inscription_contract.h"
#include "memberships/inscription_save.h"
#include "memberships/memberships_hooks.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;
constexpr int kOther = 13;
constexpr int kType = 3;          // contract type with rights on groups 1 and 2
constexpr int kInscription = 50;  // kMember's contract inscription
// This date is a Tuesday, which the page test relies on for its weekday text. The group's later
// slots are whole weeks after it.
const QDate kTue(2030, 3, 5);
// Four days before the first slot, so the slots being cancelled are all still to come.
const QDateTime kNow(QDate(2030, 3, 1), QTime(9, 0));

// SetUp lays down one member with a contract inscription and its rights, and the helpers add
// slots, booking lines and contract rows. They are plain inserts that keep nothing in step with
// each other: a test must pass a slot a booked count that matches the lines it adds, or the
// recounts after a cancellation prove nothing.
class InscriptionContractTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base SetUp can return without a database, and the inserts below need one.
        if (!data_) return;
        CurrentUser().Number = 3;
        CurrentUser().AccessLevel = 7;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        for (int m : {kMember, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Days, Points, Minutes, Amount, BirthDate) "
                         "VALUES (?, 'A', 'B', 0, 0, 0, 0, ?)",
                    {m, QDate(1990, 6, 1)});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (1, 'Courts', ?), (2, 'Spinning', ?), (3, 'Events', ?)",
                {false, false, true});
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name) VALUES (6, 1, 'Court 1'), (7, 1, 'Court 2'), (8, 2, 'Bike room'), "
                     "(9, 3, 'Gala')");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Contract) VALUES (?, 'Contract', ?)", {kType, true});
        // The ResID column holds a group number here, 1 or 2, and not one of the resources 6 to 9.
        // Group 1 allows two visits a week without a total; group 2 allows ten in total without a
        // weekly limit. NULL stands for a limit that is not set.
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID, Visits, VisitsPerWeek) VALUES (?, 1, NULL, 2), (?, 2, 10, NULL)",
                {kType, kType});
        // VisitsDone starts at 5, so giving back two visits leaves 3, and giving them back twice
        // would show as 1.
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, MaxVisits, VisitsDone, Status, StartDate, EndDate) "
                     "VALUES (?, ?, ?, 20, 5, 1, ?, ?)",
                {kInscription, kMember, kType, QDate(2030, 3, 1), QDate(2030, 5, 31)});
    }

    // A slot lasts one hour and has room for 4. The start must be text in the form 19:00:00, since
    // the end is worked out by parsing it. Adding the hour to a QTime wraps at midnight, so a
    // start after 23:00 would get an end earlier than its start.
    int slot(int resId, const QDate& day, const char* start, int booked) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) VALUES (?, ?, ?, ?, 4, ?, 0)",
                {resId, day, QString::fromLatin1(start), QTime::fromString(QString::fromLatin1(start)).addSecs(3600), booked});
        return scalar(d(), "SELECT MAX(ID) FROM Reservations").toInt();
    }
    // By default, an open reservation of the member at 19:00 on the first Tuesday, priced 12.50,
    // tied to no slot and no inscription. Tests name just the fields that differ, and designated
    // initializers have to follow the order of declaration here.
    struct Line {
        int atom = 0;
        int resId = 6;
        QDate day = kTue;
        const char* start = "19:00:00";
        int cliNum = kMember;
        int status = srRESERVED;
        int subscr = 0;
        int extStatus = 0;
        int borrVisits = 0;
        const char* price = "12.50";
    };
    // The one subscr value goes into both SubscrID and InscrType. The booking moment is the same
    // for every line, so a test that depends on which was booked first has to change it
    // afterwards.
    int line(const Line& l) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, SubscrID, "
                     "InscrType, ExtStatus, BorrVisits, Price, Bookdate, BookTime) VALUES (?, ?, ?, ?, 0, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
                {l.atom, l.resId, l.day, QString::fromLatin1(l.start), l.cliNum, l.status, l.subscr, l.subscr, l.extStatus,
                 l.borrVisits, QString::fromLatin1(l.price), QDate(2030, 2, 1), QStringLiteral("10:00:00")});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    // Always belongs to kInscription. Status 1 is a booked date and 0 one that could not be
    // booked. Without a line ID the row stores NULL, which leaves slot, date and time as the way
    // to find the booking line.
    void contractRow(int resId, int group, const QDate& day, const char* start, int status, int lineId = 0) {
        execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status, ResDetID) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {kInscription, resId, group, day, QString::fromLatin1(start), status, lineId > 0 ? QVariant(lineId) : QVariant()});
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    int lineStatus(int id) { return count("SELECT Status FROM ReservDetails WHERE ID = ?", {id}); }
    int booked(int atom) { return count("SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}); }

    // Group 1's contract: two Tuesdays booked (the member's line on each), a third whose slot
    // holds only another client's line, one Tuesday not booked; group 2 booked once.
    struct GroupOne {
        int atom1, atom2, atom3, mine1, mine2, theirs2, theirs3;
    };
    // Slot counts match the lines by hand: 1 for the member alone, 2 where the other client is
    // there too, 1 for the other client alone. Both of the member's lines carry one borrowed
    // visit, which cancelling gives back. The contract rows name no line. The third one says
    // booked although the member has no line on that slot, so undoing must not touch the
    // stranger's line there.
    GroupOne bookedGroupOne() {
        GroupOne g{};
        g.atom1 = slot(6, kTue, "19:00:00", 1);
        g.atom2 = slot(6, kTue.addDays(7), "19:00:00", 2);
        g.atom3 = slot(6, kTue.addDays(14), "19:00:00", 1);
        g.mine1 = line({.atom = g.atom1, .status = srRESERVEDINSCR, .subscr = kInscription, .borrVisits = 1});
        g.mine2 = line({.atom = g.atom2, .day = kTue.addDays(7), .status = srRESERVEDINSCR, .subscr = kInscription, .borrVisits = 1});
        g.theirs2 = line({.atom = g.atom2, .day = kTue.addDays(7), .cliNum = kOther});
        g.theirs3 = line({.atom = g.atom3, .day = kTue.addDays(14), .cliNum = kOther});
        contractRow(6, 1, kTue, "19:00:00", 1);
        contractRow(6, 1, kTue.addDays(7), "19:00:00", 1);
        contractRow(6, 1, kTue.addDays(14), "19:00:00", 1);
        contractRow(7, 1, kTue.addDays(21), "19:00:00", 0);
        contractRow(8, 2, kTue.addDays(1), "09:00:00", 1);
        return g;
    }

    InscriptionTypeRecord saleType() {
        InscriptionTypeRecord t;
        t.Name = QStringLiteral("Courts");
        t.Type = 1;
        t.Active = true;
        t.PeriodUnits = kUnitMonths;
        t.MaxPeriod = 3;
        t.PaymentPeriod = 1;
        t.AmountInclVAT = Money::fromString("60.00");
        t.AmountInclVat2 = t.AmountInclVAT;
        t.VATPercent = 21;
        // The new ID is put back into the record at once, because the rights row below and newSale
        // both need it.
        t.ID = insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(t)).toInt();
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID, VisitsPerWeek) VALUES (?, 1, 2)", {*t.ID});
        return t;
    }
    // A three-month sale starting today to the same member, with no question handler set. The
    // tests add confirmLinkReservations themselves to choose the answer.
    InscriptionSaveInput newSale(const InscriptionTypeRecord& type) {
        InscriptionSaveInput in;
        in.type = type;
        in.isNew = true;
        in.memberNumber = kMember;
        in.paymentChoice = 1;
        in.today = QDate(2030, 3, 1);
        in.userNumber = 3;
        in.shownTypeName = type.Name;
        InscriptionRecord& r = in.row;
        r.Type = type.Type;
        r.SubscrID = type.ID.value_or(0);
        r.ClientID = kMember;
        r.Status = kInscrActive;
        r.TypeDef = 1;
        r.StartDate = QDate(2030, 3, 1);
        r.EndDate = QDate(2030, 5, 31);
        r.StartPayDate = r.StartDate;
        r.PriceInclVat = type.AmountInclVAT;
        r.VATPercent = 21;
        return in;
    }
};

}  // namespace

TEST_P(InscriptionContractTest, ThePageShowsTheRightsAndTheCurrentGroupsRows) {
    // Group 0 asks for no group in particular, and the page falls back on the first right, group
    // 1. No contract rows exist yet, so booking is offered and undoing is not.
    ContractPageView fresh = ReadContractPage(*data_, kInscription, kType, 0);
    ASSERT_EQ(fresh.rights.size(), 2u);
    EXPECT_EQ(fresh.rights[0].groupName, "Courts");
    EXPECT_EQ(fresh.rights[0].visitsPerWeek, 2);
    EXPECT_FALSE(fresh.rights[0].visits);
    EXPECT_EQ(fresh.currentGroup, 1);
    EXPECT_TRUE(fresh.bookVisible);
    EXPECT_FALSE(fresh.unbookVisible);
    EXPECT_EQ(fresh.rights[0].location, "");
    EXPECT_EQ(ContractGroupMissing(*data_, kInscription, kType), std::optional<QString>("Courts"));

    bookedGroupOne();
    const ContractPageView one = ReadContractPage(*data_, kInscription, kType, 1);
    ASSERT_EQ(one.rows.size(), 4u);
    // The count follows the status of the contract rows and not the booking lines: the third
    // Tuesday counts as booked although the member has no line on it.
    EXPECT_EQ(one.booked, 3);
    EXPECT_EQ(one.notBooked, 1);
    EXPECT_EQ(one.bookedText, "3 OK");
    EXPECT_EQ(one.notBookedText, "1 not booked");
    EXPECT_EQ(one.rows[0].weekday, "Tuesday");
    EXPECT_EQ(one.rows[0].statusText, "OK");
    EXPECT_EQ(one.rows[3].statusText, "not booked");
    EXPECT_EQ(one.rows[3].location, "Court 2");
    EXPECT_FALSE(one.bookVisible);
    EXPECT_TRUE(one.unbookVisible);
    EXPECT_EQ(one.rights[0].location, "Court 1");
    // Both rights show where they are booked, also the one that is not the current group.
    EXPECT_EQ(one.rights[1].location, "Bike room");
    // A long name: a group's location is cut to 24 characters, a row's to 32.
    execSql(d(), "UPDATE Resourses SET Name = ? WHERE ID = 6", {QStringLiteral("Court 1 under the big roof, north side")});
    const ContractPageView longName = ReadContractPage(*data_, kInscription, kType, 1);
    EXPECT_EQ(longName.rights[0].location, "Court 1 under the big ro");
    EXPECT_EQ(longName.rows[0].location, "Court 1 under the big roof, nort");
    execSql(d(), "UPDATE Resourses SET Name = 'Court 1' WHERE ID = 6");
    // Group 2 has its single row from bookedGroupOne. With rows for both groups, nothing is
    // lacking any more, which the next check confirms.
    EXPECT_EQ(ReadContractPage(*data_, kInscription, kType, 2).rows.size(), 1u);
    EXPECT_EQ(ContractGroupMissing(*data_, kInscription, kType), std::nullopt);

    // A type without Contract never lacks anything.
    execSql(d(), "UPDATE InscrTypes SET Contract = ?", {false});
    // With the rows gone, both groups would be lacking again, so the empty answer now comes from
    // the type's Contract flag alone.
    execSql(d(), "DELETE FROM ContractReserv");
    EXPECT_EQ(ContractGroupMissing(*data_, kInscription, kType), std::nullopt);
}

TEST_P(InscriptionContractTest, UnbookCancelsEachBookedLineOnceAndDeletesTheGroupsRows) {
    const GroupOne g = bookedGroupOne();
    const ContractUnbookResult r = UnbookContractGroup(*data_, kInscription, 1, kMember, kNow);
    // Two lines are cancelled but four rows deleted: the row without a line of the member and the
    // row that was never booked go as well.
    EXPECT_EQ(r.linesCancelled, 2);
    EXPECT_EQ(r.rowsDeleted, 4);
    EXPECT_EQ(lineStatus(g.mine1), srCANCELED);
    EXPECT_EQ(lineStatus(g.mine2), srCANCELED);
    EXPECT_EQ(lineStatus(g.theirs2), srRESERVED);
    EXPECT_EQ(lineStatus(g.theirs3), srRESERVED);
    // Counted again once: the member's place freed, the other client's kept; a slot without
    // the member's line keeps its count.
    EXPECT_EQ(booked(g.atom1), 0);
    EXPECT_EQ(booked(g.atom2), 1);
    EXPECT_EQ(booked(g.atom3), 1);
    // Each cancelled line gives back its one borrowed visit: 5 − 2 = 3.
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {kInscription}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE GroupID = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE GroupID = 2"), 1);
    // With group 1's rows gone, the page offers booking for it again.
    EXPECT_TRUE(ReadContractPage(*data_, kInscription, kType, 1).bookVisible);

    // Again: nothing left to cancel.
    EXPECT_EQ(UnbookContractGroup(*data_, kInscription, 1, kMember, kNow).linesCancelled, 0);
    // A second run finds no contract rows, so the visits are not given back twice.
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {kInscription}), 3);
}

// The member booked the slot himself before the contract did: the contract's own line goes.
TEST_P(InscriptionContractTest, UnbookCancelsTheContractsOwnLine) {
    const int atom = slot(6, kTue, "19:00:00", 2);
    const int own = line({.atom = atom});
    const int contract = line({.atom = atom, .status = srRESERVEDINSCR, .subscr = kInscription});
    // Both lines belong to the same member on the same slot, so member and time alone cannot tell
    // them apart. The contract's line is made the later one, and the contract row names it by ID,
    // so picking the member's oldest line would cancel the wrong one.
    execSql(d(), "UPDATE ReservDetails SET BookTime = '11:00:00' WHERE ID = ?", {contract});
    contractRow(6, 1, kTue, "19:00:00", 1, contract);
    EXPECT_EQ(UnbookContractGroup(*data_, kInscription, 1, kMember, kNow).linesCancelled, 1);
    EXPECT_EQ(lineStatus(contract), srCANCELED);
    EXPECT_EQ(lineStatus(own), srRESERVED);
    EXPECT_EQ(booked(atom), 1);
}

TEST_P(InscriptionContractTest, AnUnbookThatFailsMidwayLeavesEverything) {
    const GroupOne g = bookedGroupOne();
    int calls = 0;
    // This is a reference into the hook registry, so assigning to it changes what
    // UnbookContractGroup calls. The copy in real does the work for the calls let through and puts
    // the hook back afterwards.
    auto& hook = data_->hooks().get<MembershipsHooks>().unbookContractSlot;
    const auto real = hook;
    hook = [&](TData& data, int m, int res, const QDate& day, const QTime& start, int line, const QDateTime& now) {
        // The first slot is really cancelled and the second throws before anything is done for it.
        // That leaves work behind which has to be rolled back.
        if (++calls == 2) throw DbError(QStringLiteral("refused"));
        return real(data, m, res, day, start, line, now);
    };
    EXPECT_THROW(UnbookContractGroup(*data_, kInscription, 1, kMember, kNow), DbError);
    hook = real;
    // The first line had already been cancelled when the error came. Its old status, its slot's
    // count and all four contract rows show that the whole transaction was undone, not just the
    // failing step.
    EXPECT_EQ(lineStatus(g.mine1), srRESERVEDINSCR);
    EXPECT_EQ(booked(g.atom1), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE GroupID = 1"), 4);
}

TEST_P(InscriptionContractTest, TwoDesksUnbookingTheSameGroupCancelOnce) {
    const GroupOne g = bookedGroupOne();
    std::atomic<int> cancelled{0};
    QString failures[2];
    // Each desk works through the TData it is handed and not through the fixture's own. The total
    // is atomic because both desks add to it, and how the two cancellations are divided between
    // them is not checked.
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        cancelled += UnbookContractGroup(data, kInscription, 1, kMember, kNow).linesCancelled;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(cancelled.load(), 2);
    EXPECT_EQ(booked(g.atom1), 0);
    EXPECT_EQ(booked(g.atom2), 1);
    // A double cancellation would also show here, as 1 instead of 3.
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {kInscription}), 3);
}

// Three open bookings in one week, a right of 2 a week: the two earliest are taken over after
// 327 with 2, a reserved one on the inscription at 0.00, a booked one keeping its status; a
// no-show and a line on another inscription never; No leaves every line as it was.
TEST_P(InscriptionContractTest, TheSaveLinksTheOpenReservationsWithinTheLimits) {
    // 5, 6 and 7 March 2030 fall in the same week, and the new type allows two visits a week on
    // group 1, so the line of the 7th is left over. The remaining lines are there to be passed by:
    // a no-show, one already on another inscription, and one with the status srCAME.
    const InscriptionTypeRecord type = saleType();
    WorkstationSettings settings;
    settings.RelinkRes = true;
    const int noShow = line({.day = QDate(2030, 3, 4), .start = "08:00:00", .extStatus = vsNOTDONE});
    const int onOther = line({.day = QDate(2030, 3, 4), .start = "09:00:00", .status = srRESERVEDINSCR, .subscr = kInscription});
    const int first = line({.day = QDate(2030, 3, 5)});
    const int second = line({.day = QDate(2030, 3, 6), .status = srBOOKED});
    const int third = line({.day = QDate(2030, 3, 7)});
    const int came = line({.day = QDate(2030, 3, 3), .status = srCAME});

    InscriptionSaveInput in = newSale(type);
    int askedWith = -1;
    // Notes the number offered and answers No. The first save must still go through, as the answer
    // concerns the reservations and not the sale.
    in.confirmLinkReservations = [&](int n) {
        askedWith = n;
        return false;
    };
    ASSERT_TRUE(SaveInscription(*data_, in, settings).saved);
    EXPECT_EQ(askedWith, 2);
    // The one line with an inscription is the one that had it from the start.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE COALESCE(SubscrID, 0) <> 0"), 1);

    in.confirmLinkReservations = [&](int n) {
        askedWith = n;
        return true;
    };
    const InscriptionSaveResult r = SaveInscription(*data_, in, settings);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.reservationsLinked, 2);
    // Reads the price as Money, so the comparison does not depend on how an engine writes the
    // decimal. An empty Money equals 0.00.
    auto fields = [&](int id) {
        QSqlQuery q = execSql(d(), "SELECT SubscrID, Status, Price FROM ReservDetails WHERE ID = ?", {id});
        q.next();
        return std::tuple(q.value(0).toInt(), q.value(1).toInt(), Money::fromString(q.value(2).toString()));
    };
    EXPECT_EQ(fields(first), std::tuple(r.inscriptionId, srRESERVEDINSCR, Money()));
    // The booked line gets the new inscription and the zero price like the first, but its status
    // is not turned into srRESERVEDINSCR.
    EXPECT_EQ(fields(second), std::tuple(r.inscriptionId, srBOOKED, Money()));
    EXPECT_EQ(fields(third), std::tuple(0, srRESERVED, Money::fromString("12.50")));
    EXPECT_EQ(fields(noShow), std::tuple(0, srRESERVED, Money::fromString("12.50")));
    EXPECT_EQ(fields(onOther), std::tuple(kInscription, srRESERVEDINSCR, Money::fromString("12.50")));
    EXPECT_EQ(fields(came), std::tuple(0, srCAME, Money::fromString("12.50")));

    // Without the setting nothing is asked.
    askedWith = -1;
    settings.RelinkRes = false;
    // A new open line in a later week, where the weekly right is still unused. There is something
    // to link, so the silence comes from the setting.
    line({.day = QDate(2030, 3, 12)});
    ASSERT_TRUE(SaveInscription(*data_, in, settings).saved);
    EXPECT_EQ(askedWith, -1);
}

// A line linked by another desk between the question and the save is skipped; two desks
// linking the same open line link it once.
TEST_P(InscriptionContractTest, AnOpenLineIsLinkedOnce) {
    const int open = line({});
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, Status) VALUES (60, ?, ?, 1), (61, ?, ?, 1)",
            {kMember, kType, kMember, kType});
    std::atomic<int> linked{0};
    QString failures[2];
    // Both desks try to put the same line on a different inscription, 60 or 61. The transaction is
    // opened and committed by the caller, here the test.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        Transaction tx(data.database());
        linked += LinkOpenReservations(data, 60 + desk, {open});
        tx.commit();
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(linked.load(), 1);
    const int owner = count("SELECT SubscrID FROM ReservDetails WHERE ID = ?", {open});
    // Which desk wins is left open; what counts is that the line ends up on one of the two and
    // that one link in all was reported.
    EXPECT_TRUE(owner == 60 || owner == 61) << owner;
    EXPECT_EQ(lineStatus(open), srRESERVEDINSCR);
    // A line that already has an inscription is not linked again, whichever of the two holds it,
    // and the call reports 0 without an error.
    EXPECT_EQ(LinkOpenReservations(*data_, 60, {open}), 0);
}

// Runs the bodies above for the fixture's parameters; TEST_P alone only defines them.
VELDESK_INSTANTIATE_ENGINES(InscriptionContractTest);
