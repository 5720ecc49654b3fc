#pragma once
// The cash register's button layout of a point of sale: pages of five type buttons
// (CashLayType, slot page * 5 + i) and, per type, pages of forty product buttons (cashlay,
// slot page * 40 + i). This is the write path of both tables. The register reads its pages
// here with what a key press needs of each product; the layout editor's state and rules are
// CashLayoutEditor, which the form only shows.
#include "core/base/money.h"
#include "core/db/column_name.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kTypeButtons = 5;
constexpr int kProductButtons = 40;
// What a product button holds when the product has no price: the cashier types it.
inline constexpr Money kOpenPriceMarker = Money::fromUnits(654321);

// The handhelds' layout (CashLayTypePPC, cashlayPPC): pages of three type buttons and, per
// type, one list of 512 product slots.
constexpr int kHandheldTypeButtons = 3;
constexpr int kHandheldProductSlots = 512;
enum class LayoutTarget { Register, Handheld };

// Page counts follow the catalogue, not the layout: the product types / 5 (handhelds / 3) and a
// type's products that are not deleted / 40, rounded up.
int TypePageCount(const TData& data, int typesPerPage = kTypeButtons);
int ProductPageCount(const TData& data, int type);
// The register's pages follow what is laid out at its point of sale: the type buttons placed
// there / 5 and the product buttons placed there for one type / 40, rounded up.
int RegisterTypePageCount(const TData& data, int pos);
int RegisterProductPageCount(const TData& data, int pos, int type);

// One type button of the register.
struct TypeButton {
    int type = 0;        // 0: empty
    QString name;        // empty when the type does not exist
    std::optional<int> color, fontColor;
};
// The five type buttons of page `page` of the point of sale.
std::array<TypeButton, kTypeButtons> ReadTypeButtons(const TData& data, int pos, int page);

// One product button of the register with the product's data, so that a key press needs no
// catalogue query for a plain product.
struct ProductSlot {
    int ProductId = 0;      // 0: empty (no row, or the product is missing)
    QString Name;
    Money UnitPrice;        // PriceInclVAT to cents; kOpenPriceMarker for an open price
    bool OpenPrice = false;
    double Vat = 0;         // to two decimals
    bool Counted = true;
    bool Blocked = false;
    bool HasAddOns = false;
    int SexRule = -1;       // Sex - 2; below 0: no rule
    int MinAge = 0;         // 0: no rule
    int DailyFree = 0;
    bool Composite = false;
    std::optional<int> color, fontColor;
    QString picture;        // the product's picture file, empty when it has none
};
// The forty product buttons of page `page` of the type at the point of sale (one query).
std::array<ProductSlot, kProductButtons> ReadProductButtons(const TData& data, int pos, int type, int page);

// Removes every register button of a product (inside the caller's transaction, if any).
void RemoveProductButtons(TData& data, int productId);

// The layout editor of one point of sale: the register's (five type buttons a page, forty
// product buttons a page) or the handhelds' (three type buttons a page, 512 product slots a
// type, the product pages only counted).
class CashLayoutEditor {
public:
    enum class Mode { Types, Products };
    struct Button {
        std::optional<int> item;  // a type or product number; none once the user emptied it
        QString name;             // shown; empty when the item does not exist (or is 0)
        bool showsName() const { return !name.isEmpty(); }
    };
    struct Candidate {
        int id = 0;
        QString name;
    };

    CashLayoutEditor(TData& data, int pos, LayoutTarget target = LayoutTarget::Register);
    int pos() const { return pos_; }
    LayoutTarget target() const { return target_; }
    // The handheld editor works on another point of sale from now on: types mode, page 0.
    void switchPos(int pos);

    // Types mode on type page 0 (the product panel hidden).
    void setTypesMode();
    // Products mode: type page 0, its first type button chosen.
    void setProductsMode();
    Mode mode() const { return mode_; }

    int typePage() const { return typePage_; }
    int typePages() const { return typePages_; }
    int productPage() const { return productPage_; }
    int productPages() const { return productPages_; }
    int chosenType() const { return chosenType_; }
    int chosenTypeButton() const { return chosenButton_; }

    const std::vector<Button>& typeButtons() const { return types_; }
    const std::vector<Button>& productButtons() const { return products_; }
    const std::vector<Candidate>& candidates() const { return candidates_; }
    int selectedCandidate() const { return selected_; }
    void selectCandidate(int row);

    // Paging within the pages there are (no wrap); unsaved changes of the page are dropped.
    void nextTypePage();
    void previousTypePage();
    void nextProductPage();
    void previousProductPage();

    // A type button: in types mode places or removes; in products mode chooses the type
    // (button 0..4, handhelds 0..2).
    void typeButtonClicked(int button);
    // A product button (0..39, handhelds 0..511) in products mode: places or removes.
    void productButtonClicked(int button);

    // Stores the page on view in one transaction.
    void save();
    // Takes every row of the point of sale (products mode: of the chosen type) out of its slot,
    // then shows page 0 again.
    void clear();
    // Copies this point of sale's whole layout onto `target`, replacing its own; nothing when
    // `target` is this one. The editor keeps showing this point of sale.
    void copyTo(int target);

private:
    void showTypePage(int page);
    void chooseType(int button);
    void showProductPage(int page);
    void fillTypeCandidates();
    void fillProductCandidates();
    void placeOrRemove(std::vector<Button>& buttons, int button);
    int firstProductSlot(int page) const;

    TData& data_;
    int pos_;
    LayoutTarget target_;
    TableName typeTable_, productTable_;
    int typesPerPage_, productSlots_;
    Mode mode_ = Mode::Types;
    int typePage_ = 0, typePages_ = 0;
    int productPage_ = 0, productPages_ = 0;
    int chosenType_ = 0, chosenButton_ = -1;
    std::vector<Button> types_;
    std::vector<Button> products_;
    std::vector<Candidate> candidates_;
    int selected_ = -1;
};

}  // namespace vd

// --- the delete of a point of sale

namespace vd {
class TData;
// Inside the caller's transaction: the point of sale's product buttons (cashlay). The rows removed.
int DeleteCashLayoutOfPos(TData& data, int pos);
}  // namespace vd
