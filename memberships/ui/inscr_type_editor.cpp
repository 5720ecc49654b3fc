/*
 * Edits one inscription type together with the lists that hang on it: reductions, follow-ups and
 * services. The fields live in a TypeSetupPanel whose widgets are laid out over this dialog's head
 * and tabs, while the dialog keeps the record as loaded to compare with at save time. A new type
 * is stored as soon as the editor opens, so its lists have an ID to refer to, and it is removed
 * again if the editor goes without a save. The type's own fields are written only by the save
 * button, but changes to follow-ups and services are written at once. After such a change
 * refreshDetails() reads the lists back, keeping grid rows and vectors in step.
 */
#include "memberships/ui/inscr_type_editor.h"

#include "ledger/pos_dialogs.h"

#include "core/ui/grids.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "memberships/follow_up_fields.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "ledger/pos_dialogs.h"
#include "memberships/ui/mass_change_form.h"
#include "memberships/ui/type_dialogs.h"
#include "memberships/ui/type_forms_common.h"
#include "memberships/ui/type_setup_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vd {

namespace {


QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    return makeReadOnlyGrid(parent, name, headers);
}
// Writes from column 0 on; the row must exist already, so callers set the row count first.
void setRow(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) g->setItem(row, c, new QTableWidgetItem(cells[c]));
}
// Turns the grid's selection into an index into the vector behind it. It gives -1 when nothing is
// selected or the row lies outside the vector: with 3 entries, rows 0 to 2 pass and row 3 does
// not.
int currentRow(const QTableWidget* g, size_t count) {
    const int r = g->currentRow();
    return r >= 0 && r < static_cast<int>(count) ? r : -1;
}
QWidget* page(QTabWidget* tabs, const char* name, int caption) {
    auto* w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, GetCaption(caption));
    return w;
}
// The layout is returned without a parent; it gets its owner when the caller adds it to another
// layout.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets) l->addWidget(w);
    if (stretch) l->addStretch();
    return l;
}
// The keyboard goes through the fields row by row, as they are laid out.
void tabChain(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}
// No reduction stored gives a blank cell, which differs from a stored reduction of 0.
QString reductionText(const std::optional<double>& v) { return v ? formatDecimalNumber(*v) : QString(); }
}  // namespace

// Builds the pages first and loads second, because loading writes into the panel's fields and the
// grids. The whole load sits in one guard: a failure at any step leaves the window open with Save
// disabled.
TfrmInsTypesDet::TfrmInsTypesDet(TData& data, QWidget* owner, bool isNew, int typeId)
    : QDialog(owner), data_(data), isNew_(isNew), typeId_(typeId) {
    setObjectName(QStringLiteral("frmInsTypesDet"));
    setWindowTitle(GetCaption(201));
    resize(860, 640);
    panel_ = new TypeSetupPanel(data, this, true);
    panel_->fillChoiceLists(false);
    bbSave = typeFormButton(this, "bbSave", GetCaption(29));
    bbCancel = typeFormButton(this, "bbCancel", GetCaption(31));
    bbAdv = typeFormButton(this, "bbAdv", GetCaption(772));
    bbAdv->setVisible(!isNew);
    buildPages();
    ApplyLanguageCharset(this);

    const bool opened = guarded([&] {
        if (isNew_) {
            // The ID is kept as soon as the row exists. If a later step of the load fails, the
            // dialog still knows which row to remove on closing.
            typeId_ = AppendNewInscrType(data_, ws().VAT);
        }
        const auto stored = loadInscriptionType(data_, typeId_);
        if (!stored) throw DbError(QStringLiteral("the inscription type is not stored"));
        // The baseline for saving: bbSaveClick sends it along with the edited copy, and the
        // conflict handling replaces it with a newer state.
        loaded_ = *stored;
        panel_->loadType(loaded_);
        if (!isNew_) panel_->loadSeasons(seasonItemsOfList(data_, loaded_.SeasonsList));
        origName_ = loaded_.Name;
        // Runs before the week windows are loaded, so that the stored windows are applied last.
        panel_->bbDefaultClick();
        panel_->loadWeekWindows(isNew_ ? std::vector<WeekWindow>{} : loadTypeWeekWindows(data_, typeId_));
        panel_->loadActivityRights(loadTypeActivityRights(data_, typeId_, isNew_, loaded_.FitnAct));
        // Must come before refreshDetails(), which takes the status names in the reductions grid
        // from this list.
        statuses_ = listMemberStatuses(data_);
        refreshDetails();
    }, kMsgReadFailed, lcTypeForms());
    if (!opened) {
        bbSave->setEnabled(false);
        // After a failed load a new type keeps its ID so it can still be discarded; for an
        // existing type the ID is cleared.
        typeId_ = isNew_ ? typeId_ : 0;
    }
    PageControl1->setTabVisible(PageControl1->indexOf(companyPage_), panel_->hasCompanyChosen());
    // Called directly because the combo box emits no signal when loading leaves its index
    // unchanged; the price label would then have no text from here.
    cbTypeChange();
    panel_->Name->setFocus();
}

// Covers a dialog destroyed without passing through done(), and tries once more when the removal
// there failed, since discarded_ is then still false.
TfrmInsTypesDet::~TfrmInsTypesDet() {
    // A new type whose editor goes without a save leaves nothing behind.
    if (isNew_ && !saved_ && !discarded_ && typeId_ > 0)
        guarded([&] { discardNewInscrType(data_, typeId_); }, kMsgSaveFailed, lcTypeForms());
}

// Places the panel's widgets and connects the signals. Adding a widget to a page's layout also
// makes that page its parent, and bbSaveClick relies on this to find the tab of the week grid. The
// running row r has to be raised after each line of a grid layout, or widgets would share a cell.
void TfrmInsTypesDet::buildPages() {
    TypeSetupPanel& p = *panel_;
    // Head.
    auto* head = new QGridLayout;
    int r = 0;
    const auto label = [this](int caption) { return new QLabel(GetCaption(caption), this); };
    head->addWidget(label(41), r, 0);
    head->addWidget(p.Name, r, 1);
    head->addWidget(label(1855), r, 2);
    head->addWidget(p.CODE, r, 3);
    head->addWidget(p.Active, r, 4);
    ++r;
    head->addWidget(label(109), r, 0);
    head->addWidget(p.cbType, r, 1);
    head->addWidget(label(112), r, 2);
    head->addLayout(row({p.MaxPeriod, p.cbUnits}, false), r, 3);
    head->addWidget(label(200), r, 4);
    head->addLayout(row({p.PaymentPeriod, label(104)}, false), r, 5);
    ++r;
    head->addWidget(label(312), r, 0);
    head->addLayout(row({p.Expdays, p.cbExpUnits}, false), r, 1);
    head->addWidget(label(860), r, 2);
    head->addLayout(row({p.dbcbCompany, p.bbCompany}, false), r, 3);
    head->addWidget(bbAdv, r, 5);
    ++r;
    QCheckBox* flags[] = {p.cbRestart, p.Restart1, p.RecalcSeason, p.Month1, p.WithoutMShip, p.RestartVisitsAfter,
                          p.ShowVisDone, p.Once, p.NotShowEndDate, p.Age18};
    // Ten flags in two rows of five: index 7, Once, goes to the second row, column 2. The limit 10
    // has to follow the size of the array.
    for (int i = 0; i < 10; ++i) head->addWidget(flags[i], r + i / 5, i % 5);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // General.
    QWidget* general = page(PageControl1, "tsGeneral", 75);
    auto* g = new QGridLayout(general);
    r = 0;
    const auto pageLabel = [](QWidget* parent, int caption) { return new QLabel(GetCaption(caption), parent); };
    g->addWidget(pageLabel(general, 111), r, 0);
    g->addLayout(row({p.neHrs, p.neMin}, false), r, 1);
    g->addWidget(pageLabel(general, 257), r, 2);
    g->addWidget(p.Bonusdays, r, 3);
    g->addWidget(pageLabel(general, 3184), r, 4);
    g->addWidget(p.MaxStop, r, 5);
    ++r;
    g->addWidget(pageLabel(general, 113), r, 0);
    g->addWidget(p.VisitsPerWeek, r, 1);
    g->addWidget(pageLabel(general, 636), r, 2);
    g->addWidget(p.MaxVisitsperMonth, r, 3);
    g->addWidget(pageLabel(general, 19), r, 4);
    g->addWidget(p.MaxVisits, r, 5);
    ++r;
    g->addWidget(pageLabel(general, 1442), r, 0);
    g->addWidget(p.Points, r, 1);
    g->addWidget(pageLabel(general, 1327), r, 2);
    g->addWidget(p.cbGroups, r, 3);
    g->addWidget(pageLabel(general, 170), r, 4);
    g->addWidget(p.cbPayment, r, 5);
    ++r;
    g->addWidget(pageLabel(general, 118), r, 2);
    g->addWidget(pageLabel(general, 462), r, 4);
    ++r;
    g->addWidget(p.lbPrice, r, 0);
    g->addWidget(p.AmountInclVAT, r, 1);
    g->addWidget(p.VATPercent, r, 2);
    g->addWidget(p.BkNr, r, 4, 1, 2);
    ++r;
    g->addWidget(pageLabel(general, 162), r, 0);
    g->addWidget(p.AdvancedPayment, r, 1);
    g->addWidget(p.VAT3, r, 2);
    g->addWidget(p.BookNr1, r, 4, 1, 2);
    ++r;
    g->addWidget(pageLabel(general, 3168), r, 0);
    g->addWidget(p.AmountInclVat1, r, 1);
    g->addWidget(p.VAT2, r, 2);
    g->addWidget(p.BookNr3, r, 4, 1, 2);
    ++r;
    g->addWidget(pageLabel(general, 3169), r, 0);
    g->addWidget(p.AdvancedPayment1, r, 1);
    g->addWidget(p.VAT4, r, 2);
    g->addWidget(p.BookNr2, r, 4, 1, 2);
    ++r;
    g->addWidget(pageLabel(general, 166), r, 0);
    g->addWidget(p.AmountInclVat2, r, 1);
    g->addWidget(pageLabel(general, 690), r, 2);
    g->addWidget(p.ActPrice, r, 3);
    g->addWidget(pageLabel(general, 1384), r, 4);
    g->addWidget(p.FreeMinutes, r, 5);
    ++r;
    QCheckBox* generalFlags[] = {p.VIP, p.Student, p.Contract, p.AddVisitsToRestarted, p.StartRenewedNow,
                                 p.UseAdvPaymRenewed};
    // Six flags in two rows of three, each two columns wide: index 4, StartRenewedNow, goes to the
    // second row and takes columns 2 and 3.
    for (int i = 0; i < 6; ++i) g->addWidget(generalFlags[i], r + i / 3, (i % 3) * 2, 1, 2);
    // The empty row below the two flag rows takes the spare height, so the fields stay together at
    // the top.
    g->setRowStretch(r + 2, 1);

    // Extra.
    QWidget* extra = page(PageControl1, "tsExtra", 563);
    auto* services = new QGroupBox(GetCaption(260), extra);
    auto* sf = new QFormLayout(services);
    sf->addRow(GetCaption(261), p.Aerobics);
    sf->addRow(GetCaption(262), p.Sunbench);
    sf->addRow(GetCaption(263), p.Wirpool);
    sf->addRow(GetCaption(264), p.PersTrainer);
    sf->addRow(GetCaption(265), p.Massage);
    auto* access = new QGroupBox(GetCaption(124), extra);
    auto* af = new QVBoxLayout(access);
    for (QCheckBox* b : {p.Fitness, p.GroupLessons, p.Sauna, p.Sunbeds}) af->addWidget(b);
    auto* el = new QHBoxLayout(extra);
    el->addWidget(services);
    el->addWidget(access);
    el->addStretch();

    // Weekly windows.
    QWidget* weekly = page(PageControl1, "tsWeekly", 258);
    auto* wl = new QVBoxLayout(weekly);
    wl->addWidget(p.sgWeek);
    wl->addLayout(row({new QLabel(GetCaption(3172), weekly), p.edMFrom, p.edMTo, new QLabel(GetCaption(3173), weekly),
                       p.edEFrom, p.edETo, p.bbDefault}));
    wl->addStretch();

    // Activities.
    QWidget* activities = page(PageControl1, "tsActivities", 566);
    auto* al = new QVBoxLayout(activities);
    al->addWidget(p.cbActivities, 1);
    al->addLayout(row({p.bbEdit, new QLabel(GetCaption(1237), activities), p.MaxResDays}));

    // Month reductions.
    QWidget* months = page(PageControl1, "tsMonthRed", 746);
    dbgMonthRed = grid(months, "dbgMonthRed", {GetCaption(199), GetCaption(461)});
    sbMRedNew = typeFormButton(months, "sbMRedNew", GetCaption(27));
    sbMRedEdit = typeFormButton(months, "sbMRedEdit", GetCaption(26));
    sbMRedDel = typeFormButton(months, "sbMRedDel", GetCaption(34));
    auto* ml = new QVBoxLayout(months);
    ml->addLayout(row({sbMRedNew, sbMRedEdit, sbMRedDel}));
    ml->addWidget(dbgMonthRed, 1);

    // Status reductions.
    QWidget* reductions = page(PageControl1, "tsReductions", 461);
    dbgReductions = grid(reductions, "dbgReductions", {GetCaption(86), GetCaption(461)});
    sbAddRed = typeFormButton(reductions, "sbAddRed", GetCaption(27), GetCaption(639));
    sbEdred = typeFormButton(reductions, "sbEdred", GetCaption(26), GetCaption(640));
    sbDelred = typeFormButton(reductions, "sbDelred", GetCaption(34), GetCaption(641));
    auto* rl = new QVBoxLayout(reductions);
    rl->addWidget(p.NoReduction);
    rl->addLayout(row({sbAddRed, sbEdred, sbDelred}));
    rl->addWidget(dbgReductions, 1);

    // Company split.
    companyPage_ = page(PageControl1, "tsCompany", 3160);
    auto* cf = new QFormLayout(companyPage_);
    cf->addRow(GetCaption(3166), p.PriceCompPart);
    cf->addRow(GetCaption(1656), p.PriceClientPart);
    cf->addRow(GetCaption(3167), p.AdvCompPart);
    cf->addRow(GetCaption(1657), p.AdvClientPart);

    // Seasons.
    QWidget* seasons = page(PageControl1, "tsSeasons", 976);
    auto* sl = new QVBoxLayout(seasons);
    sl->addLayout(row({p.sbAddSeason, p.sbDelSeason}));
    sl->addWidget(p.lv, 1);

    // Follow-ups.
    QWidget* follow = page(PageControl1, "tsFollowUps", 3161);
    dbgFollowUps = grid(follow, "dbgFollowUps",
                        {GetCaption(217), GetCaption(215), GetCaption(372), GetCaption(1883), GetCaption(1284)});
    btaddfollowup = typeFormButton(follow, "btaddfollowup", GetCaption(27), GetCaption(3178));
    btEditFollowup = typeFormButton(follow, "btEditFollowup", GetCaption(26), GetCaption(3179));
    btDeleteFollowup = typeFormButton(follow, "btDeleteFollowup", GetCaption(34), GetCaption(3180));
    btOpenAttach = typeFormButton(follow, "btOpenAttach", GetCaption(3162));
    auto* fl = new QVBoxLayout(follow);
    fl->addLayout(row({btaddfollowup, btEditFollowup, btDeleteFollowup, btOpenAttach}));
    fl->addWidget(dbgFollowUps, 1);

    // Services.
    QWidget* servicePage = page(PageControl1, "tsServices", 1904);
    dbgServices = grid(servicePage, "dbgServices", {GetCaption(1904)});
    btAddService = typeFormButton(servicePage, "btAddService", GetCaption(27), GetCaption(3176));
    btDelService = typeFormButton(servicePage, "btDelService", GetCaption(34), GetCaption(3177));
    auto* vl = new QVBoxLayout(servicePage);
    vl->addLayout(row({btAddService, btDelService}));
    vl->addWidget(dbgServices, 1);

    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addWidget(PageControl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbCancel);
    all->addLayout(buttons);

    tabChain({p.Name, p.CODE, p.Active, p.cbType, p.MaxPeriod, p.cbUnits, p.PaymentPeriod, p.Expdays, p.cbExpUnits,
              p.dbcbCompany, p.bbCompany, bbAdv, p.cbRestart, p.Restart1, p.RecalcSeason, p.Month1, p.WithoutMShip,
              p.RestartVisitsAfter, p.ShowVisDone, p.Once, p.NotShowEndDate, p.Age18, PageControl1, p.neHrs, p.neMin,
              p.Bonusdays, p.MaxStop, p.VisitsPerWeek, p.MaxVisitsperMonth, p.MaxVisits, p.Points, p.cbGroups,
              p.cbPayment, p.AmountInclVAT, p.VATPercent, p.BkNr, p.AdvancedPayment, p.VAT3, p.BookNr1,
              p.AmountInclVat1, p.VAT2, p.BookNr3, p.AdvancedPayment1, p.VAT4, p.BookNr2, p.ActPrice, p.FreeMinutes,
              p.VIP, p.Student, p.Contract, p.AddVisitsToRestarted, p.StartRenewedNow, p.UseAdvPaymRenewed, bbSave,
              bbCancel});
    connect(bbSave, &QPushButton::clicked, this, &TfrmInsTypesDet::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmInsTypesDet::bbCancelClick);
    connect(bbAdv, &QPushButton::clicked, this, &TfrmInsTypesDet::bbAdvClick);
    // currentIndexChanged also fires when code sets the index, so the price label follows a loaded
    // type as well as a user's choice.
    connect(p.cbType, &QComboBox::currentIndexChanged, this, &TfrmInsTypesDet::cbTypeChange);
    // activated fires only when the user picks an entry, so loading a type does not fill in a
    // payment period.
    connect(p.cbUnits, &QComboBox::activated, this, &TfrmInsTypesDet::cbPeriodChange);
    connect(p.cbExpUnits, &QComboBox::activated, this, &TfrmInsTypesDet::cbPeriodChange);
    connect(panel_, &TypeSetupPanel::companyChanged, this, &TfrmInsTypesDet::dbcbCompanyClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmInsTypesDet::PageControl1Change);
    connect(sbAddRed, &QPushButton::clicked, this, &TfrmInsTypesDet::sbAddRedClick);
    connect(sbEdred, &QPushButton::clicked, this, &TfrmInsTypesDet::sbEdredClick);
    connect(dbgReductions, &QTableWidget::activated, this, &TfrmInsTypesDet::sbEdredClick);
    connect(sbDelred, &QPushButton::clicked, this, &TfrmInsTypesDet::sbDelredClick);
    connect(sbMRedNew, &QPushButton::clicked, this, &TfrmInsTypesDet::sbMRedNewClick);
    connect(sbMRedEdit, &QPushButton::clicked, this, &TfrmInsTypesDet::sbMRedEditClick);
    connect(dbgMonthRed, &QTableWidget::activated, this, &TfrmInsTypesDet::sbMRedEditClick);
    connect(sbMRedDel, &QPushButton::clicked, this, &TfrmInsTypesDet::sbMRedDelClick);
    connect(btaddfollowup, &QPushButton::clicked, this, &TfrmInsTypesDet::btaddfollowupClick);
    connect(btEditFollowup, &QPushButton::clicked, this, &TfrmInsTypesDet::btEditFollowupClick);
    connect(dbgFollowUps, &QTableWidget::activated, this, &TfrmInsTypesDet::btEditFollowupClick);
    connect(btDeleteFollowup, &QPushButton::clicked, this, &TfrmInsTypesDet::btDeleteFollowupClick);
    connect(btOpenAttach, &QPushButton::clicked, this, &TfrmInsTypesDet::btOpenAttachClick);
    connect(btAddService, &QPushButton::clicked, this, &TfrmInsTypesDet::btAddServiceClick);
    connect(btDelService, &QPushButton::clicked, this, &TfrmInsTypesDet::btDelServiceClick);
}

// Reads the four lists again and fills their grids in the same order, so a grid row is also the
// index into its vector; the edit and delete slots depend on that. Read errors are not caught here
// but passed on to the caller.
void TfrmInsTypesDet::refreshDetails() {
    reductions_ = listStatusReductions(data_, typeId_);
    dbgReductions->setRowCount(static_cast<int>(reductions_.size()));
    for (size_t i = 0; i < reductions_.size(); ++i) {
        const StatusReduction& s = reductions_[i];
        // Status 0 is the row for every status; a status no longer in the list shows no name.
        QString name = s.Status > 0 ? QString() : GetCaption(1153);
        // Starting from an empty name keeps an unknown status blank; only a match in statuses_
        // fills it in.
        if (s.Status > 0)
            for (const IdName& st : statuses_)
                if (st.ID == s.Status) name = st.Name;
        setRow(dbgReductions, static_cast<int>(i), {name, reductionText(s.Reduction)});
    }
    monthReductions_ = listMonthReductions(data_, typeId_);
    dbgMonthRed->setRowCount(static_cast<int>(monthReductions_.size()));
    for (size_t i = 0; i < monthReductions_.size(); ++i) {
        const MonthReduction& m = monthReductions_[i];
        // The month names are consecutive captions: month 1 is caption 706 and month 12 is 717. A
        // month outside 1 to 12 gets a blank name, so no unrelated caption is shown.
        setRow(dbgMonthRed, static_cast<int>(i),
               {m.Month >= 1 && m.Month <= 12 ? GetCaption(705 + m.Month) : QString(), formatDecimalNumber(m.reduction)});
    }
    followUps_ = listFollowUps(data_, typeId_);
    dbgFollowUps->setRowCount(static_cast<int>(followUps_.size()));
    for (size_t i = 0; i < followUps_.size(); ++i) {
        const FollowUp& f = followUps_[i];
        // The stored codes for task, user type and shift are turned into texts here; the grid
        // shows these and the vector keeps the codes.
        const FollowUpDefinitionFields shown = FollowUpDefinitionFieldsOf(f.TaskType, f.UserType, f.Shift, f.ShiftUnits);
        setRow(dbgFollowUps, static_cast<int>(i),
               {f.Descr, shown.shiftstr, shown.UserTypeStr, shown.Action, f.Docname});
    }
    services_ = listTypeServices(data_, typeId_);
    dbgServices->setRowCount(static_cast<int>(services_.size()));
    for (size_t i = 0; i < services_.size(); ++i) setRow(dbgServices, static_cast<int>(i), {services_[i].Name});
}

// Checks the input, collects it into one request and saves that. The window closes only when the
// save is complete; each other outcome returns early with saved_ still false, so a new type would
// still be removed on cancel.
void TfrmInsTypesDet::bbSaveClick() {
    TypeSetupPanel& p = *panel_;
    if (!MayManageInscriptionTypes(CurrentUser())) {
        ShowInfoMessage(kMsgNoTypeRight);
        return;
    }
    if (p.cbType->currentIndex() < 0) {
        ShowInfoMessage(kMsgFieldRequired);
        p.cbType->setFocus();
        return;
    }
    // A missing ledger number is allowed, but only after the user has confirmed it; otherwise the
    // cursor goes to that field.
    if (p.BkNr->currentData().toInt() <= 0 && ConfirmMessage(241) != mrYes) {
        p.BkNr->setFocus();
        return;
    }
    // Asks only when a type that had a name gets another one. Any answer but yes puts the old name
    // back, and the save goes on with it.
    if (!origName_.trimmed().isEmpty() && p.Name->text().trimmed() != origName_ && ConfirmMessage(305) != mrYes)
        p.Name->setText(origName_);

    InscrTypeSave save;
    save.loaded = loaded_;
    // The edited record starts as a copy of the loaded one, so a column without a field on the
    // panel keeps its stored value.
    save.edited = loaded_;
    p.storeFields(save.edited);
    TypeChoices choices = p.choices();
    choices.visitDuration = VisitDurationFromEdits(p.neHrs->text(), p.neMin->text());
    // Has to follow storeFields(), because it works on the record that call has just filled.
    ApplyDerivedFields(save.edited, choices);
    save.weekGrid = p.weekGrid();
    save.rights = p.activityRights();
    save.flagLocalTypesForUpload = IsMultiClub(data_);

    InscrTypeSaveResult result;
    if (!guarded([&] { result = saveInscriptionType(data_, save); }, kMsgSaveFailed, lcTypeForms())) return;
    if (result.badWeekCell) {
        ShowInfoMessage(kMsgBadWeekCell);
        PageControl1->setCurrentWidget(p.sgWeek->parentWidget());
        // The result counts from 1 and gives the column first, while setCurrentCell counts from 0
        // and takes the row first: the pair 3, 2 selects row 1, column 2.
        p.sgWeek->setCurrentCell(result.badWeekCell->second - 1, result.badWeekCell->first - 1);
        p.sgWeek->setFocus();
        return;
    }
    if (!result.conflicts.empty()) {
        // Another desk saved the type meanwhile: what it changed is shown, what was typed here
        // stays, and the next save writes it over what has now been seen.
        ShowInfoMessage(kMsgTypeChangedElsewhere);
        guarded([&] {
            // If the type has been deleted meanwhile, nothing is loaded and the fields stay as
            // typed.
            if (const auto stored = loadInscriptionType(data_, typeId_)) {
                QVariantMap edited = columnValues(save.edited);
                QVariantMap loaded = columnValues(loaded_);
                // Works on both maps in place: afterwards loaded is the new baseline and edited is
                // what the panel is to show. Both are read back into records below, so the next
                // save compares with the newer state.
                rebaseEdit(data_, tbl::InscrTypes::TABLE, edited, loaded, columnValues(*stored));
                loaded_ = readInscriptionType(loaded);
                p.loadType(readInscriptionType(edited));
            }
        }, kMsgReadFailed, lcTypeForms());
        return;
    }
    // Set before accept(), so that neither done() nor the destructor takes the type for an
    // abandoned one.
    saved_ = true;
    accept();
}

void TfrmInsTypesDet::bbCancelClick() { reject(); }

// Cancel, Escape and the window's close button all arrive here through reject(), so this is the
// one place where an abandoned new type is removed. The dialog closes even if that fails;
// discarded_ then stays false and the destructor tries again.
void TfrmInsTypesDet::done(int result) {
    if (result != QDialog::Accepted && isNew_ && !saved_ && !discarded_ && typeId_ > 0) {
        discarded_ = guarded([&] { discardNewInscrType(data_, typeId_); }, kMsgSaveFailed, lcTypeForms());
    }
    QDialog::done(result);
}

void TfrmInsTypesDet::cbTypeChange() {
    // The entry with index 2 gets caption 116; the others, and no choice at all, get 148.
    panel_->lbPrice->setText(GetCaption(panel_->cbType->currentIndex() == 2 ? 116 : 148));
}

void TfrmInsTypesDet::cbPeriodChange() {
    // Choosing a unit fills in a payment period of 1 only when the field is blank; a number typed
    // earlier stays.
    if (panel_->PaymentPeriod->text().trimmed().isEmpty()) panel_->PaymentPeriod->setText(QStringLiteral("1"));
}

void TfrmInsTypesDet::dbcbCompanyClick() {
    PageControl1->setTabVisible(PageControl1->indexOf(companyPage_), panel_->hasCompanyChosen());
    panel_->updateTotals();
}

// Runs each time a tab comes up, but acts only on the company page. A total that reads as zero has
// nothing to split, so the matching company part becomes read-only. The test is repeated on every
// visit because the totals are edited on another tab.
void TfrmInsTypesDet::PageControl1Change() {
    if (PageControl1->currentWidget() != companyPage_) return;
    const auto empty = [](const QLineEdit* e) { return Money::fromString(e->text().trimmed()) == Money(); };
    panel_->PriceCompPart->setReadOnly(empty(panel_->AmountInclVAT));
    panel_->AdvCompPart->setReadOnly(empty(panel_->AdvancedPayment));
}

void TfrmInsTypesDet::bbAdvClick() {
    TfrmAdvInscr form(data_, typeId_, this);
    runTypeDialog(form);
}

// Built for each click, so it carries the current typeId_. The callback makes the grids and
// vectors follow a change made through these buttons.
TypeReductionButtons TfrmInsTypesDet::reductionButtons() {
    return {this, &data_, typeId_, [this] { refreshDetails(); }};
}

void TfrmInsTypesDet::sbAddRedClick() {
    reductionButtons().newStatusReduction();
}

void TfrmInsTypesDet::sbEdredClick() {
    // The grid and its vector go together, because the selected row only has a meaning as an index
    // into that vector.
    reductionButtons().editStatusReduction(dbgReductions, reductions_);
}

void TfrmInsTypesDet::sbDelredClick() {
    reductionButtons().deleteStatusReduction(dbgReductions, reductions_);
}

void TfrmInsTypesDet::sbMRedNewClick() {
    reductionButtons().newMonthReduction();
}

void TfrmInsTypesDet::sbMRedEditClick() {
    reductionButtons().editMonthReduction(dbgMonthRed, monthReductions_);
}

void TfrmInsTypesDet::sbMRedDelClick() {
    reductionButtons().deleteMonthReduction(dbgMonthRed, monthReductions_);
}

// Serves both adding and editing: a new follow-up arrives with only its type set, an existing one
// as the row read from the database. The lists are read again only when the dialog was accepted.
void TfrmInsTypesDet::editFollowUp(const FollowUp& row) {
    TfrmEdInsTypeFollUp dialog(data_, row, this);
    if (runTypeDialog(dialog) == QDialog::Accepted) guarded([&] { refreshDetails(); }, kMsgReadFailed, lcTypeForms());
}

void TfrmInsTypesDet::btaddfollowupClick() {
    FollowUp row;
    row.IType = typeId_;
    editFollowUp(row);
}

void TfrmInsTypesDet::btEditFollowupClick() {
    const int r = currentRow(dbgFollowUps, followUps_.size());
    if (r >= 0) editFollowUp(followUps_[r]);
}

void TfrmInsTypesDet::btDeleteFollowupClick() {
    const int r = currentRow(dbgFollowUps, followUps_.size());
    if (r < 0) return;
    guarded([&] {
        // The rows come from listFollowUps, so an ID is expected to be set here. The delete does
        // not wait for the save button, and cancelling the editor does not bring the row back.
        deleteFollowUp(data_, *followUps_[r].ID);
        refreshDetails();
    }, kMsgSaveFailed, lcTypeForms());
}

void TfrmInsTypesDet::btOpenAttachClick() {
    const int r = currentRow(dbgFollowUps, followUps_.size());
    // A follow-up without a document name has nothing to open, so the click does nothing.
    if (r < 0 || followUps_[r].Docname.trimmed().isEmpty()) return;
    openFollowUpDocument(data_, followUps_[r].Docname);
}

void TfrmInsTypesDet::btAddServiceClick() {
    const auto& choose = data_.hooks().get<PosDialogHooks>().chooseProduct;
    if (!choose) {
        ShowInfoMessage(501);  // the product chooser is not part of this version
        return;
    }
    ProductChoiceFlags services;
    // Limits the product chooser to services.
    services.serviceOnly = true;
    // No product comes back when the user leaves the chooser without a choice; nothing is written
    // then.
    const std::optional<ChosenProduct> product = choose(data_, this, services);
    if (!product) return;
    guarded([&] {
        addTypeService(data_, typeId_, product->id);
        refreshDetails();
    }, kMsgSaveFailed, lcTypeForms());
}

void TfrmInsTypesDet::btDelServiceClick() {
    const int r = currentRow(dbgServices, services_.size());
    if (r < 0) return;
    // Delete and reread share one guard, so a failed delete skips the reread and leaves the grid
    // as it was.
    guarded([&] {
        deleteTypeService(data_, services_[r].ID);
        refreshDetails();
    }, kMsgSaveFailed, lcTypeForms());
}

}  // namespace vd
