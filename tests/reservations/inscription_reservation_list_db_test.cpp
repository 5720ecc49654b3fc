// An inscription's reservation list read from the database: its own given of one status, each
// ending with its atom or, without one, its booking group's slot length after its start; the
// contract list folded; one statement whatever the number of given.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "reservations/inscription_reservation_list.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kInscription = 40;
const QDate kTue(2026, 5, 5);

class InscriptionReservationListDbTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick) VALUES (1, 'Squash', '00:30:00'), (2, 'Tennis', '01:00:00')");
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name) VALUES (4, 1, 'Court 4'), (5, 2, 'Court 5')");
    }
    void contract(int inscription, int res, int group, const QDate& day, const char* start, int status) {
        execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (?, ?, ?, ?, ?, ?)",
                {inscription, res, group, day, QString::fromLatin1(start), status});
    }
    void atom(int id, int res, const QDate& day, const char* start, const char* end) {
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) VALUES (?, ?, ?, ?, ?, 1, 1, 0)",
                {id, res, day, QString::fromLatin1(start), QString::fromLatin1(end)});
    }
};

TEST_P(InscriptionReservationListDbTest, SlotsEndWithTheirAtomElseTheGroupsSlotLength) {
    contract(kInscription, 4, 1, kTue, "18:00:00", 1);  // atom: 18:00-18:45
    contract(kInscription, 4, 1, kTue, "18:45:00", 1);  // no atom: the group's 30 minutes
    contract(kInscription, 5, 2, kTue, "10:00:00", 1);  // no atom: an hour
    contract(kInscription, 4, 1, kTue, "20:00:00", 0);  // the other list
    contract(kInscription + 1, 4, 1, kTue, "21:00:00", 1);  // another inscription
    atom(1, 4, kTue, "18:00:00", "18:45:00");
    atom(2, 4, kTue, "20:00:00", "20:40:00");

    const std::vector<InscriptionSlot> given = ReadInscriptionSlots(*data_, kInscription, true);
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(given[0].start, QTime(18, 0));
    EXPECT_EQ(given[0].end, QTime(18, 45));
    EXPECT_EQ(given[1].end, QTime(19, 15));
    EXPECT_EQ(given[2].resName, "Court 5");
    EXPECT_EQ(given[2].end, QTime(11, 0));

    // Atom and slot length together make one run: 18:00 to 19:15.
    const std::vector<ReservationListLine> lines = InscriptionReservationList(*data_, kInscription, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].resName, "Court 4");
    EXPECT_EQ(lines[0].weekday, GetCaption(249));
    EXPECT_FALSE(lines[0].resDate.isValid());
    EXPECT_EQ(lines[0].start, QTime(18, 0));
    EXPECT_EQ(lines[0].upTo, QTime(19, 15));
    EXPECT_EQ(lines[1].upTo, QTime(11, 0));

    const std::vector<ReservationListLine> ordinary = InscriptionReservationList(*data_, kInscription, false);
    ASSERT_EQ(ordinary.size(), 1u);
    EXPECT_EQ(ordinary[0].resDate, kTue);
    EXPECT_EQ(ordinary[0].start, QTime(20, 0));
    EXPECT_EQ(ordinary[0].upTo, QTime(20, 40));
    EXPECT_TRUE(ReservationListHeadings(true)[2].isEmpty());
    EXPECT_EQ(ReservationListHeadings(false)[2], GetCaption(172));
}

TEST_P(InscriptionReservationListDbTest, AWholeSeasonOfBothListsIsListed) {
    // 400 weeks of one weekly hour fold to one contract line; 400 ordinary given print 400 dated lines.
    Transaction tx(d());
    for (int w = 0; w < 400; ++w) {
        contract(kInscription, 5, 2, kTue.addDays(7 * w), "18:00:00", 1);
        contract(kInscription, 5, 2, kTue.addDays(7 * w), "19:00:00", 0);
    }
    tx.commit();
    const std::vector<ReservationListLine> folded = InscriptionReservationList(*data_, kInscription, true);
    ASSERT_EQ(folded.size(), 1u);
    EXPECT_EQ(folded[0].upTo, QTime(19, 0));
    const std::vector<ReservationListLine> dated = InscriptionReservationList(*data_, kInscription, false);
    ASSERT_EQ(dated.size(), 400u);
    EXPECT_EQ(dated.front().resDate, kTue);
    EXPECT_EQ(dated.back().resDate, kTue.addDays(7 * 399));
}

TEST_P(InscriptionReservationListDbTest, AnInscriptionWithoutSlotsListsNothing) {
    EXPECT_TRUE(InscriptionReservationList(*data_, kInscription, true).empty());
    EXPECT_TRUE(InscriptionReservationList(*data_, kInscription, false).empty());
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(InscriptionReservationListDbTest);
