// The records the support requests are built from, read from the club database: a member with
// his portal and federation rows, the club's registration, a workstation and a support user.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "online/support_requests.h"
#include "platform/secret_store.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

QJsonObject paramsOf(const QString& request) {
    return QJsonDocument::fromJson(request.mid(request.indexOf('{')).toUtf8()).object().value("params").toObject();
}

class SupportRecordsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Registration (ID, Name, SupNo, PVLNO, CountryCode, Province, ClubGroupNr, OwnersName, URL) "
                     "VALUES (1, 'Fit & Fun', ' 4711 ', 9, 2, 5, 77, 'Olga', 'https://club.example')");
        execSql(d(), "DELETE FROM Countries WHERE ID = 2");
        execSql(d(), "DELETE FROM ProvincesMulti WHERE ProvinceId = 5");
        execSql(d(), "INSERT INTO Countries (ID, English, ParvositeID) VALUES (2, 'Netherlands', '31')");
        execSql(d(), "INSERT INTO ProvincesMulti (ProvinceId, Dutch, ParvositeID) VALUES (5, 'Utrecht', 'P5')");
        execSql(d(), "INSERT INTO Sites (SupportPage, Parvolo) VALUES ('https://support.example/api', 'https://portal.example')");
    }
};

}  // namespace

TEST_P(SupportRecordsTest, AMemberAsThePortalGetsHim) {
    execSql(d(), "INSERT INTO Members (Number, IDMethod, UserName, EMail, Name, Lastname, Password, BirthDate, Sex, NativeLang) "
                 "VALUES (188, 1001, 'jan', 'jan@club.example', 'Jan', 'Berg', 'hash-of-pw', ?, 1, 2)",
                 {QDate(1980, 3, 5)});
    WorkstationSettings settings;
    settings.ExternalIP = "";
    settings.ListenIP = "192.0.2.7";
    settings.ListenPort = 8443;
    QTemporaryDir photos;
    QFile(photos.filePath("188.jpg")).open(QIODevice::WriteOnly);
    // Without a portal row there is nothing to send.
    EXPECT_FALSE(ReadPortalClient(*data_, 188, false, false, settings, photos.path()));

    execSql(d(), "INSERT INTO Parvolomembers (ClientID, PvlNo, MK, MKStart, OwnPage, SportNews) VALUES (188, 0, ?, ?, ?, ?)",
            {true, QDate(2024, 3, 15), false, true});
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, Insurance, CommercUse, news) VALUES (188, 5150, ?, ?, ?)", {true, false, true});
    const std::optional<PortalClient> c = ReadPortalClient(*data_, 188, true, true, settings, photos.path());
    ASSERT_TRUE(c);
    const QJsonObject p = paramsOf(PostClientRequest(*c));
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"client_id", ""}, {"club_id", "9"}, {"ignore_dup_validation", "1"}, {"ip_address", "192.0.2.7"}, {"port", "8443"},
             {"club_idmethod", "1001"}, {"club_recordno", "188"}, {"login_username", "jan@club.example"},
             {"login_password", ""}, {"birthdate", "05-03-1980"}, {"gender", "F"}, {"country_id", "31"},
             {"province_id", "P5"}, {"language_id", "3"}, {"mk", "1"}, {"mk_start", "15-03-2024"}, {"mk_end", ""},
             {"own_free_parvosite", "0"}, {"sportnews", "1"}, {"avatar", "188.jpg"}, {"federation", "1"},
             {"fed_club_no", "77"}, {"fed_no", "5150"}, {"insurance", "1"}, {"commercial_use", "0"}, {"krb_news", "1"}})
        EXPECT_EQ(p.value(key).toString("<missing>"), value) << key;
}

TEST_P(SupportRecordsTest, TheClubAndTheServicesAsTheyAreSent) {
    WorkstationSettings settings;
    settings.ExternalIP = "club.example";
    data_->UILanguage = "German";
    const std::optional<PortalClub> club = ReadPortalClub(*data_, 1, true, settings);
    ASSERT_TRUE(club);
    const QJsonObject p = paramsOf(PostClubRequest(*club));
    EXPECT_EQ(p.value("name").toString(), "Fit & Fun");
    EXPECT_EQ(p.value("ip_address").toString(), "club.example");
    EXPECT_EQ(p.value("port").toString(), "4567");
    EXPECT_EQ(p.value("web_site").toString(), "https://club.example");
    EXPECT_EQ(p.value("official_country").toString(), "31");
    EXPECT_EQ(p.value("language_id").toString(), "7");
    EXPECT_EQ(p.value("fed_club_no").toString(), "77");
    data_->UILanguage = "English";
    EXPECT_FALSE(ReadPortalClub(*data_, 2, false, settings));

    EXPECT_EQ(ReadSupportNumber(*data_), "4711");
    const ServiceAddresses sites = ReadServiceAddresses(*data_);
    EXPECT_EQ(sites.supportPage, "https://support.example/api");
    EXPECT_EQ(sites.portalBase, "https://portal.example");
}

TEST_P(SupportRecordsTest, AWorkstationAndASupportUser) {
    execSql(d(), "INSERT INTO SuppComp (IdVelm, Name, IPAddress, Ini) VALUES (3, 'DESK-3', '10.0.0.3', ?)",
            {"[Settings]\r\nmailPassw=secret\r\nPath=C:\\Data\r\n"});
    const std::optional<SupportComputer> pc = ReadSupportComputer(*data_, 3);
    ASSERT_TRUE(pc);
    EXPECT_FALSE(ReadSupportComputer(*data_, 4));
    const QJsonObject p = paramsOf(SendComputerRequest(ReadSupportNumber(*data_), *pc));
    EXPECT_EQ(p.value("velm_id").toString(), "3");
    EXPECT_EQ(p.value("computer_name").toString(), "DESK-3");
    EXPECT_EQ(p.value("computer_id").toString("<missing>"), "");
    EXPECT_EQ(p.value("vlini").toString(), "[Settings]\r\nPath=C:/Data\r\n") << "no password leaves the workstation";

    execSql(d(), "INSERT INTO Users (Number, Name, Email, PasswordSupport) VALUES (7, 'Ann', 'ann@club.example', ?)",
            {SecretStore::installation().protect("site-pass")});
    const std::optional<SupportUser> user = ReadSupportUser(*data_, 7);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->password, "site-pass");
    EXPECT_FALSE(ReadSupportUser(*data_, 8));
}

VELDESK_INSTANTIATE_ENGINES(SupportRecordsTest);
