/*
 * Builds the registration wizard's pages from tables and moves one pending record through them.
 * The field table binds edits to members of ClubRegistration and the text table gives pages their
 * help and heading; both go by page number, as do pageEdits_ and the stacked widget. showPage()
 * copies working_ into a page's edits and collect() copies them back, so collect() has to run
 * before the page changes. wizard::next() and wizard::back() pick the neighbouring page from
 * country_, so the first page's country choice steers the rest. The finishing step stores working_
 * and then writes the language.
 */
#include "settings/ui/registration_wizard.h"

#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "settings/club_registration.h"
#include "settings/settings_log.h"
#include "settings/ui/registration_form.h"
#include "platform/url_opener.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
using R = ClubRegistration;

// Binds one edit to the record through a member pointer. Each row sets exactly one of text and
// number: ClubGroupNr has nullptr for text and goes through the int member. A caption of 0 means
// the literal is shown instead of a numbered caption.
struct WizardField {
    const char* field;
    int caption;
    const char* literal;
    QString R::*text;
    int R::*number = nullptr;
    bool readOnly = false;
};
// The fields of each page (pages 0 and 10 to 13 have none of their own).
const std::vector<std::vector<WizardField>>& pageFields() {
    // The position in the outer vector is the page number, and the constructor reads an entry for
    // each page below wizard::kPageCount, so a new page needs its entry here even when it is
    // empty. RegNo stands on pages 6 to 9 with one member behind it, so what is typed on page 6 is
    // what the read-only rows show.
    static const std::vector<std::vector<WizardField>> pages = {
        {},
        {{"Name", 224, "", &R::Name}, {"Address", 48, "", &R::Address}, {"ZipCode", 49, "", &R::ZipCode},
         {"City", 50, "", &R::City}, {"Phone", 51, "", &R::Phone}, {"Fax", 52, "", &R::FAX},
         {"EMail", 2207, "", &R::Email}, {"URL", 0, "URL", &R::URL}},
        {{"Contact", 182, "", &R::Contact}, {"ContPhone", 183, "", &R::ContPhone},
         {"OwnersName", 184, "", &R::OwnersName}, {"OwnersPhone", 186, "", &R::OwnersPhone}},
        {{"ClubGroupNr", 840, "", nullptr, &R::ClubGroupNr}, {"KRBEmail", 0, "E-mail", &R::KRBEmail}},
        {{"CompanyName", 187, "", &R::CompanyName}, {"CompanyAddress", 48, "", &R::CompanyAddress},
         {"CompanyZip", 49, "", &R::CompanyZip}, {"CompanyCity", 50, "", &R::CompanyCity}},
        {{"Bank", 189, "", &R::Bank}, {"CompanyVatNo", 188, "", &R::CompanyVatNo}, {"IBAN", 0, "IBAN", &R::IBAN},
         {"SWIFT", 0, "SWIFT / BIC", &R::SWIFT}, {"CompanyBankAccount", 55, "", &R::CompanyBankAccount, nullptr, true}},
        {{"DOMID", 1761, "", &R::DOMID}, {"RegNo", 0, "RegNo", &R::RegNo}, {"InstCode", 427, "", &R::InstCode}},
        {{"RegNo", 0, "RegNo", &R::RegNo, nullptr, true}, {"InstCode", 427, "", &R::InstCode, nullptr, true}},
        {{"RegNo", 0, "RegNo", &R::RegNo, nullptr, true}, {"InstCode", 427, "", &R::InstCode, nullptr, true},
         {"CustomerUnitID", 1563, "", &R::CustomerUnitID, nullptr, true}},
        {{"DOMID", 1761, "", &R::DOMID, nullptr, true}, {"RegNo", 0, "RegNo", &R::RegNo, nullptr, true},
         {"InstCode", 427, "", &R::InstCode, nullptr, true}, {"CustomerUnitID", 1609, "", &R::CustomerUnitID, nullptr, true}},
        {}, {}, {}, {},
    };
    return pages;
}

// The help text numbers and the heading caption of each page (0: the heading stays).
struct PageText {
    // help2 is 0 where a page has one help text. address is the number given to GetHelpUrl() for
    // the online help link. These numbers differ from the page index: page 5 uses 7 for both help1
    // and address.
    int help1, help2, address;
    int heading;
    const char* literal;
};
const PageText kPageTexts[wizard::kPageCount] = {
    {1, 0, 1, 1847, ""}, {2, 0, 2, 73, ""}, {3, 0, 3, 182, ""}, {4, 0, 4, 0, "KRB"}, {5, 0, 5, 877, ""},
    {7, 0, 7, 899, ""},  {8, 9, 8, 0, ""},  {8, 9, 8, 0, ""},   {8, 9, 8, 0, ""},   {8, 9, 8, 0, ""},
    {10, 0, 10, 1846, ""}, {10, 0, 10, 1846, ""}, {10, 0, 10, 1846, ""}, {10, 0, 10, 1846, ""},
};
}  // namespace

// Both records are copied, so a cancelled wizard leaves the caller's objects untouched; the edited
// one is read through record(). The widgets must exist and country_ must be set before
// bindCollectionField(), setCaptions() and showPage() run, because they use both.
TfrmWzReg::TfrmWzReg(TData& data, const ClubRegistration& stored, const ClubRegistration& working, QWidget* parent,
                     int clubId)
    : QDialog(parent), data_(data), stored_(stored), clubId_(clubId), working_(working) {
    setObjectName(QStringLiteral("frmWzReg"));
    setMinimumWidth(520);
    lbHeading = new QLabel(this);
    lbHeading->setObjectName(QStringLiteral("lbHeading"));
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    pageEdits_.resize(wizard::kPageCount);
    for (int p = 0; p < wizard::kPageCount; ++p) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("ts%1").arg(p));
        auto* form = new QFormLayout(page);
        if (p == 0) {
            lbLanguages = new QListWidget(page);
            lbLanguages->setObjectName(QStringLiteral("lbLanguages"));
            // bbNextClick() turns the chosen row's text back into a language with
            // wizard::languageOf(), so the rows must show these texts unchanged.
            for (const auto& [shown, language] : wizard::languages()) lbLanguages->addItem(shown);
            lbLanguages->setCurrentRow(wizard::languageRow(currentLanguage()));
            form->addRow(new QLabel(GetCaption(64), page), lbLanguages);
            dblcbCountry = new QComboBox(page);
            dblcbCountry->setObjectName(QStringLiteral("dblcbCountry"));
            // The empty row has index 0 and carries country 0. The selection falls back to it when
            // findData() returns -1 for a country that is not listed.
            dblcbCountry->addItem(QString(), 0);
            for (const auto& [id, name] : CountryChoices(data_, data_.UILanguage)) dblcbCountry->addItem(name, id);
            form->addRow(new QLabel(GetCaption(192), page), dblcbCountry);
            dblcbProvince = new QComboBox(page);
            dblcbProvince->setObjectName(QStringLiteral("dblcbProvince"));
            lbProvince = new QLabel(GetCaption(886), page);
            form->addRow(lbProvince, dblcbProvince);
        }
        for (const WizardField& f : pageFields()[p]) {
            auto* e = new QLineEdit(page);
            // The page number keeps the names unique where a field returns: RegNo becomes
            // dbeRegNo6 on page 6 and dbeRegNo7 on page 7. edit() finds the widgets by these
            // names, so renaming a field also changes lookups such as dbeZipCode1.
            e->setObjectName(QStringLiteral("dbe%1%2").arg(QString::fromLatin1(f.field)).arg(p));
            e->setReadOnly(f.readOnly);
            // Nine digits fit a 32-bit int, so the toInt() in collect() cannot overflow on typed
            // input.
            if (f.number) e->setValidator(new QIntValidator(0, 999999999, e));
            auto* label = new QLabel(f.caption ? GetCaption(f.caption) : QString::fromUtf8(f.literal), page);
            if (f.caption) captioned_.push_back({label, f.caption});
            form->addRow(label, e);
            pageEdits_[p].push_back({e, f.text, f.number});
        }
        if (p == 4) {
            btCopy = new QPushButton(QStringLiteral("<<"), page);
            btCopy->setObjectName(QStringLiteral("btCopy"));
            form->addRow(QString(), btCopy);
        }
        if (p == 5) {
            edCollection_ = new QLineEdit(page);
            edCollection_->setObjectName(QStringLiteral("dbeCollection5"));
            // Row 4 is the place after Bank, CompanyVatNo, IBAN and SWIFT and before the read-only
            // CompanyBankAccount; a field added to page 5 shifts it. This edit stays out of
            // pageEdits_ because the member it stands for depends on the country.
            form->insertRow(4, new QLabel(GetCaption(425), page), edCollection_);
        }
        // Pages are added in loop order, so p is also the index in the stack. The first page added
        // becomes the current one, so page() already returns 0 when setCaptions() asks for it.
        PageControl1->addWidget(page);
    }

    mmHelp = new QPlainTextEdit(this);
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    mmHelp->setReadOnly(true);
    mmHelp->setMaximumHeight(90);
    auto* lbHelp = new QLabel(this);
    lbHelp->setObjectName(QStringLiteral("lbOnlineHelp"));
    lbHelp->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(GetCaption(1849).toHtmlEscaped()));
    connect(lbHelp, &QLabel::linkActivated, this, [this] {
        const int address = kPageTexts[page()].address;
        if (const auto url = webAddress(GetHelpUrl(address))) OpenWebAddress(*url);
    });

    bbBack = new QPushButton(this);
    bbBack->setObjectName(QStringLiteral("bbBack"));
    bbNext = new QPushButton(this);
    bbNext->setObjectName(QStringLiteral("bbNext"));
    bbNext->setDefault(true);
    bbCancel = new QPushButton(this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbHelp);
    buttons->addStretch();
    buttons->addWidget(bbBack);
    buttons->addWidget(bbNext);
    buttons->addWidget(bbCancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(lbHeading);
    all->addWidget(PageControl1);
    all->addWidget(mmHelp);
    all->addLayout(buttons);

    // A negative stored country counts as Belgium and is chosen as such.
    country_ = wizard::effectiveCountry(working_.CountryCode);
    if (country_ != working_.CountryCode) working_.CountryCode = country_;
    dblcbCountry->setCurrentIndex(qMax(0, dblcbCountry->findData(country_)));
    bindCollectionField();
    setCaptions();
    ApplyLanguageCharset(this);
    showPage(0);

    connect(bbNext, &QPushButton::clicked, this, &TfrmWzReg::bbNextClick);
    connect(bbBack, &QPushButton::clicked, this, &TfrmWzReg::bbBackClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btCopy, &QPushButton::clicked, this, &TfrmWzReg::btCopyClick);
    // activated fires for a choice by the user, not for setCurrentIndex(), so selecting the stored
    // country above does not run countryChosen().
    connect(dblcbCountry, qOverload<int>(&QComboBox::activated), this, &TfrmWzReg::countryChosen);
    connect(edit(QStringLiteral("dbeZipCode1")), &QLineEdit::editingFinished, this, &TfrmWzReg::zipLeft);
}

int TfrmWzReg::page() const { return PageControl1->currentIndex(); }

QLineEdit* TfrmWzReg::edit(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

// Reads the captions again, so a newly chosen language shows without rebuilding the pages. Labels
// made from a literal, such as IBAN, are not in captioned_ and keep their text.
void TfrmWzReg::setCaptions() {
    for (const auto& [label, caption] : captioned_) label->setText(GetCaption(caption));
    setWindowTitle(GetCaption(1850));
    bbCancel->setText(GetCaption(31));
    bbBack->setText(GetCaption(718));
    bbNext->setText(GetCaption(wizard::next(country_, page()).lastPage ? 1856 : 723));
}

// Works on the page that is shown, so it has to be called while page() is still the page being
// left. Read-only edits are skipped because they only mirror the record.
void TfrmWzReg::collect() {
    for (const PageEdit& e : pageEdits_[page()]) {
        if (e.edit->isReadOnly()) continue;
        const QString t = e.edit->text().trimmed();
        // Empty number text becomes 0, and showPage() shows 0 as an empty edit, so an unset number
        // survives the round trip.
        if (e.text) working_.*e.text = t;
        else working_.*e.number = t.toInt();
    }
    if (page() == 5) {
        if (wizard::collectionField(country_) == wizard::CollectionField::IncassoNo)
            working_.IncassoNo = edCollection_->text().trimmed();
        else working_.CompanyBankAccount = edCollection_->text().trimmed();
    }
    // isHidden() is true only for a choice that was itself hidden, as for a country without
    // provinces; the record then keeps its Province. isVisible() would also be false while the
    // dialog is not on screen.
    if (page() == 0) working_.Province = dblcbProvince->isHidden() ? working_.Province : dblcbProvince->currentData().toInt();
}

void TfrmWzReg::showPage(int p) {
    PageControl1->setCurrentIndex(p);
    for (const PageEdit& e : pageEdits_[p])
        e.edit->setText(e.text ? working_.*e.text : (working_.*e.number ? QString::number(working_.*e.number) : QString()));
    // The country may have changed on page 0 since the last visit, so the edit is bound again to
    // the member that now applies.
    if (p == 5) bindCollectionField();
    bbBack->setEnabled(p > 0);
    const PageText& t = kPageTexts[p];
    mmHelp->clear();
    // Pages 6 to 9 join texts 8 and 9 with a line break; the others show one text.
    mmHelp->setPlainText(t.help2 ? GetHelpText(t.help1) + QLatin1Char('\n') + GetHelpText(t.help2) : GetHelpText(t.help1));
    if (t.heading) lbHeading->setText(GetCaption(t.heading));
    else if (*t.literal) lbHeading->setText(QString::fromLatin1(t.literal));
    if (p == 0) fillProvinces();
}

void TfrmWzReg::bbNextClick() {
    collect();
    if (page() == 0) {
        const QListWidgetItem* item = lbLanguages->currentItem();
        const QString language = item ? wizard::languageOf(item->text()) : QString();
        if (!language.isEmpty()) {
            // Set before setCaptions() so that the captions are read in the new language. The ini
            // file gets the language only once the record has been stored.
            data_.UILanguage = language;
            setCaptions();
            ApplyLanguageCharset(this);
        }
    }
    const wizard::Step step = wizard::next(country_, page());
    if (step.finish) {
        // When the save fails the wizard stays open on the last page with working_ intact, so Next
        // can try again.
        if (!guarded([&] { StoreClubRegistration(data_, stored_, working_, clubId_); }, kMsgSaveFailed, lcSettings())) return;
        IniWriteString(QStringLiteral("Settings"), QStringLiteral("Language"), data_.UILanguage);
        accept();
        return;
    }
    showPage(step.page);
    bbNext->setText(GetCaption(step.lastPage ? 1856 : 723));
}

void TfrmWzReg::bbBackClick() {
    collect();
    bbNext->setText(GetCaption(723));
    showPage(wizard::back(country_, page()));
}

// Fills the edit from IncassoNo or CompanyBankAccount by the same country rule that collect() uses
// to write it back. The two must agree, or a value would land in the other member.
void TfrmWzReg::bindCollectionField() {
    const bool incasso = wizard::collectionField(country_) == wizard::CollectionField::IncassoNo;
    edCollection_->setText(incasso ? working_.IncassoNo : working_.CompanyBankAccount);
}

// Updates country_ and the record together, since the page order follows country_ and the save
// takes CountryCode.
void TfrmWzReg::countryChosen() {
    country_ = wizard::effectiveCountry(dblcbCountry->currentData().toInt());
    working_.CountryCode = country_;
    fillProvinces();
}

void TfrmWzReg::fillProvinces() {
    FillProvinceChoice(data_, dblcbProvince, lbProvince, country_, true, working_.Province);
}

// Runs when the zip code edit is left or Enter is pressed. The city is replaced only when a place
// was found, so an unknown code or a failed lookup keeps the typed city.
void TfrmWzReg::zipLeft() {
    QLineEdit* zip = edit(QStringLiteral("dbeZipCode1"));
    std::optional<QString> place;
    guarded([&] { place = PlaceOfPostCode(data_, country_, zip->text()); }, kMsgReadFailed, lcSettings());
    if (place) edit(QStringLiteral("dbeCity1"))->setText(*place);
}

// Copies within working_, which holds the club address since page 1 was left. The page is then
// filled again, because otherwise the next collect() would write the old edit texts over the
// copied address.
void TfrmWzReg::btCopyClick() {
    wizard::copyClubAddressToInvoice(working_);
    showPage(4);
}

}  // namespace vd
