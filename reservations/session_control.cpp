/*
 * Launches today's due slots into sessions and finishes the sessions that are over, in one pass
 * over the database per clock minute. The timer event checks the setting, the pause and the
 * minute, then builds a fresh Walk, which loads the resource facts once, launches, finishes
 * today's overdue sessions and last those of earlier days. Launching a slot that is already
 * started also closes the session before it, and the reservee this returns decides how the light
 * is switched. Each launch or finish has a transaction of its own and depends on a claim that one
 * workstation wins.
 */
#include "reservations/session_control.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "resources/booking_lines.h"
#include "reservations/res_sessions.h"
#include "resources/slot_places.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <optional>
#include <vector>

namespace vd {

Q_LOGGING_CATEGORY(lcSessionControl, "veldesk.reservations.sessions")

namespace {

// Binds a time as "HH:mm:ss" text for the comparison with StartTime; an invalid time becomes NULL.
QVariant timeValue(const QTime& t) { return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(); }

// Takes a time column as a QTime or as text. Only the first eight characters are parsed, so
// "09:30:00.000" reads as 09:30:00; NULL or unreadable text gives an invalid QTime.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss"));
}

struct ResourceFacts {
    bool resComplete = false;
    // In minutes; finishDueSessions multiplies it by 60000 to get milliseconds.
    int bonusTime = 0;
    bool tanning = false;
};

// Every resource with what the walk needs of it, in one read; a resource not here is treated
// as having no ResComplete, no bonus time and no sun-bed group.
QHash<int, ResourceFacts> readResources(const TData& data) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT r.ID, r.ResComplete, r.BonusTime, g.Tanning FROM Resourses r "
                                         "LEFT JOIN BookGroupNames g ON g.ID = r.IDBook"));
    // The LEFT JOIN keeps a resource without a booking group; its NULL Tanning reads as false.
    QHash<int, ResourceFacts> out;
    while (q.next()) out.insert(q.value(0).toInt(), {q.value(1).toBool(), q.value(2).toInt(), q.value(3).toBool()});
    return out;
}

struct DueAtom {
    int id = 0;
    int resId = 0;
    QDate date;
    QTime start;
    QTime end;
    int qtyMax = 0;
    // Above 0 the slot is already started when it is launched: its session gets a start time at
    // once and the session before it is finished.
    int extStatus = 0;
};

struct Line {
    int id = 0;
    int status = 0;
    int extStatus = 0;
    int cliNum = 0;
    QString cliName;
    int dayVisNo = 0;
    bool joinee = false;
    bool tanning = false;
    int borrVisits = 0;
    double borrMoney = 0;
    int checkoutInTime = 0;
    QTime start;
    QTime finish;
    // 0, also read from NULL, means that no session was launched for the line yet;
    // launchTanningLines relies on this.
    int session = 0;
};

// The order is a contract with lineOf, which reads positions 0 to 13, and with launchDueAtoms,
// which reads the slot at 14 and the resource at 15. A new column belongs at the end, or those
// positions shift. Queries using it must alias ReservDetails as d.
const QString kLineColumns = QStringLiteral(
    "d.ID, d.Status, d.ExtStatus, d.CliNum, d.Cliname, d.DayVisNo, d.Joinee, d.Tanning, d.BorrVisits, d.BorrMoney, "
    "d.CheckoutInTime, d.StartTime, d.FinishTime, d.Session, d.AtomID, d.ResID");

Line lineOf(const QSqlQuery& q) {
    Line l;
    l.id = q.value(0).toInt();
    l.status = q.value(1).toInt();
    l.extStatus = q.value(2).toInt();
    l.cliNum = q.value(3).toInt();
    l.cliName = q.value(4).toString();
    l.dayVisNo = q.value(5).toInt();
    l.joinee = q.value(6).toBool();
    l.tanning = q.value(7).toBool();
    l.borrVisits = q.value(8).toInt();
    l.borrMoney = q.value(9).toDouble();
    l.checkoutInTime = q.value(10).toInt();
    l.start = timeOf(q.value(11));
    l.finish = timeOf(q.value(12));
    l.session = q.value(13).toInt();
    return l;
}

// The slot's lines in booking order, cancelled ones included.
std::vector<Line> linesOfAtom(const TData& data, int atomId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM ReservDetails d WHERE d.AtomID = ? ORDER BY d.Bookdate, d.BookTime, d.ID")
                              .arg(kLineColumns),
                          {atomId});
    std::vector<Line> out;
    while (q.next()) out.push_back(lineOf(q));
    return out;
}

// The slot as stored now, unless it was launched meanwhile.
std::optional<DueAtom> readUnlaunchedAtom(const TData& data, int atomId) {
    // NULL is tested on its own because in SQL a NULL LaunchStatus is not matched by <> 1, and
    // such a slot would never launch.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, ResID, resDate, StartTime, EndTime, QtyMax, ExtStatus FROM Reservations "
                                         "WHERE ID = ? AND (LaunchStatus IS NULL OR LaunchStatus <> 1)"),
                          {atomId});
    if (!q.next()) return std::nullopt;
    DueAtom a;
    a.id = q.value(0).toInt();
    a.resId = q.value(1).toInt();
    a.date = q.value(2).toDate();
    a.start = timeOf(q.value(3));
    a.end = timeOf(q.value(4));
    a.qtyMax = q.value(5).toInt();
    a.extStatus = q.value(6).toInt();
    return a;
}

constexpr int kLineCanceled = 2;
constexpr int kLineReplaced = 6;

// State of a single walk. Date and time are fixed when it is built, so every step judges by the
// same moment however long the walk takes; the hooks are held by reference and must outlive it.
class Walk {
public:
    Walk(TData& data, const QDateTime& now, const SessionControlHooks& hooks)
        : data_(data), db_(data.database()), today_(now.date()), now_(now.time()), hooks_(hooks) {}

    // Launching comes before finishing: a started slot closes the session that ends where it
    // begins without switching the light off, and finishDueSessions then meets only the sessions
    // still open.
    SessionWalk run() {
        resources_ = readResources(data_);
        launchDueAtoms();
        finishDueSessions();
        finishEarlierDays();
        return outcome_;
    }

private:
    ResourceFacts resource(int id) const { return resources_.value(id); }

    void switchLight(int resId, int state, int atomId) {
        SwitchResource(data_, resId, state, atomId, false, false, hooks_.lights);
    }

    // Today's slots due for launch, with their lines, in one read: a slot without lines is
    // left for a later walk.
    void launchDueAtoms() {
        // The values follow the order of the question marks in the condition: date, then time.
        const QVariantList due{today_, timeValue(now_)};
        const QString condition = QStringLiteral(
            "a.resDate = ? AND a.StartTime <= ? AND (a.LaunchStatus IS NULL OR a.LaunchStatus <> 1)");
        QSqlQuery lines = execSql(db_,
                                  QStringLiteral("SELECT %1 FROM ReservDetails d JOIN Reservations a ON a.ID = d.AtomID "
                                                 "WHERE %2 ORDER BY a.StartTime, a.ResID, d.AtomID, d.Bookdate, d.BookTime, d.ID")
                                      .arg(kLineColumns, condition),
                                  due);
        // Keeps the slots in the order of the query, by start and then resource, which the hash
        // beside it would lose.
        std::vector<std::pair<int, int>> atoms;  // slot, its resource
        QHash<int, std::vector<Line>> byAtom;
        while (lines.next()) {
            const int atomId = lines.value(14).toInt();
            auto it = byAtom.find(atomId);
            if (it == byAtom.end()) {
                atoms.push_back({atomId, lines.value(15).toInt()});
                it = byAtom.insert(atomId, {});
            }
            it->push_back(lineOf(lines));
        }
        // An ordinary slot is passed by number only, since launchAtom reads its lines again inside
        // its transaction. A sun bed works from the lines read here, and the claim on each line
        // catches one launched meanwhile.
        for (const auto& [atomId, resId] : atoms) {
            // A sun bed's lines each have their own time.
            if (resource(resId).tanning) launchTanningLines(atomId, byAtom.value(atomId));
            else launchAtom(atomId);
        }
    }

    // A slot's session: claimed by marking the slot launched, so another controller that comes
    // second finds it launched and leaves it.
    void launchAtom(int atomId) {
        Transaction tx(db_);
        const auto atom = readUnlaunchedAtom(data_, atomId);
        // The read supplies the slot's values, but the claim decides: when another controller
        // launched the slot in between, it fails and this one leaves without writing.
        if (!atom || !ClaimAtomLaunch(data_, atomId)) return;
        const std::vector<Line> lines = linesOfAtom(data_, atomId);
        if (lines.empty()) return;  // rolled back: the slot waits for lines
        const ResourceFacts res = resource(atom->resId);
        const WorkstationSettings& s = ws();

        SessionRow session;
        session.atomId = atom->id;
        session.resId = atom->resId;
        session.resDate = atom->date;
        session.toStart = atom->start;
        session.toFinish = atom->end;
        // Counted before the insert, so the new row is not included. The lines are joined under
        // this number, and finishSession closes them by slot and number.
        session.session = CountSessionsOfAtom(data_, atom->id);
        session.qtyMax = atom->qtyMax;
        session.reservee = -1;
        // -1 stands for no session before this one, or one that was ended at the kiosk; 0 is a
        // session whose reservee is not known.
        int previousReservee = -1;
        if (atom->extStatus > 0) {
            session.startTime = atom->start;
            session.extStatus = atom->extStatus;
            previousReservee = finishPreviousSession(atom->resId, atom->start);
        }
        session.id = InsertSession(data_, session);
        launchedHere_.insert(session.id);

        bool allConfirmed = true;
        bool nameOnlySeen = false;
        bool anyStarted = false;
        int reservee = -1;
        std::optional<int> joinee;
        int checkout = 0;
        // Says whether a line must be confirmed before the light goes on. Without LightOn2d no
        // line is tested and allConfirmed stays true; with BlockJoins_g a line that borrowed
        // visits but no money is exempt.
        auto testedForConfirmation = [&](const Line& l) {
            return s.LightOn2d && !l.tanning && !(s.BlockJoins_g && l.borrVisits > 0 && l.borrMoney <= 0);
        };
        for (const Line& l : lines) {
            // Cancelled and replaced lines join no session and count neither for the reservee nor
            // for the checkout total.
            if (l.status == kLineCanceled || l.status == kLineReplaced) continue;
            if (JoinBookingLineToSession(data_, l.id, session.session)) anyStarted = true;
            // Reservee, confirmation and checkout matter only for a ResComplete resource; for
            // others the reservee stays -1.
            if (!res.resComplete) continue;
            if (testedForConfirmation(l)) {
                if (l.extStatus == 0) allConfirmed = false;
                if (lines.size() < 2) allConfirmed = false;
                if (l.cliNum == 0) nameOnlySeen = true;
            }
            // The last line that is not a joinee names the reservee: its member number, else its
            // day-visitor number, else the code of its name. Without the nameCode hook a booker
            // known by name only gives 0.
            if (!l.joinee) {
                reservee = l.cliNum;
                if (reservee == 0) reservee = l.dayVisNo != 0 ? l.dayVisNo : (hooks_.nameCode ? hooks_.nameCode(l.cliName) : 0);
            } else {
                joinee = l.cliNum;
            }
            checkout += l.checkoutInTime;
        }
        int state = session.extStatus;
        // The state is only ever raised: 0 or 1 becomes 2 once a line was started, while 3 stays
        // 3.
        if (anyStarted && state < 2) state = 2;
        // A session whose players the launch started has begun at the slot's start.
        SetSessionLaunchState(data_, session.id, state, reservee, res.resComplete ? checkout : 0,
                              anyStarted ? atom->start : QTime());
        // The slot's own row follows in the same transaction, so slot and session cannot disagree
        // after an error.
        if (anyStarted) RaiseAtomExtStatus(data_, atom->id, 2);

        // In state 0 nobody has started, and the light is left as it is.
        if (state != 0) {
            // A last line without member number lifts the confirmation. Example with LightOn2d: a
            // member's line with extStatus 0 sets allConfirmed to false, the guest's line after it
            // sets nameOnlySeen, and the light is switched after all.
            const Line& last = lines.back();
            if (testedForConfirmation(last) && last.cliNum == 0) allConfirmed = allConfirmed || nameOnlySeen;
            // A change of players is assumed unless the same client plays on or nobody played
            // before. With 120 as the previous reservee, a new reservee 120 or a joinee 120 gives
            // kLightOn, while 340 without such a joinee keeps the change. Reservee 0 is handled
            // apart, because two unknown bookers, 0 and 0, are not the same person.
            int light = kLightOnChangeOfPlayers;
            if (res.resComplete && reservee == 0) {
                if (previousReservee == -1) light = kLightOn;
            } else if (res.resComplete) {
                if (previousReservee == -1 || previousReservee == reservee || (joinee && previousReservee == *joinee))
                    light = kLightOn;
            } else if (previousReservee < 0) {
                light = kLightOn;
            }
            if (!res.resComplete || allConfirmed) switchLight(atom->resId, light, atom->id);
        }
        tx.commit();
        ++outcome_.launched;
    }

    // A sun bed: each line whose start has come gets a session of its own (claimed on the
    // line); the slot counts as launched once none of its lines waits any more.
    void launchTanningLines(int atomId, const std::vector<Line>& lines) {
        for (const Line& l : lines) {
            // A line without a valid start counts as due; one that already has a session is passed
            // over.
            if (l.session != 0 || (l.start.isValid() && l.start > now_)) continue;
            // One transaction per line: a lost claim gives up this line only, and lines launched
            // before it stay committed.
            Transaction tx(db_);
            const auto atom = readUnlaunchedAtom(data_, atomId);
            if (!atom || !ClaimTanningLineSession(data_, l.id)) continue;
            SessionRow session;
            session.atomId = atom->id;
            session.resId = atom->resId;
            session.resDate = atom->date;
            session.toStart = l.start;
            session.toFinish = l.finish;
            // The line's ID serves as session number, so each line of the slot has a session of
            // its own and finishing one closes that line alone.
            session.session = l.id;
            session.tanning = true;
            session.checkoutInTime = 1;
            session.qtyMax = atom->qtyMax;
            if (l.extStatus > 0) {
                session.startTime = l.start;
                session.extStatus = l.extStatus;
                finishPreviousSession(atom->resId, l.start);
            }
            launchedHere_.insert(InsertSession(data_, session));
            if (l.extStatus > 0) switchLight(atom->resId, kLightOn, atom->id);
            // Counted after this line's claim and in the same transaction. With lines at 10:00,
            // 10:20 and 10:40, a walk at 10:25 launches two and one still waits, so the slot stays
            // unlaunched and later walks find it again.
            const bool waiting = scalar(db_,
                                        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND "
                                                       "(Session IS NULL OR Session = 0)"),
                                        {atomId})
                                     .toInt() > 0;
            if (!waiting) ClaimAtomLaunch(data_, atomId);
            tx.commit();
            ++outcome_.launched;
        }
    }

    // The open session of the resource that ends where a launched one begins is finished,
    // without switching: the new session takes the light over. Its reservee, or -1.
    int finishPreviousSession(int resId, const QTime& start) {
        // Today's open sessions as they were before this walk launched any, read once when a
        // launch first needs them.
        if (!openRead_) {
            open_ = OpenSessionsOfDay(data_, today_);
            openRead_ = true;
        }
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            // Only an exact match of end and start counts as the session before; one that ended
            // earlier is left to finishDueSessions.
            if (it->resId != resId || it->toFinish != start || launchedHere_.contains(it->id)) continue;
            // Copied because erase invalidates the iterator. The entry goes so that a further
            // launch on this resource does not pick the same session again.
            const SessionRow row = *it;
            open_.erase(it);
            return finishSession(row, false, false);
        }
        return -1;
    }

    // Closes a session and its lines at the planned end, whatever the time is now. Returns its
    // reservee, 0 when none is stored, or -1 when it was ended at the kiosk, which launchAtom
    // treats like no previous session. The caller holds the transaction.
    int finishSession(const SessionRow& row, bool switchOff, bool checkNext) {
        const int result = row.extStatus == kSessionEndedAtKiosk ? -1 : row.reservee.value_or(0);
        // The reservee is returned even when the claim is lost, as the launch still needs it to
        // choose the light; lines, switching and count belong to whoever closed the session.
        if (!CloseSession(data_, row.id, row.toFinish)) return result;  // another workstation finished it
        CloseSessionBookingLines(data_, row.atomId, row.session);
        if (switchOff) {
            switchLight(row.resId, kLightOff, row.atomId);
            // The switch-off would also darken a following session that has already started, so
            // the light is switched on again for that one.
            if (checkNext && row.toFinish.isValid())
                if (const auto next = StartedSessionAt(data_, row.resId, row.resDate, row.toFinish))
                    switchLight(row.resId, kLightOn, *next);
        }
        ++outcome_.finished;
        return result;
    }

    void finishDueSessions() {
        for (const SessionRow& row : SessionsDueToFinish(data_, today_, now_)) {
            const ResourceFacts res = resource(row.resId);
            // Bonus minutes need a reservee and do not apply to a sun bed. With a planned end of
            // 11:00 and a bonusTime of 5, the session is passed over at 11:04 and finished at
            // 11:05.
            const bool noBonus = row.reservee.value_or(0) == 0 || res.tanning;
            // A session in its bonus minutes is looked at again in the next walk.
            if (!noBonus && res.bonusTime > 0 &&
                now_.msecsSinceStartOfDay() < row.toFinish.msecsSinceStartOfDay() + res.bonusTime * 60000)
                continue;
            // Opened per session, so an error in a later one does not undo those already finished.
            Transaction tx(db_);
            finishSession(row, true, !noBonus);
            tx.commit();
        }
    }

    // Sessions of earlier days were left open over midnight: they end at their planned end.
    // No light is switched; the resource may be in today's use.
    void finishEarlierDays() {
        for (const SessionRow& row : OpenSessionsBefore(data_, today_)) {
            Transaction tx(db_);
            finishSession(row, false, false);
            tx.commit();
        }
    }

    TData& data_;
    QSqlDatabase db_;
    QDate today_;
    QTime now_;
    const SessionControlHooks& hooks_;
    QHash<int, ResourceFacts> resources_;
    std::vector<SessionRow> open_;
    // Kept apart from open_, because an empty list can be the true result and must not be read
    // again.
    bool openRead_ = false;
    QSet<int> launchedHere_;  // sessions this walk launched: not finished by a launch
    SessionWalk outcome_;
};

}  // namespace

SessionWalk ProcessSessions(TData& data, const QDateTime& now, const SessionControlHooks& hooks) {
    return Walk(data, now, hooks).run();
}

int ReprocessSessions(TData& data) { return MendSessionsWithoutStart(data); }

TfrmresControl::TfrmresControl(TData& data, SessionControlHooks hooks, Clock clock, std::function<bool()> paused,
                               QObject* parent)
    : QObject(parent), data_(data), hooks_(std::move(hooks)), clock_(std::move(clock)), paused_(std::move(paused)) {
    setObjectName(QStringLiteral("frmresControl"));
    // Without a clock of the caller's the system time is used.
    if (!clock_) clock_ = [] { return QDateTime::currentDateTime(); };
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer"));
    // Polling each second lets the walk start soon after the minute changes, without aligning the
    // timer to the clock.
    timer_->setInterval(1000);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { TimerTimer(); });
    timer_->start();
}

TfrmresControl::~TfrmresControl() = default;

bool TfrmresControl::TimerTimer() {
    // A timer event delivered while a walk is still running, for example from a nested event loop,
    // is dropped here.
    if (busy_) return false;
    busy_ = true;
    // Resets busy_ on every way out, early returns and exceptions included; otherwise the control
    // would stand still for good.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{busy_};
    if (!ws().ReservController) return false;
    const QDateTime now = clock_();
    const int minute = now.time().minute();
    // Tested before the minute is noted, so a pause does not use the minute up: paused at 10:05:00
    // and released at 10:05:20, the walk still runs for 10:05.
    if (paused_ && paused_()) return false;
    if (minute == lastMinute_) return false;
    // Noted before the walk, so a failing walk is not repeated every second.
    lastMinute_ = minute;
    try {
        const SessionWalk walk = ProcessSessions(data_, now, hooks_);
        if (walk.launched || walk.finished)
            qCInfo(lcSessionControl) << "sessions launched" << walk.launched << "finished" << walk.finished;
    } catch (const DbError& e) {
        // The walk ends here; the next minute starts a fresh one.
        qCWarning(lcSessionControl).noquote() << "session walk failed:" << e.logText();
    }
    // True after a failed walk as well.
    return true;
}

}  // namespace vd
