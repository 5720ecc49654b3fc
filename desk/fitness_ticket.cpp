/*
 * Gathers what a member's visit ticket says and turns it into a drawn page, a PDF file or a layout
 * for a ticket printer. buildFitnessTicket reads the database and the settings; the steps after it
 * work from the FitnessTicket alone, apart from loading the photo file. The page height, the
 * photo's place, the drawing and the layout go through the same bands, so a new band has to be
 * added to each of them. The device's page has to be set before painting. Template tickets go a
 * separate way, as a QTextDocument on paper of fixed length.
 */
#include "desk/fitness_ticket.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/base/person_names.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"

#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

namespace vd {

namespace {

// The height of a text row and of the photo, shared by the page's height and the drawing. Rows
// drawn taller than the height counts them would run off the end of the paper.
constexpr double kLineMm = 6.0;
constexpr double kPhotoMm = 30.0;

QString label(int caption) { return GetCaption(caption) + QStringLiteral(" :"); }
QString shortDate(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

}  // namespace

// An unknown member leaves the name blank. Without an inscription, or with an ID that finds no
// row, the type, dates and visits still get their rows, with only the labels filled.
FitnessTicket buildFitnessTicket(const TData& data, int memberNumber, std::optional<int> inscriptionId, const QDateTime& now) {
    FitnessTicket t;
    t.printedAt = now;
    t.fontFamily = ws().TicketFont;
    // A size of 0 or less in the settings falls back to 10 points.
    t.fontSize = ws().TicketFontSize > 0 ? ws().TicketFontSize : 10;
    QString fullName;
    QSqlQuery m = execSql(data.database(), QStringLiteral("SELECT Name, Interjection, LastName FROM Members WHERE Number = ?"),
                          {memberNumber});
    if (m.next()) fullName = GetFullName(m.value(0).toString(), m.value(1).toString(), m.value(2).toString());
    QString type, start, end, done;
    std::optional<int> maxVisits;
    int visitsDone = 0;
    if (inscriptionId) {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT T.Name, I.StartDate, I.EndDate, I.VisitsDone, I.MaxVisits FROM Inscriptions I "
                                             "LEFT JOIN InscrTypes T ON T.ID = I.SubscrID WHERE I.ID = ?"),
                              {*inscriptionId});
        if (q.next()) {
            type = q.value(0).toString();
            start = shortDate(q.value(1).toDate());
            end = shortDate(q.value(2).toDate());
            visitsDone = q.value(3).toInt();
            done = QString::number(visitsDone);
            // NULL means no maximum, and the visits band is then left out; a stored 0 is a maximum
            // and does give the band.
            if (!q.value(4).isNull()) maxVisits = q.value(4).toInt();
        }
    }
    t.mainBand = {{label(378), fullName}, {label(41), type}, {label(42), start}, {label(43), end}, {label(1335), done}};
    // With a maximum of 10 and 3 visits done the rows show 10 and 7. It is a plain subtraction, so
    // more visits than the maximum give a negative rest.
    if (maxVisits)
        t.visitsBand = {{label(196), QString::number(*maxVisits)}, {label(278), QString::number(*maxVisits - visitsDone)}};
    if (ws().PhotoOnResTicket) {
        const QString photo = data.PhotosDir + QString::number(memberNumber) + QStringLiteral(".jpg");
        if (QFileInfo::exists(photo)) t.photoPath = photo;
    }
    return t;
}

// A fixed page height wins. Otherwise the rows decide: the printing time, 5 main rows and 2 visit
// rows make 8 x 6 = 48 mm, and with 5 mm margins at top and bottom 58 mm. A photo adds its 30 mm
// and one row's height of space around it, 94 mm in all.
double fitnessTicketHeightMm(const FitnessTicket& t) {
    if (t.pageHeightMm > 0) return t.pageHeightMm;
    const std::size_t lines = (t.printedAtLine ? 1 : 0) + t.mainBand.size() + t.visitsBand.size();
    return t.marginTopMm + t.marginBottomMm + double(lines) * kLineMm + (t.photoPath.isEmpty() ? 0.0 : kPhotoMm + kLineMm);
}

void setTicketPage(const FitnessTicket& t, QPagedPaintDevice& device) {
    // ExactMatch keeps these millimetres; a fuzzy match could take a standard paper of nearly the
    // same size instead.
    const QPageSize size(QSizeF(kTicketWidthMm, fitnessTicketHeightMm(t)), QPageSize::Millimeter, QStringLiteral("Ticket"),
                         QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait,
                                     QMarginsF(kTicketMarginMm, t.marginTopMm, kTicketMarginMm, t.marginBottomMm),
                                     QPageLayout::Millimeter));
}

void paintFitnessTicket(const FitnessTicket& t, QPagedPaintDevice& device) {
    QPainter p(&device);
    // The painter does not start when the device cannot be opened, for example a PDF path that
    // cannot be written.
    if (!p.isActive()) return;
    // No family set: the application's font (a font made of an empty family name breaks the
    // preview's recording of the page).
    QFont font;
    if (!t.fontFamily.isEmpty()) font.setFamily(t.fontFamily);
    font.setPointSize(t.fontSize);
    p.setFont(font);
    // At 300 dots per inch this is about 11.8 dots, so a row of 6 mm becomes 70 whole dots.
    const double dotsPerMm = device.logicalDpiY() / 25.4;
    const int line = int(kLineMm * dotsPerMm);
    const int width = device.width();
    // Labels take two fifths of the width and values the rest, the same 2 to 3 split as the cells
    // in fitnessTicketLayout.
    const int labelWidth = width * 2 / 5;
    int y = 0;
    auto row = [&](const QString& left, const QString& right) {
        // A line with nothing on its right (a title) takes the whole width, so a longer title in a
        // larger font is not cut at the labels' column.
        p.drawText(QRect(0, y, right.isEmpty() ? width : labelWidth, line), Qt::AlignLeft | Qt::AlignVCenter, left);
        if (!right.isEmpty()) p.drawText(QRect(labelWidth, y, width - labelWidth, line), Qt::AlignLeft | Qt::AlignVCenter, right);
        y += line;
    };
    if (t.printedAtLine)
        row(QLocale().toString(t.printedAt.date(), QLocale::ShortFormat), t.printedAt.time().toString(QStringLiteral("HH:mm")));
    for (const auto& [l, v] : t.mainBand) row(l, v);
    for (const auto& [l, v] : t.visitsBand) row(l, v);
    if (!t.photoPath.isEmpty()) {
        const QImage photo(t.photoPath);
        if (!photo.isNull()) {
            const QRectF mm = ticketPhotoRectMm(t, photo.size());
            // The rows' own flow gives the top; a stretched photo takes the band's whole width.
            const int w = t.stretchPhoto ? width : int(mm.width() * dotsPerMm);
            // The top comes from y and not from the rectangle, because each row was rounded down
            // to whole dots: after 8 rows of 70 dots the photo follows directly, without the small
            // gap that millimetres would add.
            p.drawImage(QRect(int(mm.x() * dotsPerMm), y + line / 2, w, int(mm.height() * dotsPerMm)), photo);
        }
    }
}

QRectF ticketPhotoRectMm(const FitnessTicket& t, const QSize& imageSize) {
    const std::size_t lines = (t.printedAtLine ? 1 : 0) + t.mainBand.size() + t.visitsBand.size();
    const double top = double(lines) * kLineMm + kLineMm / 2;
    const double bandWidth = kTicketWidthMm - 2 * kTicketMarginMm;
    if (t.stretchPhoto) return QRectF(0, top, bandWidth, kPhotoMm);
    // An image of 300 x 400 becomes 30 x 300 / 400 = 22.5 mm wide. A wide one of 1200 x 400 would
    // need 90 mm and is held to the 70 mm between the margins. An image without height gets width
    // 0, which avoids a division by zero.
    const double w = imageSize.height() > 0 ? kPhotoMm * imageSize.width() / imageSize.height() : 0.0;
    return QRectF(0, top, std::min(w, bandWidth), kPhotoMm);
}

TicketLayout fitnessTicketLayout(const FitnessTicket& t) {
    TicketLayout layout;
    layout.pageWidthMm = kTicketWidthMm;
    layout.pageHeightMm = fitnessTicketHeightMm(t);
    layout.marginLeftMm = layout.marginRightMm = kTicketMarginMm;
    layout.marginTopMm = t.marginTopMm;
    layout.marginBottomMm = t.marginBottomMm;
    layout.fontFamily = t.fontFamily;
    layout.fontSize = t.fontSize;
    TicketBand band{QStringLiteral("main"), {}};
    // The lambda fills `band` by reference, so the band may be moved into the layout only after
    // the last row.
    auto row = [&band](const QString& left, const QString& right) { band.lines.push_back(cellsLine({{left, 2}, {right, 3}})); };
    if (t.printedAtLine)
        row(QLocale().toString(t.printedAt.date(), QLocale::ShortFormat), t.printedAt.time().toString(QStringLiteral("HH:mm")));
    for (const auto& [l, v] : t.mainBand) row(l, v);
    for (const auto& [l, v] : t.visitsBand) row(l, v);
    layout.bands.push_back(std::move(band));
    return layout;
}

bool writeFitnessTicketPdf(const FitnessTicket& ticket, const QString& path) {
    {
        // The inner block ends the writer's life before the size is read: the PDF is completed
        // when the writer is destroyed, and a size taken earlier could miss it.
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        setTicketPage(ticket, pdf);
        paintFitnessTicket(ticket, pdf);
    }
    return QFileInfo(path).size() > 0;
}

void printTemplateTicket(QTextDocument& document, QPagedPaintDevice& device) {
    const QPageSize size(QSizeF(kTicketWidthMm, kReservationTicketHeightMm), QPageSize::Millimeter, QStringLiteral("Ticket"),
                         QPageSize::ExactMatch);
    const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(kTicketMarginMm, kTicketMarginMm, kTicketMarginMm, kTicketMarginMm),
                             QPageLayout::Millimeter);
    // The page has to be set before the text is measured and printed. The caller's document keeps
    // the page size given to it here.
    device.setPageLayout(layout);
    // The text laid out on the ticket's own width in points, so that its fonts keep their sizes
    // whatever the device's resolution.
    document.setPageSize(layout.paintRect(QPageLayout::Point).size());
    document.print(&device);
}

bool writeTemplateTicketPdf(QTextDocument& document, const QString& path) {
    {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        printTemplateTicket(document, pdf);
    }
    return QFileInfo(path).size() > 0;
}

}  // namespace vd
