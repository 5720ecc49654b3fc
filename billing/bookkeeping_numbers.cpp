#include "billing/bookkeeping_numbers.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace bk = tbl::BookedKeepNo;

namespace {
constexpr int kMsgNumberNotAboveZero = 5289;
constexpr int kMsgNumberExists = 281;
constexpr int kMsgChooseDebitOrCredit = 14;
constexpr int kMsgTooManyOverviewColumns = 233;
}  // namespace

BookkeepingNumberSave InsertBookkeepingNumber(TData& data, const BookkeepingNumber& number) {
    using Field = BookkeepingNumberSave::Field;
    BookkeepingNumberSave out;
    if (number.id <= 0) {
        out.message = kMsgNumberNotAboveZero;
        out.field = Field::Number;
        return out;
    }
    if (number.type != 0 && number.type != 1) {
        out.message = kMsgChooseDebitOrCredit;
        out.field = Field::Type;
        return out;
    }
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    claimInTransaction(data, QStringLiteral("BookedKeepNo:%1").arg(number.id));
    if (ReadBookkeepingNumber(data, number.id)) {
        out.message = kMsgNumberExists;
        out.field = Field::Number;
        return out;
    }
    if (number.useInDebt) {
        claimInTransaction(data, QStringLiteral("BookedKeepNo:UseInDebt"));
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(d.ident(bk::TABLE), d.ident(bk::UseInDebt)),
                              {true});
        if (q.next() && q.value(0).toInt() >= kMaxNumbersInDebtOverview) {
            out.message = kMsgTooManyOverviewColumns;
            out.field = Field::UseInDebt;
            return out;
        }
    }
    insertRow(data, bk::TABLE,
              {{QString(bk::ID), number.id},
               {QString(bk::Description), number.description.trimmed().left(50)},
               {QString(bk::Deleted), false},
               {QString(bk::Type), number.type},
               {QString(bk::Pos), number.pos},
               {QString(bk::UseInDebt), number.useInDebt},
               {QString(bk::ProdType), number.prodType}});
    data.notifyChanged(QString(bk::TABLE));
    tx.commit();
    out.saved = true;
    return out;
}

std::optional<BookkeepingNumber> ReadBookkeepingNumber(const TData& data, int id) {
    const auto rows = selectRows(data, bk::TABLE, data.dialect().ident(bk::ID) + QStringLiteral(" = ?"), {id});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& r = rows.front();
    auto orNone = [](const QVariant& v) { return v.isNull() ? -1 : v.toInt(); };
    return BookkeepingNumber{valueOf(r, bk::ID).toInt(),        valueOf(r, bk::Description).toString(),
                             orNone(valueOf(r, bk::Type)),      orNone(valueOf(r, bk::Pos)),
                             valueOf(r, bk::UseInDebt).toBool(), orNone(valueOf(r, bk::ProdType))};
}

}  // namespace vd
