// The contract list's columns of a staff contract and the times a contract or overwork row is
// saved with.
#include "desk/staff_contracts.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(StaffContracts, TheListJoinsNameAndAddressAndPaysHoursTimesTheRate) {
    struct Case {
        const char* what;
        ContractListRow row;
        const char* fullName;
        const char* fullAddress;
        double sumPay;
    };
    const Case cases[] = {
        {"plain", {"Anna", "", "Vries", "Dijk 1", "1621 AB", "Hoorn", 7.5, Money::fromDouble(12.40)}, "Anna Vries", "Dijk 1 , 1621 AB , Hoorn", 93.00},
        {"interjection", {"Jan", "van", "Dam", "Kade 2", "1000", "Amsterdam", 1.25, Money::fromDouble(10.01)}, "Jan van Dam",
         "Kade 2 , 1000 , Amsterdam", 12.51},  // 12.5125 to the cent
        {"no hours", {"Piet", "", "Bos", "", "", "", 0, Money::fromDouble(15)}, "Piet Bos", " ,  , ", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContractListShown s = ContractListFields(c.row);
        EXPECT_EQ(s.fullName, QString::fromUtf8(c.fullName));
        EXPECT_EQ(s.fullAddress, QString::fromUtf8(c.fullAddress));
        EXPECT_EQ(s.nameWithAddr, QString::fromUtf8(c.fullName) + "  , " + QString::fromUtf8(c.fullAddress));
        EXPECT_EQ(s.sumPay, Money::fromDouble(c.sumPay));
    }
}

TEST(StaffContracts, EmptyTimesAreSavedAsMidnight) {
    const QTime nine(9, 0), noon(12, 0);
    const ContractTimes contract = NormaliseContractTimes({QTime(), nine, QTime(), QTime()}, false);
    EXPECT_EQ(contract.stTime, QTime(0, 0));
    EXPECT_EQ(contract.endTime, nine);
    EXPECT_FALSE(contract.stBreak.isValid());  // a contract has no breaks
    const ContractTimes overwork = NormaliseContractTimes({nine, QTime(), QTime(), noon}, true);
    EXPECT_EQ(overwork.stTime, nine);
    EXPECT_EQ(overwork.endTime, QTime(0, 0));
    EXPECT_EQ(overwork.stBreak, QTime(0, 0));
    EXPECT_EQ(overwork.endBreak, noon);
}
