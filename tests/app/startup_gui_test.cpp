// The real program, started as a process on hostile files. A start that cannot work ends with
// its message by number in the log and a status that is not 0, never with a signal, and leaves
// every file as it was. A start that can work on its defaults starts and ends when told.
#include "core/base/app_paths.h"
#include "core/base/cp1252.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/users/login.h"
#include "platform/password_hash.h"
#include "platform/local_messages.h"
#include "tests/support/test_db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kBoxMs = 50;

// What a start left behind.
struct ProgramRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QString log;
};

// One program folder with its ini file and a runtime folder of its own, like one workstation.
class Workstation {
public:
    explicit Workstation(const QString& home, const QString& name) : home_(withSlash(home)) {
        runtime_ = withSlash(dir_.path()) + name;
        QDir().mkpath(runtime_);
        ::chmod(QFile::encodeName(runtime_).constData(), 0700);
    }
    QString home() const { return home_; }
    QString ini() const { return withSlash(dir_.path()) + QStringLiteral("VLINI.INI"); }

    // `display`: an X display to show the windows on (empty: the offscreen platform).
    void start(const QStringList& args = {}, const QString& display = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"VELDESK_KEY_FILE", "TMPDIR", "VELDESK_HOME", "VELDESK_INI", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
        if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("VELDESK_HOME"), home_);
        env.insert(QStringLiteral("VELDESK_INI"), ini());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        // The desk starts the support agent's stand-in, which ends at once, not an agent that
        // would outlive the test.
        env.insert(QStringLiteral("VELDESK_AGENT"), QStringLiteral(RECORDING_AGENT));
        if (display.isEmpty()) env.insert(QStringLiteral("VELDESK_UNATTENDED_BOX_MS"), QString::number(kBoxMs));
        process_.setProcessEnvironment(env);
        // Run as root (a container), the program would pass every file right: it gets rid of
        // that, so a folder without write rights is one for it as it is for a user.
        process_.setChildProcessModifier([] {
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        });
        process_.start(QStringLiteral(VELDESK_BINARY), args);
        ASSERT_TRUE(process_.waitForStarted(10000));
    }
    ProgramRun wait(int ms) {
        ProgramRun r;
        r.finished = process_.waitForFinished(ms);
        if (!r.finished) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        r.status = process_.exitStatus();
        r.exitCode = process_.exitCode();
        r.log = QString::fromLocal8Bit(process_.readAllStandardError());
        return r;
    }
    // Sends the support agent's close once the program listens; false when it never did.
    bool closeWhenUp(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && process_.state() != QProcess::NotRunning) {
            if (sendLocalMessage(runtime_, QString::fromLatin1(kDeskEndpoint), QString::fromLatin1(WM_CLOSE_VELM), 500)) return true;
            process_.waitForFinished(100);
        }
        return false;
    }

private:
    QTemporaryDir dir_;
    QString home_;
    QString runtime_;
    QProcess process_;
};

// The program folder of the hostile cases and what they do to it.
class Folder {
public:
    Folder() : home_(withSlash(dir_.path()) + QStringLiteral("home/")) { QDir().mkpath(home_ + QStringLiteral("Data")); }
    QString home() const { return home_; }
    QString club() const { return home_ + QStringLiteral("Data/club.db"); }
    static void write(const QString& path, const QByteArray& bytes, mode_t mode = 0600) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every file below the folder with the hash of its contents.
    QMap<QString, QByteArray> hashes() const {
        QMap<QString, QByteArray> out;
        QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            out.insert(f, QCryptographicHash::hash(read(f), QCryptographicHash::Sha256));
        }
        return out;
    }

private:
    QTemporaryDir dir_;
    QString home_;
};

// A club database as the program makes it, complete in its file.
QByteArray clubDatabase() {
    static const QByteArray bytes = [] {
        TestDatabase db(Engine::SQLite);
        {
            std::unique_ptr<TData> data = db.openData();
            execSql(data->database(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        return Folder::read(db.dataDir() + QStringLiteral("club.db"));
    }();
    return bytes;
}

// A statement run on an SQLite file, then the file closed (and its log folded in).
void onSqliteFile(const QString& file, const QStringList& statements) {
    const QString name = QStringLiteral("fixture-") + QString::number(quintptr(&file));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        for (const QString& s : statements) execSql(db, s);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

int closedPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) return 1;
    const int port = server.serverPort();
    server.close();
    return port;
}

struct HostileCase {
    const char* name;
    std::function<void(Folder&, Workstation&)> prepare;
    int message;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const HostileCase kHostile[] = {
    {"DamagedDatabase", [](Folder& f, Workstation&) {
         QByteArray db = clubDatabase();
         for (int i = 100; i < 4096; ++i) db[i] = char(0xA5 ^ i);  // the schema's first page
         Folder::write(f.club(), db);
     }, kMsgDatabaseDamaged},
    {"TruncatedDatabase", [](Folder& f, Workstation&) { Folder::write(f.club(), clubDatabase().left(clubDatabase().size() / 2)); },
     kMsgDatabaseDamaged},
    {"DatabaseCutWithinItsHeader", [](Folder& f, Workstation&) { Folder::write(f.club(), clubDatabase().left(60)); },
     kMsgDatabaseDamaged},
    {"ForeignFileAsDatabase", [](Folder& f, Workstation&) { Folder::write(f.club(), "Minutes of the board meeting\n"); },
     kMsgNotADatabase},
    {"AnotherProgramsDatabase", [](Folder& f, Workstation&) {
         onSqliteFile(f.club(), {QStringLiteral("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)"),
                                 QStringLiteral("INSERT INTO moz_places (url) VALUES ('https://example.org')")});
     }, kMsgNotADatabase},
    {"IniFileNamesATextFile", [](Folder& f, Workstation& w) {
         Folder::write(f.home() + QStringLiteral("notes.txt"), "shopping: balls, nets, towels\n");
         Folder::write(w.ini(), ("[Database]\r\nFile=" + f.home() + "notes.txt\r\n").toUtf8());
     }, kMsgNotADatabase},
    {"IniFileNamesAFolder", [](Folder& f, Workstation& w) {
         Folder::write(w.ini(), ("[Database]\r\nFile=" + f.home() + "Data\r\n").toUtf8());
     }, kMsgNotADatabase},
    {"ReadOnlyDataFolder", [](Folder& f, Workstation&) {
         Folder::write(f.club(), clubDatabase());
         ::chmod(QFile::encodeName(f.home() + QStringLiteral("Data")).constData(), 0500);
     }, kMsgCannotWrite},
    {"ReadOnlyDataFolderWithoutADatabase", [](Folder& f, Workstation&) {
         ::chmod(QFile::encodeName(f.home() + QStringLiteral("Data")).constData(), 0500);
     }, kMsgCannotWrite},
    {"DatabaseOfANewerProgram", [](Folder& f, Workstation&) {
         Folder::write(f.club(), clubDatabase());
         onSqliteFile(f.club(), {QStringLiteral("UPDATE SchemaInfo SET Value = Value + 1 WHERE Name = 'catalogue_version'")});
     }, kMsgDatabaseTooNew},
    {"DamagedKeyFile", [](Folder& f, Workstation&) { Folder::write(f.home() + QStringLiteral(".veldesk.key"), "short"); },
     kMsgKeyFileDamaged},
    {"BinaryIniFile", [](Folder&, Workstation& w) {
         QByteArray junk;
         for (int i = 0; i < 4096; ++i) junk += char((i * 7919) % 256);
         Folder::write(w.ini(), junk);
     }, kMsgSettingsFileUnusable},
    // UTF-16 (Notepad's "Unicode") reads as binary: its keys cannot be found, and the program
    // would rewrite it as UTF-8 with the keys it sets.
    {"Utf16IniFile", [](Folder&, Workstation& w) {
         const QString text = QStringLiteral("[Settings]\r\nLanguage=English\r\n");
         QByteArray bytes("\xFF\xFE");
         bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
         Folder::write(w.ini(), bytes);
     }, kMsgSettingsFileUnusable},
    {"HugeIniFile", [](Folder&, Workstation& w) {
         QByteArray text("[Settings]\r\n");
         for (int i = 0; text.size() < 3 * 1024 * 1024; ++i) text += "Key" + QByteArray::number(i) + "=value\r\n";
         Folder::write(w.ini(), text);
     }, kMsgSettingsFileUnusable},
    {"DatabaseServerThatDoesNotAnswer", [](Folder&, Workstation& w) {
         Folder::write(w.ini(), "[Database]\r\nDriver=postgresql\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(closedPort()) +
                                    "\r\nDatabase=club\r\nUser=desk\r\n");
     }, kMsgServerUnreachable},
};

class HostileStartTest : public ::testing::TestWithParam<HostileCase> {};

}  // namespace

TEST_P(HostileStartTest, EndsWithItsMessageAndLeavesTheFilesAsTheyWere) {
    const HostileCase& c = GetParam();
    Folder folder;
    Workstation desk(folder.home(), QStringLiteral("desk"));
    c.prepare(folder, desk);
    if (::testing::Test::HasFatalFailure()) return;
    const QMap<QString, QByteArray> before = folder.hashes();
    const QByteArray ini = Folder::read(desk.ini());

    desk.start();
    const ProgramRun run = desk.wait(30000);
    ::chmod(QFile::encodeName(folder.home() + QStringLiteral("Data")).constData(), 0700);

    ASSERT_TRUE(run.finished) << "the program did not end:\n" << run.log.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.log.toStdString();
    EXPECT_NE(run.exitCode, 0) << run.log.toStdString();
    const QString logged = QStringLiteral("the program cannot start: message %1:").arg(c.message);
    EXPECT_TRUE(run.log.contains(logged)) << "expected " << logged.toStdString() << " in\n" << run.log.toStdString();
    // The user saw the box, with the file it is about.
    EXPECT_TRUE(run.log.contains(QStringLiteral("message box %1,").arg(c.message))) << run.log.toStdString();
    const QMap<QString, QByteArray> after = folder.hashes();
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " was changed";
    EXPECT_EQ(Folder::read(desk.ini()), ini);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStartTest, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// An ini file of an older installation (Windows-1252), or one that holds no setting the program
// knows, is text: the program runs on what it can read and its defaults.
TEST(StartOnDefaultsTest, IniFilesInAnotherEncodingOrWithoutSettingsStart) {
    const QList<QByteArray> inis = {
        toCp1252(QStringLiteral("[Settings]\r\nLanguage=English\r\nDisplayLine1=Sportverein M\u00fcnster \u2013 S\u00fcd\r\n")),
        QByteArray("this file was typed by hand: ### === [[[ no sections ]]] ÿ\r\n"),
    };
    for (const QByteArray& text : inis) {
        Folder folder;
        Workstation desk(folder.home(), QStringLiteral("desk"));
        Folder::write(desk.ini(), text);
        desk.start();
        const bool told = desk.closeWhenUp(60000);
        const ProgramRun run = desk.wait(20000);
        EXPECT_TRUE(told) << "the program never listened for the close:\n" << run.log.toStdString();
        ASSERT_TRUE(run.finished) << run.log.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.log.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
        EXPECT_FALSE(run.log.contains(QStringLiteral("cannot start"))) << run.log.toStdString();
    }
}

// Workstations that share a new program folder and start at the same moment all start on the
// one database they make together.
TEST(StartOnDefaultsTest, SimultaneousFirstStartsOnANewFolderAllStart) {
    Folder folder;
    std::vector<std::unique_ptr<Workstation>> desks;
    for (int i = 0; i < 4; ++i) desks.push_back(std::make_unique<Workstation>(folder.home(), QStringLiteral("desk%1").arg(i)));
    for (auto& d : desks) d->start();
    for (auto& d : desks) {
        const bool told = d->closeWhenUp(90000);
        const ProgramRun run = d->wait(20000);
        EXPECT_TRUE(told) << "a desk never listened for the close:\n" << run.log.toStdString();
        ASSERT_TRUE(run.finished) << run.log.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.log.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    }
}

// A club file with a contract client's cancelled and active line on one slot (its contract row
// there) and a user who may run the repair, Anna with the password "secret".
void writeContractRepairClub(const Folder& folder) {
    Folder::write(folder.club(), clubDatabase());
    const QString line = QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, "
                                        "Status, SubscrID) VALUES (1, 6, '2030-06-11', '10:00:00', 0, 12, 1, %1, 50)");
    onSqliteFile(folder.club(),
                 {QStringLiteral("INSERT INTO Registration (ID, Name) SELECT 1, 'Club' WHERE NOT EXISTS (SELECT 1 FROM Registration)"),
                  QStringLiteral("UPDATE Registration SET Name = 'Club'"),
                  QStringLiteral("INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (1, 'Anna', 'Anna Smit', '%1', 5)")
                      .arg(hashPassword(QStringLiteral("secret"))),
                  QStringLiteral("INSERT INTO InscrTypes (ID, Name, Contract) VALUES (3, 'Contract', 1)"),
                  QStringLiteral("INSERT INTO Inscriptions (ID, ClientID, SubscrID, Status) VALUES (50, 12, 3, 1)"),
                  QStringLiteral("INSERT INTO Resourses (ID, Name, IDBook) VALUES (6, 'Court 1', 1)"),
                  QStringLiteral("INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) "
                                 "VALUES (50, 6, 1, '2030-06-11', '10:00:00', 1)"),
                  line.arg(2), line.arg(1)});
}

// The lines and contract rows of the club file.
std::pair<int, int> contractRepairCounts(const Folder& folder) {
    const QString name = QStringLiteral("after-cf");
    std::pair<int, int> out{-1, -1};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder.club());
        if (db.open()) {
            out = {scalar(db, QStringLiteral("SELECT COUNT(*) FROM ReservDetails")).toInt(),
                   scalar(db, QStringLiteral("SELECT COUNT(*) FROM ContractReserv")).toInt()};
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// A "cf" start repairs nothing before somebody logs in: closed at its login, it ends with the
// status of a repair that did not run and leaves the booking lines and contract rows of the
// club's file as they were.
TEST(ContractRepairProcessTest, ClosedAtItsLoginItRepairsNothingAndSaysSo) {
    Folder folder;
    Workstation desk(folder.home(), QStringLiteral("desk"));
    writeContractRepairClub(folder);
    desk.start({QStringLiteral("cf")});
    const bool told = desk.closeWhenUp(60000);
    const ProgramRun run = desk.wait(20000);
    EXPECT_TRUE(told) << "the program never listened for the close:\n" << run.log.toStdString();
    ASSERT_TRUE(run.finished) << run.log.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, kRepairExitNotRun) << run.log.toStdString();
    EXPECT_FALSE(run.log.contains(QStringLiteral("contractrepair"))) << run.log.toStdString();
    EXPECT_EQ(contractRepairCounts(folder), std::make_pair(2, 1));
}

// An X server of its own (Xvfb) and the keyboard of xdotool: the program's windows as a user
// sees them and the keys he presses.
class VirtualDisplay {
public:
    VirtualDisplay() {
        xvfb_ = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb_.isEmpty() || xdotool_.isEmpty()) return;
        for (int n = 90 + int(::getpid() % 50); n < 200 && display_.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
            server_.start(xvfb_, {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("1024x768x24")});
            if (!server_.waitForStarted(5000)) return;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 10000 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && server_.state() == QProcess::Running)
                QThread::msleep(50);
            if (server_.state() == QProcess::Running) display_ = QStringLiteral(":%1").arg(n);
        }
    }
    ~VirtualDisplay() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(5000);
    }
    QString display() const { return display_; }
    // Runs xdotool; its output, trimmed.
    QString tool(const QStringList& args, int ms = 30000) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(env);
        p.start(xdotool_, args);
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished(2000);
        }
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
    // The first visible window whose title is `title`, waited for; empty when none came.
    QString waitForWindow(const QString& title, const QString& other = QString()) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            const QStringList ids = tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                          QStringLiteral("^%1$").arg(title)}, 5000).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& id : ids)
                if (id != other) return id;
            QThread::msleep(100);
        }
        return {};
    }
    // Keys pressed in that window as a user presses them.
    void type(const QString& window, const QStringList& keys) const {
        tool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        for (const QString& k : keys) {
            if (k.startsWith(QLatin1Char('<'))) tool({QStringLiteral("key"), k.mid(1, k.size() - 2)});
            else tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), k});
        }
    }

private:
    QString xvfb_, xdotool_, display_;
    QProcess server_;
};

// "veldesk cf" on a club's folder as its manager runs it: the login typed, Yes to the question,
// the repair done, OK to its message, and the program ends with status 0; the cancelled one of
// the contract client's two lines on the slot is gone.
TEST(ContractRepairProcessTest, AManagerLogsInAtTheKeyboardAndTheRepairEndsWithStatusZero) {
    VirtualDisplay screen;
    if (screen.display().isEmpty()) GTEST_SKIP() << "no Xvfb and xdotool for a display of its own";
    Folder folder;
    Workstation desk(folder.home(), QStringLiteral("desk"));
    writeContractRepairClub(folder);
    desk.start({QStringLiteral("cf")}, screen.display());
    const QString login = screen.waitForWindow(QStringLiteral("Login"));
    ASSERT_FALSE(login.isEmpty()) << desk.wait(1000).log.toStdString();
    screen.type(login, {QStringLiteral("anna"), QStringLiteral("<Tab>"), QStringLiteral("secret"), QStringLiteral("<Return>")});
    const QString question = screen.waitForWindow(QStringLiteral("Velmora"));
    ASSERT_FALSE(question.isEmpty()) << desk.wait(1000).log.toStdString();
    screen.type(question, {QStringLiteral("<Return>")});  // Yes, the default answer
    const QString done = screen.waitForWindow(QStringLiteral("Velmora"), question);
    ASSERT_FALSE(done.isEmpty()) << desk.wait(1000).log.toStdString();
    screen.type(done, {QStringLiteral("<Return>")});
    const ProgramRun run = desk.wait(30000);
    ASSERT_TRUE(run.finished) << run.log.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, kRepairExitDone) << run.log.toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral("removed booking line 1 (status 2)"))) << run.log.toStdString();
    EXPECT_EQ(contractRepairCounts(folder), std::make_pair(1, 1));
}
