#pragma once
// A debit that came back from the bank, or that the club rejects by hand: counted once on its
// instalment and on the debit, with the reason, and logged among the undone payments.
#include "core/base/money.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgConfirmRejection = 370;    // yes/no: reject the selected debit?
inline constexpr int kCaptionRejectedByHand = 1984;  // the reason a rejection by hand keeps

// What returns and rejections decide a debit by.
struct DebitFacts {
    int recNo = 0;
    int batchId = 0;
    int idbp = 0;
    int status = 0;
    bool confirmed = false;
    int rejectCnt = 0;
    int type = 0;
    Money amount;
    QString cliAccount;
    bool live = false;  // its batch exists, is not a test batch (99) and is not deleted
};
// The debits (BankExport as "e") that `where` selects, in `order`; both are this folder's own
// SQL with '?' placeholders for `params`.
std::vector<DebitFacts> LoadDebitFacts(const TData& data, const QString& where, const QVariantList& params,
                                       const QString& order = QString());
std::optional<DebitFacts> DebitFactsOf(const TData& data, int recNo);

// Counts the rejection of the debit, inside the caller's transaction: only while the debit has
// never been rejected (its RejectCnt 0 or empty, claimed by the writing statement, so two desks
// never count one return twice) and its instalment is found. The instalment's RejectCnt rises by
// one, the debit takes the new count and the reason (when given, its first 32 characters), and
// the booked payment is logged as undone with the reason. True when it was counted.
bool RecordDebitRejection(TData& data, int recNo, const std::optional<QString>& reason);

// What rejecting a debit by hand did.
enum class ManualRejection {
    Nothing,   // no such debit, it is open, or its batch is not live
    Reopened,  // opened again; rejected before, so nothing was counted
    Counted,   // opened again and counted with the reason
};
// Whether the debit can be rejected by hand now (settled, in a live batch): the question 370 is
// asked only then. A hint: RejectDebitByHand decides again inside its transaction.
bool CanRejectDebitByHand(const TData& data, int recNo);
// Opens the settled debit again as returned and counts the rejection with `reason` (caption
// 1984), in one transaction.
ManualRejection RejectDebitByHand(TData& data, int recNo, const QString& reason);

}  // namespace vd
