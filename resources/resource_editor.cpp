/*
 * Works out the starting values of a resource, judges an edited one and writes it.
 * ResourceEditBaseOf records capacity and period as they stood at opening, and SaveEditedResource
 * compares the edited columns with that base to see which bookings a change could strand. Edited
 * columns lie over the stored row throughout, so a column missing from the edit keeps its stored
 * value in the checks. The save runs in one transaction in a fixed order: field checks, period,
 * capacity of the coming slots, court panel, derived prices, then the row. A refusal returns
 * before the commit, so slots resized by then do not keep the new capacity.
 */
#include "resources/resource_editor.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_lines.h"
#include "resources/resource_records.h"
#include "resources/slot_places.h"
#include "ledger/vat_split.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vd {

namespace {

namespace rs = tbl::Resourses;
namespace bg = tbl::BookGroupNames;

// Text is cut to HH:mm:ss, which drops fractions of a second. Null or unreadable input gives an
// invalid QTime, so callers test isValid() rather than expect an error.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

// A date with a time loses the time, and text is read from its first ten characters (yyyy-MM-dd).
// Null or unreadable input gives an invalid QDate, which the period checks take as no bound to
// compare.
QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QVariant effective(const QVariantMap& values, const QVariantMap& stored, const ColumnName& column) {
    return changedOrStored(values, stored, QString(column));
}

void setColumn(QVariantMap& values, const ColumnName& column, const QVariant& value) { setValueOf(values, QString(column), value); }

// Text of blanks alone counts as empty, but a 0 does not: a price of 0 is still split.
bool emptyValue(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

struct PriceColumns {
    ColumnName incl, excl, vat, percent;
    bool alwaysSplit;  // the member price: an empty one counts as 0
};
const PriceColumns kPrices[] = {
    {rs::PriceInclvat, rs::PriceExclVat, rs::Vat, rs::VatPercent, true},
    {rs::PriceInclvatNM, rs::PriceExclvatNM, rs::VatNM, rs::VatPercentNM, false},
    {rs::PriceInclvatVIP, rs::PriceExclvatVIP, rs::VatVIP, rs::VatPercentVIP, false},
    {rs::PriceInclvatStud, rs::PriceExclvatStud, rs::VatStud, rs::VatPercentStud, false},
};

// An ID without a row gives nullopt, which callers treat as a group without settings rather than
// as an error.
std::optional<QVariantMap> groupRow(const TData& data, const QVariant& groupId) {
    const auto rows = selectRows(data, bg::TABLE, QStringLiteral("ID = ?"), {groupId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Reports no resized slots even when some were already written, because the transaction behind a
// refusal is not committed.
ResourceSaveResult refused(int message, ResourceField focus) { return {message, focus, 0}; }

}  // namespace

QVariantMap NewResourceValues(const TData& data, int groupId) {
    QVariantMap v;
    v.insert(QString(rs::IDBook), groupId);
    v.insert(QString(rs::Active), true);
    v.insert(QString(rs::Visible), true);
    bool activity = false;
    if (const auto group = groupRow(data, groupId)) {
        // Both flags must be set. When the group is not found the resource starts as a court-like
        // one, without the sun-bed flag or lead time.
        activity = valueOf(*group, QString(bg::AgendaMode)).toBool() && valueOf(*group, QString(bg::ResActGroups)).toBool();
        v.insert(QString(rs::Tanning), valueOf(*group, QString(bg::Tanning)).toBool());
        v.insert(QString(rs::CancelBefore), valueOf(*group, QString(bg::Cancelbefore)));
    }
    v.insert(QString(rs::IsActivity), activity);
    v.insert(QString(rs::MinCardTariff), 0);
    v.insert(QString(rs::ConfirmMethod), 0);
    for (const ColumnName& off : {rs::ResNext, rs::OneVisit, rs::ChildCare, rs::PriorRes, rs::ClubcardRes, rs::NotRefundWithCC,
                                  rs::NotRefundVIP, rs::BlockTickets})
        v.insert(QString(off), false);
    return v;
}

// An unknown ID returns the default base, with isNew still true, and SaveEditedResource then skips
// the booking and capacity checks. An empty capacity becomes 0, which also leaves the slots'
// capacity alone on a save.
ResourceEditBase ResourceEditBaseOf(const TData& data, int resId) {
    ResourceEditBase base;
    const auto rows = selectRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
    if (rows.empty()) return base;
    const QVariantMap& row = rows.front();
    base.isNew = false;
    base.oldMaxQty = valueOf(row, QString(rs::MaxQty)).toInt();
    if (valueOf(row, QString(rs::IsActivity)).toBool()) {
        base.oldStartDate = dateOf(valueOf(row, QString(rs::Startdate)));
        base.oldEndDate = dateOf(valueOf(row, QString(rs::EndDate)));
    }
    return base;
}

// Rounding to an integer first removes the binary noise of the double, so the tie is decided
// exactly: 20.5 becomes 205000, whose remainder 5000 is half of 10000.
int WholeVatPercent(double vatPercent) {
    // Counted in ten-thousandths of a percent, so that 20.5 is an exact half.
    return int(divRoundHalfEven(std::llround(vatPercent * 10000.0), 10000));
}

PriceSplit SplitPrice(Money inclVat, double vatPercent) {
    const InclVatSplit split = SplitInclVat(inclVat, WholeVatPercent(vatPercent));
    return {split.excl, split.vat};
}

void DeriveResourcePrices(QVariantMap& values, const QVariantMap& stored) {
    for (const PriceColumns& p : kPrices) {
        const QVariant incl = effective(values, stored, p.incl);
        // Skipping writes neither derived column, so those already in the row stay. A price of
        // 121.00 at 21 percent gives 21.00 VAT and 100.00 without it.
        if (emptyValue(incl) && !p.alwaysSplit) continue;
        const Money price = emptyValue(incl) ? Money() : Money::fromVariant(incl);
        const PriceSplit split = SplitPrice(price, effective(values, stored, p.percent).toDouble());
        setColumn(values, p.excl, split.exclVat.toVariant());
        setColumn(values, p.vat, split.vat.toVariant());
    }
}

bool CheckPanelStart(const TData& data, int resId, int racketGroup, int panel, const QTime& start, const QTime& tick) {
    if (panel == 0) return true;
    // The date itself has no meaning. Full date-times let the walk below stop at midnight, where a
    // bare QTime would wrap round to the morning and go on.
    const QDate day(2000, 1, 1);
    QTime earliest;
    for (const QVariantMap& other :
         selectRows(data, rs::TABLE, QStringLiteral("ID <> ? AND RacketGroup = ? AND Panel = ? AND Active = ? AND Visible = ?"),
                    {resId, racketGroup, panel, true, true})) {
        const QTime t = timeOf(valueOf(other, QString(rs::StartTime)));
        if (t.isValid() && (!earliest.isValid() || t < earliest)) earliest = t;
    }
    if (!earliest.isValid()) return true;
    std::optional<QVariantMap> first;
    // Finds the court whose group supplies the slot length. Several may share the earliest start,
    // and the lowest ID then decides. A null IsActivity counts as no activity.
    for (const QVariantMap& other :
         selectRows(data, rs::TABLE, QStringLiteral("ID <> ? AND RacketGroup = ? AND Panel = ? AND Active = ? AND "
                                                    "COALESCE(IsActivity, ?) = ? ORDER BY ID"),
                    {resId, racketGroup, panel, true, false, false}))
        if (timeOf(valueOf(other, QString(rs::StartTime))) == earliest) {
            first = other;
            break;
        }
    if (!first) return true;
    const auto group = groupRow(data, valueOf(*first, QString(rs::IDBook)));
    const QTime theirTick = group ? timeOf(valueOf(*group, QString(bg::Tick))) : QTime();
    // Two invalid times compare equal, so a missing slot length on both sides passes here and
    // leaves a step of 0.
    if (theirTick != tick) return false;
    const int step = tick.isValid() ? tick.msecsSinceStartOfDay() / 60000 : 0;
    if (!start.isValid()) return false;
    const QDateTime at(day, start);
    // With a first start of 08:00 and a step of 60, a start of 10:00 meets the third line. A start
    // of 10:30 meets none: the walk stops at 11:00, past 10:32. A step of 0 tests the first line
    // alone, and the break keeps it from looping forever.
    for (QDateTime line(day, earliest); line.date() == day; line = line.addSecs(qint64(step) * 60)) {
        if (AbsMinutesBetween(at, line) < 2) return true;
        if (step <= 0 || line > at.addSecs(120)) break;
    }
    return false;
}

int FirstFreePanel(const TData& data, int resId, int racketGroup, const QTime& start, const QTime& tick) {
    constexpr int kPanels = 4;
    // Indexed by panel number, with index 0 unused. Stored panels outside 1 to 4 are ignored,
    // which also keeps the index in range.
    std::array<bool, kPanels + 1> taken{};
    for (const QVariantMap& other :
         selectRows(data, rs::TABLE, QStringLiteral("ID <> ? AND RacketGroup = ? AND Active = ? AND Visible = ?"),
                    {resId, racketGroup, true, true})) {
        const int panel = valueOf(other, QString(rs::Panel)).toInt();
        if (panel >= 1 && panel <= kPanels) taken[panel] = true;
    }
    for (int panel = 1; panel <= kPanels; ++panel)
        if (!taken[panel]) return panel;
    // Reached when all four panels are occupied, so that sharing a column comes after an empty
    // one.
    for (int panel = 1; panel <= kPanels; ++panel)
        if (CheckPanelStart(data, resId, racketGroup, panel, start, tick)) return panel;
    return 0;
}

ResourceSaveResult SaveEditedResource(TData& data, int resId, const ResourceEditBase& base, QVariantMap values,
                                      const QDate& today) {
    Transaction tx(data.database());
    const auto rows = selectRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
    if (rows.empty()) return refused(kMsgRowGone, ResourceField::None);
    const QVariantMap& stored = rows.front();
    // Looks into `values` at the moment of the call, so a panel filled in further down is the one
    // CheckPanelStart receives.
    const auto field = [&](const ColumnName& c) { return effective(values, stored, c); };

    if (field(rs::Name).toString().trimmed().isEmpty()) return refused(kMsgResourceNameEmpty, ResourceField::Name);
    const bool activity = field(rs::IsActivity).toBool();
    // An activity's hours come from its weekly schedule; its time boxes are hidden.
    const QTime start = timeOf(field(rs::StartTime));
    if (!activity && !start.isValid()) return refused(kMsgResourceTimesEmpty, ResourceField::StartTime);
    if (!activity && !timeOf(field(rs::EndTime)).isValid()) return refused(kMsgResourceTimesEmpty, ResourceField::EndTime);

    // An empty capacity reads as 0, so clearing a positive one counts as lowering it.
    const int newMax = field(rs::MaxQty).toInt();
    if (!base.isNew) {
        if (activity) {
            const QDate newStart = dateOf(field(rs::Startdate));
            // Days already past are left out: moving the start from 1 to 20 March on 10 March
            // searches from the 10th.
            if (newStart.isValid() && base.oldStartDate.isValid() && newStart >= today && newStart > base.oldStartDate &&
                HasActiveBookingLinesBetween(data, resId, std::max(base.oldStartDate, today), newStart))
                return refused(kMsgLaterStartStrands, ResourceField::StartDate);
            const QDate newEnd = dateOf(field(rs::EndDate));
            if (newEnd.isValid() && base.oldEndDate.isValid() && newEnd >= today && newEnd < base.oldEndDate &&
                HasActiveBookingLinesBetween(data, resId, newEnd, base.oldEndDate))
                return refused(kMsgEarlierEndStrands, ResourceField::EndDate);
        }
    }
    // A changed capacity reaches the coming slots as a claim against their places: a desk booking
    // a place on one of them meanwhile is counted, or books against the new capacity.
    int atomsResized = 0;
    // A higher one cannot leave a slot with more places than it has: no claim to make.
    if (!base.isNew && base.oldMaxQty > 0 && newMax > base.oldMaxQty) atomsResized = SetCapacityOfAtomsFrom(data, resId, today, newMax);
    // The slots are resized before the count, so a refusal here relies on the missing commit to
    // undo them. Going from 8 to 6 is refused when one coming slot holds 7 active places.
    if (!base.isNew && base.oldMaxQty > 0 && newMax < base.oldMaxQty) {
        const std::optional<int> resized = ClaimCapacityOfAtomsFrom(data, resId, today, newMax);
        if (!resized || MostActivePlacesOnOneSlotFrom(data, resId, today) > newMax)
            return refused(kMsgLowerCapacityStrands, ResourceField::Capacity);
        atomsResized = *resized;
    }
    // Taken from the edited group, so a resource moved to another group is judged by the new
    // group's slot length.
    const auto group = groupRow(data, field(rs::IDBook));
    const bool racket = group && valueOf(*group, QString(bg::Racket)).toBool();
    // A new court left without a panel would never show in the court grid.
    if (racket && base.isNew && field(rs::RacketGroup).toInt() > 0 && field(rs::Panel).toInt() == 0)
        setColumn(values, rs::Panel,
                  FirstFreePanel(data, resId, field(rs::RacketGroup).toInt(), start, timeOf(valueOf(*group, QString(bg::Tick)))));
    if (racket &&
        !CheckPanelStart(data, resId, field(rs::RacketGroup).toInt(), field(rs::Panel).toInt(), start,
                         timeOf(valueOf(*group, QString(bg::Tick)))))
        return refused(kMsgPanelStartMisfit, ResourceField::Panel);

    // Must come before SaveResource, which writes the derived columns along with the rest of
    // `values`.
    DeriveResourcePrices(values, stored);
    if (!activity) {
        // Typed nulls are put in explicitly: leaving the columns out would keep an old period or
        // mapping of a resource that was an activity before.
        setColumn(values, rs::Startdate, QVariant(QMetaType(QMetaType::QDate)));
        setColumn(values, rs::EndDate, QVariant(QMetaType(QMetaType::QDate)));
        setColumn(values, rs::MappedTo, QVariant(QMetaType(QMetaType::Int)));
    }
    const SaveOutcome saved = SaveResource(data, resId, values);
    // The slots may have been resized by now; returning without the commit drops that change
    // together with the row.
    if (!saved.saved()) return refused(saved.message, ResourceField::None);
    ResourceSaveResult result;
    result.atomsResized = atomsResized;
    tx.commit();
    return result;
}

}  // namespace vd
