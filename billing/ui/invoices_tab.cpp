#include "billing/ui/invoices_tab.h"
#include "billing/ui/overview_grids.h"

#include "billing/billing_log.h"
#include "billing/ui/document_editor_form.h"
#include "billing/ui/document_payments_form.h"
#include "core/ui/xlsx_export.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "pos/ui/payment_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgYearNotANumber = 5740;

QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

QPushButton* button(const char* name, int caption, QWidget* parent) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Enter in the grid opens the current document, as a double click does.
class EnterOpens : public QObject {
public:
    EnterOpens(std::function<void()> open, QObject* parent) : QObject(parent), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                open_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> open_;
};

}  // namespace

InvoicesTab::InvoicesTab(TData& data, InvoicesTabHooks hooks, QWidget* parent)
    : QWidget(parent), data_(data), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("tsInvoices"));
    today_ = hooks_.today.isValid() ? hooks_.today : QDate::currentDate();

    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    for (const int c : {240, 868, 869}) cbType->addItem(GetCaption(c));
    auto* lbFrom = new QLabel(GetCaption(114), this);
    DTPFrom1 = new QDateEdit(today_.addMonths(-12), this);
    DTPFrom1->setObjectName(QStringLiteral("DTPFrom1"));
    DTPFrom1->setCalendarPopup(true);
    lbFrom->setBuddy(DTPFrom1);
    auto* lbUntil = new QLabel(GetCaption(115), this);
    DTPUntil1 = new QDateEdit(today_, this);
    DTPUntil1->setObjectName(QStringLiteral("DTPUntil1"));
    DTPUntil1->setCalendarPopup(true);
    lbUntil->setBuddy(DTPUntil1);
    // A typed date applies once it is complete (Enter or leaving the field), not at each digit.
    DTPFrom1->setKeyboardTracking(false);
    DTPUntil1->setKeyboardTracking(false);
    neYear = new QLineEdit(this);
    neYear->setObjectName(QStringLiteral("neYear"));
    neYear->setMaxLength(6);
    cbQuart = new QComboBox(this);
    cbQuart->setObjectName(QStringLiteral("cbQuart"));
    for (const char* q : {"", "1", "2", "3", "4"}) cbQuart->addItem(QString::fromLatin1(q));
    cbQuart->setCurrentIndex((today_.month() - 1) / 3 + 1);
    cbExpired = new QCheckBox(GetCaption(1382), this);
    cbExpired->setObjectName(QStringLiteral("cbExpired"));
    lbSearch = new QLabel(GetCaption(28), this);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    lbSearch->setBuddy(edSearch);

    auto* filters = new QGridLayout;
    filters->addWidget(cbType, 0, 0, 1, 2);
    filters->addWidget(lbFrom, 1, 0);
    filters->addWidget(DTPFrom1, 1, 1);
    filters->addWidget(lbUntil, 2, 0);
    filters->addWidget(DTPUntil1, 2, 1);
    filters->addWidget(neYear, 0, 2);
    filters->addWidget(cbQuart, 1, 2);
    filters->addWidget(cbExpired, 2, 2);
    filters->addWidget(lbSearch, 0, 3);
    filters->addWidget(edSearch, 0, 4);
    filters->setColumnStretch(5, 1);

    model_ = new QStandardItemModel(this);
    model_->setColumnCount(colCount);
    const int titles[] = {172, 1122, 83, 171, 44, 16, 1048, 86, 48, 50, 49, 192, 170, 1047};
    for (int c = 0; c < int(std::size(titles)); ++c) model_->setHeaderData(c, Qt::Horizontal, GetCaption(titles[c]));
    model_->setHeaderData(colDelayed, Qt::Horizontal, GetCaption(1273));
    model_->setHeaderData(colPurchasePrice, Qt::Horizontal, GetCaption(1068));
    model_->setHeaderData(colMargin, Qt::Horizontal, GetCaption(1073));
    dxInvoices = readOnlyGrid(QStringLiteral("dxInvoices"), model_, this);
    // The invoice address and country are hidden until the user shows them from the header's menu.
    const std::vector<int> addressColumns{int(colInvAddress1), int(colInvCity), int(colInvZip), int(colCtyinv)};
    for (const int c : addressColumns) dxInvoices->setColumnHidden(c, true);
    addColumnChooser(dxInvoices, addressColumns);
    lbFooter = new QLabel(this);
    lbFooter->setObjectName(QStringLiteral("lbFooter"));

    bbdetails = button("bbdetails", 898, this);
    bbOverview = button("bbOverview", 493, this);
    bbPay = button("bbPay", 140, this);
    bbPrintFromqueue = button("bbPrintFromqueue", 1037, this);
    bbPrintFromqueue->setVisible(bool(hooks_.openPrintQueue));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bbdetails, bbOverview, bbPay, bbPrintFromqueue}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(dxInvoices, 1);
    layout->addWidget(lbFooter);
    layout->addLayout(buttons);

    MenuItem3 = new QAction(QStringLiteral("->Excel"), dxInvoices);
    MenuItem3->setObjectName(QStringLiteral("MenuItem3"));
    dxInvoices->setContextMenuPolicy(Qt::ActionsContextMenu);
    dxInvoices->addAction(MenuItem3);
    Print1 = new QAction(GetCaption(30), dxInvoices);
    Print1->setObjectName(QStringLiteral("Print1"));
    dxInvoices->addAction(Print1);
    askExportFile = [this] { return AskXlsxPath(this); };

    guarded(
        [&] {
            neYear->setText(QString::number(GetInvoiceYear(data_.database(), today_)));
            columns_ = InvoiceOverviewColumns(data_);
        },
        kMsgReadFailed, lcBilling());
    // Only the numbers marked for the overview get a column, titled with their description.
    for (int k = 0; k < kInvoiceBookkeepingColumns; ++k) {
        const bool used = k < int(columns_.size());
        if (used) model_->setHeaderData(colB1 + k, Qt::Horizontal, columns_[size_t(k)].description);
        dxInvoices->setColumnHidden(colB1 + k, !used);
    }

    connect(cbType, &QComboBox::currentIndexChanged, this, [this] { cbTypeChange(); });
    connect(cbQuart, &QComboBox::currentIndexChanged, this, [this] { cbTypeChange(); });
    connect(DTPFrom1, &QDateEdit::dateChanged, this, [this] { cbTypeChange(); });
    connect(DTPUntil1, &QDateEdit::dateChanged, this, [this] { cbTypeChange(); });
    connect(cbExpired, &QCheckBox::toggled, this, [this] { cbTypeChange(); });
    // Leaving the year and Enter in it apply it.
    connect(neYear, &QLineEdit::editingFinished, this, [this] {
        if (neYear->isModified()) {
            neYear->setModified(false);
            cbTypeChange();
        }
    });
    connect(edSearch, &QLineEdit::textChanged, this, [this] { edSearchChange(); });
    connect(dxInvoices, &QTableView::doubleClicked, this, [this] { bbdetailsClick(); });
    dxInvoices->installEventFilter(new EnterOpens([this] { bbdetailsClick(); }, this));
    connect(bbdetails, &QPushButton::clicked, this, [this] { bbdetailsClick(); });
    connect(bbOverview, &QPushButton::clicked, this, [this] { bbOverviewClick(); });
    connect(bbPay, &QPushButton::clicked, this, [this] { bbPayClick(); });
    connect(bbPrintFromqueue, &QPushButton::clicked, this, [this] { bbPrintFromqueueClick(); });
    connect(MenuItem3, &QAction::triggered, this, [this] { MenuItem3Click(); });
    connect(Print1, &QAction::triggered, this, [this] { Print1Click(); });

    setTabOrder(cbType, DTPFrom1);
    setTabOrder(DTPFrom1, DTPUntil1);
    setTabOrder(DTPUntil1, neYear);
    setTabOrder(neYear, cbQuart);
    setTabOrder(cbQuart, cbExpired);
    setTabOrder(cbExpired, edSearch);
    setTabOrder(edSearch, dxInvoices);
    setTabOrder(dxInvoices, bbdetails);
    setTabOrder(bbdetails, bbOverview);
    setTabOrder(bbOverview, bbPay);
    setTabOrder(bbPay, bbPrintFromqueue);
}

void InvoicesTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The documents are read each time the tab is shown (not with the window): slips of a batch
    // made on the batch tab meanwhile show when the user comes back.
    cbTypeChange();
}

std::optional<InvoiceOverviewFilter> InvoicesTab::currentFilter(bool showMessage) const {
    InvoiceOverviewFilter f;
    f.kinds = InvoiceKindChoice(std::clamp(cbType->currentIndex(), 0, 2));
    f.from = DTPFrom1->date();
    f.until = DTPUntil1->date();
    if (!ParseInvoiceYear(neYear->text(), &f.year)) {
        if (showMessage) ShowErrorMessage(kMsgYearNotANumber);
        return std::nullopt;
    }
    f.quarter = std::max(cbQuart->currentIndex(), 0);
    f.expiredOnly = cbExpired->isChecked();
    f.today = today_;
    return f;
}

void InvoicesTab::cbTypeChange() {
    const std::optional<InvoiceOverviewFilter> filter = currentFilter();
    if (!filter) {
        neYear->setFocus();
        return;  // the list stays as it was
    }
    const int keep = currentDocumentId();
    std::vector<InvoiceOverviewRow> rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = guarded([&] { rows = SelectInvoiceOverview(data_, *filter, columns_); }, kMsgReadFailed, lcBilling());
    QApplication::restoreOverrideCursor();
    if (!ok) return;
    rows_ = std::move(rows);
    fill(keep);
}

void InvoicesTab::fill(int keepId) {
    model_->removeRows(0, model_->rowCount());
    Money amount, due;
    std::array<Money, kInvoiceBookkeepingColumns> split{};
    int current = rows_.empty() ? -1 : 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const InvoiceOverviewRow& r = rows_[size_t(i)];
        if (r.id == keepId) current = i;
        QList<QStandardItem*> cells;
        cells << gridCell(dateText(r.regDate)) << gridCell(r.invCompany) << gridCell(r.invNoStr) << gridCell(FormatMoney(r.amount), true)
              << gridCell(FormatMoney(r.shown.amountDue), true) << gridCell(dateText(r.payDate)) << gridCell(dateText(r.printDate))
              << gridCell(r.shown.statusStr) << gridCell(r.invAddress1) << gridCell(r.invCity) << gridCell(r.invZip) << gridCell(r.shown.ctyinv)
              << gridCell(r.shown.paymethod) << gridCell(r.shown.paidDate);
        for (int k = 0; k < kInvoiceBookkeepingColumns; ++k) {
            const std::optional<Money>& b = r.shown.b[size_t(k)];
            cells << gridCell(b ? FormatMoney(*b) : QString(), true);
            if (b) split[size_t(k)] += *b;
        }
        cells << gridCell(r.shown.delayed ? QString::number(*r.shown.delayed) : QString(), true)
              << gridCell(FormatMoney(r.purchasePrice), true) << gridCell(FormatMoney(r.shown.margin), true);
        model_->appendRow(cells);
        amount += r.amount;
        due += r.shown.amountDue;
    }
    QStringList footer{QString::number(rows_.size()), QStringLiteral("%1: %2").arg(GetCaption(171), FormatMoney(amount)),
                       QStringLiteral("%1: %2").arg(GetCaption(44), FormatMoney(due))};
    for (int k = 0; k < std::min(int(columns_.size()), kInvoiceBookkeepingColumns); ++k)
        footer << QStringLiteral("%1: %2").arg(columns_[size_t(k)].description, FormatMoney(split[size_t(k)]));
    lbFooter->setText(footer.join(QStringLiteral("    ")));
    if (current >= 0) dxInvoices->setCurrentIndex(model_->index(current, colRegDate));
}

const InvoiceOverviewRow* InvoicesTab::currentRow() const {
    const int row = dxInvoices->currentIndex().row();
    if (row < 0 || row >= int(rows_.size())) return nullptr;
    return &rows_[size_t(row)];
}

int InvoicesTab::currentDocumentId() const {
    const InvoiceOverviewRow* r = currentRow();
    return r ? r->id : 0;
}

void InvoicesTab::edSearchChange() {
    const int row = FindInvoiceByNumber(rows_, edSearch->text());
    if (row >= 0) dxInvoices->setCurrentIndex(model_->index(row, colInvNoStr));
}

void InvoicesTab::bbdetailsClick() {
    const InvoiceOverviewRow* r = currentRow();
    if (!r) return;
    const int id = r->id, type = r->invType;
    guarded(
        [&] {
            TfrmInvoices form(data_, StoredDocumentSession(data_, id, type), {}, this);
            form.exec();
        },
        kMsgReadFailed, lcBilling());
    // What the editor changed shows in the list.
    cbTypeChange();
}

void InvoicesTab::bbOverviewClick() {
    const InvoiceOverviewRow* r = currentRow();
    if (!r || (r->invType != dtInvoice && r->invType != dtCreditNote && r->invType != dtAcceptgiro)) return;
    ShowDocumentPayments(data_, r->id, this);
}

void InvoicesTab::bbPayClick() {
    const int id = currentDocumentId();
    if (id == 0) return;
    std::optional<OverviewPayment> payment;
    if (!guarded([&] { payment = CheckOverviewPayment(data_, id); }, kMsgReadFailed, lcBilling()) || !payment) return;
    if (payment->check.message) {
        ShowInfoMessage(payment->check.message);
        return;
    }
    if (!payment->check.pay) return;  // nothing due: no screen
    PayDialogOptions options;
    options.parent = this;
    // The payment booking keeps the document's paid amount and state; the list shows them anew.
    PayInvoiceDialog(data_, id, payment->clientNo, payment->company, payment->amountDue, options);
    cbTypeChange();
}

void InvoicesTab::bbPrintFromqueueClick() {
    if (!hooks_.openPrintQueue) return;
    hooks_.openPrintQueue(this);
    cbTypeChange();
}

TableReport InvoicesTab::listReport() const {
    TableReport report;
    report.title = GetCaption(1163);
    report.subtitle << QStringLiteral("%1 - %2").arg(dateText(DTPFrom1->date()), dateText(DTPUntil1->date()));
    std::vector<int> shownColumns;
    for (int c = 0; c < colCount; ++c)
        if (!dxInvoices->isColumnHidden(c)) {
            shownColumns.push_back(c);
            report.headers << model_->headerData(c, Qt::Horizontal).toString();
        }
    for (int row = 0; row < model_->rowCount(); ++row) {
        QStringList cells;
        for (const int c : shownColumns) cells << model_->index(row, c).data().toString();
        report.rows.push_back(cells);
    }
    report.summary << lbFooter->text();
    return report;
}

void InvoicesTab::Print1Click() { PreviewTableReport(listReport(), QStringLiteral("TQRInvoiceOverview"), this); }

void InvoicesTab::MenuItem3Click() { ExportSheetAsked(askExportFile, InvoiceOverviewSheet(rows_, columns_)); }

}  // namespace vd
