#pragma once
// The Dutch direct-debit file ClieOP03 (fixed records of 50 characters, CR LF) and its
// tab-separated variant, written from a batch's transactions. A file is built in memory first;
// only a complete file is put in place (mode 0600, written under a temporary name and renamed),
// and the batch records it in the same step.
#include "billing/bank_batches.h"
#include "billing/batch_generation.h"
#include "billing/debit_walk.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class TData;

// Bank file formats of the setting BankFile (1, 3 and 4 in batch_generation.h; 4 is LSV+, or
// Debit Direct for batches of type 2).
inline constexpr int kBankFileClieOp03 = 0;
inline constexpr int kBankFileTabText = 2;

// The file a batch is written as.
enum class BankFormat { ClieOp03, TabText, Dom80, AvtaleGiro, Lsv, DebitDirect };
// The format of the setting `bankFile` for a batch of `batchType`; a setting outside 0 to 4 is
// ClieOP03.
BankFormat BankFormatOf(int bankFile, int batchType);

// Message when the club's own account cannot carry a file.
inline constexpr int kMsgClubAccountInvalid = 16;
// No debit of the batch could go into the file; %1 lists the refused transactions.
inline constexpr int kMsgNoDebitForTheFile = 5261;
// Some debits were left out of the file; %1 lists them.
inline constexpr int kMsgDebitsRefused = 5260;
// Some debits were left out, some of them for another reason than their account; %1 lists them.
inline constexpr int kMsgDebitsLeftOut = 5602;
// The day's ClieOP03 file numbers (1 to 99) are all used.
inline constexpr int kMsgClieOpFilesOfTheDayUsed = 5262;
inline constexpr int kClieOpFilesPerDay = 99;
// The batch has more debits, or a larger total, than the format's fields can count.
inline constexpr int kMsgBatchTooLargeForTheFile = 5600;
// The day's Debit Direct order numbers (1 to 99) are all used.
inline constexpr int kMsgDebitDirectFilesOfTheDayUsed = 5601;
// Why a debit is left out besides its account's check digits (captions).
inline constexpr int kCaptionAmountTooLargeForTheFile = 5600;
inline constexpr int kCaptionAccountNotNineCharacters = 5601;

// A transaction the file refused: for its account number (then marked refused in the batch) or
// for `reason`.
struct RefusedDebit {
    int recNo = 0;
    QString name;
    QString account;
    QString reason;  // empty: the account failed its country's check
};
// One line per transaction: its number, name and account as stored, and the reason when set.
QString RefusedDebitsText(const QList<RefusedDebit>& refused);
// The message that lists `refused` when a file was written: 5260 when every one failed its
// account's check, else 5602.
int RefusedDebitsMessage(const QList<RefusedDebit>& refused);

// The club's fields a bank file reads.
struct ClubBankData {
    QString companyName;
    QString incassoNo;           // the collection account: the beneficiary of every debit
    QString companyBankAccount;  // the club's account (DOM80, the tab variant) or bank clearing (LSV+)
    QString companyAddress;
    QString companyZip;
    QString companyCity;
    QString instCode;        // the bank's institution code (DOM80)
    QString regNo;           // creditor registration (DOM80)
    QString domId;           // creditor number (DOM80) or assignment account (AvtaleGiro)
    QString customerUnitId;  // data sender (AvtaleGiro) or LSV identification (LSV+)
    QString iban;            // the club's account (LSV+)
    QString lsvRefType;
    QString lsvRefNr9;
    QString esrPartyNumber;
    QString ddAccountNo;  // Debit Direct customer number, six characters
};
// The club of a batch: its Registration row `clubTs` when there is one, else the club's own.
ClubBankData LoadClubBankData(TData& data, int clubTs);

struct BankFileOptions {
    QDate today;            // dates of the headers and the processing date
    QString description;    // typed by the user before the export; in every description record
    bool raboBank = false;  // file name and batch number from the bank's sequence number
    QString cliOpExtension = QStringLiteral("cli");
    bool grouping = false;  // gather each client's consecutive rows into one debit
    bool useReadback = true;
    QString paymentCaption;  // the description's last part when grouping
    bool multiClub = false;  // DOM80 descriptions start with the transaction number
    QString dom80Extension = QStringLiteral("dom");
    QString lsvExtension = QStringLiteral("lsv");
    QString badExtension = QStringLiteral("bad");
    QDate dueDate;           // AvtaleGiro: the due date chosen for the claims
    bool testFile = false;   // LSV+: processing kind "T" instead of "P"
    // The random digits of the Swiss references, each 0 to 8; empty: drawn uniformly.
    std::function<int()> randomDigit;
    // The workstation's settings (RaboBank, CliOPextension, GroupperClientClieop,
    // UseReadbackClieOP, the other formats' extensions, the multi-club switch) and caption 170.
    static BankFileOptions fromSettings(const QDate& today, const QString& description);
};

// A file as built, before anything is written.
struct BuiltBankFile {
    int message = 0;  // kMsgClubAccountInvalid: no file at all
    bool cancelled = false;  // the progress stopped it: incomplete, never to be written
    QString FileName;
    QByteArray bytes;
    int WrittenCount = 0;
    int FailedCount = 0;
    Money GeneratedAmount;
    qint64 AccountHash = 0;  // its last ten digits
    QList<int> refusedRecNos;
    QList<RefusedDebit> refused;
};

// A format's writer takes a debit: when the payer's account passed the country's check
// (`accountValid`), its amount (the walk's `sum`, or the row's own when the sum is below 0.001)
// is at least 0.001 and its cents fit `centDigits`, it is counted written and its amount added,
// and the amount is returned. Else nothing: a failed account is refused and marked, a cut amount
// refused and listed, a missing amount counted failed.
std::optional<Money> AcceptDebit(BuiltBankFile& out, const BankDebit& row, Money sum, bool accountValid,
                                 const QString& account, int centDigits);

// Whether the club's collection account is one a ClieOP03 file can carry.
bool ClubAccountFitsClieOp03(const ClubBankData& club);
// The ClieOP03 file of the batch `batchId` with the sequence number `raboNr`, as the day's file
// `fileNo` (1 to 99). Only accounts that pass the Dutch check go in, written as the digits it
// passed; the others are refused and listed. No control character reaches a record.
BuiltBankFile BuildClieOp03File(int batchId, int raboNr, int fileNo, const std::vector<BankDebit>& rows,
                                const ClubBankData& club, const BankFileOptions& options,
                                const WalkProgressFn& progress = {});
// The tab-separated variant; every open row by itself.
BuiltBankFile BuildTabDebitFile(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                                const BankFileOptions& options, const WalkProgressFn& progress = {});

struct BankFileResult {
    int message = 0;  // a message number when nothing was generated
    bool cancelled = false;  // stopped by the user: nothing written, nothing recorded
    QString path;     // the file written
    BankFileRecord record;
    QList<RefusedDebit> refused;  // left out for their accounts (marked 5 when a file was written)
};

// The day's next ClieOP03 file number, drawn once across desks in its own transaction: 1 for
// the day's first file, up to 99; 0 when the day's numbers are used up.
int DrawClieOpFileNumber(TData& data, const QDate& day);

// Writes the bank file of the batch in the format of `bankFile` and the batch's type (see
// BankFormatOf) and records it on the batch: the transactions whose account the file refused get
// Status 5, the batch TransFailed, AmountGener, generated and Batchname (and RaboNr when
// `raboNr` is above 0; ClieOP03 then uses it). The tab file goes to `tabFolder`, every other
// format to `folder` (made with mode 0700 when missing); AvtaleGiro's kontdata.bbs to a folder of
// the batch's number inside it, so that no file of another batch is ever written over. A club
// whose own data cannot carry the file: message 16, no file, nothing recorded. A batch whose
// count or total does not fit the format: message 5600, nothing recorded. Debit Direct claims
// the day's order number in the transaction that records the batch, so two desks writing at once
// get 01 and 02 and a file that is not written uses up none; after 99: message 5601. No debit that could go in (every row refused, or none): message 5261,
// no file, nothing recorded, the refused rows listed. A failed write throws and records nothing.
BankFileResult WriteBatchBankFile(TData& data, int batchId, int bankFile, int raboNr, const BankFileOptions& options,
                                  const QString& folder, const QString& tabFolder,
                                  const WalkProgressFn& progress = {});
// The folders of the bank files: the setting bankFileMap when set, else "ClieOP_OUT/" of the
// data folder; the tab files always "Excel_OUT/" of the data folder.
QString ClieOpFolder(const TData& data);
// The folder of each format: ClieOP03 and DOM80 the setting bankFileMap when set, else their
// own folder of the data folder ("ClieOP_OUT/", "DOM80_OUT/"); the tab file "Excel_OUT/",
// AvtaleGiro "AVTG_Out/", LSV+ "LSV_OUT/", Debit Direct "BAD_OUT/".
QString BankFileFolder(const TData& data, BankFormat format);
// WriteBatchBankFile into the folder of the batch's format.
BankFileResult WriteBatchBankFile(TData& data, int batchId, int bankFile, int raboNr, const BankFileOptions& options,
                                  const WalkProgressFn& progress = {});
// The two exports by themselves: WriteBatchBankFile in the one format.
BankFileResult WriteClieOPFile(TData& data, int batchId, int raboNr, const BankFileOptions& options,
                               const QString& folder, const WalkProgressFn& progress = {});
BankFileResult WriteExcelDebitFile(TData& data, int batchId, const BankFileOptions& options, const QString& folder,
                                   const WalkProgressFn& progress = {});
QString TabDebitFolder(const TData& data);

}  // namespace vd
