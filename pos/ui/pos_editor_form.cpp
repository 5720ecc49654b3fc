/*
 * Runs the upkeep of the points of sale: a list with the cash sessions of the selected one, an
 * editor for a single record, and the msPOS command that opens the list. The selected row drives
 * the rest: reload fills rows_ and the list, showSessions reads that row's sessions_, and
 * showMoveKey sets the move key for the selected session. Table rows serve as indexes into these
 * vectors, so vector and table have to be refilled together. Reprint, move and export start from
 * the sessions held in memory.
 */
#include "pos/ui/pos_editor_form.h"

#include "core/base/money.h"
#include "pos/ui/pos_choice_form.h"

#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/db/data_module.h"
#include "core/settings/master_settings.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/print_preview.h"
#include "core/ui/xlsx_export.h"
#include "ledger/cash_sessions.h"
#include "ledger/sales_move.h"
#include "pos/pos_log.h"
#include "pos/ui/ticket_print.h"
#include "pos/z_report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPrinter>
#include <QSignalBlocker>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kMsgMovedDayNotMoved = 6640;  // a day made by a move has no sales of its own to move
constexpr int kMsgNoZOfMovedDay = 6641;     // a day made by a move has no Z of its own
}  // namespace

// The fields are filled from the record passed in, and pos_ keeps a copy of it. Typing changes the
// controls alone; pos_ follows after a successful save, so closing the dialog leaves it as it was.
TfrmEdPOS::TfrmEdPOS(TData& data, const PointOfSale& pos, QWidget* parent) : QDialog(parent), data_(data), pos_(pos) {
    setObjectName(QStringLiteral("frmEdPOS"));
    setWindowTitle(GetCaption(26));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DBEdit1 = new QLineEdit(pos.Name, this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(32);
    DBMemo1 = new QPlainTextEdit(pos.Comments, this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Tab leaves the memo for the next control instead of being typed into the comments.
    DBMemo1->setTabChangesFocus(true);
    DBCheckBox1 = new QCheckBox(GetCaption(752), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setChecked(pos.Maingate);
    cbMemberIDForPDA = new QCheckBox(GetCaption(1869), this);
    cbMemberIDForPDA->setObjectName(QStringLiteral("cbMemberIDForPDA"));
    cbMemberIDForPDA->setChecked(pos.MemberIDForPDA);
    form->addRow(GetCaption(345), DBEdit1);
    form->addRow(GetCaption(22), DBMemo1);
    form->addRow(QString(), DBCheckBox1);
    form->addRow(QString(), cbMemberIDForPDA);
    root->addLayout(form);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    // As the default key it answers Enter pressed in the name field.
    bbSave->setDefault(true);
    bbClose = new QPushButton(GetCaption(31), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    keys->addWidget(bbSave);
    keys->addWidget(bbClose);
    root->addLayout(keys);
    connect(bbSave, &QPushButton::clicked, this, [this] {
        // Every list and combo names a point of sale by its name.
        if (DBEdit1->text().trimmed().isEmpty()) {
            ShowInfoMessage(11);
            DBEdit1->setFocus();
            return;
        }
        // Starting from pos_ keeps what has no control here, the record's number above all; a
        // number of 0 marks a new point of sale.
        PointOfSale edited = pos_;
        edited.Name = DBEdit1->text();
        edited.Comments = DBMemo1->toPlainText();
        edited.Maingate = DBCheckBox1->isChecked();
        edited.MemberIDForPDA = cbMemberIDForPDA->isChecked();
        bool saved = false;
        // saved stays false when the write is refused as well as when guarded catches an error. In
        // both cases the dialog stays open with what was typed.
        guarded([&] { saved = SavePointOfSale(data_, edited); }, kMsgSaveFailed, lcPos());
        if (!saved) return;
        // This comes before accept because the list asks pointOfSale() for the number to select
        // once the dialog has closed.
        pos_ = edited;
        accept();
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(DBEdit1, DBMemo1);
    setTabOrder(DBMemo1, DBCheckBox1);
    setTabOrder(DBCheckBox1, cbMemberIDForPDA);
    setTabOrder(cbMemberIDForPDA, bbSave);
    setTabOrder(bbSave, bbClose);
    ApplyLanguageCharset(this);
    DBEdit1->setFocus();
}

namespace {

// Points to the open screen without owning it: the constructor sets it as its last step and the
// destructor clears it.
TfrmPointsOfSales* gPointsOfSales = nullptr;

// The item has no owner yet; the table it is put into with setItem takes it over and deletes it.
QTableWidgetItem* cell(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A missing amount gives an empty cell, which keeps it apart from an amount of zero. The two
// helpers below do the same for invalid dates and times.
QString moneyText(const std::optional<Money>& m) { return m ? FormatMoney(*m) : QString(); }
QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }

// The session list's columns: Registered and the cash due in the drawer only where the
// workstation shows the registered cash.
constexpr int kColRegistered = 9;
// Both are positions counted from 0 in the twelve headings: 9 is caption 1201 and 10 is caption
// 1202. A column put in before them shifts these constants, the headings, the texts in
// showSessions and its test for amounts.
constexpr int kColAmountCR = 10;

}  // namespace

TfrmPointsOfSales* pointsOfSalesScreen() { return gPointsOfSales; }

// Builds the controls, connects them and then calls reload, which needs both tables, the combo and
// the move key to exist. Signals are connected before the first filling, so reload has to block
// those of the list itself.
TfrmPointsOfSales::TfrmPointsOfSales(TData& data, std::function<void()> openLayout, QWidget* parent)
    : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmPointsOfSales"));
    setWindowTitle(GetCaption(344));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    dbgPOS = new QTableWidget(0, 2, this);
    dbgPOS->setObjectName(QStringLiteral("dbgPOS"));
    dbgPOS->setHorizontalHeaderLabels({QStringLiteral("#"), GetCaption(345)});
    dbgPOS->verticalHeader()->hide();
    dbgPOS->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPOS->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPOS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPOS->horizontalHeader()->setStretchLastSection(true);
    dbgPOS->setMinimumSize(300, 200);
    // Tab goes on to the next control in the order set below instead of walking through the cells.
    dbgPOS->setTabKeyNavigation(false);
    top->addWidget(dbgPOS, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(GetCaption(22), this));
    lbComments = new QLabel(this);
    lbComments->setObjectName(QStringLiteral("lbComments"));
    lbComments->setWordWrap(true);
    lbComments->setMinimumWidth(200);
    side->addWidget(lbComments, 1);
    cbPos = new QComboBox(this);
    cbPos->setObjectName(QStringLiteral("cbPos"));
    bbSavePos = new QPushButton(GetCaption(29), this);
    bbSavePos->setObjectName(QStringLiteral("bbSavePos"));
    // Stays disabled until the user picks an entry in cbPos, and is disabled again after that
    // choice has been stored.
    bbSavePos->setEnabled(false);
    auto* choice = new QHBoxLayout;
    choice->addWidget(cbPos, 1);
    choice->addWidget(bbSavePos);
    side->addLayout(choice);
    top->addLayout(side);
    root->addLayout(top, 1);

    auto* keys = new QHBoxLayout;
    sbNew = new QPushButton(GetCaption(27), this);
    sbNew->setObjectName(QStringLiteral("sbNew"));
    sbNew->setToolTip(GetCaption(27));
    sbEdit = new QPushButton(GetCaption(26), this);
    sbEdit->setObjectName(QStringLiteral("sbEdit"));
    sbEdit->setToolTip(GetCaption(26));
    sbDelete = new QPushButton(GetCaption(34), this);
    sbDelete->setObjectName(QStringLiteral("sbDelete"));
    sbDelete->setToolTip(GetCaption(34));
    sbLayout = new QPushButton(GetCaption(1494), this);
    sbLayout->setObjectName(QStringLiteral("sbLayout"));
    for (QPushButton* b : {sbNew, sbEdit, sbDelete, sbLayout}) keys->addWidget(b);
    keys->addStretch(1);
    root->addLayout(keys);

    dbgCashreg = new QTableWidget(0, 12, this);
    dbgCashreg->setObjectName(QStringLiteral("dbgCashreg"));
    dbgCashreg->setHorizontalHeaderLabels({GetCaption(359), GetCaption(360), GetCaption(361), GetCaption(362), GetCaption(363),
                                           GetCaption(364), GetCaption(365), GetCaption(366), GetCaption(367), GetCaption(1201),
                                           GetCaption(1202), GetCaption(86)});
    dbgCashreg->verticalHeader()->hide();
    dbgCashreg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgCashreg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgCashreg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgCashreg->setTabKeyNavigation(false);
    dbgCashreg->setMinimumSize(640, 200);
    // With this policy the actions added to the table make up its right-click menu, so the export
    // action needs no menu of its own.
    dbgCashreg->setContextMenuPolicy(Qt::ActionsContextMenu);
    // One of the two settings is enough to show the columns. Hidden columns are still filled, so
    // the column numbers in showSessions are the same on both kinds of workstation.
    const bool showRegistered = ws().FTruth || ws().PSShowRegiteredCash;
    dbgCashreg->setColumnHidden(kColRegistered, !showRegistered);
    dbgCashreg->setColumnHidden(kColAmountCR, !showRegistered);
    auto* excelAction = new QAction(QStringLiteral("->Excel"), dbgCashreg);
    dbgCashreg->addAction(excelAction);
    root->addWidget(dbgCashreg, 1);

    auto* bottom = new QHBoxLayout;
    bbPrint = new QPushButton(GetCaption(30), this);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbMove = new QPushButton(GetCaption(1191), this);
    bbMove->setObjectName(QStringLiteral("bbMove"));
    bbExcel = new QPushButton(QStringLiteral("->Excel"), this);
    bbExcel->setObjectName(QStringLiteral("bbExcel"));
    sbClose = new QPushButton(GetCaption(92), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    for (QPushButton* b : {bbPrint, bbMove, bbExcel}) bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(sbClose);
    root->addLayout(bottom);
    sbEdit->setDefault(true);  // Enter on the list edits the row

    // The editor gets a default record and so starts a new point of sale; Edit uses the same
    // method with a stored one.
    connect(sbNew, &QPushButton::clicked, this, [this] { edit(PointOfSale{}); });
    connect(sbEdit, &QPushButton::clicked, this, [this] {
        const int row = dbgPOS->currentRow();
        // currentRow is -1 when nothing is selected, and the upper bound guards the index into
        // rows_.
        if (row >= 0 && row < int(rows_.size())) edit(rows_[size_t(row)]);
    });
    connect(sbDelete, &QPushButton::clicked, this, &TfrmPointsOfSales::removeSelected);
    // A double click presses the Edit key, so both ways share the range check there.
    connect(dbgPOS, &QTableWidget::cellDoubleClicked, sbEdit, &QPushButton::click);
    connect(dbgPOS, &QTableWidget::currentCellChanged, this, [this] { showSessions(); });
    connect(dbgCashreg, &QTableWidget::currentCellChanged, this, [this] { showMoveKey(); });
    connect(sbLayout, &QPushButton::clicked, this, [openLayout] {
        // The layout is this workstation's: without a point of sale there is none to edit.
        if (ws().Pos == 0) {
            ShowInfoMessage(35);
            return;
        }
        if (openLayout) openLayout();
    });
    // activated reports a choice made by the user, not a change made by code. Filling the combo in
    // reload therefore does not enable the save key.
    connect(cbPos, &QComboBox::activated, this, [this] { bbSavePos->setEnabled(true); });
    connect(bbSavePos, &QPushButton::clicked, this, [this] {
        const int pos = cbPos->currentData().toInt();
        if (!SetWorkstationPointOfSale(pos)) {
            ShowErrorMessage(kMsgSaveFailed);
            return;
        }
        // Reached after a successful write; after a failed one the key stays enabled, so the user
        // can try again.
        bbSavePos->setEnabled(false);
    });
    connect(bbPrint, &QPushButton::clicked, this, &TfrmPointsOfSales::reprint);
    connect(bbMove, &QPushButton::clicked, this, &TfrmPointsOfSales::moveSelected);
    connect(bbExcel, &QPushButton::clicked, this, &TfrmPointsOfSales::exportSessions);
    connect(excelAction, &QAction::triggered, this, &TfrmPointsOfSales::exportSessions);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(dbgPOS, sbNew);
    setTabOrder(sbNew, sbEdit);
    setTabOrder(sbEdit, sbDelete);
    setTabOrder(sbDelete, sbLayout);
    setTabOrder(sbLayout, cbPos);
    setTabOrder(cbPos, bbSavePos);
    setTabOrder(bbSavePos, dbgCashreg);
    setTabOrder(dbgCashreg, bbPrint);
    setTabOrder(bbPrint, bbMove);
    setTabOrder(bbMove, bbExcel);
    setTabOrder(bbExcel, sbClose);
    // Room for the cash sessions' columns, the cash due and the move included.
    resize(1240, 640);
    ApplyLanguageCharset(this);
    // Opens the list on this workstation's own point of sale, or on the first row when it has
    // none.
    reload(ws().Pos);
    dbgPOS->setFocus();
    gPointsOfSales = this;
}

TfrmPointsOfSales::~TfrmPointsOfSales() {
    // The comparison keeps a screen from clearing the pointer when another screen, built after it,
    // has put itself there.
    if (gPointsOfSales == this) gPointsOfSales = nullptr;
}

// Fills the list and the combo from one reading and then shows the sessions of the row that ends
// up current. The row whose number equals select is taken; without a match it is the first one.
void TfrmPointsOfSales::reload(int select) {
    // rows_ is assigned after the reading has succeeded, so a failed one leaves the former rows in
    // place.
    guarded([&] { rows_ = ReadPointsOfSale(data_); }, kMsgReadFailed, lcPos());
    // Without the block, setting rows and the current cell would start showSessions in the middle
    // of the filling. It is called once at the end instead.
    const QSignalBlocker block(dbgPOS);
    dbgPOS->setRowCount(int(rows_.size()));
    // With numbers 1, 3 and 4, select 3 gives row 1, while select 9 matches nothing and leaves row
    // 0. An empty list keeps -1 and sets no current cell.
    int current = rows_.empty() ? -1 : 0;
    cbPos->clear();
    for (int r = 0; r < int(rows_.size()); ++r) {
        dbgPOS->setItem(r, 0, new QTableWidgetItem(QString::number(rows_[size_t(r)].Pos)));
        dbgPOS->setItem(r, 1, new QTableWidgetItem(rows_[size_t(r)].Name));
        cbPos->addItem(QStringLiteral("%1  %2").arg(rows_[size_t(r)].Pos).arg(rows_[size_t(r)].Name), rows_[size_t(r)].Pos);
        if (rows_[size_t(r)].Pos == select) current = r;
    }
    // findData gives -1 for a number that is not in the list, which leaves the combo without a
    // choice.
    cbPos->setCurrentIndex(cbPos->findData(ws().Pos));
    if (current >= 0) dbgPOS->setCurrentCell(current, 1);
    showSessions();
}

int TfrmPointsOfSales::selectedPos() const {
    const int row = dbgPOS->currentRow();
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].Pos : 0;
}

// Refills the lower half for the current row: comments, sessions and the move key. It also runs
// with no row selected and then empties them.
void TfrmPointsOfSales::showSessions() {
    const int row = dbgPOS->currentRow();
    lbComments->setText(row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].Comments : QString());
    sessions_.clear();
    // sessions_ was cleared first, so a failed reading shows an empty list and not the sessions of
    // the row selected before.
    if (const int pos = selectedPos(); pos > 0) guarded([&] { sessions_ = ReadPosCashSessions(data_, pos); }, kMsgReadFailed, lcPos());
    dbgCashreg->setRowCount(int(sessions_.size()));
    for (int r = 0; r < int(sessions_.size()); ++r) {
        const PosCashSession& s = sessions_[size_t(r)];
        // The order has to match the headings set in the constructor, as the position in this list
        // is the column number.
        const QStringList texts{dateText(s.dateIn),     timeText(s.timeIn),  s.openPerson,          moneyText(s.cashIn),
                                dateText(s.dateOut),    timeText(s.timeOut), s.closePerson,         moneyText(s.cashOut),
                                moneyText(s.accumulated), moneyText(s.registered), moneyText(s.amountCR), s.movedStr};
        for (int c = 0; c < texts.size(); ++c) {
            // Amounts are aligned to the right: column 3 is the cash in, 7 the cash out, and 8 to
            // 10 are the accumulated, registered and amountCR figures.
            const bool amount = c == 3 || (c >= 7 && c <= 10);
            dbgCashreg->setItem(r, c, cell(texts[c], amount));
        }
    }
    if (!sessions_.empty()) dbgCashreg->setCurrentCell(int(sessions_.size()) - 1, 0);
    bbMove->setVisible(!sessions_.empty());
    // Called directly too, since the table reports no change when the current cell stays the same,
    // and an empty list sets none.
    showMoveKey();
}

void TfrmPointsOfSales::showMoveKey() {
    // A day made by a move holds no sales of its own to move.
    const std::optional<PosCashSession> session = selectedSession();
    // With no session selected the optional is empty and the key is disabled as well.
    bbMove->setEnabled(session && session->moved != kCashSessionMadeByMove);
}

// Returns a copy, so a caller can go on using the session after showSessions has emptied and
// refilled sessions_.
std::optional<PosCashSession> TfrmPointsOfSales::selectedSession() const {
    const int row = dbgCashreg->currentRow();
    if (row < 0 || row >= int(sessions_.size())) return std::nullopt;
    return sessions_[size_t(row)];
}

// pos may refer to an element of rows_, which reload replaces. The number to select is therefore
// taken from the form's own copy, and after a cancelled edit nothing is read again.
void TfrmPointsOfSales::edit(const PointOfSale& pos) {
    TfrmEdPOS form(data_, pos, this);
    if (form.exec() == QDialog::Accepted) reload(form.pointOfSale().Pos);
}

// The rule is asked before the question, so a user is not asked to confirm a deletion that would
// then be refused. DeletePointOfSale gives its own result, and the list is read again whatever
// that is.
void TfrmPointsOfSales::removeSelected() {
    const int pos = selectedPos();
    // Point of sale 1 and the last one left stay: the key does nothing for them.
    PosDelete rule = PosDelete::NotFound;
    if (pos <= 0 || !guarded([&] { rule = CanDeletePointOfSale(data_, pos); }, kMsgReadFailed, lcPos()) || rule != PosDelete::Deleted)
        return;
    if (ConfirmDeleteMessage(36) != 6) return;
    guarded([&] { rule = DeletePointOfSale(data_, pos); }, kMsgSaveFailed, lcPos());
    reload();
}

// Prints the selected session again in one of two forms: as Z tickets when PrintCRstate is set,
// otherwise as an A4 report. ReprintOf turns the session and two workstation settings into the
// input that both builders take.
void TfrmPointsOfSales::reprint() {
    const std::optional<PosCashSession> session = selectedSession();
    if (!session) return;
    const SessionReprint r = ReprintOf(*session, ws().CashOpening, ws().ProdTypeInState);
    if (ws().PrintCRstate) {
        // The refusal belongs to the Z tickets alone; the A4 branch below does not ask for it.
        if (ZReprintRefused(r)) {
            ShowInfoMessage(kMsgNoZOfMovedDay);
            return;
        }
        // One session can give several tickets. The preview joins them into one picture, while
        // printing hands them to the sink one by one in the order built.
        std::vector<TicketLayout> tickets;
        if (!guarded([&] { tickets = BuildSessionZTickets(data_, r); }, kMsgReadFailed, lcPos())) return;
        if (tickets.empty()) return;
        if (ws().Preview1) {
            previewTicket(JoinTickets(tickets), this);
            return;
        }
        // The sink is looked up at the moment of printing, so one set after the screen was built
        // still counts.
        const TicketSink sink = ticketSink ? ticketSink : workstationTicketSink(this);
        guarded([&] {
            for (const TicketLayout& t : tickets) sink(t);
        }, kMsgReadFailed, lcPos());
        return;
    }
    TicketLayout report;
    if (!guarded([&] { report = BuildSessionA4Report(data_, r); }, kMsgReadFailed, lcPos())) return;
    if (showReport) {
        showReport(report);
        return;
    }
    // A past session's report on paper is always looked at first.
    QPrinter printer(QPrinter::HighResolution);
    // The page is set from the report before the preview opens. The paint function holds report by
    // reference, so report has to live for as long as the preview may call it.
    setTicketPageLayout(report, printer);
    ShowPrintPreview(printer, [&report](QPrinter* p) { paintTicket(report, *p); }, QStringLiteral("reportPreview"), this);
}

// Hands the selected day's sales to MoveCashSessionSales and shows the sessions afresh. The day
// number is copied first, as the list is rebuilt before the session is looked up again.
void TfrmPointsOfSales::moveSelected() {
    const std::optional<PosCashSession> session = selectedSession();
    if (!session) return;
    const int salesDay = session->salesDay;
    SessionMoveCounts moved;
    guarded(
        [&] {
            const bool quikfit = QuikfitMasterSetting(data_);
            moved = MoveCashSessionSales(data_.database(), salesDay, quikfit, CurrentUser().Number);
        },
        kMsgSaveFailed, lcPos());
    if (moved.outcome == SessionMoveOutcome::MadeByMove) ShowInfoMessage(kMsgMovedDayNotMoved);
    for (const char* table : {"OrdersList", "BookedPayments", "cashreg"}) data_.notifyChanged(QString::fromLatin1(table));
    // showSessions makes the last row current, so the loop below puts the selection back on the
    // session just handled. Day and point of sale are both compared to find it.
    const int pos = selectedPos();
    showSessions();
    for (int r = 0; r < int(sessions_.size()); ++r)
        if (sessions_[size_t(r)].salesDay == salesDay && sessions_[size_t(r)].pos == pos) dbgCashreg->setCurrentCell(r, 0);
}

// Exports sessions_ and not the table's cells. The registered columns go into the sheet when they
// are shown on the screen: the two are hidden or shown together, so testing one is enough.
void TfrmPointsOfSales::exportSessions() {
    const std::function<QString()> ask = askExportPath ? askExportPath : std::function<QString()>([this] { return AskXlsxPath(this); });
    ExportSheetAsked(ask, PosCashSessionsSheet(sessions_, !dbgCashreg->isColumnHidden(kColRegistered)));
}

void PointsOfSaleFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TUser& user = context.user;
    CommandTable& commands = context.commands;
    // The register and the pay keys of a club without any point of sale offer this screen.
    setPointsOfSaleScreen([&commands](QWidget*) { commands.run(QStringLiteral("msPOS")); });
    // The registered function holds a reference to the frame's commands, so it is taken out when
    // the frame goes. From then on the chooser finds no screen and just shows its message.
    QObject::connect(&frame, &QObject::destroyed, [] { setPointsOfSaleScreen({}); });
    commands.setHandler(QStringLiteral("msPOS"), [&frame, &data, &user, &commands] {
        // The test sits in the command's handler, so it also holds when the chooser runs msPOS:
        // level 2 gets message 48, level 3 opens the list.
        if (user.AccessLevel < 3) {
            ShowInfoMessage(48);
            return;
        }
        // The screen lives for the length of exec, and so pointsOfSalesScreen() gives it back
        // during that time and null afterwards.
        TfrmPointsOfSales form(data, [&commands] { commands.run(QStringLiteral("msCRlayout")); }, &frame);
        form.exec();
    });
}

}  // namespace vd
