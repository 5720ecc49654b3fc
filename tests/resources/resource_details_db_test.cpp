// The detail rows of a resource and the club's rooms and statuses on both engines: a time band's
// prices split at its resource's percentages, to the even cent; the built-in reservation statuses
// stay and keep their names; rooms start in use.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "resources/resource_prices.h"
#include "resources/rooms_statuses.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class ResourceDetailsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // Members 21 %, non-members 6 %, VIP 20.5 % (a half: 20), students none.
        execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty, VatPercent, VatPercentNM, VatPercentVIP) VALUES (3, 'Court', 2, 21, 6, 20.5)");
    }
    Money money(const char* column, int band) {
        return Money::fromVariant(scalar(d(), QString("SELECT %1 FROM ActTimePrices WHERE ID = ?").arg(column), {band}));
    }
};

TEST_P(ResourceDetailsTest, ABandIsSplitAtTheResourcesPercentagesNotItsOwn) {
    const int band = SaveTimePrice(*data_, 0, {{"resID", 3}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(12, 0)},
                                               {"PriceInclVat", 12.10}, {"VatPercent", 10.0}, {"PriceInclVatNM", 10.60},
                                               {"PriceInclVatVIP", 0.15}, {"PriceInclvatStud", 5.00}})
                         .id;
    ASSERT_GT(band, 0);
    EXPECT_EQ(scalar(d(), "SELECT days FROM ActTimePrices WHERE ID = ?", {band}).toString(), QStringLiteral("1111111"));
    struct Case {
        const char* excl;
        const char* vat;
        qint64 exclCents, vatCents;
    };
    const Case cases[] = {
        {"PriceExclVat", "vat", 1000, 210},           // 21 %, the band's 10 % ignored
        {"PriceExclVatNM", "VatNM", 1000, 60},        // 6 %
        {"PriceExclVatVIP", "vatVIP", 13, 2},         // 20 %: 2.5 cents of VAT to the even cent
        {"PriceExclvatStud", "VatStud", 500, 0},      // no percentage
    };
    for (const Case& c : cases) {
        EXPECT_EQ(money(c.excl, band), Money::fromCents(c.exclCents)) << c.excl;
        EXPECT_EQ(money(c.vat, band), Money::fromCents(c.vatCents)) << c.vat;
    }

    // The resource's VAT changes later: the band keeps its split until it is saved again.
    execSql(d(), "UPDATE Resourses SET VatPercent = 6 WHERE ID = 3");
    EXPECT_EQ(money("PriceExclVat", band), Money::fromCents(1000));
    const QVariant kEmpty{QMetaType(QMetaType::Double)};
    // Saved again without a non-member price: that split stays; the member price emptied is 0.
    ASSERT_TRUE(SaveTimePrice(*data_, band, {{"PriceInclVat", kEmpty}, {"PriceInclVatNM", kEmpty}, {"days", "0000000"}}).saved());
    EXPECT_EQ(money("PriceExclVat", band), Money());
    EXPECT_EQ(money("vat", band), Money());
    EXPECT_EQ(money("PriceExclVatNM", band), Money::fromCents(1000));
    EXPECT_EQ(money("VatNM", band), Money::fromCents(60));
    EXPECT_EQ(scalar(d(), "SELECT days FROM ActTimePrices WHERE ID = ?", {band}).toString(), QStringLiteral("0000000"));

    // A band deleted at another desk is not written again.
    ASSERT_TRUE(DeleteTimePrice(*data_, band));
    EXPECT_EQ(SaveTimePrice(*data_, band, {{"PriceInclVat", 1.0}}).message, kMsgRowGone);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ActTimePrices").toInt(), 0);
}

TEST_P(ResourceDetailsTest, BandsAreListedByStartTime) {
    for (const QTime& t : {QTime(14, 0), QTime(8, 0), QTime(11, 0)})
        SaveTimePrice(*data_, 0, {{"resID", 3}, {"StartTime", t}, {"EndTime", t.addSecs(3600)}});
    SaveTimePrice(*data_, 0, {{"resID", 4}, {"StartTime", QTime(6, 0)}, {"EndTime", QTime(7, 0)}});
    const auto bands = TimeBandsOf(*data_, 3);
    ASSERT_EQ(bands.size(), 3u);
    QStringList starts;
    for (const QVariantMap& b : bands) starts << b.value("StartTime").toString().left(5);
    EXPECT_EQ(starts, (QStringList{"08:00", "11:00", "14:00"}));
}

TEST_P(ResourceDetailsTest, BuiltInStatusesCannotBeDeletedNorRenamed) {
    for (int id = 1; id <= 19; ++id) execSql(d(), "INSERT INTO RStatuses (ID, Name, UseColor, Color) VALUES (?, ?, ?, 0)", {id, QString("S%1").arg(id), false});
    execSql(d(), "INSERT INTO RStatuses (ID, Name, ID1) VALUES (40, 'Limited', 19)");
    if (!data_->dialect().syncIdentity("RStatuses", "ID").isEmpty()) execSql(d(), data_->dialect().syncIdentity("RStatuses", "ID"));
    for (int id = 1; id <= 18; ++id) EXPECT_EQ(DeleteReservationStatus(*data_, id).message, 258) << id;
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM RStatuses").toInt(), 20);
    EXPECT_TRUE(DeleteReservationStatus(*data_, 19).saved());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM RStatuses WHERE ID = 19").toInt(), 0);

    // A built-in status and one marked 19 keep their names; colour and code change.
    for (int id : {7, 40}) {
        ASSERT_TRUE(SaveReservationStatus(*data_, id, {{"Name", "Renamed"}, {"UseColor", true}, {"Color", 255}, {"CharCode", "X"}}).saved());
        QSqlQuery q = execSql(d(), "SELECT Name, UseColor, Color, CharCode FROM RStatuses WHERE ID = ?", {id});
        ASSERT_TRUE(q.next());
        EXPECT_NE(q.value(0).toString(), "Renamed") << id;
        EXPECT_TRUE(q.value(1).toBool());
        EXPECT_EQ(q.value(2).toInt(), 255);
        EXPECT_EQ(q.value(3).toString(), "X");
    }
    // A status of the club's own is renamed; a new one starts with its colour unused.
    const int own = SaveReservationStatus(*data_, 0, {{"Name", "Tournament"}, {"CharCode", "T"}}).id;
    ASSERT_GT(own, 40);
    EXPECT_FALSE(scalar(d(), "SELECT UseColor FROM RStatuses WHERE ID = ?", {own}).toBool());
    ASSERT_TRUE(SaveReservationStatus(*data_, own, {{"Name", "Cup"}}).saved());

    const auto list = ReservationStatusList(*data_);
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list[0].statusName, GetCaption(1395));
    EXPECT_EQ(list[6].statusName, GetCaption(525));
    EXPECT_EQ(list[17].statusName, GetCaption(1418));
    EXPECT_EQ(list[18].id, 40);
    EXPECT_EQ(list[18].statusName, GetCaption(1499));
    EXPECT_EQ(list[19].statusName, QStringLiteral("Cup"));
    EXPECT_EQ(SaveReservationStatus(*data_, 999, {{"Name", "Gone"}}).message, kMsgRowGone);
}

TEST_P(ResourceDetailsTest, ARoomStartsInUseAndAnythingIsAccepted) {
    QVariantMap room = NewRoomValues();
    EXPECT_TRUE(room.value("InUse").toBool());
    room.insert("Name", "");
    room.insert("Number", 4);
    const int a = SaveRoom(*data_, 0, room).id;
    const int b = SaveRoom(*data_, 0, {{"Name", "Studio"}, {"Number", 4}, {"Capacity", 20}, {"InUse", false}}).id;
    ASSERT_GT(b, a);
    auto rooms = RoomsList(*data_);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_TRUE(rooms[0].value("InUse").toBool());
    EXPECT_FALSE(rooms[1].value("InUse").toBool());
    EXPECT_TRUE(DeleteRoom(*data_, a));
    EXPECT_EQ(RoomsList(*data_).size(), 1u);
    EXPECT_EQ(SaveRoom(*data_, a, {{"Name", "Gone"}}).message, kMsgRowGone);
}

VELDESK_INSTANTIATE_ENGINES(ResourceDetailsTest);

}  // namespace
