#pragma once
// The Norwegian AvtaleGiro claims file: records of 80 characters and CR LF, one transmission
// holding one assignment of claims, each claim with the payer's KID and its due date.
#include "billing/bank_records.h"
#include "billing/clieop03.h"

namespace vd {

inline constexpr char kAvtaleGiroFileName[] = "kontdata.bbs";
// The chosen due date must lie at least this many days after today.
inline constexpr int kAvtaleGiroLeadDays = 8;
inline constexpr int kMsgAvtaleGiroDueTooSoon = 295;

const RecordLayout& AvtaleGiroTransmissionStartLayout();
const RecordLayout& AvtaleGiroAssignmentStartLayout();
const RecordLayout& AvtaleGiroAmountItem1Layout();
const RecordLayout& AvtaleGiroAmountItem2Layout();
const RecordLayout& AvtaleGiroPayerTextLayout();
const RecordLayout& AvtaleGiroAssignmentEndLayout();
const RecordLayout& AvtaleGiroTransmissionEndLayout();

// Whether `chosen` lies far enough after `today` for the bank to notify the payers.
bool AvtaleGiroDueDateAccepted(const QDate& today, const QDate& chosen);
// The due date of a claim: the later of the row's own date and the chosen one; always the
// chosen one when the payer is notified by the bank.
QDate AvtaleGiroClaimDueDate(const BankDebit& row, const QDate& chosen);
// Month and day of `today`, then the batch number's last three digits.
QString AvtaleGiroTransmissionNumber(const QDate& today, int batchId);

// Whether the club's assignment account (DOMID) passes the Norwegian check.
bool ClubAccountFitsAvtaleGiro(const ClubBankData& club);
// The claims file of the batch with the due date `options.dueDate`: a claim goes in when its KID
// passes the check (and is at most 25 characters) and its amount fits; the others are refused
// and listed.
BuiltBankFile BuildAvtaleGiroFile(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                                  const BankFileOptions& options, const WalkProgressFn& progress = {});

}  // namespace vd
