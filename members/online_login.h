#pragma once
// The member web portal's log-in: a member with an e-mail address who has no user name or no
// password yet gets them when his record is saved.
#include <QString>

namespace vd {

struct OnlineLogin {
    QString userName;
    QString password;  // in the clear here; the member's write path stores it protected
};

// When the address holds an "@": an empty user name becomes the part before the first "@"
// followed by a random number from 0 to 9998, an empty password five random digits. Filled
// values are never changed; without "@" nothing changes. True when something was filled in.
bool AssignOnlineLogin(const QString& email, OnlineLogin& login);

}  // namespace vd
