#pragma once
// The reservation overview of one client (a member, a day visitor or a client group): every
// booking line of the client, newest first, with the texts the list shows, read in one
// statement; where the list opens; and the overview's cancel, which with the self-service entry
// mode (Quikfit) also takes the booking's payment back and reprices the client's other paid
// attendances of that week.
#include "core/base/money.h"
#include "reservations/booking_cancel.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <functional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgConfirmOverviewCancel = 101;  // %1: the resource
inline constexpr int kMsgOverviewBookingPaid = 301;
inline constexpr int kMsgOverviewPaymentInBatch = 7075;
inline constexpr int kMsgOverviewWeekPaid = 7120;     // another attendance of the week was paid
inline constexpr int kMsgOverviewWeekInBatch = 7121;  // a batch collects another attendance of the week
inline constexpr int kMsgOverviewWeekChanged = 7122;  // another desk changed the week's payments
inline constexpr int kCapOverviewTitle = 8;

enum class OverviewClientKind { Member, DayVisitor, Group };

struct OverviewClient {
    OverviewClientKind kind = OverviewClientKind::Member;
    int id = 0;  // member number, day visitor's ID or client group's ID
};

// One line of the list with the texts worked out for it.
struct OverviewLine {
    int id = 0;
    int atomId = 0;
    int resId = 0;
    QDate resDate;
    QTime startTime;
    int cliType = 0;
    int cliNum = 0;
    int qtyBooked = 0;
    int status = 0;
    int extStatus = 0;
    int subscrId = 0;
    Money price;
    QString resName;
    int idBook = 0;
    QDateTime cancelTime;
    QDate bookDate;
    QTime bookTime;
    Money borrMoney;
    int borrVisits = 0;
    Money borrCC;
    // Worked out:
    int qtyCalc = 1;           // QtyBooked for a member's line, else 1
    QString statusStr;         // the booking status's text
    QString extStatusStr;      // 698 (not come) for ExtStatus 0 or 5, else 697
    QString weekday;
    QString actName;           // the booking group's name
    QString cancStatusStr;     // the cancel channel's text
    QString resTypeStr;        // the booking channel's text
    QString penaltyApplied;    // 729 when a no-show penalty sits in a basket (BasketID above 1)
    QTime lightOn;             // the slot's light, when the club has light relays
    QString lightFailures;     // 729 when a light command of the slot failed
};

// The window's title: caption 8, then for a member his full name and for a day visitor his
// name and last name; a group has none.
QString OverviewTitle(const TData& data, const OverviewClient& client);
// The client's name as the title and the overview's ticket give it (a group: none).
QString OverviewClientName(const TData& data, const OverviewClient& client);

// The text of a booking or cancel channel (ResType, CancelType): 0 desk (1497), 1 client (378),
// 2 check-in (1316), 3 "Internet", 4 group (419), 5 series (525); empty for another value.
QString OverviewChannelText(const QVariant& code);

// Whether the club switches lights by relays (a TCPIPRelay row with IDAct above 0): only then
// does the list carry the slot's light columns.
bool OverviewHasLightRelays(const TData& data);

struct OverviewStatement {
    QString sql;
    QVariantList params;
};
OverviewStatement ClientOverviewQuery(const OverviewClient& client, bool withLights);

// The client's lines, newest first (day, then start), the line's ID last; lines whose resource
// is gone are not listed. One statement.
std::vector<OverviewLine> ReadClientOverview(const TData& data, const OverviewClient& client, bool withLights);

// The row the list opens on: walking from the newest, the first that lies on a later day than
// `now`, or today starting later than now or at most 15 whole minutes before it; when the walk
// ends on an earlier day (or runs out), the first row. 0 for an empty list.
int PositionOnCurrentBooking(const std::vector<OverviewLine>& lines, const QDateTime& now);

// The next-week booking is offered while the setting allows it and the line's day plus a week
// is today or later.
bool NextWeekOffered(const OverviewLine& line, const QDate& today, bool resNextWeek);

// The three print options of the overview. Only future and visits done exclude each other:
// clicking one sets it to its box and the other to the opposite.
struct OverviewPrintOptions {
    bool onlyFuture = false;
    bool withoutCancelled = false;
    bool visitsDone = false;
    void clickOnlyFuture(bool ticked) {
        onlyFuture = ticked;
        visitsDone = !ticked;
    }
    void clickVisitsDone(bool ticked) {
        visitsDone = ticked;
        onlyFuture = !ticked;
    }
};

// What the overview asks and tells, so that the logic runs without a window.
struct OverviewCancelHooks {
    std::function<bool(const QString& text)> askYesNo;   // message 101; true: go on
    std::function<void(int message)> tell;                // a refusal
    std::function<bool()> confirmLateCharge;              // as CancelRequest's
    GiveBackHooks giveBack = standardGiveBackHooks();
};

struct OverviewCancelRequest {
    int lineId = 0;
    bool mayCancel = false;  // the user holds right 39
    bool quikfit = false;    // the self-service entry mode
    QDateTime now = QDateTime::currentDateTime();
};

enum class OverviewCancelOutcome { Nothing, Declined, Refused, Cancelled, Removed };

struct OverviewCancelResult {
    OverviewCancelOutcome outcome = OverviewCancelOutcome::Nothing;
    int message = 0;              // the refusal told
    CancelResult cancel;          // the normal cancel's result
    int repriced = 0;             // Quikfit: payment rows of the week given the new price
    Money newPrice;               // their new price
    bool paymentTakenBack = false;
    GivenBack givenBack;          // Quikfit: what the removed line gave back to its member
};

// The overview's cancel of one line. Without right 39 nothing happens; message 101 is asked
// with the resource's name; No ends it. Normal mode: the booking dialog's cancel with the
// overview's late charge, the line marked cancelled and keeping its price when in time.
// A member of a client group is cancelled like any other line.
// Quikfit: in one transaction the line's reservation payment goes (refused with 301 when paid,
// with 7075 when a direct-debit batch collects it, else its booked payment taken back through
// the ledger), the client's other reservation payments of the week in the line's booking group
// are repriced at the band of their count (V1Price for one, V2Price for two, V3Price above)
// with the one VAT split, an open booked payment of one of them with it (the whole cancel
// refused with 7120 when one of them was paid, 7121 when a batch collects it), the pay week
// follows, and the line leaves by the cancel path (its borrowing given back, a visit its
// check-in counted on its inscription too, its places counted again). The payment rows are
// locked before they are read, as the direct-debit batch locks them.
OverviewCancelResult CancelOverviewLine(TData& data, const OverviewCancelRequest& request, const OverviewCancelHooks& hooks);

}  // namespace vd
