// The companies' write path: a new company's numbers and defaults, the code check, the delete
// with what it takes and leaves, two desks on one company, contacts and addresses.
#include "members/company_store.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The counters in IDS are set to known values, so each test can name the numbers it expects: the
// first company saved gets Number 41 from CompNumber and code 8 from CmaxNo. Rows kept under a
// client number, such as AddFields, use 1000000 plus the Number.
class CompanyStoreTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "UPDATE IDS SET CompNumber = 40, CmaxNo = 7");
    }
    // Also used to read a single number; toInt turns NULL or no value into 0.
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Returns the Number drawn by the save. The check is an EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    int saved(CompanyStore& store, const QString& name) {
        CompanyDraft c = store.newCompany();
        c.set("Company", name);
        EXPECT_TRUE(store.save(c).saved);
        return c.number();
    }
};

TEST_P(CompanyStoreTest, NewCompanyIsWrittenOnlyBySaveWithItsDefaults) {
    CompanyStore store(*data_);
    CompanyDraft c = store.newCompany();
    EXPECT_EQ(c.value("ID").toInt(), 8);  // the code the save will draw, shown
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields"), 0);
    // Showing 8 has not moved the counter, so a page that is left without saving uses up no code.
    EXPECT_EQ(count("SELECT CmaxNo FROM IDS"), 7);

    c.set("Company", "Acme");
    c.addFields.insert("Add1", "gold");
    const QDate day(2026, 3, 14);
    // The day is passed in so that CreatDate can be compared with a fixed date.
    ASSERT_TRUE(store.save(c, day).saved);
    // The save turns the draft itself into a stored company: isNew falls and its number is filled
    // in.
    EXPECT_FALSE(c.isNew);
    EXPECT_EQ(c.number(), 41);
    const auto row = store.loadCompany(41);
    ASSERT_TRUE(row);
    EXPECT_EQ(valueOf(*row, "ID").toInt(), 8);
    EXPECT_TRUE(valueOf(*row, "Client").toBool());
    for (const char* off : {"Supplier", "Type3", "ParaFiscal", "bBlocked"}) EXPECT_FALSE(valueOf(*row, off).toBool()) << off;
    EXPECT_EQ(valueOf(*row, "CreatDate").toDate(), day);
    // Additional fields hang on the client number, 1000000 + 41, which keeps them apart from those
    // of member 41.
    EXPECT_EQ(scalar(d(), "SELECT Add1 FROM AddFields WHERE PersNo = ?", {1000041}).toString(), "gold");
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields"), 1);

    // A typed code stays; the counters still move on.
    CompanyDraft other = store.newCompany();
    other.set("ID", 500);
    ASSERT_TRUE(store.save(other, day).saved);
    // Number 42 still comes from the counter; only the code is the typed one.
    EXPECT_EQ(scalar(d(), "SELECT ID FROM Companies WHERE Number = 42").toInt(), 500);
    // The result is the company's Number, not its code, and is empty when no company has the code.
    EXPECT_EQ(store.findByCode(500), 42);
    EXPECT_FALSE(store.findByCode(501));

    // A stored company without a creation date gets the day of its next save.
    execSql(d(), "UPDATE Companies SET CreatDate = NULL WHERE Number = 42");
    // Loaded after the date is cleared, so the draft starts from the NULL that the save fills.
    auto edit = store.editCompany(42);
    edit->set("Phone", "1");
    ASSERT_TRUE(store.save(*edit, day.addDays(3)).saved);
    EXPECT_EQ(scalar(d(), "SELECT CreatDate FROM Companies WHERE Number = 42").toDate(), day.addDays(3));
}

TEST_P(CompanyStoreTest, BlankCodeIsRefusedWithNothingWritten) {
    CompanyStore store(*data_);
    // NULL, empty, blanks and text that is no number get the same message.
    for (const QVariant& code : {QVariant(), QVariant(""), QVariant("   "), QVariant("x7")}) {
        CompanyDraft c = store.newCompany();
        c.set("ID", code);
        const CompanySaveResult r = store.save(c);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message, kMsgCompanyCodeMissing);
        EXPECT_TRUE(c.isNew);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields"), 0);
    // A refused save draws no number either: CompNumber still stands at 40.
    EXPECT_EQ(count("SELECT CompNumber FROM IDS"), 40);

    // A stored company whose code is blanked is refused as well, and keeps its code.
    const int n = saved(store, "Acme");
    auto e = store.editCompany(n);
    e->set("ID", " ");
    EXPECT_EQ(store.save(*e).message, kMsgCompanyCodeMissing);
    // Code 8 also shows that the four refusals above left CmaxNo at 7.
    EXPECT_EQ(scalar(d(), "SELECT ID FROM Companies WHERE Number = ?", {n}).toInt(), 8);
}

TEST_P(CompanyStoreTest, DeleteTakesTheCompanyRowsAndLeavesFollowUpsInscriptionsAndMembers) {
    CompanyStore store(*data_);
    const int n = saved(store, "Acme");
    const int keep = saved(store, "Other");
    // Both companies get the same rows, so a delete that reaches too far shows up at the second
    // one.
    for (int comp : {n, keep}) {
        // The second map holds the row as loaded; it is empty for a new one.
        store.saveContact({{"IDComp", comp}, {"LastName", "Smith"}}, {});
        // true writes the invoice address, false the delivery address.
        store.saveAddress(true, {{"IDComp", comp}, {"Addr1", "Main 1"}}, {});
        store.saveAddress(false, {{"IDComp", comp}, {"Addr1", "Dock 2"}}, {});
        insertRow(*data_, "DocsComp", {{"IDComp", comp}, {"fname", "a.pdf"}});
    }
    insertRow(*data_, "Relations", {{"IDComp", n}, {"CliType", 0}, {"Subject", "call"}});
    insertRow(*data_, "Inscriptions", {{"ClientID", 1000000 + n}, {"Status", 1}});
    insertRow(*data_, "Members", {{"Number", 9}, {"Lastname", "Linked"}, {"ClubID", n}});

    ASSERT_TRUE(store.deleteCompany(n));
    // Each entry holds a table and its key column, which completes the SELECT below; the number
    // itself is bound.
    for (const char* table : {"Companies WHERE Number", "Contacts WHERE IDComp", "CompInvAddress WHERE IDComp",
                              "CompDelivAddress WHERE IDComp", "DocsComp WHERE IDComp"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 = ?").arg(QLatin1String(table)), {n}), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 = ?").arg(QLatin1String(table)), {keep}), 1) << table;
    }
    // AddFields is checked apart because its key is the client number, not the Number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields WHERE PersNo = ?", {1000000 + n}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields WHERE PersNo = ?", {1000000 + keep}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations WHERE IDComp = ?", {n}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = ?", {1000000 + n}), 1);
    // The member keeps pointing at the deleted company's Number; the delete does not clear ClubID.
    EXPECT_EQ(count("SELECT ClubID FROM Members WHERE Number = 9"), n);
    // A company that is already gone gives false, not an error.
    EXPECT_FALSE(store.deleteCompany(n));
}

// A delete that fails halfway (its document table is gone) leaves every row as it was.
TEST_P(CompanyStoreTest, ErrorMidDeleteLeavesNothingDeleted) {
    CompanyStore store(*data_);
    const int n = saved(store, "Acme");
    store.saveContact({{"IDComp", n}, {"LastName", "Smith"}}, {});
    store.saveAddress(true, {{"IDComp", n}, {"Addr1", "Main 1"}}, {});
    // Now the delete hits an error at DocsComp. The rows counted below are in other tables, and
    // whichever of them were deleted before the error must come back.
    execSql(d(), "DROP TABLE DocsComp");
    EXPECT_THROW(store.deleteCompany(n), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies WHERE Number = ?", {n}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Contacts WHERE IDComp = ?", {n}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress WHERE IDComp = ?", {n}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields WHERE PersNo = ?", {1000000 + n}), 1);
}

// Two desks, each with its own connection: fields each changed are kept; a field both changed
// refuses the later save with the stored value and keeps what was typed for the next save.
TEST_P(CompanyStoreTest, TwoDesksEditingOneCompany) {
    auto otherData = db().openData();
    CompanyStore deskA(*data_), deskB(*otherData);
    const int n = saved(deskA, "Acme");
    // Both desks load before either saves, so each draft compares against the same stored values.
    auto a = deskA.editCompany(n);
    auto b = deskB.editCompany(n);
    a->set("Phone", "09 111");
    b->set("Fax", "09 222");
    b->addFields.insert("Add2", "right");
    ASSERT_TRUE(deskB.save(*b).saved);
    // Desk A's draft still has the old fax; it must write only its own change or desk B's Fax
    // would be lost.
    ASSERT_TRUE(deskA.save(*a).saved);
    EXPECT_EQ(scalar(d(), "SELECT Phone FROM Companies WHERE Number = ?", {n}).toString(), "09 111");
    EXPECT_EQ(scalar(d(), "SELECT Fax FROM Companies WHERE Number = ?", {n}).toString(), "09 222");
    EXPECT_EQ(scalar(d(), "SELECT Add2 FROM AddFields WHERE PersNo = ?", {1000000 + n}).toString(), "right");

    a = deskA.editCompany(n);
    b = deskB.editCompany(n);
    a->set("Company", "Acme A");
    a->addFields.insert("Add1", "left");
    b->set("Company", "Acme B");
    ASSERT_TRUE(deskB.save(*b).saved);
    // The conflict in Company holds back the whole save: Add1, which only desk A changed, is not
    // written either.
    const CompanySaveResult r = deskA.save(*a);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, kMsgCompanyChangedElsewhere);
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_EQ(r.conflicts[0].column, "Company");
    EXPECT_EQ(r.conflicts[0].stored.toString(), "Acme B");
    EXPECT_EQ(scalar(d(), "SELECT Company FROM Companies WHERE Number = ?", {n}).toString(), "Acme B");
    EXPECT_TRUE(scalar(d(), "SELECT Add1 FROM AddFields WHERE PersNo = ?", {1000000 + n}).toString().isEmpty());
    // The same draft is saved a second time without a reload. After the refusal the stored Acme B
    // counts as seen, so what desk A typed now replaces it.
    ASSERT_TRUE(deskA.save(*a).saved);
    EXPECT_EQ(scalar(d(), "SELECT Company FROM Companies WHERE Number = ?", {n}).toString(), "Acme A");
    EXPECT_EQ(scalar(d(), "SELECT Add1 FROM AddFields WHERE PersNo = ?", {1000000 + n}).toString(), "left");

    // A contact both desks changed is refused in the same way; one deleted meanwhile too.
    const int id = deskA.saveContact({{"IDComp", n}, {"LastName", "Smith"}}, {}).id;
    // saveContact works without a draft: the caller hands over the row as loaded, and changes are
    // measured against it.
    const QVariantMap loaded = *deskA.loadContact(id);
    QVariantMap ca = loaded, cb = loaded;
    ca["Phone"] = "1";
    cb["Phone"] = "2";
    ASSERT_TRUE(deskB.saveContact(cb, loaded).saved());
    const CompanyRowSave rc = deskA.saveContact(ca, loaded);
    EXPECT_EQ(rc.message, kMsgCompanyChangedElsewhere);
    EXPECT_EQ(rc.conflicts, QStringList{"Phone"});
    ASSERT_TRUE(deskB.deleteContact(id));
    EXPECT_EQ(deskA.saveContact(ca, loaded).message, kMsgCompanyDeletedElsewhere);

    // A company deleted at the other desk while this one edits it: refused, nothing made anew.
    a = deskA.editCompany(n);
    a->set("Phone", "09 999");
    ASSERT_TRUE(deskB.deleteCompany(n));
    EXPECT_EQ(deskA.save(*a).message, kMsgCompanyDeletedElsewhere);
    // An update that fell back on an insert would leave a row here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields"), 0);
}

TEST_P(CompanyStoreTest, ContactsInTheChosenOrderAndCopyToDelivery) {
    CompanyStore store(*data_);
    const int n = saved(store, "Acme");
    store.saveContact({{"IDComp", n}, {"Name", "Bob"}, {"LastName", "Zed"}, {"Phone", "300"}}, {});
    store.saveContact({{"IDComp", n}, {"Name", "Ann"}, {"LastName", "Young"}, {"Phone", "100"}}, {});
    store.saveContact({{"IDComp", n}, {"Name", "Cy"}, {"LastName", "Xu"}, {"Phone", "200"}}, {});
    auto names = [](const std::vector<QVariantMap>& rows) {
        QStringList out;
        for (const auto& r : rows) out << valueOf(r, "Name").toString();
        return out;
    };
    // Order 0 sorts by Name, 2 by LastName and 4 by Phone; by LastName, Xu, Young and Zed give Cy,
    // Ann, Bob.
    EXPECT_EQ(names(store.contacts(n, 0)), (QStringList{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(names(store.contacts(n, 2)), (QStringList{"Cy", "Ann", "Bob"}));
    const auto byPhone = store.contacts(n, 4);
    EXPECT_EQ(names(byPhone), (QStringList{"Ann", "Cy", "Bob"}));
    // The text is trimmed, and the first phone not below 2 is 200, in row 1.
    EXPECT_EQ(NearestContactRow(byPhone, 4, " 2"), 1);
    // Letter case does not order them, and one without the field comes first, on both engines.
    store.saveContact({{"IDComp", n}, {"Name", "ada"}, {"LastName", "Wu"}}, {});
    store.saveContact({{"IDComp", n}, {"Name", "Dee"}, {"LastName", "Vu"}, {"Phone", "150"}}, {});
    EXPECT_EQ(names(store.contacts(n, 0)), (QStringList{"ada", "Ann", "Bob", "Cy", "Dee"}));
    // ada has no phone and leads; then come 100, 150, 200 and 300.
    EXPECT_EQ(names(store.contacts(n, 4)), (QStringList{"ada", "Ann", "Dee", "Cy", "Bob"}));
    execSql(d(), "DELETE FROM Contacts WHERE Name IN ('ada', 'Dee')");

    const int inv = store.saveAddress(true, {{"IDComp", n}, {"Addr1", "Main 1"}, {"Zip", "9000"}, {"City", "Gent"}}, {}).id;
    const int first = store.copyToDelivery(n, inv);
    ASSERT_GT(first, 0);
    // CompName is not among the address fields saved above; the copy takes it from the company.
    EXPECT_EQ(scalar(d(), "SELECT CompName FROM CompDelivAddress WHERE ID = ?", {first}).toString(), "Acme");
    EXPECT_EQ(scalar(d(), "SELECT City FROM CompDelivAddress WHERE ID = ?", {first}).toString(), "Gent");
    // While a delivery row is being edited the copy goes over it.
    updateRows(*data_, "CompInvAddress", {{"City", "Brugge"}}, "ID = ?", {inv});
    // With a third argument the copy overwrites that row and gives back its ID, so the count stays
    // at 1; without one, below, a second row is made.
    EXPECT_EQ(store.copyToDelivery(n, inv, first), first);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompDelivAddress WHERE IDComp = ?", {n}), 1);
    EXPECT_EQ(scalar(d(), "SELECT City FROM CompDelivAddress WHERE ID = ?", {first}).toString(), "Brugge");
    EXPECT_NE(store.copyToDelivery(n, inv), first);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompDelivAddress WHERE IDComp = ?", {n}), 2);
}

// The typed number and date fields: read as their kinds, or refused with their message and
// nothing written.
TEST_P(CompanyStoreTest, TypedFieldsAreReadAsTheirKindsOrRefused) {
    CompanyStore store(*data_);
    struct Case {
        const char* column;
        QVariant typed;
        int message;        // 0: saved
        QVariant stored;    // what the column then holds
    };
    // A comma and a point both serve as the decimal sign, and blanks around a number are ignored.
    // Empty text stores NULL, not 0. The reduction may reach 100 but not pass it: 100 is stored,
    // 100.01 refused. Counts are whole and not negative.
    const Case cases[] = {
        {"CreditLimit", "1500,50", 0, 1500.5},
        {"CreditLimit", " 20.25 ", 0, 20.25},
        {"CreditLimit", "", 0, QVariant()},
        {"CreditLimit", "-1", kMsgCompanyCreditLimit, {}},
        {"CreditLimit", "lots", kMsgCompanyCreditLimit, {}},
        {"InvoiceReduct", "12,5", 0, 12.5},
        {"InvoiceReduct", "100", 0, 100.0},
        {"InvoiceReduct", "100.01", kMsgCompanyInvoiceReduct, {}},
        {"InvoiceReduct", "-2", kMsgCompanyInvoiceReduct, {}},
        {"NumPrints", "3", 0, 3},
        {"NumPrints", "2.5", kMsgCompanyCountNotWhole, {}},
        {"NumCourts", " 12 ", 0, 12},
        {"NumCourts", "-1", kMsgCompanyCountNotWhole, {}},
        {"NumCourts", "x", kMsgCompanyCountNotWhole, {}},
        {"LicUntil", QDate(2027, 6, 30), 0, QDate(2027, 6, 30)},
        {"LicUntil", "31-02-2027", kMsgCompanyImpossibleDate, {}},
    };
    for (const Case& c : cases) {
        CompanyDraft draft = store.newCompany();
        draft.set("Company", "Acme");
        draft.set(c.column, c.typed);
        // Counted anew for each case, because the accepted ones before it have left their
        // companies behind.
        const int before = count("SELECT COUNT(*) FROM Companies");
        const CompanySaveResult r = store.save(draft);
        EXPECT_EQ(r.message, c.message) << c.column << " " << c.typed.toString().toStdString();
        if (c.message) {
            // The result names the refused field along with the message.
            EXPECT_EQ(r.column, c.column);
            EXPECT_TRUE(draft.isNew);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), before);
            continue;
        }
        // A column name cannot be bound as a parameter, so it is put into the text; it comes from
        // the fixed cases above.
        const QVariant v = scalar(d(), QStringLiteral("SELECT %1 FROM Companies WHERE Number = ?").arg(c.column), {draft.number()});
        if (c.stored.isNull()) EXPECT_TRUE(v.isNull()) << c.column;
        else if (c.stored.typeId() == QMetaType::QDate) EXPECT_EQ(v.toDate(), c.stored.toDate());
        else EXPECT_DOUBLE_EQ(v.toDouble(), c.stored.toDouble()) << c.column;
    }
    // Refused drafts leave no AddFields row without its company.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields"), count("SELECT COUNT(*) FROM Companies"));
}

// The look-up fields and the additional-field names: two desks' different fields both stay,
// one field both changed is refused; the lists the page offers.
TEST_P(CompanyStoreTest, LookupsAndAdditionalFieldsOnTwoDesks) {
    execSql(d(), "INSERT INTO payRules (Name, days) VALUES ('Net', 30), ('Cash', 0)");
    execSql(d(), "INSERT INTO Dealers (Vendor) VALUES ('Zeta'), ('Alfa')");
    execSql(d(), "INSERT INTO Users (Number, Name) VALUES (4, 'Sam'), (2, 'Ann')");
    execSql(d(), "INSERT INTO LangName (No, English) VALUES (1, 'Dutch'), (0, 'English')");
    auto otherData = db().openData();
    CompanyStore deskA(*data_), deskB(*otherData);
    const int n = saved(deskA, "Acme");
    deskA.saveContact({{"IDComp", n}, {"LastName", "Smith"}}, {});
    deskA.saveContact({{"IDComp", n}, {"LastName", "Brown"}}, {});

    const CompanyLookups l = deskA.lookups();
    auto names = [](const std::vector<CodedName>& items) {
        QStringList out;
        for (const CodedName& i : items) out << i.name;
        return out;
    };
    // A pay rule is shown with its days after the name, as in Cash; 0.
    EXPECT_EQ(names(l.payRules), (QStringList{"Cash; 0", "Net; 30"}));
    EXPECT_EQ(names(l.dealers), (QStringList{"Alfa", "Zeta"}));
    EXPECT_EQ(names(l.salesPersons), (QStringList{"Ann", "Sam"}));
    // Languages follow their No, 0 before 1; by name Dutch would come first.
    EXPECT_EQ(names(l.languages), (QStringList{"English", "Dutch"}));
    EXPECT_EQ(names(deskA.contactNames(n)), (QStringList{"Brown", "Smith"}));
    EXPECT_TRUE(deskA.contactNames(n + 1).empty());

    // The IDs are taken from the sorted lists: payRules[1] is Net, dealers[0] is Alfa.
    const int rule = l.payRules[1].id, dealer = l.dealers[0].id;
    auto a = deskA.editCompany(n);
    auto b = deskB.editCompany(n);
    a->set("PayRule", rule);
    a->set("SalesPers", 4);
    // The two drafts also touch different fields of the one AddFields row, ID3 here and ID1 at
    // desk B, and both must stay.
    a->addFields.insert("ID3", 7);
    b->set("Dealer", dealer);
    b->set("MainContact", deskA.contactNames(n)[0].id);
    b->set("NumCourts", "6");
    b->addFields.insert("ID1", 5);
    ASSERT_TRUE(deskB.save(*b).saved);
    ASSERT_TRUE(deskA.save(*a).saved);
    const auto row = deskA.loadCompany(n);
    EXPECT_EQ(valueOf(*row, "PayRule").toInt(), rule);
    EXPECT_EQ(valueOf(*row, "SalesPers").toInt(), 4);
    EXPECT_EQ(valueOf(*row, "Dealer").toInt(), dealer);
    EXPECT_EQ(valueOf(*row, "MainContact").toInt(), deskA.contactNames(n)[0].id);
    EXPECT_EQ(valueOf(*row, "NumCourts").toInt(), 6);
    EXPECT_EQ(count("SELECT ID1 FROM AddFields WHERE PersNo = ?", {1000000 + n}), 5);
    EXPECT_EQ(count("SELECT ID3 FROM AddFields WHERE PersNo = ?", {1000000 + n}), 7);

    a = deskA.editCompany(n);
    b = deskB.editCompany(n);
    a->set("CreditLimit", "100");
    a->addFields.insert("ID1", 8);
    b->set("CreditLimit", "200");
    b->addFields.insert("ID1", 9);
    ASSERT_TRUE(deskB.save(*b).saved);
    // Company fields and additional fields are checked together: one refusal reports CreditLimit
    // and ID1 from two tables.
    const CompanySaveResult r = deskA.save(*a);
    EXPECT_EQ(r.message, kMsgCompanyChangedElsewhere);
    QStringList columns;
    for (const CompanyFieldConflict& c : r.conflicts) columns << c.column;
    // Sorted so the test does not depend on the order of the conflicts.
    columns.sort();
    EXPECT_EQ(columns, (QStringList{"CreditLimit", "ID1"}));
    // Desk B's values stay: 200 and 9, not 100 and 8.
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT CreditLimit FROM Companies WHERE Number = ?", {n}).toDouble(), 200.0);
    EXPECT_EQ(count("SELECT ID1 FROM AddFields WHERE PersNo = ?", {1000000 + n}), 9);
}

VELDESK_INSTANTIATE_ENGINES(CompanyStoreTest);

}  // namespace
