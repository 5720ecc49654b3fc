// The predefined comments' write path on both engines: the fixed groups in every database,
// named by the captions in each language and written whole or not at all; a comment added,
// changed and deleted one transaction each, a blank one refused, a failed write and another
// desk's change keeping what was stored; the groups named in the workstation's language (the
// column picked from the fixed list, two equal names resolving to the first); the pick lists.
#include "core/db/sql.h"
#include "core/texts/return_reasons.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class CommentsTest : public DataTest {
protected:
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    QString reasonOf(int id) { return scalar(d(), "SELECT Reason FROM Returns WHERE ID = ?", {id}).toString(); }
    // Writes of `op` (INSERT or UPDATE) into `table` fail while on, as a refusing engine would;
    // with `onlyId` only the row of that ID.
    void refuse(const char* table, const char* op, bool on, int onlyId = 0) {
        const bool pg = GetParam() == Engine::PostgreSQL;
        const QString trigger = QStringLiteral("refuse_%1").arg(QString::fromLatin1(op).toLower());
        if (!on) {
            execSql(d(), pg ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger, QString::fromLatin1(table).toLower())
                            : QStringLiteral("DROP TRIGGER %1").arg(trigger));
            return;
        }
        if (pg) {
            const QString when = onlyId ? QStringLiteral("IF NEW.id = %1 THEN RAISE EXCEPTION 'refused'; END IF;").arg(onlyId)
                                        : QStringLiteral("RAISE EXCEPTION 'refused';");
            execSql(d(), QStringLiteral("CREATE OR REPLACE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %1 "
                                        "RETURN NEW; END $$")
                             .arg(when));
            execSql(d(), QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION refuse_row()")
                             .arg(trigger, QString::fromLatin1(op), QString::fromLatin1(table).toLower()));
        } else {
            const QString when = onlyId ? QStringLiteral(" WHEN NEW.ID = %1").arg(onlyId) : QString();
            execSql(d(), QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(trigger, QString::fromLatin1(op), QString::fromLatin1(table), when));
        }
    }
};

TEST_P(CommentsTest, EveryDatabaseHoldsTheFixedGroupsNamedInEachLanguage) {
    // A new database has them, named by their captions; the languages without a text of
    // their own show the English one.
    ASSERT_EQ(count("SELECT COUNT(*) FROM CommentsGroups"), 3);
    EXPECT_EQ(scalar(d(), "SELECT English FROM CommentsGroups WHERE ID = 1").toString(), "Return reasons");
    EXPECT_EQ(scalar(d(), "SELECT Greek FROM CommentsGroups WHERE ID = 3").toString(), "Stop reasons");

    // An older database without them gets them at the next open, a caption's own language
    // text in its column; groups it has keep their names.
    execSql(d(), "DELETE FROM CommentsGroups WHERE ID <> 2");
    execSql(d(), "UPDATE CommentsGroups SET English = 'Leaving', German = 'Abgang' WHERE ID = 2");
    execSql(d(), "UPDATE Captions SET German = 'Rückgabegründe' WHERE ID = 6180");
    EnsureCommentGroups(*data_);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CommentsGroups"), 3);
    EXPECT_EQ(scalar(d(), "SELECT German FROM CommentsGroups WHERE ID = 1").toString(), "Rückgabegründe");
    EXPECT_EQ(scalar(d(), "SELECT Dutch FROM CommentsGroups WHERE ID = 1").toString(), "Return reasons");
    EXPECT_EQ(scalar(d(), "SELECT German FROM CommentsGroups WHERE ID = 2").toString(), "Abgang");
}

TEST_P(CommentsTest, TheFixedGroupsAreWrittenWholeOrNotAtAll) {
    execSql(d(), "DELETE FROM CommentsGroups");
    refuse("CommentsGroups", "INSERT", true, 2);  // the second of the three fails
    EXPECT_THROW(EnsureCommentGroups(*data_), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CommentsGroups"), 0);
    refuse("CommentsGroups", "INSERT", false);
    EnsureCommentGroups(*data_);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CommentsGroups"), 3);
}

TEST_P(CommentsTest, ACommentIsAddedChangedAndDeletedAndABlankOneIsRefused) {
    // Blanks only: refused, nothing written.
    for (const char* blank : {"", "   ", "\t "}) {
        const CommentWrite w = AddComment(*data_, kCommentGroupReturn, QString::fromUtf8(blank));
        EXPECT_EQ(w.message, kMsgCommentEmpty) << '"' << blank << '"';
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Returns"), 0);

    const CommentWrite added = AddComment(*data_, kCommentGroupClosing, "  Moved away ");
    ASSERT_TRUE(added.written());
    EXPECT_EQ(reasonOf(added.id), "Moved away");
    EXPECT_EQ(count("SELECT GroupID FROM Returns WHERE ID = ?", {added.id}), kCommentGroupClosing);

    EXPECT_EQ(SaveComment(*data_, added.id, "Moved away", "  ").message, kMsgCommentEmpty);
    EXPECT_EQ(reasonOf(added.id), "Moved away");
    EXPECT_TRUE(SaveComment(*data_, added.id, "Moved away", "Moved abroad").written());
    EXPECT_EQ(reasonOf(added.id), "Moved abroad");
    EXPECT_EQ(count("SELECT GroupID FROM Returns WHERE ID = ?", {added.id}), kCommentGroupClosing);

    EXPECT_TRUE(DeleteComment(*data_, added.id));
    EXPECT_FALSE(DeleteComment(*data_, added.id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Returns"), 0);
}

TEST_P(CommentsTest, AnotherDesksChangeOrDeleteIsKept) {
    const int id = AddComment(*data_, kCommentGroupReturn, "Broken").id;
    // Another desk changed the text after this edit began: nothing of this edit is written.
    execSql(d(), "UPDATE Returns SET Reason = 'Damaged' WHERE ID = ?", {id});
    EXPECT_EQ(SaveComment(*data_, id, "Broken", "Torn").message, kMsgCommentChanged);
    EXPECT_EQ(reasonOf(id), "Damaged");
    // An edit that changed nothing writes nothing over the other desk's text.
    EXPECT_TRUE(SaveComment(*data_, id, "Broken", "Broken").written());
    EXPECT_EQ(reasonOf(id), "Damaged");
    // Deleted meanwhile: nothing is written back.
    execSql(d(), "DELETE FROM Returns WHERE ID = ?", {id});
    EXPECT_EQ(SaveComment(*data_, id, "Damaged", "Torn").message, kMsgCommentGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Returns"), 0);
}

TEST_P(CommentsTest, AFailedWriteKeepsWhatWasStored) {
    const int id = AddComment(*data_, kCommentGroupReturn, "Broken").id;
    refuse("Returns", "UPDATE", true);
    EXPECT_THROW(SaveComment(*data_, id, "Broken", "Torn"), DbError);
    refuse("Returns", "UPDATE", false);
    EXPECT_EQ(reasonOf(id), "Broken");
    refuse("Returns", "INSERT", true);
    EXPECT_THROW(AddComment(*data_, kCommentGroupReturn, "Too big"), DbError);
    refuse("Returns", "INSERT", false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Returns"), 1);
    // The connection is fit for the next change.
    EXPECT_TRUE(SaveComment(*data_, id, "Broken", "Torn").written());
    EXPECT_EQ(reasonOf(id), "Torn");
}

TEST_P(CommentsTest, GroupsAreNamedInTheWorkstationsLanguageAndEqualNamesResolveToTheFirst) {
    execSql(d(), "DELETE FROM CommentsGroups");
    execSql(d(), "INSERT INTO CommentsGroups (ID, English, German, Greek) VALUES "
                 "(7, 'Seven', 'Gleich', NULL), (5, 'Five', 'Gleich', 'Πέντε'), (9, 'Nine', '', NULL)");
    struct Case {
        const char* language;
        std::vector<QString> names;
    };
    const Case cases[] = {
        {"German", {"Gleich", "Gleich", "Nine"}},  // no German name: the English one
        {"greek", {"Πέντε", "Seven", "Nine"}},
        {"English", {"Five", "Seven", "Nine"}},
        {"Klingon", {"Five", "Seven", "Nine"}},
        {"English\", Reason FROM Returns --", {"Five", "Seven", "Nine"}},
    };
    for (const Case& c : cases) {
        const std::vector<CommentGroup> groups = readCommentGroups(*data_, QString::fromUtf8(c.language));
        std::vector<QString> names;
        for (const CommentGroup& g : groups) names.push_back(g.name);
        EXPECT_EQ(names, c.names) << c.language;
    }
    const std::vector<CommentGroup> german = readCommentGroups(*data_, "German");
    EXPECT_EQ(german[0].ID, 5);
    EXPECT_EQ(commentGroupOfName(german, "Gleich"), 5);
    EXPECT_EQ(commentGroupOfName(german, "Nine"), 9);
    EXPECT_EQ(commentGroupOfName(german, "Seven"), 0);
}

TEST_P(CommentsTest, ThePickListsReadOneGroupByText) {
    const int broken = AddComment(*data_, kCommentGroupReturn, "Broken").id;
    const int awful = AddComment(*data_, kCommentGroupReturn, "Awful taste").id;
    AddComment(*data_, kCommentGroupClosing, "Moved away");
    const std::vector<ReturnReason> returns = readReturnReasons(*data_, kCommentGroupReturn);
    ASSERT_EQ(returns.size(), 2u);
    EXPECT_EQ(returns[0].ID, awful);
    EXPECT_EQ(returns[1].ID, broken);
    EXPECT_EQ(readReturnReasons(*data_, kCommentGroupStop).size(), 0u);
    EXPECT_EQ(commentText(*data_, broken), "Broken");
    EXPECT_EQ(commentText(*data_, 0), "");
}

TEST(CommentGroupColumn, TheLanguageColumnIsPickedFromTheFixedList) {
    struct Case {
        const char* language;
        const char* column;
    };
    const Case cases[] = {
        {"English", "English"},   {"german", "German"},       {"GREEK", "Greek"},
        {"Portugal", "Portugal"}, {"Portuguese", "English"},  {"Norwegian", "Norwegian"},
        {"", "English"},          {"Klingon", "English"},     {"German\"; DROP TABLE Returns; --", "English"},
        {" Dutch", "English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commentGroupNameColumn(QString::fromUtf8(c.language)), QString::fromLatin1(c.column)) << c.language;
}

VELDESK_INSTANTIATE_ENGINES(CommentsTest);

}  // namespace
