#pragma once
// The user who is logged in. One record for the whole program, filled by each login in place
// (a field that a login does not set keeps its earlier value) and read by every screen for
// names and rights.
#include <QDateTime>
#include <QString>

namespace vd {

struct TUser {
    quint16 Number = 0;       // Users.Number; 0 for the service logins
    QString Name;             // printed on tickets, receipts and logs
    QString DisplayName;      // the main window's user box; set by the service logins only
    // Kept empty: a typed password is not held after the check, and the service passwords are
    // stored only as hashes. Ask ServiceLogin for which service login (if any) is in use.
    QString Password;
    quint8 AccessLevel = 0;   // 7 has every right; a terminal login has 1
    QDateTime LoginTime;      // the table login's moment; today (no time) for a service login
    QString ManageItem;       // rights, at most 96 '1'/'0'
    QString ManageItem1;      // management rights, at most 96 '1'/'0'
    bool ServiceUser = false;
    int AgendaAccess = 0;     // 0 own agenda, 1 the department's, 2 all users
    int Department = 0;
    int ServiceLogin = 0;     // 1..3: which service password logged in; 0 for every other login
};

// The program-wide record; on a thread that holds a ThreadUserScope, that thread's own.
TUser& CurrentUser();

// A worker thread that serves no logged-in user (the HTTP server's) works as user 0 with no
// rights, whoever is logged in at the window.
class ThreadUserScope {
public:
    ThreadUserScope();
    ~ThreadUserScope();
    ThreadUserScope(const ThreadUserScope&) = delete;
    ThreadUserScope& operator=(const ThreadUserScope&) = delete;

private:
    TUser user_;
    TUser* previous_;
};

}  // namespace vd
