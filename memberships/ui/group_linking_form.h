#pragma once
// TfrmgroupLinking: gives every member found by the member search an inscription of one type
// from one start date, through the inscription form's save (handed in by the caller), with a
// progress window that can stop the run between two members.
#include "memberships/group_linking.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace vd {

class TData;

class TfrmgroupLinking : public QDialog {
    Q_OBJECT
public:
    TfrmgroupLinking(TData& data, GroupInscriptionSave save, QWidget* owner = nullptr);

    // The members the last search found, in its order.
    const std::vector<int>& foundMembers() const { return found_; }
    void setFoundMembers(std::vector<int> numbers);  // what a search gives
    int chosenType() const;

    void sbSearchClick();
    void btLinkClick();

    QLabel* lbType = nullptr;
    QComboBox* DBLCBInsTypes = nullptr;
    QLabel* lbStart = nullptr;
    QDateEdit* DTP = nullptr;
    QPushButton* sbSearch = nullptr;
    QLabel* lbFound = nullptr;
    QPushButton* btLink = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    GroupInscriptionSave save_;
    std::vector<int> found_;
};

}  // namespace vd
