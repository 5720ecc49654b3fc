#pragma once
// The visits of one inscription by activity (the active-visits dialog behind bbAct): the general
// line and a line per activity its type may book, with their counts; a visit added on a line
// (an activity up to its limit), taken off a line with its visit row, or moved between lines.
#include "desk/inscription_visits.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;
struct TUser;

inline constexpr int kMsgActivityAtLimit = 113;
inline constexpr int kMsgVisitRemoved = 337;  // %1 date, %2 check-in, %3 the line's name
inline constexpr int kActivityNoLimit = 10000;
// The general line and at most 49 activities.
inline constexpr int kMaxActivityLines = 50;

struct ActivityVisitLine {
    QString name;
    int bookGroup = 0;               // 0: the general line
    int limit = kActivityNoLimit;    // the activity's Visits, 10000 when empty
    int count = 0;
};
// Line 0 (caption 267) counts the inscription's VisitsDone less the activities' counters, at
// least 0; then the activities of its type in the order of their rows.
std::vector<ActivityVisitLine> ReadActivityVisitLines(const TData& data, int inscriptionId);

struct ActivityVisitStep {
    bool done = false;
    int message = 0;  // 113 at an activity's limit
};
// bbplus: a staff visit of today registered on the inscription (its own rules and messages
// apply) and, on an activity line, the activity's counter raised, in one transaction. An activity
// at its limit: 113 and nothing written. The line's count follows.
ActivityVisitStep AddActivityVisit(TData& data, int memberNumber, int inscriptionId, ActivityVisitLine& line,
                                   const InscriptionVisitHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());

// The visit rows a removal on the line may take, oldest first.
struct VisitCandidate {
    int visitId = 0;
    QDate date;
    QTime checkin;
    QString name;  // caption 267 without a resource, else the resource's name
};
std::vector<VisitCandidate> ActivityVisitCandidates(const TData& data, int memberNumber, int inscriptionId, int bookGroup);

// bbMinus with the visit row chosen: the row deleted, the inscription's VisitsDone and the
// activity's counter lowered, and the edit log's line (337) written, all in one transaction;
// nothing when the row, the counter or the line's count is gone. The line's count follows.
bool RemoveActivityVisit(TData& data, int memberNumber, int inscriptionId, ActivityVisitLine& line, const VisitCandidate& visit,
                         const TUser& user);

// btMove: one visit moved from one line to another; only the activities' counters change (the
// general line's count is derived). A target activity at its limit: 113; nothing when the source
// is empty or its counter gone.
ActivityVisitStep MoveActivityVisit(TData& data, int memberNumber, int inscriptionId, ActivityVisitLine& from, ActivityVisitLine& to);

}  // namespace vd
