#include "desk/self_checkin.h"

#include "core/base/busy_flag.h"
#include "desk/desk_hooks.h"

#include "ledger/dues.h"
#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/checkin_status.h"
#include "desk/checkin_support.h"
#include "memberships/entitlement.h"
#include "desk/desk_log.h"
#include "desk/gate_passes.h"
#include "desk/manual_access.h"
#include "members/group_messages.h"
#include "members/member_card.h"
#include "members/member_lookups.h"
#include "memberships/inscription_validity.h"
#include "platform/chip_card.h"
#include "platform/door_opener.h"
#include "platform/sound_player.h"
#include "resources/booking_lines.h"

#include <QFileInfo>
#include <algorithm>
#include <QLocale>

namespace vd {

CheckinPoleDisplay::~CheckinPoleDisplay() = default;

namespace {

// Puts a value back when the scope ends, however it ends.
template <typename T>
class Restore {
public:
    explicit Restore(T& value) : ref_(value), saved_(value) {}
    ~Restore() { ref_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& ref_;
    T saved_;
};

bool exitOnlyStation() { return ws().IPTurngateIn == 0 && ws().IPTurngateOut != 0; }

bool isBirthday(const QDate& birth, const QDate& today) {
    return birth.isValid() && birth.month() == today.month() && birth.day() == today.day();
}

QString shortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

// The inscription the greeting speaks of: the one the visit just written counts on, else the
// member's valid one.
struct ShownInscription {
    int id = 0;
    int typeId = 0;
    std::optional<int> maxVisits;
    int visitsDone = 0;
    QDate endDate, expirDate;
    int bonusDays = 0;
    QString typeName;
    bool showVisDone = false;
    bool notShowEndDate = false;
};

std::optional<ShownInscription> readInscription(const TData& data, int id) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT I.ID, I.SubscrID, I.MaxVisits, I.VisitsDone, I.EndDate, I.ExpirDate, "
                                         "I.BonusDays, T.Name, T.ShowVisDone, T.NotShowEndDate FROM Inscriptions I "
                                         "LEFT JOIN InscrTypes T ON T.ID = I.SubscrID WHERE I.ID = ?"),
                          {id});
    if (!q.next()) return std::nullopt;
    ShownInscription s;
    s.id = q.value(0).toInt();
    s.typeId = q.value(1).toInt();
    if (!q.value(2).isNull()) s.maxVisits = q.value(2).toInt();
    s.visitsDone = q.value(3).toInt();
    s.endDate = q.value(4).toDate();
    s.expirDate = q.value(5).toDate();
    s.bonusDays = q.value(6).toInt();
    s.typeName = q.value(7).toString();
    s.showVisDone = q.value(8).toBool();
    s.notShowEndDate = q.value(9).toBool();
    return s;
}

}  // namespace

QString SelfCheckin::Member::fullName() const { return GetFullName(name, interjection, lastName); }
QString SelfCheckin::Member::passName() const {
    return (interjection + QLatin1Char(' ') + lastName).trimmed() + QLatin1Char(' ') + name;
}

SelfCheckin::SelfCheckin(TData& data, SelfCheckinDevices devices) : data_(data), devices_(std::move(devices)) {
    if (!devices_.checkinReservation)
        devices_.checkinReservation = [](TData& d, int line) {
            DeskBookingCheckin h;
            h.suppressMessages = true;
            CheckinBookingLine(d, line, h);
        };
    if (!devices_.findClientByInscriptionBarcode)
        devices_.findClientByInscriptionBarcode = [](const TData& d, const QString& code) {
            if (code.trimmed().isEmpty()) return 0;
            QSqlQuery q = execSql(d.database(),
                                  d.dialect().limit(QStringLiteral("SELECT ClientID FROM Inscriptions WHERE BarCode = ? ORDER BY ID"), 1),
                                  {code});
            return q.next() ? q.value(0).toInt() : 0;
        };
    // The window shows the idle state once it has the object; it is not told now.
    setIdle();
}

QDateTime SelfCheckin::now() const { return devices_.clock ? devices_.clock() : QDateTime::currentDateTime(); }
void SelfCheckin::notify() {
    if (devices_.changed) devices_.changed();
}
void SelfCheckin::returnAfter(int ms) {
    if (devices_.startReturnTimer) devices_.startReturnTimer(ms);
}

void SelfCheckin::play(int sound) {
    if (!ws().bSCinstall || !ws().bSound(sound) || !devices_.sound) return;
    const QString file = ws().sound(sound);
    if (file.trimmed().isEmpty() || !QFileInfo::exists(file)) return;
    devices_.sound->play(sound);
}

bool SelfCheckin::loadMember(int number) {
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("SELECT Number, NativeLang, Sex, IDMethod, Name, Interjection, LastName, Message, "
                                         "BirthDate, BlockMess, HasCard, Points, Amount FROM Members WHERE Number = ?"),
                          {number});
    if (!q.next()) {
        member_.reset();
        return false;
    }
    Member m;
    m.number = q.value(0).toInt();
    m.lang = q.value(1).isNull() ? -1 : q.value(1).toInt();
    m.sex = q.value(2).toInt();
    m.idMethod = q.value(3).toInt();
    m.name = q.value(4).toString();
    m.interjection = q.value(5).toString();
    m.lastName = q.value(6).toString();
    m.message = q.value(7).toString();
    m.birthDate = q.value(8).toDate();
    m.blockMess = q.value(9).toBool();
    m.hasCard = q.value(10).toBool();
    m.points = q.value(11).toInt();
    m.amount = Money::fromVariant(q.value(12));
    member_ = m;
    return true;
}

// ----------------------------------------------------------------------------------------------
// Entry points

void SelfCheckin::decide(std::optional<int> member, const QString& barcode, bool checkout, bool fromCard,
                         bool alwaysCheckout) {
    if (!member || !loadMember(*member)) {
        ShowCheckinRefusal(checkin::NoMemberFound);
        return;
    }
    const QDateTime at = now();
    const CheckinStatus status = GetCheckinStatus(data_, member_->number, barcode, checkout, at);
    GatePass pass;
    pass.memberNumber = member_->number;
    pass.code = status.code;
    pass.checkout = checkout;
    if (status.inscriptionId > 0) pass.inscriptionId = status.inscriptionId;
    pass.now = at;
    // A locker terminal settles the locker before the pass is counted: a member who gets none is
    // not let in and his visit is not counted; a locker given, or his own one found again, is
    // opened only once the pass is in.
    const bool lockerStep = ws().LockersBehindCheckin && devices_.handleLocker &&
                            (status.code <= 0 || status.code == checkin::CheckoutAccepted);
    int locker = -1;
    // A line the secondary gate booked for this pass goes again when the pass is refused after
    // all: his place is not kept for a member who did not go in.
    const auto takeBackBooking = [&] {
        if (!status.bookingWritten || status.bookingLineId <= 0) return;
        const auto& takeBack = data_.hooks().get<DeskHooks>().takeBackGateBooking;
        if (!takeBack) return;
        try {
            takeBack(data_, status.bookingLineId);
        } catch (const DbError& e) {
            logError(e, lcDesk(), QStringLiteral("the booking of a refused pass was not taken back"));
        }
    };
    if (lockerStep) {
        locker = devices_.handleLocker(member_->number, member_->sex);
        if (locker == 1 || locker == 2 || locker == 3) {
            takeBackBooking();
            showLockerRefusal(locker);
            return;
        }
    }
    int code = ProcessGateVisit(data_, pass, standardGateHooks(), devices_.door);
    const bool registered = code <= 0 || code == checkin::CheckoutAccepted;
    if (!registered) takeBackBooking();
    if (lockerStep && devices_.finishLocker) devices_.finishLocker(registered);
    WriteDebugSwipe(QStringLiteral("getclientcheckin status%1").arg(status.code));
    WriteDebugSwipe(QStringLiteral("processvisits status%1").arg(code));
    if (registered && locker == 4 && !cardShown_) {
        // His own locker reopened: the screen goes back to rest, no door opens.
        ResetIdleDisplay();
        return;
    }
    if (registered) {
        if (alwaysCheckout) code = checkin::CheckoutAccepted;
        ShowCheckinAccepted(code, lockerStep);
        if (!fromCard) returnAfter(ws().CheckinTimeout * 1000);
    } else {
        ShowCheckinRefusal(code);
    }
}

void SelfCheckin::ShowDoorCardResult(int memberNumber, int code) {
    if (memberNumber <= 0 || !loadMember(memberNumber)) {
        member_.reset();
        ShowCheckinRefusal(checkin::NoMemberFound);
        return;
    }
    if (code <= 0 || code == checkin::CheckoutAccepted)
        ShowCheckinAccepted(code);
    else
        ShowCheckinRefusal(code);
}

bool SelfCheckin::CheckinByCode(qint64 code, int entrance) {
    if (codeBusy_) return false;
    BusyFlag busy(codeBusy_);
    Restore<int> in(ws().IPTurngateIn);
    Restore<int> out(ws().IPTurngateOut);
    switch (entrance) {
    case 2: ws().IPTurngateIn = ws().IPTurngateIn1, ws().IPTurngateOut = ws().IPTurngateOut1; break;
    case 3: ws().IPTurngateIn = ws().IPTurngateIn3, ws().IPTurngateOut = ws().IPTurngateOut3; break;
    case 4: ws().IPTurngateIn = ws().IPTurngateIn4, ws().IPTurngateOut = ws().IPTurngateOut4; break;
    default: break;
    }
    WriteDebugSwipe(QStringLiteral("TurngateIn=%1 TurngateOut=%2").arg(ws().IPTurngateIn).arg(ws().IPTurngateOut));
    WriteDebugSwipe(QStringLiteral("Checkin with code=%1").arg(code));
    display_.cardCode = ws().DebugSwipeCheckin ? QString::number(code) : QString();
    const std::optional<int> member = FindMemberByCardCode(data_, code);
    if (member) WriteDebugSwipe(QStringLiteral("Client Found ID%1").arg(*member));
    decide(member, QString(), exitOnlyStation(), false);
    return display_.state == CheckinDisplay::State::Accepted;
}

void SelfCheckin::CheckinByNumber(const QString& numberText, const QString& barcode) {
    bool ok = false;
    const int number = numberText.trimmed().toInt(&ok);
    decide(FindMemberByNumber(data_, ok ? number : 0, 0), barcode, false, false);
}

void SelfCheckin::CheckinByBarcode(const QString& barcode) { decide(FindMemberByBarcode(data_, barcode), QString(), false, false); }

void SelfCheckin::CheckoutByBarcode(const QString& barcode) {
    decide(FindMemberByBarcode(data_, barcode), QString(), true, false, true);
}

void SelfCheckin::CheckinByIDMethod(int idMethod) {
    if (idMethod == 0) {
        ShowCheckinRefusal(checkin::NoMemberFound);
        return;
    }
    decide(FindMemberByIDMethod(data_, idMethod), QString(), exitOnlyStation(), false);
}

void SelfCheckin::nedBarcodeKeyPress(const QString& typed) {
    const TypedMemberCode code = ParseTypedMemberCode(typed, ws().Use2BarCode, ws().staffbarcodePrefix);
    if (code.blank) return;
    // A prefix alone (or "$" alone) is no code: it names nobody in any of the modes.
    if (IsNoBarcode(code.code)) {
        member_.reset();
        ShowCheckinRefusal(checkin::NoMemberFound);
        return;
    }
    if (ws().UseBarcodeIns) {
        const int number = devices_.findClientByInscriptionBarcode ? devices_.findClientByInscriptionBarcode(data_, code.scanned) : 0;
        CheckinByNumber(QString::number(number), code.code);
    } else if (code.kind == TypedMemberCode::Kind::Barcode) {
        CheckinByBarcode(code.code);
    } else if (code.kind == TypedMemberCode::Kind::IDMethod) {
        CheckinByIDMethod(code.idMethod);
    } else {
        member_.reset();
        ShowCheckinRefusal(checkin::NoMemberFound);
    }
}

void SelfCheckin::Timer1Timer() {
    ChipCardReader* reader = devices_.cardReader;
    if (!reader || ws().AutCheckin || readerBusy_) return;
    BusyFlag busy(readerBusy_);
    if (!reader->cardPresent()) {
        if (cardShown_) ResetIdleDisplay();
        cardTicks_ = 0;
        return;
    }
    if (cardShown_) return;
    if (++cardTicks_ < 2) return;
    for (QString* shown : {&display_.visits, &display_.maxVisits, &display_.endDate, &display_.inscrName, &display_.reservations})
        shown->clear();
    cardShown_ = true;
    const MemberCardRead card = ReadMemberCard(reader, 0);
    if (card.number == -1) {
        cardShown_ = false;
        return;
    }
    if (card.number <= 0) {
        ShowCheckinRefusal(checkin::NoMemberFound);
        return;
    }
    const std::optional<int> member = FindMemberByNumber(data_, card.number, card.clubId);
    if (!member) return;
    if (!loadMember(*member) || !member_->hasCard) {
        ShowCheckinRefusal(checkin::NoMemberFound);
        return;
    }
    decide(member, QString(), false, true);
}

// ----------------------------------------------------------------------------------------------
// Results

QString SelfCheckin::refusalMessage(int code, int lang, const QString& ownMessage) {
    switch (code) {
    case 2: return GetMessageTextNative(46, lang);
    case 3: return GetMessageTextNative(42, lang);
    case 6: return GetMessageTextNative(74, lang);
    case 7: return GetMessageTextNative(91, lang);
    case 8: return GetMessageTextNative(99, lang).arg(ws().OpenDoorMin);
    case 9: return GetMessageTextNative(111, lang);
    case 10: return GetMessageTextNative(114, lang);
    case 11: return GetMessageTextNative(126, lang);
    case 12: return GetMessageTextNative(130, lang);
    case 13: return GetMessageTextNative(131, lang);
    case 14: return GetMessageTextNative(134, lang);
    case 15: return GetMessageTextNative(135, lang);
    case 16: return GetMessageTextNative(132, lang);
    case 17: return GetMessageTextNative(133, lang);
    case 18: return GetMessageTextNative(164, lang);
    case 21: return GetMessageTextNative(240, lang);
    case 22: return GetMessageTextNative(279, lang);
    case 23: return ownMessage.trimmed().isEmpty() ? GetMessageTextNative(111, lang) : ownMessage;
    case 24: return GetMessageTextNative(350, lang).arg(ws().OpenCheckoutMin);
    case 25: return GetMessageTextNative(353, lang);
    default: return QString();
    }
}

void SelfCheckin::addRefusalRows(const QString& reason) {
    const QDateTime at = now();
    Transaction tx(data_.database());
    insertRow(data_, QStringLiteral("Denied"),
              {{QStringLiteral("ClientID"), member_->number}, {QStringLiteral("VisitDate"), at.date()},
               {QStringLiteral("VisitTime"), at.time()}, {QStringLiteral("Reason"), reason.left(128)}});
    addPassRow(1, reason, false);
    tx.commit();
    data_.notifyChanged(QStringLiteral("Denied"));
}

void SelfCheckin::addPassRow(int visType, const QString& reason, bool birthdayMarker) {
    const QDateTime at = now();
    GatePassRow row;
    row.ClientID = member_->number;
    row.CliName = member_->passName();
    row.CliIDMethod = member_->idMethod;
    row.Visitdate = at.date();
    row.VisTime = at.time();
    row.VisType = visType;
    row.Reason = reason;
    if (birthdayMarker) row.Birthdate = GetCaption(284);
    row.Turngate = ws().IPTurngateIn;
    if (ws().ShowDueOnC) row.DueOnCheckin = GetClientAmountDue(data_, member_->number, at);
    addGatePass(data_, row);
}

void SelfCheckin::ShowCheckinRefusal(int code) {
    const int lang = member_ ? member_->lang : -1;
    // Nothing of an earlier result (another member's photo, inscription, dues) stays beside the
    // refusal; the card code of this attempt does.
    const QString cardCode = display_.cardCode;
    display_ = CheckinDisplay();
    display_.cardCode = cardCode;
    display_.state = CheckinDisplay::State::Refused;
    display_.code = code;
    // A refused member gets no locker: a locker opens only for an entitled member.
    WriteDebugSwipe(QStringLiteral("Checkin Failed status=%1").arg(code));
    if (code == checkin::NoMemberFound || !member_) {
        // Nothing is known of whoever is there: nothing is written.
        display_.memberNumber = 0;
        display_.greeting = GetMessageText(45);
        display_.refusal.clear();
        play(3);
        if (devices_.pole) devices_.pole->showLines(GetMessageText(45), QString());
    } else {
        display_.memberNumber = member_->number;
        display_.greeting = GetCaptionNative(288, lang) + QLatin1Char(' ') + member_->fullName() + QLatin1Char('.');
        const QString message = refusalMessage(code, lang, member_->message);
        display_.refusal = (code == checkin::Blocked && !member_->message.trimmed().isEmpty()) ? QString() : message;
        if (code == checkin::Blocked && !member_->message.trimmed().isEmpty()) display_.personalMessage = member_->message;
        if (devices_.pole) devices_.pole->showLines(display_.greeting, message);
        addRefusalRows(message);
        play(code == checkin::Blocked ? 8 : 2);
    }
    if (!cardShown_) returnAfter(2000);
    notify();
}

// With TicketResAuto each booking checked in here gets its ticket once: the line is marked
// ticketed (CancelType -1) in the same step, and a resource with BlockTickets prints none.
void SelfCheckin::printCheckinTicket(int bookingLineId) {
    if (!ws().TicketResAuto || !devices_.reservationTicketPrinter) return;
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("SELECT R.BlockTickets FROM ReservDetails D LEFT JOIN Resourses R ON R.ID = D.ResID "
                                         "WHERE D.ID = ? AND (D.CancelType IS NULL OR D.CancelType <> -1)"),
                          {bookingLineId});
    if (!q.next() || q.value(0).toBool()) return;
    if (!ClaimBookingLineTicket(data_, bookingLineId)) return;  // another screen printed it meanwhile
    PrintCheckinReservationTicket(data_, bookingLineId, now(), devices_.reservationTicketPrinter);
}

void SelfCheckin::confirmBookingsOfTheMoment(int code, bool activity) {
    if (ws().ConfirmResHours <= 0 || activity) return;
    Restore<int> subtract(ws().SubtractFromFitness);
    ws().SubtractFromFitness = 0;
    // Each confirmed booking leaves the unconfirmed ones; the bound keeps a booking that cannot
    // be checked in from holding the screen.
    const int firstShown = code < 0 ? -code : 0;
    for (int round = 0; round < 50; ++round) {
        const int found = FindUnconfirmedBookingOfTheMoment(data_, member_->number, now());
        if (found >= 0) break;
        const int line = -found;
        QSqlQuery q = execSql(data_.database(),
                              QStringLiteral("SELECT D.StartTime, R.Name FROM ReservDetails D "
                                             "LEFT JOIN Resourses R ON R.ID = D.ResID WHERE D.ID = ?"),
                              {line});
        if (!q.next()) break;
        printCheckinTicket(line);
        if (line != firstShown) {
            const QString text = q.value(0).toTime().toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + q.value(1).toString();
            display_.reservations = (display_.reservations + QLatin1Char(' ') + text).trimmed();
            notify();
        }
        devices_.checkinReservation(data_, line);
        if (FindUnconfirmedBookingOfTheMoment(data_, member_->number, now()) == found) break;
    }
}

void SelfCheckin::showLockerRefusal(int locker) {
    const int lang = member_->lang;
    const QString cardCode = display_.cardCode;
    display_ = CheckinDisplay();
    display_.cardCode = cardCode;
    display_.state = CheckinDisplay::State::Refused;
    display_.memberNumber = member_->number;
    display_.greeting = GetCaptionNative(288, lang) + QLatin1Char(' ') + member_->fullName() + QLatin1Char('.') + QLatin1Char(' ') +
                        GetMessageTextNative(locker == 1 ? 267 : locker == 2 ? 268 : 269, lang);
    if (!cardShown_) returnAfter(2000);
    notify();
}

void SelfCheckin::ShowCheckinAccepted(int code, bool lockerSettled) {
    const int lang = member_->lang;
    const QDateTime at = now();
    const QDate today = at.date();
    const QString cardCode = display_.cardCode;
    display_ = CheckinDisplay();
    display_.cardCode = cardCode;
    display_.state = CheckinDisplay::State::Accepted;
    display_.code = code;
    display_.memberNumber = member_->number;
    // A pass the door controller registered already: the locker is given now and opened at once.
    if (!lockerSettled && ws().LockersBehindCheckin && devices_.handleLocker) {
        const int locker = devices_.handleLocker(member_->number, member_->sex);
        if (locker == 1 || locker == 2 || locker == 3) {
            showLockerRefusal(locker);
            return;
        }
        if (devices_.finishLocker) devices_.finishLocker(true);
        if (locker == 4 && !cardShown_) {
            ResetIdleDisplay();
            return;
        }
    }
    // The door first: the member waits at it while the rest of the screen fills.
    if (!(member_->blockMess && IsBlockMessageForEntrance(data_, member_->number)) && devices_.door)
        devices_.door->openEntry();

    if (code == checkin::CheckoutAccepted) {
        const QString text = ws().CheckoutMessage;
        display_.greeting = text.contains(QStringLiteral("%s")) ? QString(text).replace(QStringLiteral("%s"), member_->fullName()) : text;
    } else {
        display_.greeting = GetCaptionNative(288, lang) + QLatin1Char(' ') + member_->fullName();
    }
    display_.visitsCaption = GetCaptionNative(278, lang);
    display_.maxVisitsCaption = GetCaptionNative(196, lang);
    display_.inscrCaption = GetCaptionNative(41, lang);
    display_.endDateCaption = GetCaptionNative(43, lang);
    if (ws().bShowPointsonCheckin) {
        display_.pointsCaption = GetCaptionNative(1442, lang);
        display_.points = QString::number(member_->points);
    }
    if (ws().ShowDuesOnCheckin) {
        display_.dueCaption = GetCaptionNative(220, lang);
        display_.due = FormatMoney(GetClientAmountDue(data_, member_->number, at)) + QStringLiteral(" EURO");
    }
    if (ws().ShowClubcardOnCheckin) {
        display_.clubCardCaption = GetCaptionNative(129, lang);
        display_.clubCard = FormatMoney(member_->amount) + QStringLiteral(" EURO");
    }
    bool activity = false;
    if (code < 0) {
        QSqlQuery q = execSql(data_.database(),
                              QStringLiteral("SELECT D.StartTime, R.Name, D.ResType FROM ReservDetails D "
                                             "LEFT JOIN Resourses R ON R.ID = D.ResID WHERE D.ID = ?"),
                              {-code});
        if (q.next()) {
            activity = q.value(2).toInt() == 2;
            display_.reservations = q.value(0).toTime().toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + q.value(1).toString();
            printCheckinTicket(-code);
        }
    }
    // The visit just written tells the inscription and the reason of the pass row.
    QString visitReason;
    int inscriptionId = 0;
    {
        QSqlQuery v = execSql(data_.database(),
                              QStringLiteral("SELECT V.SubscrID, V.Inscription, R.Name FROM Visits V LEFT JOIN Resourses R "
                                             "ON R.ID = V.ResID AND V.ResID > 0 WHERE V.ClientID = ? AND V.VisitDate = ? "
                                             "ORDER BY V.ID DESC"),
                              {member_->number, today});
        if (v.next()) {
            inscriptionId = v.value(0).toInt();
            visitReason = v.value(2).toString().isEmpty() ? v.value(1).toString() : v.value(2).toString();
        }
    }
    if (inscriptionId <= 0) inscriptionId = HasValidInscription(data_, member_->number, today).value_or(0);
    std::optional<ShownInscription> ins = inscriptionId > 0 ? readInscription(data_, inscriptionId) : std::nullopt;
    auto showVisits = [&] {
        if (!ins || (!ins->maxVisits && !ins->showVisDone)) return;
        int number = 0;
        if (ins->showVisDone) {
            display_.visitsCaption = GetCaptionNative(1335, lang);
            number = ins->visitsDone;
        } else {
            number = std::max(0, ins->maxVisits.value_or(0) - ins->visitsDone);
        }
        display_.visits = QString::number(number);
        display_.maxVisits = ins->maxVisits ? QString::number(*ins->maxVisits) : QString();
        display_.showVisits = true;
    };
    showVisits();
    if (ins) {
        display_.inscrName = ins->typeName;
        display_.endDate = shortDate(ins->endDate.addDays(ins->bonusDays));
        if (ins->notShowEndDate) display_.endDateCaption.clear(), display_.endDate.clear();
    }
    {
        const QString before = display_.reservations;
        confirmBookingsOfTheMoment(code, activity);
        if (ins && ins->maxVisits && display_.reservations != before) {
            ins = readInscription(data_, ins->id);
            showVisits();
        }
    }
    // The photo, sound and pole display follow the door.
    for (const char* ext : {".jpg", ".bmp"}) {
        const QString file = data_.PhotosDir + QString::number(member_->number) + QLatin1String(ext);
        if (QFileInfo::exists(file)) {
            display_.photoPath = file;
            break;
        }
    }
    const bool birthday = isBirthday(member_->birthDate, today);
    bool nearEnd = false;
    if (ins) {
        nearEnd = ins->maxVisits ? (*ins->maxVisits - 2 <= ins->visitsDone && ins->visitsDone < *ins->maxVisits)
                                 : (ins->expirDate.isValid() && ins->expirDate <= today && today <= ins->endDate);
    }
    if (code == checkin::CheckoutAccepted) play(5);
    else if (birthday) play(4);
    else if (nearEnd) play(6);
    else play(1);
    if (devices_.pole) {
        QString lower;
        if (!ins || !ins->maxVisits) lower = GetCaptionNative(1335, lang) + QLatin1Char(' ') + QString::number(ins ? ins->visitsDone : 0);
        else
            lower = GetCaptionNative(1334, lang) + QLatin1Char(' ') + QString::number(*ins->maxVisits) + QLatin1Char(' ') +
                    GetCaptionNative(1336, lang) + QLatin1Char(' ') + QString::number(*ins->maxVisits - ins->visitsDone);
        devices_.pole->showLines(GetCaptionNative(288, lang) + QLatin1Char(' ') + member_->name, lower);
    }
    if (!member_->message.trimmed().isEmpty()) display_.personalMessage = member_->message;
    display_.groupMessage = ShownGroupMessage(data_, member_->number, today);
    notify();
    addPassRow(0, code == checkin::CheckoutAccepted ? QStringLiteral("Checkout") : visitReason,
               birthday && code != checkin::CheckoutAccepted);
    if (code == 0 && ws().PrintFitnessTicket && devices_.printFitnessTicket)
        devices_.printFitnessTicket(member_->number, ins ? std::optional<int>(ins->id) : std::nullopt);
}

void SelfCheckin::setIdle() {
    display_ = CheckinDisplay();
    display_.greeting = GetMessageText(18);
    cardShown_ = false;
    member_.reset();
    if (devices_.pole) devices_.pole->showWelcome();
}

void SelfCheckin::ResetIdleDisplay() {
    setIdle();
    notify();
}

}  // namespace vd
