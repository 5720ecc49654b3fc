#include "core/db/number_series.h"

#include "core/db/sql.h"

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

int draw(const QSqlDatabase& db, const Series& s) {
    const QString counter = QString::fromLatin1(s.counter);
    Transaction tx(db);
    // Raising the counter first takes the row lock (PostgreSQL) or the write lock (SQLite)
    // before anything is read, so a second workstation waits here until this draw commits and
    // then starts from the number this one left.
    const int raised =
        execSql(db, QStringLiteral("UPDATE IDS SET %1 = COALESCE(%1, 0) + 1").arg(counter)).numRowsAffected();
    if (raised < 1) throw DbError(QStringLiteral("the counter row of IDS is missing"));
    int candidate = scalar(db, QStringLiteral("SELECT %1 FROM IDS").arg(counter)).toInt();
    if (s.table) {
        const QString taken = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                  .arg(QString::fromLatin1(s.table), QString::fromLatin1(s.column));
        bool moved = false;
        while (scalar(db, taken, {candidate}).toInt() > 0) {
            ++candidate;
            moved = true;
        }
        if (moved) execSql(db, QStringLiteral("UPDATE IDS SET %1 = ?").arg(counter), {candidate});
    }
    tx.commit();
    return candidate;
}

}  // namespace

void PrepareCounterRow(const QSqlDatabase& db, int firstIdMethod) {
    Transaction tx(db);
    if (!scalar(db, QStringLiteral("SELECT 1 FROM IDS LIMIT 1")).isValid())
        execSql(db, QStringLiteral("INSERT INTO IDS (basNo, Until, MaxNo) VALUES (?, ?, ?)"),
                {firstIdMethod, firstIdMethod + 1000000, firstIdMethod});
    const QVariant maxComp = scalar(db, QStringLiteral("SELECT MAX(Number) FROM Companies"));
    if (!maxComp.isNull())
        execSql(db, QStringLiteral("UPDATE IDS SET CompNumber = ? WHERE CompNumber IS NULL OR CompNumber < ?"),
                {maxComp.toInt(), maxComp.toInt()});
    tx.commit();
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

int GetNextFederationNumber(const QSqlDatabase& db) { return draw(db, kFederation); }
int GetNextIdMethodNumber(const QSqlDatabase& db) { return draw(db, kIdMethod); }
int GetNextCompanyId(const QSqlDatabase& db) { return draw(db, kCompanyId); }
int GetNextCompanyNumber(const QSqlDatabase& db) { return draw(db, kCompanyNumber); }
int GetNextMemberNumber(const QSqlDatabase& db) { return draw(db, kMemberNumber); }

int GetNextCountryId(const QSqlDatabase& db) {
    const QVariant v = scalar(db, QStringLiteral("SELECT MAX(ID) FROM Countries"));
    return v.isNull() ? 1 : v.toInt() + 1;
}

bool GiveBackIdMethodNumber(const QSqlDatabase& db, int number) {
    if (number <= 0) return false;
    return execSql(db, QStringLiteral("UPDATE IDS SET maxNo = maxNo - 1 WHERE maxNo = ? AND maxNo > 0"), {number})
               .numRowsAffected() > 0;
}

}  // namespace vd
