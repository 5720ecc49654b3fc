// How the bank files walk a batch: which rows become one debit, with which amount and whose
// data.
#include "billing/debit_walk.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

BankDebit row(int recNo, int client, std::optional<int> type, double amount, int status = 0) {
    BankDebit d;
    d.recNo = recNo;
    d.clientId = client;
    d.type = type;
    d.amount = Money::fromDouble(amount);
    d.status = status;
    return d;
}

// "recNo:amount" of each debit written.
QStringList walk(const std::vector<BankDebit>& rows, bool grouping) {
    QStringList out;
    WalkBatchDebits(rows, grouping, [&](const BankDebit& last, Money amount) {
        out << QStringLiteral("%1:%2").arg(last.recNo).arg(amount.toString());
        return true;
    });
    return out;
}

}  // namespace

TEST(DebitWalk, GroupsConsecutiveRowsOfOneClient) {
    const std::vector<BankDebit> instalments{row(1, 7, 1, 10.0), row(2, 7, 1, 12.345), row(3, 7, 1, 5.0),
                                             row(4, 8, 1, 3.0)};
    EXPECT_EQ(walk(instalments, false), QStringList({"1:10.0000", "2:12.3450", "3:5.0000", "4:3.0000"}));
    // The sum is brought to cents at each step (22.345 -> 22.34), the debit has the last row's data.
    EXPECT_EQ(walk(instalments, true), QStringList({"3:27.3400", "4:3.0000"}));

    // Type 0 rows are grouped whatever the switch; a row without a type never; a row that is not
    // open is passed over without closing the group; the group open at the end is written.
    const std::vector<BankDebit> mixed{row(1, 7, 0, 10.0), row(2, 7, 0, 5.0, 8), row(3, 7, 0, 2.5),
                                       row(4, 7, std::nullopt, 4.0), row(5, 9, 0, 1.0), row(6, 9, 0, 1.0)};
    EXPECT_EQ(walk(mixed, false), QStringList({"3:12.5000", "4:4.0000", "6:2.0000"}));
    EXPECT_EQ(walk(mixed, true), QStringList({"3:12.5000", "4:4.0000", "6:2.0000"}));
    EXPECT_TRUE(walk({}, true).isEmpty());
}

TEST(DebitWalk, AGroupThatSumsToNothingKeepsToItsClient) {
    // Client 7's amounts net to zero or less: its group is closed at the change of client and
    // handed over as it is, never added to client 8's debit.
    EXPECT_EQ(walk({row(1, 7, 0, 10.0), row(2, 7, 0, -10.0), row(3, 8, 0, 30.0)}, false),
              QStringList({"2:0.0000", "3:30.0000"}));
    EXPECT_EQ(walk({row(1, 7, 0, -15.0), row(2, 8, 0, 30.0), row(3, 8, 0, 0.0)}, false),
              QStringList({"1:-15.0000", "3:30.0000"}));
}

TEST(DebitWalk, ReportsEveryRowToTheProgressWhichMayStopIt) {
    QList<int> done;
    int written = 0;
    const auto count = [&](const BankDebit&, Money) { return ++written > 0; };
    EXPECT_TRUE(WalkBatchDebits({row(1, 7, 1, 1.0, 5), row(2, 7, 1, 1.0)}, false, count,
                                [&](int d, int total) { done << d * 10 + total; return true; }));
    EXPECT_EQ(done, QList<int>({12, 22}));
    EXPECT_EQ(written, 1);
    // Stopped after the first row: the group it opened is not handed over.
    written = 0;
    EXPECT_FALSE(WalkBatchDebits({row(1, 7, 0, 1.0), row(2, 7, 0, 1.0)}, false, count,
                                 [](int d, int) { return d < 1; }));
    EXPECT_EQ(written, 0);
}
