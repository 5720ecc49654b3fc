#include "tests/support/test_db.h"
#include "app/logic_hooks.h"

#include "core/base/app_paths.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/settings/workstation_settings.h"
#include "core/db/sql.h"
#include "core/texts/return_reasons.h"
#include "pos/payment_methods.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QUuid>
#include <latch>

namespace vd::test {

namespace {
QHash<QString, QString> pgParams() {
    QHash<QString, QString> out;
    for (const QString& part : qEnvironmentVariable("VELDESK_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0) out.insert(part.left(eq), part.mid(eq + 1));
    }
    return out;
}

// Runs one statement on the server's administration database.
void adminExec(const QString& sql) {
    const auto p = pgParams();
    const QString name = QStringLiteral("pg-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
        db.setPort(p.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        db.setUserName(p.value(QStringLiteral("user"), QStringLiteral("postgres")));
        db.setDatabaseName(p.value(QStringLiteral("dbname"), QStringLiteral("postgres")));
        if (!db.open()) throw DbError(db.lastError().text());
        execSql(db, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}  // namespace

bool TestDatabase::postgresAvailable() { return !qEnvironmentVariableIsEmpty("VELDESK_TEST_PG"); }

TestDatabase::TestDatabase(Engine engine) : engine_(engine) {
    // Everything the program writes outside the database goes below the temporary folder.
    setProgramFolder(dir_.path());
    setIniFilePath(iniFile());
    setRuntimeFolder(dir_.path());
    qputenv("TMPDIR", dir_.path().toLocal8Bit());
    qputenv("VELDESK_KEY_FILE", (dir_.path() + QStringLiteral("/.veldesk.key")).toLocal8Bit());
    settings_.engine = engine;
    if (engine == Engine::PostgreSQL) {
        const auto p = pgParams();
        pgDatabase_ = QStringLiteral("vdtest_") + QUuid::createUuid().toString(QUuid::Id128);
        adminExec(QStringLiteral("CREATE DATABASE ") + pgDatabase_);
        settings_.host = p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        settings_.port = p.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
        settings_.user = p.value(QStringLiteral("user"), QStringLiteral("postgres"));
        settings_.database = pgDatabase_;
    }
}

TestDatabase::~TestDatabase() {
    if (!pgDatabase_.isEmpty()) {
        try { adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgDatabase_ + QStringLiteral(" WITH (FORCE)")); }
        catch (const DbError& e) { ADD_FAILURE() << "the test database could not be dropped: " << e.text().toStdString(); }
    }
    setProgramFolder(QString());
    setIniFilePath(QString());
    setRuntimeFolder(QString());
}

QString TestDatabase::appDir() const { return withSlash(dir_.path()); }

std::unique_ptr<TData> TestDatabase::openData(const Catalogue& catalogue) const {
    // As the program's start installs it: every database holds the fixed payment methods.
    installFixedRows(QStringLiteral("PaymentMethods"), ReserveFixedPayMethods);
    installFixedRows(QStringLiteral("CommentsGroups"), EnsureCommentGroups);
    auto data = std::make_unique<TData>();
    installLogicHooks(data->hooks());
    data->open(appDir(), dataDir(), settings_, catalogue);
    return data;
}

void EngineTest::SetUp() {
    if (GetParam() == Engine::PostgreSQL && !TestDatabase::postgresAvailable())
        GTEST_SKIP() << "VELDESK_TEST_PG names no PostgreSQL server";
    db_ = std::make_unique<TestDatabase>(GetParam());
}

void useStandInSupportAgent() {
    if (qEnvironmentVariableIsEmpty("VELDESK_AGENT")) qputenv("VELDESK_AGENT", RECORDING_AGENT);
    setSupportAgentProgram(QStringLiteral(RECORDING_AGENT));
}

namespace {
void resetProgramState() {
    invalidateTexts();
    setShowCaptionNumbers(false);
    ws() = WorkstationSettings();
    CurrentUser() = TUser();
    // A desk started in a test starts the stand-in agent, never the real one (which would
    // outlive the test on its files).
    setSupportAgentProgram(QStringLiteral(RECORDING_AGENT));
}
}  // namespace

void DataTest::SetUp() {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    data_ = db().openData();
    TData::setInstance(data_.get());
    resetProgramState();
}

void DataTest::TearDown() {
    TData::setInstance(nullptr);
    resetProgramState();
    data_.reset();
    EngineTest::TearDown();
}

void setFixedPayMethod(const QSqlDatabase& db, int id, const QString& name, const QVariantMap& fields) {
    QStringList sets{QStringLiteral("Name = ?")};
    QVariantList values{name};
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        sets << it.key() + QStringLiteral(" = ?");
        values << it.value();
    }
    values << id;
    QSqlQuery q = execSql(db, QStringLiteral("UPDATE PaymentMethods SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))), values);
    if (q.numRowsAffected() != 1) ADD_FAILURE() << "payment method " << id << " is not one of the fixed methods";
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void runOnThreads(int count, const std::function<void(int)>& work) {
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i) threads.emplace_back(QThread::create(work, i));
    for (auto& t : threads) t->start();
    for (auto& t : threads) t->wait();
}

void runOnDesks(TestDatabase& db, int count, QString* failures, const std::function<void(TData& data, int desk)>& work) {
    QMutex opening;
    std::latch start(count);
    runOnThreads(count, [&](int desk) {
        std::unique_ptr<TData> data;
        {
            QMutexLocker lock(&opening);
            try {
                data = db.openData();
            } catch (const std::exception& e) {
                failures[desk] = QString::fromUtf8(e.what());
            }
        }
        start.arrive_and_wait();
        if (!data) return;
        try {
            work(*data, desk);
        } catch (const DbError& e) {
            failures[desk] = e.text();
        } catch (const std::exception& e) {
            failures[desk] = QString::fromUtf8(e.what());
        }
    });
}

}  // namespace vd::test
