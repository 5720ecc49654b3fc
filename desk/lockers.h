#pragma once
// The club's changing-room lockers (Lockers1) and the last locker given per point of sale
// (MaxLockers): this is their write path. A locker is taken only by the statement that takes it
// while it is free (WHERE ID = ? AND Status = 0), so two desks never hand out one locker; the
// daily release is claimed by moving the point of sale's EmptyDate, once a day. Every write that
// takes both takes its Lockers1 rows first and the MaxLockers row last.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vd {

class TData;

struct LockerRow {
    int id = 0;
    int nr = 0;
    int status = 0;  // 0 free, 1 taken
    int gender = 0;  // 0 men, 1 women
    int pos = 0;
    QString address, module;
    int line = 0;
    int port = 0;
    int cliNum = 0;    // holder; 0 none
    int linkedId = 0;  // output of the locker alarm system; 0 none
};

std::optional<LockerRow> FindLocker(const TData& data, int id);
std::optional<LockerRow> FindLockerByNumber(const TData& data, int pos, int gender, int nr);
// The locker a member holds at a point of sale.
std::optional<LockerRow> HeldLocker(const TData& data, int pos, int memberNumber);
// The lockers of one gender, of one point of sale when pos > 0, by point of sale and number.
std::vector<LockerRow> ListLockers(const TData& data, int gender, int pos = 0);
// The free lockers of one gender over all points of sale (the give-key list).
std::vector<LockerRow> FreeLockersOfGender(const TData& data, int gender);

// Takes the locker for the member while it is free; false when it is taken (or gone).
bool ClaimLocker(TData& data, int lockerId, int memberNumber);
// Frees one locker (Status 0, no holder).
void FreeLocker(TData& data, int lockerId);

// The next free locker of a point of sale and gender after the last one given, stepping `step`
// lockers on in number order (past the last one it starts again at the first and stops
// stepping), then the first free one from there, wrapping; taken for the member and recorded as
// the last given (MaxM for gender 0 or with noGender, else MaxF). Empty when none is free.
std::optional<LockerRow> AssignNextFreeLocker(TData& data, int pos, int gender, int memberNumber, int step,
                                              bool noGender);

// The keypad's choice: 0 taken for the member; 284 no such locker; 285 it is taken.
int PickLocker(TData& data, int pos, int gender, int nr, int memberNumber, int* lockerId = nullptr);

// Once a day per point of sale: empties its last-given numbers, sets EmptyDate to today and frees
// its lockers, in one transaction. Nothing at a pos below 0 or when the day's release was done
// (by this or another workstation). True when this call released.
bool ReleaseLockersOfDay(TData& data, int pos, const QDate& today = QDate::currentDate());

// Adds lockers from..until (none when until < from) of a gender and point of sale; a number that
// exists there (also one another desk adds at the same moment) is made free again, never added
// twice. The number of lockers written.
int AddLockerRange(TData& data, int from, int until, int gender, int pos);
// "A locker with this number exists already at that point of sale and gender."
constexpr int kMsgLockerNumberTaken = 6340;
// The edit dialog's save: outputs, gender and point of sale; the locker becomes free. 0 saved (or
// the locker is gone); kMsgLockerNumberTaken when another locker has its number where it moves
// to, and nothing changes.
struct LockerEdit {
    QString address, module;
    int port = 0;
    int line = 0;
    int linkedId = 0;
    int gender = 0;
    int pos = 0;
};
int SaveLockerEdit(TData& data, int lockerId, const LockerEdit& edit);
void DeleteLocker(TData& data, int lockerId);

// The give-key dialog: the member takes the free locker and gets a key link with its number.
// 154 when a locker of that number and gender is taken (nothing changes); else 0 and the new
// link's IDLink in *idLink.
int GiveKey(TData& data, int lockerId, int memberNumber, const QString& fullName, int* idLink = nullptr);

// Frees the locker a member's key link stood for: the taken locker whose number is the link's
// key number (TrNo), of the member's gender, held by him or by nobody recorded (a key given at the
// register). Nothing when the key number is no locker number ("A7") or the member has no gender.
// Runs in the caller's transaction.
void FreeLockerOfKeyLink(TData& data, const QString& trNo, int memberNumber);

// The locker step of a locker terminal for one member; the screen's questions and the opening
// are its hooks. Results: 0 a locker given (or the keypad left without a choice), 1 none free,
// 2 or 3 the member's gender is not served here (checkinGender not 0, or 0), 4 his own locker
// found (to be reopened). A locker given here is only held (claimed) until finish(): opened when
// the pass was registered, freed again when it was not; his own locker is opened by finish(true)
// too, and left as it is by finish(false).
class LockerTerminal {
public:
    struct Hooks {
        // Message 270 about his own locker: true (Yes) frees it.
        std::function<bool(int lockerNr)> askFreeOwn;
        // The keypad; the locker it took (PickLocker), 0 when left without a choice.
        std::function<int(int gender)> pickLocker;
        // Opens a locker (OpenLockerOutput).
        std::function<void(const LockerRow&)> open;
        // The number shown beside caption 517; 0 hides it.
        std::function<void(int lockerNr)> show;
    };
    LockerTerminal(TData& data, Hooks hooks) : data_(data), hooks_(std::move(hooks)) {}

    int HandleLockerAtCheckin(int memberNumber, int gender);
    // The pass the step was for: accepted opens the locker given, refused frees it.
    void finish(bool accepted);
    // The locker given and not yet finished; 0 none.
    int pendingLocker() const { return pending_ ? pending_->id : 0; }

private:
    TData& data_;
    Hooks hooks_;
    std::optional<LockerRow> pending_;
    int pendingMember_ = 0;
    bool pendingOwn_ = false;  // the pending locker is the one he held already
};

// The club's points of sale (Pos, Name), for the lockers' point-of-sale boxes.
std::vector<std::pair<int, QString>> LockerPointsOfSale(const TData& data);

// A locker's state as the lockers list shows it: caption 693 taken (Status 1), else 827 free.
QString LockerStatusText(int status);

// The key status dialog's battery: level / 255 x 100, rounded, followed by "%".
QString KeyBatteryText(int level);

}  // namespace vd
