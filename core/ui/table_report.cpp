/*
 * Turns a report into HTML, loads that into a QTextDocument and sends the document to a PDF file,
 * the preview or the printer. The three output functions share one sequence: set up the page, fill
 * the document, then print or show it. The page comes first because picture widths are worked out
 * from its size. The HTML refers to the logo and pictures only by name, so the names written there
 * and those registered as resources must stay identical.
 */
#include "core/ui/table_report.h"

#include "core/letters/rtf_reader.h"
#include "core/ui/print_preview.h"

#include <QAbstractItemModel>
#include <algorithm>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

namespace vd {

// Takes a snapshot: cells are copied as display text, so later changes in the model do not reach
// the report. Indexes are built without a parent, so a tree model gives only its top-level rows.
TableReport TableReportOf(const QAbstractItemModel& model, const QString& title) {
    TableReport r;
    r.title = title;
    for (int c = 0; c < model.columnCount(); ++c) r.headers << model.headerData(c, Qt::Horizontal).toString();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) cells << model.index(row, c).data(Qt::DisplayRole).toString();
        r.rows.push_back(cells);
    }
    return r;
}

QString TableReportHtml(const TableReport& report, double textWidth) {
    const QString centred = report.titleCentred ? QStringLiteral(" align=\"center\"") : QString();
    QString html = QStringLiteral("<html><body>");
    if (!report.logo.isNull()) html += QStringLiteral("<p align=\"right\"><img src=\"report-logo\" height=\"60\"></p>");
    // The two-argument arg() fills both places in one pass, so a title that itself contains "%2"
    // is printed as typed.
    html += QStringLiteral("<h2%1>%2</h2>").arg(centred, report.title.toHtmlEscaped());
    for (int i = 0; i < int(report.subtitle.size()); ++i) {
        const QString& line = report.subtitle.at(i);
        // With subtitleAsTitle the lines follow titleCentred and centredSubtitleLines is ignored;
        // otherwise only the first centredSubtitleLines lines are centred.
        if (report.subtitleAsTitle)
            html += QStringLiteral("<h2%1>%2</h2>").arg(centred, line.toHtmlEscaped());
        else
            html += QStringLiteral("<p%1>%2</p>")
                        .arg(i < report.centredSubtitleLines ? QStringLiteral(" align=\"center\"") : QString(), line.toHtmlEscaped());
    }
    for (const QString& line : report.introduction) html += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
    if (!report.fields.empty()) {
        html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
        for (const ReportField& f : report.fields)
            html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(f.label.toHtmlEscaped(), f.value.toHtmlEscaped());
        html += QStringLiteral("</table>");
    }
    // rightAligned may be shorter than the table: with {false, true} and three columns the result
    // is left, right, left.
    const auto align = [&report](qsizetype column) {
        return size_t(column) < report.rightAligned.size() && report.rightAligned[size_t(column)] ? QStringLiteral("right")
                                                                                                 : QStringLiteral("left");
    };
    const auto cells = [&align](const QStringList& row) {
        QString tr = QStringLiteral("<tr>");
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Only a right-aligned cell names its alignment, so a list without any stays as it was.
            const QString a = align(c) == QStringLiteral("right") ? QStringLiteral(" align=\"right\"") : QString();
            tr += QStringLiteral("<td%1>%2</td>").arg(a, row[c].toHtmlEscaped());
        }
        return tr + QStringLiteral("</tr>");
    };
    if (report.hasTable()) {
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (qsizetype c = 0; c < report.headers.size(); ++c)
        html += QStringLiteral("<th align=\"%1\">%2</th>").arg(align(c), report.headers[c].toHtmlEscaped());
    html += QStringLiteral("</tr></thead><tbody>");
    for (const QStringList& row : report.rows) html += cells(row);
    // A caption row spans the whole table. A report may have groups but no headers, hence the
    // minimum of 1.
    const qsizetype span = std::max<qsizetype>(1, report.headers.size());
    for (const ReportRowGroup& g : report.groups) {
        // The caption is put in last, after the span, so a percent sign in it is not taken for a
        // placeholder.
        html += QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>").arg(span).arg(g.caption.toHtmlEscaped());
        for (const QStringList& row : g.rows) html += cells(row);
    }
    html += QStringLiteral("</tbody></table>");
    }
    for (const QString& line : report.summary) html += QStringLiteral("<p align=\"right\"><b>%1</b></p>").arg(line.toHtmlEscaped());
    for (size_t i = 0; i < report.pictures.size(); ++i) {
        // The text engine reads no width in percent: a picture's width is given in the page's
        // units, a share of the text's width; without one, the picture's own.
        const ReportPicture& pic = report.pictures[i];
        // A text width of 480 and a share of 50 percent give width="240"; fractions are cut off.
        // No height is written, so the picture keeps its proportions.
        const QString width = textWidth > 0 ? QStringLiteral(" width=\"%1\"").arg(int(textWidth * pic.widthPercent / 100)) : QString();
        html += QStringLiteral("<p><img src=\"report-picture-%1\"%2></p>").arg(i).arg(width);
    }
    for (const QString& line : report.footer) html += QStringLiteral("<p align=\"center\">%1</p>").arg(line.toHtmlEscaped());
    html += QStringLiteral("</body></html>");
    return html;
}

namespace {

// A4, with the report's margins when it gives them: the document then takes the page's paint
// rectangle as its page, with no border of its own, so that the text starts at the margins.
void setUpPage(QPrinter& printer, QTextDocument& doc, const TableReport& report) {
    printer.setPageSize(QPageSize(report.paper == ReportPaper::Letter ? QPageSize::Letter : QPageSize::A4));
    // Without margins the document gets no page size, and QTextDocument::print then breaks it into
    // pages for the printer itself.
    if (!report.marginsMm) return;
    printer.setPageMargins(*report.marginsMm, QPageLayout::Millimeter);
    doc.setDocumentMargin(0);
    // Must follow the paper size and margins, as the paint rectangle results from both: A4 is 595
    // points wide, and 20 mm on each side leaves about 481.
    doc.setPageSize(printer.pageLayout().paintRect(QPageLayout::Point).size());
}

// The report's text with its pictures as the document's resources and its closing text last.
void fillDocument(QTextDocument& doc, const TableReport& report, const QPrinter& printer) {
    // The resources are registered before setHtml, so the names already resolve when the text is
    // laid out.
    if (!report.logo.isNull()) doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("report-logo")), report.logo);
    for (size_t i = 0; i < report.pictures.size(); ++i)
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("report-picture-%1").arg(i)), report.pictures[i].image);
    // Falls back to the printer's paint width when setUpPage gave the document no page size. The
    // document margin is taken off on both sides; it is 0 when the report has its own margins.
    const double page = doc.pageSize().width() > 0 ? doc.pageSize().width() : printer.pageLayout().paintRect(QPageLayout::Point).width();
    doc.setHtml(TableReportHtml(report, page - 2 * doc.documentMargin()));
    if (report.closingText.isEmpty()) return;
    // The closing text is read into a document of its own and then inserted as a fragment, which
    // keeps its formatting. The new block keeps it from running on in the last paragraph.
    QTextDocument closing;
    ReadRtfInto(closing, report.closingText);
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertFragment(QTextDocumentFragment(&closing));
}

}  // namespace

bool WriteTableReportPdf(const TableReport& report, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QTextDocument doc;
    setUpPage(printer, doc, report);
    fillDocument(doc, report, printer);
    doc.print(&printer);
    // QTextDocument::print returns nothing, so the result is read from the file: a missing or
    // empty one gives false.
    return QFileInfo(path).size() > 0;
}

void PreviewTableReport(const TableReport& report, const QString& objectName, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QTextDocument doc;
    setUpPage(printer, doc, report);
    fillDocument(doc, report, printer);
    // The callback holds doc by reference, and doc and printer live only in this function, so the
    // preview must not draw after ShowPrintPreview returns.
    ShowPrintPreview(printer, [&doc](QPrinter* p) { doc.print(p); }, objectName, parent);
}

bool PrintTableReport(const TableReport& report, const QString& objectName, QWidget* parent) {
    // The preview stands in for printing here and counts as success, whatever the user then does
    // in it.
    if (!HasPagePrinter()) {
        PreviewTableReport(report, objectName, parent);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    QTextDocument doc;
    setUpPage(printer, doc, report);
    fillDocument(doc, report, printer);
    doc.print(&printer);
    // The outcome is known only from the printer's state after the document has been sent.
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

}  // namespace vd
