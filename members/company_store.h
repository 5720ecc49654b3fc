#pragma once
// The one write path of companies (table Companies) and of the rows kept with a company: its
// contacts, invoice and delivery addresses and document rows. The company's additional-field row
// (AddFields, PersNo = its client number) is written through the members' owner of that table,
// inside the same transaction. A screen holds a CompanyDraft while the user edits and hands it
// back to save: nothing is written before the save, and a save or a delete is one transaction.
// A club the sports federation posts is written by StoreFederationClub, also one transaction.
//
// Two desks, one company: a save writes only the fields the edit changed, over the row as stored
// now (read under a lock); a field that another workstation changed as well is refused with
// kMsgCompanyChangedElsewhere and nothing is written.
#include "members/add_field_lists.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kMsgDeleteCompany = 165;            // question before a company is deleted
constexpr int kMsgDeleteContact = 174;            // question before a contact is deleted
constexpr int kMsgCompanyNotFound = 176;          // quick search: no company has that code
constexpr int kMsgCompanyCodeMissing = 182;       // a company is saved without a code
constexpr int kMsgCompanyChangedElsewhere = 530;  // a field this edit changed was changed there too
constexpr int kMsgCompanyDeletedElsewhere = 5390; // the company (or contact, address) is gone
constexpr int kMsgCompanyCountNotWhole = 5391;    // number of prints or courts: a whole number, not below 0
constexpr int kMsgCompanyCreditLimit = 5392;      // the credit limit is an amount, not below 0
constexpr int kMsgCompanyInvoiceReduct = 5341;    // a reduction is a percentage from 0 to 100
constexpr int kMsgCompanyImpossibleDate = 560;    // a date that does not exist

// A company being edited: its row and its additional-field row, with both as loaded.
struct CompanyDraft {
    QVariantMap company;          // declared column names
    QVariantMap loadedCompany;    // as stored when the edit began; empty for a new company
    QVariantMap addFields;        // the AddFields row (Add1.., ID1..)
    QVariantMap loadedAddFields;  // as stored; empty when the company had none
    bool addFieldsStored = false;
    bool isNew = false;           // not stored yet: the save draws its number (and the shown code)
    int hintedId = 0;             // the code shown before the save drew one

    int number() const { return company.value(QStringLiteral("Number")).toInt(); }
    QVariant value(const QString& column) const { return company.value(column); }
    void set(const QString& column, const QVariant& v) { company.insert(column, v); }
};

// A field that this edit changed and another workstation changed as well.
struct CompanyFieldConflict {
    bool addFields = false;  // a field of the additional-field row, else of the company row
    QString column;
    QVariant stored;         // the other workstation's value
};

struct CompanySaveResult {
    bool saved = false;
    int message = 0;  // the refusal's message number
    QString column;   // the field a refused value was typed in
    std::vector<CompanyFieldConflict> conflicts;
};

// A contact or address row saved: its key, or the refusal.
struct CompanyRowSave {
    int id = 0;
    int message = 0;  // kMsgCompanyChangedElsewhere, kMsgCompanyDeletedElsewhere
    QStringList conflicts;
    bool saved() const { return message == 0; }
};

// The contacts list's orders (cbBy): item i sorts by the i-th of Name, Title, LastName, Function,
// Phone; an item outside 0..4 is the first.
QString ContactOrderColumn(int item);
// The row of `rows` (in the order of `item`) the contacts' search text moves to: the first whose
// order column, upper-case, is not below the trimmed text in upper case; nothing for an empty
// text, the last row when every row is below it.
std::optional<int> NearestContactRow(const std::vector<QVariantMap>& rows, int item, const QString& text);
// The code a quick-search text seeks: its digits alone; nothing when it has none.
std::optional<int> QuickSearchCode(const QString& text);

// A typed value of the company's number and date fields that is not one.
struct CompanyFieldError {
    int message = 0;  // 0: every field holds its kind
    QString column;
};
// Reads the typed texts of CreditLimit (an amount, not below 0), InvoiceReduct (0 to 100),
// NumPrints and NumCourts (whole numbers, not below 0) as their kinds, an empty text as none;
// LicUntil must be a date or none. The first field that holds no such value is named with its
// message and `company` is left as it was.
CompanyFieldError ReadTypedCompanyFields(QVariantMap& company);

// The look-up lists of the company's fields: key and shown text, each in its order.
struct CompanyLookups {
    std::vector<CodedName> salesPersons;  // SalesPers: the users by name
    std::vector<CodedName> payRules;      // PayRule: "Name; days" by name
    std::vector<CodedName> dealers;       // Dealer: the dealers by name (Vendor)
    std::vector<CodedName> languages;     // Language: the native languages by number
};

// A club of the sports federation as its web service posts it: the texts as sent.
struct FederationClub {
    int clubNo = 0;             // the federation's club number: the company's KRBNo and code (ID)
    QString name;               // Name; the delivery address's CompName
    QString officialName;       // Company
    QString phone, fax, email;  // Phone, Fax, EMail
    QString bank;               // FinName
    QString vatNo;              // FinVAT
    QString collectionNo;       // FinAccount
    QString bankAccount;        // FinDOM
    QString officialZip;        // FinZip; the invoice address's Zip
    QString officialCity;       // FinCity; the invoice address's City
    QString officialAddress;    // the invoice address's Addr1
    QString address, city, zip; // the delivery address's Addr1, City, Zip
    int country = 2;            // the addresses' Country and a new FinCountry
};

// How a stored club takes the posted fields: the web service's post replaces them; a set the
// club itself sent fills only what is empty, and adds an address only where there is none.
enum class FederationClubMerge { Replace, FillEmpty };

struct FederationClubSave {
    int number = 0;        // the company's Number
    bool created = false;  // a new company, whose number was drawn
};

// Writes a federation club as its company with the company's first invoice and first delivery
// address (Country 2 on both), in one transaction: an error anywhere leaves none of them and
// gives the drawn number back. The company is the one whose KRBNo is the club number; only
// when there is none is a company made and its number drawn (bBlocked, AccountOV, ParaFiscal
// off, FinCountry "2"). A stored company keeps its Number, bBlocked, AccountOV, ParaFiscal and a
// FinCountry it holds; CreatDate becomes `today` and FinEU 0 only when empty. Posts of one club
// from two workers at once wait for each other, so the club has one company. An empty text is
// stored as an empty field. Throws std::invalid_argument for a club number of 0.
// With FillEmpty, a field of a stored company is set only while it is empty, and an invoice or
// delivery address is added only when the company has none of that kind. Inside the caller's
// transaction when one is open.
FederationClubSave StoreFederationClub(TData& data, const FederationClub& club, const QDate& today = QDate::currentDate(),
                                       FederationClubMerge merge = FederationClubMerge::Replace);
// The public key bound to the club of that federation number (base64, FedKey); empty when
// there is no such company or no key is bound yet. `companyNumber` gets the company's Number.
QString FederationClubKey(TData& data, int clubNo, int* companyNumber = nullptr);
// Binds the key to the company while it has none; true when the company holds that key now.
bool BindFederationClubKey(TData& data, int companyNumber, const QString& key);

class CompanyStore {
public:
    explicit CompanyStore(TData& data) : data_(data) {}

    std::optional<QVariantMap> loadCompany(int number) const;
    // The company with the lowest number; 0 when there is none.
    int firstCompany() const;
    // A new company with its defaults: Client on, Supplier, Type3, ParaFiscal, bBlocked, AccountOV
    // off, the workstation's language, and the code the next draw would give (only shown).
    CompanyDraft newCompany() const;
    std::optional<CompanyDraft> editCompany(int number) const;
    // Checks and writes the company and its additional-field row in one transaction. A new
    // company gets its number drawn, its code drawn unless the user typed another, CreatDate
    // `today`; a stored one without CreatDate gets `today` too. A code that is blank or not a whole
    // number is refused (182).
    CompanySaveResult save(CompanyDraft& draft, const QDate& today = QDate::currentDate());
    // Deletes the company with its contacts, addresses, document rows and additional-field row
    // in one transaction; follow-ups, inscriptions and linked members stay. False when it is gone.
    bool deleteCompany(int number);
    // The company whose code is `code`; nothing when none.
    std::optional<int> findByCode(int code) const;

    // Contacts of a company in the order of cbBy's item.
    std::vector<QVariantMap> contacts(int companyNumber, int orderItem = 0) const;
    std::optional<QVariantMap> loadContact(int id) const;
    // Saves a contact: `loaded` empty inserts it (a new ID), else the changed fields only.
    CompanyRowSave saveContact(const QVariantMap& contact, const QVariantMap& loaded);
    bool deleteContact(int id);

    // The company's invoice (true) or delivery addresses.
    std::vector<QVariantMap> addresses(int companyNumber, bool invoice) const;
    CompanyRowSave saveAddress(bool invoice, const QVariantMap& row, const QVariantMap& loaded);
    bool deleteAddress(bool invoice, int id);
    // The invoice address `invoiceId` copied to the delivery addresses with the company's name:
    // over the delivery row `editedDeliveryId` when one is being edited, else as a new row. The
    // delivery row's ID; 0 when the invoice address or the company is gone.
    int copyToDelivery(int companyNumber, int invoiceId, std::optional<int> editedDeliveryId = std::nullopt);

    CompanyLookups lookups() const;
    // MainContact's list: the company's contacts (ID, LastName) by last name.
    std::vector<CodedName> contactNames(int companyNumber) const;

    // The members linked to the company (their ClubID is its Number), by number.
    std::vector<QVariantMap> linkedMembers(int companyNumber) const;
    // Links a member to the company, or (0) unlinks him, through the member write path; false
    // when there is no such member.
    bool setMemberCompany(int memberNumber, int companyNumber);

    // ---- The company's documents (DocsComp) ----
    // A document linked to the company: a row of `day` and `groupId`, whose fname is what
    // `placeFile` gives for the row's IDs once it has put the file in place. Nothing is kept when it
    // gives an empty name or throws. The new row's IDs, or 0.
    int addDocument(int companyNumber, const QDate& day, int groupId, const std::function<QString(int ids)>& placeFile);
    // The company's document rows (IDs, LinkDate, fname, GroupID), newest first.
    std::vector<QVariantMap> documents(int companyNumber) const;
    // Removes the company's document row and gives its fname; nothing when there is no such row.
    std::optional<QString> deleteDocument(int companyNumber, int ids);

private:
    TData& data_;
};

}  // namespace vd
