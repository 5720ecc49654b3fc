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

// What a finished session costs one participant beyond his booking: the share of `price` for
// the minutes past the planned end plus the minutes started early (negative parts are credit
// back), each rounded to cents; nothing for a session without planned length.
Money ComputeSessionCharge(Money price, const QTime& toStart, const QTime& toFinish, const QTime& startTime,
                           const QTime& endTime);

}  // namespace vd
