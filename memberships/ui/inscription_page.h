#pragma once
// The main window's inscription page: the current member's inscriptions (DBGridAbo) and the
// payment rows of the one in focus (DBGridInsPay), with the page's actions on them: new and
// edit (the inscription form), delete, close, pay selected rows at the desk, hold and release,
// club-card money. The rules are memberships/inscription_page.h; the page asks the questions.
#include "memberships/inscription_page.h"
#include "memberships/stop_periods.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class MemberContext;
class TData;

class TInscriptionPage : public QWidget {
    Q_OBJECT
public:
    TInscriptionPage(TData& data, MemberContext& member, QWidget* parent = nullptr);

    // Reads the current member's inscriptions again; the focus stays on the same inscription.
    void ShowInscriptions();
    // The payment rows of the inscription in focus.
    void ShowPaymentRows();
    int currentInscriptionId() const;
    const std::vector<InscriptionPaymentRow>& paymentRows() const { return rows_; }

    void btnNewAboClick();
    void btnEditAboClick();
    void btnDelAboClick();
    void fcbCloseClick();
    void fcbPayClick();
    // The price edit of the current payment row (refused, 125, when money is paid on it).
    void bbEdPriceClick();
    void shbHoldClick();
    void shbReleaseClick();
    void sbRenewInsClick();
    // The contract of the inscription in focus (document 3, or 4 when a row of its second period
    // is among the payment rows), NumPrints times through the letter printer.
    void sbPrintInscrContClick();
    void sbAddToClubClick();
    // The member's confirmation letters of a period (the statistics' period dialog).
    void sbPrintConfirmLetterClick();
    // The member's stop periods: the list (old ones hidden unless cbShowAll), a new one through
    // the stop-period form, the delete of the one in focus (asked with message 124), which undoes
    // what it changed.
    void ShowStopPeriods();
    void sbNewSPClick();
    void sbDeleteSpClick();
    int currentStopPeriodId() const;
    // The point of sale made ready and its sales day open before money is taken (the Pay and
    // club-card keys); false, having said why, when not.
    bool readyToTakePayment();

    // What the page asks through dialogs, replaceable for callers that drive it unshown: the
    // stop reason (Returns group 2; -1 none), the stop date offered on a day (nothing:
    // cancelled), the inscription form (new when the ID is 0).
    std::function<int()> askStopReason;
    std::function<std::optional<QDate>(const QDate& offered)> askStopDate;
    std::function<void(int memberNumber, int inscriptionId)> openInscriptionForm;
    // The stop-period form for the member (the inscription in focus given); true when it saved.
    std::function<bool(int memberNumber, int inscriptionId)> openStopPeriodForm;
    std::function<bool(int memberNumber, const InscriptionPaymentRow& row)> openPriceEdit;
    // The payment screen of the point of sale: kind 1 inscription rows, 2 club-card money; true
    // when a payment was made. Without one the pay and club-card buttons stay disabled.
    struct PaymentRequest {
        static constexpr int kInstalments = 1;
        static constexpr int kClubCardCredit = 2;  // a top-up of the club-card credit
        static constexpr int kMembership = 3;      // the amount due of one membership
        int kind = kInstalments;
        int membershipId = 0;  // kind 3
        Money amount;
        QDate salesDate;
        bool severalRows = false;
        int transaction = 0;
        QList<int> rows;  // the payment rows paid (kind 1)
    };
    std::function<bool(const PaymentRequest&)> paymentScreen;
    // The desk payment's cash session (its sales day, 0 none; unset: the open one, none opened)
    // and its transaction number (unset: none drawn).
    std::function<int()> ensureSalesDay;
    std::function<int()> newTransactionNumber;
    void setPaymentScreen(std::function<bool(const PaymentRequest&)> screen);
    // The member's memberships grid beside the page: while it had the focus last, the Pay key
    // pays the membership on its current row (`current` gives its ID, 0 for none).
    void setMembershipGrid(QTableView* grid, std::function<int()> current);
    // After a change of the member's inscriptions (the header, the Clients page follow).
    std::function<void(int memberNumber)> memberChanged;
    // The day the page works on.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QLabel* lbMember = nullptr;
    QTableView* DBGridAbo = nullptr;
    QTableView* DBGridInsPay = nullptr;
    QPushButton* btnNewAbo = nullptr;
    QPushButton* btnEditAbo = nullptr;
    QPushButton* btnDelAbo = nullptr;
    QPushButton* fcbClose = nullptr;
    QPushButton* fcbPay = nullptr;
    QPushButton* bbEdPrice = nullptr;
    QPushButton* sbRenewIns = nullptr;
    QPushButton* sbPrintInscrCont = nullptr;
    QPushButton* shbHold = nullptr;
    QPushButton* shbRelease = nullptr;
    QPushButton* sbAddToClub = nullptr;
    QPushButton* sbPrintConfirmLetter = nullptr;
    QTableView* dxDBGridStop = nullptr;
    QCheckBox* cbShowAll = nullptr;
    QPushButton* sbNewSP = nullptr;
    QPushButton* sbDeleteSp = nullptr;
    QLabel* lbStopSums = nullptr;  // the footer: days and collected days in all
    QLabel* DBEdit29 = nullptr;    // the reason of the stop in focus

private:
    void buildUi();
    std::optional<InscriptionRecord> currentInscription() const;
    void changed();
    void updateButtons();
    void payMembership();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TData& data_;
    MemberContext& member_;
    QStandardItemModel* inscriptions_ = nullptr;
    QStandardItemModel* payments_ = nullptr;
    QStandardItemModel* stops_ = nullptr;
    std::vector<StopPeriodListRow> stopRows_;
    std::vector<InscriptionRecord> records_;
    std::vector<InscriptionPaymentRow> rows_;
    QTableView* membershipGrid_ = nullptr;
    std::function<int()> currentMembership_;
    bool membershipsInFocus_ = false;  // the memberships grid had the focus last
};

// The page's actions on one inscription, asked and run as the page does; the company inscriptions
// window runs them too. Each says why it did nothing and answers whether it changed the inscription.
// A delete from elsewhere than the member page (fromMemberPage false) changes no member.
bool AskAndDeleteInscription(TData& data, int inscriptionId, bool fromMemberPage, const QDate& today);
bool AskAndCloseInscription(TData& data, const InscriptionRecord& in, const QDate& today, const std::function<int()>& askReason,
                            const std::function<std::optional<QDate>(const QDate&)>& askDate, int logClient);
// Hold (from Status 1) or release (from Status 3), asked with message 33 or 34.
bool AskAndMoveHold(TData& data, const InscriptionRecord& in, bool hold, int logClient);

struct InscriptionShownFields;
// The cells of an inscription grid: type, (club,) start, end, total price, amount due, booked but
// not paid, visit limit, visits done, status.
QStringList InscriptionGridCells(const InscriptionRecord& r, const InscriptionShownFields& f, bool withClub);

}  // namespace vd
