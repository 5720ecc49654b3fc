// The support site's commands in the club database: the down tasks a command list creates, how
// each workstation's agent carries out its own (expiry, close, one start, the ini rewrite), and
// the fixed reports that stand in for any statement the site sends.
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "online/support_requests.h"
#include "supporttool/agent_context.h"
#include "supporttool/support_commands.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <sys/stat.h>

using namespace vd;
using namespace vd::support;
using namespace vd::test;

namespace {

// The file's mode bits, 0 when it is not there.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// What the support site was sent: the request text of each post.
struct Site {
    QStringList requests;
    std::function<QString(const QString& method, const QJsonObject& params)> answer;
};

QJsonObject requestObject(const QString& request) {
    return QJsonDocument::fromJson(request.toUtf8()).object();
}

QString itemText(int n, const QString& action, const QString& computerId) {
    return QStringLiteral("\"%1\":{\"action\":\"%2\",\"computer_id\":\"%3\"}").arg(n).arg(action, computerId);
}

QString commandList(const QStringList& items, const QString& extra = QString()) {
    return "{\"result\":{" + extra + items.join(',') + (items.isEmpty() ? "" : ",") + "\"error\":\"0\"},\"id\":\"7\"}";
}

class SupportCommandsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Registration (ID, Name, SupNo) VALUES (1, 'Club', '4711')");
        execSql(d(), "INSERT INTO Sites (SupportPage) VALUES ('https://support.example/api')");
        for (int pc : {1, 2, 3})
            execSql(d(), "INSERT INTO SuppComp (IdVelm, Name, IDCentral, LastPars) VALUES (?, ?, ?, ?)",
                    {pc, QString("DESK-%1").arg(pc), QString::number(10 + pc), "MULT R 5 "});
        ctx_ = contextFor(*data_, 2);
    }

    AgentContext contextFor(TData& data, int pc) {
        AgentContext c;
        c.data = &data;
        c.computerNumber = pc;
        c.registrationId = 1;
        c.programFolder = folder_.path();
        c.iniPath = folder_.filePath("VLINI.INI");
        c.post = [this](const QString&, const QString& body) {
            const QString request = QString::fromUtf8(online::Base64Decode(body.mid(5)));
            site_.requests << request;
            const QJsonObject o = requestObject(request);
            return site_.answer ? site_.answer(o.value("method").toString(), o.value("params").toObject()) : QString();
        };
        c.validAnswer = [](const QString&, const QString& answer) { return online::IsValidServerAnswer(answer); };
        c.log = [this](const QString& line) { log_ << line; };
        c.mainProgramRunning = [this] { return running_.load(); };
        c.closeMainProgram = [this] {
            ++closes_;
            if (closeStops_) running_ = false;
        };
        return c;
    }

    // (PC, Command) of every down task in ID order.
    QStringList tasks() {
        QStringList out;
        QSqlQuery q = execSql(d(), "SELECT PC, Command FROM DownTasks ORDER BY ID");
        while (q.next()) out << QString("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return out;
    }

    // The database's clock moved by some milliseconds, as an SQL expression: the moments of the
    // tasks are made and checked in SQL, as the agent writes and judges them.
    QString clockPlus(int milliseconds) const {
        return data_->dialect().addMilliseconds(data_->dialect().clockTimestamp(), milliseconds);
    }

    // A task made `ageMs` milliseconds before the database's clock (negative: in the future);
    // without an age it has no moment.
    int addTask(int pc, int command, std::optional<int> ageMs = 0) {
        const int id = scalar(d(), "SELECT COALESCE(MAX(ID), 0) + 1 FROM DownTasks").toInt();
        execSql(d(), QString("INSERT INTO DownTasks (ID, PC, Command, RequestedAt, Counter) VALUES (?, ?, ?, %1, 0)")
                         .arg(ageMs ? clockPlus(-*ageMs) : QString("NULL")),
                {id, pc, command});
        return id;
    }

    // Tasks whose moment is not the database's clock of the last few seconds.
    int tasksNotMadeJustNow() {
        return scalar(d(), QString("SELECT COUNT(*) FROM DownTasks WHERE RequestedAt IS NULL OR RequestedAt < %1 OR RequestedAt > %2")
                               .arg(clockPlus(-5000), clockPlus(0)))
            .toInt();
    }

    // The time zones the database session is tried in: a PostgreSQL server may give its sessions
    // any zone, far from the workstation's own (an embedded SQLite database has none).
    QStringList sessionZones() {
        QStringList zones{QString()};
        if (db().engine() == Engine::PostgreSQL) zones << "Pacific/Auckland";
        return zones;
    }
    void useSessionZone(const QString& zone) {
        if (zone == "Pacific/Auckland") execSql(d(), "SET TIME ZONE 'Pacific/Auckland'");
    }

    QTemporaryDir folder_;
    AgentContext ctx_;
    Site site_;
    QStringList log_;
    std::atomic<bool> running_{false};
    bool closeStops_ = true;
    int closes_ = 0;
};

}  // namespace

TEST_P(SupportCommandsTest, ACommandListMakesTheTasksOfItsActionsForKnownWorkstations) {
    const QString vlini = "{\"result\":{\"vlini\":\"[Settings]\\r\\nLanguage=Dutch\\r\\n\",\"error\":\"0\"},\"id\":\"1\"}";
    const struct {
        const char* what;
        QStringList items;
        const char* tasks;
    } cases[] = {
        {"all restart on three workstations", {itemText(1, "reboot_all_velmora", "")}, "1:2 1:3 2:2 2:3 3:2 3:3"},
        {"start and stop all", {itemText(1, "start_all_velmora", ""), itemText(2, "stop_all_velmora", "")}, "1:3 2:3 3:3 1:2 2:2 3:2"},
        {"one workstation restarted", {itemText(1, "reboot_velmora", "12")}, "2:2 2:3"},
        {"close and start by id", {itemText(1, "shutdown_computer", "13"), itemText(2, "start_velm", "11")}, "3:2 1:3"},
        {"items 1, 2 and 4: the first two", {itemText(1, "start_velm", "11"), itemText(2, "shutdown_computer", "13"), itemText(4, "start_velm", "12")},
         "1:3 3:2"},
        {"an id no workstation has", {itemText(1, "shutdown_computer", "99")}, ""},
        {"no id", {itemText(1, "start_velm", "")}, ""},
        {"another spelling", {itemText(1, "Start_velm", "11"), itemText(2, "START_ALL_VELMORA", "")}, ""},
        {"an unknown action", {itemText(1, "run_sql", "11")}, ""},
        {"a new ini text", {itemText(1, "update_vlini", "13")}, "3:1"},
    };
    site_.answer = [&](const QString& method, const QJsonObject&) { return method == "get_vlini" ? vlini : QString(); };
    for (const auto& c : cases) {
        execSql(d(), "DELETE FROM DownTasks");
        RunCommandList(ctx_, commandList(c.items));
        EXPECT_EQ(tasks().join(' '), QString::fromLatin1(c.tasks)) << c.what;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM DownTasks WHERE Counter <> 0").toInt(), 0) << c.what;
        EXPECT_EQ(tasksNotMadeJustNow(), 0) << c.what;
    }
    // The ini text fetched for the workstation, its escapes as line breaks.
    EXPECT_EQ(scalar(d(), "SELECT IniIn FROM SuppComp WHERE IdVelm = 3").toString(), "[Settings]\r\nLanguage=Dutch\r\n");
    const QJsonObject params = requestObject(site_.requests.last()).value("params").toObject();
    EXPECT_EQ(params.value("computer_id").toString(), "13");
    EXPECT_EQ(params.value("unique_id").toString(), "4711");
}

TEST_P(SupportCommandsTest, AListWhoseTasksCannotAllBeWrittenWritesNone) {
    int updates = 0;
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.startsWith("UPDATE ", Qt::CaseInsensitive) && sql.contains("downtasks", Qt::CaseInsensitive) && ++updates == 4) throw DbError("the disk is full");
    });
    RunCommandList(ctx_, commandList({itemText(1, "reboot_all_velmora", "")}));
    setStatementObserver({});
    EXPECT_EQ(updates, 4);
    EXPECT_TRUE(tasks().isEmpty()) << tasks().join(' ').toStdString();
    EXPECT_EQ(log_.filter("the disk is full").size(), 1) << log_.join('\n').toStdString();
}

TEST_P(SupportCommandsTest, AnIniTheSiteDidNotGiveMakesNoRewriteTask) {
    for (const QString& answer : {QString("{\"result\":{\"vlini\":\"[Settings]\",\"error\":\"5\"}}"), QString("not an answer"),
                                  QString("{\"result\":{\"vlini\":\"\",\"error\":\"0\"}}")}) {
        site_.answer = [&](const QString&, const QJsonObject&) { return answer; };
        RunCommandList(ctx_, commandList({itemText(1, "update_vlini", "13")}));
        EXPECT_TRUE(tasks().isEmpty()) << answer.toStdString();
        EXPECT_TRUE(scalar(d(), "SELECT IniIn FROM SuppComp WHERE IdVelm = 3").isNull()) << answer.toStdString();
    }
}

TEST_P(SupportCommandsTest, TheCommandListIsFetchedOnlyForTheClubsRegistration) {
    site_.answer = [](const QString& method, const QJsonObject&) {
        return method == "get_command_list" ? commandList({itemText(1, "start_velm", "12")}) : QString();
    };
    ctx_.registrationId = 9;
    EXPECT_FALSE(GetCommandList(ctx_));
    EXPECT_TRUE(site_.requests.isEmpty());

    ctx_.registrationId = 1;
    EXPECT_TRUE(GetCommandList(ctx_));
    EXPECT_EQ(tasks().join(' '), "2:3");
    EXPECT_EQ(requestObject(site_.requests.value(0)).value("params").toObject().value("unique_id").toString(), "4711");

    // A wrong answer or an error: nothing more.
    execSql(d(), "DELETE FROM DownTasks");
    site_.answer = [](const QString&, const QJsonObject&) { return QString("<html>busy</html>"); };
    EXPECT_FALSE(GetCommandList(ctx_));
    site_.answer = [](const QString&, const QJsonObject&) {
        return QString("{\"result\":{\"1\":{\"action\":\"start_velm\",\"computer_id\":\"12\"},\"error\":\"3\"}}");
    };
    EXPECT_TRUE(GetCommandList(ctx_));
    EXPECT_TRUE(tasks().isEmpty());
    // Nothing is posted to an empty address or once the agent ends.
    const int posted = int(site_.requests.size());
    ctx_.terminating = [] { return true; };
    EXPECT_FALSE(GetCommandList(ctx_));
    ctx_.terminating = {};
    execSql(d(), "UPDATE Sites SET SupportPage = ''");
    EXPECT_FALSE(GetCommandList(ctx_));
    EXPECT_EQ(site_.requests.size(), posted);
}

TEST_P(SupportCommandsTest, ATaskIsCarriedOutOnlyWithinThirtyMinutesOfTheDatabaseClockInAnyZone) {
    const int minute = 60 * 1000;
    const struct {
        const char* what;
        std::optional<int> ageMs;
        bool started;
    } cases[] = {
        {"29 minutes old", 29 * minute, true},
        {"29 minutes 59 seconds old", 30 * minute - 1000, true},
        {"30 minutes old", 30 * minute, false},
        {"an hour and a minute old", 61 * minute, false},
        {"a day old", 24 * 60 * minute, false},
        {"a day and 5 minutes old", (24 * 60 + 5) * minute, false},
        {"in the future", -2 * 60 * minute, true},
        {"no moment", std::nullopt, true},
    };
    for (const QString& zone : sessionZones()) {
        useSessionZone(zone);
        const std::string in = zone.isEmpty() ? "the server's zone" : zone.toStdString();
        for (const auto& c : cases) {
            execSql(d(), "DELETE FROM DownTasks");
            const int id = addTask(2, kStartMainProgram, c.ageMs);
            ctx_.startRequested = false;
            ProcessDownTasks(ctx_);
            EXPECT_EQ(ctx_.startRequested, c.started) << c.what << " in " << in;
            // A started task waits for the program; an expired one is gone.
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM DownTasks WHERE ID = ?", {id}).toInt(), c.started ? 1 : 0) << c.what << " in " << in;
        }
        // A task the command list makes now bears the database's clock and is carried out.
        execSql(d(), "DELETE FROM DownTasks");
        RunCommandList(ctx_, commandList({itemText(1, "start_velm", "12")}));
        EXPECT_EQ(tasks().join(' '), "2:3") << in;
        EXPECT_EQ(tasksNotMadeJustNow(), 0) << in;
        ctx_.startRequested = false;
        ProcessDownTasks(ctx_);
        EXPECT_TRUE(ctx_.startRequested) << in;
    }
}

TEST_P(SupportCommandsTest, ARestartClosesStartsOnceAndEndsWhenTheProgramRuns) {
    const int otherPc = addTask(3, kStartMainProgram);
    addTask(2, kCloseMainProgram);
    const int start = addTask(2, kStartMainProgram);

    // The program does not end: the close stays and the start behind it waits.
    running_ = true;
    closeStops_ = false;
    ProcessDownTasks(ctx_);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(tasks().join(' '), "3:3 2:2 2:3");
    EXPECT_FALSE(ctx_.startRequested);

    // It ends: the close is done and the start asked for once, with the last command line.
    closeStops_ = true;
    ProcessDownTasks(ctx_);
    EXPECT_EQ(closes_, 2);
    EXPECT_EQ(tasks().join(' '), "3:3 2:3");
    EXPECT_TRUE(ctx_.startRequested);
    EXPECT_EQ(ctx_.startParameters, QStringList({"MULT", "R", "5"}));
    EXPECT_EQ(scalar(d(), "SELECT Counter FROM DownTasks WHERE ID = ?", {start}).toInt(), 1);

    // A cycle before the program is seen running starts nothing again.
    ctx_.startRequested = false;
    ProcessDownTasks(ctx_);
    EXPECT_FALSE(ctx_.startRequested);
    EXPECT_EQ(tasks().join(' '), "3:3 2:3");

    running_ = true;
    ProcessDownTasks(ctx_);
    EXPECT_FALSE(ctx_.startRequested);
    EXPECT_EQ(tasks().join(' '), "3:3");
    EXPECT_EQ(scalar(d(), "SELECT Counter FROM DownTasks WHERE ID = ?", {otherPc}).toInt(), 0);
    EXPECT_TRUE(log_.filter(" Velmora is running ").size() == 1) << log_.join('\n').toStdString();
}

TEST_P(SupportCommandsTest, TwoAgentsOnOneTaskStartTheProgramOnce) {
    addTask(2, kStartMainProgram);
    QString failures[2];
    std::atomic<int> started{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        AgentContext c = contextFor(data, 2);
        c.mainProgramRunning = [] { return false; };
        c.log = {};  // the fixture's log is not shared between threads
        ProcessDownTasks(c);
        if (c.startRequested) ++started;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(started.load(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Counter FROM DownTasks").toInt(), 1);
}

TEST_P(SupportCommandsTest, TheIniTaskRewritesTheFileAndKeepsTheOldBeside) {
    const QString ini = ctx_.iniPath;
    const QByteArray old = "[Settings]\r\nCompNo=2\r\nDBPath=/srv/club\r\nBARCODE1=;11\r\nBARCODE2=;22\r\nLanguage=English\r\n"
                           "[Database]\r\nPassword=enc:secret\r\n";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    ::chmod(QFile::encodeName(ini).constData(), 0644);

    // Without a received text nothing is written; the task is done all the same.
    addTask(2, kRewriteIni);
    ProcessDownTasks(ctx_);
    EXPECT_TRUE(tasks().isEmpty());
    EXPECT_FALSE(QFile::exists(ini + ".bak"));

    execSql(d(), "UPDATE SuppComp SET IniIn = ? WHERE IdVelm = 2", {"[Settings]\r\nCompNo=2\r\nLanguage=Dutch\r\nMystery=1\r\n"});
    addTask(2, kRewriteIni);
    ProcessDownTasks(ctx_);
    EXPECT_TRUE(tasks().isEmpty());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    EXPECT_EQ(lines.mid(0, 3), QStringList({"[Settings]", "BARCODE2=;22", "BARCODE1=;11"}));
    for (const char* kept : {"CompNo=2", "DBPath=/srv/club", "Language=Dutch", "[Database]", "Password=enc:secret"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(kept))) << kept;
    EXPECT_FALSE(lines.join('\n').contains("Mystery"));
    EXPECT_EQ(modeOf(ini), 0600u);
    QFile backup(ini + ".bak");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), old);
    EXPECT_EQ(modeOf(ini + ".bak"), 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).join(' '), "VLINI.INI VLINI.INI.bak");
}

TEST_P(SupportCommandsTest, AStatementIsNeverRunAndOnlyAKnownReportIsSent) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (1, 'Ann', 'Peeters'), (2, 'Bob', 'Maes')");
    execSql(d(), "INSERT INTO uploadtasks (command, ID, RequestPC) VALUES (102, 5, 1), (103, 2, 1), (103, 3, 1)");
    site_.answer = [](const QString&, const QJsonObject&) { return QString("{\"result\":{\"error\":\"0\"}}"); };
    const QString statement = online::Base64Encode("delete from members");

    // An unknown title: refused, nothing run, written or sent.
    EXPECT_FALSE(RunRemoteReport(ctx_, statement, "Result"));
    EXPECT_TRUE(site_.requests.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder_.filePath("SupportSQLS/Result.txt")));
    EXPECT_EQ(log_.filter("Refused").size(), 1) << log_.join('\n').toStdString();

    const struct {
        const char* title;
        QStringList lines;
    } cases[] = {
        {kReportTableCounts, {"table,rows", "Members,2", "uploadtasks,3"}},
        {kReportCatalogueVersion, {"name,value", QString("program,%1").arg(catalogueVersion()), QString("database,%1").arg(catalogueVersion())}},
        {kReportUploadQueue, {"command,rows", "102,1", "103,2", "all,3"}},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromLatin1(c.title);
        site_.requests.clear();
        EXPECT_TRUE(RunRemoteReport(ctx_, statement, title)) << c.title;
        ASSERT_EQ(site_.requests.size(), 1) << c.title;
        const QJsonObject o = requestObject(site_.requests.first());
        EXPECT_EQ(o.value("method").toString(), "post_report");
        const QJsonObject p = o.value("params").toObject();
        EXPECT_EQ(p.value("title").toString(), title);
        EXPECT_EQ(p.value("file_name").toString(), title + ".zip");
        const QByteArray zip = QByteArray::fromBase64(p.value("file").toString().toLatin1());
        ASSERT_TRUE(zip.startsWith("PK\x03\x04")) << c.title;
        for (const QString& line : c.lines) EXPECT_TRUE(zip.contains((line + "\r\n").toUtf8())) << c.title << " " << line.toStdString();
        EXPECT_TRUE(zip.contains((title + "\r\nSuccess\r\n").toUtf8())) << c.title;
        for (const QString& file : {title + ".txt", title + ".csv", title + ".zip"}) {
            EXPECT_EQ(modeOf(folder_.filePath("SupportSQLS/" + file)), 0600u) << file.toStdString();
        }
    }
    // No row was read out, and the statement text is in no log line.
    const QByteArray counts = QByteArray::fromBase64(
        requestObject(site_.requests.first()).value("params").toObject().value("file").toString().toLatin1());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 2);
    EXPECT_TRUE(log_.filter("members", Qt::CaseInsensitive).isEmpty()) << log_.join('\n').toStdString();
    EXPECT_FALSE(counts.contains("Peeters"));
}

TEST_P(SupportCommandsTest, AReportTheListAsksForComesBeforeItsTasks) {
    site_.answer = [](const QString&, const QJsonObject&) { return QString("{\"result\":{\"error\":\"0\"}}"); };
    const QString sql = online::Base64Encode("select * from members");
    RunCommandList(ctx_, commandList({itemText(1, "start_velm", "12")},
                                     QString("\"sql\":\"%1\",\"sqltitle\":\"%2\",").arg(sql, kReportUploadQueue)));
    ASSERT_EQ(site_.requests.size(), 1);
    EXPECT_EQ(requestObject(site_.requests.first()).value("method").toString(), "post_report");
    EXPECT_EQ(tasks().join(' '), "2:3");
}

TEST_P(SupportCommandsTest, AReportIsSentOnlyWhenTheSiteSaysItTookIt) {
    const struct {
        const char* answer;
        bool sent;
    } cases[] = {
        {"{\"result\":{\"error\":\"0\"}}", true},
        {"{\"result\":{\"error\":\"5\"}}", false},
        {"{\"result\":{\"message\":\"busy\"}}", false},
        {"<html>busy</html>", false},
    };
    const QString statement = online::Base64Encode("select 1");
    for (const auto& c : cases) {
        site_.answer = [&](const QString&, const QJsonObject&) { return QString::fromLatin1(c.answer); };
        log_.clear();
        EXPECT_EQ(RunRemoteReport(ctx_, statement, kReportUploadQueue), c.sent) << c.answer;
        EXPECT_EQ(log_.filter(" Upload completed").size(), c.sent ? 1 : 0) << c.answer << "\n" << log_.join('\n').toStdString();
        EXPECT_EQ(log_.filter(" Upload failed").size(), c.sent ? 0 : 1) << c.answer << "\n" << log_.join('\n').toStdString();
        // The line before the post: date, time, a blank, then the text.
        EXPECT_EQ(log_.filter(QRegularExpression("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Uploading .*/SupportSQLS/UploadQueue\\.zip$")).size(), 1)
            << log_.join('\n').toStdString();
    }
}

TEST_P(SupportCommandsTest, AReportThatCannotBeReadSendsItsErrorAndNoRows) {
    site_.answer = [](const QString&, const QJsonObject&) { return QString("{\"result\":{\"error\":\"0\"}}"); };
    const QString statement = online::Base64Encode("select 1");
    const QString csv = folder_.filePath("SupportSQLS/TableCounts.csv");
    ASSERT_TRUE(RunRemoteReport(ctx_, statement, kReportTableCounts));
    ASSERT_TRUE(QFile::exists(csv));

    setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.startsWith("SELECT COUNT(*) FROM ", Qt::CaseInsensitive)) throw DbError("the table cannot be read");
    });
    site_.requests.clear();
    EXPECT_TRUE(RunRemoteReport(ctx_, statement, kReportTableCounts));
    setStatementObserver({});
    QFile txt(folder_.filePath("SupportSQLS/TableCounts.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(txt.readAll(), "TableCounts\r\nthe table cannot be read\r\n");
    // The earlier report's rows are neither left beside the error nor sent with it.
    EXPECT_FALSE(QFile::exists(csv));
    ASSERT_EQ(site_.requests.size(), 1);
    const QByteArray zip = QByteArray::fromBase64(
        requestObject(site_.requests.first()).value("params").toObject().value("file").toString().toLatin1());
    EXPECT_TRUE(zip.contains("TableCounts\r\nthe table cannot be read\r\n"));
    EXPECT_FALSE(zip.contains("TableCounts.csv"));
    EXPECT_FALSE(zip.contains("table,rows"));
}

TEST_P(SupportCommandsTest, AnIniWhoseBackupCannotBeWrittenIsLeftAsItWas) {
    const QByteArray old = "[Settings]\r\nCompNo=2\r\nLanguage=English\r\n";
    {
        QFile f(ctx_.iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // A folder where the backup would go: no file can take its name.
    ASSERT_TRUE(QDir(folder_.path()).mkdir("VLINI.INI.bak"));
    execSql(d(), "UPDATE SuppComp SET IniIn = ? WHERE IdVelm = 2", {"[Settings]\r\nLanguage=Dutch\r\n"});

    EXPECT_FALSE(RewriteLocalIni(ctx_));
    QFile f(ctx_.iniPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_TRUE(QFileInfo(ctx_.iniPath + ".bak").isDir());
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).join(' '), "VLINI.INI");
    EXPECT_EQ(log_.filter("The ini file was not updated.").size(), 1) << log_.join('\n').toStdString();
}

VELDESK_INSTANTIATE_ENGINES(SupportCommandsTest);
