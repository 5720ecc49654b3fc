#pragma once
// Address labels of a mail group's members: three labels across, the layout row's number of rows
// down, on a page whose size and margins are the club's label layout (AddrLabels, millimetres).
#include "agenda/mail_runs.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace vd {

class TData;

inline constexpr int kMsgMailLabelsNoLayout = 6142;  // no label layout with rows: nothing printed

struct LabelGeometry {
    double pageWidthMm = 0, pageLengthMm = 0;
    double leftMm = 0, topMm = 0, rightMm = 0, bottomMm = 0;
    int rows = 0;
    // One band of three labels: (length - top - bottom) / rows - 1 high, the width between the
    // margins; each label a third of it.
    double bandHeightMm() const { return (pageLengthMm - topMm - bottomMm) / rows - 1; }
    double labelWidthMm() const { return (pageWidthMm - leftMm - rightMm) / 3; }
};
// The geometry of the layout values; nothing when they make no page of labels (no rows, a page
// with no room between its margins).
std::optional<LabelGeometry> MakeLabelGeometry(double pageWidth, double pageLength, double left, double top, double right,
                                               double bottom, int rows);
// The club's label layout; nothing without a layout row or with one that makes no labels.
std::optional<LabelGeometry> ReadLabelGeometry(const TData& data);

// The lines of a member's label: his full name, the address, the second address line and zip
// code and city (two blanks between), each only when not blank.
QStringList AddressLabelLines(const MailRunMember& member);

// The members' labels in bands of three, in the members' order; with `family` a member of the
// household labelled last (same zip code and address) gets no label of his own.
using LabelBand = std::array<QStringList, 3>;
std::vector<LabelBand> AddressLabelBands(const std::vector<MailRunMember>& members, bool family);

// Draws the bands on the device (page size and margins of the geometry), `rows` bands a page.
void PaintAddressLabels(const std::vector<LabelBand>& bands, const LabelGeometry& geometry, QPagedPaintDevice& device);
// The same into a PDF file; false when it was not written.
bool WriteAddressLabelsPdf(const std::vector<LabelBand>& bands, const LabelGeometry& geometry, const QString& path);

// The labels of a group as the label button reads them (label mode, the sort choice; family
// order: one label per household). `message` is kMsgMailLabelsNoLayout when the layout makes no
// labels: then there are none.
struct AddressLabelRun {
    int message = 0;
    std::optional<LabelGeometry> geometry;
    std::vector<LabelBand> bands;
};
AddressLabelRun ReadAddressLabels(const TData& data, const MailRun& run);

}  // namespace vd
