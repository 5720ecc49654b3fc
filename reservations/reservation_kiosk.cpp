/*
 * Turns every way of identifying into one member number and runs that member through the refusal
 * checks before his data goes on the screen. A look-up by number, code or log-in ends in
 * identified(), which calls ShowClient, then arms the time-out, then starts the common list if
 * ShowClient left that pending. The chip-card poll calls ShowClient itself and stops the time-out
 * instead, because the card being taken out ends that session. The methods share display_, which
 * the window paints after notify(), and session_, which is replaced for each member shown and at
 * each log-off. A failed identification or refusal arms a short time-out, and TcarrierTimer then
 * brings the kiosk back to rest through LogOff.
 */
#include "reservations/reservation_kiosk.h"

#include "core/base/busy_flag.h"
#include "core/users/users.h"
#include "desk/checkin_support.h"

#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/dues_at_entry.h"
#include "desk/gate_passes.h"
#include "ledger/dues.h"
#include "ledger/reservation_dues.h"
#include "members/member_card.h"
#include "members/member_lookups.h"
#include "memberships/entitlement.h"
#include "memberships/inscription_validity.h"
#include "platform/chip_card.h"
#include "reservations/noshow_penalties.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <optional>

namespace vd {

namespace {

// The text for an identification that names nobody: ResetWithMessage falls back on it when it is
// given an empty text.
constexpr int kMsgNotFound = 45;
constexpr int kMsgIdle = 97;
constexpr int kMsgReportToDesk = 111;
constexpr int kCapWelcome = 288;
constexpr int kRefusalMs = 2000;
// The log-in panel's lockout.
constexpr int kLoginFailures = 5;
// Serves twice: as the span in which failures count together, and as the length of the lock that
// follows.
constexpr qint64 kLoginWindowSecs = 15 * 60;

// A copy of the member's row as read at one moment. It is not refreshed while he stands at the
// kiosk.
struct ShownMember {
    int number = 0;
    int lang = -1;
    QString name, interjection, lastName;
    bool hasCard = false;
    int points = 0;
    Money amount, minutes;
    int idMethod = 0;
    QString fullName() const { return GetFullName(name, interjection, lastName); }
};

std::optional<ShownMember> readMember(const TData& data, int number) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, NativeLang, Name, Interjection, LastName, HasCard, Points, Amount, "
                                         "Minutes, IDMethod FROM Members WHERE Number = ?"),
                          {number});
    if (!q.next()) return std::nullopt;
    ShownMember m;
    m.number = q.value(0).toInt();
    // A NULL language must become -1 here, since toInt() alone would turn it into 0.
    m.lang = q.value(1).isNull() ? -1 : q.value(1).toInt();
    m.name = q.value(2).toString();
    m.interjection = q.value(3).toString();
    m.lastName = q.value(4).toString();
    m.hasCard = q.value(5).toBool();
    m.points = q.value(6).toInt();
    m.amount = Money::fromVariant(q.value(7));
    m.minutes = Money::fromVariant(q.value(8));
    m.idMethod = q.value(9).toInt();
    return m;
}

// The member's current inscription as the labels show it.
struct ShownInscription {
    // An inscription can be found while its type is not: the join keeps the inscription when the
    // type row is gone, and T.ID is then NULL. The two type switches read as false in that case.
    bool found = false;
    bool typeFound = false;
    QDate endDate;
    int bonusDays = 0;
    std::optional<int> maxVisits;
    int visitsDone = 0;
    bool showVisDone = false;
    bool notShowEndDate = false;
};

ShownInscription readInscription(const TData& data, int id) {
    ShownInscription s;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT I.EndDate, I.BonusDays, I.MaxVisits, I.VisitsDone, T.ID, T.ShowVisDone, "
                                         "T.NotShowEndDate FROM Inscriptions I LEFT JOIN InscrTypes T ON T.ID = I.SubscrID "
                                         "WHERE I.ID = ?"),
                          {id});
    if (!q.next()) return s;
    s.found = true;
    s.endDate = q.value(0).toDate();
    s.bonusDays = q.value(1).toInt();
    // Stays empty for NULL, so that "no maximum" is kept apart from a maximum of 0 visits.
    if (!q.value(2).isNull()) s.maxVisits = q.value(2).toInt();
    s.visitsDone = q.value(3).toInt();
    s.typeFound = !q.value(4).isNull();
    s.showVisDone = q.value(5).toBool();
    s.notShowEndDate = q.value(6).toBool();
    return s;
}

QString shortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

}  // namespace

// LogOff already calls the clock, forgetLastTransponder and changed callbacks from inside the
// constructor, so these must not count on the caller holding the finished kiosk yet.
ReservationKiosk::ReservationKiosk(TData& data, ReservationKioskDevices devices) : data_(data), devices_(std::move(devices)) {
    LogOff();
}

QDateTime ReservationKiosk::now() const { return devices_.clock ? devices_.clock() : QDateTime::currentDateTime(); }

// Each device callback may be left unset. It is tested before the call because calling an empty
// std::function throws.
void ReservationKiosk::notify() {
    if (devices_.changed) devices_.changed();
}

void ReservationKiosk::arm(int ms) {
    if (devices_.armTimeout) devices_.armTimeout(ms);
}

// ----------------------------------------------------------------------------------------------
// Identification

void ReservationKiosk::identified(std::optional<int> member) {
    // Nobody found leaves through ResetWithMessage with its own short time-out and never reaches
    // ShowClient. The result of ShowClient is not needed below: a refusal is already on the
    // screen, and the pending flag is set only on success.
    if (!member) {
        ResetWithMessage(QString());
        return;
    }
    ShowClient(*member);
    // The time-out counts from the identification, also for a refusal the member reads.
    arm(ws().ReservTimeout * 1000);
    notify();
    runPendingNow();
}

// toInt reports failure for empty text, for letters as in "12a" and for a number too large for an
// int, so all of these are refused without a query.
void ReservationKiosk::IdentifyByNumber(const QString& numberText) {
    bool ok = false;
    const int number = numberText.trimmed().toInt(&ok);
    if (!ok || number <= 0) {
        ResetWithMessage(QString());
        return;
    }
    identified(FindMemberByNumber(data_, number, 0));
}

void ReservationKiosk::IdentifyByBarcode(const QString& code) {
    if (IsNoBarcode(code)) {
        ResetWithMessage(QString());
        return;
    }
    identified(FindMemberByBarcode(data_, code));
}

void ReservationKiosk::IdentifyByIDMethod(int idMethod) {
    if (idMethod <= 0) {
        ResetWithMessage(QString());
        return;
    }
    identified(FindMemberByIDMethod(data_, idMethod));
}

void ReservationKiosk::IdentifyByCardCode(qint64 code) {
    if (code <= 0) {
        ResetWithMessage(QString());
        return;
    }
    identified(FindMemberByCardCode(data_, code));
}

void ReservationKiosk::nedBarcodeKeyPress(const QString& text) {
    const TypedMemberCode code = ParseTypedMemberCode(text, ws().Use2BarCode, ws().staffbarcodePrefix);
    switch (code.kind) {
    case TypedMemberCode::Kind::Barcode: IdentifyByBarcode(code.code); break;
    case TypedMemberCode::Kind::IDMethod: IdentifyByIDMethod(code.idMethod); break;
    // Nothing that could name a member: refused before any look-up.
    case TypedMemberCode::Kind::None: ResetWithMessage(QString()); break;
    }
}

// Parses with the same settings as nedBarcodeKeyPress, so both read a text the same way. It only
// asks and leaves the display, the session and the time-out alone.
bool ReservationKiosk::typedCodeNamesMember(const QString& text) const {
    const TypedMemberCode code = ParseTypedMemberCode(text, ws().Use2BarCode, ws().staffbarcodePrefix);
    switch (code.kind) {
    case TypedMemberCode::Kind::Barcode: return FindMemberByBarcode(data_, code.code).has_value();
    case TypedMemberCode::Kind::IDMethod: return FindMemberByIDMethod(data_, code.idMethod).has_value();
    case TypedMemberCode::Kind::None: return false;
    }
    return false;
}

// The lock ends at the exact second: locked until 10:15:00, an attempt at 10:15:00 goes through.
// An expired entry is removed as a whole. The look-up uses find, so asking about an unknown name
// adds no entry.
bool ReservationKiosk::loginLocked(const QString& key, const QDateTime& at) {
    auto it = loginFailures_.find(key);
    if (it == loginFailures_.end()) return false;
    if (it->lockedUntil.isValid() && at < it->lockedUntil) return true;
    if (it->lockedUntil.isValid()) loginFailures_.erase(it);  // the lock is over: counting starts anew
    return false;
}

// Keeps a sliding window: failures that are 900 seconds old or older drop out before the new one
// is added. Failures at 10:00, 10:03, 10:06, 10:09 and 10:14 make five and lock the name until
// 10:29. Had the last come at 10:15, the first would have dropped out and only four would count.
void ReservationKiosk::loginFailed(const QString& key, const QDateTime& at) {
    LoginFailures& f = loginFailures_[key];
    while (!f.times.empty() && f.times.front().secsTo(at) >= kLoginWindowSecs) f.times.pop_front();
    f.times.push_back(at);
    if (int(f.times.size()) >= kLoginFailures) {
        f.lockedUntil = at.addSecs(kLoginWindowSecs);
        // The lock now stands in for the counted failures; they must not count again once it is
        // over.
        f.times.clear();
    }
}

// The user name is trimmed, the password is taken exactly as typed. An empty name is ignored
// without a message.
void ReservationKiosk::bbOKClick(const QString& userName, const QString& password) {
    const QString user = userName.trimmed();
    if (user.isEmpty()) return;
    // Upper-cased so that "jan" and "JAN" share one count. The look-up itself gets the name as
    // typed.
    const QString key = user.toUpper();
    const QDateTime at = now();
    // Comes before the password check, so during a lock even the right password is refused. Such
    // an attempt is not counted and does not lengthen the lock.
    if (loginLocked(key, at)) {
        ResetWithMessage(QString());
        return;
    }
    const std::optional<int> member = FindMemberByLogin(data_, user, password);
    if (!member) {
        loginFailed(key, at);
        ResetWithMessage(QString());
        return;
    }
    // A success wipes the earlier failures, so only failures with no success between them can add
    // up to a lock.
    loginFailures_.remove(key);
    identified(member);
}

// Nothing chosen leaves the screen as it is, whereas IdentifyByNumber would answer 0 with a
// refusal.
void ReservationKiosk::searchChosen(int memberNumber) {
    if (memberNumber <= 0) return;
    IdentifyByNumber(QString::number(memberNumber));
}

// ----------------------------------------------------------------------------------------------
// The member

void ReservationKiosk::SetHelloText(const QString& text, int color) {
    display_.hello = text;
    display_.helloColor = color;
    notify();
}

// Changes only the greeting and the time-out. Panels and session stay as they were until the
// time-out logs off, so a caller that must hide the member goes through refuse().
void ReservationKiosk::ResetWithMessage(const QString& text) {
    display_.hello = text.isEmpty() ? GetMessageText(kMsgNotFound) : text;
    display_.helloColor = ws().GridHeaderColor;
    arm(kRefusalMs);
    notify();
}

// The list and the panel are hidden first, because ResetWithMessage notifies the window, which
// then paints the finished state.
void ReservationKiosk::refuse(const QString& text) {
    display_.listVisible = false;
    hideClientPanel();
    ResetWithMessage(text);
}

// Switches on the full set of buttons. Callers narrow it afterwards by the settings and then
// notify, so their own assignments must follow this call.
void ReservationKiosk::showClientPanel() {
    display_.memberPanel = true;
    display_.clubCardVisible = !ws().ShowMinCardFromStat;
    display_.visitsVisible = true;
    display_.showMake = display_.show2Play = display_.showShedule = display_.showStat = display_.showLogoff =
        display_.showNow = true;
    display_.showInscriptions = ws().bShowInsOnCliRes;
}

void ReservationKiosk::hideClientPanel() {
    display_.memberPanel = false;
    display_.clubCardVisible = display_.visitsVisible = false;
    display_.showMake = display_.show2Play = display_.showShedule = display_.showStat = display_.showLogoff =
        display_.showNow = display_.showInscriptions = false;
}

// Works in a fixed order: clear what the last member left, run the checks that may refuse, fill
// the session, then fill the labels. Each refusal returns before the session gets a member number.
// The time-out for a shown member is left to the caller.
bool ReservationKiosk::ShowClient(int n) {
    // Read once, so that the checks and labels below all work with the same day, even when
    // midnight passes in between.
    const QDateTime at = now();
    const QDate today = at.date();
    const std::optional<ShownMember> m = readMember(data_, n);
    if (!m) {
        ResetWithMessage(QString());
        return false;
    }
    // A new member starts from nothing: no day, group or mode of the one before. He is the
    // session's member only once no check refuses him.
    session_ = IdleKioskSession(today);
    const int lang = m->lang;
    display_.photoPath.clear();
    display_.vipVisible = false;
    display_.endDateVisible = display_.dueVisible = display_.clubCardMoneyVisible = display_.pointsVisible = false;
    display_.listVisible = false;
    hideClientPanel();

    // Runs before the dues are read, and a true result refuses the member whatever
    // BlockOnReservIsDue says.
    if (AddNoShowPenalties(data_, n, at)) {
        refuse(GetMessageTextNative(kMsgReportToDesk, lang));
        return false;
    }
    if (ws().BlockOnReservIsDue) {
        // Four kinds of debt are added up before the comparison. HasOverdueDues is asked only when
        // that sum is not above zero, and can then refuse on its own.
        const Money owed = GetClubCardAmountDue(data_, n, false, today) + GetOverdueBasketDue(data_, n, false, today) +
                           GetReservationsDue(data_, n, at, ws().ConfirmResHours) + GetMembershipsAmountDue(data_, n, today);
        // Any debt counts: a cent is more than nothing.
        if (owed > Money() || HasOverdueDues(data_, n, false, today) != 0) {
            refuse(GetMessageTextNative(kMsgReportToDesk, lang));
            return false;
        }
    }
    display_.captionLanguage = lang;
    if (ws().bShowPointsonCheckin) {
        display_.pointsVisible = true;
        display_.points = QString::number(m->points);
    }
    if (ws().ShowDuesOnCheckin) {
        display_.dueVisible = true;
        display_.due = FormatMoney(GetClientAmountDue(data_, n, at)) + QStringLiteral(" EURO");
    }
    if (ws().ShowClubcardOnCheckin) {
        display_.clubCardMoneyVisible = true;
        display_.clubCardMoney = FormatMoney(m->amount) + QStringLiteral(" EURO");
    }
    if (ws().BlockNotvalidCli) {
        const QString notValid = GetCaptionNative(kCapWelcome, lang) + QLatin1Char(' ') + m->fullName() + QLatin1Char('.') +
                                 GetMessageTextNative(kMsgReportToDesk, lang);
        if (!HasValidInscriptionToday(data_, n, today)) {
            refuse(notValid);
            return false;
        }
        // With memberships required, an inscription of a type valid without one stands in for it.
        if (ws().Usemembership && ws().ValidWithMship && !IsClientEntitledToday(data_, n, true, today)) {
            refuse(notValid);
            return false;
        }
    }
    // No check refuses from here on: the session gets its member, and the method ends in true.
    session_.memberNumber = m->number;
    session_.memberLanguage = m->lang;
    session_.memberName = m->fullName();
    session_.idMethod = m->idMethod;
    session_.minutesCredit = m->minutes;
    const std::optional<int> current = HasValidInscription(data_, n, today);
    // Without a current inscription the default value stands in, with found and typeFound false,
    // so the inscription labels below stay empty or hidden.
    const ShownInscription ins = current ? readInscription(data_, *current) : ShownInscription{};
    if (ins.found) {
        display_.endDateVisible = !ins.notShowEndDate;
        // Bonus days lengthen the shown date: an end on 30 June with 5 bonus days shows 5 July.
        display_.endDate = ins.notShowEndDate ? QString() : shortDate(ins.endDate.addDays(ins.bonusDays));
    }
    session_.KioskStep = kKioskStepNone;
    display_.hello = m->fullName();
    display_.helloColor = ws().GridHeaderColor;
    // The first file that exists wins, so a .jpg goes before a .bmp. PhotosDir is joined to the
    // number as it stands and must therefore end in its separator. With neither file the path
    // stays empty.
    for (const char* ext : {".jpg", ".bmp"}) {
        const QString file = data_.PhotosDir + QString::number(n) + QLatin1String(ext);
        if (QFileInfo::exists(file)) {
            display_.photoPath = file;
            break;
        }
    }
    session_.ClientMaxDays = GetMaxReservationDays(data_, n, today);
    bool visitsShown = true;
    display_.visits.clear();
    if (ins.typeFound) {
        // Asked only when the inscription's type exists; otherwise the value from the idle session
        // stands.
        session_.ClientIsVIP = HasValidVIPInscriptionToday(data_, n, today);
        display_.vipVisible = session_.ClientIsVIP;
        // A type that shows visits done keeps the label even for a VIP. For other types a VIP sees
        // no visits label.
        if (ins.showVisDone) display_.visits = QString::number(ins.visitsDone);
        else visitsShown = !session_.ClientIsVIP;
    }
    // Visits left, never below zero: 10 allowed and 7 done shows 3, 10 allowed and 12 done shows
    // 0. Without a maximum the text stays empty.
    if (!ins.showVisDone && ins.maxVisits) display_.visits = QString::number(std::max(0, *ins.maxVisits - ins.visitsDone));
    // This is the Minutes balance, kept as Money and so formatted like an amount. The club-card
    // money label above shows the Amount column instead.
    display_.clubCard = FormatMoney(m->minutes);
    const bool commonListFirst = ws().CommonListOnClies && !ws().ComListNotNowCliRes;
    if (!commonListFirst) {
        if (devices_.loadList) devices_.loadList(n);
        showClientPanel();
        // These follow showClientPanel because it has just switched all of them on.
        display_.visitsVisible = visitsShown;
        display_.show2Play = ws().Show2player;
        display_.showStat = ws().Show2player;
        display_.showNow = ws().ShowNow;
        display_.listVisible = true;
    }
    notify();
    // The common list opens once the caller has armed the time-out, which then runs behind it.
    nowPending_ = commonListFirst;
    return true;
}

// The flag is cleared before the action runs, so an identification made from within runNow can set
// it anew and nothing runs twice.
void ReservationKiosk::runPendingNow() {
    if (!nowPending_) return;
    nowPending_ = false;
    if (devices_.runNow) devices_.runNow();
}

// Brings back the panel that ShowClient leaves hidden when the common list comes first. Without a
// member, or with the panel already up, the click does nothing.
void ReservationKiosk::Button1Click() {
    if (!session_.identified() || display_.memberPanel) return;
    showClientPanel();
    display_.show2Play = display_.showStat = ws().Show2player;
    display_.showNow = ws().ShowNow;
    display_.listVisible = true;
    notify();
}

// ----------------------------------------------------------------------------------------------
// Rest, time-out and the chip card

void ReservationKiosk::ShowSearchPanel() {
    // LogOff carries this flag over and nothing clears it, so once shown the panel stays for the
    // life of this kiosk object and TcarrierTimer no longer logs off.
    display_.searchVisible = true;
    notify();
}

// Resets the display, the session and the card state. The log-in failures are kept, so logging off
// does not lift a lock.
void ReservationKiosk::LogOff() {
    // Saved because the assignment on the next line resets the whole display.
    const bool search = display_.searchVisible;
    display_ = KioskDisplay();
    display_.searchVisible = search;
    display_.loginVisible = ws().InternetResLogin;
    display_.hello = GetMessageText(kMsgIdle);
    display_.helloColor = ws().GridHeaderColor;
    cardShown_ = false;
    session_ = IdleKioskSession(now().date());
    if (devices_.forgetLastTransponder) devices_.forgetLastTransponder();
    notify();
}

void ReservationKiosk::TcarrierTimer() {
    arm(0);
    // At the desk the kiosk never leaves by itself; a refusal stays until the next member.
    if (display_.searchVisible) return;
    // The screens go first: they work on the session that LogOff is about to replace.
    if (devices_.closeScreens) devices_.closeScreens();
    LogOff();
}

// Follows one card from insertion to removal: absent, seen once, seen twice and read, then held as
// shown until it is gone. Each tick does at most one read attempt. With AutCheckin set, or without
// a reader, the poll does nothing.
void ReservationKiosk::Timer1Timer() {
    ChipCardReader* reader = devices_.cardReader;
    if (!reader || cardPollBusy_ || ws().AutCheckin) return;
    // Marks the poll as busy, so that a tick arriving while this one is still at work returns at
    // the test above.
    BusyFlag busy(cardPollBusy_);
    if (!reader->cardPresent()) {
        // Also true for a card that was refused, so taking that card out clears the refusal from
        // the screen too.
        if (cardShown_) {
            // The member took his card: nothing of his session stays open.
            if (devices_.closeScreens) devices_.closeScreens();
            LogOff();
        }
        cardPresentCount_ = 0;
        return;
    }
    if (cardShown_) return;
    // A card must be seen on two polls in a row: one brushed past the reader is not read.
    if (++cardPresentCount_ < 2) return;
    display_.amount.clear();
    display_.endDate.clear();
    // Set before the reads, so a return that leaves it set counts the card as dealt with. The two
    // returns after a failed read must clear it. The count of polls is kept, so the retry comes at
    // the very next tick.
    cardShown_ = true;
    // A staff card of a user allowed to leave closes the kiosk; any other staff card names nobody.
    const std::optional<QByteArray> staff = reader->read(kStaffCardOffset, kStaffCardLength);
    if (!staff) {
        cardShown_ = false;  // the read failed: the next poll tries again
        return;
    }
    {
        // No user number means this is not a staff card, and the member data on the card is tried
        // next.
        if (const auto userNumber = staffCardUserNumber(*staff)) {
            const std::optional<UserRecord> user = findUserByNumber(data_, *userNumber);
            if (user && UserMayLeaveTerminal(*user) && devices_.staffLeaves) {
                devices_.staffLeaves();
                return;
            }
            ResetWithMessage(QString());
            return;
        }
    }
    const MemberCardRead card = ReadMemberCard(reader, 0);
    if (card.number == -1) {
        cardShown_ = false;  // no card after all, or the read failed: the next poll tries again
        return;
    }
    if (card.number <= 0) {
        ResetWithMessage(QString());
        return;
    }
    const std::optional<int> member = FindMemberByNumber(data_, card.number, card.clubId);
    if (!member) return;  // nothing more until the card is taken out
    const std::optional<ShownMember> m = readMember(data_, *member);
    // A card is accepted only while the member's row says he has one. Once HasCard is off, the
    // card is refused even though its number still finds him.
    if (!m || !m->hasCard) {
        ResetWithMessage(QString());
        return;
    }
    // The card's session lasts until the card is taken out: no time-out.
    if (ShowClient(*member)) {
        // Must follow ShowClient and only on success: after a refusal the 2 seconds armed by
        // ResetWithMessage have to run on.
        arm(0);
        runPendingNow();
    }
}

}  // namespace vd
