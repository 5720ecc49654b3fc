// The renewed period on the stored member: the age-band reduction of his status lowers the price
// of the partial first month; a company's inscription has no member and no reduction.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/renewal_period.h"
#include "tests/support/test_db.h"
#include "ledger/client_numbers.h"

using namespace vd;
using namespace vd::test;

namespace {
class RenewalPeriodDbTest : public DataTest {};
}  // namespace

TEST_P(RenewalPeriodDbTest, TheStoredMembersAgeBandLowersTheFirstMonth) {
    namespace t = tbl::InscrTypes;
    const int type = insertRow(*data_, t::TABLE, {{QString(t::Name), "Year"}}).toInt();
    execSql(d(), "INSERT INTO InsTypeStatusReductions (InsID, Status, Reduction, From1, To1, R1) VALUES (?, 2, 40, 18, 25, 10)", {type});
    execSql(d(), "INSERT INTO Members (Number, Name, Status, BirthDate) VALUES (12, 'Young', 2, ?), (13, 'Older', 2, ?), "
                 "(1010001, 'Young too', 2, ?)",
            {QDate(2004, 1, 1), QDate(1980, 1, 1), QDate(2004, 1, 1)});

    InscriptionTypeRecord year;
    year.ID = type;
    year.Restart1 = true;
    year.MaxPeriod = 12;
    InscriptionRecord old;
    old.StartDate = QDate(2023, 3, 15);
    old.EndDate = QDate(2024, 3, 14);
    old.StartPayDate = old.StartDate;
    old.AmountInclVat2 = Money::fromUnits(600);
    old.OrigPrice = old.AmountInclVat2;
    RenewalPeriodSettings settings;
    settings.Plus1day = false;
    RenewalRunOptions options;
    options.today = QDate(2024, 3, 1);

    struct Case {
        int client;
        const char* firstMonth;
    };
    const Case cases[] = {
        {12, "24.68"},                            // 20 on 15 March: 10 % off 50.00 a month, 17 of 31 days
        {13, "27.42"},                            // 44: in no band, and never the row's own 40 %
        {CompanyClientNumber(12), "27.42"},       // a company's inscription
        {1010001, "24.68"},                       // above the companies' numbers: a member again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        old.ClientID = c.client;
        const RenewalPeriod p = NewRenewalPeriod(*data_, old, year, settings, options);
        EXPECT_EQ(p.StartDate, QDate(2024, 3, 15));
        EXPECT_EQ(p.FirstPeriodAmount, Money::fromString(c.firstMonth));
    }
}

VELDESK_INSTANTIATE_ENGINES(RenewalPeriodDbTest);
