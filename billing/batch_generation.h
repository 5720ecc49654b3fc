#pragma once
// Making a direct-debit batch: the instalments that fall due become the transactions (BankExport)
// of one new batch (BankBatch) and, for the kinds that collect money, open booked payments of that
// batch. The whole batch is made in one transaction; each instalment is claimed by the statement
// that marks it booked, so two desks making batches at once never take one instalment twice.
#include "billing/bank_batches.h"
#include "core/base/money.h"

#include <QDate>
#include <functional>

namespace vd {

class TData;

inline constexpr int kMsgNoPaymentsDue = 24;        // nothing to put in a batch
inline constexpr int kMsgBankFileMadeAlready = 25;  // yes/no: write the batch's file again?
inline constexpr int kMsgOfferRenewal = 95;         // yes/no: renew the due inscriptions first?
inline constexpr int kCaptionAccountInvalid = 331;  // marker of a refused account
inline constexpr int kCaptionNoCity = 1498;         // marker of a test row without a city
inline constexpr int kCaptionPleaseWait = 4013;

// The bank file formats (setting BankFile) the account tests follow.
inline constexpr int kBankFileDom80 = 1;
inline constexpr int kBankFileAvtaleGiro = 3;
inline constexpr int kBankFileSwiss = 4;

struct BatchRequest {
    int choice = 2;     // the item of the batch-kind dialog, 0..5
    QDate payUntil;     // instalments due on or before this day
    bool byClub = false;  // only instalments of `clubId`
    bool corrected = false;  // the corrected instalments (CorrBooked 1) instead, whatever their date or club
    int clubId = 0;     // the club (Registration ID) the batch is made for; 0: the own club
    int bankFile = 0;   // the setting BankFile
    QDate today;
};

// A payment slip of an acceptgiro batch for the member and his new booked payment; the ID of
// the document made.
using BatchSlipMaker = std::function<int(TData& data, int memberNumber, int bookedPaymentId, int batchId)>;
// The standard slip: a payment-slip document with the booking as its line, saved and queued for
// printing, and the booking pointing at it.
int MakeBatchPaymentSlip(TData& data, int memberNumber, int bookedPaymentId, int batchId, const QDate& today);

// Called after each selected instalment with how many are handled of how many; false stops the
// run and nothing of the batch is kept.
using BatchProgressFn = std::function<bool(int done, int total)>;

struct BatchResult {
    int message = 0;  // kMsgNoPaymentsDue: nothing selected, no batch made
    bool cancelled = false;
    int batchId = 0;
    int transactions = 0;
    Money total;
};

// Selects the instalments (not booked, more than 0.001, due by `payUntil` or corrected) in client
// order and makes the batch of the kind the dialog item gives. An instalment is passed over when
// nothing is open, its inscription is on hold, its client is unknown, its payment way does not
// suit the item, or (bank and Debit Direct batches only) its account fails the format's check or
// (ClieOP03) its client has no city; acceptgiro and test batches keep such rows with a marker.
// Bank, acceptgiro and Debit Direct batches book each instalment taken (BookInstalmentIntoBatch,
// method 3, from the row as selected) and mark it booked, and only those: per debit its booking,
// the one update that claims the instalment and the transaction; test batches book and mark
// nothing. An
// acceptgiro batch makes a payment slip per booking through `slips` (MakeBatchPaymentSlip when
// empty). Throws DbError, leaving nothing.
BatchResult GenerateBatch(TData& data, const BatchRequest& request, const BatchProgressFn& progress = {},
                          const BatchSlipMaker& slips = {});

// The one-off batch of corrected instalments: a bank batch of every corrected instalment when
// the own club's BkSt is 1, which then becomes 2 so that it never runs again. Nothing (and no
// message) when there is none or it ran already.
BatchResult GenerateCorrectedPayments(TData& data, int bankFile, const QDate& today);
// Whether the own club's record still asks for that run (BkSt 1).
bool IsCorrectedPaymentsRunDue(TData& data);

// Whether the batch's bank file was written before.
bool IsBatchGenerated(TData& data, int batchId);

}  // namespace vd
