/*
 * Builds one parameterised SELECT over a user's appointments and turns its rows into AgendaFound
 * records. Task type and keyword conditions are appended when given, and their values are bound in
 * the order in which their question marks enter the text.
 */
#include "agenda/agenda_search.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"

namespace vd {

namespace a = tbl::Agenda;
namespace tt = tbl::AgendaTaskTypes;

// Escaping makes typed wildcards match literally: 50%_a becomes %50\%\_a%. The query must name the
// backslash in its ESCAPE clause for this to work.
QString AgendaKeywordPattern(const QString& keyword) {
    QString escaped;
    for (const QChar c : keyword) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

std::vector<AgendaFound> SearchAgendaItems(const TData& data, const AgendaSearchQuery& query) {
    std::vector<AgendaFound> out;
    if (!query.from.isValid() || !query.until.isValid() || query.from > query.until) return out;
    const Dialect& d = data.dialect();
    const auto col = [&](const ColumnName& c) { return QStringLiteral("i.") + d.ident(c); };
    // The first arg call fills the nine lowest markers and the second the remaining two, so
    // arguments must follow the marker numbers. The left join keeps items whose task type is not
    // stored.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, t.%7 FROM %8 i LEFT JOIN %9 t ON t.%10 = %4 "
                                 "WHERE %11 = ? AND %2 >= ? AND %2 <= ?")
                      .arg(col(a::ID), col(a::Date), col(a::StartTime), col(a::TaskType), col(a::DBkey),
                           col(a::Description), d.ident(tt::Name), QString(a::TABLE), QString(tt::TABLE))
                      .arg(d.ident(tt::ID), col(a::UserID));
    QVariantList params{query.user, query.from, query.until};
    if (query.taskType) {
        sql += QStringLiteral(" AND %1 = ?").arg(col(a::TaskType));
        params << *query.taskType;
    }
    const QString keyword = query.keyword.trimmed();
    if (!keyword.isEmpty()) {
        sql += QStringLiteral(" AND ") + d.likeInsensitive(col(a::Description), QStringLiteral("?")) +
               QStringLiteral(" ESCAPE '\\'");
        params << AgendaKeywordPattern(keyword);
    }
    sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(col(a::Date), col(a::StartTime), col(a::DBkey));
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        AgendaFound f;
        f.id = q.value(0).toInt();
        f.date = storedDate(q.value(1));
        f.start = storedTime(q.value(2));
        f.taskType = q.value(3).toInt();
        // A null key becomes an empty string, so that it differs from a stored key of 0.
        f.key = q.value(4).isNull() ? QString() : QString::number(q.value(4).toLongLong());
        f.description = q.value(5).toString();
        f.taskTypeName = q.value(6).toString();
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace vd
