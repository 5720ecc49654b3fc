#pragma once
// May a member use the club today: his inscriptions (or his company's), memberships, stop
// periods, weekly schedules, bookings of the moment and blocking message. Every test reads what
// it needs and keeps no state; "now" and "day" default to the clock so that tests can fix them.
#include "members/members_hooks.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <vector>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vd {

class Dialect;
struct InscriptionWindow;
class TData;

// A stop period of the client covers the day.
bool IsInStopPeriod(const TData& data, int clientNumber, const QDate& day);
// IsInStopPeriod of several clients in one statement: those a stop period covers on the day.
QSet<int> ClientsInStopPeriod(const TData& data, const std::vector<int>& clientNumbers, const QDate& day);
inline bool IsInStopPeriodToday(const TData& data, int clientNumber) {
    return IsInStopPeriod(data, clientNumber, QDate::currentDate());
}
// A stop period of the member has started and is open until he checks in, or covers today.
bool HasActiveStopPeriod(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());
// A stop period of the member has started and lasts until he checks in again (the one that
// EndStopPeriodAtCheckin ends).
bool HasStopPeriodEndingAtCheckin(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());

// The member's stop periods begun by the day, read at once: one of them waits for his next
// check-in (HasStopPeriodEndingAtCheckin), one of them covers the day (IsInStopPeriod).
struct StopPeriodsOnDay {
    bool endsAtCheckin = false;
    bool coversDay = false;
};
StopPeriodsOnDay StopPeriodsOn(const TData& data, int memberNumber, const QDate& day);

// The client number of the member's company inscriptions (its Number + 1000000), or 0 when the
// club has no companies or the member belongs to none.
int companyClientOf(const TData& data, int memberNumber);
// companyClientOf of several members in one statement (and one look at the companies): each
// member's company client, 0 for none.
QHash<int, int> companyClientsOf(const TData& data, const std::vector<int>& memberNumbers);
// The client has a membership valid on the day: started, not ended, visits not beyond MaxVisits
// (empty counts as 3000).
bool HasValidMembership(const TData& data, int clientNumber, const QDate& day);

// An inscription of the client, or of his company (the company his ClubID names), is valid on
// the day and is not of kind 4. Strict also asks for a membership where memberships are required
// (else a type valid without one) and that no stop period covers the day. False for client 0.
bool IsClientEntitledToday(const TData& data, int clientNumber, bool strict, const QDate& day = QDate::currentDate());
// IsClientEntitledToday (not strict) of many members at once, a few statements per few hundred
// of them: the members among `memberNumbers` who are entitled on the day.
QSet<int> ClientsEntitledOn(const TData& data, const std::vector<int>& memberNumbers, const QDate& day);
// An inscription of the member's company is valid on the day and not of kind 4.
bool IsCompanyOfClientEntitledToday(const TData& data, int clientNumber, const QDate& day = QDate::currentDate());
// An inscription of the client or his company runs on the day by dates and status (visits and kind
// not asked), and no stop period covers the day.
bool HasValidInscriptionToday(const TData& data, int clientNumber, const QDate& day = QDate::currentDate());
// An own inscription of a VIP type is valid on the day, and no stop period covers it.
bool HasValidVIPInscriptionToday(const TData& data, int clientNumber, const QDate& day = QDate::currentDate());
// An inscription of the company (any kind) is valid on the day. False for company 0.
bool HasValidCompanyInscription(const TData& data, int companyNumber, const QDate& day = QDate::currentDate());

// Whether the member's blocking message applies at this workstation's entrance (IPTurngateIn):
// always when he has no blocking-message row or its list is empty, else when one of its lines
// names the entrance.
bool IsBlockMessageForEntrance(const TData& data, int memberNumber);

// The inscription's weekly schedule lets its holder in at `now`: no schedule rows at all, or a
// row of that weekday from 30 minutes before its start until its end.
bool IsInsideInscriptionScheduleNow(const TData& data, int inscriptionId,
                                    const QDateTime& now = QDateTime::currentDateTime());
// The same for a booking on `date` at `time`, with 30 seconds of lead; an invalid or midnight
// time asks the weekday only.
bool IsInsideInscriptionSchedule(const TData& data, int inscriptionId, const QDate& date, const QTime& time);
// The same over the windows themselves (an inscription not yet stored).
bool InsideScheduleWindows(const std::vector<InscriptionWindow>& windows, const QDate& date, const QTime& time);

// Bookings of the moment of a member (booking lines of today, CliType 0). Each answers minus the
// booking line's ID, or 0 when none is found.
// Not cancelled or replaced, starting from ComeAfter minutes ago until ComeBefore minutes ahead;
// the earliest start first.
int FindBookingOfTheMoment(const TData& data, int clientNumber, const QDateTime& now = QDateTime::currentDateTime());
// Not yet confirmed, on a resource that asks for confirmation (ConfirmMethod 1, or 0 with
// ConfirmAllReserv), from ComeAfter minutes ago until ConfirmResHours hours (else ComeBefore
// minutes) ahead, at the latest 23:59.
int FindUnconfirmedBookingOfTheMoment(const TData& data, int clientNumber,
                                      const QDateTime& now = QDateTime::currentDateTime());
// Not cancelled or replaced, from ComeAfter minutes ago until NowBookHours ahead (23:59 at most).
int FindBookingWithinBookHours(const TData& data, int clientNumber, const QDateTime& now = QDateTime::currentDateTime());
// Any status, on the resource, started in the last VisitDuration hours.
int FindRecentBookingOnResource(const TData& data, int clientNumber, int resourceId,
                                const QDateTime& now = QDateTime::currentDateTime());
// The line with that ID, whoever booked it and whatever its status.
int FindBookingLineByID(const TData& data, int bookingLineId);

// The member's standing today: stopped (caption 1177) while a stop period runs, else valid (14)
// when he is entitled today, expiring when his current inscription runs out soon, else not
// valid (125).
// A company's standing as the Companies page's label shows it: caption 14, Expiring when its
// current inscription is about to run out, else Valid, while an inscription of the company is
// valid on the day; caption 125 (Invalid) when it has inscriptions but none valid; caption 0 when
// it has none.
MemberValidity CompanyValidityOf(const TData& data, int companyNumber, const QDate& day = QDate::currentDate());
MemberValidity MemberValidityOf(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());

}  // namespace vd
