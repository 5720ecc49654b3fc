// Series booking: the grid's start times, the occurrences of a period, the check of each one
// (blocked, full, a holiday) with its counts and list, writing every occurrence through the
// booking's claim (a member on his own rules, a client group whole or not at all, a day
// visitor), the waiting list, a contract's reservations, and unbooking.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/texts/lookups.h"
#include "members/client_groups.h"
#include "reservations/cancel_giveback.h"
#include "reservations/client_rules.h"
#include "reservations/series_booking.h"
#include "reservations/waiting_list.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

QTime hm(int h, int m = 0) { return QTime(h, m); }

}  // namespace

TEST(SeriesTimes, StartTimesFollowTheTickAndSkipBreaks) {
    struct Case {
        const char* what;
        QTime open, close;
        int tickMinutes;
        std::vector<ResourceBreak> breaks;
        std::vector<QTime> expected;
    };
    const Case cases[] = {
        {"an hour, a break from 10 to 11", hm(9), hm(12), 60, {{0, 1, hm(10), hm(11)}}, {hm(9), hm(11)}},
        {"half hours: 11:30 is before 11:59:50", hm(9), hm(12), 30, {}, {hm(9), hm(9, 30), hm(10), hm(10, 30), hm(11), hm(11, 30)}},
        {"a break's last second is not in it", hm(9), hm(11), 60, {{0, 1, hm(9), QTime(10, 0, 1)}}, {hm(10)}},
        {"two seconds past a start covers it", hm(9), hm(11), 60, {{0, 1, hm(9), QTime(10, 0, 2)}}, {}},
        {"open until midnight", hm(22), QTime(0, 0), 60, {}, {hm(22), hm(23)}},
    };
    for (const Case& c : cases) EXPECT_EQ(OfferedStartTimes(c.open, c.close, c.tickMinutes * 60, c.breaks), c.expected) << c.what;
}

TEST(SeriesTimes, OccurrencesComeByDateThenColumnAndKeepTheirClockTimeOverSummerTime) {
    SeriesResource res;
    WeekTimes sel;
    sel[1] = {hm(18)};           // Tuesday
    sel[3] = {hm(18), hm(19)};   // Thursday, two columns
    const std::vector<SeriesOccurrence> two = ExpandSeries(res, QDate(2025, 6, 2), QDate(2025, 6, 15), sel);
    const std::vector<SeriesOccurrence> expected{{QDate(2025, 6, 3), hm(18)}, {QDate(2025, 6, 5), hm(18)}, {QDate(2025, 6, 5), hm(19)},
                                                 {QDate(2025, 6, 10), hm(18)}, {QDate(2025, 6, 12), hm(18)}, {QDate(2025, 6, 12), hm(19)}};
    EXPECT_EQ(two, expected);

    WeekTimes tuesdays;
    tuesdays[1] = {hm(19)};
    const std::vector<SeriesOccurrence> year = ExpandSeries(res, QDate(2025, 1, 1), QDate(2025, 12, 31), tuesdays);
    ASSERT_EQ(year.size(), 52u);
    for (size_t i = 1; i < year.size(); ++i) EXPECT_EQ(year[i - 1].date.daysTo(year[i].date), 7) << i;
    EXPECT_EQ(year.front().date, QDate(2025, 1, 7));
    EXPECT_EQ(year.back().date, QDate(2025, 12, 30));

    // An activity only within its own dates; a renewal one weekday at one time.
    res.isActivity = true;
    res.startDate = QDate(2025, 6, 4);
    res.endDate = QDate(2025, 6, 11);
    EXPECT_EQ(ExpandSeries(res, QDate(2025, 6, 2), QDate(2025, 6, 15), sel).size(), 3u);
    EXPECT_EQ(ExpandRenewalSeries(res, QDate(2025, 6, 1), QDate(2025, 6, 30), 2, hm(20)),
              (std::vector<SeriesOccurrence>{{QDate(2025, 6, 4), hm(20)}, {QDate(2025, 6, 11), hm(20)}}));
    EXPECT_EQ(SeriesQuantity("abc"), 0);
    EXPECT_EQ(SeriesQuantity(" 3 "), 3);
}

namespace {

constexpr int kBookGroup = 1;
constexpr int kCourt = 6;   // ten places, 09:00 to 22:00, slots of an hour
constexpr int kOpen = 8;    // no MaxQty
constexpr int kSmall = 9;   // three places
constexpr int kFirst = 31;  // members 31..36

class SeriesBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        saved_ = ws();
        now_ = QDateTime(QDate(2024, 12, 1), QTime(9, 0));
        for (int i = 0; i < 6; ++i)
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Al', ?, '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {kFirst + i, QStringLiteral("M%1").arg(i)});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns, Tick) VALUES (?, 'Tennis', ?, ?, ?, '01:00:00')",
                {kBookGroup, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete, StartTime, EndTime, IsActivity, RacketGroup) VALUES (?, 'Court 1', ?, 10, 25, 20, 8, 6, ?, ?, "
                     "'09:00:00', '22:00:00', ?, 3)",
                {kCourt, kBookGroup, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, PriceInclVat, PriceInclVatNM, ClubcardRes, ResComplete, StartTime, EndTime, "
                     "IsActivity) VALUES (?, 'Hall', ?, 12, 20, ?, ?, '09:00:00', '22:00:00', ?)",
                {kOpen, kBookGroup, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, ClubcardRes, ResComplete, StartTime, "
                     "EndTime, IsActivity) VALUES (?, 'Court 2', ?, 3, 12, 20, ?, ?, '09:00:00', '22:00:00', ?)",
                {kSmall, kBookGroup, false, false, false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 10)",
                {false, false, false});
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?)", {kBookGroup});
        ui_.tell = [this](int m, const QStringList& a) { told_.push_back({m, a}); };
        ui_.ask = [this](int m, const QStringList&) {
            asked_.push_back(m);
            return yes_;
        };
        ui_.showNotBooked = [this](const QStringList& items, bool anyway) {
            lists_.push_back(items);
            offeredAnyway_.push_back(anyway);
            if (onList_) onList_();
            return anyway && anyway_;
        };
    }
    void TearDown() override {
        if (!IsSkipped()) ws() = saved_;
        DataTest::TearDown();
    }
    SeriesRequest tuesdays(int resId, const QDate& from, const QDate& to, const SeriesClient& client, const QString& qty = "1") {
        SeriesRequest rq;
        rq.resId = resId;
        rq.client = client;
        rq.quantityText = qty;
        rq.from = from;
        rq.to = to;
        rq.selected[1] = {hm(19)};
        return rq;
    }
    static SeriesClient member(int n) { return {0, n, 0, {}}; }
    int atomOn(int resId, const QDate& day, const QTime& t = hm(19)) {
        return EnsureResourceAtom(*data_, {resId, day, t}, t.addSecs(3600));
    }
    int stored(int atom) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}).toInt(); }
    int count(const QString& sql, const QVariantList& p = {}) { return scalar(d(), sql, p).toInt(); }
    QVariant field(const char* column, int lineId) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }
    int group(int members) {
        const int id = SaveClientGroupName(*data_, 0, "Team", "").groupId;
        Transaction tx(d());
        for (int i = 0; i < members; ++i) InsertClientGroupMember(*data_, id, kFirst + i, now_);
        tx.commit();
        return id;
    }
    // Places taken on a slot by a day visitor outside the series.
    void take(int atom, const QDate& day, int places, const QTime& t = hm(19), int resId = kCourt) {
        const BookingSlot s{atom, resId, day, t, 10, false};
        ASSERT_TRUE(BookClient(*data_, s, BookingClient::visitor({0, "Other", "", places}), MemberBookingHooks{}, now_).booked());
    }
    int inscription(int member, int maxVisits, int done, const QDate& until = QDate(2026, 1, 31)) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, 3, ?, ?, 0, ?, ?, 1, 1)",
                {member, QDate(2024, 11, 1), until, maxVisits, done});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    QStringList toldArgs(int message) {
        for (const auto& [m, a] : told_)
            if (m == message) return a;
        return {"not told"};
    }

    WorkstationSettings saved_;
    QDateTime now_;
    SeriesUi ui_;
    MemberBookingHooks hooks_;
    std::vector<std::pair<int, QStringList>> told_;
    std::vector<int> asked_;
    std::vector<QStringList> lists_;
    std::vector<bool> offeredAnyway_;
    std::function<void()> onList_;
    bool yes_ = true;
    bool anyway_ = true;
};

}  // namespace

TEST_P(SeriesBookingTest, RoomCountsOnlyLinesThatTakePlacesAndAnEmptyMaxQtyHasNoLimit) {
    const QDate day(2025, 3, 4);
    const int atom = atomOn(kCourt, day);
    take(atom, day, 6);
    // A cancelled line and a client group's line take no place.
    execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked) "
                 "VALUES (?, 2, 0, ?, ?, '19:00:00', ?, 2), (?, ?, 5, ?, ?, '19:00:00', 0, 4)",
            {atom, kCourt, day, srCANCELED, atom, rtGROUP, kCourt, day});
    const SeriesResource court = *ReadSeriesResource(*data_, kCourt);
    const SeriesResource open = *ReadSeriesResource(*data_, kOpen);
    EXPECT_FALSE(open.maxQty.has_value());
    EXPECT_EQ(court.tickSeconds, 3600);
    struct Case {
        const char* what;
        const SeriesResource& res;
        QDate day;
        int qty;
        bool fits;
    };
    const int openAtom = atomOn(kOpen, day.addDays(7));
    take(openAtom, day.addDays(7), 40);
    const int blocked = atomOn(kCourt, day.addDays(14));
    UpdateAtom(*data_, blocked, {{"Status", rsBLOCKED}});
    const Case cases[] = {
        {"4 beside 6 fit in 10", court, day, 4, true},
        {"5 beside 6 do not", court, day, 5, false},
        {"a blocked slot never", court, day.addDays(14), 1, false},
        {"no slot yet: within MaxQty", court, day.addDays(21), 10, true},
        {"no slot yet: beyond MaxQty", court, day.addDays(21), 11, false},
        {"empty MaxQty, no slot", open, day, 100, true},
        {"empty MaxQty, a slot with 40 taken", open, day.addDays(7), 100, true},
    };
    for (const Case& c : cases) EXPECT_EQ(CanBookOccurrence(*data_, c.res, c.qty, {c.day, hm(19)}), c.fits) << c.what;
}

TEST_P(SeriesBookingTest, TheCheckCountsAndListsAHolidayAndWritesNothing) {
    execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {QDate(2025, 6, 12)});
    SeriesRequest rq = tuesdays(kCourt, QDate(2025, 6, 2), QDate(2025, 6, 15), member(kFirst));
    rq.selected[1] = {hm(18)};
    rq.selected[3] = {hm(18)};
    const SeriesRunResult r = CheckSeriesRun(*data_, rq, ui_, now_.date());
    EXPECT_EQ(toldArgs(kMsgSeriesCounts), (QStringList{"3", "1"}));
    ASSERT_EQ(lists_.size(), 1u);
    EXPECT_EQ(lists_[0], QStringList{"12.06.2025 18:00"});
    EXPECT_EQ(offeredAnyway_, std::vector<bool>{false});  // the check never offers book anyway
    EXPECT_EQ(r.check.possible.size(), 3u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations"), 0);

    // Refusals before the series: an empty or unreadable quantity, an activity's period.
    told_.clear();
    for (const char* text : {"", "abc", "0"}) {
        rq.quantityText = QString::fromLatin1(text);
        EXPECT_EQ(CheckSeriesRun(*data_, rq, ui_, now_.date()).stopMessage, kMsgQuantityEmpty) << text;
        EXPECT_EQ(BookSeriesRun(*data_, rq, ui_, hooks_, now_).stopMessage, kMsgQuantityEmpty) << text;
    }
    execSql(d(), "UPDATE Resourses SET IsActivity = ?, StartDate = ?, EndDate = ? WHERE ID = ?",
            {true, QDate(2025, 1, 1), QDate(2025, 3, 31), kCourt});
    rq.quantityText = "1";
    EXPECT_EQ(CheckSeriesRun(*data_, rq, ui_, now_.date()).stopMessage, kMsgSeriesOutsideActivity);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
}

// The 52 Tuesdays of 2025 at 19:00: a holiday and a full evening cannot be booked, one more is
// filled by another desk after the check. Book anyway writes the others at 19:00 on both sides
// of the changes to and from summer time; the two go on the waiting list on Yes, and the one
// filled meanwhile is refused, listed and put on the waiting list, never overbooked.
// The 52 Tuesdays of 2025 at 19:00, 27 May a holiday, 14 October full: 93 "50, 2"; book anyway
// books the 50 at 19:00 (around both changes of summer time), Yes to 320 puts the full evening on
// the waiting list. Run plain, and with 21 October filled by another desk after the check: that
// evening is listed and waits, never overbooked.
TEST_P(SeriesBookingTest, AYearOfTuesdaysIsBookedAroundAHolidayAndFullEvenings) {
    execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {QDate(2025, 5, 27)});
    const QDate full(2025, 10, 14), late(2025, 10, 21);
    for (const bool lateFill : {false, true}) {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM ReservWaitList");
        execSql(d(), "DELETE FROM Reservations");
        told_.clear();
        asked_.clear();
        lists_.clear();
        offeredAnyway_.clear();
        const int fullAtom = atomOn(kCourt, full);
        take(fullAtom, full, 10);
        const int lateAtom = atomOn(kCourt, late);
        onList_ = nullptr;
        if (lateFill)
            onList_ = [&] {
                take(lateAtom, late, 10);
                onList_ = nullptr;
            };
        const SeriesRequest rq = tuesdays(kCourt, QDate(2025, 1, 1), QDate(2025, 12, 31), member(kFirst));
        const SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
        const int booked = lateFill ? 49 : 50;
        EXPECT_EQ(toldArgs(kMsgSeriesCounts), (QStringList{"50", "2"})) << lateFill;
        EXPECT_EQ(asked_, std::vector<int>{kMsgSeriesWaitingList}) << lateFill;
        ASSERT_EQ(r.lineIds.size(), size_t(booked)) << lateFill;
        EXPECT_EQ(toldArgs(kMsgSeriesBooked), QStringList{QString::number(booked)}) << lateFill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND CliType = 0", {kFirst}), booked) << lateFill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND CliType = 0 AND Periodic = ? AND StartTime = ?",
                        {kFirst, true, slotTimeValue(hm(19))}),
                  booked)
            << lateFill;
        for (const QDate& day : {QDate(2025, 3, 25), QDate(2025, 4, 1), QDate(2025, 10, 21 - 7), QDate(2025, 10, 28)}) {
            const std::optional<AtomRow> a = FindAtom(*data_, {kCourt, day, hm(19)});
            ASSERT_TRUE(a) << day.toString().toStdString();
            EXPECT_EQ(a->start, hm(19));
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND resDate IN (?, ?)", {kFirst, QDate(2025, 4, 1), QDate(2025, 10, 28)}), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND resDate = ?", {kFirst, QDate(2025, 5, 27)}), 0);
        EXPECT_EQ(stored(fullAtom), 10);
        EXPECT_EQ(stored(lateAtom), lateFill ? 10 : 1);
        EXPECT_TRUE(IsOnWaitingList(*data_, fullAtom, 0, kFirst));
        if (!lateFill) {
            // Nothing refused while writing: only the check's list was shown.
            EXPECT_TRUE(r.refused.empty());
            EXPECT_EQ(offeredAnyway_, std::vector<bool>{true});
            EXPECT_EQ(r.waiting, 1);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList"), 1);
            continue;
        }
        ASSERT_EQ(r.refused.size(), 1u);
        EXPECT_EQ(r.refused[0].occurrence.date, late);
        EXPECT_EQ(r.refused[0].message, kMsgSlotFull);
        ASSERT_EQ(lists_.size(), 2u);  // the check's list, then the refusals
        EXPECT_EQ(offeredAnyway_, (std::vector<bool>{true, false}));
        EXPECT_TRUE(lists_[1].value(0).startsWith("21.10.2025 19:00")) << lists_[1].value(0).toStdString();
        // The waiting list: the full evening and the one filled meanwhile; not the holiday.
        EXPECT_EQ(r.waiting, 2);
        EXPECT_TRUE(IsOnWaitingList(*data_, lateAtom, 0, kFirst));
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList"), 2);
    }
}

TEST_P(SeriesBookingTest, ClosingTheListStopsAndNoLeavesTheWaitingListAlone) {
    const QDate full(2025, 3, 11);
    take(atomOn(kCourt, full), full, 10);
    const SeriesRequest rq = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 31), member(kFirst));
    anyway_ = false;
    SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    EXPECT_FALSE(r.went);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0"), 0);
    anyway_ = true;
    yes_ = false;
    // Stopped after two occurrences: those two stay booked, nothing more is written.
    SeriesUi stopping = ui_;
    stopping.progress = [](int done, int total) { return done < 2 && total == 3; };
    lists_.clear();
    told_.clear();
    r = BookSeriesRun(*data_, rq, stopping, hooks_, now_);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.lineIds.size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0"), 2);
    // The occurrence not reached is listed, not left silent.
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].occurrence.date, QDate(2025, 3, 25));
    EXPECT_EQ(r.refused[0].message, kMsgSeriesStopped);
    EXPECT_EQ(toldArgs(kMsgSeriesBooked), QStringList{"2"});
    ASSERT_EQ(lists_.size(), 2u);
    EXPECT_TRUE(lists_[1].value(0).startsWith("25.03.2025 19:00 " + GetMessageText(kMsgSeriesStopped))) << lists_[1].value(0).toStdString();
    EXPECT_FALSE(GetMessageText(kMsgSeriesStopped).isEmpty());
    yes_ = true;
    EXPECT_EQ(UnbookSeriesRun(*data_, rq, ui_, now_), 2);
    yes_ = false;
    r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    EXPECT_EQ(r.lineIds.size(), 3u);  // the cancelled lines leave room for the series again
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList"), 0);
    // Open no-show penalties stop a member's series before anything is checked or written.
    hooks_.addNoShowPenalties = [](TData&, int) { return true; };
    told_.clear();
    r = BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 4, 1), QDate(2025, 4, 30), member(kFirst)), ui_, hooks_, now_);
    EXPECT_EQ(r.stopMessage, kMsgUnpaidNoShows);
    EXPECT_EQ(toldArgs(kMsgSeriesCounts), QStringList{"not told"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND resDate >= ?", {kFirst, QDate(2025, 4, 1)}), 0);
}

// A group of three on two evenings: the group's line (its members' count, no place) and one
// line per member each time, each slot three places more. Under the client rules every member
// pays his own booking, and one who cannot keeps the whole evening unwritten.
TEST_P(SeriesBookingTest, AGroupIsBookedWholeOnEveryOccurrenceEachMemberPayingHimself) {
    const int g = group(3);
    const SeriesClient client{1, 0, g, {}};
    SeriesRequest rq = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 12), client, "");
    SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    ASSERT_EQ(r.lineIds.size(), 2u) << (r.refused.empty() ? 0 : r.refused[0].message);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = ? AND QtyBooked = 3", {rtGROUP}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND GroupID = ?", {g}), 6);
    for (const QDate& day : {QDate(2025, 3, 4), QDate(2025, 3, 11)}) {
        const std::optional<AtomRow> a = FindAtom(*data_, {kCourt, day, hm(19)});
        ASSERT_TRUE(a);
        EXPECT_EQ(a->qtyBooked, 3);
        EXPECT_EQ(CountBookedPlaces(*data_, a->id), 3);
    }

    ws().UseCliResRules = true;
    ws().MinCardMaxCredit = 0;
    execSql(d(), "UPDATE Members SET Minutes = 30 WHERE Number IN (?, ?)", {kFirst, kFirst + 1});
    rq.from = QDate(2025, 3, 13);
    rq.to = QDate(2025, 3, 19);  // one Tuesday: 18 March
    r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    EXPECT_TRUE(r.lineIds.empty());
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].message, kMsgCannotPayBooking);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE resDate = ?", {QDate(2025, 3, 18)}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard"), 0);

    execSql(d(), "UPDATE Members SET Minutes = 40 WHERE Number = ?", {kFirst + 2});
    r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    ASSERT_EQ(r.lineIds.size(), 1u);
    for (const auto& [n, left] : std::vector<std::pair<int, double>>{{kFirst, 5}, {kFirst + 1, 5}, {kFirst + 2, 15}})
        EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {n})), Money::fromDouble(left)) << n;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE resDate = ? AND CliType = 0 AND Status = ?", {QDate(2025, 3, 18), srBOOKED}), 3);
}

// Visit 10, two left, 25 to pay, 5 on the minute card: both visits and the 5 are taken with the
// line. With the visits used up, 30 on a credit of 5 does not fit (103) and nothing is written.
// (Visits left of a type that is not VIP pay beyond the credit, as at the desk.)
TEST_P(SeriesBookingTest, AMembersOccurrenceBorrowsUnderTheClientRules) {
    ws().UseCliResRules = true;
    ws().MinCardMaxCredit = 0;
    execSql(d(), "UPDATE Members SET Minutes = 5 WHERE Number = ?", {kFirst});
    const int ins = inscription(kFirst, 10, 8);
    const SeriesRequest rq = tuesdays(kCourt, QDate(2025, 3, 3), QDate(2025, 3, 9), member(kFirst));
    SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    ASSERT_EQ(r.lineIds.size(), 1u) << (r.refused.empty() ? 0 : r.refused[0].message);
    const int line = r.lineIds[0];
    EXPECT_EQ(field("BorrVisits", line).toInt(), 2);
    EXPECT_EQ(Money::fromVariant(field("BorrMoney", line)), Money::fromDouble(5));
    EXPECT_EQ(Money::fromVariant(field("Price", line)), Money::fromDouble(25));
    EXPECT_EQ(field("Status", line).toInt(), srBOOKED);
    EXPECT_EQ(field("SubscrID", line).toInt(), ins);
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}), 10);

    execSql(d(), "UPDATE Resourses SET PriceInclVat = 30 WHERE ID = ?", {kCourt});
    execSql(d(), "UPDATE Inscriptions SET VisitsDone = 10 WHERE ID = ?", {ins});
    execSql(d(), "UPDATE Members SET Minutes = 5 WHERE Number = ?", {kFirst});
    const SeriesRequest next = tuesdays(kCourt, QDate(2025, 3, 10), QDate(2025, 3, 16), member(kFirst));
    r = BookSeriesRun(*data_, next, ui_, hooks_, now_);
    EXPECT_TRUE(r.lineIds.empty());
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].message, kMsgCannotPayBooking);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE resDate = ?", {QDate(2025, 3, 11)}), 0);
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}), 10);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kFirst})), Money::fromDouble(5));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard WHERE ClientID = ?", {kFirst}), 1);
}

// An occurrence whose writing fails is left unwritten and listed; the others are booked.
TEST_P(SeriesBookingTest, AnErrorMidOccurrenceLeavesItUnwrittenAndListed) {
    ws().AutoCreateGuestsTables = true;  // a day visitor who plays today goes on a guest table
    const QDate today = now_.date();
    hooks_.addToGuestTable = [](TData&, int) { throw std::runtime_error("guest table unavailable"); };
    SeriesClient visitor{2, 0, 0, {7, "Guest", "0612", 0}};
    SeriesRequest rq = tuesdays(kCourt, today, today.addDays(13), visitor, "2");
    rq.selected[today.dayOfWeek() - 1] = {hm(19)};
    const SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].occurrence.date, today);
    EXPECT_EQ(r.refused[0].message, kMsgSeriesOccurrenceFailed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE resDate = ?", {today}), 0);
    EXPECT_FALSE(FindAtom(*data_, {kCourt, today, hm(19)}).has_value());
    ASSERT_FALSE(r.lineIds.empty());
    EXPECT_EQ(field("QtyBooked", r.lineIds[0]).toInt(), 2);
    EXPECT_EQ(field("DayVisNo", r.lineIds[0]).toInt(), 7);
}

// A contract's series records each occurrence with its line; one that cannot be booked as not
// booked.
TEST_P(SeriesBookingTest, AContractsReservationsAreWrittenWithTheirOccurrences) {
    const int ins = inscription(kFirst, 50, 0);
    const QDate full(2025, 3, 11);
    take(atomOn(kCourt, full), full, 10);
    SeriesRequest rq = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 18), member(kFirst));
    rq.contractMode = true;
    rq.contractInscriptionId = ins;
    yes_ = false;
    const SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    ASSERT_EQ(r.lineIds.size(), 2u);
    EXPECT_EQ(field("ResType", r.lineIds[0]).toInt(), 5);
    EXPECT_EQ(field("SubscrID", r.lineIds[0]).toInt(), ins);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 1 AND ResDetID IN (?, ?)",
                    {ins, r.lineIds[0], r.lineIds[1]}),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 0 AND ResDate = ?", {ins, full}), 1);
}

// A contract's series stopped through the progress: the occurrences not reached are recorded as
// not booked. With the check's list closed, nothing is written at all, not even its contract
// reservations.
TEST_P(SeriesBookingTest, AContractSeriesStoppedOrClosedRecordsOnlyWhatItReached) {
    const int ins = inscription(kFirst, 50, 0);
    SeriesRequest rq = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 31), member(kFirst));
    rq.contractMode = true;
    rq.contractInscriptionId = ins;
    yes_ = false;
    SeriesUi stopping = ui_;
    stopping.progress = [](int done, int) { return done < 1; };
    SeriesRunResult r = BookSeriesRun(*data_, rq, stopping, hooks_, now_);
    EXPECT_TRUE(r.cancelled);
    ASSERT_EQ(r.lineIds.size(), 1u);
    EXPECT_EQ(r.refused.size(), 3u);
    for (const SeriesRefusal& x : r.refused) EXPECT_EQ(x.message, kMsgSeriesStopped);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 1 AND ResDetID = ?", {ins, r.lineIds[0]}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 0 AND ResDate IN (?, ?, ?)",
                    {ins, QDate(2025, 3, 11), QDate(2025, 3, 18), QDate(2025, 3, 25)}),
              3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv"), 4);

    execSql(d(), "DELETE FROM ContractReserv");
    const QDate full(2025, 4, 8);
    take(atomOn(kCourt, full), full, 10);
    rq.from = QDate(2025, 4, 1);
    rq.to = QDate(2025, 4, 30);
    anyway_ = false;  // the list of those not possible closed
    r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    EXPECT_FALSE(r.went);
    EXPECT_EQ(r.check.notPossible.size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND resDate >= ?", {QDate(2025, 4, 1)}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList"), 0);
}

// A renewal books one weekday at one time without a word: a holiday is neither booked, listed
// nor recorded; a full evening is recorded as not booked.
TEST_P(SeriesBookingTest, ARenewalSkipsHolidaysAltogether) {
    const int ins = inscription(kFirst, 50, 0);
    execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {QDate(2025, 3, 4)});
    const QDate full(2025, 3, 11);
    take(atomOn(kCourt, full), full, 10);
    SeriesRequest rq = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 31), member(kFirst));
    rq.selected = {};
    rq.contractMode = true;
    rq.contractInscriptionId = ins;
    rq.renewal = true;
    rq.renewWeekday = 1;
    rq.renewStart = hm(19);
    const SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    EXPECT_EQ(r.lineIds.size(), 2u);  // 18 and 25 March
    EXPECT_EQ(r.check.notPossible.size(), 1u);
    EXPECT_TRUE(told_.empty());
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(lists_.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 1", {ins}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = ? AND Status = 0 AND ResDate = ?", {ins, full}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE ResDate = ?", {QDate(2025, 3, 4)}), 0);
}

// Unbooking: the member's line stays cancelled with its places given back once; the day
// visitor's line of his number goes; a group's lines go with what they borrowed given back;
// nothing booked reports 0.
TEST_P(SeriesBookingTest, UnbookingTakesEachClientsLinesAwayAndGivesBack) {
    const QDate from(2025, 3, 1), to(2025, 3, 12);
    const SeriesRequest mine = tuesdays(kCourt, from, to, member(kFirst));
    ASSERT_EQ(BookSeriesRun(*data_, mine, ui_, hooks_, now_).lineIds.size(), 2u);
    const SeriesClient v1{2, 0, 0, {7, "Guest", "", 0}}, v2{2, 0, 0, {8, "Guest", "", 0}};
    ASSERT_EQ(BookSeriesRun(*data_, tuesdays(kCourt, from, to, v1, "2"), ui_, hooks_, now_).lineIds.size(), 2u);
    ASSERT_EQ(BookSeriesRun(*data_, tuesdays(kCourt, from, to, v2, "3"), ui_, hooks_, now_).lineIds.size(), 2u);
    const int atom = FindAtom(*data_, {kCourt, QDate(2025, 3, 4), hm(19)})->id;
    EXPECT_EQ(stored(atom), 6);

    told_.clear();
    EXPECT_EQ(UnbookSeriesRun(*data_, mine, ui_, now_), 2);
    EXPECT_EQ(toldArgs(kMsgSeriesUnbookingsDone), QStringList{"2"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND Status = ?", {kFirst, srCANCELED}), 2);
    EXPECT_EQ(stored(atom), 5);
    EXPECT_EQ(UnbookSeriesRun(*data_, tuesdays(kCourt, from, to, v2, "3"), ui_, now_), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 2 AND AtomID = ?", {atom}), 1);
    EXPECT_EQ(count("SELECT DayVisNo FROM ReservDetails WHERE CliType = 2 AND AtomID = ?", {atom}), 7);
    EXPECT_EQ(stored(atom), 2);

    ws().UseCliResRules = true;
    ws().MinCardMaxCredit = 0;
    execSql(d(), "UPDATE Members SET Minutes = 50 WHERE Number IN (?, ?)", {kFirst + 3, kFirst + 4});
    const int id = SaveClientGroupName(*data_, 0, "Pair", "").groupId;
    {
        Transaction tx(d());
        InsertClientGroupMember(*data_, id, kFirst + 3, now_);
        InsertClientGroupMember(*data_, id, kFirst + 4, now_);
        tx.commit();
    }
    const SeriesRequest pair = tuesdays(kCourt, from, to, {1, 0, id, {}}, "");
    ASSERT_EQ(BookSeriesRun(*data_, pair, ui_, hooks_, now_).lineIds.size(), 2u);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kFirst + 3})), Money());
    EXPECT_EQ(UnbookSeriesRun(*data_, pair, ui_, now_), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE GroupID = ?", {id}), 0);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kFirst + 3})), Money::fromDouble(50));
    EXPECT_EQ(stored(atom), 2);

    told_.clear();
    EXPECT_EQ(UnbookSeriesRun(*data_, pair, ui_, now_), 0);
    EXPECT_EQ(toldArgs(kMsgSeriesUnbookingsDone), QStringList{"0"});
    yes_ = false;
    told_.clear();
    EXPECT_EQ(UnbookSeriesRun(*data_, mine, ui_, now_), 0);
    EXPECT_TRUE(told_.empty());
}

TEST_P(SeriesBookingTest, UnbookingTheWaitingListRemovesTheClientsEntries) {
    const QDate full(2025, 3, 11);
    const int fullAtom = atomOn(kCourt, full);
    take(fullAtom, full, 10);
    const SeriesRequest rq = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 18), member(kFirst));
    ASSERT_EQ(BookSeriesRun(*data_, rq, ui_, hooks_, now_).waiting, 1);
    told_.clear();
    EXPECT_EQ(UnbookSeriesRun(*data_, rq, ui_, now_), 3);  // two lines, one waiting entry
    EXPECT_EQ(told_.size(), 2u);
    EXPECT_FALSE(IsOnWaitingList(*data_, fullAtom, 0, kFirst));
}

// A member's line takes the quantity typed, claimed with the line: two places beside one taken
// fill a slot of three; beside two that another desk took after the check they do not fit (61)
// and nothing of that evening is written.
TEST_P(SeriesBookingTest, AMembersLineTakesTheQuantityTypedUnderTheClaim) {
    const QDate first(2025, 3, 4), second(2025, 3, 11);
    const int firstAtom = atomOn(kSmall, first), secondAtom = atomOn(kSmall, second);
    take(firstAtom, first, 1, hm(19), kSmall);
    SeriesUi ui = ui_;
    ui.progress = [&](int done, int) {
        if (done == 1) take(secondAtom, second, 2, hm(19), kSmall);  // after the check, before the writing
        return true;
    };
    const SeriesRunResult r = BookSeriesRun(*data_, tuesdays(kSmall, first, second, member(kFirst), "2"), ui, hooks_, now_);
    ASSERT_EQ(r.check.possible.size(), 2u);
    ASSERT_EQ(r.lineIds.size(), 1u);
    EXPECT_EQ(field("QtyBooked", r.lineIds[0]).toInt(), 2);
    EXPECT_EQ(field("AtomID", r.lineIds[0]).toInt(), firstAtom);
    EXPECT_EQ(stored(firstAtom), 3);
    EXPECT_EQ(CountBookedPlaces(*data_, firstAtom), 3);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].occurrence.date, second);
    EXPECT_EQ(r.refused[0].message, kMsgSlotFull);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0", {secondAtom}), 0);
    EXPECT_EQ(stored(secondAtom), 2);
}

// 168 is asked once, before anything of the series is written (after 320), and never by an
// occurrence's booking. Yes books every occurrence; No leaves those without inscription
// unwritten and listed with 168, and books the others. A group asks once for all its members.
TEST_P(SeriesBookingTest, TheQuestionOnABookingWithoutInscriptionIsAskedOnceBeforeWriting) {
    ws().WarnNonInscrRes = true;
    hooks_.confirm = [](int message, const QStringList&) {
        ADD_FAILURE() << "asked " << message << " while an occurrence was written";
        return true;
    };
    bool withoutInscription = true;
    std::vector<int> rowsWhenAsked;
    ui_.ask = [&](int m, const QStringList&) {
        asked_.push_back(m);
        rowsWhenAsked.push_back(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType <> 2") + count("SELECT COUNT(*) FROM ReservWaitList"));
        return m == kMsgConfirmWithoutInscription ? withoutInscription : true;
    };
    // Entitled until 15 March; 25 March full.
    inscription(kFirst, 50, 0, QDate(2025, 3, 15));
    const QDate full(2025, 3, 25);
    take(atomOn(kCourt, full), full, 10);
    const SeriesRequest rq = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 31), member(kFirst));
    auto reset = [&] {
        execSql(d(), "DELETE FROM ReservDetails WHERE CliType <> 2");
        execSql(d(), "DELETE FROM ReservWaitList");
        execSql(d(), "UPDATE Reservations SET QtyBooked = CASE WHEN ID = ? THEN 10 ELSE 0 END", {FindAtom(*data_, {kCourt, full, hm(19)})->id});
        asked_.clear();
        rowsWhenAsked.clear();
        lists_.clear();
    };
    struct Case {
        bool yes;
        std::vector<QDate> booked;
        std::vector<QDate> refused;
    };
    const Case cases[] = {
        {true, {QDate(2025, 3, 4), QDate(2025, 3, 11), QDate(2025, 3, 18)}, {}},
        {false, {QDate(2025, 3, 4), QDate(2025, 3, 11)}, {QDate(2025, 3, 18)}},
    };
    for (const Case& c : cases) {
        reset();
        withoutInscription = c.yes;
        const SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
        EXPECT_EQ(asked_, (std::vector<int>{kMsgSeriesWaitingList, kMsgConfirmWithoutInscription})) << c.yes;
        EXPECT_EQ(rowsWhenAsked, (std::vector<int>{0, 0})) << c.yes;
        std::vector<QDate> booked, refused;
        for (const int line : r.lineIds) booked.push_back(field("resDate", line).toDate());
        for (const SeriesRefusal& x : r.refused) {
            refused.push_back(x.occurrence.date);
            EXPECT_EQ(x.message, kMsgConfirmWithoutInscription);
        }
        EXPECT_EQ(booked, c.booked) << c.yes;
        EXPECT_EQ(refused, c.refused) << c.yes;
        EXPECT_EQ(r.waiting, 1) << c.yes;
        if (!c.refused.empty()) {
            EXPECT_TRUE(lists_.back().value(0).startsWith("18.03.2025 19:00")) << lists_.back().value(0).toStdString();
        }
    }

    // Entitled on every occurrence: nothing to ask.
    reset();
    inscription(kFirst + 1, 50, 0);
    EXPECT_EQ(BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 12), member(kFirst + 1)), ui_, hooks_, now_).lineIds.size(),
              2u);
    EXPECT_TRUE(asked_.empty());

    // A group whose third member has no inscription: asked once; No keeps every evening
    // unwritten, Yes books them.
    const int g = group(3);
    const SeriesRequest team = tuesdays(kCourt, QDate(2025, 4, 1), QDate(2025, 4, 9), {1, 0, g, {}}, "");
    execSql(d(), "UPDATE Inscriptions SET EndDate = ? WHERE ClientID = ?", {QDate(2026, 1, 31), kFirst});
    for (const bool yes : {false, true}) {
        reset();
        withoutInscription = yes;
        const SeriesRunResult r = BookSeriesRun(*data_, team, ui_, hooks_, now_);
        EXPECT_EQ(asked_, std::vector<int>{kMsgConfirmWithoutInscription}) << yes;
        EXPECT_EQ(rowsWhenAsked, std::vector<int>{0}) << yes;
        EXPECT_EQ(r.lineIds.size(), yes ? 2u : 0u);
        EXPECT_EQ(r.refused.size(), yes ? 0u : 2u);
        for (const SeriesRefusal& x : r.refused) EXPECT_EQ(x.message, kMsgConfirmWithoutInscription);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE GroupID = ?", {g}), yes ? 8 : 0);
    }
}

// A group member the resource's age or gender limits refuse would refuse every evening: the
// series stops before anything is written, told once, the members refused listed. A member who
// has his own line on an evening keeps it and the group is booked around him.
TEST_P(SeriesBookingTest, AGroupsMembersLimitsStopTheSeriesAndOneOnTheSlotAlreadyKeepsHisLine) {
    const int g = group(3);
    const SeriesRequest team = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 12), {1, 0, g, {}}, "");
    struct Case {
        const char* what;
        const char* limit;
        int message;
    };
    const Case cases[] = {
        {"too young", "UPDATE Resourses SET AgeMin = 18, Gender = NULL WHERE ID = ?", kMsgAgeRefused},
        {"women only", "UPDATE Resourses SET AgeMin = NULL, Gender = 2 WHERE ID = ?", kMsgGenderRefused},
    };
    execSql(d(), "UPDATE Members SET BirthDate = ?, Sex = 0 WHERE Number = ?", {QDate(2012, 5, 1), kFirst + 1});
    execSql(d(), "UPDATE Members SET Sex = 1 WHERE Number IN (?, ?)", {kFirst, kFirst + 2});
    for (const Case& c : cases) {
        execSql(d(), c.limit, {kCourt});
        for (const bool book : {false, true}) {
            told_.clear();
            lists_.clear();
            const SeriesRunResult r = book ? BookSeriesRun(*data_, team, ui_, hooks_, now_) : CheckSeriesRun(*data_, team, ui_, now_.date());
            EXPECT_EQ(r.stopMessage, c.message) << c.what;
            ASSERT_EQ(told_.size(), 1u) << c.what;
            EXPECT_EQ(told_[0].first, c.message) << c.what;
            ASSERT_EQ(lists_.size(), 1u) << c.what;
            ASSERT_EQ(lists_[0].size(), 1) << c.what;
            EXPECT_TRUE(lists_[0][0].startsWith("M1 Al")) << lists_[0][0].toStdString();
            EXPECT_TRUE(asked_.empty());
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations"), 0) << c.what;
    }
    execSql(d(), "UPDATE Resourses SET AgeMin = NULL, Gender = NULL WHERE ID = ?", {kCourt});

    // The first member booked on 4 March on his own.
    const QDate own(2025, 3, 4);
    const int atom = atomOn(kCourt, own);
    const int ownLine = BookClient(*data_, {atom, kCourt, own, hm(19), 10, false}, kFirst, hooks_, now_).lineId;
    ASSERT_GT(ownLine, 0);
    const SeriesRunResult r = BookSeriesRun(*data_, team, ui_, hooks_, now_);
    ASSERT_EQ(r.lineIds.size(), 2u) << (r.refused.empty() ? 0 : r.refused[0].message);
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ?", {atom, kFirst}), 1);
    EXPECT_EQ(field("GroupID", ownLine).toInt(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND GroupID = ?", {atom, g}), 2);
    EXPECT_EQ(stored(atom), 3);
    EXPECT_EQ(CountBookedPlaces(*data_, atom), 3);
    const int next = FindAtom(*data_, {kCourt, QDate(2025, 3, 11), hm(19)})->id;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND GroupID = ?", {next, g}), 3);
    EXPECT_EQ(stored(next), 3);
}

// Unbooking a group's evening deletes its standing lines and keeps a cancelled one, which is
// history; the places are counted again.
TEST_P(SeriesBookingTest, UnbookingAGroupKeepsItsCancelledLines) {
    const int g = group(3);
    const SeriesRequest team = tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 5), {1, 0, g, {}}, "");
    ASSERT_EQ(BookSeriesRun(*data_, team, ui_, hooks_, now_).lineIds.size(), 1u);
    const int atom = FindAtom(*data_, {kCourt, QDate(2025, 3, 4), hm(19)})->id;
    const int cancelled = count("SELECT ID FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ?", {atom, kFirst + 1});
    ASSERT_TRUE(CancelSecondPlayers(*data_, cancelled, true, 0, standardGiveBackHooks(), now_).done);
    ASSERT_EQ(stored(atom), 2);
    told_.clear();
    EXPECT_EQ(UnbookSeriesRun(*data_, team, ui_, now_), 1);
    EXPECT_EQ(toldArgs(kMsgSeriesUnbookingsDone), QStringList{"1"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {atom}), 1);
    EXPECT_EQ(field("Status", cancelled).toInt(), srCANCELED);
    EXPECT_EQ(stored(atom), 0);
    EXPECT_EQ(CountBookedPlaces(*data_, atom), 0);
    // Only the cancelled line is left: nothing more to unbook.
    EXPECT_EQ(UnbookSeriesRun(*data_, team, ui_, now_), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {atom}), 1);
}

// The check reads the period's holidays, slots and places once, however many occurrences it
// has: a year of Tuesdays costs what a month does, and finds the same as one occurrence at a
// time.
TEST_P(SeriesBookingTest, TheCheckReadsThePeriodOnce) {
    execSql(d(), "INSERT INTO holidays (Dt) VALUES (?), (?)", {QDate(2025, 3, 11), QDate(2025, 5, 27)});
    for (const QDate& day : {QDate(2025, 3, 4), QDate(2025, 6, 3), QDate(2025, 9, 2)}) take(atomOn(kCourt, day), day, day.month() == 6 ? 9 : 2);
    UpdateAtom(*data_, FindAtom(*data_, {kCourt, QDate(2025, 9, 2), hm(19)})->id, {{"Status", rsBLOCKED}});
    const SeriesResource court = *ReadSeriesResource(*data_, kCourt);
    WeekTimes sel;
    sel[1] = {hm(19)};
    auto statements = [&](const QDate& to, SeriesCheck& c) {
        const qint64 before = statementCounts(d().connectionName()).executed;
        c = CheckSeries(*data_, court, 2, ExpandSeries(court, QDate(2025, 3, 1), to, sel));
        return statementCounts(d().connectionName()).executed - before;
    };
    SeriesCheck month, year;
    const qint64 few = statements(QDate(2025, 3, 31), month);
    const qint64 many = statements(QDate(2025, 12, 31), year);
    EXPECT_EQ(few, many);
    EXPECT_LE(many, 3);
    std::vector<SeriesOccurrence> notPossible;
    for (const SeriesOccurrence& o : ExpandSeries(court, QDate(2025, 3, 1), QDate(2025, 12, 31), sel))
        if (!IsNotHoliday(*data_, o.date) || !CanBookOccurrence(*data_, court, 2, o)) notPossible.push_back(o);
    EXPECT_EQ(year.notPossible, notPossible);
    EXPECT_EQ(year.notPossible.size(), 4u);  // two holidays, nine of ten taken, blocked
    EXPECT_EQ(year.holidays.size(), 2u);
    EXPECT_EQ(year.possible.size() + year.notPossible.size(), 44u);
}

// A member's series reads what its occurrences share once (the resource, its limits and prices,
// his entitlement today): each further occurrence costs the same few statements, on a slot it
// makes (his entitlement on the date, his row held, the slot made with his places, his line) and
// on one it finds (the slot held, his line looked for on it and his places claimed besides).
TEST_P(SeriesBookingTest, AMemberSeriesReadsWhatItsOccurrencesShareOnce) {
    SeriesUi ui;
    ui.showNotBooked = [](const QStringList&, bool) { return true; };
    auto statements = [&](const QDate& from, const QDate& to, int who, size_t& lines) {
        const qint64 before = statementCounts(d().connectionName()).executed;
        lines = BookSeriesRun(*data_, tuesdays(kCourt, from, to, member(who)), ui, {}, now_).lineIds.size();
        return statementCounts(d().connectionName()).executed - before;
    };
    size_t month = 0, half = 0, again = 0, monthAgain = 0;
    const qint64 few = statements(QDate(2025, 3, 1), QDate(2025, 3, 31), kFirst, month);        // 4 new slots
    const qint64 many = statements(QDate(2025, 4, 1), QDate(2025, 6, 30), kFirst + 1, half);    // 13 new slots
    const qint64 found = statements(QDate(2025, 4, 1), QDate(2025, 6, 30), kFirst + 2, again);  // the same 13 slots
    const qint64 fewFound = statements(QDate(2025, 3, 1), QDate(2025, 3, 31), kFirst + 3, monthAgain);  // the 4 slots of March
    ASSERT_EQ(month, 4u);
    ASSERT_EQ(half, 13u);
    ASSERT_EQ(again, 13u);
    ASSERT_EQ(monthAgain, 4u);
    // Each date more on slots the series makes, and on slots it finds.
    EXPECT_LE(double(many - few) / 9, 8.5);
    EXPECT_LE(double(found - fewFound) / 9, 8.5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE ResID = ? AND CliNum IN (?, ?, ?, ?)",
                    {kCourt, kFirst, kFirst + 1, kFirst + 2, kFirst + 3}),
              34);
}

// A member who holds a line on one date of his series keeps it and gets no second one there; the
// other dates are booked, each slot's places counted once.
TEST_P(SeriesBookingTest, AMemberWithALineOnOneDateIsBookedOnTheOthers) {
    SeriesUi ui;
    ui.showNotBooked = [](const QStringList&, bool) { return true; };
    const QDate held(2025, 3, 11);
    const int atom = atomOn(kCourt, held);
    ASSERT_GT(BookClient(*data_, {atom, kCourt, held, hm(19), 10, false}, kFirst, {}, now_).lineId, 0);
    const SeriesRunResult r = BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 31), member(kFirst)), ui, {}, now_);
    EXPECT_EQ(r.lineIds.size(), 3u);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].occurrence.date, held);
    EXPECT_EQ(r.refused[0].message, kMsgAlreadyBooked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliNum = ?", {atom, kFirst}), 1);
    EXPECT_EQ(stored(atom), 1);
}

// Two desks booking the last place of an evening by series: one line.
TEST_P(SeriesBookingTest, TwoDesksBookingTheLastPlaceBySeriesFillItOnce) {
    for (int round = 0; round < 4; ++round) {
        const QDate day = QDate(2025, 3, 4).addDays(7 * round);
        const int atom = atomOn(kCourt, day);
        take(atom, day, 9);
        std::atomic<int> booked{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            SeriesUi ui;
            ui.showNotBooked = [](const QStringList&, bool) { return true; };
            const SeriesRequest rq = tuesdays(kCourt, day, day, member(kFirst + desk));
            booked += static_cast<int>(BookSeriesRun(data, rq, ui, {}, now_).lineIds.size());
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(booked, 1) << round;
        EXPECT_EQ(CountBookedPlaces(*data_, atom), 10) << round;
        EXPECT_EQ(stored(atom), 10) << round;
    }
}

// The client rules refusing without a message of theirs (a club-card court, no cash session open
// at this point of sale) list the occurrence with their own message, not as a No to 168; a
// member's and a group's occurrence alike, nothing written.
TEST_P(SeriesBookingTest, ARefusalOfTheRulesWithoutAMessageIsListedWithItsOwn) {
    ws().UseCliResRules = true;
    ws().MoneyCliResRules = false;
    ws().MaxCredit = 50;  // the card may pay it
    ws().Pos = 1;
    execSql(d(), "UPDATE Resourses SET ClubcardRes = ? WHERE ID = ?", {true, kCourt});
    hooks_.payByClubCard = [](TData&, int, int, int, Money) { return true; };
    hooks_.cashSessionOpen = [](TData&, int) { return false; };
    const int g = group(2);
    struct Case {
        const char* what;
        SeriesClient client;
        QString qty;
    };
    const Case cases[] = {{"a member", member(kFirst + 3), "1"}, {"a group", {1, 0, g, {}}, ""}};
    for (const Case& c : cases) {
        const SeriesRunResult r = BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 12), c.client, c.qty), ui_, hooks_, now_);
        EXPECT_TRUE(r.lineIds.empty()) << c.what;
        ASSERT_EQ(r.refused.size(), 2u) << c.what;
        for (const SeriesRefusal& x : r.refused) EXPECT_EQ(x.message, kMsgClientRulesCouldNotPay) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0) << c.what;
        for (const QDate& day : {QDate(2025, 3, 4), QDate(2025, 3, 11)}) EXPECT_EQ(stored(atomOn(kCourt, day)), 0) << c.what;
    }
    // With the session open the same series is booked.
    hooks_.cashSessionOpen = [](TData&, int pos) { return pos == 1; };
    EXPECT_EQ(BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 12), member(kFirst + 3)), ui_, hooks_, now_).lineIds.size(),
              2u);
}

// A day visitor booked for today by a series goes on his guest table on any resource (here one
// of no racket group); an occurrence of another day does not.
TEST_P(SeriesBookingTest, ADayVisitorOfTodayGoesOnHisGuestTableOnAnyResource) {
    ws().AutoCreateGuestsTables = true;
    std::vector<int> onTable;
    hooks_.addToGuestTable = [&](TData&, int lineId) { onTable.push_back(lineId); };
    const QDate today = now_.date();
    SeriesRequest rq = tuesdays(kOpen, today, today.addDays(1), {2, 0, 0, {7, "Guest", "0612", 0}}, "1");
    rq.selected = {};
    rq.selected[today.dayOfWeek() - 1] = {hm(19)};
    rq.selected[today.addDays(1).dayOfWeek() - 1] = {hm(19)};
    const SeriesRunResult r = BookSeriesRun(*data_, rq, ui_, hooks_, now_);
    ASSERT_EQ(r.lineIds.size(), 2u);
    EXPECT_EQ(field("resDate", r.lineIds[0]).toDate(), today);
    EXPECT_EQ(onTable, std::vector<int>{r.lineIds[0]});
}

// The minutes the client rules take for a series' line are logged in the member's own language,
// a single member's and each group member's.
TEST_P(SeriesBookingTest, TheMinuteCardReasonIsInTheMembersLanguage) {
    ws().UseCliResRules = true;
    ws().MinCardMaxCredit = 50;
    execSql(d(), "DELETE FROM Messages WHERE ID = ?", {kMsgMinuteCardReason});
    execSql(d(), "INSERT INTO Messages (ID, English, Dutch) VALUES (?, 'Reservation %1', 'Reservering %1')", {kMsgMinuteCardReason});
    invalidateTexts();
    execSql(d(), "UPDATE Members SET NativeLang = 2");  // Dutch; the desk reads English
    const int g = group(2);
    const SeriesRunResult one =
        BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 5), member(kFirst + 4)), ui_, hooks_, now_);
    ASSERT_EQ(one.lineIds.size(), 1u) << (one.refused.empty() ? 0 : one.refused[0].message);
    const SeriesRunResult team = BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 3, 6), QDate(2025, 3, 12), {1, 0, g, {}}, ""), ui_, hooks_, now_);
    ASSERT_EQ(team.lineIds.size(), 1u) << (team.refused.empty() ? 0 : team.refused[0].message);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard"), 3);
    QSqlQuery q = execSql(d(), "SELECT Reason FROM MinuteCard ORDER BY ID");
    while (q.next()) EXPECT_EQ(q.value(0).toString(), "19:00 Reservering Court 1");
    invalidateTexts();
}

// The series looks up a member's entitlement for the whole day: an inscription whose weekly
// window opens after the occurrence's start entitles him that day, a single member and a group's
// member alike.
TEST_P(SeriesBookingTest, TheEntitlementIsTheWholeDays) {
    const int mine = inscription(kFirst, 50, 0);
    execSql(d(), "INSERT INTO inscrDetails (SubscrID, ClientID, WeekDay, Visit, StartTime, EndTime) VALUES (?, ?, 2, 1, ?, ?)",
            {mine, kFirst, QTime(20, 0), QTime(22, 0)});
    const SeriesRunResult one = BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 3, 1), QDate(2025, 3, 5), member(kFirst)), ui_, hooks_, now_);
    ASSERT_EQ(one.lineIds.size(), 1u);
    EXPECT_EQ(field("SubscrID", one.lineIds[0]).toInt(), mine);
    EXPECT_EQ(field("Status", one.lineIds[0]).toInt(), srRESERVEDINSCR);

    const int g = group(2);
    const SeriesRunResult team = BookSeriesRun(*data_, tuesdays(kCourt, QDate(2025, 3, 6), QDate(2025, 3, 12), {1, 0, g, {}}, ""), ui_, hooks_, now_);
    ASSERT_EQ(team.lineIds.size(), 1u) << (team.refused.empty() ? 0 : team.refused[0].message);
    EXPECT_EQ(count("SELECT SubscrID FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND resDate = ?", {kFirst, QDate(2025, 3, 11)}), mine);
}

VELDESK_INSTANTIATE_ENGINES(SeriesBookingTest);
