#pragma once
// The federation's member list of a club, read from a spreadsheet (the sheet reader's grid) and
// applied row by row: a new member with his federation record and federation inscription, a
// change of a member's own data, or the end of his federation membership. Only members of the
// importing club are changed or ended (their federation record's member has the club company's
// Number as ClubID). Every row is one transaction; a row that fails leaves nothing of it and is
// written with its reason to the refusal log. The new members go to the import log
// "<company ID>_<yyyymmdd>.csv" in KRBExportFiles under the program folder (tab-separated,
// mode 0600, replaced by a second import of the same day), the refusals beside it in
// "<company ID>_<yyyymmdd>_refused.csv".
//
// Numbers and dates are taken as the cells' values: a number cell is a number, a date cell a
// date, a text is read strictly (a text that is no whole number or no date refuses the row). A
// formula's cached value counts as the cell's value; its formula text is never data.
#include "core/base/sheet_reader.h"
#include "memberships/inscription_records.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class TData;

// The sheet's columns, exact case.
namespace krbcol {
inline const char* const Code = "mutatie_code";
inline const char* const Club = "centrum_code";
inline const char* const FirstName = "voornaam";
inline const char* const Prefix = "tussenvoegsel";
inline const char* const LastName = "achternaam";
inline const char* const BirthDate = "geboortedatum";
inline const char* const Sex = "geslacht";
inline const char* const Address = "adres1";
inline const char* const Address2 = "adres2";
inline const char* const ZipCode = "postcode";
inline const char* const City = "woonplaats";
inline const char* const Phone = "tel_prive";
inline const char* const Mobile = "tel_mobiel";
inline const char* const Email = "e-mail";
inline const char* const ClubNumber = "lidnummer";
inline const char* const Account = "rekeningnummer";
inline const char* const AccountOwner = "ten_name_van";
inline const char* const FedNo = "krb_nummer";
inline const char* const Commercial = "commercieel";
inline const char* const News = "nieuws_krb";
inline const char* const StartDate = "startdatum";
}  // namespace krbcol

// The row's cell under the column `name` (exact case) as text (SheetCell::text); empty when the
// name is empty or the sheet has no such column.
QString MemberListColumnValue(const SheetGrid& grid, int row, const QString& name);

// The date part of the log's name: yyyyMMdd.
QString DatedLogName(const QDate& day);
// The import log's path: "<KRBExportFiles>/<companyId>_<yyyymmdd>.csv" under `programFolder`.
QString ImportLogPath(const QString& programFolder, int companyId, const QDate& day);
// The refusal log beside it: "<companyId>_<yyyymmdd>_refused.csv".
QString RefusalLogPath(const QString& programFolder, int companyId, const QDate& day);

// The import log's lines as they are gathered; written out (0600, replacing a file of that name)
// by OpenImportLog's owner at the end. The header line is the first.
struct ImportLog {
    QString path;
    QByteArray bytes;
    void addLine(const QStringList& fields, bool fieldEndsInTab);
};
// A new log at that path holding its header line.
ImportLog OpenImportLog(const QString& path);

// Books the federation inscription of a new member (CreateInscriptionOfType of the inscription
// form): the stored row, or nothing with the refusal's text in *error.
using FederationInscriptionBooking =
    std::function<std::optional<InscriptionRecord>(TData& data, int member, int typeId, QDate start, QString* error)>;

struct FederationListImportOptions {
    int company = 0;              // the company (Number) the import runs for, shown on the page
    int inscriptionType = 0;      // booked for every new member (0: none booked)
    bool checkBankAccount = false;  // cbValidBA: a row whose account fails the Dutch check is refused
    QDate today;                  // "today": the log's date, an empty start date
    QString programFolder;        // KRBExportFiles lies under it (with or without the final '/')
    FederationInscriptionBooking book;
    // After each row: rows done of the total; false stops before the next row.
    std::function<bool(int done, int total)> progress;
};

struct FederationListImportResult {
    bool clubFound = false;  // row 1 names the importing company by its ID
    int clubCode = -1;       // "centrum_code" of row 1 as read (-1: no number)
    int added = 0;
    int changed = 0;
    int ended = 0;
    int passedOver = 0;      // no code, a code below 0 or one that means nothing
    int refused = 0;         // logged with the reason in the refusal log
    int notBooked = 0;       // new members kept without their federation inscription (also logged)
    bool cancelled = false;
    QString logPath;
    QString refusalLogPath;
    QString logError;        // the logs could not be written: the reason (empty when written)
};

// Applies the grid's rows 1 .. rowCount - 1 for the club that row 1's "centrum_code" names (the
// company whose ID it is). When no company has that ID, or it is not options.company, nothing
// is imported and the import log holds its header line only. Throws nothing for a row: a row's
// error is its refusal. A lost connection (DbError of the connection) ends the run as it stands.
FederationListImportResult ImportRows(TData& data, const SheetGrid& grid, const FederationListImportOptions& options);

// The message numbers of the import.
inline constexpr int kMsgFederationImportDone = 7209;     // the counts; %6 the refusal log
inline constexpr int kMsgFederationImportStopped = 7233;  // the import was stopped before the sheet's end
inline constexpr int kMsgFederationImportNoClub = 7210;   // row 1's club is not the company: nothing imported
inline constexpr int kMsgFederationTextTooLong = 7211;    // a refusal: the column, its size
inline constexpr int kMsgFederationLogNotWritten = 7212;  // %1 the file, %2 the reason
inline constexpr int kMsgFederationNotANumber = 7213;     // a refusal: %1 the column, %2 the value
inline constexpr int kMsgFederationNotADate = 7214;       // a refusal: %1 the column, %2 the value
inline constexpr int kMsgFederationNoSuchMember = 7215;   // a refusal: %1 the federation number
// Captions of the refusal reasons.
inline constexpr int kCapFederationAccountRefused = 6615;
inline constexpr int kCapFederationNumberTaken = 6616;    // %1 the federation number
inline constexpr int kCapFederationOtherClub = 6617;      // %1 the row's centrum_code
inline constexpr int kCapFederationNotBooked = 6618;      // %1 the booking's refusal
inline constexpr int kCapFederationRowFailed = 6619;      // %1 the error

// The inscription type booked as the federation membership (KRBInscr.Inscr of its first row); 0
// when none is set.
int FederationInscriptionType(const TData& data);

// The end message's text for a result (7209, or 7210 / 7212 where they apply).
QString FederationImportSummary(const FederationListImportResult& result);

}  // namespace vd
