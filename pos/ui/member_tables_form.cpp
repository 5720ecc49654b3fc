/*
 * Runs the screen of member tables as a chain of three grids: the current table decides which
 * members are listed, and the current member decides which lines. The rows of the first two grids
 * match tables_ and members_ by index, so a vector and its grid must be refilled together and
 * never sorted apart. loadTables() blocks the table grid's signals, so its callers follow it with
 * loadMembers(), which itself ends in loadLines(). The keys seat or remove a member, book the
 * register's sale, empty tables and print course calls, and those that change a table reload what
 * they affect.
 */
#include "pos/ui/member_tables_form.h"

#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"
#include "pos/pos_log.h"
#include "pos/register_sale.h"
#include "pos/restaurant_tickets.h"
#include "pos/ui/restaurant_ticket_print.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCapTitle = 376;
constexpr int kCapWaiter = 216;
constexpr int kCapNumber = 83;
constexpr int kCapTableName = 376;
constexpr int kCapProduct = 143;
constexpr int kCapQuantity = 139;
constexpr int kCapAmount = 144;
constexpr int kCapMember = 378;
constexpr int kCapClose = 92;
constexpr int kCapSearch = 28;
constexpr int kCapAddClient = 1925;
constexpr int kCapEmptyTable = 1926;
constexpr int kCapRemoveClient = 1927;
constexpr int kCapEmptyAll = 1928;
constexpr int kCapFirstCourse = 1106;  // 1106 to 1110: the five courses
constexpr int kMsgCourseCall = 203;    // the next-course call, the course as its argument
// The one answer of ConfirmDeleteMessage() that lets a removal go ahead; on any other the handlers
// return without a change.
constexpr int kYes = 6;
const QColor kSelectedGreen(0, 0x80, 0);  // the colour value 0x8000

QPushButton* key(QWidget* parent, const char* name, const QString& text, const QString& hint = QString()) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}
}  // namespace

TfrmStolymembID::TfrmStolymembID(TData& data, QWidget* owner, bool showAddButton, const QString& clientName, const QString& waiterName,
                                 int clientIdMethod, const QDateTime& payDate, int waiterNo, int tableId, const RegisterSale& sale)
    : QDialog(owner), data_(data), showAddButton_(showAddButton), clientName_(clientName), waiterName_(waiterName),
      clientIdMethod_(clientIdMethod), payDate_(payDate), waiterNo_(waiterNo), sale_(sale) {
    setObjectName(QStringLiteral("frmStolymembID"));
    setWindowTitle(GetCaption(kCapTitle));
    auto* root = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(GetCaption(kCapWaiter) + QLatin1Char(':'), this));
    lbWName = new QLabel(waiterName, this);
    lbWName->setObjectName(QStringLiteral("lbWName"));
    head->addWidget(lbWName);
    head->addStretch();
    head->addWidget(new QLabel(GetCaption(kCapMember) + QLatin1Char(':'), this));
    lbPutClient = new QLabel(this);
    lbPutClient->setObjectName(QStringLiteral("lbPutClient"));
    head->addWidget(lbPutClient);
    root->addLayout(head);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(GetCaption(kCapSearch), this));
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    search->addWidget(edSearch);
    left->addLayout(search);
    dxTables = makeReadOnlyGrid(this, "dxTables", {GetCaption(kCapNumber), GetCaption(kCapTableName)});
    left->addWidget(dxTables);
    body->addLayout(left, 2);
    auto* middle = new QVBoxLayout;
    dxDBGridClient = makeReadOnlyGrid(this, "dxDBGridClient", {GetCaption(kCapMember)});
    middle->addWidget(dxDBGridClient);
    auto* moving = new QHBoxLayout;
    fcShapeBtn7 = key(this, "fcShapeBtn7", QStringLiteral("<"));
    fcShapeBtn8 = key(this, "fcShapeBtn8", QStringLiteral(">"));
    moving->addWidget(fcShapeBtn7);
    moving->addWidget(fcShapeBtn8);
    middle->addLayout(moving);
    body->addLayout(middle, 1);
    dxProd = makeReadOnlyGrid(this, "dxProd", {GetCaption(kCapProduct), GetCaption(kCapQuantity), GetCaption(kCapAmount)});
    body->addWidget(dxProd, 2);
    root->addLayout(body);

    auto* keys = new QHBoxLayout;
    btPlus = key(this, "btPlus", QStringLiteral("+"));
    fcAddClient = key(this, "fcAddClient", GetCaption(kCapAddClient), GetCaption(kCapAddClient));
    fcRemoveClient = key(this, "fcRemoveClient", GetCaption(kCapRemoveClient), GetCaption(kCapRemoveClient));
    sbEmptyTable = key(this, "sbEmptyTable", GetCaption(kCapEmptyTable), GetCaption(kCapEmptyTable));
    fcEmptyAll = key(this, "fcEmptyAll", GetCaption(kCapEmptyAll), GetCaption(kCapEmptyAll));
    for (QPushButton* b : {btPlus, fcAddClient, fcRemoveClient, sbEmptyTable, fcEmptyAll}) keys->addWidget(b);
    root->addLayout(keys);
    auto* courses = new QHBoxLayout;
    const char* courseNames[] = {"fcApperitive", "fcentry", "fcmainDish", "fcDessert", "fcAfter"};
    // Courses count from 1, captions and names from the first entry: course 3 takes caption 1106 +
    // 3 - 1 = 1108 and the name fcmainDish. The number is captured by value, so each key keeps its
    // own.
    for (int course = 1; course <= 5; ++course) {
        QPushButton* b = key(this, courseNames[course - 1], GetCaption(kCapFirstCourse + course - 1));
        courses->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, course] { courseClick(course); });
    }
    courses->addStretch();
    sbClose = key(this, "sbClose", GetCaption(kCapClose));
    courses->addWidget(sbClose);
    root->addLayout(courses);

    connect(btPlus, &QPushButton::clicked, this, &TfrmStolymembID::btPlusClick);
    connect(fcAddClient, &QPushButton::clicked, this, &TfrmStolymembID::fcAddClientClick);
    connect(fcRemoveClient, &QPushButton::clicked, this, &TfrmStolymembID::sbRemoveClientlcick);
    connect(sbEmptyTable, &QPushButton::clicked, this, &TfrmStolymembID::sbEmptyTableClick);
    connect(fcEmptyAll, &QPushButton::clicked, this, &TfrmStolymembID::fcEmptyAllClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    // A move to another table asks for no particular member (0), so the first one listed becomes
    // current. The tables are recoloured because the green follows the current row.
    connect(dxTables, &QTableWidget::currentCellChanged, this, [this] {
        loadMembers(0);
        colourTables();
    });
    connect(dxDBGridClient, &QTableWidget::currentCellChanged, this, [this] { loadLines(); });
    // The two arrow keys only move the current cell, stopping at the first and last member; the
    // grid's change signal then loads the lines.
    connect(fcShapeBtn7, &QPushButton::clicked, this, [this] {
        if (dxDBGridClient->currentRow() > 0) dxDBGridClient->setCurrentCell(dxDBGridClient->currentRow() - 1, 0);
    });
    connect(fcShapeBtn8, &QPushButton::clicked, this, [this] {
        if (dxDBGridClient->currentRow() + 1 < dxDBGridClient->rowCount()) dxDBGridClient->setCurrentCell(dxDBGridClient->currentRow() + 1, 0);
    });
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int r = 0; r < dxTables->rowCount(); ++r) {
            // Matches the start of the name in either case, or the start of the number: "1" keeps
            // tables 1, 10 and 12 and hides table 21 unless its name begins with 1. An empty
            // search shows all rows again.
            const bool match = text.isEmpty() || dxTables->item(r, 1)->text().startsWith(text, Qt::CaseInsensitive) ||
                               dxTables->item(r, 0)->text().startsWith(text);
            dxTables->setRowHidden(r, !match);
            // A current table that is visible and still matches stays selected. Only when the
            // current row is hidden does a matching row take its place, which also loads that
            // table's members through the signal.
            if (match && !text.isEmpty() && dxTables->currentRow() != r && dxTables->isRowHidden(dxTables->currentRow()))
                dxTables->setCurrentCell(r, 0);
        }
    });
    setTabOrder(edSearch, dxTables);
    setTabOrder(dxTables, dxDBGridClient);
    setTabOrder(dxDBGridClient, dxProd);
    setTabOrder(dxProd, btPlus);

    btPlus->setVisible(showAddButton_);
    fcAddClient->hide();
    int selectTable = tableId;
    guarded(
        [&] {
            memberNumber_ = MemberNumberOfIdMethod(data_, clientIdMethod_);
            // Three ways to open: without a member the table passed in is kept; a member already
            // seated at this point of sale brings up his own table instead; one who is not seated
            // gets the add key, and the plus key stays away until he has a seat.
            if (clientIdMethod_ > 0) {
                if (const std::optional<MemberSeat> seat = FindMemberSeat(data_, ws().Pos, clientIdMethod_)) {
                    selectTable = seat->tableId;
                    lbPutClient->setText(clientName_);
                } else {
                    lbPutClient->setText(GetCaption(kCaptionNotSeatedHere));
                    fcAddClient->show();
                    btPlus->hide();
                }
            }
        },
        kMsgReadFailed, lcPos());
    // Runs after the seat lookup because that may have replaced the table to select. The member is
    // then looked up among those at that table.
    loadTables(selectTable);
    loadMembers(clientIdMethod_);
    ApplyLanguageCharset(this);
}

// Returns 0 for no current row or a row beyond the vector, and the handlers treat 0 as nothing to
// do.
int TfrmStolymembID::currentTable() const {
    const int row = dxTables->currentRow();
    return row >= 0 && row < int(tables_.size()) ? tables_[size_t(row)].id : 0;
}

int TfrmStolymembID::currentMemberIdMethod() const {
    const int row = dxDBGridClient->currentRow();
    return row >= 0 && row < int(members_.size()) ? members_[size_t(row)].clientIdMethod : 0;
}

void TfrmStolymembID::loadTables(int selectTableId) {
    // If the read throws, the assignment does not happen and the former list is shown again.
    guarded([&] { tables_ = ReadMemberTables(data_, ws().Pos); }, kMsgReadFailed, lcPos());
    // Filling would otherwise fire the change handler, whose colourTables() uses items that may
    // not have been created yet.
    const QSignalBlocker block(dxTables);
    dxTables->setRowCount(int(tables_.size()));
    // Falls back to the first row when the wanted table is not in the list, and to no row at all
    // when the list is empty.
    int select = tables_.empty() ? -1 : 0;
    for (int r = 0; r < int(tables_.size()); ++r) {
        dxTables->setItem(r, 0, new QTableWidgetItem(QString::number(tables_[size_t(r)].number)));
        dxTables->setItem(r, 1, new QTableWidgetItem(tables_[size_t(r)].name));
        if (tables_[size_t(r)].id == selectTableId) select = r;
    }
    if (select >= 0) dxTables->setCurrentCell(select, 0);
    colourTables();
}

// A table is white, one with lines in its first waiter's colour, the current one green.
void TfrmStolymembID::colourTables() {
    for (int r = 0; r < dxTables->rowCount() && r < int(tables_.size()); ++r) {
        const MemberTableRow& t = tables_[size_t(r)];
        // The current row is tested first, so green covers a waiter's colour until another table
        // becomes current.
        const QColor back = r == dxTables->currentRow() ? kSelectedGreen : t.waiterColor ? colorFromWindows(*t.waiterColor) : QColor(Qt::white);
        for (int c = 0; c < 2; ++c) {
            dxTables->item(r, c)->setBackground(back);
            dxTables->item(r, c)->setForeground(QColor(Qt::black));
        }
    }
}

void TfrmStolymembID::loadMembers(int selectIdMethod) {
    const int table = currentTable();
    // Cleared before the read, so that a failed read shows no members rather than those of the
    // table selected before.
    members_.clear();
    if (table > 0) guarded([&] { members_ = ReadSeatedMembers(data_, table); }, kMsgReadFailed, lcPos());
    {
        // The block covers only the filling and the selection. The lines are then loaded by the
        // direct call below, once, instead of by signals from a half-filled grid.
        const QSignalBlocker block(dxDBGridClient);
        dxDBGridClient->setRowCount(int(members_.size()));
        int select = members_.empty() ? -1 : 0;
        for (int r = 0; r < int(members_.size()); ++r) {
            dxDBGridClient->setItem(r, 0, new QTableWidgetItem(members_[size_t(r)].name));
            if (members_[size_t(r)].clientIdMethod == selectIdMethod) select = r;
        }
        if (select >= 0) dxDBGridClient->setCurrentCell(select, 0);
    }
    loadLines();
}

void TfrmStolymembID::loadLines() {
    // Starts empty, so with no table, no member or a failed read the grid is cleared and does not
    // keep another member's lines.
    std::vector<MemberLine> lines;
    const int table = currentTable();
    const int member = currentMemberIdMethod();
    if (table > 0 && member > 0) guarded([&] { lines = ReadMemberLines(data_, table, member); }, kMsgReadFailed, lcPos());
    dxProd->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        dxProd->setItem(r, 0, new QTableWidgetItem(lines[size_t(r)].productName));
        dxProd->setItem(r, 1, new QTableWidgetItem(QString::number(lines[size_t(r)].amount)));
        dxProd->setItem(r, 2, new QTableWidgetItem(FormatMoney(lines[size_t(r)].priceInclVat)));
    }
}

void TfrmStolymembID::fcAddClientClick() {
    const int table = currentTable();
    if (table <= 0 || clientIdMethod_ <= 0) return;
    // The keys and the member's name change only after the seat has been stored; on failure the
    // add key remains for another try.
    if (!guarded([&] { SeatMemberAtTable(data_, table, clientIdMethod_); }, kMsgSaveFailed, lcPos())) return;
    fcAddClient->hide();
    btPlus->setVisible(showAddButton_);
    lbPutClient->setText(clientName_);
    loadMembers(clientIdMethod_);
}

void TfrmStolymembID::btPlusClick() {
    // busy_ turns away a click that arrives while a booking is still running, so the same sale is
    // not booked twice.
    if (busy_ || !showAddButton_) return;
    const int table = currentTable();
    if (table <= 0 || memberNumber_ <= 0) return;
    busy_ = true;
    ClubRound round;
    // The round goes to the member the screen was opened for, not to the one highlighted in the
    // member grid; only the table comes from the current selection.
    round.tableId = table;
    round.memberNumber = memberNumber_;
    round.clientIdMethod = clientIdMethod_;
    round.waiterNo = waiterNo_;
    round.sale = &sale_;
    ClubRoundResult result;
    const bool booked = guarded(
        [&] {
            // Read inside the guard, so a failure to get the waiter's level stops the round before
            // anything is booked.
            round.waiterLevel = WaiterAccessLevel(data_, waiterNo_);
            result = BookClientRound(data_, round);
        },
        kMsgSaveFailed, lcPos());
    // Released before the returns below; otherwise one refused round would leave the plus key
    // dead.
    busy_ = false;
    if (!booked) return;
    // A refusal is not an exception: the booking came back with its own message, which is shown
    // while the key stays for another attempt.
    if (!result.ok()) {
        ShowInfoMessage(result.message);
        return;
    }
    if (result.orderNo == 0) return;  // nothing on the register: nothing booked
    // The tickets print the table's new lines once the round is booked.
    guarded([&] { PrintTableTicketsAfterHandOver(data_, table, waiterName_, this); }, kMsgReadFailed, lcPos());
    // Set whether or not the tickets printed, because the lines are on the table by now. Hiding
    // the key keeps the same register sale from being booked again.
    linesTaken_ = true;
    btPlus->hide();
    loadTables(table);
    loadMembers(clientIdMethod_);
}

// Acts on the member highlighted in the grid, who need not be the one the screen was opened for.
void TfrmStolymembID::sbRemoveClientlcick() {
    const int table = currentTable();
    const int member = currentMemberIdMethod();
    if (table <= 0 || member <= 0) return;
    if (ConfirmDeleteMessage(kMsgRemoveMemberFromTable) != kYes) return;
    guarded([&] { RemoveMemberFromTable(data_, table, member, waiterName_); }, kMsgSaveFailed, lcPos());
    // Reloaded whether or not the removal succeeded, so the grids are read again from storage; the
    // same table stays current with its first remaining member.
    loadTables(table);
    loadMembers(0);
}

void TfrmStolymembID::sbEmptyTableClick() {
    const int table = currentTable();
    if (table <= 0) return;
    if (ConfirmDeleteMessage(kMsgEmptyMemberTable) != kYes) return;
    // Empties the current table only; it is selected again afterwards, now with the colour its
    // remaining state gives it.
    guarded([&] { EmptyMemberTable(data_, table, waiterName_); }, kMsgSaveFailed, lcPos());
    loadTables(table);
    loadMembers(0);
}

void TfrmStolymembID::fcEmptyAllClick() {
    if (tables_.empty()) return;
    if (ConfirmDeleteMessage(kMsgEmptyAllMemberTables) != kYes) return;
    guarded(
        [&] {
            // Goes through the whole loaded list, including tables the search has hidden. One
            // guard surrounds the loop, so an exception at the third table leaves the fourth and
            // later ones untried; the reload below then shows the outcome.
            for (const MemberTableRow& t : tables_) EmptyMemberTable(data_, t.id, waiterName_);
        },
        kMsgSaveFailed, lcPos());
    loadTables(0);
    loadMembers(0);
}

void TfrmStolymembID::courseClick(int course) {
    const int table = currentTable();
    const int row = dxTables->currentRow();
    // A table without lines has nothing to call. Indexing with row is in range here, since
    // currentTable() returned an id above 0 only after checking it. lineCount dates from the last
    // loadTables().
    if (table <= 0 || row < 0 || tables_[size_t(row)].lineCount == 0) return;
    guarded(
        [&] {
            // The ticket carries the text of the table as a whole; the course appears as its
            // number and in the call's message.
            PrintNextCourseTicket(course, waiterName_, TableTicketText(data_, table),
                                  GetMessageText(kMsgCourseCall).arg(CourseCaption(course)), this);
        },
        kMsgReadFailed, lcPos());
}

// Blocks until the screen is closed. The result of exec() is not used, so a round booked before
// closing with Esc is still reported to the caller.
bool OpenMemberTablesScreen(TData& data, QWidget* owner, bool showAddButton, const QString& clientName, const QString& waiterName,
                            int clientIdMethod, const QDateTime& payDate, int waiterNo, int tableId, const RegisterSale& sale) {
    TfrmStolymembID form(data, owner, showAddButton, clientName, waiterName, clientIdMethod, payDate, waiterNo, tableId, sale);
    form.exec();
    return form.linesTaken();
}

}  // namespace vd
