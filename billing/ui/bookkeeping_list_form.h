#pragma once
// TfrmBookKeepNo: the list of the bookkeeping numbers that are not removed, where numbers are
// made, edited (a changed number is renumbered wherever it is booked to) and removed after a
// question.
#include "billing/bookkeeping_numbers.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace vd {

class TData;

class TfrmBookKeepNo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBookKeepNo(TData& data, QWidget* parent = nullptr);

    void sbNewClick();
    void sbEditClick();
    void sbDelClick();
    // The numbers listed now.
    const std::vector<BookkeepingNumber>& numbers() const { return numbers_; }

    QTableView* DBGridBookNo = nullptr;
    QToolButton *sbNew = nullptr, *sbEdit = nullptr, *sbDel = nullptr;
    QPushButton* bbClose = nullptr;

private:
    // The list read again, number `current` current (else the row at the same place).
    void refresh(int current);
    int currentNumber() const;

    TData& data_;
    std::vector<BookkeepingNumber> numbers_;
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vd
