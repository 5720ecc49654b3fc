/*
 * Describes the billing tables as data, one TableDef per table, appended to a list the caller
 * passes in. An entry holds the table's name, subsystem and meaning, its columns, its key columns,
 * its indexes and a closing flag. Three steps reach beyond this folder's tables: the layout of
 * InvoiceList is reused and indexes are added to BookedPayments and MonthlyPayments, so those
 * declarations must already be in the list. The last step names the source file that writes
 * certain tables.
 */
#include "core/db/schema.h"

namespace vd {

// Appends without looking for entries of the same name, so it must run once per list; a second
// call would declare the tables again.
void declareBillingTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    // In a column entry the number is the text length and stays 0 for the other kinds. Difference
    // is stored, not worked out on reading, so whoever changes Debit or Credit must write it
    // again: 50.00 owed and 20.00 paid gives 30.00.
    out.push_back({"Balance", "billing", "one debtor balance line (template in data folder, copy in temp)", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"BkNr", K::Integer, 0, "", "ledger account of the debtor"},
        {"Client", K::Text, 40, "", "debtor's name"},
        {"Description", K::Text, 40, "", "what was sold"},
        {"StartDate", K::Date, 0, "", "start of inscription/membership or sale date"},
        {"EndDate", K::Date, 0, "", "end of inscription or membership"},
        {"Debit", K::Money, 0, "", "amount owed incl. VAT"},
        {"Credit", K::Money, 0, "", "amount paid"},
        {"Exclvat", K::Money, 0, "", "amount owed excl. VAT"},
        {"vat", K::Money, 0, "", "VAT of the amount owed"},
        {"Difference", K::Money, 0, "", "Debit minus Credit"},
        {"BalDate", K::Date, 0, "", "day the balance was built"},
    }, {"ID"}, {}, true});
    // Nr decides how BkNr is to be read, as a prefix or as a whole account. Being text, it keeps
    // leading zeros that an integer column would drop.
    out.push_back({"BalanceBkNr", "billing", "debtor account prefix (Nr 1) or anonymous account (Nr 2)", {
        {"Nr", K::Integer, 0, "", "row number 1 or 2"},
        {"BkNr", K::Text, 10, "", "the account as text"},
    }, {}, {}, false});
    // TotalAmount and Transactions are stored figures about the batch's BankExport rows.
    // Regeneration writes them after the last copy: three debits of 10.00 moved give 30.00 and 3.
    // Code that adds or takes away debits has to keep both in step.
    out.push_back({"BankBatch", "billing", "one direct-debit batch", {
        {"BatchID", K::AutoInc, 0, "", "batch number"},
        {"batchDate", K::Date, 0, "", "day the batch was made"},
        {"DateUntil", K::Date, 0, "", "pay-until date of the selection"},
        {"TotalAmount", K::Money, 0, "", "sum of the transactions' amounts"},
        {"Transactions", K::Integer, 0, "", "number of transactions"},
        {"Batchname", K::Text, 30, "", "name of the bank file last written"},
        {"TransFailed", K::Integer, 0, "", "transactions the writer failed"},
        {"generated", K::Integer, 0, "", "0 no file yet, 1 bank file written"},
        {"BankAccounts", K::Integer, 0, "", "not used"},
        {"AmountGener", K::Money, 0, "", "total amount put in the file"},
        {"Deleted", K::Bool, 0, "", "soft deletion"},
        {"Type", K::Integer, 0, "", "batch kind: 0,1,2,99,100"},
        {"RaboNr", K::Integer, 0, "", "bank sequence number of the file"},
        {"ClubTS", K::Integer, 0, "", "club (Registration ID)"},
    }, {"BatchID"}, {keyIndex("ID_BATCHID", {"BatchID"})}, false});
    // The day is the key, so a day has one row whose FileNo moves on: after the third file of a
    // day it reads 3.
    out.push_back({"BankFileDays", "billing", "ClieOP03 files written on one day, for the file identification", {
        {"FileDate", K::Date, 0, "", "the day"},
        {"FileNo", K::Integer, 0, "", "number of the day's last file, 1 to 99"},
    }, {"FileDate"}, {}, false});
    // Indexed by the new number only, so a search by the old number has to read through the table.
    out.push_back({"Bankclearingsuissenew", "billing", "Swiss bank clearing number (new)", {
        {"BcNr", K::Text, 10, "", "old clearing number"},
        {"BcNrNeu", K::Text, 10, "", "new clearing number"},
        {"BankINstitut", K::Text, 64, "", "bank name"},
    }, {}, {{"BCNRNEU", {"BcNrNeu"}}}, false});
    // RecNo identifies a debit and BatchID ties it to its batch. One booked payment can have
    // several rows: when debit 70 is moved, it stays in its old batch with status 7, and a copy
    // with the same IDBP and a RecNo of its own stands in the new batch with status 0. A search by
    // IDBP must therefore look at Status too, or it counts the same instalment twice. The indexes
    // that begin with BatchID serve lists of one batch by name, date, account or reference; the
    // one that begins with Incasso finds a debit by its reference alone.
    out.push_back({"BankExport", "billing", "one debit (transaction) of a direct-debit batch", {
        {"BatchID", K::Integer, 0, "", "the batch"},
        {"RecNo", K::AutoInc, 0, "", "transaction number"},
        {"Batchdate", K::Date, 0, "", "day the batch was made"},
        {"IDBP", K::Integer, 0, "", "booked payment of this debit"},
        {"ClubAccount", K::Text, 28, "", "club's account"},
        {"CliAccount", K::Text, 28, "", "client's account or marker text"},
        {"Incasso", K::Text, 28, "", "client's second reference / KID / clearing"},
        {"Amount", K::Money, 0, "", "open amount of the instalment"},
        {"Name", K::Text, 32, "", "account holder or client name"},
        {"PName", K::Text, 32, "", "instalment description"},
        {"ClientID", K::Integer, 0, "", "client number"},
        {"City", K::Text, 32, "", "client's city"},
        {"Actdate", K::Date, 0, "", "instalment due date"},
        {"Status", K::Integer, 0, "", "0 open,1 settled,5 refused,7 moved,8 held"},
        {"ClubVAT", K::Text, 30, "", "club VAT number"},
        {"CliVAT", K::Text, 30, "", "client VAT number"},
        {"Accepted", K::Integer, 0, "", "not used"},
        {"IDMP", K::Integer, 0, "", "not used"},
        {"PVis", K::Integer, 0, "", "instalment PeriodVisit"},
        {"Type", K::Integer, 0, "", "instalment Type"},
        {"CloseDate", K::Date, 0, "", "day the transaction was settled"},
        {"Notify", K::Bool, 0, "", "notify the client before the debit"},
        {"ZIP", K::Text, 12, "", "client's post code"},
        {"ADDRESS", K::Text, 32, "", "client's street address"},
        {"Reminder", K::Integer, 0, "", "reminder count"},
        {"Confirmed", K::Bool, 0, "", "confirmed by a bank return"},
        {"RejectCnt", K::Integer, 0, "", "number of returns"},
        {"RejectReason", K::Text, 32, "", "text of the last return"},
        {"ClubTS", K::Integer, 0, "", "club of the instalment"},
        {"Province", K::Integer, 0, "", "province of the instalment"},
        {"IncassoS", K::Text, 28, "", "digits of Incasso only"},
    }, {"RecNo"}, {{"ID_BATCHID", {"BatchID"}}, keyIndex("ID_RECNO", {"RecNo"}), {"ID_IDBP", {"IDBP"}}, {"ID_CLIENTID", {"ClientID"}}, {"ID_STATUS", {"Status"}}, {"ID_NAME", {"BatchID", "Name"}}, {"ID_BATCHIDNAME", {"BatchID", "Name"}}, {"ID_BATCHIDDATE", {"BatchID", "Actdate"}}, {"INCASSO_", {"Incasso", "BatchID", "RecNo"}}, {"INCASSOS", {"Incasso"}}, {"ID_CLIACCOUNT", {"BatchID", "CliAccount"}}, {"ID_INCASSO", {"BatchID", "Incasso"}}, {"IDBP", {"IDBP"}}}, false});
    // ID is a plain integer, not a generated one, so the code that stores a number has to check
    // that it is free. A removed number keeps its row and so stays taken. The number is also the
    // key other tables book to, which is why changing it means renumbering them.
    out.push_back({"BookedKeepNo", "billing", "one bookkeeping number (ledger account)", {
        {"ID", K::Integer, 0, "", "the bookkeeping number itself"},
        {"Description", K::Text, 50, "", "name"},
        {"Deleted", K::Bool, 0, "", "removed"},
        {"Type", K::Integer, 0, "", "0 debit, 1 credit, -1 not set"},
        {"Pos", K::Integer, 0, "", "point of sale it belongs to; -1 none"},
        {"UseInDebt", K::Bool, 0, "", "gets a column in the invoices overview"},
        {"ProdType", K::Integer, 0, "", "product kind it is for; -1 none"},
    }, {"ID"}, {}, false});
    // The offset keeps members and companies apart in one column: member 25 is stored as 25,
    // company 25 as 1000025. This holds while member numbers stay below 1000000.
    out.push_back({"ClientDue", "billing", "amounts due of one client, filled for the dues overview (named by the data module without fields; the columns are what its use implies)", {
        {"ID", K::AutoInc, 0, "", "row number"},
        {"ClientID", K::Integer, 0, "", "client number (1000000 + company number for a company)"},
        {"Amount", K::Money, 0, "", "amount due"},
    }, {"ID"}, {{"CLIENTID", {"ClientID"}}}, true});
    // The presence of a row is the whole information: its file has been read. If the way the
    // identity is formed changes, files read earlier no longer match their rows and look new.
    out.push_back({"ClieOPImports", "billing", "one bank return file already read", {
        {"Code", K::Text, 80, "", "identity of the return file: its code, or the digest of its bytes"},
    }, {}, {{"CODE", {"Code"}, true}}, false});
    // OrderNo is a key into different tables depending on the kind of item, so it means nothing
    // without ProdType. Amount is not reduced by payments: 40.00 due with 15.00 in AmountPaid
    // leaves 25.00 open. The index gives one client's items in date order.
    out.push_back({"DUES", "billing", "one open item of a client in a period (temp folder)", {
        {"ID", K::AutoInc, 0, "", "row number"},
        {"ClientID", K::Integer, 0, "", "member or company client number"},
        {"IDmethod", K::Integer, 0, "", "client's identification number"},
        {"CliName", K::Text, 40, "", "client name"},
        {"OrderNo", K::Integer, 0, "", "source key (inscription, order, mship, booking)"},
        {"ProdName", K::Text, 40, "", "item text"},
        {"ProdType", K::Integer, 0, "", "kind: instalment type, 3 mship, 0 basket, 5"},
        {"Qty", K::Integer, 0, "", "not filled"},
        {"Amount", K::Money, 0, "", "amount due incl. VAT"},
        {"AmountPaid", K::Money, 0, "", "paid so far"},
        {"Date", K::Timestamp, 0, "", "due date"},
        {"PM", K::Integer, 0, "", "payment-method mark 1 or 0"},
        {"PaymentMethod", K::Text, 16, "", "payment method name"},
    }, {"ID"}, {{"IdClient", {"ClientID", "Date"}}}, true});
    // The two-column key allows one row per number in a document. Lines of 10.00 and 5.00 on
    // number 8000 and one of 20.00 on 8010 make two rows, 15.00 and 20.00.
    out.push_back({"InvBkNrSplit", "billing", "amount of one document per bookkeeping number", {
        {"InvNo", K::Integer, 0, "", "document ID"},
        {"BkNr", K::Integer, 0, "", "bookkeeping number"},
        {"AmountIncl", K::Money, 0, "", "sum of lines' amounts excl. VAT after discount"},
    }, {"InvNo", "BkNr"}, {keyIndex("INVNO", {"InvNo", "BkNr"})}, false});
    // Takes its columns from the InvoiceList entry, so a column added there appears in OffersList
    // as well.
    out.push_back(sameLayoutAs(out, "InvoiceList", "OffersList", "one line of an offer (named by the data module without fields; laid out like InvoiceList, the lines of the other sales documents)", false));
    // An invoice paid in parts has several rows, so what has been paid is the sum over InvNo:
    // 60.00 and 40.00 make 100.00.
    out.push_back({"PayInvoicesOut", "billing", "one payment of a purchase invoice (named by the data module without fields; the columns are what its use implies)", {
        {"ID", K::AutoInc, 0, "", "row number"},
        {"InvNo", K::Integer, 0, "", "ID of the paid document"},
        {"PayDate", K::Date, 0, "", "date of the payment"},
        {"Amount", K::Money, 0, "", "amount paid"},
    }, {"ID"}, {{"INVNO", {"InvNo"}}}, false});
    // ClientID alone is the key, so a client has one counter row and not one per payment, and
    // clients count independently of each other.
    out.push_back({"PayNr", "billing", "running payment number of a client for payment KIDs", {
        {"ClientID", K::Integer, 0, "", "client number"},
        {"PayNr", K::Integer, 0, "", "running payment number, starting at 1"},
    }, {"ClientID"}, {{"CLIENTID", {"ClientID", "PayNr"}}}, false});
    // What InvNo and LinkedNr point to depends on the kind of row. For a direct-debit reminder
    // (InvType 10) they are the debit's RecNo and BatchID; for a document InvNo is its ID.
    // Document 512 and debit 512 can wait at the same time, so a search by InvNo must check
    // InvType too.
    out.push_back({"printQueue", "billing", "one document, slip, reminder or contract waiting to print", {
        {"ID", K::AutoInc, 0, "", "row key: a printed row is removed alone"},
        {"InvNo", K::Integer, 0, "", "document ID, or BankExport RecNo"},
        {"InvNoStr", K::Text, 20, "", "document number as printed"},
        {"InvType", K::Integer, 0, "", "document kind; 10 direct-debit reminder"},
        {"ZIP", K::Text, 20, "", "post code of the document's address"},
        {"CliType", K::Integer, 0, "", "0 member, 2 company"},
        {"CliNum", K::Integer, 0, "", "member or company number"},
        {"SubType", K::Integer, 0, "", "0 plain, 2-5 reminder level+1, 6 contract"},
        {"LinkedNr", K::Integer, 0, "", "inscription ID, or BankExport BatchID"},
        {"batchID", K::Integer, 0, "", "bank batch it was queued for"},
        {"PrintCnt", K::Integer, 0, "", "not used"},
    }, {"ID"}, {{"ZIP", {"ZIP"}}, {"INVNO", {"InvNo"}}, {"INVNOSTR", {"InvNoStr"}}}, false});
    // Holds a single number per bank, where Bankclearingsuissenew pairs an old number with a new
    // one.
    out.push_back({"SuiseBanksandnumbers", "billing", "Swiss bank clearing number", {
        {"BcNr", K::Text, 10, "", "clearing number"},
        {"BankINstitut", K::Text, 64, "", "bank name"},
    }, {}, {{"BCNR", {"BcNr"}}}, false});
    // What a client owes is summed per client over the booked payments and the instalments: an
    // index that holds the whole condition of each sum.
    auto addIndex = [&out](const char* table, IndexDef index) {
        // Scratch tables are passed over, and a name that matches nothing adds no index and gives
        // no error. The index is moved into the match, so the list should hold just one lasting
        // table of that name.
        for (TableDef& t : out)
            if (t.name == QLatin1String(table) && !t.scratch) t.indexes.push_back(std::move(index));
    };
    // PersNo comes first, so one client's rows lie together, and status and type then narrow them
    // within the index.
    addIndex("BookedPayments", {"ID_PERSSTATUSTYPE", {"PersNo", "PaymentStatus", "Type"}});
    // ActDate comes last because a condition up to a date can then read one unbroken stretch:
    // client 12, not booked, from the earliest date onward.
    addIndex("MonthlyPayments", {"ID_CLIENTBOOKEDDATE", {"ClientID", "Booked", "ActDate"}});
    // No write path of these tables is written yet: each is written by this folder's code.
    assignOwners(out, "billing", {
        {"BankFileDays", "billing/clieop03.cpp"},
        {"BookedKeepNo", "billing/bookkeeping_numbers.cpp"},
        {"InvBkNrSplit", "ledger/sales_documents.cpp"},
        {"PayNr", "billing/bank_fields.cpp"},
        {"printQueue", "ledger/sales_documents.cpp"},
    });
}

}  // namespace vd
