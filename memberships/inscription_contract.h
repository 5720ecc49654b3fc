#pragma once
// The contract side of an inscription: the contract page's rows (the type's booking-group rights
// and the contract reservations made on each group), undoing a group's contract reservations,
// whether every group of a contract type has its reservations, and a new inscription taking over
// the member's open reservations of its period within its limits.
#include "memberships/inscriptions.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTime>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct InscriptionRecord;

inline constexpr int kMsgContractGroupMissing = 179;   // %1: the booking group without contract reservations
inline constexpr int kMsgConfirmUnbookContract = 106;  // undo the contract reservations?
inline constexpr int kMsgLinkOpenReservations = 327;   // %d open reservations can be linked; link them?
inline constexpr int kCaptionContractPage = 979;
inline constexpr int kCaptionNotBooked = 980;

// One booking-group right of the inscription's type.
struct ContractRight {
    int groupId = 0;
    QString groupName;  // AcGr
    std::optional<int> visits, visitsPerMonth, visitsPerWeek, visitsPerDay;
    QString location;   // the resource of the group's first contract row (24 characters), while the current group has rows
};

// One contract reservation as the page shows it.
struct ContractRow {
    int resId = 0;
    int lineId = 0;
    QDate date;
    QTime start;
    int status = 0;     // 1 booked, 0 not
    QString weekday;    // caption 957 .. 963 by ISO weekday
    QString statusText; // "OK" or caption 980
    QString location;   // the resource's name
};

struct ContractPageView {
    std::vector<ContractRight> rights;
    int currentGroup = 0;  // the right shown; 0 when the type has none
    std::vector<ContractRow> rows;  // of the inscription on the current group, by date and start
    int booked = 0;
    int notBooked = 0;
    QString bookedText;     // "n OK"
    QString notBookedText;  // "n " + caption 980
    bool bookVisible = false;    // the group has no contract rows yet
    bool unbookVisible = false;
};

// The page of the inscription of type `typeId` with the right of `currentGroup` shown (0 or a
// group the type has not: its first right).
ContractPageView ReadContractPage(const TData& data, int inscriptionId, int typeId, int currentGroup);

// The name of the first booking group of the type, in the order of the groups' IDs, on which the
// inscription has no contract reservation; nothing when the type is no contract type, lists no
// group, or every group has one.
std::optional<QString> ContractGroupMissing(const TData& data, int inscriptionId, int typeId);

// Undoes the inscription's contract reservations on one group, in one transaction: the member's
// line on each booked slot cancelled once with its give-back and the slot's places counted again
// (a slot or line that is gone is skipped), then every contract row of the group deleted.
struct ContractUnbookResult {
    int linesCancelled = 0;
    int rowsDeleted = 0;
};
ContractUnbookResult UnbookContractGroup(TData& data, int inscriptionId, int groupId, int memberNumber, const QDateTime& now);

// An open reservation of the member as the linking judges it.
struct OpenReservation {
    int lineId = 0;
    int resId = 0;
    int group = 0;        // the resource's booking group; 0 when the resource or group is gone
    int subscrId = 0;
    int inscrType = 0;
    int status = 0;
    int extStatus = 0;
    QDate date;
    QTime start;
};
struct GroupLimits {
    std::optional<int> visits, visitsPerMonth, visitsPerWeek, visitsPerDay;
};
// What the judgement of a new inscription's open reservations needs, read beforehand.
struct OpenLinkFacts {
    std::vector<OpenReservation> lines;      // in date and start order
    std::optional<int> maxVisits;            // the inscription's
    std::optional<int> maxVisitsPerWeek;
    std::map<int, GroupLimits> rights;       // the type's rights by group
    QSet<int> eventGroups;                   // groups with SubscrRes
    QSet<QDate> stopDays;                    // days of the lines the member is in a stop period
    std::vector<InscriptionWindow> windows;  // the inscription's weekly schedule
};
// The lines the inscription takes over, each judged in order against those taken before it: not
// on an inscription, no no-show, no stop period on its day, a booking group that exists; an event
// group's line always; else within the inscription's weekly and total limits, the group's right
// (total, calendar month, week, day) and the weekly schedule. A week is an ISO week of its
// ISO week-year.
std::vector<int> JudgeOpenReservations(const OpenLinkFacts& facts);

// The facts for a new inscription of the member: his lines from its start to its end that are
// not cancelled, replaced or come; the limits of `row` and its type's rights; its windows.
OpenLinkFacts ReadOpenLinkFacts(const TData& data, int memberNumber, const InscriptionRecord& row,
                                const std::vector<InscriptionWindow>& windows);

// Links the judged lines to the inscription inside the caller's transaction; a line another desk
// linked or changed since is skipped. The number linked.
int LinkOpenReservations(TData& data, int inscriptionId, const std::vector<int>& lineIds);

}  // namespace vd
