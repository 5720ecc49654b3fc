// The agenda rows of the agenda-mode planner and their time slots: a save links one slot per
// tick of the span and releases the rest, a move takes the row with its coach and participants
// to another resource, the free places come from the first slot's lines, a span over a slot that
// another row holds is refused whole, and the group-activities view makes each schedule row once,
// also with two desks at once.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "reservations/agenda_rows.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <QSqlQuery>
#include <atomic>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

// SetUp and several queries below write these IDs as plain numbers, for example ResID = 1, so
// changing a value here means changing those as well.
constexpr int kRoomA = 1, kRoomB = 2, kYoga = 3;
constexpr int kUser = 7;
// The default tick of save(). With it each slot starts on a full hour, which linkedHours relies
// on.
const QTime kHour(1, 0);

// Fixture for the rows and slots themselves, without planner or group: three resources of 12
// places, and helpers that save an item and read back which slots it holds.
class AgendaRowsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Returning here matters because a skip in the base does not end this function; the insert
        // would be tried all the same.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, Active) VALUES (1, 1, 'Room A', 12, ?), (2, 1, 'Room B', 12, ?), "
                     "(3, 2, 'Yoga', 12, ?)",
                {true, true, true});
    }

    // Describes an item that has not been saved. It becomes an existing one when a test puts the
    // ID of a save's outcome into it.id, and that ID is what makes the next save update the row
    // instead of adding one.
    AgendaResItem item(int resId, const QTime& start, const QTime& end) const {
        AgendaResItem it;
        it.resId = resId;
        it.capacity = 12;
        it.date = day_;
        it.start = start;
        it.end = end;
        it.caption = QStringLiteral("12");
        it.dbKey = NewAgendaItemKey(now_);
        return it;
    }
    // Leaves user and time fixed, so a test varies just the item, the mode and the tick.
    AgendaSaveOutcome save(const AgendaResItem& it, AgendaSaveMode mode = AgendaSaveMode::Plain, const QTime& tick = kHour) {
        return SaveAgendaResItem(*data_, it, mode, tick, kUser, now_);
    }
    // The hours of the slots the row holds.
    std::set<int> linkedHours(int agendaId, int resId) {
        // Keeps the hour of each slot and nothing finer: 09:00 and 09:30 would both become 9. It
        // therefore fits spans saved with the one-hour tick.
        std::set<int> out;
        for (const AtomRow& a : AgendaAtoms(*data_, agendaId)) {
            // Checked on every slot, so after a move a slot still linked in the old room fails
            // here even if its hour would fit.
            EXPECT_EQ(a.resId, resId);
            out.insert(a.start.hour());
        }
        return out;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Adds a booking to an existing slot, taking room, day and start from it. The later `at` is,
    // the later the booking was made, which lets a test fix the order of the lines.
    int line(int atomId, int qty, const QString& name, int status = srRESERVED, const QTime& at = QTime(8, 0)) {
        const auto atom = ReadAtom(*data_, atomId);
        return InsertBookingLine(*data_, {{"AtomID", atomId}, {"ResID", atom->resId}, {"resDate", atom->date}, {"StartTime", atom->start},
                                          {"QtyBooked", qty}, {"Cliname", name}, {"Status", status}, {"CliNum", 100 + qty},
                                          {"Bookdate", day_.addDays(-1)}, {"BookTime", at}});
    }

    QDate day_{2024, 3, 12};
    QDateTime now_{QDate(2024, 3, 11), QTime(15, 30)};
};

TEST_P(AgendaRowsTest, ASaveLinksOneSlotPerTickAndReleasesTheRest) {
    // The steps work on one and the same row, each starting from what the one before left, so
    // their order matters. A span is turned into cells by dividing by the tick and rounding, with
    // halves going to the even number. The last step has 20 / 60 = 0.33, hence 0 cells and no
    // slot.
    struct Step {
        AgendaSaveMode mode;
        QTime start, end;
        int cells;
        std::set<int> hours;
    } steps[] = {
        {AgendaSaveMode::Plain, QTime(9, 0), QTime(10, 30), 2, {9, 10}},     // 90 minutes: 2 (1.5 to even)
        {AgendaSaveMode::Resize, QTime(9, 0), QTime(11, 30), 2, {9, 10}},    // 150 minutes: 2 (2.5 to even)
        {AgendaSaveMode::Resize, QTime(9, 0), QTime(12, 0), 3, {9, 10, 11}}, // longer: the 11:00 slot made
        {AgendaSaveMode::Resize, QTime(10, 0), QTime(11, 0), 1, {10}},       // shorter: 9:00 and 11:00 released
        {AgendaSaveMode::Move, QTime(11, 0), QTime(13, 0), 2, {11, 12}},     // moved later on the same room
        {AgendaSaveMode::Resize, QTime(11, 0), QTime(11, 20), 0, {}},        // no slot length: every slot released
    };
    AgendaResItem it = item(kRoomA, QTime(9, 0), QTime(10, 30));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.start.toString().toStdString() + "-" + s.end.toString().toStdString());
        // Tells the save where the row stood when it was selected, which is compared with the
        // stored place. A first save has no such place, so it stays 0.
        it.selResId = it.id > 0 ? kRoomA : 0;
        // Must be taken before start is overwritten below; otherwise the new start would pass for
        // the old one and a move would look for the row where it is not yet.
        it.selStart = it.start;
        it.start = s.start;
        it.end = s.end;
        const AgendaSaveOutcome o = save(it, s.mode);
        ASSERT_TRUE(o.saved()) << o.message;
        // Resizing and moving write the row that is there; a new ID would mean that a second one
        // was made.
        if (it.id > 0) EXPECT_EQ(o.id, it.id);
        it.id = o.id;
        EXPECT_EQ(o.cells, s.cells);
        EXPECT_EQ(count("SELECT Cells FROM ResAgenda WHERE ID = ?", {it.id}), s.cells);
        EXPECT_EQ(linkedHours(it.id, kRoomA), s.hours);
    }
    // Released slots stay, belonging to nobody; a made slot has the room's places.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 1);
    // The steps touched the hours 9, 10, 11 and 12 and made each slot once. A slot released and
    // needed again, like 11:00, is taken back and not made anew.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = 1"), 4);
    // Both NULL and 0 stand for a slot without an owner, so the query treats them alike.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE COALESCE(AgendaID, 0) <> 0"), 0);
    EXPECT_EQ(count("SELECT MIN(QtyMax) FROM Reservations"), 12);
    // The new row's fields.
    const QVariantMap row = selectRows(*data_, "ResAgenda", "ID = ?", {it.id}).front();
    EXPECT_EQ(valueOf(row, "GroupID").toInt(), 0);
    EXPECT_EQ(valueOf(row, "CreatedBy").toInt(), kUser);
    EXPECT_EQ(valueOf(row, "ModifiedBy").toInt(), kUser);
    // The key given at the first save is still there after five more.
    EXPECT_EQ(valueOf(row, "DBkey").toString(), NewAgendaItemKey(now_));
    EXPECT_FALSE(valueOf(row, "NotModifyDuration").toBool());
}

// Coach and participants are tied to the row's ID. They come along because the move keeps that ID
// and changes the room in place, instead of deleting the row and adding another.
TEST_P(AgendaRowsTest, AMoveToAnotherRoomKeepsTheRowAndReleasesEverySlotOfTheOldRoom) {
    AgendaResItem it = item(kRoomA, QTime(9, 0), QTime(11, 0));
    it.id = save(it).id;
    ASSERT_GT(it.id, 0);
    execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) VALUES (?, 4, 3, ?)", {it.id, day_});
    execSql(d(), "INSERT INTO ResAgendaParticipants (ID, AgendaID, PartType, PartID) VALUES (1, ?, 0, 21)", {it.id});

    // The selection names the old place, Room A at 09:00, while resId, start and end give the new
    // one. The save needs both: the first to recognise the row, the second to write it.
    it.selResId = kRoomA;
    it.selStart = QTime(9, 0);
    it.resId = kRoomB;
    it.start = QTime(10, 0);
    it.end = QTime(12, 0);
    const AgendaSaveOutcome o = save(it, AgendaSaveMode::Move);
    ASSERT_TRUE(o.saved()) << o.message;
    EXPECT_EQ(o.id, it.id);
    EXPECT_EQ(count("SELECT ResID FROM ResAgenda WHERE ID = ?", {it.id}), kRoomB);
    EXPECT_EQ(linkedHours(it.id, kRoomB), (std::set<int>{10, 11}));
    // The slots at 09:00 and 10:00 of Room A are both released. That 10:00 is also part of the new
    // span does not keep it, since a slot belongs to one room.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = 1 AND COALESCE(AgendaID, 0) = 0"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaCoach WHERE AgendaID = ?", {it.id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaParticipants WHERE AgendaID = ?", {it.id}), 1);
}

TEST_P(AgendaRowsTest, TheFreePlacesComeFromTheFirstSlotsLines) {
    struct Line {
        int qty;
        int status;
    };
    // Free places are the capacity less the booked ones, but not below 0: 8 + 7 = 15 on 12 gives
    // 0, while booked still reports 15. A block brings them to 0 only if there are lines. Blocked
    // without lines reports 12 with noLines set, so a caller has to look at the block itself.
    struct Case {
        const char* name;
        std::vector<Line> lines;
        bool blocked;
        int free, booked;
        bool noLines;
    } cases[] = {
        {"3 and 4 on 12", {{3, srRESERVED}, {4, srRESERVEDINSCR}}, false, 5, 7, false},
        {"blocked with lines", {{3, srRESERVED}}, true, 0, 3, false},
        {"blocked without lines", {}, true, 12, 0, true},
        {"more than the capacity", {{8, srRESERVED}, {7, srCAME}}, false, 0, 15, false},
        {"cancelled and replaced lines count for nothing", {{5, srCANCELED}, {4, srREPLACED}}, false, 12, 0, true},
    };
    QTime start(8, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case moves two hours on, from 10:00 to 18:00, so the spans do not overlap and
        // nothing has to be cleared between them.
        start = start.addSecs(2 * 3600);
        const AgendaSaveOutcome o = save(item(kRoomA, start, start.addSecs(7200)));
        ASSERT_TRUE(o.saved());
        const auto first = FindAtom(*data_, {kRoomA, day_, start});
        ASSERT_TRUE(first);
        QTime at(7, 0);
        // The time is moved on inside the call, so the lines are booked at 07:01, 07:02 and so on,
        // and the first of the case is the earliest.
        for (const Line& l : c.lines) line(first->id, l.qty, QStringLiteral("Client %1").arg(l.qty), l.status, at = at.addSecs(60));
        // Lines on the second slot are not the item's count.
        line(FindAtom(*data_, {kRoomA, day_, start.addSecs(3600)})->id, 2, QStringLiteral("Later"));
        // Set after the lines are in, so the case "blocked with lines" gets its bookings before
        // the block.
        execSql(d(), "UPDATE ResAgenda SET Blocked = ? WHERE ID = ?", {c.blocked, o.id});

        const AgendaFreePlaces f = GetAgendaItemFreePlaces(*data_, o.id, 12);
        EXPECT_EQ(f.freePlaces, c.free);
        EXPECT_EQ(f.booked, c.booked);
        EXPECT_EQ(f.noLines, c.noLines);
        EXPECT_EQ(f.firstSlot, first->id);
        // Checked only when a line counts; the names of cancelled or replaced lines are not
        // expected to show.
        if (!c.noLines) EXPECT_EQ(f.firstClient, QStringLiteral("Client %1").arg(c.lines.front().qty));
    }
    // A row without slots has the whole capacity free.
    const AgendaSaveOutcome bare = save(item(kRoomB, QTime(9, 0), QTime(9, 10)));
    // Ten minutes on a one-hour tick round to 0 cells, so the row was saved without a slot. With
    // no slot there are no lines to read, and the first slot is reported as 0.
    EXPECT_EQ(GetAgendaItemFreePlaces(*data_, bare.id, 12).freePlaces, 12);
    EXPECT_EQ(GetAgendaItemFreePlaces(*data_, bare.id, 12).firstSlot, 0);
}

// A span over a slot another row holds is refused whole: on its third slot the first two have
// been taken and made already, and the rollback takes all of it back.
TEST_P(AgendaRowsTest, ASpanOverAnotherRowsSlotLeavesNothing) {
    const AgendaSaveOutcome other = save(item(kRoomA, QTime(11, 0), QTime(12, 0)));
    ASSERT_TRUE(other.saved());
    // Taken before the refused save: the slots at 09:00 and 10:00 do not exist yet, so any left
    // behind would raise this number.
    const int slotCount = count("SELECT COUNT(*) FROM Reservations");

    const AgendaSaveOutcome refused = save(item(kRoomA, QTime(9, 0), QTime(12, 0)));
    EXPECT_EQ(refused.message, kMsgAgendaSpanTaken);
    // A refused save gives no ID, even though a row may have been written before the clash was
    // found.
    EXPECT_EQ(refused.id, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations"), slotCount);
    EXPECT_EQ(linkedHours(other.id, kRoomA), std::set<int>{11});

    // A saved item stretched over it keeps its row and slots as they were.
    AgendaResItem mine = item(kRoomA, QTime(9, 0), QTime(11, 0));
    mine.id = save(mine).id;
    mine.selResId = kRoomA;
    mine.selStart = QTime(9, 0);
    // One hour more reaches 11:00, which the other row holds. The new end and the cell count must
    // not stay behind when the slot cannot be had.
    mine.end = QTime(12, 0);
    EXPECT_EQ(save(mine, AgendaSaveMode::Resize).message, kMsgAgendaSpanTaken);
    EXPECT_EQ(linkedHours(mine.id, kRoomA), (std::set<int>{9, 10}));
    // Only the first five characters are compared, so it does not matter whether the engine
    // returns the time with or without seconds.
    EXPECT_EQ(scalar(d(), "SELECT EndTime FROM ResAgenda WHERE ID = ?", {mine.id}).toString().left(5), QStringLiteral("11:00"));
    EXPECT_EQ(scalar(d(), "SELECT Cells FROM ResAgenda WHERE ID = ?", {mine.id}).toInt(), 2);
}

// The selected place works as a check on outdated data: a row that no longer stands where the desk
// selected it is refused with the same message as one that was deleted.
TEST_P(AgendaRowsTest, ARowGoneOrMovedElsewhereIsNotWritten) {
    AgendaResItem it = item(kRoomA, QTime(9, 0), QTime(10, 0));
    it.id = save(it).id;
    // Another desk moved it to 14:00 after this desk selected it at 9:00.
    AgendaResItem there = it;
    there.selResId = kRoomA;
    there.selStart = QTime(9, 0);
    there.start = QTime(14, 0);
    there.end = QTime(15, 0);
    ASSERT_TRUE(save(there, AgendaSaveMode::Move).saved());

    // Copied from the item as it was before the move, so its selection still says 09:00 while the
    // row stands at 14:00.
    AgendaResItem stale = it;
    stale.selResId = kRoomA;
    stale.selStart = QTime(9, 0);
    stale.end = QTime(11, 0);
    // Plain is refused as well: once a selection is given, it is checked in each of the three
    // modes.
    for (const AgendaSaveMode mode : {AgendaSaveMode::Resize, AgendaSaveMode::Move, AgendaSaveMode::Plain})
        EXPECT_EQ(save(stale, mode).message, kMsgAgendaRowGone);
    EXPECT_EQ(linkedHours(it.id, kRoomA), std::set<int>{14});

    execSql(d(), "DELETE FROM ResAgenda");
    // Now the selection is right and the row itself is missing, so the refusal no longer comes
    // from the place.
    there.selStart = QTime(14, 0);
    EXPECT_EQ(save(there, AgendaSaveMode::Resize).message, kMsgAgendaRowGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 0);
    // A move or resize of an item never saved has no row to find.
    EXPECT_EQ(save(item(kRoomA, QTime(9, 0), QTime(10, 0)), AgendaSaveMode::Move).message, kMsgAgendaRowGone);
}

// A tick of 0 gives nothing to divide the span by. The save still goes through, but the cell count
// stays at 2 and no slot is linked or released, although the end moved from 11:00 to 12:00.
TEST_P(AgendaRowsTest, AZeroTickLeavesCellsAndSlots) {
    AgendaResItem it = item(kRoomA, QTime(9, 0), QTime(11, 0));
    it.id = save(it).id;
    it.end = QTime(12, 0);
    const AgendaSaveOutcome o = save(it, AgendaSaveMode::Plain, QTime(0, 0));
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.cells, 2);
    EXPECT_EQ(count("SELECT Cells FROM ResAgenda WHERE ID = ?", {it.id}), 2);
    EXPECT_EQ(linkedHours(it.id, kRoomA), (std::set<int>{9, 10}));
}

// Two desks make an item over the same hour at once: one is saved, the other refused, and the
// slot belongs to the saved row.
TEST_P(AgendaRowsTest, TwoDesksOverOneSlotSaveOneItem) {
    // Each round moves two hours on, from 08:00 to 18:00, so it meets no slots of an earlier round
    // and needs no clearing.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const QTime start(8 + 2 * round, 0);
        std::atomic<int> saved{0}, taken{0}, id{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            // The spans overlap without being equal: in the first round desk 0 takes 08:00–09:00
            // and desk 1 takes 08:30–09:30. The half hour at 08:30 is the one slot both need, and
            // it is the second slot for one desk and the first for the other.
            AgendaResItem it = item(kRoomA, desk == 0 ? start : start.addSecs(1800), start.addSecs(desk == 0 ? 3600 : 5400));
            const AgendaSaveOutcome o = SaveAgendaResItem(data, it, AgendaSaveMode::Plain, QTime(0, 30), kUser, now_);
            if (o.saved()) {
                ++saved;
                id = o.id;
            }
            // Counted by its message, so a save that failed for another reason leaves taken at 0
            // and the check below fails.
            if (o.message == kMsgAgendaSpanTaken) ++taken;
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(saved.load(), 1);
        EXPECT_EQ(taken.load(), 1);
        // Looks at the whole hour from start, since the row begins at start if desk 0 won and half
        // an hour later if desk 1 did.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda WHERE StartTime >= ? AND StartTime < ?",
                        {slotTimeValue(start), slotTimeValue(start.addSecs(3600))}),
                  1);
        // The contested slot. It must carry the winner's ID; one of the refused row would point to
        // nothing.
        const auto half = FindAtom(*data_, {kRoomA, day_, start.addSecs(1800)});
        ASSERT_TRUE(half);
        EXPECT_EQ(half->agendaId, id.load());
    }
}

// Takes over the fixture's data and helpers, not its tests: those stay registered under
// AgendaRowsTest and are not run again here.
class GroupActivityRowsTest : public AgendaRowsTest {
protected:
    // Five days with two classes each, at 09:00 and 18:30, make ten entries. The first is day_ at
    // 09:00, which the tests below count on when they use front().
    std::vector<GroupActivityItem> week() const {
        std::vector<GroupActivityItem> out;
        for (int d = 0; d < 5; ++d)
            for (const QTime& start : {QTime(9, 0), QTime(18, 30)}) {
                GroupActivityItem it;
                it.resId = kYoga;
                it.day = day_.addDays(d);
                it.start = start;
                it.end = start.addSecs(3600);
                it.maxQty = 12;
                it.caption = start.toString();
                out.push_back(it);
            }
        return out;
    }
};

TEST_P(GroupActivityRowsTest, EachEntryGetsItsRowAndSlotOnceAndASecondRebuildWritesNothing) {
    // The schedule made the slot of the first entry ahead, and a client booked on it.
    const int made = EnsureAtom(*data_, {kYoga, day_, QTime(9, 0)}, QTime(10, 0), 10);
    // Gives the slot a state of its own before any agenda row exists. It also starts with 10
    // places where the schedule says 12, so the test can tell what is taken over from the entry
    // and what is kept.
    UpdateAtom(*data_, made, {{"QtyBooked", 3}, {"IBlocked", true}});
    const std::vector<GroupActivityItem> items = week();

    const std::vector<GroupActivityRow> rows = EnsureGroupActivityRows(*data_, items, kUser, now_);
    // The rows are compared with the entries by index, so there must be one for each, in the order
    // of the entries.
    ASSERT_EQ(rows.size(), items.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(rows[i].id, 0);
        const auto slot = FindAtom(*data_, {kYoga, items[i].day, items[i].start});
        ASSERT_TRUE(slot);
        EXPECT_EQ(rows[i].atomId, slot->id);
        EXPECT_EQ(slot->agendaId, rows[i].id);
        // Holds for the slot made ahead too: its 10 places are raised to the entry's 12, while its
        // bookings and block stay.
        EXPECT_EQ(slot->qtyMax, 12);
        // The link runs both ways, AtomID on the row and AgendaID on the slot, and the two have to
        // agree.
        EXPECT_EQ(count("SELECT AtomID FROM ResAgenda WHERE ID = ?", {rows[i].id}), slot->id);
    }
    // The slot made ahead keeps its places and its block.
    EXPECT_EQ(rows.front().atomId, made);
    EXPECT_EQ(ReadAtom(*data_, made)->qtyBooked, 3);
    EXPECT_TRUE(ReadAtom(*data_, made)->iBlocked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 10);
    // These rows carry no key, unlike the items saved through SaveAgendaResItem in the tests
    // above.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda WHERE COALESCE(DBkey, '') <> ''"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda WHERE GroupID = 0 AND CreatedBy = ? AND ModifiedBy = ?", {kUser, kUser}), 10);

    std::vector<QString> written;
    // Records each statement that does not begin with SELECT or WITH, so anything else the rebuild
    // sends counts as a write.
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        const QString s = sql.trimmed().toUpper();
        if (!s.startsWith(QLatin1String("SELECT")) && !s.startsWith(QLatin1String("WITH"))) written.push_back(sql);
    });
    // Called a minute later, so a changed time by itself must not make the rebuild touch rows that
    // are already right.
    const std::vector<GroupActivityRow> again = EnsureGroupActivityRows(*data_, items, kUser, now_.addSecs(60));
    // Removed before the checks go on, because the observer refers to the local list and would
    // outlive it.
    setStatementObserver({});
    // The message is put together only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(written.empty()) << written.front().toStdString();
    ASSERT_EQ(again.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(again[i].id, rows[i].id);
        EXPECT_EQ(again[i].atomId, rows[i].atomId);
    }
}

TEST_P(GroupActivityRowsTest, ARowThatLostItsLinkIsLinkedAgain) {
    const GroupActivityItem it = week().front();
    const GroupActivityRow first = EnsureGroupActivityRow(*data_, it, kUser, now_);
    // Cuts the link at both ends, on the slot here and on the row in the next statement. The entry
    // then has to be found again by its resource, day and start.
    execSql(d(), "UPDATE Reservations SET AgendaID = NULL");
    execSql(d(), "UPDATE ResAgenda SET AtomID = -1");
    const GroupActivityRow again = EnsureGroupActivityRow(*data_, it, kUser, now_);
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.atomId, first.atomId);
    EXPECT_EQ(ReadAtom(*data_, first.atomId)->agendaId, first.id);
    // The old row was linked again; a second one beside it would show the class twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), 1);
}

// Two desks build the same week at once: one row and one slot per schedule entry.
TEST_P(GroupActivityRowsTest, TwoDesksBuildingOneWeekMakeOneRowPerEntry) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Every round builds the same week, so the rows and slots of the last one must go;
        // otherwise both desks would just find them and nothing would race.
        execSql(d(), "DELETE FROM ResAgenda");
        execSql(d(), "DELETE FROM Reservations");
        const std::vector<GroupActivityItem> items = week();
        std::vector<GroupActivityRow> seen[2];
        QString failures[2];
        // Each desk writes its own element of seen, so the two do not share a vector.
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) { seen[desk] = EnsureGroupActivityRows(data, items, kUser, now_); });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), int(items.size()));
        // As many linked slots as entries: an extra one would mean that both desks had made a slot
        // for the same class.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE AgendaID IS NOT NULL"), int(items.size()));
        ASSERT_EQ(seen[0].size(), items.size());
        ASSERT_EQ(seen[1].size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            // Both desks must end with the same IDs, so the one that came second returns the rows
            // of the first and not numbers of its own that were given up.
            EXPECT_EQ(seen[0][i].id, seen[1][i].id);
            EXPECT_EQ(seen[0][i].atomId, seen[1][i].atomId);
            EXPECT_GT(seen[0][i].atomId, 0);
        }
    }
}

// Each fixture class needs an instantiation of its own; the one for the base does not cover the
// derived class.
VELDESK_INSTANTIATE_ENGINES(AgendaRowsTest);
VELDESK_INSTANTIATE_ENGINES(GroupActivityRowsTest);

}  // namespace
