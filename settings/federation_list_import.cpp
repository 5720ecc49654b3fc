/*
 * Applies a sheet of member mutations to the club shown on screen and writes two logs of the
 * outcome. ImportRows first settles the club from row 1, then takes the rows one by one: code 0
 * adds a member, code 1 changes one, code 2 ends a federation record, and other codes are passed
 * over. Cell readers and checks throw RowRefusal, which ends that row alone, while a lost database
 * connection ends the run. Each applied row commits in its own transaction, so earlier rows stay
 * when a later one fails or the user stops. The logs grow in memory and reach the disk at the end
 * of the run.
 */
#include "settings/federation_list_import.h"
#include "settings/federation_members.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/number_series.h"
#include "core/db/savepoint.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/db/schema.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "ledger/account_checks.h"
#include "members/member_store.h"
#include "platform/private_files.h"
#include "settings/settings_log.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

namespace vd {

namespace {

constexpr int kMsgFieldRequired = 14;  // the member's names must be filled in

const QString kExportFolder = QStringLiteral("KRBExportFiles");

// A row refused for a reason the user reads in the refusal log.
struct RowRefusal {
    // Goes unchanged into the last column of the refusal log, so it has to be a complete sentence
    // for the user.
    QString reason;
};

// The slash is added only where it is missing, so "/opt/app" and "/opt/app/" both give
// "/opt/app/KRBExportFiles/". An empty program folder stays empty and yields a path relative to
// the current folder.
QString folderOf(const QString& programFolder) {
    QString folder = programFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + kExportFolder + QLatin1Char('/');
}

// A whole number of a cell: a number cell holding one, or a text that is one (blanks around it
// passed over). Empty: nothing. Anything else refuses the row.
std::optional<int> wholeNumber(const SheetCell& cell, const QString& column) {
    // Nothing and a refusal are kept apart on purpose: an empty cell lets the caller choose a
    // default, whereas unreadable content must not silently turn into that default.
    if (cell.empty()) return std::nullopt;
    const QVariant& v = cell.value;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        // Number cells all go through double, because a sheet may hold 12 as 12.0. That gives 12,
        // while 12.5 fails the floor test and falls through to the refusal. The range test comes
        // before the cast, since converting an out-of-range double to int is undefined behaviour.
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return int(d);
    } else if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return std::nullopt;
        bool ok = false;
        // Text must be a plain decimal integer: " 17 " gives 17, but "17.0" and "17a" are refused,
        // as is a number too large for int.
        const int n = t.toInt(&ok, 10);
        if (ok) return n;
    }
    throw RowRefusal{GetMessageText(kMsgFederationNotANumber).arg(column, cell.text())};
}

// A date of a cell: a date cell, a date-time cell's date, or a text in one of the date forms
// (day-month-year as the federation writes it, or year-month-day), read strictly. Empty:
// nothing. A number or a text that is no date refuses the row.
QDate dateValue(const SheetCell& cell, const QString& column) {
    if (cell.empty()) return {};
    const QVariant& v = cell.value;
    // A null QDate is the answer for an empty cell, so callers test isValid() instead of expecting
    // an exception there.
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return {};
        // The first form that gives a valid date wins. "5-3-2020" fails the two-digit form and is
        // read by the next one as 5 March; "03/04/2020" is 3 April, since no month-first form is
        // listed. "31-02-2020" matches no form and refuses the row.
        for (const char* form : {"dd-MM-yyyy", "d-M-yyyy", "dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(t, QLatin1String(form));
            if (d.isValid()) return d;
        }
    }
    throw RowRefusal{GetMessageText(kMsgFederationNotADate).arg(column, cell.text())};
}

// "-1" when the code is no number, as the sheet's own rule has it.
int codeOf(const SheetCell& cell) {
    // The refusal is swallowed here, so a row with an unreadable code counts as passed over and
    // not as refused. It also lets ImportRows call this outside its try block.
    try {
        return wholeNumber(cell, QString::fromLatin1(krbcol::Code)).value_or(-1);
    } catch (const RowRefusal&) {
        return -1;
    }
}

// One sheet row's cells by column name.
class RowCells {
public:
    // Keeps a reference to the grid, not a copy, so the grid must outlive this object.
    RowCells(const SheetGrid& grid, int row) : grid_(grid), row_(row) {}
    const SheetCell& cell(const char* name) const { return grid_.valueAt(row_, QString::fromLatin1(name), Qt::CaseSensitive); }
    // Reads the cell's text whatever its type and does not refuse it, which is why the catch
    // blocks of ImportRows can use it to describe a bad row. number() and date() throw RowRefusal
    // on unreadable content.
    QString text(const char* name) const { return MemberListColumnValue(grid_, row_, QString::fromLatin1(name)).trimmed(); }
    std::optional<int> number(const char* name) const { return wholeNumber(cell(name), QString::fromLatin1(name)); }
    QDate date(const char* name) const { return dateValue(cell(name), QString::fromLatin1(name)); }

private:
    const SheetGrid& grid_;
    int row_;
};

// An invalid date becomes a null QVariant, so that an absent date reaches the store as no value.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QString dateText(const QVariant& v) { return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
QString truth(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The member's own fields of a new member and of a change, from the row.
QVariantMap memberFields(const RowCells& row) {
    // Names are tested after trimming, so a cell of blanks counts as missing.
    for (const char* required : {krbcol::FirstName, krbcol::LastName})
        if (row.text(required).isEmpty())
            throw RowRefusal{QString::fromLatin1(required) + QStringLiteral(": ") + GetMessageText(kMsgFieldRequired)};
    // Like the birth date below, this may throw, so callers build the map before they open a
    // transaction. The account owner and ClubID are not in the map; the code 0 branch adds them,
    // and a change does not pass them on.
    const std::optional<int> clubNumber = row.number(krbcol::ClubNumber);
    return {
        {QStringLiteral("Name"), row.text(krbcol::FirstName)},
        {QStringLiteral("Interjection"), row.text(krbcol::Prefix)},
        {QStringLiteral("Lastname"), row.text(krbcol::LastName)},
        {QStringLiteral("BirthDate"), dateOrNull(row.date(krbcol::BirthDate))},
        {QStringLiteral("Sex"), row.text(krbcol::Sex).toUpper() == QLatin1String("M") ? 0 : 1},
        {QStringLiteral("Address"), row.text(krbcol::Address)},
        {QStringLiteral("Address2"), row.text(krbcol::Address2)},
        {QStringLiteral("ZipCode"), row.text(krbcol::ZipCode)},
        {QStringLiteral("City"), row.text(krbcol::City)},
        {QStringLiteral("Phone"), row.text(krbcol::Phone)},
        {QStringLiteral("Phone1"), row.text(krbcol::Mobile)},
        {QStringLiteral("EMail"), row.text(krbcol::Email)},
        {QStringLiteral("ClubNumber"), clubNumber ? QVariant(*clubNumber) : QVariant()},
        {QStringLiteral("AccountNo"), row.text(krbcol::Account)},
    };
}

// A text longer than its column refuses the row, by name: the member store would refuse it too.
void checkSizes(const TData& data, const QString& table, const QVariantMap& fields) {
    // Only text columns with a declared size are compared, and field names match without regard to
    // case. A field with no such column passes unchecked. The first text that is too long ends the
    // check, so the log names one column per row.
    const TableDef& def = declaredTable(data, table);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        for (const ColumnDef& c : def.columns)
            if (c.kind == ColumnKind::Text && c.size > 0 && c.name.compare(it.key(), Qt::CaseInsensitive) == 0 &&
                it.value().toString().size() > c.size)
                throw RowRefusal{GetMessageText(kMsgFederationTextTooLong).arg(c.name).arg(c.size)};
}

// The member of the importing club whose federation record has that number; 0 when none.
int memberOfClubByFedNo(const TData& data, int fedNo, int clubNumber) {
    // The join on ClubID keeps a sheet from reaching a member of another club through his
    // federation number. The answer is a member number, not the federation number.
    return scalar(data.database(),
                  QStringLiteral("SELECT k.PersNoKRB FROM KRB k JOIN Members m ON m.Number = k.PersNoKRB "
                                 "WHERE k.FedNo = ? AND m.ClubID = ?"),
                  {fedNo, clubNumber})
        .toInt();
}

bool writeLog(const ImportLog& log, QString* reason) {
    // The folder must exist before the file can be written, and the file must exist before its
    // permissions can be set. Any failing step returns false with a reason, and the caller reports
    // it.
    if (!makePrivateFolders(QFileInfo(log.path).absolutePath(), reason)) return false;
    if (!writeFileAtomically(log.path, log.bytes, reason)) return false;
    // A log of an earlier day's import kept a mode of its own; this one holds names and
    // accounts and is this user's alone.
    if (!QFile::setPermissions(log.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (reason) *reason = log.path;
        return false;
    }
    return true;
}

// The order of these 22 names must match the order of the values ImportRows passes for an added
// member; a column added here needs its value at the same place there.
const QStringList& logHeader() {
    static const QStringList header{
        QStringLiteral("mutatie_code "), QStringLiteral("centrum_code"), QStringLiteral("voornaam"),
        QStringLiteral("tussenvoegsel"), QStringLiteral("achternaam"), QStringLiteral("geboortedatum"),
        QStringLiteral("geslacht"), QStringLiteral("adres1"), QStringLiteral("adres2"),
        QStringLiteral("postcode"), QStringLiteral("woonplaats"), QStringLiteral("tel_prive"),
        QStringLiteral("tel_mobiel"), QStringLiteral("e-mail"), QStringLiteral("lidnummer"),
        QStringLiteral("rekeningnummer"), QStringLiteral("ten_name_van"), QStringLiteral("krb_nummer"),
        QStringLiteral("commercieel"), QStringLiteral("nieuws_krb"), QStringLiteral("startdatum"),
        QStringLiteral("einddatum")};
    return header;
}

}  // namespace

// An empty name gives an empty text without a lookup. Column names are matched with exact case.
QString MemberListColumnValue(const SheetGrid& grid, int row, const QString& name) {
    if (name.isEmpty()) return {};
    return grid.valueAt(row, name, Qt::CaseSensitive).text();
}

// Year first, so that names sort by day: 9 March 2024 gives "20240309".
QString DatedLogName(const QDate& day) { return day.toString(QStringLiteral("yyyyMMdd")); }

// Takes the company's ID, not its Number. ID 12 on 9 March 2024 gives "12_20240309.csv", so two
// imports for one company on one day share a path.
QString ImportLogPath(const QString& programFolder, int companyId, const QDate& day) {
    return folderOf(programFolder) + QStringLiteral("%1_%2.csv").arg(companyId).arg(DatedLogName(day));
}

QString RefusalLogPath(const QString& programFolder, int companyId, const QDate& day) {
    return folderOf(programFolder) + QStringLiteral("%1_%2_refused.csv").arg(companyId).arg(DatedLogName(day));
}

// Fields are separated by tabs in spite of the .csv name. With fieldEndsInTab the last field gets
// one too: {"a","b"} becomes a, tab, b, tab; without it the line ends right after b. Here the
// headers go without and the data lines with it.
void ImportLog::addLine(const QStringList& fields, bool fieldEndsInTab) {
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        // A tab or a line end inside a value would shift every later field.
        QString f = fields.at(i);
        f.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        line += f;
        if (fieldEndsInTab || i + 1 < fields.size()) line += QLatin1Char('\t');
    }
    bytes += line.toUtf8() + QByteArrayLiteral("\r\n");
}

// Touches no file: the header lies in memory until the log is written.
ImportLog OpenImportLog(const QString& path) {
    ImportLog log;
    log.path = path;
    log.addLine(logHeader(), false);
    return log;
}

FederationListImportResult ImportRows(TData& data, const SheetGrid& grid, const FederationListImportOptions& options) {
    FederationListImportResult result;
    // Settled once, so that the log names, the default start dates and the member changes share
    // one day even when the run passes midnight.
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    const QSqlDatabase db = data.database();
    // Two keys of a company are in use here: the ID, which is the club code in the sheet and part
    // of the log names, and the Number, which options.company holds and which is stored as ClubID.
    // Mixing them up would link members to the wrong club.
    const int companyId = scalar(db, QStringLiteral("SELECT ID FROM Companies WHERE Number = ?"), {options.company}).toInt();
    result.logPath = ImportLogPath(options.programFolder, companyId, today);
    result.refusalLogPath = RefusalLogPath(options.programFolder, companyId, today);
    ImportLog log = OpenImportLog(result.logPath);
    ImportLog refusals;
    refusals.path = result.refusalLogPath;
    refusals.addLine({QStringLiteral("row"), QString::fromLatin1(krbcol::Code), QString::fromLatin1(krbcol::FedNo),
                      QString::fromLatin1(krbcol::FirstName), QString::fromLatin1(krbcol::LastName), QStringLiteral("reason")},
                     false);

    auto writeLogs = [&] {
        QString reason;
        // A log that cannot be written does not undo the import, since the rows are already
        // committed by then. The reason is kept in the result for the summary. When the first log
        // fails, the second is not tried.
        if (!writeLog(log, &reason) || !writeLog(refusals, &reason)) {
            result.logError = reason;
            qCWarning(lcSettings).noquote() << "the federation list import's log could not be written:" << reason;
        }
    };

    // The club: the company whose code row 1 names, and only when it is the company shown.
    try {
        // An empty or unreadable club cell gives -1, which skips the company query below and ends
        // in the "no club" result.
        result.clubCode = wholeNumber(grid.valueAt(1, QString::fromLatin1(krbcol::Club), Qt::CaseSensitive),
                                      QString::fromLatin1(krbcol::Club))
                              .value_or(-1);
    } catch (const RowRefusal&) {
        result.clubCode = -1;
    }
    const int clubNumber =
        result.clubCode < 0 ? 0 : scalar(db, QStringLiteral("SELECT Number FROM Companies WHERE ID = ?"), {result.clubCode}).toInt();
    result.clubFound = clubNumber != 0 && clubNumber == options.company;
    if (!result.clubFound) {
        // The logs are written even here, holding nothing but their headers.
        writeLogs();
        return result;
    }

    MemberStore members(data);
    const int total = grid.rowCount() - 1;
    // Row 0 holds the column names, so data starts at 1. The logs report r + 1, which counts from
    // one with the header included: the first data row is logged as row 2.
    for (int r = 1; r < grid.rowCount(); ++r) {
        const RowCells row(grid, r);
        const int code = codeOf(row.cell(krbcol::Code));
        try {
            if (code < 0 || code > 2) {
                ++result.passedOver;
            } else {
                // An empty club cell is accepted as belonging to the club of row 1; only a
                // different code refuses the row.
                const std::optional<int> rowClub = row.number(krbcol::Club);
                if (rowClub && *rowClub != result.clubCode) throw RowRefusal{GetCaption(kCapFederationOtherClub).arg(*rowClub)};
                // Code 2 stores no account, so a bad one must not keep a record from being ended.
                const bool checkAccount = options.checkBankAccount && code != 2;
                if (checkAccount && !IsDutchAccountValid(row.text(krbcol::Account)))
                    throw RowRefusal{GetCaption(kCapFederationAccountRefused)};
                if (code == 0) {
                    // Every cell is read and checked before the transaction opens, so a refused
                    // cell costs no federation number and holds no locks.
                    QVariantMap member = memberFields(row);
                    member.insert(QStringLiteral("BankAcOwner"), row.text(krbcol::AccountOwner));
                    member.insert(QStringLiteral("ClubID"), clubNumber);
                    checkSizes(data, QStringLiteral("Members"), member);
                    const std::optional<int> givenFedNo = row.number(krbcol::FedNo);
                    // An empty start date means today, but an unreadable one throws and refuses
                    // the row.
                    const QDate start = row.date(krbcol::StartDate).isValid() ? row.date(krbcol::StartDate) : today;
                    const bool commerc = row.text(krbcol::Commercial) == QLatin1String("1");
                    const bool news = row.text(krbcol::News) == QLatin1String("1");
                    // Declared outside the transaction's block because the log lines are written
                    // after the commit and need them.
                    int fedNo = 0;
                    int number = 0;
                    QDate end;
                    QString notBooked;
                    bool booked = true;
                    {
                        // The number claim, the member, his federation record and the booking are
                        // committed together, so a number is not left claimed for a member who was
                        // not stored.
                        Transaction tx(db);
                        // Two desks importing the same number: the second waits for the first's
                        // commit and then finds the number taken. A drawn number skips those
                        // that sheets gave earlier.
                        fedNo = ClaimFederationNumber(data, givenFedNo.value_or(0), false);
                        if (fedNo == 0) throw RowRefusal{GetCaption(kCapFederationNumberTaken).arg(*givenFedNo)};
                        const QVariantMap krb{{QStringLiteral("FedNo"), fedNo},       {QStringLiteral("Valid"), true},
                                              {QStringLiteral("KRBCard"), false},     {QStringLiteral("ClubID"), clubNumber},
                                              {QStringLiteral("CommercUse"), commerc}, {QStringLiteral("news"), news},
                                              {QStringLiteral("StartDate"), start}};
                        // A new member's identification number, as a member saved at the desk gets one.
                        member.insert(QStringLiteral("IDMethod"), GetNextIdMethodNumber(db));
                        number = members.addFederationMember(member, krb, today);
                        // With no inscription type or no booking function, booked stays true: the
                        // member is added without an end date and is not counted as unbooked.
                        if (options.inscriptionType > 0 && options.book) {
                            // A booking the inscription rules refuse leaves the member and his
                            // federation record without the end date; an error of the booking
                            // fails the whole row.
                            Savepoint booking(db);
                            QString error;
                            const std::optional<InscriptionRecord> stored = options.book(data, number, options.inscriptionType, start, &error);
                            // The end date is known only from the stored inscription, so the
                            // federation record made above is completed here, within the same
                            // savepoint as the booking.
                            if (stored) {
                                end = stored->EndDate;
                                members.setFederationRecord(number, {{QStringLiteral("EndDate"), dateOrNull(end)}});
                                booking.commit();
                            } else {
                                // The savepoint is left uncommitted while the outer transaction
                                // goes on to commit, so the row still counts as added.
                                booked = false;
                                notBooked = error;
                            }
                        }
                        tx.commit();
                    }
                    ++result.added;
                    // The log shows the member as read back from the database, not the cells of
                    // the sheet. Its first column is "1" for an added member, although the sheet's
                    // code for adding is 0.
                    const std::optional<QVariantMap> stored = members.loadMember(number);
                    const QVariantMap m = stored.value_or(QVariantMap{});
                    auto f = [&](const char* column) { return m.value(QString::fromLatin1(column)).toString(); };
                    log.addLine({QStringLiteral("1"), QString::number(companyId), f("Name"), f("Interjection"), f("Lastname"),
                                 dateText(m.value(QStringLiteral("BirthDate"))),
                                 m.value(QStringLiteral("Sex")).toInt() == 0 ? QStringLiteral("M") : QStringLiteral("V"), f("Address"),
                                 f("Address2"), f("ZipCode"), f("City"), f("Phone"), f("Phone1"), f("EMail"), f("ClubNumber"),
                                 f("AccountNo"), f("BankAcOwner"), QString::number(fedNo), truth(commerc), truth(news),
                                 dateText(start), dateText(dateOrNull(end))},
                                true);
                    if (!booked) {
                        ++result.notBooked;
                        // This row appears in both logs. The federation number shown is the one
                        // claimed, which may have been drawn and so be absent from the sheet.
                        refusals.addLine({QString::number(r + 1), QString::number(code), QString::number(fedNo), f("Name"), f("Lastname"),
                                          GetCaption(kCapFederationNotBooked).arg(notBooked)},
                                         true);
                    }
                } else {
                    const std::optional<int> fedNo = row.number(krbcol::FedNo);
                    // Read and checked ahead of the transaction, as for a new member. Code 2 needs
                    // no fields, so its other cells may be empty or wrong.
                    const QVariantMap fields = code == 1 ? memberFields(row) : QVariantMap();
                    if (code == 1) checkSizes(data, QStringLiteral("Members"), fields);
                    // The member is found and held in the row's transaction, still of this club:
                    // one moved to another club meanwhile is not this import's to change.
                    Transaction tx(db);
                    // A missing federation number gives 0 and so takes the same refusal as an
                    // unknown one.
                    const int number = fedNo ? memberOfClubByFedNo(data, *fedNo, clubNumber) : 0;
                    // The search alone holds nothing; the lock repeats the club condition, so a
                    // move made between the two statements is noticed.
                    if (number == 0 || !lockStoredRow(data, QStringLiteral("Members"), QStringLiteral("Number = ? AND ClubID = ?"),
                                                      {number, clubNumber}))
                        throw RowRefusal{GetMessageText(kMsgFederationNoSuchMember).arg(row.text(krbcol::FedNo))};
                    if (code == 1) {
                        if (!members.updateFederationMemberFields(number, fields, today))
                            throw RowRefusal{GetMessageText(kMsgFederationNoSuchMember).arg(*fedNo)};
                        tx.commit();
                        ++result.changed;
                    } else {
                        // Ending clears Valid on the federation record; the member's own fields
                        // are not touched here.
                        if (!members.setFederationRecord(number, {{QStringLiteral("Valid"), false}}))
                            throw RowRefusal{GetMessageText(kMsgFederationNoSuchMember).arg(*fedNo)};
                        tx.commit();
                        ++result.ended;
                    }
                }
            }
        } catch (const RowRefusal& refusal) {
            // The counter and the log line go together, here as for database errors, and the loop
            // then carries on with the next row.
            ++result.refused;
            refusals.addLine({QString::number(r + 1), row.text(krbcol::Code), row.text(krbcol::FedNo), row.text(krbcol::FirstName),
                              row.text(krbcol::LastName), refusal.reason},
                             true);
        } catch (const DbError& e) {
            // Without a connection the remaining rows would all fail, so the run stops. The logs
            // are saved before the rethrow because the caller gets no result then, and they are
            // the account of what was already committed.
            if (e.connectionLost()) {
                writeLogs();
                throw;
            }
            qCWarning(lcSettings).noquote() << "a row of the federation list was not imported:" << e.logText();
            ++result.refused;
            refusals.addLine({QString::number(r + 1), row.text(krbcol::Code), row.text(krbcol::FedNo), row.text(krbcol::FirstName),
                              row.text(krbcol::LastName), GetCaption(kCapFederationRowFailed).arg(e.text())},
                             true);
        }
        // Called after every row, passed-over ones included. A stop asked for after the last row
        // is no cancellation, as nothing was left undone: with 4 grid rows, false at r = 3 leaves
        // cancelled unset.
        if (options.progress && !options.progress(r, total) && r + 1 < grid.rowCount()) {
            result.cancelled = true;
            break;
        }
    }
    writeLogs();
    return result;
}

// An empty table gives 0, the value for which ImportRows makes no booking. The row limit goes
// through the dialect because its SQL differs between databases.
int FederationInscriptionType(const TData& data) {
    return scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT Inscr FROM KRBInscr"), 1)).toInt();
}

QString FederationImportSummary(const FederationListImportResult& result) {
    if (!result.clubFound) return GetMessageText(kMsgFederationImportNoClub).arg(result.clubCode);
    // The fifth figure adds refused and unbooked rows, which equals the data lines in the refusal
    // log. Unbooked rows are also among the added: 5 added with 1 of them unbooked, plus 2
    // refused, shows 5 and 3, so the figures can exceed the number of rows.
    QString text = GetMessageText(kMsgFederationImportDone)
                       .arg(result.added)
                       .arg(result.changed)
                       .arg(result.ended)
                       .arg(result.passedOver)
                       .arg(result.refused + result.notBooked)
                       .arg(QDir::toNativeSeparators(result.refusalLogPath));
    // A stop between rows keeps the rows done: said first, so nobody takes the counts for the whole sheet.
    if (result.cancelled) text = GetMessageText(kMsgFederationImportStopped) + QStringLiteral("\n") + text;
    // Appended last, so the counts still stand when only the logging failed.
    if (!result.logError.isEmpty())
        text += QStringLiteral("\n") + GetMessageText(kMsgFederationLogNotWritten).arg(QDir::toNativeSeparators(result.logPath), result.logError);
    return text;
}

}  // namespace vd
