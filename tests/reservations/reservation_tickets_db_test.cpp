// The reservation tickets: which ticket each caller prints, what the booking, desk, kiosk and
// overview tickets say, the photo of the line's own client, and letter template 1000 merged for
// the line (tests/reservations/reservation_tickets_gui_test.cpp: drawn on the ticket's paper).
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "reservations/kiosk_bookings.h"
#include "reservations/reservation_tickets.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"


using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2027, 3, 2);
const QDateTime kNow(kDay, QTime(9, 0));

class ReservationTicketsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Squash')");
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name) VALUES (6, 1, 'Court 1')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (31, 'Ann', 'Roos')");
        const int atom = EnsureAtom(*data_, {6, kDay, QTime(18, 0)}, QTime(19, 0), 4);
        member_ = addLine(atom, 0, 31, "Roos Ann");
        visitor_ = addLine(atom, 2, 0, "Gast Vera");
    }
    int addLine(int atom, int cliType, int cliNum, const QString& name) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, "
                     "Bookdate, BookTime) VALUES (?, 6, ?, '18:00:00', ?, ?, ?, 1, 0, ?, '08:30:00')",
                {atom, kDay, cliType, cliNum, name, kDay.addDays(-1)});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    static QString value(const FitnessTicket& t, int caption) {
        for (const auto& [label, v] : t.mainBand)
            if (label == GetCaption(caption) + " :") return v;
        return "<none>";
    }
    int member_ = 0, visitor_ = 0;
};

}  // namespace

// The ticket button of the booking dialog prints the template only for a member line with
// ConfTemplate on; the kiosk prints it for every line with ConfTemplate on.
TEST_P(ReservationTicketsTest, EachCallerGetsItsTicket) {
    struct Case {
        bool confTemplate;
        int cliType;
        ReservationTicketKind dialog, kiosk;
    };
    const Case cases[] = {
        {false, 0, ReservationTicketKind::Desk, ReservationTicketKind::Kiosk},
        {true, 0, ReservationTicketKind::Template, ReservationTicketKind::Template},
        {true, 2, ReservationTicketKind::Desk, ReservationTicketKind::Template},
        {true, 1, ReservationTicketKind::Desk, ReservationTicketKind::Template},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cliType);
        EXPECT_EQ(LineTicketKind(c.confTemplate, c.cliType), c.dialog);
        EXPECT_EQ(KioskTicketKind(c.confTemplate), c.kiosk);
    }
    EXPECT_EQ(LineTicketKindOf(*data_, member_, true), ReservationTicketKind::Template);
    EXPECT_EQ(LineTicketKindOf(*data_, visitor_, true), ReservationTicketKind::Desk);
}

// The booking ticket names the resource it is given (the kiosk's: the line's own), has no
// confirmation title nor booking group, and with the dues on the client's amount due: his
// memberships' and his inscriptions' (through the hook billing fills), none asked for a visitor.
TEST_P(ReservationTicketsTest, TheBookingTicketCarriesTheResourceAndTheLinesClientsDues) {
    int asked = 0;
    data_->hooks().get<ReservationTicketHooks>().inscriptionsDue = [&asked](const TData&, int member, const QDate& today) {
        ++asked;
        EXPECT_EQ(member, 31);
        EXPECT_EQ(today, kDay);
        return Money::fromString("12.50");
    };
    const FitnessTicket t = BuildBookingTicket(*data_, member_, "Court from the dialog", true, kNow);
    EXPECT_EQ(value(t, 721), "Court from the dialog");
    EXPECT_EQ(value(t, 378), "Roos Ann");
    EXPECT_TRUE(value(t, 739).endsWith("18:00"));
    EXPECT_TRUE(value(t, 203).endsWith("08:30"));
    for (const auto& [label, v] : t.mainBand) {
        EXPECT_NE(label, GetCaption(939));
        EXPECT_NE(v, "Squash");
    }
    ASSERT_EQ(t.visitsBand.size(), 1u);
    EXPECT_EQ(t.visitsBand[0].first, GetCaption(1449));
    EXPECT_EQ(t.visitsBand[0].second, FormatMoneyEuroSuffix(12.5));
    EXPECT_EQ(asked, 1);

    const FitnessTicket kiosk = BuildBookingTicket(*data_, visitor_, QString(), true, kNow);
    EXPECT_EQ(value(kiosk, 721), "Court 1");
    EXPECT_EQ(kiosk.visitsBand[0].second, FormatMoneyEuroSuffix(0));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(BuildBookingTicket(*data_, member_, "Court 1", false, kNow).visitsBand.empty());
}

// The desk's ticket names the resource and its booking group under the confirmation title; the
// kiosk's the room and activity of its list's row. With PhotoOnResTicket a member line carries
// its own member's photo band (there even without a photo file), stretched to it; a visitor's
// or a group's line none.
TEST_P(ReservationTicketsTest, DeskAndKioskTicketsAndThePhotoOfTheLinesClient) {
    const FitnessTicket desk = BuildDeskTicket(*data_, member_, kNow);
    ASSERT_FALSE(desk.mainBand.empty());
    EXPECT_EQ(desk.mainBand[0].first, GetCaption(939));
    EXPECT_EQ(value(desk, 721), "Court 1");
    EXPECT_EQ(desk.mainBand[3].second, "Squash");

    KioskBookingRow row;
    row.ID = member_;
    row.Room = "Hall 2";
    row.ActName = "Spinning";
    const FitnessTicket kiosk = BuildKioskTicket(*data_, member_, &row, kNow);
    EXPECT_EQ(value(kiosk, 721), "Hall 2");
    EXPECT_EQ(kiosk.mainBand[3].second, "Spinning");
    EXPECT_EQ(value(BuildKioskTicket(*data_, member_, nullptr, kNow), 721), "Court 1");

    EXPECT_TRUE(desk.photoPath.isEmpty());
    ws().PhotoOnResTicket = true;
    data_->PhotosDir = "/nowhere/photos/";
    EXPECT_EQ(BuildDeskTicket(*data_, member_, kNow).photoPath, "/nowhere/photos/31.jpg");
    EXPECT_TRUE(BuildDeskTicket(*data_, visitor_, kNow).photoPath.isEmpty());
    // A client group's line keeps the group's number in CliNum: no member's photo for it.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (7, 'Piet', 'Vos')");
    const int group = addLine(scalar(d(), "SELECT AtomID FROM ReservDetails WHERE ID = ?", {member_}).toInt(), 1, 7, "Team 7");
    EXPECT_TRUE(BuildDeskTicket(*data_, group, kNow).photoPath.isEmpty());
    EXPECT_TRUE(BuildBookingTicket(*data_, group, QString(), false, kNow).photoPath.isEmpty());
    EXPECT_TRUE(BuildDeskTicket(*data_, member_, kNow).stretchPhoto);
    EXPECT_GT(fitnessTicketHeightMm(BuildDeskTicket(*data_, member_, kNow)), 0);
}

// The overview's ticket lists the client's bookings from today on that are not cancelled, latest
// first; with none left, only his name.
TEST_P(ReservationTicketsTest, TheOverviewTicketListsTheComingBookingsLatestFirst) {
    const std::vector<OverviewTicketRow> rows = {
        {kDay, QTime(10, 0), "Squash", "Court 1", 0},
        {kDay.addDays(-1), QTime(10, 0), "Squash", "Court 1", 0},
        {kDay.addDays(3), QTime(9, 0), "Squash", "Court 2", 2},
        {kDay.addDays(2), QTime(8, 0), "Tennis", "Court 5", 1},
        {kDay, QTime(18, 0), "Squash", "Court 3", 3},
    };
    const FitnessTicket t = BuildOverviewTicket("Roos Ann", rows, kDay, kNow);
    ASSERT_EQ(t.mainBand.size(), 4u);
    EXPECT_EQ(t.mainBand[0].first, "Roos Ann");
    EXPECT_EQ(t.mainBand[1].second, "Tennis Court 5");
    EXPECT_EQ(t.mainBand[2].second, "Squash Court 3");
    EXPECT_EQ(t.mainBand[3].second, "Squash Court 1");
    EXPECT_TRUE(t.mainBand[3].first.endsWith("10:00"));

    const FitnessTicket past = BuildOverviewTicket("Roos Ann", {rows[1]}, kDay, kNow);
    ASSERT_EQ(past.mainBand.size(), 1u);
    EXPECT_EQ(past.mainBand[0].first, "Roos Ann");
}

VELDESK_INSTANTIATE_ENGINES(ReservationTicketsTest);
