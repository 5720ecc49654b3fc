/*
 * Edits one planner slot: who is booked on it, who waits for it, its coach, its memo and its
 * blocking. The constructor loads the slot into atom_, builds the widgets from it, wires the
 * buttons and fills both grids. The handlers pass a selected line or the current member to the
 * reservation functions, mostly inside guarded(), then read the grids back from the database
 * instead of patching them. Grid rows and the vectors lines_ and wait_ share their indexes, so a
 * row number leads straight to a record. The blocking, memo and status stay in the widgets until
 * done() or a jump to another slot stores them.
 */
#include "reservations/ui/booking_dialog.h"

#include "core/db/db_log.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/manual_access.h"
#include "desk/ui/day_visitor_form.h"
#include "members/client_groups.h"
#include "members/ui/client_group_picker.h"
#include "reservations/next_slot_booking.h"
#include "resources/slot_routines.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "desk/ui/self_checkin_form.h"
#include "members/member_lookups.h"
#include "members/members_log.h"
#include "members/ui/member_search_form.h"
#include "core/db/data_module.h"
#include "ledger/pos_dialogs.h"
#include "reservations/booking_cancel.h"
#include "resources/booking_lines.h"
#include "reservations/booking_visit.h"
#include "reservations/ui/booking_line_actions.h"
#include "reservations/ui/booking_price_dialog.h"
#include "reservations/ui/client_overview_form.h"
#include "reservations/waiting_moves.h"
#include "resources/coach_choice.h"
#include "resources/save_outcome.h"
#include "resources/ui/coach_choice_form.h"
#include "reservations/reservation_payment.h"
#include "reservations/day_lists.h"
#include "reservations/ui/reservation_ticket_printer.h"
#include "memberships/reductions.h"
#include "core/ui/table_report.h"
#include "core/ui/xlsx_export.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vd {

namespace {
// The dialog made last. A newer dialog takes the pointer over, and the destructor clears it just
// when it still points at the dying dialog, so the end of an older one does not wipe out a newer
// one.
TfrmResCell* gDialog = nullptr;

// Makes a push button, names it for lookup by object name and puts it in the layout. The parent
// widget owns it, so callers keep the pointer without deleting it.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QLayout* into) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
}
}  // namespace

TfrmResCell* TfrmResCell::instance() { return gDialog; }

// The order matters: atom_ is loaded before the widgets that take their first values from it, and
// capacity, hooks and connections stand before the grids are filled at the end. The writes object
// is kept for the moment the slot is stored.
TfrmResCell::TfrmResCell(TData& data, int atomId, const QString& resName, const QString& dateText, const QString& timeText,
                         bool applyLineFilter, const PlannerAtomWrites& writes, QWidget* parent)
    : QDialog(parent), data_(data), writes_(writes) {
    gDialog = this;
    setObjectName(QStringLiteral("frmResCell"));
    // When the slot cannot be loaded, atom_ keeps its initial values. done() therefore tests for
    // an id above 0 before it stores anything.
    if (auto a = LoadDialogAtom(data, atomId)) atom_ = *a;
    resName_ = resName;
    setWindowTitle(QStringLiteral("%1: %2 %3").arg(resName, dateText, timeText));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    setFixedSize(950, 615);

    auto* root = new QVBoxLayout(this);
    // Member search.
    auto* top = new QHBoxLayout;
    auto* sbSearch = button(this, "sbSearch", QStringLiteral("..."), top);
    sbSearch->setToolTip(GetCaption(28));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    top->addWidget(edName);
    auto* lbNum = new QLabel(GetCaption(451), this);
    lbNum->setObjectName(QStringLiteral("lbNumQSearch"));
    top->addWidget(lbNum);
    edNumQsearch = new QLineEdit(this);
    edNumQsearch->setObjectName(QStringLiteral("edNumQsearch"));
    top->addWidget(edNumQsearch);
    auto* btGo = button(this, "btGo", GetCaption(452), top);
    root->addLayout(top);
    // Coach.
    auto* coach = new QHBoxLayout;
    auto* bbCoach = button(this, "bbCoach", GetCaption(577), coach);
    edCoach = new QLineEdit(atom_.coachName, this);
    edCoach->setObjectName(QStringLiteral("edCoach"));
    edCoach->setReadOnly(true);
    coach->addWidget(edCoach);
    auto* bbCoachClear = button(this, "bbCoachClear", QStringLiteral("x"), coach);
    bbCoachClear->setToolTip(GetCaption(502));
    root->addLayout(coach);

    auto* centre = new QHBoxLayout;
    auto* main = new QVBoxLayout;
    auto* counts = new QHBoxLayout;
    auto* lbMainList = new QLabel(GetCaption(498), this);
    lbMainList->setObjectName(QStringLiteral("lbMainList"));
    counts->addWidget(lbMainList);
    // Adds a caption label and an empty value label side by side and returns the value label,
    // which UpdateCounts() fills later.
    auto addCount = [&](const char* name, int caption, const char* valueName) {
        auto* l = new QLabel(GetCaption(caption), this);
        l->setObjectName(QLatin1String(name));
        counts->addWidget(l);
        auto* v = new QLabel(this);
        v->setObjectName(QLatin1String(valueName));
        counts->addWidget(v);
        return v;
    };
    lbConf = addCount("lbConfirmed", 1450, "lbConf");
    lbCanc = addCount("lbCanceled", 569, "lbCanc");
    lbRepl = addCount("lbReplaced", 273, "lbRepl");
    cbOnly = new QCheckBox(GetCaption(564), this);
    cbOnly->setObjectName(QStringLiteral("cbOnly"));
    counts->addWidget(cbOnly);
    main->addLayout(counts);
    auto* lineButtons = new QHBoxLayout;
    auto* bbAddCli1 = button(this, "bbAddCli1", GetCaption(500), lineButtons);
    auto* bbAddGr1 = button(this, "bbAddGr1", GetCaption(501), lineButtons);
    auto* bbdel1 = button(this, "bbdel1", QStringLiteral("-"), lineButtons);
    bbdel1->setToolTip(GetCaption(731));
    bbPlus1 = button(this, "bbPlus1", QStringLiteral("+1"), lineButtons);
    bbPlus1->setToolTip(GetCaption(496));
    bbMinus1 = button(this, "bbMinus1", QStringLiteral("-1"), lineButtons);
    bbMinus1->setToolTip(GetCaption(497));
    auto* btDayVis1 = button(this, "btDayVis1", QStringLiteral("+") + GetCaption(443), lineButtons);
    main->addLayout(lineButtons);
    dbgMain = new QTableWidget(this);
    dbgMain->setObjectName(QStringLiteral("dbgMain"));
    // "->Excel" of the grid's menu: every booking line as the grid shows it.
    auto* Excel1 = new QAction(QStringLiteral("->Excel"), dbgMain);
    Excel1->setObjectName(QStringLiteral("Excel1"));
    dbgMain->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgMain->addAction(Excel1);
    // Held in a member and read at the moment of the export, so a replacement set after
    // construction takes effect without wiring the action again.
    askExportFile = [this] { return AskXlsxPath(this); };
    connect(Excel1, &QAction::triggered, this, [this] { ExportSheetAsked(askExportFile, SheetOfView(*dbgMain, windowTitle())); });
    dbgMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selected row at most: the handlers take currentRow() as the index of the line they work
    // on.
    dbgMain->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are texts made from lines_. Typing into them would change nothing in the database,
    // so editing is off and changes go through the buttons.
    dbgMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMain->setColumnCount(kBookingLineColumns);
    for (int i = 0; i < kBookingLineColumns; ++i)
        dbgMain->setHorizontalHeaderItem(i, new QTableWidgetItem(GetCaption(BookingLineColumnCaptions()[i])));
    main->addWidget(dbgMain);
    // The booking lines above the waiting list, both the full width beside the tools.
    auto* lists = new QVBoxLayout;
    lists->addLayout(main, 3);
    auto* bbleft = new QPushButton(QStringLiteral("^"), this);
    bbleft->setObjectName(QStringLiteral("bbleft"));
    lists->addWidget(bbleft, 0, Qt::AlignLeft);
    auto* wait = new QVBoxLayout;
    auto* lbWaitList = new QLabel(GetCaption(499), this);
    lbWaitList->setObjectName(QStringLiteral("lbWaitList"));
    wait->addWidget(lbWaitList);
    auto* waitButtons = new QHBoxLayout;
    auto* bbAddCli2 = button(this, "bbAddCli2", GetCaption(500), waitButtons);
    auto* bbDel2 = button(this, "bbDel2", QStringLiteral("-"), waitButtons);
    bbDel2->setToolTip(GetCaption(34));
    auto* bbPlus2 = button(this, "bbPlus2", QStringLiteral("+1"), waitButtons);
    bbPlus2->setToolTip(GetCaption(496));
    auto* bbMinus2 = button(this, "bbMinus2", QStringLiteral("-1"), waitButtons);
    bbMinus2->setToolTip(GetCaption(497));
    auto* btDayVis2 = button(this, "btDayVis2", QStringLiteral("+") + GetCaption(443), waitButtons);
    wait->addLayout(waitButtons);
    dbgWait = new QTableWidget(this);
    dbgWait->setObjectName(QStringLiteral("dbgWait"));
    dbgWait->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgWait->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgWait->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgWait->setColumnCount(kWaitingLineColumns);
    for (int i = 0; i < kWaitingLineColumns; ++i)
        dbgWait->setHorizontalHeaderItem(i, new QTableWidgetItem(GetCaption(WaitingLineColumnCaptions()[i])));
    wait->addWidget(dbgWait);
    DBMemo1 = new QPlainTextEdit(atom_.memo, this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Tab leaves the memo instead of writing a tab character into it, which keeps the tab order
    // set further down usable.
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setMaximumHeight(60);
    wait->addWidget(DBMemo1);
    // The slot's status, set by hand only when the court grid opened the dialog.
    auto* status = new QHBoxLayout;
    lbStatus = new QLabel(GetCaption(86), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    dbcbstatus = new QComboBox(this);
    dbcbstatus->setObjectName(QStringLiteral("dbcbstatus"));
    btClear = new QPushButton(QStringLiteral("x"), this);
    btClear->setObjectName(QStringLiteral("btClear"));
    // Built in both ways of opening so that the pointers are valid, but hidden; openForCourtRow()
    // fills the box and shows all three.
    for (QWidget* w : std::initializer_list<QWidget*>{lbStatus, dbcbstatus, btClear}) {
        status->addWidget(w);
        w->hide();
    }
    status->addStretch();
    wait->addLayout(status);
    lists->addLayout(wait, 2);
    centre->addLayout(lists, 1);
    // The tools of the selected line.
    auto* tools = new QVBoxLayout;
    auto* fcbPay = button(this, "fcbPay", GetCaption(140), tools);
    auto* fcAddVis = button(this, "fcAddVis", QStringLiteral("+") + GetCaption(589), tools);
    BteditPrice = button(this, "BteditPrice", GetCaption(777), tools);
    auto* btPrintcell = button(this, "btPrintcell", GetCaption(30), tools);
    bbPrint = button(this, "bbPrint", GetCaption(30), tools);
    auto* bbDel3 = button(this, "bbDel3", GetCaption(34), tools);
    fcnextWeek = button(this, "fcnextWeek", GetCaption(1346), tools);
    fcResnext = button(this, "fcResnext", GetCaption(1235), tools);
    auto* btOverRes = button(this, "btOverRes", GetCaption(1714), tools);
    tools->addStretch();
    centre->addLayout(tools);
    root->addLayout(centre, 1);

    auto* bottom = new QHBoxLayout;
    cbBlock = new QCheckBox(GetCaption(495), this);
    cbBlock->setObjectName(QStringLiteral("cbBlock"));
    cbBlock->setChecked(atom_.blocked);
    cbBlockClient = new QCheckBox(GetCaption(952), this);
    cbBlockClient->setObjectName(QStringLiteral("cbBlockClient"));
    cbBlockClient->setChecked(atom_.cBlocked);
    cbBlockInternet = new QCheckBox(GetCaption(953), this);
    cbBlockInternet->setObjectName(QStringLiteral("cbBlockInternet"));
    cbBlockInternet->setChecked(atom_.iBlocked);
    bottom->addWidget(cbBlock);
    bottom->addWidget(cbBlockClient);
    bottom->addWidget(cbBlockInternet);
    bottom->addStretch();
    bbClose = button(this, "bbClose", GetCaption(92), bottom);
    root->addLayout(bottom);

    // Day visitors do not take sun beds.
    const bool tanning = PlannerResourceIsTanning(data, atom_.resId);
    btDayVis1->setVisible(!tanning);
    btDayVis2->setVisible(!tanning);
    // The workstation setting decides here, but openForCourtRow() hides this button afterwards
    // whatever the setting says.
    fcnextWeek->setVisible(ws().ResnextWeek);
    fcResnext->setVisible(ReadSlotResource(data, atom_.resId).resNext);
    // The work behind these buttons comes with the screens they open.
    for (QPushButton* b : {bbdel1, bbDel3})
        connect(b, &QPushButton::clicked, this, [] { ShowInfoMessage(501); });
    // The list of the slot: its members' and day visitors' lines, every status, with the counts.
    connect(btPrintcell, &QPushButton::clicked, this, [this] {
        // Tests the lines in the grid, so with an empty grid no report is read or previewed.
        if (lines_.empty()) return;
        guarded([&] {
            PreviewTableReport(DayListReport(SlotDayList(data_, atom_.atomId, resName_, atom_.date, atom_.start)),
                               QStringLiteral("QRResCell"), this);
        }, kMsgReadFailed, lcDb());
    });
    // The ticket of the selected line, when its resource and booking group exist.
    connect(bbPrint, &QPushButton::clicked, this, [this] {
        const int row = dbgMain->currentRow();
        if (lines_.empty() || row < 0 || row >= static_cast<int>(lines_.size())) return;
        PrintBookingLineTicket(data_, this, lines_[row].id, atom_.resId);
    });
    // The reservation overview of the selected line's member; nothing on a group's or a day
    // visitor's line.
    connect(btOverRes, &QPushButton::clicked, this, [this] {
        const int row = dbgMain->currentRow();
        if (row < 0 || row >= static_cast<int>(lines_.size()) || lines_[row].cliType != 0 || lines_[row].cliNum <= 0) return;
        ShowClientOverview(data_, {OverviewClientKind::Member, lines_[row].cliNum}, this);
        // Bookings can have changed while the overview was open, so lines and counts are read
        // again and the planner is marked for a rebuild without checking whether anything did
        // change.
        fillLines();
        UpdateCounts();
        reloadPlanner_ = true;
    });
    // The slot's coach: chosen out of the coaches free for the whole slot, or cleared.
    connect(bbCoach, &QPushButton::clicked, this, [this] {
        TfrmSelCoach picker(data_, atom_.atomId, this);
        picker.exec();
        const std::optional<CoachChoice> coach = picker.chosen();
        // The result of exec() is not looked at; the picker itself tells whether a coach was
        // selected and chosen. Without both, the slot keeps its coach.
        if (picker.SelectedCoach() < 0 || !coach) return;
        int message = 0;
        if (!guarded([&] { message = AssignSlotCoach(data_, atom_.atomId, *coach); }, kMsgSaveFailed, lcDb())) return;
        // A message number other than 0 is a refusal: it is shown, and neither the coach box nor
        // the planner flag changes.
        if (message != 0) {
            ShowInfoMessage(message);
            return;
        }
        edCoach->setText(coach->name);
        reloadPlanner_ = true;  // the planner colours a slot by its coach
    });
    connect(bbCoachClear, &QPushButton::clicked, this, [this] {
        bool cleared = false;
        // Two ways to fail are kept apart: guarded() returning false means the write itself
        // failed, while cleared staying false means the write ran but found no slot to change.
        if (!guarded([&] { cleared = SetSlotCoach(data_, atom_.atomId, std::nullopt); }, kMsgSaveFailed, lcDb())) return;
        if (!cleared) {
            ShowInfoMessage(kMsgRowGone);  // the slot went at another desk
            return;
        }
        edCoach->clear();
        reloadPlanner_ = true;
    });
    // A new price for the selected line.
    connect(BteditPrice, &QPushButton::clicked, this, [this] {
        const int row = dbgMain->currentRow();
        if (row < 0 || row >= static_cast<int>(lines_.size())) return;
        TfrmEdReservPrice editor(data_, lines_[row], this);
        editor.exec();
        // fillLines() puts the selection on the first row, so the edited row is selected again
        // afterwards, provided the list still reaches that far.
        fillLines();
        if (row < dbgMain->rowCount()) dbgMain->selectRow(row);
    });
    // Client groups, day visitors and booking the line's client again.
    connect(bbAddGr1, &QPushButton::clicked, this, &TfrmResCell::bbAddGr1Click);
    connect(btDayVis1, &QPushButton::clicked, this, &TfrmResCell::btDayVis1Click);
    // The clicked signal carries a bool while the handler wants a phone number, so a lambda stands
    // between them and passes an empty one, meaning no preset.
    connect(btDayVis2, &QPushButton::clicked, this, [this] { btDayVis2Click(QString()); });
    connect(fcResnext, &QPushButton::clicked, this, &TfrmResCell::fcResnextClick);
    connect(fcnextWeek, &QPushButton::clicked, this, &TfrmResCell::fcnextWeekClick);
    // The pay key and the visit action on the selected line. A second press of the visit key
    // while one runs is ignored; the grid waits meanwhile.
    connect(fcbPay, &QPushButton::clicked, this, [this] {
        const int row = dbgMain->currentRow();
        if (row < 0 || row >= static_cast<int>(lines_.size())) return;
        PayBookingLine(data_, this, lines_[row].id, member_);
        fillLines();
        if (row < dbgMain->rowCount()) dbgMain->selectRow(row);
        UpdateCounts();
    });
    {
        // The flag has to outlive the constructor, so the lambda shares its ownership. It is
        // separate from busy_, which guards the bookings.
        auto busy = std::make_shared<bool>(false);
        connect(fcAddVis, &QPushButton::clicked, this, [this, busy] {
            const int row = dbgMain->currentRow();
            if (*busy || row < 0 || row >= static_cast<int>(lines_.size())) return;
            *busy = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            dbgMain->setEnabled(false);
            // Runs on leaving the handler, by an exception too. The lines are read again while the
            // grid is still disabled, and the flag falls last, so a new press meets a finished
            // refill.
            const auto restore = qScopeGuard([&] {
                fillLines();
                if (row < dbgMain->rowCount()) dbgMain->selectRow(row);
                UpdateCounts();
                dbgMain->setEnabled(true);
                QApplication::restoreOverrideCursor();
                *busy = false;
            });
            RegisterBookingLineVisit(data_, this, lines_[row].id);
        });
    }
    // Cancelling the selected line: the list's delete button marks it cancelled in time, the
    // action panel's deletes it. Each asks first, so that a slip of the mouse cancels nobody; a
    // late cancel then asks whether it is charged.
    const auto wireCancel = [this](QPushButton* b, CancelSender sender) {
        // Both buttons were connected above to a handler that shows message 501. Without this
        // disconnect a click would run that handler as well as the cancel.
        disconnect(b, nullptr, this, nullptr);
        connect(b, &QPushButton::clicked, this, [this, sender] {
            const int row = dbgMain->currentRow();
            if (row < 0 || row >= static_cast<int>(lines_.size())) return;
            MessageBoxPlan ask = planConfirmMessage(kMsgConfirmCancel);
            ask.text = ask.text.arg(lines_[row].cliName);
            if (ShowMessagePlan(ask) != mrYes) return;
            // The late-cancel question travels as a callback, so that CancelBookingLine() can ask
            // it in the middle of its work; the time of the request is taken after the first
            // question has been answered.
            const CancelRequest request{lines_[row].id, sender, QDateTime::currentDateTime(),
                                        [] { return ConfirmMessage(kMsgConfirmLateCancel) == mrYes; }};
            // Copied now because fillLines() replaces lines_, after which the same row may hold
            // another line.
            const int cancelled = lines_[row].id;
            // The planner is marked just when the cancel went through without an error. The refill
            // below runs in both cases, so the grid shows what the database holds.
            if (guarded([&] { CancelBookingLine(data_, request); }, kMsgSaveFailed, lcBookingCancel())) reloadPlanner_ = true;
            fillLines();
            selectLineAfter(row, cancelled);
            UpdateCounts();
        });
    };
    wireCancel(bbdel1, CancelSender::ListDelete);
    wireCancel(bbDel3, CancelSender::ActionDelete);
    // The waiting list: its places by hand (a waiting line takes none), deleting a line at once,
    // and the arrow that books the selected line into the slot.
    {
        // The pointer reaches into wait_ and is valid until fillWait() replaces that vector. It is
        // null when no row is selected.
        const auto selectedWait = [this]() -> const WaitingLine* {
            const int row = dbgWait->currentRow();
            return row >= 0 && row < static_cast<int>(wait_.size()) ? &wait_[row] : nullptr;
        };
        // Serves three buttons: +1 and -1 change the places of the waiting line, 0 deletes it. The
        // row and id are taken before the write, and the list is read again even when the write
        // failed.
        const auto changeWait = [this, selectedWait](int delta) {
            const WaitingLine* w = selectedWait();
            if (!w) return;
            const int row = dbgWait->currentRow();
            const int id = w->id;
            if (delta == 0) guarded([&] { DeleteWaitingLine(data_, id); }, kMsgSaveFailed, lcDb());
            else guarded([&] { ChangeWaitingLinePlaces(data_, id, delta); }, kMsgSaveFailed, lcDb());
            fillWait();
            // Keeps the selection in place. With four lines and the last one (row 3) deleted,
            // three rows remain and min(3, 2) selects row 2; an empty list selects nothing.
            if (dbgWait->rowCount() > 0) dbgWait->selectRow(std::min(row, dbgWait->rowCount() - 1));
        };
        connect(bbPlus2, &QPushButton::clicked, this, [changeWait] { changeWait(1); });
        connect(bbMinus2, &QPushButton::clicked, this, [changeWait] { changeWait(-1); });
        connect(bbDel2, &QPushButton::clicked, this, [changeWait] { changeWait(0); });
        connect(bbleft, &QPushButton::clicked, this, &TfrmResCell::bbleftClick);
    }
    // accept() ends in done(), and so do Escape and the window's close box by way of reject().
    // Storing the slot there covers each of these ways out.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(sbSearch, &QPushButton::clicked, this, &TfrmResCell::sbSearchClick);
    connect(btGo, &QPushButton::clicked, this, &TfrmResCell::btGoClick);
    connect(bbAddCli1, &QPushButton::clicked, this, &TfrmResCell::bbAddCli1Click);
    connect(bbAddCli2, &QPushButton::clicked, this, &TfrmResCell::bbAddCli2Click);
    connect(bbPlus1, &QPushButton::clicked, this, &TfrmResCell::bbPlus1Click);
    connect(bbMinus1, &QPushButton::clicked, this, &TfrmResCell::bbMinus1Click);
    // The filter is applied while the lines are read, so a toggle reads them anew. The counts are
    // left alone, since ReadSlotCounts() is not given the filter.
    connect(cbOnly, &QCheckBox::toggled, this, [this] { fillLines(); });
    // Index -1 means no choice, and the slot is then stored with no status handed over.
    connect(btClear, &QPushButton::clicked, this, [this] { dbcbstatus->setCurrentIndex(-1); });
    // Enter in the number box runs the quick search only: the dialog's default button must not
    // see the key as well.
    RunQuickSearchOnEnter(edNumQsearch, [this] { btGoClick(); });
    connect(dbgMain, &QTableWidget::itemSelectionChanged, this, [this] { UpdateBookingButtons(); });

    // Each call places its second widget right after its first, so the pairs have to form one
    // unbroken chain. A widget put in between needs both neighbouring pairs changed.
    setTabOrder(edNumQsearch, btGo);
    setTabOrder(btGo, dbgMain);
    setTabOrder(dbgMain, cbOnly);
    setTabOrder(cbOnly, DBMemo1);
    setTabOrder(DBMemo1, cbBlock);
    setTabOrder(cbBlock, cbBlockClient);
    setTabOrder(cbBlockClient, cbBlockInternet);
    setTabOrder(cbBlockInternet, bbClose);

    (void)applyLineFilter;  // both filters list the cancelled lines; cbOnly starts unchecked
    // The places of the planner's resource; the slot's own when the resource has none.
    const int resourcePlaces = ReadSlotResource(data, atom_.resId).maxQty;
    // Example: a resource with 6 places gives 6 even when the slot says 4; a resource with 0 gives
    // the slot's 4, and 0 when the slot has no number either. The room checks and slot() use this
    // value, not atom_.qtyMax.
    capacity_ = resourcePlaces > 0 ? resourcePlaces : atom_.qtyMax.value_or(0);
    bookedCount_ = CountBookedPlaces(data_, atom_.atomId);
    MemberBookingHooks hooks = standardMemberBookingHooks();
    // The booking ticket of a desk booking (PrintDesktopres): the dialog's resource, with the
    // client's dues when the workstation shows them.
    hooks.printReservationTicket = [this](TData& d, int line) {
        PrintBookingTicket(d, line, resName_, QDateTime::currentDateTime(), WithoutPrinter::Preview, this);
    };
    hooks.printTanningTicket = [this](TData& d, int line) { PrintTanningTicketOfLine(d, line, WithoutPrinter::Preview, this); };
    // The hooks go in through the setter, which also supplies the confirm question when the
    // standard set has none.
    setBookingHooks(std::move(hooks));
    // waitAtoms_ is still empty here, so the waiting list filled next is that of this one slot.
    // openForCourtRow() widens it later.
    fillLines();
    fillWait();
    UpdateCounts();
}

// Replaces the whole set of hooks. An empty confirm gets a message box so that the booking
// functions have a question to call; the other hooks stay as given, empty ones included.
void TfrmResCell::setBookingHooks(MemberBookingHooks hooks) {
    hooks_ = std::move(hooks);
    if (!hooks_.confirm) hooks_.confirm = [](int message, const QStringList&) { return ConfirmMessage(message) == 6; };
}

// Ties "+client" to the program's current member. The name is shown at once and again at each
// change of the current member. A null member clears the name, and the booking handlers then
// return before they write anything. The context is not owned here.
void TfrmResCell::setCurrentMember(MemberContext* member) {
    member_ = member;
    auto show = [this](int number) { edName->setText(number > 0 ? BookingMemberName(data_, number) : QString()); };
    show(member ? member->current() : 0);
    // With this dialog as the receiver, Qt drops the connection when the dialog is destroyed, so
    // the lambda is not called on a dead object.
    if (member) connect(member, &MemberContext::currentChanged, this, show);
}

// Describes the slot as it stands on screen. The blocking comes from the check box and not from
// atom_, so a tick set a moment ago already counts for the next booking, although it is not stored
// yet.
BookingSlot TfrmResCell::slot() const {
    return {atom_.atomId, atom_.resId, atom_.date, atom_.start, capacity_, cbBlock->isChecked()};
}

// Tells the user how an action ended; number 0 means there is nothing to say, so callers may pass
// an outcome on without testing it.
void TfrmResCell::showOutcome(int message, const QStringList& args) {
    if (message == 0) return;
    if (args.isEmpty()) {
        ShowInfoMessage(message);
        return;
    }
    QString text = GetMessageText(message);
    // QString::arg() fills the lowest numbered marker still in the text, so the order of args
    // decides the places: with two of them the first goes to %1 and the second to %2.
    for (const QString& a : args) text = text.arg(a);
    AskYesNo(text, true);
}

// Common end of the actions that change the places booked. Both grids are read again, because a
// booking can take a line off the waiting list or add one to it. The selection of the booking
// lines returns to the first row, so a caller that wants another row selects it after this call.
void TfrmResCell::afterBooking() {
    bookingMade_ = true;
    bookedCount_ = CountBookedPlaces(data_, atom_.atomId);
    fillLines();
    fillWait();
    UpdateCounts();
}

// The member search and the quick search by number make the chosen member the program's
// current one: the name above shows whom "+client" books.
void TfrmResCell::sbSearchClick() {
    // The name box is not touched here: it follows the currentChanged signal connected in
    // setCurrentMember().
    ChooseCurrentMember(data_, this, member_);
}

void TfrmResCell::btGoClick() {
    QuickSearchCurrentMember(data_, member_, edNumQsearch->text());
}

// busy_ keeps a second click from booking the member twice while the first is still running, for
// instance behind an open question. bbleftClick() uses the same flag, so the two exclude each
// other.
void TfrmResCell::bbAddCli1Click() {
    if (busy_) return;
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A local object undoes the wait cursor and the flag on each way out of the handler, early
    // returns and exceptions included. Both are set before it is built, so there is something to
    // undo.
    struct Reset {
        TfrmResCell* d;
        ~Reset() {
            QApplication::restoreOverrideCursor();
            d->busy_ = false;
        }
    } reset{this};
    const int member = member_ ? member_->current() : 0;
    if (member <= 0) return;
    MemberBookingOutcome o;
    // A booking the database refuses is rolled back whole; the dialog says so and stays usable.
    if (!guarded([&] { o = AddMemberToSlot(data_, slot(), member, hooks_); }, kMsgSaveFailed, lcDb())) return;
    // A full slot can end with the member on the waiting list instead of booked, and that needs a
    // refresh as well. It comes before the message, so the grids behind the box already show the
    // result.
    if (o.booked() || o.waitLineId > 0) afterBooking();
    showOutcome(o.message, o.args);
}

// Puts the current member straight on the waiting list, without trying to book first. No booking
// hooks are passed.
void TfrmResCell::bbAddCli2Click() {
    const int member = member_ ? member_->current() : 0;
    if (member <= 0) return;
    MemberBookingOutcome o;
    if (!guarded([&] { o = PutMemberOnWaitingList(data_, slot(), member); }, kMsgSaveFailed, lcDb())) return;
    // Just the waiting grid is read again; the booking lines and their counts are not touched by
    // this action.
    if (o.waitLineId > 0) fillWait();
    showOutcome(o.message, o.args);
}

// AddPlaceToLine() answers with a message number, where 0 means the place was added. A database
// error is kept apart by guarded(), which ends the handler before that number is looked at.
void TfrmResCell::bbPlus1Click() {
    const int row = dbgMain->currentRow();
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    int message = 0;
    if (!guarded([&] { message = AddPlaceToLine(data_, slot(), lines_[row].id); }, kMsgSaveFailed, lcDb())) return;
    if (message == 0) afterBooking();
    showOutcome(message, {});
}

void TfrmResCell::bbMinus1Click() {
    const int row = dbgMain->currentRow();
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    int message = 0;
    const bool done = guarded(
        [&] {
            // The cancel is handed in as a callback that brings its own late-cancel question, so
            // the removal needs to know nothing about message boxes.
            message = RemovePlaceFromLine(data_, slot(), lines_[row].id, [](TData& data, int lineId) {
                return CancelLineOfOnePlace(data, lineId, [] { return ConfirmMessage(kMsgConfirmLateCancel) == mrYes; });
            });
        },
        kMsgSaveFailed, lcDb());
    if (!done) return;
    if (message == 0) {
        // This refill puts the selection on row 0, hence the selection below. With rows 0 to 2 and
        // the last line gone, two rows are left and min(2, 1) selects row 1; if the line only lost
        // a place, row 2 is selected again.
        afterBooking();
        // The line itself when a place was taken off, its successor when the last one went.
        if (dbgMain->rowCount() > 0) dbgMain->selectRow(std::min(row, dbgMain->rowCount() - 1));
    }
    showOutcome(message, {});
}

// Called after construction when a row of the court grid opens the dialog. From here on the status
// box counts when the slot is stored, and the waiting list covers the slots of the row instead of
// one. An empty rowAtoms leaves the list on the dialog's own slot.
void TfrmResCell::openForCourtRow(const std::vector<int>& rowAtoms) {
    openedForResource_ = true;
    fcnextWeek->hide();
    // Emptied first, so that a second call does not list the choices twice.
    dbcbstatus->clear();
    for (const StatusChoice& c : ReservationStatusChoices(data_)) dbcbstatus->addItem(c.name, c.id);
    // findData() returns -1 for a status that is not among the choices, so an unknown status and a
    // missing one both show as no selection.
    dbcbstatus->setCurrentIndex(atom_.rStatus ? dbcbstatus->findData(*atom_.rStatus) : -1);
    for (QWidget* w : std::initializer_list<QWidget*>{lbStatus, dbcbstatus, btClear}) w->show();
    waitAtoms_ = rowAtoms;
    // unique() drops equal neighbours only, so the sort has to come first: {7, 5, 7} becomes {5,
    // 7, 7} and then {5, 7}. A slot named twice would otherwise list its waiting clients twice.
    std::sort(waitAtoms_.begin(), waitAtoms_.end());
    waitAtoms_.erase(std::unique(waitAtoms_.begin(), waitAtoms_.end()), waitAtoms_.end());
    fillWait();
}

// Reads the waiting lines of the row's slots, or of the dialog's own slot when waitAtoms_ is
// empty, and shows them one slot after the other in ascending order of id.
void TfrmResCell::fillWait() {
    std::vector<WaitingLine> wait;
    for (const int atom : waitAtoms_.empty() ? std::vector<int>{atom_.atomId} : waitAtoms_) {
        const std::vector<WaitingLine> of = ReadWaitingLines(data_, atom);
        wait.insert(wait.end(), of.begin(), of.end());
    }
    // Replaced after all the reads are done. If one of them throws, wait_ and the grid still hold
    // the earlier list and still agree with each other.
    wait_ = std::move(wait);
    dbgWait->setRowCount(static_cast<int>(wait_.size()));
    for (int i = 0; i < static_cast<int>(wait_.size()); ++i) {
        const QStringList cells = WaitingLineCells(wait_[i]);
        // The table takes ownership of the item and deletes the one that stood in the cell, so a
        // refill leaks nothing.
        for (int c = 0; c < kWaitingLineColumns; ++c) dbgWait->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Selects the first line when none is current; a current row that survived the refill is kept.
    if (!wait_.empty() && dbgWait->currentRow() < 0) dbgWait->selectRow(0);
}

// The arrow: the selected waiting line booked into this slot, by the rules of a booking.
void TfrmResCell::bbleftClick() {
    // On a court row the waiting line may belong to another slot of that row; the booking goes to
    // slot(), the one the dialog stands on.
    const int row = dbgWait->currentRow();
    if (busy_ || row < 0 || row >= static_cast<int>(wait_.size())) return;
    busy_ = true;
    const auto reset = qScopeGuard([this] { busy_ = false; });
    MemberBookingOutcome o;
    if (!guarded([&] { o = MoveWaitingLine(data_, slot(), wait_[row].id, hooks_); }, kMsgSaveFailed, lcDb())) return;
    // When nothing was booked the waiting list is still read again, so it shows what is stored
    // now.
    if (o.booked()) afterBooking();
    else fillWait();
    showOutcome(o.message, o.args);
}

TfrmResCell::~TfrmResCell() {
    if (gDialog == this) gDialog = nullptr;
}

// Reads the booking lines and rebuilds the grid with lines_[i] in row i, the rule each handler
// relies on. lines_ is replaced before the grid changes, because selection signals sent during the
// refill make UpdateBookingButtons() look into it.
void TfrmResCell::fillLines() {
    lines_ = ReadDialogLines(data_, atom_.atomId, cbOnly->isChecked());
    dbgMain->setRowCount(static_cast<int>(lines_.size()));
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const QStringList cells = BookingLineCells(lines_[i]);
        for (int c = 0; c < kBookingLineColumns; ++c) dbgMain->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // A caller that wants to stay on a line has to select it again after this.
    if (!lines_.empty()) dbgMain->selectRow(0);
    // Called directly as well as by the signal: an empty list, or a row 0 that was selected
    // already, need not send a selection change, and the buttons would keep the state of the
    // earlier line.
    UpdateBookingButtons();
}

// After a cancel the list stands on the line that followed the cancelled one: a line kept as
// cancelled is passed over, a deleted one left its successor in its place; past the end, the last.
void TfrmResCell::selectLineAfter(int row, int cancelledId) {
    const int count = dbgMain->rowCount();
    if (count == 0) return;
    // Example with five lines and row 2 cancelled: if the line is still listed, row 3 is selected;
    // if it was deleted, its successor has moved up to row 2. For a line kept at the end, min(5,
    // 4) stays on row 4. This needs lines_ as fillLines() has just read it.
    const bool kept = row < count && lines_[row].id == cancelledId;
    dbgMain->selectRow(std::min(kept ? row + 1 : row, count - 1));
}

// Takes the counts from the database and not from lines_, so they do not depend on the filter of
// the grid.
void TfrmResCell::UpdateCounts() {
    counts_ = ReadSlotCounts(data_, atom_.atomId);
    lbConf->setText(QString::number(counts_.confirmed));
    lbCanc->setText(QString::number(counts_.cancelled));
    lbRepl->setText(QString::number(counts_.replaced));
}

// Shows the buttons that fit the selected line. Without a selection a null pointer goes to
// ButtonsForLine(), which decides that case too, so the rules stay in one place.
void TfrmResCell::UpdateBookingButtons() {
    const int row = dbgMain->currentRow();
    const DialogLine* line = row >= 0 && row < static_cast<int>(lines_.size()) ? &lines_[row] : nullptr;
    const LineButtons b = ButtonsForLine(line);
    bbPrint->setVisible(b.print);
    BteditPrice->setVisible(b.editPrice);
    bbPlus1->setVisible(b.plusMinus);
    bbMinus1->setVisible(b.plusMinus);
}

// The one place where closing stores the slot. closed_ keeps a second call from storing it again;
// QDialog::done() still runs each time.
void TfrmResCell::done(int r) {
    // Whatever closed it, the slot gets its count, blocking and status.
    if (!closed_ && atom_.atomId > 0) {
        // A status goes along just when a court row opened the dialog and a choice stands in the
        // box. In the planner's own case it is absent, not set to some default.
        const std::optional<int> status =
            openedForResource_ && dbcbstatus->currentIndex() >= 0 ? std::optional<int>(dbcbstatus->currentData().toInt()) : std::nullopt;
        // The memo is handed over only when it differs from the text that was loaded; an untouched
        // memo travels as nullopt.
        CloseBookingDialog(data_, {atom_.atomId, cbBlock->isChecked(), cbBlockClient->isChecked(), cbBlockInternet->isChecked(), openedForResource_, status,
                                   DBMemo1->toPlainText() != atom_.memo ? std::optional<QString>(DBMemo1->toPlainText()) : std::nullopt},
                           writes_);
    }
    closed_ = true;
    QDialog::done(r);
}

// "+group": the chosen group's line and its members' lines; a member left out by age or gender
// (or by the booking's own rules) is told by his message, the others are booked.
void TfrmResCell::bbAddGr1Click() {
    std::vector<ClientGroupName> groups;
    // The groups are read first so that the chooser does not open on an empty list; a failed read
    // ends here as well.
    if (!guarded([&] { groups = ReadClientGroups(data_); }, kMsgReadFailed, lcDb()) || groups.empty()) return;
    const std::optional<int> chosen = ChooseClientGroup(data_, this);
    if (!chosen) return;
    GroupBookingOutcome o;
    if (!guarded([&] { o = BookClientGroup(data_, slot(), *chosen, hooks_); }, kMsgSaveFailed, lcDb())) return;
    // The grids are refreshed before the boxes about members left out, so the lines that were
    // booked can be seen while those are read.
    if (o.booked()) afterBooking();
    // One box for each member left out, except those whose message is
    // kMsgConfirmWithoutInscription; they are passed over in silence.
    for (const SkippedGroupMember& m : o.skipped)
        if (m.message != kMsgConfirmWithoutInscription) showOutcome(m.message, m.args);
    showOutcome(o.message, {});
}

// Opens the visitor form for one person, with the phone filled in when one is given, and copies
// the answer out. On a cancel it returns false and leaves `into` untouched.
bool TfrmResCell::askDayVisitor(const QString& phone, HeldDayVisitor& into) {
    std::unique_ptr<TfrmDayVisitor> form(TfrmDayVisitor::CreateWithQuantity(data_, this, 1, phone));
    // The line the dialog stands on is what the form's pay key pays, when it is this visitor's.
    if (const int row = dbgMain->currentRow(); row >= 0 && row < static_cast<int>(lines_.size())) form->setBookingLine(lines_[row].id);
    if (form->exec() != QDialog::Accepted) return false;
    // Copied before the return, because the form is destroyed with its unique_ptr when this method
    // ends.
    into = {form->DayVisitorID, form->FullName, form->PhoneText, form->Quantity};
    return true;
}

// Books a day visitor in stages: blocking and date limit, room for one person, the form, room for
// the persons entered, then the booking. A slot found full at either room check offers the waiting
// list instead.
void TfrmResCell::btDayVis1Click() {
    // Whatever way the method ends, the visitor's number goes back to 0, which marks nobody as
    // held; the phone is left in place.
    const auto forget = qScopeGuard([this] { dayVisitor_.number = 0; });
    const BookingSlot s = slot();
    if (s.blocked) return showOutcome(kMsgSlotBlocked, {});
    // 0 switches the limit off. With 14, a slot 14 days from today can still be booked and one 15
    // days ahead is refused.
    const int maxDays = ws().maxResDaysDesktop;
    if (maxDays > 0 && s.date > QDate::currentDate().addDays(maxDays)) return showOutcome(kMsgTooFarAhead, {});
    const SlotResource res = ReadSlotResource(data_, s.resId);
    // Asked before the form opens, so that nobody types in a visitor for whom there is no place.
    // One person is assumed, as the form starts with a quantity of 1.
    if (IsSlotFull(capacity_, CountBookedPlaces(data_, s.atomId), DayVisitorPlaces(res, 1))) {
        if (ConfirmMessage(kMsgConfirmWaitingList) == mrYes) btDayVis2Click(QString());
        return;
    }
    HeldDayVisitor v;
    if (!askDayVisitor(dayVisitor_.number > 0 ? dayVisitor_.phone : QString(), v)) return;
    dayVisitor_ = v;
    // Checked again because the form can return more persons than the one assumed above. The
    // places are counted afresh, since another desk may have booked while the form was open.
    if (IsSlotFull(capacity_, CountBookedPlaces(data_, s.atomId), DayVisitorPlaces(res, v.persons))) {
        // The waiting list's form comes preset with the phone just typed.
        if (ConfirmMessage(kMsgConfirmWaitingList) == mrYes) btDayVis2Click(v.phone);
        return;
    }
    MemberBookingOutcome o;
    if (!guarded([&] { o = BookClient(data_, s, BookingClient::visitor(v), hooks_); }, kMsgSaveFailed, lcDb())) return;
    if (o.booked()) afterBooking();
    showOutcome(o.message, o.args);
}

// Asks for a visitor and puts him on the waiting list. It is reached from its own button with an
// empty phone, or from btDayVis1Click() when the slot turns out to be full.
void TfrmResCell::btDayVis2Click(const QString& presetPhone) {
    const auto forget = qScopeGuard([this] { dayVisitor_.number = 0; });
    // A phone passed in wins; otherwise that of a visitor still held, recognised by a number above
    // 0; otherwise the form opens with an empty one.
    const QString phone = !presetPhone.isEmpty() ? presetPhone : dayVisitor_.number > 0 ? dayVisitor_.phone : QString();
    HeldDayVisitor v;
    if (!askDayVisitor(phone, v)) return;
    dayVisitor_ = v;
    MemberBookingOutcome o;
    if (!guarded([&] { o = PutDayVisitorOnWaitingList(data_, slot(), v); }, kMsgSaveFailed, lcDb())) return;
    if (o.waitLineId > 0) fillWait();
    showOutcome(o.message, o.args);
}

void TfrmResCell::fcResnextClick() { bookOnNextSlot(false); }
void TfrmResCell::fcnextWeekClick() { bookOnNextSlot(true); }

// The slot shown is stored first, as on close; then the dialog moves onto the target (when
// there is room on it) and books the selected line's client there.
void TfrmResCell::bookOnNextSlot(bool nextWeek) {
    const int row = dbgMain->currentRow();
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    // Both values are copied out of lines_ before the booking starts, so what follows does not
    // depend on the grid or the selection.
    const int lineId = lines_[row].id;
    const int cliType = lines_[row].cliType;
    NextSlotOutcome o;
    const bool done = guarded(
        [&] {
            const std::optional<int> status = openedForResource_ && dbcbstatus->currentIndex() >= 0
                                                  ? std::optional<int>(dbcbstatus->currentData().toInt())
                                                  : std::nullopt;
            CloseBookingDialog(data_, {atom_.atomId, cbBlock->isChecked(), cbBlockClient->isChecked(), cbBlockInternet->isChecked(),
                                       openedForResource_, status,
                                       DBMemo1->toPlainText() != atom_.memo ? std::optional<QString>(DBMemo1->toPlainText()) : std::nullopt},
                               writes_);
            // The text just stored becomes the known one. If the dialog stays on this slot, done()
            // then sees no change and does not hand the same memo over a second time.
            atom_.memo = DBMemo1->toPlainText();
            o = BookLineOnNextSlot(data_, {lineId, nextWeek, dayVisitor_}, hooks_);
        },
        kMsgSaveFailed, lcDb());
    // After an error the dialog stays on its slot, with the widgets as they were.
    if (!done) return;
    // For a day visitor's line the visitor is kept from the outcome, but with number 0, so his
    // details are remembered without counting as a held visitor.
    if (cliType == rtDAYVISITOR) {
        dayVisitor_ = o.held;
        dayVisitor_.number = 0;
    }
    // Without a move the dialog remains where it is, although the values of the slot have already
    // been stored above.
    if (!o.moved()) return;
    moveToSlot(o.target->id, o.capacity);
    // Set directly instead of through afterBooking(), because moveToSlot() has just read the
    // lines, the waiting list and the counts, after the booking was made.
    if (o.booking.booked() || o.booking.waitLineId > 0) bookingMade_ = true;
    showOutcome(o.booking.message, o.booking.args);
}

// Puts the dialog on another slot without closing it. Whatever done() later stores must belong to
// the new slot, so the state taken from the old one is replaced here. The planner is marked for a
// rebuild in any case.
void TfrmResCell::moveToSlot(int atomId, int capacity) {
    reloadPlanner_ = true;
    if (auto a = LoadDialogAtom(data_, atomId)) atom_ = *a;
    capacity_ = capacity;
    bookedCount_ = CountBookedPlaces(data_, atom_.atomId);
    // The boxes and the memo have to follow atom_: done() writes what they show to atom_.atomId,
    // so values left over from the earlier slot would be stored on this one.
    cbBlock->setChecked(atom_.blocked);
    cbBlockClient->setChecked(atom_.cBlocked);
    cbBlockInternet->setChecked(atom_.iBlocked);
    DBMemo1->setPlainText(atom_.memo);
    edCoach->setText(atom_.coachName);
    setWindowTitle(QStringLiteral("%1: %2 %3").arg(GetResourceName(data_, atom_.resId), QLocale().toString(atom_.date, QLocale::ShortFormat),
                                                   atom_.start.toString(QStringLiteral("hh:mm"))));
    // The row's slots belong to the position that was left. With the vector empty, fillWait()
    // falls back on the slot now shown, which is why this comes before it.
    waitAtoms_.clear();
    fillLines();
    fillWait();
    UpdateCounts();
}

}  // namespace vd
