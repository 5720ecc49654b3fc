#pragma once
// Loyalty points: every change of a member's points is one row of the points history (table
// Points), and the member's total (Members.Points) moves with it. This is the history's one
// write path.
#include <QString>

namespace vd {

class TData;
struct WorkstationSettings;

// Points types (Points.Type) written here.
inline constexpr int kPointsSale = 0;
inline constexpr int kPointsInscription = 1;
inline constexpr int kPointsReservation = 5;
inline constexpr int kPointsDuration = 16;

// Adds `change` points to the member's total and writes the history row (today, now, the type,
// the source number, the reason, the total before and after, `days` only when above 0), in one
// transaction. A company's client number (which keeps no total) gets the history row alone, its
// "before" the sum of its earlier rows. False, writing nothing, for a member who is not stored.
bool AddPointsHistory(TData& data, int clientId, int pointsType, int change, int number, const QString& reason,
                      int days = 0);

// Whether membership-duration points are in use: a points rate above 0 and a threshold row
// (DaysPoints) that gives points.
bool DurationPointsInUse(const TData& data, const WorkstationSettings& settings);

// The membership-duration award of a member after his accumulated days rose: his days in whole
// 30-day months; of the threshold rows that give points, the last one (in table order) he
// reaches is awarded, once. Nothing unless DurationPointsInUse. The points given.
int AwardMembershipDurationPoints(TData& data, int memberNumber, const WorkstationSettings& settings);

// The points for a confirmed booking line of a member: pointsConfirmres points (nothing when 0
// or less), with the resource's name, the day and the start time as the reason. The points
// given.
int AddReservationPoints(TData& data, int bookingLineId, const WorkstationSettings& settings);

}  // namespace vd
