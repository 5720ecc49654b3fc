#pragma once
// The unattended sun-bed kiosk without its windows: who stands at it (a member by his card or
// code, a skin-type code, or nobody when the settings allow it), the bed he picks, and the
// booking and payment screen of that bed: the session's length and price, the money entered
// through the coin and note acceptor or taken from the member's minutes card, and START, which
// books the session and its money in one transaction.
//
// Money: the coins and notes are counted in the point of sale's cash box with the payment they
// make, never before; the price is booked as the session's payment in the open cash session, a
// member's rest goes onto his minutes card as a minutes-card sale, an anonymous user's rest
// (he is warned before START) is booked with the session. The minutes card is charged once, at
// START. Without an open cash session or without an acceptor the kiosk takes no money.
#include "core/base/money.h"
#include "platform/coin_acceptor.h"
#include "resources/sunbed_checks.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

inline constexpr int kMsgSunbedUnknownCode = 45;
inline constexpr int kMsgSunbedWelcome = 97;
inline constexpr int kMsgSunbedSkinType = 181;        // %1 the skin type
inline constexpr int kMsgSunbedInsertMoney = 184;
inline constexpr int kMsgSunbedNotEnoughMoney = 188;
inline constexpr int kMsgSunbedNoSkinType = 189;      // %1 the member's name
inline constexpr int kMsgSunbedHello = 190;           // %1 the member's name
inline constexpr int kMsgSunbedTooFewMinutes = 197;   // %1 the shortest session
inline constexpr int kMsgSunbedSessionDoesNotFit = 145;
inline constexpr int kMsgSunbedHint = 204;
// No open cash session at this point of sale, or no acceptor: the kiosk takes no money.
inline constexpr int kMsgSunbedNoMoneyTaken = 6960;
// %1 what an anonymous user entered beyond the price: it is not given back; Yes starts.
inline constexpr int kMsgSunbedRestNotReturned = 6961;
inline constexpr int kMsgSunbedLeaveWithoutSession = 6963;  // %1 the money entered
inline constexpr int kSunbedStayOpen = -1;                   // Close: the user stays on the screen
// The session or its money could not be booked: nothing was taken.
inline constexpr int kMsgSunbedNotBooked = 6962;
inline constexpr int kCaptionSunbedAnonymous = 443;   // the line's name of a user who is no member
inline constexpr int kCaptionSunbedMinutesPerUnit = 1098;

// Who stands at the kiosk.
struct SunbedKioskUser {
    bool identifiedMember = false;
    bool anonymous = false;
    int memberNumber = 0;
    int skinType = 0;     // 1..4, 0 none
    int enteredCode = 0;
    QString memberName;
    int greeting = kMsgSunbedWelcome;  // the welcome panel's message and its argument
    QStringList greetingArgs;
    bool refused = false;              // shown two seconds, then the welcome state
};

// The member's skin type as his tanning record holds it; 0 when it is not 1..4 or he has none.
int MemberSkinType(const TData& data, int memberNumber);

// By identification number: a member by it (his skin type from his record, else refused with
// 189 and his name), else a code whose first digit is 1..4 is a skin-type code (181, no member),
// else refused with 45.
SunbedKioskUser IdentifySunbedUserByCode(const TData& data, qint64 code);
// By bar code: a member (as above), else 45.
SunbedKioskUser IdentifySunbedUserByBarcode(const TData& data, const QString& code);

// By the member's number (his chip card): as by his code.
SunbedKioskUser IdentifySunbedMember(const TData& data, int memberNumber);

// The chip-card reader's poll (every 500 ms, only without AutCheckin): a card seen on two polls
// in a row is read once; a member's card with HasCard identifies him, a card of nobody's number
// or of a member without HasCard is refused (45), a failed read is tried again; taking the card
// out after it was read returns to the welcome state.
class ChipCardReader;
class SunbedCardPoll {
public:
    enum class Action { None, Identify, Refuse, Reset };
    struct Result {
        Action action = Action::None;
        int memberNumber = 0;
    };
    Result Tick(const TData& data, ChipCardReader* reader);

private:
    bool busy_ = false;
    bool handled_ = false;
    int ticks_ = 0;
};

// What a click on a bed does.
struct SunbedBedChoice {
    bool open = false;      // open the booking screen for the bed
    bool reset = false;     // the kiosk returns to its welcome state
    int message = 0;        // shown first (192, 193)
    QStringList args;
};
// Without a skin type nothing happens unless SBNoCard lets him on as an anonymous user (skin
// type 1); with NotOccupSB a bed that is not free returns to the welcome state; an identified
// member keeps his spacing between sessions (192, 193).
SunbedBedChoice ChooseSunbed(const TData& data, SunbedKioskUser& user, const TSunbedPanel& panel, const WorkstationSettings& s,
                             const QDateTime& now);

// The beds of the first sun-bed booking group: its resources whose sun bench exists, at most
// eight, with their bench's times, information and the minutes a currency unit buys. Unlike the
// reservation kiosk's tanning screen, a bed is shown whether or not it is active or visible and
// whoever stands at the kiosk: he pays for his minutes here.
std::vector<TSunbedPanel> LoadSunbedKioskPanels(const TData& data, const QDateTime& now);
// The name of the panel's resource.
QString SunbedResourceName(const TData& data, int resId);

// The pieces of a sum the acceptor reported in one poll, by the channels' values, largest
// first (a sum that no channel value makes leaves its rest as one piece of no known value).
std::vector<int> SplitIntoPieces(int cents, const CoinChannels& channels);
// The acceptor's channel values as the workstation's coin-reader settings choose them (coins 1 to
// 6: 5, 10, 20, 50 cents, 1 and 2 euro; notes 1 to 4: 5, 10, 20 and 50 euro); a channel set to
// 0 keeps the acceptor's own value.
CoinChannels CoinChannelsFromSettings(const WorkstationSettings& s);

// What the booking screen asks of the program.
struct SunbedBookingHooks {
    // Yes/No by number; no hook: No.
    std::function<bool(int message, const QStringList& args)> confirm;
    // The tanning ticket of the new line (PrintResTicket). No hook: none.
    std::function<void(TData& data, int lineId)> printTanningTicket;
    // The access level the payments are taken under.
    int accessLevel = 0;
};

struct SunbedStartOutcome {
    int message = 0;
    QStringList args;
    int lineId = 0;
    bool booked() const { return lineId > 0; }
};

// TfrmCliSunReserv's logic, kept by the kiosk for its life.
class SunbedBookingScreen {
public:
    explicit SunbedBookingScreen(TData& data) : data_(data) {}

    // Prepares the screen for the bed and the user: the limits of his skin type (a first
    // session, or anyone not identified, cut to Percent1stSession), the price and whether money
    // can be taken (an open cash session at this point of sale and an acceptor).
    void Prepare(const TSunbedPanel& panel, const SunbedKioskUser& user, const QDateTime& now);
    bool takesMoney() const { return takesMoney_; }

    int MinMinutes() const { return minMinutes_; }
    int MaxMinutes() const { return maxMinutes_; }
    int RecommendedMinutes() const { return recommended_; }
    int ChosenMinutes() const { return chosen_; }
    Money Price() const { return price_; }
    // Coins, notes and card money entered.
    Money EnteredMoney() const { return coinMoney() + fromCard_; }
    Money FromCard() const { return fromCard_; }
    // The member's minutes-card balance less what this use took from it.
    Money CardBalance() const;
    const std::vector<int>& Pieces() const { return pieces_; }
    const SunbedKioskUser& user() const { return user_; }
    const TSunbedPanel& panel() const { return panel_; }

    // The minutes the user set; the price follows.
    void SetChosenMinutes(int minutes);
    // The acceptor's credit after a poll: what it holds beyond the coins entered so far is split
    // into the pieces it is made of (by the acceptor's channel values), each counted once. The
    // acceptor is the owner's, who sets its credit to AcceptorCredit() after a START or close.
    void NewCredit(Money acceptorCredit, const CoinChannels& channels = {});
    // The arrows: 0.50 (or the rest) from the member's minutes card into the money entered, or
    // back. Nothing for someone who is not an identified member. Nothing is written: the card is
    // charged at START.
    void MoneyFromCard();
    void MoneyToCard();

    // START (only ever pressed by the user: the time-out ends the use, it never starts a
    // session): 6960 when no money can be taken, 197, 188, 140 and 145, 6961 asked for an
    // anonymous rest; then the line, its payment, a member's rest onto his card, the card's
    // charge and the coins counted, in one transaction (6962 when it failed: nothing written).
    SunbedStartOutcome Start(const QDateTime& now, const SunbedBookingHooks& hooks);
    // Ends the use (the close button, the time-out): a member's coins go onto his minutes card
    // (a minutes-card sale, counted in the cash box, one transaction). An anonymous user who
    // leaves money without a session is asked first (6963, when `ask`; No: kSunbedStayOpen and
    // nothing changes); his money is then booked as the bed's takings in the open cash session
    // and counted, so no money waits on the kiosk booked nowhere. 0 when done, else the message of
    // a failed booking.
    int Close(const SunbedBookingHooks& hooks, const QDateTime& now, bool ask = true);
    // What an acceptor's credit must be set to after a START or a close.
    Money AcceptorCredit() const { return coinMoney(); }

private:
    Money coinMoney() const;
    void updatePrice();
    void minutesForCredit();
    bool bookTopUp(int memberNumber, Money amount, const SunbedBookingHooks& hooks);

    TData& data_;
    TSunbedPanel panel_;
    SunbedKioskUser user_;
    bool takesMoney_ = false;
    int minMinutes_ = 0, maxMinutes_ = 0, recommended_ = 0, chosen_ = 0;
    Money price_;
    std::vector<int> pieces_;   // coins and notes entered and not yet booked, in cents
    Money fromCard_;
    Money cardBalance_;
};

}  // namespace vd
