#pragma once
// The small tools of the member page, without their window: what a copied member takes from the
// member he is made from, the address found from a post code in the club's post-code tables, the
// Swiss bank of a clearing number, the stamped line of a personal comment, the magnetic-card
// encoder's line and the encoding itself, and loyalty points given by hand.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace vd {

class DevicePort;
class MemberStore;
class TData;

// ---- Copying a member -----------------------------------------------------------------------

// The member fields a copy never takes from its source (compared without regard to case): his
// identification and card codes, log-in, dates of the record, photo flag, reductions and days,
// club-card money and minutes, links to outside programs and bank references, and what belongs to
// the source alone besides (his second card code, his chip card, fingerprints, points balance and
// stored amount due, his acquirer's reward flag).
const QStringList& CloneLeftOutColumns();
bool IsCloneLeftOut(const QString& column);
// `target` (a new member's row) takes every field of `source` except Number and the left-out
// ones, in the order of `columns` (the member table's columns); a field the source lacks stays.
void CopyMemberFields(const QStringList& columns, const QVariantMap& source, QVariantMap& target);

// ---- Address from the post code -------------------------------------------------------------

// What the look-up is given: the post-code box's text and the house number typed.
struct PostCodeQuery {
    int postCodes = 0;         // the setting PostCodes: 1, 2, 4, 5, 6, 7 look up; others nothing
    QString zip;
    QString houseNumber;
    QString separator;         // AddrSeparator: between street and house number
    bool houseBefore = false;  // HouseBefore: the house number first (Luxembourg)
};
// What it fills: each field set is the new text of its box (an empty text empties it); a field
// not set stays as it is.
struct PostCodeAddress {
    bool lookedUp = false;           // the setting names tables to look in
    std::optional<QString> zip;      // the post code as the box should show it ("L-" added)
    std::optional<QString> city;
    std::optional<QString> address;
};
// The key a post code is looked up by under the setting: blanks removed and upper case; for
// Greek codes (7) the trimmed text, five characters with no blank fourth rewritten as
// "123 45"; Luxembourg codes (4) typed from a digit prefixed with "L-".
QString PostCodeKey(int postCodes, const QString& zip);
// Looks the post code up in the table the setting names, with bound values.
PostCodeAddress LookUpPostCodeAddress(const TData& data, const PostCodeQuery& query);
// Whether leaving the post-code box looks up under the setting (the countries where the code
// alone names the place).
bool LooksUpOnLeavingZip(int postCodes);

// ---- Swiss bank of a clearing number --------------------------------------------------------

struct SwissBank {
    QString bank;                     // empty: none found
    std::optional<QString> newNumber; // the clearing number that replaced the old one
};
// The bank of the clearing number: in the new numbers' table by new number, else in the old
// numbers' table, and then the new number that replaced it.
SwissBank LookUpSwissBank(const TData& data, const QString& clearingNumber);

// ---- Personal comments ------------------------------------------------------------------------

// The comments with the stamped line added: CR LF, the date, a blank, the time of day, a blank,
// the user's name, CR LF.
QString StampPersonalComment(const QString& memo, const QDateTime& now, const QString& userName, QChar dateSeparator);
// The comments to save when another desk changed them while this one had them open: the part this
// desk added after the comments as they were read, after the comments as stored now. Nothing when
// the edited text no longer begins with what was read (the earlier text was changed here too).
std::optional<QString> CommentsWithAddedPart(const QString& read, const QString& edited, const QString& storedNow);

// ---- Magnetic-card encoder --------------------------------------------------------------------

// The encoder's line: ESC "Smw;|1<n>|2<n>|3<n>|" CR LF (the number on the three tracks).
QByteArray MagneticCardLine(int number);
enum class CardEncoding { Encoded, PortFailed, CodeInUse, EncodedCodeLost, NoMember };
// Encodes the member's number on a card and makes it his card code (FSNo). The code is looked at
// first, reading only (another member or a staff user holding it: CodeInUse, nothing written
// anywhere); then the line goes to the port with no transaction open (a port that does not open
// or take the line: PortFailed, FSNo as it was); then one short transaction claims the code and
// sets FSNo. Taken by another desk between the look and the claim: EncodedCodeLost, FSNo as it
// was, and the card written carries a code that is not his. `error` gets the port's text.
CardEncoding EncodeMemberCard(MemberStore& store, DevicePort& port, int number, QString* error = nullptr);

// ---- The multi-club view ----------------------------------------------------------------------

// How the member page shows the club of a multi-club installation (TSMultiClub), by the club
// record: the club box where the club's country is Belgium or the Netherlands, the coaches of
// the club alone unless it is the central one, and the club's name in the window caption.
struct ClubView {
    bool multi = false;
    int coachClub = 0;  // above 0: only that club's coaches
    QString caption;
};
ClubView ClubViewOf(const TData& data);

// ---- Loyalty points by hand -------------------------------------------------------------------

inline constexpr int kPointsByHand = 14;
inline constexpr int kCaptionPointsByHand = 2135;
// The points typed (a whole number; anything else counts as 0) given to the member as a points
// row of their own; nothing for 0. True when a row was written.
bool AddPointsByHand(TData& data, int member, const QString& typed);

}  // namespace vd
