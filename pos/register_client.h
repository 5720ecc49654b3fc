#pragma once
// Who a sale on the cash register is for and who rings it up, apart from the window: the quick
// search ("Co 12" a company, else a member by identification number or bar code), card codes,
// chip cards, and what the register's top band shows of the client (name, validity, what he
// owes, his club-card balance, the table key's caption). The staff member at the register logs
// on with his own password and rights; the program's login is never changed by the register.
#include "core/base/money.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class ChipCardReader;
class TData;

// Captions of the top band.
inline constexpr int kCapRegisterValid = 14;
inline constexpr int kCapRegisterNotValid = 125;
inline constexpr int kCapRegisterTable = 375;
inline constexpr int kCapRegisterCompanyOrder = 1464;

// What the top band shows of the client.
struct RegisterClientView {
    enum class Kind { None, Member, Company, Invalid };
    Kind kind = Kind::None;
    int clientNo = -1;      // member number, or company number; -1 none
    QString name;           // edName
    QString validText;      // lbValid
    QColor validColour;
    Money amountDue;        // AmountDue, shown in lbOpen
    QString open;           // lbOpen
    Money cardBalance;      // Members.Amount
    QString onCard;         // lbOnCard
    int tableCaption = kCapRegisterTable;  // shbTable
    QString keyNo;          // the member's first linked key (TrNo), empty none
};

// The staff member at the register; number -1 when nobody is logged on there.
struct RegisterUser {
    int number = -1;
    QString name;
    int level = 0;
    bool loggedOn() const { return number >= 0; }
};

// A staff member logs on at the register: his row when the password matches as at the program's
// login, else nothing (no such number, or a wrong password).
std::optional<RegisterUser> CheckRegisterLogOn(TData& data, int number, const QString& password);

class RegisterClient {
public:
    struct Options {
        bool use2BarCode = false;  // the quick search takes a member bar code
        int ownClubId = 0;         // this site's club, for member chip cards
        static Options workstation();
    };
    RegisterClient(TData& data, Options options);

    const RegisterClientView& view() const { return view_; }
    bool memberSelected() const { return view_.kind == RegisterClientView::Kind::Member; }
    bool companySelected() const { return view_.kind == RegisterClientView::Kind::Company; }
    int clientNo() const { return view_.clientNo; }
    // A member chip card was read and is still in the reader.
    bool cardSeen() const { return cardSeen_; }
    void setCardSeen(bool seen) { cardSeen_ = seen; }

    // Each of these returns whether it searched, i.e. whether the client shown is what it found
    // (false: the client stays as he was).
    // The quick search (btGo) with the text of the quick-search field.
    bool quickSearch(const QString& text);
    // A member bar code; INVALID when nobody has it.
    bool selectClientByBarcode(const QString& code);
    // A member by number (a fingerprint's); only on an empty sale. INVALID when there is none.
    bool selectClientByNumber(const QString& text, bool saleEmpty);
    // A member card code; only on an empty sale. INVALID when nobody has it.
    bool selectClientByCardCode(qint64 code, bool saleEmpty);
    // A member chip card: the number (and club) of its header; 0 or less shows INVALID.
    void selectClientByChipCard(int number, int clubId);

    void showClient(int memberNo);
    void showCompany(int companyNo);
    void showClientInvalid();
    void clearClient();
    // What he owes and his card balance again (after a payment).
    void refreshAmounts();

private:
    TData& data_;
    Options options_;
    RegisterClientView view_;
    bool cardSeen_ = false;
};

// What the chip-card poll found.
struct ChipCardPoll {
    bool present = false;
    bool newCard = false;                   // the card was not in the reader at the poll before
    std::optional<int> staffNumber;         // a staff card
    int memberNumber = -1;                  // a member card's header (-1 read failed, 0 none)
    int clubId = 0;
};

// Reads the workstation's chip-card reader away from the window's thread: poll() runs on the
// thread the object lives on and answers by the signal, which the register takes queued.
class ChipCardPoller : public QObject {
    Q_OBJECT
public:
    ChipCardPoller(std::function<ChipCardReader*()> reader, int ownClubId);
public slots:
    void poll();
signals:
    void polled(vd::ChipCardPoll result);

private:
    std::function<ChipCardReader*()> reader_;
    int ownClubId_;
    bool present_ = false;
};

}  // namespace vd

Q_DECLARE_METATYPE(vd::ChipCardPoll)
