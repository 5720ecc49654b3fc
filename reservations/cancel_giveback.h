#pragma once
// What a booking took from its member when it was made (inscription visits, minutes-card credit,
// club-card credit), given back when the booking is cancelled in time, moved or removed, together
// with the second player booked beside it. Each line gives back once: what it gave back is
// cleared from it in the same transaction, so that a second call finds nothing to give.
#include "core/base/money.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantMap>
#include <functional>

namespace vd {

class TData;

// What the give-back needs of other subsystems' write paths, as functions so that the program
// can hand in the ones it has.
struct GiveBackHooks {
    // Puts `amount` (above 0) back on the member's club card for the booking line, with its
    // payment row; true when the member got it. Empty: club-card credit stays on the line.
    std::function<bool(TData&, int memberNumber, int lineId, int resId, Money amount)> refundClubCard;
    // Takes a day visitor's booking off his guest table (with AutoCreateGuestsTables on).
    // Empty: there are no guest tables to look after.
    std::function<void(TData&, int lineId)> removeFromGuestTable;
};
// The program's: the club-card credit through the member's balance and a closed reservation
// payment by club card (PayReservationByClubCard with a positive amount); a day visitor's
// booking leaves his guest table through the point of sale's guest-table hooks.
GiveBackHooks standardGiveBackHooks();

// A booking line's fields the give-back and the cancel read.
struct CancelLine {
    int id = 0;
    int atomId = 0;
    int resId = 0;
    QDate resDate;
    QTime startTime;
    int status = 0;
    int extStatus = 0;
    int cliType = 0;
    int cliNum = 0;
    int groupId = 0;
    int qtyBooked = 0;
    int resType = 0;
    int subscrId = 0;
    int inscrType = 0;
    int borrVisits = 0;
    Money borrMoney;
    Money borrCC;
    Money price;
    bool secondPlayer = false;  // the line of a second player booked beside a main booking
};
CancelLine cancelLineFromRow(const QVariantMap& row);

// What a give-back returned to the member.
struct GivenBack {
    int inscriptionId = 0;  // where the visits went (0: none)
    int visits = 0;
    Money minutes;          // minutes-card credit
    Money clubCard;         // club-card credit
};

// Gives back what the line borrowed, each amount divided by `divisor` (visits by integer
// division, the minutes-card credit rounded to cents): the visits to the inscription they were
// taken from (InscrType, else SubscrID), the credits to the member (CliNum) when he is stored.
// The line's borrow fields are cleared (a club-card credit only when it was given back), so a
// second call gives nothing. Inside the caller's transaction.
GivenBack UndoReservationBorrowing(TData& data, const CancelLine& line, int divisor, const GiveBackHooks& hooks);

// What CancelSecondPlayers did.
struct SecondPlayerCancel {
    bool done = false;          // false: the line was gone
    int partnerLineId = 0;      // the second player's line that was removed (0: none)
    bool partnerPlayed = false; // his session was confirmed, started or done: half back
    GivenBack partner;          // given back to the second player
    GivenBack own;              // given back for the line itself
};

// Cancels (`markCancelled`: Status srCANCELED, CancelType, CancelTime = `now`) or deletes the
// booking line with its second player: for a main booking the slot's first other line of a
// second player that is not cancelled gets its borrowing back in full and is deleted; the line
// gets its own borrowing back, halved when that second player's session was confirmed, started
// or done; a day visitor's booking leaves his guest table; the slot's places are counted again.
// A line that is cancelled already gives nothing back (what it borrowed was given back or kept
// as a late cancel's charge): it is deleted when asked, else left as it is. One transaction.
// Without `withSecondPlayer` the second player stays: he plays beside another line of the same
// client on the slot (a duplicate line is removed), and the line gets its borrowing back whole.
SecondPlayerCancel CancelSecondPlayers(TData& data, int lineId, bool markCancelled, int cancelType, const GiveBackHooks& hooks,
                                       const QDateTime& now = QDateTime::currentDateTime(), bool withSecondPlayer = true);

}  // namespace vd
