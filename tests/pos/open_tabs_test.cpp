// The client tab's reading of the key: the battery warning below 159, the lock's bit, and when a
// key may be taken back at check-out.
#include "desk/reader_codes.h"
#include "pos/open_tabs.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(OpenTabsKeyState, TheBatteryWarnsBelow159AndTheLockIsItsSecondBit) {
    EXPECT_TRUE(BatteryLow(158));
    EXPECT_FALSE(BatteryLow(159));
    EXPECT_FALSE(BatteryLow(255));
    EXPECT_TRUE(LockClosed(2));
    EXPECT_TRUE(LockClosed(3));
    EXPECT_FALSE(LockClosed(1));
    EXPECT_FALSE(LockClosed(4));
    // The reader's state buffer: locker 0x0105, state 2, group 42 (BCD), battery 0x9E = 158.
    const QByteArray state = QByteArray::fromHex("0000010542029e");
    const TabKeyState key = TabKeyStateOf(DecodeMegalockKey(state));
    EXPECT_EQ(key.battery, 158);
    EXPECT_EQ(key.group, 42);
    EXPECT_EQ(key.locker, 0x0105);
    EXPECT_TRUE(LockClosed(key.lockState));
}

TEST(OpenTabsKeyState, AClosedLockMayGoBackOnlyInTheGroupNotCheckLockNames) {
    struct Case {
        bool tabEmpty;
        bool lockClosed;
        const char* notCheckLock;
        int group;
        bool allowed;
    };
    const Case cases[] = {
        {true, true, "2", 2, true},    // the default names group 2
        {true, true, "2", 3, false},
        {true, false, "2", 3, true},   // an open lock goes back in any group
        {false, false, "2", 2, false}, // never with lines on the tab
        {true, true, "", 0, true},     // no number counts as 0
        {true, true, "x", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notCheckLock << " group " << c.group);
        EXPECT_EQ(CheckoutAllowed(c.tabEmpty, c.lockClosed, QString::fromLatin1(c.notCheckLock), c.group), c.allowed);
    }
    EXPECT_EQ(KeyListCloseMessage(true, true), kMsgTakeKeyBack);
    EXPECT_EQ(KeyListCloseMessage(false, true), 0);
    EXPECT_EQ(KeyListCloseMessage(true, false), 0);
}

TEST(OpenTabsKeyState, AKitchenTicketIsDueForAnUnprintedDishWithAPrinterSet) {
    TabLine dish;
    dish.values.dish = true;
    TabLine printed = dish;
    printed.printed = true;
    TabLine drink;
    EXPECT_TRUE(TabNeedsKitchenTicket({drink, dish}, true, 0));
    EXPECT_FALSE(TabNeedsKitchenTicket({drink, printed}, true, 0));
    EXPECT_FALSE(TabNeedsKitchenTicket({dish}, false, 0));
    EXPECT_FALSE(TabNeedsKitchenTicket({dish}, true, -1));
}
