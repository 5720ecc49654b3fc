#pragma once
// The combo boxes whose drop-down list is a small code table that the user grows with the "+"
// beside the box and prunes with the Delete key in it. The table is always one of a fixed list,
// chosen by the box; a caller's text only ever becomes a value, never a table or column name.
#include <QString>
#include <QStringList>
#include <optional>

namespace vd {

class TData;

enum class CodeList { Zip, City, LegalForm, CompanyGroup, AnalyticCode, Province, FollowUpType };

// The list of a combo box by its component name (cbZip, cbCity, cbJurForm, cbGroup,
// cbAnalitical, cbProvince, and the follow-up editor's cbType); nothing for any other box.
std::optional<CodeList> CodeListOfBox(const QString& boxName);

// The list's values in the table's order.
QStringList ComboValues(const TData& data, CodeList list);
// The box's text added to its table unless it is empty after trimming or the table holds it in
// any letter case. The table's values afterwards when a row was added (the box is then filled
// with them and shows the trimmed text); nothing when nothing changed (the box stays as it is).
std::optional<QStringList> AddComboValueToTable(TData& data, CodeList list, const QString& text);
// The first row that holds the box's trimmed text in any letter case deleted. The values
// afterwards when a row was deleted (the box is filled with them, its text emptied); nothing
// when the table does not hold the text.
std::optional<QStringList> DeleteComboValueFromTable(TData& data, CodeList list, const QString& text);

}  // namespace vd
