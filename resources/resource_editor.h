#pragma once
// The resource editor's rules, without a window: the defaults of a new resource, the checks of
// a save (a name, the opening times, no open booking stranded by a later start, an earlier end
// or a lower capacity), the prices excluding VAT, the start-time check of a court-grid panel and
// the save itself, which carries a new capacity to the resource's coming slots. A refused save
// writes nothing.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantMap>

namespace vd {

class TData;

// Messages of the editor.
inline constexpr int kMsgResourceNameEmpty = 11;
inline constexpr int kMsgResourceTimesEmpty = 59;
inline constexpr int kMsgMappedResourceMissing = 65;
inline constexpr int kMsgBookKeepingEmpty = 241;   // question: save without a book-keeping number?
inline constexpr int kMsgPanelStartMisfit = 257;
inline constexpr int kMsgLaterStartStrands = 355;
inline constexpr int kMsgEarlierEndStrands = 356;
inline constexpr int kMsgLowerCapacityStrands = 357;

// The control a refusal sends the focus to.
enum class ResourceField { None, Name, StartTime, EndTime, StartDate, EndDate, Capacity, MappedTo, Panel };

// The columns of a new resource of the group: Active and Visible on, every booking rule off, the
// group's sun-bed flag and cancellation lead time; an activity in an agenda group of activities.
QVariantMap NewResourceValues(const TData& data, int groupId);

// What the editor knew of the row when it opened: a new row checks no booking; an existing one
// compares with its capacity and, for an activity, its period.
struct ResourceEditBase {
    bool isNew = true;
    int oldMaxQty = -1;
    QDate oldStartDate;
    QDate oldEndDate;
};
// The base of an existing resource as stored.
ResourceEditBase ResourceEditBaseOf(const TData& data, int resId);

// The percentage rounded to a whole number, a half to the even one (20.5 → 20, 21.5 → 22).
int WholeVatPercent(double vatPercent);
// A price including VAT split by the ledger's one split (SplitInclVat) at the whole percentage:
// the price rounded to cents, its VAT = price × percentage / (100 + percentage) rounded to
// cents (a half to the even cent), the price excluding VAT the rest, so the two add up to it.
struct PriceSplit {
    Money exclVat;
    Money vat;
};
PriceSplit SplitPrice(Money inclVat, double vatPercent);

// The derived price fields of the four categories into `values`, from the prices including VAT
// and the percentages given in `values` or else `stored`: the member's always (an empty price
// counts as 0), the others only when their price including VAT is not empty.
void DeriveResourcePrices(QVariantMap& values, const QVariantMap& stored);

// Whether a court may start at `start` in court-grid panel `panel` of its racket group: the
// courts of one panel share one column of time rows. Panel 0 always fits; a panel without other
// active, visible resources fits any start; else the earliest of them sets the grid, whose group
// must have the same slot length `tick`, and the start must lie within a minute and a half of a
// grid line at or after it.
bool CheckPanelStart(const TData& data, int resId, int racketGroup, int panel, const QTime& start, const QTime& tick);

// The court-grid panel a new court of `racketGroup` takes when none was chosen, so that it shows
// in the court grid: the first of 1 to 4 that no other active, visible resource of the group is
// on, else the first whose time rows the court fits (CheckPanelStart); 0 when none fits.
int FirstFreePanel(const TData& data, int resId, int racketGroup, const QTime& start, const QTime& tick);

// What a save did: the message of a refusal (0: saved) and where the focus goes.
struct ResourceSaveResult {
    int message = 0;
    ResourceField focus = ResourceField::None;
    int atomsResized = 0;  // coming slots that took the new capacity
    bool saved() const { return message == 0; }
};

// Saves the editor's fields (columns of Resourses by name) into the resource, in one
// transaction: checks first, then the row with its derived prices and, when an existing
// resource's capacity changed, the capacity of its atoms dated `today` or later. A resource
// that is no activity keeps no period and no mapped resource. A refusal writes nothing.
ResourceSaveResult SaveEditedResource(TData& data, int resId, const ResourceEditBase& base, QVariantMap values,
                                      const QDate& today = QDate::currentDate());

}  // namespace vd
