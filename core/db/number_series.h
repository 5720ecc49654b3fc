#pragma once
// Number series: members, companies, identification numbers, federation records and sales
// documents are numbered from the counters of the one-row table IDS, shared by every
// workstation. Each draw is one statement that raises the counter in place and returns it, so
// the counter row is locked until the number is settled and two workstations drawing at the
// same moment never get the same number, on SQLite and on PostgreSQL alike.
//
// A draw that runs inside a longer transaction of the caller must come before the caller's
// first read on SQLite: a transaction that has read cannot take the write lock while another
// workstation writes.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace vd {

class TData;

// Document types with a counter of their own.
constexpr int dtOffer = 0;
constexpr int dtOrder = 1;
constexpr int dtInvoice = 2;
constexpr int dtCreditNote = 3;
constexpr int dtAcceptgiro = 9;

// The invoice year: IDS.InvYear, or the year of `today` when that is 0 (or empty).
int GetInvoiceYear(const QSqlDatabase& db, const QDate& today = QDate::currentDate());
// The next number of a document type's series (0, 1, 2, 3, 9). The document series take the
// counter plus one without looking at stored documents. Any other type gives `fallback` and
// touches no counter.
int GetNextDocumentNumber(const QSqlDatabase& db, int documentType, int fallback);
// The type's prefix followed by one blank (a single blank for an empty prefix); empty for a
// type outside 0..9. Type 8 reads the invoice prefix.
QString GetDocumentPrefix(const QSqlDatabase& db, int documentType);

// The next number of a series that is not yet used in its table; the counter is left on it.
// The counter plus one when that is free; else (a counter behind its table, after an import)
// the highest number in use plus one, found in the same statement, so a draw costs the same
// however far the counter lags and holds the counter's lock only for that statement.
int GetNextFederationNumber(const QSqlDatabase& db);  // SmaxNo, KRB.FedNo
int GetNextIdMethodNumber(const QSqlDatabase& db);    // maxNo, Members.IDMethod
int GetNextCompanyId(const QSqlDatabase& db);         // CmaxNo, Companies.ID
int GetNextCompanyNumber(const QSqlDatabase& db);     // CompNumber, Companies.Number
int GetNextMemberNumber(const QSqlDatabase& db);      // membNumber, Members.Number

// The draws of one series by a run that draws many numbers inside the caller's transaction (a
// member set of the federation). Each gives the number a lone draw would give at that point (the
// counter plus one when no row holds it, else past the highest number in use), but the counter
// row is written twice for the whole run instead of once a number: at the first draw, which takes
// its lock as a draw does (held until the caller's transaction ends, so no other workstation
// draws meanwhile), and by finish(), which leaves the counter where the run's last draw left it.
// On PostgreSQL a row updated thousands of times in one transaction keeps every version of it,
// and each further update walks them. While a run draws, nothing else in the transaction may draw
// from its series; finish() must run before the commit (a run given up by a rollback needs none).
enum class DrawnSeries { Federation, MemberNumber };
class SeriesDraws {
public:
    SeriesDraws(QSqlDatabase db, DrawnSeries series);
    int next();
    void finish();

private:
    QSqlDatabase db_;
    DrawnSeries series_;
    bool locked_ = false;
    bool drawn_ = false;
    qint64 counter_ = 0;
};

// The identification number the next draw would give now, without drawing it: a form shows it
// before the number is drawn. Only a hint: another workstation may draw it first.
int NextIdMethodNumberHint(const QSqlDatabase& db);
// The same for the company code (CmaxNo): a new company shows it until its save draws the code.
int NextCompanyIdHint(const QSqlDatabase& db);

// The number of a payment that starts (TransNo): every payment of the club gets one of its own,
// 1 to 999,999,999, then round again; the items and bookings of that payment carry it.
int GetNextTransactionNumber(const QSqlDatabase& db);

// The order number of the day's next Debit Direct file (BadDate, BadOrderNo): 1 for the first
// file of `today`, else one above the day's last, in one statement that holds the counter row
// until the caller's transaction ends, so that a file that is not written gives its number back.
// 0, nothing changed, when `perDay` numbers of the day are used; DbError when IDS has no row.
int ClaimDebitDirectOrderNumber(const QSqlDatabase& db, const QDate& today, int perDay);

// The largest ID of Countries plus one (1 for an empty table); no counter is written.
int GetNextCountryId(const QSqlDatabase& db);

// Makes the counter row at start: an empty IDS gets its one row (basNo and MaxNo one above the
// highest identification number `firstIdMethod` - 1, Until a million further), and the company
// counter is raised to the highest company number when it lags behind, in one statement. One
// transaction.
void PrepareCounterRow(const QSqlDatabase& db, int firstIdMethod);
// Whether PrepareCounterRow has nothing to do: the row exists and the company counter does not
// lag behind. Read only; a hint for the start, which then leaves the write lock alone.
bool CounterRowReady(const QSqlDatabase& db);

// The no-show penalty of the counter row: the product charged (0: none) and the number of
// no-shows that triggers it.
struct PenaltySetting {
    int productId = 0;
    int count = 0;
};
PenaltySetting ReadPenaltySetting(const QSqlDatabase& db);
// Stores the penalty product and count; without a product (0) both are cleared.
void StorePenaltySetting(const QSqlDatabase& db, int productId, int count);

// The counter-row fields the settings screens edit: the series' bases and counters, the invoice
// year, the document prefixes and the activity price. Any other name is refused.
bool IsSettingsCounterField(const QString& column);
// Those fields as stored (an empty row: none).
QVariantMap ReadCounterRowFields(const QSqlDatabase& db, const QStringList& columns);
// Writes the given fields of the counter row in one statement and only those, so that a counter
// another workstation raises meanwhile keeps its value unless it is named here. Throws
// std::invalid_argument for a name outside the settings' fields.
void StoreCounterRowFields(const QSqlDatabase& db, const QVariantMap& values);
// The overview access code: its salted hash replaces any code of older data (ANr).
void StoreOverviewCodeHash(const QSqlDatabase& db, const QString& hash);
// The stored hash (empty: none) and the masked code of older data (nullopt: none).
struct StoredOverviewCode {
    QString hash;
    std::optional<int> masked;
};
StoredOverviewCode ReadOverviewCode(const QSqlDatabase& db);

// Claims the day's reset of the slots' launch states (IDS.represdate): true for the one caller
// that moves the date to `today`, false when it is there already, so that the first planner of
// a day in the whole club resets them once.
bool ClaimLaunchStatusReset(const QSqlDatabase& db, const QDate& today);
// Claims the day's run of the restaurant's guest tables (IDS.GuestCreationdate): true for the one
// caller that moves the date forward to `today`, false when it is today or later already, so that
// of the workstations reaching the run at once one does it.
bool ClaimGuestTablesDay(const QSqlDatabase& db, const QDate& today);

}  // namespace vd
