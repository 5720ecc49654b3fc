#include "billing/pay_control.h"

#include <algorithm>

#include "billing/bank_batches.h"
#include "billing/batch_generation.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "members/member_fields.h"
#include "ledger/booked_payments.h"
#include "ledger/client_numbers.h"

#include <map>

namespace vd {

namespace {

// A transaction's state text: a settled one reads "confirmed" once a bank return confirmed it.
QString transactionStatusText(int status, bool confirmed) {
    const int caption = BankExportStatusCaption(status, confirmed);
    return caption > 0 ? GetCaption(caption) : QString();
}

// Names by number from a two-column statement (number, name).
std::map<int, QString> namesByNumber(const TData& data, const QString& sql) {
    std::map<int, QString> out;
    QSqlQuery q = execSql(data.database(), sql);
    while (q.next()) out[q.value(0).toInt()] = q.value(1).toString();
    return out;
}

QString nameOf(const std::map<int, QString>& names, int number) {
    const auto it = number > 0 ? names.find(number) : names.end();
    return it == names.end() ? QString() : it->second;
}

std::map<int, QString> clubNames(const TData& data) {
    return namesByNumber(data, QStringLiteral("SELECT ID, Name FROM Registration"));
}

}  // namespace

PayControlClient ClientOfPersNo(int persNo) {
    if (persNo <= 0) return {};
    if (IsCompanyClient(persNo)) return {CompanyOfClient(persNo), true};
    return {persNo, false};
}

// A booked payment's states are named as the debits collecting them are.
int PaymentStatusCaption(int paymentStatus) { return BankExportStatusCaption(paymentStatus, false); }

std::vector<PayControlRow> SelectPayControlRows(const TData& data, const PayControlFilter& filter) {
    // The client's name comes with the row: a member by number, a company by its number in the
    // company range; the ranges keep a member number from ever matching a company.
    QString sql = QStringLiteral(
        "SELECT bp.ID, bp.PersNo, bp.\"date\", bp.Type, bp.AmountPaid, bp.AmountInclVat, bp.PaymentStatus, bp.SubsOrderNo, "
        "bp.Name, m.Lastname, m.Name, m.IDMethod, c.Company, c.ID "
        "FROM BookedPayments bp "
        "LEFT JOIN Members m ON m.Number = bp.PersNo AND bp.PersNo > 0 AND (bp.PersNo < ? OR bp.PersNo > ?) "
        "LEFT JOIN Companies c ON c.Number = bp.PersNo - ? AND bp.PersNo >= ? AND bp.PersNo <= ? "
        "WHERE bp.PersNo > -1");
    QVariantList params{kCompanyClientBase, kCompanyClientLast, kCompanyClientBase, kCompanyClientBase, kCompanyClientLast};
    if (filter.todayOnly) {
        sql += QStringLiteral(" AND bp.\"date\" = ?");
        params << filter.today;
    } else {
        sql += QStringLiteral(" AND bp.\"date\" >= ? AND bp.\"date\" <= ?");
        params << filter.from << filter.until;
    }
    if (filter.clientNumber) {
        sql += QStringLiteral(" AND bp.PersNo = ?");
        params << *filter.clientNumber;
    }
    if (filter.statusItem > 0) {
        sql += QStringLiteral(" AND bp.PaymentStatus = ?");
        params << filter.statusItem - 1;
    }
    if (filter.paymentMethod) {
        sql += QStringLiteral(" AND bp.PaymentMethod = ?");
        params << *filter.paymentMethod;
    }
    if (filter.userId) {
        sql += QStringLiteral(" AND bp.UserID = ?");
        params << *filter.userId;
    }
    if (filter.province) {
        sql += QStringLiteral(" AND bp.Province = ?");
        params << *filter.province;
    }
    if (filter.clubId) {
        sql += QStringLiteral(" AND bp.ClubTS = ?");
        params << *filter.clubId;
    }
    sql += QStringLiteral(" ORDER BY bp.\"date\" DESC, bp.ID DESC");

    std::vector<PayControlRow> rows;
    std::vector<bool> known;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        PayControlRow r;
        r.id = q.value(0).toInt();
        r.persNo = q.value(1).toInt();
        r.date = q.value(2).toDate();
        r.type = q.value(3).toInt();
        r.amountPaid = Money::fromVariant(q.value(4));
        r.amountInclVat = Money::fromVariant(q.value(5));
        r.paymentStatus = q.value(6).toInt();
        r.subsOrderNo = q.value(7).toInt();
        r.name = q.value(8).toString();
        const PayControlClient client = ClientOfPersNo(r.persNo);
        bool found = false;
        if (client.company && !q.value(13).isNull()) {
            r.cliName = q.value(12).toString();
            r.idMethod = q.value(13).toString();
            found = true;
        } else if (client.number > 0 && !client.company && !q.value(9).isNull()) {
            r.cliName = MemberLNameNameField(q.value(9).toString(), q.value(10).toString());
            r.idMethod = q.value(11).toString();
            found = true;
        }
        rows.push_back(std::move(r));
        known.push_back(found);
    }
    // The captions are read once the rows are: a statement run while a result is still being
    // read ends that result on PostgreSQL.
    const QString unknown = GetCaption(kCaptionUnknownClient);
    for (size_t i = 0; i < rows.size(); ++i) {
        PayControlRow& r = rows[i];
        if (!known[i]) r.cliName = unknown;
        const int caption = PaymentStatusCaption(r.paymentStatus);
        if (caption > 0) r.statusStr = GetCaption(caption);
    }
    return rows;
}

std::optional<PayControlPayment> PaymentOfRow(const TData& data, int bookedPaymentId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT PersNo, Type, AmountInclVat, PaymentStatus FROM BookedPayments WHERE ID = ?"),
                          {bookedPaymentId});
    if (!q.next() || q.value(3).toInt() != 0) return std::nullopt;
    PayControlPayment p;
    p.bookedPaymentId = bookedPaymentId;
    p.client = ClientOfPersNo(q.value(0).toInt());
    p.kind = q.value(1).toInt();
    p.amount = Money::fromVariant(q.value(2));
    return p;
}

PayControlReport BuildPayControlReport(std::vector<PayControlRow> rows, const QString& memberText, const QString& fromText,
                                       const QString& untilText, const QString& statusText, const QString& payedByText,
                                       const QString& userText) {
    PayControlReport r;
    r.memberText = memberText;
    r.fromText = fromText;
    r.untilText = untilText;
    r.statusText = statusText;
    r.payedByText = payedByText;
    r.userText = userText;
    for (const PayControlRow& row : rows) {
        r.totalAmount += row.amountInclVat;
        r.totalPaid += row.amountPaid;
    }
    r.rows = std::move(rows);
    return r;
}

std::vector<PayControlChoice> PayControlPaymentMethods(const TData& data) {
    std::vector<PayControlChoice> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name FROM PaymentMethods WHERE deleted IS NULL OR deleted = ? ORDER BY ID"),
                          {false});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    for (PayControlChoice& c : out) c.text = PaymentMethodListName(c.id, c.text);
    return out;
}

std::vector<PayControlChoice> PayControlUsers(const TData& data) {
    std::vector<PayControlChoice> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, UserName, Name FROM Users ORDER BY UserName, Number"));
    while (q.next()) {
        const QString name = q.value(2).toString().trimmed();
        out.push_back({q.value(0).toInt(), name.isEmpty() ? q.value(1).toString() : name});
    }
    return out;
}

std::vector<PayControlChoice> PayControlProvinces(const TData& data) {
    std::vector<PayControlChoice> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ProvinceId, Dutch FROM ProvincesMulti ORDER BY ProvinceId"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::vector<PayControlChoice> PayControlClubs(TData& data) {
    std::vector<PayControlChoice> out;
    for (const BatchClub& c : LoadBatchClubs(data)) out.push_back({c.id, c.name});
    return out;
}

QString PayControlMemberName(const TData& data, int number) { return MemberFullNameOf(data, number); }

namespace {

std::vector<BatchListRow> listBatches(const TData& data, bool deleted) {
    std::vector<BatchListRow> out;
    const QString select = QStringLiteral("SELECT BatchID, batchDate, DateUntil, TotalAmount, Transactions, Batchname, TransFailed, "
                                          "AmountGener, Type, generated, ClubTS FROM BankBatch ");
    QSqlQuery q = execSql(data.database(),
                          select + (deleted ? QStringLiteral("WHERE Deleted = ? ORDER BY batchDate, BatchID")
                                            : QStringLiteral("WHERE Deleted IS NULL OR Deleted = ? ORDER BY BatchID DESC")),
                          {deleted});
    while (q.next()) {
        BatchListRow r;
        r.batchId = q.value(0).toInt();
        r.batchDate = q.value(1).toDate();
        r.dateUntil = q.value(2).toDate();
        r.totalAmount = Money::fromVariant(q.value(3));
        r.transactions = q.value(4).toInt();
        r.batchName = q.value(5).toString();
        r.transFailed = q.value(6).toInt();
        r.amountGener = Money::fromVariant(q.value(7));
        r.type = q.value(8).toInt();
        r.generated = q.value(9).toInt() == 1;
        r.clubTs = q.value(10).toInt();
        out.push_back(std::move(r));
    }
    const std::map<int, QString> clubs = clubNames(data);
    for (BatchListRow& r : out) {
        const int caption = BankBatchTypeCaption(r.type);
        if (caption > 0) r.typeStr = GetCaption(caption);
        r.clubName = nameOf(clubs, r.clubTs);
    }
    return out;
}

}  // namespace

std::vector<BatchListRow> ListBankBatches(const TData& data) { return listBatches(data, false); }
std::vector<BatchListRow> ListDeletedBankBatches(const TData& data) { return listBatches(data, true); }

bool RestoreBankBatch(TData& data, int batchId) { return SetBankBatchDeleted(data, batchId, false); }

int CheckBankBatchDeletion(const TData& data, int batchId) {
    const int kind = scalar(data.database(), QStringLiteral("SELECT Type FROM BankBatch WHERE BatchID = ?"), {batchId}).toInt();
    if (kind == kBatchTest || kind == kBatchNoDebit) return 0;
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM BankExport WHERE BatchID = ? AND COALESCE(Status, 0) = ?"),
                  {batchId, kTransactionOpen}).toInt() > 0
               ? kMsgBatchHasOpenDebits
               : 0;
}

int DeleteBankBatch(TData& data, int batchId) {
    Transaction tx(data.database());
    if (const int refused = CheckBankBatchDeletion(data, batchId); refused != 0) {
        tx.commit();
        return refused;
    }
    SetBankBatchDeleted(data, batchId, true);
    tx.commit();
    return 0;
}

BatchButtons BatchButtonsFor(std::optional<int> batchType, int bankFile, std::optional<int> transactionStatus) {
    BatchButtons b;
    if (!batchType) return b;
    const int t = *batchType;
    b.generate = t == kBatchBank || (bankFile == kBankFileSwiss && t != kBatchNoDebit);
    const bool works = t != kBatchTest && t != kBatchNoDebit;
    b.selectAll = b.closeAll = b.closeSelected = b.forget = b.unbookAll = b.unbookSelected = works;
    b.pay = t == kBatchAcceptGiro && transactionStatus && *transactionStatus == kTransactionOpen;
    return b;
}

ClientCountColour ClientCountColourOf(int cntCli) {
    if (cntCli <= 1) return ClientCountColour::Black;
    return cntCli == 2 ? ClientCountColour::Blue : ClientCountColour::Red;
}

int FindBatchTransaction(const std::vector<BatchTransactionRow>& rows, int key, const QString& text) {
    const QString wanted = text.trimmed().toUpper();
    if (key < kSearchByName || key > kSearchByIncasso || wanted.isEmpty() || rows.empty()) return -1;
    const auto keyOf = [key](const BatchTransactionRow& r) {
        return (key == kSearchByName ? r.name : key == kSearchByAccount ? r.cliAccount : r.incasso).toUpper();
    };
    int found = -1, last = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString k = keyOf(rows[size_t(i)]);
        if (k >= wanted && (found < 0 || k < keyOf(rows[size_t(found)]))) found = i;
        if (k > keyOf(rows[size_t(last)])) last = i;
    }
    return found >= 0 ? found : last;
}

void SortBatchTransactions(std::vector<BatchTransactionRow>& rows, int key) {
    if (key < kSearchByName || key > kSearchByIncasso) {
        std::sort(rows.begin(), rows.end(), [](const BatchTransactionRow& a, const BatchTransactionRow& b) { return a.recNo < b.recNo; });
        return;
    }
    const auto keyOf = [key](const BatchTransactionRow& r) {
        return (key == kSearchByName ? r.name : key == kSearchByAccount ? r.cliAccount : r.incasso).toUpper();
    };
    std::sort(rows.begin(), rows.end(), [&](const BatchTransactionRow& a, const BatchTransactionRow& b) {
        const QString ka = keyOf(a), kb = keyOf(b);
        return ka != kb ? ka < kb : a.recNo < b.recNo;
    });
}

std::optional<std::vector<BookingOrderLine>> OrderLinesOfBooking(const TData& data, int type, int subsOrderNo) {
    if (type != 0 || subsOrderNo <= 0) return std::nullopt;
    if (!scalar(data.database(), QStringLiteral("SELECT 1 FROM Orders WHERE OrderNo = ?"), {subsOrderNo}).isValid()) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ProductName, Amount, PriceInclVAT, PriceExclVAT, VATproc, VAT FROM OrdersList "
                                         "WHERE OrderNo = ? ORDER BY IDN"),
                          {subsOrderNo});
    std::vector<BookingOrderLine> lines;
    while (q.next())
        lines.push_back({q.value(0).toString(), q.value(1).toDouble(), Money::fromVariant(q.value(2)), Money::fromVariant(q.value(3)),
                         q.value(4).toDouble(), Money::fromVariant(q.value(5))});
    return lines;
}

std::vector<BatchTransactionRow> ListBatchTransactions(const TData& data, int batchId) {
    std::vector<BatchTransactionRow> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT b.RecNo, b.Name, b.CliAccount, b.Incasso, b.Amount, b.Status, b.Confirmed, b.Actdate, b.PName, "
                                         "b.PVis, b.ClientID, b.ADDRESS, b.ZIP, b.City, b.RejectCnt, b.RejectReason, b.ClubTS, b.Province, "
                                         "m.IDmethod, m.Phone, m.Phone1, m.EMail, b.CloseDate "
                                         "FROM BankExport b LEFT JOIN Members m ON m.Number = b.ClientID "
                                         "WHERE b.BatchID = ? ORDER BY b.RecNo"),
                          {batchId});
    while (q.next()) {
        BatchTransactionRow r;
        r.recNo = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.cliAccount = q.value(2).toString();
        r.incasso = q.value(3).toString();
        r.amount = Money::fromVariant(q.value(4));
        r.status = q.value(5).toInt();
        r.confirmed = q.value(6).toBool();
        r.actDate = q.value(7).toDate();
        r.pName = q.value(8).toString();
        r.pVis = q.value(9).toInt();
        r.clientId = q.value(10).toInt();
        r.address = q.value(11).toString();
        r.zip = q.value(12).toString();
        r.city = q.value(13).toString();
        r.rejectCnt = q.value(14).toInt();
        r.rejectReason = q.value(15).toString();
        r.clubTs = q.value(16).toInt();
        r.province = q.value(17).toInt();
        r.idMethod = q.value(18).isNull() ? QString() : q.value(18).toString();
        r.phone = q.value(19).toString();
        r.phone1 = q.value(20).toString();
        r.email = q.value(21).toString();
        r.closeDate = q.value(22).toDate();
        r.year = r.actDate.isValid() ? r.actDate.year() : 0;
        out.push_back(std::move(r));
    }
    const std::map<int, QString> clubs = clubNames(data);
    const std::map<int, QString> provinces =
        namesByNumber(data, QStringLiteral("SELECT ProvinceId, Dutch FROM ProvincesMulti"));
    std::map<int, int> perClient;
    for (const BatchTransactionRow& r : out) ++perClient[r.clientId];
    for (BatchTransactionRow& r : out) {
        r.cntCli = perClient[r.clientId];
        r.statusStr = transactionStatusText(r.status, r.confirmed);
        r.clubName = nameOf(clubs, r.clubTs);
        r.provinceName = nameOf(provinces, r.province);
    }
    return out;
}

}  // namespace vd
