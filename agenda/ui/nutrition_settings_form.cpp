/*
 * Builds a dialog that edits the workstation's nutrition print settings. The constructor reads
 * ws() once and sets each control from it, and nothing is written back until the save button runs
 * bbSaveClick. That method copies the current settings, checks the margins first, takes over the
 * remaining controls and passes the copy to SaveNutritionSettings. The dialog closes as accepted
 * only when that call returns 0; a bad margin or a failed save leaves it open with the input still
 * in place. Radio groups are plain group boxes with a button group inside, read and set through
 * itemIndex and setItemIndex.
 */
#include "agenda/ui/nutrition_settings_form.h"

#include "agenda/nutrition_settings.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/message_boxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {
// Caption numbers for GetCaption. The four margin captions serve twice, as the labels in the
// constructor and as the margin's name in the error message of bbSaveClick, so the message uses
// the same word the user sees beside the field.
constexpr int kCaptionForm = 75;
constexpr int kCaptionClose = 92;
constexpr int kCaptionPrints = 2070;
constexpr int kCaptionPageFormat = 2071;
constexpr int kCaptionMargin = 1389;
constexpr int kCaptionLeft = 791;
constexpr int kCaptionRight = 792;
constexpr int kCaptionTop = 2072;
constexpr int kCaptionBottom = 2073;
constexpr int kCaptionBodygym = 2074;
constexpr int kCaptionWithLink = 2075;
constexpr int kCaptionShowAddmeas = 2076;
constexpr int kCaptionExtraMeas = 2077;
constexpr int kCaptionWeight = 2078;
constexpr int kCaptionGrosery = 2079;
constexpr int kCaptionOnlyLastFit = 2080;
constexpr int kCaptionPrintWeight = 2081;
constexpr int kCaptionBasicWeight = 2082;
constexpr int kCaptionExtraWeight = 1078;
constexpr int kCaptionFitEvol = 2083;
constexpr int kCaptionOvTest = 2084;

// The owner becomes the Qt parent and deletes the box; the caller still has to place it in a
// layout.
QCheckBox* namedBox(QWidget* owner, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, owner);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The position in items becomes the button id, and that id is the number stored in the settings.
// Reordering the items or inserting one in the middle would therefore change the meaning of
// numbers already saved; a new choice belongs at the end.
QGroupBox* radioGroup(QWidget* owner, const char* name, const QString& title, const QStringList& items) {
    auto* group = new QGroupBox(title, owner);
    group->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(group);
    // Made a child of the group box on purpose: itemIndex, setItemIndex and the tab order code
    // find it with findChild.
    auto* buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], group);
        r->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        // The id is given explicitly because Qt otherwise assigns negative ids, which itemIndex
        // callers would take for "none ticked".
        buttons->addButton(r, i);
        layout->addWidget(r);
    }
    return group;
}

// The value is shown through NutritionMarginText and read back with ParseNutritionMargin in
// bbSaveClick, so the two have to agree on the number format.
QLineEdit* marginEdit(QWidget* owner, const char* name, double value) {
    auto* ed = new QLineEdit(NutritionMarginText(value), owner);
    ed->setObjectName(QLatin1String(name));
    ed->setMaximumWidth(80);
    return ed;
}
}  // namespace

// checkedId is the id given in radioGroup, so the result is the item's position in the list. A box
// without a button group gives -1 as well, the same as nothing ticked.
int TfrmGenSetNutri::itemIndex(const QGroupBox* group) {
    const auto* buttons = group->findChild<QButtonGroup*>();
    return buttons ? buttons->checkedId() : -1;
}

// An index without a button changes nothing: it neither ticks an item nor clears one that is
// ticked. On a new group this leaves all items unticked, which bbSaveClick relies on to recognise
// a stored number the form can't show.
void TfrmGenSetNutri::setItemIndex(QGroupBox* group, int index) {
    auto* buttons = group->findChild<QButtonGroup*>();
    if (!buttons) return;
    if (QAbstractButton* b = buttons->button(index)) b->setChecked(true);
}

TfrmGenSetNutri::TfrmGenSetNutri(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGenSetNutri"));
    setWindowTitle(GetCaption(kCaptionForm));
    const WorkstationSettings& s = ws();
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    chbBodygym = namedBox(this, "chbBodygym", GetCaption(kCaptionBodygym));
    chbBodygym->setChecked(s.BodyGym);
    lbwithlink = new QLabel(GetCaption(kCaptionWithLink), this);
    lbwithlink->setObjectName(QStringLiteral("lbwithlink"));
    cbTANITA = new QComboBox(this);
    cbTANITA->setObjectName(QStringLiteral("cbTANITA"));
    // The empty entry takes index 0, so that the index of every other entry equals its port
    // number: COM3 is at index 3. bbSaveClick stores the index directly as the port.
    cbTANITA->addItem(QString());
    for (int port = 1; port <= 8; ++port) cbTANITA->addItem(QStringLiteral("COM%1").arg(port));
    // 0 is no scale, 1..8 the COM port; a stored number outside that shows as none.
    cbTANITA->setCurrentIndex(s.TanitaPort >= 0 && s.TanitaPort <= 8 ? s.TanitaPort : 0);
    lbwithlink->setBuddy(cbTANITA);
    cbShowAddmeas = namedBox(this, "cbShowAddmeas", GetCaption(kCaptionShowAddmeas));
    cbShowAddmeas->setChecked(s.bShowAddmeas);
    cbSkip = namedBox(this, "cbSkip", QStringLiteral("Skip menue printing"));
    cbSkip->setChecked(s.bCutmenuPrint);
    cbSkip->setVisible(false);
    top->addWidget(chbBodygym, 0, 0);
    top->addWidget(lbwithlink, 0, 1);
    top->addWidget(cbTANITA, 0, 2);
    top->addWidget(cbShowAddmeas, 1, 0, 1, 3);
    top->addWidget(cbSkip, 2, 0, 1, 3);
    layout->addLayout(top);

    auto* pages = new QHBoxLayout;
    rgPageFormat = radioGroup(this, "rgPageFormat", GetCaption(kCaptionPageFormat),
                              {QStringLiteral("Letter"), QStringLiteral("A4")});
    // 0 ticks Letter and 1 ticks A4.
    setItemIndex(rgPageFormat, s.PageFormat);
    pages->addWidget(rgPageFormat);
    auto* margins = new QGridLayout;
    auto* marginTitle = new QLabel(GetCaption(kCaptionMargin) + QStringLiteral(" , mm"), this);
    marginTitle->setObjectName(QStringLiteral("lbMargin"));
    margins->addWidget(marginTitle, 0, 0, 1, 4);
    neLeft = marginEdit(this, "neLeft", s.LeftMargin);
    neRight = marginEdit(this, "neRight", s.RightMargin);
    neTop = marginEdit(this, "neTop", s.TopMargin);
    neBottom = marginEdit(this, "neBottom", s.BottomMargin);
    // Pairs each caption with its field so that the label, its buddy and the grid row stay
    // together.
    const struct {
        int caption;
        QLineEdit* edit;
    } marginRows[] = {{kCaptionLeft, neLeft}, {kCaptionRight, neRight}, {kCaptionTop, neTop}, {kCaptionBottom, neBottom}};
    // Row 0 holds the title, which spans the grid, so the fields start one row below it.
    int row = 1;
    for (const auto& m : marginRows) {
        auto* label = new QLabel(GetCaption(m.caption), this);
        label->setBuddy(m.edit);
        margins->addWidget(label, row, 0);
        margins->addWidget(m.edit, row, 1);
        ++row;
    }
    pages->addLayout(margins);
    layout->addLayout(pages);

    gbPrints = new QGroupBox(GetCaption(kCaptionPrints), this);
    gbPrints->setObjectName(QStringLiteral("gbPrints"));
    auto* prints = new QGridLayout(gbPrints);
    chbOvTest = namedBox(gbPrints, "chbOvTest", GetCaption(kCaptionOvTest));
    chbOvTest->setChecked(s.PrintOvTest);
    chbExtraMeas = namedBox(gbPrints, "chbExtraMeas", GetCaption(kCaptionExtraMeas));
    chbExtraMeas->setChecked(s.PrintExtraMeas);
    chbWeight = namedBox(gbPrints, "chbWeight", GetCaption(kCaptionWeight));
    chbWeight->setChecked(s.PrintWeight);
    chbGrosery = namedBox(gbPrints, "chbGrosery", GetCaption(kCaptionGrosery));
    chbGrosery->setChecked(s.PrintGrosery);
    chbFitEvol = namedBox(gbPrints, "chbFitEvol", GetCaption(kCaptionFitEvol));
    chbFitEvol->setChecked(s.PrintFitEvol);
    chbPrintOnlyLastFit = namedBox(gbPrints, "chbPrintOnlyLastFit", GetCaption(kCaptionOnlyLastFit));
    chbPrintOnlyLastFit->setChecked(s.PrintOnlyLastFit);
    const QString basic = GetCaption(kCaptionBasicWeight);
    const QString extra = GetCaption(kCaptionExtraWeight);
    rgPrintWeight = radioGroup(gbPrints, "rgPrintWeight", GetCaption(kCaptionPrintWeight),
                               {basic, extra, basic + QStringLiteral(" + ") + extra});
    // 0 is the basic weight, 1 the extra weight and 2 both, following the order of the list above.
    setItemIndex(rgPrintWeight, s.PrintWeightReport);
    prints->addWidget(chbOvTest, 0, 0);
    prints->addWidget(chbExtraMeas, 1, 0);
    prints->addWidget(chbWeight, 2, 0);
    prints->addWidget(chbGrosery, 3, 0);
    prints->addWidget(chbFitEvol, 4, 0);
    prints->addWidget(chbPrintOnlyLastFit, 5, 0);
    // Spans six rows to stand beside the six check boxes in column 0.
    prints->addWidget(rgPrintWeight, 0, 1, 6, 1);
    layout->addWidget(gbPrints);

    const SaveCloseButtons keys = addSaveCloseRow(layout, this, kCaptionClose);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmGenSetNutri::bbSaveClick);
    // Closing needs no undo, since the edits exist only in the controls until bbSaveClick runs.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    // Top to bottom, left to right; each radio group is one stop (arrows move inside it).
    QList<QWidget*> order = {chbBodygym, cbTANITA, cbShowAddmeas};
    // The first button stands for its group. The lookup is used without a null check because
    // radioGroup creates the button group and both lists have items.
    for (QGroupBox* g : {rgPageFormat}) order += g->findChild<QButtonGroup*>()->button(0);
    order += {neLeft, neRight, neTop, neBottom, chbOvTest, chbExtraMeas, chbWeight, chbGrosery, chbFitEvol,
              chbPrintOnlyLastFit};
    order += rgPrintWeight->findChild<QButtonGroup*>()->button(0);
    order += {bbSave, bbClose};
    // setTabOrder links two widgets at a time, so the list is chained pair by pair. A control
    // added to the form also has to be added to the list at its place.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Works on a copy, so a return at a bad margin leaves the current settings as they were. Starting
// from ws() also carries along the settings this form has no control for.
void TfrmGenSetNutri::bbSaveClick() {
    WorkstationSettings edited = ws();
    const struct {
        QLineEdit* edit;
        int caption;
        double WorkstationSettings::*member;
    } margins[] = {{neLeft, kCaptionLeft, &WorkstationSettings::LeftMargin},
                   {neRight, kCaptionRight, &WorkstationSettings::RightMargin},
                   {neTop, kCaptionTop, &WorkstationSettings::TopMargin},
                   {neBottom, kCaptionBottom, &WorkstationSettings::BottomMargin}};
    // Checked in the order left, right, top, bottom, stopping at the first text that doesn't
    // parse, so the user gets one message at a time.
    for (const auto& m : margins) {
        const std::optional<double> v = ParseNutritionMargin(m.edit->text());
        if (!v) {
            MessageBoxPlan plan = planErrorMessage(kMsgNutritionMarginNotANumber);
            // The message text has a placeholder for the margin's name; the caption is filled in
            // before the message is shown.
            plan.text = plan.text.arg(GetCaption(m.caption));
            ShowMessagePlan(plan);
            // Focus goes to the field in question with its text selected, so typing replaces it at
            // once.
            m.edit->setFocus();
            m.edit->selectAll();
            return;
        }
        edited.*m.member = *v;
    }
    edited.bShowAddmeas = cbShowAddmeas->isChecked();
    edited.bCutmenuPrint = cbSkip->isChecked();
    // A group with no item ticked (a stored number it has no item for) keeps the number.
    if (const int i = itemIndex(rgPageFormat); i >= 0) edited.PageFormat = i;
    edited.BodyGym = chbBodygym->isChecked();
    // currentIndex is -1 when the box has no current entry; that is stored as 0, no scale. Unlike
    // the radio groups, an out of range port is not kept: a stored 9 is shown as the empty entry
    // and saved as 0.
    edited.TanitaPort = std::max(0, cbTANITA->currentIndex());
    edited.PrintOnlyLastFit = chbPrintOnlyLastFit->isChecked();
    edited.PrintOvTest = chbOvTest->isChecked();
    edited.PrintExtraMeas = chbExtraMeas->isChecked();
    edited.PrintWeight = chbWeight->isChecked();
    edited.PrintGrosery = chbGrosery->isChecked();
    edited.PrintFitEvol = chbFitEvol->isChecked();
    // Same rule as for the page format: -1 keeps the stored number.
    if (const int i = itemIndex(rgPrintWeight); i >= 0) edited.PrintWeightReport = i;
    // The result is a message number, 0 for success. On failure the dialog stays open so that the
    // user can try again or close it.
    if (const int message = SaveNutritionSettings(edited)) {
        ShowErrorMessage(message);
        return;
    }
    accept();
}

}  // namespace vd
