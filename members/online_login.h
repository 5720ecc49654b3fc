#pragma once
// The member web portal's log-in: a member with an e-mail address who has no user name or no
// password yet gets them when his record is saved.
#include <QString>

namespace vd {

class TData;

struct OnlineLogin {
    QString userName;
    QString password;  // in the clear here; the member's write path stores it protected
};

// When the address holds an "@": an empty user name becomes the part before the first "@"
// followed by a random number from 0 to 9998, an empty password five random digits. Filled
// values are never changed; without "@" nothing changes. True when something was filled in.
bool AssignOnlineLogin(const QString& email, OnlineLogin& login);

// AssignOnlineLogin for member `number` (0 for one not stored yet) inside the caller's
// transaction, with a user name that no other member has: while the name is missing the
// transaction holds the user-name claim until it ends, so that desks drawing names at once never
// give one twice. A name drawn that is taken is drawn again; when the draws keep meeting taken
// names, a free number of that address prefix is chosen among those left. False when nothing
// was missing, the address holds no "@", or every name of the prefix is taken (then `login`
// stays as it was).
bool AssignUniqueOnlineLogin(const TData& data, int number, const QString& email, OnlineLogin& login);

}  // namespace vd
