// The atoms (time slots): the standard new atom, one atom per slot when desks make it at once,
// an empty session state stored as 0, and which future atoms a clean-up may remove.
#include "core/db/sql.h"
#include "resources/booking_lines.h"
#include "resources/slot_generation.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <QSqlQuery>
#include <atomic>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

// Each test starts with one resource, Court 4 with two places, and a day three days ahead, so that
// its atoms count as future ones.
class SlotAtomsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the insert
        // would still run for an engine that is being skipped.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty) VALUES (4, 'Court 4', 1, 2)");
        day_ = QDate::currentDate().addDays(3);
    }
    int atoms() { return scalar(d(), "SELECT COUNT(*) FROM Reservations").toInt(); }
    QDate day_;
};

// Resource, day and start identify an atom; its end does not. The second call asks for an end of
// 11:00, gets the existing atom back and leaves its end at 10:00.
TEST_P(SlotAtomsTest, NewAtomIsTheStandardOneAndIsMadeOnce) {
    const AtomKey key{4, day_, QTime(9, 0)};
    const int id = EnsureResourceAtom(*data_, key, QTime(10, 0));
    EXPECT_EQ(EnsureResourceAtom(*data_, key, QTime(11, 0)), id);
    EXPECT_EQ(atoms(), 1);
    const auto a = ReadAtom(*data_, id);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->end, QTime(10, 0));
    // Taken from the resource's MaxQty, as the call passes no number of places.
    EXPECT_EQ(a->qtyMax, 2);
    EXPECT_EQ(a->qtyBooked, 0);
    EXPECT_EQ(a->status, 0);
    EXPECT_FALSE(scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {id}).isNull());
    EXPECT_FALSE(scalar(d(), "SELECT IBlocked FROM Reservations WHERE ID = ?", {id}).toBool());
    EXPECT_TRUE(scalar(d(), "SELECT UserID FROM Reservations WHERE ID = ?", {id}).isNull());
    EXPECT_EQ(FindAtom(*data_, key)->id, id);
    // The start must match exactly: 09:30 lies inside the slot from 09:00 to 10:00 but finds
    // nothing.
    EXPECT_FALSE(FindAtom(*data_, {4, day_, QTime(9, 30)}).has_value());
}

// A resource without a place count (MaxQty empty) gives slots without one, never slots of no
// places: every maker of atoms carries the empty value, a count of 0 stays 0.
TEST_P(SlotAtomsTest, EmptyCapacityStaysEmptyOnEveryNewAtom) {
    // A QVariant made from a type alone is null, so MaxQty is bound as NULL and not as 0. The
    // period of seven days holds each weekday once.
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, Startdate, EndDate, EndTime) VALUES (?, ?, 1, ?, ?, ?, ?)",
            {5, "Open gym", QVariant(QMetaType(QMetaType::Int)), day_, day_.addDays(6), "18:00:00"});
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, Startdate, EndDate, EndTime) VALUES (?, ?, 1, ?, ?, ?, ?)",
            {6, "Closed", 0, day_, day_.addDays(6), "18:00:00"});
    // The maker is kept as a function because it may run only after the loop has removed the atoms
    // of the case before it.
    struct Case { const char* maker; int resId; std::function<void()> make; };
    const Case cases[] = {
        {"slot", 5, [&] { EnsureResourceAtom(*data_, {5, day_, QTime(9, 0)}, QTime(10, 0)); }},
        {"event", 5, [&] { GenerateEventAtom(*data_, 5, day_.addDays(1)); }},
        {"schedule", 5, [&] { for (int w = 0; w < 7; ++w) GenerateScheduleAtoms(*data_, 5, {w, QTime(7, 0), QTime(8, 0)}); }},
        {"slot", 6, [&] { EnsureResourceAtom(*data_, {6, day_, QTime(9, 0)}, QTime(10, 0)); }},
        {"schedule", 6, [&] { for (int w = 0; w < 7; ++w) GenerateScheduleAtoms(*data_, 6, {w, QTime(7, 0), QTime(8, 0)}); }},
    };
    for (const Case& c : cases) {
        // Without this an atom left by an earlier maker could be found again or counted, and would
        // hide what this maker writes.
        execSql(d(), "DELETE FROM Reservations WHERE ResID = ?", {c.resId});
        c.make();
        QSqlQuery q = execSql(d(), "SELECT QtyMax FROM Reservations WHERE ResID = ?", {c.resId});
        // The checks sit inside the loop, so a maker that wrote no atom would pass unseen; the
        // count afterwards rules that out.
        int seen = 0;
        while (q.next()) {
            ++seen;
            // toInt gives 0 for NULL as well, so the case of no places has to check isNull too.
            if (c.resId == 5) EXPECT_TRUE(q.value(0).isNull()) << c.maker;
            else EXPECT_TRUE(!q.value(0).isNull() && q.value(0).toInt() == 0) << c.maker;
        }
        EXPECT_GT(seen, 0) << c.maker << " " << c.resId;
    }
}

// Both desks walk through the same twelve slots, from 08:00 to 19:00, in the same order, so they
// meet on the same keys.
TEST_P(SlotAtomsTest, TwoDesksMakingTheSameSlotsMakeOneAtomEach) {
    constexpr int kDesks = 2;
    constexpr int kSlots = 12;
    QString failure[kDesks];
    // Each desk writes only its own row, so the desks share no element.
    int ids[kDesks][kSlots] = {};
    runOnDesks(db(), kDesks, failure, [&](TData& data, int desk) {
        for (int s = 0; s < kSlots; ++s) {
            // One transaction per slot, so an atom is committed before its desk goes on to the
            // next.
            Transaction tx(data.database());
            ids[desk][s] = EnsureAtom(data, {4, day_, QTime(8 + s, 0)}, QTime(9 + s, 0), 2);
            tx.commit();
        }
    });
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    // Equal IDs show that the desk that came second got the first one's atom back; the count below
    // shows that no extra atom was left in the table.
    for (int s = 0; s < kSlots; ++s) EXPECT_EQ(ids[0][s], ids[1][s]) << s;
    EXPECT_EQ(atoms(), kSlots);
}

// ClaimSlotPlaces takes all the places asked for or none. It returns whether they fitted and
// raises QtyBooked itself when they did.
TEST_P(SlotAtomsTest, PlacesAreClaimedOnlyWhileTheyFit) {
    struct Case {
        const char* what;
        QVariant qtyMax;
        int booked, claimed;
        bool fits;
    };
    // A claim fits when booked + claimed is at most QtyMax: 1 + 1 fits in 2, but 3 + 4 does not
    // fit in 4. An empty or zero QtyMax sets no limit.
    const Case cases[] = {
        {"the last place", 2, 1, 1, true},
        {"one place too many", 2, 2, 1, false},
        {"a whole slot of four with three taken", 4, 3, 4, false},
        {"a whole slot of four, all free", 4, 0, 4, true},
        {"an empty capacity is no limit", QVariant(QMetaType(QMetaType::Int)), 40, 5, true},
        {"a capacity of 0 is no limit", 0, 40, 5, true},
        {"nothing claimed on a full slot", 2, 2, 0, true},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM Reservations");
        const int atom = EnsureAtom(*data_, {4, day_, QTime(8, 0)}, QTime(9, 0), 2);
        execSql(d(), "UPDATE Reservations SET QtyMax = ?, QtyBooked = ? WHERE ID = ?", {c.qtyMax, c.booked, atom});
        Transaction tx(d());
        EXPECT_EQ(ClaimSlotPlaces(*data_, atom, c.claimed), c.fits) << c.what;
        tx.commit();
        // A refused claim must leave the count alone: with three of four taken and four asked for,
        // it stays 3 and does not fill up to 4.
        EXPECT_EQ(ReadAtom(*data_, atom)->qtyBooked, c.booked + (c.fits ? c.claimed : 0)) << c.what;
    }
    Transaction tx(d());
    EXPECT_FALSE(ClaimSlotPlaces(*data_, 9999, 1));  // gone
    // A negative number is an error and not a refusal: it throws even for an atom that does not
    // exist, where a claim of 1 only returns false.
    EXPECT_THROW(ClaimSlotPlaces(*data_, 9999, -1), DbError);
}

// Desks claiming the places of one slot at once never take more than it holds.
TEST_P(SlotAtomsTest, DesksClaimingAtOnceStayWithinTheCapacity) {
    // Three desks with three tries each make nine claims on five places, so four of them must be
    // refused in every round.
    constexpr int kDesks = 3;
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        // Each round gets a start of its own, 08:00 to 12:00, and so a fresh slot with nothing
        // booked.
        const int atom = EnsureAtom(*data_, {4, day_, QTime(8 + round, 0)}, QTime(9 + round, 0), 5);
        // Atomic because all desks raise the same counter.
        std::atomic<int> claimed{0};
        QString failure[kDesks];
        runOnDesks(db(), kDesks, failure, [&](TData& data, int) {
            for (int i = 0; i < 3; ++i) {
                Transaction tx(data.database());
                if (ClaimSlotPlaces(data, atom, 1)) ++claimed;
                tx.commit();
            }
        });
        for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        // Exactly five, not just at most five: a claim must not be refused while places are left.
        // The stored count has to agree with what the desks were told.
        EXPECT_EQ(claimed.load(), 5) << round;
        EXPECT_EQ(ReadAtom(*data_, atom)->qtyBooked, 5) << round;
    }
}

TEST_P(SlotAtomsTest, EmptySessionStateIsStoredAsZero) {
    // Inserted directly, without EnsureAtom, so that nothing fills in LaunchStatus on the way.
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, QtyBooked) VALUES (4, ?, '12:00:00', 0)", {day_});
    const int id = FindAtom(*data_, {4, day_, QTime(12, 0)})->id;
    // The update names only Memo, yet LaunchStatus must read 0 afterwards.
    ASSERT_TRUE(UpdateAtom(*data_, id, {{"Memo", "net"}}));
    EXPECT_EQ(scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {id}), QVariant(0));
    ASSERT_TRUE(UpdateAtom(*data_, id, {{"LaunchStatus", QVariant()}}));
    EXPECT_EQ(scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {id}).toInt(), 0);
    // Needed beside the check above, since toInt turns NULL into 0 as well.
    EXPECT_FALSE(scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {id}).isNull());
    // No atom has this ID, so UpdateAtom changes nothing and returns false.
    EXPECT_FALSE(UpdateAtom(*data_, id + 100, {{"Memo", "gone"}}));
}

TEST_P(SlotAtomsTest, CleanUpRemovesOnlyFutureAtomsThatNothingHangsOn) {
    const QDate today = QDate::currentDate();
    // Makes an atom of one hour for Court 4; the start hour keeps the atoms of one day apart.
    auto atom = [&](const QDate& day, int hour) { return EnsureAtom(*data_, {4, day, QTime(hour, 0)}, QTime(hour + 1, 0), 2); };
    const int past = atom(today.addDays(-1), 8);
    const int empty = atom(day_, 8);
    const int blocked = atom(day_, 9);
    const int coached = atom(day_, 10);
    const int memo = atom(day_, 11);
    const int cancelledLine = atom(day_, 12);
    const int booked = atom(day_, 13);
    const int kioskBlocked = atom(day_, 14);
    const int agenda = atom(day_, 15);
    // From here each atom is given one thing that should keep it, so a condition dropped from the
    // clean-up shows as one missing atom.
    UpdateAtom(*data_, kioskBlocked, {{"CBlocked", true}});
    UpdateAtom(*data_, agenda, {{"AgendaID", 3}});
    UpdateAtom(*data_, blocked, {{"Status", 1}});
    UpdateAtom(*data_, coached, {{"UserID", 7}, {"UserName", "Ann"}});
    UpdateAtom(*data_, memo, {{"Memo", "Bring rackets"}});
    // A cancelled line takes no place and QtyBooked stays 0, but it still refers to the atom by
    // AtomID, so the atom has to stay.
    InsertBookingLine(*data_, {{"AtomID", cancelledLine}, {"ResID", 4}, {"resDate", day_}, {"Status", srCANCELED}});
    UpdateAtom(*data_, booked, {{"QtyBooked", 1}});

    // The result is the number of atoms removed. Only the one at 08:00 on day_ goes; yesterday's
    // is just as empty but lies before the date given.
    EXPECT_EQ(DeleteEmptyAtomsFrom(*data_, 4, today), 1);
    EXPECT_FALSE(ReadAtom(*data_, empty).has_value());
    for (int kept : {past, blocked, coached, memo, cancelledLine, booked, kioskBlocked, agenda}) EXPECT_TRUE(ReadAtom(*data_, kept).has_value()) << kept;
}

// Tests written with TEST_P run only once they are instantiated with parameters, so without this
// line none of the tests above would run.
VELDESK_INSTANTIATE_ENGINES(SlotAtomsTest);

}  // namespace
