#pragma once
// What the booking dialog's two lists show of a line beside its stored fields: the channel of
// the booking, the client's first and last name and mobile phone, a member's identification
// number and the status text with its mark. One rule for booking lines and waiting lines, so
// that both grids and every screen that lists lines agree.
#include <QString>
#include <optional>

class QSqlQuery;

namespace vd {

// The rows a line's client is found in, read with the line (LinePersonColumns and
// LinePersonJoins): the member of a member line, the day visitor of a day-visitor line.
struct LinePersons {
    QString memberFirst, memberLast, memberMobile;
    int memberIdMethod = 0;
    bool memberFound = false;
    QString visitorFirst, visitorLast;
};

struct LineFacts {
    int cliType = 0;
    int cliNum = 0;
    int groupId = 0;
    int resType = 0;
    int status = 0;
    int topayAfterCancel = 0;
    std::optional<int> extStatus;  // waiting lines have no session state
    LinePersons persons;
};

struct ShownLineFields {
    QString resTypeStr;
    QString firstName, lastName, mobPhone;
    int idMethod = 0;  // 0: none shown
    QString statusStr;
};
ShownLineFields ShownFieldsOfLine(const LineFacts& line);

// The select-list columns and the joins that read LinePersons for lines of the alias `line`
// (a ReservDetails or ReservWaitList row): seven columns, in the order ReadLinePersons takes them.
QString LinePersonColumns();
QString LinePersonJoins(const QString& line);
LinePersons ReadLinePersons(const QSqlQuery& q, int firstColumn);

}  // namespace vd
