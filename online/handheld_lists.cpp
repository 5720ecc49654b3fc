#include "online/handheld_lists.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>
#include <QVariant>
#include <unordered_map>

namespace vd::online {

namespace {

// What a button shows when its product or type has no colour of its own.
constexpr int kNoColor = 16711425;      // FEFF01
// The waiter colour of a table whose first line no waiter took, and of a waiter not known.
constexpr int kNoWaiterColor = 16777215;  // FFFFFF
constexpr int kUnknownWaiterColor = 65535;  // FFFF

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A whole-number field as it writes itself; `whenNull` (empty unless given) for an empty one.
QString intText(const QVariant& v, const QString& whenNull = QString()) {
    return isNull(v) ? whenNull : QString::number(v.toLongLong());
}

// A money field in the workstation's money format; `whenNull` for an empty one.
QString moneyText(const QVariant& v, const QString& whenNull) {
    return isNull(v) ? whenNull : FormatMoney(Money::fromVariant(v));
}

// A cleaned name, a single blank when empty.
QString nameText(const QVariant& v) {
    const QString name = ReplaceSemicolons(v.toString());
    return name.isEmpty() ? QStringLiteral(" ") : name;
}

void field(QString& out, const QString& value) {
    out += value;
    out += QLatin1Char(';');
}

// A list reply: "0" when it has no record.
QString listReply(const QString& records) { return records.isEmpty() ? QStringLiteral("0") : records; }

}  // namespace

QString ReplaceSemicolons(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char(';'), QLatin1Char(' '));
    return out;
}

QString HandheldPosType(TData& data, int pos) {
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT MemberIDForPDA FROM PointsOfSales WHERE Pos = ?"), {pos});
    return !isNull(v) && v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

QString HandheldGetPosList(HandheldContext& context, HandheldClient&, const QStringList&) {
    QString out;
    QSqlQuery q = execSql(context.data().database(), QStringLiteral("SELECT Pos, Name FROM PointsOfSales ORDER BY Pos"));
    while (q.next()) {
        field(out, intText(q.value(0)));
        field(out, ReplaceSemicolons(q.value(1).toString()));
    }
    return listReply(out);
}

QString HandheldGetPosType(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    return HandheldPosType(context.data(), HandheldRequireInt(fields.value(0), "point of sale"));
}

QString HandheldGetProductList(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    const int pos = HandheldRequireInt(fields.value(0), "point of sale");
    TData& data = context.data();
    const QSqlDatabase db = data.database();
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM PointsOfSales WHERE Pos = ?"), {pos}).toInt() == 0)
        return QStringLiteral("Point of sale doesn't exist");
    client.Pos = pos;

    // The type pages: one record for every page laid out, also when its type is gone.
    QString types;
    int typeCount = 0;
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT l.Type, l.PosNo, t.Type, t.Name, t.Color, t.FontColor FROM CashLayTypePPC l "
                                         "LEFT JOIN prodType t ON t.Type = l.Type WHERE l.POS = ? AND l.Type <> 0 ORDER BY l.PosNo, l.Type"),
                          {pos});
    while (q.next()) {
        field(types, intText(isNull(q.value(2)) ? q.value(0) : q.value(2)));
        field(types, nameText(q.value(3)));
        field(types, intText(q.value(4), QString::number(kNoColor)));
        field(types, intText(q.value(5), QStringLiteral("0")));
        field(types, intText(q.value(1)));
        ++typeCount;
    }

    // The product buttons: one record for every button laid out; a button whose product is gone
    // (deleted) is sent as an empty button of product 0, which the handheld cannot order.
    QString products;
    int productCount = 0;
    q = execSql(db,
                QStringLiteral("SELECT c.Type, c.PosNo, p.ID, p.Name, p.PriceInclVAT, p.Color, p.FontColor, "
                               "CASE WHEN EXISTS (SELECT 1 FROM Addons a WHERE a.productID = p.ID) THEN 1 ELSE 0 END "
                               "FROM cashlayPPC c LEFT JOIN Products p ON p.ID = c.ID AND COALESCE(p.Deleted, ?) = ? "
                               "WHERE c.Pos = ? AND c.ID <> 0 ORDER BY c.Type, c.PosNo"),
                {false, false, pos});
    while (q.next()) {
        const bool found = !isNull(q.value(2));
        field(products, intText(q.value(0)));
        field(products, nameText(q.value(3)));
        field(products, moneyText(q.value(4), QStringLiteral("0")));
        field(products, found ? intText(q.value(5), QString::number(kNoColor)) : QString::number(kNoColor));
        field(products, intText(q.value(6), QStringLiteral("0")));
        field(products, intText(q.value(1)));
        field(products, intText(q.value(2), QStringLiteral("0")));
        field(products, q.value(7).toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        ++productCount;
    }

    // The add-on products, with fixed values where a button has its layout.
    q = execSql(db,
                QStringLiteral("SELECT ID, Name, PriceInclVAT FROM Products WHERE COALESCE(Deleted, ?) = ? AND AddOnGroup = ? ORDER BY ID"),
                {false, false, true});
    while (q.next()) {
        field(products, QStringLiteral("0"));
        field(products, nameText(q.value(1)));
        field(products, moneyText(q.value(2), QStringLiteral("0")));
        field(products, QStringLiteral("0"));
        field(products, QStringLiteral("0"));
        field(products, QStringLiteral("0"));
        field(products, intText(q.value(0), QStringLiteral("0")));
        field(products, QStringLiteral("0"));
        ++productCount;
    }
    return QString::number(typeCount) + QLatin1Char(';') + types + QString::number(productCount) + QLatin1Char(';') + products;
}

QString HandheldGetTableList(HandheldContext& context, HandheldClient& client, const QStringList&) {
    const QSqlDatabase db = context.data().database();
    // The lines of the point of sale's tables grouped once, each group with the colour of the
    // waiter of its first line; then the tables, each with its group.
    struct Lines {
        int count = 0;
        Money total;
        int waiter = 0;
        QVariant color;
    };
    std::unordered_map<int, Lines> lines;
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT g.TableNo, g.n, g.total, f.WaiterID, u.Color FROM "
                                         "(SELECT l.TableNo, COUNT(*) AS n, SUM(l.PriceInclVAT) AS total, MIN(l.ID) AS firstId "
                                         "FROM TableList l JOIN tables x ON x.ID = l.TableNo WHERE x.POS = ? GROUP BY l.TableNo) g "
                                         "LEFT JOIN TableList f ON f.ID = g.firstId LEFT JOIN Users u ON u.Number = f.WaiterID"),
                          {client.Pos});
    while (q.next()) lines[q.value(0).toInt()] = {q.value(1).toInt(), Money::fromVariant(q.value(2)), q.value(3).toInt(), q.value(4)};
    QString out;
    q = execSql(db, QStringLiteral("SELECT ID, Name, Number FROM tables WHERE POS = ? ORDER BY ID"), {client.Pos});
    while (q.next()) {
        const int id = q.value(0).toInt();
        field(out, QString::number(id));
        const QString name = ReplaceSemicolons(q.value(1).toString());
        field(out, name.isEmpty() ? QStringLiteral("Noname") : name);
        field(out, intText(q.value(2), QStringLiteral("0")));
        const auto it = lines.find(id);
        if (it == lines.end() || it->second.count == 0) {
            field(out, FormatMoney(Money()));
            field(out, QStringLiteral("0"));
            continue;
        }
        // A table whose lines add up to nothing shows -1: it has lines but nothing to pay.
        const Lines& l = it->second;
        field(out, FormatMoney(l.total.isZero() ? Money::fromUnits(-1) : l.total));
        int color = kNoWaiterColor;
        if (l.waiter > 0) color = isNull(l.color) ? kUnknownWaiterColor : l.color.toInt();
        field(out, QString::number(color));
    }
    return listReply(out);
}

QString HandheldGetUserList(HandheldContext& context, HandheldClient&, const QStringList&) {
    QString out;
    QSqlQuery q = execSql(context.data().database(), QStringLiteral("SELECT UserName FROM Users ORDER BY UserName, Number"));
    while (q.next()) field(out, q.value(0).toString());
    return listReply(out);
}

QString HandheldGetLocationList(HandheldContext& context, HandheldClient&, const QStringList&) {
    QString out;
    QSqlQuery q = execSql(context.data().database(), QStringLiteral("SELECT Name FROM Floors ORDER BY UPPER(Name), ID"));
    while (q.next()) field(out, q.value(0).toString());
    return listReply(out);
}

QString HandheldGetAddonList(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    // A product field that is no number asks for product 1, as the handhelds have always had it.
    const int product = HandheldInt(fields.value(0)).value_or(1);
    TData& data = context.data();
    const QSqlDatabase db = data.database();
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM Products WHERE ID = ? AND COALESCE(Deleted, ?) = ?"), {product, false, false})
            .toInt() == 0)
        return QStringLiteral("0;");
    QString out;
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT p.ID, p.Name, p.PriceInclVAT FROM Addons a JOIN Products p ON p.ID = a.addonID "
                                         "WHERE a.productID = ? ORDER BY a.%1")
                              .arg(data.dialect().storedOrder()),
                          {product});
    while (q.next()) {
        field(out, intText(q.value(0)));
        field(out, ReplaceSemicolons(q.value(1).toString()));
        field(out, moneyText(q.value(2), QStringLiteral("0")));
    }
    return out.isEmpty() ? QStringLiteral("0;") : out;
}

}  // namespace vd::online
