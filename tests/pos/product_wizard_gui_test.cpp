// The product wizard: its pages walked with Next and Back, the checks of its pages, the type
// stored at once, a new bookkeeping number that stays out of the product, and a wizard given up
// that leaves nothing, also when the discard fails.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "memberships/ui/type_forms_common.h"
#include "core/ui/message_boxes.h"
#include "pos/catalogue.h"
#include "pos/ui/product_wizard_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// Gives the first column of the first row as a number, so it also reads a single field such as
// Type. No row at all gives -1, which keeps a missing product apart from a count of 0.
int count(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = execSql(db, sql, params);
    return q.next() ? q.value(0).toInt() : -1;
}

}  // namespace

TEST_F(DeskWindowTest, WizardWalksItsPagesWithTheirChecks) {
    ws().pointsPurchase = 0;
    ws().HorecaVis = false;
    std::vector<int> boxes;
    int answer = 7;
    // The answer is captured by reference, so the test can change its reply halfway: 7 is No, and
    // the later 6 lets the wizard go on.
    recordBoxes(boxes, [&](const MessageBoxPlan&) { return answer; });
    const int drinks = InsertProductType(*data_, "Drinks");
    const int snacks = InsertProductType(*data_, "Snacks");
    TfrmWzProd wizard(*data_, drinks, true, 21.0);
    const int id = wizard.productId();
    ASSERT_GT(id, 0);
    // The product already has its row and ID while the wizard is open, but is marked deleted until
    // the wizard finishes. COALESCE makes a row without a mark count as offered, so such a row
    // would fail here too.
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Products WHERE COALESCE(Deleted, 0) = 0"), 0) << "not offered yet";

    // Page 0: the type chosen is stored at once.
    wizard.fields->cbType->setCurrentIndex(wizard.fields->cbType->findData(snacks));
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the test emits
    // it. The type is then read from the table before any Next.
    emit wizard.fields->cbType->activated(wizard.fields->cbType->currentIndex());
    EXPECT_EQ(count(d(), "SELECT Type FROM Products WHERE ID = ?", {id}), snacks);
    EXPECT_FALSE(wizard.bbBack->isEnabled());
    EXPECT_EQ(wizard.mmHelp->toPlainText(), GetHelpText(105));

    // The first Next leaves page 0; the second is refused for the missing name, with box 14, and
    // the page stays 1.
    wizard.bbNextClick();
    wizard.bbNextClick();  // page 1 without a name
    EXPECT_EQ(wizard.page(), 1);
    EXPECT_EQ(boxes, std::vector<int>{14});
    wizard.fields->DBEdName->setText("Crisps");
    // Seven steps lead from page 1 to 8. The next one passes over page 9, and Back passes over it
    // as well.
    for (int i = 0; i < 7; ++i) wizard.bbNextClick();
    EXPECT_EQ(wizard.page(), 8);
    wizard.bbNextClick();
    EXPECT_EQ(wizard.page(), 10);
    EXPECT_EQ(wizard.mmHelp->toPlainText(), GetHelpText(115));
    wizard.bbBackClick();
    EXPECT_EQ(wizard.page(), 8);
    // Goes straight from page 8 to 13, so pages 11 and 12 are not walked here. Next then passes
    // over page 14.
    wizard.showPage(13);
    wizard.bbNextClick();
    EXPECT_EQ(wizard.page(), 15);
    wizard.bbNextClick();  // no domestic number, answered No
    EXPECT_EQ(wizard.page(), 15);
    EXPECT_EQ(boxes, (std::vector<int>{14, 241}));
    answer = 6;
    // The same page now lets the wizard through, and the second Next goes from 16 to 17.
    wizard.bbNextClick();
    wizard.bbNextClick();
    EXPECT_EQ(wizard.page(), 17);
    wizard.bbNextClick();  // not composite: the components page is skipped
    EXPECT_EQ(wizard.page(), 19);
    // On the last page the Next button carries another caption, and its click finishes the wizard.
    EXPECT_EQ(wizard.bbNext->text(), GetCaption(1856));
    wizard.bbNextClick();
    EXPECT_TRUE(wizard.finished());
    // Finishing takes the deleted mark off the same row, with the name and type given on the way.
    QSqlQuery q = execSql(d(), "SELECT Name, Type, Deleted FROM Products WHERE ID = ?", {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Crisps"));
    EXPECT_EQ(q.value(1).toInt(), snacks);
    EXPECT_FALSE(q.value(2).toBool());
}

TEST_F(DeskWindowTest, WizardsNewBookkeepingNumberStartsEmptyAndStaysOutOfTheProduct) {
    const int drinks = InsertProductType(*data_, "Drinks");
    std::optional<BookkeepingNumberStart> asked;
    ProductEditorDialogs dialogs;
    // This replacement dialog hands nothing back and only writes its row. The wizard is already
    // open by then, so 8100 can be in its lists only if they are filled again afterwards.
    dialogs.newBookkeepingNumber = [&](QWidget*, const BookkeepingNumberStart& start) {
        asked = start;
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, Type, Pos, UseInDebt, ProdType) VALUES (8100, 'Bar', ?, -1, -1, ?, 0)",
                {false, false});
    };
    TfrmWzProd wizard(*data_, drinks, true, 21.0, nullptr, dialogs);
    wizard.fields->sbNewBookkeeping[2]->click();
    ASSERT_TRUE(asked);
    // The new number starts blank, with -1 for type and position and 0 for the product type,
    // although the wizard's product does have a type.
    EXPECT_EQ(asked->type, -1);
    EXPECT_EQ(asked->pos, -1);
    EXPECT_FALSE(asked->useInDebt);
    EXPECT_EQ(asked->prodType, 0);
    // The button belongs to list 2, but the number is looked for in list 0: the other lists must
    // offer it too.
    EXPECT_GE(wizard.fields->cbBookkeeping[0]->findData(8100), 0) << "offered in the lists";
    // Offered is not chosen: each list still has no current value, so the product does not take
    // the number.
    for (QComboBox* c : wizard.fields->cbBookkeeping) EXPECT_FALSE(c->currentData().isValid());
}

TEST_F(DeskWindowTest, AWizardGivenUpLeavesNothingAndAFailedDiscardLeavesTheRows) {
    const int drinks = InsertProductType(*data_, "Drinks");
    const int water = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Water"}, {"PriceInclVAT", 1.5}, {"Vat", 9.0}}, true);
    std::vector<int> boxes;
    recordBoxes(boxes);
    // Gives the product one row in each table that hangs on it, so a complete discard has
    // something to remove in all of them.
    const auto fill = [&](int id) {
        AddProductAddon(*data_, id, water);
        AddCompositeComponent(*data_, id, kComponentProduct, water, "Water", false);
        execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (?, 1, 10)", {id});
    };
    // The counts come in a fixed order: product, add-ons, components, reductions. They go by the
    // wizard's product, so Water is not counted.
    const auto rows = [&](int id) {
        return std::vector<int>{count(d(), "SELECT COUNT(*) FROM Products WHERE ID = ?", {id}),
                                count(d(), "SELECT COUNT(*) FROM Addons WHERE productID = ?", {id}),
                                count(d(), "SELECT COUNT(*) FROM Compositeproducts WHERE prodNo = ?", {id}),
                                count(d(), "SELECT COUNT(*) FROM StatRed WHERE ProdID = ?", {id})};
    };
    {
        TfrmWzProd wizard(*data_, drinks, true, 21.0);
        fill(wizard.productId());
        // Makes the delete of the product itself fail. The search for "Products" minds case, so a
        // statement on Compositeproducts, spelled as above, does not set it off. Rows deleted
        // before the failure must come back.
        setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
            if (sql.startsWith(QStringLiteral("DELETE FROM"), Qt::CaseInsensitive) && sql.contains(QStringLiteral("Products")))
                throw std::runtime_error("disk full");
        });
        wizard.reject();
        // The observer outlives this block, so it is taken away before the second wizard, whose
        // discard would fail as well.
        setStatementObserver({});
        EXPECT_EQ(rows(wizard.productId()), (std::vector<int>{1, 1, 1, 1})) << "rolled back as a whole";
        EXPECT_EQ(boxes, std::vector<int>{kMsgSaveFailed});
    }
    TfrmWzProd wizard(*data_, drinks, true, 21.0);
    const int id = wizard.productId();
    fill(id);
    wizard.bbCancel->click();
    EXPECT_EQ(rows(id), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(DeskWindowTest, WizardOpensOnlyWebHelpLinks) {
    const int drinks = InsertProductType(*data_, "Drinks");
    std::vector<QString> opened;
    // Records the target instead of opening it; the comma expression makes the lambda return true,
    // as for a successful opening.
    setDesktopOpener([&](const QString& target, bool) { return opened.push_back(target), true; });
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmWzProd wizard(*data_, drinks, true, 21.0);
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case c : {Case{"https://help.example.org/products", true}, Case{"file:///etc/passwd", false},
                         Case{"javascript:alert(1)", false}}) {
        // Help texts are numbered from 105 for page 0, so page 1 shows 106. The update goes past
        // the texts already loaded; they are dropped and loaded again before showPage reads the
        // link.
        execSql(d(), "UPDATE helptexts SET URLEnglish = ? WHERE ID = 106", {QString::fromLatin1(c.url)});
        invalidateTexts();
        preloadTexts();
        wizard.showPage(1);
        // The wizard does hold a refused link too, so the refusal is made at the click.
        ASSERT_EQ(wizard.helpUrl(), QString::fromLatin1(c.url));
        opened.clear();
        wizard.lbHelp->click();
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    // The opener refers to a local of this test and must not stay installed after it.
    setDesktopOpener({});
}

TEST_F(DeskWindowTest, WizardsNewTypeIsStoredAtOnceAndThePageNumberShowsToLevelSeven) {
    const int drinks = InsertProductType(*data_, "Drinks");
    ProductEditorDialogs dialogs;
    dialogs.newType = [&](QWidget*) { return std::optional<int>(InsertProductType(*data_, "Snacks")); };
    // Levels on both sides of the limit; the login comes before the wizard is built.
    for (const int level : {6, 7}) {
        logIn(1, level);
        TfrmWzProd wizard(*data_, drinks, true, 21.0, nullptr, dialogs);
        // The wizard is never shown here, so isVisible would be false at both levels; isHidden
        // tells whether the label itself was hidden.
        EXPECT_EQ(wizard.lbPage->isHidden(), level != 7);
        wizard.sbNewType->click();
        const int made = wizard.fields->cbType->currentData().toInt();
        EXPECT_NE(made, drinks);
        // The new type is selected in the list and already in the product's row, without a Next.
        EXPECT_EQ(count(d(), "SELECT Type FROM Products WHERE ID = ?", {wizard.productId()}), made);
    }
}
