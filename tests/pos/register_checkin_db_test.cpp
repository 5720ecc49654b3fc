// The cash register's check-in windows without their forms: the activity window's slot window,
// its choice rows, the registration of the ticked rows (a done row stays done on a second press,
// a free booking only is refused, a slot gone since is refused), and the check-in window's view.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "pos/register_checkin.h"
#include "tests/desk/checkin_fixture.h"

using namespace vd;
using namespace vd::test;

namespace {

// The window runs from comeAfter minutes before now to bookHours hours after it, and both ends
// stay on the same day. 18:59 plus five hours is 23:59 by itself, while 19:00 plus five hours is
// 24:00, which QTime turns into 00:00, so the end is set to 23:59:00 instead. Without that the end
// would lie before the start and no slot could match.
TEST(CRSlotWindow, FromComeAfterBackToNowBookHoursAheadEndingBeforeMidnight) {
    struct Case {
        QTime now;
        int comeAfter, bookHours;
        QTime from, to;
    };
    const Case cases[] = {
        {QTime(9, 55), 10, 5, QTime(9, 45), QTime(14, 55)},
        {QTime(21, 30), 10, 5, QTime(21, 20), QTime(23, 59, 0)},
        {QTime(18, 59), 10, 5, QTime(18, 49), QTime(23, 59)},
        {QTime(19, 0), 10, 5, QTime(18, 50), QTime(23, 59, 0)},  // exactly midnight wraps to 00:00
        {QTime(0, 5), 10, 5, QTime(0, 0), QTime(5, 5)},          // never before the day's start
        {QTime(12, 0), 0, 0, QTime(12, 0), QTime(12, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        const CRSlotWindow w = CRSlotWindowAt(c.now, c.comeAfter, c.bookHours);
        EXPECT_EQ(w.from, c.from);
        EXPECT_EQ(w.to, c.to);
    }
}

// The tests run as TEST_P on the data behind data_. All of them share the clock now_, one
// inscription type that may book two of the three groups, and one resource in each group.
class RegisterCheckinTest : public CheckinFixture {
protected:
    void SetUp() override {
        CheckinFixture::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // inserts below would run although the test is skipped.
        if (IsSkipped()) return;
        // ws() hands out settings that outlive a single test, and one test below replaces them.
        // They are put back to the defaults both here and in TearDown so that the order of the
        // tests doesn't matter.
        ws() = WorkstationSettings();
        // The time of day is fixed because the expected slots depend on it: with the default
        // settings 09:55 gives a window from 09:45 to 14:55.
        now_ = QDateTime(today(), QTime(9, 55));
        aerobics_ = insertRow(*data_, "BookGroupNames", {{"Name", "Aerobics"}}).toInt();
        spinning_ = insertRow(*data_, "BookGroupNames", {{"Name", "Spinning"}}).toInt();
        // This group stays a local and gets no InscrTypeReserv row, which is what keeps the
        // court's slots out of the member's list.
        const int squash = insertRow(*data_, "BookGroupNames", {{"Name", "Squash"}}).toInt();
        // Here ResID holds the number of a booking group, not of a resource. A resource is reached
        // through its IDBook, which names the same group.
        for (int g : {aerobics_, spinning_}) insertRow(*data_, "InscrTypeReserv", {{"ID", fitnessType_}, {"ResID", g}});
        hall_ = insertRow(*data_, "Resourses", {{"Name", "Hall"}, {"IDBook", aerobics_}}).toInt();
        bikes_ = insertRow(*data_, "Resourses", {{"Name", "Bikes"}, {"IDBook", spinning_}}).toInt();
        court_ = insertRow(*data_, "Resourses", {{"Name", "Court 1"}, {"IDBook", squash}}).toInt();
    }
    void TearDown() override {
        ws() = WorkstationSettings();
        CheckinFixture::TearDown();
    }
    // Adds a slot of one hour and returns its ID. The default max is a null integer, meaning no
    // limit on places, and dayOffset moves the slot away from today. QTime wraps at midnight, so a
    // start at 23:30 is stored with an end at 00:30.
    int slot(int res, const QTime& start, QVariant max = QVariant(QMetaType(QMetaType::Int)), int booked = 0, int dayOffset = 0) {
        return insertRow(*data_, "Reservations",
                         {{"ResID", res}, {"resDate", today().addDays(dayOffset)}, {"StartTime", start},
                          {"EndTime", start.addSecs(3600)}, {"QtyMax", max}, {"QtyBooked", booked}, {"Status", 0}})
            .toInt();
    }
    // Takes the standard hooks and replaces the two that would open a dialog. Every question is
    // answered with yes, and its number is kept so that a test can check whether anything was
    // asked. The lambdas hold this, so the hooks must not outlive the fixture.
    CRCheckinHooks hooks() {
        CRCheckinHooks h = standardCRCheckinHooks(7);
        h.visit.confirm = [this](int n) {
            asked_.push_back(n);
            return true;
        };
        h.visit.showInfo = [this](int n) { shown_.push_back(n); };
        return h;
    }
    // Counts the member's booking lines on one slot; AtomID is the ID of the Reservations row.
    int lines(int atom) { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliNum = ?", {atom, kMember}).toInt(); }
    // A placeholder can't stand for a table name, so the name is put into the text, and only the
    // ID is bound. The callers pass literals.
    int visitsDone(const char* table, int id) {
        return scalar(d(), QStringLiteral("SELECT VisitsDone FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {id}).toInt();
    }
    // Returns the first row of that kind and number. An invalid time, the default, matches any
    // start, so a time is needed when a resource has more than one slot. The pointer goes into the
    // vector and dies when the vector reallocates or is filled again.
    static const CRChoiceRow* find(const std::vector<CRChoiceRow>& rows, CRChoiceKind kind, int typeNr, const QTime& at = QTime()) {
        for (const CRChoiceRow& r : rows)
            if (r.kind == kind && r.typeNr == typeNr && (!at.isValid() || r.startTime == at)) return &r;
        return nullptr;
    }
    // Ticks a row the way a press on it would. ToggleCRChoice also succeeds when it takes a tick
    // away, so calling this twice for the same row leaves it open. A missing row gives null
    // without failing the test, so callers that use the pointer must check it.
    static CRChoiceRow* tick(std::vector<CRChoiceRow>& rows, CRChoiceKind kind, int typeNr, const QTime& at = QTime()) {
        CRChoiceRow* r = const_cast<CRChoiceRow*>(find(rows, kind, typeNr, at));
        if (r) EXPECT_TRUE(ToggleCRChoice(*r));
        return r;
    }
    int aerobics_ = 0, spinning_ = 0, hall_ = 0, bikes_ = 0, court_ = 0;
    std::vector<int> asked_, shown_;
};

// Six rows are expected: the inscription's heading, its fitness entry, three slots and one
// membership. Both ends of the window count as inside, hence the slots placed exactly on 09:45 and
// 14:55 and the one a minute past the end.
TEST_P(RegisterCheckinTest, ListsTheInscriptionItsFitnessEntryAndTheSlotsOfTheWindowInStartOrder) {
    const int ins = addInscription({{"MaxVisits", 20}, {"VisitsDone", 5}});
    slot(hall_, QTime(9, 40));                    // before the window
    const int first = slot(hall_, QTime(9, 45));  // its first minute
    // Twelve places with one taken, and the taken one is the member's own through the booking
    // added next. That makes the row Booked rather than Open.
    const int mine = slot(bikes_, QTime(10, 0), 12, 1);
    addBooking(today(), QTime(10, 0), {{"AtomID", mine}, {"ResID", bikes_}});
    slot(hall_, QTime(12, 0), 1, 1);              // full
    slot(bikes_, QTime(14, 55));                  // its last minute, no limit
    slot(hall_, QTime(14, 56));                   // after it
    slot(court_, QTime(11, 0));                   // a group the type may not book
    slot(hall_, QTime(11, 0), 10, 0, 1);          // tomorrow
    // A membership that ended yesterday is not listed; one running today is.
    const int mtype = insertRow(*data_, "MShipsTypes", {{"Name", "Gold"}}).toInt();
    insertRow(*data_, "MemberShips", {{"ClientID", kMember}, {"MShipID", mtype}, {"StartDate", today().addDays(-30)},
                                      {"EndDate", today().addDays(-1)}, {"Status", 1}});
    // This one still has one of its ten visits left and runs from yesterday to 30 days ahead, so
    // nothing keeps it off the list.
    const int ms = insertRow(*data_, "MemberShips", {{"ClientID", kMember}, {"MShipID", mtype}, {"StartDate", today().addDays(-1)},
                                                     {"EndDate", today().addDays(30)}, {"MaxVisits", 10}, {"VisitsDone", 9}, {"Status", 1}})
                       .toInt();

    const std::vector<CRChoiceRow> rows = FillCRChoices(*data_, kMember, now_);
    // The checks below index up to rows[5], so a wrong size has to stop the test here.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].kind, CRChoiceKind::Inscription);
    EXPECT_EQ(rows[0].name, QStringLiteral("Fitness"));
    EXPECT_EQ(rows[0].mark, CRChoiceMark::None);
    // 20 visits allowed less 5 done.
    EXPECT_EQ(rows[0].visLeft, 15);
    {
        // A limit of 0 is none: no visits left shown.
        const QVariant max = scalar(d(), "SELECT MaxVisits FROM Inscriptions WHERE ID = ?", {ins});
        execSql(d(), "UPDATE Inscriptions SET MaxVisits = 0 WHERE ID = ?", {ins});
        EXPECT_EQ(FillCRChoices(*data_, kMember, now_).front().visLeft, std::nullopt);
        execSql(d(), "UPDATE Inscriptions SET MaxVisits = ? WHERE ID = ?", {max, ins});
    }
    EXPECT_EQ(rows[1].kind, CRChoiceKind::Fitness);
    EXPECT_EQ(rows[1].name, QStringLiteral("  ") + GetCaption(kCapCRFitness));
    // What typeNr holds depends on the kind of row: the inscription's own ID here, the resource on
    // a slot row and the MemberShips row on a membership.
    EXPECT_EQ(rows[1].typeNr, ins);
    const std::pair<QTime, CRChoiceMark> expected[] = {
        {QTime(9, 45), CRChoiceMark::Open}, {QTime(10, 0), CRChoiceMark::Booked}, {QTime(14, 55), CRChoiceMark::Open}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The slots start at index 2, after the heading and the fitness entry.
        const CRChoiceRow& r = rows[2 + i];
        EXPECT_EQ(r.kind, CRChoiceKind::Slot);
        EXPECT_EQ(r.startTime, expected[i].first);
        EXPECT_EQ(r.mark, expected[i].second);
        // An open slot carries the inscription it would be booked on; one already booked needs
        // none and has 0.
        EXPECT_EQ(r.subscrId, expected[i].second == CRChoiceMark::Open ? ins : 0);
        EXPECT_EQ(r.resDate, today());
    }
    EXPECT_EQ(rows[2].atomId, first);
    EXPECT_EQ(rows[2].name, QStringLiteral("  Hall"));
    EXPECT_EQ(rows[2].idBook, aerobics_);
    EXPECT_EQ(rows[3].typeNr, bikes_);
    EXPECT_EQ(rows[5].kind, CRChoiceKind::Membership);
    EXPECT_EQ(rows[5].typeNr, ms);
    EXPECT_EQ(rows[5].name, QStringLiteral("Gold"));
    // Only open and ticked rows take a tick.
    std::vector<CRChoiceRow> copy = rows;
    // Row 0 is a heading without a mark and row 3 is already booked, so neither changes.
    EXPECT_FALSE(ToggleCRChoice(copy[0]));
    EXPECT_FALSE(ToggleCRChoice(copy[3]));
    EXPECT_TRUE(ToggleCRChoice(copy[2]));
    EXPECT_EQ(CRChoiceMarkText(copy[2].mark), QString(QChar(0xFE)));
    // A second toggle takes the tick off again, and the mark's text goes back to that of an open
    // row.
    EXPECT_TRUE(ToggleCRChoice(copy[2]));
    EXPECT_EQ(CRChoiceMarkText(copy[2].mark), QStringLiteral("p"));

    // Late in the evening the window ends at 23:59:00.
    slot(hall_, QTime(23, 30));
    // At 21:30 the window runs from 21:20 to 23:59, so the 23:30 slot comes in and the afternoon's
    // 14:55 drops out. An unclamped end of 02:30 would have lost the 23:30 slot.
    const std::vector<CRChoiceRow> late = FillCRChoices(*data_, kMember, QDateTime(today(), QTime(21, 30)));
    EXPECT_NE(find(late, CRChoiceKind::Slot, hall_, QTime(23, 30)), nullptr);
    EXPECT_EQ(find(late, CRChoiceKind::Slot, bikes_, QTime(14, 55)), nullptr);
}

// Only the heading rows are collected, since each listed inscription brings further rows of its
// own. Of the three status values set here, 2 and 3 hide the inscription and 4 leaves it listed.
TEST_P(RegisterCheckinTest, ValidityOfInscriptionsForTheList) {
    // Ended yesterday with bonus days left: listed; its visits used up, closed or on hold: not.
    const int bonus = addInscription({{"EndDate", today().addDays(-1)}, {"BonusDays", 3}});
    addInscription({{"MaxVisits", 10}, {"VisitsDone", 10}});
    addInscription({{"Status", 2}});
    addInscription({{"Status", 3}});
    const int stopped = addInscription({{"Status", 4}});
    addInscription({{"SubscrID", 9999}});  // its type is gone
    std::vector<int> headings;
    for (const CRChoiceRow& r : FillCRChoices(*data_, kMember, now_))
        if (r.kind == CRChoiceKind::Inscription) headings.push_back(r.typeNr);
    // The comparison is on the order too: the two that remain come in the order they were added.
    EXPECT_EQ(headings, (std::vector<int>{bonus, stopped}));
}

// One press handles a fitness entry, a slot and a membership together, then the same rows go in a
// second time.
TEST_P(RegisterCheckinTest, TickedRowsAreRegisteredOnceAndDoneRowsStayDoneOnASecondPress) {
    const int ins = addInscription();
    const int open = slot(hall_, QTime(11, 0), 10, 0);
    const int mtype = insertRow(*data_, "MShipsTypes", {{"Name", "Gold"}}).toInt();
    const int ms = insertRow(*data_, "MemberShips", {{"ClientID", kMember}, {"MShipID", mtype}, {"StartDate", today().addDays(-1)},
                                                     {"EndDate", today().addDays(30)}, {"VisitsDone", 0}, {"Status", 1}})
                       .toInt();
    std::vector<CRChoiceRow> rows = FillCRChoices(*data_, kMember, now_);
    tick(rows, CRChoiceKind::Fitness, ins);
    tick(rows, CRChoiceKind::Slot, hall_, QTime(11, 0));
    tick(rows, CRChoiceKind::Membership, ms);

    // Three rows are registered and the result is still 1, so it is not a count of rows. A press
    // that registers nothing gives 0.
    EXPECT_EQ(RegisterCRChoices(*data_, kMember, rows, hooks(), now_), 1);
    for (CRChoiceKind k : {CRChoiceKind::Fitness, CRChoiceKind::Slot, CRChoiceKind::Membership}) {
        // Each kind is looked up by the number it carries. No time is needed for the slot, as the
        // hall has just one.
        const CRChoiceRow* r = find(rows, k, k == CRChoiceKind::Slot ? hall_ : k == CRChoiceKind::Fitness ? ins : ms);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->result, GetCaption(kCapCRDone));
        EXPECT_EQ(r->mark, CRChoiceMark::Done);
    }
    // The fitness entry and the slot both rest on this inscription, yet its visits go up by one,
    // not two.
    EXPECT_EQ(visitsDone("Inscriptions", ins), 1);
    EXPECT_EQ(visitsDone("MemberShips", ms), 1);
    EXPECT_EQ(lines(open), 1);
    EXPECT_EQ(scalar(d(), "SELECT SubscrID FROM ReservDetails WHERE AtomID = ?", {open}).toInt(), ins);
    // The slot's own counter has to rise together with the booking line, as the list uses it to
    // tell full slots from open ones.
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {open}).toInt(), 1);
    // The number of visit rows is kept as a baseline, so the second press can be checked without
    // fixing how many the first one writes.
    const int visits = scalar(d(), "SELECT COUNT(*) FROM Visits").toInt();

    // A second press registers nothing again.
    EXPECT_EQ(RegisterCRChoices(*data_, kMember, rows, hooks(), now_), 0);
    EXPECT_EQ(visitsDone("Inscriptions", ins), 1);
    EXPECT_EQ(visitsDone("MemberShips", ms), 1);
    EXPECT_EQ(lines(open), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(), visits);
    // Covers both presses: neither needed the cashier's confirmation.
    EXPECT_TRUE(asked_.empty());
}

TEST_P(RegisterCheckinTest, AFreeBookingOnlyAGoneSlotAndAFullOneAreRefused) {
    const int ins = addInscription();
    slot(hall_, QTime(10, 0), 10, 0);
    const int gone = slot(bikes_, QTime(11, 0), 10, 0);
    // One place and nobody booked yet, so the slot is listed as open and can be ticked before it
    // fills up.
    const int full = slot(hall_, QTime(12, 0), 1, 0);
    // The list is read before the settings and the slots change, so the registration works on rows
    // that are out of date. It has to look at the database again rather than rely on what the list
    // showed.
    std::vector<CRChoiceRow> rows = FillCRChoices(*data_, kMember, now_);
    CRChoiceRow* free = tick(rows, CRChoiceKind::Slot, hall_, QTime(10, 0));
    CRChoiceRow* deleted = tick(rows, CRChoiceKind::Slot, bikes_, QTime(11, 0));
    CRChoiceRow* taken = tick(rows, CRChoiceKind::Slot, hall_, QTime(12, 0));
    // The pointers are followed below, and tick gives null for a row that was not listed.
    ASSERT_TRUE(free && deleted && taken);
    // The entitlement grants the 10:00 slot as a free last-minute booking only.
    WorkstationSettings s;
    s.FreeBookkeeping = true;
    s.FreeBookkeepBefore = 10;
    // At 09:55 the 10:00 slot is five minutes away, inside the ten allowed here.
    s.FreeBookkeepAfter = 10;
    ws() = s;
    execSql(d(), "DELETE FROM Reservations WHERE ID = ?", {gone});
    execSql(d(), "UPDATE Reservations SET QtyBooked = 1 WHERE ID = ?", {full});  // another desk took the last place

    EXPECT_EQ(RegisterCRChoices(*data_, kMember, rows, hooks(), now_), 0);
    for (const CRChoiceRow* r : {free, deleted, taken}) {
        EXPECT_EQ(r->result, GetCaption(kCapCRRefused));
        // A refused row keeps its tick instead of becoming Done, so it remains chosen.
        EXPECT_EQ(r->mark, CRChoiceMark::Ticked);
    }
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(), 0);
    // Still 1: the refusal must not push the count past the slot's single place.
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {full}).toInt(), 1);
    EXPECT_EQ(visitsDone("Inscriptions", ins), 0);
}

TEST_P(RegisterCheckinTest, CheckinWindowShowsValidityKeyAndCountsOnTheSelectedRow) {
    // With no inscription and no key link yet, this is the view at its emptiest.
    CRCheckinView v = ReadCRCheckinView(*data_, kMember, today());
    EXPECT_EQ(v.validCaption, kCapCRNotValid);
    EXPECT_EQ(v.validColour, kCRRed);
    EXPECT_FALSE(v.hasKey);
    const int ins = addInscription({{"ExpirDate", today().addDays(20)}});
    insertRow(*data_, "TrLink", {{"TrNo", "42"}, {"ClientID", kMember}, {"LinkDate", today()}});
    v = ReadCRCheckinView(*data_, kMember, today());
    EXPECT_EQ(v.validCaption, kCapCRValid);
    EXPECT_EQ(v.validColour, kCRGreen);
    EXPECT_TRUE(v.hasKey);
    EXPECT_EQ(v.keyNo, QStringLiteral("42"));
    EXPECT_EQ(CRKeyLine(v.keyNo), GetCaption(kCapCRKey) + QStringLiteral(": 42"));
    ASSERT_EQ(v.inscriptions.size(), 1u);
    execSql(d(), "UPDATE Inscriptions SET ExpirDate = ? WHERE ID = ?", {today().addDays(-1), ins});
    // An ExpirDate in the past turns the colour orange while the inscription itself exists; red is
    // what a member without one gets.
    EXPECT_EQ(ReadCRCheckinView(*data_, kMember, today()).validColour, kCROrange);

    // Outside its weekly schedule: 128 and nothing counted; inside: one visit.
    addSchedule(ins, 7, QTime(8, 0), QTime(9, 0));
    // now_ is 09:55 and the schedule ended at 09:00, so the visit is turned down with a message
    // and no counter moves.
    CRVisitOutcome o = CountCRVisit(*data_, kMember, true, ins, hooks().visit, now_);
    EXPECT_FALSE(o.registered);
    EXPECT_EQ(o.message, kMsgCROutsideSchedule);
    EXPECT_EQ(visitsDone("Inscriptions", ins), 0);
    // Without schedule rows the inscription has no fixed hours. Its ExpirDate is still yesterday,
    // and the visit counts all the same with a hook that says yes to every question.
    execSql(d(), "DELETE FROM inscrDetails");
    o = CountCRVisit(*data_, kMember, true, ins, hooks().visit, now_);
    EXPECT_TRUE(o.registered);
    EXPECT_EQ(visitsDone("Inscriptions", ins), 1);
    // The query picks no particular row, so it relies on the member having just the one visit
    // counted above.
    EXPECT_EQ(scalar(d(), "SELECT VisitType FROM Visits WHERE ClientID = ?", {kMember}).toInt(), 4);
}

TEST_P(RegisterCheckinTest, EveryMemberShownIsCheckedInWithCRCHECKIN1) {
    // Refused at the gate (no inscription): the register's own visit row all the same.
    EXPECT_EQ(RegisterCRCheckinEntry(*data_, kMember, now_), 2);
    // The register's own rows are told apart from the gate's by VisitType -1.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = ? AND VisitType = -1", {kMember}).toInt(), 1);
    // Empties the table so that the counts for the admitted member start from zero.
    execSql(d(), "DELETE FROM Visits");
    // Admitted: the gate's visit, counted once; shown again, no second row of the register.
    const int ins = addInscription();
    EXPECT_EQ(RegisterCRCheckinEntry(*data_, kMember, now_), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = ?", {kMember}).toInt(), 1);
    EXPECT_EQ(visitsDone("Inscriptions", ins), 1);
    // A minute later the same member is shown again. What matters is that no row with -1 appears
    // beside the gate's visit.
    RegisterCRCheckinEntry(*data_, kMember, now_.addSecs(60));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = ? AND VisitType = -1", {kMember}).toInt(), 0);
}

// A TEST_P suite has no tests to run until it is instantiated, so this line must stay.
VELDESK_INSTANTIATE_ENGINES(RegisterCheckinTest);

}  // namespace
