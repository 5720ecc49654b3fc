#pragma once
// Moving what is still open in some batches into one new batch, so that it goes to the bank again
// in a new file: each open debit is copied into the new batch and marked moved (7) where it was.
#include "core/base/money.h"

#include <QDate>
#include <functional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgRegenerateAsk = 32;
inline constexpr int kMsgNothingToMove = 24;

struct RegenerateRequest {
    std::vector<int> batchIds;  // the batches chosen, in the order chosen
    QDate today;
    // Settled debits the bank has not confirmed are opened and moved too (the clubs of countries
    // 13 and 14, where a settlement by hand waits for the bank's word).
    bool reopenSettled = false;
    // Each moved debit gets a new KID (AvtaleGiro, BankFile 3) instead of its reference.
    bool newKid = false;
    // For the workstation's settings and the own club's country.
    static RegenerateRequest fromSettings(TData& data, std::vector<int> batchIds, const QDate& today);
};

struct RegenerateResult {
    int message = 0;  // kMsgNothingToMove: no batch was made
    bool cancelled = false;  // stopped by the progress: nothing written
    int batchId = 0;
    int moved = 0;
    Money total;
};

// One transaction: a new batch (dated today, not generated, DateUntil the latest of the chosen
// batches', their kind and club when they share one) holds a copy of each open debit of the chosen
// batches, by client and type, in state 0; the old ones become 7. Its TotalAmount is the sum of
// the amounts, each to cents, its Transactions the number moved. Nothing to move: message 24 and
// no batch. `progress` hears how many of the debits found are done; false stops the run and writes
// nothing.
RegenerateResult RegenerateBatches(TData& data, const RegenerateRequest& request,
                                   const std::function<bool(int done, int total)>& progress = {});

}  // namespace vd
