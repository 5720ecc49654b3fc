#pragma once
// The road of a pass at a secondary gate: behind it lie resources whose time slots run during
// the day, and a member goes in only into the slot that runs now, with room, on an inscription
// whose type allows the slot's booking group, within his age, gender and dues; he is booked into
// the slot on the spot and enters on that booking line.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

namespace vd {

class TData;

// The time slot that runs now behind this workstation's gate, with its resource.
struct GateActivitySlot {
    int atomId = 0;      // Reservations.ID
    int resId = 0;
    QDate day;
    QTime start;
    QTime end;
    int qtyBooked = 0;   // places taken
    bool blocked = false;  // the slot's Status 1
    int bookGroup = 0;   // the resource's IDBook
    int maxQty = 0;      // the resource's places per slot; 0 no limit
    bool oneVisit = false;
};

// The slots of today of the active resources behind the gate (Turngate = IPTurngateIn at a
// secondary network relay gate, else POS1 or POS2 = Pos) that started or start within
// ComeBeforeAuto minutes and have not ended: the one that started latest. Nothing when none.
std::optional<GateActivitySlot> FindGateActivitySlot(const TData& data, const QDateTime& now = QDateTime::currentDateTime());

// The re-entry at a secondary gate: a member who went in on the running slot's OneVisit resource
// within VisitDuration hours is let in again on his booking line of it (minus its ID); 0 when
// the admission must run.
int GateActivityReentry(const TData& data, int clientId, const QDateTime& now = QDateTime::currentDateTime());

// The admission at a secondary gate, the first failure giving its check code: 13 no valid
// inscription; 16 no slot runs; 17 the slot is full or blocked; 14 no inscription whose type
// allows the slot's group; 15 its visits of the activity are used up; 21 (StrongCheck) no
// inscription entitles him to book it; 22 age; 25 gender; 9 dues (BlockCheckin). Then he is
// booked into the slot (the booking's 6, 7 or 15 when its rules refuse him, 17 when its last
// place went meanwhile, 21 when they refuse him without a reason): minus his line on the slot;
// `written` says whether that line was written for this pass.
int AdmitAtGateActivity(TData& data, int clientId, const QDateTime& now = QDateTime::currentDateTime(), bool* written = nullptr);

}  // namespace vd
