/*
 * Shows two lists, rooms and reservation statuses, each in a table with new, edit and delete
 * buttons and a modal editor. Every table row carries its record's ID as hidden item data, and 0
 * stands for "no record" throughout: no row chosen, or a new record in the editor. A list passes
 * the chosen ID to its editor, the editor looks the record up again, and its save handler closes
 * the dialog with accept when the save succeeds. The list then reads all its rows again from the
 * data and selects one by ID. The rooms list is reached through a command handler registered at
 * the end.
 */
#include "resources/ui/rooms_statuses_form.h"

#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// The answer of ConfirmDeleteMessage that lets a deletion go ahead; with any other value the room
// stays.
constexpr int kYes = 6;

// Auto-default is switched off because QDialog otherwise lets Enter in an input field press a push
// button, which could save or cancel while the user is still typing.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QLayout* into) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    into->addWidget(b);
    return b;
}

// Builds a read-only table that selects one whole row at a time. With the edit triggers off, a
// double click opens no cell editor and can serve as the edit command.
QTableWidget* grid(QWidget* parent, const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

// Reads the ID from the first column's item, where both fill methods put it under Qt::UserRole. No
// current row, or a row without that item, gives 0, which callers take as nothing chosen.
int keyOf(const QTableWidget* g) {
    const int row = g->currentRow();
    return row >= 0 && g->item(row, 0) ? g->item(row, 0)->data(Qt::UserRole).toInt() : 0;
}

// Selects the row whose ID is key, or the first row when no row has it. So fill(0) after a
// deletion lands on the top row, and an empty table is left without a selection. selectRow also
// makes the row current, which keyOf depends on.
void selectKey(QTableWidget* g, int key) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->data(Qt::UserRole).toInt() == key) {
            g->selectRow(r);
            return;
        }
    if (g->rowCount() > 0) g->selectRow(0);
}

// A list's tool buttons: new, edit, delete with their hints.
void toolButtons(QDialog* d, QVBoxLayout* root, QPushButton*& add, QPushButton*& change, QPushButton*& remove, int addHint,
                 int changeHint, int removeHint) {
    // The three pointers are the caller's own members, passed by reference and filled here, so a
    // dialog must call this before it connects the buttons or sets the tab order.
    auto* bar = new QHBoxLayout;
    add = button(d, "sbNew", GetCaption(27), bar);
    change = button(d, "sbEdit", GetCaption(26), bar);
    remove = button(d, "sbDelete", GetCaption(34), bar);
    add->setToolTip(GetCaption(addHint));
    change->setToolTip(GetCaption(changeHint));
    remove->setToolTip(GetCaption(removeHint));
    bar->addStretch();
    root->addLayout(bar);
}

}  // namespace

// ---- rooms ----

TfrmRooms::TfrmRooms(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmRooms"));
    setWindowTitle(GetCaption(87));
    resize(480, 340);
    auto* root = new QVBoxLayout(this);
    toolButtons(this, root, sbNew, sbEdit, sbDelete, 89, 90, 91);
    DBGrid1 = grid(this, {GetCaption(83), GetCaption(217), GetCaption(88), GetCaption(86)});
    root->addWidget(DBGrid1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbClose = button(this, "bbClose", GetCaption(92), bottom);
    root->addLayout(bottom);
    connect(sbNew, &QPushButton::clicked, this, [this] { editRoom(true); });
    connect(sbEdit, &QPushButton::clicked, this, [this] { editRoom(false); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { editRoom(false); });
    connect(sbDelete, &QPushButton::clicked, this, &TfrmRooms::sbDeleteClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(sbNew, sbEdit);
    setTabOrder(sbEdit, sbDelete);
    setTabOrder(sbDelete, DBGrid1);
    setTabOrder(DBGrid1, bbClose);
    // Needs the table built above; 0 matches no stored room, so the list opens on its first row.
    fill(0);
    ApplyLanguageCharset(this);
}

// Rebuilds the table from a fresh read of the rooms. The row count is set first because setItem
// needs an existing row; it also replaces and deletes the item that stood in the cell before.
void TfrmRooms::fill(int select) {
    const auto rooms = RoomsList(data_);
    DBGrid1->setRowCount(int(rooms.size()));
    for (int r = 0; r < int(rooms.size()); ++r) {
        const QVariantMap& room = rooms[size_t(r)];
        const QStringList texts{valueOf(room, "Number").toString(), valueOf(room, "Name").toString(), valueOf(room, "Capacity").toString(),
                                RoomInUseText(valueOf(room, "InUse").toBool())};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            // The ID is kept apart from the visible number: a room shown as number 12 with ID 3
            // yields 3 from currentRoom.
            if (c == 0) item->setData(Qt::UserRole, valueOf(room, "ID").toInt());
            DBGrid1->setItem(r, c, item);
        }
    }
    selectKey(DBGrid1, select);
}

int TfrmRooms::currentRoom() const { return keyOf(DBGrid1); }

void TfrmRooms::editRoom(bool isNew) {
    const int room = isNew ? 0 : currentRoom();
    if (!isNew && room == 0) return;
    TfrmRoomsDetails editor(data_, room, this);
    // savedRoom is the ID reported by the save, so a room just added is selected too. A cancelled
    // editor leaves the table as it is.
    if (editor.exec() == QDialog::Accepted) fill(editor.savedRoom());
}

void TfrmRooms::sbDeleteClick() {
    const int room = currentRoom();
    // The choice is tested first, so with no room selected the question is not asked.
    if (room == 0 || ConfirmDeleteMessage(kMsgConfirmDeleteRoom) != kYes) return;
    DeleteRoom(data_, room);
    fill(0);
}

TfrmRoomsDetails::TfrmRoomsDetails(TData& data, int roomId, QWidget* owner) : QDialog(owner), data_(data), roomId_(roomId) {
    setObjectName(QStringLiteral("frmRoomsDetails"));
    setWindowTitle(GetCaption(93));
    // Starts from the defaults for a new room and overwrites them when the list holds a room with
    // this ID; an ID that isn't found leaves the defaults in the fields.
    QVariantMap room = NewRoomValues();
    if (roomId > 0)
        for (const QVariantMap& r : RoomsList(data))
            if (valueOf(r, "ID").toInt() == roomId) room = r;
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dbcbInUse = new QCheckBox(GetCaption(84), this);
    dbcbInUse->setObjectName(QStringLiteral("dbcbInUse"));
    dbcbInUse->setChecked(valueOf(room, "InUse").toBool());
    dbeNumber = new QSpinBox(this);
    dbeNumber->setObjectName(QStringLiteral("dbeNumber"));
    // The range has to come before the value: a QSpinBox starts with 0 to 99 and clamps what it is
    // given, so number 250 would turn into 99.
    dbeNumber->setRange(0, 999999);
    dbeNumber->setValue(valueOf(room, "Number").toInt());
    dbeName = new QLineEdit(valueOf(room, "Name").toString(), this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    dbeName->setMaxLength(50);
    dbeCapacity = new QSpinBox(this);
    dbeCapacity->setObjectName(QStringLiteral("dbeCapacity"));
    dbeCapacity->setRange(0, 32767);
    dbeCapacity->setValue(valueOf(room, "Capacity").toInt());
    dbmDescription = new QPlainTextEdit(valueOf(room, "Description").toString(), this);
    dbmDescription->setObjectName(QStringLiteral("dbmDescription"));
    // Tab moves on to the save button instead of putting a tab character into the description.
    dbmDescription->setTabChangesFocus(true);
    form->addRow(QString(), dbcbInUse);
    form->addRow(GetCaption(83), dbeNumber);
    form->addRow(GetCaption(217), dbeName);
    form->addRow(GetCaption(88), dbeCapacity);
    form->addRow(dbmDescription);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbSave = button(this, "bbSave", GetCaption(29), buttons);
    bbCancel = button(this, "bbCancel", GetCaption(31), buttons);
    root->addLayout(buttons);
    connect(bbSave, &QPushButton::clicked, this, &TfrmRoomsDetails::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(dbcbInUse, dbeNumber);
    setTabOrder(dbeNumber, dbeName);
    setTabOrder(dbeName, dbeCapacity);
    setTabOrder(dbeCapacity, dbmDescription);
    setTabOrder(dbmDescription, bbSave);
    setTabOrder(bbSave, bbCancel);
    ApplyLanguageCharset(this);
}

// Sends all five fields to SaveRoom under roomId_, where 0 means a new room. On failure the
// message is shown and the dialog stays open with the entries intact.
void TfrmRoomsDetails::bbSaveClick() {
    const QVariantMap values{{QStringLiteral("Number"), dbeNumber->value()},
                             {QStringLiteral("Name"), dbeName->text()},
                             {QStringLiteral("Capacity"), dbeCapacity->value()},
                             {QStringLiteral("Description"), dbmDescription->toPlainText()},
                             {QStringLiteral("InUse"), dbcbInUse->isChecked()}};
    const SaveOutcome saved = SaveRoom(data_, roomId_, values);
    if (!saved.saved()) {
        ShowErrorMessage(saved.message);
        return;
    }
    // Set before accept, because the list asks savedRoom for the row to select as soon as exec
    // returns.
    savedRoom_ = saved.id;
    accept();
}

// ---- reservation statuses ----

namespace {
// The colour column shows the status's colour when it is in use, white otherwise.
class StatusColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole cell itself without calling the base class, so neither text nor the usual
    // selection background appears. The colour comes from Qt::UserRole + 1, where the status
    // list's fill stores it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->fillRect(option.rect, index.data(Qt::UserRole + 1).value<QColor>());
        // A selected row gets just a frame in the highlight colour, which keeps the status colour
        // readable.
        if (option.state & QStyle::State_Selected) {
            painter->save();
            painter->setPen(option.palette.highlight().color());
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height. A cell of 100 by 20 is drawn as 99 by 19, so the frame stays inside the cell
            // and leaves nothing behind in its neighbours.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
};
}  // namespace

TfrmRStatuses::TfrmRStatuses(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmRStatuses"));
    setWindowTitle(GetCaption(1403));
    resize(440, 420);
    auto* root = new QVBoxLayout(this);
    // The hints are the same captions the buttons themselves carry.
    toolButtons(this, root, sbNew, sbEdit, sbDelete, 27, 26, 34);
    DBGrid1 = grid(this, {GetCaption(86), GetCaption(648), GetCaption(861)});
    // The view does not take ownership of a column delegate, so the table is given as its parent
    // to have it deleted along with the table.
    DBGrid1->setItemDelegateForColumn(1, new StatusColorDelegate(DBGrid1));
    root->addWidget(DBGrid1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbClose = button(this, "bbClose", GetCaption(92), bottom);
    root->addLayout(bottom);
    connect(sbNew, &QPushButton::clicked, this, [this] { editStatus(true); });
    connect(sbEdit, &QPushButton::clicked, this, [this] { editStatus(false); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { editStatus(false); });
    connect(sbDelete, &QPushButton::clicked, this, &TfrmRStatuses::sbDeleteClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(sbNew, sbEdit);
    setTabOrder(sbEdit, sbDelete);
    setTabOrder(sbDelete, DBGrid1);
    setTabOrder(DBGrid1, bbClose);
    fill(0);
    ApplyLanguageCharset(this);
}

void TfrmRStatuses::fill(int select) {
    const auto statuses = ReservationStatusList(data_);
    DBGrid1->setRowCount(int(statuses.size()));
    for (int r = 0; r < int(statuses.size()); ++r) {
        const ReservationStatusRow& s = statuses[size_t(r)];
        auto* name = new QTableWidgetItem(s.statusName);
        // The ID belongs on the first column's item, the one keyOf reads.
        name->setData(Qt::UserRole, s.id);
        DBGrid1->setItem(r, 0, name);
        auto* color = new QTableWidgetItem;
        // Stored under the role the delegate paints from. A status with its colour switched off
        // shows white here, though its row may still hold another colour.
        color->setData(Qt::UserRole + 1, s.useColor ? colorFromWindows(s.color) : QColor(Qt::white));
        DBGrid1->setItem(r, 1, color);
        DBGrid1->setItem(r, 2, new QTableWidgetItem(s.charCode));
    }
    selectKey(DBGrid1, select);
}

int TfrmRStatuses::currentStatus() const { return keyOf(DBGrid1); }

// Edits the chosen status, or a new one with ID 0. After a new status is stored the reload gets
// that 0 and selects the first row; after an edit the same status stays selected.
void TfrmRStatuses::editStatus(bool isNew) {
    const int status = isNew ? 0 : currentStatus();
    if (!isNew && status == 0) return;
    TfrmedRStatus editor(data_, status, this);
    if (editor.exec() != QDialog::Accepted) return;
    // Set after an accepted edit or a successful deletion and not reset while the dialog lives, so
    // changed() tells the opener whether anything was stored.
    changed_ = true;
    fill(status);
}

void TfrmRStatuses::sbDeleteClick() {
    const int status = currentStatus();
    if (status == 0) return;
    // A refused deletion shows the message and leaves both the table and changed_ alone.
    const SaveOutcome done = DeleteReservationStatus(data_, status);
    if (!done.saved()) {
        ShowErrorMessage(done.message);
        return;
    }
    changed_ = true;
    fill(0);
}

TfrmedRStatus::TfrmedRStatus(TData& data, int statusId, QWidget* owner) : QDialog(owner), data_(data), statusId_(statusId) {
    setObjectName(QStringLiteral("frmedRStatus"));
    setWindowTitle(GetCaption(86));
    ReservationStatusRow row;
    if (statusId > 0)
        for (const ReservationStatusRow& s : ReservationStatusList(data))
            if (s.id == statusId) row = s;
    // Asked for stored statuses alone: a new one, with ID 0, can always be named.
    nameFixed_ = statusId > 0 && ReservationStatusNameFixed(row.id, row.id1);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // A fixed name shows statusName, the text the list shows, in a disabled field; otherwise the
    // status's own name is offered for editing.
    dbeName = new QLineEdit(nameFixed_ ? row.statusName : row.name, this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    // A fixed name is shown whole; a name of the club's own fits its column.
    if (!nameFixed_) dbeName->setMaxLength(32);
    dbeName->setEnabled(!nameFixed_);
    dbcbUseColor = new QCheckBox(GetCaption(1404), this);
    dbcbUseColor->setObjectName(QStringLiteral("dbcbUseColor"));
    dbcbUseColor->setChecked(row.useColor);
    btColor = new QPushButton(GetCaption(490), this);
    btColor->setObjectName(QStringLiteral("btColor"));
    btColor->setAutoDefault(false);
    dbeCharCode = new QLineEdit(row.charCode, this);
    dbeCharCode->setObjectName(QStringLiteral("dbeCharCode"));
    dbeCharCode->setMaxLength(1);
    form->addRow(GetCaption(86), dbeName);
    form->addRow(QString(), dbcbUseColor);
    form->addRow(GetCaption(490), btColor);
    form->addRow(GetCaption(861), dbeCharCode);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbSave = button(this, "bbSave", GetCaption(29), buttons);
    bbClose = button(this, "bbClose", GetCaption(31), buttons);
    root->addLayout(buttons);
    // Has to follow the creation of btColor, since setChosenColor styles that button.
    setChosenColor(colorFromWindows(row.color));  // a new status starts on its row's colour too
    connect(btColor, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(color_, this);
        // Cancelling the colour dialog returns an invalid colour, and the former choice then
        // stays.
        if (chosen.isValid()) setChosenColor(chosen);
    });
    connect(bbSave, &QPushButton::clicked, this, &TfrmedRStatus::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(dbeName, dbcbUseColor);
    setTabOrder(dbcbUseColor, btColor);
    setTabOrder(btColor, dbeCharCode);
    setTabOrder(dbeCharCode, bbSave);
    setTabOrder(bbSave, bbClose);
    ApplyLanguageCharset(this);
}

// Keeps color_, which is what gets saved, and the button's background in step, so the colour
// should be changed through here. Pure red, for instance, gives "background-color: #ff0000".
void TfrmedRStatus::setChosenColor(const QColor& color) {
    color_ = color;
    btColor->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
}

void TfrmedRStatus::bbSaveClick() {
    QVariantMap values{{QStringLiteral("UseColor"), dbcbUseColor->isChecked()},
                       {QStringLiteral("Color"), colorToWindows(color_)},
                       {QStringLiteral("CharCode"), dbeCharCode->text()}};
    // A fixed name is left out of the values, so the display text in the disabled field is not
    // written back as the name.
    if (!nameFixed_) values.insert(QStringLiteral("Name"), dbeName->text());
    const SaveOutcome saved = SaveReservationStatus(data_, statusId_, values);
    if (!saved.saved()) {
        ShowErrorMessage(saved.message);
        return;
    }
    statusId_ = saved.id;
    accept();
}

void RoomsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    // The handler runs after this method has returned, so it captures the data object and the
    // window rather than anything local; both must live as long as the handler can be called. A
    // new dialog is built at each call and therefore starts from a fresh read of the rooms.
    context.commands.setHandler(QStringLiteral("sbRooms"), [&data, owner] {
        TfrmRooms rooms(data, owner);
        rooms.exec();
    });
}

}  // namespace vd
