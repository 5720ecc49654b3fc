/*
 * Copies the identifying fields of a booked payment into a log row, so it has to run while that
 * payment can still be read. Both public forms share one writer and differ only in where the
 * amount comes from.
 */
#include "ledger/unbooked_payments.h"

#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "core/users/current_user.h"

#include <QDate>
#include <QTime>
#include <optional>

namespace vd {

namespace {

int logUnbooked(TData& data, int bookedPaymentId, const QString& comment, const std::optional<Money>& amount) {
    namespace bp = tbl::BookedPayments;
    namespace u = tbl::UnBook;
    const auto rows = selectRows(data, bp::TABLE, data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
    // The payment is gone: nothing is inserted and no change is notified.
    if (rows.empty()) return 0;
    const QVariantMap& p = rows.front();
    // Chooses the logged amount when the caller gave none: what was paid if closed, the price
    // including VAT if still open.
    const bool closed = valueOf(p, bp::PaymentStatus).toInt() == psCLOSED;
    // Read once, so hour, minute and second belong to the same moment; milliseconds are dropped
    // below.
    const QTime now = QTime::currentTime();
    QVariantMap values{
        {QString(u::BPID), bookedPaymentId},
        {QString(u::Name), valueOf(p, bp::Name).toString().left(32)},
        {QString(u::InsID), valueOf(p, bp::SubsOrderNo)},
        {QString(u::Type), valueOf(p, bp::Type)},
        {QString(u::Amount), amount ? amount->toVariant() : Money::fromVariant(valueOf(p, closed ? bp::AmountPaid : bp::AmountInclVat)).toVariant()},
        {QString(u::CliID), valueOf(p, bp::PersNo)},
        {QString(u::PayMethod), valueOf(p, bp::PaymentMethod)},
        {QString(u::TDate), valueOf(p, bp::Date)},
        {QString(u::UserID), int(CurrentUser().Number)},
        {QString(u::UDate), QDate::currentDate()},
        {QString(u::UTime), QTime(now.hour(), now.minute(), now.second())},
        {QString(u::ScreenID), 0},
    };
    // Without a comment the column is left out of the insert altogether.
    if (!comment.isEmpty()) values.insert(u::CommentStr, comment.left(32));
    const QVariant id = insertRow(data, u::TABLE, values);
    data.notifyChanged(QString(u::TABLE));
    return id.toInt();
}

}  // namespace

int LogUnbookedPayment(TData& data, int bookedPaymentId, const QString& comment) {
    return logUnbooked(data, bookedPaymentId, comment, std::nullopt);
}

// --- the write-off of an open booked payment

int LogUnbookedPayment(TData& data, int bookedPaymentId, const QString& comment, Money amount) {
    // A given amount is logged even when it is zero; only an empty optional falls back to the
    // payment's own.
    return logUnbooked(data, bookedPaymentId, comment, RoundToCents(amount));
}

}  // namespace vd
