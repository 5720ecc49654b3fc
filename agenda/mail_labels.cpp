/*
 * Turns the members of a mail group into address labels, three across, and paints them on a paged
 * device or into a PDF. ReadAddressLabels checks the stored layout first, then reads the members
 * and groups their text lines into bands. The painter takes those bands with the same geometry,
 * which supplies both the cell positions and the number of bands on a page.
 */
#include "agenda/mail_labels.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace vd {

std::optional<LabelGeometry> MakeLabelGeometry(double pageWidth, double pageLength, double left, double top, double right,
                                               double bottom, int rows) {
    LabelGeometry g{pageWidth, pageLength, left, top, right, bottom, rows};
    // No rows would divide by zero; a band or a label without room prints nothing readable.
    if (rows <= 0 || pageWidth <= 0 || pageLength <= 0) return std::nullopt;
    // The height divides by rows, so this must follow the rows check. A 297 mm page with margins
    // of 10 and 7 and 8 rows gives 280 / 8 - 1 = 34 mm.
    if (g.bandHeightMm() <= 0 || g.labelWidthMm() <= 0) return std::nullopt;
    return g;
}

std::optional<LabelGeometry> ReadLabelGeometry(const TData& data) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT pageWidth, PageLength, LeftM, TopM, RightM, BottomM, Rows FROM AddrLabels"));
    if (!q.next()) return std::nullopt;
    return MakeLabelGeometry(q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                             q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toInt());
}

QStringList AddressLabelLines(const MailRunMember& m) {
    QStringList lines{m.fullName};
    auto add = [&lines](const QString& line) {
        if (!line.trimmed().isEmpty()) lines << line;
    };
    add(m.address);
    add(m.address2);
    add(m.zipCode + QStringLiteral("  ") + m.city);
    return lines;
}

std::vector<LabelBand> AddressLabelBands(const std::vector<MailRunMember>& members, bool family) {
    std::vector<LabelBand> bands;
    LabelBand band;
    int cell = 0;
    bool labelled = false;
    QString lastZip, lastAddress;
    // Only the last labelled member is compared, so a household folds into one label only when its
    // members are adjacent: addresses A, B, A give three labels.
    for (const MailRunMember& m : members) {
        // A household is the member labelled last: before any label nobody is one.
        if (family && labelled && m.zipCode == lastZip && m.address == lastAddress) continue;
        band[size_t(cell++)] = AddressLabelLines(m);
        labelled = true;
        lastZip = m.zipCode;
        lastAddress = m.address;
        if (cell == 3) {
            bands.push_back(band);
            band = LabelBand();
            cell = 0;
        }
    }
    // A partly filled band still counts: five labels make two bands, the second with its last cell
    // empty.
    if (cell > 0) bands.push_back(band);
    return bands;
}

void PaintAddressLabels(const std::vector<LabelBand>& bands, const LabelGeometry& g, QPagedPaintDevice& device) {
    // Zero device margins put the origin at the page corner, because the geometry's own margins
    // are added to each position below.
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(g.pageWidthMm, g.pageLengthMm), QPageSize::Millimeter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&device);
    const double dotsPerMm = device.logicalDpiY() / 25.4;
    auto mm = [dotsPerMm](double v) { return v * dotsPerMm; };
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    painter.setFont(font);
    int row = 0;
    for (size_t b = 0; b < bands.size(); ++b) {
        // Breaking before a band is drawn, not after, leaves no blank last page: 17 bands at 8
        // rows fill pages of 8, 8 and 1.
        if (row == g.rows) {
            device.newPage();
            row = 0;
        }
        const double top = mm(g.topMm + row * g.bandHeightMm());
        for (int c = 0; c < 3; ++c) {
            const QStringList& lines = bands[b][size_t(c)];
            if (lines.isEmpty()) continue;
            const QRectF cell(mm(g.leftMm + c * g.labelWidthMm()), top, mm(g.labelWidthMm()), mm(g.bandHeightMm()));
            painter.drawText(cell, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n')));
        }
        ++row;
    }
}

bool WriteAddressLabelsPdf(const std::vector<LabelBand>& bands, const LabelGeometry& geometry, const QString& path) {
    {
        QPdfWriter pdf(path);
        // Must precede painting, which derives its scale from the device: 300 / 25.4 is about 11.8
        // dots per mm.
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Veldesk"));
        PaintAddressLabels(bands, geometry, pdf);
    }
    // Read after the block has destroyed the writer, so its output is finished. A missing file has
    // size 0.
    return QFileInfo(path).size() > 0;
}

AddressLabelRun ReadAddressLabels(const TData& data, const MailRun& run) {
    AddressLabelRun out;
    out.geometry = ReadLabelGeometry(data);
    if (!out.geometry) {
        out.message = kMsgMailLabelsNoLayout;
        return out;
    }
    const std::vector<MailRunMember> members = ReadMailRunMembers(data, run.group, MailRunMode::Labels, run.printAll, run.sort);
    out.bands = AddressLabelBands(members, run.sort == MailSort::Family);
    return out;
}

}  // namespace vd
