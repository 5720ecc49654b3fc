/*
 * Takes a member at the desk from the search text to the registered visit: finds him, judges his
 * validity for the day, lists his inscriptions and memberships, reads what he owes, and checks him
 * in. The functions share no state of their own: each reads the database through TData, and
 * settings come from ws() or as a parameter. Results pass between them as values, so a
 * DeskValidity picks the sound and a DeskDue decides about paying the basket. RunDeskCheckin is
 * the path that writes: waiting bookings go first, and the inscription or membership visit is
 * tried when there are none. Printing and counters reach it as hooks, and an empty hook skips its
 * step.
 */
#include "desk/manual_access.h"
#include "desk/desk_hooks.h"

#include "core/base/person_names.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "desk/day_ticket_sale.h"
#include "memberships/entitlement.h"
#include "desk/visits.h"
#include "members/member_lookups.h"
#include "members/group_messages.h"
#include "memberships/inscription_fields.h"
#include "platform/sound_player.h"
#include "memberships/inscription_validity.h"
#include "memberships/inscriptions.h"
#include "memberships/membership_store.h"
#include "memberships/reductions.h"
#include "resources/booking_lines.h"
#include "desk/fitness_window.h"
#include "desk/desk_log.h"

#include <QFileInfo>
#include <QLocale>
#include <QTextDocument>
#include <algorithm>

namespace vd {

namespace {

// The desk's own list filter: running today by dates, active or stopped, visits left.
bool listedToday(const InscriptionRecord& r, const QDate& day) {
    // The start day itself counts; an inscription without a start date is not listed.
    if (!r.StartDate.isValid() || r.StartDate > day) return false;
    // Bonus days lengthen the listing: an end date of 10 March with 5 BonusDays is listed up to
    // and including 15 March. Without an end date the row is not listed.
    if (!r.EndDate.isValid() || r.EndDate.addDays(r.BonusDays) < day) return false;
    if (r.Status != kInscrActive && r.Status != kInscrStopped) return false;
    // No MaxVisits means no limit. With a limit of 10, the row is listed at 9 visits done and gone
    // at 10.
    return !r.MaxVisits || r.VisitsDone < *r.MaxVisits;
}

// A bar code is searched as text, so its leading zeros count; the other way goes through a number,
// where "0042" and "42" find the same member.
std::optional<int> lookupByNumberField(const TData& data, const QString& text, bool barcode) {
    if (barcode) return FindMemberByBarcode(data, text.trimmed());
    // A text that is not a number searches for 0, as the field's value would.
    return FindMemberByIDMethod(data, text.trimmed().toInt());
}

}  // namespace

// What was typed wins over a chip card: the card is looked at when the field is blank. The result
// carries either a member, or a message, a caption or the silent flag that says why there is none;
// fieldText returns the text as searched, without a scanner's "$".
DeskSearchResult FindDeskMember(const TData& data, const DeskSearch& search, const WorkstationSettings& settings) {
    DeskSearchResult r;
    r.fieldText = search.text;
    const bool numberField = search.field == DeskSearchField::Number;
    // With Use2BarCode on, the "$" is left in place, as it may belong to the bar code.
    const bool barcode = numberField && settings.Use2BarCode;
    // A scanner that sends the bar code's "$" into the number field: the number is what follows.
    if (numberField && !barcode && !r.fieldText.trimmed().isEmpty() && r.fieldText.startsWith(QLatin1Char('$')))
        r.fieldText.remove(0, 1);
    // Tested after the "$" is taken off, so a field holding "$" alone counts as empty and the chip
    // card gets its turn.
    if (r.fieldText.trimmed().isEmpty()) {
        if (search.chipCardMember > 0) {
            r.identKind = kIdentChipCard;
            r.member = FindMemberByNumber(data, search.chipCardMember, search.chipCardClub);
            if (!r.member) r.message = kMsgDeskMemberNotFound;
            return r;
        }
        // With SwipeAsKey an empty number field is no mistake of the user: the caller gets neither
        // message nor caption.
        if (numberField && settings.SwipeAsKey) {
            r.silent = true;
            return r;
        }
        // No key reader on this desk yet: nothing was read.
        r.caption = kCapDeskNoCardOrKey;
        return r;
    }
    r.identKind = kIdentTyped;
    if (numberField) {
        r.member = lookupByNumberField(data, r.fieldText, barcode);
    } else {
        // A card code is read as 64 bits, wider than the member number's int. Text that is no
        // number, or is too large even for that, searches for code 0.
        bool ok = false;
        const qint64 code = r.fieldText.trimmed().toLongLong(&ok);
        r.member = FindMemberByCardCode(data, ok ? code : 0);
    }
    if (!r.member) r.message = kMsgDeskMemberNotFound;
    return r;
}

// Entitlement sets the first verdict, and an active stop period then overrides it, so the order of
// the two blocks matters. The caption and colour are thus those of the last rule that applied: a
// member who is entitled but stopped shows red.
DeskValidity DeskValidityOf(const TData& data, int memberNumber, bool stopPeriods, const QDate& day) {
    DeskValidity v;
    const bool entitled = IsClientEntitledToday(data, memberNumber, true, day);
    if (entitled) {
        // This can stay empty for an entitled member; he is then shown green, since orange needs
        // an inscription to be expiring.
        v.inscriptionId = HasValidInscription(data, memberNumber, day);
        v.caption = kCapDeskValid;
        v.colour = v.inscriptionId && IsInscriptionExpiring(data, *v.inscriptionId, day) ? kDeskOrange : kDeskGreen;
        v.showCompany = IsCompanyOfClientEntitledToday(data, memberNumber, day);
    } else {
        v.caption = kCapDeskNotValid;
        v.colour = kDeskRed;
    }
    if (stopPeriods && HasActiveStopPeriod(data, memberNumber, day)) {
        // For an entitled member the lookup was done above. A stopped one who is not entitled gets
        // it here, so that inscriptionId is filled whenever the lookup finds one.
        if (!entitled) v.inscriptionId = HasValidInscription(data, memberNumber, day);
        v.caption = kCapDeskStopped;
        v.colour = kDeskRed;
        v.inStopPeriod = true;
    }
    return v;
}

// With `all` false the rows pass listedToday; with `all` true each one is listed, ended ones
// included. The order is that of loadClientInscriptions, and the inscription types come with that
// one load, so naming a type needs no query per row.
std::vector<DeskListRow> DeskInscriptions(const TData& data, int clientId, bool all, const QDate& day) {
    std::vector<DeskListRow> out;
    if (clientId <= 0) return out;
    const ClientInscriptions ins = loadClientInscriptions(data, clientId);
    // The desk lists with its filter on, or off while it shows all of them.
    InscriptionViewState view;
    view.manualDeskActive = true;
    view.manualDeskBusy = all;
    for (const InscriptionRecord& r : ins.rows) {
        if (!all && !listedToday(r, day)) continue;
        DeskListRow row;
        row.id = r.ID.value_or(0);
        const auto type = ins.types.find(r.SubscrID);
        // An inscription whose type is not among those loaded is still listed, with an empty name.
        row.typeName = type != ins.types.end() ? type->second.Name : QString();
        row.startDate = r.StartDate;
        row.endDate = r.EndDate;
        row.expirDate = r.ExpirDate;
        row.maxVisits = r.MaxVisits;
        row.visitsDone = r.VisitsDone;
        row.status = r.Status;
        const InscriptionShownFields f = loadInscriptionShownFields(data, r, view, day);
        // The price text stays empty when there is no Totalprice, which keeps "no price" apart
        // from a price of zero.
        if (f.Totalprice) row.price = FormatMoney(*f.Totalprice);
        row.amountDue = f.AmountDue;
        row.bookedButNotpaid = f.BookedButNotpaid;
        row.statusStr = f.StatusStr;
        out.push_back(row);
    }
    return out;
}

// Unlike the inscriptions, no date or status filter applies here: with `all` false the list is the
// newest membership alone, even when it has ended. The `ended` flag tells the two cases apart.
std::vector<DeskListRow> DeskMemberships(const TData& data, int memberNumber, bool all, const QDate& day) {
    std::vector<MembershipRecord> ms = readMembershipsOfClient(data, memberNumber);
    // Newest first: the latest start, then the latest row.
    std::stable_sort(ms.begin(), ms.end(), [](const MembershipRecord& a, const MembershipRecord& b) {
        // Two memberships that both start on 1 May are ordered by ID, the higher first; the row
        // kept by the resize below depends on this.
        return a.StartDate != b.StartDate ? a.StartDate > b.StartDate : a.ID > b.ID;
    });
    if (!all && ms.size() > 1) ms.resize(1);
    std::vector<DeskListRow> out;
    for (const MembershipRecord& m : ms) {
        DeskListRow row;
        row.id = m.ID;
        const auto type = readMembershipType(data, m.MShipID);
        row.typeName = type ? type->Name : QString();
        row.startDate = m.StartDate;
        row.endDate = m.EndDate;
        row.expirDate = m.ExpirDate;
        row.maxVisits = m.MaxVisits;
        row.visitsDone = m.VisitsDone.value_or(0);
        row.status = m.Status;
        // The end date still belongs to the membership: one ending 31 March is marked ended from 1
        // April. Without an end date it is not marked.
        row.ended = m.EndDate.isValid() && day > m.EndDate;
        row.price = FormatMoney(m.PriceInclVat);
        row.amountPaid = FormatMoney(Money::fromVariant(
            scalar(data.database(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                        .arg(data.dialect().ident(tbl::MemberShips::Amountpaid),
                                             data.dialect().ident(tbl::MemberShips::TABLE), data.dialect().ident(tbl::MemberShips::ID)),
                   {m.ID})));
        // When these fields cannot be loaded the row is still listed, with both of them left at
        // their defaults.
        if (const std::optional<MembershipShownFields> f = loadMembershipShownFields(data, m.ID)) {
            row.bookedButNotpaid = FormatMoney(f->BookedButNotpaid);
            row.cautionStr = f->CautionStr;
        }
        row.locker = m.Locker;
        out.push_back(row);
    }
    return out;
}

// Counts the rows of the filtered list itself, so the number agrees with what DeskInscriptions
// lists for that day. It builds those rows in full, prices included, which makes it dearer than a
// plain count.
int CountValidInscriptions(const TData& data, int memberNumber, const QDate& day) {
    return int(DeskInscriptions(data, memberNumber, false, day).size());
}

// An unknown member number gives the default facts, not an error, and the queries further down are
// then not run.
DeskMemberFacts ReadDeskMemberFacts(const TData& data, int memberNumber, const QDate& day) {
    namespace m = tbl::Members;
    DeskMemberFacts f;
    const auto rows = selectRows(data, m::TABLE, data.dialect().ident(m::Number) + QStringLiteral(" = ?"), {memberNumber});
    if (rows.empty()) return f;
    const QVariantMap& r = rows.front();
    f.fullName = GetFullName(valueOf(r, QString(m::Name)).toString(), valueOf(r, QString(m::Interjection)).toString(),
                             valueOf(r, QString(m::Lastname)).toString());
    f.idMethod = valueOf(r, QString(m::IDMethod)).toInt();
    f.cardCode = valueOf(r, QString(m::FSNo)).toLongLong();
    const QDate birth = valueOf(r, QString(m::BirthDate)).toDate();
    // The year is left out, so day and month must both match; someone born on 29 February matches
    // on that date alone. The valid() test keeps a member without a birth date out.
    f.birthday = birth.isValid() && birth.day() == day.day() && birth.month() == day.month();
    f.personalMessage = valueOf(r, QString(m::Message)).toString();
    // MAX over no rows is NULL, which becomes an invalid date: a member without visits has no last
    // visit.
    f.lastVisit = scalar(data.database(), QStringLiteral("SELECT MAX(VisitDate) FROM Visits WHERE ClientID = ?"), {memberNumber}).toDate();
    f.companyClient = companyClientOf(data, memberNumber);
    f.groupMessage = ShownGroupMessage(data, memberNumber, day);
    return f;
}

// One row is enough for the answer, hence the limit of 1. The join leaves out lines whose resource
// no longer exists, and CliType 0 keeps a group or day visitor with the same CliNum from matching.
bool HasBookingLinesToday(const TData& data, int memberNumber, const QDate& day) {
    return scalar(data.database(),
                  data.dialect().limit(QStringLiteral("SELECT rd.ID FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID "
                                                      "WHERE rd.CliType = 0 AND rd.CliNum = ? AND rd.resDate = ?"),
                                       1),
                  {memberNumber, day})
        .isValid();
}

// A number of 0 or less gives the default due without a query. A member whose Points are NULL gets
// 0.
DeskDue DeskDueOf(const TData& data, int memberNumber, bool blinkDue, const QDateTime& now) {
    DeskDue d;
    if (memberNumber <= 0) return d;
    d.amount = GetClientAmountDue(data, memberNumber, now);
    d.display = dueDisplayFor(d.amount, blinkDue);
    d.points = scalar(data.database(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                           .arg(data.dialect().ident(tbl::Members::Points), data.dialect().ident(tbl::Members::TABLE),
                                                data.dialect().ident(tbl::Members::Number)),
                      {memberNumber})
                   .toInt();
    return d;
}

// groupShown holds back the group message alone: a personal message is enough for the popup by
// itself. Text of nothing but spaces counts as no message.
bool DeskShowsMessagePopup(bool popupManual, bool groupShown, const QString& groupMessage, const QString& personalMessage) {
    if (!popupManual) return false;
    return (groupShown && !groupMessage.trimmed().isEmpty()) || !personalMessage.trimmed().isEmpty();
}

// Follows the blink flag and not the amount, so the blinkDue given to DeskDueOf has its say here
// through dueDisplayFor.
bool DeskPaysBasketAfterSearch(bool payManCheckin, const DeskDue& due) { return payManCheckin && due.display.blink; }

FitnessTicket buildReservationTicket(const TData& data, int bookingLineId, const QDateTime& now) {
    return buildReservationTicket(data, bookingLineId, ReservationTicketText{}, now);
}

// Paper and font are set before the line is read, and the bands after it. The values in `text`
// replace those looked up, so a caller can print a changed ticket without writing to the booking.
FitnessTicket buildReservationTicket(const TData& data, int bookingLineId, const ReservationTicketText& text, const QDateTime& now) {
    namespace rd = tbl::ReservDetails;
    FitnessTicket t;
    t.printedAt = now;
    // Its own paper: 80 x 225.4 mm with 5 mm all round, the title as the first line.
    t.printedAtLine = false;
    t.pageHeightMm = kReservationTicketHeightMm;
    t.marginTopMm = t.marginBottomMm = kTicketMarginMm;
    t.fontFamily = ws().TicketFont;
    // A size of 0 or less in the settings falls back to 10.
    t.fontSize = ws().TicketFontSize > 0 ? ws().TicketFontSize : 10;
    const auto rows = selectRows(data, rd::TABLE, data.dialect().ident(rd::ID) + QStringLiteral(" = ?"), {bookingLineId});
    // A booking line that is gone gives a ticket with paper and font but no text.
    if (rows.empty()) return t;
    const QVariantMap& line = rows.front();
    auto label = [](int caption) { return GetCaption(caption) + QStringLiteral(" :"); };
    // Joins a stored day and time with a space; the trim at the end drops that space when either
    // is missing, so a line without a time prints the date alone.
    auto when = [&line](const QString& day, const QString& time) {
        const QDate d = storedDate(valueOf(line, day));
        const QTime t = storedTime(valueOf(line, time));
        return ((d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString()) + QLatin1Char(' ') +
                (t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString()))
            .trimmed();
    };
    QString resource;
    QString group;  // empty when the resource's booking group was deleted
    namespace re = tbl::Resourses;
    const auto res = selectRows(data, re::TABLE, data.dialect().ident(re::ID) + QStringLiteral(" = ?"), {valueOf(line, QString(rd::ResID))});
    if (!res.empty()) {
        resource = valueOf(res.front(), QString(re::Name)).toString();
        group = GetBookGroupName(data, valueOf(res.front(), QString(re::IDBook)).toInt());
    }
    if (text.resource) resource = *text.resource;
    if (text.secondLine) group = *text.secondLine;
    if (text.confirmTitle) t.mainBand.push_back({GetCaption(939), QString()});
    t.mainBand.push_back({label(378), valueOf(line, QString(rd::Cliname)).toString()});
    t.mainBand.push_back({label(721), resource});
    // secondLine has three cases: not set prints the booking group, a text prints that text, and a
    // set but empty one leaves the line out.
    if (!text.secondLine || !text.secondLine->isEmpty()) t.mainBand.push_back({QString(), group});
    t.mainBand.push_back({label(739), when(QString(rd::resDate), QString(rd::StartTime))});
    t.mainBand.push_back({label(203), when(QString(rd::Bookdate), QString(rd::BookTime))});
    if (text.due) t.visitsBand.push_back({GetCaption(1449), *text.due});
    // The photo of the line's own member, whoever the screen shows, stretched to its band; the
    // band stays (empty) when the club has no photo of him. A group's or a day visitor's line
    // has none: its CliNum is no member number.
    const int client = valueOf(line, QString(rd::CliType)).toInt() == 0 ? valueOf(line, QString(rd::CliNum)).toInt() : 0;
    if (ws().PhotoOnResTicket && client > 0) t.photoPath = data.PhotosDir + QString::number(client) + QStringLiteral(".jpg");
    t.stretchPhoto = true;
    return t;
}

bool MarkReservationTicketPrinted(TData& data, int bookingLineId) { return ClaimBookingLineTicket(data, bookingLineId); }

// True comes from the printer's own answer. The merged template is tried first when ConfTemplate
// is on and the printer can take a document; otherwise, or when merging fails, the desk's ticket
// is built and printed.
bool PrintCheckinReservationTicket(const TData& data, int bookingLineId, const QDateTime& now,
                                   const ReservationTicketPrinter& printer) {
    if (ws().ConfTemplate && printer.printDocument) {
        const DeskHooks* hooks = data.hooks().find<DeskHooks>();
        QTextDocument document;
        // The tests run left to right, so the merge is called once hooks and its function are
        // known to exist. After a successful merge the result of printDocument is final: a
        // document that fails to print does not lead to the desk's ticket.
        if (hooks && hooks->mergeReservationTicket && hooks->mergeReservationTicket(data, bookingLineId, document, now.date()))
            return printer.printDocument(document);
        // Without the template the member still gets his ticket: the desk's.
        qCWarning(lcDesk) << "ConfTemplate is on but letter template 1000 could not be merged; the desk's ticket is printed";
    }
    // Without a printTicket function this gives false, and the ticket is not built at all.
    return printer.printTicket && printer.printTicket(buildReservationTicket(data, bookingLineId, now));
}

// The first rule that fits decides: refused, then birthday, then near the end, then welcome. A
// birthday therefore hides the near-end sound, and a refusal hides both.
int DeskSoundFor(const TData& data, const DeskValidity& validity, bool birthday, const QDate& day) {
    if (validity.red()) return kDeskSoundRefused;
    if (birthday) return kDeskSoundBirthday;
    if (validity.inscriptionId) {
        if (const std::optional<InscriptionRecord> ins = readInscriptionById(data, *validity.inscriptionId)) {
            // With a visit limit the last two visits count as near the end: for a limit of 10, 8
            // or 9 done. The dates are then not looked at. Without a limit it is the time from
            // ExpirDate up to and including EndDate.
            const bool nearEnd = ins->MaxVisits ? (*ins->MaxVisits - 2 <= ins->VisitsDone && ins->VisitsDone < *ins->MaxVisits)
                                                : (ins->ExpirDate.isValid() && ins->ExpirDate <= day && day <= ins->EndDate);
            if (nearEnd) return kDeskSoundNearEnd;
        }
    }
    return kDeskSoundWelcome;
}

// A sound needs the general switch, its own switch and a file that exists at this moment; a file
// name of spaces counts as none.
bool DeskSoundEnabled(const WorkstationSettings& settings, int soundNumber) {
    if (!settings.bSCinstall || !settings.bSound(soundNumber)) return false;
    const QString file = settings.sound(soundNumber).trimmed();
    return !file.isEmpty() && QFileInfo::exists(file);
}

std::shared_ptr<SoundPlayer> MakeDeskSoundPlayer() {
    // The player is given a function and not a list of files, so it reads the setting when it asks
    // for a sound.
    return std::make_shared<FileSoundPlayer>([](int n) { return ws().sound(n); });
}

// Gives the member's booking lines of today whose start lies between ComeAfter minutes ago and the
// time ahead worked out below, earliest first. The query compares times within one date, so both
// ends must be kept inside today.
std::vector<int> BookingsAwaitingCheckin(const TData& data, int memberNumber, const QDateTime& now) {
    const WorkstationSettings& s = ws();
    // ConfirmResHours, when above 0, takes the place of ComeBefore and is not added to it: 2 hours
    // give 7200 seconds; with 0 hours, a ComeBefore of 30 minutes gives 1800.
    const qint64 ahead = s.ConfirmResHours > 0 ? qint64(s.ConfirmResHours) * 3600 : qint64(s.ComeBefore) * 60;
    const QDateTime dayEnd(now.date(), QTime(23, 59, 0));
    const QDateTime start = now.addSecs(-qint64(s.ComeAfter) * 60);
    // At 00:10 with a ComeAfter of 30 the start falls at 23:40 yesterday. Its bare time would shut
    // out all of this morning's bookings, so the window starts at 00:00.
    const QTime from = start.date() < now.date() ? QTime(0, 0) : start.time();
    // The same at the other end: at 23:00 with 2 hours ahead the time would be 01:00, before the
    // start of the window, so it is cut to 23:59.
    const QTime to = std::min(now.addSecs(ahead), dayEnd).time();
    // A resource without a ConfirmMethod counts as 0. Method 2 is left out in both cases, and
    // method 0 comes in with ConfirmAllReserv.
    const QString methods = s.ConfirmAllReserv ? QStringLiteral("AND COALESCE(r.ConfirmMethod, 0) <> 2 ")
                                               : QStringLiteral("AND COALESCE(r.ConfirmMethod, 0) <> 2 AND COALESCE(r.ConfirmMethod, 0) <> 0 ");
    // The COALESCE on Status and ExtStatus keeps lines where they are NULL: in SQL a NULL compared
    // with NOT IN or = is not true, and the line would drop out.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT rd.ID FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID "
                                         "WHERE rd.CliType = 0 AND rd.CliNum = ? AND rd.resDate = ? AND rd.StartTime >= ? "
                                         "AND rd.StartTime <= ? AND COALESCE(rd.Status, 0) NOT IN (2, 3, 4, 6) "
                                         "AND COALESCE(rd.ExtStatus, 0) = 0 ") +
                              methods + QStringLiteral("ORDER BY rd.StartTime, rd.ID"),
                          {memberNumber, now.date(), from, to});
    std::vector<int> out;
    while (q.next()) out.push_back(q.value(0).toInt());
    return out;
}

// Goes through the cases in order and returns at the first that settles the check-in: waiting
// bookings, a key holder who is no member, then a visit on an inscription or membership. `done` is
// set on the paths where he is in; on a refusal the message or caption, when there is one, tells
// why.
DeskCheckinResult RunDeskCheckin(TData& data, const DeskCheckin& c, const DeskCheckinHooks& hooks) {
    DeskCheckinResult r;
    if (!c.clientShown) return r;
    if (c.memberFound) {
        const std::vector<int> lines = BookingsAwaitingCheckin(data, c.memberNumber, c.now);
        // Waiting bookings take the whole check-in: all of them are handled in one go, and no
        // inscription or membership visit is registered by this function besides.
        if (!lines.empty()) {
            for (int line : lines) {
                if (ws().ResTicketManual && hooks.reservationTicketPrinter) {
                    PrintCheckinReservationTicket(data, line, c.now, hooks.reservationTicketPrinter);
                    MarkReservationTicketPrinted(data, line);
                }
                if (hooks.checkinReservation) hooks.checkinReservation(data, line);
            }
            r.done = true;
            r.bookings = int(lines.size());
            r.message = kMsgDeskBookingsCheckedIn;
            return r;
        }
    } else {
        // A key holder who is not a member needs a linked key: the day visitor's link on the desk.
        const int visit = c.keyLinkId > 0 ? CheckinKeyHolder(data, c.keyLinkId, c.visitDate, hooks.visit.userId, c.now) : 0;
        // A visit of 0 stands for two cases here: no link was given, or CheckinKeyHolder returned
        // no visit.
        if (visit == 0) {
            r.caption = kCapDeskKeyNotLinked;
            return r;
        }
        r.done = true;
        r.visitId = visit;
        r.caption = kCapDeskCheckedIn;
        return r;
    }
    // True for the member's own inscription and for a company's; `on` below is then an inscription
    // ID, and otherwise a membership ID.
    const bool inscription = c.source != DeskSource::Membership;
    // With no row picked in the member's own inscriptions, the visit goes on the inscription the
    // desk's validity shows as valid for the day; without one he is refused, and told why.
    std::optional<int> on = c.selectedId;
    // The fallback is for the member's own inscriptions. From the membership or company list a row
    // has to be picked; without one the function returns with nothing done.
    if (!on && c.source == DeskSource::Inscription) {
        on = HasValidInscription(data, c.memberNumber, c.visitDate);
        if (!on) {
            r.message = kMsgDeskNoValidInscription;
            return r;
        }
    }
    if (!on) return r;
    // The schedule is checked against the present time, not visitDate, and before anything is
    // registered. Memberships have no such check here.
    if (inscription && !IsInsideInscriptionScheduleNow(data, *on, c.now)) {
        r.message = kMsgDeskOutsideSchedule;
        return r;
    }
    const int visitType = c.byButton ? kVisitStaff : kVisitGate;
    // What this check-in is decided on: the member's visits as they stand now. A gate or desk
    // that writes his visit before this one is stored took the pass (the registration tells).
    const int visitSeen = LatestVisitOfDay(data, c.memberNumber, c.now.date());
    // A second check-in within SubtractFromFitness hours of the last one is not counted again.
    bool noCount = false;
    const int window = ws().SubtractFromFitness;
    // A window of 2 hours leaves a check-in after 119 minutes uncounted, while one after 120
    // minutes counts again. The visit is registered either way; noCount is just handed on with it.
    if (window > 0) {
        if (const std::optional<VisitRecord> recent = FindRecentVisit(data, c.memberNumber, window, c.now))
            noCount = minutesSince(recent->Checkin, c.now) / 60 < window;
    }
    InscriptionVisitResult v;
    if (inscription) {
        InscriptionVisit iv;
        iv.memberNumber = c.memberNumber;
        iv.inscriptionId = *on;
        // For a company's inscription the registration is told to go by the dates alone.
        iv.datesOnly = c.source == DeskSource::CompanyInscription;
        iv.visitType = visitType;
        iv.visitDate = c.visitDate;
        iv.askRepeat = true;
        iv.noCount = noCount;
        iv.now = c.now;
        // The latest visit noted above goes along, so that the registration can tell a visit
        // written since then by another desk or gate.
        iv.visitSeen = visitSeen;
        v = RegisterInscriptionVisit(data, iv, hooks.visit);
    } else {
        MembershipVisit mv;
        mv.memberNumber = c.memberNumber;
        mv.membershipId = *on;
        mv.visitType = visitType;
        mv.visitDate = c.visitDate;
        mv.noCount = noCount;
        mv.now = c.now;
        mv.visitSeen = visitSeen;
        v = RegisterMembershipVisit(data, mv, hooks.visit);
    }
    // Looked at before `registered`: here this call stored no visit of its own, yet the member is
    // in. The counter and the ticket below are skipped for it.
    if (v.takenBy) {
        // Checked in at that moment by a gate or another desk: he is in, on that visit alone.
        r.done = true;
        r.visitId = v.takenBy;
        r.caption = kCapDeskCheckedIn;
        return r;
    }
    r.counted = v.counted;
    if (!v.registered) return r;  // the registration showed its own refusal
    r.done = true;
    r.visitId = v.visitId;
    // The activity counter: on the inscription visited, or for a company inscription on the
    // member's own inscription selected in his list (the company's holds no member counters).
    const std::optional<int> counted = c.source == DeskSource::Inscription ? on : c.memberInscriptionId;
    // The resource is taken from the inscription visited, the counter from the member's own. For a
    // company inscription without a selected inscription of his own there is nothing to count on,
    // and the step is skipped.
    if (inscription && counted && hooks.updateActivityVisits) {
        const int resource = GetInscriptionSingleResource(data, *on);
        if (resource > 0) hooks.updateActivityVisits(data, c.memberNumber, resource, *counted);
    }
    r.caption = kCapDeskCheckedIn;
    // Reached after a registered visit. For a membership the hook gets no ID, since `on` would be
    // a membership's and not an inscription's.
    if (ws().PrintFitnessTicket && hooks.printFitnessTicket)
        hooks.printFitnessTicket(data, c.memberNumber, inscription ? on : std::nullopt);
    return r;
}

// Fills the hooks for visits, bookings and activity counters. The two for printing,
// reservationTicketPrinter and printFitnessTicket, are not set here, so RunDeskCheckin prints
// nothing until the caller sets them.
DeskCheckinHooks standardDeskCheckinHooks(int userId) {
    DeskCheckinHooks h;
    h.visit.visit = standardVisitHooks();
    h.visit.userId = userId;
    // The lambda below holds its own copy, so it stays valid after this function returns. A later
    // change to h.visit, the user ID included, does not reach the booking check-in.
    const InscriptionVisitHooks visit = h.visit;
    h.checkinReservation = [visit](TData& data, int line) {
        DeskBookingCheckin rh;
        // Messages per line are held back, as RunDeskCheckin returns one message for all the
        // bookings together.
        rh.suppressMessages = true;
        rh.visit = visit;
        rh.findInscriptionForBooking = findInscriptionForTheDay;
        return CheckinBookingLine(data, line, rh);
    };
    h.updateActivityVisits = [](TData& data, int member, int resource, int inscriptionId) {
        UpdateActivityVisits(data, member, resource, inscriptionId, false, QDate::currentDate(), QTime(0, 0));
    };
    return h;
}

}  // namespace vd
