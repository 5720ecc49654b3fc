#include "reservations/line_fields.h"

#include "core/base/shared_codes.h"
#include "resources/booking_lines.h"
#include "core/texts/captions.h"

#include <QSqlQuery>
#include <QVariant>

namespace vd {

namespace {
constexpr int kLastKnownStatus = srREPLACED;
}  // namespace

ShownLineFields ShownFieldsOfLine(const LineFacts& line) {
    ShownLineFields f;
    f.resTypeStr = bookingChannelText(line.resType, line.groupId);
    const LinePersons& p = line.persons;
    if (line.cliType == 0 && p.memberFound) {
        f.firstName = p.memberFirst;
        f.lastName = p.memberLast;
        f.mobPhone = p.memberMobile;
    } else if (line.cliType == rtDAYVISITOR) {
        f.firstName = p.visitorFirst;
        f.lastName = p.visitorLast;
    }
    // A status this program does not know gets neither a number nor a status text.
    if (line.status > kLastKnownStatus) return f;
    if (line.cliType == 0 && line.cliNum >= 1 && p.memberIdMethod > 0) f.idMethod = p.memberIdMethod;
    const int caption = bookingStatusCaption(line.status, line.topayAfterCancel);
    if (caption > 0) f.statusStr = GetCaption(caption);
    // The mark of a line whose session was confirmed, started or done.
    if (line.extStatus && *line.extStatus != vsNOTCONFIRMED && *line.extStatus != vsNOTDONE) f.statusStr += QLatin1Char('*');
    return f;
}

QString LinePersonColumns() {
    return QStringLiteral("lpm.Name, lpm.Lastname, lpm.Phone1, lpm.IDMethod, lpm.Number, lpv.Name, lpv.LastName");
}

QString LinePersonJoins(const QString& line) {
    // A day visitor is named by the line's client number, or by its visitor number when the
    // line has none.
    return QStringLiteral(" LEFT JOIN Members lpm ON COALESCE(%1.CliType, 0) = 0 AND lpm.Number = %1.CliNum"
                          " LEFT JOIN DayVisitors lpv ON %1.CliType = 2 AND lpv.ID = "
                          "CASE WHEN COALESCE(%1.CliNum, 0) = 0 THEN %1.DayVisNo ELSE %1.CliNum END ")
        .arg(line);
}

LinePersons ReadLinePersons(const QSqlQuery& q, int c) {
    LinePersons p;
    p.memberFirst = q.value(c).toString();
    p.memberLast = q.value(c + 1).toString();
    p.memberMobile = q.value(c + 2).toString();
    p.memberIdMethod = q.value(c + 3).toInt();
    p.memberFound = !q.value(c + 4).isNull();
    p.visitorFirst = q.value(c + 5).toString();
    p.visitorLast = q.value(c + 6).toString();
    return p;
}

}  // namespace vd
