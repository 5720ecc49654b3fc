#include "pos/payment_methods.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace pm = tbl::PaymentMethods;

std::optional<int> EnsureKeptPayMethod(TData& data, const KeptPayMethod& method) {
    QVariantMap row = method.options;
    row.insert(pm::Type, method.type);
    // The stored name is the caption's text itself, without a caption-debugging prefix.
    row.insert(pm::Name, TextInLanguage(TextTable::Captions, method.nameCaption, currentLanguage()));
    row.insert(pm::SubsFromMain, true);
    row.insert(pm::deleted, false);

    QSqlDatabase db = data.database();
    std::optional<int> id;
    {
        // The check and the insert together, so that a method is never added twice.
        Transaction tx(db);
        claimInTransaction(data, QStringLiteral("PaymentMethods:%1").arg(method.type));
        if (scalar(db, QStringLiteral("SELECT 1 FROM PaymentMethods WHERE Type = ?"), {method.type}).isValid())
            return std::nullopt;
        const QVariant key = insertRow(data, pm::TABLE, row);
        if (!key.isValid()) throw DbError(QStringLiteral("the new payment method of type %1 got no ID").arg(method.type));
        id = key.toInt();
        tx.commit();
    }
    data.notifyChanged(pm::TABLE);
    return id;
}

std::optional<int> EnsureLoyaltyPayMethod(TData& data) {
    return EnsureKeptPayMethod(data, {kLoyaltyPayMethodType, 1442, {{pm::ClosePayScreen, false}}});
}

std::optional<int> EnsureTokenPayMethod(TData& data, bool useTokenSystem) {
    if (!useTokenSystem) return std::nullopt;
    return EnsureKeptPayMethod(data, {kTokenPayMethodType, 1818,
                                      {{pm::ClosePayScreen, true},
                                       {pm::PrintTicket, false},
                                       {pm::GivePoints, false}}});
}

bool IsPayMethodAvailable(const std::vector<PmPosRow>& rowsOfPos, int pm) {
    for (const PmPosRow& r : rowsOfPos)
        if (r.pm == pm) return r.state == 0;
    return true;
}

PayCardLayout DefaultPayCards(const std::vector<PmPosRow>& rowsOfPos) {
    PayCardLayout layout;
    for (size_t i = 0; i < kDefaultCardOrder.size(); ++i)
        layout.cards[i] = {kDefaultCardOrder[i], IsPayMethodAvailable(rowsOfPos, kDefaultCardOrder[i])};
    return layout;
}

PayCardLayout LayOutPayCards(const std::vector<PmPosRow>& rowsOfPos) {
    // Only the available card methods count: a placed method that is switched off here leaves
    // its button empty, and with nothing placed at all the default order applies.
    std::vector<PmPosRow> placed;
    for (const PmPosRow& r : rowsOfPos)
        if (r.pm >= 4 && r.pm <= 11 && r.state == 0 && r.btnPos >= 1 && r.btnPos <= 8) placed.push_back(r);
    if (placed.empty()) return DefaultPayCards(rowsOfPos);
    PayCardLayout layout;
    layout.defaultOrder = false;
    for (const PmPosRow& r : placed) {
        PayCard& card = layout.cards[size_t(r.btnPos - 1)];
        if (card.method == 0) card = {r.pm, true};
    }
    return layout;
}

std::vector<PmPosRow> ReadPmPos(const TData& data, int pos) {
    std::vector<PmPosRow> rows;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT PM, State, BtnPos FROM PmPos WHERE POS = ? ORDER BY PM"),
                          {pos});
    while (q.next()) rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return rows;
}

QString CardPicturePath(const QString& appDir, int method) {
    QString dir = appDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir + QStringLiteral("Images/Card_%1.bmp").arg(method);
}

std::vector<PayMethodInfo> ReadPayMethods(const TData& data) {
    std::vector<PayMethodInfo> rows;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name, Type, PrintTicket, GivePoints, ClosePayScreen FROM PaymentMethods "
                                         "WHERE deleted IS NULL OR deleted = ? ORDER BY ID"),
                          {false});
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toBool(),
                        q.value(4).toBool(), q.value(5).toBool()});
    return rows;
}

QString PayMethodDisplayName(int id, const QString& storedName) {
    switch (id) {
    case pmCash: return GetCaption(142);
    case pmCLUBCARD: return GetCaption(129);
    case pmMONTHLY: return GetCaption(130);
    default: return storedName;
    }
}

int SpecPayPageCount(int rows) {
    return rows / 8 + (rows % 8 ? 1 : 0);
}

SpecPayPage FillSpecPayPage(const std::vector<PayMethodInfo>& specRows, int page,
                            const std::function<bool(int)>& available) {
    SpecPayPage out;
    size_t k = 0;
    for (size_t i = size_t(std::max(page, 0)) * 8; i < specRows.size() && k < 8; ++i) {
        if (!available(specRows[i].id)) continue;
        out.ids[k] = specRows[i].id;
        out.names[k] = specRows[i].name;
        ++k;
    }
    return out;
}

}  // namespace vd
