#include "resources/ui/resource_editor_form.h"

#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/edit_fields.h"
#include "core/ui/message_boxes.h"
#include "resources/resource_lists.h"
#include "resources/resource_records.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgNotInThisVersion = 501;
constexpr int kYes = 6;

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString moneyText(const QVariant& v) { return v.isNull() ? QString() : QString::number(Money::fromVariant(v).toDouble(), 'f', 2); }

const char* const kPriceColumns[4] = {"PriceInclvat", "PriceInclvatNM", "PriceInclvatVIP", "PriceInclvatStud"};
const char* const kVatColumns[4] = {"VatPercent", "VatPercentNM", "VatPercentVIP", "VatPercentStud"};

}  // namespace

TfrmEdResour::TfrmEdResour(TData& data, int resId, bool isNew, QWidget* owner)
    : QDialog(owner), data_(data), resId_(resId), isNew_(isNew), row_(ResourceRow(data, resId)) {
    setObjectName(QStringLiteral("frmEdResour"));
    setWindowTitle(GetCaption(479));
    base_ = isNew ? ResourceEditBase{} : ResourceEditBaseOf(data, resId);
    const QVariantMap group = BookingGroupRow(data, row_.value(QStringLiteral("IDBook")).toInt());
    agendaActivities_ = group.value(QStringLiteral("AgendaMode")).toBool() && group.value(QStringLiteral("ResActGroups")).toBool();
    const bool racket = group.value(QStringLiteral("Racket")).toBool();
    const auto value = [this](const char* column) { return row_.value(QString::fromLatin1(column)); };

    auto* fields = new QFormLayout;
    edName = new QLineEdit(value("Name").toString(), this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(32);
    fields->addRow(GetCaption(217), edName);
    edBookKeepNo = new QLineEdit(value("BookKeepNo").isNull() ? QString() : value("BookKeepNo").toString(), this);
    edBookKeepNo->setObjectName(QStringLiteral("edBookKeepNo"));
    edBookKeepNo->setValidator(new QIntValidator(0, 999999999, edBookKeepNo));
    fields->addRow(GetCaption(462), edBookKeepNo);
    seMaxQty = new QSpinBox(this);
    seMaxQty->setObjectName(QStringLiteral("seMaxQty"));
    seMaxQty->setRange(0, 9999);
    seMaxQty->setValue(value("MaxQty").toInt());
    fields->addRow(GetCaption(88), seMaxQty);
    // Empty: no cancel deadline at all, which 0 hours (late from the start on) is not.
    seCancelPeriod = makeHoursEdit(value("CancelPeriod"), this);
    seCancelPeriod->setObjectName(QStringLiteral("seCancelPeriod"));
    seCancelPeriod->setSuffix(QLatin1Char(' ') + GetCaption(430));
    fields->addRow(GetCaption(488), seCancelPeriod);
    const auto timeBox = [this](const char* name, const QVariant& v) {
        QLineEdit* e = makeTimeEdit(timeOf(v), this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edStartTime = timeBox("edStartTime", value("StartTime"));
    lbStartTime = new QLabel(GetCaption(483), this);
    lbStartTime->setBuddy(edStartTime);
    fields->addRow(lbStartTime, edStartTime);
    edEndTime = timeBox("edEndTime", value("EndTime"));
    lbEndTime = new QLabel(GetCaption(484), this);
    lbEndTime->setBuddy(edEndTime);
    fields->addRow(lbEndTime, edEndTime);
    auto* flags = new QHBoxLayout;
    dbcbActive = new QCheckBox(GetCaption(197), this);
    dbcbActive->setObjectName(QStringLiteral("dbcbActive"));
    dbcbActive->setChecked(value("Active").toBool());
    dbcbisActivity = new QCheckBox(GetCaption(504), this);
    dbcbisActivity->setObjectName(QStringLiteral("dbcbisActivity"));
    dbcbisActivity->setChecked(value("IsActivity").toBool());
    dbcbisActivity->setEnabled(!agendaActivities_);
    dbcbVisible = new QCheckBox(GetCaption(588), this);
    dbcbVisible->setObjectName(QStringLiteral("dbcbVisible"));
    dbcbVisible->setChecked(value("Visible").isNull() ? true : value("Visible").toBool());
    for (QCheckBox* b : {dbcbActive, dbcbisActivity, dbcbVisible}) flags->addWidget(b);
    fields->addRow(flags);

    // Prices: one row per category, the price including VAT and its percentage.
    auto* prices = new QGridLayout;
    prices->addWidget(new QLabel(GetCaption(148), this), 0, 1);
    prices->addWidget(new QLabel(GetCaption(118), this), 0, 2);
    const QString categories[4] = {GetCaption(24), GetCaption(637), QStringLiteral("VIP"), GetCaption(978)};
    for (int i = 0; i < 4; ++i) {
        prices->addWidget(new QLabel(categories[i], this), i + 1, 0);
        edPrice[i] = new QLineEdit(moneyText(value(kPriceColumns[i])), this);
        edPrice[i]->setObjectName(QStringLiteral("edPrice%1").arg(i));
        edPrice[i]->setValidator(new QDoubleValidator(0, 999999, 2, edPrice[i]));
        QVariant vat = value(kVatColumns[i]);
        // A new percentage of members and non-members starts at the program's VAT.
        if (vat.isNull() && i < 2) vat = ws().VAT;
        edVat[i] = new QLineEdit(vat.isNull() ? QString() : QString::number(vat.toDouble()), this);
        edVat[i]->setObjectName(QStringLiteral("edVat%1").arg(i));
        edVat[i]->setValidator(new QDoubleValidator(0, 100, 2, edVat[i]));
        prices->addWidget(edPrice[i], i + 1, 1);
        prices->addWidget(edVat[i], i + 1, 2);
    }
    fields->addRow(prices);

    cbRacketGroup = new QComboBox(this);
    cbRacketGroup->setObjectName(QStringLiteral("cbRacketGroup"));
    cbRacketGroup->addItem(QString(), 0);
    for (const RacketGroupEntry& g : RacketGroupList(data)) cbRacketGroup->addItem(g.name, g.id);
    cbRacketGroup->setCurrentIndex(std::max(0, cbRacketGroup->findData(value("RacketGroup").toInt())));
    lbRacketGroup = new QLabel(GetCaption(1392), this);
    lbRacketGroup->setBuddy(cbRacketGroup);
    fields->addRow(lbRacketGroup, cbRacketGroup);
    seNumber = new QSpinBox(this);
    seNumber->setObjectName(QStringLiteral("seNumber"));
    seNumber->setRange(0, 9999);
    seNumber->setValue(value("Number").toInt());
    lbNumber = new QLabel(GetCaption(83), this);
    lbNumber->setBuddy(seNumber);
    fields->addRow(lbNumber, seNumber);
    cbPanel = new QComboBox(this);
    cbPanel->setObjectName(QStringLiteral("cbPanel"));
    cbPanel->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    cbPanel->setCurrentIndex(std::clamp(value("Panel").toInt(), 0, 4));
    lbPanel = new QLabel(GetCaption(1406), this);
    lbPanel->setBuddy(cbPanel);
    fields->addRow(lbPanel, cbPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{lbRacketGroup, cbRacketGroup, lbNumber, seNumber, lbPanel, cbPanel})
        w->setVisible(racket);

    // The activity page: its period, where it takes place and its weekly schedule.
    tsActivity = new QGroupBox(GetCaption(721), this);
    tsActivity->setObjectName(QStringLiteral("tsActivity"));
    auto* activity = new QFormLayout(tsActivity);
    const QDate today = QDate::currentDate();
    dtStartDate = new QDateEdit(dateOf(value("Startdate")).isValid() ? dateOf(value("Startdate")) : today, tsActivity);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtStartDate->setCalendarPopup(true);
    activity->addRow(GetCaption(42), dtStartDate);
    dtEndDate = new QDateEdit(dateOf(value("EndDate")).isValid() ? dateOf(value("EndDate")) : today, tsActivity);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    dtEndDate->setCalendarPopup(true);
    activity->addRow(GetCaption(43), dtEndDate);
    cbMappedTo = new QComboBox(tsActivity);
    cbMappedTo->setObjectName(QStringLiteral("cbMappedTo"));
    cbMappedTo->addItem(QString(), 0);
    for (const ResourceListEntry& r : MappableResources(data, resId)) cbMappedTo->addItem(r.name, r.id);
    cbMappedTo->setCurrentIndex(std::max(0, cbMappedTo->findData(value("MappedTo").toInt())));
    btShedule = button(tsActivity, "btShedule", QStringLiteral("..."));
    auto* mapped = new QHBoxLayout;
    mapped->addWidget(cbMappedTo, 1);
    mapped->addWidget(btShedule);
    activity->addRow(GetCaption(4303), mapped);
    // The breaks page of a court or room; its editor comes later, as do the reductions, the
    // options and the time-band prices.
    tsBreaks = new QGroupBox(GetCaption(485), this);
    tsBreaks->setObjectName(QStringLiteral("tsBreaks"));
    auto* breaks = new QHBoxLayout(tsBreaks);
    btBreaks = button(tsBreaks, "btBreaks", GetCaption(485));
    breaks->addWidget(btBreaks);
    breaks->addStretch();
    auto* details = new QHBoxLayout;
    btReductions = button(this, "btReductions", GetCaption(1517));
    btOptions = button(this, "btOptions", GetCaption(1914));
    btTimePrices = button(this, "btTimePrices", GetCaption(1407));
    for (QPushButton* b : {btReductions, btOptions, btTimePrices}) details->addWidget(b);
    details->addStretch();

    bbSave = button(this, "bbSave", GetCaption(29));
    bbSave->setDefault(true);
    bbClose = button(this, "bbClose", GetCaption(92));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addWidget(tsActivity);
    top->addWidget(tsBreaks);
    top->addLayout(details);
    top->addLayout(buttons);

    connect(dbcbisActivity, &QCheckBox::clicked, this, &TfrmEdResour::dbcbisActivityClick);
    connect(btShedule, &QPushButton::clicked, this, &TfrmEdResour::btSheduleClick);
    for (QPushButton* later : {btBreaks, btReductions, btOptions, btTimePrices})
        connect(later, &QPushButton::clicked, this, [] { ShowInfoMessage(kMsgNotInThisVersion); });
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdResour::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmEdResour::bbCloseClick);
    dbcbisActivityClick();
    atOpen_ = collect();  // what leaving without a save compares with
}

void TfrmEdResour::dbcbisActivityClick() {
    const bool activity = dbcbisActivity->isChecked();
    tsActivity->setVisible(activity);
    tsBreaks->setVisible(!activity);
    for (QWidget* w : std::initializer_list<QWidget*>{lbStartTime, edStartTime, lbEndTime, edEndTime}) w->setVisible(!activity);
}

void TfrmEdResour::btSheduleClick() {
    if (!agendaActivities_ && cbMappedTo->currentData().toInt() == 0) {
        ShowErrorMessage(kMsgMappedResourceMissing);
        cbMappedTo->setFocus();
        return;
    }
    // The weekly schedule editors come later.
    ShowInfoMessage(kMsgNotInThisVersion);
}

QVariantMap TfrmEdResour::collect() const {
    QVariantMap v;
    v.insert(QStringLiteral("Name"), edName->text().trimmed());
    v.insert(QStringLiteral("BookKeepNo"), edBookKeepNo->text().trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Int))
                                                                                     : QVariant(edBookKeepNo->text().toInt()));
    v.insert(QStringLiteral("MaxQty"), seMaxQty->value());
    v.insert(QStringLiteral("CancelPeriod"), hoursOf(seCancelPeriod));
    const auto time = [](const QLineEdit* e) {
        const QTime t = ParseTypedTime(e->text());
        return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime));
    };
    v.insert(QStringLiteral("StartTime"), time(edStartTime));
    v.insert(QStringLiteral("EndTime"), time(edEndTime));
    v.insert(QStringLiteral("Active"), dbcbActive->isChecked());
    v.insert(QStringLiteral("IsActivity"), dbcbisActivity->isChecked());
    v.insert(QStringLiteral("Visible"), dbcbVisible->isChecked());
    for (int i = 0; i < 4; ++i) {
        const QString price = edPrice[i]->text().trimmed();
        v.insert(QString::fromLatin1(kPriceColumns[i]),
                 price.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QLocale().toDouble(price)));
        const QString vat = edVat[i]->text().trimmed();
        v.insert(QString::fromLatin1(kVatColumns[i]), vat.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QLocale().toDouble(vat)));
    }
    if (cbPanel->isVisibleTo(this)) {
        v.insert(QStringLiteral("RacketGroup"), cbRacketGroup->currentData().toInt() == 0 ? QVariant(QMetaType(QMetaType::Int))
                                                                                          : cbRacketGroup->currentData());
        v.insert(QStringLiteral("Number"), seNumber->value());
        v.insert(QStringLiteral("Panel"), cbPanel->currentIndex());
    }
    v.insert(QStringLiteral("Startdate"), dtStartDate->date());
    v.insert(QStringLiteral("EndDate"), dtEndDate->date());
    v.insert(QStringLiteral("MappedTo"), cbMappedTo->currentData().toInt() == 0 ? QVariant(QMetaType(QMetaType::Int)) : cbMappedTo->currentData());
    return v;
}

void TfrmEdResour::focusOn(ResourceField field) {
    QWidget* w = nullptr;
    switch (field) {
    case ResourceField::Name: w = edName; break;
    case ResourceField::StartTime: w = edStartTime; break;
    case ResourceField::EndTime: w = edEndTime; break;
    case ResourceField::StartDate: w = dtStartDate; break;
    case ResourceField::EndDate: w = dtEndDate; break;
    case ResourceField::Capacity: w = seMaxQty; break;
    case ResourceField::MappedTo: w = cbMappedTo; break;
    case ResourceField::Panel: w = cbPanel; break;
    case ResourceField::None: break;
    }
    if (w && w->isVisibleTo(this)) w->setFocus();
}

void TfrmEdResour::bbSaveClick() {
    const QVariantMap v = collect();
    // The name and the times come before the question about the book-keeping number.
    if (v.value(QStringLiteral("Name")).toString().isEmpty()) {
        ShowErrorMessage(kMsgResourceNameEmpty);
        focusOn(ResourceField::Name);
        return;
    }
    if (!dbcbisActivity->isChecked()) {
        for (const auto& [column, f] : {std::pair{"StartTime", ResourceField::StartTime}, std::pair{"EndTime", ResourceField::EndTime}})
            if (v.value(QString::fromLatin1(column)).isNull()) {
                ShowErrorMessage(kMsgResourceTimesEmpty);
                focusOn(f);
                return;
            }
    }
    if (edBookKeepNo->text().trimmed().isEmpty() && ConfirmMessage(kMsgBookKeepingEmpty) != kYes) {
        edBookKeepNo->setFocus();
        return;
    }
    const ResourceSaveResult r = SaveEditedResource(data_, resId_, base_, v);
    if (!r.saved()) {
        ShowErrorMessage(r.message);
        focusOn(r.focus);
        return;
    }
    isNew_ = false;
    accept();
}

void TfrmEdResour::bbCloseClick() { reject(); }

void TfrmEdResour::reject() {
    // A new resource was stored before the editor opened: leaving without a save (the close
    // button, Escape, the window's close) takes it away with all that was hung on it meanwhile.
    if (!MayDropChanges(collect() != atOpen_)) return;
    if (isNew_) DeleteResource(data_, resId_);
    isNew_ = false;
    QDialog::reject();
}

}  // namespace vd
