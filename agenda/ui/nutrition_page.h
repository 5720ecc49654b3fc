#pragma once
// The nutrition page of the main window (tsNutri): a member's fitness and nutrition test on three
// sub-pages (weight and body, the energy calculation with the menu choices, the additional
// measures), with its toolbar commands: new, edit, save, cancel, the overview of the member's
// tests and the print commands. Everything a test does is the editor's (NutritionTestEditor):
// the page shows its test and choices, writes what the coach types into them, runs the step of an
// edit the coach leaves (or presses Enter in), shows the message it returns and focuses where it
// says. The test-type dialog and the overview of the member's tests are here too.
#include "agenda/nutrition_test_editor.h"
#include "agenda/body_scale.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace vd {

class TData;
class TanitaScaleWindow;

// The print commands the page offers; each is handed the page as owner, the member and the
// current test's ID (the page stored an edit in progress first). A command left empty keeps its
// button disabled.
struct NutritionPageCommands {
    // The full print; true when the week of menus could not be made and nothing was printed (the
    // test then goes back into editing).
    std::function<bool(QWidget* owner, int member, int testId)> fullPrint;
    std::function<void(QWidget* owner, int member, int testId)> anamnesis;
    std::function<void(QWidget* owner, int member, int testId)> evolution;
    // A free text page: 401, 402 or 403.
    std::function<void(QWidget* owner, int page)> freePage;
    // The overview's Print: the test report of the chosen test.
    std::function<void(QWidget* owner, int member, int testId)> testReport;
};

// The test-type dialog of a new test while Bodygem tests are offered: a standard test or a
// Bodygem test, the second preselected.
class TfrmSelTestType : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelTestType(QWidget* parent = nullptr);
    // 0 a standard test, 1 a Bodygem test.
    int choice() const;

    QGroupBox* rgTestType = nullptr;
    QRadioButton* rbStandard = nullptr;
    QRadioButton* rbBodygem = nullptr;
    QPushButton* bbOK = nullptr;
};

// The overview of a member's tests: their count, a grid of them, Remove (asks 393), Print (the
// test report), Detail (closes with the chosen test current) and Close (the first test current).
class TfrmOverNutri : public QDialog {
    Q_OBJECT
public:
    TfrmOverNutri(TData& data, int member, const QString& fullName, NutritionPageCommands commands,
                  QWidget* parent = nullptr);
    // The test the page shows after the form closed: the chosen one after Detail, else nothing
    // (the member's first test).
    std::optional<NutritionTest> chosen() const { return chosen_; }
    int count() const { return int(tests_.size()); }

    QLineEdit* edCount = nullptr;
    QTableWidget* dbgTests = nullptr;
    QPushButton* bbRemove = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbDetail = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbRemoveClick();
    void bbPrintClick();
    void bbDetailClick();

private:
    void fill();
    const NutritionTest* current() const;

    TData& data_;
    int member_;
    NutritionPageCommands commands_;
    std::vector<NutritionTest> tests_;
    std::vector<NutritionMenuType> menuTypes_;
    std::optional<NutritionTest> chosen_;
};

class TNutritionPage : public QWidget {
    Q_OBJECT
public:
    explicit TNutritionPage(TData& data, QWidget* parent = nullptr);
    ~TNutritionPage() override;

    void setCommands(NutritionPageCommands commands);
    // The member shown: his first test is browsed; an edit in progress is dropped. 0 (or a
    // number no member has) leaves the page disabled with nothing to do.
    void setMember(int number);
    int member() const { return member_ ? member_->number : 0; }
    // The page is shown: the member's tests read anew unless one is being edited.
    void refresh();
    // Stands in for the scale's serial port (tests).
    void setScaleLink(TanitaScale::LinkFactory makeLink) { scaleLink_ = std::move(makeLink); }

    const NutritionTestEditor* editor() const { return editor_.get(); }
    bool NutritionEditFlag() const { return editor_ && editor_->NutritionEditFlag(); }

    // The toolbar commands, in toolbar order (the basic-print drop-down among them).
    QList<QAction*> toolbarActions() const;

    // Toolbar commands
    void sbAddNutriClick();
    void sbEditNutriClick();
    void sbNutriSaveClick();
    void sbNutriCancelClick();
    void atbNutriOverviewClick();
    void Print1Click();
    void Anamnese1Click();
    void Evolution1Click();
    void basicPrintClick(int page);
    // Page buttons
    void bbNextClick();
    void bbNext3Click();
    void bbPrevClick();
    void bbPrev3Click();
    void btTanitaClick();
    // Moves to sub-page `to`; leaving the first page while editing runs the editor's steps and
    // stays when they refused. Whether the page changed.
    bool changeSubPage(int to);

    QAction* sbAddNutri = nullptr;
    QAction* sbEditNutri = nullptr;
    QAction* sbNutriSave = nullptr;
    QAction* sbNutriCancel = nullptr;
    QAction* atbNutriOverview = nullptr;
    QAction* Print1 = nullptr;
    QAction* Anamnese1 = nullptr;
    QAction* Evolution1 = nullptr;
    QAction* sbBasicPrint = nullptr;
    QMenu* pmBasicPrint = nullptr;
    QList<QAction*> basicPrints;  // Print 1, 2, 3 (tags 401..403)

    QTabWidget* pcNutri = nullptr;
    // Page 1: weight and body
    QLineEdit *edDate = nullptr, *edTime = nullptr, *edLength = nullptr, *edWeight = nullptr, *edBMI = nullptr;
    QLineEdit *edBiceps = nullptr, *edTriceps = nullptr, *edBelly = nullptr, *edBack = nullptr;
    QLineEdit *edCurBodyFat = nullptr, *edBodyMass = nullptr, *edLeanMass = nullptr, *edWater = nullptr;
    QLineEdit *edDesBodyFat = nullptr, *edDesWeight = nullptr;
    QLineEdit *edRestPulse = nullptr, *edThreshold = nullptr;
    QLineEdit *edFatMin = nullptr, *edFatMax = nullptr, *edCardioMin = nullptr, *edCardioMax = nullptr;
    QLineEdit *edCondiMin = nullptr, *edCondiMax = nullptr;
    QPushButton* btTanita = nullptr;
    QLabel* LbWait = nullptr;
    QPushButton* bbNext = nullptr;
    // Page 2: the energy need and the menus
    QGroupBox *rgProf = nullptr, *rgActivit = nullptr, *rgSport = nullptr, *rgAerobic = nullptr, *rgStress = nullptr;
    QLineEdit *edLabRaisePerc = nullptr, *edBasicMetab = nullptr, *edSportRaise = nullptr, *edSpecificEf = nullptr;
    QLineEdit *edLabourRaise = nullptr, *edNeedEnergy = nullptr;
    QLabel *lbNeedEnergy = nullptr, *lbCalGroup = nullptr, *lbTypeMenu = nullptr, *lbClientPref = nullptr;
    QComboBox* cbCalGroup1 = nullptr;
    QComboBox* cbTypeMenu = nullptr;
    QGroupBox* rgWeightCond = nullptr;
    QComboBox *cbType1 = nullptr, *cbType3 = nullptr, *cbType4 = nullptr;
    QPushButton *bbdel1 = nullptr, *bbbdel2 = nullptr, *bbbdel3 = nullptr;
    QLineEdit* edMenuCount = nullptr;
    QLabel *lbPrevTest = nullptr, *lbPrevkcal = nullptr;
    QLineEdit *edPrevKcal = nullptr, *edPrevLabRaise = nullptr, *edPrevNeedEnergy = nullptr;
    QComboBox* cbPrevTypeMenu = nullptr;
    QPushButton *bbPrev = nullptr, *bbNext3 = nullptr;
    // Page 3: the additional measures
    QGroupBox* gbAddMeas = nullptr;
    QComboBox* cbBody = nullptr;
    QPlainTextEdit *meInjuries = nullptr, *meDetails = nullptr;
    QPushButton* bbPrev3 = nullptr;

signals:
    // A test was stored or removed (the member's tests changed).
    void testsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct NumberField;
    void build();
    void buildWeightPage(QWidget* page);
    void buildCalculationPage(QWidget* page);
    void buildMeasuresPage(QWidget* page);
    QLineEdit* numberEdit(QWidget* parent, const char* name, std::optional<double> NutritionTest::*num,
                          std::optional<int> NutritionTest::*integer = nullptr, int decimals = -1, bool computed = false);
    QGroupBox* radioGroup(QWidget* parent, const char* name, int caption, const std::vector<int>& items);

    void showTest();
    void collect();
    void showChoices();
    void collectChoices();
    void setEditing(bool on);
    void updateCommands();
    void runStep(QObject* edit, bool enter);
    void showStep(const NutritionStep& step);
    void focusControl(NutritionControl control);
    void afterEdit();
    void reloadFirstTest();
    template <typename Command>
    bool mayPrint(const Command& command) const;
    void onSubPageChanged(int index);
    void refreshMenuCount();
    QLineEdit* unreadableEdit() const;
    bool typedValuesReadable();
    void fillMenuTypes();

    TData& data_;
    NutritionPageCommands commands_;
    std::optional<NutritionMember> member_;
    std::unique_ptr<NutritionTestEditor> editor_;
    std::vector<NumberField> fields_;
    std::vector<QWidget*> marked_;          // what a test edit may change
    std::vector<QLineEdit*> energyEdits_;   // marked only when the editor says so
    std::vector<NutritionMenuType> menuTypes_;
    TanitaScale::LinkFactory scaleLink_;
    QPointer<TanitaScaleWindow> scale_;
    int subPage_ = 0;
    bool scaleHidden_ = false;  // the next buttons hid the scale button
    bool busy_ = false;  // a step is showing its message or moving the focus
    bool reverting_ = false;
};

}  // namespace vd
