#pragma once
// The rules of the product editor and the product wizard that need no window: the checks of a
// save, the values a save stores from the lists, the wizard's page order with its skip rules
// and per-page checks, and the reads of a product's detail lists (add-ons, components, status
// reductions) as the two screens show them. They write through the catalogue (pos/catalogue.h).
#include "core/base/money.h"
#include "pos/catalogue_lists.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace vd {

class TData;

// ---- Saving -------------------------------------------------------------------------------

struct ProductSaveFields {
    QString name;
    bool tokensInUse = false;  // the setting UseGetonsSystem
    int tokens = 0;            // Getons
    bool priceInclVatEmpty = false;
    bool bookkeepingShown = false;  // the bookkeeping page is shown, so its number can be chosen
    bool domesticBookkeepingEmpty = false;
};
struct ProductSaveCheck {
    int refusal = 0;                 // a message shown instead of saving (11: no name)
    bool warnTokensNoPrice = false;  // message 321 is shown, the save goes on
    bool askBookkeeping = false;     // message 241 asks; any answer but yes stops on that page
};
ProductSaveCheck CheckProductSave(const ProductSaveFields& fields);

// The VAT text stored: the one typed, or the one shown at opening when the field was emptied.
QString VatTextToStore(const QString& typed, const QString& atOpening);
// The sex rule list shows nothing, "anyone" or one sex; it stores 0 (no rule) for no entry,
// else 1 to 3. The list index of a stored value (-1 none).
int SexToStore(int listIndex);
int SexListIndex(const QVariant& stored);

// The movement page's period when it opens: a month back to today.
std::pair<QDate, QDate> SalesDocumentsPeriod(const QDate& today);

// ---- The wizard's pages -------------------------------------------------------------------

constexpr int kWizardPages = 20;
constexpr int kWizardFinished = kWizardPages;  // Next on the last page finishes
constexpr int kWizardPageName = 1;
constexpr int kWizardPageReductions = 8;
constexpr int kWizardPagePoints = 9;
constexpr int kWizardPageStock = 13;
constexpr int kWizardPageHoreca = 14;
constexpr int kWizardPageBookkeeping = 15;
constexpr int kWizardPageComposite = 17;
constexpr int kWizardPageComponents = 18;
constexpr int kWizardPageLast = 19;

// What decides which pages are walked through.
struct WizardRoute {
    bool pointsPage = false;  // the setting pointsPurchase above 0
    bool horecaPage = false;  // the setting HorecaVis
    bool composite = false;   // the composite check box
};
// What the per-page checks of Next look at.
struct WizardPageFields {
    QString name;
    bool domesticBookkeepingEmpty = false;
};
struct WizardMove {
    int page = 0;          // where Next goes (kWizardFinished: the product is saved)
    int message = 0;       // shown before moving
    bool question = false; // `message` asks: yes moves, any other answer stays and focuses the field
};
WizardMove WizardNext(int page, const WizardRoute& route, const WizardPageFields& fields);
int WizardBack(int page, const WizardRoute& route);
// The Next key's caption and the help text (and help address) of a page.
int WizardNextCaption(int page);
int WizardHelpText(int page);

// ---- Detail lists -------------------------------------------------------------------------

struct ProductAddonRow {
    int addonId = 0;
    QString name;
};
std::vector<ProductAddonRow> ReadProductAddons(const TData& data, int productId);

struct ProductComponentRow {
    int rowId = 0;
    int kind = 0;  // kComponentProduct, kComponentInscriptionType, kComponentMembershipType
    int componentId = 0;
    QString name;
    int quantity = 1;
    bool zeroPrice = false;
};
std::vector<ProductComponentRow> ReadProductComponents(const TData& data, int productId);

struct ProductReductionRow {
    int status = 0;
    QString statusName;
    double reduction = 0;
    QVariant price;
};
std::vector<ProductReductionRow> ReadProductReductions(TData& data, int productId);

// ---- Lists the fields choose from ----------------------------------------------------------

struct IdText {
    int id = 0;
    QString text;
};
// The supplier companies (their Number) by name.
std::vector<IdText> ReadSupplierCompanies(const TData& data);
// The bookkeeping numbers for products (ProdType 0) that are not deleted, by number.
std::vector<IdText> ReadProductBookkeepingNumbers(const TData& data);

// The row a bookkeeping number made from the product screens starts with: no type, no point of
// sale, not in the debt overview, for products.
struct BookkeepingNumberStart {
    int type = -1;
    int pos = -1;
    bool useInDebt = false;
    int prodType = 0;
};

}  // namespace vd
