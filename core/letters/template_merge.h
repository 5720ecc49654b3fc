#pragma once
// Letters, reminders, contracts and the heads and feet of printed documents are RTF templates
// that the club writes itself, found by number in a folder per language under the program
// folder ("12_welcome letter.rtf" in "English/"). A template holds placeholders "@[" name "]@",
// which become values of the member, invoice and club the letter is about, and block markers
// "~[" name "]~", which become whole pieces of text (an invoice's comments, its list of lines).
// The names are the shipped tag table (PrintFields: name and number); what a number stands for
// is fixed here.
//
// The rows a letter is about are given explicitly in a MergeContext, never taken from whatever
// a screen shows; the merge reads them by key. It writes nothing.
#include "core/base/money.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class QTextCursor;
class QTextDocument;

namespace vd {

class TData;

// The staff contract a letter is about (contract rows have no key of their own: the caller
// passes the row it shows).
struct MergeContract {
    Money tarif;
    double hours = 0;
    QTime start, end;
    QDate workDate;
};

// The reservation of the screen a letter is printed from (the planner's cell, the kiosk, the
// check-in): its date and start, the activity (booking group) and resource names, the client and
// the inscription it was booked on.
struct MergeReservation {
    QDate date;
    QTime start;
    QString activity, resource;
    int clientNumber = 0;    // Members.Number
    int inscriptionId = 0;   // the booking's inscription (ReservDetails.SubscrID)
};

// What a merged text becomes. The member's portal password (tag 117) goes only onto paper: a
// text that is e-mailed, queued or saved as a file never carries it. The stored password is a
// one-way hash, so only a first password drawn in the same run (MergeContext::drawnPortalPassword)
// can be printed at all.
enum class MergePurpose { Stored = 0, PrintedLetter = 1 };

// What one letter is about. A key of 0 means there is no such row: its tags give their fields'
// empty text.
struct MergeContext {
    int memberNumber = 0;    // Members.Number
    // The member's row read already, by a run that reads all its members' rows at once; null: the
    // merge reads it by memberNumber.
    const QVariantMap* memberRow = nullptr;
    int inscriptionId = 0;   // Inscriptions.ID
    int membershipId = 0;    // Memberships.ID
    int invoiceId = 0;       // Invoices.ID
    int invoiceLineId = 0;   // InvoiceList.ID: the line a letter about one line names
    int companyNumber = 0;   // Companies.Number: the company a letter is about
    int bankExportRecNo = 0; // BankExport.RecNo: the debit a reminder is about
    QDate today = QDate::currentDate();
    MergePurpose purpose = MergePurpose::Stored;
    // A first portal password drawn for the member by the run that prints this letter (the
    // drawing hands it over once); empty: tag 117 prints nothing.
    QString drawnPortalPassword;
    std::optional<MergeContract> contract;
    std::optional<MergeReservation> reservation;
    // The period of confirmation letters: the member's inscriptions that overlap it are listed
    // (block 137). Empty until a letter print sets it: then nothing is listed.
    QDate letterPeriodFrom;
    QDate letterPeriodUntil;
    // What a client owes (the balance tags): company true with the company's number, else the
    // member's number. Without it those tags have no value.
    std::function<Money(bool company, int clientNumber)> balance;
    // The inscription's price and what is due of the inscription (membership false) or the
    // membership (true): their owners' computed amounts (the amount tags). Without them those
    // parts count for nothing.
    std::function<Money(int inscriptionId)> inscriptionTotal;
    std::function<Money(bool membership, int id)> amountDue;
};

// Tag numbers the program gives a meaning of its own beyond the value table: pieces of text
// put in place of a block marker.
inline constexpr int kTagInvoiceComments = 86;
inline constexpr int kTagInvoiceLines = 87;
inline constexpr int kTagOverdueInvoices = 118;
inline constexpr int kTagInscriptionsInPeriod = 137;
inline constexpr int kTagContractReservations = 99;
inline constexpr int kTagOrdinaryReservations = 100;
inline constexpr int kTagPortalPassword = 117;

// Puts a block into the letter at the cursor: the piece numbered `tag`. Returns false when it has
// none of that number (the marker is then simply removed).
using BlockInserter = std::function<bool(int tag, QTextCursor& cursor, const MergeContext& context)>;

// The template folder of a language under the program folder.
QString TemplateFolder(const QString& appDir, const QString& language);

// Loads template `number` into `text`: from the language folder `folderName` when it is given
// and has the template, else from the folder of `uiLanguage`. The file's lines joined with line
// breaks. When there is no such template `text` is left as it is (callers pass an empty one).
// True when a template was read.
bool LoadTemplateFile(const QString& appDir, int number, const QString& folderName, const QString& uiLanguage,
                      QString& text);
// The same in the data module's program folder and interface language; a template the club has
// not written comes from the program's shipped templates (data/templates/<language>, else English).
bool LoadTemplateFile(const TData& data, int number, const QString& folderName, QString& text);

// The tag table: name to number. Placeholders look names up without regard to case and without
// surrounding blanks, block markers exactly.
class TagTable {
public:
    static TagTable read(const TData& data);
    void add(int number, const QString& name);
    std::optional<int> placeholder(const QString& name) const;
    std::optional<int> block(const QString& name) const;

private:
    QHash<QString, int> exact_;
    QHash<QString, int> upper_;
};

// The value of a tag number for the context; nullopt when the number has no value (it is then a
// block marker, or unknown).
std::optional<QString> TagValue(const TData& data, int tag, const MergeContext& context);

// The membership-age code of a booking (tag 123): a band of the months since the client's first
// inscription ("000" before 1980 or none; 1, 2, 3 or 4 for one, up to three, up to six, more
// months), then the whole months of 30 days left of the inscription booked on, two digits ("00"
// when there is no such inscription).
QString MembershipAgeCode(const TData& data, int clientNumber, int inscriptionId, const QDate& today);

// Replaces every placeholder of the RTF text by its value; a placeholder without a value becomes a
// block marker with the name as written. A "]@" before the first "@[" ends the merge and the rest
// stays as it is. A value holding a placeholder is merged in turn; a text that keeps producing
// new placeholders stops after kMaxPlaceholderRounds rounds, leaving the rest unmerged.
// The data module's merge puts the values into an RTF text as RTF text (escaped); into a plain
// text as they are.
inline constexpr int kMaxPlaceholderRounds = 10000;
QString ReplaceTemplatePlaceholders(const TData& data, const QString& text, const MergeContext& context);
QString ReplaceTemplatePlaceholders(const TagTable& tags, const QString& text,
                                    const std::function<std::optional<QString>(int)>& value);

// Merges the placeholders, reads the result into the document as RTF and replaces each block
// marker by its piece: the invoice's comments (86) here, any other through `blocks`. A marker
// whose name is no tag, or whose tag has no piece, is removed.
void PutTemplateIntoRichText(const TData& data, QTextDocument& document, const QString& templateText,
                             const MergeContext& context, const BlockInserter& blocks = {});
// The block step alone on a document read already.
void ExpandBlockMarkers(QTextDocument& document, const TagTable& tags,
                        const std::function<bool(int tag, QTextCursor& cursor)>& insert);

}  // namespace vd
