#pragma once
// The Swiss Debit Direct file: records of 700 characters and CR LF, a header, one record of type
// 47 per debit and a total of type 97, numbered per day by their order number.
#include "billing/bank_records.h"
#include "billing/clieop03.h"

namespace vd {

inline constexpr int kDebitDirectFilesPerDay = 99;

const RecordLayout& DebitDirectHeaderLayout();
const RecordLayout& DebitDirectDebitLayout();
const RecordLayout& DebitDirectTotalLayout();

// Whether the club's Debit Direct customer number is the six characters every record carries.
bool ClubDataFitsDebitDirect(const ClubBankData& club);
// Every record of a built Debit Direct file (700 characters and CR LF each) given the day's order
// number at positions 34-35, claimed once the file is built.
void SetDebitDirectOrderNumber(QByteArray& bytes, int orderNo);
// The Debit Direct file of the batch as the day's file `orderNo` (1 to 99). A debit goes in when
// the payer passes the Swiss check, the account is nine characters and the amount fits; the
// others are refused (counted once each) and listed.
BuiltBankFile BuildDebitDirectFile(int batchId, int orderNo, const std::vector<BankDebit>& rows,
                                   const ClubBankData& club, const BankFileOptions& options,
                                   const WalkProgressFn& progress = {});

}  // namespace vd
