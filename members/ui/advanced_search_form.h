#pragma once
// TfrmAdvsearch: the member search's search on imported fields. One column of the import table,
// an operator and a value (a date for a date column, else a text) filter the imported members;
// the window opens listing all of them. Its result is the member search's afterwards, so that
// the member search and its caller take the chosen member from there as usual.
#include "members/advanced_search.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vd {

class TData;

// The members found with their imported values, as the grid shows them.
class AdvancedSearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AdvancedSearchModel(QObject* parent = nullptr);
    void setResult(AdvancedSearchResult result);
    const AdvancedSearchResult& result() const { return result_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    AdvancedSearchResult result_;
};

class TfrmAdvsearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdvsearch(TData& data, QWidget* parent = nullptr);

    // Runs the search with the chosen column, operator and value.
    void Search();
    ImportCondition condition() const;
    const AdvancedSearchResult& result() const { return model_->result(); }
    // The member on the selected row; 0 when nothing is listed.
    int selectedNumber() const;

    QComboBox* cbFields = nullptr;
    QComboBox* cbPar = nullptr;
    QDateEdit* dtp = nullptr;
    QLineEdit* edpar = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* bbClose = nullptr;
    QTableView* DBGrid1 = nullptr;

private:
    void cbFieldsChange();

    TData& data_;
    AdvancedSearchModel* model_ = nullptr;
    std::vector<ImportColumn> columns_;
};

}  // namespace vd
