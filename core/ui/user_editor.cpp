/*
 * Edits one staff user in a dialog. The constructor fills the widgets from a copy of the record,
 * collect() turns the widgets back into a UserEdit, and bbSaveClick() hands that to saveUser();
 * nothing is stored before then. The enabled state of the save button doubles as the mark for
 * unsaved edits: changed() sets it and reject() reads it. Rights travel as strings with one
 * character per right, and each list item carries its 1-based position in that string as user
 * data.
 */
#include "core/ui/user_editor.h"

#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "core/db/data_module.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "core/db/sql.h"
#include "core/ui/edit_fields.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"
#include "core/settings/workstation_settings.h"
#include "platform/secret_store.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <iterator>

namespace vd {

namespace {
// Colours are stored as Windows colour values: blue in the high byte, red in the low.

QString rightLabel(const RightLine& line) {
    // A fixed text wins over a caption number; a line with neither gets an empty label.
    if (line.fixedText) return QString::fromUtf8(line.fixedText);
    return line.caption ? GetCaption(line.caption) : QString();
}

// Gives back the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}  // namespace

// The widgets are filled before any signal is connected, so loading the record does not count as
// an edit. supportAtOpen_ keeps the support state from opening, because the save needs it beside
// the current one.
TfrmUserEdit::TfrmUserEdit(TData& data, const UserRecord& row, bool isNew, bool masterMode, QWidget* parent)
    : QDialog(parent), data_(data), row_(row), isNew_(isNew), masterMode_(masterMode), supportAtOpen_(row.Support > 0) {
    setObjectName(QStringLiteral("frmUserEdit"));
    setWindowTitle(GetCaption(2222));
    const TUser& actor = CurrentUser();

    edUserName = named(new QLineEdit(row.UserName, this), "edUserName");
    edName = named(new QLineEdit(row.Name, this), "edName");
    edPassword = named(new QLineEdit(this), "edPassword");  // the stored password is never shown
    edPassword->setEchoMode(QLineEdit::Password);
    seLevel = named(new QSpinBox(this), "seLevel");
    // The spin box limits what it is given: a stored level above kFullAccessLevel is shown, and
    // later collected, as kFullAccessLevel.
    seLevel->setRange(0, kFullAccessLevel);
    seLevel->setValue(row.AccessLevel);
    cbCoach = named(new QCheckBox(GetCaption(2202), this), "cbCoach");
    cbCoach->setChecked(row.Coach);
    cbMultBooking = named(new QCheckBox(GetCaption(2203), this), "cbMultBooking");
    cbMultBooking->setChecked(row.MultBooking);
    color_ = row.Color;
    btColor = named(new QPushButton(GetCaption(2204), this), "btColor");
    btColor->setStyleSheet(QStringLiteral("background-color: %1").arg(cssColor(color_)));
    cbDepartment = named(new QComboBox(this), "cbDepartment");
    cbDepartment->addItem(QString(), 0);
    for (const NamedChoice& d : departmentChoices(data)) cbDepartment->addItem(d.name, d.id);
    // findData gives -1 for a department that is not in the list; qMax turns that into entry 0,
    // the blank one with id 0.
    cbDepartment->setCurrentIndex(qMax(0, cbDepartment->findData(row.Department)));
    seClub = named(new QSpinBox(this), "seClub");
    seClub->setRange(0, 999999);
    seClub->setValue(row.ClubTS);
    edEmail = named(new QLineEdit(row.Email, this), "edEmail");
    cbMinutesStep = named(new QComboBox(this), "cbMinutesStep");
    // The record holds the position in this list, not the minutes: 2 means the "20" line and 4 the
    // last one. Reordering the lines would change the meaning of stored users.
    for (const char* m : {"10", "15", "20", "30"}) cbMinutesStep->addItem(QString::fromLatin1(m) + QLatin1Char(' ') + GetCaption(992));
    cbMinutesStep->addItem(QStringLiteral("1 ") + GetCaption(1765));
    // A stored value outside the list is moved to its nearest end, so some line is always
    // selected; 7 becomes 4.
    cbMinutesStep->setCurrentIndex(qBound(0, row.MinutesStep, 4));
    cbColumns = named(new QComboBox(this), "cbColumns");
    cbColumns->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Also a position: 0 stands for one column, 2 for three.
    cbColumns->setCurrentIndex(qBound(0, row.Columns, 2));
    // A user without valid times starts with 8:00 to 22:00. Since collect() reads the widgets, any
    // save then hands on these times.
    teStart = named(new QTimeEdit(row.AstartTime.isValid() ? row.AstartTime : QTime(8, 0), this), "teStart");
    teEnd = named(new QTimeEdit(row.AEndTime.isValid() ? row.AEndTime : QTime(22, 0), this), "teEnd");
    cbAgendaAccess = named(new QComboBox(this), "cbAgendaAccess");
    cbAgendaAccess->addItems({GetCaption(2213), GetCaption(2214), GetCaption(2215)});
    cbAgendaAccess->setCurrentIndex(qBound(0, row.AgendaAccess, 2));
    cbSupport = named(new QCheckBox(GetCaption(2216), this), "cbSupport");
    // Any positive value ticks the box, but collect() gives back only 1 or 0.
    cbSupport->setChecked(row.Support > 0);
    edPasswordSupport = named(new QLineEdit(row.PasswordSupport, this), "edPasswordSupport");
    edPasswordSupport->setEchoMode(QLineEdit::Password);
    cbManagement = named(new QCheckBox(GetCaption(2218), this), "cbManagement");
    const int marker = serviceLogins().supportMarker;
    // The check for a zero marker matters: without it, every user whose LeftAlign is 0 would
    // appear ticked when there is no marker.
    cbManagement->setChecked(marker != 0 && row.LeftAlign == marker);
    // Outside master mode the box is hidden but keeps its state; collect() passes on both the
    // state and the mode.
    cbManagement->setVisible(masterMode);

    // A right the editing user does not hold himself is shown but cannot be changed.
    clbRights = named(new QListWidget(this), "clbRights");
    const QString rights = effectiveRights(row.ManageItem);
    for (const RightLine& line : RightsLines()) {
        auto* item = new QListWidgetItem(rightLabel(line), clbRights);
        item->setData(Qt::UserRole, line.position);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        // An item that is not enabled keeps its tick and is still read by collect(), so a right
        // the editing user lacks is carried through unchanged instead of being lost.
        if (HasRight(actor, line.position)) flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        // Positions count from 1 and the string from 0: position 5 reads character 4. The string
        // must therefore reach the highest position in RightsLines().
        item->setCheckState(rights.at(line.position - 1) == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
    }
    clbManage = named(new QListWidget(this), "clbManage");
    // These rights depend on the access level too. The list is built once from the level in the
    // record; changing seLevel afterwards does not rebuild it.
    const QString manage = effectiveManagementRights(row.ManageItem1, row.AccessLevel);
    for (const RightLine& line : ManagementRightsLines()) {
        // The level only indents the text. Ticking a line does not touch the lines below it.
        const QString indent = line.level == 2 ? QStringLiteral("   ") : line.level == 3 ? QStringLiteral("       ") : QString();
        auto* item = new QListWidgetItem(indent + rightLabel(line), clbManage);
        item->setData(Qt::UserRole, line.position);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        if (HasManagementRight(actor, line.position)) flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(manage.at(line.position - 1) == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
    }
    clbActivities = named(new QListWidget(this), "clbActivities");
    // A new user has no stored groups to look up, so the list starts without ticks.
    const QList<int> mine = isNew ? QList<int>() : userActivityGroups(data, row.Number);
    for (const NamedChoice& group : activityGroupChoices(data)) {
        auto* item = new QListWidgetItem(group.name, clbActivities);
        item->setData(Qt::UserRole, group.id);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(mine.contains(group.id) ? Qt::Checked : Qt::Unchecked);
    }

    bbSave = named(new QPushButton(GetCaption(29), this), "bbSave");
    bbClose = named(new QPushButton(GetCaption(92), this), "bbClose");
    bbSave->setEnabled(false);
    // Enter saves from any field; only a click or Space opens the colour chooser.
    btColor->setAutoDefault(false);
    bbClose->setAutoDefault(false);
    bbSave->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(GetCaption(122), edUserName);
    form->addRow(GetCaption(223), edName);
    form->addRow(GetCaption(123), edPassword);
    form->addRow(GetCaption(124), seLevel);
    form->addRow(GetCaption(2205), cbDepartment);
    form->addRow(GetCaption(2206), seClub);
    // The label exists only once addRow has made it, so it is looked up afterwards. The hidden
    // field keeps its value, and collect() still returns it.
    form->labelForField(seClub)->setVisible(data.TSMultiClub);
    seClub->setVisible(data.TSMultiClub);
    form->addRow(GetCaption(2207), edEmail);
    form->addRow(QString(), cbCoach);
    form->addRow(QString(), cbMultBooking);
    form->addRow(QString(), btColor);
    form->addRow(GetCaption(2208), cbMinutesStep);
    form->addRow(GetCaption(2209), cbColumns);
    form->addRow(GetCaption(2210), teStart);
    form->addRow(GetCaption(2211), teEnd);
    form->addRow(GetCaption(2212), cbAgendaAccess);
    form->addRow(QString(), cbSupport);
    form->addRow(GetCaption(2217), edPasswordSupport);
    form->addRow(QString(), cbManagement);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(GetCaption(2220), this), 0, 0);
    lists->addWidget(new QLabel(GetCaption(2221), this), 0, 1);
    lists->addWidget(new QLabel(GetCaption(2219), this), 0, 2);
    lists->addWidget(clbRights, 1, 0);
    lists->addWidget(clbManage, 1, 1);
    lists->addWidget(clbActivities, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(lists, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    ApplyLanguageCharset(this);

    // Tab goes down the fields in the order the screen shows them, then through the lists.
    QWidget* order[] = {edUserName, edName,   edPassword, seLevel,   cbDepartment, seClub,    edEmail,
                        cbCoach,    cbMultBooking, btColor, cbMinutesStep, cbColumns, teStart, teEnd,
                        cbAgendaAccess, cbSupport, edPasswordSupport, cbManagement, clbRights, clbManage,
                        clbActivities, bbSave, bbClose};
    // Each call links one neighbouring pair, so the calls must run from front to back to form a
    // single chain.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Any edit, check or choice enables the save command.
    for (QLineEdit* e : {edUserName, edName, edPassword, edEmail, edPasswordSupport})
        connect(e, &QLineEdit::textEdited, this, &TfrmUserEdit::changed);
    for (QCheckBox* c : {cbCoach, cbMultBooking, cbSupport, cbManagement})
        connect(c, &QCheckBox::toggled, this, &TfrmUserEdit::changed);
    // activated is sent only when the user picks an entry, not when code sets the index.
    for (QComboBox* c : {cbDepartment, cbMinutesStep, cbColumns, cbAgendaAccess})
        connect(c, &QComboBox::activated, this, &TfrmUserEdit::changed);
    for (QSpinBox* s : {seLevel, seClub}) connect(s, &QSpinBox::valueChanged, this, &TfrmUserEdit::changed);
    for (QTimeEdit* t : {teStart, teEnd}) connect(t, &QTimeEdit::timeChanged, this, &TfrmUserEdit::changed);
    for (QListWidget* l : {clbRights, clbManage}) connect(l, &QListWidget::itemChanged, this, &TfrmUserEdit::changed);
    // The groups get a flag of their own, so the save can tell whether they were touched. It is
    // not cleared again: ticking a group and unticking it still counts as a change.
    connect(clbActivities, &QListWidget::itemChanged, this, [this] {
        activitiesChanged_ = true;
        changed();
    });
    connect(btColor, &QPushButton::clicked, this, &TfrmUserEdit::chooseColor);
    connect(bbSave, &QPushButton::clicked, this, &TfrmUserEdit::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Nothing disables the button again, so typing the old value back still leaves the user marked as
// edited.
void TfrmUserEdit::changed() { bbSave->setEnabled(true); }

// A successful save closes through accept(), which does not pass here, so no question follows it.
void TfrmUserEdit::reject() {
    // Escape, the close button or the window's close on an edited user asks before dropping it.
    if (!MayDropChanges(bbSave->isEnabled())) return;
    QDialog::reject();
}

void TfrmUserEdit::chooseColor() {
    const QColor c = QColorDialog::getColor(colorFromWindows(color_), this);
    // Cancelling the chooser gives an invalid colour; the old one then stays and no edit is
    // recorded.
    if (!c.isValid()) return;
    // The stored number has red in its low byte, so pure red is 255, whereas the style sheet below
    // takes Qt's own colour name.
    color_ = colorToWindows(c);
    btColor->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
    changed();
}

UserEdit TfrmUserEdit::collect() const {
    UserEdit e;
    // Starting from the whole record keeps the values that have no widget, such as Number.
    e.row = row_;
    e.isNew = isNew_;
    e.row.UserName = edUserName->text();
    e.row.Name = edName->text();
    // The typed password travels apart from the record, whose own password value is left as it was
    // loaded.
    e.passwordEdit = edPassword->text();
    e.row.AccessLevel = seLevel->value();
    e.row.Coach = cbCoach->isChecked();
    e.row.MultBooking = cbMultBooking->isChecked();
    e.row.Color = color_;
    e.row.Department = cbDepartment->currentData().toInt();
    e.row.ClubTS = seClub->value();
    e.row.Email = edEmail->text();
    e.row.MinutesStep = cbMinutesStep->currentIndex();
    e.row.Columns = cbColumns->currentIndex();
    e.row.AstartTime = teStart->time();
    e.row.AEndTime = teEnd->time();
    e.row.AgendaAccess = cbAgendaAccess->currentIndex();
    e.row.Support = cbSupport->isChecked() ? 1 : 0;
    e.row.PasswordSupport = edPasswordSupport->text();
    e.supportCheckedAtOpen = supportAtOpen_;
    e.masterMode = masterMode_;
    // LeftAlign is not changed here; the box is handed on as a separate flag beside the mode.
    e.serviceUserBox = cbManagement->isChecked();
    // Starts from NoRightsString() and sets a '1' for each ticked line, so position 3 changes
    // character 2. Unticked positions, and those without a line in the list, stay as that string
    // has them.
    QString rights = NoRightsString();
    for (int i = 0; i < clbRights->count(); ++i)
        if (clbRights->item(i)->checkState() == Qt::Checked) rights[clbRights->item(i)->data(Qt::UserRole).toInt() - 1] = QLatin1Char('1');
    QString manage = NoRightsString();
    for (int i = 0; i < clbManage->count(); ++i)
        if (clbManage->item(i)->checkState() == Qt::Checked) manage[clbManage->item(i)->data(Qt::UserRole).toInt() - 1] = QLatin1Char('1');
    e.row.ManageItem = rights;
    e.row.ManageItem1 = manage;
    e.activitiesChanged = activitiesChanged_;
    // The full set of ticked groups is listed even when none was touched; activitiesChanged tells
    // the two cases apart.
    for (int i = 0; i < clbActivities->count(); ++i)
        if (clbActivities->item(i)->checkState() == Qt::Checked) e.activityGroups << clbActivities->item(i)->data(Qt::UserRole).toInt();
    return e;
}

void TfrmUserEdit::bbSaveClick() {
    // Declared outside the lambda, because the refusal checks below still need the result after
    // guarded() has returned.
    UserSaveResult r;
    // A save that fails keeps the editor open with what was typed.
    if (!guarded([&] { r = saveUser(data_, CurrentUser(), collect(), ws().ComputerNumber, serviceLogins().supportMarker,
                                    SecretStore::installation()); },
                 kMsgSaveFailed, lcUi()))
        return;
    // The save ran but was refused: the number selects the message, and the focus goes to the
    // field concerned, or stays where it is for None. The dialog remains open with its input.
    if (r.message) {
        ShowErrorMessage(r.message);
        switch (r.focus) {
        case UserField::UserName: edUserName->setFocus(); break;
        case UserField::Password: edPassword->setFocus(); break;
        case UserField::AccessLevel: seLevel->setFocus(); break;
        case UserField::Email: edEmail->setFocus(); break;
        case UserField::SupportPassword: edPasswordSupport->setFocus(); break;
        case UserField::Support: cbSupport->setFocus(); break;
        case UserField::None: break;
        }
        return;
    }
    // Set before the dialog closes, so the caller can read savedNumber() once exec() returns;
    // without a successful save it stays 0.
    savedNumber_ = r.number;
    accept();
}

}  // namespace vd
