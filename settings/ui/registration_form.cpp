/*
 * Shows and edits a club's registration record, with one table of field descriptions driving the
 * creation, filling and reading back of the edits. loaded_ is the record as last read and serves
 * as the baseline for saving, cancelling and the wizard; after a store it is read again instead of
 * being patched. The form is either in view mode, where a timer keeps refreshing it, or in edit
 * mode, where the timer leaves it alone. The country decides which bank fields, captions and
 * provinces appear, so filling the form also applies the country's layout.
 */
#include "settings/ui/registration_form.h"

#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "settings/club_registration.h"
#include "settings/settings_log.h"
#include "settings/ui/registration_wizard.h"
#include "platform/url_opener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

namespace {
using R = ClubRegistration;

// The edits of the record: name, label caption (0: a literal), length, field, tab.
enum Tab { tabClub, tabContact, tabInvoice, tabBank, tabFederation };
enum class Access { Editable, ReadOnly, Masked };
// Describes one edit. Exactly one of text and number is set; these member pointers let fill() and
// edited() copy any field without code of its own. The literal serves as label when the caption is
// 0.
struct EditSpec {
    const char* field;
    int caption;
    const char* literal;
    int maxLength;
    QString R::*text;
    int R::*number;
    Tab tab;
    Access access = Access::Editable;
};
// The order here is the order of the rows within each tab. Adding a row is enough for a field to
// be created, filled and, if editable, read back.
const std::vector<EditSpec>& editSpecs() {
    static const std::vector<EditSpec> specs = {
        {"Name", 224, "", 64, &R::Name, nullptr, tabClub},
        {"Address", 48, "", 64, &R::Address, nullptr, tabClub},
        {"ZipCode", 49, "", 16, &R::ZipCode, nullptr, tabClub},
        {"City", 50, "", 32, &R::City, nullptr, tabClub},
        {"Phone", 51, "", 20, &R::Phone, nullptr, tabClub},
        {"Fax", 52, "", 20, &R::FAX, nullptr, tabClub},
        {"EMail", 2207, "", 32, &R::Email, nullptr, tabClub},
        {"URL", 0, "URL", 128, &R::URL, nullptr, tabClub},
        {"Contact", 182, "", 64, &R::Contact, nullptr, tabContact},
        {"ContPhone", 183, "", 20, &R::ContPhone, nullptr, tabContact},
        {"OwnersName", 184, "", 64, &R::OwnersName, nullptr, tabContact},
        {"OwnersPhone", 186, "", 20, &R::OwnersPhone, nullptr, tabContact},
        {"CompanyName", 187, "", 64, &R::CompanyName, nullptr, tabInvoice},
        {"CompanyAddress", 48, "", 64, &R::CompanyAddress, nullptr, tabInvoice},
        {"CompanyZip", 49, "", 16, &R::CompanyZip, nullptr, tabInvoice},
        {"CompanyCity", 50, "", 32, &R::CompanyCity, nullptr, tabInvoice},
        {"CompanyVatNo", 188, "", 32, &R::CompanyVatNo, nullptr, tabInvoice},
        {"Bank", 189, "", 32, &R::Bank, nullptr, tabBank},
        {"BankShortName", 0, "BIC / bank", 16, &R::BankShortName, nullptr, tabBank},
        {"CompanyBankAccount", 426, "", 64, &R::CompanyBankAccount, nullptr, tabBank},
        {"IncassoNo", 425, "", 29, &R::IncassoNo, nullptr, tabBank},
        {"IBAN", 0, "IBAN", 32, &R::IBAN, nullptr, tabBank},
        {"SWIFT", 0, "SWIFT / BIC", 24, &R::SWIFT, nullptr, tabBank},
        {"DOMID", 1761, "", 12, &R::DOMID, nullptr, tabBank},
        {"RegNo", 0, "RegNo", 20, &R::RegNo, nullptr, tabBank},
        {"InstCode", 427, "", 3, &R::InstCode, nullptr, tabBank},
        {"CustomerUnitID", 1563, "", 10, &R::CustomerUnitID, nullptr, tabBank},
        {"ESRPartyNumber", 1760, "", 9, &R::ESRPartyNumber, nullptr, tabBank},
        {"LSVRefNr", 1848, "", 5, &R::LSVRefNr, nullptr, tabBank},
        {"DDAccountNo", 1758, "", 6, &R::DDAccountNo, nullptr, tabBank},
        {"LSVRefNr9", 1759, "", 9, &R::LSVRefNr9, nullptr, tabBank},
        {"ClubGroupNr", 840, "", 9, nullptr, &R::ClubGroupNr, tabFederation},
        {"KRBEmail", 0, "KRB e-mail", 64, &R::KRBEmail, nullptr, tabFederation},
        {"SupNo", 0, "Support", 16, &R::SupNo, nullptr, tabFederation, Access::ReadOnly},
        {"PVLNO", 0, "Portal", 9, nullptr, &R::PVLNO, tabFederation, Access::ReadOnly},
        {"PVLUser", 122, "", 20, &R::PVLUser, nullptr, tabFederation, Access::ReadOnly},
        {"PVLPassword", 123, "", 20, &R::PVLPassword, nullptr, tabFederation, Access::Masked},
        {"Parvolo", 0, "Portal address", 128, &R::Parvolo, nullptr, tabFederation},
    };
    return specs;
}

// Edits and labels are both filed under this name, so "City" is found as "dbeCity" in either map.
QString editName(const char* field) { return QStringLiteral("dbe") + QString::fromLatin1(field); }

const char* const kSwissFields[] = {"ESRPartyNumber", "LSVRefNr", "DDAccountNo", "LSVRefNr9"};
const QColor kViewColour(0xCB, 0xE1, 0xFC);  // the read-only look of the record

FederationState federationState(const TData& data) { return {data.FederationModule, ws().CentralLevel}; }
}  // namespace

TfrmRegistration::TfrmRegistration(TData& data, QWidget* parent, int clubId)
    : QDialog(parent), data_(data), clubId_(clubId) {
    setObjectName(QStringLiteral("frmRegistration"));
    setMinimumWidth(560);
    loaded_ = LoadClubRegistration(data_, clubId_);
    // Only the own club is made by its first save; a club of the list has its row already.
    newRecord_ = clubId_ == 0 && loaded_.ID == 0;

    // The toolbar first, so the keyboard reaches edit and save before the fields.
    auto* toolbar = new QHBoxLayout;
    // The buttons get their texts later from setCaptions(). Auto-default is switched off because
    // in a dialog Enter in an edit would otherwise press one of them.
    auto button = [&](QPushButton*& b, const char* name) {
        b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        toolbar->addWidget(b);
    };
    button(sbEdit, "sbEdit");
    button(sbSave, "sbSave");
    button(sbCancel, "sbCancel");
    button(sbWizard, "sbWizard");
    button(btRegister, "btRegister");
    button(btForce, "btForce");
    toolbar->addStretch();

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    // Indexed by the Tab enum, so the captions below must follow the order of its values.
    QFormLayout* forms[5];
    const int tabCaptions[5] = {224, 182, 877, 189, 840};
    for (int i = 0; i < 5; ++i) {
        auto* page = new QWidget(tabs);
        forms[i] = new QFormLayout(page);
        tabs->addTab(page, GetCaption(tabCaptions[i]));
    }
    for (const EditSpec& s : editSpecs()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(editName(s.field));
        e->setMaxLength(s.maxLength);
        // At most nine digits, which always fits an int when edited() converts the text.
        if (s.number) e->setValidator(new QIntValidator(0, 999999999, e));
        if (s.access == Access::Masked) e->setEchoMode(QLineEdit::Password);
        // Created without text; setCaptions() fills it, which lets the captions be set again after
        // a change of language.
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lb") + QString::fromLatin1(s.field));
        edits_[e->objectName()] = e;
        labels_[e->objectName()] = l;
        forms[s.tab]->addRow(l, e);
        if (std::string_view(s.field) == "URL") {  // the club's page ends with the central flag
            cbCentral = new QCheckBox(GetCaption(1831), this);
            cbCentral->setObjectName(QStringLiteral("cbCentral"));
            forms[s.tab]->addRow(QString(), cbCentral);
        }
        // Country and province are inserted while the loop passes City, which puts them directly
        // below it on the club's tab.
        if (std::string_view(s.field) == "City") {
            dblcbCountries = new QComboBox(this);
            dblcbCountries->setObjectName(QStringLiteral("dblcbCountries"));
            // The blank entry carries 0, the value for no country; fill() also falls back to it
            // for a code that is not in the list.
            dblcbCountries->addItem(QString(), 0);
            for (const auto& [id, name] : CountryChoices(data_, currentLanguage())) dblcbCountries->addItem(name, id);
            auto* lbCountry = new QLabel(GetCaption(192), this);
            lbCountry->setObjectName(QStringLiteral("lbCountry"));
            forms[s.tab]->addRow(lbCountry, dblcbCountries);
            dblcbProvince = new QComboBox(this);
            dblcbProvince->setObjectName(QStringLiteral("dblcbProvince"));
            lbProvince = new QLabel(GetCaption(886), this);
            lbProvince->setObjectName(QStringLiteral("lbProvince"));
            forms[s.tab]->addRow(lbProvince, dblcbProvince);
        }
    }
    // at() throws on a missing name, so the field table has to keep its URL and PVLNO rows.
    lbURL = labels_.at(QStringLiteral("dbeURL"));
    lbURL->setCursor(Qt::PointingHandCursor);
    lbPVLNO = labels_.at(QStringLiteral("dbePVLNO"));
    lbPVLNO->setCursor(Qt::PointingHandCursor);

    bbClose = new QPushButton(this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(toolbar);
    all->addWidget(tabs);
    all->addLayout(foot);

    // Must precede fill(): it gives every label its table caption, and the country layout applied
    // by fill() then replaces some of those on the bank tab.
    setCaptions();
    ApplyLanguageCharset(this);

    // The federation's fields show only with the federation on; the central flag only on a
    // multi-club installation.
    for (const char* f : {"ClubGroupNr", "KRBEmail"}) {
        edit(editName(f))->setVisible(data_.FederationModule);
        label(editName(f))->setVisible(data_.FederationModule);
    }
    cbCentral->setVisible(data_.TSMultiClub);

    fill(loaded_);
    btRegister->setVisible(registerButtonAtOpening(loaded_, federationState(data_)));
    btForce->setVisible(data_.FederationModule && CurrentUser().AccessLevel == 7);
    // A record still to be made and a club opened from the list start in edit mode; the own club,
    // once stored, starts in view mode.
    if (newRecord_ || clubId_ > 0) editMode();
    else viewMode();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->start();

    connect(sbEdit, &QPushButton::clicked, this, &TfrmRegistration::editMode);
    connect(sbSave, &QPushButton::clicked, this, &TfrmRegistration::sbSaveClick);
    connect(sbCancel, &QPushButton::clicked, this, &TfrmRegistration::sbCancelClick);
    connect(sbWizard, &QPushButton::clicked, this, &TfrmRegistration::sbWizardClick);
    connect(btRegister, &QPushButton::clicked, this, &TfrmRegistration::btRegisterClick);
    connect(btForce, &QPushButton::clicked, this, &TfrmRegistration::btForceClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmRegistration::bbCloseClick);
    connect(Timer1, &QTimer::timeout, this, &TfrmRegistration::Timer1Timer);
    // activated is sent only for a choice by the user, so setting the index in fill() does not run
    // countryChosen().
    connect(dblcbCountries, qOverload<int>(&QComboBox::activated), this, &TfrmRegistration::countryChosen);
    connect(lbURL, &QLabel::linkActivated, this, [this] {
        // Uses the text in the edit, so an address can be tried before it is saved; the portal
        // link below uses the loaded record instead.
        if (const auto url = webAddress(edit(QStringLiteral("dbeURL"))->text())) OpenWebAddress(*url);
    });
    connect(lbPVLNO, &QLabel::linkActivated, this, [this] {
        if (const auto url = portalClubAddress(loaded_.Parvolo, loaded_.PVLNO)) OpenWebAddress(*url);
    });
}

// Resets every label to its table caption, including those that depend on the country. Whoever
// calls this on a filled form has to call applyCountryLayout() afterwards.
void TfrmRegistration::setCaptions() {
    setWindowTitle(GetCaption(73));
    sbEdit->setText(GetCaption(26));
    sbSave->setText(GetCaption(29));
    sbCancel->setText(GetCaption(31));
    sbWizard->setText(GetCaption(1845));
    btRegister->setText(GetCaption(1961));
    btForce->setText(QStringLiteral("KRB"));
    bbClose->setText(GetCaption(92));
    for (const EditSpec& s : editSpecs())
        label(editName(s.field))->setText(s.caption ? GetCaption(s.caption) : QString::fromUtf8(s.literal));
    // The two links read as links.
    lbURL->setText(QStringLiteral("<a href=\"#\">URL</a>"));
    // The href only makes the label a link that sends linkActivated; the real address is worked
    // out in the connected handler.
    lbPVLNO->setText(QStringLiteral("<a href=\"#\">Portal</a>"));
}

// Gives nullptr for an unknown name. Most callers use the result unchecked, so their names must
// match rows of the field table.
QLineEdit* TfrmRegistration::edit(const QString& objectName) const {
    const auto it = edits_.find(objectName);
    return it == edits_.end() ? nullptr : it->second;
}

QLabel* TfrmRegistration::label(const QString& objectName) const {
    const auto it = labels_.find(objectName);
    return it == labels_.end() ? nullptr : it->second;
}

void TfrmRegistration::fill(const ClubRegistration& r) {
    for (const EditSpec& s : editSpecs()) {
        QLineEdit* e = edit(editName(s.field));
        // A number of 0 is shown as an empty edit, and edited() turns the empty text back into 0.
        if (s.text) e->setText(r.*s.text);
        else e->setText(r.*s.number ? QString::number(r.*s.number) : QString());
    }
    // findData() gives -1 for a code that is not listed; raised to 0, it selects the blank entry.
    dblcbCountries->setCurrentIndex(qMax(0, dblcbCountries->findData(r.CountryCode)));
    cbCentral->setChecked(r.Central);
    applyCountryLayout(r.CountryCode);
    // Comes after the country has been selected, because fillProvinces() takes the country from
    // the combo box and not from the record.
    fillProvinces(r.Province);
}

ClubRegistration TfrmRegistration::edited() const {
    // Starts from the loaded record, so the ID, the upload status and everything else without an
    // editable control keep their values.
    ClubRegistration r = loaded_;
    for (const EditSpec& s : editSpecs()) {
        // Read-only and masked fields are never taken from the form, whatever their edits show.
        if (s.access != Access::Editable) continue;
        const QString t = edit(editName(s.field))->text().trimmed();
        if (s.text) r.*s.text = t;
        else r.*s.number = t.toInt();
    }
    r.CountryCode = dblcbCountries->currentData().toInt();
    // isHidden() tells whether the box itself was hidden for lack of provinces. isVisible() would
    // also be false while another tab is in front, and saving from there would lose the province.
    r.Province = dblcbProvince->isHidden() ? 0 : dblcbProvince->currentData().toInt();
    r.Central = cbCentral->isChecked();
    return r;
}

// Shows the bank fields that fit the country and the workstation's bank file, and captions them.
// Hidden edits keep their text, so edited() still returns their contents.
void TfrmRegistration::applyCountryLayout(int country) {
    const RegistrationLayout l = registrationLayout(country, ws().BankFile);
    for (const char* f : kSwissFields) {
        edit(editName(f))->setVisible(l.swissFields);
        label(editName(f))->setVisible(l.swissFields);
    }
    edit(QStringLiteral("dbeIncassoNo"))->setVisible(l.incassoNo);
    label(QStringLiteral("dbeIncassoNo"))->setVisible(l.incassoNo);
    edit(QStringLiteral("dbeDOMID"))->setVisible(l.domid);
    label(QStringLiteral("dbeDOMID"))->setVisible(l.domid);
    // A caption number of 0 means none; the label is emptied instead of keeping the previous
    // country's text.
    label(QStringLiteral("dbeIncassoNo"))->setText(l.incassoCaption ? GetCaption(l.incassoCaption) : QString());
    label(QStringLiteral("dbeCompanyBankAccount"))->setText(GetCaption(l.bankAccountCaption));
    label(QStringLiteral("dbeCustomerUnitID"))->setText(GetCaption(l.customerUnitCaption));
    label(QStringLiteral("dbeDOMID"))->setText(GetCaption(l.domidCaption));
}

// Fills a province list for one country and selects the given province, or the blank entry if the
// country does not have it. The form passes false for wizard.
void FillProvinceChoice(TData& data, QComboBox* choice, QLabel* label, int country, bool wizard, int province) {
    choice->clear();
    // No value and an empty list differ: without a value, as after a failed read, both list and
    // label are hidden, while an empty list still shows the blank entry.
    std::optional<std::vector<std::pair<int, QString>>> choices;
    guarded([&] { choices = ProvinceChoices(data, country, data.UILanguage, wizard); }, kMsgReadFailed, lcSettings());
    choice->setVisible(choices.has_value());
    label->setVisible(choices.has_value());
    if (!choices) return;
    choice->addItem(QString(), 0);
    for (const auto& [id, name] : *choices) choice->addItem(name, id);
    choice->setCurrentIndex(qMax(0, choice->findData(province)));
}

void TfrmRegistration::fillProvinces(int province) {
    FillProvinceChoice(data_, dblcbProvince, lbProvince, dblcbCountries->currentData().toInt(), false, province);
}

void TfrmRegistration::countryChosen() {
    applyCountryLayout(dblcbCountries->currentData().toInt());
    // The current province is read before the list is cleared. It stays selected if the new
    // country lists the same number; otherwise the choice becomes blank.
    fillProvinces(dblcbProvince->currentData().toInt());
}

void TfrmRegistration::editMode() {
    editing_ = true;
    for (const EditSpec& s : editSpecs()) {
        QLineEdit* e = edit(editName(s.field));
        e->setReadOnly(s.access != Access::Editable);
        // Fields that cannot be edited keep the read-only colour even in edit mode. The others get
        // a default palette, which removes the colour viewMode() gave them.
        e->setPalette(s.access != Access::Editable ? [&] {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, kViewColour);
            return p;
        }() : QPalette());
    }
    for (QWidget* w : {static_cast<QWidget*>(dblcbCountries), static_cast<QWidget*>(dblcbProvince),
                       static_cast<QWidget*>(cbCentral)})
        w->setEnabled(true);
    sbEdit->setEnabled(false);
    sbSave->setEnabled(true);
    sbCancel->setEnabled(true);
    edit(QStringLiteral("dbeName"))->setFocus();
}

// Locks every edit, whatever its access. Clearing editing_ also lets the timer refresh the form
// again.
void TfrmRegistration::viewMode() {
    editing_ = false;
    for (const auto& [name, e] : edits_) {
        e->setReadOnly(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, kViewColour);
        e->setPalette(p);
    }
    for (QWidget* w : {static_cast<QWidget*>(dblcbCountries), static_cast<QWidget*>(dblcbProvince),
                       static_cast<QWidget*>(cbCentral)})
        w->setEnabled(false);
    sbEdit->setEnabled(true);
    sbSave->setEnabled(false);
    sbCancel->setEnabled(false);
}

void TfrmRegistration::sbSaveClick() {
    if (!editing_) return;
    const ClubRegistration r = edited();
    // The Swiss direct-debit format needs a Swiss IBAN: said, and the record saved anyway.
    if (!IbanFitsBankFile(ws().BankFile, r.IBAN)) {
        ShowInfoMessage(kMsgIbanNotSwiss);
        edit(QStringLiteral("dbeIBAN"))->setFocus();
    }
    // After a failed store the form stays in edit mode with everything typed still in place. The
    // store is given the loaded record beside the edited one.
    if (!guarded([&] { StoreClubRegistration(data_, loaded_, r, clubId_); }, kMsgSaveFailed, lcSettings())) return;
    saved_ = true;
    // Reading back shows what was really stored and brings in the ID of a record just made, which
    // registering again and starting the support agent depend on.
    loaded_ = LoadClubRegistration(data_, clubId_);
    newRecord_ = false;
    fill(loaded_);
    viewMode();
}

// Restores the last loaded contents. For a club not stored yet it also frees the form to close,
// since mayClose() objects only while editing.
void TfrmRegistration::sbCancelClick() {
    if (!editing_) return;
    fill(loaded_);
    viewMode();
}

void TfrmRegistration::sbWizardClick() {
    // The wizard continues from unsaved edits if there are any, otherwise from the loaded record.
    ClubRegistration working = editing_ ? edited() : loaded_;
    // The timer goes on firing inside the wizard's own event loop. Without this flag a tick in
    // view mode would replace loaded_ while the wizard is working from it.
    wizardOpen_ = true;
    TfrmWzReg wizard(data_, loaded_, working, this, clubId_);
    const bool saved = wizard.exec() == QDialog::Accepted;
    wizardOpen_ = false;
    // A wizard that is dismissed changes nothing here: the edits and the mode stay as they were.
    if (!saved) return;
    saved_ = true;
    loaded_ = LoadClubRegistration(data_, clubId_);
    newRecord_ = false;
    fill(loaded_);
    setCaptions();  // the wizard may have changed the language
    // fill() has already applied the layout, but setCaptions() has since put the table captions
    // back on the bank labels, so it is applied once more.
    applyCountryLayout(loaded_.CountryCode);
    viewMode();
}

void TfrmRegistration::btRegisterClick() {
    // The button disappears only when registering succeeded; after a failure it stays for another
    // try.
    if (guarded([&] { RegisterClub(data_, federationState(data_), ws().ComputerNumber, clubId_); }, kMsgSaveFailed, lcSettings()))
        btRegister->hide();
}

// Sets the stored upload status back to 0 and registers again. It works from the loaded record, so
// text being typed is neither stored nor lost; without a stored record it does nothing.
void TfrmRegistration::btForceClick() {
    if (loaded_.ID == 0) return;
    ClubRegistration cleared = loaded_;
    cleared.UplStatus = 0;
    if (!guarded([&] { StoreClubRegistration(data_, loaded_, cleared, clubId_); }, kMsgSaveFailed, lcSettings())) return;
    // Needed before registering, so that loaded_ matches the status just stored and stays a
    // correct baseline for the next save.
    loaded_ = LoadClubRegistration(data_, clubId_);
    btRegisterClick();
}

void TfrmRegistration::Timer1Timer() {
    // A refresh now would overwrite what the user is typing, or change the record under the open
    // wizard.
    if (editing_ || wizardOpen_) return;
    // What another desk or the agent stored meanwhile is shown, so a later edit starts from it.
    guarded([&] {
        loaded_ = LoadClubRegistration(data_, clubId_);
        fill(loaded_);
        // Visibility is decided anew at each tick, by a rule separate from the one used at
        // opening. If the load fails, this and the refill are skipped and the form keeps its
        // contents.
        btRegister->setVisible(registerButtonAtTick(loaded_, federationState(data_)));
    }, kMsgReadFailed, lcSettings());
}

// Holds the form open only while a club without a stored record is being edited; unsaved changes
// to an existing club do not stop it from closing.
bool TfrmRegistration::mayClose() {
    if (newRecord_ && editing_) {
        ShowInfoMessage(kMsgRegistrationNotSaved);
        return false;
    }
    return true;
}

void TfrmRegistration::bbCloseClick() {
    if (!mayClose()) return;
    // Only the close button starts the support agent, and only for a stored record; Esc and the
    // window's own close go through reject() without it.
    if (loaded_.ID > 0) StartSupportAgent(ws().ComputerNumber, loaded_.ID, CurrentUser().AccessLevel);
    editing_ = false;
    QDialog::reject();
}

// Esc and the title bar's close button arrive here, so they face the same check as the close
// button.
void TfrmRegistration::reject() {
    if (!mayClose()) return;
    editing_ = false;  // pending changes are dropped
    QDialog::reject();
}

bool ShowClubRegistrationForm(TData& data, QWidget* parent) {
    TfrmRegistration form(data, parent);
    form.exec();
    // Says only that the form was shown, not that anything was stored.
    return true;
}

bool EditClubRegistrationForm(TData& data, QWidget* parent, int clubId) {
    TfrmRegistration form(data, parent, clubId);
    form.exec();
    // Unlike ShowClubRegistrationForm(), reports whether a save took place, through the Save
    // button or an accepted wizard.
    return form.saved();
}

}  // namespace vd
