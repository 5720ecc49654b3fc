#pragma once
// Key links (TrLink): a key, wristband, card or locker number handed to a person. This is the
// table's one write path. A link with consumption lines on it (an open tab, ClientList rows filed
// under its IDLink) is never deleted: the tab would lose its holder. Deleting a member's link frees
// the locker of that number and the member's gender in the same transaction.
#include "core/base/money.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// The values of a new link; LinkDate and LinkTime come from `now`.
struct KeyLinkValues {
    QString trNo;          // key, tag or locker number as text
    int clType = 0;        // 0 member, 1 a holder who is not a member
    int clientId = 0;      // member number; 0 for others
    QString name;          // holder's name
    int status = 0;        // identification kind: 0 key or transponder, 1 chip card, 3 typed code
    int groupNo = 0;       // the key's group number
    QString inscription;   // type name the visit was made on (may stay empty)
    int visitId = 0;       // visit row of the check-in; 0 none
    int subscrId = 0;      // inscription type of a day ticket; 0 none
};

// One stored link.
struct KeyLinkRow {
    int idLink = 0;
    KeyLinkValues values;
    QDate linkDate;
    QTime linkTime;
    int linkedTo = 0;      // IDLink of the group's first link; 0 for none
};

// Adds one link and returns its IDLink. With `groupLink` > 0 the link joins that group
// (LinkedTo = groupLink); with `groupLink` == kNewKeyLinkGroup it starts a group of its own
// (LinkedTo = its own IDLink); 0 leaves LinkedTo empty. Runs in the caller's transaction when one
// is open. The key number is claimed until that transaction ends, so every writer of a link of
// one number (a day ticket's key, a locker's key) waits for the one before it.
inline constexpr int kNewKeyLinkGroup = -1;
int AddKeyLink(TData& data, const KeyLinkValues& values, int groupLink = 0,
               const QDateTime& now = QDateTime::currentDateTime());

// Why a key was not linked by AddKeyLinkOfKnownKey.
enum class KeyLinkRefused {
    None,
    LinkedMeanwhile,  // the key carries another link than the one staff saw
    OpenTab,          // the link to replace has consumption on it meanwhile
};
struct KeyLinkAdded {
    int idLink = 0;
    KeyLinkRefused refused = KeyLinkRefused::None;
};
// Adds a link for a key as staff found it: free (`replaces` 0), or carrying the link `replaces`
// that staff agreed to give away. Under the key number's claim the key must still be just that:
// the link `replaces` is then deleted (unless its tab is open) and the new one added as
// AddKeyLink does. Otherwise this writes nothing and says why; the caller's transaction is left
// as it was.
KeyLinkAdded AddKeyLinkOfKnownKey(TData& data, const KeyLinkValues& values, int replaces, int groupLink = 0,
                                  const QDateTime& now = QDateTime::currentDateTime());

// Adds a group of links in one transaction: the first starts the group (LinkedTo = its own
// IDLink), every later one carries LinkedTo = the first's IDLink. Returns the IDLinks in order;
// nothing is written for an empty list.
std::vector<int> AddKeyLinkGroup(TData& data, const std::vector<KeyLinkValues>& links,
                                 const QDateTime& now = QDateTime::currentDateTime());

// The check-in a link was used for: Inscription and VisitID. False when the link is gone.
bool SetKeyLinkCheckin(TData& data, int idLink, const QString& inscription, int visitId);
// The day ticket sold on a link: SubscrID and its group (LinkedTo; kNewKeyLinkGroup = itself).
// False when the link is gone.
bool SetKeyLinkDayTicket(TData& data, int idLink, int subscrId, int groupLink);

std::optional<KeyLinkRow> FindKeyLink(const TData& data, int idLink);
// The link of a key number (TrNo); the newest when several carry it.
std::optional<KeyLinkRow> FindKeyLinkByTrNo(const TData& data, const QString& trNo);
// Whether consumption lines are filed under the link (its tab is open): ClientList rows with
// the link's IDLink, or with its IDLink as text in TrNo (the register's tab lines name it so).
bool KeyLinkHasOpenTab(const TData& data, int idLink);
// That test as SQL over ClientList rows aliased `c`: idLinkExpr an integer expression of the
// link's IDLink, idTextExpr the same as text (a bound value, or CAST(... AS TEXT)).
QString KeyLinkOpenTabCondition(const QString& idLinkExpr, const QString& idTextExpr);

enum class KeyLinkDeleted { Deleted, KeptOpenTab, NotFound };
// Deletes one link unless its tab is open; a member's link frees his locker of that number in
// the same transaction.
KeyLinkDeleted DeleteKeyLink(TData& data, int idLink);

// What a clear of the link table did.
struct KeyLinksCleared {
    int deleted = 0;
    int keptOpenTab = 0;
};
// "Keys with an open tab were not deleted.": said after a clear that kept some.
constexpr int kMsgKeyLinksKeptOpenTab = 6341;
// Deletes every link (all days, all groups) except those with an open tab, freeing the
// members' lockers, in one transaction.
KeyLinksCleared DeleteAllKeyLinks(TData& data);

}  // namespace vd

// --- the tab lines filed under a link (ClientList), their one write path
namespace vd {

// One consumption on a tab, as it is written.
struct TabLineValues {
    int productsNo = 0;     // the catalogue product; 0 for a line of none (a penalty)
    QString productName;
    double amount = 1;      // quantity
    Money price;            // unit price incl. VAT
    Money priceInclVat;     // the line's total incl. VAT: what it was charged
    Money priceExclVat;
    double vatProc = 0;
    Money vat;
    bool dish = false;
    int pos = 0;            // point of sale that put it on the tab
    int waiterId = 0;       // staff member who put it on the tab
};

// One stored tab line.
struct TabLine {
    int id = 0;             // the line's own key
    int idLink = 0;         // the link it is filed under
    int linkedTo = 0;       // that link's group
    bool printed = false;   // it went onto a kitchen ticket
    TabLineValues values;
};

// Puts the lines on the link's tab in one transaction (TrNo the link's IDLink as text, LinkedTo
// the link's group). The link is locked first, so a key taken back meanwhile takes no line: then
// nothing is written and the result is empty. The new lines' keys, in order.
std::vector<int> AddTabLines(TData& data, int idLink, const std::vector<TabLineValues>& lines);

// The lines of the link's tab, or with `group` those of every link of its group, in the order
// they were put on. A link with no group has only its own.
std::vector<TabLine> ReadTabLines(const TData& data, int idLink, bool group = false);
// The total incl. VAT of those lines, in cents.
Money TabTotal(const std::vector<TabLine>& lines);

// Deletes one tab line that staff chose, and logs it with who deleted it. False when another
// desk took it first (paid or deleted): nothing is written.
bool DeleteTabLine(TData& data, int lineId, int userNo);

// A payment's claim on the lines it pays: deletes exactly those lines, inside the caller's
// transaction, and only when every one of them is still there (rows affected). False when another
// desk paid or deleted one meanwhile: nothing is written and the caller refuses its payment.
bool ClaimTabLines(TData& data, const std::vector<int>& lineIds);

// Marks the tab lines printed once the kitchen printer took their ticket. Lines gone meanwhile
// (paid or deleted) are left as they are.
void MarkTabLinesPrinted(TData& data, const std::vector<int>& lineIds);

// The key given back at the end of a visit: a member's link is deleted and his locker of that
// number freed (DeleteKeyLink). A holder who is no member (or whose member row is gone) keeps the
// link: nothing is changed. A link with lines on its tab is never deleted.
KeyLinkDeleted TakeBackKey(TData& data, int idLink);

}  // namespace vd
