// A member set booked as the program books it (one booker for the set, its numbers drawn as one
// run) stores the very rows that the inscription form, made and driven unshown for each booking,
// and a draw of the series per number store: every table of the club is compared after the same
// set ran both ways from the same start, on both engines. The set holds what makes the bookings
// differ from member to member: a sent federation number that is free and one that is taken, a
// counter behind its table, a member known already, and members whose second booking (the
// insurance) finds the days and the reduction his first one gave him, or is refused.
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "memberships/inscription_save.h"
#include "memberships/ui/inscription_form.h"
#include "memberships/ui/inscription_save_ui.h"
#include "settings/federation_members.h"
#include "settings/ui/federation_members_module.h"
#include "tests/support/test_db.h"

#include <QComboBox>
#include <QDateTime>

#include <map>

using namespace vd;
using namespace vd::test;

namespace {

// The inscription form made for one booking and driven as a caller drives it unshown: the type,
// its choice, the start date and the choice again, the first payment choice, the save of its OK.
std::optional<InscriptionRecord> bookThroughTheForm(TData& data, int member, int typeId, QDate start, QString* error) {
    InscriptionFormKeys keys;
    keys.memberNumber = member;
    TfrmInscr form(data, true, false, keys);
    const auto refuse = [error](int message) -> std::optional<InscriptionRecord> {
        if (error) *error = GetMessageText(message);
        return std::nullopt;
    };
    if (!form.setSubscrID(typeId)) return refuse(kMsgNoInscriptionType);
    form.setQuietRefusals(true);
    form.DBLCBInsTypesClick();
    if (form.lastTypeChoiceRefusal() || form.row().SubscrID != typeId)
        return refuse(form.lastTypeChoiceRefusal() ? form.lastTypeChoiceRefusal() : kMsgTypeHeldOnce);
    form.setStartDate(start);
    form.DBLCBInsTypesClick(TypeChoiceTrigger::StartDate);
    if (form.lastTypeChoiceRefusal()) return refuse(form.lastTypeChoiceRefusal());
    if (form.cbPayment->count() > 0) form.cbPayment->setCurrentIndex(0);
    InscriptionSaveInput input = inscriptionSaveInput(form);
    input.salesDay = OpenSalesDay(data, CashSessionScope::ofWorkstation());
    if (const InscriptionSaveCheck check = checkInscriptionSave(data, input); check.refusal) return refuse(check.refusal);
    const InscriptionSaveResult result = SaveInscription(data, input, ws());
    if (!result.saved) return refuse(result.message);
    InscriptionRecord stored = result.stored;
    stored.ID = result.inscriptionId;
    return stored;
}

using Snapshot = std::map<QString, std::vector<QString>>;  // table: its rows as text, sorted

class FederationSetRowsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = 3;
        CurrentUser().AccessLevel = 7;
        ws().CentralLevel = true;
        // Loyalty: a member with a year of days behind him gets 7.5 percent off his next type.
        ws().RDay1 = 300;
        ws().RPer1 = 7.5;
        setMessageBoxPresenter([](const MessageBoxPlan&) { return int(mrOk); });
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Central', 0, 2)");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, KRBNo) VALUES (12, 4711, 'Club', 4711)");
        // The membership: a year paid at once, with its weekly windows and services.
        execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, Type, PeriodUnits, MaxPeriod, AmountInclVAT, "
                     "AmountInclVat2, PaymentMethod, PaymentPeriod, VATPercent, Expdays, ExpPeriodUnits, Aerobics, Sauna) "
                     "VALUES ('Federation', true, false, 1, 0, 12, 25, 25, 2, 12, 0, 2, 1, 2, true)");
        const int membership = scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
        execSql(d(), "INSERT INTO InsTypeWeekly (ID, WeekDay, StartTime, EndTime, Visit) VALUES (?, 2, ?, ?, 1)",
                {membership, QTime(9, 0), QTime(12, 30)});
        // The insurance: monthly, with VAT and a price the reduction and the parts do not divide.
        execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, Type, PeriodUnits, MaxPeriod, AmountInclVAT, "
                     "AmountInclVat2, PaymentMethod, PaymentPeriod, VATPercent, Expdays, ExpPeriodUnits) "
                     "VALUES ('Insurance', true, false, 1, 0, 12, 30.33, 30.33, 2, 1, 21, 1, 1)");
        const int insurance = scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
        execSql(d(), "INSERT INTO KRBInscr (Inscr, Insur) VALUES (?, ?)", {membership, insurance});
        // A federation number in use that the counter lags behind, and a member the club sent before.
        execSql(d(), "UPDATE IDS SET SmaxNo = 40");
        execSql(d(), "INSERT INTO Members (Number, Lastname, ClubNumber, ClubID) VALUES (900, 'Known', 77, 12)");
        execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, ClubID, UplStatus) VALUES (900, 41, 12, 2)");
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }

    FederationSetData set() const {
        FederationSetData s;
        s.columns = {"Number", "ClubID", "Name", "Lastname", "BirthDate", "Sex", "ZipCode", "FedNo", "StartDate", "Insurance"};
        s.rows = {
            {1, 12, "Anna", "Dijk", QDate(1980, 2, 3), 1, "1234 ab", 500, QDate(2026, 5, 10), true},  // a free number
            {2, 12, "Bert", "Veen", QDate(1975, 3, 2), 0, "", 41, QDate(1999, 1, 1), false},          // taken: drawn
            {77, 12, "Known", "Known", QVariant(), 0, "", 0, QDate(2026, 1, 1), true},                // known already
            {3, 12, "Cor", "Berg", QVariant(), 0, "", QVariant(), QDate(2026, 7, 31), true},          // none: drawn
            {4, 12, "Dirk", "Smit", QDate(2010, 6, 1), 0, "", 0, QVariant(), false},
        };
        return s;
    }

    // Every row of every table of the club, as text: the generated keys left out (PostgreSQL's
    // sequences do not go back with a rollback), an inscription named by its place among the
    // inscriptions instead, the moment of a log line by its day (the two runs are apart).
    Snapshot snapshot() {
        std::map<QString, int> inscriptionRank;
        {
            QSqlQuery q = execSql(d(), "SELECT ID FROM Inscriptions ORDER BY ID");
            while (q.next()) inscriptionRank.emplace(q.value(0).toString(), int(inscriptionRank.size()));
        }
        static const QStringList inscriptionReferences{"OrderNoSubscrID", "SubscrID", "InscrID", "InscriptionID", "SubsOrderNo"};
        Snapshot out;
        for (const TableDef& t : data_->catalogue().tables()) {
            if (t.scratch) continue;
            for (const QVariantMap& row : selectRows(*data_, t.name, QStringLiteral("1 = 1"), {})) {
                QStringList cells;
                for (const ColumnDef& c : t.columns) {
                    if (c.kind == ColumnKind::AutoInc) continue;
                    QVariant v = valueOf(row, c.name);
                    if (t.name != QLatin1String("Inscriptions") && t.name != QLatin1String("InscrTypes") &&
                        inscriptionReferences.contains(c.name, Qt::CaseInsensitive) && t.name != QLatin1String("KRBInscr") &&
                        t.name != QLatin1String("InsTypeWeekly") && inscriptionRank.count(v.toString()))
                        v = QStringLiteral("inscription #%1").arg(inscriptionRank[v.toString()]);
                    if (v.typeId() == QMetaType::QDateTime) v = v.toDateTime().date();
                    if (v.typeId() == QMetaType::QString && v.toString().size() > 10 && v.toString()[10] == QLatin1Char('T') &&
                        QDateTime::fromString(v.toString(), Qt::ISODateWithMs).isValid())
                        v = v.toString().left(10);
                    cells << c.name + QLatin1Char('=') + (v.isNull() ? QStringLiteral("<null>") : v.toString());
                }
                out[t.name].push_back(cells.join(QStringLiteral("; ")));
            }
            std::sort(out[t.name].begin(), out[t.name].end());
        }
        return out;
    }

    // The set applied inside a transaction that is rolled back afterwards; the rows it held.
    Snapshot applyAndRollBack() {
        Transaction outer(d());
        FederationSetHead head;
        head.clubId = 4711;
        const FederationMemberListResult r = ImportFederationMemberList(*data_, head, set(), QDate(2026, 12, 31));
        EXPECT_TRUE(r.applied);
        EXPECT_EQ(r.answer.rows.size(), 5u);
        return snapshot();  // the guard leaves without commit: everything goes back
    }

    struct Runs {
        Snapshot before, byForms, byBooker;
        size_t grown(const char* table) const { return byForms.at(table).size() - before.at(table).size(); }
    };
    // The set from the same start through a form per booking, then as the program books it.
    Runs bothWays() {
        Runs r;
        auto& hooks = data_->hooks().get<FederationMembersHooks>();
        hooks.bookInscription = bookThroughTheForm;
        hooks.bookingsOfSet = {};
        r.before = snapshot();
        r.byForms = applyAndRollBack();
        EXPECT_EQ(snapshot(), r.before) << "the first run was not rolled back";
        installFederationInscriptionBooking(*data_);
        EXPECT_TRUE(hooks.bookingsOfSet);
        r.byBooker = applyAndRollBack();
        return r;
    }
    static void expectSame(const Runs& r) {
        for (const auto& [table, rows] : r.byForms) {
            const std::vector<QString>& other = r.byBooker.at(table);
            EXPECT_EQ(other.size(), rows.size()) << table.toStdString();
            for (size_t i = 0; i < std::min(rows.size(), other.size()); ++i)
                EXPECT_EQ(other[i].toStdString(), rows[i].toStdString()) << table.toStdString();
        }
    }
};

}  // namespace

TEST_P(FederationSetRowsTest, TheSetsBookerStoresTheRowsOfAFormPerBooking) {
    const Runs runs = bothWays();
    // The set did book: members, records, both kinds of inscription, their payment rows and logs.
    EXPECT_EQ(runs.grown("Members"), 4u);
    EXPECT_EQ(runs.grown("KRB"), 4u);
    EXPECT_EQ(runs.grown("Inscriptions"), 6u);
    EXPECT_GE(runs.grown("MonthlyPayments"), 6u);
    EXPECT_EQ(runs.grown("EditAccess"), 6u);
    // The federation numbers as lone draws give them: the free one sent kept, the taken one
    // drawn past the highest in use, the counter on the last.
    EXPECT_TRUE(runs.byBooker.at("IDS").front().split(QStringLiteral("; ")).contains(QStringLiteral("SmaxNo=503")));
    QStringList numbers;
    for (const QString& record : runs.byBooker.at("KRB"))
        for (const QString& cell : record.split(QStringLiteral("; ")))
            if (cell.startsWith(QStringLiteral("FedNo="))) numbers << cell.mid(6);
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"41", "500", "501", "502", "503"}));
    expectSame(runs);
}

// The insurance is the membership itself, held once: each member's second booking is refused
// (message 300) without a savepoint, the set goes on, and the rows are the forms' again.
TEST_P(FederationSetRowsTest, ARefusedBookingLeavesTheSetAsTheFormsLeaveIt) {
    execSql(d(), "UPDATE InscrTypes SET Once = true WHERE Name = 'Federation'");
    execSql(d(), "UPDATE KRBInscr SET Insur = Inscr");
    const Runs runs = bothWays();
    EXPECT_EQ(runs.grown("Members"), 4u);
    EXPECT_EQ(runs.grown("Inscriptions"), 4u);
    expectSame(runs);
}

VELDESK_INSTANTIATE_ENGINES(FederationSetRowsTest);
