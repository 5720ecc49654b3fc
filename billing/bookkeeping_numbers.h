#pragma once
// The bookkeeping numbers (BookedKeepNo): the ledger accounts sales, payments and subscriptions
// are booked to. This is the table's write path: a new number is typed by the user, never
// generated, and is checked before it is stored.
#include <QString>
#include <optional>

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

}  // namespace vd
