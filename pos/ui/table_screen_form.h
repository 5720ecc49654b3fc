#pragma once
// The restaurant table screen (TfrmStoly): the tables of the point of sale on the left, the
// current table's lines grouped by hand-over on the right, and the keys to add the register's
// sale, delete, move and compress lines, open a guest table and send the next course. The guest
// table form (TfrmGuestTable) and the list of deleted lines (TfrmProdDel) open from it. All logic
// is pos/table_screen.h's.
#include "pos/register_sale.h"
#include "pos/table_screen.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QTreeWidget;

namespace vd {

class TData;
class TfrmStoly;

// The billing side of the screen (the table clock, the split selection and paying the table),
// filled by the module that books tables; its keys stay hidden while a hook is unset.
struct TableScreenBillingHooks {
    // Once the screen is built: the billing module may adjust its keys.
    std::function<void(TfrmStoly& screen)> setUp;
    std::function<void(TfrmStoly& screen)> clockClicked;     // fcClock
    std::function<void(TfrmStoly& screen)> timerTick;        // Timer1 (every second)
    std::function<void(TfrmStoly& screen)> selectionPlus;    // "+" on the current line
    std::function<void(TfrmStoly& screen)> selectionMinus;   // "-"
    std::function<void(TfrmStoly& screen, bool selection)> pay;  // shbPay (false), fcPaysel (true)
};
TableScreenBillingHooks& tableScreenBillingHooks();

class TfrmStoly : public QDialog {
    Q_OBJECT
public:
    // CreateForTable: `sale` is the register's sale the add key hands over (none from the floor
    // plan).
    TfrmStoly(TData& data, const TableScreen::Args& args, std::optional<RegisterSale> sale, QWidget* parent = nullptr);
    ~TfrmStoly() override;
    // The open screen (frmStoly), null when none is open.
    static TfrmStoly* current();

    TableScreen& screen() { return *screen_; }
    bool linesTaken() const { return screen_->linesTaken(); }
    // The line the grid's cursor is on; 0 on a group or an empty table.
    int currentLineId() const;
    void setCurrentLine(int lineId);
    // Shows the tables, the lines and the client again (after a change of the billing side too).
    void refresh();

    // The keys (Event handlers under their names).
    void btPlusClick();
    void sbDigInputClick();
    void fcShapeBtn5Click();  // move the table
    void fcShapeBtn6Click();  // move the line
    void dbTablesCloseUp(int tableId);
    void fcCompressClick();
    void fcGuestClick();
    void fcApperitiveClick(int course);
    void btWhoClick();

    QTableWidget* dxTables = nullptr;
    QTreeWidget* grLines = nullptr;
    QLabel *lbWait = nullptr, *lbWName = nullptr, *lbCli = nullptr, *lbCliName = nullptr, *lbTime = nullptr;
    QLabel *lbsearch = nullptr, *lbSum = nullptr, *lbSumSelected = nullptr;
    QLineEdit* edSearch = nullptr;
    QComboBox* dbTables = nullptr;
    QPushButton *btPlus = nullptr, *sbDigInput = nullptr, *fcShapeBtn1 = nullptr, *fcShapeBtn2 = nullptr, *fcShapeBtn3 = nullptr,
                *fcShapeBtn4 = nullptr, *fcShapeBtn5 = nullptr, *fcShapeBtn6 = nullptr, *fcCompress = nullptr, *fcGuest = nullptr,
                *fcClock = nullptr, *shbPay = nullptr, *fcPaysel = nullptr, *sbSelPlus = nullptr, *sbSelMinus = nullptr,
                *btWho = nullptr, *btPrint = nullptr, *sbClose = nullptr;
    QPushButton* courseKeys[6] = {};  // fcApperitive, fcentry, fcmainDish, fcDessert, fcAfter, fcNext
    QTimer* Timer1 = nullptr;
    int MoveMode = 0;   // 1 the whole table, 0 the current line
    bool searchByNumber = true;

private:
    void fillTables();
    void fillLines();
    void showClient();

    TData& data_;
    std::unique_ptr<TableScreen> screen_;
    std::optional<RegisterSale> sale_;
    int userLevel_ = 0;
    bool filling_ = false;
};

// The guest table: a name and a floor; saved, the table is made.
class TfrmGuestTable : public QDialog {
    Q_OBJECT
public:
    TfrmGuestTable(TData& data, int pos, int floor, QWidget* parent = nullptr);
    QString name() const;
    int floor() const;
    void sbSaveClick();

    QLineEdit* edName = nullptr;
    QComboBox* cbFloor = nullptr;
    QLabel* lbloc = nullptr;
    QPushButton *sbSave = nullptr, *sbClose = nullptr;
};

// The lines deleted from tables on one day, newest first, of one waiter or all.
class TfrmProdDel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProdDel(TData& data, QWidget* parent = nullptr);
    void RefreshList();
    void bbClearSMClick();

    QDateEdit* DTP = nullptr;
    QComboBox* dbcbuser = nullptr;
    QPushButton *bbClearSM = nullptr, *sbClose = nullptr;
    QLabel* lbStaff = nullptr;
    QTableWidget* grid = nullptr;

private:
    TData& data_;
};

// What the register's table key opens besides the table screen, filled by their modules; unset,
// the key does nothing for them.
struct RegisterTableKeyHooks {
    // The member tables screen (a point of sale whose restaurant works per member); true when it
    // took the sale's lines.
    std::function<bool(TData& data, QWidget* owner, bool showAddButton, const QString& clientName, const QString& waiterName,
                       int clientIdMethod, const QDateTime& payDate, int waiterNo, int tableId, const RegisterSale& sale)>
        openMemberTables;
    // The company order of the sale (order and invoice saved and booked, the tickets printed);
    // true when it was written (the register then clears the sale and the client).
    std::function<bool(TData& data, QWidget* owner, const RegisterSale& sale)> companyOrder;
};
RegisterTableKeyHooks& registerTableKeyHooks();

// The register's table key: the table screen shown modally (with TablesPro and a table of the
// floor plan: the sale goes onto it at once). True when the screen took the sale's lines.
bool OpenTableScreen(TData& data, QWidget* owner, const TableScreen::Args& args, std::optional<RegisterSale> sale);

}  // namespace vd
