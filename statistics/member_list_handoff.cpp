#include "statistics/member_list_handoff.h"

#include "statistics/statistics_log.h"

#include "core/base/spreadsheet.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"

#include <QSqlQuery>
#include <algorithm>
#include <set>

namespace vd {

namespace {

// Member numbers are bound in slices, so that a list of any length stays under both engines'
// limits on the parameters of one statement.
constexpr std::size_t kNumbersPerRead = 500;

struct ListedMember {
    int number = 0;
    std::vector<QVariant> cells;
    QString email;
};

}  // namespace

bool WriteMemberListWorkbook(const TData& data, const std::vector<int>& members, const QString& path, QString* error) {
    const std::set<int> distinct(members.begin(), members.end());
    const std::vector<int> numbers(distinct.begin(), distinct.end());
    std::vector<ListedMember> listed;
    listed.reserve(numbers.size());
    for (std::size_t from = 0; from < numbers.size(); from += kNumbersPerRead) {
        const std::size_t to = std::min(numbers.size(), from + kNumbersPerRead);
        QStringList marks;
        QVariantList params;
        for (std::size_t i = from; i < to; ++i) {
            marks << QStringLiteral("?");
            params << numbers[i];
        }
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT Number, IDMethod, Name, Interjection, Lastname, Address, ZipCode, City, Phone, "
                                             "Phone1, EMail FROM Members WHERE Number IN (%1)")
                                  .arg(marks.join(QLatin1Char(','))),
                              params);
        while (q.next()) {
            ListedMember m;
            m.number = q.value(0).toInt();
            m.cells.push_back(q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toLongLong()));
            for (int c = 2; c <= 10; ++c) m.cells.push_back(q.value(c).toString());
            m.email = q.value(10).toString();
            listed.push_back(std::move(m));
        }
    }
    // By e-mail address as a list's column sorts it (letter case aside); one address shared by
    // several members keeps them in member order.
    std::stable_sort(listed.begin(), listed.end(), [](const ListedMember& a, const ListedMember& b) {
        const int c = a.email.compare(b.email, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.number < b.number;
    });
    Sheet sheet;
    sheet.name = GetCaption(1290);
    sheet.columns = {{GetCaption(83), SheetCellKind::Number}, {GetCaption(1)},  {GetCaption(2)},  {GetCaption(3)},
                     {GetCaption(48)},                        {GetCaption(49)}, {GetCaption(50)}, {GetCaption(51)},
                     {GetCaption(379)},                       {QStringLiteral("Email")}};
    for (ListedMember& m : listed) sheet.rows.push_back(std::move(m.cells));
    QString why;
    if (WriteXlsx(path, {sheet}, &why)) return true;
    qCWarning(lcStatistics) << "member list not written:" << why;
    if (error) *error = why;
    return false;
}

}  // namespace vd
