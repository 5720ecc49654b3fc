#pragma once
// A member's plastic card: his data for the card read in one statement, the checks before a
// card is printed, and the card drawn from the designed layout (the Cardlayout rows) onto any
// painter, once, in the design's own 96-per-inch pixels: the printer, the preview and a picture
// get the same drawing at the card's one size, no intermediate picture file.
#include "core/db/design_layout_rows.h"
#include "members/card_layout.h"

#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace vd {

class TData;
struct WorkstationSettings;

// What a layout row stands for (its Type): the kinds of members/card_layout.h.
inline constexpr int kMsgNoCardPrinter = 85;
inline constexpr int kMsgNoIdentification = 86;
inline constexpr int kMsgCardLayoutUnreadable = 6775;
inline constexpr int kMsgCardNotPrinted = 6776;  // the card printer refused the card

// What a member's card shows.
struct MemberCardData {
    int number = 0;
    QString name, interjection, lastName;
    QString idMethod;  // the identification number as text; empty when he has none
    int status = 0;    // 3: staff
    QDate birthDate;
    QString clubCode;  // the code of the company his ClubID names
    // The inscription HasValidInscription gives for the day (his own, started, not past its end
    // and bonus days, visits left, neither closed nor on hold; a kind-1 type first, then his
    // list's order). Without one, these stay empty.
    bool validInscription = false;
    QString inscriptionType;
    QDate startDate, endDate;
    QString federationNumber;  // FedNo of his federation row
    // Given by the caller's settings (MemberCardFor).
    QString barcodeText;
    QString photoFile;
};

// The member's card data on `day`, one indexed statement; none when there is no such member.
// The barcode text and photo file are left empty. Throws DbError on a database error.
std::optional<MemberCardData> ReadMemberCardData(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());

// The checks before a card is printed, in order: no card printer chosen (`CardPrinter` -1)
// gives 85, a member without identification number 86; 0 when the card may be printed.
// With 0, `card` holds his data with the barcode text (the IDMethod; a staff member's,
// Status 3, with `staffbarcodePrefix` in front) and his photo file (PhotosDir, number, ".jpg").
struct MemberCardCheck {
    int message = 0;
    MemberCardData card;
};
MemberCardCheck MemberCardFor(const TData& data, const WorkstationSettings& settings, int memberNumber,
                              const QDate& day = QDate::currentDate());

// The card's size in millimetres: the card row's Width x Height, else 86.5 x 55.3.
QSizeF MemberCardSizeMm(const std::vector<DesignLayoutRow>& rows);

// The text a text object of `kind` (4 to 14) shows for the member; dates in the short date
// format of the program's locale. Other kinds show none.
QString MemberCardText(const DesignLayoutRow& row, const MemberCardData& card);

// Draws the whole card on the painter's device, scaled so that the design's pixels land at 96
// per inch (from the device's resolution): the card colour, the background picture stretched
// over the card when its file exists, then every object in stored order (barcode, photo in
// proportion unless the card row's stretch flag is set, texts: the number left, the others
// centred; a font's points are taken at 96 per inch, so a text keeps its size in the
// design on every device). The painter's own transformation is kept around it.
void PaintMemberCard(QPainter& painter, const std::vector<DesignLayoutRow>& rows, const MemberCardData& card);

// The card as a picture of `dpi` dots per inch, its size the card's.
QImage RenderMemberCard(const std::vector<DesignLayoutRow>& rows, const MemberCardData& card, double dpi);

// The page of a printed card: exactly the card's size, no margins, in the orientation the
// workstation asks of its card printer (`Orientcard` 0 portrait, else landscape); the card
// stands upright on it either way.
QPageLayout MemberCardPageLayout(const QSizeF& cardMm, int orientcard);

}  // namespace vd
