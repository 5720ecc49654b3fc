#pragma once
// The Belgian domiciliation file DOM80: records of 128 characters and CR LF, a header, one
// record per debit and a trailer that adds up the amounts and the payers' domiciliation numbers.
#include "billing/bank_records.h"
#include "billing/clieop03.h"

namespace vd {

const RecordLayout& Dom80HeaderLayout();
const RecordLayout& Dom80DebitLayout();
const RecordLayout& Dom80TrailerLayout();

// Whether the club's account passes the Belgian check, without which no file is made.
bool ClubAccountFitsDom80(const ClubBankData& club);
// The DOM80 file of the batch: a debit goes in when the payer's domiciliation number passes the
// Belgian check (written by its twelve digits) and its amount fits the file; the others are
// refused and listed. More than 9,999 debits or a total beyond the trailer's twelve digits:
// message 5600, no bytes.
BuiltBankFile BuildDom80File(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                             const BankFileOptions& options, const WalkProgressFn& progress = {});

}  // namespace vd
