#include "desk/ui/visitors_page.h"


#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/chart_picture.h"
#include "core/ui/error_boundary.h"
#include "core/ui/print_preview.h"
#include "core/ui/xlsx_export.h"
#include "desk/ui/self_checkin_form.h"
#include "desk/ui/visit_overview_form.h"
#include "members/member_photo.h"
#include "desk/desk_log.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace vd {

namespace {

QTableView* grid(QWidget* parent, const char* name, QStandardItemModel* model) {
    auto* v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setModel(model);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    return d;
}

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A small button beside a filter box that clears it alone.
QToolButton* clearButton(QWidget* parent, const char* name) {
    auto* b = named(new QToolButton(parent), name);
    b->setIcon(parent->style()->standardIcon(QStyle::SP_LineEditClearButton));
    b->setToolTip(GetCaption(3915));
    b->setAccessibleName(GetCaption(3915));
    b->setAutoRaise(true);
    return b;
}

// A filter box with its clear button on one row.
QHBoxLayout* withClear(QWidget* box, QToolButton* clear) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    row->addWidget(clear);
    return row;
}

QStandardItem* cell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}
QStandardItem* cell(std::optional<int> value) {
    auto* item = cell(value ? QString::number(*value) : QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
QStandardItem* cell(int value) { return cell(std::optional<int>(value)); }
QStandardItem* cell(const QTime& t) { return cell(t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString()); }

// A date shows as the desk's short date and keeps the date itself, which an export writes as a
// date cell (sortable and computable in the spreadsheet) rather than as the text shown.
constexpr int kDateRole = Qt::UserRole + 1;
QStandardItem* cell(const QDate& d) {
    auto* item = cell(QLocale::system().toString(d, QLocale::ShortFormat));
    item->setData(d, kDateRole);
    return item;
}

// The sheet of a grid as it shows it, its date columns (those whose cells keep their date) as
// dates.
Sheet sheetWithDates(const QTableView& view, const QString& name) {
    Sheet sheet = SheetOfView(view, name);
    const QAbstractItemModel* model = view.model();
    if (!model || model->rowCount() == 0) return sheet;
    size_t shown = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view.isColumnHidden(c)) continue;
        const size_t column = shown++;
        if (model->index(0, c).data(kDateRole).typeId() != QMetaType::QDate) continue;
        sheet.columns[column].kind = SheetCellKind::Date;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QDate d = model->index(r, c).data(kDateRole).toDate();
            sheet.rows[size_t(r)][column] = d.isValid() ? QVariant(d) : QVariant();
        }
    }
    return sheet;
}

void setHeaders(QStandardItemModel* model, std::initializer_list<int> captions) {
    QStringList labels;
    for (int c : captions) labels << GetCaption(c);
    model->setHorizontalHeaderLabels(labels);
}

// A lookup list whose first entry is the cleared one (key -1, or null for province and club).
void fillLookup(QComboBox* box, const std::vector<LookupItem>& items, const QVariant& cleared) {
    box->setMinimumWidth(160);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const QVariant before = box->currentData();
    box->clear();
    box->addItem(QString(), cleared);
    for (const LookupItem& i : items) box->addItem(i.name, i.key);
    const int at = box->findData(before);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

int keyOf(const QComboBox* box) {
    const QVariant v = box->currentData();
    return v.isNull() ? -1 : v.toInt();
}

std::optional<int> optionalKeyOf(const QComboBox* box) {
    const QVariant v = box->currentData();
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

// Fills `chart` with the bars of `data`, the first `seriesCount` of its series, on a category
// axis of the bands and a value axis of whole numbers.
void fillChart(QChart* chart, const StatisticsChart& data, std::size_t seriesCount) {
    chart->removeAllSeries();
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    auto* series = new QBarSeries;
    int highest = 0;
    for (std::size_t i = 0; i < std::min(seriesCount, data.series.size()); ++i) {
        auto* set = new QBarSet(data.series[i].title);
        set->setColor(data.series[i].color);
        for (int v : data.series[i].values) {
            *set << v;
            highest = std::max(highest, v);
        }
        series->append(set);
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(data.labels);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // Whole numbers on the value axis, at most five steps (more labels than the chart's height
    // holds are shown as dots).
    const int step = std::max(1, (highest + 4) / 5);
    const int top = std::max(1, (highest + step - 1) / step) * step;
    y->setRange(0, top);
    y->setTickCount(top / step + 1);
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

// The printed chart: the three series drawn on a picture of the page's proportions, twice the
// size it prints at so that the bars and labels stay sharp on paper.
QImage chartPicture(const StatisticsChart& data) {
    const QSizeF size(1480, 640);
    QGraphicsScene scene;
    auto* chart = new QChart;  // owned by the scene
    scene.addItem(chart);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    chart->legend()->setFont(font);
    fillChart(chart, data, data.series.size());
    for (QAbstractAxis* a : chart->axes()) a->setLabelsFont(font);
    return RenderChartPicture(scene, *chart, size);
}

// Today's list columns, in order; the last three are the follow-up columns.
enum VisitorColumn { cIDmethod, cName, cAge, cGender, cInscription, cActName, cVisitsDone, cMaxVisits, cCheckin, cCheckOut, cTasks, cCom, cStopPer };

}  // namespace

TVisitorsPage::TVisitorsPage(TData& data, QWidget* parent) : QWidget(parent), data_(data) {
    setObjectName(QStringLiteral("tsVisitors"));
    auto* layout = new QVBoxLayout(this);
    pcVisitors = named(new QTabWidget(this), "pcVisitors");
    layout->addWidget(pcVisitors);
    tsClients = buildClientsTab();
    tsStatistics = buildStatisticsTab();
    tsVisDetails = buildDetailsTab();
    tsDenied = buildDeniedTab();
    askExportFile = [this] { return AskXlsxPath(this); };
    // Each grid's pop-up exports it ("->Excel"), as the page toolbar's export button does.
    const std::pair<QTableView*, const char*> exports[] = {{dxVisitors, "Excel1"}, {dbgVisStat, "MenuItem3"}, {dxDBVisDet, "MenuItem1"}, {dxDBGridDenied, "MenuItem7"}};
    for (const auto& [view, name] : exports) {
        auto* menu = new QMenu(view);
        QAction* excel = menu->addAction(QStringLiteral("->Excel"));
        excel->setObjectName(QString::fromLatin1(name));
        connect(excel, &QAction::triggered, this, &TVisitorsPage::ExportShownTab);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        QTableView* v = view;
        connect(view, &QWidget::customContextMenuRequested, menu, [menu, v](const QPoint& at) { menu->popup(v->viewport()->mapToGlobal(at)); });
    }
    pcVisitors->addTab(tsClients, GetCaption(3900));
    pcVisitors->addTab(tsStatistics, GetCaption(414));
    pcVisitors->addTab(tsVisDetails, GetCaption(450));
    pcVisitors->addTab(tsDenied, GetCaption(1167));
    setMultiClub(false);
    chbTodayClick();
    showStatistics(StatisticsView::AgeZone);
}

QWidget* TVisitorsPage::buildClientsTab() {
    auto* tab = named(new QWidget, "tsClients");
    auto* layout = new QVBoxLayout(tab);
    auto* bar = new QHBoxLayout;
    CBShowClients = named(new QCheckBox(GetCaption(3901), tab), "CBShowClients");
    auto* hoursLabel = new QLabel(GetCaption(3902), tab);
    neLastHours = named(new QLineEdit(QStringLiteral("2"), tab), "neLastHours");
    neLastHours->setMaximumWidth(60);
    hoursLabel->setBuddy(neLastHours);
    bbRefreshLH = named(new QPushButton(GetCaption(3903), tab), "bbRefreshLH");
    bar->addWidget(CBShowClients);
    bar->addWidget(hoursLabel);
    bar->addWidget(neLastHours);
    bar->addWidget(bbRefreshLH);
    bar->addStretch();
    layout->addLayout(bar);
    visitorsModel_ = new QStandardItemModel(0, 13, this);
    setHeaders(visitorsModel_, {83, 223, 2630, 9, 41, 3912, 174, 196, 585, 3911, 1881, 22, 1243});
    dxVisitors = grid(tab, "dxVisitors", visitorsModel_);
    fcImPhotoVis = named(new QLabel(tab), "fcImPhotoVis");
    fcImPhotoVis->setFixedSize(160, 200);
    fcImPhotoVis->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    fcImPhotoVis->hide();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(dxVisitors, 1);
    listRow->addWidget(fcImPhotoVis, 0, Qt::AlignTop);
    layout->addLayout(listRow);
    connect(dxVisitors->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TVisitorsPage::showVisitorPhoto);
    connect(bbRefreshLH, &QPushButton::clicked, this, &TVisitorsPage::bbRefreshLHClick);
    connect(neLastHours, &QLineEdit::returnPressed, this, &TVisitorsPage::bbRefreshLHClick);
    setTabOrder(CBShowClients, neLastHours);
    setTabOrder(neLastHours, bbRefreshLH);
    setTabOrder(bbRefreshLH, dxVisitors);
    return tab;
}

QWidget* TVisitorsPage::buildStatisticsTab() {
    auto* tab = named(new QWidget, "tsStatistics");
    auto* layout = new QHBoxLayout(tab);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    chbToday = named(new QCheckBox(GetCaption(3904), tab), "chbToday");
    chbToday->setChecked(true);
    dtpFrom = dateEdit(tab, "dtpFrom");
    dtpUntil = dateEdit(tab, "dtpUntil");
    cbStGroupBy = named(new QComboBox(tab), "cbStGroupBy");
    cbStGroupBy->addItems({GetCaption(283), GetCaption(430)});
    dbcbInsType = named(new QComboBox(tab), "dbcbInsType");
    edAqBy = named(new QLineEdit(tab), "edAqBy");
    edAqBy->setReadOnly(true);
    edAqBy->setFocusPolicy(Qt::ClickFocus);
    DBCBAct3 = named(new QComboBox(tab), "DBCBAct3");
    form->addRow(chbToday);
    form->addRow(GetCaption(3905), dtpFrom);
    form->addRow(GetCaption(3906), dtpUntil);
    form->addRow(GetCaption(3907), cbStGroupBy);
    btClearInsType = clearButton(tab, "btClearInsType");
    form->addRow(GetCaption(41), withClear(dbcbInsType, btClearInsType));
    bbAcqVisStat = named(new QPushButton(QStringLiteral("..."), tab), "bbAcqVisStat");
    bbAcqVisStat->setMaximumWidth(32);
    BitBtn2 = clearButton(tab, "BitBtn2");
    auto* acquirer = new QHBoxLayout;
    acquirer->addWidget(edAqBy);
    acquirer->addWidget(bbAcqVisStat);
    acquirer->addWidget(BitBtn2);
    form->addRow(GetCaption(2401), acquirer);
    form->addRow(GetCaption(3914), DBCBAct3);
    left->addLayout(form);
    pnTSMultiVisits = named(new QFrame(tab), "pnTSMultiVisits");
    auto* multi = new QFormLayout(pnTSMultiVisits);
    multi->setContentsMargins(0, 0, 0, 0);
    DBLCBProv1 = named(new QComboBox(pnTSMultiVisits), "DBLCBProv1");
    DBLCBClub1 = named(new QComboBox(pnTSMultiVisits), "DBLCBClub1");
    BitBtn13 = clearButton(pnTSMultiVisits, "BitBtn13");
    BitBtn1 = clearButton(pnTSMultiVisits, "BitBtn1");
    multi->addRow(GetCaption(2661), withClear(DBLCBProv1, BitBtn13));
    multi->addRow(GetCaption(224), withClear(DBLCBClub1, BitBtn1));
    left->addWidget(pnTSMultiVisits);
    cbShowDayVisitors = named(new QCheckBox(GetCaption(3908), tab), "cbShowDayVisitors");
    left->addWidget(cbShowDayVisitors);
    bbClearStat = named(new QPushButton(GetCaption(3915), tab), "bbClearStat");
    left->addWidget(bbClearStat);
    auto* buttons = new QHBoxLayout;
    bbSelect = named(new QPushButton(GetCaption(3909), tab), "bbSelect");
    bbPrint = named(new QPushButton(GetCaption(603), tab), "bbPrint");
    buttons->addWidget(bbSelect);
    buttons->addWidget(bbPrint);
    left->addLayout(buttons);
    left->addStretch();
    layout->addLayout(left);

    auto* split = new QSplitter(Qt::Vertical, tab);
    statModel_ = new QStandardItemModel(0, 7, this);
    setHeaders(statModel_, {283, 430, 433, 431, 432, 434, 283});
    dbgVisStat = grid(split, "dbgVisStat", statModel_);
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    DBChart1 = named(new QChartView(chart, split), "DBChart1");
    DBChart1->setRenderHint(QPainter::Antialiasing);
    DBChart1->setMinimumHeight(260);
    DBChart1->setFocusPolicy(Qt::NoFocus);
    split->addWidget(dbgVisStat);
    split->addWidget(DBChart1);
    layout->addWidget(split, 1);

    connect(chbToday, &QCheckBox::toggled, this, &TVisitorsPage::chbTodayClick);
    connect(bbSelect, &QPushButton::clicked, this, &TVisitorsPage::bbSelectClick);
    connect(bbAcqVisStat, &QPushButton::clicked, this, [this] { pickAcquirer(true); });
    connect(BitBtn2, &QToolButton::clicked, this, [this] { setStatAcquirer(0, QString()); });
    connect(btClearInsType, &QToolButton::clicked, this, [this] { dbcbInsType->setCurrentIndex(0); });
    connect(BitBtn1, &QToolButton::clicked, this, [this] { DBLCBClub1->setCurrentIndex(0); });
    connect(BitBtn13, &QToolButton::clicked, this, [this] { DBLCBProv1->setCurrentIndex(0); });
    connect(bbClearStat, &QPushButton::clicked, this, [this] {
        setStatAcquirer(0, QString());
        for (QComboBox* box : {dbcbInsType, DBCBAct3, DBLCBProv1, DBLCBClub1}) box->setCurrentIndex(0);
    });
    connect(bbPrint, &QPushButton::clicked, this, &TVisitorsPage::bbPrintClick);
    QWidget* order[] = {chbToday, dtpFrom, dtpUntil, cbStGroupBy, dbcbInsType, btClearInsType, bbAcqVisStat, BitBtn2, DBCBAct3,
                        DBLCBProv1, BitBtn13, DBLCBClub1, BitBtn1, cbShowDayVisitors, bbClearStat, bbSelect, bbPrint, dbgVisStat};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    return tab;
}

QWidget* TVisitorsPage::buildDetailsTab() {
    auto* tab = named(new QWidget, "tsVisDetails");
    auto* layout = new QVBoxLayout(tab);
    auto* bar = new QHBoxLayout;
    DTPFrom1 = dateEdit(tab, "DTPFrom1");
    DTPUntil1 = dateEdit(tab, "DTPUntil1");
    CBShowClients1 = named(new QCheckBox(GetCaption(3901), tab), "CBShowClients1");
    dbcbIns2 = named(new QComboBox(tab), "dbcbIns2");
    edAcq2 = named(new QLineEdit(tab), "edAcq2");
    edAcq2->setReadOnly(true);
    edAcq2->setFocusPolicy(Qt::ClickFocus);
    edAcq2->setMinimumWidth(160);
    DBCBAct2 = named(new QComboBox(tab), "DBCBAct2");
    bbAcqVisDet = named(new QPushButton(QStringLiteral("..."), tab), "bbAcqVisDet");
    bbAcqVisDet->setMaximumWidth(32);
    BitBtn4 = clearButton(tab, "BitBtn4");
    BitBtn3 = clearButton(tab, "BitBtn3");
    bbClearDet = named(new QPushButton(GetCaption(3915), tab), "bbClearDet");
    cbFitness = named(new QCheckBox(GetCaption(3910), tab), "cbFitness");
    bbSelect1 = named(new QPushButton(GetCaption(3909), tab), "bbSelect1");
    auto* from = new QLabel(GetCaption(3905), tab);
    from->setBuddy(DTPFrom1);
    auto* until = new QLabel(GetCaption(3906), tab);
    until->setBuddy(DTPUntil1);
    // The acquirer's name on the first row: the second has no room left for it.
    auto* acq = new QLabel(GetCaption(2401), tab);
    for (QWidget* w : std::initializer_list<QWidget*>{from, DTPFrom1, until, DTPUntil1, CBShowClients1, acq, edAcq2, bbAcqVisDet, BitBtn4})
        bar->addWidget(w);
    bar->addStretch();
    auto* bar2 = new QHBoxLayout;
    auto* ins = new QLabel(GetCaption(41), tab);
    ins->setBuddy(dbcbIns2);
    auto* grp = new QLabel(GetCaption(3914), tab);
    grp->setBuddy(DBCBAct2);
    for (QWidget* w : std::initializer_list<QWidget*>{ins, dbcbIns2, BitBtn3, grp, DBCBAct2, cbFitness, bbClearDet, bbSelect1})
        bar2->addWidget(w);
    bar2->addStretch();
    layout->addLayout(bar);
    layout->addLayout(bar2);
    detailModel_ = new QStandardItemModel(0, 8, this);
    setHeaders(detailModel_, {83, 223, 208, 41, 3912, 585, 3911, 3913});
    dxDBVisDet = grid(tab, "dxDBVisDet", detailModel_);
    layout->addWidget(dxDBVisDet);
    connect(bbSelect1, &QPushButton::clicked, this, &TVisitorsPage::bbSelect1Click);
    connect(bbAcqVisDet, &QPushButton::clicked, this, [this] { pickAcquirer(false); });
    connect(BitBtn4, &QToolButton::clicked, this, [this] { setDetailAcquirer(0, QString()); });
    connect(BitBtn3, &QToolButton::clicked, this, [this] { dbcbIns2->setCurrentIndex(0); });
    connect(bbClearDet, &QPushButton::clicked, this, [this] {
        setDetailAcquirer(0, QString());
        dbcbIns2->setCurrentIndex(0);
        DBCBAct2->setCurrentIndex(0);
    });
    // Fitness visits have no booking group.
    connect(cbFitness, &QCheckBox::clicked, this, [this] { DBCBAct2->setCurrentIndex(0); });
    QWidget* order[] = {DTPFrom1, DTPUntil1, CBShowClients1, bbAcqVisDet, BitBtn4, dbcbIns2, BitBtn3, DBCBAct2, cbFitness, bbClearDet,
                        bbSelect1, dxDBVisDet};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    return tab;
}

QWidget* TVisitorsPage::buildDeniedTab() {
    auto* tab = named(new QWidget, "tsDenied");
    auto* layout = new QVBoxLayout(tab);
    auto* bar = new QHBoxLayout;
    DTPFromDen = dateEdit(tab, "DTPFromDen");
    DTPToDen = dateEdit(tab, "DTPToDen");
    bbSelDenied = named(new QPushButton(GetCaption(3909), tab), "bbSelDenied");
    auto* from = new QLabel(GetCaption(3905), tab);
    from->setBuddy(DTPFromDen);
    auto* until = new QLabel(GetCaption(3906), tab);
    until->setBuddy(DTPToDen);
    for (QWidget* w : std::initializer_list<QWidget*>{from, DTPFromDen, until, DTPToDen, bbSelDenied}) bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);
    deniedModel_ = new QStandardItemModel(0, 6, this);
    // The member number last: a refusal of no member shows it without a name.
    setHeaders(deniedModel_, {83, 223, 208, 215, 1837, 6800});
    dxDBGridDenied = grid(tab, "dxDBGridDenied", deniedModel_);
    layout->addWidget(dxDBGridDenied);
    connect(bbSelDenied, &QPushButton::clicked, this, &TVisitorsPage::BbselDeniedClick);
    setTabOrder(DTPFromDen, DTPToDen);
    setTabOrder(DTPToDen, bbSelDenied);
    setTabOrder(bbSelDenied, dxDBGridDenied);
    return tab;
}

void TVisitorsPage::PageShown() {
    const bool tasks = ws().ShowTasksOnVisits;
    for (int c : {cTasks, cCom, cStopPer}) dxVisitors->setColumnHidden(c, !tasks);
    fillLookups();
    // A page left open from an earlier day opens on today, not on the day the program started.
    if (const QDate today = QDate::currentDate(); datesDay_ != today) {
        for (QDateEdit* d : {dtpFrom, dtpUntil, DTPFrom1, DTPUntil1, DTPFromDen, DTPToDen}) d->setDate(today);
        datesDay_ = today;
    }
    bbRefreshLHClick();
}

void TVisitorsPage::fillLookups() {
    VisitorsLookups l;
    if (!guarded([&] { l = visitorsLookups(data_); }, kMsgReadFailed, lcDesk())) return;
    fillLookup(dbcbInsType, l.inscriptionTypes, -1);
    fillLookup(dbcbIns2, l.inscriptionTypes, -1);
    fillLookup(DBCBAct3, l.bookGroups, -1);
    fillLookup(DBCBAct2, l.bookGroups, -1);
    fillLookup(DBLCBProv1, l.provinces, QVariant());
    fillLookup(DBLCBClub1, l.clubs, QVariant());
}

void TVisitorsPage::setStatAcquirer(int number, const QString& name) {
    FStatAcquirer = number;
    edAqBy->setText(number > 0 ? name : QString());
}

void TVisitorsPage::pickAcquirer(bool forStatistics) {
    if (!picker_ || (recordEditing_ && recordEditing_())) return;
    const std::optional<int> number = picker_();
    if (!number || *number <= 0) return;
    QString name;
    if (!guarded([&] { name = visitorsMemberName(data_, *number); }, kMsgReadFailed, lcDesk())) return;
    if (forStatistics) setStatAcquirer(*number, name);
    else setDetailAcquirer(*number, name);
}

void TVisitorsPage::setDetailAcquirer(int number, const QString& name) {
    FDetailAcquirer = number;
    edAcq2->setText(number > 0 ? name : QString());
}

void TVisitorsPage::setMultiClub(bool on) {
    pnTSMultiVisits->setVisible(on);
    if (!on) {
        DBLCBProv1->setCurrentIndex(0);
        DBLCBClub1->setCurrentIndex(0);
    }
}

void TVisitorsPage::chbTodayClick() {
    dtpFrom->setEnabled(!chbToday->isChecked());
    dtpUntil->setEnabled(!chbToday->isChecked());
}

void TVisitorsPage::bbRefreshLHClick() {
    TodayVisitorsOptions o;
    o.lastHours = lastHoursFrom(neLastHours->text());
    o.eachClientOnce = CBShowClients->isChecked();
    o.withTasks = ws().ShowTasksOnVisits;
    std::vector<TodayVisitor> rows;
    if (!guarded([&] { rows = TodayVisitors(data_, o); }, kMsgReadFailed, lcDesk())) return;
    visitorsModel_->removeRows(0, visitorsModel_->rowCount());
    visitorClients_.clear();
    for (const TodayVisitor& t : rows) {
        visitorClients_.push_back(t.ClientID);
        visitorsModel_->appendRow({cell(t.IDmethod), cell(t.Name), cell(t.Age), cell(t.genderstr), cell(t.Inscription),
                                   cell(t.ActName), cell(t.VisitsDone), cell(t.MaxVisits), cell(t.Checkin), cell(t.CheckOut),
                                   cell(t.TasksStr), cell(t.ComStr), cell(t.StopPer)});
    }
    dxVisitors->resizeColumnsToContents();
    // The list opens on its first visitor, whose photo shows.
    if (!rows.empty()) dxVisitors->setCurrentIndex(visitorsModel_->index(0, cName));
    showVisitorPhoto();
}

void TVisitorsPage::showVisitorPhoto() {
    // The box never keeps the picture of the visitor before: it shows only what was loaded for
    // the one chosen now, and stays hidden when nothing was.
    fcImPhotoVis->clear();
    fcImPhotoVis->hide();
    const int row = dxVisitors->currentIndex().row();
    if (row < 0 || row >= static_cast<int>(visitorClients_.size()) || visitorClients_[row] == 0) return;
    const QString file = MemberPhotoFile(data_, visitorClients_[row]);
    if (file.isEmpty()) return;
    // While the check-in screen is open the picture it shows is not read a second time here.
    if (TfrmCheckin::instance()) return;
    QPixmap picture;
    if (!picture.load(file)) {
        qCWarning(lcDesk) << "the visitor's photo could not be read:" << file;
        return;
    }
    fcImPhotoVis->setPixmap(picture.scaled(fcImPhotoVis->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    fcImPhotoVis->show();
}

void TVisitorsPage::BbselDeniedClick() {
    std::vector<DeniedEntry> rows;
    if (!guarded([&] { rows = DeniedEntries(data_, DTPFromDen->date(), DTPToDen->date()); }, kMsgReadFailed, lcDesk())) return;
    deniedModel_->removeRows(0, deniedModel_->rowCount());
    for (const DeniedEntry& r : rows)
        deniedModel_->appendRow({cell(r.IDmethod), cell(r.CliName), cell(r.VisitDate),
                                 cell(r.VisitTime), cell(r.Reason), cell(r.ClientID)});
    dxDBGridDenied->resizeColumnsToContents();
}

StatisticsFilter TVisitorsPage::statisticsFilter() const {
    StatisticsFilter f;
    f.view = cbShowDayVisitors->isChecked() ? StatisticsView::DayVisitors
             : cbStGroupBy->currentIndex() == 1 ? StatisticsView::Hour
                                                : StatisticsView::AgeZone;
    f.today = chbToday->isChecked();
    f.from = dtpFrom->date();
    f.until = dtpUntil->date();
    f.acquirer = FStatAcquirer;
    f.inscriptionType = keyOf(dbcbInsType);
    f.bookGroup = keyOf(DBCBAct3);
    if (pnTSMultiVisits->isVisibleTo(this)) {
        f.province = optionalKeyOf(DBLCBProv1);
        f.club = optionalKeyOf(DBLCBClub1);
    }
    return f;
}

void TVisitorsPage::bbSelectClick() {
    const StatisticsFilter f = statisticsFilter();
    std::vector<StatisticsRow> rows;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = guarded([&] { rows = VisitStatistics(data_, f, ws().CompNo); }, kMsgReadFailed, lcDesk());
    QGuiApplication::restoreOverrideCursor();
    if (!ok) return;
    // The report's hour flag is that of the last run by age zone or by hour.
    if (f.view != StatisticsView::DayVisitors) FStatByHour = f.view == StatisticsView::Hour;
    stats_ = std::move(rows);
    // The print's title tells the choices these rows were made with, even when the boxes
    // changed since.
    lastFilter_ = f;
    lastTexts_ = {dbcbInsType->currentText(), edAqBy->text()};
    lastDay_ = QDate::currentDate();
    showStatistics(f.view);
}

void TVisitorsPage::showStatistics(StatisticsView view) {
    const bool dayVisitors = view == StatisticsView::DayVisitors;
    const bool byHour = view == StatisticsView::Hour || dayVisitors;
    statModel_->removeRows(0, statModel_->rowCount());
    for (const StatisticsRow& r : stats_)
        statModel_->appendRow({cell(r.Ages), cell(r.hours), cell(r.Vis), cell(r.male), cell(r.fem), cell(r.avAge), cell(r.agezone)});
    dbgVisStat->setColumnHidden(0, byHour);     // Ages
    dbgVisStat->setColumnHidden(1, !byHour);    // hours
    dbgVisStat->setColumnHidden(3, dayVisitors);  // male
    dbgVisStat->setColumnHidden(4, dayVisitors);  // fem
    dbgVisStat->setColumnHidden(5, view != StatisticsView::Hour);  // avAge
    dbgVisStat->setColumnHidden(6, true);       // agezone

    // The day visitors are counted without gender: their chart has the visits alone.
    fillChart(DBChart1->chart(), statisticsChart(stats_, byHour), dayVisitors ? 1 : 3);
}

void TVisitorsPage::bbPrintClick() {
    if (stats_.empty()) return;
    const QImage chart = chartPicture(statisticsChart(stats_, FStatByHour));
    QPrinter printer(QPrinter::HighResolution);
    setStatisticsReportPage(printer);
    const auto paint = [&](QPrinter* p) { printStatisticsReport(*p, stats_, FStatByHour, lastFilter_, lastTexts_, chart, lastDay_); };
    if (preview_) return preview_(printer, paint);
    ShowPrintPreview(printer, paint, QStringLiteral("TQRVisitstat"), this);
}

void TVisitorsPage::bbSelect1Click() {
    DetailFilter f;
    f.from = DTPFrom1->date();
    f.until = DTPUntil1->date();
    f.acquirer = FDetailAcquirer;
    f.inscriptionType = keyOf(dbcbIns2);
    f.bookGroup = keyOf(DBCBAct2);
    f.fitnessOnly = cbFitness->isChecked();
    f.eachClientOnce = CBShowClients1->isChecked();
    std::vector<VisitDetailRow> rows;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = guarded([&] { rows = VisitDetails(data_, f); }, kMsgReadFailed, lcDesk());
    QGuiApplication::restoreOverrideCursor();
    if (!ok) return;
    detailModel_->removeRows(0, detailModel_->rowCount());
    for (const VisitDetailRow& r : rows)
        detailModel_->appendRow({cell(r.IDmethod), cell(r.name), cell(r.VisitDate),
                                 cell(r.Inscription), cell(r.Activity), cell(r.Checkin), cell(r.CheckOut), cell(r.Points)});
    // The count of the rows, where the grid's footer showed it.
    detailModel_->setHeaderData(0, Qt::Horizontal, QStringLiteral("%1 (%2)").arg(GetCaption(83)).arg(rows.size()));
    dxDBVisDet->resizeColumnsToContents();
}

void TVisitorsPage::bbPrint1Click() {
    // The grid's text as lines: the titles, then a line per row with its cells tab-separated.
    QStringList lines;
    QStringList titles;
    for (int c = 0; c < detailModel_->columnCount(); ++c) titles << detailModel_->headerData(c, Qt::Horizontal).toString();
    lines << titles.join(QLatin1Char('\t'));
    for (int r = 0; r < detailModel_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < detailModel_->columnCount(); ++c) cells << detailModel_->index(r, c).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    const TableReport report = VisitDetailsReport(lines, DTPFrom1->date(), DTPUntil1->date());
    if (detailsPreview_) return detailsPreview_(report);
    PreviewTableReport(report, QStringLiteral("TQRVisitDet"), this);
}

void TVisitorsPage::ExportShownTab() {
    QWidget* tab = pcVisitors->currentWidget();
    QTableView* view = tab == tsStatistics ? dbgVisStat : tab == tsVisDetails ? dxDBVisDet : tab == tsDenied ? dxDBGridDenied : dxVisitors;
    ExportSheetAsked(askExportFile, sheetWithDates(*view, pcVisitors->tabText(pcVisitors->currentIndex())));
}

}  // namespace vd
