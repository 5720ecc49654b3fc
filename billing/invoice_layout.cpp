#include "billing/invoice_layout.h"

#include "billing/company_documents.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/sales_documents.h"
#include "memberships/inscription_lists.h"
#include "reservations/inscription_reservation_list.h"
#include "core/letters/template_merge.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"

#include <algorithm>
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <cmath>

namespace vd {

namespace {

constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;
constexpr double kFooterDesignMm = 20.0;  // a footer's band before its text is known

QString captionWith(int number, const char* before, const char* after) {
    return QString::fromUtf8(before) + GetCaption(number) + QString::fromUtf8(after);
}

QString quantityText(const QVariant& v) {
    const double q = v.toDouble();
    return std::fabs(q - std::round(q)) < 1e-9 ? QString::number(qlonglong(std::llround(q))) : QString::number(q);
}

QString percentText(const QVariant& v) {
    if (v.isNull()) return {};
    return QString::number(v.toDouble(), 'g', 6);
}

QDate dateValue(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The column without a width takes what the others leave of the page between the margins.
void fillFlexibleWidth(DocumentReport& r) {
    double fixed = 0;
    for (const ReportColumn& c : r.columns) fixed += c.widthMm;
    for (ReportColumn& c : r.columns)
        if (c.widthMm == 0) c.widthMm = kPageWidthMm - r.marginLeftMm - r.marginRightMm - fixed;
}

// The list blocks of letters and document heads: the document's lines, a company's overdue invoices.
bool insertListBlock(const TData& data, int tag, QTextCursor& cursor, const MergeContext& c) {
    if (tag == kTagInvoiceLines && c.invoiceId != 0) {
        InsertInvoiceLineList(data, c.invoiceId, cursor);
        return true;
    }
    if (tag == kTagOverdueInvoices && c.companyNumber != 0) {
        InsertOverdueInvoiceList(data, c.companyNumber, c.today, cursor);
        return true;
    }
    if (tag == kTagInscriptionsInPeriod && c.memberNumber != 0) {
        InsertConfirmationList(data, c.memberNumber, c.letterPeriodFrom, c.letterPeriodUntil, cursor);
        return true;
    }
    if ((tag == kTagContractReservations || tag == kTagOrdinaryReservations) && c.inscriptionId != 0) {
        InsertReservationList(data, c.inscriptionId, tag == kTagContractReservations, cursor);
        return true;
    }
    return false;
}

std::shared_ptr<QTextDocument> mergedTemplate(const TData& data, int number, const QString& folder, const MergeContext& context) {
    auto doc = std::make_shared<QTextDocument>();
    QString text;
    LoadTemplateFile(data, number, folder, text);
    PutTemplateIntoRichText(data, *doc, text, context, [&data](int tag, QTextCursor& cursor, const MergeContext& c) {
        return insertListBlock(data, tag, cursor, c);
    });
    return doc;
}

// Layout 3: per line the document it came from (its number, date and weekday, what is paid of
// it), the totals with what is paid and due, and the VAT of every rate.
void buildStatement(const TData& data, int documentId, const QVariantMap& h, DocumentReport& r) {
    r.columns = {{captionWith(1464, " ", " "), 24, false}, {captionWith(172, "", "  "), 30, false},
                 {captionWith(139, "", " "), 18, true},    {captionWith(143, "", " "), 0, false},
                 {captionWith(149, "", " "), 20, true},    {captionWith(218, "", " "), 20, true},
                 {captionWith(406, "", " "), 18, true},    {captionWith(1261, "", " "), 18, true}};
    fillFlexibleWidth(r);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.Qty, l.ProdName, l.PricePerUnitExcl, l.PriceInclVat, s.ID, s.InvNo, s.RegDate, s.AmountPaid "
                                         "FROM InvoiceList l LEFT JOIN Invoices s ON s.ID = l.OrderNo WHERE l.InvoiceNo = ? ORDER BY l.ID"),
                          {documentId});
    while (q.next()) {
        QString order, day, paid, toPay;
        if (!q.value(4).isNull()) {
            const QDate date = dateValue(q.value(6));
            order = q.value(5).toString();
            if (date.isValid())
                day = QLocale::system().toString(date, QLocale::ShortFormat) + QLatin1Char(' ') + GetCaption(956 + date.dayOfWeek());
            const Money paidAmount = Money::fromVariant(q.value(7));
            paid = FormatMoney(paidAmount);
            toPay = FormatMoney(RoundToCents(Money::fromVariant(q.value(3)) - paidAmount));
        }
        r.lines.push_back({order, day, quantityText(q.value(0)), q.value(1).toString(), FormatMoney(Money::fromVariant(q.value(2))),
                           FormatMoney(Money::fromVariant(q.value(3))), paid, toPay});
    }
    r.summary.push_back({GetCaption(166), FormatMoney(Money::fromVariant(valueOf(h, QStringLiteral("Amount"))))});
    r.summary.push_back({GetCaption(406), FormatMoney(Money::fromVariant(valueOf(h, QStringLiteral("AmountPaid"))))});
    r.summary.push_back({GetCaption(1261), FormatMoney(DocumentAmountDue(h))});

    r.splitColumns = {{GetCaption(155), 30, true}, {GetCaption(118), 20, true}, {GetCaption(173), 30, true}, {GetCaption(154), 30, true}};
    QSqlQuery v = execSql(data.database(),
                          QStringLiteral("SELECT VatPercent, SUM(PriceExclVat) AS excl, SUM(VatTot) AS vatP FROM InvoiceList "
                                         "WHERE InvoiceNo = ? GROUP BY VatPercent ORDER BY VatPercent"),
                          {documentId});
    while (v.next()) {
        const Money excl = Money::fromVariant(v.value(1)), vat = Money::fromVariant(v.value(2));
        r.splitRows.push_back({FormatMoney(excl), FormatMoney(v.value(0).toDouble()), FormatMoney(vat), FormatMoney(RoundToCents(excl + vat))});
    }
}

}  // namespace

bool IsInvoiceLayoutBuilt(int layout) { return layout >= kInvoiceLayoutPlain && layout <= kInvoiceLayoutStatement; }

LogoBand MakeLogoBand(const QString& appDir, bool showLogo) {
    LogoBand band;
    band.heightMm = ws().InvLogoHeight;
    band.position = ws().InvLogoPos;
    if (!showLogo || !ws().UseInvLogo) return band;
    const QDir dir(appDir);
    for (const char* name : {"InvLogo.jpg", "InvLogo.bmp"}) {
        const QString file = dir.filePath(QString::fromUtf8(name));
        if (QFileInfo::exists(file)) {
            band.file = file;
            band.shown = true;
            break;
        }
    }
    return band;
}

int TextLineCount(const QTextDocument& document) {
    int lines = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) lines += 1 + int(b.text().count(QChar(QChar::LineSeparator)));
    return lines;
}

void SetFooterBand(DocumentReport& report, std::shared_ptr<QTextDocument> footer) {
    report.footer = std::move(footer);
    report.footerHeightPixels = 8 * TextLineCount(*report.footer);
    report.footerHeightMm = report.footerHeightPixels * 25.4 / 96.0;
}

std::vector<VatSplitRow> DocumentVatSplit(const TData& data, int documentId) {
    std::vector<VatSplitRow> rows;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT SUM(VatTot) AS vat, VatPercent FROM InvoiceList WHERE InvoiceNo = ? "
                                         "GROUP BY VatPercent ORDER BY VatPercent"),
                          {documentId});
    while (q.next()) rows.push_back({q.value(1).toDouble(), Money::fromVariant(q.value(0))});
    return rows;
}

std::optional<DocumentReport> BuildInvoiceReport(const TData& data, int layout, int documentId, int headTemplate,
                                                 bool showLogo, int footerTemplate, const MergeContext& context) {
    if (!IsInvoiceLayoutBuilt(layout)) return std::nullopt;
    const auto headers = selectRows(data, "Invoices", QStringLiteral("ID = ?"), {documentId});
    if (headers.empty()) throw DbError(QStringLiteral("no document %1").arg(documentId));
    const QVariantMap& h = headers.front();

    DocumentReport r;
    r.title = valueOf(h, QStringLiteral("InvNoStr")).toString().trimmed();
    r.logo = MakeLogoBand(data.AppDir, showLogo);
    r.head = mergedTemplate(data, headTemplate, QString(), context);
    if (footerTemplate > 0) SetFooterBand(r, mergedTemplate(data, footerTemplate, QString(), context));

    if (layout == kInvoiceLayoutStatement) {
        buildStatement(data, documentId, h, r);
        return r;
    }
    // Columns, left to right, 190 mm between the margins.
    const ReportColumn description{captionWith(217, layout == kInvoiceLayoutPlain ? "" : " ", " "), 0, false};
    const ReportColumn unitPrice{captionWith(1038, "", "  "), 32, true};
    const ReportColumn quantity{captionWith(139, "", " "), 20, true};
    const ReportColumn total{captionWith(171, "", " "), 32, true};
    if (layout == kInvoiceLayoutArticle)
        r.columns = {{captionWith(1093, "", " "), 22, false}, description, {captionWith(642, "", "% "), 22, true},
                     {captionWith(642, "", " "), 22, true}, unitPrice, quantity, total};
    else if (layout == kInvoiceLayoutDiscount)
        r.columns = {description, {captionWith(642, "", "% "), 22, true}, unitPrice, quantity, total};
    else
        r.columns = {description, unitPrice, quantity, total};
    fillFlexibleWidth(r);

    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.ProdName, l.PricePerUnitExcl, l.Qty, l.PriceExclvatTot, l.DiscountProc, "
                                         "l.Discount, p.Code FROM InvoiceList l LEFT JOIN Products p ON l.ProdType = 0 AND p.ID = l.ProdNo "
                                         "WHERE l.InvoiceNo = ? ORDER BY l.ID"),
                          {documentId});
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString unit = FormatMoney(Money::fromVariant(q.value(1)));
        const QString qty = quantityText(q.value(2));
        const QString tot = FormatMoney(Money::fromVariant(q.value(3)));
        if (layout == kInvoiceLayoutArticle)
            r.lines.push_back({q.value(6).toString(), name, percentText(q.value(4)), FormatMoney(Money::fromVariant(q.value(5))), unit, qty, tot});
        else if (layout == kInvoiceLayoutDiscount)
            r.lines.push_back({name, percentText(q.value(4)), unit, qty, tot});
        else
            r.lines.push_back({name, unit, qty, tot});
    }

    r.summary.push_back({captionWith(166, "", " "), FormatMoney(Money::fromVariant(valueOf(h, QStringLiteral("Exclvat"))))});
    if (layout == kInvoiceLayoutDiscount)
        r.summary.push_back({GetCaption(1036), FormatMoney(Money::fromVariant(valueOf(h, QStringLiteral("ShipExcl"))))});
    const std::vector<VatSplitRow> vat = DocumentVatSplit(data, documentId);
    // One line per rate, however many the document has: a rate left off would leave VAT unaccounted.
    for (size_t i = 0; i < vat.size(); ++i)
        r.summary.push_back({GetCaption(118) + QLatin1Char(' ') + QString::number(vat[i].vatPercent, 'g', 6),
                             FormatMoneyEuroPrefix(vat[i].vat.toDouble())});
    r.summary.push_back({captionWith(148, "", " "), FormatMoney(Money::fromVariant(valueOf(h, QStringLiteral("Amount"))))});
    return r;
}

DocumentReport BuildDeliveryNoteReport(const TData& data, int documentId, int headTemplate, bool showLogo, int footerTemplate,
                                       const MergeContext& context) {
    const auto headers = selectRows(data, "Invoices", QStringLiteral("ID = ?"), {documentId});
    if (headers.empty()) throw DbError(QStringLiteral("no document %1").arg(documentId));
    DocumentReport r;
    r.marginLeftMm = 20;
    r.marginRightMm = r.marginTopMm = r.marginBottomMm = 10;
    r.title = valueOf(headers.front(), QStringLiteral("InvNoStr")).toString().trimmed();
    r.logo = MakeLogoBand(data.AppDir, showLogo);
    r.head = mergedTemplate(data, headTemplate, QString(), context);
    QFont headFont(QStringLiteral("Times New Roman"));
    headFont.setPointSizeF(10);
    r.head->setDefaultFont(headFont);
    if (footerTemplate > 0) {
        SetFooterBand(r, mergedTemplate(data, footerTemplate, QString(), context));
        QFont footerFont(QStringLiteral("Arial"));
        footerFont.setPointSizeF(8);
        r.footer->setDefaultFont(footerFont);
    }
    // The description, a gap, the quantity at 127 mm; the lines in 8 point.
    r.columns = {{captionWith(217, "", " "), 110, false}, {QString(), 17, false}, {captionWith(139, "", "  "), 14.3, true}};
    r.columnHeadings = ws().InvLayout == kInvoiceLayoutPlain;
    r.wrapLines = true;
    r.linePointSize = 8;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ProdName, Qty FROM InvoiceList WHERE InvoiceNo = ? ORDER BY ID"),
                          {documentId});
    while (q.next()) r.lines.push_back({q.value(0).toString(), QString(), quantityText(q.value(1))});
    return r;
}

DocumentReport BuildLetterReport(const TData& data, const QString& body, bool showLogo, int footerTemplate,
                                 const MergeContext& context, bool fullWidth) {
    DocumentReport r;
    r.marginTopMm = 5;
    r.marginBottomMm = 5;
    r.marginLeftMm = 10;
    r.marginRightMm = 20;
    if (fullWidth) {
        r.marginTopMm = r.marginBottomMm = r.marginLeftMm = r.marginRightMm = 0;
        r.bodyWidthMm = kPageWidthMm;
    }
    r.logo = MakeLogoBand(data.AppDir, showLogo);
    r.head = std::make_shared<QTextDocument>();
    r.head->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    PutTemplateIntoRichText(data, *r.head, body, context, [&data](int tag, QTextCursor& cursor, const MergeContext& c) {
        return insertListBlock(data, tag, cursor, c);
    });
    if (footerTemplate > 0) {
        r.footer = mergedTemplate(data, footerTemplate, QString(), context);
        r.footer->setDefaultFont(QFont(QStringLiteral("Arial")));
        r.footerHeightMm = kFooterDesignMm;
    }
    return r;
}

namespace {

// A list block of a letter: a borderless table across the page, a header row, the rows, and the
// sum under the last column. Columns from `rightFrom` on are amounts, set to the right.
void insertListTable(QTextCursor& cursor, const QStringList& head, const std::vector<QStringList>& rows, int rightFrom,
                     std::optional<Money> sum) {
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(2);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable* table = cursor.insertTable(int(rows.size()) + (sum ? 2 : 1), int(head.size()), format);
    auto put = [table](int row, int col, const QString& text, bool right) {
        QTextCursor c = table->cellAt(row, col).firstCursorPosition();
        QTextBlockFormat b = c.blockFormat();
        b.setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
        c.setBlockFormat(b);
        c.insertText(text);
    };
    for (int c = 0; c < head.size(); ++c) put(0, c, head.at(c), c >= rightFrom);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) put(int(r) + 1, c, rows[r].at(c), c >= rightFrom);
    if (sum) put(int(rows.size()) + 1, int(head.size()) - 1, FormatMoneyTotal(*sum), true);
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

}  // namespace

void InsertInvoiceLineList(const TData& data, int documentId, QTextCursor& cursor) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.ProdName, p.Code, l.PricePerUnitExcl, l.Qty, l.DiscountProc, l.PriceExclvatTot "
                                         "FROM InvoiceList l LEFT JOIN Products p ON l.ProdType = 0 AND p.ID = l.ProdNo "
                                         "WHERE l.InvoiceNo = ? ORDER BY l.ID"),
                          {documentId});
    std::vector<QStringList> rows;
    Money sum;
    while (q.next()) {
        rows.push_back({q.value(0).toString(), q.value(1).toString(), FormatMoney(Money::fromVariant(q.value(2))),
                        quantityText(q.value(3)), percentText(q.value(4)), FormatMoney(Money::fromVariant(q.value(5)))});
        sum += Money::fromVariant(q.value(5));
    }
    insertListTable(cursor,
                    {GetCaption(143), GetCaption(1093), GetCaption(1038), GetCaption(139), GetCaption(642) + QStringLiteral(" %"),
                     GetCaption(149)},
                    rows, 2, sum);
}

void InsertOverdueInvoiceList(const TData& data, int companyNumber, const QDate& today, QTextCursor& cursor) {
    // The company documents screen's due list as it stands: in the order the invoices were made.
    const std::vector<CompanyDocumentRow> due = DueCompanyInvoices(data, companyNumber, today);
    std::vector<QStringList> cells;
    Money sum;
    for (const CompanyDocumentRow& r : due) {
        cells.push_back({r.invNoStr.trimmed(), FormatMoney(r.amountDue)});
        sum += r.amountDue;
    }
    insertListTable(cursor, {GetCaption(83), GetCaption(44)}, cells, 1, sum);
}

void InsertConfirmationList(const TData& data, int memberNumber, const QDate& from, const QDate& until, QTextCursor& cursor) {
    std::vector<QStringList> cells;
    for (const ConfirmationRow& r : ConfirmationInscriptions(data, memberNumber, from, until))
        cells.push_back({r.InsType, QLocale::system().toString(r.StartDate, QLocale::ShortFormat),
                         QLocale::system().toString(r.EndDate, QLocale::ShortFormat), r.AmountPaid});
    insertListTable(cursor, {GetCaption(41), GetCaption(42), GetCaption(43), GetCaption(406)}, cells, 3, std::nullopt);
}

void InsertReservationList(const TData& data, int inscriptionId, bool contract, QTextCursor& cursor) {
    std::vector<QStringList> cells;
    for (const ReservationListLine& l : InscriptionReservationList(data, inscriptionId, contract))
        cells.push_back({l.resName, l.weekday, l.resDate.isValid() ? QLocale::system().toString(l.resDate, QLocale::ShortFormat) : QString(),
                         l.start.isValid() ? l.start.toString(QStringLiteral("HH:mm")) : QString(),
                         l.upTo.isValid() ? l.upTo.toString(QStringLiteral("HH:mm")) : QString()});
    QStringList head;
    for (const QString& h : ReservationListHeadings(contract)) head << h;
    insertListTable(cursor, head, cells, int(head.size()), std::nullopt);
}

// ---- drawing ----

namespace {

class ReportPainter {
public:
    ReportPainter(const DocumentReport& r, QPagedPaintDevice& device, QPainter& painter) : r_(r), device_(device), painter_(painter) {
        dotsPerMm_ = device.logicalDpiY() / 25.4;
        pageHeight_ = mm(kPageHeightMm);
        left_ = mm(r.marginLeftMm);
        width_ = r.bodyWidthMm > 0 ? mm(r.bodyWidthMm) : mm(kPageWidthMm - r.marginLeftMm - r.marginRightMm);
        top_ = mm(r.marginTopMm);
        // The footer band keeps its designed height, but never shrinks the club's footer text
        // below its own size: a footer scaled to the band was too small to read.
        footerHeight_ = r.footer ? std::max(mm(r.footerHeightMm), naturalHeight(*r.footer)) : 0.0;
        footerTop_ = pageHeight_ - mm(r.marginBottomMm) - footerHeight_;
        font_ = QFont(QStringLiteral("Arial"));
        font_.setPointSizeF(r.linePointSize > 0 ? r.linePointSize : 9.5);
        bold_ = font_;
        bold_.setBold(true);
        painter_.setFont(font_);
        rowHeight_ = painter_.fontMetrics().height() * 1.35;
    }

    void paint() {
        if (!r_.slips.empty()) {
            paintSlips();
            return;
        }
        y_ = top_;
        if (r_.logo.shown) paintLogo();
        if (r_.head) {
            // A page break the letter's author put in starts a new page.
            bool firstPart = true;
            for (const auto& part : pageParts(*r_.head)) {
                if (!firstPart) nextPage(false);
                firstPart = false;
                y_ += paintDocument(*part, y_, footerTop_ - y_, false);
            }
        }
        if (!r_.columns.empty()) {
            y_ += rowHeight_ * 0.5;
            columnHeader();
            for (const auto& line : r_.lines) {
                if (y_ + lineHeight(line) > footerTop_) nextPage(true);
                row(line, font_);
            }
        }
        if (!r_.summary.empty()) {
            if (y_ + rowHeight_ * (double(r_.summary.size()) + 1) > footerTop_) nextPage(false);
            y_ += rowHeight_ * 0.5;
            painter_.drawLine(QPointF(left_ + width_ * 0.5, y_), QPointF(left_ + width_, y_));
            y_ += rowHeight_ * 0.2;
            for (const ReportSummaryLine& s : r_.summary) {
                painter_.setFont(font_);
                painter_.drawText(QRectF(left_ + width_ * 0.5, y_, width_ * 0.3, rowHeight_), Qt::AlignLeft | Qt::AlignVCenter, s.label);
                painter_.drawText(QRectF(left_ + width_ * 0.8, y_, width_ * 0.2, rowHeight_), Qt::AlignRight | Qt::AlignVCenter, s.amount);
                y_ += rowHeight_;
            }
        }
        if (!r_.splitColumns.empty()) {
            if (y_ + rowHeight_ * (double(r_.splitRows.size()) + 2) > footerTop_) nextPage(false);
            y_ += rowHeight_ * 0.5;
            std::vector<QString> titles;
            for (const ReportColumn& c : r_.splitColumns) titles.push_back(c.title);
            headerRow(r_.splitColumns, titles);
            for (const auto& cells : r_.splitRows) row(r_.splitColumns, cells, font_);
        }
        pageFooter();
    }

private:
    double mm(double v) const { return v * dotsPerMm_; }

    void paintSlips() {
        const double band = (pageHeight_ - top_ - mm(r_.marginBottomMm)) / 3.0;
        double y = top_;
        bool first = true;
        for (const auto& slip : r_.slips) {
            std::unique_ptr<QTextDocument> doc(slip->clone());
            doc->documentLayout()->setPaintDevice(&device_);
            doc->setDocumentMargin(0);
            doc->setTextWidth(width_);
            const double height = r_.slipsGrow ? doc->size().height() : band;
            if (!first && y + height > pageHeight_ - mm(r_.marginBottomMm) + 0.5) {
                device_.newPage();
                y = top_;
            }
            painter_.save();
            painter_.translate(left_, y);
            doc->drawContents(&painter_, QRectF(0, 0, width_, height));
            painter_.restore();
            y += height;
            first = false;
        }
    }

    // The document cut at the paragraphs that begin a new page; one part without any.
    static std::vector<std::shared_ptr<const QTextDocument>> pageParts(const QTextDocument& doc) {
        std::vector<int> starts{0};
        for (QTextBlock b = doc.begin().next(); b.isValid(); b = b.next())
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) starts.push_back(b.position());
        if (starts.size() == 1) return {std::shared_ptr<const QTextDocument>(&doc, [](const QTextDocument*) {})};
        std::vector<std::shared_ptr<const QTextDocument>> parts;
        for (size_t i = 0; i < starts.size(); ++i) {
            const int end = i + 1 < starts.size() ? starts[i + 1] - 1 : doc.characterCount() - 1;
            QTextCursor from(const_cast<QTextDocument*>(&doc));
            from.setPosition(starts[i]);
            from.setPosition(end, QTextCursor::KeepAnchor);
            auto part = std::make_shared<QTextDocument>();
            part->setDefaultFont(doc.defaultFont());
            QTextCursor into(part.get());
            into.insertFragment(from.selection());
            QTextBlockFormat plain = part->begin().blockFormat();
            plain.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            QTextCursor(part.get()).setBlockFormat(plain);
            parts.push_back(part);
        }
        return parts;
    }

    void paintLogo() {
        const double h = mm(r_.logo.heightMm);
        QImage image(r_.logo.file);
        if (!image.isNull() && h > 0) {
            const double w = std::min(width_, h * image.width() / std::max(1, image.height()));
            double x = left_;
            if (r_.logo.position == 1) x = left_ + (width_ - w) / 2;
            else if (r_.logo.position == 2) x = left_ + width_ - w;
            painter_.drawImage(QRectF(x, y_, w, h), image);
        }
        y_ += h;
    }

    // Draws the document at `top`; `fit`: scaled down into `height`. The height used.
    double naturalHeight(const QTextDocument& source) {
        std::unique_ptr<QTextDocument> doc(source.clone());
        doc->documentLayout()->setPaintDevice(&device_);
        doc->setDocumentMargin(0);
        doc->setTextWidth(width_);
        return doc->size().height();
    }

    double paintDocument(const QTextDocument& source, double top, double height, bool fit) {
        std::unique_ptr<QTextDocument> doc(source.clone());
        doc->documentLayout()->setPaintDevice(&device_);
        doc->setDocumentMargin(0);
        doc->setTextWidth(width_);
        double used = doc->size().height();
        painter_.save();
        painter_.translate(left_, top);
        double scale = 1.0;
        if (fit && used > height && used > 0) {
            scale = height / used;
            painter_.scale(scale, scale);
            doc->setTextWidth(width_ / scale);
        }
        doc->drawContents(&painter_, QRectF(0, 0, doc->textWidth(), (fit ? height / scale : used)));
        painter_.restore();
        return fit ? height : used;
    }

    void columnHeader() {
        if (!r_.columnHeadings) return;
        std::vector<QString> titles;
        for (const ReportColumn& c : r_.columns) titles.push_back(c.title);
        headerRow(r_.columns, titles);
        painter_.drawLine(QPointF(left_, y_), QPointF(left_ + width_, y_));
        y_ += rowHeight_ * 0.2;
    }

    // Column titles wrap onto more lines where a caption is wider than its column (captions of
    // some languages are long); the row grows to the tallest title.
    void headerRow(const std::vector<ReportColumn>& columns, const std::vector<QString>& titles) {
        painter_.setFont(bold_);
        const int flags = Qt::TextWordWrap | Qt::AlignVCenter;
        double height = rowHeight_;
        for (size_t i = 0; i < columns.size() && i < titles.size(); ++i) {
            const QRectF room(0, 0, mm(columns[i].widthMm) - mm(1.6), pageHeight_);
            height = std::max(height, painter_.boundingRect(room, flags, titles[i]).height() + rowHeight_ * 0.35);
        }
        double x = left_;
        for (size_t i = 0; i < columns.size(); ++i) {
            const double w = mm(columns[i].widthMm);
            const QRectF cell(x + mm(0.8), y_, w - mm(1.6), height);
            if (i < titles.size()) {
                // A single word wider than its column is set smaller rather than spill over the next.
                double widest = 0;
                for (const QString& word : titles[i].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    widest = std::max(widest, painter_.fontMetrics().horizontalAdvance(word) * 1.0);
                QFont font = bold_;
                if (widest > cell.width() && widest > 0) font.setPointSizeF(std::max(6.0, bold_.pointSizeF() * cell.width() / widest));
                painter_.setFont(font);
                painter_.drawText(cell, flags | (columns[i].alignRight ? Qt::AlignRight : Qt::AlignLeft), titles[i]);
                painter_.setFont(bold_);
            }
            x += w;
        }
        painter_.setFont(font_);
        y_ += height;
    }

    // The height of a line of the document: one row, or with wrapping the tallest cell's text.
    double lineHeight(const std::vector<QString>& cells) {
        if (!r_.wrapLines) return rowHeight_;
        painter_.setFont(font_);
        double height = rowHeight_;
        for (size_t i = 0; i < r_.columns.size() && i < cells.size(); ++i) {
            const QRectF room(0, 0, mm(r_.columns[i].widthMm) - mm(1.6), pageHeight_);
            height = std::max(height, painter_.boundingRect(room, Qt::TextWordWrap, cells[i]).height() + rowHeight_ * 0.35);
        }
        return height;
    }

    void row(const std::vector<QString>& cells, const QFont& font) {
        if (!r_.wrapLines) {
            row(r_.columns, cells, font);
            return;
        }
        const double height = lineHeight(cells);
        painter_.setFont(font);
        double x = left_;
        for (size_t i = 0; i < r_.columns.size(); ++i) {
            const ReportColumn& c = r_.columns[i];
            const double w = mm(c.widthMm);
            const QRectF cell(x + mm(0.8), y_, w - mm(1.6), height);
            painter_.drawText(cell, (c.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap,
                              i < cells.size() ? cells[i] : QString());
            x += w;
        }
        painter_.setFont(font_);
        y_ += height;
    }
    void row(const std::vector<ReportColumn>& columns, const std::vector<QString>& cells, const QFont& font) {
        painter_.setFont(font);
        double x = left_;
        for (size_t i = 0; i < columns.size(); ++i) {
            const ReportColumn& c = columns[i];
            const double w = mm(c.widthMm);
            const QString text = i < cells.size() ? cells[i] : QString();
            const QRectF cell(x + mm(0.8), y_, w - mm(1.6), rowHeight_);
            const QString shown = painter_.fontMetrics().elidedText(text, Qt::ElideRight, int(cell.width()));
            painter_.drawText(cell, (c.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
            x += w;
        }
        painter_.setFont(font_);
        y_ += rowHeight_;
    }

    void pageFooter() {
        if (r_.footer) paintDocument(*r_.footer, footerTop_, footerHeight_, true);
    }

    void nextPage(bool withHeader) {
        pageFooter();
        device_.newPage();
        y_ = top_;
        if (withHeader) columnHeader();
    }

    const DocumentReport& r_;
    QPagedPaintDevice& device_;
    QPainter& painter_;
    QFont font_, bold_;
    double dotsPerMm_ = 1, pageHeight_ = 0, left_ = 0, width_ = 0, top_ = 0, footerTop_ = 0, footerHeight_ = 0, rowHeight_ = 0, y_ = 0;
};

}  // namespace

void PaintDocumentReport(const DocumentReport& report, QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&device);
    ReportPainter(report, device, painter).paint();
}

void PaintDocumentReports(const std::vector<DocumentReport>& reports, QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&device);
    bool first = true;
    for (const DocumentReport& report : reports) {
        if (!first) device.newPage();
        first = false;
        painter.save();
        ReportPainter(report, device, painter).paint();
        painter.restore();
    }
}

bool WriteDocumentReportsPdf(const std::vector<DocumentReport>& reports, const QString& path, const QString& title) {
    {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Veldesk"));
        pdf.setTitle(title);
        PaintDocumentReports(reports, pdf);
    }
    return QFileInfo(path).size() > 0;
}

bool WriteDocumentReportPdf(const DocumentReport& report, const QString& path) {
    {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Veldesk"));
        pdf.setTitle(report.title);
        PaintDocumentReport(report, pdf);
    }
    return QFileInfo(path).size() > 0;
}

}  // namespace vd
