/*
 * Builds and runs the page on which a coach views, types and stores a member's nutrition tests,
 * with its overview dialog and test-type dialog. A NutritionTestEditor holds the test and does the
 * calculations: showTest() copies the test into the controls, collect() copies the controls back,
 * and in between the editor's steps fill derived values. Controls register in fields_, marked_ and
 * energyEdits_ as they are built, and the show, collect and lock loops run over those lists.
 * Leaving an edit or pressing Enter goes through eventFilter() to runStep(). The flags busy_ and
 * reverting_ keep focus and tab changes made by the code itself from being taken for the coach's.
 * Typed values must pass typedValuesReadable() before a save or before leaving the first tab
 * during an edit.
 */
#include "agenda/ui/nutrition_page.h"

#include "agenda/agenda_log.h"
#include "agenda/client_menus.h"
#include "agenda/ui/tanita_scale_window.h"
#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/edit_fields.h"
#include "core/ui/error_boundary.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"

#include <QAction>
#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// The kCaption numbers go through GetCaption and the kMsg numbers through the message calls, also
// where a message text serves as a label, as with LbWait and lbMenuCount.
constexpr int kCaptionTestType = 2085, kCaptionStandardTest = 2086;
constexpr int kCaptionAnamnesis = 2084, kCaptionTestCount = 2131, kCaptionPrint = 30, kCaptionRemove = 2132;
constexpr int kCaptionDetails = 819, kCaptionDetailButton = 176, kCaptionClose = 92, kCaptionOK = 100;
constexpr int kCaptionEvolution = 2083, kCaptionBasic = 2082, kCaptionOverview = 493;
constexpr int kCaptionNew = 27, kCaptionEdit = 26, kCaptionSave = 29, kCaptionCancel = 31;
constexpr int kMsgScaleWaiting = 7224;  // the waiting label while the scale measures
constexpr int kMsgMenuCount = 7225;     // the label of the member's menu count
constexpr int kMsgNotANumber = 7226;    // a typed value is no number, or the date no date
constexpr int kMsgSaveBeforeMemberChange = 7227;  // the test being typed is not stored yet
// Used both to write dates into the page and to read them back, so a change here alters what the
// coach must type: 05-03-2024 is 5 March.
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

// A number as the page shows it: at most `decimals` decimals without trailing zeros ("###0.##"),
// or as it is (-1).
QString shown(double v, int decimals) {
    // Ten significant digits without padding: 72.5 stays "72.5" and 80 stays "80", so a typed
    // value comes back as it was entered, with a point for a comma.
    if (decimals < 0) return QString::number(v, 'g', 10);
    QString s = QString::number(v, 'f', decimals);
    // The test for a point protects whole numbers: with 0 decimals 120 gives "120", and stripping
    // zeros from that would leave "12".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        // With 2 decimals 22.50 ends as "22.5", while 80.00 is first stripped to "80." and loses
        // its point here.
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// What the coach typed as a number (a point or a comma); blank or no number is empty.
std::optional<double> typed(const QString& text) { return parseDecimalNumber(text); }

// The parent owns the label; the object name lets other code find it with findChild.
QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Relies on radioGroup(), which makes its QButtonGroup a child of the box. The callers use the
// result without a null test, so pass boxes made there.
QButtonGroup* buttonsOf(QGroupBox* box) { return box->findChild<QButtonGroup*>(); }

// The button ids are positions from 0, so this is the index of the choice, or -1 when nothing is
// checked.
int checkedIndex(QGroupBox* box) { return buttonsOf(box)->checkedId(); }

// Checks the button at `index`; an index without a button, such as -1 for "not chosen", leaves the
// whole group unchecked.
void checkIndex(QGroupBox* box, int index) {
    QButtonGroup* g = buttonsOf(box);
    if (QAbstractButton* b = g->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are cleared and then restored.
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons()) b->setChecked(false);
    g->setExclusive(true);
}

// An index outside the list becomes -1, which shows the combo without a selection instead of
// leaving the former one standing.
void setComboIndex(QComboBox* cb, int index) { cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1); }

// Read-only edits take the colour of what they stand on, editable ones the window colour.
void setEditable(QLineEdit* e, bool editable) {
    // The edit is made read-only rather than disabled, so its text can still be selected and
    // copied.
    e->setReadOnly(!editable);
    QPalette p = e->palette();
    const QColor base = editable || !e->parentWidget() ? QApplication::palette().color(QPalette::Base)
                                                       : e->parentWidget()->palette().color(QPalette::Window);
    p.setColor(QPalette::Base, base);
    e->setPalette(p);
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// The test-type dialog

TfrmSelTestType::TfrmSelTestType(QWidget* parent) : QDialog(parent) {
    // A small modal question with two radio buttons. They share one parent, so Qt keeps them
    // exclusive without a button group.
    setObjectName(QStringLiteral("frmSelTestType"));
    setWindowTitle(GetCaption(kCaptionTestType));
    auto* layout = new QVBoxLayout(this);
    rgTestType = new QGroupBox(GetCaption(kCaptionTestType), this);
    rgTestType->setObjectName(QStringLiteral("rgTestType"));
    auto* box = new QVBoxLayout(rgTestType);
    rbStandard = new QRadioButton(GetCaption(kCaptionStandardTest), rgTestType);
    rbBodygem = new QRadioButton(QStringLiteral("Bodygem"), rgTestType);
    box->addWidget(rbStandard);
    box->addWidget(rbBodygem);
    // One button is checked from the start, so choice() has an answer even when the coach confirms
    // at once.
    rbBodygem->setChecked(true);
    layout->addWidget(rgTestType);
    bbOK = new QPushButton(GetCaption(kCaptionOK), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(bbOK);
    layout->addLayout(row);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Gives 1 for Bodygem and 0 for the standard test. It reads the radio button and not the dialog
// result, so closing the dialog without OK yields the checked choice too.
int TfrmSelTestType::choice() const { return rbBodygem->isChecked() ? 1 : 0; }

// ------------------------------------------------------------------------------------------------
// The overview of the member's tests

namespace {
// The grid's columns: the fixed ones, then the body type and the ten circumferences, then the details.
enum OverColumn { ocDate, ocWeight, ocBodyFat, ocKcal, ocStatus, ocMenuType, ocComposition, ocAge, ocBodyType, ocFirstCm };
// Sizes both tables below and places the last column: ocFirstCm is 9, so the circumferences take
// columns 9 to 18 and the details column 19.
constexpr int kCircumferences = 10;
constexpr int ocDetails = ocFirstCm + kCircumferences;
// Pointers to members let fill() write the ten columns in one loop. The order must match
// kCircumferenceCaptions position by position, or values end up under the wrong header.
const std::optional<double> NutritionTest::* const kCircumferenceFields[kCircumferences] = {
    &NutritionTest::Breast, &NutritionTest::UpperarmLeft, &NutritionTest::UpperarmRIGHT, &NutritionTest::UpperleggLeft,
    &NutritionTest::UpperleggRight, &NutritionTest::kneeleft, &NutritionTest::kneeright, &NutritionTest::WASTE,
    &NutritionTest::BELLY1, &NutritionTest::HIP};
const int kCircumferenceCaptions[kCircumferences] = {2027, 2028, 2029, 2030, 2031, 2032, 2033, 2035, 2001, 2034};

// An empty value gives an empty cell, which keeps "not measured" apart from a measured 0.
QString cell(const std::optional<double>& v, int decimals = -1) { return v ? shown(*v, decimals) : QString(); }
QString cell(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
}  // namespace

// Builds the grid first and reads the data last, since fill() writes into the widgets made here.
// The commands are kept by value, so the print hook stays usable while the dialog is open.
TfrmOverNutri::TfrmOverNutri(TData& data, int member, const QString& fullName, NutritionPageCommands commands,
                             QWidget* parent)
    : QDialog(parent), data_(data), member_(member), commands_(std::move(commands)) {
    setObjectName(QStringLiteral("frmOverNutri"));
    setWindowTitle(fullName + QStringLiteral(" : ") + GetCaption(kCaptionAnamnesis));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(label(this, "lbCount", GetCaption(kCaptionTestCount)));
    edCount = new QLineEdit(this);
    edCount->setObjectName(QStringLiteral("edCount"));
    edCount->setReadOnly(true);
    edCount->setMaximumWidth(80);
    top->addWidget(edCount);
    top->addStretch(1);
    layout->addLayout(top);

    // Nine headers for the fixed columns and the body type, then ten circumferences and the
    // details: 20 in all, in the order of OverColumn.
    QStringList headers = {GetCaption(208), GetCaption(13), GetCaption(2067), GetCaption(2057), GetCaption(86),
                           GetCaption(6717), GetCaption(6716), GetCaption(283), GetCaption(6719)};
    for (int c : kCircumferenceCaptions) headers << GetCaption(c);
    headers << GetCaption(2111);
    dbgTests = makeReadOnlyGrid(this, "dbgTests", headers);
    // With the menu part of the program cut, the three columns that speak about menus are hidden.
    // They are still filled, so the column numbers stay the same.
    dbgTests->setColumnHidden(ocKcal, ws().bCutmenuPrint);
    dbgTests->setColumnHidden(ocMenuType, ws().bCutmenuPrint);
    dbgTests->setColumnHidden(ocComposition, ws().bCutmenuPrint);
    // Covers the body type and the circumferences, columns 8 to 18; the details column after them
    // stays visible whatever the setting.
    for (int c = ocBodyType; c < ocDetails; ++c) dbgTests->setColumnHidden(c, !ws().bShowAddmeas);
    layout->addWidget(dbgTests, 1);
    connect(dbgTests, &QTableWidget::cellDoubleClicked, this, [this] { bbDetailClick(); });

    auto* row = new QHBoxLayout;
    bbRemove = new QPushButton(GetCaption(kCaptionRemove), this);
    bbRemove->setObjectName(QStringLiteral("bbRemove"));
    bbPrint = new QPushButton(GetCaption(kCaptionPrint), this);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    // Without an installed report there is nothing to print, so the button is greyed once here;
    // commands_ does not change afterwards.
    bbPrint->setEnabled(bool(commands_.testReport));
    bbDetail = new QPushButton(GetCaption(kCaptionDetailButton), this);
    bbDetail->setObjectName(QStringLiteral("bbDetail"));
    bbDetail->setToolTip(GetCaption(kCaptionDetails));
    bbClose = new QPushButton(GetCaption(kCaptionClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    for (QPushButton* b : {bbRemove, bbPrint, bbDetail}) row->addWidget(b);
    row->addStretch(1);
    row->addWidget(bbClose);
    layout->addLayout(row);
    connect(bbRemove, &QPushButton::clicked, this, &TfrmOverNutri::bbRemoveClick);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmOverNutri::bbPrintClick);
    connect(bbDetail, &QPushButton::clicked, this, &TfrmOverNutri::bbDetailClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 420);

    // The menu types come before fill(), which turns the Type1 id of a test into a name with them.
    guarded([this] { menuTypes_ = NutritionMenuTypes(data_); }, kMsgReadFailed, lcAgenda());
    fill();
}

// Reads the member's tests anew and rebuilds the rows, both at the start and after a delete.
void TfrmOverNutri::fill() {
    guarded([this] { tests_ = MemberNutritionTests(data_, member_); }, kMsgReadFailed, lcAgenda());
    edCount->setText(QString::number(tests_.size()));
    dbgTests->setRowCount(int(tests_.size()));
    for (int r = 0; r < int(tests_.size()); ++r) {
        const NutritionTest& t = tests_[size_t(r)];
        // The cells stand in the order of OverColumn; the loops below append the circumferences
        // and the details, and each cell's position becomes its column number.
        QStringList cells = {t.DATE.toString(kDateFormat), cell(t.WEIGHT), cell(t.CURBODYFAT), cell(t.KCALGROUP),
                             NutritionStatusText(t), NutritionMenuTypeName(menuTypes_, t.Type1), NutritionCompositionText(t),
                             cell(t.Age), NutritionBodyTypeText(t)};
        for (auto m : kCircumferenceFields) cells << cell(t.*m);
        cells << t.DETAILS;
        // The table takes ownership of the items and deletes an older item in the same cell.
        for (int c = 0; c < cells.size(); ++c) dbgTests->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Selecting the first row gives the buttons a test to work on straight away; with no tests
    // there is no row and current() returns null.
    if (!tests_.empty()) dbgTests->selectRow(0);
}

// Row r of the grid is tests_[r], so the grid must keep the order fill() gave it. The pointer
// reaches into tests_ and is valid until the next fill().
const NutritionTest* TfrmOverNutri::current() const {
    const int r = dbgTests->currentRow();
    return r >= 0 && r < int(tests_.size()) ? &tests_[size_t(r)] : nullptr;
}

void TfrmOverNutri::bbRemoveClick() {
    const NutritionTest* t = current();
    // Only the answer 6 from the question goes on to the delete; any other answer, or no current
    // row, leaves the list untouched.
    if (!t || ConfirmDeleteMessage(kMsgNutritionRemoveTest) != 6) return;
    // The ID is copied out first, as t points into tests_, which fill() replaces below.
    const int id = t->ID;
    guarded([&] { DeleteNutritionTest(data_, member_, id); }, kMsgSaveFailed, lcAgenda());
    // The list is read again whether or not the delete succeeded, so the grid shows what is
    // stored.
    fill();
}

void TfrmOverNutri::bbPrintClick() {
    if (const NutritionTest* t = current(); t && commands_.testReport) commands_.testReport(this, member_, t->ID);
}

// Copies the test into chosen_, so the caller can read it after the dialog closes. Without a
// current row the dialog still closes as accepted and chosen_ stays unset, which the page answers
// by loading its default test.
void TfrmOverNutri::bbDetailClick() {
    if (const NutritionTest* t = current()) chosen_ = *t;
    accept();
}

// ------------------------------------------------------------------------------------------------
// The page

// An edit on a number of the test.
struct TNutritionPage::NumberField {
    // One of num and integer is set and the other stays null; showTest() and collect() test num
    // first and otherwise use integer, so a field with neither must not be added.
    QLineEdit* edit = nullptr;
    std::optional<double> NutritionTest::*num = nullptr;
    std::optional<int> NutritionTest::*integer = nullptr;
    // Passed to shown() for the double fields; -1 shows the value unrounded. Whole-number fields
    // ignore it.
    int decimals = -1;
    bool computed = false;  // shown only; the steps fill it
};

// build() has to come first, because setMember() writes into the controls and updates the actions.
// Number 0 brings the page into its state without a member until the host sets one.
TNutritionPage::TNutritionPage(TData& data, QWidget* parent) : QWidget(parent), data_(data) {
    setObjectName(QStringLiteral("tsNutriContent"));
    build();
    setMember(0);
}

// Defined here because NumberField is complete only in this file, and destroying the list of
// fields needs the complete type.
TNutritionPage::~TNutritionPage() = default;

// Whether a print is offered depends on which hooks are filled, so the actions are brought up to
// date at once.
void TNutritionPage::setCommands(NutritionPageCommands commands) {
    commands_ = std::move(commands);
    updateCommands();
}

// The actions in toolbar order. The page owns them and keeps their enabled and visible state in
// updateCommands(), so the toolbar only has to place them.
QList<QAction*> TNutritionPage::toolbarActions() const {
    return {sbAddNutri, sbEditNutri, sbNutriSave, sbNutriCancel, atbNutriOverview, Print1, Anamnese1, Evolution1, sbBasicPrint};
}

// Makes an edit and ties it to one field of the test. Pass `num` for a double or `integer` for a
// whole number, with nullptr for the other; from then on showTest() and collect() handle it.
QLineEdit* TNutritionPage::numberEdit(QWidget* parent, const char* name, std::optional<double> NutritionTest::*num,
                                      std::optional<int> NutritionTest::*integer, int decimals, bool computed) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(90);
    e->setAlignment(Qt::AlignRight);
    // The event filter sees Enter and the loss of focus, the two events that start a calculation
    // step.
    e->installEventFilter(this);
    // Every number edit goes into fields_, computed or not, because the computed ones must be
    // shown as well; collect() skips them later.
    fields_.push_back({e, num, integer, decimals, computed});
    if (computed) {
        // A computed value cannot be reached by Tab or mouse and stays read-only for good, which
        // is why it is kept out of marked_.
        e->setFocusPolicy(Qt::NoFocus);
        setEditable(e, false);
    } else {
        marked_.push_back(e);
    }
    return e;
}

// Makes one radio button per caption, with its position as id. Those positions are the values held
// in NutritionChoices, so reordering `items` changes the meaning of a choice.
QGroupBox* TNutritionPage::radioGroup(QWidget* parent, const char* name, int caption, const std::vector<int>& items) {
    auto* box = new QGroupBox(GetCaption(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(2);
    for (int i = 0; i < int(items.size()); ++i) {
        auto* b = new QRadioButton(GetCaption(items[size_t(i)]), box);
        // Radio buttons get the filter so that Enter moves on from them, as it does in the edits.
        b->installEventFilter(this);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    // Just the box is registered: disabling it disables the buttons inside.
    marked_.push_back(box);
    return box;
}

// Makes the actions, the three tabs and their contents, once per page. The handlers run later, so
// the order inside matters mainly for the tab signal at the end.
void TNutritionPage::build() {
    // Ties an action to a member function. The trigger goes through a lambda that drops the
    // signal's checked argument, as the handlers take none.
    auto command = [this](const char* name, const QString& text, void (TNutritionPage::*handler)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    sbAddNutri = command("sbAddNutri", GetCaption(kCaptionNew), &TNutritionPage::sbAddNutriClick);
    sbEditNutri = command("sbEditNutri", GetCaption(kCaptionEdit), &TNutritionPage::sbEditNutriClick);
    sbNutriSave = command("sbNutriSave", GetCaption(kCaptionSave), &TNutritionPage::sbNutriSaveClick);
    sbNutriCancel = command("sbNutriCancel", GetCaption(kCaptionCancel), &TNutritionPage::sbNutriCancelClick);
    atbNutriOverview = command("atbNutriOverview", GetCaption(kCaptionOverview),
                               &TNutritionPage::atbNutriOverviewClick);
    Print1 = command("Print1", GetCaption(kCaptionPrint), &TNutritionPage::Print1Click);
    Anamnese1 = command("Anamnese1", GetCaption(kCaptionAnamnesis), &TNutritionPage::Anamnese1Click);
    Evolution1 = command("Evolution1", GetCaption(kCaptionEvolution), &TNutritionPage::Evolution1Click);
    pmBasicPrint = new QMenu(this);
    pmBasicPrint->setObjectName(QStringLiteral("pmBasicPrint"));
    // Three free pages, numbered 401 to 403: for n = 2 the action is named Print2_402 and hands
    // 402 to basicPrintClick().
    for (int n = 1; n <= 3; ++n) {
        QAction* a = pmBasicPrint->addAction(GetCaption(kCaptionPrint) + QStringLiteral(" %1").arg(n));
        a->setObjectName(QStringLiteral("Print%1_%2").arg(n).arg(400 + n));
        a->setProperty("Tag", 400 + n);
        connect(a, &QAction::triggered, this, [this, n] { basicPrintClick(400 + n); });
        basicPrints << a;
    }
    sbBasicPrint = new QAction(GetCaption(kCaptionBasic), this);
    sbBasicPrint->setObjectName(QStringLiteral("sbBasicPrint"));
    sbBasicPrint->setMenu(pmBasicPrint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    pcNutri = new QTabWidget(this);
    pcNutri->setObjectName(QStringLiteral("pcNutri"));
    layout->addWidget(pcNutri);
    // Made without a parent; addTab() below hands each of the three pages to the tab widget, which
    // then owns it.
    auto* weight = new QWidget;
    weight->setObjectName(QStringLiteral("tsNutWeight"));
    auto* calculation = new QWidget;
    calculation->setObjectName(QStringLiteral("tsNutCalc"));
    auto* measures = new QWidget;
    measures->setObjectName(QStringLiteral("tsNutAddMeas"));
    // The order of these calls fixes the tab numbers used elsewhere: 0 weight, 1 calculation, 2
    // measures.
    pcNutri->addTab(weight, GetCaption(13));
    pcNutri->addTab(calculation, GetCaption(2056));
    pcNutri->addTab(measures, GetCaption(2077));
    buildWeightPage(weight);
    buildCalculationPage(calculation);
    buildMeasuresPage(measures);
    // Connected after the tabs were added, because adding the first one already emits
    // currentChanged.
    connect(pcNutri, &QTabWidget::currentChanged, this, [this](int index) {
        // Our own setCurrentIndex calls emit this signal too. Without this test the return to the
        // old tab below would start another change.
        if (reverting_) return;
        // A click on a tab: back to where we were, then the change as the buttons make it.
        reverting_ = true;
        // Qt has switched tabs by the time the signal arrives. Going back first means that a
        // refused change leaves the coach on the tab with the missing value.
        pcNutri->setCurrentIndex(subPage_);
        reverting_ = false;
        changeSubPage(index);
    });
}

// Three boxes side by side: body measures, fat, and heart rate, then a foot with the scale button
// and "next".
void TNutritionPage::buildWeightPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);

    auto* body = new QGroupBox(page);
    body->setObjectName(QStringLiteral("gbBody"));
    auto* g = new QGridLayout(body);
    int row = 0;
    // Puts a label and its control on one grid row and advances `r`. The label gets the control's
    // own parent, so the helper serves both the body and the fat box.
    auto add = [&](QGridLayout* grid, int& r, const char* name, const QString& text, QWidget* w) {
        grid->addWidget(label(w->parentWidget(), name, text), r, 0);
        grid->addWidget(w, r, 1);
        ++r;
    };
    // The date and time are not number fields, so showTest(), collect() and setEditing() each
    // handle them by name instead of through the lists.
    edDate = new QLineEdit(body);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setMaximumWidth(100);
    edDate->installEventFilter(this);
    add(g, row, "lbNDate", GetCaption(208), edDate);
    edTime = makeTimeEdit(QTime(), body);
    edTime->setObjectName(QStringLiteral("edTime"));
    edTime->setMaximumWidth(100);
    edTime->installEventFilter(this);
    add(g, row, "lbNTime", GetCaption(215), edTime);
    // The length is a whole number, hence nullptr for the double field; a typed 178,5 is stored as
    // 179.
    edLength = numberEdit(body, "edLength", nullptr, &NutritionTest::LENGTH);
    add(g, row, "lbNLength", GetCaption(12) + QStringLiteral(" (cm)"), edLength);
    edWeight = numberEdit(body, "edWeight", &NutritionTest::WEIGHT);
    add(g, row, "lbNWeight", GetCaption(13) + QStringLiteral(" (kg)"), edWeight);
    // Shown with two decimals while the test keeps the full value: collect() skips computed edits,
    // so the rounding on the screen never gets into the test.
    edBMI = numberEdit(body, "edBMI", &NutritionTest::BMI, nullptr, 2, true);
    add(g, row, "lbNBMI", GetCaption(2020), edBMI);
    edBiceps = numberEdit(body, "edBiceps", &NutritionTest::BICEPS);
    add(g, row, "lbNBiceps", GetCaption(6705) + QStringLiteral(" (mm)"), edBiceps);
    edTriceps = numberEdit(body, "edTriceps", &NutritionTest::TRICEPS);
    add(g, row, "lbNTriceps", GetCaption(6706) + QStringLiteral(" (mm)"), edTriceps);
    edBelly = numberEdit(body, "edBelly", &NutritionTest::BELLY);
    add(g, row, "lbNBelly", GetCaption(2001) + QStringLiteral(" (mm)"), edBelly);
    edBack = numberEdit(body, "edBack", &NutritionTest::BACK);
    add(g, row, "lbNBack", GetCaption(6707) + QStringLiteral(" (mm)"), edBack);
    // `row` is now one past the last control; letting that empty row stretch keeps the others
    // together at the top.
    g->setRowStretch(row, 1);
    columns->addWidget(body);

    auto* fat = new QGroupBox(page);
    fat->setObjectName(QStringLiteral("gbFat"));
    auto* f = new QGridLayout(fat);
    row = 0;
    edCurBodyFat = numberEdit(fat, "edCurBodyFat", &NutritionTest::CURBODYFAT);
    add(f, row, "lbNCurBodyFat", GetCaption(1999), edCurBodyFat);
    edBodyMass = numberEdit(fat, "edBodyMass", &NutritionTest::BODYMASS, nullptr, 1, true);
    add(f, row, "lbNBodyMass", GetCaption(6708) + QStringLiteral(" (kg)"), edBodyMass);
    edLeanMass = numberEdit(fat, "edLeanMass", &NutritionTest::LEANBODYMA, nullptr, 1, true);
    add(f, row, "lbNLeanMass", GetCaption(2006) + QStringLiteral(" (kg)"), edLeanMass);
    edWater = numberEdit(fat, "edWater", &NutritionTest::WATER);
    add(f, row, "lbNWater", GetCaption(6709), edWater);
    edDesBodyFat = numberEdit(fat, "edDesBodyFat", &NutritionTest::DESBODYFAT);
    add(f, row, "lbNDesBodyFat", GetCaption(2004), edDesBodyFat);
    edDesWeight = numberEdit(fat, "edDesWeight", &NutritionTest::DESWEIGHT);
    add(f, row, "lbNDesWeight", GetCaption(2005) + QStringLiteral(" (kg)"), edDesWeight);
    f->setRowStretch(row, 1);
    columns->addWidget(fat);

    auto* heart = new QGroupBox(page);
    heart->setObjectName(QStringLiteral("gbHeart"));
    auto* h = new QGridLayout(heart);
    row = 0;
    edRestPulse = numberEdit(heart, "edRestPulse", nullptr, &NutritionTest::RESTPULSE);
    add(h, row, "lbNRestPulse", GetCaption(6710), edRestPulse);
    edThreshold = numberEdit(heart, "edThreshold", nullptr, &NutritionTest::TRESHOLDHF);
    add(h, row, "lbNThreshold", GetCaption(6711), edThreshold);
    // A lower and an upper limit share one grid cell with a dash between them, under a single
    // label.
    auto zone = [&](const char* name, int caption, QLineEdit* lo, QLineEdit* hi) {
        h->addWidget(label(heart, name, GetCaption(caption)), row, 0);
        auto* pair = new QHBoxLayout;
        pair->addWidget(lo);
        pair->addWidget(new QLabel(QStringLiteral("-"), heart));
        pair->addWidget(hi);
        h->addLayout(pair, row, 1);
        ++row;
    };
    edFatMin = numberEdit(heart, "edFatMin", &NutritionTest::FATMIN);
    edFatMax = numberEdit(heart, "edFatMax", &NutritionTest::FATMAX);
    zone("lbNFatZone", 6712, edFatMin, edFatMax);
    edCardioMin = numberEdit(heart, "edCardioMin", nullptr, &NutritionTest::CARDIOMIN);
    edCardioMax = numberEdit(heart, "edCardioMax", nullptr, &NutritionTest::CARDIOMAX);
    zone("lbNCardioZone", 6713, edCardioMin, edCardioMax);
    edCondiMin = numberEdit(heart, "edCondiMin", nullptr, &NutritionTest::CONDIMIN);
    edCondiMax = numberEdit(heart, "edCondiMax", nullptr, &NutritionTest::CONDIMAX);
    zone("lbNCondiZone", 6714, edCondiMin, edCondiMax);
    h->setRowStretch(row, 1);
    columns->addWidget(heart);
    columns->addStretch(1);

    auto* foot = new QHBoxLayout;
    btTanita = new QPushButton(GetCaption(kCaptionScaleWindow), page);
    btTanita->setObjectName(QStringLiteral("btTanita"));
    // Hidden until updateCommands() finds an edit in progress for which the editor offers the
    // scale.
    btTanita->setVisible(false);
    connect(btTanita, &QPushButton::clicked, this, &TNutritionPage::btTanitaClick);
    LbWait = label(page, "LbWait", GetMessageText(kMsgScaleWaiting));
    LbWait->setVisible(false);
    bbNext = new QPushButton(page);
    bbNext->setObjectName(QStringLiteral("bbNext"));
    bbNext->setText(GetCaption(723) + QStringLiteral(" >>"));
    connect(bbNext, &QPushButton::clicked, this, &TNutritionPage::bbNextClick);
    foot->addWidget(btTanita);
    foot->addWidget(LbWait);
    foot->addStretch(1);
    foot->addWidget(bbNext);
    outer->addLayout(foot);
    outer->addStretch(1);
}

// The levels stand above; below them the energy box, the menu wishes and, for comparison, the
// previous test.
void TNutritionPage::buildCalculationPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* levels = new QHBoxLayout;
    // Three groups share these four captions, so choice 0 to 3 means the same level in each of
    // them.
    const std::vector<int> fourLevels = {390, 2008, 1372, 2010};
    rgProf = radioGroup(page, "rgProf", 53, fourLevels);
    rgActivit = radioGroup(page, "rgActivit", 721, fourLevels);
    rgSport = radioGroup(page, "rgSport", 2011, fourLevels);
    rgAerobic = radioGroup(page, "rgAerobic", 2012, {2013, 2014});
    rgStress = radioGroup(page, "rgStress", 2015, {729, 730});
    for (QGroupBox* b : {rgProf, rgActivit, rgSport, rgAerobic, rgStress}) levels->addWidget(b, 0, Qt::AlignTop);
    levels->addStretch(1);
    outer->addLayout(levels);

    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* energy = new QGroupBox(page);
    energy->setObjectName(QStringLiteral("gbEnergy"));
    auto* e = new QGridLayout(energy);
    int row = 0;
    // `row` is captured by reference and shared by the three boxes of this page, so it must be set
    // back to 0 before a new box is filled.
    auto add = [&](QGridLayout* grid, QLabel* l, QWidget* w) {
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    // A coach typing in an energy edit overrides the computed value for the rest of the edit.
    auto markTyped = [this](QLineEdit* edit, NutritionEnergyEdit mark) {
        // textEdited fires for typing and not for setText(), so showTest() can rewrite these edits
        // without marking them as overridden.
        connect(edit, &QLineEdit::textEdited, this, [this, mark] {
            if (NutritionEditFlag()) editor_->setModified(mark, true);
        });
    };
    // An edit made here also enters energyEdits_: setEditing() may lock it while the rest is open,
    // and leaving it recalculates the energy need.
    auto energyEdit = [&](const char* name, std::optional<double> NutritionTest::*num, std::optional<NutritionEnergyEdit> mark) {
        QLineEdit* edit = numberEdit(energy, name, num);
        energyEdits_.push_back(edit);
        if (mark) markTyped(edit, *mark);
        return edit;
    };
    // Made with numberEdit() directly, so the percentage stays open in any edit, even when the
    // energy amounts are locked. runStep() names it separately for that reason.
    edLabRaisePerc = numberEdit(energy, "edLabRaisePerc", &NutritionTest::LABORRAISEPERC);
    markTyped(edLabRaisePerc, NutritionEnergyEdit::LabourRaisePercentage);
    add(e, label(energy, "lbLabRaisePr", GetCaption(2051) + QStringLiteral(" %")), edLabRaisePerc);
    edBasicMetab = energyEdit("edBasicMetab", &NutritionTest::BASICMETAB, NutritionEnergyEdit::BasicMetabolism);
    add(e, label(energy, "lbNBasicMetab", GetCaption(2053)), edBasicMetab);
    edSportRaise = energyEdit("edSportRaise", &NutritionTest::SPORTRAISE, NutritionEnergyEdit::SportRaise);
    add(e, label(energy, "lbNSportRaise", GetCaption(2054)), edSportRaise);
    // No mark here: typing in this edit does not tell the editor that a computed value was
    // overridden.
    edSpecificEf = energyEdit("edSpecificEf", &NutritionTest::SPECIFICEF, std::nullopt);
    add(e, label(energy, "lbNSpecificEf", GetCaption(2055)), edSpecificEf);
    edLabourRaise = energyEdit("edLabourRaise", &NutritionTest::LABORRAISE, NutritionEnergyEdit::LabourRaise);
    add(e, label(energy, "lbNLabourRaise", GetCaption(2051)), edLabourRaise);
    edNeedEnergy = energyEdit("edNeedEnergy", &NutritionTest::NEEDENERGY, NutritionEnergyEdit::NeedEnergy);
    lbNeedEnergy = label(energy, "lbNeedEnergy", GetCaption(2056));
    add(e, lbNeedEnergy, edNeedEnergy);
    cbCalGroup1 = new QComboBox(energy);
    cbCalGroup1->setObjectName(QStringLiteral("cbCalGroup1"));
    // The combo's index is what goes into NutritionChoices, so the editor and this list must agree
    // on the order of the texts.
    cbCalGroup1->addItems(NutritionCalorieGroupTexts());
    cbCalGroup1->installEventFilter(this);
    marked_.push_back(cbCalGroup1);
    lbCalGroup = label(energy, "lbCalGroup", GetCaption(2057));
    add(e, lbCalGroup, cbCalGroup1);
    cbTypeMenu = new QComboBox(energy);
    cbTypeMenu->setObjectName(QStringLiteral("cbTypeMenu"));
    cbTypeMenu->addItems(NutritionCompositionTexts());
    cbTypeMenu->installEventFilter(this);
    marked_.push_back(cbTypeMenu);
    lbTypeMenu = label(energy, "lbTypeMenu", GetCaption(6716));
    add(e, lbTypeMenu, cbTypeMenu);
    // A count read from the member's stored menus and not a field of the test, so it stays out of
    // fields_ and is filled by refreshMenuCount().
    edMenuCount = new QLineEdit(energy);
    edMenuCount->setObjectName(QStringLiteral("edMenuCount"));
    edMenuCount->setMaximumWidth(90);
    edMenuCount->setFocusPolicy(Qt::NoFocus);
    setEditable(edMenuCount, false);
    add(e, label(energy, "lbMenuCount", GetMessageText(kMsgMenuCount)), edMenuCount);
    e->setRowStretch(row, 1);
    columns->addWidget(energy);

    auto* menus = new QGroupBox(page);
    menus->setObjectName(QStringLiteral("gbMenus"));
    auto* m = new QGridLayout(menus);
    row = 0;
    rgWeightCond = radioGroup(menus, "rgWeightCond", 6718, {2063, 2064, 2065});
    m->addWidget(rgWeightCond, row++, 0, 1, 3);
    lbClientPref = label(menus, "lbClientPref", GetCaption(6717));
    m->addWidget(lbClientPref, row++, 0, 1, 3);
    // Makes a menu-type combo with its clear button. `cb` and `button` refer to members of the
    // page, so they are set for the rest of the class too.
    auto typeRow = [&](const char* combo, const char* del, QComboBox*& cb, QPushButton*& button,
                       std::optional<int> NutritionTest::*field) {
        cb = new QComboBox(menus);
        cb->setObjectName(QString::fromLatin1(combo));
        cb->setMinimumWidth(160);
        cb->installEventFilter(this);
        marked_.push_back(cb);
        button = new QPushButton(QStringLiteral("X"), menus);
        button->setObjectName(QString::fromLatin1(del));
        button->setMaximumWidth(28);
        // Without focus of its own the button leaves the current edit in place, so clicking it
        // does not run that edit's step.
        button->setFocusPolicy(Qt::NoFocus);
        // Capturing `cb` by reference is sound because it refers to a page member, which outlives
        // this function.
        connect(button, &QPushButton::clicked, this, [this, &cb, field] {
            if (!NutritionEditFlag()) return;
            // The field and the combo are cleared together; row 0 is the blank entry that
            // fillMenuTypes() puts first, and collect() reads it as no type.
            editor_->test().*field = std::nullopt;
            cb->setCurrentIndex(0);
        });
        m->addWidget(cb, row, 0, 1, 2);
        m->addWidget(button, row, 2);
        ++row;
    };
    typeRow("cbType1", "bbdel1", cbType1, bbdel1, &NutritionTest::Type1);
    typeRow("cbType3", "bbbdel2", cbType3, bbbdel2, &NutritionTest::Type3);
    typeRow("cbType4", "bbbdel3", cbType4, bbbdel3, &NutritionTest::Type4);
    m->setRowStretch(row, 1);
    columns->addWidget(menus);

    auto* previous = new QGroupBox(page);
    previous->setObjectName(QStringLiteral("gbPrevTest"));
    auto* p = new QGridLayout(previous);
    row = 0;
    lbPrevTest = label(previous, "lbPrevTest", GetCaption(6715));
    p->addWidget(lbPrevTest, row++, 0, 1, 2);
    auto prevEdit = [&](const char* name) {
        auto* edit = new QLineEdit(previous);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(90);
        edit->setFocusPolicy(Qt::NoFocus);
        setEditable(edit, false);
        return edit;
    };
    edPrevLabRaise = prevEdit("edPrevLabRaise");
    add(p, label(previous, "lbPrevLabRaise", GetCaption(2051) + QStringLiteral(" %")), edPrevLabRaise);
    edPrevNeedEnergy = prevEdit("edPrevNeedEnergy");
    add(p, label(previous, "lbPrevNeedEnergy", GetCaption(2056)), edPrevNeedEnergy);
    edPrevKcal = prevEdit("edPrevKcal");
    lbPrevkcal = label(previous, "lbPrevkcal", GetCaption(2057));
    add(p, lbPrevkcal, edPrevKcal);
    cbPrevTypeMenu = new QComboBox(previous);
    cbPrevTypeMenu->setObjectName(QStringLiteral("cbPrevTypeMenu"));
    cbPrevTypeMenu->addItems(NutritionCompositionTexts());
    // Stays disabled for good and is not in marked_, so starting an edit cannot open the previous
    // test's composition.
    cbPrevTypeMenu->setEnabled(false);
    cbPrevTypeMenu->setFocusPolicy(Qt::NoFocus);
    add(p, label(previous, "lbPrevTypeMenu", GetCaption(6716)), cbPrevTypeMenu);
    p->setRowStretch(row, 1);
    // updateCommands() finds this box by its object name and shows it during an edit when the
    // editor has a previous test to show.
    previous->setVisible(false);
    columns->addWidget(previous);
    columns->addStretch(1);

    auto* foot = new QHBoxLayout;
    bbPrev = new QPushButton(QStringLiteral("<< ") + GetCaption(2130), page);
    bbPrev->setObjectName(QStringLiteral("bbPrev"));
    bbNext3 = new QPushButton(GetCaption(723) + QStringLiteral(" >>"), page);
    bbNext3->setObjectName(QStringLiteral("bbNext3"));
    connect(bbPrev, &QPushButton::clicked, this, &TNutritionPage::bbPrevClick);
    connect(bbNext3, &QPushButton::clicked, this, &TNutritionPage::bbNext3Click);
    foot->addWidget(bbPrev);
    foot->addStretch(1);
    foot->addWidget(bbNext3);
    outer->addLayout(foot);
    outer->addStretch(1);
}

// The circumferences and fitness values in columns, with the two memos below them.
void TNutritionPage::buildMeasuresPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    gbAddMeas = new QGroupBox(page);
    gbAddMeas->setObjectName(QStringLiteral("gbAddMeas"));
    auto* g = new QGridLayout(gbAddMeas);
    int row = 0, column = 0;
    auto place = [&](const char* name, const QString& text, QWidget* w) {
        g->addWidget(label(gbAddMeas, name, text), row, column * 2);
        g->addWidget(w, row, column * 2 + 1);
        // Ten rows fill a column, then the next pair begins: the eleventh control goes to row 0,
        // grid columns 2 and 3. The 24 controls placed here give columns of 10, 10 and 4.
        if (++row == 10) {
            row = 0;
            ++column;
        }
    };
    cbBody = new QComboBox(gbAddMeas);
    cbBody->setObjectName(QStringLiteral("cbBody"));
    cbBody->addItems({GetCaption(2048), GetCaption(2049), GetCaption(2050)});
    // A combo selects its first item when it is filled; -1 keeps "no body type" from looking like
    // the first one.
    cbBody->setCurrentIndex(-1);
    cbBody->installEventFilter(this);
    marked_.push_back(cbBody);
    place("lbBodyType", GetCaption(6719), cbBody);
    // One line of the table below. A new measure that is a double needs just a line there;
    // numberEdit() takes care of showing, collecting and locking it.
    struct Measure {
        const char* edit;
        const char* label;
        std::optional<double> NutritionTest::*field;
        int caption;
        const char* unit;
    };
    const Measure measures[] = {
        {"edBreast", "lbBreast", &NutritionTest::Breast, 2027, " (cm)"},
        {"edUpperarmLeft", "lbUpperarmLeft", &NutritionTest::UpperarmLeft, 2028, " (cm)"},
        {"edUpperarmRight", "lbUpperarmRight", &NutritionTest::UpperarmRIGHT, 2029, " (cm)"},
        {"edUpperleggLeft", "lbUpperleggLeft", &NutritionTest::UpperleggLeft, 2030, " (cm)"},
        {"edUpperleggRight", "lbUpperleggRight", &NutritionTest::UpperleggRight, 2031, " (cm)"},
        {"edKneeLeft", "lbKneeLeft", &NutritionTest::kneeleft, 2032, " (cm)"},
        {"edKneeRight", "lbKneeRight", &NutritionTest::kneeright, 2033, " (cm)"},
        {"edWaste", "lbWaste", &NutritionTest::WASTE, 2035, " (cm)"},
        {"edBelly1", "lbBelly1", &NutritionTest::BELLY1, 2001, " (cm)"},
        {"edHip", "lbHip", &NutritionTest::HIP, 2034, " (cm)"},
        {"edBillen", "lbBillen", &NutritionTest::Billen, 2040, " (cm)"},
        {"edOnderbillen", "lbOnderbillen", &NutritionTest::Onderbillen, 2041, " (cm)"},
        {"edBbnietLinks", "lbBbnietLinks", &NutritionTest::BbnietLinks, 2042, " (cm)"},
        {"edBbnietrechts", "lbBbnietrechts", &NutritionTest::Bbnietrechts, 2043, " (cm)"},
        {"edKuitLinks", "lbKuitLinks", &NutritionTest::KuitLinks, 2036, " (cm)"},
        {"edKuitRechts", "lbKuitRechts", &NutritionTest::KuitRechts, 2037, " (cm)"},
        {"edBloeddrukOnder", "lbBloeddrukOnder", &NutritionTest::BloeddrukOnder, 2044, ""},
        {"edBloeddrukBoven", "lbBloeddrukBoven", &NutritionTest::BloeddrukBoven, 2045, ""},
    };
    for (const Measure& ms : measures)
        place(ms.label, GetCaption(ms.caption) + QString::fromLatin1(ms.unit), numberEdit(gbAddMeas, ms.edit, ms.field));
    place("lbAstrandL", GetCaption(2046) + QStringLiteral(", l/min"), numberEdit(gbAddMeas, "edAstrandL", &NutritionTest::AstrandL));
    place("lbAstrandMl", GetCaption(2046) + QStringLiteral(", ml/kg/min"),
          numberEdit(gbAddMeas, "edAstrandMl", &NutritionTest::AstrandMl));
    place("lbHFtest", GetCaption(2047), numberEdit(gbAddMeas, "edHFtest", &NutritionTest::HFtest));
    place("lbHFtrain", GetCaption(2038), numberEdit(gbAddMeas, "edHFtrain", &NutritionTest::HFtrain));
    // The one whole number among these measures, so it goes through the `integer` argument and
    // cannot be a line of the table.
    place("lbNiveauTrain", GetCaption(2039), numberEdit(gbAddMeas, "edNiveauTrain", nullptr, &NutritionTest::NiveauTrain));
    outer->addWidget(gbAddMeas);

    auto* notes = new QHBoxLayout;
    auto memo = [&](const char* name, const char* lb, int caption) {
        auto* column = new QVBoxLayout;
        column->addWidget(label(page, lb, GetCaption(caption)));
        auto* m = new QPlainTextEdit(page);
        m->setObjectName(QString::fromLatin1(name));
        // Tab leaves the memo instead of typing a tab. There is no event filter on it, so Enter
        // still starts a new line.
        m->setTabChangesFocus(true);
        m->setMaximumHeight(90);
        marked_.push_back(m);
        column->addWidget(m);
        notes->addLayout(column);
        return m;
    };
    meInjuries = memo("meInjuries", "lbInjuries", 2016);
    meDetails = memo("meDetails", "lbDetails", 2111);
    outer->addLayout(notes);
    auto* foot = new QHBoxLayout;
    bbPrev3 = new QPushButton(QStringLiteral("<< ") + GetCaption(2130), page);
    bbPrev3->setObjectName(QStringLiteral("bbPrev3"));
    connect(bbPrev3, &QPushButton::clicked, this, &TNutritionPage::bbPrev3Click);
    foot->addWidget(bbPrev3);
    foot->addStretch(1);
    outer->addLayout(foot);
    outer->addStretch(1);
}

// --- the member ---------------------------------------------------------------------------------

void TNutritionPage::setMember(int number) {
    // An edit in progress never survives a change of member; this branch asks first because
    // another member's data would replace what was typed.
    if (editor_ && editor_->NutritionEditFlag() && member_ && member_->number != number) {
        // Another member became current while a test was typed: the coach keeps it or lets it go.
        if (ConfirmMessage(kMsgSaveBeforeMemberChange) == 6) sbNutriSaveClick();
        // Still editing means that the answer was not 6 or that the save did not go through. The
        // edit is cancelled in both cases, so the change of member goes on.
        if (editor_->NutritionEditFlag()) editor_->cancel();
        setEditing(false);
    } else if (editor_ && editor_->NutritionEditFlag()) {
        // Setting the same member again drops an edit without a question; refresh() therefore
        // stays away while one is open.
        editor_->cancel();
    }
    // Emptied before reading, so a failed read leaves the page without a member rather than with
    // the former one under a new number.
    member_.reset();
    editor_.reset();
    guarded(
        [&] {
            member_ = ReadNutritionMember(data_, number);
            menuTypes_ = NutritionMenuTypes(data_);
            if (member_) {
                // Made only for a member that was found. The rest of the class takes a null
                // editor_ as "no member".
                editor_ = std::make_unique<NutritionTestEditor>(member_->number, member_->birthDate, member_->sex);
                editor_->load(data_);
            }
        },
        kMsgReadFailed, lcAgenda());
    // Must precede showTest(), which looks up the test's menu types in the filled combos.
    fillMenuTypes();
    setEnabled(editor_ != nullptr);
    scaleHidden_ = false;
    // Locks the controls and updates the actions for the new member before the test is shown.
    setEditing(false);
    showTest();
}

void TNutritionPage::refresh() {
    // A reload would go through setMember() and cancel the test being typed.
    if (NutritionEditFlag()) return;
    setMember(member_ ? member_->number : 0);
}

void TNutritionPage::fillMenuTypes() {
    for (QComboBox* cb : {cbType1, cbType3, cbType4}) {
        // Clearing and adding items changes the current index several times; the blocker keeps
        // those signals from leaving the combo.
        const QSignalBlocker block(cb);
        cb->clear();
        // The blank entry carries no data, which is how collect() tells "no type" from a chosen
        // one.
        cb->addItem(QString());
        // The id travels with the item, so tests are matched by id and the order of the list is
        // free.
        for (const NutritionMenuType& t : menuTypes_) cb->addItem(t.name, t.id);
    }
}

// --- showing and collecting the test ---------------------------------------------------------

void TNutritionPage::showTest() {
    // Without a member the controls are filled from this unset test, which blanks them along the
    // same path.
    static const NutritionTest empty;
    const NutritionTest& t = editor_ ? editor_->test() : empty;
    for (const NumberField& f : fields_) {
        if (f.num) f.edit->setText(t.*f.num ? shown(*(t.*f.num), f.decimals) : QString());
        else f.edit->setText(t.*f.integer ? QString::number(*(t.*f.integer)) : QString());
    }
    edDate->setText(t.DATE.toString(kDateFormat));
    edTime->setText(t.TestTime.isValid() ? t.TestTime.toString(QStringLiteral("HH:mm")) : QString());
    meInjuries->setPlainText(t.BODYINJURY);
    meDetails->setPlainText(t.DETAILS);
    for (auto [cb, field] : {std::pair{cbType1, t.Type1}, std::pair{cbType3, t.Type3}, std::pair{cbType4, t.Type4}}) {
        // No type gives row 0. An id that the list does not hold gives -1, which the next line
        // also turns into the blank row.
        const int i = field ? cb->findData(*field) : 0;
        cb->setCurrentIndex(i >= 0 ? i : 0);
    }
    edMenuCount->clear();
    // The menu count was just cleared; while the calculation tab is open it is read again here.
    if (editor_ && subPage_ == 1) onSubPageChanged(1);
    showChoices();
    updateCommands();
}

// The first edit whose text is not blank and no number (or the date edit holding no date); none.
QLineEdit* TNutritionPage::unreadableEdit() const {
    // Computed and locked edits are passed over, as the coach could not correct them. A blank is
    // accepted and means "not measured".
    for (const NumberField& f : fields_)
        if (!f.computed && !f.edit->isReadOnly() && !f.edit->text().trimmed().isEmpty() && !typed(f.edit->text())) return f.edit;
    // Unlike a number, the date may not be blank: empty text gives an invalid date as well. The
    // time is not tested, and collect() keeps the old time if it cannot read the new one.
    if (!QDate::fromString(edDate->text().trimmed(), kDateFormat).isValid()) return edDate;
    return nullptr;
}

// Says which typed value cannot be read and goes there; true when all can.
bool TNutritionPage::typedValuesReadable() {
    // To be called before a collect() whose result is stored, because collect() turns unreadable
    // text into an empty value without a word.
    QLineEdit* bad = unreadableEdit();
    if (!bad) return true;
    ShowErrorMessage(kMsgNotANumber);
    bad->setFocus();
    // With the text selected, the next key typed replaces the wrong value.
    bad->selectAll();
    return false;
}

// The counterpart of showTest(): moves everything typed or chosen into the editor's test, without
// checking it. The steps call it before they calculate.
void TNutritionPage::collect() {
    if (!editor_) return;
    NutritionTest& t = editor_->test();
    for (const NumberField& f : fields_) {
        if (f.computed) continue;
        // Blank text gives an empty value, so wiping an edit also clears the field of the test.
        const std::optional<double> v = typed(f.edit->text());
        if (f.num) t.*f.num = v;
        else t.*f.integer = v ? std::optional<int>(int(std::lround(*v))) : std::nullopt;
    }
    const QDate date = QDate::fromString(edDate->text().trimmed(), kDateFormat);
    // The date and time change only when they can be read; a half-typed date leaves the former one
    // in place.
    if (date.isValid()) t.DATE = date;
    const QTime time = ParseTypedTime(edTime->text());
    if (time.isValid()) t.TestTime = time;
    t.BODYINJURY = meInjuries->toPlainText();
    t.DETAILS = meDetails->toPlainText();
    // Reads the id stored with the item; the blank entry has none and becomes an empty field.
    auto typeOf = [](QComboBox* cb) {
        const QVariant id = cb->currentData();
        return id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
    };
    t.Type1 = typeOf(cbType1);
    t.Type3 = typeOf(cbType3);
    t.Type4 = typeOf(cbType4);
    collectChoices();
}

// Choices are kept apart from the test as indexes, with -1 for nothing chosen. Without a member a
// default set is shown.
void TNutritionPage::showChoices() {
    const NutritionChoices c = editor_ ? editor_->choices() : NutritionChoices();
    checkIndex(rgProf, c.profession);
    checkIndex(rgActivit, c.activities);
    checkIndex(rgSport, c.sport);
    checkIndex(rgAerobic, c.aerobic);
    checkIndex(rgStress, c.stress);
    checkIndex(rgWeightCond, c.weightGoal);
    setComboIndex(cbCalGroup1, c.calorieGroup);
    setComboIndex(cbTypeMenu, c.composition);
    setComboIndex(cbBody, c.bodyType);
    // The comparison values belong to the editor and are read here each time, though their box is
    // visible only during an edit.
    const NutritionPreviousTest p = editor_ ? editor_->previousTest() : NutritionPreviousTest();
    edPrevLabRaise->setText(p.labourRaisePercentage ? shown(*p.labourRaisePercentage, -1) : QString());
    edPrevNeedEnergy->setText(p.needEnergy ? shown(*p.needEnergy, -1) : QString());
    edPrevKcal->setText(p.kcalGroup ? QString::number(*p.kcalGroup) : QString());
    setComboIndex(cbPrevTypeMenu, p.composition);
}

// Mirrors showChoices(); a control added to one must be added to the other, or the next showTest()
// would undo what the coach chose.
void TNutritionPage::collectChoices() {
    if (!editor_) return;
    NutritionChoices& c = editor_->choices();
    c.profession = checkedIndex(rgProf);
    c.activities = checkedIndex(rgActivit);
    c.sport = checkedIndex(rgSport);
    c.aerobic = checkedIndex(rgAerobic);
    c.stress = checkedIndex(rgStress);
    c.weightGoal = checkedIndex(rgWeightCond);
    c.calorieGroup = cbCalGroup1->currentIndex();
    c.composition = cbTypeMenu->currentIndex();
    c.bodyType = cbBody->currentIndex();
}

// --- the edit state ------------------------------------------------------------------------------

void TNutritionPage::setEditing(bool on) {
    // The energy amounts need more than an edit in progress: the editor also has to allow them.
    // The other controls follow `on` alone.
    const bool energy = on && editor_ && editor_->energyFieldsEditable();
    for (QWidget* w : marked_) {
        const bool isEnergy = std::find(energyEdits_.begin(), energyEdits_.end(), w) != energyEdits_.end();
        const bool editable = isEnergy ? energy : on;
        // Edits and memos become read-only and take a matching colour; radio boxes and combos have
        // no read-only state and are disabled instead.
        if (auto* e = qobject_cast<QLineEdit*>(w)) setEditable(e, editable);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setReadOnly(!editable);
            QPalette p = m->palette();
            p.setColor(QPalette::Base, editable || !m->parentWidget() ? QApplication::palette().color(QPalette::Base)
                                                                      : m->parentWidget()->palette().color(QPalette::Window));
            m->setPalette(p);
        }
        else w->setEnabled(editable);
    }
    // The date and time follow the edit and keep the window colour.
    edDate->setReadOnly(!on);
    edTime->setReadOnly(!on);
    updateCommands();
}

// Derives the state of all the commands from the member, the edit flag, the shown test and the
// installed hooks. Call it after any of these changes.
void TNutritionPage::updateCommands() {
    const bool haveMember = editor_ != nullptr;
    const bool editing = NutritionEditFlag();
    // A test being typed counts as well, though its ID may still be 0, because the prints store it
    // first.
    const bool haveTest = haveMember && (editing || editor_->test().ID != 0);
    sbAddNutri->setEnabled(haveMember && !editing);
    sbEditNutri->setEnabled(haveMember && !editing && editor_->test().ID != 0);
    sbNutriSave->setVisible(editing);
    sbNutriCancel->setVisible(editing);
    sbNutriSave->setEnabled(editing);
    sbNutriCancel->setEnabled(editing);
    atbNutriOverview->setEnabled(haveMember && !editing);
    // Without a member the action stays visible but disabled; with one, the test decides whether
    // the full print is offered at all.
    Print1->setVisible(!haveMember || FullPrintOffered(editor_->test()));
    Print1->setEnabled(haveTest && bool(commands_.fullPrint));
    Anamnese1->setEnabled(haveTest && bool(commands_.anamnesis));
    Evolution1->setEnabled(haveTest && bool(commands_.evolution));
    sbBasicPrint->setEnabled(haveMember && bool(commands_.freePage));
    for (QAction* a : basicPrints) a->setEnabled(bool(commands_.freePage));
    // `editing` stands first so that editor_ is not used when there is no member.
    btTanita->setVisible(editing && editor_->scaleOffered() && !scaleHidden_);
    // The box is looked up by name since no member keeps it; renaming it in buildCalculationPage()
    // would leave it hidden.
    if (auto* prev = findChild<QGroupBox*>(QStringLiteral("gbPrevTest")))
        prev->setVisible(editing && editor_->previousTest().shown);
    gbAddMeas->setVisible(ws().bShowAddmeas);
}

// --- commands ----------------------------------------------------------------------------------

void TNutritionPage::sbAddNutriClick() {
    if (!editor_ || NutritionEditFlag()) return;
    NutritionStep step;
    if (!guarded([&] { step = editor_->beginNew(data_); }, kMsgReadFailed, lcAgenda())) return;
    // A message here is a refusal: it is shown and the page stays as it was.
    if (step.message) {
        ShowInfoMessage(step.message);
        return;
    }
    if (ws().BodyGym) {
        TfrmSelTestType dialog(this);
        dialog.exec();
        // The dialog's 1 and 0 become test types 2 and 1. Its result is not looked at, so closing
        // it also takes the checked button.
        editor_->test().TestType = dialog.choice() == 1 ? 2 : 1;
    }
    afterEdit();
}

void TNutritionPage::sbEditNutriClick() {
    if (!editor_ || NutritionEditFlag()) return;
    NutritionStep step;
    // Two ways to stop: the read failed, or the editor did not start the edit.
    if (!guarded([&] { step = editor_->beginEdit(data_); }, kMsgReadFailed, lcAgenda()) || !step.ran) return;
    afterEdit();
}

// A new test or an edit began: the first page, the controls editable, the length focused.
void TNutritionPage::afterEdit() {
    // The flag makes this a plain jump to the first tab, without the checks that a change of tab
    // runs during an edit.
    reverting_ = true;
    pcNutri->setCurrentIndex(0);
    reverting_ = false;
    // Set before showTest(), which goes by subPage_ to decide whether to read the menu count.
    subPage_ = 0;
    scaleHidden_ = false;
    showTest();
    setEditing(true);
    edLength->setFocus();
}

// Checks, collects and stores. On any failure it returns with the edit still open and the typed
// values in place, which storeBeforePrint() and setMember() recognise by the edit flag.
void TNutritionPage::sbNutriSaveClick() {
    if (!NutritionEditFlag() || !typedValuesReadable()) return;
    collect();
    NutritionTestUpdate r;
    if (!guarded([&] { r = editor_->save(data_); }, kMsgSaveFailed, lcAgenda())) return;
    if (!r.saved) {
        if (r.message) {
            MessageBoxPlan plan = planErrorMessage(r.message);
            // The conflicts fill the %1 of the message, for example "A, B". The test avoids
            // calling arg() on a text without a placeholder, which Qt answers with a warning.
            if (plan.text.contains(QStringLiteral("%1"))) plan.text = plan.text.arg(r.conflicts.join(QStringLiteral(", ")));
            ShowMessagePlan(plan);
        }
        return;
    }
    setEditing(false);
    showTest();
    // Sent only after a successful save, when the listeners can read the new test.
    emit testsChanged();
}

void TNutritionPage::sbNutriCancelClick() {
    if (!NutritionEditFlag()) return;
    // The editor gives up the edit first; showTest() then replaces the typed text with what the
    // editor holds.
    editor_->cancel();
    setEditing(false);
    showTest();
}

// Closed to a running edit, since the result of the dialog replaces the test in the editor.
void TNutritionPage::atbNutriOverviewClick() {
    if (!editor_ || NutritionEditFlag()) return;
    TfrmOverNutri form(data_, member_->number, member_->fullName, commands_, this);
    form.exec();
    guarded(
        [&] {
            // A chosen test is put on the page; otherwise the default one is loaded again, because
            // the shown test may have been deleted in the dialog.
            if (form.chosen()) editor_->browse(*form.chosen());
            else editor_->load(data_);
        },
        kMsgReadFailed, lcAgenda());
    showTest();
    // Sent whatever happened in the dialog, as it does not report whether tests were deleted.
    emit testsChanged();
}

template <typename Command>
bool TNutritionPage::mayPrint(const Command& command) const {
    // A new test with ID 0 passes while it is being edited: storing it before the print is what
    // gives it an ID.
    return command && editor_ && (NutritionEditFlag() || editor_->test().ID != 0);
}

// A print works on a stored test: an edit in progress is stored first. Whether the print may go on.
static bool storeBeforePrint(TNutritionPage& page) {
    // The edit flag tells whether the save worked. If it did not, the coach has already seen the
    // reason and the print is dropped.
    if (!page.NutritionEditFlag()) return true;
    page.sbNutriSaveClick();
    return !page.NutritionEditFlag();
}

void TNutritionPage::Print1Click() {
    // The order matters: the test's ID is read for the print after storeBeforePrint() has stored
    // it.
    if (!mayPrint(commands_.fullPrint) || !storeBeforePrint(*this)) return;
    if (commands_.fullPrint(this, member_->number, editor_->test().ID)) {
        // No week could be made: the coach changes the test's wishes and prints again.
        sbEditNutriClick();
        return;
    }
    reloadFirstTest();
    // reloadFirstTest() blanks the count and refills it only when the calculation tab is open, so
    // it is read here for the other tabs too.
    refreshMenuCount();
}

// The anamnesis reloads the test afterwards, while the evolution print below leaves the shown test
// in place.
void TNutritionPage::Anamnese1Click() {
    if (!mayPrint(commands_.anamnesis) || !storeBeforePrint(*this)) return;
    commands_.anamnesis(this, member_->number, editor_->test().ID);
    reloadFirstTest();
}

void TNutritionPage::Evolution1Click() {
    if (!mayPrint(commands_.evolution) || !storeBeforePrint(*this)) return;
    commands_.evolution(this, member_->number, editor_->test().ID);
}

// A free page needs neither a test nor a store, just its number, 401 to 403.
void TNutritionPage::basicPrintClick(int page) {
    if (commands_.freePage) commands_.freePage(this, page);
}

// After a print the member's first test is shown again, as the prints may have marked it.
void TNutritionPage::reloadFirstTest() {
    if (!editor_) return;
    guarded([&] { editor_->load(data_); }, kMsgReadFailed, lcAgenda());
    showTest();
}

// --- the sub-pages -----------------------------------------------------------------------------

bool TNutritionPage::changeSubPage(int to) {
    if (to < 0 || to >= pcNutri->count() || to == subPage_) return to == subPage_;
    // Only leaving the first tab during an edit is checked; moving back, or between the second and
    // third tab, goes straight through.
    if (subPage_ == 0 && NutritionEditFlag()) {
        if (!typedValuesReadable()) return false;
        collect();
        NutritionPageLeave leave;
        guarded([&] { leave = editor_->leaveFirstPage(data_); }, kMsgReadFailed, lcAgenda());
        // Leaving the first tab may have calculated values, so they are shown before any message
        // appears.
        showTest();
        NutritionControl focus = NutritionControl::None;
        // A message box takes the focus from the current edit, which would start that edit's step;
        // busy_ makes runStep() ignore it.
        busy_ = true;
        // Steps that stop on the same missing value say so once.
        int last = 0;
        for (const NutritionStep& s : leave.messages) {
            // Compares with the step just before: messages 5, 5, 8 show 5 once and then 8.
            if (s.message != last) ShowInfoMessage(s.message);
            last = s.message;
            // The last step that names a control decides where the focus goes.
            if (s.focus != NutritionControl::None) focus = s.focus;
        }
        busy_ = false;
        if (!leave.allowed) {
            focusControl(focus);
            return false;
        }
    }
    reverting_ = true;
    pcNutri->setCurrentIndex(to);
    reverting_ = false;
    // Updated together with the tab widget; the tab handler returns to subPage_, so a stale value
    // would throw the next click back to the wrong tab.
    subPage_ = to;
    onSubPageChanged(to);
    return true;
}

void TNutritionPage::refreshMenuCount() {
    if (!editor_ || !member_) return;
    // Stays 0 when the read fails, and 0 is then shown.
    int count = 0;
    guarded([&] { count = ShowClientMenuCount(data_, member_->number); }, kMsgReadFailed, lcAgenda());
    edMenuCount->setText(QString::number(count));
}

void TNutritionPage::onSubPageChanged(int index) {
    // Only the calculation tab has something to refresh on arrival.
    if (index != 1) return;
    refreshMenuCount();
    // Read at each visit, so a changed setting takes effect without rebuilding the page.
    const bool cut = ws().bCutmenuPrint;
    for (QWidget* w : std::initializer_list<QWidget*>{lbNeedEnergy, lbCalGroup, cbCalGroup1, lbTypeMenu, cbTypeMenu, lbClientPref})
        w->setVisible(!cut);
}

void TNutritionPage::bbNextClick() {
    // Moving on with the button ends the offer of the scale for this edit, even after going back;
    // afterEdit() and setMember() bring it back.
    scaleHidden_ = true;
    updateCommands();
    changeSubPage(1);
}

void TNutritionPage::bbNext3Click() {
    scaleHidden_ = true;
    updateCommands();
    changeSubPage(2);
}

// Going back runs no checks, so a coach can always return to correct a value.
void TNutritionPage::bbPrevClick() { changeSubPage(0); }
void TNutritionPage::bbPrev3Click() { changeSubPage(1); }

// --- the scale -----------------------------------------------------------------------------------

void TNutritionPage::btTanitaClick() {
    if (!NutritionEditFlag()) return;
    // The length may have been typed a moment ago; collecting makes the scale get that value. A
    // missing length is passed as 0.
    collect();
    LbWait->setVisible(true);
    // Paints the label at once, as opening the scale may keep the event loop from doing so.
    LbWait->repaint();
    TanitaScaleWindow* w = ShowTanitaScale(this, member_->sex, member_->birthDate, editor_->test().LENGTH.value_or(0), scaleLink_);
    // No window was opened, so nothing would hide the label later.
    if (!w) {
        LbWait->setVisible(false);
        return;
    }
    if (scale_ == w) return;  // the open window again: its ties to the label stand
    scale_ = w;
    // A lambda cannot be tied uniquely, so each window is tied once, when it is first seen.
    QLabel* wait = LbWait;
    // The label is the context object of the three connections, so they end with it and the
    // lambdas cannot reach a deleted label.
    connect(w, &TanitaScaleWindow::replyArrived, wait, [wait] { wait->setVisible(false); });
    connect(w, &QDialog::finished, wait, [wait] { wait->setVisible(false); });
    // Covers a window that is destroyed without having finished.
    connect(w, &QObject::destroyed, wait, [wait] { wait->setVisible(false); });
}

// --- leaving an edit -----------------------------------------------------------------------------

void TNutritionPage::focusControl(NutritionControl control) {
    QWidget* w = nullptr;
    switch (control) {
        case NutritionControl::None: return;
        case NutritionControl::Length: w = edLength; break;
        case NutritionControl::Weight: w = edWeight; break;
        case NutritionControl::CurBodyFat: w = edCurBodyFat; break;
        case NutritionControl::DesBodyFat: w = edDesBodyFat; break;
        case NutritionControl::Profession: w = rgProf; break;
        case NutritionControl::Activities: w = rgActivit; break;
        case NutritionControl::Sport: w = rgSport; break;
        case NutritionControl::Aerobic: w = rgAerobic; break;
        case NutritionControl::Stress: w = rgStress; break;
    }
    // A radio box does not take the focus itself, so its first button gets it.
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        const QList<QAbstractButton*> buttons = buttonsOf(box)->buttons();
        if (!buttons.isEmpty()) w = buttons.front();
    }
    // Taking the focus from an edit runs its step; busy_ prevents a step that asks for a value
    // from starting the next one.
    busy_ = true;
    w->setFocus();
    busy_ = false;
}

// First the message, then the focus, so that the closing box cannot take the focus away from the
// control again.
void TNutritionPage::showStep(const NutritionStep& step) {
    busy_ = true;
    if (step.message) ShowInfoMessage(step.message);
    busy_ = false;
    focusControl(step.focus);
}

// Which step leaving an edit runs; Enter runs it too, save in the three last skin folds.
void TNutritionPage::runStep(QObject* edit, bool enter) {
    // busy_ is set while the code itself shows messages or moves the focus; outside an edit
    // nothing may be calculated or collected.
    if (busy_ || !NutritionEditFlag()) return;
    // Leaving the body fat or the desired body fat blank asks for nothing yet: the coach may be on
    // his way to the skin folds that give it. Enter, and leaving the first page, still ask.
    if (!enter && (edit == edCurBodyFat || edit == edDesBodyFat) && static_cast<QLineEdit*>(edit)->text().trimmed().isEmpty())
        return;
    // The steps calculate from the test and not from the controls, so what was just typed has to
    // be there first.
    collect();
    NutritionStep step;
    // A failed read leaves `step` at its defaults, so the page is shown again below without a
    // result from the step.
    const auto run = [&](auto&& f) { guarded([&] { step = f(); }, kMsgReadFailed, lcAgenda()); };
    // The chain picks one calculation per edit. Enter in triceps, belly or back matches none of
    // them, so a coach can enter the folds in a row; leaving them with Tab or the mouse does
    // calculate.
    if (edit == edLength || edit == edWeight || edit == edDate || edit == edTime) run([&] { return editor_->bodyMassIndex(); });
    else if (edit == edBiceps || (!enter && (edit == edTriceps || edit == edBelly || edit == edBack)))
        run([&] { return editor_->skinfoldBodyFat(data_); });
    else if (edit == edCurBodyFat) run([&] { return editor_->fatAndLeanMass(); });
    else if (edit == edDesBodyFat) run([&] { return editor_->desiredWeight(); });
    else if (edit == edRestPulse || edit == edThreshold) run([&] { return editor_->heartRateZones(); });
    else if (edit == edLabRaisePerc || std::find(energyEdits_.begin(), energyEdits_.end(), edit) != energyEdits_.end())
        run([&] { return editor_->energyNeed(); });
    else return;
    // Shows the new results and rewrites the typed text in the page's own form: "70,50" becomes
    // "70.5".
    showTest();
    showStep(step);
    // Enter moves on unless the step sent the focus elsewhere.
    if (enter && step.focus == NutritionControl::None && !step.message) focusNextChild();
}

// Installed on the edits, combos and radio buttons; turns Enter into "next field" and the loss of
// focus into a calculation step.
bool TNutritionPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (qobject_cast<QLineEdit*>(watched)) {
                // runStep() moves the focus itself when its step finished without a message or a
                // focus request; the test that follows moves it when that did not happen.
                runStep(watched, true);
                // Outside an edit, or an edit without a step: Enter moves on.
                if (!NutritionEditFlag() || !QApplication::focusWidget() || QApplication::focusWidget() == watched)
                    focusNextChild();
            } else {
                focusNextChild();
            }
            // Enter is used up here, so it does not also press a dialog's default button.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched)) {
        // A context menu or a switch to another window also takes the focus, but the coach has not
        // left the field then, so those two reasons run no step.
        if (auto* fe = static_cast<QFocusEvent*>(event); fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason) runStep(watched, false);
    }
    // The loss of focus is passed on, because the edit still has to handle it itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vd
