/*
 * Implements two settings dialogs and the menu commands that open them. TfrmGSModules builds its
 * switches from a field table and writes them together on Save; closing it otherwise discards the
 * edits. TfrmMasterSet has no way to discard: its Close button and the dialog's own reject both
 * run bbCloseClick, which checks, stores and only then closes. That form also writes one switch at
 * each click, and starts the move of inactive members to prospects with a confirmation and
 * progress hooks.
 */
#include "settings/ui/module_settings_form.h"

#include "core/frame/app_context.h"
#include "core/db/data_module.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/ui/users_list.h"
#include "settings/inactive_members.h"
#include "settings/settings_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

namespace vd {

namespace {
constexpr int kCaptionClose = 92;
constexpr int kCaptionModules = 824;
constexpr int kCaptionFree = 827;
constexpr int kCaptionMasterSettings = 2307;
constexpr int kCaptionPort = 6720;
constexpr int kCaptionNotShowSpecial = 6722;
constexpr int kCaptionCardlimits = 6727;
constexpr int kCaptionLastEndDate = 6728;
constexpr int kCaptionProspects = 6729;
constexpr int kCaptionUsers = 6730;
constexpr int kMsgMoveInactiveMembers = 7260;  // %1 members, %2 the day
constexpr int kMsgClientsCopiedOut = 7261;     // %1
constexpr int kMsgClientsCopiedOutStayed = 7262;  // %1 moved, %2 stayed
constexpr int kMsgCardLimitDigits = 7263;

// The switches are stored as text. Loading compares with "1" exactly, so a stored text other than
// "1" shows as off and is written back as "0".
QString textOf(QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

// ---- TfrmGSModules ---------------------------------------------------------------------------

TfrmGSModules::TfrmGSModules(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGSModules"));
    setWindowTitle(GetCaption(kCaptionModules));
    auto* layout = new QVBoxLayout(this);
    auto* modules = new QGridLayout;
    gbFree = new QGroupBox(GetCaption(kCaptionFree), this);
    gbFree->setObjectName(QStringLiteral("gbFree"));
    auto* free = new QGridLayout(gbFree);
    int row = 0;
    int freeRow = 0;
    // One pass over the table sorts each field into one of three places: the number field, a
    // module switch on the dialog itself, or a switch in the gbFree group. Row counters are kept
    // separately for the two grids.
    for (const ModuleSettingField& f : moduleSettingFields()) {
        const QString key = QString::fromUtf8(f.key);
        const QString text = moduleSettingText(ws(), f);
        // The number field gets an edit box instead of a switch. bbSaveClick reads edPDAPort
        // directly, so the table must contain this field.
        if (f.isNumber()) {
            edPDAPort = new QLineEdit(text, this);
            edPDAPort->setObjectName(QString::fromUtf8(f.control));
            auto* label = new QLabel(GetCaption(f.caption), this);
            label->setBuddy(edPDAPort);
            modules->addWidget(label, row, 0);
            modules->addWidget(edPDAPort, row++, 1);
            continue;
        }
        const bool isModule = key.startsWith(QLatin1String("ModesVis"));
        auto* box = new QCheckBox(f.caption > 0 ? GetCaption(f.caption) : QString(), isModule ? static_cast<QWidget*>(this) : gbFree);
        box->setObjectName(QString::fromUtf8(f.control));
        box->setChecked(text == QLatin1String("1"));
        // Entered before the test for hidden fields, so a hidden switch is still written on Save,
        // with the state it was loaded with.
        switches_.insert(key, box);
        if (!f.shown) {
            box->hide();
            continue;
        }
        // A module switch spans both columns, since the number field's row uses one for its label
        // and one for its box. The free switches run two to a row: the third has freeRow 2 and
        // goes to row 1, column 0.
        if (isModule) modules->addWidget(box, row++, 0, 1, 2);
        else free->addWidget(box, freeRow / 2, freeRow % 2), ++freeRow;
    }
    layout->addLayout(modules);
    layout->addWidget(gbFree);
    const SaveCloseButtons keys = addSaveCloseRow(layout, this, kCaptionClose);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmGSModules::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    // persDataClick uses this switch without a check, so it is connected and called only when the
    // switch exists. The direct call applies the rule to the values just loaded.
    if (QCheckBox* persData = switchOf(QStringLiteral("PersData"))) {
        connect(persData, &QCheckBox::toggled, this, [this] { persDataClick(); });
        persDataClick();
    }
}

// Inscriptions and Visitors depend on PersData. Switching it off clears and disables both;
// switching it on enables them but does not bring back their earlier ticks. As this also runs on
// opening, a stored "1" under a PersData that is off shows as unticked and is saved as "0".
void TfrmGSModules::persDataClick() {
    const bool on = switchOf(QStringLiteral("PersData"))->isChecked();
    for (const char* key : {"Inscriptions", "Visitors"}) {
        QCheckBox* box = switchOf(QString::fromLatin1(key));
        if (!box) continue;
        if (!on) box->setChecked(false);
        box->setEnabled(on);
    }
}

void TfrmGSModules::bbSaveClick() {
    ModuleSettingValues values;
    // Covers the hidden and the disabled switches too, as both kinds are in switches_.
    for (auto it = switches_.cbegin(); it != switches_.cend(); ++it) values.insert(it.key(), textOf(it.value()));
    values.insert(QStringLiteral("PDAPOrt"), edPDAPort->text());
    if (!SaveModuleSettings(moduleSettingFields(), values)) {
        ShowErrorMessage(kMsgSaveFailed);
        return;
    }
    accept();
}

// ---- TfrmMasterSet ---------------------------------------------------------------------------

QCheckBox* TfrmMasterSet::masterSwitch(const ModuleSettingField& field) {
    auto* box = new QCheckBox(GetCaption(field.caption), this);
    box->setObjectName(QString::fromUtf8(field.control));
    box->setChecked(moduleSettingText(ws(), field) == QLatin1String("1"));
    return box;
}

// The clock can be passed in; an empty function falls back to the current time. It gives the first
// date shown and the moment handed to the move of inactive members.
TfrmMasterSet::TfrmMasterSet(TData& data, QWidget* parent, std::function<QDateTime()> now)
    : QDialog(parent), data_(data), now_(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("frmMasterSet"));
    setWindowTitle(GetCaption(kCaptionMasterSettings));
    guarded([&] { registration_ = LoadMasterRegistration(data_); }, kMsgSaveFailed, lcSettings());
    auto* layout = new QVBoxLayout(this);
    chbS7 = new QCheckBox(GetCaption(kCaptionNotShowSpecial), this);
    chbS7->setObjectName(QStringLiteral("chbS7"));
    chbS7->setChecked(registration_.S7);
    layout->addWidget(chbS7);
    // The boxes are tied to the table by position: entries 0, 1 and 2 must stay KRB, Quikfit and
    // mode 10, because bbCloseClick saves these boxes under fixed keys. A reordered table would
    // show one setting and save it as another.
    const std::vector<ModuleSettingField>& fields = masterSettingFields();
    chbKRB = masterSwitch(fields[0]);
    chbQuikfit = masterSwitch(fields[1]);
    chbMode10 = masterSwitch(fields[2]);
    chbBodygegevens = masterSwitch(bodyDataSettingField());
    for (QCheckBox* b : {chbKRB, chbQuikfit, chbMode10, chbBodygegevens}) layout->addWidget(b);
    // The body-data switch is written at each click.
    connect(chbBodygegevens, &QCheckBox::clicked, this, [this](bool on) {
        // The signal is clicked and not toggled, so only the user's own clicks write. If the write
        // fails, the box goes back to the value in the settings. As this switch is stored here,
        // bbCloseClick leaves it out.
        if (!StoreBodyDataSwitch(on)) {
            ShowErrorMessage(kMsgSaveFailed);
            const QSignalBlocker block(chbBodygegevens);
            chbBodygegevens->setChecked(ws().Bodygegevens);
        }
    });

    gbCardlimits = new QGroupBox(GetCaption(kCaptionCardlimits), this);
    gbCardlimits->setObjectName(QStringLiteral("gbCardlimits"));
    auto* limits = new QVBoxLayout(gbCardlimits);
    // Lets the user type up to 24 digits or leave the field empty. It filters typing only: the
    // stored text is put in before the validator is set, which is why bbCloseClick checks both
    // fields again.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,24}")), this);
    edL1 = new QLineEdit(registration_.L1, gbCardlimits);
    edL1->setObjectName(QStringLiteral("edL1"));
    edL2 = new QLineEdit(registration_.L2, gbCardlimits);
    edL2->setObjectName(QStringLiteral("edL2"));
    for (QLineEdit* e : {edL1, edL2}) {
        e->setMaxLength(24);
        e->setValidator(digits);
        limits->addWidget(e);
    }
    layout->addWidget(gbCardlimits);

    auto* removal = new QHBoxLayout;
    lbEndDate = new QLabel(GetCaption(kCaptionLastEndDate), this);
    lbEndDate->setObjectName(QStringLiteral("lbEndDate"));
    dtpEndDate = new QDateEdit(now_().date(), this);
    dtpEndDate->setObjectName(QStringLiteral("dtpEndDate"));
    dtpEndDate->setCalendarPopup(true);
    lbEndDate->setBuddy(dtpEndDate);
    btProspects = new QPushButton(GetCaption(kCaptionProspects), this);
    btProspects->setObjectName(QStringLiteral("btProspects"));
    removal->addWidget(lbEndDate);
    removal->addWidget(dtpEndDate);
    removal->addWidget(btProspects);
    layout->addLayout(removal);
    pbProspects = new QProgressBar(this);
    pbProspects->setObjectName(QStringLiteral("pbProspects"));
    // The bar counts in percent, as the progress hook below reports it.
    pbProspects->setRange(0, 100);
    pbProspects->setValue(0);
    layout->addWidget(pbProspects);

    auto* buttons = new QHBoxLayout;
    btUsers = new QPushButton(GetCaption(kCaptionUsers), this);
    btUsers->setObjectName(QStringLiteral("btUsers"));
    bbClose = new QPushButton(GetCaption(kCaptionClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // Enter in one of the fields presses Close, and so stores the form.
    bbClose->setDefault(true);
    buttons->addWidget(btUsers);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    connect(btProspects, &QPushButton::clicked, this, &TfrmMasterSet::btProspectsClick);
    connect(btUsers, &QPushButton::clicked, this, &TfrmMasterSet::btUsersClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmMasterSet::bbCloseClick);
    setTabOrder(chbS7, chbKRB);
    setTabOrder(chbKRB, chbQuikfit);
    setTabOrder(chbQuikfit, chbMode10);
    setTabOrder(chbMode10, chbBodygegevens);
    setTabOrder(chbBodygegevens, edL1);
    setTabOrder(edL1, edL2);
    setTabOrder(edL2, dtpEndDate);
    setTabOrder(dtpEndDate, btProspects);
    setTabOrder(btProspects, btUsers);
    setTabOrder(btUsers, bbClose);
}

// Stores the form in steps and closes after the last. Any failure returns early with the dialog
// still open and stored_ still false, so the next Close runs all the steps again, including those
// that had succeeded.
void TfrmMasterSet::bbCloseClick() {
    // Once everything is stored, a further call only closes and does not write a second time.
    if (stored_) return QDialog::reject();
    // Both limits are checked before anything is written; the first bad one gets the focus.
    for (QLineEdit* e : {edL1, edL2})
        if (!CardLimitValid(e->text())) {
            ShowErrorMessage(kMsgCardLimitDigits);
            e->setFocus();
            return;
        }
    const ModuleSettingValues values{{QStringLiteral("KRB"), textOf(chbKRB)},
                                     {QStringLiteral("`Quikfit"), textOf(chbQuikfit)},
                                     {QStringLiteral("ModesVis10"), textOf(chbMode10)}};
    if (!SaveModuleSettings(masterSettingFields(), values)) {
        ShowErrorMessage(kMsgSaveFailed);
        return;
    }
    // The federation functions follow the switch at once, as the login sets them.
    data_.FederationModule = ws().KRB;
    // Edits a copy of what was loaded, so fields this form does not show go back unchanged.
    // registration_ takes the copy only after the store has succeeded.
    MasterRegistration edited = registration_;
    edited.S7 = chbS7->isChecked();
    edited.L1 = edL1->text();
    edited.L2 = edL2->text();
    if (!guarded([&] { StoreMasterRegistration(data_, edited); }, kMsgSaveFailed, lcSettings())) return;
    registration_ = edited;
    stored_ = true;
    // Names the base class on purpose: a plain reject() would call the override below, which comes
    // back here.
    QDialog::reject();
}

// QDialog sends Escape and the window's close button through reject, so leaving that way checks
// and stores just as the Close button does.
void TfrmMasterSet::reject() { bbCloseClick(); }

void TfrmMasterSet::btProspectsClick() {
    // Read once, so the day in the question and the day used for the move are the same even if the
    // field changes.
    const QDate lastEnd = dtpEndDate->date();
    QProgressDialog progress(GetCaption(kCaptionProspects), GetCaption(kCaptionClose), 0, 100, this);
    progress.setObjectName(QStringLiteral("ProspectsProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog without Qt's usual waiting time.
    progress.setMinimumDuration(0);
    // By default the dialog resets and hides itself on reaching its maximum; with both settings
    // off it stays up at 100 percent.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    InactiveMembersHooks hooks;
    hooks.confirm = [lastEnd](int count) {
        MessageBoxPlan plan = planConfirmMessage(kMsgMoveInactiveMembers);
        // Makes No the default answer, so a stray Enter does not start the move.
        plan.defaultNo = true;
        // The first arg fills %1 with the count, the second fills %2 with the day in the user's
        // short date format.
        plan.text = plan.text.arg(count).arg(QLocale().toString(lastEnd, QLocale::ShortFormat));
        return ShowMessagePlan(plan) == mrYes;
    };
    hooks.progress = [this, &progress](int done, int total) {
        // The 100.0 makes the division a floating one, and the result is rounded: 1 of 8 is 12.5
        // and shows as 13. A total of 0 counts as finished, which also avoids dividing by zero.
        const int percent = total > 0 ? int(std::lround(done * 100.0 / total)) : 100;
        pbProspects->setValue(percent);
        progress.setValue(percent);
        // The move runs on the interface thread, so events must be handled here for the bars to
        // repaint and for a click on the cancel button to be noticed. The hook then returns false
        // to report the cancel.
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    // Clears what an earlier run in the same dialog left on the bar.
    pbProspects->setValue(0);
    InactiveMembersResult result;
    const bool ran = guarded([&] { result = MoveInactiveMembersToProspects(data_, lastEnd, hooks, now_()); }, kMsgSaveFailed, lcSettings());
    progress.reset();
    // Ends without a summary if the run failed or the user said no to the question. With no member
    // selected the summary still appears, so the click always gets an answer.
    if (!ran || (result.selected > 0 && !result.confirmed)) return;
    MessageBoxPlan plan = planInfoMessage(result.stayed > 0 ? kMsgClientsCopiedOutStayed : kMsgClientsCopiedOut);
    // Only the text for members who stayed has a second marker, so the second arg is applied in
    // that case alone.
    plan.text = result.stayed > 0 ? plan.text.arg(result.moved).arg(result.stayed) : plan.text.arg(result.moved);
    ShowMessagePlan(plan);
}

void TfrmMasterSet::btUsersClick() {
    TfrmUsers users(data_, this, true, false, 2);
    users.exec();
}

// ---- the settings menu -----------------------------------------------------------------------

void ModuleSettingsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    // Bound to the context's own object, not to a local copy, so the mAdmin handler can use it
    // after this method has returned.
    TData& data = context.data;
    TfrmMain* owner = &frame;
    // The main window applies the switches after each form (its commands' after-steps).
    context.commands.setHandler(QStringLiteral("gsModules"), [owner] {
        TfrmGSModules form(owner);
        form.exec();
    });
    // A new form for each call, so it loads the registration and the settings as they are at that
    // moment.
    context.commands.setHandler(QStringLiteral("mAdmin"), [&data, owner] {
        TfrmMasterSet form(data, owner);
        form.exec();
    });
}

}  // namespace vd
