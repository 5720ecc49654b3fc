/*
 * Lists the inscriptions a company holds itself, links members to one of them, and reads, saves
 * and deletes the payment rules. Listing and linking build on the same SELECT, so an inscription
 * the window offers and one the link accepts follow one validity rule. Each write runs in its own
 * transaction, and its refusals come back as a value (an outcome or a message number) rather than
 * as an exception. The payment rule changes are announced after their commit, so windows showing
 * the rules can read them again.
 */
#include "memberships/company_inscriptions.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/client_numbers.h"
#include "memberships/inscription_validity.h"
#include "memberships/inscriptions.h"

namespace vd {

namespace lk = tbl::ClientsLinkToCompInscr;
namespace pr = tbl::payRules;

namespace {

constexpr int kPayRuleNameLength = 32;
constexpr int kPayRuleMaxDays = 3650;

// The placeholders are bound in order: the company's client number, then the day three times for
// the validity condition. Callers add text at the end, so a further condition must start with AND
// and its values follow the three days. The LEFT JOIN keeps an inscription whose type row is gone;
// its name is then empty.
QString linkableSelect(const TData& data) {
    return QStringLiteral("SELECT i.ID, i.SubscrID, t.Name, i.StartDate, i.EndDate, i.MaxVisits, i.VisitsDone, i.Status "
                          "FROM Inscriptions i LEFT JOIN InscrTypes t ON t.ID = i.SubscrID "
                          "WHERE i.ClientID = ? AND %1")
        .arg(inscriptionValidOnSql(data.dialect(), QStringLiteral("i.")));
}

// Trims before cutting, so blanks in front do not use up the 32 characters. The ID is left out: a
// new rule gets its own from the insert, and an edit names it in the WHERE.
QVariantMap payRuleValues(const PayRule& r) {
    return {{QString(pr::Name), r.Name.trimmed().left(kPayRuleNameLength)}, {QString(pr::days), r.days}};
}

}  // namespace

std::vector<LinkableInscription> LinkableCompanyInscriptions(const TData& data, int companyNumber, const QDate& day) {
    std::vector<LinkableInscription> out;
    // The ID as second sort key keeps inscriptions that start on the same day in a fixed order.
    QSqlQuery q = execSql(data.database(), linkableSelect(data) + QStringLiteral(" ORDER BY i.StartDate, i.ID"),
                          {CompanyClientNumber(companyNumber), day, day, day});
    while (q.next()) {
        LinkableInscription r;
        r.ID = q.value(0).toInt();
        r.SubscrID = q.value(1).toInt();
        r.InsName = q.value(2).toString();
        r.StartDate = q.value(3).toDate();
        r.EndDate = q.value(4).toDate();
        // A null stays an empty optional; toInt alone would turn it into 0, which reads as a limit
        // of no visits.
        if (!q.value(5).isNull()) r.MaxVisits = q.value(5).toInt();
        r.VisitsDone = q.value(6).toInt();
        r.Status = q.value(7).toInt();
        out.push_back(r);
    }
    return out;
}

LinkOutcome LinkMemberToCompanyInscription(TData& data, int companyNumber, int memberNumber, int inscriptionId,
                                           const QDate& day) {
    Transaction tx(data.database());
    // The inscription's lock makes a second desk linking the same pair wait, then find the row.
    const std::optional<InscriptionRecord> in = lockInscriptionForChange(data, inscriptionId);
    if (!in || in->ClientID != CompanyClientNumber(companyNumber)) return LinkOutcome::NotValid;
    // Asked again after the lock, because the list the user chose from may be out of date by now.
    // One row found gives a valid value, no row an invalid one.
    const bool valid = scalar(data.database(), linkableSelect(data) + QStringLiteral(" AND i.ID = ?"),
                              {CompanyClientNumber(companyNumber), day, day, day, inscriptionId})
                           .isValid();
    if (!valid) return LinkOutcome::NotValid;
    // The company is not part of the search: the check above has already tied the inscription to
    // it.
    if (!selectRows(data, lk::TABLE, QStringLiteral("ClientID = ? AND InscrID = ?"), {memberNumber, inscriptionId}).empty())
        return LinkOutcome::AlreadyLinked;
    insertRow(data, lk::TABLE,
              {{QString(lk::CompID), companyNumber}, {QString(lk::ClientID), memberNumber}, {QString(lk::InscrID), inscriptionId},
               {QString(lk::SubscrID), in->SubscrID}});
    tx.commit();
    return LinkOutcome::Linked;
}

std::vector<PayRule> readPayRules(const TData& data) {
    std::vector<PayRule> out;
    for (const QVariantMap& r : selectRows(data, pr::TABLE, QString(), {}, QStringLiteral("Name, ID")))
        out.push_back({valueOf(r, pr::ID).toInt(), valueOf(r, pr::Name).toString(), valueOf(r, pr::days).toInt()});
    return out;
}

std::optional<PayRule> readPayRule(const TData& data, int id) {
    const std::vector<QVariantMap> rows = selectRows(data, pr::TABLE, QStringLiteral("ID = ?"), {id});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& r = rows.front();
    return PayRule{valueOf(r, pr::ID).toInt(), valueOf(r, pr::Name).toString(), valueOf(r, pr::days).toInt()};
}

std::optional<int> parsePayRuleDays(const QString& text) {
    bool ok = false;
    // Blanks around the number are accepted, anything else that is not a whole number is refused:
    // " 30 " gives 30, while an empty text, "1.5", "-1" and "3651" give nothing.
    const int days = text.trimmed().toInt(&ok);
    if (!ok || days < 0 || days > kPayRuleMaxDays) return std::nullopt;
    return days;
}

PayRuleSave SavePayRule(TData& data, const PayRule& loaded, const PayRule& edited) {
    PayRuleSave out;
    if (edited.Name.trimmed().isEmpty()) {
        out.message = kMsgPayRuleNameEmpty;
        return out;
    }
    // The same limits as in parsePayRuleDays, checked again because a PayRule need not come from
    // typed text.
    if (edited.days < 0 || edited.days > kPayRuleMaxDays) {
        out.message = kMsgPayRuleDaysInvalid;
        return out;
    }
    Transaction tx(data.database());
    if (loaded.ID == 0) {
        out.id = insertRow(data, pr::TABLE, payRuleValues(edited)).toInt();
    } else {
        // The loaded values go along with the edited ones, so the write can notice that the stored
        // row no longer matches what the user started from.
        const EditedRowWrite w = writeEditedRow(data, pr::TABLE, payRuleValues(loaded), payRuleValues(edited),
                                                QStringLiteral("ID = ?"), {loaded.ID});
        if (!w.saved()) {
            tx.commit();  // nothing was written
            out.message = kMsgPayRuleChanged;
            return out;
        }
        out.id = loaded.ID;
    }
    tx.commit();
    out.saved = true;
    data.notifyChanged(QString(pr::TABLE));
    return out;
}

int DeletePayRule(TData& data, int id) {
    Transaction tx(data.database());
    const int deleted = deleteRows(data, pr::TABLE,
                                   QStringLiteral("ID = ? AND NOT EXISTS (SELECT 1 FROM Companies WHERE Companies.PayRule = ?)"),
                                   {id, id});
    // No row deleted has two possible causes, and this query tells them apart: a company still
    // refers to the rule (5462), or the rule was already gone, which counts as success (0).
    const bool inUse =
        deleted == 0 && scalar(data.database(), QStringLiteral("SELECT 1 FROM Companies WHERE PayRule = ?"), {id}).isValid();
    // Nothing deleted changed nothing: the caller's transaction goes on as it was.
    tx.commit();
    if (deleted > 0) data.notifyChanged(QString(pr::TABLE));
    return inUse ? kMsgPayRuleInUse : 0;
}

}  // namespace vd
