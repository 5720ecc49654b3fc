#pragma once
// TfrmEdPOS: the fields of one point of sale. TfrmPointsOfSales: the list of the points of sale
// with New, Edit and the key to this workstation's button layout.
#include "core/frame/frame_module.h"
#include "pos/points_of_sale.h"
#include "pos/ticket_receipts.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TfrmEdPOS : public QDialog {
    Q_OBJECT
public:
    // Shows `pos` (a new one has Pos 0); Save stores it through the write path and closes.
    TfrmEdPOS(TData& data, const PointOfSale& pos, QWidget* parent = nullptr);
    const PointOfSale& pointOfSale() const { return pos_; }

    QLineEdit* DBEdit1 = nullptr;          // Name
    QPlainTextEdit* DBMemo1 = nullptr;     // Comments
    QCheckBox* DBCheckBox1 = nullptr;      // Maingate
    QCheckBox* cbMemberIDForPDA = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    PointOfSale pos_;
};

class TfrmPointsOfSales : public QDialog {
    Q_OBJECT
public:
    // `openLayout` opens the button layout (the frame module's, which checks this workstation's
    // point of sale first).
    TfrmPointsOfSales(TData& data, std::function<void()> openLayout, QWidget* parent = nullptr);
    ~TfrmPointsOfSales() override;

    // Where the export is written (empty: cancelled); the save dialog unless a test sets it.
    std::function<QString()> askExportPath;
    // Where the Z tickets of a reprint go; the workstation's ticket printer unless a test sets it.
    TicketSink ticketSink;
    // Shows the A4 report of a reprint (always a preview); a test may look instead.
    std::function<void(const TicketLayout&)> showReport;

    // The selected session of the list, for the per-POS reports' reprint.
    std::optional<PosCashSession> selectedSession() const;

    QTableWidget* dbgPOS = nullptr;
    QTableWidget* dbgCashreg = nullptr;
    QLabel* lbComments = nullptr;
    QComboBox* cbPos = nullptr;  // this workstation's point of sale
    QPushButton *sbNew = nullptr, *sbEdit = nullptr, *sbDelete = nullptr, *sbLayout = nullptr, *sbClose = nullptr;
    QPushButton *bbSavePos = nullptr, *bbPrint = nullptr, *bbMove = nullptr, *bbExcel = nullptr;

private:
    void reload(int select = 0);
    void edit(const PointOfSale& pos);
    void removeSelected();
    void showSessions();
    void showMoveKey();
    void reprint();
    void moveSelected();
    void exportSessions();
    int selectedPos() const;
    TData& data_;
    std::vector<PointOfSale> rows_;
    std::vector<PosCashSession> sessions_;
};

// The points-of-sale screen while it is open (the per-POS reports read its selected session),
// else null.
TfrmPointsOfSales* pointsOfSalesScreen();

// msPOS: the points-of-sale list, for access level 3 and above (message 48 below).
class PointsOfSaleFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
