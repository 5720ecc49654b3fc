#include "settings/code_tables.h"

#include "core/base/languages.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <algorithm>

namespace vd {

namespace {
namespace cn = tbl::Countries;
namespace st = tbl::MembStatus;
namespace hd = tbl::holidays;
namespace reg = tbl::Registration;

std::vector<CodeTableRow> namedRows(const TData& data, TableName table, const QString& language) {
    const Dialect& d = data.dialect();
    const QString sql = QStringLiteral("SELECT ID, English, %1 FROM %2").arg(d.ident(LanguageNames().at(languageIndexOf(language) - 1)), d.ident(table));
    std::vector<CodeTableRow> out;
    QSqlQuery q = execSql(data.database(), sql);
    while (q.next()) {
        QString name = q.value(2).toString();
        if (name.trimmed().isEmpty()) name = q.value(1).toString();
        out.push_back({q.value(0).toInt(), name});
    }
    return out;
}

QVariantMap namesRow(const CodeNames& n) {
    return {{cn::English, n.English}, {cn::German, n.German}, {cn::Dutch, n.Dutch}, {cn::French, n.French}};
}

QVariantMap statusNamesRow(const CodeNames& n) {
    return {{st::English, n.English}, {st::German, n.German}, {st::Dutch, n.Dutch}, {st::French, n.French}};
}

QString idIs(const TData& data) { return data.dialect().ident(QStringLiteral("ID")) + QStringLiteral(" = ?"); }

}  // namespace

std::vector<CodeTableRow> CountryRows(const TData& data, const QString& language) {
    std::vector<CodeTableRow> rows = namedRows(data, cn::TABLE, language);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CodeTableRow& a, const CodeTableRow& b) { return a.name.localeAwareCompare(b.name) < 0; });
    return rows;
}

CodeNames LoadCountryNames(const TData& data, int id) {
    CodeNames n;
    const std::vector<QVariantMap> rows = selectRows(data, cn::TABLE, idIs(data), {id});
    if (rows.empty()) return n;
    const QVariantMap& r = rows.front();
    n.English = valueOf(r, cn::English).toString();
    n.German = valueOf(r, cn::German).toString();
    n.Dutch = valueOf(r, cn::Dutch).toString();
    n.French = valueOf(r, cn::French).toString();
    return n;
}

int AddCountry(TData& data, const CodeNames& names) {
    Transaction tx(data.database());
    const int id = insertRowWithNextNumber(data, cn::TABLE, cn::ID, 1);
    updateRows(data, cn::TABLE, namesRow(names), idIs(data), {id});
    data.notifyChanged(cn::TABLE);
    tx.commit();
    return id;
}

CodeTableSave SaveCountryNames(TData& data, int id, const CodeNames& loaded, const CodeNames& edited) {
    CodeTableSave out;
    Transaction tx(data.database());
    const EditedRowWrite w = writeEditedRow(data, cn::TABLE, namesRow(loaded), namesRow(edited), idIs(data), {id});
    out.found = w.found;
    for (const ColumnConflict& c : w.conflicts) out.conflicts << c.column;
    if (!w.saved()) return out;
    if (!w.written.isEmpty()) data.notifyChanged(cn::TABLE);
    tx.commit();
    return out;
}

bool DeleteCountry(TData& data, int id) {
    Transaction tx(data.database());
    const bool deleted = deleteRows(data, cn::TABLE, idIs(data), {id}) > 0;
    if (deleted) data.notifyChanged(cn::TABLE);
    tx.commit();
    return deleted;
}

std::vector<CodeTableRow> MemberStatusRows(const TData& data, const QString& language) {
    std::vector<CodeTableRow> rows = namedRows(data, st::TABLE, language);
    std::sort(rows.begin(), rows.end(), [](const CodeTableRow& a, const CodeTableRow& b) { return a.id < b.id; });
    return rows;
}

int AddMemberStatus(TData& data, const CodeNames& names) {
    Transaction tx(data.database());
    const int id = insertRowWithNextNumber(data, st::TABLE, st::ID, kFirstUserStatus);
    updateRows(data, st::TABLE, statusNamesRow(names), idIs(data), {id});
    data.notifyChanged(st::TABLE);
    tx.commit();
    return id;
}

StatusDelete DeleteMemberStatus(TData& data, int id) {
    if (id < kFirstUserStatus) return StatusDelete::BuiltIn;
    Transaction tx(data.database());
    const bool deleted = deleteRows(data, st::TABLE, idIs(data), {id}) > 0;
    if (deleted) data.notifyChanged(st::TABLE);
    tx.commit();
    return deleted ? StatusDelete::Deleted : StatusDelete::Gone;
}

std::vector<QDate> Holidays(const TData& data) {
    std::vector<QDate> out;
    for (const QVariantMap& r : selectRows(data, hd::TABLE, QString(), {}, data.dialect().ident(hd::Dt)))
        out.push_back(valueOf(r, hd::Dt).toDate());
    return out;
}

bool AddHoliday(TData& data, const QDate& date) {
    if (!date.isValid()) return false;
    Transaction tx(data.database());
    // The date is the key: a desk that adds it while another has just done so waits for that
    // one's commit and then adds nothing.
    const bool added = execSql(data.database(), QStringLiteral("INSERT INTO holidays (Dt) VALUES (?) ON CONFLICT (Dt) DO NOTHING"),
                               {date})
                           .numRowsAffected() > 0;
    if (added) data.notifyChanged(hd::TABLE);
    tx.commit();
    return added;
}

bool DeleteHoliday(TData& data, const QDate& date) {
    Transaction tx(data.database());
    const bool deleted = deleteRows(data, hd::TABLE, data.dialect().ident(hd::Dt) + QStringLiteral(" = ?"), {date}) > 0;
    if (deleted) data.notifyChanged(hd::TABLE);
    tx.commit();
    return deleted;
}

std::vector<ClubRow> ClubRows(const TData& data) {
    std::vector<ClubRow> out;
    for (const QVariantMap& r : selectRows(data, reg::TABLE, QString(), {}, data.dialect().ident(reg::ID)))
        out.push_back({valueOf(r, reg::ID).toInt(), valueOf(r, reg::Name).toString(), valueOf(r, reg::Central).toBool()});
    return out;
}

}  // namespace vd
