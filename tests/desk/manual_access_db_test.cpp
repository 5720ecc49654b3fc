// The manual access desk without its window: whom a search finds, the validity label and its
// sound, and what a check-in registers (bookings of the moment, an inscription inside or outside
// its schedule, a company inscription, a membership, the second check-in within the fitness
// hours), and the points of a visit through the standard hooks.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/settings/workstation_settings.h"
#include "desk/gate_passes.h"
#include "desk/manual_access.h"
#include "desk/visits.h"
#include "tests/desk/checkin_fixture.h"
#include "tests/desk/recording_ticket_printer.h"

using namespace vd;
using namespace vd::test;

namespace {

// The tests call the desk's functions directly, without a window, and read the result from both
// the returned struct and the database rows. Each starts from default workstation settings and one
// prepared member, kMember. A check-in is described by checkinOn, which fixes the member, the
// source and the moment now_, and is run with hooks(), the standard hooks whose information
// messages land in shown_. Tests that need another situation change a copy of the request or
// replace a single hook. The tests with two desks at once give each desk its own TData, so the
// desks meet in the database.
class ManualAccessTest : public CheckinFixture {
protected:
    void SetUp() override {
        CheckinFixture::SetUp();
        // A skip in the base SetUp returns from the base alone; without this check the statements
        // below would still run.
        if (IsSkipped()) return;
        // ws() is shared by the whole process, so settings left by another test are wiped here and
        // again in TearDown.
        ws() = WorkstationSettings();
        // Every way of finding the member gets a different value, so a search that succeeds shows
        // which column it matched.
        execSql(d(), "UPDATE Members SET IDMethod = 1010, BarCode = '$777', FSNo = 5555, Par2 = 6666, Name = 'Bo' WHERE Number = ?",
                {kMember});
    }
    void TearDown() override {
        ws() = WorkstationSettings();
        CheckinFixture::TearDown();
    }
    QSqlDatabase d() const { return data_->database(); }
    int visitsDone(int id) { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {id}).toInt(); }
    int visitRows() { return scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(); }
    // Fields not set here keep the defaults of DeskCheckin, which stand for a press of the button
    // with the member found and shown. now_ is 10:00 on the fixture's day; the times in the tests
    // below are chosen around it.
    DeskCheckin checkinOn(int id, DeskSource source = DeskSource::Inscription) const {
        DeskCheckin c;
        c.memberNumber = kMember;
        c.source = source;
        c.selectedId = id;
        c.visitDate = today();
        c.now = now_;
        return c;
    }
    DeskCheckinHooks hooks() {
        // 7 is the user number; it comes back as UserID on the visit row.
        DeskCheckinHooks h = standardDeskCheckinHooks(7);
        // The lambda holds this, so the returned hooks may not outlive the fixture.
        h.visit.showInfo = [this](int n) { shown_.push_back(n); };
        return h;
    }
    // Without a maxVisits argument a null integer is written, which leaves the membership without
    // a visit limit. Each call also adds a type row of its own, named Gold.
    int addMembership(const QDate& start, const QDate& end, QVariant maxVisits = QVariant(QMetaType(QMetaType::Int)), int done = 0) {
        const int type = insertRow(*data_, "MShipsTypes", {{"Name", "Gold"}}).toInt();
        return insertRow(*data_, "MemberShips",
                         {{"ClientID", kMember}, {"MShipID", type}, {"StartDate", start}, {"EndDate", end},
                          {"MaxVisits", maxVisits}, {"VisitsDone", done}, {"Status", 1}})
            .toInt();
    }
    std::vector<int> shown_;
};

TEST_P(ManualAccessTest, SearchesFollowTheDollarBarcodeAndSecondCardRules) {
    struct Case {
        const char* name;
        DeskSearchField field;
        QString text;
        bool use2BarCode, use2Swipe, swipeAsKey;
        int chipCard;
        std::optional<int> member;
        int message, caption;
        QString fieldAfter;
    };
    // Something typed that finds nobody gives message 51, while nothing read gives caption 445 and
    // no message. The last column is the text left in the field: "$1010" comes back as "1010", but
    // with Use2BarCode "$777" keeps its sign because the sign is part of the stored code.
    const Case cases[] = {
        {"number", DeskSearchField::Number, "1010", false, false, false, 0, kMember, 0, 0, "1010"},
        {"number loses its $", DeskSearchField::Number, "$1010", false, false, false, 0, kMember, 0, 0, "1010"},
        {"not a number searches 0", DeskSearchField::Number, "10x", false, false, false, 0, std::nullopt, 51, 0, "10x"},
        {"unknown number", DeskSearchField::Number, "4242", false, false, false, 0, std::nullopt, 51, 0, "4242"},
        {"bar code tried again with $", DeskSearchField::Number, "777", true, false, false, 0, kMember, 0, 0, "777"},
        {"bar code keeps its $", DeskSearchField::Number, "$777", true, false, false, 0, kMember, 0, 0, "$777"},
        {"card code", DeskSearchField::CardCode, "5555", false, false, false, 0, kMember, 0, 0, "5555"},
        {"second card code without Use2Swipe", DeskSearchField::CardCode, "6666", false, false, false, 0, std::nullopt, 51, 0, "6666"},
        {"second card code with Use2Swipe", DeskSearchField::CardCode, "6666", false, true, false, 0, kMember, 0, 0, "6666"},
        {"empty: nothing read", DeskSearchField::Number, " ", false, false, false, 0, std::nullopt, 0, 445, " "},
        {"empty with SwipeAsKey: silent", DeskSearchField::Number, "", false, false, true, 0, std::nullopt, 0, 0, ""},
        {"empty card code ignores SwipeAsKey", DeskSearchField::CardCode, "", false, false, true, 0, std::nullopt, 0, 445, ""},
        {"empty: the chip card", DeskSearchField::Number, "", false, false, false, kMember, kMember, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh struct per case keeps one case's flags from reaching the next. It goes both into
        // ws() and into the call, so the two cannot disagree.
        WorkstationSettings s;
        s.Use2BarCode = c.use2BarCode;
        s.Use2Swipe = c.use2Swipe;
        s.SwipeAsKey = c.swipeAsKey;
        ws() = s;
        DeskSearch search{c.field, c.text, c.chipCard, 0};
        const DeskSearchResult r = FindDeskMember(*data_, search, s);
        EXPECT_EQ(r.member, c.member);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.caption, c.caption);
        EXPECT_EQ(r.fieldText, c.fieldAfter);
        // Silence needs all three conditions: SwipeAsKey, the number field and an empty text. The
        // card code field with the same setting still shows caption 445.
        EXPECT_EQ(r.silent, c.swipeAsKey && c.field == DeskSearchField::Number && c.text.isEmpty());
        if (c.member) {
            // The kind of identification follows the source of the number: a chip card number
            // other than 0 gives kIdentChipCard, typed text gives kIdentTyped.
            EXPECT_EQ(r.identKind, c.chipCard ? kIdentChipCard : kIdentTyped);
        }
    }
}

// The steps build on one another: the same inscription goes from running, to past its warning
// date, to overlaid by a stop period. Changing the order changes the expected results.
TEST_P(ManualAccessTest, ValidityLabelAndItsSound) {
    // Nothing valid: red 125, the refusal sound.
    DeskValidity v = DeskValidityOf(*data_, kMember, true, today());
    EXPECT_EQ(v.caption, kCapDeskNotValid);
    EXPECT_EQ(v.colour, kDeskRed);
    EXPECT_FALSE(v.inStopPeriod);
    // The birthday flag is true here as well, so this also shows that a refusal goes before the
    // birthday sound.
    EXPECT_EQ(DeskSoundFor(*data_, v, true, today()), kDeskSoundRefused);

    // A running inscription: green; the birthday sound before the welcome.
    const int ins = addInscription({{"ExpirDate", today().addDays(20)}});
    v = DeskValidityOf(*data_, kMember, true, today());
    EXPECT_EQ(v.caption, kCapDeskValid);
    EXPECT_EQ(v.colour, kDeskGreen);
    EXPECT_EQ(v.inscriptionId, ins);
    EXPECT_EQ(DeskSoundFor(*data_, v, true, today()), kDeskSoundBirthday);
    EXPECT_EQ(DeskSoundFor(*data_, v, false, today()), kDeskSoundWelcome);

    // Running out (its warning date passed): orange, the near-the-end sound.
    execSql(d(), "UPDATE Inscriptions SET ExpirDate = ? WHERE ID = ?", {today().addDays(-1), ins});
    // The warning date is now yesterday while the inscription itself still runs, so the caption
    // stays valid and the colour alone changes.
    v = DeskValidityOf(*data_, kMember, true, today());
    EXPECT_EQ(v.caption, kCapDeskValid);
    EXPECT_EQ(v.colour, kDeskOrange);
    EXPECT_EQ(DeskSoundFor(*data_, v, false, today()), kDeskSoundNearEnd);

    // A stop period lasting until he checks in: red 1177 and no automatic check-in; ShowMember
    // knows no stop periods.
    addStop(today().addDays(-3), QDate(), true);
    // The inscription is still the orange one of the step before; the stop period outranks it and
    // turns the label red.
    v = DeskValidityOf(*data_, kMember, true, today());
    EXPECT_EQ(v.caption, kCapDeskStopped);
    EXPECT_EQ(v.colour, kDeskRed);
    EXPECT_TRUE(v.inStopPeriod);
    // Same member, day and data; the false leaves stop periods out of the answer.
    EXPECT_NE(DeskValidityOf(*data_, kMember, false, today()).caption, kCapDeskStopped);
}

TEST_P(ManualAccessTest, WhatTheDeskShowsOfTheMember) {
    // The birth date must share its day and month with the fixture's today(), whatever the year.
    // Moving the fixture to another day breaks the birthday check below.
    execSql(d(), "UPDATE Members SET BirthDate = ?, Message = 'Pays cash' WHERE Number = ?", {QDate(1990, 6, 4), kMember});
    insertVisit(*data_, {{"ClientID", kMember}, {"VisitDate", today().addDays(-3)}, {"Checkin", QTime(9, 0)}, {"Status", 1}});
    // ShowMesToDate is the last day on which the message is shown: today still gives "Team day",
    // tomorrow gives an empty text.
    insertRow(*data_, "GroupMessages", {{"PersID", kMember}, {"ShowMesToDate", today()}, {"Message", "Team day"}});
    DeskMemberFacts f = ReadDeskMemberFacts(*data_, kMember, today());
    EXPECT_EQ(f.fullName, "Bo Member");
    EXPECT_EQ(f.idMethod, 1010);
    EXPECT_EQ(f.cardCode, 5555);
    EXPECT_TRUE(f.birthday);
    EXPECT_EQ(f.lastVisit, today().addDays(-3));
    EXPECT_EQ(f.personalMessage, "Pays cash");
    EXPECT_EQ(f.groupMessage, "Team day");
    // The next day: no birthday, the group message is over.
    f = ReadDeskMemberFacts(*data_, kMember, today().addDays(1));
    EXPECT_FALSE(f.birthday);
    EXPECT_TRUE(f.groupMessage.isEmpty());
}

TEST_P(ManualAccessTest, BookingsAwaitingCheckinAreCheckedInAllAtOnce) {
    execSql(d(), "UPDATE Resourses SET ConfirmMethod = 1 WHERE ID = ?", {resource_});
    const int ins = addInscription();
    // At 10:00 both the booking of that minute and the one starting five minutes later are due for
    // check-in. The cancelled line and the one at 14:00 are there to be passed over.
    const int a = addBooking(today(), QTime(10, 0));
    const int b = addBooking(today(), QTime(10, 5));
    addBooking(today(), QTime(10, 0), {{"Status", 2}});  // cancelled
    addBooking(today(), QTime(14, 0));                   // later today
    // The vectors are compared in order, so the lines must come back as a, then b.
    EXPECT_EQ(BookingsAwaitingCheckin(*data_, kMember, now_), (std::vector<int>{a, b}));
    EXPECT_TRUE(HasBookingLinesToday(*data_, kMember, today()));
    EXPECT_FALSE(HasBookingLinesToday(*data_, kMember, today().addDays(1)));

    // An inscription is selected, yet the waiting bookings go first: the result reports two
    // bookings and no caption, and no staff visit is written for the inscription.
    const DeskCheckinResult r = RunDeskCheckin(*data_, checkinOn(ins), hooks());
    EXPECT_EQ(r.message, kMsgDeskBookingsCheckedIn);
    EXPECT_EQ(r.bookings, 2);
    EXPECT_EQ(r.caption, 0);
    for (int line : {a, b}) EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {line}).toInt(), 3);
    EXPECT_TRUE(BookingsAwaitingCheckin(*data_, kMember, now_).empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE VisitType = ?", {kVisitStaff}).toInt(), 0);
}

TEST_P(ManualAccessTest, CheckinOnTheSelectedInscription) {
    const int ins = addInscription();
    // Outside its weekly schedule (Wednesday 14:00-16:00 at 10:00): message 128, nothing written.
    const int scheduled = addInscription();
    // Day 3 is the Wednesday of the fixture. The window opens at 14:00, four hours after now_, so
    // the check-in falls outside it although the day is right.
    addSchedule(scheduled, 3, QTime(14, 0), QTime(16, 0));
    DeskCheckinResult r = RunDeskCheckin(*data_, checkinOn(scheduled), hooks());
    EXPECT_EQ(r.message, kMsgDeskOutsideSchedule);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(visitsDone(scheduled), 0);
    EXPECT_EQ(visitRows(), 0);

    // By button: visit type 4 with the user; counted; caption 385.
    r = RunDeskCheckin(*data_, checkinOn(ins), hooks());
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.caption, kCapDeskCheckedIn);
    ASSERT_TRUE(r.visitId);
    EXPECT_EQ(visitsDone(ins), 1);
    EXPECT_EQ(scalar(d(), "SELECT VisitType FROM Visits WHERE ID = ?", {*r.visitId}).toInt(), kVisitStaff);
    EXPECT_EQ(scalar(d(), "SELECT UserID FROM Visits WHERE ID = ?", {*r.visitId}).toInt(), 7);

    // Automatically, the next day: visit type 0.
    DeskCheckin automatic = checkinOn(ins);
    automatic.byButton = false;
    automatic.now = now_.addDays(1);
    automatic.visitDate = automatic.now.date();
    r = RunDeskCheckin(*data_, automatic, hooks());
    ASSERT_TRUE(r.visitId);
    EXPECT_EQ(scalar(d(), "SELECT VisitType FROM Visits WHERE ID = ?", {*r.visitId}).toInt(), kVisitGate);

    // Nobody on the desk: nothing; a key holder who is not a member without a key: caption 447.
    DeskCheckin nobody = checkinOn(ins);
    // clientShown false means that no one is on the desk, and the request ends without a check-in
    // even though it names a member and an inscription.
    nobody.clientShown = false;
    EXPECT_FALSE(RunDeskCheckin(*data_, nobody, hooks()).done);
    DeskCheckin keyHolder = checkinOn(ins);
    keyHolder.memberFound = false;
    EXPECT_EQ(RunDeskCheckin(*data_, keyHolder, hooks()).caption, kCapDeskKeyNotLinked);
    // The two comes from the button press and the automatic check-in; the two requests just above
    // added nothing.
    EXPECT_EQ(visitsDone(ins), 2);
}

// "Check in" with no row picked in the list (the automatic check-in, or the button right after
// the search) goes on the inscription valid for the day; a member with none is refused and told.
TEST_P(ManualAccessTest, WithNoRowPickedTheCheckinGoesOnTheValidInscription) {
    DeskCheckin unpicked = checkinOn(0);
    // The selection has to be emptied, because 0 would count as a picked row with that number.
    unpicked.selectedId.reset();
    DeskCheckinResult r = RunDeskCheckin(*data_, unpicked, hooks());
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, kMsgDeskNoValidInscription);
    EXPECT_EQ(visitRows(), 0);

    // This one ended yesterday and is there to be skipped; the count must land on the inscription
    // added after it.
    addInscription({{"StartDate", today().addDays(-60)}, {"EndDate", today().addDays(-1)}});  // ended
    const int valid = addInscription();
    r = RunDeskCheckin(*data_, unpicked, hooks());
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.caption, kCapDeskCheckedIn);
    ASSERT_TRUE(r.visitId);
    EXPECT_EQ(visitsDone(valid), 1);
    // One row in total, so the refused attempt at the start left nothing behind.
    EXPECT_EQ(visitRows(), 1);
}

TEST_P(ManualAccessTest, ASecondCheckinWithinTheFitnessHoursIsNotCountedAgain) {
    // Last check-in 1 h 59 before: not counted; 2 h before: counted.
    struct Case {
        QTime lastCheckin;
        bool counted;
    } cases[] = {{QTime(8, 1), false}, {QTime(8, 0), true}};
    // With now_ at 10:00 and a limit of 2 hours, 8:01 lies 1 h 59 back and is inside it. 8:00 lies
    // exactly 2 h back and is already outside, so the limit itself counts as a new visit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastCheckin.toString().toStdString());
        // Both tables are emptied so that the visit inserted below is the sole earlier one and the
        // counter starts at zero.
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "DELETE FROM Inscriptions");
        ws().SubtractFromFitness = 2;
        ws().bNotShowAddVis = true;
        const int ins = addInscription();
        insertVisit(*data_, {{"ClientID", kMember}, {"VisitDate", today()}, {"Checkin", c.lastCheckin}, {"Status", 1}});
        const DeskCheckinResult r = RunDeskCheckin(*data_, checkinOn(ins), hooks());
        EXPECT_EQ(visitsDone(ins), c.counted ? 1 : 0);
        EXPECT_EQ(r.counted, c.counted);
        // The earlier visit is one row already: an uncounted check-in leaves it at one, a counted
        // one makes two.
        EXPECT_EQ(visitRows(), c.counted ? 2 : 1);
        EXPECT_EQ(r.caption, c.counted ? kCapDeskCheckedIn : 0);
    }
}

TEST_P(ManualAccessTest, CheckinOnACompanyInscriptionOrAMembership) {
    // The company's inscription counts by its dates alone (no bonus days).
    const int company = addInscription({}, 77 + 1000000);
    DeskCheckinResult r = RunDeskCheckin(*data_, checkinOn(company, DeskSource::CompanyInscription), hooks());
    EXPECT_TRUE(r.done);
    EXPECT_EQ(visitsDone(company), 1);
    // SubscrID on the visit row holds the number of the inscription used, here the company's.
    EXPECT_EQ(scalar(d(), "SELECT SubscrID FROM Visits WHERE ID = ?", {*r.visitId}).toInt(), company);

    // A membership: its visits counted, its type's name on the visit row, no visit detail.
    const int ms = addMembership(today().addDays(-5), today().addDays(5), 10, 3);
    // Counted beforehand, because the company check-in above may have left details; the membership
    // must not add to them.
    const int details = scalar(d(), "SELECT COUNT(*) FROM VisitDetails").toInt();
    r = RunDeskCheckin(*data_, checkinOn(ms, DeskSource::Membership), hooks());
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.caption, kCapDeskCheckedIn);
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM MemberShips WHERE ID = ?", {ms}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT Inscription FROM Visits WHERE ID = ?", {*r.visitId}).toString(), "Gold");
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Visits WHERE ID = ?", {*r.visitId}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM VisitDetails").toInt(), details);

    // Ended or used up: refused with 3650, nothing written.
    const int ended = addMembership(today().addDays(-30), today().addDays(-1));
    // Each row fails for a single reason: the first has no visit limit but ended yesterday, the
    // second is within its dates but has used 2 of 2.
    const int usedUp = addMembership(today().addDays(-5), today().addDays(5), 2, 2);
    const int rows = visitRows();
    for (int id : {ended, usedUp}) {
        // Emptied for each case, so the comparison below also proves that the message was given
        // exactly once.
        shown_.clear();
        r = RunDeskCheckin(*data_, checkinOn(id, DeskSource::Membership), hooks());
        EXPECT_FALSE(r.done);
        EXPECT_EQ(shown_, std::vector<int>{kMsgInscriptionNotValidToday});
    }
    EXPECT_EQ(visitRows(), rows);
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM MemberShips WHERE ID = ?", {usedUp}).toInt(), 2);
}

TEST_P(ManualAccessTest, TheActivityCounterOfACompanyVisitGoesToTheMembersOwnInscription) {
    // An activity type with one booking group: its visits are counted per activity.
    const int squash = insertRow(*data_, "InscrTypes", {{"Name", "Squash"}, {"FitnAct", false}}).toInt();
    // The single booking group, 9, is the resource number expected in the calls recorded below.
    insertRow(*data_, "InscrTypeReserv", {{"ID", squash}, {"ResID", 9}});
    const int own = addInscription({{"SubscrID", squash}});
    const int company = addInscription({{"SubscrID", squash}}, 77 + 1000000);
    struct Counted {
        int resource, inscription;
        // The equality operator lets whole vectors of Counted be compared in one check.
        bool operator==(const Counted&) const = default;
    };
    std::vector<Counted> counted;
    DeskCheckinHooks h = hooks();
    // Replaces the standard hook with a recorder, so the test sees which resource and inscription
    // were passed on. It refers to the local vector counted, which must live as long as h.
    h.updateActivityVisits = [&](TData&, int, int resource, int inscription) { counted.push_back({resource, inscription}); };
    ws().bNotShowAddVis = true;
    struct Case {
        const char* name;
        DeskSource source;
        int selected;
        std::optional<int> memberRow;
        std::vector<Counted> expected;
    };
    // memberRow is the member's own inscription in the desk's list. With the company's inscription
    // selected the call still carries own, and with no own row there is no call at all, though the
    // check-in succeeds.
    const Case cases[] = {
        {"own inscription", DeskSource::Inscription, own, own, {{9, own}}},
        {"company inscription", DeskSource::CompanyInscription, company, own, {{9, own}}},
        {"company, own list empty", DeskSource::CompanyInscription, company, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the earlier case's visit, each case is the member's first check-in of the day.
        execSql(d(), "DELETE FROM Visits");
        counted.clear();
        DeskCheckin in = checkinOn(c.selected, c.source);
        in.memberInscriptionId = c.memberRow;
        ASSERT_TRUE(RunDeskCheckin(*data_, in, h).done);
        EXPECT_EQ(counted, c.expected);
    }
}

TEST_P(ManualAccessTest, AMultiClubMembersVisitAndInscriptionAreMarkedForUpload) {
    ws().bNotShowAddVis = true;
    const int ins = addInscription();
    struct Case {
        const char* name;
        bool clubsTables;
        bool linked;
        int toUpload;
    };
    // The mark needs both the clubs tables and a ClubClient row for the member; either one alone
    // leaves ToUpload at 0.
    const Case cases[] = {{"linked to a club", true, true, 1}, {"not linked", true, false, 0}, {"one club only", false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "DELETE FROM ClubClient");
        // The first case sets the mark on this same inscription, so it is taken off again before
        // each case.
        execSql(d(), "UPDATE Inscriptions SET ToUpload = 0 WHERE ID = ?", {ins});
        if (c.linked) execSql(d(), "INSERT INTO ClubClient (ID, ClubID) VALUES (?, 3)", {kMember});
        data_->ClubsTablesPresent = c.clubsTables;
        const DeskCheckinResult r = RunDeskCheckin(*data_, checkinOn(ins), hooks());
        ASSERT_TRUE(r.visitId);
        EXPECT_EQ(scalar(d(), "SELECT ToUpload FROM Visits WHERE ID = ?", {*r.visitId}).toInt(), c.toUpload);
        EXPECT_EQ(scalar(d(), "SELECT ToUpload FROM Inscriptions WHERE ID = ?", {ins}).toInt(), c.toUpload);
    }
}

// The gate and the desk checking one member in at the same moment: whichever writes first takes
// the pass, the other writes nothing; one visit row, counted once, every round.
TEST_P(ManualAccessTest, GateAndDeskCheckingOneMemberInAtOnceCountOneVisit) {
    ws().SubtractFromFitness = 2;
    ws().bNotShowAddVis = true;
    const int ins = addInscription();
    // Which desk writes first can differ from run to run, so the race is repeated twelve times and
    // every round must end the same way.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "DELETE FROM VisitDetails");
        // All counters and the last visit go back to their start, otherwise a later round would be
        // judged by the visit of the one before.
        execSql(d(), "UPDATE Inscriptions SET VisitsDone = 0, VisitsLastWeek = 0, VisitsperMonth = 0, LastVisit = NULL WHERE ID = ?", {ins});
        QString failures[2];
        // Desk 0 plays the gate and desk 1 the staff desk, each on its own TData and both for the
        // same member, inscription and moment.
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0)
                ProcessGateVisit(data, GatePass{kMember, 0, false, ins, now_});
            else
                RunDeskCheckin(data, checkinOn(ins), standardDeskCheckinHooks(7));
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        // Two rows would mean that both sides decided on the same empty state and both wrote.
        EXPECT_EQ(visitRows(), 1);
        EXPECT_EQ(visitsDone(ins), 1);
    }
}

// A registration decided before another desk wrote the member's visit writes nothing: that visit
// is the pass. Decided after it, it is registered by its own rules.
TEST_P(ManualAccessTest, AVisitWrittenSinceTheDecisionTakesThePass) {
    const int ins = addInscription();
    const int ms = addMembership(today().addDays(-5), today().addDays(5), 10, 3);
    // Written one minute before now_, this visit plays the part of the other desk. The requests
    // below carry visitSeen 0, so they were decided without knowing of it.
    const int gate = insertVisit(*data_, {{"ClientID", kMember}, {"VisitDate", today()}, {"Checkin", QTime(9, 59)}, {"Status", 1}});
    InscriptionVisit iv{.memberNumber = kMember, .inscriptionId = ins, .visitType = kVisitStaff, .visitDate = today(), .now = now_,
                        .visitSeen = 0};
    InscriptionVisitResult r = RegisterInscriptionVisit(*data_, iv);
    // takenBy names the visit that took the pass, and registered stays false, so a caller can tell
    // this outcome from a check-in of its own.
    EXPECT_EQ(r.takenBy, gate);
    EXPECT_FALSE(r.registered);
    const MembershipVisit mv{.memberNumber = kMember, .membershipId = ms, .visitType = kVisitStaff, .visitDate = today(), .now = now_,
                             .visitSeen = 0};
    EXPECT_EQ(RegisterMembershipVisit(*data_, mv).takenBy, gate);
    EXPECT_EQ(visitRows(), 1);
    EXPECT_EQ(visitsDone(ins), 0);
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM MemberShips WHERE ID = ?", {ms}).toInt(), 3);

    // With visitSeen raised to the gate's visit, the same request counts as decided after it, and
    // it is now registered and counted.
    iv.visitSeen = gate;
    r = RegisterInscriptionVisit(*data_, iv);
    EXPECT_TRUE(r.registered);
    EXPECT_FALSE(r.takenBy);
    EXPECT_EQ(visitsDone(ins), 1);
}

TEST_P(ManualAccessTest, DesksCheckingInOnOneMembershipAtOnceBothCount) {
    // The second desk checks in another person. With one and the same member, the first visit
    // would take the pass and the second would not count.
    insertRow(*data_, "Members", {{"Number", 11}, {"LastName", "Partner"}});
    const int ms = addMembership(today().addDays(-5), today().addDays(5), 10, 3);
    constexpr int kDesks = 2;
    QString failure[kDesks];
    runOnDesks(db(), kDesks, failure, [&](TData& data, int desk) {
        MembershipVisit v;
        v.memberNumber = desk == 0 ? kMember : 11;
        v.membershipId = ms;
        v.visitType = kVisitStaff;
        v.visitDate = today();
        v.now = now_;
        RegisterMembershipVisit(data, v);
    });
    for (const QString& f : failure) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    // 3 + 2 = 5. If both desks read 3 and each wrote back its own sum, the result would be 4 and
    // one visit would be lost.
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM MemberShips WHERE ID = ?", {ms}).toInt(), 5);
    EXPECT_EQ(visitRows(), 2);
}

TEST_P(ManualAccessTest, TheStandardHooksGiveThePointsOfAVisit) {
    ws().PntPerVisit = 3;
    const int ins = addInscription();
    // The points come from the standard hooks themselves; hooks() replaces nothing but the
    // information message.
    const DeskCheckinResult r = RunDeskCheckin(*data_, checkinOn(ins), hooks());
    ASSERT_TRUE(r.done);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Points WHERE ClientID = ? AND Type = 13", {kMember}).toInt(), 1);
}

TEST_P(ManualAccessTest, TheListsShowPricesAmountsStatusLockerAndCaution) {
    // An inscription of 120.00: 30.00 booked and still open, 50.00 paid, so 70.00 is due.
    const int ins = addInscription({{"PaymentStatus", psOPENED}});
    insertRow(*data_, "MonthlyPayments", {{"Type", ptINSCRIPTION}, {"OrderNoSubscrID", ins}, {"AmountInclVAT", 120.0}});
    // 40.00 less the 10.00 already paid leaves the 30.00 shown as booked and still open.
    insertRow(*data_, "BookedPayments", {{"Type", ptINSCRIPTION}, {"SubsOrderNo", ins}, {"PaymentStatus", psOPENED},
                                         {"AmountInclVat", 40.0}, {"AmountPaid", 10.0}});
    insertRow(*data_, "BookedPayments", {{"Type", ptINSCRIPTION}, {"SubsOrderNo", ins}, {"PaymentStatus", psCLOSED},
                                         {"AmountInclVat", 50.0}, {"AmountPaid", 50.0}});
    const std::vector<DeskListRow> rows = DeskInscriptions(*data_, kMember, false, today());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].price, FormatMoney(Money::fromUnits(120)));
    EXPECT_EQ(rows[0].bookedButNotpaid, FormatMoney(Money::fromUnits(30)));
    // 120.00 less the closed payment of 50.00. The 10.00 paid on the open booking does not lower
    // this figure, or it would be 60.00.
    EXPECT_EQ(rows[0].amountDue, FormatMoney(Money::fromUnits(70)));
    EXPECT_EQ(rows[0].statusStr, GetCaption(197));

    // A membership with its locker and caution; a paid one shows nothing booked.
    const int ms = addMembership(today().addDays(-5), today().addDays(5));
    // Price 80 and paid 25 would leave 55, but the status is closed, so the booked column shows
    // zero.
    execSql(d(), "UPDATE MemberShips SET PriceInclVat = 80, Amountpaid = 25, Locker = 12, Caution = 1, "
                 "AmountInclVat2 = 80, PaymentStatus = ? WHERE ID = ?",
            {psCLOSED, ms});
    const std::vector<DeskListRow> ships = DeskMemberships(*data_, kMember, false, today());
    ASSERT_EQ(ships.size(), 1u);
    EXPECT_EQ(ships[0].price, FormatMoney(Money::fromUnits(80)));
    EXPECT_EQ(ships[0].amountPaid, FormatMoney(Money::fromUnits(25)));
    EXPECT_EQ(ships[0].bookedButNotpaid, FormatMoney(Money()));
    EXPECT_EQ(ships[0].locker, 12);
    EXPECT_EQ(ships[0].cautionStr, GetCaption(729));
    // Only the flag changes here, which shows that the caution text depends on it and is empty at
    // 0.
    execSql(d(), "UPDATE MemberShips SET Caution = 0 WHERE ID = ?", {ms});
    EXPECT_TRUE(DeskMemberships(*data_, kMember, false, today())[0].cautionStr.isEmpty());
}

TEST_P(ManualAccessTest, DueAndPointsAndWhatTheyStart) {
    execSql(d(), "UPDATE Members SET Points = 17 WHERE Number = ?", {kMember});
    // Points alone make nothing payable: the member has 17 of them and no open payment, so the
    // basket is left alone.
    DeskDue due = DeskDueOf(*data_, kMember, true, now_);
    EXPECT_EQ(due.points, 17);
    EXPECT_FALSE(due.payable());
    EXPECT_FALSE(DeskPaysBasketAfterSearch(true, due));
    // An open booked payment of 12.50: payable, and with BlinkDue the display blinks.
    insertRow(*data_, "BookedPayments", {{"PersNo", kMember}, {"Type", ptINSCRIPTION}, {"PaymentStatus", psOPENED},
                                         {"AmountInclVat", 12.5}, {"AmountPaid", 0.0}});
    due = DeskDueOf(*data_, kMember, true, now_);
    EXPECT_EQ(due.amount, Money::fromCents(1250));
    EXPECT_TRUE(due.payable());
    EXPECT_TRUE(DeskPaysBasketAfterSearch(true, due));
    EXPECT_FALSE(DeskPaysBasketAfterSearch(false, due));
    // The amount is the same 12.50. The false takes the place of the blink setting, and an amount
    // that does not blink does not start the payment.
    EXPECT_FALSE(DeskPaysBasketAfterSearch(true, DeskDueOf(*data_, kMember, false, now_)));  // shown red, not blinking

    struct Popup {
        bool on, groupShown;
        QString group, personal;
        bool shown;
    };
    // The first flag switches the popup as a whole. The group text counts just when groupShown is
    // set, the personal text regardless of it, and a text of spaces counts as empty.
    const Popup popups[] = {
        {false, true, "Team day", "Pays cash", false}, {true, true, "Team day", "", true},  {true, false, "Team day", "", false},
        {true, false, "", "Pays cash", true},          {true, true, "  ", " ", false},
    };
    for (const Popup& p : popups)
        EXPECT_EQ(DeskShowsMessagePopup(p.on, p.groupShown, p.group, p.personal), p.shown) << p.group.toStdString() << "/"
                                                                                             << p.personal.toStdString();
}

TEST_P(ManualAccessTest, BookingsCheckedInWithTicketsAreMarkedAndDrawn) {
    execSql(d(), "UPDATE Resourses SET ConfirmMethod = 1, Name = 'Spinning' WHERE ID = ?", {resource_});
    addInscription();
    const int a = addBooking(today(), QTime(10, 0), {{"Cliname", "Bo Member"}, {"Bookdate", today().addDays(-2)}});
    const int b = addBooking(today(), QTime(10, 5));
    std::vector<int> printed;
    DeskCheckinHooks h = hooks();
    // The ticket carries no line number, so the time tells them apart: one ending in 10:00 is a,
    // any other is taken for b. The size is tested first because the fifth entry is read.
    h.reservationTicketPrinter.printTicket = [&](const FitnessTicket& t) {
        printed.push_back(t.mainBand.size() > 4 && t.mainBand[4].second.endsWith("10:00") ? a : b);
        return true;
    };

    // Tomorrow's line is not checked in, so neither printed nor marked.
    const int c = addBooking(today().addDays(1), QTime(10, 0));
    // Set before the check-in, since it is RunDeskCheckin that prints the tickets and marks the
    // lines.
    ws().ResTicketManual = true;
    const DeskCheckinResult r = RunDeskCheckin(*data_, checkinOn(0), h);
    EXPECT_EQ(r.bookings, 2);
    EXPECT_EQ(printed, (std::vector<int>{a, b}));
    // A printed ticket leaves -1 in CancelType on its booking line.
    for (int line : {a, b}) EXPECT_EQ(scalar(d(), "SELECT CancelType FROM ReservDetails WHERE ID = ?", {line}).toInt(), -1);
    // The column may still be NULL on a line that was never touched, hence the COALESCE.
    EXPECT_EQ(scalar(d(), "SELECT COALESCE(CancelType, 0) FROM ReservDetails WHERE ID = ?", {c}).toInt(), 0);

    const FitnessTicket t = buildReservationTicket(*data_, a, now_);
    ASSERT_EQ(t.mainBand.size(), 6u);
    EXPECT_EQ(t.mainBand[0].first, GetCaption(939));
    EXPECT_EQ(t.mainBand[1].second, "Bo Member");
    EXPECT_EQ(t.mainBand[2].second, "Spinning");
    EXPECT_TRUE(t.mainBand[4].second.endsWith("10:00"));
    // A line number that does not exist gives a ticket with an empty band, not an error.
    EXPECT_TRUE(buildReservationTicket(*data_, 999999, now_).mainBand.empty());
}

// With ConfTemplate the ticket of a booking checked in at the desk is letter template 1000
// merged for the line; without it, or while the club has no such template, the desk's ticket.
TEST_P(ManualAccessTest, WithConfTemplateACheckedInBookingGetsTheTemplateTicket) {
    execSql(d(), "UPDATE Resourses SET ConfirmMethod = 1, Name = 'Spinning' WHERE ID = ?", {resource_});
    addInscription();
    ws().ResTicketManual = true;
    struct Case {
        bool confTemplate, templateKept, merged;
        // In the first case the template exists but the setting is off, in the second it is the
        // other way round; both must give the desk's own ticket, and the third alone is merged.
        QString text;
    } const cases[] = {
        {false, true, false, "Bo Member|Spinning|"},
        {true, false, false, "Bo Member|Spinning|"},
        {true, true, true, "Booked: Spinning at 10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.confTemplate << c.templateKept);
        // The template is a file in the language folder and outlasts a case, so each case either
        // writes it or removes it.
        if (c.templateKept) writeReservationTicketTemplate(*data_);
        else QFile::remove(QDir(data_->AppDir).filePath(data_->UILanguage) + "/1000_reservation.rtf");
        ws().ConfTemplate = c.confTemplate;
        // Each case adds its own booking. Those of earlier cases are checked in already, which is
        // why a single one is reported every time.
        const int line = addBooking(today(), QTime(10, 0), {{"Cliname", "Bo Member"}});
        // Declared before the hooks that use its printer, so it is still there when they run and
        // are destroyed.
        RecordingTicketPrinter tickets;
        DeskCheckinHooks h = hooks();
        h.reservationTicketPrinter = tickets.printer();
        EXPECT_EQ(RunDeskCheckin(*data_, checkinOn(0), h).bookings, 1);
        ASSERT_EQ(tickets.printed.size(), 1u);
        EXPECT_EQ(tickets.printed[0].merged, c.merged);
        EXPECT_TRUE(tickets.printed[0].text.contains(c.text)) << tickets.printed[0].text.toStdString();
        // The line is marked as printed whichever of the two tickets was used.
        EXPECT_EQ(scalar(d(), "SELECT CancelType FROM ReservDetails WHERE ID = ?", {line}).toInt(), -1);
    }
}

TEST_P(ManualAccessTest, TheFitnessTicketFollowsACheckinOnItsInscription) {
    const int ins = addInscription();
    const int ms = addMembership(today().addDays(-5), today().addDays(5));
    std::vector<std::optional<int>> tickets;
    DeskCheckinHooks h = hooks();
    // The inscription is optional: a check-in on a membership passes none, which is recorded as
    // nullopt.
    h.printFitnessTicket = [&](TData&, int member, std::optional<int> inscription) {
        EXPECT_EQ(member, kMember);
        tickets.push_back(inscription);
    };
    h.visit.confirm = [](int) { return true; };  // a second visit of the day
    RunDeskCheckin(*data_, checkinOn(ins), h);
    EXPECT_TRUE(tickets.empty());  // PrintFitnessTicket off
    ws().PrintFitnessTicket = true;
    DeskCheckin again = checkinOn(ins);
    // Three hours on, at 13:00, this is a second visit on the same day, and the confirm hook above
    // answers yes to it.
    again.now = now_.addSecs(3 * 3600);
    RunDeskCheckin(*data_, again, h);
    RunDeskCheckin(*data_, checkinOn(ms, DeskSource::Membership), h);
    // Two tickets for three check-ins: the first was made while the setting was off, the second
    // names the inscription and the membership gives the empty entry.
    EXPECT_EQ(tickets, (std::vector<std::optional<int>>{ins, std::nullopt}));
}

// TEST_P bodies do not run by themselves; without an instantiation none of the tests above would
// be executed.
VELDESK_INSTANTIATE_ENGINES(ManualAccessTest);

}  // namespace
