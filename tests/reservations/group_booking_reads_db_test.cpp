// What a client group's booking reads: its members' prices come from the resource's rows read
// once, each as the member's own price (his status reduction, the time band), and a larger
// group costs a line per member more, not the reads of each member again.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "members/client_groups.h"
#include "reservations/member_booking.h"
#include "resources/slot_places.h"
#include "resources/slot_routines.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kBookGroup = 1;
constexpr int kCourt = 6;
constexpr int kFirst = 31;  // members 31..38
constexpr int kMembers = 8;

// The fixture seeds one court with a day price, a morning price and a status reduction, so a test
// needs just a slot and a group. The tests hand in now_ as the clock instead of letting the
// booking read the real time.
class GroupBookingReadsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp ends that function but not this one, so without the return the
        // inserts would still run for a test that is not going to.
        if (IsSkipped()) return;
        // ws() is shared between tests, so TearDown puts this copy back.
        saved_ = ws();
        now_ = QDateTime(QDate::currentDate(), QTime(7, 0));
        day_ = now_.date().addDays(2);
        // Every other member has status 1, which halves the court's price.
        for (int i = 0; i < kMembers; ++i)
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes, Status) "
                         "VALUES (?, 'Al', ?, '0611', 0, 0, '1980-01-01', 0, 0, 0, ?)",
                    {kFirst + i, QStringLiteral("M%1").arg(i), i % 2 ? QVariant(1) : QVariant(QMetaType(QMetaType::Int))});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns, Tick) VALUES (?, 'Tennis', ?, ?, ?, '01:00:00')",
                {kBookGroup, false, false, false});
        // 12 is the price expected outside the morning band. With 20 places even the group of
        // eight fits in one slot.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete, EndTime, IsActivity) VALUES (?, 'Court 1', ?, 20, 12, 20, 8, 6, ?, ?, '22:00:00', ?)",
                {kCourt, kBookGroup, false, false, false});
        // Mornings cost 16 on every day.
        execSql(d(), "INSERT INTO ActTimePrices (resID, days, StartTime, EndTime, PriceInclVat, PriceInclVatNM) "
                     "VALUES (?, '1111111', '08:00:00', '12:00:00', 16, 24)",
                {kCourt});
        execSql(d(), "INSERT INTO resStatRed (ResID, Status, Reduction) VALUES (?, 1, 50)", {kCourt});
        // No seeded member has status 2. A 90 percent reduction in a price would mean the row was
        // picked without looking at the member's status.
        execSql(d(), "INSERT INTO resStatRed (ResID, Status, Reduction) VALUES (?, 2, 90)", {kCourt});
    }
    void TearDown() override {
        // After a skip saved_ was never filled, and assigning it would overwrite the shared
        // settings with default ones.
        if (!IsSkipped()) ws() = saved_;
        DataTest::TearDown();
    }
    // The hour and the 20 places repeat the Tick and MaxQty seeded in SetUp, so change them
    // together.
    BookingSlot slotAt(const QTime& start) {
        const int atom = EnsureAtom(*data_, {kCourt, day_, start}, start.addSecs(3600), 20);
        return BookingSlot{atom, kCourt, day_, start, 20, false};
    }
    // Takes members from kFirst upward: a group of 4 is 31 to 34, of whom 32 and 34 have status 1.
    // The count must not exceed kMembers, as no further members are seeded.
    int group(int members, const QString& name) {
        const int id = SaveClientGroupName(*data_, 0, name, "").groupId;
        Transaction tx(d());
        for (int i = 0; i < members; ++i) InsertClientGroupMember(*data_, id, kFirst + i, now_);
        tx.commit();
        return id;
    }
    // This is a running total for the connection, so the tests use the difference between two
    // readings.
    qint64 statements() const { return statementCounts(d().connectionName()).executed; }

    WorkstationSettings saved_;
    QDate day_;
    QDateTime now_;
    MemberBookingHooks hooks_;
};

}  // namespace

TEST_P(GroupBookingReadsTest, EachMemberLineHasTheMembersOwnPrice) {
    // In the morning band and outside it.
    for (const QTime start : {QTime(10, 0), QTime(14, 0)}) {
        const BookingSlot slot = slotAt(start);
        const GroupBookingOutcome o = BookClientGroup(*data_, slot, group(4, start.toString()), hooks_, now_);
        ASSERT_TRUE(o.booked()) << o.message;
        ASSERT_EQ(o.memberLines.size(), 4u);
        // At 10:00 the band gives 16 and 8, at 14:00 the court's own price gives 12 and 6.
        const Money full = Money::fromUnits(start.hour() < 12 ? 16 : 12);
        const Money half = Money::fromUnits(start.hour() < 12 ? 8 : 6);
        // The group's own line keeps the full price, whatever reductions its members have.
        EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Price FROM ReservDetails WHERE ID = ?", {o.groupLineId})), full);
        for (const int line : o.memberLines) {
            // The member is read back from the line, so the check does not depend on the order of
            // memberLines.
            const int member = scalar(d(), "SELECT CliNum FROM ReservDetails WHERE ID = ?", {line}).toInt();
            const Money price = Money::fromVariant(scalar(d(), "SELECT Price FROM ReservDetails WHERE ID = ?", {line}));
            // As the price of him alone, read row by row.
            EXPECT_EQ(price, GetReservationPrice(*data_, kPriceMember, kCourt, member, start, day_, false)) << member;
            // Agreeing with GetReservationPrice is not enough, since both could be wrong alike, so
            // the amount is pinned too. Member 32 gives (32 - 31) % 2 = 1 and pays half.
            EXPECT_EQ(price, (member - kFirst) % 2 ? half : full) << member;
        }
    }
}

TEST_P(GroupBookingReadsTest, ALargerGroupCostsItsLinesNotItsMembersReads) {
    // Groups and slots are made before the first reading, so that their own statements stay out of
    // both counts.
    const int small = group(2, "Two");
    const int large = group(kMembers, "Eight");
    const BookingSlot a = slotAt(QTime(15, 0));
    const BookingSlot b = slotAt(QTime(16, 0));
    qint64 before = statements();
    ASSERT_TRUE(BookClientGroup(*data_, a, small, hooks_, now_).booked());
    const qint64 two = statements() - before;
    before = statements();
    const GroupBookingOutcome o = BookClientGroup(*data_, b, large, hooks_, now_);
    ASSERT_TRUE(o.booked());
    ASSERT_EQ(o.memberLines.size(), size_t(kMembers));
    const qint64 eight = statements() - before;
    // Six members more: six lines, and at most one statement more of each.
    EXPECT_LE(eight - two, 2 * (kMembers - 2)) << "two: " << two << ", eight: " << eight;
}

VELDESK_INSTANTIATE_ENGINES(GroupBookingReadsTest);
