/*
 * Sells tanning sessions at a self-service terminal, from recognising the user to storing the
 * booking and its money. The identifying functions produce a SunbedKioskUser with a skin type,
 * ChooseSunbed decides whether that user may open a bed, and SunbedBookingScreen then turns money
 * into minutes. Prepare has to run first, because it sets the minute limits and whether money is
 * taken. Until Start or Close stores something, coins exist only in pieces_ and card money only in
 * fromCard_. Both methods write in one transaction and clear pieces_ after its commit, so a failed
 * attempt loses no coins.
 */
#include "pos/sunbed_kiosk.h"

#include "core/base/busy_flag.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/coin_counts.h"
#include "ledger/cash_sessions.h"
#include "ledger/minute_credit.h"
#include "ledger/payment_booking.h"
#include "members/member_fields.h"
#include "members/member_card.h"
#include "members/member_lookups.h"
#include "platform/chip_card.h"
#include "platform/coin_acceptor.h"
#include "pos/payment_service.h"
#include "reservations/member_booking.h"
#include "resources/slot_places.h"
#include "resources/sunbenches.h"
#include "core/users/current_user.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

// The leading decimal digit, without a sign: 3047 gives 3.
int firstDigit(qint64 code) {
    const QString t = QString::number(code < 0 ? -code : code);
    return t.isEmpty() ? 0 : t.at(0).digitValue();
}

// Skin types run from 1 to 4; 0 is used for a type that is not known.
bool isSkinType(int t) { return t >= 1 && t <= 4; }

// A member found by his code, card or bar code: his name greets him, his record gives his skin
// type; none there refuses him with 189 (his code says nothing about his skin).
SunbedKioskUser identifyMember(const TData& data, int memberNumber) {
    SunbedKioskUser u;
    u.memberNumber = memberNumber;
    u.memberName = MemberFullNameOf(data, memberNumber);
    u.skinType = MemberSkinType(data, memberNumber);
    // A refused member keeps his number and name for the message, but identifiedMember is not set,
    // and the later steps go by that flag and not by the number.
    if (!isSkinType(u.skinType)) {
        u.skinType = 0;
        u.refused = true;
        u.greeting = kMsgSunbedNoSkinType;
        u.greetingArgs = {u.memberName};
        return u;
    }
    u.identifiedMember = true;
    u.greeting = kMsgSunbedHello;
    u.greetingArgs = {u.memberName};
    return u;
}

SunbedKioskUser refused() {
    SunbedKioskUser u;
    u.refused = true;
    u.greeting = kMsgSunbedUnknownCode;
    return u;
}

}  // namespace

int MemberSkinType(const TData& data, int memberNumber) {
    // A member without a Tanning row, or with a value outside 1 to 4, comes out as 0.
    const int t = scalar(data.database(), QStringLiteral("SELECT SkinType FROM Tanning WHERE PersNo = ?"), {memberNumber}).toInt();
    return isSkinType(t) ? t : 0;
}

SunbedKioskUser IdentifySunbedUserByCode(const TData& data, qint64 code) {
    // Members are looked up first, and the first digit counts as a skin type only when no member
    // is found. The limit matters because the lookup takes an int: a larger code would be cut by
    // the cast and could match somebody else.
    if (code > 0 && code <= std::numeric_limits<int>::max()) {
        if (const std::optional<int> m = FindMemberByIDMethod(data, int(code))) {
            SunbedKioskUser u = identifyMember(data, *m);
            // A member refused for his missing skin type is returned as he is. His code does not
            // go on to the digit rule below, which would let him in as an anonymous user.
            if (!u.refused) u.enteredCode = int(code);
            return u;
        }
    }
    // A skin-type code names nobody: its user pays as an anonymous user.
    const int digit = code > 0 ? firstDigit(code) : 0;
    if (!isSkinType(digit)) return refused();
    SunbedKioskUser u;
    // The digit comes from the full code even where the code does not fit an int: 30000000000
    // gives skin type 3 with enteredCode 0.
    u.enteredCode = code <= std::numeric_limits<int>::max() ? int(code) : 0;
    u.skinType = digit;
    u.greeting = kMsgSunbedSkinType;
    u.greetingArgs = {QString::number(digit)};
    return u;
}

SunbedKioskUser IdentifySunbedUserByBarcode(const TData& data, const QString& code) {
    // A bar code has no skin-type reading, so an unknown one is refused at once.
    if (const std::optional<int> m = FindMemberByBarcode(data, code)) return identifyMember(data, *m);
    return refused();
}

SunbedKioskUser IdentifySunbedMember(const TData& data, int memberNumber) { return identifyMember(data, memberNumber); }

// Called again and again while the terminal waits. handled_ makes a card that stays on the reader
// act once, until it is taken away, and busy_ makes a tick that arrives during a running read
// return without doing anything.
SunbedCardPoll::Result SunbedCardPoll::Tick(const TData& data, ChipCardReader* reader) {
    Result r;
    if (!reader || busy_ || ws().AutCheckin) return r;
    BusyFlag busy(busy_);
    if (!reader->cardPresent()) {
        // Reset is reported only after a card that was handled. One that was removed before its
        // second tick leaves no trace but a cleared counter.
        if (handled_) r.action = Action::Reset;
        handled_ = false;
        ticks_ = 0;
        return r;
    }
    if (handled_ || ++ticks_ < 2) return r;  // one brushed past the reader is not read
    handled_ = true;
    const MemberCardRead card = ReadMemberCard(reader, 0);
    // ticks_ keeps its count here, so the next poll reads straight away instead of waiting for a
    // second tick again.
    if (card.number == -1) {
        handled_ = false;  // read again on the next poll
        return r;
    }
    if (card.number <= 0) {
        r.action = Action::Refuse;
        return r;
    }
    const std::optional<int> member = FindMemberByNumber(data, card.number, card.clubId);
    // A number that belongs to no member reports no action of its own, and the card stays handled
    // until it is removed.
    if (!member) return r;
    const bool hasCard = scalar(data.database(), QStringLiteral("SELECT HasCard FROM Members WHERE Number = ?"), {*member}).toBool();
    // The number on the card is not enough: the member's record must also say that he has a card.
    // The member number is filled in either way.
    r.action = hasCard ? Action::Identify : Action::Refuse;
    r.memberNumber = *member;
    return r;
}

// Checks the skin type, then the bed, then the time since the member's last sessions, and sets
// open only when nothing stopped it. It also writes to user, so the same object has to be handed
// on to the booking screen.
SunbedBedChoice ChooseSunbed(const TData& data, SunbedKioskUser& user, const TSunbedPanel& panel, const WorkstationSettings& s,
                             const QDateTime& now) {
    SunbedBedChoice c;
    user.anonymous = false;
    if (!isSkinType(user.skinType)) {
        if (!s.SBNoCard) return c;  // not even the welcome state
        // A user without a skin type goes on as an anonymous one with type 1, if the settings
        // allow it. Clearing identifiedMember keeps the spacing check below and the card credit
        // from applying to him.
        user.identifiedMember = false;
        user.anonymous = true;
        user.skinType = 1;
    }
    c.reset = true;
    // With this setting on, only a free bed can be chosen. With it off, a bed in session may be
    // chosen too, and Start then begins when that session ends.
    if (s.NotOccupSB && GetSunbedStateByBookTime(data, panel.ResID, now).state != sbFREE) return c;
    // The spacing between sessions needs a history, which an anonymous user does not have.
    if (user.identifiedMember) {
        const TanningSessionNumber n = GetTanningSessionNumber(data, user.memberNumber, now.date(), s.RestartnewSessionAfter);
        const TanningSpacing spacing = CheckTanningSpacing(n, now, s.PauseBetween1and2, s.NextVisitAfter);
        if (spacing.message != 0) {
            c.message = spacing.message;
            c.args = {QString::number(spacing.hours)};
            return c;
        }
    }
    c.open = true;
    return c;
}

// Builds at most eight panels, all from the tanning book group with the lowest ID; without such a
// group the list is empty. The states belong to the moment now, so they have to be refreshed as
// time goes on.
std::vector<TSunbedPanel> LoadSunbedKioskPanels(const TData& data, const QDateTime& now) {
    std::vector<TSunbedPanel> out;
    const QSqlDatabase db = data.database();
    const QVariant group = scalar(db, QStringLiteral("SELECT ID FROM BookGroupNames WHERE Tanning = ? ORDER BY ID LIMIT 1"), {true});
    if (!group.isValid()) return out;
    // The join leaves out resources that have no sunbench record.
    QSqlQuery r = execSql(db, QStringLiteral("SELECT r.ID, r.SB, r.MinutePrice, s.Info FROM Resourses r "
                                             "JOIN Sunbenches s ON s.IDS = r.SB WHERE r.IDBook = ? ORDER BY r.ID"),
                          {group});
    while (r.next() && out.size() < 8) {
        TSunbedPanel p;
        p.InUse = true;
        p.ResID = r.value(0).toInt();
        p.SunbedID = r.value(1).toInt();
        p.BookGroupID = group.toInt();
        p.MinutePrice = r.value(2).toDouble();
        p.Info = r.value(3).toString();
        p.ActivationTime = GetSunbedActivationTime(data, p.SunbedID);
        p.CoolDownTime = GetSunbedCoolDownTime(data, p.SunbedID);
        ShowSunbedPanelState(data, p, GetSunbedStateByBookTime(data, p.ResID, now), now);
        out.push_back(p);
    }
    return out;
}

QString SunbedResourceName(const TData& data, int resId) {
    return scalar(data.database(), QStringLiteral("SELECT Name FROM Resourses WHERE ID = ?"), {resId}).toString();
}

std::vector<int> SplitIntoPieces(int cents, const CoinChannels& channels) {
    std::vector<int> values;
    // Channels at 0 must be left out: the loop below would never end with a value of 0, as the
    // rest would not shrink.
    for (const int c : channels.coins)
        if (c > 0) values.push_back(c);
    for (const int n : channels.notes)
        if (n > 0) values.push_back(n);
    std::sort(values.rbegin(), values.rend());
    std::vector<int> out;
    int rest = cents;
    // Takes the largest value as often as it fits, then the next: 380 cents with 200, 100, 50, 20
    // and 10 give one of each. A value set on two channels does no harm, since the first has
    // already used up what fits.
    for (const int v : values)
        while (rest >= v) {
            out.push_back(v);
            rest -= v;
        }
    // What no channel can make up stays as one odd piece, so the pieces add up to cents in every
    // case.
    if (rest > 0) out.push_back(rest);
    return out;
}

// --- the booking screen

Money SunbedBookingScreen::coinMoney() const {
    // The sum is made from pieces_ each time instead of being stored beside it, so the money on
    // screen and the coins handed to CountCoinsTaken cannot drift apart.
    Money m;
    for (const int c : pieces_) m += Money::fromCents(c);
    return m;
}

// The credit as read by Prepare, less what was moved to this session. The stored credit does not
// change before Start: 10.00 with 1.50 moved shows 8.50.
Money SunbedBookingScreen::CardBalance() const { return cardBalance_ - fromCard_; }

void SunbedBookingScreen::Prepare(const TSunbedPanel& panel, const SunbedKioskUser& user, const QDateTime& now) {
    const WorkstationSettings& s = ws();
    panel_ = panel;
    user_ = user;
    // Card money starts from nothing, while pieces_ is left alone: coins that are not yet booked
    // still count when another bed is prepared.
    fromCard_ = Money();
    cardBalance_ = Money();
    if (user_.identifiedMember)
        cardBalance_ = Money::fromVariant(scalar(data_.database(), QStringLiteral("SELECT Minutes FROM Members WHERE Number = ?"),
                                                 {user_.memberNumber}));
    const MemberBookingHooks booking = standardMemberBookingHooks();
    // Money needs a till, a coin reader and an open cash session. Without one of them NewCredit
    // ignores the acceptor and Start refuses. The hook is tested before it is called, since it may
    // be empty.
    takesMoney_ = s.Pos != 0 && s.CoinReaderPort > 0 && booking.cashSessionOpen && booking.cashSessionOpen(data_, s.Pos);
    const int n = std::clamp(user_.skinType, 1, 4);
    const std::optional<QVariantMap> bench = SunbenchRow(data_, panel_.SunbedID);
    // The bench has one set of columns per skin type, such as T2MIN, T2MAX and T2 for type 2. A
    // missing bench or an empty column gives 0, and for the shortest time 0 is replaced by 2
    // minutes.
    const auto field = [&](const QString& name) { return bench ? valueOf(*bench, name).toInt() : 0; };
    TanningMinuteRange range;
    range.shortest = field(QStringLiteral("T%1MIN").arg(n));
    if (range.shortest == 0) range.shortest = 2;
    range.longest = field(QStringLiteral("T%1MAX").arg(n));
    range.recommended = field(QStringLiteral("T%1").arg(n));
    // An anonymous user is treated as having his first session each time, because nothing is known
    // about earlier ones, and so gets the first session's range.
    const bool first = !user_.identifiedMember ||
                       GetTanningSessionNumber(data_, user_.memberNumber, now.date(), s.RestartnewSessionAfter).number == 1;
    if (first) range = FirstSessionMinutes(range, s.Percent1stSession);
    minMinutes_ = range.shortest;
    maxMinutes_ = range.longest;
    recommended_ = range.recommended;
    // This value lasts only on a bed whose MinutePrice is 0. Otherwise minutesForCredit, called
    // below, replaces it by the minutes the entered money buys.
    chosen_ = range.recommended;
    updatePrice();
    minutesForCredit();
}

void SunbedBookingScreen::updatePrice() {
    // MinutePrice is the number of minutes one unit of money buys, not the price of a minute: at
    // 2, ten minutes cost 5.00. Testing for a positive value also avoids a division by zero.
    price_ = panel_.MinutePrice > 0 ? RoundToCents(Money::fromUnits(chosen_).times(1.0 / panel_.MinutePrice)) : Money();
}

void SunbedBookingScreen::minutesForCredit() {
    if (panel_.MinutePrice == 0) return;
    // The reverse of updatePrice, cut down to whole minutes: at 2 minutes per unit, 5.25 buys 10.5
    // and so 10 minutes. The price is then 5.00, and 0.25 is left over as rest.
    const int minutes = int(EnteredMoney().times(panel_.MinutePrice).raw() / Money::kScale);
    chosen_ = std::min(minutes, maxMinutes_);
    updatePrice();
}

void SunbedBookingScreen::SetChosenMinutes(int minutes) {
    // Never past the skin type's longest session (or the first session's cut).
    chosen_ = std::clamp(minutes, 0, std::max(0, maxMinutes_));
    updatePrice();
}

void SunbedBookingScreen::NewCredit(Money acceptorCredit, const CoinChannels& channels) {
    // The owner keeps the acceptor's credit at the coins not yet booked (AcceptorCredit): what
    // it holds beyond them came in since.
    const int64_t cents = (acceptorCredit - coinMoney()).raw() / 100;
    // With 5.00 at the acceptor and 3.00 in pieces_, 200 cents are new. A poll that repeats a
    // known credit comes to 0 and adds nothing.
    if (cents <= 0) return;
    if (!takesMoney_) return;  // the acceptor is off then; a late poll is not money taken
    for (const int p : SplitIntoPieces(int(cents), channels)) pieces_.push_back(p);
    minutesForCredit();
}

void SunbedBookingScreen::MoneyFromCard() {
    if (!user_.identifiedMember) return;
    const Money left = CardBalance();
    if (left <= Money()) return;
    // Moves 50 cents at a time, or whatever is left if that is less: a balance of 0.30 moves 0.30.
    // This only changes fromCard_; the card itself is charged in Start.
    fromCard_ += std::min(Money::fromCents(50), left);
    minutesForCredit();
}

void SunbedBookingScreen::MoneyToCard() {
    if (!user_.identifiedMember || fromCard_ <= Money()) return;
    // Goes back in the same steps and stops at zero: 0.80 becomes 0.30 and then nothing.
    fromCard_ -= std::min(Money::fromCents(50), fromCard_);
    minutesForCredit();
}

// Books the top-up by driving a payment screen from code: the service is attached, the texts are
// filled in and the cash button is clicked. Amount and received are equal, so no change is due.
// Both callers have a transaction open, and they must not commit when this returns false.
bool SunbedBookingScreen::bookTopUp(int memberNumber, Money amount, const SunbedBookingHooks& hooks) {
    PaymentSession pay = CardTopUpPayment(data_, ReadPaymentSetUp(data_, ws(), hooks.accessLevel, memberNumber, false), pkMinuteCard,
                                          amount, {});
    pay.service->attach(&pay.screen);
    pay.screen.amountCashText = FormatMoney(amount);
    pay.screen.receivedText = FormatMoney(amount);
    pay.screen.fcSBCashClick();
    // Both conditions are needed: a booked result without any payment id does not count as a
    // stored top-up.
    return pay.service->lastOutcome().result == BookingResult::Booked && !pay.service->lastOutcome().bookedPaymentIds.empty();
}

// Runs every check before the transaction opens, then stores the booking, the cash, the card
// charge, the top-up and the coin count as one unit. A refusal along the way returns before the
// commit and leaves pieces_ and fromCard_ as they were, so the user can try again.
SunbedStartOutcome SunbedBookingScreen::Start(const QDateTime& now, const SunbedBookingHooks& hooks) {
    const WorkstationSettings& s = ws();
    SunbedStartOutcome out;
    const auto refuse = [&out](int message, QStringList args = {}) {
        out.message = message;
        out.args = std::move(args);
        return out;
    };
    if (!takesMoney_) return refuse(kMsgSunbedNoMoneyTaken);
    if (chosen_ < minMinutes_) return refuse(kMsgSunbedTooFewMinutes, {QString::number(minMinutes_)});
    chosen_ = std::min(chosen_, maxMinutes_);
    if (price_ > EnteredMoney()) return refuse(kMsgSunbedNotEnoughMoney);
    const int member = user_.identifiedMember ? user_.memberNumber : 0;
    if (member > 0 && HasTanningBookingOnDate(data_, member, now.date())) return refuse(kMsgTanningBookedThatDay);
    const SunbedStateResult state = GetSunbedStateByBookTime(data_, panel_.ResID, now);
    // A free bed starts at the next whole minute, one in session once it has cooled down, a
    // closed one when it opens again.
    const QTime start = state.state == sbFREE      ? GetNextFullMinute(now.time())
                        : state.state == sbCLOSED ? GetSunbedOpensAt(data_, panel_.ResID, now.time())
                                                  : state.endOfSession;
    const SunbedFreeUntil freeUntil = GetSunbedFreeUntil(data_, panel_.ResID, now);
    // Whole minutes from the start to the next use of the bed, 0 when there is no valid start.
    // From 14:00 to 14:25 the gap is 25, so 3 minutes of activation, 20 of session and 3 of
    // cooling down do not fit.
    const int gap = start.isValid() && freeUntil.until > start ? start.secsTo(freeUntil.until) / 60 : 0;
    if (panel_.ActivationTime + chosen_ + panel_.CoolDownTime > gap) return refuse(kMsgSunbedSessionDoesNotFit);
    // The card pays first, as far as the user took it; the coins pay the rest of the price.
    const Money cardPays = std::min(fromCard_, price_);
    const Money cashPays = price_ - cardPays;
    const Money rest = coinMoney() - cashPays;
    // Only an anonymous user is asked, since a member gets the rest as credit. A missing confirm
    // hook counts as a no, and a no returns without a message.
    if (member == 0 && rest > Money() &&
        !(hooks.confirm && hooks.confirm(kMsgSunbedRestNotReturned, {FormatMoney(rest)})))
        return out;

    // Today's slot of the bed that covers the start.
    const QVariant atom = scalar(data_.database(),
                                 QStringLiteral("SELECT ID FROM Reservations WHERE resID = ? AND ResDate = ? AND StartTime <= ? AND EndTime >= ? "
                                                "ORDER BY StartTime LIMIT 1"),
                                 {panel_.ResID, now.date(), slotTimeValue(start), slotTimeValue(start)});
    if (!atom.isValid()) return refuse(kMsgSunbedSessionDoesNotFit);
    BookingSlot slot;
    slot.atomId = atom.toInt();
    slot.resId = panel_.ResID;
    slot.date = now.date();
    slot.start = start;
    SelfServiceSunbedSession session;
    session.start = start;
    session.minutes = chosen_;
    session.price = price_;
    session.clientName = GetCaption(kCaptionSunbedAnonymous);
    // The ticket prints once the session and its money are stored, never for a rolled-back one.
    MemberBookingHooks bookingHooks;
    try {
        Transaction tx(data_.database());
        const MemberBookingOutcome booked = BookClient(data_, slot, BookingClient::sunbedKioskUser(member, session), bookingHooks, now);
        if (!booked.booked()) return refuse(booked.message, booked.args);
        // An anonymous user's rest stays with the session he was warned about.
        const Money sessionCash = member > 0 ? cashPays : cashPays + rest;
        if (sessionCash > Money()) {
            PaymentScreenState state;
            PaymentInput in;
            in.kind = PaymentKind::Reservation;
            in.paymentMethod = 1;
            in.amount = sessionCash;
            in.origAmount = sessionCash;
            in.tendered = sessionCash;
            in.date = now.date();
            in.memberNumber = member;
            in.reservation = ReservationToPay{panel_.ResID, member, member > 0 ? 0 : 4, 1, sessionCash, 0};
            const BookingOutcome paid = BookPayment(data_, state, in);
            if (paid.result != BookingResult::Booked) return refuse(kMsgSunbedNoMoneyTaken);
        }
        // The charge refers to the line of the booking, so it can only follow BookClient. An
        // anonymous user does not get here, as MoneyFromCard moves nothing for him.
        if (cardPays > Money() &&
            !ChangeMinuteCredit(data_, member, booked.lineId, GetMessageText(kMsgMinuteCardReason).arg(SunbedResourceName(data_, panel_.ResID)),
                                -cardPays, now.date()))
            return refuse(kMsgSunbedNotBooked);
        if (member > 0 && rest > Money() && !bookTopUp(member, rest, hooks)) return refuse(kMsgSunbedNoMoneyTaken);
        // All pieces are counted, the rest included, because all of them are in the machine,
        // whatever they were booked for.
        CountCoinsTaken(data_, s.Pos, pieces_);
        tx.commit();
        out.lineId = booked.lineId;
    } catch (const DbError&) {
        return refuse(kMsgSunbedNotBooked);
    }
    // Cleared only after the commit. From here on the acceptor's credit has to go down as well, or
    // NewCredit would take the booked coins for new ones.
    pieces_.clear();
    fromCard_ = Money();
    panel_.FinishTime = QTime();
    if (s.PrintResTicket && hooks.printTanningTicket) hooks.printTanningTicket(data_, out.lineId);
    return out;
}

CoinChannels CoinChannelsFromSettings(const WorkstationSettings& s) {
    static constexpr int kCoinCents[] = {5, 10, 20, 50, 100, 200};
    static constexpr int kNoteCents[] = {500, 1000, 2000, 5000};
    CoinChannels c;
    // The settings hold a position in the value list, not an amount: choice 4 on the first coin
    // channel makes it 50 cents. A choice outside the list is not assigned.
    for (int i = 1; i <= 6; ++i)
        if (const int choice = s.coins(i); choice >= 1 && choice <= 6) c.coins[size_t(i - 1)] = kCoinCents[choice - 1];
    for (int i = 1; i <= 4; ++i)
        if (const int choice = s.banknotes(i); choice >= 1 && choice <= 4) c.notes[size_t(i - 1)] = kNoteCents[choice - 1];
    return c;
}

// Returns 0 when the screen may close, kSunbedStayOpen when the user wants to stay, or the message
// of a failed booking. With ask false the question is skipped and the money is booked straight
// away.
int SunbedBookingScreen::Close(const SunbedBookingHooks& hooks, const QDateTime& now, bool ask) {
    // Without coins there is nothing to book: money moved from the card was never charged, so
    // forgetting it is enough.
    if (pieces_.empty()) {
        fromCard_ = Money();
        return 0;
    }
    const Money entered = coinMoney();
    // A member is not asked, because his coins become credit on his card. Without a confirm hook
    // the screen stays open.
    if (!user_.identifiedMember && ask &&
        !(hooks.confirm && hooks.confirm(kMsgSunbedLeaveWithoutSession, {FormatMoney(entered)})))
        return kSunbedStayOpen;
    fromCard_ = Money();
    try {
        Transaction tx(data_.database());
        if (user_.identifiedMember) {
            if (!bookTopUp(user_.memberNumber, entered, hooks)) return kMsgSunbedNoMoneyTaken;
        } else {
            // Money nobody claims is the bed's takings, not a credit for whoever comes next.
            PaymentScreenState state;
            PaymentInput in;
            in.kind = PaymentKind::Reservation;
            in.paymentMethod = 1;
            in.amount = entered;
            in.origAmount = entered;
            in.tendered = entered;
            in.date = now.date();
            in.reservation = ReservationToPay{panel_.ResID, 0, 4, 1, entered, 0};
            if (BookPayment(data_, state, in).result != BookingResult::Booked) return kMsgSunbedNoMoneyTaken;
        }
        CountCoinsTaken(data_, ws().Pos, pieces_);
        tx.commit();
    } catch (const DbError&) {
        return kMsgSunbedNotBooked;
    }
    // After a failed booking the coins are still in pieces_, so a later Close can book them.
    pieces_.clear();
    return 0;
}

}  // namespace vd
