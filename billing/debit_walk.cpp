/*
 * Reads a batch's debits and decides which of them are collected together. LoadBatchDebits returns
 * them in RecNo order, and WalkBatchDebits hands the open ones to a writer, singly or as a sum per
 * run of neighbouring rows of one client. It ignores the writer's answer, so a refusal does not
 * stop the walk.
 */
#include "billing/debit_walk.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

std::vector<BankDebit> LoadBatchDebits(TData& data, int batchId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT e.RecNo, e.BatchID, e.Status, e.Type, e.ClientID, e.CliAccount, "
                                         "e.Incasso, e.Amount, e.Name, e.City, e.ZIP, e.ADDRESS, e.Actdate, e.PName, "
                                         "m.IDMethod, e.Notify FROM BankExport e LEFT JOIN Members m ON m.Number = e.ClientID "
                                         "WHERE e.BatchID = ? ORDER BY e.RecNo"),
                          {batchId});
    std::vector<BankDebit> rows;
    while (q.next()) {
        BankDebit d;
        d.recNo = q.value(0).toInt();
        d.batchId = q.value(1).toInt();
        // A NULL status reads as 0 and is therefore walked as open.
        d.status = q.value(2).toInt();
        // A NULL type stays empty, which keeps the debit out of groups.
        if (!q.value(3).isNull()) d.type = q.value(3).toInt();
        d.clientId = q.value(4).toInt();
        d.cliAccount = q.value(5).toString();
        d.incasso = q.value(6).toString();
        d.amount = Money::fromVariant(q.value(7));
        d.name = q.value(8).toString();
        d.city = q.value(9).toString();
        d.zip = q.value(10).toString();
        d.address = q.value(11).toString();
        d.actDate = q.value(12).toDate();
        d.pName = q.value(13).toString();
        d.idMethod = q.value(14).isNull() ? QString() : q.value(14).toString();
        d.notify = q.value(15).toBool();
        rows.push_back(std::move(d));
    }
    return rows;
}

bool WalkBatchDebits(const std::vector<BankDebit>& rows, bool grouping, const WriteDebitFn& writeDebit,
                     const WalkProgressFn& progress) {
    // Points into rows, and closeGroup passes this row on with the group's sum.
    const BankDebit* groupLast = nullptr;  // last row of the open group
    Money groupSum;
    auto closeGroup = [&] {
        if (!groupLast) return;
        writeDebit(*groupLast, groupSum);
        groupLast = nullptr;
        groupSum = Money();
    };
    const int total = int(rows.size());
    for (int i = 0; i < total; ++i) {
        const BankDebit& row = rows[size_t(i)];
        if (row.status == 0) {
            const bool groupable = row.type.has_value() && (*row.type == 0 || grouping);
            if (!groupable) {
                closeGroup();
                writeDebit(row, row.amount);
            } else {
                // Type 0 rows of clients 7, 7 and 8 with 10.00, 5.00 and 20.00 give two calls:
                // 15.00 with the second row, 20.00 with the third. Skipped rows in between do not
                // close a group.
                if (groupLast && groupLast->clientId != row.clientId) closeGroup();
                groupSum = RoundToCents(groupSum + row.amount);
                groupLast = &row;
            }
        }
        // A stop returns before closeGroup, even on the last row, so an open group is not written.
        if (progress && !progress(i + 1, total)) return false;
    }
    closeGroup();
    return true;
}

}  // namespace vd
