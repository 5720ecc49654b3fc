// The keys of the club's pages and of the federation: their form, their stored hash, the
// comparison, and that neither the hash nor the key leaves the workstation in a copy of its
// settings file.
#include "core/base/ini_file.h"
#include "core/settings/workstation_settings.h"
#include "online/caller_keys.h"
#include "platform/secret_store.h"
#include "reservations/reservation_settings.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::online;

TEST(CallerKeys, NewKeysAreLongRandomAndUrlSafe) {
    const QString a = NewCallerKey(), b = NewCallerKey();
    static const QRegularExpression shape(R"(^[A-Za-z0-9_-]{43}$)");
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(CallerKeys, OnlyTheKeyOfTheStoredHashMatches) {
    // SHA-256 of "abc", as every tool writes it.
    EXPECT_EQ(CallerKeyHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const QString key = NewCallerKey();
    const QString hash = CallerKeyHash(key);
    struct Case {
        const char* what;
        QString key, hash;
        bool matches;
    };
    const Case cases[] = {
        {"the key", key, hash, true},
        {"the hash written in capitals", key, hash.toUpper(), true},
        {"another key", NewCallerKey(), hash, false},
        {"the key cut short", key.left(42), hash, false},
        {"the hash itself sent as the key", hash, hash, false},
        {"no hash stored", key, "", false},
        {"an empty key against the hash of nothing", "", CallerKeyHash(""), false},
        {"a stored value that is no hash", key, "not-a-hash", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CallerKeyMatches(c.key, c.hash), c.matches) << c.what;
}

TEST(CallerKeys, TheHashesStayOutOfEveryCopyOfTheSettingsFile) {
    QTemporaryDir dir;
    SecretStore secrets(dir.filePath("key"));
    const QString ini = "[Settings]\nStatisticsKeyHash=" + CallerKeyHash("club") + "\nFederationKeyHash=" +
                        CallerKeyHash("fed") + "\nListenPort=4567\n";
    // The one copy that leaves the file: the support row's, made at log-in and after a save.
    const QString copy = iniTextWithoutSecrets(ini);
    EXPECT_FALSE(copy.contains("KeyHash")) << copy.toStdString();
    EXPECT_TRUE(copy.contains("ListenPort=4567"));
    // In the file itself a hash is kept as it is, and read back the same.
    WorkstationSettings s;
    s.StatisticsKeyHash = CallerKeyHash("club");
    IniFile file;
    ASSERT_TRUE(s.writeSetting(file, "StatisticsKeyHash", secrets));
    EXPECT_EQ(file.value("Settings", "StatisticsKeyHash").value_or(QString()), CallerKeyHash("club"));
    WorkstationSettings back;
    back.readFrom(file, secrets, dir.path(), {});
    EXPECT_EQ(back.StatisticsKeyHash, s.StatisticsKeyHash);
    EXPECT_TRUE(back.FederationKeyHash.isEmpty());
}
