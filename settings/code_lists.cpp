#include "settings/code_lists.h"

#include "agenda/follow_up_types.h"
#include "core/db/code_list_rows.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"

#include <array>

namespace vd {

namespace {

struct BoxList {
    const char* box;
    CodeList list;
};

constexpr std::array<BoxList, 7> kBoxes{{
    {"cbZip", CodeList::Zip},
    {"cbCity", CodeList::City},
    {"cbJurForm", CodeList::LegalForm},
    {"cbGroup", CodeList::CompanyGroup},
    {"cbAnalitical", CodeList::AnalyticCode},
    {"cbProvince", CodeList::Province},
    {"cbType", CodeList::FollowUpType},
}};

// The column of the lists this folder owns; the follow-up types are the agenda's.
std::optional<ColumnName> ownColumn(CodeList list) {
    switch (list) {
    case CodeList::Zip: return tbl::Zip::Zip;
    case CodeList::City: return tbl::Cities::City;
    case CodeList::LegalForm: return tbl::JurForm::JurForm;
    case CodeList::CompanyGroup: return tbl::Grp::Grp;
    case CodeList::AnalyticCode: return tbl::Analit::Analit;
    case CodeList::Province: return tbl::Provinces::Prov;
    case CodeList::FollowUpType: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CodeList> CodeListOfBox(const QString& boxName) {
    for (const BoxList& b : kBoxes)
        if (boxName == QLatin1String(b.box)) return b.list;
    return std::nullopt;
}

QStringList ComboValues(const TData& data, CodeList list) {
    if (const std::optional<ColumnName> c = ownColumn(list)) return codeListValues(data, c->table(), *c);
    return FollowUpTypes(data);
}

std::optional<QStringList> AddComboValueToTable(TData& data, CodeList list, const QString& text) {
    const std::optional<ColumnName> c = ownColumn(list);
    const bool added = c ? addCodeListValue(data, c->table(), *c, text) : AddFollowUpType(data, text);
    if (!added) return std::nullopt;
    return ComboValues(data, list);
}

std::optional<QStringList> DeleteComboValueFromTable(TData& data, CodeList list, const QString& text) {
    const std::optional<ColumnName> c = ownColumn(list);
    const bool deleted = c ? deleteCodeListValue(data, c->table(), *c, text) : DeleteFollowUpType(data, text);
    if (!deleted) return std::nullopt;
    return ComboValues(data, list);
}

}  // namespace vd
