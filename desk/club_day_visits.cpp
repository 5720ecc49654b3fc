#include "desk/club_day_visits.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

namespace {

// A time of day as SQLite hands it over ("hh:mm:ss" text, with ".zzz" as the driver stores a
// time) read without the general parser, which a busy day's thousands of rows would feel; any
// other form goes through it.
QTime timeOfDay(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString();
        const auto digit = [&](int i) { return s.at(i).isDigit() ? s.at(i).unicode() - u'0' : -10000; };
        const bool withMs = s.size() == 12 && s.at(8) == QLatin1Char('.');
        if ((s.size() == 8 || withMs) && s.at(2) == QLatin1Char(':') && s.at(5) == QLatin1Char(':')) {
            const int ms = withMs ? digit(9) * 100 + digit(10) * 10 + digit(11) : 0;
            const QTime t(digit(0) * 10 + digit(1), digit(3) * 10 + digit(4), digit(6) * 10 + digit(7), ms);
            if (t.isValid()) return t;
        }
    }
    return v.toTime();
}

}  // namespace

std::vector<ClubDayVisit> ListClubDayVisits(const TData& data, int clubTs, const QDate& day) {
    std::vector<ClubDayVisit> out;
    // InscrID holds the type of the visit's inscription (SubscrID is the inscription itself).
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT V.ClientID, V.Checkin, V.InscrID, T.Name, V.ResID, R.Name "
                                         "FROM Visits V LEFT JOIN InscrTypes T ON T.ID = V.InscrID "
                                         "LEFT JOIN Resourses R ON R.ID = V.ResID "
                                         "WHERE V.VisitDate = ? AND V.ClubTs = ? ORDER BY V.Checkin, V.ID"),
                          {day, clubTs});
    out.reserve(256);
    while (q.next()) {
        ClubDayVisit v;
        v.clientId = q.value(0);
        v.visitDate = day;  // the one the rows are chosen by
        v.checkin = timeOfDay(q.value(1));
        v.inscrTypeId = q.value(2);
        v.inscrTypeName = q.value(3).toString();
        v.resourceId = q.value(4);
        v.resourceName = q.value(5).toString();
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace vd
