// Overdue dues at the gate: open batch items and unbooked instalments past their grace period.
#include "desk/dues_at_entry.h"

#include "tests/desk/checkin_fixture.h"

#include <functional>

using namespace vd;
using namespace vd::test;

namespace {
class DuesAtEntryTest : public CheckinFixture {
protected:
    // All cases share one test database and one settings object, so each must start without the
    // rows and delays of the one before. Fresh settings also bring back the default delays, on
    // which the 500-day cases rely.
    void clear() {
        for (const char* t : {"MonthlyPayments", "BankExport", "BankBatch", "Inscriptions"}) deleteRows(*data_, t, {}, {});
        ws() = WorkstationSettings();
    }
};
}  // namespace

TEST_P(DuesAtEntryTest, EntryAndCheckoutAgainstTheGracePeriods) {
    // The date is taken once, so the rows and the checks count from the same day even if midnight
    // passes during the run.
    const QDate t = today();
    const struct Case {
        const char* name;
        std::function<void()> arrange;
        int atEntry, atCheckout;
    } cases[] = {
        {"nothing", [] {}, 0, 0},
        {"direct debit 30 days old, 30 allowed", [&] { ws().DelayMonthly = 30; addBatchItem(t.addDays(-30)); }, 0, 9},
        {"direct debit 31 days old, 30 allowed", [&] { ws().DelayMonthly = 30; addBatchItem(t.addDays(-31)); }, 9, 9},
        {"direct debit within the default 500 days", [&] { addBatchItem(t.addDays(-480)); }, 0, 0},
        {"direct debit beyond the default 500 days", [&] { addBatchItem(t.addDays(-501)); }, 9, 9},
        {"item of a deleted batch", [&] { addBatchItem(t.addDays(-900), 0, true); }, 0, 0},
        {"item of a batch of type 2", [&] { ws().DelayMonthly = 10; addBatchItem(t.addDays(-20), 2); }, 9, 9},
        {"item of a batch of type 3", [&] { ws().DelayMonthly = 10; addBatchItem(t.addDays(-20), 3); }, 0, 0},
        {"acceptgiro under its own delay", [&] { ws().DelayMonthly = 10; addBatchItem(t.addDays(-20), 1); }, 0, 0},
        {"acceptgiro past its delay", [&] { ws().DelayAgiro = 10; addBatchItem(t.addDays(-20), 1); }, 9, 9},
        {"instalments that cancel out",
         [&] { addInstalment(t.addDays(-600), "25.00"); addInstalment(t.addDays(-600), "-25.00"); }, 0, 0},
        {"a credit smaller than the debt",
         [&] { addInstalment(t.addDays(-600), "25.00"); addInstalment(t.addDays(-600), "-10.00"); }, 9, 9},
        {"a hundredth of a cent", [&] { addInstalment(t.addDays(-600), "0.0001"); }, 9, 9},
        {"due today, no grace", [&] { ws().DelayMonthly = 0; addInstalment(t, "25.00"); }, 0, 9},
        {"due yesterday, no grace", [&] { ws().DelayMonthly = 0; addInstalment(t.addDays(-1), "25.00"); }, 9, 9},
        {"booked", [&] { addInstalment(t.addDays(-600), "25.00", 0, true); }, 0, 0},
        {"amount 0", [&] { ws().DelayMonthly = 0; addInstalment(t.addDays(-600), "0"); }, 0, 0},
        {"paid in cash under the cash delay",
         [&] {
             // Only the direct debit delay is shortened to 10 days. The instalment is 20 days old,
             // so a result of 0 shows that this delay was not applied to it.
             ws().DelayMonthly = 10;
             addInstalment(t.addDays(-20), "25.00", addInscription({{"PaymentPeriods", 2}}));
         },
         0, 0},
        {"paid by acceptgiro past its delay",
         [&] {
             // The reverse of the cash case: only the acceptgiro delay is 10, and 20 days exceed
             // it, while the direct debit delay keeps its default and would still let the
             // instalment pass.
             ws().DelayAgiro = 10;
             addInstalment(t.addDays(-20), "25.00", addInscription({{"PaymentPeriods", 1}}));
         },
         9, 9},
        {"inscription gone: direct debit", [&] { ws().DelayMonthly = 10; addInstalment(t.addDays(-20), "25.00", 4242); }, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        // Must follow the clearing, which would otherwise wipe the settings and rows that the case
        // puts in place.
        c.arrange();
        // At entry a debt counts only once it is older than its delay: with 30 days allowed, 30
        // days old gives 0 and 31 days old gives 9.
        EXPECT_EQ(HasOverdueDues(*data_, kMember, false, t), c.atEntry);
        // At checkout reaching the delay is enough: 30 days old with 30 allowed already gives 9,
        // as does an instalment due today with a delay of 0.
        EXPECT_EQ(HasOverdueDues(*data_, kMember, true, t), c.atCheckout);
        EXPECT_EQ(HasOverdueDues(*data_, kMember + 1, true, t), 0);  // another member's debts are his own
    }
}

VELDESK_INSTANTIATE_ENGINES(DuesAtEntryTest);
