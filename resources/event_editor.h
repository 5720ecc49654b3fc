#pragma once
// The event editor's rules, without a window. In an event group (SubscrRes) every resource is an
// event: one date, one start time, a number of places and one price. Its save writes the row and
// keeps the event's one atom in one transaction.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace vd {

class TData;

// The fields the editor shows. `date` is the event's day (stored as EndDate), `time` its start
// (stored as EndTime).
struct EventFields {
    QString name;
    QDate date;
    QTime time;
    int places = 0;
    bool active = true;
    Money price;
    double vatPercent = 0;
    bool clubcard = false;
    QVariant bookKeepNo;  // null: none
};

// The event as stored; the date is `today` while the event has none.
EventFields EventFieldsOf(const TData& data, int resId, const QDate& today = QDate::currentDate());

struct EventSaveResult {
    int message = 0;  // kMsgRowGone when another desk deleted the event
    int atomId = 0;
    bool saved() const { return message == 0; }
};

// Saves the event: its fields, visible, the price and VAT percentage copied to the non-member,
// VIP and student prices with each one's part excluding VAT (SplitPrice), then its one atom on
// the date from the start time to an hour later (GenerateEventAtom), all or nothing.
EventSaveResult SaveEvent(TData& data, int resId, const EventFields& fields);

}  // namespace vd
