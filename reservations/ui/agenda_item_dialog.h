#pragma once
// TfrmResAgendaItem: the slot editor of one item of the agenda-mode planner, the agenda twin of
// the booking dialog. Its participants (the booking lines of the item's first slot), booked on
// and taken off every slot of the item at once; its coaches (dbgpart); its products and
// services (the product panel); its description, block box and fixed duration, stored only by
// bbSave. The work is the logic's (reservations/agenda_item_booking.h, res_agenda_sale.h); the
// window shows it, asks and tells.
#include "reservations/agenda_item_booking.h"
#include "reservations/member_booking.h"
#include "reservations/planner_cell_dialog.h"
#include "reservations/res_agenda_sale.h"
#include "reservations/waiting_list.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vd {

class MemberContext;

class TfrmResAgendaItem : public QDialog {
    Q_OBJECT
public:
    // CreateForItem: `member` is the program's current member, whom "+client" books.
    TfrmResAgendaItem(TData& data, MemberContext* member, const AgendaItemRef& item, QWidget* owner = nullptr);
    ~TfrmResAgendaItem() override;
    // The last editor made (frmResAgendaItem) while it exists.
    static TfrmResAgendaItem* instance();

    // Shows the editor modally on the item; true when the planner must be built anew (something
    // was booked, taken off or saved).
    static bool openForItem(QWidget* owner, TData& data, MemberContext* member, const AgendaItemRef& item);

    // The pickers the menu entries open; empty: the program's own (client groups, the company
    // search, the prospects list, the day-visitor form, the product chooser of the hooks).
    struct Pickers {
        std::function<std::optional<int>()> group, company, prospect;
        std::function<std::optional<HeldDayVisitor>()> dayVisitor;
        std::function<std::optional<int>(bool serviceOnly)> product;
    } pickers;
    // What the bookings ask of the cash register and the no-show penalties; the questions
    // default to message boxes.
    void setBookingHooks(MemberBookingHooks hooks);
    // "Now" of the bookings and saves (tests set it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Where Excel1 writes the participants; empty: not written (tests set it).
    std::function<QString()> askExportFile;

    // The commands, as the buttons and menu entries run them.
    void bbAddCli1Click();              // "+client", member1: the current member on every slot
    void bookClient(const BookingClient& client);
    void group1Click();
    void company1Click();
    void prospect1Click();
    void dayvisitor1Click();
    void bbdel1Click();                 // the selected participant off every slot
    void bbCoachClick();
    void bbDel2Click();                 // the selected coach off the item
    void addprod1Click(bool serviceOnly);
    void AdvToolButton1Click();         // one unit more of the selected product line
    void AdvToolButton2Click();         // one unit less
    void btproddelClick();
    void btSalesClick();
    void bbSaveClick();
    void member2Click();                // the current member on the waiting list of every slot
    void dayvisitor2Click();
    void bbDel4Click();                 // the selected waiting client off every slot's list
    void bbleftClick();                 // the selected waiting client booked on every slot
    // bbPrint shows only on a line whose session is neither unconfirmed nor a no-show.
    void UpdateBookingButtons();

    bool reloadPlanner() const { return reloadPlanner_; }
    bool readOnlyAfterSave() const { return readOnly_; }
    const AgendaItemRef& item() const { return item_; }

protected:
    void done(int r) override;

private:
    void fillParticipants();
    void fillCoaches();
    void fillProducts();
    void fillWait();
    std::optional<HeldDayVisitor> askDayVisitor();
    void showWaitOutcome(const AgendaItemBookingOutcome& o);
    void showOutcome(int message, const QStringList& args);
    void productAction(const std::function<SlotProductOutcome()>& action);
    int selectedProductLine() const;

    TData& data_;
    MemberContext* member_ = nullptr;
    AgendaItemRef item_;
    AgendaItemState state_;
    MemberBookingHooks hooks_;
    int capacity_ = 0;
    bool reloadPlanner_ = false;
    bool readOnly_ = false;
    bool busy_ = false;
    std::vector<DialogLine> lines_;
    std::vector<AgendaItemCoach> coaches_;
    std::vector<SlotProductLine> products_;
    std::vector<WaitingLine> wait_;

public:
    QLineEdit* edName = nullptr;
    QLineEdit* edNumQsearch = nullptr;
    QToolButton* sbNewPart = nullptr;
    QMenu* PopupMenuAdd = nullptr;
    QPushButton* bbAddCli1 = nullptr;
    QPushButton* bbdel1 = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbCoach = nullptr;
    QPushButton* bbDel2 = nullptr;
    QTableWidget* dbgMain = nullptr;
    QTableWidget* dbgpart = nullptr;
    QTableWidget* dbgWait = nullptr;
    QToolButton* AdvToolButton3 = nullptr;
    QMenu* PopupMenuAddWait = nullptr;
    QPushButton* bbDel4 = nullptr;
    QTableWidget* DBGridProd = nullptr;
    QToolButton* sbnewprod = nullptr;
    QMenu* popupprod = nullptr;
    QPushButton* AdvToolButton1 = nullptr;
    QPushButton* AdvToolButton2 = nullptr;
    QPushButton* btproddel = nullptr;
    QPushButton* btSales = nullptr;
    QCheckBox* dbcbFixDuration = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QCheckBox* cbBlock = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;
};

}  // namespace vd
