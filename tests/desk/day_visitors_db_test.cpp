// Day visitors on both engines: found by the digits of their phone, saved by the form's rules
// (with the phone book), what they still owe for their bookings, the day tickets the desk offers
// by their weekly windows, and the desk's day-ticket sale written at once or not at all.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/day_ticket_sale.h"
#include "desk/day_visitors.h"
#include "desk/key_links.h"
#include "desk/lockers.h"
#include "desk/manual_access.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace vd;
using namespace vd::test;

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class DayVisitorsTest : public DataTest {
protected:
    int count(const char* sql, const QVariantList& values = {}) const { return scalar(d(), QString::fromLatin1(sql), values).toInt(); }
    int addVisitor(const QString& phone, const QString& lastName = QStringLiteral("Visser")) {
        return SaveDayVisitor(*data_, {0, phone, QStringLiteral("Vera"), lastName, {}, {}, {}}).id;
    }
    void addLine(int visitor, const QDate& day, int status, const char* price, int qty, int toPay = 0) {
        insertRow(*data_, "ReservDetails",
                  {{"CliType", 2}, {"CliNum", 0}, {"DayVisNo", visitor}, {"resDate", day}, {"Status", status}, {"Price", m(price).toDouble()},
                   {"QtyBooked", qty}, {"TopayAfterCancel", toPay}});
    }
    int addTicket(const char* name, int type, const char* price, bool active = true) {
        return insertRow(*data_, "InscrTypes",
                         {{"Name", name}, {"Type", type}, {"Active", active}, {"AmountInclVat2", m(price).toDouble()}, {"VATPercent", 21.0}})
            .toInt();
    }
    QDate today_ = QDate(2026, 12, 28);  // a Monday
};

TEST_P(DayVisitorsTest, APhoneIsFoundByItsDigitsAlone) {
    const int vera = addVisitor(QStringLiteral("06/123456"));
    ASSERT_GT(vera, 0);
    struct Case {
        const char* typed;
        bool found;
    } cases[] = {{"06 123 456", true}, {"06-12-34-56", true}, {"06/123456", true}, {"0612345", false}, {"", false}, {"abc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<DayVisitorRecord> v = FindDayVisitorByPhone(*data_, QString::fromLatin1(c.typed));
        ASSERT_EQ(v.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(v->id, vera);
            EXPECT_EQ(v->phone, "06/123456");
        }
    }
}

TEST_P(DayVisitorsTest, SavingFollowsTheLastNameThePhoneAndTheGuestTablesSetting) {
    // No last name: message 14, nothing stored.
    EXPECT_EQ(SaveDayVisitor(*data_, {0, "0655", "Vera", "  ", {}, {}, {}}).message, kMsgDayVisitorLastNameMissing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DayVisitors"), 0);
    // No phone without guest tables: nothing stored, no number; with them a row without phone.
    const DayVisitorSave none = SaveDayVisitor(*data_, {0, "", "Vera", "Visser", {}, {}, {}});
    EXPECT_EQ(none.message, 0);
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DayVisitors"), 0);
    ws().AutoCreateGuestsTables = true;
    const int bare = SaveDayVisitor(*data_, {0, "", "Vera", "Visser", {}, {}, {}}).id;
    EXPECT_GT(bare, 0);
    EXPECT_EQ(scalar(d(), "SELECT COALESCE(PhoneShort, '') FROM DayVisitors WHERE ID = ?", {bare}).toString(), "");
    ws().AutoCreateGuestsTables = false;

    // A visitor found and given a new phone keeps his row, with the new digits.
    const int vera = addVisitor(QStringLiteral("06/123456"));
    EXPECT_EQ(SaveDayVisitor(*data_, {vera, "07 999 88", "Vera", "Visser", {}, {}, {}}).id, vera);
    EXPECT_EQ(scalar(d(), "SELECT PhoneShort FROM DayVisitors WHERE ID = ?", {vera}).toString(), "0799988");
    EXPECT_FALSE(FindDayVisitorByPhone(*data_, "06123456"));
}

TEST_P(DayVisitorsTest, ANewVisitorsPhoneGoesIntoThePhoneBook) {
    data_->MaintainPhonesDB = true;
    const int vera = addVisitor(QStringLiteral("06 12"));
    const int bo = addVisitor(QStringLiteral("12"));  // too short to be known by
    EXPECT_EQ(count("SELECT COUNT(*) FROM Phones WHERE ClientID = ? AND IsMember = ? AND Phone = '0612'", {vera, false}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Phones WHERE ClientID = ?", {bo}), 0);
    // A known visitor saved again keeps his one entry.
    SaveDayVisitor(*data_, {vera, "06 12", "Vera", "Visser", {}, {}, {}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Phones WHERE ClientID = ?", {vera}), 1);
}

TEST_P(DayVisitorsTest, TheDueCountsPlacesTimesPriceOfTheUnpaidLinesUpToToday) {
    const int vera = addVisitor(QStringLiteral("0655"));
    const int other = addVisitor(QStringLiteral("0777"), QStringLiteral("Other"));
    addLine(vera, today_.addDays(-1), 0, "7.50", 2);   // reserved: 15.00
    addLine(vera, today_, 3, "4.00", 1);               // came, today: 4.00
    addLine(vera, today_, 2, "3.00", 2, 1);            // cancelled, still to pay: 6.00
    addLine(vera, today_, 2, "9.00", 1, 0);            // cancelled, nothing to pay
    addLine(vera, today_, 5, "9.00", 1);               // paid
    addLine(vera, today_, 6, "9.00", 1);               // replaced
    addLine(vera, today_.addDays(1), 0, "9.00", 1);    // tomorrow
    addLine(other, today_, 0, "9.00", 1);
    EXPECT_EQ(DayVisitorDue(*data_, vera, today_), m("25.00"));
    EXPECT_EQ(DayVisitorDue(*data_, 0, today_), Money());
    EXPECT_TRUE(DayVisitorDueIsPayable(m("0.01")));
    EXPECT_FALSE(DayVisitorDueIsPayable(Money::fromRaw(10)));  // 0.001
    EXPECT_FALSE(DayVisitorDueIsPayable(Money()));
}

TEST_P(DayVisitorsTest, ADayTicketWithAWindowIsOfferedFromComeBeforeUntilItsEnd) {
    const int always = addTicket("Day pass", 3, "12.50");
    const int evening = addTicket("Evening", 3, "8.00");
    addTicket("Old pass", 3, "5.00", false);
    addTicket("Fitness", 1, "40.00");
    execSql(d(), "INSERT INTO InsTypeWeekly (ID, WeekDay, Visit, StartTime, EndTime) VALUES (?, 1, 1, ?, ?)",
            {evening, QTime(18, 0), QTime(20, 0)});
    struct Case {
        QDate day;
        QTime time;
        bool evening;
    } cases[] = {{today_, QTime(17, 29), false}, {today_, QTime(17, 30), true}, {today_, QTime(19, 59), true},
                 {today_, QTime(20, 0), false},  {today_.addDays(1), QTime(18, 30), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString() + " " + c.day.toString().toStdString());
        std::vector<int> ids;
        for (const DayTicketType& t : OfferedDayTickets(*data_, 30, QDateTime(c.day, c.time))) ids.push_back(t.id);
        const std::vector<int> want = c.evening ? std::vector<int>{always, evening} : std::vector<int>{always};
        EXPECT_EQ(ids, want);
    }
}

TEST_P(DayVisitorsTest, ThreeVisitorsAreLinkedToTheFirstVisitedAndPricedTogether) {
    const int day = addTicket("Day pass", 3, "12.50");
    const int sauna = addTicket("Sauna", 3, "5.00");
    const QDateTime now(today_, QTime(10, 15));
    std::vector<DayTicketVisitor> visitors{{501, 2, 0, day, 0}, {502, 2, 0, day, 0}, {503, 2, 0, sauna, 0}};
    const DayTicketSale sale = SellDayTickets(*data_, visitors, today_, 7, now);
    ASSERT_EQ(sale.linkIds.size(), 3u);
    EXPECT_EQ(sale.groupLink, sale.linkIds.front());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE LinkedTo = ?", {sale.groupLink}), 3);
    ASSERT_EQ(sale.items.size(), 3u);
    // Each ticket's payment names the inscription type sold, as the sales statistics read it.
    EXPECT_EQ(sale.items[0].id, day);
    EXPECT_EQ(sale.items[2].id, sauna);
    EXPECT_EQ(sale.items[2].amountInclVat, m("5.00"));
    QSqlQuery q = execSql(d(), "SELECT v.CliName, v.ClientID, v.Inscription, v.AgeZone, v.TimeZone, t.TrNo, t.SubscrID, t.ClType, t.GroupNo "
                               "FROM TrLink t JOIN Visits v ON v.ID = t.VisitID ORDER BY t.IDLink");
    const char* keys[] = {"501", "502", "503"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), keys[i]);
        EXPECT_EQ(q.value(1).toInt(), 0);
        EXPECT_EQ(q.value(2).toString(), i < 2 ? "Day pass" : "Sauna");
        EXPECT_EQ(q.value(3).toInt(), 10);
        EXPECT_EQ(q.value(4).toInt(), 10);
        EXPECT_EQ(q.value(5).toString(), keys[i]);
        EXPECT_EQ(q.value(6).toInt(), i < 2 ? day : sauna);
        EXPECT_EQ(q.value(7).toInt(), 1);
        EXPECT_EQ(q.value(8).toInt(), 2);
    }
    EXPECT_FALSE(q.next());
    // The keys are linked now: another sale must ask before it takes one.
    EXPECT_EQ(CheckDayTicketKey(*data_, 501, {}), DayTicketKey::Linked);
    EXPECT_EQ(CheckDayTicketKey(*data_, 600, {{600, 0, 0, day, 0}}), DayTicketKey::InThisSale);
    EXPECT_EQ(CheckDayTicketKey(*data_, 600, {}), DayTicketKey::Free);
}

TEST_P(DayVisitorsTest, AnErrorMidSaleLeavesNothing) {
    const int day = addTicket("Day pass", 3, "12.50");
    const QDateTime now(today_, QTime(10, 15));
    // Key 502 was handed out before; the sale replaces its link, then fails on a ticket type that
    // is gone.
    const int earlier = AddKeyLink(*data_, KeyLinkValues{QStringLiteral("502"), 1, 0, QStringLiteral("502")}, kNewKeyLinkGroup, now);
    int seen = 0;
    EXPECT_EQ(CheckDayTicketKey(*data_, 502, {}, &seen), DayTicketKey::Linked);
    EXPECT_EQ(seen, earlier);
    std::vector<DayTicketVisitor> visitors{{501, 2, 0, day, 0}, {502, 2, 0, day, earlier}, {503, 2, 0, day + 100, 0}};
    EXPECT_THROW(SellDayTickets(*data_, visitors, today_, 7, now), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE IDLink = ?", {earlier}), 1);
    visitors.pop_back();
    // The key is no longer as staff saw it: refused by message, nothing written, its link kept.
    struct Case {
        const char* what;
        int replaces;
        bool tab;
        int message;
    } cases[] = {
        {"found free, linked meanwhile", 0, false, kMsgDayTicketKeyLinkedMeanwhile},
        {"another link than the one agreed", earlier + 1000, false, kMsgDayTicketKeyLinkedMeanwhile},
        {"the agreed link got a tab", earlier, true, kMsgDayTicketKeyHasTab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tab) execSql(d(), "INSERT INTO ClientList (TrNo, IDLink, ProductName) VALUES ('502', ?, 'Cola')", {earlier});
        visitors[1].replacesLink = c.replaces;
        const DayTicketSale sale = SellDayTickets(*data_, visitors, today_, 7, now);
        EXPECT_EQ(sale.refusedMessage, c.message);
        EXPECT_TRUE(sale.linkIds.empty());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE IDLink = ?", {earlier}), 1);
    }
    execSql(d(), "DELETE FROM ClientList");
    // The agreed link, still the key's: replaced.
    visitors[1].replacesLink = earlier;
    const DayTicketSale sale = SellDayTickets(*data_, visitors, today_, 7, now);
    EXPECT_EQ(sale.refusedMessage, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE IDLink = ?", {earlier}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE LinkedTo = ?", {sale.groupLink}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 2);
}

// Staff agreed to replace the key's link; another desk relinks the key before the sale is written:
// the sale leaves that desk's fresh link and writes nothing.
TEST_P(DayVisitorsTest, AKeyRelinkedElsewhereAfterTheQuestionIsNotTakenOver) {
    const int day = addTicket("Day pass", 3, "12.50");
    const int agreed = AddKeyLink(*data_, KeyLinkValues{QStringLiteral("702"), 1, 0, QStringLiteral("702")}, kNewKeyLinkGroup);
    ASSERT_EQ(DeleteKeyLink(*data_, agreed), KeyLinkDeleted::Deleted);
    const int fresh = AddKeyLink(*data_, KeyLinkValues{QStringLiteral("702"), 1, 0, QStringLiteral("702")}, kNewKeyLinkGroup);
    const DayTicketSale sale = SellDayTickets(*data_, {{702, 2, 0, day, agreed}}, today_, 7);
    EXPECT_EQ(sale.refusedMessage, kMsgDayTicketKeyLinkedMeanwhile);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE TrNo = '702' AND IDLink = ?", {fresh}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);
}

// The desk holds the last visitor of a sale: its check-in gives him another visit on his key, and
// without a key link a holder who is not a member gets caption 447 and nothing.
TEST_P(DayVisitorsTest, TheDesksCheckinOfAKeyHolderVisitsOnHisLink) {
    const int day = addTicket("Day pass", 3, "12.50");
    const DayTicketSale sale = SellDayTickets(*data_, {{501, 2, 0, day, 0}}, today_, 7, QDateTime(today_, QTime(10, 0)));
    DeskCheckin c;
    c.memberFound = false;
    c.visitDate = today_;
    c.now = QDateTime(today_, QTime(14, 0));
    EXPECT_EQ(RunDeskCheckin(*data_, c, standardDeskCheckinHooks(7)).caption, kCapDeskKeyNotLinked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 1);
    c.keyLinkId = sale.linkIds.front();
    const DeskCheckinResult r = RunDeskCheckin(*data_, c, standardDeskCheckinHooks(7));
    EXPECT_EQ(r.caption, kCapDeskCheckedIn);
    ASSERT_TRUE(r.visitId);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits WHERE ID = ? AND CliName = '501' AND Inscription = 'Day pass' AND ClientID = 0", {*r.visitId}), 1);
    EXPECT_EQ(count("SELECT VisitID FROM TrLink WHERE IDLink = ?", {c.keyLinkId}), *r.visitId);
    // A link gone meanwhile: refused, nothing written.
    execSql(d(), "DELETE FROM TrLink");
    EXPECT_EQ(RunDeskCheckin(*data_, c, standardDeskCheckinHooks(7)).caption, kCapDeskKeyNotLinked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 2);
}

// Two desks selling a ticket on the same key at the same moment: one sale links it, the other
// finds it linked and writes nothing.
TEST_P(DayVisitorsTest, TwoDesksSellingOneKeyLinkItOnce) {
    const int day = addTicket("Day pass", 3, "12.50");
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM TrLink");
        execSql(d(), "DELETE FROM Visits");
        QString failures[2];
        int sold[2] = {0, 0};
        int refused[2] = {0, 0};
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            const DayTicketSale sale = SellDayTickets(data, {{700, 2, 0, day, 0}}, today_, 7);
            sold[desk] = int(sale.linkIds.size());
            refused[desk] = sale.refusedMessage;
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(sold[0] + sold[1], 1);
        EXPECT_EQ(refused[0] + refused[1], kMsgDayTicketKeyLinkedMeanwhile);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE TrNo = '700'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 1);
    }
}

// A locker's key given at one desk holds its number until that desk commits: a day-ticket sale of
// the same number at another desk waits, then finds it linked and writes nothing.
TEST_P(DayVisitorsTest, ASaleWaitsForALockerKeyOfItsNumberAndLeavesIt) {
    const int day = addTicket("Day pass", 3, "12.50");
    AddLockerRange(*data_, 700, 700, 0, 1);
    const int locker = FindLockerByNumber(*data_, 1, 0, 700)->id;
    QString failures[2];
    std::atomic<bool> given{false};
    int refused = -1;
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            if (GiveKey(data, locker, 1500, QStringLiteral("Ann")) != 0) failures[0] = QStringLiteral("locker not given");
            given = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            tx.commit();
            return;
        }
        while (!given) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        refused = SellDayTickets(data, {{700, 2, 0, day, 0}}, today_, 7).refusedMessage;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(refused, kMsgDayTicketKeyLinkedMeanwhile);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE TrNo = '700'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE TrNo = '700' AND ClientID = 1500"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);
}

VELDESK_INSTANTIATE_ENGINES(DayVisitorsTest);

}  // namespace
