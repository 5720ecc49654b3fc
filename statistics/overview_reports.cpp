#include "statistics/overview_reports.h"

#include "core/texts/captions.h"
#include "pos/x_report.h"

namespace vd {

namespace {

constexpr int kCaptionOverview = 1644;
constexpr int kCaptionFirstMonth = 706;  // January; 706 to 717
constexpr int kCaptionPreviousYear = 1642;
constexpr int kCaptionPreviousMonth = 1643;

// The widths of the name, then the figure and side figure of each column, as the report draws
// them; the shares of the page's width.
constexpr std::array<int, 7> kDetailWidths{187, 97, 53, 97, 53, 87, 45};

TicketBand band(const char* name, TicketLine line) {
    TicketBand b;
    b.name = QString::fromLatin1(name);
    b.lines.push_back(std::move(line));
    return b;
}

}  // namespace

QString OverviewMonthName(int month) { return month >= 1 && month <= 12 ? GetCaption(kCaptionFirstMonth + month - 1) : QString(); }

QString OverviewReportTitle(OverviewTheme theme) {
    return theme == OverviewTheme::Members ? GetCaption(kCaptionOverview) : QString();
}

std::array<QString, 3> OverviewColumnHeaders(const OverviewMonths& months) {
    std::array<QString, 3> out;
    if (months.record(1).used) out[0] = QString::number(months.year) + QLatin1Char(' ') + OverviewMonthName(months.month);
    out[1] = GetCaption(kCaptionPreviousYear);
    out[2] = GetCaption(kCaptionPreviousMonth);
    return out;
}

TicketLayout BuildOverviewReport(OverviewTheme theme, const OverviewTable& table, const OverviewMonths& months) {
    TicketLayout r = PageLayout(kA4WidthMm, kA4HeightMm, 10.0, 8);
    r.marginRightMm = 20.0;

    const QString title = OverviewReportTitle(theme);
    if (!title.isEmpty()) {
        TicketLine line = textLine(title, TicketAlign::Center, true);
        line.pointSize = 14;
        line.cells[0].wrap = true;
        r.bands.push_back(band("title", std::move(line)));
    }
    TicketLine chapter = textLine(GetCaption(ThemeInfo(theme).chapterCaption), TicketAlign::Left, true);
    chapter.pointSize = 12;
    r.bands.push_back(band("chapter", std::move(chapter)));

    // Each header stands over its column's figure and side figure.
    const std::array<QString, 3> headers = OverviewColumnHeaders(months);
    std::vector<TicketCell> headerCells{{QString(), kDetailWidths[0], TicketAlign::Left}};
    for (size_t k = 0; k < 3; ++k)
        headerCells.push_back({headers[k], kDetailWidths[1 + 2 * k] + kDetailWidths[2 + 2 * k], TicketAlign::Left, true});
    TicketLine header = cellsLine(std::move(headerCells), true);
    header.pointSize = 10;
    r.bands.push_back(band("header", std::move(header)));

    TicketBand detail;
    detail.name = QStringLiteral("detail");
    for (const OverviewRow& row : table.rows) {
        std::vector<TicketCell> cells{{row.name, kDetailWidths[0], TicketAlign::Left, true}};
        for (size_t k = 0; k < 3; ++k) {
            cells.push_back({row.m[k], kDetailWidths[1 + 2 * k], TicketAlign::Right});
            cells.push_back({row.madd[k], kDetailWidths[2 + 2 * k], TicketAlign::Right});
        }
        detail.lines.push_back(cellsLine(std::move(cells)));
    }
    r.bands.push_back(std::move(detail));
    return r;
}

TicketLayout ComposeOverviewReports(const OverviewResults& tables, const OverviewMonths& months) {
    std::vector<TicketLayout> parts;
    parts.reserve(tables.size());
    for (const auto& [theme, table] : tables) {
        parts.push_back(BuildOverviewReport(theme, table, months));
        // Each chapter begins on a page of its own, as the club files them.
        if (parts.size() > 1 && !parts.back().bands.empty()) parts.back().bands.front().newPage = true;
    }
    return ComposeXReports(parts);
}

QString OverviewExportName(OverviewTheme theme, const OverviewMonths& months) {
    const QString name = theme == OverviewTheme::Members ? GetCaption(kCaptionOverview) : GetCaption(ThemeInfo(theme).chapterCaption);
    return name + QLatin1Char('_') + QString::number(months.year) + QLatin1Char('_') + OverviewMonthName(months.month) +
           QStringLiteral(".xlsx");
}

Sheet OverviewSheet(OverviewTheme theme, const OverviewTable& table, const OverviewMonths& months) {
    Sheet sheet;
    sheet.name = GetCaption(ThemeInfo(theme).chapterCaption);
    const std::array<QString, 3> headers = OverviewColumnHeaders(months);
    sheet.columns.push_back({QString()});
    for (const QString& h : headers) {
        sheet.columns.push_back({h});
        sheet.columns.push_back({QString()});
    }
    // The figures are the report's texts (counts, amounts, shares and week cells alike).
    for (const OverviewRow& row : table.rows) {
        std::vector<QVariant> cells{row.name};
        for (size_t k = 0; k < 3; ++k) {
            cells.emplace_back(row.m[k]);
            cells.emplace_back(row.madd[k]);
        }
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

int ExportOverviewTables(const OverviewResults& tables, const OverviewMonths& months,
                         const std::function<QString(const QString& proposed)>& askPath,
                         const std::function<void(const QString& path, const QString& why)>& failed) {
    int written = 0;
    for (const auto& [theme, table] : tables) {
        QString path = askPath ? askPath(OverviewExportName(theme, months)) : QString();
        if (path.isEmpty()) continue;  // this one was not wanted; the others still are
        if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
        QString why;
        if (WriteXlsx(path, {OverviewSheet(theme, table, months)}, &why))
            ++written;
        else if (failed)
            failed(path, why);
    }
    return written;
}

}  // namespace vd
