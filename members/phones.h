#pragma once
// The known phone numbers of clients (table Phones), by which a caller is recognised: the one
// write path of the table.
#include <QStringList>
#include <functional>

namespace vd {

class TData;

// The phone book's form of a number: its digits alone; empty when fewer than three are left.
QString PhoneBookNumber(const QString& typed);

// Replaces the numbers kept for a member (isMember) or a day visitor by `numbers` (digits only);
// a number of fewer than three digits is not kept. Runs in the caller's transaction, if any,
// and waits while another desk rebuilds the whole book.
void SetClientPhones(const TData& data, int clientId, bool isMember, const QStringList& numbers);

// The rebuild's progress: the pass (0 the members, 1 the day visitors) and the share of its
// rows done, 0..100, told each time it changes. False stops the rebuild.
using PhoneBookProgress = std::function<bool(int pass, int percent)>;

struct PhoneBookRebuild {
    bool done = false;  // false: stopped by the progress; the book is as it was
    int memberRows = 0;
    int visitorRows = 0;
};

// Builds the phone book anew from every member's Phone, Fax and Phone1 (in that order) and
// every day visitor's PhoneShort, each number in its phone-book form; the same number twice
// gives two rows. One transaction that claims the book before it reads, so that two desks
// rebuilding at once leave the rows of one rebuild, and a member saved meanwhile waits for it;
// an error or a stop leaves the old book. Throws DbError.
PhoneBookRebuild RebuildPhoneBook(TData& data, const PhoneBookProgress& progress = {});

}  // namespace vd
