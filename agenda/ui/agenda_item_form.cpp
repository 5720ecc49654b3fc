/*
 * Edits one agenda item, an appointment or a work-hours block, in a tabbed dialog. The constructor
 * builds the widgets, fills them from the stored row or the request, and only then sets loaded_,
 * which lets changes enable Save. Fields on the item sheet are gathered and written when the user
 * saves, while participants, products and done marks are written at once and make the caller
 * refresh. loadedItem_ holds what is believed stored and serves as the base for finding changes,
 * and result_ collects what the caller gets back. RunAgendaItemEditor checks found() before it
 * shows the dialog.
 */
#include "agenda/ui/agenda_item_form.h"

#include "agenda/agenda_bookings.h"
#include "agenda/agenda_log.h"
#include "agenda/agenda_sale.h"
#include "agenda/agenda_series.h"
#include "agenda/agenda_view.h"
#include "agenda/follow_ups.h"
#include "agenda/generated_tasks.h"
#include "agenda/task_types.h"
#include "agenda/ui/agenda_booking_commands.h"
#include "agenda/ui/agenda_grids.h"
#include "agenda/ui/agenda_sale_form.h"
#include "agenda/ui/agenda_series_dialog.h"
#include "agenda/ui/follow_up_form.h"
#include "core/base/money.h"
#include "core/frame/app_context.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/users.h"
#include "platform/document_opener.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCapBy = 5740;  // "by", before the user who made or last saved the item

// A time edit that steps by the planner's slot length, whichever part of the time the cursor is in.
class SlotTimeEdit : public QTimeEdit {
public:
    // Without keyboard tracking timeChanged comes once per finished entry, so the form's clamping
    // does not fight with a half-typed time.
    explicit SlotTimeEdit(QWidget* parent) : QTimeEdit(parent) {
        setDisplayFormat(QStringLiteral("HH:mm"));
        // Typed times are taken when the edit is left or Enter is pressed, not digit by digit.
        setKeyboardTracking(false);
    }
    // A step is at least one minute; with zero the arrows would do nothing.
    void setStepMinutes(int minutes) { stepMinutes_ = std::max(1, minutes); }
    // Adds whole slots to the full time: with 15 minutes, two steps down from 10:00 give 09:30.
    // QTime wraps at midnight, so one step up from 23:50 gives 00:05, and the form's change
    // handlers then clamp the result to the working day.
    void stepBy(int steps) override { setTime(time().addSecs(60 * stepMinutes_ * steps)); }

protected:
    // Both arrows stay enabled because a step here crosses the limits of a single time part, such
    // as from 10:45 to 11:00, which the base class would judge by the part under the cursor.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    int stepMinutes_ = 15;
};

// A hint of 0 means no tooltip. The object name is set like those of the other widgets, so that
// each can be found by name.
QToolButton* toolKey(QWidget* owner, const char* name, const QString& text, int hint) {
    auto* b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    if (hint) b->setToolTip(GetCaption(hint));
    // Tool buttons take the focus by Tab alone unless told otherwise; this adds the mouse click.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Makes an empty, read-only grid with one column per caption number. The show methods fill the
// cells by column index, so the order of the titles must match theirs.
QTableWidget* grid(QWidget* owner, const char* name, const QList<int>& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), owner);
    g->setObjectName(QString::fromLatin1(name));
    QStringList labels;
    for (const int t : titles) labels << GetCaption(t);
    g->setHorizontalHeaderLabels(labels);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }


// Gives the current row as an index into the list behind the grid, or -1. The lists are replaced
// before their grids are resized, and resizing can signal a new current cell: with a list of 2 and
// the grid still on row 4, this returns -1 instead of an index past the end.
int currentRowOf(const QTableWidget* g, size_t count) {
    const int row = g->currentRow();
    return row >= 0 && size_t(row) < count ? row : -1;
}

}  // namespace

// The three hooks open other dialogs and are plain members with defaults, so a caller can replace
// them once the form is constructed. They capture data by reference, so it must outlive the form.
TfrmAgendaItem::TfrmAgendaItem(TData& data, const AgendaEditorRequest& request, QWidget* parent)
    : QDialog(parent), data_(data), layer_(request.layer), owner_(request.owner), shiftMode_(request.shiftMode) {
    setObjectName(QStringLiteral("frmAgendaItem"));
    chooseColor = [](const QColor& current, QWidget* owner) { return QColorDialog::getColor(current, owner); };
    openSale = [&data](QWidget* owner, int agendaId, int count) { RunAgendaSale(owner, data, agendaId, count); };
    openFollowUp = [&data](QWidget* owner, int cliType, int client, int followUpId) {
        DesktopDocumentOpener opener;
        // Any client type other than company opens as a member.
        const int kind = cliType == kFollowUpCompany ? kFollowUpCompany : kFollowUpMember;
        Tfrmfollowup form(data, FollowUpMode::Edit, kind, client, followUpId, opener, owner);
        // A follow-up that cannot be found is not shown, and the click then has no visible effect
        // beyond the redraw of the grid.
        if (form.found()) form.exec();
    };
    buildUi();
    loadItem(request);
    ApplyLanguageCharset(this);
    // Set last: until here the change handlers do nothing, so filling the fields neither enables
    // Save nor clamps the stored times.
    loaded_ = true;
}

// Creates the widgets of all four sheets and connects them, without reading the item. It must run
// before loadItem, which fills these widgets and hides the sheets that do not apply.
void TfrmAgendaItem::buildUi() {
    auto* root = new QVBoxLayout(this);
    pcItem = new QTabWidget(this);
    pcItem->setObjectName(QStringLiteral("pcItem"));
    root->addWidget(pcItem, 1);

    // --- the item ---
    tsItem = new QWidget(pcItem);
    tsItem->setObjectName(QStringLiteral("tsItem"));
    pcItem->addTab(tsItem, GetCaption(1871));
    auto* itemGrid = new QGridLayout(tsItem);
    int r = 0;
    itemGrid->addWidget(new QLabel(GetCaption(172), tsItem), r, 0);
    dtp = new QDateEdit(tsItem);
    dtp->setObjectName(QStringLiteral("dtp"));
    dtp->setCalendarPopup(true);
    dtp->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // The date exists twice, as an edit and as plain text; loadItem fills both and shows one,
    // depending on shiftMode_.
    dbeDate = new QLineEdit(tsItem);
    dbeDate->setObjectName(QStringLiteral("dbeDate"));
    dbeDate->setReadOnly(true);
    dbeDate->setFocusPolicy(Qt::NoFocus);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dtp);
    dateRow->addWidget(dbeDate);
    itemGrid->addLayout(dateRow, r, 1);
    lbStatus = new QLabel(tsItem);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    itemGrid->addWidget(lbStatus, r, 2);
    btSpecifyperiodic = namedButton(tsItem, "btSpecifyperiodic", GetCaption(1789));
    itemGrid->addWidget(btSpecifyperiodic, r, 3);
    ++r;
    itemGrid->addWidget(new QLabel(GetCaption(483), tsItem), r, 0);
    speedStartTime = new SlotTimeEdit(tsItem);
    speedStartTime->setObjectName(QStringLiteral("speedStartTime"));
    itemGrid->addWidget(speedStartTime, r, 1);
    itemGrid->addWidget(new QLabel(GetCaption(484), tsItem), r, 2);
    speedEndTime = new SlotTimeEdit(tsItem);
    speedEndTime->setObjectName(QStringLiteral("speedEndTime"));
    itemGrid->addWidget(speedEndTime, r, 3);
    ++r;
    memDescription = new QPlainTextEdit(tsItem);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    // Tab moves on to the next field instead of typing a tab into the text.
    memDescription->setTabChangesFocus(true);
    itemGrid->addWidget(memDescription, r, 0, 1, 4);
    // The description takes the spare height when the dialog grows.
    itemGrid->setRowStretch(r, 1);
    ++r;
    itemGrid->addWidget(new QLabel(GetCaption(1788), tsItem), r, 0);
    dblbtasktype = new QComboBox(tsItem);
    dblbtasktype->setObjectName(QStringLiteral("dblbtasktype"));
    itemGrid->addWidget(dblbtasktype, r, 1);
    lbReminder = new QLabel(GetCaption(1899), tsItem);
    lbReminder->setObjectName(QStringLiteral("lbReminder"));
    itemGrid->addWidget(lbReminder, r, 2);
    cbReminder = new QComboBox(tsItem);
    cbReminder->setObjectName(QStringLiteral("cbReminder"));
    // The position in this list is the stored reminder value: loadItem selects by it and
    // dialogItem saves the index. Adding an entry in the middle would change the meaning of stored
    // items.
    cbReminder->addItems(AgendaReminderEntries(GetCaption));
    itemGrid->addWidget(cbReminder, r, 3);
    ++r;
    // One handler serves the four colour keys; each connection captures its own button by value,
    // as the local pointer is gone when the click comes.
    auto colorKey = [this](const char* name, int caption) {
        QPushButton* b = namedButton(tsItem, name, GetCaption(caption));
        connect(b, &QPushButton::clicked, this, [this, b] { colorClick(b); });
        return b;
    };
    lbColor = colorKey("lbColor", 648);
    lbFontColor = colorKey("lbFontColor", 1469);
    lbTrackColor = colorKey("lbTrackColor", 1785);
    lbcaptionFontColor = colorKey("lbcaptionFontColor", 1786);
    auto* colors = new QHBoxLayout;
    for (QPushButton* b : {lbColor, lbFontColor, lbTrackColor, lbcaptionFontColor}) colors->addWidget(b);
    itemGrid->addLayout(colors, r, 0, 1, 4);
    ++r;
    dbcbFixDuration = new QCheckBox(GetCaption(1930), tsItem);
    dbcbFixDuration->setObjectName(QStringLiteral("dbcbFixDuration"));
    itemGrid->addWidget(dbcbFixDuration, r, 0, 1, 2);
    cbBlockRes = new QCheckBox(GetCaption(1939), tsItem);
    cbBlockRes->setObjectName(QStringLiteral("cbBlockRes"));
    itemGrid->addWidget(cbBlockRes, r, 2, 1, 2);
    ++r;
    dbgSeries = grid(tsItem, "dbgSeries", {172, 483});
    dbgSeries->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dbgSeries->setMaximumHeight(110);
    itemGrid->addWidget(dbgSeries, r, 0, 1, 4);
    ++r;
    // The stamps are shown only: they take no typing and no focus, and dialogItem does not read
    // them.
    auto stamp = [this](const char* name) {
        auto* e = new QLineEdit(tsItem);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    dbeCreated = stamp("dbeCreated");
    dbeCreatedBy = stamp("dbeCreatedBy");
    dbeModified = stamp("dbeModified");
    dbeModifiedBy = stamp("dbeModifiedBy");
    itemGrid->addWidget(new QLabel(GetCaption(1289), tsItem), r, 0);
    itemGrid->addWidget(dbeCreated, r, 1);
    itemGrid->addWidget(new QLabel(GetCaption(kCapBy), tsItem), r, 2);
    itemGrid->addWidget(dbeCreatedBy, r, 3);
    ++r;
    itemGrid->addWidget(new QLabel(GetCaption(1807), tsItem), r, 0);
    itemGrid->addWidget(dbeModified, r, 1);
    itemGrid->addWidget(new QLabel(GetCaption(kCapBy), tsItem), r, 2);
    itemGrid->addWidget(dbeModifiedBy, r, 3);

    // --- participants and products ---
    tsPart = new QWidget(pcItem);
    tsPart->setObjectName(QStringLiteral("tsPart"));
    pcItem->addTab(tsPart, GetCaption(1874));
    auto* partBox = new QVBoxLayout(tsPart);
    auto* partBar = new QHBoxLayout;
    partBar->addWidget(new QLabel(GetCaption(1872), tsPart));
    sbnewPart = toolKey(tsPart, "sbnewPart", QStringLiteral("+"), 1873);
    pmPart = new QMenu(sbnewPart);
    pmPart->setObjectName(QStringLiteral("pmPart"));
    // The participant kind is captured per entry, so the five menu entries differ in caption and
    // number but share addParticipant.
    auto partEntry = [this](const char* name, int caption, int partType) {
        QAction* a = pmPart->addAction(GetCaption(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, partType] { addParticipant(partType); });
        return a;
    };
    member1 = partEntry("member1", 1408, kPartMember);
    company1 = partEntry("company1", 860, kPartCompany);
    staffmember = partEntry("staffmember", 372, kPartStaff);
    dayvisitor1 = partEntry("dayvisitor1", 443, kPartDayVisitor);
    prospect1 = partEntry("prospect1", 1868, kPartProspect);
    sbnewPart->setMenu(pmPart);
    // A click opens the menu directly; the button has no click handler of its own.
    sbnewPart->setPopupMode(QToolButton::InstantPopup);
    sbdelPart = toolKey(tsPart, "sbdelPart", QStringLiteral("-"), 34);
    partBar->addWidget(sbnewPart);
    partBar->addWidget(sbdelPart);
    partBar->addStretch();
    partBox->addLayout(partBar);
    dbgPart = grid(tsPart, "dbgPart", {1872, 135, 51, 379});
    dbgPart->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    partBox->addWidget(dbgPart, 1);
    auto* prodBar = new QHBoxLayout;
    prodBar->addWidget(new QLabel(GetCaption(1875), tsPart));
    sbnewProd = toolKey(tsPart, "sbnewProd", QStringLiteral("+"), 1876);
    pmProd = new QMenu(sbnewProd);
    pmProd->setObjectName(QStringLiteral("pmProd"));
    addprod1 = pmProd->addAction(GetCaption(143));
    addprod1->setObjectName(QStringLiteral("addprod1"));
    addserv1 = pmProd->addAction(GetCaption(540));
    addserv1->setObjectName(QStringLiteral("addserv1"));
    sbnewProd->setMenu(pmProd);
    sbnewProd->setPopupMode(QToolButton::InstantPopup);
    bbPlus1 = toolKey(tsPart, "bbPlus1", QStringLiteral("+1"), 0);
    bbMinus1 = toolKey(tsPart, "bbMinus1", QStringLiteral("-1"), 0);
    bbdel1 = toolKey(tsPart, "bbdel1", QStringLiteral("-"), 34);
    btSales = namedButton(tsPart, "btSales", GetCaption(1932));
    for (QWidget* w : std::initializer_list<QWidget*>{sbnewProd, bbdel1, bbPlus1, bbMinus1}) prodBar->addWidget(w);
    prodBar->addStretch();
    prodBar->addWidget(btSales);
    partBox->addLayout(prodBar);
    dbgProd = grid(tsPart, "dbgProd", {143, 139, 215, 1907, 1931});
    dbgProd->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    partBox->addWidget(dbgProd, 1);

    // --- generated tasks ---
    tsTasks = new QWidget(pcItem);
    tsTasks->setObjectName(QStringLiteral("tsTasks"));
    pcItem->addTab(tsTasks, GetCaption(1922));
    auto* taskBox = new QVBoxLayout(tsTasks);
    // Created without a caption, since its text depends on the selected row; showMarks sets it.
    btMark = namedButton(tsTasks, "btMark");
    auto* taskBar = new QHBoxLayout;
    taskBar->addWidget(btMark);
    taskBar->addStretch();
    taskBox->addLayout(taskBar);
    dxDBGridTasks = grid(tsTasks, "dxDBGridTasks", {86, 172, 83, 378, 1883, 51, 379, 921, 41, 42});
    // A view does not take ownership of its delegate, so the grid is given as its parent to have
    // it deleted along with the grid.
    dxDBGridTasks->setItemDelegate(new AgendaToDoRowDelegate(dxDBGridTasks));
    taskBox->addWidget(dxDBGridTasks, 1);

    // --- follow-ups ---
    tsRel = new QWidget(pcItem);
    tsRel->setObjectName(QStringLiteral("tsRel"));
    pcItem->addTab(tsRel, GetCaption(1632));
    auto* relBox = new QVBoxLayout(tsRel);
    auto* relBar = new QHBoxLayout;
    btmark1 = namedButton(tsRel, "btmark1");
    sbEdRel1 = toolKey(tsRel, "sbEdRel1", GetCaption(26), 26);
    relBar->addWidget(btmark1);
    relBar->addWidget(sbEdRel1);
    relBar->addStretch();
    relBox->addLayout(relBar);
    dxDBGridrel = grid(tsRel, "dxDBGridrel", {86, 1766, 42, 83, 135, 378, 894, 895, 16, 51, 379});
    dxDBGridrel->setItemDelegate(new AgendaToDoRowDelegate(dxDBGridrel));
    relBox->addWidget(dxDBGridrel, 1);

    resize(680, 600);
    const SaveCloseButtons keys = addSaveCloseRow(root, this, 92);
    bbSave = keys.save;
    bbClose = keys.close;
    // Enter in the text is a new line, never a save.
    bbSave->setAutoDefault(false);
    bbSave->setDefault(false);
    // Nothing has changed yet. changed() is the one place that enables the key, and it stays
    // enabled until the dialog closes.
    bbSave->setEnabled(false);

    // The item sheet in reading order, then the dialog's keys.
    const QList<QWidget*> order{pcItem, dtp, speedStartTime, speedEndTime, memDescription, dblbtasktype, cbReminder,
                                lbColor, lbFontColor, lbTrackColor, lbcaptionFontColor, dbcbFixDuration, cbBlockRes,
                                btSpecifyperiodic, dbgSeries, bbSave, bbClose};
    // Each call links one pair, so the loop chains the whole list; a widget added to the sheet
    // needs its place in this list too.
    for (int i = 1; i < int(order.size()); ++i) setTabOrder(order[i - 1], order[i]);
    const QList<QWidget*> partOrder{sbnewPart, sbdelPart, dbgPart, sbnewProd, bbdel1, bbPlus1, bbMinus1, btSales, dbgProd};
    for (int i = 1; i < int(partOrder.size()); ++i) setTabOrder(partOrder[i - 1], partOrder[i]);
    setTabOrder(btMark, dxDBGridTasks);
    setTabOrder(btmark1, sbEdRel1);
    setTabOrder(sbEdRel1, dxDBGridrel);

    connect(speedStartTime, &QTimeEdit::timeChanged, this, [this] { speedStartTimeChange(); });
    connect(speedEndTime, &QTimeEdit::timeChanged, this, [this] { speedEndTimeChange(); });
    // dateChanged also fires when loadItem sets the date, hence the test of loaded_ here and in
    // the similar connections below.
    connect(dtp, &QDateEdit::dateChanged, this, [this] { if (loaded_) changed(); });
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] { if (loaded_) changed(); });
    // activated comes from a choice by the user and not from setCurrentIndex, so loading an item
    // does not replace its stored colour with that of its type.
    connect(dblbtasktype, &QComboBox::activated, this, [this] { dblbtasktypeClick(); });
    connect(cbReminder, &QComboBox::currentIndexChanged, this, [this] { if (loaded_) changed(); });
    connect(dbcbFixDuration, &QCheckBox::toggled, this, [this] { if (loaded_) changed(); });
    connect(cbBlockRes, &QCheckBox::toggled, this, [this] { if (loaded_) changed(); });
    connect(btSpecifyperiodic, &QPushButton::clicked, this, &TfrmAgendaItem::btSpecifyperiodicClick);
    connect(btSales, &QPushButton::clicked, this, [this] { btSalesClick(); });
    connect(bbPlus1, &QToolButton::clicked, this, [this] { bbPlus1Click(); });
    connect(bbMinus1, &QToolButton::clicked, this, [this] { bbMinus1Click(); });
    connect(sbdelPart, &QToolButton::clicked, this, [this] { sbdelPartClick(); });
    connect(addprod1, &QAction::triggered, this, [this] { addProduct(false); });
    connect(addserv1, &QAction::triggered, this, [this] { addProduct(true); });
    connect(bbdel1, &QToolButton::clicked, this, [this] { bbdel1Click(); });
    connect(btMark, &QPushButton::clicked, this, [this] { btMarkClick(); });
    connect(btmark1, &QPushButton::clicked, this, [this] { btmark1Click(); });
    connect(sbEdRel1, &QToolButton::clicked, this, [this] { sbEdRel1Click(); });
    connect(dxDBGridrel, &QTableWidget::cellDoubleClicked, this, [this] { sbEdRel1Click(); });
    // The mark button's caption follows the selected row, so every move in the grid renews it.
    connect(dxDBGridTasks, &QTableWidget::currentCellChanged, this, [this] { showMarks(); });
    connect(dxDBGridrel, &QTableWidget::currentCellChanged, this, [this] { showMarks(); });
    connect(bbSave, &QPushButton::clicked, this, [this] { bbSaveClick(); });
    // Closing drops the unsaved fields of the item sheet, but bookings and marks made meanwhile
    // are already stored and reach the caller through result_.needsRefresh.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the item and fills every sheet. It appends to the task type box and its colours, so it is
// meant to run once per form. A failed read leaves its target at the default and the rest of the
// load goes on.
void TfrmAgendaItem::loadItem(const AgendaEditorRequest& request) {
    const bool workHours = layer_ == AgendaLayer::WorkHours;
    loadedItem_ = request.item;
    int groupId = 0;
    if (!request.isNew) {
        std::optional<AgendaRow> row;
        guarded(
            [&] {
                // A positive id finds the row directly; otherwise owner, date, start and key
                // together identify it.
                row = request.item.id > 0 ? ReadAgendaItem(data_, layer_, request.item.id)
                                          : FindAgendaItem(data_, layer_, request.owner, request.item.date, request.item.start,
                                                           request.item.key);
            },
            kMsgReadFailed, lcAgenda());
        // A row of another user counts as not found. The form still finishes loading with the
        // request's item, so the caller has to test found() before showing it.
        if (!row || row->user != owner_) {
            found_ = false;
        } else {
            // From here on the item counts as stored: a save becomes an edit, and bookings, which
            // need the row's id, are allowed.
            rowExists_ = true;
            loadedItem_ = row->item;
            groupId = row->groupId;
            loadedAllowRes_ = row->allowRes;
            result_.id = row->id;
            result_.key = row->item.key;
        }
    }
    // The result starts as the loaded item, so that closing without a save still hands back a
    // complete one.
    result_.item = loadedItem_;
    result_.groupId = groupId;

    std::optional<UserRecord> owner;
    guarded([&] { owner = findUserByNumber(data_, owner_); }, kMsgReadFailed, lcAgenda());
    setWindowTitle(AgendaEditorTitle(owner ? owner->Name : QString(), workHours, GetCaption));
    // Without an owner record, invalid times go in and AgendaEditorDay decides the bounds that the
    // time handlers clamp to.
    day_ = AgendaEditorDay(owner ? owner->AstartTime : QTime(), owner ? owner->AEndTime : QTime());
    // The step comes from the owner's planner scale, with 15 minutes as the base when the owner
    // could not be read.
    const int step = AgendaEditorTimeStep(owner ? AgendaTimeScaleOf(*owner).unitMinutes : 15).minutes();
    // The members are declared as plain time edits; the cast holds because buildUi creates both as
    // SlotTimeEdit.
    static_cast<SlotTimeEdit*>(speedStartTime)->setStepMinutes(step);
    static_cast<SlotTimeEdit*>(speedEndTime)->setStepMinutes(step);

    // The date can be changed only in shift mode; otherwise it is shown as text and dialogItem
    // keeps the loaded one.
    dtp->setVisible(shiftMode_);
    dbeDate->setVisible(!shiftMode_);
    dtp->setDate(loadedItem_.date);
    dbeDate->setText(AgendaDateText(loadedItem_.date));
    // loaded_ is still false, so an item outside the working day shows its real times unclamped.
    speedStartTime->setTime(loadedItem_.start);
    speedEndTime->setTime(loadedItem_.end);
    memDescription->setPlainText(loadedItem_.description);
    showColor(lbColor, loadedItem_.color);
    showColor(lbFontColor, loadedItem_.fontColor);
    showColor(lbTrackColor, loadedItem_.trackColor);
    showColor(lbcaptionFontColor, loadedItem_.captionFontColor);
    cbReminder->setCurrentIndex(std::clamp(loadedItem_.remind.value_or(0), 0, cbReminder->count() - 1));
    dbcbFixDuration->setChecked(loadedItem_.notModifyDuration.value_or(false));
    cbBlockRes->setChecked(loadedAllowRes_);

    std::vector<AgendaTaskType> types;
    guarded([&] { types = AgendaTaskTypes(data_); }, kMsgReadFailed, lcAgenda());
    // The blank first entry stands for no type and has id 0. taskTypeColors_ runs parallel to the
    // box, so it gets a filler at index 0: the first real type is at index 1 in both.
    dblbtasktype->addItem(QString(), 0);
    taskTypeColors_.push_back(-1);
    for (const AgendaTaskType& t : types) {
        dblbtasktype->addItem(t.name, t.id);
        taskTypeColors_.push_back(t.color);
    }
    const int typeIndex = dblbtasktype->findData(loadedItem_.taskType.value_or(0));
    dblbtasktype->setCurrentIndex(typeIndex >= 0 ? typeIndex : 0);

    // A new item has no row and thus no stamps; its four fields stay empty.
    if (rowExists_) {
        AgendaItemStamps stamps;
        guarded([&] { stamps = ReadAgendaItemStamps(data_, layer_, result_.id); }, kMsgReadFailed, lcAgenda());
        dbeCreated->setText(AgendaStampText(stamps.created));
        dbeCreatedBy->setText(stamps.createdBy);
        dbeModified->setText(AgendaStampText(stamps.lastModified));
        dbeModifiedBy->setText(stamps.modifiedBy);
    }
    lbStatus->setText(GetCaption(AgendaStatusCaption(groupId)));
    // A series can be made from an item that is not yet in one, and only where the request permits
    // it.
    btSpecifyperiodic->setVisible(groupId <= 0 && request.allowPeriodic);
    dbgSeries->setVisible(groupId > 0);
    // A group number above 0 marks a member of a series, whose dates and start times are then
    // listed for reference.
    if (groupId > 0) {
        std::vector<AgendaSeriesEntry> series;
        guarded([&] { series = ReadAgendaSeries(data_, layer_, owner_, groupId); }, kMsgReadFailed, lcAgenda());
        dbgSeries->setRowCount(int(series.size()));
        for (int i = 0; i < int(series.size()); ++i) {
            SetAgendaGridCell(dbgSeries, i, 0, AgendaDateText(series[size_t(i)].date));
            SetAgendaGridCell(dbgSeries, i, 1, timeText(series[size_t(i)].start));
        }
    }

    const AgendaEditorSheets sheets = AgendaEditorSheetsOf(rowExists_, workHours);
    // Sheets are hidden rather than removed, so their widgets still exist and the show methods may
    // fill them at any time.
    pcItem->setTabVisible(pcItem->indexOf(tsPart), sheets.participants);
    pcItem->setTabVisible(pcItem->indexOf(tsTasks), sheets.tasks);
    pcItem->setTabVisible(pcItem->indexOf(tsRel), sheets.followUps);
    lbReminder->setVisible(sheets.reminder);
    cbReminder->setVisible(sheets.reminder);
    cbBlockRes->setVisible(sheets.reservations);
    // The image of a work-hours block follows from its reservations flag; that of an appointment
    // is set by showParticipants from the number of participants.
    if (workHours) {
        result_.image = loadedAllowRes_ ? kImageReservations : kImageNone;
    } else if (rowExists_) {
        showParticipants();
        showProducts();
        showTasks();
    }
    if (sheets.followUps && rowExists_) showFollowUps();
    // Needed here even though the grids call it on a move: a grid without rows sends no signal,
    // and its mark button would stay visible.
    showMarks();
    if (shiftMode_) dtp->setFocus();
    else speedStartTime->setFocus();
}

// Called for edits to the item sheet. Bookings and done marks do not come here, as they are
// already written and leave nothing to save.
void TfrmAgendaItem::changed() { bbSave->setEnabled(true); }

void TfrmAgendaItem::showColor(QPushButton* key, int color) {
    // The number is kept on the key as given, so a colour nobody touched is saved exactly as
    // loaded, with no conversion to QColor and back. It must be set before the colours are read
    // back below.
    key->setProperty("windowsColor", color);
    const QColor c = colorFromWindows(color);
    // The key shows the colour; its caption stays readable on it.
    const QColor text = c.lightness() < 128 ? Qt::white : Qt::black;
    key->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid gray; padding: 4px 8px; }")
                           .arg(c.name(), text.name()));
    // The description previews the item with its back and font colours; the two track and caption
    // keys do not affect it. During the load the first call still finds no font colour and reads
    // 0, and the call for lbFontColor right after it puts that right.
    if (key == lbColor || key == lbFontColor) {
        const QColor back = colorFromWindows(colorOf(lbColor));
        const QColor fore = colorFromWindows(colorOf(lbFontColor));
        memDescription->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background-color: %1; color: %2; }").arg(back.name(), fore.name()));
    }
}

// A key whose colour was never set gives 0.
int TfrmAgendaItem::colorOf(QPushButton* key) const { return key->property("windowsColor").toInt(); }

// Keeps the start within the working day. adjusting_ stops the setTime calls below from entering
// this handler or the one for the end again.
void TfrmAgendaItem::speedStartTimeChange() {
    if (!loaded_ || adjusting_) return;
    adjusting_ = true;
    const QTime clamped = ClampToWorkingDay(speedStartTime->time(), day_);
    if (clamped != speedStartTime->time()) speedStartTime->setTime(clamped);
    // In shift mode the end follows the start. It is worked out from the loaded times and not from
    // what the edits show, so a series of steps does not build up deviations. Outside shift mode
    // the end stays put and may come to lie before the start, which the save tests.
    if (shiftMode_) speedEndTime->setTime(ShiftedItemEnd(clamped, loadedItem_.start, loadedItem_.end, day_));
    adjusting_ = false;
    changed();
}

// Clamps the end alone; the start is never moved to fit it.
void TfrmAgendaItem::speedEndTimeChange() {
    if (!loaded_ || adjusting_) return;
    adjusting_ = true;
    const QTime clamped = ClampToWorkingDay(speedEndTime->time(), day_);
    if (clamped != speedEndTime->time()) speedEndTime->setTime(clamped);
    adjusting_ = false;
    changed();
}

void TfrmAgendaItem::dblbtasktypeClick() {
    if (!loaded_) return;
    const int index = dblbtasktype->currentIndex();
    // Choosing a type takes over its colour as the item's back colour. The blank entry at index 0
    // leaves the colour as it is.
    if (index > 0 && size_t(index) < taskTypeColors_.size()) showColor(lbColor, taskTypeColors_[size_t(index)]);
    changed();
}

void TfrmAgendaItem::colorClick(QPushButton* key) {
    if (!chooseColor) return;
    const QColor chosen = chooseColor(colorFromWindows(colorOf(key)), this);
    // Cancelling the colour dialog gives an invalid colour, and the key and Save stay as they
    // were.
    if (!chosen.isValid()) return;
    showColor(key, colorToWindows(chosen));
    changed();
}

// Builds the item as the dialog shows it, without writing anything. It starts from the loaded
// item, so fields that have no widget here pass through unchanged.
AgendaItem TfrmAgendaItem::dialogItem() const {
    AgendaItem item = loadedItem_;
    item.id = result_.id;
    if (shiftMode_) item.date = dtp->date();
    item.start = speedStartTime->time();
    item.end = speedEndTime->time();
    item.description = memDescription->toPlainText();
    item.color = colorOf(lbColor);
    item.fontColor = colorOf(lbFontColor);
    item.trackColor = colorOf(lbTrackColor);
    item.captionFontColor = colorOf(lbcaptionFontColor);
    // A field left as it was stays as loaded (an empty one empty), so that the save neither
    // writes it nor takes another desk's change of it for a conflict.
    const int type = dblbtasktype->currentData().toInt();
    // Example: an empty stored type shows as entry 0; left alone, 0 equals value_or(0) and the
    // field stays empty, while choosing the type with id 3 sets 3. A new item has nothing to
    // preserve and takes the shown value, even 0.
    if (!rowExists_ || type != loadedItem_.taskType.value_or(0)) item.taskType = type;
    // Work-hours blocks have no reminder: the stored choice stays.
    const int remind = cbReminder->currentIndex();
    if (layer_ == AgendaLayer::Appointments && (!rowExists_ || remind != loadedItem_.remind.value_or(0))) item.remind = remind;
    const bool fixed = dbcbFixDuration->isChecked();
    // An empty flag shows as unticked, and it is not turned into a stored false unless the box was
    // really changed.
    if (!rowExists_ || fixed != loadedItem_.notModifyDuration.value_or(false)) item.notModifyDuration = fixed;
    return item;
}

// Writes the item and closes the dialog with the outcome in result_. A time error or a failed
// write keeps the dialog open with the entries intact; a conflict closes it unsaved.
void TfrmAgendaItem::bbSaveClick() {
    // Guards calls that do not come from a click, as a disabled button sends none.
    if (!bbSave->isEnabled()) return;
    AgendaSave save;
    save.layer = layer_;
    save.user = owner_;
    save.item = dialogItem();
    // An end equal to the start passes: 10:00 to 10:00 goes on to the save, 10:00 to 09:45 is
    // refused here with the focus on the end.
    if (save.item.start.isValid() && save.item.end.isValid() && save.item.end < save.item.start) {
        ShowErrorMessage(kMsgAgendaEndBeforeStart);
        speedEndTime->setFocus();
        return;
    }
    const bool workHours = layer_ == AgendaLayer::WorkHours;
    if (rowExists_) {
        save.change = AgendaChange::Edit;
        // The save gets the item as loaded beside the new one, so it can tell which fields were
        // changed here and whether the stored ones still match.
        save.loaded = loadedItem_;
        // The change is coded as 1 for allowing reservations and 2 for withdrawing them, and is
        // set only on a difference. A block loaded as allowed and now unticked gives 2; one left
        // ticked sets nothing.
        if (workHours && cbBlockRes->isChecked() != loadedAllowRes_) save.allowResChange = cbBlockRes->isChecked() ? 1 : 2;
    } else {
        save.change = AgendaChange::New;
        // A new block has nothing to withdraw, so an unticked box is 0 here and not 2.
        if (workHours) save.allowResChange = cbBlockRes->isChecked() ? 1 : 0;
    }
    AgendaSaveResult saved;
    if (!guarded([&] { saved = SaveAgendaItem(data_, save); }, kMsgSaveFailed, lcAgenda())) return;
    // The save makes its own test of the times and can refuse as well; the dialog then stays open.
    if (saved.status == AgendaSaveStatus::EndBeforeStart) {
        ShowErrorMessage(kMsgAgendaEndBeforeStart);
        return;
    }
    if (!saved.saved()) {
        // The row changed under the editor: nothing was written, and the page shows it anew.
        MessageBoxPlan plan = planErrorMessage(saved.message());
        // Reports the first conflict only. The two values go in with one arg call, so a percent
        // sign within the first is not taken for a place to fill.
        if (!saved.conflicts.empty())
            plan.text = plan.text.arg(saved.conflicts.front().column, saved.conflicts.front().stored.toString());
        ShowMessagePlan(plan);
        // Set before closing: the save did not happen, yet the caller must read the agenda again
        // to show the other change.
        result_.needsRefresh = true;
        reject();
        return;
    }
    result_.saved = true;
    result_.id = saved.id;
    result_.key = saved.key;
    // The caller gets the item as saved, with the id and key that the save returned; for a new
    // item these are known only now.
    result_.item = save.item;
    result_.item.id = saved.id;
    result_.item.key = saved.key;
    if (workHours) result_.image = cbBlockRes->isChecked() ? kImageReservations : kImageNone;
    accept();
}

// Hands the dialog's values to the series dialog as a template and closes the editor if a series
// was made.
void TfrmAgendaItem::btSpecifyperiodicClick() {
    // Only a new item becomes a series: its copies are the rows, the item itself is never written.
    if (rowExists_) return;
    AgendaSeries series;
    series.layer = layer_;
    series.user = owner_;
    series.item = dialogItem();
    // The same test as in bbSaveClick, made before the user is asked for the pattern.
    if (series.item.start.isValid() && series.item.end.isValid() && series.item.end < series.item.start) {
        ShowErrorMessage(kMsgAgendaEndBeforeStart);
        speedEndTime->setFocus();
        return;
    }
    // The reservations flag has a meaning for work hours only; for appointments the box is hidden
    // and its state is ignored.
    series.allowRes = layer_ == AgendaLayer::WorkHours && cbBlockRes->isChecked();
    const std::optional<AgendaSeriesResult> made = MakeAgendaSeries(data_, series, series.item.date, this);
    if (!made) return;  // cancelled, refused or failed: nothing written, the editor stays
    result_.saved = true;
    result_.groupId = made->groupId;
    result_.item = series.item;
    // The first row made stands for the series in the result. With no rows the id and key stay as
    // they were.
    if (!made->rows.empty()) {
        result_.id = made->rows.front().id;
        result_.key = made->rows.front().key;
    }
    accept();
}

// Reads the participants again and rebuilds their grid. If the read fails, the list keeps its
// earlier content and the grid shows that.
void TfrmAgendaItem::showParticipants() {
    guarded([&] { participants_ = ReadAgendaParticipants(data_, result_.id); }, kMsgReadFailed, lcAgenda());
    dbgPart->setRowCount(int(participants_.size()));
    for (int i = 0; i < int(participants_.size()); ++i) {
        const ParticipantFields& f = participants_[size_t(i)].fields;
        SetAgendaGridCell(dbgPart, i, 0, f.PartName);
        SetAgendaGridCell(dbgPart, i, 1, f.partTypeStr);
        SetAgendaGridCell(dbgPart, i, 2, f.Phone1);
        SetAgendaGridCell(dbgPart, i, 3, f.Phone2);
    }
    // Selects the first row only when none is current, so a redraw keeps the user's place.
    if (!participants_.empty() && dbgPart->currentRow() < 0) dbgPart->selectRow(0);
    sbdelPart->setEnabled(!participants_.empty());
    // The image shown in the agenda depends on the count, so it has to be worked out again after
    // every addition or removal.
    result_.image = AgendaImageForParticipants(int(participants_.size()));
}

// Redraws the product lines after a booking, a removal or a sale. Selecting a particular line
// afterwards is up to the caller.
void TfrmAgendaItem::showProducts() {
    guarded([&] { products_ = ReadAgendaProductLines(data_, result_.id); }, kMsgReadFailed, lcAgenda());
    dbgProd->setRowCount(int(products_.size()));
    for (int i = 0; i < int(products_.size()); ++i) {
        const AgendaProductLine& l = products_[size_t(i)];
        SetAgendaGridCell(dbgProd, i, 0, l.name);
        SetAgendaGridCell(dbgProd, i, 1, QString::number(l.qty));
        SetAgendaGridCell(dbgProd, i, 2, timeText(l.serviceTime));
        // A line without a price shows an empty cell, which differs from a price of zero.
        SetAgendaGridCell(dbgProd, i, 3, l.price.isNull() ? QString() : FormatMoney(l.price.toDouble()));
        SetAgendaGridCell(dbgProd, i, 4, QString::number(l.sold));
    }
    if (!products_.empty() && dbgProd->currentRow() < 0) dbgProd->selectRow(0);
    // The three keys work on an existing line, so they are disabled when the list is empty.
    bbdel1->setEnabled(!products_.empty());
    bbPlus1->setEnabled(!products_.empty());
    bbMinus1->setEnabled(!products_.empty());
}

void TfrmAgendaItem::showTasks() {
    guarded([&] { tasks_ = ReadAgendaItemTasks(data_, result_.id, owner_); }, kMsgReadFailed, lcAgenda());
    // Remembered before the row count changes, because shrinking the grid can move the current
    // row.
    const int keep = dxDBGridTasks->currentRow();
    dxDBGridTasks->setRowCount(int(tasks_.size()));
    for (int i = 0; i < int(tasks_.size()); ++i) {
        const AgendaTaskLine& t = tasks_[size_t(i)];
        SetAgendaGridCell(dxDBGridTasks, i, 0, AgendaDoneColumnText(t.done.toBool()));
        SetAgendaGridCell(dxDBGridTasks, i, 1, AgendaDateText(t.date));
        SetAgendaGridCell(dxDBGridTasks, i, 2, t.fields.Idmethod.toString());
        SetAgendaGridCell(dxDBGridTasks, i, 3, t.fields.CliName);
        SetAgendaGridCell(dxDBGridTasks, i, 4, t.fields.TaskTypeStr);
        SetAgendaGridCell(dxDBGridTasks, i, 5, t.fields.Phone1);
        SetAgendaGridCell(dxDBGridTasks, i, 6, t.fields.phone2);
        SetAgendaGridCell(dxDBGridTasks, i, 7, t.fields.FollowStr);
        SetAgendaGridCell(dxDBGridTasks, i, 8, t.fields.InsTypeStr);
        SetAgendaGridCell(dxDBGridTasks, i, 9, AgendaDateText(t.fields.StartDate));
        PaintAgendaGridRow(dxDBGridTasks, i, t.done);
    }
    // Returns to the same row or the nearest one left: with row 4 kept and 3 rows now, row 2 is
    // selected; on the first fill -1 becomes 0. The test for an empty list is needed, as clamp
    // requires an upper bound not below the lower.
    if (!tasks_.empty()) dxDBGridTasks->selectRow(std::clamp(keep, 0, int(tasks_.size()) - 1));
}

// Works like showTasks, with the cells and colours left to the filler shared with the other
// follow-ups grid.
void TfrmAgendaItem::showFollowUps() {
    guarded([&] { followUps_ = ReadAgendaItemFollowUps(data_, result_.id); }, kMsgReadFailed, lcAgenda());
    const int keep = dxDBGridrel->currentRow();
    FillAgendaFollowUpGrid(dxDBGridrel, followUps_);
    if (!followUps_.empty()) dxDBGridrel->selectRow(std::clamp(keep, 0, int(followUps_.size()) - 1));
}

// Brings the mark buttons in line with the lists: hidden when there is nothing to mark, and
// captioned by the done state of the current row. Without a current row the caption stays as it
// was.
void TfrmAgendaItem::showMarks() {
    const int task = currentRowOf(dxDBGridTasks, tasks_.size());
    btMark->setVisible(!tasks_.empty());
    if (task >= 0) btMark->setText(AgendaMarkButtonText(tasks_[size_t(task)].done.toBool()));
    const int rel = currentRowOf(dxDBGridrel, followUps_.size());
    btmark1->setVisible(!followUps_.empty());
    sbEdRel1->setEnabled(!followUps_.empty());
    if (rel >= 0) btmark1->setText(AgendaMarkButtonText(followUps_[size_t(rel)].done.toBool()));
}

// Participants and products are written at once, whatever becomes of the dialog: the page shows
// the item anew afterwards (its image, a service's end), or its next move would carry the end it
// showed before and be taken for another desk's change.
void TfrmAgendaItem::bookingsChanged() { result_.needsRefresh = true; }

// Takes over an end that a booking has written. If 10:30 was loaded and a service makes it 10:45,
// then loadedItem_, result_ and the edit all move to 10:45.
void TfrmAgendaItem::endChangedByBookings(const QTime& end) {
    // The booking wrote the new end itself: it is what is stored now, so a later save does not
    // take it for a change of its own.
    if (!end.isValid() || end == loadedItem_.end) return;
    loadedItem_.end = end;
    result_.item.end = end;
    // Holds back the change handler, so that showing the stored end does not enable Save.
    adjusting_ = true;
    speedEndTime->setTime(end);
    adjusting_ = false;
}

void TfrmAgendaItem::addParticipant(int partType) {
    // A booking refers to the stored row by id, so an item that was not saved yet cannot have one.
    if (!rowExists_) return;
    // The target carries the values now in the dialog, unsaved ones included, whereas addProduct
    // passes the item as loaded.
    AgendaBookingTarget target{layer_, owner_, result_.id, dialogItem()};
    // Any outcome but Added leaves the sheet and the result untouched.
    if (AddAgendaParticipantCommand(this, data_, target, partType) != AgendaBookingOutcome::Added) return;
    bookingsChanged();
    showParticipants();
}

void TfrmAgendaItem::sbdelPartClick() {
    const int row = currentRowOf(dbgPart, participants_.size());
    if (row < 0) return;
    if (guarded([&] { RemoveAgendaParticipant(data_, participants_[size_t(row)].id); }, kMsgSaveFailed, lcAgenda()))
        bookingsChanged();
    // Redrawn after a failure too, so the grid shows what is stored.
    showParticipants();
}

void TfrmAgendaItem::addProduct(bool serviceOnly) {
    if (!rowExists_) return;
    AgendaBookingTarget target{layer_, owner_, result_.id, loadedItem_};
    if (AddAgendaProductCommand(this, data_, target, serviceOnly) != AgendaBookingOutcome::Added) return;
    bookingsChanged();
    // The command receives the target and may have set a new end in it, which is read back here;
    // an unchanged end is ignored.
    endChangedByBookings(target.item.end);
    showProducts();
}

// Common finish of removing a line and taking one unit off it. Lines with sold units give a
// message; only a real removal marks the bookings as changed and takes over the new end. The grid
// is read again in each case.
void TfrmAgendaItem::lineChanged(const AgendaLineRemoveResult& result, int selectRow) {
    if (result.status == AgendaLineRemoval::AllSold) ShowErrorMessage(kMsgAgendaLineAllSold);
    else if (result.status == AgendaLineRemoval::SomeSold) ShowErrorMessage(kMsgAgendaLineSold);
    else if (result.status == AgendaLineRemoval::Removed) {
        bookingsChanged();
        endChangedByBookings(result.end);
    }
    showProducts();
    // The line may be gone: after the last of 3 rows went, row 2 is no longer below the size of 2
    // and the grid keeps its own choice.
    if (selectRow >= 0 && selectRow < int(products_.size())) dbgProd->selectRow(selectRow);
}

void TfrmAgendaItem::bbdel1Click() {
    const int row = currentRowOf(dbgProd, products_.size());
    if (row < 0) return;
    AgendaLineRemoveResult removed;
    if (!guarded([&] { removed = RemoveAgendaProductLine(data_, products_[size_t(row)].id); }, kMsgSaveFailed, lcAgenda()))
        return;
    // With -1 no row is asked for, since the selected line is the one being removed.
    lineChanged(removed, -1);
}

void TfrmAgendaItem::bbMinus1Click() {
    const int row = currentRowOf(dbgProd, products_.size());
    if (row < 0) return;
    AgendaLineRemoveResult reduced;
    if (!guarded([&] { reduced = ReduceAgendaProductLine(data_, products_[size_t(row)].id); }, kMsgSaveFailed, lcAgenda()))
        return;
    // The same row is selected again, so that the key can be pressed repeatedly on one line.
    lineChanged(reduced, row);
}

// One more unit of the selected line's product, by the booking's own rules (stock, rental,
// capacity, the service's time), without the picker.
void TfrmAgendaItem::bbPlus1Click() {
    const int row = currentRowOf(dbgProd, products_.size());
    if (row < 0 || !rowExists_) return;
    AgendaProductResult added;
    // The product comes from the selected line, but the unit is booked on the item, so the list is
    // read again to see where it landed.
    if (!guarded([&] { added = AddAgendaProduct(data_, result_.id, products_[size_t(row)].productId); }, kMsgSaveFailed, lcAgenda()))
        return;
    if (added.status == AgendaProductStatus::Busy) ShowErrorMessage(kMsgAgendaProductBusy);
    else if (added.status == AgendaProductStatus::ItemGone) ShowErrorMessage(kMsgAgendaItemGone);
    else if (added.status == AgendaProductStatus::Added) {
        bookingsChanged();
        endChangedByBookings(added.end);
    }
    showProducts();
    if (row < int(products_.size())) dbgProd->selectRow(row);
}

void TfrmAgendaItem::btSalesClick() {
    if (products_.empty() || !rowExists_) return;
    guarded([&] { SaleParticipantCount = CountSaleParticipants(data_, result_.id); }, kMsgReadFailed, lcAgenda());
    // A sale needs someone to sell to: without counted participants the sale window does not open.
    if (SaleParticipantCount == 0 || !openSale) return;
    openSale(this, result_.id, SaleParticipantCount);
    // The sale wrote the sold units and the paid amounts.
    showParticipants();
    showProducts();
}

void TfrmAgendaItem::btMarkClick() {
    const int row = currentRowOf(dxDBGridTasks, tasks_.size());
    if (row < 0) return;
    // A reference into tasks_, valid only until showTasks replaces the list, so it is not used
    // after that.
    const AgendaTaskLine& t = tasks_[size_t(row)];
    // Toggles the mark: an empty done reads as false, so the first click sets the task to done.
    guarded([&] { SetGeneratedTaskDone(data_, t.id, !t.done.toBool()); }, kMsgSaveFailed, lcAgenda());
    // Set whether or not the write succeeded, so the page reads the stored state again.
    result_.needsRefresh = true;
    showTasks();
    showMarks();
}

void TfrmAgendaItem::btmark1Click() {
    const int row = currentRowOf(dxDBGridrel, followUps_.size());
    if (row < 0) return;
    const AgendaFollowUpLine& f = followUps_[size_t(row)];
    guarded([&] { SetFollowUpDone(data_, f.id, !f.done.toBool()); }, kMsgSaveFailed, lcAgenda());
    result_.needsRefresh = true;
    // The list must be read again before showMarks, which takes the caption from it.
    showFollowUps();
    showMarks();
}

void TfrmAgendaItem::sbEdRel1Click() {
    const int row = currentRowOf(dxDBGridrel, followUps_.size());
    if (row < 0 || !openFollowUp) return;
    // Copied and not referenced, as the hook runs a whole dialog before the list is read again.
    const AgendaFollowUpLine f = followUps_[size_t(row)];
    openFollowUp(this, f.cliType, f.client, f.id);
    // The hook does not report whether anything was changed, so a change is assumed.
    result_.needsRefresh = true;
    showFollowUps();
    showMarks();
}

// Runs the editor modally and returns its result, whether it was saved or closed. The caller
// should look at needsRefresh as well as saved, since bookings count even when the item itself was
// not saved.
AgendaEditorResult RunAgendaItemEditor(QWidget* parent, AppContext& context, const AgendaEditorRequest& request) {
    TfrmAgendaItem form(context.data, request, parent);
    if (!form.found()) {
        ShowErrorMessage(kMsgAgendaItemGone);
        AgendaEditorResult gone = form.editorResult();
        // The page still shows an item that can no longer be found, so it is told to read again.
        gone.needsRefresh = true;
        return gone;
    }
    form.exec();
    return form.editorResult();
}

}  // namespace vd
