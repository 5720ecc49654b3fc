#include "statistics/sales_xstate.h"

#include "core/texts/lookups.h"
#include "pos/x_report.h"
#include "pos/xz_data.h"
#include "pos/z_report.h"

#include <QLocale>

namespace vd {

std::vector<TicketLayout> BuildXStateOfDate(const TData& data, const QDate& date, int pos, int user, int cashOpening) {
    pos = std::max(pos, 0);
    user = std::max(user, 0);
    XZData rows = BuildXReportDataByDay(data, 0, date);
    std::vector<TicketLayout> parts;
    if (cashOpening == 0) {
        ZReportArgs args;
        args.salesDate = date;
        args.pos = pos;
        args.title = QStringLiteral("X-State");
        parts.push_back(BuildXStatePerPosReport(data, rows, args));
        // The totals under one point of sale's report are of that point of sale: a page of every
        // register's takings would not add up with the report above it.
        if (pos > 0) std::erase_if(rows.rows, [pos](const XZRow& r) { return r.pos != pos; });
        parts.push_back(BuildXTotalReport(rows, ReadXDishCountOfDate(data, date, pos)));
        return parts;
    }
    XReportTitle title;
    title.title = QStringLiteral("X-State");
    title.dateLine = date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
    title.userName = user > 0 ? GetUserNameByNumber(data, user) : QString();
    title.club = ReadXReportClub(data);
    parts.push_back(BuildXStateUserReport(rows, user, title));
    if (user == 0) parts.push_back(BuildXTotalReport(rows, ReadXDishCountOfDate(data, date)));
    return parts;
}

}  // namespace vd
