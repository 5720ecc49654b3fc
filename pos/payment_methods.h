#pragma once
// The payment methods that the program itself keeps: the loyalty points method (Type 6) and
// the token system's method (Type 7). Each is added once, with its name from the captions and
// its fixed options, when the club has no method of that type yet; this is the write path of
// PaymentMethods for them. Also the methods' availability per point of sale (PmPos) and the
// payment screen's card buttons and special-method pages drawn from it.
#include "core/base/money.h"
#include "core/base/shared_codes.h"

#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// A method the program keeps: its type, the caption of its name, and its options (column name
// to value) besides Type, Name, SubsFromMain and deleted.
struct KeptPayMethod {
    int type = 0;
    int nameCaption = 0;
    QVariantMap options;
};

// Adds the method when no row of its type exists (taken from main, not deleted, named by the
// caption's own text in the current language, without a caption-debugging prefix). The new
// row's ID, given by the insert; nothing when a method of the type was there. One transaction.
std::optional<int> EnsureKeptPayMethod(TData& data, const KeptPayMethod& method);

// Payment method 6, loyalty points (caption 1442): does not close the pay screen.
std::optional<int> EnsureLoyaltyPayMethod(TData& data);

// The token system's method (caption 1818): closes the pay screen, no ticket, no points. Only
// with `useTokenSystem` on; the caller may show the payment-method editor on the new ID.
std::optional<int> EnsureTokenPayMethod(TData& data, bool useTokenSystem);

// ---- The fixed methods ------------------------------------------------------------------

// The methods every database holds under their own numbers: 1 cash, 2 club card, 3 monthly
// direct debit (core/base/shared_codes.h) and 4 .. 11, the payment screen's card buttons. They
// are stored with this Type: fixed (their name is not edited, they are never deleted), the
// editor offers their ledger number (kFixedPayMethodType of core/base/shared_codes.h, beside
// kUserPayMethodType, the club's own methods).
inline constexpr int kLastFixedPayMethod = 11;

// The stored name of fixed method `id`: captions 142, 129 and 130 for 1, 2 and 3, caption 25
// ("Card") and the number for a card button; `caption` gives a caption's text.
QString FixedPayMethodName(int id, const std::function<QString(int caption)>& caption);

// The write path of the fixed rows: adds each of the methods 1 .. 11 whose number is free, and
// moves the table's numbering past 11, so that the club's own methods are numbered after them.
// It runs at every open of the data module (installed by the program's start), after the
// schema and the shipped texts, and writes nothing when all eleven numbers are taken. A number
// that a database made before the fixed rows existed already gave to one of the club's own
// methods (Type 5) stays that method: its bookings keep their number and the booking treats a
// payment with it as the club's own method, not as cash, club card or direct debit
// (`IsClubOwnMethodNumber` of ledger/payment_booking.h). One transaction under the start-up lock.
void ReserveFixedPayMethods(TData& data);

// ---- Availability per point of sale and the payment screen's card buttons ----------------

// The card buttons pmbtn1 .. pmbtn8 carry these methods when the point of sale placed none.
inline constexpr std::array<int, 8> kDefaultCardOrder{4, 6, 11, 8, 7, 5, 9, 10};

// One PmPos row of a point of sale; btnPos 0 = not placed.
struct PmPosRow {
    int pm = 0;
    int state = 0;
    int btnPos = 0;
};

// A method is available at a point of sale without a row for the pair, or with State 0.
bool IsPayMethodAvailable(const std::vector<PmPosRow>& rowsOfPos, int pm);

struct PayCard {
    int method = 0;  // 0: the button is hidden
    bool enabled = false;
};
struct PayCardLayout {
    std::array<PayCard, 8> cards;
    bool defaultOrder = true;
};

// The eight card buttons of a point of sale: when no available method 4 .. 11 has a button,
// the default order, each card enabled while its method is available; otherwise each button
// shows the available method placed on it and a button without one is hidden.
PayCardLayout LayOutPayCards(const std::vector<PmPosRow>& rowsOfPos);
// A tab payment keeps the default order whatever the point of sale placed.
PayCardLayout DefaultPayCards(const std::vector<PmPosRow>& rowsOfPos);

// The rows of PmPos of one point of sale.
std::vector<PmPosRow> ReadPmPos(const TData& data, int pos);

// The picture of a card button: Images/Card_<method>.bmp in the program folder.
QString CardPicturePath(const QString& appDir, int method);

// A payment method as the payment screen needs it.
struct PayMethodInfo {
    int id = 0;
    QString name;
    int type = 0;
    bool printTicket = false;
    bool givePoints = false;
    bool closePayScreen = false;
};
// The methods that are not deleted, by ID.
std::vector<PayMethodInfo> ReadPayMethods(const TData& data);

// The user-defined methods (Type 5) on the special buttons shb1 .. shb8, eight a page.
struct SpecPayPage {
    std::array<int, 8> ids{};  // 0 = no method on that button
    std::array<QString, 8> names;
};
// Pages needed for `rows` user-defined methods: rows / 8, plus one for a remainder.
int SpecPayPageCount(int rows);
// Page `page` of the user-defined methods `specRows` (in table order): the rows of earlier pages
// are passed over by count, unavailable ones included; unavailable rows of this page are
// skipped and the next ones move up.
SpecPayPage FillSpecPayPage(const std::vector<PayMethodInfo>& specRows, int page,
                            const std::function<bool(int)>& available);

// ---- The methods' list, editor and card-layout editor: the write paths of the club's own
// methods and of PmPos ------------------------------------------------------------------------

// The fields the method editor changes.
struct PayMethodEdit {
    QString name;
    bool closePayScreen = false;
    bool subsFromMain = false;
    bool printTicket = false;
    bool givePoints = true;
    int bkNr = 0;
    int bkNrBy = 0;
    Money rate;
};

// A stored method as the editor shows it.
struct StoredPayMethod {
    int type = 0;
    PayMethodEdit edit;
};
std::optional<StoredPayMethod> ReadPayMethod(const TData& data, int id);

// A new user-defined method (Type 5), available at every point of sale. One transaction; its ID.
int AddUserPayMethod(TData& data, const PayMethodEdit& edit);
// Saves a method: only user-defined and points methods (Type 5, 6) take a new name and the two
// screen options; the ledger number only for Type 1, the rate only for Type 7. Every point of
// sale without a row for it gets one (available).
void SavePayMethod(TData& data, int id, const PayMethodEdit& edit);
// Removes a user-defined method from the lists: its PmPos rows go, the method is marked deleted
// (its bookings keep its number). False for any other type. One transaction.
bool DeleteUserPayMethod(TData& data, int id);

// The method's row at every point of sale, rows added (available) where missing.
struct PayMethodAvailability {
    int pos = 0;
    QString name;
    bool available = true;
};
std::vector<PayMethodAvailability> EnsureAvailabilityRows(TData& data, int pm);
// Switches the method at a point of sale: State 1 becomes 0, any other value becomes 1.
void ToggleAvailability(TData& data, int pm, int pos);

// The card-layout editor of a point of sale: the method on each of the eight buttons (0 = none)
// and, from the top, the available card methods not placed yet with their names.
struct CardLayoutEditor {
    std::array<int, 8> buttons{};
    std::vector<std::pair<int, QString>> unplaced;
};
// Opening the editor: every method gets a row at the point of sale (available); when no
// available card method is placed, the default layout is made at once.
CardLayoutEditor OpenCardLayoutEditor(TData& data, int pos);
CardLayoutEditor ReadCardLayoutEditor(const TData& data, int pos);
// A click on button 1 .. 8: a placed method comes off; on an empty button the method `chosen`
// (from the unplaced list, 0 = none chosen: nothing changes) is placed.
CardLayoutEditor ClickLayoutButton(TData& data, int pos, int button, int chosen);
CardLayoutEditor ClearCardLayout(TData& data, int pos);
// Clears the layout, then puts 4, 6, 11, 8, 7, 5, 9, 10 on buttons 1 .. 8 where the method is
// available here.
CardLayoutEditor DefaultCardLayout(TData& data, int pos);

// Bookkeeping number `oldNo` renumbered to `newNo` in the payment methods (BkNr, then BkNrBy), inside the caller's
// transaction (the renumbering of a bookkeeping number). The number of rows changed.
int RenumberPayMethodsBkNr(TData& data, int oldNo, int newNo);

}  // namespace vd

// --- the delete of a point of sale

namespace vd {
class TData;
// Inside the caller's transaction: the point of sale's payment-method rows (PmPos). The rows removed.
int DeletePmPosOfPos(TData& data, int pos);
}  // namespace vd
