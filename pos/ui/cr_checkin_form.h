#pragma once
// The cash register's check-in windows: TfrmCRCheckin, the borderless companion the register
// shows without waiting for a member it identified who holds no key (setting CRcheckin), and
// TfrmCRCheckin2, the activity check-in window it opens modally for every identified member
// (setting CRcheckin2). Their rules are pos/register_checkin.h.
#include "pos/register_checkin.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vd {

class TData;

class TfrmCRCheckin : public QWidget {
    Q_OBJECT
public:
    TfrmCRCheckin(TData& data, QWidget* owner = nullptr);

    // Fills the window for the member; the lists show all his inscriptions and memberships.
    void ShowClient(int memberNumber);
    // The give-key dialog (the desk's by default): the key number given to the member, nothing
    // when none was given, an empty number when it was given but its link is not found (the
    // window then shows the member as stored). Empty: not part of this version (501).
    using GiveKey = std::function<std::optional<QString>(QWidget* owner, int memberNumber)>;
    void setGiveKey(GiveKey giveKey) { giveKey_ = std::move(giveKey); }

    void bKeyClick();
    void bReduceClick();

    int memberNumber() const { return view_.memberNumber; }
    bool FHasKey = false;
    bool FInscrSource = true;  // bReduce counts on the inscription list (else the memberships)

    QLabel* lbName = nullptr;
    QLabel* lbClientDue = nullptr;
    QLineEdit* edDue = nullptr;
    QLabel* lbValid = nullptr;
    QTableWidget* DBGridAbo = nullptr;
    QTableWidget* DBGridMShips = nullptr;
    QLabel* lbGroupMess = nullptr;
    QPlainTextEdit* meGroup = nullptr;
    QLabel* lbPersMess = nullptr;
    QPlainTextEdit* mePers = nullptr;
    QLabel* fcImPhoto = nullptr;
    QLabel* Lbkey = nullptr;
    QPushButton* bKey = nullptr;
    QPushButton* bReduce = nullptr;
    QPushButton* bExit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TranslateCaptions();
    TData& data_;
    CRCheckinView view_;
    GiveKey giveKey_;
};

class TfrmCRCheckin2 : public QDialog {
    Q_OBJECT
public:
    // Checks the member's bookings of the moment in (ConfirmResHours above 0) and fills the list.
    // `now` fixes the clock (tests); none: the clock's.
    TfrmCRCheckin2(TData& data, int memberNumber, QWidget* owner = nullptr, std::optional<QDateTime> now = std::nullopt);

    const std::vector<CRChoiceRow>& rows() const { return rows_; }
    // Ticks or unticks the current row (fcMark, a click on the mark or the name).
    void fcMarkClick();
    void fcAddVisClick();
    // The hooks the registration runs with (tests put their own questions in).
    CRCheckinHooks& hooks() { return hooks_; }

    QTableWidget* dxdbact = nullptr;
    QPushButton* fcAddVis = nullptr;
    QPushButton* fcClose = nullptr;
    QPushButton* fcMark = nullptr;
    QPushButton* fcUp = nullptr;
    QPushButton* fcDown = nullptr;

private:
    void FillChoices();
    void showRows();
    TData& data_;
    int member_;
    QDateTime now() const { return fixedNow_.value_or(QDateTime::currentDateTime()); }
    std::optional<QDateTime> fixedNow_;
    CRCheckinHooks hooks_;
    std::vector<CRChoiceRow> rows_;
};

}  // namespace vd
