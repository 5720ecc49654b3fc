#include "resources/resource_prices.h"

#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/slot_places.h"
#include "ledger/vat_split.h"

#include <QTime>
#include <cmath>

namespace vd {

namespace {

namespace tp = tbl::ActTimePrices;
namespace sr = tbl::resStatRed;

struct Category {
    ColumnName incl, excl, vat, percent;
};
const Category kCategories[] = {
    {tp::PriceInclVat, tp::PriceExclVat, tp::vat, tp::VatPercent},
    {tp::PriceInclVatNM, tp::PriceExclVatNM, tp::VatNM, tp::VatPercentNM},
    {tp::PriceInclVatVIP, tp::PriceExclVatVIP, tp::vatVIP, tp::VatPercentVIP},
    {tp::PriceInclvatStud, tp::PriceExclvatStud, tp::VatStud, tp::VatPercentStud},
};

bool has(const QVariantMap& values, const ColumnName& column) { return valueOf(values, QString(column)).isValid(); }

QVariant effective(const QVariantMap& values, const QVariantMap& stored, const ColumnName& column) {
    return changedOrStored(values, stored, QString(column));
}

void setColumn(QVariantMap& values, const ColumnName& column, const QVariant& value) { setValueOf(values, QString(column), value); }

}  // namespace

SaveOutcome SaveTimePrice(TData& data, int bandId, QVariantMap values) {
    QVariantMap stored;
    if (bandId > 0) {
        const auto rows = selectRows(data, tp::TABLE, QStringLiteral("ID = ?"), {bandId});
        if (rows.empty()) return {0, kMsgRowGone};
        stored = rows.front();
    } else if (!has(values, tp::days)) {
        setColumn(values, tp::days, QString::fromLatin1(kEveryDay));
    }
    for (const Category& c : kCategories) {
        if (!has(values, c.incl) && !has(values, c.percent)) continue;
        const Money incl = Money::fromVariant(effective(values, stored, c.incl));
        const double percent = std::round(effective(values, stored, c.percent).toDouble());
        const Money excl = SplitInclVat(incl, percent).excl;
        setColumn(values, c.incl, incl.toVariant());
        setColumn(values, c.excl, excl.toVariant());
        setColumn(values, c.vat, (incl - excl).toVariant());
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.value().typeId() == QMetaType::QTime) it.value() = slotTimeValue(it.value().toTime());
    int id = bandId;
    if (id > 0) {
        updateRows(data, tp::TABLE, values, QStringLiteral("ID = ?"), {id});
    } else {
        id = insertRow(data, tp::TABLE, values).toInt();
    }
    data.notifyChanged(QString(tp::TABLE));
    return {id, 0};
}

bool DeleteTimePrice(TData& data, int bandId) {
    const int n = deleteRows(data, tp::TABLE, QStringLiteral("ID = ?"), {bandId});
    if (n > 0) data.notifyChanged(QString(tp::TABLE));
    return n > 0;
}

void SaveStatusReduction(TData& data, int resId, int status, QVariantMap values) {
    setColumn(values, sr::ResID, resId);
    setColumn(values, sr::Status, status);
    Transaction tx(data.database());
    // Two desks adding the same status at once still make one row.
    claimInTransaction(data, QStringLiteral("resStatRed:%1:%2").arg(resId).arg(status));
    if (updateRows(data, sr::TABLE, values, QStringLiteral("ResID = ? AND Status = ?"), {resId, status}) == 0)
        insertRow(data, sr::TABLE, values);
    tx.commit();
    data.notifyChanged(QString(sr::TABLE));
}

bool DeleteStatusReduction(TData& data, int resId, int status) {
    const int n = deleteRows(data, sr::TABLE, QStringLiteral("ResID = ? AND Status = ?"), {resId, status});
    if (n > 0) data.notifyChanged(QString(sr::TABLE));
    return n > 0;
}

QStringList ResourceOptions(const TData& data, int resId) {
    QStringList out;
    for (const QVariantMap& r : selectRows(data, tbl::ResSelections::TABLE, QStringLiteral("ResID = ?"), {resId}))
        out << valueOf(r, QString(tbl::ResSelections::Comment)).toString();
    return out;
}

void SaveResourceOptions(TData& data, int resId, const QStringList& options) {
    namespace so = tbl::ResSelections;
    Transaction tx(data.database());
    deleteRows(data, so::TABLE, QStringLiteral("ResID = ?"), {resId});
    for (const QString& option : options)
        if (!option.trimmed().isEmpty()) insertRow(data, so::TABLE, {{QString(so::ResID), resId}, {QString(so::Comment), option}});
    tx.commit();
    data.notifyChanged(QString(so::TABLE));
}

int DeleteResourceDetails(TData& data, int resId) {
    Transaction tx(data.database());
    int n = deleteRows(data, tp::TABLE, QStringLiteral("resID = ?"), {resId});
    n += deleteRows(data, sr::TABLE, QStringLiteral("ResID = ?"), {resId});
    n += deleteRows(data, tbl::ResSelections::TABLE, QStringLiteral("ResID = ?"), {resId});
    tx.commit();
    if (n > 0) {
        data.notifyChanged(QString(tp::TABLE));
        data.notifyChanged(QString(sr::TABLE));
        data.notifyChanged(QString(tbl::ResSelections::TABLE));
    }
    return n;
}

}  // namespace vd
