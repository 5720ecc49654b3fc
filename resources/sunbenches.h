#pragma once
// The sun benches (table Sunbenches): the machines behind the sun-bed resources, with their
// activation and cool-down times, picture, information text and session minutes per skin type.
// The one write path of the table, and the pictures kept for them in the folder "Activities"
// under the program folder.
#include "resources/resource_lookups.h"
#include "resources/save_outcome.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgSunbenchFieldRequired = 14;  // the cool-down time must be a whole number above 0
inline constexpr int kMsgSunbenchChanged = 530;       // %1 the fields another desk changed meanwhile
inline constexpr int kMsgSunbenchInUse = 6860;        // %1 resources, %2 tanning records name the bench
inline constexpr int kMsgSunbenchPictureNotCopied = 6861;  // %1 why

// A bench as the lists and the resource editor's look-up show it: its key (IDS) and name.
using SunbenchEntry = LookupEntry;
// Every bench, by name (then key): what the sun-bench list shows.
std::vector<SunbenchEntry> SunbenchList(const TData& data);
// The bench's stored row (every column under its declared name); nothing when it is gone.
std::optional<QVariantMap> SunbenchRow(const TData& data, int ids);

// The folder of the benches' and activities' pictures: "Activities" in the program folder.
QString SunbenchPictureFolder(const TData& data);
// Makes the folder when it is missing; false when it cannot be made.
bool EnsureSunbenchPictureFolder(const TData& data);
// The picture file a stored name stands for; empty when the name is empty or not a plain file
// name of the folder (a folder part, "..").
QString SunbenchPicturePath(const TData& data, const QString& picture);

// The cool-down time as typed: a whole number above 0, else nothing.
std::optional<int> ParseCoolDownTime(const QString& typed);

// What the editor did to the picture.
struct SunbenchPictureChange {
    bool changed = false;  // the user chose a picture or removed it
    QString chosenPath;    // the file chosen; empty: the picture was removed
};

struct SunbenchSave {
    SaveOutcome outcome;      // the bench's IDS, or the message that says why nothing was stored
    QString picture;          // the name stored in Picture
    QStringList conflicts;    // with kMsgSunbenchChanged: the columns another desk changed
    QString reason;           // with kMsgSunbenchPictureNotCopied: why
};
// Saves the editor's row (ids 0: a new bench). The cool-down time as typed must be a whole
// number above 0 (kMsgSunbenchFieldRequired, nothing stored). A chosen picture is copied into
// the picture folder under its own name; when a file of that name is there already and is not
// the chosen file itself (another bench's picture), the copy gets a fresh name ("bed_2.jpg") and
// the file that was there stays as it is. A removed picture stores an empty Picture and leaves
// the file in the folder (another bench may show it). An edit writes only the fields it changed
// and is refused when another desk changed one of them since `loaded` was read. A copy made for
// a save that is then refused is removed again.
SunbenchSave SaveSunbench(TData& data, int ids, const QVariantMap& loaded, QVariantMap edited, const QString& typedCoolDown,
                          const SunbenchPictureChange& picture);

// Deletes the bench. Refused (kMsgSunbenchInUse, nothing deleted) while a resource (SB) or a
// member's tanning record (ID1..ID8) names it: those would point at no machine. Its picture file
// stays. A bench already gone counts as deleted.
SaveOutcome DeleteSunbench(TData& data, int ids);
// The message text of a refused delete, with the numbers of resources and tanning records.
QString SunbenchInUseText(const TData& data, int ids);

}  // namespace vd
