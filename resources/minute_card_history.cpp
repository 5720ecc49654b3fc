/*
 * Builds the column titles from caption numbers and lays the history rows out as a sheet under
 * them, keeping the rows in the order given.
 */
#include "resources/minute_card_history.h"

#include "core/texts/captions.h"

namespace vd {

namespace {

constexpr int kCapHistory = 719;
// Caption numbers by column. Their order must match `kinds` and the cells of each row in
// MinuteCardHistorySheet.
constexpr int kColumnCaptions[] = {172, 215, 965, 967, 966, 720, 217};

}  // namespace

QStringList MinuteCardHistoryTitles() {
    QStringList out;
    for (int c : kColumnCaptions) out << GetCaption(c);
    return out;
}

Sheet MinuteCardHistorySheet(const std::vector<MinuteCardHistoryRow>& rows) {
    Sheet sheet;
    sheet.name = GetCaption(kCapHistory);
    const QStringList titles = MinuteCardHistoryTitles();
    const SheetCellKind kinds[] = {SheetCellKind::Date,  SheetCellKind::Text,  SheetCellKind::Money, SheetCellKind::Money,
                                   SheetCellKind::Money, SheetCellKind::Date, SheetCellKind::Text};
    // `kinds` is indexed by the title's position, so a caption added to kColumnCaptions needs a
    // kind here and a cell below.
    for (int i = 0; i < titles.size(); ++i) sheet.columns.push_back({titles.at(i), kinds[i]});
    sheet.rows.reserve(rows.size());
    for (const MinuteCardHistoryRow& r : rows)
        sheet.rows.push_back({r.Date.isValid() ? QVariant(r.Date) : QVariant(),
                              r.Time.isValid() ? QVariant(r.Time.toString(QStringLiteral("HH:mm:ss"))) : QVariant(),
                              r.Before.toVariant(), r.Change.toVariant(), r.After.toVariant(),
                              r.ResDate.isValid() ? QVariant(r.ResDate) : QVariant(), r.Reason});
    return sheet;
}

}  // namespace vd
