#include "members/member_store.h"
#include "members/member_lookups.h"

// structure: writes the tables its callers name: the delete walk goes through the member's
// detail handles and refuses, as it runs, a table whose owner is another file.

#include "ledger/account_checks.h"
#include "core/db/columns.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/db/data_module.h"
#include "core/texts/lookups.h"
#include "core/texts/messages.h"
#include "core/db/number_series.h"
#include "core/users/rights.h"
#include "core/users/users.h"
#include "core/db/sql.h"
#include "core/base/text_routines.h"
#include "core/settings/workstation_settings.h"
#include "members/edit_access_log.h"
#include "core/db/table_rows.h"
#include "members/body_data.h"
#include "members/block_messages.h"
#include "members/finger_templates.h"
#include "members/kelvo_fingers.h"
#include "ledger/minute_cards.h"
#include "members/phones.h"
#include "members/candidate_members.h"
#include "ledger/monthly_payments.h"
#include "members/parvolo_members.h"
#include "platform/secret_store.h"
#include "members/scanned_codes.h"
#include "members/online_login.h"
#include "platform/password_hash.h"
#include "members/portal_registration.h"

#include <QFile>
#include <limits>
#include <set>

namespace vd {

namespace {

const QString kMembers = QStringLiteral("Members");
const QString kNumber = QStringLiteral("Number");
const QString kPassword = QStringLiteral("Password");

bool blank(const QVariant& v) { return v.toString().trimmed().isEmpty(); }

// The integer of an edit's text, 0 when it is not a number.
int intOf(const QVariant& v) {
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

MemberSaveResult refuse(int message, MemberField focus, MemberTab tab) {
    MemberSaveResult r;
    r.message = message;
    r.focus = focus;
    r.tab = tab;
    return r;
}

MemberSaveResult refuseWithCaption(int caption, MemberField focus, MemberTab tab) {
    MemberSaveResult r;
    r.caption = caption;
    r.focus = focus;
    r.tab = tab;
    return r;
}

// The key column that the member walks set on a row of a member detail table: the first of
// Number, ID, PersNo the table has, the federation link while the federation module is on, and
// the member-portal row's ClientID. Detail tables keyed otherwise (documents, body measurements)
// hold lists that the member page adds to on their own; the walks give them no empty row.
QString walkKey(const TData& data, const TableHandle& h) {
    if (h.detailColumns.isEmpty()) return QString();
    const QString key = h.detailColumns.first();
    for (const char* k : {"Number", "ID", "PersNo"})
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return key;
    if (key.compare(QLatin1String("PersNoKRB"), Qt::CaseInsensitive) == 0 && data.FederationModule) return key;
    if (h.component == QLatin1String("tParvolo")) return key;
    return QString();
}

// A new federation record: no consents, no card, not valid, state 0 (new).
void setFederationRecordDefaults(QVariantMap& row) {
    for (const char* f : {"Valid", "CommercUse", "news", "Insurance", "KRBCard"}) row.insert(QLatin1String(f), false);
    row.insert(QStringLiteral("UplStatus"), 0);
}

// An empty federation record keyed to the member, with `values` put in.
QVariantMap newFederationRecord(int number, const QVariantMap& values) {
    QVariantMap record;
    setFederationRecordDefaults(record);
    for (auto it = values.begin(); it != values.end(); ++it) setValueOf(record, it.key(), it.value());
    setValueOf(record, QString(tbl::KRB::PersNoKRB), number);
    return record;
}

bool isMemberDetail(const TableHandle& h, bool withOwned) {
    return h.master == QLatin1String("tMembers") && (h.tag == 1 || (withOwned && h.tag == 2)) && !h.detailColumns.isEmpty();
}

QString orderOf(const TableHandle& h) { return h.orderColumns.join(QStringLiteral(", ")); }

// A value that reads as nothing: null, an empty text, zero or false.
bool readsAsEmpty(const ColumnDef& c, const QVariant& v) {
    if (sameColumnValue(c, v, QVariant())) return true;
    switch (c.kind) {
    case ColumnKind::Bool: return sameColumnValue(c, v, false);
    case ColumnKind::Integer:
    case ColumnKind::Double:
    case ColumnKind::Money: return sameColumnValue(c, v, 0);
    default: return false;
    }
}

// A member's detail row that holds nothing but his key.
bool holdsNothing(const TData& data, const TableHandle& h, const QVariantMap& row) {
    const QString key = walkKey(data, h);
    for (const ColumnDef& c : declaredTable(data, h.table).columns)
        if (c.name.compare(key, Qt::CaseInsensitive) != 0 && !readsAsEmpty(c, valueOf(row, c.name))) return false;
    return true;
}

// Two forms of a detail row that hold the same in every column.
bool sameRow(const TData& data, const TableHandle& h, const QVariantMap& a, const QVariantMap& b) {
    for (const ColumnDef& c : declaredTable(data, h.table).columns)
        if (!sameColumnValue(c, valueOf(a, c.name), valueOf(b, c.name))) return false;
    return true;
}

// The member detail tables that other subsystems own are written through their owners' write
// paths; this file writes only the detail tables the catalogue gives it.
struct DetailOwner {
    const char* table;
    void (*save)(const TData&, int number, QVariantMap& row, const QVariantMap* stored);  // nullptr: not edited here
    void (*remove)(const TData&, int number);
};
const DetailOwner kDetailOwners[] = {
    {"BlockMess", SaveMemberBlockMessage, DeleteMemberBlockMessage},
    {"Parvolomembers", SaveParvoloMember, DeleteParvoloMember},
    {"Body", nullptr, DeleteMemberBodyData},
};
const QString kThisFile = QStringLiteral("members/member_store.cpp");

const DetailOwner* ownedElsewhere(const QString& table) {
    for (const DetailOwner& o : kDetailOwners)
        if (table.compare(QLatin1String(o.table), Qt::CaseInsensitive) == 0) return &o;
    // A detail table of another owner that has no entry above must not be written from here.
    const TableDef* def = Catalogue::standard().table(table);
    if (!def || def->owner != kThisFile)
        throw DbError(QStringLiteral("the member detail table %1 has no write path here").arg(table));
    return nullptr;
}

}  // namespace

bool IsEmailAddressInvalid(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty()) return true;
    const QString lower = address.toLower();
    if (lower.contains(QLatin1Char(' ')) || lower.contains(QStringLiteral("a\"")) || lower.contains(QStringLiteral("o\"")) ||
        lower.contains(QStringLiteral("u\"")) || lower.contains(QStringLiteral("..")))
        return true;
    for (QChar c : {QChar('?'), QChar('['), QChar(']'), QChar('('), QChar(')'), QChar(':')})
        if (lower.contains(c)) return true;
    // The address goes into a message's header and its envelope as it stands: a line break, any
    // other control or invisible formatting character, a blank of any kind, a quote, or a
    // character that separates or brackets addresses would let one entry name other recipients
    // or add header lines.
    for (QChar c : address) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || c.isSpace()) return true;
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') || c == QLatin1Char(';') ||
            c == QLatin1Char('"'))
            return true;
    }
    const int at = int(address.indexOf(QLatin1Char('@')));
    if (at < 0 || at == 0 || at == address.size() - 1) return true;
    const QString domain = address.mid(at + 1);
    if (domain.contains(QLatin1Char('@'))) return true;
    if (domain.size() < 2) return true;
    const int dot = int(domain.indexOf(QLatin1Char('.')));
    return dot < 0 || dot == 0 || dot == domain.size() - 1;
}

MemberStore::MemberStore(TData& data) : data_(data), secrets_(&SecretStore::installation()) {}
MemberStore::MemberStore(TData& data, SecretStore& secrets) : data_(data), secrets_(&secrets) {}

QStringList MemberStore::memberDetailComponents() const {
    QStringList out;
    for (const TableHandle& h : tableHandles()) {
        if (!isMemberDetail(h, false) || walkKey(data_, h).isEmpty()) continue;
        // The import table takes part only where the club uses it: a row made here would switch
        // the import page on for everybody.
        if (h.component == QLatin1String("tImport") && !data_.ImportTablePresent) continue;
        out << h.component;
    }
    return out;
}

QVariantMap MemberStore::storedDetail(int number, const QString& component) const {
    const TableHandle* h = data_.handle(component);
    if (!h || h->detailColumns.isEmpty()) return {};
    auto rows = selectRows(data_, h->table, h->detailColumns.first() + QStringLiteral(" = ?"), {number}, orderOf(*h));
    return rows.empty() ? QVariantMap() : rows.front();
}

std::optional<QVariantMap> MemberStore::loadMember(int number) const {
    auto rows = selectRows(data_, kMembers, QStringLiteral("Number = ?"), {number});
    if (rows.empty()) return std::nullopt;
    QVariantMap row = rows.front();
    row.insert(kPassword, QVariant());  // a one-way hash: nothing a reader could use
    return row;
}

QVariantMap MemberStore::registration() const {
    auto rows = selectRows(data_, QStringLiteral("Registration"), QStringLiteral("ID = ?"), {data_.registrationRowId()});
    return rows.empty() ? QVariantMap() : rows.front();
}

void MemberStore::loadDetails(MemberDraft& draft) {
    const int number = draft.number();
    for (const QString& component : memberDetailComponents()) {
        const TableHandle& h = *data_.handle(component);
        const QString key = walkKey(data_, h);
        auto rows = selectRows(data_, h.table, key + QStringLiteral(" = ?"), {number}, orderOf(h));
        if (!rows.empty()) {
            draft.details[component] = rows.front();
            draft.loaded[component] = rows.front();
            continue;
        }
        // A member without a row here edits an empty one, keyed to him; the save makes it only
        // when something is put in it.
        draft.details[component] = blankDetail(h, number);
    }
}

QVariantMap MemberStore::blankDetail(const TableHandle& h, int number) const {
    QVariantMap row;
    const TableDef& t = declaredTable(data_, h.table);
    for (const ColumnDef& c : t.columns) row.insert(c.name, QVariant());
    row.insert(t.column(walkKey(data_, h))->name, number);
    if (h.component == QLatin1String("tKRB")) {
        setFederationRecordDefaults(row);
    } else if (h.component == QLatin1String("tParvolo")) {
        for (const char* f : {"MK", "OwnPage", "SportNews"}) row.insert(QLatin1String(f), false);
    }
    return row;
}

QVariantMap MemberStore::storedForm(const QVariantMap& member, const QVariantMap& reference, const QString& newHash) const {
    QVariantMap row = member;
    if (member.value(kPassword).toString().isEmpty())
        row.insert(kPassword, reference.isEmpty() ? QVariant() : reference.value(kPassword));
    else
        row.insert(kPassword, newHash);
    return row;
}

QVariantMap MemberStore::clearForm(const QVariantMap& stored, const QString& typedPassword) const {
    QVariantMap row = stored;
    row.insert(kPassword, typedPassword);
    return row;
}

MemberDraft MemberStore::newMember(const MemberEditOptions& options) {
    MemberDraft d;
    d.isNew = true;
    for (const ColumnDef& c : declaredTable(data_, kMembers).columns) d.member.insert(c.name, QVariant());
    // The numbers are drawn by the save, inside its transaction, so that a new member given up
    // takes none. Where the form shows the identification number, it shows the one the next
    // draw would give; the save puts the drawn one in its place.
    if (!ws().ModesVis9) {
        d.savedIDMethod = NextIdMethodNumberHint(data_.database());
        d.set(QStringLiteral("IDMethod"), d.savedIDMethod);
    }

    const QVariantMap reg = registration();
    const TUser& user = CurrentUser();
    d.set(QStringLiteral("Picture"), 0);
    d.set(QStringLiteral("NativeLang"), GetLanguageIndex() - 1);
    d.set(QStringLiteral("Status"), 1);
    d.set(QStringLiteral("ClubID"), reg.value(QStringLiteral("ClubID")));
    d.set(QStringLiteral("AcquiredBy"), -1);
    d.set(QStringLiteral("BlockMess"), false);
    if (ws().FillsalesPers && user.AccessLevel != kFullAccessLevel) d.set(QStringLiteral("SalesPerson"), int(user.Number));
    if (ws().FillCountry) d.set(QStringLiteral("Country"), reg.value(QStringLiteral("CountryCode")));
    if (ws().BankFile == 3) d.set(QStringLiteral("Aqiured"), 0);
    const QDate today = QDate::currentDate();
    d.set(QStringLiteral("CreationDate"), today);
    d.set(QStringLiteral("ClubTS"), reg.value(QStringLiteral("ID")));
    d.set(QStringLiteral("Province"), reg.value(QStringLiteral("Province")));
    d.savedCreationDate = today;
    d.savedBlockMess = false;
    d.savedStatus = 1;

    // A member not stored yet has no detail rows to read: each starts empty.
    for (const QString& component : memberDetailComponents()) d.details[component] = blankDetail(*data_.handle(component), 0);
    if (d.hasDetail(QStringLiteral("tMembContracts"))) {
        QVariantMap& contract = d.detail(QStringLiteral("tMembContracts"));
        contract.insert(QStringLiteral("HTarif"), ws().ContractTarif.toVariant());
        contract.insert(QStringLiteral("SpecRisk"), false);
    }
    (void)options;
    return d;
}

std::optional<MemberDraft> MemberStore::editMember(int number, const MemberEditOptions& options) {
    auto rows = selectRows(data_, kMembers, QStringLiteral("Number = ?"), {number});
    if (rows.empty()) return std::nullopt;
    MemberDraft d;
    d.loadedMember = rows.front();
    d.member = clearForm(d.loadedMember, QString());
    d.isNew = false;
    loadDetails(d);
    if (options.knvbTabVisible) {
        auto rows = selectRows(data_, QStringLiteral("KNVB"), QStringLiteral("Number = ?"), {number});
        d.knvbStored = !rows.empty();
        d.knvb = rows.empty() ? QVariantMap{{kNumber, number}} : rows.front();
    }
    d.savedClubTS = d.value(QStringLiteral("ClubTS")).toInt();
    d.savedIDMethod = d.value(QStringLiteral("IDMethod")).toInt();
    d.savedCreationDate = d.value(QStringLiteral("CreationDate")).toDate();
    d.savedBlockMess = d.value(QStringLiteral("BlockMess")).toBool();
    d.savedStatus = d.value(QStringLiteral("Status")).toInt();
    d.savedReduction = d.value(QStringLiteral("Reduction")).toDouble();
    return d;
}

bool MemberStore::IsEmailPasswordTaken(const MemberDraft& d) const {
    const QString email = d.text(QStringLiteral("EMail"));
    const QString password = d.text(kPassword);
    if (email.isEmpty() || password.isEmpty()) return false;
    // The passwords are stored as hashes: the rows with the same address are compared here.
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("SELECT Password FROM Members WHERE EMail = ? AND Number <> ? AND Password IS NOT NULL AND Password <> ''"),
                          {email, d.number()});
    QStringList stored;
    while (q.next()) stored << q.value(0).toString();
    q.finish();
    for (const QString& s : stored)
        if (MemberPasswordMatches(s, password, *secrets_)) return true;
    return false;
}

std::optional<int> MemberStore::FindDuplicateMember(const MemberDraft& d) const {
    const QDate birth = d.value(QStringLiteral("BirthDate")).toDate();
    const QString name = d.text(QStringLiteral("Name")).toUpper();
    const QString lastName = d.text(QStringLiteral("Lastname")).toUpper();
    // Names are compared upper-cased here rather than by the engines, whose upper case of
    // letters outside ASCII differs.
    QString sql = QStringLiteral("SELECT IDMethod, Name, Lastname FROM Members WHERE Number <> ? AND ");
    QVariantList params{d.number()};
    if (birth.isValid()) {
        sql += QStringLiteral("BirthDate = ?");
        params << birth;
    } else {
        sql += QStringLiteral("BirthDate IS NULL");
    }
    QSqlQuery q = execSql(data_.database(), sql + QStringLiteral(" ORDER BY Number"), params);
    while (q.next())
        if (q.value(1).toString().toUpper() == name && q.value(2).toString().toUpper() == lastName) return q.value(0).toInt();
    return std::nullopt;
}

bool MemberStore::IsIDMethodTaken(const MemberDraft& d) const {
    const QVariant idm = d.value(QStringLiteral("IDMethod"));
    if (idm.isNull() || blank(idm)) return false;
    return scalar(data_.database(), QStringLiteral("SELECT Number FROM Members WHERE IDMethod = ? AND Number <> ?"),
                  {intOf(idm), d.number()})
        .isValid();
}

MemberSaveResult MemberStore::check(MemberDraft& d, const MemberEditOptions& options) const {
    if (blank(d.value(QStringLiteral("Name")))) return refuse(14, MemberField::Name, MemberTab::Clients);
    if (blank(d.value(QStringLiteral("Lastname")))) return refuse(14, MemberField::LastName, MemberTab::Clients);
    if (IsEmailPasswordTaken(d)) return refuse(336, MemberField::None, MemberTab::Clients);
    const QString email = d.text(QStringLiteral("EMail"));
    if (!email.trimmed().isEmpty() && IsEmailAddressInvalid(email))
        return refuseWithCaption(1539, MemberField::Email, MemberTab::PersInfo);
    // The portal takes no shorter password; the register button checks the stored one.
    if (PortalPasswordTooShort(d.text(kPassword))) return refuse(kMsgPortalPasswordTooShort, MemberField::Password, MemberTab::Internet);

    const QString incasso = d.text(QStringLiteral("IncassoNo")).trimmed();
    const QString account = d.text(QStringLiteral("AccountNo")).trimmed();
    const int bankFile = ws().BankFile;
    if (!incasso.isEmpty() && bankFile == 1 && !IsBelgianAccountValid(incasso))
        return refuseWithCaption(331, MemberField::IncassoNo, MemberTab::Financial);
    if (!account.isEmpty() && bankFile == 3 && !IsNorwegianAccountValid(account))
        return refuseWithCaption(331, MemberField::AccountNo, MemberTab::Financial);
    if (!incasso.isEmpty() && bankFile == 3 && !IsKidValid(incasso))
        return refuseWithCaption(331, MemberField::IncassoNo, MemberTab::Financial);
    if (!account.isEmpty() && bankFile == 1 && !IsBelgianAccountValid(account))
        return refuseWithCaption(331, MemberField::AccountNo, MemberTab::Financial);
    if (!account.isEmpty() && bankFile == 0 && !IsDutchAccountValid(account))
        return refuseWithCaption(331, MemberField::AccountNo, MemberTab::Financial);

    if (options.fromMainWindow && d.value(QStringLiteral("Sex")).isNull())
        return refuse(229, MemberField::Gender, MemberTab::None);

    if (options.tanningTabVisible && d.hasDetail(QStringLiteral("tTanning"))) {
        const QVariantMap& tan = d.details.at(QStringLiteral("tTanning"));
        bool any = false;
        for (int i = 1; i <= 8; ++i) {
            const int minutes = intOf(valueOf(tan, QStringLiteral("Min%1").arg(i)));
            if (minutes > 20) {
                MemberSaveResult r = refuse(136, MemberField::TanningMinutes, MemberTab::Tanning);
                r.focusIndex = i;
                return r;
            }
            any = any || minutes > 0;
        }
        if (any && intOf(valueOf(tan, QStringLiteral("MaxVisits"))) <= 0)
            return refuse(14, MemberField::TanningWeek, MemberTab::Tanning);
    }

    if (ws().ModesVis9) {
        const QString idm = d.text(QStringLiteral("IDMethod")).trimmed();
        if (idm.isEmpty()) return refuse(195, MemberField::IDMethod, MemberTab::None);
        if (idm.at(0) < QLatin1Char('1') || idm.at(0) > QLatin1Char('4')) return refuse(196, MemberField::IDMethod, MemberTab::None);
    }

    if (!ws().NotCheckDouble) {
        if (auto other = FindDuplicateMember(d)) {
            MemberSaveResult r = refuse(296, MemberField::None, MemberTab::None);
            r.duplicate = true;
            r.messageArg = QString::number(*other);
            return r;
        }
    }

    // The hint of a new member's identification number is replaced by the number the save draws.
    const bool drawnOnSave = d.isNew && !ws().ModesVis9 && !blank(d.value(QStringLiteral("IDMethod"))) &&
                             intOf(d.value(QStringLiteral("IDMethod"))) == d.savedIDMethod;
    if (!drawnOnSave && IsIDMethodTaken(d)) {
        if (!ws().ModesVis9) d.set(QStringLiteral("IDMethod"), d.savedIDMethod);
        return refuse(306, MemberField::IDMethod, MemberTab::None);
    }
    return {};
}

void MemberStore::completeDetails(MemberDraft& d) const {
    if (d.hasDetail(QStringLiteral("tTanning")) && ws().ModesVis9) {
        const QString idm = d.text(QStringLiteral("IDMethod")).trimmed();
        if (!idm.isEmpty() && idm.at(0).isDigit()) d.detail(QStringLiteral("tTanning")).insert(QStringLiteral("SkinType"), idm.left(1).toInt());
    }
    if (d.federationDataChanged && d.hasDetail(QStringLiteral("tKRB")))
        d.detail(QStringLiteral("tKRB")).insert(QStringLiteral("UplStatus"), 1);
}

MemberSaveResult MemberStore::save(MemberDraft& draft, const MemberEditOptions& options) {
    MemberSaveResult result = check(draft, options);
    if (result.refused()) return result;

    // Everything below changes a copy, which becomes the draft only once the save is committed.
    MemberDraft d = draft;
    // A typed password is stored as its hash, made once and before the transaction: it is slow
    // by design.
    const QString typedPassword = d.text(kPassword);
    QString newHash = typedPassword.isEmpty() ? QString() : hashPassword(typedPassword);
    // So is the first password of a member with an address and none stored when the edit began:
    // drawn and hashed here, used below if he still has none.
    OnlineLogin firstLogin;
    QString firstHash;
    if (typedPassword.isEmpty() && blank(d.loadedMember.value(kPassword)) && AssignOnlineLogin(d.text(QStringLiteral("EMail")), firstLogin))
        firstHash = hashPassword(firstLogin.password);
    const QSqlDatabase db = data_.database();
    const QDate today = QDate::currentDate();
    const bool inserting = d.isNew;
    QVariantMap storedMember;                      // as stored when this save began, locked
    std::map<QString, QVariantMap> storedDetails;  // this file's detail rows, likewise
    std::set<QString> written;                     // the detail rows stored once this save commits
    {
        Transaction tx(db);
        if (inserting) {
            // The numbers are drawn here, first in the transaction: a save that is refused or fails
            // takes them back with its rollback. The hint the form showed gives way to the drawn
            // identification number (another workstation may have drawn the hint meanwhile); a
            // number the user typed stays.
            const int idMethod = GetNextIdMethodNumber(db);
            if (!data_.MembersNumberIsAutoInc) d.set(kNumber, GetNextMemberNumber(db));
            if (!ws().ModesVis9 && !blank(d.value(QStringLiteral("IDMethod"))) &&
                intOf(d.value(QStringLiteral("IDMethod"))) == d.savedIDMethod)
                d.set(QStringLiteral("IDMethod"), idMethod);
            d.savedIDMethod = idMethod;
            completeDetails(d);
        } else {
            // What other workstations saved since the edit began: their fields stay, unless this
            // edit changed one of them as well.
            const auto member = lockStoredRow(data_, kMembers, QStringLiteral("Number = ?"), {d.number()});
            if (!member) return refuse(kMsgMemberDeletedElsewhere, MemberField::None, MemberTab::None);
            storedMember = *member;
            QVariantMap row = storedForm(d.member, d.loadedMember, newHash);
            for (const ColumnConflict& c : mergeEdit(data_, kMembers, row, d.loadedMember, storedMember))
                result.conflicts.push_back({QString(), c.column, c.stored});
            d.member = clearForm(row, typedPassword);
            completeDetails(d);
            std::map<QString, QVariantMap> loadedDetails;  // as the edit began; blank for a row it made
            for (const QString& component : memberDetailComponents()) {
                const TableHandle& h = *data_.handle(component);
                if (!d.hasDetail(component) || ownedElsewhere(h.table)) continue;
                const QString key = declaredTable(data_, h.table).column(walkKey(data_, h))->name;
                const auto loaded = d.loaded.find(component);
                // A row this edit left as it was loaded writes nothing, and an empty one that was
                // not stored is not made: neither needs the stored row.
                if (loaded != d.loaded.end() ? sameRow(data_, h, d.detail(component), loaded->second)
                                             : holdsNothing(data_, h, d.detail(component)))
                    continue;
                const auto stored = lockStoredRow(data_, h.table, key + QStringLiteral(" = ?"), {d.number()}, orderOf(h));
                if (!stored) {
                    d.loaded.erase(component);  // gone meanwhile: written anew
                    continue;
                }
                // A row that another workstation made while this edit made its own is one row.
                loadedDetails[component] = loaded != d.loaded.end() ? loaded->second : blankDetail(h, d.number());
                storedDetails[component] = *stored;
                for (const ColumnConflict& c : mergeEdit(data_, h.table, d.detail(component), loadedDetails[component], *stored))
                    result.conflicts.push_back({component, c.column, c.stored});
                d.loaded[component] = *stored;
            }
            if (!result.conflicts.empty()) {
                // Nothing is written (the guard rolls back); the draft takes the stored rows as seen.
                QVariantMap row = storedForm(draft.member, draft.loadedMember, newHash);
                rebaseEdit(data_, kMembers, row, draft.loadedMember, storedMember);
                draft.member = clearForm(row, typedPassword);
                for (auto& [component, stored] : storedDetails) {
                    QVariantMap loaded = loadedDetails[component];
                    rebaseEdit(data_, data_.handle(component)->table, draft.detail(component), loaded, stored);
                    draft.loaded[component] = loaded;
                }
                result.message = kMsgMemberChangedElsewhere;
                return result;
            }
            // The change log compares with the member as stored now: another workstation's
            // change was logged there.
            d.savedStatus = storedMember.value(QStringLiteral("Status")).toInt();
            d.savedReduction = storedMember.value(QStringLiteral("Reduction")).toDouble();
            d.savedCreationDate = storedMember.value(QStringLiteral("CreationDate")).toDate();
            d.savedBlockMess = storedMember.value(QStringLiteral("BlockMess")).toBool();
            d.savedClubTS = storedMember.value(QStringLiteral("ClubTS")).toInt();
        }

        // Completing the row.
        // A member stored without a creation date gets today's, and that counts as a change of it.
        if (d.value(QStringLiteral("CreationDate")).isNull()) d.set(QStringLiteral("CreationDate"), today);
        if (!inserting && d.value(QStringLiteral("CreationDate")).toDate() != d.savedCreationDate)
            LogEditAccess(data_, d.number(), GetMessageText(308));
        d.set(QStringLiteral("EditDate"), today);
        // A member without a bar code has none stored (NULL), never an empty one: no scanned
        // code may ever equal "no bar code".
        {
            const QString barcode = d.text(QStringLiteral("BarCode"));
            d.set(QStringLiteral("BarCode"), IsNoBarcode(barcode) ? QVariant() : QVariant(NormalizeScannedCode(barcode)));
        }
        d.set(QStringLiteral("ZipCode"), d.text(QStringLiteral("ZipCode")).toUpper());
        d.set(QStringLiteral("Title"), GetCaption(d.value(QStringLiteral("Sex")).toInt() == 0 ? 1006 : 1007));
        if (ws().ModesVis9 && d.value(QStringLiteral("FSNo")).isNull())
            d.set(QStringLiteral("FSNo"), intOf(d.value(QStringLiteral("IDMethod"))));
        const int clubTs = d.value(QStringLiteral("ClubTS")).toInt();
        if (data_.TSMultiClub && clubTs > 0)
            d.set(QStringLiteral("Province"),
                  scalar(db, QStringLiteral("SELECT Province FROM Registration WHERE ID = ?"), {clubTs}));
        if (d.photoPending) d.set(QStringLiteral("Picture"), 1);
        // A member with an address and no password yet gets a first one: handed to the caller
        // once, stored only as its hash.
        const bool passwordStored = !typedPassword.isEmpty() || !blank(storedMember.value(kPassword));
        OnlineLogin login{d.text(QStringLiteral("UserName")), passwordStored ? QStringLiteral("*") : QString()};
        // A new member's number may be drawn only by the insert below: none stands for him.
        if (AssignUniqueOnlineLogin(data_, d.value(kNumber).isNull() ? 0 : d.number(), d.text(QStringLiteral("EMail")), login)) {
            d.set(QStringLiteral("UserName"), login.userName);
            if (!passwordStored) {
                if (!firstHash.isEmpty()) login.password = firstLogin.password;
                d.set(kPassword, login.password);
                result.drawnPassword = login.password;
                newHash = firstHash.isEmpty() ? hashPassword(login.password) : firstHash;
            }
        }

        // The member row, the portal password as its hash; of a stored member only what differs.
        if (options.fromMainWindow) LogEditAccess(data_, d.number(), GetMessageText(206));
        QVariantMap row = storedForm(d.member, storedMember, newHash);
        if (inserting) {
            if (data_.MembersNumberIsAutoInc && d.value(kNumber).isNull()) {
                row.remove(kNumber);
                d.set(kNumber, insertRow(data_, kMembers, row).toInt());
                row.insert(kNumber, d.number());
            } else {
                insertRow(data_, kMembers, row);
            }
        } else {
            updateChangedColumns(data_, kMembers, row, storedMember, QStringLiteral("Number = ?"), {d.number()});
        }
        d.loadedMember = row;
        d.set(kPassword, QString());  // nothing typed in the stored member
        const int number = d.number();

        if (data_.MaintainPhonesDB) {
            QStringList phones;
            for (const char* f : {"Phone", "Fax", "Phone1"}) {
                const QString digits = KeepDigits(d.text(QLatin1String(f)));
                if (!digits.isEmpty()) phones << digits;
            }
            SetClientPhones(data_, number, true, phones);
        }

        if (!inserting) {
            if (d.value(QStringLiteral("Status")).toInt() != d.savedStatus)
                LogEditAccess(data_, number, GetMessageText(218).arg(d.statusText));
            const double reduction = d.value(QStringLiteral("Reduction")).toDouble();
            if (reduction != d.savedReduction)
                LogEditAccess(data_, number, GetMessageText(219).arg(QString::number(reduction)));
        }

        // The member's detail rows, keyed to him.
        for (const QString& component : memberDetailComponents()) {
            if (!d.hasDetail(component)) continue;
            const TableHandle& h = *data_.handle(component);
            const QString key = declaredTable(data_, h.table).column(walkKey(data_, h))->name;
            QVariantMap& detailRow = d.detail(component);
            detailRow.insert(key, number);
            auto stored = d.loaded.find(component);
            const QVariantMap* storedRow = stored == d.loaded.end() ? nullptr : &stored->second;
            // A row not stored that holds nothing is not made: every reader of these tables takes
            // a missing row as an empty one.
            if (!storedRow && holdsNothing(data_, h, detailRow)) continue;
            if (const DetailOwner* owner = ownedElsewhere(h.table)) {
                if (!owner->save) throw DbError(QStringLiteral("the member detail table %1 is not edited here").arg(h.table));
                owner->save(data_, number, detailRow, storedRow);
            } else if (!storedRow) {
                insertRow(data_, h.table, detailRow);
            } else if (storedDetails.count(component)) {
                updateChangedColumns(data_, h.table, detailRow, storedDetails.at(component), key + QStringLiteral(" = ?"), {number});
            }
            written.insert(component);
        }

        if (options.knvbTabVisible && d.knvb) {
            QVariantMap& k = *d.knvb;
            k.insert(kNumber, number);
            if (k.value(QStringLiteral("NrOld")).toString() != k.value(QStringLiteral("KNVBNr")).toString()) {
                k.insert(QStringLiteral("NrOld"), k.value(QStringLiteral("KNVBNr")));
                k.insert(QStringLiteral("ToReport"), true);
            }
            if (d.knvbStored) updateRows(data_, QStringLiteral("KNVB"), k, QStringLiteral("Number = ?"), {number});
            else insertRow(data_, QStringLiteral("KNVB"), k);
        }

        // A changed block flag removes the member's current block message, not his others.
        if (d.value(QStringLiteral("BlockMess")).toBool() != d.savedBlockMess && d.hasDetail(QStringLiteral("tBlockMess")))
            DeleteCurrentBlockMessage(data_, number, d.detail(QStringLiteral("tBlockMess")));

        if (data_.TSMultiClub && clubTs != d.savedClubTS && ws().UseMotherClubForInscr)
            MoveOpenInscriptionPayments(data_, number, clubTs, d.value(QStringLiteral("Province")));

        // The reward by length of the member's acquirer is given when the member is saved (the
        // reward by value waits for his inscription), once, in this transaction.
        if (!ws().ProlFeature.trimmed().isEmpty() && !ws().Type2 && intOf(d.value(QStringLiteral("AcquiredBy"))) > 0 &&
            memberSaveAcquirerReward())
            result.notice = memberSaveAcquirerReward()(data_, number);
        tx.commit();
    }

    // The draft now describes the stored member.
    d.isNew = false;
    d.savedStatus = d.value(QStringLiteral("Status")).toInt();
    d.savedReduction = d.value(QStringLiteral("Reduction")).toDouble();
    d.savedIDMethod = d.value(QStringLiteral("IDMethod")).toInt();
    d.savedCreationDate = d.value(QStringLiteral("CreationDate")).toDate();
    d.savedBlockMess = d.value(QStringLiteral("BlockMess")).toBool();
    d.savedClubTS = d.value(QStringLiteral("ClubTS")).toInt();
    d.photoPending = false;
    d.federationDataChanged = false;
    // The rows stored now: those written or kept; an empty one not made stays unstored.
    for (const auto& [component, row] : d.details) {
        if (written.count(component)) d.loaded[component] = row;
        else d.loaded.erase(component);
    }
    if (d.knvb) d.knvbStored = true;
    draft = std::move(d);
    data_.notifyChanged(kMembers);
    result.saved = true;
    return result;
}

MemberSaveAcquirerReward& memberSaveAcquirerReward() {
    static MemberSaveAcquirerReward hook;
    return hook;
}

void setMemberSaveAcquirerReward(MemberSaveAcquirerReward hook) { memberSaveAcquirerReward() = std::move(hook); }

void MemberStore::setCardState(int number, const QString& column, const QVariant& value) {
    static const QStringList kCardColumns{QStringLiteral("HasCard"), QStringLiteral("FSNo"), QStringLiteral("Par2"),
                                          QStringLiteral("AcquiredBy")};
    if (!kCardColumns.contains(column)) throw DbError(QStringLiteral("%1 is not a card field of a member").arg(column));
    updateRows(data_, kMembers, QVariantMap{{column, value}}, QStringLiteral("Number = ?"), {number});
    data_.notifyChanged(kMembers);
}

namespace {

// Whether another person holds `code` (any member in either field, a staff user as his code);
// with `ownCodeLinked` the member's own code in that very field does not count.
bool cardCodeHeldByAnother(const QSqlDatabase& db, int number, const QString& column, qint64 code, bool ownCodeLinked) {
    QSqlQuery holders = execSql(db, QStringLiteral("SELECT Number, FSNo, Par2 FROM Members WHERE FSNo = ? OR Par2 = ?"), {code, code});
    while (holders.next()) {
        const bool own = holders.value(0).toInt() == number;
        const int field = column == QLatin1String("FSNo") ? 1 : 2;
        const bool sameField = !holders.value(field).isNull() && holders.value(field).toLongLong() == code;
        if (own && ownCodeLinked && sameField) continue;
        return true;
    }
    // The cash register and the readers look a code up among the staff as its decimal text.
    return execSql(db, QStringLiteral("SELECT Number FROM Users WHERE code = ?"), {QString::number(code)}).next();
}

void requireCardCodeColumn(const QString& column) {
    if (column != QLatin1String("FSNo") && column != QLatin1String("Par2"))
        throw DbError(QStringLiteral("%1 is not a card code of a member").arg(column));
}

bool cardCodeFits(qint64 code) { return code >= 1 && code <= std::numeric_limits<qint32>::max(); }

}  // namespace

MemberStore::CardCodeLink MemberStore::linkCardCode(int number, const QString& column, qint64 code, bool ownCodeLinked) {
    requireCardCodeColumn(column);
    if (!cardCodeFits(code)) return CardCodeLink::OutOfRange;
    const QSqlDatabase db = data_.database();
    Transaction tx(db);
    claimPersonCode(data_, QString::number(code));
    if (cardCodeHeldByAnother(db, number, column, code, ownCodeLinked)) return CardCodeLink::InUse;
    if (execSql(db, QStringLiteral("UPDATE Members SET %1 = ? WHERE Number = ?").arg(column), {code, number}).numRowsAffected() == 0)
        return CardCodeLink::NoMember;
    tx.commit();
    data_.notifyChanged(kMembers);
    return CardCodeLink::Linked;
}

MemberStore::CardCodeLink MemberStore::cardCodeFree(int number, const QString& column, qint64 code, bool ownCodeLinked) const {
    requireCardCodeColumn(column);
    if (!cardCodeFits(code)) return CardCodeLink::OutOfRange;
    const QSqlDatabase db = data_.database();
    if (!execSql(db, QStringLiteral("SELECT Number FROM Members WHERE Number = ?"), {number}).next()) return CardCodeLink::NoMember;
    return cardCodeHeldByAnother(db, number, column, code, ownCodeLinked) ? CardCodeLink::InUse : CardCodeLink::Linked;
}

bool MemberStore::chargeClubCard(int number, Money amount) {
    const int n = execSql(data_.database(),
                          QStringLiteral("UPDATE Members SET Amount = COALESCE(Amount, 0) - ? WHERE Number = ?"),
                          {RoundToCents(amount).toVariant(), number})
                      .numRowsAffected();
    if (n > 0) data_.notifyChanged(kMembers);
    return n > 0;
}

namespace {
// Whether the card carries `amount` within its credit: the balance left is compared in whole
// cents, since as a double 7.02 - 32.02 falls a hair below -25.00 and would refuse a round the
// card carries. Two '?': the amount (clubCardAmountValue) and the credit (clubCardCreditValue).
const QString kClubCardCovers = QStringLiteral("ROUND((COALESCE(Amount, 0) - ?) * 100) >= ?");
QVariant clubCardAmountValue(Money amount) { return RoundToCents(amount).toVariant(); }
QVariant clubCardCreditValue(Money maxCredit) { return QVariant(qint64(-RoundToCents(maxCredit).raw() / 100)); }
}  // namespace

bool MemberStore::claimClubCard(int number, Money amount, Money maxCredit, bool refuseAtLimit) {
    const QVariant charged = clubCardAmountValue(amount);
    QString sql = QStringLiteral("UPDATE Members SET Amount = COALESCE(Amount, 0) - ? WHERE Number = ? AND ") + kClubCardCovers;
    QVariantList values{charged, number, charged, clubCardCreditValue(maxCredit)};
    if (refuseAtLimit) {
        // The balance itself, in whole cents, above minus the credit.
        sql += QStringLiteral(" AND ROUND(COALESCE(Amount, 0) * 100) > ?");
        values << clubCardCreditValue(maxCredit);
    }
    const int n = execSql(data_.database(), sql, values).numRowsAffected();
    if (n > 0) data_.notifyChanged(kMembers);
    return n > 0;
}

void MemberStore::copyMemberToProspect(const QVariantMap& member) {
    const TableDef& prospects = declaredTable(data_, QStringLiteral("prospects"));
    const TableDef& members = declaredTable(data_, kMembers);
    QVariantMap row;
    for (const ColumnDef& c : prospects.columns)
        if (const ColumnDef* m = members.column(c.name)) row.insert(c.name, valueOf(member, m->name));
    // The portal password stays behind: a prospect has no log-in.
    setValueOf(row, kPassword, QVariant());
    // The prospect keeps the member's number unless a prospect holds it already.
    AddProspect(data_, row);
}

QString MemberOpenItemsText(const MemberOpenItems& open) {
    QStringList parts;
    if (open.amountDue > Money()) parts << GetCaption(136) + QLatin1Char(' ') + FormatMoney(open.amountDue);
    const std::pair<int, int> counted[] = {{877, open.openInvoices}, {101, open.runningInscriptions}, {498, open.comingBookings}};
    for (const auto& [caption, count] : counted)
        if (count > 0) parts << GetCaption(caption) + QStringLiteral(": ") + QString::number(count);
    return parts.join(QStringLiteral(", "));
}

QString MemberStillOpenMessage(const MemberOpenItems& open) {
    return GetMessageText(kMsgMemberStillOpen).arg(MemberOpenItemsText(open));
}

namespace {
// The inactive member's test, over the member `m`: one '?' for the last end date.
const QString kInactiveMember = QStringLiteral(
    "COALESCE(m.Amount, 0) = 0 AND COALESCE(m.Minutes, 0) = 0 AND "
    "NOT EXISTS (SELECT 1 FROM Inscriptions i WHERE i.ClientID = m.Number AND i.EndDate > ?)");
}  // namespace

std::vector<int> MemberStore::inactiveMembers(const QDate& lastEndDate) const {
    std::vector<int> out;
    QSqlQuery q = execSql(data_.database(), QStringLiteral("SELECT m.Number FROM Members m WHERE ") + kInactiveMember +
                                                QStringLiteral(" ORDER BY m.Number"),
                          {lastEndDate});
    while (q.next()) out.push_back(q.value(0).toInt());
    return out;
}

MemberDeleteResult MemberStore::deleteMember(int number, const MemberDeleteOptions& options) {
    MemberDeleteResult result;
    const QSqlDatabase db = data_.database();
    std::optional<QVariantMap> member;
    {
        Transaction tx(db);
        // Locked before the check: a desk booking him or saving his inscription waits for this
        // transaction, and one that came first has committed what it added.
        member = lockStoredRow(data_, tbl::Members::TABLE, data_.dialect().ident(tbl::Members::Number) + QStringLiteral(" = ?"), {number});
        if (!member) return result;
        if (options.onlyInactiveAfter &&
            !scalar(db, QStringLiteral("SELECT COUNT(*) FROM Members m WHERE m.Number = ? AND ") + kInactiveMember,
                    {number, *options.onlyInactiveAfter})
                 .toInt()) {
            result.active = true;
            return result;
        }
        result.open = OpenItemsOfMember(data_, number, options.now);
        if (result.open.any()) return result;
        // Every row of the member's own detail tables, whatever it holds, and nobody else's.
        for (const TableHandle& h : tableHandles()) {
            if (!isMemberDetail(h, true)) continue;
            if (const DetailOwner* owner = ownedElsewhere(h.table)) owner->remove(data_, number);
            else execSql(db, h.deleteForMasterSql(data_.dialect()), {number});
        }
        DeleteKelvoFingers(data_, number);
        DeleteFingerTemplates(data_, number);
        DeleteMemberMinuteCard(data_, number);
        copyMemberToProspect(*member);
        execSql(db, QStringLiteral("DELETE FROM Members WHERE Number = ?"), {number});
        tx.commit();
    }
    // The photo files go once the rows are gone for good.
    for (const char* ext : {".jpg", ".bmp"}) QFile::remove(data_.PhotosDir + QString::number(number) + QLatin1String(ext));
    data_.notifyChanged(kMembers);
    result.deleted = true;
    return result;
}

MemberSaveResult MemberStore::saveComments(int number, const QString& loaded, const QString& edited) {
    return saveOwnFields(number, {{QStringLiteral("Memo"), loaded}}, {{QStringLiteral("Memo"), edited}});
}

MemberSaveResult MemberStore::saveDeskMessage(int number, const QVariantMap& loaded, const QVariantMap& edited) {
    QVariantMap fields, before;
    for (const char* column : {"Message", "BlockMess"}) {
        const QString c = QString::fromLatin1(column);
        if (!edited.contains(c)) continue;
        fields.insert(c, edited.value(c));
        before.insert(c, loaded.value(c));
    }
    return saveOwnFields(number, before, fields);
}

MemberSaveResult MemberStore::saveOwnFields(int number, const QVariantMap& before, const QVariantMap& fields) {
    MemberSaveResult result;
    Transaction tx(data_.database());
    const EditedRowWrite w = writeEditedRow(data_, kMembers, before, fields,
                                            data_.dialect().ident(tbl::Members::Number) + QStringLiteral(" = ?"), {number});
    if (!w.found) {
        result.message = kMsgMemberDeletedElsewhere;
        return result;
    }
    if (!w.conflicts.empty()) {
        result.message = kMsgMemberChangedElsewhere;
        for (const ColumnConflict& c : w.conflicts) result.conflicts.push_back({QString(), c.column, c.stored});
        return result;
    }
    tx.commit();
    if (!w.written.isEmpty()) data_.notifyChanged(kMembers);
    result.saved = true;
    return result;
}

bool MemberStore::setHasCard(int number, bool hasCard) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("HasCard"), hasCard}}, QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

bool MemberStore::setToUpload(int number, int flag) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("ToUpload"), flag}}, QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

bool MemberStore::completeOnlineLogin(int number, QString* drawnPassword) {
    const QSqlDatabase db = data_.database();
    Transaction tx(db);
    // The member's row first, then the user-name claim: the order a save takes them in.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT EMail, UserName, Password FROM Members WHERE Number = ?") +
                                  data_.dialect().lockRows(),
                          {number});
    if (!q.next()) return false;
    const QString email = q.value(0).toString();
    // The stored password is a hash: only whether there is one counts.
    OnlineLogin login{q.value(1).toString(), blank(q.value(2)) ? QString() : QStringLiteral("*")};
    q.finish();
    const bool nameMissing = login.userName.isEmpty();
    const bool passwordMissing = login.password.isEmpty();
    if (!AssignUniqueOnlineLogin(data_, number, email, login)) return false;
    QVariantMap fields;
    if (nameMissing) fields.insert(QStringLiteral("UserName"), login.userName);
    if (passwordMissing) fields.insert(kPassword, hashPassword(login.password));
    updateRows(data_, kMembers, fields, QStringLiteral("Number = ?"), {number});
    tx.commit();
    data_.notifyChanged(kMembers);
    if (drawnPassword) *drawnPassword = passwordMissing ? login.password : QString();
    return true;
}

bool MemberStore::setPhotoStored(int number, bool stored) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("Picture"), stored ? 1 : 0}}, QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

bool MemberStore::addPoints(int number, int points) {
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("UPDATE Members SET Points = COALESCE(Points, 0) + ? WHERE Number = ?"),
                          {points, number});
    const bool found = q.numRowsAffected() > 0;
    if (found) data_.notifyChanged(kMembers);
    return found;
}

bool MemberStore::addInscriptionDays(int number, int days, const std::function<double(int)>& reductionFor) {
    Transaction tx(data_.database());
    // Locked until the commit, so that the total the reduction is taken from is the one written.
    const std::optional<QVariantMap> stored = lockStoredRow(data_, kMembers, QStringLiteral("Number = ?"), {number});
    if (!stored) return false;
    const int total = stored->value(QStringLiteral("Days")).toInt() + days;
    QVariantMap set{{QStringLiteral("Days"), total}};
    if (reductionFor) set.insert(QStringLiteral("Reduction"), reductionFor(total));
    updateRows(data_, kMembers, set, QStringLiteral("Number = ?"), {number});
    tx.commit();
    data_.notifyChanged(kMembers);
    return true;
}

bool MemberStore::setFederationPeriod(int number, bool insurance, const QDate& start, const QDate& end) {
    namespace k = tbl::KRB;
    const QVariantMap set = insurance ? QVariantMap{{k::InsurStart, start}, {k::InsurEnd, end}, {k::UplStatus, -1}}
                                      : QVariantMap{{k::StartDate, start}, {k::EndDate, end}, {k::UplStatus, -1}};
    const int rows = updateRows(data_, k::TABLE, set, data_.dialect().ident(k::PersNoKRB) + QStringLiteral(" = ?"), {number});
    if (rows > 0) data_.notifyChanged(QString(k::TABLE));
    return rows > 0;
}

int MemberStore::addDocument(int number, const QDate& day, const std::function<QString(int ids)>& placeFile, int groupId) {
    const QString docs = QStringLiteral("Docs");
    Transaction tx(data_.database());
    QVariantMap row{{QStringLiteral("LinkDate"), day}, {QStringLiteral("CliID"), number}};
    if (groupId != 0) row.insert(QStringLiteral("GroupID"), groupId);
    const int ids = insertRow(data_, docs, row).toInt();
    const QString name = placeFile(ids);
    if (name.isEmpty()) return 0;
    updateRows(data_, docs, {{QStringLiteral("fname"), name}}, QStringLiteral("IDs = ?"), {ids});
    tx.commit();
    data_.notifyChanged(docs);
    return ids;
}

bool MemberStore::deleteDocument(int number, int ids) {
    const int rows = deleteRows(data_, QStringLiteral("Docs"), QStringLiteral("IDs = ? AND CliID = ?"), {ids, number});
    if (rows > 0) data_.notifyChanged(QStringLiteral("Docs"));
    return rows > 0;
}

bool MemberStore::setClubID(int number, int companyNumber) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("ClubID"), companyNumber}}, QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

int MemberStore::linkUnlinkedMembersToClub(int companyNumber) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("ClubID"), companyNumber}},
                                QStringLiteral("ClubID = 0 OR ClubID IS NULL"), {});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows;
}

bool MemberStore::setFitnessLink(int number, int kind, int externalNumber, int previous) {
    const QString column = kind == 0 ? QStringLiteral("APNo") : QStringLiteral("FSLinkNo");
    const int rows = updateRows(data_, kMembers, {{column, externalNumber}},
                                QStringLiteral("Number = ? AND COALESCE(%1, 0) = ?").arg(column), {number, previous});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

void SaveClientAddFields(const TData& data, int clientNumber, const QVariantMap& row, const QVariantMap* stored) {
    QVariantMap values = row;
    setValueOf(values, QStringLiteral("PersNo"), clientNumber);
    if (!stored) insertRow(data, QStringLiteral("AddFields"), values);
    else updateChangedColumns(data, QStringLiteral("AddFields"), values, *stored, QStringLiteral("PersNo = ?"), {clientNumber});
}

int DeleteClientAddFields(const TData& data, int clientNumber) {
    return deleteRows(data, QStringLiteral("AddFields"), QStringLiteral("PersNo = ?"), {clientNumber});
}

bool MemberStore::markAcquirerRewarded(int number) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("Aqiured"), 1}}, QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

bool MemberStore::setDaysAndReduction(int number, int days, double reduction) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("Days"), days}, {QStringLiteral("Reduction"), reduction}},
                                QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

std::optional<int> MemberStore::addInscriptionDays(int number, int days) {
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("UPDATE Members SET Days = COALESCE(Days, 0) + ? WHERE Number = ? RETURNING Days"),
                          {days, number});
    if (!q.next()) return std::nullopt;
    const int total = q.value(0).toInt();
    q.finish();
    data_.notifyChanged(kMembers);
    return total;
}

bool MemberStore::setReduction(int number, double reduction) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("Reduction"), reduction}}, QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

bool MemberStore::setMinutes(int number, const QVariant& minutes) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("Minutes"), minutes}}, QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

// ---- The federation's member records ----------------------------------------------------------

int MemberStore::addFederationMember(const QVariantMap& fields, const QVariantMap& federation, const QDate& today,
                                     SeriesDraws* numbers,
                                     const std::function<void(int number, QVariantMap& federation)>& beforeRecord) {
    const QSqlDatabase db = data_.database();
    Transaction tx(db);
    QVariantMap row{{QStringLiteral("Status"), 1},          {QStringLiteral("Picture"), 0},
                    {QStringLiteral("AcquiredBy"), -1},     {QStringLiteral("BlockMess"), false},
                    {QStringLiteral("NativeLang"), GetLanguageIndex() - 1},
                    {QStringLiteral("CreationDate"), today}, {QStringLiteral("EditDate"), today}};
    for (auto it = fields.begin(); it != fields.end(); ++it) setValueOf(row, it.key(), it.value());
    setValueOf(row, QStringLiteral("ZipCode"), valueOf(row, QStringLiteral("ZipCode")).toString().toUpper());
    setValueOf(row, QStringLiteral("Title"), GetCaption(valueOf(row, QStringLiteral("Sex")).toInt() == 0 ? 1006 : 1007));
    row.remove(kNumber);
    int number = 0;
    if (data_.MembersNumberIsAutoInc) {
        number = insertRow(data_, kMembers, row).toInt();
    } else {
        number = numbers ? numbers->next() : GetNextMemberNumber(db);
        row.insert(kNumber, number);
        insertRow(data_, kMembers, row);
    }
    QVariantMap record = federation;
    if (beforeRecord) beforeRecord(number, record);
    insertRow(data_, tbl::KRB::TABLE, newFederationRecord(number, record));
    tx.commit();
    data_.notifyChanged(kMembers);
    data_.notifyChanged(QString(tbl::KRB::TABLE));
    return number;
}

bool MemberStore::setFederationRecord(int number, const QVariantMap& values, bool createMissing) {
    namespace k = tbl::KRB;
    QVariantMap set = values;
    for (auto it = set.begin(); it != set.end();) {
        if (it.key().compare(QString(k::PersNoKRB), Qt::CaseInsensitive) == 0) it = set.erase(it);
        else ++it;
    }
    const QString where = data_.dialect().ident(k::PersNoKRB) + QStringLiteral(" = ?");
    int rows = set.isEmpty() ? scalar(data_.database(), QStringLiteral("SELECT COUNT(*) FROM KRB WHERE ") + where, {number}).toInt()
                             : updateRows(data_, k::TABLE, set, where, {number});
    if (rows == 0 && createMissing) {
        insertRow(data_, k::TABLE, newFederationRecord(number, set));
        rows = 1;
    }
    if (rows > 0) data_.notifyChanged(QString(k::TABLE));
    return rows > 0;
}

bool MemberStore::claimFederationUploadStatus(int number, int from, int to) {
    namespace k = tbl::KRB;
    const int rows = updateRows(data_, QString(k::TABLE), {{QString(k::UplStatus), to}},
                                QStringLiteral("PersNoKRB = ? AND UplStatus = ?"), {number, from});
    if (rows > 0) data_.notifyChanged(QString(k::TABLE));
    return rows == 1;
}

int MemberStore::setFederationUploadStatus(const std::vector<int>& members, int status) {
    namespace k = tbl::KRB;
    if (members.empty()) return 0;
    const Dialect& dialect = data_.dialect();
    const QSqlQuery q = execSql(data_.database(),
                                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 IN (SELECT n FROM %4 v)")
                                    .arg(dialect.ident(k::TABLE), dialect.ident(k::UplStatus), dialect.ident(k::PersNoKRB), dialect.numberList()),
                                {status, Dialect::numberListValue(members)});
    const int rows = q.numRowsAffected();
    if (rows > 0) data_.notifyChanged(QString(k::TABLE));
    return rows;
}

bool MemberStore::setIDMethod(int number, int idMethod) {
    const int rows = updateRows(data_, kMembers, {{QStringLiteral("IDMethod"), idMethod}}, QStringLiteral("Number = ?"), {number});
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows > 0;
}

// ---- The member list's exports ----------------------------------------------------------------

int MemberStore::storeOpenAmounts(const std::vector<std::pair<int, Money>>& amounts) {
    if (amounts.empty()) return 0;
    const Dialect& dialect = data_.dialect();
    const QSqlQuery q = execSql(data_.database(),
                                QStringLiteral("UPDATE Members SET Opened = v.amount FROM %1 v WHERE Members.Number = v.n")
                                    .arg(dialect.numberAmountList()),
                                {Dialect::numberAmountListValue(amounts)});
    const int rows = q.numRowsAffected();
    if (rows > 0) data_.notifyChanged(kMembers);
    return rows;
}

int MemberStore::setFederationCards(const std::vector<int>& members) {
    namespace k = tbl::KRB;
    if (members.empty()) return 0;
    const Dialect& dialect = data_.dialect();
    const QSqlQuery q = execSql(data_.database(),
                                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 IN (SELECT n FROM %4 v)")
                                    .arg(dialect.ident(k::TABLE), dialect.ident(k::KRBCard), dialect.ident(k::PersNoKRB), dialect.numberList()),
                                {true, Dialect::numberListValue(members)});
    const int rows = q.numRowsAffected();
    if (rows > 0) data_.notifyChanged(QString(k::TABLE));
    return rows;
}

// --- members the federation's lists bring ----------------------------------------------------

const QStringList& FederationMemberColumns() {
    static const QStringList columns{
        QStringLiteral("Name"),     QStringLiteral("Interjection"), QStringLiteral("Lastname"),  QStringLiteral("BirthDate"),
        QStringLiteral("Sex"),      QStringLiteral("Address"),      QStringLiteral("Address2"),  QStringLiteral("ZipCode"),
        QStringLiteral("City"),     QStringLiteral("Phone"),        QStringLiteral("Phone1"),    QStringLiteral("EMail"),
        QStringLiteral("ClubNumber"), QStringLiteral("AccountNo"),  QStringLiteral("BankAcOwner"), QStringLiteral("ClubID"),
        QStringLiteral("IDMethod")};
    return columns;
}

namespace {

// The declared name of a column a federation list may write; DbError for any other.
QString federationColumn(const QString& column, const QStringList& allowed, const QString& table) {
    for (const QString& c : allowed)
        if (c.compare(column, Qt::CaseInsensitive) == 0) return c;
    throw DbError(QStringLiteral("the federation list may not write %1.%2").arg(table, column));
}

}  // namespace

bool MemberStore::updateFederationMemberFields(int number, const QVariantMap& fields, const QDate& today) {
    QVariantMap row;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(federationColumn(it.key(), FederationMemberColumns(), kMembers), it.value());
    if (row.contains(QStringLiteral("ZipCode"))) row.insert(QStringLiteral("ZipCode"), row.value(QStringLiteral("ZipCode")).toString().toUpper());
    if (row.contains(QStringLiteral("Sex")))
        row.insert(QStringLiteral("Title"), GetCaption(row.value(QStringLiteral("Sex")).toInt() == 0 ? 1006 : 1007));
    Transaction tx(data_.database());
    const std::optional<QVariantMap> stored = lockStoredRow(data_, kMembers, QStringLiteral("Number = ?"), {number});
    const bool changed = stored && !updateChangedColumns(data_, kMembers, row, *stored, QStringLiteral("Number = ?"), {number}).isEmpty();
    if (changed) updateRows(data_, kMembers, {{QStringLiteral("EditDate"), today}}, QStringLiteral("Number = ?"), {number});
    tx.commit();  // the lock's read ends the guard as well
    if (changed) data_.notifyChanged(kMembers);
    return stored.has_value();
}

bool MemberStore::markFederationRegistration(int number, const QDate& today, bool insurance) {
    namespace k = tbl::KRB;
    namespace m = tbl::Members;
    const Dialect& dialect = data_.dialect();
    Transaction tx(data_.database());
    if (!lockStoredRow(data_, m::TABLE, dialect.ident(m::Number) + QStringLiteral(" = ?"), {number})) return false;
    QVariantMap set{{k::StartDate, today}, {k::UplStatus, 1}};
    if (insurance) set.insert(k::InsurStart, today);
    const QString where = dialect.ident(k::PersNoKRB) + QStringLiteral(" = ?");
    if (updateRows(data_, k::TABLE, set, where, {number}) == 0) {
        // A new record as an edit starts one: the flags off, nothing to upload yet but this.
        QVariantMap row{{k::PersNoKRB, number}};
        for (const auto& f : {k::Valid, k::CommercUse, k::news, k::Insurance, k::KRBCard}) row.insert(f, false);
        for (auto it = set.cbegin(); it != set.cend(); ++it) row.insert(it.key(), it.value());
        insertRow(data_, k::TABLE, row);
    }
    tx.commit();
    data_.notifyChanged(QString(k::TABLE));
    return true;
}

namespace {
// The members with a federation record that has a start date, by number.
QString federationCopySelect(const Dialect& d, bool countOnly) {
    namespace k = tbl::KRB;
    namespace m = tbl::Members;
    const QString from = QStringLiteral(" FROM %1 mb JOIN %2 kr ON kr.%3 = mb.%4 WHERE kr.%5 IS NOT NULL")
                             .arg(d.ident(m::TABLE), d.ident(k::TABLE), d.ident(k::PersNoKRB), d.ident(m::Number),
                                  d.ident(k::StartDate));
    if (countOnly) return QStringLiteral("SELECT COUNT(*)") + from;
    return QStringLiteral("SELECT mb.%1, kr.%2, kr.%3").arg(d.ident(m::Number), d.ident(k::StartDate), d.ident(k::FedNo)) + from +
           QStringLiteral(" ORDER BY mb.%1").arg(d.ident(m::Number));
}
}  // namespace

int MemberStore::federationCopyCount() const {
    return scalar(data_.database(), federationCopySelect(data_.dialect(), true)).toInt();
}

std::optional<int> MemberStore::copyFederationDataIntoMembers(const std::function<bool(int done, int total)>& progress) {
    namespace m = tbl::Members;
    const Dialect& dialect = data_.dialect();
    const QSqlDatabase db = data_.database();
    Transaction tx(db);
    struct Copy {
        int number;
        QVariant start;
        QVariant fedNo;
    };
    std::vector<Copy> copies;
    {
        QSqlQuery q = execSql(db, federationCopySelect(dialect, false));
        while (q.next()) copies.push_back({q.value(0).toInt(), q.value(1), q.value(2)});
    }
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                               .arg(dialect.ident(m::TABLE), dialect.ident(m::CreationDate), dialect.ident(m::IDMethod),
                                    dialect.ident(m::Number));
    const int total = int(copies.size());
    int done = 0;
    for (const Copy& c : copies) {
        execSql(db, update, {c.start.toDate(), c.fedNo.isNull() ? QVariant() : QVariant(c.fedNo.toInt()), c.number});
        ++done;
        if (progress && !progress(done, total)) return std::nullopt;  // the guard rolls everything back
    }
    tx.commit();
    if (total > 0) data_.notifyChanged(kMembers);
    return total;
}

// --- whether a club card carries an amount ---------------------------------------------------

bool ClubCardCovers(const TData& data, int number, Money amount, Money maxCredit) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Members WHERE Number = ? AND ") + kClubCardCovers,
                  {number, clubCardAmountValue(amount), clubCardCreditValue(maxCredit)})
               .toInt() > 0;
}

int FillEmptyMemberTitles(TData& data) {
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Members SET Title = CASE WHEN COALESCE(Sex, 0) = 0 THEN ? ELSE ? END "
                                         "WHERE Title IS NULL OR TRIM(Title) = ''"),
                          {GetCaption(1006), GetCaption(1007)})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("Members"));
    return n;
}

}  // namespace vd
