#pragma once
// TfrmCashRegister: the touch cash register's window over CashRegister. It shows the type and
// product buttons, the sale grid, the keypad and the top band with the client and the staff
// member, forwards every key (touch or keyboard) to the register and shows what it answers.
// Only one exists at a time (instance()). The chip-card reader is polled on a thread of its own.
#include "pos/cash_layout.h"

#include <QDateTime>

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QThread;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace vd {

// The register's logic stays out of this header: moc compiles the window headers together.
class CashRegister;
class ChipCardPoller;
class TfrmCRCheckin;
class SaleLinesModel;
class TData;
struct CashRegisterHooks;
struct CashRegisterOptions;
struct ChipCardPoll;

class TfrmCashRegister : public QWidget {
    Q_OBJECT
public:
    // `sessionDate`: the opening of the open cash session, the sale date of every order.
    TfrmCashRegister(TData& data, const QDateTime& sessionDate, CashRegisterHooks hooks, QWidget* parent = nullptr);
    TfrmCashRegister(TData& data, const QDateTime& sessionDate, CashRegisterHooks hooks, const CashRegisterOptions& options,
                     QWidget* parent = nullptr);
    ~TfrmCashRegister() override;

    // The open register, or nothing.
    static TfrmCashRegister* instance();

    CashRegister& cashRegister() { return *register_; }
    // A card code from the program's readers.
    void HandleCardCode(qint64 code);
    void SelectClientByBarcode(const QString& code);
    void SelectClientByNumber(const QString& text);
    // Shows everything the register holds again.
    void refresh();
    // The check-in companion made with the register under CRcheckin; null otherwise.
    TfrmCRCheckin* frmCRCheckin() const { return frmCRCheckin_; }
    // A member the register identified: the check-in companion for one without a key
    // (CRcheckin), else the activity check-in window (CRcheckin2).
    void memberIdentified();
    // The table key: the restaurant table screen, the member tables or the company order.
    void shbTableClick();

    // Top band
    QLabel* lbNumQSearch = nullptr;
    QLineEdit* edNumQsearch = nullptr;
    QPushButton* btGo = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* lbValid = nullptr;
    QLabel* lbOpenAm = nullptr;
    QLabel* lbOpen = nullptr;
    QLabel* lbCard = nullptr;
    QLabel* lbOnCard = nullptr;
    QLineEdit* edUser = nullptr;
    QPushButton* fcClearuser = nullptr;
    QPushButton* fcsbClearClient = nullptr;
    QPushButton* fcSBSearch = nullptr;      // the member search screen
    QPushButton* fcSBSearchComp = nullptr;  // the company search screen: comes with its screen, hidden
    QPushButton* fcShapeBtn1 = nullptr;     // "L": the main window's member
    // Sale
    QTableView* sgPayment = nullptr;
    QLabel* fcLbBooked = nullptr;
    QLabel* lbTotalAm = nullptr;
    QLabel* lbTotAm = nullptr;
    QLineEdit* EdBarcode = nullptr;
    // Keypad and line keys
    std::array<QPushButton*, 10> digitKeys{};  // db0 .. db9
    QPushButton* sbDecSep = nullptr;
    QPushButton* sbDigInput = nullptr;
    QPushButton* sbEnter = nullptr;
    QPushButton* sbClearEnt = nullptr;
    QPushButton* sbClearRow = nullptr;
    QPushButton* sbRowUp = nullptr;
    QPushButton* sbRowDown = nullptr;
    QPushButton* fcSBMinus = nullptr;
    QPushButton* fcMinQty = nullptr;
    QPushButton* fcPrice = nullptr;
    QPushButton* fcPercent = nullptr;
    // Buttons
    std::array<QPushButton*, kTypeButtons> typeKeys{};        // tpb1 .. tpb5
    std::array<QPushButton*, kProductButtons> productKeys{};  // shb1 .. shb40
    QPushButton* sbLeft = nullptr;
    QPushButton* sbRight = nullptr;
    QPushButton* sbUp = nullptr;
    QPushButton* sbDown = nullptr;
    // Function keys
    QPushButton* shbPay = nullptr;
    QPushButton* fcCash = nullptr;
    QPushButton* sbReturn = nullptr;
    QPushButton* sbDicount = nullptr;
    QPushButton* sbClose = nullptr;
    // Keys whose screens come later: kept hidden.
    QPushButton* shbTable = nullptr;
    QPushButton* sbKey = nullptr;
    QPushButton* shbT = nullptr;
    QPushButton* fcSBZ = nullptr;
    QPushButton* BbCheckin = nullptr;
    QTimer* TimerCardTimer = nullptr;

signals:
    void registerClosed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopBand(QVBoxLayout* root);
    QWidget* buildSalePanel();
    QWidget* buildButtonPanel();
    void applyColours();
    void keyed();  // after a key: grid, total, key states
    bool registerKey(QKeyEvent* event);  // the keyboard's keys of the register; true when taken
    void refreshButtons();
    void refreshClient();
    void productClicked(int slot);
    void openAddOns(int productId);
    void payClicked(bool quickCash);
    void returnClicked();
    void cardPolled(const ChipCardPoll& poll);
    TfrmCRCheckin* frmCRCheckin_ = nullptr;

    TData& data_;
    std::unique_ptr<CashRegister> register_;
    SaleLinesModel* model_ = nullptr;
    QThread* cardThread_ = nullptr;
    ChipCardPoller* poller_ = nullptr;
    bool cardBusy_ = false;
};

}  // namespace vd
