// Captions, help texts and messages by number, and the shipped texts in the database.
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/db/data_module.h"
#include "core/db/shipped_texts.h"
#include "core/users/login.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

// Rows far above the shipped numbers, so the cases do not depend on the shipped wording.
void addFixtureRows(const QSqlDatabase& db) {
    const QVariant null{QMetaType(QMetaType::QString)};
    // Captions: ID, English, German, Dutch, Portugal, Greek.
    const QString cap = QStringLiteral("INSERT INTO Captions (ID, English, German, Dutch, Portugal, Greek) VALUES (?, ?, ?, ?, ?, ?)");
    execSql(db, cap, {9452, "Go", "Los", "Ga", "Vai", null});
    execSql(db, cap, {9453, "Only English", null, QString(""), null, null});
    execSql(db, cap, {9454, null, "Nur Deutsch", null, null, null});
    const QString msg = QStringLiteral("INSERT INTO Messages (ID, English, German, Greek) VALUES (?, ?, ?, ?)");
    execSql(db, msg, {9001, "Member not found", "Mitglied nicht gefunden", null});
    execSql(db, msg, {9002, "Member not found", QString(""), null});
    execSql(db, msg, {9003, QString(""), null, null});
    execSql(db, msg, {9004, null, "Nur Deutsch", null});
    execSql(db, QStringLiteral("INSERT INTO helptexts (ID, English, Dutch, URLEnglish, URLDutch) VALUES (?, ?, ?, ?, ?)"),
            {9100, "Help", "Hulp", "https://help.example/en", "https://help.example/nl"});
    invalidateTexts();
}

class TextsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        addFixtureRows(d());
        setCheckinScreenOpen(false);
    }
    void TearDown() override {
        setCheckinScreenOpen(false);
        setCurrentMemberLanguageSource({});
        DataTest::TearDown();
    }
    void language(const QString& l) { data_->UILanguage = l; }
};

TEST_P(TextsTest, CaptionLookups) {
    struct Case { const char* language; bool numbers; int number; const char* expected; };
    const Case cases[] = {
        {"English", false, 9452, "Go"},
        {"English", true, 9452, "9452:Go"},          // the number stands in front
        {"English", true, 9999, "9999:"},            // a missing caption: the number and the colon
        {"English", false, 9999, ""},
        {"Portugal", false, 9452, "Vai"},            // "Portugal" is the column of the Portuguese texts
        {"Greek", false, 9452, "Go"},                // null in the language: the English text
        {"Dutch", false, 9453, "Only English"},      // an empty text: the English text
        {"German", false, 9454, "Nur Deutsch"},
        {"english", false, 9452, "Go"},              // the language name matches in any case
    };
    for (const Case& c : cases) {
        language(c.language);
        setShowCaptionNumbers(c.numbers);
        EXPECT_EQ(GetCaption(c.number), QString::fromUtf8(c.expected)) << c.language << " " << c.number;
    }
}

TEST_P(TextsTest, NativeCaptionFallsBackToTheWorkstationLanguage) {
    language("German");
    EXPECT_EQ(GetCaptionNative(9452, 2), "Ga");               // Dutch member
    EXPECT_EQ(GetCaptionNative(9453, 2), "Only English");     // empty in Dutch, null in German: English
    EXPECT_EQ(GetCaptionNative(9452, 9), "Los");              // null in Greek: the German text
    EXPECT_EQ(GetCaptionNative(9452, 42), "Los");             // outside the list: the workstation's language
    setCurrentMemberLanguageSource([] { return 7; });
    EXPECT_EQ(GetCaptionNative(9452), "Vai");
    setShowCaptionNumbers(true);
    EXPECT_EQ(GetCaptionNative(9452, 9), "9452:Los");
}

TEST_P(TextsTest, HelpTextsAndAddresses) {
    language("Dutch");
    EXPECT_EQ(GetHelpText(9100), "Hulp");
    EXPECT_EQ(GetHelpUrl(9100), "https://help.example/nl");
    setShowCaptionNumbers(true);
    EXPECT_EQ(GetHelpUrl(9100), "9100:https://help.example/nl");
    language("French");
    EXPECT_EQ(GetHelpUrl(9100), "9100:https://help.example/en");  // none in French: the English one
}

TEST_P(TextsTest, UnknownLanguageIsAConfigurationError) {
    language("Klingon");
    EXPECT_THROW(GetCaption(9452), DbError);
    // The box routines swallow it and show nothing.
    EXPECT_FALSE(planErrorMessage(9001).show);
}

TEST_P(TextsTest, MessageTextsAndTheEnglishFallback) {
    struct Case { const char* language; int number; const char* expected; bool found; };
    const Case cases[] = {
        {"German", 9001, "Mitglied nicht gefunden", true},
        {"Greek", 9001, "Member not found in Greek", true},  // null in Greek
        {"German", 9002, "Member not found in German", true}, // empty in German
        {"Greek", 9003, " in Greek", true},                   // null in Greek, empty English: the suffix alone
        {"English", 9003, " in English", true},
        {"Greek", 9004, "", false},                           // no English text: nothing
        {"German", 9004, "Nur Deutsch", true},
        {"German", 9999, "", false},
    };
    for (const Case& c : cases) {
        language(c.language);
        auto text = FindMessageText(c.number);
        EXPECT_EQ(text.has_value(), c.found) << c.language << " " << c.number;
        EXPECT_EQ(GetMessageText(c.number), QString::fromUtf8(c.expected)) << c.language << " " << c.number;
    }
    language("English");
    EXPECT_EQ(GetMessageTextNative(9001, 1), "Mitglied nicht gefunden");
    EXPECT_EQ(GetMessageTextNative(9002, 1), "Member not found");  // empty in German: the workstation's text
}

TEST_P(TextsTest, WhichBoxIsShown) {
    language("Greek");
    MessageBoxPlan e = planErrorMessage(9001);
    EXPECT_TRUE(e.show);
    EXPECT_TRUE(e.beep);
    EXPECT_EQ(e.kind, MessageBoxKind::Error);
    EXPECT_EQ(e.text, "Member not found in Greek");

    MessageBoxPlan missing = planConfirmMessage(9999);
    EXPECT_TRUE(missing.show);
    EXPECT_EQ(missing.kind, MessageBoxKind::Warning);  // OK alone: callers read the 1 as No
    EXPECT_EQ(missing.text, "Cannot display message in Greek language");

    setCheckinScreenOpen(true);
    EXPECT_FALSE(planInfoMessage(9001).show);
    EXPECT_FALSE(planConfirmMessage(9001).show);
    EXPECT_TRUE(planErrorMessage(9001).show);  // errors are shown on the check-in screen too
}

TEST_P(TextsTest, QuestionFormCaptions) {
    language("English");
    MessageBoxPlan q = planAskYesNo("Sure?", false, QString(), QString());
    EXPECT_EQ(q.kind, MessageBoxKind::Question);
    EXPECT_EQ(q.yesCaption, GetCaption(729));
    EXPECT_EQ(q.noCaption, GetCaption(730));
    EXPECT_EQ(q.title, GetCaption(728));
    EXPECT_FALSE(q.yesCaption.isEmpty());
    MessageBoxPlan n = planAskYesNo("Done", true, "Fine", QString());
    EXPECT_EQ(n.kind, MessageBoxKind::Notice);
    EXPECT_EQ(n.yesCaption, "Fine");
}

TEST_P(TextsTest, ShippedTextsAreLoadedWithoutOverwritingTheClubs) {
    QSqlDatabase d = data_->database();
    // Every shipped number is there after the start, with its English text.
    const TsvTable shipped = readTsvFile(shippedDataFolder() + "captions.tsv");
    ASSERT_GT(shipped.rows.size(), 100u);
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM Captions WHERE ID < 9000").toInt(), int(shipped.rows.size()));
    language("English");
    EXPECT_EQ(GetCaption(729), "Yes");

    // A club's own wording stays; a text the club lacks (null) is filled; a missing row returns.
    execSql(d, "UPDATE Captions SET English = ? WHERE ID = ?", {"Ja!", 729});
    execSql(d, "UPDATE Captions SET English = NULL WHERE ID = ?", {730});
    execSql(d, "DELETE FROM Captions WHERE ID = ?", {728});
    ShippedTextsReport r = loadShippedTexts(d, data_->dialect(), data_->catalogue(), shippedDataFolder());
    EXPECT_EQ(r.rowsInserted, 1);
    EXPECT_EQ(r.textsFilled, 1);
    invalidateTexts();
    EXPECT_EQ(GetCaption(729), "Ja!");
    EXPECT_EQ(GetCaption(730), "No");
    EXPECT_EQ(GetCaption(728), "Question");
    // A second run finds nothing to do.
    r = loadShippedTexts(d, data_->dialect(), data_->catalogue(), shippedDataFolder());
    EXPECT_EQ(r.rowsInserted + r.textsFilled, 0);
}

// A new database lists the shipped countries, with the numbers the country-specific rules
// read and each one's currency; once the club keeps the list, a country it deleted stays gone.
TEST_P(TextsTest, ANewDatabaseHoldsTheShippedCountries) {
    QSqlDatabase d = data_->database();
    const auto choices = CountryChoices(*data_, "Dutch");
    ASSERT_EQ(choices.size(), readTsvFile(shippedDataFolder() + "countries.tsv").rows.size());
    const auto name = [&](int id) {
        for (const auto& [i, n] : choices)
            if (i == id) return n;
        return QString();
    };
    EXPECT_EQ(name(1), QStringLiteral("België"));
    EXPECT_EQ(name(2), QStringLiteral("Nederland"));
    EXPECT_EQ(name(13), QStringLiteral("Zwitserland"));
    EXPECT_EQ(name(14), QStringLiteral("Noorwegen"));
    EXPECT_TRUE(scalar(d, "SELECT Euro FROM Countries WHERE ID = 1").toBool());
    EXPECT_FALSE(scalar(d, "SELECT Euro FROM Countries WHERE ID = 13").toBool());
    EXPECT_EQ(scalar(d, "SELECT Notes FROM Countries WHERE ID = 2").toString(), QStringLiteral("5 10 20 50 100 200 500"));

    execSql(d, "DELETE FROM Countries WHERE ID = ?", {20});
    EXPECT_EQ(loadShippedCodeTables(d, data_->dialect(), data_->catalogue(), shippedDataFolder()), 0);
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM Countries WHERE ID = 20").toInt(), 0);
}

// The program reads the texts at start. A cache that is filled while a change is open reads on a
// connection of its own: it sees the committed texts and leaves the change as it was.
TEST_P(TextsTest, TextsAreReadAtStartAndNeverInsideAChange) {
    language("English");
    preloadTexts();
    execSql(d(), "UPDATE Captions SET English = 'changed' WHERE ID = 9452");
    execSql(d(), "UPDATE Messages SET English = 'changed' WHERE ID = 9001");
    execSql(d(), "UPDATE helptexts SET English = 'changed' WHERE ID = 9100");
    EXPECT_EQ(GetCaption(9452), "Go");
    EXPECT_EQ(GetMessageText(9001), "Member not found");
    EXPECT_EQ(GetHelpText(9100), "Help");

    invalidateTexts();
    Transaction tx(d());
    execSql(d(), "INSERT INTO Messages (ID, English) VALUES (?, ?)", {9005, "not committed yet"});
    EXPECT_EQ(GetMessageText(9001), "changed");
    EXPECT_EQ(GetMessageText(9005), "");
    execSql(d(), "INSERT INTO Messages (ID, English) VALUES (?, ?)", {9006, "written after the read"});
    tx.commit();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Messages WHERE ID IN (9005, 9006)").toInt(), 2);
}

// A start that failed has no database to read from: its message is still told in words.
TEST_P(TextsTest, WithoutADatabaseTheMessagesComeFromTheShippedFile) {
    data_->close();
    language("English");
    const QString shipped = shippedText("messages.tsv", kMsgDatabaseDamaged);
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(GetMessageText(kMsgDatabaseDamaged), shipped);
    EXPECT_EQ(planErrorMessage(kMsgDatabaseDamaged).text, shipped);
    EXPECT_EQ(GetCaption(729), "");  // captions only ever come from the database
}

TEST_P(TextsTest, ALanguageSwitchReachesTheNextLookup) {
    language("English");
    EXPECT_EQ(GetCaption(9452), "Go");
    language("German");
    EXPECT_EQ(GetCaption(9452), "Los");
}

// A long statistic is built on a thread of its own: it finds the texts read on the program's
// thread and reads a language not read yet on a connection of its own, never on the data
// module's (which belongs to the program's thread).
TEST_P(TextsTest, AWorkerThreadLooksTextsUpWithoutTheProgramsConnection) {
    language("English");
    preloadTexts();
    const QString club = d().connectionName();
    QString english, german, afterwards;
    QThread* worker = QThread::create([&] {
        english = GetCaption(9452);
        data_->UILanguage = QStringLiteral("German");
        german = GetCaption(9452);
        data_->UILanguage = QStringLiteral("English");
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(english, "Go");
    EXPECT_EQ(german, "Los");
    EXPECT_TRUE(d().isOpen());
    EXPECT_EQ(d().connectionName(), club);
    language("German");
    EXPECT_EQ(GetCaption(9452), "Los");
}

VELDESK_INSTANTIATE_ENGINES(TextsTest);

TEST(ShippedTextsFiles, EveryFileHasTheLanguageColumnsAndUniqueNumbers) {
    for (const char* file : {"captions.tsv", "messages.tsv", "helptexts.tsv"}) {
        const TsvTable t = readTsvFile(shippedDataFolder() + QString::fromUtf8(file));
        ASSERT_FALSE(t.columns.isEmpty()) << file;
        EXPECT_EQ(t.columns.first(), "ID");
        for (const char* l : {"English", "German", "Dutch", "French", "Spanish", "Italian", "Turkish", "Portugal",
                              "Norwegian", "Greek"})
            EXPECT_TRUE(t.columns.contains(QString::fromUtf8(l))) << file << " " << l;
        QSet<int> seen;
        for (const QStringList& row : t.rows) {
            bool ok = false;
            const int id = row.first().toInt(&ok);
            EXPECT_TRUE(ok) << file;
            EXPECT_FALSE(seen.contains(id)) << file << " " << id;
            seen.insert(id);
            EXPECT_FALSE(row.at(1).isEmpty()) << file << " " << id << " has no English text";
            if (QString::fromUtf8(file) == "captions.tsv") {
                EXPECT_LE(row.at(1).size(), 64) << id;
            }
        }
    }
}

TEST(ShippedTextsFiles, CellEscapes) {
    EXPECT_EQ(unescapeTsvCell("a\\tb\\nc\\\\d"), "a\tb\nc\\d");
    EXPECT_EQ(escapeTsvCell("a\tb\nc\\d"), "a\\tb\\nc\\\\d");
}

}  // namespace
