// The planner's printed lists of a day and of a slot: which lines each lists, how they group,
// their totals and counts, the report they become, and that a list is read in a fixed number of
// statements however many lines the day holds.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "reservations/day_lists.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"


using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2027, 3, 2);

class DayListsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // Racket group 3: courts "court b" and "Court A" on panels, "Court C" on none; a squash
        // court of group 4.
        execSql(d(), "INSERT INTO Resourses (ID, Number, Name, RacketGroup, Panel) VALUES "
                     "(6, 1, 'court b', 3, 1), (7, 2, 'Court A', 3, 2), (8, 3, 'Court C', 3, 0), (9, 4, 'Squash', 4, 1)");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod) VALUES (31, 'Ann', 'Roos', 4456)");
    }
    int atom(int res, QTime start) { return EnsureAtom(*data_, {res, kDay, start}, start.addSecs(3600), 10); }
    void line(int atomId, int res, QTime start, int cliType, int cliNum, const QString& name, int qty, int status, int ext = 0) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, "
                     "ExtStatus, PhoneNo, Bookdate, BookTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0611', ?, '08:00:00')",
                {atomId, res, kDay, start, cliType, cliNum, name, qty, status, ext, kDay.addDays(-1)});
    }
    void waiting(int atomId, int res, QTime start, const QString& name, int qty, QTime put) {
        execSql(d(), "INSERT INTO ReservWaitList (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Bookdate, "
                     "BookTime) VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, ?)",
                {atomId, res, kDay, start, name, qty, kDay.addDays(-1), put});
    }
};

QStringList names(const DayListGroup& g) {
    QStringList out;
    for (const DayListLine& l : g.lines) out << l.cliName;
    return out;
}

}  // namespace

// A day whose lines were all cancelled: the resource's list shows them, cancelled, with their
// places in the totals; the list of all resources shows none of them. Group lines are listed by
// neither, but every line is counted.
TEST_P(DayListsTest, CancelledLinesAreOnTheResourcesListOnly) {
    const QTime ten(10, 0);
    const int a = atom(6, ten);
    line(a, 6, ten, 0, 31, "Roos Ann", 2, 2);
    line(a, 6, ten, 2, 0, "Gast Vera", 1, 2);
    line(a, 6, ten, 1, 5, "Group Five", 4, 2);
    line(a, 6, ten, 0, 31, "Roos Ann", 1, 6);

    const DayList day = ResourceDayList(*data_, 6, "court b", kDay);
    ASSERT_EQ(day.groups.size(), 1u);
    EXPECT_EQ(names(day.groups[0]), (QStringList{"Gast Vera", "Roos Ann", "Roos Ann"}));
    EXPECT_EQ(day.groups[0].lines[0].statusText, GetCaption(569));
    EXPECT_EQ(day.groups[0].lines[2].statusText, GetCaption(1232));
    EXPECT_EQ(day.groups[0].places, 4);
    EXPECT_EQ(day.groups[0].lines[1].idMethod, 4456);
    EXPECT_EQ(day.groups[0].lines[0].idMethod, 0);
    ASSERT_TRUE(day.counts);
    EXPECT_EQ(day.counts->cancelled, 3);
    EXPECT_EQ(day.counts->replaced, 1);
    EXPECT_EQ(day.counts->confirmedPlaces, 0);

    const DayList all = AllResourcesDayList(*data_, 0, kDay);
    EXPECT_EQ(all.lineCount(), 0);
    ASSERT_TRUE(all.counts);
    EXPECT_EQ(all.counts->cancelled, 3);
}

// A racket group's list: only its courts on a panel, by name whatever the case, each start of
// a court a group of its own with the slot's note; its counts are those of the courts listed.
TEST_P(DayListsTest, ARacketGroupsListHoldsItsPanelCourts) {
    const QTime ten(10, 0), eleven(11, 0);
    const int b10 = atom(6, ten), a10 = atom(7, ten), a11 = atom(7, eleven), c10 = atom(8, ten), s10 = atom(9, ten);
    execSql(d(), "UPDATE Reservations SET Memo = 'bring balls' WHERE ID = ?", {a10});
    line(b10, 6, ten, 0, 31, "Roos Ann", 1, 0, 1);
    line(a10, 7, ten, 2, 0, "Zed", 2, 0, 2);
    line(a10, 7, ten, 2, 0, "Bo", 1, 2);
    line(a11, 7, eleven, 2, 0, "Al", 3, 0, 4);
    line(c10, 8, ten, 2, 0, "Off Panel", 5, 0, 1);
    line(s10, 9, ten, 2, 0, "Squash Player", 6, 0, 1);

    const DayList list = AllResourcesDayList(*data_, 3, kDay);
    ASSERT_EQ(list.groups.size(), 3u);
    EXPECT_EQ(list.groups[0].resource, "Court A");
    EXPECT_EQ(list.groups[0].start, ten);
    EXPECT_EQ(list.groups[0].memo, "bring balls");
    EXPECT_EQ(names(list.groups[0]), QStringList{"Zed"});  // the cancelled Bo is not listed
    EXPECT_EQ(list.groups[0].places, 2);
    EXPECT_EQ(list.groups[1].resource, "Court A");
    EXPECT_EQ(list.groups[1].start, eleven);
    EXPECT_EQ(list.groups[2].resource, "court b");
    ASSERT_TRUE(list.counts);
    EXPECT_EQ(list.counts->confirmedPlaces, 1 + 2 + 3);
    EXPECT_EQ(list.counts->cancelled, 1);

    const DayList every = AllResourcesDayList(*data_, 0, kDay);
    EXPECT_EQ(every.lineCount(), 6 - 1);
    EXPECT_EQ(every.counts->confirmedPlaces, 1 + 2 + 3 + 5 + 6);
}

// Waiting lines put on the list for two starts by turns make one group per start, each with its
// own total, in the order they were put on it.
TEST_P(DayListsTest, TheWaitingListHasOneGroupPerStart) {
    const QTime ten(10, 0), eleven(11, 0);
    const int a10 = atom(6, ten), a11 = atom(6, eleven);
    waiting(a10, 6, ten, "Zoe", 1, QTime(8, 0));
    waiting(a11, 6, eleven, "Max", 2, QTime(8, 5));
    waiting(a10, 6, ten, "Amy", 3, QTime(8, 10));
    waiting(a11, 6, eleven, "Ben", 4, QTime(8, 15));

    const DayList list = WaitingDayList(*data_, 6, "court b", kDay);
    EXPECT_EQ(list.heading, "court b " + GetCaption(499));
    EXPECT_FALSE(list.counts);
    ASSERT_EQ(list.groups.size(), 2u);
    EXPECT_EQ(names(list.groups[0]), (QStringList{"Zoe", "Amy"}));
    EXPECT_EQ(list.groups[0].places, 4);
    EXPECT_EQ(names(list.groups[1]), (QStringList{"Max", "Ben"}));
    EXPECT_EQ(list.groups[1].places, 6);
}

// The slot's list: its member and day-visitor lines of every status, its note and its counts,
// and the report's rows.
TEST_P(DayListsTest, TheSlotsListPrintsItsLinesNoteAndCounts) {
    const QTime ten(10, 0);
    const int a = atom(6, ten), other = atom(7, ten);
    execSql(d(), "UPDATE Reservations SET Memo = ? WHERE ID = ?", {"{\\rtf1\\ansi Lights on}", a});
    line(a, 6, ten, 0, 31, "Roos Ann", 2, 1, 3);
    line(a, 6, ten, 2, 0, "Gast Vera", 1, 2);
    line(a, 6, ten, 1, 5, "Group Five", 4, 0, 1);
    line(other, 7, ten, 2, 0, "Elsewhere", 7, 0, 1);

    const DayList list = SlotDayList(*data_, a, "court b", kDay, ten);
    EXPECT_EQ(list.lineCount(), 2);
    EXPECT_EQ(list.slotMemo, "Lights on");
    ASSERT_TRUE(list.counts);
    EXPECT_EQ(list.counts->confirmedPlaces, 2 + 4);
    EXPECT_EQ(list.counts->cancelled, 1);
    EXPECT_TRUE(list.dateLine.contains("10:00"));
    EXPECT_TRUE(list.dateLine.endsWith(GetWeekdayCaption(kDay)));

    const TableReport report = DayListReport(list);
    EXPECT_EQ(report.headers.size(), 6);
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0][0], "Roos Ann");
    EXPECT_EQ(report.rows[0][4], "4456");
    EXPECT_EQ(report.rows[0][5], GetCaption(568));
}

// The day list as a report: the start (with its note) over its lines, the total under them.
TEST_P(DayListsTest, TheDayReportPutsEachStartOverItsLinesAndTotal) {
    const QTime ten(10, 0);
    const int a = atom(6, ten);
    execSql(d(), "UPDATE Reservations SET Memo = 'note' WHERE ID = ?", {a});
    line(a, 6, ten, 0, 31, "Roos Ann", 2, 0, 1);
    line(a, 6, ten, 2, 0, "Gast Vera", 3, 0, 1);
    const TableReport r = DayListReport(ResourceDayList(*data_, 6, "court b", kDay));
    EXPECT_EQ(r.title, "court b");
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[0][0], "10:00  note");
    EXPECT_EQ(r.rows[1][0], "Gast Vera");
    EXPECT_EQ(r.rows[3][0], GetCaption(166));
    EXPECT_EQ(r.rows[3][1], "5");
    EXPECT_EQ(r.summary.size(), 3);
}

// However many lines and starts a day holds, each list takes the same few statements.
TEST_P(DayListsTest, AListIsReadInAFixedNumberOfStatements) {
    auto statements = [&](const std::function<void()>& read) {
        int n = 0;
        // The reads of the lists (the engine's upkeep, such as gathering planner statistics, aside).
        setStatementObserver([&n](const QSqlDatabase&, const QString& sql, const QVariantList&) {
            if (sql.trimmed().startsWith("SELECT", Qt::CaseInsensitive)) ++n;
        });
        read();
        setStatementObserver({});
        return n;
    };
    auto all = [&] {
        return statements([&] {
            ResourceDayList(*data_, 6, "court b", kDay);
            AllResourcesDayList(*data_, 3, kDay);
            WaitingDayList(*data_, 6, "court b", kDay);
        });
    };
    const int a = atom(6, QTime(9, 0));
    line(a, 6, QTime(9, 0), 0, 31, "Roos Ann", 1, 0, 1);
    all();  // the texts the lists name are read once, on first use
    const int few = all();
    for (int h = 10; h < 20; ++h) {
        const int s = atom(6, QTime(h, 0));
        for (int i = 0; i < 3; ++i) line(s, 6, QTime(h, 0), i % 2 ? 2 : 0, i % 2 ? 0 : 31, QString("C%1").arg(i), 1, 0, 1);
        waiting(s, 6, QTime(h, 0), "W", 1, QTime(8, h));
    }
    EXPECT_EQ(all(), few);
    EXPECT_LE(few, 5);
}

VELDESK_INSTANTIATE_ENGINES(DayListsTest);
