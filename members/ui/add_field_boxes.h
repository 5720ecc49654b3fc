#pragma once
// The additional-field boxes of the member page (ten) and of the Companies page (eight): every
// box lists the additional-field names with an empty first item; box i shows and takes the
// identifier stored in ID<i> of the owner's AddFields row.
#include "members/add_field_lists.h"

#include <QVariantMap>
#include <span>

class QComboBox;

namespace vd {

// Fills the boxes with the names of `fresh`; a box keeps the name it showed under `old`.
void LoadAddFieldBoxes(std::span<QComboBox* const> boxes, const AddFieldNameList& old, const AddFieldNameList& fresh);
// Box i selects the name of ID<i> of `fields`; an identifier no name has (or none) the empty item.
void ShowAddFieldBoxes(std::span<QComboBox* const> boxes, const AddFieldNameList& list, const QVariantMap& fields);
// ID<i> of `fields` := the identifier of box i's name (0 for the empty item). With `onlyChanged`
// a box that still shows the name `fields` holds leaves its ID<i> as it is (a null stays null).
void ReadAddFieldBoxes(std::span<QComboBox* const> boxes, const AddFieldNameList& list, QVariantMap& fields,
                       bool onlyChanged = false);
// Every box on its empty first item.
void ClearAddFieldBoxes(std::span<QComboBox* const> boxes);

}  // namespace vd
