#include "memberships/ui/inscr_type_wizard.h"

#include "core/ui/grids.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "memberships/ui/type_dialogs.h"
#include "memberships/ui/type_forms_common.h"
#include "memberships/ui/type_setup_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    return makeReadOnlyGrid(parent, name, headers);
}
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets) l->addWidget(w);
    l->addStretch();
    return l;
}
bool blank(const QLineEdit* e) { return e->text().trimmed().isEmpty(); }

}  // namespace

TfrmWizInsType::TfrmWizInsType(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmWizInsType"));
    setWindowTitle(GetCaption(201) + QStringLiteral(" - ") + GetCaption(1845));
    resize(1120, 500);
    panel_ = new TypeSetupPanel(data, this, false);
    panel_->fillChoiceLists(true);
    panel_->cbPayment->setCurrentIndex(0);
    sbNext = typeFormButton(this, "sbNext", GetCaption(723));
    sbBack = typeFormButton(this, "sbBack", GetCaption(718));
    sbCancel = typeFormButton(this, "sbCancel", GetCaption(31));
    sbNext->setDefault(true);
    mmHelp = new QPlainTextEdit(this);
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    mmHelp->setReadOnly(true);
    mmHelp->setFocusPolicy(Qt::NoFocus);
    mmHelp->setMaximumWidth(260);
    lbNr = new QLabel(this);
    lbNr->setObjectName(QStringLiteral("lbNr"));
    lbOnlineHelp = new QLabel(QStringLiteral("<a href=\"help\">%1</a>").arg(GetCaption(1849).toHtmlEscaped()), this);
    lbOnlineHelp->setObjectName(QStringLiteral("lbOnlineHelp"));
    lbOnlineHelp->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    cbSeasonIns = new QCheckBox(GetCaption(1851), this);
    cbSeasonIns->setObjectName(QStringLiteral("cbSeasonIns"));
    neNrOfPay = new QLineEdit(QStringLiteral("1"), this);
    neNrOfPay->setObjectName(QStringLiteral("neNrOfPay"));
    cbUseWithRes = new QCheckBox(GetCaption(1853), this);
    cbUseWithRes->setObjectName(QStringLiteral("cbUseWithRes"));
    panel_->cbRestart->setText(GetCaption(1852));
    buildPages();
    ApplyLanguageCharset(this);

    const bool opened = guarded([&] {
        typeId_ = AppendNewInscrType(data_, ws().VAT);
        const auto stored = loadInscriptionType(data_, typeId_);
        if (!stored) throw DbError(QStringLiteral("the new inscription type is not stored"));
        loaded_ = *stored;
        panel_->loadType(loaded_);
        panel_->cbPayment->setCurrentIndex(0);
        panel_->bbDefaultClick();
        panel_->loadActivityRights(loadTypeActivityRights(data_, typeId_, true, true));
        statuses_ = listMemberStatuses(data_);
        refreshReductions();
    }, kMsgSaveFailed, lcTypeForms());
    sbNext->setEnabled(opened);
    PC->setCurrentIndex(0);
    PCChange();
    panel_->Name->setFocus();
}

TfrmWizInsType::~TfrmWizInsType() { discard(); }

void TfrmWizInsType::buildPages() {
    TypeSetupPanel& p = *panel_;
    PC = new QStackedWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    std::vector<QFormLayout*> forms;
    for (int i = 0; i < kWizardPageCount; ++i) {
        auto* page = new QWidget(PC);
        page->setObjectName(QStringLiteral("ts%1").arg(i + 1));
        forms.push_back(new QFormLayout(page));
        forms.back()->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
        PC->addWidget(page);
    }
    const auto pageOf = [&](int i) { return PC->widget(i); };
    const auto label = [&](int i, int caption) { return new QLabel(GetCaption(caption), pageOf(i)); };
    forms[0]->addRow(GetCaption(41), p.Name);
    forms[0]->addRow(GetCaption(1855), p.CODE);
    forms[1]->addRow(GetCaption(109), p.cbType);
    forms[2]->addRow(cbSeasonIns);
    auto* seasons = new QVBoxLayout;
    seasons->addLayout(row({p.sbAddSeason, p.sbDelSeason}));
    seasons->addWidget(p.lv);
    forms[3]->addRow(GetCaption(976), seasons);
    forms[4]->addRow(p.RecalcSeason);
    forms[5]->addRow(GetCaption(112), row({p.MaxPeriod, p.cbUnits}));
    forms[6]->addRow(GetCaption(1859), neNrOfPay);
    forms[7]->addRow(GetCaption(312), row({p.Expdays, p.cbExpUnits}));
    forms[8]->addRow(GetCaption(257), p.Bonusdays);
    forms[8]->addRow(GetCaption(3184), p.MaxStop);
    forms[9]->addRow(GetCaption(113), p.VisitsPerWeek);
    forms[9]->addRow(GetCaption(636), p.MaxVisitsperMonth);
    forms[9]->addRow(GetCaption(19), p.MaxVisits);
    forms[10]->addRow(GetCaption(148), row({p.AmountInclVAT, label(10, 118), p.VATPercent, label(10, 462), p.BkNr}));
    forms[10]->addRow(GetCaption(162), row({p.AdvancedPayment, p.VAT3, p.BookNr1}));
    forms[10]->addRow(GetCaption(3168), row({p.AmountInclVat1, p.VAT2, p.BookNr3}));
    forms[10]->addRow(GetCaption(3169), row({p.AdvancedPayment1, p.VAT4, p.BookNr2}));
    forms[10]->addRow(GetCaption(166), p.AmountInclVat2);
    forms[11]->addRow(GetCaption(170), p.cbPayment);
    forms[12]->addRow(GetCaption(860), row({p.dbcbCompany, p.bbCompany}));
    forms[13]->addRow(GetCaption(3166), p.PriceCompPart);
    forms[13]->addRow(GetCaption(1656), p.PriceClientPart);
    forms[13]->addRow(GetCaption(3167), p.AdvCompPart);
    forms[13]->addRow(GetCaption(1657), p.AdvClientPart);
    forms[14]->addRow(p.Month1);
    forms[15]->addRow(p.cbRestart);
    forms[16]->addRow(p.StartRenewedNow);
    forms[16]->addRow(p.UseAdvPaymRenewed);
    forms[16]->addRow(p.Restart1);
    forms[17]->addRow(p.RestartVisitsAfter);
    forms[17]->addRow(p.AddVisitsToRestarted);
    forms[18]->addRow(p.Once);
    forms[19]->addRow(p.WithoutMShip);
    forms[20]->addRow(cbUseWithRes);
    forms[21]->addRow(p.cbActivities);
    forms[21]->addRow(p.bbEdit);
    forms[21]->addRow(GetCaption(1237), p.MaxResDays);
    forms[22]->addRow(p.VIP);
    forms[22]->addRow(p.Student);
    forms[23]->addRow(p.Contract);
    forms[23]->addRow(GetCaption(690), p.ActPrice);
    forms[24]->addRow(GetCaption(1384), p.FreeMinutes);
    forms[25]->addRow(GetCaption(1442), p.Points);
    forms[26]->addRow(p.NotShowEndDate);
    forms[26]->addRow(p.ShowVisDone);
    auto* week = new QVBoxLayout;
    week->addWidget(p.sgWeek);
    week->addLayout(row({label(27, 3172), p.edMFrom, p.edMTo, label(27, 3173), p.edEFrom, p.edETo, p.bbDefault}));
    week->addStretch(1);
    forms[27]->addRow(week);
    dbgReductions = grid(pageOf(28), "dbgReductions", {GetCaption(86), GetCaption(461)});
    sbAddRed = typeFormButton(pageOf(28), "sbAddRed", GetCaption(27), GetCaption(639));
    sbEdred = typeFormButton(pageOf(28), "sbEdred", GetCaption(26), GetCaption(640));
    sbDelred = typeFormButton(pageOf(28), "sbDelred", GetCaption(34), GetCaption(641));
    forms[28]->addRow(p.NoReduction);
    forms[28]->addRow(row({sbAddRed, sbEdred, sbDelred}));
    forms[28]->addRow(dbgReductions);
    dbgMonthRed = grid(pageOf(29), "dbgMonthRed", {GetCaption(199), GetCaption(461)});
    sbMRedNew = typeFormButton(pageOf(29), "sbMRedNew", GetCaption(27));
    sbMRedEdit = typeFormButton(pageOf(29), "sbMRedEdit", GetCaption(26));
    sbMRedDel = typeFormButton(pageOf(29), "sbMRedDel", GetCaption(34));
    forms[29]->addRow(row({sbMRedNew, sbMRedEdit, sbMRedDel}));
    forms[29]->addRow(dbgMonthRed);
    forms[30]->addRow(GetCaption(1327), p.cbGroups);
    // Controls no page asks for stay out of sight (and out of the tab order).
    for (QWidget* w : std::initializer_list<QWidget*>{p.Active, p.PaymentPeriod, p.Age18, p.neHrs, p.neMin, p.lbPrice,
                                                      p.Aerobics, p.Sunbench, p.Wirpool, p.PersTrainer, p.Massage,
                                                      p.Fitness, p.GroupLessons, p.Sauna, p.Sunbeds})
        w->hide();

    auto* nav = new QHBoxLayout;
    nav->addWidget(lbNr);
    nav->addWidget(lbOnlineHelp);
    nav->addStretch();
    nav->addWidget(sbBack);
    nav->addWidget(sbNext);
    nav->addWidget(sbCancel);
    auto* body = new QHBoxLayout;
    body->addWidget(PC, 1);
    body->addWidget(mmHelp);
    auto* all = new QVBoxLayout(this);
    all->addLayout(body, 1);
    all->addLayout(nav);

    connect(sbNext, &QPushButton::clicked, this, &TfrmWizInsType::sbNextClick);
    connect(sbBack, &QPushButton::clicked, this, &TfrmWizInsType::sbBackClick);
    connect(sbCancel, &QPushButton::clicked, this, &TfrmWizInsType::sbCancelClick);
    connect(lbOnlineHelp, &QLabel::linkActivated, this, &TfrmWizInsType::lbOnlineHelpClick);
    connect(sbAddRed, &QPushButton::clicked, this, &TfrmWizInsType::sbAddRedClick);
    connect(sbEdred, &QPushButton::clicked, this, &TfrmWizInsType::sbEdredClick);
    connect(sbDelred, &QPushButton::clicked, this, &TfrmWizInsType::sbDelredClick);
    connect(sbMRedNew, &QPushButton::clicked, this, &TfrmWizInsType::sbMRedNewClick);
    connect(sbMRedEdit, &QPushButton::clicked, this, &TfrmWizInsType::sbMRedEditClick);
    connect(sbMRedDel, &QPushButton::clicked, this, &TfrmWizInsType::sbMRedDelClick);
}

int TfrmWizInsType::currentPage() const { return PC->currentIndex(); }

WizardAnswers TfrmWizInsType::answers() const {
    WizardAnswers a;
    a.seasonType = cbSeasonIns->isChecked();
    a.kind = panel_->cbType->currentIndex();
    a.hasCompanies = panel_->hasCompanies();
    a.companyChosen = panel_->hasCompanyChosen();
    a.restart = panel_->cbRestart->isChecked();
    a.hasMaxVisits = !blank(panel_->MaxVisits);
    a.useMembership = ws().Usemembership;
    a.useWithReservations = cbUseWithRes->isChecked();
    a.pointsOnPurchase = ws().pointsPurchaseIns > 0;
    return a;
}

void TfrmWizInsType::PCChange() {
    const int page = currentPage();
    const WizardAnswers a = answers();
    sbBack->setEnabled(page > 0);
    sbNext->setText(GetCaption(page == kWizardPageCount - 1 ? 1856 : 723));
    QStringList help;
    for (int n : WizardHelpTexts(page, a.hasMaxVisits)) help << GetHelpText(n);
    mmHelp->setPlainText(help.join(QLatin1Char('\n')));
    helpUrl_ = GetHelpUrl(WizardHelpLink(page));
    lbNr->setText(QString::number(page));
    lbNr->setVisible(CurrentUser().AccessLevel == kFullAccessLevel);
    TypeSetupPanel& p = *panel_;
    if (page == 6 && (p.cbUnits->currentIndex() == kUnitDays || p.cbUnits->currentIndex() == kUnitWeeks))
        neNrOfPay->setText(QStringLiteral("1"));
    if (page == 22) p.VIP->setVisible(!a.hasMaxVisits);
    if (page == 23) {
        if (!a.hasMaxVisits) p.ActPrice->clear();
        else if (Money::fromString(p.ActPrice->text().trimmed()) == Money())
            guarded([&] { p.ActPrice->setText(FormatMoney(defaultActivityPrice(data_))); }, kMsgReadFailed, lcTypeForms());
    }
    lbOnlineHelp->setVisible(!helpUrl_.trimmed().isEmpty());
    if (QWidget* first = PC->currentWidget()->nextInFocusChain(); first && PC->currentWidget()->isAncestorOf(first))
        first->setFocus();
}

bool TfrmWizInsType::checkPage(int page) {
    TypeSetupPanel& p = *panel_;
    const auto refuse = [](int message, QWidget* focus) {
        ShowInfoMessage(message);
        focus->setFocus();
        return false;
    };
    switch (page) {
    case 0: return blank(p.Name) ? refuse(kMsgFieldRequired, p.Name) : true;
    case 1: return p.cbType->currentIndex() < 0 ? refuse(kMsgFieldRequired, p.cbType) : true;
    case 3: return p.seasons().empty() ? refuse(kMsgNoSeasonChosen, p.sbAddSeason) : true;
    case 5:
        if (blank(p.MaxPeriod)) return refuse(kMsgFieldRequired, p.MaxPeriod);
        return p.cbUnits->currentIndex() < 0 ? refuse(kMsgFieldRequired, p.cbUnits) : true;
    case 6: {
        const int n = neNrOfPay->text().trimmed().toInt();
        const int message = CheckNumberOfPayments(n, p.MaxPeriod->text().trimmed().toInt(), p.cbUnits->currentIndex());
        if (n > 0) nrOfPay_ = n;
        return message ? refuse(message, neNrOfPay) : true;
    }
    case 7:
        if (blank(p.Expdays)) return refuse(kMsgFieldRequired, p.Expdays);
        return p.cbExpUnits->currentIndex() < 0 ? refuse(kMsgFieldRequired, p.cbExpUnits) : true;
    case 9: return p.cbType->currentIndex() == 0 && blank(p.MaxVisits) ? refuse(kMsgFieldRequired, p.MaxVisits) : true;
    case 10:
        if (p.BkNr->currentData().toInt() <= 0 && ConfirmMessage(241) != mrYes) {
            p.BkNr->setFocus();
            return false;
        }
        return true;
    case 11: return p.cbPayment->currentIndex() <= 0 ? refuse(kMsgFieldRequired, p.cbPayment) : true;
    case 13: return blank(p.PriceCompPart) ? refuse(kMsgFieldRequired, p.PriceCompPart) : true;
    default: return true;
    }
}

void TfrmWizInsType::sbNextClick() {
    const int page = currentPage();
    if (!checkPage(page)) return;
    const int next = WizardNextPage(page, answers());
    if (next < 0) {
        save();
        return;
    }
    PC->setCurrentIndex(next);
    PCChange();
}

void TfrmWizInsType::sbBackClick() {
    const int back = WizardBackPage(currentPage(), answers());
    if (back < 0) return;
    PC->setCurrentIndex(back);
    PCChange();
}

void TfrmWizInsType::save() {
    TypeSetupPanel& p = *panel_;
    InscrTypeSave s;
    s.loaded = loaded_;
    s.edited = loaded_;
    p.storeFields(s.edited);
    TypeChoices choices = p.choices();
    choices.paymentPeriod = WizardPaymentPeriod(p.MaxPeriod->text().trimmed().toInt(), p.cbUnits->currentIndex(), nrOfPay_);
    ApplyDerivedFields(s.edited, choices);
    s.weekGrid = p.weekGrid();
    s.rights = p.activityRights();
    InscrTypeSaveResult result;
    if (!guarded([&] { result = saveInscriptionType(data_, s); }, kMsgSaveFailed, lcTypeForms())) return;
    if (result.badWeekCell) {
        ShowInfoMessage(kMsgBadWeekCell);
        PC->setCurrentIndex(27);
        PCChange();
        p.sgWeek->setCurrentCell(result.badWeekCell->second - 1, result.badWeekCell->first - 1);
        p.sgWeek->setFocus();
        return;
    }
    if (!result.saved) {
        ShowInfoMessage(kMsgTypeChangedElsewhere);
        return;
    }
    saved_ = true;
    accept();
}

void TfrmWizInsType::sbCancelClick() { reject(); }

void TfrmWizInsType::discard() {
    if (saved_ || discarded_ || typeId_ <= 0) return;
    discarded_ = guarded([&] { discardNewInscrType(data_, typeId_); }, kMsgSaveFailed, lcTypeForms());
}

void TfrmWizInsType::done(int result) {
    if (result != QDialog::Accepted || !saved_) discard();
    QDialog::done(result);
}

void TfrmWizInsType::lbOnlineHelpClick() { openHelpLink(helpUrl_); }

void TfrmWizInsType::refreshReductions() {
    reductions_ = listStatusReductions(data_, typeId_);
    dbgReductions->setRowCount(static_cast<int>(reductions_.size()));
    for (size_t i = 0; i < reductions_.size(); ++i) {
        // Status 0 is the row for every status; a status no longer in the list shows no name.
        QString name = reductions_[i].Status > 0 ? QString() : GetCaption(1153);
        for (const IdName& st : statuses_)
            if (reductions_[i].Status > 0 && st.ID == reductions_[i].Status) name = st.Name;
        dbgReductions->setItem(static_cast<int>(i), 0, new QTableWidgetItem(name));
        dbgReductions->setItem(static_cast<int>(i), 1,
                               new QTableWidgetItem(reductions_[i].Reduction ? formatDecimalNumber(*reductions_[i].Reduction)
                                                                             : QString()));
    }
    monthReductions_ = listMonthReductions(data_, typeId_);
    dbgMonthRed->setRowCount(static_cast<int>(monthReductions_.size()));
    for (size_t i = 0; i < monthReductions_.size(); ++i) {
        const MonthReduction& m = monthReductions_[i];
        dbgMonthRed->setItem(static_cast<int>(i), 0,
                             new QTableWidgetItem(m.Month >= 1 && m.Month <= 12 ? GetCaption(705 + m.Month) : QString()));
        dbgMonthRed->setItem(static_cast<int>(i), 1, new QTableWidgetItem(formatDecimalNumber(m.reduction)));
    }
}

TypeReductionButtons TfrmWizInsType::reductionButtons() {
    return {this, &data_, typeId_, [this] { refreshReductions(); }};
}

void TfrmWizInsType::sbAddRedClick() {
    reductionButtons().newStatusReduction();
}

void TfrmWizInsType::sbEdredClick() {
    reductionButtons().editStatusReduction(dbgReductions, reductions_);
}

void TfrmWizInsType::sbDelredClick() {
    reductionButtons().deleteStatusReduction(dbgReductions, reductions_);
}

void TfrmWizInsType::sbMRedNewClick() {
    reductionButtons().newMonthReduction();
}

void TfrmWizInsType::sbMRedEditClick() {
    reductionButtons().editMonthReduction(dbgMonthRed, monthReductions_);
}

void TfrmWizInsType::sbMRedDelClick() {
    reductionButtons().deleteMonthReduction(dbgMonthRed, monthReductions_);
}

}  // namespace vd
