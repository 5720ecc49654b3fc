// The three places that end a member's stop (the gate's check-in, the desk's end-stop button and
// the red stop label) give the same result on the same stop.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "desk/checkin_status.h"
#include "memberships/inscriptions.h"
#include "memberships/stop_periods.h"
#include "tests/support/test_db.h"

#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

namespace mp = tbl::MonthlyPayments;

constexpr int kMember = 4;

// Runs the same stop through three callers on one database. arrange() clears and refills the
// tables before each caller, so a caller does not see what the one before it changed, and result()
// turns what is left into text that can be compared as a whole.
class StopEndCallersTest : public DataTest {
protected:
    // Member 4 with a year from 1 January 2026 of twelve rows of 100.00, and the stop.
    void arrange(int method) {
        // One test calls arrange() six times, two stops by three callers, on the same database.
        // The queries without a WHERE in result() and in the test count on one stop and one
        // inscription, so the rows of the round before have to go first, the change log included.
        for (const char* t : {"StopPeriods", "StopPeriodChanges", "MonthlyPayments", "Inscriptions", "Members", "InscrTypes", "Visits",
                              "EditAccess"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Days) VALUES (4, 'Ann', 'Peeters', 0)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type, MaxPeriod, PeriodUnits, FitnAct) VALUES (3, 'Year', 1, 12, 0, true)");
        InscriptionRecord r;
        r.Type = 1;
        r.TypeDef = 1;
        r.SubscrID = 3;
        r.ClientID = kMember;
        r.StartDate = QDate(2026, 1, 1);
        r.EndDate = QDate(2026, 12, 31);
        r.ExpirDate = QDate(2026, 12, 17);
        r.StartPayDate = r.StartDate;
        r.Status = kInscrActive;
        r.PriceInclVat = Money::fromCents(120000);
        r.AmountInclVat2 = Money::fromCents(120000);
        r.VATPercent = 21;
        const int ins = insertInscription(*data_, r);
        for (int m = 0; m < 12; ++m)
            insertRow(*data_, mp::TABLE,
                      {{mp::Type, 1}, {mp::OrderNoSubscrID, ins}, {mp::ClientID, kMember}, {mp::PeriodVisit, m + 1},
                       {mp::ActDate, QDate(2026, 1, 1).addMonths(m)}, {mp::AmountInclVAT, 100}, {mp::AmountExclvat, 82.64},
                       {mp::AmountVAT, 17.36}, {mp::AmountPaid, 0.0}, {mp::Booked, false}, {mp::Name, "Year"}});
        // onCheckin with no until makes the stop open: it starts on 1 March and waits for a caller
        // to give it its last day.
        StopPeriodRequest s;
        s.member = kMember;
        s.reason = 1;
        s.method = method;
        s.from = QDate(2026, 3, 1);
        s.onCheckin = true;
        s.today = s.from;
        ASSERT_EQ(SaveStopPeriod(*data_, s, StopPeriodSettings{}).message, 0);
    }
    // The stop, the inscription and the rows, as text.
    QString result() {
        // IDs are left out, as rows inserted again after a delete may get other numbers.
        QString out;
        QSqlQuery s = execSql(d(), "SELECT DateFrom, DateUntil, OnCheckin, LastNotPay FROM StopPeriods");
        while (s.next()) out += QStringLiteral("stop %1 %2 %3 %4\n").arg(s.value(0).toString(), s.value(1).toString(),
                                                                          QString::number(s.value(2).toBool()), s.value(3).toString());
        QSqlQuery i = execSql(d(), "SELECT StartDate, EndDate, ExpirDate FROM Inscriptions");
        while (i.next()) out += QStringLiteral("inscription %1 %2 %3\n").arg(i.value(0).toString(), i.value(1).toString(), i.value(2).toString());
        QSqlQuery r = execSql(d(), "SELECT ActDate, AmountInclVAT, AmountExclvat, AmountVAT, StopIncl FROM MonthlyPayments ORDER BY PeriodVisit");
        while (r.next()) {
            out += r.value(0).toString();
            // A null StopIncl prints as a dash and not as 0.00, so a row without a stop amount
            // differs from one with a stop amount of nothing.
            for (int c = 1; c < 5; ++c)
                out += QLatin1Char(' ') + (r.value(c).isNull() ? QStringLiteral("-") : Money::fromVariant(r.value(c)).toString());
            out += QLatin1Char('\n');
        }
        out += QStringLiteral("changes %1\n").arg(scalar(d(), "SELECT COUNT(*) FROM StopPeriodChanges").toInt());
        return out;
    }
};

}  // namespace

VELDESK_INSTANTIATE_ENGINES(StopEndCallersTest);

TEST_P(StopEndCallersTest, GateDeskAndLabelEndTheSameStopAlike) {
    const struct Caller {
        const char* name;
        std::function<void(TData&, const QDate&)> end;
    } callers[] = {
        {"gate", [](TData& data, const QDate& day) { (void)GetCheckinStatus(data, kMember, QString(), false, QDateTime(day, QTime(10, 0))); }},
        {"desk button", [](TData& data, const QDate& day) { EXPECT_TRUE(EndStopPeriodAtCheckin(data, kMember, day)); }},
        {"label", [](TData& data, const QDate& day) { EXPECT_TRUE(EndActiveStopPeriod(data, kMember, day)); }},
    };
    // The day of the end is itself not stopped. Shift: 1 to 10 March is 10 days, so 31 December
    // moves to 10 January and April stays 100.00. Recalc: 1 March to 10 April is worth 134.80;
    // March takes 100.00 of it and April the other 34.80, which leaves 65.20, and the end date
    // stays.
    const struct Stop {
        const char* name;
        int method;
        QDate day;        // of the end
        QDate until;      // the stop's last day after it
        QDate end;        // the inscription's EndDate after it
        Money april;      // April's row after it
    } stops[] = {
        {"shift", kStopShift, QDate(2026, 3, 11), QDate(2026, 3, 10), QDate(2027, 1, 10), Money::fromCents(10000)},
        {"recalc", kStopRecalc, QDate(2026, 4, 11), QDate(2026, 4, 10), QDate(2026, 12, 31), Money::fromCents(6520)},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.name);
        QString first;
        for (const Caller& c : callers) {
            SCOPED_TRACE(c.name);
            arrange(s.method);
            c.end(*data_, s.day);  // the gate admits him: his inscription holds the day
            // Fixed values are checked for each caller, as three callers that agree could still
            // agree on a wrong result.
            EXPECT_EQ(scalar(d(), "SELECT DateUntil FROM StopPeriods").toDate(), s.until);
            EXPECT_FALSE(scalar(d(), "SELECT OnCheckin FROM StopPeriods").toBool());
            EXPECT_EQ(scalar(d(), "SELECT EndDate FROM Inscriptions").toDate(), s.end);
            EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountInclVAT FROM MonthlyPayments WHERE ActDate = ?", {QDate(2026, 4, 1)})),
                      s.april);
            const QString got = result();
            // result() adds its changes line whatever the tables hold, so an empty first means the
            // first caller of this stop; the later two are compared with it.
            if (first.isEmpty()) first = got;
            else EXPECT_EQ(got, first);
        }
    }
}
