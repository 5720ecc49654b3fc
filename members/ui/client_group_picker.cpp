/*
 * Lists the client groups in a one-column grid and hands back the id of the row the user picks.
 * The constructor fills the grid and ids_ in one pass, so grid row i stands for ids_[i];
 * selectedGroup and selectGroup translate between row and id by that index. ChooseClientGroup runs
 * the dialog modally and turns a cancelled or empty choice into nullopt.
 */
#include "members/ui/client_group_picker.h"

#include "core/texts/captions.h"
#include "members/client_groups.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

TfrmSelCliGroup::TfrmSelCliGroup(TData& data, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelCliGroup"));
    setWindowTitle(GetCaption(475));
    auto* root = new QVBoxLayout(this);
    DBGridGroup = new QTableWidget(this);
    DBGridGroup->setObjectName(QStringLiteral("DBGridGroup"));
    DBGridGroup->setColumnCount(1);
    DBGridGroup->setHorizontalHeaderItem(0, new QTableWidgetItem(GetCaption(223)));
    DBGridGroup->horizontalHeader()->setStretchLastSection(true);
    DBGridGroup->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridGroup->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const std::vector<ClientGroupName> groups = ReadClientGroups(data);
    DBGridGroup->setRowCount(static_cast<int>(groups.size()));
    // The two containers must grow together: sorting or filtering the grid alone would make
    // selectedGroup return the id of another group.
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        DBGridGroup->setItem(i, 0, new QTableWidgetItem(groups[i].name));
        ids_.push_back(groups[i].id);
    }
    if (!ids_.empty()) DBGridGroup->selectRow(0);
    root->addWidget(DBGridGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbSelect = new QPushButton(GetCaption(176), this);
    bbSelect->setObjectName(QStringLiteral("bbSelect"));
    bbSelect->setDefault(true);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbSelect);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    // Without a current row selectedGroup gives 0 and the dialog stays open. A double click runs
    // through this same test, because it clicks the button.
    connect(bbSelect, &QPushButton::clicked, this, [this] {
        if (selectedGroup() > 0) accept();
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridGroup, &QTableWidget::cellDoubleClicked, this, [this] { bbSelect->click(); });
    resize(320, 360);
}

int TfrmSelCliGroup::selectedGroup() const {
    const int row = DBGridGroup->currentRow();
    return row >= 0 && row < static_cast<int>(ids_.size()) ? ids_[row] : 0;
}

// An id that is not in the list leaves the selection as it was.
void TfrmSelCliGroup::selectGroup(int groupId) {
    for (int i = 0; i < static_cast<int>(ids_.size()); ++i)
        if (ids_[i] == groupId) DBGridGroup->selectRow(i);
}

std::optional<int> ChooseClientGroup(TData& data, QWidget* parent) {
    TfrmSelCliGroup form(data, parent);
    if (form.exec() != QDialog::Accepted || form.selectedGroup() <= 0) return std::nullopt;
    return form.selectedGroup();
}

}  // namespace vd
