#include "settings/federation_members.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/number_series.h"
#include "core/db/savepoint.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "members/member_store.h"
#include "settings/settings_log.h"

#include <algorithm>
#include <map>
#include <memory>

namespace vd {

namespace {

namespace k = tbl::KRB;

constexpr int kMsgMemberGone = 531;  // the member was deleted at another workstation

const QDate kFirstValidStart(2000, 1, 1);

// The federation record's fields a received row gives; the rest of the record is the central
// station's own (its number, state, club and the end dates of the inscriptions it books).
const QStringList& receivedRecordFields() {
    static const QStringList fields{QString(k::Insurance), QString(k::CommercUse), QString(k::news),   QString(k::KRBCard),
                                    QString(k::StartDate), QString(k::InsurStart), QString(k::Compet), QString(k::Ranking),
                                    QString(k::TCompet),   QString(k::TRanking)};
    return fields;
}

// The fields an answer row gives a club's record.
const QStringList& answeredRecordFields() {
    static const QStringList fields{QString(k::FedNo),      QString(k::StartDate), QString(k::EndDate),
                                    QString(k::InsurStart), QString(k::InsurEnd),  QString(k::Valid)};
    return fields;
}

// A value of a set as the column stores it: a number, truth value or date read from a number or
// its text (a date also from "yyyy-MM-dd..." text), a text cut to the column's width. Anything
// that is not a value of the column's kind is null.
QVariant columnValue(const ColumnDef& c, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (c.kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        QString s = v.toString();
        if (c.kind == ColumnKind::Text && c.size > 0 && s.size() > c.size) s.truncate(c.size);
        return s;
    }
    case ColumnKind::Integer:
    case ColumnKind::AutoInc: {
        const std::optional<int> n = storedInt(v);
        return n ? QVariant(*n) : QVariant();
    }
    case ColumnKind::Bool: {
        if (v.typeId() == QMetaType::Bool) return v.toBool();
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("t")) return true;
        if (t == QLatin1String("false") || t == QLatin1String("f")) return false;
        const std::optional<int> n = storedInt(v);
        return n ? QVariant(*n != 0) : QVariant();
    }
    case ColumnKind::Date: {
        const QDate d = storedDate(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default: return {};
    }
}

// The value of a row's column, typed by the table's declaration.
QVariant setValue(const FederationSetData& set, int row, const ColumnDef& c) { return columnValue(c, set.value(row, c.name)); }

bool hasColumn(const FederationSetData& set, const QString& column) {
    return std::any_of(set.columns.begin(), set.columns.end(),
                       [&](const QString& c) { return c.compare(column, Qt::CaseInsensitive) == 0; });
}

int intValue(const FederationSetData& set, int row, const QString& column) {
    return storedInt(set.value(row, column)).value_or(0);
}

// Books a federation inscription: nothing for no type. A refused save is undone to the point
// before it, so the caller's transaction goes on without it. A booking that refuses before it
// writes anything (the set's own) runs without a savepoint of its own; should it still have
// written, the transaction cannot go on without the part, and the set fails.
std::optional<InscriptionRecord> bookFederationInscription(TData& data, const FederationInscriptionBooking& book, int member,
                                                           int typeId, const QDate& start, QString* error,
                                                           bool refusesBeforeWriting = false) {
    if (typeId <= 0) return std::nullopt;
    QString reason;
    if (refusesBeforeWriting) {
        const QString connection = data.database().connectionName();
        const std::optional<TransactionProgress> before = transactionProgress(connection);
        std::optional<InscriptionRecord> stored = book(data, member, typeId, start, &reason);
        if (!stored) {
            const std::optional<TransactionProgress> after = transactionProgress(connection);
            if (!before || !after || after->changes != before->changes || after->failed)
                throw DbError(QStringLiteral("the refused federation booking of member %1 wrote rows: %2").arg(member).arg(reason));
            if (error) *error = reason;
        }
        return stored;
    }
    Savepoint part(data.database());
    std::optional<InscriptionRecord> stored = book(data, member, typeId, start, &reason);
    if (!stored) {
        if (error) *error = reason;
        return std::nullopt;
    }
    part.commit();
    return stored;
}

// The booking of single members (a registration at the central station).
const FederationInscriptionBooking& singleBooking(TData& data) {
    return requireHook(data.hooks().get<FederationMembersHooks>().bookInscription, "bookInscription");
}

// The bookings of a member set, made at its first booking: the set's own when the program gives
// them, else one by one.
class SetBookings {
public:
    std::optional<InscriptionRecord> book(TData& data, int member, int typeId, const QDate& start, QString* error) {
        if (typeId <= 0) return std::nullopt;
        if (!book_) {
            const FederationMembersHooks& hooks = data.hooks().get<FederationMembersHooks>();
            ownBookings_ = bool(hooks.bookingsOfSet);
            book_ = ownBookings_ ? hooks.bookingsOfSet(data) : singleBooking(data);
        }
        return bookFederationInscription(data, book_, member, typeId, start, error, ownBookings_);
    }

private:
    FederationInscriptionBooking book_;
    bool ownBookings_ = false;
};

// The station's members of a club by their numbers at the club, read once for a set (the lowest
// of two under one number); the set adds those it creates.
std::map<int, int> knownClubMembers(const TData& data, int club) {
    std::map<int, int> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ClubNumber, Number FROM Members WHERE ClubID = ? AND ClubNumber IS NOT NULL "
                                         "ORDER BY ClubNumber, Number"),
                          {club});
    while (q.next()) out.emplace(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

// The numbers a member set draws: its federation numbers and, where the table does not number
// them, its members' numbers.
struct SetDraws {
    explicit SetDraws(const QSqlDatabase& db) : federation(db, DrawnSeries::Federation), members(db, DrawnSeries::MemberNumber) {}
    void finish() {
        federation.finish();
        members.finish();
    }
    SeriesDraws federation;
    SeriesDraws members;
};

// A new member of a club's set with his federation record and his federation inscriptions; his
// number.
int createFederationMember(TData& data, MemberStore& store, const FederationSetData& set, int row, int clubNumber,
                            int club, const FederationInscriptionTypes& types, SetBookings& bookings,
                            SetDraws& draws, const QDate& today) {
    const TableDef& members = declaredTable(data, QStringLiteral("Members"));
    const TableDef& records = declaredTable(data, k::TABLE);

    // A number the club sent is kept while no record holds it; else the series gives one.
    const int sent = intValue(set, row, QString(k::FedNo));
    const int fedNo = ClaimFederationNumber(data, sent, true, &draws.federation);
    if (sent > 0 && fedNo != sent)
        qCWarning(lcSettings).noquote() << "federation number" << sent << "of club member" << clubNumber
                                        << "is held by another record; given" << fedNo;

    QVariantMap fields;
    for (const QString& name : FederationMemberFields()) {
        const ColumnDef* c = members.column(name);
        const QVariant v = setValue(set, row, *c);
        if (!v.isNull()) fields.insert(c->name, v);
    }
    fields.insert(QStringLiteral("ClubNumber"), clubNumber);
    fields.insert(QStringLiteral("ClubID"), club);
    // At the central station the identification number is the federation number.
    fields.insert(QStringLiteral("IDMethod"), fedNo);

    QVariantMap record;
    for (const QString& name : receivedRecordFields()) {
        const QVariant v = setValue(set, row, *records.column(name));
        if (!v.isNull()) record.insert(name, v);
    }
    QDate start = record.value(QString(k::StartDate)).toDate();
    if (!start.isValid() || start < kFirstValidStart) start = today;
    record.insert(QString(k::StartDate), start);
    record.insert(QString(k::FedNo), fedNo);
    record.insert(QString(k::Valid), true);
    record.insert(QString(k::UplStatus), kFedRecordReceived);
    record.insert(QString(k::OrigNo), clubNumber);
    record.insert(QString(k::ClubID), club);
    if (record.value(QString(k::KRBCard)).isNull()) record.insert(QString(k::KRBCard), false);
    // The member first, then his bookings, then his record with their end dates: a booking
    // refused leaves the record without its end date; the reason goes to the log, as nobody at
    // the central station watches this run.
    const auto logRefusal = [&](const QString& why) {
        if (!why.isEmpty())
            qCWarning(lcSettings).noquote() << "federation inscription of club member" << clubNumber << "of club" << club
                                            << "not booked:" << why;
    };
    const auto book = [&](int number, QVariantMap& dates) {
        QString why;
        if (const auto stored = bookings.book(data, number, types.membership, start, &why))
            dates.insert(QString(k::EndDate), stored->EndDate);
        logRefusal(why);
        if (dates.value(QString(k::Insurance)).toBool()) {
            // An insurance without its own start begins with the membership.
            QDate insurStart = dates.value(QString(k::InsurStart)).toDate();
            if (!insurStart.isValid() || insurStart < kFirstValidStart) insurStart = start;
            why.clear();
            if (const auto stored = bookings.book(data, number, types.insurance, insurStart, &why)) {
                dates.insert(QString(k::InsurStart), insurStart);
                dates.insert(QString(k::InsurEnd), stored->EndDate);
            }
            logRefusal(why);
        }
    };
    return store.addFederationMember(fields, record, today, &draws.members, book);
}

// Rows of a table as a set's data: the declared columns in their order.
FederationSetData setOfRows(const TableDef& table, const std::vector<QVariantMap>& rows) {
    FederationSetData out;
    for (const ColumnDef& c : table.columns) out.columns << c.name;
    for (const QVariantMap& row : rows) {
        QVariantList values;
        for (const ColumnDef& c : table.columns) values << columnValue(c, row.value(c.name));
        out.rows.push_back(std::move(values));
    }
    return out;
}

}  // namespace

FederationInscriptionTypes ReadFederationInscriptionTypes(const TData& data) {
    namespace fk = tbl::KRBInscr;
    FederationInscriptionTypes types;
    QSqlQuery q = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT Inscr, Insur FROM KRBInscr"), 1));
    if (q.next()) {
        types.membership = storedInt(q.value(0)).value_or(0);
        types.insurance = storedInt(q.value(1)).value_or(0);
    }
    return types;
}

const QStringList& FederationMemberFields() {
    namespace m = tbl::Members;
    static const QStringList fields{QString(m::Name),    QString(m::Interjection), QString(m::Lastname), QString(m::BirthDate),
                                    QString(m::Sex),     QString(m::Address),      QString(m::Address2), QString(m::ZipCode),
                                    QString(m::City),    QString(m::Phone),        QString(m::Phone1),   QString(m::EMail),
                                    QString(m::AccountNo), QString(m::BankAcOwner)};
    return fields;
}

int ClaimFederationNumber(TData& data, int given, bool drawWhenTaken, SeriesDraws* draws) {
    const QSqlDatabase db = data.database();
    const auto takeIfFree = [&](int n) {
        claimInTransaction(data, QStringLiteral("KRB.FedNo:%1").arg(n));
        return !scalar(db, QStringLiteral("SELECT 1 FROM KRB WHERE FedNo = ?"), {n}).isValid();
    };
    if (given > 0) {
        if (takeIfFree(given)) return given;
        if (!drawWhenTaken) return 0;
    }
    for (;;) {
        const int drawn = draws ? draws->next() : GetNextFederationNumber(db);
        // A draw gives a number no record holds. On SQLite nobody else writes until this
        // transaction ends, so it stays free; elsewhere another desk may have stored it since.
        if (!data.dialect().isPostgres()) {
            claimInTransaction(data, QStringLiteral("KRB.FedNo:%1").arg(drawn));
            return drawn;
        }
        if (takeIfFree(drawn)) return drawn;
    }
}

bool AddMemberToFederation(TData& data, int memberNumber, const QDate& today, QString* error) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // The member's row is held until the commit, so that two desks registering him at once make
    // one record and draw one number.
    const std::optional<QVariantMap> member = lockStoredRow(data, QStringLiteral("Members"), QStringLiteral("Number = ?"), {memberNumber});
    if (!member) {
        if (error) *error = GetMessageText(kMsgMemberGone);
        return false;
    }
    MemberStore store(data);
    const QVariantMap record = store.storedDetail(memberNumber, QStringLiteral("tKRB"));
    int fedNo = storedInt(valueOf(record, QString(k::FedNo))).value_or(0);
    if (fedNo <= 0) fedNo = ClaimFederationNumber(data, 0, true);
    store.setFederationRecord(memberNumber,
                              {{QString(k::FedNo), fedNo},
                               {QString(k::Valid), true},
                               {QString(k::UplStatus), kFedRecordDirect},
                               {QString(k::OrigNo), valueOf(*member, QStringLiteral("ClubNumber"))},
                               {QString(k::ClubID), valueOf(*member, QStringLiteral("ClubID"))},
                               {QString(k::KRBCard), false}},
                              true);

    const FederationInscriptionTypes types = ReadFederationInscriptionTypes(data);
    QVariantMap dates;
    if (const auto stored = bookFederationInscription(data, singleBooking(data), memberNumber, types.membership, today, error)) {
        dates.insert(QString(k::StartDate), today);
        dates.insert(QString(k::EndDate), stored->EndDate);
    }
    if (valueOf(record, QString(k::Insurance)).toBool()) {
        if (const auto stored = bookFederationInscription(data, singleBooking(data), memberNumber, types.insurance, today, error)) {
            dates.insert(QString(k::InsurStart), today);
            dates.insert(QString(k::InsurEnd), stored->EndDate);
        }
    }
    if (!dates.isEmpty()) store.setFederationRecord(memberNumber, dates);
    if (ws().CentralLevel) store.setIDMethod(memberNumber, fedNo);
    tx.commit();
    return true;
}

FederationMemberListResult ImportFederationMemberList(TData& data, const FederationSetHead& head,
                                                      const FederationSetData& set, const QDate& today) {
    FederationMemberListResult result;
    if (head.clubId == 0 || set.rows.empty()) return result;
    const int club = intValue(set, 0, QStringLiteral("ClubID"));
    if (club == 0) return result;
    const QSqlDatabase db = data.database();
    const QVariant krbNo = scalar(db, QStringLiteral("SELECT KRBNo FROM Companies WHERE Number = ?"), {club});
    if (!krbNo.isValid() || storedInt(krbNo).value_or(0) != head.clubId) {
        qCInfo(lcSettings) << "member set" << head.id << "not applied: its club" << head.clubId << "is not company" << club;
        return result;
    }

    Transaction tx(db);
    MemberStore store(data);
    const FederationInscriptionTypes types = ReadFederationInscriptionTypes(data);
    SetBookings bookings;
    SetDraws draws(db);
    std::map<int, int> members = knownClubMembers(data, club);
    for (int row = 0; row < static_cast<int>(set.rows.size()); ++row) {
        // The set is the first row's club's: a row of another club, or one without the member's
        // number at the club (nothing could find him again), is passed over.
        const int clubNumber = intValue(set, row, QStringLiteral("Number"));
        if (intValue(set, row, QStringLiteral("ClubID")) != club || clubNumber <= 0) {
            qCWarning(lcSettings) << "member set" << head.id << "row" << row + 1 << "passed over: not a member of club" << club;
            continue;
        }
        if (const auto known = members.find(clubNumber); known != members.end())
            store.setFederationRecord(known->second, {{QString(k::UplStatus), kFedRecordReceived}});
        else
            members.emplace(clubNumber, createFederationMember(data, store, set, row, clubNumber, club, types, bookings, draws, today));
    }
    draws.finish();
    const TableDef& records = declaredTable(data, k::TABLE);
    result.answer = setOfRows(records, selectRows(data, k::TABLE,
                                                  QStringLiteral("UplStatus = ? AND ClubID = ?"),
                                                  {kFedRecordReceived, club}, QString(k::PersNoKRB)));
    tx.commit();
    result.applied = true;
    return result;
}

bool ImportFederationMemberAnswer(TData& data, const FederationSetHead& head, const FederationSetData& set) {
    if (head.clubId == 0) return false;
    const QSqlDatabase db = data.database();
    const int ownClub = storedInt(scalar(db, QStringLiteral("SELECT r.ClubGroupNr FROM Registration r WHERE r.ID = COALESCE(?, (SELECT MIN(ID) FROM Registration))"),
                                         {data.registrationRowIdParam()}))
                            .value_or(0);
    if (ownClub != head.clubId) {
        qCInfo(lcSettings) << "member answer" << head.id << "not applied: it is for club" << head.clubId;
        return false;
    }
    const TableDef& records = declaredTable(data, k::TABLE);
    Transaction tx(db);
    MemberStore store(data);
    for (int row = 0; row < static_cast<int>(set.rows.size()); ++row) {
        const int number = intValue(set, row, QString(k::OrigNo));
        if (number <= 0) continue;
        const QVariant memberClub = scalar(db, QStringLiteral("SELECT ClubID FROM Members WHERE Number = ?"), {number});
        if (!memberClub.isValid() || storedInt(memberClub).value_or(0) != intValue(set, row, QString(k::ClubID))) continue;
        QVariantMap values;
        for (const QString& name : answeredRecordFields())
            if (hasColumn(set, name)) values.insert(name, setValue(set, row, *records.column(name)));
        if (!values.isEmpty()) store.setFederationRecord(number, values);
    }
    tx.commit();
    return true;
}

FederationSetData FederationMembersToUpload(TData& data) {
    const Dialect& dialect = data.dialect();
    const TableDef& members = declaredTable(data, QStringLiteral("Members"));
    const TableDef& records = declaredTable(data, k::TABLE);
    std::vector<const ColumnDef*> columns{members.column(QStringLiteral("Number")), members.column(QStringLiteral("ClubID"))};
    QStringList select{QStringLiteral("m.") + dialect.ident(QStringLiteral("Number")),
                       QStringLiteral("m.") + dialect.ident(QStringLiteral("ClubID"))};
    for (const QString& name : FederationMemberFields()) {
        columns.push_back(members.column(name));
        select << QStringLiteral("m.") + dialect.ident(name);
    }
    for (const ColumnDef& c : records.columns) {
        if (c.name == QString(k::ClubID)) continue;
        columns.push_back(&c);
        select << QStringLiteral("s.") + dialect.ident(c.name);
    }
    FederationSetData out;
    for (const ColumnDef* c : columns) out.columns << c->name;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM Members m JOIN KRB s ON m.Number = s.PersNoKRB WHERE s.UplStatus = ? ORDER BY m.Number")
                              .arg(select.join(QStringLiteral(", "))),
                          {kFedRecordToUpload});
    while (q.next()) {
        QVariantList values;
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) values << columnValue(*columns[static_cast<size_t>(i)], q.value(i));
        out.rows.push_back(std::move(values));
    }
    return out;
}

void MarkFederationRecordsSent(TData& data, const FederationSetData& sent) {
    const QString key = hasColumn(sent, QString(k::PersNoKRB)) ? QString(k::PersNoKRB) : QStringLiteral("Number");
    std::vector<int> numbers;
    for (int row = 0; row < static_cast<int>(sent.rows.size()); ++row)
        if (const int n = intValue(sent, row, key); n > 0) numbers.push_back(n);
    MemberStore(data).setFederationUploadStatus(numbers, kFedRecordSent);
}

bool UploadFederationMembers(TData& data, const std::function<bool()>& ask,
                             const std::function<bool(const FederationSetData& rows)>& writeSet) {
    // Asked before the transaction: no lock is held while the user thinks it over.
    if (FederationMembersToUpload(data).rows.empty() || !ask || !ask()) return false;
    Transaction tx(data.database());
    // Each record is claimed (state 1 to 2) before it goes into the set: two runs at once send
    // each member once, and a record changed again after the read waits for the next set.
    const FederationSetData waiting = FederationMembersToUpload(data);
    FederationSetData rows;
    rows.columns = waiting.columns;
    MemberStore store(data);
    for (int row = 0; row < static_cast<int>(waiting.rows.size()); ++row)
        if (store.claimFederationUploadStatus(intValue(waiting, row, QStringLiteral("Number")), kFedRecordToUpload, kFedRecordSent))
            rows.rows.push_back(waiting.rows[static_cast<size_t>(row)]);
    if (rows.rows.empty() || !writeSet || !writeSet(rows)) return false;
    tx.commit();
    return true;
}

}  // namespace vd
