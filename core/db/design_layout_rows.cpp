// structure: writes the tables its callers name: each design's owner calls these with its own
// table.
#include "core/db/design_layout_rows.h"

#include "core/db/data_module.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QVariantMap>

namespace vd {

namespace {

bool declaresColumn(const TData& data, TableName table, const QString& column) {
    for (const ColumnDef& c : declaredTable(data, table).columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

std::vector<DesignLayoutRow> ReadDesignLayout(const TData& data, TableName table) {
    const bool withAlignment = declaresColumn(data, table, QStringLiteral("Alignment"));
    std::vector<DesignLayoutRow> out;
    // By the place each row was saved at; rows saved before the design kept its places (all 0)
    // in the order the engine stored them.
    const QString order = QStringLiteral("COALESCE(Seq, 0), ") + data.dialect().storedOrder();
    for (const QVariantMap& r : selectRows(data, table, QString(), {}, order)) {
        DesignLayoutRow row;
        row.type = valueOf(r, QStringLiteral("Type")).toInt();
        row.x1 = valueOf(r, QStringLiteral("X1")).toInt();
        row.y1 = valueOf(r, QStringLiteral("Y1")).toInt();
        row.x2 = valueOf(r, QStringLiteral("X2")).toInt();
        row.y2 = valueOf(r, QStringLiteral("Y2")).toInt();
        row.color = valueOf(r, QStringLiteral("Color")).toInt();
        row.text = valueOf(r, QStringLiteral("Text")).toString();
        row.width = valueOf(r, QStringLiteral("Width")).toDouble();
        row.height = valueOf(r, QStringLiteral("Height")).toDouble();
        if (withAlignment) row.alignment = valueOf(r, QStringLiteral("Alignment")).toInt();
        row.fontName = valueOf(r, QStringLiteral("FName")).toString();
        row.fontColor = valueOf(r, QStringLiteral("FColor")).toInt();
        row.fontSize = valueOf(r, QStringLiteral("FSize")).toInt();
        row.bold = valueOf(r, QStringLiteral("FBold")).toBool();
        row.italic = valueOf(r, QStringLiteral("FItalic")).toBool();
        row.underline = valueOf(r, QStringLiteral("FUnderline")).toBool();
        row.strikeout = valueOf(r, QStringLiteral("FStrikeout")).toBool();
        out.push_back(std::move(row));
    }
    return out;
}

void ReplaceDesignLayout(TData& data, TableName table, const std::vector<DesignLayoutRow>& rows) {
    const bool withAlignment = declaresColumn(data, table, QStringLiteral("Alignment"));
    std::vector<QVariantMap> values;
    values.reserve(rows.size());
    for (const DesignLayoutRow& row : rows) {
        const int place = int(values.size());
        QVariantMap v{{QStringLiteral("Seq"), place},
                      {QStringLiteral("Type"), row.type},        {QStringLiteral("X1"), row.x1},
                      {QStringLiteral("Y1"), row.y1},            {QStringLiteral("X2"), row.x2},
                      {QStringLiteral("Y2"), row.y2},            {QStringLiteral("Color"), row.color},
                      {QStringLiteral("Text"), row.text},        {QStringLiteral("Width"), row.width},
                      {QStringLiteral("Height"), row.height},    {QStringLiteral("FName"), row.fontName},
                      {QStringLiteral("FColor"), row.fontColor}, {QStringLiteral("FSize"), row.fontSize},
                      {QStringLiteral("FBold"), row.bold},       {QStringLiteral("FItalic"), row.italic},
                      {QStringLiteral("FUnderline"), row.underline}, {QStringLiteral("FStrikeout"), row.strikeout}};
        if (withAlignment) v.insert(QStringLiteral("Alignment"), row.alignment);
        values.push_back(std::move(v));
    }
    Transaction tx(data.database());
    claimInTransaction(data, table.toString() + QStringLiteral(":design"));
    deleteRows(data, table, QString(), {});
    if (!values.empty()) insertRows(data, table, values);
    tx.commit();
    data.notifyChanged(table.toString());
}

}  // namespace vd
