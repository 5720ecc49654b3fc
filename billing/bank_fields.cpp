/*
 * Pads and cuts texts to fixed widths and builds 20-character payer references from them. A
 * reference starts as an 18-character base of zero-padded parts; kidWithCounter then adds a
 * counter digit and the check character. The member reference uses a constant where the payment
 * reference has a number drawn from PayNr, so only the latter touches the database.
 */
#include "billing/bank_fields.h"

#include "ledger/account_checks.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

QString Spaces(int n) { return n <= 0 ? QString() : QString(n, QLatin1Char(' ')); }

QString PadZerosLeft(const QString& text, int n) {
    if (n <= 0) return QString();
    if (text.size() >= n) return text.right(n);
    return QString(n - text.size(), QLatin1Char('0')) + text;
}

// The zeros go behind the text, yet a long text is still cut at the front: for n = 5, "12" gives
// "12000" and "1234567" gives "34567".
QString PadZerosRight(const QString& text, int n) {
    if (n <= 0) return QString();
    if (text.size() >= n) return text.right(n);
    return text + QString(n - text.size(), QLatin1Char('0'));
}

QString PadSpacesLeft(const QString& text, int n) {
    if (n <= 0) return QString();
    if (text.size() >= n) return text.left(n);
    return QString(n - text.size(), QLatin1Char(' ')) + text;
}

QString PadSpacesRight(const QString& text, int n) {
    if (n <= 0) return QString();
    if (text.size() >= n) return text.left(n);
    return text + QString(n - text.size(), QLatin1Char(' '));
}

namespace {

// The first counter whose KID is 20 characters and does not end in "-". A step of the counter
// moves the weighted sum by 2, so 0 or 1 is always found.
QString kidWithCounter(const QString& base) {
    // The base must be 18 characters (6 + 5 + 5 + 2 in both callers), leaving room for one counter
    // digit and the check character. With a longer base no result would have 20 characters and the
    // loop would not end.
    for (int counter = 0;; ++counter) {
        const QString kid = AppendKidCheckDigit(base + QString::number(counter));
        if (kid.size() == 20 && !kid.endsWith(QLatin1Char('-'))) return kid;
    }
}

}  // namespace

QString MakeMemberKid(const QString& idMethod) {
    return kidWithCounter(PadZerosLeft(idMethod, 6) + QStringLiteral("00000") + QStringLiteral("00001") +
                          QStringLiteral("00"));
}

int DrawPaymentNumber(TData& data, int clientId) {
    namespace pn = tbl::PayNr;
    Transaction tx(data.database());
    // Two desks drawing for a client without a row must not both insert number 1.
    claimInTransaction(data, QStringLiteral("PayNr:%1").arg(clientId));
    const QString where = data.dialect().ident(pn::ClientID) + QStringLiteral(" = ?");
    int number = 1;
    const auto rows = selectRows(data, pn::TABLE, where, {clientId});
    if (rows.empty()) {
        insertRow(data, pn::TABLE, {{pn::ClientID, clientId}, {pn::PayNr, 1}});
    } else {
        number = rows.front().value(pn::PayNr).toInt() + 1;
        updateRows(data, pn::TABLE, {{pn::PayNr, number}}, where, {clientId});
    }
    tx.commit();
    return number;
}

QString MakePaymentKid(TData& data, int clientId, const QString& idMethod) {
    const int number = DrawPaymentNumber(data, clientId);
    // With idMethod "1234567" and number 42 the base is "234567", "00000", "00042", "00".
    return kidWithCounter(PadZerosLeft(idMethod, 6) + QStringLiteral("00000") +
                          PadZerosLeft(QString::number(number), 5) + QStringLiteral("00"));
}

}  // namespace vd
