#pragma once
// The member export files of the external fitness systems: one line per member appended to a
// plain text file the external system collects (FitLinxx: semicolons with an English header;
// Life Fitness VIVO: pipes, no header; HS and FC: commas with Dutch headers). Text in Windows-1252,
// lines ended by CR LF. Values are written so that a CSV reader gets them back: quotes inside a
// quoted value are doubled, CR and LF are dropped, a FitLinxx value holding ";" or a quote is
// quoted, and a comma line always has its nineteen fields. A write that fails is cut back to the
// file's size before it, so a file never holds half a line.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// The main window's export entries that write files.
enum class MemberExportEntry { HS1, FC1, FL1 };
enum class MemberExportFormat { FitLinxx, Vivo, Comma };

// The file and format an entry writes by the settings; nothing when its file name is empty.
struct MemberExportTarget {
    QString file;
    MemberExportFormat format = MemberExportFormat::Comma;
};
std::optional<MemberExportTarget> MemberExportTargetOf(MemberExportEntry entry, const WorkstationSettings& settings);

// The quoting of the formats: the value in double quotes, inner quotes doubled, CR and LF dropped;
// "|" or "," before it; the lone separator.
QString QuoteExportField(const QString& text);
QString PipeQuotedField(const QString& text);
QString CommaQuotedField(const QString& text);
QString PipeSeparator();

// The header lines of new FitLinxx and comma files (without the line end).
QString FitLinxxHeader();
QString CommaHeader();

// What a line is made of: the member's fields and what the program looks up for him.
struct MemberExportRow {
    int number = 0;
    QVariant idMethod;  // null: empty
    QString lastName, name, interjection, address, address2, zipCode, city, phone, phone1, fax, email;
    int sex = 0;
    QDate birthDate, creationDate;
    QVariant weight, reduction;  // doubles; null: empty
    QString countryName;      // empty: none, or a code not in the list
    QString professionName;
    QString title;            // the salutation (TitleCalc)
    bool entitled = false;    // holds an entitlement valid today (VIVO's "active")
};

// Where the photos are looked for: the club's photo folder (FitLinxx, VIVO) and, for the comma
// format, PhotosExportPath itself. A folder read once (`listed`) answers from its file names.
class PhotoFolder {
public:
    PhotoFolder() = default;
    explicit PhotoFolder(QString folder, bool listed = false);
    bool has(const QString& fileName) const;

private:
    QString folder_;
    std::optional<QSet<QString>> names_;
};

struct MemberExportPhotos {
    PhotoFolder clubPhotos;        // <program folder>/Photos
    PhotoFolder exportPath;        // PhotosExportPath as the workstation sees it
    QString photosExportPath;      // prefix of the FitLinxx and comma photo names
    QString photosExportPathVivo;  // prefix of VIVO's photo reference
};
MemberExportPhotos MemberExportPhotosOf(const TData& data, const WorkstationSettings& settings, bool listFolders);

// The member's line in the format, without the line end.
QString MemberExportLine(MemberExportFormat format, const MemberExportRow& row, const MemberExportPhotos& photos);

// Message numbers.
constexpr int kCaptionMemberExported = 918;
constexpr int kMsgExportFileNotWritten = 7234;  // %1: the file
constexpr int kMsgExportMemberGone = 531;     // the member was deleted at another workstation

// An export file opened to append lines: created with its header (FitLinxx, comma) when new.
// A line or chunk that cannot be written cuts the file back to its size when it was opened (a new
// file is removed) and reports the failure; nothing more is written then.
class MemberExportFile {
public:
    MemberExportFile(QString file, MemberExportFormat format);
    ~MemberExportFile();
    // False when the file cannot be opened or created.
    bool open();
    // Lines without their ends; false (file cut back) when they cannot be written.
    bool append(const QStringList& lines);
    // Flushes and closes; false (file cut back) when the last bytes cannot be written.
    bool close();
    // Takes back what this run appended: the file as it was before open() (a new one removed).
    void cutBack();
    const QString& file() const { return file_; }

private:
    QString file_;
    MemberExportFormat format_;
    struct Impl;
    Impl* impl_ = nullptr;
};

// The names of countries and professions as the member page shows them, in the workstation's
// language: read once for a run, only those the format writes.
struct MemberExportLookups {
    QHash<int, QString> countries, professions;
    std::optional<QSet<int>> entitled;  // VIVO: read once for the whole run; else per few hundred
};
MemberExportLookups LoadMemberExportLookups(const TData& data, MemberExportFormat format);

// The rows of these members in the order given (a member who no longer exists is passed over),
// read a thousand at a time; `today` for the salutation and the entitlement (read only for VIVO).
std::vector<MemberExportRow> ReadMemberExportRows(const TData& data, const std::vector<int>& numbers, MemberExportFormat format,
                                                  const QDate& today, const MemberExportLookups& lookups);

struct MemberExportOutcome {
    int written = 0;         // members whose lines are in the file
    int message = 0;         // 0, or kMsgExportFileNotWritten
    QString file;            // for the message
    bool targetSet = false;  // false: the entry's file name is empty, nothing was done
    bool cancelled = false;
};

// The member export of an entry for one member (the main window's HS1, FC1, FL1): his line
// appended, the file made with its header when new. Nothing without a file name.
MemberExportOutcome ExportMemberToFile(TData& data, MemberExportEntry entry, int number, const WorkstationSettings& settings,
                                       const QDate& today = QDate::currentDate());

// The same for many members in one run (the general settings' bulk export): the file opened
// once, the members read and written a thousand at a time, `progress(done, total)` after each
// member (false: stop before the next; what is written stays). A failed write keeps nothing of
// the run.
using MemberExportProgress = std::function<bool(int done, int total)>;
MemberExportOutcome ExportMembersToFile(TData& data, MemberExportEntry entry, const std::vector<int>& numbers,
                                        const WorkstationSettings& settings, const QDate& today = QDate::currentDate(),
                                        const MemberExportProgress& progress = {});

}  // namespace vd
