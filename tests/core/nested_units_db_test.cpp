// Every unit of work of the books, the resources and the desk, called with nothing to do inside a
// caller's transaction that has already written: the caller's work is saved when it commits, and
// the helper has written nothing.
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/fitness_window.h"
#include "desk/gate_passes.h"
#include "desk/inscription_visits.h"
#include "desk/reader_billing.h"
#include "desk/visit_rows.h"
#include "desk/visitors.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/invoice_booking.h"
#include "ledger/invoice_payments.h"
#include "ledger/loyalty_points.h"
#include "ledger/minute_credit.h"
#include "ledger/monthly_booking.h"
#include "ledger/monthly_payments.h"
#include "ledger/orders.h"
#include "ledger/payment_booking.h"
#include "ledger/sales_documents.h"
#include "ledger/take_back.h"
#include "resources/booking_groups.h"
#include "resources/booking_lines.h"
#include "resources/resource_editor.h"
#include "resources/resource_lights.h"
#include "resources/resource_prices.h"
#include "resources/resource_records.h"
#include "resources/slot_generation.h"
#include "tests/support/test_db.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>

using namespace vd;
using namespace vd::test;

namespace {

// Keys of the rows that SetUp inserts and the cases below refer to. A case that needs a row to be
// absent uses kMissing, so no insert here may take that number.
constexpr int kMember = 1;
constexpr int kCompany = 5;
constexpr int kDocument = 40;         // a booked, numbered invoice without lines
constexpr int kMonthDocument = 41;    // the company's collective invoice of this month
constexpr int kFullInscription = 50;  // every visit of it used
constexpr int kMissing = 999;         // no row of any table has this key

// Seeds a small club database in which each helper finds its work already done, its row absent or
// its request refused. The suite is parameterised, so the seeding runs again for each engine it is
// instantiated with.
class NestedUnitsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns from that function only. Without this check the inserts
        // would go on without a usable database.
        if (IsSkipped()) return;
        const QDate today = QDate::currentDate();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Points) VALUES (?, 'Ann', 'Lee', 0)", {kMember});
        execSql(d(), "INSERT INTO Companies (Number, Name) VALUES (?, 'Acme')", {kCompany});
        // BookID 5 and InvNo 7 mark the invoice as booked and numbered, which is why BookInvoice
        // and NumberDocument must leave it alone. It gets no lines, which the
        // RebuildBookkeepingSplit case relies on.
        execSql(d(), "INSERT INTO Invoices (ID, InvType, CliType, ClientID, BookID, InvNo, Status, Exclvat, ShipExcl, Shipvat, vat, "
                     "Amount, PurchasePrice) VALUES (?, 1, 1, ?, 5, 7, 0, 0, 0, 0, 0, 0, 0)",
                {kDocument, kMember});
        // Year and month come from today, so a request for this month's collective document finds
        // this row instead of making another.
        execSql(d(), "INSERT INTO Invoices (ID, InvType, CliType, ClientID, InvYear, InvMonth, Status) VALUES (?, 1, ?, ?, ?, ?, 0)",
                {kMonthDocument, kDocClientCompany, kCompany, today.year(), today.month()});
        // One visit allowed and one done: the next visit has nothing left to use.
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, MaxVisits, VisitsDone) VALUES (?, ?, 1, 1)", {kFullInscription, kMember});
        // Three courts for the three ways a switch request can end: 10 has a relay, 11 has neither
        // relay nor light line, and 12 has a light line. Court 11 also has no options and no
        // weekly schedule, so saving empty ones changes nothing.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IsActivity) VALUES (10, 'Court with a pulse relay', ?)", {false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IsActivity) VALUES (11, 'Court without a light', ?)", {false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IsActivity) VALUES (12, 'Court with a light line', ?)", {false});
        // Relay 1 serves court 10 and already has its trigger at 1, the state the cases ask for
        // again. The column name is quoted because TRIGGER is an SQL keyword.
        execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Pulse, Active, Turngate, \"trigger\", Min10) VALUES (1, 10, ?, 1, 0, 1, 1)",
                {true});
        // Status 1 means that court 12's light is already on when its case asks for it.
        execSql(d(), "INSERT INTO LightConfig (IDAct, Status, Change) VALUES (12, 1, 0)");
        // The member came in at 11:55 and the cases run at 12:00, which makes the gate case a
        // return after five minutes.
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin) VALUES (?, ?, ?)", {kMember, today, QTime(11, 55)});
        // Opened last and kept, because the cases need the number of a session that is really
        // open, and also one that is not: salesDay + 1.
        salesDay_ = OpenCashSession(*data_, 0, 0, Money(), today);
    }

    // Every row of every table of the club database, by table.
    std::map<QString, QStringList> snapshot() const {
        std::map<QString, QStringList> out;
        for (const TableDef& t : data_->catalogue().tables()) {
            // Scratch tables are left out of the comparison, so a helper may fill them freely.
            if (t.scratch) continue;
            // Creates the entry even for an empty table, so that each snapshot has the same keys
            // and before.at() finds them.
            QStringList& rows = out[t.name];
            QSqlQuery q = execSql(d(), QStringLiteral("SELECT * FROM ") + data_->dialect().ident(t.name));
            while (q.next()) {
                QStringList row;
                // Values are compared as text, and a NULL becomes an empty string.
                for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
                rows << row.join(QLatin1Char('|'));
            }
            // A SELECT without ORDER BY promises no order. Sorting keeps the same rows from
            // looking changed when they come back in another sequence.
            rows.sort();
        }
        return out;
    }

    // Number of the cash session opened in SetUp.
    int salesDay_ = 0;
};

// One helper call. The run function checks the helper's own result; the loop at the end of the
// test checks the database, the same way for each case.
struct Case {
    const char* name;
    std::function<void(TData&)> run;
    // Empty unless a row says otherwise, and then no compared table may change.
    QStringList mayChange{};  // tables the call is meant to touch even with nothing to switch
};

}  // namespace

// Runs each case inside an outer transaction that has already inserted a marker member. A helper
// that rolled back the shared transaction would take the marker with it, and one that wrote
// something would show in the snapshots.
TEST_P(NestedUnitsTest, HelperWithNothingToDoKeepsTheCallersWorkAndWritesNothing) {
    const QDate today = QDate::currentDate();
    const QDateTime now(today, QTime(12, 0));  // five minutes after the member came in
    const int salesDay = salesDay_;
    // The cases share one database and run in this order. They can rely on the seeded rows because
    // no case is allowed to change them.
    const Case cases[] = {
        // The books.
        {"PayOpenBookedPayment: no such booked payment", [](TData& data) { EXPECT_EQ(PayOpenBookedPayment(data, kMissing, Money::fromCents(500), {}), 0); }},
        {"SellProductToBasket: no such product", [](TData& data) { EXPECT_EQ(SellProductToBasket(data, kMember, kMissing, 0, 0), 0); }},
        {"OpenCashSessionChecked: the session is open already",
         [&](TData& data) {
             const OpenedCashSession o = OpenCashSessionChecked(data, {0, 0, 0}, Money(), now);
             EXPECT_EQ(o.outcome, CashSessionWrite::AlreadyOpen);
             // Getting the same number back shows that the existing session was reported and no
             // second one opened.
             EXPECT_EQ(o.salesDay, salesDay);
         }},
        {"CloseCashSessionChecked: that session is not the open one",
         [&](TData& data) {
             // The session that is open has number salesDay, so one higher names a session that is
             // not.
             EXPECT_EQ(CloseCashSessionChecked(data, {0, 0, 0}, salesDay + 1, Money(), 0, now).outcome, CashSessionWrite::NotOpen);
         }},
        {"BookInvoice: booked already", [&](TData& data) { EXPECT_EQ(BookInvoice(data, kDocument, 0, true, today).bookingId, 0); }},
        {"UpdateInvoicePaidAmount: no such document", [](TData& data) { UpdateInvoicePaidAmount(data, kMissing, Money::fromCents(500)); }},
        {"AddInvoicePayment: no such document", [](TData& data) { AddInvoicePayment(data, kMissing, Money::fromCents(500)); }},
        {"AddPointsHistory: no such client", [](TData& data) { EXPECT_FALSE(AddPointsHistory(data, kMissing, 1, 10, 0, "visit", 0)); }},
        {"ChangeMinuteCredit: no such member",
         [&](TData& data) { EXPECT_FALSE(ChangeMinuteCredit(data, kMissing, 0, "session", Money::fromCents(1000), today)); }},
        {"BookMonthlyPayment: no such instalment", [](TData& data) { EXPECT_EQ(BookMonthlyPayment(data, kMissing, 1, 0), 0); }},
        {"SetPaymentRowsTrans: no rows", [](TData& data) { SetPaymentRowsTrans(data, {}, 3); }},
        {"MarkPaymentRowsBooked: no rows", [](TData& data) { MarkPaymentRowsBooked(data, {}); }},
        {"ShiftOpenInscriptionPayments: no open instalments",
         [](TData& data) { EXPECT_EQ(ShiftOpenInscriptionPayments(data, 1, kMissing, 2), 0); }},
        {"PayInstalment: no such instalment", [](TData& data) { EXPECT_FALSE(PayInstalment(data, kMissing, Money::fromCents(500), 0, 0)); }},
        {"PayInstalmentFromBasket: no such instalment",
         [&](TData& data) { EXPECT_FALSE(PayInstalmentFromBasket(data, kMissing, Money::fromCents(500), 0, 0, today)); }},
        {"PayFirstMembershipInstalment: no such membership",
         [](TData& data) { EXPECT_FALSE(PayFirstMembershipInstalment(data, kMissing, Money::fromCents(500))); }},
        {"MoveOrderToPayment: no such order",
         [&](TData& data) { EXPECT_FALSE(MoveOrderToPayment(data, kMissing, 1, today, salesDay, 0, 0)); }},
        {"BookPayment: the session was closed meanwhile",
         [&](TData& data) {
             PaymentScreenState state;
             PaymentInput in;
             in.date = today;
             // The screen still holds a session number that is not the open one, as happens when
             // the session closes while a payment is being entered.
             in.salesDay = salesDay + 1;
             EXPECT_EQ(BookPayment(data, state, in).result, BookingResult::NotBooked);
         }},
        {"TakeBackBookedPayment: no such booked payment",
         [&](TData& data) { EXPECT_TRUE(TakeBackBookedPayment(data, kMissing, today).credits.empty()); }},
        {"TakeBackSale: no booked payment of that sale", [&](TData& data) { EXPECT_TRUE(TakeBackSale(data, 0, kMissing, today).credits.empty()); }},
        {"CreateDocument: this month's collective document exists",
         [&](TData& data) {
             CompanyDocumentRequest request;
             request.companyNumber = kCompany;
             request.monthly = true;
             const DocumentSession s = CreateDocument(data, request, today);
             // The answer must be the seeded document 41, and isNew must be false, since a later
             // CloseDocument is told through that flag whether the document is new.
             EXPECT_EQ(s.documentId, kMonthDocument);
             EXPECT_FALSE(s.isNew);
         }},
        {"NumberDocument: numbered already", [](TData& data) { EXPECT_FALSE(NumberDocument(data, kDocument)); }},
        {"BuildFromSelectedDocuments: no documents chosen",
         [](TData& data) {
             DocumentSession s;
             // The document itself exists, so the empty selection is what leaves nothing to build.
             s.documentId = kDocument;
             BuildFromSelectedDocuments(data, s, {});
         }},
        {"AddInscriptionLine: a price whose parts make no line",
         [&](TData& data) {
             InscriptionLineInput line;
             line.typeName = QStringLiteral("Gold");
             line.startDate = today;
             line.endDate = today.addMonths(1);
             // The parts are -10.00 and 5.00, together -5.00, with different VAT rates. The
             // document exists, so the 0 that comes back is due to the price and not to a missing
             // invoice.
             line.amount1 = Money::fromCents(-1000);
             line.amount2 = Money::fromCents(500);
             line.vat1 = 21;
             line.vat2 = 9;
             EXPECT_EQ(AddInscriptionLine(data, kDocument, line), 0);
         }},
        {"RebuildBookkeepingSplit: a document without lines", [](TData& data) { RebuildBookkeepingSplit(data, kDocument); }},
        {"SaveDocument: the edited document is gone",
         [](TData& data) {
             DocumentSession s;
             s.documentId = kMissing;
             DocumentHeaderEdit edit;
             // The edit does carry a changed field, so there would be something to save if the
             // document were still there.
             edit.edited.insert(QStringLiteral("Comments"), QStringLiteral("new"));
             EXPECT_FALSE(SaveDocument(data, s, &edit).found);
         }},
        {"CloseDocument: the new document is gone",
         [](TData& data) {
             DocumentSession s;
             s.documentId = kMissing;
             // Marked as new, the session takes the path for a document made in this session, yet
             // its row cannot be found.
             s.isNew = true;
             EXPECT_FALSE(CloseDocument(data, s));
         }},
        {"EditDocumentLine: no such line",
         [](TData& data) { EXPECT_FALSE(EditDocumentLine(data, kMissing, 1, {{QStringLiteral("Qty"), 2}})); }},
        {"DeleteDocumentLine: no such line", [](TData& data) { EXPECT_FALSE(DeleteDocumentLine(data, kMissing)); }},

        // The resources.
        {"DeleteBookingGroup: no such group", [&](TData& data) { EXPECT_TRUE(DeleteBookingGroup(data, kMissing, today).saved()); }},
        {"MarkBookingLinePaid: no such line", [](TData& data) { EXPECT_FALSE(MarkBookingLinePaid(data, kMissing)); }},
        {"SaveEditedResource: the resource is gone",
         [&](TData& data) { EXPECT_FALSE(SaveEditedResource(data, kMissing, ResourceEditBase{false, 1, {}, {}}, {}, today).saved()); }},
        {"SaveResource: no such resource", [](TData& data) { SaveResource(data, kMissing, {{QStringLiteral("Name"), QStringLiteral("x")}}); }},
        {"DeleteResource: no such resource", [&](TData& data) { EXPECT_TRUE(DeleteResource(data, kMissing, today).saved()); }},
        {"SaveResourceOptions: none before, none now", [](TData& data) { SaveResourceOptions(data, 11, {}); }},
        {"SaveWeeklySchedule: no schedule before, none now",
         [&](TData& data) { EXPECT_EQ(SaveWeeklySchedule(data, 11, {}, today).atomsMade, 0); }},
        {"GenerateEventAtom: no such resource", [&](TData& data) { EXPECT_EQ(GenerateEventAtom(data, kMissing, today), 0); }},
        {"SwitchResource: no such resource", [](TData& data) { SwitchResource(data, kMissing, 1, 0, true, false, {}); }},
        // A switch request renews the stamp the light drivers watch even when nothing answers it.
        {"SwitchResource: neither a relay nor a light line", [](TData& data) { SwitchResource(data, 11, 1, 0, true, false, {}); },
         {QStringLiteral("Stamp")}},
        {"SwitchResource: the pulse relay is on already", [](TData& data) { SwitchResource(data, 10, 1, 0, true, false, {}); }},
        {"SwitchResource: the light is on already (SpecLightOff)",
         [](TData& data) {
             // The setting is shared by the whole process, so it is on for this call only and put
             // back before the next case reads it.
             ws().SpecLightOff = true;
             SwitchResource(data, 12, 1, 0, true, false, {});
             ws().SpecLightOff = false;
         }},
        {"SwitchRelay: no such relay", [](TData& data) { SwitchRelay(data, kMissing, 1); }},
        {"SwitchRelay: the pulse relay is on already", [](TData& data) { SwitchRelay(data, 1, 1); }},

        // The desk.
        {"UpdateActivityVisits: no such inscription",
         [&](TData& data) { EXPECT_FALSE(UpdateActivityVisits(data, kMember, 10, kMissing, false, today, QTime(10, 0), now)); }},
        {"RegisterInscriptionVisit: no such inscription",
         [&](TData& data) {
             EXPECT_FALSE(RegisterInscriptionVisit(data, {.memberNumber = kMember, .inscriptionId = kMissing, .now = now}).registered);
         }},
        {"RegisterInscriptionVisit: the inscription is not valid today",
         [&](TData& data) {
             // Here the inscription exists, unlike in the case above, and the visit must still be
             // refused.
             EXPECT_FALSE(
                 RegisterInscriptionVisit(data, {.memberNumber = kMember, .inscriptionId = kFullInscription, .now = now}).registered);
         }},
        {"RegisterMembershipVisit: no such membership",
         [&](TData& data) {
             EXPECT_FALSE(RegisterMembershipVisit(data, {.memberNumber = kMember, .membershipId = kMissing, .now = now}).registered);
         }},
        {"RegisterVisitOnInscription: every visit of the inscription used",
         [&](TData& data) {
             // A code other than 0 is a refusal: the inscription allows one visit and has had one.
             EXPECT_NE(RegisterVisitOnInscription(data, kMember, kFullInscription, 0, today, false, {}, now).code, 0);
         }},
        {"RegisterVisitOnInscription: no inscription and no pass row kept",
         [&](TData& data) {
             // Without an inscription and with this setting on, no visit row may be made, so no
             // visit id comes back. The setting is put back afterwards because later cases
             // register visits too.
             ws().NotRegisterPass = true;
             EXPECT_FALSE(RegisterVisitOnInscription(data, kMember, std::nullopt, 0, today, false, {}, now).visitId);
             ws().NotRegisterPass = false;
         }},
        {"ProcessGateVisit: back at the gate too soon",
         [&](TData& data) { EXPECT_EQ(ProcessGateVisit(data, {.memberNumber = kMember, .now = now}), kCheckReentryTooSoon); }},
        {"ProcessGateVisit: refused by the reader already",
         [&](TData& data) { EXPECT_EQ(ProcessGateVisit(data, {.memberNumber = kMember, .code = 2, .now = now}), 2); }},
        {"RegisterReaderVisitOnInscription: a product pass whose inscription is gone",
         [&](TData& data) { RegisterReaderVisitOnInscription(data, {.member = kMember, .inscriptionId = kMissing, .now = now}, kReaderProduct); }},
        {"RegisterReaderVisitPayPerVisit: a reservation pass without a slot",
         [&](TData& data) { RegisterReaderVisitPayPerVisit(data, {.member = kMember, .now = now}, kReaderReservation); }},
        {"RegisterReaderTanningOnInscription: no slot",
         [&](TData& data) { EXPECT_TRUE(RegisterReaderTanningOnInscription(data, {.member = kMember, .now = now}, 10).wait.isEmpty()); }},
        {"VisitStatistics: no day visitors to list",
         [&](TData& data) {
             StatisticsFilter f;
             f.view = StatisticsView::DayVisitors;
             // The one visit in the database belongs to a member, so the list of day visitors has
             // to be empty.
             EXPECT_TRUE(VisitStatistics(data, f, 3, today).empty());
         }},
        {"SellReaderProduct: no such product",
         [&](TData& data) { EXPECT_FALSE(SellReaderProduct(data, {.member = kMember, .productId = kMissing, .now = now})); }},
    };

    // Taken after seeding and before the first marker, so it holds the seeded rows alone.
    std::map<QString, QStringList> before = snapshot();
    // Starts far above the seeded member numbers, and goes up before each use: the first case
    // inserts 100001, the second 100002. A marker can therefore never be mistaken for that of
    // another case.
    int marker = 100000;
    for (const Case& c : cases) {
        // Adds the case name to failures raised inside run as well, where the message alone would
        // not tell which row it was.
        SCOPED_TRACE(c.name);
        ++marker;
        {
            // The inner block ends the outer transaction's life before the checks, so they read
            // what was really saved.
            Transaction outer(d());
            // This write has to come before the helper: with nothing pending, a wrong rollback
            // would do no visible harm.
            execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'marker')", {marker});
            c.run(*data_);
            // Committing must still work after the helper has returned, so a helper may neither
            // end the caller's transaction nor leave it unable to commit.
            EXPECT_NO_THROW(outer.commit());
        }
        // A commit without an exception is not proof enough; the marker row itself must be there.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number = ?", {marker}).toInt(), 1);
        // The marker goes before the snapshot is taken, or Members would differ in each case.
        execSql(d(), "DELETE FROM Members WHERE Number = ?", {marker});
        const std::map<QString, QStringList> after = snapshot();
        for (const auto& [table, rows] : after) {
            if (c.mayChange.contains(table)) continue;
            // EXPECT lets the loop go on, so one run names all the tables a helper wrote to.
            EXPECT_EQ(rows, before.at(table)) << table.toStdString() << " was written";
        }
        // The next case is compared with the state this one left. A permitted change, such as the
        // renewed Stamp, is then not blamed on the case after it, and a failure is not repeated
        // down the list.
        before = after;
    }
}

// A TEST_P suite has no tests to run until it is given parameters; this line supplies the engines.
VELDESK_INSTANTIATE_ENGINES(NestedUnitsTest);
