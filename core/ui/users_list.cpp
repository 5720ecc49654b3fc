/*
 * Shows the staff users in a grid and hands each command to the editor, a delete, a card writer or
 * a hook screen. The grid's model holds only display texts; the full records stay in rows_, where
 * the record at index i belongs to grid row i, and currentUser() relies on that to turn the
 * current row into a record. Commands that change users end in refresh(), which reads the list
 * again and puts the selection back by user number. Closing the dialog passes through done(),
 * which stores the current row's number for selectedNumber().
 */
#include "core/ui/users_list.h"

#include "core/texts/captions.h"
#include "core/db/data_module.h"
#include "core/users/rights.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/login_history_form.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"
#include "core/ui/user_editor.h"
#include "core/settings/workstation_settings.h"
#include "platform/chip_card.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {
QPushButton* tool(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // In a dialog, Enter in the search box would otherwise click one of these buttons.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TfrmUsers::TfrmUsers(TData& data, QWidget* owner, bool masterMode, bool selectMode, int scope)
    : QDialog(owner), data_(data), masterMode_(masterMode), selectMode_(selectMode), scope_(scope) {
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(GetCaption(72));
    resize(560, 420);

    sbNew = tool(this, "sbNew", GetCaption(27), GetCaption(27));
    sbEdit = tool(this, "sbEdit", GetCaption(26), GetCaption(26));
    sbDelete = tool(this, "sbDelete", GetCaption(34), GetCaption(34));
    sbCard = tool(this, "sbCard", GetCaption(58), GetCaption(58));
    sbLink = tool(this, "sbLink", QStringLiteral("+"), GetCaption(510));
    sbSchedule = tool(this, "sbSchedule", GetCaption(574), GetCaption(574));
    sbDepartments = tool(this, "sbDepartments", GetCaption(1733), GetCaption(1733));
    sbHistory = tool(this, "sbHistory", GetCaption(2223), GetCaption(2223));
    bbClose = tool(this, "bbClose", GetCaption(selectMode ? 176 : 92), QString());
    lbSearch = new QLabel(GetCaption(28), this);
    lbSearch->setObjectName(QStringLiteral("lbSearch"));
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));

    model_ = new QStandardItemModel(0, 4, this);
    // The order of these headers must match the order in which refresh() builds the items of a
    // row.
    model_->setHorizontalHeaderLabels({GetCaption(83), GetCaption(122), GetCaption(223), GetCaption(124)});
    dbgUsers = new QTableView(this);
    dbgUsers->setObjectName(QStringLiteral("dbgUsers"));
    dbgUsers->setModel(model_);
    dbgUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgUsers->horizontalHeader()->setStretchLastSection(true);
    dbgUsers->verticalHeader()->hide();

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {sbNew, sbEdit, sbDelete, sbCard, sbLink, sbSchedule, sbDepartments, sbHistory}) bar->addWidget(b);
    bar->addStretch();
    auto* search = new QHBoxLayout;
    search->addWidget(lbSearch);
    search->addWidget(edSearch, 1);
    search->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(bar);
    all->addWidget(dbgUsers, 1);
    all->addLayout(search);

    if (selectMode) {
        for (QPushButton* b : {sbNew, sbEdit, sbDelete, sbCard, sbLink, sbSchedule, sbDepartments, sbHistory}) b->hide();
    }
    // The link command is there only with a reader that reads codes.
    const WorkstationSettings& s = ws();
    // A port below 1 counts as no reader. One port is enough to keep the button: SwipePort 1 with
    // the other three at 0 leaves it visible.
    if (s.SwipePort < 1 && s.TechnogymPort < 1 && s.TransponderPort < 1 && s.TransponderSerPort < 1) sbLink->hide();
    ApplyLanguageCharset(this);

    connect(sbNew, &QPushButton::clicked, this, &TfrmUsers::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmUsers::sbEditClick);
    connect(sbDelete, &QPushButton::clicked, this, &TfrmUsers::sbDeleteClick);
    connect(sbCard, &QPushButton::clicked, this, &TfrmUsers::sbCardClick);
    connect(sbLink, &QPushButton::clicked, this, &TfrmUsers::sbLinkClick);
    // The week schedule, the departments and the login history are screens of their own.
    connect(sbSchedule, &QPushButton::clicked, this, [this] {
        const std::optional<UserRecord> u = currentUser();
        if (!u) return;
        if (data_.hooks().get<UsersListScreens>().schedule)
            data_.hooks().get<UsersListScreens>().schedule(this, *u);
        else
            ShowInfoMessage(501);
    });
    // Needs no current user, unlike the schedule, so it also works on an empty list.
    connect(sbDepartments, &QPushButton::clicked, this, [this] {
        if (data_.hooks().get<UsersListScreens>().departments)
            data_.hooks().get<UsersListScreens>().departments(this);
        else
            ShowInfoMessage(501);
    });
    // The chosen user's logins; with no user in the list, everybody's.
    connect(sbHistory, &QPushButton::clicked, this, [this] {
        const std::optional<UserRecord> u = currentUser();
        std::optional<int> number;
        if (u) number = u->Number;
        guarded([&] {
            TfrmLoginHistory history(data_, number, this);
            history.exec();
        }, kMsgReadFailed, lcUi());
    });
    // Accepts in both modes, so in select mode this button confirms the current row just as a
    // double click does.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(dbgUsers, &QTableView::doubleClicked, this, &TfrmUsers::sbEditClick);
    // textEdited fires for typing only, not when code sets the text.
    connect(edSearch, &QLineEdit::textEdited, this, &TfrmUsers::edSearchChange);
    refresh();
    // The view gets its selection model from setModel(), so this connection has to come after it.
    // The first refresh() ran before the connection and set the link button itself.
    connect(dbgUsers->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmUsers::updateLink);
}

// Reloads the list and selects the user numbered keepNumber. When that number is not in the list,
// as after a delete, the first row is selected.
void TfrmUsers::refresh(int keepNumber) {
    // Read before the model is touched: if the read throws, rows_ and the grid still show the same
    // old list.
    rows_ = listUsers(data_, scope_, CurrentUser().Department);
    // Removes the rows only; clear() would take the header labels away too.
    model_->removeRows(0, model_->rowCount());
    int keepRow = 0;
    for (const UserRecord& u : rows_) {
        // The row count before the append is the index this user is about to get: for the third
        // user it is 2.
        if (u.Number == keepNumber) keepRow = model_->rowCount();
        QList<QStandardItem*> items{new QStandardItem(QString::number(u.Number)), new QStandardItem(u.UserName),
                                    new QStandardItem(u.Name), new QStandardItem(QString::number(u.AccessLevel))};
        model_->appendRow(items);
    }
    if (!rows_.empty()) dbgUsers->selectRow(keepRow);
    // Called directly because an empty list selects no row, and then no signal need arrive to
    // reset the button.
    updateLink();
}

// Returns a copy, so a handler can keep using the record after refresh() has replaced rows_.
// Without a current index the row is -1 and the result is empty.
std::optional<UserRecord> TfrmUsers::currentUser() const {
    const int row = dbgUsers->currentIndex().row();
    if (row < 0 || row >= int(rows_.size())) return std::nullopt;
    return rows_[size_t(row)];
}

// The button has two roles, chosen by the current user's code: "-" removes an existing code, "+"
// links a new one. With no current user it shows "+". sbLinkClick() makes the same choice from the
// record, not from the button's text.
void TfrmUsers::updateLink() {
    const std::optional<UserRecord> u = currentUser();
    const bool hasCode = u && !u->code.isEmpty();
    sbLink->setText(hasCode ? QStringLiteral("-") : QStringLiteral("+"));
    sbLink->setToolTip(GetCaption(hasCode ? 511 : 510));
}

bool TfrmUsers::editUser(const UserRecord& row, bool isNew) {
    TfrmUserEdit editor(data_, row, isNew, masterMode_, this);
    if (editor.exec() != QDialog::Accepted) return false;
    // The number comes from the editor and not from row, so the selection follows the number that
    // was saved.
    refresh(editor.savedNumber());
    return true;
}

void TfrmUsers::sbNewClick() {
    std::optional<UserRecord> row;
    // The row is dereferenced only after guarded() reports success, because a failed read leaves
    // it empty.
    if (guarded([&] { row = newUserRecord(data_); }, kMsgReadFailed, lcUi())) editUser(*row, true);
}

// Also the double-click handler. In select mode it closes the dialog with the current row as the
// choice, before the rights check, since picking a user changes nothing.
void TfrmUsers::sbEditClick() {
    const std::optional<UserRecord> u = currentUser();
    if (!u) return;
    if (selectMode_) {
        accept();
        return;
    }
    if (!MayManageLevel(CurrentUser(), u->AccessLevel)) {
        ShowErrorMessage(7);
        return;
    }
    editUser(*u, false);
}

void TfrmUsers::sbDeleteClick() {
    const std::optional<UserRecord> u = currentUser();
    if (!u) return;
    if (!MayManageLevel(CurrentUser(), u->AccessLevel)) {
        ShowErrorMessage(3);
        return;
    }
    if (ConfirmMessage(2) != mrYes) return;
    // Stays 0 unless deleteUser() returns the number of the message that says why it refused.
    int refused = 0;
    if (guarded([&] { refused = deleteUser(data_, CurrentUser(), u->Number); }, kMsgSaveFailed, lcUi()) && refused)
        ShowErrorMessage(refused);
    // Runs after a refusal or an error as well, so the grid shows what the database holds.
    refresh();
}

void TfrmUsers::sbCardClick() {
    const std::optional<UserRecord> u = currentUser();
    if (!u) return;
    // A result of 0 means there is nothing to report; any other value is the message number to
    // show.
    if (const int m = writeStaffCard(CurrentUser(), *u, CardReader())) ShowErrorMessage(m);
}

// Links a code to a user who has none, through the hook screen, and after a confirmation clears
// the code of a user who has one.
void TfrmUsers::sbLinkClick() {
    const std::optional<UserRecord> u = currentUser();
    if (!u) return;
    if (u->code.isEmpty()) {
        const UsersListScreens& hooks = data_.hooks().get<UsersListScreens>();
        if (!hooks.linkCode) {
            ShowInfoMessage(501);
            return;
        }
        hooks.linkCode(this, u->Number);
        // Reads the record again, so that a newly linked code turns the button from "+" to "-"
        // while the same user stays selected.
        refresh(u->Number);
        return;
    }
    if (ConfirmMessage(67) != mrYes) return;
    guarded([&] { clearUserCode(data_, u->Number); }, kMsgSaveFailed, lcUi());
    refresh(u->Number);
}

// Moves the selection to the first user, in list order, whose Name begins with the typed text,
// ignoring case: "an" finds "Anna" but not "Joanna". UserName is not searched. Blank text or no
// match leaves the selection where it was.
void TfrmUsers::edSearchChange(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].Name.startsWith(t, Qt::CaseInsensitive)) {
            dbgUsers->selectRow(int(i));
            return;
        }
    }
}

// QDialog's accept() and reject() both end here, so the number is stored for a cancelled dialog
// too; a caller that needs a confirmed choice must check the result of exec() as well.
void TfrmUsers::done(int result) {
    const std::optional<UserRecord> u = currentUser();
    selected_ = u ? u->Number : 0;
    QDialog::done(result);
}

}  // namespace vd
