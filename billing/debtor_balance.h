#pragma once
// The debtor balance of a period: one line per inscription and per membership that starts in the
// period, one per product or reservation sale of a member in the period and one per such sale
// without a member, each with the debtor's ledger account, what is owed (with and without VAT),
// what is paid and what is still open. The lines are built in this copy's own scratch database,
// replaced as a whole by the next build, and read from there by the balance tab.
//
// Each source is read with one grouped query for all members at once; the sums are the stored
// ones whatever the workstation shows of dues (ShowDues is neither looked at nor changed).
#include "core/base/money.h"
#include "core/base/spreadsheet.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// A member whose account digits do not make a ledger account: none of his lines is written.
inline constexpr int kMsgBalanceMembersSkipped = 5700;  // %1: the members, one a line
// The account of the sales without a member is no whole number: nothing is built.
inline constexpr int kMsgBalanceAnonymousAccount = 5701;  // %1: the account as stored
inline constexpr int kMsgBalanceMemberPrefix = 5702;      // %1: the members' prefix as stored

struct DebtorBalanceLine {
    int id = 0;
    int bkNr = 0;
    QString client;
    QString description;
    QDate startDate, endDate;
    Money debit, credit, exclVat, vat, difference;
    QDate balDate;
};

struct DebtorBalanceSkip {
    int memberNumber = 0;
    QString name;     // the member's full name
    QString account;  // the digits that made no account
};

struct DebtorBalanceResult {
    int lines = 0;  // lines written
    std::vector<DebtorBalanceSkip> skipped;
    int refusedMessage = 0;  // set when nothing was built (kMsgBalanceAnonymousAccount, kMsgBalanceMemberPrefix)
    QString refusedArg;
    bool cancelled = false;  // the progress stopped it: the balance before it is kept
};

// After each source: done of total sources; false stops the build.
using BalanceProgressFn = std::function<bool(int done, int total)>;

// The account text of BalanceBkNr row `nr` (1: the prefix of member debtors, 2: the account of
// sales without a member); none when the row is missing.
std::optional<QString> GetBalanceBkNr(const TData& data, int nr);
// A member debtor's account: the prefix's text followed by the text of his identification number,
// read as one 32-bit integer (prefix 4, number 12: 412). 0 without a prefix row; none when the
// digits make no such integer.
std::optional<int> MemberDebtorAccount(const std::optional<QString>& prefix, const QVariant& idMethod);

// Builds the balance of from .. until (both days in) dated `today`, replacing the previous one in
// one scratch transaction. Errors of the club database or the scratch database are thrown; the
// previous balance is kept then.
DebtorBalanceResult BuildDebtorBalance(TData& data, const QDate& from, const QDate& until,
                                       const QDate& today = QDate::currentDate(), const BalanceProgressFn& progress = {});

struct DebtorBalance {
    std::vector<DebtorBalanceLine> lines;  // in the order built
    Money exclVat, vat, debit, credit, difference;  // the grid's footer sums
};
// The balance last built by this running copy (empty before the first build).
DebtorBalance ReadDebtorBalance(const TData& data);

// The balance as a workbook sheet: the grid's columns, accounts as numbers, dates, money.
Sheet DebtorBalanceSheet(const DebtorBalance& balance);

}  // namespace vd
