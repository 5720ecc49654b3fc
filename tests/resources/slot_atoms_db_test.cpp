// The atoms (time slots): the standard new atom, one atom per slot when desks make it at once,
// an empty session state stored as 0, and which future atoms a clean-up may remove.
#include "core/db/sql.h"
#include "reservations/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

class SlotAtomsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty) VALUES (4, 'Court 4', 1, 2)");
        day_ = QDate::currentDate().addDays(3);
    }
    int atoms() { return scalar(d(), "SELECT COUNT(*) FROM Reservations").toInt(); }
    QDate day_;
};

TEST_P(SlotAtomsTest, NewAtomIsTheStandardOneAndIsMadeOnce) {
    const AtomKey key{4, day_, QTime(9, 0)};
    const int id = EnsureResourceAtom(*data_, key, QTime(10, 0));
    EXPECT_EQ(EnsureResourceAtom(*data_, key, QTime(11, 0)), id);
    EXPECT_EQ(atoms(), 1);
    const auto a = ReadAtom(*data_, id);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->end, QTime(10, 0));
    EXPECT_EQ(a->qtyMax, 2);
    EXPECT_EQ(a->qtyBooked, 0);
    EXPECT_EQ(a->status, 0);
    EXPECT_FALSE(scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {id}).isNull());
    EXPECT_FALSE(scalar(d(), "SELECT IBlocked FROM Reservations WHERE ID = ?", {id}).toBool());
    EXPECT_TRUE(scalar(d(), "SELECT UserID FROM Reservations WHERE ID = ?", {id}).isNull());
    EXPECT_EQ(FindAtom(*data_, key)->id, id);
    EXPECT_FALSE(FindAtom(*data_, {4, day_, QTime(9, 30)}).has_value());
}

TEST_P(SlotAtomsTest, TwoDesksMakingTheSameSlotsMakeOneAtomEach) {
    constexpr int kDesks = 2;
    constexpr int kSlots = 12;
    QString failure[kDesks];
    int ids[kDesks][kSlots] = {};
    runOnDesks(db(), kDesks, failure, [&](TData& data, int desk) {
        for (int s = 0; s < kSlots; ++s) {
            Transaction tx(data.database());
            ids[desk][s] = EnsureAtom(data, {4, day_, QTime(8 + s, 0)}, QTime(9 + s, 0), 2);
            tx.commit();
        }
    });
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    for (int s = 0; s < kSlots; ++s) EXPECT_EQ(ids[0][s], ids[1][s]) << s;
    EXPECT_EQ(atoms(), kSlots);
}

TEST_P(SlotAtomsTest, EmptySessionStateIsStoredAsZero) {
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, QtyBooked) VALUES (4, ?, '12:00:00', 0)", {day_});
    const int id = FindAtom(*data_, {4, day_, QTime(12, 0)})->id;
    ASSERT_TRUE(UpdateAtom(*data_, id, {{"Memo", "net"}}));
    EXPECT_EQ(scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {id}), QVariant(0));
    ASSERT_TRUE(UpdateAtom(*data_, id, {{"LaunchStatus", QVariant()}}));
    EXPECT_EQ(scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {id}).toInt(), 0);
    EXPECT_FALSE(scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {id}).isNull());
    EXPECT_FALSE(UpdateAtom(*data_, id + 100, {{"Memo", "gone"}}));
}

TEST_P(SlotAtomsTest, CleanUpRemovesOnlyFutureAtomsThatNothingHangsOn) {
    const QDate today = QDate::currentDate();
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
    UpdateAtom(*data_, kioskBlocked, {{"CBlocked", true}});
    UpdateAtom(*data_, agenda, {{"AgendaID", 3}});
    UpdateAtom(*data_, blocked, {{"Status", 1}});
    UpdateAtom(*data_, coached, {{"UserID", 7}, {"UserName", "Ann"}});
    UpdateAtom(*data_, memo, {{"Memo", "Bring rackets"}});
    InsertBookingLine(*data_, {{"AtomID", cancelledLine}, {"ResID", 4}, {"resDate", day_}, {"Status", srCANCELED}});
    UpdateAtom(*data_, booked, {{"QtyBooked", 1}});

    EXPECT_EQ(DeleteEmptyAtomsFrom(*data_, 4, today), 1);
    EXPECT_FALSE(ReadAtom(*data_, empty).has_value());
    for (int kept : {past, blocked, coached, memo, cancelledLine, booked, kioskBlocked, agenda}) EXPECT_TRUE(ReadAtom(*data_, kept).has_value()) << kept;
}

VELDESK_INSTANTIATE_ENGINES(SlotAtomsTest);

}  // namespace
