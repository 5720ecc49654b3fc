/*
 * Chooses which ticket a booking gets and builds its content; nothing is printed here. The
 * booking, desk and kiosk tickets differ only in the texts they hand to one shared builder, which
 * fills in whatever they leave at its default. The template ticket takes another path: the stored
 * line and its resource are gathered into a merge context and merged into a text document. The
 * overview ticket needs no database, as it is put together from the rows its caller passes.
 */
#include "reservations/reservation_tickets.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/db/columns.h"
#include "core/letters/template_merge.h"
#include "core/settings/workstation_settings.h"
#include "desk/manual_access.h"
#include "ledger/dues.h"
#include "memberships/reductions.h"
#include "reservations/kiosk_bookings.h"

#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextDocument>
#include <algorithm>

namespace vd {

// Both conditions must hold: with the template on, a line of client type 1 still gets the desk
// ticket.
ReservationTicketKind LineTicketKind(bool confTemplate, int cliType) {
    return confTemplate && cliType == 0 ? ReservationTicketKind::Template : ReservationTicketKind::Desk;
}

// A CliType that is NULL reads as 0, so such a line counts as a member line.
ReservationTicketKind LineTicketKindOf(const TData& data, int bookingLineId, bool confTemplate) {
    const int cliType = scalar(data.database(), QStringLiteral("SELECT CliType FROM ReservDetails WHERE ID = ?"), {bookingLineId}).toInt();
    return LineTicketKind(confTemplate, cliType);
}

ReservationTicketKind KioskTicketKind(bool confTemplate) {
    return confTemplate ? ReservationTicketKind::Template : ReservationTicketKind::Kiosk;
}

namespace {

// Gives the whole stored row, or nullopt when no line has this ID, so that callers can tell a
// missing line from one with empty columns.
std::optional<QVariantMap> lineRow(const TData& data, int bookingLineId) {
    namespace rd = tbl::ReservDetails;
    auto rows = selectRows(data, rd::TABLE, data.dialect().ident(rd::ID) + QStringLiteral(" = ?"), {bookingLineId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

}  // namespace

FitnessTicket BuildBookingTicket(const TData& data, int bookingLineId, const QString& resourceName, bool showDues,
                                 const QDateTime& now) {
    ReservationTicketText text;
    text.confirmTitle = false;
    // An empty name leaves the default in place, and the builder then uses the line's own
    // resource.
    if (!resourceName.isEmpty()) text.resource = resourceName;
    // Set to an empty text on purpose: the desk ticket leaves this field at its default and gets
    // the booking group there.
    text.secondLine = QString();
    if (showDues) {
        const std::optional<QVariantMap> line = lineRow(data, bookingLineId);
        namespace rd = tbl::ReservDetails;
        // The dues of the line's own client (a member line), never of whoever the screen shows.
        const int client = line && valueOf(*line, QString(rd::CliType)).toInt() == 0 ? valueOf(*line, QString(rd::CliNum)).toInt() : 0;
        // Stays zero when the line is missing or is not a member line. The dues text is filled in
        // all the same, so the ticket then shows a zero amount.
        Money due;
        if (client > 0) {
            due = GetMembershipsAmountDue(data, client, now.date());
            // The hook is optional. Without it only the memberships are counted; with it,
            // memberships of 20.00 and inscriptions of 5.50 give 25.50.
            const ReservationTicketHooks* hooks = data.hooks().find<ReservationTicketHooks>();
            if (hooks && hooks->inscriptionsDue) due = due + hooks->inscriptionsDue(data, client, now.date());
        }
        text.due = FormatMoneyEuroSuffix(due.toDouble());
    }
    return buildReservationTicket(data, bookingLineId, text, now);
}

FitnessTicket BuildDeskTicket(const TData& data, int bookingLineId, const QDateTime& now) {
    return buildReservationTicket(data, bookingLineId, ReservationTicketText{}, now);
}

// Without a row the texts keep their defaults, which makes the content the same as that of the
// desk ticket.
FitnessTicket BuildKioskTicket(const TData& data, int bookingLineId, const KioskBookingRow* row, const QDateTime& now) {
    ReservationTicketText text;
    if (row) {
        text.resource = row->Room;
        text.secondLine = row->ActName;
    }
    return buildReservationTicket(data, bookingLineId, text, now);
}

bool MergeReservationTicketTemplate(const TData& data, int bookingLineId, QTextDocument& document, const QDate& today) {
    // Cleared before the first test, so that every return of false leaves no text of an earlier
    // merge behind.
    document.clear();
    const std::optional<QVariantMap> line = lineRow(data, bookingLineId);
    if (!line) return false;
    QString text;
    // A template that loads but holds no text is treated like one that does not exist.
    if (!LoadTemplateFile(data, kReservationTicketTemplate, QString(), text) || text.isEmpty()) return false;
    namespace rd = tbl::ReservDetails;
    namespace re = tbl::Resourses;
    MergeContext context;
    context.today = today;
    context.purpose = MergePurpose::PrintedLetter;
    // The number is taken as a member number only on a member line. CliNum 57 gives member 57 with
    // CliType 0 and no member with CliType 1, where it must not pull in the data of member 57.
    const int client = valueOf(*line, QString(rd::CliType)).toInt() == 0 ? valueOf(*line, QString(rd::CliNum)).toInt() : 0;
    context.memberNumber = std::max(client, 0);
    MergeReservation r;
    r.date = storedDate(valueOf(*line, QString(rd::resDate)));
    r.start = storedTime(valueOf(*line, QString(rd::StartTime)));
    r.clientNumber = context.memberNumber;
    // A line without an inscription, stored as NULL or a negative number, is merged with 0.
    r.inscriptionId = std::max(valueOf(*line, QString(rd::SubscrID)).toInt(), 0);
    // If the resource no longer exists, its name and activity stay empty and the ticket is merged
    // all the same.
    const auto res = selectRows(data, re::TABLE, data.dialect().ident(re::ID) + QStringLiteral(" = ?"), {valueOf(*line, QString(rd::ResID))});
    if (!res.empty()) {
        r.resource = valueOf(res.front(), QString(re::Name)).toString();
        r.activity = GetBookGroupName(data, valueOf(res.front(), QString(re::IDBook)).toInt());
    }
    context.reservation = r;
    PutTemplateIntoRichText(data, document, text, context);
    return true;
}

// `rows` is the function's own copy, so filtering and sorting leave the caller's list as it was.
// When no booking remains, the ticket holds just the client's name.
FitnessTicket BuildOverviewTicket(const QString& clientName, std::vector<OverviewTicketRow> rows, const QDate& today,
                                  const QDateTime& now) {
    constexpr int kCancelled = 2;
    FitnessTicket t;
    t.pageHeightMm = kReservationTicketHeightMm;  // the paper of every reservation ticket
    t.marginTopMm = t.marginBottomMm = kTicketMarginMm;
    t.printedAt = now;
    t.printedAtLine = false;
    t.fontFamily = ws().TicketFont;
    // A size of 0 or less in the settings is replaced by 10.
    t.fontSize = ws().TicketFontSize > 0 ? ws().TicketFontSize : 10;
    t.mainBand.push_back({clientName, QString()});
    // Only the date is compared, so a booking of today stays on the ticket even after its start
    // time. Rows without a valid date are dropped too.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&today](const OverviewTicketRow& r) { return !r.resDate.isValid() || r.resDate < today || r.status == kCancelled; }),
               rows.end());
    // Later days come first and, within a day, later times: tomorrow 18:00, tomorrow 09:00, today
    // 10:00. Rows with the same day and time keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [](const OverviewTicketRow& a, const OverviewTicketRow& b) {
        return a.resDate != b.resDate ? a.resDate > b.resDate : a.startTime > b.startTime;
    });
    // The date follows the default locale, while the time is always printed as hours and minutes.
    // The trim removes the blank left over when the group or the resource has no name.
    for (const OverviewTicketRow& r : rows)
        t.mainBand.push_back({QLocale().toString(r.resDate, QLocale::ShortFormat) + QLatin1Char(' ') + r.startTime.toString(QStringLiteral("HH:mm")),
                              (r.actName + QLatin1Char(' ') + r.name).trimmed()});
    return t;
}

}  // namespace vd
