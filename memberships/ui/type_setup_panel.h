#pragma once
// The controls that the inscription type editor and the type wizard share, made once with the
// component names both screens use, with the loading of a type into them and the reading of a
// type back: the bound fields, the choice lists, the weekly grid, the activity list and the
// season list. Each screen places them on its own pages.
#include "memberships/inscription_types.h"

#include <QObject>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace vd {

class TData;

class TypeSetupPanel : public QObject {
    Q_OBJECT
public:
    // weekdayHeaders: the editor's grid shows the weekday names above the columns.
    TypeSetupPanel(TData& data, QWidget* parent, bool weekdayHeaders);

    // The lists from the captions and the club's rows (payment list by the club's country,
    // statistics groups, companies, ledger numbers; only inscription ledgers for the wizard).
    void fillChoiceLists(bool inscriptionLedgersOnly);
    // The bound fields and list positions of a stored type.
    void loadType(const InscriptionTypeRecord& type);
    // The bound fields back into a type (the choices and derived fields come from choices()).
    void storeFields(InscriptionTypeRecord& type) const;
    TypeChoices choices() const;

    // The weekly grid.
    void loadWeekWindows(const std::vector<WeekWindow>& windows);
    WeekGrid weekGrid() const;
    // The activity list and its rows (row 0 the fitness row).
    void loadActivityRights(const std::vector<ActivityRight>& rights);
    std::vector<ActivityRight> activityRights() const;
    // The season list.
    void loadSeasons(const std::vector<SeasonItem>& items);
    std::vector<SeasonItem> seasons() const { return seasons_; }
    bool addSeason(const SeasonItem& season);
    bool hasCompanyChosen() const;
    bool hasCompanies() const;

    // Head and general fields.
    QLineEdit* Name = nullptr;
    QLineEdit* CODE = nullptr;
    QComboBox* cbType = nullptr;
    QCheckBox* Active = nullptr;
    QLineEdit* MaxPeriod = nullptr;
    QComboBox* cbUnits = nullptr;
    QLineEdit* PaymentPeriod = nullptr;
    QLineEdit* Expdays = nullptr;
    QComboBox* cbExpUnits = nullptr;
    QCheckBox* cbRestart = nullptr;
    QCheckBox* Restart1 = nullptr;
    QCheckBox* RecalcSeason = nullptr;
    QCheckBox* Month1 = nullptr;
    QCheckBox* WithoutMShip = nullptr;
    QCheckBox* RestartVisitsAfter = nullptr;
    QCheckBox* ShowVisDone = nullptr;
    QCheckBox* Once = nullptr;
    QCheckBox* NotShowEndDate = nullptr;
    QCheckBox* Age18 = nullptr;
    QComboBox* dbcbCompany = nullptr;
    QPushButton* bbCompany = nullptr;
    QLineEdit* neHrs = nullptr;
    QLineEdit* neMin = nullptr;
    QLineEdit* Bonusdays = nullptr;
    QLineEdit* MaxStop = nullptr;
    QLineEdit* VisitsPerWeek = nullptr;
    QLineEdit* MaxVisitsperMonth = nullptr;
    QLineEdit* MaxVisits = nullptr;
    QLineEdit* Points = nullptr;
    QComboBox* cbGroups = nullptr;
    QComboBox* cbPayment = nullptr;
    QLabel* lbPrice = nullptr;
    QLineEdit* AmountInclVAT = nullptr;
    QLineEdit* VATPercent = nullptr;
    QComboBox* BkNr = nullptr;
    QLineEdit* AdvancedPayment = nullptr;
    QLineEdit* VAT3 = nullptr;
    QComboBox* BookNr1 = nullptr;
    QLineEdit* AmountInclVat1 = nullptr;
    QLineEdit* VAT2 = nullptr;
    QComboBox* BookNr3 = nullptr;
    QLineEdit* AdvancedPayment1 = nullptr;
    QLineEdit* VAT4 = nullptr;
    QComboBox* BookNr2 = nullptr;
    QLineEdit* AmountInclVat2 = nullptr;
    QCheckBox* VIP = nullptr;
    QCheckBox* Student = nullptr;
    QCheckBox* AddVisitsToRestarted = nullptr;
    QCheckBox* StartRenewedNow = nullptr;
    QLineEdit* ActPrice = nullptr;
    QLineEdit* FreeMinutes = nullptr;
    QCheckBox* Contract = nullptr;
    QCheckBox* UseAdvPaymRenewed = nullptr;
    QCheckBox* NoReduction = nullptr;
    // Extra: services per week and access levels.
    QLineEdit* Aerobics = nullptr;
    QLineEdit* Sunbench = nullptr;
    QLineEdit* Wirpool = nullptr;
    QLineEdit* PersTrainer = nullptr;
    QLineEdit* Massage = nullptr;
    QCheckBox* Fitness = nullptr;
    QCheckBox* GroupLessons = nullptr;
    QCheckBox* Sauna = nullptr;
    QCheckBox* Sunbeds = nullptr;
    // Company split.
    QLineEdit* PriceCompPart = nullptr;
    QLineEdit* AdvCompPart = nullptr;
    QLabel* PriceClientPart = nullptr;
    QLabel* AdvClientPart = nullptr;
    // Weekly windows.
    QTableWidget* sgWeek = nullptr;
    QLineEdit* edMFrom = nullptr;
    QLineEdit* edMTo = nullptr;
    QLineEdit* edEFrom = nullptr;
    QLineEdit* edETo = nullptr;
    QPushButton* bbDefault = nullptr;
    // Activities.
    QTreeWidget* cbActivities = nullptr;
    QPushButton* bbEdit = nullptr;
    QLineEdit* MaxResDays = nullptr;
    // Seasons.
    QTreeWidget* lv = nullptr;
    QPushButton* sbAddSeason = nullptr;
    QPushButton* sbDelSeason = nullptr;

public slots:
    void bbDefaultClick();
    // Fills a cell: the first window row with the morning edits, the second with the evening's.
    void sgWeekSelectCell(int row, int column);
    void sgWeekClearCell();
    void bbEditClick();
    void sbAddSeasonClick();
    void sbDelSeasonClick();
    void bbCompanyClick();
    void updateTotals();

signals:
    void companyChanged(bool chosen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSeasons();

    TData& data_;
    QWidget* parent_;
    std::vector<int> ledgerIds_;
    std::vector<SeasonItem> seasons_;
};

}  // namespace vd
