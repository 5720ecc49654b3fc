#pragma once
// The reservation session control: once a minute it launches the timed slots whose start has
// come into sessions, marks their booking lines started and switches the resource's light, and
// finishes the sessions whose time (plus the resource's bonus minutes) is over, closing their
// lines done or not done and switching the light off or over to the session that follows.
//
// Every workstation with ReservController on runs the same walk on the shared tables. A slot is
// launched and a session finished by a conditional update inside the step's transaction, so two
// controllers never launch one slot or finish one session twice.
#include "resources/resource_lights.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QObject>
#include <functional>

class QTimer;

namespace vd {

class TData;

Q_DECLARE_LOGGING_CATEGORY(lcSessionControl)

struct SessionControlHooks {
    ResourceLightHooks lights;
    // The client code of a day visitor known only by name (a booker without member number or
    // day-visitor number); without it such a booker counts as 0.
    std::function<int(const QString& name)> nameCode;
};

struct SessionWalk {
    int launched = 0;  // sessions launched (slots and sun-bed lines)
    int finished = 0;  // sessions finished
};

// One walk at `now`:
//   1. today's open sessions are noted (a launch finishes the one that ends where it begins);
//   2. today's slots whose start has come and that are not launched, and that have booking
//      lines, are launched; a sun bed launches each of its lines whose start has come;
//   3. today's open sessions whose planned end has passed are finished (after the resource's
//      BonusTime when the session has a reservee), and sessions left open on earlier days are
//      finished without switching any light (the relays switch themselves off for the night).
// A database error ends the walk (it is thrown); what was committed stays.
SessionWalk ProcessSessions(TData& data, const QDateTime& now, const SessionControlHooks& hooks);

// The repair command: sessions that ended without a start take their planned start as start.
// The participants' minute credit and visits are not settled again. The number mended.
int ReprocessSessions(TData& data);

// The control of the program: a timer of one second; the walk runs whenever the clock's minute
// changes (the first event runs it at once), only while the workstation setting ReservController
// is on and not while `paused` says the booking groups are being edited.
class TfrmresControl : public QObject {
public:
    using Clock = std::function<QDateTime()>;
    TfrmresControl(TData& data, SessionControlHooks hooks, Clock clock = {}, std::function<bool()> paused = {},
                   QObject* parent = nullptr);
    ~TfrmresControl() override;

    // The timer's event; true when it ran a walk.
    bool TimerTimer();
    QTimer* timer() const { return timer_; }
    const SessionControlHooks& hooks() const { return hooks_; }

private:
    TData& data_;
    SessionControlHooks hooks_;
    Clock clock_;
    std::function<bool()> paused_;
    QTimer* timer_ = nullptr;
    int lastMinute_ = 100;  // no minute: the first event walks
    bool busy_ = false;
};

}  // namespace vd
