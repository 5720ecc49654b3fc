/*
 * Maintains membership types through a list, an editor and a step-by-step wizard. Editor and
 * wizard share MShipTypeFields, used in the order create, load, store, and MShipTypeProducts for
 * the products of a type. Both add a new type to the database before the user fills anything in,
 * because products need its ID. Their done() removes that record again unless a flag says it was
 * saved, so the flag has to be set before accept(). The list reads everything again after each
 * dialog and puts the selection back by ID.
 */
#include "memberships/ui/membership_types.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/membership_lookups.h"
#include "memberships/membership_store.h"
#include "memberships/ui/membership_linking.h"
#include "memberships/ui/type_forms_common.h"
#include "ledger/product_reads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = QString()) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The position in this list is the unit value kept in the record, 0 to 3, so the order of the
// entries must not change: a stored 2 shows caption 103.
QComboBox* unitList(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems({GetCaption(104), GetCaption(102), GetCaption(103), GetCaption(105)});
    c->setCurrentIndex(0);
    return c;
}

// Text that is not a whole number counts as not set: an empty field and "12x" both give no value,
// while "0" gives 0.
std::optional<int> optOf(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}
QString optText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
// Empty or unreadable text becomes an amount of 0, unlike optOf, which keeps the difference
// between 0 and nothing.
Money moneyOf(const QLineEdit* e) { return Money::fromDouble(parseDecimalNumber(e->text().trimmed()).value_or(0.0)); }

constexpr int kFirstHelpText = 95;
// Indexes of the wizard pages that are treated specially; pages 2, 6 and 7 have no name as they
// need no case of their own. The numbers must follow the order in which the wizard's constructor
// adds its pages.
constexpr int kPageName = 0, kPagePeriod = 1, kPagePrices = 3, kPagePoints = 4, kPageBookkeeping = 5, kPageProducts = 8;

}  // namespace

// ----------------------------------------------------------------------------------------------

void MShipTypeFields::create(QWidget* parent, TData& data, bool membershipKindsOnly) {
    // Makes the widgets but places none of them. The dialog that calls this puts them in its
    // layouts and must hide the ones it leaves out.
    edName = edit(parent, "edName");
    edName->setMaxLength(50);
    edMaxPeriod = edit(parent, "edMaxPeriod");
    cbUnits = unitList(parent, "cbUnits");
    edExpdays = edit(parent, "edExpdays");
    cbExpUnits = unitList(parent, "cbExpUnits");
    edMaxVisits = edit(parent, "edMaxVisits");
    edPrice = edit(parent, "edPrice");
    edVat = edit(parent, "edVat");
    edAmount1 = edit(parent, "edAmount1");
    edVat2 = edit(parent, "edVat2");
    // Neither dialog places this field in a layout. Hidden, it still carries the second VAT value
    // from load() to store(), so saving keeps it.
    edVat2->hide();
    edPoints = edit(parent, "edPoints");
    dbbk = new QComboBox(parent);
    dbbk->setObjectName(QStringLiteral("dbbk"));
    // The entry without data stands for no bookkeeping number. Its empty text is also what the
    // dialogs test before they ask question 241.
    dbbk->addItem(QString(), QVariant());
    for (const BookkeepingChoice& b : readBookkeepingNumbers(data, membershipKindsOnly))
        dbbk->addItem(QString::number(b.id) + QStringLiteral(";") + b.description, b.id);
    cbPayment = new QComboBox(parent);
    cbPayment->setObjectName(QStringLiteral("cbPayment"));
    cbPayment->addItems({GetCaption(1140), GetCaption(1141), GetCaption(142), QStringLiteral("Comfort card")});
    cbPayment->setCurrentIndex(-1);
    cbRestart = new QCheckBox(GetCaption(272), parent);
    cbRestart->setObjectName(QStringLiteral("cbRestart"));
    cbActive = new QCheckBox(GetCaption(197), parent);
    cbActive->setObjectName(QStringLiteral("cbActive"));
}

void MShipTypeFields::load(const MembershipTypeRecord& t) {
    edName->setText(t.Name);
    edMaxPeriod->setText(optText(t.MaxPeriod));
    // A unit outside 0 to 3 falls back to the first entry.
    cbUnits->setCurrentIndex(t.PeriodUnits >= 0 && t.PeriodUnits < 4 ? t.PeriodUnits : 0);
    edExpdays->setText(QString::number(t.Expdays));
    cbExpUnits->setCurrentIndex(t.ExpPeriodUnits >= 0 && t.ExpPeriodUnits < 4 ? t.ExpPeriodUnits : 0);
    edMaxVisits->setText(optText(t.MaxVisits));
    edPrice->setText(FormatMoney(t.AmountInclVAT));
    edVat->setText(formatDecimalNumber(t.VATPercent));
    edAmount1->setText(FormatMoney(t.AmountInclVat1));
    edVat2->setText(t.VAT2 ? formatDecimalNumber(*t.VAT2) : QString());
    edPoints->setText(optText(t.Points));
    // Without a number, index 0 picks the empty entry. findData gives -1 for a number the list
    // does not hold.
    int bk = t.BkNr ? dbbk->findData(*t.BkNr) : 0;
    if (t.BkNr && bk < 0) {
        // The record's number is added as an entry of its own, so that opening and saving a type
        // does not lose a number absent from the list. With 6 entries, the new one gets index 6.
        dbbk->addItem(QString::number(*t.BkNr), *t.BkNr);
        bk = dbbk->count() - 1;
    }
    dbbk->setCurrentIndex(bk);
    // The record counts payment methods from 1 and the combo box from 0: method 3 selects index 2.
    // A value outside the range selects nothing.
    cbPayment->setCurrentIndex(t.PaymentMethod >= 1 && t.PaymentMethod <= kPaymentChoiceCount ? t.PaymentMethod - 1 : -1);
    cbRestart->setChecked(t.Restart);
    cbActive->setChecked(t.Active);
}

// Writes over the record that was loaded, so its ID and whatever has no field here stay as they
// were. Nothing reaches the database until saveMembershipType is called with the result.
void MShipTypeFields::store(MembershipTypeRecord& t) const {
    t.Name = edName->text().trimmed();
    t.MaxPeriod = optOf(edMaxPeriod);
    // An index of -1, no selection, is stored as unit 0.
    t.PeriodUnits = std::max(0, cbUnits->currentIndex());
    t.Expdays = optOf(edExpdays).value_or(0);
    t.ExpPeriodUnits = std::max(0, cbExpUnits->currentIndex());
    t.MaxVisits = optOf(edMaxVisits);
    t.AmountInclVAT = moneyOf(edPrice);
    t.VATPercent = parseDecimalNumber(edVat->text().trimmed()).value_or(0.0);
    t.AmountInclVat1 = moneyOf(edAmount1);
    const auto vat2 = parseDecimalNumber(edVat2->text().trimmed());
    t.VAT2 = vat2 ? std::optional<double>(*vat2) : std::nullopt;
    t.Points = optOf(edPoints);
    const QVariant bk = dbbk->currentData();
    t.BkNr = bk.isNull() || !bk.isValid() ? std::nullopt : std::optional<int>(bk.toInt());
    // The reverse of load(): index 2 becomes 3, and no selection, -1, becomes 0.
    t.PaymentMethod = cbPayment->currentIndex() + 1;
    t.Restart = cbRestart->isChecked();
    t.Active = cbActive->isChecked();
}

// ----------------------------------------------------------------------------------------------

TfrmSelProd::TfrmSelProd(TData& data, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmSelProd"));
    setWindowTitle(GetCaption(402));
    tvProducts = new QTreeWidget(this);
    tvProducts->setObjectName(QStringLiteral("tvProducts"));
    tvProducts->setHeaderHidden(true);
    for (const ProductTypeNode& n : ReadProductTree(data)) {
        auto* typeItem = new QTreeWidgetItem(tvProducts, {n.name});
        for (const auto& [id, name] : n.products) {
            auto* p = new QTreeWidgetItem(typeItem, {name});
            // Just the product entries get an ID and a parent entry; bbSelectClick tells them from
            // the product types by the parent.
            p->setData(0, Qt::UserRole, id);
        }
    }
    bbSelect = button(this, "bbSelect", GetCaption(176));
    bbCancel = button(this, "bbCancel", GetCaption(31));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSelect);
    buttons->addWidget(bbCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tvProducts);
    lay->addLayout(buttons);
    connect(bbSelect, &QPushButton::clicked, this, &TfrmSelProd::bbSelectClick);
    connect(tvProducts, &QTreeWidget::itemDoubleClicked, this, &TfrmSelProd::bbSelectClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

void TfrmSelProd::bbSelectClick() {
    QTreeWidgetItem* item = tvProducts->currentItem();
    if (!item || !item->parent()) return;  // a product type: the picker stays open
    // Both results are set before accept(), as the caller reads them once the dialog has closed.
    SelectedProduct = item->data(0, Qt::UserRole).toInt();
    SelectedName = item->text(0);
    accept();
}

// ----------------------------------------------------------------------------------------------

MShipTypeProducts::MShipTypeProducts(TData& data, QWidget* parent) : QWidget(parent), data_(data) {
    dbgProducts = new QTableWidget(0, 1, this);
    dbgProducts->setObjectName(QStringLiteral("dbgProducts"));
    dbgProducts->setHorizontalHeaderLabels({GetCaption(143)});
    dbgProducts->horizontalHeader()->setStretchLastSection(true);
    dbgProducts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgProducts->setSelectionBehavior(QAbstractItemView::SelectRows);
    sbAddProd = button(this, "sbAddProd", QStringLiteral("+"));
    sbDelProd = button(this, "sbDelProd", QStringLiteral("-"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(sbAddProd);
    buttons->addWidget(sbDelProd);
    buttons->addStretch();
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(dbgProducts);
    lay->addLayout(buttons);
    connect(sbAddProd, &QPushButton::clicked, this, &MShipTypeProducts::sbAddProdClick);
    connect(sbDelProd, &QPushButton::clicked, this, &MShipTypeProducts::sbDelProdClick);
}

// Has to be called with a valid type ID before products are added or removed, because both
// handlers work on type_.
void MShipTypeProducts::setType(int typeId) {
    type_ = typeId;
    refresh();
}

void MShipTypeProducts::refresh() {
    dbgProducts->setRowCount(0);
    for (const TypeProductRecord& p : readTypeProducts(data_, type_)) {
        const int r = dbgProducts->rowCount();
        dbgProducts->insertRow(r);
        auto* item = new QTableWidgetItem(p.ProdName);
        // The product number travels with the row, so sbDelProdClick can remove a product without
        // looking it up by name.
        item->setData(Qt::UserRole, p.ProdNo);
        dbgProducts->setItem(r, 0, item);
    }
}

void MShipTypeProducts::sbAddProdClick() {
    TfrmSelProd picker(data_, this);
    if (runTypeDialog(picker) != QDialog::Accepted || picker.SelectedProduct == 0) return;
    // Goes to the database at once, ahead of the dialog's own Save, and the list is then read back
    // from there.
    addTypeProduct(data_, type_, picker.SelectedProduct, picker.SelectedName);
    refresh();
}

void MShipTypeProducts::sbDelProdClick() {
    const int r = dbgProducts->currentRow();
    // The table gives -1 when it has no current row.
    if (r < 0) return;
    removeTypeProduct(data_, type_, dbgProducts->item(r, 0)->data(Qt::UserRole).toInt());
    refresh();
}

// ----------------------------------------------------------------------------------------------

TfrmMShipTypesDet::TfrmMShipTypesDet(TData& data, QWidget* owner, bool isNew, int typeId)
    : QDialog(owner), data_(data), isNew_(isNew) {
    setObjectName(QStringLiteral("frmMShipTypesDet"));
    setWindowTitle(GetCaption(399));
    // A new type is appended right here, with the general VAT setting, and typeId is then ignored.
    // The products widget below needs the real ID from the start.
    const int id = isNew ? appendNewMembershipType(data_, ws().VAT) : typeId;
    // If the record cannot be read, the editor works on a default record.
    type_ = readMembershipType(data_, id).value_or(MembershipTypeRecord());
    fields.create(this, data_, false);
    fields.load(type_);
    products = new MShipTypeProducts(data_, this);
    products->setType(type_.ID);
    auto* period = new QHBoxLayout;
    period->addWidget(fields.edMaxPeriod);
    period->addWidget(fields.cbUnits);
    auto* point = new QHBoxLayout;
    point->addWidget(fields.edExpdays);
    point->addWidget(fields.cbExpUnits);
    auto* form = new QFormLayout;
    form->addRow(GetCaption(397), fields.edName);
    form->addRow(GetCaption(112), period);
    form->addRow(GetCaption(312), point);
    form->addRow(GetCaption(19), fields.edMaxVisits);
    form->addRow(GetCaption(148), fields.edPrice);
    form->addRow(GetCaption(118), fields.edVat);
    form->addRow(GetCaption(1120), fields.edAmount1);
    form->addRow(GetCaption(170), fields.cbPayment);
    form->addRow(GetCaption(462), fields.dbbk);
    form->addRow(GetCaption(1442), fields.edPoints);
    form->addRow(QString(), fields.cbRestart);
    form->addRow(QString(), fields.cbActive);
    bbSave = button(this, "bbSave", GetCaption(29));
    bbSave->setDefault(true);
    bbCancel = button(this, "bbCancel", GetCaption(31));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbCancel);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 3);
    columns->addWidget(products, 2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(columns);
    lay->addLayout(buttons);
    connect(bbSave, &QPushButton::clicked, this, &TfrmMShipTypesDet::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

void TfrmMShipTypesDet::bbSaveClick() {
    // A missing bookkeeping number is allowed, but the user has to confirm it. Any answer but yes
    // goes back to the field with nothing saved.
    if (fields.dbbk->currentText().trimmed().isEmpty() && ConfirmMessage(241) != mrYes) {
        fields.dbbk->setFocus();
        return;
    }
    fields.store(type_);
    saveMembershipType(data_, type_);
    // Must come before accept(), which calls done(): with saved_ still false, done() would delete
    // the new type just written.
    saved_ = true;
    accept();
}

// Save, Cancel and closing the window all pass through here, so this is the one place that needs
// to clean up. An existing type is never deleted, since isNew_ is false for it.
void TfrmMShipTypesDet::done(int result) {
    // A new type given up goes again, with the products added meanwhile.
    if (isNew_ && !saved_ && type_.ID > 0) deleteMembershipType(data_, type_.ID);
    QDialog::done(result);
}

// ----------------------------------------------------------------------------------------------

TfrmWzMsTypes::TfrmWzMsTypes(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmWzMsTypes"));
    setWindowTitle(GetCaption(1025));
    // Added before the first page is shown, as in the editor; here there is no other mode, so
    // done() needs no isNew flag.
    type_ = readMembershipType(data_, appendNewMembershipType(data_, ws().VAT)).value_or(MembershipTypeRecord());
    fields.create(this, data_, true);
    fields.load(type_);
    products = new MShipTypeProducts(data_, this);
    products->setType(type_.ID);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    // Adds one page with a row for each pair. A caption of 0 gives a row without a label, used for
    // a unit list below its number. The widgets move from the dialog to the page.
    auto page = [this](std::initializer_list<std::pair<int, QWidget*>> rows) {
        auto* w = new QWidget(pages);
        auto* f = new QFormLayout(w);
        for (const auto& [caption, widget] : rows) f->addRow(caption ? GetCaption(caption) : QString(), widget);
        pages->addWidget(w);
    };
    // The order of these calls fixes the page indexes: the first is page 0 and the products come
    // last as page 8.
    page({{397, fields.edName}});
    page({{112, fields.edMaxPeriod}, {0, fields.cbUnits}, {312, fields.edExpdays}, {0, fields.cbExpUnits}});
    page({{19, fields.edMaxVisits}});
    page({{148, fields.edPrice}, {118, fields.edVat}, {1120, fields.edAmount1}});
    page({{1442, fields.edPoints}});
    page({{462, fields.dbbk}});
    page({{170, fields.cbPayment}});
    page({{0, fields.cbRestart}});
    page({{145, products}});
    // This checkbox is on no page, and left visible it would float over the dialog. The wizard
    // sets Active itself at the end.
    fields.cbActive->hide();
    mmHelp = new QPlainTextEdit(this);
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    mmHelp->setReadOnly(true);
    mmHelp->setMaximumHeight(80);
    lbPage = new QLabel(this);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    lbHelp = button(this, "lbHelp", GetCaption(1849));
    lbHelp->setFlat(true);
    connect(lbHelp, &QPushButton::clicked, this, [this] { openHelpLink(HelpUrl); });
    bbBack = button(this, "bbBack", GetCaption(3457));
    bbNext = button(this, "bbNext", GetCaption(723));
    bbNext->setDefault(true);
    bbCancel = button(this, "bbCancel", GetCaption(31));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbPage);
    buttons->addWidget(lbHelp);
    buttons->addStretch();
    buttons->addWidget(bbBack);
    buttons->addWidget(bbNext);
    buttons->addWidget(bbCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(mmHelp);
    lay->addWidget(pages, 1);
    lay->addLayout(buttons);
    connect(bbNext, &QPushButton::clicked, this, &TfrmWzMsTypes::bbNextClick);
    connect(bbBack, &QPushButton::clicked, this, &TfrmWzMsTypes::bbBackClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    showPage(kPageName);
}

int TfrmWzMsTypes::page() const { return pages->currentIndex(); }

// Moves to a page without checking the one being left; the checks are in bbNextClick. Buttons,
// help text and link are all set again from the index.
void TfrmWzMsTypes::showPage(int index) {
    pages->setCurrentIndex(index);
    bbBack->setEnabled(index > 0);
    bbNext->setText(GetCaption(index == kPageProducts ? 1856 : 723));
    // Help texts follow the page order from kFirstHelpText on: page 5 uses text 95 + 5 = 100. A
    // page put in between would shift the texts of those after it.
    mmHelp->setPlainText(GetHelpText(kFirstHelpText + index));
    HelpUrl = GetHelpUrl(kFirstHelpText + index);
    // A page without a link hides the button, so the click handler does not meet an empty HelpUrl.
    lbHelp->setVisible(!HelpUrl.isEmpty());
    lbPage->setText(QString::number(index));
    // The page number is shown to access level 7 alone.
    lbPage->setVisible(CurrentUser().AccessLevel == 7);
    if (QWidget* first = pages->currentWidget()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) first->setFocus();
}

void TfrmWzMsTypes::bbNextClick() {
    const int at = page();
    if (at == kPageName && fields.edName->text().trimmed().isEmpty()) {
        ShowInfoMessage(14);
        fields.edName->setFocus();
        return;
    }
    if (at == kPagePeriod && (fields.edMaxPeriod->text().trimmed().isEmpty() || fields.cbUnits->currentIndex() < 0)) {
        ShowInfoMessage(14);
        fields.edMaxPeriod->setFocus();
        return;
    }
    if (at == kPagePrices) {
        // The points page is left out while the points setting is not above 0: Next then goes from
        // page 3 to page 5. bbBackClick has to make the same jump in reverse.
        showPage(ws().pointsPurchaseIns > 0 ? kPagePoints : kPageBookkeeping);
        return;
    }
    if (at == kPageBookkeeping && fields.dbbk->currentText().trimmed().isEmpty() && ConfirmMessage(241) != mrYes) {
        fields.dbbk->setFocus();
        return;
    }
    if (at == kPageProducts) {
        // Nothing typed on the earlier pages is stored before this point; the fields keep their
        // contents while pages change.
        fields.store(type_);
        // Set after store(), which copies the hidden checkbox into Active and would overwrite it.
        type_.Active = true;
        saveMembershipType(data_, type_);
        // Set before accept(), because done() deletes the type while this is false.
        finished_ = true;
        accept();
        return;
    }
    showPage(at + 1);
}

void TfrmWzMsTypes::bbBackClick() {
    const int at = page();
    if (at == 0) return;
    // Mirrors the jump in bbNextClick: without points, Back on page 5 returns to page 3, not to
    // page 4.
    if (at == kPageBookkeeping) showPage(ws().pointsPurchaseIns > 0 ? kPagePoints : kPagePrices);
    else showPage(at - 1);
}

// Leaving the wizard on any page before it is finished removes the type added by the constructor.
void TfrmWzMsTypes::done(int result) {
    if (!finished_ && type_.ID > 0) deleteMembershipType(data_, type_.ID);
    QDialog::done(result);
}

// ----------------------------------------------------------------------------------------------

TfrmMShipTypes::TfrmMShipTypes(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmMShipTypes"));
    setWindowTitle(GetCaption(399));
    dbgTypes = new QTableView(this);
    dbgTypes->setObjectName(QStringLiteral("dbgTypes"));
    dbgTypes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTypes->horizontalHeader()->setStretchLastSection(true);
    model_ = new QStandardItemModel(0, 1, this);
    dbgTypes->setModel(model_);
    sbNew = button(this, "sbNew", GetCaption(3454), GetCaption(394));
    sbEdit = button(this, "sbEdit", GetCaption(3455), GetCaption(395));
    sbDel = button(this, "sbDel", GetCaption(3456), GetCaption(396));
    sbWizard = button(this, "sbWizard", GetCaption(1845), GetCaption(1845));
    sbgroupmembers = button(this, "sbgroupmembers", GetCaption(1587), GetCaption(1587));
    bbClose = button(this, "bbClose", GetCaption(92));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {sbNew, sbEdit, sbDel, sbWizard, sbgroupmembers}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(buttons);
    lay->addWidget(dbgTypes);
    connect(sbNew, &QPushButton::clicked, this, &TfrmMShipTypes::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmMShipTypes::sbEditClick);
    connect(dbgTypes, &QTableView::doubleClicked, this, &TfrmMShipTypes::sbEditClick);
    connect(sbDel, &QPushButton::clicked, this, &TfrmMShipTypes::sbDelClick);
    connect(sbWizard, &QPushButton::clicked, this, &TfrmMShipTypes::sbWizardClick);
    connect(sbgroupmembers, &QPushButton::clicked, this, &TfrmMShipTypes::sbgroupmembersClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    resize(520, 400);
    refresh();
}

// Fills the list again and selects the type with keepId. When no type has that ID, the first row
// is selected; an empty list selects nothing.
void TfrmMShipTypes::refresh(int keepId) {
    model_->removeRows(0, model_->rowCount());
    model_->setHeaderData(0, Qt::Horizontal, GetCaption(217));
    int select = 0;
    for (const MembershipTypeRecord& t : readMembershipTypes(data_)) {
        auto* item = new QStandardItem(t.Name);
        item->setData(t.ID, Qt::UserRole);
        if (t.ID == keepId) select = model_->rowCount();
        model_->appendRow(item);
    }
    if (model_->rowCount() > 0) dbgTypes->selectRow(select);
}

// Gives 0 when no row is current, which the callers take as nothing to work on.
int TfrmMShipTypes::currentType() const {
    const QModelIndex at = dbgTypes->currentIndex();
    return at.isValid() ? model_->item(at.row())->data(Qt::UserRole).toInt() : 0;
}

void TfrmMShipTypes::openEditor(bool isNew) {
    if (!isNew && currentType() == 0) return;
    // The current type is passed for a new one as well; the editor does not use it then.
    TfrmMShipTypesDet editor(data_, this, isNew, currentType());
    runTypeDialog(editor);
    // The ID is worked out before refresh() empties the list. After a save the edited or new type
    // is selected; after a cancel the earlier selection stays.
    refresh(editor.saved() ? editor.typeId() : currentType());
}

void TfrmMShipTypes::sbNewClick() { openEditor(true); }
void TfrmMShipTypes::sbEditClick() { openEditor(false); }

void TfrmMShipTypes::sbDelClick() {
    const int id = currentType();
    // Without a current type the question is not asked at all.
    if (id == 0 || ConfirmDeleteMessage(52) != mrYes) return;
    deleteMembershipType(data_, id);
    refresh();
}

void TfrmMShipTypes::sbWizardClick() {
    TfrmWzMsTypes wizard(data_, this);
    runTypeDialog(wizard);
    // A finished wizard selects its new type. If it was given up, that type is already deleted, so
    // the row selected before is kept.
    refresh(wizard.finished() ? wizard.typeId() : currentType());
}

void TfrmMShipTypes::sbgroupmembersClick() {
    TfrmgroupLinkingMS linking(data_, this);
    // Linking does not change the types shown here, so the list is not read again.
    runTypeDialog(linking);
}

}  // namespace vd
