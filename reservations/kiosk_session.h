#pragma once
// What the screens of the reservation kiosk share while one member uses it: who he is, the day
// and activity group he chose, how far along the booking path he went and in which mode. The
// kiosk owns one; the calendar, the activity choice and the booking screens read and write it
// through the reference they are given. A new identification starts from `KioskSession{}`
// with only the member's fields filled in, so nothing of the previous member carries over.
#include "core/base/money.h"

#include <QDate>
#include <QTime>
#include <QString>

namespace vd {

// How far along the booking path the member went.
constexpr int kKioskStepNone = 0;
constexpr int kKioskStepCalendar = 1;
constexpr int kKioskStepActivity = 2;

struct KioskSession {
    // The identified member; 0 while the kiosk is idle.
    int memberNumber = 0;
    int memberLanguage = -1;  // the member's language for the texts put to him (-1: the program's)
    QString memberName;       // full name as greeted
    int idMethod = 0;
    Money minutesCredit;      // Members.Minutes

    int ClientMaxDays = 0;    // days ahead he may book (0: the workstation's MaxResDays)
    QDate ChosenDate;         // the day chosen for booking; yesterday when none is chosen
    int ChosenGroup = 0;      // BookGroupNames.ID chosen on the activity choice; 0 none
    int KioskStep = kKioskStepNone;
    bool JoinMode = false;    // booking as second player
    bool ClientIsVIP = false;
    bool ClientIsStudent = false;
    bool NowMode = false;     // booking an activity of the next hours
    bool ShiftMode = false;   // moving an existing booking to another day
    int lineToMove = 0;       // ShiftMode: the member's booking line being moved
    // The earliest moment he may book again (free-booking rule): a time of day, and the day it
    // belongs to (invalid date: today); an invalid time means no restriction.
    QTime FreeBookingAfterTime;
    QDate FreeBookingAfterDate;

    bool identified() const { return memberNumber > 0; }
};

// The idle state: no member, no day chosen (yesterday), no group.
inline KioskSession IdleKioskSession(const QDate& today) {
    KioskSession s;
    s.ChosenDate = today.addDays(-1);
    return s;
}

}  // namespace vd
