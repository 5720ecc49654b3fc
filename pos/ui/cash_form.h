#pragma once
// TfrmCash: the cash count that opens a cash session or closes the open one. The cashier
// counts coins and notes (or types the total), the form saves through the cash count's logic
// (pos/cash_count.h), and a closing offers the Z tickets.
#include "core/frame/frame_module.h"
#include "pos/cash_count.h"

#include <QDialog>
#include <array>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vd {

struct CashFormHooks {
    // The Z tickets of a session just closed; none are printed while it is empty.
    std::function<void(const ZTicketRequest&)> printZ;
    // Kicks the cash drawer; the drawer key is hidden while it is empty.
    std::function<void()> openDrawer;
    // The sales statistics of the session's sales day (the statistics key).
    std::function<void(const CashSession& session)> salesStat;
};

class TfrmCash : public QDialog {
    Q_OBJECT
public:
    // Status 1 closes the open current session of `session`; anything else opens a new one.
    TfrmCash(TData& data, int status, const QString& userName, int userNo, const std::optional<CashSession>& session,
             CashFormHooks hooks = {}, QWidget* parent = nullptr);

    std::array<QLineEdit*, 8> coinEdits{};   // nec1 .. nec200
    std::array<QLabel*, 8> coinLabels{};
    std::array<QLineEdit*, 7> noteEdits{};   // neb5 .. neb500
    std::array<QLabel*, 7> noteLabels{};
    QLineEdit* neTotal = nullptr;
    QLabel* lbCurName = nullptr;
    std::array<QToolButton*, 10> digitKeys{};  // bt0 .. bt9
    QToolButton *sbDecSep = nullptr, *btCE = nullptr, *btC = nullptr, *atbUp = nullptr, *atbDown = nullptr;
    QPushButton *bbCount = nullptr, *bbSave = nullptr, *bbCancel = nullptr, *fcOpen = nullptr, *fcsalesStat = nullptr;
    QDateEdit* DTP = nullptr;

    const CurrencyDenominations& denominations() const { return denominations_; }
    QLineEdit* activeEdit() const { return active_; }
    void CountCash();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keypad(QChar key);
    void moveFocus(int step);
    std::vector<QLineEdit*> numberEdits(bool shownOnly) const;
    void save();

    TData& data_;
    int status_ = 0;
    int userNo_ = 0;
    std::optional<CashSession> session_;
    CashFormHooks hooks_;
    CurrencyDenominations denominations_;
    Money total_;
    QLineEdit* active_ = nullptr;
};

// Shows the cash count in opening mode when the workstation's current session is not open (the
// opener of EnsureCashSessionOpen); true when a session is open afterwards.
bool OpenCashSessionByCount(TData& data, QWidget* parent, const CashFormHooks& hooks = {});
// The same for staff member `userNumber` (the one logging on at the cash register), who opens it
// under his own name.
bool OpenCashSessionByCount(TData& data, QWidget* parent, int userNumber, const QString& userName,
                            const CashFormHooks& hooks = {});
// Shows it in closing mode when the current session is open; true when it was closed. Hooks
// left empty kick the workstation's drawer and print the Z on its ticket printer (or preview).
bool CloseCashSessionByCount(TData& data, QWidget* parent, const CashFormHooks& hooks = {});

// The cash count in the main window: when the program closes, the open session is offered for
// counting and closing. (Opening is asked by whoever needs the session: the cash register and
// the payment screens open it through OpenCashSessionByCount.)
class CashCountFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
