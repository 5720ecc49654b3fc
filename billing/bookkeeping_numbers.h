#pragma once
// The bookkeeping numbers (BookedKeepNo): the ledger accounts sales, payments and subscriptions
// are booked to. This is the table's write path: a new number is typed by the user, never
// generated, and is checked before it is stored.
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct BookkeepingNumber {
    int id = 0;  // the number itself
    QString description;
    int type = -1;     // 0 debit, 1 credit, -1 not chosen
    int pos = -1;      // point of sale it belongs to; -1 none
    bool useInDebt = false;  // a column in the invoices overview
    int prodType = -1;       // what it is for (the editor's list of kinds); -1 none
};

// At most this many numbers have a column in the invoices overview.
constexpr int kMaxNumbersInDebtOverview = 10;

struct BookkeepingNumberSave {
    bool saved = false;
    int message = 0;  // why not: the message number to show
    enum class Field { None, Number, Type, UseInDebt } field = Field::None;  // where to put the focus
};
// Stores a new number in one transaction. Refused, with nothing written: a number that is not
// above 0, a number that exists already (removed ones too), no debit or credit chosen, or a
// column in the invoices overview when that many numbers have one already. The number and the
// overview's columns are claimed inside the transaction, so two desks never store one twice.
BookkeepingNumberSave InsertBookkeepingNumber(TData& data, const BookkeepingNumber& number);

// A stored number (removed or not).
std::optional<BookkeepingNumber> ReadBookkeepingNumber(const TData& data, int id);

// The numbers that are not removed, by number.
std::vector<BookkeepingNumber> ListBookkeepingNumbers(const TData& data);
// The same on a connection of the caller's own (a worker thread's).
std::vector<BookkeepingNumber> ListBookkeepingNumbers(const QSqlDatabase& db);

// Stores the edit of number `oldId` in one transaction, refused as a new number is (a number
// taken already, also by a removed one; no debit or credit; an overview column newly asked for
// while ten numbers have one, removed ones counting). A number changed from `oldId` is renumbered
// in every table that books to it (booked payments, payment rows, products, payment methods,
// resources, inscription and membership types), in the same transaction: an error leaves
// everything as it was. `renumbered` counts the rows that were renumbered.
struct BookkeepingNumberUpdate : BookkeepingNumberSave {
    int renumbered = 0;
};
BookkeepingNumberUpdate UpdateBookkeepingNumber(TData& data, int oldId, const BookkeepingNumber& number);

// Removes the number from the lists (it is kept, marked removed; what was booked to it keeps the
// number). False when it is removed already or does not exist.
bool DeleteBookkeepingNumber(TData& data, int id);

}  // namespace vd
