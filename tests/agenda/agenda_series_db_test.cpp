// Writing a periodic series: one row per date with its own key under one series number, the
// item's fields on every copy, all or nothing.
#include "agenda/agenda_series.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/users/current_user.h"
#include "tests/support/test_db.h"

#include <set>

using namespace vd;
using namespace vd::test;

namespace {

// Writes periodic series into a test database and checks what the tables then hold. The fixture's
// series() builds one template item with a repeat choice; a test changes what it needs, hands it
// to WriteAgendaSeries, and reads the outcome back through ReadAgendaItem or plain SQL. One test
// goes a step lower and calls SaveNewAgendaItems with its own list of dates. The owner of the
// agenda (3) and the logged-in user (7) differ on purpose, so a mix-up of the two shows in the
// rows.
constexpr int kOwner = 3;

class AgendaSeriesTest : public DataTest {
protected:
    // The base SetUp can skip the test, but a skip only leaves that function, so IsSkipped() has
    // to be asked here before going on.
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = 7;
    }
    // The observer set by a test refers to that test's local variables. Clearing it here covers a
    // test that ends early, before its own clearing line.
    void TearDown() override {
        setStatementObserver({});
        DataTest::TearDown();
    }
    // The colours differ from each other, so two swapped columns would show. Task type and
    // reminder are filled in to prove that the copies do not take them over.
    static AgendaSeries series(AgendaRepeat repeat, const QDate& from, const QDate& until) {
        AgendaSeries s;
        s.user = kOwner;
        s.item.start = QTime(9, 0);
        s.item.end = QTime(10, 0);
        s.item.caption = QStringLiteral("09:00 Spinning");
        s.item.description = QStringLiteral("Bring a towel");
        s.item.color = 0x00FF00;
        s.item.fontColor = 0x0000FF;
        s.item.captionFontColor = 0x111111;
        s.item.trackColor = 0x222222;
        s.item.taskType = 4;
        s.item.remind = 2;
        // The last value is the box that leaves out weekends; it is off here.
        s.choice = {repeat, from, until, false};
        return s;
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
};

TEST_P(AgendaSeriesTest, EveryDateGetsARowOfItsOwnUnderOneSeriesNumber) {
    // Both end dates count: 11 up to and including 15 March gives five rows.
    const AgendaSeriesResult r = WriteAgendaSeries(*data_, series(AgendaRepeat::EveryDay, QDate(2024, 3, 11), QDate(2024, 3, 15)));
    ASSERT_TRUE(r.saved());
    ASSERT_EQ(r.rows.size(), 5u);
    EXPECT_GT(r.groupId, 0);
    // A set drops duplicates, so five entries mean five different keys.
    std::set<QString> keys;
    for (const AgendaSaveResult& row : r.rows) keys.insert(row.key);
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE UserID = ? AND GroupID = ?", {kOwner, r.groupId}), 5);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT DBkey) FROM Agenda WHERE GroupID = ?", {r.groupId}), 5);
    // The item's fields on every copy; its task type and reminder are the single item's only.
    const std::optional<AgendaRow> third = ReadAgendaItem(*data_, AgendaLayer::Appointments, r.rows[2].id);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->item.date, QDate(2024, 3, 13));
    EXPECT_EQ(third->item.start, QTime(9, 0));
    EXPECT_EQ(third->item.end, QTime(10, 0));
    EXPECT_EQ(third->item.caption, "09:00 Spinning");
    EXPECT_EQ(third->item.description, "Bring a towel");
    EXPECT_EQ(third->item.color, 0x00FF00);
    EXPECT_EQ(third->item.fontColor, 0x0000FF);
    EXPECT_EQ(third->item.captionFontColor, 0x111111);
    EXPECT_EQ(third->item.trackColor, 0x222222);
    EXPECT_FALSE(third->item.taskType);
    EXPECT_FALSE(third->remindTime);
    // Both columns hold the logged-in user 7, not the agenda's owner 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE GroupID = ? AND CreatedBy = 7 AND ModifiedBy = 7", {r.groupId}), 5);
}

// The copies take the keys after the first one, past those the owner holds already; another
// owner's keys are his own.
TEST_P(AgendaSeriesTest, TheCopiesSkipTheKeysTheOwnerHolds) {
    // The owner holds 501 and 503; key 502 belongs to the next user and must not get in the way.
    for (const auto& [user, key] : {std::pair{kOwner, 501}, {kOwner, 503}, {kOwner + 1, 502}})
        execSql(d(), "INSERT INTO Agenda (UserID, DBkey, \"date\", StartTime, EndTime) VALUES (?, ?, ?, '08:00:00', '08:30:00')",
                {user, key, QDate(2024, 1, 1)});
    AgendaSave s;
    s.user = kOwner;
    // The empty dates do no harm, since only the item is taken from this series; the dates to
    // write come from the list below.
    s.item = series(AgendaRepeat::EveryDay, {}, {}).item;
    s.item.key = QStringLiteral("500");
    const std::vector<QDate> dates = {QDate(2024, 3, 11), QDate(2024, 3, 12), QDate(2024, 3, 13), QDate(2024, 3, 14)};
    const std::vector<AgendaSaveResult> rows = SaveNewAgendaItems(*data_, s, dates);
    std::vector<QString> keys;
    for (const AgendaSaveResult& r : rows) keys.push_back(r.key);
    // The first row keeps the given 500. For the second, 501 is held, so it takes 502; for the
    // third, 503 is held, so 504; the last takes 505.
    EXPECT_EQ(keys, (std::vector<QString>{"500", "502", "504", "505"}));
    // The results stand in the order of the dates: row i has date i and key i.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(scalar(d(), "SELECT DBkey FROM Agenda WHERE ID = ? AND \"date\" = ?", {rows[i].id, dates[i]}).toString(), keys[i]);
}

TEST_P(AgendaSeriesTest, WorkHourBlocksTakeTheReservationsBox) {
    // Weekly from 11 to 25 March gives the 11th, the 18th and the 25th.
    AgendaSeries s = series(AgendaRepeat::EveryWeek, QDate(2024, 3, 11), QDate(2024, 3, 25));
    s.layer = AgendaLayer::WorkHours;
    s.allowRes = true;
    const AgendaSeriesResult r = WriteAgendaSeries(*data_, s);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaWorkHours WHERE GroupID = ? AND bAllowRes = true", {r.groupId}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);
}

TEST_P(AgendaSeriesTest, AnErrorHalfwayLeavesNoPartOfTheSeries) {
    int inserts = 0;
    // Throwing from the observer plays a database error in the middle of the series. The counter
    // stands last in the condition, so it goes up only for inserts that name an agenda table.
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive) && sql.contains(QStringLiteral("agenda"), Qt::CaseInsensitive) &&
            ++inserts == 3)
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(WriteAgendaSeries(*data_, series(AgendaRepeat::EveryDay, QDate(2024, 3, 11), QDate(2024, 3, 15))), DbError);
    setStatementObserver({});
    // Exactly three: after the failed insert no further one was tried.
    EXPECT_EQ(inserts, 3);
    // The inserts before the failing one have to be undone as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);
    // The connection is fit for the next series.
    EXPECT_EQ(WriteAgendaSeries(*data_, series(AgendaRepeat::EveryDay, QDate(2024, 3, 11), QDate(2024, 3, 12))).rows.size(), 2u);
}

TEST_P(AgendaSeriesTest, AnEndBeforeTheStartWritesNothing) {
    AgendaSeries s = series(AgendaRepeat::EveryDay, QDate(2024, 3, 11), QDate(2024, 3, 15));
    // The item starts at 09:00, so this end lies an hour before it.
    s.item.end = QTime(8, 0);
    EXPECT_EQ(WriteAgendaSeries(*data_, s).status, AgendaSaveStatus::EndBeforeStart);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);
}

TEST_P(AgendaSeriesTest, ADailySeriesOverTheSpringClockChangeKeepsItsTimeOfDay) {
    // A variable that was not set gives a null array, which is how the restore below tells unset
    // from empty.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Amsterdam");
    tzset();
    // The clocks go forward in the night to 30 March 2025, the middle date. Counting on by 24
    // hours from 09:00 would give 10:00 from that day on.
    const AgendaSeries s = series(AgendaRepeat::EveryDay, QDate(2025, 3, 29), QDate(2025, 3, 31));
    const AgendaSeriesResult r = WriteAgendaSeries(*data_, s, QDateTime(QDate(2025, 3, 29), QTime(8, 0)));
    // The zone goes back before the first assertion, because a failed ASSERT leaves the test at
    // once and would pass the changed zone on to later tests.
    if (oldTz.isNull()) qunsetenv("TZ"); else qputenv("TZ", oldTz);
    tzset();
    ASSERT_EQ(r.rows.size(), 3u);
    for (const AgendaSaveResult& row : r.rows) {
        const std::optional<AgendaRow> stored = ReadAgendaItem(*data_, AgendaLayer::Appointments, row.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->item.start, QTime(9, 0)) << stored->item.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(stored->item.end, QTime(10, 0));
    }
    // The series number follows from the moment handed to the write, not from the real clock.
    EXPECT_EQ(r.groupId, AgendaClockKey(QDateTime(QDate(2025, 3, 29), QTime(8, 0))));
}

VELDESK_INSTANTIATE_ENGINES(AgendaSeriesTest);

}  // namespace
