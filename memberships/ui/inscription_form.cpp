/*
 * Runs the form in which one inscription is made or changed. row_ is the working record: showRow()
 * writes it to the controls and row() reads it back with the typed values on top, so typed text
 * must be taken over with row() before a redraw. Choosing a type, a season year or a start date
 * goes through DBLCBInsTypesClick(), where applyInscriptionType() works out the terms. loaded_ and
 * keptValues_ hold an earlier state for comparison. OK checks the week windows and the numbers,
 * calls the save handler, and for a contract type may stay open until the reservations are
 * complete.
 */
#include "memberships/ui/inscription_form.h"

#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/num_edit.h"
#include "core/ui/set_date_form.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "members/member_fields.h"
#include "memberships/inscription_save.h"
#include "memberships/membership_lookups.h"
#include "memberships/memberships_log.h"
#include "memberships/ui/contract_page.h"
#include "memberships/ui/week_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

// The form built last. Its destructor clears the pointer, which then stays null even if an older
// form is still open.
TfrmInscr* gInstance = nullptr;

// The right to change limits, prices and dates of inscriptions.
constexpr int kRightInscriptionDetails = 33;
constexpr int kMsgNotAvailable = 501;
// %1: the field's label. Nothing is saved while a field holds text that is no number.
constexpr int kMsgFieldNotANumber = 5350;
constexpr int kMsgFieldNotAWholeNumber = 4000;

// The picker sits in a function static, so a replacement set through setDatePicker() holds for all
// forms.
TfrmInscr::DatePicker& datePicker() {
    static TfrmInscr::DatePicker picker = PickDate;
    return picker;
}

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// arg() fills both %1 places: with '-' as separator the pattern is dd-MM-yyyy, and 5 March 2024
// reads 05-03-2024. An invalid date becomes an empty field.
QString dateText(const QDate& d, QChar sep) {
    return d.isValid() ? d.toString(QStringLiteral("dd%1MM%1yyyy").arg(sep)) : QString();
}

QString numberText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
// Empty text and text that is no whole number both give nullopt. Only numbersReadable() tells the
// two apart, which is why it runs before the save.
std::optional<int> numberOf(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}
QString moneyText(Money m) { return FormatMoney(m); }
QString moneyText(const std::optional<Money>& m) { return m ? FormatMoney(*m) : QString(); }
Money moneyOf(const QLineEdit* e) { return Money::fromString(e->text().trimmed()); }
// An empty field means no amount here, which is not the same as an amount of zero.
std::optional<Money> optMoneyOf(const QLineEdit* e) {
    if (e->text().trimmed().isEmpty()) return std::nullopt;
    return moneyOf(e);
}
QString percentText(double v) { return formatDecimalNumber(v); }
// Text that does not parse counts as 0.0, so without the check in numbersReadable() a typing error
// would look like a real zero.
double percentOf(const QLineEdit* e) { return parseDecimalNumber(e->text().trimmed()).value_or(0.0); }

// Empty is a field left open (no limit, no amount); anything else must read as its number.
bool holdsMoney(const QLineEdit* e) {
    bool ok = true;
    if (!e->text().trimmed().isEmpty()) Money::fromString(e->text().trimmed(), &ok);
    return ok;
}
bool holdsPercent(const QLineEdit* e) { return e->text().trimmed().isEmpty() || parseDecimalNumber(e->text().trimmed()); }
// 12 passes and 12.5 does not, since toInt() takes the whole text or nothing.
bool holdsWholeNumber(const QLineEdit* e) { return e->text().trimmed().isEmpty() || numberOf(e); }

// The field's name as its label shows it, without accelerator and colon.
QString labelOf(const QWidget* form, const QLineEdit* e) {
    // The name is found through the buddy link that buildControls() sets on the labels: "&Price:"
    // becomes "Price". A field that no label points at is named by its object name.
    for (const QLabel* l : form->findChildren<QLabel*>())
        if (l->buddy() == e) {
            QString text = l->text().remove(QLatin1Char('&')).trimmed();
            if (text.endsWith(QLatin1Char(':'))) text.chop(1);
            return text.trimmed();
        }
    return e->objectName();
}

}  // namespace

TfrmInscr* TfrmInscr::instance() { return gInstance; }

// An empty picker restores PickDate, so the stored function can be called without a test.
void TfrmInscr::setDatePicker(DatePicker picker) { datePicker() = picker ? std::move(picker) : TfrmInscr::DatePicker(PickDate); }

// The order of steps matters: TranslateCaptions() finds the controls by the names buildControls()
// gives them, openExisting() selects from the payment list that TranslateCaptions() fills, and
// applyRights() needs the record that opening has put in row_. The week windows follow, and
// showRow() brings the record to the screen.
TfrmInscr::TfrmInscr(TData& data, bool isNew, bool forCompany, const InscriptionFormKeys& keys, QWidget* parent)
    : QDialog(parent), data_(data), keys_(keys), hooks_(standardInscriptionRuleHooks(data)), isNew_(isNew),
      forCompany_(forCompany) {
    gInstance = this;
    setObjectName(QStringLiteral("frmInscr"));
    buildControls();
    TranslateCaptions();
    PC->setCurrentWidget(tsWeekly);

    freePeriods_ = 0;
    reductionPercent_ = 0;
    // While ready_ is false DBLCBInsTypesClick() does nothing, so filling the form cannot put a
    // type's terms over the record being opened.
    ready_ = false;
    btShift->setVisible(!isNew_);
    lbPayment->setVisible(!forCompany_);
    cbPayment->setVisible(!forCompany_);

    if (isNew_)
        openNew();
    else
        openExisting();
    applyRights();

    const bool barcode = ws().UseBarcodeIns;
    lbbarcode->setVisible(barcode);
    dbedscan->setVisible(barcode);
    sbPrint->setVisible(barcode);
    showCompanyShare(row_.CompanyID.value_or(0) > 0);
    if (row_.CompanyID.value_or(0) > 0) {
        const InscriptionTypeRecord* type = chosenType();
        // The type's own company comes before the one stored with the inscription.
        showPayingCompany(type && type->CompanyID.value_or(0) > 0 ? *type->CompanyID : *row_.CompanyID);
    }

    weekGrid->bbDefaultClick();
    LoadWeekGrid();
    // An inscription without windows of its own shows those of its type.
    if (!isNew_ && IsWeekGridEmpty()) LoadWeekGridFromType();

    showRow();
    ready_ = true;
    keepPaymentChoice_ = false;
    // Taken after showRow(), so that changedShownValues() compares texts written in the same
    // format. For a new inscription nothing is kept here.
    if (!isNew_) KeepShownValues();
}

TfrmInscr::~TfrmInscr() {
    // A newer form may have taken the pointer over, and then it must keep it.
    if (gInstance == this) gInstance = nullptr;
}

// Creates and lays out the controls, mostly without captions. The object names are the keys by
// which TranslateCaptions() finds them, so a name has to change in both places.
void TfrmInscr::buildControls() {
    auto* lbType = named(new QLabel(this), "lbType");
    DBLCBInsTypes = named(new QComboBox(this), "DBLCBInsTypes");
    DBLCBInsTypes->setMinimumWidth(240);
    lbType->setBuddy(DBLCBInsTypes);
    dbchVIP = named(new QCheckBox(this), "dbchVIP");
    lbPayment = named(new QLabel(this), "lbPayment");
    cbPayment = named(new QComboBox(this), "cbPayment");
    lbPayment->setBuddy(cbPayment);
    lbCompany = named(new QLabel(this), "lbCompany");
    dbeCompany = named(new QLineEdit(this), "dbeCompany");
    dbeCompany->setReadOnly(true);
    lbbarcode = named(new QLabel(this), "lbbarcode");
    dbedscan = named(new QLineEdit(this), "dbedscan");
    sbPrint = named(new QToolButton(this), "sbPrint");
    sbPrint->setText(QStringLiteral("..."));

    // The date fields are read-only: a date enters through its button and lives in row_, which is
    // why row() does not read it back from the text.
    auto dateRow = [this](const char* edit, const char* button, QLineEdit*& e, QToolButton*& b) {
        e = named(new QLineEdit(this), edit);
        e->setReadOnly(true);
        e->setMaximumWidth(110);
        b = named(new QToolButton(this), button);
        b->setText(QStringLiteral("..."));
    };
    dateRow("DBStartInsc", "sbStartDate", DBStartInsc, sbStartDate);
    dateRow("DBEndInsc", "sbEnd", DBEndInsc, sbEnd);
    dateRow("DBEndAbo", "sbExpDate", DBEndAbo, sbExpDate);
    dateRow("DBSTARTPAY", "sbStartPay", DBSTARTPAY, sbStartPay);
    dateRow("dbeStoprenew", "sbStoprenew", dbeStoprenew, sbStoprenew);
    chbRestart = named(new QCheckBox(this), "chbRestart");
    lbStartyear = named(new QLabel(this), "lbStartyear");
    cbStartYear = named(new QComboBox(this), "cbStartYear");
    lbShift = named(new QLabel(this), "lbShift");
    neShift = named(new QSpinBox(this), "neShift");
    neShift->setRange(-120, 120);
    auto* lbMonth = named(new QLabel(this), "lbMonth");
    btShift = named(new QPushButton(this), "btShift");

    // Counts take digits (and a minus) only.
    auto numberEdit = [this](const char* name) {
        auto* e = named(new TNumEdit(this), name);
        e->setMaximumWidth(90);
        return e;
    };
    // Amounts and percentages take only what can belong to a number with decimals.
    auto amountEdit = [this](const char* name) {
        auto* e = named(new TNumEdit(this), name);
        e->setRealType(true);
        e->setMaximumWidth(90);
        return e;
    };
    DBEMax = numberEdit("DBEMax");
    DBEdWeek = numberEdit("DBEdWeek");
    DBEdit1 = numberEdit("DBEdit1");
    dbBonus = numberEdit("dbBonus");
    DBEdit2 = numberEdit("DBEdit2");
    DBPriceInclVat = amountEdit("DBPriceInclVat");
    DBVat = amountEdit("DBVat");
    DBEdit10 = amountEdit("DBEdit10");
    DBEdit13 = amountEdit("DBEdit13");
    DBEdit8 = amountEdit("DBEdit8");
    DBEdit9 = amountEdit("DBEdit9");
    DBEdit11 = amountEdit("DBEdit11");
    DBEdit12 = amountEdit("DBEdit12");
    lbRest = named(new QLabel(this), "lbRest");
    DBEdRest = amountEdit("DBEdRest");
    lbRest1 = named(new QLabel(this), "lbRest1");
    dbedRest1 = amountEdit("dbedRest1");
    lbRestarted = named(new QLabel(this), "lbRestarted");

    auto* top = new QGridLayout;
    top->addWidget(lbType, 0, 0);
    top->addWidget(DBLCBInsTypes, 0, 1, 1, 3);
    top->addWidget(dbchVIP, 0, 4);
    top->addWidget(lbPayment, 1, 0);
    top->addWidget(cbPayment, 1, 1, 1, 3);
    top->addWidget(lbCompany, 2, 0);
    top->addWidget(dbeCompany, 2, 1, 1, 3);
    top->addWidget(lbbarcode, 3, 0);
    top->addWidget(dbedscan, 3, 1, 1, 2);
    top->addWidget(sbPrint, 3, 3);

    // Dates on the left, limits on the right.
    auto* dates = new QGridLayout;
    auto addDate = [dates, this](int row, const char* label, QLineEdit* e, QToolButton* b) {
        auto* l = named(new QLabel(this), label);
        // The buddy is the button, since the field itself takes no input.
        l->setBuddy(b);
        dates->addWidget(l, row, 0);
        dates->addWidget(e, row, 1);
        dates->addWidget(b, row, 2);
        return l;
    };
    QLabel* lbStartOf = addDate(0, "lbStartOf", DBStartInsc, sbStartDate);
    QLabel* lbEndOf = addDate(1, "lbEndOf", DBEndInsc, sbEnd);
    QLabel* lbExpirDate = addDate(2, "lbExpirDate", DBEndAbo, sbExpDate);
    QLabel* lbStartPay = addDate(3, "LBSTARTpAY", DBSTARTPAY, sbStartPay);
    QLabel* lbStoprenew = addDate(4, "lbStoprenew", dbeStoprenew, sbStoprenew);
    dates->addWidget(lbStartyear, 5, 0);
    dates->addWidget(cbStartYear, 5, 1);
    dates->addWidget(chbRestart, 6, 0, 1, 3);
    auto* shift = new QHBoxLayout;
    shift->addWidget(neShift);
    shift->addWidget(lbMonth);
    shift->addWidget(btShift);
    dates->addWidget(lbShift, 7, 0);
    dates->addLayout(shift, 7, 1, 1, 2);

    auto* limits = new QFormLayout;
    auto addLimit = [limits, this](const char* label, QLineEdit* e) {
        auto* l = named(new QLabel(this), label);
        l->setBuddy(e);
        limits->addRow(l, e);
        return l;
    };
    QLabel* lbMaxVisits = addLimit("lbMaxVisits", DBEMax);
    QLabel* lbVisitPerWeek = addLimit("lbVisitPerWeek", DBEdWeek);
    QLabel* lbVisPerMonth = addLimit("lbVisPerMonth", DBEdit1);
    QLabel* lbBonus = addLimit("lbBonus", dbBonus);
    QLabel* lbMaxStop = addLimit("lbMaxStop", DBEdit2);

    auto* middle = new QHBoxLayout;
    middle->addLayout(dates);
    middle->addSpacing(24);
    middle->addLayout(limits);
    middle->addStretch(1);

    // Prices: the main part with its advance payment, then the second part with its own.
    auto* prices = new QGridLayout;
    auto addPrice = [prices, this](int row, int column, const char* label, QLineEdit* e) {
        auto* l = named(new QLabel(this), label);
        l->setBuddy(e);
        prices->addWidget(l, row, column);
        prices->addWidget(e, row, column + 1);
    };
    addPrice(0, 0, "lbPriceInclVat", DBPriceInclVat);
    addPrice(0, 2, "lbVat", DBVat);
    addPrice(0, 4, "lbAdv1", DBEdit10);
    addPrice(0, 6, "lbVat3", DBEdit13);
    addPrice(1, 0, "lbPrice1", DBEdit8);
    addPrice(1, 2, "lbVat4", DBEdit9);
    addPrice(1, 4, "lbAdv2", DBEdit11);
    addPrice(1, 6, "lbVat5", DBEdit12);
    lbRest->setBuddy(DBEdRest);
    lbRest1->setBuddy(dbedRest1);
    prices->addWidget(lbRest, 2, 0);
    prices->addWidget(DBEdRest, 2, 1);
    prices->addWidget(lbRest1, 2, 2);
    prices->addWidget(dbedRest1, 2, 3);
    prices->addWidget(lbRestarted, 2, 4, 1, 4);
    prices->setColumnStretch(8, 1);

    pnCompSplit = named(new QFrame(this), "pnCompSplit");
    pnCompSplit->setFrameShape(QFrame::StyledPanel);
    auto* split = new QGridLayout(pnCompSplit);
    auto splitEdit = [this](const char* name) {
        auto* e = named(new QLineEdit(pnCompSplit), name);
        e->setReadOnly(true);
        e->setMaximumWidth(90);
        return e;
    };
    edCompPrice = splitEdit("edCompPrice");
    edCompAdv = splitEdit("edCompAdv");
    edClientPrice = splitEdit("edClientPrice");
    edClientAdv = splitEdit("edClientAdv");
    split->addWidget(named(new QLabel(pnCompSplit), "lbComp"), 0, 0);
    split->addWidget(named(new QLabel(pnCompSplit), "lbCompPrice"), 0, 1);
    split->addWidget(edCompPrice, 0, 2);
    split->addWidget(named(new QLabel(pnCompSplit), "lbCompAdv"), 0, 3);
    split->addWidget(edCompAdv, 0, 4);
    split->addWidget(named(new QLabel(pnCompSplit), "lbClient"), 1, 0);
    split->addWidget(named(new QLabel(pnCompSplit), "lbClientPrice"), 1, 1);
    split->addWidget(edClientPrice, 1, 2);
    split->addWidget(named(new QLabel(pnCompSplit), "lbClientAdv"), 1, 3);
    split->addWidget(edClientAdv, 1, 4);

    PC = named(new QTabWidget(this), "PC");
    tsWeekly = named(new QWidget(PC), "tsWeekly");
    weekGrid = named(new TWeekGrid(tsWeekly), "weekGrid");
    (new QVBoxLayout(tsWeekly))->addWidget(weekGrid);
    tsExtraData = named(new QWidget(PC), "tsExtraData");
    auto* extra = new QGridLayout(tsExtraData);
    auto perWeek = [this, extra](int row, const char* label, const char* name) {
        auto* s = named(new QSpinBox(tsExtraData), name);
        s->setRange(0, 99);
        auto* l = named(new QLabel(tsExtraData), label);
        l->setBuddy(s);
        extra->addWidget(l, row, 0);
        extra->addWidget(s, row, 1);
        if (row == 0) extra->addWidget(named(new QLabel(tsExtraData), "lbPerWeek"), row, 2);
        return s;
    };
    dbAerobics = perWeek(0, "lbAerobics", "dbAerobics");
    dbSunbench = perWeek(1, "lbSunbench", "dbSunbench");
    dbWirpool = perWeek(2, "lbWirpool", "dbWirpool");
    dbPersTrainer = perWeek(3, "lbPersTrainer", "dbPersTrainer");
    dbMassage = perWeek(4, "lbMassage", "dbMassage");
    auto* access = named(new QFrame(tsExtraData), "GroupBox1");
    auto* accessLayout = new QVBoxLayout(access);
    chbFitness = named(new QCheckBox(access), "chbFitness");
    chbGroupLessons = named(new QCheckBox(access), "chbGroupLessons");
    chbSauna = named(new QCheckBox(access), "chbSauna");
    chbSunbeds = named(new QCheckBox(access), "chbSunbeds");
    for (QCheckBox* c : {chbFitness, chbGroupLessons, chbSauna, chbSunbeds}) accessLayout->addWidget(c);
    extra->addWidget(access, 0, 3, 5, 1);
    extra->setColumnStretch(4, 1);
    tsComments = named(new QWidget(PC), "tsComments");
    DBMemo1 = named(new QPlainTextEdit(tsComments), "DBMemo1");
    auto* comments = new QVBoxLayout(tsComments);
    comments->addWidget(named(new QLabel(tsComments), "lbComments"));
    comments->addWidget(DBMemo1);
    PC->addTab(tsWeekly, QString());
    PC->addTab(tsExtraData, QString());
    tsContract = named(new QWidget(PC), "tsContract");
    // The page is built whatever the type is; showContractPage() decides whether its tab is seen.
    contractPage = new TContractPage(data_, tsContract);
    (new QVBoxLayout(tsContract))->addWidget(contractPage);
    PC->addTab(tsComments, QString());
    PC->addTab(tsContract, QString());

    btOk = named(new QPushButton(this), "btOk");
    bbCancel = named(new QPushButton(this), "bbCancel");
    btOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(bbCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(prices);
    layout->addWidget(pnCompSplit);
    layout->addWidget(PC, 1);
    layout->addLayout(buttons);

    // Same order as shownValues(), entry for entry: index 10 is DBEMax there and lbMaxVisits here.
    // The nulls at 8 and 9 stand for the two check boxes, which carry their own text. A value
    // added to one list needs its place in the other.
    trackedLabels_ = {lbPayment, lbShift, lbStartyear, lbStartOf, lbEndOf, lbExpirDate, lbStartPay, lbStoprenew,
                      nullptr, nullptr, lbMaxVisits, lbVisitPerWeek, lbVisPerMonth, lbBonus, lbMaxStop, lbRest};

    QWidget* order[] = {DBLCBInsTypes, dbchVIP, cbPayment, dbedscan, sbPrint, sbStartDate, sbEnd, sbExpDate,
                        sbStartPay, sbStoprenew, cbStartYear, chbRestart, neShift, btShift, DBEMax, DBEdWeek,
                        DBEdit1, dbBonus, DBEdit2, DBPriceInclVat, DBVat, DBEdit10, DBEdit13, DBEdit8, DBEdit9,
                        DBEdit11, DBEdit12, DBEdRest, dbedRest1, PC, btOk, bbCancel};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(DBLCBInsTypes, &QComboBox::activated, this, [this](int index) {
        // The type must be in row_ first, because DBLCBInsTypesClick() finds it through
        // chosenType(). activated comes only from the user, so selecting a type in code applies
        // nothing.
        row_.SubscrID = DBLCBInsTypes->itemData(index).toInt();
        DBLCBInsTypesClick(TypeChoiceTrigger::Fresh);
    });
    connect(cbStartYear, &QComboBox::activated, this, &TfrmInscr::cbStartYearChange);
    connect(sbStartDate, &QToolButton::clicked, this, &TfrmInscr::sbStartDateClick);
    connect(sbExpDate, &QToolButton::clicked, this, &TfrmInscr::sbExpDateClick);
    connect(sbStartPay, &QToolButton::clicked, this, &TfrmInscr::sbStartPayClick);
    connect(sbStoprenew, &QToolButton::clicked, this, &TfrmInscr::sbStoprenewClick);
    // toggled also fires when showRow() changes the box, so the rest price fields follow the
    // record as well as the user's click.
    connect(chbRestart, &QCheckBox::toggled, this, &TfrmInscr::chbRestartClick);
    connect(sbPrint, &QToolButton::clicked, this, [this] { dbedscan->setFocus(); });
    connect(sbEnd, &QToolButton::clicked, this, &TfrmInscr::sbEndClick);
    connect(btShift, &QPushButton::clicked, this, &TfrmInscr::btShiftClick);
    connect(btOk, &QPushButton::clicked, this, &TfrmInscr::btOkClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Leaves OK disabled until a save handler is set.
    setSaveHandler({});
}

void TfrmInscr::TranslateCaptions() {
    setWindowTitle(GetCaption(101));
    // A name that belongs to neither a label nor a button is passed over without a message, so a
    // mistyped one shows only as a missing caption.
    auto caption = [this](const char* name, int number) {
        QObject* o = findChild<QObject*>(QString::fromLatin1(name));
        if (auto* l = qobject_cast<QLabel*>(o)) l->setText(GetCaption(number));
        else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(GetCaption(number));
    };
    caption("lbType", 3250);
    caption("dbchVIP", 3252);
    caption("bbCancel", 31);
    for (const char* n : {"lbAdv1", "lbAdv2", "lbCompAdv", "lbClientAdv"}) caption(n, 162);
    caption("lbEndOf", 15);
    caption("lbStartOf", 206);
    caption("lbExpirDate", 16);
    caption("lbPayment", 170);
    caption("LBSTARTpAY", 313);
    caption("lbMaxVisits", 196);
    caption("lbVisitPerWeek", 113);
    caption("lbMaxStop", 3251);
    for (const char* n : {"lbPriceInclVat", "lbPrice1", "lbCompPrice", "lbClientPrice"}) caption(n, 148);
    for (const char* n : {"lbVat", "lbVat3", "lbVat4", "lbVat5"}) caption(n, 118);
    caption("lbBonus", 257);
    PC->setTabText(PC->indexOf(tsWeekly), GetCaption(258));
    PC->setTabText(PC->indexOf(tsExtraData), GetCaption(563));
    PC->setTabText(PC->indexOf(tsComments), GetCaption(22));
    PC->setTabText(PC->indexOf(tsContract), GetCaption(kCaptionContractPage));
    caption("lbComments", 22);
    caption("lbPerWeek", 260);
    caption("lbAerobics", 261);
    caption("lbSunbench", 262);
    caption("lbWirpool", 263);
    caption("lbPersTrainer", 264);
    caption("lbMassage", 265);
    caption("chbFitness", 267);
    caption("chbGroupLessons", 268);
    caption("chbSauna", 269);
    caption("chbSunbeds", 270);
    caption("lbVisPerMonth", 636);
    caption("chbRestart", 272);
    caption("lbShift", 643);
    caption("lbMonth", 104);
    caption("btShift", 644);
    caption("lbStoprenew", 848);
    caption("lbbarcode", 61);
    caption("lbRest", 1282);
    caption("lbRest1", 1282);
    caption("lbRestarted", 669);
    caption("lbCompany", 860);
    caption("lbStartyear", 1356);
    caption("lbComp", 1656);
    caption("lbClient", 1657);
    btOk->setText(GetCaption(isNew_ ? 33 : 2201));

    cbPayment->clear();
    // The position in the list is the stored value, as openExisting() uses PaymentPeriods for the
    // index. The order is therefore fixed, and the extra entry for two of the country codes has to
    // come last, at index 4.
    cbPayment->addItems({GetCaption(1140), GetCaption(1141), GetCaption(142), GetCaption(2698)});
    const int country = ClubCountryCode(data_);
    if (country == 3 || country == 13) cbPayment->addItem(GetCaption(1610));
}

// Starts from the record that newInscription() makes for the member or company in keys_, with no
// type chosen. The terms come when a type is picked.
void TfrmInscr::openNew() {
    types_ = readOfferedTypes(data_, true, data_.ClubsTablesPresent);
    DBLCBInsTypes->setEnabled(true);
    sbStartDate->setVisible(true);
    const NewInscriptionOrigin origin =
        readNewInscriptionOrigin(data_, keys_.memberNumber, forCompany_, keys_.companyNumber, ws().UseMotherClubForInscr);
    row_ = newInscription(origin, QDate::currentDate(), hooks_.alignToPaymentDay);
    DBLCBInsTypes->clear();
    for (const InscriptionTypeRecord& t : types_) DBLCBInsTypes->addItem(t.Name, t.ID.value_or(0));
    // Qt selects the first item added to an empty box, so that choice is taken back here and the
    // user has to pick a type himself.
    DBLCBInsTypes->setCurrentIndex(-1);
    cbPayment->setCurrentIndex(-1);
}

void TfrmInscr::openExisting() {
    types_ = readOfferedTypes(data_, false, data_.ClubsTablesPresent);
    // A record that is not found leaves row_ as it was. The copy in loaded_ is the base against
    // which rebaseOnStored() recognises the user's edits.
    if (auto stored = readInscriptionById(data_, keys_.inscriptionId)) row_ = *stored;
    loaded_ = row_;
    DBLCBInsTypes->clear();
    for (const InscriptionTypeRecord& t : types_) DBLCBInsTypes->addItem(t.Name, t.ID.value_or(0));
    // A type that is not among the offered ones gives -1 and so an empty box; shownTypeName() can
    // still read its name.
    DBLCBInsTypes->setCurrentIndex(DBLCBInsTypes->findData(row_.SubscrID));
    DBLCBInsTypes->setEnabled(false);
    sbStartDate->setVisible(false);
    chbRestart->setEnabled(row_.Status != kInscrStopped);
    // With four entries a stored 4 fails the test 4 < 4 and shows no choice; where the fifth entry
    // was added, it is selected.
    cbPayment->setCurrentIndex(row_.PaymentPeriods < cbPayment->count() ? row_.PaymentPeriods : -1);
    const InscriptionTypeRecord* type = chosenType();
    const bool season = type && !type->SeasonsList.trimmed().isEmpty();
    lbStartyear->setVisible(season);
    cbStartYear->setVisible(season);
    if (season && hooks_.seasonDates) {
        if (auto span = hooks_.seasonDates(*type, row_.StartDate, 0)) {
            const int y = span->start.year();
            // For a season that starts in 2024 the list holds 2023, 2024 and 2025, with 2024
            // selected.
            fillSeasonYears({y - 1, y, y + 1});
        }
    }
}

// Limits and date buttons follow the right alone; prices can be typed only with the right and on a
// new inscription. The rest prices also close once the inscription is marked Restarted. Read-only
// fields are still filled by showRow() and read by row().
void TfrmInscr::applyRights() {
    const bool right = HasRight(kRightInscriptionDetails);
    for (QLineEdit* e : {DBEMax, DBEdWeek, dbBonus, DBEdit1, DBEdit2}) e->setReadOnly(!right);
    for (QToolButton* b : {sbEnd, sbExpDate, sbStartPay, sbStoprenew}) b->setEnabled(right);
    for (QLineEdit* e : {DBPriceInclVat, DBVat, DBEdit10, DBEdit13, DBEdit8, DBEdit9, DBEdit11, DBEdit12})
        e->setReadOnly(!(right && isNew_));
    const bool restEditable = right && !row_.Restarted;
    DBEdRest->setReadOnly(!restEditable);
    dbedRest1->setReadOnly(!restEditable);
    // Called directly because toggled does not fire while the box keeps its state, and an unticked
    // box must hide the rest prices from the start.
    chbRestartClick();
    lbRestarted->setVisible(row_.Restarted);
}

void TfrmInscr::chbRestartClick() {
    const bool shown = chbRestart->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbRest, DBEdRest, lbRest1, dbedRest1}) w->setVisible(shown);
}

void TfrmInscr::showCompanyShare(bool shown) {
    pnCompSplit->setVisible(shown);
    lbCompany->setVisible(shown);
    dbeCompany->setVisible(shown);
}

void TfrmInscr::showPayingCompany(int companyNumber) {
    QString name;
    // If the read fails, name stays empty and the field is emptied with it, so the name of an
    // earlier company does not stay behind.
    guarded([&] { name = companyName(data_, companyNumber); }, kMsgReadFailed, lcMemberships());
    dbeCompany->setText(name);
}

void TfrmInscr::fillSeasonYears(const std::vector<int>& years) {
    cbStartYear->clear();
    for (int y : years) cbStartYear->addItem(QString::number(y), y);
    // Of three years the middle one is selected, with another number the first: 2023, 2024, 2025
    // gives 2024, and 2024, 2025 gives 2024 too. Selecting in code does not trigger
    // cbStartYearChange().
    cbStartYear->setCurrentIndex(years.size() == 3 ? 1 : 0);
}

// The result points into types_ and is good only until types_ is filled again. SubscrID 0 means no
// type and is excluded, because a type without an ID would otherwise match it through value_or(0).
const InscriptionTypeRecord* TfrmInscr::chosenType() const {
    for (const InscriptionTypeRecord& t : types_)
        if (t.ID.value_or(0) == row_.SubscrID && row_.SubscrID != 0) return &t;
    return nullptr;
}

// Selects the type without applying its terms; that takes a DBLCBInsTypesClick() afterwards. A
// type that is not offered gives false and changes nothing.
bool TfrmInscr::setSubscrID(int typeId) {
    const int index = DBLCBInsTypes->findData(typeId);
    if (index < 0) return false;
    DBLCBInsTypes->setCurrentIndex(index);
    row_.SubscrID = typeId;
    return true;
}

int TfrmInscr::paymentChoice() const { return cbPayment->currentIndex(); }

// Gathers the screen and the trigger into one input, lets applyInscriptionType() decide, and takes
// the result into row_ only if it was applied. It serves the type box, the season year and a
// picked start date.
void TfrmInscr::DBLCBInsTypesClick(TypeChoiceTrigger trigger) {
    if (!ready_) return;
    const InscriptionTypeRecord* type = chosenType();
    if (!type) return;
    // Typed values are taken over first, since the rules work on the record and showRow() at the
    // end overwrites the fields.
    row_ = row();
    TypeChoiceInput in;
    in.type = *type;
    in.inscription = row_;
    in.trigger = trigger;
    in.isNew = isNew_;
    in.forCompany = forCompany_;
    in.today = QDate::currentDate();
    in.plus1day = ws().Plus1day;
    in.keepPaymentChoice = keepPaymentChoice_;
    in.paymentChoice = cbPayment->currentIndex();
    // The year box counts only when it was the trigger; otherwise 0 goes in, even if a year is
    // shown.
    const int seasonYear = trigger == TypeChoiceTrigger::SeasonYear ? cbStartYear->currentData().toInt() : 0;
    const TypeChoiceResult r = applyInscriptionType(data_, hooks_, in, seasonYear);
    // 0 stands for applied. A refusal that brings no number of its own is recorded as
    // kMsgNoInscriptionType, to keep it apart from success.
    lastRefusal_ = r.applied ? 0 : (r.message ? r.message : kMsgNoInscriptionType);
    // This refusal returns before anything on screen is reset: the company share, the free periods
    // and the chosen type stay.
    if (r.message == kMsgNoValidInscription) {
        if (!quietRefusals_) ShowErrorMessage(r.message);
        return;
    }
    showCompanyShare(false);
    freePeriods_ = 0;
    if (!r.applied) {
        if (!quietRefusals_) ShowErrorMessage(r.message);
        if (r.clearType) {
            // Record and box are cleared together: chosenType() reads the record, so clearing only
            // the box would leave the type in force.
            row_.SubscrID = 0;
            DBLCBInsTypes->setCurrentIndex(-1);
        }
        return;
    }
    row_ = r.inscription;
    reductionPercent_ = r.reductionPercent;
    seasonDeduction_ = r.seasonDeduction;
    ClearWeekGrid();
    weekGrid->loadWindows(r.windows);
    lbStartyear->setVisible(r.showSeasonYear);
    cbStartYear->setVisible(r.showSeasonYear);
    // An empty list keeps the years already shown, and with them the selected year.
    if (!r.seasonYears.empty()) fillSeasonYears(r.seasonYears);
    showCompanyShare(r.showCompanyShare);
    if (r.showCompanyShare) showPayingCompany(type->CompanyID.value_or(0));
    cbPayment->setCurrentIndex(r.paymentChoice < cbPayment->count() ? r.paymentChoice : -1);
    showRow();
}

void TfrmInscr::cbStartYearChange() { DBLCBInsTypesClick(TypeChoiceTrigger::SeasonYear); }

void TfrmInscr::sbStartDateClick() {
    // Without a type there are no rules to apply to the date, so the picker does not open.
    if (!chosenType()) return;
    const std::optional<QDate> picked = datePicker()(this, row_.StartDate);
    if (!picked) return;
    applyPickedStartDate(*picked);
}

// Puts the date into the record and shows it, without the type's rules and without the question
// about free periods that applyPickedStartDate() can ask.
void TfrmInscr::setStartDate(const QDate& start) {
    row_ = row();
    row_.StartDate = start;
    showRow();
}

// Applies the new start date through the type's rules, then offers free periods if the count comes
// out above 0. keepPaymentChoice_ is set during the call, and DBLCBInsTypesClick() passes it on to
// the rules.
void TfrmInscr::applyPickedStartDate(const QDate& picked) {
    const InscriptionTypeRecord* type = chosenType();
    if (!type) return;
    keepPaymentChoice_ = true;
    // Kept before the rules run, because the comparison below needs the start as it was.
    const QDate old = row_.StartDate;
    row_ = row();
    row_.StartDate = picked;
    DBLCBInsTypesClick(TypeChoiceTrigger::StartDate);
    freePeriods_ = 0;
    // Compares with the date in row_, not with picked, as applying the type replaces row_ with the
    // result's record. The count is stored only on a yes; otherwise freePeriods_ stays 0.
    const int k = freePeriodsAfterStartMovedBack(*type, isNew_, old, row_.StartDate);
    if (k > 0) {
        MessageBoxPlan plan = planConfirmMessage(kMsgFreePeriods);
        plan.text = GetMessageText(kMsgFreePeriods).arg(k);
        if (ShowMessagePlan(plan) == mrYes) freePeriods_ = k;
    }
    keepPaymentChoice_ = false;
}

// Serves the dates that are set without the type's rules; the pointer to member says which one is
// read and written. Cancelling the picker changes nothing.
void TfrmInscr::pickInto(QDate InscriptionRecord::*field) {
    const std::optional<QDate> picked = datePicker()(this, row_.*field);
    if (!picked) return;
    row_ = row();
    row_.*field = *picked;
    showRow();
}

void TfrmInscr::sbExpDateClick() {
    // Access level 1 is turned away here even if the right has enabled the button.
    if (CurrentUser().AccessLevel == 1) return;
    pickInto(&InscriptionRecord::ExpirDate);
}
void TfrmInscr::sbEndClick() {
    if (CurrentUser().AccessLevel == 1 || !chosenType()) return;
    keepPaymentChoice_ = true;
    if (const std::optional<QDate> picked = datePicker()(this, row_.EndDate)) applyPickedEndDate(*picked);
    keepPaymentChoice_ = false;
}

void TfrmInscr::applyPickedEndDate(const QDate& picked) {
    const InscriptionTypeRecord* type = chosenType();
    if (!type) return;
    row_ = row();
    row_.EndDate = picked;
    // If the type gives no expiry for this end date, the current one stays.
    if (const std::optional<QDate> expiry = ExpiryForPickedEnd(*type, picked)) row_.ExpirDate = *expiry;
    showRow();
}

void TfrmInscr::btShiftClick() {
    // Only a stored inscription can be shifted, as the shift is written at once and does not wait
    // for OK.
    if (isNew_ || !row_.ID) return;
    const int months = neShift->value();
    if (ConfirmMessage(kMsgConfirmShift) != mrYes) return;
    const InscriptionRecord shown = row();
    InscriptionShiftResult shifted;
    if (!guarded([&] { shifted = ShiftInscription(data_, shown, months); }, kMsgSaveFailed, lcMemberships())) return;
    if (!shifted.shifted) {
        ShowErrorMessage(kMsgInscriptionDeletedElsewhere);
        return;
    }
    // The shift is stored: the loaded row takes the moved dates, so the save does not repeat it.
    row_ = shifted.row;
    // Only the four dates enter loaded_. Other fields changed on screen still differ from it, so
    // rebaseOnStored() goes on treating them as the user's edits.
    for (QDate InscriptionRecord::*field : {&InscriptionRecord::StartDate, &InscriptionRecord::EndDate,
                                            &InscriptionRecord::ExpirDate, &InscriptionRecord::StartPayDate})
        loaded_.*field = shifted.row.*field;
    showRow();
}

// Merges a newer stored record with the user's edits, column by column. A column that still equals
// loaded_ takes the stored value; a changed one stays. With 10 visits loaded, 12 typed and 11
// stored, 12 remains; had the field been left at 10, it would become 11.
void TfrmInscr::rebaseOnStored(const InscriptionRecord& stored) {
    const QVariantMap loaded = columnValues(loaded_);
    QVariantMap edited = columnValues(row());
    const QVariantMap now = columnValues(stored);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (loaded.value(it.key()) == edited.value(it.key())) edited.insert(it.key(), it.value());
    row_ = readInscription(edited);
    // The stored record is the new base, so a second call compares with it and not with the first
    // load.
    loaded_ = stored;
    showRow();
}

// Tries three sources in turn: the offered types, the database, and last the text in the type box.
QString TfrmInscr::shownTypeName() const {
    if (const InscriptionTypeRecord* type = chosenType()) return type->Name;
    // A type deleted since the sale is not offered, but its inscriptions keep its name.
    if (row_.SubscrID != 0)
        if (const std::optional<InscriptionTypeRecord> type = readInscriptionTypeById(data_, row_.SubscrID)) return type->Name;
    return DBLCBInsTypes->currentText();
}

void TfrmInscr::sbStartPayClick() { pickInto(&InscriptionRecord::StartPayDate); }
void TfrmInscr::sbStoprenewClick() { pickInto(&InscriptionRecord::StopDate); }

// Writes row_ to the controls. Text typed since the last row() is lost, so callers take it over
// first. The payment choice, the season year and the week windows are not set here.
void TfrmInscr::showRow() {
    showContractPage();
    const QChar sep = data_.DateSeparator;
    DBStartInsc->setText(dateText(row_.StartDate, sep));
    DBEndInsc->setText(dateText(row_.EndDate, sep));
    DBEndAbo->setText(dateText(row_.ExpirDate, sep));
    DBSTARTPAY->setText(dateText(row_.StartPayDate, sep));
    dbeStoprenew->setText(dateText(row_.StopDate, sep));
    dbchVIP->setChecked(row_.VIP);
    chbRestart->setChecked(row_.Restart);
    dbedscan->setText(row_.BarCode);
    DBEMax->setText(numberText(row_.MaxVisits));
    DBEdWeek->setText(numberText(row_.MaxVisitsPerWeek));
    DBEdit1->setText(numberText(row_.MaxVisitsperMonth));
    // BonusDays is a plain number, so none shows as 0, while an unset limit shows as an empty
    // field.
    dbBonus->setText(QString::number(row_.BonusDays));
    DBEdit2->setText(numberText(row_.MaxStop));
    DBPriceInclVat->setText(moneyText(row_.PriceInclVat));
    DBVat->setText(percentText(row_.VATPercent));
    DBEdit10->setText(moneyText(row_.AdvancedPayment));
    DBEdit13->setText(percentText(row_.VAT3));
    DBEdit8->setText(moneyText(row_.AmountInclVat1));
    DBEdit9->setText(percentText(row_.VAT1));
    DBEdit11->setText(moneyText(row_.AdvancedPayment1));
    DBEdit12->setText(percentText(row_.VAT4));
    DBEdRest->setText(moneyText(row_.OrigPrice));
    dbedRest1->setText(moneyText(row_.OrigPrice1));
    edCompPrice->setText(moneyText(row_.PriceCompPart));
    edCompAdv->setText(moneyText(row_.AdvCompPart));
    // The client's parts exist only where a company part is set.
    edClientPrice->setText(row_.PriceCompPart ? moneyText(row_.PriceInclVat - *row_.PriceCompPart) : QString());
    // With an advance of 50 and a company part of 30, the client's part shows 20.
    edClientAdv->setText(row_.AdvCompPart ? moneyText(row_.AdvancedPayment - *row_.AdvCompPart) : QString());
    DBMemo1->setPlainText(row_.Memo);
    dbAerobics->setValue(row_.Aerobics);
    dbSunbench->setValue(row_.Sunbench);
    dbWirpool->setValue(row_.Wirpool);
    dbPersTrainer->setValue(row_.PersTrainer);
    dbMassage->setValue(row_.Massage);
    chbFitness->setChecked(row_.Fitness);
    chbGroupLessons->setChecked(row_.GroupLessons);
    chbSauna->setChecked(row_.Sauna);
    chbSunbeds->setChecked(row_.Sunbeds);
}

// Starts from a copy of row_, so what is not read from the fields, such as the dates, the type and
// the company parts, comes along unchanged. A limit that is no whole number becomes unset and a
// percentage that does not parse becomes 0, both without a message.
InscriptionRecord TfrmInscr::row() const {
    InscriptionRecord r = row_;
    r.VIP = dbchVIP->isChecked();
    r.Restart = chbRestart->isChecked();
    r.BarCode = dbedscan->text();
    r.MaxVisits = numberOf(DBEMax);
    r.MaxVisitsPerWeek = numberOf(DBEdWeek);
    r.MaxVisitsperMonth = numberOf(DBEdit1);
    r.BonusDays = numberOf(dbBonus).value_or(0);
    r.MaxStop = numberOf(DBEdit2);
    r.PriceInclVat = moneyOf(DBPriceInclVat);
    r.VATPercent = percentOf(DBVat);
    r.AdvancedPayment = moneyOf(DBEdit10);
    r.VAT3 = percentOf(DBEdit13);
    r.AmountInclVat1 = moneyOf(DBEdit8);
    r.VAT1 = percentOf(DBEdit9);
    r.AdvancedPayment1 = moneyOf(DBEdit11);
    r.VAT4 = percentOf(DBEdit12);
    r.OrigPrice = optMoneyOf(DBEdRest);
    r.OrigPrice1 = optMoneyOf(dbedRest1);
    r.Memo = DBMemo1->toPlainText();
    r.Aerobics = dbAerobics->value();
    r.Sunbench = dbSunbench->value();
    r.Wirpool = dbWirpool->value();
    r.PersTrainer = dbPersTrainer->value();
    r.Massage = dbMassage->value();
    r.Fitness = chbFitness->isChecked();
    r.GroupLessons = chbGroupLessons->isChecked();
    r.Sauna = chbSauna->isChecked();
    r.Sunbeds = chbSunbeds->isChecked();
    return r;
}

void TfrmInscr::LoadWeekGrid() {
    if (!row_.ID) return;  // a new inscription has no windows yet
    weekGrid->loadWindows(readInscriptionWeekWindows(data_, *row_.ID));
}

void TfrmInscr::LoadWeekGridFromType() {
    // The type's windows land in the grid only; weekWindowRows() then hands them out just like
    // typed ones.
    if (const InscriptionTypeRecord* type = chosenType()) weekGrid->loadWindows(readTypeWindows(data_, type->ID.value_or(0)));
}

void TfrmInscr::ClearWeekGrid() { weekGrid->clearWindows(); }

bool TfrmInscr::IsWeekGridEmpty() const { return weekGrid->isEmpty(); }

// The result also says whether the cells are valid and which one is not. btOkClick() uses it for
// that test, with 0 as the number of an inscription that has no ID yet.
WeekGridRows TfrmInscr::weekWindowRows(int inscriptionId) const {
    return weekGridRows(weekGrid->cells(), inscriptionId, row_.ClientID);
}

// The order is fixed, because changedShownValues() compares by position and names a field through
// trackedLabels_. Apart from DBEdRest no amounts are in the list.
QStringList TfrmInscr::shownValues() const {
    return {cbPayment->currentText(), neShift->text(),        cbStartYear->currentText(),
            DBStartInsc->text(),      DBEndInsc->text(),      DBEndAbo->text(),
            DBSTARTPAY->text(),       dbeStoprenew->text(),   dbchVIP->isChecked() ? QStringLiteral("1") : QString(),
            chbRestart->isChecked() ? QStringLiteral("1") : QString(), DBEMax->text(), DBEdWeek->text(),
            DBEdit1->text(),          dbBonus->text(),        DBEdit2->text(),
            DBEdRest->text()};
}

void TfrmInscr::KeepShownValues() { keptValues_ = shownValues(); }

QStringList TfrmInscr::changedShownValues() const {
    QStringList out;
    const QStringList now = shownValues();
    // The second bound gives an empty result when nothing was kept, instead of reading past the
    // end of keptValues_.
    for (int i = 0; i < now.size() && i < keptValues_.size(); ++i) {
        if (now[i] == keptValues_[i]) continue;
        // Positions 8 and 9 are null in trackedLabels_, so the check boxes give their own text. A
        // changed visit maximum, position 10, gives the text of lbMaxVisits.
        if (i == 8) out << dbchVIP->text();
        else if (i == 9) out << chbRestart->text();
        else out << trackedLabels_[i]->text();
    }
    return out;
}

void TfrmInscr::setSaveHandler(SaveHandler handler) {
    saveHandler_ = std::move(handler);
    // Tests the member, since the parameter has been moved from.
    btOk->setEnabled(bool(saveHandler_));
    btOk->setToolTip(saveHandler_ ? QString() : GetMessageText(kMsgNotAvailable));
}

// Runs with each showRow(), so the page follows the type and the dates in row_. For a type without
// a contract the tab is hidden and the page is not updated.
void TfrmInscr::showContractPage() {
    const InscriptionTypeRecord* type = chosenType();
    const bool contract = type && type->Contract;
    PC->setTabVisible(PC->indexOf(tsContract), contract);
    if (!contract) return;
    // The member number the form was opened with comes first; without one the client in the record
    // is used.
    const int member = keys_.memberNumber > 0 ? keys_.memberNumber : row_.ClientID;
    contractPage->setInscription(row_.ID.value_or(0), type->ID.value_or(0), member, row_.StartDate, row_.EndDate);
}

// From here on row_.ID leads LoadWeekGrid() and the contract check to the stored inscription.
// loaded_ copies row_, not the controls, so text not yet taken over stays outside the base.
void TfrmInscr::setSavedInscription(int inscriptionId) {
    keys_.inscriptionId = inscriptionId;
    row_.ID = inscriptionId;
    loaded_ = row_;
}

// True for a type without a contract. A failed read counts as incomplete, so the form does not
// close on an answer it does not have.
bool TfrmInscr::ContractReservationsComplete() {
    const InscriptionTypeRecord* type = chosenType();
    if (!type || !type->Contract) return true;
    std::optional<QString> missing;
    if (!guarded([&] { missing = ContractGroupMissing(data_, row_.ID.value_or(0), type->ID.value_or(0)); }, kMsgReadFailed,
                 lcMemberships()))
        return false;
    if (!missing) return true;
    MessageBoxPlan plan = planInfoMessage(kMsgContractGroupMissing);
    plan.text = GetMessageText(kMsgContractGroupMissing).arg(*missing);
    ShowMessagePlan(plan);
    return false;
}

// Turns the form into its second step after a save: contractStep_ makes OK test the reservations
// only, so the inscription is not saved a second time.
void TfrmInscr::enterContractStep() {
    contractStep_ = true;
    isNew_ = false;
    showContractPage();
    PC->setCurrentWidget(tsContract);
    btOk->setText(QStringLiteral("OK"));
}

// Stops at the first field in table order that cannot be read, with the focus on it and its text
// selected; 12.5 in DBEMax is refused, for example. With the restart box off, the two rest prices
// are hidden and therefore skipped.
bool TfrmInscr::numbersReadable() {
    struct Check {
        QLineEdit* edit;
        bool (*holds)(const QLineEdit*);
        int message;
    };
    const Check checks[] = {
        {DBEMax, holdsWholeNumber, kMsgFieldNotAWholeNumber},   {DBEdWeek, holdsWholeNumber, kMsgFieldNotAWholeNumber},
        {DBEdit1, holdsWholeNumber, kMsgFieldNotAWholeNumber},  {dbBonus, holdsWholeNumber, kMsgFieldNotAWholeNumber},
        {DBEdit2, holdsWholeNumber, kMsgFieldNotAWholeNumber},  {DBPriceInclVat, holdsMoney, kMsgFieldNotANumber},
        {DBVat, holdsPercent, kMsgFieldNotANumber},             {DBEdit10, holdsMoney, kMsgFieldNotANumber},
        {DBEdit13, holdsPercent, kMsgFieldNotANumber},          {DBEdit8, holdsMoney, kMsgFieldNotANumber},
        {DBEdit9, holdsPercent, kMsgFieldNotANumber},           {DBEdit11, holdsMoney, kMsgFieldNotANumber},
        {DBEdit12, holdsPercent, kMsgFieldNotANumber},          {DBEdRest, holdsMoney, kMsgFieldNotANumber},
        {dbedRest1, holdsMoney, kMsgFieldNotANumber},
    };
    for (const Check& c : checks) {
        // A hidden field holds only what the form put there itself.
        if (!c.edit->isVisibleTo(this) || c.holds(c.edit)) continue;
        c.edit->setFocus();
        c.edit->selectAll();
        MessageBoxPlan plan = planErrorMessage(c.message);
        plan.text = GetMessageText(c.message).arg(labelOf(this, c.edit));
        ShowMessagePlan(plan);
        return false;
    }
    return true;
}

// Windows and numbers are tested before the handler runs, and a false from the handler leaves the
// form open with its input. Only after a save do the reservations decide between closing and the
// contract step.
void TfrmInscr::btOkClick() {
    if (contractStep_) {
        if (ContractReservationsComplete()) accept();
        return;
    }
    if (!saveHandler_) return;
    // Every window is checked before anything is saved: one bad cell keeps the stored windows.
    const WeekGridRows windows = weekWindowRows(row_.ID.value_or(0));
    if (!windows.valid) {
        // The grid's tab comes to the front first, otherwise the focus would go to a cell the user
        // cannot see.
        PC->setCurrentWidget(tsWeekly);
        {
            const QSignalBlocker block(weekGrid->sgWeek);  // selecting would write the default window over it
            weekGrid->sgWeek->setCurrentCell(windows.badRow, windows.badColumn);
        }
        weekGrid->sgWeek->setFocus();
        ShowErrorMessage(windows.message);
        return;
    }
    if (!numbersReadable()) return;
    if (!saveHandler_(*this)) return;
    // The test goes by row_.ID, which setSavedInscription() sets for a new inscription; without it
    // the reservations would be looked up under 0.
    if (ContractReservationsComplete()) accept();
    else enterContractStep();
}

}  // namespace vd
