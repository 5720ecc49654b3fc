#pragma once
// TfrmInscr: the inscription form. Desk staff sell a member or a company an inscription of a
// type, or look at and change an existing one. Choosing a type fills the new inscription from
// it (memberships/inscription_choice.h); the week tab edits the weekly entry windows. Callers
// that drive the form without showing it (group linking, the cash register, an import) create
// it, call setSubscrID and DBLCBInsTypesClick, then save.
#include "memberships/inscription_choice.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace vd {

class TData;
class TContractPage;
class TWeekGrid;

// Whose inscription the form works on: the member (or the company, for a company's own
// inscription) and, when editing, the inscription.
struct InscriptionFormKeys {
    int memberNumber = 0;
    int companyNumber = 0;
    int inscriptionId = 0;  // the inscription edited; 0 for a new one
};

class TfrmInscr : public QDialog {
    Q_OBJECT
public:
    TfrmInscr(TData& data, bool isNew, bool forCompany, const InscriptionFormKeys& keys, QWidget* parent = nullptr);
    ~TfrmInscr() override;

    // The form while it exists (frmInscr); nullptr otherwise.
    static TfrmInscr* instance();

    // The date picker of the date buttons (a calendar by default); nothing when cancelled.
    using DatePicker = std::function<std::optional<QDate>(QWidget* parent, const QDate& shown)>;
    static void setDatePicker(DatePicker picker);

    // The rules of the engine a type choice draws on; standardInscriptionRuleHooks by default.
    void setRuleHooks(InscriptionRuleHooks hooks) { hooks_ = std::move(hooks); }
    // What btOk runs once the week grid is valid; true when saved. Without one btOk stays
    // disabled.
    using SaveHandler = std::function<bool(TfrmInscr& form)>;
    void setSaveHandler(SaveHandler handler);

    // Chooses a type as a caller driving the form does (false when the offered types hold
    // none of that ID); DBLCBInsTypesClick then applies it.
    bool setSubscrID(int typeId);
    // Sets the new inscription's start date as such a caller does, before the type choice.
    void setStartDate(const QDate& start);
    void DBLCBInsTypesClick(TypeChoiceTrigger trigger = TypeChoiceTrigger::Fresh);
    // A form driven without being shown keeps its type choice's refusals instead of showing
    // them: the last one stays readable (0 when the last choice was made).
    void setQuietRefusals(bool quiet) { quietRefusals_ = quiet; }
    int lastTypeChoiceRefusal() const { return lastRefusal_; }
    void cbStartYearChange();
    void sbStartDateClick();
    void sbExpDateClick();
    void sbStartPayClick();
    void sbStoprenewClick();
    // The end date picked by the user; the warning date follows from the type's Expdays.
    void sbEndClick();
    void applyPickedEndDate(const QDate& picked);
    // Shifts the stored inscription by the months of neShift after question 92; the dates and
    // the due dates of the payment rows not yet booked move at once.
    void btShiftClick();
    // The start-date button after the pick: recompute and, when the start moved back into an
    // earlier month of a monthly type, ask whether those months stay unpaid (question 317).
    void applyPickedStartDate(const QDate& picked);

    // The week grid (see memberships/ui/week_grid.h).
    void LoadWeekGrid();
    void LoadWeekGridFromType();
    void ClearWeekGrid();
    bool IsWeekGridEmpty() const;
    // The windows to write for the inscription `inscriptionId`, every cell checked first.
    WeekGridRows weekWindowRows(int inscriptionId) const;

    // Change tracking: the shown values kept at opening, and the captions of the labels whose
    // value differs now, in the order the edit log lists them.
    void KeepShownValues();
    QStringList changedShownValues() const;

    // The row as the form shows it, with the user's edits.
    InscriptionRecord row() const;
    // An existing inscription as it was loaded (or last saved); the save writes what changed
    // since.
    const InscriptionRecord& loadedRow() const { return loaded_; }
    // After another desk saved the same inscription: the values this edit left alone take the
    // stored ones, the typed ones stay, and the stored row counts as loaded.
    void rebaseOnStored(const InscriptionRecord& stored);
    // The type's name as the form shows it.
    QString shownTypeName() const;
    const InscriptionTypeRecord* chosenType() const;
    const InscriptionFormKeys& keys() const { return keys_; }
    bool isNew() const { return isNew_; }
    bool forCompany() const { return forCompany_; }
    bool ready() const { return ready_; }
    int paymentChoice() const;
    int freePeriods() const { return freePeriods_; }
    double reductionPercent() const { return reductionPercent_; }
    Money seasonDeduction() const { return seasonDeduction_; }
    const std::vector<InscriptionTypeRecord>& offeredTypes() const { return types_; }

    // The inscription a save of a new one wrote; the form then works on it (its contract page).
    void setSavedInscription(int inscriptionId);
    // True when the type needs no contract reservations or every booking group of it has one;
    // otherwise message 179 with the first group's name, and false.
    bool ContractReservationsComplete();
    // Every count, amount and percentage field empty or readable as its number; else the first
    // that is not gets the focus and a message naming it, and false.
    bool numbersReadable();
    // After a save that left a group without contract reservations: the form stays open on the
    // contract page, and OK only checks again.
    bool inContractStep() const { return contractStep_; }

    QComboBox* DBLCBInsTypes = nullptr;
    QCheckBox* dbchVIP = nullptr;
    QLineEdit* dbedscan = nullptr;
    QToolButton* sbPrint = nullptr;
    QLabel* lbbarcode = nullptr;
    QLabel* lbPayment = nullptr;
    QComboBox* cbPayment = nullptr;
    QLabel* lbCompany = nullptr;
    QLineEdit* dbeCompany = nullptr;
    QLabel* lbShift = nullptr;
    QSpinBox* neShift = nullptr;
    QPushButton* btShift = nullptr;
    QLineEdit* DBStartInsc = nullptr;
    QToolButton* sbStartDate = nullptr;
    QLineEdit* DBEndInsc = nullptr;
    QToolButton* sbEnd = nullptr;
    QLineEdit* DBEndAbo = nullptr;
    QToolButton* sbExpDate = nullptr;
    QLineEdit* DBSTARTPAY = nullptr;
    QToolButton* sbStartPay = nullptr;
    QCheckBox* chbRestart = nullptr;
    QLabel* lbStartyear = nullptr;
    QComboBox* cbStartYear = nullptr;
    QLineEdit* dbeStoprenew = nullptr;
    QToolButton* sbStoprenew = nullptr;
    QLineEdit* DBEMax = nullptr;
    QLineEdit* DBEdWeek = nullptr;
    QLineEdit* DBEdit1 = nullptr;
    QLineEdit* dbBonus = nullptr;
    QLineEdit* DBEdit2 = nullptr;
    QLineEdit* DBPriceInclVat = nullptr;
    QLineEdit* DBVat = nullptr;
    QLineEdit* DBEdit10 = nullptr;
    QLineEdit* DBEdit13 = nullptr;
    QLineEdit* DBEdit8 = nullptr;
    QLineEdit* DBEdit9 = nullptr;
    QLineEdit* DBEdit11 = nullptr;
    QLineEdit* DBEdit12 = nullptr;
    QLabel* lbRest = nullptr;
    QLineEdit* DBEdRest = nullptr;
    QLabel* lbRest1 = nullptr;
    QLineEdit* dbedRest1 = nullptr;
    QLabel* lbRestarted = nullptr;
    QFrame* pnCompSplit = nullptr;
    QLineEdit* edCompPrice = nullptr;
    QLineEdit* edCompAdv = nullptr;
    QLineEdit* edClientPrice = nullptr;
    QLineEdit* edClientAdv = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QTabWidget* PC = nullptr;
    QWidget* tsWeekly = nullptr;
    QWidget* tsExtraData = nullptr;
    QWidget* tsComments = nullptr;
    QWidget* tsContract = nullptr;
    TContractPage* contractPage = nullptr;
    TWeekGrid* weekGrid = nullptr;
    QSpinBox* dbAerobics = nullptr;
    QSpinBox* dbSunbench = nullptr;
    QSpinBox* dbWirpool = nullptr;
    QSpinBox* dbPersTrainer = nullptr;
    QSpinBox* dbMassage = nullptr;
    QCheckBox* chbFitness = nullptr;
    QCheckBox* chbGroupLessons = nullptr;
    QCheckBox* chbSauna = nullptr;
    QCheckBox* chbSunbeds = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    void buildControls();
    void TranslateCaptions();
    void openNew();
    void openExisting();
    void applyRights();
    void showRow();
    void showCompanyShare(bool shown);
    void showPayingCompany(int companyNumber);  // the company's name in dbeCompany
    void fillSeasonYears(const std::vector<int>& years);
    void btOkClick();
    void chbRestartClick();
    QStringList shownValues() const;
    void pickInto(QDate InscriptionRecord::*field);
    void showContractPage();
    void enterContractStep();

    TData& data_;
    InscriptionFormKeys keys_;
    InscriptionRuleHooks hooks_;
    SaveHandler saveHandler_;
    std::vector<InscriptionTypeRecord> types_;
    InscriptionRecord row_;
    InscriptionRecord loaded_;
    bool isNew_ = false;
    bool forCompany_ = false;
    bool ready_ = false;
    bool quietRefusals_ = false;
    int lastRefusal_ = 0;
    bool keepPaymentChoice_ = false;
    bool contractStep_ = false;
    int freePeriods_ = 0;
    double reductionPercent_ = 0;
    Money seasonDeduction_;
    QStringList keptValues_;
    QList<QLabel*> trackedLabels_;
};

}  // namespace vd
