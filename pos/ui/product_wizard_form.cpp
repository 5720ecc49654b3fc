/*
 * Builds a dialog of stacked pages around the widgets of one ProductFields object and walks the
 * user through them. That object and its product id come first, then the pages, then the buttons
 * and signals, and the first page is shown last because showPage touches nearly all of these. Next
 * and Back ask WizardNext and WizardBack for the page to go to, giving them the current page and a
 * route built from the settings and the composite box. The last step saves and sets finished_;
 * done() discards the product whenever that flag is still false.
 */
#include "pos/ui/product_wizard_form.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/ui/type_forms_common.h"
#include "pos/pos_log.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgNotInThisVersion = 501;

// A page of rows: each a label caption (0 none) and the widgets beside it.
QWidget* formPage(std::initializer_list<std::pair<int, std::initializer_list<QWidget*>>> rows) {
    // The page has no parent here; pcWizard takes it over when it is added. The nested initializer
    // lists live only until the call ends, so the rows have to be used up here and not kept.
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (const auto& [caption, widgets] : rows) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets) h->addWidget(w);
        form->addRow(caption ? GetCaption(caption) : QString(), h);
    }
    return page;
}

// Puts the `above` widgets on top, the grid in the middle and the keys in one row beneath. The
// grid alone has a stretch factor, so it takes the spare height.
QWidget* listPage(QTableWidget* grid, std::initializer_list<QWidget*> keys, std::initializer_list<QWidget*> above = {}) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    for (QWidget* w : above) v->addWidget(w);
    v->addWidget(grid, 1);
    auto* h = new QHBoxLayout;
    for (QWidget* w : keys) h->addWidget(w);
    v->addLayout(h);
    return page;
}

}  // namespace

// dialogs_ takes its copy before the body moves the parameter into ProductFields, so both hold the
// callbacks. After that move the body must use dialogs_ and no longer `dialogs`.
TfrmWzProd::TfrmWzProd(TData& data, int type, bool priceInclVat, double vatRate, QWidget* parent,
                       ProductEditorDialogs dialogs)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmWzProd"));
    setWindowTitle(GetCaption(1863));
    // The wizard does not lock a composite's prices; it recomputes them after each change.
    fields = new ProductFields(data, this, 0, type, priceInclVat, vatRate, std::move(dialogs), false);
    ProductFields& f = *fields;
    f.enterLeavesSalesIncl = false;
    guarded([&] { f.ensureProductId(); }, kMsgSaveFailed, lcPos());

    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(GetCaption(1863), this);
    root->addWidget(title);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    pcWizard = new QStackedWidget(this);
    pcWizard->setObjectName(QStringLiteral("pcWizard"));
    body->addWidget(pcWizard, 2);
    auto* help = new QVBoxLayout;
    body->addLayout(help, 1);
    mmHelp = new QPlainTextEdit(this);
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    mmHelp->setReadOnly(true);
    // Keeps the help text out of the Tab order, so the focus stays with the fields and keys.
    mmHelp->setFocusPolicy(Qt::NoFocus);
    lbHelp = new QPushButton(GetCaption(1849), this);
    lbHelp->setObjectName(QStringLiteral("lbHelp"));
    lbHelp->setFlat(true);
    lbHelp->setAutoDefault(false);
    lbPage = new QLabel(this);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    help->addWidget(mmHelp, 1);
    help->addWidget(lbHelp);
    help->addWidget(lbPage);

    sbNewType = new QPushButton(QStringLiteral("+"), this);
    sbNewType->setObjectName(QStringLiteral("sbNewType"));
    sbNewType->setAutoDefault(false);
    cbComposite = new QCheckBox(GetCaption(1864), this);
    cbComposite->setObjectName(QStringLiteral("cbComposite"));
    auto* prices = new QWidget;
    {
        auto* v = new QVBoxLayout(prices);
        v->addLayout(f.priceGrid(ws().UseGetonsSystem));
        v->addStretch(1);
    }
    auto* bookkeeping = new QWidget;
    {
        auto* g = new QGridLayout(bookkeeping);
        // Rows 0 to 7 hold the eight accounts, so the weights and the pack quantity below start at
        // row 8. Their fields span columns 1 and 2, under the clear and new buttons.
        for (int n = 0; n < 8; ++n) {
            g->addWidget(f.cbBookkeeping[n], n, 0);
            g->addWidget(f.sbClearBookkeeping[n], n, 1);
            g->addWidget(f.sbNewBookkeeping[n], n, 2);
        }
        g->addWidget(new QLabel(GetCaption(1080)), 8, 0);
        g->addWidget(f.DBEdNettoWeight, 8, 1, 1, 2);
        g->addWidget(new QLabel(GetCaption(1081)), 9, 0);
        g->addWidget(f.DBEdBruttoWeight, 9, 1, 1, 2);
        g->addWidget(new QLabel(GetCaption(1079)), 10, 0);
        g->addWidget(f.DBEdQtyPack, 10, 1, 1, 2);
    }
    // The position in this list is the page's index, 0 for the type up to 19 for the empty last
    // page; the reductions, for example, are at 8. showPage compares that index with the
    // kWizardPage constants, and the move, caption and help functions get it too, so adding or
    // moving a page means changing those along with it.
    const std::vector<QWidget*> pages = {
        formPage({{135, {f.cbType, sbNewType}}}),
        formPage({{143, {f.DBEdName}}, {1093, {f.DBEdCode}}}),
        formPage({{61, {f.DBEdBarcode, f.sbBarcode}}}),
        formPage({{1066, {f.cbSubGroup, f.sbSubGroup}}, {1067, {f.cbBrand, f.sbBrand}}}),
        formPage({{0, {f.cbAddOnGroup}}}),
        formPage({{151, {f.cbSupplier, f.sbClearSupplier}}}),
        formPage({{156, {f.DBMemoComment}}}),
        prices,
        listPage(f.dbgReductions, {f.sbAddReduction, f.sbEditReduction, f.sbDelReduction}),
        formPage({{1442, {f.DBEdPoints}}}),
        formPage({{0, {f.sbColor, f.sbFontColor}}, {0, {f.imgPicture, f.sbImport, f.sbDelPicture}}}),
        formPage({{1071, {f.cbStockPlace, f.sbStockPlace}}, {1072, {f.cbDepot, f.sbDepot}}}),
        formPage({{0, {f.cbBlocked}}}),
        formPage({{0, {f.cbIsCounted}}, {150, {f.DBEdStock}}, {147, {f.DBEdStockMin}}, {1087, {f.lbStockvalPur}},
                  {1088, {f.lbStockvalSales}}}),
        listPage(f.dbgAddons, {f.sbAddAddon, f.sbDelAddon}, {f.cbDish, f.cbKitchenGroup}),
        bookkeeping,
        formPage({{9, {f.cbSex}}, {283, {f.DBEdAgeGroup}}, {1350, {f.DBEdCounter}}}),
        formPage({{0, {cbComposite}}}),
        listPage(f.dbgComponents, {f.sbAddProduct, f.sbAddInsType, f.sbAddMsType, f.sbDelComponent}),
        new QWidget,
    };
    for (QWidget* page : pages) {
        // Adding gives the page the next free index and makes pcWizard its owner. The tab order is
        // set per page, once its widgets are in place.
        pcWizard->addWidget(page);
        ProductFields::orderTabsByLayout(page);
    }
    // The editor's fields the wizard has no page for stay out of sight.
    const std::vector<QWidget*> unused{f.cbRental, f.lbCompositePrice, f.lbCompositeHelp, f.cbService,
                                       f.cbUserPriority, f.cbNotAffectDuration, f.edServiceTime, f.DBEdServiceCapacity};
    // An explicit hide() holds when the dialog is shown later; child widgets not hidden this way
    // would appear with it.
    for (QWidget* w : unused) w->hide();

    auto* keys = new QHBoxLayout;
    root->addLayout(keys);
    bbBack = new QPushButton(GetCaption(3457), this);
    bbBack->setObjectName(QStringLiteral("bbBack"));
    bbBack->setAutoDefault(false);
    bbNext = new QPushButton(GetCaption(723), this);
    bbNext->setObjectName(QStringLiteral("bbNext"));
    // Enter in a field presses Next; the other keys made here have auto-default switched off so
    // that they don't take Enter over when focused.
    bbNext->setDefault(true);
    bbCancel = new QPushButton(GetCaption(31), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbCancel->setAutoDefault(false);
    keys->addStretch(1);
    keys->addWidget(bbBack);
    keys->addWidget(bbNext);
    keys->addWidget(bbCancel);

    // activated fires when the user picks an entry, not on setCurrentIndex, which is why the
    // handler for a new type calls storeTypeNow itself.
    connect(f.cbType, &QComboBox::activated, this, [this] { fields->storeTypeNow(); });
    connect(sbNewType, &QPushButton::clicked, this, [this] {
        if (!dialogs_.newType) {
            ShowInfoMessage(kMsgNotInThisVersion);
            return;
        }
        const std::optional<int> made = dialogs_.newType(this);
        // The lists are refilled even when no type was made, and before the search below, which
        // could not find the new type otherwise.
        fields->refillLists();
        if (made) {
            // findData gives -1 for an id that is not in the list; max turns that into 0, the
            // first entry, and that one is then stored.
            fields->cbType->setCurrentIndex(std::max(0, fields->cbType->findData(*made)));
            fields->storeTypeNow();
        }
    });
    connect(f.sbImport, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, GetCaption(435), QString(), QStringLiteral("JPG (*.jpg);;JPEG (*.JPEG)"));
        if (!file.isEmpty()) fields->importPicture(file);
    });
    // A cancelled colour dialog returns an invalid QColor, which is passed on as it is, so
    // chooseColor is called either way.
    connect(f.sbColor, &QPushButton::clicked, this, [this] { fields->chooseColor(false, QColorDialog::getColor(Qt::white, this)); });
    connect(f.sbFontColor, &QPushButton::clicked, this, [this] { fields->chooseColor(true, QColorDialog::getColor(Qt::black, this)); });
    connect(lbHelp, &QPushButton::clicked, this, [this] { openHelpLink(helpUrl_); });
    connect(bbNext, &QPushButton::clicked, this, &TfrmWzProd::bbNextClick);
    connect(bbBack, &QPushButton::clicked, this, &TfrmWzProd::bbBackClick);
    // Cancel, Escape and closing the window all arrive in done() through reject().
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyLanguageCharset(this);
    showPage(0);
}

int TfrmWzProd::page() const { return pcWizard->currentIndex(); }

// Worked out anew at each move, so ticking the composite box counts from the very next click. The
// three flags go by position: pointsPurchase of 0 makes the first one false.
WizardRoute TfrmWzProd::route() const {
    return {ws().pointsPurchase > 0, ws().HorecaVis, cbComposite->isChecked()};
}

// Sets everything that depends on the page: keys, help text, help link and number. It runs no
// checks and doesn't test the index, which has to be that of an existing page.
void TfrmWzProd::showPage(int index) {
    pcWizard->setCurrentIndex(index);
    bbBack->setEnabled(index > 0);
    bbNext->setText(GetCaption(WizardNextCaption(index)));
    mmHelp->setPlainText(GetHelpText(WizardHelpText(index)));
    helpUrl_ = GetHelpUrl(WizardHelpText(index));
    lbHelp->setVisible(!helpUrl_.isEmpty());
    lbPage->setText(QString::number(index));
    lbPage->setVisible(CurrentUser().AccessLevel == 7);
    // These pages read their details again at every arrival, whether by Next or by Back.
    if (index == kWizardPageComponents || index == kWizardPageReductions || index == kWizardPageHoreca)
        guarded([&] { fields->reloadDetails(); }, kMsgReadFailed, lcPos());
    // The widget after the page in the focus chain is its first field, but for a page without
    // children it lies outside the page. The ancestor test then leaves the focus where it is.
    if (QWidget* first = pcWizard->currentWidget()->nextInFocusChain(); first && pcWizard->currentWidget()->isAncestorOf(first))
        first->setFocus();
}

void TfrmWzProd::bbNextClick() {
    ProductFields& f = *fields;
    // The name and whether the first account is still unset are passed from whatever page is
    // showing; WizardNext decides where they matter.
    const WizardMove move =
        WizardNext(page(), route(), {f.DBEdName->text(), !f.cbBookkeeping[0]->currentData().isValid()});
    // A message that is no question blocks the move: the page stays and the focus goes to the
    // name.
    if (move.message && !move.question) {
        ShowInfoMessage(move.message);
        f.DBEdName->setFocus();
        return;
    }
    // A question lets the user go on; any answer but 6 stays on the page, with the focus on the
    // first account.
    if (move.question && ConfirmMessage(move.message) != 6) {
        f.cbBookkeeping[0]->setFocus();
        return;
    }
    // kWizardFinished is a marker and not a page, so it has to be caught before showPage.
    if (move.page == kWizardFinished) {
        finish();
        return;
    }
    showPage(move.page);
}

// Uses the same route as Next but runs no field checks, so a half-filled page can be left
// backwards.
void TfrmWzProd::bbBackClick() { showPage(WizardBack(page(), route())); }

// `saved` becomes true only when save() returns true. Otherwise the dialog stays open with
// finished_ still false, and the user can try again or cancel.
void TfrmWzProd::finish() {
    bool saved = false;
    guarded([&] { saved = fields->save(); }, kMsgSaveFailed, lcPos());
    if (!saved) return;
    // Must come before accept(), which calls done(); with the flag still false, done() would
    // discard the product just saved.
    finished_ = true;
    accept();
}

void TfrmWzProd::done(int result) {
    // A wizard left before its last page leaves nothing behind.
    if (!finished_) guarded([&] { fields->discard(); }, kMsgSaveFailed, lcPos());
    QDialog::done(result);
}

}  // namespace vd
