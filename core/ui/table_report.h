#pragma once
// The program's printed list: a title, column headers and rows of text, laid out as one table
// on pages and shown in the print preview (core/ui/print_preview.h), from which it is printed or
// written to PDF. Lists that print what a grid shows go through here, and so do the reports that
// add a logo, label/value lines, rows grouped under captions, pictures (charts) and a closing
// text to such a table.
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QWidget;

namespace vd {

// A picture of a report, as wide as the given share of the text width (its height follows).
struct ReportPicture {
    QImage image;
    int widthPercent = 100;
};

// One line of a label/value block: the label in the first column, its value beside it.
struct ReportField {
    QString label;
    QString value;
};

// Rows of the table under one caption line (a meal, a food group).
struct ReportRowGroup {
    QString caption;
    std::vector<QStringList> rows;
};

enum class ReportPaper { A4, Letter };

struct TableReport {
    QString title;
    QStringList subtitle;  // lines under the title (the filter the list was made with)
    QStringList headers;
    std::vector<QStringList> rows;
    QStringList summary;  // lines under the table (totals)
    // The page's margins in millimetres (left, top, right, bottom), the text laid out exactly
    // inside them; empty: the printer's own margins and the text document's border.
    std::optional<QMarginsF> marginsMm;
    bool titleCentred = false;  // the title in the middle of the line, else at its start
    // Paragraphs printed between the title lines and the table (a page's explanation); each
    // line one paragraph.
    QStringList introduction;
    // Per column: its cells (and header) right-aligned, for figures; a column past the list's
    // end is left-aligned.
    std::vector<bool> rightAligned;
    bool subtitleAsTitle = false;  // the subtitle lines set like the title, as a second title
    int centredSubtitleLines = 0;  // how many of the first subtitle lines sit in the middle of the line
    ReportPaper paper = ReportPaper::A4;
    QImage logo;                        // at the top, above the title; null: none
    std::vector<ReportField> fields;    // a label/value block between the introduction and the table
    std::vector<ReportRowGroup> groups; // rows under caption lines, in the table after `rows`
    std::vector<ReportPicture> pictures;  // one under the other after the summary
    QStringList footer;                 // lines at the very end, centred (the club's address)
    // A text printed after everything else as its author laid it out: RTF, or plain text line
    // by line (core/letters/rtf_reader.h). Empty: none.
    QString closingText;

    // Whether the table is printed: it has headers, rows or groups.
    bool hasTable() const { return !headers.isEmpty() || !rows.empty() || !groups.empty(); }
};

// The report's rows as a grid model shows them: the header texts and every cell's display text.
TableReport TableReportOf(const QAbstractItemModel& model, const QString& title);

// The page text of the report (HTML, every text escaped). Pictures and the logo are named
// "report-logo" and "report-picture-<n>" (0-based), the document resources they are printed from.
// `textWidth`: the width of the page's text in the document's units, which the pictures' widths
// are shares of; 0 gives each picture its own width.
QString TableReportHtml(const TableReport& report, double textWidth = 0);

// Writes the report's pages to a PDF file at `path`; false when it could not be written.
bool WriteTableReportPdf(const TableReport& report, const QString& path);

// Opens the report in the print preview; `objectName` names the preview window.
void PreviewTableReport(const TableReport& report, const QString& objectName, QWidget* parent = nullptr);

// Prints the report on the system's default printer; without a page printer it opens in the
// preview instead. False when nothing was printed or shown.
bool PrintTableReport(const TableReport& report, const QString& objectName, QWidget* parent = nullptr);

}  // namespace vd
