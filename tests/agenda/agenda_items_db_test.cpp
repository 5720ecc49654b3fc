// The one write path of agenda items: new rows and their keys, moves and resizes found by the
// place remembered at selection, edits of two desks, the delete of an item or a series with all
// that hangs on it, and leaving another owner's item.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/users/current_user.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Tests saving, finding, deleting and leaving agenda items directly against the database.
// SaveAgendaItem takes one record that says how the item changes, what this desk last saw and what
// it wants stored; the first two decide which row is meant and whether another desk has been at
// it. The tests imitate that other desk with plain SQL between reading and saving, or with two
// data modules working at once. After each call they read the tables back, so a refused call also
// has to prove that it left nothing behind. Owner 3 has the items, while user 7 performs the
// changes.
constexpr int kOwner = 3;

// The helpers fill the save record in two ways: saveNew() for a new row, change() for a row this
// desk has seen before.
class AgendaItemsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base class may have skipped the test without ending this function, so that is asked
        // before going on.
        if (IsSkipped()) return;
        // Differs from the owner on purpose: this number must appear as the creator and the last
        // editor of a row, never as its owner.
        CurrentUser().Number = 7;
    }

    static AgendaItem item(const QDate& date, QTime start, QTime end, const QString& key = QString()) {
        AgendaItem i;
        i.date = date;
        i.start = start;
        i.end = end;
        i.key = key;
        i.caption = QStringLiteral("Intake");
        return i;
    }
    // The default group of -1 means no series, and the row then reads back with group 0.
    AgendaSaveResult saveNew(const AgendaItem& i, AgendaLayer layer = AgendaLayer::Appointments, int user = kOwner,
                             int group = -1) {
        AgendaSave s;
        s.layer = layer;
        s.user = user;
        s.item = i;
        s.groupId = group;
        return SaveAgendaItem(*data_, s);
    }
    // The loaded item is what this desk remembers and the other is what it wants. Their difference
    // is the change to write, so passing a freshly read row as loaded would hide a conflict.
    AgendaSaveResult change(AgendaChange how, const AgendaItem& loaded, const AgendaItem& now) {
        AgendaSave s;
        s.user = kOwner;
        s.change = how;
        s.loaded = loaded;
        s.item = now;
        return SaveAgendaItem(*data_, s);
    }
    AgendaRow stored(int id) {
        const std::optional<AgendaRow> r = ReadAgendaItem(*data_, AgendaLayer::Appointments, id);
        EXPECT_TRUE(r);
        // A missing row fails the test but still returns an empty one, so the remaining checks run
        // without touching an empty optional.
        return r ? *r : AgendaRow();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }

    const QDate monday_{2024, 3, 11};
};

TEST_P(AgendaItemsTest, ANewItemTakesItsKeyUnlessTheOwnerHasItThenTheNextFreeOne) {
    const AgendaItem at = item(monday_, QTime(10, 0), QTime(11, 0), QStringLiteral("181230500"));
    const AgendaSaveResult first = saveNew(at);
    ASSERT_TRUE(first.saved());
    EXPECT_EQ(first.key, "181230500");
    // A key has to be unique for one owner within one table, so a taken key counts up to the next
    // free number. The two lines after the next show that another owner or the other table may
    // hold the same key.
    EXPECT_EQ(saveNew(at).key, "181230501");  // the owner has it already
    EXPECT_EQ(saveNew(at).key, "181230502");
    EXPECT_EQ(saveNew(at, AgendaLayer::Appointments, 4).key, "181230500");  // another owner
    EXPECT_EQ(saveNew(at, AgendaLayer::WorkHours).key, "181230500");        // the owner's other table
    // Without a key, or with one that is no number, the clock makes one.
    for (const QString& none : {QString(), QStringLiteral("x1")}) {
        const AgendaSaveResult clock = saveNew(item(monday_, QTime(12, 0), QTime(13, 0), none));
        bool number = false;
        // toInt() gives 0 when the text is no number, which would pass this check alone, so the
        // flag is checked as well.
        EXPECT_GE(clock.key.toInt(&number), 0);
        EXPECT_TRUE(number) << clock.key.toStdString();
    }

    const AgendaRow row = stored(first.id);
    EXPECT_EQ(row.user, kOwner);
    EXPECT_EQ(row.item.date, monday_);
    EXPECT_EQ(row.item.start, QTime(10, 0));
    // Saved with -1, read back as 0: an item outside a series.
    EXPECT_EQ(row.groupId, 0);
    EXPECT_EQ(count("SELECT CreatedBy FROM Agenda WHERE ID = ?", {first.id}), 7);
    // In SQL a NULL does not equal false, so the count is 1 only if the insert really filled both
    // columns.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ? AND NotModifyDuration = false AND Reminded = false", {first.id}), 1);
    // An item can be found by its place, that is owner, day, start and key. A key that is no
    // number finds nothing and raises no error.
    ASSERT_TRUE(FindAgendaItem(*data_, AgendaLayer::Appointments, kOwner, monday_, QTime(10, 0), QStringLiteral("181230500")));
    EXPECT_FALSE(FindAgendaItem(*data_, AgendaLayer::Appointments, kOwner, monday_, QTime(10, 0), QStringLiteral("x")));
}

TEST_P(AgendaItemsTest, TwoDesksMakingItemsOfOneKeyAtOnceGetTwoKeys) {
    const AgendaItem at = item(monday_, QTime(10, 0), QTime(11, 0), QStringLiteral("400"));
    QString keys[2], failures[2];
    // Each desk writes to its own element of the arrays, so the two runs share no variable that
    // both change.
    const auto make = [&](TData& data, int desk) {
        AgendaSave s;
        s.user = kOwner;
        s.item = at;
        keys[desk] = SaveAgendaItem(data, s).key;
    };
    // Both desks ask for key 400. The check for a taken key and the insert have to hold together
    // across desks, or each would find 400 free and store it.
    overlapOnDesks(db(), failures, [&](TData& data) { make(data, 0); }, [&](TData& data) { make(data, 1); });
    // The desk that comes second must not see an error either; it simply gets the next key.
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(keys[0], "400");
    // The later desk has counted on from the row the first one stored.
    EXPECT_EQ(keys[1], "401");
    EXPECT_EQ(count("SELECT COUNT(DISTINCT DBkey) FROM Agenda WHERE UserID = ?", {kOwner}), 2);
}

TEST_P(AgendaItemsTest, EverySaveDerivesTheReminderTimeFromTheStart) {
    AgendaItem i = item(monday_, QTime(10, 0), QTime(11, 0));
    // Entry 1 is 15 minutes ahead of the start: 10:00 gives 09:45, and after the move 14:00 gives
    // 13:45.
    i.remind = 1;
    const AgendaSaveResult r = saveNew(i);
    EXPECT_EQ(stored(r.id).remindTime, QTime(9, 45));
    AgendaItem moved = stored(r.id).item;
    moved.start = QTime(14, 0);
    moved.end = QTime(15, 0);
    // The caller changes the start and the end alone, so the new reminder time can come from
    // nowhere but the save.
    ASSERT_TRUE(change(AgendaChange::Move, stored(r.id).item, moved).saved());
    EXPECT_EQ(stored(r.id).remindTime, QTime(13, 45));
    AgendaItem none = stored(r.id).item;
    none.remind = 0;
    ASSERT_TRUE(change(AgendaChange::Edit, stored(r.id).item, none).saved());
    // Without a reminder the time is cleared and not left at its last value.
    EXPECT_FALSE(stored(r.id).remindTime);
}

TEST_P(AgendaItemsTest, AMoveInTheFiveDayViewRewritesTheDateAndTheTimes) {
    // The item stands in the second column; it is dragged to the fourth, two hours later.
    const AgendaItem selected = item(AgendaItemDate(AgendaViewMode::FiveDays, monday_, 1), QTime(10, 0), QTime(11, 0), "500");
    const int id = saveNew(selected).id;
    AgendaItem dropped = selected;
    // Columns count from 0, so 1 is the second and 3 the fourth; the dropped day is two days after
    // the selected one.
    dropped.date = AgendaItemDate(AgendaViewMode::FiveDays, monday_, 3);
    dropped.start = QTime(12, 0);
    dropped.end = QTime(13, 0);
    // The selected item still holds the old day and start, by which the row is found; the dropped
    // one holds the new values. Looking for the dropped place would find no row.
    ASSERT_TRUE(change(AgendaChange::Move, selected, dropped).saved());
    const AgendaRow row = stored(id);
    EXPECT_EQ(row.item.date, selected.date.addDays(2));
    EXPECT_EQ(row.item.start, QTime(12, 0));
    EXPECT_EQ(row.item.end, QTime(13, 0));
    // A change records who made it, which again is the desk's user and not the owner.
    EXPECT_EQ(count("SELECT ModifiedBy FROM Agenda WHERE ID = ?", {id}), 7);

    // A resize from the top: the row is found by the start remembered at selection.
    AgendaItem taller = row.item;
    taller.start = QTime(11, 30);
    // The start is both part of the place and the field being changed, so the search needs the old
    // 11:00-style value from before the drag: here 12:00, while 11:30 is written.
    ASSERT_TRUE(change(AgendaChange::Resize, row.item, taller).saved());
    EXPECT_EQ(stored(id).item.start, QTime(11, 30));
    EXPECT_EQ(stored(id).item.end, QTime(13, 0));
    // Both changes worked on the one row and inserted no second.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 1);
}

TEST_P(AgendaItemsTest, AChangeOfARowAnotherDeskChangedIsToldAndWritesNothing) {
    const AgendaItem selected = item(monday_, QTime(10, 0), QTime(11, 0), "600");
    const int id = saveNew(selected).id;
    AgendaItem later = selected;
    later.start = QTime(15, 0);
    later.end = QTime(16, 0);

    // Another desk moved it: the remembered place finds no row.
    execSql(d(), "UPDATE Agenda SET StartTime = '10:30:00', EndTime = '11:30:00' WHERE ID = ?", {id});
    AgendaSaveResult r = change(AgendaChange::Move, selected, later);
    // A row that is not where it was remembered counts as gone, although it still exists. The desk
    // has to read the page again before it can move it.
    EXPECT_EQ(r.status, AgendaSaveStatus::Gone);
    EXPECT_EQ(r.message(), kMsgAgendaItemGone);
    EXPECT_EQ(stored(id).item.start, QTime(10, 30));

    // Another desk lengthened it, and this desk resizes its end: the field is not overwritten.
    AgendaItem place = stored(id).item;
    execSql(d(), "UPDATE Agenda SET EndTime = '12:00:00' WHERE ID = ?", {id});
    AgendaItem shorter = place;
    shorter.end = QTime(11, 0);
    // Three values meet here: 11:30 remembered, 12:00 stored and 11:00 wanted. The start still
    // matches, so the row is found, but the stored end differs from the remembered one.
    r = change(AgendaChange::Resize, place, shorter);
    EXPECT_EQ(r.status, AgendaSaveStatus::Conflict);
    EXPECT_EQ(r.message(), kMsgAgendaItemConflict);
    // The start was not changed by this desk, so the end is the one field reported.
    ASSERT_EQ(r.conflicts.size(), 1u);
    // Put in lower case first, so the check does not depend on how the column name is spelt.
    EXPECT_EQ(r.conflicts[0].column.toLower(), "endtime");
    EXPECT_EQ(stored(id).item.end, QTime(12, 0));

    // Another desk retitled it; this desk recolours it: both changes stay.
    place = stored(id).item;
    execSql(d(), "UPDATE Agenda SET CaptionText = 'Renamed' WHERE ID = ?", {id});
    AgendaItem red = place;
    red.color = 0x0000FF;
    // The remembered caption is out of date too, but it is equal in both items and so is neither
    // compared as a change nor written.
    ASSERT_TRUE(change(AgendaChange::Edit, place, red).saved());
    EXPECT_EQ(stored(id).item.caption, "Renamed");
    EXPECT_EQ(stored(id).item.color, 0x0000FF);

    // A row of older data without colours is shown black and recoloured without a conflict.
    execSql(d(), "UPDATE Agenda SET Color = NULL, FontColor = NULL, CaptionFontColor = NULL, TrackColor = NULL WHERE ID = ?", {id});
    place = stored(id).item;
    // An empty colour reads as 0. The conflict check has to treat NULL and 0 as the same,
    // otherwise the next save would report a change that no desk made.
    EXPECT_EQ(place.color, 0);
    AgendaItem green = place;
    green.color = 0x00FF00;
    ASSERT_TRUE(change(AgendaChange::Edit, place, green).saved());
    EXPECT_EQ(stored(id).item.color, 0x00FF00);
}

TEST_P(AgendaItemsTest, AnEndBeforeTheStartIsRefused) {
    const AgendaSaveResult r = saveNew(item(monday_, QTime(11, 0), QTime(10, 0)));
    EXPECT_EQ(r.status, AgendaSaveStatus::EndBeforeStart);
    EXPECT_EQ(r.message(), kMsgAgendaEndBeforeStart);
    // The order of the times is checked before anything is inserted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);
}

TEST_P(AgendaItemsTest, TheEditorsMoveFindsItsRowByIdAndWritesTheNewDate) {
    AgendaItem i = item(monday_, QTime(10, 0), QTime(11, 0), "700");
    const int id = saveNew(i).id;
    AgendaSave s;
    s.user = kOwner;
    s.change = AgendaChange::Edit;
    // Loaded and wanted start out equal, so the date and the task type set below are the whole
    // change.
    s.loaded = stored(id).item;
    s.item = stored(id).item;
    s.item.date = monday_.addDays(9);
    s.item.taskType = 4;
    ASSERT_TRUE(SaveAgendaItem(*data_, s).saved());
    EXPECT_EQ(stored(id).item.date, monday_.addDays(9));
    EXPECT_EQ(stored(id).item.taskType, 4);
    // The owner is part of the search, so a valid key under another user's number leads to no row.
    s.user = kOwner + 1;  // the row is not that user's
    EXPECT_EQ(SaveAgendaItem(*data_, s).status, AgendaSaveStatus::Gone);
}

TEST_P(AgendaItemsTest, WorkHoursAreAllowedOrClosedForReservations) {
    const AgendaSaveResult r = saveNew(item(monday_, QTime(9, 0), QTime(12, 0), "800"), AgendaLayer::WorkHours);
    std::optional<AgendaRow> row = ReadAgendaItem(*data_, AgendaLayer::WorkHours, r.id);
    ASSERT_TRUE(row);
    // A new block of work hours is closed for reservations until a save says otherwise.
    EXPECT_FALSE(row->allowRes);
    AgendaSave s;
    s.layer = AgendaLayer::WorkHours;
    s.user = kOwner;
    s.change = AgendaChange::Edit;
    s.item = row->item;
    // The flag is not part of the item but travels as a separate order: 1 opens the block for
    // reservations, 2 closes it again.
    s.allowResChange = 1;
    ASSERT_TRUE(SaveAgendaItem(*data_, s).saved());
    EXPECT_TRUE(ReadAgendaItem(*data_, AgendaLayer::WorkHours, r.id)->allowRes);
    s.allowResChange = 2;
    ASSERT_TRUE(SaveAgendaItem(*data_, s).saved());
    EXPECT_FALSE(ReadAgendaItem(*data_, AgendaLayer::WorkHours, r.id)->allowRes);
    // The layer picks the table, so none of these saves may touch the appointments.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);
}

TEST_P(AgendaItemsTest, DeletingASeriesMemberTakesThatRowOrTheWholeSeries) {
    std::vector<int> ids;
    // Three weekly items with the keys 900, 901 and 902, tied together by group number 55.
    for (int k = 0; k < 3; ++k)
        ids.push_back(saveNew(item(monday_.addDays(7 * k), QTime(10, 0), QTime(11, 0), QString::number(900 + k)),
                              AgendaLayer::Appointments, kOwner, 55)
                          .id);
    // Carries the same group number under another owner, to show that deleting a series stops at
    // the owner's own rows.
    saveNew(item(monday_, QTime(12, 0), QTime(13, 0), "990"), AgendaLayer::Appointments, kOwner + 1, 55);  // another owner's
    ASSERT_EQ(stored(ids[1]).groupId, 55);
    AgendaDeleteResult r = DeleteAgendaItem(*data_, AgendaLayer::Appointments, kOwner, "901");
    EXPECT_EQ(r.status, AgendaDeleteStatus::Deleted);
    EXPECT_EQ(r.rows, 1);
    // Two of the owner's items and the other owner's one are left; the default scope takes a
    // single row even from a series.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE GroupID = 55"), 3);
    r = DeleteAgendaItem(*data_, AgendaLayer::Appointments, kOwner, "900", AgendaDeleteScope::Series);
    // The key 900 leads to the group, and through it the remaining 900 and 902 are deleted.
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 1);  // the other owner's
    // A key that is no number, or one the user does not own, finds nothing.
    EXPECT_EQ(DeleteAgendaItem(*data_, AgendaLayer::Appointments, kOwner, "99x").status, AgendaDeleteStatus::Gone);
    EXPECT_EQ(DeleteAgendaItem(*data_, AgendaLayer::Appointments, kOwner, "990").status, AgendaDeleteStatus::Gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 1);
}

TEST_P(AgendaItemsTest, ADeletedAppointmentTakesItsBookingsGivesBackStockAndUnlinksItsTasks) {
    const int id = saveNew(item(monday_, QTime(10, 0), QTime(11, 0), "1000")).id;
    const int keep = saveNew(item(monday_, QTime(14, 0), QTime(15, 0), "1001")).id;
    const int towels = insertRow(*data_, "Products", {{"Name", "Towel"}, {"IsCounted", true}, {"Stock", 5}}).toInt();
    ASSERT_EQ(AddAgendaProduct(*data_, id, towels).status, AgendaProductStatus::Added);
    ASSERT_EQ(AddAgendaProduct(*data_, id, towels).status, AgendaProductStatus::Added);
    ASSERT_EQ(AddAgendaProduct(*data_, keep, towels).status, AgendaProductStatus::Added);
    // Booking takes units from stock at once: 5 less two for the first appointment and one for the
    // second leaves 2.
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towels}), 2);
    ASSERT_EQ(AddAgendaParticipant(*data_, id, kPartMember, 12), AgendaPartStatus::Added);
    ASSERT_EQ(AddAgendaParticipant(*data_, keep, kPartMember, 13), AgendaPartStatus::Added);
    // Follow-ups and tasks are linked to the appointment but are not part of it, unlike its
    // products and participants.
    const int followUp = insertRow(*data_, "Relations", {{"IDComp", 12}, {"CliType", 1}, {"AgendaID", id}}).toInt();
    const int task = insertRow(*data_, "GeneratedTasks", {{"UserID", kOwner}, {"ClientID", 12}, {"AgendaID", id}}).toInt();
    // A work-hours block of the same ID leaves the appointment's bookings alone.
    execSql(d(), "INSERT INTO AgendaWorkHours (ID, UserID, DBkey) VALUES (?, ?, 1000)", {id, kOwner});
    // Bookings refer to an appointment by its ID alone, and the two tables number their rows
    // separately. Deleting a block must therefore not clear bookings by ID.
    ASSERT_EQ(DeleteAgendaItem(*data_, AgendaLayer::WorkHours, kOwner, "1000").status, AgendaDeleteStatus::Deleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {id}), 1);

    ASSERT_EQ(DeleteAgendaItem(*data_, AgendaLayer::Appointments, kOwner, "1000").status, AgendaDeleteStatus::Deleted);
    // The two units of the deleted appointment come back, 2 plus 2; the third still belongs to the
    // other one.
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towels}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {id}), 0);
    // The links of the follow-up and of the task read 0 afterwards, so neither points to a deleted
    // appointment.
    EXPECT_EQ(count("SELECT AgendaID FROM Relations WHERE ID = ?", {followUp}), 0);
    EXPECT_EQ(count("SELECT AgendaID FROM GeneratedTasks WHERE ID = ?", {task}), 0);
    // The other appointment keeps its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ?", {keep}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {keep}), 1);
}

TEST_P(AgendaItemsTest, AnAppointmentWithSoldUnitsIsNotDeletedNorIsItsSeries) {
    const int first = saveNew(item(monday_, QTime(10, 0), QTime(11, 0), "1100"), AgendaLayer::Appointments, kOwner, 8).id;
    const int second = saveNew(item(monday_.addDays(7), QTime(10, 0), QTime(11, 0), "1101"), AgendaLayer::Appointments, kOwner, 8).id;
    const int towels = insertRow(*data_, "Products", {{"Name", "Towel"}, {"IsCounted", true}, {"Stock", 5}}).toInt();
    ASSERT_EQ(AddAgendaProduct(*data_, first, towels).status, AgendaProductStatus::Added);
    ASSERT_EQ(AddAgendaProduct(*data_, second, towels).status, AgendaProductStatus::Added);
    // Sets one unit as sold on the second item alone, so the first could still be deleted on its
    // own.
    execSql(d(), "UPDATE AgendaProducts SET QTySold = 1 WHERE AgendaID = ?", {second});
    // Asked for through the first item, which has nothing sold. One member with sold units refuses
    // the whole series, so no half of it disappears.
    EXPECT_EQ(DeleteAgendaItem(*data_, AgendaLayer::Appointments, kOwner, "1100", AgendaDeleteScope::Series).status,
              AgendaDeleteStatus::UnitsSold);
    EXPECT_EQ(DeleteAgendaItem(*data_, AgendaLayer::Appointments, kOwner, "1101").status, AgendaDeleteStatus::UnitsSold);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts"), 2);
    // 5 less the two booked units: the refused deletes gave nothing back, not even for the item
    // without sales.
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towels}), 3);
    // The one without sold units goes alone.
    EXPECT_EQ(DeleteAgendaItem(*data_, AgendaLayer::Appointments, kOwner, "1100").status, AgendaDeleteStatus::Deleted);
    // Its one unit returns, 3 plus 1, while the sold item keeps its booking.
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towels}), 4);
}

TEST_P(AgendaItemsTest, LeavingAnItemRemovesOnlyTheUsersStaffParticipation) {
    // The item belongs to user 9, and user 3 merely takes part in it.
    const int id = saveNew(item(monday_, QTime(10, 0), QTime(11, 0), "1200"), AgendaLayer::Appointments, 9).id;
    // Inserts the participant directly and returns the row's own ID, which is what leaving an item
    // is asked with.
    const auto part = [&](int type, int number) {
        return insertRow(*data_, "AgendaParticipants", {{"AgendaID", id}, {"PartType", type}, {"PartID", number}}).toInt();
    };
    const int mine = part(kPartStaff, kOwner);
    // Members and staff are numbered apart, so the number alone does not tell who is meant; the
    // type has to match as well.
    const int member = part(kPartMember, kOwner);  // a member with the user's number
    const int colleague = part(kPartStaff, 11);
    EXPECT_FALSE(LeaveAgendaItem(*data_, member, kOwner));
    // A staff row of someone else is refused too: a user can take out no one but himself.
    EXPECT_FALSE(LeaveAgendaItem(*data_, colleague, kOwner));
    EXPECT_TRUE(LeaveAgendaItem(*data_, mine, kOwner));
    // The row is already gone, so a second call reports false and changes nothing.
    EXPECT_FALSE(LeaveAgendaItem(*data_, mine, kOwner));
    // The member and the colleague are still there, and so is the item itself.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {id}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 1);
}

// Runs each test of this suite once per engine that the macro supplies, so queries here have to be
// valid on all of them.
VELDESK_INSTANTIATE_ENGINES(AgendaItemsTest);

}  // namespace
