// The slots a waiting list hangs on: a schedule save keeps them, a resource with clients waiting
// for its coming slots is not deleted, and a desk putting a client on a list while another desk
// removes slots never leaves a line on a slot that is gone.
#include "core/db/sql.h"
#include "reservations/waiting_list.h"
#include "resources/booking_groups.h"
#include "resources/resource_records.h"
#include "resources/resource_schedule.h"
#include "resources/slot_generation.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
constexpr int kOther = 22;

class WaitingListSlotsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        for (int n : {kMember, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, BirthDate) VALUES (?, 'Di', 'Eck', '0611', 0, '1980-01-01')",
                    {n});
        group_ = SaveBookingGroup(*data_, 0, {{"Name", "Classes"}, {"Tick", QTime(1, 0)}}).id;
        resId_ = newActivity();
    }
    int newActivity() {
        const int id = SaveResource(*data_, 0, {{"Name", "Yoga"}, {"IDBook", group_}, {"IsActivity", true}, {"MaxQty", 1},
                                                {"Startdate", today_.addDays(-14)}, {"EndDate", today_.addDays(21)}})
                           .id;
        EXPECT_TRUE(SaveWeeklySchedule(*data_, id, week(), today_).saved());
        return id;
    }
    std::vector<ScheduleOccurrence> week() const {
        std::vector<ScheduleOccurrence> out;
        for (int w = 0; w < 7; ++w) out.push_back({w, QTime(9, 0), QTime(10, 0)});
        return out;
    }
    BookingSlot slotOn(const QDate& day) const {
        const auto atom = FindAtom(*data_, {resId_, day, QTime(9, 0)});
        return BookingSlot{atom ? atom->id : 0, resId_, day, QTime(9, 0), 1, false};
    }
    int orphanLines() {
        return scalar(d(), "SELECT COUNT(*) FROM ReservWaitList w WHERE NOT EXISTS (SELECT 1 FROM Reservations a WHERE a.ID = w.AtomID)")
            .toInt();
    }
    int count(const char* sql, const QVariantList& params) { return scalar(d(), sql, params).toInt(); }

    QDate today_;
    int group_ = 0;
    int resId_ = 0;
};

TEST_P(WaitingListSlotsTest, AResourceWithClientsWaitingForItsComingSlotsStays) {
    const BookingSlot past = slotOn(today_.addDays(-2));
    const BookingSlot coming = slotOn(today_.addDays(3));
    ASSERT_GT(PutMemberOnWaitingList(*data_, past, kMember).waitLineId, 0);
    const int waiting = PutMemberOnWaitingList(*data_, coming, kOther).waitLineId;
    ASSERT_GT(waiting, 0);

    EXPECT_EQ(DeleteResource(*data_, resId_, today_).message, kMsgResourceHasWaitingList);
    EXPECT_EQ(DeleteBookingGroup(*data_, group_, today_).message, kMsgResourceHasWaitingList);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Resourses WHERE ID = ?", {resId_}), 1);
    EXPECT_EQ(ScheduleRowsOf(*data_, resId_).size(), 7u);
    EXPECT_TRUE(ReadAtom(*data_, coming.atomId).has_value());
    EXPECT_EQ(ReadWaitingLines(*data_, coming.atomId).size(), 1u);

    // Taken off by hand (the desk tells him): only the past slot's line is left, and the
    // resource goes with its coming slots; the past slot stays with its line.
    ASSERT_TRUE(DeleteWaitingLine(*data_, waiting));
    EXPECT_TRUE(DeleteResource(*data_, resId_, today_).saved());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Resourses WHERE ID = ?", {resId_}), 0);
    EXPECT_FALSE(ReadAtom(*data_, coming.atomId).has_value());
    EXPECT_TRUE(ReadAtom(*data_, past.atomId).has_value());
    EXPECT_EQ(ReadWaitingLines(*data_, past.atomId).size(), 1u);
    EXPECT_EQ(orphanLines(), 0);
}

TEST_P(WaitingListSlotsTest, ALineOnASlotThatIsGoneIsRefused) {
    BookingSlot gone = slotOn(today_.addDays(3));
    gone.atomId += 100000;
    const MemberBookingOutcome o = PutMemberOnWaitingList(*data_, gone, kMember);
    EXPECT_EQ(o.message, kMsgRowGone);
    EXPECT_EQ(o.waitLineId, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList", {}), 0);
}

// A desk saves the schedule, which renews the empty coming slots, while another puts a client on
// the list of one of them: the line lands on a slot that stays, or is refused because the slot
// went; never on a slot that is gone.
TEST_P(WaitingListSlotsTest, ScheduleSaveAndAWaitingLineAtOnce) {
    const QDate day = today_.addDays(4);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM ReservWaitList");
        const BookingSlot slot = slotOn(day);
        ASSERT_GT(slot.atomId, 0);
        std::atomic<int> line{0}, message{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) {
                if (!SaveWeeklySchedule(data, resId_, week(), today_).saved()) failures[0] = QStringLiteral("not saved");
            } else {
                const MemberBookingOutcome o = PutMemberOnWaitingList(data, slot, kMember);
                line = o.waitLineId;
                message = o.message;
            }
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(orphanLines(), 0);
        if (line > 0) {
            EXPECT_TRUE(ReadAtom(*data_, slot.atomId).has_value());
        } else {
            EXPECT_EQ(message.load(), kMsgRowGone);
            EXPECT_FALSE(ReadAtom(*data_, slot.atomId).has_value());
        }
        EXPECT_TRUE(FindAtom(*data_, {resId_, day, QTime(9, 0)}).has_value());
    }
}

// A desk deletes the resource while another puts a client on the list of a coming slot: either
// the delete is refused and the client waits, or the resource went and the line was refused.
TEST_P(WaitingListSlotsTest, ResourceDeleteAndAWaitingLineAtOnce) {
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        resId_ = newActivity();
        const BookingSlot slot = slotOn(today_.addDays(2));
        ASSERT_GT(slot.atomId, 0);
        std::atomic<int> line{0}, deleteMessage{-1};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0)
                deleteMessage = DeleteResource(data, slot.resId, today_).message;
            else
                line = PutMemberOnWaitingList(data, slot, kMember).waitLineId;
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(orphanLines(), 0);
        const bool resourceStays = count("SELECT COUNT(*) FROM Resourses WHERE ID = ?", {slot.resId}) == 1;
        EXPECT_EQ(resourceStays, line > 0);
        EXPECT_EQ(deleteMessage.load(), line > 0 ? kMsgResourceHasWaitingList : 0);
    }
}

TEST_P(WaitingListSlotsTest, TwoDesksPuttingOneMemberOnTheListMakeOneLine) {
    const BookingSlot slot = slotOn(today_.addDays(5));
    std::atomic<int> lines{0}, already{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        const MemberBookingOutcome o = PutMemberOnWaitingList(data, slot, kMember);
        if (o.waitLineId > 0) ++lines;
        if (o.message == kMsgAlreadyWaiting) ++already;
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(lines.load(), 1);
    EXPECT_EQ(already.load(), 1);
    EXPECT_EQ(ReadWaitingLines(*data_, slot.atomId).size(), 1u);
}

VELDESK_INSTANTIATE_ENGINES(WaitingListSlotsTest);

}  // namespace
