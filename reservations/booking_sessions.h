#pragma once
// The session side of checking a booked client in: a client on time confirms his booking for
// the session to come; a client who comes after the slot's start starts its session at once,
// before the session control's next walk would.
#include "core/base/money.h"
#include "reservations/session_control.h"

#include <QDateTime>

namespace vd {

class TData;

// The line is confirmed (1) and the slot counts one more come (and is confirmed unless it is
// confirmed or started already). In one transaction.
void ConfirmArrival(TData& data, int lineId, int atomId);

// The client came after the slot's start: the line is confirmed and started, and the slot's
// session is started: the previous session of the resource that ends where this slot begins is
// finished at `now` (its participants settled for the time they really used), the slot's
// session row is written (or started, when the control launched it already), the lines of a
// slot taken as a whole (ResComplete) are started, and the light is switched on (1), or on at a
// change of players (4) when another booker's session ended just before. In one transaction.
// `hooks` null: the program's light hooks.
void StartLateArrival(TData& data, int lineId, int atomId, const QDateTime& now = QDateTime::currentDateTime(),
                      const SessionControlHooks* hooks = nullptr);

// A member started his line's session at the kiosk: the slot's session is launched as for a
// late arrival (session row, previous session of the resource finished, light 1 or 4), except
// that on a slot taken as a whole only his own lines are started (the others take part and come)
// and the session counts the lines' left-in-time marks; with LightOn2d the light stays off while
// a player has not confirmed or the court has a single line. Inside the caller's transaction
// when there is one.
void LaunchKioskSession(TData& data, int lineId, const QDateTime& now, const SessionControlHooks* hooks = nullptr);

// The session (already ended at `endTime`) of a slot taken as a whole whose resource gives no
// bonus minutes (BonusTime below 1): each stored member on a confirmed line that is not VIP pays
// the time he used beyond his booking from his minute credit, visits of his inscription turned
// into credit first while it does not cover the charge.
void BillSessionMinutes(TData& data, int sessionId, const QTime& endTime);

// What a finished session costs one participant beyond his booking: the share of `price` for
// the minutes past the planned end plus the minutes started early, each rounded to cents and
// never below 0 (ending early or starting late gives nothing back); nothing for a session
// without planned length.
Money ComputeSessionCharge(Money price, const QTime& toStart, const QTime& toFinish, const QTime& startTime,
                           const QTime& endTime);

}  // namespace vd
