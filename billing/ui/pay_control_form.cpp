#include "billing/ui/pay_control_form.h"
#include "billing/ui/overview_grids.h"
#include "core/ui/xlsx_export.h"

#include "billing/bank_batches.h"
#include "billing/batch_regeneration.h"
#include "billing/debit_settlement.h"
#include "billing/debit_unbooking.h"
#include "billing/ui/batch_dialogs.h"
#include "billing/ui/document_print_ui.h"
#include "billing/ui/print_queue_buttons.h"
#include "core/letters/template_merge.h"
#include "core/ui/message_boxes.h"
#include "members/member_fields.h"
#include "billing/billing_log.h"
#include "billing/ui/balance_tab.h"
#include "billing/ui/bank_return_import_form.h"
#include "billing/ui/cash_day_tab.h"
#include "core/ui/main_window.h"
#include "billing/ui/dues_tab.h"
#include "billing/ui/invoices_tab.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "members/ui/member_search_form.h"
#include "pos/ui/payment_dialogs.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {


// Columns of the batch grid and the transaction grid that are shown only in some set-ups.
constexpr int kBatchClubColumn = 9;

int transColumn(BatchGridField field) {
    const std::vector<BatchGridField>& all = AllBatchGridFields();
    return int(std::find(all.begin(), all.end(), field) - all.begin());
}

QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

void fillChoices(QComboBox* box, const std::vector<PayControlChoice>& choices, const QString& none) {
    box->clear();
    box->addItem(none, -1);
    for (const PayControlChoice& c : choices) box->addItem(c.text, c.id);
}

std::optional<int> chosen(const QComboBox* box) {
    const int id = box->currentData().toInt();
    if (box->currentIndex() <= 0 || id < 0) return std::nullopt;
    return id;
}

QPushButton* batchButton(const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A cancellable progress for a run over many rows; its step lets the window repaint.
class RunProgress {
public:
    RunProgress(QWidget* owner, int caption) : dialog_(GetCaption(caption), GetCaption(31), 0, 100, owner) {
        dialog_.setObjectName(QStringLiteral("Gauge"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        dialog_.setValue(0);
    }
    std::function<bool(int, int)> step() {
        return [this](int done, int total) {
            dialog_.setValue(total > 0 ? done * 100 / total : 100);
            QApplication::processEvents();
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
};

// A run's progress is titled by the button that started it.
constexpr int kCaptionCloseSelected = 316;
constexpr int kCaptionUnbookSelected = 318;
constexpr int kCaptionRegenerate = 5620;
constexpr int kForgetLetter = 159;

void printForgetLetterHere(TData& data, int memberNumber, QWidget* owner) {
    WorkstationDocumentOutput out = workstationDocumentOutput(data, owner);
    MergeContext context;
    context.memberNumber = memberNumber;
    const int country = ClubCountryCode(data);
    PrintRtfDocument(data, out, kForgetLetter, ws().Preview1, ws().UseInvLogo, country == 13 || country == 14 ? 0 : 23, context);
}

}  // namespace

bool PayControlPayRow(TData& data, const PayControlPayment& payment, QWidget* owner) {
    PayDialogOptions options;
    options.parent = owner;
    options.onSessionDate = payment.onSessionDate;
    return PayBookedPaymentDialog(data, payment.bookedPaymentId, payment.client.number, payment.client.company, payment.kind,
                                  payment.amount, options);
}

TfrmPayControl::TfrmPayControl(TData& data, PayControlHooks hooks, QWidget* parent)
    : QDialog(parent), data_(data), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmPayControl"));
    today_ = hooks_.today.isValid() ? hooks_.today : QDate::currentDate();
    // The batch is made and written on the window's own day.
    if (!hooks_.makeBatch.today) hooks_.makeBatch.today = [today = today_] { return today; };
    if (!hooks_.printQueue.today.isValid()) hooks_.printQueue.today = today_;
    if (!hooks_.openPrintQueue)
        hooks_.openPrintQueue = [this](QWidget* owner) {
            TfrmprintQueue form(data_, 0, 0, owner, hooks_.printQueue);
            form.exec();
        };
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    buildGeneralTab();
    buildBatchTab();
    // The debtor balance tab.
    tsBalance = new BalanceTab(data_, today_, PC);
    PC->addTab(tsBalance, GetCaption(1726));
    // The cash bookings of a day, only for those who entered the overview access code.
    tsCashTrans = new CashDayTab(data_, today_, PC);
    PC->addTab(tsCashTrans, GetCaption(1276));
    PC->setTabVisible(PC->indexOf(tsCashTrans), hooks_.overviewAccess ? hooks_.overviewAccess() : CheckOverviewAccessCode());
    // The invoices tab.
    tsInvoices = new InvoicesTab(data_, {hooks_.openPrintQueue, today_}, PC);
    PC->addTab(tsInvoices, GetCaption(1163));
    // Contracts printed later than the list reaches stretch it to their print date.
    if (!hooks_.printQueue.contractsPrinted)
        hooks_.printQueue.contractsPrinted = [this](const QDate& printDate) {
            if (printDate > tsInvoices->DTPUntil1->date()) tsInvoices->DTPUntil1->setDate(printDate);
        };
    // The dues overview tab.
    tsDuesOverview = new DuesTab(data_, today_, PC);
    PC->addTab(tsDuesOverview, GetCaption(1518));
    bbClose = new QPushButton(this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

    pnSearch = new QWidget(this);
    pnSearch->setObjectName(QStringLiteral("pnSearch"));
    cbSearchBy = new QComboBox(pnSearch);
    cbSearchBy->setObjectName(QStringLiteral("cbSearchBy"));
    EdSearch1 = new QLineEdit(pnSearch);
    EdSearch1->setObjectName(QStringLiteral("EdSearch1"));
    // The search on one line, the print queue's buttons on the next: side by side they would make
    // the window wider than a desk's screen.
    auto* panel = new QVBoxLayout(pnSearch);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* search = new QHBoxLayout;
    panel->addLayout(search);
    search->addWidget(cbSearchBy);
    search->addWidget(EdSearch1, 1);
    // Print queue: the current batch's slips and reminders.
    PrintQueueButtonHooks queueHooks;
    queueHooks.batchId = [this] { return currentBatchId(); };
    queueHooks.batchType = [this] {
        const int row = DBGdates->currentIndex().row();
        return row >= 0 && row < int(batches_.size()) ? batches_[size_t(row)].type : -1;
    };
    queueHooks.form = hooks_.printQueue;
    pnPrintQueue = new PrintQueueButtons(data_, std::move(queueHooks), pnSearch);
    panel->addWidget(pnPrintQueue);
    connect(cbSearchBy, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        EdSearch1->setFocus();
        // The grid takes the chosen key's order, so the search moves through it in that order.
        const int row = DBGrid2->currentIndex().row();
        const int recNo = row >= 0 && row < int(transactions_.size()) ? transactions_[size_t(row)].recNo : 0;
        SortBatchTransactions(transactions_, index);
        fillTransactions(recNo);
        EdSearch1Change();
    });
    connect(EdSearch1, &QLineEdit::textChanged, this, [this] { EdSearch1Change(); });
    connect(PC, &QTabWidget::currentChanged, this, [this] { pnSearch->setVisible(PC->currentWidget() == tSElpay); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pnSearch, 1);
    bottom->addStretch(1);
    bottom->addWidget(bbClose);
    layout->addLayout(bottom);

    SetCaptions();
    pnSearch->setVisible(PC->currentWidget() == tSElpay);
    // Today's open booked payments of every client to start with.
    chbToday->setChecked(true);
    chbTodayClick();
    rbAllMembers->setChecked(true);
    rgMembersClick();
    dtpUntil->setDate(today_);
    dtpFrom->setDate(today_.addMonths(-1));
    DTPPayUntil->setDate(today_.addDays(-16));
    guarded(
        [&] {
            fillChoices(cbPayedBy, PayControlPaymentMethods(data_), GetCaption(240));
            fillChoices(dbcbuser, PayControlUsers(data_), QString());
            fillChoices(DBLCBProv1, PayControlProvinces(data_), QString());
            const std::vector<PayControlChoice> clubs = PayControlClubs(data_);
            fillChoices(DBLCBClub1, clubs, QString());
            int country = 0;
            for (const BatchClub& c : LoadBatchClubs(data_))
                if (c.id == data_.registrationRowId()) country = c.countryCode;
            pnTSMultiVisits->setVisible(data_.TSMultiClub && (country == 1 || country == 2));
            refreshBatches();
        },
        kMsgReadFailed, lcBilling());
    cbPayedBy->setCurrentIndex(0);
    // Which club a batch or a debit is for only means something with several clubs.
    DBGdates->setColumnHidden(kBatchClubColumn, !data_.TSMultiClub);
    // The transaction grid shows the columns of the bank format and the club set-up.
    const std::vector<BatchGridField> shown = BatchGridFields(ws().BankFile, data_.TSMultiClub);
    for (const BatchGridField f : AllBatchGridFields())
        DBGrid2->setColumnHidden(transColumn(f), std::find(shown.begin(), shown.end(), f) == shown.end());
    bbReadFile->setVisible(ws().BankFile == 1);
    resize(1000, 640);
    bbSelect->setFocus();
}

void TfrmPayControl::buildGeneralTab() {
    tsgeneral = new QWidget(PC);
    tsgeneral->setObjectName(QStringLiteral("tsgeneral"));
    PC->addTab(tsgeneral, QString());
    auto* outer = new QVBoxLayout(tsgeneral);
    auto* filters = new QGridLayout;
    outer->addLayout(filters);

    chbToday = new QCheckBox(tsgeneral);
    chbToday->setObjectName(QStringLiteral("chbToday"));
    connect(chbToday, &QCheckBox::toggled, this, [this] { chbTodayClick(); });
    lbFrom = new QLabel(tsgeneral);
    dtpFrom = new QDateEdit(tsgeneral);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpFrom->setCalendarPopup(true);
    lbFrom->setBuddy(dtpFrom);
    lbUntil = new QLabel(tsgeneral);
    dtpUntil = new QDateEdit(tsgeneral);
    dtpUntil->setObjectName(QStringLiteral("dtpUntil"));
    dtpUntil->setCalendarPopup(true);
    lbUntil->setBuddy(dtpUntil);
    filters->addWidget(chbToday, 0, 0, 1, 2);
    filters->addWidget(lbFrom, 1, 0);
    filters->addWidget(dtpFrom, 1, 1);
    filters->addWidget(lbUntil, 2, 0);
    filters->addWidget(dtpUntil, 2, 1);

    rgMembers = new QGroupBox(tsgeneral);
    rgMembers->setObjectName(QStringLiteral("rgMembers"));
    auto* members = new QGridLayout(rgMembers);
    rbAllMembers = new QRadioButton(rgMembers);
    rbAllMembers->setObjectName(QStringLiteral("rgMembers0"));
    rbSelectedMembers = new QRadioButton(rgMembers);
    rbSelectedMembers->setObjectName(QStringLiteral("rgMembers1"));
    sbSearch = new QToolButton(rgMembers);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setText(QStringLiteral("..."));
    sbSearch->setFocusPolicy(Qt::StrongFocus);
    edMember = new QLineEdit(rgMembers);
    edMember->setObjectName(QStringLiteral("edMember"));
    edMember->setReadOnly(true);
    members->addWidget(rbAllMembers, 0, 0, 1, 2);
    members->addWidget(rbSelectedMembers, 1, 0);
    members->addWidget(sbSearch, 1, 1);
    members->addWidget(edMember, 2, 0, 1, 2);
    connect(rbAllMembers, &QRadioButton::toggled, this, [this] { rgMembersClick(); });
    connect(sbSearch, &QToolButton::clicked, this, [this] { sbSearchClick(); });
    filters->addWidget(rgMembers, 0, 2, 3, 1);

    lbStatus = new QLabel(tsgeneral);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    cbStatus = new QComboBox(tsgeneral);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    lbStatus->setBuddy(cbStatus);
    lbPayedBy = new QLabel(tsgeneral);
    lbPayedBy->setObjectName(QStringLiteral("lbPayedBy"));
    cbPayedBy = new QComboBox(tsgeneral);
    cbPayedBy->setObjectName(QStringLiteral("cbPayedBy"));
    lbPayedBy->setBuddy(cbPayedBy);
    LbSales = new QLabel(tsgeneral);
    LbSales->setObjectName(QStringLiteral("LbSales"));
    dbcbuser = new QComboBox(tsgeneral);
    dbcbuser->setObjectName(QStringLiteral("dbcbuser"));
    LbSales->setBuddy(dbcbuser);
    filters->addWidget(lbStatus, 0, 3);
    filters->addWidget(cbStatus, 0, 4);
    filters->addWidget(lbPayedBy, 1, 3);
    filters->addWidget(cbPayedBy, 1, 4);
    filters->addWidget(LbSales, 2, 3);
    filters->addWidget(dbcbuser, 2, 4);
    bbClearSM = new QPushButton(tsgeneral);
    bbClearSM->setObjectName(QStringLiteral("bbClearSM"));
    bbClearSM->setAutoDefault(false);
    connect(bbClearSM, &QPushButton::clicked, this, [this] { dbcbuser->setCurrentIndex(0); });
    filters->addWidget(bbClearSM, 2, 5);

    pnTSMultiVisits = new QWidget(tsgeneral);
    pnTSMultiVisits->setObjectName(QStringLiteral("pnTSMultiVisits"));
    auto* multi = new QGridLayout(pnTSMultiVisits);
    multi->setContentsMargins(0, 0, 0, 0);
    auto* lbProvince2 = new QLabel(pnTSMultiVisits);
    lbProvince2->setObjectName(QStringLiteral("lbProvince2"));
    lbProvince2->setText(GetCaption(886));
    DBLCBProv1 = new QComboBox(pnTSMultiVisits);
    DBLCBProv1->setObjectName(QStringLiteral("DBLCBProv1"));
    lbProvince2->setBuddy(DBLCBProv1);
    auto* LbClub2 = new QLabel(pnTSMultiVisits);
    LbClub2->setObjectName(QStringLiteral("LbClub2"));
    LbClub2->setText(GetCaption(1423));
    DBLCBClub1 = new QComboBox(pnTSMultiVisits);
    DBLCBClub1->setObjectName(QStringLiteral("DBLCBClub1"));
    LbClub2->setBuddy(DBLCBClub1);
    // Each choice has its own clear button, as the user choice has.
    const auto clearButton = [this](const char* name, QComboBox* choice) {
        auto* b = new QPushButton(pnTSMultiVisits);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [choice] { choice->setCurrentIndex(0); });
        return b;
    };
    BitBtn5 = clearButton("BitBtn5", DBLCBProv1);
    BitBtn6 = clearButton("BitBtn6", DBLCBClub1);
    multi->addWidget(lbProvince2, 0, 0);
    multi->addWidget(DBLCBProv1, 0, 1);
    multi->addWidget(BitBtn5, 0, 2);
    multi->addWidget(LbClub2, 1, 0);
    multi->addWidget(DBLCBClub1, 1, 1);
    multi->addWidget(BitBtn6, 1, 2);
    setTabOrder(DBLCBProv1, BitBtn5);
    setTabOrder(BitBtn5, DBLCBClub1);
    setTabOrder(DBLCBClub1, BitBtn6);
    filters->addWidget(pnTSMultiVisits, 0, 6, 2, 1);

    bbSelect = new QPushButton(tsgeneral);
    bbSelect->setObjectName(QStringLiteral("bbSelect"));
    bbSelect->setDefault(true);
    connect(bbSelect, &QPushButton::clicked, this, [this] { bbSelectClick(); });
    filters->addWidget(bbSelect, 2, 7);
    filters->setColumnStretch(8, 1);

    statModel_ = new QStandardItemModel(this);
    setCaptionTitles(statModel_, {3, 171, 406, 86, 172, 170, 83});
    dbgStat = readOnlyGrid(QStringLiteral("dbgStat"), statModel_, tsgeneral);
    dbgStat->horizontalHeader()->setStretchLastSection(false);
    dbgStat->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    dbgStat->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    connect(dbgStat, &QTableView::activated, this, [this] { bbBookPayClick(); });
    outer->addWidget(dbgStat, 1);
    orderModel_ = new QStandardItemModel(this);
    setCaptionTitles(orderModel_, {143, 139, 154, 155, 118, 173});
    DBGrid4 = readOnlyGrid(QStringLiteral("DBGrid4"), orderModel_, tsgeneral);
    DBGrid4->hide();
    outer->addWidget(DBGrid4, 1);
    connect(dbgStat->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showOrderLines(); });

    auto* buttons = new QHBoxLayout;
    bbBookPay = new QPushButton(tsgeneral);
    bbBookPay->setObjectName(QStringLiteral("bbBookPay"));
    bbBookPay->setAutoDefault(false);
    connect(bbBookPay, &QPushButton::clicked, this, [this] { bbBookPayClick(); });
    bbPrint = new QPushButton(tsgeneral);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbPrint->setAutoDefault(false);
    connect(bbPrint, &QPushButton::clicked, this, [this] { bbPrintClick(); });
    bbReadFile = new QPushButton(tsgeneral);
    bbReadFile->setObjectName(QStringLiteral("bbReadFile"));
    bbReadFile->setAutoDefault(false);
    connect(bbReadFile, &QPushButton::clicked, this, [this] { bbReadFileClick(); });
    buttons->addWidget(bbBookPay);
    buttons->addWidget(bbPrint);
    buttons->addWidget(bbReadFile);
    buttons->addStretch(1);
    outer->addLayout(buttons);
}

void TfrmPayControl::buildBatchTab() {
    tSElpay = new QWidget(PC);
    tSElpay->setObjectName(QStringLiteral("tSElpay"));
    PC->addTab(tSElpay, QString());
    auto* outer = new QVBoxLayout(tSElpay);
    auto* top = new QHBoxLayout;
    lbGenerUntil = new QLabel(tSElpay);
    lbGenerUntil->setObjectName(QStringLiteral("lbGenerUntil"));
    DTPPayUntil = new QDateEdit(tSElpay);
    DTPPayUntil->setObjectName(QStringLiteral("DTPPayUntil"));
    DTPPayUntil->setCalendarPopup(true);
    lbGenerUntil->setBuddy(DTPPayUntil);
    btMakeBatch = new QPushButton(tSElpay);
    btMakeBatch->setObjectName(QStringLiteral("btMakeBatch"));
    btMakeBatch->setAutoDefault(false);
    connect(btMakeBatch, &QPushButton::clicked, this, [this] { btMakeBatchClick(); });
    btGenerbank = new QPushButton(tSElpay);
    btGenerbank->setObjectName(QStringLiteral("btGenerbank"));
    btGenerbank->setAutoDefault(false);
    connect(btGenerbank, &QPushButton::clicked, this, [this] { btGenerbankClick(); });
    top->addWidget(lbGenerUntil);
    top->addWidget(DTPPayUntil);
    top->addWidget(btMakeBatch);
    top->addWidget(btGenerbank);
    btImportBatch = new QPushButton(tSElpay);
    btImportBatch->setObjectName(QStringLiteral("btImportBatch"));
    btImportBatch->setAutoDefault(false);
    connect(btImportBatch, &QPushButton::clicked, this, [this] { btImportBatchClick(); });
    top->addWidget(btImportBatch);
    btReject = new QPushButton(tSElpay);
    btReject->setObjectName(QStringLiteral("btReject"));
    btReject->setAutoDefault(false);
    connect(btReject, &QPushButton::clicked, this, [this] { btRejectClick(); });
    top->addWidget(btReject);
    top->addStretch(1);
    outer->addLayout(top);

    batchModel_ = new QStandardItemModel(this);
    setCaptionTitles(batchModel_, {320, 172, 115, 138, 322, 324, 323, 1144, 1145, 1834});
    DBGdates = readOnlyGrid(QStringLiteral("DBGdates"), batchModel_, tSElpay);
    outer->addWidget(DBGdates, 2);
    connect(DBGdates->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        showTransactions();
        updateBatchButtons();
    });

    transModel_ = new QStandardItemModel(this);
    transModel_->setColumnCount(int(AllBatchGridFields().size()));
    for (const BatchGridField f : AllBatchGridFields()) transModel_->setHeaderData(transColumn(f), Qt::Horizontal, BatchGridTitle(f));
    DBGrid2 = readOnlyGrid(QStringLiteral("DBGrid2"), transModel_, tSElpay);
    DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGdates->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outer->addWidget(DBGrid2, 3);
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateBatchButtons(); });

    auto* work = new QHBoxLayout;
    bbselall = batchButton(QStringLiteral("bbselall"), tSElpay);
    btCloseselected = batchButton(QStringLiteral("btCloseselected"), tSElpay);
    btCloseAll = batchButton(QStringLiteral("btCloseAll"), tSElpay);
    btForget = batchButton(QStringLiteral("btForget"), tSElpay);
    btUnbsel = batchButton(QStringLiteral("btUnbsel"), tSElpay);
    btUnbAll = batchButton(QStringLiteral("btUnbAll"), tSElpay);
    btPay = batchButton(QStringLiteral("btPay"), tSElpay);
    btDelBatch = batchButton(QStringLiteral("btDelBatch"), tSElpay);
    bbRestore = batchButton(QStringLiteral("bbRestore"), tSElpay);
    bbRegen = batchButton(QStringLiteral("bbRegen"), tSElpay);
    connect(bbselall, &QPushButton::clicked, this, [this] { bbselallClick(); });
    connect(btCloseselected, &QPushButton::clicked, this, [this] { btCloseselectedClick(); });
    connect(btCloseAll, &QPushButton::clicked, this, [this] { btCloseAllClick(); });
    connect(btForget, &QPushButton::clicked, this, [this] { btForgetClick(); });
    connect(btUnbsel, &QPushButton::clicked, this, [this] { btUnbselClick(); });
    connect(btUnbAll, &QPushButton::clicked, this, [this] { btUnbAllClick(); });
    connect(btPay, &QPushButton::clicked, this, [this] { btPayClick(); });
    connect(btDelBatch, &QPushButton::clicked, this, [this] { btDelBatchClick(); });
    connect(bbRestore, &QPushButton::clicked, this, [this] { bbRestoreClick(); });
    connect(bbRegen, &QPushButton::clicked, this, [this] { bbRegenClick(); });
    for (QPushButton* b : {bbselall, btCloseselected, btCloseAll, btForget, btUnbsel, btUnbAll, btPay}) work->addWidget(b);
    work->addStretch(1);
    btPrintBatch = batchButton(QStringLiteral("btPrintBatch"), tSElpay);
    connect(btPrintBatch, &QPushButton::clicked, this, [this] { btPrintBatchClick(); });
    for (QPushButton* b : {btPrintBatch, bbRegen, btDelBatch, bbRestore}) work->addWidget(b);
    outer->addLayout(work);

    // Each grid's "->Excel", in its pop-up menu (right mouse button or the keyboard's menu key).
    const auto excel = [this](QTableView* grid, const char* name, void (TfrmPayControl::*click)()) {
        auto* action = new QAction(QStringLiteral("->Excel"), grid);
        action->setObjectName(QString::fromLatin1(name));
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addAction(action);
        connect(action, &QAction::triggered, this, click);
        return action;
    };
    Excel1 = excel(DBGrid2, "Excel1", &TfrmPayControl::Excel1Click);
    MenuItem1 = excel(dbgStat, "MenuItem1", &TfrmPayControl::MenuItem1Click);
    MenuItem2 = excel(DBGdates, "MenuItem2", &TfrmPayControl::MenuItem2Click);
    askExportFile = [this] { return AskXlsxPath(this); };
}

TableReport TfrmPayControl::batchListReport() const {
    const int row = DBGdates->currentIndex().row();
    if (row < 0 || row >= int(batches_.size())) return {};
    // The list prints the grid's own lines, in the order the grid shows them.
    const int bankFile = ws().BankFile;
    return BatchListReport(batches_[size_t(row)], BatchGridLines(transactions_, bankFile, data_.TSMultiClub), bankFile);
}

void TfrmPayControl::btPrintBatchClick() {
    if (currentBatchId() == 0 || transactions_.empty()) return;  // nothing to list
    PreviewTableReport(batchListReport(), QStringLiteral("TQRElPaymentStr"), this);
}

void TfrmPayControl::exportSheet(const Sheet& sheet) { ExportSheetAsked(askExportFile, sheet); }

void TfrmPayControl::Excel1Click() { exportSheet(BatchTransactionsSheet(transactions_, BankFileHasIncasso(ws().BankFile), data_.TSMultiClub)); }

void TfrmPayControl::MenuItem1Click() { exportSheet(PayControlSheet(rows_)); }

void TfrmPayControl::MenuItem2Click() { exportSheet(BankBatchesSheet(batches_, data_.TSMultiClub)); }

void TfrmPayControl::SetCaptions() {
    setWindowTitle(GetCaption(228));
    PC->setTabText(PC->indexOf(tsgeneral), GetCaption(75));
    PC->setTabText(PC->indexOf(tSElpay), GetCaption(314));
    bbClose->setText(GetCaption(92));
    chbToday->setText(GetCaption(239));
    lbFrom->setText(GetCaption(114));
    lbUntil->setText(GetCaption(115));
    rgMembers->setTitle(GetCaption(24));
    rbAllMembers->setText(GetCaption(229));
    rbSelectedMembers->setText(GetCaption(230));
    lbStatus->setText(GetCaption(86));
    cbStatus->clear();
    for (const int c : {167, 168, 198}) cbStatus->addItem(GetCaption(c));
    cbStatus->setCurrentIndex(1);
    lbPayedBy->setText(GetCaption(231));
    LbSales->setText(GetCaption(506));
    bbSelect->setText(GetCaption(176));
    bbBookPay->setText(GetCaption(236));
    bbClearSM->setText(GetCaption(2430));
    BitBtn5->setText(GetCaption(2430));
    BitBtn6->setText(GetCaption(2430));
    {
        const QSignalBlocker quiet(cbSearchBy);
        cbSearchBy->clear();
        for (const int c : {3, 425, 426}) cbSearchBy->addItem(GetCaption(c));
        cbSearchBy->setCurrentIndex(-1);  // no key chosen: typing moves nothing
    }
    bbPrint->setText(GetCaption(30));
    bbReadFile->setText(GetCaption(235));
    lbGenerUntil->setText(GetCaption(325));
    btMakeBatch->setText(GetCaption(326));
    btGenerbank->setText(GetCaption(234));
    bbselall->setText(GetCaption(340));
    btCloseselected->setText(GetCaption(316));
    btCloseAll->setText(GetCaption(315));
    btForget->setText(GetCaption(341));
    btUnbsel->setText(GetCaption(318));
    btUnbAll->setText(GetCaption(317));
    btPay->setText(GetCaption(140));
    btPrintBatch->setText(GetCaption(30));
    btDelBatch->setText(GetCaption(327));
    bbRestore->setText(GetCaption(1149));
    bbRegen->setText(GetCaption(5620));
    btImportBatch->setText(GetCaption(ReturnImportButtonCaption(ws().BankFile)));
    btReject->setText(GetCaption(1983));
}

void TfrmPayControl::chbTodayClick() {
    dtpFrom->setEnabled(!chbToday->isChecked());
    dtpUntil->setEnabled(!chbToday->isChecked());
}

void TfrmPayControl::rgMembersClick() {
    const bool selected = rbSelectedMembers->isChecked();
    sbSearch->setEnabled(selected);
    edMember->setVisible(selected);
    edMember->clear();
}

void TfrmPayControl::sbSearchClick() {
    std::optional<int> member;
    guarded([&] { member = hooks_.chooseMember ? hooks_.chooseMember(this) : PickMember(data_, this); }, kMsgReadFailed,
            lcBilling());
    if (!member) return;
    SelectedClientNumber = *member;
    if (hooks_.memberChosen) hooks_.memberChosen(*member);
    guarded([&] { edMember->setText(PayControlMemberName(data_, *member)); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::bbReadFileClick() {
    const QString file = hooks_.chooseReturnFile
                             ? hooks_.chooseReturnFile(this)
                             : QFileDialog::getOpenFileName(this, QString(), data_.AppDir, QStringLiteral("*.") + ws().DOMextension);
    if (file.isEmpty()) return;
    const int id = currentBatchId();
    ReadBankReturnFile(data_, this, today_, file);
    guarded([&] { refreshBatches(id); }, kMsgReadFailed, lcBilling());
}

PayControlFilter TfrmPayControl::currentFilter() const {
    PayControlFilter f;
    f.todayOnly = chbToday->isChecked();
    f.today = today_;
    f.from = dtpFrom->date();
    f.until = dtpUntil->date();
    if (rbSelectedMembers->isChecked()) f.clientNumber = SelectedClientNumber;
    f.statusItem = cbStatus->currentIndex() < 0 ? 0 : cbStatus->currentIndex();
    f.paymentMethod = chosen(cbPayedBy);
    f.userId = chosen(dbcbuser);
    if (pnTSMultiVisits->isVisibleTo(this)) {
        f.province = chosen(DBLCBProv1);
        f.clubId = chosen(DBLCBClub1);
    }
    return f;
}

void TfrmPayControl::bbSelectClick() {
    const PayControlFilter filter = currentFilter();
    std::vector<PayControlRow> rows;
    if (!guarded([&] { rows = SelectPayControlRows(data_, filter); }, kMsgReadFailed, lcBilling())) return;
    rows_ = std::move(rows);
    selected_ = true;
    statModel_->removeRows(0, statModel_->rowCount());
    for (const PayControlRow& r : rows_)
        statModel_->appendRow({gridCell(r.cliName), gridCell(FormatMoney(r.amountInclVat), true), gridCell(FormatMoney(r.amountPaid), true),
                               gridCell(r.statusStr), gridCell(dateText(r.date)), gridCell(r.name), gridCell(QString::number(r.id), true)});
    if (!rows_.empty()) dbgStat->setCurrentIndex(statModel_->index(0, 0));
    showOrderLines();
}

void TfrmPayControl::showOrderLines() {
    const int row = dbgStat->currentIndex().row();
    orderModel_->removeRows(0, orderModel_->rowCount());
    std::optional<std::vector<BookingOrderLine>> lines;
    if (row >= 0 && row < int(rows_.size()))
        guarded([&] { lines = OrderLinesOfBooking(data_, rows_[size_t(row)].type, rows_[size_t(row)].subsOrderNo); }, kMsgReadFailed,
                lcBilling());
    DBGrid4->setVisible(lines.has_value());
    if (!lines) return;
    for (const BookingOrderLine& l : *lines)
        orderModel_->appendRow({gridCell(l.productName), gridCell(QLocale().toString(l.quantity), true), gridCell(FormatMoney(l.priceInclVat), true),
                                gridCell(FormatMoney(l.priceExclVat), true), gridCell(QLocale().toString(l.vatPercent), true),
                                gridCell(FormatMoney(l.vat), true)});
}

void TfrmPayControl::EdSearch1Change() {
    const int found = FindBatchTransaction(transactions_, cbSearchBy->currentIndex(), EdSearch1->text());
    if (found >= 0) DBGrid2->setCurrentIndex(transModel_->index(found, 0));
}

void TfrmPayControl::bbBookPayClick() {
    const int row = dbgStat->currentIndex().row();
    if (row < 0 || row >= int(rows_.size()) || rows_[size_t(row)].paymentStatus != 0) return;
    std::optional<PayControlPayment> payment;
    if (!guarded([&] { payment = PaymentOfRow(data_, rows_[size_t(row)].id); }, kMsgReadFailed, lcBilling())) return;
    if (!payment) {
        bbSelectClick();  // paid or gone meanwhile: show it as it is now
        return;
    }
    // The payment pays or closes the row itself, and settles the debit collecting it, in its own
    // transaction; also when the row is left to the member's next debit (the monthly method).
    guarded([&] { hooks_.payRow ? hooks_.payRow(*payment, this) : PayControlPayRow(data_, *payment, this); }, kMsgActionFailed,
            lcBilling());
    bbSelectClick();
}

TableReport TfrmPayControl::payControlListReport() const {
    const QString member = rbAllMembers->isChecked() ? GetCaption(229) : edMember->text();
    const QString from = chbToday->isChecked() ? dateText(today_) : dateText(dtpFrom->date());
    const QString until = chbToday->isChecked() ? QString() : dateText(dtpUntil->date());
    return PayControlListReport(
        BuildPayControlReport(rows_, member, from, until, cbStatus->currentText(), cbPayedBy->currentText(), dbcbuser->currentText()));
}

void TfrmPayControl::bbPrintClick() {
    if (!selected_) return;  // nothing selected yet: no list to print
    PreviewTableReport(payControlListReport(), QStringLiteral("TQRPayControl"), this);
}

int TfrmPayControl::currentBatchId() const {
    const int row = DBGdates->currentIndex().row();
    return row >= 0 && row < int(batches_.size()) ? batches_[size_t(row)].batchId : 0;
}

void TfrmPayControl::refreshBatches(int selectBatchId) {
    if (selectBatchId == 0) selectBatchId = currentBatchId();
    batches_ = ListBankBatches(data_);
    batchModel_->removeRows(0, batchModel_->rowCount());
    int select = batches_.empty() ? -1 : 0;
    for (int i = 0; i < int(batches_.size()); ++i) {
        const BatchListRow& b = batches_[size_t(i)];
        if (b.batchId == selectBatchId) select = i;
        batchModel_->appendRow({gridCell(QString::number(b.batchId), true), gridCell(dateText(b.batchDate)), gridCell(dateText(b.dateUntil)),
                                gridCell(FormatMoney(b.totalAmount), true), gridCell(QString::number(b.transactions), true),
                                gridCell(b.batchName), gridCell(QString::number(b.transFailed), true),
                                gridCell(FormatMoney(b.amountGener), true), gridCell(b.typeStr), gridCell(b.clubName)});
    }
    if (select >= 0) DBGdates->setCurrentIndex(batchModel_->index(select, 0));
    showTransactions();
    updateBatchButtons();
}

void TfrmPayControl::showTransactions() {
    transModel_->removeRows(0, transModel_->rowCount());
    const int id = currentBatchId();
    if (id == 0) return;
    transactions_.clear();
    if (!guarded([&] { transactions_ = ListBatchTransactions(data_, id); }, kMsgReadFailed, lcBilling())) return;
    SortBatchTransactions(transactions_, cbSearchBy->currentIndex());
    fillTransactions(0);
}

void TfrmPayControl::fillTransactions(int currentRecNo) {
    transModel_->removeRows(0, transModel_->rowCount());
    int current = 0;
    for (const BatchTransactionRow& t : transactions_) {
        if (t.recNo == currentRecNo) current = transModel_->rowCount();
        QList<QStandardItem*> cells;
        for (const BatchGridField f : AllBatchGridFields()) {
            using F = BatchGridField;
            const bool right = f == F::Amount || f == F::Period || f == F::Year || f == F::RecNo || f == F::RejectCnt;
            cells << gridCell(BatchGridText(t, f), right);
        }
        // A client the batch holds more than once stands out: twice blue, more often red.
        QStandardItem* name = cells[transColumn(BatchGridField::Name)];
        switch (ClientCountColourOf(t.cntCli)) {
        case ClientCountColour::Blue: name->setForeground(QColor(Qt::blue)); break;
        case ClientCountColour::Red: name->setForeground(QColor(Qt::red)); break;
        case ClientCountColour::Black: break;
        }
        transModel_->appendRow(cells);
    }
    if (!transactions_.empty()) DBGrid2->setCurrentIndex(transModel_->index(current, 0));
    // Every column in sight where the names allow it; the rest scrolls.
    DBGrid2->resizeColumnsToContents();
}

void TfrmPayControl::updateBatchButtons() {
    const int row = DBGdates->currentIndex().row();
    const bool current = row >= 0 && row < int(batches_.size());
    const int trans = DBGrid2->currentIndex().row();
    const std::optional<int> status =
        trans >= 0 && trans < int(transactions_.size()) ? std::optional<int>(transactions_[size_t(trans)].status) : std::nullopt;
    const BatchButtons b = BatchButtonsFor(current ? std::optional<int>(batches_[size_t(row)].type) : std::nullopt, ws().BankFile, status);
    btGenerbank->setEnabled(b.generate);
    bbselall->setVisible(b.selectAll);
    btCloseAll->setVisible(b.closeAll);
    btCloseselected->setVisible(b.closeSelected);
    btForget->setVisible(b.forget);
    btUnbAll->setVisible(b.unbookAll);
    btUnbsel->setVisible(b.unbookSelected);
    btPay->setVisible(b.pay);
    btDelBatch->setEnabled(current);
}

std::vector<int> TfrmPayControl::selectedTransactions() const {
    std::vector<int> out;
    for (const QModelIndex& i : DBGrid2->selectionModel()->selectedRows())
        if (i.row() < int(transactions_.size())) out.push_back(transactions_[size_t(i.row())].recNo);
    return out;
}

void TfrmPayControl::bbselallClick() {
    DBGrid2->selectAll();
    QApplication::processEvents();
}

void TfrmPayControl::btCloseselectedClick(bool ask) {
    const std::vector<int> chosen = selectedTransactions();
    if (chosen.empty()) return;
    if (ask && ConfirmMessage(27) != 6) return;
    SettleRun run;
    {
        RunProgress progress(this, kCaptionCloseSelected);
        guarded([&] { run = SettleDebits(data_, chosen, today_, progress.step()); }, kMsgSaveFailed, lcBilling());
    }
    if (run.moved > 0) ShowInfoMessage(kMsgMovedDebitLeft);
    guarded([&] { refreshBatches(); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::btCloseAllClick() {
    if (transactions_.empty() || ConfirmMessage(26) != 6) return;
    bbselallClick();
    btCloseselectedClick(false);
}

void TfrmPayControl::btUnbselClick() {
    if (ConfirmMessage(30) != 6) return;
    const bool fines = ws().FineSystem && ConfirmMessage(302) == 6;
    const std::vector<int> chosen = selectedTransactions();
    if (chosen.empty()) return;
    RunProgress progress(this, kCaptionUnbookSelected);
    UnbookRun run;
    guarded([&] {
        run = UnbookDebits(data_, chosen, UnbookFines::fromSettings(fines), [](int) { return ConfirmMessage(kMsgUnbookSettledByHand) == 6; },
                           progress.step());
    }, kMsgSaveFailed, lcBilling());
    if (run.refused > 0) ShowInfoMessage(kMsgConfirmedNotUnbooked);
    if (run.moved > 0) ShowInfoMessage(kMsgMovedDebitLeft);
    guarded([&] { refreshBatches(); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::btUnbAllClick() {
    bbselallClick();
    btUnbselClick();
}

void TfrmPayControl::btForgetClick() {
    const int row = DBGrid2->currentIndex().row();
    if (row < 0 || row >= int(transactions_.size())) return;
    const BatchTransactionRow t = transactions_[size_t(row)];
    if (ConfirmMessage(33) != 6) return;
    const bool letter = ConfirmMessage(309) == 6;
    const UnbookCheck check = CheckUnbook(t.status, t.confirmed);
    if (check == UnbookCheck::Refuse || check == UnbookCheck::Moved) {
        ShowInfoMessage(check == UnbookCheck::Moved ? kMsgMovedDebitLeft : kMsgConfirmedNotUnbooked);
        return;
    }
    const bool settledAllowed = check == UnbookCheck::AskFirst && ConfirmMessage(kMsgUnbookSettledByHand) == 6;
    if (check == UnbookCheck::AskFirst && !settledAllowed) return;
    UnbookOutcome outcome = UnbookOutcome::Gone;
    int member = 0;
    guarded([&] { outcome = ForgetDebit(data_, t.recNo, settledAllowed, &member); }, kMsgSaveFailed, lcBilling());
    // Another desk or the bank's return changed it since it was shown.
    if (outcome == UnbookOutcome::Moved) ShowInfoMessage(kMsgMovedDebitLeft);
    if (outcome == UnbookOutcome::Refused) ShowInfoMessage(kMsgConfirmedNotUnbooked);
    if (outcome == UnbookOutcome::Unbooked && letter && member > 0)
        guarded([&] {
            if (hooks_.printForgetLetter) hooks_.printForgetLetter(member, this);
            else printForgetLetterHere(data_, member, this);
        }, kMsgActionFailed, lcBilling());
    guarded([&] { refreshBatches(); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::btDelBatchClick() {
    const int id = currentBatchId();
    if (id == 0) return;
    int message = 0;
    if (!guarded([&] { message = CheckBankBatchDeletion(data_, id); }, kMsgReadFailed, lcBilling())) return;
    if (message != 0) {
        ShowInfoMessage(message);
        return;
    }
    if (ConfirmMessage(23) != 6) return;
    guarded([&] { message = DeleteBankBatch(data_, id); }, kMsgSaveFailed, lcBilling());
    if (message != 0) ShowInfoMessage(message);
    guarded([&] { refreshBatches(); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::bbRestoreClick() {
    TfrmUndelBatch dialog(data_, this);
    dialog.exec();
    guarded([&] { refreshBatches(dialog.restoredBatchId()); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::bbRegenClick() {
    std::vector<int> chosen;
    for (const QModelIndex& i : DBGdates->selectionModel()->selectedRows())
        if (i.row() < int(batches_.size())) chosen.push_back(batches_[size_t(i.row())].batchId);
    if (chosen.empty() || ConfirmMessage(kMsgRegenerateAsk) != 6) return;
    RunProgress progress(this, kCaptionRegenerate);
    RegenerateResult result;
    guarded([&] { result = RegenerateBatches(data_, RegenerateRequest::fromSettings(data_, chosen, today_), progress.step()); },
            kMsgSaveFailed, lcBilling());
    if (result.message != 0) ShowInfoMessage(result.message);
    guarded([&] { refreshBatches(result.batchId); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::btPayClick() {
    const int row = DBGrid2->currentIndex().row();
    if (ws().Pos == 0 || row < 0 || row >= int(transactions_.size())) return;
    const BatchTransactionRow t = transactions_[size_t(row)];
    if (t.status != kTransactionOpen) return;
    PayControlPayment payment;
    payment.bookedPaymentId = 0;
    guarded([&] { payment.bookedPaymentId = BookedPaymentOfDebit(data_, t.recNo); }, kMsgReadFailed, lcBilling());
    payment.client = ClientOfPersNo(t.clientId);
    payment.kind = 1;  // an inscription's payment
    payment.amount = t.amount;
    payment.onSessionDate = true;
    // The payment settles this debit alone, in its own transaction: a debit another desk or the
    // bank's return settled meanwhile refuses the payment with a message and takes no money.
    guarded([&] { hooks_.payRow ? hooks_.payRow(payment, this) : PayControlPayRow(data_, payment, this); }, kMsgActionFailed,
            lcBilling());
    guarded([&] { refreshBatches(); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::btMakeBatchClick() {
    BatchResult result;
    guarded([&] { result = MakeBatch(data_, this, DTPPayUntil->date(), hooks_.makeBatch); }, kMsgActionFailed, lcBilling());
    guarded([&] { refreshBatches(result.batchId); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::btImportBatchClick() {
    const int id = currentBatchId();
    ReadBankReturnFile(data_, this, today_);
    guarded([&] { refreshBatches(id); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::btRejectClick() {
    const int row = DBGrid2->currentIndex().row();
    if (row < 0) return;
    const int recNo = transModel_->item(row, transColumn(BatchGridField::RecNo))->text().toInt();
    const int id = currentBatchId();
    if (AskAndRejectDebit(data_, recNo, this)) guarded([&] { refreshBatches(id); }, kMsgReadFailed, lcBilling());
}

void TfrmPayControl::btGenerbankClick() {
    const int id = currentBatchId();
    if (id == 0) return;
    guarded([&] { GenerateBankFile(data_, id, this, today_); }, kMsgActionFailed, lcBilling());
    guarded([&] { refreshBatches(id); }, kMsgReadFailed, lcBilling());
}

}  // namespace vd
