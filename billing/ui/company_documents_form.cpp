#include "billing/ui/company_documents_form.h"

#include "billing/billing_log.h"
#include "billing/company_documents.h"
#include "billing/ui/document_editor_form.h"
#include "billing/ui/document_payments_form.h"
#include "billing/ui/document_print_ui.h"
#include "billing/ui/overview_grids.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/company_store.h"
#include "pos/ui/payment_dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kYes = 6;  // ConfirmMessage's yes
constexpr int kIdRole = Qt::UserRole + 1;

enum Field { fRegDate, fNumber, fAmount, fDue, fPayDate, fPrintDate, fStatus, fReminders, fFollowUp, fLinkInv };

// The columns of each tab, with their captions.
const std::vector<std::pair<Field, int>>& tabColumns(int tab) {
    static const std::vector<std::pair<Field, int>> columns[kCompanyDocumentTabs] = {
        {{fRegDate, 172}, {fNumber, 83}, {fAmount, 171}, {fPrintDate, 1048}},
        {{fRegDate, 172}, {fNumber, 83}, {fAmount, 171}, {fPrintDate, 1048}, {fFollowUp, 868}},
        {{fRegDate, 172}, {fNumber, 83}, {fAmount, 171}, {fDue, 44}, {fPayDate, 1047}, {fPrintDate, 1048}, {fStatus, 86},
         {fReminders, 1049}},
        {{fRegDate, 172}, {fNumber, 83}, {fLinkInv, 1050}, {fAmount, 171}, {fDue, 44}, {fPayDate, 1047}, {fPrintDate, 1048},
         {fStatus, 86}},
    };
    return columns[tab];
}

QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

QString cellText(const CompanyDocumentRow& r, Field f) {
    switch (f) {
    case fRegDate: return dateText(r.regDate);
    case fNumber: return r.invNoStr;
    case fAmount: return FormatMoney(r.amount);
    case fDue: return FormatMoney(r.amountDue);
    case fPayDate: return dateText(r.payDate);
    case fPrintDate: return dateText(r.printDate);
    case fStatus: return r.statusStr;
    case fReminders: return r.remindersStr;
    case fFollowUp: return r.followUpStr;
    case fLinkInv: return r.linkInvStr;
    }
    return {};
}

QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmOutInvoices::TfrmOutInvoices(TData& data, int companyNumber, CompanyDocumentsHooks hooks, QWidget* parent)
    : QDialog(parent), data_(data), company_(companyNumber), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmOutInvoices"));
    setWindowTitle(GetCaption(kCapCompanyDocuments));
    auto* root = new QVBoxLayout(this);

    // The company, the quick search by its code and the company search.
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(GetCaption(860), this));
    lbCompany = new QLabel(this);
    lbCompany->setObjectName(QStringLiteral("lbCompany"));
    QFont bold = lbCompany->font();
    bold.setBold(true);
    lbCompany->setFont(bold);
    top->addWidget(lbCompany, 1);
    auto* searchLabel = new QLabel(GetCaption(864), this);
    top->addWidget(searchLabel);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    searchLabel->setBuddy(edSearch);
    top->addWidget(edSearch);
    btGo = button(this, "btGo", 452);
    top->addWidget(btGo);
    sbSearch = new QToolButton(this);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setText(QStringLiteral("..."));
    sbSearch->setToolTip(GetCaption(28));
    sbSearch->setFocusPolicy(Qt::StrongFocus);
    top->addWidget(sbSearch);
    root->addLayout(top);

    // The tabs: a grid each and the tab's own keys.
    pcDocs = new QTabWidget(this);
    pcDocs->setObjectName(QStringLiteral("pcDocs"));
    static const char* const gridNames[kCompanyDocumentTabs] = {"dbgOffers", "dbgOrders", "dbgInvoices", "dbgCredits"};
    static const char* const tabNames[kCompanyDocumentTabs] = {"tsOffers", "tsOrders", "tsInvoices", "tsCredits"};
    for (int tab = 0; tab < kCompanyDocumentTabs; ++tab) {
        auto* page = new QWidget(pcDocs);
        page->setObjectName(QLatin1String(tabNames[tab]));
        auto* layout = new QVBoxLayout(page);
        models_[tab] = new QStandardItemModel(this);
        std::vector<int> captions;
        for (const auto& [field, caption] : tabColumns(tab)) captions.push_back(caption);
        grids_[tab] = readOnlyGrid(QLatin1String(gridNames[tab]), models_[tab], captions, page);
        // Offers, orders and invoices are chosen several at a time to make one document of them.
        if (tab != kTabCreditNotes) grids_[tab]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(grids_[tab], &QTableView::doubleClicked, this, [this] { bbShowClick(); });
        layout->addWidget(grids_[tab]);
        auto* keys = new QHBoxLayout;
        if (tab == kTabOffers) {
            btOfferToOrder = button(page, "btOfferToOrder", 1045);
            btOfferToInvoice = button(page, "btOfferToInvoice", 1043);
            keys->addWidget(btOfferToOrder);
            keys->addWidget(btOfferToInvoice);
        } else if (tab == kTabOrders) {
            btOrderToInvoice = button(page, "btOrderToInvoice", 1043);
            keys->addWidget(btOrderToInvoice);
        } else if (tab == kTabInvoices) {
            btPay = button(page, "btPay", 140);
            btCredit = button(page, "btCredit", 1042);
            btDueList = button(page, "btDueList", 1383);
            keys->addWidget(btPay);
            keys->addWidget(btCredit);
            keys->addWidget(btDueList);
        }
        keys->addStretch(1);
        layout->addLayout(keys);
        pcDocs->addTab(page, GetCaption(kCapTabCaption[tab]));
    }
    root->addWidget(pcDocs, 1);

    auto* bottom = new QHBoxLayout;
    bbNew = button(this, "bbNew", 27);
    bbShow = button(this, "bbShow", 898);
    bbRemove = button(this, "bbRemove", 1044);
    bbOverview = button(this, "bbOverview", 493);
    bbClose = button(this, "bbClose", 92);
    for (QPushButton* b : {bbNew, bbShow, bbRemove, bbOverview}) bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(bbClose);
    root->addLayout(bottom);

    connect(btGo, &QPushButton::clicked, this, &TfrmOutInvoices::btGoClick);
    connect(edSearch, &QLineEdit::returnPressed, this, &TfrmOutInvoices::btGoClick);
    connect(sbSearch, &QToolButton::clicked, this, &TfrmOutInvoices::sbSearchClick);
    connect(btOfferToOrder, &QPushButton::clicked, this, [this] { MakeDocumentFrom(kTabOrders, kTabOffers, selectedIds(kTabOffers)); });
    connect(btOfferToInvoice, &QPushButton::clicked, this,
            [this] { MakeDocumentFrom(kTabInvoices, kTabOffers, selectedIds(kTabOffers)); });
    connect(btOrderToInvoice, &QPushButton::clicked, this, &TfrmOutInvoices::btMakeInvoiceOfOrdersClick);
    connect(btCredit, &QPushButton::clicked, this,
            [this] { MakeDocumentFrom(kTabCreditNotes, kTabInvoices, selectedIds(kTabInvoices)); });
    connect(btPay, &QPushButton::clicked, this, &TfrmOutInvoices::btPayClick);
    connect(btDueList, &QPushButton::clicked, this, &TfrmOutInvoices::btDueListClick);
    connect(bbNew, &QPushButton::clicked, this, &TfrmOutInvoices::bbNewClick);
    connect(bbShow, &QPushButton::clicked, this, &TfrmOutInvoices::bbShowClick);
    connect(bbRemove, &QPushButton::clicked, this, &TfrmOutInvoices::bbRemoveClick);
    connect(bbOverview, &QPushButton::clicked, this, &TfrmOutInvoices::bbOverviewClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(pcDocs, &QTabWidget::currentChanged, this, &TfrmOutInvoices::tabChanged);

    // Opens on the invoices.
    showCompany(companyNumber);
    pcDocs->setCurrentIndex(kTabInvoices);
    tabChanged(kTabInvoices);
    // Room for every column of the invoices' tab, the reminders included.
    resize(1100, 560);
}

int TfrmOutInvoices::currentTab() const { return pcDocs->currentIndex(); }

int TfrmOutInvoices::currentDocumentId() const {
    const int tab = currentTab();
    if (tab < 0) return 0;
    const QModelIndex index = grids_[tab]->currentIndex();
    if (!index.isValid()) return 0;
    return models_[tab]->index(index.row(), 0).data(kIdRole).toInt();
}

std::vector<int> TfrmOutInvoices::selectedIds(int tab) const {
    std::vector<int> ids;
    QModelIndexList rows = grids_[tab]->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& r : rows) ids.push_back(models_[tab]->index(r.row(), 0).data(kIdRole).toInt());
    if (ids.empty() && grids_[tab]->currentIndex().isValid())
        ids.push_back(models_[tab]->index(grids_[tab]->currentIndex().row(), 0).data(kIdRole).toInt());
    return ids;
}

void TfrmOutInvoices::showCompany(int companyNumber) {
    company_ = companyNumber;
    guarded([&] { lbCompany->setText(CompanyDocumentsName(data_, company_)); }, kMsgReadFailed, lcBilling());
    refresh();
}

void TfrmOutInvoices::refresh() {
    guarded([&] {
        for (int tab = 0; tab < kCompanyDocumentTabs; ++tab) {
            const int current = grids_[tab]->currentIndex().isValid()
                                    ? models_[tab]->index(grids_[tab]->currentIndex().row(), 0).data(kIdRole).toInt()
                                    : 0;
            QStandardItemModel* model = models_[tab];
            model->removeRows(0, model->rowCount());
            int keep = -1;
            for (const CompanyDocumentRow& r : ReadCompanyDocuments(data_, company_, tab)) {
                QList<QStandardItem*> cells;
                for (const auto& [field, caption] : tabColumns(tab))
                    cells << gridCell(cellText(r, field), field == fAmount || field == fDue);
                cells.front()->setData(r.id, kIdRole);
                if (r.id == current) keep = model->rowCount();
                model->appendRow(cells);
            }
            if (model->rowCount() > 0) grids_[tab]->setCurrentIndex(model->index(keep >= 0 ? keep : model->rowCount() - 1, 0));
        }
    }, kMsgReadFailed, lcBilling());
}

void TfrmOutInvoices::tabChanged(int tab) {
    bbNew->setVisible(TabHasNewKey(tab));
    bbOverview->setVisible(TabHasOverviewKey(tab));
}

bool TfrmOutInvoices::openEditor(int documentId, int docType, bool isNew) {
    std::optional<DocumentSession> session;
    guarded([&] {
        if (isNew) {
            CompanyDocumentRequest request;
            request.docType = docType;
            request.companyNumber = company_;
            session = CreateDocument(data_, request, QDate::currentDate());
        } else {
            session = StoredDocumentSession(data_, documentId, docType);
        }
    }, kMsgReadFailed, lcBilling());
    if (!session) return false;
    TfrmInvoices editor(data_, *session, {}, this);
    editor.exec();
    const bool saved = editor.Saved();
    refresh();
    return saved;
}

void TfrmOutInvoices::bbNewClick() {
    if (!TabHasNewKey(currentTab())) return;
    openEditor(0, currentTab(), true);
}

void TfrmOutInvoices::bbShowClick() {
    const int id = currentDocumentId();
    if (id == 0) return;
    openEditor(id, currentTab(), false);
}

bool TfrmOutInvoices::MakeDocumentFrom(int targetTab, int sourceTab, const std::vector<int>& sourceIds, int* newId,
                                       const std::vector<FollowedOrder>& followedOrders) {
    if (sourceIds.empty() || models_[sourceTab]->rowCount() == 0) return false;
    std::optional<DocumentSession> session;
    guarded([&] { session = MakeCompanyDocumentFrom(data_, company_, targetTab, sourceIds); }, kMsgSaveFailed, lcBilling());
    if (!session) return false;
    session->followedOrders = followedOrders;
    pcDocs->setCurrentIndex(targetTab);
    TfrmInvoices editor(data_, *session, {}, this);
    editor.exec();
    const bool saved = editor.Saved();
    if (newId) *newId = session->documentId;
    refresh();
    return saved;
}

void TfrmOutInvoices::btMakeInvoiceOfOrdersClick() {
    const std::vector<int> orders = selectedIds(kTabOrders);
    if (orders.empty()) return;
    // The follow-ups the user is asked about are the ones the invoice's save claims: an order
    // invoiced at another desk after this question is asked about again when saving.
    std::vector<FollowedOrder> followed;
    if (!guarded([&] { followed = ReadFollowedOrders(data_, orders); }, kMsgReadFailed, lcBilling())) return;
    if (AnyOrderInvoiced(followed) && ConfirmMessage(kMsgOrderInvoicedBefore) != kYes) return;
    if (!MakeDocumentFrom(kTabInvoices, kTabOrders, orders, nullptr, followed)) return;
    pcDocs->setCurrentIndex(kTabOrders);
    refresh();
}

void TfrmOutInvoices::bbRemoveClick() {
    const int tab = currentTab();
    const int id = currentDocumentId();
    if (id == 0) return;
    if (ConfirmMessage(RemoveQuestion(tab)) != kYes) return;
    DocumentRemoval removal = DocumentRemoval::Gone;
    if (!guarded([&] { removal = RemoveCompanyDocument(data_, id); }, kMsgSaveFailed, lcBilling())) return;
    const int message = RemovalRefusalMessage(removal, tab);
    if (message == kMsgRemoveRefusedCredit) {
        // What went out or was paid is corrected by a credit note, never taken away.
        if (ConfirmMessage(message) == kYes) MakeDocumentFrom(kTabCreditNotes, kTabInvoices, {id});
    } else if (message) {
        ShowInfoMessage(message);
    }
    refresh();
}

void TfrmOutInvoices::bbOverviewClick() {
    if (!TabHasOverviewKey(currentTab())) return;
    const int id = currentDocumentId();
    if (id == 0) return;
    ShowDocumentPayments(data_, id, this);
}

void TfrmOutInvoices::btPayClick() {
    if (currentTab() != kTabInvoices) return;
    const int id = currentDocumentId();
    if (id == 0) return;
    std::optional<CompanyDocumentPayment> payment;
    if (!guarded([&] { payment = CheckCompanyDocumentPayment(data_, id); }, kMsgReadFailed, lcBilling()) || !payment) return;
    if (payment->message) {
        ShowInfoMessage(payment->message);
        return;
    }
    if (!payment->pay) return;
    PayDialogOptions options;
    options.parent = this;
    // The payment booking keeps the invoice's paid amount and state; the list shows them anew.
    PayInvoiceDialog(data_, id, payment->clientNo, payment->company, payment->amountDue, options);
    refresh();
}

void TfrmOutInvoices::btDueListClick() {
    guarded([&] {
        WorkstationDocumentOutput here = workstationDocumentOutput(data_, this);
        DocumentOutput& out = hooks_.output ? *hooks_.output : here;
        bool none = false;
        if (!PrintCompanyDueList(data_, out, company_, ws().Preview1, ws().UseInvLogo, QDate::currentDate(), &none) && !none)
            ShowErrorMessage(kMsgDocumentNotPrinted);
    }, kMsgReadFailed, lcBilling());
}

void TfrmOutInvoices::btGoClick() {
    std::optional<int> found;
    if (!guarded([&] { found = FindCompanyByTypedCode(data_, edSearch->text()); }, kMsgReadFailed, lcBilling())) return;
    if (found) showCompany(*found);
    else if (QuickSearchCode(edSearch->text())) ShowInfoMessage(kMsgCompanyNotFound);
}

void TfrmOutInvoices::sbSearchClick() {
    if (!hooks_.searchCompany) return;
    if (const std::optional<int> chosen = hooks_.searchCompany(this)) showCompany(*chosen);
}

}  // namespace vd
