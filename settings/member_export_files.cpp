/*
 * Appends members as text lines to an export file in one of three layouts: FitLinxx, Vivo or
 * comma-separated. ExportMembersToFile leads: it picks file and layout from the settings, opens
 * the file, reads the members in parts of 1000, turns each row into a line and appends part by
 * part. MemberExportFile remembers whether the file existed and how long it was, so a failed write
 * can take the whole run out again. Its calls go open, append, close; after a failure, append and
 * close just return false.
 */
#include "settings/member_export_files.h"

#include "core/base/cp1252.h"
#include "core/base/money.h"
#include "core/base/text_routines.h"
#include "core/base/languages.h"
#include "core/db/data_module.h"
#include "core/db/row_reader.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/sales_documents.h"
#include "members/add_field_lists.h"
#include "memberships/entitlement.h"
#include "settings/code_tables.h"
#include "settings/settings_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace vd {

namespace {

// Birth dates before this day are treated like invalid ones and replaced by a fixed date in the
// FitLinxx and Vivo lines.
const QDate kFirstExportedBirthDate(1901, 1, 1);

bool hasAny(const QString& text, const char* characters) {
    for (const QChar c : text)
        for (const char* p = characters; *p; ++p)
            if (c == QLatin1Char(*p)) return true;
    return false;
}

// A member is one line in the file, so a break inside an address would split the record. Nothing
// takes the place of a break: "Main St", CR, LF, "Floor 2" becomes "Main StFloor 2".
QString dropLineBreaks(QString text) {
    if (!hasAny(text, "\r\n")) return text;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// A FitLinxx field: as it is, unless a ";" or a quote in it would split or confuse the line.
QString fitLinxxField(const QString& text) {
    const QString plain = dropLineBreaks(text);
    if (hasAny(plain, ";\"")) return QuoteExportField(plain);
    return plain;
}

// Null gives an empty field, not 0, so a missing value can be told from a real 0.
QString intText(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : QString::number(v.toLongLong()); }

// Up to 15 significant digits, no trailing zeros, the workstation's decimal separator.
QString floatText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    // Format g drops trailing zeros: 72.50 becomes 72.5, and then 72,5 where the separator is a
    // comma.
    QString t = QString::number(v.toDouble(), 'g', 15);
    t.replace(QLatin1Char('.'), decimalSeparator());
    return t;
}

// 1 is F; every other value is M.
QString sexLetter(int sex) { return sex == 1 ? QStringLiteral("F") : QStringLiteral("M"); }

QString fitLinxxDate(const QDate& d) {
    if (!d.isValid() || d < kFirstExportedBirthDate) return QStringLiteral("12/30/1899");
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// Unlike the birth date, a signup date has no lower bound; only an invalid one gets the fixed
// date.
QString fitLinxxSignup(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("12/30/1899");
}

QString vivoDate(const QDate& d) {
    if (!d.isValid() || d < kFirstExportedBirthDate) return QStringLiteral("1901/01/01");
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

// The photo is looked for in the club's folder, .jpg before .bmp, but the path written lies under
// the export path. Without a photo the field stays empty.
QString fitLinxxLine(const MemberExportRow& r, const MemberExportPhotos& photos) {
    const QString number = QString::number(r.number);
    QString photo;
    if (photos.clubPhotos.has(number + QStringLiteral(".jpg"))) photo = photos.photosExportPath + number + QStringLiteral(".jpg");
    else if (photos.clubPhotos.has(number + QStringLiteral(".bmp"))) photo = photos.photosExportPath + number + QStringLiteral(".bmp");
    // These 15 fields must keep the order of FitLinxxHeader. idMethod fills two of them, MemberID
    // and PIN, and Status is always 0.
    const QStringList fields = {
        intText(r.idMethod), r.lastName, r.name, QStringLiteral("0"), fitLinxxDate(r.birthDate), sexLetter(r.sex), r.email,
        r.address, r.city, r.zipCode, r.phone, r.phone1, fitLinxxSignup(r.creationDate), intText(r.idMethod), photo,
    };
    QString line;
    // The separator follows every field, the last one included, just as the header ends in a
    // semicolon.
    for (const QString& f : fields) line += fitLinxxField(f) + QLatin1Char(';');
    return line;
}

// Makes 29 fields parted by 28 pipes: the first field has no pipe, and each later one brings its
// own in front. PipeSeparator alone is therefore an empty field, and dropping one would shift all
// fields after it. Only a .jpg counts as a photo here.
QString vivoLine(const MemberExportRow& r, const MemberExportPhotos& photos) {
    const QString number = QString::number(r.number);
    const QString photo = photos.clubPhotos.has(number + QStringLiteral(".jpg"))
                              ? photos.photosExportPathVivo + number + QStringLiteral(".jpg")
                              : QString();
    QString line;
    line.reserve(320);
    line += QuoteExportField(intText(r.idMethod));          // 1
    line += PipeQuotedField(r.lastName);                    // 2
    line += PipeQuotedField(r.name);                        // 3
    line += PipeSeparator();                                // 4
    line += PipeQuotedField(r.title);                       // 5
    line += PipeSeparator();                                // 6
    line += PipeQuotedField(r.address);                     // 7
    line += PipeQuotedField(r.address2);                    // 8
    line += PipeQuotedField(r.city);                        // 9
    line += PipeQuotedField(QStringLiteral("NN"));          // 10
    line += PipeQuotedField(r.zipCode);                     // 11
    line += PipeQuotedField(r.countryName);                 // 12
    line += PipeQuotedField(r.phone);                       // 13
    line += PipeQuotedField(r.phone1);                      // 14
    line += PipeSeparator();                                // 15
    line += PipeQuotedField(sexLetter(r.sex));              // 16
    line += PipeSeparator() + PipeSeparator();              // 17, 18
    // The date is the one filled field without quotes, such as |1980/05/17, so its pipe is added
    // separately.
    line += PipeSeparator() + vivoDate(r.birthDate);        // 19
    line += PipeQuotedField(r.entitled ? QStringLiteral("active") : QStringLiteral("nonactive"));  // 20
    for (int i = 21; i <= 24; ++i) line += PipeSeparator();
    line += PipeQuotedField(floatText(r.weight));           // 25
    line += PipeQuotedField(QStringLiteral("1"));           // 26
    line += PipeQuotedField(r.email);                       // 27
    line += PipeSeparator();                                // 28
    line += photo.isEmpty() ? PipeSeparator() : PipeQuotedField(photo);  // 29
    return line;
}

// Here the photo is looked for in the export folder itself, not in the club's, so the path written
// is the one that was tested.
QString commaLine(const MemberExportRow& r, const MemberExportPhotos& photos) {
    const QString number = QString::number(r.number);
    QString photo;
    if (photos.exportPath.has(number + QStringLiteral(".jpg"))) photo = photos.photosExportPath + number + QStringLiteral(".jpg");
    else if (photos.exportPath.has(number + QStringLiteral(".bmp"))) photo = photos.photosExportPath + number + QStringLiteral(".bmp");
    // A birth year of 1900 or earlier leaves day, month and year all empty; this layout writes no
    // fixed date in their place.
    const bool born = r.birthDate.isValid() && r.birthDate.year() > 1900;
    // These 19 fields follow the names in CommaHeader one for one; a field added here needs its
    // name at the same place there.
    const QStringList fields = {
        intText(r.idMethod), r.lastName, r.interjection, r.name, r.address, KeepDigits(r.zipCode), KeepLetters(r.zipCode), r.city,
        r.sex == 1 ? QStringLiteral("vrouw") : QStringLiteral("man"), r.phone, r.phone1, r.email, floatText(r.reduction), r.fax,
        r.professionName, born ? QString::number(r.birthDate.day()) : QString(),
        born ? QString::number(r.birthDate.month()) : QString(), born ? QString::number(r.birthDate.year()) : QString(), photo,
    };
    QString line = QuoteExportField(fields.front());
    for (qsizetype i = 1; i < fields.size(); ++i) line += CommaQuotedField(fields.at(i));
    return line;
}

// QFile::write may take fewer bytes than offered, so the remainder is offered again. A return of 0
// counts as failure, or the loop could run forever. Empty input succeeds without a write.
bool writeAll(QFile& f, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

// ---- Targets and quoting --------------------------------------------------------------------

std::optional<MemberExportTarget> MemberExportTargetOf(MemberExportEntry entry, const WorkstationSettings& s) {
    MemberExportTarget t;
    switch (entry) {
    case MemberExportEntry::HS1: t = {s.DirLinkHS, MemberExportFormat::Comma}; break;
    case MemberExportEntry::FC1: t = {s.DirLinkFC, MemberExportFormat::Comma}; break;
    case MemberExportEntry::FL1:
        // LinkToFL wins over LinkToVIVO. With both off, the DirLinkVIVO file is still used, but in
        // the comma layout.
        if (s.LinkToFL) t = {s.DirLinkFL, MemberExportFormat::FitLinxx};
        else t = {s.DirLinkVIVO, s.LinkToVIVO ? MemberExportFormat::Vivo : MemberExportFormat::Comma};
        break;
    }
    // An empty path means the entry has no target, and the export then ends before touching any
    // file.
    if (t.file.isEmpty()) return std::nullopt;
    return t;
}

// Inner quotes are doubled before the outer ones are added, so say "hi" becomes "say ""hi""".
// Empty text gives a pair of quotes, not an empty string.
QString QuoteExportField(const QString& text) {
    QString v = dropLineBreaks(text);
    if (v.contains(QLatin1Char('"'))) v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QString out;
    out.reserve(v.size() + 2);
    out += QLatin1Char('"');
    out += v;
    out += QLatin1Char('"');
    return out;
}

QString PipeQuotedField(const QString& text) { return QLatin1Char('|') + QuoteExportField(text); }
QString CommaQuotedField(const QString& text) { return QLatin1Char(',') + QuoteExportField(text); }
QString PipeSeparator() { return QStringLiteral("|"); }

QString FitLinxxHeader() {
    return QStringLiteral("MemberID;LastName;FirstName;Status;DateOfBirth;Sex;Email;Address;City;Zip;HomePhone;BusinessPhone;"
                          "SignupDate;PIN;Photo;");
}

QString CommaHeader() {
    static const char* const names[] = {"code", "Achternaam", "Voorvgsl", "Voornaam", "Adres", "Postnummer", "PCChar",
                                        "Gemeente", "Geslacht", "Telefoon", "GSM", "EMail", "Korting", "Fax", "Beroep",
                                        "Geboortedd", "Geboortemm", "Geboortejj", "Foto"};
    QStringList quoted;
    for (const char* n : names) quoted << QuoteExportField(QLatin1String(n));
    return quoted.join(QLatin1Char(','));
}

// ---- Photos -----------------------------------------------------------------------------------

PhotoFolder::PhotoFolder(QString folder, bool listed) : folder_(std::move(folder)) {
    // Leaves names_ unset, which makes has() ask the disk for each file.
    if (!listed || folder_.isEmpty()) return;
    QSet<QString> names;
    const QStringList files = QDir(folder_).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.bmp")}, QDir::Files);
    for (const QString& f : files) names.insert(f);
    // Set even when the listing found nothing; has() then says no without asking the disk. Photos
    // added after this moment aren't seen by this object.
    names_ = std::move(names);
}

bool PhotoFolder::has(const QString& fileName) const {
    if (folder_.isEmpty()) return false;
    if (names_) return names_->contains(fileName);
    // Folder and name are joined as they are, so the folder has to end in a separator.
    return QFileInfo::exists(folder_ + fileName);
}

// clubPhotos and exportPath are tested for files; the two path strings are only put in front of
// the file names written to the lines.
MemberExportPhotos MemberExportPhotosOf(const TData& data, const WorkstationSettings& s, bool listFolders) {
    MemberExportPhotos p;
    p.clubPhotos = PhotoFolder(data.PhotosDir, listFolders);
    p.exportPath = PhotoFolder(s.PhotosExportPath, listFolders);
    p.photosExportPath = s.PhotosExportPath;
    p.photosExportPathVivo = s.PhotosExportPathVIVO;
    return p;
}

QString MemberExportLine(MemberExportFormat format, const MemberExportRow& row, const MemberExportPhotos& photos) {
    switch (format) {
    case MemberExportFormat::FitLinxx: return fitLinxxLine(row, photos);
    case MemberExportFormat::Vivo: return vivoLine(row, photos);
    case MemberExportFormat::Comma: return commaLine(row, photos);
    }
    return QString();
}

// ---- The file ---------------------------------------------------------------------------------

struct MemberExportFile::Impl {
    QFile file;
    // Length and existence as open() found them, the state cutBack() returns the file to.
    qint64 sizeBefore = 0;
    bool existed = false;
    // Once set, it makes append() and close() refuse until open() is called again.
    bool failed = false;
};

MemberExportFile::MemberExportFile(QString file, MemberExportFormat format) : file_(std::move(file)), format_(format) {}

// Closes a file left open, but the result is lost here: call close() to learn whether the last
// bytes were written.
MemberExportFile::~MemberExportFile() {
    if (impl_ && impl_->file.isOpen()) close();
    delete impl_;
}

bool MemberExportFile::open() {
    delete impl_;
    impl_ = new Impl;
    impl_->file.setFileName(file_);
    // Existence and size are read before opening, because opening for append creates a missing
    // file, which would then seem to have been there already.
    impl_->existed = impl_->file.exists();
    impl_->sizeBefore = impl_->existed ? impl_->file.size() : 0;
    if (!impl_->file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcSettings) << "export file not opened:" << impl_->file.errorString();
        impl_->failed = true;
        return false;
    }
    // Vivo has no header. For the others existence decides, not length: a file that is already
    // there, even an empty one, gets none, so a second export doesn't repeat it.
    if (!impl_->existed && format_ != MemberExportFormat::Vivo) {
        const QString header = format_ == MemberExportFormat::FitLinxx ? FitLinxxHeader() : CommaHeader();
        if (!writeAll(impl_->file, toCp1252(header + QStringLiteral("\r\n")))) {
            cutBack();
            return false;
        }
    }
    return true;
}

// The lines go out in one buffer, each ended by CR LF. A failure also cuts off what earlier calls
// since open() wrote, so the caller can't carry on after false.
bool MemberExportFile::append(const QStringList& lines) {
    if (!impl_ || impl_->failed || !impl_->file.isOpen()) return false;
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    if (!writeAll(impl_->file, toCp1252(text))) {
        cutBack();
        return false;
    }
    return true;
}

bool MemberExportFile::close() {
    if (!impl_ || impl_->failed) return false;
    if (!impl_->file.isOpen()) return true;
    // QFile buffers its writes, so an error such as a full disk may show only at the flush, after
    // every append() has returned true.
    if (!impl_->file.flush() || impl_->file.error() != QFileDevice::NoError) {
        cutBack();
        return false;
    }
    impl_->file.close();
    return true;
}

// Needs an earlier open(), as impl_ is used unchecked. A file of 4200 bytes that grew to 5100 is
// cut back to 4200; one that open() created is removed.
void MemberExportFile::cutBack() {
    // Logged before close(), which resets the error. The close in turn comes before the removal,
    // since Windows won't delete a file held open this way.
    qCWarning(lcSettings) << "export file not written:" << impl_->file.errorString();
    impl_->failed = true;
    impl_->file.close();
    if (!impl_->existed) QFile::remove(file_);
    else QFile::resize(file_, impl_->sizeBefore);
}

// ---- Reading the members ---------------------------------------------------------------------

MemberExportLookups LoadMemberExportLookups(const TData& data, MemberExportFormat format) {
    // Each layout loads only the names it prints. The entitled set is left unset, which tells
    // ReadMemberExportRows to work it out itself for Vivo.
    MemberExportLookups l;
    if (format == MemberExportFormat::Vivo)
        for (const CodeTableRow& c : CountryRows(data, currentLanguage())) l.countries.insert(c.id, c.name);
    if (format == MemberExportFormat::Comma)
        for (const CodedName& p : ProfessionList(data, languageIndexOf(currentLanguage()))) l.professions.insert(p.id, p.name);
    return l;
}

// Returns the rows in the order of the numbers given, whatever order the database answers in.
// Numbers without a member are left out, and a number given twice comes back twice.
std::vector<MemberExportRow> ReadMemberExportRows(const TData& data, const std::vector<int>& numbers, MemberExportFormat format,
                                                  const QDate& today, const MemberExportLookups& lookups) {
    std::vector<MemberExportRow> out;
    if (numbers.empty()) return out;
    const QHash<int, QString>& countries = lookups.countries;
    const QHash<int, QString>& professions = lookups.professions;

    // Holds the IN list to 1000 parameters per statement.
    constexpr size_t kChunk = 1000;
    out.reserve(numbers.size());
    for (size_t from = 0; from < numbers.size(); from += kChunk) {
        const size_t to = std::min(numbers.size(), from + kChunk);
        QVariantList params;
        QStringList marks;
        for (size_t i = from; i < to; ++i) params << numbers[i], marks << QStringLiteral("?");
        RowReader r(data.database(),
                    QStringLiteral("SELECT Number, IDMethod, Lastname, Name, Interjection, Address, Address2, ZipCode, City, "
                                   "Phone, Phone1, Fax, EMail, Sex, BirthDate, CreationDate, Weight, Reduction, Country, "
                                   "Profession FROM Members WHERE Number IN (%1)")
                        .arg(marks.join(QStringLiteral(", "))),
                    params);
        QHash<int, MemberExportRow> read;
        while (r.next()) {
            MemberExportRow m;
            m.number = int(r.int64(0));
            // A null column leaves the field unset, and intText or floatText later prints that as
            // empty.
            if (!r.isNull(1)) m.idMethod = r.int64(1);
            m.lastName = r.text(2);
            m.name = r.text(3);
            m.interjection = r.text(4);
            m.address = r.text(5);
            m.address2 = r.text(6);
            m.zipCode = r.text(7);
            m.city = r.text(8);
            m.phone = r.text(9);
            m.phone1 = r.text(10);
            m.fax = r.text(11);
            m.email = r.text(12);
            m.sex = int(r.int64(13));
            m.birthDate = r.date(14);
            m.creationDate = r.date(15);
            if (!r.isNull(16)) m.weight = r.real(16);
            if (!r.isNull(17)) m.reduction = r.real(17);
            // A code the lookup doesn't hold gives an empty name, and so does every code when the
            // lookup wasn't loaded for this layout.
            if (!r.isNull(18)) m.countryName = countries.value(int(r.int64(18)));
            if (!r.isNull(19)) m.professionName = professions.value(int(r.int64(19)));
            if (format == MemberExportFormat::Vivo) m.title = MemberTitleField(m.sex, m.birthDate, today);
            read.insert(m.number, std::move(m));
        }
        std::vector<int> chunk;
        // Walks the requested numbers and not the hash, since QHash keeps no order.
        for (size_t i = from; i < to; ++i)
            if (read.contains(numbers[i])) chunk.push_back(numbers[i]);
        QSet<int> chunkEntitled;
        // Runs only when the caller brought no set. ExportMembersToFile brings one for the whole
        // run, which saves this query for each chunk.
        if (format == MemberExportFormat::Vivo && !lookups.entitled) chunkEntitled = ClientsEntitledOn(data, chunk, today);
        const QSet<int>& entitled = lookups.entitled ? *lookups.entitled : chunkEntitled;
        for (const int n : chunk) {
            // value() copies and leaves the row in the hash, so a number that occurs twice in the
            // chunk finds it again.
            MemberExportRow m = read.value(n);
            m.entitled = entitled.contains(n);
            out.push_back(std::move(m));
        }
    }
    return out;
}

// ---- The exports ------------------------------------------------------------------------------

MemberExportOutcome ExportMemberToFile(TData& data, MemberExportEntry entry, int number, const WorkstationSettings& settings,
                                       const QDate& today) {
    // A member deleted at another workstation meanwhile writes nothing, not even a new file's
    // header, and is told: the export did not happen.
    if (MemberExportTargetOf(entry, settings) &&
        !scalar(data.database(), QStringLiteral("SELECT 1 FROM Members WHERE Number = ?"), {number}).isValid()) {
        MemberExportOutcome out;
        out.targetSet = true;
        out.message = kMsgExportMemberGone;
        return out;
    }
    // Without a target the check above is passed over, and this call returns at once with
    // targetSet false.
    return ExportMembersToFile(data, entry, {number}, settings, today);
}

MemberExportOutcome ExportMembersToFile(TData& data, MemberExportEntry entry, const std::vector<int>& numbers,
                                        const WorkstationSettings& settings, const QDate& today,
                                        const MemberExportProgress& progress) {
    // The outcome tells the cases apart: targetSet false means there is no file to write to, a
    // message means the export failed, cancelled means it was stopped. With no numbers the file is
    // still opened, and a new one can get its header.
    MemberExportOutcome out;
    const std::optional<MemberExportTarget> target = MemberExportTargetOf(entry, settings);
    if (!target) return out;
    out.targetSet = true;
    out.file = target->file;
    // A single member looks his photo up; a run reads the photo folders once.
    const MemberExportPhotos photos = MemberExportPhotosOf(data, settings, numbers.size() > 1);
    MemberExportFile file(target->file, target->format);
    if (!file.open()) {
        out.message = kMsgExportFileNotWritten;
        return out;
    }
    MemberExportLookups lookups = LoadMemberExportLookups(data, target->format);
    if (target->format == MemberExportFormat::Vivo) lookups.entitled = ClientsEntitledOn(data, numbers, today);
    const int total = int(numbers.size());
    constexpr size_t kChunk = 1000;
    int done = 0;
    for (size_t from = 0; from < numbers.size() && !out.cancelled; from += kChunk) {
        // 2300 members make parts of 1000, 1000 and 300, so only one part's rows and lines are
        // held at a time.
        const std::vector<int> part(numbers.begin() + qsizetype(from),
                                    numbers.begin() + qsizetype(std::min(numbers.size(), from + kChunk)));
        std::vector<MemberExportRow> rows;
        try {
            rows = ReadMemberExportRows(data, part, target->format, today, lookups);
        } catch (...) {
            file.cutBack();  // a run that fails keeps nothing of itself in the file
            throw;
        }
        QStringList lines;
        lines.reserve(qsizetype(rows.size()));
        // The rows follow the order of the part with missing members left out, so one index is
        // enough. With part 4, 7, 9 and member 7 gone, the rows are 4, 9: 4 matches, 7 doesn't
        // match 9 and is passed over, 9 matches.
        size_t next = 0;
        for (const int n : part) {
            if (next < rows.size() && rows[next].number == n) {
                lines << MemberExportLine(target->format, rows[next], photos);
                ++next;
            }
            // Missing members count as done too, so the progress still reaches the total.
            ++done;
            if (progress && !progress(done, total)) {
                // The break leaves only the inner loop: the lines gathered so far, the current
                // member's included, are still appended below, and the outer loop then stops. A
                // cancelled run therefore keeps what it had finished.
                out.cancelled = true;
                break;
            }
        }
        if (!file.append(lines)) {
            out.message = kMsgExportFileNotWritten;
            // The failed append has already cut the earlier parts out of the file as well, so
            // their count no longer holds.
            out.written = 0;
            return out;
        }
        // Counts lines, not numbers: a part of 1000 with 3 members gone adds 997.
        out.written += int(lines.size());
    }
    // An error found only at closing undoes the run too, so the count returns to 0 although every
    // append succeeded.
    if (!file.close()) {
        out.message = kMsgExportFileNotWritten;
        out.written = 0;
    }
    return out;
}

}  // namespace vd
