/*
 * Runs the modal dialog for one planner item, with its participants, waiting list, coaches,
 * products, memo and block box. The constructor reads the item's state, builds and connects the
 * widgets and then fills the four lists. Row i of a grid stands for element i of the vector it was
 * filled from, so the click handlers turn the current row into a record by index. Buttons that
 * change a list write at once and then reread that list, while the block box, the memo and the
 * fixed duration wait for bbSaveClick. Changes the planner has to show set reloadPlanner_, which
 * openForItem hands back to the caller after the dialog closes.
 */
#include "reservations/ui/agenda_item_dialog.h"

#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/db_log.h"
#include "core/db/hook_registry.h"
#include "core/frame/member_context.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/xlsx_export.h"
#include "core/users/current_user.h"
#include "desk/ui/day_visitor_form.h"
#include "members/ui/candidate_list_form.h"
#include "members/ui/client_group_picker.h"
#include "members/ui/company_search_form.h"
#include "members/ui/member_search_form.h"
#include "reservations/booking_cancel.h"
#include "reservations/ui/booking_line_actions.h"
#include "reservations/ui/client_overview_form.h"
#include "reservations/ui/reservation_ticket_printer.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "resources/ui/coach_choice_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vd {

namespace {

// The dialog constructed last, or null. It is a plain pointer that owns nothing: the constructor
// sets it and the destructor clears it.
TfrmResAgendaItem* gEditor = nullptr;

// Shown when no product picker or no sale window is registered in AgendaSlotEditorHooks, so the
// button answers instead of doing nothing.
constexpr int kMsgNotBuilt = 501;
constexpr int kCapChoose = 176;        // the prospects list closes with the chosen one
constexpr int kCapFixDuration = 6620;  // the item keeps its length when services are added
constexpr int kCapClientType = 135;

// The type of a participant line as the list's last column shows it.
QString clientTypeText(int cliType) {
    // Type 0 is a member. Groups and day visitors are told by the shared rt codes, companies and
    // prospects by the codes of BookingClient. An unknown type gives an empty cell rather than an
    // error.
    switch (cliType) {
    case 0: return GetCaption(1408);
    case rtGROUP: return GetCaption(419);
    case rtDAYVISITOR: return GetCaption(443);
    case BookingClient::kCliTypeCompany: return GetCaption(860);
    case BookingClient::kCliTypeProspect: return GetCaption(1868);
    default: return QString();
    }
}

// The parent owns the button, so callers may drop the returned pointer. The object name equals the
// name in the code, which lets the widget be found with findChild. Buttons stand in the layout in
// the order of the calls.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QLayout* into) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
}

// Makes one column per caption number, in list order. Whole rows are selected, one at a time, and
// cells can't be edited, because the handlers read just the current row and look up the record
// behind it.
QTableWidget* grid(QWidget* parent, const char* name, const QList<int>& captions) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setColumnCount(captions.size());
    for (int i = 0; i < captions.size(); ++i) g->setHorizontalHeaderItem(i, new QTableWidgetItem(GetCaption(captions[i])));
    return g;
}

// The menu owns the action. The entry does nothing until the constructor connects its triggered
// signal.
QAction* menuEntry(QMenu* menu, const char* name, int caption) {
    QAction* a = menu->addAction(GetCaption(caption));
    a->setObjectName(QLatin1String(name));
    return a;
}

}  // namespace

// Null while no dialog is open, so a caller has to test the result.
TfrmResAgendaItem* TfrmResAgendaItem::instance() { return gEditor; }

// The order matters: the state is read first because the title, the check boxes, the memo and the
// capacity come from it, and the lists are filled last because that needs their grids. The member
// context may be null, and the handlers that use it check for that.
TfrmResAgendaItem::TfrmResAgendaItem(TData& data, MemberContext* member, const AgendaItemRef& item, QWidget* owner)
    : QDialog(owner), data_(data), member_(member), item_(item) {
    gEditor = this;
    setObjectName(QStringLiteral("frmResAgendaItem"));
    // The result of guarded is not used, so after a failed read the dialog is still built, from
    // state_ as it was initialised.
    guarded([&] { state_ = ReadAgendaItemState(data_, item_.agendaId); }, kMsgReadFailed, lcDb());
    // The caller may leave out the resource or the date; the stored row then supplies them. Values
    // the caller did give are kept.
    if (item_.resId <= 0) item_.resId = state_.resId;
    if (!item_.date.isValid()) item_.date = state_.date;
    setWindowTitle(QStringLiteral("%1: %2 %3 - %4")
                       .arg(item_.resName, QLocale().toString(item_.date, QLocale::ShortFormat),
                            state_.start.toString(QStringLiteral("HH:mm")), state_.end.toString(QStringLiteral("HH:mm"))));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(980, 640);

    auto* root = new QVBoxLayout(this);
    // Member search: whom "+client" books.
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

    auto* centre = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* lbMainList = new QLabel(GetCaption(413), this);
    lbMainList->setObjectName(QStringLiteral("lbMainList"));
    left->addWidget(lbMainList);
    // The participant bar: the drop-down "+" with its menu of client kinds, the hidden buttons
    // of the booking dialog's bar, cancel, the coaches.
    auto* bar = new QHBoxLayout;
    sbNewPart = new QToolButton(this);
    sbNewPart->setObjectName(QStringLiteral("sbNewPart"));
    sbNewPart->setText(QStringLiteral("+"));
    sbNewPart->setToolTip(GetCaption(500));
    // With MenuButtonPopup a press on the button itself emits clicked, which books the current
    // member, and just the arrow opens the menu with the other kinds of client.
    sbNewPart->setPopupMode(QToolButton::MenuButtonPopup);
    PopupMenuAdd = new QMenu(sbNewPart);
    PopupMenuAdd->setObjectName(QStringLiteral("PopupMenuAdd"));
    QAction* member1 = menuEntry(PopupMenuAdd, "member1", 1408);
    QAction* group1 = menuEntry(PopupMenuAdd, "group1", 419);
    QAction* company1 = menuEntry(PopupMenuAdd, "company1", 860);
    QAction* dayvisitor1 = menuEntry(PopupMenuAdd, "dayvisitor1", 443);
    QAction* prospect1 = menuEntry(PopupMenuAdd, "prospect1", 1868);
    sbNewPart->setMenu(PopupMenuAdd);
    bar->addWidget(sbNewPart);
    bbAddCli1 = button(this, "bbAddCli1", GetCaption(500), bar);
    auto* bbAddGr1 = button(this, "bbAddGr1", GetCaption(501), bar);
    auto* bbPlus1 = button(this, "bbPlus1", QStringLiteral("+1"), bar);
    auto* bbMinus1 = button(this, "bbMinus1", QStringLiteral("-1"), bar);
    auto* btDayVis1 = button(this, "btDayVis1", QStringLiteral("+") + GetCaption(443), bar);
    // They stay as children with their names but take no room in the bar. Of these five, bbAddCli1
    // alone is connected below, to the same slot as the visible "+".
    for (QPushButton* hidden : {bbAddCli1, bbAddGr1, bbPlus1, bbMinus1, btDayVis1}) hidden->hide();
    bbdel1 = button(this, "bbdel1", QStringLiteral("-"), bar);
    bbdel1->setToolTip(GetCaption(731));
    bar->addStretch();
    bbCoach = button(this, "bbCoach", QStringLiteral("+") + GetCaption(494), bar);
    bbDel2 = button(this, "bbDel2", QStringLiteral("-"), bar);
    bbDel2->setToolTip(GetCaption(34));
    left->addLayout(bar);
    auto* lists = new QHBoxLayout;
    QList<int> lineCaptions;
    for (int i = 0; i < kBookingLineColumns; ++i) lineCaptions << BookingLineColumnCaptions()[i];
    // The client type is an extra column after those of the booking lines, so its index is
    // kBookingLineColumns. fillParticipants writes it at that index; a column added behind it
    // would need its own cell there.
    lineCaptions << kCapClientType;
    dbgMain = grid(this, "dbgMain", lineCaptions);
    // "->Excel" of the grid's menu: the participants as the grid shows them.
    auto* Excel1 = new QAction(QStringLiteral("->Excel"), dbgMain);
    Excel1->setObjectName(QStringLiteral("Excel1"));
    // ActionsContextMenu makes the grid show its own actions on a right click, so adding Excel1 to
    // the grid is enough and no menu has to be built.
    dbgMain->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgMain->addAction(Excel1);
    // The file question is kept in a member and read at the moment of the export, so replacing
    // askExportFile after construction takes effect on the next click.
    askExportFile = [this] { return AskXlsxPath(this); };
    connect(Excel1, &QAction::triggered, this, [this] { ExportSheetAsked(askExportFile, SheetOfView(*dbgMain, windowTitle())); });
    lists->addWidget(dbgMain, 3);
    // The tools of the selected line, as in the booking dialog.
    auto* tools = new QVBoxLayout;
    auto* fcbPay = button(this, "fcbPay", GetCaption(140), tools);
    auto* fcAddVis = button(this, "fcAddVis", QStringLiteral("+") + GetCaption(589), tools);
    auto* btOverRes = button(this, "btOverRes", GetCaption(1714), tools);
    bbPrint = button(this, "bbPrint", GetCaption(30), tools);
    tools->addStretch();
    lists->addLayout(tools);
    dbgpart = grid(this, "dbgpart", {494});
    lists->addWidget(dbgpart, 1);
    left->addLayout(lists, 1);
    // The waiting list of the item.
    auto* waitBar = new QHBoxLayout;
    auto* lbWaitList = new QLabel(GetCaption(499), this);
    lbWaitList->setObjectName(QStringLiteral("lbWaitList"));
    waitBar->addWidget(lbWaitList);
    AdvToolButton3 = new QToolButton(this);
    AdvToolButton3->setObjectName(QStringLiteral("AdvToolButton3"));
    AdvToolButton3->setText(QStringLiteral("+"));
    AdvToolButton3->setToolTip(GetCaption(500));
    AdvToolButton3->setPopupMode(QToolButton::MenuButtonPopup);
    PopupMenuAddWait = new QMenu(AdvToolButton3);
    PopupMenuAddWait->setObjectName(QStringLiteral("PopupMenuAddWait"));
    QAction* member2 = menuEntry(PopupMenuAddWait, "member2", 1408);
    // group2, company2 and prospect2 add participants, not waiting lines (group and company hidden).
    QAction* group2 = menuEntry(PopupMenuAddWait, "group2", 419);
    group2->setVisible(false);
    QAction* company2 = menuEntry(PopupMenuAddWait, "company2", 860);
    company2->setVisible(false);
    QAction* dayvisitor2 = menuEntry(PopupMenuAddWait, "dayvisitor2", 443);
    QAction* prospect2 = menuEntry(PopupMenuAddWait, "prospect2", 1868);
    AdvToolButton3->setMenu(PopupMenuAddWait);
    waitBar->addWidget(AdvToolButton3);
    bbDel4 = button(this, "bbDel4", QStringLiteral("-"), waitBar);
    bbDel4->setToolTip(GetCaption(34));
    waitBar->addStretch();
    left->addLayout(waitBar);
    QList<int> waitCaptions;
    for (int i = 0; i < kWaitingLineColumns; ++i) waitCaptions << WaitingLineColumnCaptions()[i];
    // As in the participants grid, the client type goes behind the regular columns, here at index
    // kWaitingLineColumns.
    waitCaptions << kCapClientType;
    dbgWait = grid(this, "dbgWait", waitCaptions);
    dbgWait->setMaximumHeight(130);
    left->addWidget(dbgWait);
    // The arrow from the waiting list into the participants.
    auto* bbleft = button(this, "bbleft", QStringLiteral("^"), waitBar);
    connect(bbleft, &QPushButton::clicked, this, &TfrmResAgendaItem::bbleftClick);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Tab leaves the memo instead of typing a tab into it; otherwise the tab order set below would
    // end here.
    Memo->setTabChangesFocus(true);
    Memo->setMaximumHeight(70);
    left->addWidget(Memo);
    centre->addLayout(left, 3);

    // The product panel.
    auto* prod = new QVBoxLayout;
    auto* lbProd = new QLabel(GetCaption(145), this);
    lbProd->setObjectName(QStringLiteral("lbProd"));
    prod->addWidget(lbProd);
    auto* prodBar = new QHBoxLayout;
    sbnewprod = new QToolButton(this);
    sbnewprod->setObjectName(QStringLiteral("sbnewprod"));
    sbnewprod->setText(QStringLiteral("+"));
    sbnewprod->setToolTip(GetCaption(27));
    // InstantPopup opens the menu on any press, unlike the "+" of the participants: there is no
    // default here, the user has to pick product or service.
    sbnewprod->setPopupMode(QToolButton::InstantPopup);
    popupprod = new QMenu(sbnewprod);
    popupprod->setObjectName(QStringLiteral("popupprod"));
    QAction* addprod1 = menuEntry(popupprod, "addprod1", 143);
    QAction* addserv1 = menuEntry(popupprod, "addserv1", 540);
    sbnewprod->setMenu(popupprod);
    prodBar->addWidget(sbnewprod);
    AdvToolButton1 = button(this, "AdvToolButton1", QStringLiteral("+"), prodBar);
    AdvToolButton2 = button(this, "AdvToolButton2", QStringLiteral("-"), prodBar);
    btproddel = button(this, "btproddel", QStringLiteral("x"), prodBar);
    btproddel->setToolTip(GetCaption(34));
    prodBar->addStretch();
    prod->addLayout(prodBar);
    // The six captions match the six cells fillProducts builds, in the same order. The 0 stands
    // for the time blocks, whose heading is never seen because the column is hidden; the column
    // must stay, or the sold count behind it would move.
    DBGridProd = grid(this, "DBGridProd", {143, 139, 215, 1907, 0, 1931});
    DBGridProd->setColumnHidden(4, true);  // Timeblocks
    prod->addWidget(DBGridProd, 1);
    dbcbFixDuration = new QCheckBox(GetCaption(kCapFixDuration), this);
    dbcbFixDuration->setObjectName(QStringLiteral("dbcbFixDuration"));
    // Set before the box is connected, and setChecked doesn't emit clicked, so loading the stored
    // value doesn't count as a change.
    dbcbFixDuration->setChecked(state_.notModifyDuration);
    prod->addWidget(dbcbFixDuration);
    btSales = button(this, "btSales", GetCaption(1932), prod);
    centre->addLayout(prod, 2);
    root->addLayout(centre, 1);

    auto* bottom = new QHBoxLayout;
    cbBlock = new QCheckBox(GetCaption(495), this);
    cbBlock->setObjectName(QStringLiteral("cbBlock"));
    cbBlock->setChecked(state_.blocked);
    bottom->addWidget(cbBlock);
    bottom->addStretch();
    bbSave = button(this, "bbSave", GetCaption(29), bottom);
    bbSave->setEnabled(false);
    bbClose = button(this, "bbClose", GetCaption(92), bottom);
    root->addLayout(bottom);

    // The memo: the planner item's text (stored as the row's description when the caller has
    // none at hand), or the row's description in the group-activities view.
    Memo->setPlainText(item_.groupActivities || item_.textLines.isEmpty() ? state_.description : item_.textLines.join(QLatin1Char('\n')));

    // The item's places are those of its first slot; the resource's only while it has none.
    capacity_ = state_.atoms.empty() ? ReadSlotResource(data_, item_.resId).maxQty : state_.atoms.front().qtyMax;
    // The standard hooks are taken as a base and only the ticket printing is replaced. The lambda
    // captures this, which holds because hooks_ belongs to the dialog.
    MemberBookingHooks hooks = standardMemberBookingHooks();
    // The booking ticket (PrintDesktopres), once for the item after all its slots are booked.
    hooks.printReservationTicket = [this](TData& d, int line) {
        PrintBookingTicket(d, line, item_.resName, QDateTime::currentDateTime(), WithoutPrinter::Preview, this);
    };
    setBookingHooks(std::move(hooks));

    // Without a member context the name field stays empty and the buttons that book the current
    // member do nothing.
    if (member_) {
        auto show = [this](int number) { edName->setText(number > 0 ? BookingMemberName(data_, number) : QString()); };
        show(member_->current());
        // show runs once by hand for the member already chosen and then on each change. Passing
        // this as the context ends the connection when the dialog is destroyed, though the member
        // context may live on.
        connect(member_, &MemberContext::currentChanged, this, show);
    }
    connect(sbSearch, &QPushButton::clicked, this, [this] { ChooseCurrentMember(data_, this, member_); });
    connect(btGo, &QPushButton::clicked, this, [this] { QuickSearchCurrentMember(data_, member_, edNumQsearch->text()); });
    RunQuickSearchOnEnter(edNumQsearch, [btGo] { btGo->click(); });
    connect(sbNewPart, &QToolButton::clicked, this, &TfrmResAgendaItem::bbAddCli1Click);
    connect(bbAddCli1, &QPushButton::clicked, this, &TfrmResAgendaItem::bbAddCli1Click);
    connect(member1, &QAction::triggered, this, &TfrmResAgendaItem::bbAddCli1Click);
    connect(group1, &QAction::triggered, this, &TfrmResAgendaItem::group1Click);
    connect(company1, &QAction::triggered, this, &TfrmResAgendaItem::company1Click);
    connect(prospect1, &QAction::triggered, this, &TfrmResAgendaItem::prospect1Click);
    connect(dayvisitor1, &QAction::triggered, this, &TfrmResAgendaItem::dayvisitor1Click);
    connect(bbdel1, &QPushButton::clicked, this, &TfrmResAgendaItem::bbdel1Click);
    // The waiting list's own button puts the current member on the waiting list (member2), not
    // on the participants as "+client" would: pressed in the waiting list's bar, a booking of
    // the item would put him on it where the desk asked to keep him waiting.
    connect(AdvToolButton3, &QToolButton::clicked, this, &TfrmResAgendaItem::member2Click);
    connect(member2, &QAction::triggered, this, &TfrmResAgendaItem::member2Click);
    connect(group2, &QAction::triggered, this, &TfrmResAgendaItem::group1Click);
    connect(company2, &QAction::triggered, this, &TfrmResAgendaItem::company1Click);
    connect(prospect2, &QAction::triggered, this, &TfrmResAgendaItem::prospect1Click);
    connect(dayvisitor2, &QAction::triggered, this, &TfrmResAgendaItem::dayvisitor2Click);
    connect(bbDel4, &QPushButton::clicked, this, &TfrmResAgendaItem::bbDel4Click);
    // The pointer leads into lines_ and is good only until fillParticipants clears that vector.
    // Handlers therefore use line->id before the refill and not after. No selection, or a row
    // beyond the vector, gives null.
    const auto selectedLine = [this]() -> const DialogLine* {
        const int row = dbgMain->currentRow();
        return row >= 0 && row < static_cast<int>(lines_.size()) ? &lines_[row] : nullptr;
    };
    connect(fcbPay, &QPushButton::clicked, this, [this, selectedLine] {
        if (const DialogLine* line = selectedLine()) {
            // The row is noted first because fillParticipants selects row 0. With row 2 of four
            // lines selected, the refill jumps to 0 and selectRow(2) brings the user back; if just
            // two lines are left, row 0 stays selected.
            const int row = dbgMain->currentRow();
            PayBookingLine(data_, this, line->id, member_);
            fillParticipants();
            if (row < dbgMain->rowCount()) dbgMain->selectRow(row);
        }
    });
    connect(fcAddVis, &QPushButton::clicked, this, [this, selectedLine] {
        const DialogLine* line = selectedLine();
        // busy_ is shared with bookClient and bbleftClick, so a visit, a booking and a move from
        // the waiting list can't start inside one another.
        if (busy_ || !line) return;
        busy_ = true;
        const int row = dbgMain->currentRow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RegisterBookingLineVisit(data_, this, line->id);
        QApplication::restoreOverrideCursor();
        busy_ = false;
        fillParticipants();
        if (row < dbgMain->rowCount()) dbgMain->selectRow(row);
    });
    connect(bbPrint, &QPushButton::clicked, this, [this, selectedLine] {
        if (const DialogLine* line = selectedLine()) PrintBookingLineTicket(data_, this, line->id, item_.resId);
    });
    connect(dbgMain, &QTableWidget::itemSelectionChanged, this, &TfrmResAgendaItem::UpdateBookingButtons);
    // The reservation overview of the selected line's member; nothing on another client's line.
    connect(btOverRes, &QPushButton::clicked, this, [this, selectedLine] {
        const DialogLine* line = selectedLine();
        if (!line || line->cliType != 0 || line->cliNum <= 0) return;
        ShowClientOverview(data_, {OverviewClientKind::Member, line->cliNum}, this);
        // The overview reports nothing back here, so the planner is reloaded and the lines are
        // reread whether or not a booking was changed in it.
        reloadPlanner_ = true;
        fillParticipants();
    });
    connect(bbCoach, &QPushButton::clicked, this, &TfrmResAgendaItem::bbCoachClick);
    connect(bbDel2, &QPushButton::clicked, this, &TfrmResAgendaItem::bbDel2Click);
    connect(addprod1, &QAction::triggered, this, [this] { addprod1Click(false); });
    connect(addserv1, &QAction::triggered, this, [this] { addprod1Click(true); });
    connect(AdvToolButton1, &QPushButton::clicked, this, &TfrmResAgendaItem::AdvToolButton1Click);
    connect(AdvToolButton2, &QPushButton::clicked, this, &TfrmResAgendaItem::AdvToolButton2Click);
    connect(btproddel, &QPushButton::clicked, this, &TfrmResAgendaItem::btproddelClick);
    connect(btSales, &QPushButton::clicked, this, &TfrmResAgendaItem::btSalesClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmResAgendaItem::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes from the user's press and not from setChecked, so a value set by code leaves
    // bbSave as it is. The memo has no such signal: textChanged also fires when code sets the
    // text.
    const auto changed = [this] { bbSave->setEnabled(true); };
    connect(cbBlock, &QCheckBox::clicked, this, changed);
    connect(dbcbFixDuration, &QCheckBox::clicked, this, changed);
    connect(Memo, &QPlainTextEdit::textChanged, this, changed);

    // Each call places the second widget right after the first, so the pairs form one chain from
    // the search field to bbClose. To insert a widget, split a pair in two; leaving a link out
    // would break the sequence at that point.
    setTabOrder(edNumQsearch, btGo);
    setTabOrder(btGo, sbNewPart);
    setTabOrder(sbNewPart, bbdel1);
    setTabOrder(bbdel1, bbCoach);
    setTabOrder(bbCoach, bbDel2);
    setTabOrder(bbDel2, dbgMain);
    setTabOrder(dbgMain, fcbPay);
    setTabOrder(fcbPay, fcAddVis);
    setTabOrder(fcAddVis, btOverRes);
    setTabOrder(btOverRes, bbPrint);
    setTabOrder(bbPrint, dbgpart);
    setTabOrder(dbgpart, AdvToolButton3);
    setTabOrder(AdvToolButton3, bbDel4);
    setTabOrder(bbDel4, bbleft);
    setTabOrder(bbleft, dbgWait);
    setTabOrder(dbgWait, Memo);
    setTabOrder(Memo, sbnewprod);
    setTabOrder(sbnewprod, AdvToolButton1);
    setTabOrder(AdvToolButton1, AdvToolButton2);
    setTabOrder(AdvToolButton2, btproddel);
    setTabOrder(btproddel, DBGridProd);
    setTabOrder(DBGridProd, dbcbFixDuration);
    setTabOrder(dbcbFixDuration, btSales);
    setTabOrder(btSales, cbBlock);
    setTabOrder(cbBlock, bbSave);
    setTabOrder(bbSave, bbClose);

    fillParticipants();
    fillWait();
    fillCoaches();
    fillProducts();
    bbSave->setEnabled(false);  // filling the memo is no change
}

TfrmResAgendaItem::~TfrmResAgendaItem() {
    // The test keeps the pointer intact when a newer dialog has replaced this one in gEditor:
    // destroying the older must not make instance() lose the newer.
    if (gEditor == this) gEditor = nullptr;
}

// The dialog lives on the stack and exec blocks until it closes, so every pointer handed in must
// outlive just this call. True tells the caller to reload the planner, which can be so after Close
// as well as after Save.
bool TfrmResAgendaItem::openForItem(QWidget* owner, TData& data, MemberContext* member, const AgendaItemRef& item) {
    TfrmResAgendaItem editor(data, member, item, owner);
    editor.exec();
    return editor.reloadPlanner();
}

// Takes over the whole set, replacing hooks set before. A missing confirm gets a yes/no message
// box, since the booking may ask questions; this fallback shows the message by number and ignores
// the arguments.
void TfrmResAgendaItem::setBookingHooks(MemberBookingHooks hooks) {
    hooks_ = std::move(hooks);
    if (!hooks_.confirm) hooks_.confirm = [](int message, const QStringList&) { return ConfirmMessage(message) == mrYes; };
}

// Save and Close both pass through here. Participants, waiting lines, coaches and products were
// handled by their own buttons already, so closing with Close takes none of them back.
void TfrmResAgendaItem::done(int r) {
    // Nothing is stored on close: the block box, the memo and the fixed duration only by bbSave.
    QDialog::done(r);
}

// Message 0 means there is nothing to tell, so callers can pass an outcome without testing it
// first.
void TfrmResAgendaItem::showOutcome(int message, const QStringList& args) {
    if (message == 0) return;
    if (args.isEmpty()) {
        ShowInfoMessage(message);
        return;
    }
    QString text = GetMessageText(message);
    // arg() fills the lowest-numbered place marker left, so the arguments go in by order: with two
    // of them, the first replaces %1 and the second %2.
    for (const QString& a : args) text = text.arg(a);
    AskYesNo(text, true);
}

void TfrmResAgendaItem::fillParticipants() {
    // Cleared before the read, so lines of an earlier state can't remain in the grid when the read
    // fails or the item has no slots.
    lines_.clear();
    guarded([&] {
        const std::vector<AtomRow> atoms = AgendaAtoms(data_, item_.agendaId);
        // This leaves the lambda only; the code below it still runs and empties the grid.
        if (atoms.empty()) return;
        // The first slot's lines stand for the item: its client groups' lines and every other
        // line (the members who came with a group too), in booking order; cancelled and
        // replaced ones are not shown.
        for (const bool groupLines : {false, true})
            for (DialogLine& l : ReadDialogLines(data_, atoms.front().id, groupLines))
                if (l.status != srCANCELED && l.status != srREPLACED && (l.cliType == rtGROUP) == groupLines) lines_.push_back(std::move(l));
        std::sort(lines_.begin(), lines_.end(), [](const DialogLine& a, const DialogLine& b) { return a.id < b.id; });
    }, kMsgReadFailed, lcDb());
    dbgMain->setRowCount(static_cast<int>(lines_.size()));
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const QStringList cells = BookingLineCells(lines_[i]);
        for (int c = 0; c < kBookingLineColumns; ++c) dbgMain->setItem(i, c, new QTableWidgetItem(cells[c]));
        dbgMain->setItem(i, kBookingLineColumns, new QTableWidgetItem(clientTypeText(lines_[i].cliType)));
    }
    if (!lines_.empty()) dbgMain->selectRow(0);
    // Called directly because the selection signal isn't enough: with an empty list nothing gets
    // selected, and when row 0 stays selected the signal may not come although another line now
    // stands there.
    UpdateBookingButtons();
}

void TfrmResAgendaItem::UpdateBookingButtons() {
    // A line's ticket once its session is confirmed and not a no-show.
    const int row = dbgMain->currentRow();
    // No selected line counts as not confirmed, which hides the print button, so an empty list
    // offers no ticket.
    const int ext = row >= 0 && row < static_cast<int>(lines_.size()) ? lines_[row].extStatus : vsNOTCONFIRMED;
    bbPrint->setVisible(ext != vsNOTCONFIRMED && ext != vsNOTDONE);
}

void TfrmResAgendaItem::fillWait() {
    wait_.clear();
    guarded([&] {
        const std::vector<AtomRow> atoms = AgendaAtoms(data_, item_.agendaId);
        // The first slot's waiting lines stand for the whole item, as its participants do in
        // fillParticipants. An item without slots shows an empty list.
        if (!atoms.empty()) wait_ = ReadWaitingLines(data_, atoms.front().id);
    }, kMsgReadFailed, lcDb());
    dbgWait->setRowCount(static_cast<int>(wait_.size()));
    for (int i = 0; i < static_cast<int>(wait_.size()); ++i) {
        const QStringList cells = WaitingLineCells(wait_[i]);
        for (int c = 0; c < kWaitingLineColumns; ++c) dbgWait->setItem(i, c, new QTableWidgetItem(cells[c]));
        dbgWait->setItem(i, kWaitingLineColumns, new QTableWidgetItem(clientTypeText(wait_[i].cliType)));
    }
    if (!wait_.empty()) dbgWait->selectRow(0);
}

// The list is reread only when lines were written; the message is shown in either case, since a
// refusal and a partial success can both carry one. reloadPlanner_ stays as it is because no
// booking was made.
void TfrmResAgendaItem::showWaitOutcome(const AgendaItemBookingOutcome& o) {
    if (!o.lineIds.empty()) fillWait();
    showOutcome(o.message, o.args);
}

void TfrmResAgendaItem::member2Click() {
    const int member = member_ ? member_->current() : 0;
    // With no member context or no current member there is nobody to put on the list, and the
    // press is ignored without a message.
    if (member <= 0) return;
    AgendaItemBookingOutcome o;
    if (!guarded([&] { o = PutOnAgendaItemWaitingList(data_, item_.agendaId, BookingClient::member(member), clock()); }, kMsgSaveFailed,
                 lcDb()))
        return;
    showWaitOutcome(o);
}

void TfrmResAgendaItem::dayvisitor2Click() {
    const std::optional<HeldDayVisitor> v = askDayVisitor();
    // The user left the visitor form without accepting, so nothing is written.
    if (!v) return;
    AgendaItemBookingOutcome o;
    if (!guarded([&] { o = PutOnAgendaItemWaitingList(data_, item_.agendaId, BookingClient::visitor(*v), clock()); }, kMsgSaveFailed,
                 lcDb()))
        return;
    showWaitOutcome(o);
}

void TfrmResAgendaItem::bbleftClick() {
    const int row = dbgWait->currentRow();
    if (busy_ || row < 0 || row >= static_cast<int>(wait_.size())) return;
    busy_ = true;
    bbSave->setEnabled(true);
    // The id is copied out before the move, because the line may be gone from wait_ once the list
    // is refilled.
    const int id = wait_[row].id;
    AgendaItemBookingOutcome o;
    const bool done = guarded(
        [&] { o = MoveAgendaItemWaitingLine(data_, item_.agendaId, id, cbBlock->isChecked(), capacity_, hooks_, clock()); },
        kMsgSaveFailed, lcDb());
    // Cleared before the result is tested, so a failed move doesn't leave the dialog refusing all
    // later bookings.
    busy_ = false;
    if (!done) return;
    // Only an actual booking changes the planner, but both lists are reread after any completed
    // call. The message comes last, so the user reads it with the new lists already on screen.
    if (o.booked()) reloadPlanner_ = true;
    fillParticipants();
    fillWait();
    showOutcome(o.message, o.args);
}

void TfrmResAgendaItem::bbDel4Click() {
    const int row = dbgWait->currentRow();
    if (row < 0 || row >= static_cast<int>(wait_.size())) return;
    const int id = wait_[row].id;
    if (!guarded([&] { RemoveFromAgendaItemWaitingList(data_, item_.agendaId, id); }, kMsgSaveFailed, lcDb())) return;
    fillWait();
    // fillWait selects row 0; this puts the selection back where the deleted line was. Deleting
    // row 2 of three leaves two rows, and min(2, 1) selects row 1, the new last one. An empty list
    // is skipped, as the row would be -1.
    if (dbgWait->rowCount() > 0) dbgWait->selectRow(std::min(row, dbgWait->rowCount() - 1));
}

void TfrmResAgendaItem::fillCoaches() {
    // The vector is assigned only once the read has succeeded, so after a failure the coaches read
    // before stay listed, unlike the participants, which are cleared first.
    guarded([&] { coaches_ = ReadAgendaItemCoaches(data_, item_.agendaId); }, kMsgReadFailed, lcDb());
    dbgpart->setRowCount(static_cast<int>(coaches_.size()));
    for (int i = 0; i < static_cast<int>(coaches_.size()); ++i) dbgpart->setItem(i, 0, new QTableWidgetItem(coaches_[i].name));
    if (!coaches_.empty()) dbgpart->selectRow(0);
}

void TfrmResAgendaItem::fillProducts() {
    // Remembered so that changing a quantity doesn't move the user to another product. On the
    // first fill there is no current row and this is -1.
    const int keep = DBGridProd->currentRow();
    guarded([&] { products_ = ReadSlotProductLines(data_, item_.agendaId); }, kMsgReadFailed, lcDb());
    DBGridProd->setRowCount(static_cast<int>(products_.size()));
    for (int i = 0; i < static_cast<int>(products_.size()); ++i) {
        const SlotProductLine& p = products_[i];
        // The price is optional: a line without one gets an empty cell, while a price of zero is
        // shown as an amount.
        const QStringList cells{p.name, QLocale().toString(p.qty), p.duration(), p.price ? FormatMoney(*p.price) : QString(),
                                QString::number(p.timeblocks), QString::number(p.sold)};
        for (int c = 0; c < cells.size(); ++c) DBGridProd->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Keeps the old row within the new list: -1 becomes 0, and row 3 of four after a delete
    // becomes 2. The empty list must be left out, because std::clamp isn't defined when the upper
    // bound, here -1, lies below the lower one.
    if (!products_.empty()) DBGridProd->selectRow(std::clamp(keep, 0, static_cast<int>(products_.size()) - 1));
}

// --- Participants -----------------------------------------------------------------------------

void TfrmResAgendaItem::bookClient(const BookingClient& client) {
    // Every kind of participant is booked through here; the click handlers only work out whom. The
    // confirm hook can open a message box in the middle of a booking, so busy_ turns away a second
    // start until the first has ended.
    if (busy_) return;
    busy_ = true;
    bbSave->setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AgendaItemBookingOutcome o;
    const bool done = guarded(
        [&] { o = BookClientOnAgendaItem(data_, item_.agendaId, client, cbBlock->isChecked(), capacity_, hooks_, clock()); },
        kMsgSaveFailed, lcDb());
    // The cursor and busy_ are restored before anything else, on success and failure alike, so the
    // messages below appear with the normal cursor and an early return leaves nothing locked.
    QApplication::restoreOverrideCursor();
    busy_ = false;
    if (!done) return;
    // A refused booking leaves the grid and its selection alone. For a group, members may have
    // been skipped although others were booked, so the messages below follow in both cases.
    if (o.booked()) {
        reloadPlanner_ = true;
        fillParticipants();
    }
    // A group's members left out, as the booking dialog tells them (No to 168 was the user's).
    for (const SkippedGroupMember& m : o.skipped)
        if (m.message != kMsgConfirmWithoutInscription) showOutcome(m.message, m.args);
    showOutcome(o.message, o.args);
}

// Shared by "+", the hidden bbAddCli1 and the menu's member entry. Without a current member it
// does nothing.
void TfrmResAgendaItem::bbAddCli1Click() {
    const int member = member_ ? member_->current() : 0;
    if (member <= 0) return;
    bookClient(BookingClient::member(member));
}

void TfrmResAgendaItem::group1Click() {
    // A picker set in pickers takes the place of the dialog. An empty result means nothing was
    // chosen, and the next line also drops numbers of zero or less, so a booking always gets a
    // real number.
    const std::optional<int> chosen = pickers.group ? pickers.group() : ChooseClientGroup(data_, this);
    if (chosen && *chosen > 0) bookClient(BookingClient::group(*chosen));
}

void TfrmResAgendaItem::company1Click() {
    const std::optional<int> chosen = pickers.company ? pickers.company() : ChooseCompany(data_, this);
    if (chosen && *chosen > 0) bookClient(BookingClient::company(*chosen));
}

void TfrmResAgendaItem::prospect1Click() {
    std::optional<int> chosen;
    if (pickers.prospect) {
        chosen = pickers.prospect();
    } else {
        Tfrmprospects list(data_, this);
        // The list is a form of its own and not a picker, so its close button is relabelled. The
        // result of exec isn't looked at: whichever prospect is current when the form closes, by
        // whatever way, is the one booked.
        list.bbClose->setText(GetCaption(kCapChoose));
        list.exec();
        chosen = list.currentProspect();
    }
    if (chosen && *chosen > 0) bookClient(BookingClient::prospect(*chosen));
}

// Gives the visitor for both a booking and a waiting line. The form starts with quantity 1 and an
// empty text, and its fields are copied into the result before the unique_ptr deletes it.
std::optional<HeldDayVisitor> TfrmResAgendaItem::askDayVisitor() {
    if (pickers.dayVisitor) return pickers.dayVisitor();
    std::unique_ptr<TfrmDayVisitor> form(TfrmDayVisitor::CreateWithQuantity(data_, this, 1, QString()));
    if (form->exec() != QDialog::Accepted) return std::nullopt;
    return HeldDayVisitor{form->DayVisitorID, form->FullName, form->PhoneText, form->Quantity};
}

void TfrmResAgendaItem::dayvisitor1Click() {
    const std::optional<HeldDayVisitor> v = askDayVisitor();
    if (v) bookClient(BookingClient::visitor(*v));
}

void TfrmResAgendaItem::bbdel1Click() {
    const int row = dbgMain->currentRow();
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    // A copy, not a reference: the name and the id must stay good while the question is open and
    // through the removal, whatever happens to lines_ meanwhile.
    const DialogLine line = lines_[row];
    // The plan is made first so that the client's name can be put into its text before the box is
    // shown. Any answer but Yes keeps the booking.
    MessageBoxPlan ask = planConfirmMessage(kMsgConfirmCancel);
    ask.text = ask.text.arg(line.cliName);
    if (ShowMessagePlan(ask) != mrYes) return;
    int removed = 0;
    if (!guarded([&] { removed = RemoveAgendaParticipantOfLine(data_, item_.agendaId, line.id, clock()); }, kMsgSaveFailed, lcDb()))
        return;
    // The count decides about the planner only. The grid is reread even when nothing was removed,
    // since the line shown may then be out of date.
    if (removed > 0) reloadPlanner_ = true;
    fillParticipants();
}

// --- Coaches ----------------------------------------------------------------------------------

void TfrmResAgendaItem::bbCoachClick() {
    bbSave->setEnabled(true);
    const SlotResource res = ReadSlotResource(data_, item_.resId);
    // The picker gets the item and the book group of its resource, so it can choose coaches for
    // this very slot.
    TfrmSelCoach picker(data_, TfrmSelCoach::AgendaSlot{item_.agendaId, res.bookGroup}, this);
    picker.exec();
    // A negative number means the picker was closed without a choice; zero passes this test.
    if (picker.SelectedCoach() < 0) return;
    // Three results are told apart: RowGone shows a message, Added also reloads the planner, and
    // any other just rereads the list. Starting with RowGone means success is never assumed.
    AgendaCoachAdd added = AgendaCoachAdd::RowGone;
    if (!guarded([&] { added = AddAgendaItemCoach(data_, item_.agendaId, picker.SelectedCoach()); }, kMsgSaveFailed, lcDb())) return;
    if (added == AgendaCoachAdd::RowGone) ShowInfoMessage(kMsgAgendaRowGone);
    if (added == AgendaCoachAdd::Added) reloadPlanner_ = true;
    fillCoaches();
}

void TfrmResAgendaItem::bbDel2Click() {
    const int row = dbgpart->currentRow();
    if (row < 0 || row >= static_cast<int>(coaches_.size())) return;
    bbSave->setEnabled(true);
    bool removed = false;
    if (!guarded([&] { removed = RemoveAgendaItemCoach(data_, item_.agendaId, coaches_[row].number); }, kMsgSaveFailed, lcDb())) return;
    // False means there was nothing to remove; the list is still reread, so a coach already gone
    // disappears from the grid.
    if (removed) reloadPlanner_ = true;
    fillCoaches();
}

// --- Products -----------------------------------------------------------------------------------

int TfrmResAgendaItem::selectedProductLine() const {
    // Returns the line's id, not its row. 0 means no selection, which is why the callers act only
    // on values above 0.
    const int row = DBGridProd->currentRow();
    return row >= 0 && row < static_cast<int>(products_.size()) ? products_[row].id : 0;
}

// Common frame of the product buttons: run the action, reread the list, select the line it
// concerned, then show a refusal. When the action throws, the list stays as it was and guarded
// reports the error.
void TfrmResAgendaItem::productAction(const std::function<SlotProductOutcome()>& action) {
    bbSave->setEnabled(true);
    SlotProductOutcome o;
    if (!guarded([&] { o = action(); }, kMsgSaveFailed, lcDb())) return;
    fillProducts();
    // fillProducts has kept the old row by position. A line id in the outcome moves the selection
    // to that line, so a product just added is ready for the unit buttons; 0 leaves the kept row.
    if (o.lineId > 0)
        for (int i = 0; i < static_cast<int>(products_.size()); ++i)
            if (products_[i].id == o.lineId) DBGridProd->selectRow(i);
    if (!o.done()) ShowInfoMessage(o.message);
}

// serviceOnly is passed on to the picker and has no effect on how the product is added.
void TfrmResAgendaItem::addprod1Click(bool serviceOnly) {
    bbSave->setEnabled(true);
    std::optional<int> product;
    if (pickers.product) {
        product = pickers.product(serviceOnly);
    } else {
        // The product search is reached through a hook registered with the data module, so this
        // dialog doesn't depend on its window. An unset hook is tested here because calling an
        // empty std::function would throw.
        const auto& pick = data_.hooks().get<AgendaSlotEditorHooks>().pickProduct;
        if (!pick) {
            ShowInfoMessage(kMsgNotBuilt);
            return;
        }
        product = pick(this, serviceOnly);
    }
    // Nothing chosen: no line is added and no message shown.
    if (!product || *product <= 0) return;
    const int productId = *product;
    productAction([&] { return AddSlotProduct(data_, item_.agendaId, productId); });
}

void TfrmResAgendaItem::AdvToolButton1Click() {
    const int line = selectedProductLine();
    if (line > 0) productAction([&] { return AddSlotProductUnit(data_, line); });
}

void TfrmResAgendaItem::AdvToolButton2Click() {
    const int line = selectedProductLine();
    if (line > 0) productAction([&] { return RemoveSlotProductUnit(data_, line); });
}

void TfrmResAgendaItem::btproddelClick() {
    const int line = selectedProductLine();
    // Removes the whole line with all its units, whereas AdvToolButton2Click goes through
    // RemoveSlotProductUnit for one unit.
    if (line > 0) productAction([&] { return DeleteSlotProductLine(data_, line); });
}

void TfrmResAgendaItem::btSalesClick() {
    bool canSell = false;
    // A failed read and an item with nothing to sell both end here. The first is reported by
    // guarded, the second passes without a message.
    if (!guarded([&] { canSell = CanSellSlotProducts(data_, item_.agendaId); }, kMsgReadFailed, lcDb()) || !canSell) return;
    const auto& open = data_.hooks().get<AgendaSlotEditorHooks>().openSale;
    if (!open) {
        ShowInfoMessage(kMsgNotBuilt);
        return;
    }
    open(this, data_, item_.agendaId);
    // The sale may have changed the sold counts, so the products are reread once its window
    // returns.
    fillProducts();
}

// --- Saving -------------------------------------------------------------------------------------

void TfrmResAgendaItem::bbSaveClick() {
    // Writes the block box, the memo and the fixed duration in one call, with the current user and
    // the time. If it throws, the dialog stays open with the input still in it.
    AgendaItemSaveOutcome o;
    if (!guarded([&] {
            o = SaveAgendaItemEditor(data_, item_, cbBlock->isChecked(), Memo->toPlainText(), dbcbFixDuration->isChecked(),
                                     CurrentUser().Number, clock());
        }, kMsgSaveFailed, lcDb()))
        return;
    // The item's row no longer exists, so nothing was stored. The dialog stays open and the user
    // can still copy the memo text.
    if (!o.saved) {
        ShowInfoMessage(kMsgAgendaRowGone);
        return;
    }
    readOnly_ = o.readOnly;
    // Must come before the caller asks reloadPlanner(); accept ends exec, and openForItem reads
    // the flag right after it.
    reloadPlanner_ = true;
    accept();
}

}  // namespace vd
