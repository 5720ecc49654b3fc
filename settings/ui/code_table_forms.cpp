/*
 * Provides the modal dialogs for countries, member statuses, holidays and clubs: lists with keys
 * to add and delete rows and, for countries and clubs, to edit them. Each list item carries its
 * row's id or date as user data, and the handlers work from that, not from the text shown.
 * Database calls run inside guarded, whose result tells a handler whether to go on, and after a
 * change the list is filled again from the database. The names dialog only collects text; the form
 * that opened it does the writing. Three of the forms share a base class, while the holidays form
 * stands alone because its rows are dates.
 */
#include "settings/ui/code_table_forms.h"
#include "core/ui/dialog_buttons.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "settings/settings_log.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;
// What the name columns of the two tables hold.
constexpr int kCountryNameLength = 32;
// This and the country length must follow the table declarations: 20 characters for the names in
// MembStatus, 32 for the four Countries names edited here. The wider country columns, such as
// Turkish with 40, are not edited in this dialog.
constexpr int kStatusNameLength = 20;


// Close only ends the dialog; there is nothing left to save, since each key writes its change at
// once. The button is a child of `owner` and is deleted with it.
QPushButton* closeKey(QDialog* owner) {
    auto* b = new QPushButton(GetCaption(92), owner);
    b->setObjectName(QStringLiteral("bbClose"));
    QObject::connect(b, &QPushButton::clicked, owner, &QDialog::accept);
    return b;
}

QListWidget* listOf(QWidget* owner, int title) {
    auto* l = new QListWidget(owner);
    l->setObjectName(QStringLiteral("dbgList"));
    l->setToolTip(GetCaption(title));
    l->setMinimumSize(260, 240);
    return l;
}

// Gives 0 when no row is current, which most handlers take as nothing to do. A row whose id is 0
// reads the same, so a form that may hold one has to test the current item as well.
int idOf(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void chooseId(QListWidget* list, int id) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == id) {
            list->setCurrentRow(i);
            return;
        }
    // Reached when no row has the id, for example after a deletion. The first row is chosen only
    // if none is current, so a selection that still exists is kept.
    if (list->count() > 0 && !list->currentItem()) list->setCurrentRow(0);
}

// At most one message appears, and a vanished row comes before conflicts. A save that found its
// row and met no conflict says nothing.
void tellChange(const CodeTableSave& s) {
    if (!s.found) ShowInfoMessage(kMsgCodeRowGone);
    else if (!s.conflicts.isEmpty()) ShowInfoMessage(kMsgCodeRowChanged);
}

}  // namespace

TfrmEdCountry::TfrmEdCountry(QWidget* parent, const QString& caption, const CodeNames& names, int maxLength)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmEdCountry"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto add = [&](const char* name, int label, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        // Keeps the text within the column's length while it is being typed, so a name cannot turn
        // out too long at the time of saving.
        e->setMaxLength(maxLength);
        auto* l = new QLabel(GetCaption(label), this);
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    edEnglish = add("edEnglish", 65, names.English);
    edDutch = add("edDutch", 67, names.Dutch);
    edGerman = add("edGerman", 66, names.German);
    edFrench = add("edFrench", 68, names.French);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbSave->setDefault(true);
    bbCancel = new QPushButton(GetCaption(31), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    row->addWidget(bbSave);
    row->addWidget(bbCancel);
    layout->addLayout(row);
    // Save ends with 1 and Cancel with 2, while Escape or closing the window gives 0. The caller
    // tests for 1 alone, so every other way out counts as cancelling.
    connect(bbSave, &QPushButton::clicked, this, [this] { done(1); });
    connect(bbCancel, &QPushButton::clicked, this, [this] { done(2); });
    ApplyLanguageCharset(this);
}

CodeNames TfrmEdCountry::names() const {
    // The order is that of the members of CodeNames, with German before Dutch, whereas the screen
    // shows Dutch first. All four are strings, so swapping two would still compile and would store
    // names under the wrong language.
    return {edEnglish->text().trimmed(), edGerman->text().trimmed(), edDutch->text().trimmed(), edFrench->text().trimmed()};
}

// Creates the list and the Close button but no layout, because the keys between them differ per
// form. A derived constructor adds its keys, calls layOut and then fills the list.
CodeTableListForm::CodeTableListForm(TData& data, QWidget* parent, int caption, const char* objectName)
    : QDialog(parent), data_(data) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(GetCaption(caption));
    dbgList = listOf(this, caption);
    bbClose = closeKey(this);
}

QToolButton* CodeTableListForm::addKey(const char* name, int hint) { return captionToolButton(this, name, hint); }

int CodeTableListForm::currentId() const { return idOf(dbgList); }

void CodeTableListForm::selectId(int id) { chooseId(dbgList, id); }

void CodeTableListForm::showRows(const std::vector<CodeTableRow>& rows, int chosen) {
    dbgList->clear();
    for (const CodeTableRow& r : rows) {
        // Constructing the item with the list as its parent also appends it, and the list then
        // owns it. Clearing the list deletes the items, so no pointer to one may be kept across a
        // refresh.
        auto* item = new QListWidgetItem(r.name, dbgList);
        item->setData(Qt::UserRole, r.id);
    }
    chooseId(dbgList, chosen);
}

// An empty result means the user did not save, which is different from saving empty names. The
// names are copied out before the dialog goes out of scope.
std::optional<CodeNames> CodeTableListForm::askNames(int caption, const CodeNames& names, int maxLength) {
    TfrmEdCountry dialog(this, GetCaption(caption), names, maxLength);
    if (dialog.exec() != 1) return std::nullopt;
    return dialog.names();
}

// The form's layout: the list, its keys in a row below it, Close.
static void layOut(QDialog* form, QListWidget* list, std::initializer_list<QWidget*> keys, QPushButton* close) {
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    for (QWidget* k : keys) row->addWidget(k);
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    // Each call links one pair, so every step starts from the widget the last one ended on. For
    // the countries this gives list, sbNew, sbEdit, sbDelete, bbClose.
    QWidget* previous = list;
    for (QWidget* k : keys) {
        QWidget::setTabOrder(previous, k);
        previous = k;
    }
    QWidget::setTabOrder(previous, close);
    list->setFocus();
}

TfrmCountries::TfrmCountries(TData& data, QWidget* parent) : CodeTableListForm(data, parent, 192, "frmCountries") {
    sbNew = addKey("sbNew", 27);
    sbEdit = addKey("sbEdit", 26);
    sbDelete = addKey("sbDelete", 34);
    layOut(this, dbgList, {sbNew, sbEdit, sbDelete}, bbClose);
    connect(sbNew, &QToolButton::clicked, this, &TfrmCountries::sbNewClick);
    connect(sbEdit, &QToolButton::clicked, this, &TfrmCountries::sbEditClick);
    connect(dbgList, &QListWidget::itemDoubleClicked, this, &TfrmCountries::sbEditClick);
    connect(sbDelete, &QToolButton::clicked, this, &TfrmCountries::sbDeleteClick);
    ApplyLanguageCharset(this);
    // Comes last because it needs the finished list. The 0 asks for no particular row, so the
    // first one gets selected.
    refresh(0);
}

void TfrmCountries::refresh(int chosen) {
    // The rows are read before showRows clears the list, so a failed read leaves the old rows on
    // the screen.
    guarded([&] { showRows(CountryRows(data_, data_.UILanguage), chosen); }, kMsgReadFailed, lcSettings());
}

void TfrmCountries::sbNewClick() {
    // Nothing is written until the dialog is saved: a cancelled new country leaves no row.
    const std::optional<CodeNames> names = askNames(192, CodeNames(), kCountryNameLength);
    if (!names) return;
    int id = 0;
    // The id is set inside the guarded call and means something only when that went through. After
    // a failure the list and its current row stay as they were.
    if (guarded([&] { id = AddCountry(data_, *names); }, kMsgSaveFailed, lcSettings())) refresh(id);
}

void TfrmCountries::sbEditClick() {
    const int id = currentId();
    if (id == 0) return;
    CodeNames loaded;
    if (!guarded([&] { loaded = LoadCountryNames(data_, id); }, kMsgReadFailed, lcSettings())) return;
    const std::optional<CodeNames> names = askNames(192, loaded, kCountryNameLength);
    if (!names) return;
    CodeTableSave saved;
    // The names as they were read go along with the new ones, giving the save a base for noticing
    // that the row has changed since. Without them it would have only the user's version to go by.
    if (guarded([&] { saved = SaveCountryNames(data_, id, loaded, *names); }, kMsgSaveFailed, lcSettings())) tellChange(saved);
    // Runs after a failed save or a conflict too, so the list shows what the table really holds.
    refresh(id);
}

void TfrmCountries::sbDeleteClick() {
    const int id = currentId();
    if (id == 0) return;
    if (ConfirmDeleteMessage(kMsgConfirmDeleteCountry) != mrYes) return;
    guarded([&] { DeleteCountry(data_, id); }, kMsgSaveFailed, lcSettings());
    refresh(0);
}

// There is no edit key in this form: a status can be added or deleted, but its names are not
// changed here.
TfrmMembStatus::TfrmMembStatus(TData& data, QWidget* parent) : CodeTableListForm(data, parent, 86, "frmMembStatus") {
    sbNew = addKey("sbNew", 27);
    sbDelete = addKey("sbDelete", 34);
    layOut(this, dbgList, {sbNew, sbDelete}, bbClose);
    connect(sbNew, &QToolButton::clicked, this, &TfrmMembStatus::sbNewClick);
    connect(sbDelete, &QToolButton::clicked, this, &TfrmMembStatus::sbDeleteClick);
    ApplyLanguageCharset(this);
    refresh(0);
}

void TfrmMembStatus::refresh(int chosen) {
    guarded([&] { showRows(MemberStatusRows(data_, data_.UILanguage), chosen); }, kMsgReadFailed, lcSettings());
}

void TfrmMembStatus::sbNewClick() {
    const std::optional<CodeNames> names = askNames(86, CodeNames(), kStatusNameLength);
    if (!names) return;
    int id = 0;
    if (guarded([&] { id = AddMemberStatus(data_, *names); }, kMsgSaveFailed, lcSettings())) refresh(id);
}

void TfrmMembStatus::sbDeleteClick() {
    const int id = currentId();
    // Tests the item instead of comparing the id with 0, so that a built-in status numbered 0
    // would get the message below rather than no answer at all.
    if (dbgList->currentItem() == nullptr) return;
    // Built-in statuses are turned away before the question, so the user is not asked to confirm a
    // deletion that will not happen.
    if (id < kFirstUserStatus) {
        ShowInfoMessage(kMsgBuiltInMemberStatus);
        return;
    }
    if (ConfirmDeleteMessage(kMsgConfirmDeleteStatus) != mrYes) return;
    guarded([&] { DeleteMemberStatus(data_, id); }, kMsgSaveFailed, lcSettings());
    refresh(0);
}

TfrmHolidays::TfrmHolidays(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmHolidays"));
    setWindowTitle(GetCaption(1236));
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setSelectedDate(QDate::currentDate());
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    dbgList = listOf(this, 172);
    sbAdd = captionToolButton(this, "sbAdd", 27);
    sbDelete = captionToolButton(this, "sbDelete", 34);
    bbClose = closeKey(this);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(MonthCalendar1);
    top->addWidget(dbgList, 1);
    layout->addLayout(top, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(sbAdd);
    row->addWidget(sbDelete);
    row->addStretch(1);
    row->addWidget(bbClose);
    layout->addLayout(row);
    // Tab goes from the calendar to the add key, then to the list and its delete key. A date is
    // thus picked and added without passing through the list.
    setTabOrder(MonthCalendar1, sbAdd);
    setTabOrder(sbAdd, dbgList);
    setTabOrder(dbgList, sbDelete);
    setTabOrder(sbDelete, bbClose);
    connect(sbAdd, &QToolButton::clicked, this, &TfrmHolidays::sbAddClick);
    // Double-clicking a date or pressing Enter on it adds it like the key does. The signal's date
    // is not passed on; the handler reads the calendar's selected date.
    connect(MonthCalendar1, &QCalendarWidget::activated, this, &TfrmHolidays::sbAddClick);
    connect(sbDelete, &QToolButton::clicked, this, &TfrmHolidays::sbDeleteClick);
    ApplyLanguageCharset(this);
    refresh(QDate());
    MonthCalendar1->setFocus();
}

// An invalid date matches no row, so after opening or deleting nothing is selected and the delete
// key does nothing until a row is chosen. After adding, the new date becomes the current row.
void TfrmHolidays::refresh(const QDate& chosen) {
    guarded([&] {
        dbgList->clear();
        for (const QDate& d : Holidays(data_)) {
            auto* item = new QListWidgetItem(QLocale().toString(d, QLocale::ShortFormat), dbgList);
            // The date itself is kept with the item because the short text depends on the locale
            // and may show the year with two digits, so it could not be read back reliably.
            item->setData(Qt::UserRole, d);
            if (d == chosen) dbgList->setCurrentItem(item);
        }
    }, kMsgReadFailed, lcSettings());
}

void TfrmHolidays::sbAddClick() {
    const QDate date = MonthCalendar1->selectedDate();
    if (guarded([&] { AddHoliday(data_, date); }, kMsgSaveFailed, lcSettings())) refresh(date);
}

void TfrmHolidays::sbDeleteClick() {
    const QListWidgetItem* item = dbgList->currentItem();
    if (!item) return;
    // Taken out as a copy, because refresh deletes the items and `item` must not be used after it.
    const QDate date = item->data(Qt::UserRole).toDate();
    guarded([&] { DeleteHoliday(data_, date); }, kMsgSaveFailed, lcSettings());
    refresh(QDate());
}

Tfrmclubs::Tfrmclubs(TData& data, QWidget* parent) : CodeTableListForm(data, parent, 1723, "frmclubs") {
    // Replaces the tooltip set by the base class, which uses the window's caption for both.
    dbgList->setToolTip(GetCaption(1423));
    sbNew = addKey("sbNew", 27);
    sbEdit = addKey("sbEdit", 26);
    sbDelete = addKey("sbDelete", 34);
    layOut(this, dbgList, {sbNew, sbEdit, sbDelete}, bbClose);
    connect(sbNew, &QToolButton::clicked, this, &Tfrmclubs::sbNewClick);
    connect(sbEdit, &QToolButton::clicked, this, &Tfrmclubs::sbEditClick);
    connect(dbgList, &QListWidget::itemDoubleClicked, this, &Tfrmclubs::sbEditClick);
    connect(sbDelete, &QToolButton::clicked, this, &Tfrmclubs::sbDeleteClick);
    ApplyLanguageCharset(this);
    refresh(0);
}

void Tfrmclubs::refresh(int chosen) {
    guarded([&] {
        std::vector<CodeTableRow> rows;
        // Only the number and the name are carried over, which lets the clubs use the same list
        // code as the other tables.
        for (const ClubRow& c : ClubRows(data_)) rows.push_back({c.id, c.name});
        showRows(rows, chosen);
    }, kMsgReadFailed, lcSettings());
}

// Returns a pointer into the registered hooks, or nullptr after telling the user that the function
// is not available. Callers therefore just return and show no message of their own.
const ClubRegistrationEditor* Tfrmclubs::editor() {
    const ClubsListHooks* hooks = data_.hooks().find<ClubsListHooks>();
    if (hooks && hooks->editClub) return &hooks->editClub;
    ShowInfoMessage(kMsgNotAvailable);
    return nullptr;
}

void Tfrmclubs::sbNewClick() {
    // Asked for before anything is written; otherwise a missing editor would leave an empty club
    // behind.
    const ClubRegistrationEditor* edit = editor();
    if (!edit) return;
    int id = 0;
    if (!guarded([&] { id = AddClubRegistration(data_); }, kMsgSaveFailed, lcSettings())) return;
    // The editor works on a club number, so the row has to exist before the screen opens. If the
    // editor returns false, the row just added is deleted again.
    if (!(*edit)(this, id)) guarded([&] { DeleteClubRegistration(data_, id); }, kMsgSaveFailed, lcSettings());
    refresh(0);
    // After a cancel the new id no longer exists, so the row is chosen by position in both cases.
    // The count is tested because an empty list would give row -1.
    if (dbgList->count() > 0) dbgList->setCurrentRow(dbgList->count() - 1);
}

void Tfrmclubs::sbEditClick() {
    const int id = currentId();
    if (id == 0) return;
    const ClubRegistrationEditor* edit = editor();
    if (!edit) return;
    // The screen edits the club by its number; the club this workstation works for stays its own.
    (*edit)(this, id);
    // The editor's result is not needed here: the list is read again whether or not the club was
    // changed, and the same club stays selected if it still exists.
    refresh(id);
}

void Tfrmclubs::sbDeleteClick() {
    const int id = currentId();
    if (id == 0) return;
    if (ConfirmDeleteMessage(kMsgConfirmDeleteClub) != mrYes) return;
    guarded([&] { DeleteClubRegistration(data_, id); }, kMsgSaveFailed, lcSettings());
    refresh(0);
}

// The call returns only when the form is closed. The form lives on the stack and takes its widgets
// with it, so each opening reads the table afresh.
void ShowCountries(TData& data, QWidget* parent) {
    TfrmCountries form(data, parent);
    form.exec();
}

void ShowMemberStatuses(TData& data, QWidget* parent) {
    TfrmMembStatus form(data, parent);
    form.exec();
}

void ShowHolidays(TData& data, QWidget* parent) {
    TfrmHolidays form(data, parent);
    form.exec();
}

// The editor is looked up on each click and not on opening, so the clubs can be viewed and deleted
// without one; only the new and edit keys depend on it.
void ShowClubs(TData& data, QWidget* parent) {
    Tfrmclubs form(data, parent);
    form.exec();
}

}  // namespace vd
