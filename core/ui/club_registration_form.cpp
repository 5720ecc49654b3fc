/*
 * Builds a dialog around one registration record. The constructor reads the record into loaded_
 * and fills the fields from it, edited() collects the fields into a new record, and sbSaveClick
 * hands both records to StoreClubRegistration. Closing the dialog any other way stores nothing.
 */
#include "core/ui/club_registration_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/ui_log.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
QLineEdit* edit(QWidget* parent, const char* name, const QString& text, int maxLength) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    // Qt cuts text that is already over the limit, so with a limit of 64 a loaded value of 70
    // characters shows its first 64.
    e->setMaxLength(maxLength);
    return e;
}
}  // namespace

TfrmRegistration::TfrmRegistration(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmRegistration"));
    setWindowTitle(GetCaption(73));
    setMinimumWidth(440);
    loaded_ = LoadClubRegistration(data_);

    // The sizes of the record's fields.
    edName = edit(this, "edName", loaded_.Name, 64);
    edAddress = edit(this, "edAddress", loaded_.Address, 64);
    edZip = edit(this, "edZip", loaded_.ZipCode, 16);
    edCity = edit(this, "edCity", loaded_.City, 32);
    edPhone = edit(this, "edPhone", loaded_.Phone, 20);
    edEmail = edit(this, "edEmail", loaded_.Email, 32);
    dblcbCountries = new QComboBox(this);
    dblcbCountries->setObjectName(QStringLiteral("dblcbCountries"));
    // The blank first entry carries 0, so currentData() gives 0 while no country is chosen.
    dblcbCountries->addItem(QString(), 0);
    for (const auto& [id, name] : CountryChoices(data_, currentLanguage())) dblcbCountries->addItem(name, id);
    // findData gives -1 for a code the list lacks; qMax turns that into index 0, the blank entry.
    dblcbCountries->setCurrentIndex(qMax(0, dblcbCountries->findData(loaded_.CountryCode)));

    sbSave = new QPushButton(GetCaption(29), this);
    sbSave->setObjectName(QStringLiteral("sbSave"));
    sbSave->setDefault(true);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // A button in a dialog is auto-default and would take over Enter while it has the focus;
    // switched off here, Enter stays with Save.
    bbClose->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(GetCaption(224), edName);
    form->addRow(GetCaption(48), edAddress);
    form->addRow(GetCaption(49), edZip);
    form->addRow(GetCaption(50), edCity);
    form->addRow(GetCaption(192), dblcbCountries);
    form->addRow(GetCaption(51), edPhone);
    form->addRow(GetCaption(2207), edEmail);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbSave);
    buttons->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
    // The keyboard walks the form as it reads.
    setTabOrder(edName, edAddress);
    setTabOrder(edAddress, edZip);
    setTabOrder(edZip, edCity);
    setTabOrder(edCity, dblcbCountries);
    setTabOrder(dblcbCountries, edPhone);
    setTabOrder(edPhone, edEmail);
    setTabOrder(edEmail, sbSave);
    setTabOrder(sbSave, bbClose);
    ApplyLanguageCharset(this);

    connect(sbSave, &QPushButton::clicked, this, &TfrmRegistration::sbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Every text is trimmed, so a field of only blanks comes out empty. loaded_ is not touched.
ClubRegistration TfrmRegistration::edited() const {
    ClubRegistration r;
    r.Name = edName->text().trimmed();
    r.Address = edAddress->text().trimmed();
    r.ZipCode = edZip->text().trimmed();
    r.City = edCity->text().trimmed();
    r.Phone = edPhone->text().trimmed();
    r.Email = edEmail->text().trimmed();
    r.CountryCode = dblcbCountries->currentData().toInt();
    return r;
}

void TfrmRegistration::sbSaveClick() {
    const ClubRegistration r = edited();
    // loaded_ stays as it was read when the store fails, so another press passes the same starting
    // record with the newly typed one.
    if (guarded([&] { StoreClubRegistration(data_, loaded_, r); }, kMsgSaveFailed, lcUi())) accept();
}

// Returns once the form is saved or closed. The result is true in both cases: it does not tell
// whether anything was stored.
bool ShowClubRegistrationForm(TData& data, QWidget* parent) {
    TfrmRegistration form(data, parent);
    form.exec();
    return true;
}

}  // namespace vd
