#pragma once
// A cash ticket as a layout: bands of lines, each line a row of cells (text, share of the width,
// alignment) with its weight and font. The builders fill it from the stored rows of one payment;
// the same layout is then drawn on a page (preview, printer, PDF, picture) or encoded for a
// ticket printer (ticket_escpos.h), so what a ticket says is tested apart from how it is drawn.
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class QImage;
class QPagedPaintDevice;

namespace vd {

enum class TicketAlign { Left, Center, Right };

struct TicketCell {
    QString text;
    int width = 1;  // share of the line's width (relative to the other cells of the line)
    TicketAlign align = TicketAlign::Left;
    bool wrap = false;  // a long text breaks into more lines and the line grows downwards
};

struct TicketLine {
    std::vector<TicketCell> cells;  // none: an empty line
    bool bold = false;
    bool rule = false;          // a rule of underscores across the page instead of cells
    bool totalFont = false;     // the second ticket font (TicketFont1 / TicketFontSize1)
    int pointSize = 0;          // 0: the font's own size; else this line's size (a page report's title)

    QString text() const;       // the cells' texts joined by blanks, for tests and logs
};

struct TicketBand {
    QString name;               // the band's name (title, detail, vat, paidBy ...)
    std::vector<TicketLine> lines;
    bool newPage = false;       // on a paged device the band starts a page of its own
};

// A text placed at a fixed position of the page, for a pre-printed form: millimetres from the
// page's top-left corner; each of `lines` one line below the other, cut to the field's width.
struct TicketField {
    double leftMm = 0, topMm = 0, widthMm = 0, heightMm = 0;
    QStringList lines;
    TicketAlign align = TicketAlign::Left;
};

struct TicketLayout {
    // The page: 98.4 x 225.4 mm (envelope 9), or 80 mm wide for the day-visit, reservation and
    // inscription receipts; margins 5 mm left, 3 mm right, 10 mm bottom, none on top.
    double pageWidthMm = 98.4;
    double pageHeightMm = 225.4;
    double marginLeftMm = 5.0, marginRightMm = 3.0, marginTopMm = 0.0, marginBottomMm = 10.0;
    QString fontFamily = QStringLiteral("Arial");
    int fontSize = 10;
    QString totalFontFamily;    // empty: the report font
    int totalFontSize = 0;      // 0: the report font's size
    std::vector<TicketBand> bands;
    std::vector<TicketField> fields;  // a form's placed texts, drawn on the first page
    // The pitch of a field's lines in millimetres; 0: the font's line height. A pre-printed form
    // sets it, so that its lines stay on the form's rows whatever font the machine gives for the
    // one named.
    double fieldLineMm = 0.0;

    bool isEmpty() const { return bands.empty() && fields.empty(); }
    const TicketBand* band(const QString& name) const;
    // Every line as text, band after band (rules as "_" * 10), then the fields' lines.
    QStringList textLines() const;
};

inline constexpr double kTicketPageWidthMm = 98.4;
inline constexpr double kTicketNarrowWidthMm = 80.0;
inline constexpr double kTicketPageHeightMm = 225.4;
inline constexpr double kA4WidthMm = 210.0, kA4HeightMm = 297.0;
inline constexpr double kLetterWidthMm = 215.9, kLetterHeightMm = 279.4;

// A report on a page of that size (A4, Letter): the same margin on every side, the report font
// at `fontSize`.
TicketLayout PageLayout(double widthMm, double heightMm, double marginMm, int fontSize);

// Helpers for the builders.
TicketLine textLine(const QString& text, TicketAlign align = TicketAlign::Left, bool bold = false);
TicketLine ruleLine(bool bold = false);
TicketLine cellsLine(std::vector<TicketCell> cells, bool bold = false);

// Makes the device's page the ticket's page, with its margins.
void setTicketPageLayout(const TicketLayout& layout, QPagedPaintDevice& device);
// Draws the ticket on a device whose page is already the ticket's (setTicketPageLayout); a
// ticket longer than a page goes on to the next one.
void paintTicket(const TicketLayout& layout, QPagedPaintDevice& device);
// Writes the ticket as a PDF file; false when the file cannot be written.
bool writeTicketPdf(const TicketLayout& layout, const QString& path);
// The ticket drawn on a picture of the page width at `dotsPerInch`, as long as its lines.
QImage renderTicketImage(const TicketLayout& layout, int dotsPerInch = 150);

}  // namespace vd
