/*
 * Creates the input widgets of an inscription type on a given parent and moves values between them
 * and the type record, the week windows, the activity rows and the seasons. fillChoiceLists must
 * run before loadType, which finds company, group, payment method and ledgers by looking them up
 * in the filled lists. Reading back is split: storeFields writes the plain fields, while choices()
 * returns list positions and IDs that the caller still has to turn into stored values. Seasons
 * live in seasons_ and their tree is redrawn from it; week cells and activity rows are held by the
 * widgets alone.
 */
#include "memberships/ui/type_setup_panel.h"

#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "memberships/ui/season_forms.h"
#include "memberships/ui/type_dialogs.h"
#include "memberships/ui/type_forms_common.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace vd {

namespace {

// The validator restricts typing only; text set by the program is not checked, and a field can
// still be left empty. It is a child of the edit and is deleted with it.
QLineEdit* intEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setValidator(new QIntValidator(0, 999999, e));
    return e;
}
QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
QCheckBox* check(QWidget* parent, const char* name, int caption) {
    auto* b = new QCheckBox(caption > 0 ? GetCaption(caption) : QString(), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
QComboBox* list(QWidget* parent, const char* name) {
    auto* b = new QComboBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
// With an input mask the colon is part of text(), so an untouched field reads as ":" and not as an
// empty string.
QLineEdit* timeEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // hh:mm with an optional leading hour digit; the rest must be filled.
    e->setInputMask(QStringLiteral("09:99;_"));
    e->setMaximumWidth(70);
    return e;
}

void setInt(QLineEdit* e, int v) { e->setText(QString::number(v)); }
// An unset value shows as an empty field, which keeps it apart from a stored 0; setInt would show
// "0".
void setOptInt(QLineEdit* e, const std::optional<int>& v) { e->setText(v ? QString::number(*v) : QString()); }
void setMoney(QLineEdit* e, Money v) { e->setText(FormatMoney(v)); }
void setDouble(QLineEdit* e, double v) { e->setText(formatDecimalNumber(v)); }
// toInt returns 0 for text that is not a number, so an empty field is stored as 0. Fields where
// empty must stay different from 0 go through optIntOf instead.
int intOf(const QLineEdit* e) { return e->text().trimmed().toInt(); }
std::optional<int> optIntOf(const QLineEdit* e) { return ActivityLimit(e->text()); }
Money moneyOf(const QLineEdit* e) { return Money::fromString(e->text().trimmed()); }
double doubleOf(const QLineEdit* e) { return parseDecimalNumber(e->text().trimmed()).value_or(0); }

// An ID that is not in the list falls back to the first entry, the empty one that fillChoiceLists
// adds with 0 as its data.
void selectLedger(QComboBox* box, int id) {
    const int i = box->findData(id);
    box->setCurrentIndex(i >= 0 ? i : 0);
}
int ledgerOf(const QComboBox* box) { return box->currentData().toInt(); }

}  // namespace

// The widgets become children of parent, which deletes them, and they get no layout here, so the
// owning screen has to place them. Without weekdayHeaders the seven columns of the week grid keep
// empty headings.
TypeSetupPanel::TypeSetupPanel(TData& data, QWidget* parent, bool weekdayHeaders)
    : QObject(parent), data_(data), parent_(parent) {
    QWidget* p = parent;
    Name = lineEdit(p, "Name");
    Name->setMaxLength(50);
    CODE = lineEdit(p, "CODE");
    CODE->setMaxLength(10);
    cbType = list(p, "cbType");
    Active = check(p, "Active", 197);
    MaxPeriod = intEdit(p, "MaxPeriod");
    cbUnits = list(p, "cbUnits");
    PaymentPeriod = intEdit(p, "PaymentPeriod");
    Expdays = intEdit(p, "Expdays");
    cbExpUnits = list(p, "cbExpUnits");
    cbRestart = check(p, "cbRestart", 272);
    Restart1 = check(p, "Restart1", 850);
    RecalcSeason = check(p, "RecalcSeason", 981);
    Month1 = check(p, "Month1", 656);
    WithoutMShip = check(p, "WithoutMShip", 990);
    RestartVisitsAfter = check(p, "RestartVisitsAfter", 1451);
    ShowVisDone = check(p, "ShowVisDone", 1548);
    Once = check(p, "Once", 1622);
    NotShowEndDate = check(p, "NotShowEndDate", 1624);
    Age18 = check(p, "Age18", 1913);
    dbcbCompany = list(p, "dbcbCompany");
    bbCompany = typeFormButton(p, "bbCompany", QStringLiteral("X"), GetCaption(3182));
    bbCompany->setMaximumWidth(32);

    neHrs = intEdit(p, "neHrs");
    neMin = intEdit(p, "neMin");
    // Replaces the wider range that intEdit has just set, because minutes stop at 59; whole hours
    // belong in neHrs.
    neMin->setValidator(new QIntValidator(0, 59, neMin));
    Bonusdays = intEdit(p, "Bonusdays");
    MaxStop = intEdit(p, "MaxStop");
    VisitsPerWeek = intEdit(p, "VisitsPerWeek");
    MaxVisitsperMonth = intEdit(p, "MaxVisitsperMonth");
    MaxVisits = intEdit(p, "MaxVisits");
    Points = intEdit(p, "Points");
    cbGroups = list(p, "cbGroups");
    cbPayment = list(p, "cbPayment");
    lbPrice = new QLabel(GetCaption(148), p);
    lbPrice->setObjectName(QStringLiteral("lbPrice"));
    AmountInclVAT = lineEdit(p, "AmountInclVAT");
    VATPercent = lineEdit(p, "VATPercent");
    BkNr = list(p, "BkNr");
    AdvancedPayment = lineEdit(p, "AdvancedPayment");
    VAT3 = lineEdit(p, "VAT3");
    BookNr1 = list(p, "BookNr1");
    AmountInclVat1 = lineEdit(p, "AmountInclVat1");
    VAT2 = lineEdit(p, "VAT2");
    BookNr3 = list(p, "BookNr3");
    AdvancedPayment1 = lineEdit(p, "AdvancedPayment1");
    VAT4 = lineEdit(p, "VAT4");
    BookNr2 = list(p, "BookNr2");
    AmountInclVat2 = lineEdit(p, "AmountInclVat2");
    // This field shows the sum that updateTotals works out. It cannot be typed in or reached by
    // focus, and storeFields does not read it.
    AmountInclVat2->setReadOnly(true);
    AmountInclVat2->setFocusPolicy(Qt::NoFocus);
    AmountInclVat2->setStyleSheet(QStringLiteral("color: red"));
    VIP = check(p, "VIP", 3183);
    Student = check(p, "Student", 978);
    AddVisitsToRestarted = check(p, "AddVisitsToRestarted", 1388);
    StartRenewedNow = check(p, "StartRenewedNow", 1386);
    ActPrice = lineEdit(p, "ActPrice");
    FreeMinutes = lineEdit(p, "FreeMinutes");
    Contract = check(p, "Contract", 979);
    UseAdvPaymRenewed = check(p, "UseAdvPaymRenewed", 1387);
    NoReduction = check(p, "NoReduction", 638);

    Aerobics = intEdit(p, "Aerobics");
    Sunbench = intEdit(p, "Sunbench");
    Wirpool = intEdit(p, "Wirpool");
    PersTrainer = intEdit(p, "PersTrainer");
    Massage = intEdit(p, "Massage");
    Fitness = check(p, "Fitness", 267);
    GroupLessons = check(p, "GroupLessons", 268);
    Sauna = check(p, "Sauna", 269);
    Sunbeds = check(p, "Sunbeds", 270);

    PriceCompPart = lineEdit(p, "PriceCompPart");
    AdvCompPart = lineEdit(p, "AdvCompPart");
    PriceClientPart = new QLabel(p);
    PriceClientPart->setObjectName(QStringLiteral("PriceClientPart"));
    AdvClientPart = new QLabel(p);
    AdvClientPart->setObjectName(QStringLiteral("AdvClientPart"));

    sgWeek = new QTableWidget(2, 7, p);
    sgWeek->setObjectName(QStringLiteral("sgWeek"));
    QStringList headers;
    // Seven consecutive captions are used, 248 for the first column up to 254 for the last.
    for (int c = 0; c < 7; ++c) headers << (weekdayHeaders ? GetCaption(248 + c) : QString());
    sgWeek->setHorizontalHeaderLabels(headers);
    sgWeek->setVerticalHeaderLabels({GetCaption(3172), GetCaption(3173)});
    // Cells cannot be typed in; their text comes from the four time fields through WeekCellText,
    // or from loaded windows, so weekGrid does not meet free text.
    sgWeek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgWeek->setSelectionMode(QAbstractItemView::SingleSelection);
    sgWeek->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgWeek->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgWeek->setWordWrap(false);
    // A column may not become narrower than a cell holding both times, measured in the grid's own
    // font plus 12 pixels, since word wrap is off.
    sgWeek->horizontalHeader()->setMinimumSectionSize(sgWeek->fontMetrics().horizontalAdvance(WeekCellText("00:00", "00:00")) + 12);
    // The vertical scroll bar is off, so the height has to hold the header, both rows and the
    // frame; otherwise the second row could be cut off with no way to scroll to it.
    sgWeek->setFixedHeight(sgWeek->horizontalHeader()->sizeHint().height() +
                           2 * sgWeek->verticalHeader()->defaultSectionSize() + 2 * sgWeek->frameWidth() + 2);
    // A new QTableWidget has no items, and item() returns null for such cells. loadWeekWindows and
    // weekGrid use the result without a test, so each of the 14 cells must get its item here.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c) sgWeek->setItem(r, c, new QTableWidgetItem());
    sgWeek->installEventFilter(this);
    edMFrom = timeEdit(p, "edMFrom");
    edMTo = timeEdit(p, "edMTo");
    edEFrom = timeEdit(p, "edEFrom");
    edETo = timeEdit(p, "edETo");
    bbDefault = typeFormButton(p, "bbDefault", GetCaption(3171));

    cbActivities = new QTreeWidget(p);
    cbActivities->setObjectName(QStringLiteral("cbActivities"));
    cbActivities->setRootIsDecorated(false);
    cbActivities->setHeaderLabels({GetCaption(566), GetCaption(433), GetCaption(941), GetCaption(113), GetCaption(942)});
    bbEdit = typeFormButton(p, "bbEdit", GetCaption(3181));
    MaxResDays = intEdit(p, "MaxResDays");

    lv = new QTreeWidget(p);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setHeaderLabels({GetCaption(217), QStringLiteral("ID")});
    sbAddSeason = typeFormButton(p, "sbAddSeason", QStringLiteral("+"), GetCaption(3174));
    sbDelSeason = typeFormButton(p, "sbDelSeason", QStringLiteral("-"), GetCaption(3175));

    // The position in this list is the type's stored number: loadType uses t.Type directly as the
    // index. Reordering the captions would therefore change the meaning of stored types. The unit
    // lists below work the same way with PeriodUnits and ExpPeriodUnits.
    for (int c : kTypeKindCaptions) cbType->addItem(GetCaption(c));
    for (QComboBox* units : {cbUnits, cbExpUnits})
        for (int c : kPeriodUnitCaptions) units->addItem(GetCaption(c));
    // No type is preselected, so choices() reports position -1 until one is loaded or picked,
    // while the unit lists start on their first entry.
    cbType->setCurrentIndex(-1);
    cbUnits->setCurrentIndex(0);
    cbExpUnits->setCurrentIndex(0);

    connect(bbDefault, &QPushButton::clicked, this, &TypeSetupPanel::bbDefaultClick);
    connect(sgWeek, &QTableWidget::cellClicked, this, &TypeSetupPanel::sgWeekSelectCell);
    // A double click first arrives as a single click, which fills the cell, and then clears it, so
    // the cell ends up empty.
    connect(sgWeek, &QTableWidget::cellDoubleClicked, this, [this] { sgWeekClearCell(); });
    connect(bbEdit, &QPushButton::clicked, this, &TypeSetupPanel::bbEditClick);
    connect(cbActivities, &QTreeWidget::itemActivated, this, [this] { bbEditClick(); });
    connect(sbAddSeason, &QPushButton::clicked, this, &TypeSetupPanel::sbAddSeasonClick);
    connect(sbDelSeason, &QPushButton::clicked, this, &TypeSetupPanel::sbDelSeasonClick);
    connect(bbCompany, &QPushButton::clicked, this, &TypeSetupPanel::bbCompanyClick);
    // activated fires only when the user picks an entry, not on setCurrentIndex. loadType
    // therefore sends no companyChanged, and a screen that depends on the company has to ask
    // hasCompanyChosen after loading.
    connect(dbcbCompany, &QComboBox::activated, this, [this] { emit companyChanged(hasCompanyChosen()); });
    // textEdited also reacts to typing only, so the setText calls in loadType do not recalculate
    // field by field; loadType calls updateTotals once at its end.
    for (QLineEdit* e : {AmountInclVAT, AmountInclVat1, AdvancedPayment, PriceCompPart, AdvCompPart})
        connect(e, &QLineEdit::textEdited, this, &TypeSetupPanel::updateTotals);
}

// Clearing the lists drops whatever was selected in them, so a type that is already shown has to
// be loaded again after this call.
void TypeSetupPanel::fillChoiceLists(bool inscriptionLedgersOnly) {
    guarded([&] {
        cbPayment->clear();
        // The entries depend on the registration country. A caption number of 0 becomes an empty
        // entry, a negative one the fixed kComfortCard text, and a positive one a caption. Order
        // matters, because loadType derives the index from PaymentMethod.
        for (int c : PaymentListCaptions(registrationCountryCode(data_)))
            cbPayment->addItem(c == 0 ? QString() : c < 0 ? kComfortCard : GetCaption(c));
        cbPayment->setCurrentIndex(-1);
        cbGroups->clear();
        for (const IdName& g : listStatisticsGroups(data_)) cbGroups->addItem(g.Name, g.ID);
        cbGroups->setCurrentIndex(0);
        dbcbCompany->clear();
        // The empty entry with data 0 stands for no company. hasCompanyChosen, hasCompanies and
        // bbCompanyClick rely on it being first in the list.
        dbcbCompany->addItem(QString(), 0);
        for (const IdName& c : listCompanies(data_)) dbcbCompany->addItem(c.Name, c.ID);
        const auto ledgers = listBookkeepingNumbers(data_, inscriptionLedgersOnly);
        for (QComboBox* box : {BkNr, BookNr1, BookNr2, BookNr3}) {
            box->setMinimumWidth(180);
            box->clear();
            box->addItem(QString(), 0);
            // The number is part of the visible text and also the entry's data: a ledger 8000
            // named Fees shows as "8000;Fees" and is read back as 8000.
            for (const IdName& l : ledgers) box->addItem(QString::number(l.ID) + QLatin1Char(';') + l.Name, l.ID);
        }
    }, kMsgReadFailed, lcTypeForms());
}

void TypeSetupPanel::loadType(const InscriptionTypeRecord& t) {
    Name->setText(t.Name);
    CODE->setText(t.CODE);
    // A number outside the list selects nothing instead of falling back to the first type, so a
    // wrong kind is not shown as if it had been stored. The units below do fall back to their
    // first entry.
    cbType->setCurrentIndex(t.Type >= 0 && t.Type < cbType->count() ? t.Type : -1);
    Active->setChecked(t.Active);
    setInt(MaxPeriod, t.MaxPeriod);
    cbUnits->setCurrentIndex(t.PeriodUnits >= 0 && t.PeriodUnits < 4 ? t.PeriodUnits : 0);
    setInt(PaymentPeriod, t.PaymentPeriod);
    setInt(Expdays, t.Expdays);
    cbExpUnits->setCurrentIndex(t.ExpPeriodUnits >= 0 && t.ExpPeriodUnits < 4 ? t.ExpPeriodUnits : 0);
    cbRestart->setChecked(t.Restart);
    Restart1->setChecked(t.Restart1);
    RecalcSeason->setChecked(t.RecalcSeason);
    Month1->setChecked(t.Month1);
    WithoutMShip->setChecked(t.WithoutMShip);
    RestartVisitsAfter->setChecked(t.RestartVisitsAfter);
    ShowVisDone->setChecked(t.ShowVisDone);
    Once->setChecked(t.Once);
    NotShowEndDate->setChecked(t.NotShowEndDate);
    Age18->setChecked(t.Age18);
    // A type without a company looks up 0 and lands on the empty entry; a company that is no
    // longer listed ends there too.
    const int company = dbcbCompany->findData(t.CompanyID.value_or(0));
    dbcbCompany->setCurrentIndex(company >= 0 ? company : 0);
    // The duration is shown as separate hours and minutes. storeFields does not put them together
    // again, so VisitDuration is left to the caller.
    const auto [hours, minutes] = SplitVisitDuration(t.VisitDuration);
    setInt(neHrs, hours);
    setInt(neMin, minutes);
    setInt(Bonusdays, t.Bonusdays);
    setOptInt(MaxStop, t.MaxStop);
    setOptInt(VisitsPerWeek, t.VisitsPerWeek);
    setOptInt(MaxVisitsperMonth, t.MaxVisitsperMonth);
    setOptInt(MaxVisits, t.MaxVisits);
    setOptInt(Points, t.Points);
    // A number whose group was deleted selects nothing, and stays stored unless another is picked.
    cbGroups->setCurrentIndex(cbGroups->findData(t.GroupID));
    // PaymentMethod 0 (nothing chosen) and 1 (the empty entry) differ only in what is stored.
    const int payment = t.PaymentMethod - 1;
    // The stored number is one higher than the position: 3 selects index 2, 1 selects the empty
    // entry at index 0, and 0 gives -1, which selects nothing. Numbers past the end of the
    // country's list also select nothing.
    cbPayment->setCurrentIndex(payment >= 0 && payment < cbPayment->count() ? payment : -1);
    setMoney(AmountInclVAT, t.AmountInclVAT);
    setDouble(VATPercent, t.VATPercent);
    selectLedger(BkNr, t.BkNr);
    setMoney(AdvancedPayment, t.AdvancedPayment);
    setDouble(VAT3, t.VAT3);
    selectLedger(BookNr1, t.BookNr1);
    setMoney(AmountInclVat1, t.AmountInclVat1);
    setDouble(VAT2, t.VAT2);
    selectLedger(BookNr3, t.BookNr3);
    setMoney(AdvancedPayment1, t.AdvancedPayment1);
    setDouble(VAT4, t.VAT4);
    selectLedger(BookNr2, t.BookNr2);
    VIP->setChecked(t.VIP);
    Student->setChecked(t.Student);
    AddVisitsToRestarted->setChecked(t.AddVisitsToRestarted);
    StartRenewedNow->setChecked(t.StartRenewedNow);
    setMoney(ActPrice, t.ActPrice);
    setMoney(FreeMinutes, t.FreeMinutes);
    Contract->setChecked(t.Contract);
    UseAdvPaymRenewed->setChecked(t.UseAdvPaymRenewed);
    NoReduction->setChecked(t.NoReduction);
    setInt(Aerobics, t.Aerobics);
    setInt(Sunbench, t.Sunbench);
    setInt(Wirpool, t.Wirpool);
    setInt(PersTrainer, t.PersTrainer);
    setInt(Massage, t.Massage);
    Fitness->setChecked(t.Fitness);
    GroupLessons->setChecked(t.GroupLessons);
    Sauna->setChecked(t.Sauna);
    Sunbeds->setChecked(t.Sunbeds);
    setMoney(PriceCompPart, t.PriceCompPart);
    setMoney(AdvCompPart, t.AdvCompPart);
    setInt(MaxResDays, t.MaxResDays);
    // Has to come last, since the totals are read from the price, company share and company
    // widgets filled above.
    updateTotals();
}

// Type, PeriodUnits, ExpPeriodUnits, Restart, VisitDuration, GroupID and PaymentMethod are not
// touched and keep the values t came with. All of them except the duration are covered by
// choices(), so a caller that saves needs both calls.
void TypeSetupPanel::storeFields(InscriptionTypeRecord& t) const {
    t.Name = Name->text().trimmed();
    t.CODE = CODE->text().trimmed();
    t.Active = Active->isChecked();
    t.MaxPeriod = intOf(MaxPeriod);
    t.PaymentPeriod = intOf(PaymentPeriod);
    t.Expdays = intOf(Expdays);
    t.Restart1 = Restart1->isChecked();
    t.RecalcSeason = RecalcSeason->isChecked();
    t.Month1 = Month1->isChecked();
    t.WithoutMShip = WithoutMShip->isChecked();
    t.RestartVisitsAfter = RestartVisitsAfter->isChecked();
    t.ShowVisDone = ShowVisDone->isChecked();
    t.Once = Once->isChecked();
    t.NotShowEndDate = NotShowEndDate->isChecked();
    t.Age18 = Age18->isChecked();
    const int company = dbcbCompany->currentData().toInt();
    // The empty entry's 0 is turned into no value, so CompanyID never holds 0 as if it were a
    // company.
    t.CompanyID = company > 0 ? std::optional<int>(company) : std::nullopt;
    t.Bonusdays = intOf(Bonusdays);
    t.MaxStop = optIntOf(MaxStop);
    t.VisitsPerWeek = optIntOf(VisitsPerWeek);
    t.MaxVisitsperMonth = optIntOf(MaxVisitsperMonth);
    t.MaxVisits = optIntOf(MaxVisits);
    t.Points = optIntOf(Points);
    t.AmountInclVAT = moneyOf(AmountInclVAT);
    t.VATPercent = doubleOf(VATPercent);
    t.BkNr = ledgerOf(BkNr);
    t.AdvancedPayment = moneyOf(AdvancedPayment);
    t.VAT3 = doubleOf(VAT3);
    t.BookNr1 = ledgerOf(BookNr1);
    t.AmountInclVat1 = moneyOf(AmountInclVat1);
    t.VAT2 = doubleOf(VAT2);
    t.BookNr3 = ledgerOf(BookNr3);
    t.AdvancedPayment1 = moneyOf(AdvancedPayment1);
    t.VAT4 = doubleOf(VAT4);
    t.BookNr2 = ledgerOf(BookNr2);
    t.VIP = VIP->isChecked();
    t.Student = Student->isChecked();
    t.AddVisitsToRestarted = AddVisitsToRestarted->isChecked();
    t.StartRenewedNow = StartRenewedNow->isChecked();
    t.ActPrice = moneyOf(ActPrice);
    t.FreeMinutes = moneyOf(FreeMinutes);
    t.Contract = Contract->isChecked();
    t.UseAdvPaymRenewed = UseAdvPaymRenewed->isChecked();
    t.NoReduction = NoReduction->isChecked();
    t.Aerobics = intOf(Aerobics);
    t.Sunbench = intOf(Sunbench);
    t.Wirpool = intOf(Wirpool);
    t.PersTrainer = intOf(PersTrainer);
    t.Massage = intOf(Massage);
    t.Fitness = Fitness->isChecked();
    t.GroupLessons = GroupLessons->isChecked();
    t.Sauna = Sauna->isChecked();
    t.Sunbeds = Sunbeds->isChecked();
    // Depends on CompanyID having been set above. Without a company both shares are stored as
    // zero, even if amounts are still standing in their fields.
    t.PriceCompPart = t.CompanyID ? moneyOf(PriceCompPart) : Money();
    t.AdvCompPart = t.CompanyID ? moneyOf(AdvCompPart) : Money();
    t.MaxResDays = intOf(MaxResDays);
}

TypeChoices TypeSetupPanel::choices() const {
    TypeChoices c;
    c.typePosition = cbType->currentIndex();
    // A list without a selection reports -1, which is raised to 0, the first unit. typePosition
    // and paymentPosition keep their -1, so the caller can tell that nothing was chosen.
    c.unitPosition = std::max(0, cbUnits->currentIndex());
    c.expUnitPosition = std::max(0, cbExpUnits->currentIndex());
    c.restart = cbRestart->isChecked();
    // The first row of the activity tree is the fitness row. With an empty tree, as before any
    // rights are loaded, fitness counts as ticked.
    c.fitnessTicked = cbActivities->topLevelItemCount() == 0 ||
                      cbActivities->topLevelItem(0)->checkState(0) == Qt::Checked;
    c.paymentPosition = cbPayment->currentIndex();
    // No value means that no group is selected, as after loading a type whose group was deleted;
    // this is how the caller can leave the stored number alone.
    c.groupId = cbGroups->currentIndex() >= 0 ? std::optional<int>(cbGroups->currentData().toInt()) : std::nullopt;
    for (const SeasonItem& s : seasons_) c.seasonIds.push_back(s.ID);
    return c;
}

// The total adds the two prices, so 30.00 and 5.50 show 35.50. The client's part is the price less
// the company's: 50.00 with a company part of 20.00 leaves 30.00. It is shown only while a company
// is chosen and the company field is filled, because an empty field would otherwise read as a
// company part of zero.
void TypeSetupPanel::updateTotals() {
    AmountInclVat2->setText(FormatMoney(RoundToCents(moneyOf(AmountInclVAT) + moneyOf(AmountInclVat1))));
    const bool company = hasCompanyChosen();
    PriceClientPart->setText(company && !PriceCompPart->text().trimmed().isEmpty()
                                 ? FormatMoney(moneyOf(AmountInclVAT) - moneyOf(PriceCompPart))
                                 : QString());
    AdvClientPart->setText(company && !AdvCompPart->text().trimmed().isEmpty()
                               ? FormatMoney(moneyOf(AdvancedPayment) - moneyOf(AdvCompPart))
                               : QString());
}

bool TypeSetupPanel::hasCompanyChosen() const { return dbcbCompany->currentData().toInt() > 0; }
// The first entry is the empty one, so a list with one entry holds no company.
bool TypeSetupPanel::hasCompanies() const { return dbcbCompany->count() > 1; }

void TypeSetupPanel::bbCompanyClick() {
    dbcbCompany->setCurrentIndex(0);
    // Setting the index from code does not fire activated, so the signal has to be sent by hand.
    emit companyChanged(false);
}

// Only the four time fields are filled from the workstation settings. The grid stays as it is
// until a cell is clicked, which copies the times into that cell.
void TypeSetupPanel::bbDefaultClick() {
    const WorkstationSettings& s = ws();
    edMFrom->setText(s.MornFrom);
    edMTo->setText(s.MornTo);
    edEFrom->setText(s.EvenFrom);
    edETo->setText(s.EvenTo);
}

// The first row takes the edMFrom and edMTo times, the second edEFrom and edETo. Clicking a filled
// cell overwrites it with the times now in the fields.
void TypeSetupPanel::sgWeekSelectCell(int row, int column) {
    QTableWidgetItem* item = sgWeek->item(row, column);
    if (!item) return;
    item->setText(row == 0 ? WeekCellText(edMFrom->text(), edMTo->text()) : WeekCellText(edEFrom->text(), edETo->text()));
}

void TypeSetupPanel::sgWeekClearCell() {
    if (QTableWidgetItem* item = sgWeek->currentItem()) item->setText(QString());
}

// Gives the grid keyboard equivalents of the mouse: Space and Enter fill the current cell, Delete
// and Backspace clear it. Returning true consumes the key, so Enter does not travel on to a
// surrounding dialog and press its default button. Other keys, such as the arrows, go on to the
// grid.
bool TypeSetupPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgWeek && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            sgWeekClearCell();
            return true;
        }
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (sgWeek->currentItem()) sgWeekSelectCell(sgWeek->currentRow(), sgWeek->currentColumn());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// WeekGrid counts days and visits from 1, the table from 0: day 3, visit 2 is row 1, column 2. All
// cells are written, so nothing remains of the windows shown before.
void TypeSetupPanel::loadWeekWindows(const std::vector<WeekWindow>& windows) {
    const WeekGrid grid = WeekGridFromWindows(windows);
    for (int day = 1; day <= 7; ++day)
        for (int visit = 1; visit <= 2; ++visit) sgWeek->item(visit - 1, day - 1)->setText(grid.cell(day, visit));
}

WeekGrid TypeSetupPanel::weekGrid() const {
    WeekGrid grid;
    for (int day = 1; day <= 7; ++day)
        for (int visit = 1; visit <= 2; ++visit) grid.cell(day, visit) = sgWeek->item(visit - 1, day - 1)->text();
    return grid;
}

// Row order carries meaning: the first right must be the fitness row, because choices() and
// bbEditClick recognise it by position. It shows caption 267 in place of its own name, and
// activityRights returns that caption as its Name.
void TypeSetupPanel::loadActivityRights(const std::vector<ActivityRight>& rights) {
    cbActivities->clear();
    for (size_t i = 0; i < rights.size(); ++i) {
        const ActivityRight& a = rights[i];
        auto* item = new QTreeWidgetItem(cbActivities, {i == 0 ? GetCaption(267) : a.Name, a.Visits, a.VisitsPerMonth,
                                                        a.VisitsPerWeek, a.VisitsPerDay});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, a.Ticked ? Qt::Checked : Qt::Unchecked);
        // The ID is kept as hidden data on the row, since the visible columns hold only the name
        // and the limits; activityRights reads it back from there.
        item->setData(0, Qt::UserRole, a.ResID);
    }
    if (cbActivities->topLevelItemCount() > 0) cbActivities->setCurrentItem(cbActivities->topLevelItem(0));
}

std::vector<ActivityRight> TypeSetupPanel::activityRights() const {
    std::vector<ActivityRight> out;
    for (int i = 0; i < cbActivities->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = cbActivities->topLevelItem(i);
        ActivityRight a;
        a.ResID = item->data(0, Qt::UserRole).toInt();
        a.Name = item->text(0);
        a.Ticked = item->checkState(0) == Qt::Checked;
        a.Visits = item->text(1);
        a.VisitsPerMonth = item->text(2);
        a.VisitsPerWeek = item->text(3);
        a.VisitsPerDay = item->text(4);
        out.push_back(a);
    }
    return out;
}

void TypeSetupPanel::bbEditClick() {
    QTreeWidgetItem* item = cbActivities->currentItem();
    // The fitness row has no limits of its own.
    if (!item || cbActivities->indexOfTopLevelItem(item) <= 0) return;
    // The copy carries only the name and the limits. The row's ID and tick stay on the tree item
    // and are not affected, since only the four limit columns are written back, and only after the
    // dialog is accepted.
    ActivityRight row;
    row.Name = item->text(0);
    row.Visits = item->text(1);
    row.VisitsPerMonth = item->text(2);
    row.VisitsPerWeek = item->text(3);
    row.VisitsPerDay = item->text(4);
    TfrmActGroup dialog(row, parent_);
    if (runTypeDialog(dialog) != QDialog::Accepted) return;
    item->setText(1, dialog.row().Visits);
    item->setText(2, dialog.row().VisitsPerMonth);
    item->setText(3, dialog.row().VisitsPerWeek);
    item->setText(4, dialog.row().VisitsPerDay);
}

void TypeSetupPanel::loadSeasons(const std::vector<SeasonItem>& items) {
    seasons_ = items;
    showSeasons();
}

// AddSeasonItem decides whether the season goes into the list, and its answer is returned. The
// tree is redrawn in either case.
bool TypeSetupPanel::addSeason(const SeasonItem& season) {
    const bool added = AddSeasonItem(seasons_, season);
    showSeasons();
    return added;
}

// Rows are made in the order of seasons_, so a row's index is also its index in the vector;
// sbDelSeasonClick depends on this.
void TypeSetupPanel::showSeasons() {
    lv->clear();
    for (const SeasonItem& s : seasons_) new QTreeWidgetItem(lv, {s.Description, QString::number(s.ID)});
}

void TypeSetupPanel::sbAddSeasonClick() {
    TfrmSeas picker(data_, parent_);
    picker.SetPickMode();
    if (runTypeDialog(picker) == QDialog::Accepted)
        if (const auto season = picker.currentSeason()) addSeason({*season->ID, season->Description});
    // Runs after a cancelled picker too: if the list is still empty, the period unit goes back to
    // its first entry. With at least one season present the unit is left as it was.
    if (seasons_.empty()) cbUnits->setCurrentIndex(0);
}

void TypeSetupPanel::sbDelSeasonClick() {
    QTreeWidgetItem* item = lv->currentItem();
    if (!item) return;
    const int row = lv->indexOfTopLevelItem(item);
    // The season is removed from the vector and not from the tree, which is only a view of it. The
    // redraw that follows deletes the tree's items, so item must not be used after it.
    if (row >= 0 && row < static_cast<int>(seasons_.size())) seasons_.erase(seasons_.begin() + row);
    showSeasons();
}

}  // namespace vd
