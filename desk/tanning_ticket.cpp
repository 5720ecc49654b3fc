/*
 * Fills a FitnessTicket for one sun-bed booking line from ReservDetails and the workstation's font
 * settings. The builder for a stored line first looks up the minutes and the two names, then hands
 * them to the general builder, which reads the line again for the client and the times. Nothing is
 * written or printed here.
 */
#include "desk/tanning_ticket.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"

#include <QLocale>

namespace vd {

namespace {

QString label(int caption) { return GetCaption(caption) + QStringLiteral(" :"); }
// An invalid date or time becomes empty text, so dateAndTime trims the space left over when one
// half is missing.
QString shortDate(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }
QString shortTime(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }
QString dateAndTime(const QDate& d, const QTime& t) { return (shortDate(d) + QLatin1Char(' ') + shortTime(t)).trimmed(); }

}  // namespace

FitnessTicket buildTanningTicket(const TData& data, int bookingLineId, int minutes, const QString& activityName,
                                 const QString& machineName) {
    FitnessTicket t;
    t.printedAt = QDateTime::currentDateTime();
    t.printedAtLine = false;
    t.pageHeightMm = kTanningTicketHeightMm;
    t.marginTopMm = t.marginBottomMm = kTanningTicketMarginMm;
    t.fontFamily = ws().TicketFont.isEmpty() ? QStringLiteral("Arial") : ws().TicketFont;
    t.fontSize = ws().TicketFontSize > 0 ? ws().TicketFontSize : 10;
    QString client, start, lampsOn, lampsOff, booked;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Cliname, resDate, ActTime, StartTime, FinishTime, Bookdate, BookTime FROM ReservDetails WHERE ID = ?"),
                          {bookingLineId});
    // Without a row the five texts stay empty, but the band below keeps all its lines and
    // captions.
    if (q.next()) {
        client = q.value(0).toString();
        start = dateAndTime(q.value(1).toDate(), q.value(2).toTime());
        lampsOn = shortTime(q.value(3).toTime());
        lampsOff = shortTime(q.value(4).toTime());
        booked = dateAndTime(q.value(5).toDate(), q.value(6).toTime());
    }
    t.mainBand = {
        {label(378), client},
        {label(721), activityName},
        {QString(), machineName},
        {label(739), start},
        {label(810), lampsOn},
        {label(812), QString::number(minutes) + QStringLiteral("min")},
        {label(811), lampsOff},
        {label(203), booked},
    };
    return t;
}

FitnessTicket buildTanningTicketOfLine(const TData& data, int bookingLineId) {
    int minutes = 0;
    QString activity, machine;
    // The LEFT JOINs keep the booking line when its resource or sun bench is not found; the name
    // is then empty and the minutes still count.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT d.StartTime, d.FinishTime, r.Name, s.Name FROM ReservDetails d "
                                         "LEFT JOIN Resourses r ON r.ID = d.ResID LEFT JOIN Sunbenches s ON s.IDS = r.SB WHERE d.ID = ?"),
                          {bookingLineId});
    if (q.next()) {
        const QTime on = q.value(0).toTime(), off = q.value(1).toTime();
        // Part minutes are dropped: 18:00:00 to 18:12:30 is 750 seconds and gives 12. An off time
        // earlier than the on time gives 0.
        if (on.isValid() && off.isValid()) minutes = std::max(0, int(on.secsTo(off) / 60));
        activity = q.value(2).toString();
        machine = q.value(3).toString();
    }
    return buildTanningTicket(data, bookingLineId, minutes, activity, machine);
}

}  // namespace vd
