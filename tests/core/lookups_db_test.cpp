/*
 * Runs the name lookups for users and payment methods and the holiday check against rows it
 * inserts itself, on each instantiated database engine.
 */
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

class LookupsTest : public EngineTest {};

TEST_P(LookupsTest, NamesByNumber) {
    auto data = db().openData();
    TData::setInstance(data.get());
    QSqlDatabase d = data->database();
    execSql(d, "DELETE FROM Captions WHERE ID IN (142, 1135)");
    execSql(d, "INSERT INTO Captions (ID, English) VALUES (142, 'Cash'), (1135, 'Basket')");
    // The captions were changed by plain SQL, so cached texts are dropped before the lookups read
    // them.
    invalidateTexts();
    execSql(d, "INSERT INTO Users (Number, Name) VALUES (?, ?)", {4, "Petra"});
    execSql(d, "INSERT INTO PaymentMethods (ID, Name) VALUES (?, ?)", {12, "Voucher"});
    execSql(d, "INSERT INTO holidays (Dt) VALUES (?)", {QDate(2026, 12, 25)});

    EXPECT_EQ(GetUserNameByNumber(*data, 4), "Petra");
    EXPECT_EQ(GetUserNameByNumber(*data, 5), "");
    EXPECT_EQ(GetPayMethodName(*data, 1), "Cash");
    // Two method numbers take their names from captions: 1 gives caption 142 and 777 gives 1135.
    // Number 12 comes from PaymentMethods, and the unknown 13 gives an empty text.
    EXPECT_EQ(GetPayMethodCaption(*data, 777), "Basket");
    EXPECT_EQ(GetPayMethodName(*data, 12), "Voucher");
    EXPECT_EQ(GetPayMethodName(*data, 13), "");
    EXPECT_FALSE(IsNotHoliday(*data, QDate(2026, 12, 25)));
    EXPECT_TRUE(IsNotHoliday(*data, QDate(2026, 12, 24)));
    TData::setInstance(nullptr);
    invalidateTexts();
}

VELDESK_INSTANTIATE_ENGINES(LookupsTest);
