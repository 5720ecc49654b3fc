#pragma once
// Payment reminders: documents and direct debits still unpaid some days after they were due get
// up to four letters, the fourth the lawyer's. A run decides which are due for which level and
// puts each into the print queue once, raising the row's reminder count by one; the print queue
// prints them later (billing/print_queue.h).
#include <QDate>
#include <array>
#include <vector>

namespace vd {

class TData;

inline constexpr int kReminderLevels = 4;

// The levels a run goes through: 4, 3, 2, 1 for level 0, so that a document rises at most one
// level a run (one raised to L does not match L + 1, which ran before); else the one level.
std::vector<int> ReminderLevelsOf(int level);
// The latest due date that has reached the level: today less the level's days (RemindDays1..4).
QDate ReminderDeadline(int level, const QDate& today);
// The inscription a document belongs to: ProdNo of its first inscription line (ProdType 1, by
// line ID); 0 when it has none.
int GetInvoiceInscriptionNo(const TData& data, int invoiceId);

struct ReminderRun {
    int queued = 0;
    std::array<int, kReminderLevels + 1> byLevel{};  // rows queued per level (index 1..4)
};

// Queues the reminders that are due, in one transaction (an error leaves nothing queued and no
// count raised).
//   Documents of `docType`: open (Status 0), more than 0.001 short of their amount, at level
//   L - 1 (empty is 0) and due on or before the level's deadline; with a level above 0 only those
//   of `batchId`.
//   Debits (`fromBankExport`): open rows of `batchId` with an amount above 0, at level L - 1 and
//   due on or before the deadline.
// With a level above 0 a document or debit the queue holds already is passed over. Each row is
// claimed by raising its count from L - 1 to L in one conditional statement; only a claim that
// changed the row writes its queue row (SubType L + 1), so two desks running at once queue each
// document once.
ReminderRun QueuePaymentReminders(TData& data, int docType, int level, bool fromBankExport, int batchId, const QDate& today);

// The login's run (with the setting Reminder): invoices, every level.
ReminderRun QueueLoginReminders(TData& data, const QDate& today);

}  // namespace vd
