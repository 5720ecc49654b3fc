// Members shared between the clubs of a group: the links form's list, the save of the links
// with the upload flags it sets on the member and his history, a save that fails half-way
// leaving nothing, and the requests to fetch a member of another club (one request however
// often and however many desks ask at once).
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "members/multi_club.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <algorithm>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kOwn = 3;     // this installation's club
constexpr int kOther = 5;   // another club of the group
constexpr int kThird = 8;
constexpr int kMember = 40;

class MultiClubTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO clubs (ID, Name) VALUES (3, 'Gent'), (5, 'Brugge'), (8, 'Aalst')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, ClubID, ToUpload) VALUES (40, 'Ann', 'Peeters', 0, 0), "
                     "(41, 'Bo', 'Berg', 5, 0), (42, 'Cas', 'Claes', 0, 0)");
        // His history: one inscription and one visit without a flag, one of each flagged already
        // (for the central club), and another member's.
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, ToUpload) VALUES "
                     "(40, 1, '2026-01-01', '2026-12-31', NULL), (40, 1, '2025-01-01', '2025-12-31', 1), "
                     "(40, 1, '2024-01-01', '2024-12-31', 0), (42, 1, '2026-01-01', '2026-12-31', NULL)");
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status, ToUpload) VALUES "
                     "(40, '2026-05-01', '10:00:00', '10:00:00', 1, NULL), (40, '2026-05-02', '10:00:00', '10:00:00', 1, 1), "
                     "(42, '2026-05-01', '10:00:00', '10:00:00', 1, 0)");
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // The member's links as "club:ToUpload:WasAdded", in club order.
    QStringList links(int member) {
        QStringList out;
        QSqlQuery q = execSql(d(), "SELECT ClubID, ToUpload, WasAdded FROM ClubClient WHERE ID = ? ORDER BY ClubID", {member});
        while (q.next()) out << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        return out;
    }
    // The upload flags of a member's inscriptions (in start order) and visits (in date order).
    QString flags(const char* table, int member) {
        QStringList out;
        const QString order = QLatin1String(table) == QLatin1String("Inscriptions") ? "StartDate" : "VisitDate";
        QSqlQuery q = execSql(d(), QStringLiteral("SELECT ToUpload FROM %1 WHERE ClientID = ? ORDER BY %2").arg(table, order), {member});
        while (q.next()) out << (q.value(0).isNull() ? QStringLiteral("-") : q.value(0).toString());
        return out.join(',');
    }
    int memberFlag(int member) { return count("SELECT ToUpload FROM Members WHERE Number = ?", {member}); }
    // The form's list of the whole group with the clubs `ticked` ticked.
    static QVector<ClubChoice> shown(std::initializer_list<int> ticked) {
        QVector<ClubChoice> out{{kOwn, "Gent", false}, {kOther, "Brugge", false}, {kThird, "Aalst", false}};
        for (ClubChoice& c : out) c.ticked = std::find(ticked.begin(), ticked.end(), c.id) != ticked.end();
        return out;
    }
    // Counts the statements that write, on every connection.
    struct WriteCounter {
        std::atomic<int> writes{0};
        WriteCounter() {
            setStatementObserver([this](const QSqlDatabase&, const QString& sql, const QVariantList&) {
                const QString s = sql.trimmed().toUpper();
                if (s.startsWith("INSERT") || s.startsWith("UPDATE") || s.startsWith("DELETE")) ++writes;
            });
        }
        ~WriteCounter() { setStatementObserver({}); }
    };
};

TEST_P(MultiClubTest, TheListTicksTheOwnClubAndTheLinksAndIsReadOnlyForAnotherClubsMember) {
    execSql(d(), "INSERT INTO ClubClient (ID, ClubID, ToUpload, WasAdded) VALUES (40, 8, 0, 0), (41, 5, 0, 0)");
    const struct {
        int member;
        const char* ticked;  // the clubs in list order: Gent, Brugge, Aalst
        bool editable;
        const char* mother;
    } cases[] = {
        {40, "101", true, "Gent"},     // no mother club: this club is his
        {41, "110", false, "Brugge"},  // another club's member
        {42, "100", true, "Gent"},
    };
    for (const auto& c : cases) {
        const MemberClubLinks l = ReadMemberClubLinks(*data_, c.member, kOwn);
        ASSERT_EQ(l.clubs.size(), 3) << c.member;
        QString ticked;
        for (const ClubChoice& club : l.clubs) ticked += club.ticked ? '1' : '0';
        EXPECT_EQ(ticked, QLatin1String(c.ticked)) << c.member;
        EXPECT_EQ(l.clubs[1].id, kOther);
        EXPECT_EQ(l.editable, c.editable) << c.member;
        EXPECT_EQ(l.motherClub, QLatin1String(c.mother)) << c.member;
    }
    EXPECT_TRUE(MultiClubLinksOffered(true, 40, kOwn));
    EXPECT_FALSE(MultiClubLinksOffered(false, 40, kOwn));
    EXPECT_FALSE(MultiClubLinksOffered(true, 0, kOwn));
    EXPECT_FALSE(MultiClubLinksOffered(true, 40, 0));
}

TEST_P(MultiClubTest, ASecondClubLinksTheMemberAndFlagsHimAndHisUnflaggedHistory) {
    execSql(d(), "INSERT INTO ClubClient (ID, ClubID, ToUpload, WasAdded) VALUES (40, 3, 0, 0)");
    EXPECT_TRUE(SaveMemberClubLinks(*data_, kMember, kOwn, shown({kOwn, kOther})));
    // The new link is made here; the old one is flagged again with it.
    EXPECT_EQ(links(kMember), (QStringList{"3:1:0", "5:1:1"}));
    EXPECT_EQ(memberFlag(kMember), kUploadCopyMember);
    EXPECT_EQ(flags("Inscriptions", kMember), "2,1,2");  // 2024 (0), 2025 (1, kept), 2026 (null)
    EXPECT_EQ(flags("Visits", kMember), "2,1");
    // Nobody else's rows.
    EXPECT_EQ(flags("Inscriptions", 42), "-");
    EXPECT_EQ(flags("Visits", 42), "0");
    EXPECT_EQ(memberFlag(42), 0);

    // Unticking it again deletes the link and flags the one left; the member's and his
    // history's flags stay as they are. Unticking the own club changes nothing of that link.
    execSql(d(), "UPDATE ClubClient SET ToUpload = 0");
    execSql(d(), "UPDATE Members SET ToUpload = 7 WHERE Number = 40");
    EXPECT_TRUE(SaveMemberClubLinks(*data_, kMember, kOwn, shown({})));
    EXPECT_EQ(links(kMember), (QStringList{"3:1:0"}));
    EXPECT_EQ(memberFlag(kMember), 7);
    EXPECT_EQ(flags("Inscriptions", kMember), "2,1,2");
}

TEST_P(MultiClubTest, TheOwnClubIsLinkedWithTheFirstOtherAndASaveWithoutChangesWritesNothing) {
    EXPECT_TRUE(SaveMemberClubLinks(*data_, kMember, kOwn, shown({kThird})));
    EXPECT_EQ(links(kMember), (QStringList{"3:1:1", "8:1:1"}));
    execSql(d(), "UPDATE ClubClient SET ToUpload = 0");
    {
        WriteCounter counter;
        EXPECT_FALSE(SaveMemberClubLinks(*data_, kMember, kOwn, shown({kOwn, kThird})));
        EXPECT_FALSE(SaveMemberClubLinks(*data_, kMember, kOwn, shown({kThird})));  // the own club counts as ticked
        // Another club's member: his list cannot be changed here.
        EXPECT_FALSE(SaveMemberClubLinks(*data_, 41, kOwn, shown({kOwn, kThird})));
        EXPECT_EQ(counter.writes, 0);
    }
    EXPECT_EQ(links(kMember), (QStringList{"3:0:1", "8:0:1"}));
    EXPECT_TRUE(links(41).isEmpty());
}

// The form lists the clubs it read; a club of the group it did not list (added since, or a
// list read before) keeps what it had, ticked or not. A club gone from the group is not linked.
TEST_P(MultiClubTest, OnlyTheClubsTheFormShowedAreChanged) {
    execSql(d(), "INSERT INTO ClubClient (ID, ClubID, ToUpload, WasAdded) VALUES (40, 3, 0, 0), (40, 8, 0, 0)");
    const QVector<ClubChoice> withoutAalst{{kOwn, "Gent", true}, {kOther, "Brugge", true}};
    EXPECT_TRUE(SaveMemberClubLinks(*data_, kMember, kOwn, withoutAalst));
    EXPECT_EQ(links(kMember), (QStringList{"3:1:0", "5:1:1", "8:1:0"}));
    const QVector<ClubChoice> onlyBrugge{{kOther, "Brugge", false}, {12, "Gone", true}};
    EXPECT_TRUE(SaveMemberClubLinks(*data_, kMember, kOwn, onlyBrugge));
    EXPECT_EQ(links(kMember), (QStringList{"3:1:0", "8:1:0"}));
    EXPECT_FALSE(SaveMemberClubLinks(*data_, kMember, kOwn, {}));  // nothing shown, nothing changed
    EXPECT_EQ(links(kMember), (QStringList{"3:1:0", "8:1:0"}));
}

TEST_P(MultiClubTest, ASaveThatFailsHalfWayLeavesNothingOfIt) {
    // The inscriptions are flagged, the link is written; then the visits' owner fails.
    data_->hooks().get<MultiClubHooks>().flagVisitsForCopy = [](TData&, int) -> int { throw DbError(QStringLiteral("disk full")); };
    EXPECT_THROW(SaveMemberClubLinks(*data_, kMember, kOwn, shown({kOther})), DbError);
    EXPECT_TRUE(links(kMember).isEmpty());
    EXPECT_EQ(memberFlag(kMember), 0);
    EXPECT_EQ(flags("Inscriptions", kMember), "0,1,-");
    EXPECT_EQ(flags("Visits", kMember), "-,1");
    // Without the hook at all nothing is written either.
    data_->hooks().get<MultiClubHooks>().flagVisitsForCopy = {};
    EXPECT_THROW(SaveMemberClubLinks(*data_, kMember, kOwn, shown({kOther})), DbError);
    EXPECT_TRUE(links(kMember).isEmpty());
}

TEST_P(MultiClubTest, ARequestIsCheckedThenStoredOnce) {
    execSql(d(), "UPDATE Members SET ClubIDmethod = 900 WHERE Number = 41");  // Bo is Brugge's 900, known here
    const struct {
        int club;
        const char* number;
        int message;
    } cases[] = {
        {-1, "12", kMsgImportNoClub},       {kOwn, "12", kMsgImportOwnClub},    {kOther, "", kMsgImportNoNumber},
        {kOther, "  ", kMsgImportNoNumber}, {kOther, "abc", kMsgImportNoNumber}, {kOther, "12x", kMsgImportNoNumber},
        {kOther, "900", kMsgImportKnownHere}, {kThird, "900", kMsgImportRequested}, {kOther, " 12 ", kMsgImportRequested},
        {kOther, "12", kMsgImportRequested},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestClubMember(*data_, kOwn, c.club, QString::fromLatin1(c.number)), c.message) << c.club << " " << c.number;
    EXPECT_EQ(count("SELECT COUNT(*) FROM clubrequest"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clubrequest WHERE ClubID = 5 AND reqType = 0 AND Number = 12"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clubrequest WHERE ClubID = 8 AND reqType = 0 AND Number = 900"), 1);
}

// Two desks ask for one member at once: the first, having found no request, waits before it
// stores its own; the other must not find none meanwhile and store one too. One request.
TEST_P(MultiClubTest, TwoDesksAskingForOneMemberStoreOneRequest) {
    std::atomic<bool> paused{false};
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) && sql.contains(QLatin1String("clubrequest"), Qt::CaseInsensitive) &&
            !paused.exchange(true))
            QThread::msleep(400);
    });
    int messages[2] = {0, 0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { messages[desk] = RequestClubMember(data, kOwn, kOther, "77"); });
    setStatementObserver({});
    for (const QString& f : failures) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(messages[0], kMsgImportRequested);
    EXPECT_EQ(messages[1], kMsgImportRequested);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clubrequest WHERE ClubID = 5 AND Number = 77"), 1);
}

VELDESK_INSTANTIATE_ENGINES(MultiClubTest);

}  // namespace
