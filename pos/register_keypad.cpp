/*
 * Turns the register's keys into changes of the sale lines. A few mode flags decide where a typed
 * digit goes, and enterEnabled_ tells that something typed still has to be closed by enter(). Keys
 * that start something new on the lines first close a pending entry through enter() and give up if
 * it is still pending afterwards. The row keys, CE and the minus key do nothing until the entry is
 * closed, so the line being typed stays the selected one.
 */
#include "pos/register_keypad.h"

#include <cmath>
#include <cstdlib>

namespace vd {

namespace {

Money amountOf(Money unit, double qty) { return RoundToCents(unit.times(qty)); }

Money absolute(Money m) { return m < Money() ? -m : m; }

}  // namespace

RegisterKeypad::RegisterKeypad(SaleLines& lines, Options options) : lines_(lines), options_(std::move(options)) {}

// Logging off also drops a pending entry; logging on leaves it as it is.
void RegisterKeypad::setUserLoggedOn(bool on) {
    loggedOn_ = on;
    userText_.clear();
    if (!on) entryPending(false);
}

// Point and comma both count whatever the locale says; digit() then stores the locale's own
// separator in an amount.
bool RegisterKeypad::isSeparator(QChar c) const {
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == decimalSeparator();
}

// The target is chosen in a fixed order: the staff number while nobody is logged on, then an
// amount, then a quantity, and last the quick search.
void RegisterKeypad::digit(QChar c) {
    const bool sep = isSeparator(c);
    if (!sep && !c.isDigit()) return;
    if (!loggedOn_) {
        userText_ += c;
        entryPending(true);
        return;
    }
    const QChar typed = sep ? decimalSeparator() : c;
    // A counted product is sold in whole units; an amount being typed still takes its cents
    // (an open price included, or it could never be typed).
    if (sep && lines_.lastCounted && !priceEntry_ && !percentEntry_ && !lines_.awaitingPrice) return;
    if (lines_.awaitingPrice || priceEntry_ || percentEntry_) {
        // An open price belongs to the line just added, a hand price or percentage to the selected
        // one.
        const int row = lines_.awaitingPrice ? lines_.lastRow() : lines_.selected();
        if (row < 0) return;
        lines_.line(row).amount += typed;
        entryPending(true);
        return;
    }
    // Quantities are typed in whole units, so a separator is swallowed here and does not fall
    // through to the quick search.
    if (qtyEntry_) {
        qtyUntouched_ = false;
        if (!sep && lines_.last() && !lines_.last()->name.isEmpty()) lines_.last()->qty += c;
        return;
    }
    // On an empty field the separator stands for the company key: a comma, 1 and 2 give "Co 12",
    // which the client search reads as company 12.
    if (sep) {
        if (quickSearch_.isEmpty() && options_.companySearch) quickSearch_ = QStringLiteral("Co ");
        return;
    }
    quickSearch_ += c;
}

void RegisterKeypad::quantityKey() {
    if (!loggedOn_ || lines_.empty() || lines_.selected() != lines_.lastRow()) return;
    // An entry still open on this line is closed first, so that the unit price below comes from a
    // finished amount.
    if (enterEnabled_) {
        if (lines_.last()->amount.trimmed().isEmpty()) return;
        enter();
        if (enterEnabled_) return;
    }
    SaleLine& l = *lines_.last();
    oldQty_ = l.wholeQty().value_or(0);
    // A minus or return line keeps its unit price and its sign: the typed quantity is the
    // number of units taken back, so the line is never left without an amount.
    entryUnitPrice_.reset();
    // The unit price is worked back from the amount charged, before that amount is cleared. A line
    // of 3 for 7.50 gives 2.50; typing 4 then makes 10.00 at ENTER. For -2 at -5.00 the unit is
    // 2.50 as well, and typing 4 gives -4 and -10.00.
    if (oldQty_ != 0)
        if (auto a = l.amountValue()) entryUnitPrice_ = absolute(RoundToCents(a->times(1.0 / oldQty_)));
    qtyNegative_ = oldQty_ < 0;
    qtyEntry_ = true;
    qtyUntouched_ = true;
    l.qty.clear();
    l.amount.clear();
    lines_.lineQty = 1;
    entryPending(true);
}

void RegisterKeypad::enter() {
    if (!loggedOn_) {
        // The typed number is cleared whether or not the log-on works, so a failed try starts
        // again from an empty field.
        const bool ok = options_.logOn && options_.logOn(userText_);
        userText_.clear();
        if (ok) loggedOn_ = true;
        entryPending(false);
        return;
    }
    if (lines_.empty()) return;
    const bool handEntry = priceEntry_ || percentEntry_;
    if (!handEntry && lines_.selected() != lines_.lastRow()) return;
    const int row = handEntry ? lines_.selected() : lines_.lastRow();
    if (row < 0) return;
    SaleLine& l = lines_.line(row);

    // On a discount line the quantity holds the percentage: "10" becomes "10%" and sets a discount
    // of 10. It is parsed before the sign is added.
    if (l.kind == SaleLine::Kind::Discount) {
        qtyEntry_ = false;
        const std::optional<double> p = parseDecimalNumber(l.qty.trimmed());
        if (!p) return;
        l.qty = l.qty.trimmed() + QLatin1Char('%');
        lines_.setDiscountPercent(*p);
        entryPending(false);
        oldQty_ = 0;
        return;
    }
    // This has to come before awaitingPrice is reset: ENTER on an empty amount leaves the price
    // entry open.
    if ((lines_.awaitingPrice || handEntry) && l.amount.trimmed().isEmpty()) return;
    lines_.awaitingPrice = false;
    oldQty_ = 0;

    qtyEntry_ = false;
    // An empty or unreadable quantity counts as 1.
    std::optional<double> q = parseDecimalNumber(l.qty.trimmed());
    if (!q) {
        q = 1;
        l.qty = QStringLiteral("1");
    }
    // The digits carry no sign, so a line that was negative before the quantity key gets its minus
    // back here.
    if (qtyNegative_ && *q > 0) {
        q = -*q;
        l.qty = QString::number(int(std::lround(*q)));
    }
    qtyNegative_ = false;

    const Money typed = l.amountValue().value_or(Money());
    // After the quantity key the amount is empty and the remembered unit price takes its place;
    // otherwise the typed amount is the unit price.
    const Money unit = entryUnitPrice_ ? *entryUnitPrice_ : typed;
    if (percentEntry_) {
        const double percent = parseDecimalNumber(l.amount.trimmed()).value_or(0);
        // The percentage comes off the whole line as it stood before the key, so the quantity is
        // not applied again: 20.00 with 15 typed becomes 17.00. l.unit is not changed.
        l.amount = FormatMoney(RoundToCents(originalAmount_.times((100.0 - percent) / 100.0)));
        percentEntry_ = false;
        l.handPriced = true;
    } else if (priceEntry_) {
        // A hand price is per unit: 4.50 on a line of 3 gives 13.50.
        l.unit = typed;
        l.amount = FormatMoney(amountOf(typed, *q));
        priceEntry_ = false;
        l.handPriced = true;
    } else {
        l.unit = unit;
        l.amount = FormatMoney(amountOf(unit, *q));
    }
    lines_.refresh();
    entryPending(false);
    entryUnitPrice_.reset();
}

void RegisterKeypad::priceKey() {
    if (lines_.empty() || lines_.selected() < 0) return;
    // An entry of another kind blocks the key, but price and percentage may be swapped for each
    // other while typing.
    if (enterEnabled_ && !priceEntry_ && !percentEntry_) return;
    SaleLine& l = lines_.line(lines_.selected());
    if (l.kind == SaleLine::Kind::Discount) return;
    // Kept only on the first of the two keys. After a swap the amount has already been cleared,
    // and reading it again would lose the original.
    if (!priceEntry_ && !percentEntry_) originalAmount_ = l.amountValue().value_or(Money());
    priceEntry_ = true;
    percentEntry_ = false;
    l.amount.clear();
    entryPending(true);
}

void RegisterKeypad::percentKey() {
    if (lines_.empty() || lines_.selected() < 0) return;
    if (enterEnabled_ && !priceEntry_ && !percentEntry_) return;
    SaleLine& l = lines_.line(lines_.selected());
    if (l.kind == SaleLine::Kind::Discount) return;
    // As in priceKey(), a swap must not replace the amount remembered; enter() takes the
    // percentage from it.
    if (!priceEntry_ && !percentEntry_) originalAmount_ = l.amountValue().value_or(Money());
    percentEntry_ = true;
    priceEntry_ = false;
    l.amount.clear();
    entryPending(true);
}

void RegisterKeypad::minusModeKey(bool down) {
    // Pressing and releasing both forget the quantity and product carried over from the line
    // before.
    lines_.minusMode = down;
    lines_.lineQty = 0;
    lines_.lastProductId = 0;
}

void RegisterKeypad::decreaseKey() {
    if (!lineKeysEnabled() || lines_.empty() || lines_.selected() < 0) return;
    SaleLine& l = lines_.line(lines_.selected());
    const std::optional<int> q = l.wholeQty();
    if (!q || std::abs(*q) < 1 || l.kind == SaleLine::Kind::Discount) return;
    // The last unit takes the whole line away, so no line is left with quantity 0.
    if (std::abs(*q) == 1) {
        clearEntry();
        return;
    }
    // Counts towards zero on either side. For -3 at -7.50 the unit is 2.50, the new quantity -2
    // and the amount -5.00. The unit must be taken before quantity and amount are overwritten.
    lines_.lineQty = std::abs(*q) - 1;
    const int newQty = *q < 0 ? -lines_.lineQty : lines_.lineQty;
    const Money unit = RoundToCents(l.amountValue().value_or(Money()).times(1.0 / *q));
    l.qty = QString::number(newQty);
    l.amount = FormatMoney(amountOf(unit, newQty));
    lines_.refresh();
}

void RegisterKeypad::clearEntry() {
    if (!lineKeysEnabled()) return;
    // With no line selected CE clears the whole sale.
    if (lines_.selected() < 0) {
        clearSale();
        return;
    }
    lines_.removeRow(lines_.selected());
}

void RegisterKeypad::clearSale() {
    lines_.clear();
    lines_.returnMode = false;
    // The modes go together with the lines; one left set would keep taking digits for a line that
    // is gone. The quick search and the log-on are not touched.
    qtyEntry_ = qtyUntouched_ = qtyNegative_ = false;
    priceEntry_ = percentEntry_ = false;
    entryUnitPrice_.reset();
    oldQty_ = 0;
    returnReason_ = 0;
    entryPending(false);
}

void RegisterKeypad::rowUp() {
    if (lineKeysEnabled() && lines_.selected() > 0) lines_.select(lines_.selected() - 1);
}

void RegisterKeypad::rowDown() {
    if (lineKeysEnabled() && lines_.selected() < lines_.lastRow()) lines_.select(lines_.selected() + 1);
}

void RegisterKeypad::discountKey() {
    if (lines_.discountMode() || lines_.empty()) return;
    // A quantity being typed is closed for the user, so the discount line comes after a finished
    // line.
    if (qtyEntry_) enter();
    if (enterEnabled_) return;  // an amount still being typed keeps the discount out
    lines_.addDiscountLine(options_.discountCaption);
    SaleLine& l = *lines_.last();
    oldQty_ = 0;
    entryUnitPrice_.reset();
    qtyNegative_ = false;
    // The percentage is typed through the quantity entry, so it takes whole numbers only. digit()
    // adds to a line only when it has a name, so the discount caption must not be empty.
    qtyEntry_ = qtyUntouched_ = true;
    l.qty.clear();
    l.amount.clear();
    lines_.lineQty = 1;
    entryPending(true);
}

bool RegisterKeypad::returnKey(int reason) {
    if (!loggedOn_ || !lines_.empty()) return false;
    // clearSale() resets the return mode and the reason, so both are set after it.
    clearSale();
    lines_.returnMode = true;
    returnReason_ = reason;
    return true;
}

void RegisterKeypad::scannedProduct(const ProductSlot& slot) {
    if (lines_.discountMode() || !loggedOn_ || slot.Blocked) return;
    // The line before still waits for its open price; another product would leave it without one.
    if (lines_.awaitingPrice && lines_.last() && lines_.last()->amount.trimmed().isEmpty()) return;
    if (enterEnabled_) {
        enter();
        if (enterEnabled_) return;
    }
    entryUnitPrice_.reset();
    lines_.addScanned(slot);
    // A product with an open price starts its amount entry at once.
    entryPending(lines_.awaitingPrice);
}

void RegisterKeypad::addOn(int productId, const QString& name, Money price, double vat, const SaleClient& client) {
    if (lines_.discountMode() || !loggedOn_) return;
    if (enterEnabled_) {
        enter();
        if (enterEnabled_) return;
    }
    lines_.addAddOn(productId, name, price, vat, client);
    entryPending(lines_.awaitingPrice);
}

void RegisterKeypad::commitLastLine(const ProductSlot& slot, const SaleClient& client) {
    SaleLine& l = *lines_.last();
    if (l.amount.trimmed().isEmpty()) return;  // the typed price is multiplied by it at ENTER
    qtyEntry_ = false;
    std::optional<double> q = parseDecimalNumber(l.qty.trimmed());
    if (!q) {
        q = 1;
        l.qty = QStringLiteral("1");
    }
    // lineQty follows only a whole quantity and without its sign, so -2 gives 2. The tolerance
    // absorbs floating-point error.
    if (const double whole = std::round(*q); std::fabs(whole - *q) < 1e-9) lines_.lineQty = std::abs(int(whole));
    // The price is taken afresh for this client and multiplied by the typed quantity; the amount
    // addProduct() left on the line is replaced.
    l.unit = SaleLines::ReducedPrice(slot, client);
    l.amount = FormatMoney(amountOf(l.unit, *q));
    lines_.refresh();
    entryPending(false);
}

int RegisterKeypad::productKey(const ProductSlot& slot, const SaleClient& client) {
    if (lines_.discountMode() || !loggedOn_ || slot.ProductId == 0 || slot.Blocked) return 0;
    if (lines_.awaitingPrice && lines_.last() && lines_.last()->amount.trimmed().isEmpty()) return 0;
    // Asked before a pending entry is closed, so a refused product leaves that entry as it was.
    if (const int message = lines_.ClientRuleMessage(slot, client)) return message;
    if (enterEnabled_) {
        enter();
        if (enterEnabled_) return 0;  // a hand price still without its amount
    }
    entryUnitPrice_.reset();
    // A composite ignores a quantity in the quick search, but the field is emptied all the same.
    if (slot.Composite) {
        compositeTypeSold_ =
            lines_.addComposite(slot.ProductId, options_.components ? options_.components(slot.ProductId) : std::vector<CompositeComponent>{}, client);
        entryPending(false);
        quickSearch_.clear();
        return 0;
    }
    // Tells a new line from one more unit on an existing line; a typed quantity goes only to a new
    // line.
    const int rowsBefore = lines_.lastRow();
    lines_.addProduct(slot, client);
    const bool newLine = lines_.lastRow() > rowsBefore;
    entryPending(lines_.awaitingPrice);
    if (newLine && !quickSearch_.isEmpty()) {
        SaleLine& l = *lines_.last();
        if (lines_.minusMode || lines_.returnMode) {
            bool ok = false;
            const int n = quickSearch_.trimmed().toInt(&ok);
            // In minus or return mode "3" becomes -3, and text that is no number becomes -1.
            l.qty = QString::number(-std::abs(ok ? n : 1));
        } else {
            l.qty = quickSearch_;
        }
        // With an open price this returns early, and the entry stays pending with the typed
        // quantity on the line.
        commitLastLine(slot, client);
    }
    quickSearch_.clear();
    return 0;
}

}  // namespace vd
