#include "members/ui/add_field_boxes.h"

#include <QComboBox>

namespace vd {

namespace {
QString idColumn(size_t k) { return QStringLiteral("ID%1").arg(k + 1); }
}  // namespace

void LoadAddFieldBoxes(std::span<QComboBox* const> boxes, const AddFieldNameList& old, const AddFieldNameList& fresh) {
    for (QComboBox* box : boxes) {
        const int chosen = AddFieldIdAt(old, box->currentIndex());
        box->clear();
        box->addItems(fresh.names);
        box->setCurrentIndex(IndexOfAddFieldName(fresh, chosen));
    }
}

void ShowAddFieldBoxes(std::span<QComboBox* const> boxes, const AddFieldNameList& list, const QVariantMap& fields) {
    for (size_t k = 0; k < boxes.size(); ++k)
        boxes[k]->setCurrentIndex(IndexOfAddFieldName(list, fields.value(idColumn(k)).toInt()));
}

void ReadAddFieldBoxes(std::span<QComboBox* const> boxes, const AddFieldNameList& list, QVariantMap& fields,
                       bool onlyChanged) {
    for (size_t k = 0; k < boxes.size(); ++k) {
        const int chosen = AddFieldIdAt(list, boxes[k]->currentIndex());
        const int shown = AddFieldIdAt(list, IndexOfAddFieldName(list, fields.value(idColumn(k)).toInt()));
        if (!onlyChanged || chosen != shown) fields.insert(idColumn(k), chosen);
    }
}

void ClearAddFieldBoxes(std::span<QComboBox* const> boxes) {
    for (QComboBox* box : boxes) box->setCurrentIndex(0);
}

}  // namespace vd
