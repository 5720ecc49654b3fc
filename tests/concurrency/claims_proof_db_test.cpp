// The club's limited things under several desks at once. Two to eight desks, each on a thread
// with its own data module, work random sequences through the functions the desk and the
// screens call: "+client" (a member booked onto a slot), one place more on a line, a slot booked
// whole, a cancel, a move on the court grid, the check-in of a booking at the desk and at the
// gate, a member's pass at the gate and at the desk, the renewal run, the hand-out of a
// membership's product and the save of an activity's weekly schedule. After every round the
// claims are checked straight from the tables:
// - every slot's places taken stay within its QtyMax, and its stored count (QtyBooked) is the
//   count of its lines;
// - each booking is checked in at most once: a member's booking check-ins (visit details) are
//   his lines that came, and his booking visit row of a day is one; each member's pass counts
//   one visit a day whichever desk or gate took it;
// - no member holds two lines on one slot;
// - a product's stock is its start less what is handed out;
// - each inscription is renewed at most once, and one on hold never;
// - no waiting-list line or booking line points at a slot that is gone.
// A refusal (slot full, already booked, re-entry too soon, ...) is an outcome like any other; an
// exception a desk meets is a failure. Nothing is tried again: the desk's screens show a database
// error (a busy SQLite or a deadlock included) and leave it to the user.
// VELDESK_CONCURRENCY_SEED fixes each desk's sequence (default below; the threads' interleaving
// is the machine's), VELDESK_CONCURRENCY_SECONDS bounds the run; a failure prints the seed and
// what every desk did in the rounds before.
#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "desk/gate_passes.h"
#include "desk/manual_access.h"
#include "desk/visits.h"
#include "memberships/inscription_records.h"
#include "memberships/inscription_renewal.h"
#include "memberships/inscriptions.h"
#include "memberships/membership_lookups.h"
#include "reservations/booking_cancel.h"
#include "reservations/checkin_reservation.h"
#include "reservations/court_grid_actions.h"
#include "reservations/member_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_generation.h"
#include "resources/slot_places.h"
#include "tests/support/desk_rounds.h"
#include "tests/support/test_db.h"

#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace vd;
using namespace vd::test;

namespace {

constexpr quint32 kDefaultSeed = 20261227;
constexpr int kDefaultSeconds = 3;
constexpr int kMinRounds = 4;
constexpr size_t kRoundsReported = 6;
constexpr int kUser = 7;

// The booking group and its courts: slots of 1, 2 and 3 places, a hall booked whole (4 places)
// and an activity whose slots its weekly schedule makes (2 places).
constexpr int kGroup = 1;
constexpr int kClientGroup = 7;
constexpr int kCourt1 = 11, kCourt2 = 12, kClass = 13, kHall = 14, kYoga = 15;
constexpr int kCourts[] = {kCourt1, kCourt2, kClass, kHall};
constexpr int kBookingMembers[] = {21, 22, 23, 24, 25, 26, 27, 28};
constexpr int kPassMembers[] = {41, 42, 43, 44};
constexpr int kRenewalClientsAtStart = 6;
constexpr int kFirstRenewalClient = 300;
constexpr int kStockAtStart = 1000;
constexpr int kMemberships = 4;

// The places the claims count on a slot: the one function that owns the count.
int placesTakenOn(const TData& data, int atomId) { return CountBookedPlaces(data, atomId); }

quint32 seedOfRun() {
    bool ok = false;
    const uint seed = qEnvironmentVariable("VELDESK_CONCURRENCY_SEED").toUInt(&ok);
    return ok ? quint32(seed) : kDefaultSeed;
}

int secondsOfRun() {
    bool ok = false;
    const int seconds = qEnvironmentVariable("VELDESK_CONCURRENCY_SECONDS").toInt(&ok);
    return ok && seconds > 0 ? seconds : kDefaultSeconds;
}

std::string str(const QVariant& v) { return v.toString().toStdString(); }

// What the desks share, fixed by the fixture.
struct Club {
    QDate slotDay;           // the day of the bookable slots
    QDateTime bookingNow;    // when the desks book and cancel (the day before the slots)
    QDate renewalDay;        // the renewal runs of that day
    QDate passBase;          // a round's passes are on passBase + round
    int towel = 0;
    std::vector<int> memberships;
    std::map<int, int> passInscription;  // pass member -> his inscription
    std::vector<ScheduleOccurrence> yogaWeek;  // the occurrences a schedule save picks from
};

// The moment the desk checks a booking in: before the slots of the day.
QDateTime checkinMoment(const Club& club) { return QDateTime(club.slotDay, QTime(9, 0)); }

// One desk: its connection, its random numbers and what it did.
class Desk {
public:
    Desk(TData& data, const Club& club, int round, quint32 seed, std::vector<std::string>& log)
        : data_(data), club_(club), round_(round), rng_(seed), log_(log) {}

    void work(int operations) {
        for (int i = 0; i < operations; ++i) one();
    }

private:
    using Op = void (Desk::*)();
    struct Operation {
        const char* name;
        Op run;
    };

    void one() {
        static const Operation ops[] = {
            {"one place more", &Desk::placeMore},
            {"+client", &Desk::plusClient},
            {"whole slot", &Desk::wholeSlot},
            {"cancel", &Desk::cancel},
            {"move", &Desk::move},
            {"check-in of a booking", &Desk::checkinBooking},
            {"gate pass of a booking", &Desk::gateBooking},
            {"gate pass", &Desk::gatePass},
            {"desk pass", &Desk::deskPass},
            {"renewal run", &Desk::renewal},
            {"hand-out", &Desk::handOut},
            {"schedule save", &Desk::scheduleSave},
        };
        const Operation& op = ops[pick(std::size(ops))];
        current_ = op.name;
        try {
            (this->*op.run)();
        } catch (const DbError& e) {
            note("threw on " + e.sql().left(160).toStdString());  // runOnDesks records the error's text
            throw;
        } catch (...) {
            note("threw");
            throw;
        }
    }

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    template <size_t N>
    int anyOf(const int (&values)[N]) {
        return values[pick(N)];
    }
    void note(const std::string& what) { log_.push_back(current_ + ": " + what); }

    // A random slot of the resources (0: any bookable one); nothing when there is none.
    std::optional<BookingSlot> slotOf(int resId = 0) {
        std::vector<int> ids;
        QSqlQuery q = resId ? execSql(data_.database(), "SELECT ID FROM Reservations WHERE ResID = ? ORDER BY ID", {resId})
                            : execSql(data_.database(), "SELECT ID FROM Reservations ORDER BY ID");
        while (q.next()) ids.push_back(q.value(0).toInt());
        if (ids.empty()) return std::nullopt;
        const std::optional<AtomRow> atom = ReadAtom(data_, ids[pick(ids.size())]);
        if (!atom) return std::nullopt;
        return BookingSlot{atom->id, atom->resId, atom->date, atom->start, atom->qtyMax, false};
    }
    // A random booking line that is not cancelled or replaced; a client group's own line only
    // with `groupLines` (the cancel), `reservedOnly` one that has not come yet (as the desk
    // cancels, moves or adds a place), `courtsOnly` one on a court. 0 when there is none.
    // A line to act on; `ownLines` leaves out the lines of members who came with a client group
    // (a group is cancelled with them, before any came).
    int lineOf(bool reservedOnly = false, bool courtsOnly = false, bool groupLines = false, bool ownLines = false) {
        std::vector<int> ids;
        QSqlQuery q = execSql(data_.database(),
                              QStringLiteral("SELECT ID FROM ReservDetails WHERE Status NOT IN (?, ?, ?, ?) AND CliType <> ?%1%2 ORDER BY ID")
                                  .arg(courtsOnly ? QStringLiteral(" AND ResID <> ?") : QString(),
                                       ownLines ? QStringLiteral(" AND COALESCE(GroupID, 0) = 0") : QString()),
                              QVariantList{srCANCELED, srREPLACED, reservedOnly ? srCAME : srCANCELED, reservedOnly ? srCAMEINSCR : srCANCELED,
                                           groupLines ? -1 : rtGROUP} +
                                  (courtsOnly ? QVariantList{kYoga} : QVariantList{}));
        while (q.next()) ids.push_back(q.value(0).toInt());
        return ids.empty() ? 0 : ids[pick(ids.size())];
    }
    static std::string slotText(const BookingSlot& s) {
        return "slot " + std::to_string(s.atomId) + " (resource " + std::to_string(s.resId) + " " + s.start.toString().toStdString() + ")";
    }
    static std::string outcomeText(const MemberBookingOutcome& o) {
        if (o.booked()) return "line " + std::to_string(o.lineId) + " of " + std::to_string(o.places) + " places";
        if (o.waitLineId) return "waiting line " + std::to_string(o.waitLineId);
        return "refused " + std::to_string(o.message);
    }
    static MemberBookingHooks bookingHooks() {
        MemberBookingHooks hooks = standardMemberBookingHooks();
        hooks.confirm = [](int, const QStringList&) { return true; };  // the user says Yes (waiting list, no inscription)
        return hooks;
    }

    // The quantity button of a line in the booking dialog.
    void placeMore() {
        const int line = lineOf(true);
        if (!line) return note("no line");
        const std::optional<AtomRow> atom =
            ReadAtom(data_, scalar(data_.database(), "SELECT AtomID FROM ReservDetails WHERE ID = ?", {line}).toInt());
        if (!atom) return note("line " + std::to_string(line) + ": no slot");
        const BookingSlot slot{atom->id, atom->resId, atom->date, atom->start, atom->qtyMax, false};
        note("line " + std::to_string(line) + " on " + slotText(slot) + ": message " + std::to_string(AddPlaceToLine(data_, slot, line)));
    }
    void plusClient() {
        const auto slot = slotOf();
        if (!slot) return note("no slot");
        const int member = anyOf(kBookingMembers);
        note("member " + std::to_string(member) + " on " + slotText(*slot) + ": " +
             outcomeText(AddMemberToSlot(data_, *slot, member, bookingHooks(), club_.bookingNow)));
    }
    void wholeSlot() {
        const auto slot = slotOf(kHall);
        if (!slot) return note("no slot");
        const int member = anyOf(kBookingMembers);
        note("member " + std::to_string(member) + " on " + slotText(*slot) + ": " +
             outcomeText(AddMemberToSlot(data_, *slot, member, bookingHooks(), club_.bookingNow)));
    }
    void cancel() {
        const int line = lineOf(true, false, true);
        if (!line) return note("no line");
        // A client group is cancelled with its members' lines: the desk does it before any of
        // them came.
        if (scalar(data_.database(),
                   "SELECT COUNT(*) FROM ReservDetails g JOIN ReservDetails m ON m.AtomID = g.AtomID AND m.GroupID = g.GroupID "
                   "WHERE g.ID = ? AND g.CliType = ? AND m.Status IN (?, ?)",
                   {line, rtGROUP, srCAME, srCAMEINSCR})
                .toInt() > 0)
            return note("line " + std::to_string(line) + ": its group came");
        CancelRequest request;
        request.lineId = line;
        // Marked, not deleted: a line cancelled after it came stays to be counted with its visit.
        request.sender = CancelSender::ListDelete;
        request.now = club_.bookingNow;
        const CancelResult r = CancelBookingLine(data_, request);
        note("line " + std::to_string(line) + ": kind " + std::to_string(int(r.kind)) + ", " + std::to_string(r.placesFreed) + " places freed");
    }
    void move() {
        const int line = lineOf(true, true);
        if (!line) return note("no line");
        const QVariant atom = scalar(data_.database(), "SELECT AtomID FROM ReservDetails WHERE ID = ?", {line});
        const std::optional<AtomRow> source = ReadAtom(data_, atom.toInt());
        const auto target = slotOf(anyOf(kCourts));
        if (!source || !target) return note("line " + std::to_string(line) + ": no slot");
        const CourtMoveResult r = MoveCourtSlot(data_, {source->resId, source->date, source->start}, CourtMoveMode::Line, line,
                                                {target->resId, target->date, target->start}, QTime(1, 0));
        note("line " + std::to_string(line) + " to " + slotText(*target) + ": message " + std::to_string(r.message) + ", " +
             std::to_string(r.moved) + " moved");
    }
    void checkinBooking() {
        const int line = lineOf(false, false, false, true);
        if (!line) return note("no line");
        note("line " + std::to_string(line) + ": " + (CheckinReservation(data_, line, {}, checkinMoment(club_)) ? "checked in" : "not"));
    }
    void gateBooking() {
        const int line = lineOf(false, false, false, true);
        if (!line) return note("no line");
        const int member = scalar(data_.database(), "SELECT CliNum FROM ReservDetails WHERE ID = ?", {line}).toInt();
        const int code = ProcessGateVisit(data_, GatePass{member, -line, false, std::nullopt, checkinMoment(club_)}, standardGateHooks());
        note("line " + std::to_string(line) + " member " + std::to_string(member) + ": code " + std::to_string(code));
    }
    QDateTime passMoment() const { return QDateTime(club_.passBase.addDays(round_), QTime(12, 0)); }
    void gatePass() {
        const int member = anyOf(kPassMembers);
        const int code = ProcessGateVisit(data_, GatePass{member, 0, false, club_.passInscription.at(member), passMoment()}, standardGateHooks());
        note("member " + std::to_string(member) + ": code " + std::to_string(code));
    }
    void deskPass() {
        const int member = anyOf(kPassMembers);
        DeskCheckin c;
        c.memberNumber = member;
        c.source = DeskSource::Inscription;
        c.selectedId = club_.passInscription.at(member);
        c.visitDate = passMoment().date();
        c.now = passMoment();
        const DeskCheckinResult r = RunDeskCheckin(data_, c, standardDeskCheckinHooks(kUser));
        note("member " + std::to_string(member) + ": " + (r.done ? "done" : "not done") + (r.counted ? ", counted" : "") + ", message " +
             std::to_string(r.message));
    }
    void renewal() {
        RenewalRequest request;
        request.Date = request.today = club_.renewalDay;
        const RenewalResult r = RenewInscriptions(data_, request, ws(), standardRenewalHooks(data_, ws()));
        note(std::to_string(r.selected) + " selected, " + std::to_string(r.newInscriptions) + " made");
    }
    void handOut() {
        const int membership = club_.memberships[pick(club_.memberships.size())];
        const bool give = pick(3) != 0;
        const bool done = give ? HandOutProduct(data_, membership, club_.towel, club_.bookingNow.date())
                               : TakeBackProduct(data_, membership, club_.towel);
        note(std::string(give ? "handed out" : "taken back") + " on membership " + std::to_string(membership) + ": " + (done ? "done" : "nothing"));
    }
    void scheduleSave() {
        std::vector<ScheduleOccurrence> week;
        for (const ScheduleOccurrence& o : club_.yogaWeek)
            if (pick(2)) week.push_back(o);
        const ScheduleSaveResult r = SaveWeeklySchedule(data_, kYoga, week, club_.bookingNow.date());
        note(std::to_string(week.size()) + " occurrences: " + std::to_string(r.atomsRemoved) + " slots removed, " + std::to_string(r.atomsMade) +
             " made");
    }

    TData& data_;
    const Club& club_;
    int round_;
    std::mt19937 rng_;
    std::vector<std::string>& log_;
    std::string current_;
};

class ClaimsProofTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        preloadTexts();  // the desks' threads read the texts the program's data module loaded
        CurrentUser().Number = kUser;
        ws().OpenDoorMin = 24 * 60;     // a second pass of the day is a re-entry refused at the gate
        ws().SubtractFromFitness = 24;  // and a second check-in of the day at the desk is not counted
        const QDate today = QDate::currentDate();
        club_.slotDay = today.addDays(1);
        club_.bookingNow = QDateTime(today, QTime(8, 0));
        club_.renewalDay = QDate(2024, 1, 25);
        club_.passBase = QDate(2020, 1, 1);

        // The courts and the activity, free of charge so that every booking can be paid.
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Courts', ?, ?, ?)",
                {kGroup, false, false, false});
        const struct { int id; const char* name; int places; bool whole; } courts[] = {
            {kCourt1, "Court 1", 1, false}, {kCourt2, "Court 2", 2, false}, {kClass, "Class", 3, false}, {kHall, "Hall", 4, true}};
        for (const auto& c : courts) {
            execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                         "ClubcardRes, ResComplete) VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, ?)",
                    {c.id, c.name, kGroup, c.places, false, c.whole});
            for (int hour = 10; hour <= 12; ++hour)
                EnsureAtom(*data_, {c.id, club_.slotDay, QTime(hour, 0)}, QTime(hour + 1, 0), c.places);
        }
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete, IsActivity, Startdate, EndDate) VALUES (?, 'Yoga', ?, 2, 0, 0, 0, 0, ?, ?, ?, ?, ?)",
                {kYoga, kGroup, false, false, true, club_.slotDay, club_.slotDay});
        const int weekday = WeekdayIndex(club_.slotDay);
        club_.yogaWeek = {{weekday, QTime(9, 0), QTime(10, 0)}, {weekday, QTime(18, 0), QTime(19, 0)}, {weekday, QTime(19, 0), QTime(20, 0)}};
        SaveWeeklySchedule(*data_, kYoga, club_.yogaWeek, today);

        for (const int member : kBookingMembers)
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {member});
        // A client group on the class at noon: its own line and the lines of the two members who
        // come with it, which alone take places.
        {
            const std::optional<AtomRow> noon = FindAtom(*data_, {kClass, club_.slotDay, QTime(12, 0)});
            const auto groupLine = [&](int cliType, int cliNum, int places) {
                InsertBookingLine(*data_, {{"AtomID", noon->id}, {"CliType", cliType}, {"CliNum", cliNum}, {"ResID", kClass},
                                           {"resDate", club_.slotDay}, {"StartTime", QTime(12, 0)}, {"QtyBooked", places},
                                           {"GroupID", kClientGroup}, {"ResType", 4}});
            };
            groupLine(rtGROUP, kClientGroup, 2);
            groupLine(0, kBookingMembers[6], 1);
            groupLine(0, kBookingMembers[7], 1);
            Transaction tx(data_->database());
            RecountAtomPlaces(*data_, noon->id);
            tx.commit();
        }

        // Members who pass the gate and the desk, each on an open fitness inscription.
        const int fitness = insertRow(*data_, "InscrTypes", {{"Name", "Fitness"}, {"FitnAct", true}}).toInt();
        for (const int member : kPassMembers) {
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, Status, Amount) VALUES (?, 'Ann', 'Lee', 1, 0, ?, 0, 0)",
                    {member, QDate(1990, 1, 1)});
            club_.passInscription[member] = insertRow(*data_, "Inscriptions",
                                                      {{"ClientID", member}, {"SubscrID", fitness}, {"Status", 1}, {"VisitsDone", 0},
                                                       {"StartDate", club_.passBase.addDays(-1)}, {"EndDate", QDate(2099, 12, 31)}})
                                                 .toInt();
        }

        // Inscriptions due for renewal on the renewal day, every third one on hold.
        monthlyType_ = insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(monthly())).toInt();
        for (int i = 0; i < kRenewalClientsAtStart; ++i) addDueInscription(kFirstRenewalClient + i, i % 3 == 2);

        // A membership product with its stock, on memberships not handed out yet.
        club_.towel = insertRow(*data_, "Products", {{"Name", "Towel"}, {"IsCounted", true}, {"Stock", kStockAtStart}}).toInt();
        const int type = insertRow(*data_, "MShipsTypes", {{"Name", "Gold"}}).toInt();
        for (int i = 0; i < kMemberships; ++i) {
            const int client = kBookingMembers[size_t(i) % std::size(kBookingMembers)];
            const int ms = insertRow(*data_, "MemberShips",
                                     {{"ClientID", client}, {"MShipID", type}, {"StartDate", today.addDays(-5)}, {"EndDate", today.addDays(30)},
                                      {"Status", 1}})
                               .toInt();
            insertRow(*data_, "MShipProdCli", {{"IDMS", ms}, {"ClientID", client}, {"ProdNo", club_.towel}, {"ProdName", "Towel"}, {"Given", false}});
            club_.memberships.push_back(ms);
        }
    }
    void TearDown() override {
        ws() = WorkstationSettings();
        DataTest::TearDown();
    }

    static InscriptionTypeRecord monthly() {
        InscriptionTypeRecord t;
        t.Name = QStringLiteral("Monthly");
        t.MaxPeriod = 1;
        t.PeriodUnits = kUnitMonths;
        t.Expdays = 7;
        t.ExpPeriodUnits = kUnitDays;
        t.PaymentPeriod = 1;
        t.Restart = true;
        return t;
    }
    // A January inscription of a client of its own, warned on the renewal day.
    void addDueInscription(int client, bool onHold) {
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'Renewed')", {client});
        InscriptionRecord r;
        r.Type = 1;
        r.TypeDef = 1;
        r.SubscrID = monthlyType_;
        r.ClientID = client;
        r.StartDate = QDate(2024, 1, 1);
        r.EndDate = QDate(2024, 2, 1);
        r.ExpirDate = club_.renewalDay;
        r.StartPayDate = r.StartDate;
        r.Status = onHold ? kInscrOnHold : kInscrActive;
        r.Restart = true;
        r.PaymentPeriods = 1;
        r.PriceInclVat = Money::fromUnits(50);
        r.AmountInclVat2 = r.PriceInclVat;
        r.VATPercent = 21;
        insertInscription(*data_, r);
        renewalClients_[client] = onHold;
    }

    // The claims checked from the tables; each broken one is a line.
    std::vector<std::string> brokenClaims() const {
        std::vector<std::string> broken;
        const auto fail = [&](const std::string& claim) { broken.push_back(claim); };

        // Places: within the slot's QtyMax, and the stored count is the count of its lines.
        {
            struct Atom {
                int id, resId, stored, max;
            };
            std::vector<Atom> atoms;
            QSqlQuery q = execSql(d(), "SELECT ID, ResID, QtyBooked, QtyMax FROM Reservations ORDER BY ID");
            while (q.next()) atoms.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
            for (const Atom& slot : atoms) {
                const int taken = placesTakenOn(*data_, slot.id);
                const std::string which = "slot " + std::to_string(slot.id) + " (resource " + std::to_string(slot.resId) + "): ";
                if (slot.max > 0 && taken > slot.max)
                    fail(which + std::to_string(taken) + " places taken of " + std::to_string(slot.max));
                if (slot.stored != taken) {
                    std::string lines;
                    QSqlQuery l = execSql(d(), "SELECT ID, AtomID, Status, CliType, QtyBooked, GroupID FROM ReservDetails WHERE ResID = ? ORDER BY ID",
                                          {slot.resId});
                    while (l.next())
                        lines += " [line " + str(l.value(0)) + " slot " + str(l.value(1)) + " status " + str(l.value(2)) + " type " +
                                 str(l.value(3)) + " qty " + str(l.value(4)) + " group " + str(l.value(5)) + "]";
                    fail(which + "QtyBooked " + std::to_string(slot.stored) + ", its lines take " + std::to_string(taken) +
                         "; the resource's lines:" + lines);
                }
            }
        }
        // No member holds two lines on one slot.
        {
            QSqlQuery q = execSql(d(), "SELECT AtomID, CliNum, COUNT(*) FROM ReservDetails WHERE CliType = 0 AND Status NOT IN (?, ?) "
                                       "GROUP BY AtomID, CliNum HAVING COUNT(*) > 1",
                                  {srCANCELED, srREPLACED});
            while (q.next()) fail("member " + str(q.value(1)) + " holds " + str(q.value(2)) + " lines on slot " + str(q.value(0)));
        }
        // Nothing points at a slot that is gone.
        for (const char* table : {"ReservWaitList", "ReservDetails"}) {
            QSqlQuery q = execSql(d(), QStringLiteral("SELECT t.ID, t.AtomID, t.CliNum FROM %1 t WHERE t.AtomID > 0 AND "
                                                      "NOT EXISTS (SELECT 1 FROM Reservations r WHERE r.ID = t.AtomID)")
                                           .arg(QLatin1String(table)));
            while (q.next())
                fail(std::string(table) + " line " + str(q.value(0)) + " of member " + str(q.value(2)) + " points at slot " + str(q.value(1)) +
                     ", which is gone");
        }
        // Booking check-ins: a member's visit details of bookings are his lines that came, so
        // no line is checked in twice (nor cancelled or moved away once it came); one visit row
        // per member and day.
        {
            std::map<int, int> details;
            QSqlQuery q = execSql(d(), "SELECT v.ClientID, COUNT(*) FROM VisitDetails vd JOIN Visits v ON v.ID = vd.VisitID "
                                       "WHERE vd.VType IN (?, ?) GROUP BY v.ClientID",
                                  {kVisitReservation, kVisitKiosk});
            while (q.next()) details[q.value(0).toInt()] = q.value(1).toInt();
            for (const int member : kBookingMembers) {
                // A line that came keeps its count of those who came, cancelled afterwards or not.
                const int came = scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND COALESCE(Qtycame, 0) > 0",
                                        {member})
                                     .toInt();
                const int checkins = details.count(member) ? details.at(member) : 0;
                if (checkins != came)
                    fail("member " + std::to_string(member) + ": " + std::to_string(checkins) + " booking check-ins recorded, " +
                         std::to_string(came) + " of his lines came (" +
                         (checkins > came ? "a line checked in twice" : "a line came unrecorded") + ")");
            }
            QSqlQuery rows = execSql(d(), "SELECT ClientID, VisitDate, COUNT(*) FROM Visits WHERE VisitType IN (?, ?) "
                                          "GROUP BY ClientID, VisitDate HAVING COUNT(*) > 1",
                                     {kVisitReservation, kVisitKiosk});
            while (rows.next())
                fail("member " + str(rows.value(0)) + " has " + str(rows.value(2)) + " booking visit rows on " + str(rows.value(1)));
        }
        // A member's passes: one visit counted a day, whichever desk or gate took it.
        for (const auto& [member, inscription] : club_.passInscription) {
            const int counted = scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {inscription}).toInt();
            const int days = scalar(d(), "SELECT COUNT(DISTINCT VisitDate) FROM Visits WHERE ClientID = ?", {member}).toInt();
            if (counted != days)
                fail("member " + std::to_string(member) + ": " + std::to_string(counted) + " visits counted on inscription " +
                     std::to_string(inscription) + " over " + std::to_string(days) + " days of visits");
        }
        // Stock: the start less what is handed out.
        {
            const int stock = scalar(d(), "SELECT Stock FROM Products WHERE ID = ?", {club_.towel}).toInt();
            const int given = scalar(d(), "SELECT COUNT(*) FROM MShipProdCli WHERE ProdNo = ? AND Given = ?", {club_.towel, true}).toInt();
            if (stock != kStockAtStart - given)
                fail("towel stock " + std::to_string(stock) + ", start " + std::to_string(kStockAtStart) + " less " + std::to_string(given) +
                     " handed out");
        }
        // Renewals: once per inscription, while open; one on hold never.
        for (const auto& [client, onHold] : renewalClients_) {
            std::vector<std::pair<int, bool>> rows;  // ID, Restarted
            QSqlQuery q = execSql(d(), "SELECT ID, Restarted FROM Inscriptions WHERE ClientID = ? ORDER BY ID", {client});
            while (q.next()) rows.emplace_back(q.value(0).toInt(), q.value(1).toBool());
            if (rows.empty()) {
                fail("client " + std::to_string(client) + " lost his inscription");
                continue;
            }
            const bool restarted = rows.front().second;
            const std::string who = "client " + std::to_string(client) + " (inscription " + std::to_string(rows.front().first) +
                                    (onHold ? ", on hold)" : ", open)");
            if (onHold && (rows.size() != 1 || restarted))
                fail(who + ": renewed while on hold (" + std::to_string(rows.size()) + " inscriptions)");
            else if (!onHold && (rows.size() > 2 || restarted != (rows.size() == 2)))
                fail(who + ": " + std::to_string(rows.size()) + " inscriptions, marked " + (restarted ? "renewed" : "not renewed"));
        }
        return broken;
    }

    Club club_;
    int monthlyType_ = 0;
    std::map<int, bool> renewalClients_;  // client -> his due inscription is on hold
};

TEST_P(ClaimsProofTest, RandomDeskWorkKeepsEveryClaim) {
    const quint32 seed = seedOfRun();
    const int seconds = secondsOfRun();
    const int desks = 2 + int(seed % 7);
    const size_t deskCount = size_t(desks);
    const char* engine = GetParam() == Engine::SQLite ? "SQLite" : "PostgreSQL";
    std::mt19937 runRng(seed);
    DeskRounds rounds(kRoundsReported);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int round = 0;
    for (; round < kMinRounds || std::chrono::steady_clock::now() < until; ++round) {
        // A new due inscription each round, so that renewal runs keep meeting one.
        const int client = kFirstRenewalClient + kRenewalClientsAtStart + round;
        addDueInscription(client, runRng() % 4 == 0);
        std::vector<quint32> deskSeeds(deskCount);
        for (quint32& s : deskSeeds) s = runRng();
        const int operations = 1 + int(runRng() % 4);
        const bool deskFailed = rounds.run(db(), round, desks, [&](TData& data, int desk, std::vector<std::string>& log) {
            Desk(data, club_, round, deskSeeds[size_t(desk)], log).work(operations);
        });
        const std::vector<std::string> broken = brokenClaims();
        if (deskFailed || !broken.empty()) {
            ADD_FAILURE() << rounds.report("seed " + std::to_string(seed) + " (VELDESK_CONCURRENCY_SEED) on " + engine + ", " +
                                               std::to_string(desks) + " desks, claims broken after round " + std::to_string(round),
                                           broken);
            return;
        }
    }
    std::printf("seed %u on %s: %d desks, %d rounds, every claim kept\n", seed, engine, desks, round);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(ClaimsProofTest);
