#pragma once
// The plain lists of the member page: the additional-field names shared by the member's ten
// boxes (and the company's eight), the post-code and city lists, the member states and the
// professions.
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vd {

class TData;

// Item k of every additional-field box is the name whose identifier is ids[k]; item 0 is the
// empty first item with identifier 0. At most 100 names are listed.
struct AddFieldNameList {
    QList<int> ids{0};
    QStringList names{QString()};
    int count() const { return int(ids.size()) - 1; }  // AddFieldCount
};
constexpr int kMaxAddFieldNames = 100;

AddFieldNameList LoadAddFieldNames(const TData& data);
// Stores names by identifier (a row is added for an identifier that has none), inside the
// caller's transaction when there is one.
void StoreAddFieldNames(TData& data, const QMap<int, QString>& names);
// The first k of 1..count with ids[k] equal to the identifier; 0 (the empty item) when none.
int IndexOfAddFieldName(const AddFieldNameList& list, int id);
// The identifier behind a box's item; 0 for the empty item or an index out of range.
int AddFieldIdAt(const AddFieldNameList& list, int index);

// The values of the post-code and city tables, in table order.
QStringList ZipCodeList(const TData& data);
QStringList CityList(const TData& data);

// An item of the status and profession boxes: the stored code and its name.
struct CodedName {
    int id = 0;
    QString name;
};
// The rows of a two-column statement (key, name) as coded names, in the statement's order.
std::vector<CodedName> CodedNameList(const TData& data, const QString& sql, const QVariantList& params = {});
// The member states by ID and the professions by name, named in the language of that 1-based
// index (the tables hold a name column per language).
std::vector<CodedName> MemberStatusList(const TData& data, int languageIndex);
std::vector<CodedName> ProfessionList(const TData& data, int languageIndex);
// The coach box: the users by name (user number and name).
std::vector<CodedName> CoachList(const TData& data);
// The users marked as coach; with `club` above 0 only those of that club (ClubTS).
std::vector<CodedName> ClubCoachList(const TData& data, int club);
// The club box: the companies by name (company number and name).
std::vector<CodedName> ClubList(const TData& data);
// The sun-bed boxes of the tanning tab: the resources in use, shown and marked as sun beds, by name.
std::vector<CodedName> SunBedList(const TData& data);

// Counts the starts of the multi-club synchronisation in the ini key cntMultiInit: true for the
// first six calls.
bool CountMultiClubInit();

}  // namespace vd
