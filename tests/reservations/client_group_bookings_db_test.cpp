// Client groups kept in step with their coming bookings: a member who joins gets a line on each
// coming slot of the group that has a place, one who leaves has his coming lines cancelled with
// the give-back; the group's names and rows, their refusals, and two desks at once.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "members/client_groups.h"
#include "core/settings/workstation_settings.h"
#include "reservations/client_group_bookings.h"
#include "reservations/member_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// One booking group ties the fixture together: both resources carry it in IDBook, and inscription
// type 3 is linked to it, so that one inscription can serve for a line on either resource.
constexpr int kBookGroup = 1;
// The trigger text in AnErrorMidAddLeavesNothing has 6 and 23 written in as literals, so changing
// kClass or kCy here means changing them there too.
constexpr int kClass = 6;   // two places
constexpr int kCourt = 7;   // one place
constexpr int kAnn = 21, kBob = 22, kCy = 23, kOther = 30;

// Fixture for the tests below. SetUp stores four members, one inscription, two resources and one
// empty group; the helpers then put slots and lines straight into the database, so a test can
// build a state that joining a group would not produce, such as a line in the past. The stored
// counts are read back through atomBooked and lineQty after the calls under test.
class ClientGroupTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base SetUp may mark the test as skipped, which does not end this function by itself;
        // without the check the inserts below would still run.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // Noon is fixed so that "coming" does not depend on the hour the tests run: a slot at 9:00
        // today is past, one at 10:00 tomorrow is coming.
        now_ = QDateTime(today_, QTime(12, 0));
        // The first pair is spelled out so that the braced pairs after it take its type.
        for (const auto& [number, last] : {std::pair{kAnn, "Lee"}, {kBob, "Moss"}, {kCy, "Nash"}, {kOther, "Ode"}})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Al', ?, 0, 0, '1980-01-01', 0, 0, 0)",
                    {number, last});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted) VALUES (3, 'Classes', ?)", {false});
        // The ResID stored here is the booking group's number, not that of a resource.
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?)", {kBookGroup});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (?, 'Classes', ?)", {kBookGroup, false});
        for (const auto& [id, places] : {std::pair{kClass, 2}, {kCourt, 1}})
            execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, ResComplete) VALUES (?, 'Room', ?, ?, ?)",
                    {id, kBookGroup, places, false});
        // Ann alone has an inscription, which is why her lines differ in status from those of Bob
        // and Cy. It runs from ten days ago to sixty days ahead, so it covers the coming slots
        // used below, and it starts with 4 visits done, the figure the give-back must return to.
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, VisitsDone, Status) "
                     "VALUES (?, 3, ?, ?, 0, 4, 1)",
                {kAnn, today_.addDays(-10), today_.addDays(60)});
        annInscription_ = scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
        // The spaces around the name are deliberate: the first test reads it back trimmed. Group
        // number 0 asks for a new group.
        group_ = SaveClientGroupName(*data_, 0, "  Tuesday team ", "").groupId;
    }

    // A slot of the resource with `others` places taken by members outside the group.
    int slot(int resId, const QDate& day, const QTime& start, int others = 0) {
        // Has to agree with the MaxQty given to the two resources in SetUp.
        const int places = resId == kClass ? 2 : 1;
        const int atom = EnsureAtom(*data_, {resId, day, start}, start.addSecs(3600), places);
        // The others get numbers from 31 up, apart from the named members, and group 0. With
        // others = 1 a class has 1 of 2 places left, while a court is full.
        for (int i = 0; i < others; ++i) memberLine(atom, kOther + 1 + i, 0);
        // The lines above are inserted directly, so the slot's stored count must be brought up to
        // date before a test relies on it.
        recount(atom);
        return atom;
    }
    // Books the group itself on a slot. CliNum and GroupID both hold the group's number, and
    // QtyBooked starts at 0 because this line counts the member lines made through the group, not
    // a place of its own. The slot must have been made by slot() first.
    int groupLine(int atom, int groupId) {
        const std::optional<AtomRow> a = ReadAtom(*data_, atom);
        return InsertBookingLine(*data_, {{"AtomID", atom}, {"CliType", rtGROUP}, {"CliNum", groupId}, {"GroupID", groupId},
                                          {"ResID", a->resId}, {"resDate", a->date}, {"StartTime", slotTimeValue(a->start)},
                                          {"QtyBooked", 0}, {"ResType", kResTypeClientGroup}});
    }
    // Writes a member's line without going through a group or a booking. Group 0 stands for a line
    // he has on his own account. The slot's count is not touched, so call recount afterwards where
    // the test compares places.
    int memberLine(int atom, int member, int groupId, int status = srRESERVED, int borrVisits = 0) {
        const std::optional<AtomRow> a = ReadAtom(*data_, atom);
        return InsertBookingLine(*data_, {{"AtomID", atom}, {"CliNum", member}, {"GroupID", groupId}, {"ResID", a->resId},
                                          {"resDate", a->date}, {"StartTime", slotTimeValue(a->start)}, {"Status", status},
                                          {"BorrVisits", borrVisits}, {"InscrType", borrVisits ? annInscription_ : 0},
                                          {"ResType", kResTypeClientGroup}});
    }
    // Uses the program's own recount instead of a number written by hand, so the starting count
    // follows the same rule as the counts compared later.
    void recount(int atom) {
        Transaction tx(d());
        RecountAtomPlaces(*data_, atom);
        tx.commit();
    }
    // The count stored on the slot's row. Some tests compare it with CountBookedPlaces as well, to
    // catch a stored figure that has drifted from the lines.
    int atomBooked(int atom) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}).toInt(); }
    int lineQty(int line) { return scalar(d(), "SELECT QtyBooked FROM ReservDetails WHERE ID = ?", {line}).toInt(); }
    int lineCount() { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(); }
    // A group's line holds a group number in CliNum, which could equal a member's number; CliType
    // = 0 keeps such lines out. Status is not looked at, so a cancelled line counts too.
    int linesOf(int member, int atom) {
        return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND AtomID = ?", {member, atom}).toInt();
    }
    std::vector<int> members() {
        std::vector<int> out;
        for (const ClientGroupMember& m : ReadClientGroupMembers(*data_, group_)) out.push_back(m.clientId);
        return out;
    }

    QDate today_;
    QDateTime now_;
    int annInscription_ = 0;
    int group_ = 0;
};

TEST_P(ClientGroupTest, NamesAreTrimmedAndABlankOneIsRefused) {
    EXPECT_EQ(ReadClientGroup(*data_, group_)->name, "Tuesday team");
    // Message 0 stands for a saved name; only "Juniors" should get it.
    const struct { const char* name; int message; } cases[] = {{"", kMsgClientGroupNameMissing}, {"   ", kMsgClientGroupNameMissing}, {"Juniors", 0}};
    for (const auto& c : cases) EXPECT_EQ(SaveClientGroupName(*data_, 0, c.name, "").message, c.message) << c.name;
    // The group from SetUp and "Juniors": the two refused names left no row behind.
    EXPECT_EQ(ReadClientGroups(*data_).size(), 2u);
    EXPECT_TRUE(SaveClientGroupName(*data_, group_, "Wednesday", "memo").saved());
    EXPECT_EQ(ReadClientGroup(*data_, group_)->memo, "memo");
    // A group another desk deleted is not saved as if it were.
    EXPECT_EQ(SaveClientGroupName(*data_, group_ + 100, "Ghost", "").message, kMsgClientGroupGone);
    EXPECT_EQ(ReadClientGroups(*data_).size(), 2u);
}

TEST_P(ClientGroupTest, AJoiningMemberGetsALineOnEachComingSlotWithAPlace) {
    const int open = slot(kClass, today_.addDays(1), QTime(10, 0), 1);  // one place left
    const int full = slot(kCourt, today_.addDays(1), QTime(11, 0), 1);  // none left
    // This slot and the next carry the group's line as well, so their time is the only thing that
    // keeps Ann off them.
    const int earlier = slot(kClass, today_, QTime(9, 0));              // today, before now
    const int past = slot(kClass, today_.addDays(-1), QTime(10, 0));
    const int openLine = groupLine(open, group_), fullLine = groupLine(full, group_);
    groupLine(earlier, group_);
    groupLine(past, group_);
    // Taken after the group's own lines are in, so the difference later is the member's line
    // alone.
    const int before = lineCount();

    const ClientGroupAdd r = AddMemberToClientGroup(*data_, group_, kAnn, now_);
    EXPECT_EQ(r.membersAdded, 1);
    EXPECT_EQ(r.linesMade, 1);
    // The full court is reported but does not stop her from joining or from getting her line on
    // the class.
    EXPECT_EQ(r.slotsFull, 1);
    EXPECT_EQ(lineCount(), before + 1);
    QSqlQuery q = execSql(d(), "SELECT CliType, ResType, SubscrID, Status, GroupID, QtyBooked, Cliname, Bookdate FROM ReservDetails "
                               "WHERE CliNum = ? AND AtomID = ?",
                          {kAnn, open});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), kResTypeClientGroup);
    EXPECT_EQ(q.value(2).toInt(), annInscription_);
    // The inscription found for her decides this status; the plain srRESERVED is checked with Cy
    // in the next test.
    EXPECT_EQ(q.value(3).toInt(), srRESERVEDINSCR);
    EXPECT_EQ(q.value(4).toInt(), group_);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toString(), "Lee Al");
    // The booking date comes from the now_ passed in, not from the day of the slot, which is
    // tomorrow.
    EXPECT_EQ(q.value(7).toDate(), today_);
    // One place of the outsider plus Ann's makes 2, both in the stored count and when counted from
    // the lines.
    EXPECT_EQ(atomBooked(open), 2);
    EXPECT_EQ(CountBookedPlaces(*data_, open), 2);
    // The group's line counts its own members and leaves out the outsider: 1, where the slot has
    // 2.
    EXPECT_EQ(lineQty(openLine), 1);
    EXPECT_EQ(atomBooked(full), 1);
    EXPECT_EQ(lineQty(fullLine), 0);
    EXPECT_EQ(linesOf(kAnn, earlier) + linesOf(kAnn, past), 0);
    EXPECT_EQ(members(), std::vector<int>{kAnn});
    EXPECT_TRUE(ReadClientGroupMembers(*data_, group_).front().stamp.isValid());

    // Once in the group, adding him again changes nothing.
    const ClientGroupAdd again = AddMemberToClientGroup(*data_, group_, kAnn, now_);
    EXPECT_EQ(again.membersAdded, 0);
    EXPECT_EQ(again.membersSkipped, 1);
    EXPECT_EQ(lineCount(), before + 1);
    EXPECT_EQ(lineQty(openLine), 1);
}

TEST_P(ClientGroupTest, AMemberWithALineInTheSlotAlreadyChangesNoCount) {
    const int atom = slot(kClass, today_.addDays(2), QTime(10, 0));
    const int gl = groupLine(atom, group_);
    // Bob booked this slot himself, under group 0, before he joins.
    memberLine(atom, kBob, 0);
    recount(atom);
    const ClientGroupAdd r = AddMemberToClientGroup(*data_, group_, kBob, now_);
    EXPECT_EQ(r.membersAdded, 1);
    EXPECT_EQ(r.linesMade, 0);
    EXPECT_EQ(linesOf(kBob, atom), 1);
    EXPECT_EQ(atomBooked(atom), 1);
    // His line was not made through the group, so the group's count stays 0 while the slot's count
    // is 1.
    EXPECT_EQ(lineQty(gl), 0);
    // Without an inscription a member's line is a plain reservation.
    AddMemberToClientGroup(*data_, group_, kCy, now_);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE CliNum = ? AND AtomID = ?", {kCy, atom}).toInt(), srRESERVED);
    EXPECT_EQ(scalar(d(), "SELECT SubscrID FROM ReservDetails WHERE CliNum = ? AND AtomID = ?", {kCy, atom}).toInt(), 0);
    // Cy takes the second place through the group, which raises its line from 0 to 1.
    EXPECT_EQ(lineQty(gl), 1);
}

TEST_P(ClientGroupTest, ABatchSkipsMembersInTheGroupAndTwiceListed) {
    const int atom = slot(kClass, today_.addDays(1), QTime(10, 0));
    const int gl = groupLine(atom, group_);
    AddMemberToClientGroup(*data_, group_, kAnn, now_);
    // Ann is in the group already and Bob's second mention repeats the first, which gives 2
    // skipped; Bob and Cy give 2 added.
    const ClientGroupAdd r = AddMembersToClientGroup(*data_, group_, {kAnn, kBob, kBob, kCy}, now_);
    EXPECT_EQ(r.membersAdded, 2);
    EXPECT_EQ(r.membersSkipped, 2);
    EXPECT_EQ(r.linesMade, 1);  // the slot's second place; Cy finds it full
    EXPECT_EQ(r.slotsFull, 1);
    // Cy belongs to the group although he has no line: a full slot does not undo the joining.
    EXPECT_EQ(members().size(), 3u);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ClientGroups WHERE GroupID = ? AND ClientID = ?", {group_, kBob}).toInt(), 1);
    EXPECT_EQ(atomBooked(atom), 2);
    EXPECT_EQ(lineQty(gl), 2);
}

TEST_P(ClientGroupTest, AnErrorMidAddLeavesNothing) {
    const int atom = slot(kClass, today_.addDays(1), QTime(10, 0));
    const int gl = groupLine(atom, group_);
    const int atom2 = slot(kCourt, today_.addDays(1), QTime(10, 0));
    groupLine(atom2, group_);
    // The database refuses Cy's line on the second slot, after the first one was written.
    if (GetParam() == Engine::SQLite) {
        // ABORT in SQLite undoes the failing statement but keeps the earlier ones of the
        // transaction, so whatever the batch wrote before this point goes away only if the add
        // itself rolls back.
        execSql(d(), "CREATE TRIGGER refuse_cy BEFORE INSERT ON ReservDetails WHEN NEW.CliNum = 23 AND NEW.ResID = 6 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        // PostgreSQL wants a function for the trigger to call. RETURN NEW lets the other rows
        // through, and the column names are in lower case because unquoted names are folded to it.
        execSql(d(), "CREATE FUNCTION refuse_cy() RETURNS trigger AS $$ BEGIN IF NEW.clinum = 23 AND NEW.resid = 6 THEN "
                     "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_cy BEFORE INSERT ON reservdetails FOR EACH ROW EXECUTE FUNCTION refuse_cy()");
    }
    const int before = lineCount();
    // Bob's part would succeed on its own. He is in the same batch, so the checks below show that
    // it stands or falls as a whole: no membership, line or count of his may remain.
    EXPECT_THROW(AddMembersToClientGroup(*data_, group_, {kBob, kCy}, now_), DbError);
    EXPECT_TRUE(members().empty());
    EXPECT_EQ(lineCount(), before);
    EXPECT_EQ(atomBooked(atom), 0);
    EXPECT_EQ(atomBooked(atom2), 0);
    EXPECT_EQ(lineQty(gl), 0);
}

TEST_P(ClientGroupTest, ALeavingMemberHasHisComingLinesCancelledWithTheGiveBack) {
    const int tomorrow = slot(kClass, today_.addDays(1), QTime(10, 0));
    const int later = slot(kClass, today_.addDays(5), QTime(10, 0));
    const int paid = slot(kCourt, today_.addDays(3), QTime(10, 0));
    const int past = slot(kCourt, today_.addDays(-2), QTime(10, 0));
    // Joining gives Ann three lines, on tomorrow, later and paid. The past slot gives none, so her
    // line there is inserted by hand.
    for (int atom : {tomorrow, later, paid, past}) groupLine(atom, group_);
    AddMemberToClientGroup(*data_, group_, kAnn, now_);
    const int pastLine = memberLine(past, kAnn, group_);
    // A line with status srBOOKED must survive her leaving, though its slot is still to come.
    execSql(d(), "UPDATE ReservDetails SET Status = ? WHERE CliNum = ? AND AtomID = ?", {srBOOKED, kAnn, paid});
    // His line of tomorrow took two visits of his inscription.
    execSql(d(), "UPDATE ReservDetails SET BorrVisits = 2, InscrType = ? WHERE CliNum = ? AND AtomID = ?", {annInscription_, kAnn, tomorrow});
    // The 4 visits from SetUp plus the 2 taken by tomorrow's line; cancelling that line has to
    // bring it back to 4.
    execSql(d(), "UPDATE Inscriptions SET VisitsDone = 6 WHERE ID = ?", {annInscription_});
    // Bob takes the second place on both class slots, so the counts after Ann leaves must fall to
    // 1 and not to 0. The court is already full with her line.
    AddMemberToClientGroup(*data_, group_, kBob, now_);
    ASSERT_EQ(atomBooked(tomorrow), 2);

    const ClientGroupRemove r = RemoveMemberFromClientGroup(*data_, group_, kAnn, now_);
    EXPECT_TRUE(r.removed);
    // Four slots carry a line of hers, but the paid and the past one are kept, which leaves
    // tomorrow and later.
    EXPECT_EQ(r.linesCancelled, 2);
    for (int atom : {tomorrow, later}) {
        SCOPED_TRACE(atom);
        EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE CliNum = ? AND AtomID = ?", {kAnn, atom}).toInt(), srCANCELED);
        EXPECT_EQ(atomBooked(atom), 1);  // Bob's place
        // CliType = 1 picks the group's own line, which must fall from 2 to 1 along with the
        // slot's count.
        EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM ReservDetails WHERE CliType = 1 AND AtomID = ?", {atom}).toInt(), 1);
    }
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {annInscription_}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE CliNum = ? AND AtomID = ?", {kAnn, paid}).toInt(), srBOOKED);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {pastLine}).toInt(), srRESERVED);
    EXPECT_EQ(members(), std::vector<int>{kBob});
    // Removing someone who is no longer in the group is reported as not removed, and it raises no
    // error.
    EXPECT_FALSE(RemoveMemberFromClientGroup(*data_, group_, kAnn, now_).removed);
}

TEST_P(ClientGroupTest, ADeletedGroupGoesWithItsRowsAndKeepsItsBookings) {
    const int atom = slot(kClass, today_.addDays(1), QTime(8, 0));
    const int gl = groupLine(atom, group_);
    AddMemberToClientGroup(*data_, group_, kAnn, now_);
    // A second group with a member of its own shows that the deletion is limited to the group's
    // number.
    const int other = SaveClientGroupName(*data_, 0, "Other team", "").groupId;
    AddMemberToClientGroup(*data_, other, kBob, now_);
    ASSERT_EQ(linesOf(kAnn, atom), 1);
    DeleteClientGroup(*data_, group_);
    EXPECT_FALSE(ReadClientGroup(*data_, group_));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ClientGroups WHERE GroupID = ?", {group_}).toInt(), 0);
    // The coming lines, the group's and its member's, stand with their places.
    EXPECT_EQ(lineQty(gl), 1);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {gl}).toInt(), srRESERVED);
    EXPECT_EQ(linesOf(kAnn, atom), 1);
    EXPECT_EQ(atomBooked(atom), 1);
    // Another group is left alone; a group gone already is no error.
    EXPECT_EQ(ReadClientGroupMembers(*data_, other).size(), 1u);
    DeleteClientGroup(*data_, group_);
    EXPECT_TRUE(ReadClientGroup(*data_, other));
}

// Two groups booked on one slot with one place left: two desks each add a member to one of them
// at once, and the slot's last place goes to one of the two.
TEST_P(ClientGroupTest, TwoDesksTakeOneSlotsLastPlaceOnce) {
    const int atom = slot(kClass, today_.addDays(1), QTime(10, 0), 1);
    const int second = SaveClientGroupName(*data_, 0, "Other team", "").groupId;
    // Both groups have a line on the same slot, so the desks compete for its place and not for a
    // group's row.
    const int lines[] = {groupLine(atom, group_), groupLine(atom, second)};
    const int groups[] = {group_, second};
    const int joining[] = {kAnn, kBob};
    int made[2] = {0, 0};
    QString failures[2];
    // The callback runs once per desk with that desk's own TData. Results go into an array element
    // per desk, so the two do not write to the same variable; an empty failure text means the desk
    // ended without an error.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        made[desk] = AddMemberToClientGroup(data, groups[desk], joining[desk], now_).linesMade;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Either desk may win, so sums are compared, not who got the place. The outsider and the
    // winner make 2 places, and the two group lines together count 1.
    EXPECT_EQ(made[0] + made[1], 1);
    EXPECT_EQ(atomBooked(atom), 2);
    EXPECT_EQ(CountBookedPlaces(*data_, atom), 2);
    EXPECT_EQ(lineQty(lines[0]) + lineQty(lines[1]), 1);
    // The member who found the slot full has still joined his group.
    EXPECT_EQ(ReadClientGroupMembers(*data_, group_).size() + ReadClientGroupMembers(*data_, second).size(), 2u);
}

// One desk adds a member to a group booked on a slot while another books him there himself:
// he ends with one line on it, whichever desk is first, and the slot counts one place.
TEST_P(ClientGroupTest, AddingAMemberToAGroupWhileHeIsBookedOnItsSlotMakesOneLine) {
    // These settings are shared by the whole program, so they are kept here and put back at the
    // end.
    const WorkstationSettings saved = ws();
    // Ann gathers one open reservation per round, up to six. The limits are raised to 20 so that
    // BookClient cannot refuse her for having too many.
    ws().MaxReservPerDay = 20;
    ws().MaxOpenedReserv = 20;
    // Which desk comes first is not fixed, so the race is run several times.
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        // A day of its own per round, from tomorrow to six days ahead, keeps earlier lines out of
        // the next round's slot.
        const QDate day = today_.addDays(1 + round);
        const int atom = slot(kClass, day, QTime(10, 0));
        const int g = SaveClientGroupName(*data_, 0, QStringLiteral("Round %1").arg(round), "").groupId;
        const int gl = groupLine(atom, g);
        const BookingSlot s{atom, kClass, day, QTime(10, 0), 2, false};
        int made = 0;
        bool booked = false;
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) made = AddMemberToClientGroup(data, g, kAnn, now_).linesMade;
            else booked = BookClient(data, s, kAnn, {}, now_).booked();
        });
        EXPECT_EQ(failures[0], "") << round;
        EXPECT_EQ(failures[1], "") << round;
        EXPECT_EQ(linesOf(kAnn, atom), 1) << round;
        // One of the two makes the line and the other must find it there: a group line made gives
        // 1 + 0, her own booking gives 0 + 1.
        EXPECT_EQ(made + (booked ? 1 : 0), 1) << round;
        // The group's line counts her only if the group made the line; when her own booking came
        // first it stays 0.
        EXPECT_EQ(lineQty(gl), made) << round;
        EXPECT_EQ(atomBooked(atom), 1) << round;
        EXPECT_EQ(CountBookedPlaces(*data_, atom), 1) << round;
    }
    ws() = saved;
}

// Two desks add the same member to one group at once: he joins once, with one line.
TEST_P(ClientGroupTest, TwoDesksAddingOneMemberAddHimOnce) {
    const int atom = slot(kClass, today_.addDays(1), QTime(10, 0));
    const int gl = groupLine(atom, group_);
    int added[2] = {0, 0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        added[desk] = AddMembersToClientGroup(data, group_, {kAnn, kBob}, now_).membersAdded;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // The two members may be split between the desks in any way, such as 2 + 0 or 1 + 1, but the
    // total stays 2.
    EXPECT_EQ(added[0] + added[1], 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ClientGroups WHERE GroupID = ?", {group_}).toInt(), 2);
    EXPECT_EQ(linesOf(kAnn, atom) + linesOf(kBob, atom), 2);
    // The class has room for both members, so a lower count here could not be put down to a full
    // slot.
    EXPECT_EQ(atomBooked(atom), 2);
    EXPECT_EQ(lineQty(gl), 2);
}

}  // namespace

// Runs the tests above once per engine; the branch on GetParam() in the trigger test depends on
// this parameter.
VELDESK_INSTANTIATE_ENGINES(ClientGroupTest);
