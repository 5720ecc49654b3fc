/*
 * Lists the memberships of one company in a table and opens the membership form to add or change
 * one. The company's own number is turned into a client number by CompanyClientNumber, and that
 * number goes to the grid reader and the form. The table is a copy made by refresh, so a handler
 * that may have changed the stored data ends by calling it. A second dialog offers products linked
 * to other memberships of the owner and passes the selected ones to TakeOverProducts for the
 * membership it was opened for.
 */
#include "memberships/ui/membership_company.h"

#include "core/base/shared_codes.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "memberships/membership_lookups.h"
#include "memberships/membership_store.h"
#include "memberships/ui/membership_form.h"
#include "memberships/ui/membership_grid.h"
#include "memberships/ui/type_forms_common.h"
#include "ledger/client_numbers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {

// The hint becomes a tooltip only when it is given. The add, edit and delete buttons need one
// because their text is just a sign, while the other buttons carry their caption as text.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = QString()) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

}  // namespace

TfrmCompMShip::TfrmCompMShip(TData& data, int companyNumber, QWidget* owner) : QDialog(owner), data_(data), company_(companyNumber) {
    setObjectName(QStringLiteral("frmCompMShip"));
    setWindowTitle(GetCaption(397));
    dbeCompany = new QLineEdit(this);
    dbeCompany->setObjectName(QStringLiteral("dbeCompany"));
    dbeCompany->setReadOnly(true);
    dbeCompany->setText(companyName(data_, companyNumber));
    dbgMShips = new QTableView(this);
    dbgMShips->setObjectName(QStringLiteral("dbgMShips"));
    dbgMShips->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMShips->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgMShips->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMShips->horizontalHeader()->setStretchLastSection(true);
    // The eight columns must exist before refresh runs, because setHeaderData does nothing for a
    // column the model does not have.
    model_ = new QStandardItemModel(0, 8, this);
    dbgMShips->setModel(model_);
    fcbAdd = button(this, "fcbAdd", QStringLiteral("+"), GetCaption(394));
    fcbEdit = button(this, "fcbEdit", QStringLiteral("..."), GetCaption(395));
    fcbDel = button(this, "fcbDel", QStringLiteral("-"), GetCaption(396));
    fcbPay = button(this, "fcbPay", GetCaption(140));
    // The payment screen is not part of this program yet.
    fcbPay->hide();
    bbClose = button(this, "bbClose", GetCaption(92));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {fcbAdd, fcbEdit, fcbDel, fcbPay}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(GetCaption(399) + QStringLiteral(" :"), this));
    top->addWidget(dbeCompany, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(dbgMShips);
    lay->addLayout(buttons);
    connect(fcbAdd, &QPushButton::clicked, this, &TfrmCompMShip::fcbAddClick);
    connect(fcbEdit, &QPushButton::clicked, this, &TfrmCompMShip::fcbEditClick);
    // A double click runs the same handler as the edit button, so the access checks in
    // fcbEditClick apply to both.
    connect(dbgMShips, &QTableView::doubleClicked, this, &TfrmCompMShip::fcbEditClick);
    connect(fcbDel, &QPushButton::clicked, this, &TfrmCompMShip::fcbDelClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    resize(720, 360);
    refresh();
}

void TfrmCompMShip::refresh() {
    model_->removeRows(0, model_->rowCount());
    // The captions stand in the order of the items in appendRow below. A new column needs a
    // caption here, an item there, and a higher count both in the loop and where the model is
    // made.
    static const int titles[] = {397, 42, 43, 144, 44, 195, 196, 174};
    for (int c = 0; c < 8; ++c) model_->setHeaderData(c, Qt::Horizontal, GetCaption(titles[c]));
    for (const MembershipGridRow& r : readMembershipGrid(data_, CompanyClientNumber(company_))) {
        auto* first = new QStandardItem(r.MSType);
        // The membership key travels with the first cell of the row. currentMembership reads it
        // back from column 0, whichever column is current.
        first->setData(r.m.ID, Qt::UserRole);
        auto red = [](const QString& t) {
            auto* i = new QStandardItem(t);
            i->setForeground(Qt::red);
            return i;
        };
        // An absent visit maximum or count gives an empty cell, so it can be told apart from a
        // real 0. Both open amounts are red whatever their value.
        model_->appendRow({first, new QStandardItem(dateText(r.m.StartDate)), new QStandardItem(dateText(r.m.EndDate)),
                           new QStandardItem(FormatMoney(r.m.PriceInclVat)), red(FormatMoney(r.AmountDue)),
                           red(FormatMoney(r.BookedButNotpaid)),
                           new QStandardItem(r.m.MaxVisits ? QString::number(*r.m.MaxVisits) : QString()),
                           new QStandardItem(r.m.VisitsDone ? QString::number(*r.m.VisitsDone) : QString())});
    }
    // Selecting a row also makes it current, which is what currentMembership looks at. After each
    // refresh the first row is therefore the chosen one, not the row that was chosen before.
    if (model_->rowCount() > 0) dbgMShips->selectRow(0);
}

int TfrmCompMShip::rowCount() const { return model_->rowCount(); }

// Gives 0 when no row is current, for example with an empty list.
int TfrmCompMShip::currentMembership() const {
    const QModelIndex at = dbgMShips->currentIndex();
    return at.isValid() ? model_->item(at.row(), 0)->data(Qt::UserRole).toInt() : 0;
}

void TfrmCompMShip::fcbAddClick() {
    // The form has this dialog as parent, yet the unique_ptr deletes it when the handler ends. Qt
    // then takes it off the parent's child list, so it is not deleted twice and closed forms do
    // not pile up.
    std::unique_ptr<Tfrmmembership> form(
        Tfrmmembership::CreateMembership(data_, this, true, true, CompanyClientNumber(company_)));
    runTypeDialog(*form);
    refresh();
}

void TfrmCompMShip::fcbEditClick() {
    // Access level 1 and an empty list end the handler silently. A user without the right gets a
    // message instead.
    if (CurrentUser().AccessLevel == 1 || rowCount() == 0) return;
    // Changing a company's membership takes the same right as a member's.
    if (!HasRight(35)) {
        ShowInfoMessage(3454);
        return;
    }
    // For an existing membership the form loads its row by the last argument. The client number is
    // used only when a new one is drafted.
    std::unique_ptr<Tfrmmembership> form(
        Tfrmmembership::CreateMembership(data_, this, false, true, CompanyClientNumber(company_), currentMembership()));
    runTypeDialog(*form);
    refresh();
}

void TfrmCompMShip::fcbDelClick() {
    if (rowCount() == 0) return;
    DeleteMembershipAsked(data_, currentMembership());
    // Reads the list again whatever DeleteMembershipAsked did, because no result of it is checked
    // here.
    refresh();
}

// The constructor is private, so this is the way to make the dialog. The caller gets a plain
// pointer and must delete it unless `owner` does so as its parent.
TFrmMsipprod* TFrmMsipprod::CreateFor(TData& data, QWidget* owner, int clientId, int membershipId) {
    auto* f = new TFrmMsipprod(data, owner, clientId, membershipId);
    return f;
}

TFrmMsipprod::TFrmMsipprod(TData& data, QWidget* owner, int clientId, int membershipId)
    : QDialog(owner), data_(data), membership_(membershipId) {
    setObjectName(QStringLiteral("FrmMsipprod"));
    setWindowTitle(GetCaption(145));
    dbgProd = new QListWidget(this);
    dbgProd->setObjectName(QStringLiteral("dbgProd"));
    dbgProd->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const auto& [id, name] : productsGivenElsewhere(data_, clientId, membershipId)) {
        // Passing the list as parent already appends the item, so no addItem call follows. The
        // product key is kept in the item, since the text shows only the name.
        auto* item = new QListWidgetItem(name, dbgProd);
        item->setData(Qt::UserRole, id);
    }
    bbSelect = button(this, "bbSelect", GetCaption(176));
    bbCancel = button(this, "bbCancel", GetCaption(31));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSelect);
    buttons->addWidget(bbCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(GetCaption(145), this));
    lay->addWidget(dbgProd);
    lay->addLayout(buttons);
    connect(bbSelect, &QPushButton::clicked, this, &TFrmMsipprod::bbSelectClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

// With nothing selected the dialog stays open and nothing is taken over. Otherwise the key and
// name of each selected product go out in one call, and the dialog closes as accepted.
void TFrmMsipprod::bbSelectClick() {
    std::vector<std::pair<int, QString>> chosen;
    for (QListWidgetItem* item : dbgProd->selectedItems()) chosen.emplace_back(item->data(Qt::UserRole).toInt(), item->text());
    if (chosen.empty()) return;
    TakeOverProducts(data_, membership_, chosen);
    accept();
}

}  // namespace vd
