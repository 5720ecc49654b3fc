#include "statistics/ui/retention_form.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/letters/rtf_reader.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"
#include "core/ui/xlsx_export.h"
#include "statistics/member_list_handoff.h"
#include "statistics/retention_frequency.h"
#include "statistics/retention_reports.h"
#include "statistics/statistics_log.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <atomic>
#include <exception>

namespace vd {

namespace {

constexpr int kCaptionRetention = 1366, kCaptionRefresh = 271, kCaptionPrint = 30, kCaptionClose = 92;
constexpr int kCaptionFrom = 114, kCaptionUntil = 115, kCaptionJanuary = 706, kCaptionCancel = 31;
constexpr int kCaptionNoVisits = 1168, kCaptionHadVisits = 1478, kCaptionExcludeStops = 1704, kCaptionExcludeInvalid = 1705;
constexpr int kCaptionMailGroup = 1306, kCaptionAllOfGroup = 1375, kCaptionStopped = 1376, kCaptionContinuing = 1377;
constexpr int kMsgNotInThisVersion = 501;
constexpr int kMsgRetentionFailed = 7276;      // the computation failed: the last result is kept
constexpr int kMsgRetentionNotRead = 7277;     // the results could not be kept or read back
constexpr int kMsgMemberListFailed = 7278;     // %1: the workbook, %2: why
constexpr int kMsgMemberListNotRead = 7279;    // the members behind the count could not be read

const char* const kScratchConnection = "retention";

// Gives back the worker's connections (the club's and the scratch one) before it ends.
void releaseWorkerConnections(const TData& data) {
    data.releaseThreadConnection();
    const QString name = QString::fromLatin1(kScratchConnection);
    const QString full = [&] {
        try {
            return data.scratchForThread(name).connectionName();
        } catch (const std::exception&) {
            return QString();
        }
    }();
    if (full.isEmpty()) return;
    forgetStatements(full);
    { QSqlDatabase db = QSqlDatabase::database(full, false); db.close(); }
    QSqlDatabase::removeDatabase(full);
}

// The month lists of frequency, absence and duration sort by a header's click.
bool sortable(RetentionSubPage page) {
    return page == RetentionSubPage::Tot || page == RetentionSubPage::NCome || page == RetentionSubPage::VTotal;
}

QTableWidgetItem* cellItem(const QString& field, const QVariant& value) {
    auto* item = new QTableWidgetItem;
    const int type = value.metaType().id();
    // Whole numbers sort as numbers when a header is clicked.
    if (!value.isNull() && (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                            type == QMetaType::ULongLong))
        item->setData(Qt::DisplayRole, value.toLongLong());
    else
        item->setText(RetentionCellText(field, value));
    return item;
}

}  // namespace

// ---- the help window ----

TfrmHelpRet::TfrmHelpRet(QWidget* owner, const QString& title, const QString& fileName) : QDialog(owner) {
    setObjectName(QStringLiteral("frmHelpRet"));
    setWindowTitle(title);
    re = new QTextEdit(this);
    re->setObjectName(QStringLiteral("re"));
    re->setReadOnly(true);
    re->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    re->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A page without its help text opens with an empty view.
    if (QFileInfo::exists(fileName)) ReadRtfInto(*re->document(), ReadRetentionHelp(fileName));
    bbClose = namedButton(this, "bbClose", GetCaption(kCaptionClose));
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(re);
    lay->addLayout(buttons);
    resize(600, 450);
    ApplyLanguageCharset(this);
}

// ---- the window ----

// What the worker and the window share: the worker writes the progress and its outcome; the
// window reads the progress when told and the outcome once the worker has ended.
struct Tfrmret::Job {
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0}, total{1};
    RetentionSubPage page = RetentionSubPage::Tot;
    RetentionPeriod period;
    QDate today;
    // The absence page's run and the periods it counts for; empty for the other pages.
    std::function<int(TData&)> countAbsent;
    AbsencePeriods absence;
    // The outcome.
    bool finished = false;  // computed and stored whole
    int count = 0;          // the absence page's count
    std::exception_ptr error;
};


Tfrmret::Tfrmret(TData& data, RetentionFormHooks hooks, QWidget* owner) : QDialog(owner), data_(data), hooks_(std::move(hooks)) {
    if (!hooks_.today.isValid()) hooks_.today = QDate::currentDate();
    openedOn_ = hooks_.today;
    // The parts a caller left out are the statistics' own.
    const RetentionComputations own = DefaultRetentionComputations();
    RetentionComputations& c = hooks_.computations;
    if (!c.compute) c.compute = own.compute;
    if (!c.readAverages) c.readAverages = own.readAverages;
    if (!c.members) c.members = own.members;
    if (!c.countAbsent) c.countAbsent = own.countAbsent;
    if (!c.absentMembers) c.absentMembers = own.absentMembers;
    if (!hooks_.writeMemberList) hooks_.writeMemberList = WriteMemberListWorkbook;

    setObjectName(QStringLiteral("frmret"));
    setWindowTitle(GetCaption(kCaptionRetention));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    // The top panel: the period.
    btRefr = namedButton(this, "btRefr", GetCaption(kCaptionRefresh));
    btPrint = namedButton(this, "btPrint", GetCaption(kCaptionPrint));
    lbFrom = new QLabel(GetCaption(kCaptionFrom), this);
    lbFrom->setObjectName(QStringLiteral("lbFrom"));
    lbUntil = new QLabel(GetCaption(kCaptionUntil), this);
    lbUntil->setObjectName(QStringLiteral("lbUntil"));
    const auto yearField = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1900, 2999);
        s->setFixedWidth(70);
        return s;
    };
    const auto monthList = [this](const char* name) {
        auto* b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        for (int m = 0; m < 12; ++m) b->addItem(GetCaption(kCaptionJanuary + m));
        return b;
    };
    dxEdFrom = yearField("dxEdFrom");
    cbMonthFrom = monthList("cbMonthFrom");
    dxEdUntil = yearField("dxEdUntil");
    cbMonthUntil = monthList("cbMonthUntil");
    lbFrom->setBuddy(dxEdFrom);
    lbUntil->setBuddy(dxEdUntil);
    bthelp = namedButton(this, "bthelp", QStringLiteral("?"));
    bthelp->setFixedWidth(28);
    // The twelve months that end with this month.
    const RetentionPeriod proposed = DefaultRetentionPeriod(hooks_.today);
    const QDate until = proposed.monthStart(proposed.monthCount);
    dxEdFrom->setValue(proposed.start.year());
    cbMonthFrom->setCurrentIndex(proposed.start.month() - 1);
    dxEdUntil->setValue(until.year());
    cbMonthUntil->setCurrentIndex(until.month() - 1);

    auto* top = new QHBoxLayout;
    top->addWidget(btRefr);
    top->addWidget(btPrint);
    top->addSpacing(20);
    top->addWidget(lbFrom);
    top->addWidget(dxEdFrom);
    top->addWidget(cbMonthFrom);
    top->addSpacing(12);
    top->addWidget(lbUntil);
    top->addWidget(dxEdUntil);
    top->addWidget(cbMonthUntil);
    top->addStretch();
    top->addWidget(bthelp);

    // The pages, each with its sub-pages' tabs at the bottom.
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    std::map<QString, QTabWidget*> inner;
    for (const RetentionSubPage p : RetentionSubPages()) {
        const RetentionPageInfo& info = RetentionPageOf(p);
        const QString pageName = QString::fromLatin1(info.pageName);
        QTabWidget*& sub = inner[pageName];
        if (!sub) {
            auto* page = new QWidget(PC);
            page->setObjectName(pageName);
            sub = new QTabWidget(page);
            sub->setObjectName(QStringLiteral("PC") + pageName.mid(2));
            sub->setTabPosition(QTabWidget::South);
            auto* lay = new QVBoxLayout(page);
            lay->setContentsMargins(2, 2, 2, 2);
            lay->addWidget(sub);
            PC->addTab(page, RetentionPageCaption(info));
        }
        sub->addTab(makeSubPage(p, sub), RetentionSubPageCaption(info));
    }
    // The other pages open on their last sub-page when first chosen.
    showSubPage(RetentionSubPage::VMonthIns);
    showSubPage(RetentionSubPage::AVGMonthIns);
    showSubPage(RetentionSubPage::RetPerc);
    showSubPage(RetentionSubPage::Tot);

    // The bottom panel.
    bbClose = namedButton(this, "bbClose", GetCaption(kCaptionClose));
    bbClose->setFixedWidth(100);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    for (QProgressBar* g : {Gauge1, Gauge}) {
        g->setRange(0, 100);
        g->setValue(0);
        g->hide();
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Gauge1, 1);
    bottom->addWidget(Gauge, 1);
    bottom->addStretch();
    bottom->addWidget(bbClose);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(PC, 1);
    lay->addLayout(bottom);
    resize(1120, 680);

    setTabOrder(btRefr, btPrint);
    setTabOrder(btPrint, dxEdFrom);
    setTabOrder(dxEdFrom, cbMonthFrom);
    setTabOrder(cbMonthFrom, dxEdUntil);
    setTabOrder(dxEdUntil, cbMonthUntil);
    setTabOrder(cbMonthUntil, bthelp);
    setTabOrder(bthelp, PC);
    setTabOrder(PC, bbClose);

    connect(btRefr, &QPushButton::clicked, this, &Tfrmret::btRefrClick);
    connect(btPrint, &QPushButton::clicked, this, &Tfrmret::btPrintClick);
    connect(bthelp, &QPushButton::clicked, this, &Tfrmret::bthelpClick);
    connect(bbClose, &QPushButton::clicked, this, &Tfrmret::reject);
    ApplyLanguageCharset(this);

    // Every result table starts empty: nothing of an earlier opening is shown.
    guarded(
        [&] {
            const QSqlDatabase scratch = data_.scratch();
            for (const QString& table : RetentionTables()) StoreScratchRows(scratch, {table, RetentionStoredColumns(table), {}});
        },
        kMsgRetentionNotRead, lcStatistics());
    for (const RetentionSubPage p : RetentionSubPages()) {
        rows_[p].table = RetentionPageOf(p).table;
        rows_[p].columns = RetentionPageOf(p).fields();
        // Nothing counted yet: no list entry stands for members.
        updateMenu(p);
    }
}

Tfrmret::~Tfrmret() {
    // The run reads through this window's job: it is told to stop and waited for.
    if (worker_) {
        job_->cancel = true;
        worker_->wait();
        delete worker_;
    }
}

QWidget* Tfrmret::makeSubPage(RetentionSubPage page, QTabWidget* owner) {
    const RetentionPageInfo& info = RetentionPageOf(page);
    auto* tab = new QWidget(owner);
    tab->setObjectName(QString::fromLatin1(info.subName));
    auto* lay = new QVBoxLayout(tab);
    lay->setContentsMargins(2, 2, 2, 2);
    PageWidgets& w = pages_[page];
    w.tab = tab;
    if (page == RetentionSubPage::Periods) {
        // The two periods: when the members came, and when they did not.
        const QDate monthStart(hooks_.today.year(), hooks_.today.month(), 1);
        const auto picker = [tab](const char* name, const QDate& date) {
            auto* e = new QDateEdit(date, tab);
            e->setObjectName(QString::fromLatin1(name));
            e->setCalendarPopup(true);
            return e;
        };
        lbNoVis = new QLabel(GetCaption(kCaptionNoVisits), tab);
        lbNoVis->setObjectName(QStringLiteral("lbNoVis"));
        DTPNofrom = picker("DTPNofrom", monthStart);
        DTPNoUntil = picker("DTPNoUntil", hooks_.today);
        lbhadVis = new QLabel(GetCaption(kCaptionHadVisits), tab);
        lbhadVis->setObjectName(QStringLiteral("lbhadVis"));
        DTPHadFrom = picker("DTPHadFrom", monthStart.addMonths(-1));
        DTPhadUntil = picker("DTPhadUntil", monthStart.addDays(-1));
        chbExcludeSP = new QCheckBox(GetCaption(kCaptionExcludeStops), tab);
        chbExcludeSP->setObjectName(QStringLiteral("chbExcludeSP"));
        chbExclInvalid = new QCheckBox(GetCaption(kCaptionExcludeInvalid), tab);
        chbExclInvalid->setObjectName(QStringLiteral("chbExclInvalid"));
        auto* form = new QGridLayout;
        form->addWidget(lbNoVis, 0, 0, 1, 2);
        form->addWidget(DTPNofrom, 1, 0);
        form->addWidget(DTPNoUntil, 1, 1);
        form->addWidget(lbhadVis, 2, 0, 1, 2);
        form->addWidget(DTPHadFrom, 3, 0);
        form->addWidget(DTPhadUntil, 3, 1);
        form->addWidget(chbExcludeSP, 4, 0, 1, 2);
        form->addWidget(chbExclInvalid, 5, 0, 1, 2);
        form->setColumnStretch(2, 1);
        lay->addLayout(form);
    }
    QWidget* gridWidget = nullptr;
    if (info.grouped()) {
        auto* tree = new QTreeWidget(tab);
        tree->setObjectName(QString::fromLatin1(info.grid));
        QStringList headers;
        for (const RetentionColumn& c : info.columns)
            if (!c.hidden && c.field != info.groupBy) headers << RetentionColumnCaption(c, openedOn_);
        tree->setColumnCount(int(headers.size()));
        tree->setHeaderLabels(headers);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setRootIsDecorated(true);
        w.tree = tree;
        gridWidget = tree;
    } else {
        QStringList headers;
        for (const RetentionColumn& c : info.columns) headers << RetentionColumnCaption(c, openedOn_);
        QTableWidget* table = makeReadOnlyGrid(tab, info.grid, headers);
        for (int c = 0; c < int(info.columns.size()); ++c) table->setColumnHidden(c, info.columns[size_t(c)].hidden);
        // No column is sorted until a header is clicked: the header's default (the first column,
        // descending) would put a period's January before the February of the year before.
        table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        table->setSortingEnabled(sortable(page));
        w.table = table;
        gridWidget = table;
    }
    lay->addWidget(gridWidget, 1);
    makeMenu(page);
    gridWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridWidget, &QWidget::customContextMenuRequested, this, [this, page, gridWidget](const QPoint& at) {
        updateMenu(page);
        pages_[page].menu->popup(gridWidget->mapToGlobal(at));
    });
    return tab;
}

void Tfrmret::makeMenu(RetentionSubPage page) {
    const RetentionPageInfo& info = RetentionPageOf(page);
    PageWidgets& w = pages_[page];
    const QString grid = QString::fromLatin1(info.grid);
    const int number = page == RetentionSubPage::Periods ? 15 : grid.mid(8).toInt();
    w.menu = new QMenu(this);
    // The first two grids' menus are named in lower case, the others not.
    w.menu->setObjectName((number <= 2 ? QStringLiteral("popexcel%1") : QStringLiteral("popExcel%1")).arg(number));
    QAction* excel = w.menu->addAction(QStringLiteral("->Excel"));
    excel->setObjectName(QStringLiteral("MenuItem%1").arg(number));
    connect(excel, &QAction::triggered, this, [this, page] { exportGrid(page); });
    const auto entry = [&](const QString& name, const QString& text, RetentionListKind kind, bool toWorkbook) {
        QAction* a = w.menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, page, kind, toWorkbook] { listMembers(page, kind, toWorkbook); });
        w.lists[kind].push_back(a);
    };
    const QString toMailGroup = QStringLiteral("->") + GetCaption(kCaptionMailGroup);
    const QString groupExcel = QStringLiteral("group->excel");
    switch (page) {
    case RetentionSubPage::Tot:
        entry(QStringLiteral("mailgroup1"), toMailGroup, RetentionListKind::Class, false);
        entry(QStringLiteral("GroupExcel1"), groupExcel, RetentionListKind::Class, true);
        break;
    case RetentionSubPage::NCome:
        entry(QStringLiteral("Mailgroup2"), toMailGroup, RetentionListKind::Class, false);
        entry(QStringLiteral("GroupExcel2"), groupExcel, RetentionListKind::Class, true);
        break;
    case RetentionSubPage::VTotal:
        entry(QStringLiteral("mailgroup3"), toMailGroup, RetentionListKind::Class, false);
        entry(QStringLiteral("GroupExcel3"), groupExcel, RetentionListKind::Class, true);
        break;
    case RetentionSubPage::Periods:
        entry(QStringLiteral("MenuItem16"), QStringLiteral("mailgroup"), RetentionListKind::Class, false);
        entry(QStringLiteral("GroupExcel4"), groupExcel, RetentionListKind::Class, true);
        break;
    case RetentionSubPage::Retmemb:
    case RetentionSubPage::RetPerc: {
        const QString n = page == RetentionSubPage::Retmemb ? QStringLiteral("1") : QStringLiteral("2");
        entry((page == RetentionSubPage::Retmemb ? QStringLiteral("Allgroup") : QStringLiteral("AllGroup")) + n,
              GetCaption(kCaptionAllOfGroup), RetentionListKind::All, false);
        entry(QStringLiteral("Stopped") + n, GetCaption(kCaptionStopped), RetentionListKind::Stopped, false);
        entry(QStringLiteral("Continuing") + n, GetCaption(kCaptionContinuing), RetentionListKind::Continuing, false);
        break;
    }
    default: break;
    }
    connect(w.menu, &QMenu::aboutToShow, this, [this, page] { updateMenu(page); });
}

void Tfrmret::updateMenu(RetentionSubPage page) {
    int row = -1;
    const QString field = focusedField(page, &row);
    for (auto& [kind, actions] : pages_[page].lists) {
        // No row: no month to list for. The absence list is of the last count's periods.
        const bool on = page == RetentionSubPage::Periods ? countedAbsence_.has_value()
                                                           : row >= 0 && RetentionListEnabled(page, kind, field);
        for (QAction* a : actions) a->setEnabled(on);
    }
}

std::vector<size_t> Tfrmret::shownOrder(RetentionSubPage page) const {
    std::vector<size_t> order;
    const QTableWidget* table = pages_.at(page).table;
    if (!table) return order;
    // Each row's first cell knows the stored row it shows.
    for (int r = 0; r < table->rowCount(); ++r)
        if (const QTableWidgetItem* item = table->item(r, 0)) order.push_back(size_t(item->data(Qt::UserRole).toInt()));
    return order;
}

QString Tfrmret::focusedField(RetentionSubPage page, int* row) const {
    const PageWidgets& w = pages_.at(page);
    if (row) *row = -1;
    if (!w.table) return {};
    const int c = w.table->currentColumn();
    const int r = w.table->currentRow();
    const RetentionPageInfo& info = RetentionPageOf(page);
    if (c < 0 || c >= int(info.columns.size())) return {};
    if (row && r >= 0 && w.table->item(r, 0)) *row = w.table->item(r, 0)->data(Qt::UserRole).toInt();
    return info.columns[size_t(c)].field;
}

RetentionPeriod Tfrmret::chosenPeriod() const {
    return RetentionPeriod::of(dxEdFrom->value(), cbMonthFrom->currentIndex() + 1, dxEdUntil->value(),
                               cbMonthUntil->currentIndex() + 1);
}

RetentionSubPage Tfrmret::visibleSubPage() const {
    auto* page = PC->currentWidget();
    auto* sub = page ? page->findChild<QTabWidget*>() : nullptr;
    QWidget* tab = sub ? sub->currentWidget() : nullptr;
    for (const auto& [p, w] : pages_)
        if (w.tab == tab) return p;
    return RetentionSubPage::Tot;
}

void Tfrmret::showSubPage(RetentionSubPage page) {
    QWidget* tab = pages_.at(page).tab;
    for (QWidget* w = tab->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentWidget(tab);
            if (tabs == PC) break;
            // Up to the page holding this page control.
            tab = tabs->parentWidget();
        }
}

QWidget* Tfrmret::subPageWidget(RetentionSubPage page) const { return pages_.at(page).tab; }
QWidget* Tfrmret::grid(RetentionSubPage page) const {
    const PageWidgets& w = pages_.at(page);
    return w.table ? static_cast<QWidget*>(w.table) : static_cast<QWidget*>(w.tree);
}
QMenu* Tfrmret::menu(RetentionSubPage page) const { return pages_.at(page).menu; }
const ScratchRows& Tfrmret::shownRows(RetentionSubPage page) const { return rows_.at(page); }

void Tfrmret::reject() {
    if (computing()) return;
    QDialog::reject();
}

void Tfrmret::btRefrClick() {
    // One run at a time: a press while one runs does nothing.
    if (computing()) return;
    const RetentionSubPage page = visibleSubPage();
    const RetentionComputations& c = hooks_.computations;
    auto job = std::make_shared<Job>();
    job->page = page;
    job->period = chosenPeriod();
    job->today = hooks_.today;
    if (page == RetentionSubPage::Periods) {
        job->absence = absencePeriods();
        job->countAbsent = absenceCount(job->absence);
        if (!job->countAbsent) {
            ShowInfoMessage(kMsgNotInThisVersion);
            return;
        }
    } else if (!c.compute) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    job_ = job;
    // The texts are read here, on the window's thread, before the run looks any up on its own.
    GetCaption(kCaptionRetention);

    btRefr->setEnabled(false);
    btPrint->setEnabled(false);
    bbClose->setEnabled(false);
    setCursor(Qt::BusyCursor);
    for (QProgressBar* g : {Gauge1, Gauge}) {
        g->setValue(0);
        g->show();
    }
    // The run's steps are not counted: the inner bar only says that it runs.
    Gauge1->setRange(0, 0);
    progress_ = new QProgressDialog(this);
    progress_->setObjectName(QStringLiteral("retentionProgress"));
    progress_->setCancelButtonText(GetCaption(kCaptionCancel));
    progress_->setWindowTitle(GetCaption(kCaptionRetention));
    progress_->setLabelText(RetentionSubPageCaption(RetentionPageOf(page)));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    // The steps move the bar itself, never through the window's setValue: a modal progress
    // window lets waiting events run inside that call, among them the run's end, which lets go
    // of the window, the run and its job while a step still uses them. The steps arrive through
    // the event loop, so nothing waits on them.
    progressBar_ = new QProgressBar(progress_);
    progressBar_->setObjectName(QStringLiteral("retentionProgressBar"));
    progress_->setBar(progressBar_);
    progress_->setRange(0, 100);
    progressBar_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, [job] { job->cancel = true; });
    progress_->show();

    TData* data = &data_;
    const auto compute = c.compute;
    worker_ = QThread::create([this, job, data, compute] {
        try {
            const RetentionProgress step = [this, job](int done, int total) {
                job->done = done;
                job->total = std::max(1, total);
                QMetaObject::invokeMethod(
                    this,
                    [this, job] {
                        // A step of a run that has ended moves nothing.
                        if (job != job_) return;
                        const int percent = int(qint64(job->done) * 100 / std::max(1, job->total.load()));
                        Gauge->setValue(percent);
                        if (progress_->wasCanceled())
                            job->cancel = true;
                        else
                            progressBar_->setValue(percent);
                    },
                    Qt::QueuedConnection);
                return !job->cancel.load();
            };
            if (job->countAbsent) {
                const int count = job->countAbsent(*data);
                if (!job->cancel.load()) {
                    job->count = count;
                    job->finished = true;
                }
            } else {
                std::optional<ScratchRows> rows = compute(*data, job->page, job->period, job->today, step);
                // A run that ends while Cancel was pressed is not kept either.
                if (rows && !job->cancel.load()) {
                    StoreScratchRows(data->scratchForThread(QString::fromLatin1(kScratchConnection)), *rows);
                    job->finished = true;
                }
            }
        } catch (...) {
            job->error = std::current_exception();
        }
        releaseWorkerConnections(*data);
    });
    connect(worker_, &QThread::finished, this, &Tfrmret::refreshEnded);
    worker_->start();
}

void Tfrmret::refreshEnded() {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    const std::shared_ptr<Job> job = std::move(job_);
    // Let go once back in the event loop, so that no call of the window is left running in it.
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
    progressBar_ = nullptr;
    for (QProgressBar* g : {Gauge1, Gauge}) g->hide();
    Gauge1->setRange(0, 100);
    btRefr->setEnabled(true);
    btPrint->setEnabled(true);
    bbClose->setEnabled(true);
    unsetCursor();

    if (job->error) {
        reportError(job->error, kMsgRetentionFailed, lcStatistics());
    } else if (job->finished) {
        if (job->page == RetentionSubPage::Periods) {
            // The count shown and the list behind it are of the periods counted, whatever the
            // pickers say since.
            countedAbsence_ = job->absence;
            ScratchRows& r = rows_[job->page];
            const QString shortDate = QLocale().dateFormat(QLocale::ShortFormat);
            const auto span = [&](const QDate& a, const QDate& b) {
                return QLocale().toString(a, shortDate) + QStringLiteral(" - ") + QLocale().toString(b, shortDate);
            };
            const AbsencePeriods& p = job->absence;
            r.rows = {QVariantList{span(p.noFrom, p.noUntil), span(p.hadFrom, p.hadUntil), job->count}};
        } else {
            const RetentionPageInfo& info = RetentionPageOf(job->page);
            guarded(
                [&] {
                    const QSqlDatabase scratch = data_.scratch();
                    ScratchRows read = info.averaged() && hooks_.computations.readAverages
                                           ? hooks_.computations.readAverages(scratch, info.table)
                                           : ReadScratchRows(scratch, info.table, info.fields());
                    rows_[job->page] = std::move(read);
                },
                kMsgRetentionNotRead, lcStatistics());
        }
        showRows(job->page);
        updateMenu(job->page);
    }
    emit refreshFinished();
}

void Tfrmret::showRows(RetentionSubPage page) {
    const RetentionPageInfo& info = RetentionPageOf(page);
    const ScratchRows& rows = rows_[page];
    PageWidgets& w = pages_[page];
    if (w.table) {
        w.table->setSortingEnabled(false);
        w.table->clearContents();
        w.table->setRowCount(int(rows.rows.size()));
        for (size_t r = 0; r < rows.rows.size(); ++r)
            for (size_t c = 0; c < info.columns.size(); ++c) {
                QTableWidgetItem* item = cellItem(info.columns[c].field, rows.value(r, info.columns[c].field));
                if (info.columns[c].figure) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The row it shows, whatever order a header's click puts it in.
                if (c == 0) item->setData(Qt::UserRole, int(r));
                w.table->setItem(int(r), int(c), item);
            }
        w.table->setSortingEnabled(sortable(page));
        return;
    }
    w.tree->clear();
    std::vector<const RetentionColumn*> shown;
    for (const RetentionColumn& c : info.columns)
        if (!c.hidden && c.field != info.groupBy) shown.push_back(&c);
    for (const RetentionGroup& g : RetentionGroupsOf(info, rows)) {
        auto* group = new QTreeWidgetItem(w.tree);
        group->setText(0, g.value);
        for (size_t c = 1; c < shown.size(); ++c)
            for (const auto& [field, sum] : g.sums)
                if (field == shown[c]->field) {
                    group->setText(int(c), RetentionCellText(QString(), sum));
                    group->setTextAlignment(int(c), Qt::AlignRight | Qt::AlignVCenter);
                }
        for (size_t r : g.rows) {
            auto* item = new QTreeWidgetItem(group);
            for (size_t c = 0; c < shown.size(); ++c) {
                item->setText(int(c), RetentionCellText(shown[c]->field, rows.value(r, shown[c]->field)));
                if (shown[c]->figure) item->setTextAlignment(int(c), Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
    // Every group open, as after the computation.
    w.tree->expandAll();
}

QString Tfrmret::askPath(const QString& proposed) {
    if (hooks_.askPath) return hooks_.askPath(proposed);
    return AskXlsxPath(this, proposed, GetCaption(kCaptionRetention));
}

void Tfrmret::exportGrid(RetentionSubPage page) {
    const RetentionPageInfo& info = RetentionPageOf(page);
    const Sheet sheet = RetentionSheetOf(info, rows_[page], openedOn_, shownOrder(page));
    ExportSheetAsked([this, &sheet] { return askPath(sheet.name); }, sheet);
}

void Tfrmret::listMembers(RetentionSubPage page, RetentionListKind kind, bool toWorkbook) {
    updateMenu(page);
    int row = -1;
    const QString field = focusedField(page, &row);
    const RetentionComputations& c = hooks_.computations;
    const bool periods = page == RetentionSubPage::Periods;
    const std::function<std::vector<int>(TData&)> absent = periods ? absenceMembers() : nullptr;
    if ((periods && !absent) || (!periods && !c.members) || (toWorkbook && !hooks_.writeMemberList)) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    // No row: no month to list for; no count yet: no periods to list for.
    if (periods ? !countedAbsence_ : (row < 0 || !RetentionListEnabled(page, kind, field))) return;
    std::vector<int> members;
    {
        // The lists take a moment: the hourglass, restored in any case.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool read = guarded(
            [&] {
                if (periods) {
                    members = absent(data_);
                    return;
                }
                const ScratchRows& rows = rows_[page];
                RetentionListAsk ask;
                ask.page = page;
                ask.year = rows.value(size_t(row), QStringLiteral("Year")).toInt();
                ask.month = rows.value(size_t(row), QStringLiteral("Month")).toInt();
                ask.column = field;
                ask.kind = kind;
                members = c.members(data_, ask, hooks_.today);
            },
            kMsgMemberListNotRead, lcStatistics());
        QApplication::restoreOverrideCursor();
        if (!read) return;
    }
    // An empty list opens nothing.
    if (members.empty()) return;
    if (toWorkbook) {
        const QString path = askPath(GetCaption(kCaptionRetention) + QStringLiteral(".xlsx"));
        if (path.isEmpty()) return;
        QString why;
        const bool written = hooks_.writeMemberList(data_, members, path, &why);
        if (!written) {
            qCWarning(lcStatistics).noquote() << "the member list" << path << "was not written:" << why;
            MessageBoxPlan plan = planErrorMessage(kMsgMemberListFailed);
            plan.text = plan.text.arg(path, why);
            ShowMessagePlan(plan);
        }
        return;
    }
    const auto& toNewMailGroup = data_.hooks().get<MemberListHooks>().toNewMailGroup;
    if (!toNewMailGroup) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    guarded([&] { toNewMailGroup(data_, this, members); }, kMsgSaveFailed, lcStatistics());
}

AbsencePeriods Tfrmret::absencePeriods() const {
    AbsencePeriods p;
    p.hadFrom = DTPHadFrom->date();
    p.hadUntil = DTPhadUntil->date();
    p.noFrom = DTPNofrom->date();
    p.noUntil = DTPNoUntil->date();
    p.excludeStopPeriods = chbExcludeSP->isChecked();
    p.excludeInvalid = chbExclInvalid->isChecked();
    return p;
}

std::function<int(TData&)> Tfrmret::absenceCount(const AbsencePeriods& periods) const {
    const auto count = hooks_.computations.countAbsent;
    if (!count) return nullptr;
    return [count, periods, today = hooks_.today](TData& data) { return count(data, periods, today); };
}

std::function<std::vector<int>(TData&)> Tfrmret::absenceMembers() const {
    const auto list = hooks_.computations.absentMembers;
    if (!list) return nullptr;
    return [list, periods = countedAbsence_.value_or(AbsencePeriods{}), today = hooks_.today](TData& data) {
        return list(data, periods, today);
    };
}

void Tfrmret::btPrintClick() {
    const RetentionSubPage page = visibleSubPage();
    const RetentionPageInfo& info = RetentionPageOf(page);
    const QString help = ReadRetentionHelp(RetentionHelpFile(data_.AppDir, data_.UILanguage, info));
    const std::optional<TableReport> report = RetentionReportOf(info, rows_[page], help, openedOn_, shownOrder(page));
    // The absence periods print nothing.
    if (!report) return;
    if (hooks_.preview)
        hooks_.preview(*report);
    else
        PreviewTableReport(*report, QStringLiteral("retentionPreview"), this);
}

void Tfrmret::bthelpClick() {
    const RetentionPageInfo& info = RetentionPageOf(visibleSubPage());
    TfrmHelpRet help(this, RetentionHelpTitle(info), RetentionHelpFile(data_.AppDir, data_.UILanguage, info));
    help.exec();
}

}  // namespace vd
