/*
 * Translates the member card's design between the table's rows and a CardDesign, in both
 * directions, and checks typed card sizes. Loading passes the stored rows through
 * CardDesignFromRows; saving passes the design through CardDesignRows and replaces the stored rows
 * with the result. The two conversions must mirror each other: a field handled by only one of them
 * is lost over a save and a load. Nothing is remembered between calls.
 */
#include "members/card_layout.h"

#include "core/base/money.h"
#include "core/canvas/design_row_font.h"
#include "core/db/columns.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"

namespace vd {

namespace {

// Caption numbers for GetCaption, a separate series from the object kinds: 3 is the last name
// here, while kind 3 is the photo.
constexpr int kCapBarcode = 61;
constexpr int kCapPhoto = 666;
constexpr int kCapFirstName = 1;
constexpr int kCapFreeText = 668;
constexpr int kCapLastName = 3;
constexpr int kCapNumber = 786;
constexpr int kCapInscriptionType = 1635;
constexpr int kCapStartDate = 42;
constexpr int kCapEndDate = 43;
constexpr int kCapBirthDate = 119;
constexpr int kCapClub = 1423;

// Anything wider or higher is no card: a typing slip that would make a canvas of metres.
constexpr double kLargestCardMm = 1000.0;

}  // namespace

// The kinds form one unbroken range, so a kind added after the last one needs kCardLastKind moved
// too; otherwise its rows are skipped on loading and gone after the next save.
bool IsCardObjectKind(int type) { return type >= kCardFirstKind && type <= kCardLastKind; }

bool IsCardPictureKind(int kind) { return kind == kCardBarcode || kind == kCardPhoto; }

QString CardKindText(int kind) {
    switch (kind) {
        case kCardBarcode: return GetCaption(kCapBarcode);
        case kCardPhoto: return GetCaption(kCapPhoto);
        case kCardFirstName: return GetCaption(kCapFirstName);
        case kCardFreeText: return GetCaption(kCapFreeText);
        case kCardFullName: return GetCaption(kCapFirstName) + QLatin1Char('+') + GetCaption(kCapLastName);
        case kCardLastName: return GetCaption(kCapLastName);
        case kCardNumber: return GetCaption(kCapNumber);
        case kCardInscriptionType: return GetCaption(kCapInscriptionType);
        case kCardStartDate: return GetCaption(kCapStartDate);
        case kCardEndDate: return GetCaption(kCapEndDate);
        case kCardBirthDate: return GetCaption(kCapBirthDate);
        case kCardClub: return GetCaption(kCapClub);
        case kCardFederationNo: return QStringLiteral("KRB Nr");
        default: return {};
    }
}

QColor NewCardColor() { return QColor(Qt::white); }

// The card row may stand anywhere among the rows. With several card rows the later one wins,
// except that a width or height not above 0 leaves the earlier value in place.
CardDesign CardDesignFromRows(const std::vector<DesignLayoutRow>& rows) {
    CardDesign design;
    for (const DesignLayoutRow& row : rows) {
        if (row.type == kCardRowType) {
            // A card row without a size (written empty) keeps the new card's.
            if (row.width > 0) design.widthMm = row.width;
            if (row.height > 0) design.heightMm = row.height;
            design.picture = row.text;
            design.color = colorFromWindows(row.color);
            // On the card row X1 is the stretch flag and no coordinate; a value other than 1 reads
            // as not stretched.
            design.stretch = row.x1 == 1;
            continue;
        }
        if (!IsCardObjectKind(row.type)) continue;
        CardObject o;
        o.kind = row.type;
        o.rect = {row.x1, row.y1, row.x2, row.y2};
        o.color = colorFromWindows(row.color);
        if (IsCardPictureKind(row.type)) {
            // The print draws these; the designer names them, whatever text was stored.
            o.text = CardKindText(row.type);
        } else {
            o.text = row.text;
            // Picture kinds do not come here and keep the default LayoutFont.
            o.font = DesignRowFont(row);
        }
        design.objects.push_back(std::move(o));
    }
    return design;
}

std::vector<DesignLayoutRow> CardDesignRows(const CardDesign& design) {
    std::vector<DesignLayoutRow> rows;
    rows.reserve(design.objects.size() + 1);
    DesignLayoutRow card;
    card.type = kCardRowType;
    card.color = colorToWindows(design.color);
    card.text = design.picture;
    card.width = design.widthMm;
    card.height = design.heightMm;
    card.x1 = design.stretch ? 1 : 0;
    rows.push_back(card);
    // Row order carries the stacking of the objects, so they are written in list order and must
    // not be sorted by kind.
    for (const CardObject& o : design.objects) {
        DesignLayoutRow r;
        r.type = o.kind;
        r.x1 = o.rect.X1;
        r.y1 = o.rect.Y1;
        r.x2 = o.rect.X2;
        r.y2 = o.rect.Y2;
        r.color = colorToWindows(o.color);
        r.text = o.text;
        // Runs for the barcode and the photo too; the font written for them is ignored when the
        // design is loaded.
        SetDesignRowFont(r, o.font);
        rows.push_back(std::move(r));
    }
    return rows;
}

CardDesign ReadCardDesign(const TData& data) { return CardDesignFromRows(ReadDesignLayout(data, tbl::Cardlayout::TABLE)); }

void SaveCardDesign(TData& data, const CardDesign& design) {
    ReplaceDesignLayout(data, tbl::Cardlayout::TABLE, CardDesignRows(design));
}

int CardPixels(double mm) { return LayoutMmToPixels(mm); }

std::optional<double> ParseCardMillimetres(const QString& text) {
    const std::optional<double> mm = parseDecimalNumber(text.trimmed());
    // Written as not-above-zero so that a NaN is refused as well. The upper limit itself passes:
    // 1000 is accepted, 1000.5 and 0 are not.
    if (!mm || !(*mm > 0.0) || *mm > kLargestCardMm) return std::nullopt;
    return mm;
}

}  // namespace vd
