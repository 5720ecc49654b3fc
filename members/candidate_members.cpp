#include "members/candidate_members.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {
const QString kProspects = QStringLiteral("prospects");
const QString kNumber = QStringLiteral("Number");

QVariant bindable(const ColumnDef& c, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    if (c.kind == ColumnKind::Integer) return QVariant(v.toLongLong());
    if (c.kind == ColumnKind::Bool) return QVariant(v.toBool());
    return v;
}
}  // namespace

int AddProspect(const TData& data, const QSqlDatabase& db, const QVariantMap& row) {
    const TableDef& t = declaredTable(data, kProspects);
    const Dialect& d = data.dialect();
    QStringList cols, marks;
    QVariantList values;
    qsizetype numberAt = -1;
    for (const ColumnDef& c : t.columns) {
        const bool isNumber = c.name.compare(kNumber, Qt::CaseInsensitive) == 0;
        const QVariant v = valueOf(row, c.name);
        if (!v.isValid() && !isNumber) continue;
        if (isNumber) numberAt = values.size();
        cols << d.ident(c.name);
        marks << QStringLiteral("?");
        values << bindable(c, v);
    }
    if (numberAt < 0) throw DbError(QStringLiteral("the table prospects declares no Number"));
    // A number another workstation holds, even one not yet committed, makes the insert do nothing
    // (PostgreSQL waits for that workstation's commit first; SQLite lets one writer in at a time),
    // and the next try takes the number after the highest then stored.
    const QString insert = QStringLiteral("INSERT INTO prospects (%1) VALUES (%2) ON CONFLICT (%3) DO NOTHING")
                               .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                                    d.ident(t.column(kNumber)->name));
    QVariant number = values.at(numberAt);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (number.isNull())
            number = scalar(db, QStringLiteral("SELECT COALESCE(MAX(Number), 0) + 1 FROM prospects")).toLongLong();
        values[numberAt] = number;
        if (execSql(db, insert, values).numRowsAffected() > 0) return number.toInt();
        number = QVariant();
    }
    throw DbError(QStringLiteral("no free prospect number could be claimed"));
}

int AddProspect(const TData& data, const QVariantMap& row) { return AddProspect(data, data.database(), row); }

}  // namespace vd
