#pragma once
// The cash register's digit keypad and line keys over the sale lines: quantities, prices,
// percentages, the discount, the minus mode and the removal of lines, driven by the entry
// modes the register keeps. The register window only forwards its keys here and shows the
// lines, the total and which keys are enabled.
#include "pos/sale_lines.h"

#include <QString>
#include <functional>

namespace vd {

class RegisterKeypad {
public:
    struct Options {
        bool companySearch = false;     // the company search key is shown: "," starts "Co "
        QString discountCaption;        // the discount line's name
        // ENTER with no staff member at the register logs on the typed number; true on success.
        std::function<bool(const QString& number)> logOn;
        // The components of a composite product (ReadCompositeComponents).
        std::function<std::vector<CompositeComponent>(int compositeId)> components;
    };

    RegisterKeypad(SaleLines& lines, Options options);

    SaleLines& lines() { return lines_; }
    const SaleLines& lines() const { return lines_; }

    // Staff at the register; with nobody the keypad types the staff number.
    bool userLoggedOn() const { return loggedOn_; }
    void setUserLoggedOn(bool on);
    const QString& userText() const { return userText_; }
    // The quick-search field: a member or company number, or the quantity of the next product.
    const QString& quickSearch() const { return quickSearch_; }
    void clearQuickSearch() { quickSearch_.clear(); }
    // The field typed on the keyboard instead of the keypad.
    void setQuickSearch(const QString& text) { quickSearch_ = text; }
    void setUserText(const QString& text) {
        userText_ = text;
        if (!loggedOn_) entryPending(!text.isEmpty());
    }

    // ENTER is enabled while an entry is pending; the row keys, CE and "-" only when it is not.
    bool enterEnabled() const { return enterEnabled_; }
    bool lineKeysEnabled() const { return !enterEnabled_; }

    bool qtyEntry() const { return qtyEntry_; }
    bool priceEntry() const { return priceEntry_; }
    bool percentEntry() const { return percentEntry_; }

    // The keys. `digit` takes '0'..'9' and the decimal separator (a point or a comma).
    void digit(QChar c);
    void quantityKey();   // "x"
    void enter();
    void priceKey();      // P
    void percentKey();    // %
    void minusModeKey(bool down);  // M
    void decreaseKey();   // "-"
    void clearEntry();    // CE
    void clearSale();     // C
    void rowUp();
    void rowDown();
    void discountKey();
    // A return starts on an empty sale with a staff member at the register; the reason is the
    // caller's pick (0 none).
    bool returnKey(int reason);
    int returnReason() const { return returnReason_; }

    // A product button: 0 when it was taken (or silently ignored), else the message to show.
    int productKey(const ProductSlot& slot, const SaleClient& client);
    // The last composite sold an inscription or membership type to the member.
    bool compositeTypeSold() const { return compositeTypeSold_; }
    // A product found by its barcode: no client rules, no quantity from the quick search.
    void scannedProduct(const ProductSlot& slot);
    // An add-on of the last line's product (the add-on picker); an open price awaits its amount.
    void addOn(int productId, const QString& name, Money price, double vat, const SaleClient& client);

private:
    void entryPending(bool pending) { enterEnabled_ = pending; }
    bool isSeparator(QChar c) const;
    void commitLastLine(const ProductSlot& slot, const SaleClient& client);

    SaleLines& lines_;
    Options options_;
    bool loggedOn_ = true;
    QString userText_, quickSearch_;
    bool enterEnabled_ = false;
    bool qtyEntry_ = false, qtyUntouched_ = false, qtyNegative_ = false;
    bool priceEntry_ = false, percentEntry_ = false;
    Money originalAmount_;
    std::optional<Money> entryUnitPrice_;  // none: the typed amount is the unit price
    int oldQty_ = 0;
    int returnReason_ = 0;
    bool compositeTypeSold_ = false;
};

}  // namespace vd
