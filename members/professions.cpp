#include "members/professions.h"

#include "core/base/languages.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>

namespace vd {

namespace {
// The name column of a language, from the fixed list only; Danish, which has a column but is no
// interface language, is written with the others.
QString languageColumn(const TData& data, int languageIndex) {
    const QStringList& names = LanguageNames();
    if (languageIndex < 1 || languageIndex > names.size()) languageIndex = 1;
    return data.dialect().ident(names.at(languageIndex - 1));
}

QStringList allNameColumns() {
    QStringList columns = LanguageNames();
    columns << QStringLiteral("Danish");
    return columns;
}
}  // namespace

std::vector<ProfessionRow> ListProfessions(TData& data, int languageIndex) {
    std::vector<ProfessionRow> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, %1 FROM Professions ORDER BY ID").arg(languageColumn(data, languageIndex)));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

int AddProfession(TData& data, const QString& name) {
    QSqlDatabase db = data.database();
    Transaction tx(db);
    const int id = insertRowWithNextNumber(data, QStringLiteral("Professions"), QStringLiteral("ID"), kFirstOwnProfession);
    QVariantMap values;
    const QString text = name.trimmed().left(32);
    for (const QString& column : allNameColumns()) values.insert(column, text);
    updateRows(data, QStringLiteral("Professions"), values, QStringLiteral("ID = ?"), {id});
    tx.commit();
    data.notifyChanged(QStringLiteral("Professions"));
    return id;
}

bool RenameProfession(TData& data, int id, int languageIndex, const QString& name) {
    if (!ProfessionEditable(id)) return false;
    const int n = execSql(data.database(), QStringLiteral("UPDATE Professions SET %1 = ? WHERE ID = ?").arg(languageColumn(data, languageIndex)),
                          {name.trimmed().left(32), id})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("Professions"));
    return n > 0;
}

bool DeleteProfession(TData& data, int id) {
    if (!ProfessionEditable(id)) return false;
    const int n = execSql(data.database(), QStringLiteral("DELETE FROM Professions WHERE ID = ?"), {id}).numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("Professions"));
    return n > 0;
}

}  // namespace vd
