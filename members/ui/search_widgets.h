#pragma once
// The controls the search windows build their filters from: a list that shows its none value as
// its first, empty item, the key of its chosen item, and a date box in the workstation's format.
#include "members/member_search.h"

class QComboBox;
class QDateEdit;
class QWidget;

namespace vd::search_ui {

QComboBox* combo(QWidget* parent, const char* name);
// Fills the list: the none value as the first, empty item, then the items; the first is chosen.
void fill(QComboBox* list, const SearchList& items, const QVariant& none);
// The key of the chosen item; `none` for the empty one.
int keyOf(const QComboBox* list, int none);
QDateEdit* dateEdit(QWidget* parent, const char* name);

}  // namespace vd::search_ui
