#include "pos/payment_methods.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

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

}  // namespace vd
