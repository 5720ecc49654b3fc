// The appointment reminder: which five-minute mark announces an appointment, once and on one
// desk only, the alert's text and sound, a reminder due again after the appointment moved, and
// the nights the clock changes.
#include "agenda/agenda_items.h"
#include "agenda/agenda_reminder.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/users/current_user.h"
#include "platform/sound_player.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Rows saved for kOwner + 1 stand for somebody else's agenda; the fixture logs kOwner in, so these
// are the appointments the reminder is expected to announce.
constexpr int kOwner = 3;
const QDate kDay(2024, 6, 10);

// Tests run the reminder on a clock they move themselves, so hours of checks pass without waiting.
// The logged-in user, the check-in screen flag and the workstation settings are shared state
// outside the fixture, which is why tests set what they depend on.
class AgendaReminderTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so without this test the
        // rest would still run for a skipped case.
        if (IsSkipped()) return;
        CurrentUser().Number = kOwner;
        CurrentUser().Name = QStringLiteral("Anna");
    }
    void TearDown() override {
        // Resets the flag even when a test stopped halfway with the screen open; left on, it would
        // silence the reminders of the tests that follow.
        setCheckinScreenOpen(false);
        DataTest::TearDown();
    }
    // Saves through SaveAgendaItem rather than plain SQL, so the reminder time is derived from the
    // start and the `remind` code as in a real save. Code 1 puts it 15 minutes before the start
    // (10:20 gives 10:05), code 3 an hour before.
    int add(const QDate& date, QTime start, QTime end, int remind, const QString& caption = QStringLiteral("Intake"),
            int user = kOwner) {
        AgendaSave s;
        s.user = user;
        s.item.date = date;
        s.item.start = start;
        s.item.end = end;
        s.item.remind = remind;
        s.item.caption = caption;
        s.item.description = QStringLiteral("Room 2");
        const AgendaSaveResult r = SaveAgendaItem(*data_, s);
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // reported here and the test goes on with whatever id came back.
        EXPECT_TRUE(r.saved());
        return r.id;
    }
    // Runs the check every 30 seconds of the clock from `from` to `to` (in the clock's zone) and
    // gives the local times at which an alert came, with its text.
    std::vector<std::pair<QDateTime, QString>> run(const QDateTime& from, const QDateTime& to,
                                                   SoundPlayer* sound = nullptr) {
        std::vector<std::pair<QDateTime, QString>> out;
        QDateTime now = from;
        // Both lambdas hold `now` by reference: the loop below moves it, the reminder reads it as
        // its clock, and the alert callback stamps it on the entry. `now` must therefore be
        // declared before the reminder and outlive it.
        AgendaReminder reminder(*data_, [&](const QString& text) { out.push_back({now, text}); }, sound,
                                [&] { return now; });
        // The end time is included. At 30-second steps a five-minute mark is followed by nine more
        // checks before the next one, so an alert repeated within a mark would show up as an extra
        // entry.
        for (; now <= to; now = now.addSecs(30)) reminder.check();
        return out;
    }
    // Builds the time in the machine's own zone; the clock-change test names its zone explicitly
    // instead.
    static QDateTime at(const QDate& date, QTime time) { return QDateTime(date, time); }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
};

TEST_P(AgendaReminderTest, AnAppointmentIsAnnouncedAtTheFirstMarkOfItsReminderTime) {
    // Marks fall on whole five minutes, and a reminder time between two waits for the later one:
    // 10:22 less 15 minutes is 10:07, announced at 10:10. With a stored time of 10:01 the next
    // mark is 10:05, past the end at 10:04, so no alert comes.
    const struct {
        const char* what;
        QTime start, end;
        int remind;
        QTime remindTime;  // stored over the derived one when valid
        QTime expected;    // invalid: never
    } cases[] = {
        {"reminder time on a mark", QTime(10, 20), QTime(10, 50), 1, QTime(), QTime(10, 5)},
        {"reminder time between marks", QTime(10, 22), QTime(10, 50), 1, QTime(), QTime(10, 10)},
        {"an hour before", QTime(11, 0), QTime(11, 30), 3, QTime(), QTime(10, 0)},
        {"no mark before its end", QTime(10, 0), QTime(10, 4), 1, QTime(10, 1), QTime()},
        {"no reminder chosen", QTime(10, 20), QTime(10, 50), 0, QTime(), QTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the table so that an appointment of an earlier case cannot add an alert to this
        // one.
        execSql(d(), QStringLiteral("DELETE FROM Agenda"));
        const int id = add(kDay, c.start, c.end, c.remind);
        // Overwrites the derived time after the save. The appointment at 10:00 would otherwise be
        // due at 09:45, a mark well before its end, and the case would not test what it says.
        if (c.remindTime.isValid())
            execSql(d(), QStringLiteral("UPDATE Agenda SET RemindTime = ? WHERE ID = ?"), {c.remindTime.toString("HH:mm:ss"), id});
        const auto alerts = run(at(kDay, QTime(9, 0)), at(kDay, QTime(12, 0)));
        if (!c.expected.isValid()) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].first.time(), c.expected);
        EXPECT_EQ(alerts[0].second, "Anna: Intake\r\nRoom 2");
        // The row itself must carry the mark, since that is what keeps a later check or another
        // desk from announcing it again.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ? AND Reminded = true", {id}), 1);
    }
}

// One check gives at most one alert, so of two appointments both due at 10:05 the second waits for
// 10:10. The other three share the same hours and differ just in owner or date, so an alert from
// them would mean that filter failed.
TEST_P(AgendaReminderTest, TwoDueAtOneMarkComeAtTwoMarksAndOnlyTheOwnersAndTodays) {
    const int first = add(kDay, QTime(10, 20), QTime(10, 50), 1, QStringLiteral("First"));
    add(kDay, QTime(10, 20), QTime(10, 50), 1, QStringLiteral("Second"));
    add(kDay, QTime(10, 20), QTime(10, 50), 1, QStringLiteral("Not mine"), kOwner + 1);
    add(kDay.addDays(-1), QTime(10, 20), QTime(10, 50), 1, QStringLiteral("Yesterday"));
    add(kDay.addDays(1), QTime(10, 20), QTime(10, 50), 1, QStringLiteral("Tomorrow"));
    const auto alerts = run(at(kDay, QTime(10, 0)), at(kDay, QTime(11, 0)));
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].first.time(), QTime(10, 5));
    EXPECT_TRUE(alerts[0].second.startsWith("Anna: First"));
    EXPECT_EQ(alerts[1].first.time(), QTime(10, 10));
    EXPECT_TRUE(alerts[1].second.startsWith("Anna: Second"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ? AND Reminded = true", {first}), 1);
}

TEST_P(AgendaReminderTest, AReminderBeforeMidnightComesTheEveningBefore) {
    add(kDay, QTime(0, 10), QTime(0, 30), 1);  // reminder time 23:55
    const auto alerts = run(at(kDay.addDays(-1), QTime(23, 0)), at(kDay, QTime(1, 0)));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, at(kDay.addDays(-1), QTime(23, 55)));
    // A desk that was off that evening still announces it before the appointment ends.
    execSql(d(), QStringLiteral("UPDATE Agenda SET Reminded = false"));
    // The window opens at midnight, itself a mark and later than the 23:55 of the evening before,
    // so the alert is expected at the very first check.
    const auto late = run(at(kDay, QTime(0, 0)), at(kDay, QTime(1, 0)));
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].first.time(), QTime(0, 0));
    // The evening two days before is not its evening.
    execSql(d(), QStringLiteral("UPDATE Agenda SET Reminded = false"));
    // This window also passes 23:55, so a comparison by time of day without the date would raise
    // an alert here.
    EXPECT_TRUE(run(at(kDay.addDays(-2), QTime(23, 0)), at(kDay.addDays(-2), QTime(23, 59))).empty());
}

// The same appointment serves all three runs. The last one still gets its alert, which shows that
// the silent checks did not use the reminder up by marking it as reminded.
TEST_P(AgendaReminderTest, NothingWhileTheCheckInScreenRunsOrNobodyIsLoggedIn) {
    add(kDay, QTime(10, 20), QTime(10, 50), 1);
    setCheckinScreenOpen(true);
    EXPECT_TRUE(run(at(kDay, QTime(10, 0)), at(kDay, QTime(10, 30))).empty());
    setCheckinScreenOpen(false);
    CurrentUser().Number = 0;
    EXPECT_TRUE(run(at(kDay, QTime(10, 0)), at(kDay, QTime(10, 30))).empty());
    CurrentUser().Number = kOwner;
    EXPECT_EQ(run(at(kDay, QTime(10, 0)), at(kDay, QTime(10, 30))).size(), 1u);
}

TEST_P(AgendaReminderTest, TheSoundPlaysOnlyWhenSwitchedOnWithAFile) {
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("remind.wav"));
    // An empty file is enough for the case that plays: what counts here is that the path exists,
    // not what it holds.
    QFile f(wave);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const struct {
        const char* what;
        bool card, event;
        QString file;
        bool plays;
    } cases[] = {
        {"all on", true, true, wave, true},
        {"no sound card", false, true, wave, false},
        {"event off", true, false, wave, false},
        {"no such file", true, true, dir.filePath(QStringLiteral("gone.wav")), false},
        {"blank file", true, true, QStringLiteral("  "), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), QStringLiteral("DELETE FROM Agenda"));
        add(kDay, QTime(10, 20), QTime(10, 50), 1);
        ws().bSCinstall = c.card;
        ws().bSound7 = c.event;
        ws().Sound7 = c.file;
        RecordingSoundPlayer player;
        EXPECT_EQ(run(at(kDay, QTime(10, 0)), at(kDay, QTime(10, 10)), &player).size(), 1u);  // shown regardless
        // The expected list holds a single 7, the number of the settings bSound7 and Sound7, so a
        // sound played twice would fail as well.
        EXPECT_EQ(player.played, c.plays ? std::vector<int>{7} : std::vector<int>{});
    }
}

// The reminder is due again when something it is reckoned from changes: date, start or reminder
// code. The later end moves 10:50 to 11:00 but leaves the reminder time at 10:05, so the row stays
// reminded.
TEST_P(AgendaReminderTest, ANewDateStartOrReminderMakesItDueAgainOtherEditsDoNot) {
    const struct {
        const char* what;
        std::function<void(AgendaItem&)> change;
        bool dueAgain;
    } cases[] = {
        {"moved to another time", [](AgendaItem& i) { i.start = QTime(11, 20); i.end = QTime(11, 50); }, true},
        {"moved to another day", [](AgendaItem& i) { i.date = i.date.addDays(1); }, true},
        {"another reminder", [](AgendaItem& i) { i.remind = 2; }, true},
        {"a new caption", [](AgendaItem& i) { i.caption = QStringLiteral("Talk"); }, false},
        {"a later end", [](AgendaItem& i) { i.end = QTime(11, 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), QStringLiteral("DELETE FROM Agenda"));
        const int id = add(kDay, QTime(10, 20), QTime(10, 50), 1);
        // Claiming marks the row as reminded without running a clock; the save below must then
        // either clear that mark or leave it.
        ASSERT_TRUE(ClaimAgendaReminder(*data_, id));
        AgendaSave s;
        s.user = kOwner;
        s.change = AgendaChange::Edit;
        // The save gets both the item as loaded and the item as edited. Copying the loaded one
        // first and then applying the case's change makes that change the sole difference between
        // them.
        s.loaded = ReadAgendaItem(*data_, AgendaLayer::Appointments, id)->item;
        s.item = *s.loaded;
        c.change(s.item);
        ASSERT_TRUE(SaveAgendaItem(*data_, s).saved());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ? AND Reminded = false", {id}), c.dueAgain ? 1 : 0);
    }
}

// Claiming must be decided in the database, as two desks share nothing else. The first half claims
// directly and expects the first desk to win; the second goes through the whole check and asks
// just for one alert in total.
TEST_P(AgendaReminderTest, OfTwoDesksClaimingOneReminderOneWins) {
    const int id = add(kDay, QTime(10, 20), QTime(10, 50), 1);
    bool won[2] = {false, false};
    QString failures[2];
    overlapOnDesks(db(), failures, [&](TData& data) { won[0] = ClaimAgendaReminder(data, id); },
                   [&](TData& data) { won[1] = ClaimAgendaReminder(data, id); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_TRUE(won[0]);
    EXPECT_FALSE(won[1]);
    // Two desks of the user at the same mark: one alert between them.
    const int other = add(kDay, QTime(11, 20), QTime(11, 50), 1);
    // Atomic because the callbacks of both desks add to the same counter.
    std::atomic<int> alerts{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        // The clock stands still at 11:05, exactly 15 minutes before the start, so both desks find
        // the appointment due in their single check.
        AgendaReminder reminder(data, [&](const QString&) { ++alerts; }, nullptr, [] { return at(kDay, QTime(11, 5)); });
        reminder.check();
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(alerts.load(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE ID = ? AND Reminded = true", {other}), 1);
}

// Amsterdam's clock goes forward 02:00 -> 03:00 on 30 March 2025 and back 03:00 -> 02:00 on
// 26 October 2025; the desk's clock shows local time.
TEST_P(AgendaReminderTest, TheNightsTheClockChangesAnnounceOnceOnTheWallClock) {
    const QTimeZone zone("Europe/Amsterdam");
    if (!zone.isValid()) GTEST_SKIP() << "no time zone data";
    // Steps through UTC and shows the reminder the local time, so each half minute of real time is
    // checked once even where the local clock jumps or repeats an hour.
    const auto ticks = [&](const QDateTime& fromUtc, const QDateTime& toUtc) {
        std::vector<QDateTime> out;
        QDateTime now = fromUtc.toTimeZone(zone);
        AgendaReminder reminder(*data_, [&](const QString&) { out.push_back(now); }, nullptr, [&] { return now; });
        for (QDateTime t = fromUtc; t <= toUtc; t = t.addSecs(30)) {
            now = t.toTimeZone(zone);
            reminder.check();
        }
        return out;
    };
    const QTimeZone utc = QTimeZone::utc();
    // Spring: the reminder time 02:55 never shows on the clock; the first mark after it is 03:00.
    add(QDate(2025, 3, 30), QTime(3, 10), QTime(3, 40), 1);
    // A later one of the same day comes at its own wall-clock time.
    add(QDate(2025, 3, 30), QTime(9, 0), QTime(10, 0), 1);
    // The window runs from 01:00 to 10:00 local time, as Amsterdam is one hour ahead of UTC before
    // the change and two after it. The second reminder, 09:00 less 15 minutes, falls inside it.
    const auto spring = ticks(QDateTime(QDate(2025, 3, 30), QTime(0, 0), utc), QDateTime(QDate(2025, 3, 30), QTime(8, 0), utc));
    ASSERT_EQ(spring.size(), 2u);
    EXPECT_EQ(spring[0].time(), QTime(3, 0));
    EXPECT_EQ(spring[0].toUTC(), QDateTime(QDate(2025, 3, 30), QTime(1, 0), utc));
    EXPECT_EQ(spring[1].time(), QTime(8, 45));
    // Autumn: 02:15 shows twice; the appointment is announced the first time only.
    add(QDate(2025, 10, 26), QTime(2, 30), QTime(2, 50), 1);
    // From 01:00 summer time to 04:00 winter time, so both showings of 02:15 are passed, at 00:15
    // and at 01:15 UTC.
    const auto autumn = ticks(QDateTime(QDate(2025, 10, 25), QTime(23, 0), utc), QDateTime(QDate(2025, 10, 26), QTime(3, 0), utc));
    ASSERT_EQ(autumn.size(), 1u);
    EXPECT_EQ(autumn[0].time(), QTime(2, 15));
    // The local time alone cannot tell the two showings apart; the UTC time proves it was the
    // first.
    EXPECT_EQ(autumn[0].toUTC(), QDateTime(QDate(2025, 10, 26), QTime(0, 15), utc));
}

VELDESK_INSTANTIATE_ENGINES(AgendaReminderTest);

}  // namespace
