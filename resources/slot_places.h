#pragma once
// The bookable time slots (atoms, table Reservations) and the places taken on them. The one
// write path of the table: every screen and routine that makes, changes or removes an atom goes
// through here.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace vd {

class PreparedStatement;
class TData;

// The key of an atom: at most one atom exists per resource, date and start time.
struct AtomKey {
    int resId = 0;
    QDate date;
    QTime start;
};

// An atom as stored.
struct AtomRow {
    int id = 0;
    int resId = 0;
    QDate date;
    QTime start;
    QTime end;
    int qtyBooked = 0;
    int qtyMax = 0;
    int status = 0;
    int launchStatus = 0;
    bool iBlocked = false;  // not bookable over the internet
    bool cBlocked = false;  // not bookable on the client kiosk
    int agendaId = 0;       // the agenda row the slot belongs to; 0 none
};

// A resource's MaxQty as a new atom's QtyMax: empty stays empty.
std::optional<int> capacityValue(const QVariant& maxQty);

// A time of day as the atoms, schedules and booking lines store it ("HH:mm:ss").
QVariant slotTimeValue(const QTime& time);

// The atom on the key; nothing when there is none.
std::optional<AtomRow> FindAtom(const TData& data, const AtomKey& key);
std::optional<AtomRow> ReadAtom(const TData& data, int atomId);

// The standard new atom on the key when it is missing: QtyMax `qtyMax` (empty when the resource's
// MaxQty is empty: a slot without a place count, never full), QtyBooked 0, Status 0,
// LaunchStatus 0, IBlocked false, every other field empty. Two workstations that make one slot
// at once make one atom: the insert gives way to the one already there (or being committed by
// another workstation) and the atom is read back. The atom's ID.
int EnsureAtom(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax);
// The same, the atom as it was found or made (read once, not held).
AtomRow EnsureAtomRow(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax);
// The same, the atom held until the caller's transaction ends (one is required): one found is
// read with its row locked, one made is the transaction's own insert (`made` then true: no other
// workstation sees it, so no line is on it yet). One statement for a slot that exists, two for
// one that is made.
AtomRow EnsureHeldAtomRow(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax, bool* made = nullptr);
// What the caller knows of the slot it holds: `likelyMissing`, it found none on the key inside
// its transaction (the insert is tried first, and the slot held as found when another desk made
// it since: one statement for a slot made); `places` above 0, a slot made takes them at once
// when they fit in `qtyMax` (its qtyBooked then holds them, as ClaimSlotPlaces would have
// claimed them), else it is made with none.
struct HeldAtomRequest {
    bool likelyMissing = false;
    int places = 0;
};
AtomRow EnsureHeldAtomRow(TData& data, const AtomKey& key, const QTime& end, std::optional<int> qtyMax, bool* made,
                          const HeldAtomRequest& request);
// The atoms of a resource dated `from` to `to`, by ID (a key held twice in an older database:
// its first is the one FindAtom answers); with `starts` only those starting at one of them.
std::vector<AtomRow> AtomsOfResource(const TData& data, int resId, const QDate& from, const QDate& to,
                                     const std::vector<QTime>& starts = {});
// "StartTime IN (?, ...)" of `column` and its values: the slots starting at one of `starts`.
QString SlotStartsCondition(const QString& column, const std::vector<QTime>& starts, QVariantList& params);
// Standard new atoms in bulk, one prepared insert for all of them (the generators' loops). An
// atom that exists already on its key is left as it is.
class NewAtomWriter {
public:
    explicit NewAtomWriter(TData& data);
    ~NewAtomWriter();
    NewAtomWriter(const NewAtomWriter&) = delete;
    NewAtomWriter& operator=(const NewAtomWriter&) = delete;
    // True when the atom was made.
    bool add(const AtomKey& key, const QTime& end, std::optional<int> qtyMax);
    int made() const { return made_; }

private:
    TData& data_;
    std::unique_ptr<PreparedStatement> insert_;
    int made_ = 0;
};

// The same with the capacity taken from the resource's MaxQty (empty when it is empty or the
// resource is gone).
int EnsureResourceAtom(TData& data, const AtomKey& key, const QTime& end);

// Moves an atom to another date and times (an event moved to another day) and sets its
// capacity, open and not launched; its booked count is the one given. False when it is gone.
bool MoveAtom(TData& data, int atomId, const AtomKey& to, const QTime& end, std::optional<int> qtyMax, int qtyBooked);

// Sets fields of an atom (names of the table's columns). An empty LaunchStatus is stored as 0.
// False when the atom no longer exists.
bool UpdateAtom(TData& data, int atomId, QVariantMap values);

// Stores the places taken on the slot (the booking lines' count, see CountBookedPlaces).
bool SetAtomBookedCount(TData& data, int atomId, int places);

// Claims `places` (0 or more) on the slot, inside the writing transaction, in one statement that
// succeeds only while they fit: the stored places taken plus `places` within QtyMax (an empty
// QtyMax or one of 0 or less is no limit). The slot's row stays locked until the transaction
// ends. False, with nothing written, when they do not fit or the slot is gone (message 61).
bool ClaimSlotPlaces(TData& data, int atomId, int places);
// Gives the slot LaunchStatus 0 while it has none, in one conditional statement. False when it
// had one (or is gone).
bool FillAtomLaunchStatus(TData& data, int atomId);
// The slot as stored now, its row locked until the caller's transaction ends (one is required);
// nothing when it is gone.
std::optional<AtomRow> LockAtom(TData& data, int atomId);

// Lowers the places booked on the slot by `places`, never below 0. False when the slot no
// longer exists (nothing is written then).
bool ReleaseSlotPlaces(TData& data, int atomId, int places);
// A member booked and present at once (a pass at a self-service reader): one place booked and
// one come more, the session started. False when the slot no longer exists.
bool AddSlotAttendance(TData& data, int atomId);

// Deletes the slots from `from` on whose resource no longer exists (earlier slots stay); inside
// the caller's transaction. The number of slots deleted.
int DeleteSlotsOfMissingResources(TData& data, const QDate& from);

// The slots of the agenda-mode planner's rows (ResAgenda, reservations/agenda_rows.h): a slot
// belongs to at most one agenda row, named by its AgendaID (empty: none).
// The slots of the agenda row, earliest first (date, start, ID).
std::vector<AtomRow> AgendaAtoms(const TData& data, int agendaId);
// Takes the slot for the agenda row inside the caller's transaction, in one statement that
// succeeds only while the slot belongs to no row or to this one already; with `end` and
// `qtyMax` it also sets EndTime and QtyMax. The slot's row stays locked until the transaction
// ends, so two desks taking one slot for two rows never both succeed. False, with nothing
// written, when another row holds the slot or it is gone.
bool ClaimAtomForAgenda(TData& data, int atomId, int agendaId, std::optional<QTime> end = std::nullopt,
                        std::optional<int> qtyMax = std::nullopt);
// Releases (AgendaID emptied) every slot of the agenda row that lies outside the span of slots
// of `first`'s resource on `first`'s date that start from first.start up to `lastStart`, in one
// statement; an invalid `lastStart` (a row of no slot length) releases every slot of the row.
// The slots and their lines stay. The number released.
int ReleaseAgendaAtomsOutside(TData& data, int agendaId, const AtomKey& first, const QTime& lastStart);

// Removes the resource's atoms dated `from` or later that nothing hangs on: no places taken, no
// booking line of any status, no waiting line, not blocked (for everybody, online or on the
// kiosk), no coach, no memo, no agenda item. Kept atoms keep their lines and waiting lines. The
// atoms are locked before they are tested, so a line another desk is writing is waited for.
// The number removed. Inside the caller's transaction when there is one.
int DeleteEmptyAtomsFrom(TData& data, int resId, const QDate& from);
// Gives every atom of the resource dated `from` or later the capacity `qtyMax` (the resource's
// capacity changed), in one statement. The number changed.
int SetCapacityOfAtomsFrom(TData& data, int resId, const QDate& from, int qtyMax);
// The same as a claim against the places taken, inside the caller's transaction (one is
// required): the statement holds the atoms' rows until the transaction ends, so a desk claiming
// a place on one of them (ClaimSlotPlaces) either committed before, and its place is counted
// here, or waits and then claims against the new capacity. Nothing when an atom holds more
// places than `qtyMax` (a capacity of 0 or less is no limit): the caller rolls back. Else the
// number of atoms changed.
std::optional<int> ClaimCapacityOfAtomsFrom(TData& data, int resId, const QDate& from, int qtyMax);
// Removes every atom of the resource dated `from` or later (the resource goes).
int DeleteAtomsFrom(TData& data, int resId, const QDate& from);

// The session side of a slot (the session control and the check-in of a booking).
// Marks the slot launched unless it is so already, in one conditional statement, so that of two
// workstations launching one slot only one does: true for that one.
bool ClaimAtomLaunch(TData& data, int atomId);
// Raises the slot's session state to `extStatus` when it is below it. False when it was not.
bool RaiseAtomExtStatus(TData& data, int atomId, int extStatus);
// A booked client confirmed his arrival: one more come, and the slot confirmed (1) unless it is
// confirmed or started already. False when the slot no longer exists.
bool AddAtomConfirmation(TData& data, int atomId);
// The slot's light went on at `at` (LightOn); with `onlyWhenEmpty` only while LightOn is empty.
// False when the slot does not exist (or its LightOn was set already).
bool SetAtomLightOn(TData& data, int atomId, const QTime& at, bool onlyWhenEmpty);
// A relay command for the slot's light failed (LightCnt 1, shown as a light failure).
bool MarkAtomLightFailed(TData& data, int atomId);

}  // namespace vd
