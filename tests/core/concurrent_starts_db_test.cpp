// Desks that start, or write, while other desks work on the same database: a change takes the
// write lock first and waits, desks that start at once make the schema and the rows of a new
// database once, and a start beside a desk that commits all the time never fails.
#include "core/db/data_module.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <atomic>
#include <latch>
#include <memory>
#include <vector>

using namespace vd;
using namespace vd::test;

namespace {

// One desk's start on a thread of its own, as another workstation would start.
struct DeskStart {
    QString failure;
    SchemaReport report;
};

// Starts `count` desks at the same moment on the database of `db` and waits for them all.
std::vector<DeskStart> startDesksAtOnce(const TestDatabase& db, int count) {
    std::vector<DeskStart> starts(static_cast<size_t>(count));
    std::latch ready(count);
    std::vector<QThread*> threads;
    for (int i = 0; i < count; ++i) {
        threads.push_back(QThread::create([&db, &ready, &start = starts[size_t(i)]] {
            ready.arrive_and_wait();
            try {
                TData data;
                data.open(db.appDir(), db.dataDir(), db.settings());
                start.report = data.schemaReport;
            } catch (const StartupError& e) {
                start.failure = e.text();
            } catch (const std::exception& e) {
                start.failure = QString::fromUtf8(e.what());
            }
        }));
        threads.back()->start();
    }
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    return starts;
}

// A desk that writes two rows per transaction, over and over, until it is told to stop.
class BusyDesk {
public:
    explicit BusyDesk(const TestDatabase& db) {
        thread_ = QThread::create([this, &db] {
            try {
                TData data;
                data.open(db.appDir(), db.dataDir(), db.settings());
                QSqlDatabase conn = data.database();
                while (!stop_) {
                    Transaction tx(conn);
                    for (int i = 0; i < 2; ++i)
                        execSql(conn, QStringLiteral("INSERT INTO EditAccess (ClientNo, Operation) VALUES (?, ?)"),
                                {commits_.load(), QStringLiteral("busy desk")});
                    tx.commit();
                    ++commits_;
                    QThread::usleep(500);  // a few hundred commits a second
                }
            } catch (const std::exception& e) {
                failure_ = QString::fromUtf8(e.what());
            }
        });
        thread_->start();
        while (commits_ < 5 && failure_.isEmpty() && thread_->isRunning()) QThread::msleep(5);
    }
    ~BusyDesk() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_) thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    int commits() const { return commits_; }
    const QString& failure() const { return failure_; }

private:
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int> commits_{0};
    QString failure_;
};

class ConcurrentStartsTest : public DataTest {};
class FirstStartsTest : public EngineTest {};

}  // namespace

// The first desk reads, a second desk writes and commits, the first one writes: on SQLite a
// transaction that began deferred has read an older state and could not write any more.
TEST_P(ConcurrentStartsTest, AChangeThatReadFirstWaitsForTheOtherDeskInsteadOfFailing) {
    QString secondFailure;
    {
        Transaction tx(d());
        const int before = scalar(d(), QStringLiteral("SELECT COUNT(*) FROM EditAccess")).toInt();
        QThread* second = QThread::create([&] {
            try {
                QSqlDatabase conn = data_->connectionForThread(QStringLiteral("second"));
                Transaction tx2(conn);
                execSql(conn, QStringLiteral("INSERT INTO EditAccess (ClientNo) VALUES (2)"));
                tx2.commit();
            } catch (const DbError& e) {
                secondFailure = e.logText();
            }
        });
        second->start();
        QThread::msleep(300);  // time for the second desk to write while the first one holds its change
        execSql(d(), QStringLiteral("INSERT INTO EditAccess (ClientNo) VALUES (?)"), {before + 1});
        tx.commit();
        second->wait();
        delete second;
    }
    EXPECT_TRUE(secondFailure.isEmpty()) << secondFailure.toStdString();
    EXPECT_EQ(scalar(d(), QStringLiteral("SELECT COUNT(*) FROM EditAccess")).toInt(), 2);
}

TEST_P(ConcurrentStartsTest, StartsBesideADeskThatCommitsAllTheTimeAllSucceed) {
    BusyDesk busy(db());
    ASSERT_TRUE(busy.failure().isEmpty()) << busy.failure().toStdString();
    const int before = busy.commits();
    const std::vector<DeskStart> starts = startDesksAtOnce(db(), 20);
    busy.stop();
    for (const DeskStart& s : starts) EXPECT_TRUE(s.failure.isEmpty()) << s.failure.toStdString();
    EXPECT_TRUE(busy.failure().isEmpty()) << busy.failure().toStdString();
    EXPECT_GT(busy.commits(), before) << "the busy desk did not write while the others started";
    EXPECT_EQ(scalar(d(), QStringLiteral("SELECT COUNT(*) FROM EditAccess")).toInt(), 2 * busy.commits());
}

// A new database: the schema is made by one of them, and the rows every start makes exist once.
TEST_P(FirstStartsTest, DesksThatStartAtOnceOnANewDatabaseMakeItOnce) {
    const std::vector<DeskStart> starts = startDesksAtOnce(db(), 4);
    int creators = 0;
    for (const DeskStart& s : starts) {
        EXPECT_TRUE(s.failure.isEmpty()) << s.failure.toStdString();
        if (s.report.tablesCreated > 0) ++creators;
    }
    EXPECT_EQ(creators, 1);

    std::unique_ptr<TData> data = db().openData();
    QSqlDatabase d = data->database();
    EXPECT_EQ(scalar(d, QStringLiteral("SELECT COUNT(*) FROM IDS")).toInt(), 1);
    EXPECT_EQ(scalar(d, QStringLiteral("SELECT COUNT(*) FROM Reindexes")).toInt(), 1);
    EXPECT_EQ(scalar(d, QStringLiteral("SELECT Value FROM SchemaInfo WHERE Name = ?"), {QStringLiteral("catalogue_version")}).toInt(),
              catalogueVersion());
    const size_t shipped = readTsvFile(shippedDataFolder() + QStringLiteral("messages.tsv")).rows.size();
    EXPECT_EQ(scalar(d, QStringLiteral("SELECT COUNT(*) FROM Messages")).toInt(), int(shipped));
    const size_t countries = readTsvFile(shippedDataFolder() + QStringLiteral("countries.tsv")).rows.size();
    EXPECT_EQ(scalar(d, QStringLiteral("SELECT COUNT(*) FROM Countries")).toInt(), int(countries));
    EXPECT_TRUE(data->LastReindexDate.isValid());  // no reminder to reindex a database made just now
}

VELDESK_INSTANTIATE_ENGINES(ConcurrentStartsTest);
VELDESK_INSTANTIATE_ENGINES(FirstStartsTest);
