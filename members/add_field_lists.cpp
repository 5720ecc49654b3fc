#include "members/add_field_lists.h"

#include "core/db/data_module.h"
#include "core/base/ini_file.h"
#include "core/base/languages.h"
#include "core/db/code_list_rows.h"
#include "core/db/columns.h"
#include "core/db/sql.h"

namespace vd {

namespace {
// The name column of a language: picked from the fixed list of languages, never outside text.
QString languageColumn(const TData& data, int languageIndex) {
    const QStringList& names = LanguageNames();
    return data.dialect().ident(names.at(qBound(1, languageIndex, int(names.size())) - 1));
}

}  // namespace

std::vector<CodedName> CodedNameList(const TData& data, const QString& sql, const QVariantList& params) {
    std::vector<CodedName> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

AddFieldNameList LoadAddFieldNames(const TData& data) {
    AddFieldNameList list;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM AddFieldsNames ORDER BY ID"));
    while (q.next() && list.count() < kMaxAddFieldNames) {
        list.ids << q.value(0).toInt();
        list.names << q.value(1).toString();
    }
    return list;
}

void StoreAddFieldNames(TData& data, const QMap<int, QString>& names) {
    if (names.isEmpty()) return;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        execSql(db, data.dialect().upsert(QStringLiteral("AddFieldsNames"), {QStringLiteral("ID"), QStringLiteral("Name")},
                                          {QStringLiteral("ID")}),
                {it.key(), it.value()});
    tx.commit();
    data.notifyChanged(QStringLiteral("AddFieldsNames"));
}

int IndexOfAddFieldName(const AddFieldNameList& list, int id) {
    for (int k = 1; k < list.ids.size(); ++k)
        if (list.ids.at(k) == id) return k;
    return 0;
}

int AddFieldIdAt(const AddFieldNameList& list, int index) {
    return index > 0 && index < list.ids.size() ? list.ids.at(index) : 0;
}

// In the order the rows were stored, as the boxes' "+" and Delete refill them.
QStringList ZipCodeList(const TData& data) { return codeListValues(data, tbl::Zip::TABLE, tbl::Zip::Zip); }
QStringList CityList(const TData& data) { return codeListValues(data, tbl::Cities::TABLE, tbl::Cities::City); }

std::vector<CodedName> MemberStatusList(const TData& data, int languageIndex) {
    return CodedNameList(data, QStringLiteral("SELECT ID, %1 FROM MembStatus ORDER BY ID").arg(languageColumn(data, languageIndex)));
}

std::vector<CodedName> ProfessionList(const TData& data, int languageIndex) {
    return CodedNameList(data, QStringLiteral("SELECT ID, %1 FROM Professions ORDER BY %1").arg(languageColumn(data, languageIndex)));
}

std::vector<CodedName> CoachList(const TData& data) {
    return CodedNameList(data, QStringLiteral("SELECT Number, Name FROM Users ORDER BY Name, Number"));
}

std::vector<CodedName> ClubCoachList(const TData& data, int club) {
    if (club > 0)
        return CodedNameList(data, QStringLiteral("SELECT Number, Name FROM Users WHERE Coach = ? AND ClubTS = ? ORDER BY Name, Number"),
                             {true, club});
    return CodedNameList(data, QStringLiteral("SELECT Number, Name FROM Users WHERE Coach = ? ORDER BY Name, Number"), {true});
}

std::vector<CodedName> ClubList(const TData& data) {
    return CodedNameList(data, QStringLiteral("SELECT Number, Name FROM Companies ORDER BY Name, Number"));
}

std::vector<CodedName> SunBedList(const TData& data) {
    return CodedNameList(data, QStringLiteral("SELECT ID, Name FROM Resourses WHERE Active = true AND Visible = true "
                                           "AND Tanning = true ORDER BY Name, ID"));
}

bool CountMultiClubInit() {
    const QString section = QStringLiteral("Settings");
    const int count = IniReadInteger(section, QStringLiteral("cntMultiInit"), 0);
    IniWriteInteger(section, QStringLiteral("cntMultiInit"), count + 1);
    return count <= 5;
}

}  // namespace vd
