#include "statistics/ui/inscription_analysis_form.h"

#include "statistics/member_list_handoff.h"
#include "statistics/statistics_log.h"
#include "statistics/ui/analysis_groups_form.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/xlsx_export.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCaptionWindow = 1328;
constexpr int kCaptionJanuary = 706;
constexpr int kCaptionMailGroup = 1306;
constexpr int kCaptionToExcel = 5850;
constexpr int kMsgNotAvailable = 501;
constexpr int kMsgWorkbookFailed = 5323;

// What a grid line stands for: a type's row (its index), a group's sums or the sums of all.
constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kGroupLine = -1;
constexpr int kTotalLine = -2;
constexpr int kSortRole = Qt::UserRole + 2;
constexpr int kGroupRole = Qt::UserRole + 3;  // a group's line: its group number

// A header click sorts the types of each group (and the groups by their sums or names); the sums
// of all stay the last line whichever way it sorts.
class AnalysisSortModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const bool leftTotal = left.siblingAtColumn(iaName).data(kRowRole).toInt() == kTotalLine && !left.parent().isValid();
        const bool rightTotal = right.siblingAtColumn(iaName).data(kRowRole).toInt() == kTotalLine && !right.parent().isValid();
        if (leftTotal != rightTotal) return sortOrder() == Qt::AscendingOrder ? rightTotal : leftTotal;
        const QVariant a = left.data(kSortRole), b = right.data(kSortRole);
        if (left.column() == iaName || left.column() == iaGroup)
            return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
        // An empty figure sorts before every number.
        if (!a.isValid() || !b.isValid()) return !a.isValid() && b.isValid();
        return a.toLongLong() < b.toLongLong();
    }
};

QString figureText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

QList<QStandardItem*> lineItems(bool bold) {
    QList<QStandardItem*> items;
    for (int c = 0; c < iaColumnCount; ++c) {
        auto* item = new QStandardItem;
        item->setEditable(false);
        if (c != iaName && c != iaGroup) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (bold) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        items << item;
    }
    return items;
}

}  // namespace

// What the refresh thread and the window share: the thread writes the outcome, the window reads
// it once the thread has ended.
struct TfrmAnalyt::Job {
    std::atomic<bool> cancel{false};
    int year = 0, month = 0;
    QDate today;
    std::vector<InscriptionAnalysisRow> rows;
    bool cancelled = false;
    std::exception_ptr error;
};

TfrmAnalyt::TfrmAnalyt(TData& data, QWidget* owner, const QDate& today) : QDialog(owner), data_(data), fixedToday_(today) {
    setObjectName(QStringLiteral("frmAnalyt"));
    setWindowTitle(GetCaption(kCaptionWindow));
    const QDate now = fixedToday_.isValid() ? fixedToday_ : QDate::currentDate();
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);
    dxEd = new QSpinBox(this);
    dxEd->setObjectName(QStringLiteral("dxEd"));
    dxEd->setRange(1900, 2999);
    dxEd->setValue(now.year());
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    for (int m = 0; m < 12; ++m) cbMonth->addItem(GetCaption(kCaptionJanuary + m));
    cbMonth->setCurrentIndex(now.month() - 1);
    btRefr = namedButton(this, "btRefr", GetCaption(271));
    btGroups = namedButton(this, "btGroups", GetCaption(1159));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setVisible(false);
    top->addWidget(dxEd);
    top->addWidget(cbMonth);
    top->addWidget(btRefr);
    top->addWidget(btGroups);
    top->addWidget(Gauge, 1);
    top->addStretch(1);

    model_ = new QStandardItemModel(0, iaColumnCount, this);
    QStringList headers;
    for (int c = 0; c < iaColumnCount; ++c) {
        const int caption = InscriptionAnalysisCaption(c);
        headers << (caption ? GetCaption(caption) : QString());
    }
    model_->setHorizontalHeaderLabels(headers);
    dxDBGridStat = new QTreeView(this);
    dxDBGridStat->setObjectName(QStringLiteral("dxDBGridStat"));
    auto* sorted = new AnalysisSortModel(this);
    sorted->setSourceModel(model_);
    sorted->setSortRole(kSortRole);
    dxDBGridStat->setModel(sorted);
    dxDBGridStat->setSortingEnabled(true);
    dxDBGridStat->sortByColumn(-1, Qt::AscendingOrder);  // as computed until a header is clicked
    dxDBGridStat->setColumnHidden(iaGroupID, true);
    dxDBGridStat->setColumnHidden(iaGroup, true);
    dxDBGridStat->setSelectionBehavior(QAbstractItemView::SelectItems);
    dxDBGridStat->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGridStat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGridStat->setAllColumnsShowFocus(false);
    dxDBGridStat->setUniformRowHeights(true);
    dxDBGridStat->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dxDBGridStat->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(dxDBGridStat, 1);

    popexcel = new QMenu(this);
    popexcel->setObjectName(QStringLiteral("popexcel"));
    const auto item = [this](const char* name, const QString& text) {
        auto* a = popexcel->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Excel1 = item("Excel1", GetCaption(kCaptionToExcel));
    mailgroup1 = item("mailgroup1", QStringLiteral("->") + GetCaption(kCaptionMailGroup));
    subtotalmailgroup1 = item("subtotalmailgroup1", GetCaption(6678));
    totalmailgroup1 = item("totalmailgroup1", GetCaption(6679));
    groupexcel1 = item("groupexcel1", GetCaption(6680));
    subtotalgroupexcel1 = item("subtotalgroupexcel1", GetCaption(6681));
    totalgroupexcel1 = item("totalgroupexcel1", GetCaption(6682));

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    foot->addWidget(bbClose);
    root->addLayout(foot);

    connect(btRefr, &QPushButton::clicked, this, &TfrmAnalyt::btRefrClick);
    connect(btGroups, &QPushButton::clicked, this, &TfrmAnalyt::btGroupsClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmAnalyt::reject);
    connect(Excel1, &QAction::triggered, this, &TfrmAnalyt::Excel1Click);
    for (QAction* a : {mailgroup1, subtotalmailgroup1, totalmailgroup1, groupexcel1, subtotalgroupexcel1, totalgroupexcel1})
        connect(a, &QAction::triggered, this, [this, a] { memberListClick(a); });
    connect(dxDBGridStat, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popexcelPopup();
        popexcel->popup(dxDBGridStat->viewport()->mapToGlobal(at));
    });
    setTabOrder(dxEd, cbMonth);
    setTabOrder(cbMonth, btRefr);
    setTabOrder(btRefr, btGroups);
    setTabOrder(btGroups, dxDBGridStat);
    setTabOrder(dxDBGridStat, bbClose);
    resize(1000, 560);
    ApplyLanguageCharset(this);
}

TfrmAnalyt::~TfrmAnalyt() {
    // The refresh reads through this window's job: it is told to stop and waited for.
    if (worker_) {
        job_->cancel = true;
        worker_->wait();
        delete worker_;
    }
}

void TfrmAnalyt::closeEvent(QCloseEvent* event) {
    if (job_) job_->cancel = true;
    QDialog::closeEvent(event);
}

void TfrmAnalyt::reject() {
    if (job_) job_->cancel = true;
    QDialog::reject();
}

void TfrmAnalyt::btRefrClick() {
    if (worker_) return;
    auto job = std::make_shared<Job>();
    job->year = dxEd->value();
    job->month = cbMonth->currentIndex() + 1;
    job->today = fixedToday_.isValid() ? fixedToday_ : QDate::currentDate();
    job_ = job;
    // The group names are read here, on the window's thread, before the thread names its rows.
    for (int g = 0; g < kFirstUserAnalysisGroup; ++g) AnalysisGroupName(g, {});
    btRefr->setEnabled(false);
    Gauge->setValue(0);
    Gauge->setVisible(true);
    setCursor(Qt::BusyCursor);
    TData* data = &data_;
    worker_ = QThread::create([this, job, data] {
        try {
            job->rows = ComputeInscriptionAnalysis(
                *data, job->year, job->month, job->today,
                [this, job](int percent) {
                    QMetaObject::invokeMethod(this, [this, percent] { Gauge->setValue(percent); }, Qt::QueuedConnection);
                    return !job->cancel.load();
                },
                &job->cancelled);
        } catch (...) {
            job->error = std::current_exception();
        }
        data->releaseThreadConnection();
    });
    connect(worker_, &QThread::finished, this, &TfrmAnalyt::refreshEnded);
    worker_->start();
}

void TfrmAnalyt::refreshEnded() {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    const std::shared_ptr<Job> job = std::move(job_);
    Gauge->setVisible(false);
    btRefr->setEnabled(true);
    unsetCursor();
    if (job->error) {
        reportError(job->error, kMsgReadFailed, lcStatistics());
    } else if (!job->cancelled) {
        rows_ = std::move(job->rows);
        shownYear_ = job->year;
        shownMonth_ = job->month;
        shownToday_ = job->today;
        showRows();
    }
    emit refreshFinished();
}

void TfrmAnalyt::showRows() {
    model_->removeRows(0, model_->rowCount());
    std::vector<size_t> all;
    const auto fillSums = [this](QList<QStandardItem*>& line, const std::vector<size_t>& which) {
        for (int c = 0; c < iaColumnCount; ++c)
            if (InscriptionAnalysisSummed(c)) {
                const qint64 sum = SumInscriptionAnalysis(rows_, which, c);
                line[c]->setText(QString::number(sum));
                line[c]->setData(qlonglong(sum), kSortRole);
            }
    };
    for (const InscriptionAnalysisGroup& g : GroupInscriptionAnalysis(rows_)) {
        QList<QStandardItem*> head = lineItems(true);
        head[iaName]->setText(g.name);
        head[iaName]->setData(g.name, kSortRole);
        head[iaName]->setData(kGroupLine, kRowRole);
        head[iaName]->setData(g.groupId, kGroupRole);
        head[iaGroup]->setText(g.name);
        fillSums(head, g.rows);
        for (const size_t i : g.rows) {
            const InscriptionAnalysisRow& r = rows_[i];
            QList<QStandardItem*> line = lineItems(false);
            line[iaName]->setText(r.Name);
            line[iaName]->setData(r.Name, kSortRole);
            line[iaName]->setData(int(i), kRowRole);
            line[iaGroup]->setText(r.group);
            for (int c = 0; c < iaColumnCount; ++c)
                if (c != iaName && c != iaGroup) {
                    const std::optional<int> v = r.figure(c);
                    line[c]->setText(figureText(v));
                    if (v) line[c]->setData(qlonglong(*v), kSortRole);
                }
            head[iaName]->appendRow(line);
            all.push_back(i);
        }
        model_->appendRow(head);
    }
    if (!rows_.empty()) {
        QList<QStandardItem*> total = lineItems(true);
        total[iaName]->setText(GetCaption(kCaptionAnalysisGrandTotal));
        total[iaName]->setData(kTotalLine, kRowRole);
        fillSums(total, all);
        model_->appendRow(total);
    }
    dxDBGridStat->expandAll();
    QAbstractItemModel* shown = dxDBGridStat->model();
    if (shown->rowCount() > 0) dxDBGridStat->setCurrentIndex(shown->index(0, iaTotal));
}

int TfrmAnalyt::rowOf(const QModelIndex& index) const {
    if (!index.isValid()) return kTotalLine;
    const QModelIndex first = index.siblingAtColumn(iaName);
    const QVariant v = first.data(kRowRole);
    return v.isValid() ? v.toInt() : kTotalLine;
}

void TfrmAnalyt::popexcelPopup() {
    const QModelIndex current = dxDBGridStat->currentIndex();
    const bool listed = current.isValid() && InscriptionAnalysisHasMemberList(current.column()) && !rows_.empty();
    const int row = rowOf(current);
    const bool ofType = listed && row >= 0;
    const bool ofGroup = listed && (row >= 0 || row == kGroupLine);
    mailgroup1->setEnabled(ofType);
    groupexcel1->setEnabled(ofType);
    subtotalmailgroup1->setEnabled(ofGroup);
    subtotalgroupexcel1->setEnabled(ofGroup);
    totalmailgroup1->setEnabled(listed);
    totalgroupexcel1->setEnabled(listed);
    Excel1->setEnabled(true);
}

QString TfrmAnalyt::workbookPath(const QString& title) {
    return askPath ? askPath(title) : AskXlsxPath(this, QString(), title);
}

void TfrmAnalyt::Excel1Click() {
    // The groups and their types as the grid shows them, after any header sort.
    std::vector<InscriptionAnalysisGroup> order;
    const QAbstractItemModel* shown = dxDBGridStat->model();
    for (int g = 0; g < shown->rowCount(); ++g) {
        const QModelIndex head = shown->index(g, iaName);
        if (head.data(kRowRole).toInt() != kGroupLine) continue;
        InscriptionAnalysisGroup group{head.data(kGroupRole).toInt(), head.data().toString(), {}};
        for (int r = 0; r < shown->rowCount(head); ++r) {
            const int row = shown->index(r, iaName, head).data(kRowRole).toInt();
            if (row >= 0 && row < int(rows_.size())) group.rows.push_back(size_t(row));
        }
        order.push_back(std::move(group));
    }
    const Sheet sheet = InscriptionAnalysisSheet(rows_, order, GetCaption(kCaptionWindow));
    ExportSheetAsked([this] { return workbookPath(GetCaption(kCaptionWindow)); }, sheet);
}

void TfrmAnalyt::memberListClick(QAction* item) {
    popexcelPopup();  // the same rules as the pop-up's, also when called without it
    if (!item->isEnabled()) return;
    const QModelIndex current = dxDBGridStat->currentIndex();
    const int column = current.column();
    const int row = rowOf(current);
    InscriptionAnalysisScope scope = InscriptionAnalysisScope::all();
    if (item == mailgroup1 || item == groupexcel1) {
        scope = InscriptionAnalysisScope::type(rows_[size_t(row)].ID);
    } else if (item == subtotalmailgroup1 || item == subtotalgroupexcel1) {
        // The group's number, as the grid grouped its types.
        if (row == kGroupLine) {
            scope = InscriptionAnalysisScope::groupOf(current.siblingAtColumn(iaName).data(kGroupRole).toInt());
        } else {
            if (row < 0 || row >= int(rows_.size())) return;
            scope = InscriptionAnalysisScope::groupOf(rows_[size_t(row)].GroupID);
        }
    }
    std::vector<int> members;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = guarded(
        [&] { members = InscriptionAnalysisMembers(data_, shownYear_, shownMonth_, column, scope, shownToday_); }, kMsgReadFailed,
        lcStatistics());
    QApplication::restoreOverrideCursor();
    if (!read || members.empty()) return;
    const bool toMail = item == mailgroup1 || item == subtotalmailgroup1 || item == totalmailgroup1;
    if (toMail) {
        const auto& hook = data_.hooks().get<MemberListHooks>().toNewMailGroup;
        if (!hook) {
            ShowInfoMessage(kMsgNotAvailable);
            return;
        }
        guarded([&] { hook(data_, this, members); }, kMsgSaveFailed, lcStatistics());
        return;
    }
    const QString path = workbookPath(GetCaption(kCaptionWindow));
    if (path.isEmpty()) return;
    QString why;
    bool written = false;
    guarded([&] { written = WriteMemberListWorkbook(data_, members, path, &why); }, kMsgReadFailed, lcStatistics());
    if (!written && !why.isEmpty()) {
        MessageBoxPlan plan = planErrorMessage(kMsgWorkbookFailed);
        plan.text = plan.text.arg(why);
        ShowMessagePlan(plan);
    }
}

void TfrmAnalyt::btGroupsClick() {
    TfrmAnalGroups form(data_, this);
    form.exec();
}

void OpenInscriptionAnalysis(TData& data, QWidget* owner) {
    TfrmAnalyt form(data, owner);
    form.exec();
}

}  // namespace vd
