#pragma once
// Who worked at the desks and when: a row of LoginHistory for each login (the user, the
// moment, the workstation), whose LogOff is filled when the user logs off or the program ends.
// The moments are the database's, so that the rows of all desks stand in one order.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct LoginHistoryRow {
    int id = 0;
    int userNumber = 0;  // 0 for a service login
    QString name;
    QDateTime logOn;
    QDateTime logOff;  // invalid while the user is still logged in
    int computer = 0;  // the workstation's number
};

// Writes the row of a login and returns its ID.
int RecordLogon(TData& data, int userNumber, const QString& name, int computer);
// Fills the row's LogOff once; false when it was filled already or is not there.
bool RecordLogoff(TData& data, int id);
// Closes the rows of `computer` still open from an earlier run of the program (it crashed or was
// killed before its log-off was written): their LogOff becomes now, the start of this run, the
// first moment known to be after them. Returns how many were closed.
int CloseOpenLogins(TData& data, int computer);
// The logins of one user, or of all users when none is named, newest first.
std::vector<LoginHistoryRow> LoadLoginHistory(TData& data, std::optional<int> userNumber = std::nullopt);

}  // namespace vd
