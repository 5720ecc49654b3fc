// The member table's write path: a new member's numbers and defaults, every check of a save with
// its message number, what a save completes and writes, cancel, and the delete walk.
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/texts/messages.h"
#include "core/db/sql.h"
#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "core/base/shared_codes.h"
#include "core/settings/workstation_settings.h"
#include "members/member_store.h"
#include "platform/secret_store.h"
#include "platform/password_hash.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <latch>
#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

class MemberStoreTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = 5;
        CurrentUser().Name = QStringLiteral("Clerk");
        CurrentUser().AccessLevel = 3;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode, Province) VALUES (1, 'Club', 7, 2, 3)");
        execSql(d(), "UPDATE IDS SET maxNo = 100, membNumber = 10");
        execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (1, 'Member'), (2, 'Staff')");
    }
    void TearDown() override {
        DataTest::TearDown();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }

    // A new member that passes every check with the default settings.
    MemberDraft validDraft(MemberStore& store) {
        MemberDraft m = store.newMember();
        m.set("Name", "Ann");
        m.set("Lastname", "Peeters");
        m.set("Sex", 1);
        m.set("IDMethod", 1234);
        m.set("BirthDate", QDate(1990, 4, 2));
        return m;
    }
    int storeMember(int number, const QString& name, const QString& last, const QDate& birth, int idMethod,
                    const QString& email = QString(), const QString& storedPassword = QString()) {
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, BirthDate, IDMethod, EMail, Password) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {number, name, last, birth.isValid() ? QVariant(birth) : QVariant(), idMethod, email, storedPassword});
        return number;
    }
};

}  // namespace

TEST_P(MemberStoreTest, NewMemberTakesTheDefaultsAndReadsNoDetailRows) {
    data_->ImportTablePresent = true;  // a club that uses the import table: it takes part as well
    MemberStore store(*data_);
    QStringList seen;
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) { seen << sql; });
    MemberDraft m = store.newMember();
    setStatementObserver({});
    EXPECT_TRUE(m.isNew);
    EXPECT_TRUE(m.value("Number").isNull());         // drawn by the save
    EXPECT_TRUE(m.value("IDMethod").isNull());       // ModesVis9: the user types it
    EXPECT_EQ(count("SELECT maxNo FROM IDS"), 100);  // nothing drawn
    EXPECT_EQ(count("SELECT membNumber FROM IDS"), 10);
    EXPECT_TRUE(m.value("Sex").isNull());
    EXPECT_EQ(m.value("Status").toInt(), 1);
    EXPECT_EQ(m.value("ClubID").toInt(), 7);
    EXPECT_EQ(m.value("AcquiredBy").toInt(), -1);
    EXPECT_EQ(m.value("ClubTS").toInt(), 1);
    EXPECT_EQ(m.value("Province").toInt(), 3);
    EXPECT_EQ(m.value("NativeLang").toInt(), 0);
    EXPECT_EQ(m.value("CreationDate").toDate(), QDate::currentDate());
    EXPECT_TRUE(m.value("Country").isNull());  // FillCountry off
    EXPECT_TRUE(m.value("SalesPerson").isNull());
    // The member detail rows, empty; lists (documents, body data) take no part, the federation
    // row only with the federation module. None of them is read: a member not stored has none.
    for (const char* c : {"tCodes", "tAddFields", "tImport", "tMembContracts", "tTanning", "tBlockMess", "tParvolo"})
        EXPECT_TRUE(m.hasDetail(c)) << c;
    for (const char* c : {"tDocs", "tBody", "tKRB"}) EXPECT_FALSE(m.hasDetail(c)) << c;
    EXPECT_TRUE(m.loaded.empty());
    EXPECT_DOUBLE_EQ(m.detail("tMembContracts").value("HTarif").toDouble(), 7.5);
    EXPECT_FALSE(m.detail("tMembContracts").value("SpecRisk").toBool());
    const QStringList details{"EntryCodes", "AddFields", "Import", "MembContracts", "Tanning", "BlockMess", "Parvolomembers"};
    for (const QString& table : details)
        EXPECT_TRUE(seen.filter(QRegularExpression(QStringLiteral("\\b%1\\b").arg(table), QRegularExpression::CaseInsensitiveOption)).isEmpty())
            << table.toStdString();

    ws().ModesVis9 = false;
    ws().FillCountry = true;
    ws().FillsalesPers = true;
    data_->FederationModule = true;
    MemberDraft m2 = store.newMember();
    EXPECT_EQ(m2.value("IDMethod").toInt(), 101);  // the hint of the next draw
    EXPECT_EQ(count("SELECT maxNo FROM IDS"), 100);
    EXPECT_EQ(m2.value("Country").toInt(), 2);
    EXPECT_EQ(m2.value("SalesPerson").toInt(), 5);
    ASSERT_TRUE(m2.hasDetail("tKRB"));
    EXPECT_EQ(m2.detail("tKRB").value("UplStatus").toInt(), 0);
}

TEST_P(MemberStoreTest, SaveChecksInTheirOrder) {
    MemberStore store(*data_);
    storeMember(1, "Bob", "Smith", QDate(1980, 1, 1), 2222, "bob@club.be", hashPassword("SECRET"));
    storeMember(2, "ANN", "peeters", QDate(1990, 4, 2), 3333);  // same person, other case

    struct Case {
        const char* what;
        std::function<void(MemberDraft&)> change;
        int message;
        int caption;
        MemberField focus;
    };
    using F = MemberField;
    const Case cases[] = {
        {"blank first name before blank last name", [](MemberDraft& m) { m.set("Name", "  "); m.set("Lastname", ""); }, 14, 0, F::Name},
        {"blank last name", [](MemberDraft& m) { m.set("Lastname", " "); }, 14, 0, F::LastName},
        {"e-mail and password of another member", [](MemberDraft& m) { m.set("EMail", "bob@club.be"); m.set("Password", "SECRET"); }, 336, 0, F::None},
        {"e-mail syntax", [](MemberDraft& m) { m.set("EMail", "ann@club"); }, 0, 1539, F::Email},
        {"Dutch account", [](MemberDraft& m) { m.set("AccountNo", "123456788"); }, 0, 331, F::AccountNo},
        {"Belgian reference", [](MemberDraft& m) { ws().BankFile = 1; m.set("IncassoNo", "000000010097"); }, 0, 331, F::IncassoNo},
        {"Belgian account", [](MemberDraft& m) { ws().BankFile = 1; m.set("AccountNo", "000000000000"); }, 0, 331, F::AccountNo},
        {"Norwegian account", [](MemberDraft& m) { ws().BankFile = 3; m.set("AccountNo", "86011117948"); }, 0, 331, F::AccountNo},
        {"KID", [](MemberDraft& m) { ws().BankFile = 3; m.set("AccountNo", "86011117947"); m.set("IncassoNo", "12345678904"); }, 0, 331, F::IncassoNo},
        {"no gender", [](MemberDraft& m) { m.set("Sex", QVariant()); }, 229, 0, F::Gender},
        {"tanning minutes above 20", [](MemberDraft& m) { m.detail("tTanning").insert("Min3", 21); }, 136, 0, F::TanningMinutes},
        {"tanning minutes without sessions", [](MemberDraft& m) { m.detail("tTanning").insert("Min1", 10); }, 14, 0, F::TanningWeek},
        {"identification number empty", [](MemberDraft& m) { m.set("IDMethod", QVariant()); }, 195, 0, F::IDMethod},
        {"identification number starting with 5", [](MemberDraft& m) { m.set("IDMethod", 5123); }, 196, 0, F::IDMethod},
        {"same name and birth date", [](MemberDraft&) {}, 296, 0, F::None},
        {"identification number in use", [](MemberDraft& m) { m.set("Name", "Eve"); m.set("IDMethod", 2222); }, 306, 0, F::IDMethod},
    };
    MemberEditOptions options;
    options.tanningTabVisible = true;
    for (const Case& c : cases) {
        ws() = WorkstationSettings();
        MemberDraft m = validDraft(store);
        c.change(m);
        const MemberSaveResult r = store.save(m, options);
        EXPECT_FALSE(r.saved) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.caption, c.caption) << c.what;
        EXPECT_EQ(r.focus, c.focus) << c.what;
        EXPECT_TRUE(m.isNew) << c.what;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 2);  // nothing was written

    // The duplicate names the other member's identification number.
    ws() = WorkstationSettings();
    MemberDraft dup = validDraft(store);
    MemberSaveResult r = store.save(dup, options);
    EXPECT_TRUE(r.duplicate);
    EXPECT_EQ(r.messageArg, QStringLiteral("3333"));

    // Where the user does not type it, a taken identification number is set back to the drawn one.
    ws().ModesVis9 = false;
    MemberDraft taken = validDraft(store);
    taken.set("Name", "Eve");
    taken.set("IDMethod", 2222);
    EXPECT_EQ(store.save(taken, options).message, 306);
    EXPECT_EQ(taken.value("IDMethod").toInt(), taken.savedIDMethod);
}

TEST_P(MemberStoreTest, SaveChecksThatPass) {
    MemberStore store(*data_);
    storeMember(1, "Bob", "Smith", QDate(1980, 1, 1), 2222, "bob@club.be", hashPassword("SECRET"));
    storeMember(2, "Ann", "Peeters", QDate(1991, 4, 2), 3333);  // same name, other birth date
    MemberEditOptions options;
    options.tanningTabVisible = true;
    struct Case {
        const char* what;
        std::function<void(MemberDraft&)> change;
    };
    const Case cases[] = {
        {"same e-mail, no password", [](MemberDraft& m) { m.set("EMail", "bob@club.be"); }},
        {"same e-mail, other password", [](MemberDraft& m) { m.set("EMail", "bob@club.be"); m.set("Password", "OTHER"); }},
        {"Dutch setting ignores the reference", [](MemberDraft& m) { m.set("IncassoNo", "xx"); m.set("AccountNo", "123456789"); }},
        {"Norwegian account and KID", [](MemberDraft& m) { ws().BankFile = 3; m.set("AccountNo", "86011117947"); m.set("IncassoNo", "12345678903"); }},
        {"tanning all 0", [](MemberDraft& m) { for (int i = 1; i <= 8; ++i) m.detail("tTanning").insert(QString("Min%1").arg(i), 0); }},
        {"tanning with sessions", [](MemberDraft& m) { m.detail("tTanning").insert("Min1", 20); m.detail("tTanning").insert("MaxVisits", 2); }},
        {"duplicates allowed", [](MemberDraft& m) { ws().NotCheckDouble = true; m.set("BirthDate", QDate(1991, 4, 2)); }},
        {"gender not asked outside the main window", [](MemberDraft& m) { m.set("Sex", QVariant()); }},
    };
    int saved = 0, i = 0;
    for (const Case& c : cases) {
        ws() = WorkstationSettings();
        MemberDraft m = validDraft(store);
        ++i;
        m.set("IDMethod", 1000 + i);
        m.set("BirthDate", QDate(2000, 1, 1).addDays(i));  // none is a duplicate of another
        c.change(m);
        MemberEditOptions o = options;
        o.fromMainWindow = QString(c.what).startsWith("gender") ? false : true;
        const MemberSaveResult r = store.save(m, o);
        EXPECT_TRUE(r.saved) << c.what << " message " << r.message << " caption " << r.caption;
        if (r.saved) ++saved;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 2 + saved);
}

TEST_P(MemberStoreTest, SaveCompletesTheRowAndWritesTheDetailRows) {
    MemberStore store(*data_);
    MemberDraft m = validDraft(store);
    m.set("ZipCode", "ab 12");
    m.set("BarCode", "4&é");
    m.set("EMail", "ann@club.be");
    m.detail("tAddFields").insert("ID1", 3);
    const MemberSaveResult r = store.save(m);
    ASSERT_TRUE(r.saved) << r.message << " " << r.caption;
    EXPECT_FALSE(m.isNew);
    const int n = m.number();
    QSqlQuery q = execSql(d(), "SELECT ZipCode, BarCode, Title, FSNo, EditDate, UserName, Password FROM Members WHERE Number = ?", {n});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("AB 12"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("$12"));
    EXPECT_EQ(q.value(2).toString(), GetCaption(1007));
    EXPECT_EQ(q.value(3).toInt(), 1234);  // the card code follows the identification number
    EXPECT_EQ(q.value(4).toDate(), QDate::currentDate());
    EXPECT_TRUE(q.value(5).toString().startsWith("ann"));
    // A first portal password is drawn, handed over once and kept only as its hash.
    const QString stored = q.value(6).toString();
    q.finish();
    EXPECT_EQ(r.drawnPassword.size(), 5);
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_EQ(matchPassword(stored, r.drawnPassword), PasswordMatch::Hash);
    EXPECT_TRUE(m.text("Password").isEmpty());
    EXPECT_TRUE(store.loadMember(n)->value("Password").toString().isEmpty());
    EXPECT_TRUE(store.editMember(n)->text("Password").isEmpty());

    // The detail rows that hold something (a field chosen, the skin type of the identification
    // number, the contract tariff); the empty ones are not made, a missing row reads as empty.
    EXPECT_EQ(count("SELECT ID1 FROM AddFields WHERE PersNo = ?", {n}), 3);
    EXPECT_EQ(count("SELECT SkinType FROM Tanning WHERE PersNo = ?", {n}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MembContracts WHERE ID = ? AND HTarif = 7.5", {n}), 1);
    for (const char* empty : {"SELECT COUNT(*) FROM Parvolomembers WHERE ClientID = ?", "SELECT COUNT(*) FROM EntryCodes WHERE Number = ?",
                              "SELECT COUNT(*) FROM BlockMess WHERE PersNo = ?"})
        EXPECT_EQ(count(empty, {n}), 0) << empty;
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ? AND UserID = 5 AND Operation = ?",
                    {n, GetMessageText(206)}),
              1);

    // Editing again: a changed status and creation date are logged; the detail rows stay one each.
    auto e = store.editMember(n);
    ASSERT_TRUE(e);
    e->set("Status", 2);
    e->statusText = "Staff";
    e->set("CreationDate", QDate(2020, 1, 1));
    e->set("Sex", 0);
    ASSERT_TRUE(store.save(*e).saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ? AND Operation = ?", {n, GetMessageText(218).arg("Staff")}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ? AND Operation = ?", {n, GetMessageText(308)}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields WHERE PersNo = ?", {n}), 1);
    EXPECT_EQ(scalar(d(), "SELECT Title FROM Members WHERE Number = ?", {n}).toString(), GetCaption(1006));
    // The login given once is kept.
    EXPECT_EQ(store.loadMember(n)->value("UserName"), m.value("UserName"));
}

// A member saved without a bar code has none stored, so that no scanned code can equal it;
// one who had a bar code and has it emptied has none either.
TEST_P(MemberStoreTest, NoBarcodeIsStoredAsNone) {
    MemberStore store(*data_);
    int idMethod = 2000;
    for (const QVariant& given : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("  "))}) {
        MemberDraft m = validDraft(store);
        m.set("IDMethod", ++idMethod);
        m.set("BirthDate", QDate(1990, 4, 2).addDays(idMethod));  // no double of the one before
        m.set("BarCode", given);
        const MemberSaveResult r = store.save(m);
        ASSERT_TRUE(r.saved) << r.message;
        EXPECT_TRUE(scalar(d(), "SELECT BarCode FROM Members WHERE Number = ?", {m.number()}).isNull())
            << given.toString().toStdString();
    }
    MemberDraft m = validDraft(store);
    m.set("BirthDate", QDate(1970, 1, 1));
    m.set("BarCode", "A1B2");
    ASSERT_TRUE(store.save(m).saved);
    auto e = store.editMember(m.number());
    ASSERT_TRUE(e);
    e->set("BarCode", QString());
    ASSERT_TRUE(store.save(*e).saved);
    EXPECT_TRUE(scalar(d(), "SELECT BarCode FROM Members WHERE Number = ?", {m.number()}).isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE BarCode = ''"), 0);
}

TEST_P(MemberStoreTest, EditOfAMemberWithoutCreationDate) {
    // An older row without a creation date gets today's on save, logged as a changed creation
    // date; a save made away from the main window leaves no save entry.
    MemberStore store(*data_);
    const int n = storeMember(1, "Bob", "Smith", QDate(1980, 1, 1), 2222);
    auto e = store.editMember(n);
    ASSERT_TRUE(e);
    MemberEditOptions elsewhere;
    elsewhere.fromMainWindow = false;
    ASSERT_TRUE(store.save(*e, elsewhere).saved);
    EXPECT_EQ(scalar(d(), "SELECT CreationDate FROM Members WHERE Number = ?", {n}).toDate(), QDate::currentDate());
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ? AND Operation = ?", {n, GetMessageText(308)}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ? AND Operation = ?", {n, GetMessageText(206)}), 0);
}

TEST_P(MemberStoreTest, PhonesAndBlockMessage) {
    data_->MaintainPhonesDB = true;
    MemberStore store(*data_);
    MemberDraft m = validDraft(store);
    m.set("Phone", "03/123 45 67");
    m.set("Fax", "12");        // fewer than 3 digits: no row
    m.set("Phone1", "-");      // no digit
    ASSERT_TRUE(store.save(m).saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Phones WHERE ClientID = ? AND IsMember = true", {m.number()}), 1);
    EXPECT_EQ(scalar(d(), "SELECT Phone FROM Phones WHERE ClientID = ?", {m.number()}).toString(), QStringLiteral("031234567"));

    execSql(d(), "UPDATE BlockMess SET List = '1' WHERE PersNo = ?", {m.number()});
    auto e = store.editMember(m.number());
    e->set("BlockMess", true);
    ASSERT_TRUE(store.save(*e).saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BlockMess WHERE PersNo = ?", {m.number()}), 0);
}

// A member may have several block messages: his edit and a change of his block flag touch the
// current one only, and nobody else's.
TEST_P(MemberStoreTest, TheBlockMessageOfTheEditIsTheOnlyOneItTouches) {
    MemberStore store(*data_);
    const int n = storeMember(1, "Bob", "Smith", QDate(1980, 1, 1), 2222);
    execSql(d(), "UPDATE Members SET Sex = 0 WHERE Number = 1");
    storeMember(2, "Eve", "Jones", QDate(1981, 1, 1), 2223);
    execSql(d(), "INSERT INTO BlockMess (PersNo, List) VALUES (1, '1'), (1, '2'), (1, '2'), (2, '1')");
    auto lists = [&](int member) {
        QStringList out;
        QSqlQuery q = execSql(d(), "SELECT List FROM BlockMess WHERE PersNo = ? ORDER BY List", {member});
        while (q.next()) out << q.value(0).toString();
        return out;
    };

    auto e = store.editMember(n);
    ASSERT_TRUE(e);
    const QString current = e->detail("tBlockMess").value("List").toString();
    QStringList expected = lists(n);
    expected.removeOne(current);
    e->detail("tBlockMess").insert("List", "7");
    ASSERT_TRUE(store.save(*e).saved);
    EXPECT_EQ(lists(n), QStringList(expected) << "7");

    auto f = store.editMember(n);
    ASSERT_TRUE(f);
    const QString nowCurrent = f->detail("tBlockMess").value("List").toString();
    QStringList left = lists(n);
    left.removeOne(nowCurrent);
    f->set("BlockMess", true);
    ASSERT_TRUE(store.save(*f).saved);
    EXPECT_EQ(lists(n), left);
    EXPECT_EQ(lists(n).size(), 2);
    EXPECT_EQ(lists(2), QStringList{"1"});
}

// The import table takes part in a save only where the club uses it, so that one save does not
// switch the import page on for every user.
TEST_P(MemberStoreTest, TheImportTableTakesPartOnlyWhereTheClubUsesIt) {
    MemberStore store(*data_);
    MemberDraft m = validDraft(store);
    EXPECT_FALSE(m.hasDetail("tImport"));
    ASSERT_TRUE(store.save(m).saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Import"), 0);
    auto e = store.editMember(m.number());
    ASSERT_TRUE(e);
    ASSERT_TRUE(store.save(*e).saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Import"), 0);

    data_->ImportTablePresent = true;
    auto f = store.editMember(m.number());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->hasDetail("tImport"));
    ASSERT_TRUE(store.save(*f).saved);
    // The row would hold nothing but his number, and nothing reads a member's row: none is made.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Import WHERE Number = ?", {m.number()}), 0);
}

TEST_P(MemberStoreTest, AMemberMovedToAnotherClubTakesHisOpenInscriptionPayments) {
    // TS multi-club: the unbooked payment rows of his inscriptions follow him; booked rows,
    // membership rows and other members' rows stay.
    data_->TSMultiClub = true;
    execSql(d(), "INSERT INTO Registration (ID, Name, Province) VALUES (4, 'Other club', 8)");
    MemberStore store(*data_);
    MemberDraft m = validDraft(store);
    ASSERT_TRUE(store.save(m).saved);
    const int n = m.number();
    const QString pay = "INSERT INTO MonthlyPayments (ClientID, Type, Booked, ClubTS, Province) VALUES (?, ?, ?, 1, 3)";
    execSql(d(), pay, {n, 1, false});
    execSql(d(), pay, {n, 1, true});
    execSql(d(), pay, {n, 3, false});
    execSql(d(), pay, {n + 1, 1, false});
    auto e = store.editMember(n);
    ASSERT_TRUE(e);
    e->set("ClubTS", 4);
    ASSERT_TRUE(store.save(*e).saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE ClubTS = 4 AND Province = 8"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE ClientID = ? AND Type = 1 AND Booked = false AND ClubTS = 4", {n}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE ClubTS = 1"), 3);
}

// A new member's numbers are drawn by his save, one of each: a form given up or a refused save
// takes none.
TEST_P(MemberStoreTest, ANewMemberDrawsItsNumbersOnlyWhenSaved) {
    for (const bool typed : {true, false}) {
        ws().ModesVis9 = typed;
        execSql(d(), "DELETE FROM Members");
        execSql(d(), "UPDATE IDS SET maxNo = 100, membNumber = 10");
        MemberStore store(*data_);
        { MemberDraft given = validDraft(store); }  // opened and given up
        MemberDraft refused = validDraft(store);
        refused.set("Name", "");
        EXPECT_EQ(store.save(refused).message, 14);
        EXPECT_EQ(count("SELECT maxNo FROM IDS"), 100) << typed;
        EXPECT_EQ(count("SELECT membNumber FROM IDS"), 10) << typed;

        MemberDraft m = validDraft(store);
        if (!typed) m.set("IDMethod", m.savedIDMethod);  // the hint the form shows, left as it is
        ASSERT_TRUE(store.save(m).saved);
        EXPECT_EQ(count("SELECT maxNo FROM IDS"), 101) << typed;
        EXPECT_EQ(count("SELECT membNumber FROM IDS"), 11) << typed;
        EXPECT_EQ(m.number(), 11);
        EXPECT_EQ(count("SELECT IDMethod FROM Members WHERE Number = 11"), typed ? 1234 : 101) << typed;
    }
}

// Two desks open a new member at once and both forms show the same next identification number:
// the one that saves second gets the number its save draws, and its draft shows that one.
TEST_P(MemberStoreTest, AHintTakenMeanwhileGivesWayToTheDrawnNumber) {
    ws().ModesVis9 = false;
    auto otherData = db().openData();
    MemberStore here(*data_), there(*otherData);
    MemberDraft a = validDraft(here);
    MemberDraft b = validDraft(there);
    a.set("IDMethod", a.savedIDMethod);
    b.set("IDMethod", b.savedIDMethod);
    b.set("BirthDate", QDate(1991, 1, 1));
    ASSERT_EQ(a.value("IDMethod").toInt(), 101);
    ASSERT_EQ(b.value("IDMethod").toInt(), 101);
    ASSERT_TRUE(there.save(b).saved);
    const MemberSaveResult r = here.save(a);
    ASSERT_TRUE(r.saved) << r.message;
    EXPECT_EQ(b.value("IDMethod").toInt(), 101);
    EXPECT_EQ(a.value("IDMethod").toInt(), 102);
    EXPECT_EQ(count("SELECT IDMethod FROM Members WHERE Number = ?", {a.number()}), 102);
    EXPECT_NE(a.number(), b.number());
    // A number the user typed is his, and is checked: taken, it is refused and set back to the hint.
    MemberDraft c = validDraft(here);
    c.set("BirthDate", QDate(1992, 1, 1));
    c.set("IDMethod", 101);
    EXPECT_EQ(here.save(c).message, 306);
    EXPECT_EQ(c.value("IDMethod").toInt(), 103);
    EXPECT_EQ(count("SELECT maxNo FROM IDS"), 102);
}

TEST_P(MemberStoreTest, DeleteTakesTheMembersOwnDetailRowsAndOnlyThose) {
    MemberStore store(*data_);
    storeMember(1, "Ann", "Peeters", QDate(1990, 1, 1), 11);
    storeMember(2, "Bob", "Smith", QDate(1980, 1, 1), 22);
    execSql(d(), "INSERT INTO prospects (Number, Name) VALUES (1, 'Old prospect')");
    for (int n : {1, 2}) {
        execSql(d(), "INSERT INTO EntryCodes (Number) VALUES (?)", {n});
        execSql(d(), "INSERT INTO AddFields (PersNo, ID1) VALUES (?, 1)", {n});
        execSql(d(), "INSERT INTO Import (Number) VALUES (?)", {n});
        execSql(d(), "INSERT INTO MembContracts (ID) VALUES (?)", {n});
        execSql(d(), "INSERT INTO Tanning (PersNo) VALUES (?)", {n});
        execSql(d(), "INSERT INTO Docs (CliID, fname) VALUES (?, 'a.pdf')", {n});
        execSql(d(), "INSERT INTO Docs (CliID, fname) VALUES (?, 'b.pdf')", {n});
        execSql(d(), "INSERT INTO KRB (PersNoKRB) VALUES (?)", {n});
        execSql(d(), "INSERT INTO BlockMess (PersNo) VALUES (?)", {n});
        execSql(d(), "INSERT INTO Body (ClientID) VALUES (?)", {n});
        execSql(d(), "INSERT INTO Parvolomembers (ClientID) VALUES (?)", {n});
        execSql(d(), "INSERT INTO KELVO (Number) VALUES (?)", {n});
        execSql(d(), "INSERT INTO MinuteCard (ClientID) VALUES (?)", {n});
        execSql(d(), "INSERT INTO EditAccess (ClientNo, Operation) VALUES (?, 'x')", {n});
    }
    QFile photo(data_->PhotosDir + "1.jpg");
    QDir().mkpath(data_->PhotosDir);
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();

    ASSERT_TRUE(store.deleteMember(1));
    EXPECT_FALSE(store.deleteMember(99));
    const char* tables[][2] = {{"EntryCodes", "Number"}, {"AddFields", "PersNo"}, {"Import", "Number"},
                               {"MembContracts", "ID"},  {"Tanning", "PersNo"},   {"Docs", "CliID"},
                               {"KRB", "PersNoKRB"},     {"BlockMess", "PersNo"}, {"Body", "ClientID"},
                               {"Parvolomembers", "ClientID"}, {"KELVO", "Number"}, {"MinuteCard", "ClientID"}};
    for (auto& t : tables) {
        const QString sql = QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(t[0], t[1]);
        EXPECT_EQ(count(sql, {1}), 0) << t[0];
        EXPECT_GE(count(sql, {2}), 1) << t[0];
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Number = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Number = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 1"), 1);  // the log stays
    EXPECT_FALSE(QFile::exists(data_->PhotosDir + "1.jpg"));
    // The member lives on as a prospect; the prospect number he had is taken, so he gets the next.
    EXPECT_EQ(scalar(d(), "SELECT Name FROM prospects WHERE Number = 2").toString(), QStringLiteral("Ann"));
    EXPECT_EQ(scalar(d(), "SELECT IDMethod FROM prospects WHERE Number = 2").toInt(), 11);
}

// Two desks editing one member, each with a data module of its own: the fields each one changed
// are kept, in the member row and in his detail rows; a field both changed refuses the later save
// with the stored value, writes nothing of it, and keeps what was typed for a save that follows.
TEST_P(MemberStoreTest, TwoDesksEditingOneMemberLoseNothing) {
    auto otherData = db().openData();
    MemberStore deskA(*data_), deskB(*otherData);
    MemberDraft m = validDraft(deskA);
    m.set("City", "Gent");
    m.set("Phone", "09 111");
    ASSERT_TRUE(deskA.save(m).saved);
    const int n = m.number();
    execSql(d(), "DELETE FROM AddFields WHERE PersNo = ?", {n});
    const auto stored = [&](const char* sql) { return scalar(d(), sql, {n}).toString(); };

    auto a = deskA.editMember(n);
    auto b = deskB.editMember(n);
    ASSERT_TRUE(a && b);
    a->set("City", "Brugge");
    a->detail("tAddFields").insert("Add1", "left");  // neither desk found his additional-fields row
    b->set("Phone", "09 222");
    b->detail("tAddFields").insert("Add2", "right");
    ASSERT_TRUE(deskB.save(*b).saved);
    ASSERT_TRUE(deskA.save(*a).saved);
    EXPECT_EQ(stored("SELECT City FROM Members WHERE Number = ?"), "Brugge");
    EXPECT_EQ(stored("SELECT Phone FROM Members WHERE Number = ?"), "09 222");
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields WHERE PersNo = ?", {n}), 1);
    EXPECT_EQ(stored("SELECT Add1 FROM AddFields WHERE PersNo = ?"), "left");
    EXPECT_EQ(stored("SELECT Add2 FROM AddFields WHERE PersNo = ?"), "right");

    a = deskA.editMember(n);
    b = deskB.editMember(n);
    a->set("Phone", "09 333");
    a->set("City", "Oostende");
    b->set("Phone", "09 444");
    b->set("Fax", "09 555");
    ASSERT_TRUE(deskB.save(*b).saved);
    const int logged = count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ?", {n});
    const MemberSaveResult r = deskA.save(*a);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, kMsgMemberChangedElsewhere);
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_EQ(r.conflicts[0].column, "Phone");
    EXPECT_TRUE(r.conflicts[0].component.isEmpty());
    EXPECT_EQ(r.conflicts[0].stored.toString(), "09 444");
    EXPECT_EQ(stored("SELECT Phone FROM Members WHERE Number = ?"), "09 444");
    EXPECT_EQ(stored("SELECT City FROM Members WHERE Number = ?"), "Brugge");
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ?", {n}), logged);
    // The edit keeps what was typed and shows the other desk's fax; the stored phone has been
    // seen, so saving again writes the typed one.
    EXPECT_EQ(a->text("Phone"), "09 333");
    EXPECT_EQ(a->text("City"), "Oostende");
    EXPECT_EQ(a->text("Fax"), "09 555");
    ASSERT_TRUE(deskA.save(*a).saved);
    EXPECT_EQ(stored("SELECT Phone FROM Members WHERE Number = ?"), "09 333");
    EXPECT_EQ(stored("SELECT City FROM Members WHERE Number = ?"), "Oostende");
    EXPECT_EQ(stored("SELECT Fax FROM Members WHERE Number = ?"), "09 555");

    // A member deleted at the other desk is not written again.
    a = deskA.editMember(n);
    a->set("City", "Gent");
    ASSERT_TRUE(deskB.deleteMember(n));
    EXPECT_EQ(deskA.save(*a).message, kMsgMemberDeletedElsewhere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Number = ?", {n}), 0);
}

// The portal password box: empty keeps what is stored, typing stores the new one's hash; two
// desks typing one each meet as a conflict that carries no password in the clear; neither a
// prospect's copy nor a drawn login ever holds the clear text.
TEST_P(MemberStoreTest, PortalPasswordsAreStoredOnlyAsHashes) {
    setFastPasswordHashing(true);
    auto otherData = db().openData();
    MemberStore deskA(*data_), deskB(*otherData);
    storeMember(7, "Jan", "Claes", QDate(1970, 1, 1), 4444, "jan@club.be", "Plain1");  // older data in the clear
    execSql(d(), "UPDATE Members SET UserName = 'jan', Sex = 0 WHERE Number = 7");
    const auto storedPassword = [&] { return scalar(d(), "SELECT Password FROM Members WHERE Number = 7").toString(); };

    auto a = deskA.editMember(7);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->text("Password").isEmpty());  // never read back
    a->set("City", "Gent");
    MemberSaveResult r = deskA.save(*a);
    ASSERT_TRUE(r.saved) << r.message;
    EXPECT_EQ(storedPassword(), "Plain1");  // unchanged, and no new one drawn
    EXPECT_TRUE(r.drawnPassword.isEmpty());

    a = deskA.editMember(7);
    a->set("Password", "NewOne");
    ASSERT_TRUE(deskA.save(*a).saved);
    const QString hashed = storedPassword();
    EXPECT_TRUE(isPasswordHash(hashed));
    EXPECT_EQ(matchPassword(hashed, "newone"), PasswordMatch::Hash);
    EXPECT_TRUE(a->text("Password").isEmpty());

    a = deskA.editMember(7);
    auto b = deskB.editMember(7);
    a->set("Password", "FromA");
    b->set("Password", "FromB");
    ASSERT_TRUE(deskB.save(*b).saved);
    r = deskA.save(*a);
    EXPECT_EQ(r.message, kMsgMemberChangedElsewhere);
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_EQ(r.conflicts[0].column, "Password");
    EXPECT_FALSE(r.conflicts[0].stored.toString().contains("FromB", Qt::CaseInsensitive));
    EXPECT_EQ(a->text("Password"), "FromA");  // what was typed stays; saving again writes it
    ASSERT_TRUE(deskA.save(*a).saved);
    EXPECT_EQ(matchPassword(storedPassword(), "FROMA"), PasswordMatch::Hash);

    // A first login drawn for a member without one: handed over once, its hash stored.
    storeMember(8, "Kim", "Peeters", QDate(1971, 1, 1), 4445, "kim@club.be");
    QString drawn;
    ASSERT_TRUE(deskA.completeOnlineLogin(8, &drawn));
    EXPECT_EQ(drawn.size(), 5);
    EXPECT_EQ(matchPassword(scalar(d(), "SELECT Password FROM Members WHERE Number = 8").toString(), drawn), PasswordMatch::Hash);
    EXPECT_FALSE(deskA.completeOnlineLogin(8, &drawn));

    // The deleted member's copy among the prospects has no password.
    ASSERT_TRUE(deskA.deleteMember(7));
    EXPECT_TRUE(scalar(d(), "SELECT Password FROM prospects WHERE Lastname = 'Claes'").toString().isEmpty());
    setFastPasswordHashing(false);
}

// A member who still owes or is still expected is not deleted, whatever the desk shows of dues:
// the refusal names each thing that is open, and every row stays. What is over (a paid invoice,
// an inscription that ended, a cancelled or a past booking) keeps nobody.
TEST_P(MemberStoreTest, AMemberWithSomethingOpenIsNotDeleted) {
    ws().ShowDues = false;
    const QDate today = QDate::currentDate();
    auto member = [&](int n) { execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'Ann', 'Other')", {n}); };
    auto owes = [&](int n) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, AmountInclVat, AmountPaid, PaymentStatus) VALUES (?, 0, 75, 0, 0)", {n});
    };
    auto invoice = [&](int n, int status) {
        execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount) VALUES (?, 0, ?, 2, 20)", {n, status});
    };
    auto inscription = [&](int n, int status, QDate end) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, Status, StartDate, EndDate) VALUES (?, ?, ?, ?)",
                {n, status, today.addDays(-60), end});
    };
    auto booking = [&](int n, int status, QDate day) {
        execSql(d(), "INSERT INTO ReservDetails (CliNum, Status, resDate) VALUES (?, ?, ?)", {n, status, day});
    };
    const QString due = GetCaption(136) + " " + FormatMoney(Money::fromString("75.00"));
    const QString invoices = GetCaption(877) + ": 1", inscriptions = GetCaption(101) + ": 1", bookings = GetCaption(498) + ": 1";
    const struct {
        int number;
        std::function<void(int)> open;
        QString named;  // empty: nothing keeps him
    } cases[] = {
        {1, owes, due},
        {2, [&](int n) { invoice(n, 0); }, invoices},
        {3, [&](int n) { inscription(n, 1, today.addDays(30)); }, inscriptions},
        {4, [&](int n) { inscription(n, isHold, today); }, inscriptions},
        {5, [&](int n) { booking(n, srRESERVED, today.addDays(1)); }, bookings},
        {6, [&](int n) { owes(n); invoice(n, 0); inscription(n, 1, today.addDays(30)); booking(n, srBOOKED, today); },
         due + ", " + invoices + ", " + inscriptions + ", " + bookings},
        {7, [&](int n) {
             invoice(n, 1);
             inscription(n, 1, today.addDays(-1));
             inscription(n, 2, today.addDays(30));
             booking(n, srCANCELED, today.addDays(1));
             booking(n, srRESERVED, today.addDays(-1));
             execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, Status, resDate) VALUES (1, ?, 0, ?)", {n, today});  // a group
         }, QString()},
    };
    MemberStore store(*data_);
    for (const auto& c : cases) {
        member(c.number);
        c.open(c.number);
        const MemberDeleteResult r = store.deleteMember(c.number);
        EXPECT_EQ(r.deleted, c.named.isEmpty()) << c.number;
        EXPECT_EQ(MemberOpenItemsText(r.open), c.named) << c.number;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Number = ?", {c.number}), c.named.isEmpty() ? 0 : 1) << c.number;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE PersNo = 6"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 6"), 1);
    EXPECT_TRUE(MemberStillOpenMessage(store.deleteMember(6).open).contains(due + ", " + invoices));
}

// A desk that books the member while another deletes him: the delete waits for the booking's
// transaction and then finds the booking, so no booking is left without its member.
TEST_P(MemberStoreTest, ABookingMadeMeanwhileKeepsTheMember) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (1, 'Ann', 'Other')");
    QString failures[2];
    MemberDeleteResult deleting;
    std::latch locked(2);
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            lockStoredRow(data, tbl::Members::TABLE, "Number = ?", {1});
            locked.arrive_and_wait();
            QThread::msleep(300);
            execSql(data.database(), "INSERT INTO ReservDetails (CliNum, Status, resDate) VALUES (1, 0, ?)",
                    {QDate::currentDate().addDays(2)});
            tx.commit();
        } else {
            locked.arrive_and_wait();
            deleting = MemberStore(data).deleteMember(1);
        }
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_FALSE(deleting.deleted);
    EXPECT_EQ(deleting.open.comingBookings, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Number = 1"), 1);
}

VELDESK_INSTANTIATE_ENGINES(MemberStoreTest);

namespace {

// Members numbered by the database itself: a new member's number comes from his insert.
class NumberedMembersTest : public EngineTest {
protected:
    static const Catalogue& numbered() {
        static const Catalogue catalogue = [] {
            std::vector<TableDef> tables = Catalogue::standard().tables();
            for (TableDef& t : tables)
                if (t.name == QLatin1String("Members")) t.columns.front().kind = ColumnKind::AutoInc;
            return Catalogue(tables);
        }();
        return catalogue;
    }
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        data_ = db().openData(numbered());
        TData::setInstance(data_.get());
        ws() = WorkstationSettings();
        CurrentUser() = TUser();
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID) VALUES (1, 'Club', 7)");
    }
    void TearDown() override {
        TData::setInstance(nullptr);
        ws() = WorkstationSettings();
        data_.reset();
        EngineTest::TearDown();
    }
    QSqlDatabase d() const { return data_->database(); }
    MemberDraft draft(MemberStore& store, const QString& name, int idMethod) {
        MemberDraft m = store.newMember();
        m.set("Name", name);
        m.set("Lastname", "Peeters");
        m.set("Sex", 1);
        m.set("IDMethod", idMethod);
        m.set("EMail", name.toLower() + "@club.be");
        return m;
    }
    // Inserts into the table fail until allowed again, as a constraint of the engine would refuse them.
    void refuseInserts(bool refuse) {
        const bool pg = GetParam() == Engine::PostgreSQL;
        if (refuse && pg) {
            execSql(d(), "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
            execSql(d(), "CREATE TRIGGER refuse_tanning BEFORE INSERT ON tanning FOR EACH ROW EXECUTE FUNCTION refuse_row()");
        } else if (refuse) {
            execSql(d(), "CREATE TRIGGER refuse_tanning BEFORE INSERT ON Tanning BEGIN SELECT RAISE(ABORT, 'refused'); END");
        } else {
            execSql(d(), pg ? "DROP TRIGGER refuse_tanning ON tanning" : "DROP TRIGGER refuse_tanning");
        }
    }
    std::unique_ptr<TData> data_;
};

}  // namespace

// A save that fails after the member's insert (a detail row refused) leaves the draft as it was
// before: no number from the rolled-back insert, nothing completed. Another desk then stores a
// member, and the retry takes a number of its own.
TEST_P(NumberedMembersTest, AFailedSaveLeavesTheDraftAsItWas) {
    MemberStore store(*data_);
    MemberDraft m = draft(store, "Ann", 11);
    ASSERT_TRUE(m.value("Number").isNull());
    const MemberDraft before = m;
    refuseInserts(true);
    EXPECT_THROW(store.save(m), DbError);
    refuseInserts(false);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 0);
    EXPECT_TRUE(m.isNew);
    EXPECT_EQ(m.member, before.member);
    EXPECT_EQ(m.details, before.details);
    EXPECT_EQ(m.loaded, before.loaded);

    MemberDraft other = draft(store, "Bob", 12);
    ASSERT_TRUE(store.save(other).saved);
    ASSERT_TRUE(store.save(m).saved);
    EXPECT_NE(m.number(), other.number());
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Members WHERE Number = ?", {m.number()}).toString(), "Ann");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Tanning").toInt(), 2);
}

VELDESK_INSTANTIATE_ENGINES(NumberedMembersTest);
