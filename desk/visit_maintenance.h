#pragma once
// Staff corrections of what the check-in paths recorded: the visits of an inscription in
// general and per activity (add one, remove one with its visit row, move one between lines), and
// today's key links per group and the keys with an open tab.
#include "desk/inscription_visits.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <utility>
#include <vector>

namespace vd {

class TData;

// One line of the active-visits dialog: line 0 the general one, then the activities of the
// inscription type in the order of its rows.
struct ActivityLine {
    QString name;
    int count = 0;
    int bookGroup = 0;  // 0 the general line
    int limit = 10000;  // an activity's visit limit (10000 when it has none)
};
// The lines of an inscription (at most 49 activities); the general count is the inscription's
// VisitsDone less the activities' counts, at least 0. Empty when the inscription is gone.
std::vector<ActivityLine> ReadActivityVisits(const TData& data, int inscriptionId);

// Adds a visit on a line: 113 when an activity's count has reached its limit; otherwise the visit
// is registered on the inscription (visit type 4, today) with its own refusals, and an activity's
// counter grows. 0 when added, -1 when the registration refused (its message went to hooks).
int AddActivityVisit(TData& data, int memberNumber, int inscriptionId, const ActivityLine& line,
                     const InscriptionVisitHooks& hooks = {}, const QDateTime& now = QDateTime::currentDateTime());

// A visit row that a removal on a line may delete.
struct VisitCandidate {
    int visitId = 0;
    QDate visitDate;
    QTime checkin;
    QString name;  // the general line: the visit's inscription text; an activity: the resource
    int resId = 0;
};
// The member's visit rows on the inscription of that line, by visit ID.
std::vector<VisitCandidate> RemovalCandidates(const TData& data, int memberNumber, int inscriptionId, const ActivityLine& line);
// Removes one visit: the row, the inscription's VisitsDone and an activity's counter go
// together in one transaction, with the member's edit-log line (message 337). False, changing
// nothing, when the row is gone or the line has no visit to take back.
bool RemoveActivityVisit(TData& data, int memberNumber, int inscriptionId, const ActivityLine& line,
                         const VisitCandidate& visit);

// Moves one visit's attribution from one line to another: 113 when the target activity is at its
// limit, -1 when there is nothing to move (same line, an empty source, a missing counter), else 0.
// The inscription's VisitsDone and the visit rows stay.
int MoveActivityVisit(TData& data, int memberNumber, int inscriptionId, const ActivityLine& from, const ActivityLine& to,
                      const QDateTime& now = QDateTime::currentDateTime());

// Today's key links per group number above 0: (group, links).
std::vector<std::pair<int, int>> KeyLinksByGroup(const TData& data, const QDate& today = QDate::currentDate());
// The keys linked today with at least one line on their tab, once each: (TrNo, name).
std::vector<std::pair<QString, QString>> OpenedTransponders(const TData& data, const QDate& today = QDate::currentDate());

}  // namespace vd
