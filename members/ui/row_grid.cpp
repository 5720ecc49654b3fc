#include "members/ui/row_grid.h"

#include "core/db/table_rows.h"
#include "core/texts/captions.h"

#include <QHeaderView>
#include <QTableWidget>

namespace vd {

QTableWidget* MakeRowGrid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = new QTableWidget(0, headers.size(), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void FillRowGrid(QTableWidget* g, const std::vector<QVariantMap>& rows, const QStringList& columns, const QString& key) {
    g->setRowCount(0);
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(valueOf(rows[r], columns[c]).toString());
            if (c == 0) item->setData(Qt::UserRole, valueOf(rows[r], key));
            g->setItem(r, c, item);
        }
    }
    if (!rows.empty()) g->selectRow(0);
}

int RowGridCurrentKey(const QTableWidget* g) {
    const int r = g->currentRow();
    if (r < 0 || !g->item(r, 0)) return 0;
    return g->item(r, 0)->data(Qt::UserRole).toInt();
}

QTableWidget* MakeFollowUpGrid(QWidget* parent, const char* name) {
    return MakeRowGrid(parent, name, {GetCaption(135), GetCaption(5496), GetCaption(5497)});
}

void FillFollowUpGrid(QTableWidget* g, const std::vector<QVariantMap>& followUps) {
    FillRowGrid(g, followUps, {QStringLiteral("RelType"), QStringLiteral("Subject"), QStringLiteral("PlanStDate")},
                QStringLiteral("ID"));
}

}  // namespace vd
