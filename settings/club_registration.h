#pragma once
// The rules of the club's registration screen and its first-run wizard, apart from the forms:
// the country's layout, the IBAN check of the Swiss direct-debit format, when the register
// button shows and what it queues, the support agent's start, the web links, the provinces
// and post codes, and the wizard's page order.
#include "core/users/login.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgRegistrationNotSaved = 15;  // a new record closed before its save
inline constexpr int kMsgIbanNotSwiss = 16;          // the LSV+ format needs a Swiss IBAN
inline constexpr int kBankFileLsvPlus = 4;
inline constexpr int kCountryBelgium = 1;
inline constexpr int kCountryNetherlands = 2;
inline constexpr int kCountrySwitzerland = 13;
inline constexpr int kCountryNorway = 14;
inline constexpr int kUploadClubToPortal = 3;
inline constexpr int kUploadClubToFederation = 4;

// A Swiss IBAN has exactly 21 characters and begins with "CH" or "LI".
bool IsSwissIban(const QString& iban);
// False only when the direct-debit format is LSV+ and the IBAN is not Swiss: the screen warns
// (message 16) and saves anyway.
bool IbanFitsBankFile(int bankFile, const QString& iban);

// What the chosen country shows of the bank fields, and the captions of their labels. An empty
// caption (0) leaves a label blank.
struct RegistrationLayout {
    bool swissFields = false;  // ESRPartyNumber, LSVRefNr, DDAccountNo, LSVRefNr9
    bool incassoNo = true;
    bool domid = true;
    int incassoCaption = 425;
    int bankAccountCaption = 426;
    int customerUnitCaption = 1563;
    int domidCaption = 1761;
};
// The layout of the country; `bankFile` is the direct-debit format (LSV+ takes the Swiss
// captions whatever the country).
RegistrationLayout registrationLayout(int country, int bankFile);

// The federation settings the register button follows.
struct FederationState {
    bool federation = false;   // the federation functions are on
    bool centralLevel = false; // this station is the federation's central level
};
// The register button when the screen opens: an empty PVLNO shows it whatever the federation;
// with the federation on and not central it shows while UplStatus is not 2.
bool registerButtonAtOpening(const ClubRegistration& r, const FederationState& f);
// The same at each tick of the screen's timer: an empty PVLNO counts only with the federation off.
bool registerButtonAtTick(const ClubRegistration& r, const FederationState& f);
// The upload commands the register button queues for the record: 3 while the club has no
// portal number, 4 with the federation on, not central and a federation number.
QList<int> registrationUploadCommands(const ClubRegistration& r, const FederationState& f);
// Reads the record of club `clubId` (0: the own club) as stored now and queues its upload
// tasks (one transaction); the commands queued.
QList<int> RegisterClub(TData& data, const FederationState& f, int computerNumber, int clubId = 0);

// The support agent's arguments: the workstation number and the record's ID; a user below
// access level 7 adds "1" (the agent works hidden).
QStringList supportAgentArguments(int computerNumber, int registrationId, int accessLevel);
// The agent's program: supportAgentProgram() (core/users/login.h).
// Starts the agent detached, its arguments as a list (no shell). A copy that finds another
// running ends on its own lock, so this never looks for the agent among the processes.
// False when the program could not be started or the record has no ID.
bool StartSupportAgent(int computerNumber, int registrationId, int accessLevel);

// The club's web address as a link: only http and https (a text without a scheme is taken as
// http); nothing for an empty text or any other scheme.
std::optional<QUrl> webAddress(const QString& text);
// The club's page at the member portal: Parvolo + "/clubs/show/" + PVLNO; nothing without a
// portal number or with an address that is no https address.
std::optional<QUrl> portalClubAddress(const QString& parvolo, int pvlNo);

// The provinces of a country (ProvincesMulti, ID and name), or nothing when the country has
// no province choice. Belgium lists the French names when the language is French.
std::optional<std::vector<std::pair<int, QString>>> ProvinceChoices(TData& data, int country, const QString& language,
                                                                     bool wizard);
// The place of a post code in the country's post-code table (Belgium, Switzerland, Norway);
// nothing for another country or an unknown code.
std::optional<QString> PlaceOfPostCode(TData& data, int country, const QString& zip);
// The post-code tables that the workstation's post-code setting (PostCodes) opens: 1 the Dutch
// address tables, 2 Belgium's, 4 Luxembourg's, 5 Switzerland's, 6 Norway's, 7 Greece's; none
// for any other value (0, 3, ...).
QStringList PostCodeTablesOfSetting(int postCodes);

// The wizard's pages: 0 language and country, 1 club, 2 contact, 3 federation, 4 invoice
// address, 5 invoice data, 6..9 the creditor page of Belgium, the Netherlands, Switzerland,
// Norway, 10..13 the additional account.
namespace wizard {
inline constexpr int kPageCount = 14;
// The country a stored code counts as: a negative one as Belgium.
int effectiveCountry(int storedCountry);
// The pages Next walks through; the last one finishes. A country without its own pages walks
// through the common ones and finishes on the invoice data.
std::vector<int> pageOrder(int country);
struct Step {
    bool finish = false;  // Next on the last page: save, write the language, close
    int page = 0;         // the page to show otherwise
    bool lastPage = false; // the page shown is the last one (Next then reads "Finish")
};
Step next(int country, int page);
// Back: the entry before the page; from a page outside the order, the last page of the order
// before it.
int back(int country, int page);
// The field of page 5's collection edit: the Dutch and Norwegian contract number, else the
// club's account.
enum class CollectionField { IncassoNo, CompanyBankAccount };
CollectionField collectionField(int country);
// The language list: the shown name and the program's language name, in the list's order.
const std::vector<std::pair<QString, QString>>& languages();
// The program's language of a shown name; empty when it is not in the list.
QString languageOf(const QString& shownName);
// The list's row of a program's language (what the workstation works in); 0 when it is not in it.
int languageRow(const QString& language);
// Page 4's copy: the invoice address becomes the club's.
void copyClubAddressToInvoice(ClubRegistration& r);
}  // namespace wizard

}  // namespace vd
