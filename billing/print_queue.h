#pragma once
// The print queue (printQueue): documents, payment slips, reminders and contracts waiting to be
// printed. A print run prints the rows of the kinds chosen, each once, and takes a row out of the
// queue only once it was printed: a row shown in a preview, refused by the printer or missing
// its document or client stays. Payment slips may be printed three to an A4 page instead.
#include "billing/document_print.h"
#include "ledger/sales_documents.h"

#include <QDate>
#include <functional>
#include <optional>

namespace vd {

class TData;

// The kinds a print run takes (the print-queue form's check boxes) and its batch.
struct PrintQueueChoice {
    bool offers = false;
    bool orders = false;
    bool invoices = false;
    bool notes = false;       // credit notes
    bool reminders = false;
    bool acceptGiro = false;  // payment slips
    bool contract = false;
    int batchId = 0;          // above 0: payment slips and debit reminders of this batch only
};

// Whether the run takes the row, by its kind (InvType) and SubType:
//   0 offers, 1 orders, 3 credit notes: their box; 2: a reminder (SubType 2..5) the reminders
//   box, a contract (6) the contract box, else the invoices box; 4..8 and above 10 always;
//   9 (a payment slip) of the batch: its reminders the reminders box, else the slips box;
//   10 (a direct debit): its reminders of the batch with the reminders box, anything else always.
bool ChoosesQueueRow(const PrintQueueEntry& row, const PrintQueueChoice& choice);

enum class QueueRowPrint {
    NotChosen,   // not of a kind the run takes
    Missing,     // its document, debit, member or company is not there
    NotPrinted,  // the printer did not take it
    Shown,       // shown in a preview: it may never have been printed
    NoLayout,    // a kind that has nothing to print (4..8, above 10): it stays queued
    Printed,     // printed
};
// Prints the row when the run takes it: a reminder as the letter of its level (a debit's by
// PrintBankReminder, a document's by PrintInvoiceReminder), a contract by PrintContractInvoice
// on `printDate`, anything else by PrintInvoiceDocument (booking type 0, booked as the print
// books it). Writes nothing to the queue.
QueueRowPrint PrintQueueRow(TData& data, DocumentOutput& out, const PrintQueueEntry& row, const PrintQueueChoice& choice,
                            const QDate& printDate, const QDate& today);

struct PrintQueueRun {
    int printed = 0;     // rows printed and taken out of the queue (slips on sheets included)
    int slips = 0;       // of them, slips printed three to a page
    int contracts = 0;   // of them, contract invoices (printed on the run's print date)
    int shown = 0;       // rows shown in a preview, left in the queue
    int missing = 0;     // rows whose document or client is gone, left in the queue
    int notPrinted = 0;  // rows the printer refused, left in the queue
    int noLayout = 0;    // rows of a kind with nothing to print, left in the queue
    bool cancelled = false;
};
// The print run: first the slip sheet (slips chosen and AcceptGyrosPerA4 set), then every row
// the run takes, by document number, each printed once and taken out once printed; when it
// printed documents of other kinds than slips and reminders, the cover letter (template 22, if
// the club has one) in a preview. `step(done, total)` after each row; false stops the run.
PrintQueueRun RunPrintQueue(TData& data, DocumentOutput& out, const PrintQueueChoice& choice, const QDate& printDate,
                            const QDate& today, const std::function<bool(int done, int total)>& step = {});

// The slip sheet (Print3AcceptGyros): the payment slips the run takes, by post code, whose
// document and client are there, template 55 three to a page, previewed with Preview1. Printed
// slips leave the queue (in one transaction, once the sheet printed); previewed ones stay.
PrintQueueRun PrintThreeSlipsPerPage(TData& data, DocumentOutput& out, const PrintQueueChoice& choice, const QDate& today);

// The rows queued for the batch: level 0 its plain rows (SubType empty or 0), else the
// reminders of that level (SubType level + 1).
int CountQueueRows(const TData& data, int batchId, int level);

// The batch's debits and documents at reminder level `level` go back one level, in one
// transaction, so that queueing the level again takes them once more.
void LowerReminderLevel(TData& data, int batchId, int level);

// The payment slips of a slip batch (Type 1) queued again: for each debit, the document its
// booked payment was put on, when both are there. One transaction. How many; nullopt for a
// batch of another kind, or no batch.
std::optional<int> ReprintBatchSlips(TData& data, int batchId);

}  // namespace vd
