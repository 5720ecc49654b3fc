// The member export files: each format's fields for the cases that matter (birth dates, post
// codes, photos, values that would break a CSV reader), the header only in a new file, the file
// and format each entry writes, a run over many members with Cancel, and a write that fails
// part-way leaving the file as it was. Lines are read back by Python's csv module.
#include "core/base/cp1252.h"
#include "core/base/money.h"
#include "ledger/sales_documents.h"
#include "memberships/entitlement.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "settings/member_export_files.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace vd;
using namespace vd::test;

namespace {

// The day handed to the exports as today. Titles and entitlement depend on it, so a fixed day
// keeps the expected lines the same whenever the tests run.
const QDate kToday(2025, 9, 1);

// Writes real export files into a temporary folder and reads them back in two ways: lines() splits
// the raw text, which shows stray line breaks and doubled headers, and readByCsv() lets an
// independent reader split the fields, which shows wrong quoting. The target file and the format
// come from ws(), so a test sets the link fields there before it exports. Each test runs once per
// database engine.
class MemberExportFilesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base class may skip the test. SetUp then has to return by itself, as a skip in the
        // base class doesn't end this method.
        if (IsSkipped()) return;
        ASSERT_TRUE(out_.isValid());
        // Tests put photo files straight into this folder, and opening a file for writing doesn't
        // create its folder.
        QDir().mkpath(data_->PhotosDir);
    }
    QString path(const QString& name) const { return out_.path() + QLatin1Char('/') + name; }
    // Inserts a member with the defaults below, of which `fields` replaces or adds any. IDMethod
    // is 100 plus the number, so member 1 appears in the files as 101 and a mix-up of the two
    // numbers is seen.
    void member(int number, const QVariantMap& fields = {}) {
        QVariantMap row = {{"Number", number},       {"IDMethod", 100 + number}, {"Name", "Anna"},
                           {"Lastname", "Berg"},     {"Sex", 1},                 {"ZipCode", "1234 AB"},
                           {"City", "Delft"},        {"EMail", "anna@example.org"}};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.insert(it.key(), it.value());
        QStringList cols, marks;
        QVariantList values;
        // Columns, marks and values are filled in one pass over the map, so they stay in the same
        // order. The commas make the three appends one statement, the whole body of the loop.
        for (auto it = row.cbegin(); it != row.cend(); ++it) cols << it.key(), marks << "?", values << it.value();
        execSql(d(), QStringLiteral("INSERT INTO Members (%1) VALUES (%2)").arg(cols.join(", "), marks.join(", ")), values);
    }
    // Decodes the file as code page 1252 and requires that a file with content ends with a
    // complete line. The empty piece that split leaves after the last line break is dropped, so
    // the size is the number of lines. A file that can't be opened gives an empty list.
    QStringList lines(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QString text = fromCp1252(f.readAll());
        EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
        QStringList l = text.split("\r\n");
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    MemberExportOutcome exportOne(MemberExportEntry entry, int number) {
        return ExportMemberToFile(*data_, entry, number, ws(), kToday);
    }
    // Python's csv reading of the file: one JSON list of rows.
    std::optional<QJsonArray> readByCsv(const QString& file, char delimiter) {
        // Without Python there is no result at all, which the callers take as a reason to skip. An
        // empty array would look like an empty file.
        const QString python = QStandardPaths::findExecutable("python3");
        if (python.isEmpty()) return std::nullopt;
        QProcess p;
        // newline='' leaves the line breaks to the csv module, so a break inside a quoted field
        // would stay part of it. File and delimiter are passed as arguments and need no quoting in
        // the script.
        p.start(python, {"-c",
                         "import csv, json, sys\n"
                         "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                         "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))\n",
                         file, QString(QLatin1Char(delimiter))});
        p.waitForFinished(30000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    QTemporaryDir out_;
};

QStringList fieldsOf(const QJsonArray& row) {
    QStringList out;
    for (const QJsonValue& v : row) out << v.toString();
    return out;
}

}  // namespace

TEST_P(MemberExportFilesTest, EachFormatWritesTheDatesPostCodeAndPhotoItsWay) {
    member(1, {{"BirthDate", QDate(1975, 3, 2)}, {"CreationDate", QDate(2024, 1, 15)}});
    member(2, {{"Sex", 0}, {"ZipCode", "2611"}});  // no birth date, no letters in the post code
    // Opening for writing is enough to create the file. It stays empty, so the test depends on its
    // name and place and not on a picture.
    QFile(data_->PhotosDir + "2.bmp").open(QIODevice::WriteOnly);  // a bitmap only
    QDir().mkpath(path("photos"));
    QFile(path("photos/") + "2.bmp").open(QIODevice::WriteOnly);
    ws().PhotosExportPath = path("photos/");
    ws().PhotosExportPathVIVO = "http://photos/";
    ws().DirLinkFL = path("fl.txt");
    ws().DirLinkVIVO = path("vivo.txt");
    ws().DirLinkHS = path("hs.csv");

    struct Case {
        bool linkFL, linkVivo;
        MemberExportEntry entry;
        QString file;
        char delimiter;
        int columns;
        // Also the index of member 1's row, since the header, if there is one, comes before him.
        int header;  // lines before the members
    };
    const Case cases[] = {
        {true, false, MemberExportEntry::FL1, path("fl.txt"), ';', 16, 1},     // the last ";" gives an empty 16th
        {false, true, MemberExportEntry::FL1, path("vivo.txt"), '|', 29, 0},
        {false, false, MemberExportEntry::HS1, path("hs.csv"), ',', 19, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // For the FL1 entry these two switches choose between the formats; HS1 writes its own file
        // whatever they say.
        ws().LinkToFL = c.linkFL;
        ws().LinkToVIVO = c.linkVivo;
        // Two separate exports into one file. The second finds the file there and must add its
        // line without another header.
        for (int n : {1, 2}) EXPECT_EQ(exportOne(c.entry, n).written, 1);
        const auto rows = readByCsv(c.file, c.delimiter);
        if (!rows) GTEST_SKIP() << "python3 missing";
        ASSERT_EQ(rows->size(), 2 + c.header);
        const QStringList one = fieldsOf((*rows)[c.header].toArray());
        const QStringList two = fieldsOf((*rows)[c.header + 1].toArray());
        ASSERT_EQ(one.size(), c.columns);
        ASSERT_EQ(two.size(), c.columns);
        if (c.delimiter == ';') {
            EXPECT_EQ(fieldsOf((*rows)[0].toArray()).mid(0, 3), (QStringList{"MemberID", "LastName", "FirstName"}));
            // The month comes first: 2 March 1975 is written 03/02/1975. Sex 1 is F, and 0 is M
            // for member 2.
            EXPECT_EQ(one.mid(0, 6), (QStringList{"101", "Berg", "Anna", "0", "03/02/1975", "F"}));
            EXPECT_EQ(one[12], "01/15/2024");
            EXPECT_EQ(one[13], "101");
            EXPECT_EQ(one[14], "");
            // This format always has a date in the field: a member without one gets 12/30/1899,
            // here for both the birth and the creation date.
            EXPECT_EQ(two[4], "12/30/1899");
            EXPECT_EQ(two[5], "M");
            EXPECT_EQ(two[12], "12/30/1899");
            EXPECT_EQ(two[14], path("photos/") + "2.bmp");  // the club's bitmap, named under the export path
        } else if (c.delimiter == '|') {
            EXPECT_EQ(one[18], "1975/03/02");
            EXPECT_EQ(two[18], "1901/01/01");
            // The title is computed from sex, birth date and today, so the expected text is taken
            // from the same function and not written out.
            EXPECT_EQ(one[4], MemberTitleField(1, QDate(1975, 3, 2), kToday));
            EXPECT_EQ(one[9], "NN");
            // Member 1 has no inscription here, so he isn't entitled today.
            EXPECT_EQ(one[19], "nonactive");
            EXPECT_EQ(one[25], "1");
            EXPECT_EQ(one[26], "anna@example.org");
            EXPECT_EQ(two[28], "");  // a bitmap gives no reference
        } else {
            EXPECT_EQ(fieldsOf((*rows)[0].toArray()).size(), 19);
            // The post code is split at its blank into two fields: "1234 AB" gives "1234" and
            // "AB". "2611" has no letters and leaves the second field empty, so the columns after
            // it don't move.
            EXPECT_EQ(one.mid(5, 4), (QStringList{"1234", "AB", "Delft", "vrouw"}));
            // Day, month and year are three fields without leading zeros. A missing birth date
            // leaves all three empty.
            EXPECT_EQ(one.mid(15, 3), (QStringList{"2", "3", "1975"}));
            EXPECT_EQ(one[18], "");  // no photo: the field is there, empty
            EXPECT_EQ(two.mid(5, 2), (QStringList{"2611", ""}));
            EXPECT_EQ(two[8], "man");
            EXPECT_EQ(two.mid(15, 3), (QStringList{"", "", ""}));
            EXPECT_EQ(two[18], path("photos/") + "2.bmp");
        }
        // A second export of the same member adds the same line, and no header.
        const QStringList before = lines(c.file);
        exportOne(c.entry, 1);
        const QStringList after = lines(c.file);
        ASSERT_EQ(after.size(), before.size() + 1);
        // The index of the first member line equals the number of header lines, so this compares
        // the new last line with the one member 1 got first.
        EXPECT_EQ(after.last(), before.at(c.header));
    }
}

// The values contain each delimiter, quotes and a line break. Delimiters and quotes must come back
// unchanged through quoting, while the line break is taken out, so "An\r\nna" reads back as
// "Anna".
TEST_P(MemberExportFilesTest, ValuesThatWouldSplitALineComeBackWhole) {
    member(1, {{"Lastname", "Berg; \"de\" Vries"}, {"Name", "An\r\nna"}, {"Address", "Main 1, flat \"3\""},
               {"City", "A|B"}, {"Weight", 72.5}, {"Reduction", 12.5}});
    ws().DirLinkFL = path("fl.txt");
    ws().DirLinkVIVO = path("vivo.txt");
    ws().DirLinkFC = path("fc.csv");
    const struct { bool linkFL; MemberExportEntry entry; QString file; char delimiter; } cases[] = {
        {true, MemberExportEntry::FL1, path("fl.txt"), ';'},
        {false, MemberExportEntry::FL1, path("vivo.txt"), '|'},
        {false, MemberExportEntry::FC1, path("fc.csv"), ','},
    };
    // Stays on for all three cases. The first still writes the ";" file, because LinkToFL goes
    // before it.
    ws().LinkToVIVO = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ws().LinkToFL = c.linkFL;
        ASSERT_EQ(exportOne(c.entry, 1).written, 1);
        // The "|" file has no header and so one line, the others two. lines() splits at every line
        // break, so one left inside a field would raise the count.
        EXPECT_EQ(lines(c.file).size(), c.delimiter == '|' ? 1 : 2);  // the line break stayed out
        const auto rows = readByCsv(c.file, c.delimiter);
        if (!rows) GTEST_SKIP() << "python3 missing";
        const QStringList f = fieldsOf(rows->last().toArray());
        EXPECT_TRUE(f.contains("Berg; \"de\" Vries"));
        EXPECT_TRUE(f.contains("Anna"));
        if (c.delimiter != ';') EXPECT_TRUE(f.contains("A|B"));
        // The decimal sign is that of the desk, so 72.5 may be written 72,5. In the comma file
        // such a number has to be quoted to stay one field, which the check of Reduction at index
        // 12 covers.
        if (c.delimiter == '|') EXPECT_EQ(f[24], QString("72") + QString(decimalSeparator()) + "5");
        if (c.delimiter == ',') {
            EXPECT_TRUE(f.contains("Main 1, flat \"3\""));
            EXPECT_EQ(f[12], QString("12") + QString(decimalSeparator()) + "5");
        }
    }
}

// The choice is checked on settings of its own, with no file written. Only the last part goes
// through a real export.
TEST_P(MemberExportFilesTest, TheEntryChoosesFileAndFormatAndAnEmptyNameDoesNothing) {
    WorkstationSettings s;
    s.DirLinkFL = "fl";
    s.DirLinkVIVO = "vivo";
    s.DirLinkHS = "hs";
    struct Case { bool fl, vivo; MemberExportEntry entry; QString file; MemberExportFormat format; };
    const Case cases[] = {
        {true, true, MemberExportEntry::FL1, "fl", MemberExportFormat::FitLinxx},  // "-> LF" still writes FitLinxx
        {false, true, MemberExportEntry::FL1, "vivo", MemberExportFormat::Vivo},
        {false, false, MemberExportEntry::FL1, "vivo", MemberExportFormat::Comma},
        {true, true, MemberExportEntry::HS1, "hs", MemberExportFormat::Comma},
    };
    for (const Case& c : cases) {
        s.LinkToFL = c.fl;
        s.LinkToVIVO = c.vivo;
        const auto t = MemberExportTargetOf(c.entry, s);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->file, c.file);
        EXPECT_EQ(t->format, c.format);
    }
    // DirLinkFC was never set in `s`, so the entry has no target. Callers must check for that
    // before they use the result.
    EXPECT_FALSE(MemberExportTargetOf(MemberExportEntry::FC1, s));
    member(1);
    const MemberExportOutcome r = exportOne(MemberExportEntry::FC1, 1);
    // An entry without a file is no error: nothing is written, no message is given, and targetSet
    // alone tells the caller.
    EXPECT_FALSE(r.targetSet);
    EXPECT_EQ(r.message, 0);
    EXPECT_TRUE(QDir(out_.path()).isEmpty());
}

TEST_P(MemberExportFilesTest, VivoTellsWhoIsEntitledToday) {
    member(1);
    member(2);
    execSql(d(), "INSERT INTO Inscriptions (ClientID, Status, StartDate, EndDate) VALUES (1, 1, ?, ?)",
            {kToday.addMonths(-1), kToday.addMonths(5)});
    ws().LinkToVIVO = true;
    ws().DirLinkVIVO = path("vivo.txt");
    // The unknown number 99 is passed over: it adds no line, isn't counted and doesn't stop the
    // run.
    const MemberExportOutcome r = ExportMembersToFile(*data_, MemberExportEntry::FL1, {1, 2, 99}, ws(), kToday);
    EXPECT_EQ(r.written, 2);  // member 99 does not exist
    const QStringList l = lines(path("vivo.txt"));
    ASSERT_EQ(l.size(), 2);
    // The quotes and delimiters on both sides make this match the whole field, since "nonactive"
    // also ends in "active".
    EXPECT_TRUE(l[0].contains("|\"active\"|"));
    EXPECT_TRUE(l[1].contains("|\"nonactive\"|"));
}

TEST_P(MemberExportFilesTest, ManyMembersAreEntitledAsEachAloneIs) {
    // Enough members for the whole-club reading; a few own inscriptions (running, ended, of kind
    // 4, on hold) and one of a company.
    {
        // One transaction for all the inserts, so the 2100 members don't need a commit each.
        Transaction tx(d());
        for (int n = 1; n <= 2100; ++n) member(n, {{"ClubID", n == 7 ? 3 : 0}});
        execSql(d(), "INSERT INTO Companies (Number, Company) VALUES (3, 'Works')");
        const auto inscription = [&](int client, const QDate& end, int type, int status) {
            execSql(d(), "INSERT INTO Inscriptions (ClientID, Status, Type, StartDate, EndDate) VALUES (?, ?, ?, ?, ?)",
                    {client, status, type, kToday.addMonths(-2), end});
        };
        // Only three of these make someone entitled. Member 2 has a running inscription, and that
        // of 2099 ends today, which still counts. Client 1000003 is company 3 (1000000 plus its
        // number), to which member 7 belongs. Member 3's ended yesterday, member 4's is of type 4
        // and member 5's has status 3.
        inscription(2, kToday.addDays(10), 1, 1);
        inscription(3, kToday.addDays(-1), 1, 1);
        inscription(4, kToday.addDays(10), 4, 1);
        inscription(5, kToday.addDays(10), 1, 3);
        inscription(1000003, kToday.addDays(10), 1, 1);
        inscription(2099, kToday, 1, 1);
        tx.commit();
    }
    std::vector<int> all, few;
    for (int n = 1; n <= 2100; ++n) all.push_back(n);
    for (int n = 1; n <= 8; ++n) few.push_back(n);
    // The long list and the short one are each compared with the answer for a single member, so a
    // change to one way of reading has to be made in the others too.
    const QSet<int> many = ClientsEntitledOn(*data_, all, kToday);
    const QSet<int> some = ClientsEntitledOn(*data_, few, kToday);
    for (int n = 1; n <= 2100; ++n) {
        const bool alone = IsClientEntitledToday(*data_, n, false, kToday);
        EXPECT_EQ(many.contains(n), alone) << n;
        if (n <= 8) EXPECT_EQ(some.contains(n), alone) << n;
    }
    // Fixed numbers besides the comparison, as all ways could agree on a wrong answer. The
    // company's own client number was not asked for and isn't in the result.
    EXPECT_EQ(many, (QSet<int>{2, 7, 2099}));
}

TEST_P(MemberExportFilesTest, ARunStopsAtCancelAndAFailedWriteLeavesTheFileAsItWas) {
    for (int n = 1; n <= 600; ++n) member(n);
    std::vector<int> all;
    for (int n = 1; n <= 600; ++n) all.push_back(n);
    ws().DirLinkHS = path("hs.csv");
    std::vector<int> seen;
    MemberExportOutcome r = ExportMembersToFile(*data_, MemberExportEntry::HS1, all, ws(), kToday, [&](int done, int total) {
        seen.push_back(done);
        EXPECT_EQ(total, 600);
        // Progress is called after a member is done, so the answer false at 3 stops before the
        // fourth. The three already done are still written and counted.
        return done < 3;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lines(path("hs.csv")).size(), 4);  // header and three members

    // The file may grow by a few lines only: the run of 600 fails part-way and leaves it as it was.
    const QByteArray before = [&] { QFile f(path("hs.csv")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // The limit on file size makes a write fail part-way without filling a disk.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored
    // the write returns an error, and that is the case to be tested.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, since a lowered hard limit could not be raised again without
    // privileges. 2000 bytes leave room for some lines but not for 600.
    small.rlim_cur = rlim_t(before.size() + 2000);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    r = ExportMembersToFile(*data_, MemberExportEntry::HS1, all, ws(), kToday);
    // The limit holds for the whole process, so it is lifted before the checks and before anything
    // else writes a file. The signal handler goes back after it.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r.message, kMsgExportFileNotWritten);
    // Lines that reached the file before the error are taken back, so none of them counts as
    // written.
    EXPECT_EQ(r.written, 0);
    QFile f(path("hs.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Supplies the engines for the TEST_P cases above; without it they would not run.
VELDESK_INSTANTIATE_ENGINES(MemberExportFilesTest);
