/*
 * Runs the sale at a cash register. Product keys and scans go through keypad_ into lines_, cards
 * and searches go through client_, and dialogs and the pole display are reached through hooks,
 * which may be unset. After a change of client, clientChanged() refreshes saleClient_, which later
 * product keys and sale() use; after a change of lines, afterKey() refreshes the pole. pay() first
 * has readyToHandOver() complete a pending entry, then passes the sale to a hook and empties the
 * register only if it was booked or invoiced.
 */
#include "pos/cash_register.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/users/users.h"
#include "pos/catalogue.h"
#include "pos/register_checkin.h"

#include <QSqlQuery>
#include <cmath>

namespace vd {

std::vector<AddOnChoice> ReadAddOns(const TData& data, int productId) {
    std::vector<AddOnChoice> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT a.addonID, p.Name FROM Addons a JOIN Products p ON p.ID = a.addonID "
                                         "WHERE a.productID = ? AND COALESCE(p.Deleted, ?) = ? ORDER BY p.Name, a.addonID"),
                          {productId, false, false});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

Money ReadTokenRate(const TData& data) {
    // If several payment methods have this type, the lowest rate applies.
    return Money::fromVariant(scalar(data.database(), QStringLiteral("SELECT MIN(Rate) FROM PaymentMethods WHERE Type = ?"), {7}));
}

// All or nothing: a line without a product number, with an unreadable quantity or with a product
// that has no Getons value makes the whole sale 0 tokens. Discount lines are passed over.
int TokensForSale(const TData& data, const SaleLines& lines) {
    int tokens = 0;
    for (const SaleLine& l : lines.lines()) {
        if (l.kind == SaleLine::Kind::Discount) continue;
        if (l.id <= 0) return 0;
        const std::optional<double> qty = parseDecimalNumber(l.qty.trimmed());
        if (!qty) return 0;
        const QVariant getons = scalar(data.database(), QStringLiteral("SELECT Getons FROM Products WHERE ID = ?"), {l.id});
        if (getons.isNull() || getons.toInt() == 0) return 0;
        // Rounds line by line, halves away from zero: 3 tokens at quantity 1.5 are 4.5 and count
        // as 5, so two such lines give 10, not 9.
        tokens += int(std::lround(getons.toInt() * *qty));
    }
    return tokens;
}

CashRegisterOptions CashRegisterOptions::workstation() {
    const WorkstationSettings& w = ws();
    CashRegisterOptions o;
    o.pos = w.Pos;
    o.autoUsersLoad = w.AutoUsersLoadInCash;
    o.clientRules = w.ExtraVis;
    o.useTokens = w.UseGetonsSystem;
    o.companySearch = w.ModesVis8;
    o.client = RegisterClient::Options::workstation();
    return o;
}

CashRegister::CashRegister(TData& data, const QDateTime& sessionDate, Options options, CashRegisterHooks hooks)
    : data_(data),
      sessionDate_(sessionDate),
      options_(options),
      hooks_(std::move(hooks)),
      lines_(SaleLines::Options{options.clientRules}),
      keypad_(lines_, RegisterKeypad::Options{options.companySearch, GetCaption(kCapRegisterDiscount),
                                              [this](const QString& number) { return logOnByNumber(number); },
                                              [this](int compositeId) { return ReadCompositeComponents(data_, compositeId); }}),
      client_(data, options.client) {
    // The keypad's callbacks hold this, so a copied or moved register would leave them calling the
    // old object.
    tokenRate_ = ReadTokenRate(data_);
    if (options_.autoUsersLoad) {
        const TUser& u = CurrentUser();
        user_ = RegisterUser{int(u.Number), u.Name, int(u.AccessLevel)};
    }
    keypad_.setUserLoggedOn(user_.loggedOn());
    typePageCount_ = RegisterTypePageCount(data_, options_.pos);
    typePage_ = 0;
    // Has to come before selectType(), which reads the type from types_.
    fillTypePage();
    selectType(0);
    client_.clearClient();
    clientChanged();
    if (hooks_.poleClear) hooks_.poleClear();
}

// --- staff

bool CashRegister::logOnByNumber(const QString& number) {
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    return ok && logOnStaff(n);
}

bool CashRegister::logOnStaff(int number) {
    const std::optional<UserRecord> row = findUserByNumber(data_, number);
    // Until the last step the user logged on before stays: an unknown number, a cancelled prompt
    // or a wrong password changes nothing. Without the askPassword hook nobody can log on.
    if (!row || !hooks_.askPassword) return false;
    const std::optional<QString> password = hooks_.askPassword(row->Name);
    if (!password) return false;
    const std::optional<RegisterUser> user = CheckRegisterLogOn(data_, number, *password);
    if (!user) {
        if (hooks_.showMessage) hooks_.showMessage(kMsgRegisterWrongPassword);
        return false;
    }
    // Unlike the failures above, a refused session also logs off the previous user. An unset hook
    // counts as agreement.
    if (hooks_.ensureSession && !hooks_.ensureSession(*user)) {
        clearUser();
        return false;
    }
    user_ = *user;
    keypad_.setUserLoggedOn(true);
    return true;
}

void CashRegister::clearUser() {
    user_ = RegisterUser{};
    keypad_.setUserLoggedOn(false);
}

// --- the sale

std::pair<QString, QString> CashRegister::poleLines() const { return PoleDisplayLines(lines_, GetCaption(kCapRegisterTotal)); }

void CashRegister::showPole(const QString& upper, const QString& lower) const {
    if (hooks_.poleShow) hooks_.poleShow(upper, lower);
}

void CashRegister::afterKey() {
    // Returns before bookedShown_ is reset, so the mark of a booked sale lasts until a new line is
    // entered; clearSale() therefore resets it itself.
    if (lines_.empty()) {
        if (hooks_.poleClear) hooks_.poleClear();
        return;
    }
    bookedShown_ = false;
    const auto [upper, lower] = poleLines();
    showPole(upper, lower);
}

void CashRegister::digitKey(QChar c) {
    keypad_.digit(c);
    // Without lines afterKey() would clear the pole, and a digit typed before the first line
    // should leave its text alone.
    if (!lines_.empty()) afterKey();
}

void CashRegister::clearSale() {
    keypad_.clearSale();
    bookedShown_ = false;
    afterKey();
}

// --- pages

void CashRegister::fillTypePage() { types_ = ReadTypeButtons(data_, options_.pos, typePage_); }

void CashRegister::selectType(int button) {
    if (button < 0 || button >= kTypeButtons) return;
    typeButton_ = button;
    // An empty type button has no pages and needs no query.
    productPageCount_ = types_[size_t(button)].type ? RegisterProductPageCount(data_, options_.pos, types_[size_t(button)].type) : 0;
    productPage_ = 0;
    fillProductPage();
}

void CashRegister::typePageLeft() {
    if (typePage_ == 0) return;
    --typePage_;
    fillTypePage();
    selectType(0);
}

void CashRegister::typePageRight() {
    // Pages count from 0: with 3 pages, 2 + 1 >= 3 stops at the last, and with none the key does
    // nothing.
    if (typePage_ + 1 >= typePageCount_) return;
    ++typePage_;
    fillTypePage();
    selectType(0);
}

void CashRegister::fillProductPage() {
    const int type = typeButton_ >= 0 ? types_[size_t(typeButton_)].type : 0;
    if (type == 0) slots_ = {};
    else slots_ = ReadProductButtons(data_, options_.pos, type, productPage_);
}

void CashRegister::productPageUp() {
    if (productPage_ == 0) return;
    --productPage_;
    fillProductPage();
}

void CashRegister::productPageDown() {
    if (productPage_ + 1 >= productPageCount_) return;
    ++productPage_;
    fillProductPage();
}

// --- product keys

CashRegister::KeyResult CashRegister::productButton(int slot) {
    KeyResult r;
    barcodeShown_ = false;
    if (slot < 0 || slot >= kProductButtons) return r;
    const ProductSlot& s = slots_[size_t(slot)];
    if (s.ProductId == 0 || !user_.loggedOn()) return r;
    // Add-ons are offered only if the key press added a row, so a refused product does not ask for
    // them.
    const int rowsBefore = lines_.lastRow();
    r.message = keypad_.productKey(s, saleClient_);
    if (r.message == 0 && s.HasAddOns && !s.Composite && lines_.lastRow() > rowsBefore) r.addOnsFor = s.ProductId;
    afterKey();
    return r;
}

bool CashRegister::addProductByBarcode(const QString& code) {
    const std::optional<ProductSlot> product = ReadProductByBarcode(data_, code);
    if (!product) return false;
    // With nobody logged on no line is added, yet the result is still true: it tells that the code
    // belongs to a product.
    if (user_.loggedOn()) keypad_.scannedProduct(*product);
    afterKey();
    return true;
}

void CashRegister::addProductById(int productId) {
    const std::optional<QVariantMap> p = ReadProduct(data_, productId);
    if (!p) return;
    const QVariant price = p->value(QStringLiteral("PriceInclVAT"));
    keypad_.addOn(productId, p->value(QStringLiteral("Name")).toString(), RoundToCents(Money::fromVariant(price)),
                  std::round(p->value(QStringLiteral("Vat")).toDouble() * 100) / 100, saleClient_);
    afterKey();
}

int CashRegister::tokensForSale() const { return options_.useTokens ? TokensForSale(data_, lines_) : 0; }

// --- the client

void CashRegister::clientChanged() {
    // With CRCHECKIN1 every member the register shows is checked in as well.
    if (client_.memberSelected() && ws().CRCHECKIN1) RegisterCRCheckinEntry(data_, client_.clientNo());
    // A company or no client gives an empty SaleClient, so a previous member's data cannot carry
    // over to the next product keys.
    saleClient_ = client_.memberSelected() ? ReadSaleClient(data_, client_.clientNo(), QDate::currentDate()) : SaleClient{};
    if (client_.memberSelected()) {
        const RegisterClientView& v = client_.view();
        showPole(v.name, GetCaption(kCapRegisterCard) + QLatin1Char(' ') + v.onCard);
    }
}

bool CashRegister::quickSearch() {
    const QString text = keypad_.quickSearch();
    // The text is taken first because this wipes it, also when the search then finds nobody.
    keypad_.clearQuickSearch();
    if (text.trimmed().isEmpty() || !client_.quickSearch(text)) return false;
    clientChanged();
    return true;
}

bool CashRegister::selectClientByBarcode(const QString& code) {
    if (!client_.selectClientByBarcode(code)) return false;
    clientChanged();
    return true;
}

bool CashRegister::selectClientByNumber(const QString& text) {
    if (!client_.selectClientByNumber(text, lines_.empty())) return false;
    clientChanged();
    return true;
}

bool CashRegister::handleCardCode(qint64 code) {
    // Staff codes are tried before members. The result is false even after a successful log-on, as
    // true means that a client was selected.
    if (const std::optional<UserRecord> staff = findUserByCode(data_, QString::number(code))) {
        logOnStaff(staff->Number);
        return false;
    }
    if (!client_.selectClientByCardCode(code, lines_.empty())) return false;
    clientChanged();
    return true;
}

void CashRegister::chipCardPolled(const ChipCardPoll& poll) {
    if (!poll.present) {
        // Taking the card away clears the client only if a card brought it; a client picked by
        // hand stays. The sale lines are kept.
        if (client_.cardSeen()) {
            client_.clearClient();
            clientChanged();
        }
        return;
    }
    if (!poll.newCard) return;
    // A staff number that is not found falls through, and the card is then treated as a member's.
    if (poll.staffNumber && findUserByNumber(data_, *poll.staffNumber)) {
        logOnStaff(*poll.staffNumber);
        return;
    }
    client_.selectClientByChipCard(poll.memberNumber, poll.clubId);
    client_.setCardSeen(true);
    clientChanged();
}

void CashRegister::clearClientKey() {
    // While a card is in use, its client cannot be cleared by key.
    if (client_.cardSeen()) return;
    keypad_.clearQuickSearch();
    client_.clearClient();
    keypad_.clearSale();
    clientChanged();
    afterKey();
}

void CashRegister::takeMainWindowMember() {
    const int member = hooks_.mainWindowMember ? hooks_.mainWindowMember() : 0;
    if (member <= 0) return;
    keypad_.clearSale();
    client_.showClient(member);
    clientChanged();
    afterKey();
}

void CashRegister::selectMember(int memberNo) {
    if (client_.cardSeen() || memberNo <= 0) return;
    client_.showClient(memberNo);
    clientChanged();
}

void CashRegister::cardBalanceClicked() {
    if (!client_.memberSelected() || !hooks_.topUpClubCard) return;
    hooks_.topUpClubCard(client_.clientNo());
    // Also after a cancelled screen: the balance shown is the card's as it stands now.
    if (client_.memberSelected()) client_.refreshAmounts();
}

void CashRegister::openAmountClicked() {
    if (!client_.memberSelected() || client_.view().amountDue <= Money() || !hooks_.payBasket) return;
    hooks_.payBasket(client_.clientNo());
    if (client_.memberSelected()) client_.refreshAmounts();
}

void CashRegister::openDrawer() const {
    if (hooks_.openDrawer) hooks_.openDrawer();
}

// --- paying

RegisterSale CashRegister::sale() const {
    RegisterSale s;
    // Points at the register's own lines and copies nothing, so the sale must be used before
    // clearSale() empties them.
    s.lines = &lines_;
    s.client = saleClient_;
    s.memberNo = client_.memberSelected() ? client_.clientNo() : 0;
    s.companyNo = client_.companySelected() ? client_.clientNo() : 0;
    s.userNo = user_.number;
    s.sessionDate = sessionDate_;
    s.returnReason = keypad_.returnReason();
    s.returnMode = lines_.returnMode;
    s.tokens = tokensForSale();
    s.tokenRate = tokenRate_;
    return s;
}

bool CashRegister::pay(bool quickCash) {
    if (!readyToHandOver()) return false;
    if (!hooks_.paySale) return false;
    // Taken before clearSale(), because the pole shows it afterwards.
    const Money total = lines_.total();
    const RegisterPayResult result = hooks_.paySale(sale(), quickCash);
    // A sale put on an invoice is sold too (its order is written, the invoice is open): it leaves
    // the register, or the next pay key would sell it again.
    if (!result.booked && !result.invoiced) return false;
    keypad_.clearSale();
    lines_.returnMode = false;
    if (client_.memberSelected() || client_.companySelected()) client_.refreshAmounts();
    if (client_.memberSelected()) {
        // A zero from the payment means no earlier balance was reported, and the balance just
        // refreshed is shown instead.
        const Money before = result.clubCardBefore != Money() ? result.clubCardBefore : client_.view().cardBalance;
        showPole(QStringLiteral("CC") + GetCaption(kCapRegisterCardBefore) + QLatin1Char(' ') + FormatMoney(before),
                 GetCaption(kCapRegisterTotal) + QLatin1Char(' ') + FormatMoney(total));
    }
    bookedShown_ = true;
    fillProductPage();
    // Calls neither clientChanged() nor afterKey(), so the pole keeps the balance and total;
    // saleClient_ is therefore reset by hand.
    client_.clearClient();
    saleClient_ = SaleClient{};
    return true;
}

bool CashRegister::startReturn(int reason) {
    if (!user_.loggedOn()) return false;
    const bool started = keypad_.returnKey(reason);
    afterKey();
    return started;
}

// --- handing the sale over (paid, or parked on a tab)

bool CashRegister::readyToHandOver() {
    barcodeShown_ = false;
    if (!user_.loggedOn()) return false;
    if (keypad_.enterEnabled()) {
        if (lines_.empty()) return false;
        // A line still waiting for its price cannot be completed while its amount is blank.
        if (lines_.awaitingPrice && lines_.last() && lines_.last()->amount.trimmed().isEmpty()) return false;
        keypad_.enter();
        // If enter() left the entry pending, it was not accepted, and the sale stays on the
        // register.
        if (keypad_.enterEnabled()) return false;
    }
    return true;
}

void CashRegister::parked() {
    // Unlike pay(), this leaves the client selected; afterKey() then clears the pole once the
    // lines are gone.
    keypad_.clearSale();
    lines_.returnMode = false;
    afterKey();
}

}  // namespace vd
