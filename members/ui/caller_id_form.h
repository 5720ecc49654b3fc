#pragma once
// TfrmcallerID: the caller window. It listens to the telephone line from its making to its end:
// each incoming call lists the members and day visitors the phone book knows under the caller's
// number, with the member's photo and inscriptions, and is noted as missed until it is
// answered. The desk may look up a typed number or a missed call again, delete missed calls,
// and hand the caller to the booking dialog that is open or to the Clients page.
#include "members/caller_id.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class PhoneCallSource;
class TData;

class TfrmcallerID : public QWidget {
    Q_OBJECT
public:
    // Shows a member on the main window; `clientsPage` also brings the Clients page forward.
    using ShowMember = std::function<void(int number, bool clientsPage)>;
    // `line` (may be null: the line is not set up, which the window says) is started here and
    // stopped when the window goes; `notSetUp` is the message number shown in its stead.
    TfrmcallerID(TData& data, PhoneCallSource* line, CallerIdHooks hooks, ShowMember showMember, int notSetUp = 0,
                 QWidget* parent = nullptr);
    ~TfrmcallerID() override;

    // The one caller window of the program, or null.
    static TfrmcallerID* instance();

    // What is wrong with the line, shown above the list; empty: nothing.
    void showLineState(const QString& text);

    // The line's two events: a call `callId` comes in, the call `callId` was answered.
    void IncomingPhoneCall(const QString& callId, const QString& calledNumber, const QString& callingNumber);
    void Connected(const QString& callId);

    void btGoClick();
    void btSelCallClick();
    void btDelCallClick();
    void btDelAllClick();
    void bbMinimizeClick();

    // What the window shows now.
    const std::vector<CallerMatch>& callers() const { return callers_; }
    const std::vector<MissedCall>& missedCalls() const { return missed_; }
    // The missed-calls row noted for the call `callId` still ringing; 0: none.
    int missedCallId(const QString& callId) const { return missedOfCall_.value(callId); }

    QLabel* lbPhoneFrom = nullptr;
    QLabel* lbLine = nullptr;
    QLabel* lbPhone = nullptr;
    QLineEdit* nePhone = nullptr;
    QPushButton* btGo = nullptr;
    QTableWidget* dbgCallers = nullptr;
    QLabel* fcImPhoto = nullptr;
    QTableWidget* DBGridAbo = nullptr;
    QLabel* lbMissed = nullptr;
    QTableWidget* DBGridMissed = nullptr;
    QPushButton* btSelCall = nullptr;
    QPushButton* btDelCall = nullptr;
    QPushButton* btDelAll = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbMinimize = nullptr;

private:
    void lookUp(const QString& number);
    void showCaller(int row);
    void loadMissed(int keepId = 0);

    TData& data_;
    PhoneCallSource* line_;
    CallerIdHooks hooks_;
    ShowMember showMember_;
    std::vector<CallerMatch> callers_;
    std::vector<MissedCall> missed_;
    QHash<QString, int> missedOfCall_;  // each call still ringing to its missed-calls row
    bool filling_ = false;  // the callers' list is being filled: its row changes show nothing
};

}  // namespace vd
