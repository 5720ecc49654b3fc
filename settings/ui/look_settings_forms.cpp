/*
 * Builds two modal settings dialogs whose controls come from a table of fields looked up by form,
 * kind and slot. Each constructor loads the stored values into the widgets, shownValues turns the
 * widgets back into a map from key to value, and the OK or Save handler passes that map to
 * SaveLookSettings and closes only when it succeeds. Until then edits live in the widgets and, for
 * colours, in the colors_ map. The frame module at the end ties both dialogs to menu commands and
 * builds a new dialog for each call.
 */
#include "settings/ui/look_settings_forms.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "platform/sound_player.h"
#include "settings/general_settings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCaptionSounds = 303;
constexpr int kCaptionBrowse = 305;
constexpr int kCaptionPlay = 306;
constexpr int kCaptionCancel = 31;
constexpr int kCaptionOk = 100;
constexpr int kCaptionColors = 1523;
constexpr int kCaptionClose = 92;
constexpr int kCaptionCheckinScreen = 828;
constexpr int kCaptionReservationScreen = 952;
constexpr int kCaptionFonts = 645;
constexpr int kCaptionSize = 647;
constexpr int kCaptionFontColor = 648;

// Linear search for the one table row with this form, kind and slot; null when there is none. The
// callers here use the result without a check, so the table must hold a Check for sound slots 0 to
// 8, a SoundFile for 1 to 8, and a SizeList and ColorPanel for colour pairs 1 to 5.
const LookSettingField* fieldOf(LookSettingsForm form, LookControl kind, int slot) {
    for (const LookSettingField& f : lookSettingFields())
        if (f.form == form && f.kind == kind && f.slot == slot) return &f;
    return nullptr;
}
}  // namespace

// ---- Sounds

TfrmSoundSet::TfrmSoundSet(QWidget* owner) : QDialog(owner), player_(std::make_unique<FileSoundPlayer>()) {
    setObjectName(QStringLiteral("frmSoundSet"));
    setWindowTitle(GetCaption(kCaptionSounds));
    // Default picker, held in a replaceable function. Cancel and an empty selection both come back
    // as an empty string, which browseClick takes as "keep the old name".
    chooseFile = [](QWidget* parent, const QString& folder, const QString& filter) {
        QFileDialog dialog(parent, QString(), folder, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("wav"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front() : QString();
    };
    const LookSettingsValues values = LoadLookSettings(LookSettingsForm::Sounds, ws());
    auto* layout = new QVBoxLayout(this);
    // Slot 0 is a lone switch with no sound file, so it is built apart from the loop over the
    // eight slots that have both.
    const LookSettingField* card = fieldOf(LookSettingsForm::Sounds, LookControl::Check, 0);
    chbSCinstall = new QCheckBox(GetCaption(card->caption), this);
    chbSCinstall->setObjectName(QLatin1String(card->control));
    chbSCinstall->setChecked(values.value(QLatin1String(card->key)).toBool());
    layout->addWidget(chbSCinstall);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The tab chain starts at the lone switch; the loop then hangs each slot's box, field, browse
    // and play button behind the one before.
    QWidget* previous = chbSCinstall;
    for (int slot = 1; slot <= 8; ++slot) {
        const LookSettingField* sw = fieldOf(LookSettingsForm::Sounds, LookControl::Check, slot);
        const LookSettingField* file = fieldOf(LookSettingsForm::Sounds, LookControl::SoundFile, slot);
        auto* outer = new QGroupBox(GetCaption(sw->caption), this);
        outer->setObjectName(QStringLiteral("GroupBox%1").arg(slot));
        auto* row = new QHBoxLayout(outer);
        // The box is a child of the outer group, not of the inner one. enableSlot disables the
        // whole inner group, and a box inside it could not be clicked to switch the slot on again.
        auto* box = new QCheckBox(outer);
        box->setObjectName(QLatin1String(sw->control));
        box->setChecked(values.value(QLatin1String(sw->key)).toBool());
        row->addWidget(box);
        // What the switch enables: the file field and its two keys.
        auto* group = new QGroupBox(outer);
        group->setObjectName(QStringLiteral("gbSound%1").arg(slot));
        group->setFlat(true);
        auto* inner = new QHBoxLayout(group);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* ed = new QLineEdit(group);
        ed->setObjectName(QLatin1String(file->control));
        ed->setText(values.value(QLatin1String(file->key)).toString());
        ed->setMinimumWidth(180);  // a file's name must be readable
        auto* find = new QPushButton(GetCaption(kCaptionBrowse), group);
        find->setObjectName(QStringLiteral("btBrowse%1").arg(slot));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a file
        // field could then press Browse or Play instead of OK.
        find->setAutoDefault(false);
        auto* play = new QPushButton(GetCaption(kCaptionPlay), group);
        play->setObjectName(QStringLiteral("btPlay%1").arg(slot));
        play->setAutoDefault(false);
        inner->addWidget(ed, 1);
        inner->addWidget(find);
        inner->addWidget(play);
        row->addWidget(group, 1);
        // Fills four rows down, then the second column: slot 4 lands in row 3, column 0, slot 5 in
        // row 0, column 1, and slot 8 in row 3, column 1.
        grid->addWidget(outer, (slot - 1) % 4, (slot - 1) / 4);
        // The five vectors grow in step, so slot n is at index n - 1 in each. They must be filled
        // before enableSlot below, which indexes switches and groups for this same slot.
        switches.push_back(box);
        groups.push_back(group);
        files.push_back(ed);
        browse.push_back(find);
        playKeys.push_back(play);
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(ed), static_cast<QWidget*>(find), static_cast<QWidget*>(play)}) {
            setTabOrder(previous, w);
            previous = w;
        }
        // Connected after setChecked, so loading the stored state fires nothing; the direct
        // enableSlot call below sets the group's first state instead. The slot number is captured
        // by value because the loop variable is gone when the signal comes.
        connect(box, &QCheckBox::toggled, this, [this, slot] { enableSlot(slot); });
        connect(find, &QPushButton::clicked, this, [this, slot] { browseClick(slot); });
        connect(play, &QPushButton::clicked, this, [this, slot] { playClick(slot); });
        enableSlot(slot);
    }
    const DialogButtons keys = addOkCancelRow(layout, this, GetCaption(kCaptionOk));
    bbOK = keys.ok;
    bbCancel = keys.cancel;
    bbCancel->setText(GetCaption(kCaptionCancel));
    setTabOrder(previous, bbOK);
    setTabOrder(bbOK, bbCancel);
    connect(bbOK, &QPushButton::clicked, this, &TfrmSoundSet::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

// Defined here and not in the header, because the header only forward-declares FileSoundPlayer and
// unique_ptr needs the complete type to delete it.
TfrmSoundSet::~TfrmSoundSet() = default;

// Slots count from 1 and the vectors from 0, hence the - 1 here and in the other slot methods; a
// slot outside 1 to 8 would index out of bounds.
void TfrmSoundSet::enableSlot(int slot) {
    // The file name stays when the switch goes off, and is saved.
    groups[size_t(slot - 1)]->setEnabled(switches[size_t(slot - 1)]->isChecked());
}

void TfrmSoundSet::browseClick(int slot) {
    // Calling an empty std::function throws, so a cleared picker makes the click do nothing.
    if (!chooseFile) return;
    const QString file = chooseFile(this, soundBrowseFolder(), soundFileFilter());
    if (!file.isEmpty()) files[size_t(slot - 1)]->setText(file);
}

// Plays the text now in the field, saved or not. The switch is not looked at: the button is
// disabled when the slot is off, but a direct call still plays.
bool TfrmSoundSet::playClick(int slot) { return player_->playFile(files[size_t(slot - 1)]->text()); }

// Builds the map from nothing but the controls: one entry for the lone switch, then a switch and a
// file name for each of the eight slots, 17 inserts in all. The keys come from the same table rows
// the constructor read, so loading and saving agree.
LookSettingsValues TfrmSoundSet::shownValues() const {
    LookSettingsValues out;
    out.insert(QString::fromUtf8(fieldOf(LookSettingsForm::Sounds, LookControl::Check, 0)->key), chbSCinstall->isChecked());
    for (int slot = 1; slot <= 8; ++slot) {
        out.insert(QString::fromUtf8(fieldOf(LookSettingsForm::Sounds, LookControl::Check, slot)->key), switches[size_t(slot - 1)]->isChecked());
        out.insert(QString::fromUtf8(fieldOf(LookSettingsForm::Sounds, LookControl::SoundFile, slot)->key), files[size_t(slot - 1)]->text());
    }
    return out;
}

void TfrmSoundSet::bbOKClick() {
    // A failed write leaves the dialog open with the edits in place, so the user can try again or
    // cancel.
    if (!SaveLookSettings(LookSettingsForm::Sounds, shownValues())) {
        ShowErrorMessage(kMsgGeneralSettingsNotWritten);
        return;
    }
    accept();
}

// ---- Client-screen colours

TfrmcliColors::TfrmcliColors(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmcliColors"));
    setWindowTitle(GetCaption(kCaptionColors));
    // QColorDialog::getColor returns an invalid colour on Cancel, which colorClick tests for.
    chooseColor = [](const QColor& shown, QWidget* parent) { return QColorDialog::getColor(shown, parent); };
    // Kept as a member because shownValues starts from it when saving.
    loaded_ = LoadLookSettings(LookSettingsForm::ClientColors, ws());
    auto* layout = new QVBoxLayout(this);
    auto* checkin = new QGroupBox(GetCaption(kCaptionCheckinScreen), this);
    checkin->setObjectName(QStringLiteral("gbCheckin"));
    auto* checkinRows = new QGridLayout(checkin);
    auto* booking = new QGroupBox(GetCaption(kCaptionReservationScreen), this);
    booking->setObjectName(QStringLiteral("gbCliRes"));
    auto* bookingRows = new QGridLayout(booking);
    auto* fonts = new QGroupBox(GetCaption(kCaptionFonts), this);
    fonts->setObjectName(QStringLiteral("gbFonts"));
    auto* fontRows = new QGridLayout(fonts);
    layout->addWidget(checkin);
    layout->addWidget(booking);
    layout->addWidget(fonts);

    // Makes the button for one colour key; used for the plain colours and for the font pairs. The
    // object name and the controls_ entry must be set before showColor, which finds the button by
    // key and writes its object name into the style rule. The click handler captures its own copy
    // of the key.
    auto colorKey = [this](QWidget* parent, const LookSettingField& f) {
        auto* key = new QPushButton(parent);
        key->setObjectName(QLatin1String(f.control));
        key->setAutoDefault(false);
        key->setMinimumWidth(60);
        const QString name = QString::fromUtf8(f.key);
        controls_.insert(name, key);
        connect(key, &QPushButton::clicked, this, [this, name] { colorClick(name); });
        showColor(name, loaded_.value(name).toInt());
        return key;
    };
    QWidget* previous = nullptr;
    auto inTabOrder = [&](QWidget* w) {
        // The first widget has nothing before it and is only remembered.
        if (previous) setTabOrder(previous, w);
        previous = w;
    };
    for (const LookSettingField& f : lookSettingFields(LookSettingsForm::ClientColors)) {
        if (f.kind != LookControl::ColorButton) continue;
        // The key's prefix picks the group: keys starting with "CliRes" go to the booking screen,
        // the other colour buttons to the check-in screen.
        const bool onBooking = QString::fromUtf8(f.key).startsWith(QLatin1String("CliRes"));
        QGridLayout* rows = onBooking ? bookingRows : checkinRows;
        QWidget* parent = onBooking ? booking : checkin;
        // Read once, before anything is added: adding the label makes the grid a row longer, and a
        // second rowCount call would put the button one row below its label.
        const int row = rows->rowCount();
        auto* key = colorKey(parent, f);
        rows->addWidget(new QLabel(GetCaption(f.caption), parent), row, 0);
        rows->addWidget(key, row, 1);
        inTabOrder(key);
    }
    for (int pair = 1; pair <= 5; ++pair) {
        const LookSettingField* size = fieldOf(LookSettingsForm::ClientColors, LookControl::SizeList, pair);
        const LookSettingField* color = fieldOf(LookSettingsForm::ClientColors, LookControl::ColorPanel, pair);
        auto* group = new QGroupBox(GetCaption(size->caption), fonts);
        group->setObjectName(QStringLiteral("gbFont%1").arg(pair));
        auto* row = new QHBoxLayout(group);
        auto* list = new QComboBox(group);
        list->setObjectName(QLatin1String(size->control));
        // The size is stored as item data as well as text, so findData below and shownValues work
        // with the number and not with its display text.
        for (int n : fontSizesOfPair(pair)) list->addItem(QString::number(n), n);
        // A stored size the list lacks leaves it without a selection, and Save keeps the size.
        list->setCurrentIndex(list->findData(loaded_.value(QString::fromUtf8(size->key)).toInt()));
        controls_.insert(QString::fromUtf8(size->key), list);
        auto* sizeLabel = new QLabel(GetCaption(kCaptionSize), group);
        sizeLabel->setBuddy(list);
        row->addWidget(sizeLabel);
        row->addWidget(list);
        row->addWidget(new QLabel(GetCaption(kCaptionFontColor), group));
        auto* panel = colorKey(group, *color);
        row->addWidget(panel);
        // Two pairs to a row: pair 2 goes to row 0, column 1, pair 3 to row 1, column 0, and pair
        // 5 stands alone in row 2.
        fontRows->addWidget(group, (pair - 1) / 2, (pair - 1) % 2);
        inTabOrder(list);
        inTabOrder(panel);
    }
    const SaveCloseButtons keys = addSaveCloseRow(layout, this, kCaptionClose);
    bbSave = keys.save;
    bbClose = keys.close;
    inTabOrder(bbSave);
    inTabOrder(bbClose);
    connect(bbSave, &QPushButton::clicked, this, &TfrmcliColors::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

// Stores the value and paints it. colors_ is what gets saved; the button's background only
// displays it. The selector carries the button's object name, so the rule applies to that button
// alone.
void TfrmcliColors::showColor(const QString& key, int value) {
    colors_.insert(key, value);
    if (QWidget* w = controls_.value(key))
        w->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; }").arg(w->objectName(), cssColor(value)));
}

void TfrmcliColors::colorClick(const QString& key) {
    // A key without a colour entry, such as that of a size list, is ignored; value() would
    // otherwise hand the dialog a made-up 0.
    if (!chooseColor || !colors_.contains(key)) return;
    // Colours are held as Windows integers, so the value is converted for the dialog and the
    // answer converted back before it is stored.
    const QColor chosen = chooseColor(colorFromWindows(colors_.value(key)), this);
    if (chosen.isValid()) showColor(key, colorToWindows(chosen));
}

LookSettingsValues TfrmcliColors::shownValues() const {
    // The loaded values first: a key the form does not show (mainColor) goes back as it came.
    LookSettingsValues out = loaded_;
    // Colours replace the loaded entries first, then the size lists replace theirs, each under its
    // own key.
    for (auto it = colors_.cbegin(); it != colors_.cend(); ++it) out.insert(it.key(), it.value());
    for (const LookSettingField& f : lookSettingFields(LookSettingsForm::ClientColors)) {
        if (f.kind != LookControl::SizeList) continue;
        const QString key = QString::fromUtf8(f.key);
        auto* list = qobject_cast<QComboBox*>(controls_.value(key));
        // If 13 is stored and the list has no 13, findData gave -1, the index is still -1 here,
        // and the loaded 13 stays in the map until the user picks a size.
        if (list && list->currentIndex() >= 0) out.insert(key, list->currentData().toInt());
    }
    return out;
}

void TfrmcliColors::bbSaveClick() {
    // As in the sounds form, a failed write keeps the dialog and its edits open.
    if (!SaveLookSettings(LookSettingsForm::ClientColors, shownValues())) {
        ShowErrorMessage(kMsgGeneralSettingsNotWritten);
        return;
    }
    accept();
}

void LookSettingsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TfrmMain* owner = &frame;
    // The dialog is a temporary that lives until exec returns. The result of exec is not needed,
    // since the form has saved by itself before it accepts.
    context.commands.setHandler(QStringLiteral("msSounds"), [owner] { TfrmSoundSet(owner).exec(); });
    context.commands.setHandler(QStringLiteral("msCheckinColors"), [owner] { TfrmcliColors(owner).exec(); });
}

}  // namespace vd
