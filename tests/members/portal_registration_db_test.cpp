// Registering a member at the member portal from the desk: the log-in checks, the register step
// (portal row, upload task, queued state) in one transaction and once when two desks register
// him at once, settling a refusal by linking him to a portal member or registering him anew, the
// panel's state, the MK period and the address of a portal member's page.
#include "core/db/sql.h"
#include "core/users/current_user.h"
#include "members/member_store.h"
#include "members/parvolo_members.h"
#include "members/portal_registration.h"
#include "platform/password_hash.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kDesk = 3;  // the workstation that queues

// The pure rules need no database.
TEST(PortalLoginCheck, AddressAndPasswordByTheirLengthAndSigns) {
    setFastPasswordHashing(true);
    struct Case {
        const char* email;
        QString password;
        int message;
    };
    const Case cases[] = {
        {"a@b.c", "secret", 358},   // five characters
        {"ab@c.d", "secret", 0},    // six
        {"abcdef.g", "secret", 358},  // no "@"
        {"ab@cdef", "secret", 358},   // no "."
        {"", "secret", 358},
        {"ab@c.d", "abc", 359},
        {"ab@c.d", "abcd", 0},
        {"ab@c.d", "", 359},
    };
    for (const Case& c : cases) EXPECT_EQ(PortalLoginRefusal(c.email, c.password), c.message) << c.email << " " << c.password.toStdString();
    // As stored: a hash stands for a password checked where it was typed; an older clear-text
    // password is measured.
    EXPECT_EQ(StoredPortalLoginRefusal("ab@c.d", hashPassword("abc")), 0);
    EXPECT_EQ(StoredPortalLoginRefusal("ab@c.d", "abc"), 359);
    EXPECT_EQ(StoredPortalLoginRefusal("ab@c.d", QString()), 359);
    EXPECT_EQ(StoredPortalLoginRefusal("a@b.c", hashPassword("secret")), 358);
    EXPECT_TRUE(PortalPasswordTooShort("abc"));
    EXPECT_FALSE(PortalPasswordTooShort("abcd"));
    EXPECT_FALSE(PortalPasswordTooShort(QString()));  // nothing typed keeps the stored one
    setFastPasswordHashing(false);
}

TEST(PortalPanel, LinkAndRegisterButtonByNumberAndUploadState) {
    struct Case {
        int pvlNo, canUpload;
        bool readOnly;
        bool link, button;
        int caption;
    };
    const Case cases[] = {
        {0, 0, false, false, true, 1961},     // not registered
        {1000, 0, false, true, false, 1960},  // registered, nothing changed
        {1000, 1, false, true, true, 1960},   // changed since
        {0, 2, false, false, false, 1961},    // queued
        {1000, 2, false, true, false, 1960},
        {0, 3, false, false, false, 1961},    // refused as a possible duplicate
        {1000, 1, true, true, false, 1960},   // may not be edited here
        {-1, 0, false, false, false, 1960},   // a number that is no portal id
    };
    for (const Case& c : cases) {
        const PortalPanelState s = PortalPanelStateOf(c.pvlNo, c.canUpload, c.readOnly);
        EXPECT_EQ(s.linkVisible, c.link) << c.pvlNo << "/" << c.canUpload;
        EXPECT_EQ(s.registerVisible, c.button) << c.pvlNo << "/" << c.canUpload << "/" << c.readOnly;
        EXPECT_EQ(s.registerCaption, c.caption) << c.pvlNo;
    }
}

TEST(PortalMkPeriod, AYearLessADayAndPlusAYear) {
    const QDate end = PortalMkEnd(QDate(2024, 3, 15));
    EXPECT_EQ(end, QDate(2025, 3, 14));
    EXPECT_EQ(PortalMkExtended(end), QDate(2026, 3, 14));
    EXPECT_FALSE(PortalMkEnd(QDate()).isValid());
    EXPECT_FALSE(PortalMkExtended(QDate()).isValid());
}

TEST(PortalMemberPage, HttpsBaseAndAPositiveIdOnly) {
    EXPECT_EQ(PortalMemberPage("https://portal.example", 1000)->toString(), "https://portal.example/user/show/1000");
    EXPECT_EQ(PortalMemberPage(" https://portal.example/ ", 7)->toString(), "https://portal.example/user/show/7");
    EXPECT_FALSE(PortalMemberPage("http://portal.example", 1000));
    EXPECT_FALSE(PortalMemberPage("portal.example", 1000));
    EXPECT_FALSE(PortalMemberPage("file:///etc", 1000));
    EXPECT_FALSE(PortalMemberPage(QString(), 1000));
    EXPECT_FALSE(PortalMemberPage("https://portal.example", 0));
}

class PortalRegistrationTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setFastPasswordHashing(true);
        const QString ins = "INSERT INTO Members (Number, Name, Lastname, EMail, Password) VALUES (?, ?, ?, ?, ?)";
        execSql(d(), ins, {5, "Ann", "Other", "ann@club.be", hashPassword("secret")});
        execSql(d(), ins, {6, "Bo", "Berg", "a@b.c", hashPassword("secret")});
        execSql(d(), ins, {7, "Cas", "Mol", "cas@club.be", QVariant()});
    }
    void TearDown() override {
        setFastPasswordHashing(false);
        DataTest::TearDown();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // The queue as (command, member), in order.
    std::vector<std::pair<int, int>> queue() {
        std::vector<std::pair<int, int>> out;
        QSqlQuery q = execSql(d(), "SELECT command, ID, RequestPC FROM uploadtasks ORDER BY RequestedAt, command");
        while (q.next()) {
            EXPECT_EQ(q.value(2).toInt(), kDesk);
            out.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        }
        return out;
    }
    void refused(int member, const QString& response) {
        execSql(d(), "INSERT INTO Parvolomembers (ClientID, PvlNo, MK, OwnPage, SportNews, CanUpload, Response) "
                     "VALUES (?, 0, ?, ?, ?, 3, ?)",
                {member, false, false, false, response});
    }
};

TEST_P(PortalRegistrationTest, ARefusedLogInWritesNothing) {
    for (auto [member, message] : {std::pair{6, 358}, std::pair{7, 359}}) {
        const PortalRegisterResult r = RegisterMemberAtPortal(*data_, member, kDesk);
        EXPECT_EQ(r.message, message) << member;
        EXPECT_FALSE(r.queued);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Parvolomembers"), 0);
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(RegisterMemberAtPortal(*data_, 99, kDesk).queued);  // no such member
}

TEST_P(PortalRegistrationTest, RegisterMakesTheRowQueuesCommandOneAndMarksItQueuedOnce) {
    const PortalRegisterResult r = RegisterMemberAtPortal(*data_, 5, kDesk);
    EXPECT_EQ(r.message, 0);
    EXPECT_TRUE(r.queued);
    const std::optional<ParvoloMember> row = ReadParvoloMember(*data_, 5);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->canUpload, kPortalUploadQueued);
    EXPECT_EQ(row->pvlNo, 0);
    EXPECT_FALSE(row->mk);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Parvolomembers WHERE ClientID = 5 AND OwnPage = ? AND SportNews = ?", {false, false}), 1);
    EXPECT_EQ(queue(), (std::vector<std::pair<int, int>>{{1, 5}}));
    // Queued already: a second click queues nothing more.
    EXPECT_FALSE(RegisterMemberAtPortal(*data_, 5, kDesk).queued);
    EXPECT_EQ(queue().size(), 1u);
}

TEST_P(PortalRegistrationTest, AChangedRegisteredMemberIsSentAgainARefusedOneIsNot) {
    execSql(d(), "INSERT INTO Parvolomembers (ClientID, PvlNo, MK, MKEnd, OwnPage, SportNews, CanUpload) VALUES (5, 1000, ?, ?, ?, ?, 1)",
            {true, QDate(2025, 3, 14), false, false});
    refused(7, "x");
    execSql(d(), "UPDATE Members SET Password = ? WHERE Number = 7", {hashPassword("secret")});
    EXPECT_TRUE(RegisterMemberAtPortal(*data_, 5, kDesk).queued);
    EXPECT_FALSE(RegisterMemberAtPortal(*data_, 7, kDesk).queued);
    const ParvoloMember five = *ReadParvoloMember(*data_, 5);
    EXPECT_EQ(five.canUpload, kPortalUploadQueued);
    EXPECT_EQ(five.pvlNo, 1000);
    EXPECT_TRUE(five.mk);
    EXPECT_EQ(five.mkEnd, QDate(2025, 3, 14));
    EXPECT_EQ(ReadParvoloMember(*data_, 7)->canUpload, kPortalUploadRefused);
    EXPECT_EQ(queue(), (std::vector<std::pair<int, int>>{{1, 5}}));
}

TEST_P(PortalRegistrationTest, SelectLinksTheCandidateCreateQueuesANewPortalMemberEachOnce) {
    refused(5, R"({"result":{"clid":"1234"}})");
    refused(7, R"({"result":{"clid":"1234"}})");
    EXPECT_TRUE(SelectPortalCandidate(*data_, 5, 1234, kDesk));
    EXPECT_TRUE(CreatePortalMember(*data_, 7, kDesk));
    const ParvoloMember five = *ReadParvoloMember(*data_, 5);
    EXPECT_EQ(five.pvlNo, 1234);
    EXPECT_EQ(five.canUpload, kPortalUploadNone);
    EXPECT_TRUE(five.response.isEmpty());
    const ParvoloMember seven = *ReadParvoloMember(*data_, 7);
    EXPECT_EQ(seven.canUpload, kPortalUploadQueued);
    EXPECT_EQ(seven.pvlNo, 0);
    EXPECT_EQ(queue(), (std::vector<std::pair<int, int>>{{1, 5}, {2, 7}}));
    // Settled already (another desk's window): nothing more.
    EXPECT_FALSE(SelectPortalCandidate(*data_, 5, 999, kDesk));
    EXPECT_FALSE(CreatePortalMember(*data_, 7, kDesk));
    EXPECT_EQ(ReadParvoloMember(*data_, 5)->pvlNo, 1234);
    EXPECT_EQ(queue().size(), 2u);
}

// Two desks register the member at once: the second waits for the first one's transaction and
// finds him queued, so the agent gets one task and the row is made once.
TEST_P(PortalRegistrationTest, TwoDesksRegisteringAtOnceQueueOneTask) {
    QString failures[2];
    PortalRegisterResult results[2];
    std::latch first(2);
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            results[0] = RegisterMemberAtPortal(data, 5, kDesk);
            first.arrive_and_wait();
            QThread::msleep(300);
            tx.commit();
        } else {
            first.arrive_and_wait();
            results[1] = RegisterMemberAtPortal(data, 5, kDesk);
        }
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_TRUE(results[0].queued);
    EXPECT_FALSE(results[1].queued);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Parvolomembers WHERE ClientID = 5"), 1);
    EXPECT_EQ(queue().size(), 1u);
}

// Two duplicates windows of one member, one selecting and one creating: one of them settles it.
TEST_P(PortalRegistrationTest, TwoDesksSettlingOneRefusalAtOnceQueueOneTask) {
    refused(5, R"({"result":{"clid":"1234"}})");
    QString failures[2];
    bool settled[2] = {false, false};
    std::latch first(2);
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            settled[0] = SelectPortalCandidate(data, 5, 1234, kDesk);
            first.arrive_and_wait();
            QThread::msleep(300);
            tx.commit();
        } else {
            first.arrive_and_wait();
            settled[1] = CreatePortalMember(data, 5, kDesk);
        }
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_TRUE(settled[0]);
    EXPECT_FALSE(settled[1]);
    EXPECT_EQ(ReadParvoloMember(*data_, 5)->pvlNo, 1234);
    EXPECT_EQ(queue(), (std::vector<std::pair<int, int>>{{1, 5}}));
}

// The member saved with his portal row: a typed password too short for the portal is refused;
// the MK period is his; the portal number and the portal's answer that the agent wrote while the
// edit was open stay.
TEST_P(PortalRegistrationTest, TheMembersSaveKeepsWhatTheAgentWroteMeanwhile) {
    CurrentUser().Number = 1;
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
    execSql(d(), "UPDATE Members SET Sex = 1, IDMethod = 1005 WHERE Number = 5");
    execSql(d(), "INSERT INTO Parvolomembers (ClientID, PvlNo, MK, OwnPage, SportNews, CanUpload) VALUES (5, 0, ?, ?, ?, 2)",
            {false, false, false});
    MemberStore store(*data_);
    MemberEditOptions options;
    options.fromMainWindow = false;
    std::optional<MemberDraft> draft = store.editMember(5, options);
    ASSERT_TRUE(draft);
    draft->set("Password", "abc");
    const MemberSaveResult tooShort = store.save(*draft, options);
    EXPECT_FALSE(tooShort.saved);
    EXPECT_EQ(tooShort.message, 359);
    EXPECT_EQ(tooShort.focus, MemberField::Password);

    draft->set("Password", QString());
    draft->detail("tParvolo").insert("MK", true);
    draft->detail("tParvolo").insert("MKStart", QDate(2024, 3, 15));
    draft->detail("tParvolo").insert("MKEnd", QDate(2025, 3, 14));
    // The agent registers him meanwhile.
    execSql(d(), "UPDATE Parvolomembers SET PvlNo = 1000, CanUpload = 0, Response = 'ok' WHERE ClientID = 5");
    ASSERT_TRUE(store.save(*draft, options).saved);
    const ParvoloMember row = *ReadParvoloMember(*data_, 5);
    EXPECT_EQ(row.pvlNo, 1000);
    EXPECT_EQ(row.response, "ok");
    EXPECT_EQ(row.canUpload, kPortalUploadChanged);
    EXPECT_TRUE(row.mk);
    EXPECT_EQ(row.mkStart, QDate(2024, 3, 15));
    EXPECT_EQ(row.mkEnd, QDate(2025, 3, 14));

    // A save that leaves the portal options alone still marks him changed: the row read when the
    // edit began held "changed" already, but the agent has uploaded him since.
    draft = store.editMember(5, options);
    ASSERT_TRUE(draft);
    execSql(d(), "UPDATE Parvolomembers SET CanUpload = 0 WHERE ClientID = 5");
    draft->set("Lastname", "Other");
    ASSERT_TRUE(store.save(*draft, options).saved);
    EXPECT_EQ(ReadParvoloMember(*data_, 5)->canUpload, kPortalUploadChanged);
}

VELDESK_INSTANTIATE_ENGINES(PortalRegistrationTest);

}  // namespace
