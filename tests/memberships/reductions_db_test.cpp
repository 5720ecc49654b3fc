// Reductions and the acquirer's reward on stored members, types and inscriptions: what the
// loaders read, what the reward writes, and that desks working at once give it once.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "members/member_store.h"
#include "memberships/reduction_list.h"
#include "memberships/reductions.h"
#include "tests/support/test_db.h"

#include <QMutex>
#include <latch>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

// Runs the reduction look-ups, the acquirer's points and reward, and the record of granted
// reductions against a real database, with this fixed day in place of the current date. The
// fixture's helpers insert members, types and inscriptions; the tests then call one function and
// read the rows again, so what counts is what was stored. A reward starts from the new member's
// number, follows AcquiredBy to the acquirer, extends one of the acquirer's inscriptions and marks
// the new member in Aqiured. That mark and the new end date are therefore checked together in most
// reward tests.
const QDate kToday(2026, 6, 15);

class ReductionsDbTest : public DataTest {
protected:
    // Without an acquirer the column is stored as 0, not NULL; the reward has to treat that 0 as
    // nobody.
    void addMember(int number, int acquiredBy = 0) {
        execSql(d(), "INSERT INTO Members (Number, Name, AcquiredBy) VALUES (?, ?, ?)",
                {number, QStringLiteral("M%1").arg(number), acquiredBy});
    }
    // Returns the ID of the new row. Its price of 95.00 is the same for each type made here.
    int addType(const QString& name, bool noReduction = false) {
        namespace t = tbl::InscrTypes;
        return insertRow(*data_, t::TABLE, {{QString(t::Name), name}, {QString(t::NoReduction), noReduction},
                                            {QString(t::AmountInclVat2), 95.0}}).toInt();
    }
    // The defaults describe a row that can take a reward: active, type 0 and no limit on visits. A
    // test changes just the property it is about. The price is passed as text and parsed by Money,
    // so no binary fraction gets in.
    int addInscription(int client, QDate start, QDate end, int status = kInscrActive, int type = 0,
                       std::optional<int> maxVisits = std::nullopt, const char* price = "300") {
        InscriptionRecord r;
        r.ClientID = client;
        r.StartDate = start;
        r.EndDate = end;
        r.Status = status;
        r.Type = type;
        r.MaxVisits = maxVisits;
        r.AmountInclVat2 = Money::fromString(price);
        return insertRow(*data_, tbl::Inscriptions::TABLE, columnValues(r)).toInt();
    }
    // Reads the row anew on each call, so a comparison after a reward sees the table and not an
    // earlier copy. The ID must exist, since the first row is taken without a check.
    InscriptionRecord inscription(int id) {
        return readInscription(selectRows(*data_, tbl::Inscriptions::TABLE, "ID = ?", {id}).at(0));
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text; the member number
    // is bound. A NULL column gives a null QVariant, which some tests tell apart from 0.
    QVariant memberValue(int number, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(column), {number});
    }
    // The percentage stays text because the setting is free text that may be blank or no number.
    // Type2 chooses the kind of reward: false stretches by length, true buys days by value.
    WorkstationSettings reward(const QString& percent, bool byValue = false) {
        WorkstationSettings s;
        s.ProlFeature = percent;
        s.Type2 = byValue;
        return s;
    }
};

}  // namespace

TEST_P(ReductionsDbTest, StoredMemberAndTypeGiveTheReduction) {
    const int gym = addType("Gym");
    const int free = addType("Free", true);
    // Both rows contain a band with an upper end but no lower one (60 and 50 percent). Neither
    // percentage may ever come out, whatever the age.
    execSql(d(), "INSERT INTO InsTypeStatusReductions (InsID, Status, Reduction, From1, To1, R1, From2, To2, R2) "
                 "VALUES (?, 2, 15, 18, 25, 20, NULL, 99, 60), (?, 3, 8, NULL, 99, 50, NULL, NULL, 0)",
            {gym, gym});
    for (int n : {12, 13, 14, 15, 16}) addMember(n);
    execSql(d(), "INSERT INTO KNVB (Number, KNVBNr) VALUES (12, 'NL-4411')");
    execSql(d(), "UPDATE Members SET Status = 2, BirthDate = ? WHERE Number = 13", {kToday.addYears(-20)});
    execSql(d(), "UPDATE Members SET Status = 3, BirthDate = ? WHERE Number = 14", {kToday.addYears(-40)});
    execSql(d(), "UPDATE Members SET FixedReduction = true, Reduction = 12.5 WHERE Number = 15");
    WorkstationSettings s;
    // Just the first loyalty band is set: 4 percent from 365 days on. That is why 400 days give 4
    // and 364 give nothing below.
    s.RDay1 = 365;
    s.RPer1 = 4;

    struct Case {
        int member, type, days;
        double expected;
    };
    // The days are set high where a later rule must not win: member 15 has 400 days, yet his fixed
    // 12.5 comes before the loyalty 4, and on the type without reductions he gets 0 in spite of
    // both.
    const Case cases[] = {
        {12, free, 0, 5},    // the federation number, on a type without reductions
        {13, gym, 0, 20},    // age band 1 of his status
        {14, gym, 0, 8},     // band ends not stored: no band, the row's own reduction
        {15, gym, 400, 12.5},
        {15, free, 400, 0},
        {16, gym, 400, 4},   // loyalty
        {16, gym, 364, 0},
        {99, gym, 400, 0},   // no such member
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_DOUBLE_EQ(GetInscriptionReduction(*data_, c.member, c.type, c.days, s, kToday), c.expected);
    }
    // The age-band variant: the member's own status for a negative one, only the bands.
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(*data_, 13, gym, -1, kToday), 20);
    // Six years on he is 26 and past the band that ends at 25. The open band up to 99 does not
    // catch him, and the row's own 15 is no fallback in this variant.
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(*data_, 13, gym, -1, kToday.addYears(6)), 0);
    // A status that is given replaces the member's own 2. The row of status 3 has no complete
    // band, so the result is 0 and not its 8.
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(*data_, 13, gym, 3, kToday), 0);
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(*data_, 13, free, -1, kToday), 0);
    const auto rows = loadStatusReductions(*data_, gym);
    ASSERT_EQ(rows.size(), 2u);
    // Index 1 is the second band. A NULL end must be read as absent, because a 0 would turn it
    // into a valid band from birth to 99.
    EXPECT_FALSE(rows[0].From[1]);
    EXPECT_EQ(rows[0].To[1], 99);
}

TEST_P(ReductionsDbTest, AcquirerPointsAddToWhatIsStored) {
    addMember(40);
    addMember(12, 40);
    addMember(13);
    WorkstationSettings s;
    s.PntPerAcqClient = 10;
    // 59.99 at 10 points per 100 is 5.999, cut to 5. The call names the new member 12, but the
    // points go to his acquirer 40.
    EXPECT_EQ(AddAcquirerPoints(*data_, 12, Money::fromString("59.99"), s), 5);
    EXPECT_EQ(memberValue(40, "Points").toInt(), 5);  // from no points at all
    // The next 10 points must be added to what the table holds by then: 5 + 100 + 10 = 115.
    // Writing back a total remembered from before would lose the 100.
    execSql(d(), "UPDATE Members SET Points = Points + 100 WHERE Number = 40");  // another desk
    EXPECT_EQ(AddAcquirerPoints(*data_, 12, Money::fromUnits(100), s), 10);
    EXPECT_EQ(memberValue(40, "Points").toInt(), 115);
    EXPECT_EQ(AddAcquirerPoints(*data_, 13, Money::fromUnits(100), s), 0);
    // Nobody brought in member 13, so his own points must not be touched either: they stay NULL
    // instead of becoming 0.
    EXPECT_TRUE(memberValue(13, "Points").isNull());
    s.PntPerAcqClient = 0;
    EXPECT_EQ(AddAcquirerPoints(*data_, 12, Money::fromUnits(100), s), 0);
    EXPECT_EQ(memberValue(40, "Points").toInt(), 115);
}

TEST_P(ReductionsDbTest, TheRewardExtendsOneInscriptionOnce) {
    addMember(40);
    addMember(12, 40);
    // The row on hold is inserted first and has the same period, so it would be the one extended
    // if the status were not looked at.
    const int onHold = addInscription(40, QDate(2026, 6, 1), QDate(2026, 6, 30), kInscrOnHold, 0, 10);
    const int active = addInscription(40, QDate(2026, 6, 1), QDate(2026, 6, 30), kInscrActive, 0, 10);

    const AcquirerRewardResult first = RewardAcquirer(*data_, 12, Money(), reward("10"), kToday);
    EXPECT_EQ(first.outcome, AcquirerRewardOutcome::Rewarded);
    EXPECT_EQ(inscription(active).EndDate, QDate(2026, 7, 3));  // 33 days
    EXPECT_EQ(inscription(active).MaxVisits, 11);
    EXPECT_EQ(inscription(onHold).EndDate, QDate(2026, 6, 30));
    // The mark is on the new member, not on the acquirer, who can thus be rewarded again for
    // someone else.
    EXPECT_EQ(memberValue(12, "Aqiured").toInt(), 1);

    // A second reward would make 36 days of the 33 and move the end to 6 July; the unchanged date
    // shows that the refusal also wrote nothing.
    EXPECT_EQ(RewardAcquirer(*data_, 12, Money(), reward("10"), kToday).outcome, AcquirerRewardOutcome::AlreadyRewarded);
    EXPECT_EQ(inscription(active).EndDate, QDate(2026, 7, 3));
}

TEST_P(ReductionsDbTest, TheRewardByValueBuysDaysAtTheStoredPrice) {
    addMember(40);
    addMember(12, 40);
    // 95 days at 900.00 count as 90 days at 10.00; 50 % of 1000.00 buys 50 days.
    const int row = addInscription(40, QDate(2026, 3, 15), QDate(2026, 6, 17), kInscrActive, 1, 90, "900");
    ASSERT_EQ(QDate(2026, 3, 15).daysTo(QDate(2026, 6, 17)) + 1, 95);
    EXPECT_EQ(RewardAcquirer(*data_, 12, Money::fromUnits(1000), reward("50", true), kToday).outcome,
              AcquirerRewardOutcome::Rewarded);
    EXPECT_EQ(inscription(row).EndDate, QDate(2026, 8, 6));
    // The visits grow with the counted days: 90 * (90 + 50) / 90 = 140. Measured on the real 95
    // days it would be 90 * 145 / 95, about 137.
    EXPECT_EQ(inscription(row).MaxVisits, 140);
}

TEST_P(ReductionsDbTest, NoRewardLeavesEverythingAsItWas) {
    addMember(40);
    addMember(41);
    addMember(42);
    addMember(12, 40);  // acquirer holds only rows that are on hold or closed
    addMember(13, 41);  // acquirer's current row is of a kind that takes no reward
    addMember(14, 42);  // acquirer's row is fine, but the setting is no number
    addMember(15);      // nobody brought him
    // All four rows end on 30 June, so a single comparison at the end covers them.
    const int hold = addInscription(40, QDate(2026, 6, 1), QDate(2026, 6, 30), kInscrOnHold);
    const int closed = addInscription(40, QDate(2026, 6, 1), QDate(2026, 6, 30), kInscrClosed);
    const int otherKind = addInscription(41, QDate(2026, 6, 1), QDate(2026, 6, 30), kInscrActive, 2);
    const int fine = addInscription(42, QDate(2026, 6, 1), QDate(2026, 6, 30));

    struct Case {
        int member;
        QString setting;
        AcquirerRewardOutcome outcome;
    };
    // A blank setting means the reward is switched off, whereas text that is no usable number is
    // reported as invalid. Member 14 has an acquirer with a suitable row, so only the setting can
    // decide his cases.
    const Case cases[] = {
        {12, "10", AcquirerRewardOutcome::NoInscription},
        {13, "10", AcquirerRewardOutcome::NoInscription},
        {14, "ten", AcquirerRewardOutcome::InvalidSetting},
        {14, "-10", AcquirerRewardOutcome::InvalidSetting},  // a reward never takes length off
        {14, " ", AcquirerRewardOutcome::NotInUse},
        {15, "10", AcquirerRewardOutcome::NoAcquirer},
        {99, "10", AcquirerRewardOutcome::NoAcquirer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(RewardAcquirer(*data_, c.member, Money(), reward(c.setting), kToday).outcome, c.outcome);
        // A reward sets this to 1, so a refused one has to leave it NULL. For 99 there is no row
        // at all, which reads as null too.
        EXPECT_TRUE(memberValue(c.member, "Aqiured").isNull());
    }
    for (int id : {hold, closed, otherKind, fine}) EXPECT_EQ(inscription(id).EndDate, QDate(2026, 6, 30));
}

// The save of a new member gives his acquirer the reward by length when Type2 is off, once; with
// Type2 on the reward waits for the member's inscription, and a setting that is not usable is told.
TEST_P(ReductionsDbTest, TheMemberSaveGivesTheRewardByLength) {
    CurrentUser().Number = 5;
    CurrentUser().AccessLevel = 3;
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode, Province) VALUES (1, 'Club', 7, 2, 3)");
    execSql(d(), "UPDATE IDS SET maxNo = 100, membNumber = 10");
    addMember(40);
    const int row = addInscription(40, QDate(2026, 6, 1), QDate(2026, 6, 30), kInscrActive, 0, 10);
    // What the inscription page's frame module installs at start.
    InstallMemberSaveAcquirerReward(kToday);
    // The installed function is global and would go on rewarding in later tests. A destructor
    // removes it even when an ASSERT leaves the test early.
    struct Uninstall {
        ~Uninstall() { setMemberSaveAcquirerReward({}); }
    } uninstall;

    struct Case {
        const char* name;
        QString setting;
        bool type2;
        QDate end;
        int notice;
    };
    const Case cases[] = {
        {"by length", "10", false, QDate(2026, 7, 3), 0},  // 30 days and 10 % are 33
        {"by value: at the inscription", "10", true, QDate(2026, 6, 30), 0},
        {"a negative setting", "-10", false, QDate(2026, 6, 30), kMsgAcquirerRewardSettingInvalid},
        {"not in use", "", false, QDate(2026, 6, 30), 0},
    };
    int idMethod = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs the same start of 30 days and 10 visits; otherwise the extension won in
        // the first round would spoil the dates of the next.
        updateRows(*data_, tbl::Inscriptions::TABLE, {{"EndDate", QDate(2026, 6, 30)}, {"MaxVisits", 10}}, "ID = ?", {row});
        ws().ProlFeature = c.setting;
        ws().Type2 = c.type2;
        MemberStore store(*data_);
        MemberDraft m = store.newMember();
        m.set("Name", "Ann");
        // The last name and IDMethod change with each round, so no new member repeats the details
        // of an earlier one.
        m.set("Lastname", QStringLiteral("Peeters%1").arg(idMethod));
        m.set("Sex", 1);
        m.set("IDMethod", ++idMethod);
        m.set("BirthDate", QDate(1990, 4, 2));
        m.set("AcquiredBy", 40);
        const MemberSaveResult saved = store.save(m);
        ASSERT_TRUE(saved.saved);
        EXPECT_EQ(saved.notice, c.notice);
        EXPECT_EQ(inscription(row).EndDate, c.end);
        // Whether a reward is expected follows from the expected end date. The mark is read with
        // toInt(), so NULL and 0 both count as not rewarded.
        const bool rewarded = c.end != QDate(2026, 6, 30);
        EXPECT_EQ(memberValue(m.number(), "Aqiured").toInt(), rewarded ? 1 : 0);
        if (!rewarded) continue;
        // Saved again, he rewards nobody a second time.
        auto again = store.editMember(m.number());
        ASSERT_TRUE(again);
        again->set("Name", "Anna");
        ASSERT_TRUE(store.save(*again).saved);
        EXPECT_EQ(inscription(row).EndDate, c.end);
    }
}

// Desks saving at once: two of them reward for one new member, two for another new member of the
// same acquirer. Each new member rewards once, and the second reward extends the first one's end.
TEST_P(ReductionsDbTest, DesksRewardingAtOnceGiveEachRewardOnce) {
    addMember(40);
    addMember(12, 40);
    addMember(13, 40);
    const int row = addInscription(40, QDate(2026, 6, 1), QDate(2026, 6, 30));
    constexpr int kDesks = 4;
    QString failure[kDesks];
    AcquirerRewardOutcome outcome[kDesks];
    // Each desk works on the TData it is handed and writes only the array slots of its own number,
    // so the results need no lock. Desks 0 and 1 compete for member 12, desks 2 and 3 for member
    // 13.
    runOnDesks(db(), kDesks, failure, [&](TData& data, int w) {
        outcome[w] = RewardAcquirer(data, w < 2 ? 12 : 13, Money(), reward("10"), kToday).outcome;
    });
    // This comes before the outcomes are read, because a desk that failed may have left its
    // outcome without a value.
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    for (int pair : {0, 2}) {
        // Either desk of a pair may come first, so the two outcomes are compared without regard to
        // order.
        std::multiset<AcquirerRewardOutcome> got{outcome[pair], outcome[pair + 1]};
        EXPECT_EQ(got, (std::multiset{AcquirerRewardOutcome::Rewarded, AcquirerRewardOutcome::AlreadyRewarded}));
    }
    // 30 days -> 33 (3 July) -> 36 (6 July).
    EXPECT_EQ(inscription(row).EndDate, QDate(2026, 7, 6));
}

TEST_P(ReductionsDbTest, EveryReductionGrantedIsRecordedAndListedForItsMember) {
    InscriptionTypeRecord type;
    type.Name = "Fitness year";
    type.AmountInclVat2 = Money::fromUnits(95);
    InscriptionRecord sold;
    sold.ID = 501;
    sold.ClientID = 12;
    sold.AmountInclVat2 = Money::fromUnits(80);
    // 20.123456 has more decimals than are kept: the stored percentage is 20.1235. The price paid
    // is the inscription's 80.00, and the original price is worked back from it, not taken from
    // the type's 95.00.
    const int partly = RecordInscriptionReduction(*data_, sold, type, 20.123456, kToday);
    sold.ID = 502;
    // At 100 percent nothing was paid, and working back would divide by zero, so the type's price
    // has to serve as the original.
    sold.AmountInclVat2 = Money();
    const int fully = RecordInscriptionReduction(*data_, sold, type, 100, kToday);

    namespace r = tbl::Reductions;
    const auto rows = selectRows(*data_, r::TABLE, "", {}, "ID");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(valueOf(rows[0], r::ID).toInt(), partly);
    EXPECT_EQ(valueOf(rows[0], r::ClientID).toInt(), 12);
    EXPECT_EQ(valueOf(rows[0], r::Type).toInt(), 1);
    EXPECT_EQ(valueOf(rows[0], r::SubsOrderNo).toInt(), 501);
    EXPECT_EQ(valueOf(rows[0], r::Name).toString(), "Fitness year");
    EXPECT_EQ(Money::fromVariant(valueOf(rows[0], r::OrigPrice)), Money::fromString("100.15"));  // 80 / 0.79876544
    EXPECT_DOUBLE_EQ(valueOf(rows[0], r::Reduction).toDouble(), 20.1235);
    EXPECT_EQ(Money::fromVariant(valueOf(rows[0], r::price)), Money::fromUnits(80));
    EXPECT_EQ(valueOf(rows[0], r::Date).toDate(), kToday);
    EXPECT_EQ(valueOf(rows[1], r::ID).toInt(), fully);
    EXPECT_EQ(Money::fromVariant(valueOf(rows[1], r::OrigPrice)), Money::fromUnits(95));  // the type's price

    // The member's reductions overview reads them back as written, in the order granted.
    sold.ID = 503;
    // The third record belongs to another member and must not turn up in the list of member 12.
    sold.ClientID = 13;
    RecordInscriptionReduction(*data_, sold, type, 10, kToday);
    const std::vector<GrantedReduction> granted = GrantedReductions(*data_, 12);
    ASSERT_EQ(granted.size(), 2u);
    EXPECT_EQ(granted[0].Date, kToday);
    EXPECT_EQ(granted[0].Name, "Fitness year");
    EXPECT_EQ(granted[0].OrigPrice, Money::fromString("100.15"));
    EXPECT_DOUBLE_EQ(granted[0].Reduction, 20.1235);
    EXPECT_EQ(granted[0].price, Money::fromUnits(80));
    EXPECT_EQ(granted[1].OrigPrice, Money::fromUnits(95));
    EXPECT_EQ(granted[1].price, Money());
}

TEST_P(ReductionsDbTest, BookGroupNameByID) {
    namespace g = tbl::BookGroupNames;
    const int id = insertRow(*data_, g::TABLE, {{QString(g::Name), "Squash"}}).toInt();
    EXPECT_EQ(GetBookGroupName(*data_, id), "Squash");
    // An ID without a row gives an empty name and no failure.
    EXPECT_EQ(GetBookGroupName(*data_, id + 1), "");
}

// TEST_P bodies run only through an instantiation of their suite, so the tests above depend on
// this line.
VELDESK_INSTANTIATE_ENGINES(ReductionsDbTest);
