/*
 * Shows the bookable slots of one day, as a grid of resources against slot times or as a list, and
 * turns a touch into a booking. RefreshGrid reads the group, date and hide-past choice from the
 * hidden controls of Panel3, builds grid_ and lets its verticalMode decide which of the two tables
 * appears. A touch runs through cellClicked or listBookClicked to the booking functions, with the
 * questions, messages and tickets supplied by hooks. Their outcome then refreshes the view, offers
 * the following slot or ends the screen through finish. Because a booking can close the screen,
 * code that goes on after one first checks s_dayGrid or the outcome.
 */
#include "reservations/ui/kiosk_day_grid_form.h"
#include "reservations/ui/reservation_ticket_printer.h"
#include "reservations/ui/kiosk_booking_hooks.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/manual_access.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "reservations/kiosk_menu.h"
#include "reservations/kiosk_session.h"
#include "reservations/ui/kiosk_calendar_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

Q_LOGGING_CATEGORY(lcKioskDayGrid, "veldesk.reservations.kioskdaygrid")

namespace {

// The screen built last, not owned here. The constructor sets it and the destructor clears it, and
// cellClicked and finish compare it with this to learn whether the screen is still the open one.
TfrmCliActRes* s_dayGrid = nullptr;

// Caption numbers for GetCaptionNative, so the texts follow the member's language. kCaptionDate
// serves both the hidden date label and the list's date column.
constexpr int kCaptionForm = 8;
constexpr int kCaptionBookGroup = 476;
constexpr int kCaptionDate = 172;
constexpr int kCaptionAll = 240;
constexpr int kCaptionFromNow = 491;
constexpr int kCaptionFinish = 732;
constexpr int kCaptionName = 721;
constexpr int kCaptionStart = 483;
constexpr int kCaptionCapacity = 88;
constexpr int kCaptionBooked = 203;
constexpr int kCaptionFree = 827;
constexpr int kCaptionRoom = 672;

// The list's columns.
enum ListColumn { lcName, lcDate, lcStart, lcCapacity, lcBooked, lcFree, lcRoom, lcBook, lcCount };

QColor tcolor(unsigned v) { return colorFromWindows(int(v)); }

// Item data role under which showGrid leaves the coach's colour. A cell without a coach has no
// such data, which reads back as 0 and gets no frame.
constexpr int kCoachRole = Qt::UserRole + 1;

// The slot's coach as a thick frame in his colour.
class CoachFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints first, so that the frame lies over the cell's background and text
    // instead of under them.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, option, index);
        const unsigned coach = index.data(kCoachRole).toUInt();
        if (coach == 0) return;
        p->save();
        p->setPen(QPen(tcolor(coach), 5));
        // The pen is 5 pixels wide and centred on the outline, so the rectangle is pulled in to
        // keep the whole stroke inside the cell. In a cell of 100 by 50 the vertical lines run at
        // x = 2 and x = 97 and cover pixels 0 to 4 and 95 to 99.
        p->drawRect(option.rect.adjusted(2, 2, -3, -3));
        p->restore();
    }
};

QString formatted(int message, const QStringList& args, int lang) {
    // Each place filled by its own number: a text that lacks one still shows the others. The
    // message that sends the member to the desk (no cash session) speaks to the desk, in the
    // workstation's language.
    QString t = message == kMsgClubCardNeedsCashSession ? GetMessageText(message) : GetMessageTextNative(message, lang);
    // Counts down from the highest place, because replacing "%1" first would also eat the start of
    // "%10".
    for (int i = int(args.size()); i >= 1; --i) t.replace(QStringLiteral("%") + QString::number(i), args[i - 1]);
    return t;
}

}  // namespace

// Builds both tables at once and leaves it to RefreshGrid to show one of them. The session is held
// by reference and must outlive the screen; the group list is taken over by value.
TfrmCliActRes::TfrmCliActRes(TData& data, KioskSession& session, std::vector<int> choiceGroups, QWidget* parent,
                             std::function<QDateTime()> clockTime, int mode)
    : QDialog(parent), data_(data), session_(session), choiceGroups_(std::move(choiceGroups)), now_(std::move(clockTime)), mode_(mode) {
    s_dayGrid = this;
    setObjectName(QStringLiteral("frmCliActRes"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(1000, 700);
    const WorkstationSettings& s = ws();
    const int lang = session_.memberLanguage;
    setWindowTitle(GetCaptionNative(kCaptionForm, lang));
    setStyleSheet(QStringLiteral("QDialog#frmCliActRes { background: %1; }").arg(cssColor(s.GridHeaderColor)));
    auto* root = new QVBoxLayout(this);

    // The day shown.
    auto* head = new QHBoxLayout;
    lbWDay = new QLabel(KioskWeekdayCaption(session_.ChosenDate.dayOfWeek(), lang), this);
    lbWDay->setObjectName(QStringLiteral("lbWDay"));
    lbRDate = new QLabel(QLocale().toString(session_.ChosenDate, QLocale::ShortFormat), this);
    lbRDate->setObjectName(QStringLiteral("lbRDate"));
    auto* lbTime = new QLabel(QLocale().toString(now().time(), QLocale::ShortFormat), this);
    lbTime->setObjectName(QStringLiteral("lbTime"));
    auto* clock = new QTimer(this);
    // The label is the connection's context object, so the timer stops calling the lambda once the
    // label is gone. The time comes from now(), so a clock passed in by the caller shows here as
    // well.
    connect(clock, &QTimer::timeout, lbTime, [this, lbTime] { lbTime->setText(QLocale().toString(now().time(), QLocale::ShortFormat)); });
    clock->start(1000);
    for (QLabel* l : {lbWDay, lbRDate, lbTime}) {
        l->setStyleSheet(QStringLiteral("color: %1; font: bold 16px;").arg(cssColor(s.CheckinClockColor)));
        head->addWidget(l);
    }
    head->addStretch();
    root->addLayout(head);

    // The state the screen is built from; never shown.
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* pl = new QHBoxLayout(Panel3);
    lbBookGroup = new QLabel(GetCaptionNative(kCaptionBookGroup, lang), Panel3);
    lbBookGroup->setObjectName(QStringLiteral("lbBookGroup"));
    DBLCGroup = new QComboBox(Panel3);
    DBLCGroup->setObjectName(QStringLiteral("DBLCGroup"));
    // The first entry carries group id 0 and stands for no particular group. The btAll handler and
    // a session group that is not in the list both fall back to it, so it must stay at index 0.
    DBLCGroup->addItem(QString(), 0);
    for (const KioskGroupRow& g : ReadKioskGroups(data_)) DBLCGroup->addItem(g.name, g.id);
    lbDate = new QLabel(GetCaptionNative(kCaptionDate, lang), Panel3);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    DTP = new QDateEdit(session_.ChosenDate, Panel3);
    DTP->setObjectName(QStringLiteral("DTP"));
    cbAllday = new QCheckBox(GetCaptionNative(kCaptionFromNow, lang), Panel3);
    cbAllday->setObjectName(QStringLiteral("cbAllday"));
    // Past slots are hidden from the start: RefreshGrid and listOptions copy this state into
    // hidePast.
    cbAllday->setChecked(true);
    btAll = new QPushButton(GetCaptionNative(kCaptionAll, lang), Panel3);
    btAll->setObjectName(QStringLiteral("btAll"));
    // The element type is spelled out because the controls are of different classes and a plain
    // braced list could not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{lbBookGroup, DBLCGroup, lbDate, DTP, cbAllday, btAll}) pl->addWidget(w);
    Panel3->setVisible(false);
    root->addWidget(Panel3);

    // The grid.
    asg = new QTableWidget(this);
    asg->setObjectName(QStringLiteral("asg"));
    asg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    asg->setSelectionMode(QAbstractItemView::SingleSelection);
    asg->horizontalHeader()->setVisible(false);
    asg->verticalHeader()->setVisible(false);
    asg->horizontalHeader()->setDefaultSectionSize(100);
    asg->verticalHeader()->setDefaultSectionSize(50);
    asg->setStyleSheet(QStringLiteral("QTableWidget { background: %1; gridline-color: yellow; font: bold 16px; } "
                                      "QTableWidget::item:selected { background: yellow; color: black; }")
                           .arg(cssColor(s.PanelColor)));
    asg->setItemDelegate(new CoachFrameDelegate(asg));
    connect(asg, &QTableWidget::cellClicked, this, [this](int row, int col) { cellClicked(row, col); });
    root->addWidget(asg, 1);

    // The list and its buttons.
    auto* listRow = new QHBoxLayout;
    dxDBVert = new QTableWidget(this);
    dxDBVert->setObjectName(QStringLiteral("dxDBVert"));
    dxDBVert->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBVert->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBVert->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBVert->verticalHeader()->setVisible(false);
    dxDBVert->verticalHeader()->setDefaultSectionSize(60);
    dxDBVert->setColumnCount(lcCount);
    // The labels follow the order of ListColumn, and the Book column has an empty heading. A new
    // column needs its place in the enum, here and in the texts of showList.
    dxDBVert->setHorizontalHeaderLabels({GetCaptionNative(kCaptionName, lang), GetCaptionNative(kCaptionDate, lang),
                                         GetCaptionNative(kCaptionStart, lang), GetCaptionNative(kCaptionCapacity, lang),
                                         GetCaptionNative(kCaptionBooked, lang), GetCaptionNative(kCaptionFree, lang),
                                         GetCaptionNative(kCaptionRoom, lang), QString()});
    // The list's widths as designed; a screen narrower than 900 pixels gets narrower columns and
    // smaller fonts.
    const bool narrow = screen() && screen()->geometry().width() < 900;
    // On a narrow screen the widths drop from 300 to 200, from 200 to 100 and from 160 to 120.
    // Each product is taken before the division, since 2 / 3 alone would be 0 in integers.
    dxDBVert->setColumnWidth(lcName, narrow ? 300 * 2 / 3 : 300);
    dxDBVert->setColumnWidth(lcRoom, narrow ? 200 / 2 : 200);
    dxDBVert->setColumnWidth(lcBook, narrow ? 160 * 3 / 4 : 160);
    const int listFont = narrow ? 12 : 24;
    const int headerFont = narrow ? 10 : 16;
    // These three columns depend on the workstation's settings alone and are set once; showList
    // later switches only the date and room columns.
    dxDBVert->setColumnHidden(lcCapacity, !s.CapacityVis);
    dxDBVert->setColumnHidden(lcBooked, !s.BookedVis);
    dxDBVert->setColumnHidden(lcFree, !s.FreeVis);
    // The arg with two strings fills %1 and %2 together, and each later arg takes the lowest
    // number left: %3 the list font, %4 the header font, %5 the selection colour. The order of the
    // calls therefore matters.
    dxDBVert->setStyleSheet(QStringLiteral("QTableWidget { background: %1; font: bold %3px Arial; color: white; } "
                                           "QHeaderView::section { background: %2; font: bold %4px Arial; color: white; } "
                                           "QTableWidget::item:selected { background: %5; }")
                                .arg(cssColor(s.PanelColor), cssColor(s.GridHeaderColor))
                                .arg(listFont)
                                .arg(headerFont)
                                .arg(cssColor(int(kKioskListCurrent))));
    // A touch on another column merely selects the line; only the Book cell starts a booking.
    connect(dxDBVert, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == lcBook) listBookClicked(row);
    });
    listRow->addWidget(dxDBVert, 1);
    auto* listButtons = new QVBoxLayout;
    fcUp = new QPushButton(QStringLiteral("\u25B2"), this);
    fcUp->setObjectName(QStringLiteral("fcUp"));
    fcDown = new QPushButton(QStringLiteral("\u25BC"), this);
    fcDown->setObjectName(QStringLiteral("fcDown"));
    fcBook = new QPushButton(GetCaptionNative(kCaptionListBook, lang), this);
    fcBook->setObjectName(QStringLiteral("fcBook"));
    fcBook->setVisible(false);
    for (QPushButton* b : {fcUp, fcDown}) {
        b->setMinimumSize(80, 80);
        b->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(s.CheckinClockColor)));
        listButtons->addWidget(b);
    }
    listButtons->addWidget(fcBook);
    listButtons->addStretch();
    listRow->addLayout(listButtons);
    root->addLayout(listRow, 1);
    // Steps beyond either end are ignored. With no current row, currentRow is -1, so down goes to
    // row 0 and up, giving -2, does nothing.
    const auto moveList = [this](int by) {
        const int to = dxDBVert->currentRow() + by;
        if (to >= 0 && to < dxDBVert->rowCount()) dxDBVert->selectRow(to);
    };
    connect(fcUp, &QPushButton::clicked, this, [moveList] { moveList(-1); });
    connect(fcDown, &QPushButton::clicked, this, [moveList] { moveList(1); });
    connect(fcBook, &QPushButton::clicked, this, [this] { listBookClicked(dxDBVert->currentRow()); });

    auto* nav = new QHBoxLayout;
    bbBack = new QPushButton(QStringLiteral("<<"), this);
    bbBack->setObjectName(QStringLiteral("bbBack"));
    shbFin = new QPushButton(GetCaptionNative(kCaptionFinish, lang), this);
    shbFin->setObjectName(QStringLiteral("shbFin"));
    shbFin->setStyleSheet(QStringLiteral("background: red; color: white; font: bold 16px;"));
    for (QPushButton* b : {bbBack, shbFin}) b->setMinimumSize(120, 60);
    nav->addWidget(bbBack);
    nav->addStretch();
    nav->addWidget(shbFin);
    root->addLayout(nav);
    // Back leaves this screen alone, while the finish button below closes the kiosk's booking
    // screens together, as the session's mode requires.
    connect(bbBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(shbFin, &QPushButton::clicked, this, [this] { CloseKioskScreens(session_); });

    // setCurrentIndex does not emit activated, so the grid has to be refreshed explicitly here.
    connect(btAll, &QPushButton::clicked, this, [this] {
        DBLCGroup->setCurrentIndex(0);
        RefreshGrid();
    });
    // activated and clicked answer to the user only, so setting these controls from code leaves
    // the grid as it is. dateChanged also fires when code sets the date.
    connect(DBLCGroup, &QComboBox::activated, this, [this](int) { RefreshGrid(); });
    connect(cbAllday, &QCheckBox::clicked, this, [this] { RefreshGrid(); });
    connect(DTP, &QDateEdit::dateChanged, this, [this](const QDate&) { RefreshGrid(); });

    setTabOrder(asg, dxDBVert);
    setTabOrder(dxDBVert, fcUp);
    setTabOrder(fcUp, fcDown);
    setTabOrder(fcDown, bbBack);
    setTabOrder(bbBack, shbFin);

    // findData gives -1 for a group that is not offered, which becomes entry 0. The group must be
    // selected before the first RefreshGrid, which reads it from the combo box.
    const int at = DBLCGroup->findData(session_.ChosenGroup);
    DBLCGroup->setCurrentIndex(at < 0 ? 0 : at);
    guarded([&] { RefreshGrid(); }, kMsgActionFailed, lcKioskDayGrid());
    asg->setFocus();
}

TfrmCliActRes::~TfrmCliActRes() {
    // A newer screen may have taken over the pointer before this one is destroyed, so only its own
    // registration is cleared.
    if (s_dayGrid == this) s_dayGrid = nullptr;
}

// Here the mode comes before the clock, while the constructor takes them the other way round. The
// caller owns the screen returned.
std::unique_ptr<TfrmCliActRes> TfrmCliActRes::CreateWithMode(TData& data, KioskSession& session, std::vector<int> choiceGroups,
                                                             QWidget* parent, int mode, std::function<QDateTime()> now) {
    return std::make_unique<TfrmCliActRes>(data, session, std::move(choiceGroups), parent, std::move(now), mode);
}

TfrmCliActRes* TfrmCliActRes::instance() { return s_dayGrid; }

// Starts from the session's options and overrides group, date and hide-past with the state of the
// hidden controls. verticalMode may be asked only after build, which is given these options.
void TfrmCliActRes::RefreshGrid() {
    KioskDayGridOptions o = KioskDayGridOptionsOf(session_, now(), mode_);
    o.groupId = DBLCGroup->currentData().toInt();
    o.date = DTP->date();
    o.hidePast = cbAllday->isChecked();
    grid_.build(data_, o);
    if (grid_.verticalMode()) {
        list_ = BuildKioskDayList(data_, listOptions());
        showList();
    } else {
        // Empties the lines of an earlier list, so that listBookClicked finds no line to book
        // while the grid is shown.
        list_.clear();
        showGrid();
    }
}

void TfrmCliActRes::showGrid() {
    asg->setVisible(true);
    dxDBVert->setVisible(false);
    fcUp->setVisible(false);
    fcDown->setVisible(false);
    fcBook->setVisible(false);
    asg->clear();
    asg->setRowCount(grid_.rowCount());
    // Keeps at least two columns, the names and one more, so the loop below asks grid_ for column
    // 1 even when the grid has fewer.
    asg->setColumnCount(std::max(2, grid_.colCount()));
    asg->setColumnWidth(0, 200);
    for (int r = 0; r < grid_.rowCount(); ++r) {
        for (int c = 0; c < asg->columnCount(); ++c) {
            // grid_ takes the column first and the row second, whereas the table widget takes the
            // row first. Swapped arguments would compile and show the wrong cells.
            auto* item = new QTableWidgetItem(grid_.cellText(c, r));
            const KioskCellPaint p = grid_.paint(c, r);
            if (!p.gridDefault) {
                item->setBackground(tcolor(p.brush));
                item->setForeground(tcolor(p.font));
            } else if (c == 0) {
                item->setForeground(QColor(0x00, 0xFF, 0xFF));  // the names of the fixed column in aqua
            }
            if (const unsigned coach = grid_.coachColour(c, r)) item->setData(kCoachRole, coach);
            item->setTextAlignment(c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            asg->setItem(r, c, item);
        }
    }
}

void TfrmCliActRes::showList() {
    asg->setVisible(false);
    dxDBVert->setVisible(true);
    fcUp->setVisible(true);
    fcDown->setVisible(true);
    bool subscr = false;
    // One line on another day than the one chosen is enough to show the date column and hide the
    // room. With 5 March chosen, lines for 5 and 12 March show dates; lines for 5 March alone show
    // rooms.
    for (const KioskListLine& l : list_) subscr = subscr || l.resDate != DTP->date();
    dxDBVert->setColumnHidden(lcDate, !subscr);
    dxDBVert->setColumnHidden(lcRoom, subscr);
    dxDBVert->setRowCount(int(list_.size()));
    for (int r = 0; r < int(list_.size()); ++r) {
        const KioskListLine& l = list_[size_t(r)];
        // The texts stand in ListColumn order, because the loop below indexes them by column. A
        // missing maximum or free count stays blank, so that it cannot be mistaken for 0.
        const QStringList texts{l.name,
                                QLocale().toString(l.resDate, QLocale::ShortFormat),
                                l.start.toString(QStringLiteral("HH:mm")),
                                l.qtyMax ? QString::number(*l.qtyMax) : QString(),
                                QString::number(l.booked),
                                l.free ? QString::number(*l.free) : QString(),
                                l.room,
                                l.book};
        for (int c = 0; c < lcCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == lcBook) {
                const KioskListPaint p = KioskListBookColour(l);
                item->setBackground(tcolor(p.brush));
                item->setForeground(tcolor(p.font));
            } else {
                item->setBackground(tcolor(kKioskListCell));
                item->setForeground(tcolor(kKioskListWhite));
            }
            dxDBVert->setItem(r, c, item);
        }
    }
    // Gives the arrow buttons and the Enter key a line to start from.
    if (!list_.empty()) dxDBVert->selectRow(0);
}

// Copies the kiosk's own hooks and replaces the questions, messages and tickets with this
// screen's. It is made anew for each use, so the language is the session's at that moment. The
// ticket hooks capture this and must not outlive the screen.
KioskBookingHooks TfrmCliActRes::hooks() {
    KioskBookingHooks h = kioskHooks;
    const int lang = session_.memberLanguage;
    h.askYesNo = [lang](int message, const QStringList& args) {
        MessageBoxPlan p = planConfirmMessage(message);
        // Overrides the plan's own show flag, so the question is put to the member whatever the
        // plan says.
        p.show = true;
        p.text = formatted(message, args, lang);
        // Any answer other than 6 counts as a No, which ends the offer of following slots.
        return ShowMessagePlan(p) == 6;
    };
    h.tell = [lang](int message, const QStringList& args) {
        MessageBoxPlan p = planInfoMessage(message);
        p.show = true;
        p.text = formatted(message, args, lang);
        ShowMessagePlan(p);
    };
    h.printReservationTicket = [this](TData& data, int lineId) {
        if (!KioskLineTicketBlocked(data, lineId)) PrintBookingTicket(data, lineId, QString(), now(), WithoutPrinter::Log, this);
    };
    h.printTanningTicket = [this](TData& data, int lineId) { PrintTanningTicketOfLine(data, lineId, WithoutPrinter::Log, this); };
    // A resource's options are chosen on the kiosk's option window, in the member's language.
    if (!h.chooseOption) h.chooseOption = kioskScreenBookingHooks(session_, this, {}, {}).chooseOption;
    return h;
}

// Returns true only if the booking was made and the screen stays open. False can also mean a
// booking that closed the screens, so the caller must check s_dayGrid before taking it for a
// refusal.
bool TfrmCliActRes::bookCell(int row, int col, bool nextSlot) {
    if (row < 0 || row >= grid_.rowCount()) return false;
    // This may refer into grid_, which RefreshGrid rebuilds; do not read it after a refresh.
    const RowInfo& info = grid_.rowInfo(row);
    KioskCellTarget t;
    t.text = grid_.cellText(col, row);
    t.column = col;
    // A time row belongs to no resource, so it goes to BookKioskCell with resource 0 and an
    // invalid start time.
    t.resId = info.IsTimeRow ? 0 : info.ResID;
    t.rowName = grid_.cellText(0, row);
    t.date = grid_.options().date;
    t.start = info.IsTimeRow ? QTime() : grid_.slotStart(col, row);
    // The length is held as a time of day and becomes minutes: 00:45 is 2,700,000 ms, divided by
    // 60,000 gives 45. An invalid length becomes 0.
    t.slotLength = info.SlotLen.isValid() ? info.SlotLen.msecsSinceStartOfDay() / 60000 : 0;
    t.sunbed = mode_ != 0;
    KioskBookingContext ctx;
    ctx.nextSlotBooking = nextSlot;
    ctx.atDesk = atDesk;
    const KioskBookingOutcome out = BookKioskCell(data_, session_, t, hooks(), now(), ctx);
    if (out.refreshGrid) {
        RefreshGrid();
    } else if (!info.IsTimeRow && col > 0) {
        // Without a full refresh only the touched cell is read again and repainted. The names in
        // column 0 and the time rows are left alone.
        grid_.GetCellText(data_, col, row);
        if (QTableWidgetItem* item = asg->item(row, col)) {
            item->setText(grid_.cellText(col, row));
            const KioskCellPaint p = grid_.paint(col, row);
            item->setBackground(tcolor(p.brush));
            item->setForeground(tcolor(p.font));
        }
    }
    if (out.closeScreens || out.logOff) {
        finish(out, out.booked);
        return false;
    }
    return out.booked;
}

// Which screens CloseKioskScreens closes depends on the session's mode, so it runs before onLogOff
// can touch the session. The screen is rejected here only if it is still the registered one.
void TfrmCliActRes::finish(const KioskBookingOutcome& out, bool) {
    CloseKioskScreens(session_);
    if (s_dayGrid == this) reject();
    if (out.logOff && onLogOff) onLogOff();
}

void TfrmCliActRes::cellClicked(int row, int col) {
    guarded([&] {
        bool lastBooked = bookCell(row, col, false);
        if (s_dayGrid != this) return;  // the booking closed the screens itself
        // The following slots follow a booking made: after a refusal or a No there is nothing to
        // follow, and a refused following slot ends the offer.
        if (lastBooked && !session_.JoinMode && !session_.ShiftMode) {
            // Following slots of a resource that offers them, while the member says yes.
            for (int k = col + 1; k < grid_.colCount(); ++k) {
                // The offer runs cell by cell to the right and stops at the first one that does
                // not qualify. After a booking in column 3, column 4 is asked about, with the time
                // taken from the row's own time row.
                if (!KioskCellOffersNextSlot(grid_, row, k)) break;
                const QString time = grid_.cellText(k, grid_.rowInfo(row).TimeRow);
                if (!hooks().askYesNo(kMsgBookNextSlot, {time})) break;
                // lastBooked now holds the result of this slot. After a No it keeps the true of
                // the slot before; after a refused slot it is false, and KioskGridExit receives
                // that value.
                lastBooked = bookCell(row, k, true);
                if (s_dayGrid != this) return;
                if (!lastBooked) break;
            }
        }
        // Once the touch is done: log off or close the screens as the workstation is set up.
        const KioskScreenExit exit = KioskGridExit(session_, lastBooked);
        if (exit.closeScreens || exit.logOff) {
            KioskBookingOutcome out;
            out.closeScreens = exit.closeScreens;
            out.logOff = exit.logOff;
            finish(out, true);
        }
    }, kMsgActionFailed, lcKioskDayGrid());
}

void TfrmCliActRes::listBookClicked(int line) {
    // Also catches the -1 that currentRow gives when no line is selected.
    if (line < 0 || line >= int(list_.size())) return;
    // A copy, because RefreshGrid replaces list_ while the loop still needs the line to find the
    // next slot.
    KioskListLine l = list_[size_t(line)];
    if (!KioskListLineBookable(l)) return;
    guarded([&] {
        KioskBookingContext ctx;
        ctx.atDesk = atDesk;
        for (;;) {
            const KioskBookingOutcome out = BookKioskListSlot(data_, session_, l.atomId, l.takeOver, hooks(), now(), ctx);
            if (out.closeScreens || out.logOff) {
                finish(out, out.booked);
                return;
            }
            // Runs after a refusal too, so the list shows the present state of the bookings either
            // way.
            RefreshGrid();
            if (!out.booked) return;
            // The following slot of a resource that offers it, while the member says yes.
            const std::optional<KioskListLine> next = NextListSlot(data_, l, listOptions());
            if (!next || !hooks().askYesNo(kMsgBookNextSlot, {next->start.toString(QStringLiteral("HH:mm"))})) return;
            // Each following slot of the list is a booking of its own: confirmed, and the joinable
            // court's notice told, as the first.
            l = *next;
        }
    }, kMsgActionFailed, lcKioskDayGrid());
}

// Used for building the list and for finding the next slot, so both search with the same group,
// date and filters. The time is read afresh at each call.
KioskDayListOptions TfrmCliActRes::listOptions() const {
    KioskDayListOptions l;
    l.groupId = DBLCGroup->currentData().toInt();
    l.choiceGroups = choiceGroups_;
    l.date = DTP->date();
    l.now = now();
    l.hidePast = cbAllday->isChecked();
    l.nowMode = session_.NowMode;
    l.language = session_.memberLanguage;
    return l;
}

void TfrmCliActRes::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape takes the same road as a touch on the back button.
        bbBack->click();
        return;
    }
    // Handled before the base class, because QDialog would answer Enter by pressing its default
    // button. In the list, Enter books the current line whichever column is current.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        if (asg->isVisible() && asg->currentRow() >= 0) {
            cellClicked(asg->currentRow(), asg->currentColumn());
            return;
        }
        if (dxDBVert->isVisible() && dxDBVert->currentRow() >= 0) {
            listBookClicked(dxDBVert->currentRow());
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

}  // namespace vd
