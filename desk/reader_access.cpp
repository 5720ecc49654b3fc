/*
 * Decides whether a member may pass a reader, for a swiped card, a fingerprint request and the
 * desk's Quikfit window. The three entry points build a Decision, look up reader and member, and
 * run their own sequence of rules on it; a refusal ends the sequence, usually with a text in the
 * result. The last step registers the pass through the billing functions, and the pass counts as
 * granted once that registration has returned. Relays, the server's answer and the display follow
 * from the finished result, so the registration has to come before them.
 */
#include "desk/reader_access.h"

#include "ledger/account_checks.h"
#include "core/base/person_names.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/checkin_support.h"
#include "desk/desk_log.h"
#include "desk/reader_time_slots.h"
#include "members/member_photo.h"
#include "memberships/inscription_validity.h"
#include "resources/sunbed_checks.h"

#include <QSqlQuery>

namespace vd {

namespace {

constexpr int kCaptionUnknown = 1580;
constexpr int kCaptionNothingScheduled = 1581;
constexpr int kCaptionBedNotAllowed = 1582;
// RegisterReaderTanningOnInscription throws 1583, 1584 and 1585 as plain numbers for the same
// refusals, so a change here has to be made there too.
constexpr int kCaptionTannedToday = 1583;
constexpr int kCaptionWeekLimit = 1584;
constexpr int kCaptionBedOccupied = 1585;
constexpr int kCaptionNoInscription = 125;
constexpr int kMessageMustPay = 111;
constexpr int kCaptionWelcome = 288;
constexpr int kCaptionNoBankAccount = 331;
constexpr int kCaptionAdmitted = 1606;
constexpr int kMessageNotRegistered = 7270;
constexpr int kMessageNoReader = 7271;

// Takes a time column that arrives as a QTime or as text. Of a text the first eight characters
// count, so "00:20:00.000" is read as 00:20:00; null gives an invalid time.
QTime toTime(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

struct ReaderRow {
    int id = 0;
    bool display = false, sunbench = false, sauna = false;
    int productId = 0, tcpipDevice = 0;
};
std::optional<ReaderRow> readReader(const TData& data, const QString& where, const QVariant& key) {
    namespace k = tbl::KELVOReaders;
    const auto rows = selectRows(data, k::TABLE, where, {key});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& r = rows.front();
    ReaderRow out;
    out.id = valueOf(r, QString(k::ID)).toInt();
    out.display = valueOf(r, QString(k::Display)).toBool();
    out.sunbench = valueOf(r, QString(k::Sunbench)).toBool();
    out.sauna = valueOf(r, QString(k::Sauna)).toBool();
    out.productId = valueOf(r, QString(k::ProductID)).toInt();
    out.tcpipDevice = valueOf(r, QString(k::TCPIPDevice)).toInt();
    return out;
}

// One decision: the rules share the member, the reader and the slot found so far.
class Decision {
public:
    Decision(TData& data, const ReaderAccessSettings& s, const ReaderAccessHooks& h, const QDateTime& now, bool finger)
        : data_(data), s_(s), h_(h), now_(now), finger_(finger) {}

    ReaderDecision out;
    std::optional<ReaderRow> reader;
    QVariantMap member;
    std::optional<int> inscription;
    // Set by findSlot. entitled, saunaSession and sunbenchRules read it without a test, so they
    // may run only after findSlot has returned true.
    std::optional<ReaderSlot> slot;
    // Starts as "has an inscription valid today" and is narrowed later to "is also entitled to the
    // slot's booking group".
    bool valid = false;

    void debug(const QString& text) const { WriteDebugKELVO(text); }
    void refuseCaption(int caption, const QString& why) {
        out.displayText = GetCaption(caption);
        debug(why);
    }
    // The text is message 111 whatever the reason; the reason itself goes to the debug log.
    void refuseMessage(const QString& why) {
        out.displayText = GetMessageTextNative(kMessageMustPay);
        debug(why);
    }
    int number() const { return valueOf(member, QString(tbl::Members::Number)).toInt(); }
    // The reader's product row; none when it does not exist.
    std::optional<QVariantMap> readerProduct() const {
        const auto p = selectRows(data_, tbl::Products::TABLE, QStringLiteral("ID = ?"), {reader->productId});
        if (p.empty()) return std::nullopt;
        return p.front();
    }
    // The member's club-card balance covers the product's price less the credit allowed.
    bool clubCardCovers(const QVariantMap& product) const {
        // With a price of 30 and a MaxCredit of 25 a balance of 5 is enough, since 30 - 25 <= 5; a
        // balance of 4.99 is not. This uses the balance loaded with the member; SellReaderProduct
        // tests again when it charges the card.
        const Money price = Money::fromVariant(valueOf(product, QString(tbl::Products::PriceInclVAT)));
        const Money amount = Money::fromVariant(valueOf(member, QString(tbl::Members::Amount)));
        return price - Money::fromUnits(s_.MaxCredit) <= amount;
    }
    bool bankAccountValid() const {
        namespace m = tbl::Members;
        return HasValidKelvoBankAccount(valueOf(member, QString(m::AccountNo)).toString(), valueOf(member, QString(m::City)),
                                        valueOf(member, QString(m::IncassoNo)).toString());
    }
    ReaderPass pass() const {
        ReaderPass p;
        p.member = number();
        p.inscriptionId = inscription;
        p.slot = slot;
        p.productId = reader ? reader->productId : 0;
        p.now = now_;
        p.settings = {s_.paymethodForKELVOproduct, s_.Pos, s_.CRLocation, s_.MaxCredit};
        return p;
    }
    // Looks for what is scheduled behind the reader at this moment, passing ComeBeforeAuto on to
    // the search. False means that the refusal text is already set and the caller just has to
    // stop.
    bool findSlot() {
        slot = FindReaderTimeSlotNow(data_, reader->id, s_.ComeBeforeAuto, now_);
        if (!slot) refuseCaption(kCaptionNothingScheduled, QStringLiteral("Nothing sheduled behind the turngate"));
        return slot.has_value();
    }
    // Without a hook a finger is accepted as it is, and a card needs an inscription number above
    // 0. With a hook its answer serves as yes or no: the inscription it returns is not stored, and
    // the pass goes on being billed on the member's inscription found earlier.
    bool entitled(int inscriptionId) {
        if (!h_.findInscriptionForBooking) return finger_ || inscriptionId > 0;
        return h_.findInscriptionForBooking(data_, number(), slot->IDBook, inscriptionId, finger_, now_.date()) > 0;
    }

    // A registration that fails writes nothing and lets nobody through.
    template <typename F>
    void grantWith(F&& registration) {
        // granted is set after the registration has returned, so no relay is pulsed for a pass
        // that was not stored. A ReaderPassRefused comes from the repeated checks inside the
        // transaction and becomes an ordinary refusal with its text; a DbError sets failed and
        // leaves the text empty. Other exceptions go on to the caller.
        try {
            registration();
            out.granted = true;
        } catch (const ReaderPassRefused& refused) {
            out.granted = false;
            refuseCaption(refused.caption, refused.why);
        } catch (const DbError& e) {
            qCWarning(lcDesk) << "reader pass not registered:" << e.logText();
            out.granted = false;
            out.failed = true;
        }
    }

    void sellProduct() {
        grantWith([&] { RegisterReaderVisitPayPerVisit(data_, pass(), kReaderProduct); });
    }
    void visit(bool onInscription) {
        grantWith([&] {
            if (onInscription) RegisterReaderVisitOnInscription(data_, pass(), kReaderReservation);
            else RegisterReaderVisitPayPerVisit(data_, pass(), kReaderReservation);
        });
    }
    // A reader with both Sunbench and Sauna books one sauna session of the group's slot length.
    void saunaSession() {
        if (IsSunbedInUse(data_, slot->ResID, now_)) {
            refuseCaption(kCaptionBedOccupied, QStringLiteral("SB is occupied"));
            return;
        }
        // The length is handed on as minutes; a value other than 0 makes the registration skip the
        // member's daily and weekly tanning limits.
        const int minutes = GetKelvoSlotMinutes(data_, slot->IDBook);
        grantWith([&] { out.session = RegisterReaderTanningOnInscription(data_, pass(), minutes); });
    }
    void sunbenchRules() {
        const int n = number();
        const QDate today = now_.date();
        // 0 minutes means that the member may not use this bed. The order of the four tests
        // decides which text appears when several apply: a bed that is not allowed is reported
        // before one that is occupied.
        if (GetTanningMinutesKELVO(data_, n, slot->SB) == 0)
            return refuseCaption(kCaptionBedNotAllowed, QStringLiteral("This SB is not allowed for the client"));
        if (HasTanningBookingOnDate(data_, n, today))
            return refuseCaption(kCaptionTannedToday, QStringLiteral("Client already has tanning today , > 1 not allowed"));
        if (IsTanningWeekLimitReachedKELVO(data_, n, today))
            return refuseCaption(kCaptionWeekLimit, QStringLiteral("Clients weekly tannings limit exceeded"));
        if (IsSunbedInUse(data_, slot->ResID, now_))
            return refuseCaption(kCaptionBedOccupied, QStringLiteral("SB is occupied"));
        // The 0 asks the registration to take the length from the bed and the member, and to
        // repeat the daily, weekly and occupied tests under its claims.
        grantWith([&] { out.session = RegisterReaderTanningOnInscription(data_, pass(), 0); });
    }

    TData& data_;
    const ReaderAccessSettings& s_;
    const ReaderAccessHooks& h_;
    QDateTime now_;
    bool finger_;
};

std::optional<QVariantMap> memberWhere(const TData& data, const QString& where, const QVariant& key) {
    const auto rows = selectRows(data, tbl::Members::TABLE, where, {key});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Builds the reply for the fingerprint server: request id, Y or N, then wait and session length.
// The single byte A7 takes the place of a time that does not apply. A granted request 17 at a sun
// bed, with 90 seconds to wait and 20 minutes of session, gives
// "=ASK4PERMISSION:17,Y,00000130,00002000"; a refused one has N and two A7 bytes.
QByteArray answerBody(const QString& requestId, const ReaderDecision& d) {
    const QByteArray na("\xA7");
    QByteArray body = QByteArray("=ASK4PERMISSION:") + requestId.toLatin1();
    if (!d.granted) return body + ",N," + na + "," + na;
    if (d.sunbench) return body + ",Y," + d.session.wait.toLatin1() + "," + d.session.duration.toLatin1();
    return body + ",Y," + na + "," + na;
}

}  // namespace

ReaderAccessSettings ReaderAccessSettings::workstation() {
    const WorkstationSettings& w = ws();
    ReaderAccessSettings s;
    // The order matters: index 0 is entrance 1, and CheckCardAccess subtracts 1 to find it.
    s.entrance = {w.Entrance1, w.Entrance2, w.Entrance3, w.Entrance4, w.Entrance5, w.Entrance6,
                  w.Entrance7, w.Entrance8, w.Entrance9, w.Entrance10, w.Entrance11, w.Entrance12};
    s.paymethodForKELVOproduct = w.paymethodForKELVOproduct;
    s.MaxCredit = w.MaxCredit;
    s.notCheckBAKELVO = w.notCheckBAKELVO;
    s.QuikfitLike = w.QuikfitLike;
    s.ComeBeforeAuto = w.ComeBeforeAuto;
    s.Pos = w.Pos;
    s.CRLocation = w.CRLocation;
    return s;
}

bool HasValidKelvoBankAccount(const QString& accountNo, const QVariant& city, const QString& incassoNo) {
    return (IsDutchAccountValid(accountNo) && !city.isNull()) || IsBelgianAccountValid(incassoNo);
}

int GetKelvoSlotMinutes(const TData& data, int bookGroup) {
    const auto rows = selectRows(data, tbl::BookGroupNames::TABLE, QStringLiteral("ID = ?"), {bookGroup});
    if (rows.empty()) return 0;
    return toTime(valueOf(rows.front(), QString(tbl::BookGroupNames::Tick))).minute();
}

QString GetReaderWelcomeText(const QString& name) {
    return GetCaption(kCaptionWelcome).leftJustified(16, QLatin1Char(' ')) + name;
}

ReaderDecision CheckCardAccess(TData& data, int entrance, int code, const ReaderAccessSettings& settings,
                               const ReaderAccessHooks& hooks, const QDateTime& now) {
    Decision d(data, settings, hooks, now, false);
    // An entrance outside 1 to 12 becomes -1, the same as an entrance without a reader, and
    // neither is looked up.
    const int readerId = entrance >= 1 && entrance <= 12 ? settings.entrance[entrance - 1] : -1;
    d.reader = readerId > 0 ? readReader(data, QStringLiteral("ID = ?"), readerId) : std::nullopt;
    if (!d.reader) {
        d.debug(QStringLiteral("Entrance %1: the reader %2 was not found in the database").arg(entrance).arg(readerId));
        return d.out;
    }
    d.out.readerFound = true;
    // The rules sit in a lambda called on the spot: a return ends them, yet the relay step below
    // still runs.
    [&] {
        namespace m = tbl::Members;
        // Code 0 is no card: it would find every member stored without one.
        const auto member = code > 0 ? memberWhere(data, QStringLiteral("FSNo = ?"), code) : std::nullopt;
        if (!member) return d.refuseCaption(kCaptionUnknown, QStringLiteral("Client with this card not found"));
        d.member = *member;
        d.debug(QStringLiteral("ClientID=") + valueOf(d.member, QString(m::IDMethod)).toString());
        d.inscription = HasValidFingerInscription(data, d.number(), now.date());
        d.valid = d.inscription.has_value();
        const int product = d.reader->productId;
        // With method 0 the product is charged as an instalment, which needs a bank account;
        // method 1 takes it from the club card, so the balance is tested instead. Other methods
        // have no test here.
        if (product > 0 && settings.paymethodForKELVOproduct == 0 && !d.bankAccountValid())
            return d.refuseMessage(QStringLiteral("Client has no valid Bank account"));
        if (product > 0 && settings.paymethodForKELVOproduct == 1) {
            const auto p = d.readerProduct();
            if (!p) return d.refuseMessage(QStringLiteral("Product not found"));
            if (!d.clubCardCovers(*p)) return d.refuseMessage(QStringLiteral("Client has not enough money on clubcard"));
        }
        // A product reader sells and is done: it needs no slot and no inscription, and because
        // sunbench and sauna stay false in the result, the relay step below treats it as a plain
        // gate.
        if (product > 0) return d.sellProduct();
        if (!d.findSlot()) return;
        d.out.sunbench = d.reader->sunbench;
        d.out.sauna = d.reader->sauna;
        if (d.valid) d.valid = d.entitled(*d.inscription);
        if (!d.valid) return d.refuseCaption(kCaptionNoInscription, QStringLiteral("Client  has no valid inscription"));
        if (!d.out.sunbench) return d.visit(true);
        if (d.out.sauna) return d.saunaSession();
        d.sunbenchRules();
    }();
    if (d.out.granted) {
        // A plain gate or a product reader pulses the relay of the reader row; a sun bed or sauna
        // pulses the second output of the resource in the slot.
        if (!d.out.sunbench && !d.out.sauna) {
            if (d.reader->tcpipDevice > 0 && hooks.pulseRelayByID) hooks.pulseRelayByID(d.reader->tcpipDevice);
        } else if (d.slot && hooks.pulseSecondRelayOutput) {
            hooks.pulseSecondRelayOutput(d.slot->ResID);
        }
    }
    return d.out;
}

ReaderDecision CheckFingerAccess(TData& data, const QString& msg, const ReaderAccessSettings& settings,
                                 const ReaderAccessHooks& hooks, const QDateTime& now) {
    Decision d(data, settings, hooks, now, true);
    static const QString kAsk = QStringLiteral("?ASK4PERMISSION:");
    const qsizetype at = msg.indexOf(kAsk);
    // Text before the marker is dropped, and a message without the marker is read as fields from
    // its start. Missing fields become empty, so the four reads below stay in range;
    // "?ASK4PERMISSION:17,Gate,42,9" gives request 17, reader Gate, person 42 and finger 9.
    QStringList fields = (at < 0 ? msg : msg.mid(at + kAsk.size())).split(QLatin1Char(','));
    while (fields.size() < 4) fields << QString();
    const QString requestId = fields[0], readerName = fields[1], personId = fields[2], fingerId = fields[3];
    [&] {
        namespace m = tbl::Members;
        d.reader = readReader(data, QStringLiteral("Name = ?"), readerName);
        if (!d.reader) return d.debug(QStringLiteral("Scanner %1 was not found in the database").arg(readerName));
        d.out.readerFound = true;
        int number = 0;
        // The finger is tried first, and the person's id is used when that finds no number; 0
        // means not found.
        if (!fingerId.isEmpty())
            number = scalar(data.database(), QStringLiteral("SELECT Number FROM KELVO WHERE FINGER = ?"), {fingerId}).toInt();
        if (number == 0 && !personId.isEmpty())
            number = scalar(data.database(), QStringLiteral("SELECT Number FROM KELVO WHERE KELVOID = ?"), {personId}).toInt();
        if (number == 0) return d.refuseCaption(kCaptionUnknown, QStringLiteral("Client with this finger not found"));
        const auto member = memberWhere(data, QStringLiteral("Number = ?"), number);
        if (!member)
            return d.refuseCaption(kCaptionUnknown, QStringLiteral("Member %1 was not found in the members table").arg(number));
        d.member = *member;
        // notCheckBAKELVO waives the bank account. With QuikfitLike a missing account does not end
        // the decision either, but then a valid inscription is demanded below.
        const bool accepted = settings.notCheckBAKELVO || d.bankAccountValid();
        if (!accepted && !settings.QuikfitLike) return d.refuseMessage(QStringLiteral("Client has no valid Bank account"));
        const QString who = QStringLiteral("client ") + valueOf(d.member, QString(m::Name)).toString() + QLatin1Char(' ') +
                            valueOf(d.member, QString(m::Lastname)).toString();
        d.debug(who);
        d.inscription = HasValidFingerInscription(data, number, now.date());
        d.valid = d.inscription.has_value();
        if (!d.valid) d.debug(who + QStringLiteral(" no valid inscr. found"));
        // Here and at the second QuikfitLike refusal no text is set, so nothing is sent to the
        // display and the server gets a plain N.
        if (!d.valid && settings.QuikfitLike) return d.debug(QStringLiteral("Not valid 2nd check"));
        // QuikfitLike ignores the reader's product and goes on with the scheduled slot.
        if (d.reader->productId > 0 && !settings.QuikfitLike) return d.sellProduct();
        if (!d.findSlot()) return;
        d.out.sunbench = d.reader->sunbench;
        d.out.sauna = d.reader->sauna;
        // A finger passes 0 as the inscription number, so the hook is not told which inscription
        // was found above.
        if (d.valid) d.valid = d.entitled(0);
        if (!d.valid && settings.QuikfitLike) return d.debug(QStringLiteral("Cannot book activity 2nd check"));
        if (!d.out.sunbench) return d.visit(d.valid);
        if (d.out.sauna) return d.saunaSession();
        d.sunbenchRules();
    }();
    if (d.out.granted) {
        d.out.displayText = GetReaderWelcomeText(valueOf(d.member, QString(tbl::Members::Name)).toString());
        if (!d.out.sunbench && d.reader->tcpipDevice > 0 && hooks.pulseRelayByID) hooks.pulseRelayByID(d.reader->tcpipDevice);
    }
    // Built after the rules because it needs the final granted flag and the session texts. It is
    // sent for refusals and for an unknown scanner as well; in the latter case d.reader is empty,
    // hence the test on it before the display.
    d.out.answer = answerBody(requestId, d.out);
    if (hooks.sendAnswer) hooks.sendAnswer(d.out.answer);
    d.debug(QStringLiteral("<-") + QString::fromLatin1(d.out.answer));
    if (!d.out.displayText.isEmpty() && d.reader && d.reader->display && hooks.sendDisplayText)
        hooks.sendDisplayText(d.reader->id, d.out.displayText);
    return d.out;
}

std::optional<QuikfitMember> ReadQuikfitMember(const TData& data, int number, const QDate& today) {
    const auto member = number > 0 ? memberWhere(data, QStringLiteral("Number = ?"), number) : std::nullopt;
    if (!member) return std::nullopt;
    namespace m = tbl::Members;
    QuikfitMember out;
    out.number = number;
    out.fullName = GetFullName(valueOf(*member, QString(m::Name)).toString(), valueOf(*member, QStringLiteral("Interjection")).toString(),
                               valueOf(*member, QString(m::Lastname)).toString());
    out.photoFile = MemberPhotoFile(data, number);
    if (const std::optional<int> ins = HasValidFingerInscription(data, number, today)) {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT MaxVisits, VisitsDone FROM Inscriptions WHERE ID = ?"), {*ins});
        // A null MaxVisits counts as 3000: after 12 visits 2988 are shown. With a maximum of 10
        // and 4 done it shows 6.
        if (q.next()) out.visitsLeft = (q.value(0).isNull() ? 3000 : q.value(0).toInt()) - q.value(1).toInt();
    }
    return out;
}

ReaderDecision CheckQuikfitAccess(TData& data, int readerId, int number, const ReaderAccessSettings& settings,
                                  const ReaderAccessHooks& hooks, const QDateTime& now) {
    Decision d(data, settings, hooks, now, false);
    d.reader = readReader(data, QStringLiteral("ID = ?"), readerId);
    if (!d.reader) {
        d.out.displayText = GetMessageText(kMessageNoReader);
        return d.out;
    }
    d.out.readerFound = true;
    bool productSale = false;
    [&] {
        const auto member = number > 0 ? memberWhere(data, QStringLiteral("Number = ?"), number) : std::nullopt;
        if (!member)
            return d.refuseCaption(kCaptionUnknown, QStringLiteral("Member %1 was not found in the members table").arg(number));
        d.member = *member;
        // The readers' own setting to skip the bank account does not apply at the desk; a product
        // not paid by instalment needs no account.
        if (settings.paymethodForKELVOproduct == 0 && !d.bankAccountValid())
            return d.refuseCaption(kCaptionNoBankAccount, QStringLiteral("Client has no valid Bank account"));
        const int product = d.reader->productId;
        if (product > 0 && settings.paymethodForKELVOproduct == 1) {
            if (const auto p = d.readerProduct()) {
                if (!d.clubCardCovers(*p)) {
                    const QVariant lang = valueOf(d.member, QStringLiteral("NativeLang"));
                    d.out.displayText = GetMessageTextNative(kMessageMustPay, lang.isNull() ? -1 : lang.toInt());
                    return d.debug(QStringLiteral("Client has not enough money on clubcard"));
                }
            }
        }
        d.inscription = HasValidFingerInscription(data, d.number(), now.date());
        if (product > 0) {
            productSale = true;
            return d.sellProduct();
        }
        if (!d.findSlot()) return;
        d.out.sunbench = d.reader->sunbench;
        d.out.sauna = d.reader->sauna;
        // A missing inscription does not refuse at a gate; it makes visit bill the attendance at
        // the pay-per-visit price.
        d.valid = d.inscription.has_value() && d.entitled(*d.inscription);
        // Sauna is tested first, so a reader with both flags gets the sauna session and not the
        // sun-bed rules.
        if (d.out.sauna) return d.saunaSession();
        if (d.out.sunbench) return d.sunbenchRules();
        d.visit(d.valid);
    }();
    // A failed registration has set no text of its own, unlike a refusal, whose text is left as it
    // is.
    if (d.out.failed) {
        d.out.displayText = GetMessageText(kMessageNotRegistered);
    } else if (d.out.granted) {
        d.out.displayText = GetCaption(kCaptionAdmitted);
        // A product reader has no slot looked up: it opens its own gate relay, as at a card.
        if (!productSale && (d.out.sunbench || d.out.sauna)) {
            if (d.slot && hooks.pulseSecondRelayOutput) hooks.pulseSecondRelayOutput(d.slot->ResID);
        } else if (d.reader->tcpipDevice > 0 && hooks.pulseRelayByID) {
            hooks.pulseRelayByID(d.reader->tcpipDevice);
        }
    }
    return d.out;
}

}  // namespace vd
