// The caller window's telephone line in the workstation's settings: unset by default, its
// secret stored protected and never in the copy the support site gets.
#include "core/base/ini_file.h"
#include "core/settings/workstation_settings.h"
#include "platform/phone_calls.h"
#include "platform/secret_store.h"
#include "tests/support/gtest_qt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;

TEST(CallerLineSettings, UnsetByDefaultAndTheSecretKeptProtected) {
    QTemporaryDir dir;
    SecretStore secrets{dir.path() + "/key"};
    WorkstationSettings s;
    s.readFrom(IniFile::fromText(""), secrets, dir.path(), {});
    const PbxSettings unset{s.CallerPbxHost, s.CallerPbxPort, s.CallerPbxUser, s.CallerPbxSecret};
    EXPECT_FALSE(unset.isSet());
    EXPECT_EQ(s.CallerPbxPort, 5038);

    IniFile ini = IniFile::fromText("[Settings]\nCallerPbxHost=pbx.club\nCallerPbxPort=5039\nCallerPbxUser=desk\n");
    s.readFrom(ini, secrets, dir.path(), {});
    s.CallerPbxSecret = "pbx-s3cret";
    ASSERT_TRUE(s.writeSetting(ini, "CallerPbxSecret", secrets));
    EXPECT_FALSE(ini.toText().contains("pbx-s3cret"));
    EXPECT_TRUE(SecretStore::isProtected(*ini.value("Settings", "CallerPbxSecret")));
    EXPECT_FALSE(iniTextWithoutSecrets(ini.toText()).contains("CallerPbxSecret"));

    WorkstationSettings back;
    back.readFrom(ini, secrets, dir.path(), {});
    const PbxSettings set{back.CallerPbxHost, back.CallerPbxPort, back.CallerPbxUser, back.CallerPbxSecret};
    EXPECT_TRUE(set.isSet());
    EXPECT_EQ(set.host, "pbx.club");
    EXPECT_EQ(set.port, 5039);
    EXPECT_EQ(set.secret, "pbx-s3cret");
}
