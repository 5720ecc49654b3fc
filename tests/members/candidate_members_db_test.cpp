// Prospects: a prospect keeps his own number unless another holds it, and two workstations adding
// prospects at the same moment never take one number. A prospect becomes a member through the
// member save, and leaves the prospects in the same transaction; two desks converting him at
// once make one member.
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "members/candidate_members.h"
#include "members/member_store.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

class ProspectsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = 5;
        CurrentUser().AccessLevel = 3;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 7, 2)");
        execSql(d(), "UPDATE IDS SET maxNo = 100, membNumber = 10");
    }
    QString nameOf(int number) { return scalar(d(), "SELECT Name FROM prospects WHERE Number = ?", {number}).toString(); }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // The stored member holds these values (a null as a null).
    static void expectFields(const QVariantMap& member, const QVariantMap& expected) {
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant v = member.value(it.key());
            EXPECT_EQ(v.isNull(), it.value().isNull()) << it.key().toStdString();
            if (it.value().typeId() == QMetaType::QDate) EXPECT_EQ(v.toDate(), it.value().toDate()) << it.key().toStdString();
            else if (!it.value().isNull()) EXPECT_EQ(v.toString(), it.value().toString()) << it.key().toStdString();
        }
    }
    // A prospect who passes every check of a member save.
    void addProspect(int number, const QVariant& idMethod, const QString& lastname = QStringLiteral("Peeters")) {
        execSql(d(), "INSERT INTO prospects (Number, Days, IDMethod, Lastname, Interjection, Name, BirthDate, Address, City, Phone, Phone1) "
                     "VALUES (?, 30, ?, ?, 'van', 'Ann', ?, 'Kerkstraat 1', 'Gent', '09 123', '0475 1')",
                {number, idMethod, lastname.isEmpty() ? QVariant() : QVariant(lastname), QDate(1990, 2, 3)});
    }
};

}  // namespace

TEST_P(ProspectsTest, KeepsItsNumberOrTakesTheOneAfterTheHighest) {
    execSql(d(), "INSERT INTO prospects (Number, Name) VALUES (1, 'Old'), (5, 'Other')");
    EXPECT_EQ(AddProspect(*data_, {{"Number", 3}, {"name", "Free"}, {"BirthDate", QDate(1990, 2, 3)}}), 3);
    EXPECT_EQ(AddProspect(*data_, {{"Number", 1}, {"Name", "Taken"}}), 6);
    EXPECT_EQ(AddProspect(*data_, {{"Name", "Without"}}), 7);
    EXPECT_EQ(nameOf(1), QStringLiteral("Old"));
    EXPECT_EQ(nameOf(3), QStringLiteral("Free"));
    EXPECT_EQ(nameOf(6), QStringLiteral("Taken"));
    EXPECT_EQ(scalar(d(), "SELECT BirthDate FROM prospects WHERE Number = 3").toDate(), QDate(1990, 2, 3));
}

// The first workstation holds the next number in a transaction not yet committed when the second
// one asks for the same: the second waits or moves on, and takes the number after it.
TEST_P(ProspectsTest, TwoWorkstationsAtOnceTakeTwoNumbers) {
    execSql(d(), "INSERT INTO prospects (Number, Name) VALUES (1, 'Old')");
    int second = 0;
    QString failure;
    {
        Transaction tx(d());
        EXPECT_EQ(AddProspect(*data_, {{"Number", 1}, {"Name", "Desk 1"}}), 2);
        QThread* desk2 = QThread::create([&] {
            try {
                QSqlDatabase conn = data_->connectionForThread(QStringLiteral("desk2"));
                Transaction tx2(conn);
                second = AddProspect(*data_, conn, {{"Number", 1}, {"Name", "Desk 2"}});
                tx2.commit();
            } catch (const DbError& e) {
                failure = e.text();
            }
        });
        desk2->start();
        QThread::msleep(300);  // time for the second desk to reach the number the first one holds
        tx.commit();
        desk2->wait();
        delete desk2;
    }
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(second, 3);
    EXPECT_EQ(nameOf(2), QStringLiteral("Desk 1"));
    EXPECT_EQ(nameOf(3), QStringLiteral("Desk 2"));
}

// The member takes the prospect's same-named fields but Days, his number from the member
// series; the prospect is gone, and the list is empty after the last one.
TEST_P(ProspectsTest, AProspectBecomesAMember) {
    addProspect(3, 1200);
    const ProspectConversion r = ConvertProspectToMember(*data_, 3);
    ASSERT_TRUE(r.converted()) << r.result.message;
    EXPECT_EQ(r.memberNumber, 11);  // the member series, not the prospect's 3
    EXPECT_EQ(count("SELECT membNumber FROM IDS"), 11);
    const auto member = MemberStore(*data_).loadMember(11);
    ASSERT_TRUE(member);
    expectFields(*member, {
        {"Days", QVariant()},  // the member default, not the prospect's 30
        {"IDMethod", 1200}, {"Lastname", "Peeters"}, {"Interjection", "van"}, {"Name", "Ann"},
        {"BirthDate", QDate(1990, 2, 3)}, {"Address", "Kerkstraat 1"}, {"City", "Gent"}, {"Phone", "09 123"},
        {"Phone1", "0475 1"},
        // Fields the prospect leaves empty have the new member's defaults.
        {"Status", 1}, {"ClubID", 7}, {"CreationDate", QDate::currentDate()},
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM prospects"), 0);
    EXPECT_TRUE(ListProspects(*data_, ProspectOrder::LastName).empty());
}

// The checks of a member save decide; a refused prospect stays as he was and no member or
// number is taken. Where the numbers are drawn, a missing or taken identification number is
// drawn anew.
TEST_P(ProspectsTest, TheMemberSaveChecksDecide) {
    struct Case {
        const char* what;
        bool typedNumbers;   // ModesVis9
        QVariant idMethod;
        QString lastname;
        bool twin;           // a member with his name and birth date exists
        int message;         // 0: converted
        int idMethodAfter;
    };
    const Case cases[] = {
        {"converted", true, 1200, "Peeters", false, 0, 1200},
        {"no last name", true, 1200, "", false, 14, 0},
        {"no identification number to keep", true, QVariant(), "Peeters", false, 195, 0},
        {"his number is another member's", true, 1500, "Peeters", false, 306, 0},
        {"a member with his name and birth date", true, 1200, "Peeters", true, 296, 0},
        {"drawn: his own number kept", false, 1200, "Peeters", false, 0, 1200},
        {"drawn: without one", false, QVariant(), "Peeters", false, 0, 101},
        {"drawn: his number is another member's", false, 1500, "Peeters", false, 0, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM Members");
        execSql(d(), "DELETE FROM prospects");
        execSql(d(), "UPDATE IDS SET maxNo = 100, membNumber = 10");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, BirthDate, IDMethod) VALUES (5, ?, ?, ?, 1500)",
                {c.twin ? "Ann" : "Bob", c.twin ? "Peeters" : "Smith", QDate(1990, 2, 3)});
        ws().ModesVis9 = c.typedNumbers;
        addProspect(3, c.idMethod, c.lastname);
        const ProspectConversion r = ConvertProspectToMember(*data_, 3);
        EXPECT_EQ(r.result.message, c.message);
        EXPECT_EQ(r.converted(), c.message == 0);
        EXPECT_EQ(r.result.duplicate, c.message == 296);
        EXPECT_EQ(count("SELECT COUNT(*) FROM prospects WHERE Number = 3"), c.message == 0 ? 0 : 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), c.message == 0 ? 2 : 1);
        if (c.message == 0) {
            EXPECT_EQ(count("SELECT IDMethod FROM Members WHERE Number = ?", {r.memberNumber}), c.idMethodAfter);
        } else {
            EXPECT_EQ(count("SELECT membNumber FROM IDS"), 10);
            EXPECT_EQ(count("SELECT maxNo FROM IDS"), 100);
        }
    }
}

// A deleted member lives on as a prospect with every field, Days too, and comes back as a
// member with the same fields but Days.
TEST_P(ProspectsTest, ADeletedMemberComesBackWithHisFieldsButDays) {
    execSql(d(), "INSERT INTO Members (Number, IDMethod, Lastname, Interjection, Name, BirthDate, Address, City, Phone, Phone1, Days, EMail) "
                 "VALUES (4, 1004, 'Smith', 'de', 'Bob', ?, 'Dorp 2', 'Brugge', '050 1', '0470 2', 30, 'bob@example.be')",
            {QDate(1985, 6, 7)});
    MemberStore store(*data_);
    ASSERT_TRUE(store.deleteMember(4));
    EXPECT_EQ(count("SELECT Days FROM prospects WHERE Number = 4"), 30);
    const ProspectConversion r = ConvertProspectToMember(*data_, 4);
    ASSERT_TRUE(r.converted()) << r.result.message;
    const auto member = store.loadMember(r.memberNumber);
    ASSERT_TRUE(member);
    expectFields(*member, {
        {"IDMethod", 1004}, {"Lastname", "Smith"}, {"Interjection", "de"}, {"Name", "Bob"}, {"BirthDate", QDate(1985, 6, 7)},
        {"Address", "Dorp 2"}, {"City", "Brugge"}, {"Phone", "050 1"}, {"Phone1", "0470 2"}, {"Days", QVariant()},
        {"EMail", "bob@example.be"},  // every member column lives on in the prospect
    });
}

// An error after the member row is written (here his phone numbers cannot be kept) leaves the
// prospect, no member and no number taken.
TEST_P(ProspectsTest, AnErrorMidConversionLeavesNothing) {
    addProspect(3, 1200);
    data_->MaintainPhonesDB = true;
    execSql(d(), "DROP TABLE Phones");
    EXPECT_THROW(ConvertProspectToMember(*data_, 3), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM prospects WHERE Number = 3"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 0);
    EXPECT_EQ(count("SELECT membNumber FROM IDS"), 10);
}

// A club whose prospects hold a column the members lack: the conversion leaves it behind.
TEST_P(ProspectsTest, AColumnOnlyTheProspectsHaveIsDropped) {
    static const Catalogue extended = [] {
        std::vector<TableDef> tables = Catalogue::standard().tables();
        for (TableDef& t : tables)
            if (t.name == QLatin1String("prospects"))
                t.columns.push_back({QStringLiteral("Interest"), ColumnKind::Text, 40, QString(), QStringLiteral("what he asked about")});
        return Catalogue(std::move(tables));
    }();
    TData::setInstance(nullptr);
    data_ = db().openData(extended);
    TData::setInstance(data_.get());
    addProspect(3, 1200);
    execSql(d(), "UPDATE prospects SET Interest = 'tennis' WHERE Number = 3");
    const ProspectConversion r = ConvertProspectToMember(*data_, 3);
    ASSERT_TRUE(r.converted()) << r.result.message;
    EXPECT_EQ(scalar(d(), "SELECT Lastname FROM Members WHERE Number = ?", {r.memberNumber}).toString(), "Peeters");
    EXPECT_EQ(count("SELECT COUNT(*) FROM prospects"), 0);
}

TEST_P(ProspectsTest, AProspectNoLongerThereIsSaid) {
    const ProspectConversion r = ConvertProspectToMember(*data_, 3);
    EXPECT_FALSE(r.converted());
    EXPECT_EQ(r.result.message, kMsgProspectGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 0);
}

// Two desks convert one prospect at once: the first holds him while it writes the member, the
// second waits and is told he is gone. One member.
TEST_P(ProspectsTest, TwoDesksConvertOneProspectIntoOneMember) {
    addProspect(3, 1200);
    std::atomic<bool> paused{false};
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        // The first desk to remove the prospect waits there, his row locked, for the other desk
        // to reach the claim.
        if (sql.startsWith(QLatin1String("DELETE")) && sql.contains(QLatin1String("prospects"), Qt::CaseInsensitive) &&
            !paused.exchange(true))
            QThread::msleep(400);
    });
    ProspectConversion results[2];
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { results[desk] = ConvertProspectToMember(data, 3); });
    setStatementObserver({});
    for (const QString& f : failures) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_NE(results[0].converted(), results[1].converted());
    const ProspectConversion& lost = results[0].converted() ? results[1] : results[0];
    EXPECT_EQ(lost.result.message, kMsgProspectGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE IDMethod = 1200"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM prospects"), 0);
    EXPECT_EQ(count("SELECT membNumber FROM IDS"), 11);
}

// The list in its two orders, and the search on it.
TEST_P(ProspectsTest, TheListInItsTwoOrders) {
    addProspect(1, 1100, "Zorro");
    addProspect(2, QVariant(), "adams");
    addProspect(3, 1300, "Borg");
    auto numbers = [](const std::vector<ProspectListRow>& rows) {
        std::vector<int> out;
        for (const ProspectListRow& r : rows) out.push_back(r.number);
        return out;
    };
    const auto byName = ListProspects(*data_, ProspectOrder::LastName);
    EXPECT_EQ(numbers(byName), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(byName[1].city, "Gent");
    EXPECT_EQ(byName[1].birthDate, QDate(1990, 2, 3));
    EXPECT_EQ(numbers(ListProspects(*data_, ProspectOrder::Number)), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(ProspectSearchRow(byName, ProspectOrder::LastName, "bo"), 1);
}

VELDESK_INSTANTIATE_ENGINES(ProspectsTest);
