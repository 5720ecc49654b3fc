#pragma once
// Open tabs by key and by client: what the register puts on a key's tab, the penalty line at
// check-out, the key's state on the client tab (battery, lock, group), which tab screen the tab
// key opens, paying a tab and taking the key back. The tab lines themselves are written through
// their key link's write path (desk/key_links.h); the order of a paid tab through the ledger.
#include "core/base/money.h"
#include "desk/key_links.h"
#include "ledger/orders.h"
#include "pos/payment_service.h"
#include "pos/restaurant_tickets.h"
#include "pos/ticket_builders.h"

#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct MegalockKey;
struct RegisterSale;

// Captions and messages of the tab screens.
inline constexpr int kCapTabScreen = 448;      // both screens' title
inline constexpr int kCapNoKeyRead = 445;      // the tab key read no key
inline constexpr int kCapKeyNotLinked = 449;   // the key read is linked to nobody
inline constexpr int kCapPenalty = 471;        // the penalty line and its key
inline constexpr int kCapBatteryLow = 518;
inline constexpr int kCapLockClosed = 519;
inline constexpr int kCapKeyGroup = 521;
inline constexpr int kCapLocker = 517;
inline constexpr int kCapGroupView = 419;
inline constexpr int kCapTabInscription = 41;
inline constexpr int kCapTabClubCard = 129;
inline constexpr int kCapTabProduct = 143;
inline constexpr int kCapTabAmount = 139;
inline constexpr int kCapTabPrice = 144;
inline constexpr int kCapTabKey = 823;
inline constexpr int kCapTabName = 378;
inline constexpr int kCapTabPay = 140;
inline constexpr int kCapTabClose = 92;
inline constexpr int kMsgTakeKeyBack = 153;    // yes/no: the tab is empty, take the key back?
// "Delete this line from the tab?" (yes/no), asked before a tab line is deleted.
inline constexpr int kMsgDeleteTabLine = 6460;

// The register's sale as tab lines: each line as it was charged (the amount the grid shows, the
// catalogue's name, VAT and dish), the discount spread so that the lines add up to the sale's
// total and the discount line itself left out, lines without a product left out.
std::vector<TabLineValues> TabLinesOfSale(const std::vector<OrderLineInput>& priced, int pos, int waiterId);
// MoveSaleLinesToTab: the register's sale onto the link's tab in one transaction; the new lines'
// keys (empty when the link is gone or nothing was to be put on).
std::vector<int> MoveSaleLinesToTab(TData& data, const RegisterSale& sale, int idLink, int pos);

// The penalty line of a check-out: one unit of `amount` at `vatPercent`, its VAT split from it
// (10.00 at 21 %: 8.26 and 1.74), no product.
TabLineValues PenaltyLine(Money amount, double vatPercent, int pos, int userNo);
// Puts it on the link's tab; the line's key, 0 when the link is gone.
int AddPenaltyLine(TData& data, int idLink, Money amount, double vatPercent, int pos, int userNo);

// The key's state on the client tab, from the last key the reader read.
struct TabKeyState {
    int battery = 255;
    int lockState = 0;
    int group = 0;
    int locker = 0;
};
TabKeyState TabKeyStateOf(const MegalockKey& key);
// The battery warning shows below 159.
bool BatteryLow(int battery);
// The lock is closed when the bit of value 2 is set.
bool LockClosed(int lockState);
// Whether the key may be taken back at check-out: its tab is empty and its lock is open, or the
// key belongs to the group `notCheckLock` names (a whole number; none counts as 0).
bool CheckoutAllowed(bool tabEmpty, bool lockClosed, const QString& notCheckLock, int group);

// Which screen the register's tab key opens.
enum class TabKeyRoute { KeyList, ClientTab, NoKey, NotLinked };
struct TabKeyChoice {
    TabKeyRoute route = TabKeyRoute::NoKey;
    int caption = 0;                 // 445 or 449 for the refusals
    std::optional<KeyLinkRow> link;  // the link the screen opens on (none: an empty key list)
};
// With `crCheckin` the key list, on the current member's link or else the first; otherwise the
// key read (`keyCode`, empty or "0" when none): its link's client tab, or the caption why not.
TabKeyChoice ChooseTabScreen(const TData& data, bool crCheckin, int currentMember, const QString& keyCode);

// How many links the link's group has (1 for a link of no group, 0 when it is gone).
int KeyLinkGroupSize(const TData& data, int idLink);

// Every key in use, in the order of their numbers (the key list).
std::vector<KeyLinkRow> KeyLinksInUse(const TData& data);

// The question when the key list closes: 153 when the current link's tab is empty, else none.
int KeyListCloseMessage(bool currentTabEmpty, bool anyLink);

// A tab as it is paid: the link (or its group) and its lines as read when the payment opens.
struct TabToPay {
    KeyLinkRow link;
    bool group = false;
    std::vector<TabLine> lines;
    Money total;
};
std::optional<TabToPay> ReadTabToPay(const TData& data, int idLink, bool group);
// The payment screen of the tab (TabPayment on, the link's name and member): its order is
// written from exactly these lines, and they are claimed off the tab in the booking's
// transaction; lines another desk paid or deleted meanwhile refuse the payment (message 4820).
PaymentSession TabPaymentSession(TData& data, const PaymentSetUp& setUp, const TabToPay& tab, PaymentContext context = {});
// The lines as the open-tab ticket prints them.
std::vector<TabTicketLine> TabTicketLines(const std::vector<TabLine>& lines);

// A kitchen ticket is due after lines were put on a tab: the setting PrintDishes is on, a kitchen
// printer is set (not -1) and a line is a dish not printed yet.
bool TabNeedsKitchenTicket(const std::vector<TabLine>& lines, bool printDishes, int kitchenPrinter);
// The kitchen ticket of the tab's dishes not printed yet, with an empty waiter and table text;
// the tab lines it prints. A tab line carries no course: its dishes print as one group.
RestaurantTicket TabKitchenTicket(const std::vector<TabLine>& lines, const QDateTime& now = {});
// After the sale went onto the link's tab: the kitchen ticket when one is due
// (TabNeedsKitchenTicket), its lines marked printed once `sink` took it; the lines printed.
int PrintTabKitchenTicket(TData& data, int idLink, bool printDishes, int kitchenPrinter, const TicketSink& sink,
                          const QDateTime& now = {});

}  // namespace vd
