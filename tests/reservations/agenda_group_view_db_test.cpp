// The group-activities view built from the tables: the days and positions, one item per
// schedule entry of an active activity with its row and slot made once, the texts and colours
// from the slot's lines, coach and relay, the coach columns' free runs, holidays, all groups, a
// week with a clock change, a fixed number of statements, and two desks building one week.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "reservations/agenda_group_view.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <QLocale>
#include <QSqlQuery>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kFitness = 1, kAqua = 2, kRooms = 3;
constexpr int kYoga = 11, kSpinning = 12, kPilates = 13, kBoxing = 14, kSwim = 21, kRoom = 31;
constexpr int kAnna = 5, kBert = 6, kNoUserRow = 7;
constexpr int kUser = 9;

class GroupActivitiesViewTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, AgendaMode, ResActGroups) VALUES (1, 'Fitness', ?, ?), (2, 'Aqua', ?, ?), "
                     "(3, 'Rooms', ?, ?)",
                {true, true, true, true, true, false});
        const QDate from(2026, 1, 1), to(2026, 12, 31);
        // Yoga 12 places; Spinning without a place count; Pilates not active; Boxing only from
        // Wednesday 11 March; a swim of the other group; a room of a group that is no activity group.
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, Active, Startdate, EndDate, IsActivity, minutes, OrderNo) VALUES "
                     "(11, 1, 'Yoga', 12, ?, ?, ?, ?, 0, 1), (12, 1, 'Spinning', NULL, ?, ?, ?, ?, 0, 2), "
                     "(13, 1, 'Pilates', 10, ?, ?, ?, ?, 0, 3), (14, 1, 'Boxing', 8, ?, ?, ?, ?, 0, 4), "
                     "(21, 2, 'Swim', 20, ?, ?, ?, ?, 0, 1), (31, 3, 'Room', 4, ?, ?, ?, ?, 0, 1)",
                {true, from, to, true, true, from, to, true, false, from, to, true, true, QDate(2026, 3, 11), to, true, true, from, to,
                 true, true, from, to, false});
        schedule(kYoga, 0, QTime(9, 0), QTime(10, 0));      // Mondays
        schedule(kYoga, 2, QTime(18, 30), QTime(19, 30));   // Wednesdays
        schedule(kSpinning, 1, QTime(10, 0), QTime(11, 0)); // Tuesdays
        schedule(kSpinning, 3, QTime(7, 0), QTime(8, 0));   // Thursdays
        schedule(kPilates, 0, QTime(6, 0), QTime(7, 0));    // not active: no item, no hours
        schedule(kBoxing, 1, QTime(6, 0), QTime(7, 0));     // Tuesday before its period: nothing
        schedule(kBoxing, 4, QTime(20, 0), QTime(21, 0));   // Fridays
        schedule(kSwim, 0, QTime(8, 0), QTime(9, 0));
        schedule(kRoom, 0, QTime(5, 0), QTime(6, 0));       // not an activity group
        execSql(d(), "INSERT INTO Users (Number, Name, Color) VALUES (5, 'Anna', ?), (6, 'Bert', NULL)", {0x123456});
        execSql(d(), "INSERT INTO UserActivities (UserID, BookID) VALUES (5, 1), (6, 1), (7, 1), (5, 2)");
    }

    void schedule(int resId, int weekday, const QTime& start, const QTime& end) {
        execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (?, ?, ?, ?)",
                {resId, weekday, slotTimeValue(start), slotTimeValue(end)});
    }
    void workHours(int user, const QDate& day, const QTime& start, const QTime& end, bool allowRes) {
        execSql(d(), "INSERT INTO AgendaWorkHours (UserID, \"date\", StartTime, EndTime, bAllowRes) VALUES (?, ?, ?, ?, ?)",
                {user, day, slotTimeValue(start), slotTimeValue(end), allowRes});
    }
    void coachBooking(int agendaId, int user, const QDate& day, const QTime& start, const QTime& end) {
        execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate, StartTime, EndTime) VALUES (?, 4, ?, ?, ?, ?)",
                {agendaId, user, day, slotTimeValue(start), slotTimeValue(end)});
    }
    void line(int atomId, int qty, const QString& name, int status = srRESERVED, int minute = 0) {
        const auto atom = ReadAtom(*data_, atomId);
        InsertBookingLine(*data_, {{"AtomID", atomId}, {"ResID", atom->resId}, {"resDate", atom->date}, {"StartTime", atom->start},
                                   {"QtyBooked", qty}, {"Cliname", name}, {"Status", status}, {"CliNum", 100 + minute},
                                   {"Bookdate", QDate(2026, 3, 1)}, {"BookTime", QTime(8, minute)}});
    }
    GroupActivitiesView build(int groupId, AgendaDaysMode mode = AgendaDaysMode::FiveDays, const QDate& planner = kSunday) {
        GroupActivitiesRequest r;
        r.plannerDate = planner;
        r.mode = mode;
        r.groupId = groupId;
        r.today = kToday;
        r.user = kUser;
        r.now = QDateTime(kToday, QTime(7, 45));
        return BuildGroupActivitiesView(*data_, r);
    }
    static const GroupActivityViewItem* find(const GroupActivitiesView& v, int resId, const QDate& day) {
        for (const GroupActivityViewItem& it : v.items)
            if (it.dbTag == resId && it.day == day) return &it;
        return nullptr;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }

    static inline const QDate kSunday{2026, 3, 15};
    static inline const QDate kMonday{2026, 3, 9};
    static inline const QDate kToday{2026, 3, 10};
};

TEST_P(GroupActivitiesViewTest, FiveDaysFromASundayShowEachEntryOfAnActiveActivityOnceWithItsRowAndSlot) {
    const GroupActivitiesView v = build(kFitness);
    EXPECT_EQ(v.range.start, kMonday);
    EXPECT_EQ(v.range.end, QDate(2026, 3, 13));
    EXPECT_TRUE(v.coachColumns);
    EXPECT_TRUE(v.coachColumnsShown);
    EXPECT_EQ(v.groupName, QStringLiteral("Fitness"));
    // Ten positions, each day's coach column before it; today's pair mint.
    ASSERT_EQ(v.columns.size(), 10u);
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE(p);
        const AgendaDayColumn& c = v.columns[size_t(p)];
        EXPECT_EQ(c.day, kMonday.addDays(p / 2));
        EXPECT_EQ(c.coach, p % 2 == 0);
        EXPECT_EQ(c.activeColor, c.day == kToday ? kAgendaResToday : kAgendaResOtherDay);
        EXPECT_EQ(c.caption, c.coach ? QString() : GetCaption(957 + p / 2));
        EXPECT_EQ(c.groupCaption, c.coach ? QString() : QLocale().toString(c.day, QLocale::ShortFormat));
    }
    // Yoga Monday and Wednesday, Spinning Tuesday and Thursday, Boxing Friday; neither Pilates
    // (not active) nor Boxing's Tuesday (before its period) nor another group's entries.
    struct Expected {
        int resId;
        int day;
        QTime start, end;
    } expected[] = {{kYoga, 0, QTime(9, 0), QTime(10, 0)},
                    {kSpinning, 1, QTime(10, 0), QTime(11, 0)},
                    {kYoga, 2, QTime(18, 30), QTime(19, 30)},
                    {kSpinning, 3, QTime(7, 0), QTime(8, 0)},
                    {kBoxing, 4, QTime(20, 0), QTime(21, 0)}};
    ASSERT_EQ(v.items.size(), std::size(expected));
    for (size_t i = 0; i < v.items.size(); ++i) {
        SCOPED_TRACE(i);
        const GroupActivityViewItem& it = v.items[i];
        EXPECT_EQ(it.dbTag, expected[i].resId);
        EXPECT_EQ(it.tag, kFitness);
        EXPECT_EQ(it.day, kMonday.addDays(expected[i].day));
        EXPECT_EQ(it.position, 2 * expected[i].day + 1);
        EXPECT_EQ(it.start, expected[i].start);
        EXPECT_EQ(it.end, expected[i].end);
        EXPECT_EQ(it.captionColor, kAgendaResScheduleCaption);
        EXPECT_TRUE(it.captionText.contains(QLatin1Char('-')));
        const auto slot = FindAtom(*data_, {it.dbTag, it.day, it.start});
        ASSERT_TRUE(slot);
        EXPECT_EQ(it.atomId, slot->id);
        EXPECT_EQ(slot->agendaId, it.agendaId);
    }
    // The hours of the entries shown: not Pilates' 06:00, nor Boxing's Tuesday.
    ASSERT_TRUE(v.hasHours());
    EXPECT_EQ(*v.earliest, QTime(7, 0));
    EXPECT_EQ(*v.latest, QTime(21, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 5);
    EXPECT_EQ(find(v, kSpinning, kMonday.addDays(1))->textLines, QStringList{QStringLiteral("Spinning")});

    // A second build writes nothing and finds the same rows.
    std::vector<QString> written;
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        const QString s = sql.trimmed().toUpper();
        if (!s.startsWith(QLatin1String("SELECT")) && !s.startsWith(QLatin1String("WITH"))) written.push_back(sql);
    });
    const GroupActivitiesView again = build(kFitness);
    setStatementObserver({});
    EXPECT_TRUE(written.empty()) << written.front().toStdString();
    ASSERT_EQ(again.items.size(), v.items.size());
    for (size_t i = 0; i < v.items.size(); ++i) {
        EXPECT_EQ(again.items[i].agendaId, v.items[i].agendaId);
        EXPECT_EQ(again.items[i].atomId, v.items[i].atomId);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 5);
}

TEST_P(GroupActivitiesViewTest, TheTextCountsTheSlotsLinesAndShowsFullBlockedAndLitItems) {
    const GroupActivitiesView first = build(kFitness);
    const GroupActivityViewItem* monday = find(first, kYoga, kMonday);
    const GroupActivityViewItem* wednesday = find(first, kYoga, kMonday.addDays(2));
    const GroupActivityViewItem* friday = find(first, kBoxing, kMonday.addDays(4));
    ASSERT_TRUE(monday && wednesday && friday);
    // 9 of 12 on Monday, a cancelled and a replaced line left out; 12 of 12 on Wednesday.
    line(monday->atomId, 4, QStringLiteral("Ann"), srRESERVED, 1);
    line(monday->atomId, 2, QStringLiteral("Gone"), srCANCELED, 2);
    line(monday->atomId, 5, QStringLiteral("Bob"), srRESERVEDINSCR, 3);
    line(monday->atomId, 1, QStringLiteral("Old"), srREPLACED, 4);
    line(wednesday->atomId, 12, QStringLiteral("Club"), srRESERVED, 1);
    // Friday's slot blocked; the coach Anna on Monday's row; a relay on for Wednesday's slot.
    UpdateAtom(*data_, friday->atomId, {{"Status", 1}});
    coachBooking(monday->agendaId, kAnna, kMonday, QTime(9, 0), QTime(10, 0));
    execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Active, Turngate, AtomID) VALUES (1, 11, 1, 0, ?), (2, 14, 0, 0, ?)",
            {wednesday->atomId, friday->atomId});

    const GroupActivitiesView v = build(kFitness);
    struct Case {
        int resId, day;
        QStringList lines;
        int fill, booked;
        bool track, light;
    } cases[] = {
        {kYoga, 0, {"Yoga 3/12", "Ann", "Bob"}, kAgendaResFree, 9, true, false},
        {kYoga, 2, {"Yoga 0/12", "Club"}, kAgendaResLightOn, 12, false, true},  // full, and yellow over the red
        {kBoxing, 4, {"Boxing 8/8"}, kAgendaResFull, 0, false, false},          // blocked; its relay is off
        {kSpinning, 1, {"Spinning"}, kAgendaResFree, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front().toStdString());
        const GroupActivityViewItem* it = find(v, c.resId, kMonday.addDays(c.day));
        ASSERT_TRUE(it);
        EXPECT_EQ(it->textLines, c.lines);
        EXPECT_EQ(it->fill, c.fill);
        EXPECT_EQ(it->booked, c.booked);
        EXPECT_EQ(it->trackVisible, c.track);
        EXPECT_EQ(it->lightOn, c.light);
        if (c.track) EXPECT_EQ(it->trackColor, 0x123456);
        // The same text read for the one item, as after its slot editor closed.
        const GroupActivityText one = ReadGroupActivityItemText(*data_, it->dbTag, it->agendaId, it->atomId);
        EXPECT_EQ(one.lines, c.lines);
        EXPECT_EQ(one.fill, c.fill);
        EXPECT_EQ(one.trackVisible, c.track);
    }
    // 12 of 12 without its light: light red.
    execSql(d(), "UPDATE TCPIPRelay SET Active = 0");
    EXPECT_EQ(find(build(kFitness), kYoga, kMonday.addDays(2))->fill, kAgendaResFull);
    EXPECT_FALSE(IsAgendaResLightOn(*data_, wednesday->atomId));
}

TEST_P(GroupActivitiesViewTest, TheCoachColumnsShowWhenTheGroupsCoachesAreFree) {
    const GroupActivitiesView first = build(kFitness);
    const GroupActivityViewItem* monday = find(first, kYoga, kMonday);
    ASSERT_TRUE(monday);
    workHours(kAnna, kMonday, QTime(9, 0), QTime(12, 0), true);
    workHours(kAnna, kMonday, QTime(13, 0), QTime(14, 0), false);   // not for reservations
    workHours(kAnna, kMonday.addDays(3), QTime(20, 0), QTime(23, 59), true);  // past the latest (21:00)
    workHours(kAnna, kMonday.addDays(7), QTime(9, 0), QTime(12, 0), true);   // after the range
    workHours(kBert, kMonday.addDays(1), QTime(6, 0), QTime(8, 0), true);    // before the earliest (07:00)
    workHours(kNoUserRow, kMonday, QTime(9, 0), QTime(12, 0), true);          // no user row: no item
    coachBooking(monday->agendaId, kAnna, kMonday, QTime(10, 0), QTime(10, 30));
    coachBooking(monday->agendaId, kBert, kMonday.addDays(1), QTime(7, 30), QTime(7, 45));

    const GroupActivitiesView v = build(kFitness);
    struct Expected {
        int position, user;
        QTime start, end;
    } expected[] = {
        {0, kAnna, QTime(9, 0), QTime(10, 0)},   {0, kAnna, QTime(10, 30), QTime(12, 0)},
        {2, kBert, QTime(7, 0), QTime(7, 30)},   {2, kBert, QTime(7, 45), QTime(8, 0)},
        {6, kAnna, QTime(20, 0), QTime(21, 0)},
    };
    ASSERT_EQ(v.coachItems.size(), std::size(expected));
    for (size_t i = 0; i < v.coachItems.size(); ++i) {
        SCOPED_TRACE(i);
        const CoachFreeItem& c = v.coachItems[i];
        EXPECT_EQ(c.position, expected[i].position);
        EXPECT_EQ(c.day, kMonday.addDays(expected[i].position / 2));
        EXPECT_EQ(c.user, expected[i].user);
        EXPECT_EQ(c.start, expected[i].start);
        EXPECT_EQ(c.end, expected[i].end);
        EXPECT_EQ(c.name, c.user == kAnna ? QStringLiteral("Anna") : QStringLiteral("Bert"));
        EXPECT_EQ(c.color, c.user == kAnna ? 0x123456 : 0);
    }

    // Without the setting the group gets no coach columns: one position a day.
    GroupActivitiesRequest r;
    r.plannerDate = kSunday;
    r.mode = AgendaDaysMode::FiveDays;
    r.groupId = kFitness;
    r.usersInResAgenda = false;
    r.today = kToday;
    const GroupActivitiesView plain = BuildGroupActivitiesView(*data_, r);
    EXPECT_TRUE(plain.coachColumns);
    EXPECT_FALSE(plain.coachColumnsShown);
    EXPECT_EQ(plain.columns.size(), 5u);
    EXPECT_TRUE(plain.coachItems.empty());
    EXPECT_EQ(find(plain, kYoga, kMonday)->position, 0);
}

TEST_P(GroupActivitiesViewTest, AllGroupsShowEveryActivityGroupWithoutCoachColumns) {
    workHours(kAnna, kMonday, QTime(9, 0), QTime(12, 0), true);
    const GroupActivitiesView v = build(0);
    EXPECT_FALSE(v.coachColumns);
    EXPECT_FALSE(v.coachColumnsShown);
    EXPECT_TRUE(v.groupName.isEmpty());
    EXPECT_TRUE(v.title.startsWith(QStringLiteral("     ")));
    ASSERT_EQ(v.groups.size(), 2u);  // by name: Aqua, Fitness; never the room group
    EXPECT_EQ(v.groups[0].id, kAqua);
    EXPECT_EQ(v.groups[1].id, kFitness);
    EXPECT_EQ(v.columns.size(), 5u);
    EXPECT_TRUE(v.coachItems.empty());
    ASSERT_EQ(v.items.size(), 6u);
    EXPECT_EQ(v.items.front().dbTag, kSwim);  // the list's order: Aqua first
    EXPECT_EQ(v.items.front().tag, kAqua);
    EXPECT_EQ(v.items.front().position, 0);
    EXPECT_EQ(find(v, kBoxing, kMonday.addDays(4))->position, 4);
    EXPECT_EQ(find(v, kRoom, kMonday), nullptr);
    EXPECT_EQ(*v.earliest, QTime(7, 0));
    // A group that is no activity group shows nothing.
    const GroupActivitiesView rooms = build(kRooms);
    EXPECT_TRUE(rooms.items.empty());
    EXPECT_FALSE(rooms.hasHours());
}

TEST_P(GroupActivitiesViewTest, AHolidayKeepsItsColumnAndCoachRunsButShowsNoEntriesAndGivesNoHours) {
    const QDate thursday = kMonday.addDays(3);
    execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {thursday});
    workHours(kAnna, thursday, QTime(9, 0), QTime(10, 0), true);
    const GroupActivitiesView v = build(kFitness);
    EXPECT_EQ(v.columns.size(), 10u);
    EXPECT_EQ(find(v, kSpinning, thursday), nullptr);  // its 07:00 entry
    EXPECT_EQ(*v.earliest, QTime(9, 0));               // Yoga's Monday, not Thursday's 07:00
    EXPECT_EQ(v.items.size(), 4u);
    ASSERT_EQ(v.coachItems.size(), 1u);
    EXPECT_EQ(v.coachItems.front().position, 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda WHERE \"date\" = ?", {thursday}), 0);
    // A day that is a holiday and nothing else: no hours, no rows made.
    const GroupActivitiesView day = build(kFitness, AgendaDaysMode::OneDay, thursday);
    EXPECT_FALSE(day.hasHours());
    EXPECT_TRUE(day.items.empty());
    EXPECT_EQ(day.columns.size(), 2u);
}

// The week of 23 to 29 March 2026 ends with the night the clocks go forward: every day and
// every time stays as the schedule says, also 02:30 on the Sunday, which the wall clock skips.
TEST_P(GroupActivitiesViewTest, AWeekWithAClockChangeKeepsEveryDayAndTime) {
    schedule(kYoga, 5, QTime(10, 0), QTime(11, 0));
    schedule(kYoga, 6, QTime(2, 30), QTime(3, 30));
    const GroupActivitiesView v = build(kFitness, AgendaDaysMode::SevenDays, QDate(2026, 3, 29));
    EXPECT_EQ(v.range.start, QDate(2026, 3, 23));
    EXPECT_EQ(v.range.end, QDate(2026, 3, 29));
    ASSERT_EQ(v.columns.size(), 14u);
    for (int p = 1; p < 14; p += 2) EXPECT_EQ(v.columns[size_t(p)].day, QDate(2026, 3, 23).addDays(p / 2));
    const GroupActivityViewItem* sunday = find(v, kYoga, QDate(2026, 3, 29));
    ASSERT_TRUE(sunday);
    EXPECT_EQ(sunday->start, QTime(2, 30));
    EXPECT_EQ(sunday->end, QTime(3, 30));
    EXPECT_EQ(sunday->position, 13);
    EXPECT_EQ(*v.earliest, QTime(2, 30));
    const auto slot = FindAtom(*data_, {kYoga, QDate(2026, 3, 29), QTime(2, 30)});
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->end, QTime(3, 30));
    EXPECT_EQ(slot->agendaId, sunday->agendaId);
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM ResAgenda WHERE ID = ?", {sunday->agendaId}).toString().left(5), QStringLiteral("02:30"));
    EXPECT_NE(find(v, kYoga, QDate(2026, 3, 28)), nullptr);
    EXPECT_EQ(v.items.size(), 8u);  // each day one, and Boxing's Tuesday now within its period
}

// However many days, groups and entries, a build reads in the same number of statements.
TEST_P(GroupActivitiesViewTest, ABuildReadsInAFixedNumberOfStatements) {
    workHours(kAnna, kMonday, QTime(9, 0), QTime(12, 0), true);
    for (int w = 0; w < 7; ++w)
        for (int h = 12; h < 18; ++h) schedule(kYoga, w, QTime(h, 0), QTime(h, 45));
    auto statementsOf = [&](AgendaDaysMode mode, int groupId) {
        build(groupId, mode);  // rows made
        int n = 0;
        setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++n; });
        const GroupActivitiesView v = build(groupId, mode);
        setStatementObserver({});
        EXPECT_FALSE(v.items.empty());
        return n;
    };
    const int day = statementsOf(AgendaDaysMode::OneDay, kFitness);
    const int week = statementsOf(AgendaDaysMode::SevenDays, kFitness);
    EXPECT_EQ(day, week);
    EXPECT_LE(week, 11) << week;
    // All groups: no coach reads.
    EXPECT_LE(statementsOf(AgendaDaysMode::SevenDays, 0), week);
}

// Two desks building the same week at once make one row and one slot per entry.
TEST_P(GroupActivitiesViewTest, TwoDesksBuildingOneWeekMakeOneRowPerEntry) {
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM ResAgenda");
        execSql(d(), "DELETE FROM Reservations");
        GroupActivitiesView seen[2];
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            GroupActivitiesRequest r;
            r.plannerDate = kSunday;
            r.mode = AgendaDaysMode::SevenDays;
            r.today = kToday;
            r.user = kUser;
            seen[desk] = BuildGroupActivitiesView(data, r);
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        ASSERT_EQ(seen[0].items.size(), 6u);
        ASSERT_EQ(seen[1].items.size(), 6u);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 6);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE AgendaID IS NOT NULL"), 6);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(seen[0].items[i].agendaId, seen[1].items[i].agendaId);
            EXPECT_EQ(seen[0].items[i].atomId, seen[1].items[i].atomId);
            EXPECT_GT(seen[0].items[i].atomId, 0);
        }
    }
}

VELDESK_INSTANTIATE_ENGINES(GroupActivitiesViewTest);

}  // namespace
