#pragma once
// The time-band prices (table ActTimePrices), the reductions by member status (table
// resStatRed) and the linked options (table ResSelections) of a resource: the one write path of
// each.
#include "resources/save_outcome.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

namespace vd {

class TData;

// A day mask that applies on every day of the week, the start of every new band.
inline constexpr const char* kEveryDay = "1111111";

// Stores a time band (id 0: a new one) from columns of the table by name. A new band applies on
// every day unless given a mask. The price excluding VAT and the VAT of each category follow
// from the band's price including VAT at the percentage of the band's resource (SplitPrice):
// the member price always (an empty one is 0), the others when the band has one.
SaveOutcome SaveTimePrice(TData& data, int bandId, QVariantMap values);
bool DeleteTimePrice(TData& data, int bandId);
// The bands of the resource by start time.
std::vector<QVariantMap> TimeBandsOf(const TData& data, int resId);
std::optional<QVariantMap> ReadTimeBand(const TData& data, int bandId);

// The weekday boxes of a band, the first for the first day of the ISO week, the last Sunday.
using DayTicks = std::array<bool, 7>;
// "0000000" with a '1' for each ticked day.
QString DayMaskOf(const DayTicks& ticked);
// The ticked days of a stored mask; a mask of any length but seven ticks none.
DayTicks TicksOfDayMask(const QString& mask);

// The reduction of the resource for one member status (one row per resource and status; the
// given columns replace those of the row there is).
void SaveStatusReduction(TData& data, int resId, int status, QVariantMap values);
bool DeleteStatusReduction(TData& data, int resId, int status);

// The reductions of the resource, by member status.
std::vector<QVariantMap> StatusReductionsOf(const TData& data, int resId);

// An option needs a text.
inline constexpr int kMsgOptionEmpty = 14;
// kMsgOptionEmpty for an empty or blank text, else 0.
int CheckOptionText(const QString& comment);

// The options offered when the resource is booked, in stored order.
QStringList ResourceOptions(const TData& data, int resId);
// Replaces the resource's options by `options` (empty texts left out), in one transaction.
void SaveResourceOptions(TData& data, int resId, const QStringList& options);

// Removes the resource's time-band prices, reductions and options (the resource goes), inside
// the caller's transaction when there is one. The number of rows removed.
int DeleteResourceDetails(TData& data, int resId);

}  // namespace vd
