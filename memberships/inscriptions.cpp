#include "memberships/inscriptions.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/week_cells.h"

#include <algorithm>
#include <set>
#include <utility>

namespace vd {

namespace ins = tbl::Inscriptions;
namespace win = tbl::inscrDetails;

namespace {

QString whereId(const TData& data) { return data.dialect().ident(ins::ID) + QStringLiteral(" = ?"); }

InscriptionWindow readWindow(const QVariantMap& row) {
    InscriptionWindow w;
    const QVariant id = valueOf(row, win::ID);
    if (!id.isNull() && id.isValid()) w.ID = id.toInt();
    w.SubscrID = valueOf(row, win::SubscrID).toInt();
    w.ClientID = valueOf(row, win::ClientID).toInt();
    w.WeekDay = valueOf(row, win::WeekDay).toInt();
    w.StartTime = valueOf(row, win::StartTime).toTime();
    w.EndTime = valueOf(row, win::EndTime).toTime();
    w.Visit = valueOf(row, win::Visit).toInt();
    return w;
}

}  // namespace

int insertInscription(TData& data, const InscriptionRecord& record) {
    QVariantMap values = columnValues(record);
    values.insert(QString(ins::TypeDef), ptINSCRIPTION);  // the payment rows of every inscription are of this type
    // An empty value of a column without a default is left out: the row holds NULL there all the
    // same, and the insert of a renewal run binds only what it stores.
    std::vector<const QString*> withDefault;
    for (const ColumnDef& c : declaredTable(data, ins::TABLE).columns)
        if (!c.defaultValue.isEmpty()) withDefault.push_back(&c.name);
    for (auto it = values.begin(); it != values.end();) {
        const bool empty = !it->isValid() || it->isNull();
        const auto hasDefault = [&it](const QString* name) {
            return name->size() == it.key().size() && name->compare(it.key(), Qt::CaseInsensitive) == 0;
        };
        if (empty && std::none_of(withDefault.begin(), withDefault.end(), hasDefault)) it = values.erase(it);
        else ++it;
    }
    const QVariant id = insertRow(data, ins::TABLE, values);
    data.notifyChanged(ins::TABLE);
    return id.toInt();
}

std::optional<InscriptionRecord> readInscriptionById(const TData& data, int inscriptionId) {
    const std::vector<QVariantMap> rows = selectRows(data, ins::TABLE, whereId(data), {inscriptionId});
    if (rows.empty()) return std::nullopt;
    return readInscription(rows.front());
}

std::vector<InscriptionRecord> readClientInscriptions(const TData& data, int clientId) {
    const Dialect& d = data.dialect();
    const std::vector<QVariantMap> rows =
        selectRows(data, ins::TABLE, d.ident(ins::ClientID) + QStringLiteral(" = ?"), {clientId},
                   d.ident(ins::ClientID) + QStringLiteral(", ") + d.ident(ins::StartDate) + QStringLiteral(", ") + d.ident(ins::ID));
    std::vector<InscriptionRecord> out;
    out.reserve(rows.size());
    for (const QVariantMap& row : rows) out.push_back(readInscription(row));
    return out;
}

std::map<int, std::vector<InscriptionRecord>> readClientsInscriptions(const TData& data, const std::vector<int>& clientIds) {
    std::map<int, std::vector<InscriptionRecord>> out;
    if (clientIds.empty()) return out;
    const Dialect& d = data.dialect();
    QVariantList params;
    QStringList marks;
    for (const int id : clientIds) params << id, marks << QStringLiteral("?");
    const std::vector<QVariantMap> rows =
        selectRows(data, ins::TABLE, d.ident(ins::ClientID) + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), params,
                   d.ident(ins::ClientID) + QStringLiteral(", ") + d.ident(ins::StartDate) + QStringLiteral(", ") + d.ident(ins::ID));
    for (const QVariantMap& row : rows) {
        InscriptionRecord r = readInscription(row);
        out[r.ClientID].push_back(std::move(r));
    }
    return out;
}

bool updateInscriptionFields(TData& data, int inscriptionId, const QVariantMap& values) {
    QVariantMap set = values;
    for (auto it = set.begin(); it != set.end();) {
        if (it.key().compare(QString(ins::ID), Qt::CaseInsensitive) == 0) it = set.erase(it);
        else ++it;
    }
    if (set.isEmpty()) return readInscriptionById(data, inscriptionId).has_value();
    const int n = updateRows(data, ins::TABLE, set, whereId(data), {inscriptionId});
    if (n > 0) data.notifyChanged(ins::TABLE);
    return n > 0;
}

int setInscriptionDates(TData& data, const char* column, const std::vector<std::pair<int, QDate>>& dates) {
    if (dates.empty()) return 0;
    const QString sql = QStringLiteral("UPDATE Inscriptions SET %1 = v.d FROM %2 v WHERE Inscriptions.ID = v.n")
                            .arg(data.dialect().ident(QString::fromLatin1(column)), data.dialect().numberDateList());
    const int n = execSql(data.database(), sql, {Dialect::numberDateListValue(dates)}).numRowsAffected();
    if (n > 0) data.notifyChanged(ins::TABLE);
    return n;
}

std::optional<InscriptionRecord> lockInscriptionForChange(TData& data, int inscriptionId) {
    const std::optional<QVariantMap> row = lockStoredRow(data, ins::TABLE, whereId(data), {inscriptionId});
    if (!row) return std::nullopt;
    return readInscription(*row);
}

int FlagMemberInscriptionsForCopy(TData& data, int clientId) {
    // An inscription flagged already (for the central club) keeps its flag.
    const int n = updateRows(data, QStringLiteral("Inscriptions"), {{QStringLiteral("ToUpload"), 2}},
                             QStringLiteral("ClientID = ? AND COALESCE(ToUpload, 0) = 0"), {clientId});
    if (n > 0) data.notifyChanged(QStringLiteral("Inscriptions"));
    return n;
}

bool deleteInscription(TData& data, int inscriptionId) {
    Transaction tx(data.database());
    const int windows = deleteRows(data, win::TABLE, QStringLiteral("SubscrID = ?"), {inscriptionId});
    const int n = deleteRows(data, ins::TABLE, whereId(data), {inscriptionId});
    tx.commit();
    if (windows > 0) data.notifyChanged(win::TABLE);
    if (n > 0) data.notifyChanged(ins::TABLE);
    return n > 0;
}

bool closeInscriptionPayment(TData& data, int inscriptionId) {
    const Dialect& d = data.dialect();
    const int n = updateRows(data, ins::TABLE, {{QString(ins::PaymentStatus), int(psCLOSED)}},
                             whereId(data) + QStringLiteral(" AND COALESCE(%1, 0) <> ?").arg(d.ident(ins::PaymentStatus)),
                             {inscriptionId, int(psCLOSED)});
    if (n > 0) data.notifyChanged(ins::TABLE);
    return n > 0;
}

void openInscriptionPayment(TData& data, int inscriptionId) {
    if (updateRows(data, ins::TABLE, {{QString(ins::PaymentStatus), int(psOPENED)}}, whereId(data), {inscriptionId}) > 0)
        data.notifyChanged(ins::TABLE);
}

int closeInscriptionPayments(TData& data, const std::vector<int>& ids) {
    if (ids.empty()) return 0;
    const Dialect& d = data.dialect();
    const QString sql = QStringLiteral("UPDATE Inscriptions SET %1 = ? WHERE %2 IN (SELECT n FROM %3 v) AND COALESCE(%1, 0) <> ?")
                            .arg(d.ident(ins::PaymentStatus), d.ident(ins::ID), d.numberList());
    constexpr size_t kBatch = 20000;
    Transaction tx(data.database());
    int n = 0;
    for (size_t from = 0; from < ids.size(); from += kBatch) {
        const std::vector<int> part(ids.begin() + qsizetype(from), ids.begin() + qsizetype(std::min(ids.size(), from + kBatch)));
        n += execSql(data.database(), sql, {int(psCLOSED), Dialect::numberListValue(part), int(psCLOSED)}).numRowsAffected();
    }
    tx.commit();
    if (n > 0) data.notifyChanged(ins::TABLE);
    return n;
}

bool markInscriptionRestarted(TData& data, int inscriptionId, const std::optional<QDate>& endDate, bool autoRenewing) {
    const Dialect& d = data.dialect();
    QVariantMap set{{QString(ins::Restarted), true}};
    if (endDate) set.insert(ins::EndDate, *endDate);
    // The conditions of the renewal's selection, evaluated again on the row as stored now.
    QString where = whereId(data) + QStringLiteral(" AND COALESCE(%1, ?) = ? AND %2 = ?").arg(d.ident(ins::Restarted), d.ident(ins::Status));
    QVariantList params{inscriptionId, false, false, int(kInscrActive)};
    if (autoRenewing) {
        where += QStringLiteral(" AND %1 = ?").arg(d.ident(ins::Restart));
        params << true;
    }
    const int n = updateRows(data, ins::TABLE, set, where, params);
    if (n > 0) data.notifyChanged(ins::TABLE);
    return n > 0;
}

InscriptionEditResult saveInscriptionEdit(TData& data, const InscriptionRecord& loaded, const InscriptionRecord& edited) {
    InscriptionEditResult out;
    if (!loaded.ID) return out;
    Transaction tx(data.database());
    QVariantMap before = columnValues(loaded);
    QVariantMap after = columnValues(edited);
    after.insert(QString(ins::ID), *loaded.ID);  // the key stays the loaded row's
    before.insert(QString(ins::ID), *loaded.ID);
    const std::optional<QVariantMap> locked = lockStoredRow(data, ins::TABLE, whereId(data), {*loaded.ID});
    out.found = locked.has_value();
    if (!out.found) return out;
    // The stored row as a record holds it: a column the record cannot leave empty (an amount, a
    // count) reads as the record's 0 on both sides, so an empty stored value is no change of
    // another desk, and a column the edit left alone is not written.
    QVariantMap stored = columnValues(readInscription(*locked));
    stored.insert(QString(ins::ID), *loaded.ID);
    out.conflicts = mergeEdit(data, ins::TABLE, after, before, stored);
    if (!out.conflicts.empty()) return out;
    out.written = updateChangedColumns(data, ins::TABLE, after, stored, whereId(data), {*loaded.ID});
    if (!out.written.isEmpty()) data.notifyChanged(ins::TABLE);
    tx.commit();
    return out;
}

std::vector<InscriptionWindow> readInscriptionWindows(const TData& data, int inscriptionId) {
    const Dialect& d = data.dialect();
    const std::vector<QVariantMap> rows =
        selectRows(data, win::TABLE, d.ident(win::SubscrID) + QStringLiteral(" = ?"), {inscriptionId},
                   d.ident(win::WeekDay) + QStringLiteral(", ") + d.ident(win::Visit) + QStringLiteral(", ") + d.ident(win::ID));
    std::vector<InscriptionWindow> out;
    out.reserve(rows.size());
    for (const QVariantMap& row : rows) out.push_back(readWindow(row));
    return out;
}

int checkInscriptionWindows(const std::vector<InscriptionWindow>& windows) {
    std::set<std::pair<int, int>> seen;
    for (const InscriptionWindow& w : windows) {
        if (w.WeekDay < 1 || w.WeekDay > 7) return kMsgBadInscriptionWindow;
        if (w.Visit != 1 && w.Visit != 2) return kMsgBadInscriptionWindow;
        if (!WeekWindowTimesValid(w.StartTime, w.EndTime)) return kMsgBadInscriptionWindow;
        if (!seen.insert({w.WeekDay, w.Visit}).second) return kMsgBadInscriptionWindow;
    }
    return 0;
}

void clearNewInscriptionWindows(TData& data, int inscriptionId) {
    deleteRows(data, win::TABLE, data.dialect().ident(win::SubscrID) + QStringLiteral(" = ?"), {inscriptionId});
    data.notifyChanged(win::TABLE);
}

int replaceInscriptionWindows(TData& data, int inscriptionId, const std::vector<InscriptionWindow>& windows) {
    if (const int refused = checkInscriptionWindows(windows)) return refused;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    const QVariant client = scalar(data.database(),
                                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(d.ident(ins::ClientID), d.ident(ins::TABLE), d.ident(ins::ID)),
                                   {inscriptionId});
    if (!client.isValid()) return kMsgInscriptionGone;
    deleteRows(data, win::TABLE, d.ident(win::SubscrID) + QStringLiteral(" = ?"), {inscriptionId});
    for (const InscriptionWindow& w : windows) {
        insertRow(data, win::TABLE,
                  {{QString(win::SubscrID), inscriptionId},
                   {QString(win::ClientID), client.toInt()},
                   {QString(win::WeekDay), w.WeekDay},
                   {QString(win::StartTime), w.StartTime},
                   {QString(win::EndTime), w.EndTime},
                   {QString(win::Visit), w.Visit}});
    }
    data.notifyChanged(win::TABLE);
    tx.commit();
    return 0;
}

bool weekCounterCurrent(const InscriptionRecord& inscription, const QDate& day) {
    if (!inscription.LastVisit.isValid() || !day.isValid()) return false;
    int lastYear = 0, dayYear = 0;
    const int lastWeek = inscription.LastVisit.weekNumber(&lastYear);
    const int dayWeek = day.weekNumber(&dayYear);
    return inscription.WeekNr == dayWeek && lastWeek == dayWeek && lastYear == dayYear;
}

bool monthCounterCurrent(const InscriptionRecord& inscription, const QDate& day) {
    if (!inscription.LastVisit.isValid() || !day.isValid()) return false;
    return inscription.LastMonth == day.month() && inscription.LastVisit.month() == day.month() &&
           inscription.LastVisit.year() == day.year();
}

std::optional<InscriptionRecord> addInscriptionVisit(TData& data, int inscriptionId, int visits, const QDate& day) {
    const std::optional<InscriptionRecord> stored = readInscriptionById(data, inscriptionId);
    if (!stored) return std::nullopt;
    const Dialect& d = data.dialect();
    // The counters are added to as stored, so a desk that counts at the same moment is never
    // overwritten; a counter of an earlier week or month is multiplied by 0 and starts again.
    const bool sameWeek = weekCounterCurrent(*stored, day);
    const bool sameMonth = monthCounterCurrent(*stored, day);
    const QDate last = stored->LastVisit.isValid() && stored->LastVisit > day ? stored->LastVisit : day;
    const QString sql = QStringLiteral("UPDATE Inscriptions SET %1 = COALESCE(%1, 0) + ?, %2 = COALESCE(%2, 0) * ? + 1, %3 = ?, "
                                       "%4 = COALESCE(%4, 0) * ? + 1, %5 = ?, %6 = ? WHERE %7 = ?")
                            .arg(d.ident(ins::VisitsDone), d.ident(ins::VisitsLastWeek), d.ident(ins::WeekNr),
                                 d.ident(ins::VisitsperMonth), d.ident(ins::LastMonth), d.ident(ins::LastVisit), d.ident(ins::ID));
    execSql(data.database(), sql, {visits, sameWeek ? 1 : 0, day.weekNumber(), sameMonth ? 1 : 0, day.month(), last, inscriptionId});
    data.notifyChanged(ins::TABLE);
    return readInscriptionById(data, inscriptionId);
}

std::optional<InscriptionRecord> addInscriptionVisitsDone(TData& data, int inscriptionId, int visits) {
    const Dialect& d = data.dialect();
    // Taking visits back never goes below 0.
    execSql(data.database(),
            QStringLiteral("UPDATE Inscriptions SET %1 = CASE WHEN COALESCE(%1, 0) + ? < 0 THEN 0 ELSE COALESCE(%1, 0) + ? END WHERE %2 = ?")
                .arg(d.ident(ins::VisitsDone), d.ident(ins::ID)),
            {visits, visits, inscriptionId});
    data.notifyChanged(ins::TABLE);
    return readInscriptionById(data, inscriptionId);
}

}  // namespace vd
