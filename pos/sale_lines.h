#pragma once
// The lines of a sale on the cash register (the grid sgPayment) as a model: each line keeps its
// six cells as the grid shows them (name, quantity, product or type ID, amount, VAT, hand-priced
// mark) with what the line was charged, so that the payment books exactly what the cashier saw.
// The register's keypad (RegisterKeypad) and its product keys work on it; no window is needed.
#include "pos/cash_layout.h"
#include "pos/catalogue.h"
#include "ledger/orders.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vd {

class TData;
class SaleLines;

// A refused client rule (age or sex of the product).
inline constexpr int kMsgProductNotForClient = 249;

struct SaleLine {
    enum class Kind { Product, AddOn, Discount };
    Kind kind = Kind::Product;
    QString name;        // column 0
    QString qty;         // column 1: a whole number, typed digit by digit while retyped
    int id = 0;          // column 2: the product; -1 on the discount line
    QString amount;      // column 3: the amount including VAT; empty while it is typed
    double vat = 0;      // column 4
    bool handPriced = false;  // column 5 ".": price or percent key
    bool openPrice = false;   // the product's price is typed by the cashier
    bool countsFree = false;  // the product has a daily free count
    Money unit;          // the unit price the line was priced at (status-reduced)

    // The grid cell of column 0..5 in the register's format.
    QString columnText(int column) const;
    std::optional<int> wholeQty() const;
    std::optional<Money> amountValue() const;
};

// A member's reduction of one product by status, with its age bands.
struct ProductStatusReduction {
    double reduction = 0;
    std::array<AgeBand, 4> bands;
};

// Who the sale is for, as far as prices and client rules go.
struct SaleClient {
    bool member = false;        // a member is selected (a company is not: it gets no member rules)
    int number = -1;            // the member number
    std::optional<int> age;     // whole years; none without a birth date
    int sex = -1;               // the member's Sex (0 / 1); -1 unknown
    // The member's reduction of a product (a StatRed row for his status); none without one.
    std::function<std::optional<ProductStatusReduction>(int productId)> reductionFor;
    // How many of a product with a daily free count the member got today.
    std::function<int(int productId)> countToday;
};

// The client of a sale read from the database: the member's status, birth date and sex, his
// reductions and today's free counts.
SaleClient ReadSaleClient(const TData& data, int memberNo, const QDate& today);

// One component of a composite product as the sale takes it: the price is the component
// product's own (0.00 when it has none), 0 for a type and for a component with ZeroPrice.
struct CompositeComponent {
    enum Kind { Product = 0, InscriptionType = 1, MembershipType = 3 };
    int kind = Product;
    int productId = 0;
    QString name;
    Money price;
    double vat = 0;
};
std::vector<CompositeComponent> ReadCompositeComponents(const TData& data, int compositeId);

// A scanned product (not deleted) as a button would hold it; an empty price reads as 0.00.
std::optional<ProductSlot> ReadProductByBarcode(const TData& data, const QString& barcode);

// The pole display's two lines for the sale: the last line's quantity, "*", its name (cut so
// the line fits 20 characters, at least its first character kept), a blank and its amount;
// below, `totalCaption`, a blank and the total.
std::pair<QString, QString> PoleDisplayLines(const SaleLines& lines, const QString& totalCaption);

class SaleLines {
public:
    struct Options {
        bool clientRules = false;   // ini ExtraVis: client rules and daily free counts apply
    };
    SaleLines() = default;
    explicit SaleLines(Options options) : options_(options) {}

    const std::vector<SaleLine>& lines() const { return lines_; }
    bool empty() const { return lines_.empty(); }
    int lastRow() const { return int(lines_.size()) - 1; }
    SaleLine& line(int row) { return lines_.at(size_t(row)); }
    const SaleLine& line(int row) const { return lines_.at(size_t(row)); }
    SaleLine* last() { return lines_.empty() ? nullptr : &lines_.back(); }
    int selected() const { return selected_; }
    void select(int row);

    // The rounded sum of the amounts (GridTotal); refreshed after every change.
    Money total() const { return total_; }
    void refresh();

    bool minusMode = false;     // "M" down: new lines are negative
    bool returnMode = false;    // a return: new lines are negative
    bool discountMode() const { return discountRow() >= 0; }
    std::optional<double> discountPercent() const { return discountPercent_; }
    int lastProductId = 0;      // the product the next same key adds to; 0 / -1 none
    int lineQty = 0;
    bool lastCounted = false;
    bool awaitingPrice = false; // the last line's open price is being typed

    // The unit price of a product for the client: status and age band reduced.
    static Money ReducedPrice(const ProductSlot& slot, const SaleClient& client);
    // 0 when the client may buy the product, else the message to show.
    int ClientRuleMessage(const ProductSlot& slot, const SaleClient& client) const;

    // A product key's line (steps after the register's own checks): the same product again adds
    // a unit to the last line, else a new line is added and selected.
    void addProduct(const ProductSlot& slot, const SaleClient& client);
    // A composite product: a line per component, each marked "."; a type component shows as
    // "-" and its ID and, with a member selected, is kept as "member=type" for the payment to
    // sell. True when a type was sold to a member (the register may offer to link a card).
    bool addComposite(int compositeId, const std::vector<CompositeComponent>& components, const SaleClient& client);
    std::vector<QString> inscriptionSubItems, membershipSubItems;
    // A scanned product: its catalogue price, no member reduction or free unit.
    void addScanned(const ProductSlot& slot);
    // An add-on of the product on the last line: always a new line of the current quantity.
    void addAddOn(int productId, const QString& name, Money price, double vat, const SaleClient& client);
    // The discount line (its percentage is typed next).
    void addDiscountLine(const QString& caption);
    void setDiscountPercent(double percent);
    // Removes a row; the discount line takes the discount mode with it.
    void removeRow(int row);
    void clear();

    // The lines as charged, the discount spread over them so that they add up to the sale's
    // total without turning the sign of any line (PriceOrderLines without a catalogue; the
    // booking of the register's sale prices them with it).
    std::vector<OrderLineInput> OrderLines() const;

private:
    int discountRow() const;
    bool withinDailyFree(const ProductSlot& slot, const SaleClient& client, int units) const;

    Options options_;
    std::vector<SaleLine> lines_;
    int selected_ = -1;
    Money total_;
    std::optional<double> discountPercent_;
};

}  // namespace vd
