// The federation's own sale of an inscription: the form's save without the company share, the
// week grid, the minutes credit, the month reductions, the edit log, the age warning, the
// once-only and entitlement tests, the acquirer and the contract reservations.
#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscription_save.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The tests sell an inscription type to member 12 through SaveFederationInscription and read back
// what reached the database. SetUp stores the club, the acquirer, the minor he brought and a
// company; storedType then stores a type with a week grid and a month reduction, and its ID goes
// into the sale. Many of these values are there to show that the sale leaves them alone, so the
// checks look for empty side tables as much as for the new row. One test sets the desk's type
// choice against this sale, and another runs it on a second thread.
class FederationInscriptionTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so this one
        // would go on and use a database that is not there.
        if (!data_) return;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "INSERT INTO Members (Number, Lastname, Days, Points, AcquiredBy, BirthDate) VALUES (5, 'Acquirer', 0, 0, 0, ?)",
                {QDate(1980, 1, 1)});
        // Member 12 is a minor, brought by member 5.
        execSql(d(), "INSERT INTO Members (Number, Lastname, Days, Points, AcquiredBy, BirthDate) VALUES (12, 'Meyer', 0, 0, 5, ?)",
                {QDate(2012, 6, 1)});
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (900, 900, 'Works')");
        settings_.Plus1day = true;
        // Set above zero so that points given to the acquirer would show; the sale test expects
        // member 5 to stay at 0.
        settings_.PntPerAcqClient = 10;
    }

    // The defaults describe a plain active year type at 120.00, and a case names just what
    // differs. Designated initializers must follow the order of the fields, so moving a field can
    // break a case that names several.
    struct TypeOptions {
        const char* price = "120.00";
        bool once = false;
        bool age18 = false;
        int kind = 1;
        bool contract = false;
        std::optional<int> company;
        bool active = true;
    };
    int storedType(const TypeOptions& o) {
        InscriptionTypeRecord t;
        t.Name = QStringLiteral("Federation");
        t.Type = o.kind;
        t.Active = o.active;
        t.PeriodUnits = kUnitMonths;
        t.MaxPeriod = 12;
        t.PaymentPeriod = 12;
        t.AmountInclVAT = Money::fromString(QString::fromLatin1(o.price));
        t.AmountInclVat2 = t.AmountInclVAT;
        t.VATPercent = 21;
        // Free minutes that would show up if they were credited: the sale must leave the member's
        // Minutes NULL and MinuteCard empty.
        t.FreeMinutes = Money::fromUnits(30);
        t.Once = o.once;
        t.Age18 = o.age18;
        t.Contract = o.contract;
        // The share of 40 belongs to the type. After the sale the inscription carries CompanyID
        // 900, with both company amounts unset.
        if (o.company) {
            t.CompanyID = *o.company;
            t.PriceCompPart = Money::fromUnits(40);
            t.AdvCompPart = Money();
        }
        const int id = insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(t)).toInt();
        // A Monday row in the type's week grid, there to be copied; the sale is expected to leave
        // inscrDetails empty.
        execSql(d(), "INSERT INTO InsTypeWeekly (ID, WeekDay, Visit, StartTime, EndTime) VALUES (?, 1, 1, ?, ?)",
                {id, QTime(9, 0), QTime(12, 0)});
        // The sale falls in May, the reduced month. If the reduction were applied, the payments of
        // the 120.00 type would add up to less than 120.00.
        execSql(d(), "INSERT INTO InsMonthRed (InsType, Month, reduction) VALUES (?, 5, 50)", {id});
        return id;
    }
    // Returns the first value of any query, not just a COUNT. A NULL comes back as 0, so a test
    // that must tell NULL from 0 has to ask for it in the SQL.
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }

    WorkstationSettings settings_;
    const QDate may10{2026, 5, 10};
};

}  // namespace

// Each case: one type, one sale on 10 May; what the row and the side tables must show.
TEST_P(FederationInscriptionTest, SaleOfEachKindOfType) {
    struct Case {
        const char* name;
        TypeOptions type;
        bool heldBefore;  // member 12 already holds an inscription of the type
        int closedBookings;
        std::optional<int> companyId;
    } cases[] = {
        {"plain year", {}, false, 0, std::nullopt},
        {"once-only type held already", {.once = true}, true, 0, std::nullopt},
        {"adult type for a minor", {.age18 = true}, false, 0, std::nullopt},
        {"kind 4 without a valid inscription", {.kind = 4}, false, 0, std::nullopt},
        {"type with a company share", {.company = 900}, false, 0, 900},
        {"contract type", {.contract = true}, false, 0, std::nullopt},
        {"inactive type", {.active = false}, false, 0, std::nullopt},
        {"free", {.price = "0.00"}, false, 1, std::nullopt},
        {"one cent", {.price = "0.01"}, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below count whole tables, so rows left by the case before would be counted
        // too. The types stay stored, but each case gets a new one with its own ID.
        for (const char* t : {"Inscriptions", "MonthlyPayments", "BookedPayments", "Orders", "Invoices", "EditAccess",
                              "inscrDetails", "ContractReserv", "MinuteCard"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Minutes goes back to NULL rather than 0, because the last check of the loop takes any
        // value at all as a credit.
        execSql(d(), "UPDATE Members SET Days = 0, Minutes = NULL, Aqiured = 0");
        const int typeId = storedType(c.type);
        // The inscription held before ended on 31 December 2025, months before the sale; having
        // held the type once is what matters for a once-only type.
        if (c.heldBefore)
            execSql(d(), "INSERT INTO Inscriptions (SubscrID, ClientID, Type, TypeDef, Status, StartDate, EndDate) VALUES (?, 12, 1, 1, 1, ?, ?)",
                    {typeId, QDate(2025, 1, 1), QDate(2025, 12, 31)});
        // Counted after the row above, so it is 1 in the case that holds the type already and 0 in
        // the others.
        const int before = count("SELECT COUNT(*) FROM Inscriptions");

        const InscriptionSaveResult r = SaveFederationInscription(*data_, 12, typeId, may10, settings_);
        ASSERT_TRUE(r.saved) << r.message;
        // No message and no notice, also for the minor with the adult type and for the once-only
        // type held before.
        EXPECT_EQ(r.message, 0);
        EXPECT_TRUE(r.notices.empty());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), before + 1);
        const std::optional<InscriptionRecord> stored = readInscriptionById(*data_, r.inscriptionId);
        ASSERT_TRUE(stored);
        EXPECT_EQ(r.stored.ID, r.inscriptionId);
        EXPECT_EQ(stored->ClientID, 12);
        EXPECT_EQ(stored->SubscrID, typeId);
        EXPECT_EQ(stored->StartDate, may10);
        EXPECT_EQ(stored->EndDate, AddMonths(may10, 12));
        EXPECT_EQ(r.stored.EndDate, stored->EndDate);
        EXPECT_EQ(stored->PaymentPeriods, 0);
        // Unset and 0 count as the same here, so the check does not care which of the two a sale
        // without a company stores.
        EXPECT_EQ(stored->CompanyID.value_or(0), c.companyId.value_or(0));
        EXPECT_FALSE(stored->PriceCompPart.has_value());
        EXPECT_FALSE(stored->AdvCompPart.has_value());

        // The schedule divides the full price, without the May reduction, all of it the member's.
        const Money price = Money::fromString(QString::fromLatin1(c.type.price));
        const int rows = count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {r.inscriptionId});
        // A free type has no sum to compare. For one cent the parts must still add up to exactly
        // 0.01, so dividing the price may not lose it.
        if (price > Money()) {
            EXPECT_GT(rows, 0);
            EXPECT_EQ(Money::fromString(scalar(d(), "SELECT SUM(AmountInclVAT) FROM MonthlyPayments WHERE OrderNoSubscrID = ?",
                                               {r.inscriptionId}).toString()),
                      price);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE ClientID <> 12"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE SubsOrderNo = ? AND PaymentStatus = 1", {r.inscriptionId}),
                  c.closedBookings);
        // The line above counts the closed bookings of this inscription, this one the whole table;
        // equal numbers mean that no other booking was written.
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), c.closedBookings);
        for (const char* t : {"EditAccess", "inscrDetails", "ContractReserv", "MinuteCard"})
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
        // The member's days follow; his acquirer gets nothing.
        EXPECT_EQ(count("SELECT Days FROM Members WHERE Number = 12"), int(may10.daysTo(AddMonths(may10, 12)) + 1));
        EXPECT_EQ(count("SELECT Points FROM Members WHERE Number = 5"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Number = 12 AND Minutes IS NOT NULL"), 0);
    }
}

// The desk's own type choice still refuses a held once-only type; the federation's skips it.
TEST_P(FederationInscriptionTest, OnlyTheFederationSkipsTheOnceTest) {
    const int typeId = storedType({.once = true});
    execSql(d(), "INSERT INTO Inscriptions (SubscrID, ClientID, Type, TypeDef, Status, StartDate, EndDate) VALUES (?, 12, 1, 1, 1, ?, ?)",
            {typeId, QDate(2025, 1, 1), QDate(2025, 12, 31)});
    TypeChoiceInput desk;
    // The type was stored just above, so the optional holds a value and may be read without a
    // test.
    desk.type = *readInscriptionTypeById(*data_, typeId);
    desk.inscription.ClientID = 12;
    desk.today = may10;
    EXPECT_EQ(applyInscriptionType(*data_, {}, desk).message, kMsgTypeHeldOnce);
    EXPECT_TRUE(SaveFederationInscription(*data_, 12, typeId, may10, settings_).saved);
}

TEST_P(FederationInscriptionTest, UnknownTypeIsRefusedWithNothingWritten) {
    // This test stores no type, so 777 cannot exist.
    const InscriptionSaveResult r = SaveFederationInscription(*data_, 12, 777, may10, settings_);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, kMsgNoInscriptionType);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 0);
}

// The online services call it on their own thread: it works there on that thread's connection.
TEST_P(FederationInscriptionTest, RunsOnTheCallingThreadsOwnConnection) {
    const int typeId = storedType({});
    InscriptionSaveResult r;
    QString failure;
    runOnThreads(1, [&](int) {
        // The exception is turned into text on the worker and checked after the threads are done,
        // so the test fails with its message.
        try {
            r = SaveFederationInscription(*data_, 12, typeId, may10, settings_);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // Stands after the catch, so the connection is released by the thread that used it even
        // when the sale failed.
        data_->releaseThreadConnection();
    });
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(r.saved);
    // This count runs on the test's own thread, so it finds the row only if the worker's sale was
    // really committed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ID = ? AND StartDate = ?", {r.inscriptionId, may10}), 1);
}

VELDESK_INSTANTIATE_ENGINES(FederationInscriptionTest);
