/*
 * Turns a compiled-in list of handles into objects once, on first use, and builds SQL text from
 * them. Each handle's table and index are resolved against the standard catalogue, which settles
 * its sort columns and the column that takes a master's key. The SQL methods only read these
 * results; running the text and binding the master key is left to the caller.
 */
#include "core/db/table_handles.h"
// structure: writes the tables its callers name (the statements of a handle's table).

#include "core/db/schema.h"

#include <QHash>
#include <stdexcept>

namespace vd {

namespace {
struct RawHandle {
    const char* component;
    const char* table;
    const char* index;
    const char* filter;
    const char* master;
    const char* masterField;
    int tag;
    HandleKind kind;
};

// The same list makes handle_ids::Id, so an Id is the position of its row here and, as build()
// keeps the order, in tableHandles().
const RawHandle kRaw[] = {
#define VD_HANDLE(name, table, index, filter, master, masterField, tag, kind) \
    {#name, table, index, filter, master, masterField, tag, HandleKind::kind},
#include "core/db/table_handle_list.h"
#undef VD_HANDLE
};

std::vector<TableHandle> build() {
    const Catalogue& cat = Catalogue::standard();
    std::vector<TableHandle> out;
    out.reserve(std::size(kRaw));
    for (const RawHandle& r : kRaw) {
        TableHandle h;
        h.component = QString::fromLatin1(r.component);
        h.table = QString::fromLatin1(r.table);
        h.index = QString::fromLatin1(r.index);
        h.filter = QString::fromLatin1(r.filter);
        h.master = QString::fromLatin1(r.master);
        h.masterField = QString::fromLatin1(r.masterField);
        h.tag = r.tag;
        h.kind = r.kind;
        // Column lists come from the declarations, so a handle never spells a column apart.
        const TableDef* t = h.table.isEmpty() ? nullptr : cat.table(h.table, h.kind == HandleKind::Scratch);
        // A name the catalogue does not know gives a null pointer, not an error: without the index
        // the order falls back to the primary key, without the table it stays empty.
        const IndexDef* ix = t && !h.index.isEmpty() ? t->index(h.index) : nullptr;
        if (ix) h.orderColumns = ix->columns;
        else if (t) h.orderColumns = t->primaryKey;
        if (ix && h.hasMaster()) h.detailColumns = ix->columns;
        out.push_back(h);
    }
    return out;
}
}  // namespace

const std::vector<TableHandle>& tableHandles() {
    // tableHandle() hands out pointers into this vector; it is static and const, so they stay
    // valid until the program ends.
    static const std::vector<TableHandle> handles = build();
    return handles;
}

const TableHandle* tableHandle(const QString& component) {
    static const QHash<QString, int> exact = [] {
        QHash<QString, int> m;
        for (int i = 0; i < int(tableHandles().size()); ++i) m.insert(tableHandles()[i].component, i);
        return m;
    }();
    // Only a name missing from the hash pays for the walk through the whole list.
    if (auto it = exact.constFind(component); it != exact.constEnd()) return &tableHandles()[*it];
    for (const TableHandle& h : tableHandles())
        if (h.component.compare(component, Qt::CaseInsensitive) == 0) return &h;
    return nullptr;
}

// The leading space lets callers append the result as it is, and an empty one adds nothing.
QString TableHandle::orderBy(const Dialect& d) const {
    if (orderColumns.isEmpty()) return QString();
    QStringList cols;
    for (const QString& c : orderColumns) cols << d.ident(c);
    return QStringLiteral(" ORDER BY ") + cols.join(QStringLiteral(", "));
}

QString TableHandle::whereForMaster(const Dialect& d) const {
    if (detailColumns.isEmpty())
        throw std::logic_error(component.toStdString() + " has no master link");
    QString where = d.ident(detailColumns.first()) + QStringLiteral(" = ?");
    // The brackets hold an OR in the filter together: "k = ? AND a OR b" would also match rows of
    // other masters.
    if (!filter.isEmpty()) where += QStringLiteral(" AND (") + filter + QLatin1Char(')');
    return where;
}

QString TableHandle::selectSql(const Dialect& d) const {
    if (table.isEmpty()) throw std::logic_error(component.toStdString() + " has no fixed table");
    QString sql = QStringLiteral("SELECT * FROM ") + d.ident(table);
    if (!filter.isEmpty()) sql += QStringLiteral(" WHERE ") + filter;
    return sql + orderBy(d);
}

// whereForMaster() throws for a handle without detail columns, and build() sets those only where
// the table was found, so no empty table name gets through.
QString TableHandle::selectForMasterSql(const Dialect& d) const {
    return QStringLiteral("SELECT * FROM ") + d.ident(table) + QStringLiteral(" WHERE ") + whereForMaster(d) + orderBy(d);
}

QString TableHandle::deleteForMasterSql(const Dialect& d) const {
    if (detailColumns.isEmpty())
        throw std::logic_error(component.toStdString() + " has no master link");
    return QStringLiteral("DELETE FROM ") + d.ident(table) + QStringLiteral(" WHERE ") + d.ident(detailColumns.first()) +
           QStringLiteral(" = ?");
}

}  // namespace vd
