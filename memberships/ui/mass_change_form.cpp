#include "memberships/ui/mass_change_form.h"

#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "memberships/inscription_choice.h"
#include "memberships/ui/mass_change_progress.h"
#include "memberships/ui/type_forms_common.h"
#include "memberships/ui/week_grid.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcMassChangeForm, "veldesk.memberships.masschange.ui")

constexpr int kCapForm = 771, kCapClose = 92, kCapChange = 772, kCapChangePer = 1455, kCapStart = 42,
              kCapHaving = 1616, kCapMonthRed = 773, kCapStatusRed = 774, kCapRestarted = 768, kCapBasic = 819,
              kCapPrice = 148, kCapVat = 118, kCapAdvance = 162, kCapPerWeek = 260, kCapPerMonth = 636,
              kCapVisits = 19, kCapWeekly = 258, kCapSetDate = 3570, kCapAm = 3571, kCapPm = 3572,
              kCapSelected = 3574, kCapRunning = 3575;
const char* const kDateProperty = "veldeskDate";

QLineEdit* numberEdit(QWidget* parent, const char* name, bool whole = false, bool signedValue = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (whole) {
        e->setValidator(new QIntValidator(0, 99999, e));
    } else {
        auto* v = new QDoubleValidator(signedValue ? -1000000.0 : 0.0, 1000000.0, 2, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(v);
    }
    e->setMaximumWidth(110);
    return e;
}

std::optional<double> numberOf(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return std::nullopt;
    return parseDecimalNumber(t);
}
std::optional<Money> moneyOf(const QLineEdit* e) {
    const auto v = numberOf(e);
    return v ? std::optional<Money>(RoundToCents(*v)) : std::nullopt;
}
std::optional<int> wholeOf(const QLineEdit* e) {
    const auto v = numberOf(e);
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}

QLabel* label(QWidget* parent, int caption, const char* name = nullptr) {
    auto* l = new QLabel(GetCaption(caption), parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

int showWithCount(MessageBoxPlan plan, const QString& a, const QString& b = QString()) {
    plan.text = b.isNull() ? plan.text.arg(a) : plan.text.arg(a, b);
    return ShowMessagePlan(plan);
}

}  // namespace

// --- TfrmSetDate1 ------------------------------------------------------------------------------

TfrmSetDate1::TfrmSetDate1(QWidget* owner, QLineEdit* target) : QDialog(owner), target_(target) {
    setObjectName(QStringLiteral("frmSetDate1"));
    setWindowTitle(GetCaption(kCapSetDate));
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setSelectedDate(QDate::currentDate());
    btOK = new QPushButton(GetCaption(2201), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Calendar);
    layout->addWidget(btOK, 0, Qt::AlignRight);
    connect(btOK, &QPushButton::clicked, this, &TfrmSetDate1::btOKClick);
    connect(Calendar, &QCalendarWidget::activated, this, &TfrmSetDate1::btOKClick);
    ApplyLanguageCharset(this);
}

void TfrmSetDate1::btOKClick() {
    TfrmAdvInscr::setEditDate(target_, Calendar->selectedDate());
    accept();
}

// --- TfrmAdvInscr ------------------------------------------------------------------------------

QDate TfrmAdvInscr::editDate(const QLineEdit* edit) {
    if (edit->text().trimmed().isEmpty()) return QDate();
    return edit->property(kDateProperty).toDate();
}

void TfrmAdvInscr::setEditDate(QLineEdit* edit, const QDate& date) {
    edit->setProperty(kDateProperty, date);
    edit->setText(date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString());
}

TfrmAdvInscr::TfrmAdvInscr(TData& data, int typeId, QWidget* owner) : QDialog(owner), data_(data), typeId_(typeId) {
    setObjectName(QStringLiteral("frmAdvInscr"));
    setWindowTitle(GetCaption(kCapForm));
    buildControls();
    ApplyLanguageCharset(this);
    guarded([&] { refreshCount(); }, kMsgReadFailed, lcMassChangeForm());
}

void TfrmAdvInscr::buildControls() {
    auto* root = new QVBoxLayout(this);

    // Selection
    auto* sel = new QGridLayout;
    LbStDate = label(this, kCapStart, "LbStDate");
    const QStringList ops{QString(), QStringLiteral(">="), QStringLiteral("<=")};
    const auto dateRow = [&](int row, QComboBox*& cb, QLineEdit*& ed, QPushButton*& bt, const char* cbName,
                             const char* edName, const char* btName) {
        cb = new QComboBox(this);
        cb->setObjectName(QString::fromLatin1(cbName));
        cb->addItems(ops);
        ed = new QLineEdit(this);
        ed->setObjectName(QString::fromLatin1(edName));
        ed->setReadOnly(true);
        bt = new QPushButton(QStringLiteral("..."), this);
        bt->setObjectName(QString::fromLatin1(btName));
        bt->setMaximumWidth(32);
        sel->addWidget(cb, row, 1);
        sel->addWidget(ed, row, 2);
        sel->addWidget(bt, row, 3);
        connect(cb, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { refreshCount(); }, kMsgReadFailed, lcMassChangeForm()); });
        connect(ed, &QLineEdit::textChanged, this, [this] { guarded([&] { refreshCount(); }, kMsgReadFailed, lcMassChangeForm()); });
    };
    sel->addWidget(LbStDate, 0, 0);
    dateRow(0, cb1, ed1, bDate1, "cb1", "ed1", "bDate1");
    dateRow(1, cb2, ed2, bdate2, "cb2", "ed2", "bdate2");
    lbhaving = label(this, kCapHaving, "lbhaving");
    neHaving = numberEdit(this, "neHaving");
    sel->addWidget(lbhaving, 2, 0);
    sel->addWidget(neHaving, 2, 1);
    cbUseMonthRed = new QCheckBox(GetCaption(kCapMonthRed), this);
    cbUseMonthRed->setObjectName(QStringLiteral("cbUseMonthRed"));
    cbuseStatusRed = new QCheckBox(GetCaption(kCapStatusRed), this);
    cbuseStatusRed->setObjectName(QStringLiteral("cbuseStatusRed"));
    cbuseStatusRed->setVisible(false);
    cbrestarted = new QCheckBox(GetCaption(kCapRestarted), this);
    cbrestarted->setObjectName(QStringLiteral("cbrestarted"));
    sel->addWidget(cbUseMonthRed, 0, 4);
    sel->addWidget(cbrestarted, 1, 4);
    lbCount = new QLabel(this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    sel->addWidget(lbCount, 2, 2, 1, 3);
    sel->setColumnStretch(5, 1);
    root->addLayout(sel);
    connect(neHaving, &QLineEdit::textChanged, this, [this] { guarded([&] { refreshCount(); }, kMsgReadFailed, lcMassChangeForm()); });
    connect(cbrestarted, &QCheckBox::toggled, this, [this] { guarded([&] { refreshCount(); }, kMsgReadFailed, lcMassChangeForm()); });
    connect(bDate1, &QPushButton::clicked, this, [this] { bDate1Click(false); });
    connect(bdate2, &QPushButton::clicked, this, [this] { bDate1Click(true); });

    // New values
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    tsbasic = new QWidget(pages);
    tsbasic->setObjectName(QStringLiteral("tsbasic"));
    auto* basic = new QGridLayout(tsbasic);
    neprice1 = numberEdit(tsbasic, "neprice1");
    neprice2 = numberEdit(tsbasic, "neprice2");
    neper1 = numberEdit(tsbasic, "neper1", false, true);
    neper2 = numberEdit(tsbasic, "neper2", false, true);
    nevatprice1 = numberEdit(tsbasic, "nevatprice1");
    nedvatprice2 = numberEdit(tsbasic, "nedvatprice2");
    neadv1 = numberEdit(tsbasic, "neadv1");
    neadv2 = numberEdit(tsbasic, "neadv2");
    nevatadv1 = numberEdit(tsbasic, "nevatadv1");
    nevatadv2 = numberEdit(tsbasic, "nevatadv2");
    nePerWeek = numberEdit(tsbasic, "nePerWeek", true);
    nePerMonth = numberEdit(tsbasic, "nePerMonth", true);
    neNumVis = numberEdit(tsbasic, "neNumVis", true);
    const auto percent = [&](QLineEdit* e) {
        auto* box = new QHBoxLayout;
        box->addWidget(e);
        box->addWidget(new QLabel(QStringLiteral("%"), tsbasic));
        return box;
    };
    int r = 0;
    basic->addWidget(label(tsbasic, kCapPrice), r, 0);
    basic->addWidget(neprice1, r, 1);
    basic->addLayout(percent(neper1), r, 2);
    basic->addWidget(label(tsbasic, kCapVat), r, 3);
    basic->addWidget(nevatprice1, r++, 4);
    basic->addWidget(label(tsbasic, kCapPrice), r, 0);
    basic->addWidget(neprice2, r, 1);
    basic->addLayout(percent(neper2), r, 2);
    basic->addWidget(label(tsbasic, kCapVat), r, 3);
    basic->addWidget(nedvatprice2, r++, 4);
    basic->addWidget(label(tsbasic, kCapAdvance), r, 0);
    basic->addWidget(neadv1, r, 1);
    basic->addWidget(label(tsbasic, kCapVat), r, 3);
    basic->addWidget(nevatadv1, r++, 4);
    basic->addWidget(label(tsbasic, kCapAdvance), r, 0);
    basic->addWidget(neadv2, r, 1);
    basic->addWidget(label(tsbasic, kCapVat), r, 3);
    basic->addWidget(nevatadv2, r++, 4);
    basic->addWidget(label(tsbasic, kCapPerWeek), r, 0);
    basic->addWidget(nePerWeek, r++, 1);
    basic->addWidget(label(tsbasic, kCapPerMonth), r, 0);
    basic->addWidget(nePerMonth, r++, 1);
    basic->addWidget(label(tsbasic, kCapVisits), r, 0);
    basic->addWidget(neNumVis, r++, 1);
    basic->setRowStretch(r, 1);
    basic->setColumnStretch(5, 1);
    pages->addTab(tsbasic, GetCaption(kCapBasic));

    tsWeekly = new QWidget(pages);
    tsWeekly->setObjectName(QStringLiteral("tsWeekly"));
    auto* weekly = new QVBoxLayout(tsWeekly);
    weekGrid = new TWeekGrid(tsWeekly);
    weekGrid->sgWeek->verticalHeader()->show();
    weekGrid->sgWeek->setVerticalHeaderLabels({QString(), GetCaption(kCapAm), GetCaption(kCapPm)});
    weekGrid->bbDefault->hide();
    weekGrid->bbDefaultClick();  // the windows of the settings
    weekly->addWidget(weekGrid);
    pages->addTab(tsWeekly, GetCaption(kCapWeekly));
    root->addWidget(pages, 1);

    // Buttons
    auto* buttons = new QHBoxLayout;
    bbChange = new QPushButton(GetCaption(kCapChange), this);
    bbChange->setObjectName(QStringLiteral("bbChange"));
    btChangeper = new QPushButton(GetCaption(kCapChangePer), this);
    btChangeper->setObjectName(QStringLiteral("btChangeper"));
    bbClose = new QPushButton(GetCaption(kCapClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addStretch(1);
    buttons->addWidget(bbChange);
    buttons->addWidget(btChangeper);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    connect(bbChange, &QPushButton::clicked, this, [this] { bbChangeClick(false); });
    connect(btChangeper, &QPushButton::clicked, this, [this] { bbChangeClick(true); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    QWidget* order[] = {cb1, bDate1, cb2, bdate2, neHaving, cbUseMonthRed, cbrestarted, pages,
                        neprice1, neper1, nevatprice1, neprice2, neper2, nedvatprice2, neadv1, nevatadv1,
                        neadv2, nevatadv2, nePerWeek, nePerMonth, neNumVis, bbChange, btChangeper, bbClose};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
    ed1->setFocusPolicy(Qt::NoFocus);
    ed2->setFocusPolicy(Qt::NoFocus);
    resize(std::max(880, sizeHint().width()), std::max(470, sizeHint().height()));
}

void TfrmAdvInscr::bDate1Click(bool second) {
    TfrmSetDate1 picker(this, second ? ed2 : ed1);
    runTypeDialog(picker);
}

MassChangeSelection TfrmAdvInscr::selection() const {
    MassChangeSelection s;
    s.typeId = typeId_;
    s.first = {startDateOperatorFromText(cb1->currentText()), editDate(ed1)};
    s.second = {startDateOperatorFromText(cb2->currentText()), editDate(ed2)};
    s.havingTotal = moneyOf(neHaving);
    s.onRenewal = cbrestarted->isChecked();
    return s;
}

bool TfrmAdvInscr::values(MassChangeValues& v, int* message) const {
    v.price1 = moneyOf(neprice1);
    v.price2 = moneyOf(neprice2);
    v.percent1 = numberOf(neper1);
    v.percent2 = numberOf(neper2);
    v.vatPrice1 = numberOf(nevatprice1);
    v.vatPrice2 = numberOf(nedvatprice2);
    v.advance1 = moneyOf(neadv1);
    v.advance2 = moneyOf(neadv2);
    v.vatAdvance1 = numberOf(nevatadv1);
    v.vatAdvance2 = numberOf(nevatadv2);
    v.perWeek = wholeOf(nePerWeek);
    v.perMonth = wholeOf(nePerMonth);
    v.visits = wholeOf(neNumVis);
    v.useMonthReductions = cbUseMonthRed->isChecked();
    const WeekGridCells cells = weekGrid->cells();
    for (int c = 0; c < 7; ++c) {
        for (int w = 0; w < 2; ++w) {
            bool ok = true;
            v.week[size_t(c)][size_t(w)] = parseWeekCell(cells[size_t(c)][size_t(w + 1)], &ok);
            if (!ok) {
                if (message) *message = kMsgMassChangeBadCell;
                return false;
            }
        }
    }
    return true;
}

void TfrmAdvInscr::refreshCount() {
    const MassChangeSelection s = selection();
    lbCount->setText(s.usable() ? GetCaption(kCapSelected).arg(prepareMassChange(data_, s).count()) : QString());
}

void TfrmAdvInscr::bbChangeClick(bool byPercent) {
    if (running_) return;
    const MassChangeSelection s = selection();
    if (!s.usable()) return;
    MassChangeValues v;
    int bad = 0;
    if (!values(v, &bad)) {
        ShowErrorMessage(bad);
        return;
    }
    const MassChangeKind kind = massChangeKind(byPercent, s.onRenewal);
    if (kind == MassChangeKind::PercentOnRenewal && !v.percent1 && !v.percent2) return;

    MassChangePlan plan;
    if (!guarded([&] { plan = prepareMassChange(data_, s); }, kMsgReadFailed, lcMassChangeForm())) return;
    MessageBoxPlan confirm = planConfirmMessage(kMsgMassChangeConfirm);
    confirm.text = GetMessageText(kMsgMassChangePreview).arg(plan.count()) + QLatin1Char('\n') + confirm.text;
    if (ShowMessagePlan(confirm) != 6) return;
    if (kind == MassChangeKind::Now || kind == MassChangeKind::PercentNow) ShowInfoMessage(kMsgMassChangeStart);

    running_ = true;
    for (QPushButton* b : {bbChange, btChangeper, bbClose}) b->setEnabled(false);
    MassChangeResult result;
    const bool ran = guarded(
        [&] {
            RunProgress progress(this, GetCaption(kCapRunning), plan.count());
            result = runMassChange(data_, plan, kind, v, ws(),
                                   [&](int done, int total) { return progress.step(done, total); });
        },
        kMsgSaveFailed, lcMassChangeForm());
    for (QPushButton* b : {bbChange, btChangeper, bbClose}) b->setEnabled(true);
    running_ = false;
    if (!ran) return;

    if (result.failed) {
        if (result.connectionLost) ShowErrorMessage(kMsgConnectionLost);
        if (result.windowRefusal) ShowErrorMessage(result.windowRefusal);
        showWithCount(planErrorMessage(kMsgMassChangeFailed), QString::number(result.changed), result.error);
    } else if (result.cancelled) {
        showWithCount(planInfoMessage(kMsgMassChangeCancelled), QString::number(result.changed),
                      QString::number(result.selected));
    } else if (kind == MassChangeKind::OnRenewal || kind == MassChangeKind::PercentOnRenewal) {
        showWithCount(planInfoMessage(kMsgMassChangeStored), QString::number(result.selected));
    } else {
        showWithCount(planInfoMessage(kMsgMassChangeDone), QString::number(result.changed));
    }
    if (result.changedElsewhere + result.gone > 0)
        showWithCount(planInfoMessage(kMsgMassChangeElsewhere), QString::number(result.changedElsewhere + result.gone));
    guarded([&] { refreshCount(); }, kMsgReadFailed, lcMassChangeForm());
}

}  // namespace vd
