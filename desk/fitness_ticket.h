#pragma once
// The small visit ticket of an accepted check-in: the member, his inscription and its visits,
// on a ticket 80 mm wide. What it says is built (and tested) apart from the drawing; the drawing
// goes to any paged device: a PDF file here, the ticket printer on the forms' side.
#include "core/letters/ticket_layout.h"

#include <QDateTime>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace vd {

class TData;

struct FitnessTicket {
    QDateTime printedAt;
    // Label and value pairs, the label ending in " :".
    std::vector<std::pair<QString, QString>> mainBand;
    // Only for an inscription with maximum visits.
    std::vector<std::pair<QString, QString>> visitsBand;
    // The member's photo when PhotoOnResTicket is on and the file exists; else empty.
    QString photoPath;
    // The photo fills its band (the ticket's width, the band's height) whatever its own shape;
    // off, it keeps its proportions at the band's height.
    bool stretchPhoto = false;
    QString fontFamily;
    int fontSize = 10;
    // The page: 0 makes it as long as the bands; a ticket on paper of a fixed length sets it
    // with its own top and bottom margins.
    double pageHeightMm = 0;
    double marginTopMm = 5.0;
    double marginBottomMm = 5.0;
    // The date and time of printing as the first line.
    bool printedAtLine = true;
};

// Where a check-in's reservation ticket goes: the fixed ticket, or a text merged for it. Each
// answers whether it printed; an empty one prints nothing.
struct ReservationTicketPrinter {
    std::function<bool(const FitnessTicket&)> printTicket;
    std::function<bool(QTextDocument&)> printDocument;
    explicit operator bool() const { return printTicket || printDocument; }
};

inline constexpr double kTicketWidthMm = 80.0;
inline constexpr double kTicketMarginMm = 5.0;
// The paper of every reservation ticket is this long.
inline constexpr double kReservationTicketHeightMm = 225.4;

// The ticket of the member and inscription (none: its values stay empty).
FitnessTicket buildFitnessTicket(const TData& data, int memberNumber, std::optional<int> inscriptionId,
                                 const QDateTime& now = QDateTime::currentDateTime());
// The page's height for the ticket's bands, in millimetres.
double fitnessTicketHeightMm(const FitnessTicket& ticket);
// Where the photo of an image of `imageSize` is drawn, in millimetres from the top left of the
// page's printable area: under the bands, as high as its band, stretched to the band or in
// its own proportions (stretchPhoto).
QRectF ticketPhotoRectMm(const FitnessTicket& ticket, const QSize& imageSize);
// Draws the ticket on the device, whose page must already be the ticket's (see setTicketPage).
void paintFitnessTicket(const FitnessTicket& ticket, QPagedPaintDevice& device);
// Makes the device's page the ticket's: 80 mm wide, 5 mm margins left and right.
void setTicketPage(const FitnessTicket& ticket, QPagedPaintDevice& device);
// The ticket as a cash-ticket layout (for the ESC/POS ticket printer; without the photo).
TicketLayout fitnessTicketLayout(const FitnessTicket& ticket);
// Writes the ticket as a PDF file; false when the file cannot be written.
bool writeFitnessTicketPdf(const FitnessTicket& ticket, const QString& path);

// A ticket laid out as text (a letter template merged for it) on the reservation ticket's paper
// (80 x 225.4 mm, 5 mm margins); a longer text goes on to the next ticket.
void printTemplateTicket(QTextDocument& document, QPagedPaintDevice& device);
// Writes it as a PDF file; false when the file cannot be written.
bool writeTemplateTicketPdf(QTextDocument& document, const QString& path);

}  // namespace vd
