/*
 * Shows one racket group's courts for one day as up to four grids of slots by court, and books,
 * cancels, moves and marks visits from them. grid_ holds the model of the day and the tables
 * merely paint it, so an action changes grid_ or the database and then refills. ShowDate()
 * rebuilds for the date in DTP, ShowChecked() follows a booking dialog or command, and
 * RefreshAll() runs on activation and drops a pending move. Model cells are addressed as (column,
 * row) from 1, table cells as (row, column) from 0. A move takes two steps, armMove() and then
 * moveTarget().
 */
#include "reservations/ui/court_grid_window.h"
#include "core/ui/window_steps.h"

#include "core/frame/windows_colors.h"
#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/ui/program_quit.h"
#include "core/users/rights.h"
#include "core/base/date_routines.h"
#include "reservations/planner_grid.h"
#include "core/base/busy_flag.h"
#include "core/db/db_log.h"
#include "core/ui/error_boundary.h"
#include "core/ui/table_report.h"
#include "reservations/day_lists.h"
#include "reservations/planner_navigation.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/multi_court_dialog.h"
#include "reservations/ui/day_no_shows_form.h"
#include "reservations/ui/reservations_to_pay_form.h"
#include "reservations/ui/planner_window.h"
#include "resources/slot_places.h"
#include "resources/ui/booking_groups_form.h"
#include "resources/ui/rooms_statuses_form.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace vd {

namespace {

QColor winColor(unsigned v) { return colorFromWindows(int(v)); }

QPushButton* button(QWidget* parent, const char* name, QBoxLayout* into) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
}

// One settings section per racket group, for example "Racket3" for group 3, so each group's window
// keeps its own place and panel widths.
QString section(int groupId) { return QStringLiteral("Racket%1").arg(groupId); }

// Enter opens the current cell, Space selects it and the menu key deselects it, as the mouse does.
class GridKeys : public QObject {
public:
    // Parented to the grid, so it is deleted with it. `act` receives the kind (1 select, 2 open, 3
    // deselect) and the row and column from 0.
    GridKeys(QTableWidget* grid, std::function<void(int, int, int)> act, std::function<void()> resized)
        : QObject(grid), grid_(grid), act_(std::move(act)), resized_(std::move(resized)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Reports the grid's new size so that the column widths can follow; the event still goes
        // on to the grid.
        if (e->type() == QEvent::Resize) resized_();
        // Tabbing into a grid starts on its first cell, so the keys have a cell to act on.
        if (e->type() == QEvent::FocusIn && grid_->currentRow() < 0 && grid_->rowCount() > 0 && grid_->columnCount() > 0) grid_->setCurrentCell(0, 0);
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        // 0 marks a key that is not handled here and goes on to the grid, so the arrow keys still
        // move the current cell.
        const int kind = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 2 : key == Qt::Key_Space ? 1 : key == Qt::Key_Menu ? 3 : 0;
        if (kind == 0 || grid_->currentRow() < 0) return false;
        act_(kind, grid_->currentRow(), grid_->currentColumn());
        // Swallows the key, so the table does not act on it a second time.
        return true;
    }

private:
    QTableWidget* grid_;
    std::function<void(int, int, int)> act_;
    std::function<void()> resized_;
};

// The cell the keyboard works on, framed while its grid has the focus: the grid shows no
// selection of its own, so without the frame Space and Enter would act on an unseen cell.
class CurrentCellFrame : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        // Takes away the style's own focus mark, so that the dashed frame below is the single one
        // drawn.
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, plain, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (!view || !view->hasFocus() || view->currentIndex() != index) return;
        p->save();
        p->setPen(QPen(Qt::black, 2, Qt::DashLine));
        // Moved in by one pixel: a two pixel pen straddles its line, and on the cell's edge half
        // of it would fall outside the cell.
        p->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        p->restore();
    }
};

// A court header drawn yellow while the court's light is on (the header item's background).
class CourtHeader : public QHeaderView {
public:
    explicit CourtHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override {
        // The brush comes from the header items that fillPanel() sets. A section without one, such
        // as before the first fill, is drawn in the normal style.
        const QVariant brush = model() ? model()->headerData(section, Qt::Horizontal, Qt::BackgroundRole) : QVariant();
        if (!brush.isValid()) {
            QHeaderView::paintSection(p, rect, section);
            return;
        }
        p->save();
        p->fillRect(rect, brush.value<QBrush>());
        p->setPen(palette().color(QPalette::Mid));
        p->drawRect(rect.adjusted(0, 0, -1, -1));
        p->setPen(Qt::black);
        p->drawText(rect, Qt::AlignCenter, model()->headerData(section, Qt::Horizontal).toString());
        p->restore();
    }
};

}  // namespace

// Builds the widgets, connects them, restores the saved layout and ends with ShowDate(), which
// needs grids, labels and buttons in place. The clock is a member, so the clock label, today's
// mark and the grid options share one time source.
TfrmResSquash::TfrmResSquash(TData& data, int groupId, CourtGridHooks hooks, std::function<void(int, int)> lightRefresh, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data), groupId_(groupId), hooks_(std::move(hooks)), lightRefresh_(std::move(lightRefresh)),
      clock_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("frmResSquash"));
    watchApplicationQuit();
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    lbDate = new QLabel(this);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    top->addWidget(lbDate);
    DTP = new QDateEdit(this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    lbDate->setBuddy(DTP);
    top->addWidget(DTP);
    fcSearch = button(this, "fcSearch", top);
    cbAllday = new QCheckBox(this);
    cbAllday->setObjectName(QStringLiteral("cbAllday"));
    top->addWidget(cbAllday);
    cb2half = new QCheckBox(this);
    cb2half->setObjectName(QStringLiteral("cb2half"));
    top->addWidget(cb2half);
    top->addStretch();
    DateLabel1 = new QLabel(this);
    DateLabel1->setObjectName(QStringLiteral("DateLabel1"));
    top->addWidget(DateLabel1);
    root->addLayout(top);
    // The commands on a row of their own, so that the window stays narrow.
    auto* commands = new QHBoxLayout;
    BtRefresh = button(this, "BtRefresh", commands);
    btAct = button(this, "btAct", commands);
    btStatuses = button(this, "btStatuses", commands);
    btPaym = button(this, "btPaym", commands);
    btPrint = button(this, "btPrint", commands);
    commands->addStretch();
    root->addLayout(commands);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    const char* panelNames[] = {"Panel3", "Panel4", "Panel5", "Panel6"};
    for (int p = 0; p < kCourtPanels; ++p) {
        // Each grid sits in a panel of its own, because the splitter sizes panels and fillPanel()
        // hides a panel together with its grid.
        auto* panel = new QWidget(splitter);
        panel->setObjectName(QLatin1String(panelNames[p]));
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        auto* g = new QTableWidget(panel);
        g->setObjectName(QStringLiteral("ag%1").arg(p + 1));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The table's own selection is off: selected cells are a flag in grid_, painted as a
        // background by fillPanel(), and may be spread over several grids.
        g->setSelectionMode(QAbstractItemView::NoSelection);
        g->setItemDelegate(new CurrentCellFrame(g));
        // The court headers and the slot times stay in view however far the grid scrolls.
        auto* header = new CourtHeader(g);
        g->setHorizontalHeader(header);
        // A header made by hand is not clickable by default; without this sectionClicked never
        // comes and the lights cannot be switched from the headers.
        header->setSectionsClickable(true);
        header->setHighlightSections(false);
        QFont f = g->font();
        f.setBold(true);
        f.setPointSize(8);
        g->setFont(f);
        header->setFont(f);
        g->verticalHeader()->setFont(f);
        const QFontMetrics m(f);
        // Measured from the font with a floor of 24 pixels: a sample text 30 pixels wide gives 38,
        // one of 12 pixels gives 24.
        header->setDefaultSectionSize(std::max(24, m.horizontalAdvance(QStringLiteral("+*MM")) + 8));
        g->verticalHeader()->setDefaultSectionSize(std::max(21, m.height() + 6));
        g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        g->verticalHeader()->setMinimumWidth(std::max(36, m.horizontalAdvance(QStringLiteral("00:00")) + 10));
        g->setWordWrap(p < 2);
        g->setStyleSheet(QStringLiteral("QTableWidget { background: %1; }").arg(cssColor(int(kCourtNeutral))));
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        l->addWidget(g);
        splitter->addWidget(panel);
        panels_[p] = panel;
        grids_[p] = g;
        // Grid rows and columns are the panel's slots and courts from 0; the panel counts from 1.
        connect(g, &QTableWidget::cellClicked, this, [this, p](int r, int c) {
            // The click that brings the window to the front may arrive before its activation,
            // whose rebuild would undo it: it is taken again after that rebuild.
            if (isActiveWindow()) clickBeforeActivation_.reset();
            else clickBeforeActivation_ = std::array<int, 3>{p, r + 1, c + 1};
            cellClick(p, r + 1, c + 1);
        });
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, p](int r, int c) { cellDoubleClick(p, r + 1, c + 1); });
        // Row 0 stands for the header, which cellClick() sends on to headerClick().
        connect(header, &QHeaderView::sectionClicked, this, [this, p](int c) { cellClick(p, 0, c + 1); });
        connect(g, &QWidget::customContextMenuRequested, this, [this, p, g](const QPoint& at) {
            // The index is invalid beside and below the cells, so a right click there does
            // nothing.
            const QModelIndex i = g->indexAt(at);
            if (i.isValid()) cellRightClick(p, i.row() + 1, i.column() + 1);
        });
        // Sends the keys into the same three methods as the mouse, with the same step from 0 to 1,
        // so both follow the same rules.
        g->installEventFilter(new GridKeys(g, [this, p](int kind, int r, int c) {
            if (kind == 1) cellClick(p, r + 1, c + 1);
            else if (kind == 2) cellDoubleClick(p, r + 1, c + 1);
            else cellRightClick(p, r + 1, c + 1);
        }, [this, p] { applyColumnWidths(p); }));
    }
    root->addWidget(splitter, 1);

    auto* list = new QHBoxLayout;
    auto* listLeft = new QVBoxLayout;
    lbList = new QLabel(this);
    lbList->setObjectName(QStringLiteral("lbList"));
    listLeft->addWidget(lbList);
    DBGClients = new QTableWidget(this);
    DBGClients->setObjectName(QStringLiteral("DBGClients"));
    DBGClients->setColumnCount(3);
    DBGClients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGClients->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGClients->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGClients->verticalHeader()->hide();
    DBGClients->setColumnWidth(0, 150);
    DBGClients->setColumnWidth(1, 70);
    DBGClients->setColumnWidth(2, 80);
    DBGClients->setMaximumHeight(120);
    lbList->setBuddy(DBGClients);
    listLeft->addWidget(DBGClients);
    list->addLayout(listLeft, 1);
    auto* listButtons = new QVBoxLayout;
    btMoveSel = button(this, "btMoveSel", listButtons);
    btMoveAll = button(this, "btMoveAll", listButtons);
    btPlusVisit = button(this, "btPlusVisit", listButtons);
    listButtons->addStretch();
    list->addLayout(listButtons);
    LbHol = new QLabel(this);
    LbHol->setObjectName(QStringLiteral("LbHol"));
    QFont holFont = LbHol->font();
    holFont.setPixelSize(32);
    LbHol->setFont(holFont);
    LbHol->setStyleSheet(QStringLiteral("color: red"));
    LbHol->hide();
    list->addWidget(LbHol);
    root->addLayout(list);

    auto* bottom = new QHBoxLayout;
    weekdays = new QButtonGroup(this);
    weekdays->setExclusive(true);
    for (int i = 0; i < 7; ++i) {
        QPushButton* b = button(this, "", bottom);
        // button() got an empty name because the name depends on i. The id given to the group
        // below is the weekday index from 0 that ShowDate() and the click handler use.
        b->setObjectName(QStringLiteral("fci%1").arg(i + 1));
        b->setCheckable(true);
        weekdays->addButton(b, i);
    }
    shbToday = button(this, "shbToday", bottom);
    shbToday->setCheckable(true);
    bottom->addStretch();
    root->addLayout(bottom);
    bottom = new QHBoxLayout;
    fcWeekMinus = button(this, "fcWeekMinus", bottom);
    fcWeekMinus->setText(QStringLiteral("<"));
    lbWeek = new QLabel(this);
    lbWeek->setObjectName(QStringLiteral("lbWeek"));
    bottom->addWidget(lbWeek);
    neWeek = new QLineEdit(this);
    neWeek->setObjectName(QStringLiteral("neWeek"));
    neWeek->setMaxLength(2);
    neWeek->setMaximumWidth(40);
    lbWeek->setBuddy(neWeek);
    bottom->addWidget(neWeek);
    fcWeekPlus = button(this, "fcWeekPlus", bottom);
    fcWeekPlus->setText(QStringLiteral(">"));
    bottom->addStretch();
    fcCancel = button(this, "fcCancel", bottom);
    bbClose = button(this, "bbClose", bottom);
    root->addLayout(bottom);

    clockTimer = new QTimer(this);
    clockTimer->setObjectName(QStringLiteral("timerClock"));
    connect(clockTimer, &QTimer::timeout, this, [this] { DateLabel1->setText(clock_().time().toString(QStringLiteral("HH:mm:ss"))); });
    clockTimer->start(1000);

    connect(DTP, &QDateEdit::editingFinished, this, [this] { ShowDate(); });
    // A click in the popup calendar shows the day at once; editingFinished alone would come only
    // with Enter or when the box loses the focus.
    if (QCalendarWidget* calendar = DTP->calendarWidget()) connect(calendar, &QCalendarWidget::clicked, this, [this] { ShowDate(); });
    connect(cbAllday, &QCheckBox::clicked, this, [this] { ShowDate(); });
    connect(cb2half, &QCheckBox::clicked, this, [this] { applyHalfDay(); });
    connect(BtRefresh, &QPushButton::clicked, this, [this] { RefreshAll(); });
    connect(btAct, &QPushButton::clicked, this, [this] {
        // Tested again at the click, besides the button being hidden and disabled without the
        // right.
        if (!HasRight(40)) return;
        TfrmBookGrNames screen(data_, this);
        screen.exec();
        // Done whether or not something was changed, since this form is not asked about it.
        RebuildGrids();
    });
    connect(btStatuses, &QPushButton::clicked, this, [this] {
        TfrmRStatuses statuses(data_, this);
        statuses.exec();
        // The cells take the statuses' new colours and codes.
        if (statuses.changed()) RebuildGrids();
    });
    // The day list of the group's courts, always in the preview; one at a time.
    connect(btPrint, &QPushButton::clicked, this, [this] {
        // Static, so the flag is shared by all court grid windows: a second window cannot open the
        // preview while the first one shows it.
        static bool shown = false;
        if (shown) return;
        BusyFlag busy(shown);
        guarded([&] { PreviewTableReport(DayListReport(AllResourcesDayList(data_, groupId_, shownDate()), clock_()), QStringLiteral("QRResDayAll"), this); },
                kMsgReadFailed, lcDb());
    });
    // The bookings of the racket group's courts to pay, for every client.
    connect(btPaym, &QPushButton::clicked, this, [this] {
        TfrmReservPay pay(data_, true, false, 0, 0, this, clock_);
        pay.exec();
    });
    // The day's bookings of the group's courts by client, and the no-shows.
    connect(fcSearch, &QPushButton::clicked, this, [this] {
        TfrmdayShed noShows(data_, shownDate(), groupId_, this, clock_);
        noShows.exec();
    });
    // A member line double-clicked: the member on the main window.
    connect(DBGClients, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // showLines() stores the client number here for client type 0 and 0 for other types, so a
        // double click on those lines ends at the test below.
        const int member = DBGClients->item(r, 0) ? DBGClients->item(r, 0)->data(Qt::UserRole + 1).toInt() : 0;
        if (member <= 0 || !hooks_.showMember) return;
        // Out of the way first, so that the main window is not covered when it shows the member.
        showMinimized();
        hooks_.showMember(member);
    });
    connect(btMoveSel, &QPushButton::clicked, this, [this] { armMove(CourtMoveMode::Line); });
    connect(btMoveAll, &QPushButton::clicked, this, [this] { armMove(CourtMoveMode::All); });
    connect(btPlusVisit, &QPushButton::clicked, this, [this] { btPlusVisitClick(); });
    connect(fcCancel, &QPushButton::clicked, this, [this] { fcCancelClick(); });
    connect(bbClose, &QPushButton::clicked, this, [this] { showMinimized(); });
    connect(weekdays, &QButtonGroup::idClicked, this, [this](int tag) {
        // Stays in the shown week: with index 2 shown, button 4 goes two days on and button 0 two
        // days back. Setting the date rebuilds nothing by itself, so here as elsewhere ShowDate()
        // has to follow.
        DTP->setDate(shownDate().addDays(tag - WeekdayIndex(shownDate())));
        ShowDate();
    });
    connect(shbToday, &QPushButton::clicked, this, [this] {
        DTP->setDate(clock_().date());
        ShowDate();
    });
    connect(fcWeekMinus, &QPushButton::clicked, this, [this] {
        DTP->setDate(shownDate().addDays(-7));
        ShowDate();
    });
    connect(fcWeekPlus, &QPushButton::clicked, this, [this] {
        DTP->setDate(shownDate().addDays(7));
        ShowDate();
    });
    connect(neWeek, &QLineEdit::editingFinished, this, [this] { weekTyped(); });

    // Both name settings: two panels only, taller rows.
    const bool names = ws().NamesInRaqetSports || ws().CourtsNamesInRaq;
    // Hiding them here is not enough on its own: fillPanel() sets the visibility at each fill and
    // repeats the same condition.
    if (names) {
        panels_[2]->hide();
        panels_[3]->hide();
        for (int p = 0; p < 2; ++p) grids_[p]->verticalHeader()->setDefaultSectionSize(34);
    }
    btAct->setVisible(HasRight(40));
    btAct->setEnabled(HasRight(40));
    setWindowTitle(RacketGroupName(data_, groupId_));
    setCaptions();
    const QString s = section(groupId_);
    resize(IniReadInteger(s, QStringLiteral("RWidth"), 680), IniReadInteger(s, QStringLiteral("Rheight"), 560));
    move(IniReadInteger(s, QStringLiteral("RLeft"), 50), IniReadInteger(s, QStringLiteral("RTop"), 100));
    QList<int> widths;
    // Read under the same names saveLayout() writes, ag1 onwards; 140 serves a group without saved
    // widths.
    for (int p = 0; p < kCourtPanels; ++p) widths << IniReadInteger(s, QStringLiteral("ag%1").arg(p + 1), 140);
    splitter->setSizes(widths);
    DTP->setDate(clock_().date());
    ShowDate();
}

TfrmResSquash::~TfrmResSquash() {
    // The date and week boxes lose the focus while the window goes: their "editing finished"
    // must not rebuild a grid that is being destroyed.
    for (QWidget* box : std::initializer_list<QWidget*>{DTP, neWeek}) disconnect(box, nullptr, this, nullptr);
    // The child widgets still exist here, as QWidget's destructor deletes them later, so their
    // sizes can be read.
    saveLayout();
}

void TfrmResSquash::saveLayout() const {
    const QString s = section(groupId_);
    const QRect g = geometry();
    IniWriteInteger(s, QStringLiteral("RWidth"), g.width());
    IniWriteInteger(s, QStringLiteral("RHeight"), g.height());
    IniWriteInteger(s, QStringLiteral("RLeft"), g.left());
    IniWriteInteger(s, QStringLiteral("RTop"), g.top());
    for (int p = 0; p < kCourtPanels; ++p) IniWriteInteger(s, QStringLiteral("ag%1").arg(p + 1), panels_[p]->width());
}

void TfrmResSquash::setCaptions() {
    lbDate->setText(GetCaption(172));
    fcSearch->setText(GetCaption(28));
    cbAllday->setText(GetCaption(491));
    cb2half->setText(GetCaption(1414));
    BtRefresh->setText(GetCaption(410));
    btAct->setText(GetCaption(566));
    btStatuses->setText(GetCaption(1394));
    btPaym->setText(GetCaption(170));
    btPrint->setText(GetCaption(30));
    DBGClients->setHorizontalHeaderLabels({GetCaption(413), GetCaption(135), QString()});
    btMoveSel->setText(GetCaption(1457));
    btMoveAll->setText(GetCaption(1458));
    btPlusVisit->setText(QStringLiteral("+ ") + GetCaption(589));
    LbHol->setText(GetCaption(1236));
    for (int i = 0; i < 7; ++i) weekdays->button(i)->setText(GetCaption(957 + i));
    shbToday->setText(GetCaption(239));
    lbWeek->setText(GetCaption(531));
    fcCancel->setText(GetCaption(31));
    bbClose->setText(GetCaption(92));
}

QDate TfrmResSquash::shownDate() const { return DTP->date(); }

// The way to change the day from code: the date box and the grids change together.
void TfrmResSquash::setShownDate(const QDate& date) {
    DTP->setDate(date);
    ShowDate();
}

// Put together anew for each build, so a changed setting or check box takes effect at the next
// RebuildGrids().
CourtGridOptions TfrmResSquash::options() const {
    CourtGridOptions o;
    o.groupId = groupId_;
    o.date = shownDate();
    o.now = clock_();
    o.fromNow = cbAllday->isChecked();
    o.namesOn = ws().NamesInRaqetSports;
    o.courtNames = ws().CourtsNamesInRaq;
    return o;
}

// Shows the day in DTP: builds the grids first, then sets the today button, the weekday button and
// the week number to match. On a holiday it stops after the build and leaves these as they were.
void TfrmResSquash::ShowDate() {
    RebuildGrids();
    if (grid_.holiday()) return;
    const QDate d = shownDate();
    shbToday->setChecked(d == clock_().date());
    weekdays->button(WeekdayIndex(d))->setChecked(true);
    // This is the ISO week, so the first days of January can belong to the old year's last week: 1
    // January 2021 gives 53.
    weekNo_ = d.weekNumber();
    neWeek->setText(QString::number(weekNo_));
}

// Reads the whole day again and empties the client list, so selected cells are lost. It leaves
// moveMode_ alone: that is why a move armed on one day can still find its target after the user
// has gone to another.
void TfrmResSquash::RebuildGrids() {
    grid_.build(data_, options());
    LbHol->setVisible(grid_.holiday());
    clearLines();
    if (grid_.holiday()) {
        // They come back by themselves: at the next day that is no holiday, fillPanel() sets each
        // grid's visibility again.
        for (QTableWidget* g : grids_) g->hide();
        return;
    }
    fillAll();
    // Must follow fillAll(), because it scrolls to items that the fill creates.
    applyHalfDay();
}

// The full refresh, for the button and for each activation without an open booking dialog. Unlike
// RebuildGrids() it also minimises other windows and drops a pending move.
void TfrmResSquash::RefreshAll() {
    // The planner steps aside while a court grid is worked on.
    if (TfrmReserv* planner = TfrmReserv::instance(); planner && planner->isVisible() && !planner->isMinimized()) planner->showMinimized();
    minimiseShownWindows({QLatin1String(kManualDeskWindow)});
    moveMode_ = CourtMoveMode::None;
    unsetCursor();
    RebuildGrids();
}

// Used after the booking dialogs, the cancel and the visit. It goes through refreshSelected()
// instead of a rebuild and then fills the client list again if a slot is shown.
void TfrmResSquash::ShowChecked() {
    // A click remembered before the dialog must not be repeated by a later activation.
    clickBeforeActivation_.reset();
    grid_.refreshSelected(data_);
    fillAll();
    if (currentAtom_ != 0) showLines(currentAtom_);
}

void TfrmResSquash::fillAll() {
    for (int p = 0; p < kCourtPanels; ++p) fillPanel(p);
}

// Copies one panel of grid_ into its table, both headers included. Call it after any change to the
// panel's cells or lights, since the table does not watch the model.
void TfrmResSquash::fillPanel(int p) {
    QTableWidget* g = grids_[p];
    const CourtPanel& panel = grid_.panels()[p];
    // A panel without courts takes no room.
    panels_[p]->setVisible(panel.shown && !(p > 1 && (ws().NamesInRaqetSports || ws().CourtsNamesInRaq)));
    g->setVisible(panel.shown);
    if (!panel.shown) return;
    const int cols = static_cast<int>(panel.columns.size());
    const int rows = static_cast<int>(panel.rows.size());
    g->setColumnCount(cols);
    g->setRowCount(rows);
    for (int r = 0; r < rows; ++r) g->setVerticalHeaderItem(r, new QTableWidgetItem(panel.rows[r].toString(QStringLiteral("hh:mm"))));
    for (int c = 0; c < cols; ++c) {
        const CourtColumn& col = panel.columns[c];
        auto* h = new QTableWidgetItem(col.header);
        h->setBackground(QBrush(winColor(col.lightOn ? kCourtLightOn : kCourtNeutral)));
        g->setHorizontalHeaderItem(c, h);
        for (int r = 0; r < rows; ++r) {
            // The model takes the column first and counts from 1; g->item() below takes the row
            // first and counts from 0.
            const CourtCell* cell = panel.cell(c + 1, r + 1);
            QTableWidgetItem* it = g->item(r, c);
            // Items are kept from fill to fill; only cells that are new to the table get one.
            if (!it) {
                it = new QTableWidgetItem;
                g->setItem(r, c, it);
            }
            QString text = cell->text;
            // Of a CR LF pair the LF stays and breaks the line in the cell.
            text.remove(QLatin1Char('\r'));
            // A place without a slot on its court stays in the table as a blank cell with no
            // colour, and the click methods ignore it.
            it->setText(cell->exists ? text : QString());
            it->setBackground(cell->exists ? QBrush(winColor(cell->selected ? kCourtSelected : cell->color)) : QBrush());
            it->setForeground(cell->exists && cell->selected ? QBrush(Qt::white) : QBrush());
        }
    }
    g->horizontalHeader()->viewport()->update();
    applyColumnWidths(p);
}

// Shares a grid's width evenly among its courts, but only with a name setting on and for the first
// two panels. It runs after each fill and each resize of the grid.
void TfrmResSquash::applyColumnWidths(int p) {
    if (p >= static_cast<int>(grid_.panels().size())) return;  // not built yet
    const CourtPanel& panel = grid_.panels()[p];
    // A resize can arrive when the model already has new courts and the table still has the old
    // columns; the count test skips that moment. The test for no columns also keeps the division
    // below from dividing by zero.
    if (!(ws().NamesInRaqetSports || ws().CourtsNamesInRaq) || panel.columns.empty() || p > 1 || grids_[p]->columnCount() != static_cast<int>(panel.columns.size())) return;
    // 56 pixels are held back from the grid's width. A grid of 496 pixels with 4 courts gives (496
    // - 56) / 4 = 110 each; with very many courts the width stops at 24 and the grid scrolls.
    const int width = std::max(24, (grids_[p]->width() - 56) / static_cast<int>(panel.columns.size()));
    for (int c = 0; c < static_cast<int>(panel.columns.size()); ++c) grids_[p]->setColumnWidth(c, width);
}

void TfrmResSquash::applyHalfDay() {
    for (int p = 0; p < kCourtPanels; ++p) {
        QTableWidget* g = grids_[p];
        if (g->rowCount() < 1 || g->columnCount() < 1) continue;
        // The row brought to the top, counted from 0. With the box on, 20 slots give 21 / 2 - 1 =
        // 9, the tenth row, and 21 slots give 10; a single slot gives 0. With the box off the grid
        // goes back to its first row.
        const int top = cb2half->isChecked() ? std::max(0, (g->rowCount() + 1) / 2 - 1) : 0;
        g->scrollToItem(g->item(std::min(top, g->rowCount() - 1), 0), QAbstractItemView::PositionAtTop);
    }
}

void TfrmResSquash::clearLines() {
    lbList->clear();
    DBGClients->setRowCount(0);
    // 0 means that no slot is shown: armMove() then refuses, and ShowChecked() leaves the list
    // empty.
    currentAtom_ = 0;
}

// Lists the clients of one slot and makes it the current one. armMove() later takes its source
// from currentAtom_, so the list on screen and the slot to be moved are the same.
void TfrmResSquash::showLines(int atomId) {
    currentAtom_ = atomId;
    const std::vector<CourtListLine> lines = CourtSlotListLines(data_, atomId);
    DBGClients->setRowCount(static_cast<int>(lines.size()));
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const CourtListLine& l = lines[i];
        const QString cells[] = {l.cliName, l.cliTypeText, l.idMethod};
        for (int c = 0; c < 3; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            // The line's id is on all three cells of the row; armMove() reads it from the first to
            // move a single line.
            it->setData(Qt::UserRole, l.id);
            // 0 for the other client types keeps their number from being taken for a member's when
            // the line is double-clicked.
            it->setData(Qt::UserRole + 1, l.cliType == 0 ? l.cliNum : 0);
            DBGClients->setItem(i, c, it);
        }
    }
    if (!lines.empty()) DBGClients->selectRow(0);
}

// Gathers the selected cells of all panels in a fixed order: panel by panel, court by court, and
// down the slots of each court. Columns and rows are counted from 1, as in grid_, while the
// vectors behind them start at 0. The key carries the shown date, so it still names the right slot
// after the user has changed the day.
std::vector<TfrmResSquash::Selected> TfrmResSquash::collectSelection() const {
    std::vector<Selected> out;
    for (int p = 0; p < kCourtPanels; ++p) {
        const CourtPanel& panel = grid_.panels()[p];
        for (int c = 1; c <= static_cast<int>(panel.columns.size()); ++c)
            for (int r = 1; r <= static_cast<int>(panel.rows.size()); ++r)
                if (panel.cell(c, r)->selected) out.push_back({p, c, r, {panel.columns[c - 1].resId, shownDate(), panel.rows[r - 1]}});
    }
    return out;
}

// One entry for a cell, a header and a move's target. An armed move comes first, so while one is
// pending a click selects nothing and switches no light.
void TfrmResSquash::cellClick(int p, int row, int col) {
    if (moveMode_ != CourtMoveMode::None) {
        moveTarget(p, row, col);
        return;
    }
    if (row == 0) {
        if (col >= 1) headerClick(p, col);
        return;
    }
    CourtPanel& panel = grid_.panel(p);
    CourtCell* cell = panel.cell(col, row);
    if (!cell || !cell->exists) return;
    // A click selects and never deselects, so several cells are collected by clicking them one
    // after another; the right button takes one out again.
    cell->selected = true;
    fillPanel(p);
    const QTime start = panel.rows[row - 1];
    // A free slot may have no id yet. It gets one here, because showLines() and a later move need
    // it, and the cell keeps it for the next click.
    if (cell->atomId == 0) cell->atomId = EnsureCourtSlot(data_, {cell->resId, shownDate(), start}, panel.tick);
    showLines(cell->atomId);
    // All five texts go into one arg() call, which replaces them in a single pass: a court header
    // that contains "%1" is left as it is.
    lbList->setText(QStringLiteral("%1 %2 %3 %4 %5").arg(GetCaption(1406), QString::number(p + 1), GetCaption(721), panel.columns[col - 1].header,
                                                         start.toString(QStringLiteral("hh:mm"))));
}

// Takes the cell out of the selection. The client list stays, even if it belongs to this very
// slot.
void TfrmResSquash::cellRightClick(int p, int row, int col) {
    CourtCell* cell = grid_.panel(p).cell(col, row);
    if (!cell || !cell->exists) return;
    cell->selected = false;
    fillPanel(p);
}

// Switches the court's light after a question. The hook passes the new state to lightRefresh_,
// which the owner uses to reach the other windows; a window made without it updates itself.
void TfrmResSquash::headerClick(int p, int col) {
    const CourtPanel& panel = grid_.panels()[p];
    if (col < 1 || col > static_cast<int>(panel.columns.size())) return;
    const int resId = panel.columns[col - 1].resId;
    ResourceLightHooks hooks = plannerLightHooks(data_, [this](int id, int state) {
        if (lightRefresh_) lightRefresh_(id, state);
        else SetResourceLightState(id, state);
    });
    SwitchCourtLight(data_, resId, [] { return ConfirmMessage(kMsgSunBedLight) == mrYes; }, hooks);
    // Done whatever the switch came to, so that the header is painted from the refreshed state and
    // not from the click.
    grid_.refreshLight(data_, p, col);
    fillPanel(p);
    moveMode_ = CourtMoveMode::None;
    unsetCursor();
}

// Called for lights switched elsewhere. The panels are painted again only if grid_ returns true.
void TfrmResSquash::SetResourceLightState(int resId, int state) {
    if (grid_.setResourceLightState(resId, state)) fillAll();
}

// Opens the booking dialog for one selected cell or the multi-court dialog for several. With the
// mouse, the first click of the double click has already selected the cell; with the keyboard,
// Space has to come first, as Enter with nothing selected does nothing.
void TfrmResSquash::cellDoubleClick(int p, int row, int col) {
    clickBeforeActivation_.reset();
    // Both dialogs are opened without blocking, so this method can be reached again while one is
    // open; the pointers keep it to one at a time.
    if (dialog_ || multiDialog_ || moveMode_ != CourtMoveMode::None) return;
    const std::vector<Selected> sel = collectSelection();
    if (sel.empty()) return;
    if (sel.size() > 1) {
        // Several cells at once: every one of them, in the grid's order.
        std::vector<CourtCellRef> cells;
        for (const Selected& s : sel) cells.push_back({s.key.resId, s.key.start});
        multiDialog_ = new TfrmMulticellSquash(data_, shownDate(), std::move(cells), this);
        multiDialog_->setCurrentMember(member_);
        // Runs when the dialog ends, as open() returns at once. The pointer is cleared before the
        // refresh so that the window no longer counts as busy, and deleteLater() is used because
        // the dialog is still sending this signal. dialogFinished comes last, when the grid is up
        // to date.
        connect(multiDialog_, &QDialog::finished, this, [this] {
            TfrmMulticellSquash* d = multiDialog_;
            multiDialog_ = nullptr;
            if (d) d->deleteLater();
            ShowChecked();
            emit dialogFinished();
        });
        multiDialog_->open();
        return;
    }
    const CourtPanel& panel = grid_.panels()[p];
    const CourtCell* cell = panel.cell(col, row);
    if (!cell || !cell->exists) return;
    const QTime start = panel.rows[row - 1];
    // The slotKeys of every court of the row, so that their waiting lists can be shown together.
    std::vector<int> rowAtoms;
    // The courts of this panel only, skipping those that have no slot at this time.
    for (int c = 1; c <= static_cast<int>(panel.columns.size()); ++c)
        if (panel.cell(c, row)->exists) rowAtoms.push_back(EnsureCourtSlot(data_, {panel.columns[c - 1].resId, shownDate(), start}, panel.tick));
    const int atomId = EnsureCourtSlot(data_, {cell->resId, shownDate(), start}, panel.tick);
    dialog_ = new TfrmResCell(data_, atomId, panel.columns[col - 1].number, shownDate().toString(QStringLiteral("dd.MM.yyyy")),
                              start.toString(QStringLiteral("hh:mm")), true, standardPlannerAtomWrites(), this);
    dialog_->openForCourtRow(rowAtoms);
    // The finished handler below deletes the dialog; deleting it on close as well would give it
    // two owners.
    dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(dialog_, &QDialog::finished, this, [this] {
        TfrmResCell* d = dialog_;
        dialog_ = nullptr;
        if (d) d->deleteLater();
        ShowChecked();
        applyHalfDay();
        emit dialogFinished();
    });
    // With caller ID on, the dialog does not block the grid, so the user can go on working in the
    // window; otherwise it is modal to this window. The tests of dialog_ here and in changeEvent()
    // cover the first case.
    if (ws().UseCallerID) dialog_->show();
    else dialog_->open();
}

// First step of a move: remembers what is to be moved and waits for a click on the target, which
// cellClick() passes to moveTarget(). Needs a shown slot with at least one client line.
// RefreshAll() cancels the wait, a change of day does not.
void TfrmResSquash::armMove(CourtMoveMode mode) {
    if (currentAtom_ == 0 || DBGClients->rowCount() == 0) return;
    const std::vector<Selected> sel = collectSelection();
    // A block is placed by its columns and rows within one panel, so a selection across panels
    // cannot be moved. An empty selection passes: then the shown slot alone is moved.
    for (const Selected& s : sel)
        if (s.panel != sel.front().panel) {
            ShowInfoMessage(kMsgSelectionSpansGrids);
            return;
        }
    const std::optional<AtomRow> atom = ReadAtom(data_, currentAtom_);
    if (!atom) return;
    // Read from the slot itself, not from the selection, since the list may show a slot that is no
    // longer selected.
    moveSource_ = {atom->resId, atom->date, atom->start};
    const int row = DBGClients->currentRow() >= 0 ? DBGClients->currentRow() : 0;
    moveLine_ = DBGClients->item(row, 0) ? DBGClients->item(row, 0)->data(Qt::UserRole).toInt() : 0;
    // Kept as a copy, because a change of day rebuilds grid_ and the cells selected in it are
    // gone.
    moveSelection_ = sel;
    savedDate_ = atom->date;
    moveMode_ = mode;
    setCursor(Qt::DragMoveCursor);
}

// Second step of a move: takes the clicked cell as the target, writes the move and returns to the
// day it started from.
void TfrmResSquash::moveTarget(int p, int row, int col) {
    CourtPanel& panel = grid_.panel(p);
    const CourtCell* target = panel.cell(col, row);
    if (!target || !target->exists) return;  // the move stays armed
    const CourtMoveMode mode = moveMode_;
    // Disarmed before anything is written or shown, so that a move that fails or does not fit is
    // over, and the next click selects again.
    moveMode_ = CourtMoveMode::None;
    unsetCursor();
    const CourtSlotKey to{target->resId, shownDate(), panel.rows[row - 1]};
    CourtMoveResult result;
    // Two or more selected cells move as a block, and then moveMode_ and moveLine_ play no part.
    // With one or none, MoveCourtSlot moves the slot that was shown when the move was armed.
    const bool block = moveSelection_.size() > 1;
    if (block) {
        std::vector<CourtCellPos> from;
        // Positions only, without the panel, so the block can be tried in a panel other than the
        // one it came from.
        for (const Selected& s : moveSelection_) from.push_back({s.col, s.row});
        const auto landing = FitCourtBlock(panel, from, {col, row});
        if (!landing) {
            ShowInfoMessage(kMsgBlockDoesNotFit);
            return;
        }
        std::vector<std::pair<CourtSlotKey, CourtSlotKey>> moves;
        for (std::size_t i = 0; i < landing->size(); ++i) {
            const CourtCellPos& at = (*landing)[i];
            // landing[i] belongs to moveSelection_[i], so the order must not change between the
            // two. The positions count from 1, the vectors from 0.
            moves.push_back({moveSelection_[i].key, {panel.columns[at.col - 1].resId, shownDate(), panel.rows[at.row - 1]}});
        }
        result = MoveCourtBlock(data_, moves, panel.tick);
    } else {
        result = MoveCourtSlot(data_, moveSource_, mode, moveLine_, to, panel.tick);
    }
    // 0 means there is nothing to tell; the grids are read again in either case.
    if (result.message != 0) ShowInfoMessage(result.message);
    clearLines();
    // A slot taken from the 3rd and dropped on the 5th brings the 3rd back on screen. Both
    // branches rebuild the grids once.
    if (shownDate() != savedDate_) setShownDate(savedDate_);
    else RebuildGrids();
}

void TfrmResSquash::fcCancelClick() {
    const std::vector<Selected> sel = collectSelection();
    if (sel.empty()) return;
    if (ConfirmMessage(kMsgConfirmCancelSlots) != mrYes) return;
    std::vector<CourtSlotKey> slotKeys;
    for (const Selected& s : sel) slotKeys.push_back(s.key);
    // A negative result means the cancel cannot be done here. The cells are refreshed after it
    // too.
    if (CancelCourtSlots(data_, slotKeys, hooks_) < 0) ShowInfoMessage(kMsgNotAvailable);
    ShowChecked();
}

// Marks a visit for the selected slots. It works like fcCancelClick() but asks no question first.
void TfrmResSquash::btPlusVisitClick() {
    const std::vector<Selected> sel = collectSelection();
    if (sel.empty()) return;
    std::vector<CourtSlotKey> slotKeys;
    for (const Selected& s : sel) slotKeys.push_back(s.key);
    if (VisitCourtSlots(data_, slotKeys, hooks_) < 0) ShowInfoMessage(kMsgNotAvailable);
    ShowChecked();
}

// Enter and leaving the box both end up here, even when nothing was typed.
void TfrmResSquash::weekTyped() {
    const std::optional<QDate> day = DateForWeekNumber(shownDate(), neWeek->text());
    if (!day) {
        // A text that gives no week is replaced by the shown week's number, which ShowDate()
        // writes back.
        ShowDate();
        return;
    }
    // Without this test, merely leaving the box would rebuild the grids and lose the selected
    // cells.
    if (*day != shownDate()) {
        DTP->setDate(*day);
        ShowDate();
    }
}

void TfrmResSquash::closeEvent(QCloseEvent* e) {
    // The window lives as long as the program: closing only minimises it, except when the
    // application quits (a refused close would cancel the quit and the program would not end).
    if (applicationQuitting()) {
        e->accept();
        return;
    }
    // Ignoring the event keeps the window and its grid alive; it is only put on the task bar.
    e->ignore();
    showMinimized();
}

void TfrmResSquash::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Every activation reads the day again and drops a pending move.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || dialog_) return;
    // Taken out and cleared in one step, before the refresh, so that the click is repeated once
    // and not at the next activation too.
    const std::optional<std::array<int, 3>> click = std::exchange(clickBeforeActivation_, std::nullopt);
    RefreshAll();
    // The rebuild has dropped the selection made by this click, so it is done again on the new
    // cells. RefreshAll() has also ended a pending move, so the click selects and does not move.
    if (click) cellClick((*click)[0], (*click)[1], (*click)[2]);
}

}  // namespace vd
