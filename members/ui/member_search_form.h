#pragma once
// TfrmSearch: the one member-finding window. A quick search (edSearch with the search-by list
// cbSearch) scrolls the result to the first matching member while the user types; a criteria
// panel and nine tabs of populations build a search on the members table (members/member_search.h).
// The window is modal; its caller reads the chosen member from it (selectedNumber) whatever
// the window closed with, so that Cancel still leaves the selected row.
#include "members/member_search.h"
#include "members/member_search_export.h"

#include <QAbstractTableModel>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTabBar;
class QTableView;
class QTimeEdit;
class QToolButton;

namespace vd {

class MemberContext;

class TData;
struct TableReport;

// The rows of a search result as the grid shows them.
class MemberSearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemberSearchModel(QObject* parent = nullptr);
    void setResult(MemberSearchResult result);
    const MemberSearchResult& result() const { return result_; }
    MemberSearchResult& result() { return result_; }
    void reSort(const SearchOrder& order);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    MemberSearchResult result_;
};

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    // The window starts on the current member when he is listed, else on the first row.
    explicit TfrmSearch(TData& data, QWidget* parent = nullptr, int currentMember = 0);
    ~TfrmSearch() override;

    // The window while it exists (frmSearch); nullptr otherwise.
    static TfrmSearch* instance();

    // The member on the selected row; 0 when the result is empty.
    int selectedNumber() const;
    const MemberSearchResult& result() const { return model_->result(); }
    int currentRow() const;
    void selectRow(int row);

    // The query builder: the top criteria and the tab always, the rest when `detailed`.
    void RunSearch(bool detailed);
    // What the criteria panel holds now.
    MemberSearchCriteria criteria() const;
    SearchBy searchBy() const;

    // ---- The result's exports and print ----
    // The grid's visible columns in the order shown, with their titles.
    std::vector<MemberListColumn> exportColumns() const;
    // The printed list of the result with that title, as bbPrint previews it.
    TableReport listReport(const QString& title) const;
    // ---- end of the exports and print ----

    // Grid
    QTableView* dxDBGrid1 = nullptr;
    // Quick search
    QLineEdit* edSearch = nullptr;
    QComboBox* cbSearch = nullptr;
    QTabBar* tc = nullptr;
    QPushButton* butSearch = nullptr;
    QPushButton* bbClose = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbExport = nullptr;
    QPushButton* bbKRBExp = nullptr;
    QPushButton* bbExpOp = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbAdvanced = nullptr;
    QPushButton* bbProspects = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QScrollArea* sbCriteria = nullptr;

    // Criteria: member
    QComboBox* cbSex = nullptr;
    QComboBox* cbAge = nullptr;
    QSpinBox* EdAge1 = nullptr;
    QComboBox* cbAge1 = nullptr;
    QSpinBox* EdAge2 = nullptr;
    QComboBox* cbPoints = nullptr;
    QSpinBox* nePoints = nullptr;
    QCheckBox* cbPic = nullptr;
    QCheckBox* chbHasReduct = nullptr;
    QCheckBox* chbHasEmail = nullptr;
    QCheckBox* chbHasNoEMail = nullptr;
    QCheckBox* chbHasMobile = nullptr;
    QCheckBox* chbHasNoMobile = nullptr;
    QCheckBox* chbClubCard = nullptr;
    QCheckBox* chbMinCard = nullptr;
    QCheckBox* chbDataCarrier = nullptr;
    QCheckBox* cbBlock = nullptr;
    QCheckBox* cbmess = nullptr;
    QLineEdit* edCompany = nullptr;
    QCheckBox* cbNoCompanyEntered = nullptr;
    QLineEdit* edCity = nullptr;
    QComboBox* dblcLang = nullptr;
    QComboBox* DBLCBStatus = nullptr;
    QComboBox* dblcProfession = nullptr;
    QLineEdit* edProf = nullptr;
    QComboBox* dblcClub = nullptr;
    QComboBox* DBCBClubs = nullptr;
    QComboBox* DBLCBBrought = nullptr;
    QComboBox* dblcSalesPers = nullptr;
    QComboBox* DBCBProvince1 = nullptr;
    QComboBox* DBLookupCBClub1 = nullptr;
    QComboBox* dbCbCoach = nullptr;
    QComboBox* cbBrought = nullptr;
    QSpinBox* neBrought = nullptr;
    QCheckBox* cbHasKelvo = nullptr;
    QCheckBox* cbHasNoKelvo = nullptr;
    QCheckBox* cbKIDIsNotApproved = nullptr;
    // Criteria: inscriptions and memberships
    QComboBox* dbcbInsType = nullptr;
    QComboBox* dbcbInsType1 = nullptr;
    QComboBox* cbPayment = nullptr;
    QComboBox* cbGroups = nullptr;
    QCheckBox* cbMowithNoBA = nullptr;
    QComboBox* cbVisits = nullptr;
    QSpinBox* edVisits = nullptr;
    QComboBox* cbVisits1 = nullptr;
    QSpinBox* edVisits1 = nullptr;
    QComboBox* DBLCStop = nullptr;
    QComboBox* dbcbMembShip = nullptr;
    QLineEdit* edProd = nullptr;
    QToolButton* bbSelProd = nullptr;
    QToolButton* bbDelProd = nullptr;
    // Criteria: dates
    QCheckBox* chbNoVis = nullptr;
    QDateEdit* dtpNoVis1 = nullptr;
    QDateEdit* dtpNoVis2 = nullptr;
    QCheckBox* chbStopPeriod = nullptr;
    QDateEdit* DTPStopFrom = nullptr;
    QDateEdit* DTPStopTo = nullptr;
    QCheckBox* chbStopPeriodEndDate = nullptr;
    QDateEdit* dtpStopEDFrom = nullptr;
    QDateEdit* dtpStopEDTo = nullptr;
    QCheckBox* chbQuit = nullptr;
    QDateEdit* dtpQuitFrom = nullptr;
    QDateEdit* dtpQuitTo = nullptr;
    QCheckBox* chbBirth = nullptr;
    QDateEdit* dtpBirthFrom = nullptr;
    QDateEdit* dtpBirthTo = nullptr;
    QCheckBox* chbEnterBtw = nullptr;
    QDateEdit* dtpEFrom = nullptr;
    QDateEdit* dtpETo = nullptr;
    QCheckBox* cbStartDate = nullptr;
    QDateEdit* dtpStartFrom = nullptr;
    QDateEdit* dtpStartTo = nullptr;
    QCheckBox* cbMStart = nullptr;
    QDateEdit* DTPMStartFrom = nullptr;
    QDateEdit* DTPMStartTo = nullptr;
    QCheckBox* cbMEnd = nullptr;
    QDateEdit* DTPMEndFrom = nullptr;
    QDateEdit* DTPMEndTo = nullptr;
    QCheckBox* cbExpbetw = nullptr;
    QDateEdit* dtpExFrom = nullptr;
    QDateEdit* dtpExTo = nullptr;
    QCheckBox* cbEndBetw = nullptr;
    QDateEdit* dtpEndFrom = nullptr;
    QDateEdit* DTPEndTo = nullptr;
    // Criteria: activity bookings
    QComboBox* dblcActiv1 = nullptr;
    QComboBox* dblcActiv2 = nullptr;
    QDateEdit* dtpBetw1 = nullptr;
    QDateEdit* dtpBetw2 = nullptr;
    QTimeEdit* tebetw1 = nullptr;
    QTimeEdit* tebetw2 = nullptr;
    // Criteria: federation, group messages, follow-ups
    QCheckBox* cbKRB = nullptr;
    QCheckBox* cbCommerce = nullptr;
    QCheckBox* cbnews = nullptr;
    QCheckBox* cbKRBCard = nullptr;
    QCheckBox* cbNoKRBCard = nullptr;
    QCheckBox* cbGroupmess = nullptr;
    QDateEdit* DTPGroupUntil = nullptr;
    QCheckBox* cbKNVB = nullptr;
    QCheckBox* cbNotDone = nullptr;
    QCheckBox* cbDone = nullptr;
    QComboBox* DBLCBStaff = nullptr;
    // Criteria: additional fields
    QComboBox* DBLBAdd1 = nullptr;
    QLineEdit* edAF1 = nullptr;
    QComboBox* DBLBAdd2 = nullptr;
    QLineEdit* edAF2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QWidget* buildCriteria();
    void fillLists();
    void applyDefaults();
    void applyVisibility();
    void cbSearchChange();
    void edSearchChange();
    void updateColumns(bool federation);
    void showCount();
    // ---- The result's exports and print ----
    QString askExportFile();
    void exportList(MemberListExportKind kind);
    void printList();
    // ---- end of the exports and print ----

    TData& data_;
    MemberSearchModel* model_ = nullptr;
    MemberSearchLists lists_;
    bool searching_ = false;
    int selectedProductId_ = 0;
};

// Shows the member search modally and answers the member on its selected row when it closes,
// whatever it closed with; nothing when no member was listed.
std::optional<int> ChooseMember(TData& data, QWidget* parent, int currentMember = 0);

// The member search row of the desk's windows (sbSearch, edNumQsearch, btGo): the member chosen in
// the search window, or the one the typed identification finds (51 when none), becomes the
// program's current member. Nothing without a member context.
void ChooseCurrentMember(TData& data, QWidget* parent, MemberContext* member);
void QuickSearchCurrentMember(const TData& data, MemberContext* member, const QString& typed);
// The same for picking a member for a field (the acquirer): only a member chosen with OK,
// Enter or a double click counts; Cancel or Esc picks nobody.
std::optional<int> PickMember(TData& data, QWidget* parent);
// The same for a whole result (a group message, a batch into a client group): the result shown
// when the window closed with OK, Enter or a double click; nothing on Cancel or Esc.
std::optional<MemberSearchResult> PickSearchResult(TData& data, QWidget* parent);

}  // namespace vd
