#include "resources/ui/resource_wizard_form.h"

#include "resources/ui/group_wizard_form.h"
#include "resources/ui/resource_details_form.h"
#include "resources/ui/schedule_editor_form.h"

#include "core/db/stored_values.h"
#include "core/db/columns.h"
#include "core/base/money.h"
#include "core/settings/master_settings.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/edit_fields.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "platform/url_opener.h"
#include "resources/resource_editor.h"
#include "resources/resource_lists.h"
#include "resources/resource_lookups.h"
#include "resources/sunbenches.h"
#include "resources/resource_records.h"
#include "resources/resource_schedule.h"
#include "resources/ui/booking_groups_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {

constexpr int kMsgNotInThisVersion = 501;
constexpr int kYes = 6;
// The wizard's own captions.
constexpr int kCapBack = 6310;
constexpr int kCapCancel = 6311;
constexpr int kCapLastPage = 6312;

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QString moneyText(const QVariant& v) { return v.isNull() ? QString() : QString::number(Money::fromVariant(v).toDouble(), 'f', 2); }

QVariant moneyOf(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QLocale().toDouble(t));
}

QVariant keyOf(const QComboBox* box) {
    return box->currentData().isNull() ? QVariant(QMetaType(QMetaType::Int)) : box->currentData();
}

const char* const kPriceColumns[4] = {"PriceInclvat", "PriceInclvatNM", "PriceInclvatVIP", "PriceInclvatStud"};
const char* const kVatColumns[4] = {"VatPercent", "VatPercentNM", "VatPercentVIP", "VatPercentStud"};

// A page with a form of fields.
QFormLayout* page(QStackedWidget* pages) {
    auto* w = new QWidget(pages);
    auto* form = new QFormLayout(w);
    pages->addWidget(w);
    return form;
}

void selectKey(QComboBox* box, const QVariant& v) {
    const int i = v.isNull() ? -1 : box->findData(v.toInt());
    box->setCurrentIndex(i >= 0 ? i : (box->count() > 0 && box->itemData(0).isNull() ? 0 : -1));
}

}  // namespace

TfrmWzActiv::TfrmWzActiv(TData& data, int resId, QWidget* owner) : QDialog(owner), ResourceID(resId), data_(data) {
    setObjectName(QStringLiteral("frmWzActiv"));
    setWindowTitle(GetCaption(1860));
    const QVariantMap row = ResourceRow(data, resId);
    const auto value = [&row](const char* column) { return row.value(QString::fromLatin1(column)); };
    groupId_ = value("IDBook").toInt();
    moduleOn_ = QuikfitMasterSetting(data) || ws().QuikfitLike;
    readGroup();

    lbCaption = new QLabel(QString(), this);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    lbCaption->setFixedHeight(33);
    PC = new QStackedWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    const auto check = [this](const char* name, int caption, const QVariant& v) {
        auto* b = new QCheckBox(GetCaption(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(v.toBool());
        return b;
    };
    const auto count = [this](const char* name, const QVariant& v) {
        QSpinBox* e = makeHoursEdit(v, this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto moneyBox = [this](const QString& name, const QVariant& v) {
        auto* e = new QLineEdit(moneyText(v), this);
        e->setObjectName(name);
        e->setValidator(new QDoubleValidator(0, 999999, 2, e));
        return e;
    };
    const auto lookup = [this](const char* name, const char* clearName, const std::vector<LookupEntry>& list, const QVariant& blank,
                               bool withBlank, QComboBox*& box, QPushButton*& clear) {
        box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        if (withBlank) box->addItem(QString(), blank);
        for (const LookupEntry& e : list) box->addItem(e.name, e.id);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        if (clearName) {
            clear = button(this, clearName, QStringLiteral("X"));
            row->addWidget(clear);
        }
        return row;
    };
    const QVariant noKey{QMetaType(QMetaType::Int)};

    // 0: the booking group.
    {
        QFormLayout* f = page(PC);
        dbcbactgroup = new QComboBox(this);
        dbcbactgroup->setObjectName(QStringLiteral("dbcbactgroup"));
        for (const GroupListEntry& g : BookingGroupList(data)) dbcbactgroup->addItem(g.name, g.id);
        btNewGroup = button(this, "btNewGroup", QStringLiteral("+"));
        auto* r = new QHBoxLayout;
        r->addWidget(dbcbactgroup, 1);
        r->addWidget(btNewGroup);
        f->addRow(GetCaption(1861), r);
    }
    // 1: activity or not.
    page(PC)->addRow(dbcbisActivity = check("dbcbisActivity", 504, value("IsActivity")));
    // 2: the name.
    {
        QFormLayout* f = page(PC);
        edName = new QLineEdit(value("Name").toString(), this);
        edName->setObjectName(QStringLiteral("edName"));
        edName->setMaxLength(32);
        f->addRow(GetCaption(217), edName);
    }
    // 3: visible.
    page(PC)->addRow(dbcbVisible = check("dbcbVisible", 588, value("Visible").isNull() ? QVariant(true) : value("Visible")));
    // 4: the hours; an event's time and date.
    {
        QFormLayout* f = page(PC);
        edStartTime = makeTimeEdit(storedTime(value("StartTime")), this);
        edStartTime->setObjectName(QStringLiteral("edStartTime"));
        lbStartTime = new QLabel(GetCaption(483), this);
        lbStartTime->setBuddy(edStartTime);
        f->addRow(lbStartTime, edStartTime);
        edEndTime = makeTimeEdit(storedTime(value("EndTime")), this);
        edEndTime->setObjectName(QStringLiteral("edEndTime"));
        lbEndTime = new QLabel(GetCaption(484), this);
        lbEndTime->setBuddy(edEndTime);
        f->addRow(lbEndTime, edEndTime);
        dtEventDate = new QDateEdit(storedDate(value("EndDate")).isValid() ? storedDate(value("EndDate")) : QDate::currentDate(), this);
        dtEventDate->setObjectName(QStringLiteral("dtEventDate"));
        dtEventDate->setCalendarPopup(true);
        lbEndDate = new QLabel(GetCaption(172), this);
        lbEndDate->setBuddy(dtEventDate);
        f->addRow(lbEndDate, dtEventDate);
    }
    // 5: an activity's period, place and weekly schedule.
    {
        QFormLayout* f = page(PC);
        dtStartDate = new QDateEdit(QDate::currentDate(), this);
        dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
        dtStartDate->setCalendarPopup(true);
        f->addRow(GetCaption(42), dtStartDate);
        dtEndDate = new QDateEdit(QDate::currentDate(), this);
        dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
        dtEndDate->setCalendarPopup(true);
        f->addRow(GetCaption(43), dtEndDate);
        cbMappedTo = new QComboBox(this);
        cbMappedTo->setObjectName(QStringLiteral("cbMappedTo"));
        cbMappedTo->addItem(QString(), 0);
        for (const ResourceListEntry& r : MappableResources(data, resId)) cbMappedTo->addItem(r.name, r.id);
        cbMappedTo->setCurrentIndex(std::max(0, cbMappedTo->findData(value("MappedTo").toInt())));
        btShedule = button(this, "btShedule", QStringLiteral("..."));
        auto* r = new QHBoxLayout;
        r->addWidget(cbMappedTo, 1);
        r->addWidget(btShedule);
        f->addRow(GetCaption(479), r);
        lvShedule = new QListWidget(this);
        lvShedule->setObjectName(QStringLiteral("lvShedule"));
        f->addRow(lvShedule);
    }
    // 6: capacity and cancel period.
    {
        QFormLayout* f = page(PC);
        seMaxQty = new QSpinBox(this);
        seMaxQty->setObjectName(QStringLiteral("seMaxQty"));
        seMaxQty->setRange(0, 9999);
        seMaxQty->setValue(value("MaxQty").toInt());
        f->addRow(GetCaption(88), seMaxQty);
        seCancelPeriod = makeHoursEdit(value("CancelPeriod"), this);
        seCancelPeriod->setObjectName(QStringLiteral("seCancelPeriod"));
        seCancelPeriod->setSuffix(QLatin1Char(' ') + GetCaption(430));
        f->addRow(GetCaption(488), seCancelPeriod);
    }
    // 7: the prices; no VAT percentage is preset.
    {
        QFormLayout* f = page(PC);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(GetCaption(148), this), 0, 1);
        grid->addWidget(new QLabel(GetCaption(118), this), 0, 2);
        const QString categories[4] = {GetCaption(24), GetCaption(637), QStringLiteral("VIP"), GetCaption(978)};
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(new QLabel(categories[i], this), i + 1, 0);
            edPrice[i] = moneyBox(QStringLiteral("edPrice%1").arg(i), value(kPriceColumns[i]));
            const QVariant vat = value(kVatColumns[i]);
            edVat[i] = new QLineEdit(vat.isNull() ? QString() : QString::number(vat.toDouble()), this);
            edVat[i]->setObjectName(QStringLiteral("edVat%1").arg(i));
            edVat[i]->setValidator(new QDoubleValidator(0, 100, 2, edVat[i]));
            grid->addWidget(edPrice[i], i + 1, 1);
            grid->addWidget(edVat[i], i + 1, 2);
        }
        f->addRow(grid);
        btTimePrices = button(this, "btTimePrices", GetCaption(1407));
        f->addRow(btTimePrices);
    }
    // 8: the minute-card tariff.
    {
        QFormLayout* f = page(PC);
        cbMinCardTariff = new QComboBox(this);
        cbMinCardTariff->setObjectName(QStringLiteral("cbMinCardTariff"));
        cbMinCardTariff->addItems({GetCaption(24), GetCaption(637)});
        cbMinCardTariff->setCurrentIndex(std::clamp(value("MinCardTariff").toInt(), 0, 1));
        f->addRow(GetCaption(968), cbMinCardTariff);
    }
    // 9: the book-keeping number.
    {
        QFormLayout* f = page(PC);
        QPushButton* unused = nullptr;
        QHBoxLayout* r = lookup("dblcbBookKeepNo", nullptr, ReservationBookkeepingNumbers(data), QVariant(), true, dblcbBookKeepNo, unused);
        btAddBookKeepNo = button(this, "btAddBookKeepNo", QStringLiteral("+"));
        r->addWidget(btAddBookKeepNo);
        selectKey(dblcbBookKeepNo, value("BookKeepNo"));
        f->addRow(GetCaption(462), r);
    }
    // 10, 11: bonus time and minute price.
    page(PC)->addRow(GetCaption(1234), seBonusTime = count("seBonusTime", value("BonusTime")));
    page(PC)->addRow(GetCaption(1098), edMinutePrice = moneyBox(QStringLiteral("edMinutePrice"), value("MinutePrice")));
    // 12: the reductions by member status.
    page(PC)->addRow(btReductions = button(this, "btReductions", GetCaption(1517)));
    // 13: the week visit prices.
    {
        QFormLayout* f = page(PC);
        const QString labels[3] = {QStringLiteral("1 ") + GetCaption(589), QStringLiteral("2 ") + GetCaption(589), QStringLiteral(">=3")};
        const char* const columns[3] = {"V1Price", "V2Price", "V3Price"};
        for (int i = 0; i < 3; ++i) f->addRow(labels[i], edVPrice[i] = moneyBox(QStringLiteral("edV%1Price").arg(i + 1), value(columns[i])));
    }
    // 14: racket group, panel, court number.
    {
        QFormLayout* f = page(PC);
        cbRacketGroup = new QComboBox(this);
        cbRacketGroup->setObjectName(QStringLiteral("cbRacketGroup"));
        btNewRacketGroup = button(this, "btNewRacketGroup", QStringLiteral("+"));
        btClearRacketGroup = button(this, "btClearRacketGroup", QStringLiteral("X"));
        auto* r = new QHBoxLayout;
        r->addWidget(cbRacketGroup, 1);
        r->addWidget(btNewRacketGroup);
        r->addWidget(btClearRacketGroup);
        f->addRow(GetCaption(1392), r);
        fillRacketGroups();
        cbRacketGroup->setCurrentIndex(std::max(0, cbRacketGroup->findData(value("RacketGroup").toInt())));
        cbPanel = new QComboBox(this);
        cbPanel->setObjectName(QStringLiteral("cbPanel"));
        cbPanel->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        cbPanel->setCurrentIndex(std::clamp(value("Panel").toInt(), 0, 4));
        f->addRow(GetCaption(1406), cbPanel);
        seNumber = new QSpinBox(this);
        seNumber->setObjectName(QStringLiteral("seNumber"));
        seNumber->setRange(0, 9999);
        seNumber->setValue(value("Number").toInt());
        f->addRow(GetCaption(83), seNumber);
    }
    // 15: the breaks.
    {
        QFormLayout* f = page(PC);
        lvBreaks = new QListWidget(this);
        lvBreaks->setObjectName(QStringLiteral("lvBreaks"));
        f->addRow(GetCaption(485), lvBreaks);
        f->addRow(btBreaks = button(this, "btBreaks", GetCaption(485)));
    }
    // 16 to 22: the booking rules.
    page(PC)->addRow(dbcbResComplete = check("dbcbResComplete", 691, value("ResComplete")));
    page(PC)->addRow(dbcbResNext = check("dbcbResNext", 1235, value("ResNext")));
    page(PC)->addRow(dbcbOneVisit = check("dbcbOneVisit", 1348, value("OneVisit")));
    page(PC)->addRow(dbcbClubcardRes = check("dbcbClubcardRes", 1530, value("ClubcardRes")));
    {
        QFormLayout* f = page(PC);
        f->addRow(dbcbNotRefundWithCC = check("dbcbNotRefundWithCC", 1531, value("NotRefundWithCC")));
        f->addRow(dbcbNotRefundVIP = check("dbcbNotRefundVIP", 1588, value("NotRefundVIP")));
    }
    page(PC)->addRow(dbcbChildCare = check("dbcbChildCare", 1503, value("ChildCare")));
    page(PC)->addRow(dbcbPriorRes = check("dbcbPriorRes", 1519, value("PriorRes")));
    // 23: confirmation at check-in.
    {
        QFormLayout* f = page(PC);
        cbConfirmMethod = new QComboBox(this);
        cbConfirmMethod->setObjectName(QStringLiteral("cbConfirmMethod"));
        cbConfirmMethod->addItems({GetCaption(1590), GetCaption(1592), GetCaption(1591)});
        cbConfirmMethod->setCurrentIndex(std::clamp(value("ConfirmMethod").toInt(), 0, 2));
        f->addRow(GetCaption(1589), cbConfirmMethod);
    }
    // 24, 25: age limits.
    page(PC)->addRow(cbAgeLimit = check("cbAgeLimit", 1862, !value("AgeMin").isNull() || !value("AgeMax").isNull()));
    {
        QFormLayout* f = page(PC);
        f->addRow(GetCaption(1504), seAgeMin = count("seAgeMin", value("AgeMin")));
        f->addRow(GetCaption(1505), seAgeMax = count("seAgeMax", value("AgeMax")));
    }
    // 26, 27: sun bed and its bench (no choice: -1).
    page(PC)->addRow(dbcbTanning = check("dbcbTanning", 799, value("Tanning")));
    {
        QFormLayout* f = page(PC);
        f->addRow(GetCaption(803), lookup("cbSB", "btClearSB", SunbenchList(data), QVariant(), false, cbSB, btClearSB));
        cbSB->setCurrentIndex(value("SB").isNull() ? -1 : cbSB->findData(value("SB").toInt()));
    }
    // 28: the fingerprint reader.
    {
        QFormLayout* f = page(PC);
        f->addRow(GetCaption(6313), lookup("cbKelvo", "btClearKelvo", FingerprintReaderList(data), noKey, true, cbKelvo, btClearKelvo));
        selectKey(cbKelvo, value("KelvoID"));
    }
    // 29: the entrance points of sale and the turnstile.
    {
        QFormLayout* f = page(PC);
        const std::vector<LookupEntry> points = PointOfSaleList(data);
        f->addRow(GetCaption(753) + QStringLiteral(" 1"), lookup("cbPOS1", "btClearPOS1", points, noKey, true, cbPOS1, btClearPOS1));
        selectKey(cbPOS1, value("POS1"));
        f->addRow(GetCaption(753) + QStringLiteral(" 2"), lookup("cbPOS2", "btClearPOS2", points, noKey, true, cbPOS2, btClearPOS2));
        selectKey(cbPOS2, value("POS2"));
        f->addRow(GetCaption(1221), lookup("cbTurngate", "btClearTurngate", TurnstileRelayList(data), 0, true, cbTurngate, btClearTurngate));
        selectKey(cbTurngate, value("Turngate").isNull() ? QVariant(0) : value("Turngate"));
    }
    // 30: the closing page.
    page(PC)->addRow(new QLabel(GetCaption(kCapLastPage), this));

    mmHelp = new QTextEdit(this);
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    mmHelp->setReadOnly(true);
    mmHelp->setFocusPolicy(Qt::NoFocus);
    lbOnlineHelp = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(GetCaption(1849).toHtmlEscaped()), this);
    lbOnlineHelp->setObjectName(QStringLiteral("lbOnlineHelp"));
    lbPageNo = new QLabel(this);
    lbPageNo->setObjectName(QStringLiteral("lbPageNo"));
    sbBack = button(this, "sbBack", GetCaption(kCapBack));
    sbNext = button(this, "sbNext", GetCaption(723));
    sbNext->setDefault(true);
    sbCancel = button(this, "sbCancel", GetCaption(kCapCancel));

    auto* body = new QHBoxLayout;
    body->addWidget(PC, 2);
    auto* help = new QVBoxLayout;
    help->addWidget(mmHelp, 1);
    help->addWidget(lbOnlineHelp);
    body->addLayout(help, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbPageNo);
    buttons->addStretch();
    for (QPushButton* b : {sbBack, sbNext, sbCancel}) buttons->addWidget(b);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lbCaption);
    top->addLayout(body, 1);
    top->addLayout(buttons);

    connect(sbNext, &QPushButton::clicked, this, &TfrmWzActiv::sbNextClick);
    connect(sbBack, &QPushButton::clicked, this, &TfrmWzActiv::sbBackClick);
    connect(sbCancel, &QPushButton::clicked, this, &TfrmWzActiv::reject);
    connect(lbOnlineHelp, &QLabel::linkActivated, this, [this] { lbOnlineHelpClick(); });
    connect(dbcbactgroup, QOverload<int>::of(&QComboBox::activated), this, [this] { dbcbactgroupCloseUp(); });
    connect(btShedule, &QPushButton::clicked, this, &TfrmWzActiv::btSheduleClick);
    connect(dbcbClubcardRes, &QCheckBox::toggled, this, [this] { PCChange(); });
    connect(btNewRacketGroup, &QPushButton::clicked, this, [this] {
        TfrmEdracketGroup editor(data_, 0, QString(), kRacketGroupWhite, this);
        if (editor.exec() == QDialog::Accepted) fillRacketGroups();
    });
    connect(btClearRacketGroup, &QPushButton::clicked, this, [this] { cbRacketGroup->setCurrentIndex(0); });
    connect(btClearSB, &QPushButton::clicked, this, [this] { cbSB->setCurrentIndex(-1); });
    connect(btClearKelvo, &QPushButton::clicked, this, [this] { cbKelvo->setCurrentIndex(0); });
    connect(btClearPOS1, &QPushButton::clicked, this, [this] { cbPOS1->setCurrentIndex(0); });
    connect(btClearPOS2, &QPushButton::clicked, this, [this] { cbPOS2->setCurrentIndex(0); });
    connect(btClearTurngate, &QPushButton::clicked, this, [this] { cbTurngate->setCurrentIndex(0); });
    connect(btNewGroup, &QPushButton::clicked, this, &TfrmWzActiv::btNewGroupClick);
    connect(btTimePrices, &QPushButton::clicked, this, [this] { ShowTimeBandPrices(this, data_, ResourceID); });
    connect(btReductions, &QPushButton::clicked, this,
            [this] { ShowResourceDetails(this, data_, ResourceID, ResourceDetailsPage::Reductions); });
    connect(btBreaks, &QPushButton::clicked, this, [this] {
        if (ShowResourceDetails(this, data_, ResourceID, ResourceDetailsPage::Breaks)) fillBreaks();
    });
    // The book-keeping number editor is a screen of the billing back office, which comes later.
    connect(btAddBookKeepNo, &QPushButton::clicked, this, [] { ShowInfoMessage(kMsgNotInThisVersion); });
    ApplyLanguageCharset(this);
    showPage(kWizardFirstPage);
    resize(760, 420);
}

void TfrmWzActiv::readGroup() {
    const QVariantMap group = BookingGroupRow(data_, groupId_);
    eventGroup_ = group.value(QStringLiteral("SubscrRes")).toBool();
    racketGroup_ = group.value(QStringLiteral("Racket")).toBool();
    tick_ = storedTime(group.value(QStringLiteral("Tick")));
}

ResourceWizardRoad TfrmWzActiv::road() const {
    ResourceWizardRoad r;
    r.eventGroup = eventGroup_;
    r.racketGroup = racketGroup_;
    r.activity = dbcbisActivity->isChecked();
    r.moduleOn = moduleOn_;
    r.ageLimits = cbAgeLimit->isChecked();
    r.tanning = dbcbTanning->isChecked();
    return r;
}

int TfrmWzActiv::currentPage() const { return PC->currentIndex(); }

void TfrmWzActiv::showPage(int pageNo) {
    PC->setCurrentIndex(pageNo);
    PCChange();
}

void TfrmWzActiv::PCChange() {
    const int p = currentPage();
    sbBack->setEnabled(p != kWizardFirstPage);
    sbNext->setText(GetCaption(p == kWizardLastPage ? 1856 : 723));
    QStringList texts;
    const std::vector<int> numbers = WizardHelpTexts(p, eventGroup_, dbcbClubcardRes->isChecked());
    for (int n : numbers) texts << GetHelpText(n);
    mmHelp->setPlainText(texts.join(QLatin1Char('\n')));
    HelpUrl = numbers.empty() ? QString() : GetHelpUrl(numbers.front()).trimmed();
    lbOnlineHelp->setVisible(IsOpenableHelpUrl(HelpUrl));  // a link that would open nothing is not offered
    lbPageNo->setText(QString::number(p));
    lbPageNo->setVisible(CurrentUser().AccessLevel >= kFullAccessLevel);
    switch (p) {
    case 0: {
        const QSignalBlocker block(dbcbactgroup);
        dbcbactgroup->setCurrentIndex(std::max(0, dbcbactgroup->findData(groupId_)));
        break;
    }
    case 4:
        for (QWidget* w : std::initializer_list<QWidget*>{lbStartTime, edStartTime}) w->setVisible(!eventGroup_);
        lbEndTime->setText(GetCaption(eventGroup_ ? 215 : 484));
        for (QWidget* w : std::initializer_list<QWidget*>{lbEndDate, dtEventDate}) w->setVisible(eventGroup_);
        break;
    case 5: {
        const QVariantMap row = ResourceRow(data_, ResourceID);
        const QDate start = storedDate(row.value(QStringLiteral("Startdate")));
        const QDate end = storedDate(row.value(QStringLiteral("EndDate")));
        if (start.isValid()) dtStartDate->setDate(start);
        if (end.isValid()) dtEndDate->setDate(end);
        fillSchedule();
        break;
    }
    case 15: fillBreaks(); break;
    case 20: dbcbNotRefundWithCC->setVisible(dbcbClubcardRes->isChecked()); break;
    default: break;
    }
    if (QWidget* first = PC->currentWidget()->nextInFocusChain(); first && PC->currentWidget()->isAncestorOf(first)) first->setFocus();
}

void TfrmWzActiv::fillBreaks() {
    lvBreaks->clear();
    for (const ResourceBreak& b : BreaksOf(data_, ResourceID))
        lvBreaks->addItem(b.start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") + b.end.toString(QStringLiteral("HH:mm")));
}

void TfrmWzActiv::fillSchedule() {
    lvShedule->clear();
    for (const ScheduleRow& r : ScheduleRowsOf(data_, ResourceID))
        lvShedule->addItem(ScheduleWeekdayText(r.occurrence.weekday) + QLatin1Char(' ') +
                           r.occurrence.start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") +
                           r.occurrence.end.toString(QStringLiteral("HH:mm")));
}

void TfrmWzActiv::fillRacketGroups() {
    const QVariant keep = cbRacketGroup->currentData();
    cbRacketGroup->clear();
    cbRacketGroup->addItem(QString(), 0);
    for (const RacketGroupEntry& g : RacketGroupList(data_)) cbRacketGroup->addItem(g.name, g.id);
    cbRacketGroup->setCurrentIndex(std::max(0, cbRacketGroup->findData(keep)));
}

void TfrmWzActiv::sbNextClick() {
    const int p = currentPage();
    if (p == 2 && edName->text().trimmed().isEmpty()) {
        ShowErrorMessage(kMsgWizardNameEmpty);
        edName->setFocus();
        return;
    }
    if (p == 9 && dblcbBookKeepNo->currentText().trimmed().isEmpty() && ConfirmMessage(kMsgBookKeepingEmpty) != kYes) {
        dblcbBookKeepNo->setFocus();
        return;
    }
    if (p == 14 && !CheckPanelStart(data_, ResourceID, cbRacketGroup->currentData().toInt(), cbPanel->currentIndex(),
                                    ParseTypedTime(edStartTime->text()), tick_)) {
        ShowErrorMessage(kMsgPanelStartMisfit);
        cbPanel->setFocus();
        return;
    }
    if (p == kWizardLastPage) {
        const SaveOutcome r = StoreWizardResource(data_, ResourceID, collect(), eventGroup_);
        if (!r.saved()) {
            ShowErrorMessage(r.message);
            return;
        }
        Finished = true;
        accept();
        return;
    }
    showPage(WizardNextPage(p, road()));
}

void TfrmWzActiv::sbBackClick() { showPage(WizardPreviousPage(currentPage(), road())); }

void TfrmWzActiv::lbOnlineHelpClick() {
    // Only a web address is handed to the desktop; anything else in the help table is ignored.
    if (IsOpenableHelpUrl(HelpUrl)) OpenWebAddress(QUrl(HelpUrl.trimmed()));
}

void TfrmWzActiv::dbcbactgroupCloseUp() {
    const int chosen = dbcbactgroup->currentData().toInt();
    if (chosen == 0 || chosen == groupId_) return;
    const SaveOutcome r = MoveResourceToGroup(data_, ResourceID, chosen);
    if (!r.saved()) {
        ShowErrorMessage(r.message);
        return;
    }
    groupId_ = chosen;
    readGroup();
}

void TfrmWzActiv::btSheduleClick() {
    if (cbMappedTo->currentData().toInt() == 0) {
        ShowErrorMessage(kMsgMappedResourceMissing);
        cbMappedTo->setFocus();
        return;
    }
    if (ShowResourceSchedule(this, data_, ResourceID, cbMappedTo->currentData().toInt())) fillSchedule();
}

void TfrmWzActiv::btNewGroupClick() {
    // A group made by the group wizard is offered at once and the resource goes to it.
    TfrmWzActGroups wizard(data_, this);
    wizard.exec();
    if (wizard.groupId() <= 0) return;
    {
        const QSignalBlocker block(dbcbactgroup);
        dbcbactgroup->clear();
        for (const GroupListEntry& g : BookingGroupList(data_)) dbcbactgroup->addItem(g.name, g.id);
        dbcbactgroup->setCurrentIndex(std::max(0, dbcbactgroup->findData(wizard.groupId())));
    }
    dbcbactgroupCloseUp();
}

QVariantMap TfrmWzActiv::collect() const {
    QVariantMap v;
    const auto time = [](const QLineEdit* e) {
        const QTime t = ParseTypedTime(e->text());
        return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime));
    };
    v.insert(QStringLiteral("IDBook"), groupId_);
    v.insert(QStringLiteral("Name"), edName->text().trimmed());
    v.insert(QStringLiteral("EndTime"), time(edEndTime));
    if (eventGroup_) {
        v.insert(QStringLiteral("EndDate"), dtEventDate->date());
    } else {
        v.insert(QStringLiteral("IsActivity"), dbcbisActivity->isChecked());
        v.insert(QStringLiteral("Visible"), dbcbVisible->isChecked());
        v.insert(QStringLiteral("StartTime"), time(edStartTime));
        v.insert(QStringLiteral("MaxQty"), seMaxQty->value());
        v.insert(QStringLiteral("CancelPeriod"), hoursOf(seCancelPeriod));
        for (int i = 0; i < 4; ++i) {
            v.insert(QString::fromLatin1(kPriceColumns[i]), moneyOf(edPrice[i]));
            const QString vat = edVat[i]->text().trimmed();
            v.insert(QString::fromLatin1(kVatColumns[i]), vat.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QLocale().toDouble(vat)));
        }
        v.insert(QStringLiteral("MinCardTariff"), cbMinCardTariff->currentIndex());
        v.insert(QStringLiteral("BonusTime"), hoursOf(seBonusTime));
        v.insert(QStringLiteral("MinutePrice"), moneyOf(edMinutePrice));
        v.insert(QStringLiteral("V1Price"), moneyOf(edVPrice[0]));
        v.insert(QStringLiteral("V2Price"), moneyOf(edVPrice[1]));
        v.insert(QStringLiteral("V3Price"), moneyOf(edVPrice[2]));
        if (racketGroup_) {
            v.insert(QStringLiteral("RacketGroup"), cbRacketGroup->currentData().toInt() == 0 ? QVariant(QMetaType(QMetaType::Int))
                                                                                              : cbRacketGroup->currentData());
            v.insert(QStringLiteral("Panel"), cbPanel->currentIndex());
            v.insert(QStringLiteral("Number"), seNumber->value());
        }
        v.insert(QStringLiteral("ResComplete"), dbcbResComplete->isChecked());
        v.insert(QStringLiteral("ResNext"), dbcbResNext->isChecked());
        v.insert(QStringLiteral("OneVisit"), dbcbOneVisit->isChecked());
        v.insert(QStringLiteral("ClubcardRes"), dbcbClubcardRes->isChecked());
        v.insert(QStringLiteral("NotRefundWithCC"), dbcbClubcardRes->isChecked() && dbcbNotRefundWithCC->isChecked());
        v.insert(QStringLiteral("NotRefundVIP"), dbcbNotRefundVIP->isChecked());
        v.insert(QStringLiteral("ChildCare"), dbcbChildCare->isChecked());
        v.insert(QStringLiteral("PriorRes"), dbcbPriorRes->isChecked());
        v.insert(QStringLiteral("ConfirmMethod"), cbConfirmMethod->currentIndex());
        // Limits asked for only when the age-limit box is ticked.
        v.insert(QStringLiteral("AgeMin"), cbAgeLimit->isChecked() ? hoursOf(seAgeMin) : QVariant(QMetaType(QMetaType::Int)));
        v.insert(QStringLiteral("AgeMax"), cbAgeLimit->isChecked() ? hoursOf(seAgeMax) : QVariant(QMetaType(QMetaType::Int)));
        v.insert(QStringLiteral("Tanning"), dbcbTanning->isChecked());
        v.insert(QStringLiteral("SB"), !dbcbTanning->isChecked() || cbSB->currentIndex() < 0 ? -1 : cbSB->currentData().toInt());
        v.insert(QStringLiteral("KelvoID"), keyOf(cbKelvo));
        v.insert(QStringLiteral("POS1"), keyOf(cbPOS1));
        v.insert(QStringLiteral("POS2"), keyOf(cbPOS2));
        v.insert(QStringLiteral("Turngate"), cbTurngate->currentData().toInt());
        if (dbcbisActivity->isChecked()) {
            v.insert(QStringLiteral("Startdate"), dtStartDate->date());
            v.insert(QStringLiteral("EndDate"), dtEndDate->date());
            v.insert(QStringLiteral("MappedTo"), keyOf(cbMappedTo).toInt() == 0 ? QVariant(QMetaType(QMetaType::Int)) : cbMappedTo->currentData());
        }
    }
    v.insert(QStringLiteral("BookKeepNo"), keyOf(dblcbBookKeepNo));
    return v;
}

void TfrmWzActiv::reject() {
    // Left before the last page, by any way: the new resource goes with all its pages added.
    if (!Finished) {
        const SaveOutcome r = DiscardWizardResource(data_, ResourceID);
        if (!r.saved()) ShowErrorMessage(r.message);
    }
    QDialog::reject();
}

void OpenResourceWizard(TData& data, int groupId, QWidget* owner,
                        const std::function<void(int resourceId, int groupId)>& listed) {
    if (groupId == 0) return;
    // A resource made by the wizard is booked by the place, not whole, until its pages say otherwise.
    QVariantMap values = NewResourceValues(data, groupId);
    values.insert(QString(tbl::Resourses::ResComplete), false);
    const SaveOutcome made = SaveResource(data, 0, values);
    if (!made.saved()) {
        ShowErrorMessage(made.message);
        return;
    }
    TfrmWzActiv wizard(data, made.id, owner);
    wizard.exec();
    if (listed) {
        if (wizard.Finished) listed(made.id, wizard.groupId());
        else listed(0, groupId);
    }
}

}  // namespace vd
