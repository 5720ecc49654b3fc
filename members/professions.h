#pragma once
// The professions members can be given (table Professions): a name per interface language.
// Professions 1 to 14 come with the program and are neither changed nor deleted.
#include <QString>
#include <vector>

namespace vd {

class TData;

constexpr int kFirstOwnProfession = 15;

struct ProfessionRow {
    int id = 0;
    QString name;  // in the language asked for
};
// The professions by ID, each named in the interface language of that 1-based index (the order
// of LanguageNames; an unknown index reads English).
std::vector<ProfessionRow> ListProfessions(TData& data, int languageIndex);
// Whether the profession may be edited and deleted.
inline bool ProfessionEditable(int id) { return id >= kFirstOwnProfession; }
// A new profession: the name in every language column and the next ID after the highest stored
// (never below 15), claimed by its insert so that desks adding at once get one each. The ID.
int AddProfession(TData& data, const QString& name);
// The name in one language; false (nothing written) for a built-in profession.
bool RenameProfession(TData& data, int id, int languageIndex, const QString& name);
// False (nothing deleted) for a built-in profession.
bool DeleteProfession(TData& data, int id);

}  // namespace vd
