#pragma once
// A coach's workload of one day: the planner's time slots he coaches (Reservations.UserID), in
// start order, with their resource.
#include "resources/coach_choice.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// The staff users marked as coach, by name (the workload window's coach box).
std::vector<CoachChoice> ReadCoaches(const TData& data);

struct CoachWorkloadRow {
    int atomId = 0;
    QTime startTime;
    QTime endTime;
    QString resName;  // the slot's resource
};

// The slots of `day` whose coach is the user `coach`, by start; nothing for coach 0.
std::vector<CoachWorkloadRow> ReadCoachWorkload(const TData& data, int coach, const QDate& day);

}  // namespace vd
