#pragma once
// structure: writes the tables its callers name (the statements of a handle's table).
// The data module's table handles: one value per table or query component (tMembers,
// tResDet, qSelect, ...) that names its table, its index, its standing filter and its
// master link. A handle holds no cursor and no state; the routines that read or write a
// table pass the keys they work on and run the SQL the handle builds for them.
#include "core/db/dialect.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

enum class HandleKind {
    Table,    // a table of the club database
    Scratch,  // a table of the workstation's scratch database
    Query,    // a query component; `table` names its fixed table when it has one
};

struct TableHandle {
    QString component;      // tMembers
    QString table;          // Members; empty for a component without a fixed table
    QString index;          // the resting index, or the index that follows the master
    QString filter;         // standing filter, SQL for a WHERE clause on both engines
    QString master;         // component of the master (tMembers); empty when none
    QString masterField;    // the master's key field (Number)
    QStringList detailColumns;  // columns of `index` on a detail table; the first takes the master key
    QStringList orderColumns;   // the columns of `index`, else the table's primary key
    int tag = 0;            // 1 member detail, 2 member-owned, 10 company detail, 20 company-owned
    HandleKind kind = HandleKind::Table;

    bool isScratch() const { return kind == HandleKind::Scratch; }
    bool isQuery() const { return kind == HandleKind::Query; }
    bool hasMaster() const { return !master.isEmpty(); }

    // "<first detail column> = ?", and the standing filter when there is one.
    QString whereForMaster(const Dialect& d) const;
    // Every row under the standing filter, in index order.
    QString selectSql(const Dialect& d) const;
    // The rows of one master key (one '?' parameter), under the standing filter, in index order.
    QString selectForMasterSql(const Dialect& d) const;
    // Deletes every row of one master key (one '?' parameter). The standing filter does not
    // apply: the member and company delete walks remove filtered rows as well.
    QString deleteForMasterSql(const Dialect& d) const;

private:
    QString orderBy(const Dialect& d) const;
};

// Every handle, in the data module's creation order.
const std::vector<TableHandle>& tableHandles();
// The handle of a component by name (exact spelling first, then any case); nullptr when unknown.
const TableHandle* tableHandle(const QString& component);

namespace handle_ids {
enum Id : int {
#define VD_HANDLE(name, ...) name,
#include "core/db/table_handle_list.h"
#undef VD_HANDLE
    Count
};
}  // namespace handle_ids

}  // namespace vd
