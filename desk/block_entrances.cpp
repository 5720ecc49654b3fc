/*
 * Turns a member's block-message row into a check list and back. load fills the list from the gate
 * table and marks the gates named in the stored text, setChecked edits it in memory, and save
 * writes through SetBlockMessageEntrances. Item 0 means every entrance and is stored as an empty
 * list.
 */
#include "desk/block_entrances.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "members/block_messages.h"

#include <QRegularExpression>
#include <QStringList>

namespace vd {

BlockEntrances BlockEntrances::load(const TData& data, int memberNumber) {
    BlockEntrances b;
    b.member_ = memberNumber;
    b.items_.push_back({GetCaption(240), 0, false});
    QSqlQuery g = execSql(data.database(), QStringLiteral("SELECT IDAct, Name FROM TCPIPRelay WHERE IDAct < ? ORDER BY ID"), {0});
    while (g.next() && int(b.items_.size()) <= kMaxBlockGates) b.items_.push_back({g.value(1).toString(), g.value(0).toInt(), false});
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT List FROM BlockMess WHERE PersNo = ?"), {memberNumber});
    QStringList lines;
    bool hasRow = false;
    if (q.next()) {
        hasRow = true;
        for (const QString& l : q.value(0).toString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts))
            lines << l.trimmed();
    }
    for (std::size_t i = 1; i < b.items_.size(); ++i) b.items_[i].checked = lines.contains(QString::number(b.items_[i].gate));
    // Numbers that match no loaded gate still make the list non-empty; then nothing is checked and
    // save returns kMsgNoEntranceChecked.
    b.items_[0].checked = !hasRow || lines.isEmpty();
    return b;
}

void BlockEntrances::setChecked(int index, bool checked) {
    if (index < 0 || index >= int(items_.size())) return;
    items_[std::size_t(index)].checked = checked;
    if (index >= 1 && checked) items_[0].checked = false;
}

int BlockEntrances::save(TData& data) const {
    // Tested first because checking item 0 leaves the gates' own checks in place; they are ignored
    // here.
    if (items_.front().checked) {
        SetBlockMessageEntrances(data, member_, {});
        return 0;
    }
    std::vector<int> gates;
    for (std::size_t i = 1; i < items_.size(); ++i)
        if (items_[i].checked) gates.push_back(items_[i].gate);
    if (gates.empty()) return kMsgNoEntranceChecked;
    SetBlockMessageEntrances(data, member_, gates);
    return 0;
}

}  // namespace vd
