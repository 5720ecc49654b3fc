// The rules of the registration screen and its wizard without a window: the IBAN check, the
// country's layout, the register button, the links, the wizard's pages and languages; the
// support agent started as a real process, and a second agent ending on its lock.
#include "core/base/app_paths.h"
#include "platform/instance_guard.h"
#include "settings/club_registration.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(ClubRegistrationRules, TheSwissFormatWantsASwissIban) {
    struct Case { int bankFile; const char* iban; bool fits; };
    const Case cases[] = {
        {4, "LI21088100002324013AA", true},   // 21 characters, Liechtenstein
        {4, "CH9300762011623852957", true},
        {4, "CH930076201162385295", false},   // "CH" and 20 characters
        {4, "CH93007620116238529571", false}, // 22
        {4, "NL91ABNA0417164300", false},
        {4, "", false},
        {1, "NL91ABNA0417164300", true},      // another format checks nothing here
        {0, "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IbanFitsBankFile(c.bankFile, c.iban), c.fits) << c.bankFile << " " << c.iban;
}

TEST(ClubRegistrationRules, TheCountryChoosesTheBankFields) {
    const RegistrationLayout swiss = registrationLayout(kCountrySwitzerland, 0);
    EXPECT_TRUE(swiss.swissFields);
    EXPECT_FALSE(swiss.incassoNo);
    EXPECT_FALSE(swiss.domid);
    EXPECT_EQ(swiss.incassoCaption, 0);
    EXPECT_EQ(swiss.bankAccountCaption, 1608);
    EXPECT_EQ(swiss.customerUnitCaption, 1609);
    for (int country : {0, kCountryBelgium, kCountryNetherlands, kCountryNorway}) {
        const RegistrationLayout l = registrationLayout(country, 0);
        EXPECT_FALSE(l.swissFields) << country;
        EXPECT_TRUE(l.incassoNo && l.domid) << country;
        EXPECT_EQ(l.incassoCaption, 425);
        EXPECT_EQ(l.bankAccountCaption, 426);
    }
    // The LSV+ format takes the Swiss captions while the fields follow the country.
    const RegistrationLayout lsv = registrationLayout(kCountryBelgium, kBankFileLsvPlus);
    EXPECT_FALSE(lsv.swissFields);
    EXPECT_EQ(lsv.bankAccountCaption, 1608);
    EXPECT_EQ(lsv.domidCaption, 1761);
}

TEST(ClubRegistrationRules, TheRegisterButtonAtOpeningAndAtEachTick) {
    struct Case { int pvlNo, uplStatus; bool federation, central, atOpening, atTick; };
    const Case cases[] = {
        {0, 2, true, false, true, false},   // waiting for the federation: shown, gone at the tick
        {0, 0, true, false, true, true},
        {0, 0, false, false, true, true},
        {0, 2, false, false, true, true},
        {55, 0, false, false, false, false},
        {55, 1, true, false, true, true},
        {55, 2, true, false, false, false},
        {55, 0, true, true, false, false},  // the central level
        {0, 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        ClubRegistration r;
        r.PVLNO = c.pvlNo;
        r.UplStatus = c.uplStatus;
        const FederationState f{c.federation, c.central};
        EXPECT_EQ(registerButtonAtOpening(r, f), c.atOpening) << c.pvlNo << " " << c.uplStatus << " " << c.federation << c.central;
        EXPECT_EQ(registerButtonAtTick(r, f), c.atTick) << c.pvlNo << " " << c.uplStatus << " " << c.federation << c.central;
    }
}

TEST(ClubRegistrationRules, LinksOpenOnlyWebAddresses) {
    struct Case { const char* text; const char* url; };
    const Case cases[] = {
        {" https://club.example/ ", "https://club.example/"},
        {"www.club.example", "http://www.club.example"},
        {"club.example:8080/x", "http://club.example:8080/x"},
        {"HTTP://club.example", "http://club.example"},
        {"", nullptr},
        {"   ", nullptr},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:info@club.example", nullptr},
        {"ftp://club.example", nullptr},
        {"smb://server/share", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = webAddress(c.text);
        EXPECT_EQ(url ? url->toString() : QString(), c.url ? QString(c.url) : QString()) << c.text;
    }
    EXPECT_EQ(portalClubAddress("https://portal.example/", 42)->toString(), "https://portal.example/clubs/show/42");
    EXPECT_FALSE(portalClubAddress("https://portal.example", 0));
    EXPECT_FALSE(portalClubAddress("file:///tmp", 42));
    EXPECT_FALSE(portalClubAddress("http://portal.example", 42));
    EXPECT_FALSE(portalClubAddress("portal.example", 42));  // taken as http
    EXPECT_FALSE(portalClubAddress("", 42));
}

TEST(RegistrationWizard, NextAndBackFollowTheCountrysOrder) {
    struct Case { int country; int page; bool next; int to; bool finish; bool lastPage; };
    const Case cases[] = {
        {2, 0, true, 1, false, false},
        {2, 2, true, 4, false, false},   // the federation page is in no order
        {2, 5, true, 7, false, true},
        {2, 7, true, 7, true, true},     // saves and closes
        {1, 5, true, 6, false, true},
        {13, 5, true, 8, false, true},
        {14, 5, true, 9, false, true},
        {-3, 5, true, 6, false, true},   // a negative country counts as Belgium
        {2, 3, true, 1, false, false},   // outside the order: as from its first entry
        {0, 4, true, 5, false, true},    // no country: the common pages, finishing on the invoice data
        {0, 5, true, 5, true, true},
        {2, 4, false, 2, false, false},
        {2, 7, false, 5, false, false},
        {2, 1, false, 0, false, false},
        {2, 0, false, 0, false, false},
        {2, 3, false, 2, false, false},  // outside the order: the page of the order before it
        {2, 6, false, 5, false, false},
        {13, 8, false, 5, false, false},
    };
    for (const Case& c : cases) {
        if (c.next) {
            const wizard::Step s = wizard::next(c.country, c.page);
            EXPECT_EQ(s.finish, c.finish) << c.country << " next from " << c.page;
            EXPECT_EQ(s.page, c.to) << c.country << " next from " << c.page;
            EXPECT_EQ(s.lastPage, c.lastPage) << c.country << " next from " << c.page;
        } else {
            EXPECT_EQ(wizard::back(c.country, c.page), c.to) << c.country << " back from " << c.page;
        }
    }
    EXPECT_EQ(wizard::collectionField(2), wizard::CollectionField::IncassoNo);
    EXPECT_EQ(wizard::collectionField(14), wizard::CollectionField::IncassoNo);
    EXPECT_EQ(wizard::collectionField(1), wizard::CollectionField::CompanyBankAccount);
    EXPECT_EQ(wizard::collectionField(13), wizard::CollectionField::CompanyBankAccount);
}

TEST(RegistrationWizard, TheLanguageListNamesTheProgramsLanguages) {
    const std::pair<const char*, const char*> cases[] = {
        {"Português", "Portugal"}, {"Espagnol", "Spanish"}, {"Nederlands", "Dutch"}, {"Français", "French"},
        {"Türkçe", "Turkish"}, {"Norsk", "Norwegian"}, {"Ελληνικά", "Greek"}, {"Klingon", ""},
    };
    for (const auto& [shown, language] : cases) EXPECT_EQ(wizard::languageOf(QString::fromUtf8(shown)), language) << shown;
    ASSERT_EQ(wizard::languages().size(), 10u);
    EXPECT_EQ(wizard::languages().front().first, "English");
    // The list starts on the workstation's own language, whatever its place among the program's.
    const std::pair<const char*, int> rows[] = {{"English", 0}, {"German", 1}, {"Dutch", 2}, {"Spanish", 6}, {"Greek", 9}, {"Klingon", 0}};
    for (const auto& [language, row] : rows) EXPECT_EQ(wizard::languageRow(QString::fromLatin1(language)), row) << language;
}

namespace {
// The lines the recording stand-in wrote, waiting for the detached process to write them.
QStringList recordedStarts(const QString& file, int expected) {
    QDeadlineTimer deadline(10000);
    QStringList lines;
    while (!deadline.hasExpired()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= expected) break;
        }
        QThread::msleep(20);
    }
    return lines;
}
}  // namespace

TEST(SupportAgent, StartedWithItsArgumentsAsAList) {
    QTemporaryDir dir;
    const QString record = dir.path() + "/starts.txt";
    qputenv("VELDESK_RECORDING_FILE", record.toLocal8Bit());
    setSupportAgentProgram(RECORDING_AGENT);
    EXPECT_TRUE(StartSupportAgent(5, 12, 7));
    EXPECT_EQ(recordedStarts(record, 1), QStringList{"5\t12"});
    EXPECT_TRUE(StartSupportAgent(5, 12, 3));  // below the highest level: "1", working hidden
    EXPECT_EQ(recordedStarts(record, 2), (QStringList{"5\t12", "5\t12\t1"}));
    EXPECT_FALSE(StartSupportAgent(5, 0, 7));  // no record: no agent
    setSupportAgentProgram(dir.path() + "/missing");
    EXPECT_FALSE(StartSupportAgent(5, 12, 7));
    setSupportAgentProgram(QString());
    qunsetenv("VELDESK_RECORDING_FILE");
}

TEST(SupportAgent, ASecondCopyEndsOnTheAgentsLock) {
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    auto runAgent = [&] {
        QProcess agent;
        agent.setProcessEnvironment(env);
        agent.start(VELHELP_BINARY, {"5", "1"});
        EXPECT_TRUE(agent.waitForFinished(10000));
        return agent.exitCode();
    };
    // Another copy holds the agent's mark (this test, standing in for a running agent): this
    // one has nothing to do and ends without an error.
    InstanceGuard running(InstanceGuard::agentLockFile(runtime.path()));
    ASSERT_TRUE(running.acquire());
    EXPECT_EQ(runAgent(), 0);
}

TEST(ClubRegistrationRules, ThePostCodeTablesOfTheSetting) {
    struct Case { int setting; QStringList tables; };
    const Case cases[] = {
        {0, {}},
        {1, {"Plaats", "Postcode", "Provincie", "Straat"}},
        {2, {"ZipCodesBelg"}},
        {3, {}},
        {4, {"luxcodes"}},
        {5, {"ZipCodesSuisse"}},
        {6, {"ZipCodesNorg"}},
        {7, {"ZipCodesGreek"}},
        {8, {}},
        {-1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PostCodeTablesOfSetting(c.setting), c.tables) << c.setting;
}
