#pragma once
// The desk's list of a member's bookings of today, without its window: his member lines of the
// day with their resource, the places they count and their status text, and his arrival for one
// of them (the reservation check-in, whose claim on the line lets one arrival through however
// often, and from however many desks, it is asked for).
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

struct TodaysBookingRow {
    int id = 0;
    QTime startTime;
    QString name;     // the resource's name
    int idBook = 0;   // its booking group
    int qtyCalc = 0;  // QtyBooked of a member line, else 1
    int status = 0;
    int extStatus = 0;
    int topayAfterCancel = 0;
    QString statusStr;  // the status caption, "*" after it once the session was confirmed
};

// The member's own member lines dated `day` on a resource that exists, whatever their status,
// by start. Captions in the workstation's language.
std::vector<TodaysBookingRow> LoadTodaysBookings(const TData& data, int memberNumber, const QDate& day);

// The arrival button: nothing while `busy` is set (an arrival still running); otherwise the line
// is checked in as the desk checks bookings in (`userId` the desk's user), `busy` set meanwhile
// and cleared afterwards, also after an error. True when the line came.
bool RegisterTodaysArrival(TData& data, int lineId, int userId, bool& busy);

}  // namespace vd
