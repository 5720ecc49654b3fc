/*
 * Loads, checks and writes company rows together with their contacts, invoice and delivery
 * addresses, additional fields and documents. An edit travels as a draft that holds both the
 * values on screen and the row as it was loaded; saving locks the stored row, merges the two
 * against it, and either writes everything or hands back the conflicts. The multi-step writes each
 * run in one Transaction and call notifyChanged only after the commit, so an early return leaves
 * the tables as they were. Additional fields are keyed by the company's client number, the other
 * dependent rows by its plain Number. Federation clubs take a separate path, which finds the
 * company by KRBNo instead of by a draft.
 */
#include "members/company_store.h"

#include "core/base/money.h"
#include "core/base/text_routines.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/lookups.h"
#include "ledger/client_numbers.h"
#include "members/member_store.h"

#include <stdexcept>

namespace vd {

namespace {

const QString kCompanies = QStringLiteral("Companies");
const QString kContacts = QStringLiteral("Contacts");
const QString kAddFields = QStringLiteral("AddFields");
const QString kNumber = QStringLiteral("Number");
const QString kId = QStringLiteral("ID");

QString addressTable(bool invoice) {
    return invoice ? QStringLiteral("CompInvAddress") : QStringLiteral("CompDelivAddress");
}

// The position is the item index that ContactOrderColumn receives. These fixed names are the only
// ones that reach the ORDER BY of the contact list, and the range check there must follow the
// length of this array.
const char* const kContactOrders[] = {"Name", "Title", "LastName", "Function", "Phone"};

// The code is a whole number: blanks, or a text that is not one, is no code.
bool missingCode(const QVariant& v) {
    // Goes by whether the whole text converts, not by the value: " 42 " and "0" are codes, while
    // "", "12a" and "12.5" are not.
    bool ok = false;
    v.toString().trimmed().toInt(&ok);
    return !ok;
}

// A contact or address row: inserted when `loaded` is empty, else the changed fields written
// over the row as stored now.
CompanyRowSave saveRow(TData& data, const QString& table, const QVariantMap& row, const QVariantMap& loaded,
                       const std::function<int()>& insert) {
    // The caller passes its own insert because contacts and addresses get their keys in different
    // ways. A refusal returns before the commit, so nothing is kept; id is already filled in by
    // then, so message tells a refusal from a written row.
    CompanyRowSave result;
    Transaction tx(data.database());
    if (loaded.isEmpty()) {
        result.id = insert();
    } else {
        // The key comes from the loaded row, not the edited one, so a changed ID in `row` cannot
        // steer the write to another record.
        result.id = valueOf(loaded, kId).toInt();
        const EditedRowWrite w = writeEditedRow(data, table, loaded, row, QStringLiteral("ID = ?"), {result.id});
        if (!w.found) {
            result.message = kMsgCompanyDeletedElsewhere;
            return result;
        }
        if (!w.conflicts.empty()) {
            // All conflicting columns are collected before returning, so the user sees them in one
            // go.
            for (const ColumnConflict& c : w.conflicts) result.conflicts << c.column;
            result.message = kMsgCompanyChangedElsewhere;
            return result;
        }
    }
    tx.commit();
    data.notifyChanged(table);
    return result;
}

// Tells what was typed from what was loaded: a value that already has a number type is left alone
// by the field reading below.
bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

}  // namespace

// Turns typed text into the column's own type and stops at the first field that fails, naming its
// column. An empty text becomes null, not zero. The work is done on a copy that replaces `company`
// only at the end, so after an error the map still holds exactly what was typed.
CompanyFieldError ReadTypedCompanyFields(QVariantMap& company) {
    QVariantMap read = company;
    auto typed = [&](const char* column) -> std::optional<QString> {
        const QVariant v = valueOf(read, QLatin1String(column));
        if (!isText(v)) return std::nullopt;
        return v.toString().trimmed();
    };
    auto put = [&](const char* column, const QVariant& v) { setValueOf(read, QLatin1String(column), v); };
    if (const auto text = typed("CreditLimit")) {
        bool ok = true;
        const Money m = text->isEmpty() ? Money() : Money::fromString(*text, &ok);
        // A credit limit of 0 passes; a negative amount or a text that is no amount is refused.
        if (!ok || m < Money()) return {kMsgCompanyCreditLimit, QStringLiteral("CreditLimit")};
        put("CreditLimit", text->isEmpty() ? QVariant() : m.toVariant());
    }
    if (const auto text = typed("InvoiceReduct")) {
        // The empty text stands in as 0 only to get through the range check; null is what gets
        // stored. Both ends are allowed: "0" and "100" pass, "100.5" and "-1" do not.
        const std::optional<double> x = text->isEmpty() ? std::optional<double>(0) : parseDecimalNumber(*text);
        if (!x || *x < 0 || *x > 100) return {kMsgCompanyInvoiceReduct, QStringLiteral("InvoiceReduct")};
        put("InvoiceReduct", text->isEmpty() ? QVariant() : QVariant(*x));
    }
    for (const char* column : {"NumPrints", "NumCourts"}) {
        if (const auto text = typed(column)) {
            bool ok = true;
            // Only whole numbers from 0 up pass, so "3" becomes 3 while "2.5" and "-1" are
            // refused.
            const int n = text->isEmpty() ? 0 : text->toInt(&ok);
            if (!ok || n < 0) return {kMsgCompanyCountNotWhole, QLatin1String(column)};
            put(column, text->isEmpty() ? QVariant() : QVariant(n));
        }
    }
    const QVariant licence = valueOf(read, QStringLiteral("LicUntil"));
    // Null means no date and passes. Anything else must be a valid QDate, so a date left as text
    // is refused, as is a QDate that holds no real day.
    if (!licence.isNull() && !(licence.typeId() == QMetaType::QDate && licence.toDate().isValid()))
        return {kMsgCompanyImpossibleDate, QStringLiteral("LicUntil")};
    company = read;
    return {};
}

QString ContactOrderColumn(int item) {
    // An unknown item falls back to the first column, so a list without a selection (-1) still
    // sorts.
    if (item < 0 || item > 4) item = 0;
    return QString::fromLatin1(kContactOrders[item]);
}

// Expects rows sorted by the same `item`, as contacts() returns them, because it takes the first
// row that is not below the text. With Adams, Baker and Cole, "ba" gives row 1 and "z", which is
// above all of them, gives the last row, 2. Blank text or an empty list gives nothing.
std::optional<int> NearestContactRow(const std::vector<QVariantMap>& rows, int item, const QString& text) {
    const QString wanted = text.trimmed().toUpper();
    if (wanted.isEmpty() || rows.empty()) return std::nullopt;
    const QString column = ContactOrderColumn(item);
    for (size_t i = 0; i < rows.size(); ++i)
        if (valueOf(rows[i], column).toString().toUpper() >= wanted) return int(i);
    return int(rows.size()) - 1;
}

std::optional<int> QuickSearchCode(const QString& text) {
    const QString digits = KeepDigits(text).trimmed();
    if (digits.isEmpty()) return std::nullopt;
    // Digits alone can still be too many for an int: 3000000000 fails here and counts as no code
    // instead of wrapping to a wrong one.
    bool ok = false;
    const int code = digits.toInt(&ok);
    if (!ok) return std::nullopt;
    return code;
}

std::optional<QVariantMap> CompanyStore::loadCompany(int number) const {
    auto rows = selectRows(data_, kCompanies, QStringLiteral("Number = ?"), {number});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

int CompanyStore::firstCompany() const {
    // MIN over an empty table is NULL, which reads as 0, so 0 means there is no company.
    return scalar(data_.database(), QStringLiteral("SELECT MIN(Number) FROM Companies")).toInt();
}

CompanyDraft CompanyStore::newCompany() const {
    CompanyDraft d;
    d.isNew = true;
    // The hint only fills the window and reserves nothing. It is remembered in the draft so that
    // save can tell an untouched code from one the user typed.
    d.hintedId = NextCompanyIdHint(data_.database());
    d.company = {
        {kId, d.hintedId},
        {QStringLiteral("Client"), true},
        {QStringLiteral("Supplier"), false},
        {QStringLiteral("Type3"), false},
        {QStringLiteral("ParaFiscal"), false},
        {QStringLiteral("bBlocked"), false},
        {QStringLiteral("AccountOV"), false},
        {QStringLiteral("Language"), GetLanguageIndex() - 1},
    };
    return d;
}

std::optional<CompanyDraft> CompanyStore::editCompany(int number) const {
    const auto company = loadCompany(number);
    if (!company) return std::nullopt;
    CompanyDraft d;
    d.company = *company;
    d.loadedCompany = *company;
    // These rows are looked up by client number, not by the company's Number. Without a row,
    // addFieldsStored keeps its initial value, and save then treats any row it finds as one that
    // appeared after loading.
    const auto add = selectRows(data_, kAddFields, QStringLiteral("PersNo = ?"), {CompanyClientNumber(number)});
    if (!add.empty()) {
        d.addFields = add.front();
        d.loadedAddFields = add.front();
        d.addFieldsStored = true;
    }
    return d;
}

// Works on a copy, so a refused or failed save does not pass half-converted values or drawn
// numbers to the caller. On conflicts the draft is deliberately changed: it is rebased on the
// stored rows so that the user can decide and save again.
CompanySaveResult CompanyStore::save(CompanyDraft& draft, const QDate& today) {
    CompanySaveResult result;
    if (missingCode(draft.value(kId))) {
        result.message = kMsgCompanyCodeMissing;
        result.column = kId;
        return result;
    }
    CompanyDraft d = draft;  // becomes the draft once committed
    if (const CompanyFieldError e = ReadTypedCompanyFields(d.company); e.message) {
        result.message = e.message;
        result.column = e.column;
        return result;
    }
    const QSqlDatabase db = data_.database();
    {
        // The inner block ends the transaction before the draft is replaced and listeners are
        // told.
        Transaction tx(db);
        QVariantMap storedCompany;
        std::optional<QVariantMap> storedAdd;
        if (d.isNew) {
            // Drawn first in the transaction; a refused or failed save gives them back.
            const int code = GetNextCompanyId(db);
            d.set(kNumber, GetNextCompanyNumber(db));
            // A code still equal to the hint counts as untouched and gives way to the one drawn
            // now. If the window showed 120 and another save took it meanwhile, the company gets
            // 121; a typed 500 stays 500.
            if (d.value(kId).toInt() == d.hintedId) d.set(kId, code);
            else d.set(kId, d.value(kId).toString().trimmed().toInt());
            d.set(QStringLiteral("CreatDate"), today);
        } else {
            // The row is locked before merging, so the values compared are still the stored ones
            // when the update runs.
            const auto stored = lockStoredRow(data_, kCompanies, QStringLiteral("Number = ?"), {d.number()});
            if (!stored) {
                result.message = kMsgCompanyDeletedElsewhere;
                return result;
            }
            storedCompany = *stored;
            // The merge works on three versions: the edit, the row as loaded and the row as stored
            // now. The flag in each conflict is false for the company table and true for the
            // additional fields.
            for (const ColumnConflict& c : mergeEdit(data_, kCompanies, d.company, d.loadedCompany, storedCompany))
                result.conflicts.push_back({false, c.column, c.stored});
            storedAdd = lockStoredRow(data_, kAddFields, QStringLiteral("PersNo = ?"), {CompanyClientNumber(d.number())});
            if (storedAdd) {
                // When the draft had no additional fields but a row exists now, someone else
                // created it after loading. There is no loaded version to compare with, so an
                // empty one is used.
                const QVariantMap loaded = d.addFieldsStored ? d.loadedAddFields : QVariantMap{};
                for (const ColumnConflict& c : mergeEdit(data_, kAddFields, d.addFields, loaded, *storedAdd))
                    result.conflicts.push_back({true, c.column, c.stored});
            }
            // Checked only after both tables are merged, so conflicts in either one are reported
            // together and stop both writes.
            if (!result.conflicts.empty()) {
                // Nothing is written; the draft takes the stored rows as seen, keeping what was typed.
                rebaseEdit(data_, kCompanies, draft.company, draft.loadedCompany, storedCompany);
                if (storedAdd) {
                    // The user's draft is rebased here, not the copy `d`, whose maps have already
                    // been through the merge.
                    rebaseEdit(data_, kAddFields, draft.addFields, draft.loadedAddFields, *storedAdd);
                    draft.addFieldsStored = true;
                }
                result.message = kMsgCompanyChangedElsewhere;
                return result;
            }
            // A company stored without a creation date gets today's on its next save; an existing
            // date stays.
            if (d.value(QStringLiteral("CreatDate")).isNull()) d.set(QStringLiteral("CreatDate"), today);
            // The code may still be typed text at this point; it is written as a number, so " 42 "
            // becomes 42.
            d.set(kId, d.value(kId).toString().trimmed().toInt());
        }
        const int client = CompanyClientNumber(d.number());
        // Set only now because a new company has no Number, and therefore no client number, until
        // one has been drawn above.
        setValueOf(d.addFields, QStringLiteral("PersNo"), client);
        if (d.isNew) insertRow(data_, kCompanies, d.company);
        else updateChangedColumns(data_, kCompanies, d.company, storedCompany, QStringLiteral("Number = ?"), {d.number()});
        // The null pointer tells the callee that no stored row was found, which is the case for
        // every new company.
        SaveClientAddFields(data_, client, d.addFields, storedAdd ? &*storedAdd : nullptr);
        tx.commit();
    }
    // What was just written becomes the loaded version, so the same draft can be saved again as an
    // edit. If isNew stayed set, a second save would insert a second company.
    d.isNew = false;
    d.loadedCompany = d.company;
    d.loadedAddFields = d.addFields;
    d.addFieldsStored = true;
    draft = d;
    data_.notifyChanged(kCompanies);
    result.saved = true;
    return result;
}

bool CompanyStore::deleteCompany(int number) {
    {
        Transaction tx(data_.database());
        // Locking first settles whether the company still exists; when it is gone, nothing else is
        // touched and the result is false.
        if (!lockStoredRow(data_, kCompanies, QStringLiteral("Number = ?"), {number})) return false;
        deleteRows(data_, kContacts, QStringLiteral("IDComp = ?"), {number});
        deleteRows(data_, addressTable(true), QStringLiteral("IDComp = ?"), {number});
        deleteRows(data_, addressTable(false), QStringLiteral("IDComp = ?"), {number});
        deleteRows(data_, QStringLiteral("DocsComp"), QStringLiteral("IDComp = ?"), {number});
        // The additional fields hang on the client number, so the plain Number used for the other
        // tables would miss them.
        DeleteClientAddFields(data_, CompanyClientNumber(number));
        deleteRows(data_, kCompanies, QStringLiteral("Number = ?"), {number});
        tx.commit();
    }
    data_.notifyChanged(kCompanies);
    return true;
}

std::optional<int> CompanyStore::findByCode(int code) const {
    // Sorting by Number makes the result definite when several companies share a code: the lowest
    // Number wins.
    const auto rows = selectRows(data_, kCompanies, QStringLiteral("ID = ?"), {code}, kNumber);
    if (rows.empty()) return std::nullopt;
    return valueOf(rows.front(), kNumber).toInt();
}

std::vector<QVariantMap> CompanyStore::contacts(int companyNumber, int orderItem) const {
    // Upper-case text with an empty field first on both engines, the order the contact search
    // seeks in.
    const QString column = data_.dialect().ident(ContactOrderColumn(orderItem));
    // ID breaks ties, so contacts with equal text keep the same order from one load to the next.
    return selectRows(data_, kContacts, QStringLiteral("IDComp = ?"), {companyNumber},
                      QStringLiteral("COALESCE(UPPER(%1), ''), ID").arg(column));
}

std::optional<QVariantMap> CompanyStore::loadContact(int id) const {
    auto rows = selectRows(data_, kContacts, QStringLiteral("ID = ?"), {id});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

CompanyRowSave CompanyStore::saveContact(const QVariantMap& contact, const QVariantMap& loaded) {
    return saveRow(data_, kContacts, contact, loaded, [&] {
        // The key is claimed by the insert itself, then the row's fields are set.
        const int id = insertRowWithNextNumber(data_, kContacts, kId, 1);
        QVariantMap values = contact;
        // The ID in the edited values must not reach the update, or it would overwrite the key
        // just claimed.
        values.remove(kId);
        updateRows(data_, kContacts, values, QStringLiteral("ID = ?"), {id});
        return id;
    });
}

bool CompanyStore::deleteContact(int id) {
    const int rows = deleteRows(data_, kContacts, QStringLiteral("ID = ?"), {id});
    // Listeners are told only when a row really went; an ID that is already gone gives false.
    if (rows > 0) data_.notifyChanged(kContacts);
    return rows > 0;
}

std::vector<QVariantMap> CompanyStore::addresses(int companyNumber, bool invoice) const {
    return selectRows(data_, addressTable(invoice), QStringLiteral("IDComp = ?"), {companyNumber}, kId);
}

CompanyRowSave CompanyStore::saveAddress(bool invoice, const QVariantMap& row, const QVariantMap& loaded) {
    return saveRow(data_, addressTable(invoice), row, loaded, [&] {
        QVariantMap values = row;
        // The insert supplies the key and returns it, so an ID carried along from the form is
        // dropped first.
        values.remove(kId);
        return insertRow(data_, addressTable(invoice), values).toInt();
    });
}

bool CompanyStore::deleteAddress(bool invoice, int id) {
    const int rows = deleteRows(data_, addressTable(invoice), QStringLiteral("ID = ?"), {id});
    if (rows > 0) data_.notifyChanged(addressTable(invoice));
    return rows > 0;
}

// Returns the ID of the delivery address written, or 0 when the company is gone or the invoice
// address is not one of its own. The name comes from the company row, the remaining address fields
// from the invoice address.
int CompanyStore::copyToDelivery(int companyNumber, int invoiceId, std::optional<int> editedDeliveryId) {
    int id = 0;
    {
        Transaction tx(data_.database());
        const auto company = loadCompany(companyNumber);
        const auto source = selectRows(data_, addressTable(true), QStringLiteral("ID = ? AND IDComp = ?"), {invoiceId, companyNumber});
        if (!company || source.empty()) return 0;
        QVariantMap values{{QStringLiteral("IDComp"), companyNumber},
                           {QStringLiteral("CompName"), valueOf(*company, QStringLiteral("Company"))}};
        for (const char* f : {"Addr1", "Addr2", "Addr3", "Zip", "City", "Country"})
            values.insert(QLatin1String(f), valueOf(source.front(), QLatin1String(f)));
        // The address being edited is overwritten only if it still exists and belongs to this
        // company. If it was deleted meanwhile, the update touches no row and the copy goes into a
        // new address with its own ID.
        if (editedDeliveryId &&
            updateRows(data_, addressTable(false), values, QStringLiteral("ID = ? AND IDComp = ?"), {*editedDeliveryId, companyNumber}) > 0)
            id = *editedDeliveryId;
        else
            id = insertRow(data_, addressTable(false), values).toInt();
        tx.commit();
    }
    data_.notifyChanged(addressTable(false));
    return id;
}

CompanyLookups CompanyStore::lookups() const {
    CompanyLookups l;
    l.salesPersons = CoachList(data_);
    // Each label joins the name and the days, so a rule named "Net" with 30 days reads "Net; 30".
    for (const QVariantMap& r : selectRows(data_, QStringLiteral("payRules"), QString(), {}, QStringLiteral("Name, ID")))
        l.payRules.push_back({valueOf(r, kId).toInt(), QStringLiteral("%1; %2").arg(valueOf(r, QStringLiteral("Name")).toString(),
                                                                               valueOf(r, QStringLiteral("days")).toString())});
    l.dealers = CodedNameList(data_, QStringLiteral("SELECT ID, Vendor FROM Dealers ORDER BY Vendor, ID"));
    l.languages = CodedNameList(data_, QStringLiteral("SELECT No, English FROM LangName ORDER BY No"));
    return l;
}

std::vector<CodedName> CompanyStore::contactNames(int companyNumber) const {
    return CodedNameList(data_, QStringLiteral("SELECT ID, LastName FROM Contacts WHERE IDComp = ? ORDER BY LastName, ID"), {companyNumber});
}

std::vector<QVariantMap> CompanyStore::linkedMembers(int companyNumber) const {
    // 0 stands for no company; without this check, members whose ClubID is 0 would be listed as
    // linked.
    if (companyNumber == 0) return {};
    return selectRows(data_, QStringLiteral("Members"), QStringLiteral("ClubID = ?"), {companyNumber}, kNumber);
}

bool CompanyStore::setMemberCompany(int memberNumber, int companyNumber) {
    return MemberStore(data_).setClubID(memberNumber, companyNumber);
}

// ---- The company's documents ----

int CompanyStore::addDocument(int companyNumber, const QDate& day, int groupId, const std::function<QString(int ids)>& placeFile) {
    // The row goes in first because placeFile needs its key to name the file. placeFile runs while
    // the transaction is open, and an empty name from it means failure: the function returns 0
    // without a commit, so no row without a file is left behind.
    const QString docs = QStringLiteral("DocsComp");
    Transaction tx(data_.database());
    QVariantMap row{{QStringLiteral("LinkDate"), day}, {QStringLiteral("IDComp"), companyNumber}};
    // Group 0 means none and leaves the column out of the insert.
    if (groupId != 0) row.insert(QStringLiteral("GroupID"), groupId);
    const int ids = insertRow(data_, docs, row).toInt();
    const QString name = placeFile(ids);
    if (name.isEmpty()) return 0;
    updateRows(data_, docs, {{QStringLiteral("fname"), name}}, QStringLiteral("IDs = ?"), {ids});
    tx.commit();
    data_.notifyChanged(docs);
    return ids;
}

std::vector<QVariantMap> CompanyStore::documents(int companyNumber) const {
    return selectRows(data_, QStringLiteral("DocsComp"), QStringLiteral("IDComp = ?"), {companyNumber},
                      QStringLiteral("LinkDate DESC, IDs DESC"));
}

std::optional<QString> CompanyStore::deleteDocument(int companyNumber, int ids) {
    const QString docs = QStringLiteral("DocsComp");
    Transaction tx(data_.database());
    // The row is read before it is deleted because its file name is the return value; only the
    // database row is removed here. Nothing returned means the company has no such document,
    // whereas an empty string means its row had no name.
    const auto rows = selectRows(data_, docs, QStringLiteral("IDs = ? AND IDComp = ?"), {ids, companyNumber});
    if (rows.empty()) return std::nullopt;
    deleteRows(data_, docs, QStringLiteral("IDs = ? AND IDComp = ?"), {ids, companyNumber});
    tx.commit();
    data_.notifyChanged(docs);
    return valueOf(rows.front(), QStringLiteral("fname")).toString();
}

namespace {

// Keeps missing club data as null, so an empty text is not stored as a value.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The first (lowest ID) address of the kind set to `values`, or a new one with them.
// With `onlyWhenNone` a company that has an address of the kind keeps it as it is.
void storeFirstAddress(TData& data, bool invoice, int companyNumber, QVariantMap values, int country, bool onlyWhenNone) {
    const QString table = addressTable(invoice);
    values.insert(QStringLiteral("IDComp"), companyNumber);
    values.insert(QStringLiteral("Country"), country);
    // Ordering by ID picks the same address each time a club is posted again, so repeated posts
    // update one row instead of adding more.
    const auto stored = lockStoredRow(data, table, QStringLiteral("IDComp = ?"), {companyNumber}, kId);
    if (stored && onlyWhenNone) return;
    if (stored) {
        updateChangedColumns(data, table, values, *stored, QStringLiteral("ID = ?"), {valueOf(*stored, kId)});
    } else {
        insertRow(data, table, values);
    }
}

}  // namespace

FederationClubSave StoreFederationClub(TData& data, const FederationClub& club, const QDate& today, FederationClubMerge merge) {
    // Refused before any lock or draw: the number is both the search key and the company's code,
    // so clubs without one would all land on the same company.
    if (club.clubNo == 0) throw std::invalid_argument("a federation club needs its number");
    FederationClubSave result;
    {
        const QSqlDatabase db = data.database();
        Transaction tx(db);
        // Every post of this club waits here for the one before it to end, so the search below
        // sees the company an earlier post made.
        claimInTransaction(data, QStringLiteral("Companies:KRBNo:%1").arg(club.clubNo));
        const auto stored = lockStoredRow(data, kCompanies, QStringLiteral("KRBNo = ?"), {club.clubNo}, kNumber);

        QVariantMap row{
            {QStringLiteral("Name"), textOrNull(club.name)},
            {QStringLiteral("Company"), textOrNull(club.officialName)},
            {QStringLiteral("Phone"), textOrNull(club.phone)},
            {QStringLiteral("Fax"), textOrNull(club.fax)},
            {QStringLiteral("EMail"), textOrNull(club.email)},
            {QStringLiteral("KRBNo"), club.clubNo},
            {kId, club.clubNo},
            {QStringLiteral("FinName"), textOrNull(club.bank)},
            {QStringLiteral("FinVAT"), textOrNull(club.vatNo)},
            {QStringLiteral("FinAccount"), textOrNull(club.collectionNo)},
            {QStringLiteral("FinDOM"), textOrNull(club.bankAccount)},
            {QStringLiteral("FinZip"), textOrNull(club.officialZip)},
            {QStringLiteral("FinCity"), textOrNull(club.officialCity)},
        };
        // For a club not stored yet, every column counts as empty. A stored 0 or false counts as
        // filled, because its text is "0" or "false".
        auto isEmpty = [&](const QString& column) {
            const QVariant now = stored ? valueOf(*stored, column) : QVariant();
            return now.isNull() || now.toString().isEmpty();
        };
        // Drops the columns that already have a stored value. With a stored phone and no stored
        // fax, the club's phone is removed from the row and its fax remains to be written.
        if (merge == FederationClubMerge::FillEmpty && stored) {
            for (auto it = row.begin(); it != row.end();) {
                if (isEmpty(it.key())) ++it;
                else it = row.erase(it);
            }
        }
        // These defaults follow the stored value in both merge modes, so a later post does not
        // unblock a blocked company or move its creation date.
        auto whenEmpty = [&](const char* column, const QVariant& value) {
            if (isEmpty(QLatin1String(column))) row.insert(QLatin1String(column), value);
        };
        whenEmpty("bBlocked", false);
        whenEmpty("CreatDate", today);
        whenEmpty("FinEU", 0);
        whenEmpty("FinCountry", QString::number(club.country));
        if (stored) {
            result.number = valueOf(*stored, kNumber).toInt();
            updateChangedColumns(data, kCompanies, row, *stored, QStringLiteral("Number = ?"), {result.number});
        } else {
            // Drawn only now, inside the transaction: a post that fails gives it back.
            result.number = GetNextCompanyNumber(db);
            result.created = true;
            row.insert(kNumber, result.number);
            row.insert(QStringLiteral("AccountOV"), false);
            row.insert(QStringLiteral("ParaFiscal"), false);
            insertRow(data, kCompanies, row);
        }
        // Addresses are kept or written as a whole: when only empty fields are to be filled, an
        // existing address is left alone even if some of its own fields are empty.
        const bool onlyNew = merge == FederationClubMerge::FillEmpty;
        storeFirstAddress(data, true, result.number,
                          {{QStringLiteral("Addr1"), textOrNull(club.officialAddress)},
                           {QStringLiteral("City"), textOrNull(club.officialCity)},
                           {QStringLiteral("Zip"), textOrNull(club.officialZip)}},
                          club.country, onlyNew);
        storeFirstAddress(data, false, result.number,
                          {{QStringLiteral("Addr1"), textOrNull(club.address)},
                           {QStringLiteral("City"), textOrNull(club.city)},
                           {QStringLiteral("Zip"), textOrNull(club.zip)},
                           {QStringLiteral("CompName"), textOrNull(club.name)}},
                          club.country, onlyNew);
        tx.commit();
    }
    data.notifyChanged(kCompanies);
    data.notifyChanged(addressTable(true));
    data.notifyChanged(addressTable(false));
    return result;
}

// An empty result can mean either no company or no bound key; companyNumber tells them apart, as
// it is 0 only when no company was found. With several matches the lowest Number is used, the same
// one StoreFederationClub updates.
QString FederationClubKey(TData& data, int clubNo, int* companyNumber) {
    if (companyNumber) *companyNumber = 0;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, FedKey FROM Companies WHERE KRBNo = ? ORDER BY Number"), {clubNo});
    if (!q.next()) return {};
    if (companyNumber) *companyNumber = q.value(0).toInt();
    return q.value(1).toString();
}

bool BindFederationClubKey(TData& data, int companyNumber, const QString& key) {
    // An empty key would otherwise match a company that has none and be reported as bound.
    if (key.isEmpty()) return false;
    // Conditional, so that two sets handled at once bind one key, and a bound key stays.
    execSql(data.database(),
            QStringLiteral("UPDATE Companies SET FedKey = ? WHERE Number = ? AND (FedKey IS NULL OR FedKey = '')"),
            {key, companyNumber});
    data.notifyChanged(kCompanies);
    // The answer comes from reading the key back, not from counting updated rows. Binding the same
    // key again is therefore true, while a company that already holds a different key gives false
    // and keeps it.
    return scalar(data.database(), QStringLiteral("SELECT FedKey FROM Companies WHERE Number = ?"), {companyNumber}).toString() == key;
}

}  // namespace vd
