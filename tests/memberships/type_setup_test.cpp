// The rules the type editor and the type wizard share, on plain values.
#include "memberships/type_setup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;

// Weeks and days both count a month as 30 days and drop the rest: 10 weeks are 70 days, so 2
// months, and 52 weeks are 364 days, so 12. A period shorter than a month still gives 1, as 20
// days and 2 weeks show, while a unit outside the known ones, here 7, gives 0.
TEST(TypeSetup, MonthsOfAPeriodUseOneWeekConversion) {
    struct Case {
        int unit, period, months;
    } cases[] = {
        {kUnitMonths, 12, 12}, {kUnitDays, 45, 1}, {kUnitDays, 20, 1}, {kUnitDays, 90, 3},
        {kUnitWeeks, 10, 2},   {kUnitWeeks, 2, 1},  {kUnitWeeks, 52, 12}, {kUnitYears, 2, 24}, {7, 3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TypePeriodMonths(c.unit, c.period), c.months) << c.unit << " " << c.period;
    // The bare conversion lacks the minimum of 1 that TypePeriodMonths applies, so 4 weeks give 0
    // here although 2 weeks give 1 above.
    EXPECT_EQ(WeeksToMonths(13), 3);  // 91 days
    EXPECT_EQ(WeeksToMonths(4), 0);   // 28 days are not yet a month
}

TEST(TypeSetup, VisitDurationSplitsIntoHoursAndMinutes) {
    EXPECT_EQ(VisitDurationFromEdits("1", "30"), 90);
    // An empty edit and one that is not a number each count as 0 instead of failing.
    EXPECT_EQ(VisitDurationFromEdits("", "x"), 0);
    EXPECT_EQ(SplitVisitDuration(135), std::make_pair(2, 15));
}

TEST(TypeSetup, SeasonsListHoldsThreeCharacterGroups) {
    // Each number is padded on the left to three characters and nothing separates the groups, so 1
    // and 12 become two blanks and "1", then one blank and "12". Reading back depends on that
    // fixed width.
    EXPECT_EQ(BuildSeasonsList({1, 12}), QStringLiteral("  1 12"));
    EXPECT_EQ(SeasonIdsOfList(QStringLiteral("  1 12")), (std::vector<int>{1, 12}));
    EXPECT_EQ(SeasonIdsOfList(QStringLiteral("  1 1")), std::vector<int>{1});  // a short last group is ignored
    // A full group that is not a number still yields an entry, with the value 0; it is not skipped
    // like a short one.
    EXPECT_EQ(SeasonIdsOfList(QStringLiteral("  x")), std::vector<int>{0});
    // The list stops at ten groups, 10 x 3 = 30 characters, so the eleventh season is dropped
    // without an error and only ten come back.
    const std::vector<int> eleven{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(BuildSeasonsList(eleven).size(), 30);
    EXPECT_EQ(SeasonIdsOfList(BuildSeasonsList(eleven)).size(), 10u);

    std::vector<SeasonItem> items;
    EXPECT_TRUE(AddSeasonItem(items, {3, "Winter"}));
    EXPECT_FALSE(AddSeasonItem(items, {3, "Winter"}));
    EXPECT_FALSE(AddSeasonItem(items, {9, "WINTER"}));  // the description decides, not the number
    EXPECT_TRUE(AddSeasonItem(items, {4, "Summer"}));
    EXPECT_EQ(items.size(), 2u);
}

// Cells are addressed by weekday and visit, both from 1, and the windows come out in weekday
// order. A blank cell adds no window and is no error, so the way back leaves it empty, not filled
// with the three blanks it held.
TEST(TypeSetup, WeekGridCellsMapToWindows) {
    WeekGrid grid;
    grid.cell(1, 1) = WeekCellText("07:30", "12:00");
    grid.cell(7, 2) = WeekCellText("18:00", "22:00");
    grid.cell(3, 1) = QStringLiteral("   ");  // blank: no window
    const auto windows = WeekWindowsFromGrid(grid);
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 2u);
    EXPECT_EQ((*windows)[0].WeekDay, 1);
    EXPECT_EQ((*windows)[0].Visit, 1);
    EXPECT_EQ((*windows)[0].StartTime, QTime(7, 30));
    EXPECT_EQ((*windows)[0].EndTime, QTime(12, 0));
    EXPECT_EQ((*windows)[1].WeekDay, 7);
    EXPECT_EQ((*windows)[1].Visit, 2);
    // Back to the same cells.
    const WeekGrid back = WeekGridFromWindows(*windows);
    EXPECT_EQ(back.cell(1, 1), grid.cell(1, 1));
    EXPECT_EQ(back.cell(7, 2), grid.cell(7, 2));
    EXPECT_TRUE(back.cell(3, 1).isEmpty());
}

TEST(TypeSetup, OneBadCellRefusesTheWholeGrid) {
    // Three ways to be unreadable: a time left unfilled, an hour past 23, and a separator other
    // than the one WeekCellText writes.
    const QString bad[] = {WeekCellText("  :  ", "12:00"), WeekCellText("25:00", "12:00"), QStringLiteral("09:00 - 12:00")};
    for (const QString& cell : bad) {
        WeekGrid grid;
        // A good cell ahead of the bad one shows that no partial result comes back, and that the
        // reported position is the bad cell's, not the first filled one's.
        grid.cell(1, 1) = WeekCellText("09:00", "12:00");
        grid.cell(4, 2) = cell;
        std::pair<int, int> where;
        EXPECT_FALSE(WeekWindowsFromGrid(grid, &where)) << cell.toStdString();
        EXPECT_EQ(where, std::make_pair(4, 2));
    }
}

// ApplyDerivedFields runs three times on the same record, so each later block starts from what the
// earlier calls left in it.
TEST(TypeSetup, DerivedFieldsBeforeSaving) {
    InscriptionTypeRecord type = NewInscrTypeDefaults(21);
    EXPECT_EQ(type.Type, -1);
    EXPECT_TRUE(type.Active);
    EXPECT_TRUE(type.FitnAct);
    EXPECT_TRUE(type.RecalcSeason);
    EXPECT_EQ(type.VATPercent, 21);
    // The second amount is the sum of these two: 10.005 + 5.000 = 15.005. That lies halfway
    // between 15.00 and 15.01, and the half goes to the even cent.
    type.AmountInclVAT = Money::fromString("10.005");
    type.AmountInclVat1 = Money::fromString("5.000");
    // With the unit set to weeks below, Months follows from this period: 10 weeks are 70 days,
    // which holds 2 whole months of 30 days.
    type.MaxPeriod = 10;
    TypeChoices c;
    c.typePosition = 2;
    c.unitPosition = kUnitWeeks;
    c.expUnitPosition = kUnitDays;
    c.restart = true;
    c.fitnessTicked = false;
    c.groupId = 8;
    c.seasonIds = {1, 12};
    c.visitDuration = 90;
    ApplyDerivedFields(type, c);
    EXPECT_EQ(type.Type, 2);
    EXPECT_EQ(type.AmountInclVat2, Money::fromString("15.00"));  // 15.005 to the even cent
    EXPECT_EQ(type.PeriodUnits, kUnitWeeks);
    EXPECT_EQ(type.ExpPeriodUnits, kUnitDays);
    EXPECT_TRUE(type.Restart);
    EXPECT_FALSE(type.FitnAct);
    EXPECT_EQ(type.PaymentMethod, 0);  // nothing chosen in the payment list
    EXPECT_EQ(type.GroupID, 8);
    EXPECT_EQ(type.ToUpload, 1);
    EXPECT_EQ(type.Months, 2);
    EXPECT_EQ(type.VisitDuration, 90);
    EXPECT_EQ(type.SeasonsList, QStringLiteral("  1 12"));

    // The stored method is the list position plus one, so position 0 is stored as 1 and 0 remains
    // for no choice at all.
    c.paymentPosition = 0;  // the empty first entry
    c.groupId.reset();      // no group chosen: the stored number stays
    ApplyDerivedFields(type, c);
    EXPECT_EQ(type.PaymentMethod, 1);
    EXPECT_EQ(type.GroupID, 8);
    type.ClubID = 4;
    // The earlier calls left 1 here. It is cleared first so that the check can tell whether the
    // next call sets it again for a type with another ClubID.
    type.ToUpload = 0;
    ApplyDerivedFields(type, c);
    EXPECT_EQ(type.ToUpload, 0);  // another club's type is not sent
}

TEST(TypeSetup, PaymentListHasTheExtraEntryInTwoCountries) {
    EXPECT_EQ(PaymentListCaptions(1).size(), 5u);
    EXPECT_EQ(PaymentListCaptions(13).size(), 6u);
    EXPECT_EQ(PaymentListCaptions(3).back(), 1610);
}

// The period is first turned into months, and the payments must divide those without a rest. 2
// years are 24 months, so 8 payments fall 3 months apart; 8 weeks are 56 days, only 1 month, so 2
// payments are refused with 339. Zero payments have a message of their own, 14.
TEST(TypeSetup, NumberOfPaymentsMustDivideThePeriod) {
    struct Case {
        int payments, period, unit, message, paymentPeriod;
    } cases[] = {
        {4, 12, kUnitMonths, 0, 3},   {5, 12, kUnitMonths, 339, 0}, {8, 2, kUnitYears, 0, 3},
        {1, 30, kUnitDays, 0, 1},     {2, 30, kUnitDays, 339, 0},   {2, 8, kUnitWeeks, 339, 0},
        {0, 12, kUnitMonths, 14, 0},  {3, 0, kUnitMonths, 0, 0},  // a season type without a period
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckNumberOfPayments(c.payments, c.period, c.unit), c.message) << c.payments << "/" << c.period;
        // The interval is asked for only when the number was accepted; a refused case has none to
        // compare.
        if (c.message == 0) {
            EXPECT_EQ(WizardPaymentPeriod(c.period, c.unit, c.payments), c.paymentPeriod);
        }
    }
}

// Back always returns to the page that Next came from, whatever the answers.
TEST(TypeSetup, WizardBackRetracesNext) {
    // Nine yes-or-no answers give 512 combinations, and each is walked from page 0 to page 30.
    for (int bits = 0; bits < (1 << 9); ++bits) {
        WizardAnswers a;
        a.seasonType = bits & 1;
        a.kind = (bits & 2) ? 1 : 0;
        a.hasCompanies = bits & 4;
        // A company can be chosen only where there are companies, so the impossible pair folds
        // into the one without a choice.
        a.companyChosen = (bits & 8) && a.hasCompanies;
        a.restart = bits & 16;
        a.hasMaxVisits = bits & 32;
        a.useMembership = bits & 64;
        a.useWithReservations = bits & 128;
        a.pointsOnPurchase = bits & 256;
        int page = 0, steps = 0;
        while (page != 30) {
            const int next = WizardNextPage(page, a);
            // Next must always move forward. This also stops the walk if -1 comes back before the
            // last page.
            ASSERT_GT(next, page);
            ASSERT_EQ(WizardBackPage(next, a), page) << "from " << page << " to " << next << " answers " << bits;
            page = next;
            ASSERT_LT(++steps, kWizardPageCount);
        }
        EXPECT_EQ(WizardNextPage(30, a), -1);
    }
    WizardAnswers plain;
    EXPECT_EQ(WizardNextPage(2, plain), 5);  // no season type: the season pages are skipped
    plain.kind = 1;
    EXPECT_EQ(WizardNextPage(8, plain), 10);  // no visits page for kind 1
    EXPECT_EQ(WizardNextPage(11, plain), 14);  // no companies: no company pages
    EXPECT_EQ(WizardBackPage(0, plain), -1);
}

TEST(TypeSetup, WizardHelpTexts) {
    EXPECT_EQ(WizardHelpTexts(0, false), std::vector<int>{11});
    EXPECT_EQ(WizardHelpTexts(16, false), (std::vector<int>{27, 28, 29}));
    EXPECT_EQ(WizardHelpTexts(22, false), (std::vector<int>{35, 36}));
    // The flag removes text 35 from page 22 and leaves 36.
    EXPECT_EQ(WizardHelpTexts(22, true), std::vector<int>{36});
    EXPECT_EQ(WizardHelpTexts(30, false), std::vector<int>{45});
    EXPECT_EQ(WizardHelpLink(10), 20);
    EXPECT_EQ(WizardHelpLink(27), 39);
}

TEST(TypeSetup, OnlyWebLinksAndPlainDocumentNamesAreOpened) {
    EXPECT_TRUE(IsOpenableHelpUrl("https://help.example.org/types"));
    EXPECT_TRUE(IsOpenableHelpUrl("http://help.example.org"));
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://x.org/a", "", "https://"})
        EXPECT_FALSE(IsOpenableHelpUrl(url)) << url;

    QTemporaryDir dir;
    const QString docs = dir.filePath("MailDocs");
    QDir().mkpath(docs);
    QFile f(docs + "/3_letter.rtf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // This file really exists beside the folder, so refusing "../secret.txt" cannot be explained
    // by a missing file.
    QFile outside(dir.filePath("secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // The link has a plain name inside the folder but leads out of it, so checking the name alone
    // would not be enough to refuse it.
    QFile::link(dir.filePath("secret.txt"), docs + "/link.txt");
    EXPECT_FALSE(FollowUpDocumentPath(docs, "3_letter.rtf").isEmpty());
    for (const char* name : {"../secret.txt", "/etc/passwd", "..\\secret.txt", "missing.rtf", "", "link.txt", "C:x"})
        EXPECT_TRUE(FollowUpDocumentPath(docs, name).isEmpty()) << name;
}
