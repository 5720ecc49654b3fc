// The resource wizard's and editor's work on the database: the wizard's store with the derived
// fields (an event keeping its date), its move to another group, its cancel taking every row
// hung on the new resource or, on an error, none; the editor's look-ups; and a capacity lowered
// while another desk books a place: never more places than the capacity.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_groups.h"
#include "resources/booking_lines.h"
#include "resources/group_editor.h"
#include "resources/resource_editor.h"
#include "resources/resource_lookups.h"
#include "resources/sunbenches.h"
#include "resources/resource_prices.h"
#include "resources/resource_records.h"
#include "resources/resource_schedule.h"
#include "resources/resource_wizard.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Builds groups and resources by the steps of the program itself, defaults first and then a save,
// so the tests work on rows like those the screens make. hangEverythingOn gives a resource one row
// of each kind the wizard can add, and attached counts them, so a test can compare the whole set
// before and after.
class ResourceWizardDbTest : public DataTest {
protected:
    // The extras are inserted last, and inserting a map replaces the values of keys already there:
    // a given Name of "Gala" wins over "Courts".
    int group(const QVariantMap& extra = {}) {
        QVariantMap v = NewBookingGroup(NewGroupOrigin::GroupList);
        v.insert("Name", "Courts");
        v.insert("Tick", QTime(1, 0));
        v.insert(extra);
        return SaveEditedGroup(*data_, 0, v).id;
    }
    int resource(int groupId, const QVariantMap& extra = {}) {
        QVariantMap v = NewResourceValues(*data_, groupId);
        v.insert(extra);
        return SaveResource(*data_, 0, v).id;
    }
    // Table and column go into the SQL text and only the ID is bound. The ID needn't be a
    // resource's: the capacity test counts lines by AtomID.
    int count(const char* table, const char* column, int resId) {
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {resId}).toInt();
    }
    // Every row the wizard's pages may hang on a resource, one of each kind.
    std::vector<int> attached(int resId) {
        // The order is fixed, so two results can be compared as a whole. The last count is the
        // resource's own row.
        return {count("ActTimePrices", "resID", resId), count("resStatRed", "ResID", resId), count("ResSelections", "ResID", resId),
                count("ResBreaks", "ResID", resId),     count("ResActShedule", "resID", resId), count("Reservations", "ResID", resId),
                count("ReservDetails", "ResID", resId), count("Resourses", "ID", resId)};
    }
    // An ASSERT here ends only this helper and not the calling test, which is why the caller
    // checks the counts itself.
    void hangEverythingOn(int resId) {
        ASSERT_TRUE(SaveTimePrice(*data_, 0, {{"resID", resId}, {"StartTime", QTime(9, 0)}, {"EndTime", QTime(12, 0)}}).saved());
        SaveStatusReduction(*data_, resId, 3, {{"Reduction", 10.0}});
        SaveResourceOptions(*data_, resId, {"Racket"});
        ASSERT_GT(SaveBreak(*data_, {0, resId, QTime(12, 0), QTime(13, 0)}), 0);
        ASSERT_TRUE(InsertScheduleRow(*data_, resId, {1, QTime(18, 0), QTime(19, 0)}));
        // The slot comes first, because the booking line has to carry its ID.
        const int atom = EnsureAtom(*data_, {resId, today.addDays(3), QTime(18, 0)}, QTime(19, 0), 10);
        InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", resId}, {"resDate", today.addDays(3)}, {"QtyBooked", 1}});
    }
    // Read once per test, so every date in a test counts from the same day.
    const QDate today = QDate::currentDate();
};

TEST_P(ResourceWizardDbTest, TheStoreDerivesTheEditorsFieldsAndAnEventKeepsItsDate) {
    const int courts = group();
    const int court = resource(courts);
    // The false at the end stands for a resource that isn't an event. The dates and MappedTo are
    // filled in on purpose, to show that the store drops them.
    ASSERT_TRUE(StoreWizardResource(*data_, court,
                                    {{"Name", "Court 1"}, {"IsActivity", false}, {"StartTime", QTime(8, 30)}, {"EndTime", QTime(22, 0)},
                                     {"PriceInclvat", 10.0}, {"VatPercent", 21.0}, {"PriceInclvatNM", 12.0},
                                     {"Startdate", today}, {"EndDate", today}, {"MappedTo", 3}},
                                    false)
                    .saved());
    const QVariantMap row = selectRows(*data_, "Resourses", "ID = ?", {court}).front();
    // 10.00 with 21% VAT is 10 / 1.21 = 8.264, rounded to 8.26; the VAT is the rest, 1.74.
    EXPECT_DOUBLE_EQ(row.value("PriceExclVat").toDouble(), 8.26);
    EXPECT_DOUBLE_EQ(row.value("Vat").toDouble(), 1.74);
    // No VAT percentage given: it counts as 0.
    EXPECT_DOUBLE_EQ(row.value("PriceExclvatNM").toDouble(), 12.0);
    // No VIP price was given, so the price without VAT stays NULL and doesn't become 0.
    EXPECT_TRUE(row.value("PriceExclvatVIP").isNull());
    // The minutes past the hour of the start time: 08:30 gives 30.
    EXPECT_EQ(row.value("minutes").toInt(), 30);
    for (const char* cleared : {"Startdate", "EndDate", "MappedTo"}) EXPECT_TRUE(row.value(cleared).isNull()) << cleared;

    const int events = group({{"Name", "Gala"}, {"SubscrRes", true}});
    const int gala = resource(events);
    const QDate night(2027, 3, 12);
    // The same store called with true, for an event, keeps the EndDate that was cleared for the
    // court above.
    ASSERT_TRUE(StoreWizardResource(*data_, gala, {{"Name", "Gala night"}, {"EndTime", QTime(19, 30)}, {"EndDate", night}}, true).saved());
    EXPECT_EQ(selectRows(*data_, "Resourses", "ID = ?", {gala}).front().value("EndDate").toDate(), night);

    // Page 0 moves the row at once.
    ASSERT_TRUE(MoveResourceToGroup(*data_, gala, courts).saved());
    EXPECT_EQ(scalar(d(), "SELECT IDBook FROM Resourses WHERE ID = ?", {gala}).toInt(), courts);
}

TEST_P(ResourceWizardDbTest, ACancelledWizardTakesEverythingItHungOnTheResourceOrOnAnErrorNothing) {
    const int courts = group();
    // A second resource with the same kinds of rows, to show that the cancel removes by resource
    // and not more widely.
    const int kept = resource(courts, {{"Name", "Other"}});
    hangEverythingOn(kept);
    const int court = resource(courts, {{"Name", "New"}});
    hangEverythingOn(court);
    const std::vector<int> full = attached(court);
    // Makes sure each kind is really there once; a missing row would otherwise pass as deleted
    // further on.
    for (int n : full) ASSERT_EQ(n, 1);

    // A trigger that refuses to delete the resource's row makes the cancel fail, so the test can
    // see what happens to the rows hung on it. PostgreSQL needs a function for the trigger to
    // call, while SQLite takes the body in the trigger itself.
    if (data_->dialect().isPostgres()) {
        execSql(d(), "CREATE OR REPLACE FUNCTION refuse_res() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                     "LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_res BEFORE DELETE ON resourses FOR EACH ROW EXECUTE FUNCTION refuse_res()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_res BEFORE DELETE ON Resourses BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_ANY_THROW(DiscardWizardResource(*data_, court));
    // Every count is as before the failed cancel: all the deletes stand or fall together.
    EXPECT_EQ(attached(court), full);
    // The refusal has to go before the second cancel. PostgreSQL wants the table named when a
    // trigger is dropped, SQLite doesn't.
    execSql(d(), data_->dialect().isPostgres() ? "DROP TRIGGER refuse_res ON resourses" : "DROP TRIGGER refuse_res");

    EXPECT_TRUE(DiscardWizardResource(*data_, court).saved());
    EXPECT_EQ(attached(court), std::vector<int>(full.size(), 0));
    EXPECT_EQ(attached(kept), full);  // another resource keeps its own
}

TEST_P(ResourceWizardDbTest, LookUpsListWhatTheEditorMayChoose) {
    // The five relays differ in Turngate and MainGate. Only those with Turngate 1 that aren't the
    // main gate are expected, and Gate B shows that a MainGate left unset counts as not the main
    // gate.
    insertRow(*data_, "TCPIPRelay", {{"Name", "Gate A"}, {"Turngate", 1}, {"MainGate", false}, {"IDAct", -1}});
    insertRow(*data_, "TCPIPRelay", {{"Name", "Gate B"}, {"Turngate", 1}, {"IDAct", -2}});
    insertRow(*data_, "TCPIPRelay", {{"Name", "Main door"}, {"Turngate", 1}, {"MainGate", true}, {"IDAct", -3}});
    insertRow(*data_, "TCPIPRelay", {{"Name", "Court light"}, {"Turngate", 0}, {"IDAct", 4}});
    insertRow(*data_, "TCPIPRelay", {{"Name", "Other kind"}, {"Turngate", 2}, {"IDAct", -5}});
    std::vector<std::pair<int, QString>> gates;
    for (const LookupEntry& e : TurnstileRelayList(*data_)) gates.emplace_back(e.id, e.name);
    // The entries carry the relay's IDAct, here -1 and -2, and not the row's ID.
    EXPECT_EQ(gates, (std::vector<std::pair<int, QString>>{{-1, "Gate A"}, {-2, "Gate B"}}));

    // Only the first number passes both conditions: 7001 is deleted and 8000 has another product
    // type.
    insertRow(*data_, "BookedKeepNo", {{"ID", 7000}, {"Description", "Courts"}, {"Deleted", false}, {"ProdType", kReservationProdType}});
    insertRow(*data_, "BookedKeepNo", {{"ID", 7001}, {"Description", "Gone"}, {"Deleted", true}, {"ProdType", kReservationProdType}});
    insertRow(*data_, "BookedKeepNo", {{"ID", 8000}, {"Description", "Shop"}, {"Deleted", false}, {"ProdType", 0}});
    const std::vector<LookupEntry> numbers = ReservationBookkeepingNumbers(*data_);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers.front().id, 7000);
    // The text shown joins the number and its description with a semicolon.
    EXPECT_EQ(numbers.front().name, QStringLiteral("7000;Courts"));

    const int reader = insertRow(*data_, "KELVOReaders", {{"Name", "Front door"}}).toInt();
    ASSERT_EQ(FingerprintReaderList(*data_).size(), 1u);
    // Unlike a turnstile, a reader is listed by the ID of its own row.
    EXPECT_EQ(FingerprintReaderList(*data_).front().id, reader);
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Bench 1"}}).toInt();
    ASSERT_EQ(SunbenchList(*data_).size(), 1u);
    EXPECT_EQ(SunbenchList(*data_).front().id, bench);
    // A sun bench cleared is stored as -1, a turnstile cleared as 0.
    const int bed = resource(group());
    ASSERT_TRUE(SaveEditedResource(*data_, bed, ResourceEditBase{},
                                   {{"Name", "Bed"}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(20, 0)}, {"SB", -1}, {"Turngate", 0}},
                                   today)
                    .saved());
    EXPECT_EQ(scalar(d(), "SELECT SB FROM Resourses WHERE ID = ?", {bed}).toInt(), -1);
    EXPECT_EQ(scalar(d(), "SELECT Turngate FROM Resourses WHERE ID = ?", {bed}).toInt(), 0);
}

// One desk lowers a court's capacity from 3 to 2 while another books the third place of a slot
// that holds two: either the booking is refused or the lowering is, never 3 places of 2.
TEST_P(ResourceWizardDbTest, ACapacityLoweredWhileAPlaceIsBookedNeverLeavesMorePlacesThanCapacity) {
    const int courts = group();
    int loweredRounds = 0, bookedRounds = 0;
    // Who gets which task changes by round, so neither desk number is tied to one side of the
    // race.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // A new court each round, since the last one may have been left with capacity 2 or with
        // three places taken.
        const int court = resource(courts, {{"Name", QString("Court %1").arg(round)}, {"MaxQty", 3}, {"StartTime", QTime(8, 0)},
                                            {"EndTime", QTime(22, 0)}});
        const QDate day = today.addDays(2);
        const int atom = EnsureAtom(*data_, {court, day, QTime(9, 0)}, QTime(10, 0), 3);
        // Two of the three places are taken. Claiming raises the slot's count and the line records
        // the booking; both are needed for the two to agree afterwards.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(ClaimSlotPlaces(*data_, atom, 1));
            InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", court}, {"resDate", day}, {"QtyBooked", 1}, {"Status", srRESERVED}});
        }
        // Read before the desks start, so the editor works from the capacity of 3, as if it had
        // been opened before the booking.
        const ResourceEditBase base = ResourceEditBaseOf(*data_, court);
        // Set on the desks and read here, hence atomic.
        std::atomic<bool> lowered{false}, booked{false};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if ((desk + round) % 2 == 0) {
                lowered = SaveEditedResource(data, court, base, {{"MaxQty", 2}}, today).saved();
            } else {
                // The claim and its line share one transaction. A refused claim returns without a
                // commit and leaves nothing, and a claimed place can't stay behind without its
                // line.
                Transaction tx(data.database());
                if (!ClaimSlotPlaces(data, atom, 1)) return;
                InsertBookingLine(data, {{"AtomID", atom}, {"ResID", court}, {"resDate", day}, {"QtyBooked", 1}, {"Status", srRESERVED}});
                tx.commit();
                booked = true;
            }
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        // Exactly one side must win. Both would mean 3 places of 2, and neither would mean that
        // two valid requests blocked each other.
        EXPECT_NE(lowered.load(), booked.load());
        const AtomRow a = *ReadAtom(*data_, atom);
        EXPECT_LE(a.qtyBooked, a.qtyMax);
        // Each line books one place, so the number of lines must equal the slot's count: 2 when
        // the capacity was lowered, 3 when the place was booked.
        EXPECT_EQ(a.qtyBooked, count("ReservDetails", "AtomID", atom));
        EXPECT_EQ(scalar(d(), "SELECT MaxQty FROM Resourses WHERE ID = ?", {court}).toInt(), lowered ? 2 : 3);
        loweredRounds += lowered;
        bookedRounds += booked;
    }
    EXPECT_EQ(loweredRounds + bookedRounds, 8);
}

VELDESK_INSTANTIATE_ENGINES(ResourceWizardDbTest);

}  // namespace
