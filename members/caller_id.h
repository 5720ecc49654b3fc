#pragma once
// Who is calling: the caller's number looked up in the phone book (table Phones) among the
// members and the day visitors, the member's inscriptions shown beside him, and the calls not
// answered yet (table MissedCalls, whose one write path this is).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// A number from the line or typed, as the phone book holds it: its digits alone, in their order,
// nothing added or taken away ("+32 (0)9.123.45.67" is "32091234567", never "091234567").
QString CallerBookNumber(const QString& number);

// One person the phone book knows under a number.
struct CallerMatch {
    int clientId = 0;   // member number or day-visitor ID
    bool isMember = false;
    QString name;       // the member's full name; the day visitor's first and last name
    QString status;     // caption 1408 (member) or 443 (day visitor)
    // A day visitor as a booking takes him: last name and first name, his phone's digits.
    bool visitorKnown = false;
    QString visitorName;
    QString visitorPhone;
};

// Everyone whose phone-book number is exactly that of `number`: the members first, then the day
// visitors, each by number. A member or day visitor who no longer exists keeps an empty name.
// No digits: nobody.
std::vector<CallerMatch> FindCallers(const TData& data, const QString& number);

// A member's inscriptions as the caller window lists them, by start date.
struct CallerInscription {
    int id = 0;
    QString typeName;
    QDate start;
    QDate end;
    std::optional<int> maxVisits;
    int visitsDone = 0;
    int status = 0;
};
std::vector<CallerInscription> CallerInscriptions(const TData& data, int member);

// --- missed calls --------------------------------------------------------------------------

struct MissedCall {
    int id = 0;
    QDateTime stamp;
    QString phone;  // as received
};
// A call noted as missed until it is answered; its ID.
int AddMissedCall(TData& data, const QString& phone, const QDateTime& stamp);
// The call answered or deleted; false when it was gone already.
bool DeleteMissedCall(TData& data, int id);
// Every missed call, in one transaction; the number deleted.
int DeleteAllMissedCalls(TData& data);
// The missed calls, oldest first.
std::vector<MissedCall> MissedCalls(const TData& data);

// --- what the caller window asks of the subsystems above members ---------------------------

// The caller handed on to the desk.
struct CallerHandOn {
    int clientId = 0;
    bool isMember = false;
    QString memberName;
    bool visitorKnown = false;
    int visitorId = 0;
    QString visitorName;   // last name, a blank, first name
    QString visitorPhone;  // the day visitor's phone digits
};

struct CallerIdHooks {
    // The booking dialog open on the reservation planner or the court grid (the one-slot dialog
    // first, then the multi-slot dialogs) takes the caller; false when none is open.
    std::function<bool(const CallerHandOn&)> handToBookingDialog;
    // The shown text of an inscription's status.
    std::function<QString(int status)> inscriptionStatusText;
};

}  // namespace vd
