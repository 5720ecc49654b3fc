// Rules of the frame that need no database: the edit-state switch by control kind and Tag,
// the member-page commands, the reindex reminder's calendar, and the backup decisions.
#include "core/frame/backup.h"
#include "core/frame/edit_state.h"
#include "core/frame/shared_checks.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

// Controls that hold typed text (edits, memos, grids) are switched by ReadOnly, while combos,
// check boxes and radio groups are switched by Enabled.
TEST(EditState, ControlsTakePartByKindAndTag) {
    using K = EditControlKind;
    using S = StateSwitch;
    struct Case {
        K kind;
        int tag;
        S expected;
    };
    // Tag 10 exempts DataEdit and DataLookupCombo but has no such effect on DataMemo and
    // DataCombo. For the check boxes, plain controls and grids Tag 1 opts in; a nonzero tag alone
    // is not enough, as PlainCheckBox with 10 is left alone.
    const Case cases[] = {
        {K::DataEdit, 0, S::ReadOnly},       {K::DataEdit, 10, S::LeaveAlone},   // Tag 10 stays read-only
        {K::DataLookupCombo, 0, S::Enabled}, {K::DataLookupCombo, 10, S::LeaveAlone},
        {K::DataMemo, 10, S::ReadOnly},      {K::DataCombo, 10, S::Enabled},      {K::DataRadioGroup, 0, S::Enabled},
        {K::DataCheckBox, 0, S::LeaveAlone}, {K::DataCheckBox, 1, S::Enabled},
        {K::PlainCombo, 0, S::LeaveAlone},   {K::PlainCombo, 1, S::Enabled},
        {K::PlainCheckBox, 1, S::Enabled},   {K::PlainCheckBox, 10, S::LeaveAlone},
        {K::PlainEdit, 0, S::LeaveAlone},    {K::PlainEdit, 1, S::ReadOnly},
        {K::Grid, 0, S::LeaveAlone},         {K::Grid, 1, S::ReadOnly},           {K::Other, 1, S::LeaveAlone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stateSwitchFor(c.kind, c.tag), c.expected) << int(c.kind) << " tag " << c.tag;
    EXPECT_TRUE(keepsWindowColourInBrowse(K::Grid));
    EXPECT_FALSE(keepsWindowColourInBrowse(K::DataEdit));
}

TEST(EditState, MemberPageCommands) {
    // A result of 0 means that the price may be edited; any other value is the refusal.
    EXPECT_EQ(priceEditRefusal(Money::fromCents(0)), 0);
    // Raw 10 stands for 0.001, so a raw unit is 0.0001 and a cent is 100 of them. Amounts below a
    // cent must not block the edit.
    EXPECT_EQ(priceEditRefusal(Money::fromRaw(10)), 0);  // 0.001 counts as nothing paid
    EXPECT_EQ(priceEditRefusal(Money::fromCents(1)), 125);  // any money paid on the row refuses
    EXPECT_EQ(priceEditRefusal(Money::fromCents(999)), 125);

    EXPECT_FALSE(inscriptionStopReasonVisible(false, 3));  // on hold: no stop reason
    EXPECT_TRUE(inscriptionStopReasonVisible(false, 4));
    // The first argument overrides the number: with 4 the reason shows on false and is hidden on
    // true.
    EXPECT_FALSE(inscriptionStopReasonVisible(true, 4));

    const QDate today(2025, 3, 15);
    PortalButtons b = portalButtonsInEditState(true, today.addDays(10), today);
    EXPECT_FALSE(b.mkStart);
    EXPECT_TRUE(b.mkPlus);
    // A membership that ended yesterday brings the start button back, while plus stays because the
    // member still has the portal flag.
    b = portalButtonsInEditState(true, today.addDays(-1), today);
    EXPECT_TRUE(b.mkStart);
    EXPECT_TRUE(b.mkPlus);
    // Without the flag there is no end date either, so a null date has to be accepted.
    b = portalButtonsInEditState(false, QDate(), today);
    EXPECT_TRUE(b.mkStart);
    EXPECT_FALSE(b.mkPlus);

    // Each refusal below changes one argument of this accepted call, so all three conditions must
    // hold together.
    EXPECT_TRUE(identityCardButtonVisible(1, true, true));
    EXPECT_FALSE(identityCardButtonVisible(2, true, true));
    EXPECT_FALSE(identityCardButtonVisible(1, false, true));
    EXPECT_FALSE(identityCardButtonVisible(1, true, false));
}

TEST(EditState, InscriptionStateLabel) {
    struct Case {
        bool entitled, expiring, stopped;
        int caption;
        QColor colour;
    };
    // An expiring entitlement keeps caption 14 and differs from a normal one in colour only.
    // Captions 1177 and 125 share red, so there the text makes the difference. Both fields have to
    // be checked.
    const Case cases[] = {
        {true, false, false, 14, QColor(0, 128, 0)},   {true, true, false, 14, QColor(255, 128, 0)},
        {true, false, true, 1177, QColor(255, 0, 0)},  // a stop period wins over entitlement
        {false, false, true, 1177, QColor(255, 0, 0)}, {false, false, false, 125, QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        const StateLabel l = inscriptionStateLabel(c.entitled, c.expiring, c.stopped);
        EXPECT_EQ(l.caption, c.caption);
        EXPECT_EQ(l.colour, c.colour) << c.entitled << c.expiring << c.stopped;
    }
}

TEST(SharedChecks, ReindexReminderByCalendarAge) {
    const QDateTime now(QDate(2025, 3, 15), QTime(10, 0));
    struct Case {
        QDate last;
        bool reminded;
    };
    // The same day one month or one year back leaves a day remainder of 0, so the days alone
    // cannot decide; months and years count as well. Two days is the longest span without a
    // reminder.
    const Case cases[] = {
        {QDate(2025, 3, 15), false}, {QDate(2025, 3, 14), false}, {QDate(2025, 3, 13), false},
        {QDate(2025, 3, 12), true},  // three days
        {QDate(2025, 2, 15), true},  // the same day of the previous month: one month
        {QDate(2025, 2, 16), true},  // 27 days
        {QDate(2024, 3, 15), true},
    };
    // The last run is at 23:00 and now is 10:00, so dates count and not elapsed hours: from 12
    // March 23:00 to 15 March 10:00 is 2 days and 11 hours, yet it is three calendar days and
    // gives message 310.
    for (const Case& c : cases)
        EXPECT_EQ(reindexReminderMessage(QDateTime(c.last, QTime(23, 0)), now) == 310, c.reminded) << c.last.toString().toStdString();
    EXPECT_EQ(reindexReminderMessage(QDateTime(), now), 310);  // never reindexed

    // One year from 31 January 2024 is 31 January 2025; a month further there is no 31st, so it
    // stops at 28 February; one day more is 1 March.
    const CalendarSpan s = calendarDifference(QDate(2024, 1, 31), QDate(2025, 3, 1));
    EXPECT_EQ(s.years, 1);
    EXPECT_EQ(s.months, 1);
    EXPECT_EQ(s.days, 1);
}

TEST(SharedChecks, OverviewCodeMasking) {
    EXPECT_EQ(unmaskOverviewCode(maskOverviewCode(4711)), 4711);
    EXPECT_NE(maskOverviewCode(4711), 4711);
    // The default code depends on the number alone, so repeated calls agree, while neighbouring
    // numbers give different codes.
    EXPECT_EQ(defaultOverviewCode(123), defaultOverviewCode(123));
    EXPECT_NE(defaultOverviewCode(123), defaultOverviewCode(124));
}

TEST(Backup, DatesAndFolders) {
    EXPECT_EQ(FormatDateYYYYMMDD(QDate(2025, 3, 15)), "20250315");
    EXPECT_EQ(FormatDateYYYYMMDD(QDate(987, 1, 2)), "9870102");  // the year as it is
    EXPECT_TRUE(IsLocalProgramFolder("/home/club/veldesk/", "ext4"));
    EXPECT_FALSE(IsLocalProgramFolder("/mnt/server/veldesk/", "nfs4"));
    EXPECT_FALSE(IsLocalProgramFolder("/mnt/share/", "cifs"));
    // The leading double slash decides by itself, although ext4 would count as local.
    EXPECT_FALSE(IsLocalProgramFolder("//server/share/veldesk/", "ext4"));
}

TEST(Backup, DailyBackupIsOfferedOncePerDay) {
    const QDate today(2025, 3, 15);
    BackupSettings s;
    s.backup = "/backups";
    s.backupdate = today.addDays(-1);
    EXPECT_TRUE(dailyBackupDue(s, today, false, true));
    s.backupdate = today;  // closing a second time on the same day
    EXPECT_FALSE(dailyBackupDue(s, today, false, true));
    s.backupdate = today.addDays(-3);
    EXPECT_FALSE(dailyBackupDue(s, today, true, true));   // change of user
    EXPECT_FALSE(dailyBackupDue(s, today, false, false));  // network folder without BackupComp
    // BackupComp lifts the refusal for a network folder; the same settings and date were turned
    // down a line earlier.
    s.BackupComp = true;
    EXPECT_TRUE(dailyBackupDue(s, today, false, false));
    // Without a backup folder nothing is offered, even though the last backup is three days old.
    s.backup.clear();
    EXPECT_FALSE(dailyBackupDue(s, today, false, true));
}
