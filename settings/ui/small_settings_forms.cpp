/*
 * Provides the small settings dialogs and the language dialog, and binds them to the menu
 * commands. TfrmSmallSettings builds its controls from a field table and files them by setting
 * key; showValues() and shownValues() carry values between those controls and a key-to-number map,
 * which is loaded at opening and saved by the Save key. TfrmIdentif adds the phone book rebuild to
 * that form. TfrmLang instead keeps a pending choice that each click replaces and OK saves.
 */
#include "settings/ui/small_settings_forms.h"

#include "core/base/languages.h"
#include "core/db/data_module.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/support_options.h"
#include "memberships/ui/mass_change_progress.h"
#include "members/phones.h"
#include "settings/general_settings.h"
#include "settings/settings_log.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCaptionCreatePhoneBook = 1555;
constexpr int kCaptionOk = 100;
// The language form puts this caption on its Cancel key as well.
constexpr int kCaptionClose = 31;
}  // namespace

// Creates one control for each field of the form, so a new setting needs a table row rather than
// code here. The values are loaded last, when the controls they go into exist.
TfrmSmallSettings::TfrmSmallSettings(TData& data, SmallSettingsForm form, QWidget* owner)
    : QDialog(owner), data_(data), form_(form) {
    const SmallSettingsFormInfo& info = smallSettingsFormInfo(form);
    setObjectName(QLatin1String(info.objectName));
    setWindowTitle(GetCaption(info.caption));
    auto* layout = new QVBoxLayout(this);
    for (const SmallSettingField& f : smallSettingFields(form)) {
        const QString key = QString::fromUtf8(f.key);
        if (f.kind == SmallControl::Check) {
            auto* box = new QCheckBox(GetCaption(f.caption), this);
            box->setObjectName(QLatin1String(f.control));
            layout->addWidget(box);
            controls_.insert(key, box);
            continue;
        }
        auto* box = new QGroupBox(GetCaption(f.caption), this);
        box->setObjectName(QLatin1String(f.control));
        auto* column = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        const std::vector<int>& items = postCodeFormatCaptions();
        // The button id is the index in postCodeFormatCaptions() and also the number loaded and
        // saved for the setting, so reordering that list changes the meaning of stored values.
        for (int i = 0; i < int(items.size()); ++i) {
            auto* rb = new QRadioButton(GetCaption(items[size_t(i)]), box);
            rb->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(f.control)).arg(i));
            group->addButton(rb, i);
            column->addWidget(rb);
        }
        layout->addWidget(box);
        // controls_ gets the surrounding box, which control() returns, while groups_ gets the
        // button group that knows the chosen id. Both use the same key, which is how shownValues()
        // gets from one to the other.
        controls_.insert(key, box);
        groups_.insert(key, group);
    }
    layout->addStretch();
    // The caller-identification form puts its phone-book button above the keys.
    const SaveCloseButtons keys = addSaveCloseRow(layout, this, kCaptionClose);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmSmallSettings::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    SmallSettingsValues values;
    // If loading fails, values stays empty and showValues() leaves the controls as they were
    // created.
    guarded([&] { values = LoadSmallSettings(form_); }, kMsgReadFailed, lcSettings());
    showValues(values);
}

// Gives nullptr for a key the form does not have, and the group box for a radio setting.
QWidget* TfrmSmallSettings::control(const QString& key) const { return controls_.value(key); }

// Keys without a control on this form are passed over, and a number without a matching radio
// button changes nothing.
void TfrmSmallSettings::showValues(const SmallSettingsValues& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (auto* box = qobject_cast<QCheckBox*>(controls_.value(it.key()))) box->setChecked(it.value() != 0);
        if (QButtonGroup* group = groups_.value(it.key())) {
            if (QAbstractButton* b = group->button(it.value())) b->setChecked(true);
        }
    }
}

// Check boxes come back as 0 or 1, so a loaded 2 shows as checked and is saved as 1. Radio
// settings give the id of the checked button, which QButtonGroup reports as -1 while none is
// checked.
SmallSettingsValues TfrmSmallSettings::shownValues() const {
    SmallSettingsValues out;
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        if (auto* box = qobject_cast<QCheckBox*>(it.value())) out.insert(it.key(), box->isChecked() ? 1 : 0);
        else if (QButtonGroup* group = groups_.value(it.key())) out.insert(it.key(), group->checkedId());
    }
    return out;
}

void TfrmSmallSettings::bbSaveClick() {
    bool saved = false;
    // There are two ways to fail: an error caught by guarded(), and a save that returns false and
    // needs its own message. Either way the form stays open with the entered values.
    if (!guarded([&] { saved = SaveSmallSettings(data_, form_, shownValues()); }, kMsgSaveFailed, lcSettings())) return;
    if (!saved) {
        ShowErrorMessage(kMsgGeneralSettingsNotWritten);
        return;
    }
    accept();
}

TfrmIdentif::TfrmIdentif(TData& data, QWidget* owner) : TfrmSmallSettings(data, SmallSettingsForm::CallerId, owner) {
    // The base constructor has already filled the layout with the boxes, the stretch and the key
    // row. With one box that makes three items, so count() - 2 is 1, the index of the stretch, and
    // the button goes in before it.
    btCreatephonebook = namedButton(this, "btCreatephonebook", GetCaption(kCaptionCreatePhoneBook));
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    // Before the stretch and the Save and Close keys; in the tab order after the boxes.
    layout->insertWidget(layout->count() - 2, btCreatephonebook);
    // The key must be one of the caller-identification form's fields, since the button is chained
    // behind that control. The second call then links the button to Save.
    setTabOrder(control(QStringLiteral("maintainPhonesDB")), btCreatephonebook);
    setTabOrder(btCreatephonebook, bbSave);
    connect(btCreatephonebook, &QPushButton::clicked, this, [this] { RunPhoneBookRebuild(data_, this); });
}

// The percentage goes straight into a progress of 100 steps, so 40 becomes step(40, 100). What
// step() returns is handed back to RebuildPhoneBook().
void RunPhoneBookRebuild(TData& data, QWidget* owner) {
    RunProgress progress(owner, GetCaption(kCaptionCreatePhoneBook), 100);
    guarded([&] { RebuildPhoneBook(data, [&](int, int percent) { return progress.step(percent, 100); }); }, kMsgSaveFailed,
            lcSettings());
}

TfrmLang::TfrmLang(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmLang"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    // The caption-number button has to be the last entry, because the last button is the one
    // hidden from ordinary users. The index also serves as the button id and as the argument of
    // ChooseLanguageButton().
    const std::vector<LanguageButton>& list = languageButtons();
    for (int i = 0; i < int(list.size()); ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(list[size_t(i)].text), this);
        rb->setObjectName(QLatin1String(list[size_t(i)].control));
        group->addButton(rb, i);
        layout->addWidget(rb);
        buttons.push_back(rb);
        // A click counts at once, also when the form is then cancelled.
        connect(rb, &QRadioButton::clicked, this, [this, i] {
            choice_ = ChooseLanguageButton(i);
            setCaptions();
        });
    }
    // The caption numbers are for translators and support.
    buttons.back()->setVisible(SeesSupportOptions(CurrentUser()));
    const DialogButtons keys = addOkCancelRow(layout, this, GetCaption(kCaptionOk));
    bbOK = keys.ok;
    bbCancel = keys.cancel;
    connect(bbOK, &QPushButton::clicked, this, &TfrmLang::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    setCaptions();
    ApplyLanguageCharset(this);
    // Checking a button by program emits no clicked signal, so preselecting one here does not
    // count as a choice by the user.
    activate();
}

void TfrmLang::setCaptions() {
    setWindowTitle(GetCaption(64));
    bbOK->setText(GetCaption(kCaptionOk));
    bbCancel->setText(GetCaption(kCaptionClose));
}

void TfrmLang::activate() {
    // A negative result means that no button matches the present state, and none is checked.
    const int at = LanguageButtonAtOpen(data_.UILanguage, ShowCaptionNumbers());
    if (at >= 0) buttons[size_t(at)]->setChecked(true);
    // OK without a click writes the switch as it stands.
    choice_ = {languageIndexOf(data_.UILanguage), ShowCaptionNumbers()};
}

void TfrmLang::bbOKClick() {
    bool saved = false;
    if (!guarded([&] { saved = SaveLanguageChoice(data_, choice_); }, kMsgSaveFailed, lcSettings())) return;
    if (!saved) {
        ShowErrorMessage(kMsgGeneralSettingsNotWritten);
        return;
    }
    // The main window is translated only after a successful save; until then a click changes the
    // captions of this form alone.
    TranslateMainForm();
    setCaptions();
    accept();
}

// The handlers keep a reference to the data and a pointer to the frame, so both must outlive them.
// Each command builds a fresh form, which lives until exec() returns and therefore loads the
// current values at every opening.
void SmallSettingsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    CommandTable& commands = context.commands;
    commands.setHandler(QStringLiteral("msPostCodes"), [&data, owner] { TfrmPostCodes(data, owner).exec(); });
    commands.setHandler(QStringLiteral("mstablesSet"), [&data, owner] { TfrmTablesSet(data, owner).exec(); });
    commands.setHandler(QStringLiteral("msMShip"), [&data, owner] { TfrmMShipSet(data, owner).exec(); });
    commands.setHandler(QStringLiteral("msIdentif"), [&data, owner] { TfrmIdentif(data, owner).exec(); });
    commands.setHandler(QStringLiteral("msLangs"), [&data, owner] { TfrmLang(data, owner).exec(); });
}

}  // namespace vd
