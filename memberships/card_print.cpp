#include "memberships/card_print.h"

#include "core/canvas/design_row_font.h"
#include "core/canvas/barcode.h"
#include "core/canvas/layout_units.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "members/member_fields.h"
#include "members/member_photo.h"
#include "memberships/inscription_validity.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace vd {

namespace {

// An integer column as the card prints it: empty when it holds nothing.
QString numberText(const QVariant& value) {
    const std::optional<int> n = storedInt(value);
    return n ? QString::number(*n) : QString();
}

QString dateText(const QDate& date) { return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString(); }

const DesignLayoutRow* cardRow(const std::vector<DesignLayoutRow>& rows) {
    for (const DesignLayoutRow& r : rows)
        if (r.type == kCardRowType) return &r;
    return nullptr;
}

QRectF boxOf(const DesignLayoutRow& r) { return QRectF(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1); }

void paintPhoto(QPainter& painter, const QRectF& box, const QString& file, bool stretch) {
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage photo = reader.read();
    if (photo.isNull() || box.width() <= 0 || box.height() <= 0) return;
    QRectF target = box;
    if (!stretch) {
        // In proportion, as large as the box allows, centred in it.
        QSizeF size = photo.size();
        size.scale(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, photo);
    painter.restore();
}

}  // namespace

std::optional<MemberCardData> ReadMemberCardData(const TData& data, int memberNumber, const QDate& day) {
    const Dialect& d = data.dialect();
    // One statement: the member by his number, his club's code, his federation row and the
    // inscription valid today with its type, each by its key or index.
    // The member's row with the ID of that inscription first (SQLite lets no subquery of a join
    // condition see the tables before it), then the rest joined to it.
    const QString sql =
        QStringLiteral("SELECT x.Number, x.Name, x.Interjection, x.Lastname, x.IDMethod, x.Status, x.BirthDate, c.ID, "
                       "t.Name, i.StartDate, i.EndDate, i.ID, k.FedNo "
                       "FROM (SELECT m.Number, m.Name, m.Interjection, m.Lastname, m.IDMethod, m.Status, m.BirthDate, m.ClubID, "
                       "%1 AS ValidID FROM Members m WHERE m.Number = ?) x "
                       "LEFT JOIN Companies c ON c.Number = x.ClubID "
                       "LEFT JOIN KRB k ON k.PersNoKRB = x.Number "
                       "LEFT JOIN Inscriptions i ON i.ID = x.ValidID "
                       "LEFT JOIN InscrTypes t ON t.ID = i.SubscrID")
            .arg(ValidInscriptionIdSql(d, QStringLiteral("m.Number")));
    QSqlQuery q = execSql(data.database(), sql, {day, day, memberNumber});
    if (!q.next()) return std::nullopt;
    MemberCardData out;
    out.number = q.value(0).toInt();
    out.name = q.value(1).toString();
    out.interjection = q.value(2).toString();
    out.lastName = q.value(3).toString();
    out.idMethod = numberText(q.value(4));
    out.status = q.value(5).toInt();
    out.birthDate = storedDate(q.value(6));
    out.clubCode = numberText(q.value(7));
    out.validInscription = !q.value(11).isNull();
    if (out.validInscription) {
        out.inscriptionType = q.value(8).toString();
        out.startDate = storedDate(q.value(9));
        out.endDate = storedDate(q.value(10));
    }
    out.federationNumber = numberText(q.value(12));
    return out;
}

MemberCardCheck MemberCardFor(const TData& data, const WorkstationSettings& settings, int memberNumber, const QDate& day) {
    MemberCardCheck out;
    if (settings.CardPrinter == -1) {
        out.message = kMsgNoCardPrinter;
        return out;
    }
    const std::optional<MemberCardData> card = ReadMemberCardData(data, memberNumber, day);
    // A member not stored has no identification number either. An IDMethod of 0 is the column
    // left at its default: no number a card could carry.
    if (!card || card->idMethod.trimmed().isEmpty() || card->idMethod == QLatin1String("0")) {
        out.message = kMsgNoIdentification;
        return out;
    }
    out.card = *card;
    out.card.barcodeText = card->idMethod.trimmed();
    if (card->status == 3) out.card.barcodeText.prepend(settings.staffbarcodePrefix);
    out.card.photoFile = MemberPhotoTarget(data, card->number);
    return out;
}

QSizeF MemberCardSizeMm(const std::vector<DesignLayoutRow>& rows) {
    const DesignLayoutRow* card = cardRow(rows);
    if (card && card->width > 0 && card->height > 0) return QSizeF(card->width, card->height);
    return QSizeF(kNewCardWidthMm, kNewCardHeightMm);
}

QString MemberCardText(const DesignLayoutRow& row, const MemberCardData& card) {
    switch (row.type) {
        case kCardFirstName: return card.name;
        case kCardFreeText: return row.text;
        case kCardFullName: return MemberFullNameField(card.name, card.interjection, card.lastName);
        case kCardLastName: return (card.interjection + QLatin1Char(' ') + card.lastName).trimmed();
        case kCardNumber: return card.idMethod;
        case kCardInscriptionType: return card.validInscription ? card.inscriptionType : QString();
        case kCardStartDate: return card.validInscription ? dateText(card.startDate) : QString();
        case kCardEndDate: return card.validInscription ? dateText(card.endDate) : QString();
        case kCardBirthDate: return dateText(card.birthDate);
        case kCardClub: return card.clubCode;
        case kCardFederationNo: return card.federationNumber;
        default: return QString();
    }
}

void PaintMemberCard(QPainter& painter, const std::vector<DesignLayoutRow>& rows, const MemberCardData& card) {
    const QSizeF mm = MemberCardSizeMm(rows);
    const QSizeF size(mm.width() / 25.4 * kLayoutPixelsPerInch, mm.height() / 25.4 * kLayoutPixelsPerInch);
    const DesignLayoutRow* head = cardRow(rows);
    painter.save();
    if (QPaintDevice* device = painter.device()) ScaleToLayoutPixels(painter, device->logicalDpiX(), device->logicalDpiY());
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    painter.fillRect(QRectF(QPointF(0, 0), size), head ? colorFromWindows(head->color) : QColor(Qt::white));
    if (head && !head->text.trimmed().isEmpty() && QFileInfo::exists(head->text)) {
        const QImage background(head->text);
        if (!background.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF(0, 0), size), background);
        }
    }
    const bool stretch = head && head->x1 == 1;
    for (const DesignLayoutRow& r : rows) {
        switch (r.type) {
            case kCardBarcode:
                if (const std::optional<BarcodeBars> bars = EncodeCode128(card.barcodeText)) PaintBarcode(painter, boxOf(r), *bars);
                break;
            case kCardPhoto: paintPhoto(painter, boxOf(r), card.photoFile, stretch); break;
            default:
                if (r.type >= kCardFirstName && r.type <= kCardFederationNo)
                    PaintLayoutText(painter, boxOf(r), MemberCardText(r, card),
                                  r.type == kCardNumber ? LayoutAlign::Left : LayoutAlign::Centre, DesignRowFont(r),
                                    std::nullopt);
                break;
        }
    }
    painter.restore();
}

QImage RenderMemberCard(const std::vector<DesignLayoutRow>& rows, const MemberCardData& card, double dpi) {
    const QSizeF mm = MemberCardSizeMm(rows);
    QImage image(QSize(int(std::lround(mm.width() / 25.4 * dpi)), int(std::lround(mm.height() / 25.4 * dpi))), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintMemberCard(painter, rows, card);
    painter.end();
    return image;
}

QPageLayout MemberCardPageLayout(const QSizeF& cardMm, int orientcard) {
    const bool portrait = orientcard == 0;
    // A landscape page turns the size it is given: give it turned, so that the page is the card.
    const QSizeF given = portrait ? cardMm : cardMm.transposed();
    return QPageLayout(QPageSize(given, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       portrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace vd
