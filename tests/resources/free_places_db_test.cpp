// The free places of a slot read from the database, the repair of a small slot's places taken,
// and a booking group's day of slots read in a fixed number of statements.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "resources/free_places.h"
#include "resources/portal_slots.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_db.h"

#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <QSqlQuery>
#include <QThread>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

class FreePlacesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        day_ = QDate::currentDate().addDays(3);
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Internet) VALUES (1, 'Tennis', '00:30:00', ?, ?)",
                {true, true});
    }
    void addCourt(int id, const QVariant& maxQty, const char* open = "09:00:00", const char* close = "12:00:00") {
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, Active, Visible, IsActivity, StartTime, EndTime) "
                     "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)",
                {id, QStringLiteral("Court %1").arg(id), maxQty, true, true, false, open, close});
    }
    int addAtom(int resId, const QTime& start, int qtyBooked, int status = 0, bool iBlocked = false, bool cBlocked = false) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyBooked, QtyMax, Status, IBlocked, CBlocked) "
                     "VALUES (?, ?, ?, ?, ?, 4, ?, ?, ?)",
                {resId, day_, start.toString("HH:mm:ss"), start.addSecs(1800).toString("HH:mm:ss"), qtyBooked, status, iBlocked,
                 cBlocked});
        return scalar(d(), "SELECT ID FROM Reservations WHERE ResID = ? AND StartTime = ?", {resId, start.toString("HH:mm:ss")})
            .toInt();
    }
    void addLine(int atomId, int resId, int qty, int status = srRESERVED, int cliType = 0) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status) "
                     "VALUES (?, ?, ?, '09:00:00', ?, 42, ?, ?)",
                {atomId, resId, day_, cliType, qty, status});
    }
    int storedBooked(int atomId) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atomId}).toInt(); }
    QDate day_;
};

TEST_P(FreePlacesTest, SlotStatesGiveTheirFreePlaces) {
    addCourt(4, 4);
    addCourt(5, QVariant(QMetaType(QMetaType::Int)));
    addCourt(6, 0);
    addAtom(4, QTime(9, 30), 1, 0, true);
    addAtom(4, QTime(10, 0), 1, 0, false, true);
    addAtom(4, QTime(10, 30), 1, 1);
    addAtom(5, QTime(9, 0), 1);
    struct Case {
        int resId;
        QTime start;
        QString want;
    };
    const Case cases[] = {
        {4, QTime(9, 0), "4"},    // no slot yet: every place
        {4, QTime(9, 30), "0"},   // blocked for the internet
        {4, QTime(10, 0), "0"},   // blocked for the kiosk
        {4, QTime(10, 30), "0"},  // blocked
        {5, QTime(9, 0), ""},     // no place count
        {6, QTime(9, 0), "0"},    // no places
        {99, QTime(9, 0), ""},    // no such resource
    };
    for (const Case& c : cases) EXPECT_EQ(GetFreePlaces(*data_, c.resId, day_, c.start), c.want) << c.resId << " " << c.start.toString().toStdString();
}

// Small slots trust their lines, counted as every check counts them: group lines and cancelled
// or replaced lines take no places. Larger slots trust the stored figure.
TEST_P(FreePlacesTest, SmallSlotsAreRecountedFromTheirLinesAndSetRight) {
    addCourt(4, 4);
    addCourt(5, 5);
    const int small = addAtom(4, QTime(9, 0), 3);
    addLine(small, 4, 1);
    addLine(small, 4, 2, srRESERVED, rtGROUP);
    addLine(small, 4, 1, srCANCELED);
    addLine(small, 4, 1, srREPLACED);
    const int large = addAtom(5, QTime(9, 0), 3);
    addLine(large, 5, 1);
    const int over = addAtom(5, QTime(9, 30), 7);

    EXPECT_EQ(GetFreePlaces(*data_, 4, day_, QTime(9, 0)), "3");
    EXPECT_EQ(storedBooked(small), 1);
    EXPECT_EQ(GetFreePlaces(*data_, 5, day_, QTime(9, 0)), "2");
    EXPECT_EQ(storedBooked(large), 3);
    EXPECT_EQ(GetFreePlaces(*data_, 5, day_, QTime(9, 30)), "0");
    EXPECT_EQ(storedBooked(over), 7);

    // A smaller precision setting leaves a 4-place slot as stored.
    ws().MaxPrecisionCount = 3;
    execSql(d(), "UPDATE Reservations SET QtyBooked = 2 WHERE ID = ?", {small});
    EXPECT_EQ(GetFreePlaces(*data_, 4, day_, QTime(9, 0)), "2");
    EXPECT_EQ(storedBooked(small), 2);
}

// A slot set right while another desk books its last place but one: the repair waits for that
// booking and counts its line, never storing the count it read before (which would give the
// booked place away again).
TEST_P(FreePlacesTest, RepairWaitsForABookingInProgress) {
    addCourt(4, 4);
    const int atom = addAtom(4, QTime(9, 0), 3);  // stored 3, its lines take 1
    addLine(atom, 4, 1);
    std::atomic<bool> holding{false};
    QString shown;
    QString failure[2];
    runOnDesks(db(), 2, failure, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            LockAtom(data, atom);
            InsertBookingLine(data, {{"AtomID", atom}, {"ResID", 4}, {"resDate", day_}, {"StartTime", QTime(9, 0)}, {"CliNum", 43}});
            if (!ClaimSlotPlaces(data, atom, 1)) failure[0] = QStringLiteral("the place did not fit");
            holding = true;
            QThread::msleep(300);
            tx.commit();
        } else {
            while (!holding) QThread::msleep(5);
            shown = GetFreePlaces(data, 4, day_, QTime(9, 0));
        }
    });
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(shown, "2");
    EXPECT_EQ(storedBooked(atom), 2);
    EXPECT_EQ(CountBookedPlaces(*data_, atom), 2);
}

// A group's day costs the same few statements for one court as for twelve, with the same free
// places as the slot-by-slot reading gives.
TEST_P(FreePlacesTest, GroupDayIsReadInAFixedNumberOfStatements) {
    auto statementsFor = [&](int courts) {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Reservations");
        execSql(d(), "DELETE FROM ResBreaks");
        execSql(d(), "DELETE FROM Resourses");
        for (int c = 1; c <= courts; ++c) {
            addCourt(c, 4, "08:00:00", "22:00:00");
            execSql(d(), "INSERT INTO ResBreaks (ResID, StartTime, EndTime) VALUES (?, '12:00:00', '13:00:00')", {c});
            for (int s = 0; s < 28; s += 3) {
                const int atom = addAtom(c, QTime(8, 0).addSecs(s * 1800), 1);
                addLine(atom, c, 1);
            }
        }
        const qint64 before = statementCounts(d().connectionName()).executed;
        const GroupDayRows rows = ReadGroupDayRows(*data_, 1, day_);
        const auto listed = GroupDaySlots(*data_, rows, QTime(0, 30), day_, QDate::currentDate(), QTime(12, 0), 4);
        const qint64 reads = statementCounts(d().connectionName()).executed - before;
        EXPECT_EQ(int(listed.size()), courts);
        for (const auto& r : listed) {
            EXPECT_EQ(r.times.size(), 26u);  // 28 half hours, the lunch break's two left out
            for (const PortalSlot& s : r.times)
                if (s.start == QTime(8, 0)) EXPECT_EQ(s.available, "3");
        }
        return reads;
    };
    const qint64 oneCourt = statementsFor(1);
    const qint64 twelveCourts = statementsFor(12);
    EXPECT_EQ(oneCourt, twelveCourts);
    EXPECT_LE(twelveCourts, 6);
    const auto listed = GroupDaySlots(*data_, ReadGroupDayRows(*data_, 1, day_), QTime(0, 30), day_, QDate::currentDate(),
                                      QTime(12, 0), 4);
    ASSERT_EQ(listed.size(), 12u);
    for (const auto& r : listed)
        for (const PortalSlot& s : r.times)
            ASSERT_EQ(s.available, GetFreePlaces(*data_, r.resId, day_, s.start)) << r.resId << " " << s.start.toString().toStdString();
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(FreePlacesTest);
