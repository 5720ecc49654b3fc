#pragma once
// The member card's design as the card designer holds it: the card's size in millimetres, its
// background colour and picture, whether the picture is stretched, and the objects placed on it
// (member fields, dates, club, federation number, a barcode, the photo and free texts), each
// with its kind, rectangle, colour, text and font. The design is stored in `Cardlayout`, one row
// for the card (kind 1) and one per object in the designer's order; this file is that table's
// one write path. The card print reads the same rows (ReadDesignLayout) and knows the kinds by
// the constants below. No widgets here.
#include "core/canvas/design_canvas.h"
#include "core/canvas/layout_units.h"
#include "core/db/design_layout_rows.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace vd {

class TData;

// The `Type` of a row: the card itself, then the kinds of the objects placed on it (the same
// number is the designer's canvas key of the object).
inline constexpr int kCardRowType = 1;
inline constexpr int kCardBarcode = 2;         // barcode of the member's identification number
inline constexpr int kCardPhoto = 3;           // the member's photo
inline constexpr int kCardFirstName = 4;       // first name
inline constexpr int kCardFreeText = 5;        // the object's own text
inline constexpr int kCardFullName = 6;        // first name and last name
inline constexpr int kCardLastName = 7;        // interjection and last name
inline constexpr int kCardNumber = 8;          // identification number
inline constexpr int kCardInscriptionType = 9; // inscription type
inline constexpr int kCardStartDate = 10;      // inscription start date
inline constexpr int kCardEndDate = 11;        // inscription end date
inline constexpr int kCardBirthDate = 12;      // birth date
inline constexpr int kCardClub = 13;           // club code
inline constexpr int kCardFederationNo = 14;   // federation (KRB) number
inline constexpr int kCardFirstKind = kCardBarcode;
inline constexpr int kCardLastKind = kCardFederationNo;

// A kind an object row may have (2 to 14); rows of any other type are skipped.
bool IsCardObjectKind(int type);
// The barcode and the photo are drawn by the print, not written: they take no colour or font.
bool IsCardPictureKind(int kind);
// The text a new object of the kind shows in the designer (kind 6: first name "+" last name,
// kind 14 the fixed "KRB Nr"); empty for another value.
QString CardKindText(int kind);

// The size and colour of a card the table holds no card row for.
inline constexpr double kNewCardWidthMm = 86.5;
inline constexpr double kNewCardHeightMm = 55.3;
QColor NewCardColor();  // white

struct CardObject {
    int kind = kCardFreeText;
    CanvasRect rect;  // in 96-per-inch pixels, X2 and Y2 exclusive
    QColor color = Qt::white;
    QString text;
    LayoutFont font;
};

struct CardDesign {
    double widthMm = kNewCardWidthMm;
    double heightMm = kNewCardHeightMm;
    QColor color = NewCardColor();
    QString picture;  // background picture file, may be empty
    bool stretch = false;
    std::vector<CardObject> objects;  // in the designer's order, later ones over earlier ones
};

// The design the rows describe: the card row's size, colour, picture and stretch flag (X1 = 1),
// one object per row of a kind 2 to 14 in row order; a barcode always shows caption 61 and a
// photo caption 666, whatever text was stored. Without a card row the new card's size and colour;
// a width or height not above 0 is the new card's too.
CardDesign CardDesignFromRows(const std::vector<DesignLayoutRow>& rows);
// The rows that store the design: the card row first (Type 1, Color, Text = picture, Width and
// Height, X1 = 1 stretched else 0), then one row per object in its order.
std::vector<DesignLayoutRow> CardDesignRows(const CardDesign& design);

// The stored design; a database error throws DbError and yields nothing, so that a half-read
// design is never shown as if it were whole.
CardDesign ReadCardDesign(const TData& data);
// Replaces the stored design whole, in one transaction (two desks saving leave one design; an
// error keeps the old one and throws DbError).
void SaveCardDesign(TData& data, const CardDesign& design);

// The card's pixels for a size in millimetres (96 per inch; 86.5 -> 327, 85.6 -> 324).
int CardPixels(double mm);
// A typed card size: a number of millimetres above 0, with a point or a comma as the decimal
// sign; nullopt for anything else.
std::optional<double> ParseCardMillimetres(const QString& text);

}  // namespace vd
