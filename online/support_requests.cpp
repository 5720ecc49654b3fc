#include "online/support_requests.h"

#include <QHostAddress>

#include "online/json_protocol.h"
#include "online/internet_log.h"
#include "online/online_log.h"

#include "core/base/languages.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "platform/secret_store.h"

#include <QSqlQuery>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace vd::online {

namespace {

QString quotedKey(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QString percentEncode(const QString& text, bool portal) {
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        if (isAsciiAlnum(c)) {
            out += QLatin1Char(c);
        } else if (portal && c == '&') {
            out += QLatin1String("360059amp");
        } else {
            const auto u = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(digits[u >> 4]);
            out += QLatin1Char(digits[u & 0xF]);
        }
    }
    return out;
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The parameters of a request: each key text exactly as the peers expect it, with its value.
class Params {
public:
    Params& add(const char* keyText, const QString& value) {
        items_ << QString::fromLatin1(keyText) + JsonText(value);
        return *this;
    }
    Params& addRaw(const QString& text) {
        items_ << text;
        return *this;
    }
    QString request(const char* opening, const QString& requestId) const {
        return QString::fromLatin1(opening) + items_.join(QLatin1Char(',')) + QStringLiteral("},\"id\" :") + requestId +
               QLatin1Char('}');
    }

private:
    QStringList items_;
};

}  // namespace

// ---- Encodings

QString Base64Encode(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

QByteArray Base64Decode(const QString& text) {
    if (text.size() % 4 != 0) return {};
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A character outside Latin-1 became "?" above, which the decoding refuses.
    if (!decoded) return {};
    return *decoded;
}

QString PercentEncode(const QString& text) { return percentEncode(text, false); }

QString PercentEncodePortal(const QString& text) { return percentEncode(text, true); }

QByteArray FormDecodeBody(const QByteArray& body) {
    QByteArray out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            const int hi = i + 2 < body.size() ? hexValue(body[i + 1]) : -1;
            const int lo = hi >= 0 ? hexValue(body[i + 2]) : -1;
            if (lo < 0) return body;
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

QString NewRequestId() {
    return QLatin1Char('"') + QString::number(QRandomGenerator::global()->bounded(1000000000)) + QLatin1Char('"');
}

QString JsonText(const QString& value) { return JsonString(value); }

QString PortalDate(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

QDate ReadPortalDate(const QString& text) {
    const QDate fallback(2000, 1, 1);
    if (text.size() != 10) return fallback;
    auto part = [&text](int from, int length, bool* ok) { return text.mid(from, length).toInt(ok); };
    bool okDay = false, okMonth = false, okYear = false;
    const int day = part(0, 2, &okDay), month = part(3, 2, &okMonth), year = part(6, 4, &okYear);
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!text.at(i).isDigit()) return fallback;
    const QDate d(year, month, day);
    return okDay && okMonth && okYear && d.isValid() ? d : fallback;
}

// ---- Answers

bool IsValidServerAnswer(const QString& answer) {
    QString packed = answer;
    packed.remove(QLatin1Char(' '));
    return packed.contains(QLatin1String("{\"result\":{\""));
}

QString JsonValue(const QString& key, const QString& answer, bool keepAll) {
    const QString quoted = quotedKey(key);
    const qsizetype at = answer.indexOf(quoted, 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype colon = answer.indexOf(QLatin1Char(':'), at + quoted.size());
    if (colon < 0) return {};
    const qsizetype open = answer.indexOf(QLatin1Char('"'), colon + 1);
    if (open < 0) return {};
    const qsizetype close = answer.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0) return {};
    QString value = answer.mid(open + 1, close - open - 1);
    if (!keepAll) {
        value.remove(QLatin1Char(':'));
        value.remove(QLatin1Char(' '));
    }
    return value;
}

std::vector<PortalCandidate> ReadPortalCandidates(const QString& response) {
    std::vector<PortalCandidate> out;
    QString work = response;
    auto take = [&work](const QString& key) {
        const QString value = JsonValue(key, work);
        const qsizetype at = work.indexOf(quotedKey(key), 0, Qt::CaseInsensitive);
        if (at >= 0) work.remove(at, key.size() + 2);
        return value;
    };
    const QString clid = QStringLiteral("clid");
    // Each pass takes one "clid" out, so the loop ends after as many passes as the answer has.
    while (work.contains(quotedKey(clid), Qt::CaseInsensitive)) {
        PortalCandidate c;
        const QString id = take(clid);
        if (id.isEmpty()) break;  // no more candidates to read
        c.id = id.toInt();
        c.username = take(QStringLiteral("login_username"));
        c.name = take(QStringLiteral("first_name"));
        c.lastName = take(QStringLiteral("last_name"));
        c.interjection = take(QStringLiteral("interjection"));
        c.city = take(QStringLiteral("city"));
        c.zip = take(QStringLiteral("zipcode"));
        // A candidate without a portal id cannot be chosen; its keys are taken all the same, so
        // the next candidate's values stay its own.
        if (c.id > 0) out.push_back(c);
    }
    return out;
}

QString ReadVlIni(const QString& answer) {
    QString ini = JsonValue(QStringLiteral("vlini"), answer, true);
    ini.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    return ini;
}

QString MaskedRequestText(const QString& text) { return MaskSecrets(text); }

// ---- The support site

bool IsBarcodeIniLine(const QString& line) {
    const QString upper = line.toUpper();
    return upper.size() >= 9 && upper.startsWith(QLatin1String("BARCODE")) && upper.at(7) >= QLatin1Char('0') &&
           upper.at(7) <= QLatin1Char('9') && upper.at(8) == QLatin1Char('=');
}

QString SupportIniText(const QString& iniCopy) {
    QString out;
    for (QString line : iniTextWithoutSecrets(iniCopy).split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.size() < 4 || IsBarcodeIniLine(line)) continue;
        line.remove(QLatin1Char('"'));
        line.replace(QLatin1Char('\\'), QLatin1Char('/'));
        out += line + QLatin1String("\r\n");
    }
    return out;
}

QString GetCommandListRequest(const QString& supNo, const QString& requestId) {
    return Params().add("\"unique_id\" :", supNo).request("{\"method\" : \"get_command_list\",\"params\" :{", requestId);
}

QString SendComputerRequest(const QString& supNo, const SupportComputer& pc, const QString& requestId) {
    return Params()
        .add("\"unique_id\":", supNo)
        .add("\"computer_name\":", pc.name)
        .add("\"computer_id\":", pc.idCentral)
        .add("\"velm_id\":", QString::number(pc.idVelm))
        .add("\"ip_address\":", pc.ipAddress)
        .add("\"vlini\" :", SupportIniText(pc.iniCopy))
        .request("{\"method\":\"send_computer\",\"params\" :{", requestId);
}

QString ProcesUsersRequest(const QString& supNo, const SupportUser& user, const QString& requestId) {
    return Params()
        .add("\"unique_id\" :", supNo)
        .add("\"email\" :", user.email)
        .add("\"name\" :", user.name)
        .add("\"password\" :", user.password)
        .request("{\"method\" : \"proces_users\",\"params\" :{", requestId);
}

QString GetVlIniRequest(const QString& supNo, const QString& computerId, const QString& requestId) {
    return Params()
        .add("\"unique_id\":", supNo)
        .add("\"computer_id\":", computerId)
        .request("{\"method\":\"get_vlini\",\"params\" :{", requestId);
}

QString PostReportRequest(const QString& supNo, const QString& title, const QString& fileName, const QByteArray& file,
                          const QString& requestId) {
    return Params()
        .add("\"unique_id\":", supNo)
        .add("\"title\":", title)
        .add("\"file_name\":", fileName)
        .add("\"file\":", QString::fromLatin1(file.toBase64()))
        .request("{\"method\":\"post_report\",\"params\" :{", requestId);
}

QString SupportBody(const QString& requestText) { return QStringLiteral("data=") + Base64Encode(requestText); }

// ---- The member portal

QString PortalLanguageIdOfName(const QString& name) {
    static const std::pair<const char*, const char*> ids[] = {
        {"English", "1"},   {"French", "2"},    {"Dutch", "3"},    {"German", "7"},   {"Italian", "10"},
        {"Spanish", "19"},  {"Portugal", "23"}, {"Russian", "26"}, {"Turkish", "28"}, {"Lithuanian", "31"}};
    for (const auto& [language, id] : ids)
        if (name.compare(QLatin1String(language), Qt::CaseInsensitive) == 0) return QString::fromLatin1(id);
    return {};
}

QString PortalLanguageId(int position) {
    const QStringList& names = LanguageNames();
    if (position < 0 || position >= names.size()) return {};
    return PortalLanguageIdOfName(names.at(position));
}

QString PortalLoginName(const PortalClient& c) {
    if (c.defaultInternetLogin) return c.userName.size() >= 3 ? c.userName : c.email;
    if (c.federation && c.email.isEmpty()) return c.userName;
    return c.email;
}

QString PortalAvatarName(const QString& photosFolder, int number) {
    QString folder = photosFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    for (const char* extension : {".jpg", ".bmp"}) {
        const QString name = QString::number(number) + QLatin1String(extension);
        if (QFile::exists(folder + name)) return name;
    }
    return {};
}

QString PostClientRequest(const PortalClient& c, const QString& requestId) {
    Params p;
    p.add("\"client_id\":", c.clientId).add("\"club_id\" :", c.clubId);
    if (c.skipDuplicateCheck) p.addRaw(QStringLiteral(" \"ignore_dup_validation\" :\"1\""));
    p.add("\"ip_address\" :", c.ipAddress)
        .add("\"port\" :", c.port)
        .add("\"club_idmethod\":", c.idMethod)
        .add("\"club_recordno\":", QString::number(c.number))
        .add("\"login_username\":", PortalLoginName(c))
        .add("\"login_password\":", QString())
        .add("\"email\":", c.email)
        .add("\"first_name\":", c.name)
        .add("\"last_name\":", c.lastName)
        .add("\"Interjection\":", c.interjection)
        .add("\"zipcode\":", c.zipCode)
        .add("\"city\":", c.city)
        .add("\"address\":", c.address)
        .add("\"phone\":", c.phone)
        .add("\"phone_mob\":", c.mobile)
        .add("\"status\":", c.status)
        .add("\"accountno\":", c.accountNo)
        .add("\"incassono\":", c.incassoNo)
        .add("\"number\":", QString::number(c.number))
        .add("\"birthdate\":", PortalDate(c.birthDate))
        .add("\"gender\":", c.sex != 0 ? QStringLiteral("F") : QStringLiteral("M"))
        .add("\"country_id\":", c.countryId)
        .add("\"province_id\":", c.provinceId)
        .add("\"language_id\":", PortalLanguageId(c.nativeLanguage))
        .add("\"lang\":", QString::number(c.nativeLanguage))
        .add("\"country\":", c.country)
        .add("\"mk\":", flag(c.mk))
        .add("\"mk_start\":", PortalDate(c.mkStart))
        .add("\"mk_end\":", PortalDate(c.mkEnd))
        .add("\"own_free_parvosite\":", flag(c.ownPage))
        .add("\"sportnews\":", flag(c.sportNews))
        .add("\"avatar\":", c.avatar);
    if (c.federation) {
        p.add("\"federation\": ", QStringLiteral("1"))
            .add("\"fed_club_no\":", c.federation->clubGroupNr)
            .add("\"fed_no\":", c.federation->fedNo)
            .add("\"insurance\":", flag(c.federation->insurance))
            .add("\"commercial_use\":", flag(c.federation->commercialUse))
            .add("\"krb_news\":", flag(c.federation->news));
    }
    return p.request("data= {\"method\" : \"post_client\",\"params\" :{", requestId);
}

QString PostClubRequest(const PortalClub& c, const QString& requestId) {
    // The workstation's language; one the program does not know counts as English.
    const QString language = LanguageNames().contains(c.language, Qt::CaseInsensitive)
                                 ? PortalLanguageIdOfName(c.language)
                                 : PortalLanguageIdOfName(QStringLiteral("English"));
    Params p;
    p.add("\"club_id\" :", c.clubId)
        .add("\"ip_address\" :", c.ipAddress)
        .add("\"port\" :", c.port)
        .add("\"name\" :", c.name)
        .add("\"address\":", c.address)
        .add("\"zipcode\":", c.zipCode)
        .add("\"city\" :", c.city)
        .add("\"phone\":", c.phone)
        .add("\"fax\" :", c.fax)
        .add("\"email\" :", c.email)
        .add("\"web_site\" :", c.webSite)
        .add("\"country_id\" :", c.countryId)
        .add("\"province_id\" :", c.provinceId)
        .add("\"language_id\" :", language)
        .add("\"official_name\":", c.officialName)
        .add("\"official_address\":", c.officialAddress)
        .add("\"official_zip\":", c.officialZip)
        .add("\"official_city\":", c.officialCity)
        .add("\"official_country\":", c.countryId)
        .add("\"vat_no\":", c.vatNo)
        .add("\"owners_name\": ", c.ownersName)
        .add("\"owners_phone\":", c.ownersPhone);
    if (c.federation) {
        const PortalClubFederation& f = *c.federation;
        p.add("\"federation\":", QStringLiteral("1"))
            .add("\"fed_club_no\":", f.clubGroupNr)
            .add("\"contact\":", f.contact)
            .add("\"bank\" :", f.bank)
            .add("\"bankshortname\": ", f.bankShortName)
            .add("\"companybankaccount\" :", f.companyBankAccount)
            .add("\"incassono\" : ", f.incassoNo)
            .add("\"regno\":", f.regNo)
            .add("\"domid\":", f.domId);
    }
    return p.request("data={\"method\" : \"post_club\",\"params\" :{", requestId);
}

QString PortalBody(const QString& requestText) { return PercentEncodePortal(requestText); }

// ---- The records from the club database

namespace {

QString text(const QSqlQuery& q, const char* column) { return q.value(QLatin1String(column)).toString(); }

// The portal's id of the club's country and province.
std::pair<QString, QString> portalPlaceIds(const QSqlDatabase& db, const QVariant& country, const QVariant& province) {
    const QString countryId = scalar(db, QStringLiteral("SELECT ParvositeID FROM Countries WHERE ID = ?"), {country}).toString();
    const QString provinceId =
        scalar(db, QStringLiteral("SELECT ParvositeID FROM ProvincesMulti WHERE ProvinceId = ?"), {province}).toString();
    return {countryId, provinceId};
}

// Where the club's own server listens for the portal.
std::pair<QString, QString> clubServer(const WorkstationSettings& settings) {
    return {settings.ExternalIP.isEmpty() ? settings.ListenIP : settings.ExternalIP, QString::number(settings.ListenPort)};
}

}  // namespace

ServiceAddresses ReadServiceAddresses(TData& data) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT SupportPage, Parvolo FROM Sites"));
    ServiceAddresses out;
    if (q.next()) out = {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return out;
}

QString ReadSupportNumber(TData& data) { return ReadSupportNumberOf(data, data.registrationRowId()).value_or(QString()); }

std::optional<QString> ReadSupportNumberOf(TData& data, int registrationId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT SupNo FROM Registration WHERE ID = ?"), {registrationId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString().trimmed();
}

std::optional<SupportComputer> ReadSupportComputer(TData& data, int idVelm) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IdVelm, Name, IDCentral, IPAddress, Ini FROM SuppComp WHERE IdVelm = ?"),
                          {idVelm});
    if (!q.next()) return std::nullopt;
    return SupportComputer{q.value(0).toInt(), text(q, "Name"), text(q, "IDCentral").trimmed(), text(q, "IPAddress"),
                           text(q, "Ini")};
}

std::optional<SupportUser> ReadSupportUser(TData& data, int userNumber) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Email, Name, PasswordSupport FROM Users WHERE Number = ?"),
                          {userNumber});
    if (!q.next()) return std::nullopt;
    return SupportUser{q.value(0).toString(), q.value(1).toString(),
                       SecretStore::installation().unprotectOrPlain(q.value(2).toString())};
}

std::optional<PortalClient> ReadPortalClient(TData& data, int memberNumber, bool skipDuplicateCheck, bool withFederation,
                                             const WorkstationSettings& settings, const QString& photosFolder) {
    const QSqlDatabase db = data.database();
    QSqlQuery m = execSql(db, QStringLiteral(
                                  "SELECT m.IDMethod, m.UserName, m.EMail, m.Name, m.Lastname, m.Interjection, m.ZipCode, m.City, "
                                  "m.Address, m.Phone, m.Phone1, m.Status, m.AccountNo, m.IncassoNo, m.BirthDate, m.Sex, "
                                  "m.NativeLang, m.Country, p.PvlNo, p.MK, p.MKStart, p.MKEnd, p.OwnPage, p.SportNews "
                                  "FROM Members m JOIN Parvolomembers p ON p.ClientID = m.Number WHERE m.Number = ?"),
                          {memberNumber});
    if (!m.next()) return std::nullopt;
    PortalClient c;
    const int pvlNo = m.value(18).toInt();
    c.clientId = pvlNo > 0 ? QString::number(pvlNo) : QString();
    c.skipDuplicateCheck = skipDuplicateCheck;
    std::tie(c.ipAddress, c.port) = clubServer(settings);
    c.idMethod = m.value(0).toString();
    c.number = memberNumber;
    c.defaultInternetLogin = settings.DefaultInternetLogin != 0;
    c.userName = m.value(1).toString();
    c.email = m.value(2).toString();
    c.name = m.value(3).toString();
    c.lastName = m.value(4).toString();
    c.interjection = m.value(5).toString();
    c.zipCode = m.value(6).toString();
    c.city = m.value(7).toString();
    c.address = m.value(8).toString();
    c.phone = m.value(9).toString();
    c.mobile = m.value(10).toString();
    c.status = m.value(11).toString();
    c.accountNo = m.value(12).toString();
    c.incassoNo = m.value(13).toString();
    c.birthDate = m.value(14).toDate();
    c.sex = m.value(15).toInt();
    c.nativeLanguage = m.value(16).toInt();
    c.country = m.value(17).toString();
    c.mk = m.value(19).toBool();
    c.mkStart = m.value(20).toDate();
    c.mkEnd = m.value(21).toDate();
    c.ownPage = m.value(22).toBool();
    c.sportNews = m.value(23).toBool();
    c.avatar = PortalAvatarName(photosFolder, memberNumber);

    QSqlQuery r = execSql(db, QStringLiteral("SELECT PVLNO, CountryCode, Province, ClubGroupNr FROM Registration WHERE ID = ?"),
                          {data.registrationRowId()});
    if (r.next()) {
        const int clubNo = r.value(0).toInt();
        c.clubId = clubNo > 0 ? QString::number(clubNo) : QString();
        std::tie(c.countryId, c.provinceId) = portalPlaceIds(db, r.value(1), r.value(2));
    }
    if (withFederation) {
        PortalMemberFederation f;
        f.clubGroupNr = r.isValid() ? r.value(3).toString() : QString();
        QSqlQuery k = execSql(db, QStringLiteral("SELECT FedNo, Insurance, CommercUse, news FROM KRB WHERE PersNoKRB = ?"),
                              {memberNumber});
        if (k.next()) {
            f.fedNo = k.value(0).isNull() ? QString() : k.value(0).toString();
            f.insurance = k.value(1).toBool();
            f.commercialUse = k.value(2).toBool();
            f.news = k.value(3).toBool();
        }
        c.federation = f;
    }
    return c;
}

std::optional<PortalClub> ReadPortalClub(TData& data, int registrationId, bool withFederation,
                                         const WorkstationSettings& settings) {
    const QSqlDatabase db = data.database();
    QSqlQuery r = execSql(db, QStringLiteral(
                                  "SELECT PVLNO, Name, Address, ZipCode, City, Phone, FAX, Email, URL, CountryCode, Province, "
                                  "CompanyName, CompanyAddress, CompanyZip, CompanyCity, CompanyVatNo, OwnersName, OwnersPhone, "
                                  "ClubGroupNr, Contact, Bank, BankShortName, CompanyBankAccount, IncassoNo, RegNo, DOMID "
                                  "FROM Registration WHERE ID = ?"),
                          {registrationId});
    if (!r.next()) return std::nullopt;
    PortalClub c;
    const int clubNo = r.value(0).toInt();
    c.clubId = clubNo > 0 ? QString::number(clubNo) : QString();
    std::tie(c.ipAddress, c.port) = clubServer(settings);
    c.name = r.value(1).toString();
    c.address = r.value(2).toString();
    c.zipCode = r.value(3).toString();
    c.city = r.value(4).toString();
    c.phone = r.value(5).toString();
    c.fax = r.value(6).toString();
    c.email = r.value(7).toString();
    c.webSite = r.value(8).toString();
    std::tie(c.countryId, c.provinceId) = portalPlaceIds(db, r.value(9), r.value(10));
    c.language = data.UILanguage;
    c.officialName = r.value(11).toString();
    c.officialAddress = r.value(12).toString();
    c.officialZip = r.value(13).toString();
    c.officialCity = r.value(14).toString();
    c.vatNo = r.value(15).toString();
    c.ownersName = r.value(16).toString();
    c.ownersPhone = r.value(17).toString();
    if (withFederation) {
        c.federation = PortalClubFederation{r.value(18).toString(), r.value(19).toString(), r.value(20).toString(),
                                            r.value(21).toString(), r.value(22).toString(), r.value(23).toString(),
                                            r.value(24).toString(), r.value(25).toString()};
    }
    return c;
}

// ---- Posting

bool IsPostableUrl(const QUrl& url, bool allowLoopbackHttp) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http") || !allowLoopbackHttp) return false;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

QString PostForm(const QString& url, const QString& body, const PostOptions& options) {
    const QUrl target(url);
    // Passwords, member data and the ini text travel in the body: only over TLS, or not off
    // this computer at all.
    if (!IsPostableUrl(target, options.allowLoopbackHttp)) {
        qCWarning(lcOnline).noquote() << "a support request to an address that is not https was not sent:"
                                      << target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        return {};
    }
    try {
        QNetworkAccessManager manager;
        QNetworkRequest request(target);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        if (options.ssl) request.setSslConfiguration(*options.ssl);
        QNetworkReply* reply = manager.post(request, FormDecodeBody(body.toUtf8()));
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(options.timeoutMs);
        QTimer watch;
        if (options.cancelled) {
            QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
                if (options.cancelled()) loop.quit();
            });
            watch.start(100);
        }
        if (!reply->isFinished() && !(options.cancelled && options.cancelled())) loop.exec();
        QString answer;
        if (!reply->isFinished()) {
            qCWarning(lcOnline).noquote() << "a support request ran out of time:" << target.host();
            reply->abort();
        } else if (reply->error() != QNetworkReply::NoError) {
            qCWarning(lcOnline).noquote() << "a support request failed:" << target.host() << reply->errorString();
        } else {
            answer = QString::fromUtf8(reply->readAll());
        }
        delete reply;
        return answer;
    } catch (const std::exception& e) {
        qCWarning(lcOnline).noquote() << "a support request failed:" << target.host() << e.what();
        return {};
    }
}

}  // namespace vd::online
