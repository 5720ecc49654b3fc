#include "settings/club_registration.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/users/users.h"
#include "settings/settings_log.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>

namespace vd {

bool IsSwissIban(const QString& iban) {
    return iban.size() == 21 && (iban.startsWith(QLatin1String("CH")) || iban.startsWith(QLatin1String("LI")));
}

bool IbanFitsBankFile(int bankFile, const QString& iban) { return bankFile != kBankFileLsvPlus || IsSwissIban(iban); }

RegistrationLayout registrationLayout(int country, int bankFile) {
    RegistrationLayout l;
    const bool swiss = country == kCountrySwitzerland;
    l.swissFields = swiss;
    l.incassoNo = !swiss;
    l.domid = !swiss;
    if (swiss || bankFile == kBankFileLsvPlus) {
        l.incassoCaption = 0;
        l.bankAccountCaption = 1608;
        l.customerUnitCaption = 1609;
    }
    return l;
}

namespace {
bool federationWaits(const ClubRegistration& r, const FederationState& f) {
    return f.federation && !f.centralLevel && r.UplStatus != 2;
}
}  // namespace

bool registerButtonAtOpening(const ClubRegistration& r, const FederationState& f) {
    return r.PVLNO == 0 || federationWaits(r, f);
}

bool registerButtonAtTick(const ClubRegistration& r, const FederationState& f) {
    return (!f.federation && r.PVLNO == 0) || federationWaits(r, f);
}

QList<int> registrationUploadCommands(const ClubRegistration& r, const FederationState& f) {
    QList<int> commands;
    if (r.PVLNO == 0) commands << kUploadClubToPortal;
    if (f.federation && !f.centralLevel && r.ClubGroupNr != 0) commands << kUploadClubToFederation;
    return commands;
}

QList<int> RegisterClub(TData& data, const FederationState& f, int computerNumber, int clubId) {
    const ClubRegistration r = LoadClubRegistration(data, clubId);
    if (r.ID <= 0) return {};
    const QList<int> commands = registrationUploadCommands(r, f);
    QueueUploadTasks(data, commands, r.ID, computerNumber);
    return commands;
}

QStringList supportAgentArguments(int computerNumber, int registrationId, int accessLevel) {
    QStringList args{QString::number(computerNumber), QString::number(registrationId)};
    if (accessLevel < 7) args << QStringLiteral("1");
    return args;
}

bool StartSupportAgent(int computerNumber, int registrationId, int accessLevel) {
    if (registrationId <= 0) return false;
    const QString program = supportAgentProgram();
    if (!QProcess::startDetached(program, supportAgentArguments(computerNumber, registrationId, accessLevel))) {
        qCWarning(lcSettings).noquote() << "the support agent could not be started:" << program;
        return false;
    }
    return true;
}

namespace {
std::optional<QUrl> httpUrl(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}
}  // namespace

std::optional<QUrl> webAddress(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // A scheme is whatever stands before "://" or a ':' ahead of any '/' ("mailto:", "file:").
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    const bool hasScheme = colon > 0 && (slash < 0 || colon < slash) && !(colon + 1 < t.size() && t.at(colon + 1).isDigit());
    return httpUrl(hasScheme ? t : QStringLiteral("http://") + t);
}

std::optional<QUrl> portalClubAddress(const QString& parvolo, int pvlNo) {
    if (pvlNo == 0) return std::nullopt;
    QString base = parvolo.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (base.isEmpty()) return std::nullopt;
    // The portal's pages are opened over https only, as the members' pages are.
    const std::optional<QUrl> url = webAddress(base + QStringLiteral("/clubs/show/") + QString::number(pvlNo));
    if (!url || url->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) return std::nullopt;
    return url;
}

std::optional<std::vector<std::pair<int, QString>>> ProvinceChoices(TData& data, int country, const QString& language,
                                                                     bool wizard) {
    const bool listed = country == kCountryBelgium || country == kCountryNetherlands ||
                        (!wizard && country == kCountrySwitzerland);
    if (!listed) return std::nullopt;
    // The column comes from this fixed choice, never from outside text.
    const bool french = country == kCountryBelgium && language.compare(QLatin1String("French"), Qt::CaseInsensitive) == 0;
    const QString sql = QStringLiteral("SELECT ProvinceId, %1 FROM ProvincesMulti WHERE Country = ? ORDER BY %1, ProvinceId")
                            .arg(french ? QStringLiteral("French") : QStringLiteral("Dutch"));
    std::vector<std::pair<int, QString>> out;
    QSqlQuery q = execSql(data.database(), sql, {country});
    while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return out;
}

std::optional<QString> PlaceOfPostCode(TData& data, int country, const QString& zip) {
    QString table;
    switch (country) {
    case kCountryBelgium: table = QStringLiteral("ZipCodesBelg"); break;
    case kCountrySwitzerland: table = QStringLiteral("ZipCodesSuisse"); break;
    case kCountryNorway: table = QStringLiteral("ZipCodesNorg"); break;
    default: return std::nullopt;
    }
    const QString code = zip.trimmed();
    if (code.isEmpty()) return std::nullopt;
    const QVariant place = scalar(data.database(), QStringLiteral("SELECT Place FROM %1 WHERE Zip = ?").arg(table), {code});
    if (!place.isValid()) return std::nullopt;
    return place.toString();
}

QStringList PostCodeTablesOfSetting(int postCodes) {
    switch (postCodes) {
    case 1: return {QStringLiteral("Plaats"), QStringLiteral("Postcode"), QStringLiteral("Provincie"), QStringLiteral("Straat")};
    case 2: return {QStringLiteral("ZipCodesBelg")};
    case 4: return {QStringLiteral("luxcodes")};
    case 5: return {QStringLiteral("ZipCodesSuisse")};
    case 6: return {QStringLiteral("ZipCodesNorg")};
    case 7: return {QStringLiteral("ZipCodesGreek")};
    default: return {};
    }
}

namespace wizard {

int effectiveCountry(int storedCountry) { return storedCountry < 0 ? kCountryBelgium : storedCountry; }

std::vector<int> pageOrder(int country) {
    switch (effectiveCountry(country)) {
    case kCountryBelgium: return {0, 1, 2, 4, 5, 6};
    case kCountryNetherlands: return {0, 1, 2, 4, 5, 7};
    case kCountrySwitzerland: return {0, 1, 2, 4, 5, 8};
    case kCountryNorway: return {0, 1, 2, 4, 5, 9};
    default: return {0, 1, 2, 4, 5};
    }
}

Step next(int country, int page) {
    const std::vector<int> order = pageOrder(country);
    if (page == order.back()) return {true, page, true};
    const auto it = std::find(order.begin(), order.end(), page);
    // A page outside the order counts as its first entry.
    const std::size_t at = it == order.end() ? 0 : std::size_t(it - order.begin());
    const int to = order[at + 1];
    return {false, to, to == order.back()};
}

int back(int country, int page) {
    const std::vector<int> order = pageOrder(country);
    const auto it = std::find(order.begin(), order.end(), page);
    if (it != order.end()) return it == order.begin() ? page : *(it - 1);
    int before = order.front();
    for (int p : order)
        if (p < page) before = p;
    return before;
}

CollectionField collectionField(int country) {
    const int c = effectiveCountry(country);
    return c == kCountryNetherlands || c == kCountryNorway ? CollectionField::IncassoNo : CollectionField::CompanyBankAccount;
}

const std::vector<std::pair<QString, QString>>& languages() {
    static const std::vector<std::pair<QString, QString>> list = {
        {QStringLiteral("English"), QStringLiteral("English")},
        {QStringLiteral("Deutsch"), QStringLiteral("German")},
        {QStringLiteral("Nederlands"), QStringLiteral("Dutch")},
        {QStringLiteral("Français"), QStringLiteral("French")},
        {QStringLiteral("Português"), QStringLiteral("Portugal")},
        {QStringLiteral("Türkçe"), QStringLiteral("Turkish")},
        {QStringLiteral("Espagnol"), QStringLiteral("Spanish")},
        {QStringLiteral("Italiano"), QStringLiteral("Italian")},
        {QStringLiteral("Norsk"), QStringLiteral("Norwegian")},
        {QStringLiteral("Ελληνικά"), QStringLiteral("Greek")},
    };
    return list;
}

int languageRow(const QString& language) {
    const auto& list = languages();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].second.compare(language, Qt::CaseInsensitive) == 0) return int(i);
    return 0;
}

QString languageOf(const QString& shownName) {
    for (const auto& [shown, language] : languages())
        if (shown == shownName) return language;
    return QString();
}

void copyClubAddressToInvoice(ClubRegistration& r) {
    r.CompanyName = r.Name;
    r.CompanyAddress = r.Address;
    r.CompanyZip = r.ZipCode;
    r.CompanyCity = r.City;
}

}  // namespace wizard

}  // namespace vd
