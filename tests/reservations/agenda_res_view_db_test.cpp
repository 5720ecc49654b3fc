// The per-group view of the agenda-mode planner and what the page does with its items: the
// columns (activities left out, a resource that is not Visible a column without hours), the
// closed slots shaded up to but not at the closing, the items' captions, colours and read-only
// state from their first slot's lines, a hidden planner on a holiday or without group or hours,
// a build in a fixed number of statements; New only on a free cell, saved and committed; delete
// refused for a booked or blocked span and otherwise releasing its slots and removing products,
// coaches and participants, also against a booking racing it from another desk.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "reservations/agenda_res_view.h"
#include "reservations/agenda_rows.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <QSqlQuery>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kGroup = 5;
// SetUp adds these five resources under fixed IDs, so tests can name a column's resource directly.
// Tests that add more resources take IDs from 10 up, which keeps clear of them.
constexpr int kRoomA = 1, kRoomB = 2, kHidden = 3, kActivity = 4, kEmpty = 6;
constexpr int kUser = 7;

// Fixture for a single day of a single group. The helpers write through the same save routines the
// planner uses and touch the tables directly just for states those routines are not asked to make,
// such as a block or an odd colour.
class AgendaResViewTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base ends just the base's SetUp, so control comes back here.
        // Without this return the inserts below would still run for a test that is being skipped.
        if (IsSkipped()) return;
        // The half-hour tick decides the row numbers in the tests below: row n starts n × 30
        // minutes after midnight, so 09:00 is row 18. Booleans are bound as parameters, so the SQL
        // text holds no literal for them.
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, AgendaMode, ResActGroups) VALUES (?, 'Rooms', '00:30:00', ?, ?)",
                {kGroup, true, false});
        // Room A 08:00–12:00 and Room B 07:00–14:00 give the day; the hidden room has a column but
        // no hours, the activity none; the studio has no place count.
        resource(kRoomA, "Room A", 1, true, false, QTime(8, 0), QTime(12, 0), 12);
        resource(kRoomB, "Room B", 2, true, false, QTime(7, 0), QTime(14, 0), 12);
        resource(kHidden, "Store", 3, false, false, QTime(5, 0), QTime(23, 0), 4);
        resource(kActivity, "Yoga", 4, true, true, QTime(6, 0), QTime(22, 0), 10);
        resource(kEmpty, "Studio", 5, true, false, QTime(9, 0), QTime(10, 0), 0);
    }
    // Adds one resource to kGroup. The opening hours go through slotTimeValue, the stored form of
    // a time, and a maxQty of 0 gives a resource without a place count.
    void resource(int id, const char* name, int order, bool visible, bool activity, const QTime& from, const QTime& to, int maxQty) {
        execSql(d(),
                "INSERT INTO Resourses (ID, IDBook, Name, OrderNo, minutes, Visible, IsActivity, StartTime, EndTime, MaxQty, Active) "
                "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)",
                {id, kGroup, name, order, visible, activity, slotTimeValue(from), slotTimeValue(to), maxQty, true});
    }
    // An invalid date, the default, stands for the fixture's own day.
    AgendaResView build(const QDate& day = QDate()) { return BuildAgendaResView(*data_, {day.isValid() ? day : day_, kGroup}); }
    // Saves a new item with 12 places on a half-hour tick, so 09:00–10:00 takes two slots. It
    // returns the row's ID, which later calls use to reach the slots. The capacity stays 12 even
    // for the studio, whose own place count is 0.
    int saveItem(int resId, const QTime& start, const QTime& end, const QVariantMap& more = {}) {
        AgendaResItem it;
        it.resId = resId;
        it.capacity = 12;
        it.date = day_;
        it.start = start;
        it.end = end;
        it.dbKey = QStringLiteral("k");
        const AgendaSaveOutcome o = SaveAgendaResItem(*data_, it, AgendaSaveMode::Plain, QTime(0, 30), kUser, now_);
        EXPECT_TRUE(o.saved()) << o.message;
        // Written after the save, past its rules. If either key is given, both columns are set:
        // Blocked alone also stores kAgendaResFree, and Color alone also clears the block.
        if (!more.isEmpty()) execSql(d(), "UPDATE ResAgenda SET Blocked = ?, Color = ? WHERE ID = ?", {more.value("Blocked", false), more.value("Color", kAgendaResFree), o.id});
        return o.id;
    }
    // The span must hold at least one slot, because front() on an empty list is undefined.
    int firstSlot(int agendaId) { return AgendaAtoms(*data_, agendaId).front().id; }
    // Books on one slot and copies room, day and start from the slot itself, so the line agrees
    // with it. The slot must exist, as the result of ReadAtom is used unchecked. The client number
    // is 100 + qty, so two lines of equal size share one.
    int line(int atomId, int qty, const QString& name, int status = srRESERVED, const QTime& at = QTime(8, 0)) {
        const auto atom = ReadAtom(*data_, atomId);
        return InsertBookingLine(*data_, {{"AtomID", atomId}, {"ResID", atom->resId}, {"resDate", atom->date}, {"StartTime", atom->start},
                                          {"QtyBooked", qty}, {"Cliname", name}, {"Status", status}, {"CliNum", 100 + qty},
                                          {"Bookdate", day_.addDays(-1)}, {"BookTime", at}});
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // The pointer refers into v.items, so the view must outlive it; a view returned by build() has
    // to be kept in a variable first. An item that is not in the view gives nullptr.
    const AgendaResViewItem* itemOf(const AgendaResView& v, int agendaId) {
        for (const AgendaResViewItem& it : v.items)
            if (it.agendaId == agendaId) return &it;
        return nullptr;
    }

    QDate day_{2024, 3, 12};
    // The tests pass this fixed time to each save instead of reading a clock, so the keys and
    // stamps stored from it can be predicted. It is the afternoon before day_.
    QDateTime now_{QDate(2024, 3, 11), QTime(15, 30)};
};

// Checks the seeded group without any items. Positions count the columns that are left, so the
// studio, fifth in order, stands at position 3 once the activity is dropped.
TEST_P(AgendaResViewTest, ColumnsHoursAndClosedSlots) {
    const AgendaResView v = build();
    ASSERT_TRUE(v.shown);
    ASSERT_EQ(v.columns.columns.size(), 4u);  // the activity has none
    const int expectedIds[] = {kRoomA, kRoomB, kHidden, kEmpty};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(v.columns.columns[size_t(p)].resId, expectedIds[p]);
    EXPECT_EQ(v.columns.columns[0].groupCaption, "Room A");
    EXPECT_EQ(v.columns.columns[0].caption, "Places=12");
    // Without a place count the caption is a single blank, neither empty nor "Places=0".
    EXPECT_EQ(v.columns.columns[3].caption, " ");
    // The store (05:00–23:00) is not Visible: it does not widen the day.
    EXPECT_EQ(*v.columns.earliest, QTime(7, 0));
    EXPECT_EQ(*v.columns.latest, QTime(14, 0));
    EXPECT_EQ(v.rowMinutes, 30);
    // Rows are counted from midnight in ticks: 07:00 is 420 / 30 = 14. The last row is the one
    // that ends at 14:00, so it is 840 / 30 - 1 = 27 and starts at 13:30.
    EXPECT_EQ(v.rows.first, 14);
    EXPECT_EQ(v.rows.last, 27);
    EXPECT_EQ(v.title.trimmed().left(5), "Rooms");

    QStringList roomA;
    // Collects the shades of Room B and the store, where none is expected. Position 3 is kept out
    // of the count because the studio is open from 09:00 to 10:00 alone and may be shaded on the
    // rest of the day.
    int other = 0;
    for (const AgendaResShade& s : v.shades) {
        // Each shade covers exactly one tick; neighbouring closed slots are not merged into a
        // longer block.
        EXPECT_EQ(s.start.secsTo(s.end), 1800);
        if (s.position == 0) roomA << s.start.toString("HH:mm");
        else if (s.position != 3) ++other;
    }
    // 07:00, 07:30 and from 12:30 on; 12:00, the closing itself, is open.
    EXPECT_EQ(roomA, QStringList({"07:00", "07:30", "12:30", "13:00", "13:30"}));
    EXPECT_EQ(other, 0);  // Room B open all day, the store never shaded
}

TEST_P(AgendaResViewTest, ItemsShowFreePlacesFirstClientAndState) {
    // The caption is the free places, two blanks and the first client: 12 - 3 - 4 = 5 gives "5
    // Anna". The two colours for free and full are worked out anew whatever is stored, while a
    // third colour is kept. A counted line or a block makes the item read-only, but the image
    // depends on lines alone, so a blocked item without lines still has -1. A cancelled line
    // counts as no line.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> lines;  // places, status
        bool blocked;
        int storedColor;
        int resId;
        QString caption;
        int fill;
        bool readOnly;
        int image;
    } cases[] = {
        {"lines of 3 and 4 on 12", {{3, srRESERVED}, {4, srRESERVED}}, false, kAgendaResFull, kRoomA, "5  Anna", kAgendaResFree, true, 1},
        {"stored green stays green", {{3, srRESERVED}}, false, kAgendaResFree, kRoomA, "9  Anna", kAgendaResFree, true, 1},
        {"full", {{12, srRESERVED}}, false, kAgendaResFree, kRoomA, "0  Anna", kAgendaResFull, true, 1},
        {"blocked without lines (stored green)", {}, true, kAgendaResFree, kRoomA, "0  ", kAgendaResFull, true, -1},
        {"blocked without lines (stored red)", {}, true, kAgendaResFull, kRoomA, "0  ", kAgendaResFull, true, -1},
        {"no lines", {}, false, kAgendaResFree, kRoomA, "12  ", kAgendaResFree, false, -1},
        {"only a cancelled line", {{3, srCANCELED}}, false, kAgendaResFree, kRoomA, "12  ", kAgendaResFree, false, -1},
        {"no place count", {}, false, kAgendaResFree, kEmpty, "  ", kAgendaResFree, false, -1},
        {"another colour is kept", {}, false, 0x123456, kRoomA, "12  ", 0x123456, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses the same hour, mostly in the same room. A span left over from the case
        // before would hold the slots and the next save would be refused.
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM ResAgenda");
        execSql(d(), "DELETE FROM Reservations");
        const int id = saveItem(c.resId, QTime(9, 0), QTime(10, 0), {{"Blocked", c.blocked}, {"Color", c.storedColor}});
        // Two booking times and two names, so a case can have at most two lines; a third would
        // read past both arrays.
        const QTime at[] = {QTime(8, 0), QTime(9, 0)};
        const char* names[] = {"Anna", "Bert"};
        // The lines go on the first slot, the one the caption is taken from. Anna is both inserted
        // first and booked earlier, so the expected first client does not depend on which of the
        // two orders counts.
        for (size_t k = 0; k < c.lines.size(); ++k) line(firstSlot(id), c.lines[k].first, names[k], c.lines[k].second, at[k]);
        const AgendaResView v = build();
        const AgendaResViewItem* it = itemOf(v, id);
        // An assertion, not an expectation: the checks below follow this pointer and must not run
        // on nullptr.
        ASSERT_TRUE(it);
        EXPECT_EQ(it->captionText, c.caption);
        EXPECT_EQ(it->fill, c.fill);
        EXPECT_EQ(it->readOnly, c.readOnly);
        EXPECT_EQ(it->image, c.image);
        EXPECT_EQ(it->start, QTime(9, 0));
        EXPECT_EQ(it->dbKey, "k");
        // Read again by its ID, the item is the same.
        const auto again = ReadAgendaResItem(*data_, id, it->position, c.resId == kEmpty ? 0 : 12);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->captionText, c.caption);
        EXPECT_EQ(again->readOnly, c.readOnly);
    }
}

// The colour comes from the Users row that the coach row's PartID points to. Three items separate
// the cases: a coach with a colour, a coach whose colour is 0, and no coach. The last two show no
// track.
TEST_P(AgendaResViewTest, TheTrackTakesTheFirstCoachsColour) {
    execSql(d(), "INSERT INTO Users (Number, Name, Color) VALUES (31, 'Coach', 255), (32, 'Pale', 0)");
    const int coached = saveItem(kRoomA, QTime(9, 0), QTime(10, 0));
    const int pale = saveItem(kRoomB, QTime(9, 0), QTime(10, 0));
    const int none = saveItem(kRoomB, QTime(11, 0), QTime(12, 0));
    // The pale coach has a row just like the other one, so the hidden track is due to the colour 0
    // and not to a missing coach.
    execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) VALUES (?, 4, 31, ?), (?, 4, 32, ?)",
            {coached, day_, pale, day_});
    const AgendaResView v = build();
    ASSERT_TRUE(itemOf(v, coached) && itemOf(v, pale) && itemOf(v, none));
    EXPECT_TRUE(itemOf(v, coached)->trackVisible);
    EXPECT_EQ(itemOf(v, coached)->trackColor, 255);
    EXPECT_FALSE(itemOf(v, pale)->trackVisible);
    EXPECT_FALSE(itemOf(v, none)->trackVisible);
    // Another day's row is not shown.
    EXPECT_EQ(build(day_.addDays(1)).items.size(), 0u);
}

// After the slot editor: the row stores the colour and caption the item shows, by the free
// places or the block; its text, times and own track colour stay; a row gone gives nothing.
TEST_P(AgendaResViewTest, AfterTheEditorTheRowStoresWhatTheItemShows) {
    execSql(d(), "INSERT INTO Users (Number, Name, Color) VALUES (31, 'Coach', 255)");
    struct Case {
        const char* what;
        std::vector<int> places;
        bool blocked;
        int color;
        const char* caption;
    } cases[] = {
        {"no lines", {}, false, kAgendaResFree, "12  "},
        {"3 and 4 of 12", {3, 4}, false, kAgendaResFree, "5  Ann"},
        {"12 of 12", {12}, false, kAgendaResFull, "0  Ann"},
        {"blocked without lines", {}, true, kAgendaResFull, "0  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM ResAgendaCoach");
        execSql(d(), "DELETE FROM ResAgenda");
        execSql(d(), "DELETE FROM Reservations");
        const int id = saveItem(kRoomA, QTime(9, 0), QTime(10, 0));
        // Stores the opposite of the colour the case expects, so the check further down passes
        // only if the save really wrote it. Description and TrackColor get values of their own to
        // show that they are left alone.
        execSql(d(), "UPDATE ResAgenda SET Blocked = ?, Description = 'Lesson', TrackColor = 77, Color = ? WHERE ID = ?",
                {c.blocked, c.color == kAgendaResFree ? kAgendaResFull : kAgendaResFree, id});
        execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) VALUES (?, 4, 31, ?)", {id, day_});
        // Each line is booked a minute after the one before, which makes the first of the case the
        // earliest as well.
        QTime at(8, 0);
        for (int qty : c.places) {
            // The name is chosen by comparing quantities, so a case needs a first quantity that
            // differs from the rest; otherwise two lines would be called Ann.
            line(firstSlot(id), qty, qty == c.places.front() ? QStringLiteral("Ann") : QStringLiteral("Bob"), srRESERVED, at);
            at = at.addSecs(60);
        }
        const std::optional<AgendaResViewItem> it = SaveAgendaResItemAfterEdit(*data_, id, 0, 12, QTime(0, 30), kUser, now_);
        ASSERT_TRUE(it);
        EXPECT_EQ(it->captionText, c.caption);
        EXPECT_EQ(it->fill, c.color);
        // Reads the row itself, because the returned item could be right while the stored columns
        // are not.
        QSqlQuery q = execSql(d(), "SELECT Color, CaptionText, Description, TrackColor, StartTime, EndTime, ModifiedBy FROM ResAgenda WHERE ID = ?", {id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.color);
        EXPECT_EQ(q.value(1).toString(), c.caption);
        EXPECT_EQ(q.value(2).toString(), "Lesson");
        EXPECT_EQ(q.value(3).toInt(), 77);  // the coach's colour only shows
        EXPECT_EQ(storedTime(q.value(4)), QTime(9, 0));
        EXPECT_EQ(storedTime(q.value(5)), QTime(10, 0));
        EXPECT_EQ(q.value(6).toInt(), kUser);
        // The hour is still two half-hour slots linked to the row: the save after the edit neither
        // dropped nor added one.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE AgendaID = ?", {id}), 2);
    }
    EXPECT_FALSE(SaveAgendaResItemAfterEdit(*data_, 9999, 0, 12, QTime(0, 30), kUser, now_));
}

// Each case spoils one condition of an otherwise complete group, so the hidden view can be put
// down to that condition alone.
TEST_P(AgendaResViewTest, TheViewStaysHidden) {
    // A tick has to fit a whole number of times into an hour. 00:25:00 goes into it 2.4 times, so
    // no row grid is built from it.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int groupId;
    } cases[] = {
        {"a holiday", [&] { execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {day_}); }, kGroup},
        {"no group", [] {}, 0},
        {"only resources that are not Visible", [&] { execSql(d(), "UPDATE Resourses SET Visible = ?", {false}); }, kGroup},
        {"a tick that does not divide an hour", [&] { execSql(d(), "UPDATE BookGroupNames SET Tick = '00:25:00'"); }, kGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        const AgendaResView v = BuildAgendaResView(*data_, {day_, c.groupId});
        EXPECT_FALSE(v.shown);
        EXPECT_TRUE(v.items.empty());
        EXPECT_TRUE(v.title.isEmpty());  // the rebuild ends before the title
        // Undoes every setUp, whichever case ran, so the next one starts from the seeded state and
        // is not hidden by an earlier cause.
        execSql(d(), "DELETE FROM holidays");
        execSql(d(), "UPDATE Resourses SET Visible = ?", {true});
        // The line before made every resource Visible, so the store has to be switched back by
        // itself.
        execSql(d(), "UPDATE Resourses SET Visible = ? WHERE ID = ?", {false, kHidden});
        execSql(d(), "UPDATE BookGroupNames SET Tick = '00:30:00'");
    }
    // The loop checked just that a holiday hides the view; here the flag that tells the page the
    // reason is checked too.
    execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {day_});
    const AgendaResView v = build();
    EXPECT_TRUE(v.holiday);
    EXPECT_TRUE(v.title.isEmpty());  // the page leaves its title as it was
}

// Counts the statements of a build with one item and again with 81 spread over more rooms. Equal
// counts mean that nothing is read per item, per column or per coach.
TEST_P(AgendaResViewTest, ABuildReadsInAFixedNumberOfStatements) {
    // Builds twice and counts the second run. Returning the number of items as well lets the test
    // prove that the larger build really had more to read.
    auto statements = [&] {
        build();  // what a first read of a connection does once is not counted
        int n = 0;
        setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++n; });
        const AgendaResView v = build();
        // The observer holds a reference to the local n, so it must be taken off before this
        // lambda returns; a later statement would otherwise write to a dead variable.
        setStatementObserver({});
        EXPECT_TRUE(v.shown);
        return std::make_pair(n, v.items.size());
    };
    saveItem(kRoomA, QTime(9, 0), QTime(10, 0));
    const auto few = statements();
    // Twenty more rooms with four half-hour items each make 80, and the first item brings the
    // total to 81. Each room's 08:00 item also gets a booking.
    for (int r = 10; r < 30; ++r) {
        resource(r, "More", 10 + r, true, false, QTime(8, 0), QTime(20, 0), 6);
        for (int h = 8; h < 12; ++h) {
            AgendaResItem it;
            it.resId = r;
            it.capacity = 6;
            it.date = day_;
            it.start = QTime(h, 0);
            it.end = QTime(h, 30);
            const int id = SaveAgendaResItem(*data_, it, AgendaSaveMode::Plain, QTime(0, 30), kUser, now_).id;
            if (h == 8) line(firstSlot(id), 2, "Cara");
        }
    }
    execSql(d(), "INSERT INTO Users (Number, Name, Color) VALUES (31, 'Coach', 255)");
    // Gives every item a coach, so the coach colours are looked up for 81 items as well. The
    // column name date is quoted because it is also the name of an SQL type.
    execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) SELECT ID, 4, 31, \"date\" FROM ResAgenda");
    const auto many = statements();
    EXPECT_EQ(many.second, 81u);
    EXPECT_EQ(few.first, many.first);
    // The equality above would also hold if both builds grew by the same number of statements;
    // this ceiling catches that.
    EXPECT_LE(many.first, 7) << many.first;
}

// --- Item handling ----------------------------------------------------------------------------

TEST_P(AgendaResViewTest, NewMakesAnItemOnlyOnAFreeCellAndCommitsIt) {
    saveItem(kRoomB, QTime(9, 0), QTime(10, 0));  // rows 18 and 19 of Room B
    // first and last are row numbers and both belong to the selection: rows 20 to 21 run from
    // 10:00 to 11:00. One taken row is enough to refuse, as in 18 to 20, where row 20 itself is
    // free. Row 14 is 07:00, an hour before Room A opens.
    struct Case {
        const char* what;
        int position, first, last;
        bool made;
        QTime start, end;
        QString caption;
    } cases[] = {
        {"over the item's middle", 1, 19, 19, false, {}, {}, {}},
        {"at its first row", 1, 18, 20, false, {}, {}, {}},
        {"just after its end", 1, 20, 21, true, QTime(10, 0), QTime(11, 0), "12"},
        {"on a closed slot", 0, 14, 14, false, {}, {}, {}},
        {"in the column without places", 3, 18, 18, true, QTime(9, 0), QTime(9, 30), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built again for each case, since the create call is given this view and has to find the
        // items that earlier cases made.
        const AgendaResView v = build();
        const int before = count("SELECT COUNT(*) FROM ResAgenda");
        const auto o = CreateAgendaResItem(*data_, v, c.position, c.first, c.last, kUser, now_);
        EXPECT_EQ(o.has_value(), c.made);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), before + (c.made ? 1 : 0));
        // A selection that is not free gives no outcome at all, which differs from an outcome
        // carrying a message. There is then no row to look at.
        if (!o) continue;
        ASSERT_TRUE(o->saved()) << o->message;
        const QVariantMap row = selectRows(*data_, "ResAgenda", "ID = ?", {o->id}).front();
        EXPECT_EQ(storedTime(valueOf(row, "StartTime")), c.start);
        EXPECT_EQ(storedTime(valueOf(row, "EndTime")), c.end);
        // A new row stores the bare place count, "12", without the two blanks a built item shows
        // after it; without a place count the caption is empty.
        EXPECT_EQ(valueOf(row, "CaptionText").toString(), c.caption);
        EXPECT_EQ(valueOf(row, "Color").toInt(), kAgendaResFree);
        EXPECT_EQ(valueOf(row, "DBkey").toString(), NewAgendaItemKey(now_));
        // One slot per half hour: 10:00–11:00 gives 3600 / 1800 = 2, and 09:00–09:30 gives 1.
        EXPECT_EQ(int(AgendaAtoms(*data_, o->id).size()), c.start.secsTo(c.end) / 1800);
        // Committed: another desk sees it.
        QString failures[1];
        std::atomic<int> seen{0};
        runOnDesks(db(), 1, failures, [&](TData& other, int) {
            seen = scalar(other.database(), "SELECT COUNT(*) FROM ResAgenda WHERE ID = ?", {o->id}).toInt();
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_EQ(seen.load(), 1);
    }
}

TEST_P(AgendaResViewTest, DeleteRefusesABookedOrBlockedSpanAndOtherwiseRemovesEverything) {
    // A message of 0 means that the span was deleted. A line on the second slot refuses as well,
    // though the caption counts the first slot alone, so the delete has to look at the whole span.
    struct Case {
        const char* what;
        std::function<void(int agendaId)> setUp;
        int message;
    } cases[] = {
        {"a plain span", [](int) {}, 0},
        {"only a cancelled line", [&](int id) { line(AgendaAtoms(*data_, id).back().id, 2, "Old", srCANCELED); }, 0},
        {"a line on its second slot", [&](int id) { line(AgendaAtoms(*data_, id).back().id, 2, "Anna"); }, kMsgAgendaRowInUse},
        {"blocked", [&](int id) { execSql(d(), "UPDATE ResAgenda SET Blocked = ? WHERE ID = ?", {true, id}); }, kMsgAgendaRowInUse},
        {"sold units of a product", [&](int id) { execSql(d(), "UPDATE ResAgendaproducts SET QTySold = 1 WHERE AgendaID = ?", {id}); }, 7170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties every table the case fills. The counts on products, coaches and participants
        // below have no condition, so rows of an earlier case would spoil them.
        for (const char* t : {"ReservDetails", "ResAgenda", "Reservations", "ResAgendaproducts", "ResAgendaCoach", "ResAgendaParticipants", "Products"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(t));
        const int id = saveItem(kRoomA, QTime(9, 0), QTime(10, 0));
        // The product starts with 5 in stock and the item holds 2 units taken from it, none sold,
        // so a delete has 2 to give back.
        const int product = insertRow(*data_, "Products", {{"Name", "Water"}, {"IsCounted", true}, {"Stock", 5}}).toInt();
        insertRow(*data_, "ResAgendaproducts", {{"AgendaID", id}, {"ProductID", product}, {"Qty", 2}, {"FromStock", 2}, {"QTySold", 0}});
        execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) VALUES (?, 4, 3, ?)", {id, day_});
        execSql(d(), "INSERT INTO ResAgendaParticipants (ID, AgendaID, PartType, PartID) VALUES (1, ?, 0, 21)", {id});
        // Has to come last: the product case updates the row inserted just above and would
        // otherwise change nothing.
        c.setUp(id);

        // The room, day and start say where the caller saw the span; the delete goes ahead only if
        // the row is still there.
        const AgendaDeleteOutcome o = DeleteAgendaResItem(*data_, id, kRoomA, day_, QTime(9, 0));
        EXPECT_EQ(o.message, c.message);
        const bool gone = c.message == 0;
        // The outcome is all or nothing: a refused delete leaves the row and everything hanging on
        // it, including the stock.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda WHERE ID = ?", {id}), gone ? 0 : 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaproducts"), gone ? 0 : 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaCoach"), gone ? 0 : 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaParticipants"), gone ? 0 : 1);
        // The 2 units from stock go back on a delete, 5 + 2 = 7; a refusal leaves 5.
        EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {product}), gone ? 7 : 5);
        // The slots stay, released when the span went.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {kRoomA}), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE AgendaID = ?", {id}), gone ? 0 : 2);
    }
}

TEST_P(AgendaResViewTest, DeleteOfASpanGoneOrMovedElsewhereWritesNothing) {
    const int id = saveItem(kRoomA, QTime(9, 0), QTime(10, 0));
    // The ID is right in this call and the next, but the room or the start is not. That counts as
    // a row gone, so a desk with an outdated view cannot delete a span that now stands elsewhere.
    EXPECT_EQ(DeleteAgendaResItem(*data_, id, kRoomB, day_, QTime(9, 0)).message, kMsgAgendaRowGone);
    EXPECT_EQ(DeleteAgendaResItem(*data_, id, kRoomA, day_, QTime(9, 30)).message, kMsgAgendaRowGone);
    EXPECT_EQ(DeleteAgendaResItem(*data_, id + 100).message, kMsgAgendaRowGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE AgendaID = ?", {id}), 2);
}

// A desk deleting the span while another books on it: the booking desk holds the span first (as
// every action on a span's participants does), so one of the two stands, never both.
TEST_P(AgendaResViewTest, ADeleteRacingABookingEndsInOneOfTheTwo) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM ResAgenda");
        execSql(d(), "DELETE FROM Reservations");
        const int id = saveItem(kRoomA, QTime(9, 0), QTime(10, 0));
        const int slot = firstSlot(id);
        std::atomic<int> deleted{0}, refused{0}, booked{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            // The two desks swap roles every round, so neither the delete nor the booking is tied
            // to the same desk throughout.
            if ((desk + round) % 2 == 0) {
                const AgendaDeleteOutcome o = DeleteAgendaResItem(data, id, kRoomA, day_, QTime(9, 0));
                if (o.deleted()) ++deleted;
                else if (o.message == kMsgAgendaRowInUse) ++refused;
                return;
            }
            Transaction tx(data.database());
            // Taking the span's row before writing the line makes the two desks queue on it. If
            // the row is no longer found, the delete won and this desk leaves without inserting,
            // so no line is left on a released slot.
            if (!lockStoredRow(data, "ResAgenda", "ID = ?", {id})) return;
            InsertBookingLine(data, {{"AtomID", slot}, {"ResID", kRoomA}, {"resDate", day_}, {"StartTime", slotTimeValue(QTime(9, 0))},
                                     {"QtyBooked", 1}, {"Cliname", "Anna"}, {"Status", srRESERVED}, {"CliNum", 101}});
            tx.commit();
            // Counted after the commit, so booked stands for a line that is stored.
            ++booked;
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        // Exactly one of the two wins. If the booking does, the delete was refused and one row and
        // one line remain; if the delete does, refused and booked are 0 and both tables are empty.
        // That is why each count below equals booked.
        EXPECT_EQ(deleted + booked, 1);
        EXPECT_EQ(refused.load(), booked.load());
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), booked.load());
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), booked.load());
    }
}

}  // namespace

// The TEST_P bodies run only for parameters supplied by an instantiation; without this line none
// of them would be run.
VELDESK_INSTANTIATE_ENGINES(AgendaResViewTest);
