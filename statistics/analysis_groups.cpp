/*
 * Stores the club's own analysis groups and turns group numbers into names, from captions for the
 * fixed numbers and from AnalytGroups for the rest. The writing functions each work in a
 * transaction of their own and announce the changed table through notifyChanged before the commit.
 */
#include "statistics/analysis_groups.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

#include <QSqlQuery>

namespace vd {

namespace ag = tbl::AnalytGroups;

namespace {
// The caption of group 0; the group number is added to it, so group 4 is named by caption 1324.
constexpr int kFirstFixedGroupCaption = 1320;
}

std::vector<AnalysisGroup> ReadAnalysisGroups(const TData& data) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, GrName FROM AnalytGroups ORDER BY ID"));
    std::vector<AnalysisGroup> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::map<int, QString> AnalysisGroupNames(const TData& data) {
    std::map<int, QString> out;
    for (const AnalysisGroup& g : ReadAnalysisGroups(data)) out[g.id] = g.name;
    return out;
}

QString AnalysisGroupName(int groupId, const std::map<int, QString>& clubGroups) {
    if (groupId >= 0 && groupId < kFirstUserAnalysisGroup) return GetCaption(kFirstFixedGroupCaption + groupId);
    const auto it = clubGroups.find(groupId);
    return it == clubGroups.end() ? QString() : it->second;
}

// For a fixed group the empty map is never searched; otherwise one query fetches the one name, so
// AnalysisGroupNames suits a loop better.
QString AnalysisGroupName(const TData& data, int groupId) {
    if (groupId >= 0 && groupId < kFirstUserAnalysisGroup) return AnalysisGroupName(groupId, {});
    return scalar(data.database(), QStringLiteral("SELECT GrName FROM AnalytGroups WHERE ID = ?"), {groupId}).toString();
}

int AddAnalysisGroup(TData& data, const QString& name) {
    Transaction tx(data.database());
    const int id = insertRowWithNextNumber(data, ag::TABLE, QString(ag::ID), kFirstUserAnalysisGroup);
    updateRows(data, ag::TABLE, {{QString(ag::GrName), name}}, QStringLiteral("ID = ?"), {id});
    data.notifyChanged(QString(ag::TABLE));
    tx.commit();
    return id;
}

bool RenameAnalysisGroup(TData& data, int id, const QString& name) {
    Transaction tx(data.database());
    // The number of updated rows tells whether the group still exists, so no separate check
    // beforehand can go stale.
    const bool changed = updateRows(data, ag::TABLE, {{QString(ag::GrName), name}}, QStringLiteral("ID = ?"), {id}) > 0;
    if (changed) data.notifyChanged(QString(ag::TABLE));
    tx.commit();
    return changed;
}

void DeleteAnalysisGroup(TData& data, int id) {
    Transaction tx(data.database());
    if (deleteRows(data, ag::TABLE, QStringLiteral("ID = ?"), {id}) > 0) data.notifyChanged(QString(ag::TABLE));
    tx.commit();
}

}  // namespace vd
