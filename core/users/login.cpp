#include "core/users/login.h"

#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/base/ini_file.h"
#include "core/users/rights.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "platform/secret_store.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSqlQuery>
#include <QSysInfo>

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

int ParseSwipeCode(const QString& text) {
    int start = text.lastIndexOf(QLatin1Char(';'));
    if (start < 0) start = 0;
    QString digits;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (i + 1 >= 4 && !digit) break;  // positions counted from 1 in the whole text
        if (digit) digits += c;
    }
    bool ok = false;
    const int code = digits.toInt(&ok);
    return ok ? code : 0;
}

std::optional<int> SwipeBuffer::feed(const QByteArray& bytes) {
    buffer_ += bytes;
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
    QSqlDatabase db = data_.database();
    QSqlQuery q = execSql(db, QStringLiteral("SELECT Number, UserName, Password FROM Users ORDER BY Number"));
    while (q.next()) {
        if (q.value(1).toString().compare(userName, Qt::CaseInsensitive) != 0) continue;
        const PasswordMatch m = matchPassword(q.value(2).toString(), password);
        if (m == PasswordMatch::None) continue;
        const int number = q.value(0).toInt();
        if (m == PasswordMatch::Plain)  // an older row: from now on it holds the hash
            upgradeStoredPassword(data_, number, password);
        std::optional<UserRecord> row = findUserByNumber(data_, number);
        if (!row) break;
        fillFromUser(*row);
        a.ok = true;
        a.message = 0;
        return a;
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

void LoginController::runLoginJobs(bool terminal) { loginHooks().run(LoginMoment::EveryLogin, terminal); }

void LoginController::applyTerminalLogin() { CurrentUser().AccessLevel = 1; }

LoginRoute LoginController::route(bool terminal) const {
    if (terminal) return LoginRoute::Terminal;
    if (options_.cashMode) return LoginRoute::Cash;
    return LoginRoute::MainWindow;
}

void LoginController::runNormalLoginJobs() {
    const LoginHooks& h = loginHooks();
    h.run(LoginMoment::NormalLogin);
    if (ws().Reminder) h.run(LoginMoment::DailyReminders);
    if ((ws().CashOpenLogin || options_.cashMode) && ws().Pos > 0) h.run(LoginMoment::CashSession);
}

void StoreVersionNumber(TData& data, const QString& version) {
    const int id = data.registrationRowId();
    execSql(data.database(), QStringLiteral("UPDATE Registration SET VerNo = ? WHERE ID = ?"), {version, id});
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
    const QStringList cols = {QStringLiteral("IdVelm"), QStringLiteral("Name"), QStringLiteral("IPAddress"),
                              QStringLiteral("LastPars"), QStringLiteral("CommandStamp"), QStringLiteral("Ini")};
    execSql(data.database(), data.dialect().upsert(QStringLiteral("SuppComp"), cols, {QStringLiteral("IdVelm")}),
            {computerNumber, QSysInfo::machineHostName(), ip, lastPars, QDateTime::currentDateTime(),
             iniText.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(iniText)});
    data.notifyChanged(QStringLiteral("SuppComp"));
}

void LoginController::readSettings() {
    loadWorkstationSettings(options_.args);
    settingsRead_ = true;
}

void LoginController::prepareAtStart() {
    if (!settingsRead_) readSettings();
    for (const char* folder : {"KRBImportFiles", "KRBExportFiles", "KRBOut", "KRBOutCentral", "ProdPictures",
                               "LinkedDocsGroups", "MailDocs"})
        QDir().mkdir(data_.AppDir + QString::fromLatin1(folder));  // one level; a failure is passed over
    StoreVersionNumber(data_, QStringLiteral(VELDESK_VERSION));
    dayPointsDefined_ = ws().pointsRate > 0 &&
                        scalar(data_.database(), QStringLiteral("SELECT 1 FROM DaysPoints WHERE Points > 0")).isValid();
    QString iniText;
    if (QFile::exists(iniFilePath()))
        iniText = iniTextForSupportRow(IniFile::load(iniFilePath()), SecretStore::installation());
    StoreSupportRow(data_, ws().ComputerNumber, options_.args, iniText);
}

void LoginController::programEnd() {
    storeSettingsAtProgramEnd();
    loginHooks().run(LoginMoment::ProgramEnd);
    CurrentUser() = TUser();
}

}  // namespace vd
