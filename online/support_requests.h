#pragma once
// The requests the installation sends to the maker's support site and member portal, and the
// reading of their answers: one implementation for the desk program and the support agent.
//
// A request is one line of JSON-like text: an opening that names the method, the parameters as
// quoted keys (each written exactly as the peers expect it, some with a blank before the colon)
// with JSON string values, then the request id. The builders take plain structs that the caller
// fills, so they read nothing themselves. The support site gets "data=" and the Base64 of the
// text; the portal gets the text itself with "&" written as "360059amp". PostForm form-decodes
// a body before it sends it (as the peers have always received it): a Base64 "+" arrives as a
// blank, "360059amp" stays as it is.
#include <QByteArray>
#include <QDate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

namespace vd {
class TData;
struct WorkstationSettings;
}  // namespace vd

namespace vd::online {

// ---- Encodings

// Standard Base64 of the text's UTF-8 bytes, filled with "=", no line breaks.
QString Base64Encode(const QString& text);
// The bytes of a Base64 text; empty when its length is not a multiple of 4 or it holds anything
// but the alphabet and the closing "=".
QByteArray Base64Decode(const QString& text);
// Every byte of the text's UTF-8 other than an ASCII letter or digit as "%" and two upper-case
// hex digits.
QString PercentEncode(const QString& text);
// As PercentEncode, but "&" is written as the nine characters "360059amp".
QString PercentEncodePortal(const QString& text);
// What the post step sends for a body: "+" as a blank and "%" with two hex digits as that byte;
// the body unchanged when a "%" is not followed by two hex digits.
QByteArray FormDecodeBody(const QByteArray& body);
// A request id: a random number from 0 to 999999999 in double quotes.
QString NewRequestId();
// A value as a JSON string, quotes included, escaped as the JSON standard asks.
QString JsonText(const QString& value);
// A date as the peers send dates: dd-mm-yyyy; empty for no date.
QString PortalDate(const QDate& date);
// A date the peers sent: exactly ten characters dd-mm-yyyy that form a date, else 1 January 2000.
QDate ReadPortalDate(const QString& text);

// ---- Answers

// Whether an answer is one to read at all: with every blank removed it holds {"result":{".
bool IsValidServerAnswer(const QString& answer);

// The value of `key` in an answer: the first occurrence of the key in double quotes (any case),
// then the first double-quoted text after the next colon. Colons and blanks inside the value
// are dropped unless `keepAll`. Empty when the key, the colon or the quotes are missing. The
// value keeps its case.
QString JsonValue(const QString& key, const QString& answer, bool keepAll = false);

// One member the portal may already know, as its refusal lists them.
struct PortalCandidate {
    int id = 0;  // the portal's member id
    QString username, name, interjection, lastName, zip, city;
};

// The candidates of a refusal, in the answer's order: while the answer still holds a "clid",
// each of the candidate's values is read as by JsonValue and the first occurrence of its key is
// then taken out, so the next read finds the next candidate's.
std::vector<PortalCandidate> ReadPortalCandidates(const QString& response);

// The ini text of a get_vlini answer: read with every character kept, each escape \r\n of the
// value a CR LF line break.
QString ReadVlIni(const QString& answer);

// A request or an answer as it may be logged or shown: every password value as "******".
QString MaskedRequestText(const QString& text);

// ---- The support site

// This workstation as the support site knows it (its SuppComp row).
struct SupportComputer {
    int idVelm = 0;      // the workstation's number
    QString name;        // the computer's name
    QString idCentral;   // the workstation's id at the support site; empty before registration
    QString ipAddress;
    QString iniCopy;     // the copy of its ini file (SuppComp.Ini)
};

// A staff user registered for support.
struct SupportUser {
    QString email, name;
    QString password;  // the support password in the clear; only ever sent, never logged
};

// The ini text that send_computer carries: the copy without any password key, then without the
// empty lines, those under 4 characters and the local barcode lines; CR, LF and double quotes
// taken out, "\" as "/", each line closed by CR LF.
QString SupportIniText(const QString& iniCopy);
// The line, upper-cased, begins with BARCODE, one digit and "=".
bool IsBarcodeIniLine(const QString& line);

QString GetCommandListRequest(const QString& supNo, const QString& requestId = NewRequestId());
QString SendComputerRequest(const QString& supNo, const SupportComputer& pc, const QString& requestId = NewRequestId());
QString ProcesUsersRequest(const QString& supNo, const SupportUser& user, const QString& requestId = NewRequestId());
QString GetVlIniRequest(const QString& supNo, const QString& computerId, const QString& requestId = NewRequestId());
// A report the support site asked for, as a file in the field "file" (the Base64 of its bytes).
QString PostReportRequest(const QString& supNo, const QString& title, const QString& fileName, const QByteArray& file,
                          const QString& requestId = NewRequestId());
// "data=" and the Base64 of the request text.
QString SupportBody(const QString& requestText);

// ---- The member portal

inline constexpr char kPortalStoreUserPath[] = "/connection_manager/store_user";
inline constexpr char kPortalStoreClubPath[] = "/connection_manager/store_club";

// The portal's language id of a language: by its position in the program's list (0 English ..
// 9 Greek) or by its name. English "1", French "2", Dutch "3", German "7", Italian "10",
// Spanish "19", Portugal "23", Russian "26", Turkish "28", Lithuanian "31"; empty for Norwegian,
// Greek and anything else.
QString PortalLanguageId(int position);
QString PortalLanguageIdOfName(const QString& name);

// The member's federation record, for a post_client with federation data.
struct PortalMemberFederation {
    QString clubGroupNr;  // Registration.ClubGroupNr
    QString fedNo;        // KRB.FedNo
    bool insurance = false, commercialUse = false, news = false;
};

// A member as post_client sends him: his members row, his portal row and the club's ids.
struct PortalClient {
    QString clientId;  // the member's id at the portal; empty before his first registration
    QString clubId;    // the club's id at the portal
    bool skipDuplicateCheck = false;
    QString ipAddress, port;  // where the club's own server listens for the portal
    QString idMethod;
    int number = 0;
    bool defaultInternetLogin = false;  // the workstation's DefaultInternetLogin is not 0
    QString userName, email, name, lastName, interjection, zipCode, city, address, phone, mobile;
    QString status, accountNo, incassoNo;
    QDate birthDate;
    int sex = 0;  // 0 male, else female
    QString countryId, provinceId;  // the portal's ids; empty when not found
    int nativeLanguage = 0;         // position in the program's language list
    QString country;
    bool mk = false;
    QDate mkStart, mkEnd;
    bool ownPage = false, sportNews = false;
    QString avatar;  // PortalAvatarName
    std::optional<PortalMemberFederation> federation;
};

// The club's own registration, for post_club.
struct PortalClubFederation {
    QString clubGroupNr, contact, bank, bankShortName, companyBankAccount, incassoNo, regNo, domId;
};
struct PortalClub {
    QString clubId;
    QString ipAddress, port;
    QString name, address, zipCode, city, phone, fax, email, webSite;
    QString countryId, provinceId;
    QString language;  // the workstation's language name; one not in the list counts as English
    QString officialName, officialAddress, officialZip, officialCity, vatNo, ownersName, ownersPhone;
    std::optional<PortalClubFederation> federation;
};

// The log-in name the portal gets for a member: with defaultInternetLogin his user name when it
// has at least 3 characters, else his e-mail address; without it the e-mail address, except
// that a request with federation data for a member without one sends the user name.
QString PortalLoginName(const PortalClient& c);
// The photo the portal shows: "<number>.jpg" when that file is in the photos folder, else
// "<number>.bmp" when that one is, else empty (the name only).
QString PortalAvatarName(const QString& photosFolder, int number);

// The request texts, each beginning with its form field's name. The member's password is never
// sent: members log in at the club's own server.
QString PostClientRequest(const PortalClient& client, const QString& requestId = NewRequestId());
QString PostClubRequest(const PortalClub& club, const QString& requestId = NewRequestId());
// The request text encoded with PercentEncodePortal.
QString PortalBody(const QString& requestText);

// ---- The records from the club database

// The two services' addresses (the first row of Sites): the support site's URL and the
// portal's base URL; empty when not set.
struct ServiceAddresses {
    QString supportPage, portalBase;
};
ServiceAddresses ReadServiceAddresses(TData& data);
// The club's support number (Registration.SupNo of the club's row).
QString ReadSupportNumber(TData& data);
// The support number of the registration row `registrationId`; nothing when there is no such row.
std::optional<QString> ReadSupportNumberOf(TData& data, int registrationId);
// A workstation's SuppComp row; nothing without one.
std::optional<SupportComputer> ReadSupportComputer(TData& data, int idVelm);
// A staff user, his support password unprotected; nothing when no user has the number.
std::optional<SupportUser> ReadSupportUser(TData& data, int userNumber);
// A member and his portal row as post_client sends them; nothing when either is missing. The
// club's server address and the log-in rule come from `settings`, the photo from `photosFolder`.
std::optional<PortalClient> ReadPortalClient(TData& data, int memberNumber, bool skipDuplicateCheck, bool withFederation,
                                             const WorkstationSettings& settings, const QString& photosFolder);
// The club's registration row `registrationId` as post_club sends it, in the language the program
// runs in; nothing without it.
std::optional<PortalClub> ReadPortalClub(TData& data, int registrationId, bool withFederation,
                                         const WorkstationSettings& settings);

// ---- Posting

struct PostOptions {
    int timeoutMs = 15000;  // for the connection and the whole answer
    // For tests only: the certificates to trust in place of the system's. The checks stay on.
    std::optional<QSslConfiguration> ssl;
    // Asked every 100 ms while the answer is awaited: true aborts the request (the support
    // agent's hang guard, or the agent ending).
    std::function<bool()> cancelled;
    // Plain http to this computer's own loopback address (a service on the same machine, where
    // nothing travels over a network); off, only https is ever sent.
    bool allowLoopbackHttp = false;
};

// Whether a request may go to the URL: https to any host; with `allowLoopbackHttp` also plain
// http to a loopback address written as such (never a name, which could resolve anywhere).
bool IsPostableUrl(const QUrl& url, bool allowLoopbackHttp = false);

// Posts the form-decoded body to an https URL (content type application/x-www-form-urlencoded)
// and returns the answer's body; empty when the URL is not postable (nothing is sent then), the
// certificate is not trusted, the time runs out, or the request fails in any other way. Waits
// in a loop of its own, so it works on a thread that runs none.
QString PostForm(const QString& url, const QString& body, const PostOptions& options = {});

}  // namespace vd::online
