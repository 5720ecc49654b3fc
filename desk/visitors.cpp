#include "desk/visitors.h"

#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"

#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QSqlQuery>
#include <QTextDocument>
#include <QUrl>
#include <QVariantList>
#include <cmath>
#include <map>

namespace vd {

namespace {

bool chosen(int key) { return key > 0; }

QString shortDate(const QDate& d) { return QLocale::system().toString(d, QLocale::ShortFormat); }

// The last moment of a day as the Checkin column compares.
const QTime kEndOfDay(23, 59, 59, 999);

// Today's visits of the list, as a condition on alias `a` with its values.
struct Condition {
    QString sql;
    QVariantList values;
};

Condition todayRange(const QString& a, const QDate& today, const QTime& start) {
    return {QStringLiteral(" %1.VisitDate = ? AND %1.Checkin >= ? AND %1.Checkin <= ?").arg(a), {today, start, kEndOfDay}};
}

// The tables and conditions that the inscription type and booking group add to a visits query
// on alias `v`; the aliases of the joined tables take `v` as prefix, so that a sub-query on
// another alias of Visits can carry them as well.
void addTypeAndGroup(const QString& v, int inscriptionType, int bookGroup, QString& from, QString& where, QVariantList& values) {
    if (chosen(inscriptionType)) {
        from += QStringLiteral(" JOIN Inscriptions %1i ON %1i.ID = %1.SubscrID JOIN InscrTypes %1it ON %1it.ID = %1i.SubscrID").arg(v);
        where += QStringLiteral(" AND %1it.ID = ?").arg(v);
        values << inscriptionType;
    }
    if (chosen(bookGroup)) {
        from += QStringLiteral(" JOIN Resourses %1res ON %1res.ID = %1.ResID JOIN BookGroupNames %1rgr ON %1rgr.ID = %1res.IDBook").arg(v);
        where += QStringLiteral(" AND %1.ResID > 0 AND %1rgr.ID = ?").arg(v);
        values << bookGroup;
    }
}

StatisticsRow statisticsRow(const QSqlQuery& q, bool withAge) {
    StatisticsRow r;
    r.agezone = q.value(0).toInt();
    r.Vis = q.value(1).toInt();
    r.fem = q.value(2).toInt();
    r.male = r.Vis - r.fem;
    if (withAge) {
        const qlonglong ages = q.value(4).toLongLong();
        // The integer average: the whole years, the fraction dropped.
        if (ages > 0) r.avAge = static_cast<int>(q.value(3).toLongLong() / ages);
    }
    r.Ages = ageZoneLabel(r.agezone);
    r.hours = hourLabel(r.agezone);
    return r;
}

std::vector<StatisticsRow> dayVisitorStatistics(TData& data, const StatisticsFilter& f, int compNo, const QDate& today) {
    QSqlDatabase db = data.database();
    QString sql = QStringLiteral("SELECT d.StartTime FROM ReservDetails d");
    QString where = QStringLiteral(" WHERE d.CliType = ?");
    QVariantList values{2};
    if (chosen(f.bookGroup)) {
        // A line whose resource is gone, or of another group, is not counted.
        sql += QStringLiteral(" JOIN Resourses r ON r.ID = d.ResID");
        where += QStringLiteral(" AND r.IDBook = ?");
        values << f.bookGroup;
    }
    if (f.today) {
        where += QStringLiteral(" AND d.resDate = ?");
        values << today;
    } else {
        where += QStringLiteral(" AND d.resDate >= ? AND d.resDate <= ?");
        values << f.from << f.until;
    }
    std::vector<int> hours;
    {
        QSqlQuery q = execSql(db, sql + where, values);
        while (q.next()) {
            const QTime t = storedTime(q.value(0));
            if (t.isValid()) hours.push_back(t.hour());
        }
    }
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("DELETE FROM dvisits WHERE CompNo = ?"), {compNo});
        if (!hours.empty()) {
            PreparedStatement insert(db, QStringLiteral("INSERT INTO dvisits (CompNo, AgeZone) VALUES (?, ?)"));
            for (int h : hours) insert.exec({compNo, h});
        }
        tx.commit();
    }
    std::vector<StatisticsRow> rows;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT AgeZone, COUNT(*) FROM dvisits WHERE CompNo = ? GROUP BY AgeZone ORDER BY AgeZone"), {compNo});
    while (q.next()) {
        StatisticsRow r;
        r.agezone = q.value(0).toInt();
        r.Vis = q.value(1).toInt();
        r.Ages = ageZoneLabel(r.agezone);
        r.hours = hourLabel(r.agezone);
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

int lastHoursFrom(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QTime visitorsListStart(const QTime& now, int hours) {
    const int secs = now.msecsSinceStartOfDay() / 1000 - hours * 3600;
    if (secs <= 0) return QTime(0, 0);
    return QTime::fromMSecsSinceStartOfDay(std::min(secs, 86399) * 1000);
}

QString ageZoneLabel(int agezone) {
    if (agezone >= 0 && agezone <= 9) return QStringLiteral("%1..%2").arg(agezone * 10).arg(agezone * 10 + 9);
    if (agezone == 10) return QStringLiteral("?");
    return {};
}

QString hourLabel(int hour) {
    if (hour == 0) return QStringLiteral("0:00-01:00");
    if (hour > 0 && hour <= 23) return QStringLiteral("%1:00-%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(hour + 1, 2, 10, QLatin1Char('0'));
    return {};
}

std::vector<TodayVisitor> TodayVisitors(const TData& data, const TodayVisitorsOptions& options, const QDateTime& now) {
    const QDate today = now.date();
    const QTime start = visitorsListStart(now.time(), options.lastHours);
    const QSqlDatabase db = data.database();

    const Condition range = todayRange(QStringLiteral("v"), today, start);
    QString sql = QStringLiteral(
        "SELECT v.ID, v.ClientID, v.CliName, v.Gender, v.Age, v.Inscription, v.VisitsDone, v.MaxVisits, v.Checkin, "
        "v.CheckOut, m.Number, m.Name, m.Interjection, m.Lastname, m.IDMethod, m.Memo, r.Name "
        "FROM Visits v LEFT JOIN Members m ON m.Number = v.ClientID AND v.ClientID <> 0 "
        "LEFT JOIN Resourses r ON r.ID = v.ResID WHERE") + range.sql;
    QVariantList values = range.values;
    if (options.eachClientOnce) {
        // A client's first visit since the start; rows without a member all show.
        const Condition first = todayRange(QStringLiteral("w"), today, start);
        sql += QStringLiteral(" AND (v.ClientID <= 0 OR v.ID IN (SELECT MIN(w.ID) FROM Visits w WHERE") + first.sql +
               QStringLiteral(" GROUP BY w.ClientID))");
        values += first.values;
    }
    sql += QStringLiteral(" ORDER BY v.VisitDate, v.Checkin, v.ID");

    // The captions are read before the list, whose rows are read while the statement runs.
    const QString genders[] = {GetCaption(10), GetCaption(11)};
    std::vector<TodayVisitor> out;
    QHash<int, std::vector<std::size_t>> rowsOfMember;
    {
        QSqlQuery q = execSql(db, sql, values);
        while (q.next()) {
            TodayVisitor t;
            t.ID = q.value(0).toInt();
            t.ClientID = q.value(1).toInt();
            t.genderstr = genders[q.value(3).toInt() == 0 ? 0 : 1];
            t.Age = storedInt(q.value(4));
            t.Inscription = q.value(5).toString();
            t.VisitsDone = storedInt(q.value(6));
            t.MaxVisits = storedInt(q.value(7));
            t.Checkin = storedTime(q.value(8));
            t.CheckOut = storedTime(q.value(9));
            t.ActName = q.value(16).toString();
            if (t.ClientID == 0) {
                t.Name = q.value(2).toString();
            } else if (!q.value(10).isNull()) {
                t.Name = GetFullName(q.value(11).toString(), q.value(12).toString(), q.value(13).toString());
                t.IDmethod = storedInt(q.value(14));
                if (options.withTasks) {
                    t.ComStr = q.value(15).toString();
                    rowsOfMember[t.ClientID].push_back(out.size());
                }
            }
            out.push_back(t);
        }
    }
    if (!options.withTasks || rowsOfMember.isEmpty()) return out;

    // The members of the list, for the follow-ups and stop periods: one statement each.
    const Condition members = todayRange(QStringLiteral("u"), today, start);
    const QString ofList = QStringLiteral("(SELECT u.ClientID FROM Visits u WHERE") + members.sql + QStringLiteral(" AND u.ClientID > 0)");
    {
        QVariantList vals = members.values;
        QSqlQuery q = execSql(db, QStringLiteral(
            "SELECT r.IDComp, r.bDone, r.PlanExpDate, r.PlanDetail FROM Relations r WHERE r.ID IN "
            "(SELECT MIN(s.ID) FROM Relations s WHERE s.CliType = 1 AND s.IDComp IN ") + ofList + QStringLiteral(" GROUP BY s.IDComp)"), vals);
        while (q.next()) {
            const QDate due = storedDate(q.value(2));
            // A done follow-up without a due date counts as past it.
            const bool finished = q.value(1).toBool() && (!due.isValid() || today >= due);
            const QString text = finished ? QString() : q.value(3).toString();
            for (std::size_t i : rowsOfMember.value(q.value(0).toInt())) out[i].TasksStr = text;
        }
    }
    {
        QVariantList vals{today, today.addMonths(1)};
        vals += members.values;
        QSqlQuery q = execSql(db, QStringLiteral(
            "SELECT p.ClientNo, p.DateFrom, p.DateUntil FROM StopPeriods p WHERE p.ID IN "
            "(SELECT MIN(s.ID) FROM StopPeriods s WHERE s.DateUntil >= ? AND s.DateUntil <= ? AND s.ClientNo IN ") + ofList +
            QStringLiteral(" GROUP BY s.ClientNo)"), vals);
        while (q.next()) {
            const QString text = shortDate(storedDate(q.value(1))) + QStringLiteral(" - ") + shortDate(storedDate(q.value(2)));
            for (std::size_t i : rowsOfMember.value(q.value(0).toInt())) out[i].StopPer = text;
        }
    }
    return out;
}

std::vector<StatisticsRow> VisitStatistics(TData& data, const StatisticsFilter& f, int compNo, const QDate& today) {
    if (f.view == StatisticsView::DayVisitors) return dayVisitorStatistics(data, f, compNo, today);
    const bool byHour = f.view == StatisticsView::Hour;
    const QString zone = byHour ? QStringLiteral("v.TimeZone") : QStringLiteral("v.AgeZone");
    QString from = QStringLiteral(" FROM Visits v");
    QString where = QStringLiteral(" WHERE v.ClientID > -1 AND %1 >= 0").arg(zone);
    QVariantList values;
    if (f.today) {
        where += QStringLiteral(" AND v.VisitDate = ?");
        values << today;
    } else {
        where += QStringLiteral(" AND v.VisitDate >= ? AND v.VisitDate <= ?");
        values << f.from << f.until;
    }
    if (chosen(f.acquirer)) {
        from += QStringLiteral(" JOIN Members m ON m.Number = v.ClientID");
        where += QStringLiteral(" AND m.AcquiredBy = ?");
        values << f.acquirer;
    }
    addTypeAndGroup(QStringLiteral("v"), f.inscriptionType, f.bookGroup, from, where, values);
    if (f.province) {
        where += QStringLiteral(" AND v.Province = ?");
        values << *f.province;
    }
    if (f.club) {
        where += QStringLiteral(" AND v.ClubTs = ?");
        values << *f.club;
    }
    const QString sql = QStringLiteral("SELECT %1, COUNT(v.ClientID), SUM(v.Gender), SUM(v.Age), COUNT(v.Age)").arg(zone) + from +
                        where + QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(zone);
    std::vector<StatisticsRow> rows;
    QSqlQuery q = execSql(data.database(), sql, values);
    while (q.next()) rows.push_back(statisticsRow(q, true));
    return rows;
}

StatisticsChart statisticsChart(const std::vector<StatisticsRow>& rows, bool byHour) {
    StatisticsChart c;
    c.series = {{GetCaption(433), QColor(Qt::red), {}}, {GetCaption(431), QColor(0, 128, 0), {}}, {GetCaption(432), QColor(Qt::blue), {}}};
    std::map<int, const StatisticsRow*> bands;
    for (const StatisticsRow& r : rows) bands[r.agezone] = &r;
    if (bands.empty()) return c;
    const auto ownLabel = [byHour](int band) { return byHour ? hourLabel(band) : ageZoneLabel(band); };
    for (int band = bands.begin()->first; band <= bands.rbegin()->first; ++band) {
        const auto found = bands.find(band);
        // A gap is kept only inside the bands that have a label (ages 0..99 and "?", the hours
        // of the day): a stray band number far off adds one bar, not a run of empty ones.
        if (found == bands.end() && ownLabel(band).isEmpty()) continue;
        const StatisticsRow* r = found == bands.end() ? nullptr : found->second;
        QString label = r ? (byHour ? r->hours : r->Ages) : ownLabel(band);
        if (label.isEmpty()) label = QString::number(band);
        c.agezones.push_back(band);
        c.labels << label;
        c.series[0].values.push_back(r ? r->Vis : 0);
        c.series[1].values.push_back(r ? r->male : 0);
        c.series[2].values.push_back(r ? r->fem : 0);
    }
    return c;
}

QString statisticsReportHtml(const std::vector<StatisticsRow>& rows, bool byHour, const StatisticsFilter& filter,
                             const StatisticsReportTexts& texts, const QDate& today) {
    auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    QString html = QStringLiteral("<html><body style=\"font-family: Arial; font-size: 10pt\">"
                                  "<p style=\"font-size: 16pt; font-weight: bold\">%1</p>")
                       .arg(esc(GetCaption(433)));
    // The filter lines keep their two blanks before the colon.
    const auto filterLine = [&](int caption, const QString& text) {
        if (text.trimmed().isEmpty()) return;
        html += QStringLiteral("<p style=\"white-space: pre\">%1</p>").arg(esc(GetCaption(caption) + QStringLiteral("  : ") + text.trimmed()));
    };
    filterLine(201, texts.inscriptionType);
    filterLine(57, texts.acquirer);
    QString dateLine;
    if (filter.today) dateLine = shortDate(today);
    else if (shortDate(filter.from) == shortDate(filter.until)) dateLine = shortDate(filter.from);
    else dateLine = shortDate(filter.from) + QStringLiteral(" - ") + shortDate(filter.until);
    html += QStringLiteral("<p>%1</p>").arg(esc(dateLine));
    if (!texts.chartImage.isEmpty()) {
        const QString width = texts.chartWidth > 0 ? QStringLiteral(" width=\"%1\"").arg(texts.chartWidth) : QString();
        html += QStringLiteral("<p><img src=\"%1\"%2></p>").arg(esc(texts.chartImage), width);
    }
    // Name, visits, men, women and the average age (blank by age band, header and lines).
    const auto line = [&](const QStringList& cells, bool header) {
        const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
        QString tr = QStringLiteral("<tr>");
        for (int i = 0; i < cells.size(); ++i)
            tr += QStringLiteral("<%1 align=\"%2\">%3</%1>").arg(tag, i == 0 ? QStringLiteral("left") : QStringLiteral("right"), esc(cells[i]));
        return tr + QStringLiteral("</tr>");
    };
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse: collapse\"><thead>");
    html += line({GetCaption(byHour ? 430 : 283), GetCaption(433), GetCaption(431), GetCaption(432), byHour ? GetCaption(434) : QString()}, true);
    html += QStringLiteral("</thead>");
    int vis = 0, male = 0, fem = 0;
    for (const StatisticsRow& r : rows) {
        const QString avAge = byHour && r.avAge ? QString::number(*r.avAge) : QString();
        html += line({byHour ? r.hours : r.Ages, QString::number(r.Vis), QString::number(r.male), QString::number(r.fem), avAge}, false);
        vis += r.Vis;
        male += r.male;
        fem += r.fem;
    }
    html += line({GetCaption(166), QString::number(vis), QString::number(male), QString::number(fem), QString()}, true);
    html += QStringLiteral("</table></body></html>");
    return html;
}

void setStatisticsReportPage(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
}

void printStatisticsReport(QPagedPaintDevice& device, const std::vector<StatisticsRow>& rows, bool byHour,
                           const StatisticsFilter& filter, const StatisticsReportTexts& texts, const QImage& chart,
                           const QDate& today) {
    // The document is laid out on the page's printable area at 96 pixels an inch and scaled to
    // the device as one page after the other, so it prints the same on a printer and in a PDF.
    const QSizeF page = device.pageLayout().paintRectPixels(96).size();
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setPageSize(page);
    StatisticsReportTexts t = texts;
    t.chartImage.clear();
    if (!chart.isNull()) {
        t.chartImage = QStringLiteral("visitstat-chart.png");
        t.chartWidth = int(page.width());
        doc.addResource(QTextDocument::ImageResource, QUrl(t.chartImage), chart);
    }
    doc.setHtml(statisticsReportHtml(rows, byHour, filter, t, today));
    doc.print(&device);
}

std::vector<VisitDetailRow> VisitDetails(const TData& data, const DetailFilter& f) {
    // The conditions shared by the list and by the first-visit sub-query (alias `a`); the
    // acquirer is the same for all visits of a client and is asked of the list alone.
    auto conditions = [&f](const QString& a, QString& from, QString& where, QVariantList& values) {
        where += QStringLiteral(" AND %1.VisitDate >= ? AND %1.VisitDate <= ?").arg(a);
        values << f.from << f.until;
        addTypeAndGroup(a, f.inscriptionType, f.bookGroup, from, where, values);
        if (chosen(f.inscriptionType)) {
            where += QStringLiteral(" AND %1.VisitType <> ?").arg(a);
            values << 2;
        }
        if (f.fitnessOnly) where += QStringLiteral(" AND COALESCE(%1.ResID, -1) = -1").arg(a);
    };
    QString from = QStringLiteral(" FROM Members m JOIN Visits v ON m.Number = v.ClientID LEFT JOIN Resourses act ON act.ID = v.ResID");
    QString where = QStringLiteral(" WHERE 1 = 1");
    QVariantList values;
    conditions(QStringLiteral("v"), from, where, values);
    if (chosen(f.acquirer)) {
        where += QStringLiteral(" AND m.AcquiredBy = ?");
        values << f.acquirer;
    }
    if (f.eachClientOnce) {
        QString subFrom = QStringLiteral(" FROM Visits w");
        QString subWhere = QStringLiteral(" WHERE w.ID > 0");
        QVariantList subValues;
        conditions(QStringLiteral("w"), subFrom, subWhere, subValues);
        where += QStringLiteral(" AND (v.ClientID <= 0 OR v.ID IN (SELECT MIN(w.ID)") + subFrom + subWhere +
                 QStringLiteral(" GROUP BY w.ClientID))");
        values += subValues;
    }
    const QString sql = QStringLiteral(
        "SELECT v.ID, v.ClientID, m.Name, m.Interjection, m.Lastname, m.IDMethod, v.VisitDate, v.Checkin, v.CheckOut, "
        "v.Inscription, act.Name, v.Points, v.VisitType") + from + where + QStringLiteral(" ORDER BY v.VisitDate, v.Checkin, v.ID");
    std::vector<VisitDetailRow> rows;
    QSqlQuery q = execSql(data.database(), sql, values);
    while (q.next()) {
        VisitDetailRow r;
        r.ID = q.value(0).toInt();
        r.ClientID = q.value(1).toInt();
        r.name = GetFullName(q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
        r.IDmethod = storedInt(q.value(5));
        r.VisitDate = storedDate(q.value(6));
        r.Checkin = storedTime(q.value(7));
        r.CheckOut = storedTime(q.value(8));
        r.Inscription = q.value(9).toString();
        r.Activity = q.value(10).toString();
        r.Points = storedInt(q.value(11));
        r.VisitType = q.value(12).toInt();
        rows.push_back(r);
    }
    // The grid shows them sorted by name; a stable sort keeps each member's visits in order.
    std::stable_sort(rows.begin(), rows.end(), [](const VisitDetailRow& a, const VisitDetailRow& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return rows;
}

std::vector<DeniedEntry> DeniedEntries(const TData& data, const QDate& from, const QDate& until) {
    // The end is the start of the next day: older rows may hold a time in VisitDate, and such
    // a row still belongs to its day.
    QSqlQuery q = execSql(data.database(), QStringLiteral(
        "SELECT d.ID, d.ClientID, d.VisitDate, d.VisitTime, d.Reason, m.Number, m.Name, m.Interjection, m.Lastname, m.IDMethod "
        "FROM Denied d LEFT JOIN Members m ON m.Number = d.ClientID "
        "WHERE d.VisitDate >= ? AND d.VisitDate < ? ORDER BY d.VisitDate, d.VisitTime, d.ID"), {from, until.addDays(1)});
    std::vector<DeniedEntry> rows;
    while (q.next()) {
        DeniedEntry r;
        r.ID = q.value(0).toInt();
        r.ClientID = q.value(1).toInt();
        r.VisitDate = storedDate(q.value(2));
        r.VisitTime = storedTime(q.value(3));
        r.Reason = q.value(4).toString();
        if (!q.value(5).isNull()) {
            r.CliName = GetFullName(q.value(6).toString(), q.value(7).toString(), q.value(8).toString());
            r.IDmethod = storedInt(q.value(9));
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

VisitorsLookups visitorsLookups(const TData& data) {
    auto read = [&data](const QString& sql) {
        std::vector<LookupItem> items;
        QSqlQuery q = execSql(data.database(), sql);
        while (q.next()) items.push_back({q.value(0).toInt(), q.value(1).toString()});
        return items;
    };
    VisitorsLookups out;
    out.inscriptionTypes = read(QStringLiteral("SELECT ID, Name FROM InscrTypes ORDER BY Name, ID"));
    out.bookGroups = read(QStringLiteral("SELECT ID, Name FROM BookGroupNames ORDER BY Name, ID"));
    out.provinces = read(QStringLiteral("SELECT ProvinceId, Dutch FROM ProvincesMulti ORDER BY Dutch, ProvinceId"));
    out.clubs = read(QStringLiteral("SELECT ID, Name FROM Registration ORDER BY Name, ID"));
    return out;
}

QString visitorsMemberName(const TData& data, int number) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, Interjection, Lastname FROM Members WHERE Number = ?"), {number});
    if (!q.next()) return {};
    return GetFullName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}

}  // namespace vd
