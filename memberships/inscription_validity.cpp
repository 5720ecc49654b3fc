/*
 * Answers questions about a client's inscriptions by loading rows and handing them to rule
 * functions, and supplies the validity test as SQL text for use inside larger queries. A loader
 * fills a ClientInscriptions with the rows and a map of their types keyed by SubscrID; the rules
 * then return an index or a value, which is turned into an ID or an answer. Questions about a
 * client's validity go through a narrow cached statement, questions about one inscription through
 * a wider one. Stop periods are read separately and feed the extension of an end date. Everything
 * here reads; nothing is written.
 */
#include "memberships/inscription_validity.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "memberships/memberships_log.h"

namespace vd {

namespace ins = tbl::Inscriptions;
namespace typ = tbl::InscrTypes;

// Builds a condition with three placeholders, each to be bound to the day in question. `p` is put
// directly before the column names, so an alias must bring its dot, as in "i.". A missing
// MaxVisits counts as 3000, and a used-up inscription still holds on the day of its last visit:
// with 10 of 10 visits done and LastVisit on 5 May it passes for 5 May and fails for 6 May. A null
// Status counts as 0 and passes.
QString inscriptionValidOnSql(const Dialect& d, const QString& p) {
    return QStringLiteral(
               "%1StartDate <= ? AND ? <= %2 "
               "AND (COALESCE(%1VisitsDone, 0) < COALESCE(%1MaxVisits, 3000) "
               "     OR (COALESCE(%1VisitsDone, 0) = COALESCE(%1MaxVisits, 3000) AND %1LastVisit = ?)) "
               "AND COALESCE(%1Status, 0) <> 2 AND COALESCE(%1Status, 0) <> 3")
        .arg(p, d.addDays(p + QStringLiteral("EndDate"), QStringLiteral("COALESCE(%1BonusDays, 0)").arg(p)));
}

// `client` is spliced in as an SQL expression, such as a column of the surrounding query, so it
// must never be user text. Two placeholders remain, both for the day, and they take their place in
// the outer statement's binding order. Unlike inscriptionValidOnSql, a null Status fails here and
// a null MaxVisits means no limit at all.
QString ValidInscriptionIdSql(const Dialect& d, const QString& client) {
    // isInscriptionValidOn as a condition (not the desk's variant: no last visit of the day, only
    // an active or stopped status), kind 1 first (the type's kind, else the inscription's own),
    // then the client's list order.
    const QString validOn = QStringLiteral(
                                "v.StartDate <= ? AND ? <= %1 AND v.Status IN (%2, %3) "
                                "AND (v.MaxVisits IS NULL OR COALESCE(v.VisitsDone, 0) < v.MaxVisits)")
                                .arg(d.addDays(QStringLiteral("v.EndDate"), QStringLiteral("COALESCE(v.BonusDays, 0)")))
                                .arg(int(kInscrActive))
                                .arg(int(kInscrStopped));
    // The left join keeps inscriptions whose type row is gone; COALESCE then falls back on their
    // own kind. With a kind 2 started in January and a kind 1 started in March, both valid, the
    // March one sorts first.
    const QString select =
        QStringLiteral("SELECT v.%1 FROM Inscriptions v LEFT JOIN InscrTypes vt ON vt.%1 = v.%2 WHERE v.%3 = %4 AND %5 "
                       "ORDER BY CASE WHEN COALESCE(vt.%6, v.%6) = 1 THEN 0 ELSE 1 END, v.%7, v.%1")
            .arg(d.ident(ins::ID), d.ident(ins::SubscrID), d.ident(ins::ClientID), client, validOn, d.ident(ins::Type),
                 d.ident(ins::StartDate));
    // The parentheses and the limit of one row let the text stand as a single value in a select
    // list or a comparison; it is NULL when no inscription qualifies.
    return QStringLiteral("(") + d.limit(select, 1) + QStringLiteral(")");
}

namespace {

// The columns the rules read, of the inscription (i) and its type (t), in this order.
const ColumnName kRuleColumns[] = {ins::ID, ins::Type, ins::SubscrID, ins::ClientID, ins::StartDate, ins::EndDate,
                                   ins::ExpirDate, ins::MaxVisits, ins::VisitsDone, ins::BonusDays, ins::Status,
                                   ins::Restart};
// Order matters in both lists: readRuleRows reads by position, with the inscription at 0 to 11 and
// the type from 12. A column added or moved here needs the same change there.
const ColumnName kTypeColumns[] = {typ::ID, typ::Type, typ::Name, typ::MaxResDays, typ::FitnAct};

// Ends after the join, so that callers can append their own WHERE and ORDER BY.
QString ruleSelect(const Dialect& d) {
    QStringList cols;
    for (const ColumnName& c : kRuleColumns) cols << QStringLiteral("i.") + d.ident(c);
    for (const ColumnName& c : kTypeColumns) cols << QStringLiteral("t.") + d.ident(c);
    return QStringLiteral("SELECT %1 FROM %2 i LEFT JOIN %3 t ON t.%4 = i.%5")
        .arg(cols.join(QStringLiteral(", ")), d.ident(ins::TABLE), d.ident(typ::TABLE), d.ident(typ::ID),
             d.ident(ins::SubscrID));
}

// Keeps null apart from 0. A plain toInt() would turn "no visit limit" into a limit of zero
// visits.
std::optional<int> optInt(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

// Expects the column order of ruleSelect and appends to `out`, keeping the order of the query.
void readRuleRows(QSqlQuery& q, ClientInscriptions& out) {
    constexpr int t0 = int(std::size(kRuleColumns));
    while (q.next()) {
        InscriptionRecord r;
        r.ID = q.value(0).toInt();
        r.Type = q.value(1).toInt();
        r.SubscrID = q.value(2).toInt();
        r.ClientID = q.value(3).toInt();
        r.StartDate = q.value(4).toDate();
        r.EndDate = q.value(5).toDate();
        r.ExpirDate = q.value(6).toDate();
        r.MaxVisits = optInt(q.value(7));
        r.VisitsDone = q.value(8).toInt();
        r.BonusDays = q.value(9).toInt();
        r.Status = q.value(10).toInt();
        r.Restart = q.value(11).toBool();
        // A null type ID means the join found no type; the row is still kept, but the map gets no
        // entry for it. A type shared by several inscriptions is stored once, from the first row
        // that carries it.
        if (!q.value(t0).isNull() && !out.types.count(r.SubscrID)) {
            InscriptionTypeRecord t;
            t.ID = q.value(t0).toInt();
            t.Type = q.value(t0 + 1).toInt();
            t.Name = q.value(t0 + 2).toString();
            t.MaxResDays = q.value(t0 + 3).toInt();
            t.FitnAct = q.value(t0 + 4).toBool();
            out.types.emplace(r.SubscrID, std::move(t));
        }
        out.rows.push_back(std::move(r));
    }
}

// An unknown ID leaves `rows` empty, which callers must test before they use front().
ClientInscriptions loadOne(const TData& data, int inscriptionId) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(), ruleSelect(d) + QStringLiteral(" WHERE i.%1 = ?").arg(d.ident(ins::ID)),
                          {inscriptionId});
    ClientInscriptions out;
    readRuleRows(q, out);
    return out;
}

// ClientID is fixed by the WHERE, so the rows effectively come by start date and then by ID. The
// index functions work on this sequence, so changing it can change which inscription is picked.
QString clientOrder(const Dialect& d) {
    return QStringLiteral(" WHERE i.%1 = ? ORDER BY i.%1, i.%2, i.%3")
        .arg(d.ident(ins::ClientID), d.ident(ins::StartDate), d.ident(ins::ID));
}

// A statement built once per engine: they run at every check-in and booking.
template <typename Build>
const QString& perEngine(const Dialect& d, Build build) {
    // The statics belong to the template instance, and each lambda has its own type, so each call
    // site caches its own text. `build` runs once per engine, so its result may depend on nothing
    // but the dialect. Passing two builders of the same type, such as function pointers, would
    // make them share the first text.
    if (d.isPostgres()) {
        static const QString pg = build();
        return pg;
    }
    static const QString lite = build();
    return lite;
}

// The few columns the validity test and the kind preference read (and the booking days), for the
// desk's question at every check-in: no more than it needs.
const QString& validitySql(const Dialect& d) {
    // Yields the inscription at positions 0 to 8 and the type at 9 to 11, the order
    // loadForValidity reads.
    return perEngine(d, [&d] {
        QStringList cols;
        for (const ColumnName& c : {ins::ID, ins::Type, ins::SubscrID, ins::StartDate, ins::EndDate, ins::MaxVisits,
                                    ins::VisitsDone, ins::BonusDays, ins::Status})
            cols << QStringLiteral("i.") + d.ident(c);
        for (const ColumnName& c : {typ::ID, typ::Type, typ::MaxResDays}) cols << QStringLiteral("t.") + d.ident(c);
        return QStringLiteral("SELECT %1 FROM %2 i LEFT JOIN %3 t ON t.%4 = i.%5")
                   .arg(cols.join(QStringLiteral(", ")), d.ident(ins::TABLE), d.ident(typ::TABLE), d.ident(typ::ID),
                        d.ident(ins::SubscrID)) +
               clientOrder(d);
    });
}

// ExpirDate, Restart, the type's Name and FitnAct are not loaded and keep their defaults. A rule
// that reads one of them needs loadClientInscriptions or loadOne instead.
ClientInscriptions loadForValidity(const TData& data, int clientId) {
    QSqlQuery q = execSql(data.database(), validitySql(data.dialect()), {clientId});
    ClientInscriptions out;
    while (q.next()) {
        InscriptionRecord r;
        r.ID = q.value(0).toInt();
        r.ClientID = clientId;
        r.Type = q.value(1).toInt();
        r.SubscrID = q.value(2).toInt();
        r.StartDate = q.value(3).toDate();
        r.EndDate = q.value(4).toDate();
        r.MaxVisits = optInt(q.value(5));
        r.VisitsDone = q.value(6).toInt();
        r.BonusDays = q.value(7).toInt();
        r.Status = q.value(8).toInt();
        if (!q.value(9).isNull() && !out.types.count(r.SubscrID)) {
            InscriptionTypeRecord t;
            t.ID = q.value(9).toInt();
            t.Type = q.value(10).toInt();
            t.MaxResDays = q.value(11).toInt();
            out.types.emplace(r.SubscrID, std::move(t));
        }
        out.rows.push_back(std::move(r));
    }
    return out;
}

}  // namespace

// The wide counterpart of loadForValidity: same rows in the same order, with the full set of rule
// columns.
ClientInscriptions loadClientInscriptions(const TData& data, int clientId) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(), perEngine(d, [&d] { return ruleSelect(d) + clientOrder(d); }), {clientId});
    ClientInscriptions out;
    readRuleRows(q, out);
    return out;
}

// Asks for existence alone: expired or stopped inscriptions count too, whatever their dates or
// status.
bool HasInscriptions(const TData& data, int clientNumber) {
    return scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT 1 FROM Inscriptions WHERE ClientID = ?"), 1),
                  {clientNumber})
        .isValid();
}

// The rule gets the types as well, so the kind can decide between several valid inscriptions.
// Empty when none is valid on `day`.
std::optional<int> HasValidInscription(const TData& data, int clientNumber, const QDate& day) {
    const ClientInscriptions c = loadForValidity(data, clientNumber);
    const std::optional<std::size_t> i = validInscriptionIndex(c.rows, c.types, day);
    if (!i) return std::nullopt;
    return c.rows[*i].ID;
}

// The types are not passed to this rule, so the type's kind plays no part in the choice; for the
// same client and day the ID may differ from that of HasValidInscription.
std::optional<int> HasValidFingerInscription(const TData& data, int clientNumber, const QDate& day) {
    const ClientInscriptions c = loadForValidity(data, clientNumber);
    qCDebug(lcMemberships).noquote() << QStringLiteral("%1 inscriptions to check").arg(c.rows.size());
    const std::optional<std::size_t> i = firstValidInscriptionIndex(c.rows, day);
    if (!i) return std::nullopt;
    return c.rows[*i].ID;
}

int GetMaxReservationDays(const TData& data, int clientNumber, const QDate& day) {
    const ClientInscriptions c = loadForValidity(data, clientNumber);
    return maxReservationDays(c.rows, c.types, day);
}

// An unknown inscription counts as not expiring.
bool IsInscriptionExpiring(const TData& data, int inscriptionId, const QDate& day) {
    const ClientInscriptions c = loadOne(data, inscriptionId);
    return !c.rows.empty() && isInscriptionExpiringOn(c.rows.front(), day);
}

bool IsFitnessInscription(const TData& data, int inscriptionId) {
    const ClientInscriptions c = loadOne(data, inscriptionId);
    return !c.rows.empty() && isFitnessInscription(c.rows.front(), c.types);
}

// Gives 0 for an unknown inscription; otherwise the rule decides from the booking groups of the
// inscription's type.
int GetInscriptionSingleResource(const TData& data, int inscriptionId) {
    const ClientInscriptions c = loadOne(data, inscriptionId);
    if (c.rows.empty()) return 0;
    namespace res = tbl::InscrTypeReserv;
    const Dialect& d = data.dialect();
    std::vector<int> groups;
    // Two rows are enough to tell a single group from several. With a limit of one, a type with
    // five groups would look as if it had just one.
    QSqlQuery q = execSql(data.database(),
                          d.limit(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(d.ident(res::ResID), d.ident(res::TABLE), d.ident(res::ID)),
                                  2),
                          {c.rows.front().SubscrID});
    while (q.next()) groups.push_back(q.value(0).toInt());
    return inscriptionSingleResource(c.rows.front(), c.types, groups);
}

QString GetSubscriptionTypeName(const TData& data, int inscriptionId) {
    const ClientInscriptions c = loadOne(data, inscriptionId);
    return c.rows.empty() ? QString() : subscriptionTypeName(c.rows.front(), c.types);
}

// Takes the stop periods whose Method is 0; a null Method does not match. The rows come in no
// guaranteed order, and a null date arrives as an invalid QDate.
std::vector<StopSpan> readShiftStops(const TData& data, int clientNumber) {
    namespace sp = tbl::StopPeriods;
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = 0")
                              .arg(d.ident(sp::DateFrom), d.ident(sp::DateUntil), d.ident(sp::TABLE),
                                   d.ident(sp::ClientNo), d.ident(sp::Method)),
                          {clientNumber});
    std::vector<StopSpan> stops;
    while (q.next()) stops.push_back({q.value(0).toDate(), q.value(1).toDate()});
    return stops;
}

// Does the same for many clients in one query. A client without matching stops has no entry in the
// map, so look it up with find() rather than at().
std::map<int, std::vector<StopSpan>> readShiftStops(const TData& data, const std::vector<int>& clientNumbers) {
    namespace sp = tbl::StopPeriods;
    std::map<int, std::vector<StopSpan>> out;
    // An empty list would produce "IN ()", which PostgreSQL rejects.
    if (clientNumbers.empty()) return out;
    const Dialect& d = data.dialect();
    QVariantList params;
    for (int c : clientNumbers) params << c;
    // One placeholder is written per number, so three clients give "?,?,?". A number listed twice
    // does not double its stops, since IN matches each row once.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 IN (%5) AND %6 = 0")
                              .arg(d.ident(sp::ClientNo), d.ident(sp::DateFrom), d.ident(sp::DateUntil), d.ident(sp::TABLE),
                                   QStringList(int(params.size()), QStringLiteral("?")).join(QLatin1Char(',')), d.ident(sp::Method)),
                          params);
    while (q.next()) out[q.value(0).toInt()].push_back({q.value(1).toDate(), q.value(2).toDate()});
    return out;
}

// Runs one query per call, then leaves the calculation to the overload that takes the spans. For a
// list of clients, read the stops once with the map version and call that overload directly.
QDate ExtendByStopPeriods(const TData& data, int clientNumber, const QDate& start, const QDate& end) {
    return ExtendByStopPeriods(start, end, readShiftStops(data, clientNumber));
}

}  // namespace vd
