/*
 * Shows one company with its contacts, delivery addresses, follow-ups, documents and linked
 * members, and runs its edit cycle. build creates the controls from tables and records in bound_
 * and addBound_ which column a control edits; showRow and readIntoDraft walk those lists in the
 * two directions. current_ is the stored company on show, 0 for none, while draft_ exists during
 * an edit and is what a save writes. Screens of other subsystems are reached through hooks looked
 * up at click time. installCompanyPage ties the page to the main window's commands, edit state and
 * page changes.
 */
#include "members/ui/company_page.h"
#include "members/ui/doc_groups_form.h"

#include "members/ui/candidate_list_form.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "members/ui/member_page.h"
#include "members/ui/company_search_form.h"
#include "members/ui/member_search_form.h"
#include "core/db/hook_registry.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/run_progress.h"
#include "core/texts/messages.h"
#include "members/member_store.h"
#include "members/member_mailto.h"
#include "members/members_hooks.h"
#include "members/members_log.h"
#include "members/ui/due_blink.h"
#include "members/ui/row_grid.h"
#include "ledger/dues.h"
#include "members/ui/add_field_boxes.h"
#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "platform/url_opener.h"

#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTimer>
#include <tuple>

namespace vd {

namespace {

constexpr int kMsgNotInThisVersion = 501;
constexpr int kMsgCopyFederationData = 7228;  // %1: the members whose records change
constexpr int kMsgFederationCopyDone = 7229;
constexpr int kCompanyParticipant = 2;  // a company as an appointment's participant
constexpr int kMsgDeleteFollowUp = 175;  // agenda's question, asked before its delete
constexpr int kMsgUnlinkMember = 166;
// The answer ConfirmDeleteMessage gives for Yes. The delete handlers compare with it and treat any
// other answer, a closed box included, as a refusal.
constexpr int kAnswerYes = 6;

// The header fields and the Companies columns they edit.
struct HeaderField {
    // Becomes the control's object name, by which build and installCompanyPage find some of these
    // controls again with findChild. Renaming one here without changing those look-ups gives them
    // a null pointer.
    const char* edit;
    const char* column;
    int caption;  // the label's caption
};
// The order is the order of the rows on the page. EMail and Web must stay the last two, because
// build places their open buttons by counting back from the row after the loop.
const HeaderField kHeaderFields[] = {
    {"DBEdCompCode", "ID", 861}, {"dbeComp", "Company", 860}, {"DBEdit42", "Name", 5460}, {"DBEdit72", "Phone", 51},
    {"DBEdit73", "Fax", 52},      {"dbMail1", "EMail", 1885},   {"dbWeb1", "Web", 5402},
};

// The company's bank and bookkeeping fields on their own tab, with their captions (0: the name).
const HeaderField kFinancialFields[] = {
    {"dbFinName", "FinName", 5461},   {"dbFinAddr1", "FinAddr1", 48},     {"dbFinAddr2", "FinAddr2", 5462},
    {"dbFinAddr3", "FinAddr3", 5463}, {"dbFinZip", "FinZip", 49},         {"dbFinCity", "FinCity", 50},
    {"dbFinAccount", "FinAccount", 5464}, {"dbFinDOM", "FinDOM", 5465}, {"dbFinSwift", "FinSwift", 5466},
    {"dbFinIBAN", "FinIBAN", 5467},   {"dbFinVAT", "FinVAT", 903},        {"dbBookkeepNo", "BookkeepNo", 463},
};
// The company's terms and licence fields on the same tab (PayRule: a look-up box).
const HeaderField kTermsFields[] = {
    {"dbCreditLimit", "CreditLimit", 5468}, {"dblcPayRule", "PayRule", 5469}, {"dbInvoiceReduct", "InvoiceReduct", 5470},
    {"dbNumPrints", "NumPrints", 5471},     {"dbLicUntil", "LicUntil", 5472}, {"dbLicense", "License", 5473},
    {"dbNumCourts", "NumCourts", 5474},
};
// The plain boxes whose text the company stores.
const HeaderField kTextBoxes[] = {
    {"cbJurForm", "JurForm", 5401}, {"cbGroup", "GroupNo", 419}, {"cbAnalitical", "Analit", 5475}, {"cbProvince", "Province", 886},
};
const HeaderField kCheckBoxes[] = {
    {"dbcClient", "Client", 378}, {"dbcSupplier", "Supplier", 151}, {"dbcType3", "Type3", 5476}, {"dbcParaFiscal", "ParaFiscal", 5477},
};

// How a field's control shows its value: as text, an amount, a date, or (a look-up box) the
// item whose key it is.
enum class Shown { Plain, Amount, Date, Keyed };
// A control without the property reads as 0, which is Shown::Plain. Plain therefore has to stay
// the first enumerator, since build marks just the controls that need another form.
Shown shownAs(const QWidget* w) { return Shown(w->property("shownAs").toInt()); }
void markShown(QWidget* w, Shown how) { w->setProperty("shownAs", int(how)); }

// Both %1 places take the separator: '-' gives dd-MM-yyyy, '/' gives dd/MM/yyyy. textOf and
// changedValue share this format, so a date that is shown can be read back by the same rule.
QString dateFormat(QChar separator) { return QStringLiteral("dd%1MM%1yyyy").arg(separator); }

// The one place that turns a stored value into a line edit's text. changedValue compares the edit
// with this same text to find out whether the user typed anything, so a formatting change here
// applies to both sides at once.
QString textOf(const QWidget* w, const QVariant& value, QChar dateSeparator) {
    switch (shownAs(w)) {
    // An amount has two decimals, so a stored 12.5 shows as 12.50. Null and empty text both show
    // as an empty box, not as 0.00.
    case Shown::Amount: return value.isNull() || value.toString().isEmpty() ? QString()
                                                                          : QString::number(Money::fromVariant(value).toDouble(), 'f', 2);
    case Shown::Date:
        // A typed text that is no date (refused by the save) shows as typed.
        if (value.typeId() == QMetaType::QString) return value.toString();
        return value.toDate().isValid() ? value.toDate().toString(dateFormat(dateSeparator)) : QString();
    default: return value.isNull() ? QString() : value.toString();
    }
}

// A field's value as its control shows it, and back; `value` is what the row holds.
void showValue(QWidget* w, const QVariant& value, QChar dateSeparator) {
    // The order of tests decides the form: a keyed box looks its value up among the item data, an
    // editable box takes it as text, and a fixed list takes it as the item's index.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(textOf(w, value, dateSeparator));
    else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(value.toBool());
    else if (auto* b = qobject_cast<QComboBox*>(w)) {
        // A key that the list does not hold shows nothing chosen; none shows the empty item.
        if (shownAs(w) == Shown::Keyed) b->setCurrentIndex(value.isNull() ? (b->property("withNone").toBool() ? 0 : -1) : b->findData(value.toInt()));
        else if (b->isEditable()) b->setCurrentText(value.toString());
        else b->setCurrentIndex(value.isNull() ? -1 : value.toInt());
    }
}
// The control's value when it differs from `stored`; nothing when the user left it as it was, so
// that a field not touched keeps its stored value exactly (a null stays null). A date that does
// not exist stays text, which the write path refuses.
std::optional<QVariant> changedValue(QWidget* w, const QVariant& stored, QChar dateSeparator) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Comparing texts instead of values keeps an amount intact: a stored 12.5 is shown as
        // 12.50, and an edit still reading 12.50 counts as untouched.
        if (e->text() == textOf(w, stored, dateSeparator)) return std::nullopt;
        if (shownAs(w) == Shown::Date) {
            const QString text = e->text().trimmed();
            // An emptied date becomes a null value, unlike an emptied plain field, which becomes
            // an empty string further down.
            if (text.isEmpty()) return QVariant();
            const QDate date = QDate::fromString(text, dateFormat(dateSeparator));
            return date.isValid() ? QVariant(date) : QVariant(text);
        }
        return QVariant(e->text());
    }
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        // A null counts as unticked, so an unticked box over a null reports no change and the null
        // stays in the row.
        if (c->isChecked() == stored.toBool()) return std::nullopt;
        return QVariant(c->isChecked());
    }
    if (auto* b = qobject_cast<QComboBox*>(w)) {
        if (shownAs(w) == Shown::Keyed) {
            // No item chosen means the stored key is missing from the list, or is null in a list
            // without an empty item. Reporting no change keeps that key instead of wiping it.
            if (b->currentIndex() < 0) return std::nullopt;
            const QVariant key = b->currentData();
            // The empty item has no key. With it chosen, a stored null is no change, while a
            // stored 7 yields a null that clears the column. With key 7 chosen, a stored 7 is no
            // change and a stored null becomes 7.
            if (key.isNull() ? stored.isNull() : (!stored.isNull() && key.toInt() == stored.toInt())) return std::nullopt;
            return key.isNull() ? QVariant() : QVariant(key.toInt());
        }
        if (b->isEditable()) {
            if (b->currentText() == stored.toString()) return std::nullopt;
            return QVariant(b->currentText());
        }
        // Index -1 stands for null, matching what showValue sets. With 2 stored and item 2 chosen
        // nothing has changed; choosing item 3 gives 3.
        if (b->currentIndex() == (stored.isNull() ? -1 : stored.toInt())) return std::nullopt;
        return QVariant(b->currentIndex() < 0 ? 0 : b->currentIndex());
    }
    return std::nullopt;
}

// Fills a look-up box with its list, an empty first item (none) when `withNone`; keeps the key chosen.
void fillKeyed(QComboBox* box, const std::vector<CodedName>& items, bool withNone) {
    // The choice is remembered by key and not by index, because the new list may hold the same key
    // at another place. It must be read before clear, which drops the items and their data.
    const QVariant chosen = box->currentData();
    const bool wasChosen = box->currentIndex() >= 0;
    // Kept on the box itself so that showValue can later tell whether a null means the empty item
    // at index 0 or no choice at all (-1).
    box->setProperty("withNone", withNone);
    box->clear();
    if (withNone) box->addItem(QString());
    for (const CodedName& item : items) box->addItem(item.name, item.id);
    // An invalid key with an item chosen means the empty item was selected, so index 0 is
    // restored. A key that has left the list makes findData return -1, and the box then shows
    // nothing chosen.
    if (wasChosen) box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : (withNone ? 0 : -1));
}

// The captions of the company group's buttons that open other screens.
int navCaption(const char* name) {
    static const std::pair<const char*, int> captions[] = {
        {"btOrderInv", 867}, {"bbPrintFromqueue", 1037}, {"btStat", 414}, {"btStatSupp", 5485}, {"btImpProd", 5486},
        {"bbCompInscr", 1745}, {"btpayRules", 5487}, {"sbOverAppointComp", 1879}, {"sbDocsComp", 831}};
    // Compares the characters with qstrcmp, since two equal literals need not share one address. A
    // name outside the table gives 0.
    for (const auto& [n, caption] : captions)
        if (qstrcmp(n, name) == 0) return caption;
    return 0;
}

QToolButton* toolButton(QWidget* parent, const char* name, int caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    // Caption 0 means there is none, and the object name serves as the text.
    b->setText(caption ? GetCaption(caption) : QString::fromLatin1(name));
    // A QToolButton takes the focus by Tab alone by default; StrongFocus lets a click take it too,
    // as with a push button.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The contact editor: the contact row's fields, the company's name read-only, the gender.
class ContactDialog : public QDialog {
public:
    // The map is held by reference and read here to fill the fields. It is written in keep, so a
    // cancelled dialog leaves the caller's row as it was. The map has to outlive the dialog.
    ContactDialog(QVariantMap& contact, const QString& company, QWidget* owner) : QDialog(owner), contact_(contact) {
        setObjectName(QStringLiteral("Tfrmnewcontact"));
        setWindowTitle(QStringLiteral("New Contact"));
        auto* form = new QFormLayout;
        const std::pair<const char*, int> fields[] = {
            {"Name", 1}, {"iNTERJECTION", 2}, {"LastName", 3}, {"Title", 890}, {"Function", 550},
            {"Phone", 51}, {"Phone2", 51}, {"Mobile", 379}, {"Fax", 891}, {"EMail", 1885}, {"Web", 5402},
        };
        auto* companyEdit = new QLineEdit(company, this);
        companyEdit->setObjectName(QStringLiteral("Company"));
        companyEdit->setReadOnly(true);
        companyEdit->setFocusPolicy(Qt::NoFocus);
        form->addRow(GetCaption(860), companyEdit);
        for (const auto& [column, caption] : fields) {
            auto* e = new QLineEdit(valueOf(contact, QLatin1String(column)).toString(), this);
            // Phone and Phone2 carry the same caption; their object names, edPhone and edPhone2,
            // tell them apart.
            e->setObjectName(QStringLiteral("ed") + QLatin1String(column));
            form->addRow(GetCaption(caption), e);
            edits_.push_back({QLatin1String(column), e});
        }
        male_ = new QRadioButton(GetCaption(10), this);
        female_ = new QRadioButton(GetCaption(11), this);
        male_->setObjectName(QStringLiteral("rbMale"));
        female_->setObjectName(QStringLiteral("rbFemale"));
        const QVariant sex = valueOf(contact, QStringLiteral("Sex"));
        // 1 selects female and any other stored number male. A null leaves both buttons off, so an
        // unknown gender is not turned into a choice.
        if (!sex.isNull()) (sex.toInt() == 1 ? female_ : male_)->setChecked(true);
        auto* gender = new QHBoxLayout;
        gender->addWidget(male_);
        gender->addWidget(female_);
        form->addRow(GetCaption(9), gender);
        auto* buttons = new QDialogButtonBox(this);
        auto* save = buttons->addButton(GetCaption(29), QDialogButtonBox::AcceptRole);
        auto* cancel = buttons->addButton(GetCaption(31), QDialogButtonBox::RejectRole);
        save->setObjectName(QStringLiteral("bbSave"));
        cancel->setObjectName(QStringLiteral("bbCancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, &ContactDialog::keep);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
    }

private:
    void keep() {
        for (const auto& [column, edit] : edits_) setValueOf(contact_, column, edit->text().trimmed());
        // With neither button chosen the Sex entry is not touched, and a null read from the row
        // stays a null.
        if (male_->isChecked()) setValueOf(contact_, QStringLiteral("Sex"), 0);
        if (female_->isChecked()) setValueOf(contact_, QStringLiteral("Sex"), 1);
        accept();
    }
    QVariantMap& contact_;
    std::vector<std::pair<QString, QLineEdit*>> edits_;
    QRadioButton* male_ = nullptr;
    QRadioButton* female_ = nullptr;
};

// Runs a screen of a subsystem above members; a screen nobody installed is not part of this
// version (501). False when it was not run.
template <class Hook, class... Args>
bool openScreen(const Hook& hook, Args&&... args) {
    // The test has to come before the call, because calling an empty std::function throws. A true
    // result says that the screen was run, not that the user changed anything in it, so callers
    // reload their list on true.
    if (!hook) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return false;
    }
    hook(std::forward<Args>(args)...);
    return true;
}

}  // namespace

bool OpenCompanyMail(const QString& address) {
    const std::optional<QUrl> url = CompanyMailtoUrl(address);
    // An address from which no URL can be made opens nothing and gives false. The buttons of this
    // page ignore that result, so a click on an empty address has no effect.
    if (!url) return false;
    OpenWebAddress(*url);
    return true;
}

bool OpenCompanyWeb(const QString& address) {
    const std::optional<QUrl> url = CompanyWebUrl(address);
    if (!url) return false;
    OpenWebAddress(*url);
    return true;
}

TCompanyPage::TCompanyPage(TData& data, QWidget* parent) : QWidget(parent), data_(data), store_(data) {
    setObjectName(QStringLiteral("tsCompanyContent"));
    // The contact editor is a replaceable function: the contact handlers need just its bool and
    // the filled map. The default runs ContactDialog, whose reference to the map is valid for the
    // length of this call.
    contactEditor_ = [](QWidget* owner, QVariantMap& contact, const QString& company) {
        ContactDialog dialog(contact, company, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    // The controls must exist before LoadCompanyLists fills them, and setFieldsEditable comes last
    // so that the page starts read-only.
    build();
    guarded([&] { LoadCompanyLists(); }, kMsgReadFailed, lcMembers());
    setFieldsEditable(false);
}

// Creates the controls once, without reading a company. Members that point to controls are set
// here, so nothing that shows a row may run earlier. Where a control is bound to a column, it is
// also added to bound_ or addBound_; a control left out of them is neither filled by showRow nor
// read by readIntoDraft.
void TCompanyPage::build() {
    auto* layout = new QVBoxLayout(this);

    // The quick search and the header.
    auto* search = new QHBoxLayout;
    edFastSearch = new QLineEdit(this);
    edFastSearch->setObjectName(QStringLiteral("edFastSearch"));
    btGo3 = pushButton(this, "btGo3", GetCaption(452));
    search->addWidget(edFastSearch);
    search->addWidget(btGo3);
    lbValid1 = new QLabel(this);
    lbValid1->setObjectName(QStringLiteral("lbValid1"));
    QFont bold = lbValid1->font();
    bold.setBold(true);
    lbValid1->setFont(bold);
    search->addWidget(lbValid1);
    search->addStretch(1);
    // What the company owes and what it has paid, read only; an open amount blinks when the
    // workstation says so.
    for (auto [edit, name, caption] : {std::tuple{&EdDue1, "EdDue1", 2408}, std::tuple{&EdBought, "EdBought", 5495}}) {
        *edit = new QLineEdit(this);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setReadOnly(true);
        (*edit)->setFocusPolicy(Qt::NoFocus);
        (*edit)->setMaximumWidth(120);
        search->addWidget(new QLabel(GetCaption(caption), this));
        search->addWidget(*edit);
    }
    timerBlink = new QTimer(this);
    // The timer ticks twice a second, but it is not started here: ShowCompanyDue starts and stops
    // it according to the amount of the company shown.
    timerBlink->setInterval(500);
    connect(timerBlink, &QTimer::timeout, this, [this] { timerBlinkTimer(true, nullptr, {{EdDue1, false}}); });
    layout->addLayout(search);
    connect(btGo3, &QPushButton::clicked, this, &TCompanyPage::btGo3Click);
    connect(edFastSearch, &QLineEdit::returnPressed, this, &TCompanyPage::btGo3Click);

    auto* header = new QGridLayout;
    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    header->addWidget(DBText1, 0, 0);
    int row = 1;
    for (const HeaderField& f : kHeaderFields) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(f.edit));
        e->setProperty("DataField", QLatin1String(f.column));  // read-only in the window's browse state
        header->addWidget(new QLabel(GetCaption(f.caption), this), row, 0);
        header->addWidget(e, row, 1);
        // This entry makes the field live. showRow fills the control from the named column and
        // readIntoDraft takes changes back, so a new plain field needs no more than a line in the
        // table.
        bound_.push_back({e, QLatin1String(f.column)});
        ++row;
    }
    // The loop made these edits without keeping pointers, so they are fetched by the names given
    // in kHeaderFields. The handlers use the pointers without a null test, for example when an
    // edit starts and dbeComp takes the focus.
    DBEdCompCode = findChild<QLineEdit*>(QStringLiteral("DBEdCompCode"));
    dbeComp = findChild<QLineEdit*>(QStringLiteral("dbeComp"));
    DBEdit42 = findChild<QLineEdit*>(QStringLiteral("DBEdit42"));
    DBEdit72 = findChild<QLineEdit*>(QStringLiteral("DBEdit72"));
    DBEdit73 = findChild<QLineEdit*>(QStringLiteral("DBEdit73"));
    dbMail1 = findChild<QLineEdit*>(QStringLiteral("dbMail1"));
    dbWeb1 = findChild<QLineEdit*>(QStringLiteral("dbWeb1"));
    lbEmail1 = pushButton(this, "lbEmail1", QStringLiteral("@"));
    lbWeb1 = pushButton(this, "lbWeb1", QStringLiteral("www"));
    // Rows start at 1 and there are seven header fields, so row is 8 here. EMail sits in row 6
    // (row - 2) and Web in row 7 (row - 1), and each button lands beside its field.
    header->addWidget(lbEmail1, row - 2, 2);
    header->addWidget(lbWeb1, row - 1, 2);
    for (const HeaderField& f : kTextBoxes) {
        auto* b = new QComboBox(this);
        b->setObjectName(QLatin1String(f.edit));
        // The box must be editable: showValue and changedValue then treat its value as free text,
        // not as an index. cbProvince also needs the line edit this creates for its event filter
        // below.
        b->setEditable(true);
        header->addWidget(new QLabel(GetCaption(f.caption), this), row, 0);
        header->addWidget(b, row++, 1);
        bound_.push_back({b, QLatin1String(f.column)});
    }
    // The look-ups: language, salesperson, main contact and dealer (beside the dealers list).
    const std::tuple<QComboBox**, const char*, int> lookupBoxes[] = {{&DBLBCBLangs, "Language", 2655},
                                                                     {&dblcSalesPers, "SalesPers", 2660},
                                                                     {&dblcMainContact, "MainContact", 5478},
                                                                     {&dblcDealer, "Dealer", 885}};
    for (const auto& [box, name, caption] : lookupBoxes) {
        auto* b = new QComboBox(this);
        const QString column = QLatin1String(name);
        // The look-up boxes are named from their column, SalesPers giving dblcSalesPers. The
        // language box is the exception and has a name of its own.
        b->setObjectName(box == &DBLBCBLangs ? QStringLiteral("DBLBCBLangs") : QStringLiteral("dblc") + column);
        // Marks the value as a key kept in the item data. Without the mark showValue would take
        // the key for an item index and select a wrong row.
        markShown(b, Shown::Keyed);
        header->addWidget(new QLabel(GetCaption(caption), this), row, 0);
        header->addWidget(b, row, 1);
        bound_.push_back({b, column});
        *box = b;
        if (box == &dblcDealer) {
            sbDealers = toolButton(this, "sbDealers", 5479);
            header->addWidget(sbDealers, row, 2);
        }
        ++row;
    }
    cbProvince = findChild<QComboBox*>(QStringLiteral("cbProvince"));
    // Both the box and its inner line edit are watched, so that Delete is caught whichever of the
    // two receives the key event.
    cbProvince->installEventFilter(this);
    cbProvince->lineEdit()->installEventFilter(this);
    cbRisk = new QComboBox(this);
    cbRisk->setObjectName(QStringLiteral("cbRisk"));
    // The Risk column stores the item's index, so the order is part of the data: caption 932 is 0,
    // 929 is 1, 930 is 2 and 931 is 3. Reordering the captions would change the meaning of stored
    // rows.
    for (int caption : {932, 929, 930, 931}) cbRisk->addItem(GetCaption(caption));
    header->addWidget(new QLabel(GetCaption(5480), this), row, 0);
    header->addWidget(cbRisk, row++, 1);
    bound_.push_back({cbRisk, QStringLiteral("Risk")});
    auto* flags = new QHBoxLayout;
    for (const HeaderField& f : kCheckBoxes) {
        auto* c = new QCheckBox(GetCaption(f.caption), this);
        c->setObjectName(QLatin1String(f.edit));
        flags->addWidget(c);
        bound_.push_back({c, QLatin1String(f.column)});
    }
    header->addLayout(flags, row++, 1);
    bbCompMShip = pushButton(this, "bbCompMShip", GetCaption(2316));
    header->addWidget(bbCompMShip, row, 1);
    layout->addLayout(header);
    connect(lbEmail1, &QPushButton::clicked, this, &TCompanyPage::lbEmail1Click);
    connect(lbWeb1, &QPushButton::clicked, this, &TCompanyPage::lbWeb1Click);
    connect(sbDealers, &QToolButton::clicked, this, &TCompanyPage::sbDealersClick);
    connect(bbCompMShip, &QPushButton::clicked, this, &TCompanyPage::bbCompMShipClick);

    pcCompanies = new QTabWidget(this);
    pcCompanies->setObjectName(QStringLiteral("pcCompanies"));
    layout->addWidget(pcCompanies, 1);

    // Bank and bookkeeping.
    auto* financial = new QWidget(pcCompanies);
    financial->setObjectName(QStringLiteral("tsFinancial"));
    auto* fl = new QFormLayout(financial);
    for (const HeaderField& f : kFinancialFields) {
        auto* e = new QLineEdit(financial);
        e->setObjectName(QLatin1String(f.edit));
        e->setProperty("DataField", QLatin1String(f.column));
        fl->addRow(GetCaption(f.caption), e);
        bound_.push_back({e, QLatin1String(f.column)});
    }
    // Credit, payment rule, invoice and licence data.
    for (const HeaderField& f : kTermsFields) {
        QWidget* w = nullptr;
        // PayRule is the one entry of this table that needs a look-up box. It shares the table,
        // the caption and the binding with the line edits.
        if (QLatin1String(f.column) == QLatin1String("PayRule")) {
            auto* b = new QComboBox(financial);
            markShown(b, Shown::Keyed);
            dblcPayRule = b;
            w = b;
        } else {
            auto* e = new QLineEdit(financial);
            e->setProperty("DataField", QLatin1String(f.column));
            // The marks decide how textOf formats the value and, for the date, how changedValue
            // parses it. The other fields stay Plain.
            if (QLatin1String(f.column) == QLatin1String("CreditLimit")) markShown(e, Shown::Amount);
            if (QLatin1String(f.column) == QLatin1String("LicUntil")) markShown(e, Shown::Date);
            w = e;
        }
        w->setObjectName(QLatin1String(f.edit));
        fl->addRow(GetCaption(f.caption), w);
        bound_.push_back({w, QLatin1String(f.column)});
    }

    // The eight additional fields: the name chosen in each box and its value.
    auto* addPage = new QWidget(pcCompanies);
    addPage->setObjectName(QStringLiteral("tsAddFieldsComp"));
    auto* agrid = new QGridLayout(addPage);
    for (int k = 0; k < 8; ++k) {
        ComboBox[k] = new QComboBox(addPage);
        ComboBox[k]->setObjectName(QStringLiteral("ComboBox%1").arg(k + 1));
        Add[k] = new QLineEdit(addPage);
        Add[k]->setObjectName(QStringLiteral("Add%1").arg(k + 1));
        Add[k]->setProperty("DataField", QStringLiteral("Add%1").arg(k + 1));
        agrid->addWidget(ComboBox[k], k, 0);
        agrid->addWidget(Add[k], k, 1);
        // Kept apart from bound_ because these columns live in the draft's addFields map and not
        // in its company map. Index k from 0 to 7 gives the names Add1 to Add8.
        addBound_.push_back({Add[k], QStringLiteral("Add%1").arg(k + 1)});
    }
    agrid->setRowStretch(8, 1);

    // Contacts.
    auto* contacts = new QWidget(pcCompanies);
    contacts->setObjectName(QStringLiteral("tsContacts"));
    auto* cl = new QVBoxLayout(contacts);
    auto* cbar = new QHBoxLayout;
    cbBy = new QComboBox(contacts);
    cbBy->setObjectName(QStringLiteral("cbBy"));
    // The index of this box goes to the store's contact query and to NearestContactRow as the
    // field to work by. The order here differs from the grid's columns: title is second in this
    // box and third in the grid.
    for (int caption : {1, 890, 3, 550, 51}) cbBy->addItem(GetCaption(caption));
    edSearchCont = new QLineEdit(contacts);
    edSearchCont->setObjectName(QStringLiteral("edSearchCont"));
    sbnewcontact = toolButton(contacts, "sbnewcontact", 27);
    sbEditContact = toolButton(contacts, "sbEditContact", 26);
    sbDelContact = toolButton(contacts, "sbDelContact", 34);
    bbContEmail = toolButton(contacts, "bbContEmail", 1885);
    bbContWWW = toolButton(contacts, "bbContWWW", 5402);
    for (QWidget* w : std::initializer_list<QWidget*>{cbBy, edSearchCont, sbnewcontact, sbEditContact, sbDelContact, bbContEmail, bbContWWW})
        cbar->addWidget(w);
    cl->addLayout(cbar);
    dbgContact = MakeRowGrid(contacts, "dbgContact", {GetCaption(1), GetCaption(3), GetCaption(890), GetCaption(550), GetCaption(51)});
    cl->addWidget(dbgContact);
    // Contacts are inserted in front although the financial and additional field tabs were created
    // earlier, so they are the first tab and the one open at the start.
    pcCompanies->insertTab(0, contacts, GetCaption(5498));
    pcCompanies->addTab(financial, GetCaption(5491));
    pcCompanies->addTab(addPage, GetCaption(120));
    pcCompanies->setCurrentIndex(0);
    connect(cbBy, &QComboBox::currentIndexChanged, this, &TCompanyPage::cbByChange);
    connect(edSearchCont, &QLineEdit::textChanged, this, &TCompanyPage::edSearchContChange);
    connect(sbnewcontact, &QToolButton::clicked, this, &TCompanyPage::sbnewcontactClick);
    connect(sbEditContact, &QToolButton::clicked, this, &TCompanyPage::sbEditContactClick);
    connect(dbgContact, &QTableWidget::cellDoubleClicked, this, [this] { sbEditContactClick(); });
    connect(sbDelContact, &QToolButton::clicked, this, &TCompanyPage::sbDelContactClick);
    connect(bbContEmail, &QToolButton::clicked, this, &TCompanyPage::bbContEmailClick);
    connect(bbContWWW, &QToolButton::clicked, this, &TCompanyPage::bbContWWWClick);

    // Addresses.
    auto* addresses = new QWidget(pcCompanies);
    addresses->setObjectName(QStringLiteral("tsAddresses"));
    auto* al = new QVBoxLayout(addresses);
    auto* abar = new QHBoxLayout;
    btOtherAddr = pushButton(addresses, "btOtherAddr", GetCaption(5488));
    btOtherAddrDeliv = pushButton(addresses, "btOtherAddrDeliv", GetCaption(5489));
    btCopyToDeliv = pushButton(addresses, "btCopyToDeliv", GetCaption(5490));
    for (QWidget* w : std::initializer_list<QWidget*>{btOtherAddr, btOtherAddrDeliv, btCopyToDeliv}) abar->addWidget(w);
    al->addLayout(abar);
    dbgDeliv = MakeRowGrid(addresses, "dbgDeliv", {GetCaption(223), GetCaption(48), GetCaption(49), GetCaption(50)});
    al->addWidget(dbgDeliv);
    pcCompanies->addTab(addresses, GetCaption(5492));
    connect(btOtherAddr, &QPushButton::clicked, this, &TCompanyPage::btOtherAddrClick);
    connect(btOtherAddrDeliv, &QPushButton::clicked, this, &TCompanyPage::btOtherAddrDelivClick);
    connect(btCopyToDeliv, &QPushButton::clicked, this, &TCompanyPage::btCopyToDelivClick);

    // Follow-ups.
    auto* relations = new QWidget(pcCompanies);
    relations->setObjectName(QStringLiteral("tsRelations"));
    auto* rl = new QVBoxLayout(relations);
    auto* rbar = new QHBoxLayout;
    sbNewRel = toolButton(relations, "sbNewRel", 27);
    sbEdRel = toolButton(relations, "sbEdRel", 26);
    btShowDet = toolButton(relations, "btShowDet", 5481);
    sbDelRel = toolButton(relations, "sbDelRel", 34);
    for (QWidget* w : std::initializer_list<QWidget*>{sbNewRel, sbEdRel, btShowDet, sbDelRel}) rbar->addWidget(w);
    rl->addLayout(rbar);
    dbgRelation = MakeFollowUpGrid(relations, "dbgRelation");
    rl->addWidget(dbgRelation);
    pcCompanies->addTab(relations, GetCaption(5493));
    connect(sbNewRel, &QToolButton::clicked, this, &TCompanyPage::sbNewRelClick);
    connect(sbEdRel, &QToolButton::clicked, this, &TCompanyPage::sbEdRelClick);
    connect(btShowDet, &QToolButton::clicked, this, &TCompanyPage::btShowDetClick);
    connect(dbgRelation, &QTableWidget::cellDoubleClicked, this, [this] { btShowDetClick(); });
    connect(sbDelRel, &QToolButton::clicked, this, &TCompanyPage::sbDelRelClick);

    // Documents made from the document groups' templates.
    tsDocum = new TLinkedDocsPanel(data_, DocumentOwner::Company, pcCompanies);
    tsDocum->setObjectName(QStringLiteral("tsDocum"));
    pcCompanies->addTab(tsDocum, GetCaption(831));

    // Linked members.
    auto* linked = new QWidget(pcCompanies);
    linked->setObjectName(QStringLiteral("tsLinkedMemb"));
    auto* ll = new QVBoxLayout(linked);
    auto* lbar = new QHBoxLayout;
    sbNewLM = toolButton(linked, "sbNewLM", 5482);
    sbDelLM = toolButton(linked, "sbDelLM", 5483);
    bLink = toolButton(linked, "bLink", 1655);
    sbImportLM = toolButton(linked, "sbImportLM", 435);
    sbExportKRB = toolButton(linked, "sbExportKRB", 5484);
    lbar->addWidget(sbNewLM);
    lbar->addWidget(sbDelLM);
    lbar->addWidget(bLink);
    lbar->addWidget(sbImportLM);
    lbar->addWidget(sbExportKRB);
    connect(sbImportLM, &QToolButton::clicked, this, &TCompanyPage::sbImportLMClick);
    connect(sbExportKRB, &QToolButton::clicked, this, &TCompanyPage::sbExportKRBClick);
    corr = toolButton(linked, "corr", 6675);
    lbar->addWidget(corr);
    connect(corr, &QToolButton::clicked, this, &TCompanyPage::corrClick);
    lbar->addStretch(1);
    ll->addLayout(lbar);
    dbgCompMembers = MakeRowGrid(linked, "dbgCompMembers", {GetCaption(83), GetCaption(1), GetCaption(3)});
    ll->addWidget(dbgCompMembers);
    pcCompanies->addTab(linked, GetCaption(5494));
    connect(sbNewLM, &QToolButton::clicked, this, &TCompanyPage::sbNewLMClick);
    connect(sbDelLM, &QToolButton::clicked, this, &TCompanyPage::sbDelLMClick);
    connect(bLink, &QToolButton::clicked, this, &TCompanyPage::bLinkClick);
    // Connected after the tabs have been added, so adding them does not trigger a read. The linked
    // members are read again whenever their tab comes to the front, which picks up links changed
    // elsewhere.
    connect(pcCompanies, &QTabWidget::currentChanged, this, [this](int) {
        if (pcCompanies->currentWidget()->objectName() == QLatin1String("tsLinkedMemb")) showLinkedMembers();
    });

    // The buttons of the company group that open screens not part of this version.
    auto* nav = new QHBoxLayout;
    for (const char* name : {"btOrderInv", "bbPrintFromqueue", "btStat", "btStatSupp", "btImpProd", "bbCompInscr",
                             "btpayRules", "sbOverAppointComp", "sbDocsComp"}) {
        // The supplier's buttons sit on panels shown only for a supplier.
        const bool supplierOnly = QLatin1String(name) == QLatin1String("btImpProd") || QLatin1String(name) == QLatin1String("btStatSupp");
        QWidget* holder = this;
        if (supplierOnly) {
            auto* panel = new QWidget(this);
            panel->setObjectName(QLatin1String(name) == QLatin1String("btImpProd") ? QStringLiteral("pnbtImpProd") : QStringLiteral("pnbtStatSupp"));
            (new QHBoxLayout(panel))->setContentsMargins(0, 0, 0, 0);
            holder = panel;
            (panel->objectName() == QLatin1String("pnbtImpProd") ? pnbtImpProd : pnbtStatSupp) = panel;
        }
        // Nine buttons share this loop and their names choose the action. A name without a branch,
        // such as sbDocsComp, falls to the last else and reports message 501.
        auto* b = pushButton(holder, name, GetCaption(navCaption(name)));
        if (b->objectName() == QLatin1String("bbCompInscr")) connect(b, &QPushButton::clicked, this, &TCompanyPage::bbCompInscrClick);
        else if (b->objectName() == QLatin1String("btpayRules")) connect(b, &QPushButton::clicked, this, &TCompanyPage::btpayRulesClick);
        else if (b->objectName() == QLatin1String("bbPrintFromqueue"))
            connect(b, &QPushButton::clicked, this, [this] { openScreen(data_.hooks().get<CompanyWindowHooks>().openPrintQueue, this); });
        else if (b->objectName() == QLatin1String("sbOverAppointComp"))
            connect(b, &QPushButton::clicked, this, [this] {
                // The hook is fetched inside the click, so one installed after the page was built
                // is found. A missing hook is reported first; with a hook but no stored company
                // the click does nothing.
                const auto& open = data_.hooks().get<AppointmentsOverviewHook>().open;
                if (!open) ShowInfoMessage(kMsgNotInThisVersion);
                else if (showsStoredCompany()) open(this, current_, kCompanyParticipant);
            });
        else if (b->objectName() == QLatin1String("btOrderInv"))
            connect(b, &QPushButton::clicked, this, [this] {
                if (!showsStoredCompany()) return;
                // The number is copied because ShowCompany has to return to this company whatever
                // current_ holds when the screen closes.
                const int company = current_;
                // The screen may move to another company; the page shows the one it opened on again.
                if (openScreen(data_.hooks().get<CompanyWindowHooks>().openDocuments, this, company)) ShowCompany(company);
            });
        else if (b->objectName() == QLatin1String("btImpProd"))
            connect(b, &QPushButton::clicked, this, [this] {
                const auto& open = data_.hooks().get<CompanyWindowHooks>().openProductImport;
                if (!open) ShowInfoMessage(kMsgNotInThisVersion);
                else if (showsStoredCompany()) open(this, current_);
            });
        else if (b->objectName() == QLatin1String("btStatSupp"))
            connect(b, &QPushButton::clicked, this, [this] {
                const auto& open = data_.hooks().get<CompanyWindowHooks>().openSupplierStatistics;
                if (!open) ShowInfoMessage(kMsgNotInThisVersion);
                else if (showsStoredCompany()) open(this, current_);
            });
        else if (b->objectName() == QLatin1String("btStat"))
            connect(b, &QPushButton::clicked, this, [this] { openScreen(data_.hooks().get<CompanyWindowHooks>().openOrdersOverview, this); });
        else connect(b, &QPushButton::clicked, this, [] { ShowInfoMessage(kMsgNotInThisVersion); });
        if (supplierOnly) holder->layout()->addWidget(b);
        // For a supplier's button the panel goes into the row, not the button, so that showRow can
        // hide both by hiding the panel.
        nav->addWidget(supplierOnly ? holder : b);
    }
    nav->addStretch(1);
    layout->addLayout(nav);
}

bool TCompanyPage::eventFilter(QObject* watched, QEvent* event) {
    // Delete in the province box removes the value from its list instead of a character from the
    // text. Returning true swallows the key; passing it on would let the line edit handle it as
    // well.
    if ((watched == cbProvince || watched == cbProvince->lineEdit()) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cbProvinceDelete();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Switches the page between browsing and editing. It reads draft_ to tell a new company from a
// stored one, so the draft has to be set before this is called with true and reset before it is
// called with false.
void TCompanyPage::setFieldsEditable(bool on) {
    for (const std::vector<Bound>* list : {&bound_, &addBound_})
        for (const Bound& b : *list) {
            // Line edits turn read-only instead of disabled, so their text can still be selected
            // and copied. Check boxes and combo boxes have no read-only state and are disabled.
            if (auto* e = qobject_cast<QLineEdit*>(b.widget)) e->setReadOnly(!on);
            else b.widget->setEnabled(on);
        }
    // The eight name boxes are in neither bound list, since LoadAddFieldBoxes, ShowAddFieldBoxes
    // and ReadAddFieldBoxes handle them, so they are switched here.
    for (QComboBox* box : ComboBox) box->setEnabled(on);
    // While a company is edited its addresses wait for the save.
    btOtherAddr->setEnabled(!on);
    btOtherAddrDeliv->setEnabled(!on);
    const bool making = on && draft_ && draft_->isNew;
    // A company being made has no documents yet (157 on add and open).
    if (tsDocum) tsDocum->setOwner(making ? 0 : current_);
    // These buttons work on rows that hang on a stored company's number, which a company being
    // made does not have yet. While a stored company is edited they stay available.
    for (QWidget* w : std::initializer_list<QWidget*>{sbnewcontact, sbEditContact, sbDelContact, btCopyToDeliv, sbNewRel, sbEdRel,
                                                       btShowDet, sbDelRel, sbNewLM, sbDelLM, bLink, bbCompMShip})
        w->setEnabled(!making);
}

void ShowCompanyRowRefusal(const CompanyRowSave& r) {
    MessageBoxPlan plan = planErrorMessage(r.message);
    // The placeholder is tested first because QString::arg on a text without one logs a warning.
    // With the conflicts Name and Phone, %1 becomes "Name, Phone".
    if (plan.text.contains(QLatin1String("%1"))) plan.text = plan.text.arg(r.conflicts.join(QStringLiteral(", ")));
    ShowMessagePlan(plan);
}

// Shows a company by number: a negative number reloads the current one, 0 empties the page, and a
// number the store does not find also empties it. It does not end an edit itself; the save, cancel
// and quick search paths do that before they call it.
void TCompanyPage::ShowCompany(int number) {
    guarded([&] {
        if (number < 0) number = current_;
        std::optional<CompanyDraft> row = number > 0 ? store_.editCompany(number) : std::nullopt;
        // From here on current_ is the number of a row that was really read, or 0. The show
        // methods below depend on it, so it has to be set before they run.
        current_ = row ? number : 0;
        // Without a row an empty draft is shown, which clears the controls through the same path
        // that fills them.
        const CompanyDraft shown = row.value_or(CompanyDraft{});
        DBText1->setText(current_ ? QString::number(current_) : QString());
        // The order matters: showRow selects the main contact by key, and a key missing from the
        // box's list would show as nothing chosen.
        showContacts();  // the main contact's list first
        showRow(shown);
        // The store is asked for a first company just when none is shown; with one on the page the
        // left side already answers.
        const bool anyCompany = current_ != 0 || store_.firstCompany() != 0;
        for (QToolButton* b : {sbNewLM, sbDelLM, sbImportLM}) b->setVisible(anyCompany);
        sbExportKRB->setVisible(ws().CentralLevel);
        corr->setVisible(data_.FederationModule && ws().CentralLevel);
        showValidity();
        ShowCompanyDue();
        showDeliveries();
        showFollowUps();
        showLinkedMembers();
        tsDocum->setOwner(current_);
    }, kMsgReadFailed, lcMembers());
    // Sent outside the guarded block, so the window's buttons are brought up to date even when a
    // read failed halfway.
    emit companyShown(current_);
}

void TCompanyPage::ShowCompanyDue() {
    // Without a company the amount is an empty Money, which drives the colour and the blinking,
    // while both boxes are left empty instead of showing a zero amount.
    const Money due = current_ ? GetCompanyAmountDue(data_, current_) : Money();
    EdDue1->setText(current_ ? FormatMoney(due) : QString());
    EdBought->setText(current_ ? FormatMoney(GetCompanyPaidAmount(data_, current_)) : QString());
    const DueDisplay d = dueDisplayFor(due, ws().BlinkDue);
    QPalette p = EdDue1->palette();
    p.setColor(QPalette::Text, QColor(d.red, d.green, d.blue));
    EdDue1->setPalette(p);
    // Both branches are needed, because the timer runs on from one company to the next. Stopping
    // it goes with clearing EdDue1, so the field is not left as the last tick put it.
    if (d.blink) {
        timerBlink->start();
    } else {
        timerBlink->stop();
        clearDueBlink(EdDue1);
    }
}

void TCompanyPage::showValidity() {
    const auto& hook = data_.hooks().get<MembersHooks>().companyValidity;
    // Without a company, or with no hook installed to work it out, the label is given 0 and
    // Invalid.
    ShowValidityLabel(lbValid1, current_ && hook ? hook(data_, current_) : MemberValidity{0, ValidityLevel::Invalid});
}

void TCompanyPage::showRow(const CompanyDraft& shown) {
    // Passes over both lists and sets a value for each bound control. A column missing from the
    // map must therefore clear its control, or the company shown before would shine through.
    for (const Bound& b : bound_) showValue(b.widget, valueOf(shown.company, b.column), data_.DateSeparator);
    for (const Bound& b : addBound_) showValue(b.widget, valueOf(shown.addFields, b.column), data_.DateSeparator);
    ShowCompanyAddFields(shown.addFields);
    // Follows the value in the row, not the check box, so ticking Supplier during an edit shows
    // the panels when the row is next shown.
    const bool supplier = valueOf(shown.company, QStringLiteral("Supplier")).toBool();
    pnbtImpProd->setVisible(supplier);
    pnbtStatSupp->setVisible(supplier);
}

void TCompanyPage::ShowCompanyAddFields(const QVariantMap& addFields) { ShowAddFieldBoxes(ComboBox, addFieldNames_, addFields); }

// Reads the lists that do not depend on the company shown. It may run at any time, since fillKeyed
// keeps the chosen key. The main contact's list belongs to one company and is filled by
// showContacts.
void TCompanyPage::LoadCompanyLists() {
    AddFieldNameList fresh = LoadAddFieldNames(data_);
    // The old names must still be in addFieldNames_ here, because the call is given both lists;
    // the new ones replace them on the next line.
    LoadAddFieldBoxes(ComboBox, addFieldNames_, fresh);
    addFieldNames_ = std::move(fresh);
    const CompanyLookups lists = store_.lookups();
    // The language list gets no empty item, unlike the three boxes after it, so a company without
    // a language shows nothing chosen.
    fillKeyed(DBLBCBLangs, lists.languages, false);
    fillKeyed(dblcSalesPers, lists.salesPersons, true);
    fillKeyed(dblcPayRule, lists.payRules, true);
    fillKeyed(dblcDealer, lists.dealers, true);
}

void TCompanyPage::showContacts() {
    // During an edit the main contact's choices follow the draft, and a new company gets just the
    // empty item. Without a draft they follow the company on show.
    const int company = draft_ ? (draft_->isNew ? 0 : draft_->number()) : current_;
    fillKeyed(dblcMainContact, company ? store_.contactNames(company) : std::vector<CodedName>{}, true);
    // contacts_ keeps the rows in the order of the grid. currentContact and the contact search use
    // a grid row as an index into it, so the two must be refilled together, and the grid must not
    // be sorted on its own.
    contacts_ = current_ ? store_.contacts(current_, cbBy->currentIndex()) : std::vector<QVariantMap>{};
    FillRowGrid(dbgContact, contacts_, {QStringLiteral("Name"), QStringLiteral("LastName"), QStringLiteral("Title"),
                                     QStringLiteral("Function"), QStringLiteral("Phone")}, QStringLiteral("ID"));
}

void TCompanyPage::showDeliveries() {
    // The flag false asks the store for the delivery addresses; btCopyToDelivClick passes true to
    // get the invoice addresses.
    FillRowGrid(dbgDeliv, current_ ? store_.addresses(current_, false) : std::vector<QVariantMap>{},
             {QStringLiteral("CompName"), QStringLiteral("Addr1"), QStringLiteral("Zip"), QStringLiteral("City")}, QStringLiteral("ID"));
}

void TCompanyPage::showFollowUps() {
    const auto& hook = data_.hooks().get<MembersHooks>().companyFollowUps;
    // The follow-ups come from another subsystem through a hook; without it the grid is simply
    // empty.
    FillFollowUpGrid(dbgRelation, current_ && hook ? hook(data_, current_) : std::vector<QVariantMap>{});
}

// Counts the members whose records would change, asks, and copies. With a count of 0 there is
// nothing to ask or write, and the method goes straight to the refresh and the closing message.
void TCompanyPage::corrClick() {
    MemberStore members(data_);
    int count = 0;
    if (!guarded([&] { count = members.federationCopyCount(); }, kMsgReadFailed, lcMembers())) return;
    if (count > 0) {
        MessageBoxPlan plan = planConfirmMessage(kMsgCopyFederationData);
        plan.text = plan.text.arg(count);
        if (ShowMessagePlan(plan) != mrYes) return;
        // The progress display belongs to this block and is gone before the closing message
        // appears.
        RunProgress progress(this, GetCaption(6675), count);
        // Three outcomes are kept apart: guarded returning false is a failure, an empty optional
        // means the user gave up, and a value means the copy ran through. Just the last one goes
        // on to the refresh.
        std::optional<int> copied;
        if (!guarded([&] { copied = members.copyFederationDataIntoMembers([&](int done, int total) { return progress.step(done, total); }); },
                     kMsgSaveFailed, lcMembers()))
            return;
        if (!copied) return;  // given up: nothing was written
    }
    showLinkedMembers();
    ShowInfoMessage(kMsgFederationCopyDone);
}

void TCompanyPage::showLinkedMembers() {
    FillRowGrid(dbgCompMembers, store_.linkedMembers(current_),
             {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Lastname")}, QStringLiteral("Number"));
}

// Gives the key of the grid's current row. Callers take 0 as no row, and since the key is read
// from the grid, an action meets the row the user sees.
int TCompanyPage::currentRowId(QTableWidget* g) const { return RowGridCurrentKey(g); }

std::optional<QVariantMap> TCompanyPage::currentContact() const {
    const int r = dbgContact->currentRow();
    // The row is checked against contacts_ as well, because the grid can be emptied without it, as
    // sbNewCompClick does.
    if (r < 0 || r >= int(contacts_.size())) return std::nullopt;
    return contacts_[r];
}

// ---- The company's edit cycle ----------------------------------------------------------------

void TCompanyPage::fillFromDraft() {
    // The box still holds the contacts of the company shown before; a new company must not be able
    // to choose one of them as its main contact.
    if (draft_->isNew) fillKeyed(dblcMainContact, {}, true);
    showRow(*draft_);
    DBText1->setText(draft_->isNew ? QString() : QString::number(draft_->number()));
}

void TCompanyPage::readIntoDraft() {
    const QChar separator = data_.DateSeparator;
    // Each control is compared with the draft, and just the differences are written back. With a
    // stored credit limit of 100 shown as 100.00, leaving it alone changes nothing, while typing
    // 150 puts the text 150 in the draft. After a refused save the next pass compares with what
    // was read the time before.
    for (const Bound& b : bound_)
        if (const std::optional<QVariant> v = changedValue(b.widget, valueOf(draft_->company, b.column), separator))
            setValueOf(draft_->company, b.column, *v);
    for (const Bound& b : addBound_)
        if (const std::optional<QVariant> v = changedValue(b.widget, valueOf(draft_->addFields, b.column), separator))
            setValueOf(draft_->addFields, b.column, *v);
    // A new company's row takes every box (0 for none); a stored one only the boxes changed, so
    // that a name another desk chose meanwhile in a box left alone stays.
    ReadAddFieldBoxes(ComboBox, addFieldNames_, draft_->addFields, !draft_->isNew);
}

void TCompanyPage::sbNewCompClick() {
    if (editing()) return;
    // current_ is left alone on purpose of the cancel path: sbCancelCompClick shows it again,
    // which brings back the company seen before. If no draft could be made, the page stays in its
    // browse state.
    guarded([&] { draft_ = store_.newCompany(); }, kMsgReadFailed, lcMembers());
    if (!draft_) return;
    // The company being made has no contacts, addresses, follow-ups or members yet: the lists of
    // the one shown before go, and what acts on them waits for the save.
    for (QTableWidget* g : {dbgContact, dbgDeliv, dbgRelation, dbgCompMembers}) g->setRowCount(0);
    fillFromDraft();
    lbValid1->clear();
    // Comes after draft_ is set, because setFieldsEditable looks at isNew to hold back the buttons
    // that need a stored company.
    setFieldsEditable(true);
    if (editStateHandler_) editStateHandler_(true);
    emit editingChanged(true);
    dbeComp->setFocus();
}

void TCompanyPage::sbEditCompClick() {
    if (editing() || current_ == 0) return;
    // The row is read afresh instead of taken from the controls, so the edit starts from what is
    // stored now. If the company has gone meanwhile, draft_ stays empty and no edit begins.
    guarded([&] { if (auto d = store_.editCompany(current_)) draft_ = *d; }, kMsgReadFailed, lcMembers());
    if (!draft_) return;
    fillFromDraft();
    setFieldsEditable(true);
    if (editStateHandler_) editStateHandler_(true);
    emit editingChanged(true);
    dbeComp->setFocus();
}

void TCompanyPage::endEdit() {
    // The draft goes first. The handler below returns the window to browsing, and its
    // editStateChanged signal cancels an edit that is still open on this page; with the draft
    // still there, the ending would start a cancel of its own.
    draft_.reset();
    setFieldsEditable(false);
    if (editStateHandler_) editStateHandler_(false);
    emit editingChanged(false);
}

// Reads the controls into the draft and lets the store write it. A failure or a refusal returns
// with the draft still open, so the user's input is kept and can be corrected. Success ends the
// edit and shows the company as stored.
void TCompanyPage::sbsaveCompClick() {
    if (!editing()) return;
    readIntoDraft();
    CompanySaveResult r;
    if (!guarded([&] { r = store_.save(*draft_); }, kMsgSaveFailed, lcMembers())) return;
    if (!r.saved) {
        // Looks for the control of the column the store refused, ignoring case, and puts the
        // cursor there. An empty column name matches nothing.
        for (const std::vector<Bound>* list : {&bound_, &addBound_})
            for (const Bound& b : *list)
                if (!r.column.isEmpty() && b.column.compare(r.column, Qt::CaseInsensitive) == 0) {
                    // A control on a tab has the tab page as its parent, so that page is brought
                    // to the front before the focus is set. Header fields have the page itself as
                    // parent, indexOf gives -1, and the tabs stay as they are.
                    if (QWidget* tab = b.widget->parentWidget(); pcCompanies->indexOf(tab) >= 0) pcCompanies->setCurrentWidget(tab);
                    b.widget->setFocus();
                }
        if (r.message == kMsgCompanyChangedElsewhere) {
            // The message names the columns with the values now stored, for example "Phone = 123,
            // Fax = 456".
            QStringList fields;
            for (const CompanyFieldConflict& c : r.conflicts) fields << c.column + QStringLiteral(" = ") + c.stored.toString();
            ShowMessagePlan({true, MessageBoxKind::Error, GetMessageText(r.message).arg(fields.join(QStringLiteral(", ")))});
            // The controls are filled from the draft again after the save attempt, so a later
            // comparison in readIntoDraft starts from the same values the user sees.
            fillFromDraft();
        } else if (r.message != 0) {
            ShowErrorMessage(r.message);
        }
        return;
    }
    // The number must be taken before endEdit, which destroys the draft. For a new company the
    // draft has to carry its new number by now, since current_ still names the company shown
    // before.
    const int number = draft_->number();
    endEdit();
    edFastSearch->setFocus();
    ShowCompany(number);
}

void TCompanyPage::sbCancelCompClick() {
    if (!editing()) return;
    endEdit();
    // Reads the stored row again, which overwrites whatever was typed. After a cancelled new
    // company this is the one that was on show before it, or an empty page when current_ is 0.
    ShowCompany(current_);
}

void TCompanyPage::sbDelCompClick() {
    if (editing() || current_ == 0) return;
    if (ConfirmDeleteMessage(kMsgDeleteCompany) != kAnswerYes) return;
    guarded([&] {
        store_.deleteCompany(current_);
        // Runs just when the delete went through; if it throws, the company stays on the page.
        // ShowCompany guards its own reads, so trouble there is reported as a failed read, not as
        // a failed save.
        ShowCompany(0);
    }, kMsgSaveFailed, lcMembers());
}

void TCompanyPage::btGo3Click() {
    const std::optional<int> code = QuickSearchCode(edFastSearch->text());
    if (!code) return;
    guarded([&] {
        const std::optional<int> found = store_.findByCode(*code);
        if (!found) {
            ShowInfoMessage(kMsgCompanyNotFound);
            return;
        }
        // An edit is given up just after the code was found. A mistyped or unknown code leaves the
        // user's input as it is.
        if (editing()) sbCancelCompClick();
        ShowCompany(*found);
    }, kMsgReadFailed, lcMembers());
}

// ---- Contacts --------------------------------------------------------------------------------

void TCompanyPage::sbnewcontactClick() {
    if (!showsStoredCompany()) return;
    // The new row carries its owner from the start, since the contact editor writes just its own
    // fields and does not know the company.
    QVariantMap contact{{QStringLiteral("IDComp"), current_}};
    if (!contactEditor_(this, contact, dbeComp->text())) return;
    guarded([&] {
        // The empty second map stands for the row as loaded: a new contact has none to compare
        // with.
        const CompanyRowSave r = store_.saveContact(contact, {});
        if (!r.saved()) ShowCompanyRowRefusal(r);
        showContacts();
    }, kMsgSaveFailed, lcMembers());
}

void TCompanyPage::sbEditContactClick() {
    const std::optional<QVariantMap> loaded = currentContact();
    if (!loaded) return;
    // The editor works on a copy, so that both versions reach saveContact: the row as it was
    // loaded and the row as edited. From the pair the store can tell what the user changed.
    QVariantMap contact = *loaded;
    if (!contactEditor_(this, contact, dbeComp->text())) return;
    guarded([&] {
        const CompanyRowSave r = store_.saveContact(contact, *loaded);
        if (!r.saved()) ShowCompanyRowRefusal(r);
        // Reached after a refusal too, so that the grid then shows the contact as it is stored
        // now.
        showContacts();
    }, kMsgSaveFailed, lcMembers());
}

void TCompanyPage::sbDelContactClick() {
    const std::optional<QVariantMap> contact = currentContact();
    if (!contact) return;
    if (ConfirmDeleteMessage(kMsgDeleteContact) != kAnswerYes) return;
    guarded([&] {
        store_.deleteContact(valueOf(*contact, QStringLiteral("ID")).toInt());
        showContacts();
    }, kMsgSaveFailed, lcMembers());
}

void TCompanyPage::cbByChange(int) {
    guarded([&] { showContacts(); }, kMsgReadFailed, lcMembers());
    // showContacts has refilled the grid in the new order, so the search text is applied again to
    // select the match by the newly chosen field.
    edSearchContChange(edSearchCont->text());
}

void TCompanyPage::edSearchContChange(const QString& text) {
    // When no row is found the selection stays where it was.
    if (const std::optional<int> row = NearestContactRow(contacts_, cbBy->currentIndex(), text)) dbgContact->selectRow(*row);
}

void TCompanyPage::bbContEmailClick() {
    if (const auto c = currentContact()) OpenCompanyMail(valueOf(*c, QStringLiteral("EMail")).toString());
}

void TCompanyPage::bbContWWWClick() {
    if (const auto c = currentContact()) OpenCompanyWeb(valueOf(*c, QStringLiteral("Web")).toString());
}

// Takes the text in the box and not the stored value, so an address typed during an edit can be
// tried before it is saved.
void TCompanyPage::lbEmail1Click() { OpenCompanyMail(dbMail1->text()); }

void TCompanyPage::lbWeb1Click() { OpenCompanyWeb(dbWeb1->text()); }

// ---- Addresses -------------------------------------------------------------------------------

void TCompanyPage::btOtherAddrClick() {
    if (!showsStoredCompany()) return;
    // The last argument selects the kind of address, true for invoice and false for delivery. The
    // delivery list is read again on return, as that window may have changed it.
    if (openScreen(data_.hooks().get<CompanyWindowHooks>().openAddresses, this, current_, true)) showDeliveries();
}

void TCompanyPage::btOtherAddrDelivClick() {
    if (!showsStoredCompany()) return;
    if (openScreen(data_.hooks().get<CompanyWindowHooks>().openAddresses, this, current_, false)) showDeliveries();
}

void TCompanyPage::btCopyToDelivClick() {
    if (!showsStoredCompany()) return;
    guarded([&] {
        const auto invoices = store_.addresses(current_, true);
        // With no invoice address there is nothing to copy, and the click ends quietly. With
        // several, the first one the store returns is used.
        if (invoices.empty()) return;
        store_.copyToDelivery(current_, valueOf(invoices.front(), QStringLiteral("ID")).toInt());
        showDeliveries();
    }, kMsgSaveFailed, lcMembers());
}

// ---- Follow-ups ------------------------------------------------------------------------------

void TCompanyPage::sbNewRelClick() {
    if (!showsStoredCompany()) return;
    // A new follow-up goes to the screen with id 0 and a last argument of 0; an existing one is
    // opened with its id and 1.
    if (openScreen(data_.hooks().get<CompanyWindowHooks>().openFollowUp, this, current_, 0, 0)) showFollowUps();
}

void TCompanyPage::sbEdRelClick() {
    const int id = currentRowId(dbgRelation);
    if (id == 0) return;
    if (openScreen(data_.hooks().get<CompanyWindowHooks>().openFollowUp, this, current_, id, 1)) showFollowUps();
}

void TCompanyPage::btShowDetClick() { sbEdRelClick(); }

void TCompanyPage::sbDelRelClick() {
    const int id = currentRowId(dbgRelation);
    if (id == 0) return;
    if (ConfirmDeleteMessage(kMsgDeleteFollowUp) != kAnswerYes) return;
    guarded([&] {
        // Without its hook the follow-up list is just empty, but a delete must not pass silently,
        // so here the hook is required by name. The call sits inside guarded, as does the refresh.
        requireHook(data_.hooks().get<MembersHooks>().deleteFollowUp, "deleteFollowUp")(data_, id);
        showFollowUps();
    }, kMsgSaveFailed, lcMembers());
}

// ---- Linked members and the other screens ----------------------------------------------------

void TCompanyPage::sbNewLMClick() {
    // memberPicker_ is set from outside by installCompanyPage; a page without one ignores the
    // click.
    if (!showsStoredCompany() || !memberPicker_) return;
    const std::optional<int> member = memberPicker_();
    if (!member) return;
    guarded([&] {
        store_.setMemberCompany(*member, current_);
        showLinkedMembers();
    }, kMsgSaveFailed, lcMembers());
}

void TCompanyPage::sbDelLMClick() {
    const int member = currentRowId(dbgCompMembers);
    if (member == 0) return;
    if (ConfirmDeleteMessage(kMsgUnlinkMember) != kAnswerYes) return;
    guarded([&] {
        // Company 0 removes the link. The call changes the member's company and is the reverse of
        // the one in sbNewLMClick.
        store_.setMemberCompany(member, 0);
        showLinkedMembers();
    }, kMsgSaveFailed, lcMembers());
}

void TCompanyPage::bbCompMShipClick() {
    if (!showsStoredCompany()) return;
    if (openScreen(data_.hooks().get<CompanyWindowHooks>().openMemberships, this, current_)) showValidity();
}

void TCompanyPage::bbCompInscrClick() {
    if (!showsStoredCompany()) return;
    // Inscriptions can change both what the company owes and its validity, so both are read again;
    // the memberships window above refreshes the validity alone.
    if (openScreen(data_.hooks().get<CompanyWindowHooks>().openInscriptions, this, current_)) {
        showValidity();
        ShowCompanyDue();
    }
}

void TCompanyPage::btpayRulesClick() {
    // The payment-rule box lists the rules as the window left them.
    if (openScreen(data_.hooks().get<CompanyWindowHooks>().openPayRules, this))
        guarded([&] { LoadCompanyLists(); }, kMsgReadFailed, lcMembers());
}

void TCompanyPage::bLinkClick() {
    const int member = currentRowId(dbgCompMembers);
    // Needs both ends of the link: a stored company and a chosen row in the member grid, where key
    // 0 means no row.
    if (!showsStoredCompany() || member == 0) return;
    if (openScreen(data_.hooks().get<CompanyWindowHooks>().linkToInscription, this, current_, member)) showLinkedMembers();
}

void TCompanyPage::sbImportLMClick() {
    if (!showsStoredCompany()) return;
    const auto& import = data_.hooks().get<CompanyWindowHooks>().importMemberList;
    if (!import) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    // chooseImportFile, when set, replaces the system's file dialog. In both cases an empty name
    // means that the user cancelled.
    const QString file = chooseImportFile ? chooseImportFile(this)
                                          : QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Excel (*.xls *.xlsx)"));
    if (file.isEmpty()) return;
    // The company is fixed before the import starts, so the whole list goes to the one that was on
    // show.
    const int company = current_;
    import(this, file, company);
    showLinkedMembers();
}

void TCompanyPage::sbDealersClick() {
    // The result is not looked at: the list is read again even if the screen was not there, which
    // costs one read and changes nothing.
    openScreen(data_.hooks().get<CompanyWindowHooks>().openDealers, this);
    // The dealer box lists what the dealers list now holds and keeps its choice.
    guarded([&] { fillKeyed(dblcDealer, store_.lookups().dealers, true); }, kMsgReadFailed, lcMembers());
}

void TCompanyPage::cbProvinceDelete() {
    const CompanyWindowHooks& hooks = data_.hooks().get<CompanyWindowHooks>();
    if (!hooks.deleteProvince) return;
    guarded([&] {
        // An empty optional means that nothing was deleted, and the box stays as it is. Otherwise
        // the returned values replace the whole list.
        if (const std::optional<QStringList> values = hooks.deleteProvince(data_, cbProvince->currentText())) {
            cbProvince->clear();
            cbProvince->addItems(*values);
            // Adding items to an empty combo box selects the first of them. Index and text are
            // both reset, so the company does not silently get another province; the draft then
            // takes the empty text on save.
            cbProvince->setCurrentIndex(-1);
            cbProvince->setCurrentText(QString());
        }
    }, kMsgSaveFailed, lcMembers());
}

// Creates the page, places it in the main window and connects it. The handlers keep plain pointers
// to the page and the window and a reference to the data, so these must live as long as the
// command table can call them.
TCompanyPage* installCompanyPage(TfrmMain& frmMain, AppContext& context) {
    TData& data = context.data;
    auto* page = new TCompanyPage(data);
    frmMain.setPageContent(pgCompanies, page);
    CommandTable& commands = context.commands;
    commands.setHandler(QStringLiteral("sbNewComp"), [page] { page->sbNewCompClick(); });
    commands.setHandler(QStringLiteral("sbEditComp"), [page] { page->sbEditCompClick(); });
    commands.setHandler(QStringLiteral("sbsaveComp"), [page] { page->sbsaveCompClick(); });
    commands.setHandler(QStringLiteral("sbCancelComp"), [page] { page->sbCancelCompClick(); });
    commands.setHandler(QStringLiteral("sbDelComp"), [page] { page->sbDelCompClick(); });
    TfrmMain* frm = &frmMain;
    commands.setHandler(QStringLiteral("sbSearchComp"), [page, frm, &data] {
        if (const std::optional<int> chosen = ChooseCompany(data, frm)) page->ShowCompany(*chosen);
    });
    page->setMemberPicker([frm, &data] { return PickMember(data, frm); });
    // Lets the page report the start and end of an edit without knowing the main window. The way
    // back is the editStateChanged connection further down.
    page->setEditStateHandler([frm](bool editing) {
        if (editing) frm->SetEditState();
        else frm->SetBrowseState();
    });
    // Save and Cancel only while a company is edited; Edit and Delete only while one is shown.
    auto followEditing = [frm, page] {
        const bool editing = page->editing();
        for (const char* name : {"sbsaveComp", "sbCancelComp"})
            if (QAction* a = frm->command(QString::fromLatin1(name))) a->setEnabled(editing);
        for (const char* name : {"sbNewComp", "sbSearchComp"})
            if (QAction* a = frm->command(QString::fromLatin1(name))) a->setEnabled(!editing);
        for (const char* name : {"sbEditComp", "sbDelComp"})
            if (QAction* a = frm->command(QString::fromLatin1(name))) a->setEnabled(!editing && page->current() != 0);
    };
    QObject::connect(page, &TCompanyPage::editingChanged, &frmMain, followEditing);
    QObject::connect(page, &TCompanyPage::companyShown, &frmMain, followEditing);
    // Called once by hand, because neither signal has been sent yet and the buttons would
    // otherwise keep their initial state.
    followEditing();
    // The window has one edit state: when it returns to browsing, a company edit is given up.
    QObject::connect(&frmMain, &TfrmMain::editStateChanged, page, [page](bool editing) {
        // The test of editing() keeps this from answering the page's own save or cancel, where the
        // draft is already gone when the window returns to browsing.
        if (!editing && page->editing()) page->sbCancelCompClick();
    });
    QObject::connect(&frmMain, &TfrmMain::pageChanged, page, [page, &data](int number) {
        if (number != pgCompanies) {
            // Leaving the page gives up an open edit, so a half-typed company is not left behind
            // on a hidden page.
            if (page->editing()) page->sbCancelCompClick();
            return;
        }
        const CompanyWindowHooks& hooks = data.hooks().get<CompanyWindowHooks>();
        if (hooks.codeValues)
            guarded([&] {
                for (const HeaderField& f : kTextBoxes) {
                    auto* box = page->findChild<QComboBox*>(QLatin1String(f.edit));
                    // Just an empty list is filled, so coming back to the page does not add the
                    // values a second time. The object name tells the hook which list is wanted.
                    if (box->count() == 0) box->addItems(hooks.codeValues(data, box->objectName()));
                }
            }, kMsgReadFailed, lcMembers());
        guarded([&] { page->LoadCompanyLists(); }, kMsgReadFailed, lcMembers());
        int shown = page->current();
        // On the first visit no company has been chosen, and the page opens on the first one
        // stored. With none stored shown stays 0, which gives an empty page.
        if (shown == 0) guarded([&] { shown = CompanyStore(data).firstCompany(); }, kMsgReadFailed, lcMembers());
        // Comes after the lists have been loaded, since a look-up box can show a key just when its
        // list holds it. Filling an empty text box may also have selected its first value, and
        // showing the row puts the company's own text back.
        if (!page->editing()) page->ShowCompany(shown);
    });
    return page;
}

namespace {
constexpr int kMsgSendFederationRecords = 7216;   // "Please send %1 to the club."
constexpr int kMsgFederationRecordsFailed = 7217;  // the export file could not be written
}  // namespace

void TCompanyPage::sbExportKRBClick() {
    const auto& hook = data_.hooks().get<MembersHooks>().exportFederationRecords;
    if (!hook) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    if (!showsStoredCompany()) return;
    QString error;
    // The hook answers in two values: a file name on success, or an empty name with the reason in
    // error. When both are empty the method ends without a message.
    const QString file = hook(data_, current_, &error);
    if (file.isEmpty() && error.isEmpty()) return;  // the club has no linked members
    MessageBoxPlan plan = file.isEmpty() ? planErrorMessage(kMsgFederationRecordsFailed) : planInfoMessage(kMsgSendFederationRecords);
    // One placeholder serves both messages: the reason for the failure, or the file's path with
    // the separators of the platform.
    plan.text = plan.text.arg(file.isEmpty() ? error : QDir::toNativeSeparators(file));
    ShowMessagePlan(plan);
}

}  // namespace vd
