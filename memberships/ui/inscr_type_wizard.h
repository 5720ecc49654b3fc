#pragma once
// The inscription type wizard: a new type made one question per page, with a help text for
// every page. The type exists from the moment the wizard opens; closing it in any way before
// the last page removes it with every detail row made meanwhile.
#include "memberships/inscription_types.h"
#include "memberships/ui/type_dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace vd {

class TData;
class TypeSetupPanel;

class TfrmWizInsType : public QDialog {
    Q_OBJECT
public:
    TfrmWizInsType(TData& data, QWidget* owner = nullptr);
    ~TfrmWizInsType() override;

    int typeId() const { return typeId_; }
    bool saved() const { return saved_; }
    int currentPage() const;
    TypeSetupPanel& panel() { return *panel_; }
    WizardAnswers answers() const;

    QStackedWidget* PC = nullptr;
    QPushButton* sbNext = nullptr;
    QPushButton* sbBack = nullptr;
    QPushButton* sbCancel = nullptr;
    QPlainTextEdit* mmHelp = nullptr;
    QLabel* lbNr = nullptr;
    QLabel* lbOnlineHelp = nullptr;
    QCheckBox* cbSeasonIns = nullptr;
    QLineEdit* neNrOfPay = nullptr;
    QCheckBox* cbUseWithRes = nullptr;
    QTableWidget* dbgReductions = nullptr;
    QPushButton* sbAddRed = nullptr;
    QPushButton* sbEdred = nullptr;
    QPushButton* sbDelred = nullptr;
    QTableWidget* dbgMonthRed = nullptr;
    QPushButton* sbMRedNew = nullptr;
    QPushButton* sbMRedEdit = nullptr;
    QPushButton* sbMRedDel = nullptr;

public slots:
    void PCChange();
    void sbNextClick();
    void sbBackClick();
    void sbCancelClick();
    void lbOnlineHelpClick();
    TypeReductionButtons reductionButtons();
    void sbAddRedClick();
    void sbEdredClick();
    void sbDelredClick();
    void sbMRedNewClick();
    void sbMRedEditClick();
    void sbMRedDelClick();

protected:
    void done(int result) override;

private:
    void buildPages();
    // The check of the page being left: the message and the control to focus on a failure.
    bool checkPage(int page);
    void save();
    void refreshReductions();
    void discard();

    TData& data_;
    int typeId_ = 0;
    int nrOfPay_ = 1;
    bool saved_ = false;
    bool discarded_ = false;
    QString helpUrl_;
    InscriptionTypeRecord loaded_;
    TypeSetupPanel* panel_ = nullptr;
    std::vector<StatusReduction> reductions_;
    std::vector<MonthReduction> monthReductions_;
    std::vector<IdName> statuses_;
};

}  // namespace vd
