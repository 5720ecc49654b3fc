#include "core/db/number_series.h"

#include "core/db/sql.h"

#include <QSqlQuery>
#include <stdexcept>

namespace vd {

namespace {

// One series: its counter column in IDS and, for the series that must skip numbers already
// in use, the table and column that hold the numbers. Fixed names only, never outside input.
struct Series {
    const char* counter;
    const char* table;   // nullptr: the counter alone decides
    const char* column;
};

const Series kFederation{"SmaxNo", "KRB", "FedNo"};
const Series kIdMethod{"maxNo", "Members", "IDMethod"};
const Series kCompanyId{"CmaxNo", "Companies", "ID"};
const Series kCompanyNumber{"CompNumber", "Companies", "Number"};
const Series kMemberNumber{"membNumber", "Members", "Number"};

const char* documentCounter(int type) {
    switch (type) {
    case dtOffer: return "OfferMaxNo";
    case dtOrder: return "OrderMaxNo";
    case dtInvoice: return "InvMaxNo";
    case dtCreditNote: return "CreditNoMaxNo";
    case dtAcceptgiro: return "AGMaxNo";
    default: return nullptr;
    }
}

// The next number of a series as the counter stands now: the counter plus one, or past the
// highest number in use when that one is taken. `steps` receives the values it binds.
QString nextNumberSql(const Series& s, QVariantList& steps) {
    // The step is bound, so that the statement is prepared once per connection and kept.
    const QString counter = QStringLiteral("IDS.") + QString::fromLatin1(s.counter);
    QString next = QStringLiteral("COALESCE(%1, 0) + ?").arg(counter);
    steps = {1};
    if (s.table) {
        // A counter that lags behind its table (rows imported with their numbers) catches up in
        // this one statement: when the next number is taken, it moves past the highest number
        // in use. Both look-ups run on the column's index.
        const QString table = QString::fromLatin1(s.table);
        const QString column = QString::fromLatin1(s.column);
        next = QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %2 WHERE %3 = %1) THEN (SELECT MAX(%3) FROM %2) + ? ELSE %1 END")
                   .arg(next, table, column);
        steps = {1, 1, 1};
    }
    return next;
}

int draw(const QSqlDatabase& db, const Series& s) {
    QVariantList steps;
    const QString next = nextNumberSql(s, steps);
    // One statement, so a transaction of its own needs no BEGIN and COMMIT: it raises the
    // counter in place, which takes the row lock (PostgreSQL) or the write lock (SQLite) before
    // anything is read, so a second workstation waits until this draw is done and then starts
    // from the number this one left. Inside the caller's transaction it is part of that one.
    QSqlQuery q = execSql(db, QStringLiteral("UPDATE IDS SET %1 = %2 RETURNING %1").arg(QString::fromLatin1(s.counter), next), steps);
    if (!q.next()) throw DbError(QStringLiteral("the counter row of IDS is missing"));
    const int number = q.value(0).toInt();
    q.finish();  // SQLite ends the statement's transaction here
    return number;
}

int peek(const QSqlDatabase& db, const Series& s) {
    QVariantList steps;
    const QString next = nextNumberSql(s, steps);
    const QVariant v = scalar(db, QStringLiteral("SELECT %1 FROM IDS").arg(next), steps);
    if (!v.isValid()) throw DbError(QStringLiteral("the counter row of IDS is missing"));
    return v.toInt();
}

}  // namespace

namespace {
// The counter rows whose company counter lags behind the highest company number.
const char* const kCompanyCounterBehind =
    "(CompNumber IS NULL AND EXISTS (SELECT 1 FROM Companies WHERE Number IS NOT NULL)) "
    "OR CompNumber < (SELECT MAX(Number) FROM Companies)";
}  // namespace

void PrepareCounterRow(const QSqlDatabase& db, int firstIdMethod) {
    Transaction tx(db);
    execSql(db, QStringLiteral("INSERT INTO IDS (basNo, Until, MaxNo) SELECT ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM IDS)"),
            {firstIdMethod, firstIdMethod + 1000000, firstIdMethod});
    // The company counter catches up with the highest company number in one statement.
    execSql(db, QStringLiteral("UPDATE IDS SET CompNumber = (SELECT MAX(Number) FROM Companies) WHERE ") +
                    QLatin1String(kCompanyCounterBehind));
    tx.commit();
}

bool CounterRowReady(const QSqlDatabase& db) {
    return scalar(db, QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM IDS) AND NOT EXISTS (SELECT 1 FROM IDS WHERE %1) "
                                     "THEN 1 ELSE 0 END")
                          .arg(QLatin1String(kCompanyCounterBehind)))
               .toInt() == 1;
}

int GetInvoiceYear(const QSqlDatabase& db, const QDate& today) {
    const int year = scalar(db, QStringLiteral("SELECT InvYear FROM IDS")).toInt();
    return year == 0 ? today.year() : year;
}

int GetNextDocumentNumber(const QSqlDatabase& db, int documentType, int fallback) {
    const char* counter = documentCounter(documentType);
    if (!counter) return fallback;
    return draw(db, Series{counter, nullptr, nullptr});
}

QString GetDocumentPrefix(const QSqlDatabase& db, int documentType) {
    static const char* const kPrefixes[] = {"SOF", "SOR", "SI", "SCN", "POF", "POR", "PI", "PCN", "SI", "AG"};
    if (documentType < 0 || documentType > 9) return QString();
    const QString prefix =
        scalar(db, QStringLiteral("SELECT %1 FROM IDS").arg(QString::fromLatin1(kPrefixes[documentType]))).toString();
    return prefix + QLatin1Char(' ');
}

SeriesDraws::SeriesDraws(QSqlDatabase db, DrawnSeries series) : db_(std::move(db)), series_(series) {}

namespace {
const Series& seriesOf(DrawnSeries s) { return s == DrawnSeries::Federation ? kFederation : kMemberNumber; }
}  // namespace

int SeriesDraws::next() {
    const Series& s = seriesOf(series_);
    const QString counter = QString::fromLatin1(s.counter);
    if (!locked_) {
        // Written as it stands: the lock a draw takes, and the counter it starts from.
        QSqlQuery q = execSql(db_, QStringLiteral("UPDATE IDS SET %1 = %1 RETURNING %1").arg(counter));
        if (!q.next()) throw DbError(QStringLiteral("the counter row of IDS is missing"));
        counter_ = q.value(0).toLongLong();
        q.finish();
        locked_ = true;
    }
    // A lone draw's choice, made on the number the counter would stand at.
    const QString table = QString::fromLatin1(s.table);
    const QString column = QString::fromLatin1(s.column);
    const qint64 candidate = counter_ + 1;
    const QVariant n = scalar(db_, QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %2 = ?) THEN (SELECT MAX(%2) FROM %1) + ? ELSE ? END")
                                       .arg(table, column),
                              {candidate, 1, candidate});
    counter_ = n.toLongLong();
    drawn_ = true;
    return int(counter_);
}

void SeriesDraws::finish() {
    if (!drawn_) return;
    execSql(db_, QStringLiteral("UPDATE IDS SET %1 = ?").arg(QString::fromLatin1(seriesOf(series_).counter)), {counter_});
    drawn_ = false;
}

int GetNextFederationNumber(const QSqlDatabase& db) { return draw(db, kFederation); }
int GetNextIdMethodNumber(const QSqlDatabase& db) { return draw(db, kIdMethod); }
int GetNextCompanyId(const QSqlDatabase& db) { return draw(db, kCompanyId); }
int GetNextCompanyNumber(const QSqlDatabase& db) { return draw(db, kCompanyNumber); }
int GetNextMemberNumber(const QSqlDatabase& db) { return draw(db, kMemberNumber); }
int NextIdMethodNumberHint(const QSqlDatabase& db) { return peek(db, kIdMethod); }
int NextCompanyIdHint(const QSqlDatabase& db) { return peek(db, kCompanyId); }

int GetNextTransactionNumber(const QSqlDatabase& db) {
    QSqlQuery q = execSql(db, QStringLiteral("UPDATE IDS SET TransNo = CASE WHEN COALESCE(TransNo, 0) >= ? THEN 1 "
                                             "ELSE COALESCE(TransNo, 0) + 1 END RETURNING TransNo"),
                          {999999999});
    if (!q.next()) throw DbError(QStringLiteral("the counter row of IDS is missing"));
    const int number = q.value(0).toInt();
    q.finish();
    return number;
}

int ClaimDebitDirectOrderNumber(const QSqlDatabase& db, const QDate& today, int perDay) {
    QSqlQuery q = execSql(db, QStringLiteral("UPDATE IDS SET BadOrderNo = CASE WHEN BadDate = ? THEN COALESCE(BadOrderNo, 0) + 1 "
                                             "ELSE 1 END, BadDate = ? "
                                             "WHERE BadDate IS NULL OR BadDate <> ? OR COALESCE(BadOrderNo, 0) < ? "
                                             "RETURNING BadOrderNo"),
                          {today, today, today, perDay});
    const int number = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    // Nothing changed either because the day's numbers are used or because there is no counter
    // row at all; the second is a broken database, not a full day.
    if (number == 0 && !scalar(db, QStringLiteral("SELECT 1 FROM IDS")).isValid())
        throw DbError(QStringLiteral("the counter row of IDS is missing"));
    return number;
}

int GetNextCountryId(const QSqlDatabase& db) {
    const QVariant v = scalar(db, QStringLiteral("SELECT MAX(ID) FROM Countries"));
    return v.isNull() ? 1 : v.toInt() + 1;
}

PenaltySetting ReadPenaltySetting(const QSqlDatabase& db) {
    QSqlQuery q = execSql(db, QStringLiteral("SELECT PenaltyProdID, PenaltyCnt FROM IDS"));
    PenaltySetting p;
    if (q.next()) {
        p.productId = q.value(0).toInt();
        p.count = q.value(1).toInt();
    }
    return p;
}

void StorePenaltySetting(const QSqlDatabase& db, int productId, int count) {
    const QVariant none{QMetaType(QMetaType::Int)};
    execSql(db, QStringLiteral("UPDATE IDS SET PenaltyProdID = ?, PenaltyCnt = ?"),
            {productId > 0 ? QVariant(productId) : none, productId > 0 ? QVariant(count) : none});
}

bool ClaimLaunchStatusReset(const QSqlDatabase& db, const QDate& today) {
    return execSql(db, QStringLiteral("UPDATE IDS SET represdate = ? WHERE represdate IS NULL OR represdate < ?"), {today, today})
               .numRowsAffected() > 0;
}

bool ClaimGuestTablesDay(const QSqlDatabase& db, const QDate& today) {
    return execSql(db, QStringLiteral("UPDATE IDS SET GuestCreationdate = ? WHERE GuestCreationdate IS NULL OR GuestCreationdate < ?"),
                   {today, today})
               .numRowsAffected() > 0;
}

namespace {
const QStringList& settingsCounterFields() {
    static const QStringList fields = {
        QStringLiteral("basNo"),   QStringLiteral("maxNo"),        QStringLiteral("CBasNo"),       QStringLiteral("CmaxNo"),
        QStringLiteral("InvBasNo"), QStringLiteral("InvMaxNo"),     QStringLiteral("CrediNoBasNo"), QStringLiteral("CreditNoMaxNo"),
        QStringLiteral("OfferBasNo"), QStringLiteral("OfferMaxNo"), QStringLiteral("OrderBasNo"),   QStringLiteral("OrderMaxNo"),
        QStringLiteral("SBasNo"),  QStringLiteral("SmaxNo"),       QStringLiteral("AGBasNo"),      QStringLiteral("AGMaxNo"),
        QStringLiteral("InvYear"), QStringLiteral("SI"),           QStringLiteral("PI"),           QStringLiteral("SCN"),
        QStringLiteral("PCN"),     QStringLiteral("SOF"),          QStringLiteral("POF"),          QStringLiteral("SOR"),
        QStringLiteral("POR"),     QStringLiteral("AG"),           QStringLiteral("ActPrice"),
    };
    return fields;
}
}  // namespace

bool IsSettingsCounterField(const QString& column) { return settingsCounterFields().contains(column); }

QVariantMap ReadCounterRowFields(const QSqlDatabase& db, const QStringList& columns) {
    QVariantMap out;
    QStringList named;
    for (const QString& c : columns)
        if (IsSettingsCounterField(c)) named << c;
    if (named.isEmpty()) return out;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT %1 FROM IDS").arg(named.join(QStringLiteral(", "))));
    if (!q.next()) return out;
    for (int i = 0; i < named.size(); ++i) out.insert(named.at(i), q.value(i));
    return out;
}

void StoreCounterRowFields(const QSqlDatabase& db, const QVariantMap& values) {
    if (values.isEmpty()) return;
    QStringList sets;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!IsSettingsCounterField(it.key()))
            throw std::invalid_argument("not a counter-row field of the settings: " + it.key().toStdString());
        sets << it.key() + QStringLiteral(" = ?");
        binds << it.value();
    }
    execSql(db, QStringLiteral("UPDATE IDS SET ") + sets.join(QStringLiteral(", ")), binds);
}

void StoreOverviewCodeHash(const QSqlDatabase& db, const QString& hash) {
    execSql(db, QStringLiteral("UPDATE IDS SET ANrHash = ?, ANr = ?"), {hash, QVariant(QMetaType(QMetaType::Int))});
}

StoredOverviewCode ReadOverviewCode(const QSqlDatabase& db) {
    StoredOverviewCode out;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ANrHash, ANr FROM IDS"));
    if (!q.next()) return out;
    out.hash = q.value(0).toString();
    if (!q.value(1).isNull()) out.masked = q.value(1).toInt();
    return out;
}

}  // namespace vd
