// Participants and products of an appointment: the conflict question, the duplicate rule, stock,
// rentals, service times and capacity, each claim held against a second desk.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/users/current_user.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kOwner = 3;

class AgendaBookingsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = 7;
    }
    int appointment(QTime start, QTime end, int owner = kOwner, const QDate& date = QDate(2024, 3, 11)) {
        AgendaSave s;
        s.user = owner;
        s.item.date = date;
        s.item.start = start;
        s.item.end = end;
        s.item.key = QString::number(++key_);
        const AgendaSaveResult r = SaveAgendaItem(*data_, s);
        EXPECT_TRUE(r.saved());
        return r.id;
    }
    int product(const QVariantMap& fields) {
        QVariantMap row{{"Name", "P"}};
        row.insert(fields);
        return insertRow(*data_, "Products", row).toInt();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    QTime endOf(int id) { return storedTime(scalar(d(), "SELECT EndTime FROM Agenda WHERE ID = ?", {id})); }
    int key_ = 100;
};

TEST_P(AgendaBookingsTest, ParticipantsAreAskedAboutOtherAppointmentsAndAddedOnce) {
    const int item = appointment(QTime(10, 0), QTime(11, 0));
    const int other = appointment(QTime(10, 30), QTime(12, 0), 5);
    const int adjacent = appointment(QTime(11, 0), QTime(12, 0), 6);
    ASSERT_EQ(AddAgendaParticipant(*data_, other, kPartMember, 12), AgendaPartStatus::Added);
    ASSERT_EQ(AddAgendaParticipant(*data_, other, kPartCompany, 40), AgendaPartStatus::Added);
    ASSERT_EQ(AddAgendaParticipant(*data_, adjacent, kPartProspect, 70), AgendaPartStatus::Added);

    // The member takes part in an overlapping appointment: asked, then added once after Yes.
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartMember, 12), AgendaPartStatus::AskConflict);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {item}), 0);
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartMember, 12, true), AgendaPartStatus::Added);
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartMember, 12, true), AgendaPartStatus::AlreadyThere);
    // Already a participant: nothing asked (the item does not conflict with itself), nothing added.
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartMember, 12), AgendaPartStatus::AlreadyThere);
    // A company is added without the question.
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartCompany, 40), AgendaPartStatus::Added);
    // An appointment that ends when this one starts is no conflict.
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartProspect, 70), AgendaPartStatus::Added);
    // The owner as staff: his own item is not another appointment.
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartStaff, kOwner), AgendaPartStatus::Added);
    // A colleague whose own agenda holds an overlapping appointment.
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartStaff, 5), AgendaPartStatus::AskConflict);
    EXPECT_EQ(AddAgendaParticipant(*data_, item, kPartStaff, 8), AgendaPartStatus::Added);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {item}), 5);
    EXPECT_EQ(AddAgendaParticipant(*data_, 9999, kPartMember, 1), AgendaPartStatus::ItemGone);
}

TEST_P(AgendaBookingsTest, TwoDesksAddingOneParticipantAtOnceAddOneRow) {
    const int item = appointment(QTime(10, 0), QTime(11, 0));
    AgendaPartStatus got[2] = {};
    QString failures[2];
    overlapOnDesks(db(), failures, [&](TData& data) { got[0] = AddAgendaParticipant(data, item, kPartMember, 12); },
                   [&](TData& data) { got[1] = AddAgendaParticipant(data, item, kPartMember, 12); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(got[0], AgendaPartStatus::Added);
    EXPECT_EQ(got[1], AgendaPartStatus::AlreadyThere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants"), 1);
}

TEST_P(AgendaBookingsTest, TheConflictCheckSeesOtherDaysAndWorkHoursAsFree) {
    const int item = appointment(QTime(10, 0), QTime(11, 0));
    const AgendaSpan span{item, QDate(2024, 3, 11), QTime(10, 0), QTime(11, 0)};
    const int nextDay = appointment(QTime(10, 0), QTime(11, 0), 5, QDate(2024, 3, 12));
    AddAgendaParticipant(*data_, nextDay, kPartMember, 12);
    AgendaSave hours;
    hours.layer = AgendaLayer::WorkHours;
    hours.user = 5;
    hours.item.date = span.date;
    hours.item.start = QTime(9, 0);
    hours.item.end = QTime(17, 0);
    ASSERT_TRUE(SaveAgendaItem(*data_, hours).saved());
    EXPECT_FALSE(HasAgendaConflict(*data_, span, kPartMember, 12));
    EXPECT_FALSE(HasAgendaConflict(*data_, span, kPartStaff, 5));
    const int within = appointment(QTime(10, 15), QTime(10, 45), 5);  // held whole by the span
    EXPECT_TRUE(HasAgendaConflict(*data_, span, kPartStaff, 5));
    AddAgendaParticipant(*data_, within, kPartStaff, 9);  // 9 takes part in one of 5's
    EXPECT_TRUE(HasAgendaConflict(*data_, span, kPartStaff, 9));
}

TEST_P(AgendaBookingsTest, AServiceBookedTwiceLengthensTheItemByTwiceItsTime) {
    const int item = appointment(QTime(10, 0), QTime(10, 15));
    const int massage = product({{"Service", true}, {"ServiceTime", "00:30:00"}});
    AgendaProductResult r = AddAgendaProduct(*data_, item, massage);
    ASSERT_EQ(r.status, AgendaProductStatus::Added);
    EXPECT_EQ(r.end, QTime(10, 30));
    r = AddAgendaProduct(*data_, item, massage);
    EXPECT_EQ(r.end, QTime(11, 0));
    EXPECT_EQ(endOf(item), QTime(11, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ?", {item}), 1);
    EXPECT_EQ(count("SELECT Qty FROM AgendaProducts WHERE AgendaID = ?", {item}), 2);
    EXPECT_EQ(storedTime(scalar(d(), "SELECT ServiceTime FROM AgendaProducts WHERE AgendaID = ?", {item})), QTime(1, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ? AND Service = true", {item}), 1);

    // An item that keeps its duration, and a service that adds no time, leave the end alone.
    const int fixed = appointment(QTime(14, 0), QTime(14, 15));
    execSql(d(), "UPDATE Agenda SET NotModifyDuration = true WHERE ID = ?", {fixed});
    EXPECT_EQ(AddAgendaProduct(*data_, fixed, massage).end, QTime(14, 15));
    const int free = product({{"Service", true}, {"ServiceTime", "00:30:00"}, {"NotAffectDuration", true}});
    const int other = appointment(QTime(16, 0), QTime(16, 15));
    EXPECT_EQ(AddAgendaProduct(*data_, other, free).end, QTime(16, 15));
    EXPECT_EQ(endOf(other), QTime(16, 15));
}

TEST_P(AgendaBookingsTest, AServiceAtItsCapacityIsRefusedForTheNextOverlappingItem) {
    const int sauna = product({{"Service", true}, {"ServiceTime", "01:00:00"}, {"ServiceCapacity", 2}});
    const int a = appointment(QTime(10, 0), QTime(11, 0));
    const int b = appointment(QTime(10, 30), QTime(11, 30), 5);
    const int c = appointment(QTime(10, 45), QTime(11, 0), 6);
    const int later = appointment(QTime(13, 0), QTime(14, 0), 6);
    ASSERT_EQ(AddAgendaProduct(*data_, a, sauna).status, AgendaProductStatus::Added);
    ASSERT_EQ(AddAgendaProduct(*data_, b, sauna).status, AgendaProductStatus::Added);
    const AgendaProductResult third = AddAgendaProduct(*data_, c, sauna);
    EXPECT_EQ(third.status, AgendaProductStatus::Busy);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ?", {c}), 0);
    EXPECT_EQ(endOf(c), QTime(11, 0));  // not lengthened either
    EXPECT_EQ(AddAgendaProduct(*data_, later, sauna).status, AgendaProductStatus::Added);
    EXPECT_TRUE(IsAgendaProductBusy(*data_, sauna, {c, QDate(2024, 3, 11), QTime(10, 45), QTime(11, 45)}));
    EXPECT_FALSE(IsAgendaProductBusy(*data_, sauna, {c, QDate(2024, 3, 11), QTime(11, 30), QTime(12, 30)}));
}

TEST_P(AgendaBookingsTest, AServiceWithUserPriorityIsBusyWhileNoOtherItemUsesIt) {
    const int coach = product({{"Service", true}, {"ServiceTime", "00:30:00"}, {"ServiceCapacity", 2}, {"UserPriority", true}});
    const int a = appointment(QTime(10, 0), QTime(11, 0));
    const int b = appointment(QTime(10, 15), QTime(11, 0), 5);
    // Alone the count is the item itself: refused, and nothing stays.
    EXPECT_EQ(AddAgendaProduct(*data_, a, coach).status, AgendaProductStatus::Busy);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ?", {a}), 0);
    // With another overlapping item on it the count is two, within the capacity.
    insertRow(*data_, "AgendaProducts", {{"AgendaID", b}, {"ProductID", coach}, {"Qty", 1}, {"Service", true}});
    EXPECT_EQ(AddAgendaProduct(*data_, a, coach).status, AgendaProductStatus::Added);
}

TEST_P(AgendaBookingsTest, ACountedProductTakesAUnitFromStockWhileThereIsOne) {
    const int item = appointment(QTime(10, 0), QTime(11, 0));
    const int towel = product({{"IsCounted", true}, {"Stock", 3}});
    ASSERT_EQ(AddAgendaProduct(*data_, item, towel).status, AgendaProductStatus::Added);
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 2);
    EXPECT_EQ(count("SELECT FromStock FROM AgendaProducts WHERE AgendaID = ?", {item}), 1);
    // Without stock the unit is booked and nothing taken.
    const int last = product({{"IsCounted", true}, {"Stock", 0}});
    ASSERT_EQ(AddAgendaProduct(*data_, item, last).status, AgendaProductStatus::Added);
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {last}), 0);
    EXPECT_EQ(count("SELECT FromStock FROM AgendaProducts WHERE ProductID = ?", {last}), 0);
    EXPECT_EQ(count("SELECT Qty FROM AgendaProducts WHERE ProductID = ?", {last}), 1);
    EXPECT_EQ(AddAgendaProduct(*data_, item, 9999).status, AgendaProductStatus::ProductGone);
    EXPECT_EQ(AddAgendaProduct(*data_, 9999, towel).status, AgendaProductStatus::ItemGone);
}

TEST_P(AgendaBookingsTest, ARentalIsRefusedWhileOverlappingItemsRentAllItsUnits) {
    const int bike = product({{"IsCounted", true}, {"Rental", true}, {"Stock", 1}});
    const int a = appointment(QTime(10, 0), QTime(11, 0));
    const int b = appointment(QTime(10, 30), QTime(11, 30), 5);
    const int after = appointment(QTime(11, 0), QTime(12, 0), 5);
    ASSERT_EQ(AddAgendaProduct(*data_, a, bike).status, AgendaProductStatus::Added);
    EXPECT_EQ(AddAgendaProduct(*data_, b, bike).status, AgendaProductStatus::Busy);
    EXPECT_EQ(AddAgendaProduct(*data_, a, bike).status, AgendaProductStatus::Busy);  // a second unit of one
    EXPECT_EQ(AddAgendaProduct(*data_, after, bike).status, AgendaProductStatus::Added);
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {bike}), 1);  // a rental comes back
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ?", {b}), 0);
    EXPECT_EQ(count("SELECT SUM(Qty) FROM AgendaProducts"), 2);
}

TEST_P(AgendaBookingsTest, AnErrorAfterTheStockChangeLeavesStockAndLineAsTheyWere) {
    const int item = appointment(QTime(10, 0), QTime(11, 0));
    const int towel = product({{"IsCounted", true}, {"Stock", 3}});
    ASSERT_EQ(AddAgendaProduct(*data_, item, towel).status, AgendaProductStatus::Added);
    // From now on the line cannot be written.
    if (GetParam() == Engine::PostgreSQL) {
        execSql(d(), "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
        execSql(d(), "CREATE TRIGGER refuse_line BEFORE UPDATE ON agendaproducts FOR EACH ROW EXECUTE FUNCTION refuse_row()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_line BEFORE UPDATE ON AgendaProducts BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_THROW(AddAgendaProduct(*data_, item, towel), DbError);
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 2);
    EXPECT_EQ(count("SELECT Qty FROM AgendaProducts WHERE AgendaID = ?", {item}), 1);
    EXPECT_EQ(count("SELECT FromStock FROM AgendaProducts WHERE AgendaID = ?", {item}), 1);
}

TEST_P(AgendaBookingsTest, OfTwoDesksRentingTheLastUnitAtOnceOneIsRefused) {
    const int bike = product({{"IsCounted", true}, {"Rental", true}, {"Stock", 1}});
    const int a = appointment(QTime(10, 0), QTime(11, 0));
    const int b = appointment(QTime(10, 30), QTime(11, 30), 5);
    AgendaProductStatus got[2] = {};
    QString failures[2];
    overlapOnDesks(db(), failures, [&](TData& data) { got[0] = AddAgendaProduct(data, a, bike).status; },
                   [&](TData& data) { got[1] = AddAgendaProduct(data, b, bike).status; });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(got[0], AgendaProductStatus::Added);
    EXPECT_EQ(got[1], AgendaProductStatus::Busy);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts"), 1);
}

TEST_P(AgendaBookingsTest, OfTwoDesksTakingTheLastUnitFromStockOneTakesIt) {
    const int towel = product({{"IsCounted", true}, {"Stock", 1}});
    const int a = appointment(QTime(10, 0), QTime(11, 0));
    const int b = appointment(QTime(10, 0), QTime(11, 0), 5);
    QString failures[2];
    overlapOnDesks(db(), failures, [&](TData& data) { AddAgendaProduct(data, a, towel); },
                   [&](TData& data) { AddAgendaProduct(data, b, towel); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 0);
    EXPECT_EQ(count("SELECT SUM(FromStock) FROM AgendaProducts"), 1);
    EXPECT_EQ(count("SELECT SUM(Qty) FROM AgendaProducts"), 2);
}

TEST_P(AgendaBookingsTest, OfTwoDesksBookingTheLastPlaceOfAServiceOneIsRefused) {
    const int sauna = product({{"Service", true}, {"ServiceTime", "01:00:00"}, {"ServiceCapacity", 1}});
    const int a = appointment(QTime(10, 0), QTime(11, 0));
    const int b = appointment(QTime(10, 0), QTime(11, 0), 5);
    AgendaProductStatus got[2] = {};
    QString failures[2];
    overlapOnDesks(db(), failures, [&](TData& data) { got[0] = AddAgendaProduct(data, a, sauna).status; },
                   [&](TData& data) { got[1] = AddAgendaProduct(data, b, sauna).status; });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(got[0], AgendaProductStatus::Added);
    EXPECT_EQ(got[1], AgendaProductStatus::Busy);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts"), 1);
}

TEST_P(AgendaBookingsTest, ARemovedLineGivesBackItsStockAndServiceTimeUnlessUnitsWereSold) {
    const int towel = product({{"IsCounted", true}, {"Stock", 3}});
    const int massage = product({{"Service", true}, {"ServiceTime", "00:30:00"}});
    const int bath = product({{"Service", true}, {"ServiceTime", "00:45:00"}});
    const int item = appointment(QTime(10, 0), QTime(10, 15));
    const int towels = AddAgendaProduct(*data_, item, towel).lineId;
    AddAgendaProduct(*data_, item, towel);
    const int massages = AddAgendaProduct(*data_, item, massage).lineId;
    ASSERT_EQ(AddAgendaProduct(*data_, item, bath).end, QTime(11, 15));
    ASSERT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 1);

    // The 30-minute service goes: the item ends when the 45-minute one does.
    const AgendaLineRemoveResult removed = RemoveAgendaProductLine(*data_, massages);
    EXPECT_EQ(removed.status, AgendaLineRemoval::Removed);
    EXPECT_EQ(removed.end, QTime(10, 45));
    EXPECT_EQ(endOf(item), QTime(10, 45));

    // Units sold to participants keep the line as it is.
    execSql(d(), "UPDATE AgendaProducts SET QTySold = 1 WHERE ID = ?", {towels});
    EXPECT_EQ(RemoveAgendaProductLine(*data_, towels).status, AgendaLineRemoval::SomeSold);
    execSql(d(), "UPDATE AgendaProducts SET QTySold = 2 WHERE ID = ?", {towels});
    EXPECT_EQ(RemoveAgendaProductLine(*data_, towels).status, AgendaLineRemoval::AllSold);
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 1);
    execSql(d(), "UPDATE AgendaProducts SET QTySold = 0 WHERE ID = ?", {towels});
    EXPECT_EQ(RemoveAgendaProductLine(*data_, towels).status, AgendaLineRemoval::Removed);
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 3);
    EXPECT_EQ(RemoveAgendaProductLine(*data_, towels).status, AgendaLineRemoval::Gone);

    // An item that keeps its duration keeps its end.
    execSql(d(), "UPDATE Agenda SET NotModifyDuration = ? WHERE ID = ?", {true, item});
    const int last = count("SELECT ID FROM AgendaProducts WHERE AgendaID = ?", {item});
    EXPECT_EQ(RemoveAgendaProductLine(*data_, last).status, AgendaLineRemoval::Removed);
    EXPECT_EQ(endOf(item), QTime(10, 45));
}

TEST_P(AgendaBookingsTest, OneUnitLessGivesBackItsStockOrTimeAndKeepsWhatWasSold) {
    const int towel = product({{"IsCounted", true}, {"Stock", 5}});
    const int item = appointment(QTime(10, 0), QTime(10, 15));
    const auto towelLine = [&](int qty, int sold, int fromStock) {
        return insertRow(*data_, "AgendaProducts", {{"AgendaID", item}, {"ProductID", towel}, {"Qty", qty}, {"QTySold", sold},
                                                    {"FromStock", fromStock}, {"Service", false}})
            .toInt();
    };
    const auto qtyOf = [&](int line) { return count("SELECT Qty FROM AgendaProducts WHERE ID = ?", {line}); };
    const auto stock = [&] { return count("SELECT Stock FROM Products WHERE ID = ?", {towel}); };

    // Every unit sold: "-" and the removal both refuse.
    const int allSold = towelLine(3, 3, 3);
    EXPECT_EQ(ReduceAgendaProductLine(*data_, allSold).status, AgendaLineRemoval::AllSold);
    EXPECT_EQ(RemoveAgendaProductLine(*data_, allSold).status, AgendaLineRemoval::AllSold);
    EXPECT_EQ(qtyOf(allSold), 3);
    // One sold: "-" takes one off and gives it back to stock, the removal refuses.
    const int oneSold = towelLine(3, 1, 3);
    EXPECT_EQ(ReduceAgendaProductLine(*data_, oneSold).status, AgendaLineRemoval::Removed);
    EXPECT_EQ(qtyOf(oneSold), 2);
    EXPECT_EQ(count("SELECT FromStock FROM AgendaProducts WHERE ID = ?", {oneSold}), 2);
    EXPECT_EQ(stock(), 6);
    EXPECT_EQ(RemoveAgendaProductLine(*data_, oneSold).status, AgendaLineRemoval::SomeSold);
    // Taken when the stock was empty: nothing goes back.
    const int noStock = towelLine(2, 0, 0);
    EXPECT_EQ(ReduceAgendaProductLine(*data_, noStock).status, AgendaLineRemoval::Removed);
    EXPECT_EQ(qtyOf(noStock), 1);
    EXPECT_EQ(stock(), 6);
    // The last unit: the line goes, its stock with it.
    const int last = towelLine(1, 0, 1);
    EXPECT_EQ(ReduceAgendaProductLine(*data_, last).status, AgendaLineRemoval::Removed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE ID = ?", {last}), 0);
    EXPECT_EQ(stock(), 7);
    EXPECT_EQ(ReduceAgendaProductLine(*data_, last).status, AgendaLineRemoval::Gone);
    // A product no longer stored gives nothing back; the line is still reduced.
    const int gone = insertRow(*data_, "AgendaProducts", {{"AgendaID", item}, {"ProductID", 999}, {"Qty", 2}, {"FromStock", 2}}).toInt();
    EXPECT_EQ(ReduceAgendaProductLine(*data_, gone).status, AgendaLineRemoval::Removed);
    EXPECT_EQ(qtyOf(gone), 1);
    EXPECT_EQ(count("SELECT FromStock FROM AgendaProducts WHERE ID = ?", {gone}), 2);
}

TEST_P(AgendaBookingsTest, OneServiceLessShortensTheItemUnlessItDoesNotCountOrTheDurationIsFixed) {
    const int massage = product({{"Service", true}, {"ServiceTime", "00:30:00"}});
    const int sauna = product({{"Service", true}, {"ServiceTime", "00:20:00"}, {"NotAffectDuration", true}});
    const int item = appointment(QTime(10, 0), QTime(10, 15));
    const int massages = AddAgendaProduct(*data_, item, massage).lineId;
    AddAgendaProduct(*data_, item, massage);
    const int saunas = AddAgendaProduct(*data_, item, sauna).lineId;
    AddAgendaProduct(*data_, item, sauna);
    ASSERT_EQ(endOf(item), QTime(11, 0));

    const AgendaLineRemoveResult reduced = ReduceAgendaProductLine(*data_, massages);
    EXPECT_EQ(reduced.status, AgendaLineRemoval::Removed);
    EXPECT_EQ(reduced.end, QTime(10, 30));
    EXPECT_EQ(endOf(item), QTime(10, 30));
    EXPECT_EQ(storedTime(scalar(d(), "SELECT ServiceTime FROM AgendaProducts WHERE ID = ?", {massages})), QTime(0, 30));
    // A service that does not lengthen the item keeps its line's time.
    execSql(d(), "UPDATE AgendaProducts SET ServiceTime = '00:40:00' WHERE ID = ?", {saunas});
    EXPECT_EQ(ReduceAgendaProductLine(*data_, saunas).status, AgendaLineRemoval::Removed);
    EXPECT_EQ(storedTime(scalar(d(), "SELECT ServiceTime FROM AgendaProducts WHERE ID = ?", {saunas})), QTime(0, 40));
    EXPECT_EQ(count("SELECT Qty FROM AgendaProducts WHERE ID = ?", {saunas}), 1);
    // A fixed duration keeps the end.
    AddAgendaProduct(*data_, item, massage);
    execSql(d(), "UPDATE Agenda SET NotModifyDuration = ? WHERE ID = ?", {true, item});
    const QTime before = endOf(item);
    EXPECT_EQ(ReduceAgendaProductLine(*data_, massages).status, AgendaLineRemoval::Removed);
    EXPECT_EQ(endOf(item), before);
}

VELDESK_INSTANTIATE_ENGINES(AgendaBookingsTest);

}  // namespace
