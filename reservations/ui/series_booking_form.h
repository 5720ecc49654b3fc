#pragma once
// TfrmMultires: the series-booking window. A resource, a period and, in a grid of the weekdays
// against the resource's start times, the weekly times wanted; the client is the current
// member, a client group or a day visitor. Check, book and unbook run in
// reservations/series_booking.h; the window only holds the choices and shows the boxes.
// TfrmNotBooked: the occurrences that cannot be booked, with book anyway when booking.
#include "reservations/series_booking.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace vd {

class MemberContext;
class TData;

class TfrmNotBooked : public QDialog {
    Q_OBJECT
public:
    TfrmNotBooked(QWidget* owner, bool showAnyway, const QStringList& list);
    QListWidget* lbBook = nullptr;
    QPushButton* bbAnyway = nullptr;
    QPushButton* bbClose = nullptr;
};

class TfrmMultires : public QDialog {
    Q_OBJECT
public:
    TfrmMultires(TData& data, MemberContext* member, QWidget* owner = nullptr);

    // Only the booking group's resources (an inscription's booking), contract mode on the
    // inscription.
    void SelectBookingGroup(int groupId, int inscriptionId);
    // The resource chosen by its ID; false when it is not offered.
    bool selectResource(int resId);
    // The grid cell of weekday `weekday` (0..6) and column `col` (1..): its selection toggled.
    void asgClickCell(int row, int col);

    void btCheckClick();
    void btBookClick();
    void btUnbookClick();
    void sbSearchClick();
    void btDayVisClick();
    void bbGroupClick();

    // The clock; tests set their own.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    // The member search of the program (no hook: the member search form).
    void setMemberSearch(std::function<int()> search) { search_ = std::move(search); }
    // How the list of occurrences is shown (no hook: TfrmNotBooked, modal).
    void setNotBookedList(std::function<bool(const QStringList&, bool)> show) { showList_ = std::move(show); }
    // Whether a booking run was made (the planner rebuilds then).
    bool booked() const { return booked_; }
    const SeriesClient& client() const { return client_; }

    QComboBox* DBCbRes = nullptr;
    QLabel* LbAct = nullptr;
    QLabel* lbvalid = nullptr;
    QLineEdit* DBEdit1 = nullptr;
    QLineEdit* DBEdit2 = nullptr;
    QLabel* lbclient = nullptr;
    QLineEdit* edCli = nullptr;
    QPushButton* sbSearch = nullptr;
    QPushButton* btDayVis = nullptr;
    QPushButton* bbGroup = nullptr;
    QLabel* lbQty = nullptr;
    QLineEdit* neQty = nullptr;
    QLabel* lbBookPeriod = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QTableWidget* asg = nullptr;
    QPushButton* btCheck = nullptr;
    QPushButton* btBook = nullptr;
    QPushButton* btUnbook = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void loadResources(int bookGroup);
    void DBCbResClick();
    void paintCell(int row, int col);
    SeriesRequest request() const;
    SeriesUi ui();
    void setMember(int number);

    TData& data_;
    MemberContext* member_ = nullptr;
    std::function<QDateTime()> clock_;
    std::function<int()> search_;
    std::function<bool(const QStringList&, bool)> showList_;
    SeriesClient client_;
    QString clientName_;
    bool contractMode_ = false;
    int inscriptionId_ = 0;
    bool booked_ = false;
};

}  // namespace vd
