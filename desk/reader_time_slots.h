#pragma once
// The time slot that runs now behind a self-service reader: a slot of today of an active
// resource linked to the reader (Resourses.KelvoID), that has started or starts within
// ComeBeforeAuto minutes and has not ended. Of several, the one that started latest.
#include "core/base/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace vd {

class TData;

struct ReaderSlot {
    int AtomID = 0;       // the slot (Reservations.ID)
    int ResID = 0;        // its resource
    QDate ResDate;
    QTime StartTime;
    int IDBook = 0;       // the resource's booking group
    int SB = -1;          // the resource's sun bench
    QString Name;         // the resource's name
    double VatPercent = 0;
    Money V1Price, V2Price, V3Price;
};

std::optional<ReaderSlot> FindReaderTimeSlotNow(const TData& data, int readerId, int comeBeforeAuto,
                                                const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
