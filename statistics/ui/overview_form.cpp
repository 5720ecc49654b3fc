#include "statistics/ui/overview_form.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/xlsx_export.h"
#include "pos/ui/ticket_print.h"
#include "statistics/overview_reports.h"
#include "statistics/statistics_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <exception>

namespace vd {

namespace {

constexpr int kCaptionOverview = 1644;
constexpr int kCaptionSelMonth = 1641, kCaptionPrevYear = 1642, kCaptionPrevMonth = 1643;
constexpr int kCaptionPrint = 30, kCaptionClose = 92, kCaptionCancel = 31;
constexpr int kMsgOverviewNotBuilt = 5800;     // the build failed
constexpr int kMsgOverviewWorkbookFailed = 5801;  // %1: the workbook, %2: why
constexpr int kMsgOverviewNotStored = 5802;    // the results could not be kept or read back

QCheckBox* checkBox(QWidget* owner, const char* name, int caption) {
    auto* box = new QCheckBox(GetCaption(caption), owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    box->setMinimumWidth(325);
    return box;
}

}  // namespace

// What the build thread and the window share. The thread writes the status and its outcome;
// the window reads them once told (the status) or once the thread has ended (the outcome).
struct TfrmOverRepSel::Job {
    std::atomic<bool> cancel{false};
    QMutex mutex;
    QString theme, step;
    int themesStarted = 0;
    bool excel = false;
    OverviewMonths months;
    std::vector<OverviewTheme> themes;
    // The outcome.
    OverviewResults results;
    bool cancelled = false;
    std::exception_ptr error;
};

TfrmOverRepSel::TfrmOverRepSel(TData& data, OverviewFormHooks hooks, QWidget* owner)
    : QDialog(owner), data_(data), hooks_(std::move(hooks)) {
    clockToday_ = !hooks_.today.isValid();
    if (clockToday_) hooks_.today = QDate::currentDate();
    setObjectName(QStringLiteral("frmOverRepSel"));
    setWindowTitle(GetCaption(kCaptionOverview));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    cbItems = new QListWidget(this);
    cbItems->setObjectName(QStringLiteral("cbItems"));
    cbItems->setFixedSize(261, 159);
    for (const OverviewTheme theme : kOverviewThemes) {
        auto* item = new QListWidgetItem(GetCaption(ThemeInfo(theme).listCaption), cbItems);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    cbSelMonth = checkBox(this, "cbSelMonth", kCaptionSelMonth);
    dxEd = new QSpinBox(this);
    dxEd->setObjectName(QStringLiteral("dxEd"));
    dxEd->setRange(1900, 2999);
    dxEd->setValue(hooks_.today.year());
    dxEd->setFixedWidth(67);
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    for (int m = 1; m <= 12; ++m) cbMonth->addItem(OverviewMonthName(m));
    cbMonth->setCurrentIndex(hooks_.today.month() - 1);
    cbMonth->setFixedWidth(111);
    cbPrevYear = checkBox(this, "cbPrevYear", kCaptionPrevYear);
    cbPrevMonth = checkBox(this, "cbPrevMonth", kCaptionPrevMonth);
    btPrint = namedButton(this, "btPrint", GetCaption(kCaptionPrint));
    btExcel = namedButton(this, "btExcel", QStringLiteral("->Excel"));
    bbClose = namedButton(this, "bbClose", GetCaption(kCaptionClose));
    bbClose->setFixedWidth(100);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(25);
    statusTheme = new QLabel(StatusBar);
    statusTheme->setObjectName(QStringLiteral("statusTheme"));
    statusTheme->setFixedWidth(200);
    statusStep = new QLabel(StatusBar);
    statusStep->setObjectName(QStringLiteral("statusStep"));
    statusStep->setFixedWidth(200);
    StatusBar->addWidget(statusTheme);
    StatusBar->addWidget(statusStep);

    auto* monthRow = new QHBoxLayout;
    monthRow->setContentsMargins(30, 0, 0, 0);
    monthRow->addWidget(dxEd);
    monthRow->addWidget(cbMonth);
    monthRow->addStretch();
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(cbSelMonth);
    boxes->addLayout(monthRow);
    boxes->addWidget(cbPrevYear);
    boxes->addWidget(cbPrevMonth);
    boxes->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(cbItems, 0, Qt::AlignTop);
    top->addSpacing(20);
    top->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btPrint);
    buttons->addWidget(btExcel);
    buttons->addSpacing(40);
    buttons->addWidget(bbClose);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 14, 14, 8);
    body->addLayout(top);
    body->addStretch();
    body->addLayout(buttons);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addLayout(body);
    lay->addWidget(StatusBar);
    resize(642, 335);

    setTabOrder(cbItems, cbSelMonth);
    setTabOrder(cbSelMonth, dxEd);
    setTabOrder(dxEd, cbMonth);
    setTabOrder(cbMonth, cbPrevYear);
    setTabOrder(cbPrevYear, cbPrevMonth);
    setTabOrder(cbPrevMonth, btPrint);
    setTabOrder(btPrint, btExcel);
    setTabOrder(btExcel, bbClose);

    connect(btPrint, &QPushButton::clicked, this, &TfrmOverRepSel::btPrintClick);
    connect(btExcel, &QPushButton::clicked, this, &TfrmOverRepSel::btExcelClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmOverRepSel::reject);
    ApplyLanguageCharset(this);
}

TfrmOverRepSel::~TfrmOverRepSel() {
    // The build reads through this window's job: it is told to stop and waited for.
    if (worker_) {
        job_->cancel = true;
        worker_->wait();
        delete worker_;
    }
}

std::vector<OverviewTheme> TfrmOverRepSel::tickedThemes() const {
    std::vector<OverviewTheme> out;
    for (int i = 0; i < cbItems->count() && i < int(kOverviewThemes.size()); ++i)
        if (cbItems->item(i)->checkState() == Qt::Checked) out.push_back(kOverviewThemes[size_t(i)]);
    return out;
}

OverviewMonths TfrmOverRepSel::chosenMonths() const {
    return MakeOverviewMonths(dxEd->value(), cbMonth->currentIndex() + 1, cbSelMonth->isChecked(), cbPrevYear->isChecked(),
                              cbPrevMonth->isChecked());
}

void TfrmOverRepSel::btPrintClick() { press(false); }
void TfrmOverRepSel::btExcelClick() { press(true); }

void TfrmOverRepSel::reject() {
    if (building()) return;
    QDialog::reject();
}

void TfrmOverRepSel::setBusy(bool busy) {
    btPrint->setEnabled(!busy);
    btExcel->setEnabled(!busy);
    bbClose->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TfrmOverRepSel::press(bool excel) {
    if (building()) return;
    if (!cbSelMonth->isChecked() && !cbPrevYear->isChecked() && !cbPrevMonth->isChecked()) return;
    auto job = std::make_shared<Job>();
    job->excel = excel;
    job->months = chosenMonths();
    job->themes = tickedThemes();
    job_ = job;
    // The texts are read here, on the window's thread, before the build looks them up on its own.
    GetCaption(kCaptionOverview);

    setBusy(true);
    progress_ = new QProgressDialog(this);
    progress_->setObjectName(QStringLiteral("overviewProgress"));
    progress_->setCancelButtonText(GetCaption(kCaptionCancel));
    progress_->setWindowTitle(GetCaption(kCaptionOverview));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setMinimumDuration(0);
    progress_->setRange(0, std::max<int>(1, int(job->themes.size())));
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, [job] { job->cancel = true; });
    progress_->show();

    auto build = hooks_.build ? hooks_.build : [](OverviewBuild& b, const std::vector<OverviewTheme>& themes) {
        return BuildOverview(b, themes);
    };
    TData* data = &data_;
    // A window left open past midnight builds on the day of the press.
    if (clockToday_) hooks_.today = QDate::currentDate();
    worker_ = QThread::create([this, job, data, build, today = hooks_.today] {
        QString connection;
        try {
            OverviewBuild b;
            b.db = data->connectionForThread(QStringLiteral("overview"));
            connection = b.db.connectionName();
            b.months = job->months;
            b.today = today;
            b.progress = [this, job](const QString& theme, const QString& step) {
                {
                    QMutexLocker lock(&job->mutex);
                    if (theme != job->theme) ++job->themesStarted;
                    job->theme = theme;
                    job->step = step;
                }
                QMetaObject::invokeMethod(this, [this] { showStatus(); }, Qt::QueuedConnection);
                return !job->cancel.load();
            };
            job->results = build(b, job->themes);
            // A build that ends while Cancel was pressed is not taken either.
            if (job->cancel.load()) job->cancelled = true;
        } catch (const OverviewCancelled&) {
            job->cancelled = true;
        } catch (...) {
            job->error = std::current_exception();
        }
        // The connection ends with the build.
        if (!connection.isEmpty()) {
            forgetStatements(connection);
            QSqlDatabase::removeDatabase(connection);
        }
    });
    connect(worker_, &QThread::finished, this, &TfrmOverRepSel::buildEnded);
    worker_->start();
}

void TfrmOverRepSel::showStatus() {
    if (!job_) return;
    QString theme, step;
    int started = 0;
    {
        QMutexLocker lock(&job_->mutex);
        theme = job_->theme;
        step = job_->step;
        started = job_->themesStarted;
    }
    statusTheme->setText(theme);
    statusStep->setText(step);
    if (progress_ && !progress_->wasCanceled()) {
        progress_->setLabelText(step.isEmpty() ? theme : theme + QLatin1Char('\n') + step);
        progress_->setValue(std::max(0, started - 1));
    }
}

void TfrmOverRepSel::buildEnded() {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    const std::shared_ptr<Job> job = std::move(job_);
    // Later, not now: a modal progress window lets waiting events through inside setValue, so
    // this may run from within a step's setValue, which must not find its window gone.
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
    statusTheme->clear();
    statusStep->clear();
    setBusy(false);

    if (job->error) {
        reportError(job->error, kMsgOverviewNotBuilt, lcStatistics());
    } else if (!job->cancelled) {
        // Kept whole, then shown from what was kept.
        OverviewResults stored;
        const bool kept = guarded(
            [&] {
                StoreOverviewTables(data_, job->results);
                for (const auto& [theme, table] : job->results) stored.emplace_back(theme, ReadOverviewTable(data_, theme));
            },
            kMsgOverviewNotStored, lcStatistics());
        if (kept && !stored.empty()) {
            if (job->excel) {
                auto ask = hooks_.askPath ? hooks_.askPath
                                          : [this](const QString& proposed) { return AskXlsxPath(this, proposed, GetCaption(kCaptionOverview)); };
                ExportOverviewTables(stored, job->months, ask, [](const QString& path, const QString& why) {
                    qCWarning(lcStatistics).noquote() << "the overview workbook" << path << "was not written:" << why;
                    MessageBoxPlan plan = planErrorMessage(kMsgOverviewWorkbookFailed);
                    plan.text = plan.text.arg(path, why);
                    ShowMessagePlan(plan);
                });
            } else {
                const TicketLayout report = ComposeOverviewReports(stored, job->months);
                if (hooks_.preview)
                    hooks_.preview(report);
                else
                    previewTicket(report, this);
            }
        }
    }
    emit pressFinished();
}

}  // namespace vd
