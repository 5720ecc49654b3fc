#pragma once
// The Clients page of the main window: the current member's record (personal data, state of his
// inscriptions, club, amount due, card buttons, additional fields) and its edit cycle (new, edit,
// save, cancel, delete). The page follows the main window's current member (MemberContext) and
// writes only through the member's write path (members/member_store.h).
#include "core/frame/main_window_rules.h"
#include "members/add_field_lists.h"
#include "members/member_store.h"

#include <QDate>
#include <QDateTime>
#include <QImage>

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace vd {

class TLinkedDocsPanel;
class DevicePort;
struct IdentityCardFill;

class MemberContext;
class TData;
struct MemberValidity;

// A validity label (the member page's, the Companies page's): the standing's caption (none for
// caption 0) in green when valid, orange when about to run out, else red.
void ShowValidityLabel(QLabel* label, const MemberValidity& validity);

// A typed date that does not exist.
constexpr int kMsgImpossibleDate = 560;
constexpr int kMsgRemoveCardCode = 561;
constexpr int kMsgCannotWriteCard = 640;
constexpr int kMsgRemoveSecondCardCode = 563;
constexpr int kMsgFederationNotRegistered = 7230;   // %1: why the central routine refused
constexpr int kMsgFederationNotBooked = 7232;       // %1: why his federation inscription was not booked
constexpr int kMsgFederationFormNotPrinted = 7231;

// What the member page asks of the screens of the subsystems above members, filled in by their
// frame modules (data.hooks().get<MemberWindowHooks>()); an empty one answers 501.
struct MemberWindowHooks {
    // The member's federation form, printed as often as the setting NumPrints says.
    std::function<void(QWidget* owner, int member)> printFederationForm;
};

// What the page keeps of the multi-club view.
struct ClubViewState {
    bool multi = false;
    int coachClub = 0;
};

class TMemberPage : public QWidget {
    Q_OBJECT
public:
    TMemberPage(TData& data, MemberContext& context, QWidget* parent = nullptr);
    ~TMemberPage() override;

    // Refreshes everything for the current member and leaves the page read-only.
    void ShowMember();
    void UpdateCardButtons();
    // The link buttons: the card-link dialog for the first or second card code.
    void sbLinkClick(bool second);
    void ShowMemberDue();
    // The manual access desk's amount field, which blinks with this page's while it shows one.
    void setDeskDueField(QLineEdit* field);
    void ShowMemberAddFields();
    void LoadMemberAddFieldLists();
    void FillZipList();
    void FillCityList();
    // After the main window was translated into another language: the status and profession
    // lists are filled again from that language's column (the chosen items stay chosen) and the
    // member's texts are shown again; an edit in progress keeps what was typed.
    void languageChanged();

    // The edit cycle. Save answers whether the member was saved; delete asks for confirmation
    // only when told to (the clean-up of inactive members deletes without asking).
    void sbNewClick();
    void sbEditClick();
    bool sbSaveClick();
    void sbCancelClick();
    void sbDeleteClick(bool askConfirmation = true);
    // The quick search of the identification-number box.
    void QuickSearchByIDMethod();
    // The page's small commands: the e-mail link opens the mail program; a click on the state
    // label of a stopped member offers to end his stop period (message 127); a tanning clear
    // button empties its slot while editing; the edit buttons of the look-up lists open the
    // list's editor (the handler below) and fill the lists again.
    void lblMailClick();
    void lbValidClick();
    void tanningClearClick(int slot);  // 1..8
    // The acquirer: chosen with the member search while editing (the handler below); a member
    // this one brought is taken off his list.
    void sbAddAcquirClick();
    void sbDelAcquirClick();
    // The reductions granted to the member selected in that list, in the screen the handler
    // shows; nothing while the list is empty.
    void sbReductClick();
    void setReductionsScreen(std::function<void(int member)> screen) { reductionsScreen_ = std::move(screen); }
    void setMemberSearch(std::function<std::optional<int>()> search) { memberSearch_ = std::move(search); }
    // The visits of activities of a member who has inscriptions, in the screen the handler shows.
    void bbActClick();
    void setActivityVisitsScreen(std::function<void(int member)> screen) { activityVisits_ = std::move(screen); }
    void setLookupListEditor(std::function<void(const QString& button)> editor) { lookupEditor_ = std::move(editor); }
    // The card-link dialog for the member (his second card code with `second`), run modally; the
    // desk's readers provide it.
    void setCardLinkScreen(std::function<void(int member, bool second)> screen) { cardLinkScreen_ = std::move(screen); }
    // The code lists of the post-code and city boxes: the handler adds (add) or deletes the box's
    // trimmed text in the list of the box named and answers the list's values afterwards, or
    // nothing when the list did not change. The box is then filled with them and shows the
    // added text, or nothing after a delete.
    using ComboListEditor = std::function<std::optional<QStringList>(const QString& box, bool add, const QString& text)>;
    void setComboListEditor(ComboListEditor editor) { comboListEditor_ = std::move(editor); }
    // "+" (add) or the Delete key in `box` while editing; true when the list changed.
    bool comboListKey(QComboBox* box, bool add);
    // A double click on the amount due pays the member's basket (the handler), then the amount
    // due is shown anew. Nothing while no amount is due.
    void edDueDblClick();
    void setBasketPayment(std::function<void()> pay) { basketPayment_ = std::move(pay); }

    // The page's tools. Copy: a new member in edit with the shown member's fields except his
    // numbers, codes, log-in, balances and bank references (CopyMemberFields).
    void sbCloneClick();
    // The address from the post code (the setting PostCodes), while editing: the button, leaving
    // the house number, and leaving the post-code box where the code alone names the place.
    void bbAutoClick();
    void edNrExit();
    void cbZipExit();
    // A double click on the comments outside an edit: the personal-comments dialog with a stamped
    // line added, stored however it closes.
    void DBMemo3DblClick();
    // Leaving the direct-debit reference while editing a member of a Swiss club: the bank (and a
    // clearing number that replaced the typed one) from the bank tables.
    void DBDomINCExit();
    // Encodes the member's number on a magnetic card and makes it his card code; a port that
    // fails or a code another member holds is told (7300, 7301) and changes nothing; a code
    // another desk took while the card was written is told too (7302): the card is written again.
    void sbEncodeClick();
    using PortFactory = std::function<std::unique_ptr<DevicePort>()>;
    void setEncoderPort(PortFactory factory) { encoderPort_ = std::move(factory); }
    // Loyalty points by hand for the member shown (TfrmAddPoints).
    void bbPlusPClick();
    // The multi-club view by the club record: the club box and its label, the coach list, and
    // the caption the main window takes (shown through the handler). At creation and after the
    // club record or the general settings were edited.
    void SetupClubView();
    void setCaptionHandler(std::function<void(const QString&)> handler) { captionHandler_ = std::move(handler); }
    // Now, for the comment stamp (tests set it).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }

    // The record navigator: first, prior, next, last member by number. An edit in progress is
    // given up first.
    void navigate(RecordMove move);
    // In the main window the navigator moves the window's member (its header follows).
    void setNavigator(std::function<void(RecordMove)> navigator) { navigator_ = std::move(navigator); }
    // The Clients page shown again: its sub-page by the setting ActivePage, the member shown anew
    // when something changed him meanwhile (RefreshMemberOnReturn), the amount due refreshed.
    void ClientsPageShown();
    bool RefreshMemberOnReturn = false;

    // The member's follow-ups: new, edit and details open the follow-up editor (modes 0, 1, 2) on
    // the member's follow-ups, delete asks 175 first; the list is read again after each. New,
    // edit and delete need right 38; without it a double click on the list only shows details.
    void sbNewRel1Click();
    void sbEdRel1Click();
    void btShowDet1Click();
    void sbDelRel1Click();
    void dbgRelClientsDblClick();
    // The documents sheet follows the member shown; a new member has none yet.
    void showDocuments();
    // New, edit and delete are shown to a user with right 38 (at each login and activation).
    void applyFollowUpRights();

    // Chip card: create, delete (the flag only), read (moves to the member the card names).
    void sbCdCreateClick();
    void sbCdDeleteClick();
    void sbCdReadClick();
    // Photo: the menu under the photo button; from a file or from the camera or scanner.
    void sbOpenClick(QWidget* clicked);
    void miFile1Click();
    void AcquireMemberPhoto();
    // A picture put on the page by another part of it (the identity-card reader): written with
    // the member when he is saved, dropped when the edit is given up.
    void setPendingPhoto(const QImage& picture);
    // The member's clubs of the group (sbMulticlub): the links form for the member shown.
    void sbMulticlubClick();
    // The identity-card button (sbBelgcard, shown by the main window's edit state): the card is
    // read off the GUI thread, then its data fill the member in edit (message 326 when no card
    // could be read); one reading at a time.
    void sbBelgcardClick();
    bool identityCardReading() const { return cardReading_; }
    // The card's values into the member's fields of an edit in progress; the photo (when there
    // is one) becomes the pending photo, stored with the member.
    void fillFromIdentityCard(const IdentityCardFill& fill);
    // The photo scaled into fcImPhoto with its proportions kept.
    void setPhotoPixmap(const QPixmap& photo);
    bool photoPending() const { return !pendingPhoto_.isNull(); }
    // Tab goes from field to field in the order on the screen and passes read-only ones by.
    void updateTabStops();

    // The member-portal panel of the Internet tab. The state (link, register button, portal
    // number, and the MK period outside an edit) is read again when the member is shown, the
    // tab changes and each second while the tab shows.
    void ShowMemberPortalState();
    // Registers the member at the portal, or sends his changed data again: a task for the
    // support agent. Refused with 358 or 359 when his stored log-in cannot be a portal one.
    void btRegPvlClick();
    // The MK start chosen in the date picker (an edit of the member begun when none runs),
    // its end a year on; "+" extends the end by a year, saves the member and sends him again.
    void btMkStartClick();
    void btMKPlusClick();
    // Opens the member's page at the portal.
    void lbParvoloClick();
    void TimerRefreshPVLTimer();
    // The duplicates window for a member the portal refused as a possible duplicate, opened by
    // the timer (modal; the page does not open it twice).
    void setPortalDuplicatesScreen(std::function<void(int member)> screen) { duplicatesScreen_ = std::move(screen); }
    // The MK start's date picker: the date chosen, nothing when given up. Starts on `current`.
    using DatePicker = std::function<std::optional<QDate>(const QDate& current)>;
    void setDatePicker(DatePicker picker) { datePicker_ = std::move(picker); }

    // The federation sub-page (tsKRB). Its check boxes mark the record for upload only while the
    // member is edited (the save then sets its UplStatus to 1); the status tab tells how far the
    // club's own registration with the federation is; the register button registers the member
    // (at the central station through the federation's routine, at a club by marking his record
    // and registering him at the portal with the federation's task); the print button prints his
    // federation form.
    void chbkrb1Click();
    void PCKRBChange(int index);
    void btKRBClick();
    void sbKRBprintClick();
    // The register button and the club tab, as the member shown and the settings decide.
    void ShowFederationState();
    // Today, for the register button (tests set it).
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    bool editing() const { return editing_; }
    bool newMemberPending() const { return draft_ && draft_->isNew; }
    const MemberDraft* draft() const { return draft_ ? &*draft_ : nullptr; }
    MemberContext& context() const { return context_; }

    // The main window's switch between the browse and the edit state of its pages; the page
    // switches its own controls either way.
    void setEditStateHandler(std::function<void(bool editing)> handler) { editStateHandler_ = std::move(handler); }

signals:
    void memberSaved(int number);
    void memberDeleted(int number);
    void editingChanged(bool editing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi();
    void editLookupList(const QString& button);
    void fillCoachAndClubLists();
    static void selectCoded(QComboBox* box, const QVariant& code);
    void showAddressLookup();
    void removeCardCode(const QString& column, int question);
    void fillSunBedLists();
    void showAcquiredMembers();
    void showFollowUps();
    void openFollowUp(int followUpId, int mode);
    void subPageChanged(int index);
    QLineEdit* addEdit(QWidget* parent, const QString& name, const QString& column, const QString& component = QString());
    void setEditing(bool on);
    // The coach and club controls as the multi-club view and the edit state want them.
    void showClubControls();
    void draftToControls();
    void controlsToDraft();
    void showRow(const QVariantMap& row);
    void clearPage();
    void setGender(int index);  // -1: nothing chosen
    void hideCardButtons();
    // The birth or creation date edit that holds a typed date that does not exist.
    QLineEdit* impossibleDateEdit() const;
    void showRefusal(const MemberSaveResult& r);
    QString shownValue(const MemberFieldConflict& conflict) const;
    void focusField(MemberField field, int index);
    void showValidity(int number);
    void showPhoto(int number);
    void fillStatusList();
    void fillProfessionList();
    void blinkDue();
    void stopDueBlink();
    int registrationCountry() const;

    TData& data_;
    MemberContext& context_;
    MemberStore store_;
    std::optional<MemberDraft> draft_;
    std::optional<QVariantMap> shown_;
    AddFieldNameList addFieldNames_;
    std::function<void(bool)> editStateHandler_;
    std::function<void(const QString&)> lookupEditor_;
    std::function<void(int, bool)> cardLinkScreen_;
    ComboListEditor comboListEditor_;
    std::function<std::optional<int>()> memberSearch_;
    std::function<void(int)> activityVisits_;
    std::function<void(int)> reductionsScreen_;
    std::function<void()> basketPayment_;
    QStandardItemModel* acquiredModel_ = nullptr;
    std::function<void(RecordMove)> navigator_;
    QImage pendingPhoto_;
    void applyColumnSizes();
    // The portal panel: the timer runs only while the Internet tab of a shown page is current.
    void followPortalTimer();
    void showPortalOptions(const QVariantMap& portalRow);
    QVariantMap shownPortalRow() const;
    bool portalReadOnly() const;
    std::function<void(int)> duplicatesScreen_;
    DatePicker datePicker_;
    std::function<QDate()> today_;
    std::function<QDateTime()> now_;
    PortFactory encoderPort_;
    std::function<void(const QString&)> captionHandler_;
    ClubViewState clubView_;
    void applyPostCodeAddress(bool fromZipBox);
    void buildFederationPage();
    void showFederationChoices(const QVariantMap& record);
    QVariantMap shownFederationRecord() const;
    bool duplicatesOpen_ = false;
    int shownPvlNo_ = 0;
    bool editing_ = false;
    bool cardReading_ = false;
    int editSerial_ = 0;  // counts every start and end of an edit: a card read belongs to one
    bool cancelBusy_ = false;
    QPointer<QLineEdit> deskDue_;
    bool dueShown_ = false;

    struct Binding {
        QWidget* widget;
        QString column;
        QString component;  // empty: the member row
    };
    std::vector<Binding> bindings_;

public:
    // Toolbar
    QToolButton* sbNew = nullptr;
    QToolButton* sbEdit = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbCancel = nullptr;
    QToolButton* sbDelete = nullptr;
    QLineEdit* edNumQsearch = nullptr;
    QToolButton* btGo = nullptr;
    QWidget* DBNavigator1 = nullptr;
    QToolButton* nbFirst = nullptr;
    QToolButton* nbPrior = nullptr;
    QToolButton* nbNext = nullptr;
    QToolButton* nbLast = nullptr;
    // Header
    QLabel* lbValid = nullptr;
    QLabel* lbPS = nullptr;  // the member's fitness-program links (members/fitness_links.h)
    QLabel* lbFS = nullptr;
    QLabel* lbFl = nullptr;
    QToolButton* bbAct = nullptr;
    QToolButton* bbPlusP = nullptr;   // loyalty points by hand
    QToolButton* sbbasket = nullptr;  // pays the member's basket
    QLineEdit* edDue = nullptr;
    QTimer* timerBlink = nullptr;
    QLabel* fcImPhoto = nullptr;
    QToolButton* sbOpen = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* miFile1 = nullptr;
    QMenu* TWIN1 = nullptr;
    QAction* miAcquire1 = nullptr;
    QToolButton* sbCdDelete = nullptr;
    QToolButton* sbCdCreate = nullptr;
    QToolButton* sbLink = nullptr;
    QToolButton* sbUnLink = nullptr;
    QToolButton* sbLink1 = nullptr;
    QToolButton* sbUnLink1 = nullptr;
    QToolButton* SBFingers = nullptr;
    QToolButton* sbReFinger = nullptr;
    QToolButton* sbDelfinger = nullptr;
    QToolButton* bbBlock = nullptr;
    // Personal data
    QLineEdit* DBEdName = nullptr;
    QLineEdit* DBEdIntj = nullptr;
    QLineEdit* DBName = nullptr;
    QGroupBox* rgGender = nullptr;
    QRadioButton* rbMale = nullptr;
    QRadioButton* rbFemale = nullptr;
    QLineEdit* DBEdBirth = nullptr;
    QLineEdit* DBAdres = nullptr;
    QComboBox* cbZip = nullptr;
    QComboBox* cbCity = nullptr;
    QToolButton* sbZipPlus = nullptr;
    QToolButton* sbCityPlus = nullptr;
    QLineEdit* DBEdNum = nullptr;
    QLineEdit* DBEdbarcode = nullptr;
    QComboBox* dblcbStatus = nullptr;
    QComboBox* DBCBClubs = nullptr;
    QLabel* lbClub = nullptr;
    QToolButton* bbProvClear = nullptr;
    QComboBox* dbCbCoach = nullptr;
    QToolButton* bfdelcoach = nullptr;
    QToolButton* sbEdStatus = nullptr;
    QToolButton* sbEdProf = nullptr;
    QLabel* lbNr = nullptr;
    QLineEdit* edNr = nullptr;
    QToolButton* bbAuto = nullptr;
    QToolButton* sbMulticlub = nullptr;
    QToolButton* sbBelgcard = nullptr;
    QLabel* lblMail = nullptr;
    QLineEdit* edAquired = nullptr;
    QLineEdit* edCoach = nullptr;
    QLineEdit* dbeCreaDate = nullptr;
    QCheckBox* DBCBBlock = nullptr;
    QPlainTextEdit* DBMemo3 = nullptr;
    // Sub-pages
    QTabWidget* PageControl2 = nullptr;
    QWidget* tsPersInfo = nullptr;
    QWidget* tbFinanc = nullptr;
    QWidget* tsAddFields = nullptr;
    QWidget* tsTanning = nullptr;
    QWidget* tbChipcard = nullptr;
    QWidget* tsAcquir = nullptr;
    QTableView* dbgAcquir = nullptr;
    QToolButton* sbDelAcquir = nullptr;
    QToolButton* sbReduct = nullptr;
    QToolButton* sbAddAcquir = nullptr;
    QWidget* tsRelations = nullptr;
    QTableWidget* dbgRelClients = nullptr;
    TLinkedDocsPanel* tsDocs = nullptr;  // the member's documents (sbAddDoc, sbeditDoc, sbDelDoc)
    QToolButton* sbNewRel1 = nullptr;
    QToolButton* sbEdRel1 = nullptr;
    QToolButton* btShowDet1 = nullptr;
    QToolButton* sbDelRel1 = nullptr;
    QLineEdit* DBMail = nullptr;
    QLineEdit* DBPhone = nullptr;
    QLineEdit* DBPhone1 = nullptr;
    QLineEdit* DBFax = nullptr;
    QComboBox* dblcProfession = nullptr;
    QLineEdit* dbEdProf = nullptr;
    QLineEdit* DBBank = nullptr;
    QLineEdit* DBAccount = nullptr;
    QLineEdit* DBDomINC = nullptr;
    QLabel* lblDomIncasso = nullptr;
    QLineEdit* DBAccOwner = nullptr;
    QComboBox* cbAF[10] = {};      // cbAF1..cbAF8, cbAf9, cbAf10
    QLineEdit* DBAdd[10] = {};     // the values of the ten additional fields
    QComboBox* cbSkinType = nullptr;
    QLineEdit* dbeTan[8] = {};     // dbeTan1, dbetan2..dbetan8
    QComboBox* dblcTan[8] = {};    // the sun bed of each slot (ID1..ID8 of the tanning row)
    QToolButton* tanClear[8] = {}; // bbTan, BitBtn6..BitBtn12
    QLineEdit* DBEdTanWeek = nullptr;
    QToolButton* sbSunbenches = nullptr;  // the sun-bench list (the main window's msSunbenches)
    QLineEdit* DBUserName = nullptr;
    QLineEdit* DBPassword = nullptr;
    // The member-portal panel
    QLabel* lbPvlNo = nullptr;
    QLineEdit* DBPvlNo = nullptr;
    QCheckBox* DBMK = nullptr;
    QLineEdit* DBMKStart = nullptr;
    QLineEdit* DBMKEnd = nullptr;
    QToolButton* btMkStart = nullptr;
    QToolButton* btMKPlus = nullptr;
    QLabel* lbParvolo = nullptr;
    QPushButton* btRegPvl = nullptr;
    QTimer* TimerRefreshPVL = nullptr;
    // The federation sub-page. The status line is lbKRBStatus: the page's lbStatus labels the
    // member's status list, whose caption the window's translation sets.
    QWidget* tsKRB = nullptr;
    QTabWidget* pcKRB = nullptr;
    QWidget* tsKRBgeneral = nullptr;
    QWidget* tsCompetition = nullptr;
    QWidget* tsClub = nullptr;
    QWidget* tsStatus = nullptr;
    QLineEdit* DBEdit35 = nullptr;  // FedNo
    QCheckBox* chbvalid = nullptr;  // Valid, never typed
    QCheckBox* chbkrb1 = nullptr;   // Insurance
    QCheckBox* chbkrb2 = nullptr;   // CommercUse
    QCheckBox* chbkrb3 = nullptr;   // news
    QCheckBox* dbcbKRBcard = nullptr;  // KRBCard (central level)
    QLineEdit* DBEdit34 = nullptr;  // StartDate
    QLineEdit* DBEdit36 = nullptr;  // EndDate
    QLineEdit* DBEdit37 = nullptr;  // InsurStart
    QLineEdit* DBEdit38 = nullptr;  // InsurEnd
    QLineEdit* DBEdRanking = nullptr;
    QLineEdit* DBEdCompet = nullptr;
    QLineEdit* DBEdTRanking = nullptr;
    QLineEdit* DBEdTCompet = nullptr;
    QLineEdit* DBEdClubname = nullptr;
    QLabel* lbKRBStatus = nullptr;
    QPushButton* btKRB = nullptr;
    QToolButton* sbKRBprint = nullptr;
};

}  // namespace vd
