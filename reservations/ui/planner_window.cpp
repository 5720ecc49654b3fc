#include "reservations/ui/planner_window.h"
#include "reservations/ui/series_booking_form.h"

#include "core/frame/windows_colors.h"
#include "reservations/ui/client_groups_form.h"
#include "core/ui/window_steps.h"

#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/ui/program_quit.h"
#include "core/users/rights.h"
#include "core/base/date_routines.h"
#include "reservations/planner_navigation.h"
#include "reservations/ui/booking_dialog.h"
#include "core/base/busy_flag.h"
#include "core/db/db_log.h"
#include "core/ui/error_boundary.h"
#include "core/ui/table_report.h"
#include "reservations/planner_cell_dialog.h"
#include "reservations/ui/day_waiting_list.h"
#include "reservations/multi_slot_booking.h"
#include "reservations/ui/multi_slot_dialog.h"
#include "reservations/ui/day_no_shows_form.h"
#include "reservations/ui/reservations_to_pay_form.h"
#include "resources/ui/coach_workload_form.h"
#include "reservations/ui/reservation_kiosk_form.h"
#include "resources/ui/booking_groups_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

namespace {

TfrmReserv* gPlanner = nullptr;
constexpr int kCellFlagsRole = Qt::UserRole + 1;
constexpr int kCoachRole = Qt::UserRole + 2;
constexpr int kFilledRole = Qt::UserRole + 3;

// A Windows colour value (red byte lowest) as a colour.
QColor winColor(unsigned v) { return colorFromWindows(int(v)); }

// Borders (yellow, or the coach's colour 5 pixels wide) and the letters I and C of a slot cell.
class SlotDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant brush = index.data(Qt::BackgroundRole);
        if (brush.isValid()) p->fillRect(option.rect, brush.value<QBrush>());
        QStyleOptionViewItem o = option;
        o.state &= ~QStyle::State_Selected;
        o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, o, index);
        const int coach = index.data(kCoachRole).toInt();
        p->save();
        if (coach >= 1 && index.column() > 0) {
            p->setPen(QPen(winColor(static_cast<unsigned>(coach)), 5));
            p->drawRect(option.rect.adjusted(2, 2, -3, -3));
        } else {
            p->setPen(QPen(winColor(0x00FFFF), 1));
            p->drawLine(option.rect.topRight(), option.rect.bottomRight());
            p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
        if (index.data(kFilledRole).toBool()) {
            const QString letters = CellLetters(index.data(kCellFlagsRole).toInt());
            if (!letters.isEmpty()) {
                p->setPen(Qt::black);
                p->drawText(option.rect.topLeft() + QPoint(28, 14 + p->fontMetrics().ascent()), letters);
            }
        }
        // The current cell is framed while the grid has the keyboard, so that Open acts on a cell
        // the user can see; the slot colours stay as they are.
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(Qt::black, 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        p->restore();
    }
};

QPushButton* toolButton(QWidget* parent, const char* name, QLayout* into) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
}

}  // namespace

TfrmReserv* TfrmReserv::instance() { return gPlanner; }

TfrmReserv::TfrmReserv(TData& data, PlannerAtomWrites writes, PlannerLightSwitch lights, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data), writes_(std::move(writes)), lights_(std::move(lights)),
      clock_([] { return QDateTime::currentDateTime(); }) {
    gPlanner = this;
    watchApplicationQuit();
    setObjectName(QStringLiteral("frmReserv"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbBookGroup = new QLabel(this);
    lbBookGroup->setObjectName(QStringLiteral("lbBookGroup"));
    top->addWidget(lbBookGroup);
    DBLCGroup = new QComboBox(this);
    DBLCGroup->setObjectName(QStringLiteral("DBLCGroup"));
    DBLCGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    DBLCGroup->setMinimumContentsLength(16);
    fillGroupChooser();
    top->addWidget(DBLCGroup);
    btAll = toolButton(this, "btAll", top);
    lbDate = new QLabel(this);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    top->addWidget(lbDate);
    DTP = new QDateEdit(this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    top->addWidget(DTP);
    auto* fcSearch = toolButton(this, "fcSearch", top);
    cbAllday = new QCheckBox(this);
    cbAllday->setObjectName(QStringLiteral("cbAllday"));
    top->addWidget(cbAllday);
    top->addStretch();
    root->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* centre = new QVBoxLayout;
    asg = new QTableWidget(this);
    asg->setObjectName(QStringLiteral("asg"));
    asg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    asg->setSelectionMode(QAbstractItemView::SingleSelection);
    asg->horizontalHeader()->hide();
    asg->verticalHeader()->hide();
    // 44 pixels a slot, or the width of a time in this font when that is more.
    asg->horizontalHeader()->setDefaultSectionSize(std::max(44, asg->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 14));
    asg->verticalHeader()->setDefaultSectionSize(32);
    asg->setShowGrid(false);
    asg->setItemDelegate(new SlotDelegate(asg));
    asg->setWordWrap(true);
    centre->addWidget(asg);
    dxDBVert = new QTableWidget(this);
    dxDBVert->setObjectName(QStringLiteral("dxDBVert"));
    dxDBVert->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBVert->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBVert->hide();
    centre->addWidget(dxDBVert);
    LbHol = new QLabel(this);
    LbHol->setObjectName(QStringLiteral("LbHol"));
    LbHol->setFont(QFont(QStringLiteral("Arial"), 32));
    LbHol->setStyleSheet(QStringLiteral("color: red"));
    LbHol->setAlignment(Qt::AlignCenter);
    LbHol->hide();
    centre->addWidget(LbHol);
    middle->addLayout(centre, 1);

    auto* right = new QVBoxLayout;
    RxClock1 = new QLabel(this);
    RxClock1->setObjectName(QStringLiteral("RxClock1"));
    right->addWidget(RxClock1);
    const std::pair<const char*, int> tools[] = {{"bbOpen", 492}, {"bbMulti", 1355}, {"bbClientGroup", 475}, {"bbBookingGroup", 476},
                                                 {"bbPrint", 30}, {"bbprintday", 523}, {"bbprintAll", 649}, {"bbprintWait", 1010},
                                                 {"bbCoaches", 578}, {"bbReservPay", 170}, {"bbPeriodBook", 650}, {"bbClient", 1481},
                                                 {"bbdayVisitors", 442}, {"bbWaitList", 499}};
    for (const auto& [name, caption] : tools) {
        QPushButton* b = toolButton(this, name, right);
        captioned_.emplace_back(b, caption);
        if (QLatin1String(name) == QLatin1String("bbOpen")) bbOpen = b;
        else if (QLatin1String(name) == QLatin1String("bbBookingGroup")) bbBookingGroup = b;
        else if (QLatin1String(name) == QLatin1String("bbClientGroup")) bbClientGroup = b;
        else if (QLatin1String(name) == QLatin1String("bbClient"))
            connect(b, &QPushButton::clicked, this, [this] { bbClientClick(); });
        else if (QLatin1String(name) == QLatin1String("bbMulti"))
            connect(b, &QPushButton::clicked, this, [this] { bbMultiClick(); });
        else if (QLatin1String(name) == QLatin1String("bbWaitList"))
            connect(b, &QPushButton::clicked, this, [this] { bbWaitListClick(); });
        else if (QLatin1String(name) == QLatin1String("bbPeriodBook"))
            connect(b, &QPushButton::clicked, this, [this] { bbPeriodBookClick(); });
        else if (QLatin1String(name) == QLatin1String("bbPrint"))
            connect(b, &QPushButton::clicked, this, [this] { bbPrintClick(); });
        else if (QLatin1String(name) == QLatin1String("bbprintday"))
            connect(b, &QPushButton::clicked, this, [this] { printDayList(DayListKind::Resource); });
        else if (QLatin1String(name) == QLatin1String("bbprintAll"))
            connect(b, &QPushButton::clicked, this, [this] { printDayList(DayListKind::AllResources); });
        else if (QLatin1String(name) == QLatin1String("bbprintWait"))
            connect(b, &QPushButton::clicked, this, [this] { printDayList(DayListKind::Waiting); });
        else if (QLatin1String(name) == QLatin1String("bbCoaches"))
            connect(b, &QPushButton::clicked, this, [this] {
                TfrmCoachWorkload workload(data_, clock_().date(), this);
                workload.exec();
            });
        else if (QLatin1String(name) == QLatin1String("bbReservPay"))
            connect(b, &QPushButton::clicked, this, [this] {
                TfrmReservPay pay(data_, false, false, 0, 0, this, clock_);
                pay.exec();
            });
        else connect(b, &QPushButton::clicked, this, [] { ShowInfoMessage(501); });  // windows of other parts
    }
    right->addStretch();
    bbClose = toolButton(this, "bbClose", right);
    middle->addLayout(right);
    root->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    fcButtonGroup = new QButtonGroup(this);
    fcButtonGroup->setExclusive(true);
    for (int tag = 0; tag < 7; ++tag) {
        auto* b = toolButton(this, qPrintable(QStringLiteral("fci%1").arg(tag + 1)), bottom);
        b->setCheckable(true);
        fcButtonGroup->addButton(b, tag);
        captioned_.emplace_back(b, 957 + tag);
    }
    shbToday = toolButton(this, "shbToday", bottom);
    shbToday->setCheckable(true);
    fcWeekMinus = toolButton(this, "fcWeekMinus", bottom);
    fcWeekMinus->setText(QStringLiteral("<"));
    neWeek = new QLineEdit(this);
    neWeek->setObjectName(QStringLiteral("neWeek"));
    neWeek->setMaxLength(2);
    neWeek->setFixedWidth(40);
    bottom->addWidget(neWeek);
    fcWeekPlus = toolButton(this, "fcWeekPlus", bottom);
    fcWeekPlus->setText(QStringLiteral(">"));
    lbWeek = new QLabel(this);
    lbWeek->setObjectName(QStringLiteral("lbWeek"));
    bottom->addWidget(lbWeek);
    bottom->addStretch();
    root->addLayout(bottom);

    captioned_.emplace_back(btAll, 240);
    captioned_.emplace_back(fcSearch, 28);
    captioned_.emplace_back(shbToday, 239);
    captioned_.emplace_back(bbClose, 92);
    connect(fcSearch, &QPushButton::clicked, this, [this] {
        TfrmdayShed noShows(data_, shownDate(), 0, this, clock_);
        noShows.exec();
    });
    connect(btAll, &QPushButton::clicked, this, [this] { btAllClick(); });
    connect(DBLCGroup, qOverload<int>(&QComboBox::activated), this, [this] { groupChosen(); });
    connect(DTP, &QDateEdit::editingFinished, this, [this] {
        if (DTP->date() != grid_.options().date) cbAlldayClick();
    });
    connect(cbAllday, &QCheckBox::clicked, this, [this] { cbAlldayClick(); });
    connect(fcButtonGroup, &QButtonGroup::idClicked, this, [this](int tag) { weekdayClicked(tag); });
    connect(shbToday, &QPushButton::clicked, this, [this] { setShownDate(clock_().date()); });
    connect(fcWeekPlus, &QPushButton::clicked, this, [this] { setShownDate(shownDate().addDays(7)); });
    connect(fcWeekMinus, &QPushButton::clicked, this, [this] { setShownDate(shownDate().addDays(-7)); });
    connect(neWeek, &QLineEdit::editingFinished, this, [this] { weekTyped(); });
    connect(bbOpen, &QPushButton::clicked, this, [this] {
        if (grid_.verticalShown()) openListRow(dxDBVert->currentRow());
        else openCell(asg->currentRow(), asg->currentColumn());
    });
    connect(bbBookingGroup, &QPushButton::clicked, this, [this] { bbBookingGroupClick(); });
    connect(bbClientGroup, &QPushButton::clicked, this, [this] { bbClientGroupClick(); });
    connect(bbClose, &QPushButton::clicked, this, [this] { showMinimized(); });
    connect(asg, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { openCell(r, c); });
    connect(asg, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == 0) nameClicked(r);
    });
    connect(dxDBVert, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { openListRow(r); });
    dxDBClients = new QListWidget(this);
    dxDBClients->setObjectName(QStringLiteral("dxDBClients"));
    dxDBClients->setStyleSheet(QStringLiteral("background: yellow"));
    dxDBClients->hide();
    connect(dxDBClients, &QListWidget::itemClicked, dxDBClients, &QWidget::hide);
    asg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(asg, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = asg->indexAt(p);
        if (i.isValid()) showNames(i.row(), i.column());
    });
    asg->setMouseTracking(true);
    connect(asg, &QTableWidget::cellEntered, dxDBClients, &QWidget::hide);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] {
        RxClock1GetTime();
    });
    clock->start(1000);

    setTabOrder(DBLCGroup, btAll);
    setTabOrder(btAll, DTP);
    setTabOrder(DTP, cbAllday);
    setTabOrder(cbAllday, asg);
    setTabOrder(asg, bbOpen);

    DTP->setDate(clock_().date());
    SetCaptions();
    followDate();
    ResetLaunchStatesOfToday(data_, clock_().date(), writes_);
}

TfrmReserv::~TfrmReserv() {
    if (gPlanner == this) gPlanner = nullptr;
}

QDate TfrmReserv::shownDate() const { return DTP->date(); }

void TfrmReserv::setShownDate(const QDate& date) {
    DTP->setDate(date);
    cbAlldayClick();
}

void TfrmReserv::SetCaptions() {
    setWindowTitle(GetCaption(8));
    lbBookGroup->setText(GetCaption(476));
    lbDate->setText(GetCaption(172));
    lbWeek->setText(GetCaption(531));
    cbAllday->setText(GetCaption(491));
    LbHol->setText(GetCaption(1236));
    for (auto [b, caption] : captioned_) b->setText(GetCaption(caption));
}

void TfrmReserv::fillGroupChooser() {
    const int chosen = DBLCGroup->count() > 0 ? chosenGroup() : 0;
    DBLCGroup->clear();
    DBLCGroup->addItem(QString(), 0);
    for (const auto& [id, name] : PlannerGroupChoices(data_)) DBLCGroup->addItem(name, id);
    DBLCGroup->setCurrentIndex(std::max(0, DBLCGroup->findData(chosen)));
}

void TfrmReserv::bbBookingGroupClick() {
    if (!HasRight(40)) return;
    TfrmBookGrNames screen(data_, this);
    screen.exec();
    // Groups and resources made or changed there show at once.
    fillGroupChooser();
    RefreshGrid();
}

// The kiosk at the desk: with its search panel, so it never returns to rest by itself; a member
// of staff leaves it with his code.
void TfrmReserv::bbClientClick() {
    TfrmClires kiosk(data_, this, clock_);
    kiosk.ShowSearchPanel();
    kiosk.showMaximized();
    kiosk.exec();
}

void TfrmReserv::bbClientGroupClick() {
    TfrmClGroupNames screen(data_, this);
    screen.exec();
    // Members who joined or left a booked group show on its slots at once.
    RefreshGrid();
}

void TfrmReserv::bbWaitListClick() {
    TfrmWaitList list(data_, shownDate(), this);
    list.exec();
    if (list.bookingAttempted()) cbAlldayClick();
}

void TfrmReserv::bbPeriodBookClick() {
    TfrmMultires series(data_, member_, this);
    series.setClock(clock_);
    series.exec();
    // The series' slots and lines show at once; the name pop-up shows what it read before.
    dxDBClients->hide();
    RefreshGrid();
}

int TfrmReserv::chosenGroup() const { return DBLCGroup->currentData().toInt(); }

void TfrmReserv::btAllClick() {
    // The full rebuild shows every group: the chooser goes back to none, with the groups of now.
    fillGroupChooser();
    DBLCGroup->setCurrentIndex(0);
    build(0);
    lastBuildDate_ = clock_().date();
}

void TfrmReserv::showToday() {
    // The planner lives as long as the program: opened again it shows today, not the day last
    // looked at or the day it was made on.
    DTP->setDate(clock_().date());
    btAllClick();
    followDate();
}

void TfrmReserv::RefreshGrid() {
    if (chosenGroup() == 0) btAllClick();
    else build(chosenGroup());
}

void TfrmReserv::groupChosen() {
    build(chosenGroup());
}

void TfrmReserv::cbAlldayClick() {
    RefreshGrid();
    followDate();
}

void TfrmReserv::followDate() {
    const QDate date = shownDate();
    shbToday->setChecked(date == clock_().date());
    curWeekday_ = WeekdayIndex(date);
    if (auto* b = fcButtonGroup->button(curWeekday_)) b->setChecked(true);
    curWeek_ = date.weekNumber();
    neWeek->setText(QString::number(curWeek_));
}

void TfrmReserv::weekdayClicked(int tag) { setShownDate(DateForWeekdayTag(shownDate(), tag)); }

void TfrmReserv::weekTyped() {
    const auto target = DateForWeekNumber(shownDate(), neWeek->text());
    if (!target) {
        neWeek->setText(QString::number(curWeek_));
        return;
    }
    if (*target != shownDate()) setShownDate(*target);
}

void TfrmReserv::RxClock1GetTime() {
    RxClock1->setText(clock_().time().toString(QStringLiteral("hh:mm:ss")));
    const QDate today = clock_().date();
    if (lastBuildDate_.isValid() && today != lastBuildDate_) {
        DTP->setDate(today);
        cbAllday->setChecked(false);
        btAllClick();
        followDate();
    }
}

void TfrmReserv::build(int groupId) {
    PlannerOptions o;
    o.date = shownDate();
    o.now = clock_();
    o.allDay = cbAllday->isChecked();
    o.groupId = groupId;
    o.maxPrecisionCount = ws().MaxPrecisionCount;
    grid_.build(data_, o, writes_);
    if (grid_.holiday()) {
        LbHol->show();
        asg->hide();
        dxDBVert->hide();
        return;
    }
    LbHol->hide();
    asg->setVisible(!grid_.verticalShown());
    dxDBVert->setVisible(grid_.verticalShown());
    fillGrid();
    if (grid_.verticalShown()) fillVertical();
}

void TfrmReserv::fillGrid() {
    asg->clear();
    const auto& rows = grid_.rows();
    asg->setRowCount(static_cast<int>(rows.size()));
    asg->setColumnCount(grid_.columnCount() + 1);
    asg->setColumnWidth(0, 128);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const PlannerRow& row = rows[r];
        auto* name = new QTableWidgetItem(row.name);
        CellColors nameColors = row.isHeader ? HeaderCellColors() : (row.light ? LitNameCellColors() : CellColors{0xFF0000, 0xFFFF00, true});
        name->setBackground(winColor(nameColors.brush));
        name->setForeground(winColor(nameColors.font));
        QFont f = name->font();
        f.setBold(nameColors.bold);
        name->setFont(f);
        asg->setItem(r, 0, name);
        for (int c = 1; c <= grid_.columnCount(); ++c) {
            const PlannerCell* cell = grid_.cell(r, c);
            auto* item = new QTableWidgetItem(cell ? cell->text : QString());
            item->setTextAlignment(Qt::AlignCenter);
            const CellColors colors = row.isHeader ? HeaderCellColors() : SlotCellColors(cell ? cell->text : QString());
            item->setBackground(winColor(colors.brush));
            if (colors.font != 0 || row.isHeader) item->setForeground(winColor(colors.font));
            if (colors.bold) {
                QFont bf = item->font();
                bf.setBold(true);
                item->setFont(bf);
            }
            if (cell && !row.isHeader) {
                item->setData(kCellFlagsRole, cell->flags);
                item->setData(kCoachRole, cell->coachColor);
                item->setData(kFilledRole, cell->filled);
            }
            asg->setItem(r, c, item);
        }
    }
}

void TfrmReserv::fillVertical() {
    const auto& rows = grid_.verticalRows();
    const bool eventGroup = grid_.verticalEventGroup();
    dxDBVert->clear();
    // Name, the resource's end date (an event group's), start, places, booked, free, room (not
    // for an event group).
    constexpr int kColumns = 7, kEndDate = 1, kFree = 5, kRoom = 6;
    dxDBVert->setColumnCount(kColumns);
    const int captions[] = {721, 172, 483, 88, 203, 827, 672};
    for (int i = 0; i < kColumns; ++i) dxDBVert->setHorizontalHeaderItem(i, new QTableWidgetItem(GetCaption(captions[i])));
    dxDBVert->setColumnHidden(kEndDate, !eventGroup);
    dxDBVert->setColumnHidden(kRoom, eventGroup);
    dxDBVert->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const VerticalRow& v = rows[r];
        const QString cells[] = {v.name,
                                 v.endDate.isValid() ? QLocale().toString(v.endDate, QLocale::ShortFormat) : QString(),
                                 v.start.toString(QStringLiteral("hh:mm")),
                                 v.qtyMax ? QString::number(*v.qtyMax) : QString(),
                                 QString::number(v.booked),
                                 v.free ? QString::number(*v.free) : QString(),
                                 v.room};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == kFree) item->setForeground(!v.free || *v.free > 0 ? winColor(0x008000) : winColor(0x0000FF));
            dxDBVert->setItem(r, c, item);
        }
    }
}

void TfrmReserv::openCell(int row, int col) {
    if (dialog_ || !grid_.canOpen(row, col)) return;
    int atomId = 0;
    const auto result = grid_.ensureAtom(data_, row, col, writes_, &atomId);
    if (result == PlannerGrid::EnsureResult::PastDay) {
        ShowErrorMessage(60);
        return;
    }
    if (atomId == 0) return;  // no slot to open: the dialog only ever opens on the cell's own atom
    openDialogOn(atomId, PlannerResourceName(data_, grid_.rows()[row].id), grid_.headerText(row, col), row, col);
}

void TfrmReserv::showList(const DayList& list, const QString& objectName) {
    const TableReport report = DayListReport(list, clock_());
    if (ws().Preview1) PreviewTableReport(report, objectName, this);
    else PrintTableReport(report, objectName, this);
}

std::optional<std::pair<int, QString>> TfrmReserv::listResource() const {
    if (grid_.verticalShown()) {
        const int r = dxDBVert->currentRow();
        if (r < 0 || r >= static_cast<int>(grid_.verticalRows().size())) return std::nullopt;
        const VerticalRow& v = grid_.verticalRows()[r];
        return std::make_pair(v.resId, v.name);
    }
    const int row = asg->currentRow();
    if (row < 0 || row >= static_cast<int>(grid_.rows().size()) || grid_.rows()[row].isHeader) return std::nullopt;
    const int resId = grid_.rows()[row].id;
    const QString name = PlannerResourceName(data_, resId);
    if (name.isEmpty()) return std::nullopt;
    return std::make_pair(resId, name);
}

void TfrmReserv::printDayList(DayListKind kind) {
    // A list of its kind is shown already (the preview lets window messages run).
    if (printing_) return;
    BusyFlag busy(printing_);
    const QDate day = shownDate();
    guarded([&] {
        if (kind == DayListKind::AllResources) {
            showList(AllResourcesDayList(data_, 0, day), QStringLiteral("QRResDayAll"));
            return;
        }
        const auto res = listResource();
        if (!res) return;
        if (kind == DayListKind::Waiting) showList(WaitingDayList(data_, res->first, res->second, day), QStringLiteral("QRResDayWait"));
        else showList(ResourceDayList(data_, res->first, res->second, day), QStringLiteral("QRResDay"));
    }, kMsgReadFailed, lcDb());
}

void TfrmReserv::bbPrintClick() {
    if (printing_ || dialog_) return;
    BusyFlag busy(printing_);
    int atomId = 0;
    QString resName;
    if (grid_.verticalShown()) {
        const int r = dxDBVert->currentRow();
        if (r < 0 || r >= static_cast<int>(grid_.verticalRows().size())) return;
        const VerticalRow& v = grid_.verticalRows()[r];
        atomId = v.atomId;
        resName = v.name;
        if (atomId == 0 || v.booked == 0) {
            ShowErrorMessage(60);
            return;
        }
    } else {
        const int row = asg->currentRow(), col = asg->currentColumn();
        if (!grid_.canOpen(row, col)) return;
        const auto result = grid_.ensureAtom(data_, row, col, writes_, &atomId);
        if (result == PlannerGrid::EnsureResult::PastDay) {
            ShowErrorMessage(60);
            return;
        }
        if (atomId == 0) return;
        resName = PlannerResourceName(data_, grid_.rows()[row].id);
    }
    guarded([&] {
        const std::optional<DialogAtom> atom = LoadDialogAtom(data_, atomId);
        if (!atom) return;
        // Nothing booked: nothing to print.
        if (atom->qtyBooked == 0) {
            ShowErrorMessage(60);
            return;
        }
        showList(SlotDayList(data_, atomId, resName, atom->date, atom->start), QStringLiteral("QRResCell"));
    }, kMsgReadFailed, lcDb());
}

void TfrmReserv::openListRow(int listRow) {
    if (dialog_ || listRow < 0 || listRow >= static_cast<int>(grid_.verticalRows().size())) return;
    const VerticalRow& v = grid_.verticalRows()[listRow];
    openDialogOn(v.atomId, v.name, v.start.toString(QStringLiteral("hh:mm")), -1, -1);
}

void TfrmReserv::bbMultiClick() {
    if (dialog_ || multi_) return;
    const QDate today = clock_().date();
    if (grid_.verticalShown()) {
        const int listRow = dxDBVert->currentRow();
        const auto& rows = grid_.verticalRows();
        if (listRow < 0 || listRow >= static_cast<int>(rows.size())) return;
        const VerticalRow& v = rows[listRow];
        if (v.resId == 0) return;
        QStringList times;
        for (int r = listRow; r < static_cast<int>(rows.size()); ++r)
            if (rows[r].resId == v.resId) times << rows[r].start.toString(QStringLiteral("hh:mm"));
        int atomId = 0;
        if (!guarded([&] { atomId = EnsureRunSlot(data_, v.resId, shownDate(), v.start, today); }, kMsgSaveFailed, lcDb())) return;
        if (atomId == 0) {
            ShowErrorMessage(60);
            return;
        }
        openMultiOn(v.resId, v.name, times);
        return;
    }
    const int row = asg->currentRow(), col = asg->currentColumn();
    if (!grid_.canOpen(row, col)) return;
    QStringList times;
    for (int c = col; c <= grid_.columnCount(); ++c)
        if (const QString text = grid_.headerText(row, c); !text.isEmpty()) times << text;
    int atomId = 0;
    PlannerGrid::EnsureResult result = PlannerGrid::EnsureResult::NoSlot;
    if (!guarded([&] { result = grid_.ensureAtom(data_, row, col, writes_, &atomId); }, kMsgSaveFailed, lcDb())) return;
    if (result == PlannerGrid::EnsureResult::PastDay) {
        ShowErrorMessage(60);
        return;
    }
    if (atomId == 0) return;
    const int resId = grid_.rows()[row].id;
    openMultiOn(resId, PlannerResourceName(data_, resId), times);
}

void TfrmReserv::openMultiOn(int resId, const QString& resName, const QStringList& slotTimes) {
    multi_ = new TfrmMulticell(data_, resId, shownDate(), resName, shownDate().toString(QStringLiteral("dd.MM.yyyy")), slotTimes, this);
    multi_->setAttribute(Qt::WA_DeleteOnClose, false);
    multi_->setCurrentMember(member_);
    multi_->setClock(clock_);
    connect(multi_, &QDialog::finished, this, [this] {
        TfrmMulticell* d = multi_;
        multi_ = nullptr;
        if (d) d->deleteLater();
        // Every slot of the run may have changed: the day is drawn again, lights and all.
        RefreshGrid();
        emit dialogFinished();
    });
    if (ws().UseCallerID) multi_->show();
    else multi_->open();
}

QStringList TfrmReserv::showNames(int row, int col) {
    dxDBClients->hide();
    if (!grid_.canOpen(row, col)) return {};
    const PlannerCell* c = grid_.cell(row, col);
    if (!c || c->atomId == 0) return {};
    const QStringList names = SlotClientNames(data_, c->atomId);
    dxDBClients->clear();
    dxDBClients->addItems(names);
    // 12 pixels a name and 15 more, at least 35; moved up when it would pass the grid's bottom.
    const int height = std::max(35, 12 * static_cast<int>(names.size()) + 15);
    const QRect cell = asg->visualItemRect(asg->item(row, col));
    QPoint at = asg->viewport()->mapTo(this, cell.topLeft());
    const int bottom = asg->mapTo(this, QPoint(0, asg->height())).y();
    if (at.y() + height > bottom) at.setY(std::max(0, bottom - height));
    dxDBClients->setGeometry(at.x(), at.y(), 160, height);
    dxDBClients->show();
    dxDBClients->raise();
    return names;
}

void TfrmReserv::openDialogOn(int atomId, const QString& resName, const QString& timeText, int row, int col) {
    if (atomId == 0) return;
    dialog_ = new TfrmResCell(data_, atomId, resName, shownDate().toString(QStringLiteral("dd.MM.yyyy")), timeText, true, writes_, this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog_->setCurrentMember(member_);
    // Modeless with "UseCallerID", so that other windows stay usable; the planner goes on when
    // the dialog reports that it closed.
    connect(dialog_, &QDialog::finished, this, [this, row, col] { afterDialog(row, col); });
    if (ws().UseCallerID) {
        dialog_->show();
    } else {
        dialog_->open();
    }
}

void TfrmReserv::afterDialog(int row, int col) {
    TfrmResCell* d = dialog_;
    if (!d) return;
    if (row >= 0) grid_.refreshCell(data_, row, col, writes_);
    const bool booked = d->bookingMade();
    const bool reload = d->reloadPlanner();
    dialog_ = nullptr;
    d->deleteLater();
    if (reload) {
        cbAlldayClick();
    } else if (ws().ReturnToToday && booked && shownDate() != clock_().date()) {
        setShownDate(clock_().date());
    } else if (row < 0) {
        RefreshGrid();
    } else {
        fillGrid();
    }
    emit dialogFinished();
}

void TfrmReserv::nameClicked(int row) {
    if (row < 0 || row >= static_cast<int>(grid_.rows().size()) || grid_.rows()[row].isHeader) return;
    grid_.refreshLight(data_, row);  // switch from the state it has now, not the one last drawn
    const PlannerRow& r = grid_.rows()[row];
    const bool tanning = PlannerResourceIsTanning(data_, r.id);
    const bool turnOn = !r.light;
    if (!r.lightIsRelay && tanning && turnOn && ConfirmMessage(139) != mrYes) return;
    if (!lights_) {
        ShowInfoMessage(501);
        return;
    }
    if (lights_(data_, r.id, r.lightIsRelay, turnOn)) {
        grid_.setResourceLight(r.id, turnOn);
        fillGrid();
    }
}

void TfrmReserv::SetResourceLight(int resId, bool on) {
    grid_.setResourceLight(resId, on);
    fillGrid();
}

void TfrmReserv::closeEvent(QCloseEvent* e) {
    // The planner lives as long as the program: closing only minimises it, except when the
    // application quits (a refused close would cancel the quit and the program would not end).
    if (applicationQuitting()) {
        e->accept();
        return;
    }
    e->ignore();
    showMinimized();
}

void TfrmReserv::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    bbBookingGroup->setVisible(HasRight(40));
}

void TfrmReserv::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The planner outlives a change of user: the right is read again whenever it is activated.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        bbBookingGroup->setVisible(HasRight(40));
        // The desk and the court grids step aside; the lights are as other desks left them.
        minimiseShownWindows({QLatin1String(kManualDeskWindow), QLatin1String(kCourtGridWindow)});
        grid_.refreshLights(data_);
        fillGrid();
    }
}

}  // namespace vd
