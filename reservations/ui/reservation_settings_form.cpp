/*
 * Builds a tabbed editor for the reservation settings out of the field table, with a last page for
 * the penalty product and two maintenance runs. The stored values are loaded once into the
 * widgets; collect() reads them back, and bbSaveClick() checks and stores them and closes the form
 * only on success. The maintenance buttons work on the data at once and do not depend on Save. The
 * frame module at the end registers the menu command that opens the form.
 */
#include "reservations/ui/reservation_settings_form.h"
#include "core/users/users.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"
#include "core/users/current_user.h"
#include "members/member_store.h"
#include "ledger/product_reads.h"
#include "core/db/data_module.h"
#include "ledger/pos_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vd {

namespace {

constexpr int kCapLoginsGiven = 6480;  // the list of the log-ins a run gave

// Both texts must equal the keys in the field table, because boxes_ is searched with them.
const QString kFreeAfter = QStringLiteral("FreebookingAfter");
const QString kFreeAfterAlways = QStringLiteral("FreebookingAfterAlways");

// The arguments fill the text's place markers in order: with {"3", "5"} the lowest-numbered marker
// becomes 3 and the next one 5.
void showMessage(int number, const QStringList& args = {}) {
    MessageBoxPlan plan = planInfoMessage(number);
    for (const QString& a : args) plan.text = plan.text.arg(a);
    ShowMessagePlan(plan);
}

// The label of a field the check names, for its message.
QString fieldCaption(const QString& key) {
    // The penalty count sits on the last page and is built by hand, so its caption is given here.
    // A key found nowhere is returned as it is, so the message still names the field.
    if (key == QLatin1String("PenaltyCnt")) return GetCaption(4012);
    for (const ReservationSettingField& f : reservationSettingFields())
        if (key == QLatin1String(f.key)) return GetCaption(f.caption);
    return key;
}

}  // namespace

TfrmReservSettings::TfrmReservSettings(TData& data, QWidget* owner, ReservationSettingsHooks hooks)
    : QDialog(owner), data_(data), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmReservSettings"));
    setWindowTitle(GetCaption(2308));
    auto* layout = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    layout->addWidget(pcPages, 1);

    ReservationSettingsEdit edit;
    guarded([&] { edit = LoadReservationSettings(data_); }, kMsgReadFailed, lcReservationSettings());

    // chain() links each control behind the one before it, beginning at the tabs, so the order of
    // the calls is the Tab order. A control added later has to be chained at its place on the
    // page.
    QWidget* lastControl = pcPages;
    auto chain = [&](QWidget* w) {
        setTabOrder(lastControl, w);
        lastControl = w;
    };
    // One page for each group, each in its own scroll area, so a long group stays reachable in a
    // low window.
    for (ReservationSettingGroup group : reservationSettingGroups()) {
        auto* scroll = new QScrollArea(pcPages);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field, not to the page
        auto* page = new QWidget(scroll);
        auto* form = new QFormLayout(page);
        // The numbers first, then the switches, as they are listed.
        for (bool flags : {false, true}) {
            for (const ReservationSettingField& f : reservationSettingFields()) {
                // The table is walked twice for each group. The first pass keeps the entries with
                // flag false, the second those with flag true; entries of other groups are skipped
                // in both.
                if (f.group != group || f.flag != flags) continue;
                const QString key = QLatin1String(f.key);
                if (f.flag) {
                    auto* cb = new QCheckBox(GetCaption(f.caption), page);
                    cb->setObjectName(key);
                    // value() yields false for a key that was not loaded, and an empty text for
                    // the number fields below.
                    cb->setChecked(edit.flags.value(key));
                    form->addRow(cb);
                    // The maps only refer to the widgets, which the page owns. Their keys are the
                    // setting keys that collect() writes back.
                    boxes_.insert(key, cb);
                    chain(cb);
                } else {
                    auto* ed = new QLineEdit(edit.numbers.value(key), page);
                    ed->setObjectName(key);
                    ed->setMaximumWidth(90);
                    auto* label = new QLabel(GetCaption(f.caption), page);
                    label->setBuddy(ed);
                    form->addRow(label, ed);
                    fields_.insert(key, ed);
                    chain(ed);
                }
            }
        }
        scroll->setWidget(page);
        pcPages->addTab(scroll, GetCaption(reservationSettingGroupCaption(group)));
    }
    // Ticking one free-booking-after box clears the other.
    for (const QString& key : {kFreeAfter, kFreeAfterAlways})
        if (QCheckBox* cb = boxes_.value(key))
            connect(cb, &QCheckBox::clicked, this, [this, key] { freeBookingAfterTicked(key); });

    // The penalty product and the maintenance buttons.
    auto* page = new QWidget(pcPages);
    auto* form = new QFormLayout(page);
    // The id is what gets saved; the read-only edit only shows the product's name. Both must
    // change together, as the choose and clear handlers do. 0 means no product.
    penaltyProductId_ = edit.penaltyProductId;
    edPenaltyProduct = new QLineEdit(page);
    edPenaltyProduct->setObjectName(QStringLiteral("edPenaltyProduct"));
    edPenaltyProduct->setReadOnly(true);
    if (penaltyProductId_ > 0)
        guarded([&] { edPenaltyProduct->setText(PickerProductName(data_, penaltyProductId_)); }, kMsgReadFailed,
                lcReservationSettings());
    btSelSubgroup = new QPushButton(GetCaption(4011), page);
    btSelSubgroup->setObjectName(QStringLiteral("btSelSubgroup"));
    btClearProduct = new QPushButton(GetCaption(2430), page);
    btClearProduct->setObjectName(QStringLiteral("btClearProduct"));
    auto* productRow = new QHBoxLayout;
    productRow->addWidget(edPenaltyProduct, 1);
    productRow->addWidget(btSelSubgroup);
    productRow->addWidget(btClearProduct);
    auto* lbProduct = new QLabel(GetCaption(4010), page);
    // The edit beside it is read-only, so the label's shortcut leads to the choose button instead.
    lbProduct->setBuddy(btSelSubgroup);
    form->addRow(lbProduct, productRow);
    edPenaltyCnt = new QLineEdit(edit.penaltyCount, page);
    edPenaltyCnt->setObjectName(QStringLiteral("edPenaltyCnt"));
    edPenaltyCnt->setMaximumWidth(90);
    auto* lbCount = new QLabel(GetCaption(4012), page);
    lbCount->setBuddy(edPenaltyCnt);
    form->addRow(lbCount, edPenaltyCnt);
    btUser = new QPushButton(GetCaption(4008), page);
    btUser->setObjectName(QStringLiteral("btUser"));
    btCorrect = new QPushButton(GetCaption(4009), page);
    btCorrect->setObjectName(QStringLiteral("btCorrect"));
    // Only greys out the buttons. Both handlers ask for the right again when clicked, so they do
    // not rely on the state found when the form opened.
    const bool maintenance = MayRunReservationMaintenance(CurrentUser());
    btUser->setEnabled(maintenance);
    btCorrect->setEnabled(maintenance);
    form->addRow(btUser);
    form->addRow(btCorrect);
    lbWait = new QLabel(GetCaption(4013), page);
    lbWait->setObjectName(QStringLiteral("lbWait"));
    // Appears only while btUserClick() is running.
    lbWait->hide();
    form->addRow(lbWait);
    pcPages->addTab(page, GetCaption(4015));
    for (QWidget* w : std::initializer_list<QWidget*>{edPenaltyProduct, btSelSubgroup, btClearProduct, edPenaltyCnt, btUser, btCorrect})
        chain(w);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    chain(bbSave);
    chain(bbClose);

    connect(bbSave, &QPushButton::clicked, this, [this] { bbSaveClick(); });
    // Closing drops the entries without asking; a maintenance run already made is not undone by
    // it.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btSelSubgroup, &QPushButton::clicked, this, [this] { btSelSubgroupClick(); });
    connect(btClearProduct, &QPushButton::clicked, this, [this] { btClearProductClick(); });
    connect(btUser, &QPushButton::clicked, this, [this] { btUserClick(); });
    connect(btCorrect, &QPushButton::clicked, this, [this] { btCorrectClick(); });

    ApplyLanguageCharset(this);
    // Wide enough that every page's tab shows without scroll arrows, within the screen.
    int width = std::max(980, pcPages->tabBar()->sizeHint().width() + 2 * layout->contentsMargins().left() + 8);
    // The screen has the last word on the width: if the tabs need 1126 pixels and the screen
    // offers 1024, the form becomes 1024 wide and the tab bar scrolls.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) width = std::min(width, screen->availableGeometry().width());
    resize(width, 600);
    // On a narrow screen the tab bar scrolls; its arrows stay out of the Tab walk (Ctrl+Tab pages).
    for (QToolButton* arrow : pcPages->tabBar()->findChildren<QToolButton*>()) arrow->setFocusPolicy(Qt::NoFocus);
}

// The one place where the widgets are turned back into settings. Numbers stay as typed text,
// because CheckReservationSettings() judges them. The penalty product and count are added
// separately, since they are not in the two maps.
ReservationSettingsEdit TfrmReservSettings::collect() const {
    ReservationSettingsEdit edit;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) edit.flags.insert(it.key(), it.value()->isChecked());
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) edit.numbers.insert(it.key(), it.value()->text());
    edit.penaltyProductId = penaltyProductId_;
    edit.penaltyCount = edPenaltyCnt->text();
    return edit;
}

// The rule is applied to a collected copy and only the two boxes are written back, so other
// unsaved entries stay as they are. setChecked() does not emit clicked, the signal this handler is
// connected to, so it does not call itself again.
void TfrmReservSettings::freeBookingAfterTicked(const QString& key) {
    ReservationSettingsEdit edit = collect();
    TickFreeBookingAfter(edit, key);
    for (const QString& k : {kFreeAfter, kFreeAfterAlways})
        if (QCheckBox* cb = boxes_.value(k)) cb->setChecked(edit.flags.value(k));
}

// Checks first and writes only if all is in order. A refused field, a failed save and a refusal by
// the store each leave the form open with the entries in it.
void TfrmReservSettings::bbSaveClick() {
    const ReservationSettingsCheck checked = CheckReservationSettings(collect());
    if (!checked.ok()) {
        // The penalty count is not in fields_, so it is matched by name. For a key without an edit
        // the result is null, and then only the message appears.
        QWidget* bad = checked.field == QLatin1String("PenaltyCnt") ? edPenaltyCnt : fields_.value(checked.field);
        MessageBoxPlan plan = planErrorMessage(checked.message);
        plan.text = plan.text.arg(fieldCaption(checked.field));
        ShowMessagePlan(plan);
        if (bad) {
            // Finds the page that contains the field and brings it to the front before focusing,
            // since a field on a hidden page could not show the cursor.
            for (int i = 0; i < pcPages->count(); ++i)
                if (pcPages->widget(i)->isAncestorOf(bad)) pcPages->setCurrentIndex(i);
            bad->setFocus();
        }
        return;
    }
    // The stored value shows: a horizon above the limit becomes the limit.
    for (auto it = checked.numbers.cbegin(); it != checked.numbers.cend(); ++it)
        if (QLineEdit* ed = fields_.value(it.key());
            ed && ed->text().trimmed() != QString::number(it.value()) && it.key() == QLatin1String("MaxResDays"))
            ed->setText(QString::number(it.value()));
    int message = 0;
    // Failure comes in two forms: guarded() returns false when the save broke off, and a message
    // number other than 0 means the save was refused with a reason to show.
    if (!guarded([&] { message = SaveReservationSettings(data_, checked, hooks_); }, kMsgSaveFailed,
                 lcReservationSettings()))
        return;
    if (message != 0) {
        ShowErrorMessage(message);
        return;
    }
    accept();
}

void TfrmReservSettings::btSelSubgroupClick() {
    // The chooser is a hook filled from elsewhere and may be empty, which is tested before the
    // call.
    const auto& choose = data_.hooks().get<PosDialogHooks>().chooseProduct;
    if (!choose) {
        ShowInfoMessage(501);  // the product chooser is not part of this version
        return;
    }
    const std::optional<ChosenProduct> chosen = choose(data_, this, ProductChoiceFlags{});
    // No choice keeps the product that was there.
    if (!chosen) return;
    // Changes only the form; the product is stored with Save.
    penaltyProductId_ = chosen->id;
    edPenaltyProduct->setText(chosen->name);
}

void TfrmReservSettings::btClearProductClick() {
    // 0 is collected as "no product" and takes effect with Save.
    penaltyProductId_ = 0;
    edPenaltyProduct->clear();
}

void TfrmReservSettings::btCorrectClick() {
    if (!MayRunReservationMaintenance(CurrentUser())) {
        ShowErrorMessage(kMsgNoMaintenanceRight);
        return;
    }
    // Any other answer ends here, before anything has been changed.
    if (ConfirmDeleteMessage(kMsgConfirmCorrectBookings) != 6) return;
    std::optional<CorrectedBookings> done;
    // Override cursors are stacked, so this one needs exactly one restore. guarded() comes back on
    // failure too, so the restore below is reached either way.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = guarded([&] { done = CorrectBookingsOfMissingResources(data_, CurrentUser(), QDate::currentDate()); },
                            kMsgSaveFailed, lcReservationSettings());
    QApplication::restoreOverrideCursor();
    // With 3 time slots and 5 booking lines the message gets 3 and 5 in that order. After a
    // failure there is no result to report.
    if (ok && done) showMessage(kMsgBookingsCorrected, {QString::number(done->timeSlots), QString::number(done->bookingLines)});
}

// Runs in the window's own thread, with the progress dialog kept alive by the callback. The right
// is tested and the question asked before the dialog appears.
void TfrmReservSettings::btUserClick() {
    if (!MayRunReservationMaintenance(CurrentUser())) {
        ShowErrorMessage(kMsgNoMaintenanceRight);
        return;
    }
    if (ConfirmMessage(kMsgConfirmAssignLogins) != 6) return;
    lbWait->show();
    QProgressDialog progress(GetCaption(4014), GetCaption(31), 0, 100, this);
    progress.setObjectName(QStringLiteral("pdLogins"));
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog at once; by default Qt waits to see whether the work takes long enough.
    progress.setMinimumDuration(0);
    std::optional<AssignedLogins> done;
    MemberStore store(data_);
    const bool ok = guarded([&] {
        // Called as the run advances; returning false once Cancel was pressed tells it to stop.
        done = AssignMissingOnlineLogins(data_, store, CurrentUser(), [&](int i, int total) {
            // A range of 0 to 0 would turn the bar into a busy indicator, so with nobody to handle
            // the maximum becomes 1.
            progress.setMaximum(total > 0 ? total : 1);
            progress.setValue(i);
            // The run holds the event loop, so without this the Cancel click would not arrive and
            // the bar would not be repainted.
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    }, kMsgSaveFailed, lcReservationSettings());
    progress.close();
    lbWait->hide();
    if (ok && done) showMessage(kMsgLoginsAssigned, {QString::number(done->members)});
    // The initial passwords exist in the clear only now: listed once, to print for the members.
    if (ok && done && !done->drawn.empty()) {
        TableReport list;
        list.title = GetCaption(kCapLoginsGiven);
        list.headers = {GetCaption(83), GetCaption(378), GetCaption(122), GetCaption(123)};
        // The four cells must keep the order of the headers above: number, name, user name,
        // password.
        for (const DrawnLogin& l : done->drawn) list.rows.push_back({QString::number(l.number), l.name, l.userName, l.password});
        PreviewTableReport(list, QStringLiteral("OnlineLoginsGiven"), this);
    }
}

// The handler keeps a reference to the data and a pointer to the frame, so both must live as long
// as the command can be run.
void ReservationSettingsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("ressettings1"), [&data, owner] {
        // The support site gets the changed ini text.
        ReservationSettingsHooks hooks;
        hooks.queueComputerUpload = [&data] { QueueComputerUpload(data, true); };
        // A new form each time the command runs, so it opens with the stored values and not with
        // entries dropped earlier.
        TfrmReservSettings form(data, owner, hooks);
        form.exec();
    });
}

}  // namespace vd
