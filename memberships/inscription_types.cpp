/*
 * Reads and writes the inscription types with the rows that hang under them: week windows,
 * activity rights, status and month reductions, follow-ups and services. It also reads the lists
 * the screens choose from, such as clubs, companies, booking groups and seasons. Loaders turn
 * query rows into plain records, and savers turn the records back into column values. Most savers
 * open a transaction on the TData connection, commit it and only then call notifyChanged for the
 * table, so that whoever reloads finds the committed rows. The replace helpers,
 * FlagInscrTypesForUpload and RenumberInscrTypesBkNr open none and join whatever transaction the
 * caller has open.
 */
#include "memberships/inscription_types.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/users/rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace vd {

namespace t = tbl::InscrTypes;

namespace {

// A default QVariant is null, so binding it writes SQL NULL. The optValue overloads use it to keep
// an empty field apart from a 0.
const QVariant kNull;

QVariant optValue(const std::optional<int>& v) { return v ? QVariant(*v) : kNull; }
QVariant optValue(const std::optional<double>& v) { return v ? QVariant(*v) : kNull; }
// NULL gives nullopt. A plain toInt would turn it into 0, and an empty field would come back from
// a load and save as a real zero.
std::optional<int> optInt(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}
std::optional<double> optDouble(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toDouble();
}
// Time columns can arrive as a time, as a date with time or as text, depending on the driver, so
// each form is tried in turn. NULL, or text that fits no form, gives an invalid QTime.
QTime toTime(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    const QString s = v.toString();
    QTime time = QTime::fromString(s, Qt::ISODateWithMs);
    if (!time.isValid()) time = QTime::fromString(s, Qt::ISODate);
    // Skips the ten characters of the date and the separator: "2000-01-01 08:30:00" leaves
    // "08:30:00".
    if (!time.isValid() && s.size() > 11) time = QTime::fromString(s.mid(11), Qt::ISODateWithMs);  // a timestamp text
    return time;
}
// The condition has one placeholder, to which callers bind false at its place in the parameter
// list. NULL is tested apart because in SQL a comparison with NULL is not true, so rows whose
// Deleted was never filled would otherwise drop out. The prefix is a table alias with its dot,
// such as "t.".
QString notDeleted(const QString& prefix = QString()) {
    return QStringLiteral("(%1Deleted IS NULL OR %1Deleted = ?)").arg(prefix);
}
std::vector<IdName> idNames(const std::vector<QVariantMap>& rows, const QString& id, const QString& name) {
    std::vector<IdName> out;
    out.reserve(rows.size());
    for (const QVariantMap& r : rows) out.push_back({valueOf(r, id).toInt(), valueOf(r, name).toString()});
    return out;
}
// Reads by position, so every SELECT handed to it must give ID, name, price, code, club name and
// active flag in this order. A query without one of them puts a NULL or empty constant in its
// place.
std::vector<InscrTypeListRow> listRows(QSqlQuery& q) {
    std::vector<InscrTypeListRow> out;
    while (q.next()) {
        InscrTypeListRow r;
        r.ID = q.value(0).toInt();
        r.Name = q.value(1).toString();
        r.AmountInclVat2 = Money::fromVariant(q.value(2));
        r.CODE = q.value(3).toString();
        r.ClubName = q.value(4).toString();
        r.Active = q.value(5).toBool();
        out.push_back(r);
    }
    return out;
}

// Replaces the whole set: the type's windows are deleted and the given ones inserted, so an empty
// vector leaves the type without windows. It must run inside the caller's transaction, or a
// failing insert would leave the old windows gone.
void replaceWeekWindows(TData& data, int typeId, const std::vector<WeekWindow>& windows) {
    deleteRows(data, tbl::InsTypeWeekly::TABLE, QStringLiteral("ID = ?"), {typeId});
    for (const WeekWindow& w : windows)
        insertRow(data, tbl::InsTypeWeekly::TABLE,
                  {{tbl::InsTypeWeekly::ID.toString(), typeId},
                   {tbl::InsTypeWeekly::WeekDay.toString(), w.WeekDay},
                   {tbl::InsTypeWeekly::Visit.toString(), w.Visit},
                   {tbl::InsTypeWeekly::StartTime.toString(), w.StartTime},
                   {tbl::InsTypeWeekly::EndTime.toString(), w.EndTime}});
}

// Writes one row per ticked activity, after removing the old ones. An unticked activity has no row
// at all, so its limits are not kept. Like replaceWeekWindows it relies on the caller's
// transaction.
void replaceActivityRights(TData& data, int typeId, const std::vector<ActivityRight>& rights) {
    namespace r = tbl::InscrTypeReserv;
    deleteRows(data, r::TABLE, QStringLiteral("ID = ?"), {typeId});
    QSet<int> written;
    // Starts at 1 because entry 0 is the fitness entry that loadTypeActivityRights puts first. It
    // has ResID 0 and no row in this table.
    for (size_t i = 1; i < rights.size(); ++i) {
        const ActivityRight& a = rights[i];
        // If a ResID comes twice, the first ticked entry wins and the later one is skipped, so a
        // type gets one row per activity.
        if (!a.Ticked || a.ResID <= 0 || written.contains(a.ResID)) continue;
        written.insert(a.ResID);
        insertRow(data, r::TABLE,
                  {{r::ID.toString(), typeId},
                   {r::ResID.toString(), a.ResID},
                   {r::Visits.toString(), optValue(ActivityLimit(a.Visits))},
                   {r::VisitsPerMonth.toString(), optValue(ActivityLimit(a.VisitsPerMonth))},
                   {r::VisitsPerWeek.toString(), optValue(ActivityLimit(a.VisitsPerWeek))},
                   {r::VisitsPerDay.toString(), optValue(ActivityLimit(a.VisitsPerDay))}});
    }
}

}  // namespace

bool MayManageInscriptionTypes(const TUser& user) { return HasManagementRight(user, kRightInscriptionTypes); }
bool MayManageSeasons(const TUser& user) { return HasManagementRight(user, kRightSeasons); }

// Multi-club mode follows from the clubs tables being present in the database, not from a setting
// read here.
bool IsMultiClub(const TData& data) { return data.ClubsTablesPresent; }

// Stores a new type at once with default values and returns its ID, so that rows of other tables
// can refer to it while it is still being filled in. If the new type is given up,
// discardNewInscrType removes it together with those rows.
int AppendNewInscrType(TData& data, double vatPercent) {
    QVariantMap values = columnValues(NewInscrTypeDefaults(vatPercent));
    // Fields the new type leaves empty rather than 0.
    for (const ColumnName& c : {t::CompanyID, t::Points, t::MaxVisits, t::VisitsPerWeek, t::MaxVisitsperMonth})
        values.insert(c.toString(), kNull);
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const int id = insertRow(data, t::TABLE, values).toInt();
    tx.commit();
    data.notifyChanged(t::TABLE.toString());
    return id;
}

// Does not look at the Deleted mark, so a type that was marked deleted still loads here. Only an
// ID without a row gives nullopt.
std::optional<InscriptionTypeRecord> loadInscriptionType(TData& data, int typeId) {
    const auto rows = selectRows(data, t::TABLE, QStringLiteral("ID = ?"), {typeId});
    if (rows.empty()) return std::nullopt;
    return readInscriptionType(rows.front());
}

// Saves the edited type, its week windows and its activity rights as one unit. The result tells of
// a bad week cell or of conflicts with another desk, and both return before anything is written. A
// missing ID or a type no longer stored throws DbError. The conflict check covers the type's own
// row; windows and rights are replaced by the ones in this save.
InscrTypeSaveResult saveInscriptionType(TData& data, const InscrTypeSave& save) {
    InscrTypeSaveResult result;
    if (!save.edited.ID) throw DbError(QStringLiteral("an inscription type without an ID cannot be saved"));
    const int typeId = *save.edited.ID;
    std::pair<int, int> bad;
    // The grid is parsed before the transaction opens, so a typing error in a cell takes no lock.
    // The pair then holds the position of the cell, for the screen to point at.
    const auto windows = WeekWindowsFromGrid(save.weekGrid, &bad);
    if (!windows) {
        result.badWeekCell = bad;
        return result;
    }
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // The stored row is compared as the screen read it: through the record, where an empty
    // number reads as 0, so that a field left empty is no change of another desk.
    const auto stored = lockStoredRow(data, t::TABLE, QStringLiteral("ID = ?"), {typeId});
    if (!stored) throw DbError(QStringLiteral("the inscription type is no longer stored"));
    QVariantMap edited = columnValues(save.edited);
    const QVariantMap storedAsRead = columnValues(readInscriptionType(*stored));
    // Three versions meet here: the row as this screen loaded it, as the user edited it and as it
    // is stored now. Comparing them separates what this user changed from what another desk
    // changed meanwhile.
    result.conflicts = mergeEdit(data, t::TABLE, edited, columnValues(save.loaded), storedAsRead);
    if (!result.conflicts.empty()) return result;
    updateChangedColumns(data, t::TABLE, edited, *stored, QStringLiteral("ID = ?"), {typeId});
    replaceWeekWindows(data, typeId, *windows);
    replaceActivityRights(data, typeId, save.rights);
    // Marks every type without a club, not just the one being saved. It runs before the commit so
    // that the marks and the edit are stored together or not at all.
    if (save.flagLocalTypesForUpload) FlagInscrTypesForUpload(data);
    tx.commit();
    for (const TableName& table : {t::TABLE, tbl::InsTypeWeekly::TABLE, tbl::InscrTypeReserv::TABLE})
        data.notifyChanged(table.toString());
    result.saved = true;
    return result;
}

// Removes the row for good, unlike markInscrTypeDeleted. The dependent tables go first and the
// type last, so no row points at a missing type on the way. Each table names its type column
// differently (InsID, InsType, IType, InsTypeID or ID), and a new dependent table needs its own
// line here.
void discardNewInscrType(TData& data, int typeId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const QVariantList key{typeId};
    deleteRows(data, tbl::InsTypeStatusReductions::TABLE, QStringLiteral("InsID = ?"), key);
    deleteRows(data, tbl::InsMonthRed::TABLE, QStringLiteral("InsType = ?"), key);
    deleteRows(data, tbl::InsTypeFollowUps::TABLE, QStringLiteral("IType = ?"), key);
    deleteRows(data, tbl::InsTypeServices::TABLE, QStringLiteral("InsTypeID = ?"), key);
    deleteRows(data, tbl::InsTypeWeekly::TABLE, QStringLiteral("ID = ?"), key);
    deleteRows(data, tbl::InscrTypeReserv::TABLE, QStringLiteral("ID = ?"), key);
    deleteRows(data, t::TABLE, QStringLiteral("ID = ?"), key);
    tx.commit();
    data.notifyChanged(t::TABLE.toString());
}

// Only sets the mark; the row and its dependent rows stay, so inscriptions sold with the type can
// still look it up. The type lists leave it out through notDeleted.
void markInscrTypeDeleted(TData& data, int typeId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    updateRows(data, t::TABLE, {{t::Deleted.toString(), true}}, QStringLiteral("ID = ?"), {typeId});
    tx.commit();
    data.notifyChanged(t::TABLE.toString());
}

// The types concerned are those with an empty or 0 ClubID, the same test by which the lists below
// recognise the workstation's own types. Types that carry another club's number are left alone.
void FlagInscrTypesForUpload(TData& data) {
    updateRows(data, t::TABLE, {{t::ToUpload.toString(), 1}}, QStringLiteral("ClubID IS NULL OR ClubID = 0"), {});
    data.notifyChanged(t::TABLE.toString());
}

std::vector<InscrTypeListRow> listInscriptionTypes(TData& data, const InscrTypeListFilter& f) {
    // The rows of the list filter; the club is compared as a number, never pasted into SQL.
    QString where = notDeleted(QStringLiteral("t."));
    // The parameters must be added in the order in which their placeholders join the text: false
    // for Deleted, then true for Active, then the club.
    QVariantList params{false};
    if (f.activeOnly) {
        where += QStringLiteral(" AND t.Active = ?");
        params << true;
    }
    // The own club is tested first because its types are stored with an empty or 0 ClubID rather
    // than with its number. With workstation club 3, key 3 lists the rows without a club, key 5
    // lists ClubID 5, and no key lists the types of all clubs.
    const bool ownClub = f.clubKey && *f.clubKey == f.workstationClub;
    if (ownClub) {
        where += QStringLiteral(" AND (t.ClubID IS NULL OR t.ClubID = 0)");
    } else if (f.clubKey && *f.clubKey > 0) {
        where += QStringLiteral(" AND t.ClubID = ?");
        params << *f.clubKey;
    }
    // The LEFT JOIN keeps types without a club, which then show an empty club name. Sorting by ID
    // after the name gives types of equal name a fixed order.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT t.ID, t.Name, t.AmountInclVat2, t.CODE, c.Name, t.Active FROM InscrTypes t "
                                         "LEFT JOIN clubs c ON c.ID = t.ClubID AND t.ClubID > 0 WHERE ") +
                              where + QStringLiteral(" ORDER BY t.Name, t.ID"),
                          params);
    return listRows(q);
}

// The types that can be sold: active and not deleted. In multi-club mode the table can also hold
// other clubs' types, so the choice is narrowed to those without a ClubID.
std::vector<InscrTypeListRow> pickableInscriptionTypes(TData& data) {
    QString where = notDeleted() + QStringLiteral(" AND Active = ?");
    if (IsMultiClub(data)) where += QStringLiteral(" AND (ClubID IS NULL OR ClubID = 0)");
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name, AmountInclVat2, CODE, '' AS ClubName, Active FROM InscrTypes WHERE ") +
                              where + QStringLiteral(" ORDER BY Name, ID"),
                          {false, true});
    return listRows(q);
}

// Membership types go through the same row form as inscription types, so that one list can show
// either. Price, code and club name are filled with constants to keep the column positions that
// listRows expects.
std::vector<InscrTypeListRow> pickableMembershipTypes(TData& data) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name, NULL AS Price, '' AS Code, '' AS ClubName, Active FROM MShipsTypes "
                                         "WHERE ") +
                              notDeleted() + QStringLiteral(" AND Active = ? ORDER BY Name, ID"),
                          {false, true});
    return listRows(q);
}

std::vector<IdName> listClubs(TData& data) {
    return idNames(selectRows(data, tbl::clubs::TABLE, QString(), {}, QStringLiteral("Name")), QStringLiteral("ID"),
                   QStringLiteral("Name"));
}

// The ID of an entry is the company's Number column, not a column called ID.
std::vector<IdName> listCompanies(TData& data) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, Company FROM Companies ORDER BY Company, Number"));
    std::vector<IdName> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::vector<IdName> listBookGroups(TData& data) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM BookGroupNames ORDER BY Name, ID"));
    std::vector<IdName> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::vector<IdName> listAnalyticGroups(TData& data) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, GrName FROM AnalytGroups ORDER BY ID"));
    std::vector<IdName> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// The fixed groups are numbered from 0 by their place in kStatisticsGroupCaptions, so reordering
// that array changes what a number refers to. The analytic groups follow with their own stored
// IDs.
std::vector<IdName> listStatisticsGroups(TData& data) {
    std::vector<IdName> out;
    for (int i = 0; i < int(kStatisticsGroupCaptions.size()); ++i) out.push_back({i, GetCaption(kStatisticsGroupCaptions[i])});
    for (IdName& g : listAnalyticGroups(data)) out.push_back(std::move(g));
    return out;
}

// With inscriptionKindsOnly the list is narrowed to product types 1 and 3; otherwise every number
// not deleted is listed.
std::vector<IdName> listBookkeepingNumbers(TData& data, bool inscriptionKindsOnly) {
    QString sql = QStringLiteral("SELECT ID, Description FROM BookedKeepNo WHERE ") + notDeleted();
    QVariantList params{false};
    if (inscriptionKindsOnly) {
        sql += QStringLiteral(" AND ProdType IN (?, ?)");
        params << 1 << 3;
    }
    QSqlQuery q = execSql(data.database(), sql + QStringLiteral(" ORDER BY ID"), params);
    std::vector<IdName> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// The table has a column per language, and the name of the current interface language serves as
// the column name. A status without a text in that language shows its English one.
std::vector<IdName> listMemberStatuses(TData& data) {
    const auto rows = selectRows(data, tbl::MembStatus::TABLE, QString(), {}, QStringLiteral("ID"));
    std::vector<IdName> out;
    for (const QVariantMap& r : rows) {
        QString name = valueOf(r, data.UILanguage).toString();  // the language's column, when declared
        if (name.isEmpty()) name = valueOf(r, QStringLiteral("English")).toString();
        out.push_back({valueOf(r, QStringLiteral("ID")).toInt(), name});
    }
    return out;
}

// Gives 0 when the workstation has no registration row or the row has no country filled in, so
// callers must take 0 as "unknown".
int registrationCountryCode(TData& data) {
    const int row = data.registrationRowId();
    if (row <= 0) return 0;
    return scalar(data.database(), QStringLiteral("SELECT CountryCode FROM Registration WHERE ID = ?"), {row}).toInt();
}

Money defaultActivityPrice(TData& data) {
    return Money::fromVariant(scalar(data.database(), QStringLiteral("SELECT ActPrice FROM IDS")));
}

std::vector<WeekWindow> loadTypeWeekWindows(TData& data, int typeId) {
    namespace w = tbl::InsTypeWeekly;
    std::vector<WeekWindow> out;
    for (const QVariantMap& r : selectRows(data, w::TABLE, QStringLiteral("ID = ?"), {typeId}, QStringLiteral("WeekDay, Visit")))
        out.push_back({valueOf(r, w::WeekDay.toString()).toInt(), valueOf(r, w::Visit.toString()).toInt(),
                       toTime(valueOf(r, w::StartTime.toString())), toTime(valueOf(r, w::EndTime.toString()))});
    return out;
}

// Builds the list the rights grid shows: the fitness entry first, then every booking group, ticked
// when the type has a stored row for it. replaceActivityRights counts on that first place. The
// groups lead the list, so a stored right whose group no longer exists is not returned and
// disappears at the next save of the type.
std::vector<ActivityRight> loadTypeActivityRights(TData& data, int typeId, bool isNew, bool fitnAct) {
    namespace r = tbl::InscrTypeReserv;
    std::vector<ActivityRight> out;
    ActivityRight fitness;
    fitness.ResID = 0;
    fitness.Ticked = fitnAct;
    out.push_back(fitness);
    QHash<int, QVariantMap> stored;
    // A new type has no rights yet, so the query is skipped and every group starts unticked.
    if (!isNew)
        for (const QVariantMap& row : selectRows(data, r::TABLE, QStringLiteral("ID = ?"), {typeId}))
            stored.insert(valueOf(row, r::ResID.toString()).toInt(), row);
    // The limits are edited as text. NULL becomes an empty field, while a stored 0 shows as "0".
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toInt()); };
    for (const IdName& g : listBookGroups(data)) {
        ActivityRight a;
        a.ResID = g.ID;
        a.Name = g.Name;
        if (const auto it = stored.constFind(g.ID); it != stored.constEnd()) {
            a.Ticked = true;
            a.Visits = text(valueOf(*it, r::Visits.toString()));
            a.VisitsPerMonth = text(valueOf(*it, r::VisitsPerMonth.toString()));
            a.VisitsPerWeek = text(valueOf(*it, r::VisitsPerWeek.toString()));
            a.VisitsPerDay = text(valueOf(*it, r::VisitsPerDay.toString()));
        }
        out.push_back(a);
    }
    return out;
}

std::vector<SeasonRecord> listSeasons(TData& data) {
    namespace s = tbl::Seasons;
    std::vector<SeasonRecord> out;
    for (const QVariantMap& r : selectRows(data, s::TABLE, QString(), {}, QStringLiteral("Description, ID"))) {
        SeasonRecord season;
        season.ID = valueOf(r, s::ID.toString()).toInt();
        season.Description = valueOf(r, s::Description.toString()).toString();
        season.StartMn = valueOf(r, s::StartMn.toString()).toInt();
        season.EndMn = valueOf(r, s::EndMn.toString()).toInt();
        season.StartDay = valueOf(r, s::StartDay.toString()).toInt();
        season.EndDay = valueOf(r, s::EndDay.toString()).toInt();
        out.push_back(season);
    }
    return out;
}

// A season with an ID is updated and one without is inserted; the ID returned is the stored one in
// both cases.
int saveSeason(TData& data, const SeasonRecord& season) {
    namespace s = tbl::Seasons;
    const QVariantMap values{{s::Description.toString(), season.Description},
                             {s::StartMn.toString(), season.StartMn},
                             {s::EndMn.toString(), season.EndMn},
                             {s::StartDay.toString(), season.StartDay},
                             {s::EndDay.toString(), season.EndDay}};
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    int id = 0;
    if (season.ID) {
        updateRows(data, s::TABLE, values, QStringLiteral("ID = ?"), {*season.ID});
        id = *season.ID;
    } else {
        id = insertRow(data, s::TABLE, values).toInt();
    }
    tx.commit();
    data.notifyChanged(s::TABLE.toString());
    return id;
}

void deleteSeason(TData& data, int seasonId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    deleteRows(data, tbl::Seasons::TABLE, QStringLiteral("ID = ?"), {seasonId});
    tx.commit();
    data.notifyChanged(tbl::Seasons::TABLE.toString());
}

// Keeps the order of the stored list, not that of the names. An ID whose season was deleted stays
// in the result with an empty name, so that the entry can still be seen and removed.
std::vector<SeasonItem> seasonItemsOfList(TData& data, const QString& seasonsList) {
    QHash<int, QString> names;
    for (const SeasonRecord& s : listSeasons(data)) names.insert(*s.ID, s.Description);
    std::vector<SeasonItem> items;
    for (int id : SeasonIdsOfList(seasonsList)) items.push_back({id, names.value(id)});
    return items;
}

std::vector<StatusReduction> listStatusReductions(TData& data, int typeId) {
    namespace s = tbl::InsTypeStatusReductions;
    std::vector<StatusReduction> out;
    for (const QVariantMap& r : selectRows(data, s::TABLE, QStringLiteral("InsID = ?"), {typeId}, QStringLiteral("Status"))) {
        StatusReduction row;
        row.InsID = typeId;
        row.Status = valueOf(r, s::Status.toString()).toInt();
        row.Reduction = optDouble(valueOf(r, s::Reduction.toString()));
        // The four bands are stored side by side as From1, To1, R1 up to From4, To4, R4, while the
        // arrays count from 0, hence the i + 1. An unused band stays nullopt and does not turn
        // into zeros.
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            row.From[i] = optInt(valueOf(r, QStringLiteral("From") + n));
            row.To[i] = optInt(valueOf(r, QStringLiteral("To") + n));
            row.R[i] = optDouble(valueOf(r, QStringLiteral("R") + n));
        }
        out.push_back(row);
    }
    return out;
}

// Updates the row or inserts it when none is there. originalStatus is the status the row had when
// it was opened; leave it empty for a new row or an unchanged status. Changing status 2 into 5
// first deletes a stored row for 5, then rewrites the row of 2 with status 5.
void saveStatusReduction(TData& data, const StatusReduction& row, std::optional<int> originalStatus) {
    namespace s = tbl::InsTypeStatusReductions;
    QVariantMap values{{s::InsID.toString(), row.InsID},
                       {s::Status.toString(), row.Status},
                       {s::Reduction.toString(), optValue(row.Reduction)}};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        values.insert(QStringLiteral("From") + n, optValue(row.From[i]));
        values.insert(QStringLiteral("To") + n, optValue(row.To[i]));
        values.insert(QStringLiteral("R") + n, optValue(row.R[i]));
    }
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // The claim is per type, so two desks saving reductions of the same type take turns. Without
    // it both could find no row to update and both insert one.
    claimInTransaction(data, QStringLiteral("InsTypeStatusReductions:%1").arg(row.InsID));
    const int from = originalStatus.value_or(row.Status);
    // Another row of the status the edit moves to gives way, so that a status has one row.
    if (from != row.Status)
        deleteRows(data, s::TABLE, QStringLiteral("InsID = ? AND Status = ?"), {row.InsID, row.Status});
    if (updateRows(data, s::TABLE, values, QStringLiteral("InsID = ? AND Status = ?"), {row.InsID, from}) == 0)
        insertRow(data, s::TABLE, values);
    tx.commit();
    data.notifyChanged(s::TABLE.toString());
}

void deleteStatusReduction(TData& data, int typeId, int status) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    deleteRows(data, tbl::InsTypeStatusReductions::TABLE, QStringLiteral("InsID = ? AND Status = ?"), {typeId, status});
    tx.commit();
    data.notifyChanged(tbl::InsTypeStatusReductions::TABLE.toString());
}

std::vector<MonthReduction> listMonthReductions(TData& data, int typeId) {
    namespace m = tbl::InsMonthRed;
    std::vector<MonthReduction> out;
    for (const QVariantMap& r : selectRows(data, m::TABLE, QStringLiteral("InsType = ?"), {typeId}, QStringLiteral("Month")))
        out.push_back({typeId, valueOf(r, m::Month.toString()).toInt(), valueOf(r, m::reduction.toString()).toDouble()});
    return out;
}

// A type has at most one reduction per month, so saving a month again overwrites its percentage.
// The month is checked before the transaction opens, and one outside 1 to 12 throws without
// touching the database.
void saveMonthReduction(TData& data, const MonthReduction& row) {
    namespace m = tbl::InsMonthRed;
    if (row.Month < 1 || row.Month > 12) throw DbError(QStringLiteral("a month reduction needs a month from 1 to 12"));
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // Claimed before the update is tried, so that two desks adding the same month at once do not
    // both go on to the insert.
    claimInTransaction(data, QStringLiteral("InsMonthRed:%1").arg(row.InsType));
    const QVariantMap values{{m::InsType.toString(), row.InsType},
                             {m::Month.toString(), row.Month},
                             {m::reduction.toString(), row.reduction}};
    if (updateRows(data, m::TABLE, values, QStringLiteral("InsType = ? AND Month = ?"), {row.InsType, row.Month}) == 0)
        insertRow(data, m::TABLE, values);
    tx.commit();
    data.notifyChanged(m::TABLE.toString());
}

void deleteMonthReduction(TData& data, int typeId, int month) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    deleteRows(data, tbl::InsMonthRed::TABLE, QStringLiteral("InsType = ? AND Month = ?"), {typeId, month});
    tx.commit();
    data.notifyChanged(tbl::InsMonthRed::TABLE.toString());
}

namespace {
// The choice fields read -1 when empty, because 0 can be a real choice. Shift is a number the user
// types, so it stays optional instead.
FollowUp readFollowUp(const QVariantMap& r) {
    namespace f = tbl::InsTypeFollowUps;
    FollowUp row;
    row.ID = valueOf(r, f::ID.toString()).toInt();
    row.IType = valueOf(r, f::IType.toString()).toInt();
    row.TaskType = optInt(valueOf(r, f::TaskType.toString())).value_or(-1);
    row.Shift = optInt(valueOf(r, f::Shift.toString()));
    row.ShiftUnits = optInt(valueOf(r, f::ShiftUnits.toString())).value_or(-1);
    row.Nr = valueOf(r, f::Nr.toString()).toInt();
    row.UserType = optInt(valueOf(r, f::UserType.toString())).value_or(-1);
    row.Docname = valueOf(r, f::Docname.toString()).toString();
    row.Descr = valueOf(r, f::Descr.toString()).toString();
    row.MailBody = valueOf(r, f::MailBody.toString()).toString();
    row.FirstRestartable = valueOf(r, f::FirstRestartable.toString()).toBool();
    row.PrintBody = valueOf(r, f::PrintBody.toString()).toBool();
    row.PrintAttachment = valueOf(r, f::PrintAttachment.toString()).toBool();
    return row;
}
}  // namespace

std::vector<FollowUp> listFollowUps(TData& data, int typeId) {
    std::vector<FollowUp> out;
    for (const QVariantMap& r :
         selectRows(data, tbl::InsTypeFollowUps::TABLE, QStringLiteral("IType = ?"), {typeId}, QStringLiteral("Nr, ID")))
        out.push_back(readFollowUp(r));
    return out;
}

// Stores the follow-up and returns it as stored. The caller has to go on with the returned record,
// since ID, Nr and Docname can differ from what was passed in.
FollowUp saveFollowUp(TData& data, const FollowUp& row) {
    namespace f = tbl::InsTypeFollowUps;
    FollowUp stored = row;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    if (!stored.ID) {
        // The highest number of the type plus one, claimed for the transaction so that two
        // desks adding at once do not both take it.
        claimInTransaction(data, QStringLiteral("InsTypeFollowUps:%1").arg(row.IType));
        // Gives 1 for the first follow-up of a type. With numbers 1, 2 and 5 the next is 6: gaps
        // left by deleted ones are not filled.
        stored.Nr = scalar(db, QStringLiteral("SELECT COALESCE(MAX(Nr), 0) + 1 FROM InsTypeFollowUps WHERE IType = ?"),
                           {row.IType})
                        .toInt();
    }
    QVariantMap values{{f::IType.toString(), stored.IType},
                       {f::TaskType.toString(), stored.TaskType},
                       {f::Shift.toString(), optValue(stored.Shift)},
                       {f::ShiftUnits.toString(), stored.ShiftUnits},
                       {f::Nr.toString(), stored.Nr},
                       {f::UserType.toString(), stored.UserType},
                       {f::Docname.toString(), stored.Docname},
                       {f::Descr.toString(), stored.Descr},
                       {f::MailBody.toString(), stored.MailBody},
                       {f::FirstRestartable.toString(), stored.FirstRestartable},
                       {f::PrintBody.toString(), stored.PrintBody},
                       {f::PrintAttachment.toString(), stored.PrintAttachment}};
    if (stored.ID) {
        // A name starting with an underscore still waits for its ID: "_letter.html" of follow-up
        // 17 becomes "17_letter.html". The result no longer starts with an underscore, so later
        // saves do not prefix it again. The values map was filled before this, so the new name is
        // put into it as well.
        if (stored.Docname.startsWith(QLatin1Char('_'))) {
            stored.Docname.prepend(QString::number(*stored.ID));
            values.insert(f::Docname.toString(), stored.Docname);
        }
        updateRows(data, f::TABLE, values, QStringLiteral("ID = ?"), {*stored.ID});
    } else {
        stored.ID = insertRow(data, f::TABLE, values).toInt();
        // The ID is known only after the insert, so a new row needs a second update for its name.
        // Both run in the one transaction, and other desks do not see the unfinished name.
        if (stored.Docname.startsWith(QLatin1Char('_'))) {
            stored.Docname.prepend(QString::number(*stored.ID));
            updateRows(data, f::TABLE, {{f::Docname.toString(), stored.Docname}}, QStringLiteral("ID = ?"), {*stored.ID});
        }
    }
    tx.commit();
    data.notifyChanged(f::TABLE.toString());
    return stored;
}

void deleteFollowUp(TData& data, int followUpId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    deleteRows(data, tbl::InsTypeFollowUps::TABLE, QStringLiteral("ID = ?"), {followUpId});
    tx.commit();
    data.notifyChanged(tbl::InsTypeFollowUps::TABLE.toString());
}

// Copies the chosen file into the mail documents folder under the follow-up's document name,
// creating the folder when needed. It works on files only and takes no part in a database
// transaction. False means that nothing was copied.
bool storeFollowUpDocument(const QString& mailDocsFolder, const QString& docname, const QString& sourceFile) {
    const QString name = docname.trimmed();
    // The name must be a plain file name. A separator or a dot name would make the target some
    // other folder than the one given, so these are refused, as is an empty name or source.
    if (name.isEmpty() || sourceFile.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String("..") || name == QLatin1String("."))
        return false;
    if (!QDir().mkpath(mailDocsFolder)) return false;
    const QString target = QDir(mailDocsFolder).filePath(name);
    // A document already stored under the name is never overwritten; the caller gets false and has
    // to choose another name.
    if (QFileInfo::exists(target)) return false;
    return QFile::copy(sourceFile, target);
}

// The LEFT JOIN keeps a service whose product no longer exists. It is listed with an empty name
// and can still be deleted.
std::vector<TypeService> listTypeServices(TData& data, int typeId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT s.ID, s.ProductID, p.Name FROM InsTypeServices s "
                                         "LEFT JOIN Products p ON p.ID = s.ProductID WHERE s.InsTypeID = ? ORDER BY s.ID"),
                          {typeId});
    std::vector<TypeService> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return out;
}

// Returns the ID of the link row between type and product. That ID, not the product's, is what
// deleteTypeService takes.
int addTypeService(TData& data, int typeId, int productId) {
    namespace s = tbl::InsTypeServices;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const int id =
        insertRow(data, s::TABLE, {{s::InsTypeID.toString(), typeId}, {s::ProductID.toString(), productId}}).toInt();
    tx.commit();
    data.notifyChanged(s::TABLE.toString());
    return id;
}

void deleteTypeService(TData& data, int serviceId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    deleteRows(data, tbl::InsTypeServices::TABLE, QStringLiteral("ID = ?"), {serviceId});
    tx.commit();
    data.notifyChanged(tbl::InsTypeServices::TABLE.toString());
}

// Moves the types from one bookkeeping number to another in the four columns that can hold one.
// The result counts changed fields rather than types: a type with the old number in both BkNr and
// BookNr1 counts as 2. The four updates form one unit only when the caller has a transaction open.
int RenumberInscrTypesBkNr(TData& data, int oldNo, int newNo) {
    int n = 0;
    n += execSql(data.database(), QStringLiteral("UPDATE InscrTypes SET BkNr = ? WHERE BkNr = ?"), {newNo, oldNo})
             .numRowsAffected();
    n += execSql(data.database(), QStringLiteral("UPDATE InscrTypes SET BookNr1 = ? WHERE BookNr1 = ?"), {newNo, oldNo})
             .numRowsAffected();
    n += execSql(data.database(), QStringLiteral("UPDATE InscrTypes SET BookNr2 = ? WHERE BookNr2 = ?"), {newNo, oldNo})
             .numRowsAffected();
    n += execSql(data.database(), QStringLiteral("UPDATE InscrTypes SET BookNr3 = ? WHERE BookNr3 = ?"), {newNo, oldNo})
             .numRowsAffected();
    // Nothing changed means nothing to reload, so the notice is sent only when at least one field
    // was rewritten.
    if (n > 0) data.notifyChanged(QString(tbl::InscrTypes::TABLE));
    return n;
}

}  // namespace vd
