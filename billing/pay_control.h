#pragma once
// The pay control window without its widgets: the selection of booked payments with its filters,
// who each row's client is, the payment of one open row on its own client, the list as printed,
// and the read-only lists of the batch tab (the batches and the transactions of one batch).
#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "ledger/client_numbers.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kCaptionUnknownClient = 443;

// Who a booked payment's client number names: nobody (0 or less), a company (IsCompanyClient:
// its company number), else a member.
struct PayControlClient {
    int number = 0;        // the member's or the company's Number; 0: no client
    bool company = false;
};
PayControlClient ClientOfPersNo(int persNo);

// Caption of a payment state (the shared transaction states); 0 for a state without one.
int PaymentStatusCaption(int paymentStatus);

// The filters of the booked-payments tab. Every value is bound, never written into the SQL.
struct PayControlFilter {
    bool todayOnly = true;
    QDate today;
    QDate from, until;                    // with todayOnly off, both inclusive
    std::optional<int> clientNumber;      // the selected member ("Selected members")
    int statusItem = 1;                   // 0 all, 1 open (0), 2 closed (1)
    std::optional<int> paymentMethod;
    std::optional<int> userId;
    std::optional<int> province;
    std::optional<int> clubId;            // Registration ID (ClubTS)
};

struct PayControlRow {
    int id = 0;
    int persNo = 0;
    QDate date;
    int type = 0;
    Money amountInclVat;
    Money amountPaid;
    int paymentStatus = 0;
    int subsOrderNo = 0;
    QString name;        // the row's description
    QString cliName;     // the client's name, caption 443 when not found
    QString idMethod;    // a company's ID, a member's IDMethod
    QString statusStr;
};

// The rows the filter selects, newest first (date, then the later booking first).
std::vector<PayControlRow> SelectPayControlRows(const TData& data, const PayControlFilter& filter);

// What paying an open booked payment opens the payment screen with: the row's own client, its
// kind and its amount. None when the row is gone or no longer open.
struct PayControlPayment {
    int bookedPaymentId = 0;
    PayControlClient client;
    int kind = 0;
    Money amount;
    bool onSessionDate = false;  // dated the open cash session's date (a debit paid at the desk)
};
std::optional<PayControlPayment> PaymentOfRow(const TData& data, int bookedPaymentId);

// The list as printed: the filter texts the user chose and the rows with their totals.
struct PayControlReport {
    QString memberText, fromText, untilText, statusText, payedByText, userText;
    std::vector<PayControlRow> rows;
    Money totalAmount, totalPaid;
};
PayControlReport BuildPayControlReport(std::vector<PayControlRow> rows, const QString& memberText, const QString& fromText,
                                       const QString& untilText, const QString& statusText, const QString& payedByText,
                                       const QString& userText);

// The choice lists of the tab: payment methods (not deleted, by ID, with the fixed captions of
// the methods 1..3), users, provinces and clubs.
struct PayControlChoice {
    int id = 0;
    QString text;
};
std::vector<PayControlChoice> PayControlPaymentMethods(const TData& data);
std::vector<PayControlChoice> PayControlUsers(const TData& data);
std::vector<PayControlChoice> PayControlProvinces(const TData& data);
std::vector<PayControlChoice> PayControlClubs(TData& data);
// A member's full name for the member field; empty when unknown.
QString PayControlMemberName(const TData& data, int number);

// The batch tab: the batches that are not deleted, newest first, and one batch's transactions.
// The captions of kinds and states are read after the rows (a statement run while a result is
// still being read would end that result on PostgreSQL).
struct BatchListRow {
    int batchId = 0;
    QDate batchDate, dateUntil;
    Money totalAmount;
    int transactions = 0;
    QString batchName;
    int transFailed = 0;
    Money amountGener;
    int type = 0;
    QString typeStr;
    bool generated = false;
    int clubTs = 0;
    QString clubName;  // the club's Name when ClubTS names one
};
std::vector<BatchListRow> ListBankBatches(const TData& data);

struct BatchTransactionRow {
    int recNo = 0;
    QString name;
    QString cliAccount;
    QString incasso;
    Money amount;
    int status = 0;
    bool confirmed = false;
    QString statusStr;
    QDate actDate;
    QString pName;
    int pVis = 0;
    int clientId = 0;
    QString idMethod;  // the member's identification number; empty when no member has the number
    QString phone, phone1, email;  // the member's, empty when no member has the number
    QDate closeDate;
    int year = 0;  // the calendar year of actDate, shown with several clubs; 0 without a date
    QString address, zip, city;
    int rejectCnt = 0;
    QString rejectReason;
    int clubTs = 0, province = 0;
    QString clubName, provinceName;  // empty when the number names none
    int cntCli = 0;
};
// Each row's cntCli: how many transactions of its client the batch holds.
std::vector<BatchTransactionRow> ListBatchTransactions(const TData& data, int batchId);

// The transaction grid's search: by name (0), by the payer's account (1) or by the collection
// contract (2). The row whose key, in upper case, is the first at or after the text, trimmed and
// in upper case; past every key, the row of the last key. -1 for no key, an empty text or no rows.
enum BatchSearchKey { kSearchByName = 0, kSearchByAccount = 1, kSearchByIncasso = 2 };
int FindBatchTransaction(const std::vector<BatchTransactionRow>& rows, int key, const QString& text);
// The grid in the order of the chosen key (its upper case, then the transaction's number), as the
// search walks it; no key (-1) keeps the transactions in the order they were written.
void SortBatchTransactions(std::vector<BatchTransactionRow>& rows, int key);

// A line of the sale a booked payment paid, as the booking tab lists it below the bookings.
struct BookingOrderLine {
    QString productName;
    double quantity = 0;
    Money priceInclVat, priceExclVat;  // the line's totals
    double vatPercent = 0;
    Money vat;
};
// The lines of the order a product sale's booking (`type` 0) paid, its `subsOrderNo` being the
// order's number; nothing when the booking is no sale or no order has that number.
std::optional<std::vector<BookingOrderLine>> OrderLinesOfBooking(const TData& data, int type, int subsOrderNo);

// The buttons the batch tab offers for the current batch of kind `batchType` and, when there is
// one, its current transaction's state: the bank file for a bank batch (and for every kind but
// 100 with the LSV+ format, BankFile 4); selecting, closing, forgetting and unbooking for every
// kind but the test runs (99) and the batches without debits (100); paying at the desk only on
// an open transaction of an acceptgiro batch.
struct BatchButtons {
    bool generate = false;
    bool selectAll = false, closeAll = false, closeSelected = false, forget = false, unbookAll = false, unbookSelected = false;
    bool pay = false;
};
BatchButtons BatchButtonsFor(std::optional<int> batchType, int bankFile, std::optional<int> transactionStatus);

// How the first column of a transaction shows how often its client occurs in the batch.
enum class ClientCountColour { Black, Blue, Red };
ClientCountColour ClientCountColourOf(int cntCli);

// Deleting a batch (it is only marked deleted and can be restored): a batch with an open
// transaction is refused with message 58, except a test run (99) or a batch without debits (100).
// 0 when it was deleted (in one transaction), also when it was gone.
inline constexpr int kMsgBatchHasOpenDebits = 58;
int DeleteBankBatch(TData& data, int batchId);
// The same check alone, asked before the user confirms: 58 or 0.
int CheckBankBatchDeletion(const TData& data, int batchId);
// The deleted batches, by batch date, and the restoring of one.
std::vector<BatchListRow> ListDeletedBankBatches(const TData& data);
bool RestoreBankBatch(TData& data, int batchId);

}  // namespace vd
