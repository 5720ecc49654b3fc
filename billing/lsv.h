#pragma once
// The Swiss LSV+ direct-debit file: one record of type 875 (588 characters) per debit and a
// total record of type 890 (43 characters), with no line break anywhere.
#include "billing/bank_records.h"
#include "billing/clieop03.h"

namespace vd {

const RecordLayout& LsvDebitLayout();
const RecordLayout& LsvTotalLayout();

// The amount as the file writes it: centimes in eleven digits with a comma before the last two
// (123.45 is 000000123,45); empty when it has more than eleven digits or is negative.
QString LsvAmountText(Money amount);
// A 27-digit Swiss reference: `digits` (26 minus `randomCount` digits), `randomCount` digits of
// 0 to 8 drawn by `options.randomDigit` (or uniformly), then the recursive modulo-10 check digit.
QString SwissReference(const QString& digits, int randomCount, const BankFileOptions& options);

// Whether the club has what every record carries: its account (IBAN) and LSV identification.
bool ClubDataFitsLsv(const ClubBankData& club);
// The LSV+ file of the batch; `options.testFile` marks every debit for test processing ("T").
// A debit goes in when the payer's account and clearing pass the Swiss check and its amount fits
// eleven digits of centimes; the others are refused and listed.
BuiltBankFile BuildLsvFile(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                           const BankFileOptions& options, const WalkProgressFn& progress = {});

}  // namespace vd
