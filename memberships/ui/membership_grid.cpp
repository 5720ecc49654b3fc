/*
 * Keeps a table of memberships in step with the current member. A change of member, or a change
 * reported for the MemberShips or BookedPayments table, empties the table and reads it again. The
 * first cell of a row carries the membership's ID, and the click handlers take their target from
 * there. Rights are worked out apart from the rows: SetMembershipEnDis stores three flags that
 * show or hide the buttons, and the handlers test the same flags again. Deleting goes through a
 * free function that asks, deletes and reports the outcome.
 */
#include "memberships/ui/membership_grid.h"

#include "ledger/take_back.h"

#include "core/db/data_module.h"
#include "core/frame/main_window_texts.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/users/rights.h"
#include "memberships/membership_delete.h"
#include "memberships/membership_lookups.h"
#include "memberships/ui/membership_form.h"
#include "memberships/ui/type_forms_common.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kRightAdd = 34;
constexpr int kRightEdit = 35;
constexpr int kRightDelete = kRightDeleteMembership;

// An id of 0 stores nothing, so a cell without an ID reads back as 0. The item has no parent here;
// the model takes ownership once the row is appended.
QStandardItem* cell(const QString& text, bool red = false, int id = 0) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (red) item->setForeground(Qt::red);
    if (id) item->setData(id, Qt::UserRole);
    return item;
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

}  // namespace

bool DeleteMembershipAsked(TData& data, int membershipId) {
    // With no current row the grid passes 0, which ends here without a message.
    if (membershipId <= 0) return false;
    // Refused before the question; the delete asks the right again.
    if (!MayDeleteMembership(CurrentUser())) {
        ShowInfoMessage(kMsgNoRightDeleteMembership);
        return false;
    }
    if (ConfirmDeleteMessage(52) != mrYes) return false;
    switch (DeleteMembership(data, membershipId, CurrentUser())) {
    case MembershipDeleteStatus::Deleted: return true;
    case MembershipDeleteStatus::OpenBookedPayment: ShowInfoMessage(118); return false;
    case MembershipDeleteStatus::NoOpenCashSession: ShowInfoMessage(kMsgTakeBackNeedsOpenSession); return false;
    case MembershipDeleteStatus::NoRight: ShowInfoMessage(kMsgNoRightDeleteMembership); return false;
    // Gone all the same: the lists are shown again without it.
    case MembershipDeleteStatus::NotFound: ShowInfoMessage(kMsgMembershipGone); return true;
    }
    // The cases above all return, so this is reached just for a status without a case and counts
    // as not deleted.
    return false;
}

// Both data and member are kept as references and must outlive the grid. The table and model exist
// before the first refresh, which uses them at the end of this constructor.
TMembershipGrid::TMembershipGrid(TData& data, MemberContext& member, QWidget* parent)
    : QWidget(parent), data_(data), member_(member) {
    setObjectName(QStringLiteral("pnMemberships"));
    DBGridMShips = new QTableView(this);
    DBGridMShips->setObjectName(QStringLiteral("DBGridMShips"));
    DBGridMShips->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridMShips->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridMShips->verticalHeader()->hide();
    DBGridMShips->horizontalHeader()->setStretchLastSection(true);
    // The eight columns must match the titles and the cells that refresh() writes, in the same
    // order.
    model_ = new QStandardItemModel(0, 8, this);
    DBGridMShips->setModel(model_);
    auto button = [this](const char* name, int hint, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(GetCaption(hint));
        b->setAutoRaise(true);
        return b;
    };
    sbAddMS = button("sbAddMS", 394, QStringLiteral("+"));
    sbEdMS = button("sbEdMS", 395, QStringLiteral("..."));
    sbDelMS = button("sbDelMS", 396, QStringLiteral("-"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(sbAddMS);
    buttons->addWidget(sbEdMS);
    buttons->addWidget(sbDelMS);
    buttons->addStretch();
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(DBGridMShips, 1);
    lay->addLayout(buttons);

    connect(sbAddMS, &QToolButton::clicked, this, &TMembershipGrid::sbAddMSClick);
    connect(sbEdMS, &QToolButton::clicked, this, &TMembershipGrid::sbEdMSClick);
    connect(sbDelMS, &QToolButton::clicked, this, &TMembershipGrid::sbDelMSClick);
    // A double click reaches the edit handler even while the edit button is hidden, which is why
    // the handler tests the right itself.
    connect(DBGridMShips, &QTableView::doubleClicked, this, &TMembershipGrid::sbEdMSClick);
    connect(&member_, &MemberContext::currentChanged, this, [this](int) {
        SetMembershipEnDis();
        refresh();
    });
    // Booked payments count too, because the rows show the amount due and the amount booked but
    // not paid.
    connect(&data_, &TData::tableChanged, this, [this](const QString& table) {
        if (table.compare(QStringLiteral("MemberShips"), Qt::CaseInsensitive) == 0 ||
            table.compare(QStringLiteral("BookedPayments"), Qt::CaseInsensitive) == 0)
            refresh();
    });
    SetMembershipEnDis();
    refresh();
}

// With the setting off all three flags are false whatever the user's rights are, and the whole
// widget is hidden. Call it again after a change of settings or user, as the flags are not worked
// out anywhere else.
void TMembershipGrid::SetMembershipEnDis() {
    const bool on = ws().Usemembership;
    mayAdd_ = on && HasRight(kRightAdd);
    mayEdit_ = on && HasRight(kRightEdit);
    mayDelete_ = on && HasRight(kRightDelete);
    setVisible(on);
    sbAddMS->setVisible(mayAdd_);
    sbEdMS->setVisible(mayEdit_);
    sbDelMS->setVisible(mayDelete_);
}

void TMembershipGrid::refresh() {
    // Read before the rows are removed, since the current index goes with them.
    const int keep = currentMembership();
    model_->removeRows(0, model_->rowCount());
    static const int titles[] = {397, 42, 43, 144, 1595, 195, 196, 174};
    for (int c = 0; c < 8; ++c) model_->setHeaderData(c, Qt::Horizontal, GetCaption(titles[c]));
    // Without a member the grid stays empty, but its column titles are already set.
    if (member_.current() <= 0) return;
    int select = 0;
    for (const MembershipGridRow& r : readMembershipGrid(data_, member_.current())) {
        // The row count before the append is the index of the row about to be added. If the kept
        // ID comes third, the count is 2 and row 2 is selected; if it is gone, row 0 stays the
        // choice.
        if (r.m.ID == keep) select = model_->rowCount();
        // A visit number that is not set gives an empty cell, while a stored 0 is shown as 0.
        model_->appendRow({cell(r.MSType, false, r.m.ID), cell(dateText(r.m.StartDate)), cell(dateText(r.m.EndDate)),
                           cell(FormatMoney(r.m.AmountInclVat2)), cell(FormatMoney(r.AmountDue), true),
                           cell(FormatMoney(r.BookedButNotpaid), true),
                           cell(r.m.MaxVisits ? QString::number(*r.m.MaxVisits) : QString()),
                           cell(r.m.VisitsDone ? QString::number(*r.m.VisitsDone) : QString())});
    }
    DBGridMShips->resizeColumnsToContents();
    if (model_->rowCount() > 0) DBGridMShips->selectRow(select);
}

int TMembershipGrid::rowCount() const { return model_->rowCount(); }

int TMembershipGrid::currentMembership() const {
    const QModelIndex at = DBGridMShips->currentIndex();
    if (!at.isValid()) return 0;
    return model_->item(at.row(), 0)->data(Qt::UserRole).toInt();
}

void TMembershipGrid::sbAddMSClick() {
    if (member_.current() <= 0 || !mayAdd_) return;
    // The unique_ptr destroys the form when the handler ends, although the grid is also its
    // parent.
    std::unique_ptr<Tfrmmembership> form(Tfrmmembership::CreateMembership(data_, this, true, false, member_.current()));
    if (runTypeDialog(*form) == QDialog::Accepted && memberRefresh_) memberRefresh_(member_.current());
    refresh();
}

void TMembershipGrid::sbEdMSClick() {
    const int id = currentMembership();
    if (id == 0 || !mayEdit_) return;
    // After an edit the rows are read again but memberRefresh_ is not called, unlike after adding
    // or deleting.
    std::unique_ptr<Tfrmmembership> form(Tfrmmembership::CreateMembership(data_, this, false, false, member_.current(), id));
    runTypeDialog(*form);
    refresh();
}

void TMembershipGrid::sbDelMSClick() {
    if (rowCount() == 0 || !mayDelete_) return;
    if (DeleteMembershipAsked(data_, currentMembership()) && memberRefresh_) memberRefresh_(member_.current());
    refresh();
}

}  // namespace vd
