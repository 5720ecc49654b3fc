// The register's chip-card poll on a thread of its own: a staff card, a member card, a card that
// stays in the reader and one taken out, as the register's window receives them.
#include "core/users/users.h"
#include "members/member_card.h"
#include "platform/chip_card.h"
#include "pos/register_client.h"
#include "tests/support/gtest_qt.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace vd;

namespace {

// The poller lives on the worker thread while the test keeps the reader and the results. Each card
// change is made between two polls, after the previous result has arrived.
TEST(RegisterChipCard, ThePollRunsOffTheCallersThreadAndReportsEachCardOnce) {
    SimulatedChipCardReader reader;
    QThread worker;
    // It has no parent, because a QObject with a parent can't be moved to another thread. The
    // worker's finished signal deletes it.
    auto* poller = new ChipCardPoller([&reader] { return &reader; }, 1);
    poller->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, poller, &QObject::deleteLater);
    QThread* pollThread = nullptr;
    std::vector<ChipCardPoll> polls;
    QObject receiver;
    QObject::connect(poller, &ChipCardPoller::polled, &receiver, [&](const ChipCardPoll& p) {
        polls.push_back(p);
    }, Qt::QueuedConnection);
    // A direct connection runs in the thread that emits, which is how the polling thread is
    // caught. The queued one above delivers on the test's thread, so polls is touched there alone.
    QObject::connect(poller, &ChipCardPoller::polled, poller, [&] { pollThread = QThread::currentThread(); }, Qt::DirectConnection);
    worker.start();
    const auto poll = [&] {
        const size_t before = polls.size();
        QMetaObject::invokeMethod(poller, &ChipCardPoller::poll, Qt::QueuedConnection);
        // Queued results arrive only while events are processed. After 1000 rounds without one an
        // empty poll is returned, so a stuck worker fails the checks instead of hanging the test.
        for (int i = 0; i < 1000 && polls.size() == before; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return polls.size() > before ? polls.back() : ChipCardPoll{};
    };

    EXPECT_FALSE(poll().present);
    QByteArray staff(SimulatedChipCardReader::kCardSize, '\0');
    staff.replace(kStaffCardOffset, kStaffCardLength, staffCardBytes(7));
    reader.insertCard(staff);
    ChipCardPoll p = poll();
    EXPECT_TRUE(p.present && p.newCard);
    EXPECT_EQ(p.staffNumber, 7);
    EXPECT_NE(pollThread, QThread::currentThread());
    p = poll();
    EXPECT_TRUE(p.present);
    EXPECT_FALSE(p.newCard);  // still in the reader: nothing new to act on
    reader.removeCard();
    EXPECT_FALSE(poll().present);

    QByteArray member(SimulatedChipCardReader::kCardSize, '\0');
    member.replace(kMemberCardHeaderOffset, kMemberCardHeaderLength, MemberCardHeader(321, 1));
    reader.insertCard(member);
    p = poll();
    EXPECT_TRUE(p.newCard);
    EXPECT_FALSE(p.staffNumber);
    EXPECT_EQ(p.memberNumber, 321);

    // The thread must have ended before reader and worker go out of scope, as destroying a running
    // QThread aborts the program.
    worker.quit();
    worker.wait();
}

}  // namespace
