/*
 * Lets the user maintain booking groups, the resources of the group that is current, and racket
 * groups, in one modal screen with three lists. Each list row carries its record's ID, and the
 * current row decides what a button acts on. An editor works on a copy of the values and writes
 * them when saved; the screen then reads the list from the database again and selects a row by ID.
 * Changing the group row refills the resources, and changing the resource row shows or hides the
 * year button. The frame opens the screen through a command that checks the user's right first.
 */
#include "resources/ui/booking_groups_form.h"

#include "core/frame/frame_commands.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "resources/booking_groups.h"
#include "resources/resource_editor.h"
#include "resources/resource_lists.h"
#include "resources/resource_records.h"
#include "resources/ui/event_editor_form.h"
#include "resources/ui/group_wizard_form.h"
#include "resources/ui/resource_editor_form.h"
#include "resources/ui/resource_wizard_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kRightBookingGroups = 40;
constexpr int kMsgNotInThisVersion = 501;
constexpr int kMsgDeleteQuestion = 9;
constexpr int kMsgDeleteRacketGroup = 259;
constexpr int kMsgNoBookingGroupRight = 4280;
// Compared with the user's AccessLevel when the screen is built: at 4 and above the delete buttons
// for groups and resources show, at 3 they do not.
constexpr int kMinDeleteLevel = 4;
// The answer of ConfirmDeleteMessage that lets a delete go on; on any other value the click
// handlers return with nothing changed.
constexpr int kYes = 6;

// Qt makes push buttons in a dialog auto-default, so Enter could press whichever has the focus or
// comes first. With that off, Enter presses only the button given setDefault, which is Save in the
// two editors. The list screen has no default button, so Enter on a row does not press one as
// well.
QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QCheckBox* box(QWidget* parent, const char* name, int caption, bool on) {
    auto* b = new QCheckBox(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(on);
    return b;
}

// Returns 0 when no row is current, as in an empty list. The click handlers take 0 as "nothing
// selected", so a real record must not have that ID.
int selectedId(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Falls back to the first row when the ID is not in the list, so passing 0, or the ID of a record
// just deleted, selects the first row. An empty list is left without a current row.
void selectId(QListWidget* list, int id) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == id) {
            list->setCurrentRow(i);
            return;
        }
    if (list->count() > 0) list->setCurrentRow(0);
}

// A Windows colour keeps red in the lowest byte and blue in the third, the reverse of Qt's RGB
// integers: 255 is pure red here, but QColor would read it as pure blue. The conversion must
// therefore not be skipped.
QColor fromWindowsColor(int bgr) { return colorFromWindows(bgr); }

// Takes a time value or its text. Text is cut to 8 characters, so "00:15:00.000" is parsed as
// "00:15:00". A null or empty value gives an invalid QTime, which the callers have to allow for.
QTime tickOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

}  // namespace

// ---- booking group editor ----

TfrmEdBookGrNames::TfrmEdBookGrNames(TData& data, int groupId, QVariantMap row, QWidget* owner)
    : QDialog(owner), data_(data), groupId_(groupId), row_(std::move(row)) {
    setObjectName(QStringLiteral("frmEdBookGrNames"));
    setWindowTitle(GetCaption(4281));
    // The parameter row has been moved into row_ by now, so the fields are filled from row_. A
    // column missing from the map, or null in it, reads as false.
    const auto flag = [this](const char* column) { return row_.value(QString::fromLatin1(column)).toBool(); };
    auto* form = new QFormLayout;
    edName = new QLineEdit(row_.value(QStringLiteral("Name")).toString(), this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(32);
    form->addRow(GetCaption(217), edName);
    teTick = new QTimeEdit(this);
    teTick->setObjectName(QStringLiteral("teTick"));
    teTick->setDisplayFormat(QStringLiteral("HH:mm"));
    const QTime tick = tickOf(row_.value(QStringLiteral("Tick")));
    // A row without a Tick shows 00:00, and bbSaveClick turns 00:00 back into null, so an empty
    // value survives a save that did not touch it.
    teTick->setTime(tick.isValid() ? tick : QTime(0, 0));
    lbTick = new QLabel(GetCaption(4284), this);
    lbTick->setBuddy(teTick);
    form->addRow(lbTick, teTick);
    seCancelBefore = new QSpinBox(this);
    seCancelBefore->setObjectName(QStringLiteral("seCancelBefore"));
    seCancelBefore->setRange(0, 23);
    // An invalid time has hour -1, which the spin box raises to its minimum, 0. Only the hour is
    // shown: a stored 03:30 appears as 3 and is saved as 03:00.
    seCancelBefore->setValue(tickOf(row_.value(QStringLiteral("Cancelbefore"))).hour());
    form->addRow(GetCaption(4285), seCancelBefore);
    cbTanning = box(this, "cbTanning", 799, flag("Tanning"));
    cbClient = box(this, "cbClient", 4286, flag("Client"));
    cbInternet = box(this, "cbInternet", 4287, flag("Internet"));
    cbNow = box(this, "cbNow", 4288, flag("Now"));
    cbVertical = box(this, "cbVertical", 4289, flag("Vertical"));
    cbUseEnd = box(this, "cbUseEnd", 4290, flag("UseEnd"));
    cbSubscrRes = box(this, "cbSubscrRes", 4291, flag("SubscrRes"));
    cbWithoutInscr = box(this, "cbWithoutInscr", 4292, flag("WithoutInscr"));
    cbRacket = box(this, "cbRacket", 4293, flag("Racket"));
    cbVisible = box(this, "cbVisible", 588, flag("Visible"));
    cbExcludeFreeBooking = box(this, "cbExcludeFreeBooking", 4294, flag("ExcludeFreeBooking"));
    cbUseWithIns = box(this, "cbUseWithIns", 4295, flag("UseWithIns"));
    cbBlueColor = box(this, "cbBlueColor", 4296, flag("BlueColor"));
    cbAgendaMode = box(this, "cbAgendaMode", 4297, flag("AgendaMode"));
    cbResActGroups = box(this, "cbResActGroups", 4298, flag("ResActGroups"));
    auto* boxes = new QGridLayout;
    const QCheckBox* all[] = {cbTanning, cbClient,  cbInternet,           cbNow,        cbVertical,  cbUseEnd,     cbSubscrRes, cbWithoutInscr,
                              cbRacket,  cbVisible, cbExcludeFreeBooking, cbUseWithIns, cbBlueColor, cbAgendaMode, cbResActGroups};
    int i = 0;
    // Two boxes to a row: i / 2 is the row and i % 2 the column, so the fifth box (i = 4) goes to
    // row 2, column 0, counted from 0. The order of the array is the order on screen.
    for (const QCheckBox* b : all) {
        boxes->addWidget(const_cast<QCheckBox*>(b), i / 2, i % 2);
        ++i;
    }
    form->addRow(boxes);
    edPrice = new QDoubleSpinBox(this);
    edPrice->setObjectName(QStringLiteral("edPrice"));
    edPrice->setRange(0, 99999);
    edPrice->setDecimals(2);
    edPrice->setValue(row_.value(QStringLiteral("Price")).toDouble());
    lbPrice = new QLabel(GetCaption(4299), this);
    lbPrice->setBuddy(edPrice);
    form->addRow(lbPrice, edPrice);
    bbSave = button(this, "bbSave", 29);
    bbSave->setDefault(true);
    bbClose = button(this, "bbClose", 92);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    // The clicked signal comes from the user's clicks and not from setChecked, so the tick that
    // updateVisibility sets itself does not call it again.
    for (QCheckBox* b : {cbSubscrRes, cbRacket, cbVisible, cbExcludeFreeBooking, cbUseWithIns, cbBlueColor, cbAgendaMode})
        connect(b, &QCheckBox::clicked, this, &TfrmEdBookGrNames::updateVisibility);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdBookGrNames::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing has been clicked yet, so the layout for the loaded values has to be applied once by
    // hand.
    updateVisibility();
    ApplyLanguageCharset(this);
}

// GroupEditorLayoutFor decides what shows from two boxes and a workstation setting; this method
// only carries the answer to the widgets. Hiding a field does not clear it: its value stays and is
// still read by bbSaveClick, which resets the two dependent flags itself.
void TfrmEdBookGrNames::updateVisibility() {
    const GroupEditorLayout l = GroupEditorLayoutFor(cbSubscrRes->isChecked(), cbAgendaMode->isChecked(), ws().ShowMinCardFromStat);
    lbTick->setVisible(l.tickVisible);
    teTick->setVisible(l.tickVisible);
    cbWithoutInscr->setVisible(l.withoutInscrVisible);
    cbVertical->setVisible(l.verticalVisible);
    // Sets the tick but never takes it away: when the layout stops forcing it, the box stays
    // ticked until the user clears it.
    if (l.forceVertical) cbVertical->setChecked(true);
    cbResActGroups->setVisible(l.resActGroupsVisible);
    lbPrice->setVisible(l.priceVisible);
    edPrice->setVisible(l.priceVisible);
}

// Starts from the loaded row, so columns without a field here are passed on with their loaded
// values. If SaveEditedGroup refuses, the dialog stays open with the input intact; accept runs
// only after a successful save.
void TfrmEdBookGrNames::bbSaveClick() {
    QVariantMap v = row_;
    v.insert(QStringLiteral("Name"), edName->text().trimmed());
    // Midnight stands for "no tick" and is stored as null. Cancelbefore below differs: there 0 is
    // stored as the time 00:00, and 3 as 03:00.
    v.insert(QStringLiteral("Tick"), teTick->time() == QTime(0, 0) ? QVariant() : QVariant(teTick->time()));
    v.insert(QStringLiteral("Cancelbefore"), QTime(seCancelBefore->value(), 0));
    const std::pair<const char*, QCheckBox*> flags[] = {
        {"Tanning", cbTanning},   {"Client", cbClient},         {"Internet", cbInternet},
        {"Now", cbNow},           {"Vertical", cbVertical},     {"UseEnd", cbUseEnd},
        {"SubscrRes", cbSubscrRes}, {"WithoutInscr", cbWithoutInscr}, {"Racket", cbRacket},
        {"Visible", cbVisible},   {"ExcludeFreeBooking", cbExcludeFreeBooking}, {"UseWithIns", cbUseWithIns},
        {"BlueColor", cbBlueColor}, {"AgendaMode", cbAgendaMode}, {"ResActGroups", cbResActGroups}};
    for (const auto& [column, b] : flags) v.insert(QString::fromLatin1(column), b->isChecked());
    // These two flags count only together with the box they depend on, and a hidden box may still
    // be ticked. They must come after the loop, since a later insert replaces the value the loop
    // put in.
    if (!cbSubscrRes->isChecked()) v.insert(QStringLiteral("WithoutInscr"), false);
    if (!cbAgendaMode->isChecked()) v.insert(QStringLiteral("ResActGroups"), false);
    v.insert(QStringLiteral("Price"), edPrice->value());
    // The key goes to SaveEditedGroup as groupId_, 0 for a new group, and is not written as a
    // column.
    v.remove(QStringLiteral("ID"));
    const GroupSaveResult r = SaveEditedGroup(data_, groupId_, v);
    // The focus goes to the tick field only when that is at fault and visible, because a hidden
    // widget cannot take the focus; in all other cases it goes to the name.
    if (!r.check.passed()) {
        ShowErrorMessage(r.check.message);
        (r.check.focus == GroupField::Tick && teTick->isVisible() ? static_cast<QWidget*>(teTick) : edName)->setFocus();
        return;
    }
    // For a new group this replaces the 0 with the stored ID, which btnNewClick reads through
    // groupId() to select the group in the list.
    groupId_ = r.id;
    accept();
}

// ---- racket group editor ----

TfrmEdracketGroup::TfrmEdracketGroup(TData& data, int groupId, const QString& name, int color, QWidget* owner)
    : QDialog(owner), data_(data), groupId_(groupId), color_(color) {
    setObjectName(QStringLiteral("frmEdracketGroup"));
    setWindowTitle(GetCaption(1392));
    auto* form = new QFormLayout;
    edName = new QLineEdit(name, this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(32);
    form->addRow(GetCaption(217), edName);
    btColor = button(this, "btColor", 4300);
    form->addRow(GetCaption(4300), btColor);
    bbSave = button(this, "bbSave", 29);
    bbSave->setDefault(true);
    bbClose = button(this, "bbClose", 92);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    // Has to come after btColor is created, since setColor styles that button.
    setColor(color);
    connect(btColor, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(fromWindowsColor(color_), this);
        // A cancelled colour dialog returns an invalid colour, and the present one is then kept.
        if (chosen.isValid()) setColor(colorToWindows(chosen));
    });
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdracketGroup::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

// The only place that changes the colour once the dialog is built, so that color_, which is saved,
// and the button, which shows it, stay the same. color_ holds the Windows value; the style sheet
// gets Qt's "#rrggbb" text.
void TfrmEdracketGroup::setColor(int windowsColor) {
    color_ = windowsColor;
    btColor->setStyleSheet(QStringLiteral("background-color: %1").arg(fromWindowsColor(windowsColor).name()));
}

void TfrmEdracketGroup::bbSaveClick() {
    SaveRacketGroup(data_, groupId_, edName->text().trimmed(), color_);
    accept();
}

// ---- booking groups screen ----

TfrmBookGrNames::TfrmBookGrNames(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmBookGrNames"));
    setWindowTitle(GetCaption(4280));
    // Takes the list pointer by reference and so sets the member itself. The buttons must exist
    // already, as they are passed in ready made.
    const auto column = [this](int caption, QListWidget*& list, const char* name, std::initializer_list<QPushButton*> buttons) {
        auto* layout = new QVBoxLayout;
        auto* label = new QLabel(GetCaption(caption), this);
        list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(name));
        label->setBuddy(list);
        layout->addWidget(label);
        layout->addWidget(list, 1);
        auto* row = new QHBoxLayout;
        for (QPushButton* b : buttons) row->addWidget(b);
        layout->addLayout(row);
        return layout;
    };
    // Created list by list, so that Tab walks each list and then its buttons.
    auto* lists = new QHBoxLayout;
    QVBoxLayout* groupColumn = nullptr;
    {
        auto* label = new QLabel(GetCaption(4281), this);
        lbGroups = new QListWidget(this);
        lbGroups->setObjectName(QStringLiteral("lbGroups"));
        label->setBuddy(lbGroups);
        btnNew = button(this, "btnNew", 27);
        btnEdit = button(this, "btnEdit", 26);
        btnDel = button(this, "btnDel", 34);
        sbWizard = button(this, "sbWizard", 4301);
        groupColumn = new QVBoxLayout;
        groupColumn->addWidget(label);
        groupColumn->addWidget(lbGroups, 1);
        auto* row = new QHBoxLayout;
        for (QPushButton* b : {btnNew, btnEdit, btnDel, sbWizard}) row->addWidget(b);
        groupColumn->addLayout(row);
    }
    lists->addLayout(groupColumn, 1);
    {
        auto* label = new QLabel(GetCaption(4282), this);
        lbResources = new QListWidget(this);
        lbResources->setObjectName(QStringLiteral("lbResources"));
        label->setBuddy(lbResources);
        sbNew = button(this, "sbNew", 27);
        sbEdit = button(this, "sbEdit", 26);
        sbDel = button(this, "sbDel", 34);
        AdvToolButton1 = button(this, "AdvToolButton1", 4301);
        btYear = button(this, "btYear", 4302);
        auto* col = new QVBoxLayout;
        col->addWidget(label);
        col->addWidget(lbResources, 1);
        auto* row = new QHBoxLayout;
        for (QPushButton* b : {sbNew, sbEdit, sbDel, AdvToolButton1, btYear}) row->addWidget(b);
        col->addLayout(row);
        lists->addLayout(col, 1);
    }
    // Arguments are evaluated before the call, so these three buttons are created before their
    // list. By creation order Tab would reach them first; the setTabOrder calls below put the list
    // ahead of them.
    lists->addLayout(column(4283, lbRacketGroups, "lbRacketGroups",
                            {sbnew1 = button(this, "sbnew1", 27), sbEdit1 = button(this, "sbEdit1", 26),
                             sbDel1 = button(this, "sbDel1", 34)}),
                     1);
    bbClose = button(this, "bbClose", 92);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bbClose);
    auto* top = new QVBoxLayout(this);
    top->addLayout(lists, 1);
    top->addLayout(bottom);
    setTabOrder(lbGroups, btnNew);
    setTabOrder(sbWizard, lbResources);
    setTabOrder(btYear, lbRacketGroups);
    setTabOrder(lbRacketGroups, sbnew1);
    setTabOrder(sbnew1, sbEdit1);
    setTabOrder(sbEdit1, sbDel1);
    setTabOrder(sbDel1, bbClose);

    // Read once, when the screen is built. The buttons are hidden rather than disabled, so their
    // click handlers cannot be reached from the screen.
    const bool mayDelete = CurrentUser().AccessLevel >= kMinDeleteLevel;
    btnDel->setVisible(mayDelete);
    sbDel->setVisible(mayDelete);

    connect(btnNew, &QPushButton::clicked, this, &TfrmBookGrNames::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmBookGrNames::btnEditClick);
    connect(lbGroups, &QListWidget::itemActivated, this, &TfrmBookGrNames::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmBookGrNames::btnDelClick);
    connect(sbNew, &QPushButton::clicked, this, &TfrmBookGrNames::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmBookGrNames::sbEditClick);
    connect(lbResources, &QListWidget::itemActivated, this, &TfrmBookGrNames::sbEditClick);
    connect(sbDel, &QPushButton::clicked, this, &TfrmBookGrNames::sbDelClick);
    connect(sbnew1, &QPushButton::clicked, this, &TfrmBookGrNames::sbnew1Click);
    connect(sbEdit1, &QPushButton::clicked, this, &TfrmBookGrNames::sbEdit1Click);
    connect(lbRacketGroups, &QListWidget::itemActivated, this, &TfrmBookGrNames::sbEdit1Click);
    connect(sbDel1, &QPushButton::clicked, this, &TfrmBookGrNames::sbDel1Click);
    connect(sbWizard, &QPushButton::clicked, this, &TfrmBookGrNames::sbWizardClick);
    connect(btYear, &QPushButton::clicked, this, &TfrmBookGrNames::btYearClick);
    // The callback refills the groups first because fillResources lists the resources of whichever
    // group is current at that moment.
    connect(AdvToolButton1, &QPushButton::clicked, this, [this] { OpenResourceWizard(data_, currentGroup(), this, [this](int id, int group) {
            // The wizard may have moved the resource to another group, or made one on its page 0.
            fillGroups(group);
            // fillGroups has already filled this list with its first row selected; the second fill
            // selects the wizard's resource.
            fillResources(id);
        });
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lbGroups, &QListWidget::currentRowChanged, this, [this] { fillResources(0); });
    connect(lbResources, &QListWidget::currentRowChanged, this, &TfrmBookGrNames::UpdateYearButton);

    // Fills the resources too, through fillResources, so only the racket groups need a call of
    // their own.
    fillGroups(0);
    fillRacketGroups(0);
    resize(900, 480);
    ApplyLanguageCharset(this);
}

int TfrmBookGrNames::currentGroup() const { return selectedId(lbGroups); }
int TfrmBookGrNames::currentResource() const { return selectedId(lbResources); }
int TfrmBookGrNames::currentRacketGroup() const { return selectedId(lbRacketGroups); }
// Signals are not blocked here, so moving to another row also refills the resources. An unknown ID
// selects the first group.
void TfrmBookGrNames::selectGroup(int groupId) { selectId(lbGroups, groupId); }

// Without the blocker, clearing the list and selecting a row would each trigger fillResources
// through currentRowChanged. Since the change of row is silent, the resources are filled once at
// the end, with their first row selected.
void TfrmBookGrNames::fillGroups(int select) {
    const QSignalBlocker block(lbGroups);
    lbGroups->clear();
    for (const GroupListEntry& g : BookingGroupList(data_)) {
        auto* item = new QListWidgetItem(g.name, lbGroups);
        item->setData(Qt::UserRole, g.id);
    }
    selectId(lbGroups, select);
    fillResources(0);
}

// The row change is silent here as well, so the year button is updated by hand after the fill;
// otherwise it would keep the state of the resource selected before.
void TfrmBookGrNames::fillResources(int select) {
    {
        const QSignalBlocker block(lbResources);
        lbResources->clear();
        for (const ResourceListEntry& r : GroupResourceList(data_, currentGroup(), false)) {
            auto* item = new QListWidgetItem(r.listName, lbResources);
            item->setToolTip(r.madeFromName);
            item->setData(Qt::UserRole, r.id);
            // A second value beside the ID: UpdateYearButton reads it from the row, without a
            // query.
            item->setData(Qt::UserRole + 1, r.isActivity);
        }
        selectId(lbResources, select);
    }
    UpdateYearButton();
}

// Needs no signal blocker, because nothing is connected to a change of row in this list.
void TfrmBookGrNames::fillRacketGroups(int select) {
    lbRacketGroups->clear();
    for (const RacketGroupEntry& g : RacketGroupList(data_)) {
        auto* item = new QListWidgetItem(g.name, lbRacketGroups);
        item->setData(Qt::UserRole, g.id);
    }
    selectId(lbRacketGroups, select);
}

void TfrmBookGrNames::UpdateYearButton() {
    const QListWidgetItem* item = lbResources->currentItem();
    btYear->setVisible(item && item->data(Qt::UserRole + 1).toBool());
}

// ID 0 marks a new group, and the editor starts from the default values of NewBookingGroup. On
// cancel the list is not reloaded and keeps its selection.
void TfrmBookGrNames::btnNewClick() {
    TfrmEdBookGrNames editor(data_, 0, NewBookingGroup(NewGroupOrigin::GroupList), this);
    if (editor.exec() == QDialog::Accepted) fillGroups(editor.groupId());
}

// The editor gets the row as stored now, not what the list read earlier; the list keeps only names
// and IDs.
void TfrmBookGrNames::btnEditClick() {
    const int id = currentGroup();
    if (id == 0) return;
    TfrmEdBookGrNames editor(data_, id, BookingGroupRow(data_, id), this);
    if (editor.exec() == QDialog::Accepted) fillGroups(id);
}

void TfrmBookGrNames::btnDelClick() {
    const int id = currentGroup();
    if (id == 0 || ConfirmDeleteMessage(kMsgDeleteQuestion) != kYes) return;
    const SaveOutcome r = DeleteBookingGroup(data_, id);
    if (!r.saved()) ShowErrorMessage(r.message);
    // Serves both outcomes: after a refusal the group is still listed and is selected again, after
    // a delete its ID is not found and the first row is taken.
    fillGroups(id);
}

void TfrmBookGrNames::sbWizardClick() {
    TfrmWzActGroups wizard(data_, this);
    if (wizard.exec() == QDialog::Accepted) fillGroups(wizard.groupId());
}

void TfrmBookGrNames::btYearClick() {
    const int id = currentResource();
    if (id == 0) return;
    SaveOutcome r;
    // When guarded returns false, r cannot be relied on, so the list is left as it is. A refusal
    // is different: it comes back in r and is shown by the next line.
    if (!guarded([&] { r = CopyActivityToNextYear(data_, id); }, kMsgSaveFailed, lcUi())) return;
    if (!r.saved()) ShowErrorMessage(r.message);
    // Selects the new copy after a success and the original activity after a refusal.
    fillResources(r.saved() ? r.id : id);
}

// The SubscrRes flag of the current group, read fresh from the database, chooses between the event
// editor and the ordinary one. The list is refilled however the editor was closed: for a new
// resource the row was stored before the editor opened, so it has to appear even after a cancel.
void TfrmBookGrNames::openResourceEditor(int resId, bool isNew) {
    const QVariantMap group = BookingGroupRow(data_, currentGroup());
    if (group.value(QStringLiteral("SubscrRes")).toBool()) {
        TfrmResEvent editor(data_, resId, isNew, this);
        editor.exec();
        fillResources(resId);
        return;
    }
    TfrmEdResour editor(data_, resId, isNew, this);
    editor.exec();
    fillResources(resId);
}

// A resource belongs to a group, so nothing happens while none is selected. If the first save is
// refused, no editor opens.
void TfrmBookGrNames::sbNewClick() {
    const int group = currentGroup();
    if (group == 0) return;
    // The new row is stored at once, so that its breaks and prices have an ID to hang on.
    const SaveOutcome r = SaveResource(data_, 0, NewResourceValues(data_, group));
    if (!r.saved()) {
        ShowErrorMessage(r.message);
        return;
    }
    openResourceEditor(r.id, true);
}

void TfrmBookGrNames::sbEditClick() {
    const int id = currentResource();
    if (id != 0) openResourceEditor(id, false);
}

void TfrmBookGrNames::sbDelClick() {
    const int id = currentResource();
    if (id == 0 || ConfirmDeleteMessage(kMsgDeleteQuestion) != kYes) return;
    const SaveOutcome r = DeleteResource(data_, id);
    if (!r.saved()) ShowErrorMessage(r.message);
    // Goes to the first row in either case, so after a refusal the resource is still listed but
    // may no longer be selected.
    fillResources(0);
}

void TfrmBookGrNames::sbnew1Click() {
    TfrmEdracketGroup editor(data_, 0, QString(), kRacketGroupWhite, this);
    // The list does not learn the new group's ID from this editor, so the first row is selected
    // rather than the new group.
    if (editor.exec() == QDialog::Accepted) fillRacketGroups(0);
}

void TfrmBookGrNames::sbEdit1Click() {
    const int id = currentRacketGroup();
    if (id == 0) return;
    // A list row holds no colour, so the entry is read again by ID. If the group is gone by now,
    // nothing matches and no editor opens.
    for (const RacketGroupEntry& g : RacketGroupList(data_))
        if (g.id == id) {
            TfrmEdracketGroup editor(data_, id, g.name, g.color, this);
            if (editor.exec() == QDialog::Accepted) fillRacketGroups(id);
            return;
        }
}

void TfrmBookGrNames::sbDel1Click() {
    const int id = currentRacketGroup();
    if (id == 0 || ConfirmDeleteMessage(kMsgDeleteRacketGroup) != kYes) return;
    DeleteRacketGroup(data_, id);
    fillRacketGroups(0);
}

void BookingGroupsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    // The handler keeps a reference to the TData and a pointer to the frame, so both must outlive
    // it; context itself is not captured. The right is checked on each call, not at installation,
    // so it goes by the rights in force when the command is used.
    context.commands.setHandler(QStringLiteral("activities1"), [&data, owner] {
        if (!HasRight(kRightBookingGroups)) {
            ShowInfoMessage(kMsgNoBookingGroupRight);
            return;
        }
        TfrmBookGrNames screen(data, owner);
        screen.exec();
    });
}

}  // namespace vd
