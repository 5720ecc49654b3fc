/*
 * Builds the settings dialogs from tables of fields: a field's page, control name and conversion
 * decide which widget is made, how it is filled and how it is read back. The loaded values stay in
 * loaded_; buildPage makes the widgets, showValues fills them, collect lays their contents over a
 * copy of loaded_, and bbSaveClick has that copy checked before it is saved. One class serves both
 * the newer form, which shows a single page, and the older one with its pages as tabs, to which
 * TfrmGeneral adds buttons and rules. The rest runs the bulk member export and ties the dialogs to
 * their menu commands.
 */
#include "settings/ui/general_settings_form.h"
#include "core/users/users.h"

#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/inscription_types.h"
#include "online/caller_keys.h"
#include "online/ui/internet_logs_form.h"
#include "settings/ui/small_settings_forms.h"
#include "settings/member_export_files.h"
#include "memberships/ui/mass_change_progress.h"
#include "members/ui/member_search_form.h"
#include "settings/settings_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {
Q_LOGGING_CATEGORY(lcGeneralSettingsForm, "veldesk.settings.general.form")

using C = Conversion;

constexpr int kCaptionNewClubKey = 2140;
constexpr int kCaptionNewFederationKey = 2141;
constexpr int kCaptionNewKeyTitle = 2142;
constexpr int kMsgNewKeyShownOnce = 6260;

// The new key on screen, selected for copying; it is never shown again.
void showNewKey(QWidget* owner, const QString& key) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dlgNewKey"));
    dialog.setWindowTitle(GetCaption(kCaptionNewKeyTitle));
    auto* layout = new QVBoxLayout(&dialog);
    auto* note = new QLabel(GetMessageText(kMsgNewKeyShownOnce), &dialog);
    note->setObjectName(QStringLiteral("lbKeyNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* edKey = new QLineEdit(key, &dialog);
    edKey->setObjectName(QStringLiteral("edKey"));
    edKey->setReadOnly(true);
    // Wide enough for the whole key plus 24 pixels for the frame, so that no part of it is
    // scrolled out of view.
    edKey->setMinimumWidth(edKey->fontMetrics().horizontalAdvance(key) + 24);
    edKey->selectAll();
    layout->addWidget(edKey);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    edKey->setFocus();
    dialog.exec();
}

// A caption number of 0 or below means there is no numbered caption, and the field table's own
// UTF-8 label is used.
QString captionOr(int caption, const char* label) {
    return caption > 0 ? GetCaption(caption) : QString::fromUtf8(label);
}

// The conversions shown as a combo box. They differ in what is stored: the position, the text, or
// the number attached to the chosen row.
bool isList(Conversion c) { return c == C::ItemIndex || c == C::ItemText || c == C::Lookup; }

// The value a lookup shows as "none": its key's default when that is below 0 (no club, no
// floor), else 0.
int noneValue(const GeneralSettingField& f) {
    // A key's default of -1 gives min(0, -1) = -1, a default of 5 gives 0, and a field without a
    // registry entry gives 0. std::get throws for a member that is not an int, so a lookup field
    // has to belong to an int setting.
    const SettingKey* k = registryEntry(f);
    const WorkstationSettings defaults;
    return k ? std::min(0, defaults.*std::get<int WorkstationSettings::*>(k->member)) : 0;
}

// The blank first entry carries the "none" value as its data, so choosing it stores that value and
// not an empty text.
void fillLookup(QComboBox* cb, const std::vector<std::pair<int, QString>>& rows, int none) {
    cb->addItem(QString(), none);
    for (const auto& [id, name] : rows) cb->addItem(name, id);
}

// Selects by the attached number, not by position, so the order of the rows does not matter. A
// value of 12 without a row gets an entry "12" at the end.
void selectData(QComboBox* cb, int value) {
    int i = cb->findData(value);
    if (i < 0) {  // a stored key that no row has any more still shows and saves as it is
        cb->addItem(QString::number(value), value);
        i = cb->count() - 1;
    }
    cb->setCurrentIndex(i);
}
}  // namespace

TfrmGenSetNew::TfrmGenSetNew(TData& data, GeneralSettingsPage page, QWidget* owner, std::function<bool()> clubsList)
    : TfrmGenSetNew(data, SettingsForm::Newer, page, owner, std::move(clubsList)) {}

TfrmGenSetNew::TfrmGenSetNew(TData& data, SettingsForm form, GeneralSettingsPage page, QWidget* owner,
                             std::function<bool()> clubsList)
    : QDialog(owner), data_(data), page_(page), form_(form), clubsList_(std::move(clubsList)) {
    const bool older = form_ == SettingsForm::Older;
    setObjectName(older ? QStringLiteral("frmGeneral") : QStringLiteral("frmGenSetNew"));
    setWindowTitle(GetCaption(75));
    auto* layout = new QVBoxLayout(this);
    pcGeneral = new QTabWidget(this);
    pcGeneral->setObjectName(QStringLiteral("pcGeneral"));
    layout->addWidget(pcGeneral, 1);

    // Has to come before the pages are built: buildPage takes the additional fields, the points
    // rows and the visibility of the access code from loaded_.
    guarded([&] { loaded_ = older ? LoadOlderSettings(data_) : LoadGeneralSettings(data_, page_, CurrentUser().ServiceUser); },
            kMsgReadFailed, lcGeneralSettingsForm());

    // Makes one tab: a scroll area around a sheet that carries the page's object name, by which
    // TfrmGeneral::tabSheet finds it again. The index is what buildPage compares with each field's
    // page number.
    auto addSheet = [&](int index, std::optional<GeneralSettingsPage> twin, const char* tabSheet, int caption,
                        const char* label) {
        auto* scroll = new QScrollArea(pcGeneral);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        auto* sheet = new QWidget(scroll);
        sheet->setObjectName(QLatin1String(tabSheet));
        // Guarded page by page, so that a failed read costs only the rest of this page; the sheet
        // is added with the rows it has so far.
        guarded([&] { buildPage(index, twin, sheet); }, kMsgReadFailed, lcGeneralSettingsForm());
        scroll->setWidget(sheet);
        pcGeneral->addTab(scroll, captionOr(caption, label));
    };
    if (older) {
        // Every page is a tab of its own; the General page comes first into view.
        for (const OlderSettingsPageInfo& p : olderSettingsPages()) addSheet(int(p.page), p.twin, p.tabSheet, p.caption, p.label);
        // The page's enum value is used as the tab index here and in the setTabVisible calls, so
        // the page table has to list the pages in enum order.
        pcGeneral->setCurrentIndex(int(OlderSettingsPage::General));
    } else {
        // Every page of the table is built although one tab is shown. The controls of the hidden
        // tabs are filled and collected like the others and take part in Save.
        for (const GeneralSettingsPageInfo& p : generalSettingsPages())
            addSheet(int(p.page), p.page, p.tabSheet, p.caption, p.label);
        // Only the page of the menu's entry is reachable.
        for (int i = 0; i < pcGeneral->count(); ++i) pcGeneral->setTabVisible(i, i == int(page_));
        pcGeneral->setCurrentIndex(int(page_));
    }
    // Fills the widgets in one go once all pages exist, since a control can serve more than one
    // field.
    showValues();

    auto* buttons = new QHBoxLayout;
    // A one-pixel edit to which bbSaveClick moves the focus, so that the field being typed in
    // loses it. ClickFocus keeps it out of the tab order.
    Ed = new QLineEdit(this);
    Ed->setObjectName(QStringLiteral("Ed"));
    Ed->setMaxLength(1);
    Ed->setFixedWidth(1);
    Ed->setFocusPolicy(Qt::ClickFocus);
    buttons->addWidget(Ed);
    buttons->addStretch(1);
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    connect(bbSave, &QPushButton::clicked, this, &TfrmGenSetNew::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(older ? 820 : generalSettingsPage(page_).width, 620);
}

// The building, showing, collecting and saving loops all take their fields from here, which is how
// the same code serves both forms.
const std::vector<GeneralSettingField>& TfrmGenSetNew::fields() const { return settingsFields(form_); }

// Decides visibility only. buildPage makes the control of a hidden field too, so its value still
// passes through showValues and collect.
bool TfrmGenSetNew::fieldShown(const GeneralSettingField& field) const {
    switch (field.shown) {
    case FieldShown::Always: return true;
    case FieldShown::Never: return false;
    case FieldShown::SupportLogin: return CurrentUser().ServiceLogin > 0;
    case FieldShown::BelgianClub: return clubCountryCode(data_) == 1;
    }
    return true;
}

// Adds the rows of one page in a fixed order: the table's fields, the older form's code tax, then
// what the twin page has beyond its keys, and last the check-in rules, which need the controls
// made before them.
void TfrmGenSetNew::buildPage(int pageIndex, std::optional<GeneralSettingsPage> twin, QWidget* sheet) {
    const bool older = form_ == SettingsForm::Older;
    auto* form = new QFormLayout(sheet);
    for (const GeneralSettingField& f : fields()) {
        // A field has a page number for each form; the form in use decides which one counts.
        if ((older ? int(f.older) : int(f.page)) != pageIndex) continue;
        const QString name = QString::fromLatin1(f.control);
        // The first field with a control name decides the kind of widget, its label and its
        // visibility. Later fields of that name only share it, so the order of the table matters.
        if (controls_.contains(name)) continue;  // a combo's index and text share it
        QString text = captionOr(f.caption, f.label);
        // Numbered twins under one caption (entrances 1 to 4, the two payment days) show their number.
        const QString design = QString::fromUtf8(f.label);
        // A label such as "Entrance 3" ends in a blank and one digit and adds " 3" to the caption.
        // One ending in " 12" adds nothing, because the character before the last is "1". The size
        // test keeps that position inside the string.
        if (f.caption > 0 && design.size() > 2 && design.at(design.size() - 2) == QLatin1Char(' ') && design.back().isDigit())
            text += QLatin1Char(' ') + design.back();
        QWidget* w = nullptr;
        QLabel* label = nullptr;
        // A check box carries its own text and takes the whole row, so label stays null here and
        // is tested before it is hidden.
        if (f.conversion == C::Check || f.conversion == C::ClubSwitch) {
            w = new QCheckBox(text, sheet);
            form->addRow(w);
        } else {
            if (isList(f.conversion)) {
                auto* cb = new QComboBox(sheet);
                // Printer names are tested first because they come from the system and not from a
                // table; these entries have a position and a text but no attached number.
                if (f.lookup == LookupSource::Printers) cb->addItems(systemPrinterNames());
                else if (f.conversion == C::Lookup) fillLookup(cb, lookupRows(data_, f.lookup), noneValue(f));
                else cb->addItems(fieldItems(f));
                w = cb;
            } else if (f.conversion == C::Memo) {
                w = new QPlainTextEdit(sheet);
            } else {
                auto* ed = new QLineEdit(sheet);
                if (f.conversion == C::Password) ed->setEchoMode(QLineEdit::Password);
                w = ed;
            }
            label = new QLabel(text, sheet);
            label->setBuddy(w);
            form->addRow(label, w);
        }
        w->setObjectName(name);
        // Stored under the control's name, not the setting's key; control() translates a key into
        // that name.
        controls_.insert(name, w);
        if (!fieldShown(f)) {
            w->setVisible(false);
            if (label) label->setVisible(false);
        }
    }

    // The Contracts page edits the contracts' code tax besides its keys.
    if (older && pageIndex == int(OlderSettingsPage::Contracts)) {
        // Made on this page of the older form only, so showValues and collect test the pointer
        // before they use it.
        edCodeTax_ = new QLineEdit(sheet);
        edCodeTax_->setObjectName(QStringLiteral("dbeTaxe"));
        auto* label = new QLabel(GetCaption(546), sheet);
        label->setBuddy(edCodeTax_);
        form->addRow(label, edCodeTax_);
    }
    // Without a twin, a page of the older form holds its keys only.
    if (!twin) return;
    const GeneralSettingsPage page = *twin;
    // The number bases and the other counter-row fields of this page.
    for (const NumberSeries& s : numberSeries()) {
        // Each series gets an edit for its base, a label with its current counter and a reset
        // button. The edit and the label are kept under their column names, with which showValues
        // reads the loaded counter row.
        if (s.page != page) continue;
        const QString base = QString::fromLatin1(s.base), counter = QString::fromLatin1(s.counter);
        auto* ed = new QLineEdit(sheet);
        ed->setObjectName(QStringLiteral("ed") + base);
        auto* current = new QLabel(sheet);
        current->setObjectName(QStringLiteral("lb") + counter);
        auto* reset = new QPushButton(GetCaption(s.page == GeneralSettingsPage::General || s.page == GeneralSettingsPage::Federation ? 453 : 1013), sheet);
        reset->setObjectName(QLatin1String(s.button));
        auto* row = new QHBoxLayout;
        row->addWidget(ed, 1);
        row->addWidget(reset);
        row->addWidget(current);
        auto* label = new QLabel(captionOr(s.caption, s.label), sheet);
        label->setBuddy(ed);
        form->addRow(label, row);
        counterEdits_.insert(base, ed);
        counterLabels_.insert(counter, current);
        // Nothing is written at the click: the series is noted for collect, and the label shows
        // what the counter would become. " 500 " shows 500, while "5x" or an empty edit shows 0. A
        // base changed after the click is still the one collected, though the label keeps the
        // earlier number.
        connect(reset, &QPushButton::clicked, this, [this, base, counter] {
            resetSeries_.insert(base);
            bool ok = false;
            const int v = counterEdits_.value(base)->text().trimmed().toInt(&ok);
            counterLabels_.value(counter)->setText(QString::number(ok ? v : 0));
        });
    }
    // These edits share counterEdits_ with the bases above. A column found in both tables would
    // replace the first edit in the map, and what is typed there would no longer be collected.
    for (const CounterRowField& f : counterRowFields()) {
        if (f.page != page) continue;
        auto* ed = new QLineEdit(sheet);
        ed->setObjectName(QStringLiteral("ed") + QLatin1String(f.column));
        auto* label = new QLabel(captionOr(f.caption, f.label), sheet);
        label->setBuddy(ed);
        form->addRow(label, ed);
        counterEdits_.insert(QLatin1String(f.column), ed);
    }

    switch (page) {
    case GeneralSettingsPage::Clients: {
        auto* box = new QGroupBox(GetCaption(217), sheet);
        box->setObjectName(QStringLiteral("dbgAddFields"));
        auto* grid = new QFormLayout(box);
        // One edit for each field name that was loaded, labelled with its number. The form can
        // rename these fields but offers no row for a further one.
        for (auto it = loaded_.addFieldNames.cbegin(); it != loaded_.addFieldNames.cend(); ++it) {
            auto* ed = new QLineEdit(box);
            ed->setObjectName(QStringLiteral("edAddField%1").arg(it.key()));
            grid->addRow(QString::number(it.key()), ed);
            addFieldEdits_.insert(it.key(), ed);
        }
        form->addRow(box);
        break;
    }
    case GeneralSettingsPage::Cash: {
        // edCode stays null, and collect then leaves the access code as it was loaded.
        if (older) break;  // the older form has no access code
        edCode = new QLineEdit(sheet);
        edCode->setObjectName(QStringLiteral("edCode"));
        edCode->setEchoMode(QLineEdit::Password);
        auto* label = new QLabel(QStringLiteral("Access code"), sheet);
        label->setObjectName(QStringLiteral("lbCode"));
        label->setBuddy(edCode);
        form->addRow(label, edCode);
        edCode->setVisible(loaded_.accessCodeShown);
        label->setVisible(loaded_.accessCodeShown);
        // textEdited comes from typing and not from setText, so the flag means that the user
        // touched the code; typing the same code again counts as a change.
        connect(edCode, &QLineEdit::textEdited, this, [this] { accessCodeChanged_ = true; });
        break;
    }
    case GeneralSettingsPage::Company: {
        InvLogo = new QLabel(sheet);
        InvLogo->setObjectName(QStringLiteral("InvLogo"));
        InvLogo->setFixedHeight(80);
        // The logo is scaled to the label's fixed height of 80; without a file the label stays
        // empty.
        const QString logo = invoiceLogoFile(programFolder());
        if (!logo.isEmpty()) InvLogo->setPixmap(QPixmap(logo).scaledToHeight(80));
        bbInvLogo = new QPushButton(GetCaption(1125), sheet);
        bbInvLogo->setObjectName(QStringLiteral("bbInvLogo"));
        form->addRow(InvLogo, bbInvLogo);
        connect(bbInvLogo, &QPushButton::clicked, this, [this] {
            const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                              QStringLiteral("Bitmap (*.bmp);;JPEG (*.jpg)"));
            // A cancelled dialog returns an empty name and keeps the earlier choice.
            if (!file.isEmpty()) chooseLogo(file);
        });
        break;
    }
    case GeneralSettingsPage::Federation: {
        // Read once for both lists. The two combos are not in controls_, so showValues and collect
        // handle them by their own pointers, with 0 for no type.
        const auto types = lookupRows(data_, LookupSource::InscriptionTypes);
        dblcInscr_ = new QComboBox(sheet);
        dblcInscr_->setObjectName(QStringLiteral("dblcInscr"));
        fillLookup(dblcInscr_, types, 0);
        dblcInsur_ = new QComboBox(sheet);
        dblcInsur_->setObjectName(QStringLiteral("dblcInsur"));
        fillLookup(dblcInsur_, types, 0);
        form->addRow(GetCaption(41), dblcInscr_);
        form->addRow(GetCaption(842), dblcInsur_);
        break;
    }
    case GeneralSettingsPage::Mailing: {
        // The label settings are kept by column name in a map of their own, apart from the keys in
        // controls_.
        for (const AddressLabelField& f : addressLabelFields()) {
            auto* ed = new QLineEdit(sheet);
            ed->setObjectName(QStringLiteral("edLab") + QLatin1String(f.column));
            form->addRow(captionOr(f.caption, f.label), ed);
            labelEdits_.insert(QLatin1String(f.column), ed);
        }
        break;
    }
    case GeneralSettingsPage::Multiclub: {
        btClubs = new QPushButton(GetCaption(1723), sheet);
        btClubs->setObjectName(QStringLiteral("btClubs"));
        btInit = new QPushButton(QStringLiteral("Initialize"), sheet);
        btInit->setObjectName(QStringLiteral("btInit"));
        btInit->setVisible(CurrentUser().ServiceLogin > 0);
        form->addRow(btClubs, btInit);
        // The clubs list is the code tables' screen, reached through the command table. It
        // adds and removes rows of the registration table, so the lookup of the terminal-server
        // club, which lists those rows, reads them again afterwards.
        connect(btClubs, &QPushButton::clicked, this, [this] {
            // An empty clubsList_, as TfrmGeneral passes, and a false answer, given when no
            // btClubs command is installed, both lead to message 501 and leave the lookups alone.
            if (!clubsList_ || !clubsList_()) {
                ShowInfoMessage(501);
                return;
            }
            for (const GeneralSettingField& f : fields()) {
                if (f.conversion != C::Lookup || f.lookup != LookupSource::RegistrationRows) continue;
                auto* cb = qobject_cast<QComboBox*>(control(QLatin1String(f.key)));
                if (!cb) continue;
                // Taken before clear(), which loses the selection. selectData puts it back even if
                // its row has been deleted or the new read failed, then as a bare number, so that
                // Save does not switch to another club unasked.
                const int chosen = cb->currentData().toInt();
                cb->clear();
                guarded([&] { fillLookup(cb, lookupRows(data_, f.lookup), noneValue(f)); }, kMsgReadFailed,
                        lcGeneralSettingsForm());
                selectData(cb, chosen);
            }
        });
        // Runs at the click and not with Save, so closing the form afterwards does not take it
        // back.
        connect(btInit, &QPushButton::clicked, this, [this] {
            guarded([&] { FlagInscrTypesForUpload(data_); }, kMsgSaveFailed, lcGeneralSettingsForm());
        });
        break;
    }
    case GeneralSettingsPage::Exports: {
        auto* row = new QHBoxLayout;
        // The chosen members into the FL file (the first two) or the HS file (the third).
        for (const char* name : {"btexport", "btExport1", "btExport2"}) {
            auto* b = new QPushButton(GetCaption(285), sheet);
            b->setObjectName(QLatin1String(name));
            // Push buttons in a dialog are auto-default unless told otherwise; without this line
            // Enter in a field could start an export.
            b->setAutoDefault(false);
            row->addWidget(b);
            const MemberExportEntry entry = QLatin1String(name) == QLatin1String("btExport2") ? MemberExportEntry::HS1
                                                                                              : MemberExportEntry::FL1;
            connect(b, &QPushButton::clicked, this, [this, entry] { RunBulkMemberExport(data_, entry, this); });
        }
        form->addRow(row);
        break;
    }
    case GeneralSettingsPage::Internet: {
        btLogs = new QPushButton(QStringLiteral("Logs"), sheet);
        btLogs->setObjectName(QStringLiteral("btLogs"));
        form->addRow(btLogs);
        connect(btLogs, &QPushButton::clicked, this, [this] {
            TfrmInternetLogs logs(data_, this);
            logs.exec();
        });
        btStatKey = new QPushButton(GetCaption(kCaptionNewClubKey), sheet);
        btStatKey->setObjectName(QStringLiteral("btStatKey"));
        btFedKey = new QPushButton(GetCaption(kCaptionNewFederationKey), sheet);
        btFedKey->setObjectName(QStringLiteral("btFedKey"));
        form->addRow(btStatKey, btFedKey);
        // The two buttons differ only in the name under which the new key's hash is kept.
        connect(btStatKey, &QPushButton::clicked, this, [this] { makeCallerKey(QStringLiteral("StatisticsKeyHash")); });
        connect(btFedKey, &QPushButton::clicked, this, [this] { makeCallerKey(QStringLiteral("FederationKeyHash")); });
        break;
    }
    case GeneralSettingsPage::Points: {
        // dbgDaysPoints stays null, and collect and bbSaveClick skip the points.
        if (older) break;  // the points by membership duration are the newer form's
        auto* grid = new QTableWidget(int(loaded_.daysPoints.size()), 2, sheet);
        dbgDaysPoints = grid;
        grid->setObjectName(QStringLiteral("dbgDaysPoints"));
        grid->setHorizontalHeaderLabels({GetCaption(104), GetCaption(1442)});
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        // The months are the program's rows; only their points are staff's to change.
        for (int r = 0; r < int(loaded_.daysPoints.size()); ++r) {
            auto* months = new QTableWidgetItem(QString::number(loaded_.daysPoints[size_t(r)].months));
            months->setFlags(months->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, 0, months);
            grid->setItem(r, 1, new QTableWidgetItem(QString::number(loaded_.daysPoints[size_t(r)].points)));
        }
        form->addRow(grid);
        break;
    }
    default: break;
    }

    // The check-in page's rules between controls.
    if (page == GeneralSettingsPage::Checkin) {
        for (const char* relay : {"cbRelay", "cbRelay1"}) {
            auto* cb = qobject_cast<QComboBox*>(controls_.value(QLatin1String(relay)));
            const QString key = QLatin1String(relay) == QLatin1String("cbRelay") ? QStringLiteral("Relay") : QStringLiteral("Relay1");
            // activated is sent for a user's choice only. The setCurrentIndex calls inside
            // applyValues do not send it, so the relay handlers and the turnstile handlers below
            // cannot set each other off.
            connect(cb, &QComboBox::activated, this, [this, key](int index) {
                // The pattern of these rules: collect takes the form as it stands, the rule
                // changes that copy, and applyValues writes back only the keys named. Whatever is
                // typed elsewhere stays.
                GeneralSettingsEdit edit = collect();
                ChooseModuleRelay(edit, key, index);
                applyValues(edit, {QStringLiteral("IPTurngateIn"), QStringLiteral("IPTurngateOut")});
            });
        }
        for (const GeneralSettingField& f : fields()) {
            if (f.lookup != LookupSource::EntryRelays && f.lookup != LookupSource::ExitRelays) continue;
            auto* cb = qobject_cast<QComboBox*>(controls_.value(QLatin1String(f.control)));
            // The other direction: a choice in an entry or exit lookup may change the two relay
            // fields, and only these are shown again.
            connect(cb, &QComboBox::activated, this, [this] {
                GeneralSettingsEdit edit = collect();
                TouchTurnstileLookup(edit);
                applyValues(edit, {QStringLiteral("Relay"), QStringLiteral("Relay1")});
            });
        }
        for (const char* box : {"chbUseResScreen", "chbSunbChekin"}) {
            auto* cb = qobject_cast<QCheckBox*>(controls_.value(QLatin1String(box)));
            const QString key = QLatin1String(box) == QLatin1String("chbUseResScreen") ? QStringLiteral("UseResScreen")
                                                                                     : QStringLiteral("SunbCheckin");
            // clicked, not toggled: applyValues may untick the other box, and toggled would then
            // run that box's handler as well.
            connect(cb, &QCheckBox::clicked, this, [this, key] {
                GeneralSettingsEdit edit = collect();
                TickExclusive(edit, key);
                applyValues(edit, {QStringLiteral("UseResScreen"), QStringLiteral("SunbCheckin")});
            });
        }
    }
}

// Null for a key the form's table does not have and for a control that was not built; TfrmGeneral
// tests for that at each use.
QWidget* TfrmGenSetNew::control(const QString& key) const {
    for (const GeneralSettingField& f : fields())
        if (key == QLatin1String(f.key)) return controls_.value(QLatin1String(f.control));
    return nullptr;
}

// An empty key list means all fields. Setting values here changes the widgets only; loaded_ stays
// what was read.
void TfrmGenSetNew::applyValues(const GeneralSettingsEdit& edit, const QStringList& keys) {
    for (const GeneralSettingField& f : fields()) {
        const QString key = QLatin1String(f.key);
        if (!keys.isEmpty() && !keys.contains(key)) continue;
        if (f.conversion == C::PrinterName) continue;  // the list shows the printer of the index key
        QWidget* w = controls_.value(QLatin1String(f.control));
        if (!w) continue;
        // A key missing from the values gives an empty text, which unticks a check box and counts
        // as 0 for an index or a lookup.
        const QString v = edit.values.value(key);
        // Only the exact text "1" ticks the box.
        if (auto* cb = qobject_cast<QCheckBox*>(w)) cb->setChecked(v == QLatin1String("1"));
        else if (auto* list = qobject_cast<QComboBox*>(w)) {
            // A lookup goes by the attached number and an index by position. A text is looked for
            // only while nothing is selected, so an index that has already selected an entry wins.
            if (f.conversion == C::Lookup) selectData(list, v.toInt());
            else if (f.conversion == C::ItemIndex) list->setCurrentIndex(v.toInt());
            else if (list->currentIndex() < 0) list->setCurrentIndex(list->findText(v));
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setPlainText(v);
        else if (auto* ed = qobject_cast<QLineEdit*>(w)) ed->setText(v);
    }
}

void TfrmGenSetNew::showValues() {
    applyValues(loaded_, {});
    // The bases and the current counters come from the same loaded counter row, each under its
    // column name.
    for (auto it = counterEdits_.cbegin(); it != counterEdits_.cend(); ++it) it.value()->setText(loaded_.counterRow.value(it.key()));
    for (auto it = counterLabels_.cbegin(); it != counterLabels_.cend(); ++it) it.value()->setText(loaded_.counterRow.value(it.key()));
    for (auto it = addFieldEdits_.cbegin(); it != addFieldEdits_.cend(); ++it) it.value()->setText(loaded_.addFieldNames.value(it.key()));
    for (auto it = labelEdits_.cbegin(); it != labelEdits_.cend(); ++it) it.value()->setText(loaded_.addressLabels.value(it.key()));
    if (edCodeTax_) edCodeTax_->setText(loaded_.codeTax);
    if (dblcInscr_) selectData(dblcInscr_, loaded_.federationInscr);
    if (dblcInsur_) selectData(dblcInsur_, loaded_.federationInsur);
}

// Starts from a copy of loaded_, so whatever has no widget on this form keeps its loaded value. It
// changes nothing in the form, which is why the check-in rules can call it at any time.
GeneralSettingsEdit TfrmGenSetNew::collect() const {
    GeneralSettingsEdit edit = loaded_;
    for (const GeneralSettingField& f : fields()) {
        // Fields that share a control each read it in their own way: with the second printer
        // chosen, the index field gets "1" and the text field gets the printer's name.
        QWidget* w = controls_.value(QLatin1String(f.control));
        if (!w) continue;
        QString v;
        if (auto* cb = qobject_cast<QCheckBox*>(w)) v = cb->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto* list = qobject_cast<QComboBox*>(w)) {
            // The attached number as text: a row with number 7 gives "7", and the blank entry
            // gives its "none" value, such as "-1".
            if (f.conversion == C::Lookup) v = list->currentData().toString();
            else if (f.conversion == C::ItemIndex) v = QString::number(list->currentIndex());
            else v = list->currentText();
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) v = memo->toPlainText();
        else if (auto* ed = qobject_cast<QLineEdit*>(w)) v = ed->text();
        edit.values.insert(QLatin1String(f.key), v);
    }
    for (auto it = counterEdits_.cbegin(); it != counterEdits_.cend(); ++it) edit.counterRow.insert(it.key(), it.value()->text());
    // Passed on beside the counter row, so that the save can tell a reset series from one whose
    // base was merely edited.
    edit.resetSeries = resetSeries_;
    for (auto it = addFieldEdits_.cbegin(); it != addFieldEdits_.cend(); ++it) edit.addFieldNames.insert(it.key(), it.value()->text());
    for (auto it = labelEdits_.cbegin(); it != labelEdits_.cend(); ++it) edit.addressLabels.insert(it.key(), it.value()->text());
    if (edCodeTax_) edit.codeTax = edCodeTax_->text();
    if (dblcInscr_) edit.federationInscr = dblcInscr_->currentData().toInt();
    if (dblcInsur_) edit.federationInsur = dblcInsur_->currentData().toInt();
    if (dbgDaysPoints) {
        // The typed text is passed on unconverted under its months. The double limit keeps r
        // inside both the grid and the loaded rows.
        for (int r = 0; r < dbgDaysPoints->rowCount() && r < int(loaded_.daysPoints.size()); ++r)
            edit.daysPointsTyped.insert(loaded_.daysPoints[size_t(r)].months, dbgDaysPoints->item(r, 1)->text());
    }
    // The code goes out together with its flag, because the text alone does not tell an untouched
    // edit from one the user emptied.
    if (edCode) {
        edit.accessCode = edCode->text();
        edit.accessCodeChanged = accessCodeChanged_;
    }
    edit.logoFile = logoFile_;
    edit.newKeyHashes = newKeyHashes_;
    return edit;
}

// Keeps only the hash for Save and shows the key itself once. A second press replaces the hash, so
// of several keys shown for one name the last one counts; closing without Save drops it.
void TfrmGenSetNew::makeCallerKey(const QString& hashKey) {
    const QString key = online::NewCallerKey();
    newKeyHashes_.insert(hashKey, online::CallerKeyHash(key));
    showNewKey(this, key);
}

// Notes the path and shows a preview; the file goes with the rest through collect at Save. InvLogo
// is null when the Company page was not built.
void TfrmGenSetNew::chooseLogo(const QString& file) {
    logoFile_ = file;
    if (InvLogo) InvLogo->setPixmap(QPixmap(file).scaledToHeight(80));
}

// Ends pending typing, checks the whole form, and only then writes. The dialog closes only through
// accept() at the end, so after a failed check or save the user's entries are still there to
// correct.
void TfrmGenSetNew::bbSaveClick() {
    const bool older = form_ == SettingsForm::Older;
    if (!older) Ed->setFocus();
    // A points cell still being typed in counts too (Save reached from the keyboard keeps the focus).
    if (dbgDaysPoints) dbgDaysPoints->setCurrentCell(-1, -1);
    // The check gets the collected values together with the current workstation settings and
    // returns the settings to store in checked.next. A refusal names the field in the message and
    // writes nothing.
    const GeneralSettingsCheck checked = CheckGeneralSettings(collect(), ws());
    if (!checked.ok()) {
        MessageBoxPlan plan = planErrorMessage(checked.message);
        plan.text = plan.text.arg(checked.field);
        ShowMessagePlan(plan);
        return;
    }
    // A number cut to its limit shows as saved.
    for (const GeneralSettingField& f : fields())
        if (f.atMost > 0)
            if (auto* ed = qobject_cast<QLineEdit*>(controls_.value(QLatin1String(f.control)))) ed->setText(fieldText(f, checked.next));
    GeneralSettingsSaved saved;
    // The support site gets the changed ini text (the older form leaves the support row alone).
    GeneralSettingsSaveHooks hooks;
    if (!older) hooks.queueComputerUpload = [this] { QueueComputerUpload(data_, true); };
    // An exception during the save ends here with its message shown and the form left open.
    if (!guarded([&] { saved = SaveGeneralSettings(data_, checked, hooks); }, kMsgSaveFailed, lcGeneralSettingsForm())) return;
    if (!saved.ok()) {
        ShowErrorMessage(saved.message);
        if (saved.message != kMsgLogoNotStored) return;  // the settings are saved; only the picture is not
    }
    accept();
}

// Has the user pick members, writes them to the entry's file and reports the result. A cancelled
// search or an empty result ends without a message.
void RunBulkMemberExport(TData& data, MemberExportEntry entry, QWidget* owner) {
    const std::optional<MemberSearchResult> chosen = PickSearchResult(data, owner);
    if (!chosen || chosen->size() == 0) return;
    std::vector<int> numbers;
    numbers.reserve(size_t(chosen->size()));
    for (int i = 0; i < chosen->size(); ++i) numbers.push_back(chosen->number(i));
    MemberExportOutcome r;
    {
        // The progress lives in this block only, so it is gone before the result box is shown. Its
        // answer to each step goes back to the export, which reports a stop as cancelled.
        RunProgress progress(owner, GetCaption(285), int(numbers.size()));
        const bool done = guarded([&] {
            r = ExportMembersToFile(data, entry, numbers, ws(), QDate::currentDate(),
                                    [&progress](int i, int total) { return progress.step(i, total); });
        }, kMsgReadFailed, lcSettings());
        if (!done) return;
    }
    if (!r.targetSet) return;  // no file named: nothing at all
    // An error text takes only the file; the stopped and finished texts take the number written
    // and then the file. The file name is filled in last, so a "%1" inside it is not taken for a
    // place marker.
    MessageBoxPlan plan = r.message != 0 ? planErrorMessage(r.message)
                                         : planInfoMessage(r.cancelled ? kMsgBulkExportStopped : kMsgBulkExportDone);
    plan.text = r.message != 0 ? plan.text.arg(r.file) : plan.text.arg(r.written).arg(r.file);
    ShowMessagePlan(plan);
}

namespace {
constexpr int kCaptionCreatePhoneBook = 1555;
}  // namespace

// The base constructor has already built and filled all pages, so control() and tabSheet() can
// find their widgets here. The passed General page does not limit the older form, which shows its
// pages as tabs.
TfrmGeneral::TfrmGeneral(TData& data, QWidget* owner)
    : TfrmGenSetNew(data, SettingsForm::Older, GeneralSettingsPage::General, owner, {}) {
    // The font edits show a name chosen with their button; the pole display lines are 20 wide.
    for (const char* key : {"TicketFont", "TicketFont1", "KitchenFont"})
        if (auto* ed = qobject_cast<QLineEdit*>(control(QLatin1String(key)))) ed->setReadOnly(true);
    // setMaxLength also cuts text already in the edit: a stored line of 25 characters shows its
    // first 20, and Save then takes those 20.
    for (const char* key : {"DisplayLine1", "DisplayLine2"})
        if (auto* ed = qobject_cast<QLineEdit*>(control(QLatin1String(key)))) ed->setMaxLength(20);

    // The font buttons stand on the Cash page beside the three font edits.
    if (auto* cash = tabSheet("tsCash")) {
        auto* form = qobject_cast<QFormLayout*>(cash->layout());
        auto* row = new QHBoxLayout;
        // Pairs each button member with its object name and its font's key. The member's address
        // is stored, so that the loop can set btFont, btFont1 and btFont2 themselves.
        struct FontButton { QPushButton** button; const char* name; const char* key; };
        for (const FontButton& b : {FontButton{&btFont, "btFont", "TicketFont"}, FontButton{&btFont1, "btFont1", "TicketFont1"},
                                    FontButton{&btFont2, "btFont2", "KitchenFont"}}) {
            auto* button = new QPushButton(QStringLiteral("..."), cash);
            button->setObjectName(QLatin1String(b.name));
            *b.button = button;
            row->addWidget(button);
            // A copy of its own for the handler, which runs long after the loop's entry is gone.
            const QString key = QLatin1String(b.key);
            connect(button, &QPushButton::clicked, this, [this, key] {
                auto* ed = qobject_cast<QLineEdit*>(control(key));
                bool ok = false;
                // The dialog opens on the family now in the edit. ok stays false on Cancel, and
                // the edits are left alone.
                const QFont font = QFontDialog::getFont(&ok, QFont(ed ? ed->text() : QString()), this);
                if (ok) chooseFont(key, font);
            });
        }
        if (form) form->addRow(row);
    }
    if (auto* cards = tabSheet("tsCardPrinting")) {
        SpeedButton1 = new QPushButton(QStringLiteral("..."), cards);
        SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
        SpeedButton1->setVisible(false);
        if (auto* form = qobject_cast<QFormLayout*>(cards->layout())) form->addRow(SpeedButton1);
        connect(SpeedButton1, &QPushButton::clicked, this, [this] {
            const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("bmp (*.bmp);;jpg (*.jpg)"));
            if (auto* ed = qobject_cast<QLineEdit*>(control(QStringLiteral("BackgrBmp"))); ed && !file.isEmpty()) ed->setText(file);
        });
    }

    // The Clients page rebuilds the caller phone book, as the caller-identification form does.
    if (auto* clients = tabSheet("tsMembers")) {
        btCreatephonebook = new QPushButton(GetCaption(kCaptionCreatePhoneBook), clients);
        btCreatephonebook->setObjectName(QStringLiteral("btCreatephonebook"));
        btCreatephonebook->setAutoDefault(false);
        if (auto* form = qobject_cast<QFormLayout*>(clients->layout())) form->addRow(btCreatephonebook);
        connect(btCreatephonebook, &QPushButton::clicked, this, [this] { RunPhoneBookRebuild(data_, this); });
    }

    // The Card printing page shows while its switch is ticked; the federation page with the
    // federation switch as loaded; the Multiclub page on a multi-club installation.
    auto* pechka = qobject_cast<QCheckBox*>(control(QStringLiteral("Pechka")));
    auto* krb = qobject_cast<QCheckBox*>(control(QStringLiteral("KRB")));
    // A missing switch counts as not ticked and hides its page. The controls of a hidden page are
    // still collected at Save.
    pcGeneral->setTabVisible(int(OlderSettingsPage::CardPrinting), pechka && pechka->isChecked());
    pcGeneral->setTabVisible(int(OlderSettingsPage::Federation), krb && krb->isChecked());
    pcGeneral->setTabVisible(int(OlderSettingsPage::Multiclub), data_.TSMultiClub);
    // toggled also follows changes made by the program, so the tab matches the box however it was
    // changed.
    if (pechka)
        connect(pechka, &QCheckBox::toggled, this,
                [this](bool on) { pcGeneral->setTabVisible(int(OlderSettingsPage::CardPrinting), on); });
    if (auto* persData = qobject_cast<QCheckBox*>(control(QStringLiteral("PersData")))) {
        connect(persData, &QCheckBox::clicked, this, [this] { applyPersonalData(); });
        // The same state applyPersonalData sets after a click, put in place here for the opening.
        // The boxes are only disabled, so nothing is unticked before the user acts.
        if (auto* w = control(QStringLiteral("Inscriptions"))) w->setEnabled(persData->isChecked());
        if (auto* w = control(QStringLiteral("Visitors"))) w->setEnabled(persData->isChecked());
    }
    pcGeneral->setCurrentIndex(int(OlderSettingsPage::General));
}

// Searches by the object name addSheet gave the sheet, and returns null when no page has that
// name.
QWidget* TfrmGeneral::tabSheet(const char* name) const { return pcGeneral->findChild<QWidget*>(QLatin1String(name)); }

bool TfrmGeneral::pageShown(OlderSettingsPage page) const { return pcGeneral->isTabVisible(int(page)); }

// Writes to the edits only; Save stores them. Arial in 9 points chosen for TicketFont1 puts
// "Arial" there and "9" into TicketFontSize1.
void TfrmGeneral::chooseFont(const QString& fontKey, const QFont& font) {
    static const QMap<QString, QString> sizeKeys = {{QStringLiteral("TicketFont"), QStringLiteral("TicketFontSize")},
                                                    {QStringLiteral("TicketFont1"), QStringLiteral("TicketFontSize1")},
                                                    {QStringLiteral("KitchenFont"), QStringLiteral("KitchenFontSize")}};
    if (auto* ed = qobject_cast<QLineEdit*>(control(fontKey))) ed->setText(font.family());
    if (auto* size = qobject_cast<QLineEdit*>(control(sizeKeys.value(fontKey)))) size->setText(QString::number(font.pointSize()));
}

void TfrmGeneral::applyPersonalData() {
    auto* persData = qobject_cast<QCheckBox*>(control(QStringLiteral("PersData")));
    if (!persData) return;
    // A bare edit with PersData alone, not collect(): any other key found in it after
    // TickPersonalData was put there by that rule.
    GeneralSettingsEdit edit;
    edit.values.insert(QStringLiteral("PersData"), persData->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    TickPersonalData(edit);
    for (const char* key : {"Inscriptions", "Visitors"}) {
        auto* box = qobject_cast<QCheckBox*>(control(QLatin1String(key)));
        if (!box) continue;
        // The key's presence is the signal and its value is not read. If the rule did not add the
        // key, the box keeps its tick.
        if (edit.values.contains(QLatin1String(key))) box->setChecked(false);
        box->setEnabled(persData->isChecked());
    }
}

// Registers one command per settings page and one for the older form. The handlers keep a
// reference to the data and pointers to the window and the command table, which therefore have to
// outlive the handlers.
void GeneralSettingsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    CommandTable* commands = &context.commands;
    // The clubs list of the Multiclub page, when a module installed it.
    auto clubsList = [commands] {
        // The handler is looked up at the click and not here, so a module installed after this one
        // can still supply the clubs list.
        if (!commands->hasHandler(QStringLiteral("btClubs"))) return false;
        commands->run(QStringLiteral("btClubs"));
        return true;
    };
    for (const GeneralSettingsPageInfo& p : generalSettingsPages()) {
        // Copied, since the handler runs after the loop and must not refer to the loop's entry.
        const GeneralSettingsPage page = p.page;
        context.commands.setHandler(QLatin1String(p.command), [&data, owner, page, clubsList] {
            // A new form for each call, so that it opens with the settings as they are stored at
            // that moment.
            TfrmGenSetNew form(data, page, owner, clubsList);
            form.exec();
        });
    }
    // The older form of all pages at once; the main window refreshes its modules afterwards.
    context.commands.setHandler(QStringLiteral("gsOld"), [&data, owner] {
        TfrmGeneral form(data, owner);
        form.exec();
    });
}

}  // namespace vd
