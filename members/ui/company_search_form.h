#pragma once
// TfrmSearchComp: the company-finding window. A quick search (edSearch with the search-by list
// cbSearch) moves to the first matching company while the user types; the filters and six tabs
// of populations build a search on the companies table (members/company_search.h). The window
// is modal; a caller that wants a company takes chosenCompanyNumber() after it closed with OK
// (Choose, Enter on the quick search, a double click) and positions on that company itself.
#include "members/company_search.h"

#include <QAbstractTableModel>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTableView;

namespace vd {

class TData;

// The rows of a company search as the grid shows them.
class CompanySearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CompanySearchModel(QObject* parent = nullptr);
    void setResult(CompanySearchResult result);
    const CompanySearchResult& result() const { return result_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CompanySearchResult result_;
};

class TfrmSearchComp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSearchComp(TData& data, QWidget* parent = nullptr);
    ~TfrmSearchComp() override;

    // The window while it exists (frmSearchComp); nullptr otherwise.
    static TfrmSearchComp* instance();

    // The company on the selected row; 0 when nothing is listed.
    int selectedNumber() const;
    // The company chosen: the selected one once the window closed with OK, else 0.
    int chosenCompanyNumber() const;
    const CompanySearchResult& result() const { return model_->result(); }
    int currentRow() const;
    void selectRow(int row);

    // The query builder: every filter and the tab.
    void RunSearch();
    CompanySearchCriteria criteria() const;
    CompanySearchBy searchBy() const;
    // Writes the grid's visible columns and every row to an .xlsx file; false (and told) when it
    // could not be written.
    bool exportTo(const QString& path);

    QTableView* dxDBGrid1 = nullptr;
    QLineEdit* edSearch = nullptr;
    QComboBox* cbSearch = nullptr;
    QTabBar* tc = nullptr;
    QPushButton* butSearch = nullptr;
    QPushButton* bbClose = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbExport = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* pmGrid = nullptr;

    QCheckBox* chbEnterBtw = nullptr;
    QDateEdit* dtpEFrom = nullptr;
    QDateEdit* dtpETo = nullptr;
    QComboBox* DBLCBJurForm = nullptr;
    QComboBox* DBLCBGroup = nullptr;
    QComboBox* DBLCBSP = nullptr;
    QComboBox* DBLCBProvince = nullptr;
    QCheckBox* chbHasEmail = nullptr;
    QCheckBox* cbNotDone = nullptr;
    QComboBox* DBLCBStaff = nullptr;
    QComboBox* dbcbInsType = nullptr;
    QComboBox* dbcbInsType1 = nullptr;
    QComboBox* DBLBAdd1 = nullptr;
    QLineEdit* edAF1 = nullptr;
    QComboBox* DBLBAdd2 = nullptr;
    QLineEdit* edAF2 = nullptr;

private:
    void buildUi();
    void fillLists();
    void edSearchChange();
    void exportClick();

    TData& data_;
    CompanySearchModel* model_ = nullptr;
    bool searching_ = false;
};

// Shows the company search modally; the company chosen with OK, nothing on Cancel or when none
// was listed.
std::optional<int> ChooseCompany(TData& data, QWidget* parent);

}  // namespace vd
