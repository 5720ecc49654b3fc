/*
 * Builds the restaurant's table screen with its two side dialogs, and opens it for the register.
 * The form holds widgets and little else: a key calls the TableScreen logic inside guarded(),
 * which reports a failure, and then redraws from the logic's state. Clock, split selection and
 * payment go out through the shared billing hooks, which are best filled before a screen is built,
 * since the constructor decides from them which keys show. Table and line ids travel in the items'
 * user data, so the current line can be found again after a redraw.
 */
#include "pos/ui/table_screen_form.h"

#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/users.h"
#include "pos/pos_log.h"
#include "pos/table_payment.h"
#include "pos/ui/restaurant_ticket_print.h"
#include "pos/ui/ticket_print.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace vd {

namespace {

// The screen opened last. The constructor sets it and the destructor clears it, so it never owns
// the form.
TfrmStoly* g_current = nullptr;

QPushButton* key(QWidget* parent, const char* name, const QString& text, int height = 48) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(height);
    return b;
}

QString moneyText(Money m) { return FormatMoney(m); }

// Up to ten significant digits without trailing zeros, in the locale's notation: 2.0 shows as 2,
// and 2.50 as 2.5 or 2,5.
QString qtyText(double q) { return QLocale().toString(q, 'g', 10); }

std::map<int, QString> userNames(TData& data) {
    std::map<int, QString> out;
    for (const UserRecord& u : listUsers(data)) out[u.Number] = u.Name;
    return out;
}

}  // namespace

TableScreenBillingHooks& tableScreenBillingHooks() {
    // One set for the whole program, created on first use; a change reaches screens that are
    // already open, as they look the callbacks up when a key is pressed.
    static TableScreenBillingHooks hooks;
    return hooks;
}

TfrmStoly* TfrmStoly::current() { return g_current; }

TfrmStoly::TfrmStoly(TData& data, const TableScreen::Args& args, std::optional<RegisterSale> sale, QWidget* parent)
    : QDialog(parent), data_(data), sale_(std::move(sale)) {
    setObjectName(QStringLiteral("frmStoly"));
    // Set before anything is built, so that current() already answers for code called during
    // construction, such as the billing side's setUp.
    g_current = this;
    setWindowTitle(GetCaption(kCapTableScreen));
    userLevel_ = args.waiterLevel;
    // The rest of the form uses screen_ without checking it, so it must not stay null. When this
    // read fails, the fallback below builds the logic a second time with a point of sale of -1.
    guarded([&] { screen_ = std::make_unique<TableScreen>(data_, args); }, kMsgReadFailed, lcPos());
    if (!screen_) {
        TableScreen::Args none = args;
        none.pos = -1;  // no tables: the screen shows nothing and writes nothing
        screen_ = std::make_unique<TableScreen>(data_, none);
    }
    // A negative level in the arguments is replaced by the one the logic holds once it has been
    // built. This has to come before btWho is set up, whose visibility depends on it.
    if (userLevel_ < 0) userLevel_ = screen_->args().waiterLevel;

    auto* root = new QHBoxLayout(this);
    // The tables.
    auto* left = new QVBoxLayout;
    auto* who = new QHBoxLayout;
    lbWait = new QLabel(GetCaption(kCapWaiter) + QLatin1Char(':'), this);
    lbWName = new QLabel(args.waiterName, this);
    lbWName->setObjectName(QStringLiteral("lbWName"));
    who->addWidget(lbWait);
    who->addWidget(lbWName, 1);
    left->addLayout(who);
    dxTables = new QTableWidget(0, 2, this);
    dxTables->setObjectName(QStringLiteral("dxTables"));
    dxTables->setHorizontalHeaderLabels({GetCaption(kCapTableNumber), GetCaption(kCapTableScreen)});
    dxTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxTables->setSelectionMode(QAbstractItemView::SingleSelection);
    dxTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxTables->verticalHeader()->hide();
    dxTables->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(dxTables, 1);
    auto* search = new QHBoxLayout;
    lbsearch = new QLabel(GetCaption(kCapTableSearch), this);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    search->addWidget(lbsearch);
    search->addWidget(edSearch, 1);
    left->addLayout(search);
    auto* tableKeys = new QHBoxLayout;
    fcShapeBtn2 = key(this, "fcShapeBtn2", QStringLiteral("\u25B2"));
    fcShapeBtn3 = key(this, "fcShapeBtn3", QStringLiteral("\u25BC"));
    fcGuest = key(this, "fcGuest", QStringLiteral("+") + GetCaption(kCapGuestTable));
    tableKeys->addWidget(fcShapeBtn2);
    tableKeys->addWidget(fcShapeBtn3);
    tableKeys->addWidget(fcGuest, 1);
    left->addLayout(tableKeys);
    root->addLayout(left, 2);

    // The lines.
    auto* middle = new QVBoxLayout;
    auto* client = new QHBoxLayout;
    lbCli = new QLabel(GetCaption(kCapTableClient) + QLatin1Char(':'), this);
    lbCliName = new QLabel(this);
    lbCliName->setObjectName(QStringLiteral("lbCliName"));
    lbTime = new QLabel(this);
    lbTime->setObjectName(QStringLiteral("lbTime"));
    lbTime->hide();
    client->addWidget(lbCli);
    client->addWidget(lbCliName, 1);
    client->addWidget(lbTime);
    middle->addLayout(client);
    grLines = new QTreeWidget(this);
    grLines->setObjectName(QStringLiteral("grLines"));
    grLines->setColumnCount(4);
    grLines->setHeaderLabels({GetCaption(kCapLineProduct), GetCaption(kCapLineQuantity), GetCaption(kCapLineAmount), GetCaption(kCapLineSelected)});
    grLines->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    middle->addWidget(grLines, 1);
    auto* sums = new QHBoxLayout;
    lbSum = new QLabel(this);
    lbSum->setObjectName(QStringLiteral("lbSum"));
    lbSumSelected = new QLabel(this);
    lbSumSelected->setObjectName(QStringLiteral("lbSumSelected"));
    sums->addStretch(1);
    sums->addWidget(lbSum);
    sums->addWidget(lbSumSelected);
    middle->addLayout(sums);
    dbTables = new QComboBox(this);
    dbTables->setObjectName(QStringLiteral("dbTables"));
    // Stays hidden until one of the two move keys opens it as a list of target tables.
    dbTables->hide();
    // The lookup list goes again however its list is closed (a choice, Escape, a click beside it).
    dbTables->view()->window()->installEventFilter(this);
    middle->addWidget(dbTables);
    auto* lineKeys = new QHBoxLayout;
    fcShapeBtn1 = key(this, "fcShapeBtn1", QStringLiteral("\u2191"));
    fcShapeBtn4 = key(this, "fcShapeBtn4", QStringLiteral("\u2193"));
    sbDigInput = key(this, "sbDigInput", QStringLiteral("x"));
    fcShapeBtn5 = key(this, "fcShapeBtn5", QStringLiteral("\u21C9"));
    fcShapeBtn6 = key(this, "fcShapeBtn6", QStringLiteral("\u2192"));
    fcCompress = key(this, "fcCompress", GetCaption(kCapCompress));
    sbSelPlus = key(this, "sbSelPlus", QStringLiteral("+"));
    sbSelMinus = key(this, "sbSelMinus", QStringLiteral("-"));
    for (QPushButton* b : {fcShapeBtn1, fcShapeBtn4, sbDigInput, fcShapeBtn5, fcShapeBtn6, fcCompress, sbSelPlus, sbSelMinus}) lineKeys->addWidget(b);
    middle->addLayout(lineKeys);
    root->addLayout(middle, 3);

    // The keys.
    auto* right = new QVBoxLayout;
    btPlus = key(this, "btPlus", QStringLiteral("+"), 64);
    btPlus->setVisible(screen_->addShown());
    right->addWidget(btPlus);
    static const char* const names[6] = {"fcApperitive", "fcentry", "fcmainDish", "fcDessert", "fcAfter", "fcNext"};
    // Key i stands for course i + 1, so fcApperitive calls course 1 and fcNext course 6. The first
    // five captions are consecutive numbers, fcDessert (i = 3) taking kCapCourseFirst + 3; the
    // sixth has a number of its own.
    for (int i = 0; i < 6; ++i) {
        courseKeys[i] = key(this, names[i], GetCaption(i == 5 ? kCapCourseNext : kCapCourseFirst + i), 40);
        right->addWidget(courseKeys[i]);
        connect(courseKeys[i], &QPushButton::clicked, this, [this, i] { fcApperitiveClick(i + 1); });
    }
    fcClock = key(this, "fcClock", QStringLiteral("\u23F1"));
    fcClock->setCheckable(true);
    shbPay = key(this, "shbPay", GetCaption(kCapTablePay), 56);
    fcPaysel = key(this, "fcPaysel", GetCaption(kCapPaySelection), 56);
    btWho = key(this, "btWho", QStringLiteral("?"));
    // The list of deleted lines is open to users above level 3; the slot itself does not check the
    // level again.
    btWho->setVisible(userLevel_ > 3);
    btPrint = key(this, "btPrint", GetCaption(30));
    btPrint->hide();  // the table bill prints from the payment screen
    sbClose = key(this, "sbClose", GetCaption(kCapTableClose), 56);
    for (QPushButton* b : {fcClock, shbPay, fcPaysel, btWho, btPrint}) right->addWidget(b);
    right->addStretch(1);
    right->addWidget(sbClose);
    root->addLayout(right, 1);

    // The billing side's keys show only when it is there.
    const TableScreenBillingHooks& billing = tableScreenBillingHooks();
    // Decided once, here: refresh() later sets the visibility of the clock and add keys but leaves
    // these four alone.
    shbPay->setVisible(bool(billing.pay));
    fcPaysel->setVisible(bool(billing.pay));
    sbSelPlus->setVisible(bool(billing.selectionPlus));
    sbSelMinus->setVisible(bool(billing.selectionMinus));
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    // The hook is looked up at each tick and tested first, so a screen without a billing side
    // simply ticks on.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (tableScreenBillingHooks().timerTick) tableScreenBillingHooks().timerTick(*this);
    });
    Timer1->start();

    connect(btPlus, &QPushButton::clicked, this, &TfrmStoly::btPlusClick);
    connect(sbDigInput, &QPushButton::clicked, this, &TfrmStoly::sbDigInputClick);
    connect(fcShapeBtn5, &QPushButton::clicked, this, &TfrmStoly::fcShapeBtn5Click);
    connect(fcShapeBtn6, &QPushButton::clicked, this, &TfrmStoly::fcShapeBtn6Click);
    // `activated` comes from a choice by the user and not from setCurrentIndex, so filling and
    // resetting the list moves nothing.
    connect(dbTables, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0) dbTablesCloseUp(dbTables->itemData(index).toInt());
    });
    connect(fcCompress, &QPushButton::clicked, this, &TfrmStoly::fcCompressClick);
    connect(fcGuest, &QPushButton::clicked, this, &TfrmStoly::fcGuestClick);
    connect(btWho, &QPushButton::clicked, this, &TfrmStoly::btWhoClick);
    // Closing accepts the dialog too. Whether lines were taken over is therefore read from
    // linesTaken(), not from the dialog's result.
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    // The logic moves to the other table first; the refresh then brings the highlight, the lines
    // and the client after it.
    connect(fcShapeBtn2, &QPushButton::clicked, this, [this] {
        guarded([&] { screen_->previousTable(); }, kMsgReadFailed, lcPos());
        refresh();
    });
    connect(fcShapeBtn3, &QPushButton::clicked, this, [this] {
        guarded([&] { screen_->nextTable(); }, kMsgReadFailed, lcPos());
        refresh();
    });
    // Moves by visible row, so it can stop on a group heading. currentLineId() is 0 there, and the
    // keys that work on a line then do nothing.
    connect(fcShapeBtn1, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* i = grLines->currentItem(); i && grLines->itemAbove(i)) grLines->setCurrentItem(grLines->itemAbove(i));
    });
    connect(fcShapeBtn4, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* i = grLines->currentItem(); i && grLines->itemBelow(i)) grLines->setCurrentItem(grLines->itemBelow(i));
    });
    // The key is checkable, so Qt has already flipped it when this runs. The refresh sets it back
    // to the clock's real state, for instance when the click started or stopped nothing.
    connect(fcClock, &QPushButton::clicked, this, [this] {
        if (tableScreenBillingHooks().clockClicked) tableScreenBillingHooks().clockClicked(*this);
        refresh();
    });
    connect(sbSelPlus, &QPushButton::clicked, this, [this] {
        if (tableScreenBillingHooks().selectionPlus) tableScreenBillingHooks().selectionPlus(*this);
        fillLines();
    });
    connect(sbSelMinus, &QPushButton::clicked, this, [this] {
        if (tableScreenBillingHooks().selectionMinus) tableScreenBillingHooks().selectionMinus(*this);
        fillLines();
    });
    // The flag tells the hook what to bill: false for the whole table, true for the selected
    // units.
    connect(shbPay, &QPushButton::clicked, this, [this] {
        if (tableScreenBillingHooks().pay) tableScreenBillingHooks().pay(*this, false);
        refresh();
    });
    connect(fcPaysel, &QPushButton::clicked, this, [this] {
        if (tableScreenBillingHooks().pay) tableScreenBillingHooks().pay(*this, true);
        refresh();
    });
    connect(dxTables, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Rebuilding the list moves the current cell too; without the flag that would select
        // tables as if the user had clicked. Row -1 means that no row is current.
        if (filling_ || row < 0) return;
        const int id = dxTables->item(row, 0)->data(Qt::UserRole).toInt();
        // Another column of the same row also raises this signal, and there is nothing to read
        // then.
        if (id == screen_->currentTableId()) return;
        guarded([&] { screen_->selectTable(id); }, kMsgReadFailed, lcPos());
        // The table list itself is left as it is: filling it here would replace its items from
        // within its own signal.
        fillLines();
        showClient();
    });
    // The heading clicked last decides what the search box looks through: the first column means
    // the table's number, the second its name.
    connect(dxTables->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { searchByNumber = column == 0; });
    // Searches at each change of the text. Without a hit, or after a failed read, the screen stays
    // on the table it shows.
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool found = false;
        guarded([&] { found = screen_->search(text, searchByNumber); }, kMsgReadFailed, lcPos());
        if (found) refresh();
    });

    setTabOrder(dxTables, edSearch);
    setTabOrder(edSearch, grLines);
    setTabOrder(grLines, btPlus);
    // Comes when the widgets exist and are connected, but before the first fill, so what the
    // billing side sets up is in place when the lines are drawn.
    if (billing.setUp) billing.setUp(*this);
    refresh();
    resize(1000, 640);
}

// Watches the popup window of dbTables. The combo box is hidden on the next turn of the event loop
// and not at once, because the popup is still closing and a choice may yet be delivered. With
// dbTables as its context the timer is dropped if the box is destroyed first.
bool TfrmStoly::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && dbTables && watched == dbTables->view()->window())
        QTimer::singleShot(0, dbTables, [list = dbTables] { list->hide(); });
    // The event is passed on, so the popup closes in the normal way.
    return QDialog::eventFilter(watched, event);
}

TfrmStoly::~TfrmStoly() {
    // A screen opened later may have taken the place over; its entry must survive the end of an
    // older one.
    if (g_current == this) g_current = nullptr;
}

// Draws what the logic holds at this moment. It does not ask for the tables again, so whoever
// changed them elsewhere calls reloadTables() first.
void TfrmStoly::refresh() {
    fillTables();
    fillLines();
    showClient();
}

void TfrmStoly::fillTables() {
    // Held until the end, since setRowCount and setCurrentCell raise the signal that otherwise
    // selects a table.
    filling_ = true;
    const std::vector<TableListEntry>& tables = screen_->tables();
    dxTables->setRowCount(int(tables.size()));
    int current = -1;
    for (int r = 0; r < int(tables.size()); ++r) {
        const RestaurantTable& t = tables[size_t(r)].table;
        auto* number = new QTableWidgetItem(QString::number(t.number));
        // The id is kept beside the number shown; selecting goes by the id.
        number->setData(Qt::UserRole, t.id);
        auto* name = new QTableWidgetItem(t.name);
        // Tables with lines on them stand out in bold.
        if (tables[size_t(r)].lineCount > 0) {
            QFont f = name->font();
            f.setBold(true);
            number->setFont(f);
            name->setFont(f);
        }
        dxTables->setItem(r, 0, number);
        dxTables->setItem(r, 1, name);
        if (t.id == screen_->currentTableId()) current = r;
    }
    // When the current table is not in the list, the highlight is left to the widget.
    if (current >= 0) dxTables->setCurrentCell(current, 0);
    filling_ = false;
}

void TfrmStoly::fillLines() {
    // Taken before clear(), which deletes the items and with them the current line.
    const int keep = currentLineId();
    grLines->clear();
    std::map<int, QString> names;
    // If the names cannot be read the lines are shown all the same, with headings that lack the
    // waiter.
    guarded([&] { names = userNames(data_); }, kMsgReadFailed, lcPos());
    QTreeWidgetItem* group = nullptr;
    std::pair<QDateTime, int> groupKey;
    Money sum, selected;
    const QLocale locale;
    for (const TableLine& l : screen_->lines()) {
        // One group per hand-over: its moment (to the second) and its waiter.
        const std::pair<QDateTime, int> key{l.stamp, l.waiterId};
        // Compared with the line just before, so the grouping relies on the order of the lines:
        // two of waiter 3 at 12:00:05 followed by one of waiter 4 at the same second give two
        // groups. A hand-over interrupted by another one would get a second heading.
        if (!group || key != groupKey) {
            const QString text = locale.toString(l.stamp.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                 l.stamp.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + names[l.waiterId];
            group = new QTreeWidgetItem(grLines, {text});
            group->setFirstColumnSpanned(true);
            groupKey = key;
        }
        QString selectedText;
        if (const auto it = screen_->Selection.find(l.id); it != screen_->Selection.end()) {
            // As the payment takes it: the units' share of what the line was charged.
            const Money part = SelectedAmountOf(l, it->second);
            // The column shows the number of units, while their money goes into the second sum.
            selected += part;
            selectedText = QString::number(it->second);
        }
        auto* item = new QTreeWidgetItem(group, {l.productName, qtyText(l.amount), moneyText(l.priceInclVat), selectedText});
        // This id is what currentLineId() and setCurrentLine() go by. Headings carry none and so
        // read as 0.
        item->setData(0, Qt::UserRole, l.id);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // The price is that of the whole line, so it is not multiplied by the quantity: 2 pieces
        // for 5.00 and 1 for 3.50 make 8.50.
        sum += l.priceInclVat;
    }
    grLines->expandAll();
    lbSum->setText(moneyText(sum));
    // Blank when nothing is selected, so that no zero amount stands beside the table's sum.
    lbSumSelected->setText(screen_->Selection.empty() ? QString() : moneyText(selected));
    // The items are new, so the old line is looked up by its id. If it has gone, or none was
    // current, the first line of the first group takes over, and the line keys have something to
    // work on.
    if (keep > 0) setCurrentLine(keep);
    if (currentLineId() == 0 && grLines->topLevelItemCount() > 0 && grLines->topLevelItem(0)->childCount() > 0)
        grLines->setCurrentItem(grLines->topLevelItem(0)->child(0));
}

void TfrmStoly::showClient() {
    QString name;
    guarded([&] { name = screen_->tableClientName(); }, kMsgReadFailed, lcPos());
    lbCliName->setText(name);
    // Needs both the logic's consent and a billing side that handles the click.
    fcClock->setVisible(screen_->clockKeyShown() && bool(tableScreenBillingHooks().clockClicked));
    // Setting the state from code does not raise clicked(), so the clock is not toggled by a
    // redraw.
    fcClock->setChecked(screen_->clockPressed());
    lbTime->setVisible(fcClock->isVisible() && fcClock->isChecked());
    // Asked again for each table shown, not just when the screen is built.
    btPlus->setVisible(screen_->addShown());
}

// Line ids are above 0; 0 stands for a heading or for no current item.
int TfrmStoly::currentLineId() const {
    const QTreeWidgetItem* i = grLines ? grLines->currentItem() : nullptr;
    return i ? i->data(0, Qt::UserRole).toInt() : 0;
}

// Searches the lines below the headings, never the headings themselves. An id that is not found
// leaves the current item as it was.
void TfrmStoly::setCurrentLine(int lineId) {
    for (int g = 0; g < grLines->topLevelItemCount(); ++g)
        for (int c = 0; c < grLines->topLevelItem(g)->childCount(); ++c)
            if (grLines->topLevelItem(g)->child(c)->data(0, Qt::UserRole).toInt() == lineId) {
                grLines->setCurrentItem(grLines->topLevelItem(g)->child(c));
                return;
            }
}

void TfrmStoly::btPlusClick() {
    // Without a sale from the register there is nothing to add. The busy check keeps a second
    // press from starting another add while the logic is still at work.
    if (!sale_ || screen_->busy()) return;
    TableScreen::AddResult r;
    // The logic puts its questions through the callback, and only the answer 6 counts as a yes.
    // Its result can carry a message whether or not the lines were added, so the two are looked at
    // separately.
    const bool ok = guarded([&] { r = screen_->add(*sale_, [](int message) { return ConfirmMessage(message) == 6; }); }, kMsgSaveFailed, lcPos());
    if (ok && r.message != 0) ShowInfoMessage(r.message);
    if (ok && r.done) {
        // The tickets of the new lines, now that they are committed.
        const int table = screen_->currentTableId();
        const WorkstationSettings& s = ws();
        // Guarded apart from the add: a printer that fails is reported, but the lines stay on the
        // table. A failure at the kitchen ticket also skips the order ticket.
        guarded([&] {
            if (NeedsKitchenTicket(screen_->lines(), s.PrintDishes, s.KitchenPrinter))
                PrintKitchenTicketOfTable(data_, table, screen_->args().waiterName, this);
            // Printing is given the table's id and not the lines held here, so these are read
            // again before the second ticket is decided on, and once more after it for the redraw.
            screen_->reloadLines();
            if (NeedsTableOrderTicket(screen_->lines(), s.TableOrderTicket, s.TablePrinter, s.NotKitchenOrder))
                PrintTableOrderTicketOfTable(data_, table, screen_->args().waiterName, this);
            screen_->reloadLines();
        }, kMsgActionFailed, lcPos());
    }
    refresh();
}

void TfrmStoly::sbDigInputClick() {
    const int line = currentLineId();
    // Nothing is deleted while a group heading is current or the table is empty.
    if (line <= 0) return;
    guarded([&] { screen_->deleteLine(line); }, kMsgSaveFailed, lcPos());
    refresh();
}

void TfrmStoly::fcShapeBtn5Click() {
    // 1 moves the whole table, 0 the current line. dbTablesCloseUp reads it once a target has been
    // chosen.
    MoveMode = 1;
    dbTables->clear();
    for (const TableListEntry& e : screen_->moveTargets())
        dbTables->addItem(QString::number(e.table.number) + QLatin1Char(' ') + e.table.name, e.table.id);
    // Starts without a choice, so that no table looks like the target beforehand.
    dbTables->setCurrentIndex(-1);
    dbTables->show();
    dbTables->showPopup();
}

void TfrmStoly::fcShapeBtn6Click() {
    fcShapeBtn5Click();
    // After the call, because the shared opening of the list sets the mode to 1.
    MoveMode = 0;
}

// Carries out the move for the target chosen. Moving a table can return a message for the user;
// moving a line returns none, and does nothing while a heading is current. After a failure the
// message is still 0, guarded() having reported it already.
void TfrmStoly::dbTablesCloseUp(int tableId) {
    dbTables->hide();
    if (tableId <= 0) return;
    int message = 0;
    if (MoveMode == 1) {
        guarded([&] { message = screen_->moveTable(tableId); }, kMsgSaveFailed, lcPos());
    } else {
        const int line = currentLineId();
        if (line > 0) guarded([&] { screen_->moveLine(line, tableId); }, kMsgSaveFailed, lcPos());
    }
    if (message != 0) ShowInfoMessage(message);
    refresh();
}

void TfrmStoly::fcCompressClick() {
    if (ConfirmMessage(kMsgCompressTable) != 6) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    guarded([&] { screen_->compress(); }, kMsgSaveFailed, lcPos());
    // Reached after a failure as well, since guarded() hands control back; otherwise the wait
    // cursor would stay on.
    QApplication::restoreOverrideCursor();
    refresh();
}

void TfrmStoly::fcGuestClick() {
    // The workstation's own floor is offered as the preselected one.
    TfrmGuestTable form(data_, screen_->args().pos, ws().CRLocation, this);
    if (form.exec() != QDialog::Accepted) return;
    // The dialog has closed but still exists, so its fields can be read here.
    guarded([&] { screen_->createGuestTable(form.name(), form.floor()); }, kMsgSaveFailed, lcPos());
    refresh();
}

void TfrmStoly::fcApperitiveClick(int course) {
    guarded([&] {
        const std::optional<QString> call = screen_->courseCall(course);
        // No call for this course means no ticket, and no message either.
        if (!call) return;
        // With the ticket preview set the call is shown first, as every ticket of this desk.
        if (ws().Preview1) previewTicket(BuildDishFollowTicket(screen_->args().waiterName, screen_->currentTableText(), *call), this);
        else PrintNextCourseTicket(course, screen_->args().waiterName, screen_->currentTableText(), *call, this);
    }, kMsgActionFailed, lcPos());
}

void TfrmStoly::btWhoClick() {
    // Runs on its own and changes nothing here, so no refresh follows.
    TfrmProdDel form(data_, this);
    form.exec();
}

// ---- the guest table ----------------------------------------------------------------------

TfrmGuestTable::TfrmGuestTable(TData& data, int pos, int floor, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGuestTable"));
    setWindowTitle(GetCaption(kCapGuestTableTitle));
    auto* grid = new QGridLayout(this);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    // Limits the typing to 40 characters; the spaces that name() trims off count towards them.
    edName->setMaxLength(40);
    cbFloor = new QComboBox(this);
    cbFloor->setObjectName(QStringLiteral("cbFloor"));
    // The blank entry with id 0 comes first. It is the fallback below and stands for a table
    // without a floor.
    cbFloor->addItem(QString(), 0);
    std::vector<TableChoice> floors;
    guarded([&] { floors = ReadFloorChoices(data, pos); }, kMsgReadFailed, lcPos());
    for (const TableChoice& f : floors) cbFloor->addItem(f.text, f.id);
    // findData gives -1 for a floor not in the list, for instance after a failed read; that
    // becomes 0, the blank entry.
    cbFloor->setCurrentIndex(std::max(0, cbFloor->findData(floor)));
    lbloc = new QLabel(GetCaption(kCapGuestTableFloor), this);
    sbSave = new QPushButton(GetCaption(kCapSave), this);
    sbSave->setObjectName(QStringLiteral("sbSave"));
    sbClose = new QPushButton(GetCaption(kCapTableClose), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    grid->addWidget(new QLabel(GetCaption(223), this), 0, 0);
    grid->addWidget(edName, 0, 1);
    grid->addWidget(lbloc, 1, 0);
    grid->addWidget(cbFloor, 1, 1);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    keys->addWidget(sbSave);
    keys->addWidget(sbClose);
    grid->addLayout(keys, 2, 0, 1, 2);
    sbSave->setDefault(true);
    connect(sbSave, &QPushButton::clicked, this, &TfrmGuestTable::sbSaveClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Trimmed, so a name made of spaces counts as empty when saving.
QString TfrmGuestTable::name() const { return edName->text().trimmed(); }
int TfrmGuestTable::floor() const { return cbFloor->currentData().toInt(); }

void TfrmGuestTable::sbSaveClick() {
    // The dialog stays open with the cursor in the name field, so an accepted dialog has a name.
    if (name().isEmpty()) {
        ShowInfoMessage(kMsgTableNeedsName);
        edName->setFocus();
        return;
    }
    accept();
}

// ---- the deleted lines --------------------------------------------------------------------

TfrmProdDel::TfrmProdDel(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmProdDel"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    DTP = new QDateEdit(QDate::currentDate(), this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    lbStaff = new QLabel(GetCaption(kCapWaiter), this);
    dbcbuser = new QComboBox(this);
    dbcbuser->setObjectName(QStringLiteral("dbcbuser"));
    // The blank entry carries -1, which goes to the query in place of a user's number.
    dbcbuser->addItem(QString(), -1);
    std::vector<UserRecord> users;
    guarded([&] { users = listUsers(data_); }, kMsgReadFailed, lcPos());
    for (const UserRecord& u : users) dbcbuser->addItem(u.Name, u.Number);
    bbClearSM = new QPushButton(QStringLiteral("x"), this);
    bbClearSM->setObjectName(QStringLiteral("bbClearSM"));
    sbClose = new QPushButton(GetCaption(kCapTableClose), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    top->addWidget(DTP);
    top->addWidget(lbStaff);
    top->addWidget(dbcbuser, 1);
    top->addWidget(bbClearSM);
    v->addLayout(top);
    grid = new QTableWidget(0, 7, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({GetCaption(kCapWaiter), GetCaption(215), GetCaption(347), GetCaption(kCapLineProduct),
                                     GetCaption(kCapLineQuantity), GetCaption(kCapLineAmount), QString()});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    v->addWidget(grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(sbClose);
    v->addLayout(bottom);
    // dateChanged also follows changes made in code, whereas the user box below reports the user's
    // choices alone.
    connect(DTP, &QDateEdit::dateChanged, this, [this] { RefreshList(); });
    connect(dbcbuser, qOverload<int>(&QComboBox::activated), this, [this] { RefreshList(); });
    connect(bbClearSM, &QPushButton::clicked, this, &TfrmProdDel::bbClearSMClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    // The first fill is for today and the blank user entry, so both fields must be set up by now.
    RefreshList();
    resize(760, 480);
}

void TfrmProdDel::bbClearSMClick() {
    dbcbuser->setCurrentIndex(0);
    // Needed because setCurrentIndex does not raise `activated`.
    RefreshList();
}

void TfrmProdDel::RefreshList() {
    // Empty at first, so a failed read clears the grid instead of leaving rows that belong to
    // another date or user.
    std::vector<DeletedTableLine> rows;
    guarded([&] { rows = ReadDeletedTableLines(data_, DTP->date(), dbcbuser->currentData().toInt()); }, kMsgReadFailed, lcPos());
    grid->setRowCount(int(rows.size()));
    const QLocale locale;
    for (int r = 0; r < int(rows.size()); ++r) {
        const DeletedTableLine& d = rows[size_t(r)];
        // In the order of the seven headings. A table number of 0 or below shows as blank, and the
        // last cell, whose heading is empty, says whether the line was deleted before or after the
        // bill.
        const QStringList cells{d.waiterName,
                                locale.toString(d.time, QLocale::ShortFormat),
                                d.tableNumber > 0 ? QString::number(d.tableNumber) : QString(),
                                d.productName,
                                QString::number(d.amount),
                                moneyText(d.price),
                                GetCaption(d.moment ? kCapDeletedAfterBill : kCapDeletedBeforeBill)};
        // The grid takes over the new items and deletes the ones they replace.
        for (int c = 0; c < cells.size(); ++c) grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// ---- the register's table key ---------------------------------------------------------------

RegisterTableKeyHooks& registerTableKeyHooks() {
    // Shared by the whole program, like the billing hooks above.
    static RegisterTableKeyHooks hooks;
    return hooks;
}

bool OpenTableScreen(TData& data, QWidget* owner, const TableScreen::Args& args, std::optional<RegisterSale> sale) {
    // Built even when it will not be shown, because the add key's whole course, tickets included,
    // lives in the form.
    TfrmStoly screen(data, args, std::move(sale), owner);
    if (args.tablesPro && args.tableId > 0) {
        // The floor plan chose the table: the sale goes onto it without the screen.
        screen.btPlusClick();
        return screen.linesTaken();
    }
    // The dialog's result is not needed: the caller learns from linesTaken() whether the sale went
    // onto a table.
    screen.exec();
    return screen.linesTaken();
}

}  // namespace vd
