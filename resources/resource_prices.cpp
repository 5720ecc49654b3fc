/*
 * Keeps the prices, status reductions and options of a resource, each in its own table keyed by
 * the resource. Saving a time band merges the given columns with the stored row, splits its prices
 * at the resource's VAT percentages and then writes it. Reductions are updated or inserted per
 * status, while options are replaced as a whole. Writers tell the program which table changed
 * after their own write or commit, and the delete functions do so only when rows went.
 */
#include "resources/resource_prices.h"

#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/slot_places.h"
#include "resources/resource_editor.h"

#include <QTime>

namespace vd {

namespace {

namespace tp = tbl::ActTimePrices;
namespace sr = tbl::resStatRed;

namespace rs = tbl::Resourses;

// The band's columns of one price category and the resource's percentage they are split at.
struct Category {
    ColumnName incl, excl, vat, resourcePercent;
};
// The member category must stay first: SaveTimePrice recognises it by its place and treats its
// empty price differently.
const Category kCategories[] = {
    {tp::PriceInclVat, tp::PriceExclVat, tp::vat, rs::VatPercent},
    {tp::PriceInclVatNM, tp::PriceExclVatNM, tp::VatNM, rs::VatPercentNM},
    {tp::PriceInclVatVIP, tp::PriceExclVatVIP, tp::vatVIP, rs::VatPercentVIP},
    {tp::PriceInclvatStud, tp::PriceExclvatStud, tp::VatStud, rs::VatPercentStud},
};

// A column given as a typed null still counts as given, since only an invalid value means absent.
bool has(const QVariantMap& values, const ColumnName& column) { return valueOf(values, QString(column)).isValid(); }

// Lets a partial edit be worked out against the full row: the given value counts first, then the
// stored one.
QVariant effective(const QVariantMap& values, const QVariantMap& stored, const ColumnName& column) {
    return changedOrStored(values, stored, QString(column));
}

void setColumn(QVariantMap& values, const ColumnName& column, const QVariant& value) { setValueOf(values, QString(column), value); }

}  // namespace

// An edit may carry just a few columns; the rest are taken from the stored row for the
// calculation. A bandId of 0 or less makes a new band. The outcome holds the band's ID, or 0 with
// kMsgRowGone when the band no longer exists.
SaveOutcome SaveTimePrice(TData& data, int bandId, QVariantMap values) {
    QVariantMap stored;
    if (bandId > 0) {
        const auto rows = selectRows(data, tp::TABLE, QStringLiteral("ID = ?"), {bandId});
        if (rows.empty()) return {0, kMsgRowGone};
        stored = rows.front();
    } else if (!has(values, tp::days)) {
        setColumn(values, tp::days, QString::fromLatin1(kEveryDay));
    }
    // The band's prices are split at the resource's percentages as they are now; a later change
    // of the resource's VAT leaves the band as it was saved.
    const int resId = effective(values, stored, tp::resID).toInt();
    // When the resource is not found the map stays empty, and each percentage below then reads as
    // 0.
    const auto resources = selectRows(data, tbl::Resourses::TABLE, QStringLiteral("ID = ?"), {resId});
    const QVariantMap resource = resources.empty() ? QVariantMap() : resources.front();
    // Runs on every save, even when no price was given: a band that is merely renamed has its
    // stored prices split again at today's percentages.
    for (const Category& c : kCategories) {
        const QVariant incl = effective(values, stored, c.incl);
        const bool member = &c == &kCategories[0];
        // A price can be missing, null or blank text from an input field; all three count as
        // empty.
        const bool empty = incl.isNull() || !incl.isValid() || incl.toString().trimmed().isEmpty();
        // An empty member price is 0; an empty price of another kind keeps what was derived.
        if (empty && !member) continue;
        const Money price = empty ? Money() : Money::fromVariant(incl);
        // A price of 12.10 at 21 percent splits into 10.00 without VAT and 2.10 VAT.
        const PriceSplit split = SplitPrice(price, valueOf(resource, QString(c.resourcePercent)).toDouble());
        setColumn(values, c.incl, RoundToCents(price).toVariant());
        setColumn(values, c.excl, split.exclVat.toVariant());
        setColumn(values, c.vat, split.vat.toVariant());
    }
    // Only values typed as QTime are converted; a time given as text passes unchanged. Replacing
    // values in place leaves the map's keys, and so the iterator, intact.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.value().typeId() == QMetaType::QTime) it.value() = slotTimeValue(it.value().toTime());
    int id = bandId;
    if (id > 0) {
        // No row touched means the band was deleted after it was read above, so the edit is
        // reported as gone and not inserted anew.
        if (updateRows(data, tp::TABLE, values, QStringLiteral("ID = ?"), {id}) == 0) return {0, kMsgRowGone};
    } else {
        id = insertRow(data, tp::TABLE, values).toInt();
    }
    data.notifyChanged(QString(tp::TABLE));
    return {id, 0};
}

std::vector<QVariantMap> TimeBandsOf(const TData& data, int resId) {
    return selectRows(data, tp::TABLE, QStringLiteral("resID = ?"), {resId}, QStringLiteral("StartTime, ID"));
}

std::optional<QVariantMap> ReadTimeBand(const TData& data, int bandId) {
    const auto rows = selectRows(data, tp::TABLE, QStringLiteral("ID = ?"), {bandId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Ticks for Monday and Sunday alone give "1000001".
QString DayMaskOf(const DayTicks& ticked) {
    QString mask = QStringLiteral("0000000");
    for (int i = 0; i < 7; ++i)
        if (ticked[size_t(i)]) mask[i] = QLatin1Char('1');
    return mask;
}

DayTicks TicksOfDayMask(const QString& mask) {
    DayTicks ticked{};
    // The length is tested first because the loop reads seven characters by index. Within a full
    // mask, any character but '1' leaves its day unticked.
    if (mask.size() != 7) return ticked;
    for (int i = 0; i < 7; ++i) ticked[size_t(i)] = mask.at(i) == QLatin1Char('1');
    return ticked;
}

bool DeleteTimePrice(TData& data, int bandId) {
    const int n = deleteRows(data, tp::TABLE, QStringLiteral("ID = ?"), {bandId});
    if (n > 0) data.notifyChanged(QString(tp::TABLE));
    return n > 0;
}

// The resource and status arguments overwrite whatever `values` holds for those two columns, so
// the row written always matches the one searched for.
void SaveStatusReduction(TData& data, int resId, int status, QVariantMap values) {
    setColumn(values, sr::ResID, resId);
    setColumn(values, sr::Status, status);
    Transaction tx(data.database());
    // Two desks adding the same status at once still make one row.
    claimInTransaction(data, QStringLiteral("resStatRed:%1:%2").arg(resId).arg(status));
    // The claim has to come before this update, because its count decides on the insert: two desks
    // could otherwise both find no row and both add one.
    if (updateRows(data, sr::TABLE, values, QStringLiteral("ResID = ? AND Status = ?"), {resId, status}) == 0)
        insertRow(data, sr::TABLE, values);
    tx.commit();
    // Sent after the commit, so a listener that reads the table again finds the new row.
    data.notifyChanged(QString(sr::TABLE));
}

bool DeleteStatusReduction(TData& data, int resId, int status) {
    const int n = deleteRows(data, sr::TABLE, QStringLiteral("ResID = ? AND Status = ?"), {resId, status});
    if (n > 0) data.notifyChanged(QString(sr::TABLE));
    return n > 0;
}

std::vector<QVariantMap> StatusReductionsOf(const TData& data, int resId) {
    return selectRows(data, sr::TABLE, QStringLiteral("ResID = ?"), {resId}, QStringLiteral("Status"));
}

int CheckOptionText(const QString& comment) { return comment.trimmed().isEmpty() ? kMsgOptionEmpty : 0; }

QStringList ResourceOptions(const TData& data, int resId) {
    QStringList out;
    for (const QVariantMap& r : selectRows(data, tbl::ResSelections::TABLE, QStringLiteral("ResID = ?"), {resId}))
        out << valueOf(r, QString(tbl::ResSelections::Comment)).toString();
    return out;
}

// An empty list removes all options. Deleting and inserting share one transaction, so a failed
// insert does not leave the resource with half its options.
void SaveResourceOptions(TData& data, int resId, const QStringList& options) {
    namespace so = tbl::ResSelections;
    Transaction tx(data.database());
    deleteRows(data, so::TABLE, QStringLiteral("ResID = ?"), {resId});
    // Trimming serves only the blank test: the text is stored with its spaces, and a repeated text
    // gets a row each time.
    for (const QString& option : options)
        if (!option.trimmed().isEmpty()) insertRow(data, so::TABLE, {{QString(so::ResID), resId}, {QString(so::Comment), option}});
    tx.commit();
    data.notifyChanged(QString(so::TABLE));
}

// The count adds up all three tables: 3 bands, 2 reductions and 1 option give 6.
int DeleteResourceDetails(TData& data, int resId) {
    Transaction tx(data.database());
    int n = deleteRows(data, tp::TABLE, QStringLiteral("resID = ?"), {resId});
    n += deleteRows(data, sr::TABLE, QStringLiteral("ResID = ?"), {resId});
    n += deleteRows(data, tbl::ResSelections::TABLE, QStringLiteral("ResID = ?"), {resId});
    tx.commit();
    // One total covers the three tables, so if any of them lost a row, all three are announced as
    // changed.
    if (n > 0) {
        data.notifyChanged(QString(tp::TABLE));
        data.notifyChanged(QString(sr::TABLE));
        data.notifyChanged(QString(tbl::ResSelections::TABLE));
    }
    return n;
}

}  // namespace vd
