// The codes of batches and their transactions as the screens name them: the kind each item of
// the batch-kind dialog makes, and the caption of each kind and transaction state.
#include "billing/bank_batches.h"
#include "billing/pay_control.h"
#include "core/db/shipped_texts.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(BankBatches, KindsOfTheDialogItemsAndTheirCaptions) {
    // item -> kind -> caption of the kind
    const struct { int item, kind, caption; } kinds[] = {
        {0, kBatchTest, 1142}, {1, kBatchTest, 1142}, {2, kBatchBank, 178},
        {3, kBatchAcceptGiro, 1141}, {4, kBatchDebitDirect, 1610}, {5, kBatchNoDebit, 1611},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(BankBatchTypeForChoice(k.item), k.kind) << k.item;
        EXPECT_EQ(BankBatchTypeCaption(k.kind), k.caption) << k.kind;
    }
    EXPECT_EQ(BankBatchTypeForChoice(6), -1);
    EXPECT_EQ(BankBatchTypeCaption(3), 0);
}

TEST(BankBatches, CaptionsOfTheTransactionStates) {
    const struct { int status; bool confirmed; int caption; } states[] = {
        {0, false, 168}, {1, false, 198}, {1, true, 1660}, {2, false, 232}, {3, false, 0}, {4, false, 330},
        {5, false, 331}, {6, false, 332}, {7, false, 232}, {8, false, 341}, {9, false, 0}, {0, true, 168},
    };
    for (const auto& s : states)
        EXPECT_EQ(BankExportStatusCaption(s.status, s.confirmed), s.caption) << s.status << " " << s.confirmed;
}

// A state whose caption is missing shows an empty status column in the batch and booking lists.
TEST(BankBatches, EveryStateCaptionHasItsText) {
    for (int status = 0; status <= 9; ++status)
        for (const int caption : {BankExportStatusCaption(status, false), BankExportStatusCaption(status, true), PaymentStatusCaption(status)})
            if (caption > 0) EXPECT_FALSE(shippedText(QStringLiteral("captions.tsv"), caption).isEmpty()) << status << " " << caption;
}
