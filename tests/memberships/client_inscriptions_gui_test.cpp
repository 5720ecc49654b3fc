// The self-service screen's list of a member's inscriptions: his name, only his inscriptions with
// their visits done and left (none without a visit limit), titled in his own language.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "memberships/ui/client_inscriptions_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

class ClientInscriptionsTest : public DeskWindowTest {};

}  // namespace

TEST_F(ClientInscriptionsTest, TheMembersInscriptionsWithTheirVisits) {
    // The two members have different languages, so the captions checked below in language 1 must
    // come from member 12 and not from a default of 0.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, NativeLang) VALUES (12, 'Anna', 'Vries', 1), (13, 'Bo', 'Other', 0)");
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type) VALUES (20, 'Ten visits', 1), (21, 'Yearly', 1)");
    // Type, TypeDef and Status are fixed at 1, so the rows differ in inscription type, member,
    // dates and visits.
    const char* insert = "INSERT INTO Inscriptions (SubscrID, ClientID, Type, TypeDef, Status, StartDate, EndDate, MaxVisits, VisitsDone) "
                         "VALUES (?, ?, 1, 1, 1, ?, ?, ?, ?)";
    execSql(d(), insert, {20, 12, QDate(2026, 1, 1), QDate(2026, 6, 30), 10, 3});
    // The empty QVariant writes NULL to MaxVisits, which means no limit. The 40 visits done are
    // still listed, but the cell for visits left stays empty instead of showing 0 or a negative
    // number.
    execSql(d(), insert, {21, 12, QDate(2026, 1, 1), QDate(2026, 12, 31), QVariant(), 40});
    execSql(d(), insert, {21, 13, QDate(2026, 1, 1), QDate(2026, 12, 31), QVariant(), 0});

    TfrmCliIns form(*data_, 12);
    EXPECT_EQ(form.Panel1->text().simplified(), "Anna Vries");
    const int titles[] = {101, 42, 43, 174, 278};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(form.dxShedule->horizontalHeaderItem(c)->text(), GetCaptionNative(titles[c], 1)) << c;
    EXPECT_EQ(form.bbClose->text(), GetCaptionNative(92, 1));
    ASSERT_EQ(form.dxShedule->rowCount(), 2);
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells << form.dxShedule->item(r, c)->text();
        return cells;
    };
    // Visits left are the limit less the visits done, 10 - 3 = 7. Dates are shown day first.
    EXPECT_EQ(row(0), (QStringList{"Ten visits", "01-01-2026", "30-06-2026", "3", "7"}));
    EXPECT_EQ(row(1), (QStringList{"Yearly", "01-01-2026", "31-12-2026", "40", ""}));

    // A number that belongs to no member still opens the form, with an empty list.
    TfrmCliIns nobody(*data_, 99);
    EXPECT_EQ(nobody.dxShedule->rowCount(), 0);
}
