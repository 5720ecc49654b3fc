#pragma once
// Finding a member by the codes that screens are given: number, card code, bar code,
// identification number, and the log-in of the self-service screens. Each look-up takes the key
// and answers the member's number; nothing is positioned, so no caller depends on where another
// left a cursor.
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace vd {

class SecretStore;
class TData;

// Each look-up answers nobody for "no code": an empty or blank bar code (or "$" alone), card
// code 0 or below, identification number 0, member number 0 or below.
//
// Whether a scanned bar code is no code at all: empty, blank, or nothing but its "$" prefix.
bool IsNoBarcode(const QString& code);
// A code typed or scanned into a screen's code edit, read by the workstation's rules: without
// Use2BarCode a leading "$" (a scanner's mark) is dropped; a `prefix` (staffbarcodePrefix) at
// the front is cut off; then, with Use2BarCode, what is left is a member bar code, else its
// digits are an identification number ("4711ST" gives 4711 too). A code that names nobody in
// that mode is Kind::None, to be refused without a look-up: nothing typed, "$" or the prefix
// alone, no digits, only zeros, or more digits than an identification number holds (never cut
// down: the first digits of a longer code could name another member).
struct TypedMemberCode {
    enum class Kind { None, IDMethod, Barcode };
    Kind kind = Kind::None;
    bool blank = false;   // nothing but blanks was typed
    int idMethod = 0;     // Kind::IDMethod
    QString scanned;      // the text without its "$" mark (as without Use2BarCode)
    QString code;         // `scanned` without the prefix: Kind::Barcode's bar code
};
TypedMemberCode ParseTypedMemberCode(const QString& text, bool use2BarCode, const QString& prefix);
// By bar code: the scanned code made independent of the keyboard layout, and when no member has
// it, the same with "$" in front (codes are stored with their prefix).
std::optional<int> FindMemberByBarcode(const TData& data, const QString& code);
std::optional<int> FindMemberByIDMethod(const TData& data, int idMethod);
// By card code; the second card code too when the workstation uses two (Use2Swipe).
std::optional<int> FindMemberByCardCode(const TData& data, qint64 code);
// By member number; with a club above 0, the member of that club with that club number.
std::optional<int> FindMemberByNumber(const TData& data, int number, int clubId = 0);
// A member's stored portal password and a typed one: a hash (the upper-cased text, so letter
// case plays no part), or from older data the text in the clear or protected by the secret store
// (compared without regard to case). An empty stored or typed password never matches.
bool MemberPasswordMatches(const QString& stored, const QString& typed, SecretStore& secrets);
// The self-service log-in: the first member with the user name (as typed) has a password that
// the typed one matches.
bool CheckMemberLogin(const TData& data, const QString& userName, const QString& password);
// The same log-in answering the member it names.
std::optional<int> FindMemberByLogin(const TData& data, const QString& userName, const QString& password);
std::optional<int> FindMemberByLogin(const TData& data, const QString& userName, const QString& password, SecretStore& secrets);
bool CheckMemberLogin(const TData& data, const QString& userName, const QString& password, SecretStore& secrets);
// The member portal's log-in: a user name holding "@" is the member's e-mail address, any other
// his portal user name (either without regard to case); the password matches as above. Of
// several members with those credentials the lowest number. Nobody for an empty name or password.
std::optional<int> FindMemberByPortalLogin(const TData& data, const QString& userName, const QString& password);
std::optional<int> FindMemberByPortalLogin(const TData& data, const QString& userName, const QString& password,
                                           SecretStore& secrets);
// The quick search of the number boxes: the digits of the text as an identification number.
// Nothing to search (no digit) gives searched = false.
struct QuickSearchResult {
    bool searched = false;
    std::optional<int> member;
};
QuickSearchResult QuickSearchByIDMethod(const TData& data, const QString& text);
// A company by its code (Companies.ID): its number, the lowest when several share the code.
std::optional<int> FindCompanyByCode(const TData& data, int code);
// Moving from member to member by number is the frame's memberNavigationTarget
// (core/frame/main_window_rules.h).

// --- members found by last name --------------------------------------------------------------

struct MemberByLastName {
    int number = 0;
    int idMethod = 0;
    QString name;       // first name
    QString lastName;
};
// The statement that reads the candidates of a last-name search on the last-name index: the
// last names written with the text's first characters (up to three) in every mix of upper and
// lower case, equal to them (a whole name of up to three characters) or beginning with them.
// '?' values in order.
struct LastNameSearchStatement {
    QString sql;
    QVariantList params;
};
LastNameSearchStatement BuildLastNameSearch(const QString& text, bool wholeName);
// The members whose last name is `text` (wholeName) or begins with it, without regard to case
// (the text and the names compared upper-cased by Unicode's rules, so "é" matches "É"), by last
// name without regard to case, then first name and number, each member once. Every member for
// an empty text when not wholeName.
std::vector<MemberByLastName> FindMembersByLastName(const TData& data, const QString& text, bool wholeName);

}  // namespace vd
