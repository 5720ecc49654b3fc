#pragma once
// The time-band prices (table ActTimePrices), the reductions by member status (table
// resStatRed) and the linked options (table ResSelections) of a resource: the one write path of
// each.
#include "resources/save_outcome.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vd {

class TData;

// A day mask that applies on every day of the week, the start of every new band.
inline constexpr const char* kEveryDay = "1111111";

// Stores a time band (id 0: a new one) from columns of the table by name. A new band applies on
// every day unless given a mask. For each of the four categories whose price including VAT or
// VAT percentage is given, the price excluding VAT (price × 100 / (100 + the percentage rounded
// to a whole number), rounded to cents) and the VAT amount (the difference) follow.
SaveOutcome SaveTimePrice(TData& data, int bandId, QVariantMap values);
bool DeleteTimePrice(TData& data, int bandId);

// The reduction of the resource for one member status (one row per resource and status; the
// given columns replace those of the row there is).
void SaveStatusReduction(TData& data, int resId, int status, QVariantMap values);
bool DeleteStatusReduction(TData& data, int resId, int status);

// The options offered when the resource is booked, in stored order.
QStringList ResourceOptions(const TData& data, int resId);
// Replaces the resource's options by `options` (empty texts left out), in one transaction.
void SaveResourceOptions(TData& data, int resId, const QStringList& options);

// Removes the resource's time-band prices, reductions and options (the resource goes), inside
// the caller's transaction when there is one. The number of rows removed.
int DeleteResourceDetails(TData& data, int resId);

}  // namespace vd
