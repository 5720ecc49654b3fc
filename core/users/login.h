#pragma once
// The login: who is logging in (service passwords, table login, staff card, swipe, code),
// filling the current user, the jobs that run at each login, where the program goes next, and
// program end. The login dialog (core/ui/login_form.h) is a thin form over this.
#include "core/users/current_user.h"
#include "core/users/data_corrections.h"
#include "core/base/startup_options.h"
#include "core/users/users.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class DatabaseAliases;
class IniFile;
class TData;
struct WorkstationSettings;

// The three service logins open fixed users that have no row in Users. Their passwords are
// settings of the installation, kept only as one-way hashes of the upper-cased password:
// section "ServiceLogins" of the workstation's ini file (keys Password1, Password2, Password3,
// DisplayName2, SupportMarker), each key falling back to the installation's defaults shipped
// as service_logins.ini in the data folder of the program. An empty password setting switches
// that login off.
struct ServiceLogins {
    QString passwordHash[3];
    QString secondDisplayName;
    int supportMarker = 0;  // Users.LeftAlign equal to it (and not 0) makes a service user

    static ServiceLogins load(const IniFile& workstation, const IniFile& shippedDefaults);
    // From the workstation's ini file and the shipped defaults.
    static ServiceLogins installation();
    // 1..3: the service login that the typed password opens; 0 for none.
    int match(const QString& typedPassword) const;
    // A new password for service login n (1..3), stored as its hash.
    static void storePassword(IniFile& ini, int n, const QString& password);
};
const ServiceLogins& serviceLogins();
void setServiceLogins(const ServiceLogins& logins);

// A swiped magnetic track: the digits from the last ';' (the first character when there is
// none) up to the first character at position 4 or later that is not a digit. 0 when there are
// no digits: ";0012345?" gives 12345, "%B123;999?" gives 0.
int ParseSwipeCode(const QString& text);
// The digits ParseSwipeCode reads, as text (a reader makes its own number of them).
QString SwipeCodeDigits(const QString& text);

// The longest swipe line a port keeps waiting for its line feed; a track is far shorter.
inline constexpr qsizetype kMaxSwipeLine = 256;

// Collects the bytes of the swipe port; a line feed ends a code. Bytes that pile up past
// kMaxSwipeLine without one are noise: they are dropped (with a log line).
class SwipeBuffer {
public:
    // The parsed code when `bytes` completed a swipe (the buffer is then emptied), else nothing.
    std::optional<int> feed(const QByteArray& bytes);
    QByteArray pending() const { return buffer_; }

private:
    QByteArray buffer_;
};

// What happens after a successful login.
enum class LoginRoute { MainWindow, Terminal, Cash };

// Where a terminal start goes: "C" and "X" the self check-in, "RES" and "Y" the client
// reservation kiosk, "SUNB" the sun-bed kiosk; the self check-in for anything else.
enum class TerminalScreen { SelfCheckin, ReservationKiosk, SunbedKiosk };
TerminalScreen terminalScreenFor(const QString& firstParameter);

// The exit status of a "cf" start: 0 when the repair ran to its end, else why it did not.
inline constexpr int kRepairExitDone = 0;
inline constexpr int kRepairExitFailed = 1;        // a database error ended it
inline constexpr int kRepairExitNoRight = 2;       // the user who logged in lacks its right
inline constexpr int kRepairExitNotConfirmed = 3;  // the question was answered No
inline constexpr int kRepairExitStopped = 4;       // stopped at its progress
inline constexpr int kRepairExitNotRun = 5;        // the login closed before anybody logged in, or no repair installed

// The moments of a login at which other subsystems run jobs of their own.
enum class LoginMoment {
    // Each login, terminals too, before anything is shown (payment methods, corrections).
    EveryLogin,
    // The main window's part of every login: the current member, the terminal flag, the module
    // visibility, the page-change handler, the serial reader ports.
    MainWindow,
    // Once-only jobs of a normal (not terminal) login.
    NormalLogin,
    // A normal login with the setting Reminder.
    DailyReminders,
    // A normal login with CashOpenLogin or "Cash", with a point of sale.
    CashSession,
    // Program end: the support agent, companion programs.
    ProgramEnd,
};

// The parts of a login that belong to screens and subsystems built elsewhere: job lists by
// moment, filled by the frame modules and run in the order they were added, and the screens a
// login may open instead of the main window. A screen that is not there is passed over (the
// login says so where the user asked for it).
struct LoginHooks {
    // A job gets the terminal flag of the login (false at the moments of a normal login and at
    // program end).
    using Job = std::function<void(bool terminal)>;
    void add(LoginMoment moment, Job job);
    void add(LoginMoment moment, std::function<void()> job);
    void run(LoginMoment moment, bool terminal = false) const;

    std::function<bool(TerminalScreen)> openTerminalScreen;  // false: not available
    std::function<bool()> openCashRegister;                  // false: not available
    // "cf": after the login, the contract repair with its questions; the program's exit status
    // (kRepairExit...). Empty: not available.
    std::function<int()> repairContractReservations;
    // The club registration form, shown modally at start while the club has no registration
    // (ClubRegistrationMissing); false: not available.
    std::function<bool()> showClubRegistration;
    // The federation timer's tick (the login form's TimerSBN, every 60 s from its start), told
    // whether the login form is shown (then nobody is logged in). Empty: the timer does not run.
    std::function<void(bool loginFormShown)> federationTimer;

private:
    std::map<LoginMoment, std::vector<Job>> jobs_;
};
LoginHooks& loginHooks();

struct LoginAttempt {
    bool ok = false;
    int message = 0;          // a refusal's message number; 0 for both fields empty
    int serviceLogin = 0;     // 1..3 for a service login
};

class LoginController {
public:
    LoginController(TData& data, StartupOptions options);

    const StartupOptions& options() const { return options_; }
    bool contractRepairStart() const { return options_.contractRepair; }

    // Service logins, then the table login. Fills CurrentUser() on success. Both fields empty
    // (after trimming): refused without a message; a wrong user or password: message 500.
    // A row that still held its password in the clear gets the hash on a successful login.
    // A terminal login (`terminal`) takes a service password too, and otherwise goes on with
    // the current user as it is.
    LoginAttempt checkCredentials(const QString& userName, const QString& password, bool terminal = false);
    // Staff card, swipe and code logins: the user is known without a password.
    std::optional<UserRecord> userForStaffCard(const QByteArray& cardBytes);
    std::optional<UserRecord> userForSwipe(int code);
    std::optional<UserRecord> userForCode(const QString& code);
    // A code that is the user's own number (a staff key carries it, and numbers are no secret)
    // names him but logs nobody in: his password is asked.
    static bool codeNeedsPassword(const UserRecord& user, const QString& code);
    void fillFromUser(const UserRecord& user);

    // After every login, terminals included: the federation functions are switched on (the
    // master settings may switch them off again), then the jobs of LoginMoment::EveryLogin,
    // then the once-only corrections of every login.
    void runLoginJobs(bool terminal);
    // A terminal login: level 1.
    void applyTerminalLogin();
    // Where the login goes next.
    LoginRoute route(bool terminal) const;
    // What the login dialog shows while the once-only corrections run.
    void setCorrectionDisplay(CorrectionDisplay display) { correctionDisplay_ = std::move(display); }
    // The further jobs of a normal (not terminal) login: first the once-only corrections of a
    // normal login.
    void runNormalLoginJobs();

    // Reads the workstation's ini file into ws(). The program does so before it makes the main
    // window, whose pages read the settings as they are made; prepareAtStart reads the file
    // only when this has not run.
    void readSettings();
    // At start, before anybody logs in: the workstation settings (unless read already), the
    // program folders, the version number in the club record, the day points, the links to the
    // external fitness programs (ws().PCLinked, FSLinked) and this workstation's support row
    // with its ini copy.
    void prepareAtStart();
    // Where the desktop database aliases of the external fitness programs are looked up (the
    // system's by default).
    void setDatabaseAliases(const DatabaseAliases& aliases) { aliases_ = &aliases; }
    bool dayPointsDefined() const { return dayPointsDefined_; }
    // At program end: the planner scale goes back to the ini file, the user's login-history
    // row gets its log-off, the current user is freed.
    void programEnd();

    // The login history: a row for the current user once he is logged in (a row still open
    // from an earlier login is closed first), and its log-off when he leaves the main window.
    // A failing write is logged and the login goes on: the history never keeps anybody out.
    void recordLogin();
    void recordLogoff();
    int loginHistoryId() const { return historyId_; }

private:
    TData& data_;
    int historyId_ = 0;  // the open login-history row of this workstation, 0 when none
    StartupOptions options_;
    const DatabaseAliases* aliases_ = nullptr;
    CorrectionDisplay correctionDisplay_;
    bool dayPointsDefined_ = false;
    bool settingsRead_ = false;
};

// Whether the members tables of the two external fitness programs can be reached. With
// LinkToPC on, an empty DirLinkPC links through the ODBC data source "SPortDB" (when it is
// defined), any other DirLinkPC when "members.adt" lies in it; then a DirLinkPC longer
// than 3 characters links in any case. LinkToFS, DirLinkFS and the alias "FitSys" the same,
// without the length rule.
struct ExternalProgramLinks {
    bool PCLinked = false;
    bool FSLinked = false;
};
ExternalProgramLinks CheckExternalProgramLinks(const WorkstationSettings& settings, const DatabaseAliases& aliases);

// The club's own registration record (the row the program reads, TData::registrationRowId),
// with the first row of Sites, whose member-portal address is edited and saved with it.
struct ClubRegistration {
    QString Name;
    QString Address;
    QString ZipCode;
    QString City;
    QString Phone;
    QString Email;
    int CountryCode = 0;
    QString FAX;
    QString URL;
    QString Contact;
    QString ContPhone;
    QString OwnersName;
    QString OwnersPhone;
    QString CompanyName;
    QString CompanyAddress;
    QString CompanyZip;
    QString CompanyCity;
    int Province = 0;
    QString CompanyVatNo;
    QString Bank;
    QString BankShortName;
    // The bank and creditor identities the direct-debit files read.
    QString CompanyBankAccount;
    QString IncassoNo;
    QString DOMID;
    QString IBAN;
    QString SWIFT;
    QString RegNo;
    QString InstCode;
    QString CustomerUnitID;
    QString ESRPartyNumber;
    QString LSVRefNr;
    QString LSVRefNr9;
    QString DDAccountNo;
    QString LSVRefType;
    QString KRBEmail;
    int ClubGroupNr = 0;  // 0: none
    int UplStatus = 0;
    bool Central = false;
    QString SupNo;
    int PVLNO = 0;  // 0: the club is not yet at the member portal
    QString PVLUser;
    QString PVLPassword;  // in the clear here; stored protected
    int ID = 0;           // the stored row's key; 0 while there is none
    QString Parvolo;      // Sites: the member portal's base address
    // The master settings' fields of the row: the card code limits of the swipe readers (up to
    // 24 digits each) and whether the payments overview hides payments in positions 21 and up.
    QString L1;
    QString L2;
    bool S7 = false;
};
// True when the club has no registration row or its row has no name.
bool ClubRegistrationMissing(TData& data);
// The row of club `clubId` (its ID), or with 0 the own row; an empty record when there is none.
ClubRegistration LoadClubRegistration(TData& data, int clubId = 0);
// Writes the fields that differ from `loaded` (what the form showed) into the row of club
// `clubId`, or with 0 into the own row, made when there is none (its ID: TSClubID in TS
// multi-club mode, else 1); a club row that is gone (another desk deleted it) is not made again
// and the save throws. In one transaction, with the program's version text. Every save sets LSVRefType to "A"; the portal
// password is written protected, and one an older program kept in the clear is protected now.
// The member portal's address goes into the first row of Sites (made when there is none).
// Returns the row's ID.
int StoreClubRegistration(TData& data, const ClubRegistration& loaded, const ClubRegistration& edited, int clubId = 0);
// The countries to choose from: ID and the name in `language` (English where it has none),
// by name.
std::vector<std::pair<int, QString>> CountryChoices(TData& data, const QString& language);

// The clubs list of a multi-club installation: a new club's row (the number after the highest,
// drawn by the insert; not the central club), and a club's row deleted (true when one was).
// The federation's part of the club's own registration row.
struct RegistrationFederation {
    int clubGroupNr = 0;   // the club's number at the federation
    QString krbEmail;      // the federation's address
    int uplStatus = 0;     // 2 once the club's data are queued
    int clubId = 0;        // the club's company number at the central station; 0 until answered
    QString centralKey;    // the central station's public key, bound by its first answer
};
RegistrationFederation LoadRegistrationFederation(TData& data);
// Inside the caller's transaction when one is open. The claim of the club's data for the
// federation: UplStatus to 2 while it is below 2; false when it was at 2 already (queued once).
bool ClaimRegistrationClubDataUpload(TData& data);
// The club's company number at the central station (ClubID).
void StoreRegistrationFederationClub(TData& data, int clubId);
// Binds the central station's key while none is bound; true when the row holds that key now.
bool BindRegistrationCentralKey(TData& data, const QString& key);
// The whole own row, every column under its declared name, for the club's data set; the
// member portal's password is left out.
QVariantMap RegistrationRowForFederation(TData& data);

int AddClubRegistration(TData& data);
bool DeleteClubRegistration(TData& data, int id);

// This workstation's row in SuppComp, with the ini file's text (secrets in protected form).
void StoreSupportRow(TData& data, int computerNumber, const QStringList& args, const QString& iniText);
// The ini file's text in this workstation's row in SuppComp (the row is made when missing).
void StoreIniInSupportRow(TData& data, int computerNumber, const QString& iniText);
// The ini text the support site keeps for a workstation, in its SuppComp row's IniIn; false when
// the workstation has no row (none is made for it).
bool StoreReceivedIniInSupportRow(TData& data, int computerNumber, const QString& iniText);
// The support agent's heartbeat while it is the installation's communicator (SuppComp.LastLogin).
void TouchSupportLogin(TData& data, int computerNumber);
// The workstation's id at the support site (SuppComp.IDCentral), as the site gave it.
void StoreSupportComputerId(TData& data, int computerNumber, const QString& computerId);
// What the member portal answered for the club `registrationId` (post_club): its portal number,
// with federation data also the registration state 2 and the federation club; its log-in when
// given (the password stored protected).
struct ClubPortalAnswer {
    int pvlNo = 0;
    std::optional<int> federationClubId;  // set: UplStatus 2 and ClubID
    QString userName, password;           // empty user name: the log-in stays
};
void StoreClubPortalAnswer(TData& data, int registrationId, const ClubPortalAnswer& answer);
// The support agent's program: "velhelp" beside this program, unless set or named by
// $VELDESK_AGENT (tests set a stand-in).
QString supportAgentProgram();
void setSupportAgentProgram(const QString& path);
// Starts the agent at the desk's start, detached and hidden, with the workstation number, the
// club's registration number and "1" as a list (no shell): not without a registration number,
// nor while an agent holds its lock in `runtimeFolder`. True when started.
bool StartSupportAgentOnce(int computerNumber, int registrationId, const QString& runtimeFolder);
// The program's version text in the club record.
void StoreVersionNumber(TData& data, const QString& version);
// The club record's one-time run of corrected payments claimed: its state BkSt moves from 1 to 2
// in the statement that checks it, so only one workstation runs it. True when this call did.
bool ClaimCorrectedPaymentsRun(TData& data);
// The club record's one-time due dating of undated payment rows claimed: its Corr2 becomes true
// in the statement that checks it, so only one workstation runs it; inside the run's own
// transaction, so a run that fails leaves it to the next login. True when this call did.
bool ClaimPaymentRowDatingRun(TData& data);
// The club record's one-time link of reservations to inscriptions claimed: its ResRecalc moves
// from 0 to 1 in the statement that checks it, inside the run's own transaction, so only one
// workstation runs it and a run that fails or is stopped leaves it to the next login. True when
// this call did.
bool ClaimReservationRelinkRun(TData& data);

// The club row that holds the installation's once-only correction flags: its first, also when
// the database holds several clubs; 0 without one.
int CorrectionFlagsRowId(const TData& data);
// The club record's flag of a once-only correction claimed: it moves from its initial value
// (0 or false; empty counts as initial) to done (1 or true) in the statement that checks it, so
// of two workstations one claims it. Run it first inside the correction's transaction: a
// correction that fails then leaves the flag to the next login. True when this call did.
bool ClaimCorrectionFlag(TData& data, CorrectionSlot slot);
// Every correction flag at done: a club row made by this program has no old data to repair.
QVariantMap CorrectionFlagsDone();

}  // namespace vd
