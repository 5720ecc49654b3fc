// Booking the other clients of a slot's dialog: a client group (its line and one line per
// member, in one transaction, its refusals and the members left out), a day visitor (his line,
// the waiting list, the guest table), and the client of a line booked again on the next slot or
// the next week; two desks booking a group and a member onto the last places.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/day_visitors.h"
#include "members/client_groups.h"
#include "reservations/client_rules.h"
#include "reservations/member_booking.h"
#include "reservations/next_slot_booking.h"
#include "reservations/waiting_list.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "resources/save_outcome.h"
#include "tests/support/test_db.h"

#include <vector>

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kBookGroup = 1;
constexpr int kCourt = 6;     // ten places, slots of an hour until 22:00
constexpr int kClass = 7;     // an activity on its weekly schedule
constexpr int kFirst = 31;    // members 31..36
constexpr int kMembers = 6;

class GroupVisitorBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        saved_ = ws();
        today_ = QDate::currentDate();
        now_ = QDateTime(today_, QTime(7, 0));
        for (int i = 0; i < kMembers; ++i)
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Al', ?, '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {kFirst + i, QStringLiteral("M%1").arg(i)});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns, Tick) VALUES (?, 'Tennis', ?, ?, ?, '01:00:00')",
                {kBookGroup, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete, EndTime, RacketGroup, IsActivity) VALUES (?, 'Court 1', ?, 10, 12, 20, 8, 6, ?, ?, '22:00:00', 3, ?)",
                {kCourt, kBookGroup, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, ClubcardRes, ResComplete, IsActivity) "
                     "VALUES (?, 'Yoga', ?, 10, 12, 20, ?, ?, ?)",
                {kClass, kBookGroup, false, false, true});
        day_ = today_.addDays(1);
        slot_ = slotOn(kCourt, day_, QTime(10, 0));
    }
    void TearDown() override {
        if (!IsSkipped()) ws() = saved_;
        DataTest::TearDown();
    }
    BookingSlot slotOn(int resId, const QDate& day, const QTime& start, int capacity = 10) {
        const int atom = EnsureAtom(*data_, {resId, day, start}, start.addSecs(3600), capacity);
        return BookingSlot{atom, resId, day, start, capacity, false};
    }
    int group(int members, const QString& name = "Team") {
        const int id = SaveClientGroupName(*data_, 0, name, "").groupId;
        Transaction tx(d());
        for (int i = 0; i < members; ++i) InsertClientGroupMember(*data_, id, kFirst + i, now_);
        tx.commit();
        return id;
    }
    // `places` taken by a day visitor outside the group.
    void take(const BookingSlot& slot, int places) {
        if (places > 0) ASSERT_TRUE(BookClient(*data_, slot, BookingClient::visitor({0, "Guest", "", places}), hooks_, now_).booked());
    }
    int stored(int atom) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}).toInt(); }
    int linesOn(int atom) { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {atom}).toInt(); }
    QVariant field(const char* column, int lineId) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }

    WorkstationSettings saved_;
    QDate today_, day_;
    QDateTime now_;
    BookingSlot slot_;
    MemberBookingHooks hooks_;
};

}  // namespace

TEST_P(GroupVisitorBookingTest, AGroupIsRefusedOrBookedWithItsMembers) {
    struct Case {
        const char* what;
        int members;
        int taken;
        bool blocked;
        bool twice;
        int message;
        bool notMemberForReserved = false;  // reserved lines priced for non-members
    };
    const Case cases[] = {
        {"a group without members", 0, 0, false, false, kMsgGroupWithoutMembers},
        {"4 beside 7 of 10 do not fit", 4, 7, false, false, kMsgSlotFull},
        {"a blocked slot", 4, 0, true, false, kMsgSlotBlocked},
        {"the group booked twice", 4, 0, false, true, kMsgGroupAlreadyBooked},
        {"4 beside 6 of 10 fill the slot", 4, 6, false, false, 0},
        {"priced for non-members", 4, 6, false, false, 0, true},
    };
    int hour = 8;
    for (const Case& c : cases) {
        ws().UseNotMemberForReserved = c.notMemberForReserved;
        BookingSlot slot = slotOn(kCourt, day_, QTime(hour++, 0));
        const int g = group(c.members, QString::fromLatin1(c.what));
        take(slot, c.taken);
        if (c.twice) ASSERT_TRUE(BookClientGroup(*data_, slot, g, hooks_, now_).booked());
        const int before = linesOn(slot.atomId);
        slot.blocked = c.blocked;
        const GroupBookingOutcome o = BookClientGroup(*data_, slot, g, hooks_, now_);
        EXPECT_EQ(o.message, c.message) << c.what;
        if (c.message != 0) {
            EXPECT_EQ(linesOn(slot.atomId), before) << c.what;
            continue;
        }
        ASSERT_TRUE(o.booked()) << c.what;
        EXPECT_EQ(o.memberLines.size(), 4u);
        EXPECT_EQ(field("CliType", o.groupLineId).toInt(), rtGROUP);
        EXPECT_EQ(field("CliNum", o.groupLineId).toInt(), g);
        EXPECT_EQ(field("GroupID", o.groupLineId).toInt(), g);
        EXPECT_EQ(field("QtyBooked", o.groupLineId).toInt(), 4);
        EXPECT_EQ(field("Cliname", o.groupLineId).toString(), QString::fromLatin1(c.what));
        // The group line is priced by the rule of its members' reserved lines.
        const Money price = Money::fromDouble(c.notMemberForReserved ? 20 : 12);
        EXPECT_EQ(Money::fromVariant(field("Price", o.groupLineId)), price) << c.what;
        for (const int line : o.memberLines) {
            if (c.notMemberForReserved) EXPECT_EQ(Money::fromVariant(field("Price", line)), price) << c.what;
            EXPECT_EQ(field("CliType", line).toInt(), 0);
            EXPECT_EQ(field("ResType", line).toInt(), 4);
            EXPECT_EQ(field("GroupID", line).toInt(), g);
            EXPECT_EQ(field("QtyBooked", line).toInt(), 1);
        }
        // The group line takes no place: the members' four beside the six.
        EXPECT_EQ(CountBookedPlaces(*data_, slot.atomId), 10);
        EXPECT_EQ(stored(slot.atomId), 10);
    }
    ws().UseNotMemberForReserved = false;
    // The booking routine of every client books a group as "+group" does: refused on a full
    // slot, else with its members' lines.
    const BookingSlot full = slotOn(kCourt, day_, QTime(20, 0), 1);
    take(full, 1);
    const int pair = group(2, "Pair");
    EXPECT_EQ(BookClient(*data_, full, BookingClient::group(pair), hooks_, now_).message, kMsgSlotFull);
    EXPECT_EQ(linesOn(full.atomId), 1);
    const BookingSlot open = slotOn(kCourt, day_, QTime(21, 0));
    const MemberBookingOutcome line = BookClient(*data_, open, BookingClient::group(pair), hooks_, now_);
    ASSERT_TRUE(line.booked());
    EXPECT_EQ(field("CliType", line.lineId).toInt(), rtGROUP);
    EXPECT_EQ(field("QtyBooked", line.lineId).toInt(), 2);
    EXPECT_EQ(CountBookedPlaces(*data_, open.atomId), 2);
    EXPECT_EQ(BookClient(*data_, open, BookingClient::group(pair), hooks_, now_).message, kMsgGroupAlreadyBooked);
    EXPECT_EQ(BookClient(*data_, open, BookingClient::group(999), hooks_, now_).message, kMsgRowGone);
}

TEST_P(GroupVisitorBookingTest, MembersRefusedAreLeftOutAndTheOthersBooked) {
    const int g = group(5);
    execSql(d(), "UPDATE Members SET BirthDate = ? WHERE Number = ?", {today_.addYears(-10), kFirst + 1});  // too young
    execSql(d(), "UPDATE Members SET Sex = 1 WHERE Number = ?", {kFirst + 2});                              // the other gender
    execSql(d(), "UPDATE Resourses SET AgeMin = 16, Gender = 1 WHERE ID = ?", {kCourt});
    // One is on the slot already: the booking's own rule leaves him out, no second line.
    ASSERT_TRUE(BookClient(*data_, slot_, kFirst + 3, hooks_, now_).booked());
    // A booking without inscription is asked about, only of those who are booked.
    ws().WarnNonInscrRes = true;
    QList<int> asked;
    hooks_.confirm = [&asked](int message, const QStringList&) {
        asked << message;
        return true;
    };
    const GroupBookingOutcome o = BookClientGroup(*data_, slot_, g, hooks_, now_);
    ASSERT_TRUE(o.booked());
    EXPECT_EQ(o.memberLines.size(), 2u);
    EXPECT_EQ(asked, (QList<int>{kMsgConfirmWithoutInscription, kMsgConfirmWithoutInscription}));
    std::vector<std::pair<int, int>> skipped;
    for (const SkippedGroupMember& m : o.skipped) skipped.emplace_back(m.member, m.message);
    std::sort(skipped.begin(), skipped.end());
    const std::vector<std::pair<int, int>> expected{
        {kFirst + 1, kMsgAgeRefused}, {kFirst + 2, kMsgGenderRefused}, {kFirst + 3, kMsgAlreadyBooked}};
    EXPECT_EQ(skipped, expected);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ?", {slot_.atomId, kFirst + 3})
                  .toInt(),
              1);
    EXPECT_EQ(CountBookedPlaces(*data_, slot_.atomId), 3);
    EXPECT_EQ(stored(slot_.atomId), 3);
}

// The members are those of the group once it is held: one who joined while the others were
// asked is booked, one whose member row went meanwhile is nobody, not a line without a name.
TEST_P(GroupVisitorBookingTest, TheMembersBookedAreThoseOfTheGroupAsItIsHeld) {
    const int g = group(3);
    ws().WarnNonInscrRes = true;
    int asked = 0;
    hooks_.confirm = [&](int, const QStringList&) {
        if (++asked == 1) {
            execSql(d(), "DELETE FROM Members WHERE Number = ?", {kFirst + 2});
            Transaction tx(d());
            InsertClientGroupMember(*data_, g, kFirst + 4, now_);
            tx.commit();
        }
        return true;
    };
    const GroupBookingOutcome o = BookClientGroup(*data_, slot_, g, hooks_, now_);
    ASSERT_TRUE(o.booked());
    // The three listed are asked before anything is held; the one who joined meanwhile would
    // have to be asked while the group and the slot are held, so he is left out.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(field("QtyBooked", o.groupLineId).toInt(), 3);
    std::vector<int> booked;
    for (const int line : o.memberLines) booked.push_back(field("CliNum", line).toInt());
    std::sort(booked.begin(), booked.end());
    EXPECT_EQ(booked, (std::vector<int>{kFirst, kFirst + 1}));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND (CliNum = ? OR Cliname = ' ')",
                     {slot_.atomId, kFirst + 2})
                  .toInt(),
              0);
    EXPECT_EQ(stored(slot_.atomId), 2);
    EXPECT_EQ(CountBookedPlaces(*data_, slot_.atomId), 2);
    EXPECT_TRUE(std::any_of(o.skipped.begin(), o.skipped.end(), [](const auto& s) { return s.member == kFirst + 4; }));
}

// A member the client rules refuse is told why with the amounts: the message's arguments stay
// with him.
TEST_P(GroupVisitorBookingTest, AMemberTheClientRulesRefuseKeepsTheMessagesArguments) {
    const int g = group(2);
    execSql(d(), "UPDATE Members SET Minutes = 100 WHERE Number = ?", {kFirst});
    ws().UseCliResRules = true;
    ws().MoneyCliResRules = false;
    const GroupBookingOutcome o = BookClientGroup(*data_, slot_, g, hooks_, now_);
    ASSERT_TRUE(o.booked());
    ASSERT_EQ(o.memberLines.size(), 1u);
    EXPECT_EQ(field("CliNum", o.memberLines[0]).toInt(), kFirst);
    ASSERT_EQ(o.skipped.size(), 1u);
    EXPECT_EQ(o.skipped[0].member, kFirst + 1);
    EXPECT_EQ(o.skipped[0].message, kMsgCannotPayBooking);
    EXPECT_EQ(o.skipped[0].args, (QStringList{FormatMoney(Money::fromDouble(12)), "Court 1", FormatMoney(Money())}));
    EXPECT_EQ(stored(slot_.atomId), 1);
}

TEST_P(GroupVisitorBookingTest, AnErrorMidGroupLeavesNoLine) {
    const int g = group(4);
    ws().UseCliResRules = true;
    ws().MoneyCliResRules = true;
    ws().Pos = 1;
    // The second member's booking fails after the group line and the first member's line.
    int calls = 0;
    hooks_.cashSessionOpen = [&calls](TData&, int) -> bool {
        if (++calls == 2) throw DbError(QStringLiteral("connection lost"));
        return false;
    };
    EXPECT_THROW(BookClientGroup(*data_, slot_, g, hooks_, now_), DbError);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(linesOn(slot_.atomId), 0);
    EXPECT_EQ(stored(slot_.atomId), 0);
}

TEST_P(GroupVisitorBookingTest, ADayVisitorIsBookedForHisPersonsAtTheNonMemberPrice) {
    ws().AutoCreateGuestsTables = true;
    std::vector<int> guestTable;
    hooks_.addToGuestTable = [&guestTable](TData&, int line) { guestTable.push_back(line); };
    const HeldDayVisitor v{17, "Kay Low", "06 12", 3};
    const MemberBookingOutcome o = BookClient(*data_, slot_, BookingClient::visitor(v), hooks_, now_);
    ASSERT_TRUE(o.booked());
    EXPECT_EQ(field("CliType", o.lineId).toInt(), rtDAYVISITOR);
    EXPECT_EQ(field("CliNum", o.lineId).toInt(), 0);
    EXPECT_EQ(field("DayVisNo", o.lineId).toInt(), 17);
    EXPECT_EQ(field("Cliname", o.lineId).toString(), "Kay Low");
    EXPECT_EQ(field("PhoneNo", o.lineId).toString(), "06 12");
    EXPECT_EQ(field("QtyBooked", o.lineId).toInt(), 3);
    EXPECT_EQ(Money::fromVariant(field("Price", o.lineId)), Money::fromDouble(20));
    EXPECT_EQ(stored(slot_.atomId), 3);
    EXPECT_TRUE(guestTable.empty());  // not today

    // Today on the racket court: his guest-table line; 8 more persons do not fit.
    const BookingSlot now = slotOn(kCourt, today_, QTime(15, 0));
    const MemberBookingOutcome t = BookClient(*data_, now, BookingClient::visitor(v), hooks_, now_);
    EXPECT_EQ(guestTable, std::vector<int>{t.lineId});
    EXPECT_EQ(BookClient(*data_, now, BookingClient::visitor({17, "Kay Low", "", 8}), hooks_, now_).message, kMsgSlotFull);
    EXPECT_EQ(linesOn(now.atomId), 1);

    // Booked whole: the resource's places, whatever he brings; his waiting line the same.
    execSql(d(), "UPDATE Resourses SET ResComplete = ?, MaxQty = 4 WHERE ID = ?", {true, kCourt});
    const BookingSlot whole = slotOn(kCourt, day_, QTime(18, 0), 4);
    EXPECT_EQ(BookClient(*data_, whole, BookingClient::visitor(v), hooks_, now_).places, 4);
    const MemberBookingOutcome w = PutDayVisitorOnWaitingList(*data_, whole, v, now_);
    ASSERT_GT(w.waitLineId, 0);
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM ReservWaitList WHERE ID = ?", {w.waitLineId}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT DayVisNo FROM ReservWaitList WHERE ID = ?", {w.waitLineId}).toInt(), 17);
    EXPECT_EQ(scalar(d(), "SELECT CliType FROM ReservWaitList WHERE ID = ?", {w.waitLineId}).toInt(), rtDAYVISITOR);
}

TEST_P(GroupVisitorBookingTest, DayVisitorsAreFoundByTheirPhonesDigits) {
    EXPECT_EQ(SaveDayVisitor(*data_, {0, "06-12 34", "Kay", " ", "", "", ""}).message, kMsgDayVisitorLastNameMissing);
    const DayVisitorSave first = SaveDayVisitor(*data_, {0, "06-12 34", "Kay", "Low", "Main St 1", "Town", "1234"});
    ASSERT_GT(first.id, 0);
    const std::optional<DayVisitorRecord> found = FindDayVisitorByPhone(*data_, "061234");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, first.id);
    EXPECT_EQ(found->lastName, "Low");
    EXPECT_EQ(found->phone, "06-12 34");
    // Typed again as new, the same phone is the same visitor.
    EXPECT_EQ(SaveDayVisitor(*data_, {0, "0612 34", "Kay", "Lowe", "", "", ""}).id, first.id);
    EXPECT_EQ(FindDayVisitorByPhone(*data_, "06 12 34")->lastName, "Lowe");
    EXPECT_FALSE(FindDayVisitorByPhone(*data_, "-- --"));
    // Without a phone he is not stored, unless guest tables are made.
    EXPECT_EQ(SaveDayVisitor(*data_, {0, "", "Ann", "Ray", "", "", ""}).id, 0);
    ws().AutoCreateGuestsTables = true;
    EXPECT_GT(SaveDayVisitor(*data_, {0, "", "Ann", "Ray", "", "", ""}).id, 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM DayVisitors").toInt(), 2);
}

TEST_P(GroupVisitorBookingTest, TheLinesClientIsBookedAgainOnTheNextSlot) {
    // The activity meets at 10:00 and 17:00 on the slot's weekday; 17:00 has no slot yet.
    const int weekday = day_.dayOfWeek() - 1;
    execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (?, ?, '10:00:00', '11:00:00'), "
                 "(?, ?, '17:00:00', '18:00:00')",
            {kClass, weekday, kClass, weekday});
    enum Client { Member, Visitor, Group };
    struct Case {
        const char* what;
        int resId;
        QTime start;
        bool nextWeek;
        Client client;
        int targetTaken;     // places taken on the target before
        bool wholeResource;  // booked whole
        int maxQty;
        bool moves;
        bool books;
        bool waits;          // asked 163 and put on the waiting list
        int message = 0;     // what the booking says
        bool targetBlocked = false;
        int typed = 0;       // the persons the dialog last held, another visitor's
    };
    const Case cases[] = {
        {"the court's next hour", kCourt, QTime(10, 0), false, Member, 0, false, 10, true, true, false},
        {"the court's last hour", kCourt, QTime(21, 0), false, Member, 0, false, 10, false, false, false},
        {"the activity's later meeting, made", kClass, QTime(10, 0), false, Member, 0, false, 10, true, true, false},
        {"a target at its capacity", kCourt, QTime(12, 0), false, Member, 10, false, 10, false, false, false},
        {"booked whole with a place taken", kCourt, QTime(14, 0), false, Member, 1, true, 10, false, false, false},
        {"a capacity of 0 is no limit", kCourt, QTime(16, 0), false, Member, 3, false, 0, true, true, false},
        {"a day visitor on a target full for him", kCourt, QTime(18, 0), false, Visitor, 9, false, 10, true, false, true},
        {"a day visitor next week", kCourt, QTime(18, 0), true, Visitor, 0, false, 10, true, true, false},
        {"a day visitor on a blocked target", kCourt, QTime(18, 0), false, Visitor, 0, false, 10, true, false, false, kMsgSlotBlocked, true},
        {"a day visitor after another's count", kCourt, QTime(18, 0), false, Visitor, 0, false, 10, true, true, false, 0, false, 5},
        {"a member on a blocked target", kCourt, QTime(18, 0), false, Member, 0, false, 10, true, false, false, kMsgSlotBlocked, true},
        {"a group line: the dialog moves only", kCourt, QTime(8, 0), false, Group, 0, false, 10, true, false, false},
    };
    // His booking on the slot he leaves counts against the day's limit.
    ws().MaxReservPerDay = 5;
    ws().MaxOpenedReserv = 5;
    QList<int> asked;
    hooks_.confirm = [&asked](int message, const QStringList&) {
        asked << message;
        return true;
    };
    for (const Case& c : cases) {
        execSql(d(), "UPDATE Resourses SET MaxQty = ?, ResComplete = ? WHERE ID = ?", {c.maxQty, c.wholeResource, c.resId});
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM ReservWaitList");
        execSql(d(), "DELETE FROM Reservations");
        asked.clear();
        const BookingSlot from = slotOn(c.resId, day_, c.start, c.maxQty);
        // The line as another desk left it: two places for a day visitor.
        int line = 0;
        if (c.client == Member) {
            line = InsertBookingLine(*data_, {{"AtomID", from.atomId}, {"CliType", 0}, {"CliNum", kFirst + 4}, {"ResID", c.resId},
                                              {"resDate", day_}, {"StartTime", c.start}, {"QtyBooked", 1}});
        } else if (c.client == Visitor) {
            line = InsertBookingLine(*data_, {{"AtomID", from.atomId}, {"CliType", rtDAYVISITOR}, {"CliNum", 0}, {"DayVisNo", 17},
                                              {"Cliname", "Kay Low"}, {"PhoneNo", "0612"}, {"ResID", c.resId}, {"resDate", day_},
                                              {"StartTime", c.start}, {"QtyBooked", 2}});
        } else {
            line = InsertBookingLine(*data_, {{"AtomID", from.atomId}, {"CliType", rtGROUP}, {"CliNum", 5}, {"GroupID", 5},
                                              {"ResID", c.resId}, {"resDate", day_}, {"StartTime", c.start}, {"QtyBooked", 4}});
        }
        const QDate targetDay = c.nextWeek ? day_.addDays(7) : day_;
        const QTime targetStart = c.resId == kClass ? QTime(17, 0) : c.nextWeek ? c.start : c.start.addSecs(3600);
        if (c.targetBlocked) {
            const BookingSlot t = slotOn(c.resId, targetDay, targetStart, c.maxQty);
            execSql(d(), "UPDATE Reservations SET Status = ? WHERE ID = ?", {rsBLOCKED, t.atomId});
        }
        if (c.targetTaken > 0) {
            const BookingSlot t = slotOn(c.resId, targetDay, targetStart, c.maxQty);
            InsertBookingLine(*data_, {{"AtomID", t.atomId}, {"CliType", 0}, {"CliNum", kFirst + 5}, {"ResID", c.resId},
                                       {"resDate", targetDay}, {"StartTime", targetStart}, {"QtyBooked", c.targetTaken}});
            execSql(d(), "UPDATE Reservations SET QtyBooked = ? WHERE ID = ?", {c.targetTaken, t.atomId});
        }
        // The line's places are booked, whatever the dialog holds.
        const NextSlotOutcome o = BookLineOnNextSlot(*data_, {line, c.nextWeek, {0, "", "", c.typed}}, hooks_, now_);
        EXPECT_EQ(o.moved(), c.moves) << c.what;
        if (o.moved()) {
            EXPECT_EQ(o.target->date, targetDay) << c.what;
            EXPECT_EQ(o.target->start, targetStart) << c.what;
        }
        EXPECT_EQ(o.booking.booked(), c.books) << c.what << " " << o.booking.message;
        EXPECT_EQ(o.booking.message, c.message) << c.what;
        // Compared as vectors: two empty QLists compare through a null pointer.
        EXPECT_EQ(std::vector<int>(asked.begin(), asked.end()), c.waits ? std::vector<int>{kMsgConfirmWaitingList} : std::vector<int>{}) << c.what;
        EXPECT_EQ(o.booking.waitLineId > 0, c.waits) << c.what;
        if (o.booking.booked()) {
            EXPECT_EQ(field("CliType", o.booking.lineId).toInt(), c.client == Visitor ? rtDAYVISITOR : 0) << c.what;
            EXPECT_EQ(field("CliNum", o.booking.lineId).toInt(), c.client == Visitor ? 0 : kFirst + 4) << c.what;
            if (c.client == Visitor) {
                EXPECT_EQ(field("QtyBooked", o.booking.lineId).toInt(), 2) << c.what;
                EXPECT_EQ(field("DayVisNo", o.booking.lineId).toInt(), 17) << c.what;
                EXPECT_EQ(field("Cliname", o.booking.lineId).toString(), "Kay Low") << c.what;
            }
        }
        if (!c.books && o.moved()) EXPECT_EQ(linesOn(o.target->id), c.targetTaken > 0 ? 1 : 0) << c.what;
    }
}

// A group and a member at once onto the last four places: the group's four members fit only
// when the member did not take one first, and the places taken never pass the capacity.
TEST_P(GroupVisitorBookingTest, TwoDesksBookingAGroupAndAMemberOntoTheLastPlacesStayWithin) {
    const int g = group(4);
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        const BookingSlot last = slotOn(kCourt, day_.addDays(1 + round), QTime(10, 0), 5);
        take(last, 1);
        std::atomic<int> groups{0}, members{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) {
                if (BookClientGroup(data, last, g, {}, now_).booked()) ++groups;
            } else if (BookClient(data, last, kFirst + 5, {}, now_).booked()) {
                ++members;
            }
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(groups + members, 1) << round;
        const int places = CountBookedPlaces(*data_, last.atomId);
        EXPECT_LE(places, 5) << round;
        EXPECT_EQ(places, groups ? 5 : 2) << round;
        EXPECT_EQ(stored(last.atomId), places) << round;
    }
}

VELDESK_INSTANTIATE_ENGINES(GroupVisitorBookingTest);
