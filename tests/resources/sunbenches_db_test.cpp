// The sun benches' write path: the cool-down time as typed, the pictures kept in "Activities"
// (a same-named picture of another bench never overwritten, a removed picture's file kept, no
// copy left by a refused save), an edit that another desk overtook, and a delete refused while a
// resource or a member's tanning record names the bench.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/resource_records.h"
#include "resources/sunbenches.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file, so the comparisons
// below use pictures with some text in them: a missing copy then fails the check.
QByteArray contentsOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test runs once per database engine given at the end of the file. The picture files chosen
// by the user live in a temporary folder apart from the program's own picture folder, so a copy
// can be told from its source.
class SunbenchesTest : public DataTest {
protected:
    // A picture file outside the program folder, as the file dialog gives it.
    QString picture(const QString& subfolder, const QString& name, const QByteArray& bytes) {
        // Each source file gets its own subfolder, because two tests' worth of same-named files
        // cannot share one: "a/bed.jpg" and "b/bed.jpg" can both exist with different contents.
        QDir(outside_.path()).mkpath(subfolder);
        const QString path = QDir(outside_.path()).filePath(subfolder + "/" + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f leaves scope, so the bytes are on disk before the caller hands
        // the path to a save.
        f.write(bytes);
        return path;
    }
    QString inFolder(const QString& name) const { return QDir(SunbenchPictureFolder(*data_)).filePath(name); }
    // Number 0 with an empty loaded row makes the save an insert. The name, the cool-down text and
    // the picture vary between tests; the other two fields are fixed at values the save accepts,
    // so a refusal comes from what the test passed in. The default picture change means the
    // picture was not touched.
    SunbenchSave saveNew(const QString& name, const QString& coolDown, const SunbenchPictureChange& pic = {}) {
        return SaveSunbench(*data_, 0, {}, {{"Name", name}, {"ActivationTime", 2}, {"T1", 12}}, coolDown, pic);
    }
    int count() const { return scalar(d(), "SELECT COUNT(*) FROM Sunbenches").toInt(); }
    // A column name cannot be bound as a parameter, so it is put into the SQL text; the row's
    // number is bound.
    QVariant field(int ids, const char* column) const {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Sunbenches WHERE IDS = ?").arg(QLatin1String(column)), {ids});
    }
    QTemporaryDir outside_;
};

TEST_P(SunbenchesTest, TheCoolDownTimeMustBeAWholeNumberAboveZero) {
    struct Case {
        const char* typed;
        bool saved;
        int stored;
    };
    // The text has to be a whole number in full: "2.5" and "5x" are refused, not cut down to 2 or
    // 5. Blanks around it are allowed, so " 12 " is stored as 12, while a lone blank counts as
    // nothing typed.
    const Case cases[] = {{"0", false, 0}, {"", false, 0}, {" ", false, 0}, {"x", false, 0}, {"-3", false, 0},
                          {"2.5", false, 0}, {"5x", false, 0}, {"7", true, 7}, {" 12 ", true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Accepted cases leave their rows behind, so a refusal is checked against the count just
        // before it and not against zero. Both accepted cases are saved as "Bed", which also shows
        // that a bench's name need not be unique.
        const int before = count();
        const SunbenchSave s = saveNew("Bed", c.typed);
        EXPECT_EQ(s.outcome.saved(), c.saved);
        if (!c.saved) {
            EXPECT_EQ(s.outcome.message, kMsgSunbenchFieldRequired);
            EXPECT_EQ(count(), before);
            // A refused save has no new row whose fields could be read.
            continue;
        }
        EXPECT_EQ(field(s.outcome.id, "CoolDownTime").toInt(), c.stored);
        EXPECT_EQ(field(s.outcome.id, "T1").toInt(), 12);
    }
    // An edit with a bad cool-down time changes nothing either.
    const int ids = saveNew("Bed 9", "4").outcome.id;
    const QVariantMap loaded = *SunbenchRow(*data_, ids);
    // The new name is valid by itself, but the save is refused as a whole: neither the name nor
    // the cool-down time reaches the row, which keeps "Bed 9" and 4.
    const SunbenchSave refused = SaveSunbench(*data_, ids, loaded, {{"Name", "Renamed"}}, "0", {});
    EXPECT_EQ(refused.outcome.message, kMsgSunbenchFieldRequired);
    EXPECT_EQ(field(ids, "Name").toString(), "Bed 9");
    EXPECT_EQ(field(ids, "CoolDownTime").toInt(), 4);
}

TEST_P(SunbenchesTest, APictureOfTheSameNameAsAnotherBenchsIsCopiedUnderAFreshName) {
    const QString first = picture("a", "bed.jpg", "first bench");
    // The flag says that the picture was changed and the path names the chosen file. The save
    // copies it into the picture folder and stores only the bare file name in the row.
    const SunbenchSave a = saveNew("Bed A", "5", {true, first});
    ASSERT_TRUE(a.outcome.saved());
    EXPECT_EQ(a.picture, "bed.jpg");
    EXPECT_EQ(field(a.outcome.id, "Picture").toString(), "bed.jpg");
    EXPECT_EQ(contentsOf(inFolder("bed.jpg")), "first bench");

    // Another file of that name: the first bench's picture stays as it was.
    const SunbenchSave b = saveNew("Bed B", "5", {true, picture("b", "bed.jpg", "second bench")});
    ASSERT_TRUE(b.outcome.saved());
    // "bed.jpg" is taken by other contents, so the copy gets "_2" before the extension. The
    // returned name has to match the stored one, since the caller would otherwise show the first
    // bench's picture.
    EXPECT_EQ(b.picture, "bed_2.jpg");
    EXPECT_EQ(field(b.outcome.id, "Picture").toString(), "bed_2.jpg");
    EXPECT_EQ(contentsOf(inFolder("bed.jpg")), "first bench");
    EXPECT_EQ(contentsOf(inFolder("bed_2.jpg")), "second bench");

    // The folder's own file chosen: its name, and no copy.
    const SunbenchSave c = saveNew("Bed C", "5", {true, inFolder("bed.jpg")});
    ASSERT_TRUE(c.outcome.saved());
    EXPECT_EQ(c.picture, "bed.jpg");
    // Three benches share two files: the first and third both name "bed.jpg". A bench's picture
    // file can therefore belong to more than one row.
    EXPECT_EQ(QDir(SunbenchPictureFolder(*data_)).entryList(QDir::Files).size(), 2);
}

TEST_P(SunbenchesTest, ARemovedPictureStoresAnEmptyNameAndKeepsTheFile) {
    const SunbenchSave a = saveNew("Bed A", "5", {true, picture("a", "lamp.bmp", "bmp")});
    ASSERT_TRUE(a.outcome.saved());
    const QVariantMap loaded = *SunbenchRow(*data_, a.outcome.id);

    // An edit that leaves the picture alone keeps it.
    ASSERT_TRUE(SaveSunbench(*data_, a.outcome.id, loaded, {{"Name", "Bed A1"}}, "6", {}).outcome.saved());
    // An empty picture change leaves the column out of the edit; it is not the same as choosing no
    // picture, which is tried below.
    EXPECT_EQ(field(a.outcome.id, "Picture").toString(), "lamp.bmp");
    EXPECT_EQ(field(a.outcome.id, "CoolDownTime").toInt(), 6);

    // The save above changed the name and the cool-down time, so the row is read again. The next
    // edit then starts from what is stored and cannot be taken for one that was overtaken.
    const QVariantMap again = *SunbenchRow(*data_, a.outcome.id);
    // Changed, with an empty path, means the picture is removed: the row's name is cleared but the
    // file stays in the folder, where another row may still name it.
    const SunbenchSave removed = SaveSunbench(*data_, a.outcome.id, again, {{"Name", "Bed A1"}}, "6", {true, QString()});
    ASSERT_TRUE(removed.outcome.saved());
    EXPECT_EQ(field(a.outcome.id, "Picture").toString(), "");
    EXPECT_TRUE(QFile::exists(inFolder("lamp.bmp")));
}

TEST_P(SunbenchesTest, AnEditAnotherDeskOvertookOrDeletedWritesNothingAndLeavesNoCopy) {
    const int ids = saveNew("Bed A", "5").outcome.id;
    const QVariantMap loaded = *SunbenchRow(*data_, ids);
    // Written straight to the table, so the map loaded above still says "Bed A" while the row says
    // "Bed X".
    execSql(d(), "UPDATE Sunbenches SET Name = 'Bed X' WHERE IDS = ?", {ids});  // another desk

    // Three different names meet here: "Bed A" as loaded, "Bed X" as stored and "Bed B" as typed.
    // Both desks changed the same field, so the save is refused and names that field in the
    // conflicts. The picture comes along to show that a refusal leaves no new file in the folder.
    const SunbenchSave s = SaveSunbench(*data_, ids, loaded, {{"Name", "Bed B"}}, "5", {true, picture("a", "new.jpg", "new")});
    EXPECT_EQ(s.outcome.message, kMsgSunbenchChanged);
    EXPECT_EQ(s.conflicts, QStringList{"Name"});
    EXPECT_EQ(field(ids, "Name").toString(), "Bed X");
    EXPECT_TRUE(field(ids, "Picture").toString().isEmpty());
    EXPECT_FALSE(QFile::exists(inFolder("new.jpg")));

    // A field the other desk left alone is written over its row.
    ASSERT_TRUE(SaveSunbench(*data_, ids, loaded, {{"Name", "Bed A"}, {"T2", 9}}, "5", {}).outcome.saved());
    // The typed name equals the loaded one, so it counts as unchanged and the other desk's "Bed X"
    // stays. Only T2 differs from the loaded row and is written, although that loaded row is out
    // of date.
    EXPECT_EQ(field(ids, "Name").toString(), "Bed X");
    EXPECT_EQ(field(ids, "T2").toInt(), 9);

    execSql(d(), "DELETE FROM Sunbenches WHERE IDS = ?", {ids});
    // An edit of a deleted row is reported as gone and does not fall back to an insert, so the
    // count stays at zero.
    EXPECT_EQ(SaveSunbench(*data_, ids, loaded, {{"Name", "Bed C"}}, "5", {}).outcome.message, kMsgRowGone);
    EXPECT_EQ(count(), 0);
}

TEST_P(SunbenchesTest, APictureThatCannotBeCopiedStoresNothing) {
    // The folder exists but this file was never made, so the copy fails. The bench itself is
    // valid, yet no row is stored without its picture, and the reason is passed on for the user.
    const SunbenchSave s = saveNew("Bed A", "5", {true, QDir(outside_.path()).filePath("gone.jpg")});
    EXPECT_EQ(s.outcome.message, kMsgSunbenchPictureNotCopied);
    EXPECT_FALSE(s.reason.isEmpty());
    EXPECT_EQ(count(), 0);
}

TEST_P(SunbenchesTest, ABenchThatAResourceOrATanningRecordNamesIsNotDeleted) {
    const int used = saveNew("Bed A", "5", {true, picture("a", "a.jpg", "a")}).outcome.id;
    const int free = saveNew("Bed B", "5").outcome.id;
    insertRow(*data_, "Resourses", {{"Name", "Sunbed 1"}, {"Tanning", true}, {"SB", used}});
    EXPECT_EQ(DeleteSunbench(*data_, used).message, kMsgSunbenchInUse);
    // -1 stands for no bench, so from here on only tanning records can hold the delete back.
    execSql(d(), "UPDATE Resourses SET SB = -1");
    // The two records name the bench in different columns, ID5 and ID1. A check of the first
    // column alone would miss one of them, and the text below has to count both members.
    insertRow(*data_, "Tanning", {{"PersNo", 7}, {"ID5", used}, {"Min5", 10}});
    insertRow(*data_, "Tanning", {{"PersNo", 8}, {"ID1", used}, {"Min1", 10}});
    EXPECT_EQ(DeleteSunbench(*data_, used).message, kMsgSunbenchInUse);
    EXPECT_TRUE(SunbenchInUseText(*data_, used).contains("0 resource(s) and 2 member"));
    EXPECT_EQ(count(), 2);

    EXPECT_TRUE(DeleteSunbench(*data_, free).saved());
    execSql(d(), "DELETE FROM Tanning");
    EXPECT_TRUE(DeleteSunbench(*data_, used).saved());
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(QFile::exists(inFolder("a.jpg")));  // the file is not the row's alone
    // Deleting a row that no longer exists counts as success, since the wanted end state is
    // already there.
    EXPECT_TRUE(DeleteSunbench(*data_, used).saved());  // gone already
}

TEST_P(SunbenchesTest, AResourceSaveNamingABenchThatIsGoneIsRefused) {
    const int bench = saveNew("Bed A", "5").outcome.id;
    const int res = SaveResource(*data_, 0, {{"Name", "Sunbed 1"}, {"Tanning", true}, {"SB", bench}}).id;
    ASSERT_GT(res, 0);
    EXPECT_EQ(scalar(d(), "SELECT SB FROM Resourses WHERE ID = ?", {res}).toInt(), bench);
    EXPECT_TRUE(SaveResource(*data_, res, {{"SB", -1}}).saved());  // cleared: no bench to lock
    ASSERT_TRUE(DeleteSunbench(*data_, bench).saved());
    // The refusal covers the whole save: the new name sent along with the missing bench is not
    // written either, so the resource is still "Sunbed 1" below. The next line tries the same for
    // a new resource, which must not add a second row.
    EXPECT_EQ(SaveResource(*data_, res, {{"SB", bench}, {"Name", "Sunbed 2"}}).message, kMsgSunbenchGone);
    EXPECT_EQ(SaveResource(*data_, 0, {{"Name", "Sunbed 3"}, {"SB", bench}}).message, kMsgSunbenchGone);
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Resourses WHERE ID = ?", {res}).toString(), "Sunbed 1");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses").toInt(), 1);
}

// Two desks at once: one deleting a bench while the other gives it to a resource. Whichever
// takes the bench first, the bench is never gone while a resource names it.
TEST_P(SunbenchesTest, ABenchIsNeverDeletedWhileAResourceSaveNamesIt) {
    const int bench = saveNew("Bed A", "5").outcome.id;
    const int res = SaveResource(*data_, 0, {{"Name", "Sunbed 1"}, {"Tanning", true}, {"SB", -1}}).id;
    ASSERT_GT(res, 0);

    // The delete holds the bench first: the save waits for it and is refused.
    {
        // Shared by the two desks' threads. The second desk starts its save only once the first
        // has the bench, which fixes the order that a plain race would leave to chance.
        std::atomic<bool> holding{false};
        int saved = -1;
        // One slot per desk, so the threads write to different strings. They are checked after
        // both desks are done, on the test's own thread, where an ASSERT can end the test.
        QString failure[2];
        runOnDesks(db(), 2, failure, [&](TData& data, int desk) {
            if (desk == 0) {
                Transaction tx(data.database());
                if (!lockStoredRow(data, "Sunbenches", QStringLiteral("IDS = ?"), {bench})) failure[0] = "no bench";
                // Set even when the lock was not obtained, because the other desk would otherwise
                // wait in its loop for ever.
                holding = true;
                // The pause gives the other desk time to reach its save and wait on the bench
                // while this transaction is still open. Without it the delete could be committed
                // before the two ever met.
                QThread::msleep(300);
                execSql(data.database(), "DELETE FROM Sunbenches WHERE IDS = ?", {bench});
                tx.commit();
            } else {
                while (!holding) QThread::msleep(5);
                saved = SaveResource(data, res, {{"SB", bench}}).message;
            }
        });
        for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        EXPECT_EQ(saved, kMsgSunbenchGone);
        // The resource still has the -1 it was created with, so the refused save left no reference
        // to the deleted bench.
        EXPECT_EQ(scalar(d(), "SELECT SB FROM Resourses WHERE ID = ?", {res}).toInt(), -1);
    }

    // The save holds the bench first: the delete waits for it, sees the resource and is refused.
    const int second = saveNew("Bed B", "5").outcome.id;
    {
        std::atomic<bool> holding{false};
        int deleted = -1;
        QString failure[2];
        runOnDesks(db(), 2, failure, [&](TData& data, int desk) {
            if (desk == 0) {
                Transaction tx(data.database());
                // The save runs inside this desk's open transaction, so its hold on the bench
                // lasts until the commit below and not just until the call returns.
                if (!SaveResource(data, res, {{"SB", second}}).saved()) failure[0] = "not saved";
                holding = true;
                QThread::msleep(300);
                tx.commit();
            } else {
                while (!holding) QThread::msleep(5);
                deleted = DeleteSunbench(data, second).message;
            }
        });
        for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        // The delete must look for resources after it has the bench. A look taken before the wait
        // would not see the uncommitted reference and would let the delete through.
        EXPECT_EQ(deleted, kMsgSunbenchInUse);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Sunbenches WHERE IDS = ?", {second}).toInt(), 1);
        EXPECT_EQ(scalar(d(), "SELECT SB FROM Resourses WHERE ID = ?", {res}).toInt(), second);
    }
}

TEST_P(SunbenchesTest, TheListIsByNameAndAStoredNameOutsideTheFolderHasNoPath) {
    // Saved in reverse order of name, so a list in order of insertion would fail the checks below.
    saveNew("Ultra", "5");
    saveNew("Basic", "5");
    const auto list = SunbenchList(*data_);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Basic");
    EXPECT_EQ(list[1].name, "Ultra");
    // The stored name is only accepted as a bare file name. A step up to the parent folder and a
    // backslash both give an empty path, so a row cannot point to a file elsewhere; "x.jpg" gives
    // a path whether or not the file exists.
    EXPECT_TRUE(SunbenchPicturePath(*data_, "../club.db").isEmpty());
    EXPECT_TRUE(SunbenchPicturePath(*data_, "sub\\x.jpg").isEmpty());
    EXPECT_EQ(SunbenchPicturePath(*data_, "x.jpg"), inFolder("x.jpg"));
}

VELDESK_INSTANTIATE_ENGINES(SunbenchesTest);

}  // namespace
