#include "billing/debtor_balance.h"
#include "members/member_fields.h"
#include "memberships/inscription_fields.h"

#include "core/base/person_names.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/client_numbers.h"
#include "ledger/vat_split.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace vd {

namespace {

constexpr int kAnonymousClientCaption = 443;
constexpr int kSteps = 5;  // four sources, then the write

Money moneyAt(const QSqlQuery& q, int i) { return Money::fromVariant(q.value(i)); }

// A member's line before its account is known; `rank` keeps a member's inscriptions before his
// memberships before his sales.
struct PendingLine {
    int member = 0;
    int rank = 0;
    int sourceId = 0;  // the inscription's, membership's or sale's own key
    QVariant idMethod;
    QString name;  // the member's full name
    DebtorBalanceLine line;
};

// The columns every member source selects first: number, full name, identification number, and
// the source row's own key. The lines are put in order afterwards: an ORDER BY on the member's
// number makes SQLite's planner walk the members instead of the period's rows.
const char* const kMemberColumns = "m.Number, m.Name, m.Interjection, m.Lastname, m.IDMethod";
constexpr int kMemberColumnCount = 6;

PendingLine memberLine(const QSqlQuery& q, int rank) {
    PendingLine p;
    p.member = q.value(0).toInt();
    p.name = GetFullName(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    p.idMethod = q.value(4);
    p.sourceId = q.value(5).toInt();
    p.rank = rank;
    p.line.client = p.name;
    return p;
}

void finish(DebtorBalanceLine& l, const QDate& today) {
    l.difference = RoundToCents(l.debit - l.credit);
    l.balDate = today;
}

// Members only: the company range never names a member.
QString notCompany(const QString& column) { return QStringLiteral("(%1 < ? OR %1 > ?)").arg(column); }

// Inscriptions starting in the period: their payment rows' totals and what their closed booked
// payments paid, each grouped once over the period's inscriptions.
void addInscriptions(const TData& data, const QDate& from, const QDate& until, const QDate& today, std::vector<PendingLine>& out) {
    // Where the club prices by the inscription, a closed one's price is its own, not its rows'
    // (read before the list: a read while a result is open would end it on PostgreSQL).
    const bool byInscriptionPrice = ClubCountryCode(data) == 13;
    const QString sql = QStringLiteral(
        "SELECT %1, i.ID, i.StartDate, i.EndDate, t.Name, mp.incl, mp.vat, bp.paid, i.PaymentStatus, i.AmountInclVat2 "
        "FROM Inscriptions i "
        "JOIN Members m ON m.Number = i.ClientID "
        "LEFT JOIN InscrTypes t ON t.ID = i.SubscrID "
        "LEFT JOIN (SELECT r.OrderNoSubscrID AS sid, SUM(r.AmountInclVAT) AS incl, SUM(r.AmountVAT) AS vat "
        "  FROM MonthlyPayments r JOIN Inscriptions ri ON ri.ID = r.OrderNoSubscrID "
        "  WHERE r.Type = ? AND ri.StartDate >= ? AND ri.StartDate <= ? GROUP BY r.OrderNoSubscrID) mp ON mp.sid = i.ID "
        "LEFT JOIN (SELECT b.SubsOrderNo AS sid, SUM(COALESCE(b.AmountPaid, 0)) AS paid "
        "  FROM BookedPayments b JOIN Inscriptions bi ON bi.ID = b.SubsOrderNo "
        "  WHERE b.Type = ? AND b.PaymentStatus = ? AND bi.StartDate >= ? AND bi.StartDate <= ? GROUP BY b.SubsOrderNo) bp "
        "  ON bp.sid = i.ID "
        "WHERE i.StartDate >= ? AND i.StartDate <= ? AND %2")
                              .arg(QLatin1String(kMemberColumns), notCompany(QStringLiteral("i.ClientID")));
    QSqlQuery q = execSql(data.database(), sql,
                          {ptINSCRIPTION, from, until, ptINSCRIPTION, psCLOSED, from, until, from, until, kCompanyClientBase,
                           kCompanyClientLast});
    constexpr int c = kMemberColumnCount;
    while (q.next()) {
        PendingLine p = memberLine(q, 0);
        DebtorBalanceLine& l = p.line;
        l.startDate = q.value(c).toDate();
        l.endDate = q.value(c + 1).toDate();
        l.description = q.value(c + 2).toString();
        l.debit = RoundToCents(moneyAt(q, c + 3));
        l.vat = RoundToCents(moneyAt(q, c + 4));
        // What the inscription has paid as every screen shows it: a closed one its whole price.
        const bool closed = q.value(c + 6).toInt() == psCLOSED;
        const Money total = byInscriptionPrice ? RoundToCents(moneyAt(q, c + 7)) : l.debit;
        l.credit = InscriptionPaidShown(closed, total, moneyAt(q, c + 5));
        l.exclVat = RoundToCents(l.debit - l.vat);
        finish(l, today);
        out.push_back(std::move(p));
    }
}

// Memberships starting in the period: the price split at its VAT rate, the paid part as stored.
void addMemberships(const TData& data, const QDate& from, const QDate& until, const QDate& today, std::vector<PendingLine>& out) {
    const QString sql = QStringLiteral(
        "SELECT %1, s.ID, s.StartDate, s.EndDate, t.Name, s.PriceInclVat, s.VATPercent, s.Amountpaid "
        "FROM MemberShips s "
        "JOIN Members m ON m.Number = s.ClientID "
        "LEFT JOIN MShipsTypes t ON t.ID = s.MShipID "
        "WHERE s.StartDate >= ? AND s.StartDate <= ? AND %2")
                              .arg(QLatin1String(kMemberColumns), notCompany(QStringLiteral("s.ClientID")));
    QSqlQuery q = execSql(data.database(), sql, {from, until, kCompanyClientBase, kCompanyClientLast});
    constexpr int c = kMemberColumnCount;
    while (q.next()) {
        PendingLine p = memberLine(q, 1);
        DebtorBalanceLine& l = p.line;
        l.startDate = q.value(c).toDate();
        l.endDate = q.value(c + 1).toDate();
        l.description = q.value(c + 2).toString();
        l.debit = moneyAt(q, c + 3);
        const InclVatSplit split = SplitInclVat(l.debit, q.value(c + 4).toDouble());
        l.exclVat = split.excl;
        l.vat = split.vat;
        l.credit = moneyAt(q, c + 5);
        finish(l, today);
        out.push_back(std::move(p));
    }
}

// A sale's line: its stored amounts as booked.
void saleAmounts(const QSqlQuery& q, int c, DebtorBalanceLine& l, const QDate& today) {
    l.description = q.value(c).toString();
    l.startDate = q.value(c + 1).toDate();
    l.debit = moneyAt(q, c + 2);
    l.credit = moneyAt(q, c + 3);
    l.exclVat = moneyAt(q, c + 4);
    l.vat = moneyAt(q, c + 5);
    finish(l, today);
}

const char* const kSaleColumns = "b.Name, b.\"date\", b.AmountInclVat, b.AmountPaid, b.AmountExclVat, b.AmountVAT";
const char* const kSaleWhere = "b.\"date\" >= ? AND b.\"date\" <= ? AND b.Type IN (?, ?)";

// Product and reservation sales of members in the period.
void addMemberSales(const TData& data, const QDate& from, const QDate& until, const QDate& today, std::vector<PendingLine>& out) {
    const QString sql = QStringLiteral(
        "SELECT %1, b.ID, %2 FROM BookedPayments b JOIN Members m ON m.Number = b.PersNo "
        "WHERE %3 AND b.PersNo > 0 AND %4")
                              .arg(QLatin1String(kMemberColumns), QLatin1String(kSaleColumns), QLatin1String(kSaleWhere),
                                   notCompany(QStringLiteral("b.PersNo")));
    QSqlQuery q = execSql(data.database(), sql, {from, until, ptPRODUCT, ptRESERVATION, kCompanyClientBase, kCompanyClientLast});
    while (q.next()) {
        PendingLine p = memberLine(q, 2);
        saleAmounts(q, kMemberColumnCount, p.line, today);
        out.push_back(std::move(p));
    }
}

// Product and reservation sales without a member in the period, on the anonymous account.
void addAnonymousSales(const TData& data, const QDate& from, const QDate& until, const QDate& today, int account,
                       std::vector<DebtorBalanceLine>& out) {
    const QString sql = QStringLiteral("SELECT %1 FROM BookedPayments b WHERE %2 AND b.PersNo = 0 ORDER BY b.ID")
                            .arg(QLatin1String(kSaleColumns), QLatin1String(kSaleWhere));
    // The caption before the query: a text read while its results are read would take the
    // connection from under them on PostgreSQL.
    const QString client = GetCaption(kAnonymousClientCaption);
    QSqlQuery q = execSql(data.database(), sql, {from, until, ptPRODUCT, ptRESERVATION});
    while (q.next()) {
        DebtorBalanceLine l;
        l.bkNr = account;
        l.client = client;
        saleAmounts(q, 0, l, today);
        out.push_back(std::move(l));
    }
}

QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

}  // namespace

std::optional<QString> GetBalanceBkNr(const TData& data, int nr) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT BkNr FROM BalanceBkNr WHERE Nr = ?"), {nr});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

std::optional<int> MemberDebtorAccount(const std::optional<QString>& prefix, const QVariant& idMethod) {
    if (!prefix) return 0;
    const QString digits = prefix->trimmed() + (idMethod.isNull() ? QString() : idMethod.toString().trimmed());
    bool ok = false;
    const int account = digits.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return account;
}

DebtorBalanceResult BuildDebtorBalance(TData& data, const QDate& from, const QDate& until, const QDate& today,
                                       const BalanceProgressFn& progress) {
    DebtorBalanceResult result;
    // False once the progress stopped the build: nothing is written then.
    const auto goOn = [&](int done) {
        result.cancelled = progress && !progress(done, kSteps);
        return !result.cancelled;
    };

    int anonymousAccount = 0;
    if (const std::optional<QString> text = GetBalanceBkNr(data, 2); text && !text->trimmed().isEmpty()) {
        bool ok = false;
        anonymousAccount = text->trimmed().toInt(&ok, 10);
        if (!ok) {
            result.refusedMessage = kMsgBalanceAnonymousAccount;
            result.refusedArg = *text;
            return result;
        }
    }
    const std::optional<QString> prefix = GetBalanceBkNr(data, 1);
    // A prefix that is no number would leave every member out: the balance is refused instead.
    if (prefix && !prefix->trimmed().isEmpty()) {
        bool ok = false;
        prefix->trimmed().toUInt(&ok, 10);
        if (!ok || prefix->trimmed().startsWith(QLatin1Char('+'))) {
            result.refusedMessage = kMsgBalanceMemberPrefix;
            result.refusedArg = *prefix;
            return result;
        }
    }

    std::vector<PendingLine> members;
    addInscriptions(data, from, until, today, members);
    if (!goOn(1)) return result;
    addMemberships(data, from, until, today, members);
    if (!goOn(2)) return result;
    addMemberSales(data, from, until, today, members);
    if (!goOn(3)) return result;
    std::vector<DebtorBalanceLine> anonymous;
    addAnonymousSales(data, from, until, today, anonymousAccount, anonymous);
    if (!goOn(4)) return result;

    // Per member (by number) his inscriptions, memberships and sales, each source in its order.
    std::sort(members.begin(), members.end(), [](const PendingLine& a, const PendingLine& b) {
        return std::tie(a.member, a.rank, a.sourceId) < std::tie(b.member, b.rank, b.sourceId);
    });
    std::vector<DebtorBalanceLine> lines;
    lines.reserve(members.size() + anonymous.size());
    for (size_t i = 0; i < members.size();) {
        size_t end = i;
        while (end < members.size() && members[end].member == members[i].member) ++end;
        const std::optional<int> account = MemberDebtorAccount(prefix, members[i].idMethod);
        if (!account) {
            const QString digits = (prefix ? prefix->trimmed() : QString()) + members[i].idMethod.toString().trimmed();
            result.skipped.push_back({members[i].member, members[i].name, digits});
        } else {
            for (size_t k = i; k < end; ++k) {
                members[k].line.bkNr = *account;
                lines.push_back(std::move(members[k].line));
            }
        }
        i = end;
    }
    for (DebtorBalanceLine& l : anonymous) lines.push_back(std::move(l));

    const QSqlDatabase scratch = data.scratch();
    Transaction tx(scratch);
    execSql(scratch, QStringLiteral("DELETE FROM Balance"));
    // Many lines to a statement: a year of a chain's sales is a hundred thousand lines, and each
    // statement run costs more than its values.
    const auto balanceInsert = [](int rows) {
        QString sql = QStringLiteral("INSERT INTO Balance (BkNr, Client, Description, StartDate, EndDate, Debit, Credit, Exclvat, vat, "
                                     "Difference, BalDate) VALUES ");
        for (int r = 0; r < rows; ++r) sql += (r ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        return sql;
    };
    constexpr int kChunk = 64;
    std::unique_ptr<PreparedStatement> chunk;
    QVariantList values;
    values.reserve(kChunk * 11);
    const auto addValues = [&values, &dateValue = dateValue](const DebtorBalanceLine& l) {
        values << l.bkNr << l.client << l.description << dateValue(l.startDate) << dateValue(l.endDate) << l.debit.toVariant()
               << l.credit.toVariant() << l.exclVat.toVariant() << l.vat.toVariant() << l.difference.toVariant()
               << dateValue(l.balDate);
    };
    size_t i = 0;
    for (; i + kChunk <= lines.size(); i += kChunk) {
        if (!chunk) chunk = std::make_unique<PreparedStatement>(scratch, balanceInsert(kChunk));
        values.clear();
        for (size_t k = i; k < i + kChunk; ++k) addValues(lines[k]);
        chunk->exec(values);
    }
    if (i < lines.size()) {
        values.clear();
        for (size_t k = i; k < lines.size(); ++k) addValues(lines[k]);
        execSql(scratch, balanceInsert(int(lines.size() - i)), values);
    }
    if (!goOn(5)) return result;
    tx.commit();
    result.lines = int(lines.size());
    return result;
}

DebtorBalance ReadDebtorBalance(const TData& data) {
    DebtorBalance b;
    QSqlQuery q = execSql(data.scratch(), QStringLiteral("SELECT ID, BkNr, Client, Description, StartDate, EndDate, Debit, Credit, "
                                                         "Exclvat, vat, Difference, BalDate FROM Balance ORDER BY ID"));
    while (q.next()) {
        DebtorBalanceLine l;
        l.id = q.value(0).toInt();
        l.bkNr = q.value(1).toInt();
        l.client = q.value(2).toString();
        l.description = q.value(3).toString();
        l.startDate = q.value(4).toDate();
        l.endDate = q.value(5).toDate();
        l.debit = moneyAt(q, 6);
        l.credit = moneyAt(q, 7);
        l.exclVat = moneyAt(q, 8);
        l.vat = moneyAt(q, 9);
        l.difference = moneyAt(q, 10);
        l.balDate = q.value(11).toDate();
        b.exclVat += l.exclVat;
        b.vat += l.vat;
        b.debit += l.debit;
        b.credit += l.credit;
        b.difference += l.difference;
        b.lines.push_back(std::move(l));
    }
    return b;
}

Sheet DebtorBalanceSheet(const DebtorBalance& balance) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(1726);
    s.columns = {{QStringLiteral("BkNr"), K::Number},     {QStringLiteral("Client"), K::Text}, {QStringLiteral("Description"), K::Text},
                 {QStringLiteral("StartDate"), K::Date},  {QStringLiteral("EndDate"), K::Date}, {QStringLiteral("Exclvat"), K::Money},
                 {QStringLiteral("Vat"), K::Money},       {QStringLiteral("Debit"), K::Money},  {QStringLiteral("Credit"), K::Money},
                 {QStringLiteral("Difference"), K::Money}};
    for (const DebtorBalanceLine& l : balance.lines)
        s.rows.push_back({l.bkNr, l.client, l.description, dateValue(l.startDate), dateValue(l.endDate), l.exclVat.toVariant(),
                          l.vat.toVariant(), l.debit.toVariant(), l.credit.toVariant(), l.difference.toVariant()});
    return s;
}

}  // namespace vd
