// The write path of inscriptions and their weekly windows: what is written comes back as it was,
// a client's list keeps its order, an edit writes only what it changed, and the windows are
// replaced whole or not at all.
#include "core/db/columns.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "memberships/inscriptions.h"
#include "tests/support/test_db.h"
#include "ledger/client_numbers.h"

using namespace vd;
using namespace vd::test;

namespace ins = tbl::Inscriptions;

namespace {

class InscriptionsTest : public DataTest {
protected:
    // Every declared column with a value of its kind that differs from every other column's
    // and from the defaults, so that a field read from or written to the wrong column shows.
    InscriptionRecord everyFieldSet() {
        const TableDef* t = data_->catalogue().table(QStringLiteral("Inscriptions"));
        QVariantMap row;
        int n = 0;
        for (const ColumnDef& c : t->columns) {
            ++n;
            switch (c.kind) {
            case ColumnKind::AutoInc: break;
            case ColumnKind::Integer: row.insert(c.name, 100 + n); break;
            case ColumnKind::Bool: row.insert(c.name, true); break;
            case ColumnKind::Double: row.insert(c.name, n + 0.25); break;
            case ColumnKind::Money: row.insert(c.name, Money::fromCents(1000 + n).toVariant()); break;
            case ColumnKind::Date: row.insert(c.name, QDate(2026, 1, 1).addDays(n)); break;
            case ColumnKind::Text:
            case ColumnKind::Memo: row.insert(c.name, QStringLiteral("t%1").arg(n)); break;
            default: break;
            }
        }
        return readInscription(row);
    }
    InscriptionRecord simple(int client, const QDate& start) {
        InscriptionRecord r;
        r.ClientID = client;
        r.StartDate = start;
        r.EndDate = start.addMonths(1);
        r.Status = kInscrActive;
        return r;
    }
};

}  // namespace

TEST_P(InscriptionsTest, RecordWrittenAndReadBackIsUnchanged) {
    InscriptionRecord full = everyFieldSet();
    full.TypeDef = 1;
    full.ID = insertInscription(*data_, full);
    EXPECT_EQ(readInscriptionById(*data_, *full.ID), full);

    // Empty limits and overrides stay empty, and are not read back as 0.
    InscriptionRecord bare = simple(7, QDate(2026, 2, 1));
    bare.ID = insertInscription(*data_, bare);
    const std::optional<InscriptionRecord> back = readInscriptionById(*data_, *bare.ID);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TypeDef, 1);  // whatever the record held
    bare.TypeDef = 1;
    EXPECT_EQ(*back, bare);
    EXPECT_FALSE(back->MaxVisits);
    EXPECT_FALSE(back->PriceCompPart);
    EXPECT_FALSE(readInscriptionById(*data_, *bare.ID + 1000));
}

TEST_P(InscriptionsTest, ClientListIsInStartDateOrderAndCompaniesApart) {
    const int late = insertInscription(*data_, simple(5, QDate(2026, 5, 1)));
    const int early = insertInscription(*data_, simple(5, QDate(2025, 5, 1)));
    const int sameDay = insertInscription(*data_, simple(5, QDate(2026, 5, 1)));
    const int company = insertInscription(*data_, simple(CompanyClientNumber(5), QDate(2024, 1, 1)));
    std::vector<int> ids;
    for (const InscriptionRecord& r : readClientInscriptions(*data_, 5)) ids.push_back(*r.ID);
    EXPECT_EQ(ids, (std::vector<int>{early, late, sameDay}));
    const std::vector<InscriptionRecord> own = readClientInscriptions(*data_, 1000005);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(*own.front().ID, company);
}

TEST_P(InscriptionsTest, UpdatesAndEditsWriteOnlyTheirFields) {
    InscriptionRecord loaded = simple(5, QDate(2026, 1, 1));
    loaded.ID = insertInscription(*data_, loaded);

    // Chosen fields only; the key is not among what may change.
    EXPECT_TRUE(updateInscriptionFields(*data_, *loaded.ID, {{ins::VisitsDone, 3}, {ins::ID, 999}}));
    EXPECT_EQ(readInscriptionById(*data_, *loaded.ID)->VisitsDone, 3);
    EXPECT_FALSE(updateInscriptionFields(*data_, *loaded.ID + 1000, {{ins::VisitsDone, 3}}));

    // An edit of the end date keeps the visits the desk counted meanwhile.
    InscriptionRecord edited = loaded;
    edited.EndDate = QDate(2026, 6, 30);
    InscriptionEditResult saved = saveInscriptionEdit(*data_, loaded, edited);
    EXPECT_TRUE(saved.saved());
    EXPECT_EQ(saved.written, QStringList{QStringLiteral("EndDate")});
    const InscriptionRecord now = *readInscriptionById(*data_, *loaded.ID);
    EXPECT_EQ(now.EndDate, QDate(2026, 6, 30));
    EXPECT_EQ(now.VisitsDone, 3);

    // Another desk changed the same field: refused, nothing written.
    InscriptionRecord mine = loaded;
    mine.VisitsDone = 1;
    saved = saveInscriptionEdit(*data_, loaded, mine);
    EXPECT_FALSE(saved.saved());
    ASSERT_EQ(saved.conflicts.size(), 1u);
    EXPECT_EQ(saved.conflicts.front().column, QStringLiteral("VisitsDone"));
    EXPECT_EQ(readInscriptionById(*data_, *loaded.ID)->VisitsDone, 3);
}

TEST_P(InscriptionsTest, PaymentIsClosedOnce) {
    const int id = insertInscription(*data_, simple(5, QDate(2026, 1, 1)));
    EXPECT_TRUE(closeInscriptionPayment(*data_, id));
    EXPECT_FALSE(closeInscriptionPayment(*data_, id));  // a second desk finds it closed
    EXPECT_EQ(readInscriptionById(*data_, id)->PaymentStatus, psCLOSED);
}

TEST_P(InscriptionsTest, WeeklyWindowsAreReplacedWholeOrNotAtAll) {
    const int id = insertInscription(*data_, simple(CompanyClientNumber(3), QDate(2026, 1, 1)));
    const QTime nine(9, 0), noon(12, 0), five(17, 0), eight(20, 0);
    ASSERT_EQ(replaceInscriptionWindows(*data_, id, {{std::nullopt, 0, 0, 1, nine, noon, 1}, {std::nullopt, 0, 0, 1, five, eight, 2},
                                                    {std::nullopt, 0, 0, 7, nine, noon, 1}}),
              0);
    std::vector<InscriptionWindow> got = readInscriptionWindows(*data_, id);
    ASSERT_EQ(got.size(), 3u);
    for (const InscriptionWindow& w : got) {
        EXPECT_EQ(w.SubscrID, id);
        EXPECT_EQ(w.ClientID, 1000003);  // a company's windows carry its client number
    }
    EXPECT_EQ(got[1].StartTime, five);
    EXPECT_EQ(got[2].WeekDay, 7);

    struct Bad {
        const char* why;
        InscriptionWindow w;
    };
    const Bad bad[] = {
        {"weekday 0", {std::nullopt, 0, 0, 0, nine, noon, 1}},
        {"weekday 8", {std::nullopt, 0, 0, 8, nine, noon, 1}},
        {"third window", {std::nullopt, 0, 0, 2, nine, noon, 3}},
        {"ends before it starts", {std::nullopt, 0, 0, 2, noon, nine, 1}},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(replaceInscriptionWindows(*data_, id, {{std::nullopt, 0, 0, 3, nine, noon, 1}, b.w}), kMsgBadInscriptionWindow) << b.why;
    }
    EXPECT_EQ(replaceInscriptionWindows(*data_, id, {{std::nullopt, 0, 0, 3, nine, noon, 1}, {std::nullopt, 0, 0, 3, five, eight, 1}}),
              kMsgBadInscriptionWindow);  // two first windows on one day
    EXPECT_EQ(readInscriptionWindows(*data_, id).size(), 3u);  // refusals left the windows as they were
    EXPECT_EQ(replaceInscriptionWindows(*data_, id + 1000, {}), kMsgInscriptionGone);

    EXPECT_EQ(replaceInscriptionWindows(*data_, id, {}), 0);
    EXPECT_TRUE(readInscriptionWindows(*data_, id).empty());
}

VELDESK_INSTANTIATE_ENGINES(InscriptionsTest);
