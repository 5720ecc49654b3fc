/*
 * Checks and stores bookkeeping numbers, and carries a changed number into the tables that book to
 * it. Insert and update work alike: cheap checks first, then a transaction in which claims are
 * taken before the rows are looked at, and a write only when nothing refuses. A refusal carries a
 * message number and the field to focus, and leaves without a commit. Removal only sets a mark, so
 * a read by number still finds what the list leaves out.
 */
#include "billing/bookkeeping_numbers.h"
#include "ledger/sales_documents.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "billing/billing_log.h"
#include "ledger/booked_payments.h"
#include "ledger/monthly_payments.h"
#include "memberships/inscription_types.h"
#include "memberships/membership_store.h"
#include "pos/catalogue.h"
#include "pos/payment_methods.h"
#include "resources/resource_records.h"

namespace vd {

namespace bk = tbl::BookedKeepNo;

namespace {
constexpr int kMsgNumberNotAboveZero = 5289;
constexpr int kMsgNumberExists = 281;
constexpr int kMsgChooseDebitOrCredit = 14;
constexpr int kMsgTooManyOverviewColumns = 233;
constexpr int kMsgNumberGone = 5721;

BookkeepingNumber numberOf(const QVariantMap& r) {
    // NULL must not go through toInt alone: it would become 0, and a type of 0 means debit, so an
    // unset type would look chosen.
    auto orNone = [](const QVariant& v) { return v.isNull() ? -1 : v.toInt(); };
    return BookkeepingNumber{valueOf(r, bk::ID).toInt(),        valueOf(r, bk::Description).toString(),
                             orNone(valueOf(r, bk::Type)),      orNone(valueOf(r, bk::Pos)),
                             valueOf(r, bk::UseInDebt).toBool(), orNone(valueOf(r, bk::ProdType))};
}

// Inside the writing transaction: with the overview column asked for, fewer than ten numbers
// (removed ones too) have one. The columns are claimed, so two desks never make an eleventh.
bool overviewColumnFree(TData& data) {
    const Dialect& d = data.dialect();
    // The claim has to come before the count. With nine columns taken, two desks that counted
    // first would both find room for a tenth.
    claimInTransaction(data, QStringLiteral("BookedKeepNo:UseInDebt"));
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(d.ident(bk::TABLE), d.ident(bk::UseInDebt)), {true});
    // Nine columns in use still leave room, ten do not.
    return !(q.next() && q.value(0).toInt() >= kMaxNumbersInDebtOverview);
}
}  // namespace

BookkeepingNumberSave InsertBookkeepingNumber(TData& data, const BookkeepingNumber& number) {
    using Field = BookkeepingNumberSave::Field;
    BookkeepingNumberSave out;
    if (number.id <= 0) {
        out.message = kMsgNumberNotAboveZero;
        out.field = Field::Number;
        return out;
    }
    Transaction tx(data.database());
    // No row exists yet that could be locked, so the claim is made on a name built from the
    // number. The look for an existing row is only reliable after it.
    claimInTransaction(data, QStringLiteral("BookedKeepNo:%1").arg(number.id));
    // A number that exists is told first, before what else the row lacks.
    if (ReadBookkeepingNumber(data, number.id)) {
        out.message = kMsgNumberExists;
        out.field = Field::Number;
        return out;
    }
    if (number.type != 0 && number.type != 1) {
        out.message = kMsgChooseDebitOrCredit;
        out.field = Field::Type;
        return out;
    }
    // Stands last and runs only when a column is asked for, so other inserts do not claim the
    // overview's columns.
    if (number.useInDebt && !overviewColumnFree(data)) {
        out.message = kMsgTooManyOverviewColumns;
        out.field = Field::UseInDebt;
        return out;
    }
    // The description is trimmed before it is cut, so leading spaces use up none of the 50
    // characters the column holds.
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
    // Deleted is left out of the condition on purpose: insert and update ask here whether a number
    // is taken, and a removed one still is.
    const auto rows = selectRows(data, bk::TABLE, data.dialect().ident(bk::ID) + QStringLiteral(" = ?"), {id});
    if (rows.empty()) return std::nullopt;
    return numberOf(rows.front());
}

std::vector<BookkeepingNumber> ListBookkeepingNumbers(const TData& data) { return ListBookkeepingNumbers(data.database()); }

std::vector<BookkeepingNumber> ListBookkeepingNumbers(const QSqlDatabase& db) {
    std::vector<BookkeepingNumber> out;
    // The values are read by position below, so the order of the columns here must match the
    // indexes 0 to 5. A NULL in Deleted counts as not removed.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, Description, Type, Pos, UseInDebt, ProdType FROM BookedKeepNo "
                                             "WHERE Deleted IS NULL OR Deleted = ? ORDER BY ID"),
                          {false});
    auto orNone = [&q](int i) { return q.value(i).isNull() ? -1 : q.value(i).toInt(); };
    while (q.next())
        out.push_back(BookkeepingNumber{q.value(0).toInt(), q.value(1).toString(), orNone(2), orNone(3), q.value(4).toBool(), orNone(5)});
    return out;
}

BookkeepingNumberUpdate UpdateBookkeepingNumber(TData& data, int oldId, const BookkeepingNumber& number) {
    using Field = BookkeepingNumberSave::Field;
    BookkeepingNumberUpdate out;
    // Each use returns before the commit, so a refused edit changes no row.
    const auto refuse = [&out](int message, Field field) {
        out.message = message;
        out.field = field;
        return out;
    };
    if (number.id <= 0) return refuse(kMsgNumberNotAboveZero, Field::Number);
    if (number.type != 0 && number.type != 1) return refuse(kMsgChooseDebitOrCredit, Field::Type);
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    // The edited row is held until the commit: a second desk editing it waits and then reads it
    // as this one left it.
    const std::optional<QVariantMap> stored = lockStoredRow(data, bk::TABLE, d.ident(bk::ID) + QStringLiteral(" = ?"), {oldId});
    // A number removed by another desk while the editor was open is answered like one that does
    // not exist.
    if (!stored || valueOf(*stored, bk::Deleted).toBool()) return refuse(kMsgNumberGone, Field::Number);
    // Only a changed number is looked up; an unchanged one would find its own row and be refused
    // as taken.
    if (number.id != oldId) {
        claimInTransaction(data, QStringLiteral("BookedKeepNo:%1").arg(number.id));
        if (ReadBookkeepingNumber(data, number.id)) return refuse(kMsgNumberExists, Field::Number);
    }
    // The stored flag is looked at too, so one of the ten numbers with a column can still be
    // edited while all ten are in use. Only a newly requested column needs a free place.
    if (number.useInDebt && !valueOf(*stored, bk::UseInDebt).toBool() && !overviewColumnFree(data))
        return refuse(kMsgTooManyOverviewColumns, Field::UseInDebt);
    // The condition uses oldId because the row carries that number until this statement changes
    // it. Deleted is not among the values and stays as it is.
    updateRows(data, bk::TABLE,
               {{QString(bk::ID), number.id},
                {QString(bk::Description), number.description.trimmed().left(50)},
                {QString(bk::Type), number.type},
                {QString(bk::Pos), number.pos},
                {QString(bk::UseInDebt), number.useInDebt},
                {QString(bk::ProdType), number.prodType}},
               d.ident(bk::ID) + QStringLiteral(" = ?"), {oldId});
    // A table that comes to store bookkeeping numbers must get its own call in this block, or its
    // rows keep pointing to a number that is gone.
    if (number.id != oldId) {
        // Every table that books to the number, each through its own write path.
        const int oldNo = oldId, newNo = number.id;
        // Each call returns its count of changed rows and the counts are added up: 12 booked
        // payments and 3 products give 15.
        out.renumbered += RenumberBookedPaymentsBkNr(data, oldNo, newNo);
        out.renumbered += RenumberPaymentRowsBkNr(data, oldNo, newNo);
        out.renumbered += RenumberProductsBkNr(data, oldNo, newNo);
        out.renumbered += RenumberPayMethodsBkNr(data, oldNo, newNo);
        out.renumbered += RenumberResourcesBookKeepNo(data, oldNo, newNo);
        out.renumbered += RenumberInscrTypesBkNr(data, oldNo, newNo);
        out.renumbered += RenumberMembershipTypesBkNr(data, oldNo, newNo);
        // The documents' and offers' lines and the documents' split point at the number too.
        out.renumbered += RenumberDocumentsBkNr(data, oldNo, newNo);
    }
    data.notifyChanged(QString(bk::TABLE));
    tx.commit();
    // Logged after the commit, so the log never reports a renumbering that was rolled back.
    if (number.id != oldId)
        qCInfo(lcBilling).noquote() << QStringLiteral("bookkeeping number %1 renumbered to %2 (%3 rows)")
                                           .arg(oldId)
                                           .arg(number.id)
                                           .arg(out.renumbered);
    out.saved = true;
    return out;
}

bool DeleteBookkeepingNumber(TData& data, int id) {
    const Dialect& d = data.dialect();
    // The condition on Deleted makes a repeated removal match no row, so the count is 0 and the
    // caller gets false, without a notification or a log line.
    const int n = updateRows(data, bk::TABLE, {{QString(bk::Deleted), true}},
                             QStringLiteral("%1 = ? AND (%2 IS NULL OR %2 = ?)").arg(d.ident(bk::ID), d.ident(bk::Deleted)), {id, false});
    if (n > 0) {
        data.notifyChanged(QString(bk::TABLE));
        qCInfo(lcBilling).noquote() << QStringLiteral("bookkeeping number %1 removed").arg(id);
    }
    return n > 0;
}

}  // namespace vd
