#include "reservations/ui/client_groups_form.h"

#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/table_report.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"
#include "members/client_groups.h"
#include "members/ui/member_search_form.h"
#include "reservations/client_group_bookings.h"
#include "reservations/ui/client_overview_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcClientGroups, "veldesk.reservations.groups")


QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

int idOfRow(const QTableWidget* g, int row) {
    if (row < 0 || !g->item(row, 0)) return 0;
    return g->item(row, 0)->data(Qt::UserRole).toInt();
}

}  // namespace

TfrmEdClGrNames::TfrmEdClGrNames(TData& data, int groupId, QWidget* parent) : QDialog(parent), data_(data), groupId_(groupId) {
    setObjectName(QStringLiteral("frmEdClGrNames"));
    setWindowTitle(GetCaption(475));
    auto* layout = new QVBoxLayout(this);
    auto* nameLabel = new QLabel(GetCaption(223), this);
    dbeName = new QLineEdit(this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    dbeName->setMaxLength(32);
    nameLabel->setBuddy(dbeName);
    auto* memoLabel = new QLabel(GetCaption(21), this);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);
    memoLabel->setBuddy(DBMemo1);
    for (QWidget* w : std::initializer_list<QWidget*>{nameLabel, dbeName, memoLabel, DBMemo1}) layout->addWidget(w);
    const SaveCloseButtons keys = addSaveCloseRow(layout, this, 31);
    bbSave = keys.save;
    bbClose = keys.close;
    if (groupId_ > 0) {
        guarded([&] {
            if (const auto g = ReadClientGroup(data_, groupId_)) {
                dbeName->setText(g->name);
                DBMemo1->setPlainText(g->memo);
            }
        }, kMsgReadFailed, lcClientGroups());
    }
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdClGrNames::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(dbeName, DBMemo1);
    setTabOrder(DBMemo1, bbSave);
    setTabOrder(bbSave, bbClose);
    dbeName->setFocus();
}

void TfrmEdClGrNames::bbSaveClick() {
    ClientGroupSave r;
    if (!guarded([&] { r = SaveClientGroupName(data_, groupId_, dbeName->text(), DBMemo1->toPlainText()); }, kMsgSaveFailed,
                 lcClientGroups()))
        return;
    if (!r.saved()) {
        ShowInfoMessage(r.message);
        dbeName->setFocus();
        return;
    }
    savedId_ = r.groupId;
    accept();
}

TfrmClGroupNames::TfrmClGroupNames(TData& data, QWidget* parent, Pickers pickers)
    : QDialog(parent), data_(data), pickers_(std::move(pickers)) {
    setObjectName(QStringLiteral("frmClGroupNames"));
    setWindowTitle(GetCaption(475));
    resize(820, 520);
    auto* root = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    DBGGroups = makeReadOnlyGrid(this, "DBGGroups", {GetCaption(223)});
    dxDBGrid1 = makeReadOnlyGrid(this, "dxDBGrid1", {GetCaption(1), GetCaption(3), GetCaption(83), GetCaption(208)});
    grids->addWidget(DBGGroups, 1);
    grids->addWidget(dxDBGrid1, 2);
    root->addLayout(grids, 1);
    auto* row = new QHBoxLayout;
    btnNew = button(this, "btnNew", 27);
    btnEdit = button(this, "btnEdit", 26);
    btnDel = button(this, "btnDel", 34);
    bbAddClient = button(this, "bbAddClient", 500);
    bbAddBatch = button(this, "bbAddBatch", 5421);
    bbDelClient = button(this, "bbDelClient", 2435);
    bbReserv = button(this, "bbReserv", 8);
    bbPrint = button(this, "bbPrint", 30);
    bbClose = button(this, "bbClose", 92);
    for (QPushButton* b : {btnNew, btnEdit, btnDel, bbAddClient, bbAddBatch, bbDelClient, bbReserv, bbPrint}) row->addWidget(b);
    row->addStretch();
    row->addWidget(bbClose);
    root->addLayout(row);
    QWidget* order[] = {DBGGroups, dxDBGrid1, btnNew, btnEdit, btnDel, bbAddClient, bbAddBatch, bbDelClient, bbReserv, bbPrint, bbClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(btnNew, &QPushButton::clicked, this, &TfrmClGroupNames::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmClGroupNames::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmClGroupNames::btnDelClick);
    connect(bbAddClient, &QPushButton::clicked, this, &TfrmClGroupNames::bbAddClientClick);
    connect(bbAddBatch, &QPushButton::clicked, this, &TfrmClGroupNames::bbAddBatchClick);
    connect(bbDelClient, &QPushButton::clicked, this, &TfrmClGroupNames::bbDelClientClick);
    // The group's reservation overview is another screen.
    connect(bbReserv, &QPushButton::clicked, this, [this] {
        const int group = currentGroup();
        if (group > 0) ShowClientOverview(data_, {OverviewClientKind::Group, group}, this);
    });
    connect(bbPrint, &QPushButton::clicked, this, [this] {
        if (currentGroup() > 0) PreviewTableReport(memberListReport(), QStringLiteral("TQRClGroup"), this);
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGGroups, &QTableWidget::currentCellChanged, this, [this] { fillMembers(); });
    fillGroups(0);
}

int TfrmClGroupNames::currentGroup() const { return idOfRow(DBGGroups, DBGGroups->currentRow()); }
int TfrmClGroupNames::currentMember() const { return idOfRow(dxDBGrid1, dxDBGrid1->currentRow()); }

void TfrmClGroupNames::selectGroup(int groupId) {
    for (int r = 0; r < DBGGroups->rowCount(); ++r)
        if (idOfRow(DBGGroups, r) == groupId) DBGGroups->setCurrentCell(r, 0);
}

void TfrmClGroupNames::fillGroups(int selectId) {
    std::vector<ClientGroupName> groups;
    if (!guarded([&] { groups = ReadClientGroups(data_); }, kMsgReadFailed, lcClientGroups())) return;
    const int keep = selectId > 0 ? selectId : currentGroup();
    const QSignalBlocker block(DBGGroups);
    DBGGroups->setRowCount(int(groups.size()));
    for (int r = 0; r < int(groups.size()); ++r) {
        auto* item = new QTableWidgetItem(groups[size_t(r)].name);
        item->setData(Qt::UserRole, groups[size_t(r)].id);
        DBGGroups->setItem(r, 0, item);
    }
    if (!groups.empty()) DBGGroups->setCurrentCell(0, 0);
    selectGroup(keep);
    fillMembers();
}

void TfrmClGroupNames::fillMembers() {
    const int group = currentGroup();
    std::vector<ClientGroupMember> members;
    if (group > 0 && !guarded([&] { members = ReadClientGroupMembers(data_, group); }, kMsgReadFailed, lcClientGroups())) return;
    dxDBGrid1->setRowCount(int(members.size()));
    for (int r = 0; r < int(members.size()); ++r) {
        const ClientGroupMember& m = members[size_t(r)];
        const QString cells[] = {m.name, m.lastname, m.idMethod ? QString::number(m.idMethod) : QString(),
                                 m.stamp.isValid() ? QLocale().toString(m.stamp, QLocale::ShortFormat) : QString()};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, m.clientId);
            dxDBGrid1->setItem(r, c, item);
        }
    }
    if (!members.empty()) dxDBGrid1->setCurrentCell(0, 0);
}

TableReport TfrmClGroupNames::memberListReport() const {
    TableReport report;
    const int row = DBGGroups->currentRow();
    if (row >= 0 && DBGGroups->item(row, 0)) report.title = DBGGroups->item(row, 0)->text();
    report.headers = {GetCaption(1), GetCaption(3), GetCaption(83)};
    // First name, last name and identification number, in the grid's order.
    for (int r = 0; r < dxDBGrid1->rowCount(); ++r)
        report.rows.push_back({dxDBGrid1->item(r, 0)->text(), dxDBGrid1->item(r, 1)->text(), dxDBGrid1->item(r, 2)->text()});
    return report;
}

std::optional<int> TfrmClGroupNames::editName(int groupId) {
    if (pickers_.editName) return pickers_.editName(groupId);
    TfrmEdClGrNames form(data_, groupId, this);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.savedGroupId();
}

void TfrmClGroupNames::btnNewClick() {
    if (const std::optional<int> id = editName(0)) fillGroups(*id);
}

void TfrmClGroupNames::btnEditClick() {
    const int group = currentGroup();
    if (group <= 0) return;
    if (const std::optional<int> id = editName(group)) fillGroups(*id);
}

void TfrmClGroupNames::btnDelClick() {
    const int group = currentGroup();
    if (group <= 0 || ConfirmDeleteMessage(kMsgConfirmDeleteClientGroup) != mrYes) return;
    if (!guarded([&] { DeleteClientGroup(data_, group); }, kMsgSaveFailed, lcClientGroups())) return;
    fillGroups(0);
}

void TfrmClGroupNames::bbAddClientClick() {
    const int group = currentGroup();
    if (group <= 0) return;
    const std::optional<int> member = pickers_.member ? pickers_.member() : PickMember(data_, this);
    if (!member) return;  // the search was cancelled: nobody joins
    guarded([&] { AddMemberToClientGroup(data_, group, *member); }, kMsgSaveFailed, lcClientGroups());
    fillMembers();
}

void TfrmClGroupNames::bbAddBatchClick() {
    const int group = currentGroup();
    if (group <= 0) return;
    std::optional<std::vector<int>> members;
    if (pickers_.result) {
        members = pickers_.result();
    } else if (const std::optional<MemberSearchResult> result = PickSearchResult(data_, this)) {
        members.emplace();
        for (int r = 0; r < result->size(); ++r) members->push_back(result->number(r));
    }
    if (!members || members->empty()) return;
    MessageBoxPlan plan = planConfirmMessage(kMsgConfirmAddSearchResult);
    plan.text = plan.text.arg(members->size());
    if (ShowMessagePlan(plan) != mrYes) return;
    guarded([&] { AddMembersToClientGroup(data_, group, *members); }, kMsgSaveFailed, lcClientGroups());
    fillMembers();
}

void TfrmClGroupNames::bbDelClientClick() {
    const int group = currentGroup();
    const int member = currentMember();
    if (group <= 0 || member <= 0 || ConfirmDeleteMessage(kMsgConfirmRemoveFromGroup) != mrYes) return;
    guarded([&] { RemoveMemberFromClientGroup(data_, group, member); }, kMsgSaveFailed, lcClientGroups());
    fillMembers();
}

}  // namespace vd
