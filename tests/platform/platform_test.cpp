#include "platform/chip_card.h"
#include "platform/instance_guard.h"
#include "platform/secret_store.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {
QString probeLine(QProcess& p) {
    if (!p.waitForReadyRead(20000)) return QString();
    return QString::fromLatin1(p.readLine()).trimmed();
}
}  // namespace

TEST(InstanceGuard, SecondProcessSeesTheFirst) {
    QTemporaryDir dir;
    const QString lock = dir.path() + "/VlmoRunning.lock";
    QProcess first;
    first.start(INSTANCE_GUARD_PROBE, {lock});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_EQ(probeLine(first), "held");

    QProcess second;
    second.start(INSTANCE_GUARD_PROBE, {lock});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(QString::fromLatin1(second.readAll()).trimmed(), "busy");

    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(20000));

    // Once the first copy has ended, the mark is free again.
    QProcess third;
    third.start(INSTANCE_GUARD_PROBE, {lock});
    ASSERT_EQ(probeLine(third), "held");
    third.closeWriteChannel();
    third.waitForFinished(20000);
}

TEST(InstanceGuard, MarkOfAKilledProcessIsTakenOver) {
    QTemporaryDir dir;
    const QString lock = dir.path() + "/VlmoRunning.lock";
    QProcess first;
    first.start(INSTANCE_GUARD_PROBE, {lock});
    ASSERT_EQ(probeLine(first), "held");
    first.kill();
    first.waitForFinished(20000);
    InstanceGuard guard(lock);
    EXPECT_TRUE(guard.acquire());
}

TEST(SecretStore, ProtectsAndOpensWithTheSameKeyOnly) {
    QTemporaryDir dir;
    SecretStore store(dir.path() + "/key");
    const QString stored = store.protect("s3cret \u00E9");
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_NE(store.protect("s3cret \u00E9"), stored);  // a fresh nonce each time
    EXPECT_EQ(store.unprotect(stored).value_or(""), QStringLiteral("s3cret \u00E9"));
    EXPECT_EQ(QFile::permissions(dir.path() + "/key") & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    SecretStore again(dir.path() + "/key");  // the key file is read back
    EXPECT_EQ(again.unprotect(stored).value_or(""), QStringLiteral("s3cret \u00E9"));
    SecretStore other(dir.path() + "/other-key");
    EXPECT_FALSE(other.unprotect(stored).has_value());
    EXPECT_EQ(other.unprotectOrPlain("plain-old"), "plain-old");
    QString tampered = stored;
    tampered[12] = tampered[12] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(store.unprotect(tampered).has_value());
}

TEST(SimulatedChipCardReader, ReadsAndWritesOnlyInsideTheCard) {
    SimulatedChipCardReader reader;
    EXPECT_FALSE(reader.read(0, 1));  // no card
    reader.insertCard();
    struct Case { int offset; int length; bool ok; } cases[] = {
        {0, 4096, true}, {4090, 6, true}, {4096, 0, true}, {4091, 6, false}, {-1, 2, false}, {0, -1, false},
        {1610612986, 1912799280, false},  // the sum passes INT_MAX
        {INT_MAX, INT_MAX, false}};
    for (const Case& c : cases)
        EXPECT_EQ(reader.read(c.offset, c.length).has_value(), c.ok) << c.offset << " " << c.length;
    EXPECT_TRUE(reader.write(4094, "ab"));
    EXPECT_FALSE(reader.write(4095, "ab"));
    EXPECT_FALSE(reader.write(INT_MAX, "ab"));
    EXPECT_EQ(reader.read(4094, 2).value_or(""), "ab");
}
