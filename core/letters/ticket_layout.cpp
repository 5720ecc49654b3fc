#include "core/letters/ticket_layout.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <climits>
#include <functional>

namespace vd {

QString TicketLine::text() const {
    if (rule) return QString(10, QLatin1Char('_'));
    QStringList parts;
    for (const TicketCell& c : cells) parts << c.text;
    return parts.join(QLatin1Char(' '));
}

const TicketBand* TicketLayout::band(const QString& name) const {
    for (const TicketBand& b : bands)
        if (b.name == name) return &b;
    return nullptr;
}

QStringList TicketLayout::textLines() const {
    QStringList out;
    for (const TicketBand& b : bands)
        for (const TicketLine& l : b.lines) out << l.text();
    for (const TicketField& f : fields) out << f.lines;
    return out;
}

TicketLine textLine(const QString& text, TicketAlign align, bool bold) {
    TicketLine l;
    l.cells = {{text, 1, align}};
    l.bold = bold;
    return l;
}

TicketLine ruleLine(bool bold) {
    TicketLine l;
    l.rule = true;
    l.bold = bold;
    return l;
}

TicketLine cellsLine(std::vector<TicketCell> cells, bool bold) {
    TicketLine l;
    l.cells = std::move(cells);
    l.bold = bold;
    return l;
}

namespace {

QFont lineFont(const TicketLayout& t, const TicketLine& l) {
    QFont f(l.totalFont && !t.totalFontFamily.isEmpty() ? t.totalFontFamily : t.fontFamily);
    f.setPointSize(l.totalFont && t.totalFontSize > 0 ? t.totalFontSize : (t.fontSize > 0 ? t.fontSize : 10));
    // The rules of the summary band are bold 12 point.
    if (l.rule && l.bold) f.setPointSize(12);
    if (l.pointSize > 0) f.setPointSize(l.pointSize);
    f.setBold(l.bold);
    return f;
}

Qt::Alignment qtAlign(TicketAlign a) {
    switch (a) {
    case TicketAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TicketAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case TicketAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Draws the lines from the top of the printable area; `nextPage` is asked when a line does not
// fit (false: the rest is dropped). The height used on the last page.
int paintLines(const TicketLayout& t, QPainter& p, int width, int pageHeight, const std::function<bool()>& nextPage) {
    int y = 0;
    for (const TicketBand& band : t.bands) {
        if (band.newPage && pageHeight > 0 && y > 0) {
            if (!nextPage || !nextPage()) return y;
            y = 0;
        }
        for (const TicketLine& line : band.lines) {
            const QFont font = lineFont(t, line);
            p.setFont(font);
            const QFontMetrics fm(font, p.device());
            int shares = 0;
            for (const TicketCell& c : line.cells) shares += std::max(1, c.width);
            const auto cellWidth = [&](const TicketCell& c) { return shares > 0 ? width * std::max(1, c.width) / shares : width; };
            const int single = fm.height() * 23 / 20;
            int h = single;
            if (!line.rule)
                for (const TicketCell& c : line.cells)
                    if (c.wrap && !c.text.isEmpty())
                        h = std::max(h, fm.boundingRect(QRect(0, 0, cellWidth(c), 1 << 20), Qt::TextWordWrap, c.text).height() +
                                            fm.height() * 3 / 20);
            if (pageHeight > 0 && y + h > pageHeight) {
                if (!nextPage || !nextPage()) return y;
                y = 0;
            }
            if (line.rule) {
                const int ruleY = y + h - fm.descent() - 1;
                QPen pen(Qt::black);
                pen.setWidth(std::max(1, fm.lineWidth() * (line.bold ? 2 : 1)));
                p.setPen(pen);
                p.drawLine(0, ruleY, width, ruleY);
            } else {
                p.setPen(Qt::black);
                int x = 0;
                for (const TicketCell& c : line.cells) {
                    const int w = cellWidth(c);
                    // A line grown by a wrapped cell keeps every cell at its top.
                    Qt::Alignment a = qtAlign(c.align);
                    if (h > single) a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                    p.drawText(QRect(x, y, w, h), int(a) | (c.wrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine)), c.text);
                    x += w;
                }
            }
            y += h;
        }
    }
    return y;
}

// Draws the placed fields; the painter's origin is the top-left corner of the printable area,
// `dotsPerMm` the device's resolution.
void paintFields(const TicketLayout& t, QPainter& p, double dotsPerMm) {
    if (t.fields.empty()) return;
    QFont font(t.fontFamily);
    font.setPointSize(t.fontSize > 0 ? t.fontSize : 10);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font, p.device());
    const int lineHeight = t.fieldLineMm > 0 ? std::max(1, int(t.fieldLineMm * dotsPerMm)) : fm.height();
    for (const TicketField& f : t.fields) {
        const int x = int((f.leftMm - t.marginLeftMm) * dotsPerMm);
        int y = int((f.topMm - t.marginTopMm) * dotsPerMm);
        const int w = std::max(1, int(f.widthMm * dotsPerMm));
        const int bottom = f.heightMm > 0 ? y + int(f.heightMm * dotsPerMm) : INT_MAX;
        for (qsizetype i = 0; i < f.lines.size(); ++i) {
            const QString& line = f.lines.at(i);
            // A field shows at least its first line; the others as far as its height goes.
            if (i > 0 && y + lineHeight > bottom) break;
            p.drawText(QRect(x, y, w, lineHeight), int(qtAlign(f.align)) | int(Qt::TextSingleLine), line);
            y += lineHeight;
        }
    }
}

}  // namespace

void setTicketPageLayout(const TicketLayout& t, QPagedPaintDevice& device) {
    const QPageSize size(QSizeF(t.pageWidthMm, t.pageHeightMm), QPageSize::Millimeter, QStringLiteral("Ticket"),
                         QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait,
                                     QMarginsF(t.marginLeftMm, t.marginTopMm, t.marginRightMm, t.marginBottomMm),
                                     QPageLayout::Millimeter));
}

void paintTicket(const TicketLayout& t, QPagedPaintDevice& device) {
    QPainter p(&device);
    if (!p.isActive()) return;
    paintFields(t, p, device.logicalDpiX() / 25.4);
    paintLines(t, p, device.width(), device.height(), [&device] { return device.newPage(); });
}

bool writeTicketPdf(const TicketLayout& t, const QString& path) {
    {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Veldesk"));
        setTicketPageLayout(t, pdf);
        paintTicket(t, pdf);
    }
    return QFileInfo(path).size() > 0;
}

QImage renderTicketImage(const TicketLayout& t, int dotsPerInch) {
    const double dotsPerMm = dotsPerInch / 25.4;
    const int pageWidth = int(t.pageWidthMm * dotsPerMm);
    const int left = int(t.marginLeftMm * dotsPerMm);
    const int printable = pageWidth - left - int(t.marginRightMm * dotsPerMm);
    // Measure first on a scratch picture of the same resolution, then draw.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(int(dotsPerMm * 1000));
    probe.setDotsPerMeterY(int(dotsPerMm * 1000));
    int used = 0;
    {
        QPainter p(&probe);
        p.setOpacity(0);
        used = paintLines(t, p, printable, 0, {});
    }
    int height = int(t.marginTopMm * dotsPerMm) + used + int(t.marginBottomMm * dotsPerMm);
    // A form is as long as its page.
    if (!t.fields.empty()) height = std::max(height, int(t.pageHeightMm * dotsPerMm));
    QImage image(pageWidth, std::max(1, height), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerMm * 1000));
    image.setDotsPerMeterY(int(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(left, int(t.marginTopMm * dotsPerMm));
    paintFields(t, p, dotsPerMm);
    paintLines(t, p, printable, 0, {});
    return image;
}

TicketLayout PageLayout(double widthMm, double heightMm, double marginMm, int fontSize) {
    TicketLayout t;
    t.pageWidthMm = widthMm;
    t.pageHeightMm = heightMm;
    t.marginLeftMm = t.marginRightMm = t.marginTopMm = t.marginBottomMm = marginMm;
    t.fontSize = fontSize;
    return t;
}

}  // namespace vd
