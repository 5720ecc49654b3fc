// The club's registration record through its write path, the upload tasks the register button
// queues, and the post codes and provinces the screens look up.
#include "billing/clieop03.h"
#include "core/db/sql.h"
#include "core/users/login.h"
#include "platform/secret_store.h"
#include "settings/club_registration.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class ClubRegistrationTest : public DataTest {
protected:
    // Reads the column as it is in the table, past the loading code, so a test can see the
    // protected form of a value. It looks only at club 1; tests with a second club query that one
    // themselves.
    QVariant stored(const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Registration WHERE ID = 1").arg(QString::fromLatin1(column)));
    }
    // A full record for a club that has not been saved yet. Its ID is left at the default, since
    // the save gives out the number.
    ClubRegistration dutchClub() {
        ClubRegistration r;
        r.Name = "Fit & Fun";
        r.CountryCode = kCountryNetherlands;
        r.IncassoNo = "123456789";
        r.CompanyBankAccount = "NL91ABNA0417164300";
        r.CompanyName = "Fit & Fun BV";
        r.IBAN = "NL91ABNA0417164300";
        r.SWIFT = "ABNANL2A";
        r.DOMID = "NL00ZZZ123";
        r.ESRPartyNumber = "010001234";
        r.ClubGroupNr = 812;
        r.Province = 3;
        r.Central = true;
        r.Parvolo = "https://portal.example";
        r.LSVRefType = "B";  // the screen never keeps another type
        return r;
    }
};

}  // namespace

TEST_P(ClubRegistrationTest, ANewClubsBankDetailsAreStoredForItsFirstDebitFile) {
    const ClubRegistration entered = dutchClub();
    // The save compares a record as loaded with the record as edited. An empty one on the loaded
    // side makes each filled field a change, which is how a first save writes them all. It returns
    // the number of the club it wrote.
    EXPECT_EQ(StoreClubRegistration(*data_, ClubRegistration(), entered), 1);
    const ClubRegistration loaded = LoadClubRegistration(*data_);
    EXPECT_EQ(loaded.ID, 1);
    // Values are compared with what was entered and not with literals, so a column swapped with
    // another in the write or the read would show up.
    for (auto [got, want] : {std::pair{loaded.IncassoNo, entered.IncassoNo}, {loaded.CompanyBankAccount, entered.CompanyBankAccount},
                             {loaded.IBAN, entered.IBAN}, {loaded.SWIFT, entered.SWIFT}, {loaded.DOMID, entered.DOMID},
                             {loaded.ESRPartyNumber, entered.ESRPartyNumber}, {loaded.Parvolo, entered.Parvolo}})
        EXPECT_EQ(got, want);
    EXPECT_EQ(loaded.ClubGroupNr, 812);
    EXPECT_EQ(loaded.Province, 3);
    EXPECT_TRUE(loaded.Central);
    // "B" was entered but "A" is stored: the save sets this field itself, whatever the record
    // holds.
    EXPECT_EQ(loaded.LSVRefType, "A");
    // The direct-debit file reads the club's collection account as it was entered.
    const ClubBankData bank = LoadClubBankData(*data_, 0);
    EXPECT_EQ(bank.incassoNo, "123456789");
    EXPECT_TRUE(ClubAccountFitsClieOp03(bank));

    // Each later save sets the reference type again, and writes only what it changed.
    execSql(d(), "UPDATE Registration SET LSVRefType = 'X', Phone = '0182-1'");
    ClubRegistration edited = loaded;
    edited.IBAN = "CH9300762011623852957";
    edited.Parvolo = "https://portal2.example";
    // Only the IBAN and the portal address differ between the two records. The phone number is
    // empty in both, so it is not written and the stored one survives; the reference type is set
    // back to "A" regardless.
    StoreClubRegistration(*data_, loaded, edited);
    EXPECT_EQ(stored("LSVRefType").toString(), "A");
    EXPECT_EQ(stored("IBAN").toString(), "CH9300762011623852957");
    EXPECT_EQ(stored("Phone").toString(), "0182-1");
    // The portal address is kept in Sites. The second save has to update the row that the first
    // one made, not add another.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Sites").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Parvolo FROM Sites").toString(), "https://portal2.example");
}

TEST_P(ClubRegistrationTest, ThePortalPasswordIsStoredProtected) {
    ClubRegistration r = dutchClub();
    r.PVLPassword = "geheim";
    StoreClubRegistration(*data_, ClubRegistration(), r);
    // The raw column has to hold the protected form, while loading gives back the password as
    // typed. Callers therefore never handle the protected text.
    const QString kept = stored("PVLPassword").toString();
    EXPECT_TRUE(SecretStore::isProtected(kept)) << kept.toStdString();
    EXPECT_FALSE(kept.contains("geheim"));
    EXPECT_EQ(LoadClubRegistration(*data_).PVLPassword, "geheim");

    // A value an older program kept in the clear is read as it is and protected by the next save.
    execSql(d(), "UPDATE Registration SET PVLPassword = 'plain1'");
    const ClubRegistration loaded = LoadClubRegistration(*data_);
    EXPECT_EQ(loaded.PVLPassword, "plain1");
    ClubRegistration edited = loaded;
    // Only the city is changed. The password is equal in both records and would be skipped as
    // unchanged, so the save has to look at its stored form as well to get it protected.
    edited.City = "Gouda";
    StoreClubRegistration(*data_, loaded, edited);
    EXPECT_TRUE(SecretStore::isProtected(stored("PVLPassword").toString()));
    EXPECT_EQ(LoadClubRegistration(*data_).PVLPassword, "plain1");
}

TEST_P(ClubRegistrationTest, TheRegisterButtonQueuesThePortalAndTheFederation) {
    StoreClubRegistration(*data_, ClubRegistration(), dutchClub());
    struct Case {
        int pvlNo, clubGroupNr;
        bool federation, central;
        QList<int> commands;
    };
    // Command 3 is queued while the club has no portal number, so 55 leaves it out. Command 4
    // needs three things at once: the federation switched on, a federation number other than zero,
    // and a level that is not central. With 0, 812, on and not central, both are queued.
    const Case cases[] = {
        {0, 0, false, false, {3}},
        {0, 812, true, false, {3, 4}},
        {55, 812, true, false, {4}},
        {55, 0, true, false, {}},     // no federation number: nothing for the federation
        {0, 812, true, true, {3}},    // the central level sends no club of its own
        {0, 812, false, false, {3}},  // the federation off
    };
    for (const Case& c : cases) {
        // The tasks of the case before are removed, because the query below reads the whole table.
        execSql(d(), "DELETE FROM uploadtasks");
        execSql(d(), "UPDATE Registration SET PVLNO = ?, ClubGroupNr = ?", {c.pvlNo, c.clubGroupNr});
        // The result tells the caller what was queued, and the table is read afterwards to show
        // that the same tasks are really there. The 7 is the workstation that asked and comes back
        // as RequestPC.
        EXPECT_EQ(RegisterClub(*data_, {c.federation, c.central}, 7), c.commands) << c.pvlNo << " " << c.clubGroupNr;
        QSqlQuery q = execSql(d(), "SELECT command, ID, RequestPC, RequestedAt FROM uploadtasks ORDER BY command");
        QList<int> queued;
        while (q.next()) {
            queued << q.value(0).toInt();
            EXPECT_EQ(q.value(1).toInt(), 1);
            EXPECT_EQ(q.value(2).toInt(), 7);
            EXPECT_FALSE(q.value(3).isNull());
        }
        EXPECT_EQ(queued, c.commands) << c.pvlNo << " " << c.clubGroupNr;
    }
    // A club without its record queues nothing.
    execSql(d(), "DELETE FROM uploadtasks");
    // The upload would have no club to send, so even with the federation on, the call returns an
    // empty list and writes no task.
    execSql(d(), "DELETE FROM Registration");
    EXPECT_TRUE(RegisterClub(*data_, {true, false}, 7).isEmpty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM uploadtasks").toInt(), 0);
}

TEST_P(ClubRegistrationTest, AClubIsEditedByItsNumberWhileTheWorkstationWorksForAnother) {
    ClubRegistration head;
    head.Name = "Head office";
    head.City = "Gent";
    StoreClubRegistration(*data_, ClubRegistration(), head);
    const int north = AddClubRegistration(*data_);
    ASSERT_EQ(north, 2);
    // Set directly in the table, so the password is in the clear, as loading and the next save
    // have to cope with it.
    execSql(d(), "UPDATE Registration SET Name = 'North', PVLPassword = 'plain' WHERE ID = 2");
    // From here on the workstation belongs to club 1 of several. Calls without a number work on
    // that club, and calls that pass north work on club 2.
    data_->TSMultiClub = true;
    data_->TSClubID = 1;

    const ClubRegistration loaded = LoadClubRegistration(*data_, north);
    EXPECT_EQ(loaded.ID, 2);
    EXPECT_EQ(loaded.Name, "North");
    EXPECT_EQ(LoadClubRegistration(*data_).Name, "Head office");

    ClubRegistration edited = loaded;
    edited.Name = "North Side";
    edited.City = "Leeds";
    // The number has to be passed to the save as well as to the load. Without it, the edit of
    // North would be written over the head office's record.
    EXPECT_EQ(StoreClubRegistration(*data_, loaded, edited, north), 2);
    const QVariantMap row2{{"Name", "North Side"}, {"City", "Leeds"}, {"LSVRefType", "A"}};
    for (auto it = row2.cbegin(); it != row2.cend(); ++it)
        EXPECT_EQ(scalar(d(), QStringLiteral("SELECT %1 FROM Registration WHERE ID = 2").arg(it.key())), it.value()) << it.key().toStdString();
    // The password an older program left in the clear is protected in the edited club's row.
    EXPECT_TRUE(SecretStore::isProtected(scalar(d(), "SELECT PVLPassword FROM Registration WHERE ID = 2").toString()));
    // The workstation's own club is untouched, and a save without a number still goes to it.
    EXPECT_EQ(stored("Name").toString(), "Head office");
    EXPECT_EQ(stored("City").toString(), "Gent");
    ClubRegistration own = LoadClubRegistration(*data_);
    own.Phone = "09-1";
    // The record is loaded afresh as the side to compare with, so the phone number is the only
    // difference, and it must land in club 1 alone.
    EXPECT_EQ(StoreClubRegistration(*data_, LoadClubRegistration(*data_), own), 1);
    EXPECT_EQ(stored("Phone").toString(), "09-1");
    EXPECT_TRUE(scalar(d(), "SELECT Phone FROM Registration WHERE ID = 2").toString().isEmpty());

    // The register button of the edited club queues that club.
    EXPECT_EQ(RegisterClub(*data_, {false, false}, 7, north), QList<int>{3});
    // The task holds the number of the club that was passed, not that of the workstation's own
    // club.
    EXPECT_EQ(scalar(d(), "SELECT ID FROM uploadtasks").toInt(), 2);

    // A club deleted by another desk meanwhile is not made again by the save.
    ASSERT_TRUE(DeleteClubRegistration(*data_, north));
    // An update that finds no row has to fail loudly. If the save inserted instead, as it does for
    // a first record, the deleted club would come back.
    EXPECT_ANY_THROW(StoreClubRegistration(*data_, loaded, edited, north));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Registration").toInt(), 1);
    // A missing club loads as an empty record with ID 0, not as an error, so callers can test the
    // ID.
    EXPECT_EQ(LoadClubRegistration(*data_, north).ID, 0);
}

TEST_P(ClubRegistrationTest, PostCodesAndProvincesOfTheCountry) {
    execSql(d(), "INSERT INTO ZipCodesBelg (Zip, Place) VALUES ('9000', 'Gent')");
    execSql(d(), "INSERT INTO ZipCodesSuisse (Zip, Place) VALUES ('9000', 'St. Gallen')");
    execSql(d(), "INSERT INTO ZipCodesNorg (Zip, Place) VALUES ('0150', 'Oslo')");
    // The same code exists in Belgium and Switzerland, so the country decides which table is
    // searched: 9000 is Gent in one and St. Gallen in the other. Blanks around the typed code are
    // ignored.
    EXPECT_EQ(PlaceOfPostCode(*data_, kCountryBelgium, " 9000 "), std::optional<QString>("Gent"));
    EXPECT_EQ(PlaceOfPostCode(*data_, kCountrySwitzerland, "9000"), std::optional<QString>("St. Gallen"));
    EXPECT_EQ(PlaceOfPostCode(*data_, kCountryNorway, "0150"), std::optional<QString>("Oslo"));
    // A code that is not in the country's table gives no value at all, which differs from a place
    // with an empty name.
    EXPECT_EQ(PlaceOfPostCode(*data_, kCountryBelgium, "1000"), std::nullopt);
    EXPECT_EQ(PlaceOfPostCode(*data_, kCountryNetherlands, "9000"), std::nullopt);  // no table of its own

    // Rows already in the table would turn up in the lists below, which are compared as a whole.
    execSql(d(), "DELETE FROM ProvincesMulti");
    const QString ins = "INSERT INTO ProvincesMulti (ProvinceId, Dutch, French, Country) VALUES (?, ?, ?, ?)";
    execSql(d(), ins, {1, "Oost-Vlaanderen", "Flandre-Orientale", 1});
    execSql(d(), ins, {20, "Utrecht", "Utrecht", 2});
    execSql(d(), ins, {30, "Bern", "Berne", 13});
    using List = std::vector<std::pair<int, QString>>;
    // The language picks the column the names come from, and the country picks the rows: province
    // 1 is "Flandre-Orientale" in French and "Oost-Vlaanderen" in Dutch, with the same number to
    // store.
    EXPECT_EQ(ProvinceChoices(*data_, 1, "French", false), std::optional<List>(List{{1, "Flandre-Orientale"}}));
    EXPECT_EQ(ProvinceChoices(*data_, 1, "Dutch", false), std::optional<List>(List{{1, "Oost-Vlaanderen"}}));
    EXPECT_EQ(ProvinceChoices(*data_, 2, "French", false), std::optional<List>(List{{20, "Utrecht"}}));
    EXPECT_EQ(ProvinceChoices(*data_, 13, "Dutch", false), std::optional<List>(List{{30, "Bern"}}));
    EXPECT_EQ(ProvinceChoices(*data_, 13, "Dutch", true), std::nullopt);  // the wizard offers none for it
    // A country without provinces gives no list, as opposed to an empty one.
    EXPECT_EQ(ProvinceChoices(*data_, 14, "Dutch", false), std::nullopt);
}

VELDESK_INSTANTIATE_ENGINES(ClubRegistrationTest);
