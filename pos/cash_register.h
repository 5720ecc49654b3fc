#pragma once
// The touch cash register of one point of sale without its window: the pages of type and
// product buttons over the point of sale's layout, the product, barcode and add-on keys, who
// the sale is for and who rings it up, the pole display's lines, and the hand-over of the sale
// to the payment. The window (pos/ui/cash_register_form.h) forwards its keys here and shows
// what this holds.
#include "core/base/money.h"
#include "pos/cash_layout.h"
#include "pos/register_client.h"
#include "pos/register_keypad.h"
#include "pos/register_sale.h"
#include "pos/sale_lines.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kCapRegisterTotal = 166;       // the pole display's lower line
inline constexpr int kCapRegisterCard = 137;        // the club-card balance
inline constexpr int kCapRegisterCardBefore = 815;  // the balance before the payment
inline constexpr int kCapRegisterDiscount = 642;
inline constexpr int kMsgRegisterWrongPassword = 500;
inline constexpr int kMsgRegisterNoSession = 4730;  // the register needs an open cash session

// What the register asks of the rest of the program.
struct CashRegisterHooks {
    // The payment of the sale: the payment screen shown (or, with quickCash, its cash key pressed
    // at once); it books the sale's order. Without it the pay keys do nothing.
    std::function<RegisterPayResult(const RegisterSale& sale, bool quickCash)> paySale;
    // The pole display's two lines, and its clearing.
    std::function<void(const QString& upper, const QString& lower)> poleShow;
    std::function<void()> poleClear;
    // The password of the staff member logging on at the register; nothing when he gave none.
    std::function<std::optional<QString>(const QString& userName)> askPassword;
    // The member shown on the main window (key "L"), 0 none.
    std::function<int()> mainWindowMember;
    // Opens the cash drawer.
    std::function<void()> openDrawer;
    // The club-card top-up of a member on the payment screen; true when it was booked.
    std::function<bool(int memberNo)> topUpClubCard;
    // The member's whole basket paid on the payment screen; true when it was paid.
    std::function<bool(int memberNo)> payBasket;
    // A message by number (a wrong password: 500).
    std::function<void(int message)> showMessage;
    // The cash session for the staff member who logged on (checked or opened); false logs him
    // off again. Unset: the register's open session serves.
    std::function<bool(const RegisterUser& user)> ensureSession;
};

// An add-on offered with a product.
struct AddOnChoice {
    int addonId = 0;
    QString name;
};
std::vector<AddOnChoice> ReadAddOns(const TData& data, int productId);

// Rate of the tokens payment method (Type 7), 0 without one.
Money ReadTokenRate(const TData& data);
// What the sale costs in tokens: for every line but the discount line, the product's tokens
// times the quantity, each rounded to a whole number; 0 when any line cannot be paid so (no
// product, no token value, a quantity that is no number).
int TokensForSale(const TData& data, const SaleLines& lines);

// How the workstation's register works.
struct CashRegisterOptions {
    int pos = 0;                 // this workstation's point of sale
    bool autoUsersLoad = true;   // the login's user rings up; off: a staff member logs on here
    bool clientRules = true;     // ExtraVis: age and sex rules, daily free units
    bool useTokens = false;      // UseGetonsSystem
    bool companySearch = true;   // the companies module is on
    RegisterClient::Options client;
    static CashRegisterOptions workstation();
};

class CashRegister {
public:
    using Options = CashRegisterOptions;

    CashRegister(TData& data, const QDateTime& sessionDate, Options options, CashRegisterHooks hooks);

    const QDateTime& sessionDate() const { return sessionDate_; }
    Money tokenRate() const { return tokenRate_; }
    const Options& options() const { return options_; }

    // --- staff at the register
    const RegisterUser& user() const { return user_; }
    // ENTER with a staff number typed: his password is asked and checked; true when he is on.
    bool logOnByNumber(const QString& number);
    // A staff member named by a card (code or chip card): the same password check.
    bool logOnStaff(int number);
    void clearUser();  // fcClearuserClick

    // --- the sale
    SaleLines& lines() { return lines_; }
    const SaleLines& lines() const { return lines_; }
    RegisterKeypad& keypad() { return keypad_; }
    Money gridTotal() const { return lines_.total(); }
    // After every key: the pole display follows; a new line shows the grid again.
    void afterKey();
    // A digit or the separator: the pole display follows a quantity or amount being typed on a
    // line; on an empty sale it keeps what it shows (the member just chosen).
    void digitKey(QChar c);
    // C: the sale is cleared, the pole display too, and the grid is shown again after "Booked".
    void clearSale();
    std::pair<QString, QString> poleLines() const;

    // --- type and product pages
    int typePage() const { return typePage_; }
    int typePageCount() const { return typePageCount_; }
    const std::array<TypeButton, kTypeButtons>& typeButtons() const { return types_; }
    int selectedTypeButton() const { return typeButton_; }
    void selectType(int button);  // 0..4 (tpb1Click)
    void typePageLeft();
    void typePageRight();
    int productPage() const { return productPage_; }
    int productPageCount() const { return productPageCount_; }
    const std::array<ProductSlot, kProductButtons>& productSlots() const { return slots_; }
    void productPageUp();
    void productPageDown();

    // --- product keys
    struct KeyResult {
        int message = 0;   // a message to show (a refused client rule)
        int addOnsFor = 0; // the product whose add-on picker opens
    };
    KeyResult productButton(int slot);  // 0..39 (shb1Click)
    bool barcodeShown() const { return barcodeShown_; }
    void showBarcodeField() { barcodeShown_ = true; }
    void hideBarcodeField() { barcodeShown_ = false; }
    // Enter in the barcode field; false when the code is unknown (the register beeps).
    bool addProductByBarcode(const QString& code);
    void addProductById(int productId);  // an add-on line
    int tokensForSale() const;

    // --- who the sale is for
    RegisterClient& client() { return client_; }
    const RegisterClient& client() const { return client_; }
    const SaleClient& saleClient() const { return saleClient_; }
    // These return whether they searched for a client (false: he stays as he was, and nothing
    // of a newly shown client, such as the CRCHECKIN1 pass, happens).
    bool quickSearch();                       // btGo with the quick-search field
    bool selectClientByBarcode(const QString& code);
    bool selectClientByNumber(const QString& text);
    // A card code from the program's readers: a staff member's code logs him on (after his
    // password, returning false); a member's only selects him on an empty sale.
    bool handleCardCode(qint64 code);
    void chipCardPolled(const ChipCardPoll& poll);
    void clearClientKey();                    // fcsbClearClientClick
    // Key "L": the main window's member, on a cleared sale.
    void takeMainWindowMember();
    // The member chosen on the member search screen; not while a member chip card is read.
    void selectMember(int memberNo);
    void openDrawer() const;
    // A click on the card balance: a selected member's club card is topped up, then his new
    // balance is shown. Nothing without a member.
    void cardBalanceClicked();
    // A double click on the open amount: a selected member who owes something pays his basket,
    // then his new balance and amount due are shown.
    void openAmountClicked();
    void clientChanged();                     // the prices follow the client shown

    // --- paying
    RegisterSale sale() const;
    // shbPayClick (quickCash: fcCash); true when the sale was booked.
    bool pay(bool quickCash);
    // The grid is hidden behind "Booked" after a booked sale, until the next line.
    bool bookedShown() const { return bookedShown_; }

    // Return with a reason (0 none); false when a return cannot start now.
    bool startReturn(int reason);

    // --- handing the sale over (paid, or parked on a tab)
    // Before the sale leaves by a pay or tab key: the barcode field goes, a staff member must be
    // logged on, and a pending entry is committed (it needs a line and a typed open price). False:
    // the key does nothing.
    bool readyToHandOver();
    // The sale was put on a tab: it leaves the register (the discount with it).
    void parked();

private:
    void fillTypePage();
    void fillProductPage();
    void showPole(const QString& upper, const QString& lower) const;

    TData& data_;
    QDateTime sessionDate_;
    Options options_;
    CashRegisterHooks hooks_;
    Money tokenRate_;
    RegisterUser user_;
    SaleLines lines_;
    RegisterKeypad keypad_;
    RegisterClient client_;
    SaleClient saleClient_;
    int typePage_ = 0, typePageCount_ = 0, typeButton_ = -1;
    int productPage_ = 0, productPageCount_ = 0;
    std::array<TypeButton, kTypeButtons> types_{};
    std::array<ProductSlot, kProductButtons> slots_{};
    bool barcodeShown_ = false;
    bool bookedShown_ = false;
};

}  // namespace vd
