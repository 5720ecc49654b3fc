#pragma once
// The member's day list at the reservation kiosk without its window: one line per slot (atom)
// of the day of the chosen booking group (or of every group on the activity choice, with a
// common list), with the activity, its time, capacity, places booked and free, its room and
// the Book column's caption. The lines and their places are read in two statements, however
// many slots and booking lines the day holds. Booking a line is the kiosk's booking road.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kMsgBookNextSlot = 238;  // %1 the next slot's start
constexpr int kCaptionListFull = 1152;
constexpr int kCaptionListBook = 724;

// The colours of the list.
constexpr unsigned kKioskListCell = 0x00D0C0AF;
constexpr unsigned kKioskListCurrent = 0x00C0C0C0;
constexpr unsigned kKioskListWhite = 0x00FFFFFF;
constexpr unsigned kKioskGreenBook = 0x00008000;
constexpr unsigned kKioskYellowBook = 0x0000FFFF;
constexpr unsigned kKioskRedBook = 0x000000FF;

struct KioskDayListOptions {
    int groupId = 0;                 // the chosen group
    std::vector<int> choiceGroups;   // the groups on the activity choice, in button order (common list)
    QDate date;
    QDateTime now;
    bool hidePast = true;            // cbAllday
    bool nowMode = false;
    int language = -1;               // the member's language for the Book caption
};

struct KioskListLine {
    int atomId = 0;
    int resId = 0;
    QString name;             // the resource
    QDate resDate;
    QTime start, end;
    std::optional<int> qtyMax;     // the slot's QtyMax; empty: no place count
    std::optional<int> resMaxQty;  // the resource's MaxQty
    int booked = 0;           // places taken (in the free-booking window: the confirmed ones)
    std::optional<int> free;  // places left; empty without a place count
    QString room;             // an activity's court or room
    int bookCaption = kCaptionListBook;
    QString book;             // the Book column's text
    bool freeBook = false;    // the slot lies in the free-booking window
    bool noFree = false;      // no place left (unconfirmed places counted as taken)
    bool takeOver = false;    // in the window, full of unconfirmed lines: booking takes one over
    bool resNext = false;
    bool resComplete = false;
    bool isActivity = false;
};

// The list of the options' day. A SubscrRes group lists its events from that day on.
std::vector<KioskListLine> BuildKioskDayList(const TData& data, const KioskDayListOptions& options);

// The slot that follows the line's on the same day, offered after a booking of a resource with
// ResNext: the list built again with `options` (the slot made when missing) and the next slot's
// line in it. Nothing when the resource offers no following slot, there is none, it is not in
// the list (blocked, say), or it has no place left (a whole court booked at all, or its places
// all taken).
std::optional<KioskListLine> NextListSlot(TData& data, const KioskListLine& line, const KioskDayListOptions& options);

// The Book column's colours.
struct KioskListPaint {
    unsigned brush = kKioskListCell;
    unsigned font = kKioskListWhite;
};
KioskListPaint KioskListBookColour(const KioskListLine& line);

// A touch on Book books the line: a place is free or the slot has no place count.
inline bool KioskListLineBookable(const KioskListLine& line) { return !line.resMaxQty || line.free.value_or(1) != 0; }

}  // namespace vd
