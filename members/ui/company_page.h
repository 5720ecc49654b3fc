#pragma once
// The Companies page: the company record with its contacts, addresses, follow-ups and linked
// members, edited through the companies' write path (members/company_store.h). New and Edit make
// a draft; Save and Cancel end it; nothing is written before Save.
#include "members/company_store.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QTimer;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vd {

class TData;
class TfrmMain;
class TLinkedDocsPanel;
struct AppContext;

// What the page asks of the screens of the subsystems above members, filled in by their frame
// modules (data.hooks().get<CompanyWindowHooks>()); an empty one answers 501.
struct CompanyWindowHooks {
    std::function<void(QWidget* owner, int company)> openMemberships;       // TfrmCompMShip
    std::function<void(QWidget* owner, int company)> openInscriptions;      // TfrmCompanyInscr
    // TfrmLinkToCompInscr: the member linked to one of the company's inscriptions.
    std::function<void(QWidget* owner, int company, int member)> linkToInscription;
    std::function<void(QWidget* owner)> openPayRules;                        // TFrmCompCombos
    std::function<void(QWidget* owner, int company, bool invoice)> openAddresses;  // TfrmAddrInvoice
    std::function<void(QWidget* owner)> openDealers;                        // TfrmVendors, dealer mode
    std::function<void(QWidget* owner)> openPrintQueue;                     // TfrmprintQueue, nothing chosen
    std::function<void(QWidget*)> openOrdersOverview;                       // TfrmOvervieworders
    std::function<void(QWidget* owner, int company)> openDocuments;         // TfrmOutInvoices
    std::function<void(QWidget* owner, int company)> openProductImport;     // TfrmImpProd, the supplier's list
    std::function<void(QWidget* owner, int company)> openSupplierStatistics;  // TfrmFromUntil, the supplier's sales
    // The province's text deleted from its code list; the list afterwards, nothing when unchanged.
    std::function<std::optional<QStringList>(TData&, const QString& text)> deleteProvince;
    // The values of a plain box's code list (cbJurForm, cbGroup, cbAnalitical, cbProvince).
    std::function<QStringList(TData&, const QString& box)> codeValues;
    // The follow-up editor: mode 0 new, 1 edit, 2 details; empty answers 501.
    std::function<void(QWidget* owner, int company, int followUpId, int mode)> openFollowUp;
    // The same editor on the member page's follow-ups (a new one is the member's).
    std::function<void(QWidget* owner, int member, int followUpId, int mode)> openMemberFollowUp;
    // TfrmInpKRB: the federation's member list in the spreadsheet `file` imported for the company.
    std::function<void(QWidget* owner, const QString& file, int company)> importMemberList;
};


// Tells why a contact or an address was not saved: 530 with the fields another desk changed, or
// the row gone at another desk.
void ShowCompanyRowRefusal(const CompanyRowSave& r);

class TCompanyPage : public QWidget {
    Q_OBJECT
public:
    TCompanyPage(TData& data, QWidget* parent = nullptr);

    // The company shown; 0 for none.
    int current() const { return current_; }
    bool editing() const { return draft_.has_value(); }
    // A stored company is shown, not one being made: what acts on its contacts, addresses,
    // follow-ups, members and memberships may run.
    bool showsStoredCompany() const { return current_ != 0 && !(draft_ && draft_->isNew); }
    // Shows the company (0: the first by number, when there is one).
    void ShowCompany(int number = -1);

    void sbNewCompClick();
    void sbEditCompClick();
    void sbsaveCompClick();
    void sbCancelCompClick();
    void sbDelCompClick();
    void btGo3Click();

    void sbnewcontactClick();
    void sbEditContactClick();
    void sbDelContactClick();
    // The club's federation records into KRBOut/krb.sqlite (central station), then where to find it.
    void sbExportKRBClick();
    void cbByChange(int item);
    void edSearchContChange(const QString& text);
    void bbContEmailClick();
    void bbContWWWClick();
    void lbEmail1Click();
    void lbWeb1Click();

    void btOtherAddrClick();
    void btOtherAddrDelivClick();
    void btCopyToDelivClick();

    void sbNewRelClick();
    void sbEdRelClick();
    void btShowDetClick();
    void sbDelRelClick();

    void sbNewLMClick();
    void sbDelLMClick();
    // The central station copies every member's federation start date into his creation date
    // and his federation number into his identification number (message 7228 asks with the
    // count first), in one run that Cancel gives up whole; "Done" at the end.
    void corrClick();
    void bbCompMShipClick();
    void bbCompInscrClick();
    void btpayRulesClick();
    void bLinkClick();
    void sbImportLMClick();
    void sbDealersClick();
    void cbProvinceDelete();
    // The additional-field boxes select the names of the row's ID1..ID8.
    void ShowCompanyAddFields(const QVariantMap& addFields);
    // Fills the additional-field boxes and the look-up boxes again; each keeps its choice.
    void LoadCompanyLists();

    // The contact editor the page opens; tests replace it (a function that edits the row and
    // answers whether it was saved).
    using ContactEditor = std::function<bool(QWidget* owner, QVariantMap& contact, const QString& companyName)>;
    void setContactEditor(ContactEditor editor) { contactEditor_ = std::move(editor); }
    // The member picker of the linked members (Cancel: nothing).
    void setMemberPicker(std::function<std::optional<int>()> picker) { memberPicker_ = std::move(picker); }
    // The main window's edit and browse states follow the page's edits.
    void setEditStateHandler(std::function<void(bool)> handler) { editStateHandler_ = std::move(handler); }

    // Header
    QLabel* DBText1 = nullptr;
    QLineEdit* DBEdCompCode = nullptr;
    QLineEdit* dbeComp = nullptr;
    QLineEdit* DBEdit42 = nullptr;
    QLineEdit* DBEdit72 = nullptr;
    QLineEdit* DBEdit73 = nullptr;
    QLineEdit* dbMail1 = nullptr;
    QLineEdit* dbWeb1 = nullptr;
    QPushButton* lbEmail1 = nullptr;
    QPushButton* lbWeb1 = nullptr;
    QComboBox* cbProvince = nullptr;
    QComboBox* cbRisk = nullptr;
    QToolButton* sbDealers = nullptr;
    QComboBox* DBLBCBLangs = nullptr;      // Language
    QComboBox* dblcSalesPers = nullptr;    // SalesPers: the users
    QComboBox* dblcMainContact = nullptr;  // MainContact: the company's contacts
    QComboBox* dblcDealer = nullptr;       // Dealer
    QComboBox* dblcPayRule = nullptr;      // PayRule (financial tab)
    // The additional fields: the name of each and its value.
    QComboBox* ComboBox[8] = {};
    QLineEdit* Add[8] = {};
    // Panels of the supplier's buttons, shown for a supplier only.
    QWidget* pnbtImpProd = nullptr;
    QWidget* pnbtStatSupp = nullptr;
    QLabel* lbValid1 = nullptr;
    QLineEdit* EdDue1 = nullptr;    // what the company owes now
    QLineEdit* EdBought = nullptr;  // what it has paid
    QLineEdit* edFastSearch = nullptr;
    QPushButton* btGo3 = nullptr;
    QPushButton* bbCompMShip = nullptr;
    QTabWidget* pcCompanies = nullptr;
    // Contacts
    QComboBox* cbBy = nullptr;
    QLineEdit* edSearchCont = nullptr;
    QTableWidget* dbgContact = nullptr;
    QToolButton* sbnewcontact = nullptr;
    QToolButton* sbEditContact = nullptr;
    QToolButton* sbDelContact = nullptr;
    QToolButton* bbContEmail = nullptr;
    QToolButton* bbContWWW = nullptr;
    // Addresses
    QPushButton* btOtherAddr = nullptr;
    QPushButton* btOtherAddrDeliv = nullptr;
    QPushButton* btCopyToDeliv = nullptr;
    QTableWidget* dbgDeliv = nullptr;
    // Follow-ups
    QTableWidget* dbgRelation = nullptr;
    TLinkedDocsPanel* tsDocum = nullptr;  // the company's documents (SBnEWdOCS, SBeDITdOCS, sbDelDocs)
    QToolButton* sbNewRel = nullptr;
    QToolButton* sbEdRel = nullptr;
    QToolButton* btShowDet = nullptr;
    QToolButton* sbDelRel = nullptr;
    // Linked members
    QTableWidget* dbgCompMembers = nullptr;
    QToolButton* sbNewLM = nullptr;
    QToolButton* sbDelLM = nullptr;
    QToolButton* bLink = nullptr;  // the member in focus linked to a company inscription
    QToolButton* sbImportLM = nullptr;
    // Asks sbImportLM's spreadsheet ("*.xls *.xlsx"); empty: none chosen. The open dialog unless set.
    std::function<QString(QWidget* owner)> chooseImportFile;
    QToolButton* sbExportKRB = nullptr;  // shown at the central level only
    QToolButton* corr = nullptr;  // federation data into the members, central level with the federation module

signals:
    void editingChanged(bool editing);
    // Another company (or none) is shown.
    void companyShown(int number);

protected:
    // The Delete key in the province box removes its text from the province list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillFromDraft();
    void readIntoDraft();
    void setFieldsEditable(bool on);
    void endEdit();
    void showRow(const CompanyDraft& shown);
    void showContacts();
    void showDeliveries();
    void showFollowUps();
    void showLinkedMembers();
    // The company's amount due (blinking when the workstation says so) and what it has paid.
    void ShowCompanyDue();
    QTimer* timerBlink = nullptr;
    void showValidity();
    int currentRowId(QTableWidget* grid) const;
    std::optional<QVariantMap> currentContact() const;

    // The company's columns and the controls that show and edit them.
    struct Bound {
        QWidget* widget;
        QString column;
    };
    std::vector<Bound> bound_;
    std::vector<Bound> addBound_;  // the additional-field row's values (Add1..Add8)
    AddFieldNameList addFieldNames_;
    TData& data_;
    CompanyStore store_;
    int current_ = 0;
    std::optional<CompanyDraft> draft_;
    std::vector<QVariantMap> contacts_;
    ContactEditor contactEditor_;
    std::function<std::optional<int>()> memberPicker_;
    std::function<void(bool)> editStateHandler_;
};

// Puts the page into the main window's Companies page (command Companies1): the Companies
// toolbar's New, Edit, Save, Cancel and Delete run its edit cycle through the window's edit and
// browse states; leaving the page gives an edit up.
TCompanyPage* installCompanyPage(TfrmMain& frmMain, AppContext& context);

// Opens a contact's mail or web address (http and https only; mail only with an "@"); false
// when the text is refused. Through QDesktopServices, never a shell.
bool OpenCompanyMail(const QString& address);
bool OpenCompanyWeb(const QString& address);

}  // namespace vd
