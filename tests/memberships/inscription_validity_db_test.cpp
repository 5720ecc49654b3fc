// The state rules over stored inscriptions: one load of a client's rows answers the desk's, the
// planner's and the renewal's questions, in the order of the client's list.
#include "core/db/sql.h"
#include "memberships/inscription_validity.h"
#include "memberships/inscriptions.h"
#include "memberships/seasons.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Stores types and inscriptions through two helpers, then puts dated questions to the validity
// functions and compares the answers with the ids the inserts returned. Each question carries its
// own date, so the cases don't depend on the clock. Boundaries are tested with neighbouring days,
// and missing rows with ids that were never stored.
class InscriptionValidityTest : public DataTest {
protected:
    int add(int client, int typeId, const QDate& start, const QDate& end, int status = kInscrActive) {
        InscriptionRecord r;
        r.ClientID = client;
        r.SubscrID = typeId;
        r.StartDate = start;
        r.EndDate = end;
        r.Status = status;
        return insertInscription(*data_, r);
    }
    // The caller chooses the ID, so a test can refer to a type by a fixed number and can leave a
    // number out to get an inscription whose type does not exist.
    void addType(int id, int kind, int maxResDays, bool fitnAct = false, const QString& seasons = QString()) {
        execSql(d(), "INSERT INTO InscrTypes (ID, Type, Name, MaxResDays, FitnAct, SeasonsList) VALUES (?, ?, ?, ?, ?, ?)",
                {id, kind, QStringLiteral("Type %1").arg(id), maxResDays, fitnAct, seasons});
    }
    const QDate day_{2026, 3, 10};
};

}  // namespace

TEST_P(InscriptionValidityTest, ClientRulesInListOrder) {
    addType(1, 1, 7);
    addType(2, 2, 21);
    // Listed first (earlier start): a valid kind-2 row; then a valid kind-1 row, then a closed one.
    const int kind2 = add(5, 2, QDate(2026, 1, 1), QDate(2026, 12, 31));
    const int kind1 = add(5, 1, QDate(2026, 2, 1), QDate(2026, 12, 31));
    add(5, 1, QDate(2026, 3, 1), QDate(2026, 12, 31), kInscrClosed);
    // The kind-1 row wins although the kind-2 row stands earlier in the list; kind 2 answers only
    // when no kind-1 row is valid, as on 15 January below.
    EXPECT_EQ(HasValidInscription(*data_, 5, day_), kind1);
    EXPECT_EQ(HasValidFingerInscription(*data_, 5, day_), kind2);
    // The limit is not tied to the row returned above: that one's type allows 7 days, yet the 21
    // of the other valid row is expected.
    EXPECT_EQ(GetMaxReservationDays(*data_, 5, day_), 21);
    // Another day: only the kind-2 row has started.
    EXPECT_EQ(HasValidInscription(*data_, 5, QDate(2026, 1, 15)), kind2);
    EXPECT_EQ(GetMaxReservationDays(*data_, 5, QDate(2026, 1, 15)), 21);
    // One day after both end dates nothing is valid, and the reservation limit falls to 0.
    EXPECT_EQ(HasValidInscription(*data_, 5, QDate(2027, 1, 1)), std::nullopt);
    EXPECT_EQ(GetMaxReservationDays(*data_, 5, QDate(2027, 1, 1)), 0);
    EXPECT_EQ(HasValidInscription(*data_, 6, day_), std::nullopt);
    // Takes no date: it asks whether rows exist, not whether one is valid.
    EXPECT_TRUE(HasInscriptions(*data_, 5));
    EXPECT_FALSE(HasInscriptions(*data_, 6));

    const ClientInscriptions loaded = loadClientInscriptions(*data_, 5);
    // The closed row is loaded too, so validity has to be judged after loading.
    ASSERT_EQ(loaded.rows.size(), 3u);
    EXPECT_EQ(loaded.rows.front().ID, kind2);
    EXPECT_EQ(loaded.types.at(2).MaxResDays, 21);
}

TEST_P(InscriptionValidityTest, TypeFactsAndRunningOut) {
    addType(1, 1, 0, true);
    addType(2, 1, 0);
    addType(3, 1, 0);
    // Type 1 gets no resource, type 2 exactly one and type 3 two.
    execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (2, 40), (3, 40), (3, 41)");
    const int fitness = add(5, 1, QDate(2026, 1, 1), QDate(2026, 12, 31));
    const int single = add(5, 2, QDate(2026, 1, 1), QDate(2026, 12, 31));
    const int several = add(5, 3, QDate(2026, 1, 1), QDate(2026, 12, 31));
    const int unknown = add(5, 9, QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_TRUE(IsFitnessInscription(*data_, fitness));
    EXPECT_FALSE(IsFitnessInscription(*data_, unknown));
    // 0 stands for "no single resource", both for a type with none and for one with several.
    EXPECT_EQ(GetInscriptionSingleResource(*data_, fitness), 0);
    EXPECT_EQ(GetInscriptionSingleResource(*data_, single), 40);
    EXPECT_EQ(GetInscriptionSingleResource(*data_, several), 0);
    EXPECT_EQ(GetSubscriptionTypeName(*data_, single), QStringLiteral("Type 2"));
    EXPECT_EQ(GetSubscriptionTypeName(*data_, unknown), QString());

    ASSERT_TRUE(updateInscriptionFields(*data_, single, {{QStringLiteral("ExpirDate"), QDate(2026, 12, 1)}}));
    EXPECT_FALSE(IsInscriptionExpiring(*data_, single, QDate(2026, 11, 30)));
    // The expiry date itself already counts as expiring; the day before does not.
    EXPECT_TRUE(IsInscriptionExpiring(*data_, single, QDate(2026, 12, 1)));
    EXPECT_FALSE(IsInscriptionExpiring(*data_, single + 1000, QDate(2026, 12, 1)));
}

TEST_P(InscriptionValidityTest, ShiftStopsOfTheClientOnly) {
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method) VALUES "
                 "(5, ?, ?, 0), (5, ?, ?, 0), (5, ?, ?, 2), (6, ?, ?, 0), (5, ?, NULL, 0)",
            {QDate(2026, 3, 1), QDate(2026, 3, 10), QDate(2026, 4, 1), QDate(2026, 4, 20), QDate(2026, 6, 1),
             QDate(2026, 6, 30), QDate(2026, 3, 1), QDate(2026, 3, 10), QDate(2026, 8, 1)});
    // Both ends of a stop count: 1 to 10 March gives 10 days and 1 to 20 April gives 20, so 31
    // December moves 30 days to 30 January. The method 2 stop, client 6's stop and the one without
    // an end date add nothing.
    EXPECT_EQ(ExtendByStopPeriods(*data_, 5, QDate(2026, 1, 1), QDate(2026, 12, 31)), QDate(2027, 1, 30));
    EXPECT_EQ(ExtendByStopPeriods(*data_, 7, QDate(2026, 1, 1), QDate(2026, 12, 31)), QDate(2026, 12, 31));
}

TEST_P(InscriptionValidityTest, SeasonDatesOfAStoredType) {
    const int winter = insertRow(*data_, "Seasons", {{"Description", "Winter"}, {"StartMn", 9}, {"StartDay", 1}, {"EndMn", 6}, {"EndDay", 30}}).toInt();
    // The id is padded with spaces to width 3, so the season list must be read with its leading
    // blanks.
    addType(1, 1, 0, false, QStringLiteral("%1").arg(winter, 3));
    const std::optional<SeasonDates> got = GetSeasonDates(*data_, 1, QDate(2026, 2, 10), false, 0, QDate(2026, 2, 10));
    ASSERT_TRUE(got);
    // The season runs over the year end, so a February date belongs to the one that began the
    // previous September.
    EXPECT_EQ(got->SeasonStart, QDate(2025, 9, 1));
    EXPECT_EQ(got->SeasonEnd, QDate(2026, 6, 30));
    EXPECT_FALSE(GetSeasonDates(*data_, 2, QDate(2026, 2, 10), false, 0));  // no such type
}

VELDESK_INSTANTIATE_ENGINES(InscriptionValidityTest);
