#pragma once
// The cash count of a session's opening or closing: the coins and notes of the club's
// currency, their sum, the keypad's rules for the count edits, and saving the count, which
// opens the session or closes it with its Z. No window: the form (pos/ui/cash_form.h) shows it.
#include "core/base/money.h"
#include "ledger/cash_sessions.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace vd {

class TData;

// One coin or note edit: its value in cents and the label beside it. A value below 1 hides both.
struct Denomination {
    int cents = 0;
    QString label;
    bool shown() const { return cents >= 1; }
};

struct CurrencyDenominations {
    std::array<Denomination, 8> coins;
    std::array<Denomination, 7> notes;
    QString curName;  // the label beside the total
};

// The currency columns of a Countries row.
struct CountryCurrency {
    bool euro = true;
    QString coins;  // up to eight coin values in the smallest unit, blank-separated
    QString notes;  // up to seven note values in whole units, blank-separated
    QString curName;
    QString coinName;
};

// The number at the n-th blank-separated place of `text` (every blank counts, so two blanks in a
// row leave an empty place): the longest run of digits at its start; 0 for an empty text, a place
// past the last blank, or one that does not start with a digit. "5 10 20" at 2 gives 10, at 4 0.
int ExtractNumberAt(const QString& text, int n);

// Coins 1, 2, 5, 10, 20, 50, 100, 200 cents and notes 5 to 500 euro.
CurrencyDenominations EuroDenominations();
// A country that does not use the euro replaces the values by its own; a euro country (or none)
// keeps the euro set.
CurrencyDenominations DenominationsOf(const std::optional<CountryCurrency>& country);
// The Countries row of `countryId`; nothing when there is none.
std::optional<CountryCurrency> ReadCountryCurrency(const TData& data, int countryId);
// The denominations of the club's country (Registration CountryCode).
CurrencyDenominations LoadCurrencyDenominations(TData& data);

// The count: each edit's whole number (0 when its text is not one) times its value, in cents,
// then to money rounded to cents.
Money CountCash(const CurrencyDenominations& denominations, const std::array<QString, 8>& coinTexts,
                const std::array<QString, 7>& noteTexts);

// The keypad's key `key` (a digit or `separator`) typed into an edit holding `text`: the
// separator only into the total edit and only once, no digit after two decimals.
bool KeypadAcceptsKey(const QString& text, QChar key, QChar separator, bool totalEdit);

// What saving the count did.
enum class CashCountResult {
    Saved,         // the session was opened or closed
    NoTotal,       // the total is empty or no number: caption 358, nothing written
    KeptOpen,      // the counted cash differs and the cashier did not answer Yes
    AlreadyOpen,   // another workstation opened the session meanwhile (it serves the sales)
    NotOpen,       // another workstation closed the session meanwhile: nothing written
};

// The Z of a session just closed, for its tickets: the point of sale, the session's opening day
// (the date printed), the sales days it covers, and whether sessions are kept per user.
struct ZTicketRequest {
    int pos = 0;
    int salesDay = 0;
    QDate salesDate;
    ZPeriod period;
    bool perUser = false;
    int userNumber = 0;
};

struct CashCountRequest {
    bool closing = false;      // the form was made for the open session (status 1)
    int salesDay = 0;          // closing: the session counted
    CashSessionScope scope;
    int userNumber = 0;        // the cashier of the form
    bool checkOnClose = false; // CRCheckONClose
    bool printZState = true;   // PrintZState
    QDateTime now;
};

struct CashCountHooks {
    // The counted cash differs from the expected: message 234 with both amounts; true for Yes.
    std::function<bool(const QString& counted, const QString& expected)> confirmDifference;
    // Message 56: print the Z tickets?
    std::function<bool()> confirmPrintZ;
    // Prints the Z tickets of the session just closed.
    std::function<void(const ZTicketRequest&)> printZ;
};

// Saves the count whose total edit holds `totalText` (after the count was put into it):
// closing checks the difference (with checkOnClose), closes the session with its Z marker and
// then offers the Z tickets; opening appends the session. Each write looks at the current
// session again in its own transaction.
CashCountResult SaveCashCount(TData& data, const CashCountRequest& request, const QString& totalText, const CashCountHooks& hooks);

}  // namespace vd
