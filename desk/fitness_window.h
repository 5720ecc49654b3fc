#pragma once
// The fitness window: a member who checked in for the fitness room and attends a booked
// activity on the same inscription within SubtractFromFitness hours gets the fitness visit back,
// once per check-in. And the visits of each activity on an inscription (table ActVisits).
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vd {

class TData;

// The member's running visit of today has been given back for an activity already.
bool IsFitnessVisitCounted(const TData& data, int memberNumber, const QDateTime& now = QDateTime::currentDateTime());
// A booking of the day at `startTime` lies within the fitness window after the member's check-in
// of today: whole hours from the check-in to the later of now and the start, below the window.
bool IsNearFitnessCheckin(const TData& data, int memberNumber, const QDate& resDate, const QTime& startTime,
                          const QDateTime& now = QDateTime::currentDateTime());
// Counts a visit of activity `actId` on the inscription and, with applyFitness inside the window,
// gives the fitness visit back once (the visit is marked, the inscription's VisitsDone drops by
// 1, not below 0); in one transaction. Nothing for an inscription that does not exist; false then.
bool UpdateActivityVisits(TData& data, int memberNumber, int actId, int inscriptionId, bool applyFitness,
                          const QDate& resDate, const QTime& startTime, const QDateTime& now = QDateTime::currentDateTime());

// Takes one visit of activity `actId` back from the inscription's counter, never below 0; false
// when there is no counted visit to take back. Runs in the caller's transaction.
bool TakeBackActivityVisit(TData& data, int inscriptionId, int actId);

}  // namespace vd
