#pragma once
// TfrmAgendaItem: one appointment of a staff agenda, or in work-hours mode one work-hours block.
// The first sheet holds the times (in move mode also the date), the text, the task type, the four
// colours, the reminder, the fixed duration and, for work hours, the reservations box; Save
// writes them in one save through the agenda's write path and is offered only after a change.
// The other sheets act on the stored appointment at once, whether or not the dialog is saved:
// its participants and products, the generated tasks and the follow-ups planned on it.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_item_editing.h"
#include "agenda/ui/agenda_editing_types.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class QAction;

namespace vd {

struct AppContext;
class TData;

class TfrmAgendaItem : public QDialog {
    Q_OBJECT
public:
    TfrmAgendaItem(TData& data, const AgendaEditorRequest& request, QWidget* parent = nullptr);

    // False when the item to edit is no longer stored (another desk deleted or moved it).
    bool found() const { return found_; }
    const AgendaEditorResult& editorResult() const { return result_; }
    const AgendaWorkingDay& workingDay() const { return day_; }

    // The colour dialog of the colour keys (a test puts its own); an invalid colour is a cancel.
    std::function<QColor(const QColor& current, QWidget* owner)> chooseColor;
    // Opens the follow-up in the follow-up editor for its client kind (0 company, else member).
    std::function<void(QWidget* owner, int cliType, int client, int followUpId)> openFollowUp;

    QTabWidget* pcItem = nullptr;
    QWidget *tsItem = nullptr, *tsPart = nullptr, *tsTasks = nullptr, *tsRel = nullptr;
    QDateEdit* dtp = nullptr;      // move mode only
    QLineEdit* dbeDate = nullptr;  // otherwise the date, read-only
    QTimeEdit* speedStartTime = nullptr;
    QTimeEdit* speedEndTime = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QComboBox* dblbtasktype = nullptr;
    QPushButton *lbColor = nullptr, *lbFontColor = nullptr, *lbTrackColor = nullptr, *lbcaptionFontColor = nullptr;
    QLabel* lbReminder = nullptr;
    QComboBox* cbReminder = nullptr;
    QCheckBox* dbcbFixDuration = nullptr;
    QCheckBox* cbBlockRes = nullptr;
    QLabel* lbStatus = nullptr;
    QPushButton* btSpecifyperiodic = nullptr;
    QTableWidget* dbgSeries = nullptr;
    QLineEdit *dbeCreated = nullptr, *dbeCreatedBy = nullptr, *dbeModified = nullptr, *dbeModifiedBy = nullptr;

    QTableWidget* dbgPart = nullptr;
    QToolButton* sbnewPart = nullptr;
    QToolButton* sbdelPart = nullptr;
    QMenu* pmPart = nullptr;
    QAction *member1 = nullptr, *company1 = nullptr, *staffmember = nullptr, *dayvisitor1 = nullptr, *prospect1 = nullptr;
    QTableWidget* dbgProd = nullptr;
    QToolButton* sbnewProd = nullptr;
    QMenu* pmProd = nullptr;
    QAction *addprod1 = nullptr, *addserv1 = nullptr;
    QToolButton *bbPlus1 = nullptr, *bbMinus1 = nullptr, *bbdel1 = nullptr;
    QPushButton* btSales = nullptr;

    QTableWidget* dxDBGridTasks = nullptr;
    QPushButton* btMark = nullptr;
    QTableWidget* dxDBGridrel = nullptr;
    QPushButton* btmark1 = nullptr;
    QToolButton* sbEdRel1 = nullptr;

    QPushButton *bbSave = nullptr, *bbClose = nullptr;

    void bbSaveClick();
    // A new item made a series: the repeat asked, one row per date written, the editor closed.
    void btSpecifyperiodicClick();
    void speedStartTimeChange();
    void speedEndTimeChange();
    void dblbtasktypeClick();
    void colorClick(QPushButton* key);
    void addParticipant(int partType);
    void sbdelPartClick();
    void addProduct(bool serviceOnly);
    void bbdel1Click();
    void bbPlus1Click();
    void bbMinus1Click();
    void btSalesClick();
    // The sale of the products to the participants (TfrmsellAgendaprod, modal); a test puts its own.
    std::function<void(QWidget* owner, int agendaId, int saleParticipantCount)> openSale;
    int SaleParticipantCount = 0;
    void btMarkClick();
    void btmark1Click();
    void sbEdRel1Click();

private:
    void buildUi();
    void loadItem(const AgendaEditorRequest& request);
    void changed();
    void showColor(QPushButton* key, int color);
    void showParticipants();
    void showProducts();
    void showTasks();
    void showFollowUps();
    void showMarks();
    void bookingsChanged();
    void endChangedByBookings(const QTime& end);
    void lineChanged(const AgendaLineRemoveResult& result, int selectRow);
    AgendaItem dialogItem() const;
    int colorOf(QPushButton* key) const;

    TData& data_;
    AgendaLayer layer_;
    int owner_;
    bool shiftMode_;
    bool found_ = true;
    bool loaded_ = false;
    bool adjusting_ = false;
    bool rowExists_ = false;
    bool loadedAllowRes_ = false;
    AgendaItem loadedItem_;  // the item as stored when the editor opened: what a save changes
    AgendaWorkingDay day_;
    AgendaEditorResult result_;
    std::vector<AgendaParticipantLine> participants_;
    std::vector<AgendaProductLine> products_;
    std::vector<AgendaTaskLine> tasks_;
    std::vector<AgendaFollowUpLine> followUps_;
    std::vector<int> taskTypeColors_;
};

// Shows TfrmAgendaItem modally and returns what it did.
AgendaEditorResult RunAgendaItemEditor(QWidget* parent, AppContext& context, const AgendaEditorRequest& request);

}  // namespace vd
