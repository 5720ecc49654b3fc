/*
 * Builds the panels of a sun-bed group for one member and turns a click on a panel into a booking.
 * Loading a panel fills its bed data once and then works out its state, which a clock can have
 * renewed when a shown time runs out. A click checks the member's limits, derives the start from
 * the panel's bed state, fits his minutes into the free time and asks for consent before it books.
 * Each function takes the current moment as an argument, so one click works with a single time
 * throughout.
 */
#include "reservations/kiosk_tanning.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "resources/sunbenches.h"

#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <cstdlib>

namespace vd {

QString KioskLongTime(const QTime& t) {
    // The long time format of the locale without its time zone: a time of day has none.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Removing the zone letter can leave a space behind, hence the trim: "h:mm:ss AP t" becomes
    // "h:mm:ss AP".
    format.remove(QLatin1Char('t'));
    return t.toString(format.trimmed());
}

namespace {

// Today's slot of the resource that holds `start`, the earliest of them; 0 when none.
BookingSlot slotHolding(const TData& data, int resId, const QDate& day, const QTime& start) {
    BookingSlot slot;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, StartTime FROM Reservations WHERE ResID = ? AND resDate = ? "
                                         "AND StartTime <= ? AND EndTime >= ? ORDER BY StartTime, ID"),
                          {resId, day, start, start});
    if (!q.next()) return slot;
    slot.atomId = q.value(0).toInt();
    slot.resId = resId;
    slot.date = day;
    // The slot's own start, which may lie before the time searched for: a slot from 10:00 to 10:30
    // holds 10:12 and returns 10:00. The caller passes the 10:12 on separately as the session's
    // time.
    slot.start = storedTime(q.value(1));
    return slot;
}

}  // namespace

std::vector<KioskTanningPanel> LoadSunbedPanels(const TData& data, int memberNumber, int bookGroupId, const QDateTime& now) {
    std::vector<KioskTanningPanel> panels;
    if (bookGroupId <= 0 || !scalar(data.database(), QStringLiteral("SELECT ID FROM BookGroupNames WHERE ID = ?"), {bookGroupId}).isValid())
        return panels;
    struct Res {
        int id;
        QString name;
        int bench;
        bool usable;
    };
    // The rows are read to the end first, so this query is finished before the loop below runs its
    // own queries for each bed.
    std::vector<Res> resources;
    for (QSqlQuery q = execSql(data.database(),
                               QStringLiteral("SELECT ID, Name, SB, Active, Visible FROM Resourses WHERE IDBook = ? ORDER BY ID"),
                               {bookGroupId});
         q.next();)
        resources.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toBool() && q.value(4).toBool()});
    for (const Res& r : resources) {
        // The limit counts panels built, not resources read, so a resource that is skipped takes
        // no place on the screen.
        if (int(panels.size()) >= kKioskTanningPanels) break;
        if (!r.usable || r.bench <= 0) continue;
        const int minutes = GetTanningMinutes(data, memberNumber, r.bench);
        if (minutes <= 0) continue;
        const std::optional<QVariantMap> bench = SunbenchRow(data, r.bench);
        if (!bench) continue;
        KioskTanningPanel p;
        p.bed.InUse = true;
        p.bed.ResID = r.id;
        p.bed.BookGroupID = bookGroupId;
        p.bed.SunbedID = r.bench;
        p.bed.ActivationTime = bench->value(QStringLiteral("ActivationTime")).toInt();
        p.bed.CoolDownTime = bench->value(QStringLiteral("CoolDownTime")).toInt();
        p.bed.Info = bench->value(QStringLiteral("Info")).toString();
        p.bed.Minutes = minutes;
        p.resourceName = r.name;
        p.machineName = bench->value(QStringLiteral("Name")).toString();
        const QString picture = SunbenchPicturePath(data, bench->value(QStringLiteral("Picture")).toString());
        // A stored picture whose file is missing leaves the path empty, as if the bench had none.
        if (!picture.isEmpty() && QFileInfo(picture).isFile()) p.picture = picture;
        // Comes after the bed's fields are filled, because the state is looked up by its ResID.
        RefreshSunbedPanel(data, p, now);
        panels.push_back(std::move(p));
    }
    return panels;
}

// Only the bed and the view are involved; the names and the picture stay as they were loaded.
void RefreshSunbedPanel(const TData& data, KioskTanningPanel& panel, const QDateTime& now) {
    panel.view = ShowSunbedPanelState(data, panel.bed, GetSunbedState(data, panel.bed.ResID, now), now);
}

bool SunbedPanelNeedsRefresh(const TSunbedPanel& bed, const QDateTime& now) {
    if (!bed.InUse) return false;
    const QTime t = now.time();
    switch (bed.State) {
    case sbFREE: return bed.FreeUntil.isValid() && t >= bed.FreeUntil;
    // A session without a finish time asks for a refresh at once, whereas a closed bed without one
    // has nothing to wait for and is left alone.
    case sbINSESSION: return !bed.FinishTime.isValid() || t.secsTo(bed.FinishTime) <= 0;
    default: return bed.FinishTime.isValid() && t.secsTo(bed.FinishTime) <= 0;
    }
}

QTime TanningSessionStart(const TSunbedPanel& bed, const QDateTime& now) {
    return bed.State == sbFREE ? GetNextFullMinute(now.time()) : bed.FinishTime;
}

TanningFit FitTanningSession(const QTime& start, const QTime& freeUntil, int minutes, int activation, int coolDown) {
    TanningFit f;
    f.minutes = minutes;
    // An invalid time, or a free time that ends before the start, counts as no gap at all.
    const int gapSecs = freeUntil.isValid() && start.isValid() ? std::max(0, start.secsTo(freeUntil)) : 0;
    const int need = minutes + activation + coolDown;
    // Compared in seconds, so an exact fit passes: 20 minutes with 3 of activation and 5 of
    // cool-down need 1680 seconds.
    if (need * 60 <= gapSecs) return f;
    // Activation and cool-down are kept whole and only the session shrinks. With those 20, 3 and 5
    // minutes, a gap of 25 minutes leaves 17, which is offered; a gap of 17 leaves 9, below half
    // of 20, and is refused.
    const int fit = gapSecs / 60 - activation - coolDown;
    if (fit < minutes / 2) {
        f.message = kMsgTanningNoTimeLeft;
        f.minutes = 0;
        return f;
    }
    f.ask = true;
    f.minutes = fit;
    return f;
}

KioskTanningOutcome KioskTanningClick(TData& data, const KioskSession& session, const KioskTanningPanel& panel,
                                      const KioskTanningHooks& hooks, const QDateTime& now) {
    KioskTanningOutcome out;
    const auto tell = [&](int message, const QStringList& args = {}) {
        // The message is recorded even without a hook to show it, so the caller can still read the
        // refusal from the outcome.
        out.message = message;
        if (hooks.tell) hooks.tell(message, args);
        return out;
    };
    const auto ask = [&](int message, const QStringList& args) { return hooks.ask && hooks.ask(message, args); };
    const QDate today = now.date();
    const int member = session.memberNumber;
    if (HasTanningBookingOnDate(data, member, today)) return tell(kMsgTanningBookedThatDay);
    if (IsTanningWeekLimitReached(data, member, today)) return tell(kMsgTanningWeekLimit);
    // A return of `out` without `tell` ends the click silently, with no message and no line.
    if (!panel.bed.InUse || panel.bed.ResID <= 0) return out;
    const WorkstationSettings& s = ws();
    // The sign is dropped because a negative result is an entitlement too; only 0 means that none
    // was found.
    const int entitlement = std::abs(FindInscriptionForBooking(data, member, panel.bed.BookGroupID, 0, today, QTime(), now));
    if (s.OnlyActivitiesInscr && entitlement == 0 && !s.BookMinCardWithoutInscr) return tell(kMsgKioskNoInscription);

    const QTime start = TanningSessionStart(panel.bed, now);
    if (!start.isValid()) return out;
    // His minutes as they stand now: the panel may have been loaded a while ago.
    const int minutes = GetTanningMinutes(data, member, panel.bed.SunbedID);
    if (minutes <= 0) return out;
    const TanningFit fit = FitTanningSession(start, panel.bed.FreeUntil, minutes, panel.bed.ActivationTime, panel.bed.CoolDownTime);
    if (fit.message) return tell(fit.message);
    // A No here ends the click before the confirmation below, so a member whose session is
    // shortened answers two questions.
    if (fit.ask && !ask(kMsgTanningShorterSession, {QString::number(minutes), QString::number(fit.minutes)})) return out;

    if (!ask(kMsgConfirmTanningSession, {panel.resourceName, KioskLongTime(start)})) return out;
    // Looked up by the start he has just confirmed, which does not move while he answers.
    const BookingSlot slot = slotHolding(data, panel.bed.ResID, today, start);
    if (slot.atomId <= 0) return out;
    TanningSessionRequest req;
    req.actTime = start;
    // The fitted minutes, not his full ones, go into the request, so a shortened session is
    // requested at the length he accepted.
    req.minutes = fit.minutes;
    req.clientIsVIP = session.ClientIsVIP;
    req.clientIsStudent = session.ClientIsStudent;
    req.nowMode = session.NowMode;
    const MemberBookingOutcome booked = BookClient(data, slot, member, req, hooks.booking, now);
    if (!booked.booked()) {
        // A refusal from the booking is told like the ones above; without a message it stays
        // silent, and the line id remains 0 either way.
        if (booked.message) tell(booked.message, booked.args);
        return out;
    }
    out.lineId = booked.lineId;
    out.minutes = fit.minutes;
    return out;
}

}  // namespace vd
