/*
 * Builds the lists of a day's bookings, for one resource, all resources, the waiting list or a
 * single slot, and lays them out as a table report. Each list runs its own query, turns the rows
 * into lines with one shared reader and gathers them into groups by start time. Grouping looks
 * only at the last group, so it depends on the sort order of the queries, and the reader depends
 * on the column order of the shared select list. Totals come from a separate statement, except for
 * the waiting list, which has none.
 */
#include "reservations/day_lists.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/letters/rtf_reader.h"
#include "core/texts/captions.h"
#include "reservations/line_fields.h"
#include "resources/booking_lines.h"

#include <QLocale>
#include <QSqlQuery>

namespace vd {

namespace {

// The first two bound a range of ExtStatus, the last two are values of Status; the columns have
// separate scales.
constexpr int kNotStarted = 1;  // vsNOTSTARTED
constexpr int kDone = 4;        // vsDONE
constexpr int kCancelled = 2;   // srCANCELED
constexpr int kReplaced = 6;    // srREPLACED

// Memos may be stored as rich text or plain; both come out as plain text. Trimming makes a blank
// memo empty, and the report then leaves it out.
QString memoText(const QVariant& v) {
    const QString memo = v.toString();
    return (IsRtfText(memo) ? RtfToPlainText(memo) : memo).trimmed();
}

// The extra text goes between date and weekday, as the slot's list does with its start time. An
// invalid date gets no weekday.
QString dateLine(const QDate& date, const QString& between = QString()) {
    QString s = QLocale().toString(date, QLocale::ShortFormat);
    if (!between.isEmpty()) s += QLatin1Char(' ') + between;
    if (date.isValid()) s += QLatin1Char(' ') + GetWeekdayCaption(date);
    return s;
}

// The select list every list reads a line with: start, name, places, booking date, phone,
// client type and number, status, then the persons' columns (for the member's IDMethod).
QString lineColumns(const QString& a) {
    // The alias replaces every %1, so "w" yields w.StartTime and so on. The piece ends in a comma
    // because the persons' columns follow directly.
    return QStringLiteral("%1.StartTime, %1.Cliname, %1.QtyBooked, %1.Bookdate, %1.PhoneNo, %1.CliType, %1.CliNum, %1.Status, ")
               .arg(a) +
           LinePersonColumns();
}
// Equals the number of columns named in lineColumns, at positions 0 to 7. A column added there
// must raise it, and the memo positions derived from it move along.
constexpr int kPersonsColumn = 8;

// The position numbers follow lineColumns. For a waiting line the status is left untouched, as its
// list prints no status column.
DayListLine readLine(const QSqlQuery& q, bool waiting) {
    DayListLine l;
    l.cliName = q.value(1).toString();
    l.places = q.value(2).toInt();
    l.bookDate = storedDate(q.value(3));
    l.phone = q.value(4).toString();
    const int cliType = q.value(5).toInt();
    const int cliNum = q.value(6).toInt();
    const LinePersons persons = ReadLinePersons(q, kPersonsColumn);
    // The member's ID is taken only for client type 0 with a real number whose member was found;
    // otherwise the field keeps its default, and the report prints a blank for values not above 0.
    if (cliType == 0 && cliNum >= 1 && persons.memberFound) l.idMethod = persons.memberIdMethod;
    if (!waiting) {
        l.status = q.value(7).toInt();
        // The lists know nothing of a cancelled line's pay-after-cancel: plain "cancelled".
        if (const int caption = bookingStatusCaption(l.status, 0); caption > 0) l.statusText = GetCaption(caption);
    }
    return l;
}

// Adds the line to the last group when it has the same start (and resource), else to a new one.
void addLine(DayList& list, const QString& resource, const QTime& start, const QString& memo, DayListLine line) {
    // Compares with the last group only. Starts 9:00, 9:00, 10:00 make two groups, but 9:00,
    // 10:00, 9:00 would make three, so callers must deliver sorted rows. The memo is taken from
    // the row that opens the group; those of later rows are ignored.
    if (list.groups.empty() || list.groups.back().start != start || list.groups.back().resource != resource) {
        DayListGroup g;
        g.resource = resource;
        g.start = start;
        g.memo = memo;
        list.groups.push_back(std::move(g));
    }
    DayListGroup& g = list.groups.back();
    g.places += line.places;
    g.lines.push_back(std::move(line));
}

// The three counts in one statement over the lines `where` selects.
DayListCounts readCounts(const TData& data, const QString& from, const QString& where, const QVariantList& params) {
    // The first value sums places, the other two count lines: lines for 2, 3 and 1 places at
    // ExtStatus 1, 4 and 0 give 5 confirmed. SUM over no rows is NULL, hence the COALESCE. The
    // four status values are bound ahead of params because their placeholders stand in the select
    // list; placeholders in `from` come before those in `where`.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT COALESCE(SUM(CASE WHEN d.ExtStatus >= ? AND d.ExtStatus <= ? THEN d.QtyBooked ELSE 0 END), 0), "
                                         "COALESCE(SUM(CASE WHEN d.Status = ? THEN 1 ELSE 0 END), 0), "
                                         "COALESCE(SUM(CASE WHEN d.Status = ? THEN 1 ELSE 0 END), 0) FROM ") +
                              from + QStringLiteral(" WHERE ") + where,
                          QVariantList{kNotStarted, kDone, kCancelled, kReplaced} + params);
    DayListCounts c;
    if (q.next()) {
        c.confirmedPlaces = q.value(0).toInt();
        c.cancelled = q.value(1).toInt();
        c.replaced = q.value(2).toInt();
    }
    return c;
}

}  // namespace

int DayList::lineCount() const {
    int n = 0;
    for (const DayListGroup& g : groups) n += int(g.lines.size());
    return n;
}

// Cancelled and replaced lines stay in this list, each with its status text. The left join keeps a
// line whose slot row is missing, with an empty memo. The list holds client types 0 and 2 only,
// while the counts set no limit on client type.
DayList ResourceDayList(const TData& data, int resId, const QString& resName, const QDate& date) {
    DayList list;
    list.kind = DayListKind::Resource;
    list.heading = resName;
    list.dateLine = dateLine(date);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ") + lineColumns(QStringLiteral("d")) +
                              QStringLiteral(", a.Memo FROM ReservDetails d LEFT JOIN Reservations a ON a.ID = d.AtomID") +
                              LinePersonJoins(QStringLiteral("d")) +
                              QStringLiteral("WHERE d.ResID = ? AND d.resDate = ? AND (d.CliType = 0 OR d.CliType = 2) "
                                             "ORDER BY d.StartTime, d.Cliname, d.ID"),
                          {resId, date});
    // The persons' part takes seven columns, so the memo stands at 8 + 7 = 15.
    const int memoColumn = kPersonsColumn + 7;
    while (q.next()) addLine(list, QString(), storedTime(q.value(0)), memoText(q.value(memoColumn)), readLine(q, false));
    list.counts = readCounts(data, QStringLiteral("ReservDetails d"), QStringLiteral("d.ResID = ? AND d.resDate = ?"), {resId, date});
    return list;
}

// Leaves cancelled and replaced lines out of the list but still reports their numbers in the
// counts. No heading is set, so the report uses the date line as its title.
DayList AllResourcesDayList(const TData& data, int racketGroup, const QDate& date) {
    DayList list;
    list.kind = DayListKind::AllResources;
    list.dateLine = dateLine(date);
    // The resources the list is about, with their values (bound first: the join comes before
    // the WHERE).
    QString resources = QStringLiteral("r.ID = d.ResID");
    // This condition and its values serve both the list and the counts, which keeps the two on the
    // same resources. A group of 0 or less adds no limit.
    QVariantList params;
    if (racketGroup > 0) {
        resources += QStringLiteral(" AND r.RacketGroup = ? AND r.Panel > 0");
        params << racketGroup;
    }
    // Sorting by ID after the name keeps the rows of two resources with the same name from
    // interleaving.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ") + lineColumns(QStringLiteral("d")) +
                              QStringLiteral(", a.Memo, r.Name FROM ReservDetails d JOIN Resourses r ON ") + resources +
                              QStringLiteral(" LEFT JOIN Reservations a ON a.ID = d.AtomID") + LinePersonJoins(QStringLiteral("d")) +
                              QStringLiteral("WHERE d.resDate = ? AND (d.CliType = 0 OR d.CliType = 2) AND COALESCE(d.Status, 0) <> ? AND COALESCE(d.Status, 0) <> ? "
                                             "ORDER BY UPPER(r.Name), r.ID, d.StartTime, d.Cliname, d.ID"),
                          params + QVariantList{date, kCancelled, kReplaced});
    // The memo stands at 15 as in the single resource's list, with the resource name right after
    // it at 16.
    const int memoColumn = kPersonsColumn + 7;
    while (q.next())
        addLine(list, q.value(memoColumn + 1).toString(), storedTime(q.value(0)), memoText(q.value(memoColumn)), readLine(q, false));
    // The counts of the resources the list is about: a racket group's list counts its courts only.
    list.counts = readCounts(data, QStringLiteral("ReservDetails d JOIN Resourses r ON ") + resources, QStringLiteral("d.resDate = ?"),
                             params + QVariantList{date});
    return list;
}

// No counts are set, so the report prints no totals at its foot. Lines of the same start follow
// the time they were put on the list.
DayList WaitingDayList(const TData& data, int resId, const QString& resName, const QDate& date) {
    DayList list;
    list.kind = DayListKind::Waiting;
    list.heading = resName + QLatin1Char(' ') + GetCaption(499);
    list.dateLine = dateLine(date);
    // One group per start time: lines put on the list alternately for two starts are not split
    // into many small groups.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ") + lineColumns(QStringLiteral("w")) + QStringLiteral(" FROM ReservWaitList w") +
                              LinePersonJoins(QStringLiteral("w")) +
                              QStringLiteral("WHERE w.ResID = ? AND w.resDate = ? AND (w.CliType = 0 OR w.CliType = 2) "
                                             "ORDER BY w.StartTime, w.BookTime, w.Cliname, w.ID"),
                          {resId, date});
    while (q.next()) addLine(list, QString(), storedTime(q.value(0)), QString(), readLine(q, true));
    return list;
}

// Every line gets the start passed in, not its stored one, so the slot forms a single group. Lines
// run in booking order instead of by name.
DayList SlotDayList(const TData& data, int atomId, const QString& resName, const QDate& date, const QTime& start) {
    DayList list;
    list.kind = DayListKind::Slot;
    list.heading = resName;
    list.dateLine = dateLine(date, start.toString(QStringLiteral("HH:mm")));
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ") + lineColumns(QStringLiteral("d")) + QStringLiteral(" FROM ReservDetails d") +
                              LinePersonJoins(QStringLiteral("d")) +
                              QStringLiteral("WHERE d.AtomID = ? AND (d.CliType = 0 OR d.CliType = 2) ORDER BY d.Bookdate, d.BookTime, d.ID"),
                          {atomId});
    while (q.next()) addLine(list, QString(), start, QString(), readLine(q, false));
    // Read apart from the lines, so that a slot without lines still shows its memo.
    QSqlQuery m = execSql(data.database(), QStringLiteral("SELECT Memo FROM Reservations WHERE ID = ?"), {atomId});
    if (m.next()) list.slotMemo = memoText(m.value(0));
    list.counts = readCounts(data, QStringLiteral("ReservDetails d"), QStringLiteral("d.AtomID = ?"), {atomId});
    return list;
}

// Turns a list into rows of equal width: 6 columns with the status, 5 for the waiting list, which
// has none. The print time is added only for the two resource lists, and only when it is valid.
TableReport DayListReport(const DayList& list, const QDateTime& printedAt) {
    TableReport r;
    const bool withStatus = list.kind != DayListKind::Waiting;
    r.title = list.heading.isEmpty() ? list.dateLine : list.heading;
    if (!list.heading.isEmpty()) r.subtitle << list.dateLine;
    if (printedAt.isValid() && (list.kind == DayListKind::Resource || list.kind == DayListKind::AllResources))
        r.subtitle << printedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    r.headers << GetCaption(378) << GetCaption(139) << GetCaption(524) << GetCaption(51) << GetCaption(83);
    if (withStatus) r.headers << GetCaption(86);
    const int columns = int(r.headers.size());
    // Pads short rows, such as resource names and start times, with empty cells up to the header's
    // width.
    auto row = [columns](QStringList cells) {
        while (cells.size() < columns) cells << QString();
        return cells;
    };
    QString resource;
    for (const DayListGroup& g : list.groups) {
        // A name row is printed when the resource changes. The test for the first group is needed
        // because `resource` starts empty and would equal a first resource without a name.
        if (list.kind == DayListKind::AllResources && (g.resource != resource || &g == &list.groups.front())) {
            resource = g.resource;
            r.rows.push_back(row({resource}));
        }
        // The slot's list already names its start in the date line, so it gets neither a start row
        // nor a total row.
        if (list.kind != DayListKind::Slot) {
            QString head = g.start.toString(QStringLiteral("HH:mm"));
            if (!g.memo.isEmpty()) head += QStringLiteral("  ") + g.memo;
            r.rows.push_back(row({head}));
        }
        for (const DayListLine& l : g.lines) {
            QStringList cells{l.cliName, QString::number(l.places), QLocale().toString(l.bookDate, QLocale::ShortFormat), l.phone,
                              l.idMethod > 0 ? QString::number(l.idMethod) : QString()};
            if (withStatus) cells << l.statusText;
            r.rows.push_back(row(cells));
        }
        // The total sits in the second cell, under the places of the lines above.
        if (list.kind != DayListKind::Slot) r.rows.push_back(row({GetCaption(166), QString::number(g.places)}));
    }
    if (!list.slotMemo.isEmpty()) r.summary << list.slotMemo;
    if (list.counts) {
        r.summary << GetCaption(1450) + QStringLiteral(": ") + QString::number(list.counts->confirmedPlaces)
                  << GetCaption(569) + QStringLiteral(": ") + QString::number(list.counts->cancelled)
                  << GetCaption(273) + QStringLiteral(": ") + QString::number(list.counts->replaced);
    }
    return r;
}

}  // namespace vd
