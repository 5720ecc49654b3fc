#pragma once
// The day-ticket sale of the manual access desk: visitors who are not members each get a key
// linked to them and a day ticket (an inscription type of kind 3); their visits are registered and
// the whole group is paid at once on the payment screen. The desk collects the visitors (the key
// read, the ticket chosen) and this writes them all in one transaction, so a sale that fails
// leaves no link and no visit behind.
#include "core/base/money.h"
#include "ledger/payment_booking.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace vd {

class TData;

// Messages and captions of the sale
inline constexpr int kMsgDayTicketMoreVisitors = 82;   // another visitor?
inline constexpr int kMsgDayTicketKeyAgain = 83;       // no key linked: try this visitor again?
inline constexpr int kMsgDayTicketKeyLinked = 57;      // the key is linked already: replace it?
inline constexpr int kMsgDayTicketKeyHasTab = 6360;    // the key's holder has an open tab
inline constexpr int kMsgDayTicketKeyInSale = 6361;    // the key went to a visitor of this sale
inline constexpr int kMsgDayTicketKeyLinkedMeanwhile = 6362;  // another desk linked the key meanwhile
inline constexpr int kCapDayTicketVisitor = 443;

// One visitor of the sale.
struct DayTicketVisitor {
    std::int64_t keyCode = 0;
    int groupNo = 0;           // the key's group number, as the reader gave it
    int identKind = 0;         // how the key was read (kIdentKey, kIdentChipCard, kIdentTyped)
    int ticketTypeId = 0;      // the inscription type bought
    int replacesLink = 0;      // IDLink of the key's link staff agreed to replace (question 57); 0 none
};

// What a key read for the sale is.
enum class DayTicketKey {
    Free,         // no link carries it
    Linked,       // linked to somebody: question 57 may replace that link
    OpenTab,      // linked, and its holder has consumption on it: it stays linked
    InThisSale,   // given to a visitor of this sale already
};
// `linkId`, when given, gets the IDLink of the key's link (0 for none).
DayTicketKey CheckDayTicketKey(const TData& data, std::int64_t keyCode, const std::vector<DayTicketVisitor>& sale,
                               int* linkId = nullptr);

struct DayTicketSale {
    int groupLink = 0;              // IDLink of the first visitor's link, the group's number
    std::vector<int> linkIds;       // in the order of the visitors
    std::vector<int> visitIds;
    std::vector<KeyLinkItem> items; // one per visitor, for the payment screen (which adds them up)
    // A sale refused because a key is no longer as staff saw it: the message to show
    // (kMsgDayTicketKeyLinkedMeanwhile, kMsgDayTicketKeyHasTab); nothing was written.
    int refusedMessage = 0;
};

// Writes the sale in one transaction: for each visitor his visit as a key holder (named by his key
// number, dated `visitDate`, the ticket's name) and his key link with the ticket, the visit and
// LinkedTo the first visitor's link. His key must still be as staff saw it: free, or carrying the
// very link he replaces, which goes unless its holder put something on his tab meanwhile. A key
// that is not is refused by message (refusedMessage) and nothing of the sale is written. Throws
// DbError, writing nothing, when a ticket type is gone. Nothing for no visitors.
DayTicketSale SellDayTickets(TData& data, const std::vector<DayTicketVisitor>& visitors, const QDate& visitDate, int userId,
                             const QDateTime& now = QDateTime::currentDateTime());

// Another visit of the day visitor whose key link this is (a holder who is not a member): his
// visit on the link's day ticket, and the link's Inscription and VisitID, in one transaction. The
// visit's ID; 0, writing nothing, when the link is gone.
int CheckinKeyHolder(TData& data, int idLink, const QDate& visitDate, int userId, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
