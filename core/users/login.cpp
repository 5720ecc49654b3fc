#include "core/users/login.h"

#include "core/base/app_paths.h"
#include "core/base/languages.h"
#include "core/base/program_version.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/base/ini_file.h"
#include "core/users/login_history.h"
#include "core/users/rights.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/users_log.h"
#include "platform/database_aliases.h"
#include "platform/instance_guard.h"
#include "platform/secret_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSqlQuery>
#include <QSysInfo>
#include <algorithm>
#include <stdexcept>

namespace vd {

namespace {
const QString kSection = QStringLiteral("ServiceLogins");

ServiceLogins& installedLogins() {
    static ServiceLogins logins = ServiceLogins::installation();
    return logins;
}
}  // namespace

ServiceLogins ServiceLogins::load(const IniFile& workstation, const IniFile& shippedDefaults) {
    auto value = [&](const QString& key) {
        if (auto v = workstation.value(kSection, key)) return *v;
        return shippedDefaults.value(kSection, key).value_or(QString());
    };
    ServiceLogins s;
    for (int i = 0; i < 3; ++i) s.passwordHash[i] = value(QStringLiteral("Password%1").arg(i + 1)).trimmed();
    s.secondDisplayName = value(QStringLiteral("DisplayName2"));
    s.supportMarker = parseIniInteger(value(QStringLiteral("SupportMarker"))).value_or(0);
    return s;
}

ServiceLogins ServiceLogins::installation() {
    return load(IniFile::load(iniFilePath()), IniFile::load(shippedDataFolder() + QStringLiteral("service_logins.ini")));
}

int ServiceLogins::match(const QString& typedPassword) const {
    if (typedPassword.isEmpty()) return 0;
    for (int i = 0; i < 3; ++i)
        if (isPasswordHash(passwordHash[i]) && matchPassword(passwordHash[i], typedPassword) == PasswordMatch::Hash)
            return i + 1;
    return 0;
}

void ServiceLogins::storePassword(IniFile& ini, int n, const QString& password) {
    if (n < 1 || n > 3) return;
    ini.setValue(kSection, QStringLiteral("Password%1").arg(n), password.isEmpty() ? QString() : hashPassword(password));
}

const ServiceLogins& serviceLogins() { return installedLogins(); }
void setServiceLogins(const ServiceLogins& logins) { installedLogins() = logins; }

QString SwipeCodeDigits(const QString& text) {
    qsizetype start = text.lastIndexOf(QLatin1Char(';'));
    if (start < 0) start = 0;
    QString digits;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (i + 1 >= 4 && !digit) break;  // positions counted from 1 in the whole text
        if (digit) digits += c;
    }
    return digits;
}

int ParseSwipeCode(const QString& text) {
    const QString digits = SwipeCodeDigits(text);
    bool ok = false;
    const int code = digits.toInt(&ok);
    return ok ? code : 0;
}

std::optional<int> SwipeBuffer::feed(const QByteArray& bytes) {
    buffer_ += bytes;
    if (buffer_.size() > kMaxSwipeLine) {
        qCWarning(lcUsers) << "swipe line of" << buffer_.size() << "bytes dropped";
        buffer_.clear();
        return std::nullopt;
    }
    if (buffer_.isEmpty() || buffer_.back() != '\n') return std::nullopt;
    const int code = ParseSwipeCode(QString::fromLatin1(buffer_));
    buffer_.clear();
    return code;
}

TerminalScreen terminalScreenFor(const QString& first) {
    if (first == QLatin1String("RES") || first == QLatin1String("Y")) return TerminalScreen::ReservationKiosk;
    if (first == QLatin1String("SUNB")) return TerminalScreen::SunbedKiosk;
    return TerminalScreen::SelfCheckin;
}

void LoginHooks::add(LoginMoment moment, Job job) {
    if (job) jobs_[moment].push_back(std::move(job));
}

void LoginHooks::add(LoginMoment moment, std::function<void()> job) {
    if (job) add(moment, Job([job = std::move(job)](bool) { job(); }));
}

void LoginHooks::run(LoginMoment moment, bool terminal) const {
    const auto it = jobs_.find(moment);
    if (it == jobs_.end()) return;
    // A copy: a job may add further jobs for a later login.
    const std::vector<Job> jobs = it->second;
    for (const Job& job : jobs) job(terminal);
}

LoginHooks& loginHooks() {
    static LoginHooks hooks;
    return hooks;
}

LoginController::LoginController(TData& data, StartupOptions options) : data_(data), options_(std::move(options)) {}

namespace {
void fillServiceUser(int login) {
    TUser& u = CurrentUser();
    u.Number = 0;
    u.Password.clear();
    u.LoginTime = QDateTime(QDate::currentDate(), QTime(0, 0));
    u.ManageItem = AllRightsString();
    u.ManageItem1 = AllRightsString();
    u.AgendaAccess = 2;
    u.ServiceLogin = login;
    switch (login) {
    case 1:
        u.Name = QStringLiteral("Vlmo support");
        u.DisplayName = QStringLiteral("Administrator");
        u.AccessLevel = 7;
        u.ServiceUser = true;
        break;
    case 2:
        u.Name = QStringLiteral("Vlmo support");
        u.DisplayName = serviceLogins().secondDisplayName;
        u.AccessLevel = 4;
        u.ServiceUser = true;
        break;
    default:
        u.Name = QStringLiteral("Support");
        u.DisplayName = QStringLiteral("Supp.Team");
        u.AccessLevel = 4;
        u.ServiceUser = false;
        break;
    }
}
}  // namespace

void LoginController::fillFromUser(const UserRecord& row) {
    TUser& u = CurrentUser();
    u.Number = quint16(row.Number);
    u.Name = row.Name;
    u.Password.clear();
    u.AccessLevel = quint8(qBound(0, row.AccessLevel, 255));
    u.LoginTime = QDateTime::currentDateTime();
    u.ManageItem = row.ManageItem.left(kRightsLength);
    u.ManageItem1 = row.ManageItem1.left(kRightsLength);
    const int marker = serviceLogins().supportMarker;
    u.ServiceUser = marker != 0 && row.LeftAlign == marker;
    u.AgendaAccess = row.AgendaAccess;
    u.Department = row.Department;
    u.ServiceLogin = 0;
}

LoginAttempt LoginController::checkCredentials(const QString& userName, const QString& password, bool terminal) {
    LoginAttempt a;
    if (const int service = serviceLogins().match(password)) {
        fillServiceUser(service);
        a.ok = true;
        a.serviceLogin = service;
        return a;
    }
    if (terminal) {
        a.ok = true;
        return a;
    }
    if (userName.trimmed().isEmpty() && password.trimmed().isEmpty()) return a;  // no message
    a.message = 500;
    if (const std::optional<UserRecord> row = findUserByLogin(data_, userName, password)) {
        fillFromUser(*row);
        a.ok = true;
        a.message = 0;
    }
    return a;
}

std::optional<UserRecord> LoginController::userForStaffCard(const QByteArray& cardBytes) {
    const std::optional<quint16> number = staffCardUserNumber(cardBytes);
    if (!number) return std::nullopt;
    return findUserByNumber(data_, *number);
}

std::optional<UserRecord> LoginController::userForSwipe(int code) {
    if (code == 0) return std::nullopt;
    return findUserByCode(data_, QString::number(code));
}

std::optional<UserRecord> LoginController::userForCode(const QString& code) { return findUserByCode(data_, code); }

bool LoginController::codeNeedsPassword(const UserRecord& user, const QString& code) { return codeIsUserNumber(user, code); }

void LoginController::runLoginJobs(bool terminal) {
    // The federation functions follow the workstation's federation switch (on unless it is
    // switched off); a job of the master settings may switch them off again.
    data_.FederationModule = ws().KRB;
    loginHooks().run(LoginMoment::EveryLogin, terminal);
    dataCorrections().run(data_, CorrectionMoment::EveryLogin, correctionDisplay_);
}

void LoginController::applyTerminalLogin() { CurrentUser().AccessLevel = 1; }

LoginRoute LoginController::route(bool terminal) const {
    if (terminal) return LoginRoute::Terminal;
    if (options_.cashMode) return LoginRoute::Cash;
    return LoginRoute::MainWindow;
}

void LoginController::runNormalLoginJobs() {
    dataCorrections().run(data_, CorrectionMoment::NormalLogin, correctionDisplay_);
    const LoginHooks& h = loginHooks();
    h.run(LoginMoment::NormalLogin);
    if (ws().Reminder) h.run(LoginMoment::DailyReminders);
    if ((ws().CashOpenLogin || options_.cashMode) && ws().Pos > 0) h.run(LoginMoment::CashSession);
}

RegistrationFederation LoadRegistrationFederation(TData& data) {
    RegistrationFederation out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ClubGroupNr, KRBEmail, UplStatus, ClubID, FedCentralKey FROM Registration WHERE ID = ?"),
                          {data.registrationRowId()});
    if (!q.next()) return out;
    out.clubGroupNr = q.value(0).toInt();
    out.krbEmail = q.value(1).toString();
    out.uplStatus = q.value(2).toInt();
    out.clubId = q.value(3).toInt();
    out.centralKey = q.value(4).toString();
    return out;
}

bool ClaimRegistrationClubDataUpload(TData& data) {
    const int n = execSql(data.database(), QStringLiteral("UPDATE Registration SET UplStatus = 2 WHERE ID = ? AND COALESCE(UplStatus, 0) < 2"),
                          {data.registrationRowId()})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("Registration"));
    return n > 0;
}

void StoreRegistrationFederationClub(TData& data, int clubId) {
    execSql(data.database(), QStringLiteral("UPDATE Registration SET ClubID = ? WHERE ID = ?"), {clubId, data.registrationRowId()});
    data.notifyChanged(QStringLiteral("Registration"));
}

bool BindRegistrationCentralKey(TData& data, const QString& key) {
    if (key.isEmpty()) return false;
    const int id = data.registrationRowId();
    execSql(data.database(),
            QStringLiteral("UPDATE Registration SET FedCentralKey = ? WHERE ID = ? AND (FedCentralKey IS NULL OR FedCentralKey = '')"),
            {key, id});
    data.notifyChanged(QStringLiteral("Registration"));
    return scalar(data.database(), QStringLiteral("SELECT FedCentralKey FROM Registration WHERE ID = ?"), {id}).toString() == key;
}

QVariantMap RegistrationRowForFederation(TData& data) {
    const std::vector<QVariantMap> rows =
        selectRows(data, QStringLiteral("Registration"), QStringLiteral("ID = ?"), {data.registrationRowId()});
    if (rows.empty()) return {};
    QVariantMap row = rows.front();
    for (auto it = row.begin(); it != row.end();) {
        if (it.key().compare(QLatin1String("PVLPassword"), Qt::CaseInsensitive) == 0) it = row.erase(it);
        else ++it;
    }
    return row;
}

void StoreVersionNumber(TData& data, const QString& version) {
    const int id = data.registrationRowId();
    execSql(data.database(), QStringLiteral("UPDATE Registration SET VerNo = ? WHERE ID = ?"), {version, id});
}

bool ClaimCorrectedPaymentsRun(TData& data) {
    const int id = data.registrationRowId();
    return execSql(data.database(), QStringLiteral("UPDATE Registration SET BkSt = 2 WHERE ID = ? AND BkSt = 1"), {id})
               .numRowsAffected() > 0;
}

bool ClaimPaymentRowDatingRun(TData& data) { return ClaimCorrectionFlag(data, CorrectionSlot::Corr2); }

bool ClaimReservationRelinkRun(TData& data) { return ClaimCorrectionFlag(data, CorrectionSlot::ResRecalc); }

namespace {
// The flags declared as Booleans; the others are integers 0 -> 1.
bool booleanCorrectionFlag(CorrectionSlot slot) {
    switch (slot) {
    case CorrectionSlot::Corr8:
    case CorrectionSlot::Corr2:
    case CorrectionSlot::Corr3:
    case CorrectionSlot::Corr5:
        return true;
    default:
        return false;
    }
}
}  // namespace

int CorrectionFlagsRowId(const TData& data) {
    // The installation's first club row, also where one database holds several clubs: the
    // repairs change the rows of every club, so they run once for all of them.
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT MIN(ID) FROM Registration"));
    return v.isNull() ? 0 : v.toInt();
}

bool ClaimCorrectionFlag(TData& data, CorrectionSlot slot) {
    const int id = CorrectionFlagsRowId(data);
    // The column comes from the fixed list of slots, its values are the two literals of its kind.
    const QString column = data.dialect().ident(CorrectionFlagName(slot));
    const bool boolean = booleanCorrectionFlag(slot);
    const QString done = boolean ? data.dialect().boolLiteral(true) : QStringLiteral("1");
    const QString initial = boolean ? data.dialect().boolLiteral(false) : QStringLiteral("0");
    const QString sql = QStringLiteral("UPDATE Registration SET %1 = %2 WHERE ID = ? AND COALESCE(%1, %3) = %3").arg(column, done, initial);
    const int n = execSql(data.database(), sql, {id}).numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("Registration"));
    return n > 0;
}

QVariantMap CorrectionFlagsDone() {
    QVariantMap values;
    for (int i = 0; i < kCorrectionSlots; ++i) {
        const auto slot = CorrectionSlot(i);
        values.insert(CorrectionFlagName(slot), booleanCorrectionFlag(slot) ? QVariant(true) : QVariant(1));
    }
    return values;
}

void StoreSupportRow(TData& data, int computerNumber, const QStringList& args, const QString& iniText) {
    QString ip;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback() || a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        ip = a.toString();
        break;
    }
    QString lastPars;
    for (const QString& a : args) lastPars += a + QLatin1Char(' ');
    QStringList cols = {QStringLiteral("IdVelm"), QStringLiteral("Name"), QStringLiteral("IPAddress"), QStringLiteral("LastPars"),
                        QStringLiteral("CommandStamp")};
    QVariantList values = {computerNumber, QSysInfo::machineHostName(), ip, lastPars, QDateTime::currentDateTime()};
    // Without an ini file the copy kept from before stays.
    if (!iniText.isNull()) {
        cols.append(QStringLiteral("Ini"));
        values.append(iniText);
    }
    execSql(data.database(), data.dialect().upsert(QStringLiteral("SuppComp"), cols, {QStringLiteral("IdVelm")}), values);
    data.notifyChanged(QStringLiteral("SuppComp"));
}

void StoreIniInSupportRow(TData& data, int computerNumber, const QString& iniText) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("UPDATE SuppComp SET Ini = ? WHERE IdVelm = ?"),
                          {iniText, computerNumber});
    if (q.numRowsAffected() <= 0) {
        StoreSupportRow(data, computerNumber, {}, iniText);
        return;
    }
    data.notifyChanged(QStringLiteral("SuppComp"));
}

bool StoreReceivedIniInSupportRow(TData& data, int computerNumber, const QString& iniText) {
    const int n = execSql(data.database(), QStringLiteral("UPDATE SuppComp SET IniIn = ? WHERE IdVelm = ?"), {iniText, computerNumber})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("SuppComp"));
    return n > 0;
}

void TouchSupportLogin(TData& data, int computerNumber) {
    // The database's clock: every workstation's heartbeat is measured against the one clock,
    // whatever its own clock or its session's time zone says.
    execSql(data.database(), QStringLiteral("UPDATE SuppComp SET LastLogin = %1 WHERE IdVelm = ?").arg(data.dialect().clockTimestamp()),
            {computerNumber});
    data.notifyChanged(QStringLiteral("SuppComp"));
}

void StoreSupportComputerId(TData& data, int computerNumber, const QString& computerId) {
    execSql(data.database(), QStringLiteral("UPDATE SuppComp SET IDCentral = ? WHERE IdVelm = ?"), {computerId, computerNumber});
    data.notifyChanged(QStringLiteral("SuppComp"));
}

void StoreClubPortalAnswer(TData& data, int registrationId, const ClubPortalAnswer& answer) {
    QVariantMap fields{{QStringLiteral("PVLNO"), answer.pvlNo}};
    if (answer.federationClubId) {
        fields.insert(QStringLiteral("UplStatus"), 2);
        fields.insert(QStringLiteral("ClubID"), *answer.federationClubId);
    }
    if (!answer.userName.isEmpty()) {
        fields.insert(QStringLiteral("PVLUser"), answer.userName);
        fields.insert(QStringLiteral("PVLPassword"),
                      answer.password.isEmpty() ? QString() : SecretStore::installation().protect(answer.password));
    }
    updateRows(data, QStringLiteral("Registration"), fields, QStringLiteral("ID = ?"), {registrationId});
}

namespace {
QString& agentProgramOverride() {
    static QString path;
    return path;
}
}  // namespace

QString supportAgentProgram() {
    if (!agentProgramOverride().isEmpty()) return agentProgramOverride();
    const QString named = qEnvironmentVariable("VELDESK_AGENT");
    if (!named.isEmpty()) return named;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velhelp");
}

void setSupportAgentProgram(const QString& path) { agentProgramOverride() = path; }

bool StartSupportAgentOnce(int computerNumber, int registrationId, const QString& runtimeFolder) {
    if (registrationId <= 0) return false;
    const QString lockFile = InstanceGuard::agentLockFile(runtimeFolder);
    if (lockFile.isEmpty() || InstanceGuard::heldElsewhere(lockFile)) return false;
    const QString program = supportAgentProgram();
    // The agent's window starts hidden: "1" says so, as every start by the desk does. It works on
    // this program's folders (the club's files, its ini file, the lock and the message sockets).
    QProcess agent;
    agent.setProgram(program);
    agent.setArguments({QString::number(computerNumber), QString::number(registrationId), QStringLiteral("1")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELDESK_HOME"), programFolder());
    env.insert(QStringLiteral("VELDESK_INI"), iniFilePath());
    // A runtime folder other than the system's (set for this program) is the agent's too.
    if (withSlash(runtimeFolder) != withSlash(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    agent.setProcessEnvironment(env);
    // Detached, it keeps none of this program's standard streams: a pipe it held open would keep
    // whoever reads this program's output waiting for as long as the agent runs.
    agent.setStandardInputFile(QProcess::nullDevice());
    agent.setStandardOutputFile(QProcess::nullDevice());
    agent.setStandardErrorFile(QProcess::nullDevice());
    if (!agent.startDetached()) {
        qCWarning(lcUsers).noquote() << "the support agent could not be started:" << program;
        return false;
    }
    return true;
}

void LoginController::readSettings() {
    loadWorkstationSettings(options_.args);
    data_.setTerminalServerClub(ws().TSClubID_g, ws().TSMulticlub);
    settingsRead_ = true;
}

void LoginController::prepareAtStart() {
    if (!settingsRead_) readSettings();
    for (const char* folder : {"KRBImportFiles", "KRBExportFiles", "KRBOut", "KRBOutCentral", "VM0773", "VM0770", "VM0779", "VM0789", "ProdPictures",
                               "LinkedDocsGroups", "MailDocs"})
        QDir().mkdir(data_.AppDir + QString::fromLatin1(folder));  // one level; a failure is passed over
    StoreVersionNumber(data_, QString::fromLatin1(kVersionText));
    dayPointsDefined_ = ws().pointsRate > 0 &&
                        scalar(data_.database(), QStringLiteral("SELECT 1 FROM DaysPoints WHERE Points > 0")).isValid();
    // A link that cannot be checked is no link; the start goes on.
    try {
        const ExternalProgramLinks links = CheckExternalProgramLinks(ws(), aliases_ ? *aliases_ : systemDatabaseAliases());
        ws().PCLinked = links.PCLinked;
        ws().FSLinked = links.FSLinked;
    } catch (const std::exception& e) {
        qCWarning(lcUsers).noquote() << "the links to the external fitness programs could not be checked:" << e.what();
        ws().PCLinked = false;
        ws().FSLinked = false;
    }
    QString iniText;
    if (QFile::exists(iniFilePath()))
        iniText = iniTextWithoutSecrets(IniFile::load(iniFilePath()).toText());
    StoreSupportRow(data_, ws().ComputerNumber, options_.args, iniText);
    // The club's agent on this workstation, once: not without a registration number, nor when
    // one already runs.
    try {
        const int registrationId = data_.registrationRowId();
        if (registrationId > 0) StartSupportAgentOnce(ws().ComputerNumber, registrationId, runtimeFolder());
    } catch (const DbError& e) {
        qCWarning(lcUsers).noquote() << "the support agent was not started, the club record could not be read:" << e.logText();
    }
    // Nobody is logged in here before this start's first login: a row still open is from a run
    // that ended without its log-off.
    try {
        if (const int n = CloseOpenLogins(data_, ws().ComputerNumber))
            qCInfo(lcUsers).noquote() << n << "login(s) of an earlier run without a log-off were closed at this start";
    } catch (const DbError& e) {
        qCWarning(lcUsers).noquote() << "the open logins of an earlier run could not be closed:" << e.logText();
    }
}

void LoginController::recordLogin() {
    recordLogoff();
    const TUser& u = CurrentUser();
    try {
        historyId_ = RecordLogon(data_, u.Number, u.Name, ws().ComputerNumber);
    } catch (const DbError& e) {
        qCWarning(lcUsers).noquote() << "the login could not be written to the login history:" << e.logText();
    }
}

void LoginController::recordLogoff() {
    if (historyId_ <= 0) return;
    const int id = historyId_;
    historyId_ = 0;
    try {
        RecordLogoff(data_, id);
    } catch (const DbError& e) {
        qCWarning(lcUsers).noquote() << "the log-off could not be written to the login history:" << e.logText();
    }
}

void LoginController::programEnd() {
    recordLogoff();
    storeSettingsAtProgramEnd();
    loginHooks().run(LoginMoment::ProgramEnd);
    CurrentUser() = TUser();
}

namespace {
// A program's members table lies in `folder` (the file name in any case, as copied from Windows).
bool membersTableIn(const QString& folder) {
    return !QDir(folder).entryList({QStringLiteral("members.adt")}, QDir::Files).isEmpty();
}

bool linked(bool on, const QString& folder, const QString& alias, const DatabaseAliases& aliases) {
    if (!on) return false;
    if (folder.isEmpty()) return !aliases.pathOf(alias).isEmpty();
    return membersTableIn(folder);
}
}  // namespace

ExternalProgramLinks CheckExternalProgramLinks(const WorkstationSettings& s, const DatabaseAliases& aliases) {
    ExternalProgramLinks links;
    links.PCLinked = linked(s.LinkToPC, s.DirLinkPC, QStringLiteral("SPortDB"), aliases);
    // A folder named at some length counts as a link of the first program, switched on or not.
    if (s.DirLinkPC.size() > 3) links.PCLinked = true;
    links.FSLinked = linked(s.LinkToFS, s.DirLinkFS, QStringLiteral("FitSys"), aliases);
    return links;
}

namespace {
namespace reg = tbl::Registration;

// The record's stored fields: text, number and flag members by their column.
struct RegistrationField {
    const ColumnName* column;
    QString ClubRegistration::*text = nullptr;
    int ClubRegistration::*number = nullptr;
    bool ClubRegistration::*flag = nullptr;
};
using R = ClubRegistration;
const std::vector<RegistrationField>& registrationFields() {
    static const std::vector<RegistrationField> fields = {
        {&reg::Name, &R::Name},
        {&reg::Address, &R::Address},
        {&reg::ZipCode, &R::ZipCode},
        {&reg::City, &R::City},
        {&reg::Phone, &R::Phone},
        {&reg::Email, &R::Email},
        {&reg::CountryCode, nullptr, &R::CountryCode},
        {&reg::FAX, &R::FAX},
        {&reg::URL, &R::URL},
        {&reg::Contact, &R::Contact},
        {&reg::ContPhone, &R::ContPhone},
        {&reg::OwnersName, &R::OwnersName},
        {&reg::OwnersPhone, &R::OwnersPhone},
        {&reg::CompanyName, &R::CompanyName},
        {&reg::CompanyAddress, &R::CompanyAddress},
        {&reg::CompanyZip, &R::CompanyZip},
        {&reg::CompanyCity, &R::CompanyCity},
        {&reg::Province, nullptr, &R::Province},
        {&reg::CompanyVatNo, &R::CompanyVatNo},
        {&reg::Bank, &R::Bank},
        {&reg::BankShortName, &R::BankShortName},
        {&reg::CompanyBankAccount, &R::CompanyBankAccount},
        {&reg::IncassoNo, &R::IncassoNo},
        {&reg::DOMID, &R::DOMID},
        {&reg::IBAN, &R::IBAN},
        {&reg::SWIFT, &R::SWIFT},
        {&reg::RegNo, &R::RegNo},
        {&reg::InstCode, &R::InstCode},
        {&reg::CustomerUnitID, &R::CustomerUnitID},
        {&reg::ESRPartyNumber, &R::ESRPartyNumber},
        {&reg::LSVRefNr, &R::LSVRefNr},
        {&reg::LSVRefNr9, &R::LSVRefNr9},
        {&reg::DDAccountNo, &R::DDAccountNo},
        {&reg::LSVRefType, &R::LSVRefType},
        {&reg::KRBEmail, &R::KRBEmail},
        {&reg::ClubGroupNr, nullptr, &R::ClubGroupNr},
        {&reg::UplStatus, nullptr, &R::UplStatus},
        {&reg::Central, nullptr, nullptr, &R::Central},
        {&reg::SupNo, &R::SupNo},
        {&reg::PVLNO, nullptr, &R::PVLNO},
        {&reg::PVLUser, &R::PVLUser},
        {&reg::PVLPassword, &R::PVLPassword},
        {&reg::L1, &R::L1},
        {&reg::L2, &R::L2},
        {&reg::S7, nullptr, nullptr, &R::S7},
    };
    return fields;
}

QVariant fieldValue(const RegistrationField& f, const ClubRegistration& r) {
    if (f.text) return r.*f.text;
    if (f.number) return r.*f.number;
    return r.*f.flag;
}

// The row the program reads as the club's (TData::registrationRowId): the club's own in TS
// multi-club mode, else the first.
std::optional<QVariantMap> ownRegistrationRow(TData& data) {
    const QString id = data.dialect().ident(reg::ID);
    std::vector<QVariantMap> rows = data.TSMultiClub ? selectRows(data, reg::TABLE, id + QStringLiteral(" = ?"), {data.TSClubID})
                                                     : selectRows(data, reg::TABLE, QString(), {}, id);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// The row of club `clubId`, or with 0 the own row.
std::optional<QVariantMap> registrationRow(TData& data, int clubId) {
    if (clubId <= 0) return ownRegistrationRow(data);
    std::vector<QVariantMap> rows = selectRows(data, reg::TABLE, data.dialect().ident(reg::ID) + QStringLiteral(" = ?"), {clubId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

QString sitesParvolo(TData& data) {
    const std::vector<QVariantMap> sites = selectRows(data, tbl::Sites::TABLE, QString(), {});
    return sites.empty() ? QString() : valueOf(sites.front(), tbl::Sites::Parvolo).toString();
}
}  // namespace

bool ClubRegistrationMissing(TData& data) {
    const std::optional<QVariantMap> row = ownRegistrationRow(data);
    return !row || valueOf(*row, reg::Name).toString().trimmed().isEmpty();
}

ClubRegistration LoadClubRegistration(TData& data, int clubId) {
    ClubRegistration r;
    r.Parvolo = sitesParvolo(data);
    const std::optional<QVariantMap> row = registrationRow(data, clubId);
    if (!row) return r;
    for (const RegistrationField& f : registrationFields()) {
        const QVariant v = valueOf(*row, *f.column);
        if (f.text) r.*f.text = v.toString();
        else if (f.number) r.*f.number = v.toInt();
        else r.*f.flag = v.toBool();
    }
    r.ID = valueOf(*row, reg::ID).toInt();
    // A password the key cannot open is shown as nothing rather than as its protected text.
    r.PVLPassword = SecretStore::isProtected(r.PVLPassword)
                        ? SecretStore::installation().unprotect(r.PVLPassword).value_or(QString())
                        : r.PVLPassword;
    return r;
}

int StoreClubRegistration(TData& data, const ClubRegistration& loaded, const ClubRegistration& edited, int clubId) {
    ClubRegistration after = edited;
    after.LSVRefType = QStringLiteral("A");
    QVariantMap changed;
    for (const RegistrationField& f : registrationFields()) {
        const QVariant v = fieldValue(f, after);
        if (v != fieldValue(f, loaded)) changed.insert(*f.column, v);
    }
    QSqlDatabase db = data.database();
    // The check for the row and its making together, so two workstations starting on a new
    // database make one row.
    Transaction tx(db);
    int id = 0;
    if (const std::optional<QVariantMap> row = registrationRow(data, clubId)) {
        id = valueOf(*row, reg::ID).toInt();
        const QString stored = valueOf(*row, reg::PVLPassword).toString();
        if (!changed.contains(reg::PVLPassword) && !stored.isEmpty() && !SecretStore::isProtected(stored))
            changed.insert(reg::PVLPassword, stored);  // an older program's plain value
        if (changed.contains(reg::PVLPassword)) {
            const QString plain = changed.value(reg::PVLPassword).toString();
            changed.insert(reg::PVLPassword, plain.isEmpty() ? QString() : SecretStore::installation().protect(plain));
        }
        // Whatever the screen showed, every save leaves the LSV+ reference type "A".
        changed.insert(reg::LSVRefType, after.LSVRefType);
        updateRows(data, reg::TABLE, changed, data.dialect().ident(reg::ID) + QStringLiteral(" = ?"), {id});
    } else {
        // A club of the clubs list is made by the list; one deleted meanwhile stays deleted.
        if (clubId > 0) throw std::runtime_error("the club's registration row is gone");
        QVariantMap values;
        for (const RegistrationField& f : registrationFields()) values.insert(*f.column, fieldValue(f, after));
        if (!after.PVLPassword.isEmpty())
            values.insert(reg::PVLPassword, SecretStore::installation().protect(after.PVLPassword));
        id = data.TSMultiClub && data.TSClubID > 0 ? data.TSClubID : 1;
        values.insert(reg::ID, id);
        // A new club has no old data for the once-only corrections to repair.
        values.insert(CorrectionFlagsDone());
        insertRow(data, reg::TABLE, values);
    }
    if (after.Parvolo != loaded.Parvolo) {
        const QVariantMap site{{tbl::Sites::Parvolo, after.Parvolo}};
        if (updateRows(data, tbl::Sites::TABLE, site, QString(), {}) == 0) insertRow(data, tbl::Sites::TABLE, site);
        data.notifyChanged(tbl::Sites::TABLE);
    }
    StoreVersionNumber(data, QString::fromLatin1(kVersionText));
    data.notifyChanged(reg::TABLE);
    tx.commit();
    return id;
}

std::vector<std::pair<int, QString>> CountryChoices(TData& data, const QString& language) {
    // The name column comes from the fixed list of languages, never from outside text.
    QString column = QStringLiteral("English");
    for (const QString& name : LanguageNames())
        if (name.compare(language, Qt::CaseInsensitive) == 0) column = name;
    std::vector<std::pair<int, QString>> out;
    if (!data.catalogue().table(QStringLiteral("Countries"))) return out;
    const QString sql = QStringLiteral("SELECT ID, %1, English FROM Countries").arg(data.dialect().ident(column));
    QSqlQuery q = execSql(data.database(), sql);
    while (q.next()) {
        QString name = q.value(1).toString();
        if (name.trimmed().isEmpty()) name = q.value(2).toString();
        out.emplace_back(q.value(0).toInt(), name);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second.localeAwareCompare(b.second) < 0; });
    return out;
}

int AddClubRegistration(TData& data) {
    Transaction tx(data.database());
    const int id = insertRowWithNextNumber(data, reg::TABLE, reg::ID, 1);
    QVariantMap values = CorrectionFlagsDone();
    values.insert(reg::Central, false);
    updateRows(data, reg::TABLE, values, data.dialect().ident(reg::ID) + QStringLiteral(" = ?"), {id});
    data.notifyChanged(reg::TABLE);
    tx.commit();
    return id;
}

bool DeleteClubRegistration(TData& data, int id) {
    Transaction tx(data.database());
    const bool deleted = deleteRows(data, reg::TABLE, data.dialect().ident(reg::ID) + QStringLiteral(" = ?"), {id}) > 0;
    if (deleted) data.notifyChanged(reg::TABLE);
    tx.commit();
    return deleted;
}

}  // namespace vd
