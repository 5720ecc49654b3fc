#pragma once
// A fixture database of its own for each test: a temporary program folder with an ini file,
// and the club database on SQLite, or on a fresh PostgreSQL database of the server that
// VELDESK_TEST_PG names ("host=... port=... user=... dbname=...").
#include "core/db/data_module.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"
#include <functional>
#include <memory>

namespace vd::test {

class TestDatabase {
public:
    explicit TestDatabase(Engine engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    static bool postgresAvailable();
    Engine engine() const { return engine_; }
    QString appDir() const;
    QString dataDir() const { return appDir() + QStringLiteral("Data/"); }
    QString iniFile() const { return appDir() + QStringLiteral("VLINI.INI"); }
    const DatabaseSettings& settings() const { return settings_; }
    // A data module opened on this database with the given catalogue.
    std::unique_ptr<TData> openData(const Catalogue& catalogue = Catalogue::standard()) const;

private:
    Engine engine_;
    QTemporaryDir dir_;
    DatabaseSettings settings_;
    QString pgDatabase_;
};

// Base of the tests that run once per engine; the PostgreSQL case skips without a server.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override { db_.reset(); }
    TestDatabase& db() { return *db_; }
    std::unique_ptr<TestDatabase> db_;
};

// A test on the standard catalogue with the program-wide state every test expects: its data
// module installed as the program's, default workstation settings, nobody logged in, texts read
// anew. All of it is put back afterwards.
class DataTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QSqlDatabase d() const { return data_->database(); }
    std::unique_ptr<TData> data_;
};

std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// Every database holds the fixed payment methods 1 .. 11: a test gives one of them the name and
// the fields (column to value) it needs.
void setFixedPayMethod(const QSqlDatabase& db, int id, const QString& name, const QVariantMap& fields = {});
// Every desk a test starts, in this process or as a program, starts the support agent's stand-in:
// the real agent would open the test's club on its own connection and outlive the test.
void useStandInSupportAgent();

// Runs work(0) .. work(count - 1) each on a thread of its own, all at once, like desks working
// side by side; returns when every one has ended. A desk's failure is the work's to record.
void runOnThreads(int count, const std::function<void(int)>& work);

// Desks working on one database at once: each of `count` threads opens its own data module on
// `db` (one at a time), all start their work together, and what a desk fails with (a DbError's
// text or another exception's message) lands in failures[desk]; work may also write a failure of
// its own there.
void runOnDesks(TestDatabase& db, int count, QString* failures, const std::function<void(TData& data, int desk)>& work);

}  // namespace vd::test

#define VELDESK_INSTANTIATE_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(vd::Engine::SQLite, vd::Engine::PostgreSQL), \
                             vd::test::engineName)

namespace vd {
inline void PrintTo(Engine e, std::ostream* os) { *os << (e == Engine::SQLite ? "SQLite" : "PostgreSQL"); }
}  // namespace vd
