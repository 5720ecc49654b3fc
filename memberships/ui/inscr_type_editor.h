#pragma once
// The editor of one inscription type: the head fields above ten pages (general, extra, weekly
// windows, activities, month reductions, status reductions, company split, seasons,
// follow-ups, services). A new type exists from the moment the editor opens, so that its
// detail rows have a type to belong to; leaving without saving removes it with every detail
// row made meanwhile.
#include "memberships/inscription_types.h"
#include "memberships/ui/type_dialogs.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vd {

class TData;
class TypeSetupPanel;

class TfrmInsTypesDet : public QDialog {
    Q_OBJECT
public:
    // isNew: makes a new type; otherwise edits the type `typeId`.
    TfrmInsTypesDet(TData& data, QWidget* owner, bool isNew, int typeId = 0);
    ~TfrmInsTypesDet() override;

    int typeId() const { return typeId_; }
    bool saved() const { return saved_; }
    TypeSetupPanel& panel() { return *panel_; }

    QTabWidget* PageControl1 = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbAdv = nullptr;
    QTableWidget* dbgReductions = nullptr;
    QPushButton* sbAddRed = nullptr;
    QPushButton* sbEdred = nullptr;
    QPushButton* sbDelred = nullptr;
    QTableWidget* dbgMonthRed = nullptr;
    QPushButton* sbMRedNew = nullptr;
    QPushButton* sbMRedEdit = nullptr;
    QPushButton* sbMRedDel = nullptr;
    QTableWidget* dbgFollowUps = nullptr;
    QPushButton* btaddfollowup = nullptr;
    QPushButton* btEditFollowup = nullptr;
    QPushButton* btDeleteFollowup = nullptr;
    QPushButton* btOpenAttach = nullptr;
    QTableWidget* dbgServices = nullptr;
    QPushButton* btAddService = nullptr;
    QPushButton* btDelService = nullptr;

public slots:
    void bbSaveClick();
    void bbCancelClick();
    void cbTypeChange();
    void cbPeriodChange();
    void dbcbCompanyClick();
    void PageControl1Change();
    void bbAdvClick();
    TypeReductionButtons reductionButtons();
    void sbAddRedClick();
    void sbEdredClick();
    void sbDelredClick();
    void sbMRedNewClick();
    void sbMRedEditClick();
    void sbMRedDelClick();
    void btaddfollowupClick();
    void btEditFollowupClick();
    void btDeleteFollowupClick();
    void btOpenAttachClick();
    void btAddServiceClick();
    void btDelServiceClick();

protected:
    void done(int result) override;

private:
    void buildPages();
    void refreshDetails();
    void editFollowUp(const FollowUp& row);

    TData& data_;
    bool isNew_;
    int typeId_ = 0;
    bool saved_ = false;
    bool discarded_ = false;
    QString origName_;
    InscriptionTypeRecord loaded_;
    TypeSetupPanel* panel_ = nullptr;
    QWidget* companyPage_ = nullptr;
    std::vector<StatusReduction> reductions_;
    std::vector<MonthReduction> monthReductions_;
    std::vector<FollowUp> followUps_;
    std::vector<TypeService> services_;
    std::vector<IdName> statuses_;
};

}  // namespace vd
