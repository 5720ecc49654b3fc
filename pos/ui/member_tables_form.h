#pragma once
// The member tables screen (TfrmStolymembID): at a point of sale that works per member
// (MemberIDForPDA), the register's table key opens it instead of the table screen. Members sit at
// a table; each round a member orders is booked at once on his club card (claimed against
// MaxCredit) and its lines stay on the table for the kitchen and table-order tickets.
#include "pos/member_tables.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vd {

class TData;
struct RegisterSale;

// Opens the screen modally over `owner` with what the register passes to its table screen, but
// the member's IDMethod (`clientIdMethod`) instead of his client number: whether the sale has
// lines (`showAddButton`, the add key shown), the client text, the waiter's name, the session
// date (`payDate`), the waiter's number and the table chosen on the floor plan (0 without one).
// `sale` is the register's sale the add key books. True when the sale's lines were taken (the
// register then clears its rows).
// The screen: the point of sale's tables (dxTables), the members at the current one
// (dxDBGridClient) and the current member's lines (dxProd). Runs no SQL: every read and write is
// the member tables' logic.
class TfrmStolymembID : public QDialog {
    Q_OBJECT
public:
    TfrmStolymembID(TData& data, QWidget* owner, bool showAddButton, const QString& clientName, const QString& waiterName,
                    int clientIdMethod, const QDateTime& payDate, int waiterNo, int tableId, const RegisterSale& sale);
    bool linesTaken() const { return linesTaken_; }
    int memberNumber() const { return memberNumber_; }
    int currentTable() const;
    int currentMemberIdMethod() const;

    QTableWidget* dxTables = nullptr;
    QTableWidget* dxDBGridClient = nullptr;
    QTableWidget* dxProd = nullptr;
    QLabel* lbPutClient = nullptr;
    QLabel* lbWName = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* btPlus = nullptr;
    QPushButton* fcAddClient = nullptr;
    QPushButton* fcRemoveClient = nullptr;
    QPushButton* sbEmptyTable = nullptr;
    QPushButton* fcEmptyAll = nullptr;
    QPushButton* fcShapeBtn7 = nullptr;  // previous member
    QPushButton* fcShapeBtn8 = nullptr;  // next member
    QPushButton* sbClose = nullptr;

    void btPlusClick();
    void fcAddClientClick();
    void sbRemoveClientlcick();
    void sbEmptyTableClick();
    void fcEmptyAllClick();
    void courseClick(int course);

private:
    void loadTables(int selectTableId);
    void loadMembers(int selectIdMethod);
    void loadLines();
    void colourTables();

    TData& data_;
    bool showAddButton_ = false;
    QString clientName_, waiterName_;
    int clientIdMethod_ = 0;
    QDateTime payDate_;
    int waiterNo_ = 0;
    const RegisterSale& sale_;
    int memberNumber_ = 0;
    bool busy_ = false;
    bool linesTaken_ = false;
    std::vector<MemberTableRow> tables_;
    std::vector<SeatedMember> members_;
};

bool OpenMemberTablesScreen(TData& data, QWidget* owner, bool showAddButton, const QString& clientName, const QString& waiterName,
                            int clientIdMethod, const QDateTime& payDate, int waiterNo, int tableId, const RegisterSale& sale);

}  // namespace vd
