#pragma once
// What the card-link dialogs do, without a window: a code read at the desk becomes a member's
// first or second card code or a staff user's code, or a key of the key system is written for
// the person; the key writer's status answer ends the dialog. A code names one person: one that
// anybody holds (the person himself too) is refused with message 69.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace vd {

class TData;

inline constexpr int kMsgCodeInUse = 69;
// "This member's card code %1 is replaced by his member number on the key. Go on?"
inline constexpr int kMsgKeyReplacesCardCode = 7280;
// "The key was not written: the key reader's port is not open."
inline constexpr int kMsgKeyPortClosed = 7281;

// What the dialog does after a step.
struct CodeLinkOutcome {
    bool close = false;   // the dialog closes
    int message = 0;      // a message by number to show first (69, ...)
    int caption = 0;      // a key write status to show by caption (608 to 619)
};

// The key writer and what a key write asks.
struct KeyWriteDevices {
    // Sends the key's write frame on the key reader's port; false when there is none.
    std::function<bool(const QByteArray& key)> writeKey;
    // Asks message `question`; true for Yes.
    std::function<bool(int question)> confirm;
    std::function<QDate()> today;
};

class CodeLinkSession {
public:
    enum class Person { Member, Staff };
    // `number`: the member's or staff user's Number; `secondCode` links the member's Par2.
    CodeLinkSession(TData& data, Person person, int number, bool secondCode = false);

    // A code read at the desk (a swipe, a key number, a bar code). Member codes are numbers; a
    // staff code is kept as the text read. Linked or refused, the dialog closes.
    CodeLinkOutcome linkCode(std::int64_t code);
    CodeLinkOutcome linkCode(const QString& code);
    // The read button's result: a code only when its low 32 bits, signed, are above 0; else
    // nothing happens and the dialog stays open.
    CodeLinkOutcome readButtonCode(std::int64_t read);

    // A key presented at the key reader while the dialog is open: the first one is written for
    // the person (his card code becoming his number), later ones are not written until the
    // writer answered. A member's card code that names another card is replaced only on Yes.
    CodeLinkOutcome keyPresented(const KeyWriteDevices& devices);
    // The writer's status answer: shown and closing, only after a write was started.
    CodeLinkOutcome writeStatus(int status);

    bool keyReadEnabled() const { return keyReadEnabled_; }
    bool writeStarted() const { return writeStarted_; }
    Person person() const { return person_; }
    bool secondCode() const { return second_; }

private:
    CodeLinkOutcome writeMemberKey(const KeyWriteDevices& devices);
    CodeLinkOutcome writeStaffKey(const KeyWriteDevices& devices);

    TData& data_;
    Person person_;
    int number_;
    bool second_;
    bool keyReadEnabled_ = true;
    bool writeStarted_ = false;
};

// The key a member gets now: his number and the end of his inscription (no date without one).
QByteArray MemberKeyFor(const TData& data, int memberNumber);

// At the self check-in, after the screen accepted a key: the member key is written again when
// the member's inscription now runs past the key's expiry (read on `today`). Only a key that
// carries the member's own number is renewed; nothing is linked or changed in the members
// table. True when a write was sent.
bool RenewMemberKeyAtCheckin(const TData& data, std::int64_t keyNumber, const QByteArray& key, const QDate& today,
                             const std::function<bool(const QByteArray&)>& writeKey);

}  // namespace vd
