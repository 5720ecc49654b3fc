/*
 * Loads an event's fields from its resource row and saves them back together with the event's
 * atom. The fields carry one price, while the row has four price groups: reading takes the first
 * group, saving fills them all. SaveEvent does both writes in one transaction and reports through
 * EventSaveResult, with a message on failure and the atom's id on success.
 */
#include "resources/event_editor.h"

#include "core/db/stored_values.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/resource_editor.h"
#include "resources/resource_lists.h"
#include "resources/resource_records.h"
#include "resources/save_outcome.h"
#include "resources/slot_generation.h"

namespace vd {

namespace {

namespace rs = tbl::Resourses;

struct PriceColumns {
    ColumnName incl, excl, vat, percent;
};
// Members, non-members, VIP members and students pay the same for an event.
const PriceColumns kPrices[] = {
    {rs::PriceInclvat, rs::PriceExclVat, rs::Vat, rs::VatPercent},
    {rs::PriceInclvatNM, rs::PriceExclvatNM, rs::VatNM, rs::VatPercentNM},
    {rs::PriceInclvatVIP, rs::PriceExclvatVIP, rs::VatVIP, rs::VatPercentVIP},
    {rs::PriceInclvatStud, rs::PriceExclvatStud, rs::VatStud, rs::VatPercentStud},
};

}  // namespace

EventFields EventFieldsOf(const TData& data, int resId, const QDate& today) {
    const QVariantMap row = ResourceRow(data, resId);
    EventFields f;
    f.name = valueOf(row, QString(rs::Name)).toString();
    f.date = storedDate(valueOf(row, QString(rs::EndDate)));
    // An event without a usable stored date starts on the caller's today; nothing is written until
    // it is saved.
    if (!f.date.isValid()) f.date = today;
    f.time = storedTime(valueOf(row, QString(rs::EndTime)));
    f.places = valueOf(row, QString(rs::MaxQty)).toInt();
    f.active = valueOf(row, QString(rs::Active)).toBool();
    const QVariant price = valueOf(row, QString(rs::PriceInclvat));
    // A NULL price is shown as zero, and a later save stores that zero.
    f.price = price.isNull() ? Money() : Money::fromVariant(price);
    f.vatPercent = valueOf(row, QString(rs::VatPercent)).toDouble();
    f.clubcard = valueOf(row, QString(rs::ClubcardRes)).toBool();
    f.bookKeepNo = valueOf(row, QString(rs::BookKeepNo));
    return f;
}

EventSaveResult SaveEvent(TData& data, int resId, const EventFields& f) {
    EventSaveResult result;
    QVariantMap v;
    v.insert(QString(rs::Name), f.name);
    v.insert(QString(rs::EndDate), f.date);
    v.insert(QString(rs::EndTime), f.time);
    v.insert(QString(rs::MaxQty), f.places);
    v.insert(QString(rs::Active), f.active);
    // Not part of EventFields: each save makes the event visible, whatever the row held before.
    v.insert(QString(rs::Visible), true);
    v.insert(QString(rs::ClubcardRes), f.clubcard);
    v.insert(QString(rs::BookKeepNo), f.bookKeepNo.isNull() ? QVariant(QMetaType(QMetaType::Int)) : f.bookKeepNo);
    // Split once, outside the loop, so the four groups get identical amounts.
    const PriceSplit split = SplitPrice(f.price, f.vatPercent);
    for (const PriceColumns& p : kPrices) {
        v.insert(QString(p.incl), f.price.toVariant());
        v.insert(QString(p.percent), f.vatPercent);
        v.insert(QString(p.excl), split.exclVat.toVariant());
        v.insert(QString(p.vat), split.vat.toVariant());
    }
    Transaction tx(data.database());
    const SaveOutcome saved = SaveResource(data, resId, v);
    if (!saved.saved()) {
        result.message = saved.message;
        return result;
    }
    // The row and its atom go together: an event whose date moved keeps no atom on the old day.
    result.atomId = GenerateEventAtom(data, resId, f.date);
    // An id of 0 means no atom was made. Returning before the commit keeps the changed row from
    // being committed without its atom.
    if (result.atomId == 0) {
        result.message = kMsgRowGone;
        return result;
    }
    tx.commit();
    return result;
}

}  // namespace vd
