/*
 * Shows a member's check-in card and counts visits, in two windows. The first can be reused:
 * ShowClient reads one view of a member and fills the grids, messages, photo and key line from it,
 * and the buttons act on that stored view. The second is a modal dialog for one member:
 * FillChoices loads rows_, showRows draws them, marking changes a row's mark, and the add button
 * hands the rows over for registering. In both, the functions that register visits reach the user
 * through hooks filled in here.
 */
#include "pos/ui/cr_checkin_form.h"

#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/grids.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "desk/key_links.h"
#include "desk/manual_access.h"
#include "desk/ui/lockers_forms.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "pos/pos_log.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// A caption number of 0 gives a column without a heading, as for the mark column of dxdbact. The
// list also fixes the number of columns, so it must match the cells written later.
QTableWidget* rowGrid(QWidget* parent, const char* name, const std::vector<int>& captions) {
    QStringList labels;
    for (int c : captions) labels << (c > 0 ? GetCaption(c) : QString());
    return makeReadOnlyGrid(parent, name, labels);
}

// The caller hands the new item to a grid with setItem, and the grid then owns and deletes it.
QTableWidgetItem* item(const QString& text, bool bold = false, bool red = false) {
    auto* i = new QTableWidgetItem(text);
    if (bold) {
        QFont f = i->font();
        f.setBold(true);
        i->setFont(f);
    }
    if (red) i->setForeground(QColor(255, 0, 0));
    return i;
}

QString dateText(const QDate& d) { return d.isValid() ? QLocale::system().toString(d, QLocale::ShortFormat) : QString(); }
// A missing value gives an empty cell, while a stored 0 is shown as "0"; the two must stay
// distinguishable.
QString optionalText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }


// Returns the record id that ShowClient stored under Qt::UserRole in column 0, or 0 when no row is
// current. A row filled without that id would also give 0, and bReduceClick would ignore it.
int selectedId(const QTableWidget* grid) {
    const int row = grid->currentRow();
    if (row < 0 || !grid->item(row, 0)) return 0;
    return grid->item(row, 0)->data(Qt::UserRole).toInt();
}

}  // namespace

// A window of its own that bExit hides instead of closing, so the same object can be filled again
// by another ShowClient.
TfrmCRCheckin::TfrmCRCheckin(TData& data, QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), data_(data) {
    setObjectName(QStringLiteral("frmCRCheckin"));
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    QFont big = lbName->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lbName->setFont(big);
    lbClientDue = new QLabel(this);
    lbClientDue->setObjectName(QStringLiteral("lbClientDue"));
    edDue = new QLineEdit(this);
    edDue->setObjectName(QStringLiteral("edDue"));
    edDue->setReadOnly(true);
    lbValid = new QLabel(this);
    lbValid->setObjectName(QStringLiteral("lbValid"));
    lbValid->setFont(big);
    DBGridAbo = rowGrid(this, "DBGridAbo", {41, 42, 43, 144, 44, 195, 196, 174, 86, 278});
    // Column 0 is the type name and the other seven captions follow the order of the cells list in
    // ShowClient; change the two together.
    DBGridMShips = rowGrid(this, "DBGridMShips", {397, 42, 43, 16, 144, 406, 196, 174});
    lbGroupMess = new QLabel(this);
    lbGroupMess->setObjectName(QStringLiteral("lbGroupMess"));
    meGroup = new QPlainTextEdit(this);
    meGroup->setObjectName(QStringLiteral("meGroup"));
    meGroup->setReadOnly(true);
    lbPersMess = new QLabel(this);
    lbPersMess->setObjectName(QStringLiteral("lbPersMess"));
    mePers = new QPlainTextEdit(this);
    mePers->setObjectName(QStringLiteral("mePers"));
    mePers->setReadOnly(true);
    // The messages stay hidden until ShowClient has a member to fill them from.
    for (QWidget* w : std::initializer_list<QWidget*>{lbGroupMess, meGroup, lbPersMess, mePers}) w->hide();
    fcImPhoto = new QLabel(this);
    fcImPhoto->setObjectName(QStringLiteral("fcImPhoto"));
    fcImPhoto->setFixedSize(120, 150);
    // The photo fills the fixed 120 by 150 frame whatever its own proportions.
    fcImPhoto->setScaledContents(true);
    fcImPhoto->hide();
    Lbkey = new QLabel(this);
    Lbkey->setObjectName(QStringLiteral("Lbkey"));
    bKey = namedButton(this, "bKey", QString());
    bReduce = namedButton(this, "bReduce", QString());
    bExit = namedButton(this, "bExit", QString());

    auto* top = new QGridLayout;
    top->addWidget(lbName, 0, 0, 1, 2);
    top->addWidget(lbValid, 0, 2);
    top->addWidget(lbClientDue, 1, 0);
    top->addWidget(edDue, 1, 1);
    top->addWidget(Lbkey, 1, 2);
    auto* head = new QHBoxLayout;
    head->addLayout(top, 1);
    head->addWidget(fcImPhoto);
    auto* mess = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lbGroupMess, meGroup, lbPersMess, mePers}) mess->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bKey);
    buttons->addWidget(bReduce);
    buttons->addStretch();
    buttons->addWidget(bExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(head);
    root->addWidget(DBGridAbo, 2);
    root->addWidget(DBGridMShips, 1);
    root->addLayout(mess);
    root->addLayout(buttons);
    setTabOrder(DBGridAbo, DBGridMShips);
    setTabOrder(DBGridMShips, bKey);
    setTabOrder(bKey, bReduce);
    setTabOrder(bReduce, bExit);
    setTabOrder(bExit, edDue);  // the read-only amount due last: the focus starts on the inscriptions
    // The list entered last is the one bReduce counts on.
    DBGridAbo->installEventFilter(this);
    DBGridMShips->installEventFilter(this);
    connect(bKey, &QPushButton::clicked, this, &TfrmCRCheckin::bKeyClick);
    connect(bReduce, &QPushButton::clicked, this, &TfrmCRCheckin::bReduceClick);
    connect(bExit, &QPushButton::clicked, this, &QWidget::hide);
    TranslateCaptions();
    // The desk's give-key dialog: a free locker of his gender becomes his key.
    giveKey_ = [this](QWidget* owner, int member) -> std::optional<QString> {
        // The result has three cases: no value when no key was given, the key's number when its
        // link is found, and an empty text when a key was given but its link could not be read
        // back. bKeyClick treats the three differently.
        TfrmGivekey1 dialog(data_, member, owner);
        dialog.exec();
        if (!dialog.keyGiven()) return std::nullopt;
        std::optional<KeyLinkRow> link;
        guarded([&] { link = FindKeyLink(data_, dialog.linkId()); }, kMsgReadFailed, lcPos());
        return link ? link->values.trNo : QString();
    };
    resize(820, 560);
}

// Sets just the fixed captions and creates nothing, so it can run again. The name, the validity
// text and the key line depend on the member and come from ShowClient.
void TfrmCRCheckin::TranslateCaptions() {
    ApplyLanguageCharset(this);
    lbClientDue->setText(GetCaption(220));
    lbGroupMess->setText(GetCaption(422));
    lbPersMess->setText(GetCaption(423));
    bKey->setText(GetCaption(821));
    bReduce->setText(GetCaption(822));
    bExit->setText(GetCaption(507));
}

// Remembers which grid had the focus last. Clicking bReduce takes the focus away from the grid,
// but the button is not watched, so the flag keeps its value: after a click in DBGridMShips it is
// still false when the visit is counted. The event itself is passed on to the base class.
bool TfrmCRCheckin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBGridAbo) FInscrSource = true;
        else if (watched == DBGridMShips) FInscrSource = false;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmCRCheckin::ShowClient(int memberNumber) {
    CRCheckinView v;
    // Read into a local view first, so a failed read leaves the screen and view_ together on the
    // previous member. Otherwise the buttons could act on a member other than the one shown.
    if (!guarded([&] { v = ReadCRCheckinView(data_, memberNumber); }, kMsgReadFailed, lcPos())) return;
    view_ = v;
    lbName->setText(v.name);
    edDue->setText(v.due);
    lbValid->setText(GetCaption(v.validCaption));
    QPalette p = lbValid->palette();
    p.setColor(QPalette::WindowText, v.validColour);
    lbValid->setPalette(p);
    // Empties the grid before filling, so no rows of the previous member remain.
    DBGridAbo->setRowCount(0);
    for (const DeskListRow& r : v.inscriptions) {
        const int row = DBGridAbo->rowCount();
        DBGridAbo->insertRow(row);
        QTableWidgetItem* first = item(r.typeName, true);
        // The id travels with the row's first cell; selectedId reads it back from there.
        first->setData(Qt::UserRole, r.id);
        DBGridAbo->setItem(row, 0, first);
        const QStringList cells{dateText(r.startDate), dateText(r.endDate), r.price, r.amountDue, r.bookedButNotpaid,
                                optionalText(r.maxVisits), QString::number(r.visitsDone), r.statusStr};
        // Cell c goes to column c + 1, as column 0 holds the name. Red covers c 2 to 4, that is
        // price, amount due and booked but not paid, in columns 3 to 5.
        for (int c = 0; c < cells.size(); ++c) DBGridAbo->setItem(row, c + 1, item(cells[c], false, c >= 2 && c <= 4));
        DBGridAbo->setItem(row, 9, item(optionalText(r.visitsLeft()), true));
    }
    DBGridMShips->setRowCount(0);
    for (const DeskListRow& r : v.memberships) {
        const int row = DBGridMShips->rowCount();
        DBGridMShips->insertRow(row);
        QTableWidgetItem* first = item(r.typeName, true);
        first->setData(Qt::UserRole, r.id);
        DBGridMShips->setItem(row, 0, first);
        const QStringList cells{dateText(r.startDate), dateText(r.endDate), dateText(r.expirDate), r.price, r.amountPaid,
                                optionalText(r.maxVisits), QString::number(r.visitsDone)};
        // Here red covers c 3 and 4, the price and the amount paid, which land in columns 4 and 5.
        // The expiry date at c 2 shifts them one place compared with the grid above.
        for (int c = 0; c < cells.size(); ++c) DBGridMShips->setItem(row, c + 1, item(cells[c], false, c == 3 || c == 4));
    }
    // Makes the first row current, so that bReduceClick has a record to count on even if no row
    // was clicked.
    if (DBGridAbo->rowCount() > 0) DBGridAbo->setCurrentCell(0, 0);
    if (DBGridMShips->rowCount() > 0) DBGridMShips->setCurrentCell(0, 0);
    DBGridAbo->resizeColumnsToContents();
    DBGridMShips->resizeColumnsToContents();
    mePers->setPlainText(v.personalMessage);
    // The personal message is shown even when it is empty, while the group message and its label
    // appear only with text.
    lbPersMess->show();
    mePers->show();
    meGroup->setPlainText(v.groupMessage);
    lbGroupMess->setVisible(!v.groupMessage.isEmpty());
    meGroup->setVisible(!v.groupMessage.isEmpty());
    // Hidden first, so that a member without a readable photo does not keep the picture of the one
    // before.
    fcImPhoto->hide();
    if (!v.photoPath.isEmpty()) {
        const QPixmap photo(v.photoPath);
        if (!photo.isNull()) {
            fcImPhoto->setPixmap(photo);
            fcImPhoto->show();
        }
    }
    // Decides whether bKeyClick asks before giving another key.
    FHasKey = v.hasKey;
    Lbkey->setText(v.hasKey ? CRKeyLine(v.keyNo) : QString());
}

void TfrmCRCheckin::bKeyClick() {
    if (view_.memberNumber <= 0) return;
    // A member who already has a key gets a second one only after a yes.
    if (FHasKey && ConfirmMessage(kMsgCRAnotherKey) != mrYes) return;
    if (!giveKey_) {
        ShowInfoMessage(501);  // the give-key dialog is not part of this version
        return;
    }
    const std::optional<QString> given = giveKey_(this, view_.memberNumber);
    if (!given) return;
    // A key whose link is not found any more: the member as stored now.
    if (given->isEmpty()) return ShowClient(view_.memberNumber);
    // The new key is shown directly, without reading the member again; the flag makes the next
    // click ask first.
    Lbkey->setText(CRKeyLine(*given));
    FHasKey = true;
}

void TfrmCRCheckin::bReduceClick() {
    if (view_.memberNumber <= 0) return;
    if (ConfirmMessage(kMsgCRCountVisit) != mrYes) return;
    // The grid that had the focus last supplies the id, and the same flag goes to CountCRVisit, so
    // the id and its kind cannot drift apart.
    const int id = selectedId(FInscrSource ? DBGridAbo : DBGridMShips);
    if (id <= 0) return;
    InscriptionVisitHooks hooks;
    hooks.visit = standardVisitHooks();
    hooks.userId = CurrentUser().Number;
    // CountCRVisit gets its questions and messages as functions, which keeps the message boxes on
    // this side. The confirm hook turns the box's answer into true for yes and false for anything
    // else.
    hooks.confirm = [](int n) { return ConfirmMessage(n) == mrYes; };
    hooks.showInfo = [](int n) { ShowInfoMessage(n); };
    CRVisitOutcome o;
    if (!guarded([&] { o = CountCRVisit(data_, view_.memberNumber, FInscrSource, id, hooks); }, kMsgSaveFailed, lcPos())) return;
    // A message number takes precedence over the plain confirmation, so at most one of the two is
    // shown.
    if (o.message) AskYesNo(GetMessageText(o.message), true);
    else if (o.registered) AskYesNo(GetCaption(kCapCRDone), true);
    // Reads the member again whether or not a visit was registered, so the visit counts shown are
    // the stored ones. This also puts both grids back on their first row.
    ShowClient(view_.memberNumber);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Column numbers of dxdbact, in the order of the captions given to rowGrid in the constructor
// below. A new column has to be added in both places.
enum Column { cSelected, cName, cStart, cVisLeft, cResult };

// The marks as symbols of the program's own font: an open box, a ticked box, a check mark.
QString markSymbol(CRChoiceMark m) {
    // Booked and Done share one symbol, so the grid does not tell them apart by mark. With no
    // default case, a compiler that checks enum switches can point out a newly added mark.
    switch (m) {
    case CRChoiceMark::None: return QString();
    case CRChoiceMark::Open: return QString(QChar(0x2610));
    case CRChoiceMark::Ticked: return QString(QChar(0x2611));
    case CRChoiceMark::Booked:
    case CRChoiceMark::Done: return QString(QChar(0x2713));
    }
    return QString();
}
}  // namespace

TfrmCRCheckin2::TfrmCRCheckin2(TData& data, int memberNumber, QWidget* owner, std::optional<QDateTime> now)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), data_(data), member_(memberNumber), fixedNow_(std::move(now)) {
    setObjectName(QStringLiteral("frmCRCheckin2"));
    setModal(true);
    dxdbact = rowGrid(this, "dxdbact", {0, 217, 483, 278, 1521});
    dxdbact->horizontalHeader()->setSectionResizeMode(cName, QHeaderView::Stretch);
    fcAddVis = namedButton(this, "fcAddVis", GetCaption(1520));
    fcClose = namedButton(this, "fcClose", GetCaption(92));
    fcMark = namedButton(this, "fcMark", QString(QChar(0x2713)));
    fcUp = namedButton(this, "fcUp", QString(QChar(0x25B2)));
    fcDown = namedButton(this, "fcDown", QString(QChar(0x25BC)));
    auto* side = new QVBoxLayout;
    side->addWidget(fcUp);
    side->addWidget(fcMark);
    side->addWidget(fcDown);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(dxdbact, 1);
    body->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fcAddVis);
    buttons->addStretch();
    buttons->addWidget(fcClose);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(buttons);
    setTabOrder(dxdbact, fcMark);
    setTabOrder(fcMark, fcAddVis);
    setTabOrder(fcAddVis, fcClose);
    // A click on the mark or the name toggles the choice; a click on the start, visits left or
    // result column just moves the current cell.
    connect(dxdbact, &QTableWidget::cellClicked, this, [this](int, int column) {
        if (column == cSelected || column == cName) fcMarkClick();
    });
    connect(fcMark, &QPushButton::clicked, this, &TfrmCRCheckin2::fcMarkClick);
    // Moves one row within the list and keeps the column. With 3 rows, going down from row 2 would
    // give 3 and is ignored. The focus goes back to the list because the arrow button took it when
    // clicked.
    const auto step = [this](int by) {
        const int row = dxdbact->currentRow();
        if (row < 0 || row + by < 0 || row + by >= dxdbact->rowCount()) return;
        dxdbact->setCurrentCell(row + by, dxdbact->currentColumn() < 0 ? cName : dxdbact->currentColumn());
        dxdbact->setFocus();
    };
    connect(fcUp, &QPushButton::clicked, this, [step] { step(-1); });
    connect(fcDown, &QPushButton::clicked, this, [step] { step(1); });
    connect(fcAddVis, &QPushButton::clicked, this, &TfrmCRCheckin2::fcAddVisClick);
    connect(fcClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);

    // The hooks must be complete before FillChoices at the end of the constructor, which may
    // already check in bookings with them.
    hooks_ = standardCRCheckinHooks(CurrentUser().Number);
    hooks_.visit.confirm = [](int n) { return ConfirmMessage(n) == mrYes; };
    hooks_.visit.showInfo = [](int n) { ShowInfoMessage(n); };
    hooks_.printReservationTicket = [this](TData& d, int line) {
        // Written as this->now() because the constructor's own parameter now hides the member
        // function here.
        PrintCheckinReservationTicket(d, line, this->now(), workstationReservationTicketPrinter(WithoutPrinter::Preview, this));
    };
    hooks_.printFitnessTicket = [this](TData& d, int member, int inscription) {
        PrintFitnessTicket(d, member, inscription, WithoutPrinter::Preview, this);
    };
    FillChoices();
    resize(620, 480);
}

void TfrmCRCheckin2::FillChoices() {
    guarded([&] {
        // Bookings are checked in before the rows are read, so the list already reflects them. A
        // setting of 0 skips this step. Both steps share one guard, so if the check-in fails the
        // rows are not read and rows_ stays as it was.
        if (ws().ConfirmResHours > 0) CheckinCRBookingsOfTheMoment(data_, member_, hooks_, now());
        rows_ = FillCRChoices(data_, member_, now());
    }, kMsgReadFailed, lcPos());
    showRows();
    if (dxdbact->rowCount() > 0) dxdbact->setCurrentCell(0, cName);
}

// Grid row i shows rows_[i], and fcMarkClick depends on that match. The current cell is left to
// the callers, which set it after drawing.
void TfrmCRCheckin2::showRows() {
    dxdbact->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const CRChoiceRow& r = rows_[size_t(i)];
        QTableWidgetItem* mark = item(markSymbol(r.mark));
        mark->setTextAlignment(Qt::AlignCenter);
        dxdbact->setItem(i, cSelected, mark);
        dxdbact->setItem(i, cName, item(r.name, r.kind == CRChoiceKind::Inscription));
        // A choice without a valid start time gets an empty cell.
        dxdbact->setItem(i, cStart, item(r.startTime.isValid() ? QLocale::system().toString(r.startTime, QLocale::ShortFormat) : QString()));
        dxdbact->setItem(i, cVisLeft, item(optionalText(r.visLeft)));
        dxdbact->setItem(i, cResult, item(r.result));
    }
}

void TfrmCRCheckin2::fcMarkClick() {
    const int row = dxdbact->currentRow();
    if (row < 0 || row >= int(rows_.size())) return;
    // ToggleCRChoice works on the stored row and reports whether the mark's cell needs redrawing;
    // if not, the grid is left alone. The rest of the row is not redrawn.
    if (ToggleCRChoice(rows_[size_t(row)])) dxdbact->item(row, cSelected)->setText(markSymbol(rows_[size_t(row)].mark));
}

void TfrmCRCheckin2::fcAddVisClick() {
    // Qt keeps override cursors on a stack, so this call needs exactly one restore. The guard
    // handles a failure inside the registration, and the restore below is then still reached.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    guarded([&] { RegisterCRChoices(data_, member_, rows_, hooks_, now()); }, kMsgSaveFailed, lcPos());
    QApplication::restoreOverrideCursor();
    // Noted before the redraw so the cursor can return to the same choice. The dialog stays open
    // and shows the marks and results now held in rows_, also after a failure.
    const int row = dxdbact->currentRow();
    showRows();
    if (row >= 0) dxdbact->setCurrentCell(row, cName);
}

}  // namespace vd
