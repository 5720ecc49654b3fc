#pragma once
// The member pushed into the tables of an external fitness-test program ("PS", kind 0, and "FS",
// kind 1): its Members table, and for a new external member his first cardio test and first
// strength test. The tables are reached through the program's ODBC data source ("SPortDB",
// "FitSys") with the password of the setting FitTestPassword; a folder of Advantage tables
// (DirLinkPC, DirLinkFS) has no engine on Linux and is refused with message 112.
//
// A new external member and his two tests are written in one transaction of the external
// database; only after its commit is the link (APNo, FSLinkNo) stored through the member store,
// and when that fails the new external rows are removed again, so no external member is left
// without his link (two desks pushing one member at once link him once: the link is claimed on
// the value read at the start). Any error rolls the external transaction back and is told by
// number.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace vd {

class TData;
struct WorkstationSettings;

constexpr int kCaptionFitnessMemberUpdated = 387;
constexpr int kCaptionFitnessMemberAdded = 388;
constexpr int kMsgFitnessFolderRoute = 112;
constexpr int kMsgFitnessDatabaseNotOpened = 7235;  // %1 data source, %2 reason
constexpr int kMsgFitnessMemberNotWritten = 7236;   // %1 reason
constexpr int kMsgFitnessLinkNotStored = 7237;

// The ODBC data source of a kind: "SPortDB" (0) or "FitSys" (1).
QString FitnessTestDataSource(int kind);
// The first cardio test's index: the external number in the high 16 bits, test number 1 in the
// low ones, as a 32-bit integer.
qint32 FitnessCardioIndex(int externalNumber);
// The external program's Boolean for the club's sex: false for 1 (female), else true.
bool FitnessSexFlag(const QVariant& sex);

struct FitnessLinkOutcome {
    int caption = 0;        // 387 updated, 388 added (a plain box)
    int message = 0;        // an error box by number; 0 with a caption
    QString arg1, arg2;     // the message's %1 and %2
    int externalNumber = 0;
    bool ok() const { return message == 0; }
};

// Pushes the club member into the kind's external tables. `today` is the new record's EditDate.
FitnessLinkOutcome ExportMemberToFitnessTest(TData& data, int kind, int memberNumber, const WorkstationSettings& settings,
                                             const QDate& today = QDate::currentDate());

}  // namespace vd
