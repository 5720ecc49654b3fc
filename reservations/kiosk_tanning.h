#pragma once
// The tanning screen of the reservation kiosk without its window: the panels of the chosen
// sun-bed group's beds on which the member has minutes, what each shows and when a click on it
// would start a session, how much of his session fits in the bed's free time, and the click
// itself, which asks and tells through hooks and books through BookClient. "Now" is passed in.
#include "reservations/kiosk_session.h"
#include "reservations/member_booking.h"
#include "resources/sunbed_checks.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kKioskTanningPanels = 8;
inline constexpr int kMsgTanningShorterSession = 137;  // %1 his minutes, %2 the minutes that fit
inline constexpr int kMsgConfirmTanningSession = 142;  // %1 the resource, %2 the start
inline constexpr int kMsgTanningNoTimeLeft = 145;
inline constexpr int kMsgKioskNoInscription = 167;

// One panel: the bed, its names and picture, and what its labels show now.
struct KioskTanningPanel {
    TSunbedPanel bed;
    QString resourceName;  // the name label
    QString machineName;   // the bench's name
    QString picture;       // the picture's file; empty when there is none
    SunbedPanelView view;
};

// The panels of the booking group's resources in order, at most kKioskTanningPanels: an active,
// visible resource whose bench exists and on which the member has minutes above 0. An unknown
// group gives none.
std::vector<KioskTanningPanel> LoadSunbedPanels(const TData& data, int memberNumber, int bookGroupId, const QDateTime& now);
// The panel's state again (the clock found an edge).
void RefreshSunbedPanel(const TData& data, KioskTanningPanel& panel, const QDateTime& now);
// Whether the clock must refresh the panel now: free and its free time reached, or in session or
// closed and the time shown run out.
bool SunbedPanelNeedsRefresh(const TSunbedPanel& bed, const QDateTime& now);

// When a click on the panel starts the session: the next whole minute on a free bed, else when
// its session with cool-down ends or it opens again (invalid when it does not open again today).
QTime TanningSessionStart(const TSunbedPanel& bed, const QDateTime& now);

// How much of the member's session fits between `start` and the bed's `freeUntil`.
struct TanningFit {
    int message = 0;   // kMsgTanningNoTimeLeft: not even half of it fits
    bool ask = false;  // kMsgTanningShorterSession offers `minutes` instead of his own
    int minutes = 0;   // the session's minutes
};
TanningFit FitTanningSession(const QTime& start, const QTime& freeUntil, int minutes, int activation, int coolDown);

// What the screen asks and tells the member, in his language (the form fills in the boxes).
struct KioskTanningHooks {
    std::function<bool(int message, const QStringList& args)> ask;   // Yes/No; no hook: No
    std::function<void(int message, const QStringList& args)> tell;  // no hook: nothing shown
    MemberBookingHooks booking;                                     // the booking's own hooks
};

struct KioskTanningOutcome {
    int message = 0;  // the last refusal told, 0 when booked or nothing was to be said
    int lineId = 0;
    int minutes = 0;  // the session's minutes
    bool booked() const { return lineId > 0; }
};
// A time of day in the locale's long time format (with seconds), as the screen shows it.
QString KioskLongTime(const QTime& t);

// A click on a panel: 140 a session today already, 141 the week's sessions used up, 167 no
// inscription where one is required, the fit (145, or 137 asked), 142 asked, then BookClient on
// today's slot of the bed that holds the start (none: not booked).
KioskTanningOutcome KioskTanningClick(TData& data, const KioskSession& session, const KioskTanningPanel& panel,
                                      const KioskTanningHooks& hooks, const QDateTime& now);

}  // namespace vd
