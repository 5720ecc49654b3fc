// The PC/SC readers through pcsc-lite against a smart-card service of the test's own
// (tests/support/pcsc_service.h): first none listening on the socket (an empty list), then a
// throw-away pcscd with the virtual reader of vsmartcard-vpcd, in which the test puts a 2 KB
// memory card of its own for the memory-card reader (openPcscReader).
#include "platform/chip_card.h"
#include "platform/pcsc_readers.h"
#include "tests/support/pcsc_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

using namespace vd;
using namespace vd::test;

TEST(PcscReaders, NoServiceListsNothingAndAThrowAwayServiceListsItsVirtualReader) {
    pointClientAtTestSocket();
    // Nobody serves the socket: an empty list.
    EXPECT_TRUE(ListPcscReaders().isEmpty());

    PcscTestService service;
    const QString why = service.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QStringList readers = service.readers();
    ASSERT_FALSE(readers.isEmpty());
    EXPECT_TRUE(readers.front().startsWith(QStringLiteral("Virtual PCD"))) << readers.join(',').toStdString();

    // A reader the service does not know opens nothing and says why.
    int error = 0;
    EXPECT_EQ(openPcscReader(QStringLiteral("No such reader"), &error), nullptr);
    EXPECT_NE(error, 0);
    std::unique_ptr<ChipCardReader> reader = openPcscReader(readers.front(), &error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_TRUE(reader->isPcsc());
    EXPECT_FALSE(reader->cardPresent());  // no card yet
    EXPECT_FALSE(reader->read(0, 16));
    EXPECT_EQ(reader->lastError(), kCardMissing);

    {
        VirtualMemoryCard card;
        card.insert(service.cardPort());
        bool present = false;
        for (int i = 0; i < 200 && !present; ++i) {
            present = reader->cardPresent();
            if (!present) QThread::msleep(50);
        }
        ASSERT_TRUE(present);
        // The last 16 bytes may be read; one byte further is refused before the card is asked.
        const std::optional<QByteArray> tail = reader->read(2032, 16);
        ASSERT_TRUE(tail);
        EXPECT_EQ(*tail, card.memory().mid(2032, 16));
        EXPECT_EQ(reader->lastError(), kCardNoError);
        const int asked = card.commands();
        EXPECT_FALSE(reader->read(2033, 16));
        EXPECT_EQ(reader->lastError(), kCardReadError);
        EXPECT_FALSE(reader->write(2033, QByteArray(16, 'x')));
        EXPECT_EQ(reader->lastError(), kCardReadError);
        EXPECT_EQ(card.commands(), asked);
        // A write of more than one command's worth and the read back of the whole card.
        const QByteArray text = QByteArray("Ann Peeters ").repeated(20);
        EXPECT_TRUE(reader->write(1000, text));
        EXPECT_EQ(card.memory().mid(1000, text.size()), text);
        const std::optional<QByteArray> whole = reader->read(0, 2048);
        ASSERT_TRUE(whole);
        EXPECT_EQ(*whole, card.memory());
        reader->shutdown();
        card.remove();
    }
    // The card gone: no card, error 2.
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = !reader->cardPresent();
        if (!gone) QThread::msleep(50);
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(reader->read(0, 16));
    EXPECT_EQ(reader->lastError(), kCardMissing);
    reader.reset();

    service.stop();
    // The service gone again: nothing listed.
    EXPECT_TRUE(ListPcscReaders().isEmpty());
}

// Where no mount namespace can be made, test processes side by side take the one fixed socket in
// turn: a second service waits for the first to go. Run by the test below in a process of its own
// that is told to act as without namespaces.
TEST(PcscFixedSocket, OneServiceAtATime) {
    if (qEnvironmentVariableIsEmpty("VELDESK_TEST_PCSC_NO_NAMESPACE")) GTEST_SKIP() << "run in a process without namespaces";
    pointClientAtTestSocket();
    PcscTestService first;
    const QString why = first.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    EXPECT_FALSE(first.readers().isEmpty());
    PcscTestService second;
    EXPECT_FALSE(second.start().isEmpty());  // the first still serves the fixed socket
    EXPECT_FALSE(ListPcscReaders().isEmpty());  // and is left alone
    first.stop();
    EXPECT_EQ(second.start(), QString());
    EXPECT_FALSE(second.readers().isEmpty());
}

// A test process leaves nothing in the temporary folder, though the runner ends without
// destructors: neither the listing ctest makes of the tests, nor a run whose test started the
// service, in a namespace or on the fixed socket.
TEST(PcscTestRunner, ARunLeavesNothingInTheTemporaryFolder) {
    struct Run {
        const char* what;
        QStringList arguments;
        bool withoutNamespace;
    };
    const std::vector<Run> runs{
        {"the listing of the tests", {QStringLiteral("--gtest_list_tests")}, false},
        {"a test that starts the service", {QStringLiteral("--gtest_filter=PcscReaders.*")}, false},
        {"services on the fixed socket", {QStringLiteral("--gtest_filter=PcscFixedSocket.*")}, true},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        if (run.withoutNamespace) env.insert(QStringLiteral("VELDESK_TEST_PCSC_NO_NAMESPACE"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), run.arguments);
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), QStringList())
            << said.toStdString();
    }
}
