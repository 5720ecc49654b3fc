/*
 * Drives a sales statistics window: a filter panel above a set of tabs, one grid with a footer row
 * per kind of sale. A compute snapshots the panel into a Job, runs it on a worker thread with its
 * own database connection and posts the outcome back to the window, which alone touches widgets.
 * The non-null worker_ pointer is the busy flag: the handlers that start a job, print, export or
 * close the window return at once while it is set. A page's rows live in pages_, which the grid
 * models point into, and the print and export handlers read the same rows. Printing the
 * bookkeeping page and the detailed state use the same job path but end in a preview instead of a
 * grid.
 */
#include "statistics/ui/sales_stat_form.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/xlsx_export.h"
#include "pos/ui/x_report_print.h"
#include "core/settings/master_settings.h"
#include "pos/x_report.h"
#include "statistics/sales_bookkeeping_reports.h"
#include "statistics/sales_pages.h"
#include "statistics/sales_products.h"
#include "statistics/sales_export.h"
#include "statistics/sales_reports.h"
#include "statistics/sales_state.h"
#include "statistics/sales_vat.h"
#include "statistics/sales_xstate.h"
#include "statistics/statistics_log.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <exception>

namespace vd {

namespace {

// These numbers are looked up through GetCaption when the window is built, so a caption is the
// text behind a number and not a literal in this code.
constexpr int kCaptionForm = 227;
constexpr int kCaptionOneDate = 370;
constexpr int kCaptionPeriod = 371;
constexpr int kCaptionDate = 172;
constexpr int kCaptionFrom = 114;
constexpr int kCaptionUntil = 115;
constexpr int kCaptionStaff = 372;
constexpr int kCaptionPos = 345;
constexpr int kCaptionExcl = 1274;
constexpr int kCaptionOpening = 1454;
constexpr int kCaptionPayMethod = 1032;
constexpr int kCaptionLocation = 722;
constexpr int kCaptionInsTypes = 201;
constexpr int kCaptionMsTypes = 399;
constexpr int kCaptionProdType = 146;
constexpr int kCaptionVat = 118;
constexpr int kCaptionMonthly = 849;
constexpr int kCaptionAlloc = 1625;
constexpr int kCaptionProvince = 886;
constexpr int kCaptionClub = 1423;
constexpr int kCaptionCompute = 176;
constexpr int kCaptionStateDetailed = 450;
constexpr int kCaptionMove = 1191;
constexpr int kCaptionClose = 92;
constexpr int kCaptionCancel = 31;

// The pages' captions and object names, in the page control's order.
struct PageInfo {
    // Stored as the "page" property of the tab's widget, so a tab can be identified without its
    // translated title.
    const char* name;
    int caption;
};
// Indexed by SalesStatPage, so the order must follow that enum. An entry left out still compiles:
// the array fills up with a null name and caption 0.
constexpr std::array<PageInfo, kSalesStatPageCount> kPages{{
    {"tsprod", 145}, {"tsInscr", 101}, {"tsmembShip", 399}, {"tsCard", 129}, {"tsMinutesCard", 719}, {"tsDay", 442},
    {"tsBookKeep", 462}, {"tsReserv", 8}, {"tsReturns", 605}, {"tsPerperson", 1515}, {"tsAllocation", 1625},
}};
// The "->Excel" item of each grid's popup menu; the returns page exports nothing.
constexpr std::array<const char*, kSalesStatPageCount> kExcelItemNames{
    "Excel1", "MenuItem1", "MenuItem2", "Excel2", "MenuItem4", "Excel3", "Excel4", "MenuItem3", nullptr, "MenuItem5", "MenuItem6",
};
// Indexed by SalesStatPage like kPages. The footer under a grid takes the same name with "Footer"
// appended.
constexpr std::array<const char*, kSalesStatPageCount> kGridNames{
    "dxDBGrid2", "dxDBGrid1", "dxDBMShips", "dxDBClubcard", "dxdbMinutescard", "dxDBGridday",
    "dxDBGridBookNo", "dxDBGridReserv", "dxDBReturns", "dxDBGridOverview", "dxDBGridAlloc",
};

// Puts an empty item first, carrying the value that stands for no choice, then the list. The clear
// buttons depend on this order, as they select index 0.
void fill(QComboBox* box, const std::vector<SalesListItem>& items, const QVariant& none) {
    box->addItem(QString(), none);
    for (const SalesListItem& i : items) box->addItem(i.name, i.key);
}

// Reads the chosen key as a plain number. A box without a current item, or with a null value,
// counts as kNothingChosen, the same value the empty item of these boxes carries.
int keyOf(const QComboBox* box) {
    const QVariant v = box->currentData();
    return v.isValid() && !v.isNull() ? v.toInt() : kNothingChosen;
}

// The counterpart of keyOf for boxes whose empty item carries a null QVariant: no choice becomes
// an empty optional, so no key value has to be reserved for it.
std::optional<int> optionalKeyOf(const QComboBox* box) {
    const QVariant v = box->currentData();
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

}  // namespace

// The rows of a page as its grid shows them: the visible columns, money right-aligned.
class StatPageModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Keeps the pointer, not a copy, so the page must outlive the model's use of it. Call it again
    // whenever the page's contents were replaced: the reset makes the view reread everything, and
    // visible_ is rebuilt from the new columns. With columns 0 to 3 and column 1 hidden, visible_
    // is {0, 2, 3}, so grid column 1 shows source column 2.
    void setPage(const StatPage* page) {
        beginResetModel();
        page_ = page;
        visible_.clear();
        if (page_)
            for (size_t i = 0; i < page_->columns.size(); ++i)
                if (page_->columns[i].visible) visible_.push_back(i);
        endResetModel();
    }
    // Without a page there are no rows, and visible_ is empty too, so a grid not yet computed is
    // simply blank. A valid parent gives 0 because a table has no child rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !page_ ? 0 : int(page_->rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(visible_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!page_ || !index.isValid()) return {};
        const auto& row = page_->rows[size_t(index.row())];
        const size_t c = visible_[size_t(index.column())];
        // A row may be shorter than the column list; the cells it lacks are shown as a default
        // StatValue instead of being read past the row's end.
        const StatValue v = c < row.size() ? row[c] : StatValue{};
        if (role == Qt::DisplayRole) return StatDisplayText(v);
        if (role == Qt::TextAlignmentRole) {
            // Decided by the type held in the cell and not by the column, so a text or empty cell
            // in a money column is left-aligned.
            const bool number = std::holds_alternative<Money>(v) || std::holds_alternative<double>(v) || std::holds_alternative<qint64>(v);
            return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || o != Qt::Horizontal || !page_) return {};
        return GetCaption(page_->columns[visible_[size_t(section)]].caption);
    }

private:
    // Not owned; it points into the window's pages_ array.
    const StatPage* page_ = nullptr;
    // Maps a grid column to its index in the page's columns and rows.
    std::vector<size_t> visible_;
};

// The footer under a grid: one row, a text per column of the grid.
class StatFooterModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // A full reset, because the number of texts is also the number of columns and can change with
    // the page.
    void setTexts(QStringList texts) {
        beginResetModel();
        texts_ = std::move(texts);
        endResetModel();
    }
    const QStringList& texts() const { return texts_; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(texts_.size()); }
    // The font is returned by the model, so showPage has to measure the texts in bold as well to
    // get widths that fit.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.column() >= texts_.size()) return {};
        if (role == Qt::DisplayRole) return texts_[index.column()];
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }

private:
    QStringList texts_;
};

// What the compute thread and the window share; the window reads it once the thread has ended.
struct TfrmSalesStat::Job {
    // What the worker does: compute the page, read the VAT breakdown the bookkeeping reports
    // print, or recompute the pages of the detailed state.
    enum class Kind { Compute, PrintBookkeeping, DetailedState } kind = Kind::Compute;
    SalesStatPage page = kPageProducts;
    // The panel as it stood when the job was made. The worker resolves the sales day into a copy
    // of its own, so this stays as chosen and can be kept for a later print.
    SalesStatFilter filter;
    bool openedForCashDay = false;
    int cashDaySalesDay = 0;
    bool showOrderNo = true;
    // Set by the window while the worker polls it, hence atomic. The results below need no lock,
    // since the window takes them over only when the worker has finished with them.
    std::atomic<bool> cancel{false};
    // The outcome, as opposed to the request in cancel: set by the worker when it stopped, or when
    // the request came in before its final check.
    bool cancelled = false;
    // Number of the message for a filter value the statistics refused; 0 when the input was
    // accepted.
    int inputMessage = 0;
    // Carries whatever else was thrown over to the window's thread, where it can be reported.
    std::exception_ptr error;
    // Stays 0 for a failed read, which computeEnded reports as kMsgReadFailed; the step that keeps
    // the per-person rows sets another message while it runs.
    int errorMessage = 0;  // the message the error is told by
    StatPage rows;
    bool pageShown = false;  // the per-person page, shown before its rows are kept
    std::optional<qint64> distinctClients;  // the inscriptions and memberships pages
    std::vector<AllocationRow> allocation;
    // The rows behind the bookkeeping page, kept beside the page made from them because its
    // printed reports are built from these.
    std::vector<BkNrRow> bookkeeping;
    std::vector<VatBreakdownRow> vat;
    DetailedStatePages state;
};

// Builds the controls first, then sets their state, and connects the handlers last, so nothing
// fires while the window is half built. The price is that rgWhenClick and PCChange have to be
// called by hand once.
TfrmSalesStat::TfrmSalesStat(TData& data, const std::optional<CashSession>& cashDay, SalesStatFormHooks hooks, QWidget* owner)
    : QDialog(owner), data_(data), cashDay_(cashDay), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmSalesStat"));
    setWindowTitle(GetCaption(kCaptionForm));
    const QDate today = hooks_.today.isValid() ? hooks_.today : QDate::currentDate();
    // Must come before the boxes are made, as lookup copies the items into them at once.
    guarded([&] { lists_ = ReadSalesStatLists(data_); }, kMsgReadFailed, lcStatistics());

    auto* top = new QVBoxLayout(this);
    auto* panel = new QGridLayout;
    top->addLayout(panel);

    rgWhen = new QGroupBox(this);
    rgWhen->setObjectName(QStringLiteral("rgWhen"));
    rbDate = new QRadioButton(GetCaption(kCaptionOneDate), rgWhen);
    rbPeriod = new QRadioButton(GetCaption(kCaptionPeriod), rgWhen);
    auto* when = new QVBoxLayout(rgWhen);
    when->addWidget(rbDate);
    when->addWidget(rbPeriod);
    panel->addWidget(rgWhen, 0, 0, 3, 1);

    const auto dateEdit = [this](const char* name, const QDate& d) {
        auto* e = new QDateEdit(d, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        return e;
    };
    lbDate = new QLabel(GetCaption(kCaptionDate), this);
    // Opened for a cash day, the window starts on that session's date. The picker is hidden in
    // that case, so the date stays what is set here; without a valid one it falls back to today.
    dtpDate = dateEdit("dtpDate", cashDay_ && cashDay_->dateIn.isValid() ? cashDay_->dateIn : today);
    lbFrom = new QLabel(GetCaption(kCaptionFrom), this);
    dtpFrom = dateEdit("dtpFrom", today.addMonths(-1));
    lbUntil = new QLabel(GetCaption(kCaptionUntil), this);
    dtpTo = dateEdit("dtpTo", today);
    panel->addWidget(lbDate, 0, 1);
    panel->addWidget(dtpDate, 0, 2);
    panel->addWidget(lbFrom, 1, 1);
    panel->addWidget(dtpFrom, 1, 2);
    panel->addWidget(lbUntil, 2, 1);
    panel->addWidget(dtpTo, 2, 2);

    // The next free line of the panel. The lookup function below captures it by reference and
    // advances it with each box, so it is set back to 0 wherever a new column of boxes starts.
    int row = 0;
    // A clear button beside its box, made right after it so that Tab reaches it next.
    const auto clearButton = [](const char* name, const QString& what, QWidget* parent) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(parent->style()->standardIcon(QStyle::SP_LineEditClearButton));
        if (b->icon().isNull()) b->setText(QStringLiteral("x"));
        b->setToolTip(what);
        b->setAccessibleName(what);
        // Tool buttons normally take focus by Tab alone; this lets a click give it too.
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoRaise(true);
        return b;
    };
    // Makes a label, a box and its clear button in three neighbouring grid columns on the current
    // row. The last argument is the value of the empty item: kNothingChosen suits keyOf, a null
    // QVariant suits optionalKeyOf, and the reader used in filter must match.
    const auto lookup = [&](const char* name, int caption, const std::vector<SalesListItem>& items, int column, QWidget* parent,
                            QGridLayout* grid, QToolButton** clear, const char* clearName, const QVariant& none = kNothingChosen) {
        auto* label = new QLabel(GetCaption(caption), parent);
        auto* box = new QComboBox(parent);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumContentsLength(18);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        fill(box, items, none);
        label->setBuddy(box);
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        *clear = clearButton(clearName, GetCaption(caption), parent);
        grid->addWidget(*clear, row, column + 2);
        // Nothing chosen is the box's first, empty item.
        connect(*clear, &QToolButton::clicked, box, [box] { box->setCurrentIndex(0); });
        ++row;
        return box;
    };
    // In this column staff takes row 0 and point of sale row 1. The two check boxes are placed by
    // hand on row 2, so row is advanced for them explicitly and the payment method lands on row 3.
    row = 0;
    dbcbuser = lookup("dbcbuser", kCaptionStaff, lists_.users, 3, this, panel, &bbClearSM, "bbClearSM");
    dbCBPOS = lookup("dbCBPOS", kCaptionPos, lists_.pointsOfSale, 3, this, panel, &bbClearPos, "bbClearPos");
    cbExcl = new QCheckBox(GetCaption(kCaptionExcl), this);
    cbExcl->setObjectName(QStringLiteral("cbExcl"));
    cbOpening = new QCheckBox(GetCaption(kCaptionOpening), this);
    cbOpening->setObjectName(QStringLiteral("cbOpening"));
    panel->addWidget(cbExcl, row, 3);
    panel->addWidget(cbOpening, row, 4);
    ++row;
    DBCBpaymethod = lookup("DBCBpaymethod", kCaptionPayMethod, lists_.payMethods, 3, this, panel, &BitBtn4, "BitBtn4");
    row = 0;
    DBLCBLoc = lookup("DBLCBLoc", kCaptionLocation, lists_.locations, 6, this, panel, &BitBtn3, "BitBtn3");
    DBCBInsTypes = lookup("DBCBInsTypes", kCaptionInsTypes, lists_.inscriptionTypes, 6, this, panel, &bbClearInsTypes, "bbClearInsTypes");
    DBCBMSTypes = lookup("DBCBMSTypes", kCaptionMsTypes, lists_.membershipTypes, 6, this, panel, &bbCleanMStypes, "bbCleanMStypes");
    dblcProdType = lookup("dblcProdType", kCaptionProdType, lists_.productTypes, 6, this, panel, &BitBtn1, "BitBtn1");
    auto* lbVat = new QLabel(GetCaption(kCaptionVat), this);
    nevat = new QLineEdit(this);
    nevat->setObjectName(QStringLiteral("nevat"));
    nevat->setMaximumWidth(90);
    lbVat->setBuddy(nevat);
    panel->addWidget(lbVat, 0, 9);
    panel->addWidget(nevat, 0, 10);
    BitBtn2 = clearButton("BitBtn2", GetCaption(kCaptionVat), this);
    panel->addWidget(BitBtn2, 0, 11);
    connect(BitBtn2, &QToolButton::clicked, nevat, &QLineEdit::clear);
    cbMonthly = new QCheckBox(GetCaption(kCaptionMonthly), this);
    cbMonthly->setObjectName(QStringLiteral("cbMonthly"));
    cbShowAlloc = new QCheckBox(GetCaption(kCaptionAlloc), this);
    cbShowAlloc->setObjectName(QStringLiteral("cbShowAlloc"));
    panel->addWidget(cbMonthly, 1, 9, 1, 3);
    panel->addWidget(cbShowAlloc, 2, 9, 1, 3);

    pnTSMultiVisits = new QWidget(this);
    pnTSMultiVisits->setObjectName(QStringLiteral("pnTSMultiVisits"));
    auto* multi = new QGridLayout(pnTSMultiVisits);
    multi->setContentsMargins(0, 0, 0, 0);
    // These two boxes sit in a grid of their own, so the count starts again at 0.
    row = 0;
    // The null QVariant makes an unchosen province or club arrive in the filter as an empty
    // optional.
    DBLCBProv1 = lookup("DBLCBProv1", kCaptionProvince, lists_.provinces, 0, pnTSMultiVisits, multi, &BitBtn8, "BitBtn8", QVariant());
    DBLCBClub1 = lookup("DBLCBClub1", kCaptionClub, lists_.clubs, 0, pnTSMultiVisits, multi, &BitBtn9, "BitBtn9", QVariant());
    panel->addWidget(pnTSMultiVisits, 3, 9, 2, 3);
    // The whole panel is hidden and not left out, so filter can read both boxes in either case;
    // hidden, they stay on their empty item.
    pnTSMultiVisits->setVisible(lists_.multiClub);

    auto* middle = new QHBoxLayout;
    top->addLayout(middle, 1);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    middle->addWidget(PC, 1);
    // The loop index serves as tab index, as SalesStatPage and as the index of every per-page
    // array. Handlers cast PC->currentIndex() straight to SalesStatPage, so tabs must be added in
    // enum order. Hiding a tab is harmless, because it keeps its index.
    for (int p = 0; p < kSalesStatPageCount; ++p) {
        auto* tab = new QWidget(PC);
        auto* column = new QVBoxLayout(tab);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* grid = new QTableView(tab);
        grid->setObjectName(QString::fromLatin1(kGridNames[size_t(p)]));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->setVisible(false);
        models_[size_t(p)] = new StatPageModel(grid);
        grid->setModel(models_[size_t(p)]);
        grids[size_t(p)] = grid;
        column->addWidget(grid, 1);

        // The footer follows the grid's column widths and its horizontal scrolling.
        auto* foot = new QTableView(tab);
        foot->setObjectName(grid->objectName() + QStringLiteral("Footer"));
        foot->horizontalHeader()->setVisible(false);
        foot->verticalHeader()->setVisible(false);
        foot->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        foot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        foot->setSelectionMode(QAbstractItemView::NoSelection);
        foot->setEditTriggers(QAbstractItemView::NoEditTriggers);
        foot->setFocusPolicy(Qt::NoFocus);
        footerModels_[size_t(p)] = new StatFooterModel(foot);
        foot->setModel(footerModels_[size_t(p)]);
        // Exactly one row high: with a default section of 30 pixels and a frame of 1, the footer
        // is 30 + 2 * 1 = 32 pixels.
        foot->setFixedHeight(foot->verticalHeader()->defaultSectionSize() + 2 * foot->frameWidth());
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, foot,
                [foot](int c, int, int width) { foot->setColumnWidth(c, width); });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, foot->horizontalScrollBar(), &QScrollBar::setValue);
        footers[size_t(p)] = foot;
        column->addWidget(foot);

        // A page with a null item name gets no action, and that missing action is what PCChange
        // and sbExcelClick test for.
        if (const char* item = kExcelItemNames[size_t(p)]) {
            auto* excel = new QAction(QStringLiteral("->Excel"), grid);
            excel->setObjectName(QString::fromLatin1(item));
            grid->addAction(excel);
            grid->setContextMenuPolicy(Qt::ActionsContextMenu);
            connect(excel, &QAction::triggered, this, [this, p] { exportPage(SalesStatPage(p)); });
            excelItems[size_t(p)] = excel;
        }
        const int index = PC->addTab(tab, GetCaption(kPages[size_t(p)].caption));
        PC->widget(index)->setProperty("page", QString::fromLatin1(kPages[size_t(p)].name));
    }
    // The fingerprint module's clubs sell no products through this screen.
    PC->setTabVisible(kPageProducts, !QuikfitMasterSetting(data_));
    PC->setCurrentIndex(kPageBookkeeping);

    auto* buttons = new QVBoxLayout;
    middle->addLayout(buttons);
    const auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, push buttons are auto-default and would take Enter when focused. Switching
        // that off leaves Enter to the compute button, which is made the default below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    bbSelect = button("bbSelect", GetCaption(kCaptionCompute));
    bbSelect->setDefault(true);  // Enter computes the page that is showing
    bbprint = button("bbprint", GetCaption(30));
    btXState = button("btXState", QStringLiteral("X-State"));
    btStateDetailed = button("btStateDetailed", GetCaption(kCaptionStateDetailed));
    sbExcel = button("sbExcel", QStringLiteral("--> Excel"));
    buttons->addStretch(1);

    auto* bottom = new QHBoxLayout;
    top->addLayout(bottom);
    bbMove = new QPushButton(GetCaption(kCaptionMove), this);
    bbMove->setObjectName(QStringLiteral("bbMove"));
    bbClose = new QPushButton(GetCaption(kCaptionClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bottom->addWidget(bbMove);
    bottom->addStretch(1);
    bottom->addWidget(bbClose);

    // A cash day fixes the date, so the controls to choose one are hidden, along with the state
    // buttons, whose handlers also return when cashDay_ is set.
    if (cashDay_) {
        for (QWidget* w : std::initializer_list<QWidget*>{bbMove, rgWhen, lbDate, lbFrom, lbUntil, dtpDate, dtpFrom, dtpTo,
                                                          btStateDetailed, btXState})
            w->setVisible(false);
    }
    rbDate->setChecked(true);
    // Called directly because the radio button was checked before its signal was connected.
    rgWhenClick();

    connect(rbDate, &QRadioButton::toggled, this, [this] { rgWhenClick(); });
    connect(bbSelect, &QPushButton::clicked, this, &TfrmSalesStat::bbSelectClick);
    connect(bbprint, &QPushButton::clicked, this, &TfrmSalesStat::bbprintClick);
    connect(sbExcel, &QPushButton::clicked, this, &TfrmSalesStat::sbExcelClick);
    connect(btXState, &QPushButton::clicked, this, &TfrmSalesStat::btXStateClick);
    connect(btStateDetailed, &QPushButton::clicked, this, &TfrmSalesStat::btXStateDetClick);
    connect(PC, &QTabWidget::currentChanged, this, &TfrmSalesStat::PCChange);
    connect(bbMove, &QPushButton::clicked, this, &TfrmSalesStat::bbMoveClick);
    // Connected to clicked and not to toggled, so a user's click recomputes the visible page while
    // a change made by code does not.
    connect(cbMonthly, &QCheckBox::clicked, this, &TfrmSalesStat::bbSelectClick);
    connect(cbShowAlloc, &QCheckBox::clicked, this, &TfrmSalesStat::bbSelectClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmSalesStat::reject);
    // The current tab was also set before the connection, so the export button's state is brought
    // in line here.
    PCChange();
    resize(1100, 640);
}

// A running worker uses data_ and posts calls to this window, so it is asked to cancel and then
// waited for. The wait lasts until the worker next polls the flag or completes. Deleting a QThread
// that still runs would abort the program.
TfrmSalesStat::~TfrmSalesStat() {
    if (worker_) {
        if (job_) job_->cancel = true;
        worker_->wait();
        delete worker_;
    }
}

// Enables either the single date or the two ends of the period. Only the old button's or new
// button's state of rbDate matters, since the two radio buttons share a parent and exclude each
// other.
void TfrmSalesStat::rgWhenClick() {
    const bool single = rbDate->isChecked();
    dtpDate->setEnabled(single);
    dtpFrom->setEnabled(!single);
    dtpTo->setEnabled(!single);
}

// Copies the controls into a plain value on the window's thread, so that the worker never has to
// read a widget.
SalesStatFilter TfrmSalesStat::filter() const {
    SalesStatFilter f;
    // A cash day is always a single date, whatever the hidden radio buttons say.
    f.singleDate = cashDay_ || rbDate->isChecked();
    f.date = dtpDate->date();
    f.from = dtpFrom->date();
    f.to = dtpTo->date();
    f.leaveOutMonthly = cbMonthly->isChecked();
    f.user = keyOf(dbcbuser);
    f.pos = keyOf(dbCBPOS);
    f.excludePos = cbExcl->isChecked();
    f.openingDay = cbOpening->isChecked();
    f.province = optionalKeyOf(DBLCBProv1);
    f.club = optionalKeyOf(DBLCBClub1);
    f.location = keyOf(DBLCBLoc);
    f.paymentMethod = keyOf(DBCBpaymethod);
    f.inscriptionType = keyOf(DBCBInsTypes);
    f.membershipType = keyOf(DBCBMSTypes);
    f.productType = keyOf(dblcProdType);
    f.vatText = nevat->text();
    f.showAlloc = cbShowAlloc->isChecked();
    return f;
}

const StatPage& TfrmSalesStat::page(SalesStatPage p) const { return pages_[size_t(p)]; }

// On release PCChange runs after the loop, because the loop enables the export button even on a
// page that has no export. PCChange also tests worker_, so worker_ must be null before this is
// called with false.
void TfrmSalesStat::setBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{bbSelect, bbprint, btXState, btStateDetailed, sbExcel, bbClose, cbMonthly, cbShowAlloc, PC})
        w->setEnabled(!busy);
    if (!busy) PCChange();
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Computes the page that is showing. It is reached from the compute button and from two check
// boxes, and the guard keeps it to one job at a time.
void TfrmSalesStat::bbSelectClick() {
    if (worker_) return;
    const auto page = SalesStatPage(PC->currentIndex());
    auto job = std::make_shared<Job>();
    job->page = page;
    job->filter = filter();
    job->openedForCashDay = cashDay_.has_value();
    job->cashDaySalesDay = cashDay_ ? cashDay_->salesDay : 0;
    // Workstation settings are read here and handed over as a value, so the worker does not
    // consult them.
    job->showOrderNo = ws().ShowOrderNoOnSalesStat;
    startJob(job, GetCaption(kPages[size_t(page)].caption));
}

// Starts the worker for any kind of job; the caller has checked that none is running. Control
// returns at once, and computeEnded picks up the result.
void TfrmSalesStat::startJob(std::shared_ptr<Job> job, const QString& label) {
    // Kept in the window so that the destructor can cancel the job. The lambdas hold the same
    // shared pointer, so the job lives as long as any of them may use it.
    job_ = job;

    progress_ = new QProgressDialog(this);
    progress_->setObjectName(QStringLiteral("salesStatProgress"));
    progress_->setWindowTitle(GetCaption(kCaptionForm));
    progress_->setLabelText(label);
    progress_->setCancelButtonText(GetCaption(kCaptionCancel));
    progress_->setWindowModality(Qt::WindowModal);
    // Closing is left to the code that handles the result: without these two settings the dialog
    // could reset or hide itself.
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setMinimumDuration(0);
    // An empty range shows a busy indicator, as the computation reports no steps.
    progress_->setRange(0, 0);
    // Only raises the flag. The computation stops where it polls it, so the buttons stay off until
    // computeEnded runs.
    connect(progress_, &QProgressDialog::canceled, this, [job] { job->cancel = true; });
    progress_->show();
    setBusy(true);

    TData* data = &data_;
    // Read before the thread starts, through the window's own data access, and captured by value.
    const bool quikfit = QuikfitMasterSetting(data_);
    // The per-person page is shown as soon as it is made, while its rows are still being kept.
    const auto showEarly = [this, job](StatPage&& page) {
        // The rows are moved into the job before the call is posted, and the window moves them on
        // from there. Queuing makes showPerPersonEarly run on the window's thread, and it is
        // posted while the run is still going, so it comes ahead of computeEnded in the event
        // queue.
        job->rows = std::move(page);
        QMetaObject::invokeMethod(this, [this, job] { showPerPersonEarly(*job); }, Qt::QueuedConnection);
    };
    // An exception must not leave the thread function, as that would end the program, so every
    // outcome is turned into a field of the job.
    worker_ = QThread::create([job, data, quikfit, showEarly] {
        // Declared outside the try block so the clean-up below knows which connections were opened
        // even after an exception. A name still empty means that connection was never made.
        QString connection, scratchConnection;
        try {
            // A Qt SQL connection may be used only by the thread that created it, so the worker
            // opens its own instead of sharing the window's.
            const QSqlDatabase db = data->connectionForThread(QStringLiteral("salesstat"));
            connection = db.connectionName();
            const SalesStatRead read(db);
            // Bookkeeping prints come through here too, with the filter of their compute and the
            // same cash day values, so the day is resolved anew for them.
            const SalesStatFilter f = ResolveSalesDay(db, job->filter, job->openedForCashDay, job->cashDaySalesDay);
            const SalesCancelCheck cancelled = [job] { return job->cancel.load(); };
            if (job->kind == Job::Kind::PrintBookkeeping) {
                job->vat = FillVatBreakdown(db, f, cancelled);
            } else if (job->kind == Job::Kind::DetailedState) {
                job->state = ComputeDetailedState(db, f, cancelled, quikfit);
            } else switch (job->page) {
            case kPageProducts: job->rows = OpenProductTotals(db, f, cancelled); break;
            case kPageInscriptions: {
                PaymentsPage paid = OpenInscriptionSales(db, f, false, cancelled);
                job->rows = std::move(paid.page);
                job->distinctClients = paid.distinctClients;
                break;
            }
            case kPageMemberships: {
                PaymentsPage paid = OpenMembershipSales(db, f, false, cancelled);
                job->rows = std::move(paid.page);
                job->distinctClients = paid.distinctClients;
                break;
            }
            case kPageClubCards: job->rows = OpenClubCards(db, f, false, cancelled); break;
            case kPageMinutesCards: job->rows = OpenMinutesCards(db, f, false, cancelled); break;
            case kPageDaySales: job->rows = OpenDaySales(db, f, false, cancelled); break;
            case kPageReservations: job->rows = OpenReservations(db, f, false, cancelled); break;
            case kPageReturns: job->rows = OpenReturns(db, f, false, cancelled); break;
            case kPagePerPerson: {
                // Kept in the scratch table and, meanwhile, made a page off the window's thread,
                // shown as soon as it is made; the screen's buttons wait for the rows kept.
                const std::vector<PerPersonRow> rows = ComputePerPersonOverview(db, f, false, cancelled);
                // From here on a failure means the rows could not be kept, not that they could not
                // be read. The message is set back to 0 only once the storing succeeded, so an
                // exception in between leaves it in place for computeEnded.
                job->errorMessage = kMsgSaveFailed;
                scratchConnection = data->scratchForThread(QLatin1String(kPerPersonScratchConnection)).connectionName();
                StorePerPersonPage(*data, rows, job->showOrderNo, cancelled, showEarly);
                job->errorMessage = 0;
                break;
            }
            // Only read here; the rows are written to their scratch table by computeEnded, on the
            // window's thread.
            case kPageAllocation: job->allocation = FillAllocation(db, f, cancelled); break;
            case kPageBookkeeping: {
                // Filled in two steps and then turned into rows, which are kept in the job for
                // printing and also made into the page for the grid.
                BkNrResults results;
                ReadBkNrCardNumbers(db, results);
                OpenBkNrPageQueries(db, f, results, cancelled, quikfit);
                job->bookkeeping = ShownBkNrRows(db, results);
                job->rows = BookkeepingPage(job->bookkeeping);
                break;
            }
            case kSalesStatPageCount: break;
            }
            // Catches a request that came after the computation last polled the flag: the finished
            // result is then dropped, as the user asked.
            if (job->cancel.load()) job->cancelled = true;
        } catch (const SalesStatCancelled&) {
            // A cancel is no error: it leaves the error fields alone, so computeEnded reports
            // nothing and the previous rows stay on display.
            job->cancelled = true;
        } catch (const SalesStatInputError& e) {
            job->inputMessage = e.message;
        } catch (...) {
            job->error = std::current_exception();
        }
        // Runs after success, cancel and failure alike. It has to stand behind the try block,
        // because QSqlDatabase::removeDatabase requires that no handle or query on the connection
        // is left, and db goes out of scope with that block.
        for (const QString& name : {connection, scratchConnection}) {
            if (name.isEmpty()) continue;
            forgetStatements(name);
            QSqlDatabase::removeDatabase(name);
        }
    });
    // The window lives in another thread than the one that emits finished, so the slot is queued
    // and runs on the window's thread.
    connect(worker_, &QThread::finished, this, &TfrmSalesStat::computeEnded);
    worker_->start();
}

void TfrmSalesStat::showPerPersonEarly(Job& job) {
    // The progress closes: what is left (keeping the rows) is not waited for, only the buttons
    // stay off until it ends. A compute cancelled meanwhile shows nothing.
    if (job.cancel.load()) return;
    delete progress_;
    // Set to null so that computeEnded, which deletes the progress again, has nothing left to
    // delete.
    progress_ = nullptr;
    // Tells computeEnded that the rows have been moved out of the job: it must neither show them a
    // second time nor empty the page when storing them fails.
    job.pageShown = true;
    showPage(job.page, std::move(job.rows));
}

// Finishes every job. The worker and the progress go first and the buttons come back next, so a
// message or preview opened below meets a window that is idle again.
void TfrmSalesStat::computeEnded() {
    // The finished signal is sent shortly before the thread has really ended, so it is waited for
    // before it is deleted.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    // Taken out of the window into a local, which keeps the result alive for the rest of this
    // method while job_ is already free for the next job.
    const std::shared_ptr<Job> job = std::move(job_);
    delete progress_;
    progress_ = nullptr;
    setBusy(false);

    // Print jobs never touch a page: on an error or a cancel the grids keep what they showed.
    if (job->kind != Job::Kind::Compute) {
        if (job->error)
            reportError(job->error, kMsgReadFailed, lcStatistics());
        else if (job->inputMessage)
            ShowInfoMessage(job->inputMessage);
        else if (!job->cancelled && job->kind == Job::Kind::PrintBookkeeping)
            previewBookkeeping(job->vat);
        else if (!job->cancelled)
            previewDetailedState(job->state);
        emit computeFinished();
        return;
    }
    // A compute that failed leaves its page empty rather than showing the rows of another filter
    // (a page already shown is this filter's: a failure to keep its rows leaves it).
    if ((job->error || job->inputMessage) && !job->pageShown) {
        // The bookkeeping rows are held apart from the page and have to be emptied with it. The
        // empty page has no columns, so bbprintClick then prints nothing.
        if (job->page == kPageBookkeeping) bookkeeping_.clear();
        showPage(job->page, StatPage{});
    }
    if (job->error) {
        reportError(job->error, job->errorMessage ? job->errorMessage : kMsgReadFailed, lcStatistics());
    } else if (job->inputMessage) {
        ShowInfoMessage(job->inputMessage);
    } else if (!job->cancelled) {
        // The scratch tables keep the per-person and allocation rows of the last compute (the
        // per-person rows were kept by the compute itself).
        if (job->page == kPageAllocation) {
            // The page appears only if its rows were stored, so the grid and the scratch table do
            // not drift apart.
            if (guarded([&] { StoreAllocation(data_, job->allocation); }, kMsgSaveFailed, lcStatistics()))
                showPage(job->page, AllocationPage(job->allocation));
        } else {
            if (job->page == kPageBookkeeping) {
                // Rows and filter are replaced together, because the printed reports pair them:
                // the rows as content, the filter for the period and the VAT breakdown.
                bookkeeping_ = std::move(job->bookkeeping);
                bookkeepingFilter_ = job->filter;
            }
            // The client count is filled for inscriptions and memberships and is empty for the
            // other pages.
            if (!job->pageShown) showPage(job->page, std::move(job->rows), job->distinctClients);
        }
    }
    emit computeFinished();
}

// Replaces a page's rows and refreshes its grid and footer. The model points into pages_, so
// setPage has to follow the move to rebuild its column map. Both models get their columns before
// the widths are set, as a width can only be given to a column that exists.
void TfrmSalesStat::showPage(SalesStatPage p, StatPage rows, std::optional<qint64> distinctClients) {
    pages_[size_t(p)] = std::move(rows);
    distinctClients_[size_t(p)] = distinctClients;
    footerModels_[size_t(p)]->setTexts(SalesPageFooter(pages_[size_t(p)], distinctClients));
    models_[size_t(p)]->setPage(&pages_[size_t(p)]);
    QTableView* grid = grids[size_t(p)];
    grid->resizeColumnsToContents();
    // A footer wider than its column widens the column (the footer follows).
    QFont bold = footers[size_t(p)]->font();
    bold.setBold(true);
    // Measured with the bold font because the footer model draws its texts in bold.
    const QFontMetrics metrics(bold);
    const QStringList& texts = footerModels_[size_t(p)]->texts();
    for (int c = 0; c < texts.size(); ++c)
        if (!texts[c].isEmpty()) grid->setColumnWidth(c, std::max(grid->columnWidth(c), metrics.horizontalAdvance(texts[c]) + 12));
    // Copies all widths once more: sectionResized reports changes only, so a grid column that kept
    // its width would leave the freshly reset footer column at its default.
    for (int c = 0; c < texts.size(); ++c) footers[size_t(p)]->setColumnWidth(c, grid->columnWidth(c));
}

QStringList TfrmSalesStat::footer(SalesStatPage p) const { return footerModels_[size_t(p)]->texts(); }

// Runs on a tab change and whenever setBusy releases the window. The index is -1 when no tab is
// current, hence the range checks before the arrays are used.
void TfrmSalesStat::PCChange() {
    const auto p = SalesStatPage(PC->currentIndex());
    if (p >= 0 && p < kSalesStatPageCount) grids[size_t(p)]->setVisible(true);
    // The returns page has nothing to export.
    sbExcel->setEnabled(!worker_ && p >= 0 && p < kSalesStatPageCount && excelItems[size_t(p)] != nullptr);
}

void TfrmSalesStat::sbExcelClick() {
    const auto p = SalesStatPage(PC->currentIndex());
    if (p < 0 || p >= kSalesStatPageCount || !excelItems[size_t(p)]) return;
    // Goes through the grid's own menu action, so the button and the context menu share one path
    // into exportPage.
    excelItems[size_t(p)]->trigger();
}

// Exports the rows last shown on the page and computes nothing. The checks are repeated here
// because the context menu's action does not pass through sbExcelClick.
void TfrmSalesStat::exportPage(SalesStatPage p) {
    if (worker_ || p < 0 || p >= kSalesStatPageCount || p == kPageReturns) return;
    const StatPage& rows = pages_[size_t(p)];
    if (rows.columns.empty()) return;  // never computed: no columns to write
    // A hook replaces the save dialog, so the path can be supplied without user interaction.
    const std::function<QString()> ask = hooks_.exportFile ? hooks_.exportFile : std::function<QString()>([this] { return AskXlsxPath(this); });
    ExportSheetAsked(ask, SalesPageSheet(rows, GetCaption(kPages[size_t(p)].caption)));
}

// Unlike the other computations this reads on the window's thread, with a wait cursor instead of a
// progress. The date comes from the single-date picker, whichever radio button is set.
void TfrmSalesStat::btXStateClick() {
    if (worker_ || cashDay_) return;
    std::vector<TicketLayout> parts;
    setCursor(Qt::WaitCursor);
    const bool read = guarded([&] {
        // The two std::max calls turn a negative key into 0 before it is passed on.
        parts = BuildXStateOfDate(data_, dtpDate->date(), std::max(keyOf(dbCBPOS), 0), std::max(keyOf(dbcbuser), 0), ws().CashOpening);
    }, kMsgReadFailed, lcStatistics());
    unsetCursor();
    if (read) preview(ComposeXReports(parts));
}

void TfrmSalesStat::preview(const TicketLayout& layout) {
    if (hooks_.preview)
        hooks_.preview(layout);
    else
        previewXReport(layout, this);
}

// Collects the visible texts of the boxes and not their keys, since a report prints them for
// people to read.
SalesReportSelection TfrmSalesStat::reportSelection() const {
    SalesReportSelection sel;
    sel.staff = dbcbuser->currentText();
    sel.singleDate = cashDay_ || rbDate->isChecked();
    sel.date = dtpDate->date();
    sel.from = dtpFrom->date();
    sel.to = dtpTo->date();
    sel.pos = dbCBPOS->currentText();
    sel.productType = dblcProdType->currentText();
    sel.vat = nevat->text().trimmed();
    return sel;
}

// Prints what the page holds without recomputing it. Bookkeeping takes a detour through a job to
// read its VAT breakdown; the other printable pages are previewed directly.
void TfrmSalesStat::bbprintClick() {
    if (worker_) return;
    const auto p = SalesStatPage(PC->currentIndex());
    const StatPage& rows = pages_[size_t(p)];
    if (p == kPageBookkeeping) {
        // Its three reports print also when no number is listed, once the page was computed;
        // the VAT breakdown they summarise is read for the print.
        if (rows.columns.empty()) return;
        // The reports describe the compute's rows: its filter, not the panel as changed since.
        auto job = std::make_shared<Job>();
        // With this kind the worker skips the page computation, and computeEnded calls
        // previewBookkeeping with the breakdown.
        job->kind = Job::Kind::PrintBookkeeping;
        job->page = p;
        job->filter = bookkeepingFilter_;
        job->openedForCashDay = cashDay_.has_value();
        job->cashDaySalesDay = cashDay_ ? cashDay_->salesDay : 0;
        startJob(job, GetCaption(kPages[size_t(p)].caption));
        return;
    }
    if (rows.rows.empty()) return;  // nothing computed, or nothing found
    SalesReport report;
    switch (p) {
    case kPageProducts: report = SalesReport::Products; break;
    case kPageInscriptions: report = SalesReport::Inscriptions; break;
    case kPageMemberships: report = SalesReport::Memberships; break;
    case kPageClubCards: report = SalesReport::ClubCards; break;
    case kPageMinutesCards: report = SalesReport::MinutesCards; break;
    case kPageDaySales: report = SalesReport::DaySales; break;
    case kPageReservations: report = SalesReport::Reservations; break;
    default: return;  // the returns, per-person and allocation pages print nothing
    }
    preview(BuildStatPageReport(report, rows, reportSelection()));
}

// Combines the stored rows and filter of the last bookkeeping compute with the breakdown just read
// for that same filter, so the printed parts agree.
void TfrmSalesStat::previewBookkeeping(const std::vector<VatBreakdownRow>& vat) {
    BkNrReportInput input;
    input.rows = bookkeeping_;
    input.period = BkNrPeriodText(bookkeepingFilter_);
    input.vat = vat;
    // Turns the list of payment methods into a lookup from key to name for the reports.
    for (const SalesListItem& m : lists_.payMethods) input.methodNames[m.key] = m.name;
    input.splitByMethod = ws().SplitBkNr;
    preview(BuildBookkeepingReports(input));
}

// Starts from the panel as it stands and belongs to no tab. The job's cash day fields keep their
// defaults, as the window was not opened for a cash day when this point is reached.
void TfrmSalesStat::btXStateDetClick() {
    if (worker_ || cashDay_) return;
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::DetailedState;
    job->filter = filter();
    startJob(job, GetCaption(kCaptionStateDetailed));
}

void TfrmSalesStat::previewDetailedState(const DetailedStatePages& pages) {
    // The detailed X report of the date is read here, on the window's connection, after the
    // pages: one statement over the orders of the date.
    TicketLayout xDetail;
    // If this read fails nothing is previewed, and the pages the worker computed are dropped. The
    // progress was window-modal until the job ended, so the date and filter taken from the panel
    // here are still those the job ran with.
    if (!guarded([&] { xDetail = BuildXDetailReport(ReadXDetailData(data_, dtpDate->date(), std::max(keyOf(dbCBPOS), 0))); },
                 kMsgReadFailed, lcStatistics()))
        return;
    preview(BuildDetailedStateReport(xDetail, pages, reportSelection(), BkNrPeriodText(filter())));
}

// Escape, the close button and the title bar's close all end up here, since a QDialog's close
// event calls reject. Ignoring it during a job keeps the window open until computeEnded has run.
void TfrmSalesStat::reject() {
    if (worker_) return;
    QDialog::reject();
}

}  // namespace vd
