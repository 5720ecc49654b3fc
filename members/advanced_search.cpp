#include "members/advanced_search.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <algorithm>

namespace vd {

namespace {


// The member search's columns that are the member's own; the federation and club columns it
// fills from other tables stay empty here.
bool memberColumn(int column) { return !(column >= scFedNo && column <= scNews) && column != scClubKRBID; }

}  // namespace

std::vector<ImportColumn> importColumns(const TData& data) {
    const Dialect& d = data.dialect();
    std::vector<ImportColumn> out;
    QSqlQuery q = execSql(data.database(), d.tableColumnsQuery(), {d.storedTableName(QString::fromLatin1(tbl::Import::TABLE.name()))});
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (name.compare(QString::fromLatin1(tbl::Import::Number.name()), Qt::CaseInsensitive) == 0) continue;
        out.push_back({name, q.value(1).toString() == QLatin1String("date")});
    }
    std::sort(out.begin(), out.end(), [](const ImportColumn& a, const ImportColumn& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

AdvancedSearchStatement buildAdvancedSearch(const Dialect& d, const std::vector<ImportColumn>& columns,
                                            const ImportCondition& condition) {
    QStringList select;
    for (int c = 0; c < kMemberSearchColumnCount; ++c)
        select << (memberColumn(c) ? QStringLiteral("m.") + d.ident(memberSearchField(c)) : QStringLiteral("NULL"));
    for (const ImportColumn& c : columns) select << QStringLiteral("i.") + d.ident(c.name);
    AdvancedSearchStatement out;
    out.sql = QStringLiteral("SELECT %1 FROM Members m JOIN %2 i ON i.%3 = m.Number")
                  .arg(select.join(QStringLiteral(", ")), d.ident(QString::fromLatin1(tbl::Import::TABLE.name())), d.ident(QString::fromLatin1(tbl::Import::Number.name())));
    // The column only by its name in the table's own list, never the text the caller holds.
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const ImportColumn& c) { return c.name == condition.column; });
    const bool hasValue = condition.value.isValid() && !condition.value.isNull() &&
                          (condition.value.typeId() != QMetaType::QString || !condition.value.toString().trimmed().isEmpty());
    if (column != columns.end() && condition.op != CompareOp::None && hasValue) {
        out.sql += QStringLiteral(" WHERE i.%1 %2 ?").arg(d.ident(column->name), compareOpText(condition.op));
        out.params << (column->date ? QVariant(condition.value.toDate()) : condition.value);
    }
    out.sql += QStringLiteral(" ORDER BY UPPER(m.Lastname), m.Number");
    return out;
}

AdvancedSearchResult runAdvancedSearch(TData& data, const ImportCondition& condition) {
    AdvancedSearchResult out;
    out.columns = importColumns(data);
    const AdvancedSearchStatement st = buildAdvancedSearch(data.dialect(), out.columns, condition);
    std::vector<MemberSearchResult::Row> rows;
    QSqlQuery q = execSql(data.database(), st.sql, st.params);
    while (q.next()) {
        rows.push_back(readMemberSearchRow(q));
        std::vector<QVariant> imported;
        for (size_t c = 0; c < out.columns.size(); ++c) imported.push_back(q.value(kMemberSearchColumnCount + int(c)));
        out.imported.push_back(std::move(imported));
    }
    out.members = MemberSearchResult(std::move(rows), true, false);
    return out;
}

}  // namespace vd
