#pragma once
// The small code tables that the rest of the program looks names up in: the countries, the
// member statuses and the holidays, each with its one write path here; and the clubs of a
// multi-club installation (the rows of the registration record) as their list shows them.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

class TData;

// The four names the edit dialog of a country or a status shows.
struct CodeNames {
    QString English;
    QString German;
    QString Dutch;
    QString French;
    bool operator==(const CodeNames&) const = default;
};

// A row of a list: its number and its name in the list's language (the English one where that
// language has none).
struct CodeTableRow {
    int id = 0;
    QString name;
};

// What an edit of a row did.
struct CodeTableSave {
    bool found = false;        // false: another workstation deleted the row; nothing written
    QStringList conflicts;     // the fields another workstation changed meanwhile; nothing written
    bool saved() const { return found && conflicts.isEmpty(); }
};

// The countries, ordered by the name in `language` (one of the program's languages; English
// otherwise).
std::vector<CodeTableRow> CountryRows(const TData& data, const QString& language);
// The names of a country; empty names for one that does not exist.
CodeNames LoadCountryNames(const TData& data, int id);
// A new country with these names: the insert takes the number after the highest stored one, so
// that desks adding countries at once get one number each. Its number.
int AddCountry(TData& data, const CodeNames& names);
// The names the dialog changed (against `loaded`), unless another desk changed the same ones.
CodeTableSave SaveCountryNames(TData& data, int id, const CodeNames& loaded, const CodeNames& edited);
// True when a row was deleted.
bool DeleteCountry(TData& data, int id);

// Statuses below this number are the program's own; the users' start here.
constexpr int kFirstUserStatus = 10;
// A status with a number below kFirstUserStatus cannot be deleted.
constexpr int kMsgBuiltInMemberStatus = 72;
constexpr int kMsgConfirmDeleteStatus = 73;
constexpr int kMsgConfirmDeleteCountry = 205;
constexpr int kMsgConfirmDeleteClub = 329;
// A row another workstation changed (fields named) or deleted while it was edited here.
constexpr int kMsgCodeRowChanged = 5385;
constexpr int kMsgCodeRowGone = 5386;

// The member statuses by number, named in `language`.
std::vector<CodeTableRow> MemberStatusRows(const TData& data, const QString& language);
// A new status: the insert takes kFirstUserStatus, or the number after the highest stored one
// when that is higher, so that two desks adding a status at once get two numbers. Its number.
int AddMemberStatus(TData& data, const CodeNames& names);
enum class StatusDelete { Deleted, BuiltIn, Gone };
// A status of the program's own (below kFirstUserStatus) is kept: BuiltIn.
StatusDelete DeleteMemberStatus(TData& data, int id);

// The holidays, earliest first.
std::vector<QDate> Holidays(const TData& data);
// True when the date was added; a date is stored once, also when two desks add it at once.
bool AddHoliday(TData& data, const QDate& date);
// True when a row was deleted.
bool DeleteHoliday(TData& data, const QDate& date);

// The clubs of the registration table by number.
struct ClubRow {
    int id = 0;
    QString name;
    bool central = false;
};
std::vector<ClubRow> ClubRows(const TData& data);

}  // namespace vd
